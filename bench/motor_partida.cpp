// The match engine in a 5 v 5 bot match on the vale with every rule switch: the cost of one step,
// and of one team's snapshot message (built, and built and written as text).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "partida.hpp"
#include "retrato.hpp"

namespace {

std::unique_ptr<Partida> partida5v5() {
  std::vector<JogadorCfg> roster;
  for (int i = 0; i < 10; ++i) {
    JogadorCfg j;
    j.slot = i;
    j.time = i / 5;
    j.heroi = std::string(herois::tabelaHerois[static_cast<size_t>(i * 5)].id);
    j.bot = i != 0;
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
