// Blur of premultiplied ARGB32 images: three box-blur passes per axis approximating a Gaussian
// of the given sigma (pixels). `margem` tells how far the blur reaches, so a draw blurred inside
// a tile can read that much of its surroundings and tiles rasterised side by side show no seam.
#pragma once

#include <QImage>
#include <QRect>

#include <array>

namespace pintura {

// Radii of the three boxes for sigma (pixels); all 0 below 0.5 px.
std::array<int, 3> raiosCaixa(double sigma);
// Pixels the blur reaches beyond a pixel: the sum of the three radii.
int margemDesfoque(double sigma);
// Blurs the rectangle of the image in place (outside it counts as transparent).
void desfocar(QImage& img, const QRect& area, double sigma);
// Inner blur: every pixel keeps the blurred image times its own alpha in `mascara`.
void multiplicarPorAlfa(QImage& img, const QImage& mascara, const QRect& area);

}  // namespace pintura
