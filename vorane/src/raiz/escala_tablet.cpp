/*
 * Lays the child out at this widget's size divided by a factor, then lets a graphics effect paint
 * it magnified back to full size. Construction and each resize run `posicionar`, which takes the
 * factor from `fatorAplicado` and sets geometry and effect together; without a factor it drops the
 * effect and the child fills the widget.
 */
#include "src/raiz/escala_tablet.hpp"

#include <QGraphicsEffect>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Draws the child magnified by the factor from its top-left corner.
class EfeitoEscala final : public QGraphicsEffect {
public:
  EfeitoEscala(double fator, QObject* pai) : QGraphicsEffect(pai), _fator(fator) {}

  // Reports the enlarged area, since Qt limits an effect's drawing to this rectangle.
  QRectF boundingRectFor(const QRectF& origem) const override {
    return QRectF(origem.topLeft(), origem.size() * _fator);
  }

protected:
  void draw(QPainter* pintor) override {
    QPoint posicao;
    const QPixmap imagem = sourcePixmap(Qt::LogicalCoordinates, &posicao, QGraphicsEffect::NoPad);
    if (imagem.isNull()) return;
    pintor->save();
    pintor->setRenderHint(QPainter::SmoothPixmapTransform);
    pintor->scale(_fator, _fator);
    pintor->drawPixmap(posicao, imagem);
    pintor->restore();
  }

private:
  double _fator;
};

QMarginsF dividir(const QMarginsF& m, double f) { return {m.left() / f, m.top() / f, m.right() / f, m.bottom() / f}; }

}  // namespace

EscalaTablet::EscalaTablet(QWidget* filho, bool ligado, QWidget* pai)
    : QWidget(pai), _filho(filho ? filho : new QWidget), _ligado(ligado) {
  _filho->setParent(this);
  setFocusProxy(_filho);
  posicionar();
}

double EscalaTablet::fator(QSizeF tamanho) {
  const double lado = std::min(tamanho.width(), tamanho.height());
  return std::clamp(lado / ladoReferencia, fatorMinimo, fatorMaximo);
}

std::optional<double> EscalaTablet::fatorAplicado(QSizeF tamanho, bool ligado) {
  if (!ligado) return std::nullopt;
  const double f = fator(tamanho);
  if (std::abs(f - 1.0) < tolerancia) return std::nullopt;
  return f;
}

EscalaTablet::Midia EscalaTablet::escalar(const Midia& midia, double f) {
  // Size times pixel ratio is unchanged, so the physical pixel count stays the same.
  return {midia.tamanho / f, midia.razaoPixels * f, dividir(midia.padding, f), dividir(midia.viewPadding, f),
          dividir(midia.viewInsets, f)};
}

void EscalaTablet::resizeEvent(QResizeEvent* evento) {
  QWidget::resizeEvent(evento);
  posicionar();
}

void EscalaTablet::posicionar() {
  _fator = fatorAplicado(QSizeF(size()), _ligado);
  if (!_fator) {
    if (_filho->graphicsEffect()) _filho->setGraphicsEffect(nullptr);
    _filho->setGeometry(rect());
    return;
  }
  // At 660x990 the factor is 660 / 440 = 1.5, so the child is laid out at 440x660.
  const QSizeF logico = QSizeF(size()) / *_fator;
  _filho->setGeometry(0, 0, static_cast<int>(std::lround(logico.width())), static_cast<int>(std::lround(logico.height())));
  // Qt deletes the previous effect when a new one is set, so repeated resizes don't accumulate
  // them.
  _filho->setGraphicsEffect(new EfeitoEscala(*_fator, _filho));
}
