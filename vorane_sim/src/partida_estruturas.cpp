// Towers, creeps and monsters: the step of every unit that is not a hero. A lane tower or a core
// picks its target (protecting its heroes first) and shoots with a damage ramp on a hero it keeps
// hitting; a creep scores its targets every third step, walks its lane and keeps apart from the
// creeps around it; a monster guards its camp, gives up a chase that drags it too far from home
// and heals on the way back; a relic rewards the first hero that touches it.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "partida.hpp"

namespace {

// Distance from the unit's centre to the other unit's edge.
double distBorda(const Unidade& de, const Unidade& ate) { return base::distancia(de.x, de.y, ate.x, ate.y) - ate.raio; }

// A hero the structure protects counts as hit by an enemy hero this long after the hit.
constexpr double kJanelaProtecao = 1.5;
// Extra damage of a structure's shot per minute of match time.
constexpr double kDanoTorrePorMinuto = 9;
// Shots are fired from the top of the structure.
constexpr double kAlturaDisparo = 60;

// Creeps look for targets within 640 (squared distance); an enemy hero that hit an allied hero
// within the last 2 s is preferred, other heroes and structures come after the creeps.
constexpr double kVisaoTropa2 = 409600;
constexpr double kVisaoTropa = 640;  // its root
constexpr double kJanelaTropa = 2;
constexpr double kNotaAgressor = -400;
constexpr double kNotaHeroi = 600;
constexpr double kNotaEstrutura = 300;
// A creep closer than this to its next lane point moves on to the point after it.
constexpr double kChegadaPonto = 70;

// A monster further than 760 from home (squared) gives up its target and walks back.
constexpr double kLonge2 = 577600;
constexpr double kPertoDeCasa = 10;
constexpr double kVelocidadeVolta = 1.4;
constexpr double kRegenFera = 0.12;  // of maximum health per second
// The colossus slams everything around its target every 1.4 s.
constexpr double kRecargaPancada = 1.4;
constexpr double kRaioPancada = 240;
constexpr double kCodigoPancada = 990;

// The relic is taken within the hero's radius plus this; it heals and speeds the hero up.
constexpr double kAlcanceReliquia = 50;
constexpr double kCuraReliquia = 0.2;
constexpr double kDuracaoReliquia = 3;
constexpr double kVelocidadeReliquia = 0.15;

}  // namespace

// ---- Towers and cores -------------------------------------------------------------------------

void Partida::_torre(Torre& torre) {
  const double t = tempo;
  const auto noAlcance = [&torre](const Unidade& u) {
    const double limite = torre.alcance + u.raio;
    if (limite >= 0 && (base::alemNoEixo(u.x - torre.x, limite) || base::alemNoEixo(u.y - torre.y, limite))) return false;
    return distBorda(torre, u) <= torre.alcance;
  };

  // The living enemy heroes in range, in roster order, for the first choice and the last: nothing
  // this call does before the last one changes a hero. With more heroes than bits, each choice
  // walks the roster itself.
  const auto inimigoPerto = [&](const Heroi& h) { return h.time != torre.time && noAlcance(h) && h.vivo; };
  const size_t nHerois = herois.size();
  const bool emBits = nHerois <= 64;
  uint64_t inimigosPerto = 0;
  if (emBits)
    for (size_t i = 0; i < nHerois; ++i)
      if (inimigoPerto(*herois[i])) inimigosPerto |= uint64_t{1} << i;
  // Calls f on each of them in roster order until it answers true.
  const auto cadaInimigoPerto = [&](auto&& f) {
    if (emBits) {
      for (uint64_t bits = inimigosPerto; bits != 0; bits &= bits - 1)
        if (f(herois[static_cast<size_t>(std::countr_zero(bits))])) return;
    } else {
      for (Heroi* h : herois)
        if (inimigoPerto(*h) && f(h)) return;
    }
  };

  // An enemy hero that just hit one of our heroes inside our range draws the fire at once.
  Unidade* alvo = nullptr;
  cadaInimigoPerto([&](Heroi* inimigo) {
    for (const Heroi* aliado : herois) {
      if (aliado->time != torre.time || !noAlcance(*aliado) || !aliado->vivo) continue;
      const double* em = aliado->atingidoPorSlot.achar(inimigo->slot);
      if (em && t - *em < kJanelaProtecao) {
        alvo = inimigo;
        return true;
      }
    }
    return false;
  });
  // Otherwise the current target while it stays alive and in range.
  if (!alvo && torre.alvo && torre.alvo->vivo && torre.alvo->time != torre.time && noAlcance(*torre.alvo))
    alvo = torre.alvo;
  // Otherwise the nearest enemy creep, then the nearest seen enemy hero.
  if (!alvo) {
    double melhor = 0;
    const auto tropaMaisPerto = [&](Unidade* u) {
      // Team and range first: they turn most creeps away, and read the unit's first fields only.
      if (u->time == torre.time || !noAlcance(*u) || !u->vivo || !u->ehTropa()) return;
      const double d2 = base::dist2(torre.x, torre.y, u->x, u->y);
      if (!alvo || d2 < melhor) {
        alvo = u;
        melhor = d2;
      }
    };
    // A creep in range stands within the range plus its radius along both axes.
    if (_unidadesPerto(torre.x, torre.y, std::abs(torre.alcance) + raioMaxTropas(), kListaTropas))
      _cadaPerto(tropaMaisPerto);
    else
      for (Unidade* u : candidatosTropas()) tropaMaisPerto(u);
    if (!alvo) {
      cadaInimigoPerto([&](Heroi* h) {
        if (!h->visivelPor[static_cast<size_t>(torre.time)]) return false;
        const double d2 = base::dist2(torre.x, torre.y, h->x, h->y);
        if (!alvo || d2 < melhor) {
          alvo = h;
          melhor = d2;
        }
        return false;
      });
    }
  }

  torre.alvo = alvo;
  if (!alvo) {
    torre.golpesNoHeroi = 0;
    return;
  }
  if (t < torre.proximoAtaque) return;
  torre.proximoAtaque = t + 1 / torre.velAtaque;
  torre.ultimoAtaque = t;

  double dano = torre.ataque + kDanoTorrePorMinuto * t / 60;
  if (alvo->tipo != 0) {
    torre.golpesNoHeroi = 0;
    if (alvo->tipo == 3) dano *= 0.6;
    else if (alvo->ehTropa()) dano *= 1.25;
  } else {
    torre.golpesNoHeroi = alvo->id == torre.ultimoHeroiAlvo ? std::min(torre.golpesNoHeroi + 1, 4) : 0;
    dano *= 1 + 0.25 * torre.golpesNoHeroi;
  }
  torre.ultimoHeroiAlvo = alvo->id;

  Projetil& pr =
      projeteis.emplace_back(novoId(), torre, torre.x, torre.y - kAlturaDisparo, 0.0, 0.0, torre.velProjetil, 99999.0, 0.0);
  pr.alvo = alvo;
  pr.dano = dano;
  fx.push_back({"b", torre.x, torre.y, torre.time,
                {static_cast<double>(torre.id), static_cast<double>(alvo->id), static_cast<double>(torre.tipo + 100)}});
}

// ---- Creeps -----------------------------------------------------------------------------------

void Partida::_tropa(Tropa& tropa) {
  const double t = tempo;
  if (t < tropa.atordoadoAte || t < tropa.empurradoAte) {
    _empurrao(tropa);
    return;
  }
  // Creeps re-score every third step, staggered by id, or at once when their target is gone.
  if ((tick + tropa.id) % 3 == 0 || !tropa.alvo || !tropa.alvo->vivo) tropa.alvo = _alvoTropa(tropa);

  Unidade* alvo = tropa.alvo;
  if (!alvo) {
    const size_t i = 2 * static_cast<size_t>(tropa.passo);
    if (i + 1 >= tropa.caminho.size()) return;  // past the last point: stand
    const double px = tropa.caminho[i], py = tropa.caminho[i + 1];
    const double d = base::distancia(tropa.x, tropa.y, px, py);
    if (d < kChegadaPonto) {
      tropa.passo += 1;
      return;
    }
    const double passo = tropa.velocidade / 15;
    _moverTropa(tropa, (px - tropa.x) / d * passo, (py - tropa.y) / d * passo);
    return;
  }
  if (distBorda(tropa, *alvo) > tropa.alcance) {
    const double d = base::distancia(tropa.x, tropa.y, alvo->x, alvo->y);
    if (!(d > 0)) return;
    const double passo = tropa.velocidade / 15;
    _moverTropa(tropa, (alvo->x - tropa.x) / d * passo, (alvo->y - tropa.y) / d * passo);
    return;
  }
  tropa.olhar(alvo->x - tropa.x, alvo->y - tropa.y);
  if (t >= tropa.proximoAtaque) _golpe(tropa, *alvo);
}

Unidade* Partida::_alvoTropa(Tropa& tropa) {
  const double t = tempo;
  const size_t meuTime = static_cast<size_t>(tropa.time);
  Unidade* melhor = nullptr;
  double melhorNota = 0;
  const auto pontuar = [&](Unidade* u) {
    // The range first: it turns most candidates away.
    const double d2 = base::dist2(tropa.x, tropa.y, u->x, u->y);
    if (d2 > kVisaoTropa2) return;
    if (!u->vivo || u->time == tropa.time || u->time == 2) return;
    const bool estrutura = u->estrutura();
    if (estrutura) {
      const Torre* torre = u->comoTorre();
      if (!torre || !podeAtacarEstrutura(*torre)) return;
    } else if (meuTime > 1 || !u->visivelPor[meuTime]) {
      return;
    }

    double nota = std::sqrt(d2);
    if (const Heroi* inimigo = u->comoHeroi()) {
      bool agressor = false;
      for (const Heroi* aliado : herois) {
        if (!aliado->vivo || aliado->time != tropa.time) continue;
        if (!(base::dist2(tropa.x, tropa.y, aliado->x, aliado->y) < kVisaoTropa2)) continue;
        const double* em = aliado->atingidoPorSlot.achar(inimigo->slot);
        if (em && t - *em < kJanelaTropa) {
          agressor = true;
          break;
        }
      }
      nota += agressor ? kNotaAgressor : kNotaHeroi;
    } else if (estrutura) {
      nota += kNotaEstrutura;
    }
    if (!melhor || nota < melhorNota) {
      melhor = u;
      melhorNota = nota;
    }
  };
  if (meuTime <= 1 && _unidadesPerto(tropa.x, tropa.y, kVisaoTropa, kListaContra(tropa.time)))
    _cadaPerto(pontuar);
  else
    for (Unidade* u : candidatosContra(tropa.time)) pontuar(u);
  return melhor;
}

void Partida::_moverTropa(Tropa& tropa, double dx, double dy) {
  // Overlapping creeps of either team push each other apart by half the overlap.
  double ex = 0, ey = 0;
  const auto empurrar = [&](const Unidade* u) {
    // The overlap first: it turns most creeps away.
    const double vx = tropa.x - u->x, vy = tropa.y - u->y;
    const double soma = tropa.raio + u->raio;
    // As far apart as the two radii along one axis: no overlap (the squares below agree).
    if (std::abs(vx) >= std::abs(soma) || std::abs(vy) >= std::abs(soma)) return;
    const double d2 = vx * vx + vy * vy;
    if (!(d2 < soma * soma) || !(d2 > 0.01)) return;
    if (u == &tropa || !u->vivo || !u->ehTropa()) return;
    const double d = std::sqrt(d2);
    const double f = 0.5 * (soma - d);
    ex += vx / d * f;
    ey += vy / d * f;
  };
  // An overlapping creep stands within the two radii along both axes.
  if (_unidadesPerto(tropa.x, tropa.y, std::abs(tropa.raio) + raioMaxTropas(), kListaTropas))
    _cadaPerto(empurrar);
  else
    for (const Unidade* u : candidatosTropas()) empurrar(u);
  _moverUnidade(tropa, dx + ex, dy + ey);
  tropa.ultimoPasso = tempo;
  tropa.olhar(dx, dy);
}

// ---- Monsters and the relic -------------------------------------------------------------------

void Partida::_fera(Fera& fera) {
  const double t = tempo;

  if (fera.tipo == 10) {
    for (Heroi* h : herois) {
      if (!h->vivo || !(base::distancia(h->x, h->y, fera.x, fera.y) < h->raio + kAlcanceReliquia)) continue;
      curar(*h, *h, kCuraReliquia * h->vidaMax);
      h->buffs.push_back({.nome = "reliquia", .ate = t + kDuracaoReliquia, .velocidadePct = kVelocidadeReliquia});
      fera.vivo = false;
      for (Acampamento& a : acampamentos)
        if (a.def->id == fera.acampamento) a.renasceEm = t + a.def->intervalo;
      fx.push_back({"+", fera.x, fera.y, -1, {static_cast<double>(h->id), 0}});
      return;
    }
    return;
  }

  if (t < fera.atordoadoAte || t < fera.empurradoAte) {
    _empurrao(fera);
    return;
  }
  const bool longe = base::dist2(fera.x, fera.y, fera.casaX, fera.casaY) > kLonge2;
  const bool alvoMorto = fera.alvo && !fera.alvo->vivo;

  if (fera.voltando || !fera.alvo || alvoMorto || longe) {
    if (alvoMorto || longe) {
      fera.voltando = true;
      fera.alvo = nullptr;
    }
    const double vx = fera.casaX - fera.x, vy = fera.casaY - fera.y;
    const double d = std::sqrt(vx * vx + vy * vy);
    if (d > kPertoDeCasa) {
      const double passo = std::min(d, kVelocidadeVolta * fera.velocidade / 15);
      fera.x += vx / d * passo;
      fera.y += vy / d * passo;
      fera.olhar(vx, vy);
      fera.ultimoPasso = t;
    } else {
      fera.voltando = false;
    }
    if (t > fera.emCombateAte || fera.voltando)
      fera.vida = std::min(fera.vidaMax, fera.vida + kRegenFera * fera.vidaMax / 15);
    return;
  }

  Unidade& alvo = *fera.alvo;
  const double vx = alvo.x - fera.x, vy = alvo.y - fera.y;
  if (distBorda(fera, alvo) > fera.alcance) {
    const double d = std::sqrt(vx * vx + vy * vy);
    const double passo = fera.velocidade / 15;
    fera.x += vx / d * passo;
    fera.y += vy / d * passo;
    fera.olhar(vx, vy);
    fera.ultimoPasso = t;
    return;
  }
  fera.olhar(vx, vy);
  if (t < fera.proximoAtaque) return;
  if (fera.tipo != 9) {
    _golpe(fera, alvo);
    return;
  }

  // The colossus's slam hurts heroes and creeps of both teams around its target.
  fera.proximoAtaque = t + kRecargaPancada;
  fera.ultimoAtaque = t;
  const double ax = alvo.x, ay = alvo.y;
  _copiaPancada.assign(unidades.begin(), unidades.end());
  for (Unidade* u : _copiaPancada) {
    if (!u->vivo || u->time == 2 || u->estrutura()) continue;
    if (base::dist2(u->x, u->y, ax, ay) < kRaioPancada * kRaioPancada) causarDano(fera, *u, fera.ataque, TipoDano::fisico);
  }
  fx.push_back({"o", ax, ay, -1, {std::round(ax), std::round(ay), kRaioPancada, kCodigoPancada}});
}
