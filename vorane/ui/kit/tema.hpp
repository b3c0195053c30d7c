// The look every screen shares: the palette, the fonts, the two text styles, the chamfered
// shapes and the kit panel.
//
//   tema::registrarFontes();                              // once at start, before any text
//   tema::instalarTema();                                 // palette, fonts and style of the app
//   auto titulo = tema::tituloEstilo(20, {.cor = tema::cor(tema::cores::acento)});
//   tema::desenharTexto(p, caixa, tema::corpoEstilo(14.5), texto, Qt::AlignCenter, 2);
//   auto* painel = new PainelVorane(conteudo, {.recuo = {16, 10, 16, 14}, .opacidade = 0.97});
//
// Sizes are logical pixels (the 96-dpi pixel; Qt scales them on high-density screens).
// Shapes are chamfered: two opposite corners (top-left, bottom-right) cut straight at 45°, or
// all four for the small bevelled controls. Nothing here is rounded.
//
// `instalarTema` puts the app's one style sheet on the application: every scroll bar, and every
// scroll area with its viewport and content transparent, so a screen need not style its own. A
// sheet set on a container reaches every widget inside it: containers of many cards (the shop's
// rows and showcases, the hero list's grid) are made transparent by widget flags instead, which
// keeps their first frame fast.
#pragma once

#include <QColor>
#include <QFont>
#include <QMargins>
#include <QPainterPath>
#include <QPalette>
#include <QString>
#include <QWidget>

#include <vector>

class QPainter;
class QScrollBar;

namespace tema {

// The palette, ARGB.
namespace cores {
inline constexpr QRgb fundo = 0xFF060D16;         // screen background
inline constexpr QRgb superficie = 0xFF0F2133;    // panels and dialogs
inline constexpr QRgb painelEscuro = 0xFF16304A;  // secondary buttons, switch track off, tooltips
inline constexpr QRgb campo = 0xFF0B1724;         // text field background
inline constexpr QRgb borda = 0xFF2A4A68;         // borders, dividers, inactive outlines and tracks
inline constexpr QRgb acento = 0xFF27E8D2;        // primary actions, focus, selection, headers
inline constexpr QRgb acentoEscuro = 0xFF128A86;  // switch track on, selected controls
inline constexpr QRgb sobreAcento = 0xFF04201D;   // text and marks on the accent
inline constexpr QRgb ouro = 0xFFFFC65C;          // rewards, current-item ring
inline constexpr QRgb sobreOuro = 0xFF2A1A00;     // text on gold
inline constexpr QRgb erro = 0xFFFF5D5D;          // errors
inline constexpr QRgb textoClaro = 0xFFEAF6FF;    // default text colour
inline constexpr QRgb textoApagado = 0xFF9DB3C6;  // secondary text, disabled and idle icons
inline constexpr QRgb roxo = 0xFFB68CFF;          // the premium currency
inline constexpr QRgb rosa = 0xFFFF4FA3;          // particles and spinner accents
// Shades several screens share.
inline constexpr QRgb verde = 0xFF58E08F;            // success, ready, online, gains
inline constexpr QRgb erroClaro = 0xFFFFB3B3;        // text and edges on the red plates
inline constexpr QRgb vermelhoInimigo = 0xFFFF4F5E;  // enemy health bars and threats in the match
inline constexpr QRgb laranjaNeutro = 0xFFFFA23F;    // neutral units on the minimap and their bars
inline constexpr QRgb azul = 0xFF7FC4FF;             // the mail and the idle mode rings
inline constexpr QRgb azulClaro = 0xFF8FD8FF;        // match notices and the recall ring
inline constexpr QRgb acentoClaro = 0xFFC8FFF8;      // the light edge of teal plates
inline constexpr QRgb ciano = 0xFF7FE7FF;            // the lumens currency
inline constexpr QRgb cianoClaro = 0xFFC9F6FF;       // amounts and prices in lumens
inline constexpr QRgb roxoClaro = 0xFFE2D4FF;        // amounts and prices in prisms
inline constexpr QRgb roxoPalido = 0xFFEEE5FF;       // the light end and edge of the prism plate
inline constexpr QRgb roxoEscuro = 0xFF6D3FD0;       // the dark end of the prism plate
inline constexpr QRgb sobreRoxo = 0xFF1A0B38;        // text and marks on the prism plate
inline constexpr QRgb bronze = 0xFFB7802A;           // bronze rims and frames (calendar days, room slots)
inline constexpr QRgb branco = 0xFFFFFFFF;           // white: gloss, highlights, marks on colour
inline constexpr QRgb preto = 0xFF000000;            // black: veils, shadows and scrims
inline constexpr QRgb fundoProfundo = 0xFF050B14;    // veils and strips over art, below the screen background
inline constexpr QRgb quasePreto = 0xFF02060D;       // the outer dark of the intro and the studio vignette
inline constexpr QRgb cartao = 0xFF0A1622;           // cards, boxes and glass laid translucent over art
inline constexpr QRgb fundoAcervo = 0xFF0A1220;      // behind collection items: emote tiles, the veil on a profile background
inline constexpr QRgb noite = 0xFF081420;            // the mode circle's disc, empty team slots
inline constexpr QRgb marinho = 0xFF0D2140;          // round badge discs (the match accept ring, the mode circle)
inline constexpr QRgb placaHud = 0xFF07121B;         // match HUD plates: round buttons, the emote wheel, the shop's slots
inline constexpr QRgb caixaHud = 0xFF07131F;         // match HUD boxes: the desktop bar, tactical buttons
inline constexpr QRgb selecao = 0xFF123A46;          // background of the selected or own row
inline constexpr QRgb fundoAcento = 0xFF0C2A33;      // teal-tinted plates: today's calendar day, lumens offers
inline constexpr QRgb fundoOuro = 0xFF2B2210;        // gold-tinted plates: the month's last day, featured offers
inline constexpr QRgb violeta = 0xFF1D1830;          // premium plates: the pass's premium track, prism offers
}  // namespace cores

// `argb` with its alpha replaced by `alfa` (0..255), for a token where a QRgb is kept.
constexpr QRgb comAlfa(QRgb argb, int alfa) { return (argb & 0xFFFFFFu) | (static_cast<QRgb>(alfa & 0xFF) << 24); }

// `argb` with its opacity multiplied by `opacidade`.
QColor cor(QRgb argb, double opacidade = 1.0);
// `c` with its opacity replaced by `opacidade`.
QColor comOpacidade(QColor c, double opacidade);
// The colour `t` of the way from `a` to `b`, every channel (opacity too) mixed linearly.
QColor misturar(const QColor& a, const QColor& b, double t);
// `argb` as a style sheet writes it: "#rrggbb", or "rgba(r, g, b, alfa)" when `alfa` (0..255) is
// below 255.
QString corFolha(QRgb argb, int alfa = 255);

// ---- Fonts and assets ----

inline constexpr char familiaTexto[] = "Inter";
// The fallback for the glyphs Inter lacks (Japanese). No font file carries this name: it is a
// font substitution to the Japanese face of the packaged CJK collection (see registrarFontes).
inline constexpr char familiaJaponesa[] = "VoraneJapones";

// The app's asset folder: "assets" next to the program, or the folder in the environment
// variable VORANE_ASSETS (a folder named "assets": its parent is the packaged root below). The
// build puts the packaged fonts and glyph art there.
QString pastaAssets();
// The file of a packaged asset named by its path "assets/...".
QString arquivoAsset(const QString& caminho);
// The one root of the packaged files: the folder that holds the asset folder, so that a packaged
// file is named by its path below it ("assets/art/...", "dados/cosmeticos.json"). The asset
// bundle, the art lookup's list and the content manager read the packaged files from here.
QString raizAssets();

struct FontesRegistradas {
  bool inter = false;    // "Inter" came from the packaged files
  bool japones = false;  // "VoraneJapones" resolves to a packaged Japanese face
  QString familiaJaponesaReal;  // the face behind "VoraneJapones" (e.g. "Noto Sans CJK JP")
};

// Registers every packaged font file of "<assets>/fontes" with the font database (once per
// run; later calls give the first answer) and maps "VoraneJapones" onto the Japanese face of
// the CJK collection. Missing files are not an error: text then uses the system's fonts.
FontesRegistradas registrarFontes();

// ---- Text styles ----

struct EstiloTexto {
  QFont fonte;
  QColor cor;
  double tamanho = 14;  // logical pixels
  double altura = 1.3;  // line height as a multiple of the size

  double alturaLinha() const { return tamanho * altura; }
};

struct OpcoesCorpo {
  double altura = 1.3;
  QColor cor = QColor::fromRgba(cores::textoClaro);
  int peso = 500;
};
struct OpcoesTitulo {
  QColor cor = QColor::fromRgba(cores::textoClaro);
  double espaco = 0.45;  // letter spacing, logical pixels
  int peso = 700;
};

// Body text of `tamanho`: "Inter" with the fallback "VoraneJapones".
EstiloTexto corpoEstilo(double tamanho, const OpcoesCorpo& opcoes = {});
// Title text of `tamanho`: line height 1.12, the same families.
EstiloTexto tituloEstilo(double tamanho, const OpcoesTitulo& opcoes = {});
// A font of the kit's families at `tamanho` logical pixels (times the text scale) and weight
// `peso` (100..900).
QFont fonte(double tamanho, int peso);
// The scale of every text of the kit (1 by default; the root sets the system's, capped). Text
// styles and fonts made after a change use it.
double escalaTexto();
void definirEscalaTexto(double escala);

// Width of `texto` on one line.
double larguraTexto(const EstiloTexto& estilo, const QString& texto);
// The lines `texto` takes within `largura`: wrapped at word boundaries, at most `maxLinhas`
// (0: no limit), the last one ending in "…" when text was left over. Plain text: nothing in it
// is interpreted.
std::vector<QString> diagramar(const EstiloTexto& estilo, const QString& texto, double largura, int maxLinhas = 0);
// The size those lines take (the widest line by the number of lines × the line height).
QSizeF medirTexto(const EstiloTexto& estilo, const QString& texto, double largura, int maxLinhas = 0);
// Draws `texto` in `caixa`: lines aligned left, centre or right; the block at the top, centre or
// bottom of the box.
void desenharTexto(QPainter& p, const QRectF& caixa, const EstiloTexto& estilo, const QString& texto,
                   Qt::Alignment alinhamento = Qt::AlignLeft | Qt::AlignTop, int maxLinhas = 0);

// ---- Shapes ----

// The kit's chamfer: the rectangle with its top-left and bottom-right corners cut by `c`
// (kept within the shorter side): (c, 0) → (w, 0) → (w, h − c) → (w − c, h) → (0, h) → (0, c).
QPainterPath caminhoChanfro(const QRectF& r, double c);
// The rectangle with all four corners bevelled by `c` (switch, check box, slider thumb).
QPainterPath caminhoBisel(const QRectF& r, double c);

// The panel plate: fill (colour as given), a light band over the top 45 % and a dark band over
// the bottom 28 %, the outline in `borda` at 90 % of its opacity, and a highlight line along the
// top edge.
void pintarPainel(QPainter& p, const QRectF& r, const QColor& fundo, const QColor& borda, double chanfro);

// ---- The theme ----

struct TemaVorane {
  QPalette paleta;
  QFont fonte;        // base text: "Inter" 14, weight 500
  QFont fonteDica;    // tooltips: body 12.5
  QFont fonteMenu;    // pop-up and drop-down menus: body 14
};

// The app's one dark theme.
TemaVorane temaVorane();
// Installs the theme in the running application: palette, fonts and the kit's style for the
// standard widgets it uses (chamfered tooltips and menus, "•" for hidden passwords).
void instalarTema();

// Styles one scroll bar for the dark screens: a transparent trough, a 6-pixel handle in `borda`
// and no arrow buttons, either orientation. The sheet is set on the bar alone: one on its scroll
// area would put every widget inside under the style-sheet style, and one that sets only the
// trough leaves the rest of the bar to that style's bare default (white outlined boxes).
void estilizarBarra(QScrollBar* barra);

}  // namespace tema

// ---- Kit elements ----

struct ParamsPainel {
  QMargins recuo{12, 12, 12, 12};  // space between the plate's edge and the content
  QColor cor = QColor::fromRgba(tema::cores::superficie);
  QColor borda = QColor::fromRgba(tema::cores::borda);
  double chanfro = 12;
  double opacidade = 0.88;  // replaces the fill colour's opacity
};

// The kit panel: a chamfered plate painted behind padded content. It does not clip the content.
class PainelVorane : public QWidget {
  Q_OBJECT
public:
  explicit PainelVorane(QWidget* filho = nullptr, ParamsPainel params = {}, QWidget* pai = nullptr);

  // New looks; repaints only when the fill, the border or the chamfer changed.
  void definir(const ParamsPainel& params);
  const ParamsPainel& params() const { return _params; }
  // Replaces the content (the previous one is deleted).
  void definirFilho(QWidget* filho);
  QWidget* filho() const { return _filho; }

  // The fill colour as painted: `cor` with the opacity replaced.
  QColor corPintada() const;

protected:
  void paintEvent(QPaintEvent*) override;

private:
  ParamsPainel _params;
  QWidget* _filho = nullptr;
};

// Clips its content to the chamfer whose cut is `fracao` of the shorter side. Painters use
// `caminho` directly.
class RecorteChanfro : public QWidget {
  Q_OBJECT
public:
  explicit RecorteChanfro(double fracao, QWidget* filho = nullptr, QWidget* pai = nullptr);

  static QPainterPath caminho(const QSizeF& tamanho, double fracao);
  double fracao() const { return _fracao; }

protected:
  void resizeEvent(QResizeEvent*) override;

private:
  double _fracao;
};

// A text element: plain text in one style, wrapped to its width (at most `maxLinhas`, 0 for no
// limit, with "…" on the last line). One line that fits its width by a smaller size or a scale:
// `TextoQueCabe` (ui/kit/texto_que_cabe.hpp).
class TextoVorane : public QWidget {
  Q_OBJECT
public:
  TextoVorane(QString texto, tema::EstiloTexto estilo, QWidget* pai = nullptr);

  virtual void definirTexto(const QString& texto);
  virtual void definirEstilo(const tema::EstiloTexto& estilo);
  void definirMaxLinhas(int maxLinhas);
  void definirAlinhamento(Qt::Alignment alinhamento);
  const QString& texto() const { return _texto; }
  const tema::EstiloTexto& estilo() const { return _estilo; }
  Qt::Alignment alinhamento() const { return _alinhamento; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int largura) const override;

protected:
  void paintEvent(QPaintEvent*) override;

private:
  void mudou();

  QString _texto;
  tema::EstiloTexto _estilo;
  int _maxLinhas = 0;
  Qt::Alignment _alinhamento = Qt::AlignLeft | Qt::AlignTop;
};
