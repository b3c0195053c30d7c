// The capture mode's state: three sanctuaries taken by standing in them alone, and the points
// each team earns from the sanctuaries it holds. Created in every match, used only in "captura".
//
// Stand-in: the state, its start values and its snapshot form are in place; `passo` (taking
// and scoring the sanctuaries) is still to be written and does nothing yet.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "base.hpp"

class Heroi;

struct Santuario {
  std::string id;
  V2 posicao;
  int dono = -1;         // owning team, -1 = none
  double controle = 0;   // -1 (fully team 0) .. +1 (fully team 1)
  bool disputado = false;
};

class Captura {
public:
  static constexpr double kRaio = 230;

  Captura();

  // One step of capture over the match's heroes.
  void passo(const std::vector<Heroi*>& herois);
  // The capture state for the snapshots, with the given target and time limit.
  Json paraJson(double alvo, double tempoMax) const;

  std::vector<Santuario> santuarios;
  std::array<double, 2> pontos{0, 0};
};
