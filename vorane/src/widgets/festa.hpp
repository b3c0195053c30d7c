// The reward celebration: the one panel that shows what the player has just received. A burst of
// coloured dots behind the title, the rewards as chips (or "nothing new"), and, when the caller
// knows the balances before and after, the lumens and prismas counting up to their new values.
//
//   co_await festa::mostrarFesta(this, resposta["recompensas"], tx.t("voce_recebeu"),
//                                {.antes = resposta["antes"], .depois = resposta["depois"]});
#pragma once

#include "base.hpp"

#include <QColor>
#include <QPointF>
#include <QPointer>
#include <QSizeF>
#include <QString>
#include <QVariantAnimation>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <vector>

class QPainter;
class TextoVorane;

namespace festa {

inline constexpr int larguraPainel = 480;
inline constexpr int alturaFaixa = 70;
inline constexpr int duracaoExplosaoMs = 1100;
inline constexpr int duracaoContagemMs = 900;
inline constexpr int pontosExplosao = 22;
inline constexpr double tamanhoIconeLista = 30;

// The balances around a grant: maps of currency name to amount, as in the state document.
struct Saldos {
  std::optional<Json> antes;
  std::optional<Json> depois;
};

// Plays the reward sound, shows the panel and completes when it has closed (by its button, or by
// a tap outside it). Without a navigator above `contexto` it completes at once.
QCoro::Task<> mostrarFesta(QWidget* contexto, Json recompensas, QString titulo, Saldos saldos = {});

// Every celebration asked for, in order (a record for tests and diagnostics).
struct Pedido {
  Json recompensas;
  QString titulo;
  Saldos saldos;
};
inline std::vector<Pedido> pedidos;
// Where the panel is shown; none: the kit panel (tests give their own to answer at once).
inline std::function<QCoro::Task<>(QWidget* contexto, const Pedido& pedido)> abrir;

// The currencies whose amount differs between the two maps, in the order lumens, prismas, each
// with its old and new amount. Amounts that are not finite numbers count as absent.
struct Mudanca {
  QString moeda;
  double de = 0;
  double para = 0;
};
std::vector<Mudanca> mudancas(const Saldos& saldos);

// One dot of the burst.
struct Ponto {
  QPointF centro;
  double raio = 0;
  QColor cor;
  bool operator==(const Ponto&) const = default;
};

// The rays painter: the 22 dots of the burst at progress `t` (0..1) in a box of `tamanho`, drawn
// from a generator seeded anew with 3 on every paint, so one t always gives the same dots.
class Raios {
public:
  explicit Raios(double t) : t(t) {}
  const double t;
  std::vector<Ponto> pontos(QSizeF tamanho) const;
  void pintar(QPainter& p, QSizeF tamanho) const;
  // Whether a painter with `antigo` must paint again.
  bool deveRepintar(const Raios& antigo) const { return antigo.t != t; }
};

// The burst behind the title. Its one animation controller (1100 ms) is made and started
// forward the first time the element is shown; each tick hands the rays painter the
// controller's value through an ease-out curve, and repaints only when that value changed. The
// controller ends with the element.
class Explosao final : public QWidget {
  Q_OBJECT
public:
  explicit Explosao(QWidget* pai = nullptr);
  double t() const { return _t; }
  // The controller (null until the element was first shown).
  QVariantAnimation* controlador() const { return _a; }
  int pinturas() const { return _pinturas; }

protected:
  void showEvent(QShowEvent*) override;
  void paintEvent(QPaintEvent*) override;

private:
  QVariantAnimation* _a = nullptr;
  double _t = 0;
  int _pinturas = 0;
};

// A counting row: the coin, the old amount, an arrow and the new amount counting up from the
// old one over 900 ms, linearly, from the first time the row is shown.
class ContagemMoeda final : public QWidget {
  Q_OBJECT
public:
  ContagemMoeda(Mudanca mudanca, QWidget* pai = nullptr);
  const Mudanca mudanca;
  QString textoAntigo() const;
  // The counting amount as shown now.
  QString textoAtual() const;

protected:
  void showEvent(QShowEvent*) override;
  void changeEvent(QEvent*) override;

private:
  void _mostrar(double valor);
  QVariantAnimation* _a = nullptr;
  double _valor;
  TextoVorane* _antigo;
  TextoVorane* _novo;
};

// The panel's content for `pedido` in `lingua`; `fechar` closes it ("oba").
QWidget* conteudo(const Pedido& pedido, const QString& lingua, std::function<void()> fechar);

}  // namespace festa
