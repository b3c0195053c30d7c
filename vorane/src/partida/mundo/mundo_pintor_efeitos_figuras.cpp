// Cached figures of the effect drawings. Blasts, kill bursts, hits, zones and telegraphed areas
// fill or stroke large translucent ovals, glows stretch one small image over a large square and
// projectiles drag a gradient trail; antialiased, stretched or shaded, each such draw costs the
// raster engine a hand-off of its spans to worker threads and a wait for them, many times a frame.
// On an immediate canvas under a scale-and-translate transform a figure is instead rasterised
// once per size bucket and paint into an image of device pixels and copied onto whole pixels, the
// paint's alpha applied as the copy's opacity; a plain copy at a whole-pixel position takes the
// raster engine's direct blend. A recording canvas (or a rotated one) draws the live shape, so
// recorded frames keep their commands.
//
// Sizes are bucketed in device pixels (half a pixel below about 33 px, 1.5 % above; stroke widths
// by a quarter pixel or 3 %; line vectors by a quarter pixel), so a growing ring reuses its images
// from one blast to the next, and the key does not depend on the world scale (the 48/95 anchor
// scale shares the images of the same on-screen size). A figure lands at most half a pixel from
// where the live drawing puts it.
#include "src/partida/mundo/mundo_pintor_efeitos.hpp"

#include "src/partida/mundo/mundo_pintor_decor.hpp"
#include "ui/pintura/canvas.hpp"
#include "ui/pintura/rasterizar.hpp"

#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <unordered_map>

using pintura::Canvas;
using pintura::Tinta;

namespace mundo_pintor::efeitos {

namespace {

// Bytes the figure images may hold; the least recently used go first.
constexpr qint64 kOrcamento = 16LL * 1024 * 1024;
// An image larger than this is drawn live instead (a huge zone close up).
constexpr qint64 kMaiorImagem = 3LL * 1024 * 1024;

struct Figura {
  QImage imagem;  // trimmed to the pixels the figure covers; null when it covers none
  QPoint origem;  // the image's top-left relative to the device pixel the figure is centred on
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
constexpr double kPassoVetor = 0.25;

// The kinds of figure, first in every key.
enum class Forma : quint64 { oval = 1, linha, imagem };

quint64 juntar(quint64 h, quint64 v) { return (h ^ v) * 1099511628211ULL; }
quint64 juntarReal(quint64 h, double v) {
  quint64 b;
  std::memcpy(&b, &v, sizeof b);
  return juntar(h, b);
}
quint64 inicio(Forma f) { return juntar(1469598103934665603ULL, static_cast<quint64>(f)); }

bool finito(const QRectF& r) {
  return std::isfinite(r.left()) && std::isfinite(r.top()) && std::isfinite(r.width()) && std::isfinite(r.height());
}

// The stops of a gradient with their alphas over the largest one (and that largest alpha),
// quantised to whole alpha steps so a slow pulse reuses a few images.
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

// What decides a solid or shaded paint's pixels at full alpha: its opaque colour or its
// normalised stops, stroke style, and the opacity left for the copy. False for what a figure
// cannot take: blur, a texture, a filter or a compositing mode.
bool chaveDaTinta(const Tinta& t, quint64& h, std::vector<std::pair<double, QColor>>& paradas, double& opacidade) {
  if (t.desfoque || t.textura || t.filtro || t.composicao != pintura::Composicao::normal) return false;
  opacidade = t.cor.alphaF();
  if (t.gradiente) {
    double maior = 0;
    paradas = paradasNormais(*t.gradiente, maior);
    opacidade *= maior;
    h = juntar(h, static_cast<quint64>(t.gradiente->tipo) + 1);
    for (const auto& [pos, k] : paradas) h = juntar(juntarReal(h, pos), static_cast<quint64>(k.rgba()));
  } else {
    QColor base = t.cor;
    base.setAlpha(255);
    h = juntar(h, static_cast<quint64>(base.rgba()));
  }
  h = juntar(h, static_cast<quint64>(t.contorno));
  if (t.contorno) h = juntar(juntar(h, static_cast<quint64>(t.ponta)), static_cast<quint64>(t.juncao));
  return true;
}

// The paint of a figure at full alpha: the colour made opaque, or white with the stops.
Tinta tintaCheia(const Tinta& t) {
  Tinta u = t;
  QColor base = t.cor;
  base.setAlpha(255);
  u.cor = t.gradiente ? tema::cor(tema::cores::branco) : base;
  return u;
}

// Draws through a canvas into a figure image, about its centre pixel corner.
void comCanvas(QImage& img, QPoint centro, const std::function<void(Canvas&)>& f) {
  pintura::pintarSemMotor(img, [&](QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    pintura::CanvasRaster g(p);
    g.transladar(centro.x(), centro.y());
    f(g);
  });
}

// A circle of radius r about the pixel corner `centro` written straight into the image: a disc
// in the opaque colour, a ring of width w > 0, or a disc shaded by radial stops from its centre
// to its rim. A pixel's coverage is how far its centre lies inside the edge, as for the strokes
// in mundo_pintor_efeitos_tracos.cpp, so a new size of a growing ring costs one pass over its
// pixels instead of a raster engine pass (and its span hand-offs); stops interpolate their
// colours unpremultiplied, as the raster engine's gradients do.
void circuloEmPixels(QImage& img, QPoint centro, double r, double w, const QColor& cor,
                     const std::vector<std::pair<double, QColor>>& paradas) {
  const double fora = w > 0 ? r + w / 2 + 1 : r + 1;
  const double dentro = w > 0 ? r - w / 2 - 1 : -1;  // nothing of a ring is drawn inside this
  const double cheia = w > 0 ? std::min(w, 1.0) : 1;
  // The shade by distance over the radius, in 256 steps.
  std::array<QRgb, 256> tons;
  tons.fill(qPremultiply(cor.rgba()));
  if (!paradas.empty()) {
    for (int i = 0; i < 256; ++i) {
      const double t = i / 255.0;
      QColor k = paradas.back().second;
      if (t <= paradas.front().first) {
        k = paradas.front().second;
      } else {
        for (std::size_t j = 1; j < paradas.size(); ++j)
          if (t <= paradas[j].first) {
            const double a = paradas[j - 1].first, b = paradas[j].first;
            k = pintura::misturarCor(paradas[j - 1].second, paradas[j].second, b > a ? (t - a) / (b - a) : 1);
            break;
          }
      }
      tons[static_cast<std::size_t>(i)] = qPremultiply(k.rgba());
    }
  }
  const double tom = r > 0 ? 255 / r : 0;  // shade steps per unit of distance
  for (int y = 0; y < img.height(); ++y) {
    const double dy = y + 0.5 - centro.y();
    if (std::abs(dy) >= fora) continue;
    auto* linha = reinterpret_cast<QRgb*>(img.scanLine(y));
    const double ext = std::sqrt(fora * fora - dy * dy);
    const int x0 = std::max(0, static_cast<int>(std::floor(centro.x() - ext)));
    const int x1 = std::min(img.width(), static_cast<int>(std::ceil(centro.x() + ext)));
    // The pixels whose centres lie in the ring's hole: [buraco0, buraco1).
    int buraco0 = x1, buraco1 = x1;
    if (dentro > std::abs(dy)) {
      const double inte = std::sqrt(dentro * dentro - dy * dy);
      buraco0 = static_cast<int>(std::floor(centro.x() - inte - 0.5)) + 1;
      buraco1 = static_cast<int>(std::ceil(centro.x() + inte - 0.5));
    }
    // A flat disc's pixels whose centres lie half a pixel inside the rim are wholly covered by
    // the one colour: [cheio0, cheio1) is filled at once.
    int cheio0 = x1, cheio1 = x1;
    const double nucleo = r - 0.5 - 1e-9;
    if (w <= 0 && paradas.empty() && nucleo > std::abs(dy)) {
      const double meio = std::sqrt(nucleo * nucleo - dy * dy);
      cheio0 = std::max(x0, static_cast<int>(std::ceil(centro.x() - meio - 0.5)));
      cheio1 = std::min(x1, static_cast<int>(std::floor(centro.x() + meio - 0.5)) + 1);
    }
    for (int x = x0; x < x1; ++x) {
      if (x == buraco0 && buraco1 > buraco0) x = buraco1;
      if (x == cheio0 && cheio1 > cheio0) {
        std::fill(linha + cheio0, linha + cheio1, tons[0]);
        x = cheio1;
      }
      if (x >= x1) break;
      const double dx = x + 0.5 - centro.x();
      const double d = std::sqrt(dx * dx + dy * dy);
      const double cobre = w > 0 ? std::clamp(w / 2 + 0.5 - std::abs(d - r), 0.0, cheia) : std::clamp(r + 0.5 - d, 0.0, 1.0);
      if (cobre <= 0) continue;
      // Both values are >= 0, so adding a half and truncating rounds them as lround would.
      const QRgb p = tons[static_cast<std::size_t>(std::min(tom * d + 0.5, 255.0))];
      const int a = static_cast<int>(cobre * 256 + 0.5);
      linha[x] = a >= 256 ? p
                          : qRgba((qRed(p) * a + 128) >> 8, (qGreen(p) * a + 128) >> 8, (qBlue(p) * a + 128) >> 8,
                                  (qAlpha(p) * a + 128) >> 8);
    }
  }
}

}  // namespace

void liberarFiguras() {
  Figuras& f = figuras();
  f.imagens.clear();
  f.bytes = 0;
}

bool figuraEmImagem(Canvas& c, QPointF centro, quint64 chave, QSizeF alcance, double opacidade,
                    const std::function<void(QImage&, QPoint)>& desenhar) {
  if (!SpritesCena::escalaDe(c)) return false;
  if (!(alcance.width() >= 0) || !(alcance.height() >= 0) || !std::isfinite(centro.x()) || !std::isfinite(centro.y()))
    return false;
  const int mx = static_cast<int>(std::ceil(std::min(alcance.width(), 1e5))) + 2;
  const int my = static_cast<int>(std::ceil(std::min(alcance.height(), 1e5))) + 2;
  if (static_cast<qint64>(2 * mx) * (2 * my) * 4 > kMaiorImagem) return false;
  const double rz = SpritesCena::razaoPixels > 0 && std::isfinite(SpritesCena::razaoPixels) ? SpritesCena::razaoPixels : 1;

  Figuras& f = figuras();
  auto it = f.imagens.find(chave);
  if (it == f.imagens.end()) {
    QImage imagem(2 * mx, 2 * my, QImage::Format_ARGB32_Premultiplied);
    if (imagem.isNull()) return false;
    imagem.fill(Qt::transparent);
    desenhar(imagem, QPoint(mx, my));
    Figura nova;
    nova.imagem = std::move(imagem);
    nova.origem = SpritesCena::aparar(nova.imagem) - QPoint(mx, my);
    f.bytes += nova.imagem.sizeInBytes();
    it = f.imagens.emplace(chave, std::move(nova)).first;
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
  if (fig.imagem.isNull() || !(opacidade > 0)) return true;  // nothing to see

  // The centre in device pixels, rounded onto the pixel grid of the image's centre.
  const QTransform m = c.matriz();
  const QPointF d = m.map(centro) * rz;
  const double ox = std::round(d.x()) + fig.origem.x(), oy = std::round(d.y()) + fig.origem.y();
  c.salvar();
  c.concatenar(QTransform::fromScale(1 / rz, 1 / rz) * m.inverted());
  Tinta copia = Tinta::deCor(tema::cor(tema::cores::branco), std::clamp(opacidade, 0.0, 1.0));
  copia.amostragem = pintura::Amostragem::baixa;
  c.imagem(fig.imagem, QRectF(ox, oy, fig.imagem.width(), fig.imagem.height()), copia);
  c.restaurar();
  return true;
}

bool ovalEmImagem(Canvas& c, const QRectF& r, const Tinta& t) {
  const std::optional<double> escala = SpritesCena::escalaDe(c);
  if (!escala || !r.isValid() || !finito(r)) return false;
  if (t.gradiente) {
    // Only a radial gradient centred on a circle and reaching its rim.
    const pintura::Gradiente& g = *t.gradiente;
    if (g.tipo != pintura::Gradiente::Tipo::radial || t.contorno) return false;
    const double rx = r.width() / 2, ry = r.height() / 2;
    if (std::abs(rx - ry) > 1e-9 * rx || std::abs(g.raio - rx) > 1e-9 * rx ||
        std::abs(g.a.x() - r.center().x()) > 1e-6 || std::abs(g.a.y() - r.center().y()) > 1e-6)
      return false;
  }
  const double s = *escala;
  const int kx = balde(r.width() / 2 * s, kPassoRaio, kRelRaio);
  const int ky = balde(r.height() / 2 * s, kPassoRaio, kRelRaio);
  const int kw = t.contorno ? balde(t.largura * s, kPassoTraco, kRelTraco) : -1;
  quint64 h = juntar(juntar(juntar(inicio(Forma::oval), static_cast<quint64>(kx)), static_cast<quint64>(ky)),
                     static_cast<quint64>(static_cast<qint64>(kw)));
  std::vector<std::pair<double, QColor>> paradas;
  double opacidade = 0;
  if (!chaveDaTinta(t, h, paradas, opacidade)) return false;
  if (opacidade <= 0) return true;  // nothing to see

  const double rx = valor(kx, kPassoRaio, kRelRaio), ry = valor(ky, kPassoRaio, kRelRaio);
  const double w = t.contorno ? valor(kw, kPassoTraco, kRelTraco) : 0;
  return figuraEmImagem(c, r.center(), h, QSizeF(rx + w / 2, ry + w / 2), opacidade, [&](QImage& img, QPoint centro) {
    if (kx == ky && (!t.contorno || w > 0)) {  // a width of 0 is the raster engine's hairline
      circuloEmPixels(img, centro, rx, w, tintaCheia(t).cor, paradas);
      return;
    }
    comCanvas(img, centro, [&](Canvas& g) {
      Tinta u = tintaCheia(t);
      if (t.contorno) u.largura = w;
      g.oval(QRectF(-rx, -ry, 2 * rx, 2 * ry), u);
    });
  });
}

bool linhaEmImagem(Canvas& c, QPointF a, QPointF b, const Tinta& t) {
  const std::optional<double> escala = SpritesCena::escalaDe(c);
  if (!escala || !t.contorno || !std::isfinite(a.x()) || !std::isfinite(a.y()) || !std::isfinite(b.x()) ||
      !std::isfinite(b.y()) || !(t.largura >= 0) || !std::isfinite(t.largura))
    return false;
  if (t.gradiente) {
    // Only a linear gradient from one end of the line to the other.
    const pintura::Gradiente& g = *t.gradiente;
    const double tol = 1e-6 * (1 + std::abs(a.x()) + std::abs(a.y()) + std::abs(b.x()) + std::abs(b.y()));
    if (g.tipo != pintura::Gradiente::Tipo::linear || std::abs(g.a.x() - a.x()) > tol || std::abs(g.a.y() - a.y()) > tol ||
        std::abs(g.b.x() - b.x()) > tol || std::abs(g.b.y() - b.y()) > tol)
      return false;
  }
  const double s = *escala;
  // The line about its middle: the vector from a to b in quarter pixels.
  const QPointF v = (b - a) * s;
  if (!(std::abs(v.x()) < 1e5 && std::abs(v.y()) < 1e5)) return false;
  const qint64 kx = std::llround(v.x() / kPassoVetor), ky = std::llround(v.y() / kPassoVetor);
  const int kw = balde(t.largura * s, kPassoTraco, kRelTraco);
  quint64 h = juntar(juntar(juntar(inicio(Forma::linha), static_cast<quint64>(kx)), static_cast<quint64>(ky)),
                     static_cast<quint64>(kw));
  std::vector<std::pair<double, QColor>> paradas;
  double opacidade = 0;
  if (!chaveDaTinta(t, h, paradas, opacidade)) return false;
  if (opacidade <= 0) return true;  // nothing to see

  const QPointF meio(kx * kPassoVetor / 2, ky * kPassoVetor / 2);
  const double w = valor(kw, kPassoTraco, kRelTraco);
  const double alcance = w / 2 + 1;  // a cap reaches half the width past each end
  const QSizeF tamanho(std::abs(meio.x()) + alcance, std::abs(meio.y()) + alcance);
  return figuraEmImagem(c, (a + b) / 2, h, tamanho, opacidade, [&](QImage& img, QPoint centro) {
    comCanvas(img, centro, [&](Canvas& g) {
      Tinta u = tintaCheia(t);
      u.largura = w;
      if (!paradas.empty()) {
        auto grad = std::make_shared<pintura::Gradiente>(*t.gradiente);
        grad->a = -meio;
        grad->b = meio;
        grad->paradas = paradas;
        u.gradiente = std::move(grad);
      }
      g.linha(-meio, meio, u);
    });
  });
}

bool imagemEmImagem(Canvas& c, const QImage& img, const QRectF& origem, const QRectF& destino, const Tinta& t) {
  const std::optional<double> escala = SpritesCena::escalaDe(c);
  if (!escala || img.isNull() || !destino.isValid() || !finito(destino) || !finito(origem)) return false;
  if (t.desfoque || t.gradiente || t.textura || t.composicao != pintura::Composicao::normal) return false;
  const double s = *escala;
  const int kx = balde(destino.width() / 2 * s, kPassoRaio, kRelRaio);
  const int ky = balde(destino.height() / 2 * s, kPassoRaio, kRelRaio);
  quint64 h = juntar(juntar(juntar(inicio(Forma::imagem), static_cast<quint64>(kx)), static_cast<quint64>(ky)),
                     static_cast<quint64>(img.cacheKey()));
  for (double v : {origem.x(), origem.y(), origem.width(), origem.height()}) h = juntarReal(h, v);
  h = juntar(juntar(h, t.filtro ? static_cast<quint64>(t.filtro->chave()) : 0), static_cast<quint64>(t.amostragem));
  const double opacidade = t.cor.alphaF();
  if (opacidade <= 0) return true;  // nothing to see

  const double rx = valor(kx, kPassoRaio, kRelRaio), ry = valor(ky, kPassoRaio, kRelRaio);
  return figuraEmImagem(c, destino.center(), h, QSizeF(rx, ry), opacidade, [&](QImage& figura, QPoint centro) {
    comCanvas(figura, centro, [&](Canvas& g) {
      Tinta u = t;
      u.cor = tema::cor(tema::cores::branco);
      g.imagem(img, origem, QRectF(-rx, -ry, 2 * rx, 2 * ry), u);
    });
  });
}

void oval(Canvas& c, const QRectF& r, const Tinta& t) {
  if (!ovalEmImagem(c, r, t)) c.oval(r, t);
}

void circulo(Canvas& c, QPointF centro, double raio, const Tinta& t) {
  if (!(raio >= 0) || !ovalEmImagem(c, caixa(centro, raio, raio), t)) c.circulo(centro, raio, t);
}

void linha(Canvas& c, QPointF a, QPointF b, const Tinta& t) {
  if (!linhaEmImagem(c, a, b, t)) c.linha(a, b, t);
}

void imagem(Canvas& c, const QImage& img, const QRectF& origem, const QRectF& destino, const Tinta& t) {
  if (!imagemEmImagem(c, img, origem, destino, t)) c.imagem(img, origem, destino, t);
}

}  // namespace mundo_pintor::efeitos
