// Live events: the server keeps a log of events per player (mail, gifts, notices, purchases,
// news, live-ops events, balance changes, party invitations, report replies, account resets).
// `AoVivo` follows that log with a long poll while a player is signed in and the app is in the
// foreground, delivers each event once and in order, and keeps how far it has read (a cursor
// stored per player), so that the next run continues where this one stopped.
//
// The poll: POST "/aovivo/espera" {"desde": cursor or null, "hold": true} held by the server
// for up to 40 s. After three failures in a row the polls stop holding ("hold" false, 12 s)
// until one succeeds. Every start, stop and lifecycle change moves `geracao` on; a loop of an
// older generation ends at its next check, so at most one loop acts at a time.
#pragma once

#include "base.hpp"
#include "src/servicos/ciclo_de_vida.hpp"
#include "src/servicos/preferencias.hpp"
#include "src/servicos/relogio.hpp"

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <deque>
#include <functional>
#include <optional>
#include <set>
#include <vector>

enum class AoVivoEstado {
  desligado,      // not running
  conectado,      // the last poll succeeded
  consultaCurta,  // three or more polls failed in a row: short polls without holding
};

// The transport's answer: status 0 when no answer arrived.
struct AoVivoHttpResult {
  int status = 0;
  Json corpo = Json::object();
};

struct AoVivoEvento {
  qint64 id = 0;      // 0 when absent or unreadable
  QString tipo;       // "" when absent
  Json dados = Json::object();

  static AoVivoEvento fromJson(const Json& objeto);
  // The event's title in `lingua`: its "i18n" entry for the language, else "en", else "pt";
  // else "titulo" of the data; else "".
  QString texto(const QString& lingua) const;
};

class AoVivo : public QObject {
  Q_OBJECT

public:
  using Prazo = std::chrono::milliseconds;
  using Transporte =
      std::function<QCoro::Task<AoVivoHttpResult>(QString caminho, Json corpo, std::optional<QString> token, Prazo timeout)>;
  using LerToken = std::function<std::optional<QString>()>;
  using AoEventos = std::function<QCoro::Task<>(std::vector<AoVivoEvento> eventos)>;
  using AoSessaoPerdida = std::function<void()>;

  static constexpr Prazo prazoSegurado{std::chrono::seconds{40}};
  static constexpr Prazo prazoCurto{std::chrono::seconds{12}};
  static constexpr std::chrono::milliseconds esperaSemToken{std::chrono::seconds{5}};
  static constexpr std::chrono::milliseconds esperaSemServico{std::chrono::seconds{60}};
  static constexpr std::chrono::milliseconds esperaConsultaCurta{std::chrono::seconds{30}};
  static constexpr std::chrono::milliseconds cicloMinimo{std::chrono::seconds{1}};
  static constexpr int falhasAteConsultaCurta = 3;
  static constexpr size_t maxVistos = 500;

  // The stores and the clock must outlive the client; its waits are measured on `relogio`.
  AoVivo(Transporte transporte, LerToken lerToken, AoEventos aoEventos, AoSessaoPerdida aoSessaoPerdida,
         Preferencias& preferencias, const Relogio& relogio = Relogio::sistema(), QObject* pai = nullptr);
  ~AoVivo() override;

  const Transporte transporte;
  const LerToken lerToken;
  const AoEventos aoEventos;
  const AoSessaoPerdida aoSessaoPerdida;
  const QString prefixoCursor = QStringLiteral("vq_aovivo_");
  std::optional<QString> jogadorId;
  std::optional<qint64> cursor;
  bool ativo = false;
  bool primeiroPlano = true;
  int geracao = 0;

  AoVivoEstado estado() const { return _estado; }
  // Ids already delivered, oldest first.
  const std::deque<qint64>& vistos() const { return _ordemVistos; }

  // Follows `jogador`'s log. Nothing when already running for the same player; otherwise stops,
  // reads that player's stored cursor and starts a loop.
  void iniciar(const QString& jogador);
  // Stops the loop; forgets the delivered ids (the cursor and the player stay).
  void parar();
  // Background ends the running loop; the return to the foreground starts a fresh one.
  void didChangeAppLifecycleState(EstadoCiclo estado);

signals:
  // The connection state changed.
  void mudou();

private:
  QCoro::Task<> _laco();
  void _comecar();
  void _definirEstado(AoVivoEstado estado);
  void _salvarCursor(qint64 valor);
  // Keeps the events of one reply not delivered before, in order, and records their ids.
  std::vector<AoVivoEvento> _novos(const Json& eventos);
  void _aparar();

  Preferencias& _preferencias;
  const Relogio& _relogio;
  AoVivoEstado _estado = AoVivoEstado::desligado;
  std::deque<qint64> _ordemVistos;
  std::set<qint64> _vistos;
  QMetaObject::Connection _ciclo;
};
