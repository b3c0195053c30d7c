// The hero list of the tactical mode: 26 heroes of the hero table with their shop cost and
// origin.
#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "tatica/modelos.hpp"

namespace catalogo {

struct EntradaTatica {
  std::string_view heroi;  // hero id
  int custo;               // 1..5
  int origem;              // index of the origin synergy, 0..4
};

inline constexpr std::array<EntradaTatica, 26> tabelaTatica = {{
    {"aegis", 1, 0},   {"mirel", 1, 4},   {"torvak", 1, 3},  {"vex", 1, 1},      {"kiro", 1, 2},
    {"nyra", 1, 1},    {"oryn", 2, 0},    {"bront", 2, 3},   {"ishka", 2, 2},    {"sylwen", 2, 4},
    {"velrion", 2, 0}, {"drazhen", 3, 3}, {"vaelka", 3, 1},  {"omirra", 3, 2},   {"thalvek", 3, 4},
    {"eiruna", 3, 2},  {"kaurvek", 4, 3}, {"nualis", 4, 0},  {"ulmara", 4, 4},   {"razehn", 4, 1},
    {"sivren", 4, 2},  {"talyss", 5, 4},  {"korvash", 5, 1}, {"sahiri", 5, 0},   {"arvossa", 5, 4},
    {"orvanel", 5, 0},
}};

// The 26 tactical heroes in catalogue order, built on first use.
const std::vector<HeroiTatico>& heroisTaticos();

// The tactical hero of an id, or none for an id outside the catalogue (the server sends the ids
// of board pieces, shop offers and bench pieces; the screen shows a placeholder for a miss).
const HeroiTatico* heroiTatico(std::string_view id);

}  // namespace catalogo
