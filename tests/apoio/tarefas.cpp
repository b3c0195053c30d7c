/*
 * Spins the event loop in 2 ms slices until a condition holds, testing it before the deadline on
 * each pass.
 */
#include "apoio/tarefas.hpp"

#include <QDeadlineTimer>

namespace apoio {

bool esperarAte(const std::function<bool()>& condicao, std::chrono::milliseconds limite) {
  const QDeadlineTimer prazo(limite);
  while (!condicao()) {
    if (prazo.hasExpired()) return false;
    girar(2ms);
  }
  return true;
}

void girar(std::chrono::milliseconds duracao) {
  QEventLoop laco;
  QTimer::singleShot(duracao, &laco, &QEventLoop::quit);
  laco.exec();
}

}  // namespace apoio
