#include "src/raiz/inicio.hpp"

#include "src/api.hpp"
#include "src/config.hpp"
#include "src/conta_jogo/tema_conta.hpp"
#include "src/estado/jogo.hpp"
#include "src/partida/tela/jogo_tela.hpp"
#include "src/servicos/acervo_perfil.hpp"
#include "src/servicos/ciclo_de_vida.hpp"
#include "src/servicos/cofre.hpp"
#include "src/servicos/desempenho_aparelho.hpp"
#include "src/servicos/janela_desktop.hpp"
#include "src/servicos/novidades.hpp"
#include "src/servicos/push.hpp"
#include "src/servicos/tavrel_capacidade.hpp"
#include "src/servicos/voz_sistema.hpp"
#include "src/telas/abertura/vorane_pacotes.hpp"
#include "src/telas/lobby/novidades_tela.hpp"
#include "ui/kit/tema.hpp"

#include <QCoreApplication>
#include <QDebug>
#include <QGuiApplication>
#include <QMainWindow>
#include <QVBoxLayout>
#include <QWindow>

#include <cmath>
#include <stdexcept>

AppVorane::AppVorane() = default;

AppVorane::~AppVorane() {
  // Nothing process-wide keeps pointing into what goes now.
  inicio::ganchoQuadros() = {};
  JogoTela::telemetria = {};
  Novidades::mostrarAviso = {};
  if (Preferencias::doProcesso() == preferencias.get()) Preferencias::definirDoProcesso(nullptr);
  ContaJogoEscopo::_idiomaPadrao = {};
  ContaJogoEscopo::_temaPadrao = TemaConta::padrao();
  vorane_pacotes::desligarPacotes();
  // The root and its pages reach the app state; they go first, then the state, then the client.
  delete raiz.data();
  jogo.reset();
  acervo.reset();
  api.reset();
}

namespace inicio {

namespace {

QCoro::Task<> enviarTelemetria(Api& api, Json corpo) {
  try {
    const QString caminho = QStringLiteral("/telemetria/quadros");
    co_await api.post(caminho, corpo);
  } catch (...) {
    // Fire and forget.
  }
}

// Runs a started task on its own; a failure is only logged.
QCoro::Task<> semEsperar(QCoro::Task<> tarefa, const char* nome) {
  try {
    co_await std::move(tarefa);
  } catch (const std::exception& e) {
    qWarning("inicio: %s falhou: %s", nome, e.what());
  } catch (...) {
    qWarning("inicio: %s falhou", nome);
  }
}

// Puts the root in the host's window so that it fills it.
void colocarNaJanela(QWidget* janela, VoraneApp* raiz) {
  if (auto* principal = qobject_cast<QMainWindow*>(janela)) {
    principal->setCentralWidget(raiz);
    return;
  }
  QLayout* layout = janela->layout();
  if (!layout) {
    layout = new QVBoxLayout(janela);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
  }
  layout->addWidget(raiz);
  layout->activate();
  raiz->resize(janela->size());
  raiz->show();
}

}  // namespace

GanchoQuadros& ganchoQuadros() {
  static GanchoQuadros gancho;
  return gancho;
}

QString descreverTela(QSize tamanho, double razaoPixels) {
  const double r = std::isfinite(razaoPixels) && razaoPixels > 0.0 ? razaoPixels : 1.0;
  const auto w = std::lround(tamanho.width() * r);
  const auto h = std::lround(tamanho.height() * r);
  return QStringLiteral("%1x%2@%3").arg(w).arg(h).arg(r, 0, 'f', 1);
}

GanchoQuadros criarGanchoQuadros(Jogo& jogo, std::function<QWindow*()> janela) {
  return [&jogo, janela = std::move(janela)](const Json& metricas) {
    if (!jogo.logado()) return;
    Json corpo = metricas.is_object() ? metricas : Json::object();
    corpo["plataforma"] = "windows";
    QWindow* w = janela ? janela() : nullptr;
    if (!w && !QGuiApplication::topLevelWindows().isEmpty()) w = QGuiApplication::topLevelWindows().first();
    if (w) corpo["tela"] = descreverTela(w->size(), w->devicePixelRatio()).toStdString();
    [[maybe_unused]] auto envio = enviarTelemetria(jogo.api, std::move(corpo));
  };
}

QCoro::Task<QString> lerVersaoDoPacote() {
  const QString versao = QCoreApplication::applicationVersion();
  if (versao.isEmpty()) throw std::runtime_error("informação do pacote indisponível");
  co_return versao;
}

QCoro::Task<> principal(AppVorane& app, OpcoesInicio opcoes) {
  QWidget* janela = opcoes.janela;
  const Relogio& relogio = opcoes.relogio ? *opcoes.relogio : Relogio::sistema();

  // 1. The UI bindings: the packaged fonts and the theme.
  tema::registrarFontes();
  tema::instalarTema();

  // 2. Services that start on their own. The preferences store opens first, as the store of the
  // code that is handed none (the system voice, the graphics choice, the kit's backgrounds): the
  // system voice reads its switch and volume from it as it starts.
  app.preferencias = opcoes.preferencias ? std::move(opcoes.preferencias) : PreferenciasArquivo::doApp();
  Preferencias::definirDoProcesso(app.preferencias.get());
  [[maybe_unused]] auto voz = semEsperar(VozSistema::iniciar(), "voz do sistema");
  [[maybe_unused]] auto desempenho = semEsperar(DesempenhoAparelho::iniciar(), "desempenho do aparelho");

  // 3, 4. The desktop window and the installer.
  co_await JanelaDesktop::iniciar(janela);
  co_await Config::conferirInstalador();

  // 5-7. The one Api, the collection link and the one app state.
  app.cofre = opcoes.cofre ? std::move(opcoes.cofre) : Cofre::doApp();
  app.api = std::make_unique<Api>(*app.preferencias, *app.cofre, relogio);
  app.acervo = acervo_orbel::ligacaoAcervoOrbel(*app.api, *app.preferencias);
  // The reports assistant's capability lives in the app's secure storage.
  TavrelCapacidade::instalar(*app.cofre);
  app.jogo = std::make_unique<Jogo>(app.acervo.get(), *app.api, *app.preferencias, relogio);
  Jogo* jogo = app.jogo.get();
  Api* api = app.api.get();
  // The language before the first screen (the stored choice, else the system's): the vignette,
  // the opening and the intro speak the language of the screens that follow them.
  co_await jogo->i18n.iniciar();
  jogo->lingua = jogo->i18n.idioma();

  // 8. The account package's defaults.
  ContaJogoEscopo::_temaPadrao = TemaConta::app();
  ContaJogoEscopo::_idiomaPadrao = [jogo] { return jogo->lingua; };

  // 9. The app version; without package information it stays empty (no version header).
  auto lerVersao = opcoes.versaoDoPacote ? opcoes.versaoDoPacote : std::function<QCoro::Task<QString>()>(&lerVersaoDoPacote);
  try {
    api->appVersao = co_await lerVersao();
  } catch (const std::exception& e) {
    qWarning("inicio: versão do app indisponível: %s", e.what());
  } catch (...) {
    qWarning("inicio: versão do app indisponível");
  }

  // 10. The content packages.
  std::function<QString()> lingua = [jogo] { return jogo->lingua; };
  std::function<QString()> versao = [api] { return api->appVersao.isEmpty() ? QString::fromLatin1(versaoPadrao) : api->appVersao; };
  try {
    co_await vorane_pacotes::ligarPacotes(lingua, versao);
  } catch (const std::exception& e) {
    qWarning("inicio: pacotes de conteúdo: %s", e.what());
  } catch (...) {
    qWarning("inicio: pacotes de conteúdo falharam");
  }

  // 11. The frame-telemetry hook.
  const QPointer<QWidget> janelaHost(janela);
  ganchoQuadros() = criarGanchoQuadros(*jogo, [janelaHost]() -> QWindow* {
    return janelaHost ? janelaHost->window()->windowHandle() : nullptr;
  });
  // The match screen hands its frame summary to this hook.
  JogoTela::telemetria = [](const Json& m) {
    if (const GanchoQuadros& g = ganchoQuadros()) g(m);
  };
  // The post-update notice of the news service opens the lobby's what's-new panel.
  Novidades::mostrarAviso = &novidades_tela::mostrarAvisoNovidades;

  // 12. The root element, in the host's window.
  OpcoesRaiz opcoesRaiz = std::move(opcoes.raiz);
  if (!opcoesRaiz.relogio) opcoesRaiz.relogio = &relogio;
  auto* raiz = new VoraneApp(*jogo, std::move(opcoesRaiz), janela);
  app.raiz = raiz;
  // The platform reports no text scale of its own on the desktop.
  raiz->definirEscalaTextoSistema(1.0);
  auto primeiroQuadro = std::move(opcoes.primeiroQuadro);
  QObject::connect(raiz, &VoraneApp::primeiroQuadro, raiz, [janelaHost, primeiroQuadro] {
    if (primeiroQuadro) primeiroQuadro();
    // From the first frame on, the window's visibility is the app's lifecycle.
    if (janelaHost) CicloDeVida::instancia().observarJanela(janelaHost->window()->windowHandle());
  });
  if (janela) colocarNaJanela(janela, raiz);
  // A window kept hidden until the first frame never paints by itself: paint once.
  QTimer::singleShot(0, raiz, [raiz] { raiz->garantirPrimeiroQuadro(); });

  // 13. Push notices.
  [[maybe_unused]] auto push = semEsperar(Push::iniciar(), "push");
}

}  // namespace inicio
