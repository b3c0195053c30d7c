// The match art loader. `preCarregar`: the whole preload list of a 5 v 5 match on the vale
// (10 heroes with their match skins, units, theme, emotes, effects), every atlas a generated WebP
// (hero and large creature atlases 1152 x 1536, unit atlases 768 x 1024, the rest 256 x 256),
// read from memory and decoded by the loader with its 4 preload workers, at each texture level;
// prints "caminhos_por_s" and the wall time of one preload. `decodificarAtlas`: one hero atlas
// decoded at 384 px, 576 px and full width (read, decode off the UI thread, back on it).
#include "src/partida/mundo/arte_partida.hpp"
#include "src/partida/mundo/temas_mapa.hpp"

#include <QBuffer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRadialGradient>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

QGuiApplication& aplicacao() {
  static int argc = 1;
  static char nome[] = "bench_app_arte";
  static char* argv[] = {nome, nullptr};
  // The platform must be set before the application is built, as Qt reads it during construction.
  // Here offscreen replaces whatever the environment had.
  static QGuiApplication* app = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return new QGuiApplication(argc, argv);
  }();
  return *app;
}

// An atlas of 6 x 8 cells, each a soft figure on a transparent ground, as WebP.
QByteArray atlasWebp(int largura, int altura) {
  QImage img(largura, altura, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  {
    // The inner block ends the painter before the image is saved, so no painter is still active on
    // it.
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // At 1152 x 1536 a cell is 192 x 192 pixels; the first figure is centred at (96, 105.6).
    const double cw = largura / 6.0, ch = altura / 8.0;
    for (int l = 0; l < 8; ++l)
      for (int c = 0; c < 6; ++c) {
        const QPointF centro((c + 0.5) * cw, (l + 0.55) * ch);
        QRadialGradient g(centro, cw * 0.4);
        // The hue moves 40 per row and 9 per column, from 0 to 325, so cells differ in colour and
        // the encoder does not get one repeated picture.
        g.setColorAt(0, QColor::fromHsv((l * 40 + c * 9) % 360, 180, 230));
        g.setColorAt(1, QColor(20, 30, 40, 0));
        p.setBrush(g);
        p.setPen(Qt::NoPen);
        p.drawEllipse(centro, cw * 0.32 + c, ch * 0.4);
      }
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  img.save(&buffer, "WEBP", 80);
  return bytes;
}

struct Arquivos {
  QByteArray grande = atlasWebp(1152, 1536);
  QByteArray unidade = atlasWebp(768, 1024);
  QByteArray pequeno = atlasWebp(256, 256);
};

// Encodes the three atlases once. Both benchmarks call this before their loops, which keeps the
// encoding out of the measured time.
const Arquivos& arquivos() {
  static const Arquivos a = [] {
    aplicacao();
    Arquivos a;
    std::printf("atlas 1152x1536: %.0f KB, 768x1024: %.0f KB\n", a.grande.size() / 1024.0, a.unidade.size() / 1024.0);
    return a;
  }();
  return a;
}

// Picks the atlas by path. The four large creatures are tested first, because their names also
// contain "_anim_" and would otherwise get the smaller unit atlas. Hero sheets such as
// "aegis/anim_walk.webp" have a slash before "anim_", so they miss that test and reach the large
// one. The returned arrays share their bytes, so no pixels are copied here.
QCoro::Task<QByteArray> lerDaMemoria(QString caminho) {
  const Arquivos& a = arquivos();
  if (caminho.startsWith(QLatin1String("assets/art/unidades/")) && caminho.contains(QLatin1String("_anim_")))
    for (const char* grande : {"/colosso_", "/sentinela_", "/fera_furia_", "/fera_fluxo_"})
      if (caminho.contains(QLatin1String(grande))) co_return QByteArray(a.grande);
  if (caminho.contains(QLatin1String("_anim_"))) co_return QByteArray(a.unidade);
  if (caminho.contains(QLatin1String("/anim_"))) co_return QByteArray(a.grande);
  co_return QByteArray(a.pequeno);
}

// Runs a task to its end from ordinary code by turning a local event loop. References handed to
// the task may point to the caller's locals, since this returns after the task is done.
void rodar(QCoro::Task<> tarefa) {
  QEventLoop laco;
  bool pronto = false;
  // The lambda captures nothing and takes everything as parameters, because parameters are kept in
  // the coroutine frame while captures stay in the lambda object.
  auto conduzir = [](QCoro::Task<> t, QEventLoop& laco, bool& pronto) -> QCoro::Task<> {
    co_await std::move(t);
    pronto = true;
    laco.quit();
  }(std::move(tarefa), laco, pronto);
  // A task that never suspended has already called quit(), which has no effect before exec();
  // entering the loop then would block for good.
  if (!pronto) laco.exec();
}

std::vector<QString> listaDe5v5() {
  std::vector<std::pair<QString, int>> herois;
  for (const char* h : {"aegis", "mirel", "torvak", "vex", "kiro", "nyra", "oryn", "bront", "vaelka", "ishka"})
    herois.emplace_back(QString::fromLatin1(h), 1);
  return ArtePartida::listaDaPartida(QStringLiteral("vale"), herois);
}

void preCarregar(benchmark::State& state) {
  arquivos();
  // Both readers are static hooks and must be replaced before the preload begins. This one reports
  // no embedded file for any path.
  ArtePartida::lerEmbutido = [](const QString&) { return std::optional<QByteArray>(); };
  ArtePartida::ler = &lerDaMemoria;
  const std::vector<QString> lista = listaDe5v5();
  std::size_t distintos = 0;
  double totalMs = 0;
  for (auto _ : state) {
    ArtePartida::_redefinir();
    rodar(ArtePartida::definirQualidade(static_cast<int>(state.range(0))));
    // This clock leaves out the reset and the quality change, but the benchmark's own time
    // includes them, so "caminhos_por_s" and "ms_por_precarga" rest on different spans.
    const auto inicio = std::chrono::steady_clock::now();
    rodar(ArtePartida::preCarregar(lista, [](double) {}));
    totalMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - inicio).count();
    distintos = 0;
    // Counts the list entries that have an image after the preload. It restarts at 0 on each pass,
    // so the counters use the last pass.
    for (const QString& c : lista) distintos += ArtePartida::img(c) ? 1 : 0;
  }
  if (distintos == 0) state.SkipWithError("nada foi carregado");
  state.counters["caminhos"] = static_cast<double>(distintos);
  // A rate counter is divided by the total measured time, so the count is multiplied by the
  // iterations: 200 paths over 3 passes give 600.
  state.counters["caminhos_por_s"] = benchmark::Counter(static_cast<double>(distintos) * static_cast<double>(state.iterations()),
                                                        benchmark::Counter::kIsRate);
  state.counters["ms_por_precarga"] = totalMs / static_cast<double>(state.iterations());
  state.SetLabel(state.range(0) == 0 ? "nivel 0 (384 px)" : state.range(0) == 1 ? "nivel 1 (576 px)" : "nivel 2 (inteiro)");
}

void decodificarAtlas(benchmark::State& state) {
  arquivos();
  ArtePartida::ler = &lerDaMemoria;
  const QString atlas = QStringLiteral("assets/art/herois/aegis/anim_walk.webp");
  int largura = 0;
  for (auto _ : state) {
    // The reset and the quality change are kept out of the timing, so the measured part is one
    // load after a reset.
    state.PauseTiming();
    ArtePartida::_redefinir();
    rodar(ArtePartida::definirQualidade(static_cast<int>(state.range(0))));
    state.ResumeTiming();
    rodar([](const QString& c, int& largura) -> QCoro::Task<> {
      const std::optional<QImage> img = co_await ArtePartida::carregar(c);
      // A failed load leaves 0, which marks the benchmark as failed below. Otherwise the width is
      // reported, showing which texture level was really decoded.
      largura = img ? img->width() : 0;
    }(atlas, largura));
  }
  if (largura == 0) state.SkipWithError("o atlas não decodificou");
  state.counters["largura"] = largura;
}

// Wall time is used because the decoding happens on worker threads, whose work the main thread's
// CPU time would miss. The range 0 to 2 runs each benchmark once per texture level.
BENCHMARK(preCarregar)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(decodificarAtlas)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
