// Keyboard and mouse play on the desktop: the key table of the match actions and the helpers
// the match screen uses to turn the pointer into world points, a secondary click into a walk
// route, the route into a movement direction and the pointer at a screen edge into a pan.
//
//   if (std::optional<QString> a = acaoDaTecla(Qt::Key(e->key()))) acao(*a);
//   for (const TeclaPartida& t : teclasPartida) linha(t.tecla, t.acao);   // in table order
//   std::vector<V2> rota = rotaDoClique(estado.mapa, {x, y}, alvo);
//   V2 eixo = direcaoNaRota(V2{x, y}, rota);   // shortens the route as waypoints are reached
#pragma once

#include "base.hpp"
#include "mapa.hpp"

#include <QPointF>
#include <QSizeF>
#include <QString>

#include <optional>
#include <vector>

// One key of a match and its action name ("s1", "loja", "menu", ...).
struct TeclaPartida {
  Qt::Key tecla;
  const char* acao;
};
// The 16 keys of a match, in the order the controls help lists them.
inline constexpr TeclaPartida teclasPartida[] = {
    {Qt::Key_Q, "s1"},         {Qt::Key_W, "s2"},        {Qt::Key_E, "s3"},          {Qt::Key_R, "ult"},
    {Qt::Key_D, "spell"},      {Qt::Key_F, "vigia"},     {Qt::Key_V, "frasco"},      {Qt::Key_1, "ativo1"},
    {Qt::Key_2, "ativo2"},     {Qt::Key_A, "atk"},       {Qt::Key_B, "retorno"},     {Qt::Key_P, "loja"},
    {Qt::Key_Space, "camera"}, {Qt::Key_C, "placar"},    {Qt::Key_Return, "chat"},   {Qt::Key_Escape, "menu"},
};
// The action of a key of the table (the keypad's Enter counts as Enter), none for any other key.
std::optional<QString> acaoDaTecla(Qt::Key tecla);

// The world point under screen point `p` for a camera centred on `centro` at `escala` pixels per
// world unit, on a screen of `tamanho`.
V2 mundoSobCursor(QPointF p, QSizeF tamanho, V2 centro, double escala);
// The dead zone of a gamepad stick: a deflection up to it counts as none.
inline constexpr double kZonaMorta = 0.18;
// A stick vector with the dead zone and the rest rescaled to length 0..1.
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
