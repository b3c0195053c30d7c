// Projectiles, zones and hits: the flight of skill shots and homing basic attacks, the landing
// of delayed areas and the half-second pulses of zones, and everything one hit does (damage,
// the skill's crowd control, burns and the passives and buffs that react to a hit).
#include <algorithm>
#include <cassert>
#include <cmath>

#include "partida.hpp"

namespace {

// Hits never touch towers, cores, relics or inhibitors.
bool atingivel(const Unidade& u) { return !(u.tipo == 4 || u.tipo == 5 || u.tipo == 10 || u.tipo == 11); }

bool contem(const std::vector<int>& ids, int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

// The two boss monsters shrug off stun, root and knock-back.
bool chefe(const Unidade& u) { return u.tipo == 8 || u.tipo == 9; }

// Code that names the owner's skill in effects; 0 when the owner is not a hero.
double codigoSkill(const Unidade& dono, const SkillDef& skill) {
  const Heroi* h = dono.comoHeroi();
  return h ? static_cast<double>(h->def->codigoEfeito(skill)) : 0;
}

}  // namespace

// Flies the projectiles one step: with a target they home in and end in _acertoBasico, with a
// skill they sweep a segment and end in _acertarSkill. Spent ones are only flagged inside the loop
// and erased after it, so the indices stay valid.
void Partida::_projeteis() {
  for (size_t i = 0; i < projeteis.size(); ++i) {
    if (!projeteis[i].ativo) continue;
    Projetil& pr = projeteis[i];
    if (pr.alvo) {
      // Homing basic attack: follows the target, lands when it reaches its body.
      Unidade& alvo = *pr.alvo;
      if (!alvo.vivo) {
        pr.ativo = false;
        continue;
      }
      const double d = base::distancia(pr.x, pr.y, alvo.x, alvo.y);
      const double passo = pr.velocidade / 15;
      // One step is a fifteenth of the speed: 100 at speed 1500. A standing target with radius 40
      // at distance 150 is beyond 140, so the shot moves to 50 from its centre and lands on the
      // next call. Passing this test also keeps d above zero for the divisions.
      if (d > alvo.raio + passo) {
        pr.x += (alvo.x - pr.x) / d * passo;
        pr.y += (alvo.y - pr.y) / d * passo;
      } else {
        pr.ativo = false;
        _acertoBasico(*pr.dono, alvo, pr.critico, pr.dano);
      }
      continue;
    }
    if (!pr.skill) {  // neither a target nor a skill: nothing to fly for
      pr.ativo = false;
      continue;
    }
    // Skill shot: the segment travelled in this step is tested against every body.
    Unidade& dono = *pr.dono;
    const SkillDef& skill = *pr.skill;
    // The last step is cut to the range left, so the shot does not fly past its reach.
    const double passo = std::min(pr.velocidade / 15, pr.alcanceRestante);
    const double px = pr.x, py = pr.y;
    pr.x += pr.dx * passo;
    pr.y += pr.dy * passo;
    pr.alcanceRestante -= passo;
    const double nx = pr.x, ny = pr.y;
    const double sx = nx - px, sy = ny - py;
    const double seg2 = sx * sx + sy * sy;
    const double meia = pr.largura / 2;
    // The rank dates from the cast, but attack, power and health are the caster's at this step.
    const double dano = skill.danoAcerto(pr.rank, dono.ataque, dono.poder, dono.vidaMax);
    Heroi* lancador = dono.comoHeroi();
    Unidade* primeiro = nullptr;
    double primeiroD2 = 0;
    const size_t n = unidades.size();
    for (size_t k = 0; k < n; ++k) {
      Unidade& u = *unidades[k];
      // atingidos carries over between steps, so a piercing shot hits a body once even when
      // several segments cross it.
      if (!u.vivo || u.time == dono.time || !atingivel(u) || contem(projeteis[i].atingidos, u.id)) continue;
      // f is the point of the segment nearest the body's centre, 0 at its start and 1 at its end.
      // For a step from (0,0) to (100,0) and a body at (130,30), f is 1.3, clamped to 1; the
      // distance is then about 42, a hit if radius plus half width is 45. A step of almost no
      // length uses its start, which avoids dividing by zero.
      double f = seg2 < 1e-9 ? 0 : ((u.x - px) * sx + (u.y - py) * sy) / seg2;
      f = std::clamp(f, 0.0, 1.0);
      const double r = u.raio + meia;
      if (base::dist2(u.x, u.y, px + f * sx, py + f * sy) > r * r) continue;
      if (skill.atravessa) {
        projeteis[i].atingidos.push_back(u.id);
        if (lancador) _acertarSkill(*lancador, u, skill, u.tipo == 0 ? dano : dano * 0.8, nx, ny);
      } else {
        const double d2 = base::dist2(u.x, u.y, px, py);
        // Without piercing one unit is hit: the one nearest to where the step began, whatever its
        // place in unidades. On equal distances the earlier entry stays.
        if (!primeiro || d2 < primeiroD2) {
          primeiro = &u;
          primeiroD2 = d2;
        }
      }
    }
    assert(unidades.size() == n);
    Projetil& pj = projeteis[i];  // hits add no projectile, but take the element afresh anyway
    if (primeiro) {
      pj.ativo = false;
      const int id = pj.id;
      // The blast is centred on the unit that was hit, not on the projectile, and this loop
      // damages that unit along with the rest.
      if (skill.raioExplosao > 0) {
        const double ex = primeiro->x, ey = primeiro->y;
        for (size_t k = 0; k < n; ++k) {
          Unidade& u = *unidades[k];
          if (!u.vivo || u.time == dono.time || !atingivel(u)) continue;
          if (base::distancia(u.x, u.y, ex, ey) - u.raio > skill.raioExplosao) continue;
          if (lancador) _acertarSkill(*lancador, u, skill, dano, ex, ey);
        }
        fx.push_back({"o", ex, ey, dono.time,
                      {std::round(ex), std::round(ey), std::round(skill.raioExplosao), codigoSkill(dono, skill)}});
      } else if (lancador) {
        // The origin is the start of the step, so a knock-back drives the target away from where
        // the shot came.
        _acertarSkill(*lancador, *primeiro, skill, dano, px, py);
      }
      fx.push_back({"px", nx, ny, dono.time, {static_cast<double>(id)}});
    }
    if (projeteis[i].alcanceRestante <= 0) projeteis[i].ativo = false;
  }
  std::erase_if(projeteis, [](const Projetil& p) { return !p.ativo; });
}

// Serves two kinds from one list: an area hits once when its delay is over, a zone pulses while it
// lasts. ativada keeps the landing to a single time and also permits the removal at the end.
void Partida::_zonas() {
  const double t = tempo;
  for (size_t i = 0; i < zonas.size(); ++i) {
    Zona& z = zonas[i];
    if (!z.skill || !z.dono) continue;
    const SkillDef& skill = *z.skill;
    Unidade& dono = *z.dono;
    Heroi* lancador = dono.comoHeroi();
    const size_t n = unidades.size();
    if (!z.ativada && t >= z.inicio) {
      z.ativada = true;
      if (skill.tipo == TipoSkill::area) {
        // The delayed area lands now.
        const double dano = skill.danoAcerto(z.rank, dono.ataque, dono.poder, dono.vidaMax);
        // The damage was worked out just now, so it follows the caster's stats at the landing, not
        // at the cast.
        for (size_t k = 0; k < n; ++k) {
          Unidade& u = *unidades[k];
          if (!u.vivo || u.time == dono.time || !atingivel(u)) continue;
          if (base::distancia(u.x, u.y, z.x, z.y) - 0.6 * u.raio > z.raio) continue;
          if (lancador) _acertarSkill(*lancador, u, skill, dano, z.x, z.y);
        }
        fx.push_back({"o", z.x, z.y, dono.time,
                      {std::round(z.x), std::round(z.y), std::round(z.raio), codigoSkill(dono, skill)}});
      }
    }
    if (skill.tipo != TipoSkill::zona || t > z.fim || t < z.proximoPulso) continue;
    // Counted from the present moment, so a late pulse shifts the next ones instead of being made
    // up for.
    z.proximoPulso = t + 0.5;
    const double e = skill.danoZonaPorSegundo(z.rank, dono.poder);
    const double g = skill.curaZonaPorSegundo(z.rank, dono.poder);
    for (size_t k = 0; k < n; ++k) {
      Unidade& u = *unidades[k];
      if (!u.vivo || base::distancia(u.x, u.y, z.x, z.y) - 0.5 * u.raio > z.raio) continue;
      if (u.time == dono.time) {
        Heroi* aliado = u.comoHeroi();
        if (g > 0 && aliado && lancador) curar(*lancador, *aliado, g * 0.5);
      } else if (atingivel(u)) {
        if (e > 0) causarDano(dono, u, e * 0.5, skill.tipoDano, {.skill = true});
        // Pulses do not pass through _acertarSkill, so its talent bonus and on-hit passives stay
        // out. The effect is applied even when the zone deals no damage.
        _efeito(dono, u, skill, z.x, z.y);
      }
    }
    assert(unidades.size() == n);
  }
  std::erase_if(zonas, [t](const Zona& z) { return z.ativada && z.fim < t; });
}

// Damage first, then the passives, then the effect. A skill without damage still applies its
// effect but sets off no passive.
void Partida::_acertarSkill(Heroi& lancador, Unidade& alvo, const SkillDef& skill, double dano, double ox, double oy) {
  if (dano > 0) {
    if (lancador.talento == "catalise") dano *= 1.08;
    causarDano(lancador, alvo, dano, skill.tipoDano, {.skill = true});
    _aoAcertarSkill(lancador, alvo, dano);
  }
  _efeito(lancador, alvo, skill, ox, oy);
}

void Partida::_aoAcertarSkill(Heroi& lancador, Unidade& alvo, double dano) {
  const PassivaDef& p = lancador.def->passiva;
  switch (p.tipo) {
    case TipoPassiva::queimaSkill: {
      // A share of maximum health spread over valor2 seconds, capped at 260 in total on units that
      // are not heroes. A share of 0.05 on 8000 health gives 400, cut to 260; over 4 seconds that
      // is 65 per second.
      const double total = std::min(p.valor1 * alvo.vidaMax, alvo.tipo != 0 ? 260.0 : 9999.0);
      _queimar(lancador, alvo, TipoDano::magico, total / p.valor2, p.valor2);
      break;
    }
    case TipoPassiva::terceiroAcerto:
      // Counts units hit, not casts, so one blast on three enemies can set it off. The extra
      // damage goes directly to causarDano, not through _acertarSkill, which would count it again.
      if (++lancador.acertosSkill > 2) {
        lancador.acertosSkill = 0;
        causarDano(lancador, alvo, p.valor1 * dano, TipoDano::magico, {.skill = true});
        fx.push_back({"h", alvo.x, alvo.y, lancador.time, {static_cast<double>(alvo.id), 2}});
      }
      break;
    case TipoPassiva::velocidadeAoAcertar:
      std::erase_if(lancador.buffs, [](const Buff& b) { return b.nome == "corrente"; });
      lancador.buffs.push_back(Buff{.nome = "corrente", .ate = tempo + p.valor2, .velocidadePct = p.valor1});
      break;
    default:
      break;
  }
}

void Partida::_efeito(Unidade& fonte, Unidade& alvo, const SkillDef& skill, double ox, double oy) {
  if (!alvo.vivo) return;
  const double t = tempo;
  Heroi* heroi = alvo.comoHeroi();
  const double resta = heroi ? 1 - heroi->tenacidade : 1;  // tenacity shortens hero crowd control
  switch (skill.efeito) {
    case Efeito::nenhum:
      break;
    case Efeito::lento: {
      const double antigo = alvo.lentoAte, novo = t + skill.efeitoDuracao;
      // A running slow that is at least as strong and as long stays untouched. Otherwise the
      // larger strength and the later end win: 0.3 until 10 met by 0.5 until 9 becomes 0.5 until
      // 10. An expired slow lends no strength, and tenacity is not applied here.
      if (antigo >= novo && alvo.lentidao >= skill.efeitoForca) break;
      alvo.lentidao = std::max(antigo > t ? alvo.lentidao : 0.0, skill.efeitoForca);
      alvo.lentoAte = std::max(antigo, novo);
      break;
    }
    case Efeito::atordoa:
      if (chefe(alvo)) break;
      // With tenacity 0.3 a stun of 1 second lasts 0.7; max keeps it from shortening a longer one
      // already running.
      alvo.atordoadoAte = std::max(alvo.atordoadoAte, t + skill.efeitoDuracao * resta);
      if (heroi) _cancelarRetorno(*heroi);
      break;
    case Efeito::prende:
      if (chefe(alvo)) break;
      alvo.presoAte = std::max(alvo.presoAte, t + skill.efeitoDuracao * resta);
      break;
    case Efeito::empurra: {
      if (chefe(alvo) || alvo.estrutura()) break;
      double vx = alvo.x - ox, vy = alvo.y - oy;
      double len = std::sqrt(vx * vx + vy * vy);
      // The origin and the target nearly coincide, so there is no usable direction and the push
      // goes sideways by the source's lado.
      if (len < 1) {
        vx = fonte.lado;
        vy = 0;
        len = 1;
      }
      // The floor keeps the divisions below finite. The speed is set so that the whole push covers
      // efeitoForca: 150 over 0.25 seconds is 600 per second.
      const double dur = std::max(skill.efeitoDuracao, 0.15);
      alvo.empurradoAte = t + dur;
      alvo.empurraoVx = vx / len * skill.efeitoForca / dur;
      alvo.empurraoVy = vy / len * skill.efeitoForca / dur;
      if (heroi) _cancelarRetorno(*heroi);
      break;
    }
    case Efeito::queima:
      _queimar(fonte, alvo, skill.tipoDano, skill.efeitoForca, skill.efeitoDuracao);
      break;
  }
}

void Partida::_acertoBasico(Unidade& atacante, Unidade& alvo, bool critico, double dano) {
  if (!alvo.vivo) return;
  causarDano(atacante, alvo, dano, TipoDano::fisico, {.basico = true, .critico = critico});
  if (Heroi* h = atacante.comoHeroi()) {
    // The && stops before ++ when the target is dead or the item is not held, so such hits do not
    // count towards the third.
    if (alvo.vivo && std::find(h->itens.begin(), h->itens.end(), "lamina_eclipse") != h->itens.end() &&
        ++h->golpesEspeciais > 2) {
      h->golpesEspeciais = 0;
      _efeitoItem(*h, alvo, "lamina_eclipse");
      causarDano(*h, alvo, h->nivel * 6 + 40, TipoDano::magico);
    }
    // A self-buff skill sets the charges and fixes golpeMagico at its cast. Each landed basic
    // spends one, and the last also removes the matching buff.
    if (h->estatica > 0) {
      --h->estatica;
      causarDano(*h, alvo, h->golpeMagico, TipoDano::magico, {.skill = true});
      if (h->estatica == 0) std::erase_if(h->buffs, [](const Buff& b) { return b.nome == "estatica"; });
    }
    // Two percent of maximum health over 2 seconds, counting at most 6000 health: up to 120 in
    // total, 60 per second.
    if (h->temBuff("furia"))
      _queimar(*h, alvo, TipoDano::magico, 0.02 * std::clamp(alvo.vidaMax, 0.0, 6000.0) / 2, 2);
  }
  fx.push_back({"h", alvo.x, alvo.y, atacante.time, {static_cast<double>(alvo.id), critico ? 1.0 : 0.0}});
}
