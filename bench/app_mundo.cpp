// The world painter on the software raster into a 1280 x 720 QImage (column "Time" in ms):
//
//   - `quadroLuta/<level>`: one whole frame of the 5 v 5 fight scene (an all-bot match on "vale",
//     stopped at the step with the most heroes in one view, camera on the fight, tiles warmed),
//     with the median and the 95th percentile over the iterations as counters, beside the budget
//     "world frame of a 5 v 5 fight at 1280x720 within 6 ms" (level 2);
//   - the scenery cache rebuild: the recording of every built-in arena in its native theme, the
//     whole-ground placeholder and the minimap image, one tile per level, a whole warm-up, and
//     the first frame after the ground texture arrives mid-match (the scenery is recorded again
//     and drawn without ready tiles);
//   - memory: the tile bytes against the 160 MiB budget, the match art cache after a preload at
//     each level, and the process's resident size at the end.
//
// Units, labels, bars, numbers and effects draw into the same frame, so the figure measures the
// whole frame; `quadroLuta` also reports the bytes held by the three text caches (labels and bar
// texts, combat numbers, tick marks) after its frames.
//
//   - `quadroLutaRajada/<level>`: the same whole frame with the burst of effect records of
//     `efeitosLuta/<level>/1` drawn inside it;
//   - both report `cpu_ms`, the process's CPU time per frame over every thread (the raster
//     engine's pool workers and its hand-offs included): the work a frame costs, without the
//     time its threads wait for a core on a busy shared machine;
//   - `efeitosLuta/<level>/<load>`: the effect layers alone (ground effects and the effect pass)
//     of the fight frame under its world transform, with the fight's own effect records (load 0)
//     or with a burst of about 40 more around the heroes in view (load 1: hits, bolts, blasts,
//     projectiles, a zone, an area, a kill, a level up, an aura, a recall); the share of the
//     effects in the whole frame is this figure over `quadroLuta`'s;
//   - `efeitoPorTipo/<level>`: each record of that burst drawn alone, summed per kind
//     (counters "us_<kind>", microseconds per burst): which kinds the burst's cost comes from.
#include "src/partida/mundo/arte_partida.hpp"
#include "src/partida/mundo/mundo_pintor.hpp"
#include "src/partida/mundo/mundo_pintor_cena.hpp"
#include "src/partida/mundo/numeros_combate.hpp"

#include "apoio/cena_luta.hpp"

#include <QFile>
#include <QApplication>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

namespace {

QApplication& app() {
  static int argc = 1;
  static char nome[] = "bench_app_mundo";
  static char* argv[] = {nome, nullptr};
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication a(argc, argv);
  return a;
}

apoio::CenaLuta& luta() {
  app();
  static apoio::CenaLuta c = apoio::cenaLuta();
  return c;
}

template <typename T>
T esperar(QCoro::Task<T> t) {
  QEventLoop laco;
  std::optional<T> r;
  [](QCoro::Task<T> t, std::optional<T>& r, QEventLoop& laco) -> QCoro::Task<> {
    r = co_await std::move(t);
    laco.quit();
  }(std::move(t), r, laco);
  if (!r) laco.exec();
  return std::move(*r);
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

std::unique_ptr<MundoPintor> pintorLuta(int nivel) {
  static Notificador<int> repintar{0};
  apoio::CenaLuta& c = luta();
  auto m = std::make_unique<MundoPintor>(*c.estado, MundoPintor::AntesDePintar{}, repintar, QStringLiteral("pt"), nivel,
                                         nivel == 0);
  m->camX = c.camX;
  m->camY = c.camY;
  m->zoom = c.zoom;
  return m;
}

// CPU time of the whole process (every thread: the raster engine's pool workers too), in ms.
double cpuProcessoMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

void pintarQuadro(MundoPintor& m, QImage& alvo) {
  QPainter p(&alvo);
  p.setRenderHint(QPainter::Antialiasing);
  pintura::CanvasRaster canvas(p);
  m.paint(canvas, QSizeF(alvo.size()));
}

void quadroLuta(benchmark::State& state) {
  const int nivel = static_cast<int>(state.range(0));
  apoio::CenaLuta& c = luta();
  apoio::aquecerCena(*c.estado, nivel);
  auto m = pintorLuta(nivel);
  QImage alvo(1280, 720, QImage::Format_ARGB32_Premultiplied);
  pintarQuadro(*m, alvo);  // the scenery is recorded before timing
  std::vector<double> ms;
  const double cpu0 = cpuProcessoMs();
  for (auto _ : state) {
    const auto a = std::chrono::steady_clock::now();
    c.estado->relogio += 1.0 / 60;
    pintarQuadro(*m, alvo);
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - a).count());
  }
  const double cpu = cpuProcessoMs() - cpu0;
  std::sort(ms.begin(), ms.end());
  if (!ms.empty()) {
    state.counters["mediana_ms"] = ms[ms.size() / 2];
    state.counters["p95_ms"] = ms[std::min(ms.size() - 1, ms.size() * 95 / 100)];
    state.counters["cpu_ms"] = cpu / static_cast<double>(ms.size());
  }
  state.counters["herois"] = c.herois;
  state.counters["unidades"] = static_cast<double>(c.estado->unidadesAgora().size());
  double textos = 0, numeros = 0, marcas = 0;
  MundoPintor::_textos().paraCada([&](const TextoRasterizado& t) { textos += static_cast<double>(t.bytes()); });
  NumerosCombate::instancia().cache.paraCada([&](const TextoRasterizado& t) { numeros += static_cast<double>(t.bytes()); });
  MundoPintor::_marcasVida().paraCada([&](const QImage& i) { marcas += static_cast<double>(i.sizeInBytes()); });
  state.counters["textos_kib"] = textos / 1024;
  state.counters["numeros_kib"] = numeros / 1024;
  state.counters["marcas_kib"] = marcas / 1024;
  if (nivel == 2) state.SetLabel("budget: world frame of a 5 v 5 fight at 1280x720 within 6 ms");
}
BENCHMARK(quadroLuta)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

// The whole frame of the fight with the burst of effects around the heroes in view (the load of
// `efeitosLuta/<level>/1` drawn inside the frame).
void quadroLutaRajada(benchmark::State& state) {
  const int nivel = static_cast<int>(state.range(0));
  apoio::CenaLuta& c = luta();
  apoio::aquecerCena(*c.estado, nivel);
  auto m = pintorLuta(nivel);
  QImage alvo(1280, 720, QImage::Format_ARGB32_Premultiplied);
  pintarQuadro(*m, alvo);
  const std::vector<EfeitoVisual> antes = c.estado->efeitos;
  const double relogio = c.estado->relogio;
  for (EfeitoVisual& e : apoio::rajadaEfeitos(c, relogio)) c.estado->efeitos.push_back(std::move(e));
  std::vector<double> ms;
  int i = 0;
  const double cpu0 = cpuProcessoMs();
  for (auto _ : state) {
    // The clock swings over a tenth of a second, so the records stay mid-life.
    c.estado->relogio = relogio + 0.1 * std::sin(0.3 * i++);
    const auto a = std::chrono::steady_clock::now();
    pintarQuadro(*m, alvo);
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - a).count());
  }
  const double cpu = cpuProcessoMs() - cpu0;
  state.counters["efeitos"] = static_cast<double>(c.estado->efeitos.size());
  c.estado->efeitos = antes;
  c.estado->relogio = relogio;
  std::sort(ms.begin(), ms.end());
  if (!ms.empty()) {
    state.counters["mediana_ms"] = ms[ms.size() / 2];
    state.counters["p95_ms"] = ms[std::min(ms.size() - 1, ms.size() * 95 / 100)];
    state.counters["cpu_ms"] = cpu / static_cast<double>(ms.size());
  }
  if (nivel == 2) state.SetLabel("budget: world frame of a 5 v 5 fight with a burst of effects within 6 ms");
}
BENCHMARK(quadroLutaRajada)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond);

void efeitosLuta(benchmark::State& state) {
  const int nivel = static_cast<int>(state.range(0));
  apoio::CenaLuta& c = luta();
  apoio::aquecerCena(*c.estado, nivel);
  auto m = pintorLuta(nivel);
  QImage alvo(1280, 720, QImage::Format_ARGB32_Premultiplied);
  pintarQuadro(*m, alvo);  // the frame's cull rectangles and caches
  const std::vector<EfeitoVisual> antes = c.estado->efeitos;
  if (state.range(1) == 1)
    for (EfeitoVisual& e : apoio::rajadaEfeitos(c, c.estado->relogio)) c.estado->efeitos.push_back(std::move(e));
  UnidadesPorId porId;
  for (const UnidadeR& u : c.estado->unidadesAgora()) porId.emplace(u.id, &u);
  std::vector<double> ms;
  const double t0 = c.estado->relogio;
  int i = 0;
  for (auto _ : state) {
    // The clock swings over a tenth of a second, so the records stay mid-life.
    const double t = t0 + 0.1 * std::sin(0.3 * i++);
    QPainter p(&alvo);
    p.setRenderHint(QPainter::Antialiasing);
    pintura::CanvasRaster canvas(p);
    const auto a = std::chrono::steady_clock::now();
    canvas.salvar();
    canvas.transladar(alvo.width() / 2.0, alvo.height() / 2.0);
    canvas.escalar(m->zoom, m->zoom);
    canvas.transladar(-m->camX, -m->camY);
    m->_camadaChao(canvas, t);
    m->_camadaEfeitos(canvas, porId, t);
    canvas.restaurar();
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - a).count());
  }
  state.counters["efeitos"] = static_cast<double>(c.estado->efeitos.size());
  c.estado->efeitos = antes;
  std::sort(ms.begin(), ms.end());
  if (!ms.empty()) {
    state.counters["mediana_ms"] = ms[ms.size() / 2];
    state.counters["p95_ms"] = ms[std::min(ms.size() - 1, ms.size() * 95 / 100)];
  }
  state.SetLabel(state.range(1) == 0 ? "effects of the fight frame" : "fight effects + a burst around the heroes");
}
BENCHMARK(efeitosLuta)->ArgsProduct({{0, 1, 2, 3}, {0, 1}})->Unit(benchmark::kMillisecond);

// Each effect record of the burst alone (ground and effect layers, over the fight's own
// records removed), one row per kind with its draw time: where the burst's cost lies.
void efeitoPorTipo(benchmark::State& state) {
  const int nivel = static_cast<int>(state.range(0));
  apoio::CenaLuta& c = luta();
  apoio::aquecerCena(*c.estado, nivel);
  auto m = pintorLuta(nivel);
  QImage alvo(1280, 720, QImage::Format_ARGB32_Premultiplied);
  pintarQuadro(*m, alvo);
  const std::vector<EfeitoVisual> antes = c.estado->efeitos;
  const std::vector<EfeitoVisual> rajada = apoio::rajadaEfeitos(c, c.estado->relogio);
  UnidadesPorId porId;
  for (const UnidadeR& u : c.estado->unidadesAgora()) porId.emplace(u.id, &u);
  std::map<QString, double> porTipo;
  const double t0 = c.estado->relogio;
  int rodadas = 0;
  for (auto _ : state) {
    for (const EfeitoVisual& e : rajada) {
      c.estado->efeitos.assign(1, e);
      QPainter p(&alvo);
      p.setRenderHint(QPainter::Antialiasing);
      pintura::CanvasRaster canvas(p);
      const auto a = std::chrono::steady_clock::now();
      canvas.salvar();
      canvas.transladar(alvo.width() / 2.0, alvo.height() / 2.0);
      canvas.escalar(m->zoom, m->zoom);
      canvas.transladar(-m->camX, -m->camY);
      m->_camadaChao(canvas, t0);
      m->_camadaEfeitos(canvas, porId, t0);
      canvas.restaurar();
      porTipo[e.tipo] += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - a).count();
    }
    ++rodadas;
  }
  c.estado->efeitos = antes;
  for (const auto& [tipo, us] : porTipo) state.counters[("us_" + tipo).toStdString()] = us / std::max(1, rodadas);
}
BENCHMARK(efeitoPorTipo)->Arg(2)->Unit(benchmark::kMillisecond);

void gravarArena(benchmark::State& state) {
  app();
  static const char* ids[] = {"vale", "gelo", "ruina", "ponte", "ponte_caos"};
  const char* id = ids[state.range(0)];
  const ArenaDef& a = arenas::arenaPorId(id);
  const Mapa mapa(a);
  const auto tema = TemasMapa::nativo(QString::fromLatin1(id));
  for (auto _ : state) benchmark::DoNotOptimize(CenaArena::_gravar(a, mapa, tema));
  state.SetLabel(id);
}
BENCHMARK(gravarArena)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

std::shared_ptr<CenaArena> cenaVale() {
  app();
  const ArenaDef& a = arenas::arenaPorId("vale");
  static const Mapa mapa(a);
  return CenaArena::de(a, mapa, QString());
}

void imagemGeral(benchmark::State& state) {
  const double escala = state.range(0) == 0 ? CenaArena::kEscalaGeral : CenaArena::kEscalaMiniatura;
  auto c = cenaVale();
  const QRectF r(0, 0, c->arena.largura, c->arena.altura);
  for (auto _ : state) benchmark::DoNotOptimize(esperar(CenaArena::_rasterizar(c->chao, r, escala)));
  state.SetLabel(state.range(0) == 0 ? "placeholder" : "minimap");
}
BENCHMARK(imagemGeral)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void umTile(benchmark::State& state) {
  const int nivel = static_cast<int>(state.range(0));
  auto c = cenaVale();
  const QRectF r(1024, 0, CenaArena::kTile, CenaArena::kTile);
  const double escala = CenaArena::pixelsTile(nivel) / CenaArena::kTile;
  for (auto _ : state) benchmark::DoNotOptimize(esperar(CenaArena::_rasterizar(c->chao, r, escala)));
}
BENCHMARK(umTile)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void aquecimentoInteiro(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    CenaArena::_redefinir();
    auto c = cenaVale();
    state.ResumeTiming();
    esperar(c->preaquecer(2));
  }
  state.counters["ladrilhos"] = static_cast<double>(CenaArena::_tiles.size());
}
BENCHMARK(aquecimentoInteiro)->Unit(benchmark::kMillisecond)->Iterations(2);

void quadroAposTextura(benchmark::State& state) {
  apoio::CenaLuta& c = luta();
  auto m = pintorLuta(2);
  QImage alvo(1280, 720, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    state.PauseTiming();
    // A new art state means a new scenery key: the next frame records it and has no tiles yet.
    CenaArena::_redefinir();
    state.ResumeTiming();
    pintarQuadro(*m, alvo);
  }
  (void)c;
}
BENCHMARK(quadroAposTextura)->Unit(benchmark::kMillisecond)->Iterations(5);

qint64 residenteKiB() {
  QFile f(QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& l : f.readAll().split('\n'))
    if (l.startsWith("VmRSS:")) return l.mid(6).trimmed().split(' ').value(0).toLongLong();
  return -1;
}

// The decoded images of the preload list that the art cache holds.
qint64 bytesArte(const std::vector<QString>& lista) {
  qint64 b = 0;
  for (const QString& c : lista)
    if (const std::optional<QImage> img = ArtePartida::img(c)) b += img->sizeInBytes();
  return b;
}

void memoria(benchmark::State& state) {
  apoio::CenaLuta& c = luta();
  std::vector<std::pair<QString, int>> herois;
  for (const Json& j : c.estado->roster) herois.emplace_back(QString::fromStdString(j.value("heroi", "")), 0);
  std::vector<double> arte;
  for (auto _ : state) {
    arte.clear();
    for (int nivel = 0; nivel <= 3; ++nivel) {
      esperar(ArtePartida::definirQualidade(nivel));
      const auto lista = ArtePartida::listaDaPartida(QStringLiteral("vale"), herois);
      esperar(ArtePartida::preCarregar(lista, [](double) {}));
      arte.push_back(static_cast<double>(bytesArte(lista)) / (1024 * 1024));
    }
    CenaArena::_redefinir();
    apoio::aquecerCena(*c.estado, 2);
  }
  state.counters["tiles_MiB"] = static_cast<double>(CenaArena::_bytesTiles) / (1024 * 1024);
  state.counters["tiles_orcamento_MiB"] = static_cast<double>(CenaArena::kOrcamentoTiles) / (1024 * 1024);
  for (std::size_t i = 0; i < arte.size(); ++i) state.counters["arte_q" + std::to_string(i) + "_MiB"] = arte[i];
  state.counters["residente_MiB"] = static_cast<double>(residenteKiB()) / 1024;
  state.SetLabel("no art is packaged: the art cache holds only what the build generates");
}
BENCHMARK(memoria)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
