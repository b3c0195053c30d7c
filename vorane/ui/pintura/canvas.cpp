/*
 * Packs drawing calls into `Comando` values and passes them to the virtual `executar`, where the
 * back-end draws or stores them. Each helper fills the fields its kind needs; the transforms share
 * `concatenar`, and `circulo` becomes an `oval`. Saves and layers change what later commands act
 * on, so their order matters and each needs its closing call. `desenha` and `limitesLocais` read a
 * finished command to tell whether it draws and how far it reaches.
 */
#include "ui/pintura/canvas.hpp"

#include "ui/pintura/desenho.hpp"
#include "ui/pintura/desfoque.hpp"

#include <QFontMetricsF>

#include <cmath>

namespace pintura {

// Layers answer false, though `limitesLocais` gives them bounds; a new drawing kind needs a case
// in both switches.
bool desenha(TipoComando t) {
  switch (t) {
    case TipoComando::caminho:
    case TipoComando::retangulo:
    case TipoComando::retanguloArredondado:
    case TipoComando::oval:
    case TipoComando::linha:
    case TipoComando::imagem:
    case TipoComando::texto:
    case TipoComando::desenho:
      return true;
    default:
      return false;
  }
}

QRectF limitesLocais(const Comando& c) {
  QRectF r;
  switch (c.tipo) {
    case TipoComando::caminho: r = c.caminho.boundingRect(); break;
    case TipoComando::retangulo:
    case TipoComando::retanguloArredondado:
    case TipoComando::oval:
    case TipoComando::imagem:
    case TipoComando::abrirCamada: r = c.retangulo.normalized(); break;
    case TipoComando::linha: r = QRectF(c.linha.p1(), c.linha.p2()).normalized(); break;
    case TipoComando::texto:
      // The metrics measure around a baseline at the origin, hence the move to `p1`; 2 units of
      // slack go on each side.
      if (c.texto) r = QFontMetricsF(c.texto->second).boundingRect(c.texto->first).translated(c.linha.p1()).adjusted(-2, -2, 2, 2);
      break;
    case TipoComando::desenho:
      if (c.desenho) r = c.desenho->limites();
      break;
    default: return r;
  }
  // A layer's paint carries only opacity and mode, so no stroke or blur widens it.
  if (c.tipo == TipoComando::abrirCamada) return r;
  double m = c.tinta.alcanceTraco();
  // A sigma of 4 adds 3 * 4 + 3 = 15 units on each side, on top of the stroke's reach.
  if (c.tinta.desfoque) m += 3 * std::abs(c.tinta.desfoque->sigma) + 3;
  return r.adjusted(-m, -m, m, m);
}

void Canvas::salvar() { executar({.tipo = TipoComando::salvar}); }
void Canvas::restaurar() { executar({.tipo = TipoComando::restaurar}); }

void Canvas::concatenar(const QTransform& m) {
  Comando c{.tipo = TipoComando::transformar};
  c.matriz = std::make_shared<QTransform>(m);
  executar(c);
}

// In `CanvasRaster` a new transform applies before the earlier ones: after `transladar(10, 0)` and
// `escalar(2, 2)`, the point (1, 0) lands on x = 12; in the other order it lands on 22.
void Canvas::transladar(double dx, double dy) { concatenar(QTransform::fromTranslate(dx, dy)); }
void Canvas::escalar(double sx, double sy) { concatenar(QTransform::fromScale(sx, sy)); }
void Canvas::girar(double radianos) { concatenar(QTransform().rotateRadians(radianos)); }

void Canvas::recortar(const QRectF& r) {
  Comando c{.tipo = TipoComando::recortar};
  c.retangulo = r;
  executar(c);
}

void Canvas::recortar(const QPainterPath& p) {
  Comando c{.tipo = TipoComando::recortar, .temCaminho = true};
  c.caminho = p;
  executar(c);
}

void Canvas::abrirCamada(const QRectF& limites, OpcoesCamada o) {
  Comando c{.tipo = TipoComando::abrirCamada};
  c.retangulo = limites;
  // White is only a carrier: closing the layer reads the alpha and the mode.
  c.tinta = Tinta::deCor(QColor(255, 255, 255), o.opacidade).comComposicao(o.composicao);
  executar(c);
}

void Canvas::fecharCamada() { executar({.tipo = TipoComando::fecharCamada}); }

void Canvas::caminho(const QPainterPath& p, const Tinta& t) {
  Comando c{.tipo = TipoComando::caminho};
  c.caminho = p;
  c.tinta = t;
  executar(c);
}

void Canvas::retangulo(const QRectF& r, const Tinta& t) {
  Comando c{.tipo = TipoComando::retangulo};
  c.retangulo = r;
  c.tinta = t;
  executar(c);
}

void Canvas::retanguloArredondado(const QRectF& r, double rx, double ry, const Tinta& t) {
  Comando c{.tipo = TipoComando::retanguloArredondado};
  c.retangulo = r;
  c.rx = rx;
  c.ry = ry;
  c.tinta = t;
  executar(c);
}

void Canvas::oval(const QRectF& r, const Tinta& t) {
  Comando c{.tipo = TipoComando::oval};
  c.retangulo = r;
  c.tinta = t;
  executar(c);
}

void Canvas::circulo(QPointF centro, double raio, const Tinta& t) {
  oval(QRectF(centro.x() - raio, centro.y() - raio, 2 * raio, 2 * raio), t);
}

void Canvas::linha(QPointF a, QPointF b, const Tinta& t) {
  Comando c{.tipo = TipoComando::linha};
  c.linha = QLineF(a, b);
  c.tinta = t;
  // A line has no inside; with a fill paint `CanvasRaster` would set no pen and draw nothing.
  c.tinta.contorno = true;
  executar(c);
}

void Canvas::imagem(const QImage& img, const QRectF& origem, const QRectF& destino, const Tinta& t) {
  if (img.isNull()) return;
  Comando c{.tipo = TipoComando::imagem};
  c.imagem = img;
  c.origem = origem;
  c.retangulo = destino;
  c.tinta = t;
  c.tinta.contorno = false;
  executar(c);
}

void Canvas::imagem(const QImage& img, const QRectF& destino, const Tinta& t) {
  imagem(img, QRectF(img.rect()), destino, t);
}

void Canvas::texto(QPointF p, const QString& texto, const QFont& fonte, const Tinta& t) {
  Comando c{.tipo = TipoComando::texto};
  // A line of no length carries the baseline's start in `p1`.
  c.linha = QLineF(p, p);
  c.texto = std::make_shared<std::pair<QString, QFont>>(texto, fonte);
  c.tinta = t;
  executar(c);
}

void Canvas::desenho(const std::shared_ptr<const Desenho>& d) {
  if (!d) return;
  Comando c{.tipo = TipoComando::desenho};
  // The list is shared, not copied, so the command keeps it alive.
  c.desenho = d;
  executar(c);
}

}  // namespace pintura
