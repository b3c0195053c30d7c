/*
 * Runs a callback at a steady rate by arming a single-shot timer again after each tick, until
 * `parar` clears the flag checked there.
 */
#include "src/partida/cadencia.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>

Cadencia::Cadencia(const Relogio& relogio, double porSegundo, std::function<void()> aoTique)
    : _aoTique(std::move(aoTique)),
      _periodoNs(static_cast<double>(std::chrono::nanoseconds(relogio.real(std::chrono::seconds{1})).count()) /
                 porSegundo) {
  _timer.setSingleShot(true);
  _timer.setTimerType(Qt::PreciseTimer);
  QObject::connect(&_timer, &QTimer::timeout, [this] {
    _aoTique();
    if (_ativa) _agendar();
  });
}

void Cadencia::iniciar() {
  if (_ativa) return;
  _ativa = true;
  _ticks = 0;
  _baseNs = 0;
  _decorrido.start();
  _agendar();
}

void Cadencia::parar() {
  _ativa = false;
  _timer.stop();
}

// Deadlines are multiples of the period from `_baseNs`, so rounding does not add up: at 15 per
// second (66.67 ms), punctual ticks wait 67, 67, then 66 ms. A delay beyond one period restarts
// the line from now.
void Cadencia::_agendar() {
  const qint64 agora = _decorrido.nsecsElapsed();
  double prazo = static_cast<double>(_baseNs) + static_cast<double>(_ticks + 1) * _periodoNs;
  if (static_cast<double>(agora) - prazo > _periodoNs) {
    _baseNs = agora;
    _ticks = 0;
    prazo = static_cast<double>(agora) + _periodoNs;
  }
  ++_ticks;
  const double faltaMs = std::max(0.0, std::ceil((prazo - static_cast<double>(agora)) / 1e6));
  _timer.start(static_cast<int>(faltaMs));
}
