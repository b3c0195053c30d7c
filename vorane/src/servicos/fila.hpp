// The player's place in the server's matchmaking queue, from entering it until a match is
// ready: the entry, the long-poll loop over "/fila/estado", the match-found accept check, the
// wait while the server prepares the match and the ready-match record.
//
// `Fila` is a change notifier: every change of its fields emits `mudou()`. The fields are
// public for the screens to read; only `Fila` writes them, except `voltouAoTopo`, which the
// accept dialog clears once it has shown the notice.
//
// Every start, stop and ready moves `geracao` on. A loop or an answer of an older generation
// changes nothing, so at most one loop acts at a time even while an older request is still
// out; destroying the queue ends its loop the same way.
#pragma once

#include "base.hpp"
#include "src/api.hpp"
#include "src/partida/registros.hpp"
#include "src/servicos/relogio.hpp"

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

enum class EstadoFila {
  parada,              // not queued (also after leaving, failing or finishing)
  entrando,            // the entry request is in flight
  procurando,          // queued, searching for players
  aceitar,             // a match was found; the accept check is open
  aguardandoServidor,  // everyone accepted; the server is preparing the match
  pronta,              // the match is ready in `partidaPronta`
};

// The match-found check. A new value replaces the old one on every change.
struct AceiteFila {
  QString id;
  qint64 expiraEm = 0;  // end of the accept window, ms on the queue's clock
  int totalS = 10;      // length of the window
  int humanos = 1;      // human players who must accept
  int aceitos = 0;      // players who have accepted
  bool euAceitei = false;
  const Relogio* relogio = &Relogio::sistema();  // the clock `expiraEm` is measured on

  // Whole seconds left, rounded up, within 0..totalS.
  int restanteS() const { return restanteS(relogio->agoraMs()); }
  int restanteS(qint64 agoraMs) const;
  // Share of the window still left, 0..1 (0 when the window is shorter than a second).
  double fracao() const { return fracao(relogio->agoraMs()); }
  double fracao(qint64 agoraMs) const;
};

class Fila : public QObject {
  Q_OBJECT

public:
  // The local-training fallback of a bot queue: starts a local bot match.
  using Alternativa = std::function<QCoro::Task<>()>;

  static constexpr int maxConcluidas = 12;
  static constexpr int maxFalhas = 6;  // consecutive failed polls that end the queue
  static constexpr Api::Prazo prazoConsulta{std::chrono::seconds{30}};
  static constexpr Api::Prazo prazoAceite{std::chrono::seconds{4}};
  static constexpr Api::Prazo prazoEntradaTreino{std::chrono::seconds{5}};
  static constexpr Api::Prazo prazoSair{std::chrono::seconds{20}};

  // `api` and `relogio` must outlive the queue; local times and the waits between failed
  // polls are measured on `relogio`.
  explicit Fila(Api& api, const Relogio& relogio = Relogio::sistema(), QObject* pai = nullptr);
  ~Fila() override;

  Api& api;
  EstadoFila estado = EstadoFila::parada;
  QString modo = QStringLiteral("classica");
  int encontrados = 0;
  int precisa = 10;
  int esperaBaseS = 0;      // seconds already waited according to the server
  qint64 inicioLocal = 0;   // when `esperaBaseS` was last set (ms on the clock)
  std::optional<PartidaPronta> partidaPronta;
  std::optional<AceiteFila> aceite;
  std::optional<QString> aceiteEnviando;  // id of the check whose answer was sent
  std::optional<QString> erroAceite;      // code of a failed accept answer
  std::optional<int> estimadaS;
  bool voltouAoTopo = false;  // an accept check failed because somebody else did not accept
  std::optional<QString> erro;
  std::optional<int> erroStatus;
  Json erroCorpo = Json::object();
  int geracao = 0;
  bool saiuPeloUsuario = false;
  std::vector<QString> concluidas;  // ids of the last finished matches, oldest first

  // Seconds waited: the server's count plus the whole local seconds since it arrived.
  int esperaS() const;
  // An answer to the current check has been sent (or is being sent).
  bool respondendoAceite() const;

  // Enters the queue of `modo` (only when stopped or ready). "treino" and "ia" need an
  // account, "treino" also its setup. For "ia", `continuarEmTreinoLocal` runs instead when
  // the server's training service is unavailable, only in the session of the entry.
  QCoro::Task<> entrar(QString modo, std::optional<TreinoConfig> treino = std::nullopt,
                       Alternativa continuarEmTreinoLocal = {}, std::optional<int> dificuldade = std::nullopt);
  // Answers the open check once.
  QCoro::Task<> aceitar(bool aceita);
  // Leaves at once locally, then tells the server (its errors are ignored).
  QCoro::Task<> sair(Api::Prazo prazo = prazoSair);
  // Follows a queue entered elsewhere (party, custom room); only when stopped.
  void acompanhar(QString modo);
  // A match has ended: a late ready answer for it is ignored. Stops locally.
  void concluir(const QString& partidaId);
  // Forgets the ready match and stops, without a request.
  void descartarLocal();

  static bool servicoDeTreinoIndisponivel(const QString& codigo, std::optional<int> status);

  // Takes one state answer of "/fila/estado" (an object with "ok" not false): the accept check,
  // the ready match, the counts. None while the queue goes on; "" when it stopped here (a ready
  // match, or a match refused as unusable, or the player's own leave); else the code of the
  // server's end of the queue, for the caller to fail with.
  std::optional<QString> _lerEstado(const Json& corpo);

signals:
  void mudou();

private:
  QCoro::Task<> _laco(int g, Alternativa alternativa);
  // Takes the check of an "aceitar" reply.
  void _lerAceite(const Json& objeto);
  // Takes the ready match of a reply (`corpo` is the whole reply).
  void _pronta(const Json& partida, const Json& corpo);
  void _parar(std::optional<QString> codigo, Json corpo);
  QCoro::Task<> _falhar(QString codigo, Json corpo, Alternativa alternativa);
  // Starts the poll loop of generation `g`; it runs on its own.
  void _comecar(int g, Alternativa alternativa);

  const Relogio& _relogio;
};
