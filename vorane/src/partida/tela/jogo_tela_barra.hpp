// The pieces of the match screen's desktop action bar that stand on their own: one slot of the
// bar (`SlotDesktop`, built afresh on every HUD tick), the text of a slot's cooldown veil, and
// the ultimate frame (`MolduraUlt`), the golden outlines and the sliding title painted over the
// whole screen while the own hero casts the ultimate. The bar itself is built by the screen
// (jogo_tela_barra.cpp).
#pragma once

#include <QPainter>
#include <QSizeF>
#include <QString>

#include <optional>

// One slot of the action bar.
struct SlotDesktop {
  QString tecla;   // key label: "Q", "W", "E", "R", "D", "F", "1", "2"
  QString acao;    // "s1", "s2", "s3", "ult", "spell", "vigia", "ativo1", "ativo2"
  QString nome;    // display name in the screen's language
  QString icone;   // asset path
  int cdMs = 0;    // cooldown left
  int rank = 0;    // skill rank; the vision ward's charges
};

namespace barra_desktop {
// The text of the dark veil over a slot's icon, or none when the slot shows no veil: a veil
// stands while the cooldown is above 0 or the rank is 0; it reads "–" below 1 ms, else the whole
// seconds rounded up (2 300 ms: "3").
std::optional<QString> textoVeu(int cdMs, int rank);
}  // namespace barra_desktop

// The ultimate frame at envelope `k` (0..1) with the ultimate's name.
struct MolduraUlt {
  double k = 0;
  QString nome;

  void pintar(QPainter& p, QSizeF tamanho) const;
  // The title as drawn: upper case, cut with "…" when wider than 0.7 × `largura`.
  QString titulo(double largura) const;
  static QFont fonte();
  bool operator==(const MolduraUlt&) const = default;
};
