// The game's logo: the language's logo art (`Arte::logoDe`) fitted in a box of height x, or,
// while that art is missing, the painted title "VORANE" (teal → white → magenta, with a teal
// glow) over the gold subtitle. For accessibility it is a header named by "nome_jogo".
//
//   layout->addWidget(new LogoVorane(70, jogo.lingua));
//   LogoVorane::pintar(p, caixa, lingua);     // inside a painted frame (the intro)
#pragma once

#include "ui/kit/controles.hpp"

#include <QImage>
#include <QString>
#include <QWidget>

class QPainter;

class LogoVorane final : public QWidget, public AcessoVorane {
  Q_OBJECT
public:
  explicit LogoVorane(double altura, QString lingua = QStringLiteral("pt"), QWidget* pai = nullptr);

  double altura() const { return _altura; }
  const QString& lingua() const { return _lingua; }
  // True while the painted title stands in for the art.
  bool pintado() const;

  // Paints the logo of `lingua` centred in `caixa` (its height is the logo's height x): the art
  // when it is decoded already, else the painted title scaled down to fit.
  static void pintar(QPainter& p, const QRectF& caixa, const QString& lingua);
  // The painted title alone.
  static void pintarTitulo(QPainter& p, const QRectF& caixa, const QString& lingua);
  // The width the painted title takes at height x (before any fitting).
  static double larguraTitulo(double x, const QString& lingua);

  QSize sizeHint() const override;
  QAccessible::Role papelAcessivel() const override { return QAccessible::Heading; }
  QString nomeAcessivel() const override;
  void estadoAcessivel(QAccessible::State&) const override {}

protected:
  void paintEvent(QPaintEvent*) override;

private:
  double _altura;
  QString _lingua;
  bool _pedido = false;
};
