#include "src/servicos/relogio.hpp"

#include <QDateTime>

#include <qcoro/qcorotimer.h>

namespace {

class RelogioSistema final : public Relogio {
public:
  qint64 agoraMs() const override { return QDateTime::currentMSecsSinceEpoch(); }
  std::chrono::milliseconds real(std::chrono::milliseconds d) const override {
    return d.count() < 0 ? std::chrono::milliseconds{0} : d;
  }
};

}  // namespace

void Relogio::depois(std::chrono::milliseconds d, const QObject* contexto, std::function<void()> f) const {
  QTimer::singleShot(real(d), Qt::PreciseTimer, contexto, std::move(f));
}

QCoro::Task<> Relogio::esperar(std::chrono::milliseconds d) const {
  QTimer timer;
  timer.setSingleShot(true);
  iniciar(timer, d);
  co_await timer;
}

const Relogio& Relogio::sistema() {
  static const RelogioSistema relogio;
  return relogio;
}
