// A match source: whatever feeds one match to the client (the game server's WebSocket, the
// local simulation, a replay or a spectator feed). The screens see only this interface.
//
//   connect(fonte, &FontePartida::mensagens, tela, [](const Json& m) { ... m["t"] ... });
//   connect(&fonte->conectado, &NotificadorBase::mudou, tela, [fonte] { ... fonte->conectado.valor() ... });
//   fonte->enviar({{"t", "in"}, {"q", 7}, {"mx", 1}, {"my", 0}});
//   co_await fonte->fechar();
//
// Every message, in both directions, is a JSON object whose kind is the text field "t". A
// source does not interpret the messages it carries. Listeners must not delete the source from
// inside one of its signals (close it, then drop it).
#pragma once

#include "base.hpp"
#include "src/estado/notificador.hpp"

#include <QObject>

#include <qcoro/qcorotask.h>

#include <memory>

// A current value plus the notice of its changes: setting the value it already has notifies
// nobody, and a new listener is not told the current value.
template <typename T>
using ValueStreamLike = Notificador<T>;

class FontePartida : public QObject {
  Q_OBJECT

public:
  explicit FontePartida(QObject* pai = nullptr) : QObject(pai) {}

  // Whether the source has a live connection now (always true for the local and replay sources).
  ValueStreamLike<bool> conectado{false};

  // Sends one message to the match. Never fails and never blocks: what cannot be delivered is
  // dropped.
  virtual void enviar(const Json& mensagem) = 0;
  // Ends the source: no further messages and no reconnection. Completes once the connection
  // and the message stream are closed; later calls do nothing.
  virtual QCoro::Task<> fechar() = 0;

  // The message stream is still open (until `fechar`).
  bool aberta() const { return _aberta; }

signals:
  // Every message of the match, in arrival order.
  void mensagens(const Json& mensagem);
  // The message stream has closed: no message follows.
  void encerrada();

protected:
  // Puts a message on the stream; nothing once it is closed.
  void emitir(const Json& mensagem) {
    if (_aberta) emit mensagens(mensagem);
  }
  // Closes the stream (once).
  void encerrarMensagens() {
    if (!_aberta) return;
    _aberta = false;
    emit encerrada();
  }

private:
  bool _aberta = true;
};

// Closes a source its owner gives up and drops it once closed; the owner need not wait for it.
QCoro::Task<> fecharEDescartar(std::unique_ptr<FontePartida> fonte);
