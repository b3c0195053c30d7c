// The whole match-screen frame (`quadroCompleto`, column "Time" in us): one accepted tick (the
// client state's step, camera and, on every fourth frame as at 15 Hz of 60, the heads-up rebuild)
// and the paint of the world and of the heads-up layer into a 1280 x 720 software-raster image,
// over a 5 v 5 fight at minute 12 with kill banners, notices, a full kill feed and the action
// bar present. Budget: 6 ms. Also the frame metrics' cost: one vsync recorded
// (`vsyncMetricas`, ns) and the summary with its slowest-1 % walk (`resumoMetricas`, us).
#include "partida_bench.hpp"
#include "retrato.hpp"
#include "src/partida/estado_cliente.hpp"
#include "src/partida/fonte_partida.hpp"
#include "src/partida/metricas_partida.hpp"
#include "src/partida/mundo/mundo_pintor_cena.hpp"
#include "src/partida/tela/jogo_tela.hpp"
#include "src/servicos/preferencias.hpp"
#include "tests/apoio/ticker_manual.hpp"

#include <QApplication>
#include <QImage>
#include <QThreadPool>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

QApplication& aplicacao() {
  static int argc = 1;
  static char nome[] = "bench_app_jogo_tela";
  static char* argv[] = {nome, nullptr};
  static QApplication* app = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("SDL_AUDIODRIVER", "dummy");
    return new QApplication(argc, argv);
  }();
  return *app;
}

class FonteMuda final : public FontePartida {
public:
  void enviar(const Json&) override {}
  QCoro::Task<> fechar() override { co_return; }
};

// Six consecutive snapshots of slot 0 at minute 12 of a 5 v 5 bot match, the own hero standing
// in the thick of the nearest fight.
std::vector<Json> retratos() {
  auto p = partidaVale5v5();
  while (p->tempo < 720.0 && !p->vencedor) p->passo();
  std::vector<Json> l;
  for (int i = 0; i < 6; ++i) {
    p->passo();
    l.push_back(retrato::retratoPara(*p, 0));
  }
  return l;
}

void quadroCompleto(benchmark::State& state) {
  aplicacao();
  static PreferenciasMemoria prefs;
  Preferencias::definirDoProcesso(&prefs);
  Json roster = Json::array();
  for (int i = 0; i < 10; ++i)
    roster.push_back({{"slot", i}, {"time", i / 5}, {"heroi", "aegis"}, {"nome", "J" + std::to_string(i)}});
  EstadoCliente estado(arenas::arenaPorId("vale"), ConfigControles(), 0, 0, roster, TP("pt"));
  for (const Json& r : retratos()) estado.receber(r);
  FonteMuda fonte;
  apoio::TickerManual* ticker = nullptr;
  JogoTela::fabricaTicker = apoio::TickerManual::fabrica(&ticker);
  {
    JogoTela tela(fonte, estado, true, QStringLiteral("bench"), QStringLiteral("aegis"), false, nullptr, false);
    tela.resize(1280, 720);
    std::chrono::microseconds t{0};
    ticker->quadro(t);
    QImage alvo(1280, 720, QImage::Format_ARGB32_Premultiplied);
    const std::chrono::microseconds passo{16'667};
    for (auto _ : state) {
      // Banners, notices and the feed stay fresh on the client clock.
      state.PauseTiming();
      const double agora = estado.relogio;
      estado.feed.clear();
      for (int i = 0; i < 4; ++i)
        estado.feed.push_back({.hora = agora, .matador = i, .vitima = 5 + i, .timeMatador = 0, .assistencias = i});
      estado.faixas.assign(estado.feed.begin(), estado.feed.begin() + 2);
      estado.anuncios.assign(1, Anuncio{.hora = agora, .texto = QStringLiteral("Torre inimiga destruída"), .favoravel = true});
      state.ResumeTiming();
      ticker->quadro(t += passo);
      tela.render(&alvo, QPoint(), QRegion(), QWidget::DrawChildren);
      benchmark::DoNotOptimize(alvo.constBits());
    }
    state.counters["unidades"] = static_cast<double>(estado.quadros.back().unidades.size());
    state.counters["hud"] = tela.tickHud().valor();
    state.counters["orcamento_us"] = 6000;
  }
  JogoTela::fabricaTicker = nullptr;
  Preferencias::definirDoProcesso(nullptr);
  // The paints start art jobs on the global pool and the scenery's; they end before the program does.
  QThreadPool::globalInstance()->waitForDone();
  CenaArena::esperarRasterizacoes();
}

void vsyncMetricas(benchmark::State& state) {
  MetricasQuadros m;
  std::int64_t t = 0;
  for (auto _ : state) {
    m.vsync(t += 16'667 + (t & 7));
    benchmark::DoNotOptimize(m.amostras);
  }
}

void resumoMetricas(benchmark::State& state) {
  MetricasQuadros m;
  std::int64_t t = 0;
  // An hour at 60 fps with every bin touched by the odd long frame.
  for (int i = 0; i < 216'000; ++i) m.vsync(t += i % 97 == 0 ? 1000 + (i % 4000) * 250 : 16'667);
  for (auto _ : state) {
    const Json r = m.resumo();
    benchmark::DoNotOptimize(r.size());
  }
}

}  // namespace

BENCHMARK(quadroCompleto)->Unit(benchmark::kMicrosecond);
BENCHMARK(vsyncMetricas)->Unit(benchmark::kNanosecond);
BENCHMARK(resumoMetricas)->Unit(benchmark::kMicrosecond);
