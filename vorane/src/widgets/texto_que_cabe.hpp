// A one-line text scaled down to fit its width, never below 60 % of its style's size; for short
// status lines in narrow boxes (the queue panels). Call `ajustar()` after each change of the text;
// changes of width adjust it by themselves. `estiloQueCabe` does the same for a text a widget
// paints itself.
//
//   auto* t = new TextoQueCabe(tema::tituloEstilo(15));
//   t->definirTexto(titulo);
//   t->ajustar();
//   tema::desenharTexto(p, r, estiloQueCabe(tema::corpoEstilo(12), nome, r.width(), 9), nome, Qt::AlignLeft, 1);
#pragma once

#include "ui/kit/tema.hpp"

#include <algorithm>

// The style stepped down by half a point until `texto` fits `largura` on one line, never below
// `minimo` points; the style itself when the text already fits.
inline tema::EstiloTexto estiloQueCabe(const tema::EstiloTexto& base, const QString& texto, double largura, double minimo) {
  tema::EstiloTexto e = base;
  for (double t = base.tamanho - 0.5; t >= minimo && tema::larguraTexto(e, texto) > largura; t -= 0.5) {
    e.tamanho = t;
    e.fonte.setPointSizeF(base.fonte.pointSizeF() * t / base.tamanho);
  }
  return e;
}

class TextoQueCabe final : public TextoVorane {
public:
  explicit TextoQueCabe(const tema::EstiloTexto& estilo, QWidget* pai = nullptr) : TextoVorane({}, estilo, pai), _base(estilo) {
    definirMaxLinhas(1);
  }

  void ajustar() {
    tema::EstiloTexto e = _base;
    const auto medida = [&](double tamanho) {
      e.tamanho = tamanho;
      e.fonte.setPointSizeF(_base.fonte.pointSizeF() * tamanho / _base.tamanho);
      return tema::larguraTexto(e, texto());
    };
    const double minimo = 0.6 * _base.tamanho;
    // Sizes are not measured in exact proportion (letter spacing, hinting): step down until it fits.
    for (double w = medida(_base.tamanho); width() > 0 && w > width() && e.tamanho > minimo;)
      w = medida(std::max(minimo, std::min(e.tamanho - 0.5, e.tamanho * width() / w)));
    if (e.tamanho != estilo().tamanho) definirEstilo(e);
  }

protected:
  void resizeEvent(QResizeEvent* ev) override {
    TextoVorane::resizeEvent(ev);
    ajustar();
  }

private:
  tema::EstiloTexto _base;
};
