/*
 * Screens WebSocket handshakes on a plain TCP listener before QWebSocketServer sees them, so a
 * test can refuse, hold or accept them. A new socket stays with _lerHandshake until its request is
 * complete; then it gets an HTTP refusal, joins _pendentes, or passes to _ws, which never listens
 * itself. Accepted sockets come back through _novoWs, which gives each a Conexao whose index names
 * it in callbacks, sends and waits.
 */
#include "apoio/servidor_ws_falso.hpp"

#include "apoio/tarefas.hpp"

#include <QHostAddress>
#include <QTcpSocket>

namespace apoio {

Json ServidorWsFalso::Conexao::json(size_t k) const {
  const QByteArray b = recebidas.at(k).toUtf8();
  return Json::parse(b.cbegin(), b.cend(), nullptr, false);
}

ServidorWsFalso::ServidorWsFalso(QObject* pai)
    : QObject(pai), _ws(QStringLiteral("vorane-testes"), QWebSocketServer::NonSecureMode) {
  connect(&_tcp, &QTcpServer::newConnection, this, &ServidorWsFalso::_novoTcp);
  connect(&_ws, &QWebSocketServer::newConnection, this, &ServidorWsFalso::_novoWs);
  if (!_tcp.listen(QHostAddress::LocalHost, 0)) qFatal("ServidorWsFalso: não consegui escutar em 127.0.0.1");
}

// Sockets are disconnected from this object before abort(), which can emit disconnected at once
// and would otherwise run the handler that writes to _conexoes. Deleting a child also detaches it,
// so QObject does not delete it again.
ServidorWsFalso::~ServidorWsFalso() {
  for (auto& c : _conexoes) {
    if (!c->socket) continue;
    c->socket->disconnect(this);
    c->socket->abort();
    delete c->socket.data();
  }
  for (auto& s : _pendentes) {
    if (!s) continue;
    s->disconnect(this);
    s->abort();
    delete s.data();
  }
}

quint16 ServidorWsFalso::porta() const { return _tcp.serverPort(); }

QString ServidorWsFalso::endereco(const QString& caminho) const {
  return QStringLiteral("ws://127.0.0.1:") + QString::number(porta()) + caminho;
}

void ServidorWsFalso::recusar(QString caminho, int status, QByteArray corpo) {
  _recusas[std::move(caminho)] = {status, std::move(corpo)};
}

// Both settings are cleared before the held sockets are read again, or _lerHandshake would refuse
// or hold them once more.
void ServidorWsFalso::aceitarTodos() {
  _recusas.clear();
  _segurarHandshakes = false;
  auto pendentes = std::move(_pendentes);
  _pendentes.clear();
  for (auto& s : pendentes)
    if (s) _lerHandshake(s);
}

void ServidorWsFalso::_novoTcp() {
  while (QTcpSocket* socket = _tcp.nextPendingConnection()) {
    socket->setParent(this);
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { _lerHandshake(socket); });
  }
}

void ServidorWsFalso::_lerHandshake(QTcpSocket* socket) {
  // The handshake is only peeked at: an accepted one is handed, unread, to QWebSocketServer.
  const QByteArray dados = socket->peek(64 * 1024);
  qsizetype usados = 0;
  auto pedido = lerPedido(dados, usados);
  if (!pedido) return;
  // A held socket keeps its readyRead connection and its unread bytes, so more data brings the
  // same request here again; this stops it being recorded or queued twice while held.
  const bool repetido = std::any_of(_pendentes.begin(), _pendentes.end(), [socket](const auto& s) { return s == socket; });
  if (!repetido) _handshakes.push_back(*pedido);

  // An exact path wins over the catch-all: with 403 set for "/a" and 503 for the empty path, "/a"
  // gets 403 and "/b" gets 503.
  auto recusa = _recusas.find(pedido->caminhoCompleto);
  if (recusa == _recusas.end()) recusa = _recusas.find(QString());
  if (recusa != _recusas.end()) {
    socket->disconnect(this);
    Resposta r = Resposta::texto(recusa->second.status, recusa->second.corpo, "text/plain");
    socket->write(montarResposta(r));
    // Closes only after the queued answer is written; abort() would discard it.
    socket->disconnectFromHost();
    return;
  }
  if (_segurarHandshakes) {
    if (!repetido) _pendentes.push_back(socket);
    return;
  }
  // From here _ws does the reading, so this object's readyRead handler must go before the
  // handover.
  socket->disconnect(this);
  socket->setParent(nullptr);
  _ws.handleConnection(socket);
}

void ServidorWsFalso::_novoWs() {
  while (QWebSocket* socket = _ws.nextPendingConnection()) {
    socket->setParent(this);
    auto conexao = std::make_unique<Conexao>();
    conexao->socket = socket;
    const QNetworkRequest req = socket->request();
    conexao->pedido.metodo = "GET";
    conexao->pedido.caminhoCompleto = req.url().path(QUrl::FullyEncoded);
    conexao->pedido.caminho = conexao->pedido.caminhoCompleto;
    conexao->pedido.consulta = QUrlQuery(req.url());
    conexao->pedido.alvo = req.url().toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority);
    for (const QByteArray& nome : req.rawHeaderList()) conexao->pedido.cabecalhos.emplace_back(nome, req.rawHeader(nome));
    // Entries are never erased, so the index captured below stays valid, and unique_ptr keeps each
    // Conexao at one address while the vector grows.
    const size_t indice = _conexoes.size();
    _conexoes.push_back(std::move(conexao));

    connect(socket, &QWebSocket::textMessageReceived, this, [this, indice](const QString& texto) {
      _conexoes[indice]->recebidas.push_back(texto);
      emit mensagemRecebida(static_cast<int>(indice), texto);
      if (_aoReceber) _aoReceber(*this, indice, texto);
    });
    connect(socket, &QWebSocket::disconnected, this, [this, indice, socket] {
      Conexao& c = *_conexoes[indice];
      c.fechada = true;
      // This code means no close frame arrived, so codigoDoCliente stays empty; a client closing
      // with 4001 leaves 4001.
      if (socket->closeCode() != QWebSocketProtocol::CloseCodeAbnormalDisconnection)
        c.codigoDoCliente = static_cast<int>(socket->closeCode());
    });
    emit conectou(static_cast<int>(indice));
    if (_aoConectar) _aoConectar(*this, indice);
  }
}

void ServidorWsFalso::enviar(size_t i, const QString& texto) {
  if (auto& s = _conexoes.at(i)->socket) s->sendTextMessage(texto);
}

void ServidorWsFalso::enviarJson(size_t i, const Json& mensagem) { enviar(i, QString::fromStdString(mensagem.dump())); }

void ServidorWsFalso::fechar(size_t i, int codigo, const QString& motivo) {
  // Qt takes the code as its enum, whose range stops below the application codes: the value goes
  // straight into the call and is never stored as the enum here.
  if (auto& s = _conexoes.at(i)->socket) s->close(static_cast<QWebSocketProtocol::CloseCode>(codigo), motivo);
}

void ServidorWsFalso::derrubar(size_t i) {
  if (auto& s = _conexoes.at(i)->socket) s->abort();
}

bool ServidorWsFalso::esperarConexoes(size_t n, std::chrono::milliseconds limite) {
  return esperarAte([&] { return _conexoes.size() >= n; }, limite);
}

bool ServidorWsFalso::esperarMensagens(size_t i, size_t n, std::chrono::milliseconds limite) {
  // The index is tested first, so the wait may start before connection i exists.
  return esperarAte([&] { return i < _conexoes.size() && _conexoes[i]->recebidas.size() >= n; }, limite);
}

bool ServidorWsFalso::esperarFechamento(size_t i, std::chrono::milliseconds limite) {
  return esperarAte([&] { return i < _conexoes.size() && _conexoes[i]->fechada; }, limite);
}

}  // namespace apoio
