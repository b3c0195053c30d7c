/*
 * Computes the easing curves by solving a cubic Bézier for its x, and draws reproducible
 * pseudo-random numbers by mixing a counter that advances on each call.
 */
#include "src/telas/abertura/intro/curvas.hpp"

#include <cmath>

namespace curvas {

double bezier(double a, double b, double c, double d, double t) {
  t = clamp01(t);
  if (t == 0.0 || t == 1.0) return t;
  const auto coord = [](double p1, double p2, double u) {
    const double m = 1 - u;
    return 3 * m * m * u * p1 + 3 * m * u * u * p2 + u * u * u;
  };
  // The curve's x grows with u: find the u of x = t by bisection.
  double lo = 0, hi = 1, u = t;
  // Each step halves the interval, so 48 steps bound the work even when the tolerance is not met.
  for (int i = 0; i < 48; ++i) {
    u = (lo + hi) / 2;
    const double x = coord(a, c, u);
    if (std::abs(x - t) < 1e-9) break;
    if (x < t) lo = u;
    else hi = u;
  }
  return coord(b, d, u);
}

double easeIn(double t) { return bezier(0.42, 0.0, 1.0, 1.0, t); }
double easeOut(double t) { return bezier(0.0, 0.0, 0.58, 1.0, t); }
double easeOutBack(double t) { return bezier(0.175, 0.885, 0.32, 1.275, t); }
double easeInCubic(double t) { return bezier(0.55, 0.055, 0.675, 0.19, t); }
double easeOutCubic(double t) { return bezier(0.215, 0.61, 0.355, 1.0, t); }

double Sorteio01::proximo() {
  unsigned long long z = (_s += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  z ^= z >> 31;
  // The top 53 bits divided by 2^53 fit a double exactly, and the largest result stays below 1.
  return static_cast<double>(z >> 11) * (1.0 / 9007199254740992.0);
}

}  // namespace curvas
