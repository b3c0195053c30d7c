// Secure storage for secrets (the session token, tickets, capability tokens). Secrets never go to
// the preferences store, the debug console or the screen.
//
// Every operation is asynchronous because the platform stores answer through their own jobs.
// `Cofre` is also the platform interface of secure storage: the host registers the platform's
// store under `nomePlugin` (see src/plataforma/registro.hpp).
#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <map>
#include <memory>
#include <optional>

class Cofre {
public:
  static constexpr const char* nomePlugin = "cofre";
  virtual ~Cofre() = default;

  // The app's store: the registered platform store with the session-only reserve
  // (`CofreComReserva`); without a registered store, values live for the running session only.
  static std::unique_ptr<Cofre> doApp();

  // The value under `chave`; none when it is absent or the store cannot be read.
  virtual QCoro::Task<std::optional<QString>> ler(QString chave) = 0;
  // True when the store kept the value.
  virtual QCoro::Task<bool> gravar(QString chave, QString valor) = 0;
  // True when the key is absent afterwards.
  virtual QCoro::Task<bool> apagar(QString chave) = 0;
};

// Secrets kept for the running session only (tests, and the fallback when the platform has no
// secure store).
class CofreMemoria : public Cofre {
public:
  QCoro::Task<std::optional<QString>> ler(QString chave) override;
  QCoro::Task<bool> gravar(QString chave, QString valor) override;
  QCoro::Task<bool> apagar(QString chave) override;

  // Synchronous view for tests.
  std::optional<QString> valor(const QString& chave) const;

private:
  std::map<QString, QString> _valores;
};

// A secure store with a session-only reserve: every value written is also kept in memory, so a
// platform store that is missing or refuses a write still gives the value back for the rest
// of the run, and the value is never written anywhere in the clear.
class CofreComReserva final : public Cofre {
public:
  // `seguro` may be null: no platform store, the session reserve only.
  explicit CofreComReserva(std::shared_ptr<Cofre> seguro);

  QCoro::Task<std::optional<QString>> ler(QString chave) override;
  QCoro::Task<bool> gravar(QString chave, QString valor) override;
  QCoro::Task<bool> apagar(QString chave) override;

private:
  std::shared_ptr<Cofre> _seguro;
  // Key -> the value of this session (none = erased in this session).
  std::map<QString, std::optional<QString>> _sessao;
};
