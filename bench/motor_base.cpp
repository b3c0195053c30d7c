// Generator draws and balance document parsing.
#include <benchmark/benchmark.h>

#include "balanceamento.hpp"
#include "base.hpp"

// The fixed seed is set once outside the loop, so iterations continue one repeatable sequence.
static void BM_SorteioProximo(benchmark::State& estado) {
  Sorteio s(12345);
  for (auto _ : estado) benchmark::DoNotOptimize(s.proximo());
  estado.SetItemsProcessed(estado.iterations());
}
BENCHMARK(BM_SorteioProximo);

// The document is built before the loop, so only reading it is timed: 100 generated keys,
// campeao_h0_vida to campeao_h99_vida, plus one more make 101 adjustments.
static void BM_BalanceamentoDeJson(benchmark::State& estado) {
  Json doc = Balanceamento().paraJson();
  doc["revisao"] = 3;
  Json ajustes = Json::object();
  for (int i = 0; i < 100; ++i) ajustes["campeao_h" + std::to_string(i) + "_vida"] = 1.1;
  ajustes["arma_garra_rubra_custo"] = 1.2;
  doc["ajustes"] = ajustes;
  for (auto _ : estado) benchmark::DoNotOptimize(Balanceamento::deJson(doc));
}
BENCHMARK(BM_BalanceamentoDeJson);

// Parsing happens once, untimed; each iteration pays for both building the document and writing it
// as text.
static void BM_BalanceamentoParaJsonTexto(benchmark::State& estado) {
  const Balanceamento b = Balanceamento::deJson(Json::parse(R"({"revisao": 1, "ajustes": {"nivel_max": 14}})"));
  for (auto _ : estado) benchmark::DoNotOptimize(b.paraJson().dump());
}
BENCHMARK(BM_BalanceamentoParaJsonTexto);
