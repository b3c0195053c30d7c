// Value types of the tactical mode (board cell, tactical hero) and the display names of the
// synergy keys that the tactical-mode server sends.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "base.hpp"
#include "dados/herois.hpp"

// A cell of the tactical board.
struct HexTatico {
  int x = 0;  // column
  int y = 0;  // row

  constexpr bool operator==(const HexTatico&) const = default;
  constexpr int hash() const { return x * 31 + y; }
};

template <>
struct std::hash<HexTatico> {
  size_t operator()(const HexTatico& h) const noexcept { return static_cast<size_t>(h.hash()); }
};

// A hero of the tactical mode: its hero definition and its shop cost (1..5).
struct HeroiTatico {
  const HeroiDef& def;
  int custo;
};

namespace modelos {

// Origin synergies by index ("o" + index), role synergies by the index of the `Papel` value
// ("p" + index).
inline constexpr std::array<TextoL, 5> kOrigens = {{
    {"Aurora", "Dawn", "暁光"},
    {"Umbra", "Umbral", "影界"},
    {"Maré", "Tide", "潮流"},
    {"Forja", "Forge", "鍛冶"},
    {"Bosque", "Grove", "樹海"},
}};
inline constexpr std::array<TextoL, 6> kPapeis = {{
    {"Guardião", "Guardian", "ガーディアン"},
    {"Vanguarda", "Vanguard", "ヴァンガード"},
    {"Duelista", "Duelist", "デュエリスト"},
    {"Arcanista", "Arcanist", "アルカニスト"},
    {"Atirador", "Marksman", "シューター"},
    {"Tecelão", "Weaver", "ウィーヴァー"},
}};

// The display name of a synergy key in a language ("ja", "en", anything else Portuguese). A key
// starting with "o" names an origin, any other key a role, by the decimal number after its
// first character. A key whose tail is not such a number, or whose number lies outside the
// list, is shown as it came.
std::string nomeSinergiaTatica(std::string_view chave, std::string_view lingua);

}  // namespace modelos
