// The match engine in a 5 v 5 bot match on the vale with every rule switch: a whole match of
// bots to its end with its real-time factor (match seconds simulated per wall second), the cost
// of one step, and of one team's snapshot message (built, and built and written as text).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "partida.hpp"
#include "retrato.hpp"

namespace {

// Slot 0 is a human unless every slot is a bot.
std::unique_ptr<Partida> partida5v5(bool soBots = false) {
  std::vector<JogadorCfg> roster;
  for (int i = 0; i < 10; ++i) {
    JogadorCfg j;
    j.slot = i;
    j.time = i / 5;
    j.heroi = std::string(herois::tabelaHerois[static_cast<size_t>(i * 5)].id);
    j.bot = soBots || i != 0;
    roster.push_back(j);
  }
  return std::make_unique<Partida>(arenas::arenaPorId("vale"), true, Balanceamento{}, roster, "classica", true, true,
                                   true, 12345, true, OpcoesPartida{.treino = true});
}

// A match some way in, so the snapshot carries a realistic mix.
std::unique_ptr<Partida> partidaEmCurso() {
  auto p = partida5v5();
  for (int i = 0; i < 900; ++i) p->passo();
  return p;
}

// A whole match of ten bots with the three rule sets, from construction to its end. The
// counter "x_tempo_real" is the real-time factor.
void BM_PartidaCompleta(benchmark::State& estado) {
  double segundos = 0;
  int64_t passos = 0;
  for (auto _ : estado) {
    auto p = partida5v5(true);
    while (!p->vencedor) p->passo();
    segundos += p->tempo;
    passos += p->tick;
  }
  estado.counters["x_tempo_real"] = benchmark::Counter(segundos, benchmark::Counter::kIsRate);
  estado.counters["passos"] = benchmark::Counter(static_cast<double>(passos), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PartidaCompleta)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Passo(benchmark::State& estado) {
  auto p = partida5v5();
  for (auto _ : estado) {
    if (p->vencedor) {
      estado.PauseTiming();
      p = partida5v5();
      estado.ResumeTiming();
    }
    p->passo();
  }
  estado.SetItemsProcessed(estado.iterations());
}
BENCHMARK(BM_Passo);

void BM_RetratoMontar(benchmark::State& estado) {
  const auto p = partidaEmCurso();
  for (auto _ : estado) benchmark::DoNotOptimize(retrato::retratoPara(*p, 0));
}
BENCHMARK(BM_RetratoMontar);

void BM_RetratoMensagem(benchmark::State& estado) {
  const auto p = partidaEmCurso();
  for (auto _ : estado) benchmark::DoNotOptimize(retrato::retratoPara(*p, 0).dump());
}
BENCHMARK(BM_RetratoMensagem);

void BM_Placar(benchmark::State& estado) {
  const auto p = partidaEmCurso();
  for (auto _ : estado) benchmark::DoNotOptimize(retrato::placar(*p).dump());
}
BENCHMARK(BM_Placar);

}  // namespace
