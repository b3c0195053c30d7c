#include "src/partida/fonte_replay.hpp"

#include "apoio/relogio_acelerado.hpp"
#include "apoio/tarefas.hpp"

#include "dados/arenas.hpp"
#include "dados/herois.hpp"
#include "retrato.hpp"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace std::chrono_literals;

// The two followed heroes of the tests, one per team.
constexpr std::array<int, 2> kSlotsSeguidos{0, 7};

// What the server sent after each step of the original match (index = tick; 0 is the start).
struct Passo {
  std::array<Json, 2> retrato;                // snapshot of each followed slot
  std::array<std::optional<Json>, 2> eventos;  // events of each team
};

struct Gravacao {
  Json documento;
  std::map<int, std::string> nomes;
  std::vector<Passo> passos;
  Json fim;     // the end message of the original
  Json placar;  // its final scoreboard
  int total = 0;
};

// Runs a 5 v 5 match on the vale the way the server does and records its replay document: the
// settings, and every command with the number of steps run when it arrived. Humans in slots 0
// and 5 move, cast and send map signals; the others are bots. After `passos` steps the server
// ends the match as abandoned.
Gravacao gravarFonteReplay(int passos) {
  constexpr int64_t semente = 4242;
  std::vector<JogadorCfg> roster;
  Json jogadores = Json::array();
  Gravacao g;
  for (int i = 0; i < 10; ++i) {
    JogadorCfg j{.slot = i,
                 .time = i / 5,
                 .nome = "jogador" + std::to_string(i),
                 .heroi = std::string(herois::tabelaHerois[static_cast<size_t>(i * 7 + 1) % herois::kTotalHerois].id),
                 .rota = std::array<const char*, 3>{"top", "meio", "bot"}[i % 3],
                 .bot = i != 0 && i != 5};
    roster.push_back(j);
    jogadores.push_back({{"slot", j.slot}, {"time", j.time}, {"heroi", j.heroi}, {"bot", j.bot}, {"rota", j.rota}});
    g.nomes[i] = j.nome;
  }
  Partida p(arenas::arenaDaPartida("vale", false, false, false, semente), true, Balanceamento{}, roster, "classica",
            true, true, true, semente, true, OpcoesPartida{});

  const auto anotar = [&] {
    Passo passo;
    for (size_t i = 0; i < kSlotsSeguidos.size(); ++i) {
      passo.retrato[i] = retrato::retratoPara(p, kSlotsSeguidos[i]);
      passo.eventos[i] = retrato::eventosPara(p, static_cast<int>(i));
    }
    g.passos.push_back(std::move(passo));
  };

  Json log = Json::array();
  Sorteio s(77);
  int q = 0;
  anotar();
  for (int n = 0; n < passos && !p.vencedor; ++n) {
    for (int slot : {0, 5}) {
      const int sorte = s.inteiro(8);
      Json c;
      if (sorte < 5)
        c = {{"t", "in"}, {"mx", s.entre(-1, 1)}, {"my", s.entre(-1, 1)}};
      else if (sorte < 7)
        c = {{"t", "cast"}, {"k", "s1"}, {"ax", p.heroiDoSlot(slot)->x + 200}, {"ay", p.heroiDoSlot(slot)->y}};
      else
        c = {{"t", "sinal"}, {"tipo", "atacar"}, {"x", 1000}, {"y", 1000}};
      c["q"] = ++q;
      log.push_back(Json::array({p.tick, slot, c}));
      p.entrada(slot, c);
    }
    p.passo();
    anotar();
  }
  log.push_back(Json::array({p.tick, -1, {{"t", "fim_abandono"}}}));
  p._decidirPorPlacar();
  p.motivoFim = "abandono_total";

  g.fim = retrato::mensagemFim(p);
  g.placar = retrato::placar(p);
  g.total = p.tick;
  g.documento = {{"formato", 2},      {"versao_sim", "2.0.5"}, {"total_ticks", p.tick}, {"jogadores", jogadores},
                 {"arena", "vale"},   {"seed", semente},       {"modo", "classica"},    {"evolucao", true},
                 {"arvore_itens", true}, {"regras_191", true}, {"regras_200", true},    {"regras_205", true},
                 {"taticas", true},   {"balanceamento", Json::object()}, {"entradas", std::move(log)}};
  return g;
}

// One recording for the whole program: 24 s of a 5 v 5 match.
const Gravacao& gravacao() {
  static const Gravacao g = gravarFonteReplay(360);
  return g;
}

Json semEfeitos(Json retrato) {
  retrato["fx"] = Json::array();
  retrato["fx_time"] = Json::array();
  return retrato;
}

// Everything the source emits, with its notices ("mudou") in order among the messages.
struct OuvinteFonteReplay {
  explicit OuvinteFonteReplay(FonteReplay& fonte) {
    QObject::connect(&fonte, &FontePartida::mensagens, [this](const Json& m) { mensagens.push_back(m); });
    QObject::connect(&fonte, &FonteReplay::mudou, [this] { mensagens.push_back({{"t", "mudou"}}); });
  }
  std::vector<Json> doTipo(const char* t) const {
    std::vector<Json> r;
    for (const Json& m : mensagens)
      if (m["t"] == t) r.push_back(m);
    return r;
  }
  std::vector<Json> mensagens;
};

// Checks every snapshot and event list against what the server sent the followed player after
// that step: a snapshot is the original (or, for a picture after a jump, the original without
// effects) and the events are the original's for that team, each step's once. Gives the ticks
// of the snapshots in order.
std::vector<int> conferir(const std::vector<Json>& mensagens, int indiceSlot, size_t desde = 0) {
  const Gravacao& g = gravacao();
  std::vector<int> ticks;
  for (size_t i = desde; i < mensagens.size(); ++i) {
    const Json& m = mensagens[i];
    if (m["t"] == "s") {
      const int k = m["k"];
      ticks.push_back(k);
      const Json& original = g.passos.at(static_cast<size_t>(k)).retrato[static_cast<size_t>(indiceSlot)];
      if (m != original) {
        EXPECT_EQ(m, semEfeitos(original)) << "snapshot of tick " << k;
      }
      // The step's events follow its scoreboard; a picture without effects has none. (A
      // snapshot of a step without effects may be either, so only its events are compared.)
      const auto& eventos = g.passos[static_cast<size_t>(k)].eventos[static_cast<size_t>(indiceSlot)];
      const bool limpo = m["fx"].empty() && !original["fx"].empty();
      const bool comEfeitos = !m["fx"].empty();
      EXPECT_EQ(mensagens.at(i + 1)["t"], "placar");
      const bool seguemEventos = i + 2 < mensagens.size() && mensagens[i + 2]["t"] == "ev";
      if (eventos && comEfeitos && !seguemEventos) ADD_FAILURE() << "events of tick " << k << " missing";
      if (seguemEventos) {
        EXPECT_FALSE(limpo) << "events after the picture without effects of tick " << k;
        EXPECT_EQ(mensagens[i + 2], eventos) << "tick " << k;
      }
    }
  }
  return ticks;
}

std::vector<int> deAte(int de, int ate) {
  std::vector<int> r;
  for (int k = de; k <= ate; ++k) r.push_back(k);
  return r;
}

TEST(FonteReplay, CadaVelocidadeReproduzAPartidaAteOMesmoFim) {
  const Gravacao& g = gravacao();
  for (double velocidade : FonteReplay::velocidades) {
    SCOPED_TRACE(velocidade);
    apoio::RelogioAcelerado relogio(1000);
    FonteReplay fonte(g.documento, 0, g.nomes, relogio);
    fonte.acelerar(3.0);  // not a speed: ignored
    EXPECT_EQ(fonte.velocidade(), 1.0);
    fonte.acelerar(velocidade);
    OuvinteFonteReplay ouvinte(fonte);
    EXPECT_TRUE(fonte.conectado.valor());
    EXPECT_DOUBLE_EQ(fonte.duracao(), g.total / 15.0);
    ASSERT_TRUE(apoio::esperarAte([&] { return fonte.terminou(); }));
    apoio::girar(5ms);  // 5 s more of this clock: nothing more is played

    // A picture without effects first, every step once with its own, and at the end the
    // closing entries fed without a step: the last tick again, without effects.
    const auto& m = ouvinte.mensagens;
    ASSERT_FALSE(m.empty());
    EXPECT_EQ(m[0], semEfeitos(g.passos[0].retrato[0]));
    std::vector<int> ticks = deAte(0, g.total);
    ticks.push_back(g.total);
    EXPECT_EQ(conferir(m, 0), ticks);
    EXPECT_EQ(ouvinte.doTipo("placar").back(), g.placar);
    EXPECT_EQ(retrato::mensagemFim(fonte.partida()), g.fim);
    EXPECT_TRUE(ouvinte.doTipo("fim").empty());

    // Steps per playback tick: one every second tick at 0.5, else the speed. The last tick
    // may run short at the end of the recording.
    std::vector<int> porTick;
    int n = 0;
    for (size_t i = 1; i < m.size(); ++i) {  // after the first picture
      if (m[i]["t"] == "s") ++n;
      if (m[i]["t"] == "mudou") porTick.push_back(std::exchange(n, 0));
    }
    ASSERT_GT(porTick.size(), 4u);
    porTick.pop_back();
    for (size_t i = 0; i < porTick.size(); ++i) {
      const int esperado = velocidade == 0.5 ? static_cast<int>(i % 2) : static_cast<int>(velocidade);
      ASSERT_EQ(porTick[i], esperado) << "tick " << i;
    }
  }
}

TEST(FonteReplay, PularParaTrasEParaFrenteChegaAoMesmoFim) {
  const Gravacao& g = gravacao();
  apoio::RelogioAcelerado relogio(1000);
  FonteReplay fonte(g.documento, 0, g.nomes, relogio);
  fonte.pausar(true);
  OuvinteFonteReplay ouvinte(fonte);
  auto& m = ouvinte.mensagens;
  apoio::girar(1ms);  // the first picture

  struct Caso {
    double segundos;
    int tick;
  };
  // Forward past a chunk, back, before the start, past the end (the final result), and back
  // from the end.
  const std::vector<Caso> casos = {{20.0, 300}, {5.0, 75}, {-3.0, 0}, {1e9, g.total}, {10.04, 151}};
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.segundos);
    const int vista = fonte.geracaoVista();
    m.clear();
    apoio::executar(fonte.pular(caso.segundos));
    EXPECT_EQ(fonte.partida().tick, caso.tick);
    EXPECT_EQ(fonte.geracaoVista(), vista + 1);
    EXPECT_TRUE(fonte.pausado());
    EXPECT_FALSE(fonte.buscando());
    // Seeking, then back to the remembered pause, then the picture without effects.
    ASSERT_EQ(m.size(), 4u);
    EXPECT_EQ(m[0]["t"], "mudou");
    EXPECT_EQ(m[1]["t"], "mudou");
    EXPECT_EQ(m[2], semEfeitos(g.passos[static_cast<size_t>(caso.tick)].retrato[0]));
    EXPECT_EQ(m[3]["t"], "placar");
    EXPECT_EQ(fonte.terminou(), caso.tick == g.total);
    if (caso.tick == g.total) {
      EXPECT_EQ(retrato::mensagemFim(fonte.partida()), g.fim);
    }
  }

  // From 10 s on, playing to the end gives every later step of the original and its result.
  EXPECT_NEAR(fonte.segundos(), 151 / 15.0, 1e-9);
  m.clear();
  fonte.acelerar(4.0);
  fonte.pausar(false);
  ASSERT_TRUE(apoio::esperarAte([&] { return fonte.terminou(); }));
  std::vector<int> ticks = deAte(152, g.total);
  ticks.push_back(g.total);
  EXPECT_EQ(conferir(m, 0), ticks);
  EXPECT_EQ(ouvinte.doTipo("placar").back(), g.placar);
  EXPECT_EQ(retrato::mensagemFim(fonte.partida()), g.fim);
  // And from the end, a seek to the end again shows the final result at once.
  apoio::executar(fonte.pular(fonte.duracao()));
  EXPECT_TRUE(fonte.terminou());
  EXPECT_EQ(retrato::mensagemFim(fonte.partida()), g.fim);
}

TEST(FonteReplay, DuasBuscasSeguidasSoASegundaVale) {
  const Gravacao& g = gravacao();
  apoio::RelogioAcelerado relogio(1000);
  FonteReplay fonte(g.documento, 0, g.nomes, relogio);
  fonte.pausar(true);
  const int vista = fonte.geracaoVista();
  auto primeira = fonte.pular(22.0);  // one chunk run, then it waits for the event loop
  EXPECT_TRUE(fonte.buscando());
  auto segunda = fonte.pular(8.0);
  fonte.pausar(false);  // the viewer resumes during the seeks
  apoio::executar(std::move(primeira));
  apoio::executar(std::move(segunda));
  // The first gave up; the second replaced the re-simulation once and restored the pause it
  // found, the one from before the first.
  EXPECT_FALSE(fonte.buscando());
  EXPECT_EQ(fonte.partida().tick, 120);
  EXPECT_EQ(fonte.geracaoVista(), vista + 1);
  EXPECT_TRUE(fonte.pausado());
}

TEST(FonteReplay, PausaSeguraAReproducao) {
  const Gravacao& g = gravacao();
  apoio::RelogioAcelerado relogio(1000);
  FonteReplay fonte(g.documento, 0, g.nomes, relogio);
  OuvinteFonteReplay ouvinte(fonte);
  ASSERT_TRUE(apoio::esperarAte([&] { return fonte.partida().tick >= 30; }));
  fonte.pausar(true);
  const double segundos = fonte.segundos();
  const size_t antes = ouvinte.doTipo("s").size();
  apoio::girar(30ms);  // 30 s of this clock
  EXPECT_EQ(fonte.segundos(), segundos);
  EXPECT_EQ(ouvinte.doTipo("s").size(), antes);
  fonte.pausar(false);
  ASSERT_TRUE(apoio::esperarAte([&] { return fonte.segundos() > segundos; }));
  EXPECT_EQ(conferir(ouvinte.mensagens, 0).back(), fonte.partida().tick);
}

TEST(FonteReplay, FocarOutroHeroiTrocaAVista) {
  const Gravacao& g = gravacao();
  apoio::RelogioAcelerado relogio(1000);
  FonteReplay fonte(g.documento, 0, g.nomes, relogio);
  OuvinteFonteReplay ouvinte(fonte);
  auto& m = ouvinte.mensagens;
  ASSERT_TRUE(apoio::esperarAte([&] { return fonte.partida().tick >= 60; }));
  fonte.pausar(true);
  EXPECT_EQ(conferir(m, 0), deAte(0, fonte.partida().tick));

  // A slot without a hero changes nothing.
  const int vista = fonte.geracaoVista();
  m.clear();
  fonte.focar(12);
  fonte.focar(-1);
  EXPECT_TRUE(m.empty());
  EXPECT_EQ(fonte.slot(), 0);
  EXPECT_EQ(fonte.geracaoVista(), vista);

  // The hero of slot 7 (the other team): its snapshot at once, without effects, then its view
  // of every step with its team's events (its own map signals, not the other team's).
  fonte.focar(7);
  EXPECT_EQ(fonte.slot(), 7);
  EXPECT_EQ(fonte.geracaoVista(), vista + 1);
  const int tick = fonte.partida().tick;
  ASSERT_EQ(m.size(), 3u);
  EXPECT_EQ(m[0]["t"], "mudou");
  EXPECT_EQ(m[1], semEfeitos(g.passos[static_cast<size_t>(tick)].retrato[1]));
  EXPECT_NE(m[1], semEfeitos(g.passos[static_cast<size_t>(tick)].retrato[0]));
  fonte.pausar(false);
  ASSERT_TRUE(apoio::esperarAte([&] { return fonte.partida().tick >= tick + 90; }));
  fonte.pausar(true);
  EXPECT_EQ(conferir(m, 1), deAte(tick, fonte.partida().tick));
  bool sinalDoTime = false;
  for (const Json& ev : ouvinte.doTipo("ev"))
    for (const Json& e : ev["l"])
      if (e[0] == "sinal") {
        EXPECT_EQ(e[1], 1);
        sinalDoTime = true;
      }
  EXPECT_TRUE(sinalDoTime);
}

TEST(FonteReplay, DepoisDeFecharNadaMudaENadaEEmitido) {
  const Gravacao& g = gravacao();
  apoio::RelogioAcelerado relogio(1000);
  FonteReplay fonte(g.documento, 0, g.nomes, relogio);
  ASSERT_TRUE(apoio::esperarAte([&] { return fonte.partida().tick >= 10; }));
  apoio::executar(fonte.fechar());
  EXPECT_FALSE(fonte.aberta());
  OuvinteFonteReplay ouvinte(fonte);
  const int tick = fonte.partida().tick;
  fonte.pausar(true);
  fonte.acelerar(4.0);
  fonte.focar(7);
  apoio::executar(fonte.pular(20.0));
  fonte.enviar({{"t", "in"}, {"mx", 1}, {"my", 0}});
  apoio::girar(10ms);
  apoio::executar(fonte.fechar());  // a second close does nothing
  EXPECT_TRUE(ouvinte.mensagens.empty());
  EXPECT_FALSE(fonte.pausado());
  EXPECT_EQ(fonte.velocidade(), 1.0);
  EXPECT_EQ(fonte.slot(), 0);
  EXPECT_EQ(fonte.partida().tick, tick);
}

TEST(FonteReplay, FecharDuranteABuscaAbandonaABusca) {
  const Gravacao& g = gravacao();
  apoio::RelogioAcelerado relogio(1000);
  FonteReplay fonte(g.documento, 0, g.nomes, relogio);
  auto busca = fonte.pular(22.0);
  apoio::executar(fonte.fechar());
  apoio::executar(std::move(busca));
  EXPECT_EQ(fonte.partida().tick, 0);
}

TEST(FonteReplay, DocumentoRuimFalhaNaConstrucaoComSeuCodigo) {
  const Gravacao& g = gravacao();
  struct Caso {
    const char* nome;
    std::function<void(Json&)> mudar;
    const char* codigo;
  };
  const std::vector<Caso> casos = {
      {"formato desconhecido", [](Json& d) { d["formato"] = 9; }, "replay_versao"},
      {"sem ticks", [](Json& d) { d["total_ticks"] = 0; }, "replay_ticks"},
      {"semente em texto", [](Json& d) { d["seed"] = "4242"; }, "replay_tipo"},
      {"documento nao e mapa", [](Json& d) { d = "replay"; }, "replay_tipo"},
      {"entrada fora de ordem", [](Json& d) { d["entradas"].push_back(Json::array({3, 0, {{"t", "in"}}})); },
       "replay_entrada"},
  };
  for (const Caso& caso : casos) {
    Json doc = g.documento;
    caso.mudar(doc);
    try {
      FonteReplay fonte(doc, 0, g.nomes);
      ADD_FAILURE() << caso.nome << ": accepted";
    } catch (const ErroReplay& e) {
      EXPECT_STREQ(e.what(), caso.codigo) << caso.nome;
    }
  }
}

}  // namespace
