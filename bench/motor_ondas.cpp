// One step of the 5 v 5 match on the vale at minute 12, when the waves are at full size and
// every camp stands: creeps walking, scoring and separating, towers shooting, monsters idling.
// The match is played from the start without commands up to 12:00 once; the benchmark then
// steps it on through the next minute.
#include <benchmark/benchmark.h>

#include <memory>

#include "partida_bench.hpp"

namespace {

void BM_PassoMinuto12(benchmark::State& estado) {
  auto p = partidaVale5v5();
  while (p->tempo < 720) p->passo();
  int unidades = 0, tropas = 0, feras = 0;
  for (const Unidade* u : p->unidades) {
    if (!u->vivo) continue;
    ++unidades;
    tropas += u->ehTropa();
    feras += u->ehFera();
  }
  for (auto _ : estado) {
    p->passo();
    benchmark::DoNotOptimize(p->tick);
  }
  estado.counters["unidades"] = unidades;
  estado.counters["tropas"] = tropas;
  estado.counters["feras"] = feras;
  estado.SetItemsProcessed(estado.iterations());
}
// One minute of match time from 12:00 (the match would end at 18:00).
BENCHMARK(BM_PassoMinuto12)->Iterations(900)->Unit(benchmark::kMicrosecond);

}  // namespace
