// The outlined combat-number texts: each (text, size, fill, outline) is laid out and outlined
// once into an image and kept in a least-recently-used cache of 256; a frame only blits them.
#pragma once

#include "src/partida/mundo/texto_rasterizado.hpp"

#include <optional>
#include <tuple>
#include <vector>

class NumerosCombate {
public:
  using Chave = std::tuple<QString, double, QRgb, QRgb>;

  // The process-wide instance.
  static NumerosCombate& instancia();

  // Draws `texto` centred on `ancora` at `escala` (times dp), raised so that its bottom lies no
  // lower than `fundoMax` when that is given (the top of its unit's bar and name) and then above
  // every rectangle of `placas` it meets (3 dp over them: the heroes' bars and names); when its
  // rectangle then overlaps `evitar` it moves down to 8 dp below it. Returns the rectangle it
  // was drawn in.
  QRectF pintar(pintura::Canvas& c, QPointF ancora, const QColor& contorno, const QColor& preenchimento,
                const std::optional<QRectF>& evitar, double escala, double tamanho, double dp, const QString& texto,
                std::optional<double> fundoMax = std::nullopt, const std::vector<QRectF>& placas = {});

  CachePartida<Chave, TextoRasterizado> cache{[](const TextoRasterizado&) {}, 256};
};

// One number's style: its text, colours, size and pop scale.
struct EstiloNumero {
  QString texto;
  QRgb preenchimento = 0, contorno = 0;
  double tamanho = 15.5, pop = 1.45;
};

struct EfeitoVisual;
class TP;

namespace mundo_pintor {
// The style of the number of an effect of kind "d", "+", "g" or "abate_meu".
EstiloNumero estiloNumero(const EfeitoVisual& e, const TP& tp);
}  // namespace mundo_pintor
