// The fixed quick-chat phrases that players send in a match and in hero select. Players send a
// phrase by its id, and every client shows it in its own language.
#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "base.hpp"

struct FraseRapida {
  std::string_view id;
  TextoL texto;
  std::string_view grupo;  // "time" team calls, "elogio" courtesy, "escolha" hero select
};

namespace chat {

// The 23 phrases in the order in which lists show them.
extern const std::array<FraseRapida, 23> tabelaFrases;

// The phrase with that id, or none.
const FraseRapida* fraseRapida(std::string_view id);

// Every phrase whose group is not "escolha", in table order (15 phrases).
const std::vector<FraseRapida>& frasesDaPartida();

// The phrases of the group "escolha", in table order (8 phrases), for hero select.
const std::vector<FraseRapida>& frasesDaEscolha();

}  // namespace chat
