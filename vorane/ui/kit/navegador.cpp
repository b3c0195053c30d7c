/*
 * Stacks full-size widget layers, animates them in and out, and hands the value a layer is closed
 * with to the coroutine waiting for it. Two lists carry the state: `_pilha` holds the open routes,
 * `_camadas` the widgets still drawn, so a closing route leaves the first at once and the second
 * when its animation ends. A push runs through `_empurrar`, `receber` and `animar` to `entrou`; a
 * close through `fecharTopo`, `tirarDaPilha` and `animar` to `retirar`, which schedules deletion.
 * Visibility is brought up to date before observers are told. Results sit in an `Espera` shared by
 * route and task, so they outlast the route.
 */
#include "ui/kit/navegador.hpp"

#include "ui/kit/animacoes.hpp"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QGraphicsEffect>
#include <QKeyEvent>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QResizeEvent>
#include <QTransform>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

using namespace std::chrono_literals;

// ---------------------------------------------------------------------------------------------
// Transitions

Transicao::Aparencia Transicao::aparencia(double progresso, QSizeF tamanho) const {
  const double p = std::clamp(progresso, 0.0, 1.0);
  Aparencia a;
  // The finished look is the default one exactly, with no rounding from the curves;
  // `Rota::aplicarProgresso` compares against it to drop the effect.
  if (p >= 1.0) return a;
  // A curve may overshoot its ends, so the opacity is clamped; offset and scale are left free to
  // overshoot.
  if (esmaecer) a.opacidade = std::clamp(curvaOpacidade.valueForProgress(p), 0.0, 1.0);
  const double m = curvaMovimento.valueForProgress(p);
  // For `pagina()` at progress 0.5 on content 1000 wide, ease-out cubic gives m = 0.875, so the
  // offset is 30 * 0.125 = 3.75 pixels.
  a.deslocamento = QPointF(deslocamento.x() * tamanho.width(), deslocamento.y() * tamanho.height()) * (1.0 - m);
  a.escala = escalaInicial + (1.0 - escalaInicial) * m;
  return a;
}

Transicao Transicao::nenhuma() { return {}; }

Transicao Transicao::pagina() {
  Transicao t;
  t.entrada = 220ms;
  t.saida = 160ms;
  t.esmaecer = true;
  t.curvaOpacidade = QEasingCurve(QEasingCurve::Linear);
  t.deslocamento = QPointF(0.03, 0.0);
  t.curvaMovimento = QEasingCurve(QEasingCurve::OutCubic);
  return t;
}

Transicao Transicao::painel() {
  // Ease-out: the cubic Bézier (0, 0), (0.58, 1).
  QEasingCurve easeOut(QEasingCurve::BezierSpline);
  easeOut.addCubicBezierSegment(QPointF(0.0, 0.0), QPointF(0.58, 1.0), QPointF(1.0, 1.0));
  Transicao t;
  t.entrada = 180ms;
  t.saida = 180ms;
  t.esmaecer = true;
  t.curvaOpacidade = easeOut;
  t.escalaInicial = 0.96;
  t.curvaMovimento = easeOut;
  return t;
}

namespace {

// Draws the content's frame at a transition's look: opacity, offset and scale around its
// centre. Installed only while the look differs from the plain one.
class EfeitoTransicao final : public QGraphicsEffect {
public:
  using QGraphicsEffect::QGraphicsEffect;

  // The bounding rectangle depends on `_a`, so Qt is told that it changed before the repaint;
  // otherwise the old bounds could clip the new look.
  void definir(const Transicao::Aparencia& a) {
    _a = a;
    updateBoundingRect();
    update();
  }

  // The union covers both the untransformed place and the moved or scaled one.
  QRectF boundingRectFor(const QRectF& origem) const override { return origem | transformacao(origem).mapRect(origem); }

protected:
  void draw(QPainter* pintor) override {
    if (_a.opacidade <= 0.0) return;
    QPoint posicao;
    // `posicao` receives the place of the pixmap's top left corner, in the same logical
    // coordinates that the transformation below works in.
    const QPixmap imagem = sourcePixmap(Qt::LogicalCoordinates, &posicao, QGraphicsEffect::NoPad);
    if (imagem.isNull()) return;
    pintor->save();
    pintor->setRenderHint(QPainter::SmoothPixmapTransform);
    pintor->setOpacity(pintor->opacity() * _a.opacidade);
    // Combined with the painter's own transformation (`true`) rather than replacing it, so the
    // frame keeps its place in the window.
    pintor->setTransform(transformacao(sourceBoundingRect(Qt::LogicalCoordinates)), true);
    pintor->drawPixmap(posicao, imagem);
    pintor->restore();
  }

private:
  // Qt applies these steps to a point from last to first: centre to the origin, scale, then back
  // with the offset added. At scale 0.96, a frame 500 wide starting at 0 has its left edge at 250
  // - 250 * 0.96 = 10.
  QTransform transformacao(const QRectF& origem) const {
    const QPointF c = origem.center();
    QTransform t;
    t.translate(_a.deslocamento.x() + c.x(), _a.deslocamento.y() + c.y());
    t.scale(_a.escala, _a.escala);
    t.translate(-c.x(), -c.y());
    return t;
  }

  Transicao::Aparencia _a;
};

// How long the animation from the route's current progress to `alvo` lasts (0: none).
int duracaoMs(const Rota& rota, bool entrando) {
  // Callers take 0 as "jump to the end state", so switching animations off needs no other branch.
  if (animacoes::desligadas()) return 0;
  const auto total = entrando ? rota.transicao().entrada : rota.transicao().saida;
  const double falta = entrando ? 1.0 - rota.progresso() : rota.progresso();
  // Time shrinks with the distance left: a page closed at progress 0.5 leaves in 160 * 0.5 = 80
  // ms.
  return std::max(0, static_cast<int>(std::lround(static_cast<double>(total.count()) * falta)));
}

template <typename T>
void apagarNulos(std::vector<QPointer<T>>& lista) {
  std::erase_if(lista, [](const QPointer<T>& p) { return p.isNull(); });
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Routes

struct Rota::Espera {
  bool pronta = false;
  std::any resultado;
  // Empty until the task suspends, and emptied again when it is resumed.
  std::coroutine_handle<> aguardando;

  static void concluir(const std::shared_ptr<Espera>& espera, std::any resultado);
};

// Suspends even when the result is already there, so the task resumes through the queued call in
// `Espera::concluir` in that case too.
bool Rota::Aguardar::await_ready() const noexcept { return false; }

// The handle has to be stored before the event loop runs the queued resume. `empurrar` and
// `substituir` await in the same call that makes the push, which keeps that order.
void Rota::Aguardar::await_suspend(std::coroutine_handle<> h) noexcept { espera->aguardando = h; }

// Moves the value out, so a result can be awaited once.
std::any Rota::Aguardar::await_resume() { return std::move(espera->resultado); }

Rota::Rota(QWidget* conteudo, QString nome, Transicao transicao)
    : _nome(std::move(nome)),
      _moldura(new QWidget(this)),
      _conteudo(conteudo ? conteudo : new QWidget),
      _transicao(std::move(transicao)),
      _espera(std::make_shared<Espera>()),
      _animacao(new QVariantAnimation(this)) {
  _conteudo->setParent(_moldura);
  _conteudo->show();
  _moldura->installEventFilter(this);
  // Progress itself runs linearly, because `Transicao::aparencia` applies the curves; easing here
  // would ease twice.
  _animacao->setEasingCurve(QEasingCurve::Linear);
  connect(_animacao, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) { aplicarProgresso(v.toDouble()); });
}

Rota::~Rota() {
  // The animation is a child and is destroyed after this body, so its connection to the route is
  // cut before the members it uses go.
  _animacao->disconnect(this);
  // Frees a task still waiting, with an empty result; does nothing when the route was closed with
  // a value before.
  concluir({});
}

Rota* Rota::de(const QWidget* widget) {
  for (QWidget* w = const_cast<QWidget*>(widget); w; w = w->parentWidget())
    if (auto* r = qobject_cast<Rota*>(w)) return r;
  return nullptr;
}

Navegador* Rota::navegador() const { return qobject_cast<Navegador*>(parentWidget()); }

bool Rota::ehAtual() const {
  const Navegador* n = navegador();
  return _naPilha && n && n->topo() == this;
}

bool Rota::ehPrimeira() const {
  const Navegador* n = navegador();
  return _naPilha && n && n->rotas().front() == this;
}

void Rota::marcar(const QString& chave, const QVariant& valor) {
  // `value` gives an invalid QVariant for an absent key too, so `contains` is needed for a first
  // tag with an invalid value to be stored and announced.
  if (_marcas.value(chave) == valor && _marcas.contains(chave)) return;
  _marcas.insert(chave, valor);
  emit marcaMudou(chave);
}

void Rota::aoPedirFechar(const QObject* dono, std::function<bool()> podeFechar) {
  // Whether there was an owner is kept apart, since a null QPointer alone cannot tell "no owner"
  // from "owner destroyed", and the second ends the veto.
  if (podeFechar) _vetos.push_back({QPointer<const QObject>(dono), dono != nullptr, std::move(podeFechar)});
}

// Works on a copy of the list, because a veto's code may register another one and move the
// vector's storage. The first refusal ends the round, so older vetoes are then not asked.
bool Rota::podeFecharPorPedido() const {
  // Newest first, as the innermost part of a page is asked before the page around it.
  const auto vetos = _vetos;
  for (auto it = vetos.rbegin(); it != vetos.rend(); ++it) {
    if (it->temDono && it->dono.isNull()) continue;
    if (!it->podeFechar()) return false;
  }
  return true;
}

void Rota::aplicarProgresso(double p) {
  _progresso = std::clamp(p, 0.0, 1.0);
  const Transicao::Aparencia a = _transicao.aparencia(_progresso, _moldura->size());
  const bool simples = a.opacidade >= 1.0 && a.deslocamento.isNull() && a.escala == 1.0;
  // The cast relies on this method being the one place that puts an effect on the frame.
  auto* efeito = static_cast<EfeitoTransicao*>(_moldura->graphicsEffect());
  if (simples) {
    // Setting null also deletes the effect, so a route at rest is painted directly, without the
    // detour through a pixmap.
    if (efeito) _moldura->setGraphicsEffect(nullptr);
  } else {
    if (!efeito) {
      efeito = new EfeitoTransicao(_moldura);
      _moldura->setGraphicsEffect(efeito);
    }
    efeito->definir(a);
  }
  update();  // a pop-up's barrier follows the progress
}

void Rota::Espera::concluir(const std::shared_ptr<Espera>& espera, std::any resultado) {
  // The first result wins: the empty one from `~Rota` cannot replace the value given at closing.
  if (espera->pronta) return;
  espera->pronta = true;
  espera->resultado = std::move(resultado);
  // The waiting task resumes from the event loop, after the change of the stack is complete.
  auto retomar = [espera] {
    // The handle is cleared before resuming, so the coroutine cannot be resumed twice through it.
    if (auto h = std::exchange(espera->aguardando, {})) h.resume();
  };
  // Posted to the application object, not to the route or navigator, so the resume still arrives
  // after both are destroyed; the lambda keeps the `Espera` alive until then.
  if (auto* app = QCoreApplication::instance())
    QMetaObject::invokeMethod(app, std::move(retomar), Qt::QueuedConnection);
}

void Rota::concluir(std::any resultado) { Espera::concluir(_espera, std::move(resultado)); }

void Rota::resizeEvent(QResizeEvent* evento) {
  QWidget::resizeEvent(evento);
  posicionarConteudo();
}

bool Rota::eventFilter(QObject* objeto, QEvent* evento) {
  if (objeto == _moldura) {
    // The frame has no layout of its own. Its size is passed on to the content here, and a changed
    // size hint of the content arrives as a LayoutRequest, which places the frame again.
    if (evento->type() == QEvent::Resize && _conteudo) _conteudo->setGeometry(_moldura->rect());
    else if (evento->type() == QEvent::LayoutRequest) posicionarConteudo();
  }
  return QWidget::eventFilter(objeto, evento);
}

bool Rota::focusNextPrevChild(bool proximo) {
  // Tab and Shift+Tab go round the widgets of this route only.
  QWidget* inicio = window()->focusWidget();
  // With the focus outside the route, the search starts from the route itself.
  if (!inicio || !isAncestorOf(inicio)) inicio = this;
  // The window's focus chain is a ring: one turn from where the focus is.
  for (QWidget* w = inicio;;) {
    w = proximo ? w->nextInFocusChain() : w->previousInFocusChain();
    if (!w || w == inicio) break;
    if (isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(this)) {
      w->setFocus(proximo ? Qt::TabFocusReason : Qt::BacktabFocusReason);
      break;
    }
  }
  // True even when no other widget was found: the key counts as handled, and the focus does not
  // move out of the route.
  return true;
}

RotaPagina::RotaPagina(QWidget* pagina, OpcoesPagina opcoes)
    : Rota(pagina, std::move(opcoes.nome), std::move(opcoes.transicao)), _dialogoTelaCheia(opcoes.dialogoTelaCheia) {}

RotaPopup::RotaPopup(QWidget* conteudo, OpcoesPopup opcoes)
    : Rota(conteudo, std::move(opcoes.nome), std::move(opcoes.transicao)),
      _barreira(opcoes.barreira),
      _dispensavel(opcoes.dispensavel),
      _posicionar(opcoes.posicionar ? std::move(opcoes.posicionar) : posicoes::centro()) {
  setAccessibleName(opcoes.rotuloBarreira);
}

void RotaPopup::posicionarConteudo() {
  // The content may have been deleted by its owner; the frame then keeps its last geometry.
  if (QWidget* c = conteudo()) moldura()->setGeometry(_posicionar(*this, *c));
}

void RotaPopup::paintEvent(QPaintEvent*) {
  QColor cor = _barreira;
  // The barrier fades with the content: an opacity of 0.6 is painted as 0.3 at progress 0.5.
  cor.setAlphaF(cor.alphaF() * progresso());
  if (cor.alpha() == 0) return;
  QPainter pintor(this);
  pintor.fillRect(rect(), cor);
}

void RotaPopup::mousePressEvent(QMouseEvent* evento) {
  // Taps that reach the route itself never go on to what is under it.
  _tocouBarreira = evento->button() == Qt::LeftButton && !moldura()->geometry().contains(evento->position().toPoint());
  evento->accept();
}

void RotaPopup::mouseReleaseEvent(QMouseEvent* evento) {
  evento->accept();
  const bool naBarreira = evento->button() == Qt::LeftButton && !moldura()->geometry().contains(evento->position().toPoint());
  // A tap needs both press and release outside the frame, so a drag that starts in the content and
  // ends on the barrier closes nothing. The flag is cleared whatever the outcome.
  const bool tocou = std::exchange(_tocouBarreira, false) && naBarreira;
  // A route that is leaving or lies under another one is not current, and ignores the tap.
  // `ehAtual` also guarantees that `navegador()` is not null.
  if (tocou && _dispensavel && ehAtual()) navegador()->talvezFechar();
}

// ---------------------------------------------------------------------------------------------
// Placements

namespace {

// The content's own size, within the given bounds.
QSize tamanhoDesejado(const QWidget& c, int larguraMaxima, int alturaMaxima) {
  QSize dica = c.sizeHint();
  // A widget without a layout or a hint of its own reports an invalid hint; its present size
  // stands in.
  if (!dica.isValid()) dica = c.size();
  dica = dica.expandedTo(c.minimumSize()).boundedTo(c.maximumSize());
  // The inner maximum keeps the clamp's bounds in order when margins are larger than the area and
  // the limit turns negative.
  const int w = std::clamp(dica.width(), 0, std::max(0, larguraMaxima));
  // Asked with the final width, since wrapped text grows taller when the width is cut.
  const int h = c.hasHeightForWidth() ? c.heightForWidth(w) : dica.height();
  return {w, std::clamp(h, 0, std::max(0, alturaMaxima))};
}

int alturaDesejada(const QWidget& c, int largura, int alturaMaxima) {
  QSize dica = c.sizeHint();
  if (!dica.isValid()) dica = c.size();
  const int h = c.hasHeightForWidth() ? c.heightForWidth(largura) : dica.expandedTo(c.minimumSize()).height();
  return std::clamp(h, 0, std::max(0, alturaMaxima));
}

QRect sobAncora(const QRect& area, const QRect& ancora, const QWidget& c) {
  int w = ancora.width() > 0 ? ancora.width() : tamanhoDesejado(c, area.width(), area.height()).width();
  w = std::min(w, area.width());
  // `w` was cut to the area first, so the bounds are in order. An anchor at x 350, 100 wide, in an
  // area 400 wide gives x = 300.
  const int x = std::clamp(ancora.x(), area.x(), area.x() + area.width() - w);
  const int abaixo = std::max(0, area.y() + area.height() - (ancora.y() + ancora.height()));
  const int acima = std::max(0, ancora.y() - area.y());
  const int h = alturaDesejada(c, w, area.height());
  // Below wins when the content fits there or when there is at least as much room as above; the
  // height is then cut to that room. In an area 600 high with an anchor at y 500, 40 high, there
  // are 60 below and 500 above, so content 200 high goes above, at y 300.
  if (h <= abaixo || abaixo >= acima) return {x, ancora.y() + ancora.height(), w, std::min(h, abaixo)};
  const int ha = std::min(h, acima);
  return {x, ancora.y() - ha, w, ha};
}

}  // namespace

namespace posicoes {

Posicionar centro(int margem, int larguraMaxima, double fracaoAltura) {
  return [=](const Rota& rota, const QWidget& c) {
    const QRect area = rota.rect();
    const QRect livre = area.adjusted(margem, margem, -margem, -margem);
    const int alturaMaxima = std::min(livre.height(), static_cast<int>(area.height() * fracaoAltura));
    const QSize t = tamanhoDesejado(c, std::min(larguraMaxima, livre.width()), alturaMaxima);
    return QRect(livre.x() + (livre.width() - t.width()) / 2, livre.y() + (livre.height() - t.height()) / 2, t.width(), t.height());
  };
}

Posicionar cheia() {
  return [](const Rota& rota, const QWidget&) { return rota.rect(); };
}

Posicionar ancorada(QRect ancora) {
  return [=](const Rota& rota, const QWidget& c) { return sobAncora(rota.rect(), ancora, c); };
}

Posicionar sob(const QWidget& elemento) {
  // The element's place on screen is read again at every placement while it exists.
  QPointer<const QWidget> alvo(&elemento);
  // The last known rectangle is shared by the copies of the returned function and is still used
  // after the element is gone. It is kept in global coordinates because the element lies outside
  // the route.
  auto global = std::make_shared<QRect>(elemento.mapToGlobal(QPoint(0, 0)), elemento.size());
  return [alvo, global](const Rota& rota, const QWidget& c) {
    if (alvo) *global = QRect(alvo->mapToGlobal(QPoint(0, 0)), alvo->size());
    return sobAncora(rota.rect(), QRect(rota.mapFromGlobal(global->topLeft()), global->size()), c);
  };
}

Posicionar inferior(int larguraMaxima, double fracaoAltura) {
  return [=](const Rota& rota, const QWidget& c) {
    const QRect area = rota.rect();
    const int w = std::min(larguraMaxima, area.width());
    const int h = alturaDesejada(c, w, static_cast<int>(area.height() * fracaoAltura));
    return QRect(area.x() + (area.width() - w) / 2, area.y() + area.height() - h, w, h);
  };
}

}  // namespace posicoes

// ---------------------------------------------------------------------------------------------
// The navigator

Navegador::Navegador(QWidget* pai) : QWidget(pai) {
  // The signal covers the whole application, so `focoMudou` has to sort out changes outside this
  // navigator.
  connect(qApp, &QApplication::focusChanged, this, &Navegador::focoMudou);
}

Navegador::~Navegador() {
  // Deleting the focused widget below would move the focus and call `focoMudou` in the middle of
  // destruction.
  if (qApp) disconnect(qApp, nullptr, this, nullptr);
  _observadores.clear();
  _avisos.clear();
  _pilha.clear();
  _camadas.clear();
  // Every route goes now, those waiting for deferred deletion too, while the members that
  // their signals reach still exist. Each completes its result empty as it goes.
  const auto filhas = findChildren<Rota*>(Qt::FindDirectChildrenOnly);
  for (Rota* r : filhas) delete r;
}

Navegador* Navegador::de(const QWidget* widget) {
  for (QWidget* w = const_cast<QWidget*>(widget); w; w = w->parentWidget())
    if (auto* n = qobject_cast<Navegador*>(w)) return n;
  return nullptr;
}

Navegador* Navegador::raiz(const QWidget* widget) {
  Navegador* achado = nullptr;
  for (Navegador* n = de(widget); n; n = de(n->parentWidget())) achado = n;
  return achado;
}

Rota* Navegador::receber(std::unique_ptr<Rota> rota) {
  // From here the parent-child relation owns the route, no longer the unique_ptr.
  Rota* r = rota.release();
  r->setParent(this);
  // Stays hidden until `atualizarVisibilidade` shows it, after the starting look has been applied.
  r->hide();
  r->setGeometry(rect());
  // A hidden widget gets its resize event when it is shown, so the content is placed by hand: the
  // transition needs the frame's size before that.
  r->posicionarConteudo();
  // One connection serves both directions, told apart by `_saindo`. Stopping an animation midway
  // does not emit `finished`.
  connect(r->_animacao, &QAbstractAnimation::finished, this, [this, r] {
    if (r->_saindo) retirar(r);
    else entrou(r);
  });
  // A route deleted by other code than ours leaves the stack without notice.
  connect(r, &QObject::destroyed, this, [this, r] { std::erase(_pilha, r); });
  return r;
}

std::shared_ptr<Rota::Espera> Navegador::_empurrar(std::unique_ptr<Rota> rota) {
  // A null route completes empty, so its task does not wait forever.
  if (!rota) {
    auto vazia = std::make_shared<Rota::Espera>();
    Rota::Espera::concluir(vazia, {});
    return vazia;
  }
  Rota* anterior = topo();
  // Must come before the new route is on the stack, as `guardarFoco` stores the focus in the route
  // that is on top at that moment.
  guardarFoco();
  Rota* r = receber(std::move(rota));
  _pilha.push_back(r);
  r->_naPilha = true;
  _camadas.emplace_back(r);
  empilharCamadas();
  // Set before the route becomes visible, or its finished look could flash up ahead of the entry.
  if (duracaoMs(*r, true) > 0) r->aplicarProgresso(0.0);
  atualizarVisibilidade();
  focarTopo();
  avisar({Mudanca::empurrar, r, anterior});
  auto espera = r->_espera;
  animar(r, true);
  return espera;
}

std::shared_ptr<Rota::Espera> Navegador::_substituir(Rota* antiga, std::unique_ptr<Rota> nova, std::any resultadoAntiga) {
  const auto pos = std::find(_pilha.begin(), _pilha.end(), antiga);
  // A null `nova` lands here as well: `antiga` stays untouched and the task gets an empty result.
  if (!antiga || pos == _pilha.end() || !nova) return _empurrar(std::move(nova));
  const bool noTopo = antiga == topo();
  Rota* r = receber(std::move(nova));
  *pos = r;
  r->_naPilha = true;
  antiga->_animacao->stop();  // it leaves with the new route's entry, not with its own animation
  antiga->_naPilha = false;
  antiga->_entrou = false;
  antiga->_saindo = true;
  antiga->setAttribute(Qt::WA_TransparentForMouseEvents);
  antiga->concluir(std::move(resultadoAntiga));
  const auto camada = std::find(_camadas.begin(), _camadas.end(), antiga);
  // Placed directly above the old layer: from A, old, B comes A, old, new, B, so routes on top
  // stay on top.
  _camadas.emplace(camada == _camadas.end() ? _camadas.end() : camada + 1, r);
  empilharCamadas();
  auto espera = r->_espera;
  if (noTopo) {
    // The old page stays under the new one until the new one has entered.
    r->_substituida = antiga;
    if (duracaoMs(*r, true) > 0) r->aplicarProgresso(0.0);
    atualizarVisibilidade();
    focarTopo();
    avisar({Mudanca::substituir, r, antiga});
    animar(r, true);
  } else {
    r->aplicarProgresso(1.0);
    // Set before `retirar`, which recomputes visibility: a new page that did not count as entered
    // would uncover the routes under it.
    r->_entrou = true;
    retirar(antiga);
    avisar({Mudanca::substituir, r, antiga});
  }
  return espera;
}

bool Navegador::fechar(std::any resultado) {
  if (!podeFechar()) return false;
  fecharTopo(std::move(resultado), true);
  return true;
}

bool Navegador::talvezFechar(std::any resultado) {
  if (!podeFechar() || !topo()->podeFecharPorPedido()) return false;
  // A veto may have changed the stack itself.
  if (!podeFechar()) return false;
  fecharTopo(std::move(resultado), true);
  return true;
}

void Navegador::fecharAte(const std::function<bool(const Rota&)>& parar) {
  // Only the route on top is seen leaving; the ones under it go at once.
  bool primeira = true;
  // With the stack A, B, C, D and `parar` true for B, D leaves with its animation and C goes at
  // once. `parar` is not asked about the bottom route.
  while (podeFechar() && !parar(*topo())) {
    fecharTopo({}, primeira);
    primeira = false;
  }
}

void Navegador::fecharTopo(std::any resultado, bool animado) {
  // Needs a stack that is not empty; the callers have checked `podeFechar` before.
  Rota* r = _pilha.back();
  tirarDaPilha(r, std::move(resultado));
  // The route under it has to be visible before the animation starts, since it shows through as
  // the top one leaves.
  atualizarVisibilidade();
  focarTopo();
  avisar({Mudanca::fechar, r, topo()});
  if (animado) animar(r, false);
  else retirar(r);
}

void Navegador::remover(Rota* rota) {
  const auto pos = std::find(_pilha.begin(), _pilha.end(), rota);
  if (!rota || pos == _pilha.end()) return;
  // Read before the erase below, which invalidates `pos`. Unlike `fechar`, this can take the
  // bottom route, even the last one.
  Rota* abaixo = pos == _pilha.begin() ? nullptr : *(pos - 1);
  tirarDaPilha(rota, {});
  retirar(rota);
  focarTopo();
  avisar({Mudanca::remover, rota, abaixo});
}

// Takes the route out of the stack but not out of `_camadas`, so it can still be drawn while it
// leaves. With `_entrou` false it no longer covers the routes under it.
void Navegador::tirarDaPilha(Rota* r, std::any resultado) {
  std::erase(_pilha, r);
  r->_naPilha = false;
  r->_entrou = false;
  r->_saindo = true;
  r->setAttribute(Qt::WA_TransparentForMouseEvents);
  r->concluir(std::move(resultado));
}

void Navegador::animar(Rota* r, bool entrando) {
  QVariantAnimation* a = r->_animacao;
  a->stop();
  const int ms = duracaoMs(*r, entrando);
  const double alvo = entrando ? 1.0 : 0.0;
  if (ms <= 0) {
    r->aplicarProgresso(alvo);
    if (entrando) entrou(r);
    else retirar(r);
    return;
  }
  // Starts from where the route stands, so a close during the entry turns around without a jump.
  a->setStartValue(r->_progresso);
  a->setEndValue(alvo);
  a->setDuration(ms);
  a->start();
}

void Navegador::entrou(Rota* r) {
  if (r->_saindo) return;
  // Ends on exactly 1, which removes the effect.
  r->aplicarProgresso(1.0);
  r->_entrou = true;
  if (Rota* antiga = r->_substituida) {
    r->_substituida = nullptr;
    retirar(antiga);
  }
  atualizarVisibilidade();
}

void Navegador::retirar(Rota* r) {
  const auto pos = std::find(_camadas.begin(), _camadas.end(), r);
  // A route already retired is no longer a layer, so a second call does nothing.
  if (pos == _camadas.end()) return;
  _camadas.erase(pos);
  r->_animacao->stop();
  r->hide();
  r->deleteLater();  // not now: the route's own code may be running (a button that closed it)
  // Replacements can chain: if B replaces A and C replaces B before B has entered, retiring B here
  // retires A too.
  if (Rota* antiga = r->_substituida) {
    r->_substituida = nullptr;
    retirar(antiga);
  }
  atualizarVisibilidade();
}

bool Navegador::emTransicao() const {
  // `_saindo` is tested as well because a replaced route waits under its successor without an
  // animation of its own.
  return std::any_of(_camadas.begin(), _camadas.end(), [](const QPointer<Rota>& r) {
    return r && (r->_saindo || r->_animacao->state() == QAbstractAnimation::Running);
  });
}

void Navegador::empilharCamadas() {
  apagarNulos(_camadas);
  // Raising from the bottom up leaves the last layer on top.
  for (const auto& r : _camadas) r->raise();
}

void Navegador::atualizarVisibilidade() {
  apagarNulos(_camadas);
  // Copy: showing or hiding a page runs its code, which may change the stack.
  const auto camadas = _camadas;
  bool coberta = false;
  for (auto it = camadas.rbegin(); it != camadas.rend(); ++it) {
    Rota* r = *it;
    if (!r) continue;
    // `isHidden` reads the widget's own flag, so the comparison holds even while the navigator
    // itself is not shown.
    if (r->isHidden() != coberta) r->setVisible(!coberta);
    // Counts after the entry: with page A under page B, A stays visible while B slides in and is
    // hidden once B has entered.
    if (r->opaca() && r->_entrou) coberta = true;
  }
}

void Navegador::guardarFoco() {
  Rota* t = topo();
  QWidget* f = window()->focusWidget();
  if (t && f && t->isAncestorOf(f)) t->_foco = f;
}

void Navegador::focarTopo() {
  Rota* t = topo();
  if (!t) return;
  QWidget* atual = window()->focusWidget();
  // Focus already in a visible widget of the top route is left alone, so repeated calls do not
  // move it.
  if (atual && t->isAncestorOf(atual) && atual->isVisibleTo(t)) return;
  QWidget* alvo = t->_conteudo ? t->_conteudo.data() : t;
  if (t->_foco && t->isAncestorOf(t->_foco) && t->_foco->isEnabled() && t->_foco->isVisibleTo(t)) alvo = t->_foco;
  alvo->setFocus(Qt::OtherFocusReason);
}

void Navegador::focoMudou(QWidget* antes, QWidget* agora) {
  // Focus that lands under the top route (a covered page focusing one of its fields) goes
  // back to where it was on top; the covered page gets it again when it is on top.
  Rota* t = topo();
  // Nothing to do when the focus was cleared, went outside this navigator or is already in the top
  // route. The last case also ends the round that `focarTopo` below sets off through this same
  // signal.
  if (!agora || !t || !isAncestorOf(agora) || t->isAncestorOf(agora)) return;
  if (antes && t->isAncestorOf(antes)) t->_foco = antes;
  for (QWidget* w = agora; w && w != this; w = w->parentWidget()) {
    auto* r = qobject_cast<Rota*>(w);
    // Routes of a nested navigator are met first on the way up; the parent check passes over them
    // to the one that belongs here.
    if (r && r->parentWidget() == this) {
      if (r->_naPilha) r->_foco = agora;
      break;
    }
  }
  focarTopo();
}

void Navegador::adicionarObservador(ObservadorRotas* observador) {
  if (observador && std::find(_observadores.begin(), _observadores.end(), observador) == _observadores.end())
    _observadores.push_back(observador);
}

void Navegador::removerObservador(ObservadorRotas* observador) { std::erase(_observadores, observador); }

void Navegador::avisar(Aviso aviso) {
  // A change made by an observer while it is told is queued behind the current one, so every
  // observer sees the changes in the order they happened.
  _avisos.push_back(aviso);
  if (_avisando) return;
  _avisando = true;
  // Resets the flag on leaving the scope, also by an exception; left set, it would keep later
  // changes queued and untold.
  struct Fim {
    bool& avisando;
    ~Fim() { avisando = false; }
  } fim{_avisando};
  while (!_avisos.empty()) {
    const Aviso a = _avisos.front();
    _avisos.pop_front();
    const auto observadores = _observadores;
    for (ObservadorRotas* o : observadores) {
      // The loop runs over a copy, so an observer removed by an earlier one is skipped; its
      // pointer may already dangle. One added meanwhile hears from the next change on.
      if (std::find(_observadores.begin(), _observadores.end(), o) == _observadores.end()) continue;
      switch (a.mudanca) {
        case Mudanca::empurrar: o->aoEmpurrar(a.rota, a.outra); break;
        case Mudanca::fechar: o->aoFechar(a.rota, a.outra); break;
        case Mudanca::remover: o->aoRemover(a.rota, a.outra); break;
        case Mudanca::substituir: o->aoSubstituir(a.rota, a.outra); break;
      }
    }
  }
}

void Navegador::resizeEvent(QResizeEvent* evento) {
  QWidget::resizeEvent(evento);
  // Goes through the layers, not the stack, so routes still leaving follow the new size too.
  for (const auto& r : _camadas)
    if (r) r->setGeometry(rect());
}

void Navegador::keyPressEvent(QKeyEvent* evento) {
  if (evento->key() == Qt::Key_Escape && _fecharComEsc && podeFechar()) {
    talvezFechar();
    // Accepted even if a veto refused, so that the key does not go on to an outer navigator. With
    // a single route it is passed on.
    evento->accept();
    return;
  }
  QWidget::keyPressEvent(evento);
}
