/*
 * Scatters props around an arena, sinks part of them into the ground picture, and keeps ready-made
 * images of static pieces for quick copying. Placement walks a jittered grid with a generator
 * seeded by the arena id, sorts what survives into an edge list and a deep list, and gives each
 * prop an image or none. The ground pass then uses that result to paint light under edge props and
 * to draw the deep ones, while edge props are left to the caller. The image cache is separate: a
 * frame first settles its scale, and each piece is then copied, rasterised or handed back for live
 * drawing.
 */
#include "src/partida/mundo/mundo_pintor_decor.hpp"

#include "src/partida/mundo/arte_partida.hpp"
#include "ui/pintura/desenho.hpp"
#include "ui/pintura/geometria.hpp"
#include "ui/pintura/rasterizar.hpp"
#include "ui/pintura/semente.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <QPainter>

using pintura::Canvas;
using pintura::Tinta;
using pintura::misturarCor;

namespace {

constexpr double kPi = std::numbers::pi;

// Samples 12 points, 30 degrees apart, on the rim of a circle of radius d. The centre and the
// inside are not tested, so callers check the point itself separately; at d = 150 neighbouring
// samples lie about 78 units apart.
bool andavelEmVolta(const Mapa& m, double x, double y, double d) {
  for (int k = 0; k < 12; ++k) {
    const double a = k * kPi / 6;
    if (m.andavel(x + std::cos(a) * d, y + std::sin(a) * d)) return true;
  }
  return false;
}

// Parity of a grid coordinate in steps of 92. Comparing with != 0 keeps negatives right: -260 / 92
// rounds to -3, whose remainder is -1, still odd.
bool impar(double v) { return (std::llround(v / 92) % 2) != 0; }


// May return null when neither lookup knows the id; the caller must supply an empty theme.
std::shared_ptr<const TemaMapa> temaDe(const QString& id) {
  if (auto t = TemasMapa::porId(id)) return t;
  return TemasMapa::nativo(id);
}

}  // namespace

void DecorArena::desenhar(Canvas& c, const QString& idTema, OpcoesDesenharDecor o) const {
  // Without a usable image the custom drawing wins over the procedural one, and only the custom
  // one receives the translucent flag.
  if (!imagem || imagem->isNull() || imagem->width() <= 0 || imagem->height() <= 0) {
    if (desenho) {
      desenho(c, o.translucido);
      return;
    }
    const auto tema = temaDe(idTema);
    const TemaMapa vazio(QString(), Json::object());
    const TemaMapa& t = tema ? *tema : vazio;
    MundoPintorDecor::_decorCodigo(c, t.decorCodigo(), Paleta::doTema(t), x, y, tamanho, variacao);
    return;
  }
  const double iw = imagem->width(), ih = imagem->height();
  if (!ancora) {
    // The centre sits 0.3 h above y, so the picture reaches from 0.8 h above the base point to 0.2
    // h below it: at tamanho 1, 160 above and 40 below.
    const double h = 200 * tamanho, w = h * iw / ih;
    const QRectF r(x - w / 2, y - 0.3 * h - h / 2, w, h);
    c.imagem(*imagem, r, Tinta::deCor(Qt::white, o.translucido ? 0.38 : 1).filtrada(pintura::FiltroCor::modular(QColor::fromRgba(0xFFD7D7DF))));
    return;
  }
  const double w = tamanho, h = w * ih / iw;
  c.imagem(*imagem, QRectF(x - w / 2, y - *ancora * h, w, h), Tinta::deCor(Qt::white, o.translucido ? 0.5 : 1));
}

// Filtering comes before indexing, so v is spread over loaded entries only. Repeated indices stay
// repeated and act as weights. With three left, v = 0.5 gives floor(1.5) = 1; v = 1 wraps to 0,
// and a negative result is lifted back into range.
std::optional<QImage> MundoPintorDecor::escolher(const std::vector<int>& lista, double v,
                                                 const std::vector<std::optional<QImage>>& imagens) {
  std::vector<int> com;
  for (int i : lista)
    if (i >= 0 && static_cast<size_t>(i) < imagens.size() && imagens[static_cast<size_t>(i)]) com.push_back(i);
  if (com.empty()) return std::nullopt;
  const long long n = static_cast<long long>(com.size());
  long long k = static_cast<long long>(std::floor(v * static_cast<double>(n))) % n;
  if (k < 0) k += n;
  return imagens[static_cast<size_t>(com[static_cast<size_t>(k)])];
}

PosicaoDecor MundoPintorDecor::posicionar(const ArenaDef& arena, const Mapa& mapa, const TemaMapa& tema) {
  PosicaoDecor p;
  const auto& entradas = tema.decor();
  std::vector<int> comuns, destaques;
  for (size_t i = 0; i < entradas.size(); ++i) {
    const DecorTema& e = entradas[i];
    // One element is pushed per entry, even when there is no art, because the index lists and the
    // light test rely on imagens running parallel to the theme's entries.
    p.imagens.push_back(e.arq.isEmpty() ? std::nullopt : ArtePartida::img(tema.caminho(e.arq)));
    auto& lista = e.papel == QLatin1String("destaque") ? destaques : comuns;
    // Weight by repetition: peso 3 puts the index in the list three times, zero or less leaves it
    // out.
    for (int k = 0; k < e.peso; ++k) lista.push_back(static_cast<int>(i));
  }
  const bool ponte = arena.id == "ponte";
  Sorteio s = pintura::sorteioDe(QString::fromStdString(arena.id));
  for (double u = -260; u < arena.altura + 260; u += 92) {
    const bool linhaImpar = impar(u);
    for (double c = -260; c < arena.largura + 260; c += 92) {
      // All four numbers are drawn before any test can skip the cell. Drawing fewer for a rejected
      // cell, or changing the order, would shift the sequence and move every later prop of the
      // arena.
      const double x = s.real() * 60 + c - 30;
      const double y = s.real() * 60 + u - 30;
      const double a = s.real();
      const double b = s.real();
      if (mapa.andavel(x, y) || andavelEmVolta(mapa, x, y, 52)) continue;
      if (andavelEmVolta(mapa, x, y, 150)) {
        if (a < (ponte ? 0.55 : 0.12)) continue;
        const bool destaque = b < 0.16;
        // Highlights come out smaller than common props here: b = 0.1 gives 0.9, while b = 0.5
        // gives 1.225.
        const double tamanho = destaque ? b + 0.8 : b * 0.45 + 1;
        p.borda.emplace_back(x, y, tamanho, a, escolher(destaque ? destaques : comuns, a, p.imagens));
      } else {
        // Parity is taken from the unjittered grid values, leaving cells with both row and column
        // even: one in four, 184 units apart before jitter.
        if (ponte || linhaImpar || impar(c) || a < 0.35) continue;
        const bool destaque = b < 0.06;
        p.fundo.emplace_back(x, y, b * 0.5 + 1.05, a, escolher(destaque ? destaques : comuns, a, p.imagens));
      }
    }
  }
  // A stable sort keeps props of equal y in placement order, so overlaps do not change between
  // runs.
  const auto porY = [](const DecorArena& a, const DecorArena& b) { return a.y < b.y; };
  std::stable_sort(p.borda.begin(), p.borda.end(), porY);
  std::stable_sort(p.fundo.begin(), p.fundo.end(), porY);
  return p;
}

void MundoPintorDecor::desenharNoChao(Canvas& c, const PosicaoDecor& p, const TemaMapa& tema, const Paleta& paleta) {
  const auto& entradas = tema.decor();
  const std::pair<double, double> fatores[] = {{1.0, 0.045}, {0.66, 0.06}, {0.36, 0.06}};
  for (const DecorArena& d : p.borda) {
    if (!d.imagem) continue;
    // The entry of the image: the first in theme order whose loaded image is that same image.
    int entrada = -1;
    for (size_t i = 0; i < p.imagens.size(); ++i)
      if (p.imagens[i] && p.imagens[i]->cacheKey() == d.imagem->cacheKey()) {
        entrada = static_cast<int>(i);
        break;
      }
    // The size test covers a placement made from a theme with more entries than the one passed in.
    if (entrada < 0 || static_cast<size_t>(entrada) >= entradas.size() || !entradas[static_cast<size_t>(entrada)].luz) continue;
    // Three concentric additive discs fake a soft falloff. At tamanho 1 the radii are 210, 138.6
    // and 75.6, and the opacities add up to 0.165 at the centre.
    for (const auto& [fator, opacidade] : fatores)
      c.circulo({d.x, d.y}, 210 * d.tamanho * fator,
                Tinta::deCor(paleta.brilho, opacidade).comComposicao(pintura::Composicao::adicao));
  }
  // Drawn after the pools so the props cover the light. Procedural ones look their theme up again
  // by id instead of using the object passed in.
  for (const DecorArena& d : p.fundo) d.desenhar(c, tema.id);
}

void MundoPintorDecor::_decorCodigo(Canvas& c, const QString& tipo, const Paleta& paleta, double x, double y, double s,
                                    double v) {
  if (tipo == QLatin1String("cristal")) {
    c.caminho(pintura::poligono({{x, y - 90 * s}, {x + 26 * s, y}, {x, y + 30 * s}, {x - 26 * s, y}}),
              Tinta::deCor(misturarCor(paleta.brilho, Qt::white, 0.4 * v), 0.7));
    return;
  }
  if (tipo == QLatin1String("pilar")) {
    const double w = 70 * s, h = 150 * s;
    // Spans y - 115 s to y + 35 s; the corner radius of 8 does not grow with s.
    c.retanguloArredondado(QRectF(x - w / 2, y - 40 * s - h / 2, w, h), 8, 8,
                           Tinta::deCor(misturarCor(QColor::fromRgba(0xFF3B2A22), QColor::fromRgba(0xFF6A4A3A), v)));
    return;
  }
  // Order matters: shadow first, then the crown, then the lighter patch up and to the left.
  c.circulo({x, y + 20 * s}, 60 * s, Tinta::deCor(Qt::black, 0.35));
  c.circulo({x, y - 30 * s}, 85 * s, Tinta::deCor(misturarCor(QColor::fromRgba(0xFF0F3B2E), QColor::fromRgba(0xFF1E5A43), v)));
  c.circulo({x - 25 * s, y - 55 * s}, 45 * s, Tinta::deCor(misturarCor(QColor::fromRgba(0xFF1E5A43), QColor::fromRgba(0xFF2F7A5A), v)));
}

// ---- Cached scenery pieces ----

std::optional<double> SpritesCena::escalaDe(Canvas& c) {
  if (!dynamic_cast<pintura::CanvasRaster*>(&c)) return std::nullopt;
  const QTransform m = c.matriz();
  if (m.type() > QTransform::TxScale) return std::nullopt;
  const double s = m.m11();
  // Mirrored, non-finite or unequal scales are refused, since one factor must describe both axes.
  // The negated test also rejects NaN.
  if (!(s > 0) || !std::isfinite(s) || std::abs(m.m22() - s) > 1e-9 * s) return std::nullopt;
  const double r = razaoPixels > 0 && std::isfinite(razaoPixels) ? razaoPixels : 1;
  return s * r;
}

void SpritesCena::comecarQuadro(Canvas& c) {
  const std::optional<double> s = escalaDe(c);
  // The held images and _anterior stay untouched here, so a later frame at the old scale can use
  // them at once.
  if (!s) {
    _ativo = false;
    return;
  }
  // With images held at scale 1, frames at 1.1, 1.2, 1.2 go live, live, rebuild; a return to 1
  // before the rebuild finds the old images still valid.
  if (*s == _escala) {
    _ativo = true;
  } else if (_imagens.empty() || *s == _anterior) {
    _imagens.clear();
    _bytes = 0;
    _escala = *s;
    _ativo = true;
  } else {
    _ativo = false;  // the zoom is moving: images made now would serve one frame
  }
  _anterior = *s;
}

// Needs comecarQuadro first in the frame. A hit is found by chave alone, without comparing desenho
// or recorte, so a changed picture or clip needs a new key.
bool SpritesCena::desenhar(Canvas& c, quint64 chave, const std::shared_ptr<const pintura::Desenho>& desenho,
                           double opacidade, std::optional<QRectF> recorte) {
  if (!_ativo || !desenho) return false;
  const std::optional<double> escala = escalaDe(c);
  // The canvas may have been scaled further since the frame began; an image of another scale would
  // land at the wrong size.
  if (!escala || *escala != _escala) return false;
  const double s = _escala;
  auto it = _imagens.find(chave);
  if (it == _imagens.end()) {
    QRectF limites = desenho->limites();
    if (recorte) limites = limites.intersected(*recorte);
    Imagem novo;
    if (limites.width() > 0 && limites.height() > 0) {
      // Rounds outward to whole device pixels: at scale 1.5, a span from 10.3 to 20.1 becomes 15
      // to 31, 16 pixels wide.
      const double x0 = std::floor(limites.left() * s), y0 = std::floor(limites.top() * s);
      const double x1 = std::ceil(limites.right() * s), y1 = std::ceil(limites.bottom() * s);
      // Tested before the casts to int, in negated form so that NaN fails as well.
      if (!(std::abs(x0) < 1e8 && std::abs(y0) < 1e8 && x1 - x0 < 8192 && y1 - y0 < 8192)) return false;
      const int w = static_cast<int>(x1 - x0), h = static_cast<int>(y1 - y0);
      if (static_cast<qint64>(w) * h * 4 > kMaiorImagem) return false;  // too large to keep: live
      novo.origem = QPoint(static_cast<int>(x0), static_cast<int>(y0));
      novo.imagem = QImage(w, h, QImage::Format_ARGB32_Premultiplied);
      if (novo.imagem.isNull()) return false;
      novo.imagem.fill(Qt::transparent);
      pintura::pintarSemMotor(novo.imagem, [&](QPainter& p) {
        p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        pintura::CanvasRaster g(p);
        // Shift before scale, because x0 and y0 are already device pixels; the other order would
        // multiply them by s.
        g.transladar(-x0, -y0);
        g.escalar(s, s);
        if (recorte) g.recortar(*recorte);
        desenho->reproduzir(g, limites);
      });
      // Trimming moves the top-left corner, so the offset is added to keep the pixels in place.
      novo.origem += aparar(novo.imagem);
    }
    // A null image counts 0 bytes and is still stored, which spares a blank picture from being
    // rasterised again.
    _bytes += novo.imagem.sizeInBytes();
    it = _imagens.emplace(chave, std::move(novo)).first;
    // Evicts by the smallest uso. The new entry is skipped because its uso is still 0 and it would
    // otherwise go first.
    while (_bytes > kOrcamento && _imagens.size() > 1) {
      auto velho = _imagens.end();
      for (auto k = _imagens.begin(); k != _imagens.end(); ++k)
        if (k != it && (velho == _imagens.end() || k->second.uso < velho->second.uso)) velho = k;
      if (velho == _imagens.end()) break;
      _bytes -= velho->second.imagem.sizeInBytes();
      _imagens.erase(velho);
    }
  }
  it->second.uso = ++_relogio;
  const Imagem& img = it->second;
  // True tells the caller not to replay the picture live.
  if (img.imagem.isNull()) return true;  // nothing visible to draw
  const double r = razaoPixels > 0 && std::isfinite(razaoPixels) ? razaoPixels : 1;
  const QTransform m = c.matriz();
  // The canvas origin in device pixels, rounded: every piece of the frame moves by the same
  // fraction of a pixel, so pieces keep their places relative to each other.
  const double ox = std::round(m.dx() * r), oy = std::round(m.dy() * r);
  c.salvar();
  // Cancels the canvas transform so that one unit is one device pixel; at r = 2 a unit is half a
  // logical pixel.
  c.concatenar(QTransform::fromScale(1 / r, 1 / r) * m.inverted());
  // Opacity is applied at the copy, not baked in, so one image serves every opacity.
  Tinta t = Tinta::deCor(Qt::white, opacidade);
  t.amostragem = pintura::Amostragem::baixa;
  c.imagem(img.imagem, QRectF(ox + img.origem.x(), oy + img.origem.y(), img.imagem.width(), img.imagem.height()), t);
  c.restaurar();
  return true;
}

// Reads pixels as QRgb, so the image must have 32 bits per pixel with alpha.
QPoint SpritesCena::aparar(QImage& i) {
  // The bounds of a picture reach as far as its strokes and clips might; the pixels it really
  // covers are often far fewer (a thin line across a clip). Only those are kept and copied.
  int x0 = i.width(), x1 = -1, y0 = -1, y1 = -1;
  for (int y = 0; y < i.height(); ++y) {
    const auto* l = reinterpret_cast<const QRgb*>(i.constScanLine(y));
    int a = 0;
    while (a < i.width() && qAlpha(l[a]) == 0) ++a;
    if (a == i.width()) continue;
    // Needs no lower bound: the row has a visible pixel at a, where the scan stops at the latest.
    int b = i.width() - 1;
    while (qAlpha(l[b]) == 0) --b;
    x0 = std::min(x0, a);
    x1 = std::max(x1, b);
    if (y0 < 0) y0 = y;
    y1 = y;
  }
  if (y0 < 0) {
    i = QImage();
    return {};
  }
  if (x0 == 0 && y0 == 0 && x1 == i.width() - 1 && y1 == i.height() - 1) return {};
  i = i.copy(x0, y0, x1 - x0 + 1, y1 - y0 + 1);
  return {x0, y0};
}
