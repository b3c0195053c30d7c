// The graphics vocabulary of the whole client: the quality enumerations, the option record
// `GraphicsOptions`, the player's selection `GraphicsSelection`, the running device
// `GraphicsDevice`, and the static policy `GraphicsPolicy` that turns a selection and a device
// into the settings actually used, `EffectiveGraphics`. Pure data and pure functions: nothing
// here stores, notifies or reads the platform.
//
//   GraphicsOptions o = GraphicsOptions().copyWith({.particles = 0.8, .fps = 144});
//   EffectiveGraphics g = GraphicsPolicy::resolve(selection, device);
//   if (g.animate) ... g.layers ... g.particleCount ... g.frameRate
//
// In JSON an enumeration value is written as its name ("optimized", "hd2x", "full", ...).
#pragma once

#include "base.hpp"

#include <array>
#include <optional>
#include <string_view>

enum class GraphicsPreset { automatic, low, medium, high, ultra, custom };
enum class TextureQuality { optimized, hd2x, hd4x };
enum class EffectQuality { off, basic, full };
enum class DeviceTier { unknown, low, medium, high, ultra };
enum class GraphicsPressure { normal, warm, critical };

// The names of the values, in index order (the JSON form).
inline constexpr std::array<std::string_view, 6> kGraphicsPresetNames = {"automatic", "low", "medium", "high", "ultra", "custom"};
inline constexpr std::array<std::string_view, 3> kTextureQualityNames = {"optimized", "hd2x", "hd4x"};
inline constexpr std::array<std::string_view, 3> kEffectQualityNames = {"off", "basic", "full"};
inline constexpr std::array<std::string_view, 5> kDeviceTierNames = {"unknown", "low", "medium", "high", "ultra"};
inline constexpr std::array<std::string_view, 3> kGraphicsPressureNames = {"normal", "warm", "critical"};

std::string_view nameOf(GraphicsPreset v);
std::string_view nameOf(TextureQuality v);
std::string_view nameOf(EffectQuality v);
std::string_view nameOf(DeviceTier v);
std::string_view nameOf(GraphicsPressure v);

// The value whose name equals the JSON entry; none for anything else (absent, not a text, an
// unknown name).
std::optional<GraphicsPreset> graphicsPresetFromJson(const Json& v);
std::optional<TextureQuality> textureQualityFromJson(const Json& v);
std::optional<EffectQuality> effectQualityFromJson(const Json& v);

// The platform the client runs on; only desktop or mobile matters to the policy.
enum class TargetPlatform { windows, linux, macOS, android, iOS };
bool isDesktop(TargetPlatform platform);

// The option record. Every instance made by `copyWith` or `fromJson` is normalised; the
// default record is the options of the `medium` preset ("the medium options").
struct GraphicsOptions {
  static constexpr std::array<int, 5> kAllowedFps = {30, 60, 90, 120, 144};

  TextureQuality texture = TextureQuality::optimized;
  double particles = 0.45;  // 0..1
  EffectQuality effects = EffectQuality::basic;
  bool shadows = false;
  bool bloom = false;
  bool backgroundBlur = false;
  int fps = 60;                  // one of kAllowedFps
  double resolutionScale = 1.0;  // 0.5..1

  // The fields to replace; an absent one keeps the current value.
  struct Changes {
    std::optional<TextureQuality> texture;
    std::optional<double> particles;
    std::optional<EffectQuality> effects;
    std::optional<bool> shadows;
    std::optional<bool> bloom;
    std::optional<bool> backgroundBlur;
    std::optional<int> fps;
    std::optional<double> resolutionScale;
  };

  // A new normalised record: particles NaN/infinite -> 0.45 then clamped to 0..1, fps outside
  // the allowed list -> 60, resolutionScale NaN/infinite -> 1 then clamped to 0.5..1.
  GraphicsOptions copyWith(const Changes& c = {}) const;

  // The eight keys in a fixed order; `particles` and `resolutionScale` as reals, `fps` as an
  // integer.
  Json toJson() const;
  // Lenient: wrong or missing entries take their defaults, then the record is normalised.
  static GraphicsOptions fromJson(const Json& map);

  bool operator==(const GraphicsOptions&) const = default;

private:
  // `value` when it is neither NaN nor infinite, else `fallback`.
  static double _finite(double value, double fallback);
};

// The player's selection: a preset and the custom options (used only by `custom`). The default
// is `automatic` with the medium options.
struct GraphicsSelection {
  GraphicsPreset preset = GraphicsPreset::automatic;
  GraphicsOptions custom;

  // {"schema": 1, "preset": name, "custom": options}.
  Json toJson() const;
  // A map whose "schema" is not the number 1 reads as the default selection.
  static GraphicsSelection fromJson(const Json& map);

  bool operator==(const GraphicsSelection&) const = default;
};

// The running device (immutable).
struct GraphicsDevice {
  TargetPlatform platform = TargetPlatform::windows;
  DeviceTier tier = DeviceTier::unknown;
  double refreshRate = 0;  // Hz; 0, or anything not finite and positive, is unknown
  GraphicsPressure pressure = GraphicsPressure::normal;
  bool lowPower = false;  // the system's battery saver

  bool desktop() const { return isDesktop(platform); }
  // The refresh rate when it is finite and above 0.
  std::optional<double> knownRefreshRate() const;
  GraphicsDevice copyWith(GraphicsPressure newPressure) const;

  bool operator==(const GraphicsDevice&) const = default;
};

// What the policy resolves to.
struct EffectiveGraphics {
  GraphicsOptions options;
  GraphicsPreset preset = GraphicsPreset::medium;  // never `automatic`
  bool animate = true;
  int layers = 3;
  int particleCount = 32;
  double frameRate = 60;
  bool reduced = false;  // lower than what the player selected

  bool operator==(const EffectiveGraphics&) const = default;
};

class GraphicsPolicy {
public:
  // The options of a preset for a device kind (`automatic` and `custom` get the `high` row).
  static GraphicsOptions preset(GraphicsPreset preset, bool desktop);
  // The preset `automatic` stands for on the device.
  static GraphicsPreset automatic(const GraphicsDevice& device);
  // The settings in force for a selection on a device (pressure and low tier reduce them, the
  // display's refresh rate caps the frame rate).
  static EffectiveGraphics resolve(const GraphicsSelection& selection, const GraphicsDevice& device);
};

// n rounded to the nearest integer, halves away from zero.
int roundHalfAway(double n);
