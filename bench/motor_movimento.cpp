// The hot paths of movement and flight in a 5 v 5 match on the vale: the step of ten heroes
// (half walking, half chasing and attacking) and the projectile pass with twenty skill shots in
// the air among the heroes.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "partida_bench.hpp"

namespace {

std::unique_ptr<Partida> partida5v5() {
  auto p = partidaVale5v5();
  p->tempo = 300;
  for (Heroi* h : p->herois) {
    h->x = 3600 + 40 * h->slot;
    h->y = 2000 + 30 * (h->slot % 5);
    h->visivelPor = {true, true};
    p->_stats(*h);
    h->vidaMax = h->vida = 1e12;  // nobody dies during the run
  }
  return p;
}

void BM_PassoDezHerois(benchmark::State& estado) {
  auto p = partida5v5();
  int n = 0;
  for (auto _ : estado) {
    for (Heroi* h : p->herois) {
      if (h->slot % 2 == 0) {
        h->movX = (n & 16) ? 1 : -1;
        h->movY = 0;
      } else {
        h->movX = h->movY = 0;
        h->atacarAte = p->tempo + 1;
      }
      p->_heroi(*h);
    }
    p->tempo += Partida::kPasso;
    p->projeteis.clear();
    if (++n % 64 == 0) p->fx.clear();
  }
  estado.SetItemsProcessed(estado.iterations() * 10);
}
BENCHMARK(BM_PassoDezHerois);

void BM_ProjeteisVinteTiros(benchmark::State& estado) {
  auto p = partida5v5();
  static SkillDef skill;
  skill.tipo = TipoSkill::projetil;
  skill.danoBase = 50;
  skill.atravessa = true;
  for (auto _ : estado) {
    estado.PauseTiming();
    p->projeteis.clear();
    p->fx.clear();
    for (int i = 0; i < 20; ++i) {
      Heroi& dono = *p->herois[static_cast<size_t>(i % 10)];
      Projetil& pr = p->projeteis.emplace_back(p->novoId(), dono, dono.x, dono.y, dono.time == 0 ? 1.0 : -1.0, 0.0,
                                               1500.0, 1200.0, 60.0);
      pr.skill = &skill;
      pr.rank = 1;
    }
    estado.ResumeTiming();
    for (int passo = 0; passo < 12; ++passo) p->_projeteis();
  }
  estado.SetItemsProcessed(estado.iterations() * 20 * 12);
}
BENCHMARK(BM_ProjeteisVinteTiros);

}  // namespace
