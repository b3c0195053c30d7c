// Build tool: draws the kit's glyph pictures into a folder.
//
//   vorane_gerar_icones <folder>
//
// For every glyph it writes "<name>_base.png" (white art, which the app tints) and, for the
// accented glyphs, "<name>_acento.png" (the untinted second layer in the kit's colours). The art
// is drawn on a 24-unit grid with straight strokes, mitred joins and chamfered plates, at 128
// pixels a side.
#include "ferramentas/pincel.hpp"
#include "ui/kit/glifos.hpp"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <array>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <numbers>

namespace {

using namespace pincel;
// Pixels per side of each square picture. gravar scales the painter by it, so the drawing
// functions work in grid units and no coordinate depends on this value.
constexpr int lado = 128;

void pessoa(const Pincel& b, double x, double escala = 1) {
  b.anel(P(x, 8.5 * escala + (1 - escala) * 10), 3.2 * escala);
  b.linha({P(x - 5.5 * escala, 20), P(x - 5.5 * escala, 17), P(x - 3 * escala, 14.2), P(x + 3 * escala, 14.2),
           P(x + 5.5 * escala, 17), P(x + 5.5 * escala, 20)});
}

// Every glyph: its base (white) and, when it has one, its accent layer.
struct Arte {
  // Draws the layer that the app tints. It starts with the white that gravar sets, so most of
  // these functions choose no colour.
  void (*base)(Pincel&);
  // Draws the second layer on its own blank picture, never on top of the base, so both functions
  // must use the same grid positions to line up. It also starts in white, and so picks its colour
  // before the first shape. A glyph without this layer must hold nada itself, since main compares
  // the pointer.
  void (*acento)(Pincel&);
};

// Marks "no accent layer" by its address. Another empty function would not do: main would take it
// for a real accent and stop with a mismatch.
void nada(Pincel&) {}

// ---- The glyphs ----

void missoesB(Pincel& b) {
  b.chanfro(QRectF(5, 3.5, 14, 17), 3);
  b.linha({P(8.5, 8), P(15.5, 8)});
}
void missoesA(Pincel& b) {
  b.cor(ouro);
  b.linha({P(8.5, 14), P(10.5, 16.5), P(15.5, 11.5)});
}
void correioB(Pincel& b) {
  b.chanfro(QRectF(3, 6, 18, 12.5), 2.5);
  b.linha({P(3.5, 7), P(12, 13), P(20.5, 7)});
}
void amigosB(Pincel& b) {
  pessoa(b, 8.5, 0.85);
  pessoa(b, 15.5, 0.85);
}
void grupoB(Pincel& b) {
  pessoa(b, 12, 0.9);
  b.anel(P(5, 10), 2.2, 1.8);
  b.anel(P(19, 10), 2.2, 1.8);
  b.linha({P(1.5, 18), P(1.5, 16), P(3.5, 14.2)}, 1.8);
  b.linha({P(22.5, 18), P(22.5, 16), P(20.5, 14.2)}, 1.8);
}
void salaB(Pincel& b) { b.contorno({P(12, 3.5), P(21, 10.5), P(21, 20.5), P(3, 20.5), P(3, 10.5)}); }
// The door ends at y = 13 + 7.5 = 20.5, the same height as the floor line in salaB; move both
// together.
void salaA(Pincel& b) {
  b.cor(acento);
  b.chanfroCheio(QRectF(9.5, 13, 5, 7.5), 1.5);
}
void configuracoesB(Pincel& b) { b.caminho(engrenagemCaminho(P(12, 12), 10, 7.3, 8), 2); }
void configuracoesA(Pincel& b) {
  b.cor(acento);
  b.anel(P(12, 12), 2.8, 2.2);
}
void adminB(Pincel& b) { b.caminho(escudoCaminho(4, 3, 20, 21.5)); }
void adminA(Pincel& b) {
  QPainterPath c;
  estrelaCaminho(c, P(12, 11.5), 5);
  b.cor(ouro);
  b.caminhoCheio(c);
}
void heroisB(Pincel& b) {
  b.contorno({P(12, 2.5), P(19.5, 6), P(19.5, 14), P(15.5, 21), P(8.5, 21), P(4.5, 14), P(4.5, 6)});
}
// The second shape is the first one mirrored about the middle of the grid, x to 24 - x: 7 becomes
// 17, 11 becomes 13 and 7.5 becomes 16.5. Other symmetric glyphs follow the same rule, so a change
// on one side needs its mirror on the other.
void heroisA(Pincel& b) {
  b.cor(acento);
  b.cheio({P(7, 10), P(11, 11.5), P(11, 13), P(7.5, 12.5)});
  b.cheio({P(17, 10), P(13, 11.5), P(13, 13), P(16.5, 12.5)});
}
void lojaB(Pincel& b) {
  b.chanfro(QRectF(4, 8, 16, 13), 2.5);
  b.linha({P(8.5, 8), P(8.5, 5.5), P(10, 4), P(14, 4), P(15.5, 5.5), P(15.5, 8)});
}
void lojaA(Pincel& b) {
  b.cor(rosa);
  b.cheio({P(12, 11), P(15, 14.5), P(12, 18), P(9, 14.5)});
}
void passeB(Pincel& b) {
  b.contorno({P(3, 6), P(21, 6), P(21, 10), P(19.5, 12), P(21, 14), P(21, 18), P(3, 18), P(3, 14), P(4.5, 12), P(3, 10)});
}
void passeA(Pincel& b) {
  QPainterPath c;
  estrelaCaminho(c, P(12, 12.2), 4.2);
  b.cor(ouro);
  b.caminhoCheio(c);
}
// Three separate outlines with gaps of 0.75 units between them. As y grows downwards, the middle
// block, with its top at 10, is the tallest, followed by the left (14) and the right (16).
void rankingB(Pincel& b) {
  b.contorno({P(3, 20.5), P(3, 14), P(8.5, 14), P(8.5, 20.5)}, 2);
  b.contorno({P(9.25, 20.5), P(9.25, 10), P(14.75, 10), P(14.75, 20.5)}, 2);
  b.contorno({P(15.5, 20.5), P(15.5, 16), P(21, 16), P(21, 20.5)}, 2);
}
// The crown's base at y = 7.5 leaves room above the middle block of rankingB, whose top is at 10.
void rankingA(Pincel& b) {
  b.cor(ouro);
  b.cheio({P(9, 7.5), P(9.5, 3.5), P(11, 5.2), P(12, 3), P(13, 5.2), P(14.5, 3.5), P(15, 7.5)});
}
// The open line shows just the top and right edges of a card behind, so no edge of it shows
// through the outlined front card.
void colecaoB(Pincel& b) {
  b.linha({P(7, 3.5), P(19, 3.5), P(19, 15)}, 1.8);
  b.chanfro(QRectF(4, 6.5, 12, 14.5), 2.5);
}
void colecaoA(Pincel& b) {
  b.cor(acento);
  b.cheio({P(10, 10), P(12.5, 13.5), P(10, 17), P(7.5, 13.5)});
}
void novidadesB(Pincel& b) {
  b.contorno({P(12, 2.5), P(14, 10), P(21.5, 12), P(14, 14), P(12, 21.5), P(10, 14), P(2.5, 12), P(10, 10)}, 1.8);
  b.linha({P(18.5, 3), P(18.5, 6)}, 1.6);
  b.linha({P(17, 4.5), P(20, 4.5)}, 1.6);
}
void menuB(Pincel& b) {
  b.linha({P(4, 6.5), P(20, 6.5)});
  b.linha({P(4, 17.5), P(20, 17.5)});
}
// Fills the gap that menuB leaves between its bars at 6.5 and 17.5; the base alone shows only two
// bars.
void menuA(Pincel& b) {
  b.cor(acento);
  b.linha({P(4, 12), P(16, 12)});
}
void perfilB(Pincel& b) {
  b.anel(P(12, 9), 3.6);
  b.linha({P(5.5, 20), P(5.5, 17.5), P(8.5, 14.5), P(15.5, 14.5), P(18.5, 17.5), P(18.5, 20)});
}
void perfilA(Pincel& b) {
  b.cor(acento);
  b.chanfro(QRectF(2, 2, 20, 20), 4, 1.4);
}
void temporadaB(Pincel& b) {
  b.contorno({P(6.5, 3.5), P(17.5, 3.5), P(17.5, 9), P(14.5, 13), P(9.5, 13), P(6.5, 9)});
  b.linha({P(12, 13), P(12, 17)});
  b.linha({P(7.5, 20.5), P(16.5, 20.5)});
  b.linha({P(6.5, 5.5), P(3.5, 5.5), P(3.5, 8), P(6.5, 10)}, 1.6);
  b.linha({P(17.5, 5.5), P(20.5, 5.5), P(20.5, 8), P(17.5, 10)}, 1.6);
}
void temporadaA(Pincel& b) {
  QPainterPath c;
  estrelaCaminho(c, P(12, 7.8), 3);
  b.cor(ouro);
  b.caminhoCheio(c);
}
void replayB(Pincel& b) {
  b.arco(P(12, 12), 8, 60, 290);
  b.cheio({P(16.5, 2.5), P(18.5, 7.5), P(13, 7.5)});
  b.cheio({P(10, 8.5), P(15.5, 12), P(10, 15.5)});
}
// The second arc starts half a turn after the first (200 against 20), and its arrowhead is the
// first one turned about the centre, (x, y) to (24 - x, 24 - y): (19.5, 4.5) becomes (4.5, 19.5).
void atualizarB(Pincel& b) {
  b.arco(P(12, 12), 8, 20, 140);
  b.arco(P(12, 12), 8, 200, 140);
  b.cheio({P(19.5, 4.5), P(20.5, 10), P(15, 9)});
  b.cheio({P(4.5, 19.5), P(3.5, 14), P(9, 15)});
}
void guiaB(Pincel& b) {
  b.contorno({P(4, 4), P(11, 5.5), P(11, 20.5), P(4, 19)});
  b.contorno({P(20, 4), P(13, 5.5), P(13, 20.5), P(20, 19)});
}
void guiaA(Pincel& b) {
  b.cor(rosa);
  b.cheio({P(15, 4.5), P(18, 4), P(18, 11), P(16.5, 9.5), P(15, 11)});
}
void calendarioB(Pincel& b) {
  b.chanfro(QRectF(3.5, 5, 17, 15.5), 3);
  b.linha({P(4, 9.5), P(20, 9.5)}, 1.8);
  b.linha({P(8, 2.5), P(8, 6.5)});
  b.linha({P(16, 2.5), P(16, 6.5)});
}
void calendarioA(Pincel& b) {
  b.cor(acento);
  b.chanfroCheio(QRectF(13, 13, 4.5, 4.5), 1.2);
}
void fecharB(Pincel& b) {
  b.linha({P(5.5, 5.5), P(18.5, 18.5)}, 2.6);
  b.linha({P(18.5, 5.5), P(5.5, 18.5)}, 2.6);
}
void voltarB(Pincel& b) {
  b.linha({P(11, 5), P(4, 12), P(11, 19)}, 2.6);
  b.linha({P(5, 12), P(20, 12)}, 2.6);
}
// Mirror image of voltarB, x to 24 - x, so the pair should be edited together.
void avancarB(Pincel& b) {
  b.linha({P(13, 5), P(20, 12), P(13, 19)}, 2.6);
  b.linha({P(4, 12), P(19, 12)}, 2.6);
}
// The lower arrow is the upper one turned half a circle about (12, 12): its tip (19, 8) becomes
// (5, 16).
void trocarB(Pincel& b) {
  b.linha({P(4, 8), P(19, 8)});
  b.linha({P(15, 4), P(19, 8), P(15, 12)});
  b.linha({P(20, 16), P(5, 16)});
  b.linha({P(9, 12), P(5, 16), P(9, 20)});
}
void prepararB(Pincel& b) {
  b.linha({P(6, 3.5), P(6, 20.5)});
  b.linha({P(12, 3.5), P(12, 20.5)});
  b.linha({P(18, 3.5), P(18, 20.5)});
}
// Each knob is 5 wide and begins 2.5 left of its rail in prepararB, which centres them on x = 6,
// 12 and 18. Only the heights differ.
void prepararA(Pincel& b) {
  b.cor(acento);
  b.chanfroCheio(QRectF(3.5, 13, 5, 4), 1.2);
  b.chanfroCheio(QRectF(9.5, 6, 5, 4), 1.2);
  b.chanfroCheio(QRectF(15.5, 11, 5, 4), 1.2);
}
void presenteB(Pincel& b) {
  b.chanfro(QRectF(3.5, 9, 17, 4), 1);
  b.chanfro(QRectF(5, 13, 14, 8), 2);
}
// The ribbon runs from y = 9 to 21, over the lid (9 to 13) and the box (13 to 21) of presenteB.
void presenteA(Pincel& b) {
  b.cor(rosa);
  b.linha({P(12, 9), P(12, 21)}, 2.4);
  b.contorno({P(12, 8.5), P(8, 4), P(6.5, 6), P(8, 8.5)}, 1.6);
  b.contorno({P(12, 8.5), P(16, 4), P(17.5, 6), P(16, 8.5)}, 1.6);
}
void estrelaB(Pincel& b) {
  QPainterPath c;
  estrelaCaminho(c, P(12, 12.8), 9.5);
  b.cor(branco);
  b.caminhoCheio(c);
}
void escudoB(Pincel& b) { b.caminho(escudoCaminho(4.5, 3, 19.5, 21.5)); }
void escudoA(Pincel& b) {
  b.cor(acento);
  b.linha({P(8.5, 10), P(12, 13.5), P(15.5, 10)}, 2);
}
void sairB(Pincel& b) {
  b.linha({P(11, 4), P(4, 4), P(4, 20), P(11, 20)});
  b.linha({P(9, 12), P(20, 12)});
  b.linha({P(16, 8), P(20, 12), P(16, 16)});
}
void maisB(Pincel& b) {
  b.linha({P(12, 4.5), P(12, 19.5)}, 2.6);
  b.linha({P(4.5, 12), P(19.5, 12)}, 2.6);
}
// The loudspeaker shared by somB and mudoB. It ends at x = 12, which leaves the right half of the
// grid for the waves or the cross.
void alto(Pincel& b) { b.cheio({P(3, 9), P(7, 9), P(12, 4.5), P(12, 19.5), P(7, 15), P(3, 15)}); }
void somB(Pincel& b) {
  alto(b);
  b.arco(P(12, 12), 4, -45, 90, 1.8);
  b.arco(P(12, 12), 7.5, -50, 100, 1.8);
}
// Each note head sits 2.2 left of its stem with radius 2.8, so it passes the stem by 0.6 and the
// two join without a gap.
void musicaB(Pincel& b) {
  b.linha({P(9, 17), P(9, 4.5), P(19, 3), P(19, 15)});
  b.disco(P(6.8, 17.5), 2.8);
  b.disco(P(16.8, 15.5), 2.8);
}
void sinoB(Pincel& b) {
  b.contorno({P(12, 3.5), P(16.5, 6), P(17, 13), P(19.5, 17), P(4.5, 17), P(7, 13), P(7.5, 6)});
  b.linha({P(10, 20.5), P(14, 20.5)});
}
void idiomaB(Pincel& b) {
  b.anel(P(12, 12), 9);
  b.linha({P(3, 12), P(21, 12)}, 1.6);
  QPainterPath c;
  // The half-height of 9 equals the ring's radius, so the ellipse touches the ring at top and
  // bottom like a meridian.
  c.addEllipse(P(12, 12), 4, 9);
  b.caminho(c, 1.6);
}
void infoB(Pincel& b) { b.anel(P(12, 12), 9.2); }
void infoA(Pincel& b) {
  b.cor(acento);
  b.linha({P(12, 10.5), P(12, 17)}, 2.6);
  b.disco(P(12, 7), 1.5);
}
// The band's ends, 8 units either side of the centre, land at x = 4 and 20, on top of the ear
// pieces that start at y = 12. The microphone line leaves from the bottom middle of the right one,
// (19, 18.5).
void suporteB(Pincel& b) {
  b.arco(P(12, 12), 8, 0, 180);
  b.chanfroCheio(QRectF(3, 12, 4, 6.5), 1);
  b.chanfroCheio(QRectF(17, 12, 4, 6.5), 1);
  b.linha({P(19, 18.5), P(19, 20.5), P(13, 20.5)}, 1.6);
}
void cadeadoB(Pincel& b) {
  b.chanfro(QRectF(4.5, 10.5, 15, 11), 2.5);
  b.linha({P(8, 10.5), P(8, 6.5), P(10, 4), P(14, 4), P(16, 6.5), P(16, 10.5)});
}
void cadeadoA(Pincel& b) {
  b.cor(ouro);
  b.disco(P(12, 15), 1.8);
  b.linha({P(12, 15), P(12, 18.5)}, 1.8);
}
void servidorB(Pincel& b) {
  b.chanfro(QRectF(4, 3.5, 16, 7), 2);
  b.chanfro(QRectF(4, 13.5, 16, 7), 2);
}
// Each light is centred on the height of its plate in servidorB (7 and 17). The colour changes
// between the two, so the order of the calls matters.
void servidorA(Pincel& b) {
  b.cor(acento);
  b.disco(P(16.5, 7), 1.3);
  b.cor(rosa);
  b.disco(P(16.5, 17), 1.3);
}
void checkB(Pincel& b) { b.linha({P(4.5, 12.5), P(9.5, 17.5), P(19.5, 6.5)}, 2.8); }
void olhoB(Pincel& b) { b.contorno({P(2, 12), P(7, 6.5), P(17, 6.5), P(22, 12), P(17, 17.5), P(7, 17.5)}); }
void olhoA(Pincel& b) {
  b.cor(acento);
  b.disco(P(12, 12), 3.4);
}
void raioB(Pincel& b) { b.cheio({P(14, 2), P(5, 13.5), P(11, 13.5), P(9.5, 22), P(19, 10), P(13, 10)}); }
void fogoB(Pincel& b) {
  b.cheio({P(12, 2), P(16, 7), P(18.5, 11), P(18.5, 16), P(15.5, 20.5), P(8.5, 20.5), P(5.5, 16), P(5.5, 11.5), P(8, 8),
           P(9, 11), P(10.5, 6)});
}
void fogoA(Pincel& b) {
  b.cor(ouro);
  b.cheio({P(12, 10.5), P(14.5, 14), P(14.5, 17), P(13, 19), P(11, 19), P(9.5, 17), P(9.5, 14.5)});
}
void coracaoB(Pincel& b) {
  b.cheio({P(12, 20.5), P(3, 11.5), P(3, 7), P(6, 4), P(9, 4), P(12, 7), P(15, 4), P(18, 4), P(21, 7), P(21, 11.5)});
}
void buscaB(Pincel& b) {
  b.anel(P(10, 10), 6.2);
  b.linha({P(14.8, 14.8), P(20.5, 20.5)}, 2.8);
}
void baixoB(Pincel& b) { b.linha({P(5, 8.5), P(12, 15.5), P(19, 8.5)}, 2.8); }
void tocarB(Pincel& b) { b.cheio({P(7, 4), P(19.5, 12), P(7, 20)}); }
void pausaB(Pincel& b) {
  b.chanfroCheio(QRectF(6, 4.5, 4, 15), 1);
  b.chanfroCheio(QRectF(14, 4.5, 4, 15), 1);
}
// The four marks cross the ring, which spans 5 to 19, and stop at 8 and 16, which keeps the centre
// open.
void miraB(Pincel& b) {
  b.anel(P(12, 12), 7);
  b.linha({P(12, 2), P(12, 8)});
  b.linha({P(12, 16), P(12, 22)});
  b.linha({P(2, 12), P(8, 12)});
  b.linha({P(16, 12), P(22, 12)});
}
void circuloB(Pincel& b) { b.anel(P(12, 12), 8.5, 2.4); }
void umB(Pincel& b) {
  b.linha({P(8.5, 7.5), P(12.5, 4), P(12.5, 20)}, 2.6);
  b.linha({P(8.5, 20), P(16.5, 20)}, 2.6);
}
void doisB(Pincel& b) { b.linha({P(7, 8), P(9.5, 4.5), P(15, 4.5), P(17, 7), P(17, 10), P(7.5, 19.5), P(17.5, 19.5)}, 2.6); }
void googleB(Pincel& b) {
  b.linha({P(18.5, 6), P(15.5, 3.5), P(8.5, 3.5), P(3.5, 8.5), P(3.5, 15.5), P(8.5, 20.5), P(15.5, 20.5), P(20.5, 15.5),
           P(20.5, 12), P(13, 12)},
          2.6);
}
void googleA(Pincel& b) {
  b.cor(acento);
  b.disco(P(12, 12), 1.6);
}
void facebookB(Pincel& b) { b.chanfro(QRectF(3, 3, 18, 18), 4); }
void facebookA(Pincel& b) {
  b.cor(acento);
  b.linha({P(16, 7.5), P(13.5, 7.5), P(12.5, 8.5), P(12.5, 21)}, 2.4);
  b.linha({P(9.5, 12), P(16, 12)}, 2.2);
}
void appleB(Pincel& b) {
  b.cheio({P(12, 7.5), P(15, 6), P(18, 6.5), P(19.5, 9), P(17.5, 11.5), P(18, 15), P(20, 16.5), P(17.5, 20), P(15.5, 21.5),
           P(12, 20.5), P(8.5, 21.5), P(6.5, 20), P(4, 15.5), P(4, 10.5), P(6, 7), P(9, 6)});
  b.cheio({P(12, 6), P(12.5, 3.5), P(15.5, 1.5), P(15, 4)});
}
void pixB(Pincel& b) { b.contorno({P(12, 2.5), P(21.5, 12), P(12, 21.5), P(2.5, 12)}); }
void pixA(Pincel& b) {
  b.cor(acento);
  b.cheio({P(12, 8), P(16, 12), P(12, 16), P(8, 12)});
}
void cartaoB(Pincel& b) {
  b.chanfro(QRectF(2.5, 5.5, 19, 13), 2.5);
  b.linha({P(3, 9.5), P(21, 9.5)}, 2);
}
void cartaoA(Pincel& b) {
  b.cor(ouro);
  b.chanfroCheio(QRectF(5.5, 12.5, 5, 3.5), 1);
}
void torreB(Pincel& b) {
  b.contorno({P(7, 21), P(8.5, 10), P(6.5, 10), P(6.5, 6), P(9, 6), P(9, 8), P(11, 8), P(11, 6), P(13, 6), P(13, 8), P(15, 8),
              P(15, 6), P(17.5, 6), P(17.5, 10), P(15.5, 10), P(17, 21)},
             1.8);
}
// The diamond ends at y = 5.5, half a unit above the battlements of torreB.
void torreA(Pincel& b) {
  b.cor(acento);
  b.cheio({P(12, 1), P(14, 3.5), P(12, 5.5), P(10, 3.5)});
  b.chanfroCheio(QRectF(10.5, 14, 3, 4), 0.8);
}
void tropaB(Pincel& b) {
  b.contorno({P(9, 4.5), P(15, 4.5), P(17, 7), P(17, 11.5), P(14.5, 14), P(9.5, 14), P(7, 11.5), P(7, 7)});
  b.linha({P(5, 20.5), P(5, 18.5), P(8, 16), P(16, 16), P(19, 18.5), P(19, 20.5)});
}
void tropaA(Pincel& b) {
  b.cor(acento);
  b.linha({P(8, 9), P(16, 9)}, 1.8);
  b.cor(ouro);
  b.cheio({P(12, 0.5), P(13.5, 3.5), P(10.5, 3.5)});
}
void espadaB(Pincel& b) {
  b.contorno({P(20.5, 3.5), P(20.5, 7), P(10.5, 17), P(7, 13.5), P(17, 3.5)}, 1.8);
  b.linha({P(6.5, 17.5), P(3.5, 20.5)}, 2.4);
}
// The guard runs parallel to the lower edge of the blade in espadaB, between that edge and the
// grip.
void espadaA(Pincel& b) {
  b.cor(ouro);
  b.linha({P(4.5, 12), P(12, 19.5)}, 2.4);
}
void chatB(Pincel& b) { b.contorno({P(3, 4), P(21, 4), P(21, 16), P(11, 16), P(6, 20.5), P(6, 16), P(3, 16)}); }
void chatA(Pincel& b) {
  b.cor(acento);
  b.disco(P(8, 10), 1.4);
  b.disco(P(12, 10), 1.4);
  b.disco(P(16, 10), 1.4);
}
void mudoB(Pincel& b) {
  alto(b);
  b.linha({P(15, 9), P(21, 15)}, 2);
  b.linha({P(21, 9), P(15, 15)}, 2);
}
void bandeiraB(Pincel& b) {
  b.linha({P(5, 3), P(5, 21.5)}, 2.4);
  b.cheio({P(6, 4), P(19.5, 4), P(16.5, 8.5), P(19.5, 13), P(6, 13)});
}
void honraB(Pincel& b) {
  b.cheio({P(7, 2.5), P(10.5, 2.5), P(12, 8), P(13.5, 2.5), P(17, 2.5), P(14.5, 10), P(9.5, 10)});
  b.anel(P(12, 15.5), 5.5, 2);
}
void honraA(Pincel& b) {
  QPainterPath c;
  estrelaCaminho(c, P(12, 15.8), 3.3);
  b.cor(ouro);
  b.caminhoCheio(c);
}

// In `Gx` order.
constexpr std::array<Arte, 63> artes{{
    {missoesB, missoesA},     {correioB, nada},     {amigosB, nada},      {grupoB, nada},
    {salaB, salaA},           {configuracoesB, configuracoesA}, {adminB, adminA}, {heroisB, heroisA},
    {lojaB, lojaA},           {passeB, passeA},     {rankingB, rankingA}, {colecaoB, colecaoA},
    {novidadesB, nada},       {menuB, menuA},       {perfilB, perfilA},   {temporadaB, temporadaA},
    {replayB, nada},          {atualizarB, nada},   {guiaB, guiaA},       {calendarioB, calendarioA},
    {fecharB, nada},          {voltarB, nada},      {avancarB, nada},     {trocarB, nada},
    {prepararB, prepararA},   {presenteB, presenteA}, {estrelaB, nada},   {escudoB, escudoA},
    {sairB, nada},            {maisB, nada},        {somB, nada},         {musicaB, nada},
    {sinoB, nada},            {idiomaB, nada},      {infoB, infoA},       {suporteB, nada},
    {cadeadoB, cadeadoA},     {servidorB, servidorA}, {checkB, nada},     {olhoB, olhoA},
    {raioB, nada},            {fogoB, fogoA},       {coracaoB, nada},     {buscaB, nada},
    {baixoB, nada},           {tocarB, nada},       {pausaB, nada},       {miraB, nada},
    {circuloB, nada},         {umB, nada},          {doisB, nada},        {googleB, googleA},
    {facebookB, facebookA},   {appleB, nada},       {pixB, pixA},         {cartaoB, cartaoA},
    {torreB, torreA},         {tropaB, tropaA},     {espadaB, espadaA},   {chatB, chatA},
    {mudoB, nada},            {bandeiraB, nada},    {honraB, honraA},
}};

// Draws one layer on a fresh picture and saves it as a PNG; false means the file could not be
// written.
bool gravar(void (*desenho)(Pincel&), const QString& arquivo) {
  QImage img(lado, lado, QImage::Format_ARGB32_Premultiplied);
  // A new QImage has undefined pixels, so without this the background would hold leftovers instead
  // of being transparent.
  img.fill(Qt::transparent);
  {
    // The inner block ends the painter before the save, so the picture is complete and no longer
    // being painted on.
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(lado / grade, lado / grade);
    // Sets the starting colour of every layer, base or accent.
    Pincel b(p, branco);
    desenho(b);
  }
  return img.save(arquivo, "PNG");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "uso: %s <pasta>\n", argv[0]);
    return 2;
  }
  // Must come before QGuiApplication, which loads its platform plugin when constructed. The
  // offscreen one lets the build run on a machine without a display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QString pasta = QString::fromLocal8Bit(argv[1]);
  // mkpath also succeeds when the folder already exists, so repeated runs work.
  if (!QDir().mkpath(pasta)) {
    std::fprintf(stderr, "não foi possível criar %s\n", argv[1]);
    return 1;
  }
  for (const icones::GlifoDef& g : icones::glifos) {
    // The enum value is the index, so artes must keep the order of the enum and have an entry for
    // each glyph. Two swapped entries that agree on having an accent pass the check below and
    // simply trade pictures.
    const Arte& arte = artes[static_cast<std::size_t>(g.glifo)];
    // The length is passed along because the name is given as a pointer and a size, not as a
    // terminated string.
    const QString nome = QString::fromLatin1(g.nome.data(), static_cast<qsizetype>(g.nome.size()));
    if (!gravar(arte.base, pasta + QLatin1Char('/') + nome + QStringLiteral("_base.png"))) return 1;
    // Compares the accent flag in the kit's glyph list with this tool's table, so that neither
    // promises a layer the other lacks. It runs after the base is saved: on a mismatch that file
    // and those of earlier glyphs stay in the folder, and the exit code 1 reports the failure.
    if (g.acento != (arte.acento != nada)) {
      std::fprintf(stderr, "camada de acento de %s não confere com a tabela\n", nome.toLocal8Bit().constData());
      return 1;
    }
    if (g.acento && !gravar(arte.acento, pasta + QLatin1Char('/') + nome + QStringLiteral("_acento.png"))) return 1;
  }
  return 0;
}
