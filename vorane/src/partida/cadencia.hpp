// A fixed-rate tick on a clock: `aoTique` runs `porSegundo` times per second of `relogio`.
//
//   Cadencia cadencia(relogio, 15, [this] { _passo(); });
//   cadencia.iniciar();
//
// The timer is re-armed for each tick against a fixed time line, so the rate holds on average
// although a timer counts whole milliseconds; after a stall longer than one tick the missed
// ticks are skipped, not run in a burst. `parar` (also from inside `aoTique`) ends it.
#pragma once

#include "src/servicos/relogio.hpp"

#include <QElapsedTimer>
#include <QTimer>

#include <functional>

class Cadencia {
public:
  // The clock must outlive the cadence.
  Cadencia(const Relogio& relogio, double porSegundo, std::function<void()> aoTique);

  void iniciar();
  void parar();
  bool ativa() const { return _ativa; }

private:
  void _agendar();

  std::function<void()> _aoTique;
  QTimer _timer;
  QElapsedTimer _decorrido;
  double _periodoNs = 0;  // real length of one tick
  qint64 _ticks = 0;      // ticks since `_baseNs`
  qint64 _baseNs = 0;
  bool _ativa = false;
};
