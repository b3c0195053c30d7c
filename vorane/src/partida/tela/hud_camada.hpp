// The match HUD's element model: one painted layer over the world whose elements each carry a
// rectangle, a paint routine, an optional tap (elements without one let the pointer through to
// the world), a tooltip and an accessible name. The owner refills the list from the match state
// on every HUD tick and the layer repaints; nothing else is kept between ticks.
//
//   camada->definir(std::move(elementos));            // on each HUD tick
//   const ElementoHud* e = camada->elemento("hud_alvo");
//
// The layer is placed as a child of the world widget and covers it: a press that no element
// takes is ignored, so Qt hands it on to the world beneath. A secondary-button press over an
// element goes to its `toqueSecundario`, or nowhere when it has none but takes taps: it never
// reaches the world under a button.
//
// Also here: the shared painted pieces of the HUD: the asset image covering a box
// `pintarCobrindo`, the image box `pintarImg` (asset image or a glyph on dark blue), the circular
// button `botaoRedondo` and its progress ring `pintarAnelProgresso`.
//
// Why the layer keeps pictures: the world beneath repaints every frame and the layer with it, and
// each large antialiased shape painted again on the UI thread costs Qt's raster engine a hand-off
// of its spans to the thread pool and a wait. So the elements are painted into one kept picture
// once per change, and an element with an `assinatura` into a picture of its own, copied onto
// whole device pixels while it stays the same.
#pragma once

#include "ui/kit/glifos.hpp"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QRegion>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QPainter;

struct ElementoHud {
  QString chave;         // stable key of the element ("hud_alvo", "tatica_frasco", ...)
  QRectF ret;            // in the layer's coordinates
  std::function<void(QPainter&, const QRectF&)> pintar;
  std::function<void(QPointF)> toque;     // local position; none: the pointer passes through
  std::function<void(QPointF)> arrasto;   // pointer moves while the press started here
  std::function<void()> soltar;           // release or cancel of a press started here
  std::function<void(QPointF)> toqueSecundario;  // secondary-button press (local position)
  QString dica;          // tooltip (plain text)
  QString nome;          // accessible name; a button when it has a tap
  double opacidade = 1;
  // What `pintar` shows, when the builder can say it: an element with one is painted once into
  // a picture of its own (inside `ret`, with a margin of 2 device pixels) and that picture is
  // copied onto the layer while the text, the element's size, its position within a device pixel
  // and its opacity stay the same. Empty: painted anew on every change of the layer.
  QString assinatura;
};

// The layer's accessibility node lists one child per named element: a button (with the press
// action) for a tappable one, a static text otherwise; the node's name joins the names of what the
// HUD shows, so a change of it stands in for an announcement.
class CamadaHud final : public QWidget {
  Q_OBJECT
public:
  explicit CamadaHud(QWidget* pai = nullptr);
  ~CamadaHud() override;

  // The new elements, bottom first; repaints.
  void definir(std::vector<ElementoHud> elementos);
  const std::vector<ElementoHud>& elementos() const { return _elementos; }
  // The first element of that key, or null.
  const ElementoHud* elemento(const QString& chave) const;
  // The topmost element with a tap under `p`, or null.
  const ElementoHud* tocavelEm(QPointF p) const;
  // The topmost element under `p` that takes a tap or a secondary press, or null.
  const ElementoHud* sensivelEm(QPointF p) const;
  // How many times the elements were painted (once per change, not per frame).
  int pinturas() const { return _pinturas; }
  // Paints every element on `p` (the cached picture, or a benchmark's canvas).
  void pintarEm(QPainter& p) const;
  // How many element pictures were painted (elements with a signature, once per change).
  int figurasPintadas() const { return _figurasPintadas; }

  const QString& anuncio() const { return _anuncio; }
  // Presses the element of that key as a tap in its centre would (the accessibility action).
  bool acionar(const QString& chave);

protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  bool event(QEvent* e) override;

private:
  std::vector<ElementoHud> _elementos;
  std::optional<QString> _pressionado;  // key of the element a press started on
  QString _anuncio;
  QHash<QString, QString> _avisados;  // the names the VORANE_HUD hook last wrote
  int _pinturas = 0;
  mutable int _figurasPintadas = 0;
  // The pictures of the elements that carry a signature, by key (those of elements gone from
  // the list are dropped on the next paint of the elements).
  struct Figura {
    QString assinatura;
    QSizeF tamanho;
    QPointF fase;  // the element's position within a device pixel
    double opacidade = 1, dpr = 1;
    QImage imagem;
    bool usada = false;
  };
  mutable QHash<QString, Figura> _figuras;
  QImage _cache;
  QRegion _partes;  // device pixels of the cache that hold anything, in 32-pixel blocks
  bool _cacheValido = false;
};

namespace hud {

// The blocks (`bloco` pixels a side, cut at the image's edges) of a 32-bit image that hold any
// non-zero pixel, merged into runs along each band of blocks.
QRegion partesOcupadas(const QImage& imagem, int bloco);

// The image of an asset path from the match art cache, scaled to cover `caixa` and centred on it
// (the caller clips); its load is asked for (`ArtePartida::pedir`) when it is not there. False
// when nothing was drawn.
bool pintarCobrindo(QPainter& p, const QRectF& caixa, const QString& caminho);

// The image of an asset path from the match art cache, scaled to cover `caixa`; when it is not
// there, `glifo` in teal on a `painelEscuro` square. The path's load is asked for once, so
// a later tick shows it. `raio` rounds the box (0: square; half the side: a circle).
void pintarImg(QPainter& p, const QRectF& caixa, const QString& caminho, Gx glifo, double raio = 0);

// The progress ring: an arc on the circle of diameter (shorter side − 3) centred in `area`,
// stroke 3, light blue, from the top clockwise through progresso × 360°; progresso is clamped to
// 0..1 (not a number counts as 0) and nothing is drawn at 0 or less.
void pintarAnelProgresso(QPainter& p, const QRectF& area, double progresso);

// The circular button: a tap square of max(2 × raio, 48) at `centro` with the circle (fill
// `placaHud` at 80 %, 2-wide border in `cor` at 85 %, glyph in `cor` at 1.05 × raio) centred in it,
// the ring when `progresso` is given, the whole at opacity `opacidade`.
ElementoHud botaoRedondo(QString chave, QPointF centro, Gx glifo, QColor cor, QString rotulo,
                         std::function<void()> aoTocar, double raio, double opacidade,
                         std::optional<double> progresso = std::nullopt);

// A left-aligned single line of text drawn as plain text.
void pintarTexto(QPainter& p, const QRectF& caixa, const QString& texto, double tamanho, int peso, const QColor& cor,
                 Qt::Alignment alinhamento = Qt::AlignLeft | Qt::AlignVCenter);
// The width of that text.
double larguraTexto(const QString& texto, double tamanho, int peso);

}  // namespace hud
