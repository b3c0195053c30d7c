// The season pass screen with a 100-level pass at 1280x720: the time from a loaded document to the
// first painted frame of its content (header, the lazily built level row, the next-reward card),
// and one step of a scroll from the start of the row to its end (the columns made and dropped
// plus the repaint). Prints "ms_primeiro_quadro=<n>" and "ms_por_passo_rolagem=<n>"; the budgets
// are 30 ms for the first frame and 16 ms per scroll step.
//
// Those two repaint the whole window by hand. The "Visivel" cases time what the player waits for
// instead: the content placed in a window already on screen (or a step of its scroll) until the
// event loop's own update has painted the row, with only the posted events run in between, so
// neither a timer nor an idle turn is counted; "_total" goes on until no posted event is left
// (the work queued behind the frame, such as the columns made beside the visible part), the whole
// main-thread work of the frame. Every case also reports the main thread's CPU time ("cpu_"
// counters), steadier than wall time on a shared machine.
#include "src/api.hpp"
#include "src/estado/jogo.hpp"
#include "src/servicos/cofre.hpp"
#include "src/servicos/preferencias.hpp"
#include "ui/kit/componentes.hpp"  // before the pass screen: its header keeps a guarded pointer to the kit bar
#include "src/telas/progresso/passe.hpp"
#include "ui/kit/tema.hpp"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <ctime>
#include <cstdio>
#include <memory>

namespace {

void aplicacao() {
  static int argc = 1;
  static char nome[] = "bench_app_passe";
  static char* argv[] = {nome, nullptr};
  static QApplication* app = [] {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    auto* a = new QApplication(argc, argv);
    tema::registrarFontes();
    return a;
  }();
  (void)app;
}

// The calling thread's CPU time in milliseconds.
double cpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Counts the paint events a widget receives.
struct ContaPinturas : QObject {
  int n = 0;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++n;
    return false;
  }
};

// Runs the posted events (layout, the first scroll, the window's update) until `pintado` holds;
// false when it never does.
template <class F>
bool ateQuePintado(F pintado) {
  for (int i = 0; i < 50 && !pintado(); ++i) QCoreApplication::sendPostedEvents();
  return pintado();
}

// Runs the posted events until none is left (bounded).
void esvaziar() {
  for (int i = 0; i < 10; ++i) QCoreApplication::sendPostedEvents();
}

Json documento() {
  Json niveis = Json::array();
  for (int i = 1; i <= 100; ++i) {
    Json gratis = Json::array({{{"tipo", "lumens"}, {"qtd", 100 * i}}});
    Json premium = i % 5 == 0 ? Json::array({{{"tipo", "skin"}, {"id", "vex_aurora"}}})
                              : Json::array({{{"tipo", "prismas"}, {"qtd", 10}}, {{"tipo", "xp_conta"}, {"qtd", 200}}});
    niveis.push_back({{"nivel", i}, {"gratis", gratis}, {"premium", premium}, {"coletado_gratis", i < 40}});
  }
  return {{"nivel", 42}, {"xp", Json::array({300, 1000})}, {"premium", false}, {"preco_prismas", 950},
          {"temporada", {{"nome", "Season of Embers"}}}, {"niveis", niveis}};
}

struct Tela {
  PreferenciasMemoria prefs;
  CofreMemoria cofre;
  Api api{prefs, cofre};
  std::unique_ptr<Jogo> jogo;
  std::unique_ptr<TelaPasse> tela;
  std::unique_ptr<QWidget> janela;
  Tela() {
    api.base = QStringLiteral("http://127.0.0.1:9/");
    jogo = std::make_unique<Jogo>(nullptr, api, prefs);
    jogo->lingua = QStringLiteral("en");
    tela = std::make_unique<TelaPasse>(*jogo);
  }
  double cpuUltimo = 0;  // the CPU time of the last `primeiroQuadro`
  // Builds the content of the document in a 1280x720 window and paints it once.
  double primeiroQuadro(const Json& doc) {
    janela.reset();
    QElapsedTimer t;
    const double cpu = cpuMs();
    t.start();
    janela.reset(tela->_construir(doc));
    janela->resize(1280, 720);
    janela->show();
    QCoreApplication::processEvents();
    janela->repaint();
    cpuUltimo = cpuMs() - cpu;
    return t.nsecsElapsed() / 1e6;
  }
};

// A 1280x720 window on screen that receives the screen's content, as the loader places it.
struct Anfitriao {
  Tela t;
  QWidget janela;
  QVBoxLayout* l = new QVBoxLayout(&janela);
  QWidget* conteudo = nullptr;
  ContaPinturas pinturas;
  Anfitriao() {
    l->setContentsMargins(0, 0, 0, 0);
    janela.resize(1280, 720);
    janela.show();
    QCoreApplication::processEvents();
  }
  // Drops the content placed before (untimed: the loader drops it before the new document).
  void limpar() {
    delete conteudo;
    conteudo = nullptr;
    QCoreApplication::processEvents();
  }
  // Places the content of the document and returns once the level row has been painted; false
  // when it never was.
  bool colocar(const Json& doc) {
    conteudo = t.tela->_construir(doc);
    l->addWidget(conteudo);
    QWidget* vista = t.tela->trilha()->rolagem()->viewport();
    vista->installEventFilter(&pinturas);
    pinturas.n = 0;
    return ateQuePintado([&] { return pinturas.n > 0; });
  }
};

void BM_PrimeiroQuadro100Niveis(benchmark::State& estado) {
  aplicacao();
  Tela t;
  const Json doc = documento();
  double total = 0;
  double cpu = 0;
  for (auto _ : estado) {
    total += t.primeiroQuadro(doc);
    cpu += t.cpuUltimo;
  }
  const double n = estado.iterations() ? static_cast<double>(estado.iterations()) : 1;
  estado.counters["ms_primeiro_quadro"] = total / n;
  estado.counters["cpu_ms_primeiro_quadro"] = cpu / n;
  std::printf("ms_primeiro_quadro=%.3f cpu_ms_primeiro_quadro=%.3f\n", total / n, cpu / n);
}
BENCHMARK(BM_PrimeiroQuadro100Niveis)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_RolagemPontaAPonta(benchmark::State& estado) {
  aplicacao();
  Tela t;
  t.primeiroQuadro(documento());
  QScrollBar* barra = t.tela->trilha()->rolagem()->horizontalScrollBar();
  const int passo = 120;
  double total = 0;
  long long passos = 0;
  double cpu = 0;
  QElapsedTimer relogio;
  for (auto _ : estado) {
    barra->setValue(0);
    QCoreApplication::processEvents();
    for (int v = 0; v <= barra->maximum(); v += passo) {
      const double c = cpuMs();
      relogio.start();
      barra->setValue(v);
      t.janela->repaint();
      total += relogio.nsecsElapsed() / 1e6;
      cpu += cpuMs() - c;
      ++passos;
    }
  }
  const double n = passos ? static_cast<double>(passos) : 1;
  estado.counters["ms_por_passo_rolagem"] = total / n;
  estado.counters["cpu_ms_por_passo_rolagem"] = cpu / n;
  std::printf("ms_por_passo_rolagem=%.3f cpu_ms_por_passo_rolagem=%.3f\n", total / n, cpu / n);
}
BENCHMARK(BM_RolagemPontaAPonta)->Unit(benchmark::kMillisecond)->Iterations(5);

// The content placed in a window on screen until its row is painted, as the loader shows it.
void BM_PrimeiroQuadroVisivel(benchmark::State& estado) {
  aplicacao();
  Anfitriao a;
  const Json doc = documento();
  double total = 0;
  double cpu = 0;
  QElapsedTimer relogio;
  double tudo = 0;
  double cpuTudo = 0;
  for (auto _ : estado) {
    estado.PauseTiming();
    a.limpar();
    estado.ResumeTiming();
    const double c = cpuMs();
    relogio.start();
    const bool pintado = a.colocar(doc);
    total += relogio.nsecsElapsed() / 1e6;
    cpu += cpuMs() - c;
    esvaziar();
    tudo += relogio.nsecsElapsed() / 1e6;
    cpuTudo += cpuMs() - c;
    if (!pintado) {
      estado.SkipWithError("the level row was never painted");
      return;
    }
  }
  const double n = estado.iterations() ? static_cast<double>(estado.iterations()) : 1;
  estado.counters["ms_primeiro_quadro_visivel"] = total / n;
  estado.counters["cpu_ms_primeiro_quadro_visivel"] = cpu / n;
  std::printf("ms_primeiro_quadro_visivel=%.3f cpu_ms_primeiro_quadro_visivel=%.3f total=%.3f cpu_total=%.3f\n", total / n, cpu / n,
              tudo / n, cpuTudo / n);
}
BENCHMARK(BM_PrimeiroQuadroVisivel)->Unit(benchmark::kMillisecond)->Iterations(20);

// One step of the scroll from start to end, until the window's update has painted the row.
void BM_PassoRolagemVisivel(benchmark::State& estado) {
  aplicacao();
  Anfitriao a;
  if (!a.colocar(documento())) {
    estado.SkipWithError("the level row was never painted");
    return;
  }
  QScrollBar* barra = a.t.tela->trilha()->rolagem()->horizontalScrollBar();
  const int passo = 120;
  double total = 0;
  double cpu = 0;
  double tudo = 0;
  double cpuTudo = 0;
  long long passos = 0;
  QElapsedTimer relogio;
  for (auto _ : estado) {
    barra->setValue(0);
    QCoreApplication::processEvents();
    esvaziar();
    for (int v = passo; v <= barra->maximum(); v += passo) {
      a.pinturas.n = 0;
      const double c = cpuMs();
      relogio.start();
      barra->setValue(v);
      const bool pintado = ateQuePintado([&] { return a.pinturas.n > 0; });
      total += relogio.nsecsElapsed() / 1e6;
      cpu += cpuMs() - c;
      esvaziar();
      tudo += relogio.nsecsElapsed() / 1e6;
      cpuTudo += cpuMs() - c;
      ++passos;
      if (!pintado) {
        estado.SkipWithError("a scroll step was never painted");
        return;
      }
    }
  }
  const double n = passos ? static_cast<double>(passos) : 1;
  estado.counters["ms_por_passo_rolagem_visivel"] = total / n;
  estado.counters["cpu_ms_por_passo_rolagem_visivel"] = cpu / n;
  std::printf("ms_por_passo_rolagem_visivel=%.3f cpu_ms_por_passo_rolagem_visivel=%.3f total=%.3f cpu_total=%.3f\n", total / n, cpu / n,
              tudo / n, cpuTudo / n);
}
BENCHMARK(BM_PassoRolagemVisivel)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
