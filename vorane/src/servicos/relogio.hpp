// The clock that app code with timers takes. Production code uses `Relogio::sistema()`; tests
// pass a faster clock (tests/apoio) so that minutes of protocol run in milliseconds.
//
// Durations in app code are always written in the clock's own time ("every 2 s", "a 20 s time
// limit"). Before starting a real timer the code converts them with `real()`, or simply uses
// the helpers below, which do it. `agoraMs()` is the current time on the same time line, so
// deadlines computed from it agree with the timers.
#pragma once

#include <QObject>
#include <QTimer>
#include <QtGlobal>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>

class Relogio {
public:
  virtual ~Relogio() = default;

  // Milliseconds since the Unix epoch on this clock's time line.
  virtual qint64 agoraMs() const = 0;

  // How long a real timer has to run to measure `d` on this clock (never below 1 ms for a
  // positive `d`, 0 for 0).
  virtual std::chrono::milliseconds real(std::chrono::milliseconds d) const = 0;

  // Starts (or restarts) `timer` with the interval `d` measured on this clock. Timers started
  // here are precise (a coarse timer may fire 5 % early, before `agoraMs()` says it is time).
  void iniciar(QTimer& timer, std::chrono::milliseconds d) const {
    timer.setTimerType(Qt::PreciseTimer);
    timer.start(real(d));
  }

  // Calls `f` once after `d`, unless `contexto` has been destroyed by then.
  void depois(std::chrono::milliseconds d, const QObject* contexto, std::function<void()> f) const;

  // Completes after `d`: `co_await relogio.esperar(2s);`. With a `dono`, also as soon as `dono`
  // is destroyed, so a loop of an object that goes ends instead of waiting for ever (its timer
  // lives in the waiting task); the loop checks that its object is still there after the wait.
  QCoro::Task<> esperar(std::chrono::milliseconds d, const QObject* dono = nullptr) const;

  // The real clock of the machine.
  static const Relogio& sistema();
};
