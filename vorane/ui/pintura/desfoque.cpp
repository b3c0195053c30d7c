#include "ui/pintura/desfoque.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace pintura {

std::array<int, 3> raiosCaixa(double sigma) {
  if (!(sigma >= 0.5)) return {0, 0, 0};
  sigma = std::min(sigma, 2000.0);
  // Box widths whose three passes have the variance of the Gaussian (odd widths, so each box is
  // centred and the blur stays symmetric).
  const int n = 3;
  const double ideal = std::sqrt(12 * sigma * sigma / n + 1);
  int wl = static_cast<int>(std::floor(ideal));
  if (wl % 2 == 0) --wl;
  const int wu = wl + 2;
  const double mIdeal = (12 * sigma * sigma - n * wl * wl - 4 * n * wl - 3 * n) / (-4.0 * wl - 4);
  const int m = static_cast<int>(std::lround(mIdeal));
  std::array<int, 3> r{};
  for (int i = 0; i < n; ++i) r[static_cast<size_t>(i)] = ((i < m ? wl : wu) - 1) / 2;
  return r;
}

int margemDesfoque(double sigma) {
  const auto r = raiosCaixa(sigma);
  return r[0] + r[1] + r[2];
}

namespace {

// Division of a channel sum by the box width as a multiply and shift: exact for the sums a box
// of at most 2 · 2000 + 1 pixels of 8-bit channels can reach.
struct Divisor {
  explicit Divisor(uint32_t d) : meio(d / 2), mult((uint64_t(1) << 32) / d + 1) {}
  uint32_t operator()(uint32_t s) const { return static_cast<uint32_t>(((s + meio) * mult) >> 32); }
  uint32_t meio;
  uint64_t mult;
};

// One horizontal box pass over a row of n pixels, in place, zero outside.
void caixa(uint32_t* linhaImg, int n, int raio, std::vector<uint32_t>& linha) {
  linha.assign(linhaImg, linhaImg + n);
  const Divisor div(static_cast<uint32_t>(2 * raio + 1));
  uint32_t b = 0, g = 0, r = 0, a = 0;
  const uint32_t* l = linha.data();
  for (int i = 0; i < std::min(raio, n); ++i) {
    const uint32_t p = l[i];
    b += p & 0xFF, g += (p >> 8) & 0xFF, r += (p >> 16) & 0xFF, a += p >> 24;
  }
  for (int i = 0; i < n; ++i) {
    if (i + raio < n) {
      const uint32_t p = l[i + raio];
      b += p & 0xFF, g += (p >> 8) & 0xFF, r += (p >> 16) & 0xFF, a += p >> 24;
    }
    if (i - raio - 1 >= 0) {
      const uint32_t p = l[i - raio - 1];
      b -= p & 0xFF, g -= (p >> 8) & 0xFF, r -= (p >> 16) & 0xFF, a -= p >> 24;
    }
    linhaImg[i] = div(b) | (div(g) << 8) | (div(r) << 16) | (div(a) << 24);
  }
}

}  // namespace

void desfocar(QImage& img, const QRect& areaPedida, double sigma) {
  const auto raios = raiosCaixa(sigma);
  if (raios[0] + raios[1] + raios[2] == 0) return;
  if (img.format() != QImage::Format_ARGB32_Premultiplied) img = img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  const QRect area = areaPedida & img.rect();
  if (area.isEmpty()) return;
  const int w = area.width(), h = area.height();
  const int passo = static_cast<int>(img.bytesPerLine() / 4);
  auto* base = reinterpret_cast<uint32_t*>(img.bits()) + static_cast<ptrdiff_t>(area.y()) * passo + area.x();
  std::vector<uint32_t> linha;
  for (int raio : raios) {
    if (raio == 0) continue;
    for (int y = 0; y < h; ++y) caixa(base + static_cast<ptrdiff_t>(y) * passo, w, raio, linha);
  }
  // Vertical passes run over whole rows with one running sum per column and channel, reading
  // from a copy of the area, so memory is walked row by row.
  thread_local std::vector<uint32_t> copia;
  thread_local std::vector<uint32_t> somas;
  copia.resize(static_cast<size_t>(w) * h);
  somas.resize(static_cast<size_t>(w) * 4);
  for (int raio : raios) {
    if (raio == 0) continue;
    for (int y = 0; y < h; ++y)
      std::copy_n(base + static_cast<ptrdiff_t>(y) * passo, w, copia.data() + static_cast<size_t>(y) * w);
    std::fill(somas.begin(), somas.end(), 0u);
    const auto acumular = [&](int linha, bool somar) {
      const uint32_t* l = copia.data() + static_cast<size_t>(linha) * w;
      uint32_t* s = somas.data();
      if (somar)
        for (int x = 0; x < w; ++x, s += 4) {
          const uint32_t p = l[x];
          s[0] += p & 0xFF, s[1] += (p >> 8) & 0xFF, s[2] += (p >> 16) & 0xFF, s[3] += p >> 24;
        }
      else
        for (int x = 0; x < w; ++x, s += 4) {
          const uint32_t p = l[x];
          s[0] -= p & 0xFF, s[1] -= (p >> 8) & 0xFF, s[2] -= (p >> 16) & 0xFF, s[3] -= p >> 24;
        }
    };
    const Divisor div(static_cast<uint32_t>(2 * raio + 1));
    for (int y = 0; y < std::min(raio, h); ++y) acumular(y, true);
    for (int y = 0; y < h; ++y) {
      if (y + raio < h) acumular(y + raio, true);
      if (y - raio - 1 >= 0) acumular(y - raio - 1, false);
      uint32_t* saida = base + static_cast<ptrdiff_t>(y) * passo;
      const uint32_t* s = somas.data();
      for (int x = 0; x < w; ++x, s += 4)
        saida[x] = div(s[0]) | (div(s[1]) << 8) | (div(s[2]) << 16) | (div(s[3]) << 24);
    }
  }
}

void multiplicarPorAlfa(QImage& img, const QImage& mascara, const QRect& area) {
  const QRect a = area & img.rect() & mascara.rect();
  for (int y = a.top(); y <= a.bottom(); ++y) {
    auto* l = reinterpret_cast<uint32_t*>(img.scanLine(y));
    const auto* m = reinterpret_cast<const uint32_t*>(mascara.constScanLine(y));
    for (int x = a.left(); x <= a.right(); ++x) {
      const uint32_t k = m[x] >> 24;
      const uint32_t p = l[x];
      const auto mul = [k](uint32_t c) { return (c * k + 127) / 255; };
      l[x] = mul(p & 0xFF) | (mul((p >> 8) & 0xFF) << 8) | (mul((p >> 16) & 0xFF) << 16) | (mul(p >> 24) << 24);
    }
  }
}

}  // namespace pintura
