/*
 * Turns a hero's base and growth numbers into comparable ratings. calcular takes a raw measure of
 * the hero, lets norma place it between the lowest and highest of the given table, and lifts the
 * result into 0.15 to 1; difficulty skips the table. de puts a cache keyed by hero id in front, so
 * a repeated id returns the stored record without looking at the rest of def.
 */
#include "src/telas/colecao/herois/atributos_heroi.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

std::map<std::string, AtributosHeroi> AtributosHeroi::_cache;

namespace {

// Per-level values count 14 levels, per-rank damage 4 ranks.
constexpr double niveis = 14;
constexpr double ranks = 4;

// One raw measure of `def` on the 0..1 scale of `tabela`: 0.5 when the whole table is equal.
double norma(double (*medida)(const HeroiDef&), const HeroiDef& def, std::span<const HeroiDef> tabela) {
  double minimo = std::numeric_limits<double>::infinity();
  double maximo = -std::numeric_limits<double>::infinity();
  for (const HeroiDef& h : tabela) {
    const double v = medida(h);
    minimo = std::min(minimo, v);
    maximo = std::max(maximo, v);
  }
  // Written as a negation so that it also catches an empty table, whose bounds are still infinite,
  // and it prevents a division by zero.
  if (!(minimo < maximo)) return 0.5;
  // The clamp serves a hero that is not in the table and may lie beyond its bounds.
  return std::clamp((medida(def) - minimo) / (maximo - minimo), 0.0, 1.0);
}

}  // namespace

std::array<const SkillDef*, 4> AtributosHeroi::_skills(const HeroiDef& def) { return {&def.s1, &def.s2, &def.s3, &def.ult}; }

double AtributosHeroi::_dano(const HeroiDef& def) {
  double total = (def.ataque + niveis * def.ataqueNivel) * (def.velAtaque + niveis * def.velAtaqueNivel);
  for (const SkillDef* s : _skills(def)) {
    const double golpe = s->danoBase + ranks * s->danoPorRank;
    // A hit of 300 on a recharge of 6 adds 50; a skill without recharge adds its full hit.
    total += s->recarga > 0 ? golpe / s->recarga : golpe;
  }
  return total;
}

double AtributosHeroi::_resistencia(const HeroiDef& def) {
  const double defesas = def.armadura + niveis * def.armaduraNivel + def.resistencia + niveis * def.resistenciaNivel;
  // Defences multiply health: a sum of 200 doubles it.
  return (def.vida + niveis * def.vidaNivel) * (defesas / 200 + 1);
}

double AtributosHeroi::_utilidade(const HeroiDef& def) {
  double total = 0;
  for (const SkillDef* s : _skills(def)) {
    // The effect and the shield or heal count separately, so one skill gives at most 2.7.
    if (s->efeito == Efeito::atordoa || s->efeito == Efeito::prende) total += 1.5;
    else if (s->efeito != Efeito::nenhum) total += 1.0;
    if (s->escudoBase > 0 || s->escudoRazaoVida > 0 || s->escudoRazaoPoder > 0 || s->curaBase > 0 || s->zonaCura > 0)
      total += 1.2;
  }
  const TipoPassiva p = def.passiva.tipo;
  if (p == TipoPassiva::escudoVidaBaixa || p == TipoPassiva::regenAura || p == TipoPassiva::escudoAposSkill) total += 0.6;
  return total;
}

AtributosHeroi AtributosHeroi::calcular(const HeroiDef& def, std::span<const HeroiDef> tabela) {
  AtributosHeroi a;
  // A hero halfway between the bounds gets 0.575.
  a.dano = 0.15 + 0.85 * norma(&AtributosHeroi::_dano, def, tabela);
  a.resistencia = 0.15 + 0.85 * norma(&AtributosHeroi::_resistencia, def, tabela);
  a.utilidade = 0.15 + 0.85 * norma(&AtributosHeroi::_utilidade, def, tabela);
  a.dificuldade = std::clamp(def.dificuldade / 3.0, 0.15, 1.0);
  return a;
}

AtributosHeroi AtributosHeroi::de(const HeroiDef& def) {
  const std::string id(def.id);
  if (const auto it = _cache.find(id); it != _cache.end()) return it->second;
  const AtributosHeroi a = calcular(def, herois::tabelaHerois);
  _cache.emplace(id, a);
  return a;
}

int AtributosHeroi::segmentos(double nota) {
  // Infinite or undefined ratings have no usable integer form, so they fill nothing.
  if (!std::isfinite(nota)) return 0;
  // The small lift keeps ratings such as 0.15 (1.4999… after the product) on their half.
  return static_cast<int>(std::clamp(std::round(nota * 10 + 1e-9), 0.0, 10.0));
}
