// The role icon: the glyphs on their 24-unit grid probed at 24 and 48 pixels, the all-roles
// glyph, the role picture in place of the glyph when it exists, and repaints only on change.
#include "src/widgets/icone_papel.hpp"

#include "src/arte/arte.hpp"
#include "ui/kit/arte_elementos.hpp"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// Renders the role icon off screen and judges it by single pixels, so no reference pictures are
// needed. desenhar starts from a transparent image and passes DrawChildren alone, which leaves out
// the window background: alpha above 0 then comes from the icon's own painting. The glyph tests
// read that image through a table of probes, while the picture test swaps the process-wide hook
// Arte::baixado and the repaint test compares painters before counting through the widget.
QImage desenhar(std::optional<Papel> papel, int lado, QColor cor = Qt::white) {
  IconePapel icone(papel, lado, cor);
  QImage img(lado, lado, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  icone.render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
  return img;
}

// Coordinates are truncated, not rounded, and must lie inside the image: 14.5 reads pixel 14.
int alfa(const QImage& img, double x, double y) { return qAlpha(img.pixel(static_cast<int>(x), static_cast<int>(y))); }

TEST(IconePapel, CoresECaminhos) {
  // QColor::fromRgb makes an opaque colour, so a role colour with any transparency would fail
  // here.
  EXPECT_EQ(icone_papel::corDoPapel(Papel::guardiao), QColor::fromRgb(0xFFC65C));
  EXPECT_EQ(icone_papel::corDoPapel(Papel::duelista), QColor::fromRgb(0xFF5D7A));
  EXPECT_EQ(icone_papel::corDoPapel(Papel::tecela), QColor::fromRgb(0x58E08F));
  EXPECT_EQ(IconePapel::caminho(Papel::tecela), QStringLiteral("assets/art/ui/papel/papel_tecela.webp"));
  EXPECT_EQ(IconePapel::caminho(Papel::guardiao), QStringLiteral("assets/art/ui/papel/papel_guardiao.webp"));
}

// Probes in grid units: (x, y, what): 0 nothing, 1 the 22 % fill, 2 a stroke or solid part.
struct Sonda {
  double x, y;
  int tipo;
};

TEST(IconePapel, GlifosNaGradeEmDoisTamanhos) {
  struct Caso {
    std::optional<Papel> papel;
    std::vector<Sonda> sondas;
  };
  const std::vector<Caso> casos{
      {std::nullopt, {{7.25, 7.25, 1}, {16.75, 16.75, 1}, {4, 7, 2}, {2, 2, 0}, {22, 2, 0}}},
      {Papel::guardiao, {{8, 8, 1}, {12, 12, 2}, {12, 10, 2}, {2, 20, 0}}},
      {Papel::vanguarda, {{8, 7, 1}, {12, 16, 2}, {12, 21.5, 2}, {3, 16, 0}}},
      {Papel::arcanista, {{12, 8, 2}, {8, 12, 2}, {7, 17, 1}, {1, 1, 0}}},
      {Papel::atirador, {{12, 12, 2}, {12, 3, 2}, {9, 9, 1}, {2, 2, 0}}},
      {Papel::tecela, {{12, 7.5, 1}, {12, 13, 2}, {7.3, 12.2, 2}, {12, 1, 0}}},
      {Papel::duelista, {{16.5, 16.5, 2}, {7.5, 16.5, 2}, {12, 3, 0}}},
  };
  for (const Caso& c : casos) {
    for (int lado : {24, 48}) {
      const QImage img = desenhar(c.papel, lado);
      // Maps grid units to pixels: at 48 the factor is 2, so probe (7.25, 7.25) reads pixel (14,
      // 14), and pixel (7, 7) at 24.
      const double k = lado / 24.0;
      for (const Sonda& s : c.sondas) {
        const int a = alfa(img, s.x * k, s.y * k);
        const std::string onde = std::string(c.papel ? herois::nome(*c.papel) : "nenhum") + " " + std::to_string(lado) +
                                 " (" + std::to_string(s.x) + ", " + std::to_string(s.y) + ")";
        if (s.tipo == 0) { EXPECT_LT(a, 20) << onde; }
        // 22 % of 255 is about 56, so 42 to 70 passes. Values between the three bands fail
        // whatever the type, so a probe must sit clear of antialiased edges. The bands assume the
        // opaque default colour.
        if (s.tipo == 1) { EXPECT_NEAR(a, 56, 14) << onde; }
        if (s.tipo == 2) { EXPECT_GT(a, 150) << onde; }
      }
    }
  }
}

TEST(IconePapel, CorDadaPintaOGlifo) {
  const QImage img = desenhar(Papel::guardiao, 48, QColor::fromRgb(0xFF5D7A));
  // Pixel (24, 24) is grid point (12, 12), a solid part of this glyph in the table above. The
  // green check tells the given colour (0x5D) from the role's own (0xC6).
  const QColor c = img.pixelColor(24, 24);
  EXPECT_GT(c.red(), 230);
  EXPECT_NEAR(c.green(), 0x5D, 20);
}

TEST(IconePapel, ImagemDoPapelQuandoExisteSenaoGlifo) {
  const auto antes = Arte::baixado;
  Arte::baixado = [](const QString& c) { return c == IconePapel::caminho(Papel::arcanista); };
  IconePapel comImagem(Papel::arcanista, 24, Qt::red);
  IconePapel semImagem(Papel::atirador, 24, Qt::red);
  IconePapel nenhum(std::nullopt, 24, Qt::red);
  // Restored before the first assertion, since a failed ASSERT returns at once and would leave the
  // fake in place. The icons must therefore look for their picture while being constructed.
  Arte::baixado = antes;
  ASSERT_NE(comImagem.imagem(), nullptr);
  EXPECT_EQ(comImagem.imagem()->caminho(), IconePapel::caminho(Papel::arcanista));
  EXPECT_EQ(semImagem.imagem(), nullptr);
  EXPECT_EQ(nenhum.imagem(), nullptr);
}

TEST(IconePapel, RepintaSoQuandoPapelOuCorMudam) {
  EXPECT_FALSE(_PapelPintor(Papel::tecela, Qt::red).precisaRepintar(_PapelPintor(Papel::tecela, Qt::red)));
  EXPECT_TRUE(_PapelPintor(Papel::tecela, Qt::blue).precisaRepintar(_PapelPintor(Papel::tecela, Qt::red)));
  EXPECT_TRUE(_PapelPintor(std::nullopt, Qt::red).precisaRepintar(_PapelPintor(Papel::tecela, Qt::red)));
  IconePapel icone(Papel::tecela, 24, Qt::red);
  icone.definir(Papel::tecela, Qt::red);
  // Neither construction nor setting equal values may count as a repaint.
  EXPECT_EQ(icone.repinturas(), 0);
  icone.definir(Papel::tecela, Qt::blue);
  EXPECT_EQ(icone.repinturas(), 1);
}

}  // namespace
