// The river sentinel's kind as an icon: `pintarTipoSentinela` fills the kind's symbol (flame,
// drop, bolt, boulder, or the elder's diamond) at any point and scale of a canvas, and
// `IconeSentinela` shows the packaged icon of the kind, painting the symbol while the image is
// not loaded or when it fails to load.
//
//   pintarTipoSentinela(canvas, {x, y}, tipo, 6);        // the symbol spans x ± 6, y ± 6
//   auto* icone = new IconeSentinela(tipo, 18, pai);     // an 18 × 18 element
#pragma once

#include "ui/pintura/canvas.hpp"

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QPointF>
#include <QString>
#include <QWidget>

#include <optional>

namespace sentinela {
// The asset name of a kind: "brasa", "mare", "vendaval", "rocha", any other kind "ancia".
QString nome(int tipo);
// The kind's colour (0xFFFFDB79 for the elder and every kind outside 0..3).
QColor cor(int tipo);
// The symbol in the square -1..1 (y down), closed.
const QPainterPath& simbolo(int tipo);
// "assets/art/objetivos/icone_tipo_<nome>.png".
QString caminhoIcone(int tipo);
}  // namespace sentinela

// Fills the kind's symbol scaled by `escala` around `centro`; the canvas state is the same after.
void pintarTipoSentinela(pintura::Canvas& c, QPointF centro, int tipo, double escala);

class IconeSentinela final : public QWidget {
  Q_OBJECT
public:
  IconeSentinela(int tipo, double tamanho, QWidget* pai = nullptr);
  const int tipo;
  const double tamanho;
  QSize sizeHint() const override;
  // Whether the packaged image is shown (false: the procedural symbol).
  bool comImagem() const { return _imagem.has_value(); }
  // The element's picture painted in `caixa` without a widget (the match HUD's painted layer):
  // the packaged icon of the kind once the match art holds it decoded, else the symbol at
  // 0.42 × the box's width, asking for the icon's load meanwhile.
  static void pintar(QPainter& p, const QRectF& caixa, int tipo);

protected:
  void paintEvent(QPaintEvent*) override;

private:
  std::optional<QImage> _imagem;
};
