/*
 * Implements V2's length, direction and debug text.
 */
#include "base.hpp"

#include <cmath>
#include <cstdio>

double V2::comprimento() const { return std::sqrt(x * x + y * y); }

V2 V2::unit() const {
  const double c = comprimento();
  if (c < 1e-9) return {1, 0};
  return {x / c, y / c};
}

std::string V2::toString() const {
  char texto[96];
  // std::round sends halves away from zero before %.0f formats them.
  std::snprintf(texto, sizeof texto, "(%.0f,%.0f)", std::round(x), std::round(y));
  return texto;
}
