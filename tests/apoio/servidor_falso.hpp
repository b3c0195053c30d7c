// A scriptable HTTP/1.1 server on 127.0.0.1 standing in for the game server (or any other
// service) in tests. It answers each request by the first rule that matches its method and
// path, and records every request with its headers and body.
//
//   apoio::ServidorFalso servidor;                       // listens at once; prefix "/vorane/api/v1"
//   api.base = servidor.base();
//   servidor.responder("GET", "/estado", apoio::Resposta::json(200, {{"ok", true}}));
//   servidor.responderUmaVez("POST", "/fila/entrar", apoio::Resposta::json(409, {{"codigo", "x"}}));
//   servidor.responder("GET", "/aovivo", apoio::Resposta::json(200, {}).segura("poll"));
//   ... servidor.liberar("poll");                        // the held long poll answers now
//   servidor.pedidos()[0].cabecalho("x-lingua");          // what the client sent
//
// Rule paths and `Pedido::caminho` are relative to the prefix given to the constructor (a
// request outside the prefix keeps its full path). A rule path with "?" must match path and
// query exactly; without "?" the query is ignored. An empty method matches every method.
// One-time rules are used first, oldest first; then the persistent rules, newest first; with
// no rule the answer is `padrao` (404 {"codigo": "rota_desconhecida"}).
#pragma once

#include "base.hpp"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTcpServer>
#include <QUrlQuery>

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QTcpSocket;

namespace apoio {

using Cabecalhos = std::vector<std::pair<QByteArray, QByteArray>>;

// One request as it arrived.
struct Pedido {
  QByteArray metodo;
  QByteArray alvo;          // the request target as sent: path and query, percent-encoded
  QString caminhoCompleto;  // the path as sent (percent-encoded), without the query
  QString caminho;          // the same, relative to the server's prefix
  QUrlQuery consulta;
  Cabecalhos cabecalhos;    // in arrival order, names as sent
  QByteArray corpo;

  // The value of a header (names compare without case); none when absent.
  std::optional<QByteArray> cabecalho(QByteArrayView nome) const;
  // The body as JSON; a discarded value when it is not JSON.
  Json json() const;
};

// How to answer one request.
struct Resposta {
  enum class Modo {
    normal,   // answer (after `atraso`)
    segurar,  // keep the request waiting until `ServidorFalso::liberar(marca)`
    derrubar, // close the connection without answering
    travar,   // never answer; the connection stays open
    cortar,   // send the headers and half the body, then close
    gotejar,  // send the body one byte every `intervalo`
    parar,    // send the headers and the first `ateParar` bytes of the body, then stall (open)
  };

  int status = 200;
  QByteArray corpo;
  Cabecalhos cabecalhos;  // extra headers; "content-type" defaults to application/json
  std::chrono::milliseconds atraso{0};
  Modo modo = Modo::normal;
  QString marca;
  std::chrono::milliseconds intervalo{20};
  bool semTamanho = false;  // no content-length: the body ends when the server closes
  qsizetype ateParar = 0;

  static Resposta json(int status, const Json& corpo);
  static Resposta texto(int status, QByteArray corpo, QByteArray tipo = "text/html; charset=utf-8");
  static Resposta vazia(int status);
  static Resposta derrubada();
  static Resposta travada();

  Resposta apos(std::chrono::milliseconds espera) &&;
  Resposta segura(QString marcaDaEspera) &&;
  Resposta cortada() &&;
  Resposta gotejando(std::chrono::milliseconds cadaByte) &&;
  Resposta com(QByteArray nome, QByteArray valor) &&;
  // No declared length ("connection: close"); the body ends when the server closes.
  Resposta semComprimento() &&;
  // Sends the headers and the first `bytes` of the body, then sends nothing more.
  Resposta parandoApos(qsizetype bytes) &&;
};

// Reads one complete HTTP request from the front of `dados`; `usados` gets its length in
// bytes. None while incomplete. Also used for WebSocket handshakes.
std::optional<Pedido> lerPedido(const QByteArray& dados, qsizetype& usados, const QString& prefixo = {});

class ServidorFalso : public QObject {
  Q_OBJECT

public:
  using Gerador = std::function<Resposta(const Pedido&)>;

  explicit ServidorFalso(QString prefixo = QStringLiteral("/vorane/api/v1"), QObject* pai = nullptr);
  ~ServidorFalso() override;

  quint16 porta() const;
  QString origem() const;  // "http://127.0.0.1:<porta>"
  QString base() const;    // origem() + prefixo

  void responder(QByteArray metodo, QString caminho, Resposta resposta);
  void responderCom(QByteArray metodo, QString caminho, Gerador gerador);
  void responderUmaVez(QByteArray metodo, QString caminho, Resposta resposta);
  Resposta padrao = Resposta::json(404, {{"codigo", "rota_desconhecida"}});

  // Held requests (Modo::segurar). An empty mark counts every held request.
  int segurados(const QString& marca = {}) const;
  // Answers the oldest request held under `marca` (with `outra` in place of the scripted
  // answer when given); false when none is held on a live connection.
  bool liberar(const QString& marca, std::optional<Resposta> outra = std::nullopt);
  int liberarTodos(const QString& marca = {});

  const std::vector<Pedido>& pedidos() const { return _pedidos; }
  std::vector<Pedido> pedidosPara(QByteArrayView metodo, const QString& caminho) const;
  void limparRegistro() { _pedidos.clear(); }

  // Runs the event loop until `n` requests in all were recorded (or `n` are held).
  bool esperarPedidos(size_t n, std::chrono::milliseconds limite = std::chrono::seconds{5});
  bool esperarSegurados(int n, const QString& marca = {}, std::chrono::milliseconds limite = std::chrono::seconds{5});

signals:
  void pedidoRecebido(int indice);

private:
  struct Regra {
    QByteArray metodo;
    QString caminho;
    Gerador gerador;
  };
  struct Conexao {
    QPointer<QTcpSocket> socket;
    QByteArray entrada;
    bool ocupada = false;  // answering; further requests wait their turn
  };
  struct Segurado {
    QPointer<QTcpSocket> socket;
    QString marca;
    Resposta resposta;
  };

  void _novaConexao();
  void _processar(QTcpSocket* socket);
  void _atender(QTcpSocket* socket, Resposta resposta);
  void _concluir(QTcpSocket* socket);
  std::optional<Gerador> _regraPara(const Pedido& pedido);

  QTcpServer _tcp;
  QString _prefixo;
  std::deque<Regra> _umaVez;
  std::vector<Regra> _regras;
  std::map<QTcpSocket*, Conexao> _conexoes;
  std::deque<Segurado> _segurados;
  std::vector<Pedido> _pedidos;
};

// The bytes of a whole HTTP answer.
QByteArray montarResposta(const Resposta& r, bool metadeDoCorpo = false);
QByteArray montarCabecalho(const Resposta& r);

}  // namespace apoio
