/*
 * Drives the match queue against a scripted HTTP server and checks its state, its stored fields
 * and the requests it sends. Entering posts to /fila/entrar; a loop then polls /fila/estado, and
 * the replies move the queue through searching, accept check, waiting for a server, ready and
 * stopped. Tests of the loop usually begin with seguir(), which leaves one poll held; responder()
 * answers it and waits for the next one, while responderFinal() answers it and waits for the loop
 * to end. The scripted replies and the request log live in the fixture for a whole test, so a test
 * that loops over cases has to stop the queue and use up the held poll before its next pass. The
 * last tests need no loop: they check the rule for an unavailable training service and the
 * arithmetic of the accept countdown.
 */
#include "src/servicos/fila.hpp"

#include "apoio/ambiente_api.hpp"
#include "apoio/relogio_acelerado.hpp"
#include "apoio/tarefas.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay outside the
// anonymous namespace, beside the enum. The enum value indexes the array directly: the names must
// follow the order of the enumerators, and a new state without a name here would read past the
// end.
static void PrintTo(EstadoFila e, std::ostream* os) {
  static constexpr const char* nomes[] = {"parada", "entrando", "procurando", "aceitar", "aguardandoServidor", "pronta"};
  *os << nomes[static_cast<int>(e)];
}

namespace {

using apoio::Resposta;
using apoio::esperarAte;
using apoio::executar;
using apoio::girar;
using namespace std::chrono_literals;

// A clock that only moves when the test moves it; its timers run in real time.
class RelogioManualFila final : public Relogio {
public:
  qint64 agoraMs() const override { return ms; }
  // Durations pass through unscaled, with negative ones raised to zero, so moving ms by hand
  // changes what the clock reads but does not make a timer fire sooner.
  std::chrono::milliseconds real(std::chrono::milliseconds d) const override { return std::max(d, 0ms); }
  qint64 ms = 1'700'000'000'000;
};

// Holds the three fields a match cannot do without (id, ws, ingresso) plus modo and arena. Tests
// that need another match copy it and replace the id.
const Json partidaValida = {{"id", "p1"}, {"ws", "wss://m.vorane.example/p1"}, {"ingresso", "tk"},
                            {"modo", "rapida"}, {"arena", "gelo"}};

// A queue over the fake server. The API keeps real time limits (a held poll never times out);
// the queue's own waits run on a fast clock, so the 2..10 s pauses after failures take ms.
// Every poll is held under "poll" until the test answers it.
struct FilaTeste : ::testing::Test {
  // Declaration order matters: the queue is built from the API and the clock, so both come before
  // it and are destroyed after it.
  apoio::AmbienteApi amb;
  apoio::RelogioAcelerado relogio{1000};
  // Held by pointer so that a test can destroy the queue in the middle of a poll. After
  // dono.reset() the reference below dangles and must not be used.
  std::unique_ptr<Fila> dono = std::make_unique<Fila>(amb.api, relogio);
  Fila& fila = *dono;
  int mudancas = 0;

  FilaTeste() {
    QObject::connect(&fila, &Fila::mudou, [this] { ++mudancas; });
    // This is the standing reply: each poll gets it unless a one-shot reply is queued or a test
    // replaces it. Being held, it stops the loop at a known point instead of letting it spin.
    amb.servidor.responder("GET", "/fila/estado", Resposta::json(200, {{"estado", "procurando"}}).segura("poll"));
    // entrar() depends on fila_por_entrada being true here; with false it stops with
    // desktop_fila_atualizando and sends no entry.
    amb.servidor.responder("GET", "/modos", Resposta::json(200, {{"fila_por_entrada", true},
                                                                  {"servidores", {{"laboratorio_treino", true}}}}));
    amb.servidor.responder("POST", "/fila/entrar", Resposta::json(200, {{"ok", true}}));
    amb.servidor.responder("POST", "/fila/aceitar", Resposta::json(200, {{"ok", true}}));
    amb.servidor.responder("POST", "/fila/sair", Resposta::json(200, {{"ok", true}}));
  }

  std::vector<apoio::Pedido> polls() const { return amb.servidor.pedidosPara("GET", QStringLiteral("/fila/estado")); }
  // Tells whether the latest poll asked the server to hold its answer until something changes. At
  // least one poll must have been sent, since back() on an empty vector is undefined.
  bool ultimoPollEspera() const { return polls().back().consulta.queryItemValue("esperar_ms") == QLatin1String("2500"); }

  // Answers the held poll with `corpo` and waits until the next poll is held.
  void responder(const Json& corpo) {
    // Counted before the release, so that the next poll cannot slip in uncounted.
    const size_t antes = polls().size();
    ASSERT_TRUE(amb.servidor.liberar("poll", Resposta::json(200, corpo)));
    // A larger count is not enough, because queued failures also add polls. Waiting for one held
    // poll as well means the loop has worked through them and has come to rest. A failed ASSERT in
    // these helpers leaves the helper, not the test that called it.
    ASSERT_TRUE(esperarAte([&] { return polls().size() > antes && amb.servidor.segurados("poll") == 1; }));
  }
  // Answers the held poll with `corpo`, after which the loop must end in `fim`.
  void responderFinal(const Json& corpo, EstadoFila fim) {
    ASSERT_TRUE(amb.servidor.liberar("poll", Resposta::json(200, corpo)));
    // Waits on the state and not on a new poll, because a loop that has ended sends none.
    ASSERT_TRUE(esperarAte([&] { return fila.estado == fim; }));
  }
  // No further poll goes out.
  void semMaisPolls() {
    const size_t n = polls().size();
    // Runs the event loop for real time, so that a poll still waiting on a timer would have gone
    // out before the count is compared.
    girar(60ms);  // on the fast clock, longer than every pause of the loop
    EXPECT_EQ(polls().size(), n);
  }
  void seguir() {
    // Starts the polling loop directly, without POST /fila/entrar, and works only from a stopped
    // queue. On return the first poll is out and unanswered.
    fila.acompanhar(QStringLiteral("classica"));
    ASSERT_TRUE(amb.servidor.esperarSegurados(1, "poll"));
  }
};

// The loop

TEST_F(FilaTeste, PercorreProcuraAceiteEsperaDoServidorEPronta) {
  seguir();
  EXPECT_EQ(fila.estado, EstadoFila::procurando);
  EXPECT_TRUE(ultimoPollEspera());

  responder({{"estado", "procurando"}, {"encontrados", 4}, {"precisa", 6}, {"espera_s", 12}, {"estimada_s", 60}});
  EXPECT_EQ(fila.estado, EstadoFila::procurando);
  EXPECT_EQ(fila.encontrados, 4);
  EXPECT_EQ(fila.precisa, 6);
  EXPECT_EQ(fila.esperaBaseS, 12);
  EXPECT_EQ(fila.estimadaS, 60);

  // The fast clock keeps moving while the reply travels, so the exact deadline cannot be known. It
  // is the arrival time plus 8000 ms, and the arrival lies between these two readings.
  const qint64 antes = relogio.agoraMs();
  responder({{"estado", "aceitar"},
             {"aceitar", {{"id", "a1"}, {"restante_ms", 8000}, {"total_s", 10}, {"humanos", 6}, {"aceitos", 3}}}});
  const qint64 depois = relogio.agoraMs();
  ASSERT_EQ(fila.estado, EstadoFila::aceitar);
  ASSERT_TRUE(fila.aceite);
  EXPECT_EQ(fila.aceite->id, "a1");
  EXPECT_EQ(fila.aceite->aceitos, 3);
  EXPECT_EQ(fila.aceite->humanos, 6);
  EXPECT_FALSE(fila.aceite->euAceitei);
  EXPECT_GE(fila.aceite->expiraEm, antes + 8000);
  EXPECT_LE(fila.aceite->expiraEm, depois + 8000);
  EXPECT_TRUE(ultimoPollEspera());

  // The player accepts while the poll is held.
  executar(fila.aceitar(true));
  // The accept counts locally at once: aceitos goes from 3 to 4 while the poll is still
  // unanswered.
  const auto aceites = amb.servidor.pedidosPara("POST", QStringLiteral("/fila/aceitar"));
  ASSERT_EQ(aceites.size(), 1u);
  EXPECT_EQ(aceites[0].json(), (Json{{"aceitar", true}}));
  EXPECT_EQ(fila.aceite->aceitos, 4);
  EXPECT_TRUE(fila.aceite->euAceitei);
  EXPECT_TRUE(fila.respondendoAceite());

  // The same check again, with an older count: the local accept and count stay.
  responder({{"estado", "aceitar"}, {"aceitar", {{"id", "a1"}, {"aceitos", 2}, {"eu_aceitei", false}}}});
  // For the same check id the larger count wins (4 against the server's 2), and eu_aceitei false
  // does not undo the player's own accept. Otherwise a reply prepared before the accept arrived
  // would make the dialog jump back.
  EXPECT_EQ(fila.aceite->aceitos, 4);
  EXPECT_TRUE(fila.aceite->euAceitei);
  EXPECT_EQ(fila.aceiteEnviando, "a1");
  EXPECT_FALSE(ultimoPollEspera());  // accepted: the answer is wanted at once

  // A new check: nothing of the old one carries over.
  responder({{"estado", "aceitar"}, {"aceitar", {{"id", "a2"}, {"aceitos", 1}}}});
  EXPECT_EQ(fila.aceite->id, "a2");
  EXPECT_EQ(fila.aceite->aceitos, 1);
  EXPECT_FALSE(fila.aceite->euAceitei);
  // The reply leaves out total_s and humanos, so the new check gets 10 and 1; the 6 humans of a1
  // are not kept.
  EXPECT_EQ(fila.aceite->totalS, 10);
  EXPECT_EQ(fila.aceite->humanos, 1);
  // aceiteEnviando holds the id of the check that was answered. A new id clears it, which lets the
  // player answer again and brings back the waiting poll.
  EXPECT_FALSE(fila.aceiteEnviando);
  EXPECT_FALSE(fila.respondendoAceite());
  EXPECT_TRUE(ultimoPollEspera());

  responder({{"estado", "aguardando_servidor"}, {"voltou_topo", false}});
  EXPECT_EQ(fila.estado, EstadoFila::aguardandoServidor);
  EXPECT_FALSE(fila.aceite);
  // While a server is being prepared, the polls do not ask to be held either.
  EXPECT_FALSE(ultimoPollEspera());

  // Read just before the final answer, because the end of the loop must raise the generation.
  const int geracao = fila.geracao;
  responderFinal({{"estado", "pronta"}, {"partida", partidaValida}}, EstadoFila::pronta);
  ASSERT_TRUE(fila.partidaPronta);
  EXPECT_EQ(*fila.partidaPronta, *PartidaPronta::deJson(partidaValida));
  EXPECT_GT(fila.geracao, geracao);
  EXPECT_FALSE(fila.erro);
  semMaisPolls();
}

TEST_F(FilaTeste, VoltouAoTopoEEstimativaFicamAteOServidorMudar) {
  seguir();
  responder({{"estado", "procurando"}, {"voltou_topo", true}, {"estimada_s", 40}});
  EXPECT_TRUE(fila.voltouAoTopo);
  fila.voltouAoTopo = false;  // the dialog has shown it
  // A reply without voltou_topo does not raise the flag again once the dialog has cleared it, and
  // a reply without estimada_s keeps the earlier 40.
  responder({{"estado", "procurando"}});
  EXPECT_FALSE(fila.voltouAoTopo);
  EXPECT_EQ(fila.estimadaS, 40);
}

TEST_F(FilaTeste, ProntaSemPartidaContinuaProcurando) {
  // A ready state with no match, or with a match that is not an object, counts as still searching.
  // responder() returning at all shows that the loop went on to poll again.
  seguir();
  responder({{"estado", "pronta"}});
  EXPECT_EQ(fila.estado, EstadoFila::procurando);
  responder({{"estado", "pronta"}, {"partida", "p1"}});
  EXPECT_EQ(fila.estado, EstadoFila::procurando);
  EXPECT_FALSE(fila.partidaPronta);
}

TEST_F(FilaTeste, PartidaSemIdEnderecoOuIngressoTerminaComPartidaInvalida) {
  // Unlike a missing match, a match object that lacks a usable id, ws or ingresso ends the queue.
  // Null and an empty string count as missing.
  const Json semId = {{"ws", "wss://m/p"}, {"ingresso", "tk"}};
  const Json casos[] = {
      semId,
      {{"id", "p1"}, {"ingresso", "tk"}},
      {{"id", "p1"}, {"ws", "wss://m/p"}},
      {{"id", "p1"}, {"ws", "wss://m/p"}, {"ingresso", nullptr}},
      {{"id", "p1"}, {"ws", ""}, {"ingresso", "tk"}},
  };
  for (const Json& partida : casos) {
    seguir();
    const Json corpo = {{"estado", "pronta"}, {"partida", partida}};
    // Each case ends in parada, which is what lets seguir() start the loop again on the next pass.
    responderFinal(corpo, EstadoFila::parada);
    EXPECT_EQ(fila.erro, "partida_invalida") << partida.dump();
    EXPECT_EQ(fila.erroCorpo, corpo);
    EXPECT_FALSE(fila.partidaPronta);
    semMaisPolls();
  }
}

TEST_F(FilaTeste, NenhumaTerminaComOMotivoDoServidor) {
  // The server's motivo becomes the error code; without one the code falls back to fila_cancelada.
  const std::pair<Json, const char*> casos[] = {
      {{{"estado", "nenhuma"}, {"motivo", "grupo_desfeito"}}, "grupo_desfeito"},
      {{{"estado", "nenhuma"}}, "fila_cancelada"},
  };
  for (const auto& [corpo, codigo] : casos) {
    seguir();
    responderFinal(corpo, EstadoFila::parada);
    EXPECT_EQ(fila.erro, codigo);
    EXPECT_EQ(fila.erroCorpo, corpo);
    semMaisPolls();
  }
}

TEST_F(FilaTeste, NenhumaDepoisDeSairTerminaQuieta) {
  seguir();
  executar(fila.sair());
  // Leaving stops the queue without waiting for the poll that is still out.
  EXPECT_EQ(fila.estado, EstadoFila::parada);
  EXPECT_TRUE(fila.saiuPeloUsuario);
  const auto saidas = amb.servidor.pedidosPara("POST", QStringLiteral("/fila/sair"));
  ASSERT_EQ(saidas.size(), 1u);
  EXPECT_EQ(saidas[0].json(), Json::object());

  // The poll that was out when the player left answers late.
  ASSERT_TRUE(amb.servidor.liberar("poll", Resposta::json(200, {{"estado", "nenhuma"}, {"motivo", "x"}})));
  // If the stopped loop still read this reply, its motivo "x" would show up as an error after the
  // player had chosen to leave.
  semMaisPolls();
  EXPECT_EQ(fila.estado, EstadoFila::parada);
  EXPECT_FALSE(fila.erro);
}

TEST_F(FilaTeste, SairIgnoraAsFalhasDoServidor) {
  // Even a dropped connection leaves the queue stopped and without an error, so the player is not
  // kept in the queue by a failed request.
  amb.servidor.responder("POST", "/fila/sair", Resposta::derrubada());
  seguir();
  executar(fila.sair());
  EXPECT_EQ(fila.estado, EstadoFila::parada);
  EXPECT_FALSE(fila.erro);
}

TEST_F(FilaTeste, FilaParadaNaoFazMaisPedidos) {
  // Each way of stopping, while a poll is out; its late answer changes nothing.
  const std::function<void(Fila&)> paradas[] = {
      [](Fila& f) { executar(f.sair()); },
      [](Fila& f) { f.descartarLocal(); },
      [](Fila& f) { f.concluir(QStringLiteral("p9")); },
  };
  for (const auto& parar : paradas) {
    seguir();
    parar(fila);
    // The late answer offers an accept check on purpose: a loop that still listened would change
    // the state and open the dialog.
    ASSERT_TRUE(amb.servidor.liberar("poll", Resposta::json(200, {{"estado", "aceitar"}, {"aceitar", {{"id", "a"}}}})));
    semMaisPolls();
    EXPECT_EQ(fila.estado, EstadoFila::parada);
    EXPECT_FALSE(fila.aceite);
  }
}

TEST_F(FilaTeste, FilaDestruidaComPollPendenteTerminaOLaco) {
  seguir();
  // Destroys the queue while its poll is still pending. From here on the test touches the server
  // alone, since fila no longer refers to a live object.
  dono.reset();
  ASSERT_TRUE(amb.servidor.liberar("poll", Resposta::json(200, {{"estado", "procurando"}})));
  semMaisPolls();
}

TEST_F(FilaTeste, Status401TerminaComSessaoInvalida) {
  seguir();
  const Json corpo = {{"code", "session_ended"}};
  ASSERT_TRUE(amb.servidor.liberar("poll", Resposta::json(401, corpo)));
  ASSERT_TRUE(esperarAte([&] { return fila.estado == EstadoFila::parada; }));
  // A 401 ends the loop on the first reply instead of counting towards the failure limit. The code
  // is the queue's own, while the server's body is kept as it came.
  EXPECT_EQ(fila.erro, "sessao_invalida");
  EXPECT_EQ(fila.erroCorpo, corpo);
  semMaisPolls();
}

TEST_F(FilaTeste, NumerosForaDoTipoOuDoIntervaloSaoIgnorados) {
  seguir();
  responder({{"estado", "procurando"}, {"encontrados", 3.9}, {"precisa", "8"}, {"espera_s", -4}, {"estimada_s", 1e300}});
  // Fractions are cut (3.9 gives 3). The string "8" is not read as a number, so precisa stays at
  // its default of 10; -4 leaves the wait at 0, and 1e300 gives no estimate.
  EXPECT_EQ(fila.encontrados, 3);
  EXPECT_EQ(fila.precisa, 10);
  EXPECT_EQ(fila.esperaBaseS, 0);
  EXPECT_FALSE(fila.estimadaS);

  responder({{"estado", "aceitar"},
             {"aceitar", {{"id", 7}, {"restante_ms", 1e20}, {"total_s", -1}, {"humanos", 2.5}, {"aceitos", true}}}});
  ASSERT_TRUE(fila.aceite);
  EXPECT_EQ(fila.aceite->id, "7");
  // A remaining time of 1e20 ms does not fit, and yields a check with no time left instead of an
  // overflowed deadline.
  EXPECT_LE(fila.aceite->expiraEm, relogio.agoraMs());
  EXPECT_EQ(fila.aceite->totalS, 10);
  EXPECT_EQ(fila.aceite->humanos, 2);
  // A JSON true is not taken as the number 1. The numeric id above, in contrast, is accepted and
  // turned into text.
  EXPECT_EQ(fila.aceite->aceitos, 0);
}

TEST(FilaEspera, SomaOsSegundosDoServidorEOsLocais) {
  apoio::AmbienteApi amb;
  RelogioManualFila relogio;
  Fila fila(amb.api, relogio);
  // The one-shot reply sets the base of 30 s. The next poll is then held, so no later reply can
  // change the base while the test moves the clock.
  amb.servidor.responderUmaVez("GET", "/fila/estado", Resposta::json(200, {{"espera_s", 30}}));
  amb.servidor.responder("GET", "/fila/estado", Resposta::json(200, {}).segura("poll"));
  fila.acompanhar(QStringLiteral("classica"));
  ASSERT_TRUE(amb.servidor.esperarSegurados(1, "poll"));
  EXPECT_EQ(fila.esperaS(), 30);
  relogio.ms += 5'000;
  EXPECT_EQ(fila.esperaS(), 35);
  // Now 5999 ms have passed since the reply; whole seconds are cut, not rounded, so the sum stays
  // at 30 + 5.
  relogio.ms += 999;
  EXPECT_EQ(fila.esperaS(), 35);
}

TEST_F(FilaTeste, AcompanharSoComecaComAFilaParada) {
  seguir();
  const int g = fila.geracao;
  const int m = mudancas;
  // With the loop already running, this call must change nothing: not the mode, not the
  // generation, and no signal is emitted. Spinning the event loop afterwards gives a second loop
  // time to show itself by an extra poll.
  fila.acompanhar(QStringLiteral("rapida"));
  EXPECT_EQ(fila.modo, "classica");
  EXPECT_EQ(fila.geracao, g);
  EXPECT_EQ(mudancas, m);
  girar(20ms);
  EXPECT_EQ(polls().size(), 1u);
}

// Failed polls

struct Falha {
  const char* nome;
  Resposta resposta;
};
// Replies that each count as one failed poll. Status 200 is not enough: a body cut short or an
// "ok" of false fails too, even when it names a valid state.
const Falha falhas[] = {
    {"500", Resposta::json(500, {{"codigo", "interno"}})},
    // No whole answer (a dropped connection would do too, but Qt sends the request again on a
    // fresh connection when a reused one closes before answering, which blurs the count).
    {"resposta cortada", Resposta::json(200, {{"estado", "procurando"}}).cortada()},
    {"ok falso", Resposta::json(200, {{"ok", false}, {"estado", "procurando"}})},
    {"corpo que não é JSON", Resposta::texto(502, "<html>")},
};

TEST_F(FilaTeste, CincoFalhasSeguidasEDepoisUmaBoaContinuam) {
  for (const auto& f : falhas) {
    SCOPED_TRACE(f.nome);
    // Clears the request log so that the counts below start from zero for each kind of failure.
    amb.servidor.limparRegistro();
    for (int i = 0; i < 5; ++i) amb.servidor.responderUmaVez("GET", "/fila/estado", f.resposta);
    seguir();
    // Five queued failures are used up first and the sixth poll gets the standing held reply, so
    // the loop has survived five in a row.
    EXPECT_EQ(polls().size(), 6u);
    EXPECT_EQ(fila.estado, EstadoFila::procurando);

    // The good reply starts the count again: five more failures still do not end the queue.
    for (int i = 0; i < 5; ++i) amb.servidor.responderUmaVez("GET", "/fila/estado", f.resposta);
    responder({{"estado", "procurando"}, {"encontrados", 2}});
    // Poll 6 gets the good reply, polls 7 to 11 fail and poll 12 is held. Without a reset of the
    // count, poll 7 would have been the sixth failure and ended the queue.
    EXPECT_EQ(polls().size(), 12u);
    EXPECT_EQ(fila.estado, EstadoFila::procurando);
    EXPECT_EQ(fila.encontrados, 2);
    EXPECT_FALSE(fila.erro);
    // Stop first, release afterwards: the next pass needs a stopped queue and no poll left over
    // from this one.
    fila.descartarLocal();
    amb.servidor.liberarTodos("poll");  // the stopped loop ignores this answer
  }
}

TEST_F(FilaTeste, SeisFalhasSeguidasTerminamComSemRede) {
  for (const auto& f : falhas) {
    SCOPED_TRACE(f.nome);
    amb.servidor.limparRegistro();
    for (int i = 0; i < 6; ++i) amb.servidor.responderUmaVez("GET", "/fila/estado", f.resposta);
    // Does not use seguir(), because all six polls fail and none is ever held.
    fila.acompanhar(QStringLiteral("classica"));
    ASSERT_TRUE(esperarAte([&] { return fila.estado == EstadoFila::parada; })) << polls().size();
    EXPECT_EQ(fila.erro, "sem_rede");
    // The body is empty whatever the failed replies contained, since sem_rede stands for the whole
    // run of failures and not for one answer.
    EXPECT_EQ(fila.erroCorpo, Json::object());
    semMaisPolls();
    EXPECT_EQ(polls().size(), 6u);
  }
}

TEST_F(FilaTeste, SeisFalhasNaFilaDeBotsRodamOTreinoLocalNaMesmaSessao) {
  // Replaces the fixture's held reply, so each poll fails until the queue gives up.
  amb.servidor.responder("GET", "/fila/estado", Resposta::json(503, {}));
  for (const bool outraSessao : {false, true}) {
    SCOPED_TRACE(outraSessao ? "outra sessão" : "mesma sessão");
    amb.api.definirToken(QStringLiteral("tok"));
    int locais = 0;
    const Fila::Alternativa local = [&locais]() -> QCoro::Task<> {
      ++locais;
      co_return;
    };
    executar(fila.entrar(QStringLiteral("ia"), std::nullopt, local));
    // entrar() finishes once the entry is accepted, and the failing polls run on afterwards. That
    // gap is where the session can change.
    ASSERT_EQ(fila.estado, EstadoFila::procurando);
    // The session changes while the polls are failing.
    if (outraSessao) amb.api.definirToken(QStringLiteral("outro"));
    ASSERT_TRUE(esperarAte([&] { return fila.estado == EstadoFila::parada; }));
    // Gives a local training started after the stop time to run, so that a count of 0 means it was
    // not started, not that it was read too early.
    girar(20ms);
    EXPECT_FALSE(fila.erro);
    // The alternative belongs to the session that entered the queue: with another token it is
    // dropped, and still without an error.
    EXPECT_EQ(locais, outraSessao ? 0 : 1);
  }
}

// Entering the queue

TEST_F(FilaTeste, TreinoEBotsExigemContaETreinoSuaConfiguracao) {
  struct Caso {
    const char* modo;
    bool token;
    bool treino;
  };
  // A missing account and a missing training setup share one error code. The second case has a
  // setup but no account, the third an account but no setup.
  const Caso casos[] = {{"ia", false, false}, {"treino", false, true}, {"treino", true, false}};
  for (const auto& c : casos) {
    amb.api.definirToken(c.token ? std::optional<QString>(QStringLiteral("tok")) : std::nullopt);
    executar(fila.entrar(QString::fromLatin1(c.modo), c.treino ? std::optional<TreinoConfig>(TreinoConfig{}) : std::nullopt));
    EXPECT_EQ(fila.estado, EstadoFila::parada) << c.modo;
    EXPECT_EQ(fila.erro, "treino_exige_conta") << c.modo;
  }
  // The refusal is local: not even the /modos check goes out.
  EXPECT_TRUE(amb.servidor.pedidos().empty());
}

TEST_F(FilaTeste, EntradaDeTreinoEnviaAConfiguracaoDoServidorEPassaAProcurar) {
  amb.api.definirToken(QStringLiteral("tok"));
  TreinoConfig treino;
  treino.arena = QStringLiteral("gelo");
  treino.porTime = 3;
  treino.dificuldade = 2;
  treino.heroi = QStringLiteral("aegis");
  executar(fila.entrar(QStringLiteral("treino"), treino, {}, 2));
  EXPECT_EQ(fila.estado, EstadoFila::procurando);
  EXPECT_EQ(fila.modo, "treino");
  const auto entradas = amb.servidor.pedidosPara("POST", QStringLiteral("/fila/entrar"));
  ASSERT_EQ(entradas.size(), 1u);
  // The nested object is compared with paraServidor() itself, so this checks that the setup is
  // passed on, not how it is written.
  EXPECT_EQ(entradas[0].json(), (Json{{"modo", "treino"}, {"dificuldade", 2}, {"treino", treino.paraServidor()}}));
  ASSERT_TRUE(amb.servidor.esperarSegurados(1, "poll"));

  // A second entry while searching does nothing.
  executar(fila.entrar(QStringLiteral("classica")));
  EXPECT_EQ(amb.servidor.pedidosPara("POST", QStringLiteral("/fila/entrar")).size(), 1u);
  EXPECT_EQ(fila.modo, "treino");
}

TEST_F(FilaTeste, JaNaFilaSegueProcurando) {
  amb.servidor.responder("POST", "/fila/entrar", Resposta::json(409, {{"codigo", "ja_na_fila"}}));
  executar(fila.entrar(QStringLiteral("classica")));
  // The conflict is taken as success: the server already has the player in the queue, so following
  // it is all that is left to do.
  EXPECT_EQ(fila.estado, EstadoFila::procurando);
  EXPECT_FALSE(fila.erro);
  EXPECT_TRUE(amb.servidor.esperarSegurados(1, "poll"));
}

TEST_F(FilaTeste, EmPartidaComPartidaFicaProntaSemConsultar) {
  amb.servidor.responder("POST", "/fila/entrar", Resposta::json(409, {{"codigo", "em_partida"}, {"partida", partidaValida}}));
  executar(fila.entrar(QStringLiteral("classica")));
  // The 409 already carries the match, so the queue goes straight to ready and no loop is started.
  EXPECT_EQ(fila.estado, EstadoFila::pronta);
  ASSERT_TRUE(fila.partidaPronta);
  EXPECT_EQ(fila.partidaPronta->id, "p1");
  semMaisPolls();
  EXPECT_TRUE(polls().empty());

  // From a ready match the player may enter again; an "em_partida" without a match is an error.
  amb.servidor.responder("POST", "/fila/entrar", Resposta::json(409, {{"codigo", "em_partida"}}));
  executar(fila.entrar(QStringLiteral("classica")));
  EXPECT_EQ(fila.estado, EstadoFila::parada);
  EXPECT_EQ(fila.erro, "em_partida");
  EXPECT_FALSE(fila.partidaPronta);
}

TEST_F(FilaTeste, FalhaDeEntradaParaComCodigoStatusECorpo) {
  const Json corpo = {{"codigo", "modo_fechado"}};
  amb.servidor.responder("POST", "/fila/entrar", Resposta::json(403, corpo));
  executar(fila.entrar(QStringLiteral("classica")));
  EXPECT_EQ(fila.estado, EstadoFila::parada);
  EXPECT_EQ(fila.erro, "modo_fechado");
  EXPECT_EQ(fila.erroStatus, 403);
  EXPECT_EQ(fila.erroCorpo, corpo);

  // The gate of the API refuses before the entry is sent.
  amb.servidor.responder("GET", "/modos", Resposta::json(200, {{"fila_por_entrada", false}}));
  executar(fila.entrar(QStringLiteral("classica")));
  // The error and status of the first attempt (modo_fechado, 403) are replaced. The 503 here is
  // set on the client side, as /modos itself answered 200.
  EXPECT_EQ(fila.erro, "desktop_fila_atualizando");
  EXPECT_EQ(fila.erroStatus, 503);
}

TEST_F(FilaTeste, FilaDeBotsComServicoIndisponivelRodaOTreinoLocalUmaVez) {
  struct Caso {
    Resposta resposta;
    int locais;
    const char* erro;
  };
  // A server failure such as 502, or the code treino_atualizando under any status, runs the local
  // training and reports no error. A refusal of the request itself, such as heroi_invalido, is
  // reported and nothing runs locally. A null erro in the table stands for no error.
  const Caso casos[] = {
      {Resposta::json(502, {}), 1, nullptr},
      {Resposta::json(409, {{"codigo", "treino_atualizando"}}), 1, nullptr},
      {Resposta::json(400, {{"codigo", "heroi_invalido"}}), 0, "heroi_invalido"},
  };
  amb.api.definirToken(QStringLiteral("tok"));
  for (const auto& c : casos) {
    amb.servidor.responder("POST", "/fila/entrar", c.resposta);
    int locais = 0;
    executar(fila.entrar(QStringLiteral("ia"), std::nullopt, [&locais]() -> QCoro::Task<> {
      ++locais;
      co_return;
    }));
    EXPECT_EQ(fila.estado, EstadoFila::parada);
    EXPECT_EQ(locais, c.locais);
    EXPECT_EQ(fila.erro, c.erro ? std::optional<QString>(QString::fromLatin1(c.erro)) : std::nullopt);
  }
  EXPECT_TRUE(polls().empty());
}

// Answering the check

TEST_F(FilaTeste, AceitarContaOJogadorUmaSoVez) {
  seguir();
  responder({{"estado", "aceitar"}, {"aceitar", {{"id", "a"}, {"aceitos", 9}, {"humanos", 10}}}});
  // Raises the count from 9 to 10. The second accept and the later refusal are dropped before any
  // request, so one POST is logged and the count cannot pass the number of humans.
  executar(fila.aceitar(true));
  EXPECT_EQ(fila.aceite->aceitos, 10);
  EXPECT_TRUE(fila.aceite->euAceitei);
  executar(fila.aceitar(true));
  executar(fila.aceitar(false));
  EXPECT_EQ(amb.servidor.pedidosPara("POST", QStringLiteral("/fila/aceitar")).size(), 1u);
  EXPECT_EQ(fila.aceite->aceitos, 10);
  EXPECT_EQ(fila.estado, EstadoFila::aceitar);
}

TEST_F(FilaTeste, RecusarNaoContaMasNaoDeixaResponderDeNovo) {
  seguir();
  responder({{"estado", "aceitar"}, {"aceitar", {{"id", "a"}, {"aceitos", 1}, {"humanos", 2}}}});
  executar(fila.aceitar(false));
  EXPECT_EQ(amb.servidor.pedidosPara("POST", QStringLiteral("/fila/aceitar"))[0].json(), (Json{{"aceitar", false}}));
  // A refusal leaves the count and euAceitei alone but still marks the check as answered, which is
  // why the accept that follows sends nothing.
  EXPECT_EQ(fila.aceite->aceitos, 1);
  EXPECT_FALSE(fila.aceite->euAceitei);
  EXPECT_TRUE(fila.respondendoAceite());
  executar(fila.aceitar(true));
  EXPECT_EQ(amb.servidor.pedidosPara("POST", QStringLiteral("/fila/aceitar")).size(), 1u);
}

TEST_F(FilaTeste, FalhaDoAceiteMostraOCodigoEDeixaResponderDeNovo) {
  // Fails once; the fixture's standing 200 then answers the second try.
  amb.servidor.responderUmaVez("POST", "/fila/aceitar", Resposta::json(410, {{"codigo", "aceite_expirado"}}));
  seguir();
  responder({{"estado", "aceitar"}, {"aceitar", {{"id", "a"}}}});
  executar(fila.aceitar(true));
  EXPECT_EQ(fila.erroAceite, "aceite_expirado");
  // The failure takes back both the answered mark and the player's own accept, otherwise aceitar()
  // would ignore the retry.
  EXPECT_FALSE(fila.respondendoAceite());
  EXPECT_FALSE(fila.aceite->euAceitei);

  // The same check again keeps the error; answering again works and clears it.
  responder({{"estado", "aceitar"}, {"aceitar", {{"id", "a"}}}});
  EXPECT_EQ(fila.erroAceite, "aceite_expirado");
  executar(fila.aceitar(true));
  EXPECT_FALSE(fila.erroAceite);
  EXPECT_TRUE(fila.aceite->euAceitei);
  EXPECT_EQ(amb.servidor.pedidosPara("POST", QStringLiteral("/fila/aceitar")).size(), 2u);
}

TEST_F(FilaTeste, FalhaDoAceiteDepoisDaProntaNaoMarcaErro) {
  // Held under its own name, so the test can let the poll finish first and the accept fail
  // afterwards.
  amb.servidor.responder("POST", "/fila/aceitar", Resposta::json(410, {{"codigo", "aceite_expirado"}}).segura("aceite"));
  seguir();
  responder({{"estado", "aceitar"}, {"aceitar", {{"id", "a"}}}});
  // The task is kept instead of being run to its end here, because it cannot finish until its
  // reply is released below.
  auto resposta = fila.aceitar(true);
  ASSERT_TRUE(amb.servidor.esperarSegurados(1, "aceite"));
  responderFinal({{"estado", "pronta"}, {"partida", partidaValida}}, EstadoFila::pronta);
  amb.servidor.liberar("aceite");
  executar(std::move(resposta));
  // The failed answer belongs to a check that is already gone, so it must not leave an error on a
  // ready match.
  EXPECT_FALSE(fila.erroAceite);
  EXPECT_EQ(fila.estado, EstadoFila::pronta);
}

// Finished matches

TEST_F(FilaTeste, ConcluidasGuardamAsUltimasDozePartidas) {
  // Thirteen ids go into a list of twelve, so p1 falls out. Adding p13 again must not make a
  // second entry: that would push out p2 and leave p3 at the front.
  for (int i = 1; i <= 13; ++i) fila.concluir(QStringLiteral("p%1").arg(i));
  fila.concluir(QStringLiteral("p13"));
  ASSERT_EQ(fila.concluidas.size(), 12u);
  EXPECT_EQ(fila.concluidas.front(), "p2");
  EXPECT_EQ(fila.concluidas.back(), "p13");

  // A late ready answer for a finished match stops the queue without a match.
  Json velha = partidaValida;
  velha["id"] = "p5";
  seguir();
  // p5 is still remembered, so the queue does not send the player back into a match that is over.
  responderFinal({{"estado", "pronta"}, {"partida", velha}}, EstadoFila::parada);
  EXPECT_FALSE(fila.partidaPronta);
  EXPECT_FALSE(fila.erro);

  // The id that was dropped is a match like any other.
  velha["id"] = "p1";
  seguir();
  responderFinal({{"estado", "pronta"}, {"partida", velha}}, EstadoFila::pronta);
  EXPECT_EQ(fila.partidaPronta->id, "p1");

  // Finishing the current match also clears it from the queue. Its id is appended again, which
  // pushes out p2 and leaves p3 first.
  fila.concluir(QStringLiteral("p1"));
  EXPECT_EQ(fila.estado, EstadoFila::parada);
  EXPECT_FALSE(fila.partidaPronta);
  EXPECT_EQ(fila.concluidas.front(), "p3");
}

TEST(FilaServicoDeTreino, IndisponivelPorStatusOuCodigo) {
  // Two separate rules: a status of 500 or more counts with any code (499 is just below), and
  // certain codes count with any status or none, as servidor_indisponivel with 400 shows.
  const std::tuple<const char*, std::optional<int>, bool> casos[] = {
      {"qualquer", 500, true},        {"qualquer", 503, true},
      {"qualquer", 499, false},       {"qualquer", std::nullopt, false},
      {"sem_rede", 0, true},          {"desktop_fila_atualizando", std::nullopt, true},
      {"servidor_indisponivel", 400, true}, {"treino_atualizando", std::nullopt, true},
      {"fila_cancelada", std::nullopt, false},
  };
  for (const auto& [codigo, status, esperado] : casos)
    EXPECT_EQ(Fila::servicoDeTreinoIndisponivel(QString::fromLatin1(codigo), status), esperado) << codigo;
}

// The accept dialog's countdown

TEST(FilaAceiteContagem, SegundosRestantesEFracao) {
  RelogioManualFila relogio;
  AceiteFila a;
  // The check reads the time through this pointer, so the clock has to outlive it.
  a.relogio = &relogio;
  a.totalS = 10;
  struct Caso {
    qint64 restanteMs;
    int segundos;
    double fracao;
  };
  // Seconds round up, so 1200 ms shows 2 and 1 ms still shows 1; zero appears when the time is
  // really over. The fraction is the exact share, 1200 / 10000 = 0.12. Both stay within bounds:
  // -500 ms gives 0, and 25 s of a 10 s check gives 10 and 1.0.
  const Caso casos[] = {
      {1200, 2, 0.12}, {1000, 1, 0.1}, {1, 1, 0.0001}, {0, 0, 0.0}, {-500, 0, 0.0}, {10'000, 10, 1.0}, {25'000, 10, 1.0},
  };
  for (const auto& c : casos) {
    a.expiraEm = relogio.ms + c.restanteMs;
    EXPECT_EQ(a.restanteS(), c.segundos) << c.restanteMs;
    EXPECT_DOUBLE_EQ(a.fracao(), c.fracao) << c.restanteMs;
  }
  // A total of zero must not be divided by, so the fraction is 0. The seconds are capped at the
  // total, which turns the 5 s left into 0.
  a.totalS = 0;
  a.expiraEm = relogio.ms + 5'000;
  EXPECT_EQ(a.fracao(), 0.0);
  EXPECT_EQ(a.restanteS(), 0);
}

}  // namespace
