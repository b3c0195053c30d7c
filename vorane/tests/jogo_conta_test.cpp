// Account and session operations of the app state, over the fake game server.
#include "src/estado/jogo.hpp"

#include "src/l10n/textos.hpp"

#include "apoio/ambiente_jogo.hpp"
#include "apoio/relogio_gravador.hpp"
#include "apoio/tarefas.hpp"

#include <QDateTime>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>
#include <variant>

namespace {

using apoio::Pedido;
using apoio::Resposta;
using apoio::esperarAte;
using apoio::executar;
using namespace std::chrono_literals;

// Two different players, so a test can see where the state came from. Tests sign in with j1's
// document set by hand, while the fake server answers with j2's; finding estadoJ2 afterwards
// proves that the state was loaded again.
const Json estadoJ1 = {{"perfil", {{"id", "j1"}, {"nome", "Ana"}}}, {"moedas", {{"lumens", 500}}}};
const Json estadoJ2 = {{"perfil", {{"id", "j2"}, {"nome", "Bia"}}}};

// Request bodies compared without regard to key order.
nlohmann::json semOrdem(const Json& j) { return nlohmann::json::parse(j.dump()); }

struct JogoConta : ::testing::Test {
  apoio::AmbienteJogo amb;
  // A reference into amb, so it must stay declared after it: members are initialised in
  // declaration order.
  Jogo& jogo = amb.jogo;

  // Standing answer for every state load. Tests that need a failure register their own answer over
  // it.
  JogoConta() { amb.servidor.responder("GET", "/estado", Resposta::json(200, estadoJ2)); }

  std::vector<Pedido> pedidos(QByteArrayView metodo, const char* caminho) const {
    return amb.servidor.pedidosPara(metodo, QString::fromLatin1(caminho));
  }
  // Signed in as j1 with the token also stored.
  void logarJ1(const QString& token = QStringLiteral("velho")) {
    // Goes through the real save, so it adds one write to the vault counter. The state is then
    // assigned directly, which sends no notification and leaves amb.mudancas at 0.
    executar(amb.api.salvarToken(token));
    jogo.estado = estadoJ1;
  }
  // Index of the first request to `caminho` in arrival order (-1 when none).
  int indice(const char* caminho) const {
    const auto& todos = amb.servidor.pedidos();
    // Compares the path only and ignores the method, so it suits paths that a test uses with a
    // single method.
    for (size_t i = 0; i < todos.size(); ++i)
      if (todos[i].caminho == QLatin1String(caminho)) return static_cast<int>(i);
    return -1;
  }
};

// Sign-in

TEST(JogoEntrada, CadaFormaDeEntrarEnviaSeuPedidoEAbreASessao) {
  // One row per way of signing in: the path, the exact body expected there, and the call that must
  // produce it. The shared loop then checks that each of them opens a session in the same way.
  struct Caso {
    const char* nome;
    const char* caminho;
    Json corpo;
    std::function<QCoro::Task<Json>(Jogo&)> operacao;
  };
  // The bodies pin what the operations add or leave out. Registration sends aceite as true by
  // itself and documentos_aceitos only when documents are given; the social confirmation sends
  // either senha or codigo, without an empty field for the other.
  const Caso casos[] = {
      {"e-mail", "/auth/login", {{"email", "a@b.c"}, {"senha", "s3"}},
       [](Jogo& j) { return j.entrar(QStringLiteral("a@b.c"), QStringLiteral("s3")); }},
      {"cadastro", "/auth/cadastro", {{"email", "a@b.c"}, {"senha", "s3"}, {"nome", "Ana"}, {"aceite", true}},
       [](Jogo& j) { return j.cadastrar(QStringLiteral("a@b.c"), QStringLiteral("s3"), QStringLiteral("Ana"), std::nullopt); }},
      {"cadastro com documentos", "/auth/cadastro",
       {{"email", "a@b.c"}, {"senha", "s3"}, {"nome", "Ana"}, {"aceite", true}, {"documentos_aceitos", {{"termos", 3}}}},
       [](Jogo& j) {
         return j.cadastrar(QStringLiteral("a@b.c"), QStringLiteral("s3"), QStringLiteral("Ana"), Json{{"termos", 3}});
       }},
      {"nova senha", "/auth/redefinir", {{"email", "a@b.c"}, {"codigo", "123456"}, {"senha", "n0va"}},
       [](Jogo& j) { return j.redefinirSenha(QStringLiteral("a@b.c"), QStringLiteral("123456"), QStringLiteral("n0va")); }},
      {"convidado", "/auth/convidado", Json::object(), [](Jogo& j) { return j.entrarConvidado(); }},
      {"social com senha", "/auth/social/confirmar", {{"vale", "v1"}, {"senha", "s3"}},
       [](Jogo& j) { return j.confirmarSocial(QStringLiteral("v1"), QStringLiteral("s3")); }},
      {"social com codigo", "/auth/social/confirmar", {{"vale", "v1"}, {"codigo", "654321"}},
       [](Jogo& j) { return j.confirmarSocial(QStringLiteral("v1"), std::nullopt, QStringLiteral("654321")); }},
  };
  const Json sessao = {{"token", "novo"}, {"jogador", {{"id", "j2"}}}};
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    // A new environment for each row, so the request counts of 1 and the stored token cannot come
    // from the row before.
    apoio::AmbienteJogo amb;
    amb.servidor.responder("POST", caso.caminho, Resposta::json(200, sessao));
    amb.servidor.responder("GET", "/estado", Resposta::json(200, estadoJ2));

    const Json resposta = executar(caso.operacao(amb.jogo));

    EXPECT_EQ(resposta, sessao);
    const auto enviados = amb.servidor.pedidosPara("POST", QString::fromLatin1(caso.caminho));
    ASSERT_EQ(enviados.size(), 1u);
    EXPECT_EQ(semOrdem(enviados[0].json()), semOrdem(caso.corpo));
    EXPECT_EQ(amb.api.token(), QStringLiteral("novo"));
    // The token must be in memory and in the vault; memory alone would not survive a restart.
    EXPECT_EQ(amb.cofre.valor(QStringLiteral("vq_token")), QStringLiteral("novo"));
    ASSERT_TRUE(amb.jogo.estado);
    EXPECT_EQ(*amb.jogo.estado, estadoJ2);
    EXPECT_TRUE(amb.jogo.logado());
    // Only a lower bound, since the number of notifications while a session opens is not part of
    // what this test fixes.
    EXPECT_GE(amb.mudancas, 1);
    const auto estados = amb.servidor.pedidosPara("GET", QStringLiteral("/estado"));
    ASSERT_EQ(estados.size(), 1u);
    // Shows the order of the steps: the new token is already in use when the state is requested.
    EXPECT_EQ(estados[0].cabecalho("authorization"), "Bearer novo");
  }
}

TEST_F(JogoConta, EntradaRecusadaOuSemTokenNaoMudaNada) {
  // Answers one request only, so the attempts further down get their own answers. The server's
  // code and status must reach the caller unchanged.
  amb.servidor.responderUmaVez("POST", "/auth/login", Resposta::json(401, {{"codigo", "credenciais_invalidas"}}));
  try {
    executar(jogo.entrar(QStringLiteral("a@b.c"), QStringLiteral("errada")));
    ADD_FAILURE() << "a recusa devia falhar";
  } catch (const ApiErro& e) {
    EXPECT_EQ(e.codigo, "credenciais_invalidas");
    EXPECT_EQ(e.status, 401);
  }

  // An answer without a token text opens nothing, and is the generic failure: no session existed,
  // so it is never "Your session ended".
  const Textos tx(QStringLiteral("en"));
  // Six answers with status 200 and no usable token: null, absent, an HTML page, an array, a
  // number and an empty body. A success status is therefore not enough; the token has to be a text
  // in an object.
  for (Resposta r : {Resposta::json(200, {{"ok", true}, {"token", nullptr}}), Resposta::json(200, {{"ok", true}}),
                     Resposta::texto(200, "<html><body>login</body></html>"), Resposta::json(200, Json::array({"tok"})),
                     Resposta::json(200, {{"token", 123456}}), Resposta::vazia(200)}) {
    amb.servidor.responderUmaVez("POST", "/auth/login", std::move(r));
    try {
      executar(jogo.entrar(QStringLiteral("a@b.c"), QStringLiteral("s3")));
      ADD_FAILURE() << "sem token devia falhar";
    } catch (const ApiErro& e) {
      EXPECT_NE(e.codigo, "sessao_invalida");
      EXPECT_EQ(tx.erro(e.codigo), "Something went wrong. Try again.");
    }
  }

  // These checks cover all seven attempts together: no token in memory, no vault write, no state,
  // no notification and no state request.
  EXPECT_FALSE(amb.api.token());
  EXPECT_EQ(amb.cofre.gravacoes, 0);
  EXPECT_FALSE(jogo.estado);
  EXPECT_EQ(amb.mudancas, 0);
  EXPECT_TRUE(pedidos("GET", "/estado").empty());
}

TEST_F(JogoConta, CadastroVinculadoSoRecarregaEMarcaAConfirmacao) {
  logarJ1(QStringLiteral("atual"));
  // Signing in above has already written to the vault, so the count is compared with this value
  // and not with 0.
  const int gravacoes = amb.cofre.gravacoes;
  // The answer says the account was linked and carries no token. The current session goes on, and
  // only its document is loaded again.
  amb.servidor.responder("POST", "/auth/cadastro", Resposta::json(200, {{"vinculada", true}, {"confirmar_email", true}}));

  executar(jogo.cadastrar(QStringLiteral("a@b.c"), QStringLiteral("s3"), QStringLiteral("Ana"), std::nullopt));

  EXPECT_TRUE(jogo.confirmarEmail);
  EXPECT_EQ(*jogo.estado, estadoJ2);
  EXPECT_EQ(amb.api.token(), QStringLiteral("atual"));
  // An unchanged count shows that the token was not even rewritten with the same value.
  EXPECT_EQ(amb.cofre.gravacoes, gravacoes);
}

TEST_F(JogoConta, ConclusaoSocialVinculadaRecarregaESenaoAbre) {
  logarJ1(QStringLiteral("atual"));
  const Json vinculada = {{"vinculada", true}};
  // A linked answer keeps the current token and reloads the state. The operation hands back the
  // answer it was given, in this case and in the one below.
  EXPECT_EQ(executar(jogo.concluirEntradaSocial(vinculada)), vinculada);
  EXPECT_EQ(amb.api.token(), QStringLiteral("atual"));
  EXPECT_EQ(pedidos("GET", "/estado").size(), 1u);

  const Json sessao = {{"token", "social"}};
  EXPECT_EQ(executar(jogo.concluirEntradaSocial(sessao)), sessao);
  EXPECT_EQ(amb.api.token(), QStringLiteral("social"));
  // The count is cumulative: one load for the linked answer and one for the new session.
  EXPECT_EQ(pedidos("GET", "/estado").size(), 2u);
}

// Session switch of the account flow

TEST_F(JogoConta, TrocaParaOMesmoJogadorGuardaOTokenSemEncerrarNoServidor) {
  logarJ1();
  // The answer names j1, the player already signed in, so the switch only replaces the token.
  // Ending the old session on the server is kept for a change of player.
  executar(jogo.abrirSessaoDeConta({{"token", "novo"}, {"jogador", {{"id", "j1"}}}}));

  EXPECT_TRUE(pedidos("POST", "/session/logout").empty());
  EXPECT_EQ(amb.api.token(), QStringLiteral("novo"));
  EXPECT_EQ(amb.cofre.valor(QStringLiteral("vq_token")), QStringLiteral("novo"));
  EXPECT_EQ(*jogo.estado, estadoJ2);
  // One notification: none between the old state and the new one.
  EXPECT_EQ(amb.mudancas, 1);
}

TEST_F(JogoConta, TrocaParaOutroJogadorSaiDaFilaEEncerraASessaoAntiga) {
  logarJ1();
  // The poll is held open, so the queue still has a request in flight when the switch begins.
  amb.servidor.responder("GET", "/fila/estado", Resposta::json(200, {{"estado", "procurando"}}).segura("poll"));
  amb.servidor.responder("POST", "/fila/sair", Resposta::json(200, {{"ok", true}}));
  amb.servidor.responder("POST", "/session/logout", Resposta::json(200, {{"ok", true}}));
  jogo.fila().acompanhar(QStringLiteral("classica"));
  // Waits until the server really holds the poll; without this the switch could start before the
  // queue is active.
  ASSERT_TRUE(amb.servidor.esperarSegurados(1, "poll"));
  // Every value that belongs to the old session is filled in, so that the checks at the end can
  // show each one being cleared for the next player.
  jogo.motivoSaida = QStringLiteral("session_replaced");
  jogo.condutaAuto = Json{{"pode_jogar", false}};
  jogo.jogoLimpo = RespostaJogoLimpo{QStringLiteral("suspensa"), std::nullopt};
  jogo.handoff = Json{{"id", "h1"}};
  jogo.confirmarEmail = true;

  executar(jogo.abrirSessaoDeConta({{"token", "novo"}, {"jogador", {{"id", "j2"}}}}));

  EXPECT_EQ(jogo.fila().estado, EstadoFila::parada);
  const auto logout = pedidos("POST", "/session/logout");
  ASSERT_EQ(logout.size(), 1u);
  // The logout must carry the old token, because it is the old session that has to end. It is
  // therefore sent before the new token takes over.
  EXPECT_EQ(logout[0].cabecalho("authorization"), "Bearer velho");
  // Required order: leave the queue, end the old session, load the new state. The first two need
  // the old token and the last one the new.
  EXPECT_LT(indice("/fila/sair"), indice("/session/logout"));
  EXPECT_LT(indice("/session/logout"), indice("/estado"));
  EXPECT_EQ(pedidos("GET", "/estado")[0].cabecalho("authorization"), "Bearer novo");
  EXPECT_EQ(*jogo.estado, estadoJ2);
  EXPECT_FALSE(jogo.motivoSaida);
  EXPECT_FALSE(jogo.condutaAuto);
  EXPECT_FALSE(jogo.jogoLimpo);
  EXPECT_FALSE(jogo.handoff);
  EXPECT_FALSE(jogo.confirmarEmail);
}

TEST_F(JogoConta, TrocaDesisteQuandoOutraSessaoChegaNoMeioDoCaminho) {
  logarJ1();
  amb.servidor.responder("GET", "/fila/estado", Resposta::json(200, {{"estado", "procurando"}}).segura("poll"));
  amb.servidor.responder("POST", "/fila/sair", Resposta::json(200, {{"ok", true}}).segura("sair"));
  jogo.fila().acompanhar(QStringLiteral("classica"));
  ASSERT_TRUE(amb.servidor.esperarSegurados(1, "poll"));

  // The task runs up to its first wait without being awaited, so the switch is already under way
  // and stops at the held request to leave the queue.
  auto troca = jogo.abrirSessaoDeConta({{"token", "novo"}, {"jogador", {{"id", "j2"}}}});
  ASSERT_TRUE(amb.servidor.esperarSegurados(1, "sair"));
  // Changes the token while the switch is suspended. When it resumes, it must notice that the
  // session it started from is no longer the current one.
  amb.api.definirToken(QStringLiteral("outra"));  // e.g. a token rotated meanwhile
  amb.servidor.liberar("sair");
  try {
    executar(std::move(troca));
    ADD_FAILURE() << "a troca devia desistir";
  } catch (const ApiErro& e) {
    EXPECT_EQ(e.codigo, "sessao_alterada");
    EXPECT_EQ(e.status, 409);
  }
  // Giving up means touching nothing more: no logout is sent, and the token that arrived in
  // between stays.
  EXPECT_TRUE(pedidos("POST", "/session/logout").empty());
  EXPECT_EQ(amb.api.token(), QStringLiteral("outra"));
}

TEST_F(JogoConta, TrocaSemTokenOuComFalhaAoAbrir) {
  logarJ1();
  // An empty text, a missing field and a number are all refused as a token.
  for (const Json& semToken : {Json{{"token", ""}}, Json{{"jogador", {{"id", "j2"}}}}, Json{{"token", 7}}}) {
    try {
      executar(jogo.abrirSessaoDeConta(semToken));
      ADD_FAILURE() << semToken.dump();
    } catch (const ApiErro& e) {
      // The account flow reports sessao_invalida here, unlike the sign-in above, where the same
      // kind of answer is a generic failure.
      EXPECT_EQ(e.codigo, "sessao_invalida");
      EXPECT_EQ(e.status, 401);
    }
  }
  EXPECT_EQ(amb.api.token(), QStringLiteral("velho"));
  EXPECT_EQ(*jogo.estado, estadoJ1);
  EXPECT_EQ(amb.mudancas, 0);
  // The token is checked before anything else happens, so a bad answer costs neither a request nor
  // the current session.
  EXPECT_TRUE(amb.servidor.pedidos().empty());

  // The new session is stored but its document does not load: listeners hear of the empty state.
  amb.servidor.responder("GET", "/estado", Resposta::json(500, {{"codigo", "interno"}}));
  // The answer names the same player, so no logout is involved and the only failing step is the
  // state load.
  EXPECT_THROW(executar(jogo.abrirSessaoDeConta({{"token", "novo"}, {"jogador", {{"id", "j1"}}}})), ApiErro);
  EXPECT_FALSE(jogo.estado);
  // The new token stays although the load failed. Only the state is missing, and the old player's
  // document must not remain beside the new token.
  EXPECT_EQ(amb.api.token(), QStringLiteral("novo"));
  EXPECT_EQ(amb.mudancas, 1);
}

// Device hand-off

TEST(JogoTroca, RodadasComSuasEsperasAteADecisao) {
  // Marks the rows that must end in the sem_rede error, as opposed to a true or false decision.
  struct SemRede {};
  struct Caso {
    const char* nome;
    std::vector<Resposta> respostas;  // the last one answers every further round
    std::variant<bool, SemRede> resultado;
    size_t rodadas;
  };
  const Json pendente = {{"status", "pending"}};
  const Json concedida = {{"status", "granted"}, {"token", "novo"}};
  // Polling ends with true on granted, and with false on kept, refused, expired, cancelled or a
  // 404. A granted body with status 500 does not count and polling goes on. After 12 rounds it
  // gives up: with an error if no round got an answer, with false if at least one did, even a 503.
  const Caso casos[] = {
      {"concedida na terceira", {Resposta::json(200, pendente), Resposta::travada(), Resposta::json(200, concedida)}, true, 3},
      {"mantida na primeira", {Resposta::json(200, {{"status", "kept"}})}, false, 1},
      {"recusada com outro status", {Resposta::json(409, {{"status", "refused"}})}, false, 1},
      {"expirada", {Resposta::json(200, pendente), Resposta::json(200, {{"status", "expired"}})}, false, 2},
      {"cancelada", {Resposta::json(200, {{"status", "cancelled"}})}, false, 1},
      {"404", {Resposta::json(200, pendente), Resposta::json(404, {{"codigo", "x"}})}, false, 2},
      {"concedida com outro status continua", {Resposta::json(500, concedida), Resposta::json(200, pendente)}, false, 12},
      {"sempre pendente", {Resposta::json(200, pendente)}, false, 12},
      {"sempre sem resposta", {Resposta::travada()}, SemRede{}, 12},
      {"sem resposta so no inicio", {Resposta::travada(), Resposta::json(503, {})}, false, 12},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    // Rounds without an answer end at the Api's 15 s limit, here 150 ms.
    apoio::RelogioGravador relogio;
    // Two clocks with separate jobs: the recording one notes the waits between rounds, and this
    // one shortens the request limit a hundredfold.
    apoio::RelogioAcelerado relogioApi(100);
    apoio::AmbienteJogo amb(&relogio, relogioApi);
    amb.servidor.responder("GET", "/estado", Resposta::json(200, estadoJ2));
    // Every answer but the last is used once, in order; the last one is registered as permanent.
    // Writing i + 1 on the left avoids subtracting from an unsigned size.
    for (size_t i = 0; i + 1 < caso.respostas.size(); ++i)
      amb.servidor.responderUmaVez("POST", "/session/handoff/poll", caso.respostas[i]);
    amb.servidor.responder("POST", "/session/handoff/poll", caso.respostas.back());
    const Json ticket = {{"id", "h1"}, {"secret", "s3cr3t"}};

    if (std::holds_alternative<SemRede>(caso.resultado)) {
      try {
        executar(amb.jogo.esperarTroca(ticket));
        ADD_FAILURE() << "sem rede devia falhar";
      } catch (const ApiErro& e) {
        EXPECT_EQ(e.codigo, "sem_rede");
        EXPECT_EQ(e.status, 0);
      }
    } else {
      EXPECT_EQ(executar(amb.jogo.esperarTroca(ticket)), std::get<bool>(caso.resultado));
    }

    const auto polls = amb.servidor.pedidosPara("POST", QStringLiteral("/session/handoff/poll"));
    ASSERT_EQ(polls.size(), caso.rodadas);
    // Each round sends the whole ticket again, both id and secret.
    for (const Pedido& p : polls) EXPECT_EQ(p.json(), ticket);
    // 1.5 s between rounds, none after the last (an opened session then starts the timers of
    // its own channels).
    const bool aberta = std::holds_alternative<bool>(caso.resultado) && std::get<bool>(caso.resultado);
    // An opened session may add waits of its own, so only the first rounds minus one are compared:
    // 3 rounds give 2 waits. The minimum keeps the range inside the list; with too few waits the
    // sizes differ and the comparison fails.
    const size_t esperas = std::min(relogio.duracoes.size(), caso.rodadas - 1);
    EXPECT_EQ(std::vector<std::chrono::milliseconds>(relogio.duracoes.begin(), relogio.duracoes.begin() + esperas),
              std::vector<std::chrono::milliseconds>(caso.rodadas - 1, 1500ms));
    // Without an opened session nothing else uses this clock, so the total is exact: 12 rounds
    // record 11 waits and none after the last.
    if (!aberta) { EXPECT_EQ(relogio.duracoes.size(), caso.rodadas - 1); }
    EXPECT_EQ(amb.api.token() == QStringLiteral("novo"), aberta);
    // Only a granted hand-off may leave the app signed in; each of the other outcomes keeps it
    // signed out.
    EXPECT_EQ(amb.jogo.logado(), aberta);
  }
}

TEST_F(JogoConta, TrocaConcedidaPeloCaminhoDadoNaoAbreSozinha) {
  amb.servidor.responder("POST", "/session/handoff/poll", Resposta::json(200, {{"status", "granted"}, {"token", "novo"}}));
  Json recebida;
  // With a callback given, the granted answer goes to the caller, who decides how to open the
  // session. The lambda writes to recebida by reference, which works because executar finishes
  // before the variable goes out of scope.
  const Jogo::AbrirSessao aoLiberar = [&recebida](Json resposta) -> QCoro::Task<> {
    recebida = std::move(resposta);
    co_return;
  };
  EXPECT_TRUE(executar(jogo.esperarTroca({{"id", "h1"}, {"secret", "s"}}, aoLiberar)));
  EXPECT_EQ(recebida["token"], "novo");
  // The default opening must not run as well, so there is no token and no state load.
  EXPECT_FALSE(amb.api.token());
  EXPECT_TRUE(pedidos("GET", "/estado").empty());
}

TEST_F(JogoConta, ResponderTrocaEnviaADecisaoDoPedidoPendente) {
  // The server fails every answer. The call must still not throw, and the pending request is
  // dropped all the same.
  amb.servidor.responder("POST", "/session/answer", Resposta::json(500, {}));
  for (const bool liberar : {true, false}) {
    SCOPED_TRACE(liberar);
    // The request log and the counter are cleared on each pass, so both decisions can be checked
    // for exactly one request and one notification.
    amb.servidor.limparRegistro();
    amb.mudancas = 0;
    jogo.handoff = Json{{"id", "h9"}, {"label", "PC da sala"}};
    executar(jogo.responderTroca(liberar));
    EXPECT_FALSE(jogo.handoff);
    EXPECT_EQ(amb.mudancas, 1);
    const auto enviados = pedidos("POST", "/session/answer");
    ASSERT_EQ(enviados.size(), 1u);
    // The id travels as handoffId, and true becomes "release" while false becomes "keep". The
    // label is not sent.
    EXPECT_EQ(semOrdem(enviados[0].json()), semOrdem({{"handoffId", "h9"}, {"decision", liberar ? "release" : "keep"}}));
  }

  amb.servidor.limparRegistro();
  amb.mudancas = 0;
  // With nothing pending there is no request, but listeners are still notified once.
  executar(jogo.responderTroca(true));
  EXPECT_EQ(amb.mudancas, 1);
  EXPECT_TRUE(amb.servidor.pedidos().empty());
}

// Closing a session

TEST(JogoSaida, SairEncerraASessaoMesmoQuandoOServidorFalha) {
  // Three outcomes of the logout request. The local session must end the same way in each, so that
  // a server that is down cannot keep a player signed in.
  const std::pair<const char*, Resposta> casos[] = {
      {"aceito", Resposta::json(200, {{"ok", true}})},
      {"erro do servidor", Resposta::json(500, {{"codigo", "interno"}})},
      {"sem resposta", Resposta::derrubada()},
  };
  for (const auto& [nome, resposta] : casos) {
    SCOPED_TRACE(nome);
    apoio::AmbienteJogo amb;
    amb.servidor.responder("POST", "/session/logout", resposta);
    amb.servidor.responder("POST", "/fila/sair", Resposta::json(200, {{"ok", true}}));
    // The held poll keeps the queue active, so signing out also has to stop it and leave it on the
    // server.
    amb.servidor.responder("GET", "/fila/estado", Resposta::json(200, {{"estado", "procurando"}}).segura("poll"));
    executar(amb.api.salvarToken(QStringLiteral("tk")));
    amb.jogo.estado = estadoJ1;
    amb.jogo.jogoLimpo = RespostaJogoLimpo{QStringLiteral("banida"), std::nullopt};
    amb.jogo.condutaAuto = Json{{"pode_jogar", false}};
    amb.jogo.handoff = Json{{"id", "h1"}};
    amb.jogo.fila().acompanhar(QStringLiteral("classica"));
    ASSERT_TRUE(amb.servidor.esperarSegurados(1, "poll"));

    executar(amb.jogo.sair());

    // (The network layer may send a request again once when the connection drops.)
    const auto logout = amb.servidor.pedidosPara("POST", QStringLiteral("/session/logout"));
    ASSERT_GE(logout.size(), 1u);
    // The logout still carries the token, so it is sent before the token is erased.
    EXPECT_EQ(logout[0].cabecalho("authorization"), "Bearer tk");
    EXPECT_EQ(amb.servidor.pedidosPara("POST", QStringLiteral("/fila/sair")).size(), 1u);
    EXPECT_EQ(amb.jogo.fila().estado, EstadoFila::parada);
    EXPECT_FALSE(amb.api.token());
    // The vault has to be empty too, or the next start would find the session again.
    EXPECT_FALSE(amb.cofre.valor(QStringLiteral("vq_token")));
    EXPECT_FALSE(amb.jogo.estado);
    EXPECT_FALSE(amb.jogo.logado());
    // Blocks and a pending hand-off belong to the player who left and must not meet the next one.
    EXPECT_FALSE(amb.jogo.jogoLimpo);
    EXPECT_FALSE(amb.jogo.condutaAuto);
    EXPECT_FALSE(amb.jogo.handoff);
    EXPECT_GE(amb.mudancas, 1);
  }
}

TEST_F(JogoConta, ContaExcluidaEncerraSemPedido) {
  logarJ1();
  // The session generation has to grow when the session ends, so its value is kept for comparison.
  const int geracao = amb.api.geracaoSessao();
  // This call is not a task: the token and the state are gone as soon as it returns, and the
  // checks below rely on that.
  jogo.contaExcluida();
  EXPECT_FALSE(amb.api.token());
  EXPECT_GT(amb.api.geracaoSessao(), geracao);
  EXPECT_FALSE(jogo.estado);
  EXPECT_EQ(amb.mudancas, 1);
  // Erasing the vault entry finishes later than the call, so this waits for it instead of checking
  // at once.
  EXPECT_TRUE(esperarAte([&] { return !amb.cofre.valor(QStringLiteral("vq_token")); }));
  // The account no longer exists, so there is no session to end on the server and not even a
  // logout is sent.
  EXPECT_TRUE(amb.servidor.pedidos().empty());
}

// Blocks and the offline retry

TEST_F(JogoConta, RevisaoDaCondutaLiberaSoQuandoPodeJogar) {
  logarJ1();
  // A block is in place at the start; the three reviews below run against it one after the other.
  jogo.condutaAuto = Json{{"conduta_auto", {{"pode_jogar", false}}}};
  amb.servidor.responderUmaVez("GET", "/conduta/minha", Resposta::json(200, {{"pode_jogar", false}}));
  executar(jogo.reverConduta());
  EXPECT_TRUE(jogo.condutaAuto);
  // While the player is still blocked there is no reason to load the state again.
  EXPECT_TRUE(pedidos("GET", "/estado").empty());

  amb.servidor.responderUmaVez("GET", "/conduta/minha", Resposta::json(500, {{"codigo", "interno"}}));
  // A failed review reaches the caller as an error and keeps the block: only a clear pode_jogar of
  // true lifts it.
  EXPECT_THROW(executar(jogo.reverConduta()), ApiErro);
  EXPECT_TRUE(jogo.condutaAuto);

  amb.servidor.responderUmaVez("GET", "/conduta/minha", Resposta::json(200, {{"pode_jogar", true}}));
  executar(jogo.reverConduta());
  EXPECT_FALSE(jogo.condutaAuto);
  // Lifting the block also reloads the state, here seen by j2's document replacing j1's.
  EXPECT_EQ(*jogo.estado, estadoJ2);
}

TEST(JogoTentarDeNovo, ResultadoPorRespostaDoEstado) {
  // Each row gives the answer to the state request and three results: the return value, whether
  // the server still counts as down, and whether the token survives.
  struct Caso {
    const char* nome;
    Resposta resposta;
    bool resultado;
    bool servidorFora;
    bool tokenFica;
  };
  // A 401 or 403 is a real answer that rejects the session, so the token goes and the server no
  // longer counts as down. A 503 or a dropped connection says nothing about the session, so the
  // token stays for a later try.
  const Caso casos[] = {
      {"carregou", Resposta::json(200, estadoJ1), true, false, true},
      {"401", Resposta::json(401, {{"codigo", "x"}}), false, false, false},
      {"403", Resposta::json(403, {{"codigo", "x"}}), false, false, false},
      {"503", Resposta::json(503, {}), false, true, true},
      {"sem resposta", Resposta::derrubada(), false, true, true},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    apoio::AmbienteJogo amb;
    executar(amb.api.salvarToken(QStringLiteral("tk")));
    // Starts as true, so a false afterwards can only come from the retry.
    amb.jogo.servidorFora = true;
    amb.servidor.responder("GET", "/estado", caso.resposta);

    EXPECT_EQ(executar(amb.jogo.tentarDeNovo()), caso.resultado);
    EXPECT_EQ(amb.jogo.servidorFora, caso.servidorFora);
    EXPECT_EQ(amb.api.token().has_value(), caso.tokenFica);
    // Memory and vault must agree; otherwise a rejected token would come back at the next start.
    EXPECT_EQ(amb.cofre.valor(QStringLiteral("vq_token")).has_value(), caso.tokenFica);
    EXPECT_EQ(amb.jogo.logado(), caso.resultado);
  }
}

// A clock standing still at a known moment.
class RelogioParadoJogoConta final : public Relogio {
public:
  qint64 agoraMs() const override { return agora; }
  // Waits are passed on at full length, with negative ones raised to zero.
  std::chrono::milliseconds real(std::chrono::milliseconds d) const override { return std::max(d, 0ms); }
  // Milliseconds since the epoch, which is 2023-11-14 22:13:20 UTC. The row with a time zone below
  // is written against this moment.
  static constexpr qint64 agora = 1'700'000'000'000;
};

// Builds a UTC text at an offset in seconds from the standing clock. The format has no
// milliseconds, and nothing is lost because the clock stands on a whole second.
QString isoDaqui(qint64 segundos) {
  return QDateTime::fromMSecsSinceEpoch(RelogioParadoJogoConta::agora + segundos * 1000, Qt::UTC).toString(Qt::ISODate);
}

TEST(JogoBloqueio, TextoDoBloqueioDaFila) {
  // Wraps a code and an end time in the shape the state uses. The end is a Json, so rows can pass
  // null or a number as well as text.
  const auto bloqueio = [](const char* codigo, const Json& ate) {
    return Json{{"conduta", {{"nota", 40}, {"bloqueio", {{"codigo", codigo}, {"ate", ate}}}}}};
  };
  struct Caso {
    const char* nome;
    Json estado;
    std::optional<QString> texto;
  };
  // Time left is rounded up: 61 s gives 2 min, and from 3600 s on it counts in hours, so 3601 s
  // gives 2 h. The row with a time zone ends at 23:13:20 UTC, 3600 s ahead. A queue lock needs a
  // readable end in the future, while the other known codes show their text with a null end.
  // Fields of the wrong type count as no block.
  const Caso casos[] = {
      {"61 s", bloqueio("fila_bloqueada", isoDaqui(61).toStdString()), QStringLiteral("Queue locked for 2 min")},
      {"60 s", bloqueio("fila_bloqueada", isoDaqui(60).toStdString()), QStringLiteral("Queue locked for 1 min")},
      {"3600 s", bloqueio("fila_bloqueada", isoDaqui(3600).toStdString()), QStringLiteral("Queue locked for 1 h")},
      {"3601 s", bloqueio("fila_bloqueada", isoDaqui(3601).toStdString()), QStringLiteral("Queue locked for 2 h")},
      {"com fuso", bloqueio("fila_bloqueada", "2023-11-14T21:13:20-02:00"), QStringLiteral("Queue locked for 1 h")},
      {"terminado", bloqueio("fila_bloqueada", isoDaqui(-5).toStdString()), std::nullopt},
      {"agora", bloqueio("fila_bloqueada", isoDaqui(0).toStdString()), std::nullopt},
      {"sem fim", bloqueio("fila_bloqueada", nullptr), std::nullopt},
      {"fim ilegivel", bloqueio("fila_bloqueada", "amanha"), std::nullopt},
      {"fim numerico", bloqueio("fila_bloqueada", 1'700'000'100), std::nullopt},
      {"ranqueada", bloqueio("ranqueada_suspensa", nullptr), QStringLiteral("Ranked suspended")},
      {"banido", bloqueio("banido_partidas", nullptr), QStringLiteral("Banned from matches")},
      {"nota", bloqueio("conduta_baixa", nullptr), QStringLiteral("Low conduct score: ranked closed")},
      {"outro codigo", bloqueio("aviso", nullptr), std::nullopt},
      {"sem bloqueio", Json{{"conduta", {{"nota", 90}}}}, std::nullopt},
      {"conduta nao mapa", Json{{"conduta", "fila_bloqueada"}}, std::nullopt},
      {"bloqueio nao mapa", Json{{"conduta", {{"bloqueio", {1, 2}}}}}, std::nullopt},
  };
  // Declared before the environment, which receives its address, so it is destroyed after it.
  RelogioParadoJogoConta relogio;
  apoio::AmbienteJogo amb(&relogio);
  const Textos en(QStringLiteral("en"));
  EXPECT_EQ(amb.jogo.textoBloqueio(en), std::nullopt);  // signed out
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    // Replacing the document is enough between rows, since the text is worked out from the current
    // state on each call.
    amb.jogo.estado = caso.estado;
    EXPECT_EQ(amb.jogo.textoBloqueio(en), caso.texto);
  }
}

}  // namespace
