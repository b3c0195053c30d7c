// Cost of hero select's 250 ms update with the 50 heroes of the grid and 10 slots (a 5 v 5 draft
// room with bans, hovers and a chat line): every derived value worked out again, the columns,
// grid, footer and top bar updated in place, and the repaint of the screen at 1280×720 on the
// software raster. Prints "ms_por_atualizacao=<n>" (update and repaint), "ms_sem_pintura=<n>" (the
// update alone) and "widgets_criados=<n>" (the widgets the
// updates created; none are expected).
#include "src/partida/escolha/escolha_tela.hpp"
#include "ui/kit/tema.hpp"

#include <QApplication>
#include <QChildEvent>
#include <QDateTime>
#include <QImage>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

namespace {

void aplicacao() {
  static int argc = 1;
  static char nome[] = "bench_app_escolha";
  static char* argv[] = {nome, nullptr};
  static QApplication* app = [] {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    auto* a = new QApplication(argc, argv);
    tema::registrarFontes();
    return a;
  }();
  (void)app;
}

// Counts every widget created while it is installed.
class ContadorWidgets final : public QObject {
public:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::ChildAdded && static_cast<QChildEvent*>(e)->child()->isWidgetType()) ++criados;
    return false;
  }
  long criados = 0;
};

Json sala() {
  Json r = Json::array();
  const char* ids[] = {"aegis", nullptr, "torvak", nullptr, "kiro", "nyra", nullptr, "bront", "ishka", nullptr};
  for (int i = 0; i < 10; ++i) {
    Json m = {{"slot", i}, {"time", i < 5 ? 0 : 1}, {"nome", "Jogador " + std::to_string(i)}};
    if (ids[i]) m["heroi"] = ids[i];
    if (i % 4 == 1) m["sugestao"] = "mirel";
    r.push_back(m);
  }
  return {{"escolha", "draft"}, {"roster", r}, {"ate_ms", 30000}, {"bans", {"vex", "oryn"}},
          {"draft", {{"acao", "pick"}, {"slots", {1, 3}}, {"time", 0}, {"total", 4}}}};
}

void BM_AtualizacaoEscolha(benchmark::State& state) {
  aplicacao();
  std::vector<Json> chat = {{{"slot", 2}, {"nome", "Jogador 2"}, {"frase", "vou_meio"},
                             {"em", QDateTime::currentMSecsSinceEpoch()}}};
  EscolhaTela tela(sala(), 1, [](const Json&) {}, QDateTime::currentMSecsSinceEpoch(), chat);
  tela.resize(1280, 720);
  QImage quadro(1280, 720, QImage::Format_ARGB32_Premultiplied);
  tela.render(&quadro);  // first frame outside the measure (font, glyph and grey caches)
  ContadorWidgets contador;
  qApp->installEventFilter(&contador);
  double total = 0;
  double soAtualizar = 0;
  long n = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    tela.reconstruir();
    const auto t1 = std::chrono::steady_clock::now();
    tela.render(&quadro);
    soAtualizar += std::chrono::duration<double, std::milli>(t1 - t0).count();
    total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    ++n;
    benchmark::DoNotOptimize(quadro.constBits());
  }
  qApp->removeEventFilter(&contador);
  state.counters["ms_por_atualizacao"] = n ? total / n : 0;
  state.counters["ms_sem_pintura"] = n ? soAtualizar / n : 0;
  state.counters["widgets_criados"] = static_cast<double>(contador.criados);
  std::printf("escolha 250 ms: ms_por_atualizacao=%.3f (ms_sem_pintura=%.3f) widgets_criados=%ld\n", n ? total / n : 0.0,
              n ? soAtualizar / n : 0.0, contador.criados);
}
BENCHMARK(BM_AtualizacaoEscolha)->Unit(benchmark::kMillisecond);

}  // namespace

