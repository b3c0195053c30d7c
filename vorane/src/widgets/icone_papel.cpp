/*
 * Shows a role's emblem, either as an image from the art folder or as a drawing in a given colour.
 * `_montar` decides between them by whether the role has an image file, and must run again
 * whenever the role changes; `paintEvent` draws only when there is no image. The drawing is done
 * by a painter object holding role and colour, which `definir` compares and replaces.
 */
#include "src/widgets/icone_papel.hpp"

#include "src/arte/arte.hpp"
#include "ui/kit/arte_elementos.hpp"

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <initializer_list>

namespace icone_papel {

QColor corDoPapel(Papel papel) {
  switch (papel) {
    case Papel::guardiao: return QColor::fromRgb(0xFFC65C);
    case Papel::vanguarda: return QColor::fromRgb(0xFF8A4C);
    case Papel::duelista: return QColor::fromRgb(0xFF5D7A);
    case Papel::arcanista: return QColor::fromRgb(0xB68CFF);
    case Papel::atirador: return QColor::fromRgb(0x7FE7FF);
    case Papel::tecela: return QColor::fromRgb(0x58E08F);
  }
  return QColor::fromRgb(0xFFC65C);
}

}  // namespace icone_papel

namespace {

QPainterPath poligono(std::initializer_list<QPointF> pontos, bool fechado = true) {
  QPainterPath c;
  bool primeiro = true;
  for (const QPointF& q : pontos) {
    if (primeiro) c.moveTo(q);
    else c.lineTo(q);
    primeiro = false;
  }
  if (fechado) c.closeSubpath();
  return c;
}

}  // namespace

void _PapelPintor::pintar(QPainter& p, const QRectF& caixa) const {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.translate(caixa.topLeft());
  // Shapes are given on a 24-unit grid and scaled by the width alone, so a square box is expected.
  // At 36 px k is 1.5 and the 1.8 outline becomes 2.7 px.
  const double k = caixa.width() / 24;
  p.scale(k, k);
  QPen contorno(cor, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  QColor fraca = cor;
  fraca.setAlphaF(cor.alphaF() * 0.22);
  // Changes the one pen shared by the strokes that follow, so a width set here lasts until the
  // next call and the order of calls matters.
  const auto largura = [&](double w) { contorno.setWidthF(w); };
  const auto preencher = [&](const QPainterPath& c) { p.fillPath(c, fraca); };
  const auto solido = [&](const QPainterPath& c) { p.fillPath(c, cor); };
  const auto tracar = [&](const QPainterPath& c) { p.strokePath(c, contorno); };
  const auto linha = [&](QPointF a, QPointF b) { tracar(poligono({a, b}, false)); };
  const auto ambos = [&](const QPainterPath& c) {
    preencher(c);
    tracar(c);
  };
  if (!papel) {
    largura(1.5);
    // Without a role four 6.5 squares are drawn, from 4 to 10.5 and from 13.5 to 20, which leaves
    // a gap of 3 and an equal margin of 4.
    for (const QPointF& o : {QPointF(4, 4), QPointF(13.5, 4), QPointF(4, 13.5), QPointF(13.5, 13.5)}) {
      QPainterPath q;
      q.addRect(QRectF(o, QSizeF(6.5, 6.5)));
      ambos(q);
    }
    p.restore();
    return;
  }
  switch (*papel) {
    case Papel::guardiao:
      ambos(poligono({{12, 2.5}, {20, 5.5}, {19, 13}, {12, 21.5}, {5, 13}, {4, 5.5}}));
      linha({12, 6}, {12, 18});
      break;
    case Papel::vanguarda:
      ambos(poligono({{5, 4}, {19, 4}, {19, 10}, {5, 10}}));
      largura(2.4);
      linha({12, 10}, {12, 21.5});
      largura(1.8);
      linha({9.5, 21.5}, {14.5, 21.5});
      break;
    case Papel::duelista:
      for (int lado = 0; lado < 2; ++lado) {
        // The second pass mirrors the shape about the middle of the grid: 3.5 becomes 20.5.
        const auto x = [lado](double v) { return lado ? 24 - v : v; };
        largura(1.5);
        ambos(poligono({{x(3.5), 3.5}, {x(6.5), 3.5}, {x(17), 14}, {x(14), 17}}));
        largura(1.8);
        linha({x(13.5), 19.5}, {x(19.5), 13.5});
        linha({x(17.5), 17.5}, {x(21), 21});
      }
      break;
    case Papel::arcanista: {
      QPainterPath circulo;
      circulo.addEllipse(QPointF(12, 12), 8.5, 8.5);
      largura(1.4);
      ambos(circulo);
      QPainterPath estrela;
      for (int i = 0; i < 8; ++i) {
        // Starts at the top and turns 45 degrees a step, with long and short radii alternating,
        // for a four-pointed star: i = 0 is (12, 4.5), i = 1 about (13.7, 10.3).
        const double a = (i * 45.0 - 90.0) * M_PI / 180.0;
        const double r = i % 2 == 0 ? 7.5 : 2.4;
        const QPointF q(12 + r * std::cos(a), 12 + r * std::sin(a));
        if (i == 0) estrela.moveTo(q);
        else estrela.lineTo(q);
      }
      estrela.closeSubpath();
      solido(estrela);
      break;
    }
    case Papel::atirador: {
      QPainterPath circulo;
      circulo.addEllipse(QPointF(12, 12), 7.5, 7.5);
      largura(1.6);
      ambos(circulo);
      linha({12, 1.5}, {12, 6.5});
      linha({12, 17.5}, {12, 22.5});
      linha({1.5, 12}, {6.5, 12});
      linha({17.5, 12}, {22.5, 12});
      QPainterPath ponto;
      ponto.addEllipse(QPointF(12, 12), 2, 2);
      solido(ponto);
      break;
    }
    case Papel::tecela: {
      largura(1.5);
      ambos(poligono({{12, 3}, {16.5, 12}, {12, 21}, {7.5, 12}}));
      largura(1.6);
      QPainterPath a;
      a.moveTo(2.5, 9);
      // A quadratic curve like this goes only halfway to its control point: from y = 9 toward 17
      // it reaches 13, and the mirrored one from 15 toward 7 reaches 11, so the two cross.
      a.quadTo(12, 17, 21.5, 9);
      tracar(a);
      QPainterPath b;
      b.moveTo(2.5, 15);
      b.quadTo(12, 7, 21.5, 15);
      tracar(b);
      break;
    }
  }
  p.restore();
}

IconePapel::IconePapel(std::optional<Papel> papel, double tamanho, QColor cor, QWidget* pai)
    : QWidget(pai), _tamanho(tamanho), _pintor(papel, std::move(cor)) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  const int l = static_cast<int>(std::ceil(tamanho));
  // Must come before `_montar`, which gives the image the widget's present rectangle.
  setFixedSize(l, l);
  _montar();
}

QString IconePapel::caminho(Papel papel) {
  return QStringLiteral("assets/art/ui/papel/papel_") + QString::fromUtf8(herois::nome(papel).data()) + QStringLiteral(".webp");
}

// Touches no member and does not look for an image, so it gives the drawing even for a role that
// has a file.
void IconePapel::pintar(QPainter& p, std::optional<Papel> papel, const QRectF& caixa, const QColor& cor) {
  _PapelPintor(papel, cor).pintar(p, caixa);
}

void IconePapel::definir(std::optional<Papel> papel, QColor cor) {
  const _PapelPintor novo(papel, std::move(cor));
  if (!novo.precisaRepintar(_pintor)) return;
  // Read before `_pintor` is replaced. A change of colour alone keeps the image.
  const bool mudouPapel = novo.papel != _pintor.papel;
  _pintor = novo;
  if (mudouPapel) _montar();
  ++_repinturas;
  update();
}

void IconePapel::_montar() {
  delete _imagem;
  _imagem = nullptr;
  if (_pintor.papel && Arte::existe(caminho(*_pintor.papel))) {
    _imagem = new ImagemArte({.caminho = caminho(*_pintor.papel), .ajuste = AjusteArte::conter}, this);
    _imagem->setGeometry(rect());
    // A child created after its parent is visible stays hidden until shown.
    _imagem->show();
  }
}

QSize IconePapel::sizeHint() const {
  const int l = static_cast<int>(std::ceil(_tamanho));
  return {l, l};
}

void IconePapel::paintEvent(QPaintEvent*) {
  if (_imagem) return;
  QPainter p(this);
  _pintor.pintar(p, QRectF(0, 0, _tamanho, _tamanho));
}
