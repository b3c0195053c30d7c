// A scriptable WebSocket server on 127.0.0.1 for tests of match sources and other sockets.
//
//   apoio::ServidorWsFalso ws;                             // listens at once
//   QUrl url(ws.endereco("/partida/p1?ingresso=abc&v=1"));
//   ws.aoReceber([](apoio::ServidorWsFalso& s, size_t i, const QString& msg) { s.enviar(i, "..."); });
//   ASSERT_TRUE(ws.esperarConexoes(1));
//   ws.conexao(0).pedido.consulta.queryItemValue("ingresso");   // the handshake as sent
//   ws.enviarJson(0, {{"t", "s"}});
//   ws.fechar(0, QWebSocketProtocol::CloseCodePolicyViolated, "fim");
//
// Handshakes can be refused with an HTTP status (`recusar`) or left unanswered
// (`segurarHandshakes`) for connect time-out tests; `derrubar` drops a connection without a
// close frame.
#pragma once

#include "apoio/servidor_falso.hpp"
#include "base.hpp"

#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QWebSocket>
#include <QWebSocketServer>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace apoio {

class ServidorWsFalso : public QObject {
  Q_OBJECT

public:
  struct Conexao {
    Pedido pedido;                    // the handshake request (path, query, headers)
    QPointer<QWebSocket> socket;
    std::vector<QString> recebidas;   // text messages, in arrival order
    bool fechada = false;             // the connection has ended (either side)
    // The close code the client sent; none until it closed with a frame.
    std::optional<int> codigoDoCliente;  // an int: application codes (4000-4999) are outside the enum

    Json json(size_t k) const;        // message k as JSON (discarded when not JSON)
  };

  explicit ServidorWsFalso(QObject* pai = nullptr);
  ~ServidorWsFalso() override;

  quint16 porta() const;
  // "ws://127.0.0.1:<porta>" followed by `caminho` (path and query).
  QString endereco(const QString& caminho = QStringLiteral("/")) const;

  // Handshakes to `caminho` (the path without query; empty for every path) are answered with
  // this HTTP status and body instead of being accepted.
  void recusar(QString caminho, int status, QByteArray corpo = {});
  // Handshakes are read but never answered (until `aceitarTodos`).
  void segurarHandshakes(bool segurar = true) { _segurarHandshakes = segurar; }
  void aceitarTodos();

  void aoConectar(std::function<void(ServidorWsFalso&, size_t indice)> f) { _aoConectar = std::move(f); }
  void aoReceber(std::function<void(ServidorWsFalso&, size_t indice, const QString& mensagem)> f) {
    _aoReceber = std::move(f);
  }

  size_t quantas() const { return _conexoes.size(); }
  Conexao& conexao(size_t i) { return *_conexoes.at(i); }
  // Handshakes seen in all (accepted, refused or held).
  const std::vector<Pedido>& handshakes() const { return _handshakes; }

  void enviar(size_t i, const QString& texto);
  void enviarJson(size_t i, const Json& mensagem);
  void fechar(size_t i, int codigo = QWebSocketProtocol::CloseCodeNormal,
              const QString& motivo = {});
  void derrubar(size_t i);

  bool esperarConexoes(size_t n, std::chrono::milliseconds limite = std::chrono::seconds{5});
  bool esperarMensagens(size_t i, size_t n, std::chrono::milliseconds limite = std::chrono::seconds{5});
  bool esperarFechamento(size_t i, std::chrono::milliseconds limite = std::chrono::seconds{5});

signals:
  void conectou(int indice);
  void mensagemRecebida(int indice, const QString& texto);

private:
  struct Recusa {
    int status;
    QByteArray corpo;
  };

  void _novoTcp();
  void _lerHandshake(QTcpSocket* socket);
  void _novoWs();

  QTcpServer _tcp;
  QWebSocketServer _ws;
  std::map<QString, Recusa> _recusas;
  bool _segurarHandshakes = false;
  std::vector<QPointer<QTcpSocket>> _pendentes;
  std::vector<Pedido> _handshakes;
  std::vector<std::unique_ptr<Conexao>> _conexoes;
  std::function<void(ServidorWsFalso&, size_t)> _aoConectar;
  std::function<void(ServidorWsFalso&, size_t, const QString&)> _aoReceber;
};

}  // namespace apoio
