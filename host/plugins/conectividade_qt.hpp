// The network connectivity plugin: the kinds of the network interfaces that are up and
// running (loopback left out), as the system reports them.
#pragma once

#include "src/plataforma/conectividade.hpp"

#include <QNetworkInterface>

class ConectividadeQt final : public plataforma::Conectividade {
public:
  QCoro::Task<std::vector<plataforma::TipoConexao>> verificar() override;

  // The kinds of these interfaces, each once, in a fixed order; `{nenhuma}` when none counts.
  static std::vector<plataforma::TipoConexao> tipos(const QList<QNetworkInterface>& interfaces);
};
