#include "src/partida/ticker_quadros.hpp"

#include <QElapsedTimer>
#include <QEvent>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace {

// Asks the view's window for one update per frame and answers each update request with a tick.
// Until the view has a window (not shown yet) a 16 ms timer stands in for the display.
//
// Not every platform paces update requests by the display: a window system without frame sync
// answers them on a short timer (every 5 ms), which would run the screen at 150-200 frames a
// second on a 60 Hz display. The ticks are therefore held to the display's refresh rate on a
// fixed grid: an update that comes more than a quarter period early waits on a timer instead of
// ticking, so a display that does pace its updates is never slowed.
class TickerVsync final : public QObject, public TickerQuadros {
public:
  TickerVsync(QWidget* vista, Callback callback) : _vista(vista), _callback(std::move(callback)) {
    _reserva.setInterval(16);
    _reserva.setTimerType(Qt::PreciseTimer);
    QObject::connect(&_reserva, &QTimer::timeout, this, [this] { _quadro(); });
    _espera.setSingleShot(true);
    _espera.setTimerType(Qt::PreciseTimer);
    QObject::connect(&_espera, &QTimer::timeout, this, [this] { _pedir(); });
  }
  ~TickerVsync() override { parar(); }

  void iniciar() override {
    if (_ativo) return;
    _ativo = true;
    _primeiro = true;
    _pedir();
  }
  void parar() override {
    _ativo = false;
    _reserva.stop();
    _espera.stop();
  }
  bool ativo() const override { return _ativo; }

protected:
  bool eventFilter(QObject* objeto, QEvent* evento) override {
    if (objeto == _janela && evento->type() == QEvent::UpdateRequest && _ativo && _pedido) {
      _pedido = false;
      QTimer::singleShot(0, this, [this] { _quadro(); });
      // The request was the ticker's own pacing: the window's handling of it would repaint the
      // whole window, changed or not (one full extra paint per early request). The tick marks
      // what changed itself, and the widgets paint that on their own update.
      return true;
    }
    return false;
  }

private:
  void _pedir() {
    if (!_ativo) return;
    QWindow* janela = _vista ? _vista->window()->windowHandle() : nullptr;
    if (janela != _janela) {
      if (_janela) _janela->removeEventFilter(this);
      _janela = janela;
      if (_janela) _janela->installEventFilter(this);
    }
    if (_janela && _janela->isExposed()) {
      _reserva.stop();
      _pedido = true;
      _janela->requestUpdate();
    } else if (!_reserva.isActive()) {
      _reserva.start();
    }
  }
  // The display's frame period in microseconds, 0 when its refresh rate is unknown.
  double _periodoUs() const {
    const QScreen* tela = _janela ? _janela->screen() : nullptr;
    const double hz = tela ? tela->refreshRate() : 0;
    return std::isfinite(hz) && hz >= 1 ? 1e6 / hz : 0;
  }
  void _quadro() {
    if (!_ativo) return;
    std::chrono::microseconds decorrido{0};
    if (_primeiro) {
      _primeiro = false;
      _tempo.start();
      _proximoUs = 0;
    } else {
      decorrido = std::chrono::microseconds(_tempo.nsecsElapsed() / 1000);
    }
    const double periodo = _periodoUs();
    if (periodo > 0) {
      const double t = static_cast<double>(decorrido.count());
      const double cedo = _proximoUs - periodo / 4 - t;
      if (cedo > 0) {
        _espera.start(std::max(1, static_cast<int>(std::ceil(cedo / 1000))));
        return;
      }
      _proximoUs += periodo;
      if (_proximoUs <= t) _proximoUs = t + periodo;
    }
    _callback(decorrido);
    _pedir();
  }

  QPointer<QWidget> _vista;
  QPointer<QWindow> _janela;
  Callback _callback;
  QElapsedTimer _tempo;
  QTimer _reserva;
  QTimer _espera;          // holds an early update back until the display's next frame is due
  double _proximoUs = 0;   // when the next tick is due, on the grid of the display's period
  bool _ativo = false;
  bool _primeiro = true;
  bool _pedido = false;
};

}  // namespace

std::unique_ptr<TickerQuadros> TickerQuadros::vsync(QWidget* vista, Callback callback) {
  return std::make_unique<TickerVsync>(vista, std::move(callback));
}
