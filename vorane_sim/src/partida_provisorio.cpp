// Stand-ins for the sub-steps of the match that are not written yet. Each keeps its real
// signature so the step loop, the commands and the snapshots run; whoever writes the real
// operation deletes its stand-in here.
#include <algorithm>

#include "ia.hpp"
#include "partida.hpp"


// Stand-in: bots do not think yet.
void ia::pensarIa(Partida&, Heroi&) {}
// Stand-in: bots do not buy yet.
void ia::comprarIa(Partida&, Heroi&) {}
