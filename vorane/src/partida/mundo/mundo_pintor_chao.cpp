/*
 * Paints the ground of an arena in layers: texture paints with a flat-colour fallback, the
 * silhouette of the walkable shapes, the trees on unwalkable ground and the small details on
 * walkable ground. Trees and details are first planned as plain lists and then painted. Each plan
 * draws from a sequence seeded by the arena id and a constant, so the same arena and walk grid
 * give the same scenery on every recording. That holds only while the number and order of draws
 * stay as they are.
 */
#include "src/partida/mundo/mundo_pintor_chao.hpp"

#include "src/partida/mundo/arte_partida.hpp"
#include "ui/pintura/semente.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

using pintura::Canvas;
using pintura::Composicao;
using pintura::Tinta;
using pintura::misturarCor;

namespace {

constexpr double kPi = std::numbers::pi;

double escalaDaChave(const QString& chave) {
  if (chave == QLatin1String("caminho")) return 0.62;
  if (chave == QLatin1String("chao")) return 0.85;
  return 1;
}

// Whether any of the 12 points at distance d around (x, y), every 30 degrees from +x, is walkable.
bool andavelEmVolta(const Mapa& m, double x, double y, double d) {
  // Only the circle itself is sampled, so walkable ground nearer than d or between two samples can
  // go unnoticed.
  for (int k = 0; k < 12; ++k) {
    const double a = k * kPi / 6;
    if (m.andavel(x + std::cos(a) * d, y + std::sin(a) * d)) return true;
  }
  return false;
}

QRectF retanguloDe(const std::array<double, 4>& a) { return QRectF(a[0], a[1], a[2], a[3]); }

}  // namespace

// A value set by the theme wins over the defaults per key and is clamped to 0..1, so the grey
// level built from it stays within 0..255.
double MundoPintorChao::brilhoTextura(const TemaMapa& tema, const QString& chave) {
  if (const auto b = tema.brilhoTex(chave)) return std::clamp(*b, 0.0, 1.0);
  if (chave == QLatin1String("chao") || chave == QLatin1String("parede")) return 0.82;
  if (chave == QLatin1String("caminho")) return 0.56;
  if (chave == QLatin1String("agua")) return 0.85;
  if (chave == QLatin1String("vazio")) return 0.9;
  return 1;
}

// Without a path or an available image the result is the flat colour cor; with an image cor is
// ignored and only the opacity carries over.
Tinta MundoPintorChao::_tex(const TemaMapa& tema, const QString& chave, const QColor& cor, OpcoesTex o) {
  const std::optional<QString> caminho = tema.textura(chave);
  const std::optional<QImage> img = caminho ? ArtePartida::img(*caminho) : std::nullopt;
  if (!img) return Tinta::deCor(cor, o.alfa);
  // Multiplying by a grey darkens all channels equally: a brightness of 0.56 gives level 143.
  const int g = static_cast<int>(std::lround(brilhoTextura(tema, chave) * 255));
  const double e = o.escala * 1.4 * escalaDaChave(chave);
  const auto [rx, ry] = ArtePartida::proporcaoTextura(*img);
  return Tinta::deTextura(*img, QTransform::fromScale(rx * e, ry * e), o.alfa, pintura::Amostragem::media)
      .filtrada(pintura::FiltroCor::modular(QColor(g, g, g)));
}

QPainterPath MundoPintorChao::_linha(const std::vector<V2>& pontos) {
  QPainterPath p;
  if (pontos.empty()) return p;
  p.moveTo(pontos[0].x, pontos[0].y);
  for (size_t i = 1; i < pontos.size(); ++i) p.lineTo(pontos[i].x, pontos[i].y);
  return p;
}

// The outline grows by half of o.extra on every side: with extra 40, a lane 200 wide is stroked at
// 240 and a radius of 100 becomes 120. A negative extra shrinks the shapes; lanes and circles stop
// at 1, while a rectangle that collapses is skipped. Only the colour and composition of t are
// used.
void MundoPintorChao::_formaAndavel(Canvas& c, const ArenaDef& arena, const Tinta& t, OpcoesFormaAndavel o) {
  const Tinta cheia = Tinta::deCor(t.cor).comComposicao(t.composicao);
  for (const Caminho& l : arena.caminhos)
    c.caminho(_linha(l.pontos), cheia.traco(std::max(l.largura + o.extra, 1.0), Qt::RoundCap, Qt::RoundJoin));
  for (const Clareira& k : arena.clareiras) c.circulo({k.x, k.y}, std::max(k.raio + o.extra / 2, 1.0), cheia);
  for (const auto& a : arena.areas) {
    const double m = o.extra / 2;
    const QRectF r = retanguloDe(a).adjusted(-m, -m, m, m);
    if (r.width() > 0 && r.height() > 0) c.retangulo(r, cheia);
  }
}

std::vector<ArvoreMata> MundoPintorChao::_arvores(const ArenaDef& arena, const Mapa& mapa, const TemaMapa& tema) {
  std::vector<ArvoreMata> r;
  if (arena.id == "ponte" || !tema.mata()) return r;
  Sorteio s = pintura::sorteioDe(QString::fromStdString(arena.id), 0x3A7A);
  for (double y0 = -200; y0 < arena.altura + 200; y0 += 68) {
    for (double x0 = -200; x0 < arena.largura + 200; x0 += 68) {
      const double x = s.real() * 40 + x0 - 20;
      const double y = s.real() * 40 + y0 - 20;
      // The test comes after both position draws, and a rejected node uses no more, so a changed
      // walk grid also shifts the trees that follow.
      if (mapa.andavel(x, y)) continue;
      double raio;
      // Crowns are smaller near walkable ground: a draw of 0.5 gives 34 beside it, 69 within the
      // wider ring and 77 deeper in.
      if (andavelEmVolta(mapa, x, y, 40)) raio = s.real() * 8 + 30;
      else if (andavelEmVolta(mapa, x, y, 120)) raio = s.real() * 22 + 58;
      else raio = s.real() * 22 + 66;
      const double tom = s.real();
      r.push_back({x, y, raio, tom});
    }
  }
  // Sorting by y lets trees lower on the screen overlap those behind; equal y keeps grid order.
  std::stable_sort(r.begin(), r.end(), [](const ArvoreMata& a, const ArvoreMata& b) { return a.y < b.y; });
  return r;
}

void MundoPintorChao::_mata(Canvas& c, const ArenaDef& arena, const Mapa& mapa, const TemaMapa& tema) {
  const auto cores = tema.mata();
  if (!cores) return;
  const auto& [claro, medio, escuro] = *cores;
  const std::vector<ArvoreMata> arvores = _arvores(arena, mapa, tema);
  const Tinta sombra1 = Tinta::deCor(Qt::black, 0.18), sombra2 = Tinta::deCor(Qt::black, 0.22);
  const auto ovalCentrado = [](double x, double y, double w, double h) { return QRectF(x - w / 2, y - h / 2, w, h); };
  // All shadows go down before the first crown, so no shadow darkens a neighbouring tree.
  for (const ArvoreMata& a : arvores) {
    c.oval(ovalCentrado(a.x + 10, a.y + 0.45 * a.raio, 2.3 * a.raio, 1.45 * a.raio), sombra1);
    c.oval(ovalCentrado(a.x + 8, a.y + 0.42 * a.raio, 1.9 * a.raio, 1.15 * a.raio), sombra2);
  }
  const Tinta tEscuro = Tinta::deCor(escuro);
  for (const ArvoreMata& a : arvores) {
    const double r = a.raio;
    const QColor f = misturarCor(medio, claro, a.tom * 0.35);
    c.circulo({a.x, a.y}, r, tEscuro);
    c.circulo({a.x - 0.06 * r, a.y - 0.08 * r}, 0.9 * r, Tinta::deCor(misturarCor(f, escuro, 0.45)));
    c.circulo({a.x - 0.16 * r, a.y - 0.2 * r}, 0.66 * r, Tinta::deCor(f));
    const Tinta lobo = Tinta::deCor(misturarCor(f, escuro, 0.2));
    // Seven lobes evenly spaced around the crown; tom turns the ring so that neighbours look
    // different.
    for (int k = 0; k < 7; ++k) {
      const double ang = k * 2 * kPi / 7 + a.tom * 3;
      c.circulo({a.x + std::cos(ang) * 0.78 * r, a.y + std::sin(ang) * 0.74 * r}, 0.3 * r, lobo);
    }
    const Tinta luz = Tinta::deCor(misturarCor(f, claro, 0.5), 0.7);
    // Highlights start at the upper left (-135 degrees, y pointing down) and grow from 0.22 to
    // 0.34 of the radius.
    for (int k = 0; k < 3; ++k) {
      const double ang = k * 0.55 - 3 * kPi / 4 + a.tom;
      c.circulo({a.x + std::cos(ang) * 0.42 * r, a.y + std::sin(ang) * 0.42 * r}, (0.22 + 0.06 * k) * r, luz);
    }
  }
}

// Candidate counts follow the area: 3000 × 3000 gives 100 patches and 1286 details. Candidates on
// unwalkable ground are dropped without replacement, so the lists can be shorter than the counts.
// Patches and details share one sequence, so an extra draw for a patch changes all later details.
PlanoDetalhes MundoPintorChao::_planoDetalhes(const ArenaDef& arena, const Mapa& mapa) {
  PlanoDetalhes p;
  const double w = arena.largura, h = arena.altura;
  Sorteio s = pintura::sorteioDe(QString::fromStdString(arena.id), 0x5EED);
  p.candidatosManchas = static_cast<int>(std::lround(w * h / 90000));
  for (int i = 0; i < p.candidatosManchas; ++i) {
    DetalheChao d;
    d.x = s.real() * w;
    d.y = s.real() * h;
    if (!mapa.andavel(d.x, d.y)) continue;
    d.raio = s.real() * 260 + 90;
    d.sombra = s.inteiro(2) == 0;
    p.manchas.push_back(d);
  }
  p.candidatosDetalhes = static_cast<int>(std::lround(w * h / 7000));
  for (int i = 0; i < p.candidatosDetalhes; ++i) {
    DetalheChao d;
    d.x = s.real() * w;
    d.y = s.real() * h;
    if (!mapa.andavel(d.x, d.y)) continue;
    const double rolagem = s.real();
    d.cor = s.inteiro(2);
    if (rolagem < 0.62) {
      d.tipo = DetalheChao::Tipo::tufo;
      d.folhas = 3 + s.inteiro(3);
      d.comprimento = s.real() * 16 + 14;
    } else if (rolagem >= 0.88) {
      d.tipo = DetalheChao::Tipo::brilho;
    } else {
      d.tipo = DetalheChao::Tipo::pedra;
      d.tamanho = s.real() * 7 + 4;
      d.clareza = s.real() * 0.3;
    }
    p.detalhes.push_back(d);
  }
  return p;
}

void MundoPintorChao::_detalhesChao(Canvas& c, const ArenaDef& arena, const Mapa& mapa, const Paleta& paleta,
                                    const TemaMapa& tema) {
  const PlanoDetalhes plano = _planoDetalhes(arena, mapa);
  const QRectF arenaR(0, 0, arena.largura, arena.altura);
  const QRectF area = arenaR.adjusted(-200, -200, 200, 200);
  // Details gather in a layer of their own, so the mask below trims them without touching the
  // ground already painted.
  c.abrirCamada(area);
  c.retangulo(arenaR, _tex(tema, QStringLiteral("chao"), paleta.chao, {.alfa = 0.38, .escala = 0.61}));
  for (const DetalheChao& m : plano.manchas) {
    const QColor cor = m.sombra ? Tinta::deCor(Qt::black, 0.22).cor : Tinta::deCor(paleta.brilho, 0.07).cor;
    // Fades to the same colour at zero alpha, which keeps the hue steady up to the rim.
    QColor transparente = cor;
    transparente.setAlpha(0);
    c.circulo({m.x, m.y}, m.raio, Tinta::radial({m.x, m.y}, m.raio, {{0.0, cor}, {1.0, transparente}}));
  }
  const std::vector<QColor> cores = tema.detalhes();
  for (const DetalheChao& d : plano.detalhes) {
    const QColor& cor = cores[static_cast<size_t>(std::clamp(d.cor, 0, static_cast<int>(cores.size()) - 1))];
    switch (d.tipo) {
      case DetalheChao::Tipo::tufo: {
        const Tinta folha = Tinta::deCor(cor, 0.75).traco(4, Qt::RoundCap);
        for (int j = 0; j < d.folhas; ++j) {
          // Blades fan around straight up: four blades lean by -0.64, -0.32, 0 and 0.32 radians.
          const double a = (j - d.folhas / 2.0) * 0.32 - kPi / 2;
          const double bx = d.x + 3 * j;
          c.linha({bx, d.y}, {bx + std::cos(a) * d.comprimento, d.y + std::sin(a) * d.comprimento}, folha);
        }
        break;
      }
      case DetalheChao::Tipo::brilho:
        c.circulo({d.x, d.y}, 3.5, Tinta::deCor(paleta.brilho, 0.8));
        c.circulo({d.x, d.y}, 12, Tinta::deCor(paleta.brilho, 0.12));
        break;
      case DetalheChao::Tipo::pedra: {
        const double s = d.tamanho;
        c.oval(QRectF(d.x - 1.2 * s, d.y + 2 - s / 2, 2.4 * s, s), Tinta::deCor(Qt::black, 0.35));
        c.oval(QRectF(d.x - s, d.y - 0.65 * s, 2 * s, 1.3 * s),
               Tinta::deCor(misturarCor(paleta.caminho, Qt::white, d.clareza), 0.85));
        break;
      }
      // Patches travel in the plan's separate list and are painted above; this case only completes
      // the switch.
      case DetalheChao::Tipo::mancha: break;
    }
  }
  // The mask keeps the details on lanes, clearings and rectangles, off rivers and off the paved
  // middle of roads and bridges.
  c.abrirCamada(area, {.composicao = Composicao::destinoDentro});
  const Tinta branco = Tinta::deCor(Qt::white);
  const Tinta corte = Tinta::deCor(Qt::white).comComposicao(Composicao::destinoFora);
  for (const Caminho& l : arena.caminhos) {
    if (l.tipo == "rio") continue;
    const QPainterPath p = _linha(l.pontos);
    c.caminho(p, branco.traco(l.largura, Qt::RoundCap, Qt::RoundJoin));
    // A road 200 wide loses a middle strip of 98, leaving 51 on each side; at about 67 or less
    // nothing is cut. Shapes added to the mask later can fill the strip again, as at crossings and
    // clearings.
    if ((l.tipo == "rota" || l.tipo == "ponte") && 0.74 * l.largura - 50 > 0)
      c.caminho(p, corte.traco(0.74 * l.largura - 50, Qt::RoundCap, Qt::RoundJoin));
  }
  for (const Clareira& k : arena.clareiras) c.circulo({k.x, k.y}, k.raio, branco);
  for (const auto& a : arena.areas) c.retangulo(retanguloDe(a), branco);
  // The first close applies the mask to the details, the second puts the trimmed result on the
  // ground.
  c.fecharCamada();
  c.fecharCamada();
}
