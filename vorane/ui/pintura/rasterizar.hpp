// Rasterisation of display lists into images of a given pixel size, at once or on a worker
// thread. The result of a worker job is delivered on the thread of the given context object (the
// UI thread) together with the key it was started for, so the caller can release a result that
// belongs to an older generation instead of showing it. Images only (QImage, ARGB32
// premultiplied): nothing here touches a QPixmap.
//
//   QImage img = pintura::rasterizar({.desenho = chao, .tamanho = {512, 512},
//                                     .matriz = QTransform::fromScale(0.5, 0.5).translate(-x, -y)});
//   pintura::Rasterizador::emSegundoPlano(this, chave, pedido, [this](const QString& chave, QImage img) { ... });
#pragma once

#include "ui/pintura/desenho.hpp"

#include <QColor>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QTransform>

#include <functional>
#include <memory>

class QPainter;

namespace pintura {

// Paints into `img` with `f` through a second image over the same pixels. A painter opened on an
// image leaves its raster engine (outline, stroker and span buffers, tens of KB) with the image
// for as long as the image lives; painted this way the engine goes when `f` returns, so images
// that caches keep after painting them hold only their pixels. A null image is left as it is.
void pintarSemMotor(QImage& img, const std::function<void(QPainter&)>& f);

struct PedidoRaster {
  std::shared_ptr<const Desenho> desenho;
  QSize tamanho;
  QTransform matriz;                    // picture units -> image pixels
  QColor fundo = QColor(0, 0, 0, 0);    // the image is filled with it first
};

// The picture replayed under the transform, culled by the image's rectangle. A null image for an
// empty size or a size beyond 16384 pixels a side.
QImage rasterizar(const PedidoRaster& pedido);

class Rasterizador {
public:
  Rasterizador() = delete;

  using Trabalho = std::function<QImage()>;
  using Entrega = std::function<void(QImage)>;

  // Rasterises on a worker; `pronto(chave, imagem)` runs later on the context's thread, and not
  // at all once the context is gone.
  static void emSegundoPlano(QObject* contexto, const QString& chave, PedidoRaster pedido,
                             std::function<void(const QString&, QImage)> pronto);

  // Where the work runs: unset, on Qt's global thread pool with delivery through the context's
  // event loop. Tests set their own to choose when and in which order jobs complete.
  static inline std::function<void(QObject* contexto, Trabalho, Entrega)> executor;
};

}  // namespace pintura
