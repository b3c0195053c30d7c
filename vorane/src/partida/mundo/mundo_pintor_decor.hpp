// Arena decor: the trees, rocks, crystals and other props scattered around the walkable ground.
// Placement runs once per recording of an arena's scenery: decor near the walkable ground stands
// upright (drawn every frame among the units in y order, see-through when the own hero is behind
// it), decor deep in the wall area is flattened into the ground picture with the light pools of
// the edge decor whose art casts light. Without loaded art every decor is drawn procedurally in
// the theme's decor kind.
//
//   PosicaoDecor p = MundoPintorDecor::posicionar(arena, mapa, tema);
//   MundoPintorDecor::desenharNoChao(gravador, p, tema, paleta);     // lights, then deep decor
//   for (const DecorArena& d : p.borda) d.desenhar(canvas, tema.id, {.translucido = atras});
#pragma once

#include "src/partida/mundo/temas_mapa.hpp"
#include "ui/pintura/canvas.hpp"

#include "dados/arenas.hpp"
#include "mapa.hpp"

#include <QImage>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace pintura {
class Desenho;
}

struct OpcoesDesenharDecor {
  bool translucido = false;
};

// One placed decor object (also the team bases' upright pieces).
struct DecorArena {
  using Desenho = std::function<void(pintura::Canvas&, bool translucido)>;

  DecorArena(double x, double y, double tamanho, double variacao, std::optional<QImage> imagem = std::nullopt,
             std::optional<double> ancora = std::nullopt, Desenho desenho = {})
      : x(x), y(y), tamanho(tamanho), variacao(variacao), imagem(std::move(imagem)), ancora(ancora),
        desenho(std::move(desenho)) {}

  double x;
  double y;         // the draw order key
  double tamanho;   // without anchor: drawn height 200 × tamanho; anchored: drawn width
  double variacao;  // in [0, 1); 0 for base pieces
  std::optional<QImage> imagem;
  std::optional<double> ancora;  // fraction of the drawn height above the base point
  Desenho desenho;               // custom drawing of base pieces without art

  // The theme id picks the theme of procedural decor (an unknown id: the native theme lookup).
  void desenhar(pintura::Canvas& c, const QString& idTema, OpcoesDesenharDecor o = {}) const;
};

// The result of one placement: both lists sorted by y, and the image of every theme entry whose
// art is loaded (by entry index) for the light test.
struct PosicaoDecor {
  std::vector<DecorArena> borda;
  std::vector<DecorArena> fundo;
  std::vector<std::optional<QImage>> imagens;
};

class MundoPintorDecor {
public:
  MundoPintorDecor() = delete;

  static PosicaoDecor posicionar(const ArenaDef& arena, const Mapa& mapa, const TemaMapa& tema);
  // Of the listed entry indices those with a loaded image, element floor(v·n) mod n; none when
  // no listed entry has one.
  static std::optional<QImage> escolher(const std::vector<int>& lista, double v,
                                        const std::vector<std::optional<QImage>>& imagens);
  // The light pools under the edge decor whose art is marked as light, then the deep decor.
  static void desenharNoChao(pintura::Canvas& c, const PosicaoDecor& p, const TemaMapa& tema, const Paleta& paleta);
  // Procedural decor of a kind ("cristal", "pilar", anything else a tree) at (x, y), size s,
  // variation v.
  static void _decorCodigo(pintura::Canvas& c, const QString& tipo, const Paleta& paleta, double x, double y,
                           double s, double v);
};

// Static scenery pieces (upright decor, bush groups) rasterised once at the device scale of the
// frame and then copied onto whole device pixels, so a frame pays one blit per visible piece
// instead of replaying its shapes. Only a canvas that draws at once (`pintura::CanvasRaster`)
// under a scale-and-translate transform uses the images; a recording canvas, a rotated one, or
// the first frame of a zoom that is still changing (the pulse of an ultimate skill) draws the
// pieces live, so recorded frames keep their vector commands. A piece lands at most half a
// device pixel from where the live drawing puts it, the same shift for every piece of a frame.
//
//   sprites.comecarQuadro(canvas);                      // once per frame, in world units
//   if (!sprites.desenhar(canvas, chave, desenho, 1)) desenho->reproduzir(canvas);
class SpritesCena {
public:
  // Bytes the images of one scenery may hold; the least recently used go first.
  static constexpr qint64 kOrcamento = 16LL * 1024 * 1024;
  // An image larger than this is not kept: its picture is drawn live.
  static constexpr qint64 kMaiorImagem = 6LL * 1024 * 1024;
  // Device pixels per logical pixel of the frame's target (a widget on a high-density screen).
  static inline double razaoPixels = 1;

  // Settles the scale for this frame from the canvas transform: a scale met for the second frame
  // in a row (or with no image yet) replaces the images of the old scale.
  void comecarQuadro(pintura::Canvas& c);
  // The picture `desenho` (canvas units) drawn from its image with opacity; false when the
  // caller must draw it live this frame.
  bool desenhar(pintura::Canvas& c, quint64 chave, const std::shared_ptr<const pintura::Desenho>& desenho,
                double opacidade, std::optional<QRectF> recorte = std::nullopt);
  bool ativo() const { return _ativo; }
  qint64 bytes() const { return _bytes; }
  std::size_t tamanho() const { return _imagens.size(); }

  // The device scale of a canvas that may use the images, none when it must draw live.
  static std::optional<double> escalaDe(pintura::Canvas& c);
  // Cuts the image down to the pixels it covers (none: a null image) and returns where the kept
  // part's top-left was in the image.
  static QPoint aparar(QImage& imagem);

private:
  struct Imagem {
    QImage imagem;
    QPoint origem;  // device pixel of the image's top-left for a canvas origin at device (0, 0)
    quint64 uso = 0;
  };
  std::unordered_map<quint64, Imagem> _imagens;
  qint64 _bytes = 0;
  double _escala = 0;    // the scale of the images held
  double _anterior = 0;  // the scale asked for by the previous frame
  bool _ativo = false;
  quint64 _relogio = 0;
};
