// The living scene: an animated, procedurally painted night landscape (sky, ridges, horizon glow,
// mist, clouds, particles, bloom) behind menu content, with optional image layers over it.
//
// How much is drawn and how often follows the effective settings of a `GraphicsController`. A
// precise timer drives it, gated by `SceneFrameGate` to the effective frame rate; the timer runs
// only while animating is both possible and wanted (app in the foreground, the app-wide
// animation switch on, the scene enabled by its owner, its route the current one and settings
// that animate). Each accepted frame advances the shared `_SceneSignal`, which repaints the
// backdrop and moves the image layers and the glass surfaces (`LivingSurface`).
//
//   auto* scene = new LivingScene({.controller = &controller, .child = content, .layers = {layer}});
//   scene->setEnabled(routeIsCurrent);
#pragma once

#include "zorq_cenario_vivo/src/assets.hpp"
#include "zorq_cenario_vivo/src/controller.hpp"

#include <QColor>
#include <QElapsedTimer>
#include <QImage>
#include <QPointF>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class QPainter;

// The five colours of the backdrop.
struct LivingPalette {
  QColor skyTop = QColor::fromRgba(0xFF080E22);
  QColor ridgeFar = QColor::fromRgba(0xFF3E4468);
  QColor ridgeNear = QColor::fromRgba(0xFF101C35);
  QColor horizonGlow = QColor::fromRgba(0xFF183D52);
  QColor accent = QColor::fromRgba(0xFF82E6ED);
};

// The scene clock: seconds of animation and the pointer offset (each coordinate -0.5 .. 0.5 from
// the centre). `pointer` is written without notification; the next frame picks it up.
class _SceneSignal : public QObject {
  Q_OBJECT

public:
  double time = 0;
  QPointF pointer;

  void advance(double dt) {
    time += dt;
    emit changed();
  }

signals:
  void changed();
};

// Lets ticker frames through at a frame rate; times in microseconds since the ticker started.
struct SceneFrameGate {
  std::optional<double> next;

  // Whether the ticker frame at `elapsedUs` may run at `frameRate` (0 or not finite: 60).
  bool accept(double elapsedUs, double frameRate);
  void reset() { next.reset(); }
};

// One picture over the painted backdrop, moved gently with the pointer and the clock.
struct LivingImageLayer {
  SceneAsset asset;
  double depth = 0.42;
  Qt::Alignment alignment = Qt::AlignCenter;
  double opacity = 1;
};

// Paints the backdrop for a size (nothing for an empty or non-finite size).
struct _LivingPainter {
  static void paint(QPainter& p, QSizeF size, const _SceneSignal& signal, const LivingPalette& palette,
                    const EffectiveGraphics& e, double horizon);
  // What one paint draws, for the settings (counts of ridges, mist streaks, clouds, particles,
  // glows).
  struct Amount {
    int ridges = 0, streaks = 0, clouds = 0, particles = 0, glows = 0;
    bool operator==(const Amount&) const = default;
  };
  static Amount amount(const EffectiveGraphics& e);
};

// A layer as the scene shows it: decoded at the width that suits the display and settings,
// falling back from the double-resolution art to the standard art, and to nothing.
class _ParallaxImage {
public:
  explicit _ParallaxImage(LivingImageLayer layer) : _layer(std::move(layer)) {}

  // Decodes again when the source or the decode width changed.
  void prepare(QSizeF size, double devicePixelRatio, const GraphicsDevice& device, const EffectiveGraphics& e);
  void paint(QPainter& p, QSizeF size, const _SceneSignal& signal, bool animate) const;

  const LivingImageLayer& layer() const { return _layer; }
  // The source shown (none: nothing could be read) and the width it was decoded at.
  std::optional<SceneAsset::Source> shown() const { return _shown; }
  int decodedWidth() const { return _width; }
  const QImage& picture() const { return _picture; }

private:
  LivingImageLayer _layer;
  QImage _picture;
  std::optional<SceneAsset::Source> _shown;
  std::optional<SceneAsset::Source> _wanted;
  int _width = 0;
  bool _tried = false;
};

struct LivingSceneParams {
  GraphicsController* controller = nullptr;
  LivingPalette palette;
  QWidget* child = nullptr;  // owned by the scene
  std::vector<LivingImageLayer> layers;
  bool enabled = true;
  double horizon = 0.76;
};

class LivingScene : public QWidget {
  Q_OBJECT

public:
  explicit LivingScene(LivingSceneParams params, QWidget* parent = nullptr);
  ~LivingScene() override;

  // New inputs (the child is kept unless another one is given).
  void setLayers(std::vector<LivingImageLayer> layers);
  void setSceneEnabled(bool enabled);
  void setController(GraphicsController* controller);

  // The scene that holds `widget` (the nearest), or null.
  static LivingScene* of(const QWidget* widget);

  const _SceneSignal& signal() const { return *_signal; }
  _SceneSignal& signal() { return *_signal; }
  const EffectiveGraphics& effective() const;
  bool animate() const;
  bool tickerRunning() const { return _ticker.isActive(); }
  QWidget* child() const { return _child; }
  const std::vector<_ParallaxImage>& images() const { return _images; }
  double horizon() const;

  // One ticker frame at `elapsedUs` since the ticker started (the timer calls it; tests too).
  void _tick(double elapsedUs);
  // Re-reads every condition of the ticker and starts or stops it.
  void _syncTicker();

  // The painted backdrop with its image layers, for the rectangle `area` of the scene (a glass
  // panel blurs it).
  QImage backdrop(const QRect& area, double devicePixelRatio) const;
  // Counts the backdrop frames painted so far: while it stays the same, so does the backdrop of
  // any area inside the scene.
  quint64 frameSerial() const { return _frameSerial; }

  // Tests: the app's foreground state as the scene sees it.
  void _setForeground(bool foreground);

signals:
  // The effective settings or the animate flag changed (the content may want to know).
  void motionChanged();

protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void showEvent(QShowEvent*) override;
  void hideEvent(QHideEvent*) override;
  void mouseMoveEvent(QMouseEvent*) override;
  void leaveEvent(QEvent*) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  class RouteWatch;

  void _settingsChanged();
  void _memoryPressure();
  void _watchRoute();
  bool _routeCurrent() const;
  void _paintBackdrop(QPainter& p, QSizeF size) const;
  // The whole backdrop as last painted, painted again only when something it shows changed.
  const QImage& _frame(double devicePixelRatio) const;
  void _prepareImages();
  void _trackPointer(QPointF pos);

  LivingSceneParams _params;
  QWidget* _child;
  std::unique_ptr<_SceneSignal> _signal;
  SceneFrameGate _gate;
  QTimer _ticker;
  QElapsedTimer _clock;
  std::optional<double> _last;
  bool _foreground = true;
  bool _lastAnimate = false;
  std::vector<_ParallaxImage> _images;
  std::unique_ptr<RouteWatch> _routeWatch;
  QMetaObject::Connection _controllerLink;

  // What the painted frame shows; any difference paints it again.
  struct FrameKey {
    QSize size;
    double devicePixelRatio = 0;
    double time = 0;
    QPointF pointer;
    bool animate = false;
    EffectiveGraphics effective;
    int images = 0;  // bumped whenever the image layers change
    bool operator==(const FrameKey&) const = default;
  };
  int _imagesVersion = 0;
  mutable std::optional<FrameKey> _frameKey;
  mutable QImage _framePicture;
  mutable quint64 _frameSerial = 0;
};

// A glass panel for content in front of a scene: its border pulses with the scene clock, and it
// gains a shadow and a blur of the scene behind it when the settings allow. Outside a scene it
// shows its child unchanged.
struct LivingSurfaceParams {
  QWidget* child = nullptr;  // owned by the surface
  QColor color;
  double radius = 12;
  bool pulse = false;
};

class LivingSurface : public QWidget {
  Q_OBJECT

public:
  explicit LivingSurface(LivingSurfaceParams params, QWidget* parent = nullptr);

  void setColor(QColor color);
  void setPulse(bool pulse);
  QWidget* child() const { return _params.child; }
  const LivingSurfaceParams& params() const { return _params; }

  // The scene it sits in (null outside one).
  LivingScene* scene() const { return _scene; }
  // The pulse 0..1 now (0 without pulse, outside a scene, or while the scene is still).
  double pulseAmount() const;
  // The border's opacity now (none outside a scene).
  std::optional<double> borderOpacity() const;
  bool drawsShadow() const;
  bool blursBackdrop() const;

protected:
  void paintEvent(QPaintEvent*) override;
  bool event(QEvent* e) override;

private:
  void _findScene();

  LivingSurfaceParams _params;
  QPointer<LivingScene> _scene;
  QMetaObject::Connection _link;
  // The blurred backdrop behind the panel, kept while the scene frame, place and size are the same.
  QImage _blur;
  quint64 _blurSerial = 0;
  QRect _blurArea;
  double _blurRatio = 0;
};
