// The playing guide of a hero: lane, suggested combo, a tip per match phase, strengths,
// weaknesses and two skill tips, in Portuguese, English and Japanese. Guides are not stored
// data: they are derived by fixed rules from the hero definition the first time a hero's guide
// is asked for, and kept for the rest of the run. Screens read them; the engine never does.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "base.hpp"
#include "dados/herois.hpp"

// A guide text in the three languages. Unlike TextoL it owns its characters, because most
// guide texts are put together from fixed pieces and a skill name; it picks its language by the
// same rule and turns into a TextoL that stays valid as long as the guide does.
struct TextoGuia {
  std::string pt;
  std::string en;
  std::string ja;

  // "ja" and "en" pick their text; every other code gives Portuguese.
  std::string_view em(std::string_view lingua) const { return TextoL(pt, en, ja).em(lingua); }
  operator TextoL() const { return {pt, en, ja}; }
  bool operator==(const TextoGuia&) const = default;
};

struct GuiaHeroi {
  TextoGuia rota;
  std::vector<std::string_view> combo;  // "s1", "s2", "s3" and "ult", each once
  std::array<TextoGuia, 3> fases;       // start, middle and end of a match
  std::vector<TextoGuia> fortes;        // at most 3
  std::vector<TextoGuia> fracos;        // at most 3
  std::array<TextoGuia, 2> dicas;       // on the skill s3, then on the ultimate

  bool operator==(const GuiaHeroi&) const = default;
};

namespace guia_heroi {

// The guide of the hero's id, built on the first request for that id and shared by every later
// caller (the same object each time). Never fails.
const GuiaHeroi& guiaDoHeroi(const HeroiDef& def);

// Builds a guide from a definition, without the cache. Pure: the same definition always gives
// the same guide.
GuiaHeroi _montar(const HeroiDef& def);

// The two skill tips of a guide.
std::array<TextoGuia, 2> _dicas(const HeroiDef& def);

// A skill's name in a language: "ja", "en", anything else Portuguese.
std::string_view _sk(const SkillDef& skill, std::string_view lingua);

}  // namespace guia_heroi
