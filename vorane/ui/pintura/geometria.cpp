/*
 * Builds painter paths for arcs and polygons, converting the kit's radians to Qt's degrees.
 */
#include "ui/pintura/geometria.hpp"

#include <QPolygonF>

#include <cmath>
#include <numbers>

namespace pintura {

void arco(QPainterPath& p, QPointF c, double r, double inicio, double varredura, bool mover) {
  const QPointF comeco(c.x() + std::cos(inicio) * r, c.y() + std::sin(inicio) * r);
  // An empty path must move too, or its line would start from (0, 0).
  if (mover || p.elementCount() == 0) p.moveTo(comeco);
  else p.lineTo(comeco);
  // Qt measures degrees counter-clockwise on screen; ours run clockwise (y down).
  const double graus = 180.0 / std::numbers::pi;
  // Start 0 and sweep π/2 become 0 and −90 degrees: from right to bottom.
  p.arcTo(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), -inicio * graus, -varredura * graus);
}

QPainterPath poligono(const std::vector<QPointF>& pontos) {
  QPainterPath p;
  if (pontos.empty()) return p;
  p.addPolygon(QPolygonF(QList<QPointF>(pontos.begin(), pontos.end())));
  p.closeSubpath();
  return p;
}

}  // namespace pintura
