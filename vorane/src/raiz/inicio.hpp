// The program start: what the app module's entry runs once, in this order — the UI bindings
// and the theme; the system voice and device-performance services (not awaited); the desktop
// window set-up and the installer check (awaited); the one `Api`, the profile-collection link
// and the one `Jogo`; the account package's defaults; the app version from the package
// information; the content packages; the frame-telemetry hook; the root element in the host's
// window; push notices (not awaited). The app state's own start is the opening screen's.
#pragma once

#include "base.hpp"
#include "src/raiz/vorane_app.hpp"
#include "src/servicos/cofre.hpp"
#include "src/servicos/preferencias.hpp"

#include <QPointer>
#include <QSize>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

class Api;
class Jogo;
class LigacaoAcervoPerfil;
class QWidget;
class QWindow;

// What the start creates once; it lives for the whole run. The root goes first.
struct AppVorane {
  AppVorane();
  ~AppVorane();
  AppVorane(const AppVorane&) = delete;
  AppVorane& operator=(const AppVorane&) = delete;

  std::unique_ptr<Preferencias> preferencias;
  std::unique_ptr<Cofre> cofre;
  std::unique_ptr<Api> api;
  std::unique_ptr<LigacaoAcervoPerfil> acervo;
  std::unique_ptr<Jogo> jogo;
  QPointer<VoraneApp> raiz;
};

struct OpcoesInicio {
  QWidget* janela = nullptr;             // the host's window: the root goes in it
  std::function<void()> primeiroQuadro;  // called once after the root's first paint
  // The stores; none: the app's preferences file and the platform's secure storage.
  std::unique_ptr<Preferencias> preferencias;
  std::unique_ptr<Cofre> cofre;
  // The app version from the package information; fails when it is not available. None: the
  // version the host gave the application.
  std::function<QCoro::Task<QString>()> versaoDoPacote;
  const Relogio* relogio = nullptr;  // of the app state and the root (the system's by default)
  OpcoesRaiz raiz;
};

namespace inicio {

// The version the content packages get when the package information gave none.
inline constexpr char versaoPadrao[] = "2.0.0";

// Runs the start into `app`. Failures of the package information and of the content packages
// do not stop it.
QCoro::Task<> principal(AppVorane& app, OpcoesInicio opcoes);

// The application's version as the host set it; fails when it is empty.
QCoro::Task<QString> lerVersaoDoPacote();

// The frame-telemetry hook the match screen calls with its metrics when it closes (empty until
// the start installs it).
using GanchoQuadros = std::function<void(const Json& metricas)>;
GanchoQuadros& ganchoQuadros();
// Signed in only: posts the metrics with "plataforma" "windows" and "tela" (the window's size in
// physical pixels, "<w>x<h>@<ratio>") to "/telemetria/quadros", without waiting and ignoring the
// answer. `janela` gives the window (the application's first one when empty or null).
GanchoQuadros criarGanchoQuadros(Jogo& jogo, std::function<QWindow*()> janela = {});
// "<w>x<h>@<ratio>": the logical size times the ratio, each rounded; the ratio with one decimal.
QString descreverTela(QSize tamanho, double razaoPixels);

}  // namespace inicio
