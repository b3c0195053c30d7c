#include "src/partida/mundo/cenario_vivo.hpp"

#include <cmath>

namespace {

bool visivel(const QRectF& r, double x, double y) { return r.left() <= x && x < r.right() && r.top() <= y && y < r.bottom(); }

}  // namespace

CenarioVivo::CenarioVivo(const ArenaDef& arena) {
  marolas.reserve(kMaxMarolas);
  for (const Caminho& c : arena.caminhos) {
    if (c.tipo != "rio") continue;
    for (size_t k = 0; k + 1 < c.pontos.size(); ++k) {
      const V2 a = c.pontos[k];
      const V2 b = c.pontos[k + 1];
      const int n = std::max(1, static_cast<int>(std::floor(std::hypot(b.x - a.x, b.y - a.y) / 220)));
      for (int j = 0; j < n && static_cast<int>(marolas.size()) < kMaxMarolas; ++j) {
        const double f = (j + 0.5) / n;
        marolas.emplace_back(a.x + f * (b.x - a.x), a.y + f * (b.y - a.y));
      }
    }
  }
  for (size_t i = 0; i < arena.arbustos.size() && static_cast<int>(i) < kMaxTufos; ++i) {
    const Arbusto& a = arena.arbustos[i];
    tufos.emplace_back(a.x + 0.55 * a.raio, a.y - 0.35 * a.raio);
  }
  pincel.contorno = true;
  largura = arena.largura;
  altura = arena.altura;
}

void CenarioVivo::_desenharTracos(pintura::Canvas& c, int n) {
  if (n <= 0) return;
  _caminho.clear();
  for (int i = 0; i + 3 < n; i += 4) {
    _caminho.moveTo(tracos[i], tracos[i + 1]);
    _caminho.lineTo(tracos[i + 2], tracos[i + 3]);
  }
  c.caminho(_caminho, pincel);
}

int CenarioVivo::pintar(pintura::Canvas& c, const QRectF& vista, int nivel, const QColor& corMarola, bool parado,
                        double t, const QColor& corTufo) {
  if (nivel < 1) return 0;
  if (parado) t = 0;
  const size_t passo = nivel == 1 ? 2 : 1;
  int orcamento = nivel == 1 ? 32 : 72;
  int tracados = 0;

  // Ripples.
  int n = 0;
  for (size_t i = 0; i < marolas.size() && orcamento > 0; i += passo) {
    const double x = marolas[i].x();
    const double y = marolas[i].y();
    if (!visivel(vista, x, y)) continue;
    const double a = 0.7 * t + 1.37 * static_cast<double>(i);
    const double u = std::sin(a);
    const double v = std::cos(a);
    const double meia = 11 + 4 * u;
    tracos[n++] = static_cast<float>(x + 9 * u - meia);
    tracos[n++] = static_cast<float>(y + 5 * v);
    tracos[n++] = static_cast<float>(x + 9 * u + meia);
    tracos[n++] = static_cast<float>(y + 5 * v);
    --orcamento;
    ++tracados;
  }
  pincel.largura = 2;
  pincel.cor = corMarola;
  pincel.cor.setAlphaF(corMarola.alphaF() * 0.22f);
  _desenharTracos(c, n);

  // Tufts.
  n = 0;
  for (size_t i = 0; i < tufos.size() && orcamento > 0; i += passo) {
    const double x = tufos[i].x();
    const double y = tufos[i].y();
    if (!visivel(vista, x, y)) continue;
    const double u = std::sin(1.4 * t + static_cast<double>(i));
    const float fx = static_cast<float>(x);
    const float fy = static_cast<float>(y);
    tracos[n++] = fx;
    tracos[n++] = fy;
    tracos[n++] = static_cast<float>(x - 4 + 6 * u);
    tracos[n++] = static_cast<float>(y - 17);
    tracos[n++] = fx;
    tracos[n++] = fy;
    tracos[n++] = static_cast<float>(x + 7 + 6 * u);
    tracos[n++] = static_cast<float>(y - 12);
    --orcamento;
    ++tracados;
  }
  pincel.largura = 3;
  pincel.cor = corTufo;
  pincel.cor.setAlphaF(corTufo.alphaF() * 0.32f);
  _desenharTracos(c, n);

  // Birds.
  if (nivel >= 2 && !parado) {
    n = 0;
    for (int m = 0; m < 3; ++m) {
      const double vao = largura + 200;
      double X = vao > 0 ? std::fmod(35 * t + m * largura / 3, vao) : 0;
      if (X < 0) X += vao;
      X -= 100;
      const double Y = (0.2 + 0.26 * m) * altura + 40 * std::sin(0.3 * t + m);
      if (!visivel(vista, X, Y)) continue;
      const double f = 4 * std::sin(5 * t + m) + 5;
      const float bx = static_cast<float>(X);
      const float by = static_cast<float>(Y);
      tracos[n++] = static_cast<float>(X - 10);
      tracos[n++] = static_cast<float>(Y - f);
      tracos[n++] = bx;
      tracos[n++] = by;
      tracos[n++] = bx;
      tracos[n++] = by;
      tracos[n++] = static_cast<float>(X + 10);
      tracos[n++] = static_cast<float>(Y - f);
      ++tracados;
    }
    pincel.largura = 3;
    pincel.cor = QColor::fromRgba(0x66405262);
    _desenharTracos(c, n);
  }
  return tracados;
}
