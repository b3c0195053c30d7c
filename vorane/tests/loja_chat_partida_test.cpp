// The in-match shop and chat panels over a real client state fed by scripted snapshots: the
// shop's refusal order, prices, recipe marks, recommended tab, inventory gestures and flasks;
// the chat panel's channels, phrases, typed field, mute list and switches; both opened on the
// match screen, with pictures under build/<preset>/telas/.
#include "jogo_tela_teste.hpp"

#include "dados/chat.hpp"
#include "dados/recomendacoes.hpp"
#include "src/partida/tela/chat_partida.hpp"
#include "src/partida/tela/hud_jogo.hpp"
#include "src/partida/tela/loja_partida.hpp"
#include "src/servicos/loadouts.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/controles.hpp"

#include "apoio/conferencia_visual.hpp"
#include "apoio/telas.hpp"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include <algorithm>

using namespace jogo_tela_teste;
using A = JogoTelaAcesso;

namespace {

// The length is passed along with the pointer because a string_view need not end in a zero byte.
QString q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
// Dereferences the lookup result directly, so it is only for ids that the item catalogue holds.
const ItemDef& it(const char* id) { return *itens::itemPorId(id); }

// The own hero's private map of a snapshot.
struct Eu {
  // Starts as an object rather than null, so an Eu with no setter called still goes into the
  // snapshot as an empty map.
  Json j = Json::object();
  // Replaces the whole list. Position matters: the first id is the one shown in loja_slot_0 and
  // sold as slot 0. Ids are not checked against the catalogue, which lets a test send an unknown
  // one.
  Eu& itens(std::vector<const char*> ids) {
    j["it"] = Json::array();
    for (const char* i : ids) j["it"].push_back(i);
    return *this;
  }
  Eu& ouro(int v) { return set("ouro", v); }
  // Leaving this key out counts as being at the base: the refusal case "livre" never sets it and
  // still expects a purchase to be allowed.
  Eu& base(bool v) { return set("loja_aqui", v); }
  Eu& arvore(bool v = true) { return set("arvore", v); }
  Eu& evolucao(bool v = true) { return set("evolucao", v); }
  // Returns a reference to the same object so that calls chain. On a temporary Eu() the chain must
  // be copied or used within the same full expression, since the reference dies with the
  // temporary.
  Eu& set(const char* k, Json v) {
    j[k] = std::move(v);
    return *this;
  }
};

// Fixture for the shop panel. The panel's three callbacks only record what was asked for (item ids
// bought, slot numbers sold, closings), so a test compares these lists and feeds the outcome of a
// purchase back itself, as another snapshot.
struct Loja : Base {
  std::vector<QString> compras;
  std::vector<int> vendas;
  int fechadas = 0;
  std::unique_ptr<LojaPartida> loja;

  // Loadouts is one object shared by the whole process, so it is reset before and after each test;
  // otherwise a set stored by one test would show up in the recommended tab of the next.
  Loja() { Loadouts::i()._redefinir(); }
  ~Loja() override {
    // The panel goes first: it was built on a reference to the state, which belongs to the base
    // fixture, and it should not outlive the loadouts it was shown with.
    loja.reset();
    Loadouts::i()._redefinir();
  }
  // Feeds one snapshot with the own unit and the given private map. The state is created only when
  // there is none, so an open panel keeps its state and sees the change. Tests also rely on keys
  // not carrying over: a map sent without "quarta" makes the flask row disappear.
  void snap(const Eu& eu) {
    if (!estado) novoEstado();
    estado->receber(retrato(1000, Json::array({unidade(1, 2000, 2000, 0, 0)}), eu.j));
  }
  // The snapshot is received before the panel is built, so the first layout already reflects the
  // gold, items and rules of the test.
  LojaPartida& abrirLoja(const Eu& eu, const char* heroi = "aegis") {
    snap(eu);
    loja = std::make_unique<LojaPartida>(*estado, herois::heroiPorId(heroi), [this](QString id) { compras.push_back(id); },
                                         [this](int s) { vendas.push_back(s); }, [this] { ++fechadas; });
    loja->resize(1280, 720);
    loja->show();
    return *loja;
  }
  std::optional<QString> motivo(const char* id) { return loja::motivo(*estado, it(id), estado->tp); }
  // Finds the first widget with this name that is not explicitly hidden, or null, which is how
  // tests assert that something is absent. Call it again after each snapshot, because the panel
  // may have replaced its widgets and an older pointer would dangle.
  template <class T>
  T* filho(const QString& nome) {
    // processEvents does not by itself deliver the deletions requested with deleteLater. They are
    // flushed separately here, or a replaced widget could still be found under the same name as
    // its successor.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (T* w : loja->findChildren<T*>(nome))
      if (!w->isHidden()) return w;
    return nullptr;
  }
  BotaoVorane* botao(const QString& nome) { return filho<BotaoVorane>(nome); }
  QWidget* w(const QString& nome) { return filho<QWidget>(nome); }
};

}  // namespace

// ---- Refusal order ----

TEST_F(Loja, OrdemDosMotivosDeRecusa) {
  // One row of the table: a private map, the item asked for and the refusal text expected, where
  // nullopt means the item can be bought.
  struct Caso {
    const char* nome;
    Eu eu;
    const char* item;
    std::optional<const char*> esperado;
  };
  // Six items fill every slot, and none of them is part of the recipe of orbe_faminto. The case
  // with a consumed component swaps the last one for pergaminho_eco, which the purchase uses up,
  // freeing the slot that the new item needs.
  const std::vector<const char*> seis{"lamina_fendida", "gume_carmesim", "arco_vendaval", "tomo_veu", "coroa_executor", "ferrao_partido"};
  // Several rows make two refusals true at once to pin which one wins. With six items and tomo_veu
  // among them, "Já equipado" beats "Espaços cheios"; a second pair of boots away from the base
  // reports the boots; and 100 gold away from the base reports the base.
  const std::vector<Caso> casos{
      {"livre", Eu().ouro(5000), "orbe_faminto", std::nullopt},
      {"seis sem receitas", Eu().ouro(5000).itens(seis), "orbe_faminto", "Espaços cheios"},
      {"seis sem receitas, já equipado primeiro", Eu().ouro(5000).itens(seis), "tomo_veu", "Já equipado"},
      {"seis com receitas, componente consumido", Eu().ouro(5000).arvore().itens({"lamina_fendida", "gume_carmesim", "arco_vendaval", "tomo_veu", "coroa_executor", "pergaminho_eco"}),
       "orbe_faminto", std::nullopt},
      {"seis com receitas, nada consumido", Eu().ouro(5000).arvore().itens(seis), "orbe_faminto", "Espaços cheios"},
      {"segunda bota diferente", Eu().ouro(5000).itens({"grevas_runicas"}), "passos_eter", "Só um par de botas"},
      {"bota mesma", Eu().ouro(5000).itens({"grevas_runicas"}), "grevas_runicas", "Só um par de botas"},
      {"componente já tido fica comprável", Eu().ouro(5000).arvore().itens({"fio_cobre"}), "fio_cobre", std::nullopt},
      {"longe da base, acessível", Eu().ouro(5000).base(false), "orbe_faminto", "Só na base"},
      {"longe da base, razão anterior primeiro", Eu().ouro(5000).base(false).itens({"grevas_runicas"}), "passos_eter", "Só um par de botas"},
      {"ouro insuficiente", Eu().ouro(100), "orbe_faminto", "Ouro insuficiente"},
      {"longe da base antes do ouro", Eu().ouro(100).base(false), "orbe_faminto", "Só na base"},
  };
  for (const Caso& c : casos) {
    snap(c.eu);
    // The name before :: is looked up only among namespaces, types and templates, so the fixture's
    // member called loja does not hide the namespace.
    const std::optional<QString> m = loja::motivo(*estado, it(c.item), estado->tp);
    // The placeholder makes a missing refusal fail with a readable difference instead of reading
    // an empty optional.
    if (c.esperado) EXPECT_EQ(m.value_or(QStringLiteral("<nenhum>")), QString::fromUtf8(*c.esperado)) << c.nome;
    else EXPECT_FALSE(m) << c.nome << ": " << m.value_or(QString()).toStdString();
  }
}

TEST_F(Loja, BotaoDeCompraMostraOPrimeiroMotivoOuOPreco) {
  abrirLoja(Eu().ouro(5000).arvore().itens({"pergaminho_eco"}));
  loja->selecionar(QStringLiteral("orbe_faminto"));
  // 1950 less the held 400 component.
  ASSERT_TRUE(botao(QStringLiteral("loja_comprar")));
  EXPECT_EQ(botao(QStringLiteral("loja_comprar"))->params().rotulo, QStringLiteral("COMPRAR · 1550"));
  EXPECT_TRUE(botao(QStringLiteral("loja_comprar"))->ativo());
  botao(QStringLiteral("loja_comprar"))->tocar();
  EXPECT_EQ(compras, std::vector<QString>{QStringLiteral("orbe_faminto")});

  // The selection is not repeated: it survives the snapshot, and the same detail now shows the
  // refusal in place of the price. The button is looked up anew in each line because its widget
  // may have been rebuilt.
  snap(Eu().ouro(5000).arvore().base(false).itens({"pergaminho_eco"}));
  EXPECT_EQ(botao(QStringLiteral("loja_comprar"))->params().rotulo, QStringLiteral("Só na base"));
  EXPECT_FALSE(botao(QStringLiteral("loja_comprar"))->ativo());
}

// ---- Prices ----

TEST_F(Loja, PrecosComFatoresDaPartidaEPecasDescontadas) {
  // custo is the factor for all items and armas a map of factors per item id. A null armas means
  // that the key is not sent at all.
  struct Caso {
    Json custo, armas;
    int preco;
  };
  // A factor outside the range is dropped, not clamped: 1.3 gives 1950, while clamping to 1.25
  // would give about 2438. Text in place of a number also counts as 1. The per-item factor follows
  // the same rule, so 0.8 gives 1560 and 2.0 leaves 1950.
  const std::vector<Caso> casos{{1.2, Json(), 2340},      // 1950 × 1.2
                                {0.5, Json(), 1950},      // outside 0.75..1.25: 1
                                {1.3, Json(), 1950},
                                {"x", Json(), 1950},
                                {1.0, Json{{"orbe_faminto", 0.8}}, 1560},
                                {1.0, Json{{"orbe_faminto", 2.0}}, 1950}};
  for (const Caso& c : casos) {
    Eu eu = Eu().ouro(0).set("custo_itens", c.custo);
    if (!c.armas.is_null()) eu.set("custos_armas", c.armas);
    snap(eu);
    EXPECT_EQ(estado->precoCompra(it("orbe_faminto")), c.preco) << c.custo.dump() << c.armas.dump();
    // Selling returns 60% of the price after the factors, rounded down. With a factor of 1.2 that
    // is 2340 × 0.6 = 1404, and with a rejected factor 1950 × 0.6 = 1170.
    EXPECT_EQ(loja::valorVenda(*estado, it("orbe_faminto")), static_cast<int>(std::floor(c.preco * 0.6)));
  }
  // Recipe parts held are subtracted, each at its own factor.
  snap(Eu().arvore().itens({"pergaminho_eco", "cristal_vigor"}).set("custo_itens", 1.1));
  // Both parts cost 400, and each price is rounded before the subtraction: 2145 − 440 − 440 =
  // 1265. Rounding only the final sum could differ by a coin with other factors.
  EXPECT_EQ(estado->precoCompra(it("orbe_faminto")), std::lround(1950 * 1.1) - std::lround(400 * 1.1) * 2);
}

TEST_F(Loja, RotuloDeVendaNaBaseEDesativadoLonge) {
  abrirLoja(Eu().ouro(0).itens({"tomo_veu"}));
  loja->selecionar(QStringLiteral("tomo_veu"));
  // A held item's detail has only the sell button.
  EXPECT_FALSE(botao(QStringLiteral("loja_comprar")));
  ASSERT_TRUE(botao(QStringLiteral("loja_vender")));
  EXPECT_EQ(botao(QStringLiteral("loja_vender"))->params().rotulo, QStringLiteral("VENDER +1140"));  // floor(1900 × 0.6)
  botao(QStringLiteral("loja_vender"))->tocar();
  // The sale reports the slot's position, not the item's id, so two copies of one item can be told
  // apart.
  EXPECT_EQ(vendas, std::vector<int>{0});

  // Same item, now away from the base: the sell button stays but is disabled and shows the reason,
  // and the hint to go back appears.
  snap(Eu().ouro(0).base(false).itens({"tomo_veu"}));
  EXPECT_EQ(botao(QStringLiteral("loja_vender"))->params().rotulo, QStringLiteral("Só na base"));
  EXPECT_FALSE(botao(QStringLiteral("loja_vender"))->ativo());
  EXPECT_TRUE(w(QStringLiteral("loja_volte_base")));
}

// ---- Gestures ----

TEST_F(Loja, PressaoLongaVendeSoNaBaseEDuploCliqueCompra) {
  abrirLoja(Eu().ouro(5000).base(false).arvore().itens({"fio_cobre", "tomo_veu"}));
  EXPECT_TRUE(w(QStringLiteral("loja_volte_base")));
  QWidget* slot = w(QStringLiteral("loja_slot_1"));
  ASSERT_TRUE(slot);
  QTest::mousePress(slot, Qt::LeftButton);
  // qWait keeps the event loop running, so the long-press timer can fire while the button is held.
  // The extra 150 ms is a margin over the threshold for slow machines.
  QTest::qWait(LojaPartida::tempoPressaoLongaMs + 150);
  QTest::mouseRelease(slot, Qt::LeftButton);
  EXPECT_TRUE(vendas.empty());

  // The same items at the base, so only the place differs between the refused long press and the
  // accepted one. The slot is fetched again since the snapshot may have replaced its widget.
  snap(Eu().ouro(5000).arvore().itens({"fio_cobre", "tomo_veu"}));
  EXPECT_FALSE(w(QStringLiteral("loja_volte_base")));
  slot = w(QStringLiteral("loja_slot_1"));
  QTest::mousePress(slot, Qt::LeftButton);
  QTest::qWait(LojaPartida::tempoPressaoLongaMs + 150);
  QTest::mouseRelease(slot, Qt::LeftButton);
  // Exactly one sale, for slot 1: the release that ends the long press must not add another.
  EXPECT_EQ(vendas, std::vector<int>{1});
  // A short tap selects the slot's item and sells nothing.
  slot = w(QStringLiteral("loja_slot_0"));
  QTest::mouseClick(slot, Qt::LeftButton);
  EXPECT_EQ(loja->selecionado(), QStringLiteral("fio_cobre"));
  EXPECT_EQ(vendas.size(), 1u);

  // A double click on a held basic component's card buys another copy, once.
  loja->escolherAba(CategoriaItem::ataque);
  QWidget* cartao = w(QStringLiteral("loja_item_fio_cobre"));
  ASSERT_TRUE(cartao);
  // mouseDClick sends a single click ahead of the double one, so the exact comparison below also
  // shows that the single click does not buy.
  QTest::mouseDClick(cartao, Qt::LeftButton);
  EXPECT_EQ(compras, std::vector<QString>{QStringLiteral("fio_cobre")});
  // Its detail still shows only the sell button.
  EXPECT_TRUE(botao(QStringLiteral("loja_vender")));
  EXPECT_FALSE(botao(QStringLiteral("loja_comprar")));
  // A refused card buys nothing on a double click.
  cartao = w(QStringLiteral("loja_item_lamina_fendida"));
  // Gold falls to 10, so the card is now refused for its price. The count stays at the one
  // purchase made before.
  snap(Eu().ouro(10).arvore().itens({"fio_cobre", "tomo_veu"}));
  cartao = w(QStringLiteral("loja_item_lamina_fendida"));
  QTest::mouseDClick(cartao, Qt::LeftButton);
  EXPECT_EQ(compras.size(), 1u);
}

TEST_F(Loja, AbasDeCategoriaComComponentesPrimeiro) {
  abrirLoja(Eu().ouro(5000).arvore());
  loja->escolherAba(CategoriaItem::defesa);
  const std::vector<QString> c = loja->cartoes();
  ASSERT_FALSE(c.empty());
  // Becomes true at the first item that is not a component. Any component after that point fails,
  // which proves that the components form one block at the start without fixing the order inside
  // it.
  bool acabaramComponentes = false;
  for (const QString& id : c) {
    EXPECT_EQ(it(id.toStdString().c_str()).categoria, CategoriaItem::defesa);
    if (!it(id.toStdString().c_str()).componente) acabaramComponentes = true;
    else EXPECT_FALSE(acabaramComponentes) << id.toStdString();
  }
  EXPECT_EQ(c.front(), QStringLiteral("cristal_vigor"));
  // The component tag (green) is drawn on the card's price row, never over the item icon or the
  // name.
  QWidget* cartao = w(QStringLiteral("loja_item_cristal_vigor"));
  ASSERT_TRUE(cartao);
  // Converted to a known 32-bit format before the pixels are read one by one.
  const QImage img = cartao->grab().toImage().convertToFormat(QImage::Format_ARGB32);
  const QColor verde(0xFF58E08F);
  int abaixo = 0, acima = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const QColor c = img.pixelColor(x, y);
      // A tolerance of under 24 per channel also accepts the slightly blended pixels at the edges
      // of the tag's shapes.
      if (std::abs(c.red() - verde.red()) < 24 && std::abs(c.green() - verde.green()) < 24 && std::abs(c.blue() - verde.blue()) < 24)
        ++(y / img.devicePixelRatio() >= 74 ? abaixo : acima);
    }
  EXPECT_GT(abaixo, 0) << "the tag is drawn";
  EXPECT_EQ(acima, 0) << "nothing green over the icon or the name";
}

// ---- Recommended tab, recipe marks and flasks ----

TEST_F(Loja, AbaRecomendadaSemESemEvolucao) {
  const HeroiDef& aegis = herois::heroiPorId("aegis");
  const Json roster = Json::array({{{"slot", 0}, {"time", 0}, {"nome", "Ana"}, {"heroi", "aegis"}},
                                   {{"slot", 5}, {"time", 1}, {"nome", "B"}, {"heroi", "mirel"}},
                                   {{"slot", 6}, {"time", 1}, {"nome", "C"}, {"heroi", "aegis"}}});
  // Must come before the first snap, which would otherwise create a state with the default roster
  // and therefore other enemies.
  novoEstado(ConfigControles(), roster);
  snap(Eu().arvore().evolucao());
  // The two heroes of team 1, in roster order, so that the suggestions computed here can be
  // compared with the tab's in order as well as in content.
  std::vector<const HeroiDef*> inimigos{&herois::heroiPorId("mirel"), &herois::heroiPorId("aegis")};
  const std::vector<ItemSugestao> sug = recomendacoes::itensSituacionais(aegis, inimigos);
  ASSERT_FALSE(sug.empty());
  // The loadout holds an item on sale plus the first suggestion, so that one is listed once.
  ConjuntoLoadout c;
  c.id = QStringLiteral("c1");
  c.itens = {q(estado->catalogoItens()[3].id), q(sug[0].item)};
  // The first suggestion has to be among the items on sale for the expected lists to hold. The
  // sign is checked first because a negative position cast to an unsigned type would become a huge
  // number.
  ASSERT_GE(itens::posicaoItem(sug[0].item), 0);
  ASSERT_LT(static_cast<std::size_t>(itens::posicaoItem(sug[0].item)), estado->catalogoItens().size());
  // The hero's entry names the set in use by its id, then lists the sets. The id has to match the
  // one given to c above.
  Loadouts::i().herois[QStringLiteral("aegis")] = {QStringLiteral("c1"), {c}};

  snap(Eu().arvore());  // without the evolution rules: the loadout only
  std::vector<QString> sem;
  for (const ItemDef* d : loja::recomendados(*estado, aegis)) sem.push_back(q(d->id));
  EXPECT_EQ(sem, c.itens);

  snap(Eu().arvore().evolucao());
  std::vector<QString> com;
  for (const ItemDef* d : loja::recomendados(*estado, aegis)) com.push_back(q(d->id));
  // Expected order: the loadout as stored, then the suggestions in their own order, skipping those
  // already listed. The first suggestion is in both, so it must keep its place in the loadout.
  std::vector<QString> esperado = c.itens;
  for (const ItemSugestao& s : sug)
    if (std::find(esperado.begin(), esperado.end(), q(s.item)) == esperado.end()) esperado.push_back(q(s.item));
  EXPECT_EQ(com, esperado);
  EXPECT_EQ(std::count(com.begin(), com.end(), q(sug[0].item)), 1);
  // The detail of a suggested item starts with the suggestion's reason.
  abrirLoja(Eu().arvore().evolucao());
  loja->selecionar(q(sug[0].item));
  auto* desc = filho<QLabel>(QStringLiteral("loja_descricao"));
  ASSERT_TRUE(desc);
  EXPECT_TRUE(desc->text().startsWith(q(sug[0].motivo.pt))) << desc->text().toStdString();
}

TEST_F(Loja, ReceitaComOMesmoComponenteDuasVezesMarcaUmSo) {
  abrirLoja(Eu().ouro(5000).arvore().itens({"pergaminho_eco"}));
  loja->selecionar(QStringLiteral("cetro_estelar"));
  // Each held copy accounts for one recipe tile only. The recipe asks for pergaminho_eco twice and
  // one is held, so the first tile is marked and the second is not.
  EXPECT_EQ(loja::receitaMarcada(*estado, it("cetro_estelar")), (std::vector<bool>{true, false}));
  ASSERT_TRUE(w(QStringLiteral("loja_receita_0")));
  EXPECT_TRUE(w(QStringLiteral("loja_receita_0"))->property("possuido").toBool());
  EXPECT_FALSE(w(QStringLiteral("loja_receita_1"))->property("possuido").toBool());
  // Two copies mark both; tapping a tile selects the component.
  snap(Eu().ouro(5000).arvore().itens({"pergaminho_eco", "tomo_veu", "pergaminho_eco"}));
  EXPECT_EQ(loja::receitaMarcada(*estado, it("cetro_estelar")), (std::vector<bool>{true, true}));
  QTest::mouseClick(w(QStringLiteral("loja_receita_1")), Qt::LeftButton);
  EXPECT_EQ(loja->selecionado(), QStringLiteral("pergaminho_eco"));
}

TEST_F(Loja, IdDesconhecidoDeixaODetalheVazioEDesenhaOGlifo) {
  // An id that the catalogue lacks still takes its slot and can be selected. It yields an empty
  // icon path, and the detail shows neither a name nor a buy or sell button.
  abrirLoja(Eu().ouro(5000).itens({"../../segredo", "tomo_veu"}));
  EXPECT_TRUE(loja::icone(QStringLiteral("../../segredo")).isEmpty());
  EXPECT_FALSE(loja::icone(QStringLiteral("tomo_veu")).isEmpty());
  QTest::mouseClick(w(QStringLiteral("loja_slot_0")), Qt::LeftButton);
  EXPECT_EQ(loja->selecionado(), QStringLiteral("../../segredo"));
  EXPECT_FALSE(botao(QStringLiteral("loja_comprar")));
  EXPECT_FALSE(botao(QStringLiteral("loja_vender")));
  EXPECT_FALSE(w(QStringLiteral("loja_detalhe_nome")));
}

TEST_F(Loja, FrascosDesativadosComFrascoNaMao) {
  abrirLoja(Eu().ouro(500).set("quarta", "s3").set("frasco_preco", 150));
  ASSERT_TRUE(botao(QStringLiteral("loja_frasco_vigor")));
  EXPECT_EQ(botao(QStringLiteral("loja_frasco_vigor"))->params().rotulo, QStringLiteral("Frasco de vigor · 150"));
  EXPECT_TRUE(botao(QStringLiteral("loja_frasco_guarda"))->ativo());
  // Two equal buttons sharing the row, whatever the length of their names.
  const QRect vigor = botao(QStringLiteral("loja_frasco_vigor"))->geometry(),
              guarda = botao(QStringLiteral("loja_frasco_guarda"))->geometry();
  EXPECT_NEAR(vigor.width(), guarda.width(), 1);
  // The two buttons together must cover over 90% of the row, which leaves the rest for spacing.
  // Equal widths alone would also pass with two tiny buttons.
  EXPECT_GT(vigor.width() + guarda.width(), botao(QStringLiteral("loja_frasco_vigor"))->parentWidget()->width() * 0.9);
  // A flask is bought through the same callback as an item, with the flask's own id.
  botao(QStringLiteral("loja_frasco_guarda"))->tocar();
  EXPECT_EQ(compras, std::vector<QString>{QStringLiteral("frasco_guarda")});
  // Gold is raised to 5000, far above the price of 150, so the flask in hand is the only reason
  // left for both buttons to be disabled.
  snap(Eu().ouro(5000).set("quarta", "s3").set("frasco_preco", 150).set("frasco", "frasco_vigor").set("frasco_ms", 3000));
  EXPECT_FALSE(botao(QStringLiteral("loja_frasco_vigor"))->ativo());
  EXPECT_FALSE(botao(QStringLiteral("loja_frasco_guarda"))->ativo());
  // Without tactics there is no flask row; a bad price counts as 0.
  snap(Eu().ouro(5000).set("frasco_preco", "muito"));
  EXPECT_FALSE(botao(QStringLiteral("loja_frasco_vigor")));
  EXPECT_EQ(loja::precoFrasco(*estado), 0);
  // 1e300 is a number but does not fit an int, and converting such a value directly would be
  // undefined behaviour. It has to end as 0, like the text above.
  snap(Eu().set("frasco_preco", 1e300));
  EXPECT_EQ(loja::precoFrasco(*estado), 0);
}

// The panel through a purchase: a snapshot between press and release does not eat the click;
// the widgets built from the new snapshot are on screen before the event loop turns (no frame
// painted with the panel empty); snapshots that only move timers keep the very same widgets.
TEST_F(Loja, AposUmaCompraOPainelSegueCheioESnapshotsSoDeTempoNaoORefazem) {
  const auto taticas = [](int ouro) { return Eu().ouro(ouro).set("quarta", "s3").set("frasco_preco", 150); };
  abrirLoja(taticas(500));
  // A click whose press and release straddle a snapshot (the gold ticks up) still buys.
  QWidget* vigor = botao(QStringLiteral("loja_frasco_vigor"));
  // The release is sent to the very widget that was pressed, so that button has to survive the
  // snapshot in between. The wait turns the event loop, giving a postponed rebuild the chance to
  // run while the button is still down.
  QTest::mousePress(vigor, Qt::LeftButton);
  snap(taticas(503));
  QTest::qWait(10);
  QTest::mouseRelease(vigor, Qt::LeftButton);
  ASSERT_EQ(compras, std::vector<QString>{QStringLiteral("frasco_vigor")});
  // Plays the answer to the purchase: 500 − 150 = 350 gold and the flask in hand.
  snap(taticas(350).set("frasco", "frasco_vigor").set("frasco_ms", 3000));
  // Lists what is on screen without processing any events, unlike w() and botao(), which turn the
  // loop first. It uses isVisible, so a widget under a hidden parent does not count.
  const auto visiveis = [this] {
    QStringList r;
    for (QWidget* w : loja->findChildren<QWidget*>())
      if (w->objectName().startsWith(QStringLiteral("loja_")) && w->isVisible()) r << w->objectName();
    return r;
  };
  // Taken straight after the snapshot and before any other lookup; a call to botao() here would
  // let a late rebuild finish and hide an empty panel.
  const QStringList logo = visiveis();
  for (const QString& nome : {QStringLiteral("loja_frasco_vigor"), QStringLiteral("loja_detalhe_nome"), QStringLiteral("loja_comprar"),
                              QStringLiteral("loja_slot_0"), QStringLiteral("loja_aba_recomendados")})
    EXPECT_TRUE(logo.contains(nome)) << nome.toStdString();
  EXPECT_TRUE(std::any_of(logo.begin(), logo.end(), [](const QString& n) { return n.startsWith(QStringLiteral("loja_item_")); }));
  EXPECT_FALSE(botao(QStringLiteral("loja_frasco_guarda"))->ativo());

  // A QPointer turns null when its widget is destroyed, so it tells a kept button from a new one
  // that happens to have the same name.
  const QPointer<QWidget> comprar = w(QStringLiteral("loja_comprar"));
  for (int ms : {2900, 2800, 2700}) snap(taticas(350).set("frasco", "frasco_vigor").set("frasco_ms", ms));
  EXPECT_EQ(w(QStringLiteral("loja_comprar")), comprar.data());
  // Gold that moves changes what is affordable: the panel follows it.
  snap(taticas(5000).set("frasco", "frasco_vigor").set("frasco_ms", 2600));
  // This lookup also flushes the pending deletions, so it has to come before the check that the
  // old button is gone.
  EXPECT_TRUE(w(QStringLiteral("loja_comprar")));
  EXPECT_TRUE(comprar.isNull());
}

TEST_F(Loja, NaTelaAbreComPEnviaComandosEFechaComEscape) {
  abrir();
  meuHeroiEm(2000, 2000, Json::array(), Eu().ouro(5000).j);
  A::acao(*tela, QStringLiteral("loja"));
  HudJogo& hud = *A::hud(*tela);
  ASSERT_TRUE(hud.loja());
  EXPECT_EQ(hud.loja()->objectName(), QStringLiteral("loja_partida"));
  hud.loja()->selecionar(QStringLiteral("tomo_veu"));
  // findChild does not skip widgets waiting for deletion, and the selection has just rebuilt the
  // detail. Without this flush it could return the earlier buy button.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  auto* b = hud.loja()->findChild<BotaoVorane*>(QStringLiteral("loja_comprar"));
  ASSERT_TRUE(b);
  b->tocar();
  const auto c = comandos();
  ASSERT_FALSE(c.empty());
  // value() with a default turns a missing key into an empty string, so a malformed command fails
  // the comparison instead of throwing.
  EXPECT_EQ(c.back().value("t", ""), "comprar");
  EXPECT_EQ(c.back().value("item", ""), "tomo_veu");
  // With the shop open, the menu action closes it; both the screen's flag and the panel held by
  // the HUD are checked.
  A::acao(*tela, QStringLiteral("menu"));
  EXPECT_FALSE(A::lojaAberta(*tela));
  EXPECT_FALSE(hud.loja());
}

// ---- Pictures ----

TEST_F(Loja, Imagens) {
  for (const char* lingua : {"pt", "en", "ja"}) {
    estado.reset();
    // Built by hand to choose the language. The snapshot inside abrirLoja then finds a state
    // already there and keeps it.
    estado = std::make_unique<EstadoCliente>(arenas::arenaPorId("vale"), ConfigControles(), 0, 0, kRoster, TP(lingua), relogioPing);
    abrirLoja(Eu().ouro(1200).arvore().itens({"pergaminho_eco", "grevas_runicas"}).set("quarta", "s3").set("frasco_preco", 150));
    loja->selecionar(QStringLiteral("cetro_estelar"));
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    apoio::salvarTela(*loja, QStringLiteral("jogo_loja"), QStringLiteral("recomendados"), QLatin1String(lingua));
    EXPECT_TRUE(apoio::semDefeitos(*loja)) << lingua;
    const QStringList recomendados = apoio::textosMostrados(*loja);
    EXPECT_TRUE(recomendados.contains(QStringLiteral("1200"))) << "the gold";
    // Besides leaving the base, this map drops the tactics keys, so the second picture has no
    // flask row either. The comparison of texts below shows that the panel really changed between
    // the two pictures.
    snap(Eu().ouro(1200).arvore().base(false).itens({"pergaminho_eco", "grevas_runicas"}));
    loja->escolherAba(CategoriaItem::magia);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    apoio::salvarTela(*loja, QStringLiteral("jogo_loja"), QStringLiteral("longe_da_base"), QLatin1String(lingua));
    EXPECT_TRUE(apoio::semDefeitos(*loja)) << lingua;
    EXPECT_NE(apoio::textosMostrados(*loja), recomendados) << "the magic tab away from the base";
    // The panel refers to the state, so it is destroyed before the next language replaces that
    // state.
    loja.reset();
  }
}

// ==== Chat panel ====

namespace {

// Fixture for the chat panel. Messages to send, pings, closings and requests to store the
// preferences each go to their own record, so a test can show that an action used one path and not
// another.
struct Chat : Base {
  std::vector<Json> enviados;
  std::vector<QString> sinais;
  int fechadas = 0, gravacoes = 0;
  std::unique_ptr<PainelChatPartida> painel;

  Chat() { Loadouts::i()._redefinir(); }
  ~Chat() override {
    painel.reset();
    Loadouts::i()._redefinir();
  }
  // Slot 0 is the own player, 1 a teammate whose name contains markup, 2 a bot and 5 an opponent.
  // The mute list test needs each of these kinds.
  static Json roster() {
    return Json::array({{{"slot", 0}, {"time", 0}, {"nome", "Ana"}, {"heroi", "aegis"}},
                        {{"slot", 1}, {"time", 0}, {"nome", "<b>Bia</b>"}, {"heroi", "mirel"}},
                        {{"slot", 2}, {"time", 0}, {"nome", "Robô"}, {"heroi", "mirel"}, {"bot", true}},
                        {{"slot", 5}, {"time", 1}, {"nome", "Caio"}, {"heroi", "aegis"}}});
  }
  PainelChatPartida& abrirChat(bool livre = true, const char* lingua = "pt") {
    estado = std::make_unique<EstadoCliente>(arenas::arenaPorId("vale"), ConfigControles(), 0, 0, roster(), TP(lingua), relogioPing);
    // Set before the panel is built, since it decides whether the panel gets a text field or the
    // notice.
    estado->chatLivre = livre;
    return reabrir();
  }
  // Builds a new panel on the same state, as reopening it in a match would. Messages and mutes
  // live in the state and remain, while the channel and the lower tab start over.
  PainelChatPartida& reabrir() {
    painel.reset();
    painel = std::make_unique<PainelChatPartida>(
        *estado, estado->tp, [this](const Json& m) { enviados.push_back(m); }, [this] { ++fechadas; },
        [this](const QString& s) { sinais.push_back(s); }, [this] { ++gravacoes; });
    painel->resize(1280, 720);
    painel->show();
    return *painel;
  }
  // The message goes to the state and the panel picks it up from there. Every call uses a new id,
  // so no two messages can be taken for the same one.
  void msg(int slot, const char* txt, const char* canal = "time") {
    estado->receber({{"t", "chat"}, {"slot", slot}, {"nome", "x"}, {"canal", canal}, {"txt", txt}, {"id", std::to_string(++n)}});
  }
  int n = 0;
  template <class T>
  T* filho(const QString& nome) {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (T* w : painel->findChildren<T*>(nome))
      if (!w->isHidden()) return w;
    return nullptr;
  }
  // Reduces the history to its senders, in the order shown, for short comparisons.
  std::vector<int> slotsDoHistorico() {
    std::vector<int> r;
    for (const MensagemChat& m : painel->historico()) r.push_back(m.slot);
    return r;
  }
};

}  // namespace

TEST_F(Chat, TodosOfereceSoElogiosETimeTodasDeNovo) {
  abrirChat();
  const std::vector<QString> todas = painel->frasesOferecidas();
  std::vector<QString> esperadas;
  // The fixture has just reset the loadouts, so this is the default wheel.
  for (const FraseRapida* f : Loadouts::i().frasesDaRoda()) esperadas.push_back(q(f->id));
  EXPECT_EQ(todas, esperadas);
  painel->escolherCanal(QStringLiteral("todos"));
  const std::vector<QString> elogios = painel->frasesOferecidas();
  ASSERT_FALSE(elogios.empty());
  EXPECT_LT(elogios.size(), todas.size());
  for (const QString& id : elogios) EXPECT_EQ(chat::fraseRapida(id.toStdString())->grupo, "elogio");
  // A chip sends its phrase on the channel chosen.
  auto* chip = filho<ToqueVorane>(QStringLiteral("chat_frase_") + elogios[0]);
  ASSERT_TRUE(chip);
  QTest::mouseClick(chip, Qt::LeftButton);
  ASSERT_EQ(enviados.size(), 1u);
  // A phrase travels as its id, with no text, on the channel selected at that moment.
  EXPECT_EQ(enviados[0], (Json{{"t", "chat"}, {"canal", "todos"}, {"frase", elogios[0].toStdString()}}));
  painel->escolherCanal(QStringLiteral("time"));
  EXPECT_EQ(painel->frasesOferecidas(), todas);
  // Reopened after sending in "todos": back in "time".
  painel->escolherCanal(QStringLiteral("todos"));
  reabrir();
  EXPECT_EQ(painel->canal(), QStringLiteral("time"));
  EXPECT_EQ(painel->abaInferior(), 0);
}

TEST_F(Chat, CampoRecusaO121oCaractereETextoEmBrancoNaoEnvia) {
  abrirChat();
  QLineEdit* ed = painel->editor();
  ASSERT_TRUE(ed);
  ed->setFocus();
  // Typed key by key, so the limit is tested the way a player meets it: 120 letters fit and the
  // next one leaves the text as it was.
  QTest::keyClicks(ed, QString(120, QLatin1Char('a')));
  QTest::keyClick(ed, Qt::Key_B);
  EXPECT_EQ(ed->text(), QString(120, QLatin1Char('a')));
  // Spaces alone are neither sent nor erased. In the next case the ends are trimmed, the inner
  // space stays, and the field is emptied once the message has gone out.
  ed->setText(QStringLiteral("   "));
  QTest::keyClick(ed, Qt::Key_Return);
  EXPECT_TRUE(enviados.empty());
  EXPECT_EQ(ed->text(), QStringLiteral("   "));
  ed->setText(QStringLiteral("  oi time  "));
  QTest::keyClick(ed, Qt::Key_Return);
  ASSERT_EQ(enviados.size(), 1u);
  EXPECT_EQ(enviados[0], (Json{{"t", "chat"}, {"canal", "time"}, {"txt", "oi time"}}));
  EXPECT_TRUE(ed->text().isEmpty());
}

TEST_F(Chat, CorteEmLimiteDePontoDeCodigo) {
  const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");  // two UTF-16 units
  QString cento20;
  for (int i = 0; i < 120; ++i) cento20 += emoji;
  // One letter and 60 pairs make 121 units. A cut at 120 would keep the first half of the last
  // pair, so the result is 119 units: the letter and 59 whole emoji. In cento20 the pairs start at
  // 0, so 120 units are exactly 60 emoji.
  QString a60 = QStringLiteral("a");
  for (int i = 0; i < 60; ++i) a60 += emoji;
  struct Caso {
    QString entrada;
    QString saida;
  };
  const std::vector<Caso> casos{{cento20, cento20.left(120)}, {a60, a60.left(119)}, {QStringLiteral("  x  "), QStringLiteral("x")}};
  for (const Caso& c : casos) {
    const std::optional<QString> t = textoChatDigitado(c.entrada);
    ASSERT_TRUE(t);
    EXPECT_EQ(*t, c.saida);
    EXPECT_FALSE(t->back().isHighSurrogate());
    EXPECT_EQ(cortarUtf16(c.entrada.trimmed(), 120), c.saida);
  }
  // The field refuses the unit that would split a pair.
  abrirChat();
  QLineEdit* ed = painel->editor();
  ed->setText(a60);
  EXPECT_EQ(ed->text(), a60.left(119));
  // Sends what the field holds without a key press, showing that the shortened text is what leaves
  // the panel.
  painel->enviarTexto();
  ASSERT_EQ(enviados.size(), 1u);
  EXPECT_EQ(QString::fromStdString(enviados[0]["txt"].get<std::string>()), a60.left(119));
}

TEST_F(Chat, SemChatLivreOCampoDaLugarAoAvisoEFrasesESinaisSeguem) {
  abrirChat(false);
  EXPECT_FALSE(painel->editor());
  auto* aviso = filho<QLabel>(QStringLiteral("chat_indisponivel"));
  ASSERT_TRUE(aviso);
  EXPECT_EQ(aviso->text(), estado->tp.semChatLivre());
  // Plain text keeps the label from interpreting anything in the notice as markup.
  EXPECT_EQ(aviso->textFormat(), Qt::PlainText);
  QTest::mouseClick(filho<ToqueVorane>(QStringLiteral("chat_frase_") + painel->frasesOferecidas()[0]), Qt::LeftButton);
  EXPECT_EQ(enviados.size(), 1u);
  // Pings use their own callback: four arrive in sinais, while the list of chat messages stays at
  // the one phrase sent above.
  for (const char* s : {"atacar", "recuar", "reunir", "perigo"})
    QTest::mouseClick(filho<QWidget>(QStringLiteral("chat_sinal_") + QLatin1String(s)), Qt::LeftButton);
  EXPECT_EQ(sinais, (std::vector<QString>{"atacar", "recuar", "reunir", "perigo"}));
  EXPECT_EQ(enviados.size(), 1u);
}

TEST_F(Chat, ListaDeSilenciarSemBotsNemOProprioEMudoImediato) {
  abrirChat();
  msg(0, "meu");
  msg(1, "da Bia");
  msg(5, "do Caio", "todos");
  // Lower tab 1 holds the mute list; a newly opened panel starts on tab 0.
  painel->escolherAbaInferior(1);
  EXPECT_FALSE(filho<QWidget>(QStringLiteral("chat_jogador_0")));
  EXPECT_FALSE(filho<QWidget>(QStringLiteral("chat_jogador_2")));
  auto* bia = filho<LinhaVorane>(QStringLiteral("chat_jogador_1"));
  ASSERT_TRUE(bia);
  // The name reaches the row exactly as the roster gave it, with its tags as ordinary characters.
  EXPECT_EQ(bia->params().titulo, QStringLiteral("<b>Bia</b>"));
  EXPECT_TRUE(filho<QWidget>(QStringLiteral("chat_jogador_5")));
  EXPECT_EQ(slotsDoHistorico(), (std::vector<int>{0, 1, 5}));

  QTest::mouseClick(filho<ToqueVorane>(QStringLiteral("chat_mudo_1")), Qt::LeftButton);
  QCoreApplication::processEvents();
  EXPECT_TRUE(estado->silenciados.contains(1));
  // Muting filters the history when it is read and deletes nothing: slot 1 disappears here, and
  // its old line returns in its place once the player is unmuted.
  EXPECT_EQ(slotsDoHistorico(), (std::vector<int>{0, 5}));
  EXPECT_EQ(filho<ToqueVorane>(QStringLiteral("chat_mudo_1"))->params().rotulo, QStringLiteral("Silenciado"));
  QTest::mouseClick(filho<ToqueVorane>(QStringLiteral("chat_mudo_1")), Qt::LeftButton);
  QCoreApplication::processEvents();
  EXPECT_EQ(slotsDoHistorico(), (std::vector<int>{0, 1, 5}));

  // Mute everyone keeps the own lines; both switches are stored.
  QTest::mouseClick(filho<AlternadorVorane>(QStringLiteral("chat_silenciar_todos")), Qt::LeftButton);
  QCoreApplication::processEvents();
  EXPECT_TRUE(estado->silenciarTodos);
  EXPECT_EQ(slotsDoHistorico(), std::vector<int>{0});
  // Only one request to store so far, from the switch: muting and unmuting a single player did not
  // ask for any.
  EXPECT_EQ(gravacoes, 1);
  QTest::mouseClick(filho<AlternadorVorane>(QStringLiteral("chat_traduzir")), Qt::LeftButton);
  QCoreApplication::processEvents();
  // Translation is on by default, so one click turns it off.
  EXPECT_FALSE(estado->traduzirChat);
  EXPECT_EQ(gravacoes, 2);
}

TEST_F(Chat, HistoricoVazioESessentaMensagensMostramAsUltimas40) {
  abrirChat();
  ASSERT_TRUE(filho<QLabel>(QStringLiteral("chat_vazio")));
  EXPECT_EQ(filho<QLabel>(QStringLiteral("chat_vazio"))->text(), QStringLiteral("Nenhuma mensagem ainda. Combine com o time!"));
  // Each text is its own number, which makes the cut easy to read: of 0 to 59, the last 40 are 20
  // to 59.
  for (int i = 0; i < 60; ++i) msg(1, std::to_string(i).c_str());
  const std::vector<MensagemChat> h = painel->historico();
  ASSERT_EQ(h.size(), 40u);
  EXPECT_EQ(h.front().txt, QStringLiteral("20"));
  EXPECT_EQ(h.back().txt, QStringLiteral("59"));
  // At least 40 rather than exactly 40, since rows already replaced may still be waiting for
  // deletion when the children are listed.
  EXPECT_EQ(painel->findChildren<QWidget*>(QStringLiteral("chat_linha")).size() >= 40u, true);
  EXPECT_FALSE(filho<QLabel>(QStringLiteral("chat_vazio")));
}

TEST_F(Chat, SnapshotSemMudancaNaoRefazOHistorico) {
  abrirChat();
  msg(1, "um");
  msg(5, "dois", "todos");
  // Returns the rows after flushing pending deletions, so the count is exact. The guarded pointers
  // turn null if a row is destroyed, so a new row at a reused address cannot pass for the old one.
  const auto linhas = [&] {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    std::vector<QPointer<QWidget>> r;
    for (QWidget* w : painel->findChildren<QWidget*>(QStringLiteral("chat_linha"))) r.emplace_back(w);
    return r;
  };
  const std::vector<QPointer<QWidget>> antes = linhas();
  ASSERT_EQ(antes.size(), 2u);
  // Snapshots that change nothing the panel shows keep its widgets (and the field's text).
  painel->editor()->setText(QStringLiteral("meio"));
  // Emits the change signal directly with nothing changed, as a run of uneventful snapshots would.
  for (int i = 0; i < 5; ++i) emit estado->mudou();
  const std::vector<QPointer<QWidget>> depois = linhas();
  ASSERT_EQ(depois.size(), 2u);
  for (std::size_t i = 0; i < antes.size(); ++i) EXPECT_EQ(antes[i], depois[i]) << i;
  EXPECT_EQ(painel->editor()->text(), QStringLiteral("meio"));
  // A new message, a mute or a channel change does rebuild.
  msg(1, "tres");
  EXPECT_EQ(linhas().size(), 3u);
  // Writing to the set notifies nobody, so the signal has to follow. With slot 1 muted, only the
  // line from slot 5 remains.
  estado->silenciados.insert(1);
  emit estado->mudou();
  EXPECT_EQ(linhas().size(), 1u);
  painel->escolherCanal(QStringLiteral("todos"));
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  std::size_t chips = 0;
  for (QWidget* w : painel->findChildren<QWidget*>())
    if (w->objectName().startsWith(QLatin1String("chat_frase_"))) ++chips;
  // Equal counts show that the chips of the previous channel are gone, not just covered by the new
  // ones.
  EXPECT_EQ(chips, painel->frasesOferecidas().size());
}

TEST_F(Chat, NaTelaOCampoFicaComAsTeclasEFecharDevolveOFoco) {
  // The roster and the free chat flag are in place before the screen opens, so the panel is
  // created with a text field.
  novoEstado(ConfigControles(), roster());
  estado->chatLivre = true;
  abrir();
  meuHeroiEm(2000, 2000);
  tela->activateWindow();
  A::acao(*tela, QStringLiteral("chat"));
  HudJogo& hud = *A::hud(*tela);
  ASSERT_TRUE(hud.chat());
  EXPECT_EQ(hud.chat()->objectName(), QStringLiteral("chat_partida"));
  QLineEdit* ed = hud.chat()->editor();
  ASSERT_TRUE(ed);
  ed->setFocus();
  // The match may already have sent commands, so the chat message is checked as one more than this
  // count.
  const std::size_t antes = comandos().size();
  QTest::keyClick(ed, Qt::Key_Q);
  EXPECT_EQ(ed->text(), QStringLiteral("q"));
  // With the field focused, Q must be typed as a letter and never reach the match as a cast.
  for (const Json& c : comandos()) EXPECT_NE(c.value("t", ""), "cast");
  QTest::keyClick(ed, Qt::Key_Return);
  ASSERT_EQ(comandos().size(), antes + 1);
  EXPECT_EQ(comandos().back().value("t", ""), "chat");
  EXPECT_EQ(comandos().back().value("txt", ""), "q");
  // A ping goes through the screen's signal.
  QTest::mouseClick(hud.chat()->findChild<QWidget*>(QStringLiteral("chat_sinal_reunir")), Qt::LeftButton);
  EXPECT_EQ(comandos().back().value("t", ""), "sinal");
  // Escape from the field closes the panel and the match has the keyboard again.
  QTest::keyClick(ed, Qt::Key_Escape);
  EXPECT_FALSE(A::chatAberto(*tela));
  EXPECT_FALSE(hud.chat());
  // The screen itself must hold the focus again; left on a removed field, the keys would not reach
  // the match.
  EXPECT_EQ(tela->focusWidget(), tela.get());
  // The preferences callback stores both switches.
  estado->traduzirChat = false;
  estado->silenciarTodos = true;
  A::gravarPrefsChat(*tela);
  EXPECT_EQ(preferencias.logico(QStringLiteral("vq_chat_traduzir")), false);
  EXPECT_EQ(preferencias.logico(QStringLiteral("vq_chat_silenciar_todos")), true);
}

TEST_F(Chat, Imagens) {
  for (const char* lingua : {"pt", "en", "ja"}) {
    abrirChat(true, lingua);
    estado->receber({{"t", "chat"}, {"slot", 1}, {"nome", "Bia"}, {"canal", "time"}, {"txt", "vamos no dragão"}, {"id", "a1"}});
    // The translations arrive as a separate message and are matched to the line by its id, a1. The
    // pictures in English and Japanese thus have a translated line to show.
    estado->receber({{"t", "chat_tr"}, {"id", "a1"}, {"idioma", "pt"}, {"traducoes", {{"en", "let's take the dragon"}, {"ja", "ドラゴンに行こう"}}}});
    msg(5, "gg", "todos");
    estado->receber({{"t", "chat"}, {"slot", 0}, {"nome", "Ana"}, {"canal", "time"}, {"frase", "vamos_juntos"}, {"id", "a3"}});
    painel->escolherAbaInferior(1);
    QCoreApplication::processEvents();
    apoio::salvarTela(*painel, QStringLiteral("jogo_chat"), QStringLiteral("silenciar"), QLatin1String(lingua));
    EXPECT_TRUE(apoio::semDefeitos(*painel)) << lingua;
    // Joined into one string because contains on a list asks for a whole equal entry, while on a
    // string it also finds the label inside a longer text.
    const QString silenciar = apoio::textosMostrados(*painel).join(QString());
    EXPECT_TRUE(silenciar.contains(Textos(QLatin1String(lingua)).t(QStringLiteral("cp_silenciar_todos")))) << silenciar.toStdString();
    // A new state with free chat off, so the message sent before is gone. The line added next
    // shows that received messages still appear when typing is unavailable.
    abrirChat(false, lingua);
    msg(1, "oi");
    QCoreApplication::processEvents();
    apoio::salvarTela(*painel, QStringLiteral("jogo_chat"), QStringLiteral("sem_chat_livre"), QLatin1String(lingua));
    EXPECT_TRUE(apoio::semDefeitos(*painel)) << lingua;
    EXPECT_TRUE(apoio::textosMostrados(*painel).contains(QStringLiteral("oi")));
  }
}
