// Per-step states and healing: buffs running out, passive income, regeneration, shields running
// out, damage and healing auras, the spawn platforms, burns, the two healing operations, the
// bridge heal spots and the item-effect marker. Per-second rates are paid in fifteenths, once
// per step.
#include <algorithm>
#include <cmath>

#include "dados/herois.hpp"
#include "dados/itens.hpp"
#include "partida.hpp"

namespace {

// What is left of a heal under the unit's healing reduction.
double fatorCura(const Unidade& u, double t) { return u.curaReduzidaAte > t ? 1 - u.curaReducao : 1; }

constexpr V2 kCurasPonte[] = {{1840, 1510}, {2620, 910}, {3380, 1490}, {4160, 890}};

}  // namespace

void Partida::_estados() {
  const double t = tempo;
  const bool segundo = t - ultimoSegundo >= 1;
  if (segundo) ultimoSegundo = t;
  const bool pulsoAura = tick % 3 == 0;
  const double xpPorSegundo = modo == "captura" ? balanceamento.capturaXpPassiva : arena.xpPorSegundo;
  // The passive income of one step, the same for every hero.
  const double ouroDoPasso = arena.ouroPorSegundo / 15;
  const double xpDoPasso = xpPorSegundo / 15;

  for (Heroi* heroi : herois) {
    Heroi& h = *heroi;
    if (!h.vivo) continue;

    _empurrao(h);

    std::erase_if(h.buffs, [t](const Buff& b) { return !(b.ate > t); });
    if (h.estatica > 0 && !h.temBuff("estatica")) h.estatica = 0;

    if (t >= 12) {
      darOuro(h, ouroDoPasso);
      darXp(h, xpDoPasso);
    }

    const bool foraDeCombate = h.emCombateAte < t;
    double r = h.regeneracao;
    if (foraDeCombate) r *= 1.6;
    for (const Buff& b : h.buffs)
      if (b.regenPct > 0) r += b.regenPct * h.vidaMax;
    if (foraDeCombate && h.talento == "vigor") r += h.vidaMax * 0.01;
    h.vida = std::min(h.vidaMax, h.vida + r / 15 * fatorCura(h, t));

    if (!(h.escudoAte > t)) h.escudo = 0;

    // Damage auras strike every third step with three steps' worth. The buffs and the units are
    // copied first: a kill may hand out buffs and change the unit list.
    if (pulsoAura) {
      _auras.clear();
      for (const Buff& b : h.buffs)
        if (b.danoAura > 0) _auras.push_back({b.danoAura, b.raioAura});
      for (const auto& [dano, raio] : _auras) {
        _alvosAura.assign(unidades.begin(), unidades.end());
        for (Unidade* u : _alvosAura) {
          if (!u->vivo || u->time == h.time || u->tipo == 4 || u->tipo == 5 || u->tipo == 10 || u->tipo == 11) continue;
          if (base::distancia(h.x, h.y, u->x, u->y) - u->raio <= raio)
            causarDano(h, *u, dano * 3 / 15, TipoDano::magico, {.silencioso = true, .skill = true});
        }
      }
    }

    const PassivaDef& passiva = h.def->passiva;
    if (passiva.tipo == TipoPassiva::regenAura && segundo) {
      const double raio2 = passiva.valor2 * passiva.valor2;
      for (Heroi* aliado : herois) {
        Heroi& a = *aliado;
        if (!a.vivo || a.time != h.time || base::dist2(a.x, a.y, h.x, h.y) >= raio2) continue;
        const double cura = std::min(a.vidaMax * passiva.valor1 * fatorCura(a, t), a.vidaMax - a.vida);
        if (cura > 0) {
          a.vida += cura;
          h.cura += cura;
        }
      }
    }

    const size_t proprio = static_cast<size_t>(h.time);
    const V2 casa = arena.plataformas[proprio];
    if (arena.plataformaCura &&
        base::dist2(h.x, h.y, casa.x, casa.y) < arena.raioPlataforma * arena.raioPlataforma)
      _curaPropria(h, h.vidaMax * 0.14 / 15);

    // The enemy platform's guard: a flat loss that no armour or shield stops.
    const size_t outro = 1 - proprio;
    const V2 inimiga = arena.plataformas[outro];
    if (base::dist2(h.x, h.y, inimiga.x, inimiga.y) < 144400) {
      h.vida -= 650.0 / 15;
      if (h.vida <= 0) {
        // Without cores a stand-in core of the other team, kept out of the match, is the killer.
        Unidade& matador = nucleos.size() > outro
                               ? static_cast<Unidade&>(*nucleos[outro])
                               : _criar<Unidade>(0, 5, static_cast<int>(outro), inimiga.x, inimiga.y, 0.0);
        _morrer(h, matador);
      }
    }
  }

  // Burns. Damage may kill the unit (a dead hero loses its burns) or add units, so both lists
  // are walked by position.
  for (size_t i = 0; i < unidades.size(); ++i) {
    Unidade& u = *unidades[i];
    if (!u.vivo || u.queimaduras.empty()) continue;
    for (size_t j = 0; j < u.queimaduras.size() && u.vivo; ++j) {
      const Queimadura q = u.queimaduras[j];
      if (q.ate > t && q.dono) causarDano(*q.dono, u, q.danoPorSegundo / 15, q.tipoDano, {.silencioso = true});
    }
    std::erase_if(u.queimaduras, [t](const Queimadura& q) { return !(q.ate > t); });
  }
}

void Partida::curar(Heroi& curador, Heroi& alvo, double quantidade) {
  const double t = tempo;
  if (!alvo.vivo) return;
  const double h = std::min(quantidade * (1 + curador.curaEscudo) * fatorCura(alvo, t), alvo.vidaMax - alvo.vida);
  if (!(h > 0)) return;
  alvo.vida += h;
  curador.cura += h;
  const PassivaDef& passiva = curador.def->passiva;
  if (&curador != &alvo && passiva.tipo == TipoPassiva::memoriaCura) {
    const double guardada = curador.memoriaAte > t ? curador.memoria : 0;
    curador.memoria = std::min(passiva.valor2 * curador.vidaMax, guardada + passiva.valor1 * h);
    curador.memoriaAte = t + 6;
  }
  fx.push_back({"+", alvo.x, alvo.y, alvo.time, {static_cast<double>(alvo.id), std::round(h)}});
}

void Partida::_curaPropria(Heroi& heroi, double quantidade) {
  if (!(quantidade > 0) || !heroi.vivo) return;
  heroi.vida = std::min(heroi.vidaMax, heroi.vida + quantidade * fatorCura(heroi, tempo));
}

void Partida::_curasPonte() {
  const double t = tempo;
  for (size_t i = 0; i < curasPonte.size(); ++i) {
    if (curasPonte[i] > t) continue;
    const V2 p = kCurasPonte[i];
    for (Heroi* h : herois) {
      if (!h->vivo || !(h->vida < h->vidaMax) || base::dist2(h->x, h->y, p.x, p.y) > 9216) continue;
      curar(*h, *h, 0.18 * h->vidaMax);
      curasPonte[i] = t + 70;
      break;
    }
  }
}

void Partida::_efeitoItem(Heroi& dono, Unidade& alvo, std::string_view id) {
  fx.push_back({"it", alvo.x, alvo.y, dono.time,
                {static_cast<double>(dono.id), static_cast<double>(alvo.id), static_cast<double>(itens::posicaoItem(id))}});
}
