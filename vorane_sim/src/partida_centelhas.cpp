// The six spells and the six item actives. Both are cast through Partida::lancar, which has
// already refused dead and dashing heroes; the spell also had the stun checks made for it, the
// actives make their own because one of them works while stunned.
#include <cmath>
#include <numbers>

#include "partida.hpp"

namespace {

double r(double v) { return std::round(v); }  // halves away from zero

// Raises the unit's slow to at least `fracao` and keeps it for at least `duracao` from now.
void lentificar(Unidade& u, double agora, double fracao, double duracao) {
  // A slow that has run out counts as 0 here, so its old fraction can't outlive it. This must read
  // lentoAte before the next line extends it. With 0.4 still running for 1 s, a new 0.3 for 2 s
  // leaves 0.4 for the full 2 s.
  u.lentidao = std::max(u.lentoAte > agora ? u.lentidao : 0.0, fracao);
  u.lentoAte = std::max(u.lentoAte, agora + duracao);
}

}  // namespace

// Each branch that finds nothing to do returns early, before the cooldown is set at the end, so a
// failed cast costs nothing and can be tried again at once.
void Partida::_centelha(Heroi& h, std::optional<double> ax, std::optional<double> ay) {
  if (h.recargas.valor("spell", 0.0) > tempo) return;
  const CentelhaDef& c = itens::centelhaPorId(h.centelha);
  if (c.id == "salto") {
    V2 dir;
    // An aim point within 8 units of the hero gives no usable direction, so the movement vector is
    // used instead, and the facing if the hero stands still.
    if (ax && ay && base::distancia(*ax, *ay, h.x, h.y) > 8) {
      dir = V2{*ax - h.x, *ay - h.y};
    } else {
      dir = V2{h.movX, h.movY};
      if (dir.comprimento() < 0.01) {
        // direcao counts eighths of a turn: 2 gives pi/2, which is the vector (0, 1).
        const double a = h.direcao * (std::numbers::pi / 4);
        dir = V2{std::cos(a), std::sin(a)};
      }
    }
    const V2 u = dir.unit();
    // The aim sets only the direction; the jump always tries for the full range, even when the
    // point is nearer.
    const V2 alvo = V2{h.x, h.y} + u * c.alcance;
    const V2 fim = mapa.ateParede(h.x, h.y, alvo.x, alvo.y, h.raio, true);
    if (base::distancia(h.x, h.y, fim.x, fim.y) < 40) return;
    // Pushed before the hero moves, because it needs both the start and the end point.
    fx.push_back({"sl", h.x, h.y, -1, {static_cast<double>(h.id), r(h.x), r(h.y), r(fim.x), r(fim.y)}});
    h.x = fim.x;
    h.y = fim.y;
  } else if (c.id == "restauro") {
    curar(h, h, 0.18 * h.vidaMax);
    const std::vector<Heroi*> copia = herois;
    // The radius is 600, compared squared. The caster is skipped, having already had the 18% heal.
    for (Heroi* a : copia)
      if (a != &h && a->vivo && a->time == h.time && base::dist2(h.x, h.y, a->x, a->y) < 360000)
        curar(h, *a, 0.1 * a->vidaMax);
    fx.push_back({"o", h.x, h.y, h.time, {r(h.x), r(h.y), 600, 900}});
  } else if (c.id == "ignicao") {
    Unidade* alvo = maisProximoInimigo(h, c.alcance, true);
    if (!alvo) return;
    causarDano(h, *alvo, h.nivel * 25 + 120, TipoDano::verdadeiro);
    lentificar(*alvo, tempo, 0.3, 2);
    fx.push_back({"h", alvo->x, alvo->y, h.time, {static_cast<double>(alvo->id), 3}});
  } else if (c.id == "egide") {
    _escudo(h, h, h.nivel * 35 + 220, 3);
  } else if (c.id == "ceifa") {
    Unidade* alvo = nullptr;
    double melhor = 0;
    for (Unidade* u : unidades) {
      if (!u->vivo || u->time == h.time || !(u->ehTropa() || u->ehFera())) continue;
      // Measured to the edge of the target, so large units can be reached from further away.
      const double d = base::distancia(h.x, h.y, u->x, u->y) - u->raio;
      if (d <= c.alcance && (!alvo || d < melhor)) {
        alvo = u;
        melhor = d;
      }
    }
    if (!alvo) return;
    causarDano(h, *alvo, h.nivel * 40 + 450, TipoDano::verdadeiro);
    fx.push_back({"h", alvo->x, alvo->y, h.time, {static_cast<double>(alvo->id), 4}});
  } else if (c.id == "arrancada") {
    Buff b;
    b.nome = "arrancada";
    b.ate = tempo + 4;
    b.velocidadePct = 0.5;
    h.buffs.push_back(b);
  }
  h.recargas["spell"] = tempo + c.recarga;
  _cancelarRetorno(h);
  fx.push_back({"sp", h.x, h.y, h.time,
                {static_cast<double>(h.id), static_cast<double>(itens::posicaoCentelha(c.id))}});
}

bool Partida::usarAtivo(Heroi& h, int slot, std::optional<double> ax, std::optional<double> ay) {
  if (!regras200 || slot < 0 || slot >= static_cast<int>(h.itens.size())) return false;
  const ItemDef* item = itens::itemPorId(h.itens[static_cast<size_t>(slot)]);
  if (!item || !item->ativo) return false;
  // The cooldown belongs to the item id, not the slot, so two copies of one item share it.
  const std::string chave = "at_" + std::string(item->id);
  if (h.recargas.valor(chave, 0.0) > tempo) return false;
  const std::string_view id = item->id;
  if (id != "pulso_libertador" && (tempo < h.atordoadoAte || tempo < h.empurradoAte || tempo < h.estaseAte))
    return false;

  if (id == "ampulheta_veu") {
    h.estaseAte = tempo + 2;
    _cancelarRetorno(h);
  } else if (id == "pulso_libertador") {
    // A time of 0 is already past, which ends the effect; lentificar will then ignore the old
    // fraction too.
    h.atordoadoAte = 0;
    h.presoAte = 0;
    h.lentoAte = 0;
    h.empurradoAte = 0;
  } else if (id == "egide_coral") {
    const double escudo = 0.12 * h.vidaMax + 150;
    const std::vector<Heroi*> copia = herois;
    // The caster is at distance 0 and gets the shield as well. With 2000 vidaMax it is 390 for
    // everyone, since it scales with the caster's health and not the receiver's.
    for (Heroi* a : copia)
      if (a->vivo && a->time == h.time && base::dist2(h.x, h.y, a->x, a->y) < 360000) _escudo(h, *a, escudo, 3);
  } else if (id == "lamina_veloz") {
    Buff b;
    b.nome = "lamina_veloz";
    b.ate = tempo + 3;
    b.velocidadePct = 0.4;
    h.buffs.push_back(b);
    _stats(h);
  } else if (id == "orbe_gelido") {
    // Each missing coordinate falls back by itself; with neither, the point lies 300 units to the
    // side given by lado.
    V2 p{ax.value_or(h.x + h.lado * 300), ay.value_or(h.y)};
    const double d = base::distancia(h.x, h.y, p.x, p.y);
    // Pulls a far point back along the same line: at d = 1400 the offset is halved. A zero d never
    // reaches the division.
    if (d > 700) p = V2{h.x, h.y} + (p - V2{h.x, h.y}) * (700 / d);
    const double dano = h.poder * 0.3 + 100;
    const std::vector<Unidade*> copia = unidades;
    for (Unidade* u : copia) {
      if (!u->vivo || u->time == h.time || u->estrutura()) continue;
      if (base::dist2(u->x, u->y, p.x, p.y) > 380.0 * 380.0) continue;
      OpcoesDano o;
      o.skill = true;
      causarDano(h, *u, dano, TipoDano::magico, o);
      lentificar(*u, tempo, 0.4, 2);
    }
    fx.push_back({"o", p.x, p.y, h.time, {r(p.x), r(p.y), 380, 700}});
  } else if (id == "garra_rubra") {
    Unidade* alvo = maisProximoInimigo(h, 500, true);
    if (!alvo) return false;
    const double dano = h.ataque * 0.6 + 120;
    causarDano(h, *alvo, dano, TipoDano::fisico);
    // Heals half of the computed damage, whatever the target really lost: 200 ataque gives 240
    // damage and 120 healing.
    curar(h, h, dano / 2);
    fx.push_back({"h", alvo->x, alvo->y, h.time, {static_cast<double>(alvo->id), 3}});
  } else {
    return false;
  }
  // Reached only when a branch has acted; no target or an unknown id returns false above and
  // leaves the item ready.
  h.recargas[chave] = tempo + item->recargaAtivo;
  fx.push_back({"it", h.x, h.y, -1,
                {static_cast<double>(h.id), static_cast<double>(h.id), static_cast<double>(itens::posicaoItem(id))}});
  return true;
}
