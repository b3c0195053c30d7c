// Stand-ins for the sub-steps of the match that are not written yet. Each keeps its real
// signature so the step loop, the commands and the snapshots run; whoever writes the real
// operation deletes its stand-in here.
#include <algorithm>

#include "partida.hpp"

// Stand-in: inhibitors do not come back yet.
void Partida::_renascerInibidores() {}
// Stand-in: no creep waves yet.
void Partida::_ondas() {}
// Stand-in: camps stay empty.
void Partida::_acampamentosRenascer() {}
// Stand-in: creeps do not act yet.
void Partida::_tropa(Tropa&) {}
// Stand-in: towers and cores do not shoot yet.
void Partida::_torre(Torre&) {}
// Stand-in: monsters do not act yet.
void Partida::_fera(Fera&) {}
