// Read marks of the chat: per channel, the id of the newest message the player has seen.
//
//   LidoDoChat lido;                                   // over its own in-memory store
//   QObject::connect(&lido, &LidoDoChat::mudou, ...);  // a mark moved forward
//   co_await lido.carregar(QStringLiteral("servidor"));
//   lido.marcar(QStringLiteral("servidor"), 42);
//
// Marks only move forward. Store failures, on reading or writing, are swallowed: the mark in
// memory stays authoritative.
#pragma once

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <memory>
#include <optional>

// A store of whole numbers by text key.
class ArmazemLido {
public:
  virtual ~ArmazemLido() = default;
  // The stored value, or none.
  virtual QCoro::Task<std::optional<std::int64_t>> ler(QString chave) = 0;
  virtual QCoro::Task<> gravar(QString chave, std::int64_t valor) = 0;
};

// The store over a map in memory (starts empty).
class ArmazemLidoEmMemoria final : public ArmazemLido {
public:
  QCoro::Task<std::optional<std::int64_t>> ler(QString chave) override;
  QCoro::Task<> gravar(QString chave, std::int64_t valor) override;

  QHash<QString, std::int64_t> valores;
};

class LidoDoChat : public QObject {
  Q_OBJECT

public:
  static inline const QString prefixoPadrao = QStringLiteral("chat_slim_lido_v1");

  // Without a store, an `ArmazemLidoEmMemoria` of its own.
  explicit LidoDoChat(std::shared_ptr<ArmazemLido> armazem = nullptr, QObject* pai = nullptr);

  const std::shared_ptr<ArmazemLido> armazem;
  const QString prefixo = prefixoPadrao;

  // The channel's mark; 0 when it has none.
  std::int64_t vistoAte(const QString& canal) const { return _marcas.value(canal, 0); }
  // Everything of `canal` up to message `id` was seen. Forward only: a mark that does not move
  // does nothing; one that moves notifies (synchronously) and is then written, unawaited.
  void marcar(const QString& canal, std::int64_t id);
  // Brings in the stored mark of `canal`, at most once per channel (even when that read failed);
  // a stored mark above the current one raises it and notifies.
  QCoro::Task<> carregar(QString canal);
  // The store key of a channel: "chat_slim_lido_v1.<channel>".
  QString chave(const QString& canal) const { return prefixo + QLatin1Char('.') + canal; }

signals:
  void mudou();

private:
  QHash<QString, std::int64_t> _marcas;
  QSet<QString> _carregados;
  // False once destroyed: a read that completes afterwards changes nothing.
  std::shared_ptr<bool> _vivo = std::make_shared<bool>(true);

public:
  ~LidoDoChat() override { *_vivo = false; }
};
