// What the client says about a game mode from its own data: the team-size label, the game-data
// name and the one-line summary of the limited-time event rules; plus the small checked reads the
// mode screens share.
//
//   modos::formatoModo("gelo")                    == "3v3"
//   modos::nomeModo("caos", "en")                 == "Eclipse Ruin"
//   modos::regrasEvento(b, "en")                  == "Gold +25% · Cooldown −20%"
#pragma once

#include "balanceamento.hpp"
#include "base.hpp"

#include <QString>

#include <optional>

namespace modos {

// "3v3" for "ponte", "gelo" and "captura"; "1v1–5v5" for "treino"; "5v5" for every other id.
QString formatoModo(const QString& modo);
// The name of the mode's game-data definition in `lingua` (the fallback definition's for ids
// without one).
QString nomeModo(const QString& modo, const QString& lingua);
// The event multipliers that differ from 1 as "Label ±N%" joined by " · " (gold, XP, structures,
// cooldown); empty when none differs.
QString regrasEvento(const Balanceamento& balanceamento, const QString& lingua);

// A fixed text triple in `lingua`: Japanese for "ja", English for "en", Portuguese otherwise.
QString local(const QString& lingua, const char* pt, const char* en, const char* ja);
QString local(const QString& lingua, const TextoL& texto);

// A server number read as a whole number (truncated), only when it is finite and fits an int.
std::optional<int> inteiroDe(const Json& valor);

}  // namespace modos
