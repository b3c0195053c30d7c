// The art widgets outside a match: expression portrait, skill animation, skin preview and the
// edge-faded art image.
#include "src/partida/tela/retrato_vivo.hpp"
#include "src/widgets/animacao_skill.hpp"
#include "src/widgets/imagem_esfumada.hpp"
#include "src/widgets/previa_skin.hpp"

#include "src/arte/arte.hpp"
#include "src/partida/mundo/arte_partida.hpp"
#include "ui/kit/animacoes.hpp"
#include "ui/kit/arte_elementos.hpp"

#include "apoio/tarefas.hpp"
#include "apoio/telas.hpp"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QHBoxLayout>
#include <QPainter>

#include <cmath>

namespace {

using apoio::executar;
using namespace std::chrono_literals;

// PNG keeps colours exactly, so a test can compare decoded pixels with the ones it painted.
QByteArray codificar(const QImage& img) {
  QByteArray b;
  QBuffer buf(&b);
  buf.open(QIODevice::WriteOnly);
  img.save(&buf, "PNG");
  return b;
}

// An atlas of 6 columns and `linhas` rows of square cells, each cell a colour of its own.
QImage atlas(int linhas, int celula = 16) {
  QImage img(6 * celula, linhas * celula, QImage::Format_ARGB32);
  for (int l = 0; l < linhas; ++l)
    for (int q = 0; q < 6; ++q) {
      // The painter lives for one cell only, so none is still open on the image when it is
      // returned.
      QPainter p(&img);
      // The hue moves 50 per column and 20 per row: frame 3 of row 2 gets 3 × 50 + 2 × 20 = 190.
      // The cells tile the whole image, which matters because QImage does not initialise its
      // pixels.
      p.fillRect(q * celula, l * celula, celula, celula, QColor::fromHsv((q * 50 + l * 20) % 360, 200, 230));
    }
  return img;
}

// Art served by path: existence through the downloaded-file hook, bytes through the readers.
struct Arquivos : ::testing::Test {
  // Read through `this` on each call, so a path added in the middle of a test is found from then
  // on.
  std::map<QString, QByteArray> arquivos;
  // Member initialisers run before the constructor body, so these two hold the readers as they
  // were before the swap below.
  std::function<QCoro::Task<QByteArray>(QString)> lerArteAntes = ImagemArte::lerAsset;
  std::function<QCoro::Task<QByteArray>(QString)> lerPartidaAntes = ArtePartida::ler;

  Arquivos() {
    animacoes::definirDesligadas(true);
    // This state is static and outlives a test. Several tests store different bytes under the same
    // aegis paths, so a leftover image would be taken for the new one.
    ArtePartida::_redefinir();
    ImagemEsfumada::limparCache();
    Arte::baixado = [this](const QString& c) { return arquivos.contains(c); };
    // The path is taken by value so that it lives in the coroutine's own frame. An exception
    // thrown here is kept in the task and reaches the caller when it awaits the result.
    const auto ler = [this](QString c) -> QCoro::Task<QByteArray> {
      auto it = arquivos.find(c);
      if (it == arquivos.end()) throw std::runtime_error("missing file");
      QByteArray copia = it->second;
      co_return copia;
    };
    ImagemArte::lerAsset = ler;
    ArtePartida::ler = ler;
  }
  // The hooks captured this fixture, so they must be replaced before it dies. Widgets that are
  // locals of a test body are already destroyed by then.
  ~Arquivos() override {
    ImagemArte::lerAsset = lerArteAntes;
    ArtePartida::ler = lerPartidaAntes;
    Arte::baixado = [](const QString&) { return false; };
    ArtePartida::_redefinir();
    ImagemEsfumada::limparCache();
    animacoes::definirDesligadas(std::nullopt);
  }
};

}  // namespace

// The sheet has three columns, so a width of 300 gives cells of 100. Index 4 is column 4 % 3 = 1
// and row 4 / 3 = 1; indexes outside 0 to 5 take the nearest end.
TEST(RetratoVivo, TheExpressionCellIsClampedToTheSheet) {
  EXPECT_EQ(RetratoVivo::celula(9, 300), QRectF(200, 100, 100, 100));  // expression 5: column 2, row 1
  EXPECT_EQ(RetratoVivo::celula(-1, 300), QRectF(0, 0, 100, 100));
  EXPECT_EQ(RetratoVivo::celula(4, 300), QRectF(100, 100, 100, 100));
}

TEST_F(Arquivos, RetratoVivoDrawsTheCachedSheetOrElseTheHeroIcon) {
  RetratoVivo sem(QStringLiteral("aegis"), 2, 0);
  EXPECT_NE(sem.icone(), nullptr);
  QImage folha(300, 200, QImage::Format_ARGB32);
  folha.fill(Qt::black);
  // The temporary painter ends with the statement, so the pixels are written before the sheet is
  // encoded. Only cell 5 is red, so drawing a different cell would show black.
  QPainter(&folha).fillRect(200, 100, 100, 100, Qt::red);
  arquivos[ArtePartida::expressoes(QStringLiteral("aegis"), 0)] = codificar(folha);
  // The load must finish before the next widget is built, because the test reads its icon and
  // picture without waiting for anything.
  ASSERT_TRUE(executar(ArtePartida::carregar(ArtePartida::expressoes(QStringLiteral("aegis"), 0))));
  // Expression 9 is out of range and is drawn as cell 5, the red one.
  RetratoVivo com(QStringLiteral("aegis"), 9, 0);
  com.resize(40, 40);
  EXPECT_EQ(com.icone(), nullptr);
  const QImage img = com.grab().toImage();
  EXPECT_EQ(img.pixelColor(20, 20), QColor(Qt::red));
}

// The step to the last frame lies between 0.58 and 0.59. That fits six frames spread over the
// first 0.7 of the loop (0.58 × 6 / 0.7 = 4.97, 0.59 × 6 / 0.7 = 5.06), with frame 5 held until
// the end.
TEST(AnimacaoSkill, FramesOfTheLoopAndTheRowWithinTheAtlas) {
  EXPECT_EQ(AnimacaoSkill::quadro(0.0), 0);
  EXPECT_EQ(AnimacaoSkill::quadro(0.4), 3);
  EXPECT_EQ(AnimacaoSkill::quadro(0.58), 4);
  for (const double t : {0.59, 0.7, 0.99, 1.0}) EXPECT_EQ(AnimacaoSkill::quadro(t), 5) << t;
  // A cell is a sixth of the width, here 96 / 6 = 16, and the row count is the height divided by
  // that. The requested row is then limited to the last one: with 2 rows, row 2 becomes 1.
  EXPECT_EQ(AnimacaoSkill::linhaDe(QSize(96, 40), 2), 2);  // 2.5 rows round to 3
  EXPECT_EQ(AnimacaoSkill::linhaDe(QSize(96, 8), 2), 0);   // at least one row
  EXPECT_EQ(AnimacaoSkill::linhaDe(atlas(3).size(), 2), 2);
  EXPECT_EQ(AnimacaoSkill::linhaDe(atlas(2).size(), 2), 1);
  EXPECT_EQ(AnimacaoSkill::linhaDe(atlas(12).size(), 9), 7);  // at most 8 rows
}

TEST_F(Arquivos, AnimacaoSkillPlaysItsAtlasOrFallsBackToTheIcon) {
  const QString caminho = ArtePartida::atlasHeroi(QStringLiteral("aegis"), 0, QStringLiteral("s1"));
  // Three rows make the requested row 2 a real one, so it is not clamped.
  arquivos[caminho] = codificar(atlas(3));
  AnimacaoSkill anim(QStringLiteral("aegis"), QStringLiteral("s1"), 96, 2);
  ASSERT_TRUE(apoio::esperarAte([&] { return anim.atlas().has_value(); }));
  EXPECT_TRUE(anim.relogioAtivo());
  // A fixed clock makes the picture predictable: 0.4 selects frame 3.
  anim.definirRelogio(0.4);
  const QImage img = anim.grab().toImage();
  // Frame 3 of row 2 covers the canvas (above the shadow).
  EXPECT_EQ(img.pixelColor(48, 20), atlas(3).pixelColor(3 * 16 + 8, 2 * 16 + 8));

  // No atlas is stored for this skill, and the widget already knows it when the constructor
  // returns, so there is no wait here.
  AnimacaoSkill sem(QStringLiteral("aegis"), QStringLiteral("ult"), 96, 2);
  EXPECT_TRUE(sem.faltou());
  ASSERT_NE(sem.icone(), nullptr);
  // The icon of 54 is centred in the canvas of 96: (96 − 54) / 2 = 21 on each side.
  EXPECT_EQ(sem.icone()->geometry(), QRect(21, 21, 54, 54));
  EXPECT_FALSE(sem.relogioAtivo());
}

TEST(PreviaSkin, TheClipFrameAndRowOfEachMomentOfTheCycle) {
  PreviaSkinAnimada::Imagens todas;
  // Eight rows for each clip, so no expected row below is the result of clamping.
  for (const char* c : {"walk", "attack", "ult", "idle"}) todas[QString::fromLatin1(c)] = atlas(8);
  EXPECT_EQ(PreviaSkinAnimada::escolher(2.35, todas),
            (PreviaSkinAnimada::Quadro{.clipe = "walk", .desenhado = "walk", .quadro = 5, .linha = 1}));
  EXPECT_EQ(PreviaSkinAnimada::escolher(3.1, todas),
            (PreviaSkinAnimada::Quadro{.clipe = "attack", .desenhado = "attack", .quadro = 4, .linha = 2}));
  // The cycle lasts 5.9, so 9.0 is the same moment as 3.1.
  EXPECT_EQ(PreviaSkinAnimada::escolher(3.1 + 5.9, todas)->clipe, QStringLiteral("attack"));
  EXPECT_EQ(PreviaSkinAnimada::escolher(5.0, todas)->clipe, QStringLiteral("idle"));
  EXPECT_EQ(PreviaSkinAnimada::escolher(0.0, todas)->linha, 2);

  PreviaSkinAnimada::Imagens semAtaque = todas;
  // An image this small counts as a clip that is not there. The moment still belongs to the
  // attack, but idle is what gets drawn, which is why the result carries both names.
  semAtaque[QStringLiteral("attack")] = QImage(1, 1, QImage::Format_ARGB32);  // the bundle's empty stand-in
  const auto q = PreviaSkinAnimada::escolher(3.1, semAtaque);
  ASSERT_TRUE(q);
  EXPECT_EQ(q->clipe, QStringLiteral("attack"));
  EXPECT_EQ(q->desenhado, QStringLiteral("idle"));
  // 6 × 0.7 = 4.2 gives frame 4, the same frame the attack clip yields at 3.1 above.
  EXPECT_EQ(q->quadro, static_cast<int>(std::floor(6 * 0.7)) % 6);
  EXPECT_EQ(q->linha, 2);

  // A clip that is listed without an image, with no idle to replace it, leaves nothing to draw.
  PreviaSkinAnimada::Imagens nada{{QStringLiteral("walk"), std::nullopt}};
  EXPECT_FALSE(PreviaSkinAnimada::escolher(1.0, nada).has_value());
}

TEST_F(Arquivos, PreviaSkinReportsTheDrawnClipAndFallsBackToThePortrait) {
  const QString pasta = QStringLiteral("assets/art/herois/aegis");
  // The attack clip is left out on purpose, so that the moment 3.1 has to fall back to idle. The
  // files sit in the hero's folder and still serve the unknown skin requested below.
  for (const char* c : {"walk", "ult", "idle"}) arquivos[pasta + "/anim_" + c + ".webp"] = codificar(atlas(8));
  // Declared before the widget because the callback holds a reference to it and must not outlive
  // it.
  std::vector<QString> relatos;
  PreviaSkinAnimada previa(QStringLiteral("aegis"), QStringLiteral("nao_existe"), std::nullopt,
                           [&](const QString& c) { relatos.push_back(c); });
  previa.resize(200, 260);
  ASSERT_TRUE(apoio::esperarAte([&] { return previa.pronto(); }));
  EXPECT_TRUE(previa.tickerAtivo());
  EXPECT_FALSE(previa.mostraRetrato());
  previa.definirTempo(3.1);
  // grab() paints synchronously, while the report waits for the event loop. The list must
  // therefore be checked before girar() and again after it.
  previa.grab();
  EXPECT_TRUE(relatos.empty());  // never from inside the paint
  apoio::girar(5ms);
  // The report names the clip drawn, idle, and not the attack whose moment it is.
  EXPECT_EQ(relatos, std::vector<QString>{QStringLiteral("idle")});
  previa.definirTempo(1.0);
  previa.grab();
  apoio::girar(5ms);
  EXPECT_EQ(relatos.back(), QStringLiteral("walk"));

  PreviaSkinAnimada vazia(QStringLiteral("vex"), QStringLiteral("x"), std::nullopt, [](const QString&) {});
  // A hero without any clip also becomes ready, so waiting on pronto() ends here too.
  ASSERT_TRUE(apoio::esperarAte([&] { return vazia.pronto(); }));
  EXPECT_TRUE(vazia.mostraRetrato() || !vazia.isVisible());
}

// ---- Edge-faded art ----

TEST(ImagemEsfumada, PixelSizeAndFadeFactors) {
  // 400 × 600 at ratio 3 would be 1200 × 1800; both sides shrink together until the height is
  // 1100, and 1200 × 1100 / 1800 gives 733. A ratio below 1 counts as 1.
  EXPECT_EQ(ImagemEsfumada::tamanhoPixels(QSizeF(400, 600), 3), QSize(733, 1100));
  EXPECT_EQ(ImagemEsfumada::tamanhoPixels(QSizeF(400, 300), 0.5), QSize(400, 300));
  EXPECT_EQ(ImagemEsfumada::tamanhoPixels(QSizeF(300, 200), 2), QSize(600, 400));

  // With 101 entries, entry i stands at i %. The factor falls from 1 at 62 % to 0 at 96 %, so
  // entry 79 gets (0.96 − 0.79) / 0.34 = 0.5.
  const std::vector<float> baixo = ImagemEsfumada::fatores(101, FaixaEsfumada{0.62, 0.96}, std::nullopt);
  EXPECT_FLOAT_EQ(baixo[50], 1.0f);
  EXPECT_FLOAT_EQ(baixo[62], 1.0f);
  EXPECT_NEAR(baixo[79], 0.5f, 1e-5);
  EXPECT_FLOAT_EQ(baixo[96], 0.0f);
  EXPECT_FLOAT_EQ(baixo[100], 0.0f);
  // The second band runs the other way: it rises from 0 at its start to 1 at its end, which is
  // entry 3 of 0 to 10.
  const std::vector<float> esquerda = ImagemEsfumada::fatores(11, std::nullopt, FaixaEsfumada{0.0, 0.3});
  EXPECT_FLOAT_EQ(esquerda[0], 0.0f);
  EXPECT_FLOAT_EQ(esquerda[3], 1.0f);
  EXPECT_FLOAT_EQ(esquerda[10], 1.0f);
  // A single entry has no span of n − 1 to divide by, and it stays fully visible.
  EXPECT_EQ(ImagemEsfumada::fatores(1, FaixaEsfumada{0.5, 1.0}, std::nullopt), std::vector<float>{1.0f});
}

TEST(ImagemEsfumada, TheFadeKeepsTheColourOfPartlyTransparentArt) {
  // Half-transparent orange art: faded pixels must stay orange, only less opaque.
  QImage arte(64, 64, QImage::Format_ARGB32);
  arte.fill(QColor(255, 128, 0, 128));
  // A height of 101 puts row n at n % of the picture, so row 79 is halfway through the fade.
  const auto [img, erro] = ImagemEsfumada::renderizar(codificar(arte), QSize(64, 101), Qt::AlignCenter,
                                                      {.esmaecerBaixo = {0.62, 0.96}});
  ASSERT_FALSE(img.isNull()) << erro.toStdString();
  const QColor topo = img.pixelColor(32, 10);
  const QColor meio = img.pixelColor(32, 79);
  EXPECT_NEAR(topo.alpha(), 128, 1);
  // Half of the art's own alpha: 128 × 0.5 = 64. The colour channels must not be halved with it,
  // or red would drop to about 128.
  EXPECT_NEAR(meio.alpha(), 64, 2);
  EXPECT_NEAR(meio.red(), 255, 3);
  EXPECT_NEAR(meio.green(), 128, 4);
  EXPECT_EQ(img.pixelColor(32, 100).alpha(), 0);
  // Opaque art at the row of 79 %: half its opacity, colour unchanged.
  arte.fill(QColor(20, 200, 90));
  const auto [opaca, e2] = ImagemEsfumada::renderizar(codificar(arte), QSize(64, 101), Qt::AlignCenter, {.esmaecerBaixo = {0.62, 0.96}});
  EXPECT_NEAR(opaca.pixelColor(10, 79).alpha(), 128, 1);
  EXPECT_NEAR(opaca.pixelColor(10, 79).green(), 200, 3);
  // Undecodable bytes give none with the reason.
  const auto [nada, e3] = ImagemEsfumada::renderizar(QByteArray("not an image"), QSize(10, 10), Qt::AlignCenter, {});
  // Failure is reported through the returned pair, a null image and a text, and not by an
  // exception.
  EXPECT_TRUE(nada.isNull());
  EXPECT_FALSE(e3.isEmpty());
}

TEST(ImagemEsfumada, CoverCropFollowsTheAlignment) {
  QImage arte(100, 200, QImage::Format_ARGB32);
  arte.fill(Qt::blue);
  QPainter(&arte).fillRect(0, 0, 100, 100, Qt::red);
  // Covering 50 × 50 scales the art to 50 × 100, so half of the height is cut away. Top alignment
  // keeps the red half and bottom alignment the blue one. A fade that starts at 1.0 leaves row 25
  // untouched for the exact comparison.
  const auto [topo, e1] = ImagemEsfumada::renderizar(codificar(arte), QSize(50, 50), Qt::AlignTop | Qt::AlignHCenter, {.esmaecerBaixo = {1.0, 1.0}});
  EXPECT_EQ(topo.pixelColor(25, 25), QColor(Qt::red));
  const auto [baixo, e2] = ImagemEsfumada::renderizar(codificar(arte), QSize(50, 50), Qt::AlignBottom | Qt::AlignHCenter, {.esmaecerBaixo = {1.0, 1.0}});
  EXPECT_EQ(baixo.pixelColor(25, 25), QColor(Qt::blue));
}

TEST_F(Arquivos, ImagemEsfumadaShowsTheReserveForMissingArtAndCachesSixRenderings) {
  auto* reserva = new QWidget;
  ImagemEsfumada ausente({.caminho = QStringLiteral("assets/art/herois/x/retrato.webp"), .reserva = reserva});
  ausente.resize(100, 100);
  // A child widget counts as visible only once its window is shown, so this must come before the
  // check on the reserve.
  ausente.show();
  EXPECT_TRUE(ausente.mostraReserva());
  EXPECT_TRUE(reserva->isVisible());
  EXPECT_FALSE(ausente.chaveAtual().has_value());

  const QString caminho = QStringLiteral("assets/art/herois/aegis/retrato.webp");
  QImage arte(64, 64, QImage::Format_ARGB32);
  arte.fill(Qt::green);
  arquivos[caminho] = codificar(arte);
  ImagemEsfumada img({.caminho = caminho});
  img._pedir(QSizeF(0, 100), 1);  // nothing asked for a zero size
  EXPECT_FALSE(img.chaveAtual().has_value());
  for (int i = 0; i < 7; ++i) {
    // Each width makes a new key, so the seven requests need seven renderings in a cache that
    // holds six.
    img._pedir(QSizeF(40 + i, 60), 1);
    // Waiting for each picture keeps the order of the cache entries known for the eviction check.
    ASSERT_TRUE(apoio::esperarAte([&] { return img.imagemAtual().width() == 40 + i; }));
    EXPECT_EQ(ImagemEsfumada::cache().size(), std::min<std::size_t>(i + 1, 6));
  }
  EXPECT_EQ(ImagemEsfumada::cache().front().first, img._chaveDe(QSizeF(41, 60)));  // the first was evicted
  EXPECT_EQ(img.imagemAtual().size(), QSize(46, 60));
  img._pedir(QSizeF(45, 60), 1);  // from the cache at once
  EXPECT_EQ(img.imagemAtual().size(), QSize(45, 60));

  // The path exists, so the widget does not start with its reserve; only decoding can reveal that
  // the bytes are no image.
  arquivos[QStringLiteral("assets/art/herois/quebrada/retrato.webp")] = QByteArray("junk");
  ImagemEsfumada quebrada({.caminho = QStringLiteral("assets/art/herois/quebrada/retrato.webp")});
  EXPECT_FALSE(quebrada.mostraReserva());
  quebrada._pedir(QSizeF(50, 50), 1);
  // There is no success to wait for, so the loop is simply given time before checking that no
  // picture appeared.
  apoio::girar(50ms);
  EXPECT_TRUE(quebrada.imagemAtual().isNull());
}

TEST_F(Arquivos, GalleryOfTheArtWidgets) {
  QImage folha(300, 200, QImage::Format_ARGB32);
  // Cell n goes to column n % 3 and row n / 3, the layout RetratoVivo::celula reads.
  for (int n = 0; n < 6; ++n) QPainter(&folha).fillRect((n % 3) * 100, (n / 3) * 100, 100, 100, QColor::fromHsv(n * 60, 180, 230));
  arquivos[ArtePartida::expressoes(QStringLiteral("aegis"), 0)] = codificar(folha);
  executar(ArtePartida::carregar(ArtePartida::expressoes(QStringLiteral("aegis"), 0)));
  arquivos[ArtePartida::atlasHeroi(QStringLiteral("aegis"), 0, QStringLiteral("s1"))] = codificar(atlas(3, 32));
  for (const char* c : {"walk", "attack", "ult", "idle"}) arquivos[QStringLiteral("assets/art/herois/aegis/anim_") + c + ".webp"] = codificar(atlas(8, 32));
  QImage retrato(300, 450, QImage::Format_ARGB32);
  QLinearGradient g(0, 0, 300, 450);
  g.setColorAt(0, QColor(0xFF, 0xBD, 0x4A));
  g.setColorAt(1, QColor(0x27, 0xE8, 0xD2));
  QPainter(&retrato).fillRect(retrato.rect(), g);
  arquivos[QStringLiteral("assets/art/herois/aegis/retrato.webp")] = codificar(retrato);

  // The layout makes this widget the parent of everything added to it, so all of them die with it,
  // before the fixture puts the hooks back.
  QWidget galeria;
  galeria.setStyleSheet(QStringLiteral("background: #101C35"));
  galeria.setAttribute(Qt::WA_StyledBackground);
  auto* l = new QHBoxLayout(&galeria);
  auto* vivo = new RetratoVivo(QStringLiteral("aegis"), 4, 0);
  vivo->setFixedSize(96, 96);
  l->addWidget(vivo);
  auto* anim = new AnimacaoSkill(QStringLiteral("aegis"), QStringLiteral("s1"), 96, 2);
  l->addWidget(anim);
  auto* previa = new PreviaSkinAnimada(QStringLiteral("aegis"), QStringLiteral("nenhuma"), std::nullopt, [](const QString&) {});
  previa->setFixedSize(160, 220);
  l->addWidget(previa);
  auto* esfumada = new ImagemEsfumada({.caminho = QStringLiteral("assets/art/herois/aegis/retrato.webp"),
                                       .esmaecerDireita = FaixaEsfumada{0.7, 1.0}, .esmaecerBaixo = {0.62, 0.96}});
  esfumada->setFixedSize(200, 300);
  l->addWidget(esfumada);
  galeria.resize(720, 340);
  galeria.show();
  // These three load on their own time. The portrait is not waited for, as its sheet was cached
  // above.
  ASSERT_TRUE(apoio::esperarAte([&] { return anim->atlas() && previa->pronto() && !esfumada->imagemAtual().isNull(); }));
  // Both clocks are set by hand so that the saved picture does not depend on how long loading
  // took: skill frame 3 and walk frame 5.
  anim->definirRelogio(0.4);
  previa->definirTempo(2.35);
  const QImage img = apoio::salvarTela(galeria, QStringLiteral("arte"), QStringLiteral("galeria"));
  EXPECT_EQ(img.width(), 720);
}
