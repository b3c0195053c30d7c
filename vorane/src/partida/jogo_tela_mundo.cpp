// The match screen's world layer and its layout: the world painter inside the pointer area
// keyed "camera_mundo", the opener's overlay along the bottom edge.
#include "src/partida/jogo_tela.hpp"

#include "src/partida/hud_jogo.hpp"
#include "src/telas/provisorias.hpp"

#include <QResizeEvent>

void JogoTela::_montarMundo() {
  auto* mundo = new MundoPintor(
      estado,
      [this](MundoPintor& m) {
        const V2 tremor = _tremor();
        m.camX = _camX + tremor.x;
        m.camY = _camY + tremor.y;
        m.escala = _escala * _escalaUltAgora();
        m.qualidade = _qualidade;
      },
      _repintar, this);
  mundo->setObjectName(QStringLiteral("camera_mundo"));
  _mundo = mundo;
  _mundoDesktop(mundo);
}

void JogoTela::resizeEvent(QResizeEvent* evento) {
  QWidget::resizeEvent(evento);
  _atualizarEscala();
  if (_mundo) _mundo->setGeometry(rect());
  if (_hud) _hud->posicionar();
  if (overlay) {
    const int h = std::min(height(), overlay->sizeHint().height());
    overlay->setGeometry(0, height() - h, width(), h);
    overlay->raise();
  }
}
