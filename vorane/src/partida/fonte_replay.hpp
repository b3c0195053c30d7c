// The match source of a recorded match: it re-simulates the replay document with the engine
// at 15 steps per second times the chosen speed and emits, for the hero it follows, the
// snapshot, scoreboard and events the server would have sent to that player. It takes no
// commands. The replay controls drive it (pause, speed, followed hero, seek) and redraw on
// `mudou()`, which fires on every playback tick and every change of state.
//
//   FonteReplay fonte(documento, 0, nomes);             // throws ErroReplay for a bad document
//   fonte.acelerar(2.0);
//   co_await fonte.pular(600);                          // re-simulates from the start to 10:00
//
// A seek rebuilds the re-simulation from the start and fast-forwards it in chunks of 250 steps,
// returning to the event loop between chunks so the screen keeps drawing; only the newest of
// overlapping seeks applies its result. The first picture after creation, after a seek and
// after a change of the followed hero carries no effects, so nothing from before is played
// again. Playback runs on the given clock (a faster one in tests).
#pragma once

#include "partida.hpp"
#include "replay.hpp"
#include "src/partida/cadencia.hpp"
#include "src/partida/fonte_partida.hpp"
#include "src/servicos/relogio.hpp"

#include <QTimer>

#include <array>
#include <map>
#include <memory>
#include <string>

class FonteReplay final : public FontePartida {
  Q_OBJECT

public:
  // The playback speeds, in steps per tick.
  static constexpr std::array<double, 4> velocidades{0.5, 1.0, 2.0, 4.0};
  // Steps re-simulated between two returns to the event loop during a seek.
  static constexpr int passosPorFatia = 250;

  // Builds the re-simulation of `gravacao` and starts playback, following the hero of `slot`.
  // `nomes` gives the players' names by slot. Throws ErroReplay (its code as what()) when the
  // reader refuses the document. The clock must outlive the source.
  FonteReplay(Json gravacao, int slot, std::map<int, std::string> nomes, const Relogio& relogio = Relogio::sistema(),
              QObject* pai = nullptr);
  ~FonteReplay() override;

  // A replay takes no commands: every message is ignored.
  void enviar(const Json& mensagem) override;
  QCoro::Task<> fechar() override;

  // Stops or resumes playback.
  void pausar(bool pausado);
  // Sets the speed when it is one of `velocidades`; any other value is ignored.
  void acelerar(double velocidade);
  // Follows the hero of `slot` when the match has one there; otherwise nothing changes.
  void focar(int slot);
  // Seeks to `segundos` of match time (clamped to the recording). A step that fails leaves the
  // re-simulation as it was and rethrows.
  QCoro::Task<> pular(double segundos);

  // Length of the recording in seconds.
  double duracao() const { return _r->totalTicks() / 15.0; }
  // Match time of the re-simulation in seconds.
  double segundos() const { return _r->partida().tempo; }
  // The recording has been played to its end.
  bool terminou() const { return _r->terminou(); }

  // The slot of the hero whose view is emitted.
  int slot() const { return _slot; }
  // Changes when the followed hero changes and when a seek completes: the replay screen starts
  // a fresh match screen for each (slot, generation).
  int geracaoVista() const { return _geracaoVista; }
  bool pausado() const { return _pausado; }
  bool buscando() const { return _buscando; }
  double velocidade() const { return _velocidade; }
  // The match being re-simulated.
  const Partida& partida() const { return _r->partida(); }

signals:
  // Playback advanced a tick or its state changed.
  void mudou();

private:
  // One playback tick: the steps owed at the current speed, each with its messages.
  void _tick();
  // The followed hero's snapshot, the scoreboard and (unless `limparEfeitos`) the step's
  // events. With `limparEfeitos` the snapshot's effect lists are empty.
  void _emitir(bool limparEfeitos = false);
  // The end of a seek that is still the newest: playback resumes as it was.
  void _restaurarDepoisDaBusca(bool pausadoAntes);

  std::shared_ptr<const Json> _gravacao;
  std::map<int, std::string> _nomes;
  std::unique_ptr<ReprodutorReplay> _r;
  const Relogio& _relogio;
  int _slot = 0;

  bool _pausado = false;
  bool _buscando = false;
  double _velocidade = 1.0;
  double _acumulado = 0;  // fractional steps owed
  int _geracaoVista = 0;
  int _geracaoBusca = 0;

  Cadencia _cadencia;  // 15 ticks per second of the clock
};
