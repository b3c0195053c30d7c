// One redraw of the mode selection screen's "Normal" tab with nine cards at 1280×720 on the
// software raster: every card's mode facts worked out again, the strip rebuilt and the screen
// painted. Budget: 8 ms. Prints "ms_por_redesenho=<n>".
#include "src/api.hpp"
#include "src/arte/arte.hpp"
#include "src/estado/jogo.hpp"
#include "src/servicos/cofre.hpp"
#include "src/servicos/preferencias.hpp"
#include "src/telas/lobby/selecionar_modo.hpp"
#include "src/widgets/cenario_menu.hpp"
#include "ui/kit/tema.hpp"

#include <QApplication>
#include <QImage>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

namespace {

// Creates the process's one QApplication on the first call; later calls find the static already
// set and do nothing. The argument count and array are static because Qt keeps references to them
// for as long as the application lives.
void aplicacao() {
  static int argc = 1;
  static char nome[] = "bench_app_modos";
  static char* argv[] = {nome, nullptr};
  static QApplication* app = [] {
    // Must run before the constructor, which is where Qt picks its platform plugin. A platform
    // already set in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    auto* a = new QApplication(argc, argv);
    tema::registrarFontes();
    return a;
  }();
  (void)app;
}

void BM_RedesenhoNormal(benchmark::State& state) {
  aplicacao();
  PreferenciasMemoria prefs;
  CofreMemoria cofre;
  Api api(prefs, cofre);
  api.base = QStringLiteral("http://127.0.0.1:9/");
  Jogo jogo(nullptr, api, prefs);
  jogo.lingua = QStringLiteral("en");
  jogo.estado = Json{{"perfil", {{"id", "j1"}}}, {"liga", {{"id", "cobalto"}, {"divisao", 2}}}};
  Json lista = Json::array();
  // Ten ids go in, but the tab chosen below must show nine cards, which the check after it
  // confirms.
  for (const char* id : {"ranqueada", "classica", "alternada", "caos", "ponte", "gelo", "captura", "evento", "ponte_caos", "ia"})
    lista.push_back({{"id", id}, {"aberto", true}, {"nivel_min", 3}});
  TelaSelecionarModo tela(jogo, false);
  tela.resize(1280, 720);
  tela.aplicarModos({{"modos", lista}, {"arena_tatica", true}});
  tela.escolherAba(1);
  // Skipping does not return: the code below still runs, but the measured loop makes no pass, so
  // `n` stays 0.
  if (tela.cardsMostrados().size() != 9) state.SkipWithError("expected nine cards");
  QImage quadro(1280, 720, QImage::Format_ARGB32_Premultiplied);
  tela.render(&quadro);  // first frame outside the measure (font and glyph caches)
  double total = 0, fatos = 0;
  long n = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    tela.redesenhar();
    const auto t1 = std::chrono::steady_clock::now();
    tela.render(&quadro);
    const auto t2 = std::chrono::steady_clock::now();
    // Both sums start at `t0`, so `total` contains `fatos`: with 2 ms to redraw and 5 ms at the
    // end of the paint, painting took 3 ms.
    fatos += std::chrono::duration<double, std::milli>(t1 - t0).count();
    total += std::chrono::duration<double, std::milli>(t2 - t0).count();
    ++n;
    benchmark::DoNotOptimize(quadro.constBits());
  }
  // Mean per pass, guarded against dividing by zero after a skipped run. The library may call the
  // function several times while it settles the iteration count, so the line below can print more
  // than once.
  state.counters["ms_por_redesenho"] = n ? total / n : 0;
  std::printf("Normal, nove cards: ms_por_redesenho=%.3f (estado %.3f)\n", n ? total / n : 0.0, n ? fatos / n : 0.0);
}
BENCHMARK(BM_RedesenhoNormal)->Unit(benchmark::kMillisecond);

// The screen's menu scenery alone, for the share of the figure above that is not the screen's.
void BM_CenarioSozinho(benchmark::State& state) {
  aplicacao();
  // Same size and image format as the whole-screen benchmark, so that the two means can be
  // compared.
  CenarioMenu cenario({.arte = Arte::arena(QStringLiteral("vale")), .profundidade = 0.92, .animar = false});
  cenario.resize(1280, 720);
  QImage quadro(1280, 720, QImage::Format_ARGB32_Premultiplied);
  // Painted once untimed, so that first-use work stays out of the mean.
  cenario.render(&quadro);
  double total = 0;
  long n = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    cenario.render(&quadro);
    total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    ++n;
    benchmark::DoNotOptimize(quadro.constBits());
  }
  state.counters["ms_por_quadro"] = n ? total / n : 0;
  std::printf("cenario sozinho: ms_por_quadro=%.3f\n", n ? total / n : 0.0);
}
BENCHMARK(BM_CenarioSozinho)->Unit(benchmark::kMillisecond);

}  // namespace
