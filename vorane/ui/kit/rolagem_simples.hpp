// The plain scroll area of a screen's body: no frame, the content as wide as the area (as tall,
// sideways), no bar across the scrolling direction, and transparent over the screen: a style
// sheet clears the area's background, and neither the viewport nor the content fills its own.
// Unlike `RolagemVorane` (rolagem.hpp) it asks no size of its content: it takes the room its
// layout gives it.
//
//   raiz->addWidget(componentes::rolagemSimples(coluna));
//   auto* faixa = componentes::rolagemSimples(fila, Qt::Horizontal);
#pragma once

#include <QScrollArea>

namespace componentes {

// `area`, when given, is set up in place (a scroll area of the screen's own kind) and returned.
QScrollArea* rolagemSimples(QWidget* conteudo, Qt::Orientation sentido = Qt::Vertical, QScrollArea* area = nullptr);

}  // namespace componentes
