/*
 * Puts a painted, optionally moving scene behind a menu screen and keeps it in step with the
 * stored graphics choice, the device state and the art available. Setting and device signals go to
 * the controller that the scene is given; the scene's own motion signal comes back and is passed
 * on as animadoMudou if the answer changed. Art goes another way: _construir shows the layer at
 * once, _lerArte fetches its bytes, and _construir runs again with them. Both loads can finish
 * late, so each drops a result that is no longer wanted.
 */
#include "src/widgets/cenario_menu.hpp"

#include "src/arte/arte.hpp"
#include "src/partida/politica_grafica.hpp"
#include "src/servicos/ciclo_de_vida.hpp"
#include "src/servicos/desempenho_aparelho.hpp"
#include "src/servicos/pack_hd.hpp"
#include "src/servicos/tarefas.hpp"
#include "ui/kit/animacoes.hpp"
#include "ui/kit/arte_elementos.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/navegador.hpp"

#include <QEnterEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWindow>

namespace {

using tarefas::semEsperar;

bool rotaAtual(const QWidget* w) {
  const Rota* r = Rota::de(w);
  return !r || r->ehAtual();
}

}  // namespace

// ---- Controller ----

_ControladorCenario::_ControladorCenario(PreferenciasGraficos preferencias, QObject* pai)
    : GraphicsController(aparelhoGraficos({.desktop = preferencias.desktop()}), pai), _preferencias(std::move(preferencias)) {}

// Filled on first use and then kept: load and updateDevice overwrite the cache when the choice or
// the device changes. The reference points into that cache, so its contents change with the next
// update.
const EffectiveGraphics& _ControladorCenario::effective() const {
  if (!_efetivo) _efetivo = _escolha.efetivo(device());
  return *_efetivo;
}

void _ControladorCenario::updateDevice(const GraphicsDevice& aparelho) {
  if (disposed()) return;
  // Uses the argument because the base class has not been given the new device yet, and fills the
  // cache before the base call so that anyone the base notifies reads the new settings.
  _efetivo = _escolha.efetivo(aparelho);
  GraphicsController::updateDevice(aparelho);
}

QCoro::Task<> _ControladorCenario::load() {
  const int g = ++_geracao;
  QPointer<_ControladorCenario> eu(this);
  EscolhaGraficos escolha = co_await _preferencias.carregar();
  // The object may be gone after the wait, so eu is tested before any member is read. With two
  // loads running, the first holds g = 1 while _geracao is 2, and its older answer is dropped.
  if (!eu || g != _geracao || disposed()) co_return;
  _escolha = std::move(escolha);
  _efetivo = _escolha.efetivo(device());
  notifyListeners();
}

void _ControladorCenario::descartar() {
  ++_geracao;
  dispose();
}

// ---- Scenery ----

const std::vector<TelaCenario>& CenarioMenu::telas() {
  static const std::vector<TelaCenario> t = {
      {"lobby", {QStringLiteral("assets/art/telas/lobby.webp"), QStringLiteral("arena:vale")}, 0.84,
       "on the home page, and on other pages while queued"},
      {"grupo", {QStringLiteral("assets/art/telas/fundo_sala.webp")}, 0.42, "always"},
      {"sala_partida",
       {QStringLiteral("assets/art/telas/fundo_sala.webp"), QStringLiteral("assets/art/telas/lobby.webp"), QStringLiteral("arena:vale")},
       0.9, "always"},
      {"aceitar_partida", {QStringLiteral("arena:fila")}, 0.45, "always"},
      {"modos",
       {QStringLiteral("assets/art/telas/fundo_modos.webp"), QStringLiteral("assets/art/telas/lobby.webp"), QStringLiteral("arena:vale")},
       0.92, "always"},
      {"treino", {QStringLiteral("arena:escolhida")}, 0.82, "always"},
      {"escolha", {QStringLiteral("escolha")}, 0.9, "always"},
      {"carregamento", {QStringLiteral("carregamento")}, 0.92, "always"},
      {"partida_online", {QStringLiteral("arena:partida")}, 0.35, "always"},
      {"resultado", {QStringLiteral("assets/art/telas/fim_partida.webp"), QStringLiteral("arena:partida")}, 0.55, "always"},
  };
  return t;
}

QString CenarioMenu::arteDe(const char* tela) {
  // For "modos" this tries fundo_modos.webp, then lobby.webp, then the vale arena, which is
  // returned without an existence test. Markers such as "arena:escolhida" match neither test and
  // come back unchanged; a name outside the table gives an empty string.
  for (const TelaCenario& t : telas()) {
    if (qstrcmp(t.tela, tela) != 0) continue;
    for (const QString& a : t.artes) {
      if (a == QLatin1String("arena:vale")) return Arte::arena(QStringLiteral("vale"));
      if (a.startsWith(QLatin1String("assets/")) && Arte::existe(a)) return a;
    }
    // The last entry when nothing exists (a screen-specific source the screen resolves itself).
    return t.artes.empty() ? QString() : t.artes.back();
  }
  return {};
}

CenarioMenu::CenarioMenu(ParamsCenarioMenu params, QWidget* pai)
    : QWidget(pai), _params(std::move(params)), _graficos(std::make_unique<_ControladorCenario>(PreferenciasGraficos::local())) {
  _cena = new LivingScene({.controller = _graficos.get(), .child = _params.filho, .enabled = _params.animar, .horizon = 0.76}, this);
  if (!_params.filho) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    _cena->setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  connect(_cena, &LivingScene::motionChanged, this, [this] {
    const bool a = animado();
    if (a != _ultimoAnimado) {
      _ultimoAnimado = a;
      emit animadoMudou(a);
    }
  });
  connect(&DesempenhoAparelho::estado(), &NotificadorBase::mudou, this, [this] { _atualizarAparelho(); });
  connect(&PoliticaGrafica::preferencias(), &PreferenciasGraficas::mudou, this, [this] { _relerPreferencias(); });
  connect(&CicloDeVida::instancia(), &CicloDeVida::mudou, this, [this](EstadoCiclo e) {
    if (e == EstadoCiclo::retomado) _atualizarAparelho();
  });
  // The content manager is a change notifier with the signal `mudou()`; any such object serves.
  if (Arte::mudancas) connect(Arte::mudancas, SIGNAL(mudou()), this, SLOT(_arteMudouSlot()));
  _relerPreferencias();
  // The HD pack check starts from the event loop, once the scenery is really in use, so a
  // scenery made and dropped at once starts no background work.
  QTimer::singleShot(0, this, [this] {
    QPointer<CenarioMenu> eu(this);
    // The pointer goes in as a parameter, not a capture: parameters are copied into the coroutine
    // frame, while captures stay in the temporary lambda, which is gone once the coroutine has
    // suspended.
    semEsperar([](QPointer<CenarioMenu> eu) -> QCoro::Task<> {
      const int n = co_await PackHd::carregar();
      if (eu && n > 0) eu->_arteMudou();
    }(eu));
  });
  _atualizarAparelho();
  _construir();
  _ultimoAnimado = animado();
}

// Members are destroyed before ~QWidget deletes the children, so the scene outlives _graficos and
// would keep a dangling controller if it were not detached here.
CenarioMenu::~CenarioMenu() {
  *_vivo = false;
  // The scene stops listening before the controller goes.
  if (_cena) _cena->setController(nullptr);
  _graficos->descartar();
}

// Art is compared before the move, while both sets of values are still there. The content widget
// is fixed at construction, so a filho passed here is ignored.
void CenarioMenu::definir(ParamsCenarioMenu params) {
  const bool arte = params.arte != _params.arte || params.profundidade != _params.profundidade;
  params.filho = _params.filho;
  _params = std::move(params);
  _cena->setSceneEnabled(_params.animar);
  if (arte) _construir();
  const bool a = animado();
  if (a != _ultimoAnimado) {
    _ultimoAnimado = a;
    emit animadoMudou(a);
  }
}

bool CenarioMenu::_ativo() const { return _params.animar && rotaAtual(this); }

bool CenarioMenu::animando() const { return _cena->tickerRunning(); }

bool CenarioMenu::animado() const { return _ativo() && _graficos->effective().animate; }

// Climbs from contexto, looking at each widget and its direct children, so a button finds scenery
// laid behind its page's content. The first scenery found ends the climb; its yes still has to
// pass the app-wide switch.
bool CenarioMenu::animado(const QWidget* contexto) {
  // The scenery above: an ancestor, or the scenery laid behind the content of an ancestor.
  for (const QWidget* w = contexto; w; w = w->parentWidget()) {
    if (auto* c = qobject_cast<const CenarioMenu*>(w)) {
      if (!c->animado()) return false;
      break;
    }
    const CenarioMenu* irmao = nullptr;
    for (QObject* o : w->children())
      if (auto* c = qobject_cast<const CenarioMenu*>(o); c && c != contexto) irmao = c;
    if (irmao) {
      if (!irmao->animado()) return false;
      break;
    }
  }
  return !animacoes::desligadas();
}

void CenarioMenu::_atualizarAparelho() {
  if (_graficos->disposed()) return;
  _graficos->updateDevice(aparelhoGraficos({.desktop = true, .vista = this}));
}

void CenarioMenu::_relerPreferencias() { semEsperar(_graficos->load()); }

void CenarioMenu::_arteMudou() { _construir(); }

// Normally runs twice for a new asset: first with only the path, since _arteLida names another
// art, then from _lerArte with the bytes, where the names match and no further read starts.
void CenarioMenu::_construir() {
  const QString arte = _params.arte;
  std::optional<QImage> hd = PackHd::hd2x(arte);
  const bool existe = !arte.isEmpty() && Arte::existe(arte);
  if (!existe && !hd) {
    _bytesArte.clear();
    _arteLida.clear();
    _cena->setLayers({});
    return;
  }
  const QByteArray bytes = _arteLida == arte ? _bytesArte : QByteArray();
  _cena->setLayers({LivingImageLayer{.asset = {.image = arte, .imageBytes = bytes, .hd = hd},
                                     .depth = 0.42,
                                     .alignment = Qt::AlignCenter,
                                     .opacity = _params.profundidade}});
  if (existe && _arteLida != arte) semEsperar(_lerArte(arte, ++_geracaoArte));
}

QCoro::Task<> CenarioMenu::_lerArte(QString arte, int geracao) {
  std::weak_ptr<bool> vivo = _vivo;
  QByteArray bytes;
  // A failed read counts as an empty one: _arteLida is still set below, so _construir keeps the
  // layer by its path and does not ask again in a loop.
  try {
    bytes = co_await ImagemArte::lerAsset(arte);
  } catch (...) {
    bytes.clear();
  }
  // Liveness comes first, since the other two tests read members. The generation catches a newer
  // read; the path catches a switch to art that started none, such as an empty path, which leaves
  // the generation as it was.
  if (vivo.expired() || geracao != _geracaoArte || arte != _params.arte) co_return;
  _bytesArte = bytes;
  _arteLida = arte;
  _construir();
}

void CenarioMenu::resizeEvent(QResizeEvent*) { _cena->setGeometry(rect()); }

void CenarioMenu::showEvent(QShowEvent*) {
  // Display changes: the refresh rate may differ on the new screen; read after this frame.
  QWindow* janela = window()->windowHandle();
  // The native window may not exist before the first show. Showing again in the same window keeps
  // the existing connection; in another window the old one is dropped.
  if (!janela || janela == _janela) return;
  if (_telaMudou) disconnect(_telaMudou);
  _janela = janela;
  _telaMudou = connect(janela, &QWindow::screenChanged, this, [this] {
    QPointer<CenarioMenu> eu(this);
    QTimer::singleShot(0, this, [eu] {
      if (eu) eu->_atualizarAparelho();
    });
  });
}

void CenarioMenu::changeEvent(QEvent* e) {
  if (e->type() == QEvent::ParentChange) _atualizarAparelho();
  QWidget::changeEvent(e);
}

// ---- Glass panel ----

// The hover border, in front of the content.
class SuperficieCenario::Borda final : public QWidget {
public:
  Borda(SuperficieCenario* dono) : QWidget(dono), _dono(dono) { setAttribute(Qt::WA_TransparentForMouseEvents); }

protected:
  void paintEvent(QPaintEvent*) override {
    const std::optional<double> o = _dono->opacidadeBorda();
    if (!o) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor c = _dono->params().cor;
    // Scales the colour's own alpha: at 0.8 the border is drawn with 0.8 × 0.65 = 0.52.
    c.setAlphaF(static_cast<float>(c.alphaF() * *o));
    p.setPen(QPen(c, 1));
    p.setBrush(Qt::NoBrush);
    const double r = _dono->params().raio;
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), r, r);
  }

private:
  SuperficieCenario* _dono;
};

SuperficieCenario::SuperficieCenario(QWidget* filho, ParamsSuperficie params, QWidget* pai)
    : QWidget(pai), _filho(filho), _params(std::move(params)) {
  auto* conteudo = new QWidget;
  if (_filho) _filho->setParent(conteudo);
  _superficie = new LivingSurface({.child = conteudo, .color = _params.cor, .radius = _params.raio, .pulse = _params.pulsar}, this);
  _borda = new Borda(this);
  setAttribute(Qt::WA_Hover);
}

void SuperficieCenario::definir(ParamsSuperficie params) {
  _params = std::move(params);
  _superficie->setColor(_params.cor);
  _superficie->setPulse(_params.pulsar);
  _borda->update();
}

std::optional<double> SuperficieCenario::opacidadeBorda() const {
  if (!_sobre) return std::nullopt;
  return 0.65;
}

// Adds the 1.5 inset of both sides, so content asking for 100 × 40 makes a panel of 103 × 43, and
// resizeEvent gives the content 100 × 40 back.
QSize SuperficieCenario::sizeHint() const { return _filho ? _filho->sizeHint() + QSize(3, 3) : QWidget::sizeHint(); }
QSize SuperficieCenario::minimumSizeHint() const {
  return _filho ? _filho->minimumSizeHint() + QSize(3, 3) : QWidget::minimumSizeHint();
}

void SuperficieCenario::resizeEvent(QResizeEvent*) {
  _superficie->setGeometry(rect());
  if (_filho) _filho->setGeometry(QRectF(1.5, 1.5, width() - 3, height() - 3).toRect());
  _borda->setGeometry(rect());
  _borda->raise();
}

void SuperficieCenario::enterEvent(QEnterEvent* e) {
  _sobre = true;
  _borda->update();
  QWidget::enterEvent(e);
}

void SuperficieCenario::leaveEvent(QEvent* e) {
  _sobre = false;
  _borda->update();
  QWidget::leaveEvent(e);
}

// ---- Routes ----

bool cenario_menu::animarTransicaoCenario(QWidget*) {
  if (animacoes::desligadas()) return false;
  return PreferenciasGraficos::local().atual().efetivo(aparelhoGraficos()).animate;
}

std::unique_ptr<RotaPagina> cenario_menu::rotaCenario(QWidget* contexto, QWidget* tela, bool fullscreenDialog) {
  // The graphics setting is read once here, when the route is made.
  return componentes::rota(tela, {.animar = animarTransicaoCenario(contexto), .fullscreenDialog = fullscreenDialog});
}
