// Small motion over the static ground of a match: ripples drifting on the rivers, tufts swaying
// on the bushes and, from rendering level 2, three birds crossing the arena. The anchor points
// are chosen once from the arena; each frame is a pure function of the animation clock, laid out
// into one reused buffer of line end points and stroked with one shared paint per group, so a
// frame allocates nothing.
//
//   CenarioVivo vida(arena);
//   vida.pintar(canvas, visivel, nivel, paleta.brilho, parado, relogio, tema.corArbusto());
#pragma once

#include "ui/pintura/canvas.hpp"

#include "dados/arenas.hpp"

#include <QColor>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>

#include <array>
#include <vector>

class CenarioVivo {
public:
  static constexpr int kMaxMarolas = 80;
  static constexpr int kMaxTufos = 64;
  // The worst group: 72 tufts of two lines, four values a line.
  static constexpr int kTamanhoTracos = 576;

  explicit CenarioVivo(const ArenaDef& arena);

  // One frame; returns the number of strokes laid out (ripple dashes, tufts and birds). Nothing
  // below level 1; `parado` freezes ripples and tufts at clock 0 and hides the birds.
  int pintar(pintura::Canvas& c, const QRectF& visivel, int nivel, const QColor& corMarola, bool parado, double t,
             const QColor& corTufo);

  std::vector<QPointF> marolas;
  std::vector<QPointF> tufos;
  pintura::Tinta pincel;
  std::array<float, kTamanhoTracos> tracos{};
  double largura = 0;
  double altura = 0;

  // The first n values of `tracos` as independent segments, stroked with `pincel`.
  void _desenharTracos(pintura::Canvas& c, int n);

private:
  QPainterPath _caminho;  // rebuilt from `tracos` for each group, its storage reused
};
