/*
 * Wires the Api to the fixture's stores, then to its server.
 */
#include "apoio/ambiente_api.hpp"

namespace apoio {

AmbienteApi::AmbienteApi(const Relogio& relogio) : api(preferencias, cofre, relogio) { api.base = servidor.base(); }

}  // namespace apoio
