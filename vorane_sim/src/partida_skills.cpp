// Skill casting: the checks that accept or drop a cast, the aim, the eight skill kinds, the
// cooldown and the passives that react to a cast. Spells and item actives enter here too and
// live in partida_centelhas.cpp; projectile flight, zone pulses and the hits themselves live
// with the projectile pass.
#include <cmath>
#include <numbers>

#include "partida.hpp"

namespace {

constexpr double kPi = std::numbers::pi;

// Kinds that no skill may target: towers, cores, the relic and inhibitors.
bool intocavel(const Unidade& u) { return u.tipo == 4 || u.tipo == 5 || u.tipo == 10 || u.tipo == 11; }

// The facing direction (direcao × 45°) as a unit vector.
V2 frente(const Unidade& u) {
  const double a = u.direcao * (kPi / 4);
  return {std::cos(a), std::sin(a)};
}

double r(double v) { return std::round(v); }  // halves away from zero

}  // namespace

// An unset fourth slot counts as s3; only choosing the spell takes it away.
bool Partida::temS3(const Heroi& h) const { return regras200 && h.quarta != std::optional<std::string>("spell"); }

bool Partida::alvoValidoSkill(const Heroi& lancador, const Unidade& alvo, bool travado) const {
  if (!alvo.vivo || alvo.time == lancador.time || intocavel(alvo)) return false;
  // A locked target that the caster's team cannot see is still accepted within 300 units (90000 is
  // 300 squared). Other team numbers skip the test, since the team indexes visivelPor.
  if (travado && lancador.time >= 0 && lancador.time <= 1 && !alvo.visivelPor[static_cast<size_t>(lancador.time)])
    return base::dist2(lancador.x, lancador.y, alvo.x, alvo.y) <= 90000;
  return true;
}

// Works on squared distances and shrinks the limit with each better match, so a unit exactly at
// distancia is left out and the earlier one wins a tie. For teams 0 and 1, unseen units are no
// candidates.
Unidade* Partida::maisProximoInimigo(const Unidade& u, double distancia, bool soHerois) const {
  Unidade* melhor = nullptr;
  double melhorD = distancia * distancia;
  for (Unidade* o : unidades) {
    // Kind, team and distance first: they turn most units away.
    if ((soHerois && o->tipo != 0) || o->time == u.time) continue;
    const double d = base::dist2(u.x, u.y, o->x, o->y);
    if (!(d < melhorD) || !o->vivo || intocavel(*o)) continue;
    if ((u.time == 0 || u.time == 1) && !o->visivelPor[static_cast<size_t>(u.time)]) continue;
    melhorD = d;
    melhor = o;
  }
  return melhor;
}

// The order of the checks matters: a dash blocks every key, while an item active is passed on
// before the stun, knock-back and stasis test, so these do not stop it here. A refused cast simply
// returns, without cooldown or effect.
void Partida::lancar(Heroi& h, const std::string& k, std::optional<double> ax, std::optional<double> ay,
                     std::optional<int> alvo) {
  if (!h.vivo) return;
  if (tempo < h.investidaAte) return;
  if (k == "ativo") {
    usarAtivo(h, alvo.value_or(0), ax, ay);
    return;
  }
  if (tempo < h.atordoadoAte || tempo < h.empurradoAte || tempo < h.estaseAte) return;
  if (k == "atk") {
    h.atacarAte = tempo + 0.45;
    h.alvoId = alvo;
    _cancelarRetorno(h);
    return;
  }
  if (k == "spell") {
    if (h.quarta != std::optional<std::string>("s3")) _centelha(h, ax, ay);
    return;
  }
  // The choice of skill below takes whatever is not s1, s2 or s3 as the ultimate, so other keys
  // must be stopped here.
  if (!(k == "s1" || k == "s2" || k == "ult" || (k == "s3" && temS3(h)))) return;
  const int rank = h.ranks.valor(k, 0);
  if (rank <= 0) return;
  // recargas holds the moment the skill is ready again, not the time left.
  if (h.recargas.valor(k, 0.0) > tempo) return;
  const HeroiDef& d = *h.def;
  const SkillDef& skill = k == "s1" ? d.s1 : k == "s2" ? d.s2 : k == "s3" ? d.s3 : d.ult;

  V2 mira;
  if (ax && ay) {
    mira = {*ax, *ay};
  } else {
    // Without both aim coordinates the search goes 250 past the reach, heroes first and then other
    // enemies, so the aim may fall on one still too far to hit.
    const double alcance = std::max(skill.alcance, skill.raio) + 250;
    const Unidade* u = maisProximoInimigo(h, alcance, true);
    if (!u) u = maisProximoInimigo(h, alcance);
    if (u) mira = {u->x, u->y};
    else mira = V2{h.x, h.y} + frente(h) * std::max(skill.alcance, 200.0);
  }
  const V2 dir = (mira - V2{h.x, h.y}).unit();
  h.olhar(dir.x, dir.y);

  // A cast that finds no target ends here, with no cooldown, passive or lost recall; the hero has
  // already turned.
  if (!_executarSkill(h, skill, rank, dir, mira.x, mira.y)) return;

  // A base of 10 seconds with a reduction of 0.2 and a multiplier of 1 gives 8.
  h.recargas[k] = tempo + skill.recargaNo(rank) * (1 - h.reducaoRecarga) * recargaMult();
  h.lancouEm = tempo;
  h.ultimaSkill = k;
  h.emCombateAte = tempo + 3;
  _cancelarRetorno(h);
  fx.push_back({"s", h.x, h.y, h.time,
                {static_cast<double>(h.id), static_cast<double>(d.codigoSlot(skill)), r(dir.x * 100), r(dir.y * 100)}});

  const PassivaDef& p = d.passiva;
  if (p.tipo == TipoPassiva::escudoAposSkill) _escudo(h, h, p.valor1 * h.vidaMax, p.valor2);
  else if (p.tipo == TipoPassiva::golpeForteAposSkill) h.proximoGolpeForte = std::max(h.proximoGolpeForte, p.valor1);
}

// Returns false only when a targeted skill finds nobody, which lancar treats as no cast.
// Projectiles, areas and zones are queued here and do their damage in _projeteis and _zonas;
// cones, bursts and jumps hit at once through _acertarSkill.
bool Partida::_executarSkill(Heroi& h, const SkillDef& s, int rank, V2 dir, double miraX, double miraY) {
  const int codigo = h.def->codigoEfeito(s);
  const double cod = codigo;
  // Target point of areas and zones: the aim, pulled back to the skill's reach.
  auto pontoAlcance = [&]() {
    V2 p{miraX, miraY};
    // An aim 900 away with a reach of 600 becomes the point 600 along dir; a nearer aim is used as
    // it is.
    if (base::distancia(h.x, h.y, p.x, p.y) > s.alcance) p = V2{h.x, h.y} + dir * s.alcance;
    return p;
  };
  // An area (it lands once, inicio == fim) or a zone (it pulses from inicio to fim) at p.
  auto novaZona = [&](V2 p, double inicio, double fim) {
    Zona& z = zonas.emplace_back();
    z.dono = &h;
    z.x = p.x;
    z.y = p.y;
    z.raio = s.raio;
    // The entry keeps pointers to the skill and the hero, so both must outlive it.
    z.skill = &s;
    z.rank = rank;
    z.inicio = inicio;
    z.fim = fim;
  };
  switch (s.tipo) {
    case TipoSkill::projetil: {
      Projetil& pr = projeteis.emplace_back(novoId(), h, h.x, h.y, dir.x, dir.y, s.velocidade, s.alcance, s.largura);
      pr.skill = &s;
      pr.rank = rank;
      fx.push_back({"p", h.x, h.y, h.time,
                    {static_cast<double>(pr.id), r(h.x), r(h.y), r(dir.x * 1000), r(dir.y * 1000), r(s.velocidade),
                     r(s.alcance), r(s.largura), cod}});
      return true;
    }
    case TipoSkill::area: {
      const V2 p = pontoAlcance();
      novaZona(p, tempo + s.atraso, tempo + s.atraso);
      fx.push_back({"a", p.x, p.y, h.time, {r(p.x), r(p.y), r(s.raio), r(s.atraso * 1000), cod}});
      return true;
    }
    case TipoSkill::investida: {
      const V2 alvo = V2{h.x, h.y} + dir * s.alcance;
      const V2 fim = mapa.ateParede(h.x, h.y, alvo.x, alvo.y, h.raio);
      // At 1700 per second, 510 units take 0.3 seconds. The floor of a fifteenth gives even a dash
      // of no length a duration.
      const double duracao = std::max(base::distancia(h.x, h.y, fim.x, fim.y) / 1700, 1.0 / 15);
      h.investidaAte = tempo + duracao;
      h.investidaVx = dir.x * 1700;
      h.investidaVy = dir.y * 1700;
      h.investidaX = fim.x;
      h.investidaY = fim.y;
      h.investidaSkill = &s;
      h.investidaRank = rank;
      // Units hit by an earlier dash must not count as hit by this one.
      h.investidaAtingidos.clear();
      if (s.golpeForte > 0) h.proximoGolpeForte = std::max(h.proximoGolpeForte, s.golpeForte);
      fx.push_back({"i", h.x, h.y, h.time, {static_cast<double>(h.id), r(fim.x), r(fim.y), cod}});
      return true;
    }
    case TipoSkill::cone: {
      const double a0 = std::atan2(dir.y, dir.x);
      const double dano = s.danoAcerto(rank, h.ataque, h.poder, h.vidaMax);
      // Walks a copy, so a change to unidades during a hit cannot upset the loop; each unit is
      // checked when its turn comes.
      const std::vector<Unidade*> copia = unidades;
      for (Unidade* u : copia) {
        if (!alvoValidoSkill(h, *u)) continue;
        const double d = base::distancia(h.x, h.y, u->x, u->y);
        if (d - u->raio > s.alcance) continue;
        double a = std::atan2(u->y - h.y, u->x - h.x) - a0;
        // Brings the difference back to between -180 and 180 degrees: facing 170 with a unit at
        // -170 gives -340, which becomes 20.
        if (a > kPi) a -= 2 * kPi;
        else if (a < -kPi) a += 2 * kPi;
        a = std::abs(a);
        // Half the cone, largura being its full angle in degrees, plus the angle the body fills:
        // 60 gives 30, and a radius of 40 at distance 200 adds about 11.
        const double metade = std::atan2(u->raio, std::max(d, 1.0)) + s.largura * kPi / 360;
        if (a <= metade) _acertarSkill(h, *u, s, dano, h.x, h.y);
      }
      fx.push_back({"c", h.x, h.y, h.time,
                    {r(h.x), r(h.y), r(dir.x * 1000), r(dir.y * 1000), r(s.alcance), r(s.largura), cod}});
      return true;
    }
    case TipoSkill::proprio: {
      // Casting again replaces this buff instead of stacking it.
      std::erase_if(h.buffs, [&](const Buff& b) { return b.nome == s.id; });
      Buff b;
      b.nome = std::string(s.id);
      b.ate = tempo + s.duracaoBonus;
      b.ataquePct = s.bonusAtaque;
      b.defesaPct = s.bonusArmadura;
      b.velAtaquePct = s.bonusVelAtaque;
      b.velocidadePct = s.bonusVelocidade;
      b.danoAura = s.danoAuraPorSegundo(rank);
      b.raioAura = s.auraRaio;
      h.buffs.push_back(b);
      if (s.cargas > 0) {
        // The charges are set, not added to those left, and the blow's damage is fixed now;
        // _acertoBasico uses both.
        h.estatica = s.cargas;
        h.golpeMagico = s.danoAcerto(rank, h.ataque, h.poder, h.vidaMax);
        Buff e;
        e.nome = "estatica";
        e.ate = tempo + s.duracaoBonus;
        h.buffs.push_back(e);
      }
      fx.push_back({"u", h.x, h.y, h.time, {static_cast<double>(h.id), cod, r(s.duracaoBonus * 1000)}});
      return true;
    }
    case TipoSkill::emVolta: {
      const double dano = s.danoAcerto(rank, h.ataque, h.poder, h.vidaMax);
      // A skill with no damage figures of its own skips the hits, and with them its effect on
      // enemies.
      if (dano > 0 && (s.danoBase > 0 || s.razaoVida > 0 || s.razaoAtaque > 0 || s.razaoPoder > 0)) {
        const std::vector<Unidade*> copia = unidades;
        for (Unidade* u : copia)
          if (alvoValidoSkill(h, *u) && base::distancia(h.x, h.y, u->x, u->y) - u->raio <= s.raio)
            _acertarSkill(h, *u, s, dano, h.x, h.y);
      }
      const double escudo = s.escudo(rank, h.vidaMax, h.poder);
      const double cura = s.cura(rank, h.poder, h.vidaMax);
      const std::vector<Heroi*> copia = herois;
      for (Heroi* a : copia) {
        if (!a->vivo || a->time != h.time) continue;
        // The caster is included at any distance; allies need afetaAliados and their centre within
        // the radius, while enemies above were measured to the edge of the body.
        if (a != &h && !(s.afetaAliados && base::dist2(h.x, h.y, a->x, a->y) <= s.raio * s.raio)) continue;
        if (escudo > 0) _escudo(h, *a, escudo, s.duracaoBonus);
        if (cura > 0) curar(h, *a, cura);
        if (s.bonusVelocidade > 0) {
          Buff b;
          b.nome = std::string(s.id) + "_v";
          b.ate = tempo + s.duracaoBonus;
          b.velocidadePct = s.bonusVelocidade;
          a->buffs.push_back(b);
        }
      }
      fx.push_back({"o", h.x, h.y, h.time, {r(h.x), r(h.y), r(s.raio), cod}});
      return true;
    }
    case TipoSkill::alvo: {
      // The candidate nearest the aim point; an earlier one wins a tie.
      Unidade* escolhido = nullptr;
      double melhor = 0;
      auto considerar = [&](Unidade* u) {
        if (!alvoValidoSkill(h, *u, true)) return;
        if (base::distancia(h.x, h.y, u->x, u->y) - u->raio > s.alcance) return;
        const double d = base::dist2(u->x, u->y, miraX, miraY);
        if (!escolhido || d < melhor) {
          escolhido = u;
          melhor = d;
        }
      };
      // Heroes go first; other units are considered only when no hero fits, even if one stands
      // nearer the aim.
      for (Heroi* a : herois) considerar(a);
      if (!escolhido)
        for (Unidade* u : unidades)
          if (!u->comoHeroi()) considerar(u);
      if (!escolhido) return false;
      _saltarNoAlvo(h, s, rank, *escolhido);
      return true;
    }
    case TipoSkill::zona: {
      const V2 p = pontoAlcance();
      novaZona(p, tempo, tempo + s.duracao);
      fx.push_back({"z", p.x, p.y, h.time, {r(p.x), r(p.y), r(s.raio), r(s.duracao * 1000), cod}});
      return true;
    }
  }
  return true;
}

void Partida::_saltarNoAlvo(Heroi& h, const SkillDef& s, int rank, Unidade& alvo) {
  const V2 u = (V2{h.x, h.y} - V2{alvo.x, alvo.y}).unit();
  // Aims for the side the hero came from, with the bodies touching: radii of 40 and 30 put it 70
  // from the target's centre, before the shift to a walkable point.
  const V2 perto = V2{alvo.x, alvo.y} + u * (alvo.raio + h.raio);
  const V2 pouso = mapa.maisProximoAndavel(perto.x, perto.y, h.raio);
  fx.push_back({"i", h.x, h.y, h.time,
                {static_cast<double>(h.id), r(pouso.x), r(pouso.y), static_cast<double>(h.def->codigoEfeito(s))}});
  // The move is immediate, so the effect above had to be pushed first to carry the starting
  // position.
  h.x = pouso.x;
  h.y = pouso.y;
  double dano = s.danoAcerto(rank, h.ataque, h.poder, h.vidaMax);
  // A target at 500 of 2000 health takes 300 more with a ratio of 0.2.
  if (s.razaoVidaFaltante > 0) dano += s.razaoVidaFaltante * (alvo.vidaMax - alvo.vida);
  _acertarSkill(h, alvo, s, dano, pouso.x, pouso.y);
  const V2 olhar = (V2{alvo.x, alvo.y} - V2{h.x, h.y}).unit();
  h.olhar(olhar.x, olhar.y);
}
