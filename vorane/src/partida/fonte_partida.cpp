// The match source interface is declared in its header; this file gives it a home in the build
// (its signals are generated alongside).
#include "src/partida/fonte_partida.hpp"
