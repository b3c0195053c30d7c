#include "src/widgets/circulo_modo.hpp"

#include "src/arte/arte.hpp"
#include "src/l10n/textos.hpp"
#include "src/telas/lobby/modos.hpp"
#include "ui/kit/arte_elementos.hpp"
#include "ui/kit/icones.hpp"
#include "ui/kit/tema.hpp"

#include <QPainter>
#include <QPainterPath>
#include <QRegion>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

using tema::cores::ouro;

// The content through the closed look: red, green and blue each 0.3 × their sum, at 0.55 opacity.
arte::MatrizCor matrizBloqueado() {
  // Each row makes one output channel from red, green, blue, alpha and a constant. A pixel of 200,
  // 100, 50 sums to 350 and becomes 105 in all three, a grey.
  return {0.3, 0.3, 0.3, 0, 0,  //
          0.3, 0.3, 0.3, 0, 0,  //
          0.3, 0.3, 0.3, 0, 0,  //
          0,   0,   0,   0.55, 0};
}

// The fallback crystal with the mode's glyph in its centre.
class Cristal final : public QWidget {
public:
  explicit Cristal(Gx glifo, QWidget* pai = nullptr) : QWidget(pai), _glifo(glifo) { setAttribute(Qt::WA_TransparentForMouseEvents); }

protected:
  // Fills the 0.8 t square of the picture; the glyph is 0.32 t, that is 0.4 of the square.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    CristalReserva{}.pintar(p, width(), height());
    const double g = 0.4 * width();
    icones::desenhar(p, _glifo, QRectF((width() - g) / 2, (height() - g) / 2, g, g), QColor::fromRgba(tema::cores::acento));
  }

private:
  Gx _glifo;
};

// A flat fill, for the arena circle whose picture is missing too.
class Preenchimento final : public QWidget {
public:
  explicit Preenchimento(QColor cor, QWidget* pai = nullptr) : QWidget(pai), _cor(cor) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

protected:
  void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), _cor); }

private:
  QColor _cor;
};

// The padlock badge: the glyph with 4 px of padding in a dark circle with a gold rim.
class Cadeado final : public QWidget {
public:
  Cadeado(double glifo, QWidget* pai) : QWidget(pai), _glifo(glifo) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Rounded up so the padding does not fall below 4 px: a 14.72 glyph needs 22.72 and gets a
    // side of 23.
    const int lado = static_cast<int>(std::ceil(glifo + 8));
    setFixedSize(lado, lado);
  }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(QColor::fromRgba(ouro), 1));
    p.setBrush(tema::cor(tema::cores::noite, 0xE6 / 255.0));
    p.drawEllipse(r);
    const QRectF g((width() - _glifo) / 2, (height() - _glifo) / 2, _glifo, _glifo);
    icones::desenhar(p, Gx::cadeado, g, QColor::fromRgba(ouro));
  }

private:
  double _glifo;
};

}  // namespace

// ---- Names and art ----

QString circulo_modo::nomeNoCirculo(const Textos& textos, const QString& modo) {
  if (modo == QLatin1String("classica")) return textos.t(QStringLiteral("modo200_cegas"));
  if (modo == QLatin1String("personalizada")) return textos.t(QStringLiteral("modo200_personalizada"));
  if (modo == QLatin1String("ia")) return textos.t(QStringLiteral("modo200_coop"));
  if (modo == QLatin1String("tatica"))
    return modos::local(textos.idioma(), "Arena Tática", "Tactical Arena", "戦術アリーナ") + QStringLiteral(" · AT");
  return modos::nomeModo(modo, textos.idioma());
}

QString circulo_modo::nomeArte(const QString& modo) {
  if (modo == QLatin1String("classica")) return QStringLiteral("normal");
  if (modo == QLatin1String("ia")) return QStringLiteral("coop_ia");
  // Other ids go into a file path as they are, so one that fails idValido yields an empty name
  // instead.
  return Arte::idValido(modo) ? modo : QString();
}

QString circulo_modo::caminhoEmblema(const QString& modo) {
  const QString nome = nomeArte(modo);
  // "ia" gives assets/art/ui/modos/modo_coop_ia.webp. An empty name stops here, as it would
  // otherwise form the path of a file with no mode in it.
  return nome.isEmpty() ? QString() : QStringLiteral("assets/art/ui/modos/modo_") + nome + QStringLiteral(".webp");
}

Gx circulo_modo::iconeReserva(const QString& modo) {
  static const std::pair<const char*, Gx> tabela[] = {
      {"ranqueada", Gx::ranking}, {"alternada", Gx::escudo}, {"caos", Gx::raio},  {"ponte", Gx::avancar},
      {"captura", Gx::bandeira},  {"gelo", Gx::bandeira},    {"evento", Gx::fogo}, {"ia", Gx::admin},
      {"treino", Gx::mira},       {"personalizada", Gx::sala},
  };
  for (const auto& [id, glifo] : tabela)
    if (modo == QLatin1String(id)) return glifo;
  return Gx::espada;
}

// ---- Painters ----

void DiscoPintor::pintar(QPainter& p, double largura) const {
  // The radii are fractions of r, so the disc scales with largura; the area is taken as square, as
  // no height comes in. Filled circles go from large to small, each leaving a rim of the one
  // before.
  const double r = largura / 2;
  const QPointF c(r, r);
  auto circulo = [&](double raio) { return QRectF(c.x() - raio, c.y() - raio, 2 * raio, 2 * raio); };
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(tema::cor(tema::cores::preto, 0x66 / 255.0));
  p.drawEllipse(circulo(0.97 * r));
  p.setBrush(QColor::fromRgba(tema::cores::marinho));
  p.drawEllipse(circulo(0.93 * r));
  p.setBrush(QColor::fromRgba(0xFF12305A));
  p.drawEllipse(circulo(0.78 * r));
  p.setBrush(Qt::NoBrush);
  // The sheen over the top: from 3.5 rad over 2.4 rad, clockwise on screen (Qt's angles run the
  // other way, in sixteenths of a degree).
  const double graus = 180.0 / std::numbers::pi;
  p.setPen(QPen(QColor::fromRgba(0x55BFE8FF), 0.05 * r, Qt::SolidLine, Qt::FlatCap));
  // The start is -3.5 rad = -200.5°, the same as 159.5°, left and a little above the middle; the
  // span of -137.5° runs over the top to about 22° on the right. The times 16 gives -3209 and
  // -2200.
  p.drawArc(circulo(0.86 * r), static_cast<int>(std::lround(-3.5 * graus * 16)), static_cast<int>(std::lround(-2.4 * graus * 16)));
  p.setPen(QPen(selecionado ? QColor::fromRgba(ouro) : tema::cor(tema::cores::azul, 0.75), 0.045 * r));
  p.drawEllipse(circulo(0.93 * r));
  p.setPen(QPen(tema::cor(selecionado ? ouro : tema::cores::acento, 0.45), 1.2));
  p.drawEllipse(circulo(0.995 * r));
  if (selecionado) {
    const double l = 0.07 * r;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgba(ouro));
    for (const QPointF d : {QPointF(0, -1), QPointF(1, 0), QPointF(0, 1), QPointF(-1, 0)}) {
      const QPointF m = c + 0.995 * r * d;
      const QPointF pontos[] = {{m.x(), m.y() - l}, {m.x() + l, m.y()}, {m.x(), m.y() + l}, {m.x() - l, m.y()}};
      p.drawPolygon(pontos, 4);
    }
  }
  p.restore();
}

void CristalReserva::pintar(QPainter& p, double w, double h) const {
  QPainterPath contorno;
  contorno.moveTo(0.5 * w, 0.12 * h);
  contorno.lineTo(0.82 * w, 0.26 * h);
  contorno.lineTo(0.76 * w, 0.64 * h);
  contorno.lineTo(0.5 * w, 0.88 * h);
  contorno.lineTo(0.24 * w, 0.64 * h);
  contorno.lineTo(0.18 * w, 0.26 * h);
  contorno.closeSubpath();
  // The left half of the outline, closed along the vertical through its top and bottom points, so
  // the light fill covers just that side. The stroke comes last and hides the outer edges of both
  // fills.
  QPainterPath faceta;
  faceta.moveTo(0.5 * w, 0.12 * h);
  faceta.lineTo(0.5 * w, 0.88 * h);
  faceta.lineTo(0.24 * w, 0.64 * h);
  faceta.lineTo(0.18 * w, 0.26 * h);
  faceta.closeSubpath();
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.fillPath(contorno, QColor::fromRgba(0xFF123A5C));
  p.fillPath(faceta, tema::cor(tema::cores::acento, 0x22 / 255.0));
  p.strokePath(contorno, QPen(QColor::fromRgba(ouro), 0.035 * w));
  p.restore();
}

// ---- CirculoModo ----

CirculoModo::CirculoModo(ParamsCirculoModo params, QWidget* pai) : QWidget(pai), _params(std::move(params)) {
  _disco.selecionado = _params.selecionado;
  const double t = _params.tamanho;
  const int lado = static_cast<int>(std::round(t));
  setFixedSize(lado, lado);
  setAttribute(Qt::WA_TranslucentBackground);
  // The content never takes input: the circle is drawn inside the tap targets of its users.
  if (_params.emblema) {
    // A caller's emblem keeps the size it came with, and this widget becomes its parent and so its
    // owner.
    _conteudo = _params.emblema;
    _conteudo->setParent(this);
  } else {
    const QString caminho = circulo_modo::caminhoEmblema(_params.modo);
    // Tested up front because the arena picture needs another size and a round mask; for other
    // modes a missing file is left to the reserve of ImagemArte.
    if (_params.modo == QLatin1String("gelo") && !Arte::existe(caminho)) {
      const double a = 0.74 * t;
      auto* arena = new ImagemArte({.caminho = Arte::arena(QStringLiteral("gelo")),
                                    .reserva = new Preenchimento(tema::cor(0xFF9BEAFF, 0.3)),
                                    .ajuste = AjusteArte::cobrir,
                                    .largura = a,
                                    .altura = a},
                                   this);
      const int la = static_cast<int>(std::round(a));
      arena->setFixedSize(la, la);
      arena->setMask(QRegion(0, 0, la, la, QRegion::Ellipse));
      _conteudo = arena;
    } else {
      const double a = 0.8 * t;
      auto* imagem = new ImagemArte({.caminho = caminho,
                                     .reserva = new Cristal(circulo_modo::iconeReserva(_params.modo)),
                                     .ajuste = AjusteArte::conter,
                                     .largura = a,
                                     .altura = a},
                                    this);
      const int la = static_cast<int>(std::round(a));
      imagem->setFixedSize(la, la);
      _conteudo = imagem;
    }
  }
  _conteudo->setAttribute(Qt::WA_TransparentForMouseEvents);
  _tamanhoConteudo = _conteudo->size();
  if (_params.bloqueado) {
    // The effect sits on the content alone, so the padlock, a sibling, keeps its gold.
    _conteudo->setGraphicsEffect(new arte::EfeitoMatriz(matrizBloqueado(), _conteudo));
    _cadeado = new Cadeado(tamanhoCadeado(), this);
  }
  posicionar();
}

// Works from the size stored at construction, so calls do not build on each other: with t = 92 and
// a scale of 1.25 the side is 115 and the picture goes from 74 to 93. An emblem passed in is not
// resized, only centred again.
void CirculoModo::definirEscala(double escala) {
  if (escala == _escala) return;
  _escala = escala;
  const int lado = static_cast<int>(std::round(_params.tamanho * escala));
  setFixedSize(lado, lado);
  if (!_params.emblema) {
    const QSize base = _tamanhoConteudo;
    _conteudo->setFixedSize(static_cast<int>(std::round(base.width() * escala)), static_cast<int>(std::round(base.height() * escala)));
    // A mask does not grow with its widget, so the round one is made anew; a picture without a
    // mask is left alone.
    if (_conteudo->mask() != QRegion())
      _conteudo->setMask(QRegion(0, 0, _conteudo->width(), _conteudo->height(), QRegion::Ellipse));
  }
  // Repeated here because resizeEvent may have centred the content at its old size.
  posicionar();
  update();
}

// A side of 92 gives 14.72, 60 is raised to 14 and 200 is held at 22. The unscaled side counts, so
// the badge keeps its size under definirEscala.
double CirculoModo::tamanhoCadeado() const { return std::clamp(0.16 * _params.tamanho, 14.0, 22.0); }

void CirculoModo::definirSelecionado(bool selecionado) {
  const DiscoPintor novo{selecionado};
  _params.selecionado = selecionado;
  if (!novo.repintar(_disco)) return;
  _disco = novo;
  update();
}

QSize CirculoModo::sizeHint() const {
  const int lado = static_cast<int>(std::round(_params.tamanho));
  return {lado, lado};
}

void CirculoModo::resizeEvent(QResizeEvent*) { posicionar(); }

void CirculoModo::posicionar() {
  const QSize s = _conteudo->size().isEmpty() ? _conteudo->sizeHint() : _conteudo->size();
  _conteudo->setGeometry((width() - s.width()) / 2, (height() - s.height()) / 2, s.width(), s.height());
  if (_cadeado) {
    // With t = 92 and no scaling, the badge's lower edge aims at 92 - 5.52 = 86.48, so a badge 23
    // high goes to y = 63.
    const double fundo = height() - 0.06 * _params.tamanho;
    _cadeado->move((width() - _cadeado->width()) / 2, static_cast<int>(std::round(fundo - _cadeado->height())));
    _cadeado->raise();
  }
}

void CirculoModo::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // The real width is used, so a scaled circle gets a scaled disc without any change to _disco.
  _disco.pintar(p, width());
  ++_pinturasDisco;
}
