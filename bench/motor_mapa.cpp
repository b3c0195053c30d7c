// Bot path finding on the vale: a fixed set of walkable pairs that need a search (no clear line),
// first with an empty path cache on every call, then answered from the cache.
#include <benchmark/benchmark.h>

#include <vector>

#include "dados/arenas.hpp"
#include "mapa.hpp"

namespace {

struct Par {
  V2 de, para;
};

// Platforms, camps, towers and objectives of the vale: all walkable, none in clear sight.
const std::vector<Par>& pares() {
  static const std::vector<Par> p = {
      {{170, 2000}, {3600, 1250}},  {{1900, 1250}, {2900, 3480}}, {{3600, 2750}, {5300, 1250}},
      {{170, 2000}, {4550, 960}},   {{2650, 3040}, {5300, 2750}}, {{1950, 520}, {1900, 2750}},
      {{7030, 2000}, {2650, 1560}}, {{850, 1160}, {3600, 2750}},  {{4550, 2440}, {1950, 3480}},
      {{6350, 2840}, {1900, 1250}}, {{3600, 1250}, {1900, 2750}}, {{2850, 2000}, {4550, 3040}},
  };
  return p;
}

Mapa& vale() {
  static Mapa m(arenas::arenaPorId("vale"));
  return m;
}

void BM_CaminhoValeFrio(benchmark::State& estado) {
  Mapa& m = vale();
  for (auto _ : estado) {
    for (const Par& p : pares()) {
      m.cacheCaminhos.clear();
      benchmark::DoNotOptimize(m.caminho(p.de.x, p.de.y, p.para.x, p.para.y));
    }
  }
  estado.SetItemsProcessed(estado.iterations() * static_cast<int64_t>(pares().size()));
}
BENCHMARK(BM_CaminhoValeFrio);

void BM_CaminhoValeNoCache(benchmark::State& estado) {
  Mapa& m = vale();
  m.cacheCaminhos.clear();
  for (const Par& p : pares()) m.caminho(p.de.x, p.de.y, p.para.x, p.para.y);
  for (auto _ : estado) {
    for (const Par& p : pares()) benchmark::DoNotOptimize(m.caminho(p.de.x, p.de.y, p.para.x, p.para.y));
  }
  estado.SetItemsProcessed(estado.iterations() * static_cast<int64_t>(pares().size()));
}
BENCHMARK(BM_CaminhoValeNoCache);

// The clear-line test over the same pairs and their reverses: mostly blocked lines, as the
// string pulling meets them.
void BM_LinhaLivreVale(benchmark::State& estado) {
  const Mapa& m = vale();
  for (auto _ : estado) {
    for (const Par& p : pares()) {
      benchmark::DoNotOptimize(m.linhaLivre(p.de.x, p.de.y, p.para.x, p.para.y));
      benchmark::DoNotOptimize(m.linhaLivre(p.para.x, p.para.y, p.de.x, p.de.y));
    }
  }
  estado.SetItemsProcessed(estado.iterations() * 2 * static_cast<int64_t>(pares().size()));
}
BENCHMARK(BM_LinhaLivreVale);

// One step of a hero-sized circle from each endpoint toward the other, sliding where blocked.
void BM_MoverVale(benchmark::State& estado) {
  const Mapa& m = vale();
  for (auto _ : estado) {
    for (const Par& p : pares()) {
      const double dx = (p.para.x - p.de.x) * 0.01, dy = (p.para.y - p.de.y) * 0.01;
      benchmark::DoNotOptimize(m.mover(p.de.x, p.de.y, dx, dy, 30));
      benchmark::DoNotOptimize(m.mover(p.para.x, p.para.y, -dx, -dy, 30));
    }
  }
  estado.SetItemsProcessed(estado.iterations() * 2 * static_cast<int64_t>(pares().size()));
}
BENCHMARK(BM_MoverVale);

void BM_MapaValeConstrucao(benchmark::State& estado) {
  const ArenaDef& a = arenas::arenaPorId("vale");
  for (auto _ : estado) benchmark::DoNotOptimize(Mapa(a));
}
BENCHMARK(BM_MapaValeConstrucao)->Unit(benchmark::kMillisecond);

}  // namespace
