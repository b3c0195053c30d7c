// The world painter of a match frame (`MundoPintor`): the arena ground from its tiles, the
// ambient layers, units and upright decor in depth order, the bushes, the theme light, wards,
// the fog of war, effects, bars, labels, numbers, pings and the vignette, under a camera that
// the match screen sets before every paint.
//
//   auto* mundo = new MundoPintor(estado, [this](MundoPintor& m) { m.camX = ...; }, repintar,
//                                 tp.lingua, nivel, semAnimacao, pai);
//   mundo->paint(canvas, QSizeF(1280, 720));   // what paintEvent does on the widget
//
// Each frame runs in a fixed order of layers (`paint`); the frame itself draws the bridge heal
// points, enemy tower and core ranges, sanctuaries, wards, pings and the vignette, and calls the
// layers of the other sources in their step:
//
//   - mundo_pintor_nevoa.cpp: the fog of war (`_nevoa`) and the weather and river shimmer
//     (`_ambiente`);
//   - mundo_pintor_mira.cpp: the ground effects (`_efeitoChao`), the aim (`_mira`) and the
//     locked-target ring (`_alvoNoChao`);
//   - mundo_pintor_efeitos*.cpp: the effect layer (`_efeitoVisivel`, `_efeito`, `_efeitoCombate`)
//     with its world-space and unit-anchored drawings;
//   - mundo_pintor_unidades.cpp, mundo_pintor_barras.cpp, mundo_pintor_numeros.cpp: units,
//     labels and bars, combat numbers.
//
// Everything between the world transform's save and restore is in world units; a size in dp is
// `_dp()` world units (one screen pixel).
#pragma once

#include "dados/herois.hpp"
#include "src/partida/estado_cliente.hpp"
#include "src/partida/mundo/texto_rasterizado.hpp"
#include "ui/pintura/canvas.hpp"

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QWidget>

#include <functional>
#include <map>
#include <optional>
#include <unordered_map>
#include <tuple>
#include <vector>

class CenaArena;
struct DecorArena;
class NotificadorBase;

// The aim the player is holding while dragging a skill button.
struct MiraAtiva {
  Mira forma = Mira::linha;
  double dirX = 1, dirY = 0;  // unit direction of the drag
  double forca = 0;           // 0..1 of the full drag
  double alcance = 0;         // range, world units
  double raio = 0;            // area radius, world units
  double largura = 0;         // strip width, or the cone's full opening angle in degrees
  bool cancelar = false;      // over the cancel spot
};

// Size classes shared by the unit, shadow and aim layers.
class Porte {
public:
  Porte() = delete;
  // clamp(body radius / 36, 0.94, 1.1).
  static double fatorHeroi(const HeroiDef& heroi);
  // The contact-shadow radius of a unit kind.
  static double sombra(int tipo);
};

namespace mundo_pintor {
// One weather particle: its position and the cell number e = 157 i + 173 j it comes from.
struct ParticulaClima {
  double x = 0, y = 0;
  int e = 0;
};
// The particle of row i, column j of a grid of cell size b at clock t, for a weather speed v
// (dust drifts sideways and sinks; every other kind moves at v vertically). A pure function of
// the cell and t; the phases are taken into 0..b also for negative cells.
ParticulaClima particulaClima(int i, int j, double b, bool poeira, double v, double t);
// v mod b into 0 <= result < b.
double moduloPositivo(double v, double b);
// The opacity of a combat number at progress u: 1 until 0.62, then six steps down to 0.
double opacidadeNumero(double u);
// How far `placa` moves down so that it overlaps none of `areas`: each area it meets puts its
// top `folga` below that area's bottom. 0 when it meets none, or when clearing them would take
// its top below `limite` (it then stays where it is).
double descerAbaixoDe(const QRectF& placa, const std::vector<QRectF>& areas, double folga, double limite);
// How far `r` moves up (a negative amount) so that it overlaps none of `areas`: each area it
// meets puts its bottom `folga` above that area's top.
double subirAcimaDe(const QRectF& r, const std::vector<QRectF>& areas, double folga);
}  // namespace mundo_pintor

// A vision circle of the fog of war, world units.
struct FonteVisao {
  double x = 0, y = 0, r = 0;
  bool operator==(const FonteVisao&) const = default;
};

using UnidadesPorId = std::unordered_map<int, const UnidadeR*>;

class MundoPintor final : public QWidget {
  Q_OBJECT

public:
  using AntesDePintar = std::function<void(MundoPintor&)>;

  // `antesDePintar` runs first in every paint and refreshes the camera and the other live
  // inputs; the widget repaints whenever `repintar` fires.
  MundoPintor(EstadoCliente& estado, AntesDePintar antesDePintar, const NotificadorBase& repintar,
              QString lingua = QStringLiteral("pt"), int qualidade = 1, bool semAnimacao = false,
              QWidget* pai = nullptr);

  // ---- Inputs (the refresh callback rewrites the live ones) ----
  EstadoCliente& estado;
  AntesDePintar antesDePintar;
  QString lingua;
  double camX = 0, camY = 0;
  double zoom = 1;
  std::optional<QRectF> areaFaixas;  // screen area of the kill banners
  // Screen rectangles of the HUD boxes over the world (the top bar): the structures' health
  // plates keep clear of them.
  std::vector<QRectF> areasHud;
  std::optional<MiraAtiva> mira;
  std::optional<int> alvo;
  int qualidade = 1;                 // rendering level 0..3
  bool semAnimacao = false;          // reduced motion (always in force at level 0)

  // ---- Written by the frame ----
  std::optional<QRectF> areaFaixasMundo;  // `areaFaixas` in world units
  double dt = 0;                          // seconds since the previous frame, 0..0.1
  bool ambienteReduzido = false;          // set by the refresh callback: the ambient budget is spent
  QRectF retanguloVisao;                  // what the canvas shows, world units
  QRectF retanguloAmplo;                  // the view with 300 units of margin a side
  int pinturas = 0;                       // frames that passed the guard
  // The frame's number among every frame of every painter of the process: the images shared by
  // all painters (unit ovals, river shine) settle their scale once per number.
  quint64 quadroDoProcesso = 0;

  // One frame over a canvas of `tamanho` logical pixels.
  void paint(pintura::Canvas& c, QSizeF tamanho);
  bool shouldRepaint(const MundoPintor&) const { return true; }

  // ---- Helpers shared by the layers ----
  // One screen pixel in world units.
  double _dp() const { return 1.0 / zoom; }
  // Figure height in world units (bars, numbers, glows sit on it).
  static double _alturaDe(const UnidadeR& u);
  // The figure height of a unit kind without the hero size factor (where a bolt leaves and lands).
  static double _alturaBase(int tipo);
  // Whether an effect (of hero code `codigo`) belongs to the own team.
  bool _deMeuTime(int codigo, const EfeitoVisual& e) const;
  // The colour of the hero at index clamp(codigo / 10, 0, 49), opacity included.
  static QColor _corHeroi(int codigo);
  // Whether a decor entry hides the own hero (stands close in front of it).
  static bool _translucido(const DecorArena& d, const UnidadeR* meu);
  // 0.5 while the own hero stands in a bush, else 0.85 (also without an own hero).
  static double _opacidadeArbustos(const UnidadeR* meu);
  // The depth merge: the units of `ordem` (by y) and the decor entries inside `amplo` (by y),
  // every decor entry at or above a unit's y drawn before that unit.
  static void _intercalar(const std::vector<const UnidadeR*>& ordem, const std::vector<DecorArena>& decor,
                          const QRectF& amplo, const std::function<void(const DecorArena&)>& desenharDecor,
                          const std::function<void(const UnidadeR&)>& desenharUnidade);
  // Paints shared by every painter, made on first use: the unit body paint (its filter, sampling
  // and opacity are set on each use), the contact shadow (black at 0x30) and its core (black at
  // 0x28), and the bar tick paint with low sampling.
  static pintura::Tinta& _tintaSprite();
  static const pintura::Tinta& _sombraContato();
  static const pintura::Tinta& _sombraMiolo();
  static const pintura::Tinta& _tintaMarcas();
  // The reduced-motion flag in force this frame.
  bool _parado() const { return semAnimacao || qualidade <= 0; }

  // ---- Fog of war and ambient (mundo_pintor_nevoa.cpp) ----
  void _nevoa(pintura::Canvas& c, const QRectF& q, const std::vector<UnidadeR>& unidades);
  // The vision circles that keep a hole in the fog over q, largest first; none when the whole
  // of q lies inside one circle's clear core (no fog at all).
  std::optional<std::vector<FonteVisao>> _fontesNevoa(const QRectF& q, const std::vector<UnidadeR>& unidades) const;
  // The fog over q with the holes of the sources, drawn onto an empty layer.
  void _camadaNevoa(pintura::Canvas& c, const QRectF& q, const std::vector<FonteVisao>& fontes) const;
  // The fog straight onto an immediate canvas on a grid of device pixels; false when the canvas
  // cannot take it (a recording, a rotation).
  bool _nevoaDispositivo(pintura::Canvas& c, const QRectF& q, const std::vector<FonteVisao>& fontes) const;
  void _ambiente(pintura::Canvas& c, const QRectF& vista, CenaArena& cena, double t);
  // The vignette t over the whole target from cached tiles of device pixels (the clear middle
  // skipped); false when the canvas cannot take them.
  static bool _vinhetaEmLadrilhos(pintura::Canvas& c, QSizeF tamanho, const pintura::Tinta& t);
  struct BrilhoRio;
  static BrilhoRio& brilhoRio();
  // Drops the images every painter of the process shares (unit ovals, river shine), so that a
  // frame does not depend on the scale earlier painters left them at (tests start from it).
  static void _esquecerImagensPartilhadas();
  static void _esquecerOvais();
  static constexpr double kPedacoRio = 256;
  // One shimmer copy of river i over the view from cached pieces; false when a piece must be
  // drawn live this frame.
  static bool _rioEmPedacos(pintura::Canvas& c, BrilhoRio& b, std::size_t i, const QRectF& limites,
                            const QRectF& vista);
  // Weather cell size and river shimmer copies of the current state.
  int _celulaClima() const;
  int _copiasRio() const;

  // The frame's ground-effect layer ("a" and "z" reaching `retanguloAmplo`) and its effect layer
  // (every other visible record in list order), under the world transform of the frame.
  void _camadaChao(pintura::Canvas& c, double t);
  void _camadaEfeitos(pintura::Canvas& c, const UnidadesPorId& porId, double t);

  // ---- Ground effects, aim and target ring (mundo_pintor_mira.cpp) ----
  // A telegraphed area "a" or a lasting zone "z" flat on the ground.
  void _efeitoChao(pintura::Canvas& c, const EfeitoVisual& e, double t);
  // The aim of the own hero `meu`: range ring and shape, and for a target aim the enemy it picks.
  void _mira(pintura::Canvas& c, const UnidadeR& meu, const MiraAtiva& m, const std::vector<UnidadeR>& unidades);
  // The enemy a target aim at point `p` would pick (heroes first), or null.
  const UnidadeR* _alvoDaMira(const UnidadeR& meu, const MiraAtiva& m, QPointF p,
                              const std::vector<UnidadeR>& unidades) const;
  // The turning ring with four chevrons under the locked target.
  void _alvoNoChao(pintura::Canvas& c, const UnidadeR& u, double t);

  // ---- Effect layer (mundo_pintor_efeitos*.cpp) ----
  // Whether a record is worth drawing this frame: a view cull against `amplo`, by its anchor
  // unit when that is in the frame, else by the area the kind covers. Records with values no
  // drawing can use (not finite, a negative size) are never worth it.
  bool _efeitoVisivel(const EfeitoVisual& e, const UnidadesPorId& porId, const QRectF& amplo, double t) const;
  // A procedural kind: unit-anchored kinds under the 48/95 scale about their anchor.
  void _efeito(pintura::Canvas& c, const EfeitoVisual& e, const UnidadesPorId& porId, double t);
  void _efeitoCorpo(pintura::Canvas& c, const EfeitoVisual& e, const UnidadesPorId& porId, double t);
  // "vfx", "cura", "eq" and "it" on their unit.
  void _efeitoCombate(pintura::Canvas& c, const EfeitoVisual& e, const UnidadesPorId& porId, double t);
  void _efeitoItem(pintura::Canvas& c, const EfeitoVisual& e, const UnidadeR& u, double p, double h);
  // The bodies of the world-space kinds ("p", "b", "o", "c", "i", "sl", "g") and of the
  // unit-anchored kinds (anchor unit `u`; "abate" has none) at progress p.
  void _efeitoMundo(pintura::Canvas& c, const EfeitoVisual& e, const UnidadesPorId& porId, double t, double p);
  void _efeitoUnidade(pintura::Canvas& c, const EfeitoVisual& e, const UnidadeR* u, double t, double p);
  // One frame of a 6-frame effect strip: frame `quadro`, else floor(6 k) clamped to 0..5, in the
  // square of side `tamanho` whose top lies `pivoY` x side above `centro`. False when nothing
  // was drawn (level 0, effects level 0, strip not loaded): the caller draws its fallback.
  bool _faixa(pintura::Canvas& c, const QString& nome, QPointF centro, double tamanho, double k, double alfa = 1,
              double pivoY = 0.5, std::optional<int> quadro = std::nullopt);
  // The effects level: the smaller of the controls' "ef" and the graphics cap, 0..2.
  int _nivelEfeitos() const;

  void _unidade(pintura::Canvas& c, const UnidadeR& u, bool meu, double t);
  // Hero labels and structure plates: the vertical shift of each labelled hero (its label
  // placed apart from the others) and of each structure whose plate a HUD box would cover
  // (moved below the box), unit id -> shift, for the units of the depth order.
  std::map<int, double> _rotulos(const std::vector<const UnidadeR*>& ordem);
  // What a unit's bar carries, in world units where the bar puts it: the bar and its frame; for
  // a hero the level badge and the name label made this frame; for a structure the health
  // number and the protected mark. None when no bar is drawn (dead, relic, troop at full health
  // with the troop bars off).
  std::optional<QRectF> _placa(const UnidadeR& u);
  // That plate where this frame draws it (with the shift `_rotulos` gave the unit).
  std::optional<QRectF> _placaNoQuadro(const UnidadeR& u);
  void _barra(pintura::Canvas& c, const UnidadeR& u, bool meu);
  // Every visible combat number of the state, oldest first; the rectangles they were drawn in.
  // A number that would meet one drawn before it this frame is stepped above it (`acima`), so
  // numbers of one hit, of one unit or of units side by side never print over each other.
  std::vector<QRectF> _numeros(pintura::Canvas& c, const UnidadesPorId& porId, double t);
  // One combat number; the rectangle it was drawn in, none when nothing was drawn.
  std::optional<QRectF> _numero(pintura::Canvas& c, const EfeitoVisual& e, const UnidadesPorId& porId, double t,
                                const std::vector<QRectF>& acima = {});

  // ---- Units (mundo_pintor_unidades.cpp) ----
  // The procedural body drawn when no art image of the unit is loaded; A = figure height.
  void _unidadeCodigo(pintura::Canvas& c, const UnidadeR& u, bool morto, double A);
  // A soft glow disc tinted with the colour (its alpha included); nothing at level 0.
  void _brilho(pintura::Canvas& c, QPointF centro, const QColor& cor, double raio);
  // The shared 64 x 64 white glow image.
  static const QImage& _brilhoImg();
  // One frame of the 6-frame effect strip `nome` centred on the point, `tamanho` a side; false
  // when nothing was drawn (level 0 or the strip not loaded).
  bool _vfx(pintura::Canvas& c, const QString& nome, QPointF centro, double tamanho, int quadro, double alfa = 1);

  // ---- Labels and bars (mundo_pintor_barras.cpp) ----
  // The bar of a unit in world units (also where its hero label is placed from).
  QRectF _retanguloBarra(const UnidadeR& u) const;
  // The bar with an optional hero label drawn over it.
  void _barra(pintura::Canvas& c, const UnidadeR& u, bool meu, const TextoRasterizado* rotulo);
  // A new tick-mark image for a maximum health (3x the bar's logical size).
  static QImage _gravarMarcas(int vidaMax, bool heroi);
  // A rasterised text from the shared text cache (the shadow follows the zoom in eighths).
  TextoRasterizado _texto(const QString& texto, const QColor& cor, double tamanho,
                          std::optional<double> maxLargura = std::nullopt, bool sombra = true);
  // The name label over a hero, or none when its text is empty.
  std::optional<TextoRasterizado> _nomeHeroi(const UnidadeR& u);

  // Key of a text of `_textos`: text, size, colour (ARGB), maximum width, shadow step.
  using ChaveTexto = std::tuple<QString, double, QRgb, std::optional<double>, std::optional<double>>;
  static CachePartida<ChaveTexto, TextoRasterizado>& _textos();
  static CachePartida<std::pair<int, bool>, QImage>& _marcasVida();
  // The labels `_rotulos` made this frame, by unit id (drawn by `_barra`), and its shifts.
  std::map<int, TextoRasterizado> _rotulosQuadro;
  std::map<int, double> _deslocamentosQuadro;
  // The heroes' plates (bar, badge and label) where this frame draws them: numbers rise clear of
  // them.
  std::vector<QRectF> _placasHeroisQuadro;
  // A path the effect drawings build their arcs and shapes in, cleared and reused.
  QPainterPath _trilha;

  // The client clock of the previous frame, shared by every painter.
  static inline double _relogioAnterior = 0;

protected:
  void paintEvent(QPaintEvent* evento) override;

private:
  void _curasPonte(pintura::Canvas& c);
  void _alcances(pintura::Canvas& c, const UnidadeR& meu, const std::vector<UnidadeR>& unidades, double t);
  void _santuarios(pintura::Canvas& c, const Json& captura, double t);
  void _profundidade(pintura::Canvas& c, CenaArena& cena, const std::vector<const UnidadeR*>& ordem,
                     const UnidadeR* meu, double t);
  void _vigias(pintura::Canvas& c, double t);
  void _pings(pintura::Canvas& c, double t);
  void _vinheta(pintura::Canvas& c, QSizeF tamanho);

  QImage _imagemNevoa;  // the fog layer, reused from frame to frame
};
