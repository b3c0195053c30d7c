// The graphics vocabulary: option normalisation, JSON reading and writing, the preset table,
// the policy's resolution under pressure, tier and refresh rate, and the controller.
#include "zorq_cenario_vivo/src/controller.hpp"
#include "zorq_cenario_vivo/src/graphics.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Unknown tier is deliberate: automatic resolves to high for it on a desktop, while the 60 Hz
// display holds faster presets to 60 frames per second.
const GraphicsDevice desktop60{.platform = TargetPlatform::windows, .tier = DeviceTier::unknown, .refreshRate = 60};
// The tier is high so that cuts seen with this device come from the platform, since a high-tier
// phone still gets the high preset.
const GraphicsDevice mobile{.platform = TargetPlatform::android, .tier = DeviceTier::high, .refreshRate = 60};

// Leaving out custom gives the default options, so only cases that care about them have to pass
// any.
GraphicsSelection escolha(GraphicsPreset p, GraphicsOptions custom = {}) { return {.preset = p, .custom = custom}; }

TEST(GraficosOpcoes, CopyWithNormalizaCadaCampo) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // Each row changes one field of the default options (fps 60, particles 0.45, resolutionScale
  // 1.0). The expected columns hold all three numbers, so a row also shows that the fields it did
  // not touch stay put.
  struct Caso {
    GraphicsOptions::Changes mudar;
    int fps;
    double particles, resolutionScale;
  } casos[] = {
      {{.fps = 90}, 90, 0.45, 1.0},
      {{.fps = 0}, 60, 0.45, 1.0},
      {{.fps = 75}, 60, 0.45, 1.0},
      {{.fps = 144}, 144, 0.45, 1.0},
      {{.particles = nan}, 60, 0.45, 1.0},
      {{.particles = 3}, 60, 1.0, 1.0},
      {{.particles = -1}, 60, 0.0, 1.0},
      {{.resolutionScale = 0.2}, 60, 0.45, 0.5},
      {{.resolutionScale = inf}, 60, 0.45, 1.0},
      {{.resolutionScale = 0.8}, 60, 0.45, 0.8},
  };
  for (const Caso& c : casos) {
    // Out-of-range numbers are treated in two ways. fps must be one of a fixed set, so 75 is not
    // rounded but falls back to 60; particles and resolutionScale are clamped, so 3 becomes 1.0,
    // -1 becomes 0.0 and a scale of 0.2 becomes 0.5. NaN cannot be clamped by comparison and
    // leaves 0.45.
    const GraphicsOptions o = GraphicsOptions().copyWith(c.mudar);
    EXPECT_EQ(o.fps, c.fps);
    EXPECT_DOUBLE_EQ(o.particles, c.particles);
    EXPECT_DOUBLE_EQ(o.resolutionScale, c.resolutionScale);
  }
  // Absent fields keep their values.
  const GraphicsOptions a = GraphicsOptions().copyWith({.texture = TextureQuality::hd4x, .shadows = true});
  // Only fps is named here, so texture and shadows can come from nowhere but the first copy.
  const GraphicsOptions b = a.copyWith({.fps = 120});
  EXPECT_EQ(b.texture, TextureQuality::hd4x);
  EXPECT_TRUE(b.shadows);
  EXPECT_EQ(b.fps, 120);
}

TEST(GraficosOpcoes, JsonComOrdemFixaETiposDeNumero) {
  const GraphicsOptions o = GraphicsOptions().copyWith({.particles = 1, .fps = 60});
  // Comparing the dumped text pins what a comparison of values would miss: the key order and the
  // kind of each number. particles was given as 1 and must be written as the real 1.0, while fps
  // must stay an integer because the reader turns down 90.0.
  EXPECT_EQ(o.toJson().dump(),
            R"({"texture":"optimized","particles":1.0,"effects":"basic","shadows":false,"bloom":false,)"
            R"("backgroundBlur":false,"fps":60,"resolutionScale":1.0})");
  EXPECT_EQ(GraphicsOptions::fromJson(o.toJson()), o);
  const GraphicsOptions cheia = GraphicsOptions().copyWith(
      {.texture = TextureQuality::hd2x, .particles = 0.7, .effects = EffectQuality::full, .bloom = true, .fps = 144, .resolutionScale = 0.75});
  // This round trip goes through text, so fractions such as 0.7 and 0.75 must survive printing and
  // parsing exactly for the equality to hold.
  EXPECT_EQ(GraphicsOptions::fromJson(Json::parse(cheia.toJson().dump())), cheia);
}

TEST(GraficosOpcoes, FromJsonLenienteENormalizado) {
  // Bad fields fall back one by one instead of failing the read. The largest unsigned 64-bit
  // integer is among the fps rows because it does not fit an int and must not wrap round into some
  // other value.
  struct Caso {
    const char* json;
    GraphicsOptions esperado;
  } casos[] = {
      // Unknown texture name, numeric effects, the text "true" for shadows.
      {R"({"texture":"hd8x","effects":2,"shadows":"true","bloom":1})", GraphicsOptions()},
      {R"({"texture":"hd4x","effects":"off","backgroundBlur":true})",
       GraphicsOptions().copyWith({.texture = TextureQuality::hd4x, .effects = EffectQuality::off, .backgroundBlur = true})},
      // fps must be a JSON integer among the allowed ones; 90.0 is a real.
      {R"({"fps":90.0})", GraphicsOptions()},
      {R"({"fps":90})", GraphicsOptions().copyWith({.fps = 90})},
      {R"({"fps":18446744073709551615})", GraphicsOptions()},
      {R"({"fps":"120"})", GraphicsOptions()},
      // Numbers of any kind, then clamped.
      {R"({"particles":2,"resolutionScale":0})", GraphicsOptions().copyWith({.particles = 1, .resolutionScale = 0.5})},
      {R"({"particles":"0.9","resolutionScale":null})", GraphicsOptions()},
      {R"([1,2,3])", GraphicsOptions()},
  };
  // The whole object is compared, so a field missing from the JSON must also end at its default.
  // The JSON text is printed on failure to tell which row broke.
  for (const Caso& c : casos) EXPECT_EQ(GraphicsOptions::fromJson(Json::parse(c.json)), c.esperado) << c.json;
}

TEST(GraficosSelecao, SchemaDiferenteDeUmDaOPadrao) {
  // The schema check comes before everything else: with 2, no schema or the text "1", even a valid
  // preset name is dropped along with the custom options. A document that is not an object ends
  // the same way.
  const char* padrao[] = {
      R"({"schema":2,"preset":"ultra","custom":{"fps":144}})",
      R"({"preset":"ultra"})",
      R"({"schema":"1","preset":"low"})",
      R"("texto")",
  };
  for (const char* j : padrao) EXPECT_EQ(GraphicsSelection::fromJson(Json::parse(j)), GraphicsSelection()) << j;

  const GraphicsSelection s = GraphicsSelection::fromJson(Json::parse(R"({"schema":1,"preset":"custom","custom":{"fps":144}})"));
  EXPECT_EQ(s.preset, GraphicsPreset::custom);
  EXPECT_EQ(s.custom.fps, 144);
  // With schema 1 accepted, an unknown preset name and a custom value that is not an object each
  // fall back to their defaults, which together equal a default selection.
  EXPECT_EQ(GraphicsSelection::fromJson(Json::parse(R"({"schema":1,"preset":"máximo","custom":3})")), GraphicsSelection());
  // The custom options are stored even when the preset is not custom, so the 30 fps set here must
  // come back from the round trip beside high.
  const GraphicsSelection ida = escolha(GraphicsPreset::high, GraphicsOptions().copyWith({.fps = 30}));
  // The writer has to emit the schema number, or the reader would discard the selection it had
  // just saved.
  EXPECT_EQ(ida.toJson()["schema"], 1);
  EXPECT_EQ(GraphicsSelection::fromJson(ida.toJson()), ida);
}

TEST(GraficosPolitica, TabelaDePresetsEAutomaticoPorNivel) {
  // The second argument tells desktop (true) from mobile (false), and the same preset has
  // different contents for each.
  const GraphicsOptions alto = GraphicsPolicy::preset(GraphicsPreset::high, true);
  EXPECT_EQ(alto.texture, TextureQuality::hd2x);
  EXPECT_EQ(alto.fps, 120);
  EXPECT_TRUE(alto.shadows && alto.bloom && alto.backgroundBlur);
  // On mobile, ultra keeps its shadows but loses the HD texture and bloom, and stops at 60 fps.
  const GraphicsOptions ultraMovel = GraphicsPolicy::preset(GraphicsPreset::ultra, false);
  EXPECT_EQ(ultraMovel.texture, TextureQuality::optimized);
  EXPECT_TRUE(ultraMovel.shadows);
  EXPECT_FALSE(ultraMovel.bloom);
  EXPECT_EQ(ultraMovel.fps, 60);
  EXPECT_EQ(GraphicsPolicy::preset(GraphicsPreset::medium, true), GraphicsOptions());
  // custom has no row of its own in the table; asking for it yields the high row.
  EXPECT_EQ(GraphicsPolicy::preset(GraphicsPreset::custom, true), alto);
  const GraphicsOptions baixo = GraphicsPolicy::preset(GraphicsPreset::low, false);
  EXPECT_EQ(baixo.effects, EffectQuality::off);
  EXPECT_EQ(baixo.fps, 30);
  EXPECT_DOUBLE_EQ(baixo.resolutionScale, 0.75);

  // The platforms differ at both ends of the table: an unknown tier gives high on desktop but
  // medium on mobile, and mobile never goes above high, even for the ultra tier.
  struct Caso {
    DeviceTier tier;
    GraphicsPreset desktop, movel;
  } casos[] = {
      {DeviceTier::unknown, GraphicsPreset::high, GraphicsPreset::medium},
      {DeviceTier::low, GraphicsPreset::low, GraphicsPreset::low},
      {DeviceTier::medium, GraphicsPreset::medium, GraphicsPreset::medium},
      {DeviceTier::high, GraphicsPreset::high, GraphicsPreset::high},
      {DeviceTier::ultra, GraphicsPreset::ultra, GraphicsPreset::high},
  };
  for (const Caso& c : casos) {
    EXPECT_EQ(GraphicsPolicy::automatic({.platform = TargetPlatform::linux, .tier = c.tier}), c.desktop);
    EXPECT_EQ(GraphicsPolicy::automatic({.platform = TargetPlatform::iOS, .tier = c.tier}), c.movel);
  }
}

TEST(GraficosPolitica, ValoresEfetivosDosPresetsNoDesktopA60Hz) {
  struct Caso {
    GraphicsPreset preset;
    bool animate;
    int layers, particleCount;
    double frameRate;
  } casos[] = {
      {GraphicsPreset::low, false, 2, 0, 30},
      {GraphicsPreset::medium, true, 3, 32, 60},
      {GraphicsPreset::high, true, 5, 50, 60},
      {GraphicsPreset::ultra, true, 6, 72, 60},
  };
  for (const Caso& c : casos) {
    // The frame rate is the smaller of the preset's fps and the display's rate: high asks for 120
    // and gets min(120, 60) = 60, while low asks for 30 and keeps it.
    const EffectiveGraphics g = GraphicsPolicy::resolve(escolha(c.preset), desktop60);
    EXPECT_EQ(g.preset, c.preset);
    EXPECT_EQ(g.animate, c.animate);
    EXPECT_EQ(g.layers, c.layers);
    EXPECT_EQ(g.particleCount, c.particleCount);
    EXPECT_DOUBLE_EQ(g.frameRate, c.frameRate);
    // Being held back by the display does not count as a reduction; the flag stays false even for
    // ultra.
    EXPECT_FALSE(g.reduced);
  }
  // Automatic on an unknown desktop is high.
  EXPECT_EQ(GraphicsPolicy::resolve(GraphicsSelection(), desktop60).preset, GraphicsPreset::high);
}

TEST(GraficosPolitica, PressaoNivelBaixoEMovel) {
  // Every field is set above what warm pressure allows, so each cut shows up in the checks below.
  const GraphicsOptions rica = GraphicsOptions().copyWith(
      {.texture = TextureQuality::hd4x, .particles = 0.9, .effects = EffectQuality::full, .shadows = true, .bloom = true,
       .backgroundBlur = true, .fps = 144});

  // custom at warm pressure: medium, reduced, the custom options cut.
  const EffectiveGraphics morna =
      GraphicsPolicy::resolve(escolha(GraphicsPreset::custom, rica), desktop60.copyWith(GraphicsPressure::warm));
  EXPECT_EQ(morna.preset, GraphicsPreset::medium);
  EXPECT_TRUE(morna.reduced);
  // The cut goes from 0.9 down to 0.3, lower than the 0.45 of the medium preset, so the result is
  // not simply the medium row.
  EXPECT_DOUBLE_EQ(morna.options.particles, 0.3);
  EXPECT_EQ(morna.options.effects, EffectQuality::basic);
  EXPECT_FALSE(morna.options.shadows || morna.options.bloom || morna.options.backgroundBlur);
  EXPECT_EQ(morna.options.texture, TextureQuality::optimized);
  EXPECT_EQ(morna.options.fps, 60);
  // Battery saver does the same; low stays low.
  GraphicsDevice economia = desktop60;
  // The saver is switched on in a copy, with no pressure set, so the drop from ultra to medium has
  // no other cause.
  economia.lowPower = true;
  EXPECT_EQ(GraphicsPolicy::resolve(escolha(GraphicsPreset::ultra), economia).preset, GraphicsPreset::medium);
  EXPECT_EQ(GraphicsPolicy::resolve(escolha(GraphicsPreset::low), economia).preset, GraphicsPreset::low);

  // custom with effects off: nothing animates.
  const EffectiveGraphics parada =
      GraphicsPolicy::resolve(escolha(GraphicsPreset::custom, rica.copyWith({.effects = EffectQuality::off})), desktop60);
  // Turning effects off wins over the other options: particles is still 0.9 here, yet the count is
  // 0 and only two layers remain. Since the player chose this, the preset stays custom and reduced
  // stays false.
  EXPECT_FALSE(parada.animate);
  EXPECT_EQ(parada.layers, 2);
  EXPECT_EQ(parada.particleCount, 0);
  EXPECT_EQ(parada.preset, GraphicsPreset::custom);
  EXPECT_FALSE(parada.reduced);

  // A low-tier desktop (or critical pressure) resolves everything to the low row, reduced.
  const GraphicsDevice fraco{.platform = TargetPlatform::windows, .tier = DeviceTier::low, .refreshRate = 144};
  for (GraphicsPreset p : {GraphicsPreset::automatic, GraphicsPreset::medium, GraphicsPreset::ultra, GraphicsPreset::custom}) {
    const EffectiveGraphics g = GraphicsPolicy::resolve(escolha(p, rica), fraco);
    EXPECT_EQ(g.preset, GraphicsPreset::low);
    // Unlike warm pressure, which trims the custom options, this replaces them whole with the low
    // preset.
    EXPECT_EQ(g.options, GraphicsPolicy::preset(GraphicsPreset::low, true));
    EXPECT_TRUE(g.reduced);
    EXPECT_DOUBLE_EQ(g.frameRate, 30);
  }
  EXPECT_EQ(GraphicsPolicy::resolve(escolha(GraphicsPreset::high), desktop60.copyWith(GraphicsPressure::critical)).preset,
            GraphicsPreset::low);

  // Mobile high: no desktop extras, particles at most 0.7, 60 fps.
  const EffectiveGraphics movel = GraphicsPolicy::resolve(escolha(GraphicsPreset::high), mobile);
  EXPECT_EQ(movel.options.texture, TextureQuality::optimized);
  EXPECT_FALSE(movel.options.shadows || movel.options.bloom || movel.options.backgroundBlur);
  EXPECT_DOUBLE_EQ(movel.options.particles, 0.7);
  EXPECT_EQ(movel.options.fps, 60);
  // The 0.7 limit holds for custom options too: 0.9 comes down to it.
  EXPECT_DOUBLE_EQ(GraphicsPolicy::resolve(escolha(GraphicsPreset::custom, rica), mobile).options.particles, 0.7);
}

TEST(GraficosPolitica, TaxaDeQuadrosPeloDisplay) {
  struct Caso {
    double hz, frameRate;
  } casos[] = {{144, 144}, {0, 144}, {60, 60}, {std::numeric_limits<double>::quiet_NaN(), 144}, {-30, 144}, {240, 144}};
  // Ultra asks for 144 fps. A rate of 0, NaN or below zero is taken as unknown and sets no limit,
  // and a 240 Hz display does not raise the result above 144.
  for (const Caso& c : casos) {
    const GraphicsDevice d{.platform = TargetPlatform::macOS, .tier = DeviceTier::unknown, .refreshRate = c.hz};
    EXPECT_DOUBLE_EQ(GraphicsPolicy::resolve(escolha(GraphicsPreset::ultra), d).frameRate, c.frameRate) << c.hz;
  }
}

// A controller that keeps the effective settings for its device, as the menu scenery's does.
class ControladorTeste final : public GraphicsController {
public:
  using GraphicsController::GraphicsController;
  const EffectiveGraphics& effective() const override { return _efetivo; }
  void updateDevice(const GraphicsDevice& d) override {
    // The settings are stored before the base class is called, because the base emits changed
    // during that call and a listener reading effective() must find the new values. After disposal
    // they stay as they were.
    if (!disposed()) _efetivo = GraphicsPolicy::resolve({}, d);
    GraphicsController::updateDevice(d);
  }

private:
  // Holds default values until the first updateDevice, since the inherited constructor resolves
  // nothing.
  EffectiveGraphics _efetivo;
};

TEST(GraficosControlador, AtualizaENotificaAteODescarte) {
  ControladorTeste c(desktop60);
  int avisos = 0;
  QObject::connect(&c, &GraphicsController::changed, [&] { ++avisos; });
  const GraphicsDevice quente = desktop60.copyWith(GraphicsPressure::critical);
  c.updateDevice(quente);
  EXPECT_EQ(avisos, 1);
  EXPECT_EQ(c.device(), quente);
  EXPECT_EQ(c.effective().preset, GraphicsPreset::low);

  c.dispose();
  EXPECT_TRUE(c.disposed());
  c.updateDevice(desktop60);
  // Still 1 after both calls, so neither dispose() nor the late update emitted changed.
  EXPECT_EQ(avisos, 1);
  EXPECT_EQ(c.device(), quente);  // not stored
}

}  // namespace
