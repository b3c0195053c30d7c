#include "janela_host.hpp"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QTimer>
#include <QVBoxLayout>

#ifdef _WIN32
#include <windows.h>
#include <dwmapi.h>

namespace {
// Dark title bar when the system's "apps use light theme" value is 0; nothing when the value
// cannot be read.
void aplicarTemaBarraTitulo(HWND janela) {
  DWORD claro = 1;
  DWORD tamanho = sizeof(claro);
  if (RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                   L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &claro, &tamanho) != ERROR_SUCCESS) {
    return;
  }
  const BOOL escuro = claro == 0 ? TRUE : FALSE;
  DwmSetWindowAttribute(janela, 20 /* DWMWA_USE_IMMERSIVE_DARK_MODE */, &escuro, sizeof(escuro));
}
}  // namespace
#endif

JanelaHost::JanelaHost() {
  setWindowTitle(titulo());
  setAttribute(Qt::WA_QuitOnClose, false);
  // The app puts its root in this layout (or parents its widgets to the window itself).
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  move(origem);  // a top-level window's position is its frame's
  resize(tamanho);
#ifdef _WIN32
  aplicarTemaBarraTitulo(reinterpret_cast<HWND>(winId()));
#endif
}

bool JanelaHost::mostrarNoPrimeiroQuadro() {
  if (_mostrada) return false;
  _mostrada = true;
  show();
  return true;
}

void JanelaHost::showEvent(QShowEvent* evento) {
  QWidget::showEvent(evento);
  if (_molduraAjustada) return;
  _molduraAjustada = true;
  // The window system knows the frame only once the window is mapped.
  QTimer::singleShot(0, this, [this] { ajustarMoldura(); });
}

// The 1280 x 720 are the outer size: the frame and title bar come off the client area.
void JanelaHost::ajustarMoldura() {
  const QSize moldura = frameGeometry().size() - geometry().size();
  if ((moldura.width() <= 0 && moldura.height() <= 0) || isMaximized() || isFullScreen()) return;
  resize(tamanho - moldura);
}

void JanelaHost::closeEvent(QCloseEvent* evento) {
  QWidget::closeEvent(evento);
  if (evento->isAccepted() && _sairAoFechar) QCoreApplication::quit();
}

bool JanelaHost::nativeEvent(const QByteArray& tipo, void* mensagem, qintptr* resultado) {
#ifdef _WIN32
  const MSG* msg = static_cast<const MSG*>(mensagem);
  if (msg->message == WM_DWMCOLORIZATIONCOLORCHANGED) aplicarTemaBarraTitulo(msg->hwnd);
#endif
  return QWidget::nativeEvent(tipo, mensagem, resultado);
}
