// The per-frame graphics work of the match screen: the time (column "Time", in ns) of one
// `RitmoQuadros::aceitar` on a 144 Hz ticker paced to 60 fps, of one
// `OrcamentoAmbiente::registrarRaster`, and of one `GraphicsPolicy::resolve` (done on every
// device or choice change, not per frame).
#include "src/partida/politica_grafica.hpp"
#include "zorq_cenario_vivo/src/graphics.hpp"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

void aceitarQuadro(benchmark::State& state) {
  RitmoQuadros r;
  std::int64_t t = 0;
  for (auto _ : state) {
    t += 6944;
    benchmark::DoNotOptimize(r.aceitar(t, 60));
  }
}
BENCHMARK(aceitarQuadro);

void registrarRaster(benchmark::State& state) {
  OrcamentoAmbiente o;
  std::int64_t i = 0;
  for (auto _ : state) {
    o.registrarRaster((++i % 97 == 0) ? 40'000 : 8'000, 60);
    if (o.desligado) o.reiniciar();
    benchmark::DoNotOptimize(o.quadros);
  }
}
BENCHMARK(registrarRaster);

void resolverPolitica(benchmark::State& state) {
  const GraphicsSelection s{.preset = GraphicsPreset::custom, .custom = GraphicsOptions().copyWith({.fps = 144})};
  const GraphicsDevice d{.platform = TargetPlatform::windows, .tier = DeviceTier::high, .refreshRate = 144,
                         .pressure = GraphicsPressure::warm};
  for (auto _ : state) benchmark::DoNotOptimize(GraphicsPolicy::resolve(s, d));
}
BENCHMARK(resolverPolitica);

}  // namespace
