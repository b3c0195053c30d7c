// A one-shot signal for a coroutine to wait on: `co_await qCoro(espera, &EsperaKit::pronta)`.
// QCoro delivers signals queued to their sender, so a coroutine cannot wait on the signal of an
// object that is about to be destroyed (its `destroyed`, say); it waits on one of these instead,
// which the code it waits for completes exactly once.
#pragma once

#include <QObject>

class EsperaKit : public QObject {
  Q_OBJECT
public:
  using QObject::QObject;

  // Emits `pronta` the first time; later calls do nothing.
  void concluir();
  bool concluida() const { return _feito; }

signals:
  void pronta();

private:
  bool _feito = false;
};
