// The package network: hands out every HTTP client of the content engine and can be suspended.
// While suspended no client can be created and every open one has been closed by force, so no
// content traffic competes with a running match. Suspensions nest.
#pragma once

#include "src/pacotes/cliente_http.hpp"
#include "src/servicos/relogio.hpp"

#include <QNetworkAccessManager>

#include <memory>
#include <set>

class RedePacotes {
public:
  explicit RedePacotes(const Relogio& relogio = Relogio::sistema());
  ~RedePacotes();
  RedePacotes(const RedePacotes&) = delete;
  RedePacotes& operator=(const RedePacotes&) = delete;

  // A new plain client, recorded until it is closed. While suspended: `ErroDeConexao` "Pacotes
  // suspensos durante a partida".
  std::unique_ptr<ClienteHttp> criarHttp();
  // Counts one suspension and closes every open client by force.
  void suspender();
  // Ends one suspension (never below 0).
  void liberar();

  bool suspensa() const { return _suspensoes > 0; }
  int suspensoes() const { return _suspensoes; }
  // Clients handed out and not yet closed.
  size_t abertos() const { return _abertos.size(); }

  class Cliente;

private:
  QNetworkAccessManager _rede;
  const Relogio& _relogio;
  std::set<Cliente*> _abertos;
  int _suspensoes = 0;
};
