#include "apoio/tempo_animacoes.hpp"

#include <QCoreApplication>

namespace apoio {

TempoAnimacoes::TempoAnimacoes() {
  install();
  _semFim.setStartValue(0.0);
  _semFim.setEndValue(1.0);
  _semFim.setDuration(1000);
  _semFim.setLoopCount(-1);
  _semFim.start();
  entregarPendentes();
  // The first ticks may carry time from before the driver ran; let them pass on nothing.
  advanceAnimation();
  advanceAnimation();
}

TempoAnimacoes::~TempoAnimacoes() {
  _semFim.stop();
  uninstall();
}

void TempoAnimacoes::start() {
  // Qt reads `elapsed()` as the time since the driver started.
  _inicio = _agora;
  QAnimationDriver::start();
}

void TempoAnimacoes::entregarPendentes() {
  // A started animation joins the timer through queued calls.
  for (int i = 0; i < 4; ++i) QCoreApplication::sendPostedEvents();
}

void TempoAnimacoes::avancar(std::chrono::milliseconds d) {
  // Animations started since the last step count from now.
  entregarPendentes();
  advanceAnimation();
  _agora += d.count();
  advanceAnimation();
}

}  // namespace apoio
