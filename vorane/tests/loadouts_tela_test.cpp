// The loadouts screen against the loopback game server: the recommended set and copy on edit,
// the per-hero limit, the chooser, rename and delete, switching heroes; the item editor's rules;
// the spark and resonance pickers with their locks; the quick-chat tab; saves sent one at a
// time, stale answers, an offline edit kept across a restart; and the pictures.
#include "src/telas/colecao/loadouts.hpp"

#include "dados/chat.hpp"
#include "dados/itens.hpp"
#include "src/estado/jogo.hpp"
#include "src/l10n/textos.hpp"
#include "src/servicos/relogio.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/controles.hpp"
#include "ui/kit/navegador.hpp"

#include "apoio/ambiente_jogo.hpp"
#include "apoio/kit.hpp"
#include "apoio/tarefas.hpp"
#include "apoio/telas.hpp"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace std::chrono_literals;
using apoio::Resposta;

// The length is passed explicitly because a string_view need not end in a null character.
QString qsLoadoutsTela(std::string_view v) { return QString::fromUtf8(v.data(), static_cast<qsizetype>(v.size())); }
// Lets the tests name heroes by their position in the table, so that only "aegis" is written out
// as an id.
QString idNLoadoutsTela(std::size_t i) { return qsLoadoutsTela(herois::tabelaHerois[i].id); }
const HeroiDef& aegis() { return herois::heroiPorId("aegis"); }

// A clock that stands still at a fixed instant and leaves durations unscaled, so nothing in these
// tests depends on the day they run.
class RelogioParadoLoadoutsTela final : public Relogio {
public:
  qint64 agora = 1'700'000'123'000;
  qint64 agoraMs() const override { return agora; }
  std::chrono::milliseconds real(std::chrono::milliseconds d) const override { return d; }
};

// aegis and hero 5 owned, hero 3 in the free rotation.
Json estadoJogo(Json centelhas = Json::array(), Json ressonancias = Json::array()) {
  // The two lists are what the account owns. Left empty they lock nothing in the spark picker;
  // with at least one spark, the others show as locked.
  return {{"perfil", {{"id", "j1"}, {"nivel", 10}}},
          {"moedas", {{"lumens", 100}, {"prismas", 10}}},
          {"herois", {"aegis", idNLoadoutsTela(5).toStdString()}},
          {"rotacao", {idNLoadoutsTela(3).toStdString()}},
          {"pre", {{"heroi", "aegis"}}},
          {"centelhas", std::move(centelhas)},
          {"ressonancias", std::move(ressonancias)}};
}

// Builds a set with only the id, name and items. Spark, resonance, talent and the fourth key are
// left out, and tests that need them add them to the returned object.
Json conjunto(const char* id, const char* nome = "", Json itens = Json::array()) {
  return {{"id", id}, {"nome", nome}, {"itens", std::move(itens)}};
}

// Returns pointers into the item table itself, in table order, so botas[0] and ataque[1] in the
// tests below mean the same items on every call.
std::vector<const ItemDef*> itensOnde(const std::function<bool(const ItemDef&)>& f) {
  std::vector<const ItemDef*> r;
  for (const ItemDef& i : itens::tabelaItens)
    if (f(i)) r.push_back(&i);
  return r;
}

// Runs the screen in a real window against a loopback server whose whole state is the JSON in
// servidor. GET returns that state, and each POST writes into it and returns all of it, so a test
// arranges the server by editing servidor before abrir() and checks the outcome there or in the
// request log. Panels are driven by taps: count the routes, tap, wait with painel(), then look
// inside the top route with achar().
class LoadoutsTelaTeste : public ::testing::Test {
protected:
  void SetUp() override {
    // lo is a single instance shared by all tests in the process, so sets or pending saves from
    // the test before must be dropped before it is installed again.
    lo._redefinir();
    lo.instalar(amb.preferencias, relogio);
    amb.logar(estadoJogo());
    // The lambda reads servidor when a request arrives, not now, so changes a test makes after
    // SetUp are what the screen receives.
    amb.servidor.responderCom("GET", "/loadouts", [this](const apoio::Pedido&) { return Resposta::json(200, servidor); });
    for (const QString& h : {QStringLiteral("aegis"), idNLoadoutsTela(3), idNLoadoutsTela(5)})
      amb.servidor.responderCom("POST", "/loadouts/heroi/" + h, [this, h](const apoio::Pedido& p) {
        const Json corpo = p.json();
        // Saving an empty list erases the hero's entry, so the next copy has no record for that
        // hero at all. Any other body replaces the entry whole, the active id included.
        if (corpo.value("conjuntos", Json::array()).empty()) servidor["herois"].erase(h.toStdString());
        else servidor["herois"][h.toStdString()] = corpo;
        return Resposta::json(200, servidor);
      });
    amb.servidor.responderCom("POST", "/loadouts/chat", [this](const apoio::Pedido& p) {
      servidor["chat_rapido"] = p.json().value("frases", Json::array());
      return Resposta::json(200, servidor);
    });
    nav.setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    nav.resize(1280, 720);
    nav.show();
    // Taps and pictures need a window that is really shown, so SetUp stops here if it never gets
    // exposed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&nav));
    // A page under the screens, so that a screen can be closed.
    base = nav.empurrar(std::make_unique<RotaPagina>(new QWidget, OpcoesPagina{.transicao = Transicao::nenhuma()}));
  }
  // Closes the screen on top (back to the page under it).
  void fecharTela() {
    // Waits for exactly one route, the base page, so any panel must be closed before this is
    // called.
    nav.fechar();
    ASSERT_TRUE(apoio::esperarAte([&] { return nav.rotas().size() == 1 && !nav.emTransicao(); }));
  }
  // Closes the routes from the top down, and gives up as soon as fechar() returns false. The
  // screens go before lo is reset, so none of them is left showing its data.
  void TearDown() override {
    while (nav.rotas().size() > 0 && nav.fechar()) apoio::girar(5ms);
    lo._redefinir();
  }

  // Opens the screen and returns once the server's copy has been applied and drawn. Without a hero
  // the screen picks one itself. The pointer belongs to the page pushed on nav, so it must not be
  // used after fecharTela().
  TelaLoadouts* abrir(std::optional<QString> heroi = std::nullopt) {
    // Counted before the screen exists, so that requests from an earlier opening in the same test
    // are not taken for this one.
    const std::size_t antes = amb.servidor.pedidosPara("GET", "/loadouts").size();
    // The server's answer is applied (and notified) after its request; the screen rebuilds on the
    // next turn. A slow build can take a while over both.
    int aplicadas = 0;
    // Notifications that come before the new GET are ignored: when a pending save is sent first,
    // its own change would otherwise end the wait too early.
    const QMetaObject::Connection c = QObject::connect(&lo, &Loadouts::mudou, [&] {
      if (amb.servidor.pedidosPara("GET", "/loadouts").size() > antes) ++aplicadas;
    });
    auto* tela = new TelaLoadouts(amb.jogo, std::move(heroi));
    primeira = nav.empurrar(std::make_unique<RotaPagina>(tela, OpcoesPagina{.transicao = Transicao::nenhuma()}));
    // EXPECT, not ASSERT: an ASSERT returns without a value and does not compile in a function
    // that returns a pointer.
    EXPECT_TRUE(apoio::esperarAte([&] { return aplicadas > 0; }));
    // The lambda holds references to local variables of this function, so the connection has to
    // end before it returns.
    QObject::disconnect(c);
    apoio::girar(60ms);
    return tela;
  }
  // The panel on top once it is open.
  QWidget* painel(std::size_t rotasAntes) {
    // The caller must count the routes before the tap; counted afterwards, the panel would already
    // be included and the wait would time out. The null returned on a timeout is what
    // ASSERT_TRUE(painel(...)) catches.
    if (!apoio::esperarAte([&] { return nav.rotas().size() > rotasAntes && !nav.emTransicao(); })) return nullptr;
    return nav.topo();
  }
  // Searches only the top route, so a control of the same name on the screen under a panel is not
  // found. Gives null when nothing matches.
  template <typename T>
  T* achar(const QString& nome) {
    return nav.topo() ? nav.topo()->findChild<T*>(nome) : nullptr;
  }
  // Closes the panel without choosing anything. The ASSERT leaves only this helper when it fails;
  // the calling test goes on.
  void fecharPainel() {
    const std::size_t n = nav.rotas().size();
    nav.fechar();
    ASSERT_TRUE(apoio::esperarAte([&] { return nav.rotas().size() < n && !nav.emTransicao(); }));
    apoio::girar(20ms);
  }
  // Counts the requests that reached the server since its log was last cleared, including those
  // whose answer is still held back.
  std::size_t posts(const QString& heroi = QStringLiteral("aegis")) {
    return amb.servidor.pedidosPara("POST", "/loadouts/heroi/" + heroi).size();
  }
  // An empty string stands for "no toast", which lets a test wait for the first one to appear.
  QString toast() { return componentes::toastAtual() ? componentes::toastAtual()->accessibleName() : QString(); }
  void esperarTela() { apoio::girar(40ms); }

  apoio::SemAnimacoes semAnimacoes;
  RelogioParadoLoadoutsTela relogio;
  apoio::AmbienteJogo amb;
  // Members are destroyed in reverse order: nav and its screens go first, then amb, whose game
  // object the screens were given, then the clock handed to lo.
  Navegador nav;
  Loadouts& lo = Loadouts::i();
  // The limits here are where the tests get "0/5" for sets and 8 for chat phrases; changing them
  // changes those expectations.
  Json servidor = {{"herois", Json::object()}, {"chat_rapido", Json::array()}, {"limite", {{"conjuntos", 5}, {"chat", 8}}}};
  // The tasks returned by empurrar() are kept so that they live as long as the fixture. abrir()
  // overwrites primeira, which therefore belongs to the screen opened last.
  QCoro::Task<std::optional<std::any>> base;
  QCoro::Task<std::optional<std::any>> primeira;
  const Textos pt{"pt"};
};

// ---- The loadouts tab and the edit rules ----

TEST_F(LoadoutsTelaTeste, SemConjuntosMostraORecomendadoECopiarCriaOConjuntoAtivo) {
  TelaLoadouts* tela = abrir();
  EXPECT_EQ(tela->heroiMostrado(), "aegis") << "the current hero when none is given";
  EXPECT_FALSE(tela->carregando());
  EXPECT_EQ(tela->nomeMostrado(), pt.t("recomendado"));
  EXPECT_EQ(tela->glifoConjunto(), Gx::estrela);
  // The recommended set is shown but not counted, since it is not one of the hero's saved sets.
  EXPECT_EQ(tela->contadorMostrado(), "0/5");
  ASSERT_TRUE(tela->botaoRecomendado());
  // The label tells the two uses apart: without an active set the button offers a copy, with one
  // it reads just "recommended", as checked after the tap.
  EXPECT_EQ(tela->botaoRecomendado()->params().rotulo, pt.t("lo_copiar_recomendado"));
  // The rename button is there and tappable, but opens nothing without an active set.
  const std::size_t rotas = nav.rotas().size();
  apoio::tocar(tela->botaoRenomear());
  apoio::girar(30ms);
  EXPECT_EQ(nav.rotas().size(), rotas);

  apoio::tocar(tela->botaoRecomendado());
  ASSERT_TRUE(apoio::esperarAte([&] { return posts() == 1; }));
  esperarTela();
  const std::optional<ConjuntoLoadout> ativo = lo.ativo("aegis");
  ASSERT_TRUE(ativo);
  EXPECT_EQ(ativo->itens, ConjuntoLoadout::recomendado(aegis()).itens);
  // The copy gets no name of its own, so the title is built from its position: first in the list,
  // hence n = 1.
  EXPECT_EQ(tela->nomeMostrado(), pt.t("lo_conjunto_n", {{"n", "1"}}));
  EXPECT_EQ(tela->glifoConjunto(), Gx::preparar);
  EXPECT_EQ(tela->contadorMostrado(), "1/5");
  EXPECT_EQ(tela->botaoRecomendado()->params().rotulo, pt.t("recomendado"));
  // A save carries the hero's whole record, the full list of sets plus the active id, rather than
  // only the change.
  const Json enviado = amb.servidor.pedidosPara("POST", "/loadouts/heroi/aegis")[0].json();
  EXPECT_EQ(enviado["ativo"], ativo->id.toStdString());
  EXPECT_EQ(enviado["conjuntos"].size(), 1u);
}

TEST_F(LoadoutsTelaTeste, NoLimiteUmaEdicaoDoRecomendadoAvisaENaoMudaNada) {
  Json cinco = Json::array();
  for (const char* id : {"c1", "c2", "c3", "c4", "c5"}) cinco.push_back(conjunto(id));
  // The list is full while no set is active, so the recommended set is in use and any edit would
  // need a sixth set.
  servidor["herois"]["aegis"] = {{"ativo", nullptr}, {"conjuntos", cinco}};
  TelaLoadouts* tela = abrir("aegis");
  ASSERT_EQ(tela->contadorMostrado(), "5/5");
  // A copy of the whole record, compared after the refused edit so that a change in any of its
  // compared fields shows.
  const LoadoutHeroi antes = tela->_doHeroi();

  std::size_t rotas = nav.rotas().size();
  apoio::tocar(tela->linha("itens"));
  ASSERT_TRUE(painel(rotas));
  auto* editor = nav.topo()->findChild<_EditorItens*>();
  ASSERT_TRUE(editor);
  // Saving the untouched list still counts as an edit of the recommended set, so it asks for a
  // copy and meets the limit: the panel closes, the toast appears and nothing is sent.
  apoio::tocar(editor->botaoSalvar());
  ASSERT_TRUE(apoio::esperarAte([&] { return nav.rotas().size() == rotas; }));
  esperarTela();
  EXPECT_EQ(toast(), pt.t("lo_limite", {{"n", "5"}}));
  EXPECT_EQ(posts(), 0u);
  EXPECT_EQ(tela->_doHeroi(), antes);
  EXPECT_FALSE(lo.ativo("aegis"));

  rotas = nav.rotas().size();
  apoio::tocar(tela->seletor());
  ASSERT_TRUE(painel(rotas));
  ASSERT_TRUE(achar<LinhaVorane>("conjunto-rec"));
  // The chooser takes its whole width on a wide screen: the recommended row's note is not cut.
  EXPECT_EQ(achar<LinhaVorane>("conjunto-rec")->linhasSubtitulo(), std::vector<QString>{pt.t("lo_recomendado_sub")});
  EXPECT_TRUE(achar<LinhaVorane>("conjunto-c5"));
  // With five of five sets the chooser does not offer the row for a new one.
  EXPECT_FALSE(achar<LinhaVorane>("conjunto-novo"));
  // Choosing a set makes it active with one save.
  apoio::tocar(achar<LinhaVorane>("conjunto-c3"));
  ASSERT_TRUE(apoio::esperarAte([&] { return posts() == 1; }));
  esperarTela();
  EXPECT_EQ(lo.ativo("aegis")->id, "c3");
  EXPECT_EQ(tela->nomeMostrado(), pt.t("lo_conjunto_n", {{"n", "3"}}));
}

TEST_F(LoadoutsTelaTeste, ExcluirRenomearERecomendadoSobreOConjuntoAtivo) {
  // The active set is filled with ids that no table knows, plus a fourth key, to check both how
  // they are drawn and what "recommended" leaves alone.
  Json meu = conjunto("c2", "Meu", {"x_desconhecido"});
  meu["centelha"] = "clarao";
  meu["ress"] = "r_que_nao_existe";
  meu["quarta"] = "s3";
  servidor["herois"]["aegis"] = {{"ativo", "c2"}, {"conjuntos", {conjunto("c1", "Primeiro"), meu}}};
  TelaLoadouts* tela = abrir("aegis");
  ASSERT_EQ(tela->nomeMostrado(), "Meu");
  // Unknown resonance: the table's first; unknown item: an empty slot.
  EXPECT_TRUE(tela->linha("runas")->findChild<QWidget*>("nome-ress"));
  EXPECT_TRUE(tela->linha("itens")->findChild<QWidget*>("vaga-vazia"));

  // "Recommended" on the active set, after its confirmation.
  std::size_t rotas = nav.rotas().size();
  apoio::tocar(tela->botaoRecomendado());
  ASSERT_TRUE(painel(rotas));
  // The confirming button is taken to be the last one in the panel, so adding a button after it
  // would make this tap hit the wrong one.
  auto botoes = nav.topo()->findChildren<BotaoVorane*>();
  ASSERT_FALSE(botoes.isEmpty());
  apoio::tocar(botoes.back());
  ASSERT_TRUE(apoio::esperarAte([&] { return posts() == 1; }));
  esperarTela();
  const ConjuntoLoadout rec = ConjuntoLoadout::recomendado(aegis());
  // Copied by value, so the checks below look at one state of the set. Items, spark, resonance and
  // talent come from the recommendation, while the name "Meu" and the fourth key "s3" stay.
  ConjuntoLoadout c = *lo.ativo("aegis");
  EXPECT_EQ(c.itens, rec.itens);
  EXPECT_EQ(c.centelha, rec.centelha);
  EXPECT_EQ(c.ress, rec.ress);
  EXPECT_EQ(c.talento, rec.talento);
  EXPECT_EQ(c.nome, "Meu");
  EXPECT_EQ(c.quarta, QString("s3"));

  // A blank name shows the set's position.
  rotas = nav.rotas().size();
  apoio::tocar(tela->botaoRenomear());
  ASSERT_TRUE(painel(rotas));
  auto* campo = nav.topo()->findChild<QLineEdit*>();
  ASSERT_TRUE(campo);
  EXPECT_EQ(campo->text(), "Meu");
  EXPECT_EQ(campo->maxLength(), 24);
  campo->setText("   ");
  apoio::tocar(achar<BotaoVorane>("salvar"));
  ASSERT_TRUE(apoio::esperarAte([&] { return posts() == 2; }));
  esperarTela();
  // Three spaces are saved as an empty name, and the title falls back to the position: c2 is
  // second in the list, hence n = 2.
  EXPECT_EQ(lo.ativo("aegis")->nome, "");
  EXPECT_EQ(tela->nomeMostrado(), pt.t("lo_conjunto_n", {{"n", "2"}}));

  // Deleting another set (its panel opened directly: the button only opens the active one's)
  // keeps the active one.
  rotas = nav.rotas().size();
  // The panel's coroutine is held in a variable while the test taps inside it. executar() then
  // runs it to its end, so the deletion is complete before the checks.
  QCoro::Task<> outro = tela->_renomear("c1");
  ASSERT_TRUE(painel(rotas));
  apoio::tocar(achar<BotaoVorane>("excluir"));
  apoio::executar(std::move(outro));
  esperarTela();
  EXPECT_EQ(posts(), 3u);
  ASSERT_TRUE(lo.ativo("aegis"));
  EXPECT_EQ(lo.ativo("aegis")->id, "c2");
  EXPECT_EQ(tela->contadorMostrado(), "1/5");
  // The number is the current position, not a stored one: with c1 gone, c2 moves from second to
  // first and its title changes from 2 to 1 although the set is the same.
  EXPECT_EQ(tela->nomeMostrado(), pt.t("lo_conjunto_n", {{"n", "1"}}));

  // Deleting the active set puts the recommended set in use.
  rotas = nav.rotas().size();
  apoio::tocar(tela->botaoRenomear());
  ASSERT_TRUE(painel(rotas));
  apoio::tocar(achar<BotaoVorane>("excluir"));
  ASSERT_TRUE(apoio::esperarAte([&] { return posts() == 4; }));
  esperarTela();
  EXPECT_FALSE(lo.ativo("aegis"));
  EXPECT_EQ(tela->nomeMostrado(), pt.t("recomendado"));
  EXPECT_EQ(tela->contadorMostrado(), "0/5");
  // The last deletion sends an empty list, which the server side of this fixture treats as
  // removing the hero's entry.
  EXPECT_TRUE(amb.servidor.pedidosPara("POST", "/loadouts/heroi/aegis").back().json()["conjuntos"].empty());
}

TEST_F(LoadoutsTelaTeste, TrocarDeHeroiNaoSalvaEOsDisponiveisVemPrimeiro) {
  // Hero 7 is neither owned nor in the rotation but has a saved set, so its entry must be greyed
  // and marked at the same time.
  servidor["herois"][idNLoadoutsTela(7).toStdString()] = {{"ativo", "c1"}, {"conjuntos", {conjunto("c1")}}};
  TelaLoadouts* tela = abrir(idNLoadoutsTela(3));
  EXPECT_EQ(tela->heroiMostrado(), idNLoadoutsTela(3));
  const std::vector<ToqueVorane*> e = tela->entradasHerois();
  ASSERT_EQ(e.size(), herois::tabelaHerois.size());
  // aegis, hero 3 (rotation) and hero 5 in table order, then the rest in table order, greyed.
  std::vector<QString> esperado, resto;
  for (const HeroiDef& d : herois::tabelaHerois) {
    const QString id = qsLoadoutsTela(d.id);
    (id == "aegis" || id == idNLoadoutsTela(3) || id == idNLoadoutsTela(5) ? esperado : resto).push_back("heroi-" + id);
  }
  esperado.insert(esperado.end(), resto.begin(), resto.end());
  for (std::size_t i = 0; i < e.size(); ++i) {
    EXPECT_EQ(e[i]->objectName(), esperado[i]) << i;
    // Exactly three heroes are available, so the greyed entries start at index 3.
    EXPECT_EQ(e[i]->findChild<QWidget*>("icone-cinza") != nullptr, i >= 3) << i;
    // The comparison is with an optional, so the other entries must say "not selected" outright; a
    // missing value would fail.
    EXPECT_EQ(e[i]->params().selecionado, std::optional<bool>(e[i]->objectName() == "heroi-" + idNLoadoutsTela(3))) << i;
  }
  // The mark of saved sets.
  for (ToqueVorane* t : e)
    EXPECT_EQ(t->findChild<QWidget*>("marca-preparar") != nullptr, t->objectName() == "heroi-" + idNLoadoutsTela(7)) << t->objectName().toStdString();

  // Taken after the screen has opened, so that only requests caused by switching heroes would
  // change the count.
  const std::size_t pedidos = amb.servidor.pedidos().size();
  apoio::tocar(e[3]);
  esperarTela();
  // mid(6) drops the prefix "heroi-" and leaves the hero's id.
  EXPECT_EQ(tela->heroiMostrado(), esperado[3].mid(6));
  // The entries are asked for again, since the switch may have rebuilt the list and replaced the
  // widgets held in e.
  tela->entradasHerois()[8]->tocar();
  esperarTela();
  EXPECT_EQ(amb.servidor.pedidos().size(), pedidos) << "switching heroes sends nothing";
  // An unavailable hero is edited like the others.
  const QString mostrado = tela->heroiMostrado();
  apoio::tocar(tela->botaoRecomendado());
  ASSERT_TRUE(apoio::esperarAte([&] { return lo.ativo(mostrado).has_value() && posts(mostrado) == 1; }));
}

// ---- The item editor ----

struct Editor {
  // Stays empty until the save button is pressed, which keeps "never saved" apart from "saved an
  // empty list".
  std::optional<std::vector<QString>> salvo;
  _EditorItens w;
  // The callback keeps the address of this object, so an Editor has to stay where it was built and
  // must not be copied or moved.
  explicit Editor(std::vector<QString> itens) : w(std::move(itens), "pt", [this](std::vector<QString> l) { salvo = l; }) {}
  // Only the tiles of the category on show are searched: call mostrar() first, or an item of
  // another tab gives null.
  ToqueVorane* tile(const ItemDef* i) {
    for (ToqueVorane* t : w.tiles())
      if (t->objectName() == "item-" + qsLoadoutsTela(i->id)) return t;
    return nullptr;
  }
  void mostrar(CategoriaItem c) { w.escolherCategoria(c); }
};

TEST(LoadoutsEditor, AbreEmAtaqueSemComponentesEMovimentoSoTemBotas) {
  Editor e({});
  // The editor opens on attack although the first tab is movement.
  EXPECT_EQ(e.w.categoria(), CategoriaItem::ataque);
  ASSERT_TRUE(e.w.abas());
  ASSERT_EQ(e.w.abas()->abas().size(), 5u);
  EXPECT_EQ(e.w.abas()->abas()[0]->params().rotulo, "Movimento");
  EXPECT_EQ(_EditorItens::rotuloCategoria(CategoriaItem::suporte, "ja"), "サポート");
  EXPECT_EQ(_EditorItens::rotuloCategoria(CategoriaItem::defesa, "en"), "Defense");
  const auto ataque = itensOnde([](const ItemDef& i) { return i.categoria == CategoriaItem::ataque && !i.componente; });
  ASSERT_EQ(e.w.tiles().size(), ataque.size());
  for (CategoriaItem c : {CategoriaItem::movimento, CategoriaItem::ataque, CategoriaItem::magia, CategoriaItem::defesa, CategoriaItem::suporte}) {
    e.mostrar(c);
    for (ToqueVorane* t : e.w.tiles()) {
      // mid(5) drops the prefix "item-", leaving the id to look up in the table.
      const ItemDef* i = itens::itemPorId(t->objectName().mid(5).toStdString());
      ASSERT_TRUE(i);
      EXPECT_FALSE(i->componente) << i->id;
      EXPECT_EQ(i->categoria, c);
      if (c == CategoriaItem::movimento) {
        EXPECT_TRUE(i->botas) << i->id;
      }
    }
  }
}

TEST(LoadoutsEditor, UmaBotaSoUmItemDeCadaSeisNoMaximo) {
  // The same conditions that the movement tab applies, so each item found here has a tile there;
  // tile() would otherwise return null in the loops below.
  const auto botas = itensOnde([](const ItemDef& i) { return i.botas && !i.componente && i.categoria == CategoriaItem::movimento; });
  const auto ataque = itensOnde([](const ItemDef& i) { return i.categoria == CategoriaItem::ataque && !i.componente && !i.botas; });
  ASSERT_GE(botas.size(), 2u);
  ASSERT_GE(ataque.size(), 6u);
  Editor e({qsLoadoutsTela(botas[0]->id)});
  e.mostrar(CategoriaItem::movimento);
  // One pair of boots blocks all of them, so changing boots means emptying the slot first, as the
  // next step does.
  for (const ItemDef* b : botas) EXPECT_FALSE(e.tile(b)->ativo()) << "every boots tile, the chosen one included: " << b->id;
  (e.w.vagas()[0])->tocar();
  EXPECT_TRUE(e.w.itens().empty());
  for (const ItemDef* b : botas) EXPECT_TRUE(e.tile(b)->ativo()) << b->id;

  e.mostrar(CategoriaItem::ataque);
  (e.tile(ataque[0]))->tocar();
  // Taps add items at the end, so the list order is the order of the taps.
  ASSERT_EQ(e.w.itens(), std::vector<QString>{qsLoadoutsTela(ataque[0]->id)});
  EXPECT_FALSE(e.tile(ataque[0])->ativo()) << "not twice";
  EXPECT_TRUE(e.tile(ataque[1])->ativo());
  // Five more taps on top of the first make six, the size of the loadout. From then on every tile
  // is off, those of unchosen items too.
  for (std::size_t i = 1; i < 6; ++i) (e.tile(ataque[i]))->tocar();
  ASSERT_EQ(e.w.itens().size(), 6u);
  for (ToqueVorane* t : e.w.tiles()) EXPECT_FALSE(t->ativo()) << t->objectName().toStdString();
  // Tapping a slot moves the later ones left.
  (e.w.vagas()[1])->tocar();
  ASSERT_EQ(e.w.itens().size(), 5u);
  // Slot 1 held ataque[1]; with it gone the list is 0, 2, 3, 4, 5, so ataque[2] now sits at index
  // 1.
  EXPECT_EQ(e.w.itens()[1], qsLoadoutsTela(ataque[2]->id));
  (e.w.botaoSalvar())->tocar();
  // Five items are enough to save: the button does not wait for the sixth slot to be filled.
  ASSERT_TRUE(e.salvo);
  EXPECT_EQ(*e.salvo, e.w.itens());
}

TEST(LoadoutsEditor, NaoConsertaAListaRecebida) {
  const auto botas = itensOnde([](const ItemDef& i) { return i.botas && !i.componente && i.categoria == CategoriaItem::movimento; });
  // This list could not be made with the tiles: an unknown id, two kinds of boots and one of them
  // twice. The editor must show it as it came.
  Editor e({"desconhecido", qsLoadoutsTela(botas[0]->id), qsLoadoutsTela(botas[1]->id), qsLoadoutsTela(botas[1]->id)});
  ASSERT_EQ(e.w.itens().size(), 4u) << "two boots and a repeated item are kept";
  const auto vagas = e.w.vagas();
  ASSERT_EQ(vagas.size(), 6u);
  EXPECT_EQ(vagas[0]->params().rotulo, "") << "an unknown id: empty label";
  // The slot of an unknown item stays active although it has no label, because tapping it is how
  // the item is taken out.
  EXPECT_TRUE(vagas[0]->ativo());
  EXPECT_EQ(vagas[5]->params().rotulo, Textos("pt").t("lo_vaga"));
  EXPECT_FALSE(vagas[5]->ativo()) << "an empty slot does nothing";
  (vagas[0])->tocar();
  // Only the tapped entry goes. The boots that break the rules remain, and nothing reaches the
  // callback until save is pressed.
  EXPECT_EQ(e.w.itens().size(), 3u);
  EXPECT_EQ(e.w.itens()[0], qsLoadoutsTela(botas[0]->id));
  EXPECT_FALSE(e.salvo);
}

// ---- The pickers ----

TEST(LoadoutsSeletores, TrancaSoComListaDePossesETrancadosAindaSeEscolhem) {
  std::optional<QString> escolhido;
  // Stands in for closing the panel with a result: it records the id that the tapped row hands
  // over.
  const auto fechar = [&](QString v) { escolhido = v; };
  const auto linhas = [](QWidget* w) {
    std::vector<LinhaVorane*> r;
    for (LinhaVorane* l : w->findChildren<LinhaVorane*>()) r.push_back(l);
    return r;
  };
  const Textos tx("pt");
  {
    // An empty list means that nothing is known about ownership, so each row shows its description
    // and none is locked.
    std::unique_ptr<QWidget> livre(TelaLoadouts::_seletorCentelha({}, "pt", fechar));
    const auto l = linhas(livre.get());
    ASSERT_EQ(l.size(), itens::tabelaCentelhas.size());
    for (std::size_t i = 0; i < l.size(); ++i) {
      EXPECT_EQ(l[i]->objectName(), qsLoadoutsTela(itens::tabelaCentelhas[i].id));
      EXPECT_EQ(l[i]->params().subtitulo, qsLoadoutsTela(itens::tabelaCentelhas[i].descricao.pt));
      EXPECT_TRUE(l[i]->findChild<QWidget*>("icone"));
    }
  }
  std::unique_ptr<QWidget> salto(TelaLoadouts::_seletorCentelha({"salto"}, "pt", fechar));
  int trancadas = 0;
  for (LinhaVorane* l : linhas(salto.get())) {
    const bool t = l->objectName() != "salto";
    // Adds 1 for each locked row. Only "salto" is owned, so the other five are locked.
    trancadas += t;
    EXPECT_EQ(l->params().subtitulo == tx.t("lo_bloqueada"), t) << l->objectName().toStdString();
    EXPECT_EQ(l->findChild<QWidget*>("icone-apagado") != nullptr, t);
    (l)->tocar();
    // A locked row differs only in its text and faded icon; the tap still reports its id.
    EXPECT_EQ(escolhido, l->objectName());
  }
  EXPECT_EQ(trancadas, 5);

  const QString primeira = qsLoadoutsTela(itens::tabelaRessonancias[0].id);
  std::unique_ptr<QWidget> ress(TelaLoadouts::_seletorRess({primeira}, "en", fechar));
  const auto lr = linhas(ress.get());
  // One row per talent, not per resonance. The first two rows belong to the first resonance, the
  // only one owned here, so the lock starts at row 2.
  ASSERT_EQ(lr.size(), 10u);
  // The id of a row joins resonance and talent with a bar, and the same string is the picker's
  // result, so a single choice sets both.
  EXPECT_EQ(lr[1]->objectName(), primeira + "|" + qsLoadoutsTela(itens::tabelaRessonancias[0].talentos[1].id));
  EXPECT_EQ(lr[0]->params().titulo, qsLoadoutsTela(itens::tabelaRessonancias[0].nome.en) + " · " + qsLoadoutsTela(itens::tabelaRessonancias[0].talentos[0].nome.en));
  for (std::size_t i = 0; i < lr.size(); ++i)
    EXPECT_EQ(lr[i]->params().subtitulo == Textos("en").t("lo_bloqueada"), i >= 2) << i << " both talents of a locked resonance";
  (lr[7])->tocar();
  EXPECT_EQ(escolhido, lr[7]->objectName());
}

TEST_F(LoadoutsTelaTeste, SeletoresAplicamOResultadoEFecharNaoMudaNada) {
  // Logs in again with one spark owned, which turns on the locks in the spark picker; SetUp logs
  // in with no list of owned ones.
  amb.logar(estadoJogo({"salto"}, Json::array()));
  TelaLoadouts* tela = abrir("aegis");
  for (const char* nome : {"feiticos", "runas", "itens"}) {
    const std::size_t rotas = nav.rotas().size();
    apoio::tocar(tela->linha(nome));
    ASSERT_TRUE(painel(rotas)) << nome;
    fecharPainel();
  }
  // Opening a picker must not create the copy of the recommended set in advance: until something
  // is chosen there is no save and no active set.
  EXPECT_EQ(posts(), 0u);
  EXPECT_FALSE(lo.ativo("aegis"));

  // A locked spark: the first change copies the recommended set, then the change (two saves).
  const QString outra = qsLoadoutsTela(itens::tabelaCentelhas[3].id);
  std::size_t rotas = nav.rotas().size();
  apoio::tocar(tela->linha("feiticos"));
  ASSERT_TRUE(painel(rotas));
  apoio::tocar(achar<LinhaVorane>(outra));
  ASSERT_TRUE(apoio::esperarAte([&] { return posts() == 2; }));
  esperarTela();
  EXPECT_EQ(lo.ativo("aegis")->centelha, outra);
  auto* nomeCentelha = tela->linha("feiticos")->findChild<TextoVorane*>("nome-centelha");
  ASSERT_TRUE(nomeCentelha);
  EXPECT_EQ(nomeCentelha->texto(), qsLoadoutsTela(itens::tabelaCentelhas[3].nome.pt));

  const RessonanciaDef& r = itens::tabelaRessonancias[2];
  rotas = nav.rotas().size();
  apoio::tocar(tela->linha("runas"));
  ASSERT_TRUE(painel(rotas));
  apoio::tocar(achar<LinhaVorane>(qsLoadoutsTela(r.id) + "|" + qsLoadoutsTela(r.talentos[1].id)));
  // The active set exists by now, so this change costs one save and not two: 2 + 1 = 3.
  ASSERT_TRUE(apoio::esperarAte([&] { return posts() == 3; }));
  esperarTela();
  // Resonance and talent come from the same row and land together in that one save.
  EXPECT_EQ(lo.ativo("aegis")->ress, qsLoadoutsTela(r.id));
  EXPECT_EQ(lo.ativo("aegis")->talento, qsLoadoutsTela(r.talentos[1].id));
  EXPECT_EQ(tela->linha("runas")->findChild<TextoVorane*>("nome-talento")->texto(), qsLoadoutsTela(r.talentos[1].nome.pt));
}

// ---- Quick chat ----

TEST_F(LoadoutsTelaTeste, ChatRapidoNaOrdemDosToquesAteOLimite) {
  TelaLoadouts* tela = abrir("aegis");
  tela->escolherAba(1);
  esperarTela();
  ASSERT_TRUE(tela->abaChat());
  EXPECT_EQ(tela->abaChat()->cabecalho(), pt.t("lo_chat_padrao"));
  // The link that clears the selection is missing while there is nothing to clear; it is there
  // again further down, once phrases are chosen.
  EXPECT_FALSE(tela->abaChat()->link());
  const auto& frases = chat::frasesDaPartida();
  for (const FraseRapida& f : frases) EXPECT_EQ(tela->abaChat()->chip(qsLoadoutsTela(f.id))->params().selecionado, std::optional<bool>(false));

  // Deliberately not in table order, so that a list sorted by the table would fail the comparison
  // below.
  const std::vector<std::size_t> ordem{4, 0, 9};
  for (std::size_t i : ordem) {
    apoio::tocar(tela->abaChat()->chip(qsLoadoutsTela(frases[i].id)));
    esperarTela();
  }
  // The number of saves is not fixed, because edits made while one is on its way can be merged.
  // The test waits for at least one and for an empty queue.
  ASSERT_TRUE(apoio::esperarAte([&] { return amb.servidor.pedidosPara("POST", "/loadouts/chat").size() >= 1 && lo.pendentes().empty(); }));
  esperarTela();
  const std::vector<QString> esperado{qsLoadoutsTela(frases[4].id), qsLoadoutsTela(frases[0].id), qsLoadoutsTela(frases[9].id)};
  EXPECT_EQ(lo.frasesRapidas, esperado) << "the wheel order is the tap order";
  EXPECT_EQ(tela->abaChat()->cabecalho(), pt.t("lo_chat_conta", {{"a", "3"}, {"b", "8"}}));
  EXPECT_TRUE(tela->abaChat()->chip(qsLoadoutsTela(frases[0].id))->params().selecionado.value_or(false));
  EXPECT_EQ(servidor["chat_rapido"].size(), 3u);

  // Five more phrases on top of the three chosen make 8, exactly the limit; the next tap, on
  // phrase 1, must be turned away with a toast.
  for (std::size_t i = 10; i < 15; ++i) {
    apoio::tocar(tela->abaChat()->chip(qsLoadoutsTela(frases[i].id)));
    esperarTela();
  }
  ASSERT_EQ(lo.frasesRapidas.size(), 8u);
  apoio::tocar(tela->abaChat()->chip(qsLoadoutsTela(frases[1].id)));
  esperarTela();
  EXPECT_EQ(toast(), pt.t("lo_chat_cheio", {{"n", "8"}}));
  EXPECT_EQ(lo.frasesRapidas.size(), 8u);
  // A chosen chip still comes out.
  apoio::tocar(tela->abaChat()->chip(qsLoadoutsTela(frases[0].id)));
  esperarTela();
  EXPECT_EQ(lo.frasesRapidas.size(), 7u);

  ASSERT_TRUE(tela->abaChat()->link());
  apoio::tocar(tela->abaChat()->link());
  ASSERT_TRUE(apoio::esperarAte([&] { return lo.frasesRapidas.empty() && lo.pendentes().empty(); }));
  esperarTela();
  // Clearing is saved as an empty list, and the header goes back to the text for the default
  // phrases.
  EXPECT_TRUE(amb.servidor.pedidosPara("POST", "/loadouts/chat").back().json()["frases"].empty());
  EXPECT_EQ(tela->abaChat()->cabecalho(), pt.t("lo_chat_padrao"));
}

// ---- Saves in order, stale answers, offline edits ----

TEST_F(LoadoutsTelaTeste, EdicoesRapidasVaoUmaDeCadaVezERespostaVelhaNaoDesfaz) {
  // With a set already active each edit is a single save. Starting from the recommended set, the
  // first edit would add a save for the copy and upset the counts.
  servidor["herois"]["aegis"] = {{"ativo", "c1"}, {"conjuntos", {conjunto("c1")}}};
  TelaLoadouts* tela = abrir("aegis");
  // Every answer held until released; the first one released carries the server's old copy.
  const Json velho = servidor;
  amb.servidor.responderCom("POST", "/loadouts/heroi/aegis", [this](const apoio::Pedido& p) {
    servidor["herois"]["aegis"] = p.json();
    // The body is stored at once, but the answer waits under the tag "post" until the test
    // releases it.
    return Resposta::json(200, servidor).segura("post");
  });
  for (std::size_t i = 0; i < 3; ++i) {
    const QString c = qsLoadoutsTela(itens::tabelaCentelhas[i + 1].id);
    // The task is not awaited, so all three edits, with sparks 1, 2 and 3, are made before any
    // answer comes back.
    [[maybe_unused]] auto t = tela->_mudarConjunto("aegis", [c](ConjuntoLoadout& s) { s.centelha = c; });
  }
  ASSERT_TRUE(amb.servidor.esperarSegurados(1, "post"));
  // Leaves time for a second request to show up if the saves were not sent one by one.
  apoio::girar(40ms);
  EXPECT_EQ(posts(), 1u) << "one request at a time";
  const QString nova = qsLoadoutsTela(itens::tabelaCentelhas[3].id);
  // The edits apply on the device straight away: the newest spark is in place while the first save
  // is still unanswered.
  EXPECT_EQ(lo.ativo("aegis")->centelha, nova);
  // The first answer (older than the latest edit) arrives with the old copy: not applied.
  ASSERT_TRUE(amb.servidor.liberar("post", Resposta::json(200, velho)));
  ASSERT_TRUE(amb.servidor.esperarSegurados(1, "post"));
  esperarTela();
  // Three edits make two requests. The first was on its way, and of the two behind it only the
  // last is sent, since a save carries the hero's whole record anyway.
  EXPECT_EQ(posts(), 2u) << "only the newest waited";
  EXPECT_EQ(lo.ativo("aegis")->centelha, nova);
  EXPECT_EQ(amb.servidor.pedidosPara("POST", "/loadouts/heroi/aegis")[1].json()["conjuntos"][0]["centelha"], nova.toStdString());
  ASSERT_TRUE(amb.servidor.liberar("post"));
  ASSERT_TRUE(apoio::esperarAte([&] { return lo.pendentes().empty(); }));
  esperarTela();
  EXPECT_EQ(tela->linha("feiticos")->findChild<TextoVorane*>("nome-centelha")->texto(), qsLoadoutsTela(itens::tabelaCentelhas[3].nome.pt));
}

TEST_F(LoadoutsTelaTeste, EdicaoSemRedeFicaPendenteEVaiAntesDaProximaCopiaDoServidor) {
  // Replaces the handler from SetUp with a dropped connection, so the save never gets into
  // servidor.
  amb.servidor.responder("POST", "/loadouts/heroi/aegis", Resposta::derrubada());
  TelaLoadouts* tela = abrir("aegis");
  apoio::tocar(tela->botaoRecomendado());
  ASSERT_TRUE(apoio::esperarAte([&] { return toast() == pt.t("lo_salvo_local"); }));
  ASSERT_TRUE(lo.ativo("aegis"));
  const QString id = lo.ativo("aegis")->id;
  // Pending saves are kept under a key made of the kind and the hero's id.
  EXPECT_TRUE(lo.pendentes().count("heroi:aegis"));
  fecharTela();

  // A new run: the same device store, the server back, its copy still without the set.
  lo._redefinir();
  // The reset clears what is in memory; installing again with the same preferences brings back the
  // set and its pending save, as a restart would.
  lo.instalar(amb.preferencias, relogio);
  amb.servidor.responderCom("POST", "/loadouts/heroi/aegis", [this](const apoio::Pedido& p) {
    servidor["herois"]["aegis"] = p.json();
    return Resposta::json(200, servidor);
  });
  // Clears the log so that index 0 below is the first request of the second run.
  amb.servidor.limparRegistro();
  tela = abrir("aegis");
  ASSERT_TRUE(apoio::esperarAte([&] { return lo.pendentes().empty(); }));
  esperarTela();
  const auto& p = amb.servidor.pedidos();
  ASSERT_GE(p.size(), 2u);
  // In the other order the server's copy, which lacks the set, would arrive while the edit exists
  // only on the device.
  EXPECT_EQ(p[0].caminho, "/loadouts/heroi/aegis") << "the pending record goes first";
  EXPECT_EQ(p[1].caminho, "/loadouts");
  ASSERT_TRUE(lo.ativo("aegis"));
  // The same id shows that this is the set from before the restart and not a new copy of the
  // recommended one.
  EXPECT_EQ(lo.ativo("aegis")->id, id);
  EXPECT_EQ(tela->nomeMostrado(), pt.t("lo_conjunto_n", {{"n", "1"}}));
}

TEST_F(LoadoutsTelaTeste, RecusaDoServidorMostraOErroEOConjuntoFica) {
  // Here the server does answer, with a refusal, so the toast shows the text for its error code
  // rather than the "saved on this device" one.
  amb.servidor.responder("POST", "/loadouts/heroi/aegis", Resposta::json(400, {{"ok", false}, {"codigo", "dados_invalidos"}}));
  TelaLoadouts* tela = abrir("aegis");
  apoio::tocar(tela->botaoRecomendado());
  ASSERT_TRUE(apoio::esperarAte([&] { return !toast().isEmpty(); }));
  EXPECT_EQ(toast(), pt.erro("dados_invalidos"));
  EXPECT_TRUE(lo.ativo("aegis"));
}

// ---- Pictures ----

TEST_F(LoadoutsTelaTeste, Imagens) {
  const auto centelhaDe = [](std::size_t i) { return qsLoadoutsTela(itens::tabelaCentelhas[i].id).toStdString(); };
  // One spark and one resonance owned, so the pictures of both pickers show open and locked rows
  // side by side.
  amb.logar(estadoJogo({centelhaDe(0)}, {qsLoadoutsTela(itens::tabelaRessonancias[0].id).toStdString()}));
  for (const char* lingua : {"pt", "en", "ja"}) {
    // Each language starts from nothing: memory reset, stored record removed and server emptied.
    // Otherwise the sets and phrases of the previous round would show up in the "recommended" and
    // empty chat pictures.
    lo._redefinir();
    lo.instalar(amb.preferencias, relogio);
    amb.preferencias.remover(QString::fromLatin1(Loadouts::chave));
    servidor["herois"] = Json::object();
    servidor["chat_rapido"] = Json::array();
    amb.jogo.lingua = lingua;
    nav.setLocale(QLocale(QString::fromLatin1(lingua)));
    TelaLoadouts* tela = abrir("aegis");
    EXPECT_FALSE(apoio::salvarTela(nav, "loadouts", "recomendado", lingua).isNull());

    // One real item and one unknown id, so that the picture has a filled slot as well as empty
    // ones.
    Json c2 = conjunto("c2", "Rota do meio", {qsLoadoutsTela(aegis().itensSugeridos[0]).toStdString(), "x_desconhecido"});
    c2["centelha"] = centelhaDe(2);
    servidor["herois"]["aegis"] = {{"ativo", "c2"}, {"conjuntos", {conjunto("c1"), c2}}};
    // The server's state changed behind the open screen, so a sync is run to its end and the
    // screen then redraws itself without being reopened.
    apoio::executar(lo.sincronizar(amb.api));
    esperarTela();
    EXPECT_EQ(tela->nomeMostrado(), "Rota do meio");
    apoio::salvarTela(nav, "loadouts", "conjuntos", lingua);

    // Takes one of the two targets and null for the other, as the callers pass two different
    // widget types. It opens the panel, saves its picture and closes it again, so each call starts
    // from the bare screen. A failed ASSERT leaves only the lambda.
    const auto foto = [&](ToqueVorane* alvo, QWidget* botao, const char* estado) {
      const std::size_t rotas = nav.rotas().size();
      apoio::tocar(alvo ? alvo : botao);
      ASSERT_TRUE(painel(rotas)) << estado;
      apoio::girar(30ms);
      apoio::salvarTela(nav, "loadouts", estado, lingua);
      fecharPainel();
    };
    foto(tela->seletor(), nullptr, "escolher");
    foto(nullptr, tela->botaoRenomear(), "renomear");
    foto(tela->linha("itens"), nullptr, "editor");
    foto(tela->linha("feiticos"), nullptr, "centelhas");
    foto(tela->linha("runas"), nullptr, "ressonancias");

    tela->escolherAba(1);
    esperarTela();
    // Replacing the tab's content hands no keyboard focus ring to another control.
    for (const auto* c : nav.findChildren<ControleVorane*>()) EXPECT_FALSE(c->focoDeTeclado()) << c->objectName().toStdString();
    apoio::salvarTela(nav, "loadouts", "chat_vazio", lingua);
    const auto& frases = chat::frasesDaPartida();
    // Sets the three phrases directly instead of tapping chips, and waits for the change to finish
    // before the header is read.
    apoio::executar(tela->abaChat()->mudar({qsLoadoutsTela(frases[3].id), qsLoadoutsTela(frases[0].id), qsLoadoutsTela(frases[7].id)}));
    esperarTela();
    EXPECT_EQ(tela->abaChat()->cabecalho(), Textos(lingua).t("lo_chat_conta", {{"a", "3"}, {"b", "8"}}));
    apoio::salvarTela(nav, "loadouts", "chat", lingua);
    // The next language pushes a new screen, so this one has to be gone first: fecharTela()
    // expects only the base page to remain.
    fecharTela();
  }
}

}  // namespace
