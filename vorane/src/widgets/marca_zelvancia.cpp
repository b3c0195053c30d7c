/*
 * Draws the title mark and keeps its size, text and accessible name in step with the interface
 * language. The glyph is painted once into a cached picture that all marks share, while the name
 * is drawn as text on each paint. _lingua is read at construction and again on a locale change;
 * nome, sizeHint and paintEvent all depend on it.
 */
#include "src/widgets/marca_zelvancia.hpp"

#include "src/l10n/textos.hpp"
#include "ui/kit/tema.hpp"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <initializer_list>
#include <map>
#include <tuple>

namespace {

constexpr QRgb fundoHexagono = 0xFF10172B;
constexpr QRgb bordaHexagono = 0xFF9677B9;
constexpr QRgb teal = 0xFF79DEDF;
constexpr QRgb ouroPeca = 0xFFF8BC72;
using tema::cores::ouro;

// The first point must use moveTo, or the shape would gain an edge from the origin.
QPainterPath fechado(std::initializer_list<QPointF> pontos) {
  QPainterPath c;
  bool primeiro = true;
  for (const QPointF& p : pontos) {
    if (primeiro) c.moveTo(p);
    else c.lineTo(p);
    primeiro = false;
  }
  c.closeSubpath();
  return c;
}

// Used both to measure and to draw the name, so the reserved width matches the painted text.
tema::EstiloTexto estiloNome() { return tema::tituloEstilo(13, {.cor = QColor::fromRgba(ouro), .espaco = 1.2}); }

int desenhos = 0;

// The glyph drawn once per pixel size and shared by every mark.
const QImage& glifoEmCache(QSize tamanho, double dpr) {
  // The ratio is keyed in whole hundredths, 1.25 as 125, to avoid comparing doubles. Inserting
  // into a std::map leaves its elements in place, so the returned references stay valid.
  static std::map<std::tuple<int, int, int>, QImage> cache;
  const auto chave = std::make_tuple(tamanho.width(), tamanho.height(), static_cast<int>(std::lround(dpr * 100)));
  auto it = cache.find(chave);
  if (it != cache.end()) return it->second;
  // The buffer is in device pixels, 35 at ratio 1.5 giving 53, while setting the ratio lets the
  // painter keep using logical units.
  QImage img((QSizeF(tamanho) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
  img.setDevicePixelRatio(dpr);
  img.fill(Qt::transparent);
  {
    // The painter must finish before the picture is moved into the cache.
    QPainter p(&img);
    _GlifoZelvancia{}.pintar(p, QSizeF(tamanho));
  }
  ++desenhos;
  return cache.emplace(chave, std::move(img)).first->second;
}

}  // namespace

void _GlifoZelvancia::pintar(QPainter& p, const QSizeF& tamanho) const {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  // At size 35 the scale is 0.875, so the point (20, 2) lands at (17.5, 1.75) and the outline
  // becomes 0.7 wide.
  p.scale(tamanho.width() / grade, tamanho.height() / grade);
  const QPainterPath hexagono = fechado({{20, 2}, {36, 11}, {36, 28}, {20, 38}, {4, 29}, {4, 12}});
  p.fillPath(hexagono, QColor::fromRgba(fundoHexagono));
  p.strokePath(hexagono, QPen(QColor::fromRgba(bordaHexagono), contorno));
  p.fillPath(fechado({{9, 29}, {9, 15}, {15, 11}, {25, 24}, {20, 27}, {14, 19}, {14, 26}}), QColor::fromRgba(teal));
  // Painted after the teal piece, so it lies on top where the two overlap.
  p.fillPath(fechado({{31, 11}, {31, 25}, {25, 29}, {15, 16}, {20, 13}, {26, 21}, {26, 14}}), QColor::fromRgba(ouroPeca));
  p.restore();
}

MarcaZelvancia::MarcaZelvancia(double tamanho, bool mostrarNome, QWidget* pai)
    : QWidget(pai), _tamanho(tamanho), _mostrarNome(mostrarNome) {
  AcessoVorane::instalar();
  setAttribute(Qt::WA_TransparentForMouseEvents);
  // A fixed policy makes layouts give the mark exactly its sizeHint, which is why a language
  // change must call updateGeometry.
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  _lingua = Textos::de(this).idioma();
  setAccessibleName(Textos(_lingua).t(QStringLiteral("nome_jogo")));
}

QString MarcaZelvancia::nomePara(const QString& lingua) {
  return lingua == QLatin1String("ja") ? QStringLiteral("ヴォレーン") : QStringLiteral("VORANE");
}

QString MarcaZelvancia::nome() const { return nomePara(_lingua); }

int MarcaZelvancia::desenhosGlifo() { return desenhos; }

QAccessible::Role MarcaZelvancia::papelAcessivel() const {
  return accessibleName().isEmpty() ? QAccessible::NoRole : QAccessible::StaticText;
}

QSize MarcaZelvancia::sizeHint() const {
  double largura = _tamanho, altura = _tamanho;
  if (_mostrarNome) {
    const tema::EstiloTexto e = estiloNome();
    largura += espaco + tema::larguraTexto(e, nome());
    altura = std::max(altura, e.alturaLinha());
  }
  // Rounds up so that a fractional text width is not cut off: 101.3 becomes 102.
  return {static_cast<int>(std::ceil(largura)), static_cast<int>(std::ceil(altura))};
}

void MarcaZelvancia::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QSize lado(static_cast<int>(std::lround(_tamanho)), static_cast<int>(std::lround(_tamanho)));
  const double y = (height() - lado.height()) / 2.0;
  p.drawImage(QPointF(0, y), glifoEmCache(lado, devicePixelRatioF()));
  if (!_mostrarNome) return;
  // The same offset that sizeHint counted; a different one would cut the name or leave a gap.
  const double x = _tamanho + espaco;
  tema::desenharTexto(p, QRectF(x, 0, width() - x, height()), estiloNome(), nome(), Qt::AlignLeft | Qt::AlignVCenter, 1);
}

void MarcaZelvancia::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  if (e->type() == QEvent::LocaleChange) _atualizarIdioma();
}

void MarcaZelvancia::_atualizarIdioma() {
  const QString lingua = Textos::de(this).idioma();
  // Without a real change of language there is nothing to measure or repaint.
  if (lingua == _lingua) return;
  _lingua = lingua;
  // A mark its header hid from assistive technology stays hidden.
  if (!accessibleName().isEmpty()) setAccessibleName(Textos(_lingua).t(QStringLiteral("nome_jogo")));
  updateGeometry();
  update();
}
