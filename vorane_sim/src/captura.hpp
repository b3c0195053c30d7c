// The capture mode's state: three sanctuaries taken by standing in them alone, and the points
// each team earns from the sanctuaries it holds. Created in every match, used only in "captura";
// the end of a capture match is decided by Partida::_checarFim from `pontos`.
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
  bool disputado = false;  // heroes of both teams were inside at the last step
};

class Captura {
public:
  // Capture radius around each sanctuary's centre.
  static constexpr double kRaio = 230;
  // Seconds a team alone needs to move `controle` across half its range (0 to an end).
  static constexpr double kSegundosPorMeia = 5;

  Captura();

  // One step of capture over the match's heroes: who stands in each sanctuary, how its control
  // moves, who owns it and the points it earns.
  void passo(const std::vector<Heroi*>& herois);
  // The capture state for the snapshots, with the given target and time limit.
  Json paraJson(double alvo, double tempoMax) const;

  std::vector<Santuario> santuarios;
  std::array<double, 2> pontos{0, 0};
};
