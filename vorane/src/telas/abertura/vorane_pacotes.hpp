// The game's wiring of the content packages: the one content manager of the run, bound to the
// game server's content API, the art lookup, the match art, the caches built on assets and the
// game's look of the package screens; the first-run resources screen and the on-demand
// downloading page; the game-files section of the settings.
//
//   co_await vorane_pacotes::ligarPacotes(lingua, versaoApp);   // once, before the root
//   if (vorane_pacotes::precisaTelaDeRecursos()) ... new TelaRecursosVorane(continuar, true) ...
//   vorane_pacotes::abrirBaixandoRecursos(contexto);             // the page over `contexto`
#pragma once

#include "src/pacotes/conteudo_vorane.hpp"
#include "src/telas/abertura/telas_pacotes.hpp"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace vorane_pacotes {

// What the start may change of the wiring (tests); every default is the app's.
struct OpcoesPacotes {
  QString base;                      // content API address; empty: the game server's
  const Relogio* relogio = nullptr;  // of the content manager; none: the system's
  // The support folder and the packaged root; the mobile-data test is always `emDadosMoveis`.
  std::function<QCoro::Task<QString>()> pastaDeSuporte;
  QString raizEmbutida;
};

// The content API address: the game API's base followed by "/pacotes/".
QString enderecoConteudo();

// Creates the run's content manager, binds the art to it, starts it and starts the first
// manifest check (not awaited). A second call ends the first wiring first.
QCoro::Task<> ligarPacotes(std::function<QString()> lingua, std::function<QString()> versaoApp, OpcoesPacotes opcoes = {});
// Ends the wiring: the shared manager and the art hooks are back to their defaults, and the
// manager goes once its work has stopped. The app calls it when its state goes.
void desligarPacotes();

// Binds the art lookup and the match art to the manager.
void ligarArteAosPacotes(ConteudoVorane& conteudo);
// Run whenever the downloaded content changes: the image and asset caches go, the match art
// looks for missing files again and the data built on assets is read again.
void conteudoMudou();
// True when the device is on mobile data only (not Wi-Fi, not Ethernet); false when the
// connectivity query fails or there is no connectivity plugin.
QCoro::Task<bool> emDadosMoveis();

// The game's look of the package screens; the manager's texts follow the language of
// `contexto` from now on.
EstiloDosPacotes estiloVorane(QWidget* contexto);

// Content must be downloaded before the game can be used: the shared manager misses a mandatory
// file and is not starting, on its packaged assets only, or ready.
bool precisaTelaDeRecursos();
// Pushes the resources page on the navigator of `contexto`; completes when it is closed.
QCoro::Task<> abrirBaixandoRecursos(QWidget* contexto);

// What the background shows for an opening scene: the image, the hero of the side panel and the
// key of the tip.
struct CenaRecursos {
  QString arte;
  QString heroi;
  QString dica;
};
CenaRecursos cenaDeRecursos(int cena);

}  // namespace vorane_pacotes

// The resources screen: the downloading screen on the game's background. Shown by the root at
// start (`continuarSozinho`: it goes on by itself when nothing must be downloaded, and 2.5 s
// after a download, queue or verification started) or on demand as a page (it waits for the
// player). `aoContinuar` runs at most once.
class TelaRecursosVorane final : public QWidget {
  Q_OBJECT
public:
  static constexpr std::chrono::milliseconds esperaContinuar{2500};
  TelaRecursosVorane(std::function<void()> aoContinuar, bool continuarSozinho, QWidget* pai = nullptr);
  ~TelaRecursosVorane() override;

  const bool continuarSozinho;
  bool continuou() const { return _continuou; }
  bool esperando() const { return _espera.isActive(); }
  TelaBaixandoRecursos* baixando() const { return _baixando; }

protected:
  void paintEvent(QPaintEvent*) override;

private:
  void _mudou();
  void _continuar();

  std::function<void()> _aoContinuar;
  QPointer<ConteudoBaixavel> _conteudo;
  bool _continuou = false;
  QTimer _espera;
  TelaBaixandoRecursos* _baixando = nullptr;
};

// The game-files section in the game's look, for the settings screen (key "cfg-arquivos").
class SecaoArquivosVorane final : public QWidget {
  Q_OBJECT
public:
  explicit SecaoArquivosVorane(QWidget* pai = nullptr);
  SecaoArquivosDoJogo* secao() const { return _secao; }

private:
  SecaoArquivosDoJogo* _secao;
};
