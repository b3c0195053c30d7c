/*
 * Answers HTTP on a loopback port with replies the test scripts, including broken, slow and held
 * ones. Bytes gather per socket until `_processar` can cut one whole request from them;
 * `_regraPara` picks the reply, or `padrao` serves, and `_atender` sends it as its mode says.
 * `ocupada` keeps a connection to one request at a time until `_concluir` frees it. Held replies
 * wait in `_segurados` for `liberar`. All of this happens in event-loop callbacks, so nothing is
 * answered while the test blocks the loop.
 */
#include "apoio/servidor_falso.hpp"

#include "apoio/tarefas.hpp"

#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>

namespace apoio {

namespace {

// Bytes a connection may pile up without finishing its headers before `_processar` drops it;
// bodies are not limited by it.
constexpr qsizetype limiteCabecalho = 64 * 1024;

// A status not listed still gets a phrase, so the status line keeps its three parts.
QByteArray frase(int status) {
  switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 302: return "Found";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 409: return "Conflict";
    case 413: return "Payload Too Large";
    case 423: return "Locked";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    default: return "Status";
  }
}

bool iguais(QByteArrayView a, QByteArrayView b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// The decoded body of a chunked transfer starting at `inicio`; none while incomplete.
std::optional<QByteArray> lerPedacos(const QByteArray& dados, qsizetype inicio, qsizetype& fim) {
  // Traced on "4 CRLF abcd CRLF 0 CRLF CRLF" from 0: the size line ends at 1, the data starts at
  // 3, the next size is at 9, and the zero chunk leaves `fim` at 14, just past the last CRLF.
  QByteArray corpo;
  qsizetype pos = inicio;
  for (;;) {
    const qsizetype linha = dados.indexOf("\r\n", pos);
    if (linha < 0) return std::nullopt;
    bool ok = false;
    // The size is hexadecimal and anything after a semicolon is dropped: "1a;x=1" gives 26.
    const qsizetype tamanho = dados.mid(pos, linha - pos).split(';').front().trimmed().toLongLong(&ok, 16);
    if (!ok || tamanho < 0) return std::nullopt;
    pos = linha + 2;
    if (tamanho == 0) {
      const qsizetype final = dados.indexOf("\r\n", pos);  // no trailers are expected
      if (final < 0) return std::nullopt;
      fim = final + 2;
      return corpo;
    }
    // The 2 is the CRLF that closes the chunk; it must have arrived too, since the next size is
    // read right after it.
    if (dados.size() < pos + tamanho + 2) return std::nullopt;
    corpo += dados.mid(pos, tamanho);
    pos += tamanho + 2;
  }
}

}  // namespace

// Gives the first header of that name, whatever its case.
std::optional<QByteArray> Pedido::cabecalho(QByteArrayView nome) const {
  for (const auto& [n, v] : cabecalhos)
    if (iguais(n, nome)) return v;
  return std::nullopt;
}

// A body that is not valid JSON gives a discarded value instead of an exception.
Json Pedido::json() const { return Json::parse(corpo.cbegin(), corpo.cend(), nullptr, false); }

// Resposta

Resposta Resposta::json(int status, const Json& corpo) {
  // Sets no content type, because `montarCabecalho` adds the JSON one to any body without its own.
  Resposta r;
  r.status = status;
  const std::string s = corpo.dump();
  r.corpo = QByteArray(s.data(), static_cast<qsizetype>(s.size()));
  return r;
}

Resposta Resposta::texto(int status, QByteArray corpo, QByteArray tipo) {
  Resposta r;
  r.status = status;
  r.corpo = std::move(corpo);
  r.cabecalhos.emplace_back("content-type", std::move(tipo));
  return r;
}

Resposta Resposta::vazia(int status) {
  Resposta r;
  r.status = status;
  return r;
}

Resposta Resposta::derrubada() {
  Resposta r;
  r.modo = Modo::derrubar;
  return r;
}

// The request is read and recorded but never answered, and the connection stays open.
Resposta Resposta::travada() {
  Resposta r;
  r.modo = Modo::travar;
  return r;
}

// These modifiers work on a temporary and pass it on, so they chain after a factory. `modo` is a
// single field: of `segura`, `cortada`, `gotejando` and `parandoApos` the last one called wins,
// while the delay, extra headers and `semComprimento` combine with any of them.
Resposta Resposta::apos(std::chrono::milliseconds espera) && {
  atraso = espera;
  return std::move(*this);
}

Resposta Resposta::segura(QString marcaDaEspera) && {
  modo = Modo::segurar;
  marca = std::move(marcaDaEspera);
  return std::move(*this);
}

Resposta Resposta::cortada() && {
  modo = Modo::cortar;
  return std::move(*this);
}

Resposta Resposta::gotejando(std::chrono::milliseconds cadaByte) && {
  modo = Modo::gotejar;
  intervalo = cadaByte;
  return std::move(*this);
}

Resposta Resposta::com(QByteArray nome, QByteArray valor) && {
  cabecalhos.emplace_back(std::move(nome), std::move(valor));
  return std::move(*this);
}

Resposta Resposta::semComprimento() && {
  semTamanho = true;
  return std::move(*this);
}

// Sends the headers and the first `bytes` of the body, then goes silent with the connection open.
Resposta Resposta::parandoApos(qsizetype bytes) && {
  modo = Modo::parar;
  ateParar = bytes;
  return std::move(*this);
}

QByteArray montarCabecalho(const Resposta& r) {
  QByteArray s = "HTTP/1.1 " + QByteArray::number(r.status) + ' ' + frase(r.status) + "\r\n";
  bool temTipo = false;
  for (const auto& [n, v] : r.cabecalhos) temTipo = temTipo || iguais(n, "content-type");
  if (!temTipo && !r.corpo.isEmpty()) s += "content-type: application/json\r\n";
  // Without a length the client can only tell the end of the body by the close, so the header
  // announces one and `_atender` performs it.
  if (r.semTamanho) {
    s += "connection: close\r\n";
  } else {
    s += "content-length: " + QByteArray::number(r.corpo.size()) + "\r\n";
    s += "connection: keep-alive\r\n";
  }
  for (const auto& [n, v] : r.cabecalhos) s += n + ": " + v + "\r\n";
  s += "\r\n";
  return s;
}

QByteArray montarResposta(const Resposta& r, bool metadeDoCorpo) {
  // The header still gives the full length: a cut 5-byte body announces 5 and sends 2, so the
  // client sees it end early.
  return montarCabecalho(r) + (metadeDoCorpo ? r.corpo.left(r.corpo.size() / 2) : r.corpo);
}

// Gives nothing until the whole request is in `dados`, and sets `usados` only on success. The
// caller keeps its buffer and tries again from the start when more bytes come.
std::optional<Pedido> lerPedido(const QByteArray& dados, qsizetype& usados, const QString& prefixo) {
  const qsizetype fimCabecalho = dados.indexOf("\r\n\r\n");
  if (fimCabecalho < 0) return std::nullopt;
  const QList<QByteArray> linhas = dados.left(fimCabecalho).split('\n');
  const QList<QByteArray> inicio = linhas.front().trimmed().split(' ');
  if (inicio.size() < 2) return std::nullopt;

  Pedido p;
  p.metodo = inicio[0];
  p.alvo = inicio[1];
  for (qsizetype i = 1; i < linhas.size(); ++i) {
    // Splitting at the line feed leaves a carriage return on each line; the trim removes it.
    const QByteArray linha = linhas[i].trimmed();
    const qsizetype doisPontos = linha.indexOf(':');
    if (doisPontos <= 0) continue;
    p.cabecalhos.emplace_back(linha.left(doisPontos).trimmed(), linha.mid(doisPontos + 1).trimmed());
  }
  const qsizetype interrogacao = p.alvo.indexOf('?');
  p.caminhoCompleto = QString::fromLatin1(interrogacao < 0 ? p.alvo : p.alvo.left(interrogacao));
  if (interrogacao >= 0) p.consulta = QUrlQuery(QString::fromLatin1(p.alvo.mid(interrogacao + 1)));
  p.caminho = p.caminhoCompleto;
  // Cut only at a whole segment: with prefix "/api", "/api/jogos" becomes "/jogos" while "/apis"
  // stays. `caminhoCompleto` keeps the prefix.
  if (!prefixo.isEmpty() && p.caminho.startsWith(prefixo + u'/')) p.caminho = p.caminho.mid(prefixo.size());

  const qsizetype inicioCorpo = fimCabecalho + 4;
  const auto pedacos = p.cabecalho("transfer-encoding");
  // Chunked encoding is looked at first, so a content-length sent along with it is ignored.
  if (pedacos && pedacos->contains("chunked")) {
    qsizetype fim = 0;
    auto corpo = lerPedacos(dados, inicioCorpo, fim);
    if (!corpo) return std::nullopt;
    p.corpo = std::move(*corpo);
    usados = fim;
    return p;
  }
  // No content-length means an empty body. With the blank line found at 40 and a length of 10, the
  // body starts at 44 and 54 bytes are needed.
  const qsizetype tamanho = p.cabecalho("content-length").value_or("0").toLongLong();
  if (dados.size() < inicioCorpo + tamanho) return std::nullopt;
  p.corpo = dados.mid(inicioCorpo, tamanho);
  usados = inicioCorpo + tamanho;
  return p;
}

// ServidorFalso

ServidorFalso::ServidorFalso(QString prefixo, QObject* pai) : QObject(pai), _prefixo(std::move(prefixo)) {
  while (_prefixo.endsWith(u'/')) _prefixo.chop(1);
  connect(&_tcp, &QTcpServer::newConnection, this, &ServidorFalso::_novaConexao);
  // Port 0 lets the system pick a free one, so test programs running side by side do not clash.
  if (!_tcp.listen(QHostAddress::LocalHost, 0)) qFatal("ServidorFalso: não consegui escutar em 127.0.0.1");
}

ServidorFalso::~ServidorFalso() {
  // The sockets must not call back into members that are already gone.
  std::vector<QPointer<QTcpSocket>> sockets;
  for (auto& [socket, conexao] : _conexoes) sockets.push_back(conexao.socket);
  // Emptied only after the sockets are copied out, as the loop below still needs them.
  _conexoes.clear();
  for (auto& socket : sockets) {
    if (!socket) continue;
    socket->disconnect(this);
    socket->abort();
    // Also ends the timers tied to the socket (delayed and dripping replies), whose callbacks use
    // this server.
    delete socket.data();
  }
}

quint16 ServidorFalso::porta() const { return _tcp.serverPort(); }

QString ServidorFalso::origem() const { return QStringLiteral("http://127.0.0.1:") + QString::number(porta()); }

QString ServidorFalso::base() const { return origem() + _prefixo; }

void ServidorFalso::responder(QByteArray metodo, QString caminho, Resposta resposta) {
  responderCom(std::move(metodo), std::move(caminho), [resposta](const Pedido&) { return resposta; });
}

void ServidorFalso::responderCom(QByteArray metodo, QString caminho, Gerador gerador) {
  // Added at the end and searched from the end, so a later rule overrides an earlier one for the
  // same path.
  _regras.push_back({std::move(metodo), std::move(caminho), std::move(gerador)});
}

void ServidorFalso::responderUmaVez(QByteArray metodo, QString caminho, Resposta resposta) {
  _umaVez.push_back({std::move(metodo), std::move(caminho), [resposta](const Pedido&) { return resposta; }});
}

namespace {

// An empty method matches any. A rule path with a query must match the query text exactly, order
// included; one without ignores it: "/a" matches "/a?x=1", but "/a?x=2" does not.
bool casa(const QByteArray& metodo, const QString& caminho, const Pedido& p) {
  if (!metodo.isEmpty() && metodo != p.metodo) return false;
  if (caminho.contains(u'?')) {
    const qsizetype q = p.alvo.indexOf('?');
    return caminho == p.caminho + (q < 0 ? QString() : QString::fromLatin1(p.alvo.mid(q)));
  }
  return caminho == p.caminho;
}

}  // namespace

// One-time replies go first, in the order they were added, and each is used up by its match; then
// the standing rules, newest first. The generator is moved out before the erase destroys its
// entry.
std::optional<ServidorFalso::Gerador> ServidorFalso::_regraPara(const Pedido& pedido) {
  for (auto it = _umaVez.begin(); it != _umaVez.end(); ++it) {
    if (casa(it->metodo, it->caminho, pedido)) {
      Gerador g = std::move(it->gerador);
      _umaVez.erase(it);
      return g;
    }
  }
  for (auto it = _regras.rbegin(); it != _regras.rend(); ++it)
    if (casa(it->metodo, it->caminho, pedido)) return it->gerador;
  return std::nullopt;
}

void ServidorFalso::_novaConexao() {
  // One signal can stand for several waiting connections, so all are taken.
  while (QTcpSocket* socket = _tcp.nextPendingConnection()) {
    _conexoes[socket].socket = socket;
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { _processar(socket); });
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
      _conexoes.erase(socket);
      // Deleted later because the socket is still emitting the signal that brought us here.
      socket->deleteLater();
    });
  }
}

void ServidorFalso::_processar(QTcpSocket* socket) {
  const auto it = _conexoes.find(socket);
  if (it == _conexoes.end()) return;
  Conexao& c = it->second;
  c.entrada += socket->readAll();
  // The bytes stay in `entrada`; `_concluir` comes back for them once the current reply is done.
  if (c.ocupada) return;
  qsizetype usados = 0;
  auto pedido = lerPedido(c.entrada, usados, _prefixo);
  if (!pedido) {
    // Only unfinished headers are cut off; a long body that is still arriving keeps waiting.
    if (c.entrada.size() > limiteCabecalho && !c.entrada.contains("\r\n\r\n")) socket->abort();
    return;
  }
  c.entrada.remove(0, usados);
  // Set before the generator and the signal run, so data arriving meanwhile is only stored.
  c.ocupada = true;
  const auto gerador = _regraPara(*pedido);
  Resposta resposta = gerador ? (*gerador)(*pedido) : padrao;
  _pedidos.push_back(std::move(*pedido));
  // Carries the request's index in `_pedidos`, 0 for the first. A generator runs before the
  // request is recorded; the signal's receivers can already read it there.
  emit pedidoRecebido(static_cast<int>(_pedidos.size()) - 1);

  if (resposta.atraso.count() > 0) {
    // The socket is the timer's context, so the delayed reply is dropped if the socket is
    // destroyed first.
    QTimer::singleShot(resposta.atraso, socket, [this, socket, resposta]() mutable {
      resposta.atraso = std::chrono::milliseconds{0};
      _atender(socket, std::move(resposta));
    });
  } else {
    _atender(socket, std::move(resposta));
  }
}

// Only complete replies that leave the connection open reach `_concluir`. In the other modes
// `ocupada` stays set, so the connection serves no further request, except that a held one goes on
// through `liberar`.
void ServidorFalso::_atender(QTcpSocket* socket, Resposta resposta) {
  switch (resposta.modo) {
    case Resposta::Modo::normal:
      socket->write(montarResposta(resposta));
      if (resposta.semTamanho) {
        socket->flush();
        socket->disconnectFromHost();
        return;
      }
      _concluir(socket);
      return;
    case Resposta::Modo::parar:
      socket->write(montarCabecalho(resposta) + resposta.corpo.left(resposta.ateParar));
      socket->flush();
      return;
    case Resposta::Modo::segurar:
      // Braces evaluate left to right, so the mark is copied before the reply is moved.
      _segurados.push_back({socket, resposta.marca, std::move(resposta)});
      return;
    case Resposta::Modo::derrubar:
      socket->abort();
      return;
    case Resposta::Modo::travar:
      return;
    case Resposta::Modo::cortar:
      socket->write(montarResposta(resposta, true));
      socket->flush();
      socket->disconnectFromHost();
      return;
    case Resposta::Modo::gotejar: {
      socket->write(montarCabecalho(resposta));
      // Child of the socket, so the drip stops with it. One byte goes out per tick and one more
      // tick ends the reply: 3 bytes at 10 ms leave at about 10, 20 and 30 ms, and it finishes at
      // 40.
      auto* timer = new QTimer(socket);
      auto enviados = std::make_shared<qsizetype>(0);
      connect(timer, &QTimer::timeout, socket, [this, socket, timer, enviados, corpo = resposta.corpo, semTamanho = resposta.semTamanho] {
        if (*enviados >= corpo.size()) {
          timer->deleteLater();
          if (semTamanho) {
            socket->disconnectFromHost();
            return;
          }
          _concluir(socket);
          return;
        }
        socket->write(corpo.mid((*enviados)++, 1));
      });
      timer->start(resposta.intervalo);
      return;
    }
  }
}

// Looks the connection up again because it may have closed meanwhile. The next request starts from
// a zero-delay timer, so queued requests do not nest on the stack.
void ServidorFalso::_concluir(QTcpSocket* socket) {
  const auto it = _conexoes.find(socket);
  if (it == _conexoes.end()) return;
  it->second.ocupada = false;
  // A request that arrived while this one was being answered is handled now.
  if (!it->second.entrada.isEmpty()) QTimer::singleShot(0, socket, [this, socket] { _processar(socket); });
}

// Counts only replies whose client is still connected; an empty mark counts all of those.
int ServidorFalso::segurados(const QString& marca) const {
  int n = 0;
  for (const auto& s : _segurados)
    if (s.socket && s.socket->state() == QAbstractSocket::ConnectedState && (marca.isEmpty() || s.marca == marca)) ++n;
  return n;
}

// Sends the oldest held reply with this mark, or `outra` in its place, and drops entries of closed
// connections on the way. False means none matched.
bool ServidorFalso::liberar(const QString& marca, std::optional<Resposta> outra) {
  for (auto it = _segurados.begin(); it != _segurados.end();) {
    if (!it->socket || it->socket->state() != QAbstractSocket::ConnectedState) {
      it = _segurados.erase(it);  // the client gave up on it
      continue;
    }
    if (!marca.isEmpty() && it->marca != marca) {
      ++it;
      continue;
    }
    QTcpSocket* socket = it->socket;
    Resposta resposta = outra ? std::move(*outra) : std::move(it->resposta);
    _segurados.erase(it);
    // Without this `_atender` would put the reply back in the list, and `liberarTodos` would never
    // end.
    if (resposta.modo == Resposta::Modo::segurar) resposta.modo = Resposta::Modo::normal;
    _atender(socket, std::move(resposta));
    return true;
  }
  return false;
}

int ServidorFalso::liberarTodos(const QString& marca) {
  int n = 0;
  while (liberar(marca)) ++n;
  return n;
}

// `caminho` is compared without prefix or query; an empty method takes all. The result holds
// copies.
std::vector<Pedido> ServidorFalso::pedidosPara(QByteArrayView metodo, const QString& caminho) const {
  std::vector<Pedido> lista;
  for (const auto& p : _pedidos)
    if ((metodo.isEmpty() || p.metodo == metodo) && p.caminho == caminho) lista.push_back(p);
  return lista;
}

// `n` is the total recorded, earlier requests included: after two, waiting for one more takes 3.
bool ServidorFalso::esperarPedidos(size_t n, std::chrono::milliseconds limite) {
  return esperarAte([&] { return _pedidos.size() >= n; }, limite);
}

bool ServidorFalso::esperarSegurados(int n, const QString& marca, std::chrono::milliseconds limite) {
  // A client that disconnects lowers the count again, so this waits for `n` replies held at the
  // same time.
  return esperarAte([&] { return segurados(marca) >= n; }, limite);
}

}  // namespace apoio
