// The app module's one exported entry: the host calls it once with its window and plugin
// registry; it schedules the app's start and returns at once.
#include "src/plataforma/entrada_app.hpp"
#include "src/plataforma/registro.hpp"
#include "src/raiz/inicio.hpp"

#include <QCoreApplication>
#include <QDebug>
#include <QTimer>
#include <QWidget>

#include <exception>
#include <memory>

namespace {

// Everything the start creates; released when the event loop is about to end, while the
// application and its window still exist.
std::unique_ptr<AppVorane>& appAtual() {
  static std::unique_ptr<AppVorane> app;
  return app;
}

QCoro::Task<> rodar(AppVorane& app, OpcoesInicio opcoes) {
  try {
    co_await inicio::principal(app, std::move(opcoes));
  } catch (const std::exception& e) {
    qCritical("vorane: o início falhou: %s", e.what());
  } catch (...) {
    qCritical("vorane: o início falhou");
  }
}

}  // namespace

extern "C" Q_DECL_EXPORT int vorane_app_entrada(ContextoHost* contexto) {
  if (!contexto || !contexto->janela || !QCoreApplication::instance() || appAtual()) return 1;
  plataforma::instalar(contexto->plugins);
  appAtual() = std::make_unique<AppVorane>();
  QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, [] { appAtual().reset(); });

  QPointer<QWidget> janela(contexto->janela);
  std::function<void()> primeiroQuadro = contexto->primeiroQuadro;
  QTimer::singleShot(0, QCoreApplication::instance(), [janela, primeiroQuadro] {
    if (!janela || !appAtual()) return;
    OpcoesInicio opcoes;
    opcoes.janela = janela;
    opcoes.primeiroQuadro = primeiroQuadro;
    [[maybe_unused]] auto inicio = rodar(*appAtual(), std::move(opcoes));
  });
  return 0;
}
