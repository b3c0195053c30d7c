// The layer slots of the world painter that the frame calls in its fixed order: units, labels,
// health bars, combat numbers, ground effects, the aim, the target ring and the effect layer.
// Each keeps the signature the frame calls it with; until a layer is built here it draws
// nothing, so the frame's order and culling already hold for it.
#include "src/partida/mundo_pintor.hpp"

using pintura::Canvas;

void MundoPintor::_efeitoChao(Canvas&, const EfeitoVisual&, double) {}

void MundoPintor::_mira(Canvas&, const UnidadeR&, const MiraAtiva&, const std::vector<UnidadeR>&) {}

void MundoPintor::_alvoNoChao(Canvas&, const UnidadeR&, double) {}

void MundoPintor::_unidade(Canvas&, const UnidadeR&, bool, double) {}

bool MundoPintor::_efeitoVisivel(const EfeitoVisual&, const UnidadesPorId&, const QRectF&, double) const { return false; }

void MundoPintor::_efeito(Canvas&, const EfeitoVisual&, const UnidadesPorId&, double) {}

void MundoPintor::_efeitoCombate(Canvas&, const EfeitoVisual&, const UnidadesPorId&, double) {}

std::map<int, double> MundoPintor::_rotulos(const std::vector<const UnidadeR*>&) { return {}; }

void MundoPintor::_barra(Canvas&, const UnidadeR&, bool) {}

void MundoPintor::_numero(Canvas&, const EfeitoVisual&, const UnidadesPorId&, double) {}
