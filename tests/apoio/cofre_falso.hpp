// In-memory secure storage for tests, with the failures a platform store can have.
// (Preferences need no fake: `PreferenciasMemoria` in src/servicos/preferencias.hpp.)
#pragma once

#include "src/servicos/cofre.hpp"

#include <chrono>

namespace apoio {

class CofreFalso final : public CofreMemoria {
public:
  // No secure store on this machine: reads give none, writes and erasures fail.
  bool indisponivel = false;
  // Every operation completes after this much real time (0: at once).
  std::chrono::milliseconds atraso{0};
  int leituras = 0;
  int gravacoes = 0;
  int apagamentos = 0;

  QCoro::Task<std::optional<QString>> ler(QString chave) override;
  QCoro::Task<bool> gravar(QString chave, QString valor) override;
  QCoro::Task<bool> apagar(QString chave) override;

private:
  QCoro::Task<> _esperar() const;
};

}  // namespace apoio
