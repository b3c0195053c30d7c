// The canvas kit and the scenery parts that draw through it (column "Time", in ms): recording
// the forest, ground details, decor and bases of the widened "vale" with no art (with the number
// of commands and their fixed bytes); rasterising one
// 1024 x 1024 ground tile of that picture at level 2 (1 px per unit) and at level 0 (0.375 px
// per unit); one blurred lane shadow over a 1024 tile; and one frame's worth of upright decor
// (about 300 procedural pieces) painted at once.
#include "src/partida/mundo/base_desenhada.hpp"
#include "src/partida/mundo/mundo_pintor_chao.hpp"
#include "src/partida/mundo/mundo_pintor_decor.hpp"
#include "src/partida/mundo/temas_mapa.hpp"
#include "ui/pintura/rasterizar.hpp"

#include <QGuiApplication>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

QGuiApplication& app() {
  static int argc = 1;
  static char nome[] = "bench_app_pintura";
  static char* argv[] = {nome, nullptr};
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QGuiApplication a(argc, argv);
  return a;
}

std::shared_ptr<const pintura::Desenho> gravar(const ArenaDef& a) {
  const auto t = TemasMapa::nativo(QString::fromStdString(a.id));
  const Mapa mapa(a);
  const Paleta paleta = Paleta::doTema(*t);
  pintura::CanvasGravador g;
  MundoPintorChao::_mata(g, a, mapa, *t);
  MundoPintorChao::_formaAndavel(g, a, pintura::Tinta::deCor(paleta.chao));
  MundoPintorChao::_detalhesChao(g, a, mapa, paleta, *t);
  BaseDesenhada::chao(g, a, *t, paleta);
  MundoPintorDecor::desenharNoChao(g, MundoPintorDecor::posicionar(a, mapa, *t), *t, paleta);
  return g.terminar();
}

const ArenaDef& vale() {
  static const ArenaDef a = arenas::ampliarBase(arenas::arenaVale());
  return a;
}

void gravarCenario(benchmark::State& state) {
  app();
  size_t comandos = 0;
  for (auto _ : state) {
    const auto d = gravar(vale());
    comandos = d->comandos().size();
    benchmark::DoNotOptimize(d);
  }
  // The picture's size: commands and their fixed part in bytes (paths and images are shared).
  state.counters["comandos"] = static_cast<double>(comandos);
  state.counters["bytes"] = static_cast<double>(comandos * sizeof(pintura::Comando));
}
BENCHMARK(gravarCenario)->Unit(benchmark::kMillisecond);

void ladrilho(benchmark::State& state) {
  app();
  const auto d = gravar(vale());
  const double escala = static_cast<double>(state.range(0)) / 1024;
  for (auto _ : state) {
    // The tile at world (1024, 1024): forest, base and lanes meet there.
    const QTransform m = QTransform::fromTranslate(-1024 * escala, -1024 * escala).scale(escala, escala);
    benchmark::DoNotOptimize(pintura::rasterizar({.desenho = d, .tamanho = {int(1024 * escala), int(1024 * escala)}, .matriz = m}));
  }
}
BENCHMARK(ladrilho)->Arg(1024)->Arg(384)->Unit(benchmark::kMillisecond);

void sombraBorrada(benchmark::State& state) {
  app();
  pintura::CanvasGravador g;
  QPainterPath p;
  p.moveTo(-200, 300);
  p.lineTo(1300, 700);
  g.caminho(p, pintura::Tinta::deCor(Qt::black, 0.5).traco(470, Qt::RoundCap, Qt::RoundJoin).borrada(22));
  const auto d = g.terminar();
  for (auto _ : state) benchmark::DoNotOptimize(pintura::rasterizar({.desenho = d, .tamanho = {1024, 1024}}));
}
BENCHMARK(sombraBorrada)->Unit(benchmark::kMillisecond);

void decorDoQuadro(benchmark::State& state) {
  app();
  const auto t = TemasMapa::nativo("vale");
  const Mapa mapa(vale());
  auto p = MundoPintorDecor::posicionar(vale(), mapa, *t);
  if (p.borda.size() > 300) p.borda.erase(p.borda.begin() + 300, p.borda.end());
  QImage img(1920, 1080, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    QPainter pintor(&img);
    pintor.scale(0.25, 0.25);
    pintura::CanvasRaster c(pintor);
    for (const DecorArena& d : p.borda) d.desenhar(c, t->id);
  }
}
BENCHMARK(decorDoQuadro)->Unit(benchmark::kMillisecond);

}  // namespace
