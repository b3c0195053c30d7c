// Path helpers of the canvas kit.
#pragma once

#include <QPainterPath>
#include <QPointF>

#include <vector>

namespace pintura {

// Appends an arc of the circle around `centro`: angles in radians measured clockwise on screen
// (y down; angle 0 along +x, π/2 straight down), from `inicio` over `varredura` (negative turns
// counter-clockwise). With `mover` the path moves to the arc's start first, else a line joins it.
void arco(QPainterPath& p, QPointF centro, double raio, double inicio, double varredura, bool mover = false);
// A closed polygon through the points.
QPainterPath poligono(const std::vector<QPointF>& pontos);

}  // namespace pintura
