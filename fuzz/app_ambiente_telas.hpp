// Helpers of the fuzz targets that build a screen's rows and cards from a document, over the
// shared screen environment of app_telas_comum.hpp: build, lay out and paint one widget, and drop
// the photo and picture addresses of an input (a widget would fetch them from wherever the input
// points).
#pragma once

#include "app_telas_comum.hpp"

#include <QSize>

#include <memory>

namespace fuzz_app {

inline fuzz_telas::Ambiente& ambiente() { return fuzz_telas::ambiente(); }

// Shows the widget offscreen at `tamanho`, paints it once, then destroys it.
inline void pintar(QWidget* w, QSize tamanho = {640, 480}) {
  {
    std::unique_ptr<QWidget> dono(w);
    fuzz_telas::mostrar(*w, tamanho.width(), tamanho.height());
  }
  fuzz_telas::assentar();
}

inline Json semFotos(Json v) {
  if (v.is_object()) {
    v.erase("foto_url");
    v.erase("foto_mini_url");
    v.erase("imagem");
  }
  if (v.is_structured())
    for (auto it = v.begin(); it != v.end(); ++it) *it = semFotos(std::move(*it));
  return v;
}

}  // namespace fuzz_app
