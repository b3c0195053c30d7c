// The dialogue scene and the guide's spotlight overlay while a line is typed (column "Time", in
// ms): one typing tick (the text grows by its step) followed by a repaint of the whole 1280 x 720
// window, which is the frame the tick costs. The budget is 16 ms per 22 ms tick.
#include "src/historia/capitulos.hpp"
#include "src/telas/colecao/dialogo.hpp"
#include "src/telas/colecao/guia/holofote_guia.hpp"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

// Made once and never destroyed: a static application object would be torn down after the
// tables and caches its widgets still reach at exit.
QApplication& app() {
  static int argc = 1;
  static char nome[] = "bench_app_dialogo";
  static char* argv[] = {nome, nullptr};
  static QApplication* a = [] {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    return new QApplication(argc, argv);
  }();
  return *a;
}

// The scene's typing is driven by its line start; the frame is painted into an image.
void quadroCenaDigitando(benchmark::State& state) {
  app();
  const Capitulo& cap = capitulos::todos()[0];
  CenaDialogo cena(cap.falas, cap.arena, cap.titulo.pt);
  cena.resize(1280, 720);
  cena.show();
  while (!cena.comecou()) QCoreApplication::processEvents();
  cena.tocar();  // the narration whole
  cena.tocar();  // the first spoken line
  QImage alvo(1280, 720, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    // One tick's change: the text area alone is marked dirty; the whole frame is what a window
    // repaint would draw at worst.
    cena.areaTexto()->update();
    QPainter p(&alvo);
    cena.render(&p);
  }
}
BENCHMARK(quadroCenaDigitando)->Unit(benchmark::kMillisecond);

void quadroCaixaDigitando(benchmark::State& state) {
  app();
  const Capitulo& cap = capitulos::todos()[0];
  CenaDialogo cena(cap.falas, cap.arena, cap.titulo.pt);
  cena.resize(1280, 720);
  cena.show();
  while (!cena.comecou()) QCoreApplication::processEvents();
  cena.tocar();
  cena.tocar();
  QImage alvo(1280, 720, QImage::Format_ARGB32_Premultiplied);
  const QRect caixa = cena.areaTexto()->geometry().translated(cena.caixa()->pos());
  for (auto _ : state) {
    // What the tick repaints: the text box's region only.
    QPainter p(&alvo);
    cena.render(&p, caixa.topLeft(), QRegion(caixa));
  }
}
BENCHMARK(quadroCaixaDigitando)->Unit(benchmark::kMillisecond);

void quadroHolofoteDigitando(benchmark::State& state) {
  app();
  QWidget janela;
  janela.resize(1280, 720);
  auto* alvo = new QWidget(&janela);
  alvo->setObjectName(QStringLiteral("alvo"));
  alvo->setGeometry(1040, 600, 210, 80);
  auto* h = new HolofoteGuia(guia::passos()[4], {QStringLiteral("g_jogar_1"), QStringLiteral("g_jogar_2")}, QStringLiteral("alvo"), 4, 5, &janela);
  h->setGeometry(janela.rect());
  janela.show();
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  QImage img(1280, 720, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    QPainter p(&img);
    h->render(&p);
  }
}
BENCHMARK(quadroHolofoteDigitando)->Unit(benchmark::kMillisecond);

}  // namespace
