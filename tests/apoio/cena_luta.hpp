// A fight scene for the world painter's benchmark and pictures: an all-bot 5 v 5 match on "vale"
// with a fixed seed, stopped at the step with the most heroes inside one 1280 x 720 view at the
// default zoom, fed through `FonteLocal` into `EstadoCliente` as in a training match, with the
// camera on that fight. Header-only, so the benchmarks use it without the test library.
//
//   apoio::CenaLuta cena = apoio::cenaLuta();              // about a second: the match runs twice
//   apoio::aquecerCena(*cena.estado, 2);                      // the level-2 tiles of the view
//   MundoPintor m(*cena.estado, {}, repintar);
//   m.camX = cena.camX; m.camY = cena.camY; m.zoom = cena.zoom;
#pragma once

#include "partida.hpp"
#include "src/estado/notificador.hpp"
#include "src/partida/estado_cliente.hpp"
#include "src/partida/fonte_local.hpp"
#include "src/partida/mundo_pintor_cena.hpp"
#include "src/partida/textos_partida.hpp"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <qcoro/qcorotask.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace apoio {

struct CenaLuta {
  std::unique_ptr<FonteLocal> fonte;
  std::unique_ptr<EstadoCliente> estado;
  int passo = 0;       // the engine step the scene stops at
  int herois = 0;      // living heroes inside the view at that step
  double camX = 0, camY = 0;
  double zoom = 0.8;   // the match screen's zoom at 1280 x 720 (min(1280 / 1600, 720 / 740))
  double largura = 1280, altura = 720;
};

inline constexpr int64_t kSementeLuta = 20261215;

inline std::vector<JogadorCfg> _jogadoresLuta() {
  std::vector<JogadorCfg> r;
  for (int i = 0; i < 10; ++i) {
    JogadorCfg j;
    j.slot = i;
    j.time = i / 5;
    j.nome = "bot" + std::to_string(i);
    j.heroi = std::string(herois::tabelaHerois[static_cast<size_t>((i * 7) % herois::tabelaHerois.size())].id);
    j.bot = true;
    r.push_back(j);
  }
  return r;
}

inline std::unique_ptr<Partida> _partidaLuta() {
  const ArenaDef arena = arenas::arenaDaPartida("vale", true, true, true, kSementeLuta);
  return std::make_unique<Partida>(arena, true, Balanceamento{}, _jogadoresLuta(), "classica", true, true, true,
                                   kSementeLuta, true, OpcoesPartida{.treino = true});
}

inline Json _rosterLuta() {
  Json r = Json::array();
  for (const JogadorCfg& j : _jogadoresLuta())
    r.push_back({{"slot", j.slot}, {"time", j.time}, {"nome", j.nome}, {"bot", true}, {"heroi", j.heroi}});
  return r;
}

// The living heroes of the engine inside a view of w x h world units around the best centre.
inline int _melhorJanela(const Partida& p, double w, double h, double& cx, double& cy) {
  int melhor = 0;
  for (const Heroi* a : p.herois) {
    if (a->vida <= 0) continue;
    // A view centred on the middle of the heroes near `a`.
    double sx = 0, sy = 0;
    int n = 0;
    for (const Heroi* b : p.herois)
      if (b->vida > 0 && std::abs(b->x - a->x) <= w / 2 && std::abs(b->y - a->y) <= h / 2) {
        sx += b->x;
        sy += b->y;
        ++n;
      }
    const double mx = sx / n, my = sy / n;
    int dentro = 0;
    for (const Heroi* b : p.herois)
      if (b->vida > 0 && std::abs(b->x - mx) < w / 2 && std::abs(b->y - my) < h / 2) ++dentro;
    if (dentro > melhor) {
      melhor = dentro;
      cx = mx;
      cy = my;
    }
  }
  return melhor;
}

// Builds the scene; `ate` bounds the steps searched (4 match minutes by default).
inline CenaLuta cenaLuta(int ate = 15 * 240) {
  CenaLuta cena;
  const double w = cena.largura / cena.zoom, h = cena.altura / cena.zoom;
  {
    auto busca = _partidaLuta();
    double cx = 0, cy = 0;
    while (busca->tick < ate && !busca->vencedor) {
      busca->passo();
      // Fights before the lanes meet are the spawn crowd: skip the first 30 s.
      if (busca->tick < 15 * 30) continue;
      if (const int n = _melhorJanela(*busca, w, h, cx, cy); n > cena.herois) {
        cena.herois = n;
        cena.passo = busca->tick;
        cena.camX = cx;
        cena.camY = cy;
        if (n >= 10) break;
      }
    }
  }
  // The same match again, up to a few steps before the fight, then through the local source.
  auto partida = _partidaLuta();
  const int alimentar = 4;
  while (partida->tick < cena.passo - alimentar) partida->passo();
  const Json roster = _rosterLuta();
  cena.fonte = std::make_unique<FonteLocal>(std::move(partida), roster);
  cena.estado = std::make_unique<EstadoCliente>(cena.fonte->partida().arena, ConfigControles{}, FonteLocal::slot,
                                                cena.fonte->time(), roster, TP(QStringLiteral("pt")));
  EstadoCliente* estado = cena.estado.get();
  FonteLocal* fonte = cena.fonte.get();
  QEventLoop laco;
  const int alvo = cena.passo;
  QObject::connect(fonte, &FontePartida::mensagens, &laco, [estado, fonte, alvo, &laco](const Json& m) {
    estado->receber(m);
    if (m.is_object() && m.value("t", "") == "s") {
      estado->relogio += 1.0 / 15;
      if (fonte->partida().tick >= alvo) {
        fonte->pausado = true;
        laco.quit();
      }
    }
  });
  QTimer::singleShot(10000, &laco, &QEventLoop::quit);
  laco.exec();
  fonte->pausado = true;
  return cena;
}

// Rasterises every tile of the scene's scenery at a level, one after another.
inline void aquecerCena(EstadoCliente& estado, int nivel) {
  std::shared_ptr<CenaArena> cena = CenaArena::de(estado.arena, estado.mapa, estado.tema);
  QEventLoop laco;
  bool fim = false;
  [](std::shared_ptr<CenaArena> c, int nivel, bool& fim, QEventLoop& laco) -> QCoro::Task<> {
    co_await c->preaquecer(nivel);
    fim = true;
    laco.quit();
  }(cena, nivel, fim, laco);
  if (!fim) laco.exec();
}

}  // namespace apoio
