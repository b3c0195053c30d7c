// The messages a match produces for its players: the per-team snapshot "s" with the private
// state of the player's own hero, the scoreboard "placar", the step's events "ev" and the result
// carried by "fim". Every function reads the match and changes nothing.
//
// On the wire times and durations are integer milliseconds and positions rounded integers;
// rounding is to the nearest integer with halves away from zero.
#pragma once

#include <cstdint>
#include <optional>

#include "base.hpp"
#include "partida.hpp"

namespace retrato {

// The snapshot {"t": "s", ...} for the player of a slot: what that player's team sees. A slot
// without a hero gives null.
Json retratoPara(const Partida& partida, int slot);
// One unit as a list of numbers: 22 for a hero, 18 for every other unit.
Json codificarUnidade(const Partida& partida, const Unidade& unidade);
// The unit's state bits.
int _estado(const Partida& partida, const Unidade& unidade);
// The private map "eu" of a player's own hero.
Json estadoDoHeroi(const Partida& partida, const Heroi& heroi);

// The scoreboard {"t": "placar", ...}.
Json placar(const Partida& partida);
// The result of the match (meant for its end; before it "vencedor" is null).
Json resultado(const Partida& partida);

// {"t": "ev", "l": [...]}: the step's events for a team, without the other team's signals;
// none when nothing is left for that team.
std::optional<Json> eventosPara(const Partida& partida, int time);
// {"t": "fim"} joined with the result.
Json mensagemFim(const Partida& partida);

}  // namespace retrato
