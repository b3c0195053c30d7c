// The match postcard as it is sent: the 360 x 480 card rendered at x3 (1080 x 1440 pixels) and
// encoded as PNG, on the software raster. Budget: 150 ms. Prints "ms_por_postal=<n>".
#include "src/api.hpp"
#include "src/estado/jogo.hpp"
#include "src/servicos/cofre.hpp"
#include "src/servicos/preferencias.hpp"
#include "src/widgets/postal_partida.hpp"
#include "ui/kit/tema.hpp"

#include <QApplication>
#include <QImage>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

namespace {

// Times the rendering of one match card built from fixed in-memory data, so building the game
// state stays outside the measured time. The QApplication is created once, on the first call, and
// has to exist before the widget does. The card is then rendered once untimed and once per timed
// pass. An already set Qt platform is kept; otherwise the offscreen one is used, so no display is
// needed.
void aplicacao() {
  static int argc = 1;
  static char nome[] = "bench_app_postal";
  static char* argv[] = {nome, nullptr};
  static QApplication* app = [] {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    auto* a = new QApplication(argc, argv);
    tema::registrarFontes();
    return a;
  }();
  (void)app;
}

void BM_PostalPng(benchmark::State& state) {
  aplicacao();
  PreferenciasMemoria prefs;
  CofreMemoria cofre;
  Api api(prefs, cofre);
  api.base = QStringLiteral("http://127.0.0.1:9/");
  Jogo jogo(nullptr, api, prefs);
  jogo.lingua = QStringLiteral("en");
  jogo.estado = Json{{"perfil", {{"id", "j1"}, {"nome", "Ana"}, {"codigo_amigo", "VRN-42"}}}};
  const Json resultado = {{"vitoria", true}, {"modo", "classica"}, {"arena", "gelo"}, {"duracao_s", 754}, {"nota_letra", "S"},
                          {"placar", Json::array({12, 7})}, {"eu", {{"heroi", "aegis"}, {"k", 9}, {"d", 2}, {"a", 11}, {"mvp", true}}}};
  PostalPartida cartao(DadosPostal::daPartida(jogo, resultado));
  // First render outside the measure (font and glyph caches).
  if (postal_partida::renderizarPng(&cartao, 3).isEmpty()) state.SkipWithError("no PNG");
  // Summed by hand around the render call alone; the mean printed at the end comes from this sum.
  double total = 0;
  long n = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    const QByteArray png = postal_partida::renderizarPng(&cartao, 3);
    total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    ++n;
    benchmark::DoNotOptimize(png.constData());
  }
  // A skip before the loop leaves n at 0, so the guard reports 0 instead of dividing by zero. Ten
  // renders totalling 1200 ms would give 120.
  state.counters["ms_por_postal"] = n ? total / n : 0;
  std::printf("postal 1080x1440 png: ms_por_postal=%.3f (orcamento 150)\n", n ? total / n : 0.0);
}
BENCHMARK(BM_PostalPng)->Unit(benchmark::kMillisecond);

}  // namespace
