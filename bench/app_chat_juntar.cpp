// Merging one fetch into a chat channel: 200 messages already listed and 60 new ones (20 of
// them re-fetched copies), merged, ordered and cut back to 200. Prints "us_por_juntar=<n>".
#include "src/chat_slim/src/vigia.hpp"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

namespace {

FalaRef fala(std::int64_t id) {
  auto f = std::make_shared<FalaChat>();
  f->id = id;
  f->texto = QStringLiteral("mensagem %1").arg(id);
  return f;
}

void juntar(benchmark::State& estado) {
  ListaFalas anteriores, novas;
  for (int i = 0; i < 200; ++i) anteriores.push_back(fala(1000 + i));
  for (int i = 0; i < 60; ++i) novas.push_back(fala(1180 + i));
  const auto inicio = std::chrono::steady_clock::now();
  std::int64_t vezes = 0;
  for (auto _ : estado) {
    auto r = vigia::_juntar(anteriores, novas);
    benchmark::DoNotOptimize(r.data());
    ++vezes;
  }
  const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - inicio).count();
  if (vezes > 0) std::printf("us_por_juntar=%.2f\n", us / static_cast<double>(vezes));
}
BENCHMARK(juntar);

}  // namespace
