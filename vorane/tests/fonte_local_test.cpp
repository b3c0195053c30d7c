#include "src/partida/fonte_local.hpp"

#include "apoio/relogio_acelerado.hpp"
#include "apoio/tarefas.hpp"

#include "dados/arenas.hpp"
#include "retrato.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace std::chrono_literals;

// A training match on "vale": the player in slot 0 (team 0) against one bot. `duracao` > 0
// shortens the match to that many seconds.
std::unique_ptr<Partida> treino(double duracao = 0) {
  ArenaDef arena = arenas::arenaPorId("vale");
  if (duracao > 0) arena.tempoLimite = duracao;
  std::vector<JogadorCfg> roster(2);
  roster[0] = {.slot = 0, .time = 0, .nome = "Ana", .heroi = "aegis"};
  roster[1] = {.slot = 1, .time = 1, .nome = "IA", .heroi = "aegis", .bot = true};
  return std::make_unique<Partida>(arena, true, Balanceamento{}, roster, "classica", true, true, true, 1234, false,
                                   OpcoesPartida{.treino = true});
}

const Json kRosterFonteLocal = Json::array({{{"slot", 0}, {"nome", "Ana"}}, {{"slot", 1}, {"nome", "IA"}, {"bot", true}}});

struct Ouvinte {
  explicit Ouvinte(FontePartida& fonte) {
    QObject::connect(&fonte, &FontePartida::mensagens, [this](const Json& m) { mensagens.push_back(m); });
  }
  std::vector<Json> doTipo(const char* t) const {
    std::vector<Json> r;
    for (const Json& m : mensagens)
      if (m["t"] == t) r.push_back(m);
    return r;
  }
  bool tem(const char* t) const { return !doTipo(t).empty(); }
  std::vector<Json> mensagens;
};

TEST(FonteLocal, OlaEFaseDepoisUmPassoPorTickPlacarPorSegundoEFim) {
  apoio::RelogioAcelerado relogio(1000);
  const qint64 inicio = relogio.agoraMs();
  FonteLocal fonte(treino(2.0), kRosterFonteLocal, relogio);
  Ouvinte ouvinte(fonte);  // attached after creation: still hears "ola" and "fase"
  EXPECT_TRUE(fonte.conectado.valor());
  ASSERT_TRUE(apoio::esperarAte([&] { return ouvinte.tem("fim"); }));
  const qint64 decorrido = relogio.agoraMs() - inicio;
  apoio::girar(10ms);  // 10 s more of this clock: nothing follows "fim"

  const auto& m = ouvinte.mensagens;
  ASSERT_GE(m.size(), 4u);
  EXPECT_EQ(m[0], (Json{{"t", "ola"}, {"slot", 0}, {"time", 0}, {"arena", "vale"}, {"modo", "treino"}, {"fase", "jogo"},
                        {"roster", kRosterFonteLocal}}));
  EXPECT_EQ(m[1], (Json{{"t", "fase"}, {"fase", "jogo"}, {"ate_ms", 0}}));
  EXPECT_EQ(m.back()["t"], "fim");

  // One snapshot per step, numbered from 1; the scoreboard right after every 15th.
  int tick = 0;
  std::vector<int> placares;
  for (size_t i = 2; i + 1 < m.size(); ++i) {
    if (m[i]["t"] == "s") {
      EXPECT_EQ(m[i]["k"], tick + 1);
      tick = m[i]["k"];
    } else if (m[i]["t"] == "placar") {
      placares.push_back(tick);
    }
  }
  const Partida& p = fonte.partida();
  EXPECT_EQ(tick, p.tick);
  EXPECT_GE(p.tempo, 2.0);
  EXPECT_LT(p.tick, 2 * 15 + 2);
  EXPECT_EQ(placares, (std::vector<int>{15, 30}));
  // 15 steps per second of the clock: step n never comes before n × 66.67 ms.
  EXPECT_GE(decorrido, p.tick * 1000 / 15 - 1);

  Json fim = retrato::resultado(p);
  Json esperado = {{"t", "fim"}};
  for (auto& [chave, valor] : fim.items()) esperado[chave] = valor;
  EXPECT_EQ(m.back(), esperado);
  EXPECT_EQ(m.back()["fim"], "tempo");
  apoio::executar(fonte.fechar());
}

TEST(FonteLocal, PausadoNaoAvanca) {
  apoio::RelogioAcelerado relogio(1000);
  FonteLocal fonte(treino(), kRosterFonteLocal, relogio);
  Ouvinte ouvinte(fonte);
  ASSERT_TRUE(apoio::esperarAte([&] { return ouvinte.doTipo("s").size() >= 3; }));
  fonte.pausado = true;
  const size_t mensagens = ouvinte.mensagens.size();
  const int tick = fonte.partida().tick;
  apoio::girar(3ms);  // 3 s of this clock
  EXPECT_EQ(ouvinte.mensagens.size(), mensagens);
  EXPECT_EQ(fonte.partida().tick, tick);
  fonte.pausado = false;
  ASSERT_TRUE(apoio::esperarAte([&] { return fonte.partida().tick > tick; }));
  apoio::executar(fonte.fechar());
}

TEST(FonteLocal, SinaisSoDoProprioTimeEComandosVaoParaOSlot0) {
  apoio::RelogioAcelerado relogio(1000);
  FonteLocal fonte(treino(), kRosterFonteLocal, relogio);
  Ouvinte ouvinte(fonte);
  ASSERT_TRUE(apoio::esperarAte([&] { return ouvinte.tem("s"); }));
  // Both signals wait for the same next step.
  fonte.enviar({{"t", "ping"}, {"c", 3}});
  fonte.enviar({{"t", "carga"}, {"p", 50}});
  fonte.enviar({{"t", "sinal"}, {"tipo", "atacar"}, {"x", 100}, {"y", 200}});
  fonte.partida().entrada(1, {{"t", "sinal"}, {"tipo", "recuar"}, {"x", 300}, {"y", 400}});
  // Bots act too (they buy at the start): only the map signals matter here.
  const auto sinais = [&] {
    std::vector<Json> l;
    for (const Json& ev : ouvinte.doTipo("ev"))
      for (const Json& e : ev["l"])
        if (e.is_array() && !e.empty() && e[0] == "sinal") l.push_back(e);
    return l;
  };
  ASSERT_TRUE(apoio::esperarAte([&] { return !sinais().empty(); }));
  ASSERT_EQ(sinais().size(), 1u);
  EXPECT_EQ(sinais()[0], Json::array({"sinal", 0, 0, "atacar", 100, 200}));
  apoio::girar(5ms);
  EXPECT_FALSE(ouvinte.tem("pong"));
  EXPECT_EQ(sinais().size(), 1u);
  apoio::executar(fonte.fechar());
}

TEST(FonteLocal, FecharParaOsPassosEEncerraAsMensagens) {
  apoio::RelogioAcelerado relogio(1000);
  FonteLocal fonte(treino(), kRosterFonteLocal, relogio);
  Ouvinte ouvinte(fonte);
  int encerradas = 0;
  QObject::connect(&fonte, &FontePartida::encerrada, [&] { ++encerradas; });
  ASSERT_TRUE(apoio::esperarAte([&] { return ouvinte.tem("s"); }));
  apoio::executar(fonte.fechar());
  const size_t mensagens = ouvinte.mensagens.size();
  const int tick = fonte.partida().tick;
  apoio::girar(5ms);
  EXPECT_EQ(ouvinte.mensagens.size(), mensagens);
  EXPECT_EQ(fonte.partida().tick, tick);
  EXPECT_EQ(encerradas, 1);
  EXPECT_FALSE(fonte.aberta());
}

}  // namespace
