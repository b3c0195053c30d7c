// The 5 v 5 match on the vale with every rule switch that the engine benchmarks start from.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "partida.hpp"

inline std::unique_ptr<Partida> partidaVale5v5() {
  std::vector<JogadorCfg> roster;
  for (int i = 0; i < 10; ++i) {
    JogadorCfg j;
    j.slot = i;
    j.time = i / 5;
    j.heroi = std::string(herois::tabelaHerois[static_cast<size_t>(i * 5)].id);
    roster.push_back(j);
  }
  return std::make_unique<Partida>(arenas::arenaPorId("vale"), true, Balanceamento{}, roster, "classica", true, true,
                                   true, 12345, true, OpcoesPartida{.treino = true});
}
