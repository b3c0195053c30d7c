// The match screen's world layer and its layout: the world painter inside the pointer area
// keyed "camera_mundo", the opener's overlay along the bottom edge.
#include "src/partida/tela/jogo_tela.hpp"

#include "src/partida/mundo/mundo_pintor.hpp"
#include "src/partida/tela/hud_jogo.hpp"
#include "src/partida/tela/momentos_combate.hpp"
#include "ui/kit/animacoes.hpp"

#include <QResizeEvent>

#include <algorithm>

void JogoTela::_montarMundo() {
  auto* mundo = new MundoPintor(
      estado,
      [this](MundoPintor& m) {
        const V2 tremor = _tremor();
        m.camX = _camX + tremor.x;
        m.camY = _camY + tremor.y;
        m.zoom = _escala * _escalaUltAgora();
        m.qualidade = _qualidade;
        m.areaFaixas = FaixasAbate::areaOcupada(estado, QSizeF(width(), height()), QMarginsF());
        m.areasHud = _hud ? _hud->areasSobreOMundo() : std::vector<QRectF>{};
        m.semAnimacao = _qualidade <= 0 || animacoes::desligadas();
        m.alvo = _alvoValido(_alvoSelecionado);
        m.ambienteReduzido = _qualidadeAuto && _orcamento.desligado;
      },
      _repintar, estado.tp.lingua(), _qualidade, _qualidade <= 0 || animacoes::desligadas(), this);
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
    // Along the bottom edge, 8 in from the sides and 6 up from the bottom.
    const int alto = std::max({0, overlay->sizeHint().height(), overlay->minimumHeight()});
    const int h = std::min(std::max(0, height() - 6), alto);
    overlay->setGeometry(8, height() - 6 - h, std::max(0, width() - 16), h);
    overlay->raise();
  }
}
