// STAND-IN of the sound service: see som.hpp.
#include "src/servicos/som.hpp"

#include <algorithm>
#include <cmath>

void Som::volume(double v) {
  if (!std::isfinite(v)) return;
  volumeMusica = std::clamp(v, 0.0, 1.0);
}

QCoro::Task<> Som::atualizarMusica(bool, std::optional<bool> emPrimeiroPlano) {
  if (emPrimeiroPlano) _primeiroPlano = *emPrimeiroPlano;
  co_return;
}
