// The arena scenery (column "Time", in ms): recording the whole ground and bush pictures of the
// widened "vale" with no art (`CenaArena::_gravar`, with the command count); the warm-up of all
// its level-1 tiles, one after another on a worker; one frame of the ground from ready tiles and
// of the bushes in a layer over a 1280 x 720 view at zoom 1; and one frame of the living ground
// at level 2.
#include "src/partida/mundo/mundo_pintor_cena.hpp"

#include "ui/pintura/rasterizar.hpp"

#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

QGuiApplication& app() {
  static int argc = 1;
  static char nome[] = "bench_app_cena";
  static char* argv[] = {nome, nullptr};
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QGuiApplication a(argc, argv);
  return a;
}

const ArenaDef& valeAmplo() {
  static const ArenaDef a = arenas::arenaDaPartida("vale", true, false, true, 0);
  return a;
}

const Mapa& mapaVale() {
  static const Mapa m(valeAmplo());
  return m;
}

void esperar(QCoro::Task<> t) {
  QEventLoop laco;
  bool fim = false;
  [](QCoro::Task<> t, bool& fim, QEventLoop& laco) -> QCoro::Task<> {
    co_await std::move(t);
    fim = true;
    laco.quit();
  }(std::move(t), fim, laco);
  if (!fim) laco.exec();
}

void gravarCena(benchmark::State& state) {
  app();
  const auto tema = TemasMapa::nativo(QStringLiteral("vale"));
  size_t comandos = 0;
  for (auto _ : state) {
    auto c = CenaArena::_gravar(valeAmplo(), mapaVale(), tema);
    comandos = c->chao->comandos().size() + c->arbustos->comandos().size();
    benchmark::DoNotOptimize(c);
  }
  state.counters["comandos"] = static_cast<double>(comandos);
}
BENCHMARK(gravarCena)->Unit(benchmark::kMillisecond);

void aquecerNivel1(benchmark::State& state) {
  app();
  for (auto _ : state) {
    state.PauseTiming();
    CenaArena::_redefinir();
    auto c = CenaArena::de(valeAmplo(), mapaVale(), QString());
    state.ResumeTiming();
    esperar(c->preaquecer(1));
  }
  state.counters["ladrilhos"] = static_cast<double>(CenaArena::_tiles.size());
}
BENCHMARK(aquecerNivel1)->Unit(benchmark::kMillisecond)->Iterations(2);

void quadroDoChao(benchmark::State& state) {
  app();
  CenaArena::_redefinir();
  auto c = CenaArena::de(valeAmplo(), mapaVale(), QString());
  esperar(c->preaquecer(1));
  QImage alvo(1280, 720, QImage::Format_ARGB32_Premultiplied);
  const QRectF vista(3000, 1500, 1280, 720);
  for (auto _ : state) {
    QPainter p(&alvo);
    p.translate(-vista.topLeft());
    pintura::CanvasRaster canvas(p);
    c->pintarChao(canvas, vista, 1);
    c->pintarArbustos(canvas, vista, 1, 0.85);
  }
}
BENCHMARK(quadroDoChao)->Unit(benchmark::kMillisecond);

void quadroVivo(benchmark::State& state) {
  app();
  CenarioVivo vida(valeAmplo());
  QImage alvo(1280, 720, QImage::Format_ARGB32_Premultiplied);
  const QRectF vista(3000, 1500, 1280, 720);
  double t = 0;
  for (auto _ : state) {
    QPainter p(&alvo);
    p.translate(-vista.topLeft());
    pintura::CanvasRaster canvas(p);
    benchmark::DoNotOptimize(vida.pintar(canvas, vista, 2, Qt::cyan, false, t += 0.016, Qt::green));
  }
}
BENCHMARK(quadroVivo)->Unit(benchmark::kMillisecond);

}  // namespace
