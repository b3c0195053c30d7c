/*
 * Keeps a borrowed pointer to the installed registry, replaced by each `instalar`.
 */
#include "src/plataforma/registro.hpp"

namespace plataforma {

namespace {
Registro* instalado = nullptr;
}

Registro* registro() { return instalado; }

void instalar(Registro* r) { instalado = r; }

}  // namespace plataforma
