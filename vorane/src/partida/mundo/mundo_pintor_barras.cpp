// Hero name labels and health bars: the label text and its placement, the bar classes and
// colours, the damage ghost, the shield segment, the tick-mark images, the level badge with the
// own hero's experience ring, and the structures' health number, kept clear of the HUD's boxes.
#include "src/partida/mundo/mundo_pintor.hpp"

#include "src/partida/mundo/mundo_pintor_efeitos.hpp"
#include "ui/kit/tema.hpp"
#include "ui/pintura/desenho.hpp"
#include "ui/pintura/rasterizar.hpp"

#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

using pintura::Canvas;
using pintura::Tinta;

namespace {

struct ClasseBarra {
  double largura, altura, raio;
  bool heroi, estrutura, monstro;
};

ClasseBarra classeDe(int tipo) {
  if (tipo == 0) return {68, 8.5, 2.6, true, false, false};
  if (tipo == 4 || tipo == 5 || tipo == 11) return {80, 6.5, 1.6, false, true, false};
  if (tipo == 8 || tipo == 9) return {64, 5.5, 1.6, false, false, true};
  return {30, 4, 1.6, false, false, false};
}

QColor cor(QRgb c, double alfa = 1) {
  QColor k = QColor::fromRgba(c);
  k.setAlphaF(k.alphaF() * alfa);
  return k;
}

// The left or right end of a bar's rounded shape within [xa, xb] x [y0, y1]: [xa, xb] lies
// within `r` of one side of R. Each row y runs from the rounded boundary (or xa) to the other
// (or xb); the corner arcs are followed through a few points, so the fill costs a small polygon.
QPainterPath pontaArredondada(const QRectF& R, double r, double xa, double xb, double y0, double y1) {
  const auto recuo = [&](double y) {
    // How far the rounded boundary lies inside R's side at height y.
    double d = 0;
    if (y < R.top() + r) d = R.top() + r - y;
    else if (y > R.bottom() - r) d = y - (R.bottom() - r);
    else return 0.0;
    return r - std::sqrt(std::max(0.0, r * r - d * d));
  };
  constexpr int passos = 4;  // points per corner arc, its straight end included
  std::array<double, 2 * passos + 2> ys{};
  std::size_t n = 0;
  ys[n++] = y0;
  for (int i = 1; i <= passos; ++i) {
    const double a = R.top() + r * (1 - std::cos(0.5 * std::numbers::pi * i / passos));
    const double b = R.bottom() - r * (1 - std::cos(0.5 * std::numbers::pi * i / passos));
    if (a > y0 && a < y1) ys[n++] = a;
    if (b > y0 && b < y1) ys[n++] = b;
  }
  ys[n++] = y1;
  std::sort(ys.begin(), ys.begin() + static_cast<std::ptrdiff_t>(n));
  QPolygonF poligono;
  poligono.reserve(static_cast<int>(2 * n));
  for (std::size_t i = 0; i < n; ++i) {
    const double y = ys[i];
    poligono << QPointF(std::clamp(R.left() + recuo(y), xa, xb), y);
  }
  for (std::size_t i = n; i-- > 0;) {
    const double y = ys[i];
    poligono << QPointF(std::clamp(R.right() - recuo(y), xa, xb), y);
  }
  QPainterPath caminho;
  caminho.addPolygon(poligono);
  caminho.closeSubpath();
  return caminho;
}

// Fills [x0, x1] x [y0, y1] as far as it lies inside R rounded by `r`: the part clear of the
// corners as one rectangle, each end within `r` of a side as a small polygon.
void fatiaArredondada(Canvas& c, const QRectF& R, double r, double x0, double x1, double y0, double y1, const Tinta& t) {
  x0 = std::max(x0, R.left());
  x1 = std::min(x1, R.right());
  if (x1 - x0 <= 1e-9 || y1 - y0 <= 1e-9) return;
  const double a = std::max(x0, R.left() + r), b = std::min(x1, R.right() - r);
  if (b > a) c.retangulo(QRectF(a, y0, b - a, y1 - y0), t);
  if (x0 < R.left() + r) c.caminho(pontaArredondada(R, r, x0, std::min(x1, R.left() + r), y0, y1), t);
  if (x1 > R.right() - r) c.caminho(pontaArredondada(R, r, std::max(x0, R.right() - r), x1, y0, y1), t);
}

}  // namespace

CachePartida<MundoPintor::ChaveTexto, TextoRasterizado>& MundoPintor::_textos() {
  static CachePartida<ChaveTexto, TextoRasterizado> c([](const TextoRasterizado&) {}, 256);
  return c;
}

CachePartida<std::pair<int, bool>, QImage>& MundoPintor::_marcasVida() {
  static CachePartida<std::pair<int, bool>, QImage> c([](const QImage&) {}, 128);
  return c;
}

TextoRasterizado MundoPintor::_texto(const QString& texto, const QColor& k, double tamanho,
                                     std::optional<double> maxLargura, bool sombra) {
  std::optional<double> s;
  if (sombra) s = std::round(zoom * 8) / 8;
  const ChaveTexto chave{texto, tamanho, k.rgba(), maxLargura, s};
  return _textos().obter(chave, [&] {
    TextoDisposto d = TextoDisposto::de(texto, fonteTextoPartida(tamanho, 700), k, maxLargura);
    if (s) d.sombra = TextoDisposto::Sombra{*s, 3 * *s};
    return TextoRasterizado::gravar(d, s ? std::max(2.0, 8 * *s) : 2.0);
  });
}

std::optional<TextoRasterizado> MundoPintor::_nomeHeroi(const UnidadeR& u) {
  QString jogador;
  bool ia = u.bit(0x2000);
  if (const Json* j = estado.jogadorDoSlot(u.slot()); j && j->is_object()) {
    if (const auto n = j->find("nome"); n != j->end() && n->is_string()) jogador = QString::fromStdString(n->get<std::string>());
    if (const auto b = j->find("bot"); b != j->end() && b->is_boolean() && b->get<bool>()) ia = true;
  }
  const int i = std::clamp(u.heroiIdx(), 0, static_cast<int>(herois::tabelaHerois.size()) - 1);
  const std::string_view h = herois::tabelaHerois[static_cast<std::size_t>(i)].nome.em(lingua.toStdString());
  const QString texto = mundo_pintor::nomeSobreCabeca(ia, QString::fromUtf8(h.data(), static_cast<qsizetype>(h.size())),
                                                      jogador, lingua, estado.controles.nc);
  if (texto.isEmpty()) return std::nullopt;
  return _texto(texto, tema::cor(tema::cores::branco, 242 / 255.0), 10.5, 96.0, qualidade > 0);
}

namespace mundo_pintor {

double descerAbaixoDe(const QRectF& placa, const std::vector<QRectF>& areas, double folga, double limite) {
  // Only areas beside the plate's columns can meet it, and moving down keeps those columns; each
  // pass moves it below every area it still meets, so a pass with no move ends the walk.
  std::vector<QRectF> l;
  for (const QRectF& a : areas)
    if (a.isValid() && a.left() < placa.right() && placa.left() < a.right()) l.push_back(a);
  std::sort(l.begin(), l.end(), [](const QRectF& a, const QRectF& b) { return a.top() < b.top(); });
  QRectF r = placa;
  for (std::size_t passo = 0; passo <= l.size(); ++passo) {
    bool moveu = false;
    for (const QRectF& a : l)
      if (r.top() < a.bottom() && a.top() < r.bottom()) {
        r.moveTop(a.bottom() + folga);
        moveu = true;
      }
    if (!moveu) break;
  }
  if (!(r.top() <= limite)) return 0;
  return r.top() - placa.top();
}

double subirAcimaDe(const QRectF& r, const std::vector<QRectF>& areas, double folga) {
  std::vector<QRectF> l;
  for (const QRectF& a : areas)
    if (a.isValid() && a.left() < r.right() && r.left() < a.right()) l.push_back(a);
  std::sort(l.begin(), l.end(), [](const QRectF& a, const QRectF& b) { return a.bottom() > b.bottom(); });
  QRectF q = r;
  for (std::size_t passo = 0; passo <= l.size(); ++passo) {
    bool moveu = false;
    for (const QRectF& a : l)
      if (q.top() < a.bottom() && a.top() < q.bottom()) {
        q.moveBottom(a.top() - folga);
        moveu = true;
      }
    if (!moveu) break;
  }
  return q.top() - r.top();
}

}  // namespace mundo_pintor

std::map<int, double> MundoPintor::_rotulos(const std::vector<const UnidadeR*>& ordem) {
  _rotulosQuadro.clear();
  const double dp = _dp();
  std::vector<std::pair<int, QRectF>> itens;
  std::map<int, double> topoAntes;
  for (auto it = ordem.rbegin(); it != ordem.rend(); ++it) {
    const UnidadeR& u = **it;
    if (u.tipo != 0 || u.vida <= 0) continue;
    if (std::optional<TextoRasterizado> rotulo = _nomeHeroi(u)) _rotulosQuadro.emplace(u.id, std::move(*rotulo));
    const std::optional<QRectF> R = _placa(u);
    if (!R || !R->intersects(retanguloVisao)) continue;
    itens.emplace_back(u.id, *R);
    topoAntes[u.id] = R->top();
  }
  std::map<int, double> r;
  _placasHeroisQuadro.clear();
  for (const auto& [id, R] : mundo_pintor::separarRotulosHerois(itens, 3 * dp)) {
    r[id] = R.top() - topoAntes[id];
    _placasHeroisQuadro.push_back(R);
  }
  // A structure's health plate under a HUD box of the top bar moves below it (while that keeps
  // it above the structure's foot).
  if (!areasHud.empty()) {
    std::vector<QRectF> areas;
    areas.reserve(areasHud.size());
    for (const QRectF& a : areasHud)
      areas.emplace_back(retanguloVisao.left() + a.left() * dp, retanguloVisao.top() + a.top() * dp, a.width() * dp,
                         a.height() * dp);
    for (const UnidadeR* u : ordem) {
      if (!classeDe(u->tipo).estrutura) continue;
      const std::optional<QRectF> placa = _placa(*u);
      if (!placa || !placa->intersects(retanguloVisao)) continue;
      if (const double d = mundo_pintor::descerAbaixoDe(*placa, areas, 4 * dp, u->y); d > 0) r[u->id] = d;
    }
  }
  _deslocamentosQuadro = r;
  return r;
}

std::optional<QRectF> MundoPintor::_placa(const UnidadeR& u) {
  if (u.vida <= 0 || u.tipo == 10) return std::nullopt;
  const ClasseBarra k = classeDe(u.tipo);
  if (!k.heroi && !k.estrutura && !k.monstro && u.vida >= u.vidaMax && !estado.controles.bt) return std::nullopt;
  const double dp = _dp();
  const QRectF b = _retanguloBarra(u);
  if (k.heroi) {
    // The badge left of the bar, the label centred over it.
    const auto it = _rotulosQuadro.find(u.id);
    const double lw = it == _rotulosQuadro.end() ? 0 : it->second.largura;
    const double lh = it == _rotulosQuadro.end() ? 0 : it->second.altura;
    const double esq = std::min(b.left() - 18 * dp, b.center().x() - lw * dp / 2);
    const double dir = std::max(b.right() + 2 * dp, b.center().x() + lw * dp / 2);
    return QRectF(QPointF(esq, b.top() - lh * dp - 5 * dp), QPointF(dir, b.bottom() + 7 * dp));
  }
  QRectF r = b.adjusted(-1.3 * dp, -1.3 * dp, 1.3 * dp, 1.3 * dp);
  if (k.estrutura) {
    const TextoRasterizado n = _texto(QString::number(u.vida), tema::cor(tema::cores::branco, 235 / 255.0), 9.5);
    r |= QRectF(b.center().x() - n.largura * dp / 2, b.top() - dp - n.altura * dp, n.largura * dp, n.altura * dp);
    if (u.bit(0x80)) {
      const TextoRasterizado d = _texto(QStringLiteral("◆"), tema::cor(tema::cores::branco, 178 / 255.0), 9);
      r |= QRectF(b.right() + 2 * dp, b.top() - 3 * dp, d.largura * dp, d.altura * dp);
    }
  }
  return r;
}

std::optional<QRectF> MundoPintor::_placaNoQuadro(const UnidadeR& u) {
  std::optional<QRectF> r = _placa(u);
  if (const auto d = _deslocamentosQuadro.find(u.id); r && d != _deslocamentosQuadro.end()) r->translate(0, d->second);
  return r;
}

QRectF MundoPintor::_retanguloBarra(const UnidadeR& u) const {
  const ClasseBarra k = classeDe(u.tipo);
  const double dp = _dp();
  const double A = _alturaDe(u);
  double esq = u.x - k.largura * dp / 2;
  if (k.heroi) esq += 6 * dp;
  const double topo = u.y - 1.06 * A - k.altura * dp - 4 * dp;
  return QRectF(esq, topo, k.largura * dp, k.altura * dp);
}

void MundoPintor::_barra(Canvas& c, const UnidadeR& u, bool meu) {
  const auto it = _rotulosQuadro.find(u.id);
  _barra(c, u, meu, it == _rotulosQuadro.end() ? nullptr : &it->second);
}

void MundoPintor::_barra(Canvas& c, const UnidadeR& u, bool meu, const TextoRasterizado* rotulo) {
  if (u.vida <= 0 || u.tipo == 10) return;
  const ClasseBarra k = classeDe(u.tipo);
  const bool outra = !k.heroi && !k.estrutura && !k.monstro;
  if (outra && u.vida >= u.vidaMax && !estado.controles.bt) return;
  const double dp = _dp();
  const QRectF R = _retanguloBarra(u);
  const double raio = k.raio * dp;

  QColor corBarra;
  if (meu) corBarra = cor(0xFF46E07A);
  else if (estado.controles.ct && u.time < 2) corBarra = cor(estado.corTimeAcessivel(u.time));
  else if (u.time == estado.time) corBarra = cor(k.heroi ? 0xFF3FB7FF : 0xFF4F9DFF);
  else if (u.time == 2) corBarra = cor(tema::cores::laranjaNeutro);
  else corBarra = cor(tema::cores::vermelhoInimigo);

  const QRectF moldura = R.adjusted(-1.3 * dp, -1.3 * dp, 1.3 * dp, 1.3 * dp);
  c.retanguloArredondado(moldura, raio, raio, Tinta::deCor(cor(0xE6050A10)));

  const double p = std::clamp(static_cast<double>(u.vida) / std::max(1, u.vidaMax), 0.0, 1.0);
  // Damage ghost.
  const double t = estado.relogio;
  double g = p;
  if (const auto m = estado.barraAtraso.find(u.id); m != estado.barraAtraso.end()) g = m->second;
  if (p >= g) {
    estado.barraAtrasoDesde.erase(u.id);
    g = p;
  } else {
    const double inicio = estado.barraAtrasoDesde.try_emplace(u.id, t).first->second;
    if (t - inicio > 0.35) g = std::max(p, g - 0.9 * dt);
  }
  estado.barraAtraso[u.id] = g;

  const double W = R.width();
  // Every layer inside the bar's rounded shape: the pieces are filled as rounded slices (no
  // path clip, which was the costliest part of the bar pass), the marks image carries the
  // rounded mask of its size.
  const double x = R.left(), topo = R.top(), base = R.bottom();
  if (g > p) fatiaArredondada(c, R, raio, x + p * W, x + g * W, topo, base, Tinta::deCor(cor(0xEEFFF0C0)));
  fatiaArredondada(c, R, raio, x, x + p * W, topo, base, Tinta::deCor(corBarra));
  fatiaArredondada(c, R, raio, x, x + p * W, topo, topo + 0.38 * R.height(), Tinta::deCor(Qt::white, 0.28));
  if (k.heroi && u.escudo() > 0) {
    const double e = std::clamp(static_cast<double>(u.escudo()) / std::max(1, u.vidaMax), 0.0, 1.0 - p);
    fatiaArredondada(c, R, raio, x + p * W, x + (p + e) * W, topo, base, Tinta::deCor(Qt::white, 0.9));
  }
  if (k.heroi || k.monstro) {
    const QImage& marcas = _marcasVida().obter({u.vidaMax, k.heroi}, [&] { return _gravarMarcas(u.vidaMax, k.heroi); });
    c.imagem(marcas, QRectF(0, 0, marcas.width(), 3 * k.altura), R, _tintaMarcas());
  }

  if (k.heroi || k.estrutura)
    c.retanguloArredondado(moldura, raio, raio, Tinta::deCor(corBarra, 0.65).traco(0.9 * dp));

  if (k.heroi) {
    const QPointF centro(R.left() - 7.5 * dp, R.center().y());
    const double a = 8.4 * dp;
    // The badge from the effects' figure images: stroked by the raster engine, its thin ring
    // alone cost a few hundred microseconds a frame.
    mundo_pintor::efeitos::circulo(c, centro, a + 1.2 * dp, Tinta::deCor(cor(0xF0050A10)));
    mundo_pintor::efeitos::circulo(c, centro, a, Tinta::deCor(cor(0xFF0D1B28)));
    mundo_pintor::efeitos::circulo(c, centro, a, Tinta::deCor(corBarra, 0.8).traco(1.1 * dp));
    if (meu) {
      const double xp = std::clamp(estado.xpPct(), 0.0, 1.0);
      if (xp > 0) {
        QPainterPath arco;
        const QRectF caixa(centro.x() - a, centro.y() - a, 2 * a, 2 * a);
        arco.arcMoveTo(caixa, 90);
        arco.arcTo(caixa, 90, -xp * 360);
        c.caminho(arco, Tinta::deCor(cor(tema::cores::ouro)).traco(1.8 * dp, Qt::RoundCap, Qt::RoundJoin));
      }
    }
    const TextoRasterizado nivel = _texto(QString::number(u.nivel()), Qt::white, 9.5);
    nivel.paint(c, {centro.x() - nivel.largura * dp / 2, centro.y() - nivel.altura * dp / 2}, dp);
    if (rotulo)
      rotulo->paint(c, {R.center().x() - rotulo->largura * dp / 2, R.top() - (rotulo->altura + 5) * dp}, dp);
  }
  if (k.estrutura) {
    const TextoRasterizado n = _texto(QString::number(u.vida), tema::cor(tema::cores::branco, 235 / 255.0), 9.5);
    n.paint(c, {R.center().x() - n.largura * dp / 2, R.top() - dp - n.altura * dp}, dp);
    if (u.bit(0x80)) {
      const TextoRasterizado d = _texto(QStringLiteral("◆"), tema::cor(tema::cores::branco, 178 / 255.0), 9);
      d.paint(c, {R.right() + 2 * dp, R.top() - 3 * dp}, dp);
    }
  }
}

QImage MundoPintor::_gravarMarcas(int M, bool heroi) {
  const double w = heroi ? 68 : 64, h = heroi ? 8.5 : 5.5;
  M = std::max(1, M);
  const int s = M <= 4000 ? 100 : 250;
  pintura::CanvasGravador g;
  g.escalar(3, 3);
  // The bar's rounded shape of this size: the marks end at its corners.
  QPainterPath forma;
  const double raio = heroi ? 2.6 : 1.6;
  forma.addRoundedRect(QRectF(0, 0, w, h), raio, raio);
  g.recortar(forma);
  const Tinta longa = Tinta::deCor(Qt::black, 0.85).traco(1.3);
  const Tinta curta = Tinta::deCor(Qt::black, 0.5).traco(0.7);
  // A health so large that the marks would lie closer than a pixel apart draws none: they would
  // only darken the bar, and a maximum from the server near the int range stays bounded work.
  const long long linhas = (static_cast<long long>(M) - 1) / s;
  const bool cabem = linhas <= static_cast<long long>(std::ceil(3 * w));
  for (long long m = s; cabem && m < M; m += s) {
    const double x = static_cast<double>(m) * w / M;
    const bool mil = m % 1000 == 0;
    g.linha({x, 0}, {x, mil ? h : 0.48 * h}, mil ? longa : curta);
  }
  std::shared_ptr<const pintura::Desenho> d = g.terminar();
  QImage img = pintura::rasterizar(
      {.desenho = d, .tamanho = QSize(static_cast<int>(std::ceil(3 * w)), static_cast<int>(std::ceil(3 * h)))});
  return img;
}
