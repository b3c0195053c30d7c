// A seek of the replay source to minute 10 of a recorded 5 v 5 match on the vale: a new
// re-simulation from the start, fast-forwarded 9000 steps in chunks of 250 with a return to the
// event loop after each, as the replay screen does it. The match is recorded once: two human
// players moving, casting, buying and signalling about twice a second, eight bots. Bots can win
// a match before minute 10, so the recording takes the first seed from 9091 on whose match
// lasts past minute 10 (the engine is deterministic, so the same build always picks the same
// seed); only if none of 40 seeds does, the seek goes to 90 % of the longest recording. The
// program prints the seed, the recorded length and which seek point it measures. Reports the
// wall time of the whole seek (real time) and "ms_por_fatia", the mean time the event loop
// waits between two chunks (what the screen stalls for).
#include "src/partida/fonte_replay.hpp"

#include "dados/arenas.hpp"
#include "dados/herois.hpp"

#include <QCoreApplication>
#include <QEventLoop>

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdio>

namespace {

constexpr double kMinuto10 = 600;

QCoreApplication& aplicacao() {
  static int argc = 1;
  static char nome[] = "bench_app_replay";
  static char* argv[] = {nome, nullptr};
  static QCoreApplication app(argc, argv);
  return app;
}

struct Gravacao {
  Json documento;
  int passos = 0;
};

// Runs the match the way the server does, recording every command with the step it arrived at.
Gravacao gravar(int64_t semente) {
  constexpr int kTicksMax = 16200;
  std::vector<JogadorCfg> roster;
  Json jogadores = Json::array();
  for (int i = 0; i < 10; ++i) {
    JogadorCfg j{.slot = i,
                 .time = i / 5,
                 .nome = "jogador" + std::to_string(i),
                 .heroi = std::string(herois::tabelaHerois[static_cast<size_t>(i * 5 + 2) % herois::kTotalHerois].id),
                 .rota = std::array<const char*, 3>{"top", "meio", "bot"}[i % 3],
                 .bot = i != 0 && i != 5};
    roster.push_back(j);
    jogadores.push_back({{"slot", j.slot}, {"time", j.time}, {"heroi", j.heroi}, {"bot", j.bot}, {"rota", j.rota}});
  }
  Partida p(arenas::arenaDaPartida("vale", false, false, false, semente), true, Balanceamento{}, roster, "classica",
            true, true, true, semente, true, OpcoesPartida{});
  Json log = Json::array();
  Sorteio s(2024);
  std::array<int, 10> q{};
  while (p.tick < kTicksMax && !p.vencedor) {
    for (int slot : {0, 5}) {
      if (s.inteiro(7) != 0) continue;
      const Heroi& h = *p.heroiDoSlot(slot);
      Json c;
      const int tipo = s.inteiro(10);
      if (tipo < 6)
        c = {{"t", "in"}, {"mx", s.entre(-1, 1)}, {"my", s.entre(-1, 1)}};
      else if (tipo < 9)
        c = {{"t", "cast"},
             {"k", std::array<const char*, 4>{"s1", "s2", "ult", "atk"}[s.inteiro(4)]},
             {"ax", h.x + s.entre(-300, 300)},
             {"ay", h.y + s.entre(-300, 300)}};
      else if (s.inteiro(2) == 0)
        c = {{"t", "comprar"}, {"item", "fio_cobre"}};
      else
        c = {{"t", "sinal"}, {"tipo", "atacar"}, {"x", h.x}, {"y", h.y}};
      c["q"] = ++q[static_cast<size_t>(slot)];
      log.push_back(Json::array({p.tick, slot, c}));
      p.entrada(slot, c);
    }
    p.passo();
  }
  std::printf("partida gravada: semente %lld, %d passos (%.1f min), %zu comandos\n", static_cast<long long>(semente),
              p.tick, p.tick / 900.0, log.size());
  return {{{"formato", 2},         {"versao_sim", "2.0.5"}, {"total_ticks", p.tick},  {"jogadores", jogadores},
           {"arena", "vale"},      {"seed", semente},       {"modo", "classica"},     {"evolucao", true},
           {"arvore_itens", true}, {"regras_191", true},    {"regras_200", true},     {"regras_205", true},
           {"taticas", true},      {"balanceamento", Json::object()}, {"entradas", std::move(log)}},
          p.tick};
}

struct Alvo {
  Json documento;
  double segundos = 0;  // where the seek goes
  int passos = 0;       // the step it must reach
};

// The recording and the seek point (see the top of the file).
const Alvo& alvo() {
  static const Alvo a = [] {
    Gravacao maisLonga;
    for (int64_t semente = 9091; semente < 9091 + 40; ++semente) {
      Gravacao g = gravar(semente);
      if (g.passos > kMinuto10 * 15) {
        std::printf("pulo para o minuto 10\n");
        return Alvo{std::move(g.documento), kMinuto10, static_cast<int>(kMinuto10 * 15)};
      }
      if (g.passos > maisLonga.passos) maisLonga = std::move(g);
    }
    const int passos = static_cast<int>(maisLonga.passos * 0.9);
    std::printf("nenhuma partida passou do minuto 10: pulo para 90%% da mais longa (%.1f min)\n", passos / 900.0);
    return Alvo{std::move(maisLonga.documento), passos / 15.0, passos};
  }();
  return a;
}

QCoro::Task<> pularE(FonteReplay& fonte, double segundos, QEventLoop& laco, bool& pronto) {
  co_await fonte.pular(segundos);
  pronto = true;
  laco.quit();
}

void pularParaOMinuto10(benchmark::State& state) {
  aplicacao();
  const Alvo& a = alvo();
  FonteReplay fonte(a.documento, 0, {});
  fonte.pausar(true);
  int passos = 0;
  double totalMs = 0;
  for (auto _ : state) {
    const auto inicio = std::chrono::steady_clock::now();
    QEventLoop laco;
    bool pronto = false;
    auto tarefa = pularE(fonte, a.segundos, laco, pronto);
    if (!pronto) laco.exec();
    totalMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - inicio).count();
    passos = fonte.partida().tick;
  }
  if (passos != a.passos) state.SkipWithError("a busca parou antes do passo pedido");
  const int fatias = (passos + FonteReplay::passosPorFatia - 1) / FonteReplay::passosPorFatia;
  state.counters["passos"] = passos;
  state.counters["ms_por_fatia"] = totalMs / static_cast<double>(state.iterations()) / fatias;
}

BENCHMARK(pularParaOMinuto10)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

}  // namespace
