// The four ratings of a hero that the hero sheet draws as bars of ten segments: damage,
// toughness, utility and difficulty, each between 0.15 and 1. Damage, toughness and utility are
// raw numbers from the built-in hero table placed on a common scale over all the heroes of the
// table (the strongest gets 1, the weakest 0.15); difficulty is the hero's level over 3.
// Plain game data, no widgets: computed once per hero id and kept for the run.
//
//   const AtributosHeroi a = AtributosHeroi::de(herois::heroiPorId("aegis"));
//   barras(a.dano);  // 0.255 -> 3 of 10
#pragma once

#include "dados/herois.hpp"

#include <array>
#include <map>
#include <span>
#include <string>

struct AtributosHeroi {
  double dano = 0.15;
  double resistencia = 0.15;
  double utilidade = 0.15;
  double dificuldade = 0.15;

  // The cached record for the hero's id, else computed over the shipped table and stored.
  static AtributosHeroi de(const HeroiDef& def);
  // The record of `def` placed on the scale of `tabela` (no cache; crafted tables in tests).
  static AtributosHeroi calcular(const HeroiDef& def, std::span<const HeroiDef> tabela);
  // How many records the cache holds (it only grows).
  static std::size_t emCache() { return _cache.size(); }
  // The filled segments of a ten-segment bar: rating × 10 rounded, halves away from zero.
  static int segmentos(double nota);

  // Raw measures, before the common scale.
  static double _dano(const HeroiDef& def);
  static double _resistencia(const HeroiDef& def);
  static double _utilidade(const HeroiDef& def);
  // The four skills in the order first, second, third, ultimate.
  static std::array<const SkillDef*, 4> _skills(const HeroiDef& def);

private:
  static std::map<std::string, AtributosHeroi> _cache;
};
