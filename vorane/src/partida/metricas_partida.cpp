/*
 * Folds the gap between consecutive timestamps into a histogram and running totals, so no single
 * interval is kept. The summary walks that histogram from the longest bin down and stops once the
 * slowest hundredth is covered.
 */
#include "src/partida/metricas_partida.hpp"

#include <algorithm>

int MetricasQuadros::bin(std::int64_t dUs) {
  // Rounds to the nearest bin: 16,667 us gives (16,667 + 125) / 250 = 67, and from 999,875 us on
  // the result is 4000.
  return static_cast<int>(std::clamp<std::int64_t>((dUs + kLarguraUs / 2) / kLarguraUs, 1, kUltimo));
}

void MetricasQuadros::vsync(std::int64_t t) {
  const std::optional<std::int64_t> anterior = ultimoVsync;
  ultimoVsync = t;
  if (!anterior) return;
  const std::int64_t d = t - *anterior;
  if (d <= 0) return;
  const int b = bin(d);
  contagens[static_cast<std::size_t>(b)] += 1;
  if (b == kUltimo) excessoUs += d;
  if (d > 50'000) travadas50ms += 1;
  maiorUs = std::max(maiorUs, d);
  amostras += 1;
  somaUs += d;
}

void MetricasQuadros::interromper() {
  if (ultimoVsync) pausas += 1;
  ultimoVsync.reset();
}

Json MetricasQuadros::resumo() const {
  Json r = Json::object();
  r["amostras"] = amostras;
  r["pausas"] = pausas;
  if (amostras <= 0 || somaUs <= 0) return r;
  // The slowest 1 %, at least one interval, taken from the longest bins down.
  const std::int64_t n = std::max<std::int64_t>(1, (amostras + 99) / 100);
  std::int64_t faltam = n;
  double soma = 0;
  for (int b = kUltimo; b >= 1 && faltam > 0; --b) {
    const std::int64_t c = contagens[static_cast<std::size_t>(b)];
    if (c <= 0) continue;
    const std::int64_t t = std::min(faltam, c);
    // The last bin has no upper limit, so its share uses real durations: 3 intervals totalling
    // 6,000,000 us with t = 1 add 2,000,000.
    if (b == kUltimo) soma += static_cast<double>(excessoUs * t / c);
    else soma += static_cast<double>(b) * static_cast<double>(t) * static_cast<double>(kLarguraUs);
    faltam -= t;
  }
  r["fps_intervalos"] = static_cast<double>(amostras) * 1'000'000.0 / static_cast<double>(somaUs);
  r["fps_1pct"] = soma > 0 ? static_cast<double>(n) * 1'000'000.0 / soma : 0.0;
  r["quadro_medio_ms"] = static_cast<double>(somaUs) / static_cast<double>(amostras) / 1000.0;
  r["travadas_50ms"] = travadas50ms;
  r["pior_intervalo_ms"] = static_cast<double>(maiorUs) / 1000.0;
  return r;
}
