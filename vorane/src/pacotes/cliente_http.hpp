// The HTTP client of the content engine and the waits on its replies.
//
// The engine creates one client per request through a factory (the package network hands them
// out, so it can close them all while a match runs), opens the request, reads the answer with
// the waits below and closes the client by force in every case. Time limits are measured on
// the injected clock.
#pragma once

#include "src/servicos/relogio.hpp"

#include <QByteArray>
#include <QPointer>
#include <QUrl>

#include <chrono>
#include <coroutine>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QNetworkAccessManager;
class QNetworkReply;

class ClienteHttp {
public:
  // Header name and value, in sending order.
  using Cabecalhos = std::vector<std::pair<QByteArray, QByteArray>>;

  virtual ~ClienteHttp() = default;

  // Opens a request. The reply belongs to the client (valid until the client is destroyed);
  // redirects are not followed. A closed client refuses with `ErroDeConexao`.
  virtual QNetworkReply* abrirGet(const QUrl& url, const Cabecalhos& cabecalhos) = 0;
  virtual QNetworkReply* abrir(const QByteArray& metodo, const QUrl& url, const Cabecalhos& cabecalhos,
                               const QByteArray& corpo) = 0;
  // Time allowed from opening a request until it has been sent (connection included).
  virtual void definirTempoDeConexao(std::chrono::milliseconds prazo) = 0;
  // Closes by force: every request still running fails at once. Closing again does nothing.
  virtual void fechar() = 0;
};

// Creates the client of one request; may fail (the package network refuses during a match).
using FabricaDeCliente = std::function<std::unique_ptr<ClienteHttp>()>;

// A plain client over a shared network access manager: its replies are its own, so closing it
// aborts exactly the requests it opened.
class ClienteHttpSimples final : public ClienteHttp {
public:
  ClienteHttpSimples(QNetworkAccessManager& rede, const Relogio& relogio);
  ~ClienteHttpSimples() override;

  QNetworkReply* abrirGet(const QUrl& url, const Cabecalhos& cabecalhos) override;
  QNetworkReply* abrir(const QByteArray& metodo, const QUrl& url, const Cabecalhos& cabecalhos,
                       const QByteArray& corpo) override;
  void definirTempoDeConexao(std::chrono::milliseconds prazo) override { _tempoDeConexao = prazo; }
  void fechar() override;

private:
  QNetworkReply* _acompanhar(QNetworkReply* resposta);

  QNetworkAccessManager& _rede;
  const Relogio& _relogio;
  std::chrono::milliseconds _tempoDeConexao{0};
  std::vector<QPointer<QNetworkReply>> _respostas;
  bool _fechado = false;
};

// `co_await EsperaDeResposta(r, EsperaDeResposta::Ate::cabecalhos, 20s, relogio)` completes when
// the reply has its status and headers (or has ended); `Ate::dados` when body bytes can be read
// (or it has ended). Gives false when `prazo` passed first. The waiting coroutine is resumed
// from the event loop, never inside a signal of the reply, so closing clients from anywhere
// cannot re-enter the code that waits on them.
//
// The awaiter itself holds only plain values (g++ 12 copies and destroys awaiters more freely
// than the standard says): the timer and the connections live in a watcher of their own, which
// deletes itself once it has woken the coroutine.
class EsperaDeResposta {
public:
  enum class Ate { cabecalhos, dados };

  EsperaDeResposta(QNetworkReply& resposta, Ate ate, std::chrono::milliseconds prazo, const Relogio& relogio)
      : _resposta(&resposta), _ate(ate), _prazo(prazo), _relogio(&relogio) {}

  bool await_ready() const;
  void await_suspend(std::coroutine_handle<> continuar);
  bool await_resume() const { return !_esgotou; }

  // True when the reply has what `ate` waits for.
  static bool pronta(const QNetworkReply& resposta, Ate ate);

private:
  QNetworkReply* _resposta;
  Ate _ate;
  std::chrono::milliseconds _prazo;
  const Relogio* _relogio;
  bool _esgotou = false;
};

// The HTTP status of a reply once its headers arrived; 0 before, or when no answer came. A body
// cut after the headers still has its status: check `falhaDeTransporte` when the body ends.
int statusDaResposta(const QNetworkReply& resposta);
// True when the transfer failed in transport (connection, time limit, abort, a cut body).
bool falhaDeTransporte(const QNetworkReply& resposta);
