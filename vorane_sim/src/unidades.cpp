#include "unidades.hpp"

#include <optional>

#include <cmath>
#include <numbers>

namespace {

// The octant of atan2(dy, dx) / (π/4), rounded, when the direction lies clearly inside one: the
// tangent of 22.5° split by a relative margin far wider than any rounding of atan2. None near a
// border (or for NaN), where only atan2 itself decides.
std::optional<int> oitavoClaro(double dx, double dy) {
  constexpr double kTan = 0.41421356237309503;  // tan(π/8)
  constexpr double kMenos = 1 - 1e-9, kMais = 1 + 1e-9;
  const double ax = std::abs(dx), ay = std::abs(dy);
  int q;
  if (ay < ax * kTan * kMenos) q = 0;
  else if (ay > ax * kTan * kMais && ay * kTan < ax * kMenos) q = 1;
  else if (ay * kTan > ax * kMais) q = 2;
  else return std::nullopt;
  if (dx < 0) q = 4 - q;
  return dy < 0 ? -q : q;
}

}  // namespace

void Unidade::olhar(double dx, double dy) {
  if (std::abs(dx) + std::abs(dy) < 0.001) return;
  lado = dx >= 0 ? 1 : -1;
  const std::optional<int> claro = oitavoClaro(dx, dy);
  const int oitavo = claro ? *claro : static_cast<int>(std::round(std::atan2(dy, dx) / (std::numbers::pi / 4)));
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
