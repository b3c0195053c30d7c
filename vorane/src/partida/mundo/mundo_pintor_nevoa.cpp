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
#include "src/partida/mundo/mundo_pintor.hpp"

#include "src/partida/mundo/mundo_pintor_cena.hpp"
#include "src/partida/mundo/mundo_pintor_decor.hpp"

#include "ui/pintura/desenho.hpp"

#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>

using pintura::Canvas;
using pintura::Composicao;
using pintura::Tinta;

namespace {

constexpr QRgb kCorNevoa = 0xFF02060C;
constexpr double kAlfaNevoa = 0.62;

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
  c.retangulo(q, Tinta::deCor(QColor::fromRgba(kCorNevoa), kAlfaNevoa));
  const auto passar = [&](const auto& passes) {
    for (const auto& [s, k] : passes) {
      const Tinta furo = Tinta::deCor(Qt::black, k).comComposicao(Composicao::destinoFora);
      for (const FonteVisao& f : fontes) c.circulo({f.x, f.y}, f.r * s, furo);
    }
  };
  if (qualidade <= 0) passar(kDuro);
  else passar(kSuave);
}

namespace {

// The fog of the last frame drawn on an immediate canvas, on a grid of device pixels: kept
// while its sources, the view and the zoom stand still, so a still frame only composites it.
struct NevoaDispositivo {
  std::vector<double> chave;  // step, grid origin, size, edge kind, then x, y, r of each source
  QImage imagem;              // premultiplied, one pixel per `passo` device pixels
  QPoint origem;              // device pixel of the image's top-left corner
  int passo = 4;
  int colunas = 0, linhas = 0;          // tiles of kLadoTile device pixels
  std::vector<unsigned char> classes;   // per tile: 0 clear, 1 plain fog, 2 edge
  std::vector<float> alfas;             // the fog alpha per image pixel while it is rebuilt
};

constexpr int kLadoTile = 64;

NevoaDispositivo& nevoaDispositivo() {
  static NevoaDispositivo n;
  return n;
}

// Multiplies the fog alpha of the pixels a disc covers by (1 - k · coverage); coverage comes
// from the distance of the pixel centre to the edge, so the edge is antialiased over a pixel.
void furar(std::vector<float>& a, int w, int h, double cx, double cy, double R, double k) {
  if (!(R > 0)) return;
  const double fora = (R + 0.5) * (R + 0.5);
  const double dentro = R > 0.5 ? (R - 0.5) * (R - 0.5) : -1;
  const float cheio = static_cast<float>(1 - k);
  const int j0 = std::max(0, static_cast<int>(std::floor(cy - R - 1)));
  const int j1 = std::min(h - 1, static_cast<int>(std::ceil(cy + R + 1)));
  for (int j = j0; j <= j1; ++j) {
    const double dy = j + 0.5 - cy, dy2 = dy * dy;
    if (dy2 >= fora) continue;
    const double xo = std::sqrt(fora - dy2);
    const int i0 = std::max(0, static_cast<int>(std::ceil(cx - xo - 0.5)));
    const int i1 = std::min(w - 1, static_cast<int>(std::floor(cx + xo - 0.5)));
    if (i0 > i1) continue;
    int ii0 = i1 + 1, ii1 = i1;  // the pixels wholly inside: none unless the row meets the core
    if (dy2 < dentro) {
      const double xi = std::sqrt(dentro - dy2);
      ii0 = std::max(i0, static_cast<int>(std::ceil(cx - xi - 0.5)));
      ii1 = std::min(i1, static_cast<int>(std::floor(cx + xi - 0.5)));
      if (ii0 > ii1) ii0 = i1 + 1, ii1 = i1;
    }
    float* l = a.data() + static_cast<std::size_t>(j) * static_cast<std::size_t>(w);
    const auto borda = [&](int i) {
      const double dx = i + 0.5 - cx;
      const double cobre = std::clamp(R - std::sqrt(dx * dx + dy2) + 0.5, 0.0, 1.0);
      l[i] *= static_cast<float>(1 - k * cobre);
    };
    for (int i = i0; i < ii0; ++i) borda(i);
    for (int i = ii0; i <= ii1; ++i) l[i] *= cheio;
    for (int i = ii1 + 1; i <= i1; ++i) borda(i);
  }
}

}  // namespace

// The river shimmer is the same thin stroke copied a few times with small offsets. On an
// immediate canvas the stroke is cut into square pieces of the world, each rasterised once per
// zoom (only the pixels it covers are kept) and copied onto whole device pixels per copy.
struct MundoPintor::BrilhoRio {
  QString cena;
  SpritesCena imagens;
  std::vector<std::shared_ptr<const pintura::Desenho>> figuras;  // one stroke per river
  quint64 quadro = 0;  // the frame (MundoPintor::quadroDoProcesso) the images were last settled for
};

MundoPintor::BrilhoRio& MundoPintor::brilhoRio() {
  static BrilhoRio b;
  return b;
}

void MundoPintor::_esquecerImagensPartilhadas() {
  brilhoRio() = BrilhoRio();
  _esquecerOvais();
}

bool MundoPintor::_nevoaDispositivo(Canvas& c, const QRectF& q, const std::vector<FonteVisao>& fontes) const {
  const std::optional<double> escala = SpritesCena::escalaDe(c);
  if (!escala) return false;
  const double s = *escala;
  const QTransform m = c.matriz();
  const double r = s / m.m11();
  const auto dispositivoX = [&](double x) { return (m.m11() * x + m.dx()) * r; };
  const auto dispositivoY = [&](double y) { return (m.m22() * y + m.dy()) * r; };
  const int passo = qualidade <= 0 ? 2 : 4;
  const double gx0 = std::floor(dispositivoX(q.left()) / passo), gy0 = std::floor(dispositivoY(q.top()) / passo);
  const double gx1 = std::ceil(dispositivoX(q.right()) / passo), gy1 = std::ceil(dispositivoY(q.bottom()) / passo);
  if (!(std::abs(gx0) < 1e7 && std::abs(gy0) < 1e7 && gx1 - gx0 <= 4096 && gy1 - gy0 <= 4096)) return false;
  const int w = std::max(1, static_cast<int>(gx1 - gx0)), h = std::max(1, static_cast<int>(gy1 - gy0));

  NevoaDispositivo& n = nevoaDispositivo();
  std::vector<double> chave = {static_cast<double>(passo), gx0, gy0, static_cast<double>(w), static_cast<double>(h),
                               qualidade <= 0 ? 0.0 : 1.0};
  chave.reserve(chave.size() + 3 * fontes.size());
  for (const FonteVisao& f : fontes) {
    chave.push_back(dispositivoX(f.x) / passo - gx0);
    chave.push_back(dispositivoY(f.y) / passo - gy0);
    chave.push_back(f.r * s / passo);
  }
  if (chave != n.chave || n.imagem.isNull()) {
    static constexpr std::pair<double, double> kDuro[] = {{1.0, 1.0}};
    static constexpr std::pair<double, double> kSuave[] = {{1.0, 0.35}, {0.94, 0.6}, {0.88, 1.0}};
    std::vector<float>& a = n.alfas;
    a.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), static_cast<float>(kAlfaNevoa));
    const auto passar = [&](const auto& passes) {
      for (const auto& [f, k] : passes)
        for (std::size_t i = 6; i + 2 < chave.size(); i += 3) furar(a, w, h, chave[i], chave[i + 1], chave[i + 2] * f, k);
    };
    if (qualidade <= 0) passar(kDuro);
    else passar(kSuave);
    if (n.imagem.size() != QSize(w, h)) n.imagem = QImage(w, h, QImage::Format_ARGB32_Premultiplied);
    if (n.imagem.isNull()) return false;
    // The fog colour premultiplied by each alpha.
    std::array<QRgb, 256> tons;
    for (int i = 0; i < 256; ++i)
      tons[static_cast<std::size_t>(i)] = qPremultiply((kCorNevoa & 0xFFFFFFu) | (static_cast<QRgb>(i) << 24));
    const QRgb cheia = tons[static_cast<std::size_t>(qRound(255 * kAlfaNevoa))];
    for (int y = 0; y < h; ++y) {
      auto* l = reinterpret_cast<QRgb*>(n.imagem.scanLine(y));
      const float* o = a.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
      for (int x = 0; x < w; ++x)
        l[x] = tons[static_cast<std::size_t>(std::clamp(static_cast<int>(o[x] * 255 + 0.5f), 0, 255))];
    }
    // Tiles: wholly clear ones are skipped, plain fog ones become a filled rectangle, and only
    // the rest is stretched with bilinear sampling (a pixel beyond the tile counts, as the
    // sampling reads it).
    n.passo = passo;
    n.origem = QPoint(static_cast<int>(gx0) * passo, static_cast<int>(gy0) * passo);
    const int lado = kLadoTile / passo;
    n.colunas = (w + lado - 1) / lado;
    n.linhas = (h + lado - 1) / lado;
    n.classes.assign(static_cast<std::size_t>(n.colunas) * static_cast<std::size_t>(n.linhas), 0);
    for (int ty = 0; ty < n.linhas; ++ty)
      for (int tx = 0; tx < n.colunas; ++tx) {
        bool vazio = true, pleno = true;
        for (int y = std::max(0, ty * lado - 1); y < std::min(h, (ty + 1) * lado + 1) && (vazio || pleno); ++y) {
          const auto* l = reinterpret_cast<const QRgb*>(n.imagem.constScanLine(y));
          for (int x = std::max(0, tx * lado - 1); x < std::min(w, (tx + 1) * lado + 1); ++x) {
            vazio &= l[x] == 0;
            pleno &= l[x] == cheia;
          }
        }
        n.classes[static_cast<std::size_t>(ty * n.colunas + tx)] = vazio ? 0 : pleno ? 1 : 2;
      }
    n.chave = std::move(chave);
  }

  const int lado = kLadoTile;
  const double ox = n.origem.x(), oy = n.origem.y();
  const QRectF todo(ox, oy, static_cast<double>(n.imagem.width()) * n.passo, static_cast<double>(n.imagem.height()) * n.passo);
  const Tinta plena = Tinta::deCor(QColor::fromRgba(kCorNevoa), kAlfaNevoa);
  Tinta esticada;
  esticada.amostragem = pintura::Amostragem::media;
  c.salvar();
  c.concatenar(QTransform::fromScale(1 / r, 1 / r) * m.inverted());  // device pixels from here
  for (int ty = 0; ty < n.linhas; ++ty) {
    // Runs of tiles of one kind in a row: one rectangle or one clipped stretch each.
    for (int tx = 0; tx < n.colunas;) {
      const unsigned char k = n.classes[static_cast<std::size_t>(ty * n.colunas + tx)];
      int fim = tx + 1;
      while (fim < n.colunas && n.classes[static_cast<std::size_t>(ty * n.colunas + fim)] == k) ++fim;
      const QRectF faixa = QRectF(ox + tx * lado, oy + ty * lado, (fim - tx) * lado, lado).intersected(todo);
      if (k == 1) {
        c.retangulo(faixa, plena);
      } else if (k == 2) {
        c.salvar();
        c.recortar(faixa);
        c.imagem(n.imagem, QRectF(0, 0, n.imagem.width(), n.imagem.height()), todo, esticada);
        c.restaurar();
      }
      tx = fim;
    }
  }
  c.restaurar();
  return true;
}

void MundoPintor::_nevoa(Canvas& c, const QRectF& q, const std::vector<UnidadeR>& unidades) {
  const std::optional<std::vector<FonteVisao>> fontes = _fontesNevoa(q, unidades);
  if (!fontes) return;
  if (_nevoaDispositivo(c, q, *fontes)) return;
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
  BrilhoRio& br = brilhoRio();
  if (br.cena != cena._chaveCena() || br.figuras.size() != rios.size()) {
    br.cena = cena._chaveCena();
    br.imagens = SpritesCena();
    br.figuras.assign(rios.size(), nullptr);
  }
  if (br.quadro != quadroDoProcesso) {
    br.imagens.comecarQuadro(c);
    br.quadro = quadroDoProcesso;
  }
  const bool emPedacos = SpritesCena::escalaDe(c) && br.imagens.ativo();
  for (std::size_t i = 0; i < rios.size() && i < limites.size(); ++i) {
    if (!limites[i].intersects(vista)) continue;
    if (emPedacos && !br.figuras[i]) {
      pintura::CanvasGravador g;
      g.caminho(rios[i], traco);
      br.figuras[i] = g.terminar();
    }
    for (int k2 = 0; k2 < n; ++k2) {
      const double dx = 7 * std::sin(0.6 * t + k2), dy = 5 * std::sin(k2 + 0.45 * t);
      c.salvar();
      c.transladar(dx, dy);
      if (!emPedacos || !_rioEmPedacos(c, br, i, limites[i], vista.translated(-dx, -dy))) c.caminho(rios[i], traco);
      c.restaurar();
    }
  }
}

bool MundoPintor::_rioEmPedacos(Canvas& c, BrilhoRio& b, std::size_t i, const QRectF& limites, const QRectF& vista) {
  const QRectF area = limites.intersected(vista);
  if (area.isEmpty()) return true;
  const int x0 = static_cast<int>(std::floor(area.left() / kPedacoRio));
  const int x1 = static_cast<int>(std::floor(area.right() / kPedacoRio));
  const int y0 = static_cast<int>(std::floor(area.top() / kPedacoRio));
  const int y1 = static_cast<int>(std::floor(area.bottom() / kPedacoRio));
  if (std::abs(x0) >= 0x8000 || std::abs(x1) >= 0x8000 || std::abs(y0) >= 0x8000 || std::abs(y1) >= 0x8000) return false;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      const quint64 chave = (static_cast<quint64>(i) << 40) | (static_cast<quint64>(x + 0x8000) << 20) |
                            static_cast<quint64>(y + 0x8000);
      const QRectF pedaco(x * kPedacoRio, y * kPedacoRio, kPedacoRio, kPedacoRio);
      if (!b.imagens.desenhar(c, chave, b.figuras[i], 1, pedaco)) return false;
    }
  return true;
}

bool MundoPintor::_vinhetaEmLadrilhos(Canvas& c, QSizeF tamanho, const Tinta& t) {
  // The vignette only changes with the target size: it is rasterised once into tiles of device
  // pixels, the clear ones dropped, and each frame copies the rest onto whole pixels.
  struct Ladrilho {
    QImage imagem;
    QPoint em;
  };
  struct Vinheta {
    QSize tamanho;
    double escala = 0;
    std::vector<Ladrilho> ladrilhos;
  };
  static Vinheta v;
  const std::optional<double> escala = SpritesCena::escalaDe(c);
  if (!escala) return false;
  const QTransform m = c.matriz();
  if (std::abs(m.dx()) > 1e-9 || std::abs(m.dy()) > 1e-9) return false;  // drawn at the target's origin only
  const double s = *escala;
  const QSize tam(static_cast<int>(std::ceil(tamanho.width() * s)), static_cast<int>(std::ceil(tamanho.height() * s)));
  if (tam.isEmpty() || tam.width() > 8192 || tam.height() > 8192) return false;
  if (v.tamanho != tam || v.escala != s) {
    v = Vinheta{tam, s, {}};
    QImage tudo(tam, QImage::Format_ARGB32_Premultiplied);
    if (tudo.isNull()) return false;
    tudo.fill(Qt::transparent);
    {
      QPainter p(&tudo);
      p.setRenderHint(QPainter::Antialiasing);
      pintura::CanvasRaster g(p);
      g.escalar(s, s);
      g.retangulo(QRectF(QPointF(0, 0), tamanho), t);
    }
    // Runs of touching non-clear tiles in a row become one image: fewer, longer lines to blend.
    for (int y = 0; y < tam.height(); y += kLadoTile) {
      QRect corrida;
      for (int x = 0; x < tam.width(); x += kLadoTile) {
        const QRect r = QRect(x, y, kLadoTile, kLadoTile) & tudo.rect();
        bool vazio = true;
        for (int j = r.top(); j <= r.bottom() && vazio; ++j) {
          const auto* l = reinterpret_cast<const QRgb*>(tudo.constScanLine(j));
          for (int i = r.left(); i <= r.right() && vazio; ++i) vazio = qAlpha(l[i]) == 0;
        }
        if (!vazio) corrida = corrida.isNull() ? r : corrida.united(r);
        if ((vazio || x + kLadoTile >= tam.width()) && !corrida.isNull()) {
          v.ladrilhos.push_back({tudo.copy(corrida), corrida.topLeft()});
          corrida = QRect();
        }
      }
    }
  }
  const double rz = s / m.m11();
  Tinta copia = Tinta::deCor(Qt::white);
  copia.amostragem = pintura::Amostragem::baixa;
  c.salvar();
  c.concatenar(QTransform::fromScale(1 / rz, 1 / rz) * m.inverted());
  for (const Ladrilho& l : v.ladrilhos)
    c.imagem(l.imagem, QRectF(l.em, l.imagem.size()), copia);
  c.restaurar();
  return true;
}
