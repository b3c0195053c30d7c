// The season screen against the fake server's /temporada route: the win percentage, the league
// defaults, the prize map, the ladder cards; with pictures in three languages.
#include "src/telas/social/temporada.hpp"

#include "src/estado/jogo.hpp"
#include "src/l10n/i18n_central.hpp"
#include "src/l10n/textos.hpp"
#include "src/navegacao/nav.hpp"
#include "ui/kit/animacoes.hpp"
#include "ui/kit/arte_elementos.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/navegador.hpp"
#include "ui/kit/tema.hpp"

#include "apoio/ambiente_jogo.hpp"
#include "apoio/conferencia_visual.hpp"
#include "apoio/tarefas.hpp"
#include "apoio/telas.hpp"

#include <gtest/gtest.h>

namespace {

using apoio::Resposta;
using apoio::esperarAte;
using apoio::girar;
using namespace std::chrono_literals;

// Holds irregular entries beside whole ones: a bare number among the faixas, a bare string among
// the prizes, ambar without estrelas_por_div, zelvante with its name alone, and two prize entries
// for cobalto. The expected values below depend on them.
Json documentoTemporada() {
  return {{"temporada", {{"nome", "Season 4: Embers"}, {"dias_restantes", 12}}},
          {"liga", {{"id", "cobalto"}, {"divisao", 2}, {"estrelas_div", 2}, {"por_div", 4}}},
          {"maior_liga", "ambar"},
          {"partidas", 8},
          {"vitorias", 1},
          {"faixas", Json::array({{{"liga", "brasa"}, {"divisoes", 3}, {"estrelas_por_div", 3}},
                                  {{"liga", "cobalto"}, {"divisoes", 3}, {"estrelas_por_div", 4}},
                                  {{"liga", "ambar"}, {"divisoes", 3}},
                                  {{"liga", "prisma"}, {"divisoes", 3}, {"estrelas_por_div", 5}},
                                  {{"liga", "zelvante"}}, 5})},
          {"recompensas_fim", Json::array({{{"liga", "cobalto"}, {"itens", Json::array({{{"tipo", "lumens"}, {"qtd", 100}}})}},
                                           {{"liga", "cobalto"}, {"itens", Json::array({{{"tipo", "prismas"}, {"qtd", 20}},
                                                                                        {{"tipo", "moldura"}, {"id", "fr_cobalto"}}})}},
                                           {{"liga", "brasa"}, {"itens", Json::array({{{"tipo", "lumens"}, {"qtd", 500}}})}}, "x"})}};
}

TEST(TemporadaDocumento, PercentualLigasEPremios) {
  // Wins come first, matches second. The result is rounded to a whole number: 1 of 8 is 12.5 and
  // gives 13, 1 of 6 is 16.7 and gives 17. Zero matches give 0 even with 5 wins, so nothing is
  // divided by zero.
  for (const auto& [v, p, t] : std::vector<std::tuple<int, int, QString>>{{2, 3, "67"}, {1, 8, "13"}, {0, 0, "0"}, {5, 0, "0"}, {3, 3, "100"}, {1, 6, "17"}})
    EXPECT_EQ(temporada::percentual(v, p), t) << v << "/" << p;
  EXPECT_EQ(temporada::ligaAtual(Json::object()), "brasa");
  EXPECT_EQ(temporada::ligaAtual({{"liga", "x"}}), "brasa");
  // Without maior_liga the current league stands in. When the field is there it wins: ambar is
  // returned although the current league is cobalto.
  EXPECT_EQ(temporada::maiorLiga({{"liga", {{"id", "prisma"}}}}), "prisma");
  EXPECT_EQ(temporada::maiorLiga(documentoTemporada()), "ambar");
  const auto premios = temporada::premiosPorLiga(documentoTemporada());
  // Four array elements leave two leagues, because the bare string is skipped and both cobalto
  // entries share one key. Joining their lists would give 3 prizes instead of 2.
  ASSERT_EQ(premios.size(), 2u);
  EXPECT_EQ(premios.at("cobalto").size(), 2u);  // the later entry wins
  // A league without itens still gets its key, with an empty array; at() would throw if it were
  // left out.
  EXPECT_EQ(temporada::premiosPorLiga({{"recompensas_fim", Json::array({{{"liga", "solar"}}})}}).at("solar"), Json::array());
  EXPECT_EQ(temporada::fundoAtual("solar"), tema::misturar(QColor::fromRgba(0xFF0F2133), corLiga("solar"), 0.18));
}

// Puts a logged-in game and a window with a home page under the season screen. Members are
// destroyed in reverse order, so nav goes before amb, which owns the game the screen was opened
// with.
class Temporada : public ::testing::Test {
protected:
  // Animations are off before the first route is pushed. The language goes to the window, the home
  // page and the game, so that they agree. A test that needs another document registers it after
  // this and before abrir().
  explicit Temporada(const char* lingua = "en") {
    animacoes::definirDesligadas(true);
    nav.setLocale(I18nCentral::localeDe(lingua));
    inicio->setLocale(I18nCentral::localeDe(lingua));
    nav.resize(1280, 720);
    [[maybe_unused]] auto home = nav.empurrar(std::make_unique<RotaPagina>(inicio, OpcoesPagina{.transicao = Transicao::nenhuma()}));
    nav.show();
    amb.logar({{"perfil", {{"id", "j1"}}}});
    jogo.lingua = QString::fromLatin1(lingua);
    amb.servidor.responder("GET", "/temporada", Resposta::json(200, documentoTemporada()));
  }
  // Closes what lies above the home page while amb still exists, since this body runs before the
  // members are destroyed. The animation override outlives the fixture unless it is lifted here.
  ~Temporada() override {
    nav.fecharAte([this](const Rota& r) { return r.conteudo() == inicio; });
    girar(30ms);
    animacoes::definirDesligadas(std::nullopt);
  }
  TelaTemporada* tela() const { return nav.topo() ? nav.topo()->findChild<TelaTemporada*>() : nullptr; }
  // Loading is asynchronous, so the wait covers three steps in order: the screen is in the top
  // route, its loader has data, and the summary is filled.
  TelaTemporada* abrir() {
    [[maybe_unused]] auto t = Nav::temporada(inicio, jogo);
    EXPECT_TRUE(esperarAte([&] { return tela() && tela()->carregador()->dados() && !tela()->resumo().isEmpty(); }));
    girar(20ms);
    return tela();
  }
  // findChildren follows the widget tree, not the picture, so sorting by x makes index 0 the
  // leftmost card of the row.
  std::vector<temporada::CartaoLiga*> cartoes() const {
    auto l = tela()->findChildren<temporada::CartaoLiga*>();
    std::vector<temporada::CartaoLiga*> r(l.begin(), l.end());
    std::sort(r.begin(), r.end(), [](auto* a, auto* b) { return a->x() < b->x(); });
    return r;
  }

  apoio::AmbienteJogo amb;
  Jogo& jogo = amb.jogo;
  Navegador nav;
  QWidget* inicio = new QWidget;
};

TEST_F(Temporada, ResumoEEscada) {
  TelaTemporada* t = abrir();
  const QStringList r = t->resumo();
  EXPECT_EQ(r[0], "Season 4: Embers");
  EXPECT_TRUE(r.contains("12 days left"));
  EXPECT_TRUE(r.contains("8 matches · 1 wins (13%)"));
  EXPECT_TRUE(r.contains("Highest league: " + Textos("en").t("liga_ambar")));
  EXPECT_EQ(t->findChild<QWidget*>(QStringLiteral("temporada-resumo"))->width(), 250);
  const auto c = cartoes();
  // The document has six faixas elements; the bare number gets no card.
  ASSERT_EQ(c.size(), 5u);
  for (auto* k : c) EXPECT_EQ(k->width(), 150);
  EXPECT_TRUE(c[1]->atual);
  EXPECT_FALSE(c[0]->atual);
  EXPECT_EQ(c[1]->corBorda(), corLiga("cobalto"));
  EXPECT_EQ(c[1]->corFundo(), temporada::fundoAtual("cobalto"));
  EXPECT_EQ(c[0]->corBorda().rgba(), 0xFF2A4A68u);
  EXPECT_TRUE(c[1]->textos().contains("YOU ARE HERE"));
  EXPECT_EQ(c[1]->premios(), 2);  // the second entry for the league
  EXPECT_TRUE(c[1]->textos().contains(Textos("en").t("divisoes_estrelas", {{"d", "3"}, {"e", "4"}})));
  // The missing estrelas_por_div of ambar is shown as 0 stars, while zelvante, with neither count,
  // gets the unlimited text.
  EXPECT_TRUE(c[2]->textos().contains(Textos("en").t("divisoes_estrelas", {{"d", "3"}, {"e", "0"}})));
  EXPECT_TRUE(c[4]->textos().contains("Unlimited stars"));
  EXPECT_EQ(c[3]->premios(), 0);  // a card without prizes keeps its heading
  EXPECT_TRUE(c[3]->textos().contains(Textos("en").t("premio_fim")));
  EXPECT_NE(t->findChild<QWidget*>(QStringLiteral("temporada-regras")), nullptr);
  QImage img = apoio::salvarTela(nav, "temporada", "resumo_escada", "en");
  EXPECT_NE(img.pixelColor(c[1]->mapTo(&nav, QPoint(3, c[1]->height() / 2))), img.pixelColor(c[0]->mapTo(&nav, QPoint(3, c[0]->height() / 2))));
}

TEST_F(Temporada, SemLigaNemMaiorLiga) {
  Json d = documentoTemporada();
  d.erase("liga");
  d.erase("maior_liga");
  // vitorias stays 1, so the percentage meets a win without matches and must show 0%.
  d["partidas"] = 0;
  d["temporada"].erase("dias_restantes");
  amb.servidor.responder("GET", "/temporada", Resposta::json(200, d));
  TelaTemporada* t = abrir();
  EXPECT_TRUE(cartoes()[0]->atual);  // "brasa"
  EXPECT_TRUE(t->resumo().contains("Highest league: " + Textos("en").t("liga_brasa")));
  EXPECT_TRUE(t->resumo().contains("0 matches · 1 wins (0%)"));
  EXPECT_TRUE(t->resumo().contains("- days left"));
}

class TemporadaIdiomas : public Temporada, public ::testing::WithParamInterface<const char*> {
protected:
  // GetParam() is static and gtest sets the parameter before it builds the fixture, so the value
  // can already be passed to the base constructor.
  TemporadaIdiomas() : Temporada(GetParam()) {}
};

TEST_P(TemporadaIdiomas, Retratos) {
  const QString lingua = QString::fromLatin1(GetParam());
  abrir();
  apoio::salvarTela(nav, "temporada", "resumo_escada", lingua);
  EXPECT_TRUE(apoio::semDefeitos(nav));
  const QStringList mostrados = apoio::textosMostrados(nav);
  EXPECT_TRUE(mostrados.contains(Textos(lingua).t(QStringLiteral("temporada")).toUpper()));
  EXPECT_TRUE(mostrados.contains(Textos(lingua).t(QStringLiteral("liga_zelvante")).toUpper())) << "the top of the ladder";
}

INSTANTIATE_TEST_SUITE_P(Linguas, TemporadaIdiomas, ::testing::Values("pt", "en", "ja"));

}  // namespace
