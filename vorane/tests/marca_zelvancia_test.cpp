// The title mark: the glyph's three paths probed at size 28 against the same paths scaled by
// hand, each axis scaled on its own over a non-square canvas, the glyph drawn once for every
// mark of one size, the product name by language, the width without the name and the one
// accessibility node.
#include "src/widgets/marca_zelvancia.hpp"

#include "src/l10n/i18n_central.hpp"
#include "src/l10n/textos.hpp"

#include "apoio/impressao.hpp"

#include <QAccessible>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

QImage pintarGlifo(QSize tamanho) {
  QImage img(tamanho, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  _GlifoZelvancia{}.pintar(p, QSizeF(tamanho));
  return img;
}

// The three paths written out with every coordinate already multiplied by `k`.
QImage referencia(int lado, double k) {
  const auto caminho = [k](std::vector<QPointF> pts) {
    QPainterPath c;
    c.moveTo(pts[0] * k);
    for (std::size_t i = 1; i < pts.size(); ++i) c.lineTo(pts[i] * k);
    c.closeSubpath();
    return c;
  };
  QImage img(lado, lado, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  const QPainterPath hex = caminho({{20, 2}, {36, 11}, {36, 28}, {20, 38}, {4, 29}, {4, 12}});
  p.fillPath(hex, QColor(0x10, 0x17, 0x2B));
  p.strokePath(hex, QPen(QColor(0x96, 0x77, 0xB9), 0.8 * k));
  p.fillPath(caminho({{9, 29}, {9, 15}, {15, 11}, {25, 24}, {20, 27}, {14, 19}, {14, 26}}), QColor(0x79, 0xDE, 0xDF));
  p.fillPath(caminho({{31, 11}, {31, 25}, {25, 29}, {15, 16}, {20, 13}, {26, 21}, {26, 14}}), QColor(0xF8, 0xBC, 0x72));
  return img;
}

int distanciaMarcaZelvancia(QRgb a, QRgb b) {
  return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b)),
                   std::abs(qAlpha(a) - qAlpha(b))});
}

struct SondaMarcaZelvancia {
  double x, y;  // design units
  QRgb cor;     // 0: transparent
};
// Inside the teal piece, the gold piece (its half-turn), the bare hexagon, outside it.
const std::vector<SondaMarcaZelvancia> sondas{{11, 22, 0xFF79DEDF}, {29, 18, 0xFFF8BC72}, {20, 7, 0xFF10172B},
                                {20, 33, 0xFF10172B}, {1.5, 1.5, 0},        {38.5, 38.5, 0}};

void conferirSondas(const QImage& img, double kx, double ky, const char* onde) {
  for (const SondaMarcaZelvancia& s : sondas) {
    const QRgb px = img.pixel(static_cast<int>(s.x * kx), static_cast<int>(s.y * ky));
    if (s.cor == 0) EXPECT_EQ(qAlpha(px), 0) << onde << " " << s.x << "," << s.y;
    else EXPECT_LE(distanciaMarcaZelvancia(px, s.cor), 3) << onde << " " << s.x << "," << s.y;
  }
}

TEST(MarcaZelvancia, GlifoEm28EOsCaminhosEscaladosPor07) {
  const QImage img = pintarGlifo({28, 28});
  conferirSondas(img, 0.7, 0.7, "28");
  // Pixel by pixel against the paths scaled by 0.7 with an outline of 0.56.
  const QImage ref = referencia(28, 0.7);
  int pior = 0;
  for (int y = 0; y < 28; ++y)
    for (int x = 0; x < 28; ++x) pior = std::max(pior, distanciaMarcaZelvancia(img.pixel(x, y), ref.pixel(x, y)));
  EXPECT_LE(pior, 4);
  EXPECT_GT(qAlpha(img.pixel(2, 14)), 0);   // the outline reaches outside the fill
  EXPECT_EQ(qAlpha(img.pixel(1, 14)), 0);   // but no further than 0.28 px
}

TEST(MarcaZelvancia, TelaNaoQuadradaEscalaCadaEixo) {
  conferirSondas(pintarGlifo({28, 56}), 0.7, 1.4, "28x56");
  conferirSondas(pintarGlifo({80, 40}), 2.0, 1.0, "80x40");
  // The glyph's top vertex (20, 2) sits at 2 × 1.4 on the tall canvas: the row above is empty.
  const QImage alto = pintarGlifo({28, 56});
  EXPECT_EQ(qAlpha(alto.pixel(14, 1)), 0);
  EXPECT_GT(qAlpha(alto.pixel(14, 4)), 200);
}

TEST(MarcaZelvancia, NomePorIdiomaLarguraEAcessibilidade) {
  for (const char* l : {"pt", "en", "es", "ja"}) {
    MarcaZelvancia m(35, true);
    m.setLocale(I18nCentral::localeDe(l));
    EXPECT_EQ(m.nome(), QString::fromLatin1(l) == "ja" ? QStringLiteral("ヴォレーン") : QStringLiteral("VORANE")) << l;
    EXPECT_GT(m.sizeHint().width(), 35 + 5) << l;
    EXPECT_EQ(m.accessibleName(), Textos(QString::fromLatin1(l)).t("nome_jogo")) << l;
  }
  for (double lado : {28.0, 30.0}) {
    MarcaZelvancia sem(lado, false);
    EXPECT_EQ(sem.sizeHint(), QSize(static_cast<int>(lado), static_cast<int>(lado)));
  }
  MarcaZelvancia m(35, true);
  m.setLocale(I18nCentral::localeDe("ja"));
  QAccessibleInterface* no = QAccessible::queryAccessibleInterface(&m);
  ASSERT_NE(no, nullptr);
  EXPECT_EQ(no->text(QAccessible::Name), QStringLiteral("ヴォレーン：ゼルヴァンス"));
  EXPECT_EQ(no->role(), QAccessible::StaticText);
  EXPECT_EQ(no->childCount(), 0);
}

TEST(MarcaZelvancia, GlifoDesenhadoUmaVezPorTamanho) {
  const auto pintar = [](double lado) {
    MarcaZelvancia m(lado, false);
    m.resize(m.sizeHint());
    QImage img(m.size(), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    m.render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
    return img;
  };
  const QImage primeira = pintar(31);
  const int depois = MarcaZelvancia::desenhosGlifo();
  const QImage segunda = pintar(31);
  EXPECT_EQ(MarcaZelvancia::desenhosGlifo(), depois);
  EXPECT_EQ(primeira, segunda);
  EXPECT_EQ(primeira, pintarGlifo({31, 31}));
}

}  // namespace
