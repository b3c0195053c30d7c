/*
 * Draws a layered, slowly drifting backdrop behind a child widget, and translucent surfaces on top
 * that can blur it. While animate() holds, a timer ticks; SceneFrameGate thins the ticks to the
 * effective frame rate, and each accepted one after the first advances the shared signal, to which
 * the scene and its surfaces listen for repaints. Painting goes through _frame, which draws anew
 * only when its key changes, and surfaces cut their background from that same frame. State changes
 * that affect motion must end in _syncTicker, and those that affect pictures in _prepareImages,
 * because painting itself never decodes.
 */
#include "zorq_cenario_vivo/src/scene.hpp"

#include "src/servicos/ciclo_de_vida.hpp"
#include "src/servicos/desempenho_aparelho.hpp"
#include "ui/kit/animacoes.hpp"
#include "ui/kit/navegador.hpp"
#include "ui/pintura/canvas.hpp"
#include "ui/pintura/desfoque.hpp"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

using pintura::Tinta;

namespace {

constexpr double kPi = 3.14159265358979323846;

// Wraps a drifting position into 0..1, also for negative values: -0.25 gives 0.75. This lets
// clouds move left without end.
double frac(double v) {
  const double f = v - std::floor(v);
  return f < 0 ? f + 1 : f;
}

// Multiplies the colour's own alpha instead of replacing it: alpha 0.5 at opacity 0.6 gives 0.3.
QColor comOpacidade(QColor c, double opacidade) {
  c.setAlphaF(static_cast<float>(std::clamp(c.alphaF() * opacidade, 0.0, 1.0)));
  return c;
}

Tinta linear(QPointF a, QPointF b, std::vector<std::pair<double, QColor>> paradas) {
  Tinta t = Tinta::deCor(QColor(255, 255, 255));
  auto g = std::make_shared<pintura::Gradiente>();
  g->tipo = pintura::Gradiente::Tipo::linear;
  g->a = a;
  g->b = b;
  g->paradas = std::move(paradas);
  t.gradiente = std::move(g);
  return t;
}

// A static object, so effective() can return a reference when there is no controller. Its defaults
// animate with 3 layers and 32 particles.
const EffectiveGraphics& efetivoPadrao() {
  static const EffectiveGraphics e{};
  return e;
}

}  // namespace

// ---- Frame gate ----

bool SceneFrameGate::accept(double elapsedUs, double frameRate) {
  // At 60 fps the period is about 16667 µs: a first tick at 0 passes and sets the deadline to
  // 16667, a tick at 16000 is refused, and one at 17000 passes.
  const double rate = std::isfinite(frameRate) && frameRate > 0 ? frameRate : 60.0;
  const double period = 1'000'000.0 / rate;
  const double t = elapsedUs;
  // The 1 µs tolerance keeps rounding in the summed periods from refusing a tick that is just on
  // time.
  if (next && t + 1 < *next) return false;
  // The next deadline counts from the previous one, not from the current tick, so small delays do
  // not add up and lower the average rate.
  next = next.value_or(t) + period;
  // After a stall the old schedule lies in the past. With the deadline at 33333 and a tick at
  // 100000, the sum is 50000, so the schedule restarts at 116667 instead of letting a burst of
  // ticks through.
  if (*next <= t) next = t + period;
  return true;
}

// ---- Painter ----

_LivingPainter::Amount _LivingPainter::amount(const EffectiveGraphics& e) {
  // Without animation there are no streaks or clouds. Particles have no such test here and rely on
  // particleCount, which GraphicsPolicy sets to 0 for a still scene.
  Amount a;
  a.ridges = std::max(0, e.layers);
  a.streaks = e.animate ? 12 : 0;
  a.clouds = e.animate ? std::max(0, e.layers - 1) : 0;
  a.particles = std::max(0, e.particleCount);
  a.glows = e.options.bloom ? 3 : 0;
  return a;
}

void _LivingPainter::paint(QPainter& painter, QSizeF size, const _SceneSignal& signal, const LivingPalette& pal,
                           const EffectiveGraphics& e, double horizon) {
  const double w = size.width(), H = size.height();
  if (!std::isfinite(w) || !std::isfinite(H) || w <= 0 || H <= 0) return;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  pintura::CanvasRaster c(painter);
  const double t = signal.time;
  const QPointF p = signal.pointer;
  const int L = std::max(0, e.layers);
  const double hz = horizon * H;
  const Amount n = amount(e);

  // Sky.
  c.retangulo(QRectF(0, 0, w, H), linear({0, 0}, {0, H}, {{0, pal.skyTop}, {1, pal.ridgeFar}}));

  // Ridges, farthest first; the spires stand on the last one.
  double s = 0;
  for (int i = 0; i < L; ++i) {
    // Depth runs up to exactly 1 for the nearest ridge; 3 layers give 1/3, 2/3 and 1. It scales
    // the shift, lowers the ridge line and moves the colour towards ridgeNear.
    const double d = static_cast<double>(i + 1) / L;
    // With the pointer within -0.5..0.5 the shift is at most 7 + 9 = 16 px, less than the 30 px by
    // which each ridge overhangs both sides, so no gap opens at the edges.
    s = e.animate ? (7 * std::sin(i + 0.07 * t) + 18 * p.x()) * d : 0;
    QPainterPath crista;
    crista.moveTo(-30, H);
    for (int j = 0; j <= 10; ++j) {
      const double x = (j / 10.0) * (w + 60) - 30 + s;
      const double y = (0.38 + 0.34 * d + 0.065 * std::sin(2.17 * j + i)) * H;
      crista.lineTo(x, y);
    }
    crista.lineTo(w + 30, H);
    crista.closeSubpath();
    c.caminho(crista, Tinta::deCor(pintura::misturarCor(pal.ridgeFar, pal.ridgeNear, 0.3 + 0.7 * d)));
  }
  if (L > 0) {
    for (int j = 0; j < 5; ++j) {
      // s still holds the shift of the last ridge, so the spires move together with it.
      const double x0 = (0.12 + 0.19 * j) * w + s;
      const double y0 = (0.6 + 0.06 * std::sin(2.0 * j)) * H;
      QPainterPath torre;
      torre.moveTo(x0 - 6, y0 + 40);
      torre.lineTo(x0 - 4, y0 - 12);
      torre.lineTo(x0 + 2, y0 - 29);
      torre.lineTo(x0 + 8, y0 + 40);
      torre.closeSubpath();
      c.caminho(torre, Tinta::deCor(pal.ridgeNear));
      c.linha({x0 + 2, y0 - 18}, {x0 + 3, y0 + 10}, Tinta::deCor(pal.accent, 0.3).traco(1));
    }
  }

  // Horizon glow.
  c.retangulo(QRectF(0, hz, w, H - hz), linear({0, hz}, {0, H}, {{0, comOpacidade(pal.horizonGlow, 0.6)}, {1, pal.skyTop}}));

  // Mist and clouds.
  for (int j = 0; j < n.streaks; ++j) {
    // Each streak crosses the full width in 125 seconds and then re-enters on the left.
    const double x = frac(0.173 * j + 0.008 * t) * w;
    // Dividing by 14 for 12 streaks keeps them off both the horizon line and the bottom edge.
    const double y = hz + (j + 1) * (H - hz) / 14;
    c.linha({x, y}, {x + 0.07 * w, y}, Tinta::deCor(pal.accent, 0.035 + 0.015 * (j % 3)).traco(1));
  }
  for (int k = 0; k < n.clouds; ++k) {
    // Even clouds drift right and odd ones left.
    const double deriva = k % 2 == 0 ? 0.003 * t : -0.003 * t;
    const double cx = frac(0.37 * k + deriva) * (w + 200) - 100;
    const double cy = (0.24 + 0.1 * k) * H;
    c.oval(QRectF(cx - 0.275 * w, cy - 0.03 * H, 0.55 * w, 0.06 * H), Tinta::deCor(pal.accent, 0.025));
  }

  // Particles.
  for (int j = 0; j < n.particles; ++j) {
    // Ties size to speed: radii of 0.6, 1.1 and 1.6 px go with growing sideways drift.
    const int m = j % 3;
    // Positions follow from index and time alone, so no particle state is stored and the same time
    // gives the same picture. Steps of the golden ratio's fraction spread the points evenly
    // without a random source, and 1 - frac makes them rise.
    const QPointF centro(frac(0.6180339887 * j + (0.002 + 0.001 * m) * t) * w, (1 - frac(0.381966 * j + 0.009 * t)) * H);
    c.circulo(centro, 0.6 + 0.5 * m, Tinta::deCor(pal.accent, 0.12 + 0.14 * (1 + std::sin(j + 0.7 * t))));
  }

  // Bloom.
  for (int j = 0; j < n.glows; ++j) {
    const QPointF centro((0.2 + 0.3 * j) * w, 0.44 * H);
    const double r = 0.13 * std::min(w, H);
    // Ends in the same colour at zero alpha, so only the opacity changes along the radius.
    QColor fim = pal.accent;
    fim.setAlpha(0);
    c.circulo(centro, r, Tinta::radial(centro, r, {{0, comOpacidade(pal.accent, 0.1)}, {1, fim}}));
  }

  // Bottom vignette.
  QColor transparente = pal.skyTop;
  transparente.setAlpha(0);
  c.retangulo(QRectF(0, 0, w, H), linear({0, 0.55 * H}, {0, H}, {{0, transparente}, {1, comOpacidade(pal.skyTop, 0.65)}}));
  painter.restore();
}

// ---- Parallax image ----

void _ParallaxImage::prepare(QSizeF size, double dpr, const GraphicsDevice& device, const EffectiveGraphics& e) {
  if (size.width() <= 0 || size.height() <= 0) return;
  const SceneAsset::Source fonte = _layer.asset.resolve(device, e);
  const int largura = SceneAsset::decodeWidth(e, size.width(), dpr);
  // _tried and _wanted record the attempt, not its success, so a picture that cannot be decoded is
  // not read again on every call. A change of height alone needs no new decode.
  if (_tried && _wanted == fonte && largura == _width) return;
  _tried = true;
  _wanted = fonte;
  _width = largura;
  QImage img = _layer.asset.decode(fonte, largura);
  std::optional<SceneAsset::Source> mostrada = fonte;
  // Unreadable HD art falls back to the standard art at the same width. _wanted stays hd, so the
  // check above still matches next time, while _shown tells what is really displayed, or nothing
  // when both fail.
  if (img.isNull() && fonte == SceneAsset::Source::hd) {
    img = _layer.asset.decode(SceneAsset::Source::image, largura);
    mostrada = SceneAsset::Source::image;
  }
  if (img.isNull()) mostrada.reset();
  _picture = std::move(img);
  _shown = mostrada;
}

void _ParallaxImage::paint(QPainter& p, QSizeF size, const _SceneSignal& signal, bool animate) const {
  if (_picture.isNull() || size.isEmpty()) return;
  // Cover, centred, then scaled by 1.04 around the centre.
  const double escala = std::max(size.width() / _picture.width(), size.height() / _picture.height()) * 1.04;
  const QSizeF desenho(_picture.width() * escala, _picture.height() * escala);
  double x = (size.width() - desenho.width()) / 2, y = (size.height() - desenho.height()) / 2;
  if (animate) {
    x += (18 * signal.pointer.x() + 4 * std::sin(0.12 * signal.time)) * _layer.depth;
    y += 10 * signal.pointer.y() * _layer.depth;
  }
  p.save();
  p.setOpacity(std::clamp(_layer.opacity, 0.0, 1.0));
  p.setRenderHint(QPainter::SmoothPixmapTransform, false);
  p.drawImage(QRectF(QPointF(x, y), desenho), _picture);
  p.restore();
}

// ---- Route watch ----

// Tells the scene of every change of its navigator's stack (its route may no longer be on top).
class LivingScene::RouteWatch final : public ObservadorRotas {
public:
  RouteWatch(LivingScene* scene, Navegador* nav) : _scene(scene), _nav(nav) { nav->adicionarObservador(this); }
  ~RouteWatch() override {
    // The guarded pointer turns null if the navigator is destroyed first, and there is then
    // nothing to unregister from.
    if (_nav) _nav->removerObservador(this);
  }
  Navegador* navigator() const { return _nav; }
  void aoEmpurrar(Rota*, Rota*) override { _scene->_syncTicker(); }
  void aoFechar(Rota*, Rota*) override { _scene->_syncTicker(); }
  void aoRemover(Rota*, Rota*) override { _scene->_syncTicker(); }
  void aoSubstituir(Rota*, Rota*) override { _scene->_syncTicker(); }

private:
  LivingScene* _scene;
  QPointer<Navegador> _nav;
};

// ---- Scene ----

LivingScene::LivingScene(LivingSceneParams params, QWidget* parent)
    : QWidget(parent), _params(std::move(params)), _child(_params.child), _signal(std::make_unique<_SceneSignal>()) {
  // Without tracking, Qt sends move events only while a button is held, and the parallax would not
  // follow a hovering pointer.
  setMouseTracking(true);
  _foreground = CicloDeVida::instancia().primeiroPlano();
  _ticker.setTimerType(Qt::PreciseTimer);
  // Nanoseconds become microseconds, the unit that the gate and _tick work in.
  connect(&_ticker, &QTimer::timeout, this, [this] { _tick(static_cast<double>(_clock.nsecsElapsed()) / 1000.0); });
  connect(_signal.get(), &_SceneSignal::changed, this, [this] { update(); });
  connect(&CicloDeVida::instancia(), &CicloDeVida::mudou, this, [this](EstadoCiclo estado) {
    _foreground = estado == EstadoCiclo::retomado;
    _syncTicker();
    update();
  });
  connect(&PressaoMemoria::instancia(), &PressaoMemoria::aviso, this, [this] { _memoryPressure(); });
  if (_child) {
    _child->setParent(this);
    _child->installEventFilter(this);
  }
  setController(_params.controller);
  // Decoding waits for _prepareImages, which resizeEvent calls, because the decode width depends
  // on the widget's size.
  for (const LivingImageLayer& l : _params.layers) _images.emplace_back(l);
  _lastAnimate = animate();
  _syncTicker();
}

LivingScene::~LivingScene() {
  _ticker.stop();
  if (_params.controller) disconnect(_controllerLink);
}

// The search begins at the parent, so a scene does not find itself, and the nearest enclosing
// scene wins. A null widget gives null.
LivingScene* LivingScene::of(const QWidget* widget) {
  for (QWidget* w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget())
    if (auto* s = qobject_cast<LivingScene*>(w)) return s;
  return nullptr;
}

const EffectiveGraphics& LivingScene::effective() const {
  return _params.controller ? _params.controller->effective() : efetivoPadrao();
}

double LivingScene::horizon() const { return std::clamp(_params.horizon, 0.1, 0.95); }

bool LivingScene::animate() const {
  return _params.enabled && _foreground && _routeCurrent() && !animacoes::desligadas() && effective().animate;
}

// A scene outside any route counts as current, so it can animate without a navigator.
bool LivingScene::_routeCurrent() const {
  const Rota* r = Rota::de(this);
  return !r || r->ehAtual();
}

// Decodes at once, since no resize need follow a change of layers; the pictures of the old layers
// are dropped.
void LivingScene::setLayers(std::vector<LivingImageLayer> layers) {
  _params.layers = std::move(layers);
  _images.clear();
  for (const LivingImageLayer& l : _params.layers) _images.emplace_back(l);
  ++_imagesVersion;
  _prepareImages();
  update();
}

void LivingScene::setSceneEnabled(bool enabled) {
  if (_params.enabled == enabled) return;
  _params.enabled = enabled;
  _syncTicker();
  update();
}

void LivingScene::setController(GraphicsController* controller) {
  // The old link is cut first, so only one controller drives the scene. A null controller is
  // accepted and leaves the default settings in force.
  if (_controllerLink) disconnect(_controllerLink);
  _params.controller = controller;
  if (controller) _controllerLink = connect(controller, &GraphicsController::changed, this, [this] { _settingsChanged(); });
  _syncTicker();
}

void LivingScene::_setForeground(bool foreground) {
  _foreground = foreground;
  _syncTicker();
  update();
}

void LivingScene::_settingsChanged() {
  // The stored deadline was computed with the old frame rate and would delay the first frame at a
  // new one.
  _gate.reset();
  _syncTicker();
  _prepareImages();
  update();
  emit motionChanged();
}

// Changes only the pressure of the current device. The controller's changed signal then leads back
// to _settingsChanged; under GraphicsPolicy critical pressure means a still scene with two layers.
void LivingScene::_memoryPressure() {
  if (_params.controller && !_params.controller->disposed())
    _params.controller->updateDevice(_params.controller->device().copyWith(GraphicsPressure::critical));
}

// Brings the timer in line with animate(). Calling it again without a change does nothing, so any
// event that might matter can call it.
void LivingScene::_syncTicker() {
  const bool a = animate();
  if (a && !_ticker.isActive()) {
    // The clock restarts at zero below, so an old deadline would make the gate refuse ticks until
    // the clock caught up with it, and an old _last would lie ahead of the new times.
    _last.reset();
    _gate.reset();
    const double hz = _params.controller ? _params.controller->device().knownRefreshRate().value_or(60) : 60;
    // The timer follows the display while the gate applies the frame rate. Rounding down makes
    // ticks come slightly early rather than late: 60 Hz gives 16 ms, and the limits give 33 ms at
    // 30 Hz and 4 ms at 240 Hz.
    _ticker.setInterval(std::max(1, static_cast<int>(std::floor(1000.0 / std::clamp(hz, 30.0, 240.0)))));
    _clock.start();
    _ticker.start();
  } else if (!a && _ticker.isActive()) {
    _ticker.stop();
    _last.reset();
    _gate.reset();
  }
  if (a != _lastAnimate) {
    _lastAnimate = a;
    // Centres the pointer so that the next start does not begin with a leftover offset.
    if (!a) _signal->pointer = {};
    update();
    emit motionChanged();
  }
}

void LivingScene::_tick(double elapsedUs) {
  // Checked again on each tick because some conditions, such as animacoes::desligadas(), have no
  // signal connected here.
  if (!animate()) {
    _syncTicker();
    return;
  }
  if (!_gate.accept(elapsedUs, effective().frameRate)) return;
  const std::optional<double> anterior = _last;
  _last = elapsedUs;
  // The first tick after a start only records its time. Later steps are capped at 0.1 s, so a
  // stall of 2 s moves the scene on by 0.1 s instead of making it jump.
  if (anterior) _signal->advance(std::clamp((elapsedUs - *anterior) / 1'000'000.0, 0.0, 0.1));
}

void LivingScene::_watchRoute() {
  Rota* r = Rota::de(this);
  Navegador* nav = r ? r->navegador() : nullptr;
  if (!nav) return;
  if (_routeWatch && _routeWatch->navigator() == nav) return;
  // Replacing the old watch destroys it, which also unregisters it from the previous navigator.
  _routeWatch = std::make_unique<RouteWatch>(this, nav);
}

void LivingScene::showEvent(QShowEvent*) {
  _watchRoute();
  _syncTicker();
}

void LivingScene::hideEvent(QHideEvent*) {
  _syncTicker();
  // A hidden scene keeps no frame in memory; it paints a new one when shown again.
  _frameKey.reset();
  _framePicture = QImage();
}

void LivingScene::resizeEvent(QResizeEvent*) {
  if (_child) _child->setGeometry(rect());
  _prepareImages();
}

void LivingScene::_prepareImages() {
  // Only layers that will be painted are decoded: a setting of 2 layers with 4 images prepares the
  // first 2. The others wait until _settingsChanged raises the count.
  const int n = std::min<int>(std::max(0, effective().layers), static_cast<int>(_images.size()));
  const GraphicsDevice device = _params.controller ? _params.controller->device() : GraphicsDevice{};
  for (int i = 0; i < n; ++i) _images[i].prepare(size(), devicePixelRatioF(), device, effective());
  // The frame key compares this number instead of the pictures; without the step _frame would keep
  // returning a frame with the old art.
  ++_imagesVersion;
}

// Shared by the cached frame, the direct paint and backdrop(), so all three show the same scene.
// Later layers cover earlier ones.
void LivingScene::_paintBackdrop(QPainter& p, QSizeF tamanho) const {
  const EffectiveGraphics& e = effective();
  _LivingPainter::paint(p, tamanho, *_signal, _params.palette, e, horizon());
  const int n = std::min<int>(std::max(0, e.layers), static_cast<int>(_images.size()));
  const bool a = animate();
  for (int i = 0; i < n; ++i) _images[i].paint(p, tamanho, *_signal, a);
}

const QImage& LivingScene::_frame(double dpr) const {
  // The key must hold everything that can change the drawing during the scene's life; a new input
  // left out of it would show a stale frame.
  FrameKey chave{.size = size(), .devicePixelRatio = dpr, .time = _signal->time, .pointer = _signal->pointer,
                 .animate = animate(), .effective = effective(), .images = _imagesVersion};
  if (_frameKey && *_frameKey == chave && !_framePicture.isNull()) return _framePicture;
  const QSize pixels = (QSizeF(size()) * dpr).toSize();
  // An opaque sky covers the whole frame, so the frame needs no alpha channel and is copied
  // rather than blended where it is shown.
  const bool opaco = _params.palette.skyTop.alpha() == 255 && _params.palette.ridgeFar.alpha() == 255;
  const QImage::Format formato = opaco ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied;
  // The buffer is reused while size and format match, which avoids an allocation per frame. A
  // widget of 800 by 600 at ratio 1.5 needs 1200 by 900 pixels.
  if (_framePicture.size() != pixels || _framePicture.format() != formato) _framePicture = QImage(pixels, formato);
  // QImage is null when its memory cannot be allocated. The key is cleared so that the next call
  // tries again, and paintEvent draws directly meanwhile.
  if (_framePicture.isNull()) {
    _frameKey.reset();
    return _framePicture;
  }
  _framePicture.setDevicePixelRatio(dpr);
  // A reused buffer still holds the last frame, which would show through a translucent sky.
  _framePicture.fill(opaco ? QColor(Qt::black) : QColor(Qt::transparent));
  {
    // The inner scope ends the painter before the image is handed out.
    QPainter p(&_framePicture);
    p.setClipRect(rect());
    _paintBackdrop(p, size());
  }
  _frameKey = chave;
  // Moves only when the frame is drawn anew, so a surface may keep its blur while the number stays
  // the same.
  ++_frameSerial;
  return _framePicture;
}

void LivingScene::paintEvent(QPaintEvent*) {
  if (width() <= 0 || height() <= 0) return;
  QPainter p(this);
  double dpr = devicePixelRatioF();
  if (!std::isfinite(dpr) || dpr <= 0) dpr = 1.0;
  const QImage& quadro = _frame(dpr);
  if (quadro.isNull()) {
    p.setClipRect(rect());
    _paintBackdrop(p, size());
    return;
  }
  p.drawImage(QPointF(0, 0), quadro);
}

QImage LivingScene::backdrop(const QRect& area, double dpr) const {
  if (area.isEmpty()) return {};
  dpr = std::isfinite(dpr) && dpr > 0 ? dpr : 1.0;
  if (rect().contains(area)) {
    // A part of the frame on screen: cut from it instead of painting the scene again.
    const QImage& quadro = _frame(dpr);
    if (!quadro.isNull()) {
      // The frame is stored in device pixels: an area at (10, 20) of 100 by 50 at ratio 1.5 is cut
      // at (15, 30) with 150 by 75 pixels.
      const QRect px(QPoint(static_cast<int>(std::lround(area.x() * dpr)), static_cast<int>(std::lround(area.y() * dpr))),
                     (QSizeF(area.size()) * dpr).toSize());
      // The frame may be RGB32; converting gives callers the same format as the path below.
      QImage parte = quadro.copy(px).convertToFormat(QImage::Format_ARGB32_Premultiplied);
      parte.setDevicePixelRatio(dpr);
      return parte;
    }
  }
  QImage img((QSizeF(area.size()) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
  img.setDevicePixelRatio(dpr);
  // A new QImage has undefined contents, and an area reaching beyond the scene may not be painted
  // over completely.
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.translate(-area.topLeft());
  _paintBackdrop(p, size());
  return img;
}

void LivingScene::_trackPointer(QPointF pos) {
  if (!animate() || width() <= 0 || height() <= 0) return;
  // Maps the position to an offset from the centre: the left edge gives -0.5, the middle 0, three
  // quarters of the width 0.25. The clamp matters during a drag, when positions can lie outside
  // the widget. No repaint is requested here; the next accepted tick shows the move.
  _signal->pointer = QPointF(std::clamp(pos.x() / width() - 0.5, -0.5, 0.5), std::clamp(pos.y() / height() - 0.5, -0.5, 0.5));
}

void LivingScene::mouseMoveEvent(QMouseEvent* e) {
  _trackPointer(e->position());
  QWidget::mouseMoveEvent(e);
}

void LivingScene::leaveEvent(QEvent* e) {
  _signal->pointer = {};
  QWidget::leaveEvent(e);
}

// The child covers the scene and receives the moves first, so they are read here and mapped to
// scene coordinates. The event is not consumed, so the child still handles it.
bool LivingScene::eventFilter(QObject* watched, QEvent* event) {
  if (watched == _child && event->type() == QEvent::MouseMove) {
    auto* m = static_cast<QMouseEvent*>(event);
    _trackPointer(_child->mapTo(this, m->position()));
  }
  return QWidget::eventFilter(watched, event);
}

// ---- Living surface ----

LivingSurface::LivingSurface(LivingSurfaceParams params, QWidget* parent) : QWidget(parent), _params(std::move(params)) {
  if (_params.child) _params.child->setParent(this);
}

void LivingSurface::setColor(QColor color) {
  _params.color = color;
  update();
}

void LivingSurface::setPulse(bool pulse) {
  _params.pulse = pulse;
  update();
}

bool LivingSurface::event(QEvent* e) {
  // The scene may not be an ancestor yet at construction. A move of a parent higher up sends no
  // ParentChange to this widget, so showing it searches again.
  if (e->type() == QEvent::ParentChange || e->type() == QEvent::Show || e->type() == QEvent::Polish) _findScene();
  if (e->type() == QEvent::Resize && _params.child) _params.child->setGeometry(rect());
  return QWidget::event(e);
}

void LivingSurface::_findScene() {
  LivingScene* s = LivingScene::of(this);
  if (s == _scene.data()) return;
  // Without this the surface would go on repainting for the scene it has left.
  if (_link) disconnect(_link);
  _scene = s;
  if (s) _link = connect(&s->signal(), &_SceneSignal::changed, this, [this] { update(); });
  update();
}

double LivingSurface::pulseAmount() const {
  if (!_scene || !_params.pulse || !_scene->animate()) return 0;
  // Maps the sine to 0..1, one full pulse taking about 4.5 seconds of scene time.
  return (std::sin(1.4 * _scene->signal().time) + 1) * 0.5;
}

std::optional<double> LivingSurface::borderOpacity() const {
  if (!_scene) return std::nullopt;
  // Ranges from 0.18 at rest to 0.32 at the peak of the pulse.
  return 0.18 + 0.14 * pulseAmount();
}

bool LivingSurface::drawsShadow() const { return _scene && _scene->effective().options.shadows; }
bool LivingSurface::blursBackdrop() const { return _scene && _scene->effective().options.backgroundBlur; }

void LivingSurface::paintEvent(QPaintEvent*) {
  if (!_scene) return;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  pintura::CanvasRaster c(p);
  // The half-pixel inset keeps the 1 px border, which is centred on its path, inside the widget.
  const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  QPainterPath forma;
  forma.addRoundedRect(r, _params.radius, _params.radius);
  if (drawsShadow()) c.retanguloArredondado(r.translated(0, 2), _params.radius, _params.radius, Tinta::deCor(_params.color, 0.12).borrada(4));
  if (blursBackdrop()) {
    const double dpr = devicePixelRatioF();
    const QRect area(mapTo(_scene, QPoint(0, 0)), size());
    // The 8 px margin gives the blur real scene pixels beyond the surface's edges; the clip below
    // hides the surplus.
    const QRect fonte = area.adjusted(-8, -8, 8, 8);
    QImage fundo = _scene->backdrop(fonte, dpr);
    // For an area inside the scene the backdrop call above brings the scene's frame up to date,
    // so its serial tells whether the blur made last time still shows the same thing.
    if (_blur.isNull() || !_scene->rect().contains(fonte) || _blurSerial != _scene->frameSerial() || _blurArea != fonte ||
        _blurRatio != dpr) {
      // The image is in device pixels, so the blur grows with the ratio to look the same on each
      // display.
      if (!fundo.isNull()) pintura::desfocar(fundo, fundo.rect(), 3 * dpr);
      _blur = fundo;
      _blurSerial = _scene->frameSerial();
      _blurArea = fonte;
      _blurRatio = dpr;
    }
    if (!_blur.isNull()) {
      p.save();
      p.setClipPath(forma);
      p.drawImage(QRectF(-8, -8, area.width() + 16, area.height() + 16), _blur);
      p.restore();
    }
  }
  // borderOpacity() has a value here because the method returned early without a scene.
  c.retanguloArredondado(r, _params.radius, _params.radius, Tinta::deCor(_params.color, *borderOpacity()).traco(1));
}
