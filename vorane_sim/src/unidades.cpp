#include "unidades.hpp"

#include <cmath>
#include <numbers>

void Unidade::olhar(double dx, double dy) {
  if (std::abs(dx) + std::abs(dy) < 0.001) return;
  lado = dx >= 0 ? 1 : -1;
  const int oitavo = static_cast<int>(std::round(std::atan2(dy, dx) / (std::numbers::pi / 4)));
  direcao = ((oitavo % 8) + 8) % 8;
}

Heroi::Heroi(int id, const HeroiDef& def_, int slot_, int time, int nivelMax_, double x, double y)
    : Unidade(ClasseUnidade::heroi, id, 0, time, x, y, def_.raio), def(&def_), slot(slot_), nivelMax(nivelMax_) {
  velProjetil = def_.velProjetil;
}

bool Heroi::temBuff(std::string_view nome_) const {
  for (const Buff& b : buffs)
    if (b.nome == nome_) return true;
  return false;
}

bool Acampamento::vivo() const {
  for (const Fera* f : feras)
    if (f->vivo) return true;
  return false;
}
