// The hero list and the hero sheet against the loopback game server: cards by ownership,
// rotation, price and mastery; the role filter, the counter and the mastery sort; the reload
// after the sheet; the sheet's stepping, skin selection, action cases and server actions under
// the busy guard (and the reload after a purchase whose equip call fails); the panels, the
// guide card; and the pictures.
#include "src/telas/colecao/herois/heroi.hpp"
#include "src/telas/colecao/herois/herois.hpp"

#include "dados/guia_heroi.hpp"
#include "dados/itens.hpp"
#include "src/estado/jogo.hpp"
#include "src/l10n/textos.hpp"
#include "src/partida/escolha/comum.hpp"
#include "src/widgets/guia_do_heroi.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/controles.hpp"
#include "ui/kit/navegador.hpp"

#include "apoio/ambiente_jogo.hpp"
#include "apoio/kit.hpp"
#include "apoio/tarefas.hpp"
#include "apoio/telas.hpp"

#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace std::chrono_literals;
using apoio::Resposta;

// The length is passed along because a string_view need not end in a null character.
QString qs(std::string_view v) { return QString::fromUtf8(v.data(), static_cast<qsizetype>(v.size())); }
// Indexes the table without a range check, so callers must stay below its 50 heroes. Index 0 is
// "aegis".
QString idN(std::size_t i) { return qs(herois::tabelaHerois[i].id); }

bool contem(const std::vector<QString>& v, const QString& s) { return std::find(v.begin(), v.end(), s) != v.end(); }

// aegis owned at mastery 0; hero 1 free and not owned with prices; hero 2 owned and free; hero 3
// not owned without "preco"; hero 4 not owned with prices; hero 5 owned with mastery 3 · 900;
// an owned id not in the table (a number); a non-object element.
Json documentoHerois() {
  // Each entry stands for one ownership case, and the tests below pick them by table index.
  // Changing an entry also changes the owned count of 4, which several tests expect.
  Json l = Json::array();
  // The three skins cover the sheet's cases: the classic one, another owned skin that can be
  // equipped, and an unowned one priced at 990 prisms.
  l.push_back({{"id", "aegis"}, {"possui", true}, {"maestria", {{"nivel", 0}, {"pontos", 0}}},
               {"skins", Json::array({{{"id", "aegis_classica"}, {"possui", true}, {"raridade", "comum"}},
                                      {{"id", "aegis_aurora"}, {"possui", true}, {"raridade", "epica"}},
                                      {{"id", "aegis_solar"}, {"possui", false}, {"preco_prismas", 990}, {"raridade", "lendaria"}}})}});
  l.push_back({{"id", idN(1).toStdString()}, {"rotacao", true}, {"preco", {{"lumens", 4800}, {"prismas", 399}}},
               {"skins", Json::array({{{"id", idN(1).toStdString() + "_classica"}, {"possui", false}},
                                      {{"id", idN(1).toStdString() + "_x"}, {"possui", false}, {"preco_prismas", 500}}})}});
  l.push_back({{"id", idN(2).toStdString()}, {"possui", true}, {"rotacao", true}});
  l.push_back({{"id", idN(3).toStdString()}, {"possui", false}});
  // A price of zero prisms means no purchase with prisms, so the sheet must leave out that button.
  // The 1000 lumens equal the default balance of estado(), which the exact balance test uses.
  l.push_back({{"id", idN(4).toStdString()}, {"possui", false}, {"preco", {{"lumens", 1000}, {"prismas", 0}}}});
  l.push_back({{"id", idN(5).toStdString()}, {"possui", true}, {"maestria", {{"nivel", 3}, {"pontos", 900}}}});
  // The number is read as the text "12345", so this entry counts as owned although no card shows
  // it.
  l.push_back({{"id", 12345}, {"possui", true}});
  l.push_back(7);
  return {{"herois", l}};
}

// The defaults give a player whose current hero is aegis with nothing equipped. The last argument
// maps a hero id to the id of its equipped skin.
Json estado(int lumens = 1000, int prismas = 2000, const QString& atual = "aegis", Json skins = Json::object()) {
  return {{"perfil", {{"id", "j1"}, {"nivel", 10}}},
          {"moedas", {{"lumens", lumens}, {"prismas", prismas}}},
          {"herois", {"aegis"}},
          {"pre", {{"heroi", atual.toStdString()}}},
          {"skin_equipada", skins}};
}

class HeroisTeste : public ::testing::Test {
protected:
  void SetUp() override {
    amb.logar(estado());
    // Actions that refresh the state after succeeding read this reply. It keeps the default
    // balances, whatever a test logged in by hand.
    amb.servidor.responder("GET", "/estado", Resposta::json(200, estado()));
    nav.setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    nav.resize(1280, 720);
    nav.show();
    // Layout and visibility checks need a window that is really shown, so the setup stops here if
    // it is not.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&nav));
  }
  template <typename T>
  T* empurrar(T* tela) {
    // Kept in a member instead of awaited, because the page stays open during the test. A second
    // push replaces the task, and the earlier page remains underneath.
    primeira = nav.empurrar(std::make_unique<RotaPagina>(tela, OpcoesPagina{.transicao = Transicao::nenhuma()}));
    // Accepts an error as well as data, so a test of a failed load can use it too. The type T must
    // offer carregador().
    EXPECT_TRUE(apoio::esperarAte([&] { return tela->carregador()->dados().has_value() || tela->carregador()->erro(); }));
    apoio::girar(20ms);
    return tela;
  }
  TelaHerois* lista(const Json& doc = documentoHerois()) {
    // The reply is registered before the screen exists, since the screen asks for the list on its
    // own once it is pushed.
    amb.servidor.responder("GET", "/herois", Resposta::json(200, doc));
    return empurrar(new TelaHerois(amb.jogo));
  }
  TelaHeroi* ficha(const QString& heroi, const Json& doc = documentoHerois()) {
    amb.servidor.responder("GET", "/herois", Resposta::json(200, doc));
    return empurrar(new TelaHeroi(amb.jogo, heroi));
  }
  _CartaoHeroi* cartao(TelaHerois* t, const QString& id) {
    // Looks only at the cards the screen currently lists, so a hero removed by the role filter
    // gives null.
    for (auto* c : t->cartoes())
      if (qs(c->def.id) == id) return c;
    return nullptr;
  }
  // Taps the last button of the dialog on top (the confirmation).
  bool confirmarDialogo(std::size_t rotasAntes) {
    // The number of routes must be read before the tap that opens the dialog. Waiting for the
    // transition to end as well keeps the tap from landing on a dialog still moving in.
    if (!apoio::esperarAte([&] { return nav.rotas().size() > rotasAntes && !nav.emTransicao(); })) return false;
    auto botoes = nav.topo()->findChildren<BotaoVorane*>();
    if (botoes.isEmpty()) return false;
    apoio::tocar(botoes.back());
    return true;
  }
  std::size_t pedidos(const char* metodo, const char* caminho) { return amb.servidor.pedidosPara(metodo, caminho).size(); }
  // Reads the message from the accessible name; an empty string means that no toast is showing.
  QString toast() { return componentes::toastAtual() ? componentes::toastAtual()->accessibleName() : QString(); }

  apoio::SemAnimacoes semAnimacoes;
  apoio::AmbienteJogo amb;
  Navegador nav;
  QCoro::Task<std::optional<std::any>> primeira;
  // Expected texts come from this Portuguese table, which matches the locale chosen in SetUp.
  const Textos pt{"pt"};
};

// ---- Reading the document ----

// A hero's skin list of thousands gives its first 100 objects, one skin button each.
TEST(HeroisDados, SkinsDeUmHeroiLimitadas) {
  // The leading string takes up one of the 100 places and is then dropped, which leaves 99 skins
  // starting at aegis_0.
  Json skins = Json::array({"nao e objeto"});
  for (int i = 0; i < 5000; ++i) skins.push_back({{"id", "aegis_" + std::to_string(i)}});
  const std::vector<Json> lidas = TelaHeroi::skinsDe({{"skins", skins}});
  ASSERT_EQ(lidas.size(), 99u);
  EXPECT_EQ(lidas.front()["id"], "aegis_0");
}

TEST(HeroisDados, MaestriaSoComDoisNumerosEIndiceComIdsDeTexto) {
  const auto m = [](Json e) { return herois::_maestria(&e); };
  EXPECT_FALSE(herois::_maestria(nullptr));
  EXPECT_FALSE(m(Json::object()));
  EXPECT_FALSE(m({{"maestria", {{"nivel", "2"}, {"pontos", 3}}}}));
  EXPECT_FALSE(m({{"maestria", {{"nivel", 2}}}}));
  EXPECT_FALSE(m({{"maestria", 5}}));
  // The level loses its fraction, 2.7 to 2, while the points keep theirs.
  const auto ok = m({{"maestria", {{"nivel", 2.7}, {"pontos", 350.5}}}});
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->nivel, 2);
  EXPECT_EQ(ok->pontos, 350.5);
  // Numbers a lying server sends: never negative, never past the integer range, never converted
  // from an infinity. The list shows no mastery line; the sheet reads each lying part as 0.
  struct Mentira {
    Json maestria;
    int nivelFicha;
    double pontosFicha;
  };
  const double grande = 9007199254740992.0;  // 2^53
  // The two readers treat bad numbers differently. For level -5 with 10 points, _maestria gives
  // nothing at all, whereas maestriaDaFicha gives level 0 and keeps the 10 points.
  for (const Mentira& c : std::vector<Mentira>{{{{"nivel", -5}, {"pontos", 10}}, 0, 10},
                                               {{{"nivel", 3}, {"pontos", -1}}, 3, 0},
                                               {{{"nivel", grande}, {"pontos", 10}}, 0, 10},
                                               {{{"nivel", 3}, {"pontos", grande}}, 3, 0},
                                               {{{"nivel", 1e300}, {"pontos", 1e300}}, 0, 0},
                                               {{{"nivel", "7"}, {"pontos", true}}, 0, 0}}) {
    EXPECT_FALSE(m({{"maestria", c.maestria}})) << c.maestria.dump();
    const herois::Maestria f = herois::maestriaDaFicha(c.maestria);
    EXPECT_EQ(f.nivel, c.nivelFicha) << c.maestria.dump();
    EXPECT_EQ(f.pontos, c.pontosFicha) << c.maestria.dump();
  }
  // The largest 32-bit integer is still accepted, so the limit itself belongs to the range.
  const auto limite = m({{"maestria", {{"nivel", 2147483647}, {"pontos", 2147483647}}}});
  ASSERT_TRUE(limite);
  EXPECT_EQ(limite->nivel, 2147483647);
  // The number 7 and the text "7" fall on the same key, and the string element is skipped, leaving
  // one entry.
  const auto idx = herois::indexar({{"herois", {{{"id", 7}, {"possui", false}}, {{"id", "7"}, {"possui", true}}, "x"}}});
  ASSERT_EQ(idx.size(), 1u);
  EXPECT_TRUE(herois::verdadeiro(&idx.at("7"), "possui")) << "the later entry wins";
  // Counts over the index, not the hero table: aegis, hero 2, hero 5 and the id 12345.
  EXPECT_EQ(herois::possuidos(herois::indexar(documentoHerois())), 4);
  EXPECT_TRUE(herois::indexar({{"outro", 1}}).empty());
  // A role no hero has gives an empty list (the screen then shows its empty state).
  EXPECT_EQ(herois::lista({}, std::nullopt, false, "pt").size(), 50u);
}

// ---- The hero list ----

TEST_F(HeroisTeste, CartoesPorPosseRotacaoPrecoEMaestria) {
  auto* t = lista();
  ASSERT_EQ(t->cartoes().size(), 50u);
  EXPECT_EQ(t->contador(), pt.t("possui_x_de_y", {{"a", "4"}, {"b", "50"}}));
  // Owned at mastery 0: diamonds, no mastery line.
  auto* aegis = cartao(t, "aegis");
  // A level of 0 shows no mastery line on the card, so the difficulty takes its place. The sheet
  // is different and does show a mastery of zero.
  EXPECT_NE(aegis->dificuldade(), nullptr);
  EXPECT_EQ(aegis->findChild<QWidget*>("maestria"), nullptr);
  EXPECT_TRUE(aegis->toque()->params().rotulo.endsWith(pt.t("possui")));
  EXPECT_TRUE(aegis->atual) << "the current hero";
  // Free and not owned: the tag, an undarkened portrait and the prices.
  auto* livre = cartao(t, idN(1));
  EXPECT_NE(livre->findChild<QWidget*>("gratis"), nullptr);
  // The weekly rotation makes the hero playable, so the portrait stays bright even though the hero
  // is not owned; hero 4, neither owned nor free, is darkened.
  EXPECT_FALSE(livre->escurecido());
  ASSERT_NE(livre->findChild<TextoVorane*>("lumens"), nullptr);
  EXPECT_EQ(livre->findChild<TextoVorane*>("lumens")->texto(), "4.800");
  EXPECT_EQ(livre->findChild<TextoVorane*>("prismas")->texto(), "399");
  EXPECT_TRUE(livre->toque()->params().rotulo.endsWith(pt.t("gratis_semana")));
  // Owned and free: "Você tem", no tag.
  auto* ambos = cartao(t, idN(2));
  EXPECT_EQ(ambos->findChild<QWidget*>("gratis"), nullptr);
  EXPECT_TRUE(ambos->toque()->params().rotulo.endsWith(pt.t("possui")));
  // Not owned without "preco": the difficulty line, no prices.
  auto* semPreco = cartao(t, idN(3));
  EXPECT_EQ(semPreco->findChild<QWidget*>("precos"), nullptr);
  EXPECT_NE(semPreco->dificuldade(), nullptr);
  EXPECT_TRUE(cartao(t, idN(4))->escurecido());
  // Owned with mastery 3.
  auto* mestre = cartao(t, idN(5));
  ASSERT_NE(mestre->findChild<TextoVorane*>("maestria"), nullptr);
  EXPECT_EQ(mestre->findChild<TextoVorane*>("maestria")->texto(), pt.t("maestria_x", {{"n", "3"}, {"p", "900"}}));
}

TEST_F(HeroisTeste, OrdemPorMaestriaEmpataPeloNomeNaLingua) {
  std::vector<QString> ordens[2];
  int k = 0;
  for (const char* lingua : {"pt", "ja"}) {
    // The language is set before the list is built, because the tie break compares names in that
    // language.
    amb.jogo.lingua = lingua;
    auto* t = lista();
    t->alternarOrdem();
    const auto c = t->cartoes();
    ASSERT_EQ(c.size(), 50u);
    EXPECT_EQ(qs(c[0]->def.id), idN(5)) << "the most points first";
    // Only hero 5 has points, so the other 49 are tied and must follow by name. The loop starts at
    // 2 because position 0 is that hero and each pass compares a card with the one before it.
    for (std::size_t i = 2; i < c.size(); ++i)
      EXPECT_LE(escolha::em(c[i - 1]->def.nome, lingua), escolha::em(c[i]->def.nome, lingua)) << i;
    for (auto* x : c) ordens[k].push_back(qs(x->def.id));
    ++k;
  }
  EXPECT_NE(ordens[0], ordens[1]) << "the language changes the order";
  std::vector<QString> tabela;
  for (const auto& h : herois::tabelaHerois) tabela.push_back(qs(h.id));
  EXPECT_NE(std::vector<QString>(ordens[0].begin() + 1, ordens[0].end()), std::vector<QString>(tabela.begin() + 1, tabela.end()));
}

TEST_F(HeroisTeste, FiltroDePapelEContadorDeTodos) {
  auto* t = lista();
  t->definirFiltro(Papel::tecela);
  const auto c = t->cartoes();
  EXPECT_EQ(c.size(), 6u);
  for (auto* x : c) EXPECT_EQ(x->def.papel, Papel::tecela);
  // The counter ignores the filter: six cards are listed, but it still reads 4 of 50.
  EXPECT_EQ(t->contador(), pt.t("possui_x_de_y", {{"a", "4"}, {"b", "50"}})) << "every role counts";
  EXPECT_EQ(amb.servidor.pedidosPara("GET", "/herois").size(), 1u) << "a filter makes no request";
}

// The grid is as tall as its rows for the width it has, so the list scrolls to its last card,
// which is made when it comes near the view.
TEST_F(HeroisTeste, GradeRolaAteOUltimoCartao) {
  auto* t = lista();
  auto* rolagem = t->findChild<QScrollArea*>(QStringLiteral("rolagem-herois"));
  ASSERT_NE(rolagem, nullptr);
  QWidget* grade = rolagem->widget();
  ASSERT_NE(grade, nullptr);
  // A grid shorter than its height for the current width would cut off the last rows, and no
  // amount of scrolling would reach them.
  EXPECT_EQ(grade->height(), grade->heightForWidth(grade->width()));
  EXPECT_GT(grade->height(), rolagem->viewport()->height());
  QScrollBar* barra = rolagem->verticalScrollBar();
  ASSERT_GT(barra->maximum(), 0);
  // Moving the bar to its end is what brings the last card near the view; the short event loop run
  // gives the screen time to create it.
  barra->setValue(barra->maximum());
  apoio::girar(20ms);
  const QString ultimo = qs(herois::tabelaHerois.back().id);
  QWidget* cartaoUltimo = t->findChild<QWidget*>(QStringLiteral("heroi-") + ultimo);
  ASSERT_NE(cartaoUltimo, nullptr);
  // The card's position is relative to the grid, so it is mapped to the viewport before testing
  // whether it can be seen.
  const QRect noVisor(cartaoUltimo->mapTo(rolagem->viewport(), QPoint()), cartaoUltimo->size());
  EXPECT_TRUE(rolagem->viewport()->rect().intersects(noVisor));
}

TEST_F(HeroisTeste, DocumentoSemHeroisMostraZeroDe50) {
  auto* t = lista(Json{{"outro", 1}});
  EXPECT_EQ(t->contador(), pt.t("possui_x_de_y", {{"a", "0"}, {"b", "50"}}));
  for (auto* c : t->cartoes()) {
    EXPECT_EQ(c->findChild<QWidget*>("precos"), nullptr);
    // With no entry for the hero, the label is just name and role, without any wording about
    // ownership or rotation.
    EXPECT_EQ(c->toque()->params().rotulo, escolha::em(c->def.nome, "pt") + ", " + escolha::nomePapel(c->def.papel, "pt"));
  }
}

TEST_F(HeroisTeste, VoltarDaFichaBuscaAListaDeNovo) {
  // Listens from before the tap, so that the one sound of opening the card is counted.
  apoio::OuvidoSom som;
  auto* t = lista();
  ASSERT_EQ(pedidos("GET", "/herois"), 1u);
  apoio::tocar(cartao(t, idN(3))->toque());
  ASSERT_TRUE(apoio::esperarAte([&] { return nav.rotas().size() == 2 && !nav.emTransicao(); }));
  EXPECT_EQ(som.toques(), 1);
  auto* ficha = qobject_cast<TelaHeroi*>(nav.topo()->findChild<TelaHeroi*>());
  ASSERT_NE(ficha, nullptr);
  EXPECT_EQ(ficha->heroi, idN(3));
  // The second request belongs to the sheet, which loads the list for itself. It must arrive
  // before the page is closed, so that the third can only be the list reloading.
  ASSERT_TRUE(apoio::esperarAte([&] { return pedidos("GET", "/herois") == 2; }));
  nav.fechar();
  ASSERT_TRUE(apoio::esperarAte([&] { return pedidos("GET", "/herois") == 3; })) << "reloaded after the sheet closed";
}

// ---- The hero sheet ----

TEST_F(HeroisTeste, SetasDaVoltaNaTabelaELimpamASkin) {
  auto* t = ficha("aegis");
  // A chosen skin and an open section are set first, so that the step to another hero has
  // something to clear.
  t->_escolherSkin("aegis_aurora");
  t->_alternarSecao("s2");
  ASSERT_EQ(t->secao(), QString("s2"));
  // From index 0, one step back must wrap to 49 and not become a negative index.
  t->_andar(-1);
  EXPECT_EQ(qs(t->h().id), qs(herois::tabelaHerois[49].id)) << "first -> last";
  EXPECT_FALSE(t->skinEscolhida());
  EXPECT_EQ(t->secao(), QString("passiva"));
  t->_andar(1);
  EXPECT_EQ(qs(t->h().id), "aegis") << "last -> first";
  // An unknown id shows the first hero.
  auto* outro = ficha("nao_existe");
  EXPECT_EQ(qs(outro->h().id), qs(herois::tabelaHerois[0].id));
  // One request for each of the two sheets opened; the two steps between heroes reused the loaded
  // document.
  EXPECT_EQ(pedidos("GET", "/herois"), 2u) << "stepping sends nothing";
}

TEST_F(HeroisTeste, SkinClassicaSelecionadaSemEquiparEBotoesDeSkin) {
  auto* t = ficha("aegis");
  // No equipped skin: the classic one is selected, and it offers nothing.
  const auto mini = t->miniSkins();
  ASSERT_EQ(mini.size(), 3u);
  // With nothing equipped, the classic skin counts as the one in use. That is why it offers no
  // equip button although it is owned.
  EXPECT_TRUE(mini[0]->selecionada);
  EXPECT_FALSE(mini[1]->selecionada);
  EXPECT_EQ(t->acoes()->botao("equipar"), nullptr);
  EXPECT_EQ(t->acoes()->botao("skin_prismas"), nullptr);
  EXPECT_TRUE(contem(t->acoes()->textos(), pt.t("heroi_atual").toUpper()));
  // Another owned skin: equip; an unowned one: its prism price.
  apoio::tocar(mini[1]->toque());
  apoio::girar(10ms);
  EXPECT_NE(t->acoes()->botao("equipar"), nullptr);
  t->_escolherSkin("aegis_solar");
  ASSERT_NE(t->acoes()->botao("skin_prismas"), nullptr);
  EXPECT_EQ(t->acoes()->botao("skin_prismas")->params().rotulo, "990");
  // The equipped skin offers no button.
  amb.logar(estado(1000, 2000, "aegis", {{"aegis", "aegis_aurora"}}));
  t->_escolherSkin("aegis_aurora");
  EXPECT_EQ(t->acoes()->botao("equipar"), nullptr);
  EXPECT_EQ(t->acoes()->botao("skin_prismas"), nullptr);
}

TEST_F(HeroisTeste, HeroiGratisNaoPossuidoMostraNotaPrecosEUsar) {
  auto* t = ficha(idN(1));
  const auto a = t->acoes();
  EXPECT_TRUE(contem(a->textos(), pt.t("gratis_semana_explica")));
  ASSERT_NE(a->botao("lumens"), nullptr);
  EXPECT_EQ(a->botao("lumens")->nomeAcessivel(), pt.t("comprar_por_lumens", {{"n", "4.800"}}));
  ASSERT_NE(a->botao("prismas"), nullptr);
  EXPECT_NE(a->botao("usar"), nullptr);
  // This skin has a price of 500 prisms, yet its button must not appear: skins can be bought only
  // for a hero the player owns.
  t->_escolherSkin(idN(1) + "_x");
  EXPECT_EQ(t->acoes()->botao("skin_prismas"), nullptr) << "no skin actions on a hero not owned";
  EXPECT_EQ(t->acoes()->botao("equipar"), nullptr);
  // A zero prisms price shows only the lumens button; a hero missing from the document nothing.
  auto* so = ficha(idN(4));
  EXPECT_NE(so->acoes()->botao("lumens"), nullptr);
  EXPECT_EQ(so->acoes()->botao("prismas"), nullptr);
  // Hero 9 has no entry in the document. The sheet still opens, but without buttons or skins,
  // since it knows neither a price nor an owner.
  auto* ausente = ficha(idN(9));
  EXPECT_TRUE(ausente->acoes()->botoes().empty());
  EXPECT_TRUE(ausente->miniSkins().empty());
}

TEST_F(HeroisTeste, LumensExatosConfirmamUmAMenosAvisa) {
  auto* t = ficha(idN(4));  // 1000 lumens
  // The hero costs 1000, so a balance of 999 is short by exactly 1. The shortage is caught on the
  // client: no dialog opens and no request leaves.
  amb.logar(estado(999));
  const std::size_t rotas = nav.rotas().size();
  apoio::tocar(t->acoes()->botao("lumens"));
  apoio::girar(20ms);
  EXPECT_EQ(toast(), pt.t("faltam_lumens", {{"n", "1"}}));
  EXPECT_EQ(nav.rotas().size(), rotas) << "no confirmation";
  EXPECT_EQ(pedidos("POST", "/herois/comprar"), 0u);

  amb.logar(estado(1000));
  // The reply is held under the key "c", which keeps the purchase in progress for as long as the
  // test needs to look at the busy state.
  amb.servidor.responder("POST", "/herois/comprar", Resposta::json(200, {{"moedas", {{"lumens", 0}, {"prismas", 2000}}}}).segura("c"));
  apoio::tocar(t->acoes()->botao("lumens"));
  ASSERT_TRUE(confirmarDialogo(rotas));
  ASSERT_TRUE(amb.servidor.esperarSegurados(1, "c"));
  EXPECT_TRUE(t->ocupado());
  EXPECT_TRUE(t->acoes()->botao("lumens")->params().carregando);
  // A second call while busy sends nothing.
  apoio::executar(t->_usar());
  apoio::executar(t->_fazer(TelaHeroi::Acao::comprarHeroi, Json::object(), Json(), "x"));
  EXPECT_EQ(pedidos("POST", "/herois/comprar"), 1u);
  EXPECT_EQ(pedidos("POST", "/pre"), 0u);
  amb.servidor.liberar("c");
  // A second list request shows that the purchase reloaded the document. It is awaited together
  // with the end of the busy state.
  ASSERT_TRUE(apoio::esperarAte([&] { return !t->ocupado() && pedidos("GET", "/herois") == 2; }));
  EXPECT_EQ(amb.servidor.pedidosPara("POST", "/herois/comprar")[0].json(), (Json{{"heroi", idN(4).toStdString()}, {"moeda", "lumens"}}));
  EXPECT_GE(pedidos("GET", "/estado"), 1u);
}

TEST_F(HeroisTeste, SaldoInsuficienteDoServidorAvisaENadaMuda) {
  auto* t = ficha(idN(1));
  // The local balance of 2000 prisms covers the price of 399, so the client lets the purchase
  // through and the refusal can come only from the server.
  amb.servidor.responder("POST", "/herois/comprar", Resposta::json(409, {{"codigo", "saldo_insuficiente"}}));
  const std::size_t rotas = nav.rotas().size();
  apoio::tocar(t->acoes()->botao("prismas"));
  ASSERT_TRUE(confirmarDialogo(rotas));
  ASSERT_TRUE(apoio::esperarAte([&] { return pedidos("POST", "/herois/comprar") == 1 && !t->ocupado(); }));
  apoio::girar(20ms);
  EXPECT_EQ(toast(), pt.erro("saldo_insuficiente"));
  EXPECT_EQ(pedidos("GET", "/herois"), 1u) << "no reload";
  // A refused purchase must not touch the local balance.
  EXPECT_EQ(amb.jogo.prismas(), 2000);
}

TEST_F(HeroisTeste, UsarMostraHeroiEscolhidoSemRecarregar) {
  auto* t = ficha(idN(2));
  ASSERT_NE(t->acoes()->botao("usar"), nullptr);
  // The reply carries the new selection, and the game takes its current hero from it. That is
  // enough to redraw the actions, so the list is not asked for again.
  amb.servidor.responder("POST", "/pre", Resposta::json(200, {{"pre", {{"heroi", idN(2).toStdString()}}}}));
  apoio::tocar(t->acoes()->botao("usar"));
  ASSERT_TRUE(apoio::esperarAte([&] { return pedidos("POST", "/pre") == 1 && !t->ocupado(); }));
  apoio::girar(20ms);
  EXPECT_EQ(amb.jogo.heroiAtual(), idN(2));
  EXPECT_EQ(t->acoes()->botao("usar"), nullptr);
  EXPECT_TRUE(contem(t->acoes()->textos(), pt.t("heroi_atual").toUpper()));
  EXPECT_EQ(toast(), pt.t("heroi_escolhido", {{"x", escolha::em(herois::tabelaHerois[2].nome, "pt")}}));
  EXPECT_EQ(pedidos("GET", "/herois"), 1u);
}

TEST_F(HeroisTeste, EquiparQueFalhaDepoisDaCompraAindaAtualizaERecarrega) {
  auto* t = ficha("aegis");
  t->_escolherSkin("aegis_solar");
  // The purchase succeeds and the equip call that follows it fails. The skin is already paid for
  // at that point, so the sheet has to refresh the state and the list in spite of the error.
  amb.servidor.responder("POST", "/skins/comprar", Resposta::json(200, {{"moedas", {{"lumens", 1000}, {"prismas", 1010}}}}));
  amb.servidor.responder("POST", "/skins/equipar", Resposta::json(500, {{"codigo", "falha_interna"}}));
  const std::size_t rotas = nav.rotas().size();
  apoio::tocar(t->acoes()->botao("skin_prismas"));
  ASSERT_TRUE(confirmarDialogo(rotas));
  // Waits for the second list request, which is the sign that the reload happened even though the
  // action ended in an error.
  ASSERT_TRUE(apoio::esperarAte([&] { return pedidos("GET", "/herois") == 2 && !t->ocupado(); }));
  apoio::girar(20ms);
  EXPECT_EQ(pedidos("POST", "/skins/comprar"), 1u);
  EXPECT_EQ(pedidos("POST", "/skins/equipar"), 1u);
  EXPECT_GE(pedidos("GET", "/estado"), 1u) << "the state refresh ran";
  EXPECT_NE(toast(), pt.t("skin_liberada")) << "the equip error is shown";
  EXPECT_FALSE(toast().isEmpty());
  EXPECT_EQ(amb.servidor.pedidosPara("POST", "/skins/equipar")[0].json(), (Json{{"heroi", "aegis"}, {"skin", "aegis_solar"}}));
}

TEST_F(HeroisTeste, EquiparSkinPossuida) {
  auto* t = ficha("aegis");
  t->_escolherSkin("aegis_aurora");
  // An empty object is enough of an answer; the sheet does not need the skin repeated in the
  // reply.
  amb.servidor.responder("POST", "/skins/equipar", Resposta::json(200, Json::object()));
  apoio::tocar(t->acoes()->botao("equipar"));
  ASSERT_TRUE(apoio::esperarAte([&] { return pedidos("POST", "/skins/equipar") == 1 && !t->ocupado(); }));
  apoio::girar(20ms);
  EXPECT_EQ(toast(), pt.t("skin_equipada"));
  EXPECT_EQ(pedidos("GET", "/herois"), 1u) << "equip does not reload";
}

// ---- The panels ----

TEST_F(HeroisTeste, PainelRecargaBarrasEMaestria) {
  EXPECT_EQ(_PainelFicha::segundos(12), "12");
  // Whole seconds have no decimal part, while 7.5 keeps its single decimal with a point.
  EXPECT_EQ(_PainelFicha::segundos(7.5), "7.5");
  auto* t = ficha("aegis");
  auto* p = t->painel();
  EXPECT_EQ(p->segmentos(), (std::vector<int>{3, 6, 10, 3}));
  // Here zero is a value the server sent. Hero 3, whose entry has no mastery, gets no such tag.
  EXPECT_TRUE(contem(p->textos(), pt.t("maestria_x", {{"n", "0"}, {"p", "0"}}).toUpper())) << "mastery {0, 0} still shows";
  // The passive shows no cooldown; a skill its cooldown.
  EXPECT_EQ(p->findChild<TextoVorane*>("recarga"), nullptr);
  // Opening another section rebuilds the detail, so the panel is asked again for its cooldown
  // text.
  t->_alternarSecao("s1");
  auto* r = t->painel()->findChild<TextoVorane*>("recarga");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->texto(), pt.t("recarga_x", {{"s", _PainelFicha::segundos(herois::tabelaHerois[0].s1.recarga)}}));
  // Without mastery only role and lane tags.
  auto* outra = ficha(idN(3));
  EXPECT_EQ(outra->painel()->findChild<QWidget*>("maestria"), nullptr);
}

TEST_F(HeroisTeste, PainelCompactoSemSecaoAbertaPerdeODetalhe) {
  auto* t = ficha("aegis");
  EXPECT_FALSE(t->painel()->compacto());
  // The passive is the section open at the start, so toggling it closes it and leaves none open.
  t->_alternarSecao("passiva");  // closes it
  EXPECT_EQ(t->painel()->detalhe(), nullptr);
  EXPECT_NE(t->painel()->findChild<QWidget*>("vazio"), nullptr) << "tall: an empty space remains";
  // Lowers the window far enough for the compact layout, where even the empty space of a closed
  // detail is given up. Opening a section must still bring the detail back.
  nav.resize(1280, 380);
  apoio::girar(30ms);
  ASSERT_TRUE(t->painel()->compacto()) << t->painel()->height();
  EXPECT_EQ(t->painel()->detalhe(), nullptr);
  EXPECT_EQ(t->painel()->findChild<QWidget*>("vazio"), nullptr);
  t->_alternarSecao("ult");
  EXPECT_NE(t->painel()->detalhe(), nullptr);
  // The skill's packaged icon (generated at build time), not the placeholder letter.
  const auto botoes = t->painel()->botoesSecao();
  // The order is fixed: the passive first and the ultimate last, with the skills in between.
  ASSERT_EQ(botoes.size(), 5u);
  EXPECT_TRUE(botoes[0]->params().rotulo.startsWith(pt.t("passiva") + ": "));
  EXPECT_TRUE(botoes[4]->params().rotulo.startsWith(pt.t("suprema") + ": "));
  auto* icone = botoes[0]->findChild<IconeQuadrado*>();
  ASSERT_NE(icone, nullptr);
  EXPECT_TRUE(apoio::esperarAte([&] { return !icone->imagem()->carregando() && !icone->imagem()->mostraReserva(); }))
      << "the packaged skill icon";
  // The rating bars end clear of the column's scroll bar.
  auto* coluna = t->painel()->findChild<QWidget*>("coluna");
  ASSERT_NE(coluna, nullptr);
  // The column sits in the scroll area's viewport, and the viewport in the area, hence the two
  // steps up.
  auto* area = qobject_cast<QScrollArea*>(coluna->parentWidget()->parentWidget());
  ASSERT_NE(area, nullptr);
  // Uses the width the bar would need even if it is not showing now, so the rating bars stay clear
  // of it once it appears.
  const int barraX = area->width() - area->verticalScrollBar()->sizeHint().width();
  for (QWidget* s : coluna->findChildren<QWidget*>("segmentos"))
    EXPECT_LT(s->mapTo(area, QPoint(s->width(), 0)).x(), barraX);
  apoio::salvarTela(nav, "heroi", "compacto", "pt");
}

TEST(HeroisBuild, ItemDesconhecidoNaoDeixaBuraco) {
  HeroiDef h = herois::tabelaHerois[0];
  // Works on a copy, so the shared hero table is left alone. The unknown item is dropped and the
  // rest close up: place 1 then holds suggestion 2, and five items remain.
  h.itensSugeridos[1] = "nao_existe";
  _Build b(h, "pt");
  const auto itens = b.itens();
  EXPECT_EQ(itens.size(), 5u);
  EXPECT_EQ(itens[0], qs(h.itensSugeridos[0]));
  EXPECT_EQ(itens[1], qs(h.itensSugeridos[2]));
  EXPECT_EQ(b.findChild<TextoVorane*>("conselho")->texto(), escolha::em(_Build::conselho(h.papel), "pt"));
  auto* centelha = b.findChild<TextoVorane*>("centelha");
  ASSERT_NE(centelha, nullptr);
  EXPECT_TRUE(centelha->texto().startsWith(Textos("pt").t("centelha") + ": "));
}

TEST(HeroisHistoria, BiografiaEFalaDoHeroi) {
  // The function returns a widget without a parent, so the test has to own it.
  std::unique_ptr<QWidget> w(heroi_paineis::historia(herois::heroiPorId("aegis"), "en"));
  auto* fala = w->findChild<TextoVorane*>("fala");
  ASSERT_NE(fala, nullptr);
  EXPECT_EQ(fala->texto(), "Where light remains, a path remains.");
  EXPECT_FALSE(w->findChild<TextoVorane*>("biografia")->texto().isEmpty());
}

// ---- The guide card ----

TEST(GuiaDoHeroiCartao, SetasEntreCombosESecoesOpcionais) {
  const HeroiDef& h = herois::tabelaHerois[0];
  const GuiaHeroi& g = guia_heroi::guiaDoHeroi(h);
  GuiaDoHeroi com(h, true, "pt");
  EXPECT_EQ(com.combo().size(), g.combo.size());
  // Arrows stand only between chips, so n chips have n - 1 arrows.
  EXPECT_EQ(com.setas(), static_cast<int>(com.combo().size()) - 1) << "no arrow before the first chip";
  EXPECT_TRUE(contem(com.titulos(), Textos("pt").t("guia_build").toUpper()));
  EXPECT_FALSE(com.itens().empty());
  // The same hero without the build part: heading, items and note all disappear together.
  GuiaDoHeroi sem(h, false, "pt");
  EXPECT_FALSE(contem(sem.titulos(), Textos("pt").t("guia_build").toUpper()));
  EXPECT_TRUE(sem.itens().empty());
  EXPECT_EQ(sem.findChild<QWidget*>("nota-build"), nullptr);
  // A combo key without a skill is skipped: a hero without a third skill.
  HeroiDef semS3 = h;
  // An empty skill stands for a hero who lacks it. The combo drops its chip, and the arrow must go
  // with it, or two arrows would stand side by side.
  semS3.s3 = SkillDef{};
  GuiaDoHeroi pulado(semS3, false, "pt");
  EXPECT_FALSE(contem(pulado.combo(), "s3"));
  // Holds at zero, because a combo left without chips would otherwise expect -1 arrows.
  EXPECT_EQ(pulado.setas(), std::max(0, static_cast<int>(pulado.combo().size()) - 1));
  // Tips: the heading only with tips.
  const bool temDicas = std::any_of(g.dicas.begin(), g.dicas.end(), [](const TextoGuia& d) { return !d.pt.empty(); });
  EXPECT_EQ(contem(sem.titulos(), Textos("pt").t("cp_dicas").toUpper()), temDicas);
}

// ---- Pictures ----

TEST_F(HeroisTeste, Imagens) {
  // Pages pile up over the three languages, as each lista() and ficha() pushes a new one; every
  // picture shows the page on top.
  for (const char* lingua : {"pt", "en", "ja"}) {
    amb.jogo.lingua = lingua;
    nav.setLocale(QLocale(QString::fromLatin1(lingua)));
    auto* t = lista();
    EXPECT_FALSE(apoio::salvarTela(nav, "herois", "todos", lingua).isNull());
    t->definirFiltro(Papel::arcanista);
    apoio::girar(20ms);
    apoio::salvarTela(nav, "herois", "papel", lingua);
    // The filter is cleared before sorting, so that the sorted picture shows every hero again.
    t->definirFiltro(std::nullopt);
    t->alternarOrdem();
    apoio::girar(20ms);
    apoio::salvarTela(nav, "herois", "ordenada", lingua);
    // One hero for each state of the action bar: the current one, one free this week, one to be
    // bought and one owned but not in use.
    for (const auto& [heroi, estadoNome] : std::vector<std::pair<QString, QString>>{
             {"aegis", "atual"}, {idN(1), "gratis"}, {idN(4), "comprar"}, {idN(2), "usar"}}) {
      ficha(heroi);
      EXPECT_FALSE(apoio::salvarTela(nav, "heroi", estadoNome, lingua).isNull());
    }
    auto* f = ficha("aegis");
    f->_escolherSkin("aegis_solar");
    apoio::girar(10ms);
    apoio::salvarTela(nav, "heroi", "skin_prismas", lingua);
    // The panel's task is held without being awaited, since the panel stays open until the test
    // closes it after the picture.
    [[maybe_unused]] auto h = f->_painelHistoria();
    ASSERT_TRUE(apoio::esperarAte([&] { return !nav.emTransicao(); }));
    apoio::girar(30ms);
    apoio::salvarTela(nav, "heroi", "historia", lingua);
    nav.fechar();
    // The next panel opens only after this one has finished leaving, so the two never share a
    // picture.
    ASSERT_TRUE(apoio::esperarAte([&] { return !nav.emTransicao(); }));
    [[maybe_unused]] auto g = f->_painelGuia();
    ASSERT_TRUE(apoio::esperarAte([&] { return !nav.emTransicao(); }));
    apoio::girar(30ms);
    apoio::salvarTela(nav, "heroi", "guia", lingua);
    nav.fechar();
    ASSERT_TRUE(apoio::esperarAte([&] { return !nav.emTransicao(); }));
  }
  // A narrow window: the free hero's note, both prices and "use" still fit in the bottom bar.
  amb.jogo.lingua = "pt";
  nav.setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
  nav.resize(760, 600);
  // Hero 1 has the fullest action bar, with the note, two prices and the use button, so it is the
  // hardest one to fit into 760 pixels.
  auto* estreita = ficha(idN(1));
  apoio::girar(30ms);
  for (BotaoVorane* b : estreita->acoes()->botoes()) {
    // Maps each button to the window's coordinates, so a button pushed past the edge of the bar is
    // noticed even though its own size is right.
    const QRect r(b->mapTo(&nav, QPoint()), b->size());
    EXPECT_TRUE(nav.rect().contains(r)) << b->objectName().toStdString();
    EXPECT_GE(b->width(), b->minimumSizeHint().width()) << b->objectName().toStdString();
  }
  // The two prices keep their full size; neither label is squeezed.
  for (const char* preco : {"lumens", "prismas"}) {
    BotaoVorane* b = estreita->acoes()->botao(preco);
    ASSERT_NE(b, nullptr) << preco;
    // Stricter than the check above: the prices must get their preferred width, while the other
    // button may shrink to its minimum.
    EXPECT_GE(b->width(), b->sizeHint().width()) << preco;
  }
  apoio::salvarTela(nav, "heroi", "estreita", "pt");
}

}  // namespace
