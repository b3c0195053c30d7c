// Base value types of the match engine: the seeded generator, the 2-D vector, fixed texts in
// the three built-in languages, and the distance helpers.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

// Every JSON value of the system (engine messages, server documents, stored files) keeps its
// keys in insertion order and its integer/real distinction.
using Json = nlohmann::ordered_json;

// Seeded 32-bit xorshift generator (shifts 13, 17, 5). The sequence of draws is part of the
// determinism contract with the server and with recorded replays.
class Sorteio {
public:
  // A seed of 0 starts from 0x9E3779B9. Any other seed is reduced to its low 32 bits, so a
  // non-zero seed whose low 32 bits are 0 yields a generator stuck at 0; local matches always
  // use seeds below 2^31 to stay clear of it.
  explicit Sorteio(int64_t semente)
      : estado(semente == 0 ? 0x9E3779B9u : static_cast<uint32_t>(static_cast<uint64_t>(semente))) {}

  uint32_t proximo() {
    uint32_t x = estado;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    estado = x;
    return x;
  }

  // In [0, 1): never 1.0.
  double real() { return proximo() / 4294967296.0; }

  double entre(double a, double b) { return a + (b - a) * real(); }

  // In [0, n); 0 without drawing when n <= 0.
  int inteiro(int n) {
    if (n <= 0) return 0;
    return static_cast<int>(proximo() % static_cast<uint32_t>(n));
  }

  uint32_t estado;
};

// 2-D vector of reals with value semantics.
struct V2 {
  double x = 0;
  double y = 0;

  constexpr V2() = default;
  constexpr V2(double x_, double y_) : x(x_), y(y_) {}

  constexpr V2 operator+(V2 o) const { return {x + o.x, y + o.y}; }
  constexpr V2 operator-(V2 o) const { return {x - o.x, y - o.y}; }
  constexpr V2 operator*(double k) const { return {x * k, y * k}; }
  constexpr bool operator==(const V2&) const = default;

  double comprimento() const;
  // The vector scaled to length 1, or (1, 0) when its length is below 1e-9.
  V2 unit() const;
  // "(x,y)" with both numbers rounded to integers; a debugging aid.
  std::string toString() const;
};

// A fixed text given in Portuguese, English and Japanese. It refers to static text (the game
// data tables hold thousands of them as constants) and never owns its characters.
struct TextoL {
  std::string_view pt;
  std::string_view en;
  std::string_view ja;

  constexpr TextoL() = default;
  constexpr TextoL(std::string_view pt_, std::string_view en_, std::string_view ja_) : pt(pt_), en(en_), ja(ja_) {}

  // "ja" and "en" pick their text; every other code, the empty one included, gives Portuguese.
  constexpr std::string_view em(std::string_view lingua) const {
    if (lingua == "ja") return ja;
    if (lingua == "en") return en;
    return pt;
  }
};

namespace base {

// Squared distance, for range tests that can compare squares.
constexpr double dist2(double x1, double y1, double x2, double y2) {
  const double dx = x1 - x2;
  const double dy = y1 - y2;
  return dx * dx + dy * dy;
}

// The word of type T at p, read whatever p's alignment.
template <class T>
T palavraEm(const char* p) {
  T w;
  std::memcpy(&w, p, sizeof w);
  return w;
}

// Text equality compared in place, a word at a time: the ids, names and keys the step compares
// (lanes, roles, kinds, item ids) are a few bytes long, shorter than a library call costs.
inline bool mesmoTexto(std::string_view a, std::string_view b) {
  const size_t n = a.size();
  if (n != b.size()) return false;
  const char* x = a.data();
  const char* y = b.data();
  if (n >= 8) {
    // Whole words up to the last 16 bytes, then two words that may overlap cover the rest.
    size_t i = 0;
    for (; n - i > 16; i += 8)
      if (palavraEm<uint64_t>(x + i) != palavraEm<uint64_t>(y + i)) return false;
    return palavraEm<uint64_t>(x + i) == palavraEm<uint64_t>(y + i) &&
           palavraEm<uint64_t>(x + n - 8) == palavraEm<uint64_t>(y + n - 8);
  }
  if (n >= 4)
    return palavraEm<uint32_t>(x) == palavraEm<uint32_t>(y) &&
           palavraEm<uint32_t>(x + n - 4) == palavraEm<uint32_t>(y + n - 4);
  for (size_t i = 0; i < n; ++i)
    if (x[i] != y[i]) return false;
  return true;
}

// Whether a distance whose component along one axis is d certainly exceeds `limite` (>= 0): the
// margin is far above the rounding of a square root, so a false answer decides nothing and a
// true one agrees with the exact test. Lets a search skip the root for units far away.
constexpr bool alemNoEixo(double d, double limite) { return (d < 0 ? -d : d) > limite + 1e-6 * (1 + limite); }

// Inline: the engine asks for distances in its innermost loops. The square root is correctly
// rounded, so the result is the same wherever it is compiled.
inline double distancia(double x1, double y1, double x2, double y2) { return std::sqrt(dist2(x1, y1, x2, y2)); }

}  // namespace base
