// Reward records: their names in every language rule, the icon each kind draws, and the wrapping
// chip list (maps only, compact sizes, the label announced); with a picture of a mixed list.
#include "src/widgets/recompensas.hpp"

#include "src/arte/arte.hpp"
#include "src/l10n/i18n_central.hpp"
#include "src/l10n/textos.hpp"
#include "src/partida/tela/emotes_partida.hpp"
#include "src/widgets/avatar_jogador.hpp"
#include "ui/kit/arte_elementos.hpp"
#include "ui/kit/icones.hpp"

#include "apoio/impressao.hpp"
#include "apoio/telas.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(NomeRecompensa, TabelaDeTiposEIdiomas) {
  struct Caso {
    const char* idioma;
    Json recompensa;
    QString esperado;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The number follows the language's grouping, 1.500 in Portuguese and 1,500 in English. A
  // missing amount counts as 1. An unknown hero or skin falls back to the generic word, an emote
  // shows its id, an unknown kind shows its own name, and a record without a kind gives an empty
  // text.
  const std::vector<Caso> casos = {
      {"pt", {{"tipo", "lumens"}, {"qtd", 1500}}, "1.500 Lumens"},
      {"en", {{"tipo", "lumens"}, {"qtd", 1500}}, "1,500 Lumens"},
      {"en", {{"tipo", "prismas"}}, "1 Prisms"},
      {"pt", {{"tipo", "prismas"}, {"qtd", 2.9}}, "2 Prismas"},  // truncated
      {"en", {{"tipo", "xp_conta"}, {"qtd", 250}}, "250 Account XP"},
      {"en", {{"tipo", "xp_passe"}, {"qtd", -5}}, "1 Pass XP"},  // never negative: absent
      {"en", {{"tipo", "heroi"}, {"id", "xyz"}}, "Hero"},
      {"ja", {{"tipo", "heroi"}, {"id", "aegis"}}, "イージス・ソル"},
      {"en", {{"tipo", "skin"}, {"id", "vex_aurora"}}, "Aurora Vex"},
      {"es", {{"tipo", "skin"}, {"id", "vex_aurora"}}, "Vex Aurora"},  // other languages: Portuguese
      {"ja", {{"tipo", "skin"}, {"id", "bront_cromo"}}, "ブロント7・クローム"},
      {"en", {{"tipo", "skin"}, {"id", "korvash_abissal"}}, "Skin"},  // not one of the named skins
      {"en", {{"tipo", "avatar"}, {"id", "av_x"}}, "Avatar"},
      {"en", {{"tipo", "moldura"}, {"id", "fr_x"}}, "Frame"},
      {"en", {{"tipo", "passe"}}, "Season Pass (premium)"},
      {"en", {{"tipo", "emote"}, {"id", "e1"}}, "e1"},
      {"en", {{"tipo", "emote"}, {"id", 7}}, "7"},
      {"en", {{"tipo", "caixa_misteriosa"}}, "caixa_misteriosa"},
      {"en", Json::object(), ""},
      {"en", Json::array(), ""},
      // An unusable amount counts as absent.
      {"en", {{"tipo", "lumens"}, {"qtd", "abc"}}, "1 Lumens"},
      {"en", {{"tipo", "lumens"}, {"qtd", 1e30}}, "1 Lumens"},
      {"en", {{"tipo", "lumens"}, {"qtd", nan}}, "1 Lumens"},
  };
  for (const Caso& c : casos) {
    // The trace names the language and the record, because many rows share a kind and the expected
    // text alone would not tell which one failed.
    SCOPED_TRACE(std::string(c.idioma) + " " + c.recompensa.dump());
    EXPECT_EQ(recompensas::nomeRecompensa(Textos(QString::fromLatin1(c.idioma)), c.recompensa), c.esperado);
  }
}

TEST(NomeRecompensa, PrefixosDeAvatarSoNoInicio) {
  // One prefix is removed, and only at the very start: "av_fr_x" loses "av_" and keeps "fr_x",
  // while "lua_av_x" is left whole.
  EXPECT_EQ(recompensas::nomeAvatar("av_lua"), "lua");
  EXPECT_EQ(recompensas::nomeAvatar("fr_ouro"), "ouro");
  EXPECT_EQ(recompensas::nomeAvatar("lua_av_x"), "lua_av_x");
  EXPECT_EQ(recompensas::nomeAvatar("av_fr_x"), "fr_x");
  // The hero id is whatever comes before the first underscore, so "a_b_c" gives "a". With no
  // underscore the whole id is returned.
  EXPECT_EQ(recompensas::heroiDaSkin("aegis_eclipse"), "aegis");
  EXPECT_EQ(recompensas::heroiDaSkin("aegis"), "aegis");
  EXPECT_EQ(recompensas::heroiDaSkin("a_b_c"), "a");
}

// Each block builds one icon and casts its content to the widget expected for that kind.
// qobject_cast gives null for another type, so the cast itself is part of the check.
TEST(IconeRecompensa, FormaPorTipo) {
  using F = IconeRecompensa::Forma;
  {
    IconeRecompensa i({{"tipo", "prismas"}, {"qtd", 5}}, 30);
    EXPECT_EQ(i.forma(), F::moeda);
    ASSERT_NE(qobject_cast<IconeMoeda*>(i.conteudo()), nullptr);
    // The expected coin goes through the same normalisation as the icon's, so the test does not
    // depend on how a currency is represented.
    EXPECT_EQ(qobject_cast<IconeMoeda*>(i.conteudo())->moeda(), arte::normalizarMoeda("prismas"));
    EXPECT_EQ(i.size(), QSize(30, 30));
  }
  {
    IconeRecompensa i({{"tipo", "skin"}, {"id", "aegis_eclipse"}}, 24);
    EXPECT_EQ(i.forma(), F::skin);
    auto* h = qobject_cast<IconeHeroi*>(i.conteudo());
    ASSERT_NE(h, nullptr);
    // The hero part of the id picks the character and the full id picks the skin, so both must
    // reach the art lookup.
    EXPECT_EQ(h->imagem()->caminho(), Arte::icone("aegis", QStringLiteral("aegis_eclipse")));
  }
  {
    // A skin id without "_" is its own hero id.
    IconeRecompensa i({{"tipo", "skin"}, {"id", "mirel"}}, 24);
    EXPECT_EQ(qobject_cast<IconeHeroi*>(i.conteudo())->imagem()->caminho(), Arte::icone("mirel", QStringLiteral("mirel")));
  }
  {
    IconeRecompensa i({{"tipo", "heroi"}, {"id", "torvak"}}, 24);
    EXPECT_EQ(i.forma(), F::heroi);
    EXPECT_EQ(qobject_cast<IconeHeroi*>(i.conteudo())->imagem()->caminho(), Arte::icone("torvak"));
  }
  {
    // An id from outside reaches the asset path only through the art lookup's check.
    IconeRecompensa i({{"tipo", "heroi"}, {"id", "../../etc"}}, 24);
    // The check is just that the climbing part of the id is gone from the path; which picture is
    // shown instead is left open.
    EXPECT_FALSE(qobject_cast<IconeHeroi*>(i.conteudo())->imagem()->caminho().contains(QLatin1String("..")));
  }
  // Each row gives the kind, the id, and the avatar, frame and name expected. The id goes to just
  // one of the two picture fields and the other stays empty. In "x_av_" the prefix is not at the
  // start, so the name keeps it.
  for (const auto& [tipo, id, avatar, moldura, nome] :
       std::vector<std::tuple<const char*, const char*, const char*, const char*, const char*>>{
           {"avatar", "av_lua", "av_lua", "", "lua"}, {"moldura", "fr_ouro", "", "fr_ouro", "ouro"}, {"avatar", "x_av_", "x_av_", "", "x_av_"}}) {
    IconeRecompensa i({{"tipo", tipo}, {"id", id}}, 30);
    EXPECT_EQ(i.forma(), F::avatar);
    auto* a = qobject_cast<AvatarVorane*>(i.conteudo());
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->params().nome, nome);
    EXPECT_EQ(a->params().avatar, avatar);
    EXPECT_EQ(a->params().moldura, moldura);
    EXPECT_TRUE(a->params().acervo);
    EXPECT_TRUE(a->params().fotoUrl.isEmpty());
  }
  {
    IconeRecompensa i({{"tipo", "emote"}, {"id", "e1"}}, 30);
    auto* e = qobject_cast<EmoteVisual*>(i.conteudo());
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->id(), "e1");
    EXPECT_EQ(e->opacidade(), 1.0);
  }
  struct Glifo {
    Json r;
    Gx glifo;
    QRgb cor;
  };
  // Both pass kinds share a glyph and a colour. The star is the account XP icon and also the
  // fallback for an unknown kind or a record with none, so each record draws something.
  for (const Glifo& g : std::vector<Glifo>{{{{"tipo", "xp_passe"}}, Gx::passe, 0xFFFFC65C},
                                            {{{"tipo", "passe"}}, Gx::passe, 0xFFFFC65C},
                                            {{{"tipo", "xp_conta"}}, Gx::estrela, 0xFF27E8D2},
                                            {{{"tipo", "baú"}}, Gx::estrela, 0xFF27E8D2},
                                            {Json::object(), Gx::estrela, 0xFF27E8D2}}) {
    SCOPED_TRACE(g.r.dump());
    IconeRecompensa i(g.r, 20);
    auto* v = qobject_cast<IconeVorane*>(i.conteudo());
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->params().glifo, g.glifo);
    EXPECT_EQ(v->params().cor.rgba(), g.cor);
  }
}

TEST(ListaRecompensas, SoMapasEmOrdemComRotuloEAcessibilidade) {
  QWidget pai;
  pai.setLocale(I18nCentral::localeDe("en"));
  // Eight entries of which four are maps. The number, the text, the null and the inner array are
  // skipped without leaving a gap, and the rest keep their order.
  const Json lista = Json::array({{{"tipo", "lumens"}, {"qtd", 1500}}, 7, "x", nullptr, {{"tipo", "xp_passe"}, {"qtd", 30}},
                                  Json::array(), {{"tipo", "skin"}, {"id", "aegis_eclipse"}}, {{"tipo", "desconhecido"}}});
  auto* l = new ListaRecompensas(lista, 22, false);
  auto* lay = new QVBoxLayout(&pai);
  // Adding the list to the layout makes pai its parent and owner. It also gives the list the
  // English locale set above, which the expected labels depend on.
  lay->addWidget(l);
  ASSERT_EQ(l->chips().size(), 4u);
  const QStringList esperados{"1,500 Lumens", "30 Pass XP", "Eclipse Aegis", "desconhecido"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(l->chips()[static_cast<std::size_t>(i)]->rotulo(), esperados[i]);
    EXPECT_EQ(l->chips()[static_cast<std::size_t>(i)]->accessibleName(), esperados[i]);
    EXPECT_EQ(l->chips()[static_cast<std::size_t>(i)]->icone()->width(), 22);
  }
  EXPECT_EQ(l->chips()[3]->icone()->forma(), IconeRecompensa::Forma::estrela);
  EXPECT_EQ(l->chips()[0]->tamanhoTexto(), 13);
  EXPECT_EQ(l->chips()[0]->recuoH(), 8);

  // Wrapping: in a narrow width the chips take several lines, 6 apart, left to right.
  pai.resize(300, 200);
  pai.show();
  // The chips get their positions when the pending layout events run; before that the coordinates
  // below would mean nothing.
  QCoreApplication::processEvents();
  const auto& c = l->chips();
  EXPECT_EQ(c[0]->x(), 0);
  for (std::size_t i = 1; i < c.size(); ++i) {
    const bool mesmaLinha = c[i]->y() == c[i - 1]->y();
    if (mesmaLinha) {
      // QRect::right() is the last pixel inside, x + width - 1, hence the extra 1. A chip at 0
      // with width 100 has right 99, and the next starts at 99 + 1 + 6 = 106.
      EXPECT_EQ(c[i]->x(), c[i - 1]->geometry().right() + 1 + ListaRecompensas::espaco);
    } else {
      EXPECT_EQ(c[i]->x(), 0);
    }
    EXPECT_LE(c[i]->geometry().right(), l->width());
  }
  // More than one chip's height at this width shows that the list really wrapped; the loop above
  // would also pass with everything on one line.
  EXPECT_GT(l->heightForWidth(300), c[0]->height());
  QImage img = apoio::salvarTela(pai, "recompensas", "lista", "en");
  const QPoint dentro = c[0]->mapTo(&pai, QPoint(c[0]->width() / 2, 2));
  // Compares a point near the top edge of the first chip with the bottom right corner of the 300
  // by 200 window, to show that the chip paints a background.
  EXPECT_NE(img.pixelColor(dentro), img.pixelColor(299, 199));

  // A too-narrow chip cuts its label with an ellipsis.
  c[0]->resize(c[0]->minimumSizeHint().width(), c[0]->height());
  // The chip was resized by hand, outside the layout, so this step comes last: the spacing checked
  // above no longer holds.
  EXPECT_TRUE(c[0]->rotuloMostrado().endsWith(QChar(0x2026)));
}

TEST(ListaRecompensas, CompactaVaziaENaoLista) {
  ListaRecompensas compacta(Json::array({{{"tipo", "prismas"}, {"qtd", 3}}}), 18, true);
  ASSERT_EQ(compacta.chips().size(), 1u);
  EXPECT_EQ(compacta.chips()[0]->tamanhoTexto(), 12);
  EXPECT_EQ(compacta.chips()[0]->recuoH(), 5);
  EXPECT_EQ(compacta.chips()[0]->icone()->width(), 18);
  ListaRecompensas normal(Json::array({{{"tipo", "prismas"}, {"qtd", 3}}}), 18, false);
  // Both lists show the same record at the same icon size, so the difference in width comes from
  // the smaller text and padding.
  EXPECT_LT(compacta.chips()[0]->sizeHint().width(), normal.chips()[0]->sizeHint().width());
  EXPECT_TRUE(ListaRecompensas(Json::array(), 18, false).chips().empty());
  // An object is not walked as if it were a list, even when its fields look like a reward.
  EXPECT_TRUE(ListaRecompensas(Json::object({{"tipo", "lumens"}}), 18, false).chips().empty());
  EXPECT_TRUE(ListaRecompensas(Json("x"), 18, false).chips().empty());
  EXPECT_EQ(ListaRecompensas(Json::array(), 18, false).heightForWidth(100), 0);
}

// The list starts without a parent, then moves from one widget to another. It keeps the records
// and not finished labels, so the text and the digit grouping can be redone for each locale. ja is
// declared last and destroyed first, and deletes the list as its child.
TEST(ListaRecompensas, RotulosSeguemOIdiomaDoNovoPai) {
  auto* l = new ListaRecompensas(Json::array({{{"tipo", "prismas"}, {"qtd", 1200}}}), 18, false);
  QWidget pt;
  pt.setLocale(I18nCentral::localeDe("pt"));
  l->setParent(&pt);
  EXPECT_EQ(l->chips()[0]->rotulo(), "1.200 Prismas");
  QWidget ja;
  ja.setLocale(I18nCentral::localeDe("ja"));
  l->setParent(&ja);
  EXPECT_EQ(l->chips()[0]->rotulo(), "1,200 プリズム");
}

}  // namespace
