// The offline lobby: training, the controls tutorial and a retry of the server.
#include "src/l10n/i18n_central.hpp"
#include "src/l10n/textos.hpp"
#include "src/navegacao/nav.hpp"
#include "src/telas/lobby/lobby.hpp"
#include "src/telas/lobby/lobby_interno.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/moldura.hpp"

#include <QPainter>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

using lobby_detalhe::semEsperar;

namespace {

// The page colour behind everything.
class FundoPagina final : public QWidget {
public:
  using QWidget::QWidget;

protected:
  void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor::fromRgba(tema::cores::fundo)); }
};

}  // namespace

LobbyOffline::LobbyOffline(Jogo& jogo_) : jogo(jogo_) {
  setObjectName(QStringLiteral("lobby-offline"));
  setLocale(I18nCentral::localeDe(jogo.lingua));
  auto* pilha = new QStackedLayout(this);
  // StackAll keeps both pages visible, the column over the background; the default mode would show
  // one page only.
  pilha->setStackingMode(QStackedLayout::StackAll);
  pilha->setContentsMargins(0, 0, 0, 0);

  // The column, centred and scrollable when the window is too small.
  auto* coluna = new QWidget;
  coluna->setAttribute(Qt::WA_TranslucentBackground);
  auto* l = new QVBoxLayout(coluna);
  l->setContentsMargins(16, 16, 16, 16);
  l->setSpacing(0);
  l->addStretch(1);
  l->addWidget(new LogoVorane(70, jogo.lingua), 0, Qt::AlignHCenter);
  l->addSpacing(12);
  Jogo& j = jogo;
  // The callbacks hold a QPointer, so a tap handled after this screen is gone does nothing.
  // Capturing j refers to the Jogo itself, not to a member of this screen.
  const QPointer<LobbyOffline> vivo(this);
  _atalho = new AtalhoTreinamento([vivo, &j] {
    if (vivo) semEsperar(Nav::treino(vivo, j));
  }, jogo.lingua);
  l->addWidget(_atalho, 0, Qt::AlignHCenter);
  l->addSpacing(12);
  _semRede = new TelaSemRede(
      [vivo] {
        if (vivo) semEsperar(vivo->tentar());
      },
      [vivo, &j] {
        if (vivo) semEsperar(Nav::tutorial(vivo, j));
      },
      false);
  _semRede->setMaximumWidth(520);
  _semRede->setObjectName(QStringLiteral("lobby-sem-rede"));
  l->addWidget(_semRede, 0, Qt::AlignHCenter);
  l->addStretch(1);

  auto* rolagem = new QScrollArea;
  rolagem->setFrameShape(QFrame::NoFrame);
  rolagem->setWidgetResizable(true);
  rolagem->setAttribute(Qt::WA_TranslucentBackground);
  // Viewport, scroll area and column all have to stay unfilled, or they would hide the arena
  // painted behind them.
  rolagem->viewport()->setAutoFillBackground(false);
  rolagem->setStyleSheet(QStringLiteral("background: transparent;"));
  rolagem->setWidget(coluna);

  auto* fundo = new FundoPagina;
  auto* camadaFundo = new QVBoxLayout(fundo);
  camadaFundo->setContentsMargins(0, 0, 0, 0);
  camadaFundo->addWidget(new FundoArena({.escurecer = 0.6, .animar = true, .particulas = 26}));
  pilha->addWidget(rolagem);
  pilha->addWidget(fundo);
  rolagem->raise();
  _semRede->definirOcupado(false);
}

// Runs one retry at a time: a second call while _tentando is set returns at once.
QCoro::Task<> LobbyOffline::tentar() {
  if (_tentando) co_return;
  // The screen can be destroyed while the coroutine is suspended, so what is needed after the
  // await is copied to locals here, and no member may be touched before vivo is checked again.
  const QPointer<LobbyOffline> vivo(this);
  Jogo& j = jogo;
  _tentando = true;
  _semRede->definirOcupado(true);
  bool conseguiu = false;
  try {
    conseguiu = co_await j.tentarDeNovo();
  } catch (...) {
  }
  if (!vivo) co_return;
  _tentando = false;
  _semRede->definirOcupado(false);
  if (!conseguiu) componentes::toast(this, Textos(j.lingua).t(QStringLiteral("sem_rede_texto")), true);
}
