// A one-line text that fits its width, and the same fitting for a text a widget paints itself.
// A text wider than its room is, as `AjusteTexto` says: set smaller, down to a minimum, and
// then cut with "…" (the default); only cut with "…"; or drawn scaled down to the room,
// letter spacing included, and never cut.
//
//   auto* estado = new TextoQueCabe(tema::tituloEstilo(15));            // down to 60 %, then "…"
//   estado->definirTexto(titulo);                                        // fitted again
//   auto* heroi = new TextoQueCabe(nome, estilo, {.minimo = 16, .passo = 1});
//   auto* chip = new TextoQueCabe(rotulo, estilo, {.modo = AjusteTexto::escalar});
//   tema::desenharQueCabe(p, caixa, tema::corpoEstilo(12), skin, Qt::AlignLeft, {.minimo = 9, .passo = 0.5});
//   const auto e = tema::estiloQueCabe(tema::corpoEstilo(12), skin, largura, {.minimo = 9});  // for a fixed TextoVorane
#pragma once

#include "ui/kit/tema.hpp"

#include <QSizeF>

class QPainter;

// How a one-line text wider than its room is made to fit.
struct AjusteTexto {
  enum Modo {
    reduzir,  // set smaller, no smaller than `minimo`; a text still too wide there ends in "…"
    elidir,   // the style's size, cut at the end with "…"
    escalar,  // drawn scaled down to the room, letter spacing included; never cut, no minimum
  };
  Modo modo = reduzir;
  // reduzir: the smallest size, logical pixels; 0 for 60 % of the style's size.
  double minimo = 0;
  // reduzir: the size goes down from the style's by steps of `passo` and is the first step that
  // fits; 0 for the size in proportion to the room, then half a pixel lower at a time until the
  // text fits (letter spacing does not shrink with the size).
  double passo = 0;
  // escalar: the room's height bounds the scale too (a line taller than the box is scaled down).
  bool naAltura = false;
};

namespace tema {

// `base` at `tamanho` logical pixels, its font scaled in proportion (sized in points or pixels).
EstiloTexto comTamanho(const EstiloTexto& base, double tamanho);
// The style `texto` is drawn in to fit `largura` on one line: `base` when it fits or when the
// adjustment does not set it smaller (elidir, escalar).
EstiloTexto estiloQueCabe(const EstiloTexto& base, const QString& texto, double largura, const AjusteTexto& ajuste = {});
// The scale (at most 1) the line of `texto` is drawn at to fit `caixa` (modo escalar): its width,
// and its height too with `naAltura`.
double escalaQueCabe(const EstiloTexto& estilo, const QString& texto, const QSizeF& caixa, bool naAltura = false);
// Draws `texto` on one line in `caixa`, aligned as `alinhamento` says, fitted as `ajuste` says.
// Scaled, the line keeps its place: its left, centre or right edge and its vertical centre.
void desenharQueCabe(QPainter& p, const QRectF& caixa, const EstiloTexto& estilo, const QString& texto,
                     Qt::Alignment alinhamento = Qt::AlignLeft | Qt::AlignVCenter, const AjusteTexto& ajuste = {});

}  // namespace tema

// The kit's one-line text element: `TextoVorane` on one line, fitted to its width whenever its
// text, its style or its width changes. `estilo()` is the style as drawn; `estiloBase()` the one
// given.
class TextoQueCabe final : public TextoVorane {
  Q_OBJECT
public:
  explicit TextoQueCabe(const tema::EstiloTexto& estilo, AjusteTexto ajuste = {}, QWidget* pai = nullptr);
  TextoQueCabe(const QString& texto, const tema::EstiloTexto& estilo, AjusteTexto ajuste = {}, QWidget* pai = nullptr);

  void definirTexto(const QString& texto) override;
  // The style before fitting.
  void definirEstilo(const tema::EstiloTexto& estilo) override;
  const tema::EstiloTexto& estiloBase() const { return _base; }
  const AjusteTexto& ajuste() const { return _ajuste; }
  // Fits the text to the current width again (a hidden element of no width keeps its style).
  void ajustar();
  // The scale the line is drawn at (modo escalar; 1 otherwise).
  double escala() const;
  // As tall as the ink of the fitted line needs (the glyphs of the Japanese face rise above the
  // line of the Latin one), the line on the bottom edge: for a large title over art.
  void definirAlturaDaTinta(bool tinta);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  int heightForWidth(int largura) const override;

protected:
  void resizeEvent(QResizeEvent* e) override;
  void paintEvent(QPaintEvent* e) override;

private:
  int alturaDaTinta(const tema::EstiloTexto& estilo) const;

  tema::EstiloTexto _base;
  AjusteTexto _ajuste;
  bool _tinta = false;
};
