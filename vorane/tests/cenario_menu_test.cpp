// The living scene (frame gate, clock, ticker conditions, amount of work), its image layers
// and glass surface, and the menu scenery over it.
#include "src/widgets/cenario_menu.hpp"
#include "zorq_cenario_vivo/src/assets.hpp"
#include "zorq_cenario_vivo/src/scene.hpp"

#include "src/arte/arte.hpp"
#include "src/servicos/ciclo_de_vida.hpp"
#include "src/servicos/desempenho_aparelho.hpp"
#include "src/servicos/preferencias.hpp"
#include "src/servicos/preferencias_graficos.hpp"
#include "ui/kit/animacoes.hpp"
#include "ui/kit/arte_elementos.hpp"
#include "ui/kit/navegador.hpp"

#include "apoio/tarefas.hpp"
#include "apoio/telas.hpp"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QEnterEvent>
#include <QPainter>

#include <cmath>
#include <limits>

namespace {

using apoio::executar;
using namespace std::chrono_literals;

// Checks the animated background scene from its timing up to the menu scenery built on it. Plain
// values go straight into the frame gate, the painter's amount of work and the asset choice; the
// scene itself is driven by a controller with a fixed preset and by hand-fed ticks or signal
// advances. A scene hands its effective graphics and its signal (time and pointer) to image layers
// and glass surfaces, and its ticker runs only while several conditions hold. The scenery tests
// add in-memory preferences and a fake asset reader. Both fixtures change process-wide state and
// put it back in their destructors.
GraphicsDevice desktop() { return GraphicsDevice{.platform = TargetPlatform::linux, .tier = DeviceTier::high, .refreshRate = 60}; }

// A controller that resolves a fixed selection for its device.
class ControladorFixo final : public GraphicsController {
public:
  // Resolving here means effective() is valid before the first updateDevice().
  explicit ControladorFixo(GraphicsPreset preset, GraphicsDevice d = desktop())
      : GraphicsController(d), _selecao{.preset = preset} {
    _e = GraphicsPolicy::resolve(_selecao, d);
  }
  const EffectiveGraphics& effective() const override { return _e; }
  void updateDevice(const GraphicsDevice& d) override {
    // The result is renewed before the base class receives the device, so anything the base call
    // triggers already reads the new effective().
    _e = GraphicsPolicy::resolve(_selecao, d);
    GraphicsController::updateDevice(d);
  }

private:
  GraphicsSelection _selecao;
  EffectiveGraphics _e;
};

// Leaves every other option at its default, so the tests using it see the effect of texture
// quality alone.
EffectiveGraphics comTextura(TextureQuality t) {
  EffectiveGraphics e;
  e.options.texture = t;
  return e;
}

// Encodes a filled picture in memory, which gives the image code real PNG bytes to decode without
// a file on disk.
QByteArray pngCenarioMenu(QSize tamanho, QColor cor) {
  QImage img(tamanho, QImage::Format_ARGB32);
  img.fill(cor);
  QByteArray b;
  QBuffer buf(&b);
  buf.open(QIODevice::WriteOnly);
  img.save(&buf, "PNG");
  return b;
}

struct CenaTeste : ::testing::Test {
  CenaTeste() {
    // Animations on and a resumed lifecycle are both needed for the ticker to run, so each test
    // starts with them and switches off what it wants to examine.
    animacoes::definirDesligadas(false);
    CicloDeVida::instancia().definir(EstadoCiclo::retomado);
  }
  ~CenaTeste() override {
    animacoes::definirDesligadas(std::nullopt);
    // A memory-pressure warning also reaches the device-performance service when an earlier test
    // of the process started it: the device it describes goes back to what it was.
    DesempenhoAparelho::estado().definir(aparelho);
  }
  // Initialised before the constructor body runs, so it holds the state from before the test.
  const EstadoDesempenho aparelho = DesempenhoAparelho::estado().valor();
};

}  // namespace

TEST(SceneFrameGate, ThirtyFramesAcceptEverySecondTickAndBadRatesFallBackToSixty) {
  SceneFrameGate g;
  std::vector<bool> aceitos;
  // Ticks come every 16,666.7 microseconds, as on a 60 Hz display. At 30 frames a second about
  // 33,333 must pass, so ticks 0, 2, 4 and 6 get through.
  for (int i = 0; i < 8; ++i) aceitos.push_back(g.accept(i * 16'666.7, 30));
  EXPECT_EQ(aceitos, (std::vector<bool>{true, false, true, false, true, false, true, false}));
  // Zero, negative, infinite and NaN rates are treated as 60, a rate at which none of the ten
  // ticks is refused.
  for (const double taxa : {0.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), -5.0}) {
    SceneFrameGate h;
    int n = 0;
    for (int i = 0; i < 10; ++i) n += h.accept(i * 16'666.7, taxa);
    EXPECT_EQ(n, 10) << taxa;
  }
  // A stall re-anchors at the current frame instead of letting a burst through.
  SceneFrameGate s;
  EXPECT_TRUE(s.accept(0, 60));
  EXPECT_TRUE(s.accept(1'000'000, 60));
  // Only 5,000 microseconds after the re-anchored frame, well short of the 16,667 that 60 frames a
  // second require.
  EXPECT_FALSE(s.accept(1'005'000, 60));
}

TEST_F(CenaTeste, ALongPauseAdvancesTheClockByAtMostATenth) {
  ControladorFixo c(GraphicsPreset::ultra);
  LivingScene cena({.controller = &c});
  ASSERT_TRUE(cena.animate());
  cena._tick(0);
  EXPECT_DOUBLE_EQ(cena.signal().time, 0);  // the first frame only sets the reference
  cena._tick(16'667);
  EXPECT_NEAR(cena.signal().time, 0.016667, 1e-6);
  // The three-second gap counts as 0.1, so the clock goes from 0.016667 to 0.116667 and the scene
  // does not jump after a pause.
  cena._tick(16'667 + 3'000'000);
  EXPECT_NEAR(cena.signal().time, 0.116667, 1e-6);
}

// Each condition is switched off and on again by itself, with the others left allowing the ticker,
// so a failure points at one condition.
TEST_F(CenaTeste, TheTickerRunsOnlyWhileEverythingAllowsIt) {
  ControladorFixo c(GraphicsPreset::high);
  Navegador nav;
  nav.resize(400, 300);
  auto* cena = new LivingScene({.controller = &c});
  auto primeira = nav.empurrar(std::make_unique<RotaPagina>(cena, OpcoesPagina{.transicao = Transicao::nenhuma()}));
  nav.show();
  apoio::girar(10ms);
  EXPECT_TRUE(cena->tickerRunning());

  cena->setSceneEnabled(false);
  EXPECT_FALSE(cena->tickerRunning());
  cena->setSceneEnabled(true);
  EXPECT_TRUE(cena->tickerRunning());

  CicloDeVida::instancia().definir(EstadoCiclo::oculto);
  EXPECT_FALSE(cena->tickerRunning());
  CicloDeVida::instancia().definir(EstadoCiclo::retomado);
  EXPECT_TRUE(cena->tickerRunning());

  animacoes::definirDesligadas(true);
  // The animation override is followed by an explicit sync, whereas the scene flag and the
  // lifecycle above take effect without one.
  cena->_syncTicker();
  EXPECT_FALSE(cena->tickerRunning());
  animacoes::definirDesligadas(false);
  cena->_syncTicker();
  EXPECT_TRUE(cena->tickerRunning());

  // Another page on top: the scene's route is no longer current.
  auto segunda = nav.empurrar(std::make_unique<RotaPagina>(new QWidget, OpcoesPagina{.transicao = Transicao::nenhuma()}));
  // The page change is given a moment of event loop before the ticker is read.
  apoio::girar(10ms);
  EXPECT_FALSE(cena->tickerRunning());
  nav.fechar();
  apoio::girar(10ms);
  EXPECT_TRUE(cena->tickerRunning());

  // Pointer hover is followed only while animating.
  cena->resize(400, 300);
  // The pointer is stored relative to the centre as a fraction of the size: 300 / 400 - 0.5 = 0.25
  // and 75 / 300 - 0.5 = -0.25.
  QMouseEvent mover(QEvent::MouseMove, QPointF(300, 75), QPointF(300, 75), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(cena, &mover);
  EXPECT_NEAR(cena->signal().pointer.x(), 0.25, 1e-9);
  EXPECT_NEAR(cena->signal().pointer.y(), -0.25, 1e-9);
  cena->setSceneEnabled(false);
  // Disabling the scene also puts the pointer back at the centre, and the same move sent again is
  // ignored.
  EXPECT_EQ(cena->signal().pointer, QPointF());
  QCoreApplication::sendEvent(cena, &mover);
  EXPECT_EQ(cena->signal().pointer, QPointF());
}

TEST_F(CenaTeste, SettingsThatDoNotAnimateKeepTheTickerStopped) {
  // The fixture leaves animations on and the lifecycle resumed, so the low preset alone is what
  // stops the ticker.
  ControladorFixo baixo(GraphicsPreset::low);
  LivingScene cena({.controller = &baixo});
  EXPECT_FALSE(cena.animate());
  EXPECT_FALSE(cena.tickerRunning());
}

TEST_F(CenaTeste, MemoryPressureGivesTwoStillRidgesUntilTheDeviceIsDescribedAgain) {
  ControladorFixo c(GraphicsPreset::automatic);
  LivingScene cena({.controller = &c});
  ASSERT_TRUE(cena.animate());
  // The warning goes through a process-wide notifier, and the controller's own device is what ends
  // up marked as critical.
  PressaoMemoria::instancia().avisar();
  EXPECT_EQ(c.device().pressure, GraphicsPressure::critical);
  EXPECT_EQ(_LivingPainter::amount(cena.effective()), (_LivingPainter::Amount{.ridges = 2}));
  EXPECT_FALSE(cena.tickerRunning());
  // desktop() carries no pressure, so describing the device again lifts the restriction and the
  // ticker restarts without another call.
  c.updateDevice(desktop());
  EXPECT_TRUE(cena.animate());
  EXPECT_TRUE(cena.tickerRunning());
}

// The expected amounts hold for the high-tier desktop device; fields not named in a row keep their
// defaults.
TEST(LivingPainter, AmountOfWorkByPresetAndNothingOnAnEmptySize) {
  const struct {
    GraphicsPreset preset;
    _LivingPainter::Amount a;
  } casos[] = {
      {GraphicsPreset::low, {.ridges = 2}},
      {GraphicsPreset::medium, {.ridges = 3, .streaks = 12, .clouds = 2, .particles = 32}},
      {GraphicsPreset::high, {.ridges = 5, .streaks = 12, .clouds = 4, .particles = 50, .glows = 3}},
      {GraphicsPreset::ultra, {.ridges = 6, .streaks = 12, .clouds = 5, .particles = 72, .glows = 3}},
  };
  for (const auto& caso : casos)
    EXPECT_EQ(_LivingPainter::amount(GraphicsPolicy::resolve({.preset = caso.preset}, desktop())), caso.a)
        << static_cast<int>(caso.preset);

  _SceneSignal sinal;
  QImage img(40, 40, QImage::Format_ARGB32_Premultiplied);
  // A zero side or an infinite one must leave the image untouched, so the pixel stays fully
  // transparent.
  for (const QSizeF tamanho : {QSizeF(0, 40), QSizeF(40, 0), QSizeF(std::numeric_limits<double>::infinity(), 40)}) {
    img.fill(Qt::transparent);
    QPainter p(&img);
    _LivingPainter::paint(p, tamanho, sinal, {}, EffectiveGraphics{}, 0.76);
    // The painter has to finish before the image's pixels are read.
    p.end();
    EXPECT_EQ(img.pixel(20, 20), 0u);
  }
  img.fill(Qt::transparent);
  QPainter p(&img);
  // The same call with a proper size paints an opaque pixel, which shows that the empty results
  // above come from the size and not from the other arguments.
  _LivingPainter::paint(p, QSizeF(40, 40), sinal, {}, EffectiveGraphics{}, 0.76);
  p.end();
  EXPECT_EQ(qAlpha(img.pixel(20, 2)), 255);
}

// The width is logical width times pixel ratio, capped by texture quality: 1920 * 1.5 = 2880 fits
// hd2x but is cut to 2048 when optimized, and 4000 * 3 = 12000 is cut to 8192 at hd4x. A ratio of
// zero or NaN counts as 1, and a zero or infinite width gives the minimum of 1.
TEST(SceneAsset, DecodeWidthFollowsRatioScaleAndCap) {
  EXPECT_EQ(SceneAsset::decodeWidth(comTextura(TextureQuality::hd2x), 1920, 1.5), 2880);
  EXPECT_EQ(SceneAsset::decodeWidth(comTextura(TextureQuality::optimized), 1920, 1.5), 2048);
  EXPECT_EQ(SceneAsset::decodeWidth(comTextura(TextureQuality::hd4x), 4000, 3), 8192);
  EXPECT_EQ(SceneAsset::decodeWidth(comTextura(TextureQuality::optimized), 1000, 0), 1000);
  EXPECT_EQ(SceneAsset::decodeWidth(comTextura(TextureQuality::optimized), 1000, std::nan("")), 1000);
  EXPECT_EQ(SceneAsset::decodeWidth(comTextura(TextureQuality::optimized), 0, 2), 1);
  EXPECT_EQ(SceneAsset::decodeWidth(comTextura(TextureQuality::optimized), std::numeric_limits<double>::infinity(), 2), 1);
  EffectiveGraphics baixo = comTextura(TextureQuality::optimized);
  baixo.options.resolutionScale = 0.75;
  EXPECT_EQ(SceneAsset::decodeWidth(baixo, 1001, 1), 751);  // 750.75 rounds to 751
}

// Three things must hold together for the HD picture: a desktop platform, an HD texture setting
// and an HD image in the asset. Each of the last three checks takes one of them away.
TEST(SceneAsset, HdOnlyOnADesktopWithHdTexturesAndWhenItExists) {
  const SceneAsset comHd{.image = QStringLiteral("a.webp"), .hd = QImage(64, 32, QImage::Format_ARGB32)};
  const SceneAsset semHd{.image = QStringLiteral("a.webp")};
  // Differs from the desktop device in its platform alone, so the tier cannot be what rules HD
  // out.
  GraphicsDevice movel = desktop();
  movel.platform = TargetPlatform::android;
  EXPECT_EQ(comHd.resolve(desktop(), comTextura(TextureQuality::hd2x)), SceneAsset::Source::hd);
  EXPECT_EQ(comHd.resolve(desktop(), comTextura(TextureQuality::hd4x)), SceneAsset::Source::hd);
  EXPECT_EQ(comHd.resolve(desktop(), comTextura(TextureQuality::optimized)), SceneAsset::Source::image);
  EXPECT_EQ(comHd.resolve(movel, comTextura(TextureQuality::hd2x)), SceneAsset::Source::image);
  EXPECT_EQ(semHd.resolve(desktop(), comTextura(TextureQuality::hd2x)), SceneAsset::Source::image);
}

TEST(ParallaxImage, AnUnreadableHdFallsBackAndAMissingStandardArtShowsNothing) {
  const EffectiveGraphics e = comTextura(TextureQuality::hd2x);
  // The HD file exists but decodes to the bundle's tiny empty picture.
  _ParallaxImage cai({.asset = {.image = QStringLiteral("a.png"), .imageBytes = pngCenarioMenu({80, 40}, Qt::red), .hd = QImage(1, 1, QImage::Format_ARGB32)}});
  cai.prepare(QSizeF(200, 100), 1, desktop(), e);
  EXPECT_EQ(cai.shown(), SceneAsset::Source::image);
  // The picture is 200 wide although its source has 80, since the width comes from the area to
  // cover times the ratio of 1.
  EXPECT_EQ(cai.picture().width(), 200);
  _ParallaxImage hd({.asset = {.image = QStringLiteral("a.png"), .hd = QImage(400, 200, QImage::Format_ARGB32)}});
  hd.prepare(QSizeF(200, 100), 1.5, desktop(), e);
  EXPECT_EQ(hd.shown(), SceneAsset::Source::hd);
  // 200 logical pixels at a ratio of 1.5 make 300, taken from the 400-wide HD image.
  EXPECT_EQ(hd.picture().width(), 300);
  _ParallaxImage nada({.asset = {.image = QStringLiteral("nao_existe.png")}});
  nada.prepare(QSizeF(200, 100), 1, desktop(), e);
  EXPECT_FALSE(nada.shown().has_value());
  QImage img(20, 20, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  _SceneSignal s;
  nada.paint(p, QSizeF(20, 20), s, true);  // draws nothing and does not fail
  p.end();
  EXPECT_EQ(img.pixel(10, 10), 0u);
}

TEST_F(CenaTeste, ASurfaceOutsideASceneNeitherPulsesNorBlursAndStaysAtTheStillBorderInOne) {
  LivingSurface fora({.child = new QWidget, .color = Qt::cyan, .pulse = true});
  fora.show();
  EXPECT_EQ(fora.scene(), nullptr);
  EXPECT_FALSE(fora.borderOpacity().has_value());
  EXPECT_FALSE(fora.blursBackdrop());
  EXPECT_FALSE(fora.drawsShadow());

  ControladorFixo baixo(GraphicsPreset::low);
  LivingScene cenaParada({.controller = &baixo});
  auto* parada = new LivingSurface({.child = new QWidget, .color = Qt::cyan, .pulse = true}, &cenaParada);
  cenaParada.show();
  // The clock is moved by hand even though this scene does not animate, so a border that followed
  // time regardless would leave 0.18 and be caught.
  cenaParada.signal().advance(1.0);
  ASSERT_EQ(parada->scene(), &cenaParada);
  EXPECT_DOUBLE_EQ(*parada->borderOpacity(), 0.18);

  ControladorFixo ultra(GraphicsPreset::ultra);
  LivingScene cena({.controller = &ultra});
  auto* viva = new LivingSurface({.child = new QWidget, .color = Qt::cyan, .pulse = true}, &cena);
  cena.resize(200, 100);
  viva->setGeometry(20, 20, 100, 50);
  cena.show();
  cena.signal().advance(0.5);
  // The border swings between 0.18 and 0.32 with a sine of the scene's time. At 0.5 the angle is
  // 0.7, whose sine is about 0.644, which gives an opacity of about 0.295.
  EXPECT_NEAR(*viva->borderOpacity(), 0.18 + 0.14 * (std::sin(0.7) + 1) * 0.5, 1e-9);
  EXPECT_TRUE(viva->blursBackdrop());
  EXPECT_TRUE(viva->drawsShadow());
  QImage quadro = viva->grab().toImage();  // paints with the blur without failing
  EXPECT_FALSE(quadro.isNull());
}

// ---- Menu scenery ----

namespace {

// Replaces the stored preferences and the art reader for the whole process. A path put into
// existentes counts as downloaded and readable, and other paths fail, so a test must fill the set
// before it builds the scenery that needs the art.
struct CenarioTeste : CenaTeste {
  PreferenciasMemoria prefs;
  QSet<QString> existentes;
  // Captured while the members are initialised, before the constructor body installs the fake
  // reader, so the destructor can restore the real one.
  std::function<QCoro::Task<QByteArray>(QString)> lerAntes = ImagemArte::lerAsset;

  CenarioTeste() {
    // Drops what an earlier test may have left cached, so the choice is read from this fixture's
    // own preferences.
    PreferenciasGraficos::esquecerParaTestes();
    Preferencias::definirDoProcesso(&prefs);
    Arte::baixado = [this](const QString& c) { return existentes.contains(c); };
    ImagemArte::lerAsset = [this](QString c) -> QCoro::Task<QByteArray> {
      // Missing art is reported as an exception, as opposed to an empty picture.
      if (!existentes.contains(c)) throw std::runtime_error("missing");
      co_return pngCenarioMenu({320, 180}, QColor(0x40, 0x80, 0xC0));
    };
  }
  ~CenarioTeste() override {
    // The hooks capture this fixture and the preferences pointer refers to one of its members, so
    // all of them must be replaced before the members are destroyed.
    ImagemArte::lerAsset = lerAntes;
    Arte::baixado = [](const QString&) { return false; };
    PreferenciasGraficos::esquecerParaTestes();
    Preferencias::definirDoProcesso(nullptr);
  }
  // Runs the save to its end before returning, so a scenery built afterwards finds the preset
  // stored.
  void guardar(GraphicsPreset preset) {
    executar(PreferenciasGraficos::local().salvar(EscolhaGraficos{}.alterar({.preset = preset})));
  }
};

}  // namespace

TEST_F(CenarioTeste, TheStoredLowChoiceGivesStillRidgesWithTheArtAndUnanimatedRoutes) {
  existentes.insert(QStringLiteral("assets/art/telas/lobby.webp"));
  guardar(GraphicsPreset::low);
  auto* conteudo = new QWidget;
  // A widget nested inside the content, to show that the static helpers find the scenery from any
  // depth below it.
  auto* dentro = new QWidget(conteudo);
  CenarioMenu cenario({.arte = QStringLiteral("assets/art/telas/lobby.webp"), .profundidade = 0.84, .filho = conteudo});
  cenario.resize(640, 360);
  cenario.show();
  // The stored choice and the art arrive asynchronously, hence a wait for each before the scene is
  // inspected.
  ASSERT_TRUE(apoio::esperarAte([&] { return cenario.cena()->effective().preset == GraphicsPreset::low; }));
  ASSERT_TRUE(apoio::esperarAte([&] { return !cenario.cena()->images().empty() && cenario.cena()->images()[0].shown(); }));
  EXPECT_EQ(_LivingPainter::amount(cenario.cena()->effective()), (_LivingPainter::Amount{.ridges = 2}));
  // The profundidade of 0.84 becomes the layer's opacity, and the layer's depth is half of it,
  // 0.42.
  EXPECT_DOUBLE_EQ(cenario.cena()->images()[0].layer().opacity, 0.84);
  EXPECT_DOUBLE_EQ(cenario.cena()->images()[0].layer().depth, 0.42);
  EXPECT_FALSE(cenario.animando());
  EXPECT_FALSE(CenarioMenu::animado(dentro));
  EXPECT_FALSE(cenario_menu::animarTransicaoCenario(dentro));
  auto rota = cenario_menu::rotaCenario(dentro, new QWidget);
  // Routes opened from a still scenery appear at once; the same call gives 220 ms once the ultra
  // preset animates it.
  EXPECT_EQ(rota->transicao().entrada, 0ms);

  // A new choice saved elsewhere reaches the open scenery.
  guardar(GraphicsPreset::ultra);
  ASSERT_TRUE(apoio::esperarAte([&] { return cenario.cena()->effective().preset == GraphicsPreset::ultra; }));
  EXPECT_TRUE(cenario.animando());
  EXPECT_TRUE(CenarioMenu::animado(dentro));
  EXPECT_EQ(cenario_menu::rotaCenario(dentro, new QWidget)->transicao().entrada, 220ms);
}

TEST_F(CenarioTeste, MissingArtGivesThePaintedBackdropAloneAndNoContentTakesNoInput) {
  CenarioMenu cenario({.arte = QStringLiteral("assets/art/telas/nao_existe.webp")});
  cenario.resize(320, 180);
  cenario.show();
  apoio::girar(20ms);
  EXPECT_TRUE(cenario.cena()->images().empty());
  // With no content the scenery is pure decoration, so mouse events pass through to what lies
  // beneath.
  EXPECT_TRUE(cenario.testAttribute(Qt::WA_TransparentForMouseEvents));
  const QImage img = cenario.grab().toImage();
  EXPECT_EQ(qAlpha(img.pixel(160, 5)), 255);  // the sky
}

TEST_F(CenarioTeste, ALoadFinishingAfterANewerOneOrDisposalIsDropped) {
  guardar(GraphicsPreset::low);
  // Forgetting the cached preferences makes the controller load the low choice from storage.
  PreferenciasGraficos::esquecerParaTestes();
  _ControladorCenario c(PreferenciasGraficos::local());
  auto primeira = c.load();
  auto segunda = c.load();
  // QCoro tasks start when they are created, so both loads have already taken their number before
  // either is awaited.
  EXPECT_EQ(c.geracao(), 2);
  // Finishing the newer load first makes the older one arrive late, which is the order the
  // generation count guards against.
  executar(std::move(segunda));
  executar(std::move(primeira));
  EXPECT_EQ(c.escolha().preset, GraphicsPreset::low);
  c.descartar();
  // Disposal also raises the count, so a load still under way no longer matches it.
  EXPECT_EQ(c.geracao(), 3);
  c.updateDevice(desktop());  // disposed: nothing
  EXPECT_NE(c.device(), desktop());
}

TEST_F(CenarioTeste, TheGlassPanelShowsItsHoverBorderInFrontOfTheContent) {
  auto* botao = new QWidget;
  SuperficieCenario s(botao, {.cor = QColor::fromRgba(0xFFFFC65C), .raio = 12, .pulsar = true});
  s.resize(120, 40);
  s.show();
  EXPECT_FALSE(s.opacidadeBorda().has_value());
  // The 1.5 inset on each side takes 3 from the size, so 120 by 40 leaves 117 by 37, and the
  // position rounds to 2.
  EXPECT_EQ(botao->geometry(), QRect(2, 2, 117, 37));  // inset by 1.5
  // The hover is simulated by sending the enter and leave events directly, with no real cursor
  // involved.
  QEnterEvent entrar(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
  QCoreApplication::sendEvent(&s, &entrar);
  EXPECT_EQ(s.opacidadeBorda(), std::optional<double>(0.65));
  QEvent sair(QEvent::Leave);
  QCoreApplication::sendEvent(&s, &sair);
  EXPECT_FALSE(s.opacidadeBorda().has_value());
  EXPECT_TRUE(s.superficie()->params().pulse);
}

TEST_F(CenarioTeste, PicturesOfTheSceneryAtEachPreset) {
  existentes.insert(QStringLiteral("assets/art/telas/lobby.webp"));
  const struct {
    GraphicsPreset preset;
    const char* nome;
  } presets[] = {{GraphicsPreset::low, "low"}, {GraphicsPreset::medium, "medium"}, {GraphicsPreset::high, "high"}, {GraphicsPreset::ultra, "ultra"}};
  for (const auto& [preset, nome] : presets) {
    // Saved before the scenery exists, so each picture starts from its own preset; the wait below
    // makes sure it has been applied.
    guardar(preset);
    auto* painel = new QWidget;
    auto* conteudo = new QWidget;
    auto* sup = new SuperficieCenario(painel, {.cor = QColor::fromRgba(0xFF27E8D2), .raio = 12, .pulsar = true}, conteudo);
    sup->setGeometry(480, 280, 320, 160);
    CenarioMenu cenario({.arte = QStringLiteral("assets/art/telas/lobby.webp"), .profundidade = 0.3, .filho = conteudo});
    cenario.resize(1280, 720);
    cenario.show();
    ASSERT_TRUE(apoio::esperarAte([&] { return cenario.cena()->effective().preset == preset; }));
    // Forty steps of 0.1 carry the clock 4 seconds on, so moving parts are pictured away from
    // their starting positions.
    for (int i = 0; i < 40; ++i) cenario.cena()->signal().advance(0.1);
    const QImage img = apoio::salvarTela(cenario, QStringLiteral("cenario_menu"), QString::fromLatin1(nome));
    EXPECT_EQ(img.width(), 1280);
  }
}
