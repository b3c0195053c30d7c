// The match source of an online match: one WebSocket to the match server, reconnected with a
// back-off until the match ends it or the owner closes the source; and its spectator variant.
//
// The connection goes to "<address>?ingresso=<ticket>&v=1". The address comes from the server
// and must be "wss://" ("ws://" only to a loopback host); the ticket is a secret and is never
// logged. The source puts on its stream every JSON object the server sends, plus its own
// {"t": "erro", "codigo": ...} when it stops for good:
//
//   "session_replaced"   the server closed with 4001 (the match was opened on another connection)
//   "ingresso_invalido"  the server closed with 4003, or refused the handshake with 401 or 403
//   "partida_encerrada"  the server refused the handshake with 410
//   "endereco_invalido"  the address is not one this client connects to
//
// Any other end of a connection (another close code, a drop, a time-out, another refusal) is
// retried after clamp(500 × consecutive failures, 500, 4000) ms. Times run on the given clock.
#pragma once

#include "src/partida/fonte_partida.hpp"
#include "src/servicos/relogio.hpp"

#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <QWebSocket>

#include <chrono>
#include <optional>

class FonteOnline : public FontePartida {
  Q_OBJECT

public:
  static constexpr std::chrono::milliseconds prazoConexao{10'000};
  static constexpr std::chrono::milliseconds intervaloKeepAlive{10'000};
  // How long `fechar` waits for the server to acknowledge the close before dropping the socket.
  static constexpr std::chrono::milliseconds prazoFechamento{2'000};

  // Starts connecting at once. The clock must outlive the source.
  FonteOnline(QString endereco, QString ingresso, const Relogio& relogio = Relogio::sistema(), QObject* pai = nullptr);
  ~FonteOnline() override;

  void enviar(const Json& mensagem) override;
  QCoro::Task<> fechar() override;

  // The match server's address as given.
  const QString& endereco() const { return _endereco; }

  // The wait before the next attempt after `falhas` consecutive failures.
  static std::chrono::milliseconds espera(int falhas);
  // The URL of the match connection; none when the address is refused (not wss://, or ws://
  // to a host that is not loopback).
  static std::optional<QUrl> urlDaPartida(const QString& endereco, const QString& ingresso);
  // The HTTP status of a refused handshake, read from the socket's error text; none when the
  // text names none.
  static std::optional<int> statusDoHandshake(const QString& erro);

private:
  void _tentar();
  void _aoConectar();
  void _aoTerminar(QWebSocket* socket);
  void _aoReceber(const QString& texto);
  void _keepAlive();
  void _agendar();
  void _parar(const char* codigo);

  QString _endereco;
  QString _ingresso;
  const Relogio& _relogio;
  QPointer<QWebSocket> _socket;
  bool _ligado = false;          // the current socket completed its handshake
  bool _fechado = false;         // `fechar` was called
  bool _parado = false;          // the loop stopped for good
  bool _pongPendente = false;    // a keep-alive ping is still unanswered
  int _falhas = 0;
  QString _erroSocket;           // the last error text of the current socket
  QTimer _prazo;                 // connect time-out
  QTimer _espera;                // back-off before the next attempt
  QTimer _pulso;                 // keep-alive pings
};

// The spectator's source: the same connection, but only pings go out (a spectator measures its
// latency and never acts in the match).
class FonteObservacao final : public FonteOnline {
  Q_OBJECT

public:
  using FonteOnline::FonteOnline;

  void enviar(const Json& mensagem) override;
};
