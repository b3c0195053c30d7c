// The match screen's core: the time (column "Time", in us) of one accepted frame of the screen
// without the world painter (`quadroAceito`: pacing, speech checks, desktop step, the client
// state's frame step, camera and effects) over a 5 v 5 match's snapshots, and of the worst
// secondary click (`rotaDoCliqueLonga`: the path from one base to the other, the path cache
// emptied before every click) to the point of the arena with the longest detour.
#include "partida_bench.hpp"
#include "retrato.hpp"
#include "src/partida/estado_cliente.hpp"
#include "src/partida/fonte_partida.hpp"
#include "src/partida/tela/entrada_desktop.hpp"
#include "src/partida/tela/jogo_tela.hpp"
#include "src/servicos/preferencias.hpp"
#include "tests/apoio/ticker_manual.hpp"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

QApplication& aplicacao() {
  static int argc = 1;
  static char nome[] = "bench_app_jogo_tela_nucleo";
  static char* argv[] = {nome, nullptr};
  static QApplication* app = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("SDL_AUDIODRIVER", "dummy");
    return new QApplication(argc, argv);
  }();
  return *app;
}

// A source that drops what it is sent.
class FonteMuda final : public FontePartida {
public:
  void enviar(const Json&) override {}
  QCoro::Task<> fechar() override { co_return; }
};

// Six consecutive snapshots of slot 0 after 100 s of a 5 v 5 bot match.
std::vector<Json> retratos() {
  auto p = partidaVale5v5();
  while (p->tempo < 100.0 && !p->vencedor) p->passo();
  std::vector<Json> l;
  for (int i = 0; i < 6; ++i) {
    p->passo();
    l.push_back(retrato::retratoPara(*p, 0));
  }
  return l;
}

void quadroAceito(benchmark::State& state) {
  aplicacao();
  static PreferenciasMemoria prefs;
  Preferencias::definirDoProcesso(&prefs);
  Json roster = Json::array();
  for (int i = 0; i < 10; ++i) roster.push_back({{"slot", i}, {"time", i / 5}});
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
    const std::chrono::microseconds passo{16'667};
    for (auto _ : state) {
      ticker->quadro(t += passo);
      benchmark::DoNotOptimize(tela.repintar().valor());
    }
    state.counters["unidades"] = static_cast<double>(estado.quadros.back().unidades.size());
    state.counters["hud"] = tela.tickHud().valor();
  }
  JogoTela::fabricaTicker = nullptr;
}

void rotaDoCliqueLonga(benchmark::State& state) {
  const ArenaDef arena = arenas::arenaPorId("vale");
  Mapa mapa(arena);
  // The walkable point whose path from the own base is the longest around the walls.
  const V2 inicio = arena.plataformas[0];
  V2 fim = arena.plataformas[1];
  double maior = 0;
  for (double y = 100; y < arena.altura; y += 200)
    for (double x = 100; x < arena.largura; x += 200) {
      if (!mapa.cabe(x, y, 24)) continue;
      const std::vector<V2> r = mapa.caminho(inicio.x, inicio.y, x, y);
      double d = 0;
      V2 a = inicio;
      for (const V2& p : r) {
        d += std::hypot(p.x - a.x, p.y - a.y);
        a = p;
      }
      const double reta = std::hypot(x - inicio.x, y - inicio.y);
      if (d - reta > maior) {
        maior = d - reta;
        fim = {x, y};
      }
    }
  std::size_t pontos = 0;
  for (auto _ : state) {
    mapa.cacheCaminhos.clear();
    const std::vector<V2> rota = rotaDoClique(mapa, inicio, fim);
    pontos = rota.size();
    benchmark::DoNotOptimize(rota.data());
  }
  state.counters["pontos"] = static_cast<double>(pontos);
  state.counters["desvio"] = maior;
}

}  // namespace

BENCHMARK(quadroAceito)->Unit(benchmark::kMicrosecond);
BENCHMARK(rotaDoCliqueLonga)->Unit(benchmark::kMicrosecond);
