// The menu scenery's costs: one paint of the living scene at the ultra preset at 2560×1440 with
// and without the glass panel's backdrop blur, and one 1100-px rendering of the edge-faded art.
// Prints "ms_por_quadro=<n>" and "ms_por_renderizacao=<n>".
#include "src/widgets/imagem_esfumada.hpp"
#include "zorq_cenario_vivo/src/scene.hpp"

#include "ui/kit/tema.hpp"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

namespace {

void aplicacao() {
  // Static because QApplication keeps a reference to argc and the argv pointer for its whole life.
  static int argc = 1;
  static char nome[] = "bench_app_cenario_menu";
  static char* argv[] = {nome, nullptr};
  static QApplication* app = [] {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    auto* a = new QApplication(argc, argv);
    tema::registrarFontes();
    return a;
  }();
  (void)app;
}

// The ultra preset on a desktop, with or without the backdrop blur.
class Controlador final : public GraphicsController {
public:
  explicit Controlador(bool desfoque)
      : GraphicsController(GraphicsDevice{.platform = TargetPlatform::linux, .tier = DeviceTier::ultra, .refreshRate = 60}) {
    _e = GraphicsPolicy::resolve({.preset = GraphicsPreset::ultra}, device());
    // Set after the policy is resolved, so the benchmark's choice replaces the preset's and the
    // two runs differ in this option alone.
    _e.options.backgroundBlur = desfoque;
  }
  // Returns a reference to the member, so the controller has to outlive the scene; BM_CenaUltra
  // declares it first, and locals are destroyed in reverse order.
  const EffectiveGraphics& effective() const override { return _e; }

private:
  EffectiveGraphics _e;
};

void BM_CenaUltra(benchmark::State& state) {
  aplicacao();
  const bool desfoque = state.range(0) != 0;
  Controlador c(desfoque);
  auto* conteudo = new QWidget;
  // Three pulsing panels at x = 400, 1020 and 1640, each 560 wide with gaps of 60. The last ends
  // at 2200, so all lie inside the 2560 x 1440 scene and none overlaps another.
  for (int i = 0; i < 3; ++i)
    (new LivingSurface({.child = new QWidget, .color = QColor::fromRgba(0xFF27E8D2), .pulse = true}, conteudo))
        ->setGeometry(400 + i * 620, 500, 560, 420);
  LivingScene cena({.controller = &c, .child = conteudo});
  cena.resize(2560, 1440);
  QImage quadro(2560, 1440, QImage::Format_ARGB32_Premultiplied);
  // The first render stays outside the measure, so one-time set-up done on first paint does not
  // raise the average.
  cena.render(&quadro);
  double total = 0;
  long n = 0;
  for (auto _ : state) {
    // Moves the scene on by one frame of a 60 Hz display before the clock starts. Each timed paint
    // thus shows a new instant, without the cost of advancing.
    cena.signal().advance(1.0 / 60);
    const auto t0 = std::chrono::steady_clock::now();
    cena.render(&quadro);
    total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    ++n;
    benchmark::DoNotOptimize(quadro.constBits());
  }
  state.counters["ms_por_quadro"] = n ? total / n : 0;
  std::printf("cena ultra 2560x1440 %s desfoque: ms_por_quadro=%.3f\n", desfoque ? "com" : "sem", n ? total / n : 0.0);
}
// Argument 0 runs without the blur and 1 with it; the difference between the two averages is the
// cost of the blur.
BENCHMARK(BM_CenaUltra)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ImagemEsfumada1100(benchmark::State& state) {
  aplicacao();
  // The source picture is encoded once, before the loop. The timed call receives PNG bytes, not
  // pixels, so whatever decoding it does is part of the result.
  QImage arte(1024, 1536, QImage::Format_ARGB32);
  arte.fill(QColor(0xFF, 0xBD, 0x4A));
  QByteArray bytes;
  QBuffer buf(&bytes);
  buf.open(QIODevice::WriteOnly);
  arte.save(&buf, "PNG");
  // Twice 550 x 733 would be 1100 x 1466; with the height held to 1100, the width becomes 1100 x
  // 550 / 733, about 825.
  const QSize px = ImagemEsfumada::tamanhoPixels(QSizeF(550, 733), 2);  // 825 × 1100
  // The top gets no band here and keeps the struct's default.
  const ParamsImagemEsfumada fades{.esmaecerDireita = FaixaEsfumada{0.7, 1.0}, .esmaecerBaixo = {0.62, 0.96},
                                   .esmaecerEsquerda = FaixaEsfumada{0.0, 0.2}};
  double total = 0;
  long n = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    auto r = ImagemEsfumada::renderizar(bytes, px, Qt::AlignTop | Qt::AlignHCenter, fades);
    total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    ++n;
    // Checked after the clock has stopped, so the test adds nothing to the measured time.
    if (r.first.isNull()) state.SkipWithError("rendering failed");
    benchmark::DoNotOptimize(r.first.constBits());
  }
  state.counters["ms_por_renderizacao"] = n ? total / n : 0;
  std::printf("imagem esfumada %dx%d: ms_por_renderizacao=%.3f\n", px.width(), px.height(), n ? total / n : 0.0);
}
BENCHMARK(BM_ImagemEsfumada1100)->Unit(benchmark::kMillisecond);

}  // namespace
