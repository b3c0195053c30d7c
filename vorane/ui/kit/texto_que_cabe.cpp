/*
 * Fits one line of text into a given width, by lowering its size or by scaling the painter. The
 * functions in `tema` measure the text and choose the size or scale; the element keeps the style
 * it was given in `_base` and hands the fitted one to `TextoVorane`. Fits start from `_base`, so
 * shrunken text grows back when room returns. New text, a new style or a resize leads to a new
 * fit, while the scale is worked out at paint time.
 */
#include "ui/kit/texto_que_cabe.hpp"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace tema {

EstiloTexto comTamanho(const EstiloTexto& base, double tamanho) {
  EstiloTexto e = base;
  // The old size is a divisor below, so a style without a positive one comes back unchanged.
  if (base.tamanho <= 0) return e;
  e.tamanho = tamanho;
  // A font sized in points reports -1 here. Pixel sizes are whole: a 15 px font in a style of size
  // 15 taken to 10.4 gets 10 px, while `tamanho` keeps 10.4.
  if (base.fonte.pixelSize() > 0)
    e.fonte.setPixelSize(std::max(1, static_cast<int>(std::lround(base.fonte.pixelSize() * tamanho / base.tamanho))));
  else
    e.fonte.setPointSizeF(base.fonte.pointSizeF() * tamanho / base.tamanho);
  return e;
}

EstiloTexto estiloQueCabe(const EstiloTexto& base, const QString& texto, double largura, const AjusteTexto& ajuste) {
  if (ajuste.modo != AjusteTexto::reduzir || larguraTexto(base, texto) <= largura) return base;
  const double minimo = ajuste.minimo > 0 ? ajuste.minimo : 0.6 * base.tamanho;
  EstiloTexto e = base;
  if (ajuste.passo > 0) {
    // Sizes are derived from `base` each time, so pixel rounding does not add up. Size 12 with
    // step 2 and minimum 9 tries only 10, as 8 is too small; the text may still be too wide there.
    for (double t = base.tamanho - ajuste.passo; t >= minimo && larguraTexto(e, texto) > largura; t -= ajuste.passo)
      e = comTamanho(base, t);
    return e;
  }
  // Widths are not in exact proportion to the size (the letter spacing stays): from the size in
  // proportion to the room, half a pixel lower at a time until the text fits.
  for (double w = larguraTexto(e, texto); w > largura && e.tamanho > minimo;) {
    // Going down by at least 0.5 makes the loop end. At size 20, with text 200 wide and room for
    // 150, the first try is min(19.5, 15) = 15; if it measures 155 there, the next is 14.5.
    e = comTamanho(base, std::max(minimo, std::min(e.tamanho - 0.5, e.tamanho * std::max(0.0, largura) / w)));
    w = larguraTexto(e, texto);
  }
  return e;
}

double escalaQueCabe(const EstiloTexto& estilo, const QString& texto, const QSizeF& caixa, bool naAltura) {
  const double w = larguraTexto(estilo, texto);
  double k = w > caixa.width() && w > 0 ? caixa.width() / w : 1.0;
  if (naAltura) k = std::min(k, caixa.height() / std::max(1.0, estilo.alturaLinha()));
  return std::max(0.0, k);
}

void desenharQueCabe(QPainter& p, const QRectF& caixa, const EstiloTexto& estilo, const QString& texto, Qt::Alignment alinhamento,
                     const AjusteTexto& ajuste) {
  if (ajuste.modo != AjusteTexto::escalar) {
    desenharTexto(p, caixa, estiloQueCabe(estilo, texto, caixa.width(), ajuste), texto, alinhamento, 1);
    return;
  }
  const double k = escalaQueCabe(estilo, texto, caixa.size(), ajuste.naAltura);
  if (k >= 1) {
    desenharTexto(p, caixa, estilo, texto, alinhamento, 1);
    return;
  }
  // The box is divided by `k` below, so a box without room draws nothing.
  if (k <= 0) return;
  // The box in the scaled coordinates around the line's anchor: its aligned edge (or centre) and
  // the vertical centre, which stay in place.
  const double x = alinhamento & Qt::AlignRight     ? caixa.right()
                   : alinhamento & Qt::AlignHCenter ? caixa.center().x()
                                                    : caixa.left();
  const QPointF ancora(x, caixa.center().y());
  p.save();
  p.translate(ancora);
  p.scale(k, k);
  // With left alignment, a box at x = 20, 100 wide, and k = 0.5 becomes x = 0, 200 wide; the
  // painter's scale puts it back on 20 to 120.
  const QRectF escalada((caixa.left() - ancora.x()) / k, (caixa.top() - ancora.y()) / k, caixa.width() / k, caixa.height() / k);
  desenharTexto(p, escalada, estilo, texto, alinhamento, 1);
  p.restore();
}

}  // namespace tema

// ---- TextoQueCabe ----

TextoQueCabe::TextoQueCabe(const tema::EstiloTexto& estilo, AjusteTexto ajuste, QWidget* pai)
    : TextoQueCabe(QString(), estilo, ajuste, pai) {}

TextoQueCabe::TextoQueCabe(const QString& texto, const tema::EstiloTexto& estilo, AjusteTexto ajuste, QWidget* pai)
    : TextoVorane(texto, estilo, pai), _base(estilo), _ajuste(ajuste) {
  definirMaxLinhas(1);
}

void TextoQueCabe::definirTexto(const QString& texto) {
  TextoVorane::definirTexto(texto);
  ajustar();
}

void TextoQueCabe::definirEstilo(const tema::EstiloTexto& estilo) {
  _base = estilo;
  const bool reduz = _ajuste.modo == AjusteTexto::reduzir && width() > 0;
  TextoVorane::definirEstilo(reduz ? tema::estiloQueCabe(_base, texto(), width(), _ajuste) : _base);
}

void TextoQueCabe::ajustar() {
  if (_ajuste.modo != AjusteTexto::reduzir || width() <= 0) return;
  const tema::EstiloTexto e = tema::estiloQueCabe(_base, texto(), width(), _ajuste);
  if (e.tamanho != estilo().tamanho) TextoVorane::definirEstilo(e);
}

double TextoQueCabe::escala() const {
  return _ajuste.modo == AjusteTexto::escalar ? tema::escalaQueCabe(_base, texto(), QSizeF(size()), _ajuste.naAltura) : 1.0;
}

void TextoQueCabe::definirAlturaDaTinta(bool tinta) {
  if (tinta == _tinta) return;
  _tinta = tinta;
  updateGeometry();
  update();
}

int TextoQueCabe::alturaDaTinta(const tema::EstiloTexto& estilo) const {
  const QFontMetricsF m(estilo.fonte);
  const QRectF tinta = m.tightBoundingRect(texto());
  // Ink above the baseline has a negative top: ascent 14 with ink top -18 gives 18, descent 4 with
  // ink bottom 3 gives 4, so the result is 22 + 2 = 24.
  const double acima = std::max(m.ascent(), -tinta.top());
  const double abaixo = std::max(m.descent(), tinta.bottom());
  return static_cast<int>(std::ceil(acima + abaixo)) + 2;
}

QSize TextoQueCabe::sizeHint() const {
  const QSize s = TextoVorane::sizeHint();
  if (!_tinta) return s;
  return {s.width(), heightForWidth(width() > 0 ? width() : s.width())};
}

QSize TextoQueCabe::minimumSizeHint() const {
  const QSize s = TextoVorane::minimumSizeHint();
  if (!_tinta) return s;
  const bool reduz = _ajuste.modo == AjusteTexto::reduzir;
  const double minimo = _ajuste.minimo > 0 ? _ajuste.minimo : 0.6 * _base.tamanho;
  // Measured at the smallest size, so a layout may squeeze the element that far; the inner min
  // keeps a minimum above the style's size from enlarging it.
  return {s.width(), alturaDaTinta(reduz ? tema::comTamanho(_base, std::min(minimo, _base.tamanho)) : _base)};
}

int TextoQueCabe::heightForWidth(int largura) const {
  if (!_tinta) return TextoVorane::heightForWidth(largura);
  // A layout may offer more than the maximum width; fitting to that would measure a size the
  // element never gets to use.
  return alturaDaTinta(tema::estiloQueCabe(_base, texto(), std::min(largura, maximumWidth()), _ajuste));
}

void TextoQueCabe::resizeEvent(QResizeEvent* e) {
  TextoVorane::resizeEvent(e);
  ajustar();
  if (_tinta) updateGeometry();
}

void TextoQueCabe::paintEvent(QPaintEvent* e) {
  if (_ajuste.modo != AjusteTexto::escalar && !_tinta) {
    TextoVorane::paintEvent(e);
    return;
  }
  QPainter p(this);
  p.setRenderHint(QPainter::TextAntialiasing);
  if (_ajuste.modo == AjusteTexto::escalar) {
    p.setRenderHint(QPainter::Antialiasing);
    tema::desenharQueCabe(p, QRectF(rect()), _base, texto(), alinhamento(), _ajuste);
    return;
  }
  // On the bottom edge: the baseline the shaped line's descent (that of the lowest face it uses)
  // above it, in the line box `desenharTexto` draws.
  const tema::EstiloTexto& est = estilo();
  QTextLayout layout(texto(), est.fonte);
  layout.beginLayout();
  const QTextLine linha = layout.createLine();
  layout.endLayout();
  const QFontMetricsF m(est.fonte);
  const double descida = linha.isValid() ? linha.descent() : m.descent();
  const double lh = est.alturaLinha();
  // The font's height is centred in the line box: lh 24, ascent 14 and descent 4 put the baseline
  // at 3 + 14 = 17. With height 60 and `descida` 6, the box then starts at 37 and the baseline
  // lands on 54.
  const double base = (lh - (m.ascent() + m.descent())) / 2 + m.ascent();
  tema::desenharTexto(p, QRectF(0, height() - descida - base, width(), lh), est, texto(),
                      (alinhamento() & Qt::AlignHorizontal_Mask) | Qt::AlignTop, 1);
}
