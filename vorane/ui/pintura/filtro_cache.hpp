// Colour-filtered copies of images, baked once per (image, filter) and kept until the image is
// gone: an entry whose source is no longer held by anyone else (the art cache released it) is
// dropped at the next lookup, and the whole cache stays within a byte budget. Safe to use from
// worker threads.
#pragma once

#include "ui/pintura/tinta.hpp"

#include <QImage>

#include <cstddef>

namespace pintura {

class CacheFiltros {
public:
  CacheFiltros() = delete;

  // The filtered copy of the image (baked on first use).
  static QImage filtrada(const QImage& imagem, const FiltroCor& filtro);
  // Drops the copies of this image at once.
  static void liberar(const QImage& imagem);
  static void limpar();
  static int entradas();
  static size_t bytes();
  static inline size_t orcamentoBytes = size_t(96) << 20;
};

}  // namespace pintura
