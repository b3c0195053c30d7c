/*
 * Widgets that show a picture found by its path, with a painted fallback for when it is absent or
 * does not decode. ImagemArte looks in QPixmapCache first and otherwise starts a coroutine that
 * reads and decodes the bytes; a generation number lets it drop a load that a newer one has
 * overtaken. The hero, square, currency and league elements derive from it or wrap it, and hand it
 * a fallback built on PinturaArte, which keeps its drawing as an image per pixel size. The painter
 * functions work in logical coordinates from a size and a text key, and an unknown key falls to a
 * default look.
 */
#include "ui/kit/arte_elementos.hpp"

#include "src/arte/arte.hpp"
#include "src/pacotes/pacote_bundle.hpp"
#include "ui/kit/tema.hpp"

#include "dados/herois.hpp"

#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <QTextBoundaryFinder>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr QRgb fundo = 0xFF060D16;

// Goes through fromRgba because building a QColor straight from a QRgb drops the alpha byte.
QColor rgb(QRgb c) { return QColor::fromRgba(c); }

QColor misturar(const QColor& a, QRgb b, double t) { return tema::misturar(a, rgb(b), t); }

// Angles are in degrees from the right-hand side. Since y grows downwards they turn clockwise, so
// −90 is the top.
QPointF polar(QPointF c, double raio, double graus) {
  const double a = graus * std::numbers::pi / 180;
  return {c.x() + raio * std::cos(a), c.y() + raio * std::sin(a)};
}

// Flat caps end a line exactly at its end points, so the short rarity marks do not reach past
// their radii; mitre joins keep polygon corners sharp.
QPen traco(const QColor& cor, double largura) {
  QPen pen(cor, largura);
  pen.setCapStyle(Qt::FlatCap);
  pen.setJoinStyle(Qt::MiterJoin);
  return pen;
}

// A regular polygon of `lados` sides, vertex i at 360° / lados × i − 90° + giro.
QPainterPath poligono(QPointF c, double raio, int lados, double giro) {
  // With 6 sides and no turn the vertices lie at −90, −30, 30 and so on, so a tip is on top. With
  // 8 sides and a turn of 22.5 the first is at −67.5, which puts a flat side on top.
  QPainterPath p;
  for (int i = 0; i < lados; ++i) {
    const QPointF v = polar(c, raio, 360.0 / lados * i - 90 + giro);
    if (i == 0) p.moveTo(v);
    else p.lineTo(v);
  }
  // Closing the path joins the last vertex to the first, so that corner gets a mitre like the
  // others instead of two loose ends.
  p.closeSubpath();
  return p;
}

// ---- Painters ----

void pintarHex(QPainter& p, QSizeF t, const QColor& cor) {
  const QRectF r(QPointF(0, 0), t);
  QLinearGradient g(r.topLeft(), r.bottomRight());
  g.setColorAt(0, misturar(cor, fundo, 0.35));
  g.setColorAt(1, rgb(0xFF0B1724));
  p.fillRect(r, g);
  const double s = std::min(t.width(), t.height());
  p.setPen(traco(tema::comOpacidade(cor, 0.8), 2));
  p.setBrush(Qt::NoBrush);
  p.drawPath(poligono(r.center(), 0.38 * s, 6, 0));
}

// Expects a key that has been through `normalizarMoeda`: other text would get the diamond, with
// the lumen colour in its middle.
void pintarGema(QPainter& p, QSizeF t, const QString& moeda) {
  const double w = t.width(), h = t.height();
  const QPointF c(w / 2, h / 2);
  const QColor k = rgb(moeda == QLatin1String("prisma") ? 0xFFB68CFF : moeda == QLatin1String("ouro") ? 0xFFFFC65C : 0xFF7FE7FF);
  p.setPen(Qt::NoPen);
  if (moeda == QLatin1String("lumen")) {
    p.setBrush(tema::comOpacidade(k, 0.18));
    p.drawEllipse(c, 0.42 * w, 0.42 * w);
    // A four-pointed star. The control points lie near the centre and pull the sides inwards: at
    // 100 × 100 the curve from the tip (50, 0) to the tip (100, 50) bends towards (58, 42).
    QPainterPath estrela;
    estrela.moveTo(0.5 * w, 0);
    estrela.quadTo(0.58 * w, 0.42 * h, w, 0.5 * h);
    estrela.quadTo(0.58 * w, 0.58 * h, 0.5 * w, h);
    estrela.quadTo(0.42 * w, 0.58 * h, 0, 0.5 * h);
    estrela.quadTo(0.42 * w, 0.42 * h, 0.5 * w, 0);
    QLinearGradient g(0, 0, w, 0);
    g.setColorAt(0, Qt::white);
    g.setColorAt(1, k);
    p.fillPath(estrela, g);
  } else if (moeda == QLatin1String("ouro")) {
    QRadialGradient g(c, std::min(w, h) / 2);
    g.setColorAt(0, Qt::white);
    g.setColorAt(0.5, rgb(0xFFFFC65C));
    g.setColorAt(1, rgb(0xFFB7802A));
    p.setBrush(g);
    p.drawEllipse(c, 0.46 * w, 0.46 * w);
    // Without this the inner ring would be filled with the gradient that is still set as the
    // brush.
    p.setBrush(Qt::NoBrush);
    p.setPen(traco(rgb(0xFFB7802A), 0.06 * w));
    p.drawEllipse(c, 0.3 * w, 0.3 * w);
  } else {
    QPainterPath diamante;
    diamante.moveTo(0.5 * w, 0);
    diamante.lineTo(w, 0.38 * h);
    diamante.lineTo(0.5 * w, h);
    diamante.lineTo(0, 0.38 * h);
    diamante.closeSubpath();
    QLinearGradient g(0, 0, w, h);
    g.setColorAt(0, rgb(0xFFE9DCFF));
    g.setColorAt(0.5, k);
    g.setColorAt(1, rgb(0xFF5B2FB8));
    p.fillPath(diamante, g);
    p.setPen(traco(QColor(255, 255, 255, qRound(0.6 * 255)), 1));
    p.drawLine(QPointF(0, 0.38 * h), QPointF(w, 0.38 * h));
    p.setPen(traco(QColor(255, 255, 255, qRound(0.35 * 255)), 1));
    p.drawLine(QPointF(0.5 * w, 0), QPointF(0.5 * w, h));
  }
}

// The place in `ordemLigas` decides how rich the emblem is. An unknown league gets 0, the same as
// the first one.
int posicaoLiga(const QString& liga) {
  for (std::size_t i = 0; i < arte::ordemLigas.size(); ++i)
    if (liga == QLatin1String(arte::ordemLigas[i])) return static_cast<int>(i);
  return 0;
}

void pintarEmblema(QPainter& p, QSizeF t, const QString& liga) {
  const double w = t.width(), s = std::min(t.width(), t.height());
  const QPointF c(t.width() / 2, t.height() / 2);
  const QColor k = corLiga(liga);
  const int n = posicaoLiga(liga);
  const double R = 0.46 * s;
  // Later leagues get more tips and deeper notches: position 2 gives 7 tips, so 14 vertices, with
  // the notches at 0.74 R.
  const int pontas = n + 5;
  QPainterPath estrela;
  for (int i = 0; i < 2 * pontas; ++i) {
    const double raio = i % 2 == 0 ? R : (0.78 - 0.02 * n) * R;
    // Tips and notches alternate, so a step is half the angle between two tips: 36° for 5 tips,
    // starting with a tip on top.
    const QPointF v = polar(c, raio, 180.0 / pontas * i - 90);
    if (i == 0) estrela.moveTo(v);
    else estrela.lineTo(v);
  }
  estrela.closeSubpath();
  QRadialGradient g(c, R);
  g.setColorAt(0, tema::misturar(k, Qt::white, 0.45));
  g.setColorAt(0.55, k);
  g.setColorAt(1, tema::misturar(k, Qt::black, 0.55));
  p.fillPath(estrela, g);
  // The lower bound keeps the outline visible on small emblems, where 3 % of the width falls below
  // one pixel (under about 34 px).
  p.strokePath(estrela, traco(QColor(255, 255, 255, qRound(0.7 * 255)), std::max(1.0, 0.03 * w)));
  QPainterPath diamante;
  diamante.moveTo(c.x(), c.y() - 0.38 * R);
  diamante.lineTo(c.x() + 0.3 * R, c.y());
  diamante.lineTo(c.x(), c.y() + 0.38 * R);
  diamante.lineTo(c.x() - 0.3 * R, c.y());
  diamante.closeSubpath();
  p.fillPath(diamante, tema::cor(fundo, 0.65));
  p.strokePath(diamante, traco(Qt::white, std::max(1.0, 0.025 * w)));
}

void pintarRaridade(QPainter& p, QSizeF t, const QString& raridade, bool apagada) {
  const double w = t.width(), s = std::min(t.width(), t.height());
  const QPointF c(t.width() / 2, t.height() / 2);
  const QColor cor = tema::comOpacidade(corRaridade(raridade), apagada ? 0.4 : 1.0);
  const double linha = std::max(2.0, 0.045 * w);
  const double r = s / 2 - 1.5;
  p.setBrush(Qt::NoBrush);
  p.setPen(traco(cor, linha));
  const auto marcas = [&](double de, double ate, std::initializer_list<double> angulos) {
    for (const double a : angulos) p.drawLine(polar(c, de, a), polar(c, ate, a));
  };
  if (raridade == QLatin1String("raro")) {
    p.drawPath(poligono(c, r, 6, 0));
  } else if (raridade == QLatin1String("epico")) {
    // Turned by 22.5° the octagon has flat sides at the top, right, bottom and left. Their middles
    // lie at 0.92 × cos 22.5° ≈ 0.85 r, so the four marks, from 0.9 r to r, stand just outside
    // them.
    p.drawPath(poligono(c, 0.92 * r, 8, 22.5));
    p.setPen(traco(cor, 0.07 * w));
    marcas(0.9 * r, r, {-90, 0, 90, 180});
  } else if (raridade == QLatin1String("lendario")) {
    QPainterPath estrela;
    // Sixteen vertices 22.5° apart make eight tips at r with shallow notches at 0.84 r between
    // them.
    for (int i = 0; i < 16; ++i) {
      const QPointF v = polar(c, i % 2 == 0 ? r : 0.84 * r, -90 + i * 22.5);
      if (i == 0) estrela.moveTo(v);
      else estrela.lineTo(v);
    }
    estrela.closeSubpath();
    p.drawPath(estrela);
  } else if (raridade == QLatin1String("mitico")) {
    p.drawEllipse(c, r, r);
    p.setPen(traco(cor, std::max(1.5, 0.025 * w)));
    p.drawEllipse(c, 0.86 * r, 0.86 * r);
    for (int i = 0; i < 12; ++i) p.drawLine(polar(c, 0.86 * r, i * 30.0), polar(c, r, i * 30.0));
  } else {
    // The look for any other rarity: a square with only its top left and bottom right corners cut,
    // each by 0.3 r.
    const double m = 0.9 * r, corte = 0.3 * r;
    const double esq = c.x() - m, dir = c.x() + m, topo = c.y() - m, baixo = c.y() + m;
    QPainterPath q;
    q.moveTo(esq + corte, topo);
    q.lineTo(dir, topo);
    q.lineTo(dir, baixo - corte);
    q.lineTo(dir - corte, baixo);
    q.lineTo(esq, baixo);
    q.lineTo(esq, topo + corte);
    q.closeSubpath();
    p.drawPath(q);
  }
}

// A painted element over one of the painters above.
class Pintor : public PinturaArte {
public:
  // The function runs at paint time, long after the element's constructor has returned, so what it
  // captures must be held by value, as the callers below do with their keys.
  Pintor(std::function<void(QPainter&, QSizeF)> pintar, std::optional<double> lado)
      : _pintar(std::move(pintar)) {
    if (lado) setFixedSize(QSize(qRound(*lado), qRound(*lado)));
  }

protected:
  void pintar(QPainter& p, QSizeF t) const override { _pintar(p, t); }

private:
  std::function<void(QPainter&, QSizeF)> _pintar;
};

// The alpha of a one-colour picture blurred (three box passes, close to a Gaussian of `sigma`),
// computed only where it can differ from nothing: the box around the picture's covered pixels
// grown by the reach of the three passes (clipped to the picture). Outside that box the blur is
// transparent, so the result is the same as blurring the whole picture. `area` receives where
// the returned picture lies within `origem` (empty when nothing is covered).
QImage desfocar(const QImage& origem, double sigma, QRect& area) {
  // Emptied first, so that each early return with a null picture also leaves `area` empty.
  area = QRect();
  // The 32-bit format is what allows the scan lines below to be read as QRgb values.
  const QImage img = origem.format() == QImage::Format_ARGB32_Premultiplied
                         ? origem
                         : origem.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  const int W = img.width(), H = img.height();
  if (W == 0 || H == 0) return {};
  // The covered box, and the colour of the first opaque pixel (black when there is none).
  int x0 = W, x1 = -1, y0 = H, y1 = -1;
  // Only a fully opaque pixel gives the true colour: in the premultiplied format a
  // half-transparent one holds channels already scaled down by its alpha.
  QRgb base = qRgb(0, 0, 0);
  bool achada = false;
  for (int y = 0; y < H; ++y) {
    const auto* l = reinterpret_cast<const QRgb*>(img.constScanLine(y));
    for (int x = 0; x < W; ++x) {
      const int alfa = qAlpha(l[x]);
      if (alfa == 0) continue;
      x0 = std::min(x0, x);
      x1 = std::max(x1, x);
      y0 = std::min(y0, y);
      y1 = std::max(y1, y);
      if (alfa == 255 && !achada) {
        base = l[x];
        achada = true;
      }
    }
  }
  if (x1 < 0) return {};
  if (sigma <= 0) {
    area = QRect(QPoint(x0, y0), QPoint(x1, y1));
    return img.copy(area);
  }
  // Three boxes of width 2r + 1 have a total variance of ((2r + 1)² − 1) / 4. Setting that equal
  // to sigma² and solving for r gives this formula: a sigma of 10.89 gives 10.4, so a radius of
  // 10.
  const int raio = std::max(1, static_cast<int>(std::lround((std::sqrt(4 * sigma * sigma + 1) - 1) / 2)));
  // Each pass spreads the alpha by one radius, so three passes reach 3 × `raio`: 30 px for a
  // radius of 10.
  area = QRect(QPoint(x0, y0), QPoint(x1, y1)).adjusted(-3 * raio, -3 * raio, 3 * raio, 3 * raio) & img.rect();
  const int w = area.width(), h = area.height();
  // Two buffers are needed because the running sum still subtracts samples behind the one being
  // written; blurring in place would read values already replaced.
  std::vector<int> a(static_cast<std::size_t>(w) * h), tmp(a.size());
  for (int y = 0; y < h; ++y) {
    const auto* l = reinterpret_cast<const QRgb*>(img.constScanLine(area.top() + y)) + area.left();
    for (int x = 0; x < w; ++x) a[static_cast<std::size_t>(y) * w + x] = qAlpha(l[x]);
  }
  // One pass of a running-sum box over lines (`passo` between samples of a line).
  const auto caixa = [&](const std::vector<int>& de, std::vector<int>& para, int n, int linhas, int passo, int salto) {
    const int d = 2 * raio + 1;
    for (int l = 0; l < linhas; ++l) {
      const std::size_t base = static_cast<std::size_t>(l) * salto;
      long soma = 0;
      // The window of sample 0 covers only samples 0 to `raio`; the bound n − 1 keeps a line
      // shorter than the radius from being read past its end.
      for (int k = 0; k <= std::min(raio, n - 1); ++k) soma += de[base + static_cast<std::size_t>(k) * passo];
      for (int i = 0; i < n; ++i) {
        para[base + static_cast<std::size_t>(i) * passo] = static_cast<int>(soma / d);
        // Moving on by one sample adds the one that enters the window and takes off the one that
        // leaves, so the cost of a pass does not grow with the radius.
        const int entra = i + raio + 1, sai = i - raio;
        if (entra < n) soma += de[base + static_cast<std::size_t>(entra) * passo];
        if (sai >= 0) soma -= de[base + static_cast<std::size_t>(sai) * passo];
      }
    }
  };
  for (int passe = 0; passe < 3; ++passe) {
    // First along the rows (neighbours 1 apart, lines w apart), then down the columns (the other
    // way round). The second call writes back into `a`, so each round, and the code after the
    // loop, finds its data there.
    caixa(a, tmp, w, h, 1, w);
    caixa(tmp, a, h, w, w, 1);
  }
  const int r = qRed(base), g = qGreen(base), b = qBlue(base);
  QImage saida(w, h, QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < h; ++y) {
    auto* l = reinterpret_cast<QRgb*>(saida.scanLine(y));
    for (int x = 0; x < w; ++x) {
      const int v = a[static_cast<std::size_t>(y) * w + x];
      // The channels are scaled by the alpha because the format is premultiplied: a red of 200 at
      // alpha 128 is stored as 100.
      l[x] = qRgba(r * v / 255, g * v / 255, b * v / 255, v);
    }
  }
  return saida;
}

QString nomeHeroi(const QString& heroi, const QString& lingua) {
  const std::string id = heroi.toStdString();
  // The lookup runs only for an id that is valid and exists. Any other text comes back unchanged,
  // so the fallback still has a letter to show.
  if (Arte::idValido(heroi) && herois::heroiExiste(id)) {
    const std::string_view n = herois::heroiPorId(id).nome.em(lingua.toStdString());
    // A string_view need not end in a zero byte, so the length goes along with the pointer.
    return QString::fromUtf8(n.data(), static_cast<qsizetype>(n.size()));
  }
  return heroi;
}

QString primeiraLetra(const QString& nome) {
  if (nome.isEmpty()) return QStringLiteral("?");
  // Cutting at a grapheme boundary keeps a letter together with its combining accents and never
  // splits a surrogate pair, as taking the first QChar could.
  QTextBoundaryFinder f(QTextBoundaryFinder::Grapheme, nome);
  const qsizetype fim = f.toNextBoundary();
  return nome.left(fim > 0 ? fim : 1).toUpper();
}

// The square that holds a chamfered, clipped element.
QWidget* recortado(QWidget* filho, double fracao, double tamanho) {
  auto* recorte = new RecorteChanfro(fracao, filho);
  recorte->setFixedSize(QSize(qRound(tamanho), qRound(tamanho)));
  return recorte;
}

// Adding the child to the layout makes `dono` its parent and owner. `dono` must not have a layout
// yet, since Qt does not replace an existing one.
void encher(QWidget* dono, QWidget* filho) {
  auto* l = new QVBoxLayout(dono);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(0);
  l->addWidget(filho);
}

}  // namespace

// ---- Colours ----

QColor corLiga(const QString& liga) {
  static constexpr struct {
    const char* id;
    QRgb cor;
  } tabela[] = {{"brasa", 0xFFE0703A}, {"cobalto", 0xFF4F8CFF}, {"ambar", 0xFFFFB347}, {"prisma", 0xFFB68CFF},
                {"solar", 0xFFFFE066}, {"astral", 0xFF9FF3FF}, {"zelvante", 0xFFFF4FA3}};
  for (const auto& l : tabela)
    if (liga == QLatin1String(l.id)) return rgb(l.cor);
  // The grey for a league that is not in the table, so callers get a usable colour for any text.
  return rgb(0xFF9DB3C6);
}

QColor corRaridade(const QString& raridade) {
  static constexpr struct {
    const char* id;
    QRgb cor;
  } tabela[] = {{"raro", 0xFF59B8FF}, {"epico", 0xFFB36BFF}, {"lendario", 0xFFFFB84D}, {"mitico", 0xFFFF5F7E}};
  // Normalised first, so "rara" and "raro" find the same entry. What is still not in the table
  // gets the grey below.
  const QString r = arte::normalizarRaridade(raridade);
  for (const auto& l : tabela)
    if (r == QLatin1String(l.id)) return rgb(l.cor);
  return rgb(0xFFA9B4C2);
}

namespace arte {

// Maps the feminine forms to the masculine ones. Other text passes through unchanged and case
// matters, so each caller needs its own default for unknown values.
QString normalizarRaridade(const QString& raridade) {
  static constexpr std::array<std::pair<const char*, const char*>, 4> femininas{
      {{"rara", "raro"}, {"epica", "epico"}, {"lendaria", "lendario"}, {"mitica", "mitico"}}};
  for (const auto& [f, m] : femininas)
    if (raridade == QLatin1String(f)) return QString::fromLatin1(m);
  return raridade;
}

// Unlike the rarity version this returns one of three keys whatever comes in, with "lumen" for
// unknown or empty text, and a key it returned maps to itself.
QString normalizarMoeda(const QString& moeda) {
  if (moeda == QLatin1String("prismas") || moeda == QLatin1String("prisma")) return QStringLiteral("prisma");
  if (moeda == QLatin1String("ouro")) return QStringLiteral("ouro");
  return QStringLiteral("lumen");
}

// The matrix is four rows of five, one row per output channel in the order red, green, blue,
// alpha; the fifth number is an offset on the 0 to 255 scale.
void aplicarMatriz(QImage& imagem, const MatrizCor& m) {
  const bool premultiplicada = imagem.format() == QImage::Format_ARGB32_Premultiplied;
  // The work is done on colours not multiplied by their alpha; otherwise a translucent pixel would
  // enter the matrix darker than it is.
  QImage img = imagem.convertToFormat(QImage::Format_ARGB32);
  const auto canal = [](double v) { return static_cast<int>(std::clamp(std::lround(v), 0L, 255L)); };
  for (int y = 0; y < img.height(); ++y) {
    auto* l = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < img.width(); ++x) {
      const double c[4] = {double(qRed(l[x])), double(qGreen(l[x])), double(qBlue(l[x])), double(qAlpha(l[x]))};
      int out[4];
      for (int i = 0; i < 4; ++i) {
        const double* f = &m[static_cast<std::size_t>(i) * 5];
        // With the grey matrix a pixel of (200, 100, 0) at alpha 200 becomes 0.33 × 300 = 99 in
        // each colour and 0.7 × 200 = 140 in alpha. `canal` rounds and clamps, so a result out of
        // range does not wrap round.
        out[i] = canal(f[0] * c[0] + f[1] * c[1] + f[2] * c[2] + f[3] * c[3] + f[4]);
      }
      l[x] = qRgba(out[0], out[1], out[2], out[3]);
    }
  }
  // A premultiplied picture keeps its format; one in any other format is handed back as ARGB32.
  imagem = premultiplicada ? img.convertToFormat(QImage::Format_ARGB32_Premultiplied) : img;
}

// Three equal rows give the three channels the same value, hence grey, and the last row lowers the
// alpha to 70 %.
MatrizCor matrizCinza() {
  return {0.33, 0.33, 0.33, 0, 0,  //
          0.33, 0.33, 0.33, 0, 0,  //
          0.33, 0.33, 0.33, 0, 0,  //
          0,    0,    0,    0.7, 0};
}

void EfeitoMatriz::draw(QPainter* p) {
  QPoint deslocamento;
  const QPixmap fonte = sourcePixmap(Qt::DeviceCoordinates, &deslocamento, QGraphicsEffect::NoPad);
  if (fonte.isNull()) return;
  QImage img = fonte.toImage();
  aplicarMatriz(img, _m);
  p->save();
  // The source pixmap and its offset are already in device coordinates, so the painter's own
  // transform must be off or it would be applied a second time. The save and restore around it
  // give the caller its transform back.
  p->setWorldTransform(QTransform());
  p->drawImage(deslocamento, img);
  p->restore();
}

}  // namespace arte

// ---- PinturaArte ----

PinturaArte::PinturaArte(QWidget* pai) : QWidget(pai) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

// The drawing is redone only when the size in device pixels changes, so `pintar` should depend on
// nothing but the size and fields that stay fixed: another change would not show until a resize.
void PinturaArte::paintEvent(QPaintEvent*) {
  const qreal dpr = devicePixelRatioF();
  const QSize px = (QSizeF(size()) * dpr).toSize();
  if (px.isEmpty()) return;
  if (_cache.size() != px) {
    _cache = QImage(px, QImage::Format_ARGB32_Premultiplied);
    // Set before the painter is opened, so that `pintar` draws in logical units: a 40 px element
    // at a ratio of 1.5 has a 60 px image but still draws 0 to 40.
    _cache.setDevicePixelRatio(dpr);
    _cache.fill(Qt::transparent);
    QPainter q(&_cache);
    q.setRenderHint(QPainter::Antialiasing);
    q.setRenderHint(QPainter::TextAntialiasing);
    pintar(q, QSizeF(size()));
  }
  QPainter p(this);
  p.drawImage(QPointF(0, 0), _cache);
}

// ---- ImagemArte ----

std::function<QCoro::Task<QByteArray>(QString)> ImagemArte::lerAsset = [](QString caminho) {
  return PacoteBundle::instancia().loadBuffer(std::move(caminho));
};

// Empties the whole application pixmap cache, so the stored hero fallback drawings go too and are
// drawn again when next needed.
void ImagemArte::esquecerImagens() { QPixmapCache::clear(); }

namespace {
// The prefix keeps picture paths apart from the other keys in the shared cache, such as those of
// the hero fallback.
QString chaveCache(const QString& caminho) { return QStringLiteral("arte|") + caminho; }
}  // namespace

QCoro::Task<bool> ImagemArte::precarregar(QString caminho) {
  // The result tells whether the picture is ready in the cache. An unknown path or a failed read
  // gives false instead of an exception.
  if (!emCache(caminho).isNull()) co_return true;
  if (!Arte::existe(caminho)) co_return false;
  QImage img;
  try {
    // If the read throws, `img` stays null and the check below turns that into false.
    img = QImage::fromData(co_await lerAsset(caminho));
  } catch (const std::exception&) {
  }
  // A picture under 5 px is the bundle's stand-in for a missing file.
  if (img.isNull() || img.width() < 5 || img.height() < 5) co_return false;
  QPixmapCache::insert(chaveCache(caminho), QPixmap::fromImage(img));
  co_return true;
}

QImage ImagemArte::emCache(const QString& caminho) {
  QPixmap guardada;
  if (QPixmapCache::find(chaveCache(caminho), &guardada)) return guardada.toImage();
  return {};
}

ImagemArte::ImagemArte(ParamsImagemArte params, QWidget* pai) : QWidget(pai), _params(std::move(params)) {
  AcessoVorane::instalar();
  setAttribute(Qt::WA_TransparentForMouseEvents);
  if (_params.largura && _params.altura)
    setFixedSize(QSize(qRound(*_params.largura), qRound(*_params.altura)));
  else if (_params.largura)
    setFixedWidth(qRound(*_params.largura));
  else if (_params.altura)
    setFixedHeight(qRound(*_params.altura));
  // The fallback becomes a child, so it is deleted with this widget. It starts hidden and stays so
  // during the first load; `_mostrar` brings it up only when there is no picture.
  if (_params.reserva) {
    _params.reserva->setParent(this);
    _params.reserva->setAttribute(Qt::WA_TransparentForMouseEvents);
    _params.reserva->hide();
  }
  if (_params.rotulo) setAccessibleName(*_params.rotulo);
  // Only paths that `doPacote` accepts listen for changes. The connection goes by name at run
  // time, so `construir` must remain a slot without parameters.
  if (Arte::mudancas && Arte::doPacote && Arte::doPacote(_params.caminho)) {
    _ouvindo = static_cast<bool>(connect(Arte::mudancas, SIGNAL(mudou()), this, SLOT(construir())));
  }
  construir();
}

// A fallback's hint comes first and the picture's own size counts only without one; a fixed width
// or height then replaces its side. With none of these the hint is 0 × 0 until a picture is there.
QSize ImagemArte::sizeHint() const {
  QSize base = _params.reserva ? _params.reserva->sizeHint() : QSize(0, 0);
  if (!_imagem.isNull() && !_params.reserva) base = _imagem.size();
  if (_params.largura) base.setWidth(qRound(*_params.largura));
  if (_params.altura) base.setHeight(qRound(*_params.altura));
  return base;
}

QAccessible::Role ImagemArte::papelAcessivel() const {
  return _params.rotulo ? QAccessible::Graphic : QAccessible::NoRole;
}

// Without a label the picture is decoration, so assistive technology is told to pass over it.
void ImagemArte::estadoAcessivel(QAccessible::State& estado) const {
  if (!_params.rotulo) estado.invisible = true;
}

void ImagemArte::construir() {
  // Raised on every path, including the ones that answer at once, so that a load still under way
  // is out of date. If load 1 is waiting when the change signal comes, the number becomes 2 and
  // load 1 drops its result.
  const int geracao = ++_geracao;
  if (!Arte::existe(_params.caminho)) {
    _carregando = false;
    _imagem = QImage();
    _mostrar(true);
    return;
  }
  QPixmap guardada;
  if (QPixmapCache::find(chaveCache(_params.caminho), &guardada)) {
    _carregando = false;
    _imagem = guardada.toImage();
    _mostrar(false);
    return;
  }
  // The previous image (or fallback) stays until the new one is decoded.
  _carregando = true;
  // Not awaited: a QCoro task starts running at once and goes on after its handle is gone. The
  // result arrives through `_mostrar`.
  [[maybe_unused]] auto t = _carregar(_params.caminho, geracao);
}

QCoro::Task<> ImagemArte::_carregar(QString caminho, int geracao) {
  // The widget can be deleted during the wait. The guard is tested before `_geracao`, because
  // reading a member of a deleted object would be invalid.
  QPointer<ImagemArte> vivo(this);
  QImage img;
  try {
    const QByteArray bytes = co_await lerAsset(caminho);
    img = QImage::fromData(bytes);
  } catch (const std::exception&) {
  }
  if (!vivo || geracao != _geracao) co_return;
  _carregando = false;
  if (img.isNull()) {
    _imagem = QImage();
    _mostrar(true);
    co_return;
  }
  // Stored only after the generation check, so an overtaken load cannot put an old picture in the
  // cache under this path.
  QPixmapCache::insert(chaveCache(caminho), QPixmap::fromImage(img));
  _imagem = std::move(img);
  _mostrar(false);
}

void ImagemArte::_mostrar(bool reserva) {
  _mostraReserva = reserva && _params.reserva;
  if (_params.reserva) {
    _params.reserva->setGeometry(rect());
    _params.reserva->setVisible(reserva);
  }
  // The size hint can depend on the loaded picture, so the surrounding layout has to ask for it
  // again.
  updateGeometry();
  update();
}

void ImagemArte::resizeEvent(QResizeEvent*) {
  // The fallback is in no layout, so its geometry has to follow the widget by hand.
  if (_params.reserva) _params.reserva->setGeometry(rect());
}

void ImagemArte::paintEvent(QPaintEvent*) {
  if (_imagem.isNull() || _mostraReserva) return;
  QPainter p(this);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  // As a QRectF, right() and bottom() are the true edges; on the integer QRect they lie one pixel
  // short, which would shift right and bottom alignment.
  const QRectF caixa = rect();
  // A 200 × 100 picture in a 50 × 50 box becomes 100 × 50 with `cobrir`, so x is −25 and both
  // sides are cut; otherwise it becomes 50 × 25 and is centred with y at 12.5.
  const QSizeF alvo = QSizeF(_imagem.size())
                          .scaled(caixa.size(), _params.ajuste == AjusteArte::cobrir ? Qt::KeepAspectRatioByExpanding
                                                                                     : Qt::KeepAspectRatio);
  const Qt::Alignment a = _params.alinhamento;
  double x = caixa.left() + (caixa.width() - alvo.width()) / 2;
  double y = caixa.top() + (caixa.height() - alvo.height()) / 2;
  // A side named in the alignment replaces the centred position on its axis. With `cobrir` that
  // picks the part that stays: top alignment cuts a tall picture only at the bottom.
  if (a & Qt::AlignLeft) x = caixa.left();
  if (a & Qt::AlignRight) x = caixa.right() - alvo.width();
  if (a & Qt::AlignTop) y = caixa.top();
  if (a & Qt::AlignBottom) y = caixa.bottom() - alvo.height();
  p.setClipRect(caixa);
  p.drawImage(QRectF(QPointF(x, y), alvo), _imagem);
}

// ---- Heroes ----

RetratoHeroi::RetratoHeroi(const ParamsRetratoHeroi& params, QWidget* pai)
    : ImagemArte({.caminho = Arte::retrato(params.heroi, params.skin),
                  .reserva = new ReservaHeroi(params.heroi, params.lingua),
                  .ajuste = params.ajuste,
                  .alinhamento = params.alinhamento},
                 pai) {}

ReservaHeroi::ReservaHeroi(QString heroi, QString lingua, QWidget* pai)
    : PinturaArte(pai), _cor(Arte::corHeroi(heroi)), _inicial(primeiraLetra(nomeHeroi(heroi, lingua))) {}

double ReservaHeroi::lado() const {
  const QSize t = size();
  return std::min(t.width(), t.height());
}

// The same half of the shorter side that `desenharReservaHeroi` uses for its letter; the two
// factors have to change together.
double ReservaHeroi::tamanhoLetra() const { return 0.5 * lado(); }

namespace {

// The hero fallback's drawing: the glow, then the letter over its blurred shadow.
void desenharReservaHeroi(QPainter& p, QSizeF t, const QColor& cor, const QString& inicial) {
  const double lado = std::min(t.width(), t.height());
  const QRectF r(QPointF(0, 0), t);
  // The glow is centred above the middle, at 35 % of the height: 35 px down in a 100 px square,
  // with a radius of 110.
  QRadialGradient g(QPointF(t.width() / 2, t.height() / 2 * (1 - 0.3)), 1.1 * lado);
  g.setColorAt(0, tema::misturar(cor, Qt::white, 0.15));
  g.setColorAt(0.5, misturar(cor, fundo, 0.55));
  g.setColorAt(1, rgb(fundo));
  p.fillRect(r, g);

  // The shadow: the letter in the hero's colour, blurred (radius 18), under the letter itself.
  const auto estilo = tema::tituloEstilo(0.5 * lado, {.cor = QColor(255, 255, 255, qRound(0.9 * 255))});
  auto sombraEstilo = estilo;
  // Full opacity matters here: `desfocar` takes the shadow's colour from a fully opaque pixel and
  // would fall back to black without one.
  sombraEstilo.cor = tema::comOpacidade(cor, 1);
  const double sigma = 18 * 0.57735 + 0.5;
  // The margin gives the blur room to run out: sigma is 10.89, so the margin is 33 and a 100 px
  // square gets a 166 px canvas.
  const int margem = static_cast<int>(std::ceil(3 * sigma));
  const qreal dpr = p.device()->devicePixelRatioF();
  // The letter's canvas is kept between drawings (cards of one list share their size), so each
  // drawing only clears it instead of taking fresh memory.
  static QImage sombra;
  const QSize lona = (QSizeF(t.width() + 2 * margem, t.height() + 2 * margem) * dpr).toSize();
  if (sombra.size() != lona || sombra.devicePixelRatio() != dpr) {
    sombra = QImage(lona, QImage::Format_ARGB32_Premultiplied);
    sombra.setDevicePixelRatio(dpr);
  }
  // When no canvas could be made the drawing ends here, with the glow but without the letter.
  if (sombra.isNull()) return;
  sombra.fill(Qt::transparent);
  {
    // The inner block ends this painter before `desfocar` reads the image.
    QPainter q(&sombra);
    q.setRenderHint(QPainter::TextAntialiasing);
    q.setRenderHint(QPainter::Antialiasing);
    tema::desenharTexto(q, r.translated(margem, margem), sombraEstilo, inicial, Qt::AlignCenter, 1);
  }
  QRect area;
  // The blur counts device pixels, so sigma is scaled by the pixel ratio to look the same on every
  // screen.
  QImage borrada = desfocar(sombra, sigma * dpr, area);
  if (!borrada.isNull()) {
    borrada.setDevicePixelRatio(dpr);
    // `area` is in device pixels of the canvas, so it is divided by the ratio before the margin is
    // taken off: a left edge of 40 at ratio 2 lands at 20 − 33 = −13.
    p.drawImage(QPointF(-margem, -margem) + QPointF(area.topLeft()) / dpr, borrada);
  }
  tema::desenharTexto(p, r, estilo, inicial, Qt::AlignCenter, 1);
}

}  // namespace

// The drawing is made once per look (colour, letter, size, pixel ratio and text scale) and kept
// in the app's pixmap cache, bounded by its limit: a list of many cards, or a screen opened
// again, copies the picture instead of drawing the glow and blurring the letter per card.
void ReservaHeroi::pintar(QPainter& p, QSizeF t) const {
  const qreal dpr = p.device()->devicePixelRatioF();
  // Seventeen significant digits tell any two doubles apart, so sizes that differ only slightly do
  // not share a drawing.
  const QString chave = QStringLiteral("reserva-heroi|%1|%2|%3|%4|%5|%6")
                            .arg(QString::number(_cor.rgba(), 16), QString::number(t.width(), 'g', 17),
                                 QString::number(t.height(), 'g', 17), QString::number(dpr, 'g', 17),
                                 QString::number(tema::escalaTexto(), 'g', 17), _inicial);
  QPixmap desenho;
  if (!QPixmapCache::find(chave, &desenho)) {
    QImage img((t * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    if (img.isNull()) return;
    img.setDevicePixelRatio(dpr);
    img.fill(Qt::transparent);
    {
      QPainter q(&img);
      // A new painter starts with its own default hints; copying them makes the stored drawing as
      // smooth as one made directly on `p`.
      q.setRenderHints(p.renderHints());
      desenharReservaHeroi(q, t, _cor, _inicial);
    }
    desenho = QPixmap::fromImage(std::move(img));
    // The local pixmap is what gets drawn below, so the picture still appears if the cache does
    // not keep it.
    QPixmapCache::insert(chave, desenho);
  }
  p.drawPixmap(QPointF(0, 0), desenho);
}

IconeHeroi::IconeHeroi(const ParamsIconeHeroi& params, QWidget* pai) : QWidget(pai) {
  _imagem = new ImagemArte({.caminho = Arte::icone(params.heroi, params.skin),
                            .reserva = new ReservaHeroi(params.heroi, params.lingua),
                            .ajuste = AjusteArte::cobrir,
                            .alinhamento = Qt::AlignCenter});
  // The effect sits on the image widget and covers its children too, so the fallback turns grey
  // just like the picture.
  if (params.cinza) _imagem->setGraphicsEffect(new arte::EfeitoMatriz(arte::matrizCinza(), _imagem));
  encher(this, recortado(_imagem, 0.18, params.tamanho));
  setFixedSize(QSize(qRound(params.tamanho), qRound(params.tamanho)));
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

// ---- Other icons ----

namespace {

// The square icon's fallback: the hexagon in the colour behind the short text.
class ReservaQuadrada : public PinturaArte {
public:
  // The letters are sized from `tamanho`, not from the painted area: 48 gives a text size of
  // 16.32.
  ReservaQuadrada(QColor cor, QString sigla, double tamanho) : _cor(std::move(cor)), _sigla(std::move(sigla)), _tamanho(tamanho) {}

protected:
  void pintar(QPainter& p, QSizeF t) const override {
    pintarHex(p, t, _cor);
    tema::desenharTexto(p, QRectF(QPointF(0, 0), t), tema::tituloEstilo(0.34 * _tamanho, {.cor = Qt::white}), _sigla,
                        Qt::AlignCenter, 1);
  }

private:
  QColor _cor;
  QString _sigla;
  double _tamanho;
};

}  // namespace

IconeQuadrado::IconeQuadrado(const ParamsIconeQuadrado& params, QWidget* pai) : QWidget(pai) {
  _imagem = new ImagemArte({.caminho = params.caminho,
                            .reserva = new ReservaQuadrada(params.cor, params.sigla, params.tamanho),
                            .ajuste = AjusteArte::cobrir,
                            .alinhamento = Qt::AlignCenter});
  QWidget* recorte = recortado(_imagem, 0.2, params.tamanho);
  if (params.apagado) {
    auto* opacidade = new QGraphicsOpacityEffect(recorte);
    opacidade->setOpacity(0.45);
    // Set on the clipping widget, so the picture or its fallback fades as one with the chamfered
    // shape.
    recorte->setGraphicsEffect(opacidade);
  }
  encher(this, recorte);
  setFixedSize(QSize(qRound(params.tamanho), qRound(params.tamanho)));
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

// Path, painter and stored key all use the normalised currency, so an unknown one shows the lumen
// picture or, failing that, the lumen star.
IconeMoeda::IconeMoeda(const QString& moeda, double tamanho, QWidget* pai)
    : ImagemArte({.caminho = Arte::moeda(arte::normalizarMoeda(moeda)),
                  .reserva = new Pintor([m = arte::normalizarMoeda(moeda)](QPainter& p, QSizeF t) { pintarGema(p, t, m); }, tamanho),
                  .ajuste = AjusteArte::conter,
                  .alinhamento = Qt::AlignCenter,
                  .largura = tamanho,
                  .altura = tamanho},
                 pai),
      _moeda(arte::normalizarMoeda(moeda)) {}

// The league goes in as given: the fallback of an unknown one is a grey star with five tips. The
// label makes the emblem visible to assistive technology.
EmblemaLiga::EmblemaLiga(const ParamsEmblemaLiga& params, QWidget* pai)
    : ImagemArte({.caminho = Arte::liga(params.liga),
                  .reserva = new Pintor([l = params.liga](QPainter& p, QSizeF t) { pintarEmblema(p, t, l); }, params.tamanho),
                  .ajuste = AjusteArte::conter,
                  .alinhamento = Qt::AlignCenter,
                  .largura = params.tamanho,
                  .altura = params.tamanho,
                  .rotulo = params.rotulo},
                 pai) {}

MolduraRaridade::MolduraRaridade(const ParamsMolduraRaridade& params, QWidget* pai)
    : QWidget(pai), _raridade(arte::normalizarRaridade(params.raridade)) {
  const int lado = qRound(params.tamanho);
  setFixedSize(lado, lado);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  // The child gets a hole inside the frame: at 100 px the margin is 16 on each side, which leaves
  // 68 × 68.
  const int margem = qRound(0.16 * params.tamanho);
  auto* oval = new QWidget(this);
  oval->setGeometry(margem, margem, lado - 2 * margem, lado - 2 * margem);
  // The mask cuts the child to an ellipse. It is computed once, which suffices because the
  // element's size is fixed.
  oval->setMask(QRegion(oval->rect(), QRegion::Ellipse));
  if (params.filho) encher(oval, params.filho);
  auto* moldura = new Pintor([r = _raridade, a = params.apagada](QPainter& p, QSizeF t) { pintarRaridade(p, t, r, a); },
                             params.tamanho);
  moldura->setParent(this);
  moldura->move(0, 0);
  // Keeps the frame above the child, so its inner marks are not covered.
  moldura->raise();
}
