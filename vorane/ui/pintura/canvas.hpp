// The canvas of every match, scenery and menu painter. One interface with two back-ends:
//
//   - `CanvasRaster` draws at once through a QPainter (on a QImage, ARGB32 premultiplied, or on a
//     widget), adding what QPainter lacks: offscreen layers with an opacity and a compositing
//     mode, blurred and inner-blurred draws, colour filters baked per image;
//   - `CanvasGravador` (desenho.hpp) records the same calls into a display list `Desenho`, each
//     command with its bounds, that replays later (culled by a visible rectangle) or rasterises on
//     a worker thread.
//
//   pintura::CanvasRaster c(painter);
//   c.abrirCamada(area, {.composicao = pintura::Composicao::normal});
//   c.circulo({x, y}, 90, pintura::Tinta::deCor(Qt::black, 0.22));
//   c.abrirCamada(area, {.composicao = pintura::Composicao::destinoDentro});
//   c.caminho(estrada, pintura::Tinta::deCor(Qt::white).traco(120, Qt::RoundCap, Qt::RoundJoin));
//   c.fecharCamada();
//   c.fecharCamada();
//
// Every draw funnels into `executar(Comando)`, so a recorded command replays exactly as the call
// that made it.
//
// The world painter, the arena scenery and the menu backdrop draw through this interface (no
// QPicture anywhere), so the same drawing can be recorded, replayed, culled and rasterised on a
// worker. Pictures are QImages (ARGB32 premultiplied); no work off the UI thread touches a QPixmap.
#pragma once

#include "ui/pintura/tinta.hpp"

#include <QFont>
#include <QImage>
#include <QLineF>
#include <QPainterPath>
#include <QRectF>
#include <QString>
#include <QTransform>

#include <memory>

class QPainter;

namespace pintura {

class Desenho;

enum class TipoComando : uint8_t {
  salvar,
  restaurar,
  transformar,   // matriz: multiplied into the current transform
  recortar,      // retangulo, or caminho when `temCaminho`
  abrirCamada,   // retangulo = bounds; tinta: opacity (alpha of cor) and composicao; indice = its close
  fecharCamada,
  caminho,
  retangulo,
  retanguloArredondado,  // rx, ry
  oval,                  // retangulo
  linha,
  imagem,                // imagem, origem -> retangulo
  texto,                 // texto at linha.p1() with fonte
  desenho,               // a nested display list
};

// True for the kinds that draw pixels (the ones with bounds that culling reads).
bool desenha(TipoComando t);

struct Comando {
  TipoComando tipo = TipoComando::salvar;
  bool temCaminho = false;
  int indice = -1;      // abrirCamada: index of the matching fecharCamada in its list
  QRectF limites;       // draws and layers: the device-independent bounds in picture units
  QRectF retangulo;
  QRectF origem;
  QLineF linha;
  double rx = 0;
  double ry = 0;
  QPainterPath caminho;
  QImage imagem;
  Tinta tinta;
  std::shared_ptr<const QTransform> matriz;
  std::shared_ptr<const Desenho> desenho;
  std::shared_ptr<const std::pair<QString, QFont>> texto;
};

struct OpcoesCamada {
  double opacidade = 1.0;
  Composicao composicao = Composicao::normal;
};

class Canvas {
public:
  virtual ~Canvas() = default;

  virtual void executar(const Comando& c) = 0;
  // The current transform from canvas units to the back-end's device (or picture) units.
  virtual QTransform matriz() const = 0;

  void salvar();
  void restaurar();
  void transladar(double dx, double dy);
  void escalar(double sx, double sy);
  // Radians, clockwise on screen (y down).
  void girar(double radianos);
  void concatenar(const QTransform& m);
  void recortar(const QRectF& r);
  void recortar(const QPainterPath& p);

  // An offscreen layer over `limites` (canvas units); every draw until `fecharCamada` goes into
  // it, and closing composites it onto what lies below with its opacity and mode. Layers nest.
  void abrirCamada(const QRectF& limites, OpcoesCamada opcoes = {});
  void fecharCamada();

  void caminho(const QPainterPath& p, const Tinta& t);
  void retangulo(const QRectF& r, const Tinta& t);
  void retanguloArredondado(const QRectF& r, double rx, double ry, const Tinta& t);
  void oval(const QRectF& r, const Tinta& t);
  void circulo(QPointF centro, double raio, const Tinta& t);
  void linha(QPointF a, QPointF b, const Tinta& t);
  // The source rectangle of the image (pixels) stretched into `destino`; the paint gives the
  // opacity (alpha of cor), sampling, filter and compositing mode.
  void imagem(const QImage& img, const QRectF& origem, const QRectF& destino, const Tinta& t);
  void imagem(const QImage& img, const QRectF& destino, const Tinta& t);
  // One line of text with its baseline starting at `p`, in the paint's colour.
  void texto(QPointF p, const QString& texto, const QFont& fonte, const Tinta& t);
  // Replays a display list here (all of it).
  void desenho(const std::shared_ptr<const Desenho>& d);
};

// Bounds of a command's pixels in its own (local) units, stroke reach and blur margin included.
QRectF limitesLocais(const Comando& c);

// The back-end that draws at once through a QPainter. The painter keeps its own transform and
// clip (the canvas starts from them) and gets them back unchanged when the canvas ends. Not
// thread-bound: each worker uses its own painter and canvas.
class CanvasRaster : public Canvas {
public:
  explicit CanvasRaster(QPainter& p);
  ~CanvasRaster() override;
  CanvasRaster(const CanvasRaster&) = delete;
  CanvasRaster& operator=(const CanvasRaster&) = delete;

  void executar(const Comando& c) override;
  QTransform matriz() const override;

private:
  struct Nivel;
  QPainter& _atual();
  void _forma(const Comando& c);
  void _formaBorrada(const Comando& c);
  void _formaBorradaReduzida(const Comando& c, const Comando& nitido, const Tinta& semBorrao, double sigmaPx, int k,
                             QSize tam);
  void _desenharForma(QPainter& p, const Comando& c, const Tinta& t);
  void _abrir(const Comando& c);
  void _fechar();

  QPainter& _base;
  std::vector<std::unique_ptr<Nivel>> _niveis;
  int _salvosBase = 0;
  int _camadasVazias = 0;  // layers that fell outside the device: their commands draw nothing
};

}  // namespace pintura
