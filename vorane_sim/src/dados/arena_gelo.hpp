// The ice arena: two lanes above a frozen lake with crystal bridges and central shrines. Its
// geometry is kept as constant lists of its own; the shared instance is arenas::arenaGelo.
#pragma once

#include "dados/arenas.hpp"

namespace arenas::detalhe {

// The ice arena from its numbers row and its constant lists.
ArenaDef criarGelo(const NumerosArena& numeros);

}  // namespace arenas::detalhe
