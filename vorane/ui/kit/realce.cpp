/*
 * Draws the highlights from an animation value between 0 and 1, in functions that keep no state,
 * and wraps them in widgets that drive that value. Each animation stores its value in a member and
 * asks for a repaint; the paint event then hands the stored value to the drawing function. The
 * flight lives in a throwaway layer over the window, and the end of that layer resumes the waiting
 * coroutine. The sweep and the ring read the motion switch whenever they are shown, the flight
 * once as it starts.
 */
#include "ui/kit/realce.hpp"
#include "ui/kit/animacoes.hpp"

#include "ui/kit/espera.hpp"

#include <QEasingCurve>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <qcoro/qcorosignal.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace realce {

namespace {

using std::numbers::pi;

// The usual ease-in-out: the cubic Bézier (0.42, 0) (0.58, 1).
const QEasingCurve& entradaSaida() {
  static const QEasingCurve curva = [] {
    QEasingCurve c(QEasingCurve::BezierSpline);
    c.addCubicBezierSegment(QPointF(0.42, 0), QPointF(0.58, 1), QPointF(1, 1));
    return c;
  }();
  return curva;
}

// The gems' layer over the whole window: transparent to the pointer, painted from the flight's
// animation; it deletes itself when the flight ends.
class VooMoedas : public QWidget {
public:
  VooMoedas(QWidget* janela, Destinos alvos, QPointF origem)
      : QWidget(janela), _alvos(std::move(alvos)), _origem(origem) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(janela->rect());
    _anim.setStartValue(0.0);
    _anim.setEndValue(1.0);
    _anim.setDuration(800);
    connect(&_anim, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
      _v = v.toDouble();
      update();
    });
    // Deferred, because the signal comes from a member of this layer: deleting at once would
    // destroy the animation while it is still emitting.
    connect(&_anim, &QVariantAnimation::finished, this, &QObject::deleteLater);
    raise();
    show();
    _anim.start();
  }

protected:
  void paintEvent(QPaintEvent*) override {
    // Origin and targets are global points, expressed in this layer's coordinates on every paint.
    Destinos locais;
    for (const auto& [moeda, ponto] : _alvos) locais.emplace_back(moeda, QPointF(mapFromGlobal(ponto)));
    QPainter p(this);
    pintarGemas(p, _v, QPointF(mapFromGlobal(_origem)), locais);
  }

private:
  Destinos _alvos;
  QPointF _origem;
  QVariantAnimation _anim;
  double _v = 0;
};

}  // namespace

void pintarVarredura(QPainter& p, const QSizeF& tamanho, double v) {
  if (v <= 0 || v >= 1) return;
  const double w = tamanho.width(), h = tamanho.height();
  // The band spans x - 20 to x + 24, so it starts and ends wholly outside the area. With w = 200,
  // x runs from -50 to 250 and is 100 at v = 0.5.
  const double x = (w + 100) * v - 50;
  QPainterPath faixa;
  faixa.moveTo(x, 0);
  faixa.lineTo(x + 24, 0);
  faixa.lineTo(x + 4, h);
  faixa.lineTo(x - 20, h);
  faixa.closeSubpath();
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setClipRect(QRectF(QPointF(0, 0), tamanho));
  p.fillPath(faixa, QColor(0xFF, 0xF3, 0xC7, 0x33));
  p.restore();
}

// For a 40 by 60 item the radius goes from 17 to 19, so the outer edge of the 1.8 wide pen, at
// most 19.9, stays inside the shorter side.
double raioAnel(const QSizeF& tamanho, double v) { return std::min(tamanho.width(), tamanho.height()) / 2 - 3 + 2 * v; }

double opacidadeAnel(double v) { return 0.45 + 0.45 * v; }

void pintarAnel(QPainter& p, const QSizeF& tamanho, double v) {
  const double r = raioAnel(tamanho, v);
  // A shorter side of 6 or less leaves no radius at v = 0.
  if (r <= 0) return;
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(tema::cor(tema::cores::ouro, opacidadeAnel(v)), 1.8));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QPointF(tamanho.width() / 2, tamanho.height() / 2), r, r);
  p.restore();
}

std::vector<Gema> gemas(double v, const QPointF& origem, const Destinos& alvos) {
  std::vector<Gema> r;
  if (alvos.empty()) return r;
  for (int i = 0; i < 4; ++i) {
    // Each gem leaves 0.06 after the one before and flies for 0.82 of the animation, so gem 3
    // covers 0.18 to 1. At v = 0.5, gem 0 is at t = 0.61 and gem 3 at 0.39.
    const double t = std::clamp((v - 0.06 * i) / 0.82, 0.0, 1.0);
    if (t <= 0 || t >= 1) continue;
    // Targets are taken in turn: with two, gems 0 and 2 go to the first, 1 and 3 to the second.
    // The check for an empty list above keeps this from dividing by zero.
    const auto& [moeda, alvo] = alvos[static_cast<std::size_t>(i) % alvos.size()];
    // The control point lies 48 above the higher end and is shifted sideways by -36, -12, 12 or
    // 36, which fans the four paths out.
    const QPointF controle((origem.x() + alvo.x()) / 2 + (i - 1.5) * 24, std::min(origem.y(), alvo.y()) - 48);
    const double c = entradaSaida().valueForProgress(t);
    // A quadratic Bézier at the eased progress: the origin at c = 0, the target at c = 1.
    const QPointF ponto = (1 - c) * (1 - c) * origem + 2 * (1 - c) * c * controle + c * c * alvo;
    const QColor cor = moeda == QLatin1String("prismas") ? tema::cor(tema::cores::roxo) : tema::cor(tema::cores::ciano);
    // The half-height swells from 5 at the ends to 8 halfway.
    r.push_back({i, moeda, ponto, 5 + 3 * std::sin(pi * t), cor});
  }
  return r;
}

void pintarGemas(QPainter& p, double v, const QPointF& origem, const Destinos& alvos) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  for (const Gema& g : gemas(v, origem, alvos)) {
    const double s = g.meiaAltura, x = g.centro.x(), y = g.centro.y();
    QPainterPath losango;
    losango.moveTo(x, y - s);
    losango.lineTo(x + 0.65 * s, y);
    losango.lineTo(x, y + s);
    losango.lineTo(x - 0.65 * s, y);
    losango.closeSubpath();
    p.fillPath(losango, g.cor);
    p.setPen(QPen(QColor::fromRgba(tema::cores::textoClaro), 1.5, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(x, y - 0.6 * s), QPointF(x, y + 0.25 * s));
  }
  p.restore();
}

QCoro::Task<> voarMoedas(QWidget* contexto, Destinos destinos, QPointF origem) {
  if (destinos.empty() || animacoes::desligadas() || !contexto || !contexto->window()) co_return;
  // `contexto` is not touched after this line, so it may go away during the flight.
  auto* voo = new VooMoedas(contexto->window(), std::move(destinos), origem);
  // The layer deletes itself when the flight ends (or goes with its window): either way the
  // flight is over.
  auto* espera = new EsperaKit;
  QObject::connect(voo, &QObject::destroyed, espera, &EsperaKit::concluir);
  co_await qCoro(espera, &EsperaKit::pronta);
  // It has no parent, so it survives the window closing and has to be released here; deferred, as
  // it may still be emitting the signal that resumed this coroutine.
  espera->deleteLater();
}

}  // namespace realce

// ---- FaixaBrilho ----

namespace {
// The sweep's own layer in front of the panel, so that only it repaints.
class Varredura : public QWidget {
public:
  // The value stays in the parent, and each paint reads it through the pointer.
  Varredura(QWidget* pai, const double* valor) : QWidget(pai), _valor(valor) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
  }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    realce::pintarVarredura(p, QSizeF(size()), *_valor);
  }

private:
  const double* _valor;
};
}  // namespace

FaixaBrilho::FaixaBrilho(PainelVorane* painel, QWidget* pai) : QWidget(pai), _painel(painel) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  if (_painel) layout->addWidget(_painel);
  // Kept out of the layout, which would place it below the panel; `resizeEvent` stretches it over
  // the whole widget instead.
  _frente = new Varredura(this, &_valor);
  _anim.setStartValue(0.0);
  _anim.setEndValue(1.0);
  _anim.setDuration(1200);
  connect(&_anim, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
    _valor = v.toDouble();
    _frente->update();
  });
}

// A value of 0 means that the sweep has not run yet. With motion off the value goes straight to 1,
// so a later show does not start the sweep even if motion is back on.
void FaixaBrilho::showEvent(QShowEvent* e) {
  _frente->raise();
  if (animacoes::desligadas()) {
    _anim.stop();
    _valor = 1;
    _frente->update();
  } else if (_valor == 0 && _anim.state() != QAbstractAnimation::Running) {
    _anim.start();
  }
  QWidget::showEvent(e);
}

void FaixaBrilho::resizeEvent(QResizeEvent* e) {
  _frente->setGeometry(rect());
  QWidget::resizeEvent(e);
}

// ---- MarcoAtual ----

MarcoAtual::MarcoAtual(QWidget* filho, QWidget* pai) : QWidget(pai), _filho(filho) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  if (_filho) layout->addWidget(_filho);
  // Forward and back, 1,600 ms each way.
  _anim.setDuration(3200);
  _anim.setStartValue(0.0);
  // The value is 0.5 at 800 ms and again at 2,400 ms, and it ends where it began, so the endless
  // loop has no jump.
  _anim.setKeyValueAt(0.5, 1.0);
  _anim.setEndValue(0.0);
  _anim.setLoopCount(-1);
  connect(&_anim, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
    _valor = v.toDouble();
    update();
  });
}

void MarcoAtual::showEvent(QShowEvent* e) {
  if (animacoes::desligadas()) {
    _anim.stop();
    _valor = 0.5;
    update();
  } else if (_anim.state() == QAbstractAnimation::Paused) {
    _anim.resume();
  } else if (_anim.state() == QAbstractAnimation::Stopped) {
    _anim.start();
  }
  QWidget::showEvent(e);
}

void MarcoAtual::hideEvent(QHideEvent* e) {
  // Pausing keeps the place in the pulse, from which `showEvent` resumes; a hidden ring asks for
  // no repaints.
  if (_anim.state() == QAbstractAnimation::Running) _anim.pause();
  QWidget::hideEvent(e);
}

void MarcoAtual::paintEvent(QPaintEvent*) {
  QPainter p(this);
  realce::pintarAnel(p, QSizeF(size()), _valor);
}
