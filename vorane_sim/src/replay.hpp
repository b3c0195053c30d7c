// The replay reader: a replay document holds what went into a match (its starting settings,
// roster, balance and every command with the step at which it arrived), not what happened.
// `ReprodutorReplay` checks the document, builds the same match the server built and
// re-simulates it, feeding each recorded command just before the step it arrived for. The
// engine is deterministic, so the re-simulation reproduces the recorded match exactly.
//
// A seek is done by the owner: build a new reader from the same document (share it through the
// shared_ptr constructor, so nothing is copied) and advance it the wanted number of times. A
// shared document's checked log is kept for the next reader of that same document, so a seek
// does not check the whole log again; a shared document must therefore never change while it
// is shared (readers also point into it).
//
// Two kinds of log entry are the server's, not a player's command, and the reader applies them
// itself: "estado_ia" (a hero handed to the autopilot or taken back) and "fim_abandono" (slot -1:
// the match decided by the score because a whole team left).
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "base.hpp"
#include "partida.hpp"

// A replay document that cannot be played; what() is its code:
//   "replay_versao"  unknown format or simulation version
//   "replay_ticks"   match length out of range
//   "replay_roster"  roster size, slot, team, hero or another roster number invalid
//   "replay_entrada" malformed log entry, tick order, slot or kind
//   "replay_tipo"    a value of the wrong type (a non-number seed or tick, a non-map balance ...)
class ErroReplay : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

class ReprodutorReplay {
public:
  // Longest match a document may describe: 90 minutes of steps.
  static constexpr int kTicksMax = 81000;

  // Checks the document and builds its match; throws ErroReplay. `nomes` gives the players'
  // names by slot; a slot without one is named "IA <slot + 1>" for a bot, "<slot + 1>" for a human.
  ReprodutorReplay(std::shared_ptr<const Json> replay, const std::map<int, std::string>& nomes = {});
  explicit ReprodutorReplay(Json replay, const std::map<int, std::string>& nomes = {});

  // Feeds the log entries due before the next step, then runs that step unless the match has
  // finished. Does nothing once `terminou`.
  void avancar();
  // The match has a winner, or it has run `totalTicks` steps and every log entry was fed.
  bool terminou() const;

  // The match being re-simulated; its owner reads snapshots, scoreboard and events from it.
  Partida& partida() { return *_partida; }
  const Partida& partida() const { return *_partida; }
  const Json& replay() const { return *_replay; }
  int totalTicks() const { return _totalTicks; }
  // Index of the next log entry to feed.
  size_t proximaEntrada() const { return _proximaEntrada; }

  enum class Tipo { comando, estadoIa, fimAbandono };
  // One checked log entry; the command stays in the document.
  struct Entrada {
    int tick = 0;
    int slot = 0;
    Tipo tipo = Tipo::comando;
    const Json* comando = nullptr;
  };

private:
  // partilhado: the caller keeps the document, so its checked log is worth keeping for the
  // next reader of it.
  ReprodutorReplay(std::shared_ptr<const Json> replay, const std::map<int, std::string>& nomes, bool partilhado);

  std::shared_ptr<const Json> _replay;
  std::unique_ptr<Partida> _partida;
  int _totalTicks = 0;
  // The checked log, shared by every reader of the same shared document.
  std::shared_ptr<const std::vector<Entrada>> _entradas;
  size_t _proximaEntrada = 0;
};
