// Qt's animations on a time line that the test moves: while a `TempoAnimacoes` lives, every
// animation of the thread (QVariantAnimation, QPropertyAnimation ...) advances only through
// `avancar`, never with real time.
//
//   apoio::TempoAnimacoes tempo;
//   nav.empurrar(...);            // starts a 220 ms transition
//   tempo.avancar(110ms);         // half-way
//   tempo.avancar(110ms);         // done: the animation has finished
#pragma once

#include <QAnimationDriver>
#include <QVariantAnimation>

#include <chrono>

namespace apoio {

class TempoAnimacoes final : public QAnimationDriver {
public:
  TempoAnimacoes();
  ~TempoAnimacoes() override;

  // Delivers the pending posted events (Qt starts animations through them), then moves the
  // animations `d` forward.
  void avancar(std::chrono::milliseconds d);

  qint64 elapsed() const override { return _agora - _inicio; }

protected:
  void start() override;

private:
  void entregarPendentes();

  qint64 _agora = 0;
  qint64 _inicio = 0;
  // Runs for as long as this object lives, so that Qt never stops and restarts the driver:
  // a restart would add the real time spent stopped to the animations' time line.
  QVariantAnimation _semFim;
};

}  // namespace apoio
