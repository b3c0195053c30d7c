// The root element: the navigator whose first page (the home) follows the app state, and the
// layers around every page.
//
// The home is, by the first rule that holds: the opening while the app state loads or its intro
// plays; the first-run resources screen when content must be downloaded first (asked once per
// run); the automatic-conduct block; the fair-play block; the offline lobby (server unreachable)
// or the sign-in screen when signed out; else the lobby of the signed-in player (a new lobby for
// another player). A new home takes the place of the old one at once, under any pages open.
//
// Around the pages, from the outside in: the account-collection scope bound to the signed-in
// player and the session generation, the start-up vignette, Escape closing the top route (not
// during a match), and the navigator inside the reports assistant's screenshot boundary with the
// content-download badge and the party-invitation card floating over it while only the home is
// open. The root also reacts to the player changing (age band, push, music; after a sign-out
// every page above the home closes one frame later), to the app's lifecycle and to push notices,
// and schedules the update checks.
#pragma once

#include "src/estado/notificador.hpp"
#include "src/servicos/ciclo_de_vida.hpp"
#include "src/servicos/relogio.hpp"
#include "ui/kit/navegador.hpp"

#include "base.hpp"

#include <QLocale>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QTranslator>
#include <QWidget>

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

class CartaoConviteGrupo;
class EscopoAcervoPerfil;
class I18nCentral;
class Jogo;
class SeloDeRecursos;

struct OpcoesRaiz {
  // Whether the first-run resources screen is due (the content manager's answer by default).
  std::function<bool()> precisaRecursos;
  // The clock of the update-check timers.
  const Relogio* relogio = nullptr;
};

class VoraneApp final : public QWidget {
  Q_OBJECT

public:
  // The kinds of home, in the order of the rules.
  enum class Inicio { abertura, recursos, condutaAuto, contaBloqueada, lobbyOffline, entrada, lobby };

  static constexpr double escalaTextoMaxima = 1.3;
  static constexpr std::chrono::seconds esperaPrimeiraVerificacao{10};
  static constexpr std::chrono::seconds periodoVerificacao{1800};
  static constexpr std::chrono::seconds idadeVerificacaoAoVoltar{600};
  static constexpr int seloTopo = 74;
  static constexpr int cartaoTopo = 50;
  static constexpr int cartaoDireita = 8;

  // The app state must outlive the root.
  explicit VoraneApp(Jogo& jogo, OpcoesRaiz opcoes = {}, QWidget* pai = nullptr);
  ~VoraneApp() override;

  Jogo& jogo() const { return _jogo; }
  Navegador* navegador() const { return _navegador; }
  Inicio inicio() const { return _inicio; }
  // The home screen shown now (the screen itself, without its layers).
  QWidget* telaInicial() const { return _telaInicial; }
  // Modal routes on the navigator, published after the frame of each change (1: only the home).
  const Notificador<int>& profundidade() const;
  // The page of the newest route still on screen, or none.
  QWidget* contextoDoTopo() const;
  SeloDeRecursos* selo() const { return _selo; }
  CartaoConviteGrupo* cartaoConvite() const { return _cartao; }
  EscopoAcervoPerfil* escopoAcervo() const { return _escopo; }

  // The system's text scale, applied capped at 1.3.
  void definirEscalaTextoSistema(double escala);
  // The locales the app offers: one per available language.
  static std::vector<QLocale> locales(const I18nCentral& i18n);

  // The app went to the foreground or the background.
  void didChangeAppLifecycleState(EstadoCiclo estado);
  // A tap on a push notice (a map of texts).
  void tocouAviso(const Json& toque);
  // Paints the root once now unless it was painted already, so that a window kept hidden until
  // the first frame gets one.
  void garantirPrimeiroQuadro();

signals:
  // Emitted once, after the root was painted for the first time.
  void primeiroQuadro();

protected:
  void paintEvent(QPaintEvent* evento) override;

private:
  class ProfundidadeRotas;

  void _mudou();
  void construir();
  Inicio escolherInicio();
  QWidget* novaTelaInicial(Inicio inicio);
  void atualizarCamadas();
  void posicionarCamadas();
  void vincularEscopo();
  void aplicarIdioma();
  void fecharAcimaDaPrimeira();

  Jogo& _jogo;
  OpcoesRaiz _opcoes;
  const Relogio& _relogio;

  // Data model.
  Navegador* _navegador;  // the navigator the root reaches outside any page
  std::unique_ptr<ProfundidadeRotas> _profundidade;
  std::optional<QString> _jogadorAtual;
  QMetaObject::Connection _assinaturaRelatos;
  std::optional<bool> _mostrarRecursos;
  QTimer _timerAtualizacao;

  // The layers.
  EscopoAcervoPerfil* _escopo = nullptr;
  QWidget* _pilha = nullptr;
  SeloDeRecursos* _selo = nullptr;
  CartaoConviteGrupo* _cartao = nullptr;

  Inicio _inicio = Inicio::abertura;
  std::optional<QString> _chaveInicio;  // the lobby's player
  QPointer<QWidget> _telaInicial;
  QPointer<Rota> _rotaInicial;
  QString _idiomaAplicado;
  QTranslator _traducoes;
  bool _traducoesInstaladas = false;
  bool _pintado = false;
  bool _construindo = false;
  bool _construirDeNovo = false;
};
