// The shop's hero and skin showcases and the skin card.
#include "src/telas/loja/vitrines.hpp"

#include "apoio/ambiente_jogo.hpp"
#include "apoio/impressao.hpp"
#include "apoio/kit.hpp"
#include "apoio/tarefas.hpp"
#include "apoio/telas.hpp"
#include "src/l10n/i18n_central.hpp"
#include "src/l10n/textos.hpp"
#include "src/telas/colecao/herois/heroi.hpp"
#include "src/telas/loja/vitrine_skin.hpp"
#include "ui/kit/animacoes.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/navegador.hpp"
#include "ui/kit/tema.hpp"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// Accepts a screen that is the route's content as well as one nested deeper, and gives nullptr
// when no route is open. Tests wait on this before reading fields of the opened screen.
template <typename T>
T* noTopoVitrines(Navegador& nav) {
  Rota* topo = nav.topo();
  if (!topo) return nullptr;
  if (auto* t = qobject_cast<T*>(topo->conteudo())) return t;
  return topo->findChild<T*>();
}

// Hosts one showcase in a 1280 by 720 window. amb is declared before nav so that the navigator and
// its widgets are destroyed while the game they refer to still exists. The destructor gives the
// global animation switch back.
struct LojaVitrines {
  explicit LojaVitrines(const char* lingua = "pt") {
    animacoes::definirDesligadas(true);
    nav.resize(1280, 720);
    nav.setLocale(I18nCentral::localeDe(lingua));
    [[maybe_unused]] auto p = nav.empurrar(std::make_unique<RotaPagina>(pagina, OpcoesPagina{.transicao = Transicao::nenhuma()}));
    nav.show();
  }
  ~LojaVitrines() { animacoes::definirDesligadas(std::nullopt); }
  // Call it once per fixture: a widget holds one layout, and Qt refuses a second on the same page.
  // addWidget gives w to the page, so callers pass a bare new and must not delete it. The
  // processEvents call runs the layout before geometry is read.
  template <typename T>
  T* mostrar(T* w) {
    auto* l = new QVBoxLayout(pagina);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(w);
    QApplication::processEvents();
    return w;
  }
  apoio::AmbienteJogo amb;
  Navegador nav;
  QWidget* pagina = new QWidget;
};

QString textoVitrines(QWidget* w, const char* nome) {
  auto* t = w->findChild<TextoVorane*>(nome);
  // The marker keeps a missing widget apart from one whose text is empty.
  return t ? t->texto() : QStringLiteral("<nenhum>");
}

// Each entry covers one case: owned although it has a price, for sale in both currencies, no
// "preco" at all, and an id with no known name and just one currency. The tests address them by
// position, so keep the order.
const std::vector<Json> heroisVitrine{
    {{"id", "aegis"}, {"possui", true}, {"preco", {{"lumens", 6300}, {"prismas", 450}}}},
    {{"id", "vex"}, {"preco", {{"lumens", 4800}, {"prismas", 1200}}}},
    {{"id", "mirel"}},
    {{"id", "novato"}, {"preco", {{"lumens", 100}}}},
};
// In order: a price together with the hero requirement, an owned skin that still carries a price,
// and one with neither price nor ownership.
const std::vector<Json> skins{
    {{"id", "vex_aurora"}, {"heroi", "vex"}, {"raridade", "epica"}, {"preco_prismas", 1200}, {"precisa_heroi", true}},
    {{"id", "aegis_eclipse"}, {"heroi", "aegis"}, {"raridade", "epica"}, {"possui", true}, {"preco_prismas", 1500}},
    {{"id", "mirel_coral"}, {"heroi", "mirel"}, {"raridade", "rara"}},
};

}  // namespace

TEST(VitrineHerois, BlocosNaOrdemDoServidorComPrecosEPossui) {
  for (const char* lingua : {"pt", "en", "ja"}) {
    SCOPED_TRACE(lingua);
    LojaVitrines l(lingua);
    auto* v = l.mostrar(new _VitrineHerois(l.amb.jogo, heroisVitrine));
    ASSERT_EQ(v->blocos().size(), 4u);
    std::vector<QString> ordem;
    for (auto* b : v->blocos()) ordem.push_back(b->id);
    EXPECT_EQ(ordem, (std::vector<QString>{"aegis", "vex", "mirel", "novato"}));
    const Textos tx(lingua);
    auto* dono = v->blocos()[0];
    EXPECT_EQ(textoVitrines(dono, "estado"), tx.t("possui"));
    // An owned hero shows its status in place of the prices, even though the server sent 6300 and
    // 450 for it.
    EXPECT_EQ(dono->findChild<TextoVorane*>("lumens"), nullptr);
    EXPECT_EQ(textoVitrines(v->blocos()[1], "lumens"), " " + tx.n(4800) + "  ");
    EXPECT_EQ(textoVitrines(v->blocos()[1], "prismas"), " " + tx.n(1200));
    // Without "preco", both read 0; an unknown hero shows its id.
    EXPECT_EQ(textoVitrines(v->blocos()[2], "lumens"), " 0  ");
    EXPECT_EQ(textoVitrines(v->blocos()[2], "prismas"), " 0");
    EXPECT_EQ(textoVitrines(v->blocos()[3], "nome"), "novato");
    EXPECT_EQ(v->blocos()[3]->nomeAcessivel(), "novato");
    for (auto* b : v->blocos()) {
      EXPECT_EQ(b->height(), 76);
      EXPECT_LE(b->width(), 260);
    }
    // 8 apart, 12 of margin.
    EXPECT_EQ(v->blocos()[0]->geometry().topLeft(), QPoint(12, 12));
    // right() is the last pixel inside the block, hence the extra - 1. A block at x 12 with width
    // 260 has right() 271, so the next starts at 280 and the difference is 8.
    EXPECT_EQ(v->blocos()[1]->x() - v->blocos()[0]->geometry().right() - 1, 8);
    const QImage img = apoio::salvarTela(l.nav, "loja_vitrine", "herois", lingua);
    // The owned hero's icon is grey: a pixel in the middle of its icon has equal channels.
    const QPoint meio = v->blocos()[0]->mapTo(&l.nav, v->blocos()[0]->findChild<QWidget*>("icone")->geometry().center());
    const QColor px = img.pixelColor(meio);
    EXPECT_LE(std::abs(px.red() - px.green()) + std::abs(px.green() - px.blue()), 12) << px.name().toStdString();
  }
}

TEST(VitrineHerois, ToqueAbreAFichaMesmoDeHeroiDesconhecido) {
  LojaVitrines l;
  auto* v = l.mostrar(new _VitrineHerois(l.amb.jogo, heroisVitrine));
  apoio::tocar(v->blocos()[3]);
  ASSERT_TRUE(apoio::esperarAte([&] { return l.nav.topo() && noTopoVitrines<TelaHeroi>(l.nav); }, 2s));
  EXPECT_EQ(noTopoVitrines<TelaHeroi>(l.nav)->heroi, "novato");
}

TEST(VitrineHerois, ListasVaziasMostramOEstadoVazio) {
  for (int aba = 0; aba < 2; ++aba) {
    LojaVitrines l("en");
    // The heroes tab gets a list whose one element is a string and not an object. It must be
    // skipped, and the tab then counts as empty just like the skins tab with no elements.
    QWidget* v = aba == 0 ? static_cast<QWidget*>(new _VitrineHerois(l.amb.jogo, {Json("nao-mapa")}))
                          : static_cast<QWidget*>(new _VitrineSkins(l.amb.jogo, {}));
    l.mostrar(v);
    auto* vazio = v->findChild<EstadoVazio*>("loja-vazia");
    ASSERT_NE(vazio, nullptr);
    EXPECT_EQ(vazio->texto(), Textos("en").t("loja_vazia"));
    EXPECT_EQ(vazio->icone(), Gx::colecao);
    if (aba == 0) apoio::salvarTela(l.nav, "loja_vitrine", "vazia", "en");
  }
}

TEST(VitrineSkins, CartoesNaOrdemDoServidorEToqueAbreOPainel) {
  for (const char* lingua : {"pt", "en", "ja"}) {
    SCOPED_TRACE(lingua);
    LojaVitrines l(lingua);
    // The panel asks for /cosmeticos when a card is tapped. An empty list is enough, because the
    // test reads just the ids the panel was opened with.
    l.amb.servidor.responder("GET", "/cosmeticos", apoio::Resposta::json(200, {{"skins", Json::array()}}));
    auto* v = l.mostrar(new _VitrineSkins(l.amb.jogo, skins));
    ASSERT_EQ(v->cartoes().size(), 3u);
    const Textos tx(lingua);
    EXPECT_EQ(v->cartoes()[0]->skin, "vex_aurora");
    EXPECT_EQ(v->cartoes()[1]->skin, "aegis_eclipse");
    EXPECT_EQ(v->cartoes()[2]->skin, "mirel_coral");
    for (auto* c : v->cartoes()) EXPECT_EQ(c->width(), 150);
    EXPECT_EQ(v->cartoes()[1]->x() - v->cartoes()[0]->geometry().right() - 1, 10);
    EXPECT_EQ(v->cartoes()[0]->textoEstado(), " " + tx.n(1200) + "  " + tx.t("precisa_heroi"));
    EXPECT_EQ(v->cartoes()[1]->textoEstado(), tx.t("possui"));
    // No "preco_prismas": a price of 0 (the skins tab always has a price).
    EXPECT_EQ(v->cartoes()[2]->textoEstado(), " 0");
    EXPECT_EQ(v->cartoes()[2]->textoRaridade(), tx.t("r_raro").toUpper());
    apoio::salvarTela(l.nav, "loja_vitrine", "skins", lingua);
    // The tap is tried in one language, after the picture is saved, because the panel it opens
    // would cover the cards.
    if (QString(lingua) != "pt") continue;
    apoio::tocar(v->cartoes()[2]);
    ASSERT_TRUE(apoio::esperarAte([&] { return l.nav.topo() && l.nav.topo()->findChild<_PainelSkin*>(); }, 2s));
    auto* painel = l.nav.topo()->findChild<_PainelSkin*>();
    EXPECT_EQ(painel->skin, "mirel_coral");
    // The hero id comes from the entry's "heroi" field and reaches the panel along with the skin
    // id.
    EXPECT_EQ(painel->heroi, "mirel");
  }
}

TEST(CartaoSkin, Estados) {
  struct Caso {
    const char* estado;
    bool possui;
    bool precisa;
    std::optional<int> preco;
    const char* esperado;  // key, or "#n" for a price
  };
  for (const char* lingua : {"pt", "en", "ja"}) {
    const Textos tx(lingua);
    QWidget caixa;
    caixa.setLocale(I18nCentral::localeDe(lingua));
    caixa.resize(4 * 160 + 10, 250);
    auto* l = new QHBoxLayout(&caixa);
    int i = 0;
    // The owned case also has a price of 900, which must not show: ownership wins. A missing price
    // and a price of 0 are different cases, the first giving a text and the second a coin with
    // "0".
    for (const Caso& c : {Caso{"possui", true, false, 900, "possui"}, Caso{"sem_preco", false, false, std::nullopt, "ainda_nao_tem"},
                          Caso{"preco_zero", false, false, 0, "#0"}, Caso{"precisa_heroi", false, true, 1200, "#1200"}}) {
      auto* card = new CartaoSkin("aegis_eclipse", "aegis", "epica", c.possui, c.precisa, c.preco, [] {});
      card->setFixedSize(150, 230);
      l->addWidget(card);
      // Decodes the expected value: "#1200" becomes a space, the number 1200 in the language's
      // format, and the hero note after two spaces when one is needed. Anything else is a text
      // key.
      const QString esperado = c.esperado[0] == '#' ? " " + tx.n(QString(c.esperado + 1).toInt()) + (c.precisa ? "  " + tx.t("precisa_heroi") : "")
                                                    : tx.t(c.esperado);
      EXPECT_EQ(card->textoEstado(), esperado) << c.estado;
      // On a 150-pixel card the price and the hero note do not share a line: the note gets its own.
      EXPECT_EQ(card->notaEmLinhaPropria(), c.precisa) << c.estado << lingua;
      // The coin belongs to a shown price, so it is absent on the owned card and on the one
      // without a price, yet present for 0.
      EXPECT_EQ(card->findChild<QWidget*>("moeda") != nullptr, !c.possui && c.preco.has_value()) << c.estado;
      EXPECT_EQ(card->nomeAcessivel(), Cosmeticos::nomeSkin("aegis_eclipse", lingua));
      ++i;
    }
    caixa.show();
    QApplication::processEvents();
    const QImage img = apoio::salvarTela(caixa, "cartao_skin", "estados", lingua);
    // The band at the bottom is dark, the frame has the rarity colour.
    auto* primeiro = caixa.findChild<CartaoSkin*>();
    // On a card of 150 by 230 this is the middle column, 5 pixels above the bottom edge. findChild
    // returns the card added first, which is the owned one.
    const QPoint banda = primeiro->mapTo(&caixa, QPoint(75, 225));
    EXPECT_LT(img.pixelColor(banda).lightness(), 90);
  }
}
