// The match source interface is declared in its header; this file gives it a home in the build
// (its signals are generated alongside) and holds the close-and-drop of a source.
#include "src/partida/fonte_partida.hpp"

QCoro::Task<> fecharEDescartar(std::unique_ptr<FontePartida> fonte) { co_await fonte->fechar(); }
