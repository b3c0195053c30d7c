// Cached ovals of the effect drawings. Blasts, kill bursts, hits, zones and telegraphed areas
// fill or stroke large translucent ovals; antialiased, each such shape costs the raster engine a
// hand-off of its spans to worker threads and a wait for them, several times a frame. On an
// immediate canvas under a scale-and-translate transform the oval is instead rasterised once per
// size bucket and paint into an image of device pixels and copied onto whole pixels, the paint's
// alpha applied as the copy's opacity; a recording canvas (or a rotated one) draws the live shape,
// so recorded frames keep their commands.
//
// Sizes are bucketed in device pixels (half a pixel below about 33 px, 1.5 % above; stroke widths
// by a quarter pixel or 3 %), so a growing ring reuses its images from one blast to the next, and
// the key does not depend on the world scale (the 48/95 anchor scale shares the images of the
// same on-screen size). A shape lands at most half a pixel from where the live drawing puts it.
#include "src/partida/mundo_pintor_efeitos.hpp"

#include "src/partida/mundo_pintor_decor.hpp"
#include "ui/pintura/canvas.hpp"

#include <QPainter>

#include <cmath>
#include <cstring>
#include <unordered_map>

using pintura::Canvas;
using pintura::Tinta;

namespace mundo_pintor::efeitos {

namespace {

// Bytes the oval images may hold; the least recently used go first.
constexpr qint64 kOrcamento = 32LL * 1024 * 1024;
// An image larger than this is drawn live instead (a huge zone close up).
constexpr qint64 kMaiorImagem = 3LL * 1024 * 1024;

struct Figura {
  QImage imagem;
  QPoint centro;  // the device pixel of the image the oval is centred on
  quint64 uso = 0;
};

struct Figuras {
  std::unordered_map<quint64, Figura> imagens;
  qint64 bytes = 0;
  quint64 relogio = 0;
};

Figuras& figuras() {
  static Figuras f;
  return f;
}

// The bucket of a length v >= 0: steps of `passo` up to where `relativo` of v is larger, then
// steps of that fraction. Returns the bucket index; `valor` turns it back into a length.
int balde(double v, double passo, double relativo) {
  const double limite = passo / relativo;
  if (v <= limite) return static_cast<int>(std::lround(v / passo));
  const double base = std::lround(limite / passo);
  return static_cast<int>(base + std::lround(std::log(v / limite) / std::log1p(relativo)));
}
double valor(int k, double passo, double relativo) {
  const double limite = passo / relativo;
  const double base = std::lround(limite / passo);
  if (k <= base) return k * passo;
  return limite * std::pow(1 + relativo, k - base);
}

constexpr double kPassoRaio = 0.5, kRelRaio = 0.015;
constexpr double kPassoTraco = 0.25, kRelTraco = 0.03;

quint64 juntar(quint64 h, quint64 v) { return (h ^ v) * 1099511628211ULL; }

// The stops of a radial gradient with their alphas over the largest one (and that largest
// alpha), quantised to whole alpha steps so a slow pulse reuses a few images.
std::vector<std::pair<double, QColor>> paradasNormais(const pintura::Gradiente& g, double& maior) {
  maior = 0;
  for (const auto& [_, k] : g.paradas) maior = std::max(maior, static_cast<double>(k.alphaF()));
  std::vector<std::pair<double, QColor>> r;
  if (maior <= 0) return r;
  for (const auto& [pos, k] : g.paradas) {
    QColor n = k;
    n.setAlpha(static_cast<int>(std::lround(255 * std::clamp(k.alphaF() / maior, 0.0, 1.0))));
    r.emplace_back(pos, n);
  }
  return r;
}

}  // namespace

bool ovalEmImagem(Canvas& c, const QRectF& r, const Tinta& t) {
  if (t.desfoque || t.textura || t.filtro || t.composicao != pintura::Composicao::normal) return false;
  const std::optional<double> escala = SpritesCena::escalaDe(c);
  if (!escala) return false;
  if (!r.isValid() || !std::isfinite(r.left()) || !std::isfinite(r.top()) || !std::isfinite(r.width()) ||
      !std::isfinite(r.height()))
    return false;
  const double s = *escala;
  const double rz = SpritesCena::razaoPixels > 0 && std::isfinite(SpritesCena::razaoPixels) ? SpritesCena::razaoPixels : 1;

  // The paint's opacity goes to the copy; the image holds the paint at full alpha.
  double opacidade = t.cor.alphaF();
  std::vector<std::pair<double, QColor>> paradas;
  if (t.gradiente) {
    const pintura::Gradiente& g = *t.gradiente;
    // Only a radial gradient centred on a circle and reaching its rim.
    if (g.tipo != pintura::Gradiente::Tipo::radial || t.contorno) return false;
    const double rx = r.width() / 2, ry = r.height() / 2;
    if (std::abs(rx - ry) > 1e-9 * rx || std::abs(g.raio - rx) > 1e-9 * rx ||
        std::abs(g.a.x() - r.center().x()) > 1e-6 || std::abs(g.a.y() - r.center().y()) > 1e-6)
      return false;
    double maior = 0;
    paradas = paradasNormais(g, maior);
    opacidade *= maior;
  }
  if (opacidade <= 0) return true;  // nothing to see

  const int kx = balde(r.width() / 2 * s, kPassoRaio, kRelRaio);
  const int ky = balde(r.height() / 2 * s, kPassoRaio, kRelRaio);
  const int kw = t.contorno ? balde(t.largura * s, kPassoTraco, kRelTraco) : -1;
  QColor base = t.cor;
  base.setAlpha(255);

  quint64 h = 1469598103934665603ULL;
  h = juntar(h, static_cast<quint64>(kx));
  h = juntar(h, static_cast<quint64>(ky) << 1);
  h = juntar(h, static_cast<quint64>(static_cast<qint64>(kw)));
  h = juntar(h, t.contorno ? 1 : 0);
  h = juntar(h, t.ponta);
  h = juntar(h, t.juncao);
  h = juntar(h, paradas.empty() ? base.rgba() : 0);
  for (const auto& [pos, k] : paradas) {
    quint64 b;
    std::memcpy(&b, &pos, sizeof b);
    h = juntar(juntar(h, b), k.rgba());
  }

  Figuras& f = figuras();
  auto it = f.imagens.find(h);
  if (it == f.imagens.end()) {
    const double rx = valor(kx, kPassoRaio, kRelRaio), ry = valor(ky, kPassoRaio, kRelRaio);
    const double w = t.contorno ? valor(kw, kPassoTraco, kRelTraco) : 0;
    const int mx = static_cast<int>(std::ceil(rx + w / 2 + 2)), my = static_cast<int>(std::ceil(ry + w / 2 + 2));
    if (static_cast<qint64>(2 * mx) * (2 * my) * 4 > kMaiorImagem) return false;
    Figura nova;
    nova.centro = QPoint(mx, my);
    nova.imagem = QImage(2 * mx, 2 * my, QImage::Format_ARGB32_Premultiplied);
    if (nova.imagem.isNull()) return false;
    nova.imagem.fill(Qt::transparent);
    {
      QPainter p(&nova.imagem);
      p.setRenderHint(QPainter::Antialiasing);
      pintura::CanvasRaster g(p);
      const QRectF caixaImg(mx - rx, my - ry, 2 * rx, 2 * ry);
      Tinta u = t;
      u.cor = base;
      if (t.contorno) u.largura = w;
      if (!paradas.empty()) u = Tinta::radial(QPointF(mx, my), rx, paradas);
      g.oval(caixaImg, u);
    }
    f.bytes += nova.imagem.sizeInBytes();
    it = f.imagens.emplace(h, std::move(nova)).first;
    while (f.bytes > kOrcamento && f.imagens.size() > 1) {
      auto velho = f.imagens.end();
      for (auto k = f.imagens.begin(); k != f.imagens.end(); ++k)
        if (k != it && (velho == f.imagens.end() || k->second.uso < velho->second.uso)) velho = k;
      if (velho == f.imagens.end()) break;
      f.bytes -= velho->second.imagem.sizeInBytes();
      f.imagens.erase(velho);
    }
  }
  Figura& fig = it->second;
  fig.uso = ++f.relogio;

  // The centre in device pixels, rounded onto the pixel grid of the image's centre.
  const QTransform m = c.matriz();
  const QPointF centro = m.map(r.center()) * rz;
  const double ox = std::round(centro.x()) - fig.centro.x(), oy = std::round(centro.y()) - fig.centro.y();
  c.salvar();
  c.concatenar(QTransform::fromScale(1 / rz, 1 / rz) * m.inverted());
  Tinta copia = Tinta::deCor(QColor(255, 255, 255), std::clamp(opacidade, 0.0, 1.0));
  copia.amostragem = pintura::Amostragem::baixa;
  c.imagem(fig.imagem, QRectF(ox, oy, fig.imagem.width(), fig.imagem.height()), copia);
  c.restaurar();
  return true;
}

void oval(Canvas& c, const QRectF& r, const Tinta& t) {
  if (!ovalEmImagem(c, r, t)) c.oval(r, t);
}

void circulo(Canvas& c, QPointF centro, double raio, const Tinta& t) {
  if (!(raio >= 0) || !ovalEmImagem(c, caixa(centro, raio, raio), t)) c.circulo(centro, raio, t);
}

}  // namespace mundo_pintor::efeitos
