/*
 * Supplies the clock that runs on machine time, and the waits that any clock shares. Both waits
 * pass their duration through the virtual `real()`, so another clock changes their length without
 * changing this code.
 */
#include "src/servicos/relogio.hpp"

#include <QDateTime>

#include <qcoro/qcorotimer.h>

namespace {

class RelogioSistema final : public Relogio {
public:
  qint64 agoraMs() const override { return QDateTime::currentMSecsSinceEpoch(); }
  // Real time needs no scaling, only a floor: 250 ms stays 250 ms and -5 ms becomes 0.
  std::chrono::milliseconds real(std::chrono::milliseconds d) const override {
    return d.count() < 0 ? std::chrono::milliseconds{0} : d;
  }
};

}  // namespace

void Relogio::depois(std::chrono::milliseconds d, const QObject* contexto, std::function<void()> f) const {
  QTimer::singleShot(real(d), Qt::PreciseTimer, contexto, std::move(f));
}

QCoro::Task<> Relogio::esperar(std::chrono::milliseconds d, const QObject* dono) const {
  QTimer timer;
  timer.setSingleShot(true);
  iniciar(timer, d);
  if (!dono) {
    co_await timer;
    co_return;
  }
  // The first of the timer's timeout and the owner's destruction resumes the wait, once.
  struct Espera {
    QTimer& timer;
    const QObject* dono;
    QMetaObject::Connection fim;
    QMetaObject::Connection destruido;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) {
      // Both connections are cut before resuming, because `resume()` may run the coroutine to its
      // end and destroy this awaiter along with `fim` and `destruido`. It also keeps the second
      // signal from resuming the same handle again.
      const auto retomar = [this, h] {
        QObject::disconnect(fim);
        QObject::disconnect(destruido);
        h.resume();
      };
      fim = QObject::connect(&timer, &QTimer::timeout, retomar);
      destruido = QObject::connect(dono, &QObject::destroyed, retomar);
    }
    void await_resume() const noexcept {}
  };
  co_await Espera{timer, dono, {}, {}};
}

const Relogio& Relogio::sistema() {
  static const RelogioSistema relogio;
  return relogio;
}
