// The match source of a training match against bots run on this device: it owns the engine's
// match, steps it 15 times per second and turns each step into the messages the game server
// would send to the player of slot 0 (snapshot, events, the scoreboard once per match second
// and "fim" at the end). The player's commands go straight into the engine.
//
// The first two messages, {"t": "ola", ...} and {"t": "fase", "fase": "jogo", "ate_ms": 0}, are
// put on the stream right after the current work, so listeners attached just after creation
// receive them. Steps run on the given clock (a faster one in tests).
#pragma once

#include "partida.hpp"
#include "src/partida/cadencia.hpp"
#include "src/partida/fonte_partida.hpp"
#include "src/servicos/relogio.hpp"

#include <memory>

class FonteLocal final : public FontePartida {
  Q_OBJECT

public:
  // The player's slot.
  static constexpr int slot = 0;

  // Starts the match at once. `roster` is the list of player maps sent in "ola". The clock
  // must outlive the source.
  FonteLocal(std::unique_ptr<Partida> partida, Json roster, const Relogio& relogio = Relogio::sistema(),
             QObject* pai = nullptr);
  ~FonteLocal() override;

  // While set the match does not advance (app in the background, in-match menu open).
  bool pausado = false;

  // "ping" and "carga" are dropped (there is no server); everything else is a command of slot 0.
  void enviar(const Json& mensagem) override;
  QCoro::Task<> fechar() override;

  // One step of the match now, whatever `pausado` says, for a driver that paces the match
  // itself (the soak benchmark keeps the source paused and steps it every fourth frame).
  void passar();

  Partida& partida() { return *_partida; }
  const Partida& partida() const { return *_partida; }
  // The side (team number) of the player's hero.
  int time() const { return _time; }

private:
  // One tick of the cadence: one step of the match and its messages.
  void _passo();

  std::unique_ptr<Partida> _partida;
  Json _roster;
  int _time = 0;
  Cadencia _cadencia;  // 15 steps per second of the clock
};
