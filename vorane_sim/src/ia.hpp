// The bots: heroes played by the engine itself, acting only through a player's inputs.
//
// Stand-in: only the two entry points the step loop calls are declared; both do nothing yet.
#pragma once

class Partida;
class Heroi;

namespace ia {

// One possible decision of a bot or autopilot hero; called by the step loop.
void pensarIa(Partida& partida, Heroi& heroi);
// Buys what the item advice names.
void comprarIa(Partida& partida, Heroi& heroi);

}  // namespace ia
