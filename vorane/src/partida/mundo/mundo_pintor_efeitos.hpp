// Small pieces shared by the effect drawings of the world painter (mundo_pintor_efeitos*.cpp and
// mundo_pintor_mira.cpp): colours, paints, arcs in the painter's angle convention, the record's
// fields under the names the drawings use, progress and the strict rectangle overlap.
//
// Angles are radians on the y-down world, so a growing angle turns clockwise on screen; an arc
// of sweep s from angle a covers the points (cos, sin) of a .. a + s.
#pragma once

#include "src/partida/estado_cliente.hpp"
#include "ui/kit/tema.hpp"
#include "ui/pintura/tinta.hpp"

namespace pintura {
class Canvas;
}

#include <QColor>
#include <QPainterPath>
#include <QRectF>
#include <QSizeF>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

namespace mundo_pintor::efeitos {

inline constexpr double kPi = std::numbers::pi;
inline constexpr double kEscalaAncorada = 48.0 / 95.0;

// The colour with the opacity multiplied into its alpha.
inline QColor cor(QRgb c, double opacidade = 1) {
  QColor k = QColor::fromRgba(c);
  k.setAlphaF(static_cast<float>(std::clamp(k.alphaF() * opacidade, 0.0, 1.0)));
  return k;
}
inline QColor cor(const QColor& c, double opacidade) {
  QColor k = c;
  k.setAlphaF(static_cast<float>(std::clamp(c.alphaF() * opacidade, 0.0, 1.0)));
  return k;
}
// The colour mixed the fraction x toward opaque white.
inline QColor paraBranco(const QColor& c, double x) { return pintura::misturarCor(c, tema::cor(tema::cores::branco), x); }

inline pintura::Tinta cheio(const QColor& c, double opacidade = 1) { return pintura::Tinta::deCor(c, opacidade); }
// A stroke with round caps.
inline pintura::Tinta traco(const QColor& c, double opacidade, double largura) {
  return pintura::Tinta::deCor(c, opacidade).traco(largura, Qt::RoundCap, Qt::RoundJoin);
}

inline QRectF caixa(QPointF centro, double rx, double ry) {
  return QRectF(centro.x() - rx, centro.y() - ry, 2 * rx, 2 * ry);
}

inline double graus(double radianos) { return radianos * 180.0 / kPi; }

// Appends to `p` an arc of the ellipse with half-axes (rx, ry) about the centre, from angle `a`
// sweeping `s`, as its own subpath.
// As a polyline of short chords (at most 10 units and a quarter radian each, a fraction of a
// pixel from the true curve at any zoom the match uses): stroking curve segments costs the
// raster engine many times more, and effects stroke dozens of arcs every frame.
inline void arco(QPainterPath& p, QPointF centro, double rx, double ry, double a, double s) {
  if (!std::isfinite(rx) || !std::isfinite(ry) || !std::isfinite(a) || !std::isfinite(s)) return;
  const double comprimento = std::abs(s) * std::max(std::abs(rx), std::abs(ry));
  const int n = static_cast<int>(std::clamp(std::ceil(std::max(comprimento / 10, std::abs(s) / 0.25)), 1.0, 256.0));
  p.moveTo(centro.x() + rx * std::cos(a), centro.y() + ry * std::sin(a));
  for (int i = 1; i <= n; ++i) {
    const double ang = a + s * i / n;
    p.lineTo(centro.x() + rx * std::cos(ang), centro.y() + ry * std::sin(ang));
  }
}

// Progress of a record at `t`: age over max(duration, 0.01), clamped to 0..`teto`.
inline double progresso(const EfeitoVisual& e, double t, double teto = 1) {
  const double p = (t - e.inicio) / std::max(e.duracao, 0.01);
  return std::isfinite(p) ? std::clamp(p, 0.0, teto) : 0.0;
}

// Strict overlap of two rectangles (a point or a line of zero size still overlaps when inside).
inline bool sobrepoe(const QRectF& a, const QRectF& r) {
  return a.right() > r.left() && r.right() > a.left() && a.bottom() > r.top() && r.bottom() > a.top();
}

// The record's fields under the names of the effect drawings.
inline int idAlvo(const EfeitoVisual& e) { return e.alvo; }
// The unit an aura or a skill cast starts from.
inline int idOrigem(const EfeitoVisual& e) { return e.objeto; }
// The shooter of a basic-attack bolt.
inline int idAutor(const EfeitoVisual& e) { return e.origem; }
inline int chaveCor(const EfeitoVisual& e) { return e.codigo; }
inline int sub(const EfeitoVisual& e) { return e.variante; }
// For "abate": the killer's team.
inline int lado(const EfeitoVisual& e) { return e.relacao; }

// Drops every cached figure image (a match screen closing).
void liberarFiguras();
// A figure copied from a cached image of device pixels (mundo_pintor_efeitos_figuras.cpp):
// `chave` names its pixels (kind, sizes in device-pixel buckets, colours at full alpha), `alcance`
// is how far they reach from `centro` in device pixels, and `desenhar` paints the figure at full
// alpha into its new (transparent) image about the pixel corner given. The copy lands with the figure's
// centre on the device pixel nearest `centro`, at `opacidade`. False when the canvas cannot take
// images (a recording, a rotation) or the image would be too large: the caller draws it live.
bool figuraEmImagem(pintura::Canvas& c, QPointF centro, quint64 chave, QSizeF alcance, double opacidade,
                    const std::function<void(QImage&, QPoint)>& desenhar);
// The oval r in paint t (a solid fill or stroke, or a radial gradient centred on a circle and
// reaching its rim) as a figure.
bool ovalEmImagem(pintura::Canvas& c, const QRectF& r, const pintura::Tinta& t);
// The stroked line from a to b (a solid colour, or a linear gradient from a to b) as a figure.
bool linhaEmImagem(pintura::Canvas& c, QPointF a, QPointF b, const pintura::Tinta& t);
// The part `origem` of an image stretched over `destino` (opacity, sampling and colour filter of
// the paint) as a figure.
bool imagemEmImagem(pintura::Canvas& c, const QImage& img, const QRectF& origem, const QRectF& destino,
                    const pintura::Tinta& t);
// A stroke of straight segments (a line, or a path of lines such as `arco`'s) in a solid colour,
// with round joins (or joins that turn so little that any join draws the same) and round or flat
// caps, rasterised into a reusable image of device pixels and copied onto whole pixels
// (mundo_pintor_efeitos_tracos.cpp); false when the canvas or the stroke cannot take it (a
// recording, a rotation, a curve, a shader, a wide or long stroke) and the caller draws it live.
bool tracoEmPixels(pintura::Canvas& c, const QPainterPath& caminho, const pintura::Tinta& t);
// `Canvas::caminho` and `Canvas::linha` of a stroke through `tracoEmPixels` where it applies.
void tracar(pintura::Canvas& c, const QPainterPath& caminho, const pintura::Tinta& t);
void tracar(pintura::Canvas& c, QPointF a, QPointF b, const pintura::Tinta& t);
// `Canvas::oval`, `circulo`, `linha` and `imagem` through the figure images where they apply.
void oval(pintura::Canvas& c, const QRectF& r, const pintura::Tinta& t);
void circulo(pintura::Canvas& c, QPointF centro, double raio, const pintura::Tinta& t);
void linha(pintura::Canvas& c, QPointF a, QPointF b, const pintura::Tinta& t);
void imagem(pintura::Canvas& c, const QImage& img, const QRectF& origem, const QRectF& destino, const pintura::Tinta& t);

}  // namespace mundo_pintor::efeitos
