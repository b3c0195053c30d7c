// The secure-storage plugin: the platform's secure store through qtkeychain (Credential Manager
// on Windows, Secret Service on Linux). Its plain-file fallback is off: without a secure store
// nothing is kept (the app wraps it in `CofreComReserva` to keep values for the running
// session).
#pragma once

#include "src/servicos/cofre.hpp"

class CofreChaveiro final : public Cofre {
public:
  // `servico` names the entries' owner in the platform store.
  explicit CofreChaveiro(QString servico = QStringLiteral("vorane"));

  QCoro::Task<std::optional<QString>> ler(QString chave) override;
  QCoro::Task<bool> gravar(QString chave, QString valor) override;
  QCoro::Task<bool> apagar(QString chave) override;

private:
  QString _servico;
};
