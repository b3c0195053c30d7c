/*
 * Describes Qt's screens as Monitor values, on request and whenever a screen is added, removed or
 * altered. The constructor watches the screens already present and then the application's signals,
 * so later screens get the same watch through observar(). Every connection has _contexto as its
 * context object, which ends them with the plugin and keeps the lambdas from using a dead `this`.
 */
#include "plugins/tela_qt.hpp"

#include "src/plataforma/erro.hpp"

#include <QGuiApplication>
#include <QScreen>

using plataforma::EventoTela;
using plataforma::Monitor;

Monitor TelaQt::monitorDe(const QScreen& tela) {
  Monitor m;
  m.id = tela.name();
  m.nome = tela.model().isEmpty() ? tela.name() : tela.model();
  m.tamanho = tela.geometry().size();
  const QRect area = tela.availableGeometry();
  m.posicaoVisivel = QPointF(area.topLeft());
  m.tamanhoVisivel = QSizeF(area.size());
  m.escala = tela.devicePixelRatio();
  return m;
}

TelaQt::TelaQt() {
  auto* app = qGuiApp;
  // Without an application there are no signals to follow; todas() then returns an empty list and
  // principal() throws `sem_tela`.
  if (!app) return;
  for (QScreen* t : app->screens()) observar(t);
  QObject::connect(app, &QGuiApplication::screenAdded, &_contexto, [this](QScreen* t) {
    observar(t);
    _ouvintes.avisar(EventoTela{QStringLiteral("adicionada"), monitorDe(*t)});
  });
  QObject::connect(app, &QGuiApplication::screenRemoved, &_contexto, [this](QScreen* t) {
    _ouvintes.avisar(EventoTela{QStringLiteral("removida"), monitorDe(*t)});
  });
}

TelaQt::~TelaQt() = default;

void TelaQt::observar(QScreen* t) {
  // The raw pointer is good for as long as the connection, since Qt drops it when the screen, its
  // sender, is destroyed.
  auto alterada = [this, t] { _ouvintes.avisar(EventoTela{QStringLiteral("alterada"), monitorDe(*t)}); };
  QObject::connect(t, &QScreen::geometryChanged, &_contexto, alterada);
  QObject::connect(t, &QScreen::availableGeometryChanged, &_contexto, alterada);
  QObject::connect(t, &QScreen::logicalDotsPerInchChanged, &_contexto, alterada);
}

QCoro::Task<std::vector<Monitor>> TelaQt::todas() {
  std::vector<Monitor> r;
  if (!qGuiApp) co_return r;
  QScreen* primeira = QGuiApplication::primaryScreen();
  // The primary screen goes first and is skipped in the loop, so it is listed once.
  if (primeira) r.push_back(monitorDe(*primeira));
  for (QScreen* t : QGuiApplication::screens()) {
    if (t != primeira) r.push_back(monitorDe(*t));
  }
  co_return r;
}

QCoro::Task<Monitor> TelaQt::principal() {
  QScreen* t = qGuiApp ? QGuiApplication::primaryScreen() : nullptr;
  if (!t) throw plataforma::ErroPlataforma(QStringLiteral("sem_tela"));
  co_return monitorDe(*t);
}

int TelaQt::ouvir(std::function<void(const EventoTela&)> f) { return _ouvintes.adicionar(std::move(f)); }
