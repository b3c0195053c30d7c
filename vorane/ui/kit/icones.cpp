/*
 * Turns a glyph and a colour into pixels, keeping the results in one process-wide cache.
 * `desenhar` works out the size in device pixels and asks `pronta` for each layer; `pronta` gets
 * the loaded picture from `original`, scales it, tints it if asked and stores the result.
 * IconeVorane paints through `desenhar`, while IconePlano colours a QIcon by itself on each paint
 * and leaves the cache alone. Changing the loader empties both levels of the cache.
 */
#include "ui/kit/icones.hpp"

#include <QHash>
#include <QPainter>
#include <QPaintDevice>

#include <algorithm>
#include <cmath>
#include <utility>

namespace icones {

namespace {

QImage carregarDoPacote(const QString& caminho) { return QImage(tema::arquivoAsset(caminho)); }

struct Cache {
  Carregador carregador = carregarDoPacote;
  QHash<QString, QImage> originais;  // by asset path; a null image when it could not be loaded
  QHash<QString, QImage> prontas;    // scaled and tinted, by path, pixel size and colour
};

// Built on first use and shared by the functions here. Nothing locks it, so drawing and clearing
// belong on one thread.
Cache& cache() {
  static Cache c;
  return c;
}

const QImage& original(const QString& caminho) {
  Cache& c = cache();
  auto it = c.originais.find(caminho);
  if (it == c.originais.end()) {
    QImage img = c.carregador(caminho);
    // The tinting below reads and writes premultiplied 32-bit pixels, so the format is settled
    // once here.
    if (!img.isNull()) img = img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // A failed load is stored too, so a missing picture is not read again on each paint;
    // limparCache makes it be tried anew.
    it = c.originais.insert(caminho, std::move(img));
  }
  return *it;
}

// The picture at `lado` pixels, every channel multiplied by `tinta` (none: as it is).
QImage pronta(const QString& caminho, int lado, const QColor* tinta) {
  const QImage& img = original(caminho);
  if (img.isNull() || lado <= 0) return {};
  // Path, size and colour together name a result, as in "..._base.png@44#ff102030"; the untinted
  // layer has "-" for its colour.
  const QString chave = caminho + QLatin1Char('@') + QString::number(lado) + QLatin1Char('#') +
                        (tinta ? QString::number(tinta->rgba(), 16) : QStringLiteral("-"));
  Cache& c = cache();
  if (auto it = c.prontas.constFind(chave); it != c.prontas.constEnd()) return *it;
  QImage r = img.scaled(lado, lado, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                 .convertToFormat(QImage::Format_ARGB32_Premultiplied);
  if (tinta) {
    // Premultiplied: colour channels scale by the tint's channel and its opacity, alpha by the
    // tint's opacity.
    const int ta = tinta->alpha();
    // For a tint with red 200 and alpha 128, tr is 200 * 128 / 255 = 100. An opaque white pixel
    // then gets red 100 and alpha 128, which keeps colour at or below alpha as the premultiplied
    // format requires.
    const int tr = tinta->red() * ta / 255, tg = tinta->green() * ta / 255, tb = tinta->blue() * ta / 255;
    for (int y = 0; y < r.height(); ++y) {
      auto* linha = reinterpret_cast<QRgb*>(r.scanLine(y));
      for (int x = 0; x < r.width(); ++x) {
        const QRgb px = linha[x];
        linha[x] = qRgba(qRed(px) * tr / 255, qGreen(px) * tg / 255, qBlue(px) * tb / 255, qAlpha(px) * ta / 255);
      }
    }
  }
  c.prontas.insert(chave, r);
  return r;
}

}  // namespace

QString nome(Gx g) {
  const std::string_view n = def(g).nome;
  return QString::fromLatin1(n.data(), static_cast<qsizetype>(n.size()));
}

bool temAcento(Gx g) { return def(g).acento; }

QString caminhoBase(Gx g) { return QStringLiteral("assets/art/ui/icones/") + nome(g) + QStringLiteral("_base.png"); }

QString caminhoAcento(Gx g) { return QStringLiteral("assets/art/ui/icones/") + nome(g) + QStringLiteral("_acento.png"); }

void definirCarregador(Carregador carregador) {
  cache().carregador = carregador ? std::move(carregador) : Carregador(carregarDoPacote);
  // The keys do not say which loader a picture came from, so pictures from the earlier one have to
  // go.
  limparCache();
}

void limparCache() {
  cache().originais.clear();
  cache().prontas.clear();
}

void desenhar(QPainter& p, Gx g, const QRectF& caixa, const QColor& cor) {
  if (caixa.isEmpty()) return;
  // A painter without a device counts as one pixel per unit.
  const double dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
  // Rounded up so the picture is not stretched when drawn: a box of 14 at a ratio of 1.25 is 17.5
  // and becomes 18.
  const int lado = std::max(1, static_cast<int>(std::ceil(std::max(caixa.width(), caixa.height()) * dpr)));
  p.save();
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  if (const QImage base = pronta(caminhoBase(g), lado, &cor); !base.isNull()) p.drawImage(caixa, base);
  if (temAcento(g))
    if (const QImage acento = pronta(caminhoAcento(g), lado, nullptr); !acento.isNull()) p.drawImage(caixa, acento);
  p.restore();
}

QWidget* iconeDe(Gx g, const QColor& cor, double tamanho, QWidget* pai) {
  return new IconeVorane({.glifo = g, .tamanho = tamanho, .cor = cor}, pai);
}

QWidget* iconeDe(const QIcon& icone, const QColor& cor, double tamanho, QWidget* pai) {
  return new IconePlano(icone, cor, tamanho, pai);
}

}  // namespace icones

// ---- IconeVorane ----

IconeVorane::IconeVorane(ParamsIcone params, QWidget* pai) : QWidget(pai), _params(std::move(params)) {
  setFixedSize(sizeHint());
  // Clicks pass through to the control the icon sits in.
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void IconeVorane::definir(const ParamsIcone& params) {
  // Compared before `_params` is overwritten; a change of colour or glyph alone needs a repaint
  // but no new layout.
  const bool redimensionar = params.tamanho != _params.tamanho;
  _params = params;
  if (redimensionar) setFixedSize(sizeHint());
  update();
}

QSize IconeVorane::sizeHint() const {
  const int lado = static_cast<int>(std::ceil(std::max(0.0, _params.tamanho)));
  return {lado, lado};
}

void IconeVorane::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const double t = _params.tamanho;
  // The widget's side is rounded up but the glyph keeps its exact size, centred: 22.5 in a widget
  // of 23 leaves 0.25 on each side.
  icones::desenhar(p, _params.glifo, QRectF((width() - t) / 2, (height() - t) / 2, t, t), _params.cor);
}

// ---- IconePlano ----

IconePlano::IconePlano(QIcon icone, QColor cor, double tamanho, QWidget* pai)
    : QWidget(pai), _icone(std::move(icone)), _cor(cor), _tamanho(tamanho) {
  setFixedSize(sizeHint());
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

QSize IconePlano::sizeHint() const {
  const int lado = static_cast<int>(std::ceil(std::max(0.0, _tamanho)));
  return {lado, lado};
}

void IconePlano::paintEvent(QPaintEvent*) {
  const double dpr = devicePixelRatioF();
  const int lado = std::max(1, static_cast<int>(std::ceil(_tamanho * dpr)));
  QImage img(lado, lado, QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds undefined pixels, and the tint below depends on the opacity found here.
  img.fill(Qt::transparent);
  {
    QPainter q(&img);
    _icone.paint(&q, QRect(0, 0, lado, lado));
    // SourceIn keeps the opacity already painted and replaces the colour, which turns the icon
    // into a one-colour shape. The inner block ends this painter before the image is used.
    q.setCompositionMode(QPainter::CompositionMode_SourceIn);
    q.fillRect(img.rect(), _cor);
  }
  // Set after painting, so the icon above was drawn in device pixels and the image now shows at
  // its logical size.
  img.setDevicePixelRatio(dpr);
  QPainter p(this);
  p.drawImage(QPointF((width() - _tamanho) / 2, (height() - _tamanho) / 2), img);
}
