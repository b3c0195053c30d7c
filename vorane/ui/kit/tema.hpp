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
}  // namespace cores

// `argb` with its opacity multiplied by `opacidade`.
QColor cor(QRgb argb, double opacidade = 1.0);
// `c` with its opacity replaced by `opacidade`.
QColor comOpacidade(QColor c, double opacidade);
// The colour `t` of the way from `a` to `b`, every channel (opacity too) mixed linearly.
QColor misturar(const QColor& a, const QColor& b, double t);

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
