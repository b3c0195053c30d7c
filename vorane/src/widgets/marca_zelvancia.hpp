// The game's small title mark: a hexagonal glyph painted by code (no image asset, so it is
// there at any size from the first frame), optionally followed by the product name in gold.
// The lobby's top bar shows it with the name; the mode-selection and training headers without.
//
//   bar->addWidget(new MarcaZelvancia(35, true));
#pragma once

#include "ui/kit/controles.hpp"

#include <QImage>
#include <QString>
#include <QWidget>

class QPainter;

// Paints the glyph. The drawing has no inputs besides the canvas size, so a new painter never
// asks for a repaint.
class _GlifoZelvancia {
public:
  // The design square's side: every coordinate below is in units of a 40 x 40 square.
  static constexpr double grade = 40;
  static constexpr double contorno = 0.8;  // outline width in design units

  // Draws the glyph over `tamanho` (x scaled by width / 40, y by height / 40).
  void pintar(QPainter& p, const QSizeF& tamanho) const;
  bool precisaRepintar(const _GlifoZelvancia&) const { return false; }
};

class MarcaZelvancia final : public QWidget, public AcessoVorane {
  Q_OBJECT
public:
  static constexpr double espaco = 5;  // between the glyph and the name

  explicit MarcaZelvancia(double tamanho, bool mostrarNome = true, QWidget* pai = nullptr);

  double tamanho() const { return _tamanho; }
  bool mostrarNome() const { return _mostrarNome; }
  // The product name as shown: "ヴォレーン" in Japanese, "VORANE" in every other language.
  QString nome() const;
  static QString nomePara(const QString& lingua);
  // How many times the glyph was drawn into its cached picture (tests).
  static int desenhosGlifo();

  // One node for the whole mark, named by the "nome_jogo" text; its parts are not announced.
  // A caller that sets an empty accessible name hides it.
  QAccessible::Role papelAcessivel() const override;
  QString nomeAcessivel() const override { return accessibleName(); }
  void estadoAcessivel(QAccessible::State&) const override {}

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

protected:
  void paintEvent(QPaintEvent*) override;
  void changeEvent(QEvent* e) override;

private:
  void _atualizarIdioma();

  double _tamanho;
  bool _mostrarNome;
  QString _lingua;
};
