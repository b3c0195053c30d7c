// Paint time of the start-up frames at 1280×720 on the software raster (QImage): one intro
// frame at v = 0.4 (comets gone, ring, sparks and glow, the logo springing up), one vignette
// frame in its first mark (background, 38 particles, the mark and the skip hint) and the
// touch-controls diagram. Budget: 4 ms each. Prints "ms_por_quadro=<n>" per benchmark.
#include "src/casa/vinheta_da_casa.hpp"
#include "src/telas/abertura/intro/intro_vorane.hpp"
#include "src/telas/abertura/tutorial/tela_tutorial.hpp"
#include "ui/kit/tema.hpp"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

namespace {

void aplicacao() {
  static int argc = 1;
  static char nome[] = "bench_app_abertura";
  static char* argv[] = {nome, nullptr};
  static QApplication* app = [] {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    auto* a = new QApplication(argc, argv);
    tema::registrarFontes();
    return a;
  }();
  (void)app;
}

template <typename Pintar>
void medir(benchmark::State& state, const char* rotulo, Pintar pintar) {
  QImage quadro(1280, 720, QImage::Format_ARGB32_Premultiplied);
  pintar(quadro);  // first frame outside the measure (font and glyph caches)
  double total = 0;
  long n = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    pintar(quadro);
    total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    ++n;
    benchmark::DoNotOptimize(quadro.constBits());
  }
  state.counters["ms_por_quadro"] = n ? total / n : 0;
  std::printf("%s: ms_por_quadro=%.3f\n", rotulo, n ? total / n : 0.0);
}

void BM_QuadroIntro(benchmark::State& state) {
  aplicacao();
  IntroVorane intro([] {}, 3400, 1);
  intro.resize(1280, 720);
  intro.definirProgresso(0.4);
  medir(state, "intro v=0.4", [&](QImage& q) { intro.render(&q); });
}
BENCHMARK(BM_QuadroIntro)->Unit(benchmark::kMillisecond);

void BM_QuadroVinheta(benchmark::State& state) {
  aplicacao();
  VinhetaDaCasa vinheta({});
  vinheta.resize(1280, 720);
  vinheta._definirProgresso(0.2);
  medir(state, "vinheta v=0.2", [&](QImage& q) { vinheta.render(&q); });
}
BENCHMARK(BM_QuadroVinheta)->Unit(benchmark::kMillisecond);

void BM_DiagramaControles(benchmark::State& state) {
  aplicacao();
  medir(state, "diagrama de controles", [](QImage& q) {
    q.fill(Qt::black);
    QPainter p(&q);
    DiagramaControles::pintar(p, QSizeF(1280, 720), 1, 1, 1);
  });
}
BENCHMARK(BM_DiagramaControles)->Unit(benchmark::kMillisecond);

}  // namespace
