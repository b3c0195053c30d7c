// The match HUD: the time (column "Time", in us) of one HUD update (`atualizacaoHud`: every
// element of the painted layer rebuilt from the client state, the scoreboard and the end screen
// updated) and of one HUD paint (`pinturaHud`: the painted layer, the open scoreboard and the
// end screen drawn at 1280 x 720) over a 5 v 5 match's snapshots, with the top bar, gold and
// quick buys, allies, tactics, objective chip, target panel, hero status, a full kill feed, the
// scoreboard and the end screen all present.
#include "partida_bench.hpp"
#include "retrato.hpp"
#include "src/partida/estado_cliente.hpp"
#include "src/partida/fonte_partida.hpp"
#include "src/partida/tela/fim_partida_tela.hpp"
#include "src/partida/tela/hud_jogo.hpp"
#include "src/partida/tela/jogo_tela.hpp"
#include "src/servicos/preferencias.hpp"
#include "tests/apoio/ticker_manual.hpp"

#include <QApplication>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

QApplication& aplicacao() {
  static int argc = 1;
  static char nome[] = "bench_app_jogo_hud";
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

// Six consecutive snapshots of slot 0 after 100 s of a 5 v 5 bot match, with the private keys
// that bring up every HUD element.
std::vector<Json> retratos() {
  auto p = partidaVale5v5();
  while (p->tempo < 100.0 && !p->vencedor) p->passo();
  std::vector<Json> l;
  for (int i = 0; i < 6; ++i) {
    p->passo();
    Json r = retrato::retratoPara(*p, 0);
    Json& eu = r["eu"];
    eu["ouro"] = 900;
    eu["arvore"] = true;
    eu["quarta"] = "s3";
    eu["frasco"] = "frasco_vigor";
    eu["frasco_ms"] = 2500;
    eu["beneficio_ms"] = 3000;
    eu["buf"] = Json::array({Json::array({"furia", 2300}), Json::array({"lucidez", 9000})});
    eu["obj"] = Json::array({Json::array({"colosso", 3000, 1500, 0, 95400})});
    l.push_back(std::move(r));
  }
  return l;
}

struct Cena {
  PreferenciasMemoria prefs;
  std::unique_ptr<EstadoCliente> estado;
  FonteMuda fonte;
  apoio::TickerManual* ticker = nullptr;
  std::unique_ptr<JogoTela> tela;
  HudJogo* hud = nullptr;

  Cena() {
    aplicacao();
    Preferencias::definirDoProcesso(&prefs);
    Json roster = Json::array();
    Json jogadores = Json::array();
    for (int i = 0; i < 10; ++i) {
      roster.push_back({{"slot", i}, {"time", i / 5}, {"heroi", "aegis"}, {"nome", "J" + std::to_string(i)}});
      jogadores.push_back({{"slot", i}, {"time", i / 5}, {"heroi", "aegis"}, {"nome", "J" + std::to_string(i)},
                           {"vivo", true}, {"nv", 9}, {"k", 2}, {"d", 3}, {"a", 4}, {"it", {"a", "b", "c", "d", "e", "f"}}});
    }
    estado = std::make_unique<EstadoCliente>(arenas::arenaPorId("vale"), ConfigControles(), 0, 0, roster, TP("pt"));
    for (const Json& r : retratos()) estado->receber(r);
    estado->placar = Json{{"k", {4, 2}}, {"jogadores", jogadores}};
    for (int i = 0; i < 4; ++i)
      estado->feed.push_back({.hora = estado->relogio, .matador = i, .vitima = 5 + i, .timeMatador = 0, .assistencias = i});
    // The target panel: the nearest unit of another team, recently damaged.
    const UnidadeR* eu = estado->ultimoMeu();
    for (const UnidadeR& u : estado->quadros.back().unidades)
      if (eu && u.time != eu->time && u.vida > 0) {
        estado->ultimoAlvo = u.id;
        estado->ultimoAlvoEm = estado->relogio;
        break;
      }
    JogoTela::fabricaTicker = apoio::TickerManual::fabrica(&ticker);
    tela = std::make_unique<JogoTela>(fonte, *estado, true, QStringLiteral("bench"), QStringLiteral("aegis"), false,
                                      nullptr, false);
    tela->resize(1280, 720);
    ticker->quadro(std::chrono::microseconds{0});
    hud = tela->findChild<HudJogo*>();
    // Open the scoreboard through its button and end the match.
    if (const ElementoHud* b = hud->camada()->elemento(QStringLiteral("hud_placar_botao"))) b->toque({});
    estado->receber({{"t", "fim"}, {"vencedor", 0}});
    hud->atualizar();
  }
  ~Cena() {
    tela.reset();
    JogoTela::fabricaTicker = nullptr;
    Preferencias::definirDoProcesso(nullptr);
  }
};

void atualizacaoHud(benchmark::State& state) {
  Cena c;
  for (auto _ : state) {
    c.hud->atualizar();
    benchmark::DoNotOptimize(c.hud->camada()->elementos().size());
  }
  state.counters["elementos"] = static_cast<double>(c.hud->camada()->elementos().size());
  state.counters["camadas"] = static_cast<double>(c.hud->camadas().size());
}

void pinturaHud(benchmark::State& state) {
  Cena c;
  QImage alvo(1280, 720, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    alvo.fill(Qt::black);
    QPainter p(&alvo);
    c.hud->camada()->pintarEm(p);
    p.end();
    if (c.hud->placar()) c.hud->placar()->render(&alvo, QPoint(), QRegion(), QWidget::DrawChildren);
    if (c.hud->telaFim()) c.hud->telaFim()->render(&alvo, QPoint(), QRegion(), QWidget::DrawChildren);
    benchmark::DoNotOptimize(alvo.constBits());
  }
  state.counters["elementos"] = static_cast<double>(c.hud->camada()->elementos().size());
}

// The three parts of the paint, one at a time.
void pinturaParte(benchmark::State& state) {
  Cena c;
  QImage alvo(1280, 720, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    alvo.fill(Qt::black);
    if (state.range(0) == 0) {
      QPainter p(&alvo);
      c.hud->camada()->pintarEm(p);
    } else if (state.range(0) == 1 && c.hud->placar()) {
      c.hud->placar()->render(&alvo, QPoint(), QRegion(), QWidget::DrawChildren);
    } else if (state.range(0) == 2 && c.hud->telaFim()) {
      c.hud->telaFim()->render(&alvo, QPoint(), QRegion(), QWidget::DrawChildren);
    }
    benchmark::DoNotOptimize(alvo.constBits());
  }
  state.SetLabel(state.range(0) == 0 ? "camada" : state.range(0) == 1 ? "placar" : "fim");
}

}  // namespace

BENCHMARK(pinturaParte)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(atualizacaoHud)->Unit(benchmark::kMicrosecond);
BENCHMARK(pinturaHud)->Unit(benchmark::kMicrosecond);
