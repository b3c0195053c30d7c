// Pictures the lobby keeps between redraws: a layer painted once for its size (and whatever else
// it shows) and then copied, and a scroll bar that keeps its last painting while the pointer is
// away from it. Copying a picture is one pass over its pixels on the UI thread; filling a large
// gradient or the style's bar again spreads the work over the paint threads on every redraw.
#pragma once

#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QString>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QWidget>

#include <cmath>
#include <functional>

namespace lobby_detalhe {

class CamadaGuardada {
public:
  // Draws the layer of `w` at the origin of `p` (only its part `parte` when one is given, in
  // logical units: a layer known to be clear elsewhere); `pintar` (given the logical size) runs
  // again only when the size, the pixel ratio or `chave` changed.
  void desenhar(QPainter& p, const QWidget& w, const QString& chave, const std::function<void(QPainter&, QSize)>& pintar,
                const QRect& parte = QRect()) {
    double dpr = w.devicePixelRatioF();
    if (!std::isfinite(dpr) || dpr <= 0) dpr = 1;
    const QSize px = (QSizeF(w.size()) * dpr).toSize();
    if (px.isEmpty()) return;
    if (_imagem.size() != px || _imagem.devicePixelRatio() != dpr || _chave != chave) {
      _imagem = QImage(px, QImage::Format_ARGB32_Premultiplied);
      if (_imagem.isNull()) {
        pintar(p, w.size());
        return;
      }
      _imagem.setDevicePixelRatio(dpr);
      _imagem.fill(Qt::transparent);
      _chave = chave;
      QPainter q(&_imagem);
      pintar(q, w.size());
    }
    if (parte.isValid()) {
      const QRect r = parte.intersected(w.rect());
      p.drawImage(QRectF(r), _imagem, QRectF(QPointF(r.topLeft()) * dpr, QSizeF(r.size()) * dpr));
    } else {
      p.drawImage(QPointF(0, 0), _imagem);
    }
  }
  void esquecer() { _imagem = QImage(); }

private:
  QImage _imagem;
  QString _chave;
};

// The style's scroll bar, painted from its last picture while it is neither hovered, pressed nor
// focused and its range, position and state are the same.
class BarraRolagemGuardada final : public QScrollBar {
public:
  using QScrollBar::QScrollBar;

protected:
  void paintEvent(QPaintEvent* e) override {
    if (underMouse() || isSliderDown() || hasFocus()) {
      QScrollBar::paintEvent(e);
      return;
    }
    QStyleOptionSlider opcao;
    initStyleOption(&opcao);
    opcao.subControls = QStyle::SC_All;
    opcao.activeSubControls = QStyle::SC_None;
    const QString chave = QString::number(opcao.minimum) + u'|' + QString::number(opcao.maximum) + u'|' +
                          QString::number(opcao.sliderPosition) + u'|' + QString::number(opcao.sliderValue) + u'|' +
                          QString::number(opcao.pageStep) + u'|' + QString::number(opcao.singleStep) + u'|' +
                          QString::number(static_cast<int>(opcao.state)) + u'|' + QString::number(static_cast<int>(opcao.orientation)) +
                          u'|' + QString::number(opcao.upsideDown) + u'|' + QString::number(palette().cacheKey());
    QPainter p(this);
    _camada.desenhar(p, *this, chave, [this, &opcao](QPainter& q, QSize) { style()->drawComplexControl(QStyle::CC_ScrollBar, &opcao, &q, this); });
  }

private:
  CamadaGuardada _camada;
};

}  // namespace lobby_detalhe
