// A fight scene for the world painter's benchmark and pictures: an all-bot 5 v 5 match on "vale"
// with a fixed seed, stopped at the step with the most heroes inside one 1280 x 720 view at the
// default zoom, fed through `FonteLocal` into `EstadoCliente` as in a training match, with the
// camera on that fight. Header-only, so the benchmarks use it without the test library.
//
//   apoio::CenaLuta cena = apoio::cenaLuta();              // about a second: the match runs twice
//   apoio::aquecerCena(*cena.estado, 2);                      // the level-2 tiles of the view
//   MundoPintor m(*cena.estado, {}, repintar);
//   m.camX = cena.camX; m.camY = cena.camY; m.zoom = cena.zoom;
//   for (EfeitoVisual& e : apoio::rajadaEfeitos(cena, cena.estado->relogio))  // effects in view
//     cena.estado->efeitos.push_back(std::move(e));
#pragma once

#include "partida.hpp"
#include "src/estado/notificador.hpp"
#include "src/partida/estado_cliente.hpp"
#include "src/partida/fonte_local.hpp"
#include "src/partida/mundo/mundo_pintor_cena.hpp"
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

// A burst of effect records around the living heroes of the view, part way through their lives
// at `agora` (the fight's own records mostly lie outside the view at the scene's step): per hero
// a hit, a bolt to the next hero, a projectile and a cast, every other hero a blast and a
// critical hit; by the first hero a zone, an enemy area, a kill, a level up, an aura and a recall.
inline std::vector<EfeitoVisual> rajadaEfeitos(CenaLuta& c, double agora) {
  std::vector<EfeitoVisual> r;
  std::vector<const UnidadeR*> herois;
  for (const UnidadeR& u : c.estado->unidadesAgora())
    if (u.heroi() && u.vida > 0 && std::abs(u.x - c.camX) < 800 && std::abs(u.y - c.camY) < 450) herois.push_back(&u);
  const auto novo = [&](const char* tipo, double duracao, double idade) -> EfeitoVisual& {
    EfeitoVisual& e = r.emplace_back();
    e.tipo = QString::fromLatin1(tipo);
    e.inicio = agora - idade;
    e.duracao = duracao;
    return e;
  };
  for (std::size_t i = 0; i < herois.size(); ++i) {
    const UnidadeR& a = *herois[i];
    const UnidadeR& b = *herois[(i + 1) % herois.size()];
    const int codigo = a.heroiIdx() * 10 + 1;
    novo("h", 0.3, 0.1).alvo = b.id;
    EfeitoVisual& bolt = novo("b", 0.22, 0.1);
    bolt.origem = a.id, bolt.alvo = b.id, bolt.codigo = a.heroiIdx();
    EfeitoVisual& p = novo("p", 1, 0.3);
    p.x = a.x, p.y = a.y, p.dx = 0.8, p.dy = 0.6, p.velocidade = 900, p.alcance = 800, p.largura = 60, p.codigo = codigo;
    EfeitoVisual& s = novo("s", 0.25, 0.1);
    s.objeto = a.id;
    if (i % 2 == 0) {
      EfeitoVisual& o = novo("o", 0.45, 0.15);
      o.x = b.x, o.y = b.y, o.raio = 160, o.codigo = codigo;
      novo("h", 0.375, 0.1).alvo = a.id, r.back().variante = 1;
    }
  }
  if (!herois.empty()) {
    const UnidadeR& a = *herois[0];
    EfeitoVisual& z = novo("z", 4, 1);
    z.x = a.x + 120, z.y = a.y, z.raio = 220, z.codigo = a.heroiIdx() * 10 + 3;
    EfeitoVisual& ar = novo("a", 1, 0.4);
    ar.x = a.x - 150, ar.y = a.y + 80, ar.raio = 180, ar.codigo = a.heroiIdx() * 10 + 2, ar.time = 1;
    EfeitoVisual& k = novo("abate", 1.1, 0.3);
    k.x = a.x, k.y = a.y + 40, k.relacao = 1;
    novo("nv", 1.2, 0.5).alvo = a.id;
    EfeitoVisual& u = novo("u", 3, 1);
    u.objeto = a.id, u.codigo = a.heroiIdx() * 10 + 4;
    novo("R", 8, 2).alvo = herois.back()->id;
  }
  return r;
}

}  // namespace apoio
