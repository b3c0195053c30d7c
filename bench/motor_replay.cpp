// The replay reader over the document of a 5 v 5 match on the vale with every rule switch and
// ten players sending about two commands a second each for the whole match: reading the
// document (checks and the match built), a seek of 250 steps (a new reader from the shared
// document advanced 250 times, as the replay source seeks in chunks) and the cost of 250 steps
// averaged over the whole match.
#include <benchmark/benchmark.h>

#include <array>
#include <memory>

#include "base.hpp"
#include "replay.hpp"

namespace {

// 1080 s, the time cap of rule set 200.
constexpr int kTicks = 16200;

std::shared_ptr<const Json> documento() {
  Json jogadores = Json::array();
  for (int i = 0; i < 10; ++i)
    jogadores.push_back({{"slot", i},
                         {"time", i / 5},
                         {"heroi", std::string(herois::tabelaHerois[static_cast<size_t>(i * 5)].id)},
                         {"bot", false},
                         {"rota", std::array<const char*, 3>{"top", "meio", "bot"}[i % 3]}});

  // Each player sends a command about every 7 steps: mostly movement, then casts, purchases and
  // map signals, numbered by player.
  Sorteio s(31337);
  Json log = Json::array();
  std::array<int, 10> q{};
  for (int tick = 0; tick < kTicks; ++tick) {
    for (int slot = 0; slot < 10; ++slot) {
      if (s.inteiro(7) != 0) continue;
      Json c;
      const int tipo = s.inteiro(10);
      if (tipo < 6)
        c = {{"t", "in"}, {"mx", s.entre(-1, 1)}, {"my", s.entre(-1, 1)}};
      else if (tipo < 9)
        c = {{"t", "cast"},
             {"k", std::array<const char*, 5>{"s1", "s2", "ult", "s3", "atk"}[s.inteiro(5)]},
             {"ax", s.entre(0, 7200)},
             {"ay", s.entre(0, 4000)}};
      else if (s.inteiro(2) == 0)
        c = {{"t", "comprar"}, {"item", "fio_cobre"}};
      else
        c = {{"t", "sinal"}, {"tipo", "atacar"}};
      c["q"] = ++q[static_cast<size_t>(slot)];
      log.push_back(Json::array({tick, slot, std::move(c)}));
    }
  }

  return std::make_shared<const Json>(Json{{"formato", 2},
                                           {"versao_sim", "2.0.5"},
                                           {"total_ticks", kTicks},
                                           {"jogadores", std::move(jogadores)},
                                           {"arena", "vale"},
                                           {"seed", 12345},
                                           {"modo", "classica"},
                                           {"evolucao", true},
                                           {"arvore_itens", true},
                                           {"regras_191", true},
                                           {"regras_200", true},
                                           {"regras_205", true},
                                           {"taticas", true},
                                           {"balanceamento", Json::object()},
                                           {"entradas", std::move(log)}});
}

const std::shared_ptr<const Json>& documentoPartida() {
  static const auto doc = documento();
  return doc;
}

void BM_ReplayLer(benchmark::State& estado) {
  const auto& doc = documentoPartida();
  for (auto _ : estado) {
    ReprodutorReplay r(doc);
    benchmark::DoNotOptimize(r.partida().tick);
  }
  estado.counters["entradas"] = static_cast<double>((*doc)["entradas"].size());
}
BENCHMARK(BM_ReplayLer)->Unit(benchmark::kMicrosecond);

void BM_ReplayBusca250(benchmark::State& estado) {
  const auto& doc = documentoPartida();
  for (auto _ : estado) {
    ReprodutorReplay r(doc);
    for (int i = 0; i < 250 && !r.terminou(); ++i) r.avancar();
    benchmark::DoNotOptimize(r.partida().tick);
  }
}
BENCHMARK(BM_ReplayBusca250)->Unit(benchmark::kMillisecond);

// 250 steps at a time through the whole match, starting over when it ends.
void BM_ReplayTrecho250(benchmark::State& estado) {
  const auto& doc = documentoPartida();
  auto r = std::make_unique<ReprodutorReplay>(doc);
  for (auto _ : estado) {
    if (r->terminou()) {
      estado.PauseTiming();
      r = std::make_unique<ReprodutorReplay>(doc);
      estado.ResumeTiming();
    }
    for (int i = 0; i < 250 && !r->terminou(); ++i) r->avancar();
  }
}
BENCHMARK(BM_ReplayTrecho250)->Unit(benchmark::kMillisecond);

}  // namespace
