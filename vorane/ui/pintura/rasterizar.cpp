#include "ui/pintura/rasterizar.hpp"

#include <QFuture>
#include <QPainter>
#include <QtConcurrent/QtConcurrent>

namespace pintura {

QImage rasterizar(const PedidoRaster& pedido) {
  const QSize t = pedido.tamanho;
  if (t.isEmpty() || t.width() > 16384 || t.height() > 16384) return {};
  QImage img(t, QImage::Format_ARGB32_Premultiplied);
  img.fill(pedido.fundo);
  if (!pedido.desenho) return img;
  bool inversivel = false;
  const QTransform inversa = pedido.matriz.inverted(&inversivel);
  QPainter p(&img);
  p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
  p.setWorldTransform(pedido.matriz);
  {
    CanvasRaster c(p);
    if (inversivel) pedido.desenho->reproduzir(c, inversa.mapRect(QRectF(img.rect())));
    else pedido.desenho->reproduzir(c);
  }
  p.end();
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
