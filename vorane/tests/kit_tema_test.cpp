// The theme: packaged fonts and the Japanese fallback, the text styles, the chamfer shapes and
// the panel plate.
#include "ui/kit/tema.hpp"

#include "apoio/impressao.hpp"

#include <QFontDatabase>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>

#include <gtest/gtest.h>

namespace {

using tema::cor;
namespace cores = tema::cores;

std::vector<QPointF> pontos(const QPainterPath& c) {
  std::vector<QPointF> r;
  for (int i = 0; i < c.elementCount(); ++i) r.emplace_back(c.elementAt(i).x, c.elementAt(i).y);
  if (r.size() > 1 && r.front() == r.back()) r.pop_back();  // the closing point
  return r;
}

// The widget alone, without a window background behind it.
QImage semFundo(QWidget& w) {
  QImage img(w.size(), QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  w.render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
  return img;
}

TEST(KitTema, FontesDoPacoteEJaponesPeloNomeVoraneJapones) {
  const tema::FontesRegistradas r = tema::registrarFontes();
  ASSERT_TRUE(r.inter) << "packaged Inter not found in " << tema::pastaAssets().toStdString();
  ASSERT_TRUE(r.japones);
  EXPECT_EQ(r.familiaJaponesaReal, QStringLiteral("Noto Sans CJK JP"));
  EXPECT_TRUE(QFont::substitutes(QStringLiteral("VoraneJapones")).contains(r.familiaJaponesaReal, Qt::CaseInsensitive));
  EXPECT_EQ(tema::registrarFontes().familiaJaponesaReal, r.familiaJaponesaReal);  // once per run

  // Latin text in Inter, Japanese in the face behind "VoraneJapones".
  QTextLayout layout(QString::fromUtf8("Vorane 日本語"), tema::corpoEstilo(16).fonte);
  layout.beginLayout();
  layout.createLine();
  layout.endLayout();
  QStringList familias;
  for (const QGlyphRun& g : layout.glyphRuns()) familias << g.rawFont().familyName();
  EXPECT_TRUE(familias.contains(QStringLiteral("Inter"))) << familias.join(", ").toStdString();
  EXPECT_TRUE(familias.contains(r.familiaJaponesaReal)) << familias.join(", ").toStdString();
}

TEST(KitTema, EstilosDeTextoComSeusPadroes) {
  const tema::EstiloTexto corpo = tema::corpoEstilo(15);
  EXPECT_EQ(corpo.fonte.weight(), 500);
  EXPECT_DOUBLE_EQ(corpo.altura, 1.3);
  EXPECT_DOUBLE_EQ(corpo.tamanho, 15);
  EXPECT_EQ(corpo.cor, cor(cores::textoClaro));
  EXPECT_EQ(corpo.fonte.families(), (QStringList{"Inter", "VoraneJapones"}));

  const tema::EstiloTexto titulo = tema::tituloEstilo(20, {.cor = cor(cores::acento)});
  EXPECT_EQ(titulo.fonte.weight(), 700);
  EXPECT_NEAR(titulo.fonte.letterSpacing(), 0.45, 1.0 / 64);  // kept in 1/64 px
  EXPECT_EQ(titulo.fonte.letterSpacingType(), QFont::AbsoluteSpacing);
  EXPECT_DOUBLE_EQ(titulo.altura, 1.12);
  EXPECT_EQ(titulo.cor, cor(cores::acento));

  const tema::EstiloTexto pesado = tema::corpoEstilo(12.5, {.altura = 1.5, .cor = cor(cores::erro), .peso = 800});
  EXPECT_EQ(pesado.fonte.weight(), 800);
  EXPECT_DOUBLE_EQ(pesado.alturaLinha(), 18.75);
  // Sizes are logical pixels: a 20 px title is taller than a 10 px one by about twice.
  EXPECT_NEAR(QFontMetricsF(tema::corpoEstilo(20).fonte).height() / QFontMetricsF(tema::corpoEstilo(10).fonte).height(), 2.0, 0.15);
}

TEST(KitTema, TextoEmNoMaximoDuasLinhasComReticencias) {
  const auto e = tema::corpoEstilo(14);
  const QString longo = QStringLiteral("uma frase comprida que certamente precisa de muitas linhas para caber nesta largura");
  const auto linhas = tema::diagramar(e, longo, 120, 2);
  ASSERT_EQ(linhas.size(), 2u);
  EXPECT_TRUE(linhas[1].endsWith(QChar(0x2026)));
  EXPECT_LE(QFontMetricsF(e.fonte).horizontalAdvance(linhas[1]), 120.5);
  EXPECT_EQ(tema::diagramar(e, QStringLiteral("curta"), 120, 2), (std::vector<QString>{"curta"}));
  EXPECT_GT(tema::diagramar(e, longo, 120).size(), 2u);  // no limit
  // A forced break that leaves text over still shows the cut.
  const auto quebra = tema::diagramar(e, QStringLiteral("um\ndois\ntres"), 300, 2);
  ASSERT_EQ(quebra.size(), 2u);
  EXPECT_EQ(quebra[1], QString::fromUtf8("dois tres…"));
  EXPECT_TRUE(tema::diagramar(e, QString(), 100).empty());
}

TEST(KitTema, TextoNaLarguraQueMedeCabeInteiro) {
  // A box sized from the text's own measure holds the whole text: the layout engine counts a
  // little more than the advance for some last glyphs, and once cut "Link" to "Li…".
  for (const auto& e : {tema::corpoEstilo(13.5, {.peso = 700}), tema::corpoEstilo(14), tema::tituloEstilo(18)}) {
    for (const QString& t : {QStringLiteral("Link"), QStringLiteral("Unlink"), QStringLiteral("Delete account"),
                             QStringLiteral("Continue with Google"), QString::fromUtf8("アカウントを削除")}) {
      SCOPED_TRACE(t.toStdString());
      const double w = std::ceil(tema::larguraTexto(e, t));
      EXPECT_EQ(tema::diagramar(e, t, w, 1), (std::vector<QString>{t}));
      EXPECT_EQ(tema::medirTexto(e, t, w, 2).height(), std::ceil(e.alturaLinha()));
    }
  }
}

TEST(KitTema, ChanfroCortaOsCantosSuperiorEsquerdoEInferiorDireito) {
  EXPECT_EQ(pontos(RecorteChanfro::caminho(QSizeF(100, 8), 0.5)),
            (std::vector<QPointF>{{4, 0}, {100, 0}, {100, 4}, {96, 8}, {0, 8}, {0, 4}}));
  // On a square, half the side: back to the midpoints of the sides.
  EXPECT_EQ(pontos(RecorteChanfro::caminho(QSizeF(10, 10), 0.5)),
            (std::vector<QPointF>{{5, 0}, {10, 0}, {10, 5}, {5, 10}, {0, 10}, {0, 5}}));
  EXPECT_EQ(pontos(tema::caminhoChanfro(QRectF(0, 0, 50, 30), 12)),
            (std::vector<QPointF>{{12, 0}, {50, 0}, {50, 18}, {38, 30}, {0, 30}, {0, 12}}));
  // A cut larger than the shape stays within it.
  EXPECT_EQ(pontos(tema::caminhoChanfro(QRectF(0, 0, 20, 6), 50)).front(), QPointF(6, 0));
  EXPECT_EQ(pontos(tema::caminhoBisel(QRectF(0, 0, 20, 20), 5)).size(), 8u);
}

TEST(KitTema, PainelPintaAPlacaChanfradaComSombreamento) {
  PainelVorane painel(nullptr, {.recuo = {0, 0, 0, 0}});
  painel.resize(120, 100);
  EXPECT_EQ(painel.corPintada().alpha(), qRound(0.88 * 255));
  EXPECT_EQ(painel.corPintada().rgb(), cor(cores::superficie).rgb());
  const QImage img = semFundo(painel);
  EXPECT_EQ(qAlpha(img.pixel(1, 1)), 0) << "the top-left corner is cut";
  EXPECT_EQ(qAlpha(img.pixel(118, 98)), 0) << "the bottom-right corner is cut";
  EXPECT_GT(qAlpha(img.pixel(118, 1)), 0);
  EXPECT_GT(qAlpha(img.pixel(1, 98)), 0);
  // Light band over the top 45 %, dark band over the bottom 28 %.
  const auto luz = [&](int y) { return qGray(img.pixel(60, y)); };
  EXPECT_GT(luz(20), luz(60));
  EXPECT_LT(luz(90), luz(60));
  // One surface: the shading fades, with no seam across the rows of a tall panel.
  PainelVorane alto(nullptr, {.recuo = {0, 0, 0, 0}});
  alto.resize(300, 600);
  const QImage a = semFundo(alto);
  for (int y = 4; y < 592; ++y)
    ASSERT_LE(std::abs(qGray(a.pixel(150, y + 1)) - qGray(a.pixel(150, y))), 1) << "seam at y " << y;

  PainelVorane reto(nullptr, {.chanfro = 0});
  reto.resize(120, 100);
  const QImage r = semFundo(reto);
  EXPECT_GT(qAlpha(r.pixel(1, 1)), 0) << "corner 0: a plain rectangle";
  EXPECT_GT(qAlpha(r.pixel(118, 98)), 0);
  EXPECT_GT(qGray(r.pixel(60, 20)), qGray(r.pixel(60, 60))) << "with the same shading";
}

TEST(KitTema, PainelSeguraOConteudoDentroDoRecuo) {
  auto* conteudo = new QWidget;
  PainelVorane painel(conteudo, {.recuo = {16, 10, 16, 14}});
  painel.resize(200, 100);
  painel.show();
  EXPECT_EQ(conteudo->geometry(), QRect(16, 10, 168, 76));
  EXPECT_EQ(conteudo->parentWidget(), &painel);
  painel.definirFilho(nullptr);
  EXPECT_EQ(painel.filho(), nullptr);
}

TEST(KitTema, TemaEscuroComAPaleta) {
  const tema::TemaVorane t = tema::temaVorane();
  EXPECT_EQ(t.paleta.color(QPalette::Window), cor(cores::fundo));
  EXPECT_EQ(t.paleta.color(QPalette::WindowText), cor(cores::textoClaro));
  EXPECT_EQ(t.paleta.color(QPalette::Highlight), cor(cores::acento));
  EXPECT_EQ(t.paleta.color(QPalette::HighlightedText), cor(cores::sobreAcento));
  EXPECT_EQ(t.paleta.color(QPalette::ToolTipBase), cor(cores::painelEscuro));
  EXPECT_EQ(t.fonte.families().value(0), QStringLiteral("Inter"));
  EXPECT_NEAR(t.fonteDica.pointSizeF() / 0.75, 12.5, 1e-9);
}

// Every bar of the app, both ways, with no call of its screen: 6 px thick, a transparent trough,
// the handle in the border colour and nothing light, even under a sheet of its scroll area that
// sets the backgrounds of everything inside (which drew white outlined boxes for the rest).
TEST(KitTema, BarraDoAppFinaEscuraSemBotoes) {
  for (const Qt::Orientation sentido : {Qt::Vertical, Qt::Horizontal}) {
    const bool vertical = sentido == Qt::Vertical;
    QScrollArea area;
    area.setFrameShape(QFrame::NoFrame);
    auto* conteudo = new QLabel;
    conteudo->setFixedSize(vertical ? QSize(100, 900) : QSize(900, 100));
    area.setWidget(conteudo);
    area.setHorizontalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAlwaysOn);
    area.setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    QScrollBar* barra = vertical ? area.verticalScrollBar() : area.horizontalScrollBar();
    area.setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    area.resize(200, 200);
    area.setAttribute(Qt::WA_DontShowOnScreen);
    area.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(vertical ? barra->width() : barra->height(), 6);
    const QImage img = semFundo(*barra);
    int alca = 0, transparentes = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) {
        const QColor c = img.pixelColor(x, y);
        EXPECT_LT(c.lightness(), 128) << x << "," << y;
        if (c.alpha() == 0) ++transparentes;
        else if (c.rgba() == cores::borda) ++alca;
        if (c.lightness() >= 128) return;
      }
    // The handle covers the shown share of the content (200 of 900), the trough the rest.
    const int comprimento = vertical ? img.height() : img.width();
    EXPECT_NEAR(alca / 6.0, comprimento * 200.0 / 900.0, 4.0);
    EXPECT_GT(transparentes, 0);
  }
}

}  // namespace
