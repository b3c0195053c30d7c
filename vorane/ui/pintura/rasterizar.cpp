/*
 * Turns a request into pixels: the image is filled, then the picture is replayed through a painter
 * under the request's transform. Background work wraps the same function in a job and passes its
 * image to a delivery step that checks the context is still alive, through either the custom
 * executor or Qt's pool.
 */
#include "ui/pintura/rasterizar.hpp"

#include <QFuture>
#include <QPainter>
#include <QtConcurrent/QtConcurrent>

namespace pintura {

void pintarSemMotor(QImage& img, const std::function<void(QPainter&)>& f) {
  if (img.isNull()) return;
  // bits() detaches shared pixels first, so other copies of the image stay unchanged.
  QImage vista(img.bits(), img.width(), img.height(), img.bytesPerLine(), img.format());
  vista.setDevicePixelRatio(img.devicePixelRatio());
  QPainter p(&vista);
  f(p);
  p.end();
}

QImage rasterizar(const PedidoRaster& pedido) {
  const QSize t = pedido.tamanho;
  if (t.isEmpty() || t.width() > 16384 || t.height() > 16384) return {};
  QImage img(t, QImage::Format_ARGB32_Premultiplied);
  img.fill(pedido.fundo);
  if (!pedido.desenho) return img;
  bool inversivel = false;
  const QTransform inversa = pedido.matriz.inverted(&inversivel);
  // The inverse takes the image back to picture units: at scale 0.5 a 512-pixel side spans 1024.
  // Without an inverse there is no such area, so the replay runs unculled.
  const QRectF area = inversivel ? inversa.mapRect(QRectF(img.rect())) : QRectF();
  pintarSemMotor(img, [&](QPainter& p) {
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    p.setWorldTransform(pedido.matriz);
    CanvasRaster c(p);
    if (inversivel) pedido.desenho->reproduzir(c, area);
    else pedido.desenho->reproduzir(c);
  });
  return img;
}

void Rasterizador::emSegundoPlano(QObject* contexto, const QString& chave, PedidoRaster pedido,
                                  std::function<void(const QString&, QImage)> pronto) {
  Trabalho trabalho = [pedido = std::move(pedido)] { return rasterizar(pedido); };
  QPointer<QObject> guarda(contexto);
  Entrega entrega = [guarda, chave, pronto = std::move(pronto)](QImage img) {
    if (guarda) pronto(chave, std::move(img));
  };
  if (executor) {
    executor(contexto, std::move(trabalho), std::move(entrega));
    return;
  }
  QtConcurrent::run(std::move(trabalho)).then(contexto, [entrega = std::move(entrega)](QImage img) { entrega(std::move(img)); });
}

}  // namespace pintura
