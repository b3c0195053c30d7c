// The match room's 1 s update while queued, with a full party of five and 40 friends at
// 1280×720 on the software raster: the search panel's labels updated in place and the screen
// painted; and the whole-screen update after a party refresh that changed nothing. Prints
// "ms_por_segundo=<n>" and "ms_por_refresco=<n>".
#include "src/api.hpp"
#include "src/estado/jogo.hpp"
#include "src/servicos/cofre.hpp"
#include "src/servicos/fila.hpp"
#include "src/servicos/preferencias.hpp"
#include "src/telas/salas/sala_partida.hpp"
#include "ui/kit/tema.hpp"

#include <QApplication>
#include <QImage>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

namespace {

// Builds a party screen from fixed in-memory data and times two kinds of update on it. Each
// benchmark first makes sure the single QApplication exists, then creates its own fixture, so
// neither inherits screen state from the other. The queue benchmark times a tick plus a full
// repaint, while the refresh benchmark times the update call without an explicit render.
void aplicacao() {
  static int argc = 1;
  static char nome[] = "bench_app_sala";
  static char* argv[] = {nome, nullptr};
  static QApplication* app = [] {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    auto* a = new QApplication(argc, argv);
    tema::registrarFontes();
    return a;
  }();
  (void)app;
}

// Member order matters: the stores are declared before the Api built from them, and the game
// before the screen that takes a reference to it.
struct Sala {
  PreferenciasMemoria prefs;
  CofreMemoria cofre;
  Api api{prefs, cofre};
  std::unique_ptr<Jogo> jogo;
  std::unique_ptr<TelaSalaPartida> tela;
  Sala() {
    api.base = QStringLiteral("http://127.0.0.1:9/");
    jogo = std::make_unique<Jogo>(nullptr, api, prefs);
    jogo->lingua = QStringLiteral("en");
    jogo->estado = Json{{"perfil", {{"id", "j1"}, {"nome", "Ana"}}}, {"liga", {{"id", "cobalto"}, {"divisao", 2}}}};
    tela = std::make_unique<TelaSalaPartida>(*jogo, QStringLiteral("classica"), true, TelaSalaPartida::AbrirTreino{});
    tela->resize(1280, 720);
    Json membros = Json::array();
    // Counting from 1 makes the first member "j1", matching both the profile above and the party
    // leader below. Even numbers are ready, so members 2 and 4 are and 1, 3 and 5 are not.
    for (int i = 1; i <= 5; ++i)
      membros.push_back({{"id", "j" + std::to_string(i)}, {"nome", "Jogador " + std::to_string(i)}, {"pronto", i % 2 == 0},
                         {"rotas", {"meio"}}, {"pre", {{"spell", "salto"}, {"ress", "assalto"}}}, {"liga", {{"id", "ouro"}}}});
    tela->_grupo = Json{{"lider", "j1"}, {"modo", "classica"}, {"membros", membros}, {"pendentes", Json::array()}, {"chat", Json::array()}};
    static const char* presencas[] = {"online", "procurando", "em_partida", "ausente", "offline"};
    // The remainder by 5 cycles through the presences, giving eight friends in each.
    for (int i = 0; i < 40; ++i)
      tela->_amigos.push_back({{"id", "a" + std::to_string(i)}, {"nome", "Amigo " + std::to_string(i)}, {"presenca", presencas[i % 5]},
                               {"visto_em", "2026-01-01T10:00:00Z"}, {"liga", {{"id", "prata"}}}});
    tela->_amigosCarregados = true;
    // Done before the screen update, since the queue benchmark expects the search panel to be
    // showing once the fixture is built.
    jogo->fila().acompanhar(QStringLiteral("classica"));
    tela->atualizar();
  }
  // The screen goes first because it was built on a reference to the game; the queue is dropped
  // while the game still exists.
  ~Sala() {
    tela.reset();
    jogo->fila().descartarLocal();
  }
};

void BM_SegundoNaFila(benchmark::State& state) {
  aplicacao();
  Sala s;
  QImage quadro(1280, 720, QImage::Format_ARGB32_Premultiplied);
  // An untimed first paint, so one-off painting costs stay out of the mean.
  s.tela->render(&quadro);
  // The window itself is never shown, so plain visibility would be false; this asks whether the
  // panel would show if the screen did.
  if (!s.tela->buscaPainel()->isVisibleTo(s.tela.get())) state.SkipWithError("expected the search panel");
  double total = 0;
  long n = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    s.tela->tiqueBusca();
    s.tela->render(&quadro);
    total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    ++n;
    benchmark::DoNotOptimize(quadro.constBits());
  }
  state.counters["ms_por_segundo"] = n ? total / n : 0;
  std::printf("Sala na fila, grupo de 5 e 40 amigos: ms_por_segundo=%.3f\n", n ? total / n : 0.0);
}
BENCHMARK(BM_SegundoNaFila)->Unit(benchmark::kMillisecond);

void BM_RefrescoSemMudanca(benchmark::State& state) {
  aplicacao();
  Sala s;
  double total = 0;
  long n = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    // Nothing changes the data between passes, so each call repeats the update already made by the
    // constructor.
    s.tela->atualizar();
    total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    ++n;
  }
  state.counters["ms_por_refresco"] = n ? total / n : 0;
  std::printf("Sala, refresco sem mudança: ms_por_refresco=%.3f\n", n ? total / n : 0.0);
}
BENCHMARK(BM_RefrescoSemMudanca)->Unit(benchmark::kMillisecond);

}  // namespace
