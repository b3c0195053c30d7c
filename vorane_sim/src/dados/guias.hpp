// The heroes' extended biographies, shown after the short lore on the hero sheet and in the
// wiki. Ten heroes have one; the others show only their lore.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "base.hpp"
#include "dados/herois.hpp"

namespace guias {

struct Biografia {
  std::string_view heroi;  // hero id
  TextoL texto;
};

extern const std::array<Biografia, 10> tabelaBiografias;

// The hero's lore in a language ("ja", "en", anything else Portuguese), followed by a blank
// line and the extended biography in the same language when the hero has one.
std::string biografia(const HeroiDef& def, std::string_view lingua);

}  // namespace guias
