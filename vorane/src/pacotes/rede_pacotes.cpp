#include "src/pacotes/rede_pacotes.hpp"

#include "src/pacotes/erros.hpp"

#include <functional>
#include <vector>

// A client handed out by the network: forwards the four operations the content engine uses to
// the plain client it wraps; closing always closes the wrapped client by force and then takes
// it off the network's list.
class RedePacotes::Cliente final : public ClienteHttp {
public:
  Cliente(std::unique_ptr<ClienteHttp> cliente, std::function<void(Cliente*)> aoFechar)
      : _cliente(std::move(cliente)), _aoFechar(std::move(aoFechar)) {}
  ~Cliente() override { fechar(); }

  QNetworkReply* abrirGet(const QUrl& url, const Cabecalhos& cabecalhos) override {
    return _cliente->abrirGet(url, cabecalhos);
  }
  QNetworkReply* abrir(const QByteArray& metodo, const QUrl& url, const Cabecalhos& cabecalhos,
                       const QByteArray& corpo) override {
    return _cliente->abrir(metodo, url, cabecalhos, corpo);
  }
  void definirTempoDeConexao(std::chrono::milliseconds prazo) override { _cliente->definirTempoDeConexao(prazo); }
  void fechar() override {
    _cliente->fechar();
    if (auto f = std::move(_aoFechar)) {
      _aoFechar = nullptr;
      f(this);
    }
  }

  // The network is going away: nothing to tell it any more.
  void esquecerRede() { _aoFechar = nullptr; }

private:
  std::unique_ptr<ClienteHttp> _cliente;
  std::function<void(Cliente*)> _aoFechar;
};

RedePacotes::RedePacotes(const Relogio& relogio) : _relogio(relogio) {}

RedePacotes::~RedePacotes() {
  for (Cliente* c : _abertos) c->esquecerRede();
}

std::unique_ptr<ClienteHttp> RedePacotes::criarHttp() {
  if (_suspensoes > 0) throw ErroDeConexao(QStringLiteral("Pacotes suspensos durante a partida"));
  auto cliente = std::make_unique<Cliente>(std::make_unique<ClienteHttpSimples>(_rede, _relogio),
                                           [this](Cliente* c) { _abertos.erase(c); });
  _abertos.insert(cliente.get());
  return cliente;
}

void RedePacotes::suspender() {
  ++_suspensoes;
  // Closing takes each client off the list: work on a copy.
  const std::vector<Cliente*> copia(_abertos.cbegin(), _abertos.cend());
  for (Cliente* c : copia) c->fechar();
}

void RedePacotes::liberar() {
  if (_suspensoes > 0) --_suspensoes;
}
