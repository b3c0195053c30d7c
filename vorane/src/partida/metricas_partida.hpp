// Frame smoothness of a shown match screen: the intervals between display vsyncs in a fine
// histogram (bins of 250 us up to 1 s), with the slowest 1 % worked out only when the summary is
// asked for. Recording is one array increment and a few additions: nothing is allocated per frame.
//
//   MetricasQuadros m;
//   m.vsync(t1); m.vsync(t2);     // one interval of t2 - t1 us
//   m.interromper();              // a pause: the next vsync starts a new chain
//   Json r = m.resumo();          // {"amostras", "pausas", "fps_intervalos", "fps_1pct", ...}
//
// Also here: one frame's measured timings (`TempoQuadro`), as the match screen gathers them.
#pragma once

#include "base.hpp"

#include <array>
#include <cstdint>
#include <optional>

class MetricasQuadros {
public:
  static constexpr int kBins = 4001;          // index 0 is never used
  static constexpr std::int64_t kLarguraUs = 250;
  static constexpr int kUltimo = kBins - 1;   // 4000: one second and longer

  // Records the interval since the previous vsync (none after a start or an interruption).
  void vsync(std::int64_t tUs);
  // Marks a gap (pause menu, background): the next interval is not counted.
  void interromper();
  // Summary, keys in this order: "amostras", "pausas", "fps_intervalos", "fps_1pct",
  // "quadro_medio_ms", "travadas_50ms", "pior_intervalo_ms"; with no interval only the first two.
  Json resumo() const;

  // The bin of an interval of `dUs` (> 0) microseconds.
  static int bin(std::int64_t dUs);

  std::array<std::int64_t, kBins> contagens{};
  std::int64_t amostras = 0;
  std::int64_t somaUs = 0;
  std::int64_t excessoUs = 0;
  std::int64_t travadas50ms = 0;
  std::int64_t maiorUs = 0;
  std::optional<std::int64_t> ultimoVsync;
  std::int64_t pausas = 0;
};

// One frame as measured on this screen, microseconds of one monotonic clock: the tick (vsync)
// start, the heads-up rebuild ("build") and the paint ("raster").
struct TempoQuadro {
  std::int64_t vsyncInicio = 0;
  std::int64_t buildInicio = 0, buildFim = 0;
  std::int64_t rasterInicio = 0, rasterFim = 0;
};
