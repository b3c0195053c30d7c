// Build tool: draws the game's own small icons into a folder (the build's "assets/art"), from the
// game's tables, so that a fresh install without downloaded content tells its things apart:
//
//   itens/<id>.png          every shop item: the emblem of its main statistic (blade, bow, orb,
//                           shield, boots, flask …; gold when the item has a passive) on its
//                           category's colour, the emblem of its second statistic in a corner, a
//                           frame for its price band, a bolt for an active
//   skills/<hero>_<key>.png every hero's s1, s2, s3, ult (framed in gold) and passiva (round):
//                           the shape of the skill's kind, a badge for its effect (slow, stun,
//                           root, push, burn, shield, heal), on the hero's colour
//   centelhas/<id>.png, ressonancias/<id>.png, ligas/<id>.png, moedas/ouro.png
//   unidades/sentinela.png, colosso.png, fera_furia.png, fera_fluxo.png: the objective and buff
//                           units as standing figures
//   objetivos/icone_tipo_<kind>.png: the river sentinel's five kinds for the objective row
//
//   vorane_gerar_emblemas <folder>
//
// Square icons are opaque 128-pixel pictures (the app crops them to its chamfered tiles); the
// league emblems, the coin, the units and the sentinel kinds have a transparent ground. Drawn on the kit's 24-unit grid with
// strokes no thinner than 2 units, so each reads at 18 pixels and at twice the size. The same
// tables make the same bytes.
//
// The pictures are packaged assets of the build (none is in the repository): `Arte::carregar`
// lists them, so `Arte::existe` finds them, and a downloaded content file at the same path still
// wins, since the asset bundle serves a downloaded blob first. Heroes, skins, arenas, screen
// backgrounds and splash art are not drawn here: their elements keep their painted fallbacks.
#include "dados/herois.hpp"
#include "dados/itens.hpp"
#include "ferramentas/pincel.hpp"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QHash>
#include <QImageWriter>
#include <QVector>

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <string>
#include <tuple>

namespace {

using namespace pincel;
constexpr int lado = 128;

const QColor escuro = QColor::fromRgba(0xFF060D16);
const QColor tinta = QColor(0xF4, 0xF8, 0xFC);

QColor misturar(QColor a, QColor b, double t) {
  return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t), float(a.greenF() + (b.greenF() - a.greenF()) * t),
                          float(a.blueF() + (b.blueF() - a.blueF()) * t), float(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

QString qs(std::string_view v) { return QString::fromUtf8(v.data(), qsizetype(v.size())); }

// ---- Emblems (a glyph on the 24-unit grid, centred on 12, 12, in the pen's colour) ----

enum class Emblema {
  lamina, arco, mira, orbe, ampulheta, coracao, escudo, runa, bota, gota, folha, cruz, lanca, cristal, garra,
  cruzPartida, martelo, ancora, frasco,
  // Skills.
  cometa, impacto, investida, leque, aura, pulso, salto, zona,
  // Effects and marks.
  floco, atordoar, corrente, empurrar, chama, raio, estrela, elo, foice, torre
};

void emblema(Pincel& b, Emblema e) {
  switch (e) {
    case Emblema::lamina:
      b.cheio({P(19.5, 3), P(21, 4.5), P(11, 15.5), P(8.5, 13)});
      b.linha({P(6, 11.5), P(12.5, 18)}, 2.4);
      b.linha({P(8, 16), P(4, 20)}, 2.8);
      break;
    case Emblema::arco:
      b.arco(P(7, 17), 12, 0, 90, 2.4);
      b.linha({P(7, 5), P(19, 17)}, 1.2);
      b.linha({P(6, 18), P(17.5, 6.5)}, 2);
      b.cheio({P(19.5, 4.5), P(18.8, 9), P(15, 5.2)});
      break;
    case Emblema::mira:
      b.anel(P(12, 12), 6.5, 2.2);
      b.linha({P(12, 2.5), P(12, 7.5)}, 2.2);
      b.linha({P(12, 16.5), P(12, 21.5)}, 2.2);
      b.linha({P(2.5, 12), P(7.5, 12)}, 2.2);
      b.linha({P(16.5, 12), P(21.5, 12)}, 2.2);
      b.disco(P(12, 12), 1.8);
      break;
    case Emblema::orbe:
      b.disco(P(12, 11), 5.2);
      b.anel(P(12, 11), 8, 1.6);
      b.cheio({P(8, 19), P(16, 19), P(14.5, 21.5), P(9.5, 21.5)});
      break;
    case Emblema::ampulheta:
      b.linha({P(6, 3.5), P(18, 3.5)}, 2.2);
      b.linha({P(6, 20.5), P(18, 20.5)}, 2.2);
      b.contorno({P(7.5, 4), P(16.5, 4), P(12, 12), P(16.5, 20), P(7.5, 20), P(12, 12)}, 2);
      b.cheio({P(9, 19.5), P(15, 19.5), P(12, 15)});
      break;
    case Emblema::coracao: {
      QPainterPath c;
      c.moveTo(12, 20.5);
      c.cubicTo(4, 15, 2.5, 10.5, 4.5, 7);
      c.cubicTo(6.5, 3.5, 10.5, 4, 12, 7.5);
      c.cubicTo(13.5, 4, 17.5, 3.5, 19.5, 7);
      c.cubicTo(21.5, 10.5, 20, 15, 12, 20.5);
      c.closeSubpath();
      b.caminhoCheio(c);
      break;
    }
    case Emblema::escudo:
      b.caminhoCheio(escudoCaminho(5, 3, 19, 21.5));
      break;
    case Emblema::runa: {
      b.caminho(escudoCaminho(5, 3, 19, 21.5), 2.2);
      QPainterPath c;
      estrelaCaminho(c, P(12, 11.5), 4.2);
      b.caminhoCheio(c);
      break;
    }
    case Emblema::bota:
      b.cheio({P(8, 3.5), P(14, 3.5), P(14, 13), P(20.5, 16), P(20.5, 20), P(6, 20), P(6, 16), P(8, 13)});
      b.linha({P(1.5, 9), P(5, 9)}, 2);
      b.linha({P(0.5, 13.5), P(4, 13.5)}, 2);
      break;
    case Emblema::gota: {
      QPainterPath c;
      c.moveTo(12, 2.5);
      c.cubicTo(15, 8, 18.5, 11.5, 18.5, 15);
      c.cubicTo(18.5, 19, 15.5, 21.5, 12, 21.5);
      c.cubicTo(8.5, 21.5, 5.5, 19, 5.5, 15);
      c.cubicTo(5.5, 11.5, 9, 8, 12, 2.5);
      c.closeSubpath();
      b.caminhoCheio(c);
      break;
    }
    case Emblema::folha: {
      QPainterPath c;
      c.moveTo(5, 19);
      c.cubicTo(4, 10, 10, 4, 20, 4);
      c.cubicTo(20, 14, 14, 20, 5, 19);
      c.closeSubpath();
      b.caminhoCheio(c);
      b.linha({P(3, 21), P(12, 12)}, 2);
      break;
    }
    case Emblema::cruz:
      b.cheio({P(9.5, 3.5), P(14.5, 3.5), P(14.5, 9.5), P(20.5, 9.5), P(20.5, 14.5), P(14.5, 14.5), P(14.5, 20.5),
               P(9.5, 20.5), P(9.5, 14.5), P(3.5, 14.5), P(3.5, 9.5), P(9.5, 9.5)});
      break;
    case Emblema::lanca:
      b.linha({P(4, 20), P(15, 9)}, 2.4);
      b.cheio({P(20.5, 3.5), P(18.5, 11.5), P(12.5, 5.5)});
      break;
    case Emblema::cristal:
      b.cheio({P(12, 2.5), P(18, 9), P(12, 21.5), P(6, 9)});
      break;
    case Emblema::garra:
      for (int i = 0; i < 3; ++i) {
        const double x = 6 + i * 4.5;
        b.cheio({P(x + 3, 3), P(x + 4.2, 4), P(x - 1, 20.5), P(x - 2.2, 19.5)});
      }
      break;
    case Emblema::cruzPartida:
      b.cheio({P(9.5, 3.5), P(14.5, 3.5), P(14.5, 9.5), P(20.5, 9.5), P(20.5, 14.5), P(14.5, 14.5), P(14.5, 20.5),
               P(9.5, 20.5), P(9.5, 14.5), P(3.5, 14.5), P(3.5, 9.5), P(9.5, 9.5)});
      b.cor(escuro);
      b.linha({P(3, 21), P(21, 3)}, 2.4);
      break;
    case Emblema::martelo:
      b.cheio({P(5, 4), P(15, 4), P(15, 10), P(5, 10)});
      b.linha({P(10, 10), P(10, 21)}, 2.6);
      b.cheio({P(15, 5.5), P(19.5, 4), P(19.5, 10), P(15, 8.5)});
      break;
    case Emblema::ancora:
      b.anel(P(12, 5), 2.2, 2);
      b.linha({P(12, 7.5), P(12, 20.5)}, 2.4);
      b.linha({P(8, 10.5), P(16, 10.5)}, 2);
      b.arco(P(12, 13), 7.5, 180, 180, 2.4);
      break;
    case Emblema::frasco:
      b.linha({P(9.5, 3.5), P(14.5, 3.5)}, 2.2);
      b.cheio({P(10, 4.5), P(14, 4.5), P(14, 9), P(19, 15), P(19, 19), P(16.5, 21), P(7.5, 21), P(5, 19), P(5, 15), P(10, 9)});
      break;
    case Emblema::cometa:
      b.disco(P(16, 8), 4.2);
      b.linha({P(12.5, 11.5), P(4, 20)}, 2.4);
      b.linha({P(14.5, 13), P(9, 18.5)}, 1.8);
      b.linha({P(11, 9.5), P(5.5, 15)}, 1.8);
      break;
    case Emblema::impacto: {
      QPainterPath c;
      estrelaCaminho(c, P(12, 12), 6.5);
      b.caminhoCheio(c);
      b.arco(P(12, 12), 9.5, 20, 50, 2);
      b.arco(P(12, 12), 9.5, 110, 50, 2);
      b.arco(P(12, 12), 9.5, 200, 50, 2);
      b.arco(P(12, 12), 9.5, 290, 50, 2);
      break;
    }
    case Emblema::investida:
      b.cheio({P(5, 5), P(11, 5), P(18, 12), P(11, 19), P(5, 19), P(12, 12)});
      b.cheio({P(13, 7), P(16, 7), P(21, 12), P(16, 17), P(13, 17), P(18, 12)});
      break;
    case Emblema::leque: {
      QPainterPath c;
      c.moveTo(4, 20);
      c.arcTo(QRectF(-13, 3, 34, 34), 20, 70);
      c.closeSubpath();
      b.caminhoCheio(c);
      b.cor(escuro);
      b.arco(P(4, 20), 10, 20, 70, 1.6);
      break;
    }
    case Emblema::aura:
      b.cheio({P(12, 3), P(18.5, 10.5), P(14.5, 10.5), P(14.5, 17), P(9.5, 17), P(9.5, 10.5), P(5.5, 10.5)});
      b.linha({P(6, 20.5), P(18, 20.5)}, 2.2);
      break;
    case Emblema::pulso:
      b.disco(P(12, 12), 3);
      b.anel(P(12, 12), 6.5, 2);
      b.anel(P(12, 12), 10, 1.6);
      break;
    case Emblema::salto:
      b.arco(P(12, 16), 8.5, 20, 140, 3);
      b.cheio({P(21, 15.5), P(16.5, 11.5), P(22.5, 9.5)});
      b.disco(P(4.5, 19), 2.2);
      b.disco(P(19.5, 19), 2.2);
      break;
    case Emblema::zona:
      b.caminho([] {
        QPainterPath c;
        c.addEllipse(QRectF(3, 13, 18, 8));
        return c;
      }(), 2.2);
      b.linha({P(8, 15), P(8, 7)}, 2);
      b.linha({P(12, 14), P(12, 3.5)}, 2);
      b.linha({P(16, 15), P(16, 7)}, 2);
      break;
    case Emblema::floco:
      for (int i = 0; i < 3; ++i) {
        const double a = i * std::numbers::pi / 3;
        const P d(std::cos(a) * 8.5, std::sin(a) * 8.5);
        b.linha({P(12, 12) - d, P(12, 12) + d}, 2.2);
      }
      b.disco(P(12, 12), 2.4);
      break;
    case Emblema::atordoar: {
      QPainterPath c;
      estrelaCaminho(c, P(7, 9), 4);
      estrelaCaminho(c, P(17, 8), 3.4);
      estrelaCaminho(c, P(12, 17), 4.2);
      b.caminhoCheio(c);
      break;
    }
    case Emblema::corrente:
      b.caminho([] {
        QPainterPath c;
        c.addRoundedRect(QRectF(2.5, 8, 11, 8), 4, 4);
        c.addRoundedRect(QRectF(10.5, 8, 11, 8), 4, 4);
        return c;
      }(), 2.2);
      break;
    case Emblema::empurrar:
      b.linha({P(3, 12), P(13, 12)}, 2.6);
      b.cheio({P(12, 5), P(21, 12), P(12, 19)});
      break;
    case Emblema::chama:
      b.cheio({P(12, 2.5), P(17.5, 10), P(18.5, 15), P(15.5, 20), P(12, 21.5), P(8.5, 20), P(5.5, 15), P(7, 9.5), P(9.5, 12),
               P(10, 6.5)});
      break;
    case Emblema::raio:
      b.cheio({P(14, 2), P(5, 13.5), P(11, 13.5), P(9.5, 22), P(19, 10), P(13, 10)});
      break;
    case Emblema::estrela: {
      QPainterPath c;
      estrelaCaminho(c, P(12, 12.5), 9.5);
      b.caminhoCheio(c);
      break;
    }
    case Emblema::elo:
      b.anel(P(8.5, 12), 5, 2.4);
      b.anel(P(15.5, 12), 5, 2.4);
      break;
    case Emblema::foice:
      b.linha({P(6, 21), P(15, 4)}, 2.4);
      b.caminhoCheio([] {
        QPainterPath c;
        c.moveTo(14, 4);
        c.cubicTo(19, 3.5, 21.5, 7, 21.5, 11);
        c.cubicTo(19.5, 8.5, 17, 7.5, 13, 8);
        c.closeSubpath();
        return c;
      }());
      break;
    case Emblema::torre:
      b.cheio({P(5, 3.5), P(8, 3.5), P(8, 6), P(10.5, 6), P(10.5, 3.5), P(13.5, 3.5), P(13.5, 6), P(16, 6), P(16, 3.5),
               P(19, 3.5), P(19, 9), P(17, 11), P(17, 20.5), P(7, 20.5), P(7, 11), P(5, 9)});
      break;
  }
}

// An emblem with a dark outline, so that it keeps its shape over any ground at a small size.
void emblemaLegivel(QPainter& p, Emblema e, QColor cor, QTransform onde = {}) {
  p.save();
  p.setTransform(onde, true);
  for (const P& d : {P(0.7, 0.9), P(-0.5, 0.6)}) {
    p.save();
    p.translate(d);
    Pincel sombra(p, QColor(6, 13, 22, 170));
    emblema(sombra, e);
    p.restore();
  }
  Pincel b(p, cor);
  emblema(b, e);
  p.restore();
}

QTransform escala(double fator, P centro = P(12, 12)) {
  QTransform t;
  t.translate(centro.x(), centro.y());
  t.scale(fator, fator);
  t.translate(-12, -12);
  return t;
}

// A small round badge in a corner holding a second emblem.
void selo(QPainter& p, Emblema e, QColor fundo, QColor cor, P centro = P(18.2, 18.2)) {
  Pincel b(p, escuro);
  b.disco(centro, 5.6);
  b.cor(fundo);
  b.disco(centro, 4.8);
  emblemaLegivel(p, e, cor, escala(0.36, centro));
}

// ---- Grounds and frames ----

// Flat tones only (a lit facet over the base), which keeps the pictures small.
void fundo(QPainter& p, QColor cor) {
  p.fillRect(QRectF(0, 0, 24, 24), misturar(cor, escuro, 0.78));
  QPainterPath faceta;
  faceta.moveTo(0, 0);
  faceta.lineTo(24, 0);
  faceta.lineTo(0, 24);
  faceta.closeSubpath();
  p.fillPath(faceta, misturar(cor, escuro, 0.66));
}

// The frame of a price band (0 basic, 1 middle, 2 top) or of an ultimate (3).
void moldura(QPainter& p, QColor cor, int banda) {
  Pincel b(p, misturar(cor, tinta, 0.3));
  switch (banda) {
    case 0:
      b.chanfro(QRectF(1, 1, 22, 22), 3.5, 1.2);
      break;
    case 1:
      b.chanfro(QRectF(1, 1, 22, 22), 3.5, 1.6);
      b.cor(misturar(cor, escuro, 0.2));
      b.chanfro(QRectF(2.8, 2.8, 18.4, 18.4), 2.6, 0.8);
      break;
    default: {
      const QColor dourado = QColor::fromRgba(0xFFFFC65C);
      b.cor(dourado);
      b.chanfro(QRectF(1, 1, 22, 22), 3.5, 1.8);
      b.cor(misturar(dourado, escuro, 0.3));
      b.chanfro(QRectF(3, 3, 18, 18), 2.6, 0.9);
      b.cor(dourado);
      b.cheio({P(21.5, 0.5), P(23.5, 0.5), P(23.5, 2.5)});
      b.cheio({P(0.5, 21.5), P(2.5, 23.5), P(0.5, 23.5)});
      if (banda == 3) b.cheio({P(9, 0.5), P(12, 3.5), P(15, 0.5)});
      break;
    }
  }
}

// Up to three small pips in the top-left corner: tell apart icons that would otherwise match.
void pips(QPainter& p, int n, QColor cor) {
  Pincel b(p, escuro);
  for (int i = 0; i < n; ++i) {
    b.cor(escuro);
    b.disco(P(5 + i * 3, 5), 1.5);
    b.cor(cor);
    b.disco(P(5 + i * 3, 5), 1);
  }
}

// ---- Items ----

QColor corCategoria(CategoriaItem c) {
  switch (c) {
    case CategoriaItem::movimento: return QColor::fromRgba(0xFF27E8D2);
    case CategoriaItem::ataque: return QColor::fromRgba(0xFFFF6A4D);
    case CategoriaItem::magia: return QColor::fromRgba(0xFFB36BFF);
    case CategoriaItem::defesa: return QColor::fromRgba(0xFF59B8FF);
    case CategoriaItem::suporte: return QColor::fromRgba(0xFF6EE7A0);
  }
  return QColor::fromRgba(0xFF9DB3C6);
}

// The statistics of a bonus, each weighed by a typical amount, largest first.
std::vector<std::pair<double, Emblema>> estatisticas(const Bonus& b) {
  std::vector<std::pair<double, Emblema>> v{
      {b.ataque / 40, Emblema::lamina},           {b.poder / 60, Emblema::orbe},
      {b.vida / 350, Emblema::coracao},           {b.armadura / 30, Emblema::escudo},
      {b.resistencia / 30, Emblema::runa},        {b.velAtaquePct / 0.25, Emblema::arco},
      {b.critico / 0.2, Emblema::mira},           {b.reducaoRecarga / 0.15, Emblema::ampulheta},
      {b.rouboVida / 0.12, Emblema::gota},        {b.vampirismo / 0.12, Emblema::gota},
      {b.velocidade / 40 + b.velocidadePct / 0.08, Emblema::bota},
      {b.penetracao / 12, Emblema::lanca},        {b.penetracaoMagica / 12, Emblema::cristal},
      {b.regeneracao / 10, Emblema::folha},       {b.curaEscudo / 0.12, Emblema::cruz},
      {b.danoFeras / 0.2, Emblema::garra},        {b.cortaCura / 0.3, Emblema::cruzPartida},
      {b.danoEscudoExtra / 0.3, Emblema::martelo}, {b.tenacidade / 0.25, Emblema::ancora},
  };
  std::stable_sort(v.begin(), v.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  while (!v.empty() && v.back().first <= 0) v.pop_back();
  return v;
}

struct DesenhoItem {
  Emblema principal = Emblema::frasco;
  std::optional<Emblema> segundo;
  int banda = 0;
  bool ativo = false;
  int pips = 0;
};

DesenhoItem desenhoItem(const ItemDef& it) {
  DesenhoItem d;
  const auto est = estatisticas(it.bonus);
  if (it.botas) {
    d.principal = Emblema::bota;
    for (const auto& [peso, e] : est)
      if (e != Emblema::bota) {
        d.segundo = e;
        break;
      }
  } else {
    if (!est.empty()) d.principal = est[0].second;
    for (std::size_t i = 1; i < est.size(); ++i)
      if (est[i].second != d.principal) {
        d.segundo = est[i].second;
        break;
      }
  }
  d.banda = it.componente || it.preco < 900 ? 0 : it.preco < 2200 ? 1 : 2;
  d.ativo = it.ativo.has_value();
  return d;
}

void pintarItem(QPainter& p, const ItemDef& it, const DesenhoItem& d) {
  const QColor cor = corCategoria(it.categoria);
  fundo(p, cor);
  moldura(p, cor, d.banda);
  // Items with a passive carry their emblem in warm gold.
  const QColor corEmblema = it.passiva ? QColor(0xFF, 0xE2, 0x9E) : tinta;
  emblemaLegivel(p, d.principal, corEmblema, escala(d.segundo ? 0.66 : 0.74, d.segundo ? P(10.8, 10.8) : P(12, 12)));
  if (d.segundo) selo(p, *d.segundo, misturar(cor, escuro, 0.45), misturar(cor, tinta, 0.55));
  if (d.ativo) {
    Pincel b(p, escuro);
    b.disco(P(18.6, 5.4), 3.6);
    emblemaLegivel(p, Emblema::raio, QColor::fromRgba(0xFFFFC65C), escala(0.27, P(18.6, 5.4)));
  }
  pips(p, d.pips, misturar(cor, tinta, 0.6));
}

// ---- Skills ----

Emblema emblemaTipo(TipoSkill t) {
  switch (t) {
    case TipoSkill::projetil: return Emblema::cometa;
    case TipoSkill::area: return Emblema::impacto;
    case TipoSkill::investida: return Emblema::investida;
    case TipoSkill::cone: return Emblema::leque;
    case TipoSkill::proprio: return Emblema::aura;
    case TipoSkill::emVolta: return Emblema::pulso;
    case TipoSkill::alvo: return Emblema::salto;
    case TipoSkill::zona: return Emblema::zona;
  }
  return Emblema::estrela;
}

// The badge of what a skill does besides damage: its crowd control, else a shield or a heal.
std::optional<Emblema> seloSkill(const SkillDef& s) {
  switch (s.efeito) {
    case Efeito::lento: return Emblema::floco;
    case Efeito::atordoa: return Emblema::atordoar;
    case Efeito::prende: return Emblema::corrente;
    case Efeito::empurra: return Emblema::empurrar;
    case Efeito::queima: return Emblema::chama;
    case Efeito::nenhum: break;
  }
  if (s.escudoBase > 0 || s.escudoRazaoVida > 0 || s.escudoRazaoPoder > 0) return Emblema::escudo;
  if (s.curaBase > 0 || s.curaRazaoPoder > 0 || s.curaRazaoVida > 0 || s.zonaCura > 0) return Emblema::cruz;
  if (s.bonusVelocidade > 0) return Emblema::bota;
  if (s.bonusVelAtaque > 0 || s.cargas > 0) return Emblema::arco;
  return std::nullopt;
}

QColor corDano(TipoDano t) {
  switch (t) {
    case TipoDano::magico: return QColor(0xDC, 0xD2, 0xFF);
    case TipoDano::verdadeiro: return QColor(0xFF, 0xF1, 0xC8);
    case TipoDano::fisico: break;
  }
  return tinta;
}

std::pair<Emblema, std::optional<Emblema>> desenhoPassiva(TipoPassiva t) {
  switch (t) {
    case TipoPassiva::escudoVidaBaixa: return {Emblema::escudo, Emblema::coracao};
    case TipoPassiva::escudoAposSkill: return {Emblema::escudo, Emblema::raio};
    case TipoPassiva::golpeForteAposSkill: return {Emblema::lamina, Emblema::raio};
    case TipoPassiva::enesimoGolpe: return {Emblema::garra, std::nullopt};
    case TipoPassiva::terceiroAcerto: return {Emblema::mira, Emblema::estrela};
    case TipoPassiva::queimaSkill: return {Emblema::chama, std::nullopt};
    case TipoPassiva::velocidadeAoAcertar: return {Emblema::bota, Emblema::raio};
    case TipoPassiva::regenAura: return {Emblema::folha, std::nullopt};
    case TipoPassiva::armaduraPorInimigo: return {Emblema::runa, std::nullopt};
    case TipoPassiva::aceleraGolpes: return {Emblema::investida, std::nullopt};
    case TipoPassiva::ressonanciaContato: return {Emblema::elo, std::nullopt};
    case TipoPassiva::memoriaCura: return {Emblema::cruz, Emblema::ampulheta};
  }
  return {Emblema::estrela, std::nullopt};
}

void pintarSkill(QPainter& p, QColor cor, const SkillDef& s, bool ult, int nPips) {
  fundo(p, cor);
  moldura(p, cor, ult ? 3 : 0);
  const std::optional<Emblema> extra = seloSkill(s);
  emblemaLegivel(p, emblemaTipo(s.tipo), corDano(s.tipoDano), escala(extra ? 0.66 : 0.74, extra ? P(10.8, 11) : P(12, 12.3)));
  if (extra) selo(p, *extra, misturar(cor, escuro, 0.45), misturar(cor, tinta, 0.6));
  pips(p, nPips, misturar(cor, tinta, 0.6));
}

void pintarPassiva(QPainter& p, QColor cor, const PassivaDef& pas) {
  fundo(p, misturar(cor, escuro, 0.25));
  Pincel b(p, misturar(cor, tinta, 0.35));
  b.anel(P(12, 12), 10.4, 1.6);
  const auto [principal, extra] = desenhoPassiva(pas.tipo);
  emblemaLegivel(p, principal, tinta, escala(extra ? 0.56 : 0.62, extra ? P(11, 11) : P(12, 12)));
  if (extra) selo(p, *extra, misturar(cor, escuro, 0.45), misturar(cor, tinta, 0.6), P(17.3, 17.3));
}

// ---- Spells, resonances, leagues, coin ----

Emblema emblemaCentelha(std::string_view id) {
  static const std::map<std::string_view, Emblema> m{
      {"salto", Emblema::salto},   {"restauro", Emblema::cruz}, {"ignicao", Emblema::chama},
      {"egide", Emblema::escudo},  {"ceifa", Emblema::foice},   {"arrancada", Emblema::bota},
  };
  const auto it = m.find(id);
  return it == m.end() ? Emblema::estrela : it->second;
}

Emblema emblemaRessonancia(std::string_view id) {
  static const std::map<std::string_view, Emblema> m{
      {"assalto", Emblema::lamina}, {"arcana", Emblema::orbe}, {"bastiao", Emblema::torre},
      {"caca", Emblema::garra},     {"elo", Emblema::elo},
  };
  const auto it = m.find(id);
  return it == m.end() ? Emblema::estrela : it->second;
}

// The leagues, lowest first, in their colours.
constexpr std::array<std::pair<const char*, QRgb>, 7> ligas{{
    {"brasa", 0xFFE0703A}, {"cobalto", 0xFF4F8CFF}, {"ambar", 0xFFFFB347}, {"prisma", 0xFFB68CFF},
    {"solar", 0xFFFFE066}, {"astral", 0xFF9FF3FF}, {"zelvante", 0xFFFF4FA3},
}};

// A crest in the league's colour: a star with one point more per league, wings from the fourth
// league on and a crown on the last two.
void pintarLiga(QPainter& p, int posicao, QColor cor) {
  Pincel b(p, escuro);
  if (posicao >= 3) {
    const QColor asa = misturar(cor, tinta, 0.15);
    b.cor(escuro);
    b.cheio({P(5.5, 8), P(0.5, 6), P(2, 11), P(0.8, 14), P(5.5, 15)});
    b.cheio({P(18.5, 8), P(23.5, 6), P(22, 11), P(23.2, 14), P(18.5, 15)});
    b.cor(asa);
    b.cheio({P(5.5, 8.8), P(1.6, 7.2), P(2.8, 11), P(1.8, 13.4), P(5.5, 14.2)});
    b.cheio({P(18.5, 8.8), P(22.4, 7.2), P(21.2, 11), P(22.2, 13.4), P(18.5, 14.2)});
  }
  if (posicao >= 5) {
    b.cor(escuro);
    b.cheio({P(7, 3.6), P(8.5, 0.2), P(10.5, 2.2), P(12, -0.2), P(13.5, 2.2), P(15.5, 0.2), P(17, 3.6)});
    b.cor(QColor::fromRgba(0xFFFFE066));
    b.cheio({P(7.8, 3.2), P(8.8, 1.2), P(10.6, 3), P(12, 0.9), P(13.4, 3), P(15.2, 1.2), P(16.2, 3.2)});
  }
  const QPainterPath crista = escudoCaminho(4.5, 3, 19.5, 23.5);
  p.fillPath(crista, misturar(cor, escuro, 0.35));
  QPainterPath metade;
  metade.addRect(QRectF(4, 2, 8, 22));
  p.fillPath(crista.intersected(metade), misturar(cor, tinta, 0.12));
  p.strokePath(crista, QPen(escuro, 1.2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
  QPainterPath estrela;
  const int pontas = posicao + 3;
  for (int i = 0; i < 2 * pontas; ++i) {
    const double a = -std::numbers::pi / 2 + i * std::numbers::pi / pontas;
    const double r = i % 2 == 0 ? 5.6 : 2.6;
    const P pt = P(12, 12.3) + P(std::cos(a), std::sin(a)) * r;
    if (i == 0) estrela.moveTo(pt);
    else estrela.lineTo(pt);
  }
  estrela.closeSubpath();
  p.strokePath(estrela, QPen(escuro, 1.4, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
  p.fillPath(estrela, tinta);
}

void pintarOuro(QPainter& p) {
  const QColor ouro = QColor::fromRgba(0xFFFFC65C);
  Pincel b(p, escuro);
  b.disco(P(12, 12), 10.5);
  b.cor(misturar(ouro, escuro, 0.2));
  b.disco(P(12, 12), 9.6);
  b.cor(misturar(ouro, tinta, 0.2));
  b.disco(P(11.4, 11.4), 8.4);
  b.cor(misturar(ouro, escuro, 0.45));
  b.anel(P(12, 12), 7.2, 1.2);
  QPainterPath c;
  estrelaCaminho(c, P(12, 12.4), 5);
  b.caminhoCheio(c);
}

// ---- Objective and camp units ----
//
// Figures on a transparent ground, standing on the bottom of the picture: the match draws them as
// the unit in the world (feet at the bottom), the tutorial as figures and the target frame in a
// small circle. Flat tones with a dark outline.

void figura(QPainter& p, const QPainterPath& forma, QColor cor) {
  p.strokePath(forma, QPen(escuro, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.fillPath(forma, cor);
}

QPainterPath poligono(std::initializer_list<P> pts) {
  QPainterPath c;
  bool primeiro = true;
  for (const P& pt : pts) {
    if (primeiro) c.moveTo(pt);
    else c.lineTo(pt);
    primeiro = false;
  }
  c.closeSubpath();
  return c;
}

QPainterPath elipse(P centro, double rx, double ry) {
  QPainterPath c;
  c.addEllipse(centro, rx, ry);
  return c;
}

void sombraNoChao(QPainter& p, double rx) { p.fillPath(elipse(P(12, 22), rx, 1.6), QColor(6, 13, 22, 110)); }

// The neutral objective: a crystal with one eye over a stone pedestal, two shards beside it.
void pintarSentinela(QPainter& p) {
  const QColor ambar = QColor::fromRgba(0xFFFFB347), pedra = QColor(0x8A, 0x97, 0xA8);
  sombraNoChao(p, 7);
  figura(p, poligono({P(6.5, 22), P(17.5, 22), P(16, 18.5), P(8, 18.5)}), pedra);
  figura(p, poligono({P(12, 1.5), P(18.5, 9.5), P(12, 18), P(5.5, 9.5)}), ambar);
  p.fillPath(poligono({P(12, 1.5), P(12, 18), P(5.5, 9.5)}), misturar(ambar, tinta, 0.3));
  figura(p, poligono({P(2.5, 8), P(4, 5.5), P(5, 8.5), P(3.5, 11)}), misturar(ambar, escuro, 0.15));
  figura(p, poligono({P(21.5, 8), P(20, 5.5), P(19, 8.5), P(20.5, 11)}), misturar(ambar, escuro, 0.15));
  QPainterPath olho;
  olho.moveTo(8.2, 9.5);
  olho.quadTo(12, 6.2, 15.8, 9.5);
  olho.quadTo(12, 12.8, 8.2, 9.5);
  olho.closeSubpath();
  figura(p, olho, tinta);
  p.fillPath(elipse(P(12, 9.5), 1.6, 1.6), escuro);
}

// The colossus: a broad stone giant with glowing eyes and a shield on its chest.
void pintarColosso(QPainter& p) {
  const QColor pedra = QColor(0x7D, 0x87, 0x96), brilho = QColor::fromRgba(0xFFFF9C3F);
  sombraNoChao(p, 9.5);
  figura(p, poligono({P(6.5, 15), P(10.8, 15), P(10.5, 22), P(6, 22)}), misturar(pedra, escuro, 0.2));
  figura(p, poligono({P(13.2, 15), P(17.5, 15), P(18, 22), P(13.5, 22)}), misturar(pedra, escuro, 0.2));
  figura(p, poligono({P(0.8, 8), P(4.6, 7), P(5, 17), P(1.6, 18.5)}), misturar(pedra, escuro, 0.1));
  figura(p, poligono({P(23.2, 8), P(19.4, 7), P(19, 17), P(22.4, 18.5)}), misturar(pedra, escuro, 0.1));
  figura(p, poligono({P(4, 6.5), P(20, 6.5), P(17.8, 16.5), P(6.2, 16.5)}), pedra);
  p.fillPath(poligono({P(4, 6.5), P(12, 6.5), P(12, 16.5), P(6.2, 16.5)}), misturar(pedra, tinta, 0.18));
  figura(p, poligono({P(9.2, 1.5), P(14.8, 1.5), P(15.4, 6.8), P(8.6, 6.8)}), pedra);
  p.fillRect(QRectF(9.8, 3.6, 1.6, 1.1), brilho);
  p.fillRect(QRectF(12.6, 3.6, 1.6, 1.1), brilho);
  figura(p, escudoCaminho(9.3, 8.4, 14.7, 15), brilho);
}

// A buff beast, front view: a hunched body, a head with horns (fury, red, flames on its back) or
// swept fins (flow, blue, water marks).
void pintarFera(QPainter& p, bool fluxo) {
  const QColor corpo = fluxo ? QColor::fromRgba(0xFF3FA7FF) : QColor::fromRgba(0xFFE0503A);
  const QColor marca = fluxo ? QColor(0xBF, 0xF4, 0xFF) : QColor::fromRgba(0xFFFFC65C);
  sombraNoChao(p, 8.5);
  if (fluxo) {
    figura(p, poligono({P(7.5, 7), P(1.5, 2.5), P(4, 9.5)}), misturar(corpo, tinta, 0.35));
    figura(p, poligono({P(16.5, 7), P(22.5, 2.5), P(20, 9.5)}), misturar(corpo, tinta, 0.35));
  } else {
    figura(p, poligono({P(3.5, 12), P(5, 7.5), P(7, 11)}), marca);
    figura(p, poligono({P(20.5, 12), P(19, 7.5), P(17, 11)}), marca);
  }
  figura(p, elipse(P(12, 15.5), 8.2, 6.2), corpo);
  p.fillPath(elipse(P(10.5, 14.5), 5, 4), misturar(corpo, tinta, 0.2));
  figura(p, poligono({P(6, 20.5), P(9.5, 20.5), P(9.5, 22.3), P(6, 22.3)}), misturar(corpo, escuro, 0.45));
  figura(p, poligono({P(14.5, 20.5), P(18, 20.5), P(18, 22.3), P(14.5, 22.3)}), misturar(corpo, escuro, 0.45));
  if (!fluxo) {
    const QColor chifre(0xF8, 0xE5, 0xAC);
    figura(p, poligono({P(8.2, 5.5), P(4.5, 0.8), P(9.6, 4.2)}), chifre);
    figura(p, poligono({P(15.8, 5.5), P(19.5, 0.8), P(14.4, 4.2)}), chifre);
  }
  figura(p, poligono({P(7.5, 4.5), P(16.5, 4.5), P(17.5, 9.5), P(12, 13.5), P(6.5, 9.5)}), misturar(corpo, escuro, 0.15));
  p.fillPath(poligono({P(8.6, 7.5), P(11, 8.6), P(8.9, 9.4)}), marca);
  p.fillPath(poligono({P(15.4, 7.5), P(13, 8.6), P(15.1, 9.4)}), marca);
  if (fluxo) {
    Pincel b(p, marca);
    b.arco(P(12, 17), 3.5, 200, 140, 1.2);
    b.arco(P(12, 17.5), 6, 215, 110, 1.2);
  }
}

// The river sentinel's kinds, as the match's objective row shows them (18 and 12 pixels): the
// kind's symbol in its colour on a dark disc ringed in the same colour. The symbols are the
// shapes the match draws for each kind when it has no picture (in the square -1..1).
struct TipoSentinela {
  const char* nome;
  QRgb cor;
};
constexpr std::array<TipoSentinela, 5> tiposSentinela{{
    {"brasa", 0xFFFF9254}, {"mare", 0xFF54C9F5}, {"vendaval", 0xFF8AE8BE}, {"rocha", 0xFFC3A0EC}, {"ancia", 0xFFFFDB79},
}};

QPainterPath simboloSentinela(std::size_t tipo) {
  switch (tipo) {
    case 0: return poligono({P(0, -1), P(0.75, 0.25), P(0.3, 0.9), P(-0.5, 0.8), P(-0.8, 0.2), P(-0.25, -0.25)});
    case 1: {
      QPainterPath gota;
      gota.moveTo(0, -1);
      gota.quadTo(1.4, 0.6, 0, 1);
      gota.quadTo(-1.4, 0.6, 0, -1);
      gota.closeSubpath();
      return gota;
    }
    case 2:
      return poligono({P(-1, -0.7), P(0.7, -0.7), P(1, -0.3), P(-0.3, 0.1), P(0.6, 0.1), P(-0.7, 1), P(-0.4, 0.25), P(-1, 0.25),
                       P(0.4, -0.35), P(-1, -0.35)});
    case 3: return poligono({P(-1, 0.6), P(-0.6, -0.6), P(0.3, -1), P(1, 0.1), P(0.6, 0.9), P(-0.6, 1)});
    default: return poligono({P(0, -1), P(1, 0), P(0, 1), P(-1, 0)});
  }
}

void pintarTipoSentinela(QPainter& p, std::size_t tipo) {
  const QColor cor = QColor::fromRgba(tiposSentinela[tipo].cor);
  p.fillPath(elipse(P(12, 12), 11.6, 11.6), QColor(6, 13, 22, 235));
  p.strokePath(elipse(P(12, 12), 10.4, 10.4), QPen(cor, 1.8));
  QTransform t;
  t.translate(12, 12);
  t.scale(7.2, 7.2);
  const QPainterPath forma = t.map(simboloSentinela(tipo));
  p.strokePath(forma, QPen(escuro, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.fillPath(forma, cor);
}

// ---- Files ----

// The picture with a palette of its 256 most frequent colours, every other colour (the rarer
// antialiased edge tones) drawn in its nearest: the flat tones keep their exact colour and the
// file shrinks to a few kilobytes. Ties go to the lower colour value, so the result is fixed.
QImage comPaleta(const QImage& img) {
  QHash<QRgb, int> frequencia;
  for (int y = 0; y < img.height(); ++y) {
    const auto* linha = reinterpret_cast<const QRgb*>(img.constScanLine(y));
    for (int x = 0; x < img.width(); ++x) ++frequencia[linha[x]];
  }
  std::vector<std::pair<int, QRgb>> ordem;
  for (auto it = frequencia.cbegin(); it != frequencia.cend(); ++it) ordem.push_back({-it.value(), it.key()});
  std::sort(ordem.begin(), ordem.end());
  QVector<QRgb> tabela;
  for (std::size_t i = 0; i < ordem.size() && i < 256; ++i) tabela.push_back(ordem[i].second);
  const auto distancia = [](QRgb a, QRgb b) {
    const int da = qAlpha(a) - qAlpha(b), dr = qRed(a) - qRed(b), dg = qGreen(a) - qGreen(b), db = qBlue(a) - qBlue(b);
    return 2 * da * da + dr * dr + dg * dg + db * db;
  };
  QHash<QRgb, uchar> indice;
  for (auto it = frequencia.cbegin(); it != frequencia.cend(); ++it) {
    int melhor = 0;
    for (int k = 1; k < tabela.size(); ++k)
      if (distancia(it.key(), tabela[k]) < distancia(it.key(), tabela[melhor])) melhor = k;
    indice.insert(it.key(), uchar(melhor));
  }
  QImage r(img.size(), QImage::Format_Indexed8);
  r.setColorTable(tabela);
  for (int y = 0; y < img.height(); ++y) {
    const auto* linha = reinterpret_cast<const QRgb*>(img.constScanLine(y));
    uchar* destino = r.scanLine(y);
    for (int x = 0; x < img.width(); ++x) destino[x] = indice.value(linha[x]);
  }
  return r;
}

template <typename F>
bool gravar(const QString& arquivo, bool transparente, F&& desenhar) {
  QImage img(lado, lado, QImage::Format_ARGB32_Premultiplied);
  img.fill(transparente ? QColor(Qt::transparent) : escuro);
  {
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(lado / grade, lado / grade);
    desenhar(p);
  }
  const QImage saida = comPaleta(img.convertToFormat(transparente ? QImage::Format_ARGB32 : QImage::Format_RGB32));
  QImageWriter w(arquivo, "png");
  w.setCompression(100);  // zlib level 9
  if (!w.write(saida)) {
    std::fprintf(stderr, "gerar_emblemas: %s: %s\n", qPrintable(arquivo), qPrintable(w.errorString()));
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "uso: %s <pasta>\n", argv[0]);
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QDir raiz(QString::fromLocal8Bit(argv[1]));
  for (const char* pasta : {"itens", "skills", "centelhas", "ressonancias", "ligas", "moedas", "unidades", "objetivos"})
    if (!raiz.mkpath(QLatin1String(pasta))) {
      std::fprintf(stderr, "gerar_emblemas: não foi possível criar %s/%s\n", argv[1], pasta);
      return 1;
    }
  bool ok = true;

  // Items: items that would draw alike get one pip more each, in table order.
  std::map<std::tuple<int, int, int, int, int>, int> iguais;
  for (const ItemDef& it : itens::tabelaItens) {
    DesenhoItem d = desenhoItem(it);
    const auto chave = std::make_tuple(int(it.categoria), int(d.principal), d.segundo ? int(*d.segundo) : -1, d.banda,
                                       2 * int(d.ativo) + int(it.passiva.has_value()));
    d.pips = std::min(3, iguais[chave]++);
    ok = gravar(raiz.filePath(QStringLiteral("itens/") + qs(it.id) + QStringLiteral(".png")), false,
                [&](QPainter& p) { pintarItem(p, it, d); }) && ok;
  }

  // Skills: within one hero, skills that would draw alike get pips.
  for (const HeroiDef& h : herois::tabelaHerois) {
    const QColor cor = QColor::fromRgba(h.cor);
    const QString base = QStringLiteral("skills/") + qs(h.id) + u'_';
    std::map<std::pair<int, int>, int> daqui;
    for (const SkillDef* s : {&h.s1, &h.s2, &h.s3, &h.ult}) {
      const bool ult = s == &h.ult;
      const std::optional<Emblema> extra = seloSkill(*s);
      const int n = ult ? 0 : std::min(3, daqui[{int(s->tipo), extra ? int(*extra) : -1}]++);
      ok = gravar(raiz.filePath(base + qs(h.chaveDe(*s)) + QStringLiteral(".png")), false,
                  [&](QPainter& p) { pintarSkill(p, cor, *s, ult, n); }) && ok;
    }
    ok = gravar(raiz.filePath(base + QStringLiteral("passiva.png")), false,
                [&](QPainter& p) { pintarPassiva(p, cor, h.passiva); }) && ok;
  }

  const QColor teal = QColor::fromRgba(0xFF27E8D2), roxo = QColor::fromRgba(0xFFB68CFF);
  for (const CentelhaDef& c : itens::tabelaCentelhas)
    ok = gravar(raiz.filePath(QStringLiteral("centelhas/") + qs(c.id) + QStringLiteral(".png")), false, [&](QPainter& p) {
      fundo(p, teal);
      moldura(p, teal, 1);
      emblemaLegivel(p, emblemaCentelha(c.id), tinta, escala(0.74));
    }) && ok;
  for (const RessonanciaDef& r : itens::tabelaRessonancias)
    ok = gravar(raiz.filePath(QStringLiteral("ressonancias/") + qs(r.id) + QStringLiteral(".png")), false, [&](QPainter& p) {
      fundo(p, roxo);
      Pincel b(p, misturar(roxo, tinta, 0.35));
      b.contorno({P(12, 1), P(22, 6.5), P(22, 17.5), P(12, 23), P(2, 17.5), P(2, 6.5)}, 1.4);
      emblemaLegivel(p, emblemaRessonancia(r.id), tinta, escala(0.68));
    }) && ok;
  for (std::size_t i = 0; i < ligas.size(); ++i)
    ok = gravar(raiz.filePath(QStringLiteral("ligas/") + QLatin1String(ligas[i].first) + QStringLiteral(".png")), true,
                [&](QPainter& p) { pintarLiga(p, int(i), QColor::fromRgba(ligas[i].second)); }) && ok;
  ok = gravar(raiz.filePath(QStringLiteral("moedas/ouro.png")), true, pintarOuro) && ok;
  ok = gravar(raiz.filePath(QStringLiteral("unidades/sentinela.png")), true, pintarSentinela) && ok;
  ok = gravar(raiz.filePath(QStringLiteral("unidades/colosso.png")), true, pintarColosso) && ok;
  ok = gravar(raiz.filePath(QStringLiteral("unidades/fera_furia.png")), true, [](QPainter& p) { pintarFera(p, false); }) && ok;
  ok = gravar(raiz.filePath(QStringLiteral("unidades/fera_fluxo.png")), true, [](QPainter& p) { pintarFera(p, true); }) && ok;
  for (std::size_t i = 0; i < tiposSentinela.size(); ++i)
    ok = gravar(raiz.filePath(QStringLiteral("objetivos/icone_tipo_") + QLatin1String(tiposSentinela[i].nome) + QStringLiteral(".png")),
                true, [&](QPainter& p) { pintarTipoSentinela(p, i); }) && ok;
  return ok ? 0 : 1;
}
