// The kit's text button and its waiting indicators.
//
//   auto* ok = new BotaoVorane({.rotulo = tx.t("confirmar"), .aoTocar = [this] { salvar(); }});
//   auto* comprar = new BotaoVorane({.rotulo = "Comprar", .aoTocar = f, .estilo = EstiloBotao::ouro, .grande = true});
//   ok->definirCarregando(true);                         // spinner, taps ignored
//   layout->addWidget(new Carregando({.tamanho = 40, .texto = tx.t("carregando")}));
#pragma once

#include "ui/kit/controles.hpp"
#include "ui/kit/tema.hpp"

#include <QColor>
#include <QVariantAnimation>
#include <QWidget>

#include <array>
#include <cstddef>
#include <functional>

// The five colour styles of the button.
enum class EstiloBotao { primario, ouro, secundario, perigo, prisma };

namespace componentes {

struct CoresBotao {
  std::array<QRgb, 3> gradiente;  // top to bottom
  std::size_t paradas;            // how many of `gradiente` are used (2 or 3)
  QRgb texto;                     // label, sub-label and busy spinner
  QRgb borda;                     // outline
};

inline constexpr std::array<CoresBotao, 5> coresBotao{{
    {{0xFF7FF6E8, 0xFF27E8D2, 0xFF128A86}, 3, 0xFF03201C, 0xFFC8FFF8},  // primario: teal
    {{0xFFFFE39A, 0xFFFFC65C, 0xFFD98A1C}, 3, 0xFF2A1700, 0xFFFFF1C9},  // ouro: gold
    {{0xFF16304A, 0xFF0F2133, 0}, 2, 0xFFEAF6FF, 0xFF27E8D2},           // secundario: dark plate, no gloss
    {{0xFFFF7A7A, 0xFFC33A3A, 0}, 2, 0xFFFFFFFF, 0xFFFFB3B3},           // perigo: red
    {{0xFFD7C2FF, 0xFFB68CFF, 0xFF6D3FD0}, 3, 0xFF1A0B38, 0xFFEEE5FF},  // prisma: purple
}};

constexpr const CoresBotao& coresDe(EstiloBotao e) { return coresBotao[static_cast<std::size_t>(e)]; }

// The button plate: the chamfer filled with the vertical gradient, a white gloss over the top
// 45 % (not for the secondary plate), the outline in the edge colour.
void pintarBotao(QPainter& p, const QRectF& r, const CoresBotao& cores, double chanfro, bool secundario);
// The spinner's three blades for the loop value `v` (0..1), in the square `r`. The caller
// rotates the painter by v turns.
void pintarPrismaGiro(QPainter& p, const QRectF& r, double v);
// A circular progress arc (the busy button's spinner) of `lado` at phase `v`.
void pintarArcoGiro(QPainter& p, const QRectF& r, const QColor& cor, double espessura, double v);

}  // namespace componentes

struct ParamsBotao {
  QString rotulo;
  std::function<void()> aoTocar;  // none disables
  EstiloBotao estilo = EstiloBotao::primario;
  QWidget* icone = nullptr;  // shown before the label (taken over by the button)
  bool grande = false;
  bool larguraTotal = false;
  bool carregando = false;  // busy: spinner instead of the content, taps ignored
  bool maiusculas = true;   // upper case in the title style; false: as written, body style
  QString semantica;        // accessibility label; the label when empty
  QString sub;              // small second line
};

// The kit's one text button: a chamfered plate in one of five styles.
class BotaoVorane : public ControleVorane {
  Q_OBJECT
public:
  explicit BotaoVorane(ParamsBotao params, QWidget* pai = nullptr);
  ~BotaoVorane() override;

  // New contents; an icon no longer named is deleted.
  void definir(ParamsBotao params);
  void definirCarregando(bool carregando);
  const ParamsBotao& params() const { return _params; }

  bool ativo() const override { return static_cast<bool>(_params.aoTocar) && !_params.carregando; }
  QString nomeAcessivel() const override { return _params.semantica.isEmpty() ? _params.rotulo : _params.semantica; }
  void estadoAcessivel(QAccessible::State& estado) const override;

  // As painted: the opacity (1 enabled or busy, 0.45 disabled), the scale (0.96 pressed), the
  // label's text, its style and the factor that shrinks it into the width.
  double opacidade() const;
  double escala() const;
  QString textoRotulo() const;
  tema::EstiloTexto estiloRotulo() const;
  double reducaoRotulo() const;
  double chanfro() const { return _params.grande ? 14 : 9; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

protected:
  void acao() override;
  void pressionadoMudou() override;
  void paintEvent(QPaintEvent*) override;
  void showEvent(QShowEvent* e) override;
  void hideEvent(QHideEvent* e) override;

private:
  double margemH() const { return _params.grande ? 28 : 18; }
  tema::EstiloTexto estiloSub() const;
  double larguraConteudo() const;
  double alturaConteudo() const;
  void atualizarGiro();

  ParamsBotao _params;
  AnimacaoEstado _escala;  // 0 at rest, 1 pressed
  QVariantAnimation _giro;
};

struct ParamsCarregando {
  double tamanho = 40;
  QString texto;  // caption under the spinner (none when empty)
};

// The kit's spinner: three coloured blades turning once every 1.4 s, with an optional caption.
class Carregando : public QWidget, public AcessoVorane {
  Q_OBJECT
public:
  explicit Carregando(ParamsCarregando params = {}, QWidget* pai = nullptr);

  const ParamsCarregando& params() const { return _params; }
  // The loop value 0..1.
  double fase() const;

  QAccessible::Role papelAcessivel() const override { return QAccessible::Animation; }
  QString nomeAcessivel() const override;
  void estadoAcessivel(QAccessible::State& estado) const override { estado.busy = true; }

  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent*) override;
  void showEvent(QShowEvent* e) override;
  void hideEvent(QHideEvent* e) override;

private:
  ParamsCarregando _params;
  QVariantAnimation _laco;
};

// The fixed 16-unit spinner without caption.
class GiroVorane : public Carregando {
  Q_OBJECT
public:
  explicit GiroVorane(QWidget* pai = nullptr) : Carregando({.tamanho = 16}, pai) {}
};
