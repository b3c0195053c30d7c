// A widget that only paints: a function draws it at its size, antialiased, and taps go through
// to what lies under it (a frame, a shade or a bar laid over other elements).
//
//   auto* sombra = new PintadoVorane([](QPainter& p, QSizeF t) { p.fillRect(QRectF(QPointF(), t), escuro); }, pai);
#pragma once

#include <QSizeF>
#include <QWidget>

#include <functional>

class QPainter;

class PintadoVorane final : public QWidget {
  Q_OBJECT
public:
  explicit PintadoVorane(std::function<void(QPainter&, QSizeF)> pintar, QWidget* pai = nullptr);

protected:
  void paintEvent(QPaintEvent*) override;

private:
  std::function<void(QPainter&, QSizeF)> _pintar;
};
