// The two team bases of an arena: for each team a spawn platform with a fountain, the base ring,
// the core's pedestal, four pillars, a shop stall and, on a widened base, a paved plaza inside a
// wall. Flat pieces are painted once into the recorded ground picture (`chao`), upright pieces
// are returned as decor entries (`pecas`), the fountain glow is drawn every frame (`viva`).
// Every piece uses theme art only when it is already decoded, else its procedural drawing; the
// glow has no procedural form. Team identity is fixed per team index (0 "aurora", 1 "umbra").
//
//   auto pecas = BaseDesenhada::pecas(arena, tema);            // 10 upright decor entries
//   BaseDesenhada::chao(gravador, arena, tema, paleta);          // after the ground details
//   BaseDesenhada::viva(canvas, arena, tema, relogio);           // every frame at level >= 1
#pragma once

#include "src/partida/mundo/mundo_pintor_decor.hpp"
#include "src/partida/mundo/temas_mapa.hpp"
#include "ui/pintura/canvas.hpp"

#include "dados/arenas.hpp"
#include "mapa.hpp"

#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>

#include <optional>
#include <vector>

class Cores {
public:
  Cores() = delete;
  // Team 0 `acento` (teal), any other `rosa`.
  static QColor time(int t);
};

struct OpcoesImagemBase {
  double alfa = 1;
};

class BaseDesenhada {
public:
  BaseDesenhada() = delete;

  // "aurora" for team 0, "umbra" otherwise.
  static QString palavraTime(int t);
  // +1 for team 0, −1 otherwise: from the base toward the arena's middle.
  static double sinal(int t);

  // Team 0 pillars 1..4 and shop, then the same of team 1.
  static std::vector<DecorArena> pecas(const ArenaDef& arena, const TemaMapa& tema);
  // Plaza and wall (widened base with a plaza), platform, pedestal, fountain and ring, team 0
  // before team 1.
  static void chao(pintura::Canvas& c, const ArenaDef& arena, const TemaMapa& tema, const Paleta& paleta);
  // The glow frame of time t over both fountains.
  static void viva(pintura::Canvas& c, const ArenaDef& arena, const TemaMapa& tema, double t);
  // The largest "base" clearing on the team's half (first of equal radius), or none.
  static std::optional<Clareira> praca(const ArenaDef& arena, int t);

  // The glow sheet cell for time t: (column, row), with the grid (4 x 2 when a count is below
  // 1) and frame rate of the themes file.
  static std::pair<int, int> celulaBrilho(double t, std::pair<int, int> grade, double fps);
  // The wall runs of a plaza: each the sample indices k (angle k·π/40) of one run, in order.
  static std::vector<std::vector<int>> corridasMuralha(const Clareira& praca, const Mapa& mapa, const ArenaDef& arena);

  static void _praca(pintura::Canvas& c, const Clareira& k, int t, const TemaMapa& tema, const Paleta& paleta);
  static void _muralhas(pintura::Canvas& c, const Clareira& k, int t, const Mapa& mapa, const ArenaDef& arena,
                        const TemaMapa& tema, const Paleta& paleta);
  static void _plataforma(pintura::Canvas& c, V2 p, int t, const TemaMapa& tema, const Paleta& paleta);
  static void _pedestal(pintura::Canvas& c, V2 q, int t, const TemaMapa& tema, const Paleta& paleta);
  static void _fonteCodigo(pintura::Canvas& c, const QColor& cor, V2 p);
  static void _pilarCodigo(pintura::Canvas& c, V2 pe, int t, bool bandeira, bool translucido);
  static void _lojaCodigo(pintura::Canvas& c, V2 pe, int t, bool translucido);
  // The decoded art of a base piece for the team, or none.
  static std::optional<QImage> _img(const TemaMapa& tema, const QString& peca, int t);
  static void _imagem(pintura::Canvas& c, const QImage& img, const QRectF& r, OpcoesImagemBase o = {});
};
