// The settings screen's music-volume slider at 1280x720: the handling of one drag movement on the
// UI thread (the slider's own update, the sound service's volume, the preference write and the
// rebuild request, which waits for the end of the drag), the preference writes of a 5 s drag at
// 60 movements per second, and the section rebuild that follows the drag. Prints
// "ms_por_movimento=<n>" and "gravacoes_arrasto_5s=<n>"; the budget is 1 ms per movement.
#include "src/api.hpp"
#include "src/estado/jogo.hpp"
#include "src/servicos/cofre.hpp"
#include "src/servicos/preferencias.hpp"
#include "src/servicos/som.hpp"
#include "src/telas/configuracoes/configuracoes.hpp"
#include "ui/kit/tema.hpp"

#include <QApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

void aplicacao() {
  static int argc = 1;
  static char nome[] = "bench_app_configuracoes";
  static char* argv[] = {nome, nullptr};
  static QApplication* app = [] {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    auto* a = new QApplication(argc, argv);
    tema::registrarFontes();
    return a;
  }();
  (void)app;
}

// Counts the writes of the music volume.
class PreferenciasContadas final : public Preferencias {
public:
  std::optional<QString> texto(const QString& chave) const override { return _m.texto(chave); }
  void gravar(const QString& chave, const QString& valor) override {
    if (chave == QLatin1String("vq_volume")) ++gravacoesVolume;
    _m.gravar(chave, valor);
  }
  bool gravarConferido(const QString& chave, const QString& valor) override {
    gravar(chave, valor);
    return true;
  }
  void remover(const QString& chave) override { _m.remover(chave); }
  QStringList chaves() const override { return _m.chaves(); }
  int gravacoesVolume = 0;

private:
  PreferenciasMemoria _m;
};

struct Tela {
  PreferenciasContadas prefs;
  CofreMemoria cofre;
  Api api{prefs, cofre};
  std::unique_ptr<Jogo> jogo;
  std::unique_ptr<TelaConfiguracoes> tela;
  Tela() {
    api.base = QStringLiteral("http://127.0.0.1:9/");
    Som::usarPreferencias(&prefs);
    jogo = std::make_unique<Jogo>(nullptr, api, prefs);
    jogo->lingua = QStringLiteral("en");
    tela = std::make_unique<TelaConfiguracoes>(3, *jogo);
    tela->resize(1280, 720);
    tela->show();
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
  }
  ~Tela() {
    tela.reset();
    Som::usarPreferencias(nullptr);
  }
  DeslizanteVorane* musica() const { return tela->findChild<DeslizanteVorane*>(QStringLiteral("cfg-volume-musica")); }
  // One movement of a drag, as the slider receives it, and the events it posts.
  void mover(double v) {
    DeslizanteVorane* d = musica();
    const double x = 20 + v * (d->width() - 40);
    QMouseEvent e(QEvent::MouseMove, QPointF(x, 22), d->mapToGlobal(QPointF(x, 22)), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(d, &e);
    QCoreApplication::processEvents();
  }
  void pressionar() {
    DeslizanteVorane* d = musica();
    QMouseEvent e(QEvent::MouseButtonPress, QPointF(20, 22), d->mapToGlobal(QPointF(20, 22)), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(d, &e);
  }
  void soltar() {
    DeslizanteVorane* d = musica();
    QMouseEvent e(QEvent::MouseButtonRelease, QPointF(20, 22), d->mapToGlobal(QPointF(20, 22)), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(d, &e);
    QCoreApplication::processEvents();
  }
};

void BM_MovimentoVolumeMusica(benchmark::State& estado) {
  aplicacao();
  Tela t;
  if (!t.musica()) {
    estado.SkipWithError("no music-volume slider");
    return;
  }
  t.pressionar();
  int i = 0;
  QElapsedTimer relogio;
  qint64 ns = 0;
  for (auto _ : estado) {
    relogio.start();
    t.mover((i++ % 100) / 100.0);
    ns += relogio.nsecsElapsed();
  }
  t.soltar();
  const double ms = estado.iterations() ? ns / 1e6 / static_cast<double>(estado.iterations()) : 0;
  estado.counters["ms_por_movimento"] = ms;
  std::printf("ms_por_movimento=%.4f\n", ms);

  // A 5 s drag at 60 movements per second writes the preference at every movement.
  t.prefs.gravacoesVolume = 0;
  t.pressionar();
  for (int k = 1; k <= 300; ++k) t.mover((k % 100) / 100.0 + 0.001);
  t.soltar();
  estado.counters["gravacoes_arrasto_5s"] = t.prefs.gravacoesVolume;
  std::printf("gravacoes_arrasto_5s=%d\n", t.prefs.gravacoesVolume);
}
BENCHMARK(BM_MovimentoVolumeMusica)->Unit(benchmark::kMillisecond);

// The rebuild of the sound section that follows the end of a drag.
void BM_ReconstrucaoSom(benchmark::State& estado) {
  aplicacao();
  Tela t;
  for (auto _ : estado) t.tela->_reconstruirAgora();
}
BENCHMARK(BM_ReconstrucaoSom)->Unit(benchmark::kMillisecond);

}  // namespace
