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

// One box pass over a line of n pixels read with stride `passo`, zero outside.
void caixa(const uint32_t* ent, uint32_t* sai, int n, int passo, int raio, std::vector<uint32_t>& linha) {
  linha.resize(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) linha[static_cast<size_t>(i)] = ent[static_cast<ptrdiff_t>(i) * passo];
  const int largura = 2 * raio + 1;
  const uint32_t meio = static_cast<uint32_t>(largura / 2);
  uint32_t s[4] = {0, 0, 0, 0};
  const auto somar = [&](uint32_t p, int sinal) {
    s[0] += sinal * (p & 0xFF);
    s[1] += sinal * ((p >> 8) & 0xFF);
    s[2] += sinal * ((p >> 16) & 0xFF);
    s[3] += sinal * (p >> 24);
  };
  for (int i = 0; i < std::min(raio, n); ++i) somar(linha[static_cast<size_t>(i)], 1);
  for (int i = 0; i < n; ++i) {
    const int entra = i + raio;
    const int sai_ = i - raio - 1;
    if (entra < n) somar(linha[static_cast<size_t>(entra)], 1);
    if (sai_ >= 0) somar(linha[static_cast<size_t>(sai_)], -1);
    const uint32_t b = (s[0] + meio) / largura, g = (s[1] + meio) / largura, r = (s[2] + meio) / largura,
                   a = (s[3] + meio) / largura;
    sai[static_cast<ptrdiff_t>(i) * passo] = b | (g << 8) | (r << 16) | (a << 24);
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
    for (int y = 0; y < h; ++y) caixa(base + static_cast<ptrdiff_t>(y) * passo, base + static_cast<ptrdiff_t>(y) * passo, w, 1, raio, linha);
  }
  for (int raio : raios) {
    if (raio == 0) continue;
    for (int x = 0; x < w; ++x) caixa(base + x, base + x, h, passo, raio, linha);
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
