// Display lists of the canvas kit: a recorded picture (`Desenho`) is a list of canvas commands,
// each draw and layer with its bounds in picture units. It replays onto any canvas, optionally
// culled by a visible rectangle (a draw whose bounds miss the rectangle is skipped, and so is a
// whole layer), and rasterises into an image of a given pixel size (rasterizar.hpp). A finished
// picture is immutable and may be replayed from several threads at once.
//
//   pintura::CanvasGravador g;
//   g.circulo({10, 10}, 4, pintura::Tinta::deCor(Qt::white));
//   std::shared_ptr<const pintura::Desenho> d = g.terminar();
//   d->reproduzir(canvas, QRectF(0, 0, 1024, 1024));
//
// Tests read the recorded commands (`comandos()`): their kinds, bounds and paints.
#pragma once

#include "ui/pintura/canvas.hpp"

#include <optional>
#include <vector>

namespace pintura {

class Desenho {
public:
  const std::vector<Comando>& comandos() const { return _comandos; }
  // Union of the bounds of every draw.
  QRectF limites() const { return _limites; }
  // Replays onto the canvas; with `visivel` (picture units) only draws and layers whose bounds
  // meet it.
  void reproduzir(Canvas& c, const std::optional<QRectF>& visivel = std::nullopt) const;
  // The draws of one kind, in order.
  std::vector<const Comando*> porTipo(TipoComando t) const;
  // Number of commands of every kind that draws.
  int desenhos() const;

private:
  friend class CanvasGravador;
  std::vector<Comando> _comandos;
  QRectF _limites;
};

// The recording back-end. It keeps the current transform and clip bounds to give each command
// its bounds in picture units.
class CanvasGravador : public Canvas {
public:
  CanvasGravador();
  void executar(const Comando& c) override;
  QTransform matriz() const override { return _estado.matriz; }
  // The finished picture; the recorder starts over empty. Open saves and layers are closed.
  std::shared_ptr<const Desenho> terminar();

private:
  struct Estado {
    QTransform matriz;
    std::optional<QRectF> recorte;  // picture units
    bool camada = false;            // this save level was opened by a layer
    int indiceCamada = -1;
  };
  std::shared_ptr<Desenho> _d;
  Estado _estado;
  std::vector<Estado> _pilha;
};

}  // namespace pintura
