// The match minimap painter: the whole arena in a small box (the scenery's minimap image, or a
// cached drawing of the lanes and clearings until it is ready), every unit of the current
// snapshot as a mark, the river sentinels, the pings and the rectangle the camera sees.
//
//   MinimapaPintor m{estado, camX, camY, larguraTela / zoom, alturaTela / zoom};
//   m.pintar(painter, QSizeF(196, 110));   // the box has the arena's aspect ratio
#pragma once

#include "src/partida/estado_cliente.hpp"
#include "ui/pintura/canvas.hpp"

#include <QSizeF>

#include <memory>

namespace pintura {
class Desenho;
}

struct MinimapaPintor {
  EstadoCliente& estado;
  double camX = 0, camY = 0;
  double larguraVista = 0, alturaVista = 0;  // visible world area (screen size / zoom)

  void paint(pintura::Canvas& c, QSizeF tamanho) const;
  void pintar(QPainter& p, const QSizeF& tamanho) const;
  bool shouldRepaint(const MinimapaPintor&) const { return true; }

  // The cached background picture of an arena (one per drawing key; another key of the same
  // arena replaces it).
  static std::shared_ptr<const pintura::Desenho> _fundo(const ArenaDef& arena);
  static std::shared_ptr<const pintura::Desenho> _desenharFundo(const ArenaDef& arena);
  static int _fundosGuardados();

private:
  void _pintarFundo(pintura::Canvas& c) const;   // in arena units
  void _pintarMarcas(pintura::Canvas& c) const;  // units, sentinels, pings, camera
};
