// The immediate back-end: QPainter plus layers, blur and filters. Layer and blur buffers come
// from a small per-thread pool that is reused across draws and canvases, so a frame or a tile
// allocates no image once the pool has grown to its largest layer.
#include "ui/pintura/canvas.hpp"

#include "ui/pintura/desenho.hpp"
#include "ui/pintura/desfoque.hpp"
#include "ui/pintura/filtro_cache.hpp"

#include <QPaintDevice>
#include <QPainter>
#include <QRadialGradient>
#include <QLinearGradient>

#include <cmath>
#include <cstring>
#include <optional>

namespace pintura {

namespace {

QPainter::CompositionMode modo(Composicao c) {
  switch (c) {
    case Composicao::normal: return QPainter::CompositionMode_SourceOver;
    case Composicao::adicao: return QPainter::CompositionMode_Plus;
    case Composicao::destinoDentro: return QPainter::CompositionMode_DestinationIn;
    case Composicao::destinoFora: return QPainter::CompositionMode_DestinationOut;
    case Composicao::origemSobre: return QPainter::CompositionMode_SourceAtop;
  }
  return QPainter::CompositionMode_SourceOver;
}

// Per-thread reusable buffers: one per layer depth, and two for blurred draws.
struct Reserva {
  std::vector<std::unique_ptr<QImage>> camadas;  // stable addresses: outer layers are being painted
  QImage borrao;
  QImage mascara;
  QImage reduzido;
};

Reserva& reserva() {
  thread_local Reserva r;
  return r;
}

// A buffer at least w x h, with its top-left w x h transparent.
QImage& buffer(QImage& img, int w, int h) {
  if (img.isNull() || img.width() < w || img.height() < h) {
    img = QImage(std::max(w, img.isNull() ? 0 : img.width()), std::max(h, img.isNull() ? 0 : img.height()),
                 QImage::Format_ARGB32_Premultiplied);
  }
  for (int y = 0; y < h; ++y) std::memset(img.scanLine(y), 0, static_cast<size_t>(w) * 4);
  return img;
}

double razaoPixels(QPainter& p) {
  const QPaintDevice* d = p.device();
  return d ? d->devicePixelRatioF() : 1.0;
}

// The painter set so that its coordinates are device pixels.
void emPixels(QPainter& p) {
  const double r = razaoPixels(p);
  p.setWorldTransform(QTransform::fromScale(1 / r, 1 / r));
}

void composto(QPainter& p, const QImage& img, QPoint onde, QSize tamanho, Composicao c, double opacidade) {
  p.save();
  emPixels(p);
  p.setCompositionMode(modo(c));
  p.setOpacity(opacidade);
  p.drawImage(QPointF(onde), img, QRectF(QPointF(0, 0), QSizeF(tamanho)));
  p.restore();
}

QBrush pincel(const Tinta& t, double& opacidade) {
  opacidade = 1;
  if (t.textura) {
    opacidade = t.cor.alphaF();
    QImage img = t.filtro ? CacheFiltros::filtrada(t.textura->imagem, *t.filtro) : t.textura->imagem;
    QBrush b(img);
    b.setTransform(t.textura->matriz);
    return b;
  }
  if (t.gradiente) {
    opacidade = t.cor.alphaF();
    const Gradiente& g = *t.gradiente;
    QGradientStops paradas;
    for (const auto& [pos, cor] : g.paradas) paradas.push_back({pos, t.filtro ? t.filtro->aplicar(cor) : cor});
    if (g.tipo == Gradiente::Tipo::radial) {
      QRadialGradient r(g.a, g.raio);
      r.setStops(paradas);
      return QBrush(r);
    }
    QLinearGradient l(g.a, g.b);
    l.setStops(paradas);
    return QBrush(l);
  }
  return QBrush(t.filtro ? t.filtro->aplicar(t.cor) : t.cor);
}

// Bilinear enlargement by k (a power of two) of the reduced image whose pixel (0, 0) covers device
// pixels (x0, y0) to (x0 + k, y0 + k), into `destino` for the device rectangle `alvo`. Integer
// weights with exact rounding: the result keeps the energy and does not depend on where `alvo`
// starts, so tiles agree.
void ampliar(const QImage& baixo, int wb, int hb, int k, QPoint x0y0, QImage& destino, const QRect& alvo) {
  const int d = 2 * k;
  int deslocamento = 0;
  while ((1 << deslocamento) < d * d) ++deslocamento;
  const uint32_t meio = 1u << (deslocamento - 1);
  const auto posicao = [&](int v, int origem, int n, int& i0, int& i1, int& resto) {
    const int t = 2 * (v - origem) + 1 - k;
    int i = t >= 0 ? t / d : -((-t + d - 1) / d);
    resto = t - i * d;
    i0 = std::clamp(i, 0, n - 1);
    i1 = std::clamp(i + 1, 0, n - 1);
  };
  std::vector<int> c0(static_cast<size_t>(alvo.width())), c1(c0.size()), rx(c0.size());
  for (int x = 0; x < alvo.width(); ++x)
    posicao(alvo.x() + x, x0y0.x(), wb, c0[static_cast<size_t>(x)], c1[static_cast<size_t>(x)], rx[static_cast<size_t>(x)]);
  for (int y = 0; y < alvo.height(); ++y) {
    int l0, l1, ry;
    posicao(alvo.y() + y, x0y0.y(), hb, l0, l1, ry);
    const auto* a = reinterpret_cast<const uint32_t*>(baixo.constScanLine(l0));
    const auto* b = reinterpret_cast<const uint32_t*>(baixo.constScanLine(l1));
    auto* saida = reinterpret_cast<uint32_t*>(destino.scanLine(y));
    const uint32_t wy1 = static_cast<uint32_t>(ry), wy0 = static_cast<uint32_t>(d - ry);
    for (int x = 0; x < alvo.width(); ++x) {
      const size_t i = static_cast<size_t>(x);
      const uint32_t wx1 = static_cast<uint32_t>(rx[i]), wx0 = static_cast<uint32_t>(d - rx[i]);
      const uint32_t p00 = a[c0[i]], p10 = a[c1[i]], p01 = b[c0[i]], p11 = b[c1[i]];
      uint32_t r = 0;
      for (int sh = 0; sh < 32; sh += 8) {
        const uint32_t v = ((p00 >> sh) & 0xFF) * wx0 * wy0 + ((p10 >> sh) & 0xFF) * wx1 * wy0 +
                           ((p01 >> sh) & 0xFF) * wx0 * wy1 + ((p11 >> sh) & 0xFF) * wx1 * wy1;
        r |= ((v + meio) >> deslocamento) << sh;
      }
      saida[x] = r;
    }
  }
}

// A copy of the path that shares nothing with it. A recorded picture is replayed by several
// workers at once, and QPainterPath fills lazy caches (bounds, the engine's vector form) inside
// its shared data even in const use, so each draw works on a private copy. Reading elements is
// free of such caches.
QPainterPath copiaPropria(const QPainterPath& p) {
  QPainterPath r;
  r.setFillRule(p.fillRule());
  const int n = p.elementCount();
  for (int i = 0; i < n; ++i) {
    const QPainterPath::Element e = p.elementAt(i);
    if (e.isMoveTo()) {
      r.moveTo(e.x, e.y);
    } else if (e.isLineTo()) {
      r.lineTo(e.x, e.y);
    } else if (e.isCurveTo() && i + 2 < n) {
      const QPainterPath::Element c2 = p.elementAt(i + 1), fim = p.elementAt(i + 2);
      r.cubicTo(e.x, e.y, c2.x, c2.y, fim.x, fim.y);
      i += 2;
    }
  }
  return r;
}

}  // namespace

struct CanvasRaster::Nivel {
  QImage* imagem = nullptr;
  QPainter painter;
  QPoint origem;      // top-left in the parent's device pixels
  QPoint deslocamento; // top-left in the base device's pixels
  QSize tamanho;
  Tinta tinta;
  int salvos = 0;
};

CanvasRaster::CanvasRaster(QPainter& p) : _base(p) { _base.save(); }

CanvasRaster::~CanvasRaster() {
  while (_camadasVazias > 0) --_camadasVazias;
  while (!_niveis.empty()) _fechar();
  for (; _salvosBase > 0; --_salvosBase) _base.restore();
  _base.restore();
}

QPainter& CanvasRaster::_atual() { return _niveis.empty() ? _base : _niveis.back()->painter; }

QTransform CanvasRaster::matriz() const {
  if (_niveis.empty()) return _base.worldTransform();
  // A layer's painter works in device pixels; give the transform in the base painter's units.
  const auto& n = *_niveis.back();
  const double r = razaoPixels(_base);
  return n.painter.worldTransform() * QTransform::fromTranslate(n.deslocamento.x(), n.deslocamento.y()) *
         QTransform::fromScale(1 / r, 1 / r);
}

namespace {

// The part of the painter's device that can change: its rectangle within the clip, in device
// pixels.
QRect visivelNoDispositivo(QPainter& p, QSize tamanho) {
  QRect r(QPoint(0, 0), tamanho);
  if (p.hasClipping()) r &= p.deviceTransform().mapRect(p.clipBoundingRect()).toAlignedRect();
  return r;
}

QSize tamanhoDispositivo(QPainter& p) {
  const QPaintDevice* d = p.device();
  if (!d) return {};
  const double r = d->devicePixelRatioF();
  return QSize(static_cast<int>(std::ceil(d->width() * r)), static_cast<int>(std::ceil(d->height() * r)));
}

}  // namespace

void CanvasRaster::executar(const Comando& c) {
  if (_camadasVazias > 0) {
    if (c.tipo == TipoComando::abrirCamada) ++_camadasVazias;
    if (c.tipo == TipoComando::fecharCamada) --_camadasVazias;
    return;
  }
  QPainter& p = _atual();
  switch (c.tipo) {
    case TipoComando::salvar:
      p.save();
      if (_niveis.empty()) ++_salvosBase;
      else ++_niveis.back()->salvos;
      return;
    case TipoComando::restaurar: {
      int& n = _niveis.empty() ? _salvosBase : _niveis.back()->salvos;
      if (n > 0) {
        p.restore();
        --n;
      }
      return;
    }
    case TipoComando::transformar:
      if (c.matriz) p.setWorldTransform(*c.matriz, true);
      return;
    case TipoComando::recortar:
      if (c.temCaminho) p.setClipPath(copiaPropria(c.caminho), p.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
      else p.setClipRect(c.retangulo, p.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
      return;
    case TipoComando::abrirCamada: _abrir(c); return;
    case TipoComando::fecharCamada: _fechar(); return;
    case TipoComando::desenho:
      if (c.desenho) c.desenho->reproduzir(*this);
      return;
    default: _forma(c); return;
  }
}

void CanvasRaster::_abrir(const Comando& c) {
  QPainter& p = _atual();
  const QSize tam = _niveis.empty() ? tamanhoDispositivo(p) : _niveis.back()->tamanho;
  const QTransform dt = p.deviceTransform();
  const QRect dr = dt.mapRect(c.retangulo.normalized()).toAlignedRect() & visivelNoDispositivo(p, tam);
  if (dr.isEmpty()) {
    ++_camadasVazias;
    return;
  }
  auto& reservas = reserva().camadas;
  const size_t prof = _niveis.size();
  while (reservas.size() <= prof) reservas.push_back(std::make_unique<QImage>());
  auto n = std::make_unique<Nivel>();
  n->imagem = &buffer(*reservas[prof], dr.width(), dr.height());
  n->origem = dr.topLeft();
  n->deslocamento = dr.topLeft() + (_niveis.empty() ? QPoint() : _niveis.back()->deslocamento);
  n->tamanho = dr.size();
  n->tinta = c.tinta;
  n->painter.begin(n->imagem);
  n->painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
  n->painter.setClipRect(QRect(QPoint(0, 0), dr.size()));
  n->painter.setWorldTransform(dt * QTransform::fromTranslate(-dr.x(), -dr.y()));
  _niveis.push_back(std::move(n));
}

void CanvasRaster::_fechar() {
  if (_niveis.empty()) return;
  std::unique_ptr<Nivel> n = std::move(_niveis.back());
  _niveis.pop_back();
  n->painter.end();
  composto(_atual(), *n->imagem, n->origem, n->tamanho, n->tinta.composicao, n->tinta.cor.alphaF());
}

void CanvasRaster::_forma(const Comando& original) {
  std::optional<Comando> copia;
  if (original.tipo == TipoComando::caminho || original.tipo == TipoComando::texto) {
    copia = original;
    if (original.tipo == TipoComando::caminho) {
      copia->caminho = copiaPropria(original.caminho);
    } else if (original.texto) {
      // QFont keeps font-engine caches in its shared data: a detached copy per draw.
      QFont f = original.texto->second;
      f.setFamilies(f.families());
      copia->texto = std::make_shared<std::pair<QString, QFont>>(original.texto->first, f);
    }
  }
  const Comando& c = copia ? *copia : original;
  if (c.tinta.desfoque && c.tinta.desfoque->sigma > 0) {
    _formaBorrada(c);
    return;
  }
  QPainter& p = _atual();
  p.setCompositionMode(modo(c.tinta.composicao));
  _desenharForma(p, c, c.tinta);
}

void CanvasRaster::_desenharForma(QPainter& p, const Comando& c, const Tinta& t) {
  p.setRenderHint(QPainter::SmoothPixmapTransform, t.amostragem == Amostragem::media);
  p.setRenderHint(QPainter::Antialiasing, true);
  if (c.tipo == TipoComando::imagem) {
    const QImage img = t.filtro ? CacheFiltros::filtrada(c.imagem, *t.filtro) : c.imagem;
    p.setOpacity(t.cor.alphaF());
    p.drawImage(c.retangulo, img, c.origem);
    p.setOpacity(1);
    return;
  }
  double opacidade = 1;
  const QBrush b = pincel(t, opacidade);
  p.setOpacity(opacidade);
  if (c.tipo == TipoComando::texto) {
    p.setPen(QPen(b, 1));
    p.setBrush(Qt::NoBrush);
    if (c.texto) {
      p.setFont(c.texto->second);
      p.drawText(c.linha.p1(), c.texto->first);
    }
    p.setOpacity(1);
    return;
  }
  if (t.contorno) {
    p.setPen(QPen(b, t.largura, Qt::SolidLine, t.ponta, t.juncao));
    p.setBrush(Qt::NoBrush);
  } else {
    p.setPen(Qt::NoPen);
    p.setBrush(b);
  }
  switch (c.tipo) {
    case TipoComando::caminho: p.drawPath(c.caminho); break;
    case TipoComando::retangulo: p.drawRect(c.retangulo); break;
    case TipoComando::retanguloArredondado: p.drawRoundedRect(c.retangulo, c.rx, c.ry); break;
    case TipoComando::oval: p.drawEllipse(c.retangulo); break;
    case TipoComando::linha: p.drawLine(c.linha); break;
    default: break;
  }
  p.setOpacity(1);
}

void CanvasRaster::_formaBorrada(const Comando& c) {
  QPainter& p = _atual();
  const QTransform dt = p.deviceTransform();
  const double escala = std::sqrt(std::abs(dt.determinant()));
  // Held to 256 px: beyond that the buffer around a tile would grow past what a frame or a
  // worker should allocate, and the blur is already wider than any tile.
  const double sigmaPx = std::min(c.tinta.desfoque->sigma * escala, 256.0);
  const int m = margemDesfoque(sigmaPx);
  Tinta semBorrao = c.tinta;
  semBorrao.desfoque.reset();
  semBorrao.composicao = Composicao::normal;
  if (m == 0) {
    p.setCompositionMode(modo(c.tinta.composicao));
    _desenharForma(p, c, semBorrao);
    return;
  }
  Comando nitido = c;
  nitido.tinta = semBorrao;
  const QSize tam = _niveis.empty() ? tamanhoDispositivo(p) : _niveis.back()->tamanho;
  int k = 1;
  while (sigmaPx / (2 * k) >= 8 && k < 32) k *= 2;
  if (k > 1) {
    _formaBorradaReduzida(c, nitido, semBorrao, sigmaPx, k, tam);
    return;
  }
  // The shape as far as the blur spreads it, limited to what can reach the visible pixels.
  const QRect forma = dt.mapRect(limitesLocais(nitido)).toAlignedRect().adjusted(-m - 1, -m - 1, m + 1, m + 1);
  const QRect area = forma & visivelNoDispositivo(p, tam).adjusted(-m, -m, m, m);
  if (area.isEmpty()) return;
  Reserva& r = reserva();
  QImage& img = buffer(r.borrao, area.width(), area.height());
  {
    QPainter sp(&img);
    sp.setClipRect(QRect(QPoint(0, 0), area.size()));
    sp.setWorldTransform(dt * QTransform::fromTranslate(-area.x(), -area.y()));
    _desenharForma(sp, nitido, semBorrao);
  }
  const QRect todo(QPoint(0, 0), area.size());
  if (c.tinta.desfoque->interno) {
    QImage& mascara = r.mascara;
    if (mascara.isNull() || mascara.width() < img.width() || mascara.height() < img.height())
      mascara = QImage(img.width(), img.height(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < area.height(); ++y)
      std::memcpy(mascara.scanLine(y), img.constScanLine(y), static_cast<size_t>(area.width()) * 4);
    desfocar(img, todo, sigmaPx);
    multiplicarPorAlfa(img, mascara, todo);
  } else {
    desfocar(img, todo, sigmaPx);
  }
  composto(p, img, area.topLeft(), area.size(), c.tinta.composicao, 1.0);
}

// A wide blur runs on a copy reduced by k (a power of two that keeps sigma / k at 8 px or more):
// the shape is drawn at 1/k on a grid aligned to multiples of k device pixels, blurred there and
// scaled back with bilinear sampling. The aligned grid and a margin of the blur's reach plus two
// reduced pixels keep tiles rasterised side by side in agreement. An inner blur multiplies the
// scaled-back blur by the shape drawn at full resolution, so its edge stays sharp.
void CanvasRaster::_formaBorradaReduzida(const Comando& c, const Comando& nitido, const Tinta& semBorrao, double sigmaPx,
                                         int k, QSize tam) {
  QPainter& p = _atual();
  const QTransform dt = p.deviceTransform();
  const double sigmaBaixo = sigmaPx / k;
  const int m = (margemDesfoque(sigmaBaixo) + 2) * k;
  const QRect visivel = visivelNoDispositivo(p, tam);
  const QRect forma = dt.mapRect(limitesLocais(nitido)).toAlignedRect().adjusted(-m, -m, m, m);
  const QRect area = forma & visivel.adjusted(-m, -m, m, m);
  if (area.isEmpty() || visivel.isEmpty()) return;
  const auto abaixo = [k](int v) { return (v >= 0 ? v / k : -((-v + k - 1) / k)) * k; };
  const int x0 = abaixo(area.left()), y0 = abaixo(area.top());
  const int x1 = abaixo(area.right() + k), y1 = abaixo(area.bottom() + k);
  const int wb = (x1 - x0) / k, hb = (y1 - y0) / k;
  Reserva& r = reserva();
  QImage& baixo = buffer(r.reduzido, wb, hb);
  {
    QPainter sp(&baixo);
    sp.setClipRect(QRect(0, 0, wb, hb));
    sp.setWorldTransform(dt * QTransform::fromTranslate(-x0, -y0) * QTransform::fromScale(1.0 / k, 1.0 / k));
    _desenharForma(sp, nitido, semBorrao);
  }
  desfocar(baixo, QRect(0, 0, wb, hb), sigmaBaixo);
  const QRect alvo = QRect(x0, y0, wb * k, hb * k) & visivel;
  if (alvo.isEmpty()) return;
  QImage& img = buffer(r.borrao, alvo.width(), alvo.height());
  ampliar(baixo, wb, hb, k, QPoint(x0, y0), img, alvo);
  if (!c.tinta.desfoque->interno) {
    composto(p, img, alvo.topLeft(), alvo.size(), c.tinta.composicao, 1.0);
    return;
  }
  QImage& mascara = buffer(r.mascara, alvo.width(), alvo.height());
  {
    QPainter mp(&mascara);
    mp.setClipRect(QRect(QPoint(0, 0), alvo.size()));
    mp.setWorldTransform(dt * QTransform::fromTranslate(-alvo.x(), -alvo.y()));
    _desenharForma(mp, nitido, semBorrao);
  }
  multiplicarPorAlfa(img, mascara, QRect(QPoint(0, 0), alvo.size()));
  composto(p, img, alvo.topLeft(), alvo.size(), c.tinta.composicao, 1.0);
}

}  // namespace pintura
