// The atmosphere layers of the world painter: the fog of war over everything outside the own
// team's vision, and the weather particles and river shimmer just above the ground.
//
// Fog: the vision circles that reach the view are sorted largest first, circles inside another's
// clear core are dropped, and a view that lies wholly inside one core skips the layer; the rest
// is one offscreen layer filled with the fog colour and holed with destination-out discs (one
// hard pass at level 0, three softening rings above).
//
// Weather: one particle per cell of a grid over the view, a pure function of the cell and the
// clock, so nothing is kept between frames; the grid is coarser at lower levels and when the
// ambient budget is spent.
#include "src/partida/mundo_pintor.hpp"

#include "src/partida/mundo_pintor_cena.hpp"

#include <QPainter>

#include <algorithm>
#include <cmath>

using pintura::Canvas;
using pintura::Composicao;
using pintura::Tinta;

namespace {

double raioVisao(int tipo) {
  switch (tipo) {
    case 0: return 820;
    case 1:
    case 2:
    case 3: return 600;
    case 4:
    case 5:
    case 11: return 950;
    default: return 0;
  }
}

// Squared distance from (x, y) to the nearest point of r.
double distancia2(const QRectF& r, double x, double y) {
  const double dx = x < r.left() ? r.left() - x : x > r.right() ? x - r.right() : 0;
  const double dy = y < r.top() ? r.top() - y : y > r.bottom() ? y - r.bottom() : 0;
  return dx * dx + dy * dy;
}

}  // namespace

double mundo_pintor::moduloPositivo(double v, double b) {
  double m = std::fmod(v, b);
  if (m < 0) m += b;
  if (m >= b) m = 0;
  return m;
}

mundo_pintor::ParticulaClima mundo_pintor::particulaClima(int i, int j, double b, bool poeira, double v, double t) {
  const int e = 157 * i + 173 * j;
  const double f = e;
  const double dx = poeira ? moduloPositivo(31 * f + 2.2 * v * t, b) : 0;
  const double fase = poeira ? moduloPositivo(37.7 * f + 4 * t, b) : moduloPositivo(37.7 * f + v * t, b);
  return {j * b + 0.5 * b + 0.4 * b * std::sin(2.17 * f) + 8 * std::sin(0.3 * t + f) + dx, i * b + fase, e};
}

std::optional<std::vector<FonteVisao>> MundoPintor::_fontesNevoa(const QRectF& q,
                                                                  const std::vector<UnidadeR>& unidades) const {
  const double dp = _dp();
  const double a = qualidade <= 0 ? 1.0 : 0.88;
  std::vector<FonteVisao> fontes;
  const auto juntar = [&](double x, double y, double r) {
    if (distancia2(q, x, y) <= (r + dp) * (r + dp)) fontes.push_back({x, y, r});
  };
  for (const UnidadeR& u : unidades) {
    if (u.time != estado.time || u.vida <= 0) continue;
    if (const double r = raioVisao(u.tipo); r > 0) juntar(u.x, u.y, r);
  }
  for (const V2& v : estado.vigias()) juntar(v.x, v.y, 650);
  const V2 base = estado.arena.plataformas[static_cast<std::size_t>(std::clamp(estado.time, 0, 1))];
  juntar(base.x, base.y, 1.6 * estado.arena.raioPlataforma);
  std::sort(fontes.begin(), fontes.end(), [](const FonteVisao& x, const FonteVisao& y) { return x.r > y.r; });

  std::vector<FonteVisao> retidas;
  retidas.reserve(fontes.size());
  for (const FonteVisao& f : fontes) {
    const double h = std::max(std::abs(f.x - q.left()), std::abs(f.x - q.right()));
    const double l = std::max(std::abs(f.y - q.top()), std::abs(f.y - q.bottom()));
    const double nucleo = f.r * a - dp;
    if (nucleo > 0 && h * h + l * l < nucleo * nucleo) return std::nullopt;  // the whole view is clear
    const bool coberta = std::any_of(retidas.begin(), retidas.end(), [&](const FonteVisao& k) {
      const double m = k.r * a - f.r - 2 * dp;
      const double dx = k.x - f.x, dy = k.y - f.y;
      return m > 0 && dx * dx + dy * dy < m * m;
    });
    if (!coberta) retidas.push_back(f);
  }
  return retidas;
}

void MundoPintor::_camadaNevoa(Canvas& c, const QRectF& q, const std::vector<FonteVisao>& fontes) const {
  static constexpr std::pair<double, double> kDuro[] = {{1.0, 1.0}};
  static constexpr std::pair<double, double> kSuave[] = {{1.0, 0.35}, {0.94, 0.6}, {0.88, 1.0}};
  c.retangulo(q, Tinta::deCor(QColor::fromRgba(0xFF02060C), 0.62));
  const auto passar = [&](const auto& passes) {
    for (const auto& [s, k] : passes) {
      const Tinta furo = Tinta::deCor(Qt::black, k).comComposicao(Composicao::destinoFora);
      for (const FonteVisao& f : fontes) c.circulo({f.x, f.y}, f.r * s, furo);
    }
  };
  if (qualidade <= 0) passar(kDuro);
  else passar(kSuave);
}

void MundoPintor::_nevoa(Canvas& c, const QRectF& q, const std::vector<UnidadeR>& unidades) {
  const std::optional<std::vector<FonteVisao>> fontes = _fontesNevoa(q, unidades);
  if (!fontes) return;
  // The fog layer is one offscreen image over the view. Its edges are soft rings hundreds of
  // pixels wide, so it is drawn at a quarter of the screen resolution (half at level 0, where
  // the edge is hard) and stretched over the view with bilinear sampling: the holes cost a
  // sixteenth of the pixels.
  const double px = zoom * (qualidade <= 0 ? 0.5 : 0.25);
  const int w = std::max(1, static_cast<int>(std::ceil(q.width() * px)));
  const int h = std::max(1, static_cast<int>(std::ceil(q.height() * px)));
  if (_imagemNevoa.size() != QSize(w, h)) _imagemNevoa = QImage(w, h, QImage::Format_ARGB32_Premultiplied);
  _imagemNevoa.fill(Qt::transparent);
  {
    QPainter p(&_imagemNevoa);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(w / q.width(), h / q.height());
    p.translate(-q.left(), -q.top());
    pintura::CanvasRaster r(p);
    _camadaNevoa(r, q, *fontes);
  }
  Tinta t;
  t.amostragem = pintura::Amostragem::media;
  c.imagem(_imagemNevoa, QRectF(0, 0, w, h), q, t);
}

int MundoPintor::_celulaClima() const { return ambienteReduzido ? 540 : qualidade <= 1 ? 380 : 260; }

int MundoPintor::_copiasRio() const { return ambienteReduzido ? 1 : qualidade <= 1 ? 3 : 5; }

void MundoPintor::_ambiente(Canvas& c, const QRectF& vista, CenaArena& cena, double t) {
  const ClimaTema clima = cena.tema->clima();
  const QString& tipo = clima.particula;
  const bool poeira = tipo == u"poeira", neve = tipo == u"neve", folhas = tipo == u"folhas",
             vagalumes = tipo == u"vagalumes";
  const double v = clima.vel;
  const double b = _celulaClima();
  const QRectF r = vista.adjusted(-28, -28, 28, 28);
  const int i0 = static_cast<int>(std::floor(r.top() / b)), i1 = static_cast<int>(std::ceil(r.bottom() / b));
  const int j0 = static_cast<int>(std::floor(r.left() / b)) - (poeira ? 1 : 0);
  const int j1 = static_cast<int>(std::ceil(r.right() / b));
  const QColor& k = clima.cor;
  for (int i = i0; i <= i1; ++i)
    for (int j = j0; j <= j1; ++j) {
      const auto [x, y, e] = mundo_pintor::particulaClima(i, j, b, poeira, v, t);
      const double f = e;
      if (x < r.left() || x >= r.right() || y < r.top() || y >= r.bottom()) continue;
      const double g = 0.12 + 0.14 * (0.5 + 0.5 * std::sin(2.3 * f + 1.4 * t));
      if (neve) {
        c.linha({x, y}, {x - 3, y - 7}, Tinta::deCor(k, g).traco(2));
      } else if (poeira) {
        c.linha({x, y}, {x - 18, y + 1.5}, Tinta::deCor(k, 0.8 * g).traco(2));
      } else if (folhas) {
        const double phi = f + 1.7 * t;
        const double alto = 3 * std::abs(std::cos(phi)) + 4;
        c.oval(QRectF(x + 10 * std::sin(phi) - 4.5, y - alto / 2, 9, alto), Tinta::deCor(k, std::min(1.0, 2.6 * g)));
      } else if (vagalumes) {
        const double w = 0.5 + 0.5 * std::sin(1.3 * f + 2.6 * t);
        c.circulo({x, y}, 7, Tinta::deCor(k, 0.07 * w));
        c.circulo({x, y}, 2.2, Tinta::deCor(k, 0.25 + 0.55 * w));
      } else {
        c.circulo({x, y}, 1.5 + ((e % 3) + 3) % 3, Tinta::deCor(k, g));
      }
    }

  if (!cena.tema->textura(QStringLiteral("agua"))) return;
  const Tinta traco = Tinta::deCor(cena.paleta().brilho, 0.12).traco(3);
  const std::vector<QPainterPath>& rios = cena.rios();
  const std::vector<QRectF>& limites = cena.limitesRios();
  const int n = _copiasRio();
  for (std::size_t i = 0; i < rios.size() && i < limites.size(); ++i) {
    if (!limites[i].intersects(vista)) continue;
    for (int k2 = 0; k2 < n; ++k2) {
      c.salvar();
      c.transladar(7 * std::sin(0.6 * t + k2), 5 * std::sin(k2 + 0.45 * t));
      c.caminho(rios[i], traco);
      c.restaurar();
    }
  }
}
