// The sound players under a stream of requests: 1,000 `TocadorFaixa::ajustar` and 1,000 effect
// plays per second for 5 s against an in-memory audio plugin (every call completes at once, an
// effect ends 40 ms after it starts). The music slider moves on every request and the track
// changes every 250th one, so fades overlap newer requests. Prints the time per call
// ("us_por_chamada", budget 20 us) and the longest queue of steps waiting behind a running one
// ("passos_em_espera_max", budget 1 per player). A second figure is the run time of the sound
// generator for every file on one core ("segundos_gerador", budget 10 s).
#include "src/plataforma/audio.hpp"
#include "src/plataforma/ouvintes.hpp"
#include "src/plataforma/registro.hpp"
#include "src/servicos/tocadores_vorane.hpp"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

namespace {

class TocadorMemoria final : public plataforma::TocadorAudio {
public:
  QCoro::Task<> definirModoFim(plataforma::ModoFim m) override {
    _modo = m;
    co_return;
  }
  QCoro::Task<> definirContexto(plataforma::ContextoAudio) override { co_return; }
  QCoro::Task<> definirFonte(QString) override { co_return; }
  QCoro::Task<> definirVolume(double) override { co_return; }
  QCoro::Task<> retomar() override {
    const int vez = ++_vez;
    if (_modo == plataforma::ModoFim::parar) {
      QTimer::singleShot(40, QCoreApplication::instance(), [this, vez, vivo = std::weak_ptr<int>(_vivo)] {
        if (!vivo.expired() && vez == _vez) _fim.avisar();
      });
    }
    co_return;
  }
  QCoro::Task<> pausar() override { co_return; }
  QCoro::Task<> parar() override {
    ++_vez;
    co_return;
  }
  QCoro::Task<> relatoriosDePosicao(bool) override { co_return; }
  int aoTerminar(std::function<void()> f) override { return _fim.adicionar(std::move(f)); }
  void pararDeOuvir(int id) override { _fim.remover(id); }

private:
  plataforma::ModoFim _modo = plataforma::ModoFim::parar;
  int _vez = 0;
  std::shared_ptr<int> _vivo = std::make_shared<int>(0);
  plataforma::Ouvintes<> _fim;
};

class AudioMemoria final : public plataforma::Audio {
public:
  std::unique_ptr<plataforma::TocadorAudio> criar() override { return std::make_unique<TocadorMemoria>(); }
};

QCoreApplication& app() {
  static int argc = 1;
  static char nome[] = "bench_app_som";
  static char* argv[] = {nome, nullptr};
  static QCoreApplication a(argc, argv);
  return a;
}

void pedidos(benchmark::State& state) {
  app();
  plataforma::Registro registro;
  registro.registrar<plataforma::Audio>(std::make_shared<AudioMemoria>());
  plataforma::instalar(&registro);
  for (auto _ : state) {
    auto musica = std::make_shared<TocadorFaixa>();
    TocadoresEfeitos efeitos;
    const QStringList faixas{QStringLiteral("mus_lobby.ogg"), QStringLiteral("j7_loja.ogg")};
    const QStringList sons{QStringLiteral("sfx_clique.ogg"), QStringLiteral("sfx_ouro.ogg"), QStringLiteral("j7_coleta.ogg")};
    QElapsedTimer total, chamada;
    total.start();
    qint64 nanos = 0;
    long chamadas = 0;
    int esperaMax = 0;
    for (long ms = 0; ms < 5000; ++ms) {
      chamada.start();
      [[maybe_unused]] auto passo = musica->ajustar(faixas[int(ms / 250) % 2], 0.2 + 0.6 * double(ms % 100) / 100.0);
      efeitos.tocar(sons[int(ms % 3)], ms % 50 == 0, [] { return 0.8; }, 0.45);
      nanos += chamada.nsecsElapsed();
      chamadas += 2;
      esperaMax = std::max(esperaMax, musica->passosEmEspera());
      // The rest of this millisecond belongs to the event loop (fades, effect endings).
      while (total.nsecsElapsed() < (ms + 1) * 1'000'000) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    state.counters["us_por_chamada"] = double(nanos) / 1000.0 / double(chamadas);
    state.counters["passos_em_espera_max"] = esperaMax;
    state.counters["chamadas"] = double(chamadas);
  }
  plataforma::instalar(nullptr);
}
BENCHMARK(pedidos)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void gerador(benchmark::State& state) {
  app();
  for (auto _ : state) {
    QTemporaryDir pasta;
    QElapsedTimer t;
    t.start();
    QProcess p;
    p.start(QStringLiteral(VORANE_GERAR_SONS), {pasta.path()});
    if (!p.waitForFinished(600000) || p.exitCode() != 0) state.SkipWithError("o gerador de sons falhou");
    state.counters["segundos_gerador"] = double(t.nsecsElapsed()) / 1e9;
  }
}
BENCHMARK(gerador)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
