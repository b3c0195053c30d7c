// The kit's highlights: one sweep of light over a panel (`FaixaBrilho`), a pulsing gold ring
// around the current item (`MarcoAtual`) and the flight of four gems from a point to the
// currency chips (`realce::voarMoedas`). All give way to the switch that turns motion off:
// no sweep, a steady ring at half pulse, no flight.
//
//   layout->addWidget(new FaixaBrilho(new PainelVorane(recompensas)));
//   layout->addWidget(new MarcoAtual(nivelAtual));
//   co_await realce::voarMoedas(this, {{"lumens", chipLumens}, {"prismas", chipPrismas}}, origem);
#pragma once

#include "ui/kit/tema.hpp"

#include <QColor>
#include <QPointF>
#include <QString>
#include <QVariantAnimation>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <utility>
#include <vector>

namespace realce {

// Target points by currency name, in the order given.
using Destinos = std::vector<std::pair<QString, QPointF>>;

// The sweep over an area of `tamanho` at the animation value `v`: a slanted band of #FFF3C7 at
// 20 %, nothing at 0 and at 1.
void pintarVarredura(QPainter& p, const QSizeF& tamanho, double v);
// The ring around an item of `tamanho` at the pulse value `v`.
void pintarAnel(QPainter& p, const QSizeF& tamanho, double v);
double raioAnel(const QSizeF& tamanho, double v);
double opacidadeAnel(double v);

// One gem of the flight as drawn.
struct Gema {
  int indice;        // 0..3
  QString moeda;     // the currency it flies to
  QPointF centro;
  double meiaAltura;  // s; the half-width is 0.65 s
  QColor cor;
};
// The gems drawn at the animation value `v` (those not flying are left out).
std::vector<Gema> gemas(double v, const QPointF& origem, const Destinos& alvos);
void pintarGemas(QPainter& p, double v, const QPointF& origem, const Destinos& alvos);

// Flies four gems from `origem` to the `destinos` (points in global screen coordinates) over
// the window of `contexto`, ignoring the pointer; completes when the flight has ended (at once
// with no targets or with motion off).
QCoro::Task<> voarMoedas(QWidget* contexto, Destinos destinos, QPointF origem);

}  // namespace realce

// One sweep of light across a panel, the first time it is shown.
class FaixaBrilho : public QWidget {
  Q_OBJECT
public:
  explicit FaixaBrilho(PainelVorane* painel, QWidget* pai = nullptr);

  PainelVorane* painel() const { return _painel; }
  // The sweep's value: 0 before, 1 after.
  double valor() const { return _valor; }

protected:
  void showEvent(QShowEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

private:
  PainelVorane* _painel;
  QWidget* _frente;
  QVariantAnimation _anim;
  double _valor = 0;
};

// A pulsing gold ring behind the current item.
class MarcoAtual : public QWidget {
  Q_OBJECT
public:
  explicit MarcoAtual(QWidget* filho, QWidget* pai = nullptr);

  QWidget* filho() const { return _filho; }
  // The pulse value 0..1 (0.5, still, with motion off).
  double valor() const { return _valor; }
  bool pulsando() const { return _anim.state() == QAbstractAnimation::Running; }

protected:
  void paintEvent(QPaintEvent*) override;
  void showEvent(QShowEvent* e) override;
  void hideEvent(QHideEvent* e) override;

private:
  QWidget* _filho;
  QVariantAnimation _anim;
  double _valor = 0;
};
