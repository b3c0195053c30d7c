// The replay viewer's seek as the player feels it, over a recorded 18-minute 5 v 5 match on the
// vale: the viewer calls `pular`, the source re-simulates from the start in chunks of 250 steps
// with a return to the event loop after each, and when the view generation moves on the viewer
// builds a fresh client state (arena, controls, the followed player's team, the roster) before
// the first snapshot of the new view reaches it. The match is recorded once: ten human players,
// two of them moving, casting, buying and signalling, the others idle (bots would end the match
// before 18 minutes); the first seed from 7301 on whose match lasts 18 minutes is taken (the
// longest of 4 otherwise), and the seeks go to minute 10 and to 90 % of the recording in turn.
//
// Reports per seek: "ms_ate_estado" (from `pular` to the rebuilt client state holding its first
// snapshot), "ms_reconstrucao" (the client-state rebuild alone, budget 16 ms) and
// "ms_maior_fatia" (the longest stretch between two event-loop turns during the seek, that is
// the longest 250-step chunk; budget 4 ms).
#include "src/partida/estado_cliente.hpp"
#include "src/partida/fonte_replay.hpp"
#include "src/partida/textos_partida.hpp"

#include "dados/arenas.hpp"
#include "dados/herois.hpp"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>

namespace {

constexpr int kPassos18Min = 18 * 60 * 15;

QCoreApplication& aplicacao() {
  static int argc = 1;
  static char nome[] = "bench_app_replay_tela";
  static char* argv[] = {nome, nullptr};
  static QCoreApplication app(argc, argv);
  return app;
}

struct Gravacao {
  Json documento;
  Json jogadores;
  int passos = 0;
};

Gravacao gravar(int64_t semente) {
  std::vector<JogadorCfg> roster;
  Json jogadores = Json::array();
  for (int i = 0; i < 10; ++i) {
    JogadorCfg j{.slot = i,
                 .time = i / 5,
                 .nome = "jogador" + std::to_string(i),
                 .heroi = std::string(herois::tabelaHerois[static_cast<size_t>(i * 5 + 2) % herois::kTotalHerois].id),
                 .rota = std::array<const char*, 3>{"top", "meio", "bot"}[i % 3],
                 .bot = false};
    roster.push_back(j);
    jogadores.push_back({{"slot", j.slot}, {"time", j.time}, {"heroi", j.heroi}, {"bot", j.bot}, {"rota", j.rota}, {"nome", j.nome}});
  }
  Partida p(arenas::arenaDaPartida("vale", false, false, false, semente), true, Balanceamento{}, roster, "classica", true, true, true,
            semente, true, OpcoesPartida{});
  Json log = Json::array();
  Sorteio s(2025);
  std::array<int, 10> q{};
  while (p.tick < kPassos18Min && !p.vencedor) {
    for (int slot : {0, 5}) {
      if (s.inteiro(7) != 0) continue;
      const Heroi& h = *p.heroiDoSlot(slot);
      Json c;
      const int tipo = s.inteiro(10);
      if (tipo < 6)
        c = {{"t", "in"}, {"mx", s.entre(-1, 1)}, {"my", s.entre(-1, 1)}};
      else if (tipo < 9)
        c = {{"t", "cast"},
             {"k", std::array<const char*, 4>{"s1", "s2", "ult", "atk"}[s.inteiro(4)]},
             {"ax", h.x + s.entre(-300, 300)},
             {"ay", h.y + s.entre(-300, 300)}};
      else if (s.inteiro(2) == 0)
        c = {{"t", "comprar"}, {"item", "fio_cobre"}};
      else
        c = {{"t", "sinal"}, {"tipo", "atacar"}, {"x", h.x}, {"y", h.y}};
      c["q"] = ++q[static_cast<size_t>(slot)];
      log.push_back(Json::array({p.tick, slot, c}));
      p.entrada(slot, c);
    }
    p.passo();
  }
  Json documento = {{"formato", 2},         {"versao_sim", "2.0.5"}, {"total_ticks", p.tick},  {"jogadores", jogadores},
                    {"arena", "vale"},      {"seed", semente},       {"modo", "classica"},     {"evolucao", true},
                    {"arvore_itens", true}, {"regras_191", true},    {"regras_200", true},     {"regras_205", true},
                    {"taticas", true},      {"balanceamento", Json::object()}, {"entradas", std::move(log)}};
  return {std::move(documento), std::move(jogadores), p.tick};
}

const Gravacao& gravacao() {
  static const Gravacao g = [] {
    Gravacao maisLonga;
    for (int64_t semente = 7301; semente < 7301 + 4; ++semente) {
      Gravacao g = gravar(semente);
      if (g.passos >= kPassos18Min) {
        std::printf("partida gravada: semente %lld, %d passos (18 min)\n", static_cast<long long>(semente), g.passos);
        return g;
      }
      if (g.passos > maisLonga.passos) maisLonga = std::move(g);
    }
    std::printf("nenhuma partida chegou a 18 min: a mais longa tem %d passos (%.1f min)\n", maisLonga.passos, maisLonga.passos / 900.0);
    return maisLonga;
  }();
  return g;
}

// What the viewer does around one seek, with its times.
struct Busca {
  double msAteEstado = 0;
  double msReconstrucao = 0;
  double msMaiorFatia = 0;
  bool ok = false;
};

Busca buscar(FonteReplay& fonte, const Json& jogadores, double segundos) {
  Busca b;
  std::unique_ptr<EstadoCliente> estado;
  int geracaoMostrada = fonte.geracaoVista();
  QElapsedTimer relogio;
  QElapsedTimer reconstrucao;
  bool esperandoRetrato = false;
  QEventLoop laco;
  // The viewer's listener: a fresh client state when the view moves on.
  const auto ouvinte = QObject::connect(&fonte, &FonteReplay::mudou, [&] {
    if (fonte.geracaoVista() == geracaoMostrada) return;
    reconstrucao.start();
    int time = 0;
    for (const Json& j : jogadores)
      if (j["slot"] == fonte.slot()) time = j["time"].get<int>();
    estado.reset();
    estado = std::make_unique<EstadoCliente>(arenas::arenaPorId("vale"), ConfigControles(), fonte.slot(), time, jogadores, TP("pt"));
    geracaoMostrada = fonte.geracaoVista();
    esperandoRetrato = true;
  });
  const auto mensagens = QObject::connect(&fonte, &FontePartida::mensagens, [&](const Json& m) {
    if (!estado) return;
    estado->receber(m);
    if (esperandoRetrato && m["t"] == "s") {
      esperandoRetrato = false;
      b.msReconstrucao = reconstrucao.nsecsElapsed() / 1e6;
      b.msAteEstado = relogio.nsecsElapsed() / 1e6;
      b.ok = true;
      laco.quit();
    }
  });
  // Event-loop turns: the longest gap between two is the longest chunk.
  QElapsedTimer volta;
  QTimer giro;
  giro.setInterval(0);
  QObject::connect(&giro, &QTimer::timeout, [&] {
    b.msMaiorFatia = std::max(b.msMaiorFatia, volta.nsecsElapsed() / 1e6);
    volta.restart();
  });
  relogio.start();
  volta.start();
  giro.start();
  auto tarefa = [](FonteReplay& f, double s) -> QCoro::Task<> { co_await f.pular(s); }(fonte, segundos);
  QTimer::singleShot(10'000, &laco, &QEventLoop::quit);
  if (!b.ok) laco.exec();
  giro.stop();
  QObject::disconnect(ouvinte);
  QObject::disconnect(mensagens);
  return b;
}

void pularAteOEstadoNovo(benchmark::State& state) {
  aplicacao();
  const Gravacao& g = gravacao();
  FonteReplay fonte(g.documento, 0, {});
  fonte.pausar(true);
  const std::array<double, 2> alvos{std::min(600.0, g.passos / 15.0 * 0.5), g.passos / 15.0 * 0.9};
  double ateEstado = 0, reconstrucao = 0, maiorFatia = 0, piorReconstrucao = 0;
  int n = 0;
  for (auto _ : state) {
    const Busca b = buscar(fonte, g.jogadores, alvos[static_cast<size_t>(n % 2)]);
    if (!b.ok) {
      state.SkipWithError("a busca não chegou a um estado novo");
      return;
    }
    ateEstado += b.msAteEstado;
    reconstrucao += b.msReconstrucao;
    piorReconstrucao = std::max(piorReconstrucao, b.msReconstrucao);
    maiorFatia = std::max(maiorFatia, b.msMaiorFatia);
    ++n;
  }
  state.counters["ms_ate_estado"] = ateEstado / n;
  state.counters["ms_reconstrucao"] = reconstrucao / n;
  state.counters["ms_reconstrucao_pior"] = piorReconstrucao;
  state.counters["ms_maior_fatia"] = maiorFatia;
  std::printf("reconstrução do estado: média %.2f ms, pior %.2f ms (orçamento 16 ms); maior fatia de %d passos: %.2f ms (orçamento 4 ms)\n",
              reconstrucao / n, piorReconstrucao, FonteReplay::passosPorFatia, maiorFatia);
}

BENCHMARK(pularAteOEstadoNovo)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

}  // namespace
