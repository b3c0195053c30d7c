// The art of a scene image layer: the standard picture of the app's asset bundle and, when the
// optional double-resolution pack verified one, its @2x replacement. Which one is shown and at
// what pixel width it is decoded follow the device and the effective settings.
//
//   const SceneAsset a{.image = "assets/art/telas/lobby.webp", .hd = PackHd::hd2x(path)};
//   if (a.resolve(device, e) == SceneAsset::Source::hd) ...
//   const int w = SceneAsset::decodeWidth(e, 1920, 1.5);   // 2880 with hd2x, 2048 optimized
#pragma once

#include "zorq_cenario_vivo/src/graphics.hpp"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <functional>
#include <optional>

struct SceneAsset {
  enum class Source { image, hd };

  QString image;             // asset path of the standard art
  QByteArray imageBytes;     // its encoded bytes as the owner read them from the asset bundle
  std::optional<QImage> hd;  // the double-resolution art, when there is one

  // The standard art on a mobile device; the HD art on a desktop device when the effective
  // texture is hd2x or hd4x and it exists; otherwise the standard art.
  Source resolve(const GraphicsDevice& device, const EffectiveGraphics& e) const;

  // maxWidth × ratio × resolutionScale, rounded, within 1 .. the texture's cap (2048 / 4096 /
  // 8192). A maxWidth that is not finite and positive gives 1; a ratio that is not gives 1.
  static int decodeWidth(const EffectiveGraphics& e, double maxWidth, double devicePixelRatio);
  static int cap(TextureQuality texture);

  // Decodes a source at a pixel width (height from the aspect ratio); a null image when it
  // cannot be read, or when the picture is under 5 px on a side (the bundle's empty stand-in).
  QImage decode(Source source, int width) const;

  bool operator==(const SceneAsset& o) const;
};
