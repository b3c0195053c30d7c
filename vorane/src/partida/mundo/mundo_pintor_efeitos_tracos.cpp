// Thin strokes of the effect drawings rasterised here instead of by the raster engine. Zone
// dashes, aura and recall arcs, hit rays and bolts are polylines a few pixels wide that turn,
// grow or move every frame, so no image of them is ever reused; stroked by the raster engine,
// each costs a stroker pass and, from about a hundred spans, a hand-off of its spans to worker
// threads and a wait for them. On an immediate canvas under a scale-and-translate transform the
// stroke is instead computed per device pixel as its distance to the polyline (round joins and
// round or flat caps are exactly the points within half the width of the segments) into a
// reusable image of its bounds, which is copied onto whole pixels at once. A recording canvas,
// a rotated one, a shaded or filtered paint, or a stroke too wide or too long for this goes to
// the canvas as before.
#include "src/partida/mundo/mundo_pintor_efeitos.hpp"

#include "src/partida/mundo/mundo_pintor_decor.hpp"
#include "ui/pintura/canvas.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

using pintura::Canvas;
using pintura::Tinta;

namespace mundo_pintor::efeitos {

namespace {

// Pixels a stroke's segments may reach in all (beyond, the raster engine's spans are cheaper).
constexpr double kMaisPixels = 24000;
// A turn between segments up to this many radians draws the same with any join (the miter or
// bevel of a polyline arc differs from the round join by a few hundredths of a pixel).
constexpr double kVoltaSemJuncao = 0.35;

struct Segmento {
  QPointF a, b;
  bool planoA = false, planoB = false;  // a flat cap at that end
};

// The reusable image the strokes are rasterised into (one per thread that draws effects).
QImage& rascunho(int w, int h) {
  thread_local QImage img;
  if (img.isNull() || img.width() < w || img.height() < h)
    img = QImage(std::max(w, img.isNull() ? 0 : img.width()), std::max(h, img.isNull() ? 0 : img.height()),
                 QImage::Format_ARGB32_Premultiplied);
  return img;
}

double cruz(QPointF u, QPointF v) { return u.x() * v.y() - u.y() * v.x(); }
double ponto(QPointF u, QPointF v) { return u.x() * v.x() + u.y() * v.y(); }

// The segments of the polylines `pontos` (device pixels, one list per subpath) with the caps of
// their free ends; false when a join would not draw as round.
bool segmentos(const std::vector<std::vector<QPointF>>& linhas, const Tinta& t, std::vector<Segmento>& r) {
  const bool plano = t.ponta == Qt::FlatCap;
  for (const std::vector<QPointF>& l : linhas) {
    const bool fechada = l.size() > 2 && l.front() == l.back();
    const std::size_t n = l.size() - 1;
    for (std::size_t i = 0; i < n; ++i) {
      Segmento s{l[i], l[i + 1]};
      s.planoA = plano && !fechada && i == 0;
      s.planoB = plano && !fechada && i + 1 == n;
      r.push_back(s);
      if (t.juncao != Qt::RoundJoin && (i + 1 < n || fechada)) {
        const QPointF u = l[i + 1] - l[i], v = (i + 1 < n ? l[i + 2] : l[1]) - l[i + 1];
        if (std::abs(std::atan2(cruz(u, v), ponto(u, v))) > kVoltaSemJuncao) return false;
      }
    }
  }
  return true;
}

}  // namespace

bool tracoEmPixels(Canvas& c, const QPainterPath& caminho, const Tinta& t) {
  if (!t.contorno || t.desfoque || t.gradiente || t.textura || t.filtro ||
      t.composicao != pintura::Composicao::normal || t.ponta == Qt::SquareCap)
    return false;
  const std::optional<double> escala = SpritesCena::escalaDe(c);
  if (!escala) return false;
  const double alfa = t.cor.alphaF();
  const double w = t.largura * *escala;
  if (!(w > 0) || w > 64) return false;
  if (alfa <= 0) return true;  // nothing to see
  const double rz = SpritesCena::razaoPixels > 0 && std::isfinite(SpritesCena::razaoPixels) ? SpritesCena::razaoPixels : 1;
  const QTransform m = c.matriz();

  // The polylines in device pixels; a curve goes to the raster engine.
  std::vector<std::vector<QPointF>> linhas;
  for (int i = 0; i < caminho.elementCount(); ++i) {
    const QPainterPath::Element e = caminho.elementAt(i);
    if (e.isCurveTo()) return false;
    const QPointF d = m.map(QPointF(e.x, e.y)) * rz;
    if (!std::isfinite(d.x()) || !std::isfinite(d.y()) || std::abs(d.x()) > 1e6 || std::abs(d.y()) > 1e6) return false;
    if (e.isMoveTo() || linhas.empty()) linhas.emplace_back();
    if (linhas.back().empty() || linhas.back().back() != d) linhas.back().push_back(d);
  }
  // A subpath of one point (a dot under a round cap) goes to the raster engine too.
  for (const std::vector<QPointF>& l : linhas)
    if (l.size() < 2) return false;
  std::vector<Segmento> segs;
  if (!segmentos(linhas, t, segs)) return false;
  if (segs.empty()) return true;  // an empty path

  // The bounds of what the stroke covers, on whole pixels.
  const double alcance = w / 2 + 1;
  double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9, area = 0;
  for (const Segmento& s : segs) {
    const double sx0 = std::min(s.a.x(), s.b.x()) - alcance, sx1 = std::max(s.a.x(), s.b.x()) + alcance;
    const double sy0 = std::min(s.a.y(), s.b.y()) - alcance, sy1 = std::max(s.a.y(), s.b.y()) + alcance;
    area += (sx1 - sx0) * (sy1 - sy0);
    x0 = std::min(x0, sx0), y0 = std::min(y0, sy0), x1 = std::max(x1, sx1), y1 = std::max(y1, sy1);
  }
  if (area > kMaisPixels) return false;
  const int ix0 = static_cast<int>(std::floor(x0)), iy0 = static_cast<int>(std::floor(y0));
  const int largura = static_cast<int>(std::ceil(x1)) - ix0, altura = static_cast<int>(std::ceil(y1)) - iy0;
  QImage& img = rascunho(largura, altura);
  for (int y = 0; y < altura; ++y) std::memset(img.scanLine(y), 0, static_cast<std::size_t>(largura) * 4);

  // Each pixel keeps the largest coverage any segment gives it: the union of the segments.
  const QRgb base = t.cor.rgb();
  const double meia = w / 2, cheia = std::min(w, 1.0);
  const double fora = meia + 0.5, fora2 = fora * fora, dentro = std::max(meia - 0.5, 0.0), dentro2 = dentro * dentro;
  for (const Segmento& s : segs) {
    const QPointF v = s.b - s.a;
    const double L = std::hypot(v.x(), v.y());
    const QPointF u = L > 0 ? v / L : QPointF(1, 0);
    const int cx0 = std::max(0, static_cast<int>(std::floor(std::min(s.a.x(), s.b.x()) - alcance)) - ix0);
    const int cx1 = std::min(largura, static_cast<int>(std::ceil(std::max(s.a.x(), s.b.x()) + alcance)) - ix0);
    const int cy0 = std::max(0, static_cast<int>(std::floor(std::min(s.a.y(), s.b.y()) - alcance)) - iy0);
    const int cy1 = std::min(altura, static_cast<int>(std::ceil(std::max(s.a.y(), s.b.y()) + alcance)) - iy0);
    for (int y = cy0; y < cy1; ++y) {
      // Only pixels closer than the outer edge to the segment's line can be covered (the distance
      // to an end is never less), so each row is scanned over that interval of the line alone.
      const double qy = iy0 + y + 0.5 - s.a.y();
      int xa = cx0, xb = cx1;
      if (std::abs(u.y()) > 1e-9) {
        const double k0 = (u.x() * qy - fora) / u.y(), k1 = (u.x() * qy + fora) / u.y();
        const double desvio = s.a.x() - ix0 - 0.5;
        const double lo = std::clamp(std::min(k0, k1) + desvio, cx0 - 1.0, cx1 + 1.0);
        const double hi = std::clamp(std::max(k0, k1) + desvio, cx0 - 1.0, cx1 + 1.0);
        xa = std::max(cx0, static_cast<int>(std::floor(lo)));
        xb = std::min(cx1, static_cast<int>(std::ceil(hi)) + 1);
      } else if (std::abs(u.x() * qy) >= fora) {
        continue;
      }
      auto* linha = reinterpret_cast<QRgb*>(img.scanLine(y));
      for (int x = xa; x < xb; ++x) {
        const QPointF q = QPointF(ix0 + x + 0.5, iy0 + y + 0.5) - s.a;
        const double ao = ponto(q, u), lado = cruz(u, q);
        double d2;
        if (ao < 0 && !s.planoA) d2 = ponto(q, q);
        else if (ao > L && !s.planoB) d2 = ponto(q - v, q - v);
        else d2 = lado * lado;
        if (d2 >= fora2) continue;
        double cobre = d2 <= dentro2 ? cheia : std::clamp(meia + 0.5 - std::sqrt(d2), 0.0, cheia);
        if (s.planoA) cobre *= std::clamp(ao + 0.5, 0.0, 1.0);
        if (s.planoB) cobre *= std::clamp(L - ao + 0.5, 0.0, 1.0);
        const int a = static_cast<int>(255 * alfa * cobre + 0.5);  // >= 0: rounds as lround
        if (a > qAlpha(linha[x]))
          linha[x] = qRgba((qRed(base) * a + 127) / 255, (qGreen(base) * a + 127) / 255, (qBlue(base) * a + 127) / 255, a);
      }
    }
  }

  c.salvar();
  c.concatenar(QTransform::fromScale(1 / rz, 1 / rz) * m.inverted());
  Tinta copia = Tinta::deCor(tema::cor(tema::cores::branco));
  copia.amostragem = pintura::Amostragem::baixa;
  c.imagem(img, QRectF(0, 0, largura, altura), QRectF(ix0, iy0, largura, altura), copia);
  c.restaurar();
  return true;
}

void tracar(Canvas& c, const QPainterPath& caminho, const Tinta& t) {
  if (!tracoEmPixels(c, caminho, t)) c.caminho(caminho, t);
}

void tracar(Canvas& c, QPointF a, QPointF b, const Tinta& t) {
  QPainterPath p(a);
  p.lineTo(b);
  if (!tracoEmPixels(c, p, t)) c.linha(a, b, t);
}

}  // namespace mundo_pintor::efeitos
