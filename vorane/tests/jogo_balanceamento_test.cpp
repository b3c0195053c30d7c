// The training balance refresh over the fake game server: the revision rule, the stored
// preference across starts, the signed-in event block and mail badge, one refresh at a time and
// the answers that must change nothing.
#include "src/estado/jogo.hpp"

#include "apoio/ambiente_jogo.hpp"
#include "apoio/tarefas.hpp"

#include <gtest/gtest.h>

namespace {

using apoio::Resposta;
using apoio::esperarAte;
using apoio::executar;
using namespace std::chrono_literals;

// The tests read and remove this key directly, so it must match the one the game writes.
const QString chave = QStringLiteral("vq_balanceamento_treino");

Balanceamento bal(const Json& j) { return Balanceamento::deJson(j); }
// The stored preference is compared as text with the object's own serialised form, so a received
// document is expected to be saved after passing through Balanceamento and not as raw bytes.
QString textoJogoBalanceamento(const Balanceamento& b) { return QString::fromStdString(b.paraJson().dump()); }

// Puts the lifecycle back in the foreground when a test ends.
struct RestauraCicloJogoBalanceamento {
  // The lifecycle object is shared by the whole process, so a test that left it hidden would
  // affect the ones after it. A destructor restores it even when an ASSERT returns early.
  ~RestauraCicloJogoBalanceamento() { CicloDeVida::instancia().definir(EstadoCiclo::retomado); }
};

TEST(JogoBalanceamento, SoUmBalanceamentoNaoMaisVelhoEDiferenteSubstitui) {
  const Json r7 = {{"revisao", 7}, {"ouro", 1.2}};
  struct Caso {
    const char* nome;
    Json atual;
    Json recebido;
    bool troca;
  };
  // Against revision 7, a lower, negative or absent revision is refused. An equal or higher one is
  // accepted, but only if the content differs: revision 7 with ouro 1.5 replaces 1.2, while an
  // identical document does nothing. With no revision held, any different object is taken.
  const Caso casos[] = {
      {"revisão menor", r7, {{"revisao", 6}, {"ouro", 1.5}}, false},
      {"mesma revisão, outros valores", r7, {{"revisao", 7}, {"ouro", 1.5}}, true},
      {"sem revisão contra uma revisão", r7, {{"ouro", 1.5}}, false},
      {"revisão negativa conta como nenhuma", r7, {{"revisao", -1}, {"ouro", 1.5}}, false},
      {"revisão maior", r7, {{"revisao", 8}, {"ouro", 1.2}}, true},
      {"igual ao atual", r7, r7, false},
      {"sem revisão contra sem revisão", Json::object(), {{"ouro", 1.5}}, true},
      {"com revisão contra sem revisão", Json::object(), {{"revisao", 3}}, true},
      {"o padrão outra vez", Json::object(), Json::object(), false},
      {"não é objeto", r7, 5, false},
      {"ausente", r7, nullptr, false},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    // A new environment for each row keeps requests, preferences and change counts from carrying
    // over.
    apoio::AmbienteJogo amb;
    amb.jogo.balanceamento = bal(caso.atual);
    Json resposta = Json::object();
    // A null in the table means that the field is left out of the answer altogether, not sent as
    // null.
    if (!caso.recebido.is_null()) resposta["balanceamento"] = caso.recebido;
    amb.servidor.responder("GET", "/balanceamento-partida", Resposta::json(200, resposta));

    executar(amb.jogo.atualizarBalanceamento());

    EXPECT_EQ(amb.servidor.pedidosPara("GET", QStringLiteral("/balanceamento-partida")).size(), 1u);
    EXPECT_EQ(amb.jogo.balanceamento, caso.troca ? bal(caso.recebido) : bal(caso.atual));
    // A refused document must leave the preference unwritten, not rewrite the current value.
    EXPECT_EQ(amb.preferencias.texto(chave), caso.troca ? std::optional<QString>(textoJogoBalanceamento(bal(caso.recebido))) : std::nullopt);
    EXPECT_EQ(amb.mudancas, caso.troca ? 1 : 0);
    EXPECT_FALSE(amb.jogo.atualizandoBalanceamento);
  }
}

TEST(JogoBalanceamento, OMesmoBalanceamentoDuasVezesGuardaEAvisaUmaVez) {
  apoio::AmbienteJogo amb;
  const Json recebido = {{"revisao", 2}, {"xp", 1.3}};
  amb.servidor.responder("GET", "/balanceamento-partida", Resposta::json(200, {{"balanceamento", recebido}}));
  executar(amb.jogo.atualizarBalanceamento());
  ASSERT_TRUE(amb.preferencias.contem(chave));
  // Removing the stored value makes a second write visible: if the repeated document were saved
  // again, the key would be back.
  amb.preferencias.remover(chave);
  executar(amb.jogo.atualizarBalanceamento());
  EXPECT_FALSE(amb.preferencias.contem(chave));
  EXPECT_EQ(amb.mudancas, 1);
  EXPECT_EQ(amb.jogo.balanceamento, bal(recebido));
}

TEST(JogoBalanceamento, FicaGuardadoParaOProximoInicio) {
  apoio::AmbienteJogo amb;
  const Json recebido = {{"revisao", 9}, {"ouro", 1.4}, {"ajustes", {{"arma_espada_custo", 1.1}}}};
  amb.servidor.responder("GET", "/balanceamento-partida", Resposta::json(200, {{"balanceamento", recebido}}));
  executar(amb.jogo.atualizarBalanceamento());
  ASSERT_EQ(amb.jogo.balanceamento, bal(recebido));

  // The next start, without network, reads it back.
  amb.servidor.responder("GET", "/balanceamento-partida", Resposta::json(503, {}));
  // The second game shares the preferences of the first, which is the only way the balance can
  // reach it, since the server now answers 503.
  Jogo outro(nullptr, amb.api, amb.preferencias, amb.relogio);
  outro.i18n.servico.clear();
  executar(outro.iniciar());
  EXPECT_EQ(outro.balanceamento, bal(recebido));
  // The start also launches a refresh, which gets the 503. Waiting for it to finish shows that the
  // failure does not wipe the value read from the preferences.
  ASSERT_TRUE(esperarAte([&] { return !outro.atualizandoBalanceamento; }));
  EXPECT_EQ(outro.balanceamento, bal(recebido));
}

TEST(JogoBalanceamento, ODocumentoDoEstadoTambemTrazOBalanceamento) {
  apoio::AmbienteJogo amb;
  // Assigned directly, so nothing is stored yet; the preference found below can only come from the
  // refresh.
  amb.jogo.balanceamento = bal({{"revisao", 4}});
  const Json novo = {{"revisao", 5}, {"danoTorre", 0.9}};
  // In this document the balance travels under "balanceamento_partida", while the signed-out
  // answer uses "balanceamento".
  amb.servidor.responder("GET", "/estado", Resposta::json(200, {{"perfil", {{"id", ""}}}, {"balanceamento_partida", novo}}));
  amb.logar(Json::object());
  executar(amb.jogo.atualizar());
  EXPECT_EQ(amb.jogo.balanceamento, bal(novo));
  EXPECT_EQ(amb.preferencias.texto(chave), textoJogoBalanceamento(bal(novo)));

  // The revision rule applies on this path too: 3 is below the 5 now held, so it is ignored.
  amb.servidor.responder("GET", "/estado", Resposta::json(200, {{"perfil", {{"id", ""}}}, {"balanceamento_partida", {{"revisao", 3}}}}));
  executar(amb.jogo.atualizar());
  EXPECT_EQ(amb.jogo.balanceamento, bal(novo));
}

TEST(JogoBalanceamento, ComSessaoAtualizaOEventoEOCorreio) {
  const Json eventoVelho = {{"agora", "2025-05-01T10:00:00Z"}, {"eventos", {"e1"}}};
  const Json base = {{"perfil", {{"id", "j1"}}}, {"evento", eventoVelho}, {"badges", {{"amigos", 2}}}};
  const Json mais = {{"agora", "2025-05-01T10:05:00.250Z"},
                     {"eventos", {"e2"}},
                     {"proximos", Json::array()},
                     {"multiplicadores", {{"ouro", 2}}},
                     {"fonte", "live"},
                     {"extra", "fica de fora"}};
  // The stored event takes a fixed set of fields: "valores", absent from the answer, becomes null,
  // and "extra" is dropped.
  const Json eventoNovo = {{"agora", "2025-05-01T10:05:00.250Z"}, {"eventos", {"e2"}},  {"proximos", Json::array()},
                           {"multiplicadores", {{"ouro", 2}}},    {"valores", nullptr}, {"fonte", "live"}};
  // Takes the document by value, so each row gets a changed copy and the shared ones stay intact.
  const auto com = [](Json j, const char* k, Json v) {
    j[k] = std::move(v);
    return j;
  };
  struct Caso {
    const char* nome;
    Json estado;
    Json resposta;
    std::optional<Json> evento;  // none: untouched
    Json badges;
    int mudancas;
  };
  // The event is replaced when its "agora" is readable and not older than the one held, so the
  // same instant still counts. A refused event takes the mail count with it: 09:00 with 3 unread
  // changes nothing. A balance in the same answer is judged separately and still counts as one
  // change. An unread count sent as text is ignored without holding back the event.
  const Caso casos[] = {
      {"mais novo com correio", base, com(mais, "correio_nao_lidas", 3), eventoNovo, {{"amigos", 2}, {"correio", 3}}, 1},
      {"correio em texto", base, com(mais, "correio_nao_lidas", "3"), eventoNovo, {{"amigos", 2}}, 1},
      {"o mesmo instante", base, com(mais, "agora", "2025-05-01T10:00:00Z"), com(eventoNovo, "agora", "2025-05-01T10:00:00Z"),
       {{"amigos", 2}}, 1},
      {"mais antigo", base, com(com(mais, "agora", "2025-05-01T09:00:00Z"), "correio_nao_lidas", 3), std::nullopt,
       {{"amigos", 2}}, 0},
      {"mais antigo mas com outro balanceamento", base,
       com(com(mais, "agora", "2025-05-01T09:00:00Z"), "balanceamento_partida", {{"revisao", 1}}), std::nullopt,
       {{"amigos", 2}}, 1},
      {"instante ilegível", base, com(mais, "agora", "ontem"), std::nullopt, {{"amigos", 2}}, 0},
      {"sem instante", base, com(mais, "agora", nullptr), std::nullopt, {{"amigos", 2}}, 0},
      {"documento sem evento nem badges", {{"perfil", {{"id", "j1"}}}}, com(mais, "correio_nao_lidas", 4), eventoNovo,
       {{"correio", 4}}, 1},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    apoio::AmbienteJogo amb;
    amb.servidor.responder("GET", "/evento-atual", Resposta::json(200, caso.resposta));
    amb.logar(caso.estado);

    executar(amb.jogo.atualizarBalanceamento());

    // With a session the refresh asks this address; the tests without one expect
    // "/balanceamento-partida".
    ASSERT_EQ(amb.servidor.pedidosPara("GET", QStringLiteral("/evento-atual")).size(), 1u);
    ASSERT_TRUE(amb.jogo.estado);
    // Rows without an expected event compare with what the document held before.
    EXPECT_EQ(amb.jogo.estado->value("evento", Json()), caso.evento.value_or(caso.estado.value("evento", Json())));
    EXPECT_EQ(amb.jogo.estado->value("badges", Json()), caso.badges.empty() ? Json() : caso.badges);
    EXPECT_EQ((*amb.jogo.estado)["perfil"], caso.estado["perfil"]);
    // Event and badge changing together must produce a single notification.
    EXPECT_EQ(amb.mudancas, caso.mudancas);
  }
}

TEST(JogoBalanceamento, DuasAtualizacoesJuntasFazemUmPedido) {
  apoio::AmbienteJogo amb;
  // The named hold keeps the answer back until liberar("b"), so the second call is made while the
  // first is still waiting.
  amb.servidor.responder("GET", "/balanceamento-partida",
                         Resposta::json(200, {{"balanceamento", {{"revisao", 1}}}}).segura("b"));
  auto primeira = amb.jogo.atualizarBalanceamento();
  auto segunda = amb.jogo.atualizarBalanceamento();
  ASSERT_TRUE(amb.servidor.esperarSegurados(1, "b"));
  // Gives a second request time to reach the server; without this pause the count of 1 could
  // simply be read too early.
  apoio::girar(20ms);
  EXPECT_EQ(amb.servidor.pedidos().size(), 1u);
  amb.servidor.liberar("b");
  // Both callers must get a task that completes, including the one that made no request of its
  // own.
  executar(std::move(primeira));
  executar(std::move(segunda));
  EXPECT_EQ(amb.jogo.balanceamento.revisao, 1);
  EXPECT_FALSE(amb.jogo.atualizandoBalanceamento);
}

TEST(JogoBalanceamento, FalhasETrocaDeSessaoNaoMudamNada) {
  // The first two carry a usable balance that must still be refused, one for its status and one
  // for "ok" being false. The others are a body that is not JSON and a dropped connection.
  const Resposta falhas[] = {
      Resposta::json(500, {{"balanceamento", {{"revisao", 1}}}}),
      Resposta::json(200, {{"ok", false}, {"balanceamento", {{"revisao", 1}}}}),
      Resposta::texto(200, "<html>"),
      Resposta::derrubada(),
  };
  for (const Resposta& r : falhas) {
    apoio::AmbienteJogo amb;
    amb.servidor.responder("GET", "/balanceamento-partida", r);
    EXPECT_NO_THROW(executar(amb.jogo.atualizarBalanceamento()));
    EXPECT_EQ(amb.jogo.balanceamento, Balanceamento());
    EXPECT_FALSE(amb.preferencias.contem(chave));
    // The flag has to drop after a failure as well as after a success.
    EXPECT_FALSE(amb.jogo.atualizandoBalanceamento);
  }

  // The token changes while the answer is on its way: it is dropped.
  apoio::AmbienteJogo amb;
  amb.servidor.responder("GET", "/balanceamento-partida",
                         Resposta::json(200, {{"balanceamento", {{"revisao", 1}}}}).segura("b"));
  auto tarefa = amb.jogo.atualizarBalanceamento();
  // The token may change only once the server holds the request, so that the request is known to
  // have left under the old session.
  ASSERT_TRUE(amb.servidor.esperarSegurados(1, "b"));
  amb.api.definirToken(QStringLiteral("outro"));
  amb.servidor.liberar("b");
  executar(std::move(tarefa));
  EXPECT_EQ(amb.jogo.balanceamento, Balanceamento());
  EXPECT_FALSE(amb.preferencias.contem(chave));
}

TEST(JogoBalanceamento, ORelogioDe180SegundosSoAtualizaNoPrimeiroPlano) {
  RestauraCicloJogoBalanceamento restaura;
  apoio::AmbienteJogo amb;  // 180 s pass in 180 ms
  const auto pedidos = [&] { return amb.servidor.pedidosPara("GET", QStringLiteral("/balanceamento-partida")).size(); };
  executar(amb.jogo.iniciar());
  // The start makes one refresh by itself; it must be finished before the screen is hidden, so the
  // count below starts from a settled 1.
  ASSERT_TRUE(esperarAte([&] { return pedidos() == 1 && !amb.jogo.atualizandoBalanceamento; }));
  CicloDeVida::instancia().definir(EstadoCiclo::oculto);
  // At this clock's speed 450 ms stands for 450 s, so two ticks, at 180 and 360 s, fall inside the
  // hidden period.
  apoio::girar(450ms);
  EXPECT_EQ(pedidos(), 1u);
  // Back in front: at once, then on every tick.
  CicloDeVida::instancia().definir(EstadoCiclo::retomado);
  // Three requests are the one from the start, one on returning to the front and at least one from
  // a tick. The 3 s is only an upper limit on the wait.
  ASSERT_TRUE(esperarAte([&] { return pedidos() >= 3; }, 3s));
}

}  // namespace
