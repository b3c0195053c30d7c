/*
 * Turns a stored selection and the running device into the settings used for drawing. The JSON
 * readers replace missing or wrong entries with defaults, and GraphicsOptions::copyWith is the one
 * place that enforces ranges, so readers and policy both pass through it. GraphicsPolicy::resolve
 * picks a preset, expands it into options, lowers them for pressure, low power or a mobile
 * platform, and only then derives layers, particles and frame rate, so these follow the lowered
 * options. Nothing here keeps state between calls.
 */
#include "zorq_cenario_vivo/src/graphics.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// The index of the matching name becomes the enumeration value, so each name array must keep the
// order of its enum: "hd2x" at index 1 gives TextureQuality::hd2x. The match is exact, including
// case.
template <typename E, std::size_t N>
std::optional<E> byName(const Json& v, const std::array<std::string_view, N>& names) {
  if (!v.is_string()) return std::nullopt;
  const std::string& s = v.get_ref<const std::string&>();
  for (std::size_t i = 0; i < N; ++i)
    if (names[i] == s) return static_cast<E>(i);
  return std::nullopt;
}

// The entry `key` of `map`, or null when `map` is not an object or has no such entry.
const Json* entry(const Json& map, const char* key) {
  if (!map.is_object()) return nullptr;
  const auto it = map.find(key);
  return it == map.end() ? nullptr : &*it;
}

// Reads an entry that must be a JSON integer and fit an int; none otherwise.
std::optional<int> jsonInt(const Json* v) {
  if (!v || !v->is_number_integer()) return std::nullopt;
  // Unsigned values are checked in their own type first, because a huge one read as a signed
  // integer could turn negative and pass the range test below: 18446744073709551615 would become
  // -1.
  if (v->is_number_unsigned()) {
    const std::uint64_t u = v->get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return std::nullopt;
    return static_cast<int>(u);
  }
  const std::int64_t i = v->get<std::int64_t>();
  if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) return std::nullopt;
  return static_cast<int>(i);
}

// Integers count as well, so 1 reads as 1.0; the range is left to copyWith.
std::optional<double> jsonReal(const Json* v) {
  if (!v || !v->is_number()) return std::nullopt;
  return v->get<double>();
}

// Only a JSON true counts; the number 1, the text "true" and a missing entry all give false.
bool jsonTrue(const Json* v) { return v && v->is_boolean() && v->get<bool>(); }

}  // namespace

// The name lookups index without a bounds check, so the value must be a declared enumerator.
std::string_view nameOf(GraphicsPreset v) { return kGraphicsPresetNames[static_cast<std::size_t>(v)]; }
std::string_view nameOf(TextureQuality v) { return kTextureQualityNames[static_cast<std::size_t>(v)]; }
std::string_view nameOf(EffectQuality v) { return kEffectQualityNames[static_cast<std::size_t>(v)]; }
std::string_view nameOf(DeviceTier v) { return kDeviceTierNames[static_cast<std::size_t>(v)]; }
std::string_view nameOf(GraphicsPressure v) { return kGraphicsPressureNames[static_cast<std::size_t>(v)]; }

std::optional<GraphicsPreset> graphicsPresetFromJson(const Json& v) { return byName<GraphicsPreset>(v, kGraphicsPresetNames); }
std::optional<TextureQuality> textureQualityFromJson(const Json& v) { return byName<TextureQuality>(v, kTextureQualityNames); }
std::optional<EffectQuality> effectQualityFromJson(const Json& v) { return byName<EffectQuality>(v, kEffectQualityNames); }

bool isDesktop(TargetPlatform platform) {
  return platform == TargetPlatform::windows || platform == TargetPlatform::linux || platform == TargetPlatform::macOS;
}

int roundHalfAway(double n) { return static_cast<int>(std::round(n)); }

// ---- Options ----

double GraphicsOptions::_finite(double value, double fallback) { return std::isfinite(value) ? value : fallback; }

// Normalises the whole record, not just the changed fields, so a call without changes serves as
// the normaliser for fromJson and for custom options in resolve.
GraphicsOptions GraphicsOptions::copyWith(const Changes& c) const {
  GraphicsOptions o = *this;
  if (c.texture) o.texture = *c.texture;
  if (c.particles) o.particles = *c.particles;
  if (c.effects) o.effects = *c.effects;
  if (c.shadows) o.shadows = *c.shadows;
  if (c.bloom) o.bloom = *c.bloom;
  if (c.backgroundBlur) o.backgroundBlur = *c.backgroundBlur;
  if (c.fps) o.fps = *c.fps;
  if (c.resolutionScale) o.resolutionScale = *c.resolutionScale;
  // The finite test has to come before the clamp: every comparison with NaN is false, so
  // std::clamp would hand NaN back unchanged.
  o.particles = std::clamp(_finite(o.particles, 0.45), 0.0, 1.0);
  // A rate outside the list is not moved to its nearest neighbour: 100 becomes 60, not 90.
  if (std::find(kAllowedFps.begin(), kAllowedFps.end(), o.fps) == kAllowedFps.end()) o.fps = 60;
  o.resolutionScale = std::clamp(_finite(o.resolutionScale, 1.0), 0.5, 1.0);
  return o;
}

Json GraphicsOptions::toJson() const {
  Json j = Json::object();
  j["texture"] = nameOf(texture);
  j["particles"] = static_cast<double>(particles);
  j["effects"] = nameOf(effects);
  j["shadows"] = shadows;
  j["bloom"] = bloom;
  j["backgroundBlur"] = backgroundBlur;
  j["fps"] = static_cast<std::int64_t>(fps);
  j["resolutionScale"] = static_cast<double>(resolutionScale);
  return j;
}

GraphicsOptions GraphicsOptions::fromJson(const Json& map) {
  GraphicsOptions o;
  // Stands in for a missing entry; being null and not a string, it yields no value, and value_or
  // then picks the default.
  const Json nada;
  const Json* t = entry(map, "texture");
  o.texture = textureQualityFromJson(t ? *t : nada).value_or(TextureQuality::optimized);
  const Json* e = entry(map, "effects");
  o.effects = effectQualityFromJson(e ? *e : nada).value_or(EffectQuality::basic);
  o.particles = jsonReal(entry(map, "particles")).value_or(0.45);
  o.resolutionScale = jsonReal(entry(map, "resolutionScale")).value_or(1.0);
  o.shadows = jsonTrue(entry(map, "shadows"));
  o.bloom = jsonTrue(entry(map, "bloom"));
  o.backgroundBlur = jsonTrue(entry(map, "backgroundBlur"));
  // Only a JSON integer counts (90.0 does not); one that does not fit an int is not allowed.
  o.fps = jsonInt(entry(map, "fps")).value_or(60);
  // Out-of-range numbers were kept until here: a particles entry of 1.7 is cut to 1 by this call.
  return o.copyWith();
}

// ---- Selection ----

Json GraphicsSelection::toJson() const {
  Json j = Json::object();
  j["schema"] = 1;
  j["preset"] = nameOf(preset);
  j["custom"] = custom.toJson();
  return j;
}

GraphicsSelection GraphicsSelection::fromJson(const Json& map) {
  const Json* schema = entry(map, "schema");
  // Compared as a real, so both 1 and 1.0 are accepted. Any other schema discards the preset and
  // the custom options together.
  if (!schema || !schema->is_number() || schema->get<double>() != 1.0) return {};
  GraphicsSelection s;
  const Json* p = entry(map, "preset");
  // An unknown preset name falls back to automatic without losing the custom options read below.
  s.preset = p ? graphicsPresetFromJson(*p).value_or(GraphicsPreset::automatic) : GraphicsPreset::automatic;
  const Json* c = entry(map, "custom");
  s.custom = c && c->is_object() ? GraphicsOptions::fromJson(*c) : GraphicsOptions();
  return s;
}

// ---- Device ----

std::optional<double> GraphicsDevice::knownRefreshRate() const {
  if (std::isfinite(refreshRate) && refreshRate > 0) return refreshRate;
  return std::nullopt;
}

GraphicsDevice GraphicsDevice::copyWith(GraphicsPressure newPressure) const {
  GraphicsDevice d = *this;
  d.pressure = newPressure;
  return d;
}

// ---- Policy ----

GraphicsOptions GraphicsPolicy::preset(GraphicsPreset preset, bool desktop) {
  // Starts from the default record, which is the medium row. Medium therefore returns it
  // untouched, and low sets only what differs, keeping the optimized texture with shadows, bloom
  // and blur off.
  GraphicsOptions o;
  switch (preset) {
    case GraphicsPreset::low:
      o.particles = 0.0;
      o.effects = EffectQuality::off;
      o.fps = 30;
      o.resolutionScale = 0.75;
      return o;
    case GraphicsPreset::medium:
      return o;
    case GraphicsPreset::ultra:
      o.texture = desktop ? TextureQuality::hd4x : TextureQuality::optimized;
      o.particles = 1.0;
      o.effects = EffectQuality::full;
      o.shadows = true;
      o.bloom = desktop;
      o.backgroundBlur = desktop;
      o.fps = desktop ? 144 : 60;
      return o;
    case GraphicsPreset::high:
    case GraphicsPreset::automatic:
    case GraphicsPreset::custom:
      break;
  }
  o.texture = desktop ? TextureQuality::hd2x : TextureQuality::optimized;
  o.particles = 0.7;
  o.effects = EffectQuality::full;
  o.shadows = desktop;
  o.bloom = desktop;
  o.backgroundBlur = desktop;
  o.fps = desktop ? 120 : 60;
  return o;
}

// Never returns automatic or custom, which lets resolve expand the result directly. On a mobile
// platform the ultra tier stops at high.
GraphicsPreset GraphicsPolicy::automatic(const GraphicsDevice& device) {
  switch (device.tier) {
    case DeviceTier::unknown: return device.desktop() ? GraphicsPreset::high : GraphicsPreset::medium;
    case DeviceTier::low: return GraphicsPreset::low;
    case DeviceTier::medium: return GraphicsPreset::medium;
    case DeviceTier::high: return GraphicsPreset::high;
    case DeviceTier::ultra: return device.desktop() ? GraphicsPreset::ultra : GraphicsPreset::high;
  }
  return GraphicsPreset::medium;
}

EffectiveGraphics GraphicsPolicy::resolve(const GraphicsSelection& selection, const GraphicsDevice& device) {
  const bool desktop = device.desktop();
  GraphicsPreset p = selection.preset == GraphicsPreset::automatic ? automatic(device) : selection.preset;
  // Custom options may have been filled in by hand, so they are normalised before use; preset rows
  // are already in range.
  GraphicsOptions o = p == GraphicsPreset::custom ? selection.custom.copyWith() : preset(p, desktop);

  bool reduced = false;
  // Critical pressure or a low tier replaces even custom options with the low row, so the result
  // is still, with two layers, no particles and 30 fps at most.
  if (device.pressure == GraphicsPressure::critical || device.tier == DeviceTier::low) {
    o = preset(GraphicsPreset::low, desktop);
    p = GraphicsPreset::low;
    reduced = true;
  } else if (device.pressure == GraphicsPressure::warm || device.lowPower) {
    // The preset is lowered along with the options because the layer count below depends on it:
    // ultra or custom under warm pressure gets 3 layers. Low stays low and so stays still.
    if (p != GraphicsPreset::low) p = GraphicsPreset::medium;
    // The minimums keep values that are already lower. Desktop high goes from 0.7 to 0.3 particles
    // and from 120 to 60 fps, while a custom 30 fps stays at 30.
    o = o.copyWith({.texture = TextureQuality::optimized,
                    .particles = std::min(o.particles, 0.3),
                    .effects = o.effects == EffectQuality::off ? EffectQuality::off : EffectQuality::basic,
                    .shadows = false,
                    .bloom = false,
                    .backgroundBlur = false,
                    .fps = std::min(o.fps, 60)});
    reduced = true;
  }

  // Applies after the reductions and to custom options too, so a mobile platform never ends with
  // an HD texture, shadows, bloom or blur. This step does not set the reduced flag.
  if (!desktop)
    o = o.copyWith({.texture = TextureQuality::optimized,
                    .particles = std::min(o.particles, 0.7),
                    .shadows = false,
                    .bloom = false,
                    .backgroundBlur = false});

  EffectiveGraphics g;
  g.options = o;
  g.preset = p;
  g.frameRate = o.fps;
  // The display caps the rate without snapping it to the allowed list: 144 fps on a 59.94 Hz
  // display gives 59.94.
  if (const auto hz = device.knownRefreshRate()) g.frameRate = std::min(g.frameRate, *hz);
  g.animate = o.effects != EffectQuality::off && p != GraphicsPreset::low;
  // Custom shares the 5 layers of high, since only still, medium and ultra have their own count.
  if (!g.animate) g.layers = 2;
  else if (p == GraphicsPreset::medium) g.layers = 3;
  else if (p == GraphicsPreset::ultra) g.layers = 6;
  else g.layers = 5;
  // Follows the lowered options: 0.7 gives 50.4, so 50 particles; 0.3 gives 21.6, so 22.
  g.particleCount = g.animate ? roundHalfAway(o.particles * 72) : 0;
  g.reduced = reduced;
  return g;
}
