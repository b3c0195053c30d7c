// Combat moments: the time (column "Time", in us) of painting the kill banner stack at its
// richest (`pinturaFaixas`: two five-kill banners 0.2 s old, so rays, the ray pulse, the light
// sweep, the gold double outline, five pips and both portraits, with the elements rebuilt from
// the client state as the HUD does) and of the screen-edge flash (`pinturaMoldura`), both at
// 1280 x 720. Each figure includes clearing the 1280 x 720 picture first.
#include "src/partida/estado_cliente.hpp"
#include "src/partida/tela/momentos_combate.hpp"

#include "dados/arenas.hpp"

#include <QApplication>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

QApplication& aplicacao() {
  static int argc = 1;
  static char nome[] = "bench_app_momentos";
  static char* argv[] = {nome, nullptr};
  static QApplication* app = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return new QApplication(argc, argv);
  }();
  return *app;
}

std::unique_ptr<EstadoCliente> estadoComFaixas() {
  aplicacao();
  Json roster = Json::array();
  for (int i : {0, 1, 5, 6})
    roster.push_back({{"slot", i}, {"time", i / 5}, {"heroi", "aegis"}, {"nome", "Jogador " + std::to_string(i)}});
  auto e = std::make_unique<EstadoCliente>(arenas::arenaPorId("vale"), ConfigControles(), 0, 0, roster, TP("pt"));
  e->receber({{"t", "ev"}, {"l", Json::array({Json::array({"abate", 1, 6, 2, false, 5, 5, 0})})}});
  e->quadro(0.1, 0, 0);
  e->receber({{"t", "ev"}, {"l", Json::array({Json::array({"abate", 0, 5, 3, false, 5, 5, 0})})}});
  e->quadro(0.2, 0, 0);
  return e;
}

void pinturaFaixas(benchmark::State& state) {
  auto e = estadoComFaixas();
  const QSizeF tamanho(1280, 720);
  QImage alvo(1280, 720, QImage::Format_ARGB32_Premultiplied);
  std::size_t n = 0;
  for (auto _ : state) {
    alvo.fill(Qt::black);
    QPainter p(&alvo);
    p.setRenderHint(QPainter::Antialiasing);
    const std::vector<ElementoHud> faixas = FaixasAbate::elementos(*e, e->tp, tamanho, {});
    n = faixas.size();
    for (const ElementoHud& f : faixas) {
      p.save();
      p.setOpacity(f.opacidade);
      f.pintar(p, f.ret);
      p.restore();
    }
    p.end();
    benchmark::DoNotOptimize(alvo.constBits());
  }
  if (n != 2) state.SkipWithError("expected two banners");
  state.counters["faixas"] = static_cast<double>(n);
}

void pinturaMoldura(benchmark::State& state) {
  aplicacao();
  QImage alvo(1280, 720, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    alvo.fill(Qt::black);
    QPainter p(&alvo);
    MolduraAbate::pintar(p, QSizeF(1280, 720), 0.5);
    p.end();
    benchmark::DoNotOptimize(alvo.constBits());
  }
}

}  // namespace

BENCHMARK(pinturaFaixas)->Unit(benchmark::kMicrosecond);
BENCHMARK(pinturaMoldura)->Unit(benchmark::kMicrosecond);
