// The game's side of the social chat: the message source over the game API, the channel list
// with one unread counter per channel, the authors met in fetched messages, the authors
// blocked since the source was made, and the read marks, forwarded to the server.
//
//   FonteChatVorane fonte(jogo);
//   co_await fonte.atualizar();                 // GET /chat-social/canais fills the counters
//   auto falas = co_await fonte.buscar(QStringLiteral("servidor"), 0);
//   fonte.lido.marcar(QStringLiteral("servidor"), falas.back()->id);   // posted once per increase
//
// API errors reach callers as `ErroChatSlim` with a ready text. An answer that arrives after
// the source was disposed, or after the session changed, is dropped.
#pragma once

#include "base.hpp"
#include "src/chat_slim/src/lido.hpp"
#include "src/chat_slim/src/modelos.hpp"
#include "src/chat_slim/telas/tema.hpp"
#include "src/estado/notificador.hpp"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class Jogo;
class QWidget;

namespace chat_social {
// The game's chat theme, made once.
const TemaChatSlim& temaChatVorane();
}  // namespace chat_social

class FonteChatVorane final : public QObject, public FonteChatSlim {
  Q_OBJECT

public:
  // The longest message the server takes, in characters.
  static constexpr int maxCaracteres = 160;

  explicit FonteChatVorane(Jogo& jogo, QObject* pai = nullptr);
  ~FonteChatVorane() override;

  Jogo& jogo;
  QSet<QString> bloqueados;                                     // blocked since creation
  std::vector<Json> canais;                                     // of the last refresh
  QHash<QString, Json> autores;                                 // last author object by id
  LidoDoChat lido;
  bool encerrada = false;
  QHash<QString, std::int64_t> enviados;                        // highest mark sent, by channel

  // Reloads the channel list and the unread counters (nothing for a guest, a blocked minor or
  // without a session).
  QCoro::Task<> atualizar();
  QCoro::Task<ListaFalas> buscar(QString canal, std::int64_t depois) override;
  // A text over 160 characters fails with "chat_texto_invalido" without a request.
  QCoro::Task<FalaRef> enviar(QString canal, QString texto) override;
  std::optional<QString> meuId() const override;
  // Sends every read mark once more, then refreshes (when the panel closes).
  QCoro::Task<> marcarLidos();
  // Accepts the community rules; true on success.
  QCoro::Task<bool> aceitarRegras();
  // Withdraws an own message; true on success.
  QCoro::Task<bool> retirar(FalaRef fala);
  // Blocks an author here: their messages leave every channel from the next fetch on.
  void bloquearAutor(const QString& id) { bloqueados.insert(id); }
  // The sum of all counters.
  int naoLidas() const;
  // The channel's counter, made at 0 on first use; lives as long as the source.
  std::shared_ptr<Notificador<int>> contador(const QString& canal);
  // The channel list as tabs (label: "nome", else the id), sharing the counters.
  std::vector<CanalRef> canaisChat();
  // The author's portrait (avatar and frame from the author object last seen), `tamanho` wide.
  QWidget* retrato(QWidget* contexto, const AutorChat& autor, double tamanho) const;
  // Ends the source: every operation stops early from now on; the counters and the read marks'
  // listener are released.
  void dispose();

  // ---- What a player can do with a message (the panel's callbacks) ----
  // The quick-action sheet of another player's message; true when the author was blocked.
  QCoro::Task<bool> acoes(QWidget* contexto, FalaRef fala);
  // The author's public profile card; true when the author was blocked there.
  QCoro::Task<bool> perfil(QWidget* contexto, FalaRef fala);
  // Withdraws an own message after confirmation; true when withdrawn. Nothing is sent when the
  // session changed while the confirmation was open.
  QCoro::Task<bool> retirarFala(QWidget* contexto, FalaRef fala);
  // Reports a message after confirmation.
  QCoro::Task<> denunciarFala(QWidget* contexto, FalaRef fala);
  // The block flow: confirmation, the server's block, then the author leaves every channel.
  QCoro::Task<bool> bloquearComConfirmacao(QWidget* contexto, FalaRef fala);

  // Awaits one started API call; an `ApiErro` becomes an `ErroChatSlim` with the body's "texto" (when
  // text) or the app's text for its code.
  QCoro::Task<Json> _pedir(QCoro::Task<Json> chamada);
  void _leu();

private:
  // False (and the result dropped) once disposed or when the session is no longer `geracao`.
  bool _vale(int geracao) const;
  QCoro::Task<> _postarLido(QString canal, std::int64_t ate);

  std::map<QString, std::shared_ptr<Notificador<int>>> _contadores;
  std::shared_ptr<bool> _vivo = std::make_shared<bool>(true);
};
