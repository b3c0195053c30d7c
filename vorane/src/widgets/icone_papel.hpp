// The small square icon of a hero role, shown next to hero names: the role's picture from the
// art content when it is there, else a vector glyph of the role in the given colour drawn on a
// 24-unit design grid (four squares for all roles). Also the fixed colour of each role.
//
//   auto* icone = new IconePapel(Papel::tecela, 15, icone_papel::corDoPapel(Papel::tecela));
//   IconePapel::pintar(p, std::nullopt, QRectF(0, 0, 24, 24), cor);   // the glyph only
#pragma once

#include "dados/herois.hpp"

#include <QColor>
#include <QWidget>

#include <optional>

class QPainter;
class ImagemArte;

namespace icone_papel {
// The colour of each role, as the hero screens pass it.
QColor corDoPapel(Papel papel);
}  // namespace icone_papel

// The glyph painter: draws the role (or none) in a colour, scaled from the 24-unit grid.
class _PapelPintor {
public:
  _PapelPintor(std::optional<Papel> papel, QColor cor) : papel(papel), cor(std::move(cor)) {}
  // Paints into `caixa` (the grid is scaled by the box's width on both axes).
  void pintar(QPainter& p, const QRectF& caixa) const;
  // A new painter only repaints when its role or colour differs from the previous one's.
  bool precisaRepintar(const _PapelPintor& anterior) const { return papel != anterior.papel || cor != anterior.cor; }

  std::optional<Papel> papel;
  QColor cor;
};

class IconePapel final : public QWidget {
  Q_OBJECT
public:
  IconePapel(std::optional<Papel> papel, double tamanho, QColor cor, QWidget* pai = nullptr);

  // "assets/art/ui/papel/papel_<role>.webp".
  static QString caminho(Papel papel);
  // The glyph alone into `caixa` of a painter (hero select draws it inside its own cells).
  static void pintar(QPainter& p, std::optional<Papel> papel, const QRectF& caixa, const QColor& cor);

  // New role or colour; repaints only when the painter asks for it.
  void definir(std::optional<Papel> papel, QColor cor);
  // Repaints asked of the glyph so far (tests).
  int repinturas() const { return _repinturas; }
  // The role picture shown instead of the glyph (null when the glyph is drawn).
  ImagemArte* imagem() const { return _imagem; }
  const std::optional<Papel>& papel() const { return _pintor.papel; }
  const QColor& cor() const { return _pintor.cor; }

  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent*) override;

private:
  void _montar();

  double _tamanho;
  _PapelPintor _pintor;
  ImagemArte* _imagem = nullptr;
  int _repinturas = 0;
};
