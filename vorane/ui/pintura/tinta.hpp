// The paint of one draw of the canvas kit: colour and opacity, fill or stroke, compositing mode,
// blur, colour filter and shader (gradient or repeating image). A paint is a small value: the
// heavy parts (filter matrix, shader image) are shared, so copying one into a display list is
// cheap.
//
//   Tinta t = Tinta::deCor(Qt::black, 0.5).traco(22, Qt::RoundCap, Qt::RoundJoin).borrada(22);
//   Tinta luz = Tinta::deCor(brilho, 0.06).comComposicao(Composicao::adicao);
//   Tinta tex = Tinta::deTextura(img, QTransform::fromScale(1.2, 1.2)).filtrada(FiltroCor::modular(cinza));
#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QTransform>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace pintura {

// How a draw or a layer is combined with what lies below.
enum class Composicao : uint8_t {
  normal,         // source over
  adicao,         // colours are added (light)
  destinoDentro,  // keeps what lies below only where the source is opaque (a mask)
  destinoFora,    // clears what lies below where the source is opaque (a hole, a cut)
  origemSobre,    // paints only where something already lies below
};

// Image sampling: nearest pixel or bilinear.
enum class Amostragem : uint8_t { baixa, media };

// A blur of the drawn shape. Sigma in the units the canvas draws in (world units under a
// transform); the raster converts it to device pixels. Inner: the blur shows only inside the
// shape (the shape's own alpha times its blurred alpha).
struct Desfoque {
  double sigma = 0;
  bool interno = false;
  bool operator==(const Desfoque&) const = default;
};

// A colour filter applied to every pixel a draw produces (for images it is baked into a cached
// copy of the image, see filtro_cor.hpp).
class FiltroCor {
public:
  enum class Tipo : uint8_t { modular, matriz, tingir };

  // Multiplies every channel, alpha included, by the colour's (premultiplied) channels.
  static FiltroCor modular(const QColor& cor);
  // A 4 x 5 row-major matrix over unpremultiplied r, g, b, a in 0..1 and a constant 1.
  static FiltroCor matrizCor(const std::array<float, 20>& m);
  // The colour drawn source-atop over every pixel: the pixel's alpha stays, its colour moves
  // toward the colour by the colour's alpha.
  static FiltroCor tingir(const QColor& cor);
  static std::array<float, 20> identidade();
  // Luma weights 0.2126, 0.7152, 0.0722 in each of r, g, b.
  static std::array<float, 20> cinza();

  Tipo tipo() const { return _tipo; }
  const QColor& cor() const { return _cor; }
  const std::array<float, 20>& matriz() const { return _matriz; }
  // The filter of one premultiplied ARGB32 pixel.
  uint32_t aplicar(uint32_t argbPremultiplicado) const;
  QColor aplicar(const QColor& cor) const;
  // A copy of the image (ARGB32 premultiplied) with the filter applied to every pixel.
  QImage aplicar(const QImage& imagem) const;
  // Stable key of the filter for the cache.
  uint64_t chave() const { return _chave; }
  bool operator==(const FiltroCor& o) const { return _chave == o._chave && _tipo == o._tipo; }

private:
  FiltroCor() = default;
  void _calcularChave();

  Tipo _tipo = Tipo::modular;
  QColor _cor;
  std::array<float, 20> _matriz{};
  bool _identidade = false;
  uint64_t _chave = 0;
};

struct Gradiente {
  enum class Tipo : uint8_t { linear, radial };
  Tipo tipo = Tipo::radial;
  QPointF a;         // linear: start; radial: centre
  QPointF b;         // linear: end
  double raio = 0;   // radial
  std::vector<std::pair<double, QColor>> paradas;
};

// A repeating image fill: the image tiles the plane in both directions; `matriz` maps image
// pixels into the canvas units (a scale matrix of (1.4, 1.4) makes one texel 1.4 units wide).
struct TexturaRepetida {
  QImage imagem;
  QTransform matriz;
  Amostragem amostragem = Amostragem::media;
};

struct Tinta {
  QColor cor = QColor(0, 0, 0);  // the colour, or with a shader only its alpha (the opacity)
  bool contorno = false;         // stroke instead of fill
  double largura = 1;            // stroke width
  Qt::PenCapStyle ponta = Qt::FlatCap;
  Qt::PenJoinStyle juncao = Qt::MiterJoin;
  Composicao composicao = Composicao::normal;
  Amostragem amostragem = Amostragem::media;  // for images and image shaders
  std::optional<Desfoque> desfoque;
  std::shared_ptr<const FiltroCor> filtro;
  std::shared_ptr<const Gradiente> gradiente;
  std::shared_ptr<const TexturaRepetida> textura;

  // A plain colour with the opacity multiplied into its alpha.
  static Tinta deCor(const QColor& cor, double opacidade = 1.0);
  // White at the opacity with a repeating image.
  static Tinta deTextura(const QImage& imagem, const QTransform& matriz, double opacidade = 1.0,
                         Amostragem amostragem = Amostragem::media);
  // A radial gradient from `centro` (at stop 0) to `raio` (at stop 1).
  static Tinta radial(QPointF centro, double raio, std::vector<std::pair<double, QColor>> paradas);

  Tinta traco(double largura, Qt::PenCapStyle ponta = Qt::FlatCap, Qt::PenJoinStyle juncao = Qt::MiterJoin) const;
  Tinta preenchida() const;
  Tinta borrada(double sigma) const;
  Tinta borradaDentro(double sigma) const;
  Tinta filtrada(const FiltroCor& f) const;
  Tinta comComposicao(Composicao c) const;
  Tinta comOpacidade(double opacidade) const;  // replaces the alpha
  bool temSombreador() const { return gradiente || textura; }
  // How far a draw's pixels reach beyond the shape's outline (stroke half-width, with caps and
  // joins), before blur.
  double alcanceTraco() const;
};

// The linear mix of two colours, alpha included: a at t = 0, b at t = 1.
inline QColor misturarCor(const QColor& a, const QColor& b, double t) {
  const auto m = [t](float x, float y) { return x + (y - x) * static_cast<float>(t); };
  QColor r;
  r.setRgbF(m(a.redF(), b.redF()), m(a.greenF(), b.greenF()), m(a.blueF(), b.blueF()), m(a.alphaF(), b.alphaF()));
  return r;
}

}  // namespace pintura
