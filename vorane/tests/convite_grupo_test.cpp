// Party invitations against the fake server's /grupo routes: the presence table, inviting as
// leader, member and without a party, accepting by queue state and through the party switch,
// declining, and the invitation card's rules, "Later" and busy flag; with its picture.
#include "src/widgets/convite_grupo.hpp"

#include "src/estado/jogo.hpp"
#include "src/l10n/i18n_central.hpp"
#include "src/l10n/textos.hpp"
#include "src/servicos/fila.hpp"
#include "src/telas/salas/sala_partida.hpp"
#include "ui/kit/animacoes.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/navegador.hpp"

#include "apoio/ambiente_jogo.hpp"
#include "apoio/kit.hpp"
#include "apoio/tarefas.hpp"
#include "apoio/telas.hpp"

#include <gtest/gtest.h>

namespace {

using apoio::Resposta;
using apoio::esperarAte;
using apoio::executar;
using apoio::girar;
using namespace std::chrono_literals;

// One table drives the four presence functions, so state, label, color and dot have to agree for
// the same player document. The rows differ in which of presenca, em_partida and online they
// carry.
TEST(Presenca, EstadoRotuloCorEBolinha) {
  const Textos en(QStringLiteral("en"));
  struct Caso {
    Json jogador;
    const char* estado;
    const char* rotulo;
    QRgb cor;
  };
  // The value "jogando" is not handed through as a state: that row ends as online because of its
  // online flag, while "ausente" wins over the same flag. "procurando" counts even without online,
  // and an empty object or a list falls back to offline. The colors are written as alpha, red,
  // green, blue.
  const std::vector<Caso> casos = {
      {{{"presenca", "jogando"}, {"online", true}}, "online", "Online", 0xFF58E08F},
      {{{"em_partida", true}, {"online", true}}, "em_partida", "In a match", 0xFFFFC65C},
      {Json::object(), "offline", "Offline", 0xFF9DB3C6},
      {{{"presenca", "ausente"}, {"online", true}}, "ausente", "Away", 0xFFD9A441},
      {{{"presenca", "procurando"}}, "procurando", "Finding a match", 0xFFFFC65C},
      {{{"presenca", 5}, {"online", "true"}}, "offline", "Offline", 0xFF9DB3C6},  // wrong kinds count as absent
      {Json::array(), "offline", "Offline", 0xFF9DB3C6},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.jogador.dump());
    EXPECT_EQ(convite_grupo::presencaDe(c.jogador), c.estado);
    EXPECT_EQ(convite_grupo::rotuloPresenca(en, c.jogador), c.rotulo);
    EXPECT_EQ(convite_grupo::corPresenca(c.jogador).rgba(), c.cor);
    std::unique_ptr<QWidget> dot(convite_grupo::bolinhaPresenca(c.jogador));
    // Offline is the one state without a dot, so a null pointer is the right answer there. The
    // other rows give a parentless widget, which the unique_ptr has to delete.
    EXPECT_EQ(dot == nullptr, QString::fromLatin1(c.estado) == "offline");
    if (dot) { EXPECT_EQ(dot->size(), QSize(10, 10)); }
  }
}

// The counter is shared by the whole process, so the test starts from whatever value it finds.
// From 0 it goes to 1, and then three closings would lead to -2 if the count did not stop at 0.
TEST(Presenca, SalasAbertasNuncaAbaixoDeZero) {
  auto& salas = convite_grupo::salasAbertas();
  const int antes = salas.valor();
  convite_grupo::salaAbriu();
  EXPECT_EQ(salas.valor(), antes + 1);
  for (int i = 0; i < antes + 3; ++i) convite_grupo::salaFechou();
  EXPECT_EQ(salas.valor(), 0);
}

// Puts a logged-in player in front of a navigator whose bottom page is the empty widget inicio.
// The POST routes get plain successes as defaults. GET /grupo gets none, so a test that reads the
// party has to set it first.
class ConviteGrupo : public ::testing::Test {
protected:
  ConviteGrupo() {
    // This override is global and would leak into later tests; the destructor lifts it with
    // nullopt.
    animacoes::definirDesligadas(true);
    // The tests compare English texts, so the language is set on the navigator, on the page and,
    // after the login, on the game state.
    nav.setLocale(I18nCentral::localeDe(QStringLiteral("en")));
    inicio->setLocale(I18nCentral::localeDe(QStringLiteral("en")));
    nav.resize(1280, 720);
    [[maybe_unused]] auto home = nav.empurrar(std::make_unique<RotaPagina>(inicio, OpcoesPagina{.transicao = Transicao::nenhuma()}));
    nav.show();
    // The id j1 decides the role in a party: a document whose lider has this id makes the player
    // its leader, another id makes them a member.
    amb.logar({{"perfil", {{"id", "j1"}, {"nome", "Ana"}}}});
    jogo.lingua = QStringLiteral("en");
    while (convite_grupo::salasAbertas().valor() > 0) convite_grupo::salaFechou();
    // These answers stay until a test replaces them. An answer given with responderUmaVez is used
    // up first, and the next request to the route falls back to these.
    amb.servidor.responder("POST", "/grupo/criar", Resposta::json(200, Json::object()));
    amb.servidor.responder("POST", "/grupo/responder", Resposta::json(200, Json::object()));
    amb.servidor.responder("POST", "/fila/sair", Resposta::json(200, Json::object()));
  }
  // The pages above inicio go first, and the short turn of the event loop lets their pending work
  // end while the members still exist. The room counter outlives the fixture, so it is brought
  // back to zero here as well.
  ~ConviteGrupo() override {
    nav.fecharAte([this](const Rota& r) { return r.conteudo() == inicio; });
    girar(20ms);
    while (convite_grupo::salasAbertas().valor() > 0) convite_grupo::salaFechou();
    animacoes::definirDesligadas(std::nullopt);
  }
  // An empty string stands for no toast on screen.
  QString toast() const { return componentes::toastAtual() ? componentes::toastAtual()->accessibleName() : QString(); }
  std::vector<apoio::Pedido> posts(const char* caminho) const { return amb.servidor.pedidosPara("POST", QString::fromLatin1(caminho)); }
  std::vector<apoio::Pedido> gets(const char* caminho) const { return amb.servidor.pedidosPara("GET", QString::fromLatin1(caminho)); }
  // Sets what GET /grupo answers from now on; a null g means that the player has no party.
  void grupo(const Json& g, const Json& convites = Json::array()) {
    amb.servidor.responder("GET", "/grupo", Resposta::json(200, {{"grupo", g}, {"convites", convites}}));
  }
  // Looks at the top page alone, so a room covered by another page counts as not open.
  TelaSalaPartida* sala() const { return nav.topo() ? nav.topo()->findChild<TelaSalaPartida*>() : nullptr; }
  bool salaAberta() const { return sala() != nullptr; }

  // Members are destroyed in reverse order: the navigator and its pages go before the environment,
  // whose game state they refer to.
  apoio::AmbienteJogo amb;
  Jogo& jogo = amb.jogo;
  Navegador nav;
  QWidget* inicio = new QWidget;
};

// The role is read from the party document. As leader the player invites without creating a party;
// as a member of another's party they are stopped after that one read.
TEST_F(ConviteGrupo, LiderNaoCriaEMembroDeOutroSoLeUmaVez) {
  grupo({{"lider", {{"id", "j1"}}}, {"modo", "ranqueada"}});
  amb.servidor.responder("POST", "/grupo/convidar", Resposta::json(200, {{"presenca", "em_partida"}}));
  // The result is the presence from the server's reply, and the toast is chosen by the same value.
  EXPECT_EQ(executar(convite_grupo::convidarParaTime(inicio, jogo, "a2", "Bia", true)), std::optional<QString>("em_partida"));
  EXPECT_TRUE(posts("/grupo/criar").empty());
  ASSERT_EQ(posts("/grupo/convidar").size(), 1u);
  EXPECT_EQ(posts("/grupo/convidar")[0].json(), Json({{"id", "a2"}}));
  EXPECT_EQ(toast(), "Bia is in a match. The invite shows up when it ends.");
  ASSERT_TRUE(esperarAte([&] { return salaAberta(); }));
  // The room takes its mode from the party document; the test sets none on the game.
  EXPECT_EQ(sala()->modo, "ranqueada");

  nav.fecharAte([this](const Rota& r) { return r.conteudo() == inicio; });
  // What the closed room still asked for arrives late on a slow machine: the registry is cleared
  // once no request has come for 150 ms.
  for (int i = 0; i < 20; ++i) {
    // An unchanged request count over one round means quiet. With 20 rounds the wait ends after
    // about 3 seconds at the latest.
    const std::size_t antes = amb.servidor.pedidos().size();
    girar(150ms);
    if (amb.servidor.pedidos().size() == antes) break;
  }
  // Clears the recorded requests but keeps the configured answers, so the counts below belong to
  // the second invitation alone.
  amb.servidor.limparRegistro();
  grupo({{"lider", {{"id", "outro"}}}});
  EXPECT_EQ(executar(convite_grupo::convidarParaTime(inicio, jogo, "a2", "Bia", true)), std::nullopt);
  EXPECT_EQ(gets("/grupo").size(), 1u);
  EXPECT_TRUE(posts("/grupo/criar").empty());
  EXPECT_TRUE(posts("/grupo/convidar").empty());
  EXPECT_EQ(toast(), "Only the leader can do that.");
}

// Without a party one is created before the invitation, with a mode derived from the game's.
TEST_F(ConviteGrupo, SemGrupoCriaPrimeiroEPresencaAusenteEhEnviado) {
  grupo(nullptr);
  jogo.modo = QStringLiteral("treino");
  // With no mode given, the game mode "treino" becomes "classica" for the party; a mode passed
  // explicitly is taken as it is.
  EXPECT_EQ(convite_grupo::_modoDoGrupo(jogo, std::nullopt), "classica");
  EXPECT_EQ(convite_grupo::_modoDoGrupo(jogo, QStringLiteral("ranqueada")), "ranqueada");
  amb.servidor.responder("POST", "/grupo/convidar", Resposta::json(200, Json::object()));
  // The reply is an empty object, so the missing presence is reported as online, and the toast is
  // the one for a player who is there.
  EXPECT_EQ(executar(convite_grupo::convidarParaTime(inicio, jogo, "a2", "Bia")), std::optional<QString>("online"));
  ASSERT_EQ(posts("/grupo/criar").size(), 1u);
  EXPECT_EQ(posts("/grupo/criar")[0].json(), Json({{"modo", "classica"}}));
  EXPECT_EQ(toast(), "Bia got the invite. Once accepted, they join your team.");
  EXPECT_FALSE(salaAberta());  // abrirSala off

  // With a room already open no second one opens.
  convite_grupo::salaAbriu();
  // Raising the counter is enough to block the room, even though no room page exists. The call
  // does ask for one, with its last argument true.
  amb.servidor.responder("POST", "/grupo/convidar", Resposta::json(200, {{"presenca", "offline"}}));
  executar(convite_grupo::convidarParaTime(inicio, jogo, "a3", "Caio", true));
  EXPECT_EQ(toast(), "Caio is not in the game right now. The invite waits and a notification is sent.");
  // A room opens with a delay, so its absence means something only after the event loop has had
  // time to run.
  girar(20ms);
  EXPECT_FALSE(salaAberta());
}

// Creating the party succeeds with the fixture's answer and the invitation itself is refused. The
// error ends inside the call: the caller gets nullopt, not an exception, and the player sees a
// toast.
TEST_F(ConviteGrupo, ErroDaApiViraToastSemResultado) {
  grupo(nullptr);
  amb.servidor.responder("POST", "/grupo/convidar", Resposta::json(409, {{"codigo", "grupo_cheio"}}));
  EXPECT_EQ(executar(convite_grupo::convidarParaTime(inicio, jogo, "a2", "Bia")), std::nullopt);
  EXPECT_FALSE(toast().isEmpty());
}

TEST_F(ConviteGrupo, AceitarRecusadoForaDaBuscaSemPedido) {
  grupo(nullptr);
  const Json convite = {{"id", 7}, {"lider", {{"nome", "Bia"}}}};
  // In these three queue states the acceptance is turned down locally: the result is false, the
  // toast says why, and no answer reaches the server.
  for (EstadoFila e : {EstadoFila::aceitar, EstadoFila::aguardandoServidor, EstadoFila::pronta}) {
    jogo.fila().estado = e;
    EXPECT_FALSE(executar(convite_grupo::aceitarConviteGrupo(inicio, jogo, convite)));
    EXPECT_EQ(toast(), "Cancel the search or finish the match before changing the party.");
  }
  EXPECT_TRUE(posts("/grupo/responder").empty());
  jogo.fila().estado = EstadoFila::parada;
}

// During a search the acceptance is allowed, but the queue has to be left before the invitation is
// answered.
TEST_F(ConviteGrupo, AceitarDuranteBuscaSaiPrimeiroEAbreASala) {
  grupo(nullptr);
  jogo.fila().estado = EstadoFila::procurando;
  const Json convite = {{"id", 7}, {"lider", {{"nome", "Bia"}}}, {"modo", "ranqueada"}};
  EXPECT_TRUE(executar(convite_grupo::aceitarConviteGrupo(inicio, jogo, convite)));
  const auto& todos = amb.servidor.pedidos();
  // The value -1 means not seen. The loop keeps the first index of each path, so a repeated
  // request cannot hide a wrong order. A missing answer fails too, as -1 is not greater than sair,
  // and this happens before the index is used.
  int sair = -1, responder = -1;
  for (int i = 0; i < static_cast<int>(todos.size()); ++i) {
    if (todos[i].caminho == "/fila/sair" && sair < 0) sair = i;
    if (todos[i].caminho == "/grupo/responder" && responder < 0) responder = i;
  }
  ASSERT_GE(sair, 0);
  ASSERT_GT(responder, sair);
  // The invitation carries the number 7 as its id, and the request sends it as the text "7".
  EXPECT_EQ(todos[responder].json(), Json({{"id", "7"}, {"aceitar", true}}));
  EXPECT_EQ(toast(), "You joined Bia’s team.");
  ASSERT_TRUE(esperarAte([&] { return salaAberta(); }));
  // GET /grupo reports no party here, so the mode can only come from the invitation.
  EXPECT_EQ(sala()->modo, "ranqueada");
}

// A 409 with grupo_ja_membro is not treated as an error but as a question to the player.
// Confirming repeats the request with sair_do_atual; dismissing ends with false.
TEST_F(ConviteGrupo, TrocaDeGrupoConfirmadaECancelada) {
  grupo(nullptr);
  const Json convite = {{"id", "c1"}, {"lider", {{"nome", "Bia"}}}};
  amb.servidor.responderUmaVez("POST", "/grupo/responder", Resposta::json(409, {{"codigo", "grupo_ja_membro"}}));
  // The task is started and kept without waiting for it, because it stays suspended until the
  // dialog is answered further down.
  auto aceite = convite_grupo::aceitarConviteGrupo(inicio, jogo, convite, false);
  BotaoVorane* sim = nullptr;
  // The dialog appears some turns of the event loop later, so its button is searched for
  // repeatedly, by its label.
  ASSERT_TRUE(esperarAte([&] {
    if (!nav.topo()) return false;
    for (auto* b : nav.topo()->findChildren<BotaoVorane*>())
      if (b->params().rotulo == "Switch party") sim = b;
    return sim != nullptr;
  }));
  sim->tocar();
  EXPECT_TRUE(executar(std::move(aceite)));
  const auto respostas = posts("/grupo/responder");
  ASSERT_EQ(respostas.size(), 2u);
  // The first POST used up the 409, so this second one meets the fixture's success.
  EXPECT_EQ(respostas[1].json(), Json({{"id", "c1"}, {"aceitar", true}, {"sair_do_atual", true}}));

  amb.servidor.limparRegistro();
  amb.servidor.responderUmaVez("POST", "/grupo/responder", Resposta::json(409, {{"codigo", "grupo_ja_membro"}}));
  auto cancelado = convite_grupo::aceitarConviteGrupo(inicio, jogo, convite, false);
  ASSERT_TRUE(esperarAte([&] { return nav.topo() && nav.topo()->conteudo() != inicio; }));
  // Closing the dialog without a choice counts as a no.
  nav.fechar();
  EXPECT_FALSE(executar(std::move(cancelado)));
  EXPECT_EQ(posts("/grupo/responder").size(), 1u);
  EXPECT_TRUE(gets("/grupo").empty());  // no re-read after a cancelled switch
}

// Declining answers the invitation and then reads the party again, so that the list of invitations
// is renewed.
TEST_F(ConviteGrupo, RecusarEnviaFalsoERele) {
  grupo(nullptr);
  executar(convite_grupo::recusarConviteGrupo(inicio, jogo, {{"id", "c1"}}));
  ASSERT_EQ(posts("/grupo/responder").size(), 1u);
  EXPECT_EQ(posts("/grupo/responder")[0].json(), Json({{"id", "c1"}, {"aceitar", false}}));
  EXPECT_EQ(gets("/grupo").size(), 1u);
}

TEST_F(ConviteGrupo, CartaoRegrasDepoisEOcupado) {
  // The plain text at the end must never be offered as an invitation; after c1 and c2 are put off,
  // nothing may be left.
  const std::vector<Json> convites = {{{"id", "c1"}, {"lider", {{"nome", "Bia"}}}, {"modo", "ranqueada"}},
                                      {{"id", "c2"}, {"lider", {{"nome", "Caio"}}}},
                                      Json("lixo")};
  auto* pai = new QWidget;
  pai->resize(1280, 720);
  [[maybe_unused]] auto rota = nav.empurrar(std::make_unique<RotaPagina>(pai, OpcoesPagina{.transicao = Transicao::nenhuma()}));
  // The card gets a function instead of a widget, so the top page is looked up at the time of the
  // call.
  auto* cartao = new CartaoConviteGrupo(jogo, [this] { return nav.topo() ? nav.topo()->conteudo() : nullptr; }, pai);
  EXPECT_FALSE(cartao->conviteAtual());
  // Without an invitation the card asks for no height and leaves no gap in a layout.
  EXPECT_EQ(cartao->sizeHint().height(), 0);
  jogo.convitesGrupo.definir(convites);
  ASSERT_TRUE(cartao->conviteAtual());
  EXPECT_EQ((*cartao->conviteAtual())["id"], "c1");
  EXPECT_GT(cartao->sizeHint().height(), 0);
  EXPECT_EQ(cartao->texto()->texto(), "Bia invited you to play on the same team · Ranked");
  EXPECT_EQ(cartao->rotuloAcessivel(), "Team invite. Bia invited you to play on the same team · Ranked");
  cartao->setGeometry(0, 0, 380, cartao->sizeHint().height());
  cartao->show();
  pai->show();
  apoio::salvarTela(*cartao, "convite_grupo", "cartao", "en");
  for (const char* lingua : {"pt", "ja"}) {
    jogo.lingua = QString::fromLatin1(lingua);
    auto* outro = new CartaoConviteGrupo(jogo, [this] { return nav.topo() ? nav.topo()->conteudo() : nullptr; }, pai);
    ASSERT_TRUE(outro->conviteAtual());
    outro->setGeometry(0, 0, 380, outro->sizeHint().height());
    outro->show();
    apoio::salvarTela(*outro, "convite_grupo", "cartao", QString::fromLatin1(lingua));
    delete outro;
  }
  jogo.lingua = QStringLiteral("en");

  struct Regra {
    const char* nome;
    std::function<void()> aplicar, desfazer;
  };
  // Each rule hides the invitation while it holds. Undoing it must bring the invitation back on
  // the same card, so hiding must not count as "Later".
  const std::vector<Regra> regras = {
      {"partida", [&] { jogo.emPartida.definir(true); }, [&] { jogo.emPartida.definir(false); }},
      {"sala", [] { convite_grupo::salaAbriu(); }, [] { convite_grupo::salaFechou(); }},
      {"aceitar", [&] { jogo.fila().estado = EstadoFila::aceitar; }, [&] { jogo.fila().estado = EstadoFila::parada; }},
      {"pronta", [&] { jogo.fila().estado = EstadoFila::pronta; }, [&] { jogo.fila().estado = EstadoFila::parada; }},
      {"sem_token", [&] { amb.api.definirToken(std::nullopt); }, [&] { amb.api.definirToken(QStringLiteral("tk")); }},
  };
  for (const Regra& r : regras) {
    SCOPED_TRACE(r.nome);
    r.aplicar();
    EXPECT_FALSE(cartao->conviteAtual());
    r.desfazer();
    EXPECT_TRUE(cartao->conviteAtual());
  }
  // Searching does not hide the card, in line with the acceptance, which leaves the queue by
  // itself.
  jogo.fila().estado = EstadoFila::procurando;
  EXPECT_TRUE(cartao->conviteAtual());
  jogo.fila().estado = EstadoFila::parada;

  // The values fit the given width less 16, held between 260 and 380: 300 gives 284, 184 is raised
  // to 260 and 1264 is cut to 380.
  EXPECT_EQ(CartaoConviteGrupo::larguraPara(200), 260);
  EXPECT_EQ(CartaoConviteGrupo::larguraPara(300), 284);
  EXPECT_EQ(CartaoConviteGrupo::larguraPara(1280), 380);

  // Puts off c1 on this card, and the next valid invitation takes its place.
  cartao->depois();
  ASSERT_TRUE(cartao->conviteAtual());
  EXPECT_EQ((*cartao->conviteAtual())["id"], "c2");
  EXPECT_TRUE(amb.servidor.pedidos().empty());  // "Later" sends nothing
  cartao->depois();
  EXPECT_FALSE(cartao->conviteAtual());
  EXPECT_EQ(cartao->sizeHint().height(), 0);

  // A second card starts fresh; its decline runs once while busy.
  delete cartao;
  cartao = new CartaoConviteGrupo(jogo, [pai] { return pai; }, pai);
  // The decline reads the party after its POST. Holding that read back keeps the card busy long
  // enough to try a second decline.
  amb.servidor.responder("GET", "/grupo", Resposta::json(200, {{"convites", Json::array()}}).segura("lento"));
  cartao->recusar();
  EXPECT_TRUE(cartao->ocupado());
  // The join button shows the loading state although the decline was called: both actions share
  // the busy flag.
  EXPECT_TRUE(cartao->botaoEntrar()->params().carregando);
  cartao->recusar();
  ASSERT_TRUE(esperarAte([&] { return !amb.servidor.pedidosPara("GET", "/grupo").empty(); }));
  amb.servidor.liberar("lento");
  ASSERT_TRUE(esperarAte([&] { return !cartao->ocupado(); }, 3s));
  EXPECT_EQ(posts("/grupo/responder").size(), 1u);
}

}  // namespace
