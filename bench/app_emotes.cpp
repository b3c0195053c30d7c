// The emote figures (column "Time", in us): the 17 vector figures (the 16 emotes and the default
// one) drawn at 74 px, as the world shows an emote at full size, onto one ARGB image through the
// canvas kit. Figures are rebuilt from their paths on every paint, so this is the cost of the
// emotes of one frame when no emote picture is installed; the second case adds the bubble, the
// ring and the pop-in of `pintarEmotes` for ten heroes showing an emote at once.
#include "src/partida/tela/emotes_partida.hpp"
#include "ui/pintura/canvas.hpp"

#include "dados/arenas.hpp"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

QGuiApplication& app() {
  static int argc = 1;
  static char nome[] = "bench_app_emotes";
  static char* argv[] = {nome, nullptr};
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QGuiApplication a(argc, argv);
  return a;
}

void figuras74(benchmark::State& estado) {
  app();
  std::vector<QString> ids;
  for (std::string_view id : Emotes::ids) ids.push_back(QString::fromLatin1(id.data(), static_cast<qsizetype>(id.size())));
  ids.push_back(QStringLiteral("xyz"));
  QImage img(17 * 80, 80, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : estado) {
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    pintura::CanvasRaster c(p);
    for (std::size_t i = 0; i < ids.size(); ++i)
      emotes_partida::desenharFigura(c, ids[i], QRectF(static_cast<double>(i) * 80 + 3, 3, 74, 74), 1);
    benchmark::DoNotOptimize(img.constBits());
  }
  estado.SetItemsProcessed(estado.iterations() * static_cast<int64_t>(ids.size()));
}
BENCHMARK(figuras74)->Unit(benchmark::kMicrosecond);

void emotesDeDezHerois(benchmark::State& estado) {
  app();
  EstadoCliente e(arenas::arenaPorId("vale"), ConfigControles(), 0, 0, Json::array(), TP("pt"));
  std::map<int, UnidadeR> unidades;
  for (int i = 0; i < 10; ++i) {
    UnidadeR u;
    u.id = i + 1;
    u.time = i / 5;
    u.x = 150 + 120.0 * i;
    u.y = 400;
    u.vida = 500;
    u.vidaMax = 600;
    u.extras = {0, 1, 0, i};
    unidades.emplace(u.id, u);
  }
  QImage img(1280, 720, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : estado) {
    for (int i = 0; i < 10; ++i) e.emotes[i] = {QString::fromLatin1(Emotes::ids[i].data(), static_cast<qsizetype>(Emotes::ids[i].size())), 0.05 * i};
    e.relogio = 0.5;
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    pintura::CanvasRaster c(p);
    emotes_partida::pintarEmotes(c, e, unidades, 1.0);
    benchmark::DoNotOptimize(img.constBits());
  }
}
BENCHMARK(emotesDeDezHerois)->Unit(benchmark::kMicrosecond);

}  // namespace
