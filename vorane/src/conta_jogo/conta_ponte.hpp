// The account flow wired to the app: the Vorane bridge over the app state, the prefix "vorane",
// the providers of this platform and the platform's secure store.
#pragma once

#include "src/conta_jogo/fluxo_conta.hpp"

#include <memory>

class Jogo;

namespace conta_ponte {
std::unique_ptr<FluxoContaJogo> fluxoContaVorane(Jogo& jogo);
}  // namespace conta_ponte
