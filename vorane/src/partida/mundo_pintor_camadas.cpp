// The layer slots of the world painter that the frame calls in its fixed order and that other
// sources do not build yet: ground effects, the aim, the target ring and the effect layer.
// Each keeps the signature the frame calls it with; until a layer is built here it draws
// nothing, so the frame's order and culling already hold for it.
#include "src/partida/mundo_pintor.hpp"

using pintura::Canvas;

void MundoPintor::_efeitoChao(Canvas&, const EfeitoVisual&, double) {}

void MundoPintor::_mira(Canvas&, const UnidadeR&, const MiraAtiva&, const std::vector<UnidadeR>&) {}

void MundoPintor::_alvoNoChao(Canvas&, const UnidadeR&, double) {}

// Until the effect layer is built only the combat numbers pass: alive and within their life.
bool MundoPintor::_efeitoVisivel(const EfeitoVisual& e, const UnidadesPorId&, const QRectF&, double t) const {
  const bool numero = e.tipo == u"d" || e.tipo == u"+" || e.tipo == u"g" || e.tipo == u"abate_meu";
  return numero && e.vivo && t >= e.inicio && t <= e.inicio + e.duracao;
}

void MundoPintor::_efeito(Canvas&, const EfeitoVisual&, const UnidadesPorId&, double) {}

void MundoPintor::_efeitoCombate(Canvas&, const EfeitoVisual&, const UnidadesPorId&, double) {}

