// Keyboard and mouse play on the desktop: the key table of the match actions and the helpers
// the match screen uses to turn the pointer into world points, a secondary click into a walk
// route, the route into a movement direction and the pointer at a screen edge into a pan.
//
//   if (auto a = teclasPartida().find(Qt::Key(e->key())); a != teclasPartida().end()) acao(a->second);
//   std::vector<V2> rota = rotaDoClique(estado.mapa, {x, y}, alvo);
//   V2 eixo = direcaoNaRota(V2{x, y}, rota);   // shortens the route as waypoints are reached
#pragma once

#include "base.hpp"
#include "mapa.hpp"

#include <QPointF>
#include <QSizeF>
#include <QString>

#include <map>
#include <vector>

// Logical key -> action name ("s1", "loja", "menu", ...): the 16 keys of a match.
const std::map<Qt::Key, QString>& teclasPartida();

// The world point under screen point `p` for a camera centred on `centro` at `escala` pixels per
// world unit, on a screen of `tamanho`.
V2 mundoSobCursor(QPointF p, QSizeF tamanho, V2 centro, double escala);
// A stick vector with a dead zone of 0.18 and the rest rescaled to length 0..1.
V2 vetorAnalogico(V2 v);
// The waypoints to walk from `inicio` to the clicked point (never empty): toward the nearest
// point where a hero fits, around walls.
std::vector<V2> rotaDoClique(Mapa& mapa, V2 inicio, V2 clique);
// The unit direction toward the route's next waypoint, dropping the waypoints already reached
// (never the last); zero, with the route cleared, on arrival.
V2 direcaoNaRota(V2 ponto, std::vector<V2>& rota);
// The unit direction toward `destino`, zero when closer than 18.
V2 direcaoDoDestino(V2 ponto, V2 destino);
// The edge-pan vector for the pointer at `p` (each component -1..1): 16 px bands at the edges,
// zero outside the screen.
QPointF direcaoBorda(QPointF p, QSizeF tamanho);
