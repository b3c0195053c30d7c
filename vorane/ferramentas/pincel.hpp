// The drawing kit of the build tools that draw the app's pictures: a pen on a 24-unit grid with
// straight strokes, mitred joins and the kit's chamfered plates, and the shared outlines (star,
// gear, shield). Header only; each tool includes it once.
#pragma once

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPointF>
#include <QRectF>

#include <cmath>
#include <initializer_list>
#include <numbers>

namespace pincel {

using P = QPointF;
constexpr double grade = 24;
constexpr double traco = 2.2;

inline const QColor branco(255, 255, 255);
// fromRgba reads the number as 0xAARRGGBB and keeps its alpha; the leading FF makes this colour
// and the two below opaque.
inline const QColor acento = QColor::fromRgba(0xFF27E8D2);
inline const QColor ouro = QColor::fromRgba(0xFFFFC65C);
inline const QColor rosa = QColor::fromRgba(0xFFFF4FA3);

// Drawing on the 24-unit grid in one colour.
class Pincel {
public:
  // Keeps a reference to the painter, so the painter must outlive this object. Nothing here
  // scales: coordinates reach the painter as given, and its current transform maps the grid to
  // pixels.
  Pincel(QPainter& p, QColor cor) : _p(p), _cor(cor) {}

  void cor(QColor c) { _cor = c; }

  // The path stays open, so both ends get caps. A single point adds only a moveTo, and nothing is
  // drawn.
  void linha(std::initializer_list<P> pts, double w = traco) const {
    QPainterPath c;
    bool primeiro = true;
    for (const P& pt : pts) {
      if (primeiro) c.moveTo(pt);
      else c.lineTo(pt);
      primeiro = false;
    }
    tracar(c, w);
  }

  // Closing the polygon gives the first corner a join like the others, where an open line would
  // show two caps.
  void contorno(std::initializer_list<P> pts, double w = traco) const { tracar(poligono(pts), w); }

  void cheio(std::initializer_list<P> pts) const { _p.fillPath(poligono(pts), _cor); }

  void anel(P centro, double r, double w = traco) const {
    QPainterPath c;
    c.addEllipse(centro, r, r);
    tracar(c, w);
  }

  void disco(P centro, double r) const {
    QPainterPath c;
    c.addEllipse(centro, r, r);
    _p.fillPath(c, _cor);
  }

  // An arc of the circle, angles in degrees, counter-clockwise from 3 o'clock (y up on screen).
  void arco(P centro, double r, double inicio, double extensao, double w = traco) const {
    QPainterPath c;
    const QRectF caixa(centro.x() - r, centro.y() - r, 2 * r, 2 * r);
    // Moves to the arc's start first; without it arcTo would join the path's origin (0, 0) to the
    // arc with a straight line.
    c.arcMoveTo(caixa, inicio);
    c.arcTo(caixa, inicio, extensao);
    tracar(c, w);
  }

  void caminho(const QPainterPath& c, double w = traco) const { tracar(c, w); }
  void caminhoCheio(const QPainterPath& c) const { _p.fillPath(c, _cor); }

  // The rectangle with two opposite corners cut (the kit's chamfer).
  void chanfro(QRectF r, double corte, double w = traco) const { tracar(chanfrado(r, corte), w); }
  void chanfroCheio(QRectF r, double corte) const { _p.fillPath(chanfrado(r, corte), _cor); }

  // Cuts the top-left and bottom-right corners. Keep c between 0 and the shorter side, or the
  // edges cross. A 20 by 10 plate at (0, 0) with c = 3 starts at (3, 0) and ends at (0, 3) before
  // closing.
  static QPainterPath chanfrado(QRectF r, double c) {
    QPainterPath q;
    q.moveTo(r.left() + c, r.top());
    q.lineTo(r.right(), r.top());
    q.lineTo(r.right(), r.bottom() - c);
    q.lineTo(r.right() - c, r.bottom());
    q.lineTo(r.left(), r.bottom());
    q.lineTo(r.left(), r.top() + c);
    q.closeSubpath();
    return q;
  }

private:
  static QPainterPath poligono(std::initializer_list<P> pts) {
    QPainterPath c;
    bool primeiro = true;
    for (const P& pt : pts) {
      if (primeiro) c.moveTo(pt);
      else c.lineTo(pt);
      primeiro = false;
    }
    c.closeSubpath();
    return c;
  }

  void tracar(const QPainterPath& c, double w) const {
    // Colour and width travel in this pen, so the painter's own pen is left alone. Square caps run
    // half the width past each open end: 1.1 units at the default 2.2.
    _p.strokePath(c, QPen(_cor, w, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
  }

  QPainter& _p;
  QColor _cor;
};

// Adds a closed outline to the caller's path, so several shapes can share one path. Ten points, 36
// degrees apart, alternate between r and 0.45 r. Because y grows downwards, starting at -90
// degrees puts a tip on top: centre (12, 12) and r = 10 begin at (12, 2).
inline void estrelaCaminho(QPainterPath& c, P centro, double r) {
  for (int i = 0; i < 10; ++i) {
    const double a = -std::numbers::pi / 2 + i * std::numbers::pi / 5;
    const double raio = i % 2 == 0 ? r : r * 0.45;
    const P pt = centro + P(std::cos(a), std::sin(a)) * raio;
    if (i == 0) c.moveTo(pt);
    else c.lineTo(pt);
  }
  c.closeSubpath();
}

// Each tooth takes one angular step: an outer edge from -0.2 to 0.2 of it, then an inner edge from
// 0.32 to 0.68. The slanted flanks fill the gaps, the last one reaching the next tooth at 0.8.
// With 8 teeth the step is 45 degrees and the first outer edge spans -9 to 9.
inline QPainterPath engrenagemCaminho(P centro, double rFora, double rDentro, int dentes) {
  QPainterPath c;
  const double passo = 2 * std::numbers::pi / dentes;
  for (int i = 0; i < dentes; ++i) {
    const double a = i * passo;
    const P p1 = centro + P(std::cos(a - passo * 0.2), std::sin(a - passo * 0.2)) * rFora;
    const P p2 = centro + P(std::cos(a + passo * 0.2), std::sin(a + passo * 0.2)) * rFora;
    const P p3 = centro + P(std::cos(a + passo * 0.32), std::sin(a + passo * 0.32)) * rDentro;
    const P p4 = centro + P(std::cos(a + passo * 0.68), std::sin(a + passo * 0.68)) * rDentro;
    if (i == 0) c.moveTo(p1);
    else c.lineTo(p1);
    c.lineTo(p2);
    c.lineTo(p3);
    c.lineTo(p4);
  }
  c.closeSubpath();
  return c;
}

// The shoulders sit a fixed 2.5 units below the top point, while the sides end at half the height,
// so the height must exceed 5 to keep them in order. From y0 = 2 to y1 = 22, the sides run from
// 4.5 to 12.
inline QPainterPath escudoCaminho(double x0, double y0, double x1, double y1) {
  QPainterPath c;
  const double mx = (x0 + x1) / 2;
  c.moveTo(mx, y0);
  c.lineTo(x1, y0 + 2.5);
  c.lineTo(x1, y0 + (y1 - y0) * 0.5);
  c.lineTo(mx, y1);
  c.lineTo(x0, y0 + (y1 - y0) * 0.5);
  c.lineTo(x0, y0 + 2.5);
  c.closeSubpath();
  return c;
}

}  // namespace pincel
