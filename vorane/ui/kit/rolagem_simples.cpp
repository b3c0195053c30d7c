/*
 * Sets up a scroll area and hands it the content, which the area then owns and which must not be
 * null.
 */
#include "ui/kit/rolagem_simples.hpp"

#include <QScrollArea>

namespace componentes {

QScrollArea* rolagemSimples(QWidget* conteudo, Qt::Orientation sentido, QScrollArea* area) {
  // A new area has no parent, so it belongs to the caller until a layout or parent takes it.
  if (!area) area = new QScrollArea;
  area->setFrameShape(QFrame::NoFrame);
  area->setWidgetResizable(true);
  area->setHorizontalScrollBarPolicy(sentido == Qt::Horizontal ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  area->setVerticalScrollBarPolicy(sentido == Qt::Vertical ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  area->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
  area->viewport()->setAutoFillBackground(false);
  area->setWidget(conteudo);
  conteudo->setAutoFillBackground(false);  // after setWidget, which turns it on
  return area;
}

}  // namespace componentes
