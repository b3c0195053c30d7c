/*
 * Colour filters work on premultiplied 32-bit pixels, and the colour and image overloads rely on
 * the pixel one, so the three agree. Each factory computes the filter's key after its fields are
 * set, and the filter cache looks copies up by that key. Paints are values: a modifier returns a
 * changed copy and leaves the original alone, so calls chain, and setting the same property again
 * replaces it.
 */
#include "ui/pintura/tinta.hpp"

#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace pintura {

namespace {

uint64_t misturar(uint64_t h, uint64_t v) {
  h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
  return h;
}

// Rounds, then clamps, since a matrix can push a channel outside 0 to 1; the bounds are long to
// match what lround returns.
uint8_t canal(float v) { return static_cast<uint8_t>(std::clamp(std::lround(v * 255.0f), 0l, 255l)); }

}  // namespace

FiltroCor FiltroCor::modular(const QColor& cor) {
  FiltroCor f;
  f._tipo = Tipo::modular;
  f._cor = cor;
  f._calcularChave();
  return f;
}

FiltroCor FiltroCor::matrizCor(const std::array<float, 20>& m) {
  FiltroCor f;
  f._tipo = Tipo::matriz;
  f._matriz = m;
  f._identidade = m == identidade();
  f._calcularChave();
  return f;
}

FiltroCor FiltroCor::tingir(const QColor& cor) {
  FiltroCor f;
  f._tipo = Tipo::tingir;
  f._cor = cor;
  f._calcularChave();
  return f;
}

std::array<float, 20> FiltroCor::identidade() {
  return {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0};
}

// The weights add up to 1, so white stays white; opaque pure green gives 0.7152 · 255, about 182,
// in all three colour channels.
std::array<float, 20> FiltroCor::cinza() {
  const float r = 0.2126f, g = 0.7152f, b = 0.0722f;
  return {r, g, b, 0, 0, r, g, b, 0, 0, r, g, b, 0, 0, 0, 0, 0, 1, 0};
}

void FiltroCor::_calcularChave() {
  // The kind seeds the key, so multiplying and tinting by the same colour start from different
  // values.
  uint64_t h = static_cast<uint64_t>(_tipo) + 1;
  if (_tipo == Tipo::matriz) {
    for (float v : _matriz) {
      uint32_t bits;
      std::memcpy(&bits, &v, sizeof bits);
      h = misturar(h, bits);
    }
  } else {
    h = misturar(h, _cor.rgba());
  }
  _chave = h;
}

uint32_t FiltroCor::aplicar(uint32_t p) const {
  switch (_tipo) {
    case Tipo::modular: {
      const QRgb c = qPremultiply(_cor.rgba());
      const auto mul = [](uint32_t a, uint32_t b) { return (a * b + 127) / 255; };
      return qRgba(mul(qRed(p), qRed(c)), mul(qGreen(p), qGreen(c)), mul(qBlue(p), qBlue(c)), mul(qAlpha(p), qAlpha(c)));
    }
    case Tipo::tingir: {
      // Source-atop of the colour over the pixel: Sc·Da + Dc·(1 − Sa), alpha Da.
      const QRgb c = qPremultiply(_cor.rgba());
      // Half-transparent red (alpha 128, premultiplied red 128) over opaque blue gives red 128 and
      // blue (255 · 127 + 127) / 255 = 127, still opaque. A fully transparent pixel stays
      // transparent.
      const uint32_t da = qAlpha(p), sa = qAlpha(c);
      const auto mis = [&](uint32_t s, uint32_t d) { return (s * da + d * (255 - sa) + 127) / 255; };
      return qRgba(mis(qRed(c), qRed(p)), mis(qGreen(c), qGreen(p)), mis(qBlue(c), qBlue(p)), da);
    }
    case Tipo::matriz: {
      if (_identidade) return p;
      // The matrix applies to straight colour scaled to 0 to 1, so alpha is divided out here and
      // multiplied back at the end. Each row holds four weights and a constant on that same scale:
      // a constant of 0.2 adds 51 steps of 255.
      const QRgb u = qUnpremultiply(p);
      const float v[4] = {qRed(u) / 255.0f, qGreen(u) / 255.0f, qBlue(u) / 255.0f, qAlpha(u) / 255.0f};
      float o[4];
      for (int i = 0; i < 4; ++i) {
        const float* m = &_matriz[static_cast<size_t>(i) * 5];
        o[i] = m[0] * v[0] + m[1] * v[1] + m[2] * v[2] + m[3] * v[3] + m[4];
      }
      return qPremultiply(qRgba(canal(o[0]), canal(o[1]), canal(o[2]), canal(o[3])));
    }
  }
  return p;
}

QColor FiltroCor::aplicar(const QColor& cor) const {
  return QColor::fromRgba(qUnpremultiply(aplicar(qPremultiply(cor.rgba()))));
}

QImage FiltroCor::aplicar(const QImage& imagem) const {
  // The converted image may still share pixels with the argument; the non-const scanLine below
  // detaches it before writing, so the source is not altered.
  QImage r = imagem.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  if (_tipo == Tipo::matriz && _identidade) return r;
  for (int y = 0; y < r.height(); ++y) {
    auto* linha = reinterpret_cast<uint32_t*>(r.scanLine(y));
    for (int x = 0; x < r.width(); ++x) linha[x] = aplicar(linha[x]);
  }
  return r;
}

Tinta Tinta::deCor(const QColor& cor, double opacidade) {
  Tinta t;
  t.cor = cor;
  // Opacity multiplies the colour's own alpha here: 0.5 at opacity 0.5 gives 0.25. comOpacidade
  // instead replaces the alpha, so the same 0.5 would stay 0.5.
  t.cor.setAlphaF(static_cast<float>(std::clamp(cor.alphaF() * opacidade, 0.0, 1.0)));
  return t;
}

Tinta Tinta::deTextura(const QImage& imagem, const QTransform& matriz, double opacidade, Amostragem amostragem) {
  Tinta t = deCor(QColor(255, 255, 255), opacidade);
  t.amostragem = amostragem;
  t.textura = std::make_shared<TexturaRepetida>(TexturaRepetida{imagem, matriz, amostragem});
  return t;
}

Tinta Tinta::radial(QPointF centro, double raio, std::vector<std::pair<double, QColor>> paradas) {
  Tinta t = deCor(QColor(255, 255, 255));
  auto g = std::make_shared<Gradiente>();
  g->tipo = Gradiente::Tipo::radial;
  g->a = centro;
  g->raio = raio;
  g->paradas = std::move(paradas);
  t.gradiente = std::move(g);
  return t;
}

Tinta Tinta::traco(double l, Qt::PenCapStyle p, Qt::PenJoinStyle j) const {
  Tinta t = *this;
  t.contorno = true;
  t.largura = l;
  t.ponta = p;
  t.juncao = j;
  return t;
}

Tinta Tinta::preenchida() const {
  Tinta t = *this;
  t.contorno = false;
  return t;
}

Tinta Tinta::borrada(double sigma) const {
  Tinta t = *this;
  t.desfoque = Desfoque{sigma, false};
  return t;
}

Tinta Tinta::borradaDentro(double sigma) const {
  Tinta t = *this;
  t.desfoque = Desfoque{sigma, true};
  return t;
}

Tinta Tinta::filtrada(const FiltroCor& f) const {
  Tinta t = *this;
  t.filtro = std::make_shared<FiltroCor>(f);
  return t;
}

Tinta Tinta::comComposicao(Composicao c) const {
  Tinta t = *this;
  t.composicao = c;
  return t;
}

Tinta Tinta::comOpacidade(double opacidade) const {
  Tinta t = *this;
  t.cor.setAlphaF(static_cast<float>(std::clamp(opacidade, 0.0, 1.0)));
  return t;
}

double Tinta::alcanceTraco() const {
  if (!contorno) return 0;
  const double meia = std::max(largura, 1.0) / 2;
  // A miter join may reach up to the miter limit (2 by default in Qt) times the half width.
  if (juncao == Qt::MiterJoin) return meia * 2.0 + 1;
  // A square cap's corner lies half a width along and half across, √2 times the half width away: a
  // width of 4 gives 2 · 1.4143 + 1, about 3.83.
  if (ponta == Qt::SquareCap) return meia * 1.4143 + 1;
  return meia + 1;
}

}  // namespace pintura
