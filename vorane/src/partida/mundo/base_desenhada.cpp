#include "src/partida/mundo/base_desenhada.hpp"

#include "src/partida/mundo/arte_partida.hpp"
#include "src/partida/mundo/mundo_pintor_chao.hpp"
#include "ui/kit/tema.hpp"
#include "ui/pintura/geometria.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

using pintura::Canvas;
using pintura::Tinta;
using pintura::misturarCor;
using pintura::poligono;

namespace {

constexpr double kPi = std::numbers::pi;


const QColor kCinzaPedra = QColor::fromRgba(0xFF8A8F99);
const QColor kPedraClara = QColor::fromRgba(0xFFD9D4C8);
const QColor kMadeiraEscura = QColor::fromRgba(0xFF6A4A2E);
const QColor kMadeiraClara = QColor::fromRgba(0xFF9A7448);
const QColor kCreme = QColor::fromRgba(0xFFEFE6D2);
const QColor kMastro = QColor::fromRgba(0xFF9A8A6A);

QRectF centrado(double x, double y, double w, double h) { return QRectF(x - w / 2, y - h / 2, w, h); }

std::optional<QImage> arteDe(const std::optional<QString>& caminho) {
  if (!caminho) return std::nullopt;
  return ArtePartida::img(*caminho);
}

}  // namespace

QColor Cores::time(int t) { return t == 0 ? QColor::fromRgba(tema::cores::acento) : QColor::fromRgba(tema::cores::rosa); }

QString BaseDesenhada::palavraTime(int t) { return t == 0 ? QStringLiteral("aurora") : QStringLiteral("umbra"); }

double BaseDesenhada::sinal(int t) { return t == 0 ? 1.0 : -1.0; }

std::optional<QImage> BaseDesenhada::_img(const TemaMapa& tema, const QString& peca, int t) {
  return arteDe(tema.pecaBase(peca, palavraTime(t)));
}

void BaseDesenhada::_imagem(Canvas& c, const QImage& img, const QRectF& r, OpcoesImagemBase o) {
  c.imagem(img, r, Tinta::deCor(Qt::white, o.alfa));
}

std::vector<DecorArena> BaseDesenhada::pecas(const ArenaDef& arena, const TemaMapa& tema) {
  std::vector<DecorArena> r;
  std::optional<QString> pilar;
  if (const Json& base = TemasMapa::base(); base.is_object())
    if (const auto it = base.find("pilar"); it != base.end() && it->is_string()) pilar = QString::fromStdString(it->get<std::string>());
  for (int t = 0; t < 2; ++t) {
    const double s = sinal(t);
    const V2 nasc = arena.plataformas[static_cast<size_t>(t)], nucleo = arena.nucleos[static_cast<size_t>(t)];
    const V2 pes[4] = {{nasc.x + 203.59 * s, nasc.y - 284.70},
                       {nasc.x + 203.59 * s, nasc.y + 284.70},
                       {nucleo.x - 140 * s, nucleo.y - 330},
                       {nucleo.x - 140 * s, nucleo.y + 330}};
    for (int n = 1; n <= 4; ++n) {
      const V2 pe = pes[n - 1];
      std::optional<QImage> img;
      if (pilar)
        img = ArtePartida::img(QString(*pilar).replace(QStringLiteral("{time}"), palavraTime(t)).replace(QStringLiteral("{n}"), QString::number(n)));
      if (img) {
        r.emplace_back(pe.x, pe.y, 170, 0, img, 0.9375);
      } else {
        const bool bandeira = n > 2;
        r.emplace_back(pe.x, pe.y, 170, 0, std::nullopt, 0.9375,
                       [pe, t, bandeira](Canvas& c, bool translucido) { _pilarCodigo(c, pe, t, bandeira, translucido); });
      }
    }
    const V2 loja{nasc.x + 470 * s, nasc.y - 390};
    if (auto img = _img(tema, QStringLiteral("loja"), t))
      r.emplace_back(loja.x, loja.y, 400, 0, std::move(img), 0.86);
    else
      r.emplace_back(loja.x, loja.y, 300, 0, std::nullopt, 0.86,
                     [loja, t](Canvas& c, bool translucido) { _lojaCodigo(c, loja, t, translucido); });
  }
  return r;
}

std::optional<Clareira> BaseDesenhada::praca(const ArenaDef& arena, int t) {
  std::optional<Clareira> melhor;
  const double meio = arena.largura / 2;
  for (const Clareira& k : arena.clareiras) {
    if (k.tipo != "base") continue;
    if ((t == 0) != (k.x < meio)) continue;
    if (!melhor || k.raio > melhor->raio) melhor = k;
  }
  return melhor;
}

void BaseDesenhada::chao(Canvas& c, const ArenaDef& arena, const TemaMapa& tema, const Paleta& paleta) {
  const Mapa mapa(arena);
  for (int t = 0; t < 2; ++t) {
    const V2 nasc = arena.plataformas[static_cast<size_t>(t)], nucleo = arena.nucleos[static_cast<size_t>(t)];
    if (arena.baseAmpla)
      if (const auto k = praca(arena, t)) {
        _praca(c, *k, t, tema, paleta);
        _muralhas(c, *k, t, mapa, arena, tema, paleta);
      }
    _plataforma(c, nasc, t, tema, paleta);
    _pedestal(c, nucleo, t, tema, paleta);
    if (const auto fonte = _img(tema, QStringLiteral("fonte"), t)) {
      const double h = fonte->height() * 430.0 / fonte->width();
      _imagem(c, *fonte, QRectF(nasc.x - 215, nasc.y - 0.6 * h, 430, h));
    } else {
      _fonteCodigo(c, Cores::time(t), nasc);
    }
    c.circulo({nasc.x, nasc.y}, arena.raioPlataforma, Tinta::deCor(Cores::time(t), 0.18).traco(5));
  }
}

std::pair<int, int> BaseDesenhada::celulaBrilho(double t, std::pair<int, int> grade, double fps) {
  if (grade.first < 1 || grade.second < 1) grade = {4, 2};
  const long long n = static_cast<long long>(grade.first) * grade.second;
  const double quadro = std::floor(t * fps);
  long long i = std::isfinite(quadro) && std::abs(quadro) < 9e15 ? static_cast<long long>(quadro) % n : 0;
  if (i < 0) i += n;
  return {static_cast<int>(i % grade.first), static_cast<int>(i / grade.first)};
}

void BaseDesenhada::viva(Canvas& c, const ArenaDef& arena, const TemaMapa& tema, double t) {
  auto grade = TemasMapa::gradeBrilho();
  if (grade.first < 1 || grade.second < 1) grade = {4, 2};
  const auto [coluna, linha] = celulaBrilho(t, grade, TemasMapa::fpsBrilho());
  for (int time = 0; time < 2; ++time) {
    const auto img = _img(tema, QStringLiteral("brilho"), time);
    if (!img) continue;
    const double cw = static_cast<double>(img->width()) / grade.first, ch = static_cast<double>(img->height()) / grade.second;
    if (cw <= 0 || ch <= 0) continue;
    const V2 nasc = arena.plataformas[static_cast<size_t>(time)];
    const double h = ch * 430 / cw;
    Tinta tinta = Tinta::deCor(Qt::white);
    tinta.amostragem = pintura::Amostragem::baixa;
    c.imagem(*img, QRectF(coluna * cw, linha * ch, cw, ch), QRectF(nasc.x - 215, nasc.y - 0.6 * h, 430, h), tinta);
  }
}

void BaseDesenhada::_praca(Canvas& c, const Clareira& k, int t, const TemaMapa& tema, const Paleta& paleta) {
  const double d = 0.9 * k.raio;
  const QColor cor = Cores::time(t);
  c.circulo({k.x, k.y}, d + 30, Tinta::deCor(Qt::black, 0.3));
  if (const auto img = _img(tema, QStringLiteral("praca"), t)) {
    _imagem(c, *img, centrado(k.x, k.y, 2.08 * d, 2.08 * d), {.alfa = 0.92});
    c.circulo({k.x, k.y}, d, Tinta::deCor(cor, 0.04));
    return;
  }
  c.circulo({k.x, k.y}, d, MundoPintorChao::_tex(tema, QStringLiteral("caminho"), paleta.caminho, {.alfa = 0.9, .escala = 0.8}));
  c.circulo({k.x, k.y}, d, Tinta::deCor(cor, 0.06));
  for (const auto& [raio, largura, opacidade] : {std::tuple{d, 14.0, 0.55}, std::tuple{d - 40, 4.0, 0.35}, std::tuple{0.62 * d, 6.0, 0.3}})
    c.circulo({k.x, k.y}, raio, Tinta::deCor(cor, opacidade).traco(largura));
  const Tinta raio = Tinta::deCor(cor, 0.28).traco(10, Qt::RoundCap);
  for (int i = 0; i < 8; ++i) {
    const double a = i * kPi / 4 + kPi / 8;
    c.linha({k.x + std::cos(a) * 0.66 * d, k.y + std::sin(a) * 0.66 * d}, {k.x + std::cos(a) * (d - 56), k.y + std::sin(a) * (d - 56)}, raio);
  }
}

std::vector<std::vector<int>> BaseDesenhada::corridasMuralha(const Clareira& k, const Mapa& mapa, const ArenaDef& arena) {
  std::vector<std::vector<int>> corridas;
  std::vector<int> atual;
  const auto fechar = [&] {
    if (atual.size() >= 2) corridas.push_back(atual);
    atual.clear();
  };
  for (int i = 0; i < 80; ++i) {
    const double a = i * kPi / 40;
    const double fx = k.x + std::cos(a) * (k.raio + 70), fy = k.y + std::sin(a) * (k.raio + 70);
    const double dx = k.x + std::cos(a) * (k.raio - 40), dy = k.y + std::sin(a) * (k.raio - 40);
    const bool muro = !mapa.andavel(fx, fy) && mapa.andavel(dx, dy) && fx > 0 && fx < arena.largura && fy > 0 &&
                      fy < arena.altura;
    if (muro) atual.push_back(i);
    else fechar();
  }
  fechar();  // a run is never joined across angle 0
  return corridas;
}

void BaseDesenhada::_muralhas(Canvas& c, const Clareira& k, int t, const Mapa& mapa, const ArenaDef& arena,
                              const TemaMapa& tema, const Paleta& paleta) {
  const QColor pedra = misturarCor(paleta.caminho, kCinzaPedra, 0.35);
  const QColor escura = misturarCor(pedra, Qt::black, 0.55);
  const QColor clara = misturarCor(pedra, Qt::white, 0.28);
  const QColor cor = Cores::time(t);
  const double w = 0.955 * k.raio;
  const auto ponto = [&](int i, double raio) {
    const double a = i * kPi / 40;
    return QPointF(k.x + std::cos(a) * raio, k.y + std::sin(a) * raio);
  };
  const auto segmento = _img(tema, QStringLiteral("muralha_seg"), t);
  for (const std::vector<int>& corrida : corridasMuralha(k, mapa, arena)) {
    if (segmento) {
      for (size_t i = 0; i + 1 < corrida.size(); ++i) {
        const QPointF a = ponto(corrida[i], w), b = ponto(corrida[i + 1], w);
        const double largura = std::hypot(b.x() - a.x(), b.y() - a.y()) + 4;
        const double altura = largura * segmento->height() / segmento->width();
        c.salvar();
        c.transladar((a.x() + b.x()) / 2, (a.y() + b.y()) / 2);
        c.girar(std::atan2(b.y() - a.y(), b.x() - a.x()));
        _imagem(c, *segmento, centrado(0, 0, largura, altura));
        c.restaurar();
      }
      continue;
    }
    QPainterPath p;
    for (size_t i = 0; i < corrida.size(); ++i) {
      const QPointF q = ponto(corrida[i], w);
      if (i == 0) p.moveTo(q);
      else p.lineTo(q);
    }
    c.caminho(p.translated(0, 14), Tinta::deCor(Qt::black, 0.38).traco(52, Qt::RoundCap, Qt::RoundJoin));
    c.caminho(p, Tinta::deCor(escura).traco(46, Qt::RoundCap, Qt::RoundJoin));
    c.caminho(p.translated(0, -8), Tinta::deCor(pedra).traco(34, Qt::RoundCap, Qt::RoundJoin));
    c.caminho(p.translated(0, -12), Tinta::deCor(clara, 0.7).traco(5, Qt::FlatCap, Qt::RoundJoin));
    for (size_t i = 0; i < corrida.size(); i += 2) {
      const QPointF m = ponto(corrida[i], w) - QPointF(0, 14);
      c.retanguloArredondado(centrado(m.x(), m.y() + 6, 30, 26), 4, 4, Tinta::deCor(escura));
      c.retanguloArredondado(centrado(m.x(), m.y(), 26, 22), 4, 4, Tinta::deCor(pedra));
      c.retangulo(centrado(m.x(), m.y() - 7, 22, 4), Tinta::deCor(clara));
      if (i % 6 == 0) c.circulo(ponto(corrida[i], w - 2) - QPointF(0, 4), 5, Tinta::deCor(cor, 0.75));
    }
    for (const int i : {corrida.front(), corrida.back()}) {
      const QPointF e = ponto(i, w);
      c.circulo(e + QPointF(0, 10), 40, Tinta::deCor(Qt::black, 0.35));
      c.circulo(e, 36, Tinta::deCor(escura));
      c.circulo(e - QPointF(0, 6), 30, Tinta::deCor(pedra));
      c.circulo(e - QPointF(0, 6), 13, Tinta::deCor(cor, 0.85));
      c.circulo(e + QPointF(-3, -10), 5, Tinta::deCor(Qt::white, 0.7));
    }
  }
}

void BaseDesenhada::_plataforma(Canvas& c, V2 p, int t, const TemaMapa& tema, const Paleta& paleta) {
  if (const auto img = _img(tema, QStringLiteral("plataforma"), t)) {
    _imagem(c, *img, centrado(p.x, p.y, 600, 600));
    return;
  }
  const QColor cor = Cores::time(t);
  c.circulo({p.x, p.y + 12}, 306, Tinta::deCor(Qt::black, 0.35));
  c.circulo({p.x, p.y}, 300, Tinta::deCor(misturarCor(paleta.caminho, Qt::black, 0.35)));
  c.circulo({p.x, p.y}, 282, MundoPintorChao::_tex(tema, QStringLiteral("caminho"), paleta.caminho, {.escala = 0.55}));
  c.circulo({p.x, p.y}, 282, Tinta::deCor(cor, 0.1));
  for (const auto& [raio, largura, opacidade] : {std::tuple{291.0, 10.0, 0.85}, std::tuple{254.0, 4.0, 0.55}, std::tuple{150.0, 6.0, 0.5}})
    c.circulo({p.x, p.y}, raio, Tinta::deCor(cor, opacidade).traco(largura));
  const QPainterPath losango = poligono({{-10, 0}, {0, -6}, {10, 0}, {0, 6}});
  const Tinta tLosango = Tinta::deCor(cor, 0.7);
  for (int k = 0; k < 12; ++k) {
    const double a = k * kPi / 6;
    c.salvar();
    c.transladar(p.x + std::cos(a) * 272, p.y + std::sin(a) * 272);
    c.girar(a);
    c.caminho(losango, tLosango);
    c.restaurar();
  }
}

void BaseDesenhada::_pedestal(Canvas& c, V2 q, int t, const TemaMapa& tema, const Paleta& paleta) {
  if (const auto img = _img(tema, QStringLiteral("pedestal"), t)) {
    const double h = img->height() * 380.0 / img->width();
    _imagem(c, *img, QRectF(q.x - 190, q.y - 0.62 * h, 380, h));
    return;
  }
  const QColor pedra = misturarCor(paleta.caminho, kCinzaPedra, 0.3);
  const QColor cor = Cores::time(t);
  const auto hexa = [](double r, double cx, double cy) {
    std::vector<QPointF> v;
    for (int k = 0; k < 6; ++k) {
      const double a = k * kPi / 3 + kPi / 6;
      v.emplace_back(cx + r * std::cos(a), cy + 0.62 * r * std::sin(a));
    }
    return poligono(v);
  };
  c.caminho(hexa(205, q.x, q.y + 22), Tinta::deCor(Qt::black, 0.4));
  c.caminho(hexa(200, q.x, q.y + 12), Tinta::deCor(misturarCor(pedra, Qt::black, 0.55)));
  c.caminho(hexa(190, q.x, q.y), Tinta::deCor(pedra));
  c.caminho(hexa(150, q.x, q.y), Tinta::deCor(misturarCor(pedra, Qt::black, 0.2)));
  c.caminho(hexa(170, q.x, q.y), Tinta::deCor(cor, 0.8).traco(6));
  const Tinta gema = Tinta::deCor(misturarCor(cor, Qt::white, 0.25));
  for (int k = 0; k < 6; ++k) {
    const double a = k * kPi / 3 + kPi / 6;
    const double gx = q.x + 182 * std::cos(a), gy = q.y + 0.62 * 182 * std::sin(a);
    c.caminho(poligono({{gx, gy - 30}, {gx + 10, gy}, {gx, gy + 8}, {gx - 10, gy}}), gema);
  }
}

void BaseDesenhada::_fonteCodigo(Canvas& c, const QColor& cor, V2 p) {
  const double x = p.x, y = p.y;
  c.oval(centrado(x, y + 16, 300, 170), Tinta::deCor(Qt::black, 0.35));
  c.oval(centrado(x, y, 290, 160), Tinta::deCor(kPedraClara));
  c.oval(centrado(x, y, 250, 130), Tinta::deCor(misturarCor(cor, Qt::black, 0.35)));
  c.oval(centrado(x, y - 4, 230, 112), Tinta::deCor(cor, 0.55));
  const Tinta cristal = Tinta::deCor(misturarCor(cor, Qt::white, 0.35));
  for (const auto& [dx, altura] : {std::pair{-34.0, 90.0}, std::pair{0.0, 130.0}, std::pair{34.0, 96.0}})
    c.caminho(poligono({{x + dx, y - altura}, {x + dx + 18, y - 20}, {x + dx, y}, {x + dx - 18, y - 20}}), cristal);
}

void BaseDesenhada::_pilarCodigo(Canvas& c, V2 pe, int t, bool bandeira, bool translucido) {
  const double o = translucido ? 0.5 : 1;
  const double x = pe.x, y = pe.y;
  const QColor cor = Cores::time(t);
  c.oval(centrado(x, y, 70, 24), Tinta::deCor(Qt::black, 0.35));
  if (bandeira) {
    c.retangulo(QRectF(x - 4, y - 230, 8, 230), Tinta::deCor(kMastro));
    c.caminho(poligono({{x + 4, y - 220}, {x + 60, y - 220}, {x + 60, y - 110}, {x + 32, y - 128}, {x + 4, y - 110}}),
              Tinta::deCor(cor, o));
    c.circulo({x + 32, y - 180}, 11, Tinta::deCor(Qt::white, 0.7));
    return;
  }
  c.retangulo(QRectF(x - 26, y - 22, 52, 22), Tinta::deCor(kPedraClara, o));
  c.retangulo(QRectF(x - 18, y - 200, 36, 180), Tinta::deCor(kPedraClara, o));
  c.retangulo(QRectF(x - 6, y - 190, 12, 160), Tinta::deCor(cor, 0.7));
  c.caminho(poligono({{x, y - 262}, {x + 16, y - 214}, {x, y - 200}, {x - 16, y - 214}}), Tinta::deCor(cor, o));
}

void BaseDesenhada::_lojaCodigo(Canvas& c, V2 pe, int t, bool translucido) {
  const double o = translucido ? 0.5 : 1;
  const double x = pe.x, y = pe.y;
  const QColor cor = Cores::time(t);
  c.oval(centrado(x, y + 6, 290, 70), Tinta::deCor(Qt::black, 0.35 * o));
  for (const double px : {x - 118, x + 118}) c.retangulo(QRectF(px - 7, y - 190, 14, 190), Tinta::deCor(kMadeiraEscura, o));
  c.retanguloArredondado(QRectF(x - 130, y - 74, 260, 70), 8, 8, Tinta::deCor(kMadeiraEscura, o));
  c.retangulo(QRectF(x - 130, y - 78, 260, 12), Tinta::deCor(kMadeiraClara, o));
  const QColor bens[4] = {cor, tema::cor(tema::cores::ouro), QColor::fromRgba(0xFF9A7BFF), QColor::fromRgba(0xFF46E07A)};
  for (int k = 0; k < 5; ++k) {
    const double ex = x - 96 + 48 * k;
    const Tinta tb = Tinta::deCor(bens[k % 4], o);
    if (k % 2 == 0) {
      c.circulo({ex, y - 92}, 13, tb);
      c.retangulo(QRectF(ex - 4, y - 116, 8, 12), Tinta::deCor(kPedraClara, o));
      c.circulo({ex - 4, y - 96}, 4, Tinta::deCor(Qt::white, 0.6 * o));
    } else {
      c.caminho(poligono({{ex, y - 124}, {ex + 11, y - 92}, {ex, y - 82}, {ex - 11, y - 92}}), tb);
    }
  }
  const QPainterPath toldo = poligono({{x - 150, y - 176}, {x - 112, y - 236}, {x + 112, y - 236}, {x + 150, y - 176}});
  c.caminho(toldo, Tinta::deCor(kCreme, o));
  c.salvar();
  c.recortar(toldo);
  for (const int j : {-4, -2, 0, 2, 4}) c.retangulo(QRectF(x + 34 * j - 17, y - 240, 34, 70), Tinta::deCor(cor, o));
  c.restaurar();
  for (int j = 0; j < 9; ++j) c.circulo({x - 132 + 37.5 * j, y - 176}, 17, Tinta::deCor(j % 2 == 0 ? cor : kCreme, o));
  c.circulo({x, y - 258}, 26, Tinta::deCor(kMadeiraEscura, o));
  c.circulo({x, y - 258}, 18, Tinta::deCor(tema::cor(tema::cores::ouro), o));
  c.circulo({x, y - 258}, 8, Tinta::deCor(kMadeiraEscura, o));
}
