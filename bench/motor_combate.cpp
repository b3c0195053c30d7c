// The two hot paths of combat in a 5 v 5 match on the vale with every rule switch: recomputing
// the statistics of ten heroes with full inventories, and one basic-attack damage between heroes.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "partida_bench.hpp"

namespace {

std::unique_ptr<Partida> partida5v5() {
  auto p = partidaVale5v5();
  for (Heroi* h : p->herois) {
    h->itens = {"botas_relampago", "agulha_vazio", "couraca_cardos", "egide_crepusculo", "brasa_viva", "malha_reticencia"};
    h->buffs.push_back({.nome = "furia", .ate = 1e9, .ataquePct = 0.12});
    h->x = 3600 + 40 * h->slot;
    h->y = 2000;
  }
  return p;
}

void BM_StatsDezHerois(benchmark::State& estado) {
  auto p = partida5v5();
  for (auto _ : estado)
    for (Heroi* h : p->herois) p->_stats(*h);
  estado.SetItemsProcessed(estado.iterations() * 10);
}
BENCHMARK(BM_StatsDezHerois);

void BM_CausarDanoBasico(benchmark::State& estado) {
  auto p = partida5v5();
  for (Heroi* h : p->herois) p->_stats(*h);
  Heroi& a = *p->herois[0];
  Heroi& b = *p->herois[5];
  int n = 0;
  for (auto _ : estado) {
    p->causarDano(a, b, 120, TipoDano::fisico, {.basico = true});
    if (++n == 16) {  // keep both alive and the effect list short
      n = 0;
      a.vida = a.vidaMax;
      b.vida = b.vidaMax;
      p->fx.clear();
    }
  }
  estado.SetItemsProcessed(estado.iterations());
}
BENCHMARK(BM_CausarDanoBasico);

}  // namespace
