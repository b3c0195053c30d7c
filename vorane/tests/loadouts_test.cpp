/*
 * Exercises the loadout service end to end: a player's sets per hero, the quick-chat wheel, the
 * copy kept in the preferences and the exchange with the server. The service is a process-wide
 * singleton, so the fixture resets it around each test and wires it to a fake API, its preferences
 * and a stopped clock. Tests either write the public maps directly and check the computed answers,
 * or script server replies and check what is applied, stored and posted. Two orders matter
 * throughout: the service is installed before a player is bound, and the binding records the API's
 * session generation, which later saves and answers are checked against.
 */
#include "src/servicos/loadouts.hpp"

#include "apoio/ambiente_api.hpp"
#include "apoio/tarefas.hpp"

#include "dados/chat.hpp"
#include "dados/herois.hpp"
#include "dados/itens.hpp"

#include <gtest/gtest.h>

namespace {

using apoio::executar;
using apoio::Resposta;
using namespace std::chrono_literals;

// Time moves only when a test writes `agora`, so ids derived from the clock are predictable.
// `real` hands durations back unscaled.
class RelogioParadoLoadouts final : public Relogio {
public:
  qint64 agora = 1'700'000'000'000;
  qint64 agoraMs() const override { return agora; }
  std::chrono::milliseconds real(std::chrono::milliseconds d) const override { return d; }
};

// The length is passed explicitly because a `string_view` need not end in a null byte.
QString qsLoadouts(std::string_view v) { return QString::fromUtf8(v.data(), static_cast<qsizetype>(v.size())); }

const HeroiDef& aegisLoadouts() { return herois::heroiPorId("aegis"); }

// Only the id and the items are set; the other fields keep their defaults, so a set built here has
// no explicit resonance, talent or fourth choice.
ConjuntoLoadout conjuntoLoadouts(QString id, std::vector<QString> itens = {}) {
  ConjuntoLoadout c;
  c.id = std::move(id);
  c.itens = std::move(itens);
  return c;
}

// Wraps a hero map in the full shape of a GET /loadouts answer, with limits of 5 sets and 8 chat
// phrases.
Json estadoServidor(Json herois, Json chat = Json::array()) {
  return {{"herois", std::move(herois)}, {"chat_rapido", std::move(chat)}, {"limite", {{"conjuntos", 5}, {"chat", 8}}}};
}

class LoadoutsTeste : public ::testing::Test {
protected:
  void SetUp() override {
    // Clears whatever an earlier test in the same process left in the singleton before anything is
    // wired to it.
    lo._redefinir();
    lo.instalar(amb.preferencias, relogio);
    // The token comes before the binding: setting one advances the session generation, so a
    // generation read earlier would already be out of date and saves would be refused.
    amb.api.definirToken(QStringLiteral("tk"));
    lo.vincular(QStringLiteral("p1"), amb.api.geracaoSessao());
  }
  // The singleton outlives `amb` and `relogio`, so it is reset while both still exist.
  void TearDown() override { lo._redefinir(); }

  // A missing key parses as an empty object, so callers can look up fields before the first save.
  Json guardado() const { return Json::parse(amb.preferencias.texto(QStringLiteral("vq_loadouts")).value_or("{}").toStdString()); }

  apoio::AmbienteApi amb;
  RelogioParadoLoadouts relogio;
  Loadouts& lo = Loadouts::i();
};

TEST_F(LoadoutsTeste, HeroiSemConjuntosUsaORecomendadoEItensQueSairamDaTabelaVoltamAoSugerido) {
  // No entry exists for the hero, so the set in use is computed from the hero table under the
  // reserved id "rec".
  const ConjuntoLoadout rec = lo.emUso(aegisLoadouts());
  EXPECT_EQ(rec.id, "rec");
  EXPECT_EQ(rec.nome, "");
  ASSERT_EQ(rec.itens.size(), 6u);
  EXPECT_EQ(rec.itens[0], qsLoadouts(aegisLoadouts().itensSugeridos[0]));
  EXPECT_EQ(rec.centelha, qsLoadouts(aegisLoadouts().centelha));
  EXPECT_EQ(rec.ress, qsLoadouts(aegisLoadouts().ressonancia));
  // The hero table names a resonance but no talent; the recommended talent is the first one listed
  // under that resonance.
  EXPECT_EQ(rec.talento, qsLoadouts(itens::ressonanciaPorId(aegisLoadouts().ressonancia).talentos[0].id));
  EXPECT_FALSE(rec.quarta);
  const std::vector<QString> sugeridos = rec.itens;
  EXPECT_EQ(lo.itensDaLoja(aegisLoadouts()), sugeridos);

  // An active set whose items all left the item table.
  lo.herois[QStringLiteral("aegis")] = {QStringLiteral("c1"), {conjuntoLoadouts(QStringLiteral("c1"), {QStringLiteral("velho_1"), QStringLiteral("velho_2")})}};
  // The active set is returned even though its items are unknown. Filtering happens in
  // `itensDaLoja`, which falls back to the suggestions only when nothing survives.
  EXPECT_EQ(lo.emUso(aegisLoadouts()).id, "c1");
  EXPECT_EQ(lo.itensDaLoja(aegisLoadouts()), sugeridos);
  // One item still in the table is all the shop gets.
  lo.herois[QStringLiteral("aegis")].conjuntos[0].itens.push_back(sugeridos[2]);
  // The two unknown ids are dropped and the list is not topped up: three stored items give a shop
  // list of one.
  EXPECT_EQ(lo.itensDaLoja(aegisLoadouts()), std::vector<QString>{sugeridos[2]});
  // "rec" is computed, never stored.
  EXPECT_FALSE(lo.ativo(QStringLiteral("outro")));
}

TEST_F(LoadoutsTeste, GravarNoAtivoRespeitaOLimiteEApagaOTalentoSemRessonancia) {
  // The last six digits of the clock become the new set's id: 5'000'123'456 gives "c123456".
  relogio.agora = 5'000'123'456;
  LoadoutHeroi cinco;
  // Five sets, k0 to k4, fill the limit and none is active. Saving would have to create a sixth,
  // so it is refused with memory and preferences untouched.
  for (int i = 0; i < 5; ++i) cinco.conjuntos.push_back(conjuntoLoadouts(QStringLiteral("k%1").arg(i)));
  lo.herois[QStringLiteral("aegis")] = cinco;
  EXPECT_FALSE(lo.gravarNoAtivo(aegisLoadouts(), QStringLiteral("cura"), std::nullopt, std::nullopt, std::nullopt));
  EXPECT_EQ(lo.herois[QStringLiteral("aegis")], cinco);
  EXPECT_FALSE(amb.preferencias.contem(QStringLiteral("vq_loadouts")));

  // Four sets remain, so the new one becomes the fifth, exactly at the limit.
  cinco.conjuntos.pop_back();
  lo.herois[QStringLiteral("aegis")] = cinco;
  EXPECT_TRUE(lo.gravarNoAtivo(aegisLoadouts(), QStringLiteral("cura"), QStringLiteral("s3"), QStringLiteral("assalto"), std::nullopt));
  const LoadoutHeroi& h = lo.herois[QStringLiteral("aegis")];
  ASSERT_EQ(h.conjuntos.size(), 5u);
  EXPECT_EQ(h.ativo, "c123456");
  const ConjuntoLoadout& novo = h.conjuntos.back();
  // A new set starts as a copy of the recommended one, and the arguments are then laid over it;
  // the items were not passed, so they stay as recommended.
  EXPECT_EQ(novo.itens, ConjuntoLoadout::recomendado(aegisLoadouts()).itens);
  EXPECT_EQ(novo.centelha, "cura");
  EXPECT_EQ(novo.quarta, "s3");
  EXPECT_EQ(novo.ress, "assalto");
  // The recommended set has a talent, but it belongs to the recommended resonance. Changing the
  // resonance without naming a talent therefore clears it instead of carrying over one from
  // another list.
  EXPECT_FALSE(novo.talento);
  // The stored set omits "talento".
  const Json salvo = guardado()["herois"]["aegis"]["conjuntos"][4];
  EXPECT_EQ(salvo["ress"], "assalto");
  EXPECT_FALSE(salvo.contains("talento"));
  EXPECT_EQ(guardado()["jogador"], "p1");
}

TEST_F(LoadoutsTeste, NovoIdVemDoRelogioEPulaOsUsados) {
  relogio.agora = 7'000'123'456;
  EXPECT_EQ(lo.novoId(), "c123456");
  // The taken id belongs to another hero, which shows that uniqueness holds across heroes and not
  // just within one. 123456 is in use, so the next number is tried.
  lo.herois[QStringLiteral("mirel")] = {std::nullopt, {conjuntoLoadouts(QStringLiteral("c123456"))}};
  EXPECT_EQ(lo.novoId(), "c123457");
}

TEST_F(LoadoutsTeste, RodaDeFrasesSoComFrasesDaEscolhaUsaAsDaPartida) {
  const auto& escolha = chat::frasesDaEscolha();
  // Two phrases from the pick phase and one unknown id leave nothing usable in a match, so the
  // wheel falls back to the whole match list.
  lo.frasesRapidas = {qsLoadouts(escolha[0].id), qsLoadouts(escolha[1].id), QStringLiteral("nao_existe")};
  const auto roda = lo.frasesDaRoda();
  ASSERT_EQ(roda.size(), chat::frasesDaPartida().size());
  EXPECT_EQ(roda[0]->id, chat::frasesDaPartida()[0].id);

  const auto& partida = chat::frasesDaPartida();
  // With at least one match phrase there is no fallback. The pick-phase phrase is dropped and the
  // player's own order is kept: 3 before 1, not table order.
  lo.frasesRapidas = {qsLoadouts(partida[3].id), qsLoadouts(escolha[0].id), qsLoadouts(partida[1].id)};
  const auto minhas = lo.frasesDaRoda();
  ASSERT_EQ(minhas.size(), 2u);
  EXPECT_EQ(minhas[0]->id, partida[3].id);
  EXPECT_EQ(minhas[1]->id, partida[1].id);
}

TEST_F(LoadoutsTeste, RespostaDoServidorLidaComSuasRegras) {
  // The reply mixes good and odd values: a number among the items, a bare 7 among the sets, a
  // string where a hero's map belongs, and no chat limit.
  amb.servidor.responder("GET", "/loadouts",
                         Resposta::json(200, {{"herois",
                                               {{"aegis", {{"ativo", "a"}, {"conjuntos", {{{"id", "a"}, {"itens", {1, "x"}}, {"quarta", "ult"}}, 7}}}},
                                                {"mirel", "nao e mapa"}}},
                                              {"chat_rapido", {"gg", 3}},
                                              {"limite", {{"conjuntos", 3}}}}));
  executar(lo.sincronizar(amb.api));
  // The entry for "mirel" is not a map, so it is left out without failing the rest of the answer.
  ASSERT_EQ(lo.herois.size(), 1u);
  const ConjuntoLoadout a = *lo.ativo(QStringLiteral("aegis"));
  EXPECT_FALSE(a.quarta);  // "ult" reads as no choice
  EXPECT_EQ(a.nome, "");
  EXPECT_EQ(a.itens, (std::vector<QString>{QStringLiteral("1"), QStringLiteral("x")}));
  EXPECT_EQ(lo.frasesRapidas, (std::vector<QString>{QStringLiteral("gg"), QStringLiteral("3")}));
  EXPECT_EQ(lo.limiteConjuntos, 3);
  // Absent from the reply, so the earlier limit of 8 stays while the set limit drops to 3.
  EXPECT_EQ(lo.limiteChat, 8);
  EXPECT_EQ(guardado()["herois"]["aegis"]["ativo"], "a");

  // A malformed set fails the apply and leaves the sets and the stored copy as they were.
  const Json antes = guardado();
  // Numbers are turned into text inside item lists, but a numeric `centelha` is an error. The
  // throw must come before anything is replaced, or half an answer would remain.
  amb.servidor.responder("GET", "/loadouts", Resposta::json(200, estadoServidor({{"aegis", {{"conjuntos", {{{"id", "b"}, {"centelha", 5}}}}}}})));
  EXPECT_THROW(executar(lo.sincronizar(amb.api)), std::invalid_argument);
  EXPECT_EQ(lo.ativo(QStringLiteral("aegis"))->id, "a");
  EXPECT_EQ(guardado(), antes);
}

TEST_F(LoadoutsTeste, ListaVaziaRemoveOHeroiLocalmenteMasOPostLevaALista) {
  lo.herois[QStringLiteral("aegis")] = {QStringLiteral("a"), {conjuntoLoadouts(QStringLiteral("a"))}};
  amb.servidor.responder("POST", "/loadouts/heroi/aegis", Resposta::json(500, {{"codigo", "falhou"}}));
  // The local change is made before the request, so a 500 reaches the caller as an error while the
  // hero stays removed on the device.
  EXPECT_THROW(executar(lo.salvarHeroi(&amb.api, QStringLiteral("aegis"), LoadoutHeroi{})), ApiErro);
  EXPECT_EQ(lo.herois.count(QStringLiteral("aegis")), 0u);
  EXPECT_FALSE(guardado()["herois"].contains("aegis"));
  ASSERT_EQ(amb.servidor.pedidos().size(), 1u);
  // The body still spells out the null active id and the empty list, which is how the server
  // learns of the removal.
  EXPECT_EQ(amb.servidor.pedidos()[0].json(), (Json{{"ativo", nullptr}, {"conjuntos", Json::array()}}));

  // Only hero-table ids reach a request path.
  EXPECT_THROW(executar(lo.salvarHeroi(&amb.api, QStringLiteral("../conta"), LoadoutHeroi{})), std::invalid_argument);
  // The count is unchanged: the id is rejected before a request is made.
  EXPECT_EQ(amb.servidor.pedidos().size(), 1u);
}

TEST_F(LoadoutsTeste, OutroJogadorNaoVeNemEnviaOsConjuntosDoPrimeiro) {
  amb.servidor.responder("GET", "/loadouts",
                         Resposta::json(200, estadoServidor({{"aegis", {{"ativo", "a"}, {"conjuntos", {{{"id", "a"}, {"nome", "de A"}}}}}}}, {"gg"})));
  executar(lo.sincronizar(amb.api));
  ASSERT_TRUE(lo.ativo(QStringLiteral("aegis")));

  // B signs in: the API's generation moves on before the root binds B.
  amb.api.definirToken(QStringLiteral("tk-b"));
  amb.servidor.limparRegistro();
  // The service is still bound with the first player's generation, which no longer matches the
  // API's, so the save fails before it posts.
  EXPECT_THROW(executar(lo.salvarHeroi(&amb.api, QStringLiteral("mirel"), {QStringLiteral("n"), {conjuntoLoadouts(QStringLiteral("n"))}})), ApiErro);
  EXPECT_TRUE(amb.servidor.pedidos().empty());  // nothing of A's session is posted

  lo.vincular(QStringLiteral("p2"), amb.api.geracaoSessao());
  EXPECT_TRUE(lo.herois.empty());
  EXPECT_TRUE(lo.frasesRapidas.empty());
  lo.carregarLocal();  // the stored copy is A's: not used
  EXPECT_TRUE(lo.herois.empty());

  amb.servidor.responder("POST", "/loadouts/heroi/mirel", Resposta::json(200, {{"ok", true}}));
  // This returns without waiting for the network, hence the waits below for the request and for
  // the stored copy.
  EXPECT_TRUE(lo.gravarNoAtivo(herois::heroiPorId("mirel"), QStringLiteral("cura"), std::nullopt, std::nullopt, std::nullopt));
  ASSERT_TRUE(amb.servidor.esperarPedidos(1));
  EXPECT_EQ(amb.servidor.pedidos()[0].caminho, "/loadouts/heroi/mirel");
  EXPECT_EQ(amb.servidor.pedidos()[0].cabecalho("authorization"), "Bearer tk-b");
  ASSERT_TRUE(apoio::esperarAte([&] { return guardado()["jogador"] == "p2"; }));
  EXPECT_FALSE(guardado()["herois"].contains("aegis"));

  // A again: A's own stored copy is gone (B's replaced it), B's is not taken for A's.
  lo.vincular(QStringLiteral("p1"), amb.api.geracaoSessao());
  lo.carregarLocal();
  // The preferences hold one copy, labelled with its player. Its label is now "p2", so loading as
  // "p1" finds nothing to use.
  EXPECT_TRUE(lo.herois.empty());
}

TEST_F(LoadoutsTeste, RespostaQueChegaDepoisDeOutraVinculacaoNaoEAplicada) {
  amb.servidor.responder("POST", "/loadouts/chat", Resposta::json(200, {{"chat_rapido", {"de_a"}}}).segura("chat"));
  auto tarefa = lo.salvarChat(amb.api, {QStringLiteral("x")});
  ASSERT_TRUE(amb.servidor.esperarSegurados(1, "chat"));
  // No token changes here, so the API's generation is the same as when the save began. The new
  // binding alone must make the held answer stale.
  lo.vincular(QStringLiteral("p2"), amb.api.geracaoSessao());
  amb.servidor.liberar("chat");
  EXPECT_THROW(executar(std::move(tarefa)), ApiErro);
  EXPECT_TRUE(lo.frasesRapidas.empty());
}

TEST_F(LoadoutsTeste, SalvamentosDeUmHeroiUmDeCadaVezComSoOMaisNovoEsperando) {
  int postados = 0;
  // Echoes each posted loadout back as the server's copy and holds the reply under p1, p2 and so
  // on, letting the test decide when each save finishes.
  amb.servidor.responderCom("POST", "/loadouts/heroi/aegis", [&postados](const apoio::Pedido& p) {
    ++postados;
    Json herois = {{"aegis", p.json()}};
    return Resposta::json(200, estadoServidor(herois)).segura(QStringLiteral("p%1").arg(postados));
  });
  auto com = [](const char* nome) {
    ConjuntoLoadout c = conjuntoLoadouts(QStringLiteral("a"));
    c.nome = QString::fromLatin1(nome);
    return LoadoutHeroi{QStringLiteral("a"), {c}};
  };
  auto primeira = lo.salvarHeroi(&amb.api, QStringLiteral("aegis"), com("um"));
  ASSERT_TRUE(amb.servidor.esperarSegurados(1, "p1"));
  auto segunda = lo.salvarHeroi(&amb.api, QStringLiteral("aegis"), com("dois"));
  // "dois" is still waiting behind "um", so "tres" takes its place and only the newest change is
  // left to send.
  auto terceira = lo.salvarHeroi(&amb.api, QStringLiteral("aegis"), com("tres"));
  // Runs the event loop for a while so that a second request sent too early would show up in the
  // count.
  apoio::girar(30ms);
  EXPECT_EQ(amb.servidor.pedidos().size(), 1u);  // one at a time
  amb.servidor.liberar("p1");
  ASSERT_TRUE(amb.servidor.esperarSegurados(1, "p2"));
  // The first answer is older than the latest change: not applied.
  EXPECT_EQ(lo.ativo(QStringLiteral("aegis"))->nome, "tres");
  amb.servidor.liberar("p2");
  // All three tasks finish, including the one whose change was superseded; its caller is not left
  // waiting.
  executar(std::move(primeira));
  executar(std::move(segunda));
  executar(std::move(terceira));
  const auto enviados = amb.servidor.pedidos();
  ASSERT_EQ(enviados.size(), 2u);  // the middle save was never sent on its own
  EXPECT_EQ(enviados[1].json()["conjuntos"][0]["nome"], "tres");
  EXPECT_TRUE(lo.pendentes().empty());
  EXPECT_EQ(lo.ativo(QStringLiteral("aegis"))->nome, "tres");
}

TEST_F(LoadoutsTeste, AlteracaoPendenteVaAntesDaCopiaDoServidorMesmoEmOutraExecucao) {
  // Saved on the device only (no client), then a new run of the app.
  executar(lo.salvarHeroi(nullptr, QStringLiteral("aegis"), {QStringLiteral("a"), {conjuntoLoadouts(QStringLiteral("a"))}}));
  EXPECT_EQ(lo.pendentes(), (std::set<QString>{QStringLiteral("heroi:aegis")}));
  // The preferences survive the reset, so this stands for a restart. Loading comes after binding
  // because the stored copy is used only for its own player.
  lo._redefinir();
  lo.instalar(amb.preferencias, relogio);
  lo.vincular(QStringLiteral("p1"), amb.api.geracaoSessao());
  lo.carregarLocal();
  ASSERT_EQ(lo.pendentes().size(), 1u);

  // A server copy never overwrites the pending record.
  lo._aplicar(estadoServidor({{"aegis", {{"ativo", nullptr}, {"conjuntos", Json::array()}}}, {"mirel", {{"ativo", nullptr}}}}));
  // The server's empty list for "aegis" is skipped because that hero is pending, while "mirel"
  // from the same answer is taken.
  EXPECT_TRUE(lo.ativo(QStringLiteral("aegis")));
  EXPECT_EQ(lo.herois.count(QStringLiteral("mirel")), 1u);

  amb.servidor.responder("POST", "/loadouts/heroi/aegis", Resposta::json(200, {{"ok", true}}));
  amb.servidor.responder("GET", "/loadouts", Resposta::json(200, estadoServidor({{"aegis", {{"ativo", "s"}, {"conjuntos", {{{"id", "s"}}}}}}})));
  // Posts the pending set "a" first and only then fetches. Fetching first would return a server
  // copy that lacks the device's change.
  executar(lo.sincronizar(amb.api));
  const auto& p = amb.servidor.pedidos();
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ(p[0].caminho, "/loadouts/heroi/aegis");
  EXPECT_EQ(p[0].json()["conjuntos"][0]["id"], "a");
  EXPECT_EQ(p[1].caminho, "/loadouts");
  EXPECT_TRUE(lo.pendentes().empty());
  // With the post accepted the pending mark is gone, so the fetched copy may now replace "a" with
  // "s".
  EXPECT_EQ(lo.ativo(QStringLiteral("aegis"))->id, "s");
  EXPECT_EQ(guardado()["pendentes"], Json::array());
}

}  // namespace
