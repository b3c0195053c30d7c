// The player's ranked league as text and as a row of division stars, wherever a league is shown
// (mode selection, results, rankings, profiles). Both read a league map as the server sends it.
//
//   QString rotulo = lobby::textoLiga(Textos(jogo.lingua), jogo.liga());   // "Cobalt II"
//   auto* estrelas = new Estrelas(jogo.liga(), 20);
#pragma once

#include "base.hpp"

#include <QString>
#include <QWidget>

class Textos;

namespace lobby {

// The league's name and its division in roman numerals (clamped to I..III); the top league
// "zelvante" shows its points instead, and a league without a division its name alone.
QString textoLiga(const Textos& textos, const Json& liga);

}  // namespace lobby

// The stars of the current division: "por_div" stars with the first "estrelas_div" gold (and a
// teal shield when the division is protected); without division stars, one gold star and " ×k".
class Estrelas final : public QWidget {
  Q_OBJECT
public:
  Estrelas(Json liga, double tamanho, QWidget* pai = nullptr);

  // What is drawn: the number of star glyphs, how many are gold, the shield, and the " ×k" text
  // (empty with division stars).
  int total() const { return _total; }
  int douradas() const { return _douradas; }
  bool escudo() const { return _escudo; }
  const QString& contagem() const { return _contagem; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

protected:
  void paintEvent(QPaintEvent*) override;

private:
  double _tamanho;
  int _total = 1;
  int _douradas = 0;
  bool _escudo = false;
  QString _contagem;
};
