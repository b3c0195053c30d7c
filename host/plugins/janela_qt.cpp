/*
 * Changes the place, size and state of one top-level widget and turns that widget's Qt events into
 * window events for the listeners. The coroutines reach the widget through janela(), which throws
 * `sem_janela` once the widget is null or destroyed; the error surfaces when the task is awaited.
 * A change requested here comes back through the event filter, just as one made by the user does.
 */
#include "plugins/janela_qt.hpp"

#include "src/plataforma/erro.hpp"

#include <QEvent>

#include <cmath>

using plataforma::EventoJanela;

JanelaQt::JanelaQt(QWidget* janela) : _janela(janela) {
  if (_janela) {
    _estado = _janela->windowState();
    _janela->installEventFilter(this);
  }
}

JanelaQt::~JanelaQt() {
  if (_janela) _janela->removeEventFilter(this);
}

QWidget& JanelaQt::janela() {
  if (!_janela) throw plataforma::ErroPlataforma(QStringLiteral("sem_janela"));
  return *_janela;
}

QCoro::Task<> JanelaQt::garantirInicializada() {
  janela();
  co_return;
}

QCoro::Task<bool> JanelaQt::emTelaCheia() { co_return janela().isFullScreen(); }

QCoro::Task<> JanelaQt::definirTelaCheia(bool ligada) {
  QWidget& j = janela();
  const Qt::WindowStates e = j.windowState();
  // Only the full-screen bit changes, so a maximized window is still maximized after leaving full
  // screen.
  j.setWindowState(ligada ? (e | Qt::WindowFullScreen) : (e & ~Qt::WindowFullScreen));
  co_return;
}

QCoro::Task<bool> JanelaQt::maximizada() { co_return janela().isMaximized(); }

QCoro::Task<bool> JanelaQt::minimizada() { co_return janela().isMinimized(); }

QCoro::Task<> JanelaQt::desmaximizar() {
  QWidget& j = janela();
  j.setWindowState(j.windowState() & ~Qt::WindowMaximized);
  co_return;
}

QCoro::Task<QRectF> JanelaQt::limites() { co_return QRectF(janela().frameGeometry()); }

QCoro::Task<> JanelaQt::definirLimites(QRectF r, bool) {
  QWidget& j = janela();
  // An empty rectangle or a position that is not finite leaves the window as it is, without an
  // error.
  if (!r.isValid() || !std::isfinite(r.x()) || !std::isfinite(r.y())) co_return;
  // The rectangle is the outer one: the frame's extra size comes off the client area.
  const QRect externo = j.frameGeometry();
  const QSize moldura = externo.size() - j.geometry().size();
  const QRect alvo = r.toRect();
  j.move(alvo.topLeft());
  // move() places the frame's corner but resize() sets the client area: 1280x720 with a frame
  // adding 2x30 gives a client of 1278x690, and never less than 1x1.
  j.resize((alvo.size() - moldura).expandedTo(QSize(1, 1)));
  co_return;
}

QCoro::Task<> JanelaQt::definirTamanhoMinimo(QSizeF tamanho) {
  QWidget& j = janela();
  const QSize moldura = j.frameGeometry().size() - j.geometry().size();
  const QSize t = tamanho.toSize() - moldura;
  j.setMinimumSize(t.expandedTo(QSize(0, 0)));
  co_return;
}

bool JanelaQt::eventFilter(QObject* objeto, QEvent* evento) {
  if (objeto != _janela) return false;
  switch (evento->type()) {
    case QEvent::Move:
      _ouvintes.avisar(EventoJanela::movendo);
      _ouvintes.avisar(EventoJanela::movida);
      break;
    case QEvent::Resize:
      _ouvintes.avisar(EventoJanela::redimensionando);
      _ouvintes.avisar(EventoJanela::redimensionada);
      break;
    case QEvent::WindowStateChange: {
      const Qt::WindowStates antes = _estado;
      const Qt::WindowStates agora = _janela->windowState();
      // Stored before the listeners run, so a state change made by one of them is compared with
      // this state.
      _estado = agora;
      auto mudou = [&](Qt::WindowState s, EventoJanela entrou, EventoJanela saiu) {
        const bool a = antes.testFlag(s), b = agora.testFlag(s);
        // Only bits that differ are reported: Maximized to Maximized plus FullScreen gives
        // `entrouTelaCheia` alone.
        if (a != b) _ouvintes.avisar(b ? entrou : saiu);
      };
      mudou(Qt::WindowFullScreen, EventoJanela::entrouTelaCheia, EventoJanela::saiuTelaCheia);
      mudou(Qt::WindowMaximized, EventoJanela::maximizada, EventoJanela::desmaximizada);
      mudou(Qt::WindowMinimized, EventoJanela::minimizada, EventoJanela::restaurada);
      break;
    }
    default:
      break;
  }
  return false;
}
