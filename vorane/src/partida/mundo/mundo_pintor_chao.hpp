// The ground of an arena's scenery: the texture paint of a theme key, the lane polyline, the
// walkable shape, the procedural forest outside the walkable ground and the ground details on
// it. All draw in arena world units (origin top-left, y down) onto a canvas of the kit, normally
// the recording of the ground picture.
//
//   pintura::Tinta chao = MundoPintorChao::_tex(tema, "chao", paleta.chao);
//   MundoPintorChao::_mata(canvas, arena, mapa, tema);
//   MundoPintorChao::_detalhesChao(canvas, arena, mapa, paleta, tema);
//
// The forest and the details are the same at every match: each seeds its own generator from the
// stable hash of the arena id (forest XOR 0x3A7A, details XOR 0x5EED) and draws its numbers in a
// fixed order. Both are planned first (`_arvores`, `_planoDetalhes`, pure) and then painted.
#pragma once

#include "src/partida/mundo/temas_mapa.hpp"
#include "ui/pintura/canvas.hpp"

#include "dados/arenas.hpp"
#include "mapa.hpp"

#include <QColor>
#include <QPainterPath>
#include <QString>

#include <vector>

struct OpcoesTex {
  double alfa = 1;
  double escala = 1;
};

struct OpcoesFormaAndavel {
  double extra = 0;
};

// One tree of the forest; tom in [0, 1).
struct ArvoreMata {
  double x = 0;
  double y = 0;
  double raio = 0;
  double tom = 0;
};

// One ground detail as planned: a blotch, a grass tuft, a sparkle or a stone.
struct DetalheChao {
  enum class Tipo { mancha, tufo, brilho, pedra };
  Tipo tipo = Tipo::mancha;
  double x = 0;
  double y = 0;
  double raio = 0;      // blotch radius
  bool sombra = false;  // blotch: a shade (else a glow)
  int cor = 0;          // detail colour index (0 or 1)
  int folhas = 0;       // tuft: blade count
  double comprimento = 0;
  double tamanho = 0;   // stone: s
  double clareza = 0;   // stone: the mix toward white
};

struct PlanoDetalhes {
  int candidatosManchas = 0;
  int candidatosDetalhes = 0;
  std::vector<DetalheChao> manchas;
  std::vector<DetalheChao> detalhes;
};

class MundoPintorChao {
public:
  MundoPintorChao() = delete;

  // The fill paint of a theme texture key: the texture repeating at 1.4 × the key's world scale
  // × escala units per texel of the full-size art, modulated by the key's brightness (clamped to
  // 0..1); the plain colour at alfa when the texture is not loaded.
  static pintura::Tinta _tex(const TemaMapa& tema, const QString& chave, const QColor& cor, OpcoesTex o = {});
  // Brightness of a texture key: the theme's, clamped to 0..1, else the built-in table.
  static double brilhoTextura(const TemaMapa& tema, const QString& chave);
  // The polyline through the points (not closed, not smoothed).
  static QPainterPath _linha(const std::vector<V2>& pontos);
  // Lanes (every kind), clearings and walkable rectangles grown by extra, in the paint's colour.
  static void _formaAndavel(pintura::Canvas& c, const ArenaDef& arena, const pintura::Tinta& t, OpcoesFormaAndavel o = {});
  // The trees in drawing order (by y); empty on "ponte" or without forest colours.
  static std::vector<ArvoreMata> _arvores(const ArenaDef& arena, const Mapa& mapa, const TemaMapa& tema);
  static void _mata(pintura::Canvas& c, const ArenaDef& arena, const Mapa& mapa, const TemaMapa& tema);
  static PlanoDetalhes _planoDetalhes(const ArenaDef& arena, const Mapa& mapa);
  static void _detalhesChao(pintura::Canvas& c, const ArenaDef& arena, const Mapa& mapa, const Paleta& paleta,
                            const TemaMapa& tema);
};
