// The app state: one `Jogo` for the whole run, created with the `Api` at program start and
// handed to every screen as a constructor argument.
//
// `Jogo` is the app's change notifier: every change that screens show emits `mudou()`. It holds
// the state document of the signed-in player (the answer of `GET /estado`), the local settings
// kept in the preferences (sound, mode, difficulty, tutorial, training balance), the language
// manager, the matchmaking queue, the session and the blocks the server imposed. Its fields
// are public for the screens to read; only `Jogo` writes them, except `introAtiva` (set by the
// opening screen) and `confirmarEmail` (cleared by the e-mail confirmation panel).
//
//   Jogo jogo(acervo, api, preferencias);
//   co_await jogo.iniciar();        // languages, settings, token, /estado; ends `carregando`
//   co_await jogo.entrar(email, senha);
//   jogo.lumens();                  // views never fail: a missing member gives its default
//
// Sessions: a session is the token held by `Api`; storing a token moves the Api's session
// generation on, and work that awaits several requests checks the generation after each, so
// the answer of an older session never changes the state of a newer one.
//
// While signed in the session channels run: live events, the 2 s session pulse (device
// hand-off requests, token rotation, session loss, account blocks) and the party invitations;
// they stop at sign-out, session loss and account blocks, and pause in the background. The
// training balance is refreshed every 180 s in the foreground and only moves forward in
// revision.
#pragma once

#include "balanceamento.hpp"
#include "base.hpp"
#include "src/api.hpp"
#include "src/estado/notificador.hpp"
#include "src/l10n/i18n_central.hpp"
#include "src/servicos/ao_vivo.hpp"
#include "src/servicos/avaliacao_loja.hpp"
#include "src/servicos/ciclo_de_vida.hpp"
#include "src/servicos/fila.hpp"
#include "src/servicos/preferencias.hpp"
#include "src/servicos/relogio.hpp"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimer>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class LigacaoAcervoPerfil;
class QWidget;
class Textos;

// The fair-play decision of a 423 answer.
struct RespostaJogoLimpo {
  QString acao = QStringLiteral("reiniciada");  // "reiniciada", "suspensa", "banida" ...
  std::optional<QDateTime> suspensoAte;

  // The account may not play: suspended or banned.
  bool bloqueada() const { return acao == QLatin1String("suspensa") || acao == QLatin1String("banida"); }

  // The decision of a 423 body: none unless it has a "jogoLimpo" object or "contaReiniciada"
  // true. Without "acao" the decision is "reiniciada"; an unreadable "suspensoAte" is none.
  static std::optional<RespostaJogoLimpo> tentar(const Json& corpo);
};

class Jogo : public QObject {
  Q_OBJECT

public:
  // Opens a session answer in place of the app's own opening (the account bridge).
  using AbrirSessao = std::function<QCoro::Task<>(Json resposta)>;

  static constexpr Api::Prazo prazoLogoutTroca{std::chrono::seconds{5}};
  static constexpr Api::Prazo prazoTroca{std::chrono::seconds{15}};
  static constexpr int rodadasTroca = 12;
  // Pause after a hand-off round that brought no decision.
  static constexpr std::chrono::milliseconds esperaTroca{1500};
  static constexpr std::chrono::milliseconds periodoBalanceamento{std::chrono::seconds{180}};
  static constexpr Api::Prazo prazoBalanceamento{std::chrono::seconds{5}};
  static constexpr std::chrono::milliseconds periodoPulso{std::chrono::seconds{2}};
  static constexpr Api::Prazo prazoPulso{std::chrono::seconds{30}};
  static constexpr Api::Prazo prazoAvaliacao{std::chrono::seconds{10}};
  // Longest wait for the end of a store-review prompt.
  static constexpr std::chrono::milliseconds limiteFimAvaliacao{std::chrono::seconds{5}};

  // Sound settings to change; each one given is stored and applied.
  struct PrefsSom {
    std::optional<bool> som;
    std::optional<bool> musica;
    std::optional<bool> vibracao;
    std::optional<double> volume;
  };

  // `acervo` (may be null) is published to the screens. The Api, the store and the clock must
  // outlive the app state; its own waits and timers are measured on `relogio`.
  Jogo(LigacaoAcervoPerfil* acervo, Api& api, Preferencias& preferencias, const Relogio& relogio = Relogio::sistema(),
       QObject* pai = nullptr);
  ~Jogo() override;

  // Data model.
  I18nCentral i18n;
  Api& api;
  LigacaoAcervoPerfil* acervo;
  // The matchmaking queue, created on first use.
  Fila& fila();
  // The live-events client, created on first use.
  AoVivo& aoVivo();
  std::optional<Json> estado;  // the last state document (an object); none = signed out
  bool carregando = true;      // until `iniciar` has finished
  ::Balanceamento balanceamento; // of local training matches
  bool servidorFora = false;   // the last load of the state document found no server
  QString lingua = QStringLiteral("pt");
  bool som = true;
  bool musica = true;
  bool vibracao = true;
  double volume = 0.35;
  bool tutorialVisto = false;
  bool confirmarEmail = false;  // the last sign-up asked to confirm the e-mail address
  bool introAtiva = false;      // the opening screen's intro is playing
  QString modo = QStringLiteral("classica");
  int dificuldade = 2;          // bot difficulty 1..3
  std::optional<QString> motivoSaida;  // code that ended the last session
  std::optional<Json> handoff;  // another device asks for this session: {"id", "label" | "device"}
  std::unique_ptr<QTimer> pulso;                 // the 2 s session pulse
  std::unique_ptr<QTimer> relogioBalanceamento;  // the 180 s balance refresh
  bool atualizandoBalanceamento = false;
  bool pulsando = false;
  std::optional<RespostaJogoLimpo> jogoLimpo;  // account suspended or banned
  std::optional<Json> condutaAuto;             // automatic-conduct block (the 423 body)
  Notificador<int> contadorReinicio{0};        // grows after every fair-play account reset
  std::unique_ptr<AvaliacaoLoja> avaliacao;    // store-review prompt of the signed-in player
  std::optional<QString> avaliacaoDe;          // player id of the store-review prompt
  std::optional<QString> ultimoResultado;      // "vitoria", "derrota" or none
  Notificador<bool> emPartida{false};          // a match, replay or spectated match is shown
  Notificador<std::vector<Json>> convitesGrupo;  // pending party invitations
  bool lendoConvites = false;
  bool primeiroPlano = true;

  // Start and app-wide operations.

  // Runs once: languages, stored settings, the token and, with one, the state document; a
  // server that cannot be reached (status 0, 500 and above) sets `servidorFora`, a refused
  // token (401, 403) is erased. Always ends with the balance timer running, `carregando`
  // false and a notification; an unexpected failure of a step is rethrown after that.
  QCoro::Task<> iniciar();
  // Stores the mode (and the difficulty when given) in "vq_modo" and "vq_dificuldade".
  QCoro::Task<> escolherModo(QString modo, std::optional<int> dificuldade = std::nullopt);
  // A language code, or "auto" to follow the device. Signed in, the choice is also sent to
  // the account and the state reloaded (both in the background, failures ignored).
  QCoro::Task<> trocarLingua(QString codigo);
  QCoro::Task<> marcarTutorial();
  void fimDaIntro();
  void entrouEmPartida();
  void saiuDaPartida();
  // Loads the state document; fails with the request's `ApiErro`, or "sessao_alterada" (409)
  // when the token changed meanwhile (the document is then not stored). With the document
  // stored it keeps its balance, arms the store-review prompt, notifies and starts the session
  // channels.
  QCoro::Task<> atualizar();
  // Stores and applies the given sound settings ("vq_som", "vq_musica", "vq_vibrar",
  // "vq_volume" within 0..1) and notifies; signed in, a change of som, musica or vibracao is
  // also sent to the account (in the background, failures ignored).
  void trocarPrefs(PrefsSom prefs);

  // Session and app lifecycle.

  // Ends a session the server ended (`codigo` is kept in `motivoSaida`); nothing without a token.
  QCoro::Task<> perderSessao(QString codigo);
  // Refreshes the party invitations; never fails (a failed read keeps the old list).
  QCoro::Task<> lerConvitesGrupo();
  // The app went to the background or came back (on the desktop: the window was minimised or
  // hidden, or shown again).
  void didChangeAppLifecycleState(EstadoCiclo estado);
  // The device language changed.
  void didChangeLocales();
  // After a fair-play account reset: reloads the state and grows `contadorReinicio`.
  QCoro::Task<> contaReiniciada();
  // A player report got a reply: a banner that leads to the reports (signed in only).
  void avisarRetornoRelato();

  // Training balance.

  // One refresh of the training balance (and, signed in, of the live-event block and the mail
  // badge of the document); never fails with an `ApiErro`.
  QCoro::Task<> atualizarBalanceamento();

  // Store-review prompt (inactive on the desktop channel).

  static CanalLoja canalDaLoja() { return CanalLoja::site; }
  void momentoRuim();
  QCoro::Task<> momentoBom(QWidget* contexto, QString momento);

  // Account and session operations (each gives the server's answer where it has one).

  QCoro::Task<Json> entrar(QString email, QString senha);
  QCoro::Task<Json> cadastrar(QString email, QString senha, QString nome, std::optional<Json> documentosAceitos);
  QCoro::Task<Json> redefinirSenha(QString email, QString codigo, QString senha);
  QCoro::Task<Json> entrarConvidado();
  // The owner proof of a social sign-in: exactly one of `senha` and `codigo`.
  QCoro::Task<Json> confirmarSocial(QString vale, std::optional<QString> senha = std::nullopt,
                                    std::optional<QString> codigo = std::nullopt);
  QCoro::Task<Json> concluirEntradaSocial(Json resposta);
  // A session answer {"token", "jogador"} from the account flow. Another player's session is
  // logged out first. Fails with "sessao_invalida" (401) without a token and "sessao_alterada"
  // (409) when another session was stored meanwhile.
  QCoro::Task<> abrirSessaoDeConta(Json resposta);
  // Asks the other device for the session (ticket {"id", "secret"}): true once it is granted
  // and opened (through `aoLiberar` when given); false when refused or after the last round.
  // When the last round got no answer at all, fails with "sem_rede" (status 0) instead.
  QCoro::Task<bool> esperarTroca(Json ticket, AbrirSessao aoLiberar = {});
  // Answers the pending request of another device for this session.
  QCoro::Task<> responderTroca(bool liberar);
  // Signs out; never fails.
  QCoro::Task<> sair();
  // After the account was deleted: signs out locally, without a request.
  void contaExcluida();
  // Asks whether an automatic-conduct block is over; failures reach the caller.
  QCoro::Task<> reverConduta();
  // The offline lobby's retry: true when the state document loaded.
  QCoro::Task<bool> tentarDeNovo();
  // The text of the current queue block, or none.
  std::optional<QString> textoBloqueio(const Textos& textos) const;

  // Views of the state document: each tolerates a missing document and any missing or mistyped
  // member, and answers its default then.

  std::vector<QString> herois() const;
  std::vector<QString> rotacao() const;
  // Owned heroes, then the rotation, without repeats.
  std::vector<QString> disponiveis() const;
  QString heroiAtual() const;
  Json pre() const;
  Json liga() const;
  Json requisitos() const;
  Json moedas() const;
  int prismas() const;
  int lumens() const;
  int nivel() const;
  bool admin() const;
  Json skinEquipada() const;
  int precoTrocaNome() const;
  std::vector<QString> centelhas() const;
  std::vector<QString> ressonancias() const;
  int bonusLigarConta() const;
  Json badges() const;
  int badge(const QString& chave) const;
  std::optional<int> justificativaPendente() const;
  std::optional<Json> convidadoLimite() const;
  Json conduta() const;
  Json perfil() const;
  bool convidado() const;
  bool socialBloqueado() const;
  bool precisaEscolherNome() const;
  bool logado() const;

  // The preferences store and the clock the app state was built with (screens that keep their
  // own stored values and timers use the same ones).
  Preferencias& preferencias() const { return _preferencias; }
  const Relogio& relogio() const { return _relogio; }

  // Puts the currencies of an answer over those of the document (objects only).
  void aplicarMoedas(const Json& valor);
  // Replaces the document's pre-match choices (null does nothing).
  void aplicar(const Json& pre);

signals:
  void mudou();
  // In-app banners (mail, gifts, notices, news, events, report replies).
  void faixas(const Json& faixa);

private:
  // Start.
  QCoro::Task<> _iniciarPassos();
  void _lerSom();
  void _lerAjustes();
  void _instalarGanchos();
  void _ligarRelogioBalanceamento();
  void _idiomasMudaram();
  void _graficosMudaram();
  // Loads the stored graphics choice of the desktop kind (the migration runs on the first
  // start), which also sets the current choice the match and the settings read.
  QCoro::Task<> _carregarGraficos();
  // Listens, once, to the signal that the graphics choice changed.
  void _ouvirGraficos();

  // Session.
  QCoro::Task<Json> _abrir(Json resposta);
  void _desligar();
  void _ligarCanais();
  QCoro::Task<> _pulsar();
  void _bloquear(const Json& corpo);
  void _observarCicloDeVida();
  // The reactions to the new events of one live-events poll.
  QCoro::Task<> _aoVivo(std::vector<AoVivoEvento> eventos);

  // Sound.
  void _aplicarSom();

  // Training balance: keeps `valor` when it is a balance not older than the current one and
  // differs from it; true when `balanceamento` changed.
  QCoro::Task<bool> _guardarBalanceamento(Json valor);

  // Store-review prompt.
  std::unique_ptr<AvaliacaoLoja> _novaAvaliacao();
  void _armarAvaliacao();
  QCoro::Task<> _encerrarAvaliacao();
  void _avaliacaoEmPartida(bool comecou);
  void _aoResponder(const QString& metodo, const QString& caminho, int status);
  static bool _rotaDeCompra(const QString& caminho);

  // Reading rules of the views.
  static Json _mapa(const Json* valor);
  static std::vector<QString> _lista(const Json* valor);
  // The member `chave` of the document (none when absent).
  const Json* _doc(const char* chave) const;

  // Runs a started task on its own; its failure is dropped.
  template <typename T>
  static void _semEsperar(QCoro::Task<T> tarefa) {
    [[maybe_unused]] auto solta = _engolir(std::move(tarefa));
  }
  template <typename T>
  static QCoro::Task<> _engolir(QCoro::Task<T> tarefa) {
    try {
      co_await std::move(tarefa);
    } catch (...) {
    }
  }

  // Points the sound service at this state's store and loads its part of the mix.
  QCoro::Task<> _carregarMixagem();

  Preferencias& _preferencias;
  const Relogio& _relogio;
  std::unique_ptr<Fila> _fila;
  std::unique_ptr<AoVivo> _clienteAoVivo;
  bool _iniciado = false;
  // False once the app state is being destroyed: a start whose request is cut off by the API
  // client going away afterwards (only in tests: the app state lives for the whole run) stops.
  std::shared_ptr<bool> _vivo = std::make_shared<bool>(true);
  bool _somLigado = false;  // the sound service's settings hook is ours
};
