/*
 * Builds the kit's interactive widgets (touch areas, links, icon buttons, options, selectors,
 * switch, checkbox, slider, list row, text fields) and their accessibility nodes. `ControleVorane`
 * brings a mouse click, an activation key and an accessibility press together in `tocar()`, which
 * checks `ativo()`, plays the sound and calls the subclass's `acao()`; the slider handles mouse
 * and keys itself. Each control is set up through a parameter struct that replaces the old one as
 * a whole, after which `atualizarAtivo()` brings focus policy, cursor and pressed state into line.
 * The switch, checkbox and slider do not change their own value: they report the wanted one
 * through a callback and show it once the owner passes it back.
 */
#include "ui/kit/controles.hpp"
#include "ui/kit/animacoes.hpp"

#include "src/l10n/textos.hpp"
#include "src/servicos/som.hpp"

#include <QAccessibleWidget>
#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// The accessibility node of a kit element, answered from its `AcessoVorane`.
class NoAcessivel : public QAccessibleWidget {
public:
  NoAcessivel(QWidget* w, AcessoVorane* acesso) : QAccessibleWidget(w, acesso->papelAcessivel()), _acesso(acesso) {}

  // Asked afresh on each query instead of kept from construction, because an element's role can
  // change: a `LinhaVorane` is a button while active and a list item otherwise.
  QAccessible::Role role() const override { return _acesso->papelAcessivel(); }

  // Only the name comes from the element; every other text, such as the description, is left to
  // Qt's own widget node.
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name) return _acesso->nomeAcessivel();
    return QAccessibleWidget::text(t);
  }

  QAccessible::State state() const override {
    QAccessible::State e = QAccessibleWidget::state();
    // Runs on top of the base state so the element has the last word: `ControleVorane` overwrites
    // `disabled` with its own `ativo()`, which Qt's enabled flag knows nothing about.
    _acesso->estadoAcessivel(e);
    return e;
  }

  QStringList actionNames() const override {
    QStringList nomes = QAccessibleWidget::actionNames();
    QAccessible::State e = state();
    // Press is offered first, and just for these three roles while the element is enabled.
    // `doAction()` does not repeat the check; it relies on `acionarAcessivel()` refusing when the
    // control is inactive.
    if (!e.disabled && (role() == QAccessible::Button || role() == QAccessible::CheckBox || role() == QAccessible::ListItem))
      nomes.prepend(pressAction());
    return nomes;
  }

  void doAction(const QString& nome) override {
    if (nome == pressAction()) {
      _acesso->acionarAcessivel();
      return;
    }
    QAccessibleWidget::doAction(nome);
  }

private:
  AcessoVorane* _acesso;
};

// Qt calls this for objects of every kind. Returning null for anything that is not a kit element
// lets Qt go on to its other factories and its built-in nodes; a returned node belongs to Qt's
// accessibility cache.
QAccessibleInterface* fabricaAcessivel(const QString&, QObject* objeto) {
  auto* w = qobject_cast<QWidget*>(objeto);
  if (!w) return nullptr;
  if (auto* acesso = dynamic_cast<AcessoVorane*>(w)) return new NoAcessivel(w, acesso);
  return nullptr;
}

// A separable box blur of the alpha channel, three passes (close to a Gaussian of the same
// spread); colour channels follow alpha (the image is one premultiplied colour).
QImage desfocar(const QImage& origem, int raio) {
  QImage img = origem.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  const int w = img.width(), h = img.height();
  std::vector<int> alfa(static_cast<std::size_t>(w * h)), tmp(alfa.size());
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) alfa[static_cast<std::size_t>(y * w + x)] = qAlpha(img.pixel(x, y));
  // One blur pass along rows or columns. `n` is the length of a line in the chosen direction and
  // `linhas` the number of such lines; `de` and `para` must be different buffers, since the window
  // still reads neighbours that were already computed.
  const auto passar = [&](std::vector<int>& de, std::vector<int>& para, bool horizontal) {
    const int n = horizontal ? w : h, linhas = horizontal ? h : w;
    for (int l = 0; l < linhas; ++l) {
      for (int i = 0; i < n; ++i) {
        int soma = 0;
        for (int k = -raio; k <= raio; ++k) {
          const int j = i + k;
          // Pixels outside the image count as transparent: they add nothing to the sum, yet the
          // divisor stays the full window (11 for a radius of 5), so the alpha falls off towards
          // the edges.
          if (j < 0 || j >= n) continue;
          soma += horizontal ? de[static_cast<std::size_t>(l * w + j)] : de[static_cast<std::size_t>(j * w + l)];
        }
        const int v = soma / (2 * raio + 1);
        if (horizontal) para[static_cast<std::size_t>(l * w + i)] = v;
        else para[static_cast<std::size_t>(i * w + l)] = v;
      }
    }
  };
  // Each round goes from `alfa` to `tmp` and back, so the result is in `alfa` again whatever the
  // number of rounds.
  for (int passe = 0; passe < 3; ++passe) {
    passar(alfa, tmp, true);
    passar(tmp, alfa, false);
  }
  // One colour: the opaque colour at the centre, premultiplied by the blurred alpha.
  const QColor base = QColor::fromRgba(origem.pixel(w / 2, h / 2));
  // The centre pixel must lie inside the shape, as it supplies the colour of the whole result. For
  // the thumb glow the image is 52 wide and its centre, 26, falls in the octagon drawn from 16 to
  // 36.
  const int br = base.red(), bg = base.green(), bb = base.blue();
  for (int y = 0; y < h; ++y) {
    auto* linha = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < w; ++x) {
      const int a = alfa[static_cast<std::size_t>(y * w + x)];
      // The format expects premultiplied colours and `qRgba` does not multiply by itself. A red of
      // 200 at alpha 51 is stored as 200 * 51 / 255 = 40.
      linha[x] = qRgba(br * a / 255, bg * a / 255, bb * a / 255, a);
    }
  }
  return img;
}

// The switch thumb's glow: the accent octagon blurred by 8, at opacity 0.6 (drawn with the
// wanted opacity on top).
const QImage& brilhoPolegar() {
  // Built when first asked for and kept for the rest of the run, so painting a switch costs one
  // image draw and not a blur.
  static const QImage img = [] {
    // Three passes of radius 5 spread the shape by at most 15 pixels, so a margin of 16 keeps the
    // glow from being cut at the image border. `AlternadorVorane::paintEvent` offsets the image by
    // the same 16; change both together.
    constexpr int margem = 16;
    QImage base(20 + 2 * margem, 20 + 2 * margem, QImage::Format_ARGB32_Premultiplied);
    base.fill(Qt::transparent);
    {
      QPainter p(&base);
      p.setRenderHint(QPainter::Antialiasing);
      p.fillPath(tema::caminhoBisel(QRectF(margem, margem, 20, 20), 5), tema::cor(tema::cores::acento));
    }
    return desfocar(base, 5);
  }();
  return img;
}

}  // namespace

// ---- AcessoVorane ----

void AcessoVorane::instalar() {
  // The static initialiser runs once per process, so every control can call this from its
  // constructor without the factory being registered again.
  static const bool instalado = [] {
    QAccessible::installFactory(fabricaAcessivel);
    return true;
  }();
  (void)instalado;
}

// ---- ControleVorane ----

ControleVorane::ControleVorane(QWidget* pai) : QWidget(pai) {
  AcessoVorane::instalar();
  setAttribute(Qt::WA_Hover);
}

// The single way into `acao()`. That call stays last because the action may delete the control; no
// member may be touched after it.
void ControleVorane::tocar() {
  if (!ativo()) return;
  if (comSom()) Som::toque();
  acao();
}

// Subclasses call this first and then add their own flags, such as checkable or selectable.
void ControleVorane::estadoAcessivel(QAccessible::State& estado) const {
  estado.disabled = !ativo();
  estado.focusable = ativo();
  estado.pressed = _pressionado;
}

bool ControleVorane::acionarAcessivel() {
  if (!ativo()) return false;
  tocar();
  return true;
}

// Has to run after every change of parameters that can alter `ativo()`; nothing else updates the
// focus policy and the cursor.
void ControleVorane::atualizarAtivo() {
  const bool a = ativo();
  setFocusPolicy(a ? Qt::StrongFocus : Qt::NoFocus);
  if (a) setCursor(Qt::PointingHandCursor);
  else unsetCursor();
  if (!a) {
    // Changing the focus policy does not take away focus the control already has, so it is dropped
    // by hand. Ending the press means that a later release does nothing, even if the control is
    // active again by then.
    if (hasFocus()) clearFocus();
    definirPressionado(false);
  }
  update();
}

// The line is centred on `forma`, so half its 1.5 width falls outside the path. Callers must leave
// that room inside the widget: `ToqueVorane` insets its shape by 1, enough for the 0.75.
void ControleVorane::desenharFoco(QPainter& p, const QPainterPath& forma) const {
  if (!focoDeTeclado()) return;
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(tema::cor(tema::cores::acento), 1.5, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
  p.setBrush(Qt::NoBrush);
  p.drawPath(forma);
  p.restore();
}

void ControleVorane::definirPressionado(bool p) {
  // Repeated values stop here, so `pressionadoMudou()` runs once per real change; the row's ripple
  // depends on that.
  if (p == _pressionado) return;
  _pressionado = p;
  pressionadoMudou();
  update();
}

void ControleVorane::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton || !ativo()) {
    // Ignored events go on to the parent, so other buttons and presses on an inactive control
    // still reach whatever contains it.
    e->ignore();
    return;
  }
  // Cleared here as well as in `focusInEvent`, because a click on a control that already has focus
  // brings no new focus event and the keyboard ring would stay.
  _focoTeclado = false;
  definirPressionado(true);
  e->accept();
}

void ControleVorane::mouseMoveEvent(QMouseEvent* e) {
  // Leaving the control cancels the press for good: coming back with the button held does not
  // restore it, and the release then does nothing.
  if (_pressionado && !rect().contains(e->position().toPoint())) definirPressionado(false);
  e->ignore();
}

void ControleVorane::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) {
    e->ignore();
    return;
  }
  // Remembered first, since the next call clears it. An action needs both a press that is still
  // valid and a release inside the control.
  const bool era = _pressionado;
  definirPressionado(false);
  if (era && rect().contains(e->position().toPoint())) tocar();
  e->accept();
}

void ControleVorane::keyPressEvent(QKeyEvent* e) {
  const int k = e->key();
  if ((k == Qt::Key_Space || k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Select) && ativo()) {
    // A held key acts once, but its repeats are still accepted so that they do not travel on to a
    // parent that would react to them.
    if (!e->isAutoRepeat()) tocar();
    e->accept();
    return;
  }
  QWidget::keyPressEvent(e);
}

void ControleVorane::focusInEvent(QFocusEvent* e) {
  // Focus that comes back with the window (or after a pop-up) keeps the way it came first.
  switch (e->reason()) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason: _focoTeclado = true; break;
    case Qt::ActiveWindowFocusReason:
    case Qt::PopupFocusReason: break;
    // Clicks and plain `setFocus()` calls end up here and show no ring; it is kept for focus that
    // was moved by keyboard.
    default: _focoTeclado = false; break;
  }
  update();
  QWidget::focusInEvent(e);
}

void ControleVorane::focusOutEvent(QFocusEvent* e) {
  // The counterpart of `focusInEvent`: when the window or a pop-up takes the focus, the flag is
  // kept so the ring can return with it.
  if (e->reason() != Qt::ActiveWindowFocusReason && e->reason() != Qt::PopupFocusReason) _focoTeclado = false;
  // Without focus the matching release may not arrive, so the control must not stay drawn as
  // pressed.
  definirPressionado(false);
  update();
  QWidget::focusOutEvent(e);
}

void ControleVorane::enterEvent(QEnterEvent* e) {
  _sobre = true;
  update();
  QWidget::enterEvent(e);
}

void ControleVorane::leaveEvent(QEvent* e) {
  _sobre = false;
  update();
  QWidget::leaveEvent(e);
}

// ---- AnimacaoEstado ----

AnimacaoEstado::AnimacaoEstado(int duracaoMs, QEasingCurve curva, QObject* pai, std::function<void()> aoMudar)
    : QObject(pai), _curva(std::move(curva)), _duracaoMs(duracaoMs), _aoMudar(std::move(aoMudar)) {
  // The animation runs linearly so that `_valor` is plain progress. The curve is kept apart in
  // `_curva`, which lets the switch blend its colours with `valor()` and move its thumb with
  // `suavizado()`.
  _anim.setEasingCurve(QEasingCurve::Linear);
  connect(&_anim, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
    _valor = v.toDouble();
    if (_aoMudar) _aoMudar();
  });
}

void AnimacaoEstado::ir(double alvo) {
  // Stopped before `_valor` is read, so the new run starts exactly from what is on screen now.
  _anim.stop();
  if (animacoes::desligadas() || _duracaoMs <= 0 || alvo == _valor) {
    pular(alvo);
    return;
  }
  // A change that starts half-way takes the time that is left of the whole.
  const double falta = std::abs(alvo - _valor);
  // With a duration of 160, turning back at 0.25 towards 0 takes 160 * 0.25 = 40 ms. Distances
  // over 1 are capped at the full duration, and the floor of 1 ms avoids a zero-length animation
  // for tiny differences.
  _anim.setDuration(std::max(1, static_cast<int>(std::lround(_duracaoMs * std::min(1.0, falta)))));
  _anim.setStartValue(_valor);
  _anim.setEndValue(alvo);
  _anim.start();
}

// Sets the value at once. The running animation is stopped first, or its next tick would overwrite
// the value; `_aoMudar` is called even when the value is the same.
void AnimacaoEstado::pular(double valor) {
  _anim.stop();
  _valor = valor;
  if (_aoMudar) _aoMudar();
}

// ---- ToqueVorane ----

ToqueVorane::ToqueVorane(QWidget* filho, ParamsToque params, QWidget* pai) : ControleVorane(pai) {
  // The grid must be in place before `definirFilho()`, which fetches it from `layout()` with an
  // unchecked cast. For the same reason this widget's layout must not be swapped for one of
  // another type.
  auto* grade = new QGridLayout(this);
  grade->setContentsMargins(0, 0, 0, 0);
  definirFilho(filho);
  definir(std::move(params));
}

// Subclasses with their own parameters translate them into `ParamsToque` and call this by its
// qualified name. The parameters are stored before `atualizarAtivo()` so that the new ones decide
// whether the control is active.
void ToqueVorane::definir(ParamsToque params) {
  _params = std::move(params);
  setToolTip(_params.dica);
  setAccessibleName(_params.rotulo);
  const int lado = static_cast<int>(std::ceil(_params.tamanhoMinimo));
  setMinimumSize(lado, lado);
  atualizarAtivo();
  updateGeometry();
}

void ToqueVorane::definirFilho(QWidget* filho) {
  // Passing the current child again must do nothing: going on would delete the very widget being
  // set.
  if (filho == _filho) return;
  auto* grade = static_cast<QGridLayout*>(layout());
  if (_filho) {
    grade->removeWidget(_filho);
    // The control owns its child, so the replaced one is deleted at once; callers must not keep a
    // pointer to it. A null `filho` just leaves the control empty.
    delete _filho;
  }
  _filho = filho;
  if (_filho) grade->addWidget(_filho, 0, 0, Qt::AlignCenter);
}

void ToqueVorane::estadoAcessivel(QAccessible::State& estado) const {
  ControleVorane::estadoAcessivel(estado);
  // Tests whether a choice was given, not whether it is true: a stored `false` is announced as
  // selectable but not selected, and no value means the control has no selection state.
  if (_params.selecionado) {
    estado.selectable = true;
    estado.selected = *_params.selecionado;
  }
}

QSize ToqueVorane::minimumSizeHint() const {
  const int lado = static_cast<int>(std::ceil(_params.tamanhoMinimo));
  return QWidget::minimumSizeHint().expandedTo(QSize(lado, lado));
}

void ToqueVorane::acao() {
  // Copied: the action may replace this control's parameters or delete it.
  const auto f = _params.aoTocar;
  if (f) f();
}

void ToqueVorane::paintEvent(QPaintEvent*) {
  if (!focoDeTeclado()) return;
  // Qt allows one active painter per widget, so a subclass that paints first must have ended its
  // own painter before it calls this method.
  QPainter p(this);
  desenharFoco(p, formaFoco());
}

QPainterPath ToqueVorane::formaFoco() const {
  return tema::caminhoChanfro(QRectF(rect()).adjusted(1, 1, -1, -1), 6);
}

// ---- LinkVorane ----

LinkVorane::LinkVorane(QString texto, ParamsLink params, QWidget* pai) : ToqueVorane(nullptr, {}, pai) {
  definir(std::move(texto), std::move(params));
}

void LinkVorane::definir(QString texto, ParamsLink params) {
  _texto = std::move(texto);
  _link = std::move(params);
  // The callback stays in `_link` too, where `corTexto()` looks at it to choose between the link
  // colour and the muted one of an inactive link.
  ToqueVorane::definir({.aoTocar = _link.aoTocar, .rotulo = _texto});
  updateGeometry();
}

QColor LinkVorane::corTexto() const { return _link.aoTocar ? _link.cor : tema::cor(tema::cores::textoApagado); }

tema::EstiloTexto LinkVorane::estilo() const {
  return tema::corpoEstilo(_link.tamanho, {.cor = corTexto(), .peso = _link.peso});
}

QSize LinkVorane::sizeHint() const {
  const auto e = estilo();
  // The extra 16 and 8 are twice the insets of 8 and 4 used in `paintEvent`. A text 20.3 wide asks
  // for 21 + 16 = 37 and is then raised to the minimum of 44.
  const QSize s(static_cast<int>(std::ceil(tema::larguraTexto(e, _texto))) + 16,
                static_cast<int>(std::ceil(e.alturaLinha())) + 8);
  return s.expandedTo(QSize(44, 44));
}

void LinkVorane::paintEvent(QPaintEvent* e) {
  QPainter p(this);
  p.setRenderHint(QPainter::TextAntialiasing);
  tema::desenharTexto(p, QRectF(rect()).adjusted(8, 4, -8, -4), estilo(), _texto, Qt::AlignCenter, 1);
  p.end();
  ToqueVorane::paintEvent(e);
}

// ---- IconeToque ----

IconeToque::IconeToque(Gx glifo, ParamsIconeToque params, QWidget* pai) : ToqueVorane(nullptr, {}, pai), _glifo(glifo) {
  definir(std::move(params));
}

// With a child element `_glifo` stays empty: the size then comes from the layout and `paintEvent`
// draws no icon of its own.
IconeToque::IconeToque(QWidget* elemento, ParamsIconeToque params, QWidget* pai) : ToqueVorane(elemento, {}, pai) {
  definir(std::move(params));
}

void IconeToque::definir(ParamsIconeToque params) {
  _icone = std::move(params);
  aplicar();
}

void IconeToque::definirGlifo(Gx glifo) {
  _glifo = glifo;
  aplicar();
}

// Rebuilds all base parameters from `_icone`, with the label doing double duty as accessible name
// and tooltip. Both the parameters and the glyph can change alone, and each change ends here.
void IconeToque::aplicar() {
  ToqueVorane::definir({.aoTocar = _icone.aoTocar, .rotulo = _icone.rotulo, .dica = _icone.rotulo, .tamanhoMinimo = 48});
  updateGeometry();
  update();
}

QColor IconeToque::corGlifo() const { return _icone.aoTocar ? _icone.cor : tema::cor(tema::cores::textoApagado); }

double IconeToque::opacidadeGlifo() const { return _icone.aoTocar ? 1.0 : 0.5; }

QSize IconeToque::sizeHint() const {
  if (!_glifo) return ToqueVorane::sizeHint().expandedTo(QSize(48, 48));
  const int lado = static_cast<int>(std::ceil(_icone.tamanho));
  return QSize(lado, lado).expandedTo(QSize(48, 48));
}

void IconeToque::paintEvent(QPaintEvent* e) {
  // The painter lives only in this block. It is gone before the base class opens its own, and the
  // lowered opacity of an inactive icon does not carry over to what the base draws.
  if (_glifo) {
    QPainter p(this);
    p.setOpacity(opacidadeGlifo());
    const double t = _icone.tamanho;
    icones::desenhar(p, *_glifo, QRectF((width() - t) / 2, (height() - t) / 2, t, t), corGlifo());
  }
  ToqueVorane::paintEvent(e);
}

// ---- OpcaoVorane ----

OpcaoVorane::OpcaoVorane(QString rotulo, ParamsOpcao params, QWidget* pai) : ToqueVorane(nullptr, {}, pai) {
  definir(std::move(rotulo), std::move(params));
}

void OpcaoVorane::definir(QString rotulo, ParamsOpcao params) {
  _rotulo = std::move(rotulo);
  _opcao = std::move(params);
  // `selecionado` is given a value here even when the option is off, so an option is announced as
  // selectable in both states.
  ToqueVorane::definir({.aoTocar = _opcao.aoTocar, .rotulo = _rotulo, .selecionado = _opcao.selecionada});
  updateGeometry();
  update();
}

tema::EstiloTexto OpcaoVorane::estilo() const {
  return tema::corpoEstilo(13, {.cor = _opcao.selecionada ? QColor(Qt::white) : tema::cor(tema::cores::textoApagado), .peso = 800});
}

QSize OpcaoVorane::sizeHint() const {
  const auto e = estilo();
  const QSize s(static_cast<int>(std::ceil(tema::larguraTexto(e, _rotulo))) + 24,
                static_cast<int>(std::ceil(e.alturaLinha())) + 14);
  return s.expandedTo(QSize(44, 44));
}

// The visible plate hugs the text while the widget keeps its larger touch area. With a line height
// of 18 the plate is 32 high and sits 6 from the top and bottom of a 44 high widget, which leaves
// room for the focus outline.
QRectF OpcaoVorane::placa() const {
  const auto e = estilo();
  const double w = std::min<double>(width(), std::ceil(tema::larguraTexto(e, _rotulo)) + 24);
  const double h = std::min<double>(height(), std::ceil(e.alturaLinha()) + 14);
  return {(width() - w) / 2, (height() - h) / 2, w, h};
}

QPainterPath OpcaoVorane::formaFoco() const { return tema::caminhoChanfro(placa().adjusted(-2.5, -2.5, 2.5, 2.5), 7.5); }

void OpcaoVorane::paintEvent(QPaintEvent* e) {
  QPainter p(this);
  p.setRenderHint(QPainter::TextAntialiasing);
  const bool sel = _opcao.selecionada;
  const QRectF r = placa();
  tema::pintarPainel(p, r, tema::cor(sel ? tema::cores::acentoEscuro : tema::cores::superficie, 0.88),
                     tema::cor(sel ? tema::cores::acento : tema::cores::borda), 6);
  // Insets of 12 and 7 undo the 24 and 14 that `placa()` and `sizeHint()` add around the text; all
  // three have to change together.
  tema::desenharTexto(p, r.adjusted(12, 7, -12, -7), estilo(), _rotulo, Qt::AlignCenter, 1);
  p.end();
  ToqueVorane::paintEvent(e);
}

// ---- SeletorVoraneBase ----

SeletorVoraneBase::SeletorVoraneBase(QWidget* pai) : ToqueVorane(nullptr, {}, pai) {}

// The derived selector describes its current look here; opening the list and stepping through it
// stay behind `abrir()` and `passo()`.
void SeletorVoraneBase::aparentar(Aparencia a) {
  _a = std::move(a);
  _rotuloAtual = _a.rotuloAtual;
  ParamsToque t;
  // An inactive selector is left without a callback, which is how the touch layer beneath learns
  // that there is nothing to trigger.
  if (_a.ativo) t.aoTocar = [this] { (void)abrir(); };
  // Trimming removes the joining space when either part is empty, so a selector without a label is
  // announced by its current value alone.
  t.rotulo = (_a.rotulo + QLatin1Char(' ') + _a.rotuloAtual).trimmed();
  ToqueVorane::definir(std::move(t));
  setSizePolicy(_a.expandir ? QSizePolicy::Expanding : QSizePolicy::Maximum, QSizePolicy::Fixed);
  updateGeometry();
  update();
}

tema::EstiloTexto SeletorVoraneBase::estilo() const { return tema::corpoEstilo(_a.compacto ? 13.5 : 15, {.peso = 700}); }

QSizeF SeletorVoraneBase::tamanhoConteudo() const {
  const auto e = estilo();
  const double mx = _a.compacto ? 8 : 12, my = _a.compacto ? 6 : 8;
  // Text, a gap of 4, the 14 wide arrow and both margins. In compact form a text 60 wide gives 60
  // + 18 + 16 = 94. `paintEvent` takes the same 18 off the text area and uses the same margins.
  return {std::ceil(tema::larguraTexto(e, _rotuloAtual)) + 4 + 14 + 2 * mx, std::ceil(e.alturaLinha()) + 2 * my};
}

QSize SeletorVoraneBase::sizeHint() const {
  const QSizeF s = tamanhoConteudo();
  return QSize(static_cast<int>(std::ceil(s.width())), static_cast<int>(std::ceil(s.height()))).expandedTo(QSize(44, 44));
}

QRectF SeletorVoraneBase::placa() const {
  const QSizeF s = tamanhoConteudo();
  const double w = _a.expandir ? width() : std::min<double>(width(), s.width());
  const double h = std::min<double>(height(), s.height());
  return {(width() - w) / 2, (height() - h) / 2, w, h};
}

void SeletorVoraneBase::keyPressEvent(QKeyEvent* e) {
  if (!ativo()) {
    ToqueVorane::keyPressEvent(e);
    return;
  }
  // Must be tested before the switch below, where Down without Alt steps the value instead of
  // opening the list.
  const bool abrirLista = e->key() == Qt::Key_F4 || (e->key() == Qt::Key_Down && (e->modifiers() & Qt::AltModifier));
  if (abrirLista) {
    tocar();
    e->accept();
    return;
  }
  switch (e->key()) {
    case Qt::Key_Down:
    // Arrow keys change the choice directly, without opening the list; keys not handled here,
    // Space and Enter included, go to the base class, which activates the control.
    case Qt::Key_Right: passo(+1); break;
    case Qt::Key_Up:
    case Qt::Key_Left: passo(-1); break;
    default: ToqueVorane::keyPressEvent(e); return;
  }
  e->accept();
}

QPainterPath SeletorVoraneBase::formaFoco() const { return tema::caminhoChanfro(placa().adjusted(-2.5, -2.5, 2.5, 2.5), 7.5); }

void SeletorVoraneBase::paintEvent(QPaintEvent* e) {
  QPainter p(this);
  p.setRenderHint(QPainter::TextAntialiasing);
  const QRectF r = placa();
  tema::pintarPainel(p, r, tema::cor(tema::cores::superficie, 0.85), tema::cor(tema::cores::borda), 6);
  const double mx = _a.compacto ? 8 : 12, my = _a.compacto ? 6 : 8;
  const QRectF dentro = r.adjusted(mx, my, -mx, -my);
  // When the control is squeezed below the arrow's 18, the text area shrinks to zero instead of
  // becoming negative.
  const QRectF texto(dentro.left(), dentro.top(), std::max(0.0, dentro.width() - 18), dentro.height());
  tema::desenharTexto(p, texto, estilo(), _rotuloAtual, Qt::AlignLeft | Qt::AlignVCenter, 1);
  icones::desenhar(p, Gx::baixo, QRectF(dentro.right() - 14, dentro.center().y() - 7, 14, 14), tema::cor(tema::cores::acento));
  p.end();
  ToqueVorane::paintEvent(e);
}

// ---- AlternadorVorane ----

AlternadorVorane::AlternadorVorane(ParamsAlternador params, QWidget* pai)
    : ControleVorane(pai), _transicao(160, QEasingCurve::OutCubic, this, [this] { update(); }) {
  // The 52 by 26 track is centred in this size, leaving 4 at each side; the focus outline, 3
  // outside the track and 0.75 of line beyond that, just fits.
  setFixedSize(60, 44);
  _params = std::move(params);
  // Jumps to the initial value so that a switch created in the on state does not animate when it
  // first appears.
  _transicao.pular(_params.valor ? 1 : 0);
  setAccessibleName(_params.rotulo);
  atualizarAtivo();
}

void AlternadorVorane::definir(ParamsAlternador params) {
  // Compared before the parameters are moved in. The transition starts on a real change only, so
  // an owner that passes the same value again does not disturb a running one.
  const bool mudou = params.valor != _params.valor;
  _params = std::move(params);
  setAccessibleName(_params.rotulo);
  if (mudou) _transicao.ir(_params.valor ? 1 : 0);
  atualizarAtivo();
}

void AlternadorVorane::definirValor(bool valor) {
  // Goes through `definir()` with a full copy, which keeps the callback and label and animates the
  // change as any other.
  ParamsAlternador p = _params;
  p.valor = valor;
  definir(std::move(p));
}

void AlternadorVorane::estadoAcessivel(QAccessible::State& estado) const {
  ControleVorane::estadoAcessivel(estado);
  estado.checkable = true;
  estado.checked = _params.valor;
}

// Only reports the wanted value. The thumb stays where it is until the owner calls `definir()` or
// `definirValor()`, so an owner can refuse the change by doing nothing.
void AlternadorVorane::acao() {
  const auto f = _params.aoMudar;
  const bool novo = !_params.valor;
  if (f) f(novo);
}

void AlternadorVorane::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const double t = _transicao.valor();
  const QRectF trilho((width() - 52) / 2.0, (height() - 26) / 2.0, 52, 26);
  const QColor fundo = tema::misturar(tema::cor(tema::cores::painelEscuro), tema::cor(tema::cores::acentoEscuro), t);
  const QColor borda = tema::misturar(tema::cor(tema::cores::borda), tema::cor(tema::cores::acento), t);
  p.fillPath(tema::caminhoBisel(trilho, 7), fundo);
  p.setPen(QPen(borda, 1.4, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
  p.drawPath(tema::caminhoBisel(trilho.adjusted(0.7, 0.7, -0.7, -0.7), 6.7));
  // The thumb moves with an ease-out curve inside the track's margin of 3.
  const double x0 = trilho.left() + 3, x1 = trilho.right() - 3 - 20;
  // The thumb travels 52 - 3 - 3 - 20 = 26. In the fixed width of 60 the track starts at 4, so the
  // thumb's left edge goes from 7 to 33 and is at 20 when the eased progress is 0.5.
  const QRectF polegar(x0 + (x1 - x0) * _transicao.suavizado(), trilho.top() + 3, 20, 20);
  if (t > 0) {
    const QImage& brilho = brilhoPolegar();
    p.save();
    p.setOpacity(0.6 * t);
    // Moved back by the margin around the octagon in the glow image, so the blurred shape lies
    // exactly behind the thumb.
    p.drawImage(QPointF(polegar.left() - 16, polegar.top() - 16), brilho);
    p.restore();
  }
  p.setPen(Qt::NoPen);
  p.fillPath(tema::caminhoBisel(polegar, 5), tema::misturar(tema::cor(tema::cores::textoApagado), tema::cor(tema::cores::acento), t));
  desenharFoco(p, tema::caminhoBisel(trilho.adjusted(-3, -3, 3, 3), 9));
}

// ---- MarcadorVorane ----

MarcadorVorane::MarcadorVorane(QWidget* rotulo, ParamsMarcador params, QWidget* pai)
    : ControleVorane(pai), _rotulo(rotulo), _transicao(140, QEasingCurve::Linear, this, [this] { update(); }) {
  auto* linha = new QHBoxLayout(this);
  // The left 44 are the touch area in which `paintEvent` draws the box by hand, from 10 to 34; the
  // label starts 4 after it.
  linha->setContentsMargins(44 + 4, 0, 0, 0);
  linha->setSpacing(0);
  if (_rotulo) linha->addWidget(_rotulo, 1, Qt::AlignVCenter);
  setMinimumHeight(44);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  _params = std::move(params);
  _transicao.pular(_params.valor ? 1 : 0);
  atualizarAtivo();
}

void MarcadorVorane::definir(ParamsMarcador params) {
  const bool mudou = params.valor != _params.valor;
  _params = std::move(params);
  if (mudou) _transicao.ir(_params.valor ? 1 : 0);
  atualizarAtivo();
}

void MarcadorVorane::definirValor(bool valor) {
  ParamsMarcador p = _params;
  p.valor = valor;
  definir(std::move(p));
}

QString MarcadorVorane::nomeAcessivel() const {
  // The name is taken from the label at the time of the query, so it follows a text that changes.
  // Another kind of widget gives its accessible name, and without a label the name is empty.
  if (auto* t = qobject_cast<TextoVorane*>(_rotulo)) return t->texto();
  return _rotulo ? _rotulo->accessibleName() : QString();
}

void MarcadorVorane::estadoAcessivel(QAccessible::State& estado) const {
  ControleVorane::estadoAcessivel(estado);
  estado.checkable = true;
  estado.checked = _params.valor;
}

// As with the switch, the new value is only proposed; the check mark changes when the owner sets
// it.
void MarcadorVorane::acao() {
  const auto f = _params.aoMudar;
  const bool novo = !_params.valor;
  if (f) f(novo);
}

void MarcadorVorane::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const double t = _transicao.valor();
  const QRectF caixa(10, (height() - 24) / 2.0, 24, 24);
  p.fillPath(tema::caminhoBisel(caixa, 6), tema::misturar(tema::cor(tema::cores::painelEscuro), tema::cor(tema::cores::acentoEscuro), t));
  p.setPen(QPen(tema::misturar(tema::cor(tema::cores::borda), tema::cor(tema::cores::acento), t), 1.6, Qt::SolidLine, Qt::FlatCap,
                Qt::MiterJoin));
  p.drawPath(tema::caminhoBisel(caixa.adjusted(0.8, 0.8, -0.8, -0.8), 5.6));
  if (t > 0) {
    p.setOpacity(t);
    icones::desenhar(p, Gx::check, QRectF(caixa.center().x() - 8, caixa.center().y() - 8, 16, 16), Qt::white);
    // Restored before the focus outline is drawn, which would otherwise fade along with the check
    // mark.
    p.setOpacity(1);
  }
  desenharFoco(p, tema::caminhoBisel(caixa.adjusted(-4, -4, 4, 4), 8));
}

// ---- DeslizanteVorane ----

namespace {

// The value bubble over the thumb while dragging: a small chamfered teal plate.
class IndicadorValor : public QWidget {
public:
  explicit IndicadorValor(QWidget* pai) : QWidget(pai) {
    // The bubble is a child of the window and lies over unrelated widgets, so mouse events must
    // pass through to them.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
  }

  // `baseCentro` is the middle of the bubble's lower edge in the parent's coordinates. At (100,
  // 50) a bubble 40 wide and 24 high gets its top left corner at (80, 26).
  void mostrar(const QString& texto, const QPoint& baseCentro) {
    _texto = texto;
    const auto e = estilo();
    const int w = static_cast<int>(std::ceil(tema::larguraTexto(e, _texto))) + 16;
    const int h = static_cast<int>(std::ceil(e.alturaLinha())) + 8;
    setGeometry(baseCentro.x() - w / 2, baseCentro.y() - h, w, h);
    // Brings the bubble above siblings that were created or raised after it.
    raise();
    show();
    update();
  }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(tema::caminhoChanfro(QRectF(rect()), 5), tema::cor(tema::cores::acentoEscuro));
    tema::desenharTexto(p, QRectF(rect()), estilo(), _texto, Qt::AlignCenter, 1);
  }

private:
  static tema::EstiloTexto estilo() { return tema::corpoEstilo(12, {.peso = 800}); }
  QString _texto;
};

}  // namespace

void pintarPolegarChanfrado(QPainter& p, const QPointF& centro) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF r(centro.x() - 9, centro.y() - 9, 18, 18);
  // The shadow's opacity is rounded to a step of 1/255: 255 * 0.54 = 137.7 becomes 138.
  p.fillPath(tema::caminhoBisel(r.translated(0, 1.5), 3.5), tema::cor(tema::cores::preto, qRound(255 * 0.54) / 255.0));
  p.fillPath(tema::caminhoBisel(r, 3.5), Qt::white);
  p.setPen(QPen(tema::cor(tema::cores::acento), 2, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
  p.setBrush(Qt::NoBrush);
  // The path is inset by 1 because the line is 2 wide, so the outline stays inside the 18 by 18
  // thumb.
  p.drawPath(tema::caminhoBisel(r.adjusted(1, 1, -1, -1), 3));
  p.restore();
}

DeslizanteVorane::DeslizanteVorane(ParamsDeslizante params, QWidget* pai) : ControleVorane(pai) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setMinimumHeight(44);
  definir(std::move(params));
}

// The bubble's parent is the window, not the slider, so it would outlive the slider if it were not
// deleted here.
DeslizanteVorane::~DeslizanteVorane() { delete _indicador.data(); }

void DeslizanteVorane::definir(ParamsDeslizante params) {
  _params = std::move(params);
  // A reversed range collapses to the single value `minimo`. The `std::clamp` calls below need
  // this, as their behaviour is undefined when the lower bound is above the upper one.
  if (_params.maximo < _params.minimo) _params.maximo = _params.minimo;
  setAccessibleName(_params.rotulo);
  atualizarAtivo();
  if (!ativo() && _arrastando) {
    // Becoming inactive during a drag ends it here without a call to `aoFinalizar`; the release
    // that follows finds no drag and is ignored.
    _arrastando = false;
    mostrarIndicador(false);
  }
  // Owners usually answer `aoMudar` by calling this with a new value and label, so the bubble is
  // moved and rewritten while the drag goes on.
  if (_arrastando) mostrarIndicador(true);
  update();
}

void DeslizanteVorane::definirValor(double valor) {
  ParamsDeslizante p = _params;
  p.valor = valor;
  definir(std::move(p));
}

double DeslizanteVorane::valorMostrado() const {
  // `std::clamp` would let a NaN through and infinities would pick an end of the range, so any
  // value that is not finite is shown as the minimum.
  if (!std::isfinite(_params.valor)) return _params.minimo;
  return std::clamp(_params.valor, _params.minimo, _params.maximo);
}

double DeslizanteVorane::inicioTrilho() const { return 20; }
// Held at least 1 beyond the start, so `valorEm()` does not divide by zero in a very narrow
// slider. At a width of 200 the track runs from 20 to 180.
double DeslizanteVorane::fimTrilho() const { return std::max(inicioTrilho() + 1, width() - 20.0); }

QPointF DeslizanteVorane::centroPolegar() const {
  const double faixa = _params.maximo - _params.minimo;
  // An empty range puts the thumb at the start. Otherwise, for 0 to 10 at width 200, a value of
  // 2.5 gives 0.25 and a centre at 20 + 0.25 * 160 = 60.
  const double f = faixa > 0 ? (valorMostrado() - _params.minimo) / faixa : 0;
  return {inicioTrilho() + f * (fimTrilho() - inicioTrilho()), height() / 2.0};
}

double DeslizanteVorane::ajustar(double v) const {
  v = std::clamp(v, _params.minimo, _params.maximo);
  const double faixa = _params.maximo - _params.minimo;
  if (_params.divisoes && *_params.divisoes > 0 && faixa > 0) {
    const double passo = faixa / *_params.divisoes;
    // Snaps to the nearest division, counted from `minimo`. With a range of 0 to 1 and 4 divisions
    // the step is 0.25, and 0.6 becomes round(2.4) * 0.25 = 0.5.
    v = _params.minimo + std::round((v - _params.minimo) / passo) * passo;
  }
  // Clamped again because the multiplication can land slightly past `maximo` through
  // floating-point rounding.
  return std::clamp(v, _params.minimo, _params.maximo);
}

// The inverse of `centroPolegar()`, with snapping added. Positions beyond the ends of the track
// give the end values, so dragging outside the widget still works.
double DeslizanteVorane::valorEm(double x) const {
  const double f = std::clamp((x - inicioTrilho()) / (fimTrilho() - inicioTrilho()), 0.0, 1.0);
  return ajustar(_params.minimo + f * (_params.maximo - _params.minimo));
}

void DeslizanteVorane::reportar(double v) {
  // Mouse moves that snap to the same value are reported once. `_ultimo` is the last value sent,
  // not the one the owner accepted, and must be reset before each new interaction.
  if (_ultimo && *_ultimo == v) return;
  _ultimo = v;
  const auto f = _params.aoMudar;
  if (f) f(v);
}

void DeslizanteVorane::estadoAcessivel(QAccessible::State& estado) const { ControleVorane::estadoAcessivel(estado); }

void DeslizanteVorane::mostrarIndicador(bool mostrar) {
  // The bubble shows `rotulo`, so a slider without a label has none.
  if (!mostrar || _params.rotulo.isEmpty() || !window()) {
    if (_indicador) _indicador->hide();
    return;
  }
  // Made on first use and parented to the window, because a child of the slider would be clipped
  // to the slider's own area.
  if (!_indicador) _indicador = new IndicadorValor(window());
  const QPointF centro = centroPolegar();
  // The thumb reaches 9 above its centre, so a base 14 above it leaves a gap of 5 under the
  // bubble.
  const QPoint base = mapTo(window(), QPoint(qRound(centro.x()), qRound(centro.y() - 14)));
  static_cast<IndicadorValor*>(_indicador.data())->mostrar(_params.rotulo, base);
}

// Replaces the base handling entirely: a slider has no pressed state and does not go through
// `tocar()`, so the value jumps to the pointer as soon as the button goes down.
void DeslizanteVorane::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton || !ativo()) {
    e->ignore();
    return;
  }
  setFocus(Qt::MouseFocusReason);
  _arrastando = true;
  // Forgets the previous drag, so the first value is reported even when it equals the last one
  // sent back then.
  _ultimo.reset();
  reportar(valorEm(e->position().x()));
  // Comes after the report, so that a value and label set by the owner during the callback are the
  // ones used to place and fill the bubble.
  mostrarIndicador(true);
  update();
  e->accept();
}

void DeslizanteVorane::mouseMoveEvent(QMouseEvent* e) {
  if (!_arrastando) {
    e->ignore();
    return;
  }
  reportar(valorEm(e->position().x()));
  mostrarIndicador(true);
  e->accept();
}

void DeslizanteVorane::mouseReleaseEvent(QMouseEvent* e) {
  if (!_arrastando) {
    e->ignore();
    return;
  }
  reportar(valorEm(e->position().x()));
  _arrastando = false;
  mostrarIndicador(false);
  // Takes the last value reported, since `_params.valor` may not have been updated by the owner.
  // It must be read before the reset on the next line.
  const double fim = _ultimo.value_or(valorMostrado());
  _ultimo.reset();
  update();
  const auto f = _params.aoFinalizar;
  if (f) f(fim);
  e->accept();
}

void DeslizanteVorane::keyPressEvent(QKeyEvent* e) {
  if (!ativo()) {
    QWidget::keyPressEvent(e);
    return;
  }
  const double faixa = _params.maximo - _params.minimo;
  // Without divisions an arrow key moves a twentieth of the range: for 0 to 100 that is 5, and the
  // page keys move 10. With 4 divisions both move 25, because a page step is never smaller than a
  // division.
  const double passo = _params.divisoes && *_params.divisoes > 0 ? faixa / *_params.divisoes : faixa / 20;
  const double atual = valorMostrado();
  std::optional<double> novo;
  switch (e->key()) {
    case Qt::Key_Left:
    case Qt::Key_Down: novo = atual - passo; break;
    case Qt::Key_Right:
    case Qt::Key_Up: novo = atual + passo; break;
    case Qt::Key_PageDown: novo = atual - std::max(passo, faixa / 10); break;
    case Qt::Key_PageUp: novo = atual + std::max(passo, faixa / 10); break;
    case Qt::Key_Home: novo = _params.minimo; break;
    case Qt::Key_End: novo = _params.maximo; break;
    // Space and Enter end up here too and are passed on, skipping the base control's activation.
    default: QWidget::keyPressEvent(e); return;
  }
  e->accept();
  const double v = ajustar(*novo);
  // At either end of the range, or when the range is empty, the key is consumed but no callback
  // runs.
  if (v == atual) return;
  // The reset before the report keeps an old value from suppressing it, and the one after leaves
  // nothing behind for the next drag. Each key press is a complete change, so `aoFinalizar`
  // follows `aoMudar` at once.
  _ultimo.reset();
  reportar(v);
  _ultimo.reset();
  const auto f = _params.aoFinalizar;
  if (f) f(v);
}

void DeslizanteVorane::hideEvent(QHideEvent* e) {
  // Hiding the slider does not hide the bubble, which belongs to the window.
  mostrarIndicador(false);
  ControleVorane::hideEvent(e);
}

void DeslizanteVorane::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  if (!ativo()) p.setOpacity(0.45);
  const QPointF centro = centroPolegar();
  const double y = height() / 2.0;
  const QRectF trilho(inicioTrilho(), y - 2.5, fimTrilho() - inicioTrilho(), 5);
  p.fillRect(trilho, tema::cor(tema::cores::painelEscuro));
  p.fillRect(QRectF(trilho.left(), trilho.top(), centro.x() - trilho.left(), trilho.height()), tema::cor(tema::cores::acento));
  // This halo takes the place of the focus outline of the other controls. Its radius of 20 equals
  // the track's inset, so it is not cut off when the thumb is at an end.
  if (_arrastando || focoDeTeclado() || (sobre() && ativo())) {
    p.setPen(Qt::NoPen);
    p.setBrush(tema::cor(tema::cores::acento, _arrastando || focoDeTeclado() ? 0.18 : 0.08));
    p.drawEllipse(centro, 20, 20);
  }
  pintarPolegarChanfrado(p, centro);
}

// ---- LinhaVorane ----

LinhaVorane::LinhaVorane(ParamsLinha params, QWidget* pai)
    : ControleVorane(pai), _onda(420, QEasingCurve::OutCubic, this, [this] { update(); }) {
  QSizePolicy politica(QSizePolicy::Expanding, QSizePolicy::Preferred);
  // The title and subtitle can each wrap to two lines, so the row's height depends on the width
  // the layout gives it.
  politica.setHeightForWidth(true);
  setSizePolicy(politica);
  // A value of 1 means a finished ripple; starting lower would draw one before anyone has pressed
  // the row.
  _onda.pular(1);
  definir(std::move(params));
}

void LinhaVorane::definir(ParamsLinha params) {
  QWidget* antigoInicio = std::holds_alternative<QWidget*>(_params.icone) ? std::get<QWidget*>(_params.icone) : nullptr;
  QWidget* novoInicio = std::holds_alternative<QWidget*>(params.icone) ? std::get<QWidget*>(params.icone) : nullptr;
  // The row owns the leading and trailing widgets. An old one is deleted unless the new parameters
  // use it again, in either of the two places, so a widget may move from one side to the other.
  // This must happen before `_params` is overwritten.
  if (antigoInicio && antigoInicio != novoInicio && antigoInicio != params.direita) delete antigoInicio;
  if (_params.direita && _params.direita != params.direita && _params.direita != novoInicio) delete _params.direita;
  _params = std::move(params);
  for (QWidget* w : {novoInicio, _params.direita}) {
    if (!w) continue;
    w->setParent(this);
    // Needed because `setParent()` hides the widget.
    w->show();
  }
  setAccessibleName(_params.titulo);
  atualizarAtivo();
  updateGeometry();
  // There is no layout to do this, and if the row keeps its size no resize event will come to
  // place the new widgets.
  posicionar();
  update();
}

tema::EstiloTexto LinhaVorane::estiloTitulo() const { return tema::corpoEstilo(_params.compacta ? 14 : 15, {.peso = 700}); }

tema::EstiloTexto LinhaVorane::estiloSubtitulo() const {
  return tema::corpoEstilo(12.5, {.cor = tema::cor(tema::cores::textoApagado)});
}

namespace {
// A widget's wanted size: its size hint, but never under its minimum (a fixed-size widget such
// as an avatar has no size hint of its own).
QSize tamanhoDe(const QWidget* w) { return w->sizeHint().expandedTo(w->minimumSize()); }
}  // namespace

double LinhaVorane::larguraInicio() const {
  if (std::holds_alternative<Gx>(_params.icone)) return 32;
  // A variant that holds a null widget pointer counts as having no icon, just like one that holds
  // neither kind.
  if (auto* const* w = std::get_if<QWidget*>(&_params.icone); w && *w) return tamanhoDe(*w).width();
  return 0;
}

// The single source for measuring, child placement and painting. Horizontal positions come first,
// as the width left for the text decides its height; vertical positions follow once the row's
// height is known. At width 320 with a glyph and a trailing widget 24 wide, the text starts at 52
// and gets 280 - 52 = 228.
LinhaVorane::Geometria LinhaVorane::geometria(double largura) const {
  Geometria g;
  double x = 8;
  const double li = larguraInicio();
  if (li > 0) {
    g.inicio = QRectF(x, 0, li, 0);
    x += li + 12;
  }
  double fimX = largura - 8;
  if (_params.direita) {
    const QSize s = tamanhoDe(_params.direita);
    g.fim = QRectF(fimX - s.width(), 0, s.width(), s.height());
    fimX -= s.width() + 8;
  }
  // Keeps the width given to text measuring positive when the row is narrower than its fixed
  // parts.
  const double larguraTexto = std::max(1.0, fimX - x);
  double alturaTexto = tema::medirTexto(estiloTitulo(), _params.titulo, larguraTexto, 2).height();
  if (!_params.subtitulo.isEmpty()) alturaTexto += tema::medirTexto(estiloSubtitulo(), _params.subtitulo, larguraTexto, 2).height();
  double alturaInicio = 0;
  if (std::holds_alternative<Gx>(_params.icone)) alturaInicio = 22;
  else if (auto* const* w = std::get_if<QWidget*>(&_params.icone); w && *w) alturaInicio = tamanhoDe(*w).height();
  g.altura = std::max({_params.compacta ? 44.0 : 52.0, alturaTexto + 8, alturaInicio + 8, g.fim.height() + 8});
  g.texto = QRectF(x, (g.altura - alturaTexto) / 2, larguraTexto, alturaTexto);
  g.inicio.setTop((g.altura - alturaInicio) / 2);
  // Has to follow `setTop()`, which keeps the bottom edge and so alters the height.
  g.inicio.setHeight(alturaInicio);
  g.fim.moveTop((g.altura - g.fim.height()) / 2);
  return g;
}

std::vector<QString> LinhaVorane::linhasTitulo() const {
  return tema::diagramar(estiloTitulo(), _params.titulo, geometria(width()).texto.width(), 2);
}

std::vector<QString> LinhaVorane::linhasSubtitulo() const {
  if (_params.subtitulo.isEmpty()) return {};
  return tema::diagramar(estiloSubtitulo(), _params.subtitulo, geometria(width()).texto.width(), 2);
}

QAccessible::Role LinhaVorane::papelAcessivel() const { return ativo() ? QAccessible::Button : QAccessible::ListItem; }

void LinhaVorane::estadoAcessivel(QAccessible::State& estado) const {
  // An inactive row leaves the state as Qt gave it: it is announced as a plain list item and not
  // as a disabled button.
  if (ativo()) {
    ControleVorane::estadoAcessivel(estado);
    estado.selectable = true;
    estado.selected = _params.selecionada;
  }
}

QSize LinhaVorane::sizeHint() const {
  double w = 16 + tema::larguraTexto(estiloTitulo(), _params.titulo);
  if (larguraInicio() > 0) w += larguraInicio() + 12;
  if (_params.direita) w += tamanhoDe(_params.direita).width() + 8;
  // Long titles do not widen the row past 480; they wrap, and the height is computed for the
  // capped width.
  w = std::min(w, 480.0);
  return {static_cast<int>(std::ceil(w)), heightForWidth(static_cast<int>(std::ceil(w)))};
}

QSize LinhaVorane::minimumSizeHint() const { return {120, _params.compacta ? 44 : 52}; }

int LinhaVorane::heightForWidth(int largura) const { return static_cast<int>(std::ceil(geometria(largura).altura)); }

void LinhaVorane::posicionar() {
  // Everything is centred in the computed `altura`, not in `height()`, so a row stretched by its
  // container keeps its content at the top.
  const Geometria g = geometria(width());
  if (auto* const* w = std::get_if<QWidget*>(&_params.icone); w && *w) (*w)->setGeometry(g.inicio.toAlignedRect());
  if (_params.direita) _params.direita->setGeometry(g.fim.toAlignedRect());
}

void LinhaVorane::resizeEvent(QResizeEvent*) { posicionar(); }

void LinhaVorane::acao() {
  const auto f = _params.aoTocar;
  if (f) f();
}

void LinhaVorane::pressionadoMudou() {
  // The hook runs on press and on release, but only a press starts a ripple.
  if (!pressionado()) return;
  _pontoOnda = mapFromGlobal(QCursor::pos());
  // The hook receives no event, so the point comes from the current cursor position, with the
  // centre of the row as fallback when the cursor is elsewhere.
  if (!rect().contains(_pontoOnda.toPoint())) _pontoOnda = QPointF(rect().center());
  if (animacoes::desligadas()) return;
  // Back to zero first: `ir()` scales its duration by the distance left, and a second press during
  // a ripple must run in full.
  _onda.pular(0);
  _onda.ir(1);
}

void LinhaVorane::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  const QRectF r(rect());
  if (_params.selecionada) {
    p.fillRect(r, tema::cor(tema::cores::acento, 0.12));
    p.fillRect(QRectF(0, 0, 3, r.height()), tema::cor(tema::cores::acento));
  }
  if (ativo()) {
    if (sobre()) p.fillRect(r, tema::cor(tema::cores::textoClaro, 0.04));
    if (pressionado()) p.fillRect(r, tema::cor(tema::cores::textoClaro, 0.06));
    const double t = _onda.valor();
    if (t < 1) {
      // The ink ripple: a circle that grows from the press point and fades.
      const double raio = _onda.suavizado() * std::hypot(r.width(), r.height());
      p.save();
      p.setClipRect(r);
      p.setPen(Qt::NoPen);
      // Fades as the circle grows: half-way through, the opacity is 0.05. The final radius is the
      // row's diagonal, so the circle covers the row from any starting point inside it.
      p.setBrush(tema::cor(tema::cores::textoClaro, 0.10 * (1 - t)));
      p.drawEllipse(_pontoOnda, raio, raio);
      p.restore();
    }
  }
  const Geometria g = geometria(r.width());
  if (const Gx* gx = std::get_if<Gx>(&_params.icone))
    icones::desenhar(p, *gx, QRectF(g.inicio.center().x() - 11, g.inicio.center().y() - 11, 22, 22), tema::cor(tema::cores::acento));
  const auto et = estiloTitulo();
  // The title is measured again because its real height, one line or two, decides where the
  // subtitle begins.
  const QSizeF st = tema::medirTexto(et, _params.titulo, g.texto.width(), 2);
  tema::desenharTexto(p, QRectF(g.texto.left(), g.texto.top(), g.texto.width(), st.height()), et, _params.titulo,
                      Qt::AlignLeft | Qt::AlignTop, 2);
  if (!_params.subtitulo.isEmpty())
    tema::desenharTexto(p, QRectF(g.texto.left(), g.texto.top() + st.height(), g.texto.width(), g.texto.height() - st.height()),
                        estiloSubtitulo(), _params.subtitulo, Qt::AlignLeft | Qt::AlignTop, 2);
  desenharFoco(p, tema::caminhoChanfro(r.adjusted(1, 1, -1, -1), 6));
}

// ---- Text fields ----

namespace controles {
DecoracaoCampo campoVorane(const QString& rotulo) {
  return {.rotulo = rotulo,
          .estiloRotulo = tema::corpoEstilo(14, {.cor = tema::cor(tema::cores::textoApagado)}),
          .estiloContador = tema::corpoEstilo(11, {.cor = tema::cor(tema::cores::textoApagado)}),
          .fundo = tema::cor(tema::cores::campo),
          .borda = tema::cor(tema::cores::borda),
          .larguraBorda = 1,
          .bordaFoco = tema::cor(tema::cores::acento),
          .larguraBordaFoco = 2};
}
}  // namespace controles

namespace {
// The box height and the strip below it for the counter; a field with a counter is 56 + 18 = 74
// high.
constexpr int alturaCaixaCampo = 56;
constexpr int alturaContador = 18;
}  // namespace

CampoVorane::CampoVorane(DecoracaoCampo decoracao, QWidget* pai)
    : QWidget(pai), _decoracao(std::move(decoracao)), _editor(new QLineEdit(this)) {
  // The editor shows only the text and cursor; the box, border, label and counter are painted by
  // this widget around it.
  _editor->setFrame(false);
  _editor->setAttribute(Qt::WA_MacShowFocusRect, false);
  _editor->setStyleSheet(QStringLiteral(
      "QLineEdit { background: transparent; border: none; padding: 0; color: %1;"
      " selection-background-color: %2; selection-color: %1;"
      " lineedit-password-character: 8226; }")
                             .arg(tema::corFolha(tema::cores::textoClaro), tema::corFolha(tema::cores::acento, 90)));
  _editor->setFont(tema::corpoEstilo(15).fonte);
  // Focus changes arrive at the editor and not at this widget, whose border and label depend on
  // them.
  _editor->installEventFilter(this);
  _editor->setAccessibleName(_decoracao.rotulo);
  // The text decides whether the label floats, and its length appears in the counter; both are
  // painted here, outside the editor.
  connect(_editor, &QLineEdit::textChanged, this, [this] { update(); });
  setFocusProxy(_editor);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setCursor(Qt::IBeamCursor);
  posicionar();
}

void CampoVorane::definirMaximo(int maximo) {
  // 32767 is the default limit of `QLineEdit` and stands for no limit: zero or a negative number
  // selects it, and `comContador()` shows a counter only below it. Text already longer than a new
  // limit is cut by the editor.
  _editor->setMaxLength(maximo > 0 ? maximo : 32767);
  updateGeometry();
  posicionar();
  update();
}

void CampoVorane::definirDecoracao(DecoracaoCampo decoracao) {
  _decoracao = std::move(decoracao);
  _editor->setAccessibleName(_decoracao.rotulo);
  updateGeometry();
  posicionar();
  update();
}

void CampoVorane::definirFim(QWidget* fim) {
  if (fim == _fim) return;
  // The field owns its end widget, so the old one is gone after this call; null removes it without
  // a replacement.
  delete _fim;
  _fim = fim;
  if (_fim) {
    _fim->setParent(this);
    _fim->show();
  }
  posicionar();
}

bool CampoVorane::focado() const { return _editor->hasFocus(); }

bool CampoVorane::comContador() const { return _editor->maxLength() < 32767; }

QRectF CampoVorane::caixa() const { return {0, 0, static_cast<double>(width()), static_cast<double>(alturaCaixaCampo)}; }

QSize CampoVorane::sizeHint() const { return {280, alturaCaixaCampo + (comContador() ? alturaContador : 0)}; }

QSize CampoVorane::minimumSizeHint() const { return {120, sizeHint().height()}; }

void CampoVorane::posicionar() {
  int direita = 12;
  if (_fim) {
    const QSize s = _fim->sizeHint();
    // In a field 280 wide, an end widget of 48 by 48 is placed at (228, 4), and the editor gets
    // 280 - 12 - 56 = 212. `paintEvent` reserves the same space at the right for the label.
    _fim->setGeometry(width() - s.width() - 4, (alturaCaixaCampo - s.height()) / 2, s.width(), s.height());
    direita = s.width() + 8;
  }
  _editor->setGeometry(12, 24, std::max(10, width() - 12 - direita), 24);
  // Keeps the height in step with the counter. The resize event this can cause calls the method
  // again, which then sets the same height and ends there.
  setFixedHeight(sizeHint().height());
}

void CampoVorane::resizeEvent(QResizeEvent*) { posicionar(); }

bool CampoVorane::eventFilter(QObject* alvo, QEvent* e) {
  // Only watches: the event still goes to the editor, whose own focus handling must not be lost.
  if (alvo == _editor && (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut)) update();
  return QWidget::eventFilter(alvo, e);
}

// Clicks on the label or the padding miss the editor, so the whole box passes the focus on to it.
void CampoVorane::mousePressEvent(QMouseEvent* e) {
  _editor->setFocus(Qt::MouseFocusReason);
  e->accept();
}

void CampoVorane::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::TextAntialiasing);
  const QRectF r = caixa();
  p.fillRect(r, _decoracao.fundo);
  const bool foco = focado();
  const double lb = foco ? _decoracao.larguraBordaFoco : _decoracao.larguraBorda;
  p.setPen(QPen(foco ? _decoracao.bordaFoco : _decoracao.borda, lb, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
  p.setBrush(Qt::NoBrush);
  // Inset by half the line width so that the thicker focus border grows inwards and is not clipped
  // at the widget's edge.
  p.drawRect(r.adjusted(lb / 2, lb / 2, -lb / 2, -lb / 2));
  const double direita = _fim ? _fim->width() + 8 : 12;
  // While the field is empty and unfocused the label sits in the middle like a placeholder;
  // otherwise it must move up, as the editor's text occupies that place.
  const bool flutuando = foco || !_editor->text().isEmpty();
  if (flutuando) {
    tema::EstiloTexto e = _decoracao.estiloRotulo;
    // Rebuilt at 80 percent, so 14 becomes 11.2, instead of only changing the size field, because
    // the font and line height belong to the style as well.
    e = tema::corpoEstilo(e.tamanho * 0.8, {.cor = e.cor, .peso = e.fonte.weight()});
    tema::desenharTexto(p, QRectF(12, 6, r.width() - 12 - direita, e.alturaLinha()), e, _decoracao.rotulo,
                        Qt::AlignLeft | Qt::AlignTop, 1);
  } else {
    tema::desenharTexto(p, QRectF(12, 0, r.width() - 12 - direita, r.height()), _decoracao.estiloRotulo, _decoracao.rotulo,
                        Qt::AlignLeft | Qt::AlignVCenter, 1);
  }
  if (comContador()) {
    const QString contagem = QString::number(_editor->text().size()) + QStringLiteral(" / ") + QString::number(_editor->maxLength());
    tema::desenharTexto(p, QRectF(12, r.bottom() + 2, r.width() - 24, alturaContador - 2), _decoracao.estiloContador, contagem,
                        Qt::AlignRight | Qt::AlignVCenter, 1);
  }
}

CampoSenhaVorane::CampoSenhaVorane(ParamsCampoSenha params, QWidget* pai)
    : CampoVorane(controles::campoVorane(params.rotulo), pai), _alternar(new IconeToque(Gx::olho)) {
  editor()->setProperty("dicasPreenchimento", params.dicasPreenchimento);
  // Hands the button over to the field, which places and deletes it; `_alternar` remains valid
  // only as long as it is not replaced there.
  definirFim(_alternar);
  aplicar();
}

// Derives the icon, label, echo mode and input hints from `_visivel`, so they cannot disagree. The
// button's action flips the flag and calls this again, which replaces that same action while it is
// running; this works because `ToqueVorane::acao()` runs a copy.
void CampoSenhaVorane::aplicar() {
  const Textos tx = Textos::de(this);
  _alternar->definirGlifo(_visivel ? Gx::fechar : Gx::olho);
  _alternar->definir({.aoTocar =
                          [this] {
                            _visivel = !_visivel;
                            aplicar();
                          },
                      .rotulo = tx.t(_visivel ? QStringLiteral("ocultar_senha") : QStringLiteral("mostrar_senha")),
                      .cor = tema::cor(tema::cores::acento),
                      .tamanho = _visivel ? 16.0 : 22.0});
  editor()->setEchoMode(_visivel ? QLineEdit::Normal : QLineEdit::Password);
  // Hidden text takes no predictions or corrections; shown text is ordinary text.
  editor()->setInputMethodHints(_visivel ? Qt::ImhNone
                                         : Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText |
                                               Qt::ImhNoAutoUppercase);
  posicionar();
}

