// The match room against the fake game server: searching alone, as leader and as member, the
// local fallback of the bot mode, the party refreshes and their order, the timers, the return to
// the lobby, the banner layout, friends and invitations, the friend code and the party chat.
#include "apoio/avisos_falsos.hpp"
#include "src/config.hpp"
#include "src/estado/jogo.hpp"
#include "src/l10n/textos.hpp"
#include "src/servicos/ciclo_de_vida.hpp"
#include "src/servicos/fila.hpp"
#include "src/telas/salas/sala_partida.hpp"
#include "src/widgets/convite_grupo.hpp"
#include "src/widgets/rotas.hpp"
#include "ui/kit/animacoes.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/controles.hpp"
#include "ui/kit/navegador.hpp"
#include "ui/kit/tema.hpp"

#include "apoio/ambiente_jogo.hpp"
#include "apoio/kit.hpp"
#include "apoio/relogio_acelerado.hpp"
#include "apoio/tarefas.hpp"
#include "apoio/telas.hpp"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using apoio::Resposta;
using apoio::esperarAte;
using apoio::executar;
using apoio::girar;
using namespace std::chrono_literals;
using sala_partida::Vaga;

// Builds the signed-in state of player j1. The keys of extra are laid over the top level and
// replace what is there, so an extra "perfil" would replace the whole profile rather than merge
// into it.
Json estadoJogador(bool convidado = false, Json extra = Json::object()) {
  Json e = {{"perfil", {{"id", "j1"}, {"nome", "Ana"}, {"convidado", convidado}, {"nivel", 10}}}};
  for (auto it = extra.begin(); it != extra.end(); ++it) e[it.key()] = it.value();
  return e;
}

// The defaults make j1, the signed-in player, the leader of a classica party. Tests that need j1
// as a plain member pass another leader.
Json grupoCom(Json membros, Json pendentes = Json::array(), const char* lider = "j1", const char* modo = "classica") {
  return {{"lider", lider}, {"modo", modo}, {"membros", std::move(membros)}, {"pendentes", std::move(pendentes)}, {"chat", Json::array()}};
}

// The two lists run in parallel: index i in both belongs to the same opening of a training match.
struct GravacaoSalaPartida {
  std::vector<TreinoConfig> configs;
  std::vector<bool> emPartida;
};

// Fixture for the room tests. It logs in against the fake server, keeps a lobby route under the
// room, and runs the game's timers on an accelerated clock, so that seconds of waiting in the room
// pass in milliseconds of test time.
class Sala : public ::testing::Test {
protected:
  Sala() : relogio(100), amb(&relogio) {
    // The recorded notices, the lane pair, the count of open rooms, the life cycle and the
    // animation switch are shared by the whole process. They are set here because an earlier test
    // may have left them changed.
    avisos_falsos::chamadas().clear();
    RotasPreferidas::atual = {QStringLiteral("qualquer"), QStringLiteral("qualquer")};
    convite_grupo::salasAbertas().definir(0);
    CicloDeVida::instancia().definir(EstadoCiclo::retomado);
    animacoes::definirDesligadas(true);
    jogo.lingua = QStringLiteral("en");
    respostaGrupo = {{"grupo", nullptr}, {"convites", Json::array()}};
    // The handler reads respostaGrupo when a request arrives, not now. A test can therefore assign
    // a new party at any time, and the next refresh sees it.
    amb.servidor.responderCom("GET", "/grupo", [this](const apoio::Pedido&) { return Resposta::json(200, respostaGrupo); });
    amb.servidor.responder("GET", "/amigos", Resposta::json(200, {{"amigos", Json::array()}, {"codigo", "ABC123"}}));
    amb.servidor.responder("GET", "/rotas", Resposta::json(200, Json::object()));
    amb.servidor.responder("GET", "/modos", Resposta::json(200, {{"fila_por_entrada", true}}));
    amb.servidor.responder("POST", "/fila/entrar", Resposta::json(200, {{"ok", true}}));
    amb.servidor.responder("GET", "/fila/estado", Resposta::travada());
    amb.servidor.responder("POST", "/fila/sair", Resposta::json(200, {{"ok", true}}));
    for (const char* a : {"/grupo/modo", "/grupo/jogar", "/grupo/pronto", "/grupo/responder", "/amigos/adicionar"})
      amb.servidor.responder("POST", a, Resposta::json(200, {{"ok", true}}));
    nav.resize(1280, 720);
    // The lobby lies under the room, so closing the room leaves one route. The return to the lobby
    // is checked against exactly that.
    [[maybe_unused]] auto lobby = nav.empurrar(std::make_unique<RotaPagina>(new TelaProvisoria(QStringLiteral("lobby")),
                                                                            OpcoesPagina{.nome = QStringLiteral("lobby"), .transicao = Transicao::nenhuma()}));
    nav.show();
    // Takes the place of the training screen: it notes the configuration and the in-match flag as
    // they are at the call, then ends at once without a result, so no match is run.
    abridor = [this](QWidget*, TreinoConfig c) -> QCoro::Task<std::optional<FimPartida>> {
      gravacao.configs.push_back(c);
      gravacao.emPartida.push_back(jogo.emPartida.valor());
      co_return std::nullopt;
    };
  }
  ~Sala() override {
    // The routes are closed here, and given 40 ms to wind down, because the screens hold a
    // reference to jogo and call abridor. After the body the members are destroyed and those
    // references would dangle.
    nav.fecharAte([](const Rota&) { return false; });
    girar(40ms);
    CicloDeVida::instancia().definir(EstadoCiclo::retomado);
    // An empty value withdraws the forced setting made in the constructor, so later tests do not
    // inherit disabled animations.
    animacoes::definirDesligadas(std::nullopt);
    Config::limparSobrescritas();
  }

  // Logs in before building the room, since the opening requests depend on the player's state: a
  // guest, for one, asks for no party. The returned reference is good only while the route is
  // open; sala, a QPointer, turns null when the screen is deleted.
  TelaSalaPartida& abrir(const QString& modo, const Json& estado = estadoJogador()) {
    amb.logar(estado);
    sala = new TelaSalaPartida(jogo, modo, true, abridor);
    [[maybe_unused]] auto r = nav.empurrar(std::make_unique<RotaPagina>(sala, OpcoesPagina{.nome = QStringLiteral("sala"), .transicao = Transicao::nenhuma()}));
    girar(30ms);
    return *sala;
  }
  size_t pedidos(const char* metodo, const char* caminho) const { return amb.servidor.pedidosPara(metodo, QString::fromLatin1(caminho)).size(); }
  // Without a matching request the result is a null Json, so a comparison on a field fails as an
  // ordinary expectation instead of reading the end of an empty list.
  Json ultimoCorpo(const char* metodo, const char* caminho) const {
    auto p = amb.servidor.pedidosPara(metodo, QString::fromLatin1(caminho));
    return p.empty() ? Json() : p.back().json();
  }
  // Takes the first text found inside the current toast. No toast gives an empty string, which a
  // check against a translated message will not match.
  QString toast() {
    QWidget* t = componentes::toastAtual();
    if (!t) return {};
    auto textos = t->findChildren<TextoVorane*>();
    return textos.empty() ? QString() : textos[0]->texto();
  }
  // Waits for the party refresh that follows the current answer.
  void refrescar() {
    // The count is taken before the refresh starts, so only a request sent from here on ends the
    // wait. The 30 ms after it let the answer be applied. A failed ASSERT leaves only this helper;
    // the calling test goes on.
    const size_t antes = pedidos("GET", "/grupo");
    semEsperar(sala->_carregarGrupo());
    ASSERT_TRUE(esperarAte([&] { return pedidos("GET", "/grupo") > antes; }));
    girar(30ms);
  }
  // Starts a task and lets it run on by itself, for panels that stay open until the test touches
  // them. Exceptions are swallowed, so a task that fails shows up only through the state the test
  // waits for.
  template <typename T>
  static void semEsperar(QCoro::Task<T> t) {
    // The task is passed as a parameter, which puts it in the coroutine's own frame. A capture
    // would belong to the lambda object, and that one is gone at the end of this statement while
    // the coroutine may still be suspended.
    [[maybe_unused]] auto s = [](QCoro::Task<T> t) -> QCoro::Task<> {
      try {
        co_await std::move(t);
      } catch (...) {
      }
    }(std::move(t));
  }

  // The order of these members matters. amb receives the address of relogio, jogo refers into amb,
  // and nav holds screens that use jogo; destruction runs in reverse, so each is gone before what
  // it depends on.
  apoio::RelogioAcelerado relogio;
  apoio::AmbienteJogo amb;
  Jogo& jogo = amb.jogo;
  Navegador nav;
  QPointer<TelaSalaPartida> sala;
  Json respostaGrupo;
  GravacaoSalaPartida gravacao;
  TelaSalaPartida::AbrirTreino abridor;
};

// ---- Searching ----

TEST_F(Sala, ProcurarSozinhoComDificuldadeSoEmIa) {
  // Only the bot mode sends the difficulty. The classic case sets it to 3 as well, to show that it
  // is left out of the body and not merely unset.
  struct Caso {
    const char* modo;
    bool comDificuldade;
  } casos[] = {{"classica", false}, {"ia", true}};
  for (const Caso& c : casos) {
    // Clears the recorded requests, otherwise the second case would count the first case's entry
    // into the queue and find two.
    amb.servidor.limparRegistro();
    TelaSalaPartida& s = abrir(c.modo);
    jogo.dificuldade = 3;
    executar(s._procurar());
    ASSERT_EQ(pedidos("POST", "/fila/entrar"), 1u) << c.modo;
    const Json corpo = ultimoCorpo("POST", "/fila/entrar");
    EXPECT_EQ(corpo["modo"], c.modo);
    EXPECT_EQ(corpo.contains("dificuldade"), c.comDificuldade) << c.modo;
    if (c.comDificuldade) { EXPECT_EQ(corpo["dificuldade"], 3); }
    EXPECT_NE(jogo.fila().estado, EstadoFila::parada);
    EXPECT_TRUE(s.buscaPainel()->isVisibleTo(&s));
    EXPECT_FALSE(s.botaoProcurar()->isVisibleTo(&s));
    // Leaving the queue comes before closing the room, so that the next case starts with a stopped
    // queue.
    executar(s._cancelar());
    nav.fechar();
    girar(20ms);
  }
}

TEST_F(Sala, ConvidadoEmIaRecebeOAvisoSemPedido) {
  TelaSalaPartida& s = abrir(QStringLiteral("ia"), estadoJogador(true));
  executar(s._procurar());
  // The refusal is decided locally: the guest gets the message that training needs an account, and
  // the queue request is not sent at all.
  EXPECT_EQ(pedidos("POST", "/fila/entrar"), 0u);
  EXPECT_EQ(toast(), Textos("en").t("treino_exige_conta"));
  // A guest has no social features: no party and no friends request either.
  EXPECT_EQ(pedidos("GET", "/grupo"), 0u);
  EXPECT_EQ(pedidos("GET", "/amigos"), 0u);
}

TEST_F(Sala, MenorComSocialBloqueadoNaoPedeGrupoNemAmigos) {
  abrir(QStringLiteral("classica"), estadoJogador(false, {{"social_bloqueado_menor", true}}));
  // 13 s pass three ticks of the 4 s timer, and the third one would also refresh the friends. The
  // zero counts below thus cover the timer as well as the opening of the room.
  relogio.avancar(13s);
  girar(200ms);
  EXPECT_EQ(pedidos("GET", "/grupo"), 0u);
  EXPECT_EQ(pedidos("GET", "/amigos"), 0u);
}

TEST_F(Sala, IaSemServicoAbreUmTreinoLocal) {
  // Two ways for the service to be unavailable: the queue request itself fails with 503, or the
  // modes answer says that entering the queue is off. Both must end in the same local match.
  struct Caso {
    const char* nome;
    std::function<void()> preparar;
  } casos[] = {
      {"503", [this] { amb.servidor.responder("POST", "/fila/entrar", Resposta::json(503, {{"codigo", "manutencao"}})); }},
      {"atualizando", [this] { amb.servidor.responder("GET", "/modos", Resposta::json(200, {{"fila_por_entrada", false}})); }},
  };
  for (const Caso& c : casos) {
    gravacao = {};
    c.preparar();
    TelaSalaPartida& s = abrir(QStringLiteral("ia"));
    jogo.dificuldade = 1;
    executar(s._procurar());
    ASSERT_TRUE(esperarAte([&] { return gravacao.configs.size() == 1; })) << c.nome;
    // The wait above ends as soon as one match was opened. This extra time gives a second opening
    // the chance to happen, so the count of 1 after it means something.
    girar(30ms);
    EXPECT_EQ(gravacao.configs.size(), 1u) << c.nome;
    const TreinoConfig& cfg = gravacao.configs[0];
    // The local match is fixed at five a side with bots on the arena vale; the difficulty comes
    // from the game settings and the name from the profile.
    EXPECT_EQ(cfg.arena, "vale");
    EXPECT_EQ(cfg.porTime, 5);
    EXPECT_EQ(cfg.dificuldade, 1);
    EXPECT_EQ(cfg.nome, "Ana");
    EXPECT_TRUE(cfg.bots);
    EXPECT_TRUE(gravacao.emPartida[0]);    // the in-match flag was up while it ran
    EXPECT_FALSE(jogo.emPartida.valor());  // and down again afterwards
    EXPECT_EQ(jogo.fila().estado, EstadoFila::parada);
    nav.fechar();
    girar(20ms);
    // Answers given with responder stay in force until they are replaced, so the working ones are
    // put back before the next case sets up its own failure.
    amb.servidor.responder("POST", "/fila/entrar", Resposta::json(200, {{"ok", true}}));
    amb.servidor.responder("GET", "/modos", Resposta::json(200, {{"fila_por_entrada", true}}));
  }
}

TEST_F(Sala, LiderTrocaOModoEntaoJoga) {
  Json grupo = grupoCom({{{"id", "j1"}, {"nome", "Ana"}}, {{"id", "j2"}, {"nome", "Bia"}}});
  respostaGrupo = {{"grupo", grupo}, {"convites", Json::array()}};
  // The handler writes the new mode into the party as the real answer would show it. Otherwise the
  // next refresh would still carry classica and pull the room back to it.
  amb.servidor.responderCom("POST", "/grupo/modo", [this](const apoio::Pedido& p) {
    respostaGrupo["grupo"]["modo"] = p.json()["modo"];
    return Resposta::json(200, {{"ok", true}});
  });
  TelaSalaPartida& s = abrir(QStringLiteral("classica"));
  ASSERT_TRUE(esperarAte([&] { return s._grupo.has_value(); }));
  s._modo = QStringLiteral("caos");  // chosen here, the party's copy not yet changed
  executar(s._procurar());
  ASSERT_EQ(pedidos("POST", "/grupo/modo"), 1u);
  EXPECT_EQ(ultimoCorpo("POST", "/grupo/modo")["modo"], "caos");
  // A leader starts the search through the party, so /grupo/jogar is sent and /fila/entrar is not.
  // The local queue must still start, and in the new mode caos.
  ASSERT_EQ(pedidos("POST", "/grupo/jogar"), 1u);
  EXPECT_EQ(pedidos("POST", "/fila/entrar"), 0u);
  EXPECT_NE(jogo.fila().estado, EstadoFila::parada);
  EXPECT_EQ(jogo.fila().modo, "caos");
  // A party member has no cancel control.
  EXPECT_TRUE(s.botaoCancelar()->isVisibleTo(&s));
}

TEST_F(Sala, MembroSegueAFilaDoLiderEAlternaPronto) {
  // j2 leads and j1 is a plain member. For such a player the search button turns into the ready
  // toggle, and pressing it changes nothing in the local queue.
  Json grupo = grupoCom({{{"id", "j2"}, {"nome", "Bia"}}, {{"id", "j1"}, {"nome", "Ana"}}}, Json::array(), "j2");
  respostaGrupo = {{"grupo", grupo}, {"convites", Json::array()}};
  TelaSalaPartida& s = abrir(QStringLiteral("classica"));
  ASSERT_TRUE(esperarAte([&] { return s._grupo.has_value(); }));
  EXPECT_FALSE(s._lider());
  EXPECT_EQ(s.botaoProcurar()->params().rotulo, Textos("en").t("pronto"));
  // The ready toggle without "pronto" in the own entry sends true.
  executar(s._procurar());
  ASSERT_EQ(pedidos("POST", "/grupo/pronto"), 1u);
  EXPECT_EQ(ultimoCorpo("POST", "/grupo/pronto")["pronto"], true);
  EXPECT_EQ(jogo.fila().estado, EstadoFila::parada);
  // The leader queues: the next refresh makes the local queue follow.
  respostaGrupo["fila"] = {{"estado", "procurando"}, {"modo", "gelo"}};
  // The member sent no queue request. The refresh alone starts the local queue, and it takes the
  // mode from the fila part of the answer, gelo, although the room was opened as classica.
  refrescar();
  EXPECT_NE(jogo.fila().estado, EstadoFila::parada);
  EXPECT_EQ(jogo.fila().modo, "gelo");
  // Only the leader may end the search, so the member's room hides the cancel button while it
  // follows along.
  EXPECT_FALSE(s.botaoCancelar()->isVisibleTo(&s));
}

TEST_F(Sala, ModoDoGrupoSoQuandoConhecido) {
  // The party names a mode that the room does not know. The party itself is still taken over, but
  // the room keeps ranqueada; the known mode gelo in the next answer is adopted.
  respostaGrupo = {{"grupo", grupoCom({{{"id", "j1"}}}, Json::array(), "j1", "inexistente")}, {"convites", Json::array()}};
  TelaSalaPartida& s = abrir(QStringLiteral("ranqueada"));
  ASSERT_TRUE(esperarAte([&] { return s._grupo.has_value(); }));
  EXPECT_EQ(s._modo, "ranqueada");
  respostaGrupo["grupo"]["modo"] = "gelo";
  refrescar();
  EXPECT_EQ(s._modo, "gelo");
}

TEST_F(Sala, OcupadoBloqueiaAsAcoes) {
  TelaSalaPartida& s = abrir(QStringLiteral("classica"));
  // The flag is raised by hand to stand for an action still in flight. Searching, party actions,
  // answering an invitation and inviting must then return without a request, and _acaoGrupo
  // reports false.
  s._ocupado = true;
  executar(s._procurar());
  EXPECT_FALSE(executar(s._acaoGrupo(QStringLiteral("pronto"), {{"pronto", true}})));
  executar(s._aceitar({{"id", 1}}));
  executar(s._convidar(QStringLiteral("j9")));
  girar(30ms);
  // Setting the flag directly repaints nothing, so the refresh is asked for here before the
  // loading state of the button is read.
  s.atualizar();
  EXPECT_EQ(pedidos("POST", "/fila/entrar"), 0u);
  EXPECT_EQ(pedidos("POST", "/grupo/pronto"), 0u);
  EXPECT_EQ(pedidos("POST", "/grupo/responder"), 0u);
  EXPECT_EQ(pedidos("POST", "/grupo/convidar"), 0u);
  EXPECT_TRUE(s.botaoProcurar()->params().carregando);
}

TEST_F(Sala, ErroDoGrupoMostradoELiberado) {
  amb.servidor.responder("POST", "/grupo/pronto", Resposta::json(409, {{"codigo", "grupo_so_lider"}}));
  TelaSalaPartida& s = abrir(QStringLiteral("classica"));
  // Counted before the failing action, because a refused action must also refresh the party: the
  // 409 may mean that the room's copy is out of date.
  const size_t antes = pedidos("GET", "/grupo");
  EXPECT_FALSE(executar(s._acaoGrupo(QStringLiteral("pronto"), {{"pronto", true}})));
  // The busy flag has to come down on the error path too, or the room would refuse all further
  // actions.
  EXPECT_FALSE(s._ocupado);
  EXPECT_EQ(toast(), Textos("en").erro("grupo_so_lider"));
  EXPECT_GT(pedidos("GET", "/grupo"), antes);
}

TEST_F(Sala, TimersSoEmPrimeiroPlano) {
  TelaSalaPartida& s = abrir(QStringLiteral("classica"));
  ASSERT_TRUE(esperarAte([&] { return pedidos("GET", "/grupo") >= 1 && pedidos("GET", "/amigos") >= 1; }));
  // 3 ticks of 4 s: 3 party refreshes and 1 friends refresh.
  girar(40ms * 3 + 20ms);
  // The opening request and three ticks would make four; the bound of three leaves room for a late
  // tick. For friends the opening request and the one on the third tick make two.
  EXPECT_GE(pedidos("GET", "/grupo"), 3u);
  EXPECT_GE(pedidos("GET", "/amigos"), 2u);
  CicloDeVida::instancia().definir(EstadoCiclo::oculto);
  EXPECT_FALSE(s._primeiroPlano);
  // Requests already on their way get time to be recorded before the counts are frozen; otherwise
  // they would look like timer activity in the background.
  girar(30ms);
  const size_t grupo = pedidos("GET", "/grupo"), amigos = pedidos("GET", "/amigos");
  const int tiques = s._tiques;
  // 160 ms stand for 16 s, time for four ticks. The requests and the tick counter must both stand
  // still, so the timer itself is stopped and not just its requests.
  girar(40ms * 4);
  EXPECT_EQ(pedidos("GET", "/grupo"), grupo);
  EXPECT_EQ(pedidos("GET", "/amigos"), amigos);
  EXPECT_EQ(s._tiques, tiques);
  // Back in the foreground: one refresh at once.
  CicloDeVida::instancia().definir(EstadoCiclo::retomado);
  ASSERT_TRUE(esperarAte([&] { return pedidos("GET", "/grupo") > grupo; }));
  // The 1 s repaint runs only while queued.
  EXPECT_EQ(s._timerBusca, nullptr);
  // Following a queue is enough to create the repaint timer, with no search started from this
  // room. Cancelling takes the timer away again, and the pointer is back to null.
  jogo.fila().acompanhar(QStringLiteral("classica"));
  ASSERT_NE(s._timerBusca, nullptr);
  const int antes = s.repinturasBusca();
  girar(60ms);
  EXPECT_GT(s.repinturasBusca(), antes);
  executar(s._cancelar());
  EXPECT_EQ(s._timerBusca, nullptr);
}

TEST_F(Sala, ProntaRepetidaVoltaAoLobbyUmaVez) {
  // Counts closed routes. The number of remaining routes alone would not show a second close that
  // found nothing more to remove.
  struct Fechamentos final : ObservadorRotas {
    int n = 0;
    void aoFechar(Rota*, Rota*) override { ++n; }
  } fechados;
  TelaSalaPartida& s = abrir(QStringLiteral("classica"));
  nav.adicionarObservador(&fechados);
  Fila& f = jogo.fila();
  f.partidaPronta = PartidaPronta{.id = "p1", .ws = "ws://127.0.0.1:1/p", .ingresso = "t"};
  f.estado = EstadoFila::pronta;
  // The queue may signal more than once while a match stays ready. The room must leave on the
  // first signal and ignore the next, or it would also close the lobby beneath it.
  emit f.mudou();
  emit f.mudou();
  girar(40ms);
  EXPECT_EQ(fechados.n, 1);
  EXPECT_EQ(nav.rotas().size(), 1u);
  // The room may already be deleted at this point. The null check of the QPointer comes first, and
  // only a room still alive is asked whether it has left for the match.
  EXPECT_TRUE(sala.isNull() || s._saiuParaPartida);
  // The observer is a local object, so it is taken off the navigator before it goes out of scope.
  nav.removerObservador(&fechados);
  f.descartarLocal();
}

TEST_F(Sala, ContadorDeSalasNuncaAbaixoDeZero) {
  abrir(QStringLiteral("classica"));
  girar(10ms);
  EXPECT_EQ(convite_grupo::salasAbertas().valor(), 1);
  // With the shared counter forced to 0, the closing room would take it to -1. The expected 0
  // shows that the count stops at the bottom.
  convite_grupo::salasAbertas().definir(0);
  nav.fechar();
  girar(40ms);
  EXPECT_EQ(convite_grupo::salasAbertas().valor(), 0);
  // A room closed before its first frame never counted.
  auto* efemera = new TelaSalaPartida(jogo, QStringLiteral("classica"), true, abridor);
  // The room is counted only once it has had a first frame. Deleting it before the event loop runs
  // must neither add to the counter nor subtract from it.
  delete efemera;
  girar(20ms);
  EXPECT_EQ(convite_grupo::salasAbertas().valor(), 0);
}

TEST_F(Sala, VoltarRecusadoNaFila) {
  TelaSalaPartida& s = abrir(QStringLiteral("classica"));
  jogo.fila().acompanhar(QStringLiteral("classica"));
  girar(10ms);
  // talvezFechar asks the route whether it may close, and while queued the room refuses and shows
  // why. After the cancel the same call succeeds.
  EXPECT_FALSE(nav.talvezFechar());
  EXPECT_EQ(toast(), Textos("en").t("sala200_cancele_antes"));
  EXPECT_FALSE(s.voltar()->ativo());
  executar(s._cancelar());
  EXPECT_TRUE(nav.talvezFechar());
}

TEST_F(Sala, RefrescoEmVooAtravesDeCancelarNaoRetomaABusca) {
  TelaSalaPartida& s = abrir(QStringLiteral("classica"));
  girar(30ms);
  Fila& f = jogo.fila();
  f.acompanhar(QStringLiteral("classica"));
  // A refresh goes out while searching; its answer says the party is queued.
  respostaGrupo = {{"grupo", grupoCom({{{"id", "j1"}}, {{"id", "j2"}}})}, {"convites", Json::array()}, {"fila", {{"estado", "procurando"}, {"modo", "classica"}}}};
  // This one answer, with the party still searching, is held back on the server under the name
  // "grupo" until the test releases it. It stands for a reply that overtakes nothing and arrives
  // late.
  amb.servidor.responderUmaVez("GET", "/grupo", Resposta::json(200, respostaGrupo).segura("grupo"));
  // The server's later answers know the search was cancelled.
  Json depois = respostaGrupo;
  depois["fila"] = {{"estado", "nenhuma"}};
  // From here the ordinary handler answers with the stopped queue, while the held reply keeps the
  // older state.
  std::swap(respostaGrupo, depois);
  // Started without waiting, because its answer is being held: awaiting it here would block the
  // test before it could cancel.
  semEsperar(s._carregarGrupo());
  ASSERT_TRUE(amb.servidor.esperarSegurados(1, "grupo"));
  // The player cancels before it arrives.
  executar(s._cancelar());
  ASSERT_EQ(f.estado, EstadoFila::parada);
  ASSERT_TRUE(amb.servidor.liberar("grupo"));
  girar(60ms);
  // The late reply says procurando, but it was requested before the cancel. Its queue state must
  // be dropped, or the player would be back in a search they had just left.
  EXPECT_EQ(f.estado, EstadoFila::parada);
  // A refresh sent after the cancel is applied again.
  refrescar();
  EXPECT_TRUE(s._grupo.has_value());
  EXPECT_EQ(f.estado, EstadoFila::parada);
}

// ---- Layout ----

TEST(SalaLayout, TabelaDeEstandartes) {
  using V = std::vector<Vaga>;
  // The slots are the places beside the player's own banner: five a side leaves four. Members come
  // first, then pending invitations, then free places, so 3 members and 1 pending fill all four.
  // Bot mode alone shows a single free place, training none.
  struct Caso {
    const char* nome;
    double W, H;
    const char* modo;
    bool iaSolo;
    int porTime, outros, pendentes;
    V vagas;
    bool solo;
  } casos[] = {
      {"5 sozinho", 900, 420, "classica", false, 5, 0, 0, V{Vaga::livre, Vaga::livre, Vaga::livre, Vaga::livre}, false},
      {"3 sozinho", 900, 420, "gelo", false, 3, 0, 0, V{Vaga::livre, Vaga::livre}, false},
      {"ia sozinho", 900, 420, "ia", true, 5, 0, 0, V{Vaga::livre}, true},
      {"3 membros 1 pendente", 900, 420, "classica", false, 5, 3, 1, V{Vaga::membro, Vaga::membro, Vaga::membro, Vaga::aguardando}, false},
      {"treino", 900, 420, "treino", false, 5, 0, 0, V{}, true},
  };
  for (const Caso& c : casos) {
    const auto l = sala_partida::layoutEstandartes(c.W, c.H, c.modo, c.iaSolo, c.porTime, c.outros, c.pendentes);
    EXPECT_EQ(l.vagas, c.vagas) << c.nome;
    EXPECT_EQ(l.solo, c.solo) << c.nome;
    // Half of the slots, rounded down, go to the left of the player's banner: 4 give 2, 2 give 1,
    // and a single one gives 0 and stands on the right.
    EXPECT_EQ(l.aEsquerda, static_cast<int>(c.vagas.size()) / 2) << c.nome;
  }
  // Narrow and wide rows stay within the bounds.
  for (double W : {60.0, 200.0, 5000.0})
    for (double H : {40.0, 300.0, 2000.0}) {
      // The sizes run from far too small to far too large on purpose, so that both ends of the
      // width limits are reached. The solo layout has its own, wider range of 64 to 218.
      const auto l = sala_partida::layoutEstandartes(W, H, "classica", false, 5, 0, 0);
      EXPECT_GE(l.larguraOutro, 40);
      EXPECT_LE(l.larguraOutro, 130);
      EXPECT_GE(l.larguraMeu, 96);
      EXPECT_LE(l.larguraMeu, 150);
      const auto s = sala_partida::layoutEstandartes(W, H, "ia", true, 5, 0, 0);
      EXPECT_GE(s.larguraMeu, 64);
      EXPECT_LE(s.larguraMeu, 218);
      // Whatever the limits do to the sizes, the other banners keep 0.86 of the height of the
      // player's own.
      EXPECT_NEAR(l.alturaOutro, 0.86 * l.alturaMeu, 1e-9);
    }
}

TEST_F(Sala, EstandartesNaTelaEFaixaDePreparo) {
  // Three other members and one invitation fill the four slots. j2 also carries a ready flag, a
  // spell and a lane id shaped like a path, which is used further down.
  respostaGrupo = {{"grupo", grupoCom({{{"id", "j1"}}, {{"id", "j2"}, {"nome", "Bia"}, {"pronto", true}, {"pre", {{"spell", "salto"}}}, {"rotas", {"../x"}}}, {{"id", "j3"}}, {{"id", "j4"}}},
                                      {{{"id", "j5"}, {"nome", "Caio"}}})},
                   {"convites", Json::array()}};
  TelaSalaPartida& s = abrir(QStringLiteral("classica"));
  ASSERT_TRUE(esperarAte([&] { return s._grupo.has_value(); }));
  girar(20ms);
  QWidget* linha = s.estandartes();
  // Sorts the banners by their x position, since the order of child widgets need not be the order
  // on screen.
  auto ordem = [&] {
    std::vector<std::pair<int, QString>> r;
    for (QWidget* w : linha->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) r.emplace_back(w->x(), w->objectName());
    std::sort(r.begin(), r.end());
    QStringList nomes;
    for (auto& [x, n] : r) nomes << n;
    return nomes;
  };
  // Four slots put two on the left: two members, the player's own banner, the third member and
  // then the invitation.
  EXPECT_EQ(ordem(), (QStringList{"sala-membro", "sala-membro", "sala-meu", "sala-membro", "sala-aguardando"}));
  // Another player's lane id never reaches an art path.
  auto* rota = linha->findChild<IconeRota*>(QStringLiteral("sala-rota-membro"));
  ASSERT_NE(rota, nullptr);
  // The id "../x" is replaced by qualquer before the path is built, so the file name comes from
  // the known lanes and not from the other player's data.
  EXPECT_EQ(rota->caminho(), "assets/art/ui/rotas/rota_qualquer.webp");
  // Tall banners show the pre-match strip, short ones hide it.
  auto preparoVisivel = [&](const char* banner) {
    // Looks at isHidden, the strip's own setting, so the answer does not depend on whether its
    // parents are on screen. A banner without a strip counts as not showing one.
    for (QWidget* w : linha->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      if (w->objectName() == QLatin1String(banner))
        if (auto* p = w->findChild<QWidget*>(QStringLiteral("sala-preparo"))) return !p->isHidden();
    return false;
  };
  EXPECT_TRUE(preparoVisivel("sala-meu"));
  EXPECT_TRUE(preparoVisivel("sala-membro"));
  nav.resize(1280, 300);
  girar(30ms);
  // Confirms that the smaller window really made the row short; without it the two checks below
  // could fail for the wrong reason.
  EXPECT_LT(linha->height(), 208);
  EXPECT_FALSE(preparoVisivel("sala-meu"));
  EXPECT_FALSE(preparoVisivel("sala-membro"));
}

TEST_F(Sala, CancelarDesligadoNoAceiteESubRotuloRanqueado) {
  // The server marks the ranked requirement as not met. The search button is then off and its
  // second line names the level and the number of heroes needed, 6 and 6.
  TelaSalaPartida& s = abrir(QStringLiteral("ranqueada"), estadoJogador(false, {{"requisitos", {{"ranqueada", {{"ok", false}}}}}}));
  EXPECT_FALSE(s.botaoProcurar()->ativo());
  EXPECT_EQ(s.botaoProcurar()->params().sub, Textos("en").t("modo_motivo_nivel", {{"nivel", "6"}, {"herois", "6"}}));
  Fila& f = jogo.fila();
  for (EstadoFila e : {EstadoFila::procurando, EstadoFila::aceitar, EstadoFila::aguardandoServidor}) {
    // The state is written directly and no signal goes out, so the room is told to refresh by
    // hand.
    f.estado = e;
    s.atualizar();
    EXPECT_TRUE(s.botaoCancelar()->isVisibleTo(&s));
    // The cancel button stays visible in all three states but is switched off during the accept
    // step, and works again while waiting for the server.
    EXPECT_EQ(s.botaoCancelar()->ativo(), e != EstadoFila::aceitar) << static_cast<int>(e);
  }
  // Puts the queue back to rest so that the teardown does not close a room that still believes it
  // is waiting.
  f.estado = EstadoFila::parada;
  s.atualizar();
}

TEST_F(Sala, SeloDoChatEntreZeroENoventaENove) {
  Json chat = Json::array();
  for (int i = 0; i < 130; ++i) chat.push_back({{"de", "j2"}, {"nome", "Bia"}, {"texto", "oi"}});
  Json grupo = grupoCom({{{"id", "j1"}}, {{"id", "j2"}}});
  grupo["chat"] = chat;
  respostaGrupo = {{"grupo", grupo}, {"convites", Json::array()}};
  TelaSalaPartida& s = abrir(QStringLiteral("classica"));
  ASSERT_TRUE(esperarAte([&] { return s.botaoChat() != nullptr; }));
  // 130 messages from j2 and none seen yet would give 130; the count stops at 99, and the badge
  // shows the same number.
  EXPECT_EQ(s.chatNaoLido(), 99);
  ASSERT_NE(s.botaoChat()->selo(), nullptr);
  EXPECT_EQ(s.botaoChat()->selo()->contagem(), 99);
  // More seen than the list holds, as when the server's chat gets shorter: 130 - 500 is negative
  // and must read as 0.
  s._chatVisto = 500;
  EXPECT_EQ(s.chatNaoLido(), 0);
}

// ---- Friends, code and chat ----

TEST(SalaAmigos, VistoPorTempo) {
  const Textos tx("en");
  const QDateTime agora = QDateTime::fromString("2026-05-10T12:00:00Z", Qt::ISODate);
  // Gives the time that many minutes before the fixed agora, so the limits can be hit exactly and
  // do not depend on the real clock.
  auto antes = [&](int minutos) { return Json(agora.addSecs(-60LL * minutos).toString(Qt::ISODateWithMs).toStdString()); };
  auto visto = [&](const char* x) { return tx.t("status_offline_x", {{"x", x}}); };
  EXPECT_EQ(sala_partida::visto(tx, antes(59), agora), visto("59 min"));
  EXPECT_EQ(sala_partida::visto(tx, antes(60), agora), visto("1 h"));
  // The units are rounded down and change at 60 minutes and at 48 hours: 47 h 59 min still reads
  // 47 h, and one minute later it is 2 d.
  EXPECT_EQ(sala_partida::visto(tx, antes(47 * 60 + 59), agora), visto("47 h"));
  EXPECT_EQ(sala_partida::visto(tx, antes(48 * 60), agora), visto("2 d"));
  EXPECT_EQ(sala_partida::visto(tx, antes(-90), agora), visto("0 min"));  // a date in the future
  // Text that is no date, a null and a number all fall back to the plain offline text without a
  // time.
  EXPECT_EQ(sala_partida::visto(tx, Json("ontem"), agora), tx.t("grupo_offline"));
  EXPECT_EQ(sala_partida::visto(tx, Json(), agora), tx.t("grupo_offline"));
  EXPECT_EQ(sala_partida::visto(tx, Json(12), agora), tx.t("grupo_offline"));
}

TEST(SalaAmigos, CortePorPontosDeCodigo) {
  const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");  // one code point, two UTF-16 units
  EXPECT_EQ(sala_partida::cortarPontos(QString(120, 'a') + "b", 120), QString(120, 'a'));
  QString longo;
  for (int i = 0; i < 121; ++i) longo += emoji;
  const QString cortado = sala_partida::cortarPontos(longo, 120);
  // 121 emoji are 242 UTF-16 units. Cutting to 120 code points leaves 240; cutting by units would
  // have kept only 60 emoji.
  EXPECT_EQ(cortado.size(), 240);
  // A high surrogate at the end would mean that the cut went through the middle of a pair.
  EXPECT_FALSE(cortado.back().isHighSurrogate());
}

TEST_F(Sala, LinhasDeAmigosEConvites) {
  // The list arrives out of order to prove the sorting. j2 has only the flag online and no
  // presenca, and must still count as online.
  Json amigos = Json::array({
      {{"id", "j9"}, {"nome", "Off"}, {"presenca", "offline"}, {"visto_em", "lixo"}},
      {{"id", "j2"}, {"nome", "Bia"}, {"online", true}},
      {{"id", "j3"}, {"nome", "Caio"}, {"presenca", "ausente"}},
      {{"id", "j4"}, {"nome", "Duda"}, {"presenca", "procurando"}},
      {{"id", "j5"}, {"nome", "Eva"}, {"presenca", "em_partida"}},
  });
  amb.servidor.responder("GET", "/amigos", Resposta::json(200, {{"amigos", amigos}, {"codigo", "ABC"}}));
  respostaGrupo = {{"grupo", grupoCom({{{"id", "j1"}}, {{"id", "j2"}}}, {{{"id", "j3"}}})},
                   {"convites", {{{"id", 7}, {"lider", {{"id", "j8"}, {"nome", "<b>Zed</b>"}}}, {"modo", "classica"}}}}};
  TelaSalaPartida& s = abrir(QStringLiteral("classica"));
  ASSERT_TRUE(esperarAte([&] { return s._amigosCarregados && s._grupo.has_value(); }));
  girar(20ms);
  // Order: online, searching, in a match, away, offline.
  QStringList ids;
  for (const Json& a : s._amigos) ids << QString::fromStdString(a["id"].get<std::string>());
  EXPECT_EQ(ids, (QStringList{"j2", "j4", "j5", "j3", "j9"}));
  const Textos tx("en");
  // Finds the row by the player's id on each call, so it reads the current row even after the
  // panel was rebuilt. A missing row gives an empty string.
  auto status = [&](const char* id) {
    auto* linha = s.painelAmigos()->findChild<QWidget*>(QStringLiteral("sala-amigo:") + id);
    auto* t = linha ? linha->findChild<TextoVorane*>(QStringLiteral("sala-amigo-status")) : nullptr;
    return t ? t->texto() : QString();
  };
  auto temConvite = [&](const char* id) {
    auto* linha = s.painelAmigos()->findChild<QWidget*>(QStringLiteral("sala-amigo:") + id);
    return linha && linha->findChild<IconeToque*>(QStringLiteral("sala-convidar")) != nullptr;
  };
  // The party outranks the presence: j2 is online but reads as in the party, and j3 is away but
  // reads as invited. j9 has an unreadable visto_em and falls back to the plain offline text.
  EXPECT_EQ(status("j2"), tx.t("sala200_no_grupo"));
  EXPECT_EQ(status("j3"), tx.t("sala204_convidados"));
  EXPECT_EQ(status("j9"), tx.t("grupo_offline"));
  EXPECT_EQ(status("j5"), tx.t("presenca_em_partida"));
  // Members and players already invited get no invite control. Others do, whatever their presence:
  // j4 is searching and j9 is offline.
  EXPECT_FALSE(temConvite("j2"));
  EXPECT_FALSE(temConvite("j3"));
  EXPECT_TRUE(temConvite("j4"));
  EXPECT_TRUE(temConvite("j9"));
  // Online or searching only in the header.
  EXPECT_EQ(s.painelAmigos()->findChildren<TextoVorane*>()[0]->texto(), tx.t("amigos_online_x", {{"n", "2"}}));
  // The invitation row shows the leader's name as plain text.
  auto* convite = s.painelAmigos()->findChild<QWidget*>(QStringLiteral("sala-convite"));
  ASSERT_NE(convite, nullptr);
  bool achou = false;
  for (auto* t : convite->findChildren<TextoVorane*>()) achou |= t->texto() == tx.t("grupo_convite_de", {{"nome", "<b>Zed</b>"}});
  EXPECT_TRUE(achou);
  // Declining sends the invitation id and false.
  apoio::tocar(convite->findChild<IconeToque*>(QStringLiteral("sala-convite-recusar")));
  ASSERT_TRUE(esperarAte([&] { return pedidos("POST", "/grupo/responder") == 1; }));
  EXPECT_EQ(ultimoCorpo("POST", "/grupo/responder"), (Json{{"id", 7}, {"aceitar", false}}));
  // Queued: no row offers the invite control.
  jogo.fila().acompanhar(QStringLiteral("classica"));
  girar(10ms);
  EXPECT_FALSE(temConvite("j4"));
  executar(s._cancelar());
  // As a member of another's party: none either.
  respostaGrupo["grupo"]["lider"] = "j2";
  refrescar();
  EXPECT_FALSE(temConvite("j4"));
}

TEST_F(Sala, PainelDoCodigo) {
  TelaSalaPartida& s = abrir(QStringLiteral("classica"));
  ASSERT_TRUE(esperarAte([&] { return s._amigosCarregados; }));
  semEsperar(s._painelCodigo());
  ASSERT_TRUE(esperarAte([&] { return nav.topo()->findChild<QWidget*>(QStringLiteral("sala-codigo")) != nullptr; }));
  auto* copiar = nav.topo()->findChild<BotaoVorane*>(QStringLiteral("sala-copiar"));
  ASSERT_TRUE(copiar->ativo());
  apoio::tocar(copiar);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "ABC123");
  auto* campo = nav.topo()->findChild<CampoVorane*>(QStringLiteral("sala-codigo-campo"));
  // An error keeps the panel and the typed text.
  amb.servidor.responderUmaVez("POST", "/amigos/adicionar", Resposta::json(404, {{"codigo", "codigo_invalido"}}));
  // The code is trimmed and put in upper case for the request only: AB12CD is sent, while the
  // field keeps what was typed.
  campo->editor()->setText("  ab12cd ");
  apoio::tocar(nav.topo()->findChild<BotaoVorane*>(QStringLiteral("sala-adicionar")));
  ASSERT_TRUE(esperarAte([&] { return pedidos("POST", "/amigos/adicionar") == 1; }));
  // The request is counted before its answer has been handled, so the error gets this time to take
  // effect before the panel is checked.
  girar(30ms);
  EXPECT_EQ(ultimoCorpo("POST", "/amigos/adicionar")["codigo"], "AB12CD");
  ASSERT_NE(nav.topo()->findChild<QWidget*>(QStringLiteral("sala-codigo")), nullptr);
  EXPECT_EQ(campo->editor()->text(), "  ab12cd ");
  // The 404 was a single answer and is used up. The second tap gets the standing 200, which closes
  // the panel and shows the confirmation.
  apoio::tocar(nav.topo()->findChild<BotaoVorane*>(QStringLiteral("sala-adicionar")));
  ASSERT_TRUE(esperarAte([&] { return nav.topo()->findChild<QWidget*>(QStringLiteral("sala-codigo")) == nullptr; }));
  EXPECT_EQ(toast(), Textos("en").t("sala200_pedido_enviado"));
  // Without any code the copy button is off.
  amb.servidor.responder("GET", "/amigos", Resposta::json(200, {{"amigos", Json::array()}}));
  // The code from the first load is still held by the room, so it is removed too; changing the
  // server's answer alone would leave the button on.
  s._codigo.reset();
  semEsperar(s._painelCodigo());
  ASSERT_TRUE(esperarAte([&] { return nav.topo()->findChild<QWidget*>(QStringLiteral("sala-codigo")) != nullptr; }));
  EXPECT_FALSE(nav.topo()->findChild<BotaoVorane*>(QStringLiteral("sala-copiar"))->ativo());
  nav.fechar();
}

TEST_F(Sala, ChatDoGrupo) {
  Json grupo = grupoCom({{{"id", "j1"}}, {{"id", "j2"}}});
  respostaGrupo = {{"grupo", grupo}, {"convites", Json::array()}};
  // The answer to a sent message carries the whole chat, not just the new line, and the list is
  // expected to show both rows from it.
  Json depois = Json::array({{{"de", "j2"}, {"nome", "Bia"}, {"texto", "oi"}}, {{"de", "j1"}, {"nome", "Ana"}, {"texto", "bora"}}});
  amb.servidor.responder("POST", "/grupo/chat", Resposta::json(200, {{"chat", depois}}));
  TelaSalaPartida& s = abrir(QStringLiteral("classica"));
  ASSERT_TRUE(esperarAte([&] { return s.botaoChat() != nullptr; }));
  apoio::tocar(s.botaoChat());
  ASSERT_TRUE(esperarAte([&] { return nav.topo()->findChild<QWidget*>(QStringLiteral("sala-chat")) != nullptr; }));
  // The empty state.
  auto* lista = nav.topo()->findChild<QWidget*>(QStringLiteral("sala-chat-lista"));
  ASSERT_NE(lista->findChild<EstadoVazio*>(), nullptr);
  QLineEdit* campo = nav.topo()->findChild<CampoVorane*>(QStringLiteral("sala-chat-campo"))->editor();
  // Blank sends nothing.
  campo->setFocus();
  QTest::keyClicks(campo, "   ");
  QTest::keyClick(campo, Qt::Key_Return);
  girar(30ms);
  // The three spaces trim to nothing, so no request goes out, and the field is left as it was.
  EXPECT_EQ(pedidos("POST", "/grupo/chat"), 0u);
  EXPECT_EQ(campo->text(), "   ");
  // A 121st character is refused.
  campo->clear();
  // The keys are typed one by one so that the field's own limit applies; 120 characters stay and
  // the last is not accepted.
  QTest::keyClicks(campo, QString(121, 'x'));
  EXPECT_EQ(campo->text().size(), 120);
  campo->setText("  bora ");
  QTest::keyClick(campo, Qt::Key_Return);
  ASSERT_TRUE(esperarAte([&] { return pedidos("POST", "/grupo/chat") == 1; }));
  EXPECT_EQ(ultimoCorpo("POST", "/grupo/chat")["texto"], "bora");
  // The field is emptied once the message went through. On a refusal, tested below, the text stays
  // so that the player can send it again.
  ASSERT_TRUE(esperarAte([&] { return campo->text().isEmpty(); }));
  // Messages that arrive while the panel is open count as seen, so the two rows leave no unread
  // number behind.
  EXPECT_EQ(s.chatNaoLido(), 0);
  ASSERT_TRUE(esperarAte([&] { return lista->findChildren<QWidget*>(QStringLiteral("sala-chat-linha")).size() == 2; }));
  // A refused message stays in the field.
  amb.servidor.responderUmaVez("POST", "/grupo/chat", Resposta::json(429, {{"codigo", "chat_rapido"}}));
  campo->setText("de novo");
  QTest::keyClick(campo, Qt::Key_Return);
  ASSERT_TRUE(esperarAte([&] { return pedidos("POST", "/grupo/chat") == 2; }));
  girar(30ms);
  EXPECT_EQ(campo->text(), "de novo");
  EXPECT_EQ(toast(), Textos("en").erro("chat_rapido"));
  nav.fechar();
}

// ---- Pictures ----

TEST_F(Sala, Telas) {
  Json amigos = Json::array({{{"id", "j2"}, {"nome", "Bia"}, {"presenca", "online"}, {"liga", {{"id", "prisma"}, {"divisao", 2}}}},
                             {{"id", "j4"}, {"nome", "Duda"}, {"presenca", "procurando"}},
                             {{"id", "j9"}, {"nome", "Off"}, {"presenca", "offline"}, {"visto_em", "2020-01-01T00:00:00Z"}}});
  amb.servidor.responder("GET", "/amigos", Resposta::json(200, {{"amigos", amigos}, {"codigo", "ABC123"}}));
  // Goes through the room's main states once per language and saves a picture of each. The
  // language is set before the room is opened, so its texts are built in it.
  for (const char* lingua : {"pt", "en", "ja"}) {
    jogo.lingua = QString::fromLatin1(lingua);
    // The previous round left a party in this answer; the solo pictures need the room without one.
    respostaGrupo = {{"grupo", nullptr}, {"convites", Json::array()}};
    TelaSalaPartida& solo = abrir(QStringLiteral("ia"));
    ASSERT_TRUE(esperarAte([&] { return solo._amigosCarregados; }));
    girar(20ms);
    apoio::salvarTela(nav, "sala", "solo", lingua);
    // The friends title and the lane summary sit on the line of the glyphs beside them.
    const auto centroY = [&](QWidget* w) { return w->mapTo(&solo, w->rect().center()).y(); };
    // Both centres are converted to the coordinates of the room, since the widgets have different
    // parents. Two pixels of difference are allowed for rounding.
    EXPECT_NEAR(centroY(solo.findChild<QWidget*>("sala-amigos-titulo")), centroY(solo.findChild<QWidget*>("sala-codigo-btn")), 2);
    EXPECT_NEAR(centroY(solo.infoRodape()), centroY(solo.findChild<QWidget*>("sala-rotas")), 2);
    EXPECT_TRUE(solo.botaoTreino()->isVisibleTo(&solo));
    semEsperar(solo._painelCodigo());
    ASSERT_TRUE(esperarAte([&] { return nav.topo()->findChild<QWidget*>(QStringLiteral("sala-codigo")) != nullptr; }));
    girar(20ms);
    apoio::salvarTela(nav, "sala", "amigos", lingua);
    EXPECT_EQ(nav.topo()->findChild<TextoVorane*>(QStringLiteral("sala-codigo-meu"))->texto(), "ABC123");
    nav.fechar();
    girar(20ms);
    jogo.fila().acompanhar(QStringLiteral("ia"));
    girar(20ms);
    apoio::salvarTela(nav, "sala", "procurando", lingua);
    EXPECT_EQ(solo.estadoBusca()->texto(), Textos(lingua).t("procurando_partida").toUpper());
    // Scaled down to its line rather than cut.
    EXPECT_LE(tema::larguraTexto(solo.estadoBusca()->estilo(), solo.estadoBusca()->texto()), solo.estadoBusca()->width());
    executar(solo._cancelar());
    nav.fechar();
    girar(20ms);

    Json grupo = grupoCom({{{"id", "j1"}, {"nome", "Ana"}}, {{"id", "j2"}, {"nome", "Bia"}, {"pronto", true}}}, {{{"id", "j4"}, {"nome", "Duda"}}});
    grupo["chat"] = Json::array({{{"de", "j2"}, {"nome", "Bia"}, {"texto", "gg"}}, {{"de", "j1"}, {"nome", "Ana"}, {"texto", "bora"}}});
    respostaGrupo = {{"grupo", grupo}, {"convites", Json::array()}};
    TelaSalaPartida& g = abrir(QStringLiteral("classica"));
    ASSERT_TRUE(esperarAte([&] { return g._grupo.has_value() && g._amigosCarregados; }));
    girar(20ms);
    apoio::salvarTela(nav, "sala", "grupo", lingua);
    // Bia is ready and Ana is not, which gives 1 of 2. Duda is only invited and does not count
    // toward the total.
    EXPECT_EQ(g.botaoProcurar()->params().sub, Textos(lingua).t("sala200_prontos", {{"a", "1"}, {"b", "2"}}));
    semEsperar(g._abrirChat());
    ASSERT_TRUE(esperarAte([&] { return nav.topo()->findChild<QWidget*>(QStringLiteral("sala-chat")) != nullptr; }));
    girar(20ms);
    apoio::salvarTela(nav, "sala", "chat", lingua);
    nav.fechar();
    girar(20ms);
    // The first close took the chat panel away; this one closes the room, so the next language
    // starts from the lobby.
    nav.fechar();
    girar(20ms);
  }
}

}  // namespace
