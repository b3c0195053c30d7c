// Damage and shields. Every damage of a match goes through causarDano: the rule and situational
// multipliers, then armour or magic resistance, then shields, then the hit itself with its
// bookkeeping (statistics, kill credit, reveal, lifesteal), the item and passive reactions, the
// damage number and, at zero health, the death.
#include <algorithm>
#include <cmath>

#include "dados/herois.hpp"
#include "partida.hpp"

namespace {

// Only presence matters, so a second copy of an item adds nothing to the effects tested through
// here.
bool possui(const Heroi& h, std::string_view item) {
  return std::find(h.itens.begin(), h.itens.end(), item) != h.itens.end();
}

// A living super creep of the team within 650 of the point (distance at most 650).
bool superTropaPerto(const std::vector<Unidade*>& unidades, int time, double x, double y) {
  for (const Unidade* u : unidades)
    if (u->tipo == 12 && u->vivo && u->time == time && base::dist2(u->x, u->y, x, y) <= 422500) return true;
  return false;
}

// A living creep of the team (super creeps included) closer than 900 to the point.
bool tropaPerto(const std::vector<Unidade*>& unidades, int time, double x, double y) {
  for (const Unidade* u : unidades)
    if (u->ehTropa() && u->vivo && u->time == time && base::dist2(u->x, u->y, x, y) < 810000) return true;
  return false;
}

}  // namespace

// Calls itself through _efeitosItensDano, which deals its extra damage as complete hits of their
// own. Health and positions may therefore have changed once that call returns.
void Partida::causarDano(Unidade& atacante, Unidade& alvo, double dano, TipoDano tipo, OpcoesDano opcoes) {
  const double t = tempo;
  double d = dano;
  // Writing !(d > 0) turns away NaN as well as zero and negative amounts.
  if (!alvo.vivo || !(d > 0) || alvo.estaseAte > t) return;
  if (alvo.estrutura()) {
    const Torre* torre = alvo.comoTorre();
    if (!torre || !podeAtacarEstrutura(*torre)) return;
  }

  Heroi* heroiAtacante = atacante.comoHeroi();
  Heroi* heroiAlvo = alvo.comoHeroi();

  // Multipliers, one after another on the running amount.
  if (regras205 && atacante.tipo >= 1 && atacante.tipo <= 3 && superTropaPerto(unidades, atacante.time, atacante.x, atacante.y))
    d *= 1.25;
  // Each point adds 2 %. A team with 4 stacks of kind 0 and the matching soul has 4 + 3 = 7
  // points, so 100 becomes 114.
  if (regras205 && heroiAtacante) d *= 1 + 0.02 * poderSentinela(atacante.time, 0);
  if (heroiAtacante) {
    if (heroiAtacante->talento == "implacavel" && heroiAlvo && alvo.vida < alvo.vidaMax / 2) d *= 1.08;
    if (alvo.ehFera()) d *= 1 + atacante.danoFeras;
    // The team is checked before it indexes fortalecidoAte, which keeps neutral units out of the
    // lookup.
    if (alvo.estrutura() && atacante.time >= 0 && atacante.time <= 1 &&
        t < fortalecidoAte[static_cast<size_t>(atacante.time)])
      d *= 1.25;
  }
  if (atacante.tipo == 3 && alvo.estrutura()) d *= 1.6;
  if (regras200 && atacante.ehTropa() && alvo.estrutura()) d *= 1.8;
  if (alvo.tipo == 4) {
    const Torre* torre = alvo.comoTorre();
    // The rule can only shorten the period: a setting of 300 becomes 150, while 90 stays 90.
    const double fortificacao = regras200 ? std::min(balanceamento.fortificacao, 150.0) : balanceamento.fortificacao;
    if (torre && torre->nivel == 0 && arena.id == "vale" && t < fortificacao) d *= 0.6;
    // The creeps are looked for around the tower, not around the hero. Together with the factor
    // above, a lone hero early on deals 0.6 * 0.5 = 30 %.
    if (atacante.tipo == 0 && !tropaPerto(unidades, atacante.time, alvo.x, alvo.y)) d *= 0.5;
  }
  if (heroiAlvo && heroiAlvo->talento == "muralha") d *= 0.94;

  // Mitigation.
  if (tipo == TipoDano::fisico) d *= 100 / (100 + std::max(0.0, alvo.armadura - atacante.penetracao));
  else if (tipo == TipoDano::magico) d *= 100 / (100 + std::max(0.0, alvo.resistencia - atacante.penetracaoMagica));

  // Shield. Extra shield damage wears the shield faster without raising what passes through.
  if (alvo.escudo > 0 && alvo.escudoAte > t) {
    const double m = heroiAtacante ? 1 + heroiAtacante->danoEscudoExtra : 1;
    // Here a is counted in shield points, and a / m turns it back into damage. With d = 60, m =
    // 1.5 and a shield of 30, a is 30, which absorbs 20 damage and lets 40 through.
    const double a = std::min(alvo.escudo, d * m);
    alvo.escudo -= a;
    d = std::max(0.0, d - a / m);
  }

  if (heroiAtacante && heroiAtacante->cortaCura > 0 && heroiAlvo && alvo.time != atacante.time) {
    // An expired reduction counts as zero, so it cannot outweigh a new one. While one is active
    // the stronger value stays and the time is extended, even by a weaker hit.
    const double atual = alvo.curaReduzidaAte > t ? alvo.curaReducao : 0;
    alvo.curaReducao = std::max(heroiAtacante->cortaCura, atual);
    alvo.curaReduzidaAte = std::max(alvo.curaReduzidaAte, t + 3);
  }

  // The hit.
  alvo.atingidoEm = t;
  const V2 direcao = V2(alvo.x - atacante.x, alvo.y - atacante.y).unit();
  alvo.golpeDx = direcao.x;
  alvo.golpeDy = direcao.y;
  // The loss is not clipped to the health left, so a hit of 200 on 50 health counts 200 in the
  // statistics and lifesteal below.
  alvo.vida -= d;
  alvo.emCombateAte = t + 3;

  // Runs after the loss because its low-health checks read the new health; a shield raised there
  // helps only against later damage.
  _efeitosItensDano(atacante, alvo, opcoes.basico, opcoes.skill, d);

  atacante.emCombateAte = t + 3;

  if (heroiAtacante) {
    if (alvo.tipo == 0) {
      heroiAtacante->danoHerois += d;
      heroiAtacante->reveladoAte = t + 1.2;
      // _torre and _alvoTropa read this time to find who recently hit a hero they protect. It is
      // set even when a shield took the whole hit.
      alvo.atingidoPorSlot[heroiAtacante->slot] = t;
    } else if (alvo.estrutura()) {
      heroiAtacante->danoTorres += d;
    }
    if (opcoes.basico && heroiAtacante->rouboVida > 0) _curaPropria(*heroiAtacante, heroiAtacante->rouboVida * d);
    if (opcoes.skill && heroiAtacante->vampirismo > 0)
      _curaPropria(*heroiAtacante, heroiAtacante->vampirismo * d * (alvo.tipo == 0 ? 1 : 0.35));
  }

  if (heroiAlvo) {
    Heroi& h = *heroiAlvo;
    const PassivaDef& passiva = h.def->passiva;
    h.danoRecebido += d;
    if (passiva.tipo == TipoPassiva::ressonanciaContato && heroiAtacante && atacante.time != h.time) {
      // Only damage that got past the shield is stored, on top of what has not expired, up to
      // valor2 of maximum health. Each hit restarts the 6 s.
      const double guardada = h.memoriaAte > t ? h.memoria : 0;
      h.memoria = std::min(passiva.valor2 * h.vidaMax, guardada + passiva.valor1 * d);
      h.memoriaAte = t + 6;
    }
    _cancelarRetorno(h);
    // passivaAte is the recharge: valor3 sets its length, valor1 the shield as a share of maximum
    // health and valor2 its duration.
    if (passiva.tipo == TipoPassiva::escudoVidaBaixa && h.vida > 0 && h.vida < 0.4 * h.vidaMax && !(h.passivaAte > t)) {
      h.passivaAte = t + passiva.valor3;
      _escudo(h, h, passiva.valor1 * h.vidaMax, passiva.valor2);
    }
  }

  // A monster's camp turns on whoever hits it.
  if (Fera* fera = alvo.comoFera(); fera && (atacante.time == 0 || atacante.time == 1)) {
    for (Acampamento& camp : acampamentos) {
      if (camp.def->id != fera->acampamento) continue;
      for (Fera* f : camp.feras) {
        // A monster with a living target keeps it. Clearing voltando matters for the whole camp,
        // since _fera ignores its target while walking back.
        if (f->vivo && (!f->alvo || !f->alvo->vivo)) f->alvo = &atacante;
        f->voltando = false;
      }
    }
  }

  if (!opcoes.silencioso) {
    const double codigo = opcoes.critico ? 3 : static_cast<double>(static_cast<int>(tipo));
    fx.push_back({"d", alvo.x, alvo.y, atacante.time,
                  {static_cast<double>(alvo.id), std::round(d), codigo, static_cast<double>(atacante.id)}});
  }

  if (regras205 && heroiAtacante && heroiAtacante->anciaAte > t && heroiAlvo && alvo.time != atacante.time &&
      alvo.vida > 0 && alvo.vida < 0.15 * alvo.vidaMax) {
    // Zero health hands the kill to the check below. With 2000 maximum health this happens under
    // 300.
    alvo.vida = 0;
    eventos.push_back(Json::array({"execucao_ancia", heroiAtacante->slot, heroiAlvo->slot}));
  }

  if (alvo.vida <= 0) {
    // Type 13 never dies: its health is refilled instead.
    if (alvo.tipo == 13) alvo.vida = alvo.vidaMax;
    else _morrer(alvo, atacante);
  }
}

void Partida::_escudo(Heroi& doador, Unidade& alvo, double quantidade, double duracao) {
  const double t = tempo;
  double q = quantidade * (1 + doador.curaEscudo);
  // Healing stored by curar is released whole into the next shield for another unit. It is added
  // after the curaEscudo bonus, which curar had already applied.
  if (&doador != &alvo && doador.def->passiva.tipo == TipoPassiva::memoriaCura && doador.memoriaAte > t) {
    q += doador.memoria;
    doador.memoria = 0;
    doador.memoriaAte = 0;
  }
  // Shields add up and share the later end: 100 with 1 s left plus 200 for 3 s gives 300 for 3 s.
  alvo.escudo = (alvo.escudoAte > t ? alvo.escudo : 0) + q;
  alvo.escudoAte = std::max(alvo.escudoAte, t + duracao);
  fx.push_back({"e", alvo.x, alvo.y, alvo.time, {static_cast<double>(alvo.id), std::round(q)}});
}

void Partida::_cancelarRetorno(Heroi& h) {
  // Zero means no return is under way, so ordinary hits send no cancel effect.
  if (!(h.retornoAte > 0)) return;
  h.retornoAte = 0;
  fx.push_back({"Rx", h.x, h.y, -1, {static_cast<double>(h.id)}});
}

void Partida::_efeitosItensDano(Unidade& atacante, Unidade& alvo, bool basico, bool skill, double dano) {
  const double t = tempo;
  Heroi* a = atacante.comoHeroi();
  Heroi* b = alvo.comoHeroi();
  if (a && b && a->time != b->time) {
    // Livingember: skills that hit a hero burn it once every 4 s per target.
    if (skill && possui(*a, "brasa_viva")) {
      const double livre = a->itemRecargas.valor(b->id, 0.0);
      if (!(livre > t) && b->vida > 0) {
        // The recharge is kept by the attacker under the target's id, so each target has its own.
        a->itemRecargas[b->id] = t + 4;
        _efeitoItem(*a, *b, "brasa_viva");
        causarDano(*a, *b, 30 + 0.15 * a->poder, TipoDano::magico);
      }
    }
    // Thistles: basic attacks against the holder hurt the attacker back.
    if (basico && a->vivo && possui(*b, "couraca_cardos")) {
      _efeitoItem(*b, *a, "couraca_cardos");
      // The holder becomes the attacker and gets the credit. The base is the damage left after
      // mitigation and shield: 200 gives 10 + 50 = 60 before resistance.
      causarDano(*b, *a, 10 + 0.25 * dano, TipoDano::magico);
    }
  }
  // Twilight: a shield when the holder drops low, once every 40 s.
  if (b && b->vida > 0 && b->vida < 0.35 * b->vidaMax && !(b->itemEfeitoAte > t) && possui(*b, "egide_crepusculo")) {
    b->itemEfeitoAte = t + 40;
    _efeitoItem(*b, *b, "egide_crepusculo");
    _escudo(*b, *b, 0.1 * b->vidaMax + 300, 3);
  }
}
