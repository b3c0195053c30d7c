// The glyphs: the table, the packaged pictures, the two layers and the fallbacks of missing art.
#include "ui/kit/icones.hpp"

#include "apoio/impressao.hpp"

#include <QFile>
#include <QSet>

#include <gtest/gtest.h>

#include <memory>

namespace {

using tema::cor;
namespace cores = tema::cores;

// Pictures from memory, recording what was asked for; restores the packaged pictures at the end.
class PinturasFalsas {
public:
  // The loader is set globally and captures this, so the object must stay alive while icons are
  // drawn and must not be moved or copied elsewhere meanwhile.
  PinturasFalsas() {
    icones::definirCarregador([this](const QString& caminho) {
      // The path is logged before the lookup, so requests for absent pictures count too. An
      // unknown path gives a null QImage, which is how the tests simulate missing art.
      pedidos << caminho;
      return imagens.value(caminho);
    });
  }
  // The destructor body runs before the members are destroyed, so the loader lets go of imagens
  // and pedidos while they still exist.
  ~PinturasFalsas() { icones::definirCarregador({}); }

  QHash<QString, QImage> imagens;
  QStringList pedidos;
};

QImage cheia(QColor c, int lado = 8) {
  QImage img(lado, lado, QImage::Format_ARGB32);
  img.fill(c);
  return img;
}

// Left half opaque red, right half clear.
QImage metadeVermelha(int lado = 8) {
  // With lado 8, columns 0 to 3 are red and 4 to 7 clear. Stretched to a 24 pixel icon the border
  // falls at x = 12, so tests sample x = 3 and x = 20, away from any smoothing at the edge.
  QImage img(lado, lado, QImage::Format_ARGB32);
  img.fill(Qt::transparent);
  for (int y = 0; y < lado; ++y)
    for (int x = 0; x < lado / 2; ++x) img.setPixelColor(x, y, Qt::red);
  return img;
}

// The icon alone, without a window background behind it.
QImage foto(const ParamsIcone& p) {
  IconeVorane icone(p);
  QImage img(icone.size(), QImage::Format_ARGB32);
  // A new QImage holds uninitialised pixels and render paints over them; clearing first makes
  // alpha 0 mean that nothing was drawn there.
  img.fill(Qt::transparent);
  icone.render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
  return img;
}

TEST(KitIcones, TabelaDos63GlifosE31ComAcento) {
  EXPECT_EQ(icones::glifos.size(), 63u);
  QSet<QString> nomes;
  int comAcento = 0;
  for (const auto& g : icones::glifos) {
    nomes.insert(icones::nome(g.glifo));
    comAcento += g.acento ? 1 : 0;
  }
  // The set collapses duplicates, so a size of 63 proves that no two glyphs share a name.
  EXPECT_EQ(nomes.size(), 63);
  EXPECT_EQ(comAcento, 31);
  EXPECT_EQ(icones::nome(Gx::missoes), QStringLiteral("missoes"));
  EXPECT_EQ(icones::nome(Gx::honra), QStringLiteral("honra"));
  EXPECT_TRUE(icones::temAcento(Gx::loja));
  EXPECT_FALSE(icones::temAcento(Gx::voltar));
  EXPECT_EQ(icones::caminhoBase(Gx::loja), QStringLiteral("assets/art/ui/icones/loja_base.png"));
  EXPECT_EQ(icones::caminhoAcento(Gx::loja), QStringLiteral("assets/art/ui/icones/loja_acento.png"));
}

TEST(KitIcones, OPacoteTrazAArteDeCadaGlifo) {
  for (const auto& g : icones::glifos) {
    const QString base = tema::arquivoAsset(icones::caminhoBase(g.glifo));
    EXPECT_TRUE(QFile::exists(base)) << base.toStdString();
    // Equality checks both directions: a flagged glyph without its accent file fails, and so does
    // an accent file whose glyph is not flagged.
    EXPECT_EQ(QFile::exists(tema::arquivoAsset(icones::caminhoAcento(g.glifo))), g.acento) << icones::nome(g.glifo).toStdString();
  }
  // The packaged art paints something.
  const QImage img = foto({.glifo = Gx::estrela, .tamanho = 24});
  int opacos = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) opacos += qAlpha(img.pixel(x, y)) > 0 ? 1 : 0;
  EXPECT_GT(opacos, 50);
}

TEST(KitIcones, BaseTingidaPorMultiplicacaoEAcentoPorCimaSemTinta) {
  PinturasFalsas f;
  // Mid grey makes the multiplication visible: 200 * 128 / 255 is about 100, 100 gives 50 and 50
  // gives 25. The tolerance of 2 below absorbs rounding.
  f.imagens["assets/art/ui/icones/loja_base.png"] = cheia(QColor(128, 128, 128));
  f.imagens["assets/art/ui/icones/loja_acento.png"] = metadeVermelha();
  const QImage img = foto({.glifo = Gx::loja, .tamanho = 24, .cor = QColor(200, 100, 50)});
  ASSERT_EQ(img.size(), QSize(24, 24));
  // Had the tint reached the accent, pure red would have dropped to a red channel of 200.
  EXPECT_EQ(img.pixelColor(3, 12), QColor(Qt::red)) << "the accent is not tinted";
  const QColor tingida = img.pixelColor(20, 12);
  EXPECT_NEAR(tingida.red(), 100, 2);
  EXPECT_NEAR(tingida.green(), 50, 2);
  EXPECT_NEAR(tingida.blue(), 25, 2);
  EXPECT_EQ(tingida.alpha(), 255);
}

TEST(KitIcones, GlifoSemAcentoNaoPedeASegundaCamada) {
  PinturasFalsas f;
  f.imagens["assets/art/ui/icones/voltar_base.png"] = cheia(Qt::white);
  const QImage img = foto({.glifo = Gx::voltar, .tamanho = 20, .cor = cor(cores::acento)});
  // Comparing the whole list also rejects a repeated request for the base.
  EXPECT_EQ(f.pedidos, QStringList{"assets/art/ui/icones/voltar_base.png"});
  // White is neutral under multiplication, so the tint must come out exactly.
  EXPECT_EQ(img.pixelColor(10, 10).rgb(), cor(cores::acento).rgb());
}

TEST(KitIcones, ArteAusente) {
  PinturasFalsas f;
  // Accent missing: the tinted base alone.
  f.imagens["assets/art/ui/icones/loja_base.png"] = cheia(Qt::white);
  const QImage soBase = foto({.glifo = Gx::loja, .tamanho = 24, .cor = QColor(0, 255, 0)});
  // This point lies where the accent would have covered the base.
  EXPECT_EQ(soBase.pixelColor(3, 12), QColor(0, 255, 0));
  EXPECT_EQ(soBase.pixelColor(20, 12), QColor(0, 255, 0));
  // Base missing: an empty square of the same size (the accent still drawn on it).
  f.imagens.clear();
  icones::limparCache();
  const QImage vazio = foto({.glifo = Gx::voltar, .tamanho = 30});
  ASSERT_EQ(vazio.size(), QSize(30, 30));
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 30; ++x) ASSERT_EQ(qAlpha(vazio.pixel(x, y)), 0);
  f.imagens["assets/art/ui/icones/loja_acento.png"] = metadeVermelha();
  // The base of this glyph was loaded earlier in the test, so a cached copy could hide that it is
  // now missing.
  icones::limparCache();
  const QImage soAcento = foto({.glifo = Gx::loja, .tamanho = 24});
  EXPECT_EQ(soAcento.pixelColor(3, 12), QColor(Qt::red));
  EXPECT_EQ(qAlpha(soAcento.pixel(20, 12)), 0);
}

TEST(KitIcones, IconeDeUmGlifoTem24PorPadrao) {
  std::unique_ptr<QWidget> w(icones::iconeDe(Gx::info, cor(cores::textoApagado)));
  auto* icone = qobject_cast<IconeVorane*>(w.get());
  // Stops the test here, before a failed cast is dereferenced.
  ASSERT_NE(icone, nullptr);
  EXPECT_EQ(icone->size(), QSize(24, 24));
  EXPECT_EQ(icone->params().glifo, Gx::info);
  EXPECT_EQ(icone->params().cor, cor(cores::textoApagado));
  std::unique_ptr<QWidget> maior(icones::iconeDe(Gx::info, Qt::white, 40));
  EXPECT_EQ(maior->size(), QSize(40, 40));

  QPixmap px(16, 16);
  // Black would stay black under multiplication, so the blue expected below shows that this kind
  // of icon has its colour replaced, not multiplied.
  px.fill(Qt::black);
  std::unique_ptr<QWidget> plano(icones::iconeDe(QIcon(px), QColor(0, 0, 255)));
  ASSERT_NE(qobject_cast<IconePlano*>(plano.get()), nullptr);
  EXPECT_EQ(plano->size(), QSize(24, 24));
  QImage img(plano->size(), QImage::Format_ARGB32);
  img.fill(Qt::transparent);
  plano->render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
  EXPECT_EQ(img.pixelColor(12, 12), QColor(0, 0, 255)) << "a toolkit icon in the given colour";
}

}  // namespace
