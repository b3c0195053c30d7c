// One redraw of the desktop lobby while queued, at 1280×720 on the software raster, with 200
// friends of mixed presence of which one changed since the last read: the lobby state redrawn
// (the social column brought up to date: the friends sorted again by presence, the changed row
// made again, the others kept; the home page and the queue panel read again) and the lobby
// painted. Budget: 8 ms.
// Prints "ms_por_redesenho=<n>".
#include "src/api.hpp"
#include "src/estado/jogo.hpp"
#include "src/servicos/cofre.hpp"
#include "src/servicos/fila.hpp"
#include "src/servicos/preferencias.hpp"
#include "src/telas/lobby/lobby.hpp"
#include "src/telas/lobby/lobby_interno.hpp"
#include "ui/kit/animacoes.hpp"
#include "ui/kit/tema.hpp"

#include <QApplication>
#include <QImage>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

namespace {

void aplicacao() {
  static int argc = 1;
  static char nome[] = "bench_app_lobby";
  static char* argv[] = {nome, nullptr};
  static QApplication* app = [] {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    auto* a = new QApplication(argc, argv);
    tema::registrarFontes();
    return a;
  }();
  (void)app;
}

void BM_RedesenhoNaFila(benchmark::State& state) {
  aplicacao();
  animacoes::definirDesligadas(true);
  PreferenciasMemoria prefs;
  CofreMemoria cofre;
  Api api(prefs, cofre);
  api.base = QStringLiteral("http://127.0.0.1:9/");
  api.definirToken(QStringLiteral("tk"));
  Jogo jogo(nullptr, api, prefs);
  jogo.lingua = QStringLiteral("en");
  jogo.carregando = false;
  jogo.estado = Json{{"perfil", {{"id", "j1"}, {"nome", "Ana"}, {"nivel", 9}}},
                     {"evento", {{"valores", {{"nivel_premio_lumens", 200}, {"nivel_premio_prismas_10", 50}}}}}};
  auto abrir = [](QWidget*, PartidaPronta, bool) -> QCoro::Task<std::optional<FimPartida>> { co_return std::nullopt; };
  Lobby lobby(jogo, abrir, true, true);
  lobby.resize(1280, 720);
  LobbyState& estado = lobby.estado();
  const char* presencas[] = {"online", "offline", "em_partida", "ausente", "procurando"};
  std::vector<Json> amigos;
  for (int i = 0; i < 200; ++i)
    amigos.push_back({{"id", "a" + std::to_string(i)}, {"nome", "Amigo " + std::to_string(i)}, {"presenca", presencas[i % 5]}});
  estado.amigos = amigos;
  estado.sessaoAmigos = api.geracaoSessao();
  jogo.fila().estado = EstadoFila::procurando;
  QImage quadro(1280, 720, QImage::Format_ARGB32_Premultiplied);
  estado._redesenhar();
  lobby.render(&quadro);  // first frame outside the measure (font and glyph caches)
  if (estado.desktop()->social()->linhasAmigos().size() != 200 || !estado.desktop()->social()->painelProcurando())
    state.SkipWithError("expected 200 friend rows and the queue panel");
  double total = 0, redesenho = 0;
  long n = 0;
  for (auto _ : state) {
    estado.amigos[n % 200]["presenca"] = (n / 200) % 2 ? presencas[n % 5] : "offline";
    const auto t0 = std::chrono::steady_clock::now();
    estado._redesenhar();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const auto t1 = std::chrono::steady_clock::now();
    lobby.render(&quadro);
    const auto t2 = std::chrono::steady_clock::now();
    redesenho += std::chrono::duration<double, std::milli>(t1 - t0).count();
    total += std::chrono::duration<double, std::milli>(t2 - t0).count();
    ++n;
    benchmark::DoNotOptimize(quadro.constBits());
  }
  state.counters["ms_por_redesenho"] = n ? total / n : 0;
  std::printf("Lobby na fila, 200 amigos: ms_por_redesenho=%.3f (estado %.3f)\n", n ? total / n : 0.0, n ? redesenho / n : 0.0);
}
BENCHMARK(BM_RedesenhoNaFila)->Unit(benchmark::kMillisecond);

}  // namespace
