// Scales a whole screen for tablet-sized displays: the content is laid out for the screen's
// size divided by a factor and drawn magnified by that factor, so the layout of a 440-unit
// short side fills larger screens. This build creates it switched off: the child then fills the
// element unchanged.
#pragma once

#include <QMarginsF>
#include <QSizeF>
#include <QWidget>

#include <optional>

class EscalaTablet final : public QWidget {
  Q_OBJECT

public:
  static constexpr double ladoReferencia = 440.0;
  static constexpr double fatorMinimo = 0.82;
  static constexpr double fatorMaximo = 1.7;
  // Factors closer to 1 than this leave the child unchanged.
  static constexpr double tolerancia = 0.02;

  // What a scaled child is told about its screen.
  struct Midia {
    QSizeF tamanho;
    double razaoPixels = 1.0;  // device pixel ratio
    QMarginsF padding;
    QMarginsF viewPadding;
    QMarginsF viewInsets;
    bool operator==(const Midia&) const = default;
  };

  // Takes ownership of `filho`.
  EscalaTablet(QWidget* filho, bool ligado, QWidget* pai = nullptr);

  // The shortest side ÷ 440, kept within 0.82..1.7.
  static double fator(QSizeF tamanho);
  // The factor applied on a screen of `tamanho`: none when switched off or within 0.02 of 1.
  static std::optional<double> fatorAplicado(QSizeF tamanho, bool ligado);
  // The media information of the scaled child: sizes and paddings ÷ factor, pixel ratio × factor.
  static Midia escalar(const Midia& midia, double fator);

  bool ligado() const { return _ligado; }
  QWidget* filho() const { return _filho; }
  // The factor in use now (none: the child is unchanged).
  std::optional<double> fatorAtual() const { return _fator; }

protected:
  void resizeEvent(QResizeEvent* evento) override;

private:
  void posicionar();

  QWidget* _filho;
  bool _ligado;
  std::optional<double> _fator;
};
