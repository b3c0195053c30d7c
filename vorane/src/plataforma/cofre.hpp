// Secure storage of secrets. The platform interface is the app's `Cofre` itself (registered
// under `Cofre::nomePlugin`): the host registers the platform store (qtkeychain, its
// plain-file fallback off), the app wraps it in its session-only reserve (`Cofre::doApp`), and
// tests register an in-memory store.
#pragma once

#include "src/servicos/cofre.hpp"
