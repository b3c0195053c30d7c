// The app state's session over the fake game server: the 2 s pulse with its hand-off requests
// and token rotation, session loss, the 423 account blocks, live-event reactions, the app
// lifecycle, the sound settings and the party invitations.
#include "src/estado/jogo.hpp"

#include "src/servicos/som.hpp"

#include "apoio/ambiente_jogo.hpp"
#include "apoio/tarefas.hpp"

#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

using apoio::Pedido;
using apoio::Resposta;
using apoio::esperarAte;
using apoio::executar;
using namespace std::chrono_literals;

// The "j1" profile carries neither the guest flag nor the minor's social block, so the invitations
// are read for it. Its id also ends the key under which the live-event cursor is stored,
// "vq_aovivo_j1".
const Json estadoJ1JogoSessao = {{"perfil", {{"id", "j1"}, {"nome", "Ana"}}}};

// Puts the lifecycle back in the foreground when a test ends.
struct RestauraCicloJogoSessao {
  // The lifecycle object is shared by the whole process, so a test that ended hidden would leave
  // the next one starting in the background.
  ~RestauraCicloJogoSessao() { CicloDeVida::instancia().definir(EstadoCiclo::retomado); }
};

// A signed-in player whose channels run: pulses and live-event polls are held by the server
// until the test answers them; party invitations answer at once.
struct JogoSessao : ::testing::Test {
  // Declared before `amb` and therefore destroyed after it: the return to the foreground comes
  // when the test's app environment is already gone, and starts no reads in it.
  RestauraCicloJogoSessao restaura;
  apoio::AmbienteJogo amb;
  Jogo& jogo = amb.jogo;

  // The answers are registered before the sign-in, because the channels ask as soon as they start.
  // Pulses and live polls are held under separate labels, so a test can release one and leave the
  // other waiting.
  JogoSessao() {
    amb.servidor.responder("GET", "/estado", Resposta::json(200, estadoJ1JogoSessao));
    amb.servidor.responder("POST", "/session/pulse", Resposta::json(200, {}).segura("pulso"));
    amb.servidor.responder("POST", "/aovivo/espera", Resposta::json(200, {}).segura("vivo"));
    amb.servidor.responder("GET", "/grupo", Resposta::json(200, {{"convites", Json::array()}}));
  }

  // The stored session of a start: hooks, lifecycle observer, state document, channels.
  void entrar() {
    // The token has to be in the vault before `iniciar()` runs, since the start signs in from what
    // is stored there.
    executar(amb.cofre.gravar(QStringLiteral("vq_token"), QStringLiteral("tk")));
    executar(jogo.iniciar());
    ASSERT_TRUE(jogo.logado());
  }
  // Counts requests as they reach the server, so one that is still held counts too.
  size_t contar(QByteArrayView metodo, const char* caminho) const {
    return amb.servidor.pedidosPara(metodo, QString::fromLatin1(caminho)).size();
  }
  size_t pulsos() const { return contar("POST", "/session/pulse"); }
  // Answers the pulse in flight with `r` and waits for the next one, which starts only after
  // this answer has been handled.
  void responderPulso(const Resposta& r) {
    // Without a held pulse there would be nothing for `liberar` to answer.
    ASSERT_TRUE(amb.servidor.esperarSegurados(1, "pulso"));
    // Taken before the release, because the next pulse may arrive right after it.
    const size_t antes = pulsos();
    ASSERT_TRUE(amb.servidor.liberar("pulso", r));
    // Both conditions matter: the count shows a new request, and the held one shows that it is
    // waiting in turn. Each call therefore leaves a pulse in flight for the following call.
    ASSERT_TRUE(esperarAte([&] { return pulsos() > antes && amb.servidor.segurados("pulso") == 1; }));
  }
};

// The pulse

TEST_F(JogoSessao, PulsoACadaDoisSegundosSemSobreporEPausadoNoSegundoPlano) {
  entrar();
  // The timer exists while the channels run; after a session loss or an account block the pointer
  // is null.
  ASSERT_TRUE(jogo.pulso);
  EXPECT_TRUE(jogo.pulso->isActive());
  EXPECT_FALSE(jogo.pulso->isSingleShot());
  // The timer runs on the environment's clock, so the interval is compared with the real time
  // which that clock gives for 2 s.
  EXPECT_EQ(jogo.pulso->intervalAsDuration(), amb.relogio.real(2s));

  // Many ticks pass while one pulse is out: none overlaps it.
  ASSERT_TRUE(amb.servidor.esperarSegurados(1, "pulso"));
  apoio::girar(30ms);
  EXPECT_EQ(pulsos(), 1u);
  const Pedido primeiro = amb.servidor.pedidosPara("POST", QStringLiteral("/session/pulse"))[0];
  EXPECT_EQ(primeiro.json(), Json::object());
  EXPECT_EQ(primeiro.cabecalho("authorization"), "Bearer tk");
  responderPulso(Resposta::json(200, {}));
  // Server errors do not end the session. The helper waits for a further pulse after each answer,
  // so it also proves that the timer goes on after the 500 and the 404.
  responderPulso(Resposta::json(500, {}));
  responderPulso(Resposta::json(404, {}));
  EXPECT_TRUE(jogo.logado());

  // Minimised: the ticks skip.
  CicloDeVida::instancia().definir(EstadoCiclo::oculto);
  // The change of state takes effect inside `definir`, with no turn of the event loop.
  EXPECT_FALSE(jogo.primeiroPlano);
  const size_t antes = pulsos();
  // The pulse in flight is answered while hidden. Left out, it would itself hold back the next
  // one, and the unchanged count would say nothing about the background.
  amb.servidor.liberar("pulso", Resposta::json(200, {}));
  apoio::girar(30ms);
  EXPECT_EQ(pulsos(), antes);

  // Shown again: the pulse goes on, the document and the invitations are read again.
  const size_t estados = contar("GET", "/estado");
  // Both counts are taken before the return, so that reads made at sign-in are not mistaken for
  // new ones.
  const size_t grupos = contar("GET", "/grupo");
  CicloDeVida::instancia().definir(EstadoCiclo::retomado);
  ASSERT_TRUE(amb.servidor.esperarSegurados(1, "pulso"));
  ASSERT_TRUE(esperarAte([&] { return contar("GET", "/estado") > estados && contar("GET", "/grupo") > grupos; }));
}

TEST_F(JogoSessao, PedidoDeTrocaDeAparelhoGuardadoUmaVezERespondido) {
  entrar();
  // Counting starts after the sign-in, so the numbers below belong to the hand-off alone: 1 when
  // stored, still 1 on the repeat, 2 when cleared, 3 for the new request.
  amb.mudancas = 0;
  const Json h1 = {{"id", "h1"}, {"label", "PC da sala"}};
  responderPulso(Resposta::json(200, {{"handoff", h1}}));
  EXPECT_EQ(jogo.handoff, h1);
  EXPECT_EQ(amb.mudancas, 1);

  // The same request again (even with other details) is not news.
  responderPulso(Resposta::json(200, {{"handoff", {{"id", "h1"}, {"label", "outro"}}}}));
  // Requests are told apart by their id: "h1" came back with the label "outro", and the stored one
  // still says "PC da sala".
  EXPECT_EQ(jogo.handoff, h1);
  EXPECT_EQ(amb.mudancas, 1);

  // No request any more: cleared.
  responderPulso(Resposta::json(200, {{"handoff", "nao e objeto"}}));
  // A value that is not an object counts as no request, and clearing a stored one is a change that
  // is announced.
  EXPECT_FALSE(jogo.handoff);
  EXPECT_EQ(amb.mudancas, 2);

  // A new one, answered by the player.
  responderPulso(Resposta::json(200, {{"handoff", {{"id", 77}}}}));
  ASSERT_TRUE(jogo.handoff);
  EXPECT_EQ(amb.mudancas, 3);
  // The answer is registered before the call, since `responderTroca` posts to this path while it
  // runs.
  amb.servidor.responder("POST", "/session/answer", Resposta::json(200, {{"ok", true}}));
  executar(jogo.responderTroca(false));
  // Answering also removes the request locally, without waiting for a pulse that no longer carries
  // it.
  EXPECT_FALSE(jogo.handoff);
  const auto respostas = amb.servidor.pedidosPara("POST", QStringLiteral("/session/answer"));
  ASSERT_EQ(respostas.size(), 1u);
  // `false` is sent as the decision "keep", and the id goes back as the number 77, just as it
  // came, not as text.
  EXPECT_EQ(respostas[0].json(), Json({{"handoffId", 77}, {"decision", "keep"}}));
}

TEST_F(JogoSessao, TokenRodadoPeloPulsoEhGuardadoEAbreOutraGeracao) {
  entrar();
  // Read before the rotation, so that the test can ask for exactly one step up.
  const int geracao = amb.api.geracaoSessao();
  responderPulso(Resposta::json(200, {{"token", "tk2"}}));
  // The helper returned with the next pulse already out, so the answer has been handled and the
  // token, generation and vault can be checked without more waiting.
  EXPECT_EQ(amb.api.token(), QStringLiteral("tk2"));
  EXPECT_EQ(amb.api.geracaoSessao(), geracao + 1);
  EXPECT_EQ(amb.cofre.valor(QStringLiteral("vq_token")), QStringLiteral("tk2"));
  // The next pulse already carries the new token.
  EXPECT_EQ(amb.servidor.pedidosPara("POST", QStringLiteral("/session/pulse")).back().cabecalho("authorization"),
            "Bearer tk2");

  // The current token again, an empty one or one that is not text: nothing changes.
  for (const Json& corpo : {Json{{"token", "tk2"}}, Json{{"token", ""}}, Json{{"token", 5}}}) {
    SCOPED_TRACE(corpo.dump());
    responderPulso(Resposta::json(200, corpo));
    EXPECT_EQ(amb.api.token(), QStringLiteral("tk2"));
    // The generation stays one above its starting value through all three answers. A step up for a
    // repeated token would open a new generation with every pulse that names it.
    EXPECT_EQ(amb.api.geracaoSessao(), geracao + 1);
  }
  EXPECT_TRUE(jogo.logado());
}

TEST(JogoPulsoSessaoEncerrada, Pulso401SaiComOAviso) {
  // A "code" of "session_ended" keeps its own reason. The empty body and the one that has "codigo"
  // instead both end as "session_replaced", so on a pulse any of these 401 bodies costs the
  // session.
  const std::pair<Json, const char*> casos[] = {
      {{{"code", "session_ended"}}, "session_ended"},
      {Json::object(), "session_replaced"},
      {{{"codigo", "sessao_invalida"}}, "session_replaced"},
  };
  for (const auto& [corpo, motivo] : casos) {
    SCOPED_TRACE(corpo.dump());
    // Each row needs a fresh signed-in player, because the one before has lost its session. The
    // fixture is built by hand, and `TestBody` is defined because it is pure virtual in gtest's
    // base class.
    struct Teste : JogoSessao {
      void TestBody() override {}
    } t;
    t.entrar();
    // Planted so that the check below shows the loss clearing a pending hand-off request.
    t.jogo.handoff = Json{{"id", "h1"}};
    ASSERT_TRUE(t.amb.servidor.esperarSegurados(1, "pulso"));
    t.amb.mudancas = 0;
    // Released directly, not through `responderPulso`: that helper waits for a following pulse,
    // and after a session loss none comes.
    t.amb.servidor.liberar("pulso", Resposta::json(401, corpo));
    ASSERT_TRUE(esperarAte([&] { return !t.jogo.estado; }));

    EXPECT_EQ(t.jogo.motivoSaida, QString::fromLatin1(motivo));
    EXPECT_FALSE(t.amb.api.token());
    // The token must leave the vault as well as the Api, or the next `iniciar()` would sign in
    // again from the stored copy.
    EXPECT_FALSE(t.amb.cofre.valor(QStringLiteral("vq_token")));
    EXPECT_FALSE(t.jogo.pulso);
    EXPECT_FALSE(t.jogo.handoff);
    EXPECT_FALSE(t.jogo.aoVivo().ativo);
    // Dropping the document, token, timer and hand-off is announced as one change, not one for
    // each part.
    EXPECT_EQ(t.amb.mudancas, 1);
    const size_t antes = t.pulsos();
    apoio::girar(30ms);
    EXPECT_EQ(t.pulsos(), antes);
  }
}

// Session loss through the Api hook and from live events

TEST_F(JogoSessao, Resposta401DeSessaoEncerradaSaiUmaVezSo) {
  entrar();
  // The queue is being followed beforehand, so that finding it stopped afterwards is a result of
  // the session loss.
  jogo.fila().acompanhar(QStringLiteral("classica"));
  amb.servidor.responder("GET", "/loja", Resposta::json(401, {{"code", "session_ended"}}));
  amb.servidor.responder("GET", "/perfil", Resposta::json(401, {{"codigo", "nao_autorizado"}}));
  amb.mudancas = 0;

  // A 401 of another kind is only an error of its request.
  EXPECT_THROW(executar(amb.api.get(QStringLiteral("/perfil"))), ApiErro);
  EXPECT_TRUE(jogo.logado());

  // The caller still gets its own error; the end of the session comes in addition to it.
  EXPECT_THROW(executar(amb.api.get(QStringLiteral("/loja"))), ApiErro);
  // The exit may finish after the request has thrown, so the test waits for the document to go
  // before it checks the rest.
  ASSERT_TRUE(esperarAte([&] { return !jogo.estado; }));
  EXPECT_EQ(jogo.motivoSaida, QStringLiteral("session_ended"));
  EXPECT_EQ(jogo.fila().estado, EstadoFila::parada);
  EXPECT_EQ(amb.mudancas, 1);

  // Without a token nothing more happens.
  executar(jogo.perderSessao(QStringLiteral("outro")));
  // The first reason stands: the later "outro" neither replaces it nor announces another change.
  EXPECT_EQ(jogo.motivoSaida, QStringLiteral("session_ended"));
  EXPECT_EQ(amb.mudancas, 1);
}

TEST_F(JogoSessao, LiveEvents401PerdemASessao) {
  // Registered before `entrar()`, because the first poll leaves during the sign-in. The one-time
  // answer takes precedence over the held one from the constructor.
  amb.servidor.responderUmaVez("POST", "/aovivo/espera", Resposta::json(401, {}));
  entrar();
  ASSERT_TRUE(esperarAte([&] { return !jogo.estado; }));
  // The body is empty, so the reason is the general one, as with a pulse.
  EXPECT_EQ(jogo.motivoSaida, QStringLiteral("session_replaced"));
  EXPECT_FALSE(amb.api.token());
}

// Account blocks

TEST(JogoBloqueio, Respostas423) {
  enum class Bloco { nenhum, conduta, jogoLimpo };
  struct Caso {
    const char* nome;
    Json corpo;
    // Which of the two blocks the answer must set; `nenhum` means that the 423 stays an ordinary
    // error of its request.
    Bloco bloco;
    const char* acao;
    // Whether a readable suspension date is expected. The unreadable "amanhã" leaves the date
    // empty, but the block still applies.
    bool comData;
  };
  // The first four rows block the account, the last five do not. When a body holds both decisions,
  // the conduct one wins and the other is not stored.
  const Caso casos[] = {
      {"conduta automática", {{"conduta_auto", {{"pode_jogar", false}}}}, Bloco::conduta, "", false},
      {"a conduta vence o jogo limpo",
       {{"conduta_auto", {{"pode_jogar", false}}}, {"jogoLimpo", {{"acao", "banida"}}}},
       Bloco::conduta, "", false},
      {"suspensa com data",
       {{"jogoLimpo", {{"acao", "suspensa"}, {"suspensoAte", "2030-01-02T03:04:05Z"}}}},
       Bloco::jogoLimpo, "suspensa", true},
      {"banida com data ilegível", {{"jogoLimpo", {{"acao", "banida"}, {"suspensoAte", "amanhã"}}}}, Bloco::jogoLimpo,
       "banida", false},
      {"conta reiniciada não bloqueia", {{"contaReiniciada", true}}, Bloco::nenhum, "", false},
      {"jogo limpo sem ação é reinício", {{"jogoLimpo", Json::object()}}, Bloco::nenhum, "", false},
      {"outra decisão", {{"jogoLimpo", {{"acao", "advertida"}}}}, Bloco::nenhum, "", false},
      {"conduta que deixa jogar", {{"conduta_auto", {{"pode_jogar", true}}}}, Bloco::nenhum, "", false},
      {"corpo vazio", Json::object(), Bloco::nenhum, "", false},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    struct Teste : JogoSessao {
      void TestBody() override {}
    } t;
    t.entrar();
    // The queue's state request is held, so no server answer can move the queue while the block is
    // being checked.
    t.amb.servidor.responder("GET", "/fila/estado", Resposta::json(200, {{"estado", "procurando"}}).segura("fila"));
    t.amb.servidor.responder("POST", "/loja/comprar", Resposta::json(423, caso.corpo));
    t.jogo.fila().acompanhar(QStringLiteral("classica"));
    t.amb.mudancas = 0;

    try {
      executar(t.amb.api.post(QStringLiteral("/loja/comprar")));
      // Reached if the post returned normally; a 423 has to reach the caller as an error whether
      // or not it blocks.
      ADD_FAILURE() << "devia falhar";
    } catch (const ApiErro& e) {
      EXPECT_EQ(e.status, 423);
    }

    const bool bloqueou = caso.bloco != Bloco::nenhum;
    EXPECT_EQ(t.jogo.condutaAuto.has_value(), caso.bloco == Bloco::conduta);
    // The conduct block keeps the whole body of the answer, not just the part that caused it.
    if (caso.bloco == Bloco::conduta) { EXPECT_EQ(*t.jogo.condutaAuto, caso.corpo); }
    ASSERT_EQ(t.jogo.jogoLimpo.has_value(), caso.bloco == Bloco::jogoLimpo);
    if (t.jogo.jogoLimpo) {
      EXPECT_EQ(t.jogo.jogoLimpo->acao, caso.acao);
      EXPECT_EQ(t.jogo.jogoLimpo->suspensoAte.has_value(), caso.comData);
      if (caso.comData) {
        // The trailing Z is read as UTC, so the expected moment is built in UTC and the result
        // does not depend on the machine's time zone.
        EXPECT_EQ(*t.jogo.jogoLimpo->suspensoAte, QDateTime(QDate(2030, 1, 2), QTime(3, 4, 5), Qt::UTC));
      }
      // A fair-play block also sets the evaluation that refuses play, so code that looks at
      // `avaliacao` sees the block too.
      ASSERT_TRUE(t.jogo.avaliacao);
      EXPECT_FALSE(t.jogo.avaliacao->permitido);
    }
    // A block stops the channels and the queue but keeps the session.
    EXPECT_EQ(t.jogo.pulso == nullptr, bloqueou);
    EXPECT_EQ(t.jogo.aoVivo().ativo, !bloqueou);
    EXPECT_EQ(t.jogo.fila().estado == EstadoFila::parada, bloqueou);
    // Setting a block is announced once, although it stops several channels; a 423 without a block
    // announces nothing.
    EXPECT_EQ(t.amb.mudancas, bloqueou ? 1 : 0);
    EXPECT_TRUE(t.jogo.logado());
  }
}

TEST_F(JogoSessao, Pulso423BloqueiaAConta) {
  entrar();
  ASSERT_TRUE(amb.servidor.esperarSegurados(1, "pulso"));
  // The pulse is answered directly because a blocked account sends no further one, for which
  // `responderPulso` would wait in vain.
  amb.servidor.liberar("pulso", Resposta::json(423, {{"jogoLimpo", {{"acao", "banida"}}}}));
  ASSERT_TRUE(esperarAte([&] { return jogo.jogoLimpo.has_value(); }));
  EXPECT_EQ(jogo.jogoLimpo->acao, "banida");
  EXPECT_FALSE(jogo.pulso);
  EXPECT_TRUE(jogo.logado());
}

TEST(JogoRespostaJogoLimpo, LeituraDaDecisao) {
  // These three bodies hold no decision: nothing at all, text where an object is needed, and text
  // where the boolean `true` is needed.
  EXPECT_FALSE(RespostaJogoLimpo::tentar(Json::object()));
  EXPECT_FALSE(RespostaJogoLimpo::tentar({{"jogoLimpo", "banida"}}));
  EXPECT_FALSE(RespostaJogoLimpo::tentar({{"contaReiniciada", "sim"}}));
  const auto reinicio = RespostaJogoLimpo::tentar({{"contaReiniciada", true}});
  ASSERT_TRUE(reinicio);
  EXPECT_EQ(reinicio->acao, "reiniciada");
  EXPECT_FALSE(reinicio->bloqueada());
  // Null fields are read as missing ones: without an action the decision becomes a restart, and
  // without a date there is no suspension end.
  const auto nula = RespostaJogoLimpo::tentar({{"jogoLimpo", {{"acao", nullptr}, {"suspensoAte", nullptr}}}});
  ASSERT_TRUE(nula);
  EXPECT_EQ(nula->acao, "reiniciada");
  EXPECT_FALSE(nula->suspensoAte);
}

// Live events

TEST_F(JogoSessao, EventosAoVivoViramFaixasConvitesERecarga) {
  amb.servidor.responderUmaVez(
      "POST", "/aovivo/espera",
      Resposta::json(200, {{"cursor", 10},
                           {"eventos",
                            {{{"id", 1},
                              {"tipo", "correio"},
                              {"dados", {{"mailId", 9}, {"i18n", {{"pt", {{"titulo", "Carta"}}}, {"en", {{"titulo", "Letter"}}}}}}}},
                             {{"id", 2}, {"tipo", "convite_grupo"}},
                             {{"id", 3}, {"tipo", "relato_retorno"}},
                             {{"id", 4}, {"tipo", "desconhecido"}, {"dados", {{"titulo", "x"}}}},
                             {{"id", 5}, {"tipo", "presente"}, {"dados", {{"titulo", "Presente!"}}}}}}})
          .apos(30ms));
  std::vector<Json> faixas;
  // Connected before the sign-in, since the events may be delivered while it is still going on.
  QObject::connect(&jogo, &Jogo::faixas, [&](const Json& f) { faixas.push_back(f); });
  entrar();

  // After the events the document is loaded again.
  ASSERT_TRUE(esperarAte([&] { return contar("GET", "/estado") >= 2 && contar("GET", "/grupo") >= 2; }));
  // Five events give three banners. The party invitation shows none but has the invitations read
  // again, and the unknown type is dropped although it has a title.
  ASSERT_EQ(faixas.size(), 3u);
  // The title is picked from the `i18n` texts by the app's language: "pt" gives "Carta", not
  // "Letter".
  EXPECT_EQ(faixas[0], Json({{"tipo", "correio"}, {"titulo", "Carta"}, {"mailId", 9}}));
  // This event carries no data, so title and link come from the app itself.
  EXPECT_EQ(faixas[1], Json({{"tipo", "relato"}, {"titulo", "Tavrel · Meus relatos"}, {"link", "relatos"}}));
  // With no `i18n` the plain `titulo` is used, and a missing `mailId` is passed on as null.
  EXPECT_EQ(faixas[2], Json({{"tipo", "presente"}, {"titulo", "Presente!"}, {"mailId", nullptr}}));
  // The cursor is stored under a key that ends in the player's id, which keeps the positions of
  // different accounts apart.
  EXPECT_EQ(amb.preferencias.inteiro(QStringLiteral("vq_aovivo_j1")), 10);
  EXPECT_EQ(jogo.contadorReinicio.valor(), 0);
}

TEST_F(JogoSessao, ReinicioDaContaNaoMostraFaixas) {
  // The mail comes first in the batch and would give a banner by itself. The `jogo_limpo` event
  // after it silences the whole batch, so the events cannot be shown one by one as they are read.
  amb.servidor.responderUmaVez(
      "POST", "/aovivo/espera",
      Resposta::json(200, {{"eventos", {{{"id", 1}, {"tipo", "correio"}}, {{"id", 2}, {"tipo", "jogo_limpo"}}}}}));
  std::vector<Json> faixas;
  QObject::connect(&jogo, &Jogo::faixas, [&](const Json& f) { faixas.push_back(f); });
  entrar();
  ASSERT_TRUE(esperarAte([&] { return jogo.contadorReinicio.valor() == 1; }));
  // One read belongs to the sign-in, the second to the restart.
  EXPECT_GE(contar("GET", "/estado"), 2u);
  EXPECT_TRUE(faixas.empty());
}

TEST_F(JogoSessao, AvisoDeRelatoSoComSessao) {
  std::vector<Json> faixas;
  QObject::connect(&jogo, &Jogo::faixas, [&](const Json& f) { faixas.push_back(f); });
  // No one is signed in yet, so the call does nothing.
  jogo.avisarRetornoRelato();
  EXPECT_TRUE(faixas.empty());
  amb.logar(estadoJ1JogoSessao);
  // The title is made when the notice is given, so the language set just before it applies.
  jogo.lingua = QStringLiteral("ja");
  jogo.avisarRetornoRelato();
  ASSERT_EQ(faixas.size(), 1u);
  EXPECT_EQ(faixas[0]["titulo"], "Tavrel · 自分の報告");
}

// App lifecycle

TEST(JogoCicloDeVida, JanelaMinimizadaOuEscondidaEhSegundoPlanoPerderOFocoNao) {
  RestauraCicloJogoSessao restaura;
  CicloDeVida& ciclo = CicloDeVida::instancia();
  // Minimised and hidden are the two states that count as background; an automatic visibility
  // counts as foreground.
  EXPECT_EQ(CicloDeVida::estadoDe(QWindow::Windowed), EstadoCiclo::retomado);
  EXPECT_EQ(CicloDeVida::estadoDe(QWindow::Maximized), EstadoCiclo::retomado);
  EXPECT_EQ(CicloDeVida::estadoDe(QWindow::FullScreen), EstadoCiclo::retomado);
  EXPECT_EQ(CicloDeVida::estadoDe(QWindow::AutomaticVisibility), EstadoCiclo::retomado);
  EXPECT_EQ(CicloDeVida::estadoDe(QWindow::Minimized), EstadoCiclo::oculto);
  EXPECT_EQ(CicloDeVida::estadoDe(QWindow::Hidden), EstadoCiclo::oculto);

  std::vector<EstadoCiclo> mudancas;
  // Listening starts before the window is observed, so the list would also catch an unwanted
  // change caused by observing it or by the loss of focus.
  const QMetaObject::Connection ouvinte =
      QObject::connect(&ciclo, &CicloDeVida::mudou, [&](EstadoCiclo e) { mudancas.push_back(e); });
  QWindow janela;
  janela.show();
  ciclo.observarJanela(&janela);
  EXPECT_TRUE(ciclo.primeiroPlano());
  // Another window takes the focus: still in the foreground.
  QWindow outra;
  outra.show();
  outra.requestActivate();
  apoio::girar(20ms);
  EXPECT_TRUE(ciclo.primeiroPlano());
  // The visibility change is handled at once, so the state can be checked without turning the
  // event loop.
  janela.hide();
  EXPECT_EQ(ciclo.estado(), EstadoCiclo::oculto);
  janela.show();
  EXPECT_EQ(ciclo.estado(), EstadoCiclo::retomado);
  // Exactly two entries: the hide and the show. The focus moving to the other window left no
  // trace.
  EXPECT_EQ(mudancas, (std::vector<EstadoCiclo>{EstadoCiclo::oculto, EstadoCiclo::retomado}));
  // Observing null lets go of the window, so hiding it afterwards changes nothing.
  ciclo.observarJanela(nullptr);
  janela.hide();
  EXPECT_TRUE(ciclo.primeiroPlano());
  // The lifecycle object outlives this test and the lambda refers to a local list, so the
  // connection must be cut here.
  QObject::disconnect(ouvinte);
}

TEST(JogoCicloDeVida, VoltarSemSessaoSoAtualizaOBalanceamento) {
  RestauraCicloJogoSessao restaura;
  apoio::RelogioAcelerado relogio(10);  // the 180 s balance timer stays out of the way
  apoio::AmbienteJogo amb(&relogio);
  executar(amb.jogo.iniciar());
  ASSERT_TRUE(amb.servidor.esperarPedidos(1));
  // The first read has to be over before the app is hidden and shown, so that the second request
  // counted below is the one made by the return.
  ASSERT_TRUE(esperarAte([&] { return !amb.jogo.atualizandoBalanceamento; }));
  CicloDeVida::instancia().definir(EstadoCiclo::oculto);
  // The sound service is told in the same call, both on hiding and on returning.
  EXPECT_FALSE(Som::emPrimeiroPlano());
  CicloDeVida::instancia().definir(EstadoCiclo::retomado);
  EXPECT_TRUE(Som::emPrimeiroPlano());
  ASSERT_TRUE(amb.servidor.esperarPedidos(2));
  // Extra time in which a third request, such as a read of the document or the invitations, would
  // show up.
  apoio::girar(20ms);
  ASSERT_EQ(amb.servidor.pedidos().size(), 2u);
  for (const Pedido& p : amb.servidor.pedidos()) EXPECT_EQ(p.caminho, "/balanceamento-partida");
}

TEST(JogoCicloDeVida, LinguaDoAparelhoSoQuandoNaoHaEscolha) {
  apoio::AmbienteJogo amb;
  executar(amb.jogo.iniciar());
  EXPECT_EQ(amb.jogo.lingua, "pt");
  // The device's language is read through a replaceable function; `avisarLocales` makes the app
  // ask it again.
  amb.jogo.i18n.localAparelho = [] { return QLocale(QLocale::Japanese, QLocale::Japan); };
  CicloDeVida::instancia().avisarLocales();
  ASSERT_TRUE(esperarAte([&] { return amb.jogo.lingua == QLatin1String("ja"); }));

  executar(amb.jogo.trocarLingua(QStringLiteral("en")));
  // The device now says Portuguese, which differs from the chosen English, so following the device
  // by mistake would be visible.
  amb.jogo.i18n.localAparelho = [] { return QLocale(QLocale::Portuguese, QLocale::Brazil); };
  CicloDeVida::instancia().avisarLocales();
  apoio::girar(20ms);
  EXPECT_EQ(amb.jogo.lingua, "en");
}

// Sound settings

TEST(JogoSom, TrocarPrefsGuardaAplicaEEnviaSoOsInterruptores) {
  struct Caso {
    const char* nome;
    // Each setting is optional, and those left out must keep their value and not be written to the
    // preferences.
    Jogo::PrefsSom prefs;
    bool logado;
    // The body expected at the server, or nothing if no request may leave. The volume stays on the
    // device, and a signed-out player sends nothing at all.
    std::optional<Json> enviado;
  };
  const Caso casos[] = {
      {"volume acima de 1", {.volume = 1.4}, true, std::nullopt},
      {"volume abaixo de 0", {.volume = -0.5}, true, std::nullopt},
      {"efeitos", {.som = false}, true, Json{{"som", false}}},
      {"os três", {.som = false, .musica = false, .vibracao = false}, true,
       Json{{"som", false}, {"musica", false}, {"vibrar", false}}},
      {"sem sessão", {.musica = false, .volume = 0.5}, false, std::nullopt},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    apoio::AmbienteJogo amb;
    // The server refuses the settings in every row, so the checks also show that the local change
    // does not depend on its answer.
    amb.servidor.responder("POST", "/conta/prefs", Resposta::json(500, {}));
    executar(amb.jogo.iniciar());
    if (caso.logado) amb.logar(estadoJ1JogoSessao);
    amb.mudancas = 0;
    // Drops the requests made by the start, so that only those of the change are counted.
    amb.servidor.limparRegistro();

    amb.jogo.trocarPrefs(caso.prefs);

    // One announcement for the call, even in the row that switches three settings together.
    EXPECT_EQ(amb.mudancas, 1);
    const Jogo::PrefsSom& p = caso.prefs;
    // The volume is held within 0 and 1: 1.4 becomes 1.0 and -0.5 becomes 0.0. A row that sets no
    // volume expects the starting value, 0.35.
    const double volume = p.volume ? std::clamp(*p.volume, 0.0, 1.0) : 0.35;
    EXPECT_DOUBLE_EQ(amb.jogo.volume, volume);
    EXPECT_EQ(amb.jogo.som, p.som.value_or(true));
    EXPECT_EQ(amb.jogo.musica, p.musica.value_or(true));
    EXPECT_EQ(amb.jogo.vibracao, p.vibracao.value_or(true));
    // The limited value is what gets stored. A setting that was not given leaves no entry, so the
    // app's starting value goes on applying to it.
    EXPECT_EQ(amb.preferencias.real(QStringLiteral("vq_volume")), p.volume ? std::optional<double>(volume) : std::nullopt);
    EXPECT_EQ(amb.preferencias.logico(QStringLiteral("vq_som")), p.som);
    EXPECT_EQ(amb.preferencias.logico(QStringLiteral("vq_musica")), p.musica);
    EXPECT_EQ(amb.preferencias.logico(QStringLiteral("vq_vibrar")), p.vibracao);
    // The sound service follows.
    EXPECT_DOUBLE_EQ(Som::volumeMusica, volume);
    EXPECT_EQ(Som::som(), amb.jogo.som);
    EXPECT_EQ(Som::musicaLigada, amb.jogo.musica);
    EXPECT_EQ(Som::vibracaoLigada, amb.jogo.vibracao);

    const auto postados = [&] { return amb.servidor.pedidosPara("POST", QStringLiteral("/conta/prefs")); };
    if (caso.enviado) { ASSERT_TRUE(apoio::esperarAte([&] { return !postados().empty(); })); }
    // Waiting on after the first request gives a second or an unwanted one time to appear.
    apoio::girar(20ms);
    const auto posts = postados();
    if (caso.enviado) {
      ASSERT_EQ(posts.size(), 1u);
      EXPECT_EQ(posts[0].json(), *caso.enviado);
    } else {
      EXPECT_TRUE(posts.empty());
    }
  }
}

TEST(JogoSom, OPainelDaPartidaTrocaPeloEstadoDoApp) {
  apoio::AmbienteJogo amb;
  executar(amb.jogo.iniciar());
  // The start installs this function in the sound service, which is how a panel that knows just
  // `Som` reaches the app state.
  ASSERT_TRUE(Som::aplicarPrefs);
  // The order is effects, music, volume; an empty value leaves that setting as it is.
  Som::aplicarPrefs(false, std::nullopt, 0.8);
  EXPECT_FALSE(amb.jogo.som);
  EXPECT_DOUBLE_EQ(amb.jogo.volume, 0.8);
  EXPECT_EQ(amb.preferencias.logico(QStringLiteral("vq_som")), false);
  EXPECT_FALSE(Som::som());
  // The sound service is shared by the process, so the values changed here are put back for later
  // tests.
  amb.jogo.trocarPrefs({.som = true, .volume = 0.35});
}

// Party invitations

TEST(JogoConvites, LerConvitesGuardaSoObjetosEMantemALista) {
  struct Caso {
    const char* nome;
    Resposta resposta;
    std::vector<Json> lista;
  };
  // Put in the list before the read, to tell a list that was kept from one that was replaced.
  const Json antigo = {{"de", "velho"}};
  // A missing list is an answer and empties the old one; a value of the wrong type or a failed
  // request keeps it. Within a list, entries that are not objects, like the 7, are skipped.
  const Caso casos[] = {
      {"objetos", Resposta::json(200, {{"convites", {{{"de", "a"}}, 7, {{"de", "b"}}}}}), {{{"de", "a"}}, {{"de", "b"}}}},
      {"sem lista", Resposta::json(200, Json::object()), {}},
      {"lista que não é lista", Resposta::json(200, {{"convites", "x"}}), {antigo}},
      {"erro do servidor", Resposta::json(500, {}), {antigo}},
      {"sem resposta", Resposta::travada(), {antigo}},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    // The 20 s limit of a request that never answers takes 20 ms; the answered cases keep the
    // real limit, so a slow machine cannot time them out.
    apoio::RelogioAcelerado relogioApi(std::string_view(caso.nome) == "sem resposta" ? 1000 : 1);
    // The first clock is left at its default and just the Api's is replaced. `relogioApi` is
    // declared first so that it outlives the environment using it.
    apoio::AmbienteJogo amb(nullptr, relogioApi);
    amb.servidor.responder("GET", "/grupo", caso.resposta);
    amb.logar(estadoJ1JogoSessao);
    amb.jogo.convitesGrupo.definir({antigo});
    executar(amb.jogo.lerConvitesGrupo());
    EXPECT_EQ(amb.jogo.convitesGrupo.valor(), caso.lista);
    // The mark must be cleared after an error or a timeout too, because a read that finds it set
    // asks nothing.
    EXPECT_FALSE(amb.jogo.lendoConvites);
  }
}

TEST(JogoConvites, SoParaQuemPodeEUmaLeituraDeCadaVez) {
  // A guest and a minor with social features blocked: for neither may a request leave.
  const Json casos[] = {
      {{"perfil", {{"id", "j1"}, {"convidado", true}}}},
      {{"perfil", {{"id", "j1"}}}, {"social_bloqueado_menor", true}},
  };
  for (const Json& estado : casos) {
    SCOPED_TRACE(estado.dump());
    apoio::AmbienteJogo amb;
    amb.logar(estado);
    executar(amb.jogo.lerConvitesGrupo());
    EXPECT_TRUE(amb.servidor.pedidos().empty());
  }
  apoio::AmbienteJogo amb;
  executar(amb.jogo.lerConvitesGrupo());  // signed out
  EXPECT_TRUE(amb.servidor.pedidos().empty());

  // Held, so that the first read is still going on when the second is asked for.
  amb.servidor.responder("GET", "/grupo", Resposta::json(200, {{"convites", {{{"de", "a"}}}}}).segura("grupo"));
  amb.logar(estadoJ1JogoSessao);
  auto primeira = amb.jogo.lerConvitesGrupo();
  auto segunda = amb.jogo.lerConvitesGrupo();
  ASSERT_TRUE(amb.servidor.esperarSegurados(1, "grupo"));
  apoio::girar(20ms);
  EXPECT_EQ(amb.servidor.pedidos().size(), 1u);
  amb.servidor.liberar("grupo");
  // Both tasks must finish, including the second, which sent no request of its own.
  executar(std::move(primeira));
  executar(std::move(segunda));
  EXPECT_EQ(amb.jogo.convitesGrupo.valor().size(), 1u);
}

}  // namespace
