// Rasterised texts of the match canvas and the hero label rules.
#include "src/partida/mundo/texto_rasterizado.hpp"

#include "ui/kit/tema.hpp"
#include "ui/pintura/desenho.hpp"
#include "ui/pintura/rasterizar.hpp"

#include <QFontMetricsF>
#include <QPainterPath>
#include <QRegularExpression>

#include <cmath>

using pintura::Tinta;

// Sizes below 1 are raised to 1 before the conversion to points, so 16 gives 12 pt and 0 gives
// 0.75 pt.
QFont fonteTextoPartida(double tamanho, int peso, double espacamento) {
  QFont f;
  f.setFamilies({QString::fromLatin1(tema::familiaTexto), QString::fromLatin1(tema::familiaJaponesa)});
  // Logical pixels at the 96-dpi reference; the world keeps its sizes whatever the text scale.
  f.setPointSizeF(std::max(1.0, tamanho) * 0.75);
  f.setWeight(static_cast<QFont::Weight>(std::clamp(peso, 100, 900)));
  f.setHintingPreference(QFont::PreferNoHinting);
  f.setStyleStrategy(QFont::PreferAntialias);
  if (espacamento != 0) f.setLetterSpacing(QFont::AbsoluteSpacing, espacamento);
  return f;
}

// The height and ascent come from the font, not the glyphs, so texts in the same font share one
// baseline whatever letters they hold.
TextoDisposto TextoDisposto::de(const QString& texto, const QFont& fonte, const QColor& cor,
                                std::optional<double> maxLargura) {
  TextoDisposto d;
  d.fonte = fonte;
  d.cor = cor;
  const QFontMetricsF m(fonte);
  // A negative maximum width counts as 0.
  d.texto = maxLargura ? m.elidedText(texto, Qt::ElideRight, std::max(0.0, *maxLargura)) : texto;
  d.largura = m.horizontalAdvance(d.texto);
  d.altura = m.height();
  d.ascendente = m.ascent();
  return d;
}

void TextoDisposto::pintar(pintura::Canvas& c, QPointF p) const {
  if (texto.isEmpty()) return;
  QPainterPath forma;
  // addText places the baseline, so the ascent is added to make `p` the top-left corner.
  forma.addText(p + QPointF(0, ascendente), fonte, texto);
  // Drawn before the glyphs so they cover it; it is the filled shape even when the text itself is
  // stroked.
  if (sombra) c.caminho(forma.translated(0, sombra->dy), Tinta::deCor(Qt::black).borrada(sombra->raioBorrao / 2));
  Tinta t = Tinta::deCor(cor);
  if (contorno) t = t.traco(*contorno, Qt::RoundCap, Qt::RoundJoin);
  c.caminho(forma, t);
}

TextoRasterizado TextoRasterizado::gravar(const TextoDisposto& texto, double p,
                                          const std::optional<TextoDisposto>& contorno) {
  // Rounded up to whole pixels so the last column is not cut: width 30.3 with p = 2 gives 34.3 * 2
  // = 68.6, so 69.
  const int W = static_cast<int>(std::ceil((texto.largura + 2 * p) * 2));
  const int H = static_cast<int>(std::ceil((texto.altura + 2 * p) * 2));
  pintura::CanvasGravador g;
  g.escalar(2, 2);
  // The outline goes first, leaving the fill on top. It does not enlarge the image, so its stroke
  // has to fit in the padding.
  if (contorno) contorno->pintar(g, {p, p});
  texto.pintar(g, {p, p});
  std::shared_ptr<const pintura::Desenho> d = g.terminar();
  TextoRasterizado r;
  r.imagem = pintura::rasterizar({.desenho = d, .tamanho = QSize(std::max(1, W), std::max(1, H))});
  d.reset();
  // Thrown out of a `CachePartida::obter` callback, this stores nothing, so the next request tries
  // again.
  if (r.imagem.isNull()) throw std::runtime_error("texto: a imagem não pôde ser feita");
  r.origem = QRectF(0, 0, r.imagem.width(), r.imagem.height());
  // Derived from the rounded pixel size, not the text width, so the blit does not stretch: 69
  // pixels with p = 2 span -2 to 32.5.
  r.caixa = QRectF(QPointF(-p, -p), QPointF(r.imagem.width() / 2.0 - p, r.imagem.height() / 2.0 - p));
  r.largura = texto.largura;
  r.altura = texto.altura;
  return r;
}

const Tinta& TextoRasterizado::_tinta() {
  static const Tinta t = [] {
    Tinta k;
    k.cor = tema::cor(tema::cores::branco);
    k.amostragem = pintura::Amostragem::baixa;
    return k;
  }();
  return t;
}

void TextoRasterizado::paint(pintura::Canvas& c, QPointF o, double e) const {
  const QRectF destino(o.x() + caixa.left() * e, o.y() + caixa.top() * e, caixa.width() * e, caixa.height() * e);
  c.imagem(imagem, origem, destino, _tinta());
}

namespace mundo_pintor {

QString nomeSobreCabeca(bool ia, const QString& heroi, const QString& jogador, const QString& lingua, int nc) {
  // Matches a whole run of marks at the end, so a bot called "Ana · IA · AI" is reduced to "Ana"
  // before one mark is added back.
  static const QRegularExpression sufixo(QStringLiteral("(?:\\s*·\\s*(?:IA|AI))+$"),
                                         QRegularExpression::CaseInsensitiveOption);
  QString n = jogador.trimmed();
  if (ia) {
    const QRegularExpressionMatch m = sufixo.match(n);
    if (m.hasMatch()) n = (n.left(m.capturedStart()) + n.mid(m.capturedEnd())).trimmed();
  }
  QString base;
  if (nc == 1) base = heroi;
  else if (nc == 2) base = !n.isEmpty() && n.compare(heroi, Qt::CaseInsensitive) != 0 ? n + QStringLiteral(" · ") + heroi : heroi;
  else base = n.isEmpty() ? heroi : n;
  if (ia) base += QStringLiteral(" · ") + (lingua == u"en" || lingua == u"ja" ? QStringLiteral("AI") : QStringLiteral("IA"));
  return base;
}

// Each label is placed in turn and only ever moves up. With `postos` sorted from the lowest on
// screen, one pass is enough: once above P, a label also clears those already passed.
std::map<int, QRectF> separarRotulosHerois(const std::vector<std::pair<int, QRectF>>& itens, double g) {
  std::vector<QRectF> postos;  // largest top first
  std::map<int, QRectF> r;
  const double m = g / 2;
  for (const auto& [id, inicial] : itens) {
    QRectF R = inicial;
    for (const QRectF& P : postos) {
      // Growing both by half the gap makes labels closer than `g` count as overlapping; exactly
      // `g` apart does not.
      const QRectF a = R.adjusted(-m, -m, m, m), b = P.adjusted(-m, -m, m, m);
      const bool sobrepoe = a.left() < b.right() && b.left() < a.right() && a.top() < b.bottom() && b.top() < a.bottom();
      // With P's top at 100, R's bottom at 110 and g = 4, R moves by -14 and ends at 96.
      if (sobrepoe) R.translate(0, P.top() - g - R.bottom());
    }
    r[id] = R;
    // Inserts the final position, not the initial one, keeping the order the pass above relies on.
    auto pos = postos.begin();
    while (pos != postos.end() && !(pos->top() < R.top())) ++pos;
    postos.insert(pos, R);
  }
  return r;
}

}  // namespace mundo_pintor
