// The season pass screen with a 100-level pass at 1280x720: the time from a loaded document to the
// first painted frame of its content (header, the lazily built level row, the next-reward card),
// and one step of a scroll from the start of the row to its end (the columns made and dropped
// plus the repaint). Prints "ms_primeiro_quadro=<n>" and "ms_por_passo_rolagem=<n>"; the budgets
// are 30 ms for the first frame and 16 ms per scroll step.
#include "src/api.hpp"
#include "src/estado/jogo.hpp"
#include "src/servicos/cofre.hpp"
#include "src/servicos/preferencias.hpp"
#include "ui/kit/componentes.hpp"  // before the pass screen: its header keeps a guarded pointer to the kit bar
#include "src/telas/passe.hpp"
#include "ui/kit/tema.hpp"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollArea>
#include <QScrollBar>

#include <benchmark/benchmark.h>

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
  // Builds the content of the document in a 1280x720 window and paints it once.
  double primeiroQuadro(const Json& doc) {
    janela.reset();
    QElapsedTimer t;
    t.start();
    janela.reset(tela->_construir(doc));
    janela->resize(1280, 720);
    janela->show();
    QCoreApplication::processEvents();
    janela->repaint();
    return t.nsecsElapsed() / 1e6;
  }
};

void BM_PrimeiroQuadro100Niveis(benchmark::State& estado) {
  aplicacao();
  Tela t;
  const Json doc = documento();
  double total = 0;
  for (auto _ : estado) total += t.primeiroQuadro(doc);
  const double ms = estado.iterations() ? total / static_cast<double>(estado.iterations()) : 0;
  estado.counters["ms_primeiro_quadro"] = ms;
  std::printf("ms_primeiro_quadro=%.3f\n", ms);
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
  QElapsedTimer relogio;
  for (auto _ : estado) {
    barra->setValue(0);
    QCoreApplication::processEvents();
    for (int v = 0; v <= barra->maximum(); v += passo) {
      relogio.start();
      barra->setValue(v);
      t.janela->repaint();
      total += relogio.nsecsElapsed() / 1e6;
      ++passos;
    }
  }
  const double ms = passos ? total / static_cast<double>(passos) : 0;
  estado.counters["ms_por_passo_rolagem"] = ms;
  std::printf("ms_por_passo_rolagem=%.3f\n", ms);
}
BENCHMARK(BM_RolagemPontaAPonta)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
