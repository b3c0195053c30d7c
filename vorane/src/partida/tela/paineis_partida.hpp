// The pieces the match's overlay panels (the chat and the shop) share: emptying a layout that is
// rebuilt on every state change, a plain-text label in the panel's font and colour, and the
// overlay's paint (the dimmed match behind, the panel's rounded plate).
#pragma once

#include <QRect>
#include <QRgb>
#include <QString>

class QLabel;
class QLayout;
class QPainter;
class QWidget;

namespace paineis_partida {

// A plain-text label of `texto` in the text font of `tamanho` and `peso`, coloured `cor`.
QLabel* rotulo(const QString& texto, double tamanho, QRgb cor, int peso = 500, QWidget* pai = nullptr);
// The overlay over `tela`: black at `veu` over all of it, then the plate of `painel` (the surface
// colour at `opacidade`, a 1-wide border, corners of 12).
void pintarFundo(QPainter& p, const QRect& tela, const QRect& painel, double veu, double opacidade);

}  // namespace paineis_partida
