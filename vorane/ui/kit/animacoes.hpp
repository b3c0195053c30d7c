// The app-wide "no animations" switch that every kit element reads before it animates.
//
// Off by default. The environment variable VORANE_SEM_ANIMACOES turns it on with any value but
// "", "0" or "false"; code (the host, from the system's setting, or a test) overrides the
// environment with `definirDesligadas`. Elements read it when an animation would start, so a
// change applies from the next transition on.
#pragma once

#include <optional>

namespace animacoes {

// True when the app must show changes at once, without animating them.
bool desligadas();

// Sets the switch from code; `std::nullopt` hands it back to the environment.
void definirDesligadas(std::optional<bool> valor);

}  // namespace animacoes
