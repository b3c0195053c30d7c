#include "src/partida/ticker_quadros.hpp"

#include <QElapsedTimer>
#include <QEvent>
#include <QTimer>
#include <QWindow>

namespace {

// Asks the view's window for one update per frame and answers each update request with a tick.
// Until the view has a window (not shown yet) a 16 ms timer stands in for the display.
class TickerVsync final : public QObject, public TickerQuadros {
public:
  TickerVsync(QWidget* vista, Callback callback) : _vista(vista), _callback(std::move(callback)) {
    _reserva.setInterval(16);
    _reserva.setTimerType(Qt::PreciseTimer);
    QObject::connect(&_reserva, &QTimer::timeout, this, [this] { _quadro(); });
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
  }
  bool ativo() const override { return _ativo; }

protected:
  bool eventFilter(QObject* objeto, QEvent* evento) override {
    if (objeto == _janela && evento->type() == QEvent::UpdateRequest && _ativo && _pedido) {
      _pedido = false;
      // After the window's own handling of the request (its repaint), never inside it.
      QTimer::singleShot(0, this, [this] { _quadro(); });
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
  void _quadro() {
    if (!_ativo) return;
    std::chrono::microseconds decorrido{0};
    if (_primeiro) {
      _primeiro = false;
      _tempo.start();
    } else {
      decorrido = std::chrono::microseconds(_tempo.nsecsElapsed() / 1000);
    }
    _callback(decorrido);
    _pedir();
  }

  QPointer<QWidget> _vista;
  QPointer<QWindow> _janela;
  Callback _callback;
  QElapsedTimer _tempo;
  QTimer _reserva;
  bool _ativo = false;
  bool _primeiro = true;
  bool _pedido = false;
};

}  // namespace

std::unique_ptr<TickerQuadros> TickerQuadros::vsync(QWidget* vista, Callback callback) {
  return std::make_unique<TickerVsync>(vista, std::move(callback));
}
