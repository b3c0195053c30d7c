/*
 * Turns the content's size hints into the area's own, and tells the parent layout when the content
 * is replaced or asks for a new layout. The scrolling direction decides the bars, the vertical
 * size policy and the way each hint is worked out. Without content the hints are zero.
 */
#include "ui/kit/rolagem.hpp"

#include <QEvent>
#include <QScrollBar>

RolagemVorane::RolagemVorane(QWidget* conteudo, Qt::Orientation sentido, QWidget* pai) : QScrollArea(pai), _sentido(sentido) {
  setFrameShape(QFrame::NoFrame);
  setWidgetResizable(true);
  setAutoFillBackground(false);
  viewport()->setAutoFillBackground(false);
  const bool vertical = sentido == Qt::Vertical;
  setHorizontalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  // A sideways strip is held to the height of its hint, while a vertical area may be squeezed and
  // then scrolls.
  setSizePolicy(QSizePolicy::Preferred, vertical ? QSizePolicy::Preferred : QSizePolicy::Fixed);
  if (conteudo) definirConteudo(conteudo);
}

void RolagemVorane::definirConteudo(QWidget* conteudo) {
  setWidget(conteudo);
  if (conteudo) conteudo->setAutoFillBackground(false);  // after setWidget, which turns it on
  updateGeometry();
}

bool RolagemVorane::event(QEvent* e) {
  // A content set through QScrollArea::setWidget is made transparent too.
  if (e->type() == QEvent::ChildPolished || e->type() == QEvent::LayoutRequest) {
    if (QWidget* w = widget(); w && w->autoFillBackground()) w->setAutoFillBackground(false);
  }
  if (e->type() == QEvent::LayoutRequest) updateGeometry();
  return QScrollArea::event(e);
}

QSize RolagemVorane::sizeHint() const {
  const QWidget* w = widget();
  if (!w) return {0, 0};
  QSize s = w->sizeHint();
  if (_sentido == Qt::Vertical) {
    // The viewport's width leaves out the room of a visible vertical bar, so the height matches
    // the content as it is really wrapped.
    if (w->hasHeightForWidth() && width() > 0) s.setHeight(w->heightForWidth(viewport()->width()));
  } else {
    const QScrollBar* b = horizontalScrollBar();
    // Without this the bar would take its height from the content.
    if (b && b->isVisible()) s.setHeight(s.height() + b->sizeHint().height());
  }
  return s;
}

QSize RolagemVorane::minimumSizeHint() const {
  const QWidget* w = widget();
  if (!w) return {0, 0};
  // A minimum height of 0 is what lets a layout make the area shorter than its content.
  if (_sentido == Qt::Vertical) return {w->minimumSizeHint().width(), 0};
  const QScrollBar* b = horizontalScrollBar();
  return {0, w->minimumSizeHint().height() + (b && b->isVisible() ? b->sizeHint().height() : 0)};
}

int RolagemVorane::heightForWidth(int largura) const {
  const QWidget* w = widget();
  if (!w) return 0;
  if (_sentido != Qt::Vertical) return sizeHint().height();
  return w->hasHeightForWidth() ? w->heightForWidth(largura) : w->sizeHint().height();
}
