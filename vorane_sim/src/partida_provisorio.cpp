// Stand-ins for the sub-steps of the match that are not written yet. Each keeps its real
// signature so the step loop, the commands and the snapshots run; whoever writes the real
// operation deletes its stand-in here.
#include <algorithm>

#include "ia.hpp"
#include "partida.hpp"

// Stand-in: the shop refuses everything yet.
bool Partida::comprar(Heroi&, std::string_view) { return false; }
// Stand-in: the shop refuses everything yet.
bool Partida::vender(Heroi&, int) { return false; }
// Stand-in: flasks cannot be drunk yet.
bool Partida::usarFrasco(Heroi&) { return false; }
// Stand-in: benefits cannot be chosen yet.
bool Partida::escolherBeneficio(Heroi&, std::string_view) { return false; }
// Stand-in: recall does not start yet.
void Partida::iniciarRetorno(Heroi&) {}
// Stand-in: the training lab does nothing yet.
void Partida::_ajustarTreino(Heroi&, const Json&) {}

// Stand-in: bots do not think yet.
void ia::pensarIa(Partida&, Heroi&) {}
// Stand-in: bots do not buy yet.
void ia::comprarIa(Partida&, Heroi&) {}
