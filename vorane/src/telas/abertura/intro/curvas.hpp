// The easing curves of the start-up animations, written here because Qt's named curves are
// other shapes: the standard cubic Bézier curves ease-in (0.42, 0, 1, 1), ease-out
// (0, 0, 0.58, 1), ease-out-back (0.175, 0.885, 0.32, 1.275), ease-in-cubic
// (0.55, 0.055, 0.675, 0.19) and ease-out-cubic (0.215, 0.61, 0.355, 1). Each maps 0 to 0 and
// 1 to 1; ease-out-back overshoots 1 on the way.
#pragma once

#include <algorithm>

namespace curvas {

inline double clamp01(double x) { return std::clamp(x, 0.0, 1.0); }

// The y of the cubic Bézier (0,0) (a,b) (c,d) (1,1) at the x `t` (clamped to 0..1).
double bezier(double a, double b, double c, double d, double t);

double easeIn(double t);
double easeOut(double t);
double easeOutBack(double t);
double easeInCubic(double t);
double easeOutCubic(double t);

// A reproducible stream of uniform draws in [0, 1) from a seed (splitmix64).
class Sorteio01 {
public:
  explicit Sorteio01(unsigned long long semente) : _s(semente) {}
  double proximo();
  bool logico() { return proximo() < 0.5; }

private:
  unsigned long long _s;
};

}  // namespace curvas
