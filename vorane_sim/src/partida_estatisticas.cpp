// Hero statistics: every derived number of a hero recomputed from scratch, from its definition
// and level, its items and resonance, its talent, buffs and passive, the heroes around it, the
// rule switches and the balance settings. Nothing is ever adjusted in place.
#include <algorithm>
#include <string>
#include <vector>

#include "dados/herois.hpp"
#include "dados/itens.hpp"
#include "partida.hpp"

namespace {

bool listasIguais(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (!base::mesmoTexto(a[i], b[i])) return false;
  return true;
}

}  // namespace

int Partida::poderSentinela(int time, int tipo) const {
  if (time < 0 || time > 1 || tipo < 0 || tipo > 3) return 0;
  const auto t = static_cast<size_t>(time);
  return pilhas[t][static_cast<size_t>(tipo)] + (almas[t] == tipo ? 3 : 0);
}

const Partida::ResumoHeroi& Partida::_resumo(const Heroi& h) {
  // The summary is worked out from the hero's own fields alone, so the entry it is kept in decides
  // nothing but how often it is reused: the roster slot is tried first (heroes are listed in
  // roster order), then the list is searched.
  ResumoHeroi* r = &_resumoAvulso;
  const size_t dica = static_cast<size_t>(h.slot);
  size_t posicao = h.slot >= 0 && dica < herois.size() && herois[dica] == &h ? dica : herois.size();
  for (size_t i = 0; posicao == herois.size() && i < herois.size(); ++i)
    if (herois[i] == &h) posicao = i;
  if (posicao < herois.size()) {
    if (_resumos.size() < herois.size()) _resumos.resize(herois.size());
    r = &_resumos[posicao];
  }
  if (r->def == h.def && r->ressonancia == h.ressonancia && listasIguais(r->itens, h.itens) &&
      base::mesmoTexto(r->talento, h.talento))
    return *r;

  static const ItemDef* const kBotas = itens::itemPorId("botas_relampago");
  r->def = h.def;
  r->ressonancia = h.ressonancia;
  r->itens = h.itens;
  r->talento = h.talento;

  // Items in inventory order, then the resonance: the first 17 fields add up, the last three
  // keep the largest value. An id missing from the table counts for nothing.
  r->total = Bonus{};
  r->botas = false;
  for (const std::string& id : h.itens) {
    const ItemDef* item = itens::itemPorId(id);
    if (!item) continue;
    r->total.acumular(item->bonus);
    if (item == kBotas) r->botas = true;
  }
  r->total.acumular(h.ressonancia->bonus);

  // Talent: the first of these that matches ("rastro" only counts out of combat).
  r->roubo = r->recarga = r->curaEscudo = r->rastro = 0;
  if (h.talento == "sede") r->roubo = 0.06;
  else if (h.talento == "fluxo") r->recarga = 0.06;
  else if (h.talento == "vinculo") r->curaEscudo = 0.12;
  else if (h.talento == "rastro") r->rastro = 0.10;
  r->feras = h.talento == "predador" ? 0.2 : 0;

  r->vidaCampeao = balanceamento.vidaCampeao(h.def->id);
  return *r;
}

void Partida::_stats(Heroi& h) {
  const HeroiDef& d = *h.def;
  const PassivaDef& passiva = d.passiva;
  const int n = h.nivel - 1;
  const bool foraDeCombate = h.emCombateAte < tempo;
  const ResumoHeroi& resumo = _resumo(h);
  const Bonus& total = resumo.total;
  const double rastro = foraDeCombate ? resumo.rastro : 0;

  // Thunder boots: +20 % out of combat; the item effect shows when they switch on.
  const bool botas = h.vivo && foraDeCombate && resumo.botas;
  if (botas && !h.botasAtivas) _efeitoItem(h, h, "botas_relampago");
  h.botasAtivas = botas;

  double multAtaque = 0, multDefesa = 0, bonusVelAtaque = 0, buffVelocidade = 0, buffRecarga = 0;
  for (const Buff& b : h.buffs) {
    multAtaque += b.ataquePct;
    multDefesa += b.defesaPct;
    bonusVelAtaque += b.velAtaquePct;
    buffVelocidade += b.velocidadePct;
    buffRecarga += b.recargaPct;
  }

  if (tempo < h.acumulosAte) bonusVelAtaque += h.acumulos * passiva.valor1;

  // Inspiration counts once, however many allies carry it.
  double inspiracao = 0;
  for (const Heroi* o : herois) {
    // The talent first: its length alone turns away nearly every hero.
    if (base::mesmoTexto(o->talento, "inspiracao") && o != &h && o->vivo && o->time == h.time &&
        base::dist2(o->x, o->y, h.x, h.y) < 360000) {
      inspiracao = 0.06;
      break;
    }
  }

  double bonusDefesa = 0;
  if (passiva.tipo == TipoPassiva::armaduraPorInimigo) {
    const double raio2 = passiva.valor2 * passiva.valor2;
    for (const Heroi* o : herois)
      if (o->vivo && o->time != h.time && base::dist2(o->x, o->y, h.x, h.y) < raio2) bonusDefesa += passiva.valor1;
  }

  // Maximum health; current health follows a change of the maximum while alive.
  const double base = (d.vida * 0.86 + d.vidaNivel * 0.82 * n) * (regras200 ? 0.92 : 1);
  const double novaMax = total.vida + base * resumo.vidaCampeao;
  if (h.vidaMax > 1 && novaMax != h.vidaMax && h.vivo) h.vida = std::max(1.0, h.vida + (novaMax - h.vidaMax));
  h.vidaMax = novaMax;
  if (passiva.tipo == TipoPassiva::ressonanciaContato || passiva.tipo == TipoPassiva::memoriaCura)
    h.memoria = std::min(h.memoria, passiva.valor2 * h.vidaMax);
  h.vida = std::min(h.vida, h.vidaMax);

  h.ataque = (d.ataque + d.ataqueNivel * n + total.ataque) * (1 + multAtaque);
  h.poder = total.poder;
  h.armadura = (d.armadura + d.armaduraNivel * n + total.armadura + bonusDefesa) * (1 + multDefesa);
  h.resistencia = (d.resistencia + d.resistenciaNivel * n + total.resistencia + bonusDefesa) * (1 + 0.5 * multDefesa);
  h.velAtaque = std::min(2.5, (d.velAtaque + d.velAtaqueNivel * n) * (1 + total.velAtaquePct + bonusVelAtaque));
  h.critico = std::min(0.8, total.critico);
  h.reducaoRecarga = std::min(0.4, total.reducaoRecarga + resumo.recarga + buffRecarga);
  h.rouboVida = total.rouboVida + resumo.roubo;
  h.vampirismo = total.vampirismo;
  h.penetracao = total.penetracao;
  h.penetracaoMagica = total.penetracaoMagica;
  h.curaEscudo = total.curaEscudo + resumo.curaEscudo;
  h.danoFeras = total.danoFeras + resumo.feras;
  h.cortaCura = total.cortaCura;
  h.danoEscudoExtra = total.danoEscudoExtra;
  h.tenacidade = std::clamp(total.tenacidade, 0.0, 0.5);
  h.regeneracao = 7 + 0.55 * n + total.regeneracao;

  // Sentinel powers of the hero's team (kind 0, damage, is applied with the damage itself).
  double sentinela = 0;
  if (regras205) {
    const double p3 = poderSentinela(h.time, 3);
    h.armadura *= 1 + 0.03 * p3;
    h.resistencia *= 1 + 0.03 * p3;
    h.regeneracao += h.vidaMax * poderSentinela(h.time, 1) * 0.001;
    if (foraDeCombate) sentinela = 0.02 * poderSentinela(h.time, 2);
  }

  h.alcance = d.alcance;

  double velocidade = (d.velocidade + total.velocidade) *
                      (1 + total.velocidadePct + rastro + (botas ? 0.20 : 0) + sentinela + buffVelocidade + inspiracao);
  if (tempo < h.lentoAte) velocidade *= 1 - h.lentidao;
  h.velocidade = std::max(130.0, velocidade);
}
