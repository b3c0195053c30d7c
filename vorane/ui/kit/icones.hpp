// The kit's glyphs: every icon of the app is a value of `Gx`, drawn from the packaged pictures
// "assets/art/ui/icones/<name>_base.png" (white art, tinted with the wanted colour) and, for the
// accented glyphs, "<name>_acento.png" stacked over it untinted.
//
//   auto* icone = new IconeVorane({.glifo = Gx::loja, .tamanho = 22, .cor = tema::cor(tema::cores::acento)});
//   icones::desenhar(p, Gx::baixo, QRectF(x, y, 14, 14), corAcento);   // inside a painted control
//   layout->addWidget(icones::iconeDe(Gx::info, corApagada));           // 24 unless told
//
// A picture that cannot be loaded draws nothing: the base leaves an empty square of the same
// size, a missing accent only drops that layer.
#pragma once

#include "ui/kit/glifos.hpp"
#include "ui/kit/tema.hpp"

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPointF>
#include <QRectF>
#include <QWidget>

#include <functional>

namespace icones {

QString nome(Gx g);
bool temAcento(Gx g);
// "assets/art/ui/icones/<name>_base.png" and "..._acento.png".
QString caminhoBase(Gx g);
QString caminhoAcento(Gx g);

// Reads a picture by its asset path; a null image when it cannot be loaded.
using Carregador = std::function<QImage(const QString& caminho)>;
// Replaces where pictures come from (the packaged assets unless told); an empty function
// restores the packaged assets. Clears the cache.
void definirCarregador(Carregador carregador);
// Forgets every loaded and tinted picture (after the assets changed).
void limparCache();

// Draws the glyph in the square `caixa`: the base multiplied by `cor`, then the accent layer.
void desenhar(QPainter& p, Gx g, const QRectF& caixa, const QColor& cor);
// The same in the square of side `lado` centred on `centro`.
inline void desenharEm(QPainter& p, Gx g, QPointF centro, double lado, const QColor& cor) {
  desenhar(p, g, QRectF(centro - QPointF(lado / 2, lado / 2), QSizeF(lado, lado)), cor);
}

// An icon element: for a glyph an `IconeVorane` of that glyph, size and colour; for a toolkit
// icon a plain icon of that size in that colour.
QWidget* iconeDe(Gx g, const QColor& cor, double tamanho = 24, QWidget* pai = nullptr);
QWidget* iconeDe(const QIcon& icone, const QColor& cor, double tamanho = 24, QWidget* pai = nullptr);

}  // namespace icones

struct ParamsIcone {
  Gx glifo = Gx::circulo;
  double tamanho = 24;
  QColor cor = QColor::fromRgba(tema::cores::textoClaro);
};

// A glyph in a square of side `tamanho`.
class IconeVorane : public QWidget {
  Q_OBJECT
public:
  explicit IconeVorane(ParamsIcone params = {}, QWidget* pai = nullptr);

  void definir(const ParamsIcone& params);
  const ParamsIcone& params() const { return _params; }

  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent*) override;

private:
  ParamsIcone _params;
};

// A toolkit icon drawn in one colour (its shape taken from the icon's opacity).
class IconePlano : public QWidget {
  Q_OBJECT
public:
  IconePlano(QIcon icone, QColor cor, double tamanho, QWidget* pai = nullptr);

  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent*) override;

private:
  QIcon _icone;
  QColor _cor;
  double _tamanho;
};
