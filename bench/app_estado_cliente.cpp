// The client match state in a 5 v 5 match on the vale: the time (column "Time", in us) of
// applying one snapshot (`aplicarRetrato`: from the decoded message to the stored snapshot,
// reconciliation included) and of one frame's interpolated unit list (`interpolarQuadro`: every
// unit between two snapshots).
// The snapshots are the engine's own for slot 0, recorded once the bots have met in the lanes.
#include "partida_bench.hpp"
#include "retrato.hpp"
#include "src/partida/estado_cliente.hpp"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

namespace {

// Twelve consecutive snapshots of slot 0, taken after 100 s of play.
const std::vector<Json>& retratos() {
  static const std::vector<Json> r = [] {
    auto p = partidaVale5v5();
    while (p->tempo < 100.0 && !p->vencedor) p->passo();
    std::vector<Json> l;
    for (int i = 0; i < 12; ++i) {
      p->passo();
      l.push_back(retrato::retratoPara(*p, 0));
    }
    std::printf("retrato: %zu unidades, %zu efeitos\n", l.back()["u"].size(), l.back()["fx"].size());
    return l;
  }();
  return r;
}

EstadoCliente novoEstado() {
  Json roster = Json::array();
  for (int i = 0; i < 10; ++i) roster.push_back({{"slot", i}, {"time", i / 5}});
  return EstadoCliente(arenas::arenaPorId("vale"), ConfigControles(), 0, 0, roster, TP("pt"));
}

void aplicarRetrato(benchmark::State& state) {
  const auto& l = retratos();
  EstadoCliente e = novoEstado();
  std::size_t i = 0;
  for (auto _ : state) {
    e.receber(l[i++ % l.size()]);
    benchmark::DoNotOptimize(e.quadros.back());
  }
  state.counters["unidades"] = static_cast<double>(e.quadros.back().unidades.size());
}

void interpolarQuadro(benchmark::State& state) {
  const auto& l = retratos();
  EstadoCliente e = novoEstado();
  for (std::size_t i = 0; i < 6; ++i) e.receber(l[i]);
  // Render time halfway between the two newest snapshots.
  const double meio = (e.quadros[4].tempoMs + e.quadros[5].tempoMs) / 2;
  e.relogio = 10;
  e.offsetServidorMs = meio + 110 - e.relogio * 1000;
  std::size_t unidades = 0;
  bool alterna = false;
  for (auto _ : state) {
    e.relogio = 10 + (alterna ? 1e-9 : 0);  // a new frame each time: no cached list
    alterna = !alterna;
    const auto& u = e.unidadesAgora();
    unidades = u.size();
    benchmark::DoNotOptimize(u.data());
  }
  state.counters["unidades"] = static_cast<double>(unidades);
}

BENCHMARK(aplicarRetrato)->Unit(benchmark::kMicrosecond);
BENCHMARK(interpolarQuadro)->Unit(benchmark::kMicrosecond);

}  // namespace
