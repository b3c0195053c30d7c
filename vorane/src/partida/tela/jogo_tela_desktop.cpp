// The match screen's keyboard and mouse: keys to actions, the secondary click that walks the
// hero along a route, the middle-button drag, the wheel, the platform's zoom gesture and the
// edge pan.
#include "src/partida/tela/jogo_tela.hpp"

#include "src/partida/fonte_partida.hpp"
#include "src/partida/tela/entrada_desktop.hpp"
#include "src/partida/tela/hud_jogo.hpp"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPointer>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

// Pointer button flags as the screen names them.
constexpr int kPrimario = 1, kSecundario = 2, kMeio = 4;

// Scroll distance of one wheel notch: three lines of 20 logical pixels.
constexpr double kRolagemPorEntalhe = 60;

int botoesDe(Qt::MouseButtons b) {
  return (b & Qt::LeftButton ? kPrimario : 0) | (b & Qt::RightButton ? kSecundario : 0) |
         (b & Qt::MiddleButton ? kMeio : 0);
}

bool zero(V2 v) { return v.x == 0 && v.y == 0; }

}  // namespace

// Common gate for keys, pad, pointer and the per-frame step: one open panel, a finished match or a
// background screen closes it.
bool JogoTela::_podeEntradaDesktop() const {
  return _primeiroPlano && !_menuAberto && !_chatAberto && !_lojaAberta && !_placarAberto && !estado.fim;
}

// Returns true only when the key was used, so keyPressEvent passes everything else to QWidget.
// Auto-repeat is dropped: a held key acts once per press.
bool JogoTela::_teclaDesktop(QKeyEvent* evento) {
  if (evento->type() != QEvent::KeyPress || evento->isAutoRepeat()) return false;
  const std::optional<QString> tecla = acaoDaTecla(static_cast<Qt::Key>(evento->key()));
  if (!tecla) return false;
  const QString& acao = *tecla;
  // Two actions pass a closed gate: the menu action, which also closes panels, and the scoreboard
  // action while the scoreboard is open, so the same key can close it again.
  if (!_podeEntradaDesktop() && acao != u"menu" && !(acao == u"placar" && _placarAberto)) return false;
  _acaoDesktop(acao, false, evento->modifiers().testFlag(Qt::ControlModifier));
  return true;
}

void JogoTela::keyPressEvent(QKeyEvent* evento) {
  if (_teclaDesktop(evento)) evento->accept();
  else QWidget::keyPressEvent(evento);
}

// Shared by the keyboard and the pad (controle is true for the pad). The order of the checks is
// the permission model: menu and scoreboard come before the gate, the camera is open to observers
// too, and everything below the observer check belongs to a player. Moving a branch changes who
// may use it.
void JogoTela::_acaoDesktop(const QString& acao, bool controle, bool evoluir) {
  if (acao == u"menu") {
    if (_chatAberto || _lojaAberta || _placarAberto) {
      _chatAberto = _lojaAberta = _placarAberto = false;
      _reconstruir();
    } else {
      _menu();
    }
    return;
  }
  if (acao == u"placar") {
    if (_podeEntradaDesktop() || _placarAberto) {
      _placarAberto = !_placarAberto;
      _reconstruir();
      _limparEntradaDesktop();
    }
    return;
  }
  if (!_podeEntradaDesktop()) return;
  if (acao == u"camera") {
    _centralizarCamera();
    return;
  }
  if (observador) return;
  if (acao == u"loja") {
    _limparEntradaDesktop();
    _abrirLoja();
    return;
  }
  if (acao == u"chat") {
    if (!online) return;
    _limparEntradaDesktop();
    _chatAberto = true;
    _reconstruir();
    return;
  }
  if (acao == u"retorno") {
    if (estado.arena.retorno) _enviar({{"t", "retorno"}});
    return;
  }
  if (acao == u"atk") {
    // The attack command is what keeps a locked target: it stays valid 8 s after the last one.
    _ultimoAtaque = estado.relogio;
    Json m{{"t", "cast"}, {"k", "atk"}};
    // The target goes into the message only if it is still valid; otherwise the attack is sent
    // without one.
    if (const std::optional<int> alvo = _alvoValido(_alvoSelecionado)) m["alvo"] = *alvo;
    _enviar(m);
    return;
  }
  if (acao == u"frasco") {
    if (estado.frasco() && estado.frascoMs() == 0) _enviar({{"t", "frasco"}});
    return;
  }
  const UnidadeR* eu = estado.ultimoMeu();
  // From here on a living hero is required; shop, chat, recall, attack and flask were handled
  // above and do not pass this check.
  if (!eu || eu->vida < 1) return;
  // With Control held the key is spent on evolving even when the ability cannot evolve now, so it
  // never falls through to a cast.
  if (evoluir) {
    const std::vector<QString> pode = estado.podeEvoluir();
    if (std::find(pode.begin(), pode.end(), acao) != pode.end()) _enviar({{"t", "evoluir"}, {"k", acao.toStdString()}});
    return;
  }
  if (acao == u"s3") {
    if (!estado.regras200()) return;
    if (estado.taticas() && !(estado.eu.is_object() && estado.eu.value("quarta", Json()) == "s3")) return;
  }
  if (acao == u"spell" && !estado.centelhaAtiva()) return;
  if (acao == u"vigia" && !estado.regras200()) return;
  std::optional<V2> ponto;
  // The pad aims 900 world units from the drawn hero along the right stick: a direction of (1, 0)
  // from (1000, 500) gives (1900, 500). The keyboard aims at the cursor. A centred stick, or a
  // cursor outside the world, leaves no point and the cast goes out without one.
  if (controle) {
    const V2 v = vetorAnalogico(_analogicoDir);
    if (!zero(v)) ponto = _mostrado() + v * 900;
  } else if (_posMouse) {
    ponto = _mundoPc(*_posMouse);
  }
  if (ponto) _lancar(acao, ponto->x, ponto->y);
  else _lancar(acao);
}

// Runs a client step with zero time and a zero axis and sends any resulting message at once.
// Opening the menu stops the ticker right afterwards, so waiting for the next frame would leave
// the stop unsent.
void JogoTela::_soltarJ() {
  _eixo = {};
  if (std::optional<Json> in = estado.quadro(0, 0, 0)) fonte.enviar(*in);
}

void JogoTela::_limparEntradaDesktop() {
  _destino.reset();
  _posMouse.reset();
  _analogicoDir = _analogicoEsq = {};
  _gatilhoApertado = false;
  _soltarJ();
}

// Uses the same zoom product as the world painter but the camera without the shake added there, so
// a trembling view does not shift the aimed point.
V2 JogoTela::_mundoPc(QPointF p) const {
  return mundoSobCursor(p, _tamanho, {_camX, _camY}, _escala * _escalaUltAgora());
}

void JogoTela::_mousePc(QPointF posicao, int botoes) {
  if (!_podeEntradaDesktop() || observador) return;
  setFocus(Qt::MouseFocusReason);
  _posMouse = posicao;
  if (!(botoes & kSecundario)) return;
  _andarAte(_mundoPc(posicao));
}

// Scales a point on the map widget to the arena: (50, 25) on a 200 by 100 map is a quarter of each
// side, so (2000, 1000) in an 8000 by 4000 arena. The negated comparisons also reject NaN sizes
// before the division.
void JogoTela::_moverPeloMapa(QPointF p, double largura, double altura) {
  if (!_podeEntradaDesktop() || observador || !(largura > 0) || !(altura > 0)) return;
  setFocus(Qt::MouseFocusReason);
  _andarAte({p.x() / largura * estado.arena.largura, p.y() / altura * estado.arena.altura});
}

// A target outside the arena is pulled to its nearest edge before routing. The route is computed
// once, from the drawn position, and expires 12 s later on the match clock: a click at 100 is
// dropped at 112 if the hero has not arrived.
void JogoTela::_andarAte(V2 alvo) {
  alvo.x = std::clamp(alvo.x, 0.0, estado.arena.largura);
  alvo.y = std::clamp(alvo.y, 0.0, estado.arena.altura);
  _destino = alvo;
  _rota = rotaDoClique(estado.mapa, _mostrado(), alvo);
  _rotaAte = estado.relogio + 12;
}

void JogoTela::_focarTeclado() {
  if (!isVisible() || _menuAberto || _chatAberto) return;
  if (!hasFocus()) setFocus(Qt::OtherFocusReason);
}

void JogoTela::showEvent(QShowEvent* evento) {
  QWidget::showEvent(evento);
  // The keys play the match from its first frame, without a click into the world first.
  QPointer<JogoTela> eu(this);
  QTimer::singleShot(0, this, [eu] {
    if (eu) eu->_focarTeclado();
  });
}

void JogoTela::_mundoDesktop(QWidget* area) {
  // Without tracking, Qt reports moves only while a button is held, and _posMouse would go stale
  // for aiming and edge panning.
  area->setMouseTracking(true);
  area->setAttribute(Qt::WA_Hover);
  area->installEventFilter(this);
}

bool JogoTela::eventFilter(QObject* objeto, QEvent* evento) {
  // _medirPintura has already delivered the paint, so true keeps Qt from painting a second time.
  if (evento->type() == QEvent::Paint && (objeto == _mundo || (_hud && objeto == _hud->camada()))) {
    _medirPintura(objeto, evento);
    return true;
  }
  if (objeto != _mundo) return QWidget::eventFilter(objeto, evento);
  switch (evento->type()) {
    case QEvent::MouseButtonPress: {
      auto* e = static_cast<QMouseEvent*>(evento);
      _arrasto = e->position();
      _mousePc(e->position(), botoesDe(e->buttons()));
      return true;
    }
    case QEvent::MouseMove: {
      auto* e = static_cast<QMouseEvent*>(evento);
      const QPointF p = e->position();
      _posMouse = p;
      // The drag is negated so the world follows the pointer: moving from (100, 100) to (110, 95)
      // pans by (-10, 5). _arrasto is refreshed on every move, even without panning, so a later
      // drag does not start with a jump.
      if (_podeEntradaDesktop() && (botoesDe(e->buttons()) & kMeio) && _arrasto) _panDesktop(-(p - *_arrasto));
      _arrasto = p;
      return true;
    }
    case QEvent::MouseButtonRelease:
      _arrasto = static_cast<QMouseEvent*>(evento)->position();
      return true;
    case QEvent::Leave:
    case QEvent::HoverLeave:
      _posMouse.reset();
      _arrasto.reset();
      return false;
    case QEvent::Wheel: {
      if (!_podeEntradaDesktop()) return true;
      auto* e = static_cast<QWheelEvent*>(evento);
      // The scroll delta: positive when the content would scroll down (wheel turned toward the
      // player), so turning the wheel up zooms in.
      const double delta = !e->pixelDelta().isNull() ? -e->pixelDelta().y()
                                                     : -e->angleDelta().y() / 120.0 * kRolagemPorEntalhe;
      // One notch up has an angle delta of 120 and gives -60; a purely horizontal scroll gives 0
      // and does not zoom.
      if (delta != 0) _zoomRoda(delta);
      return true;
    }
    case QEvent::NativeGesture:
      // The platform sends the gesture to the widget under the pointer: the world layer.
      return event(evento);
    default:
      return QWidget::eventFilter(objeto, evento);
  }
}

bool JogoTela::event(QEvent* evento) {
  if (evento->type() == QEvent::NativeGesture) {
    auto* g = static_cast<QNativeGestureEvent*>(evento);
    switch (g->gestureType()) {
      case Qt::BeginNativeGesture:
      case Qt::EndNativeGesture:
        _pinca = false;
        _escalaGesto = 1;
        g->accept();  // handled once: not again by a parent
        return true;
      case Qt::ZoomNativeGesture:
        // Each event carries a relative step, accumulated since the gesture began: two steps of
        // 0.1 give 1.21. The camera receives this running total, not the step.
        _escalaGesto *= 1 + g->value();
        _moverCamera(2, {}, _escalaGesto);
        g->accept();
        return true;
      default:
        break;
    }
  }
  return QWidget::event(evento);
}

// Must run before the client step in _aoQuadro, which reads the _eixo set here.
void JogoTela::_passoDesktop(double dt) {
  if (!_podeEntradaDesktop()) {
    // Clears only while something is still moving; afterwards both are empty, so a closed gate
    // does not send a stop on every frame.
    if (!zero(_eixo) || _destino) _limparEntradaDesktop();
    return;
  }
  if (_posMouse) {
    const QPointF b = direcaoBorda(*_posMouse, _tamanho);
    _panDesktop(b * 560 * dt);
  }
  if (observador) return;
  const UnidadeR* eu = estado.ultimoMeu();
  if (!eu || eu->vida <= 0) _destino.reset();
  const V2 analogico = vetorAnalogico(_analogicoEsq);
  // The left stick wins over a clicked route and cancels it. With the stick centred the hero
  // follows the route, or heads straight for the target if the route is empty; a zero direction
  // ends the walk.
  if (zero(analogico)) {
    if (!_destino || estado.relogio >= _rotaAte) {
      _destino.reset();
      _eixo = {};
    } else {
      const V2 aqui = _mostrado();
      _eixo = !_rota.empty() ? direcaoNaRota(aqui, _rota) : direcaoDoDestino(aqui, *_destino);
      if (zero(_eixo)) _destino.reset();
    }
  } else {
    _destino.reset();
    _eixo = analogico;
  }
  const double m = std::hypot(_eixo.x, _eixo.y);
  // Normalised and updated only while moving, so the last direction survives a stop.
  if (m > 0) _ultimaDirecao = {_eixo.x / m, _eixo.y / m};
}
