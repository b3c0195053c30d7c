// The static scenery of one arena in one map theme (`CenaArena`): the recorded ground and bush
// pictures, the bush bounds, the upright decor list sorted by y, and late the palette, the river
// paths and the living ground. Three process-wide caches sit in front of it:
//
//   - the scenery cache by scenery key (drawing key of the arena, theme id, whether the ground
//     texture and the first decor image are decoded, the art scale generation): `de` records on
//     a miss and drops the same arena's entries of another variation, theme or generation;
//   - the ground tiles: the ground picture rasterised on worker threads into images of 1024 × 1024
//     world units, 384 / 512 / 768 / 1024 pixels by rendering level, least recently used first
//     under a 160 MiB budget; the warm-up fills every tile the camera can reach where the budget
//     holds them, so a match does not grow it; a frame draws only ready tiles, a slice of the
//     placeholder or the flat ground colour, and starts at most two tile jobs;
//   - the whole-ground placeholder at 0.12 scale, one per scenery key.
//
// Every worker completion carries the tile generation or scenery key it was started for; one
// that belongs to an older tile set or scenery is dropped, never shown. All of it runs on the UI
// thread (only the rasterisation itself runs on the workers), so the caches need no locks.
//
//   std::shared_ptr<CenaArena> cena = CenaArena::de(arena, mapa, estado.tema);
//   cena->pintarChao(canvas, vista, nivel);
//   cena->pintarArbustos(canvas, vista, nivel, 0.85);
//   co_await cena->preaquecer(nivel, meiaVista);               // while the match loads
//
// The recording (`_gravar`) lives in mundo_pintor_cena.cpp, the tiles in mundo_pintor_ladrilhos.cpp.
#pragma once

#include "src/partida/mundo/cenario_vivo.hpp"
#include "src/partida/mundo/mundo_pintor_chao.hpp"
#include "src/partida/mundo/mundo_pintor_decor.hpp"
#include "src/partida/mundo/temas_mapa.hpp"
#include "ui/pintura/canvas.hpp"
#include "ui/pintura/desenho.hpp"

#include "dados/arenas.hpp"
#include "mapa.hpp"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QPainterPath>
#include <QRectF>
#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QObject;

struct OpcoesTexturaTema {
  double alfa = 1;
};

class CenaArena : public std::enable_shared_from_this<CenaArena> {
public:
  // Tiles cover 1024 × 1024 world units.
  static constexpr double kTile = 1024;
  // The ground picture reaches this far (world units) past each edge of the arena.
  static constexpr double kMargemChao = 1200;
  static constexpr qint64 kOrcamentoTiles = 160LL * 1024 * 1024;
  static constexpr double kEscalaGeral = 0.12;
  static constexpr double kEscalaMiniatura = 0.06;
  static constexpr double kEscalaArbustos = 0.1875;
  // Tile jobs a frame keeps in flight.
  static constexpr int kPendentesQuadro = 2;

  CenaArena(ArenaDef arena, std::shared_ptr<const TemaMapa> tema, std::shared_ptr<const pintura::Desenho> chao,
            std::shared_ptr<const pintura::Desenho> arbustos, std::vector<QRectF> limitesArbustos,
            std::vector<DecorArena> decor);

  const ArenaDef arena;
  const std::shared_ptr<const TemaMapa> tema;
  const std::shared_ptr<const pintura::Desenho> chao;      // covers the arena grown by 1200 a side
  const std::shared_ptr<const pintura::Desenho> arbustos;
  const std::vector<QRectF> limitesArbustos;               // in the arena's bush order
  const std::vector<DecorArena> decor;                     // upright, base pieces included, by y

  // Computed on first read, then kept.
  CenarioVivo& vida();
  const Paleta& paleta();
  const std::vector<QPainterPath>& rios();
  const std::vector<QRectF>& limitesRios();

  // The scenery for the arena, its walk grid and a theme id (may be empty: the arena's native
  // theme). Records on a miss.
  static std::shared_ptr<CenaArena> de(const ArenaDef& arena, const Mapa& mapa, const QString& temaId);
  // Waits for the scenery's background rasterisations (they run on workers of their own, not on
  // Qt's global pool): a program or test that ends must let them finish first.
  static void esperarRasterizacoes();
  // Records a new scenery (only the scenery cache calls it).
  static std::shared_ptr<CenaArena> _gravar(const ArenaDef& arena, const Mapa& mapa,
                                            std::shared_ptr<const TemaMapa> tema);
  // drawing key : theme id : ground texture decoded : first decor image decoded : art generation.
  static QString _chave(const ArenaDef& arena, const TemaMapa& tema);
  // The fill paint of the theme's "caminho" texture, as the ground recording builds it.
  static pintura::Tinta texturaTema(const TemaMapa& tema, const QColor& cor, double escala, OpcoesTexturaTema o = {});

  // The ground of the view (world units, exactly the visible area) at a rendering level.
  void pintarChao(pintura::Canvas& c, const QRectF& vista, int qualidade);
  // The bushes that meet the view, with opacity alfa.
  void pintarArbustos(pintura::Canvas& c, const QRectF& vista, int qualidade, double alfa);
  // Starts a frame of this scenery on c (world units): settles the scale of the cached images of
  // upright decor and bushes (`SpritesCena`), which only an immediate canvas uses.
  void comecarQuadro(pintura::Canvas& c);
  // One entry of `decor` (by reference into it) as `DecorArena::desenhar` draws it, from its
  // cached image when the frame allows; nothing when its drawing misses the view.
  void pintarDecor(pintura::Canvas& c, const DecorArena& d, bool translucido, const QRectF& vista);
  // The bush bounds merged into groups whose rectangles do not meet each other, so each group
  // can be cached apart and drawn with the group opacity of a shared layer.
  const std::vector<QRectF>& gruposArbustos();
  // Rasterises, one after another, every tile the camera can show: those that meet the arena
  // grown by meiaVista (half the widest view, world units) on each side, the arena's own tiles
  // first. A match then finds its whole ground ready, and the cache does not grow as the player
  // walks. Stops where one more tile would pass the budget and ends early when the tile set changes.
  QCoro::Task<> preaquecer(int qualidade, QSizeF meiaVista = {});
  // The minimap image, none until it is ready (and for good when it failed); the first read
  // starts it.
  std::optional<QImage> miniatura();

  // Tile pixel size of a level: 384, 512, 768, else 1024.
  static int pixelsTile(int qualidade);
  // The picture over rect at a scale, on a worker; none for an empty size or a failure.
  static QCoro::Task<std::optional<QImage>> _rasterizar(std::shared_ptr<const pintura::Desenho> desenho, QRectF rect,
                                                        double escala);
  QCoro::Task<> _gravarTile(QString chave, QRectF rect, int qualidade, int geracao);
  // The tile-set switch for this scenery at a level.
  void _trocarTiles(int qualidade);
  // Every ground, bush and resampled tile dropped, with the jobs in flight (a new generation).
  static void _esvaziarTiles();
  QString _chaveCena() const { return _chaveK; }

  // ---- process-wide caches ----
  struct Tile {
    QString chave;
    QImage imagem;
  };
  static inline std::vector<std::pair<QString, std::shared_ptr<CenaArena>>> _cache;  // insertion order
  static inline std::optional<QString> _chaveTiles;
  static inline int _geracaoTiles = 0;
  static inline std::vector<Tile> _tiles;  // least recently used first
  static inline QHash<QString, QImage> _tilesArbustos;
  static inline QSet<QString> _pendentes;
  static inline QSet<QString> _falhou;
  static inline qint64 _bytesTiles = 0;
  static inline std::optional<QImage> _imagemGeral;
  static inline std::optional<QString> _chaveGeral;
  static inline bool _geralPedida = false;
  // Ready ground tiles resampled to the device size they are drawn at, while the zoom holds
  // (a handful: those of one view and its neighbours; not counted in the tile budget).
  struct TileNaEscala {
    qint64 fonte = 0;  // cacheKey of the tile image
    QImage imagem;
    quint64 uso = 0;
  };
  static constexpr std::size_t kTilesNaEscala = 9;
  static inline std::vector<TileNaEscala> _tilesNaEscala;
  static inline quint64 _usoNaEscala = 0;
  static const QImage& _tileNaEscala(const QImage& tile, QSize tamanho);
  // The cached decor and bush images of the scenery drawn last (one scenery at a time).
  static inline SpritesCena _sprites;
  static inline std::optional<QString> _chaveSprites;
  // For tests: every cache empty, the generation kept growing.
  static void _redefinir();
  // When a match screen closes: the ground tiles, bush tiles, resampled tiles and decor images
  // go (the next frame rasterises what it needs again); the recorded sceneries stay.
  static void liberarImagens();
  // The object worker results are delivered to (lives for the whole run).
  static QObject* _contexto();

  std::optional<QImage> _imagemMiniatura;
  bool _miniaturaPedida = false;

private:
  static Tile* _tile(const QString& chave);
  QCoro::Task<> _fazerMiniatura();

  QString _chaveK;  // the scenery key it was stored under
  std::unique_ptr<CenarioVivo> _vida;
  std::optional<Paleta> _paleta;
  std::optional<std::vector<QPainterPath>> _rios;
  std::optional<std::vector<QRectF>> _limitesRios;
  std::vector<std::shared_ptr<const pintura::Desenho>> _figurasDecor;  // 2 per entry: opaque, see-through
  std::optional<std::vector<QRectF>> _gruposArbustos;
};
