/*
 * Chooses between a scene's encoded image and its ready HD picture, works out a pixel width, and
 * decodes to that width keeping the proportions. The decoding step takes source and width as
 * arguments and consults neither of the other choices itself. A null QImage is the result for
 * missing or unreadable art.
 */
#include "zorq_cenario_vivo/src/assets.hpp"

#include <QBuffer>
#include <QImageReader>

#include <algorithm>
#include <cmath>

namespace {

// A decoded picture narrower or lower than this counts as missing art.
constexpr int kMinimoLado = 5;

QImage escalarParaLargura(QImage img, int largura) {
  if (img.isNull() || img.width() < kMinimoLado || img.height() < kMinimoLado) return {};
  if (img.width() == largura) return img;
  // The floor of 1 matters for very wide art: 4000x5 at width 300 rounds to height 0.
  const int altura = std::max(1, static_cast<int>(std::lround(static_cast<double>(img.height()) * largura / img.width())));
  return img.scaled(largura, altura, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

}  // namespace

SceneAsset::Source SceneAsset::resolve(const GraphicsDevice& device, const EffectiveGraphics& e) const {
  if (!device.desktop()) return Source::image;
  const TextureQuality t = e.options.texture;
  if ((t == TextureQuality::hd2x || t == TextureQuality::hd4x) && hd && !hd->isNull()) return Source::hd;
  return Source::image;
}

int SceneAsset::cap(TextureQuality texture) {
  switch (texture) {
    case TextureQuality::optimized: return 2048;
    case TextureQuality::hd2x: return 4096;
    case TextureQuality::hd4x: return 8192;
  }
  return 2048;
}

int SceneAsset::decodeWidth(const EffectiveGraphics& e, double maxWidth, double devicePixelRatio) {
  if (!std::isfinite(maxWidth) || maxWidth <= 0) return 1;
  const double ratio = std::isfinite(devicePixelRatio) && devicePixelRatio > 0 ? devicePixelRatio : 1.0;
  const double largura = std::round(maxWidth * ratio * e.options.resolutionScale);  // halves away from zero
  const double limite = cap(e.options.texture);
  // The product can overflow to infinity even with finite factors; the cap is then used.
  if (!std::isfinite(largura)) return static_cast<int>(limite);
  // With maxWidth 1000, ratio 2 and scale 1.5, 3000 becomes 2048 under optimized but stays 3000
  // under hd2x.
  return static_cast<int>(std::clamp(largura, 1.0, limite));
}

QImage SceneAsset::decode(Source source, int width) const {
  width = std::max(1, width);
  if (source == Source::hd) return hd ? escalarParaLargura(*hd, width) : QImage();
  if (imageBytes.isEmpty()) return {};
  QByteArray dados = imageBytes;
  QBuffer buffer(&dados);
  buffer.open(QIODevice::ReadOnly);
  QImageReader leitor(&buffer);
  const QSize intrinseco = leitor.size();
  if (intrinseco.isValid()) {
    // Checked before scaling, since a 1x1 placeholder enlarged to 800x800 would pass the later
    // size check.
    if (intrinseco.width() < kMinimoLado || intrinseco.height() < kMinimoLado) return {};
    const int altura = std::max(1, static_cast<int>(std::lround(static_cast<double>(intrinseco.height()) * width / intrinseco.width())));
    leitor.setScaledSize(QSize(width, altura));
  }
  QImage img = leitor.read();
  // Does the resizing when the reader could not tell the size beforehand.
  return escalarParaLargura(std::move(img), width);
}

bool SceneAsset::operator==(const SceneAsset& o) const {
  // cacheKey matches for copies sharing the same pixel data, so separately loaded identical
  // pictures compare unequal.
  const bool hdIgual = hd.has_value() == o.hd.has_value() && (!hd || hd->cacheKey() == o.hd->cacheKey());
  return image == o.image && imageBytes == o.imageBytes && hdIgual;
}
