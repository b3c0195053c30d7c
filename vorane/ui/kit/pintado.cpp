/*
 * Each paint event opens a fresh painter and calls the stored function again, so a resize needs no
 * extra code.
 */
#include "ui/kit/pintado.hpp"

#include <QPainter>

#include <utility>

PintadoVorane::PintadoVorane(std::function<void(QPainter&, QSizeF)> pintar, QWidget* pai) : QWidget(pai), _pintar(std::move(pintar)) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void PintadoVorane::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  _pintar(p, QSizeF(size()));
}
