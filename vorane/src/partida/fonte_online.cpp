/*
 * Keeps one WebSocket going through a loop of attempt, connection and end. `_tentar` opens the
 * socket under a time limit, `_aoConectar` starts the keep-alive, and `_aoTerminar` gathers drops,
 * errors, time-outs and closes. There the close code or handshake status decides between stopping
 * for good with an error message and a delayed new attempt. A socket counts only while it is the
 * one in `_socket`, so a second report of the same end does nothing.
 */
#include "src/partida/fonte_online.hpp"

#include <QHostAddress>
#include <QRegularExpression>
#include <QUrlQuery>

#include <qcoro/qcorosignal.h>

#include <algorithm>

namespace {

constexpr int kFechoSessaoSubstituida = 4001;
constexpr int kFechoIngressoInvalido = 4003;

bool hostLoopback(const QString& host) {
  if (host == QLatin1String("localhost")) return true;
  const QHostAddress ip(host);
  return !ip.isNull() && ip.isLoopback();
}

}  // namespace

FonteOnline::FonteOnline(QString endereco, QString ingresso, const Relogio& relogio, QObject* pai)
    : FontePartida(pai), _endereco(std::move(endereco)), _ingresso(std::move(ingresso)), _relogio(relogio) {
  _prazo.setSingleShot(true);
  _espera.setSingleShot(true);
  connect(&_prazo, &QTimer::timeout, this, [this] {
    // The opening took too long: the attempt fails.
    if (QWebSocket* s = _socket; s && !_ligado) {
      // `abort` can already reach `_aoTerminar` through the state change; the call after it then
      // finds `_socket` empty and returns, so the failure counts once.
      s->abort();
      _aoTerminar(s);
    }
  });
  connect(&_espera, &QTimer::timeout, this, &FonteOnline::_tentar);
  connect(&_pulso, &QTimer::timeout, this, &FonteOnline::_keepAlive);
  _tentar();
}

// The socket is silenced and deleted here because the `QObject` base deletes children only after
// this class's members are gone, when a slot would touch dead fields.
FonteOnline::~FonteOnline() {
  _fechado = true;
  if (QWebSocket* s = _socket) {
    s->disconnect();
    s->abort();
    delete s;
  }
}

// One failure waits 500 ms, three wait 1500 ms, eight or more wait 4000 ms.
std::chrono::milliseconds FonteOnline::espera(int falhas) {
  return std::chrono::milliseconds{std::clamp(500LL * falhas, 500LL, 4000LL)};
}

std::optional<QUrl> FonteOnline::urlDaPartida(const QString& endereco, const QString& ingresso) {
  QUrl url(endereco, QUrl::StrictMode);
  if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty()) return std::nullopt;
  const QString esquema = url.scheme();
  if (esquema != QLatin1String("wss") && !(esquema == QLatin1String("ws") && hostLoopback(url.host())))
    return std::nullopt;
  // The ticket as a URI query component: unreserved characters kept, a space as "+", every
  // other byte of its UTF-8 form percent-encoded.
  QByteArray valor = QUrl::toPercentEncoding(ingresso);
  // A literal plus in the ticket is already "%2B" here, so "+" can only stand for a space: "a b+c"
  // becomes "a+b%2Bc".
  valor.replace("%20", "+");
  QUrlQuery consulta(url);
  consulta.addQueryItem(QStringLiteral("ingresso"), QString::fromLatin1(valor));
  consulta.addQueryItem(QStringLiteral("v"), QStringLiteral("1"));
  url.setQuery(consulta);
  return url;
}

std::optional<int> FonteOnline::statusDoHandshake(const QString& erro) {
  // Qt words a refused handshake as "... status code: 403 (Forbidden)."
  static const QRegularExpression status(QStringLiteral("(?:^|\\D)([1-5]\\d\\d) \\("));
  // The number must not follow another digit, so "1403 (" is not read as 403.
  const auto m = status.match(erro);
  if (!m.hasMatch()) return std::nullopt;
  return m.captured(1).toInt();
}

void FonteOnline::_tentar() {
  if (_fechado || _parado || _socket) return;
  const auto url = urlDaPartida(_endereco, _ingresso);
  if (!url) {
    // Reported after the current work, so that listeners attached right after creation hear it.
    _parado = true;
    QTimer::singleShot(0, this, [this] {
      if (!_fechado) emitir({{"t", "erro"}, {"codigo", "endereco_invalido"}});
    });
    return;
  }
  _ligado = false;
  _pongPendente = false;
  _erroSocket.clear();
  auto* s = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
  _socket = s;
  connect(s, &QWebSocket::connected, this, &FonteOnline::_aoConectar);
  connect(s, &QWebSocket::stateChanged, this, [this, s](QAbstractSocket::SocketState estado) {
    if (estado == QAbstractSocket::UnconnectedState) _aoTerminar(s);
  });
  connect(s, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this, [this, s](QAbstractSocket::SocketError) {
    if (s != _socket) return;
    _erroSocket = s->errorString();
    if (_ligado) return;  // an open connection ends through its state
    // An error while opening ends the attempt now. A handshake answered with an HTTP status
    // instead of the upgrade is reported here while the socket still waits on its connection
    // (a server that keeps the connection alive would hold it there until the time limit).
    QTimer::singleShot(0, this, [this, alvo = QPointer<QWebSocket>(s)] {
      if (QWebSocket* atual = alvo; atual && atual == _socket && !_ligado) {
        atual->abort();
        _aoTerminar(atual);
      }
    });
  });
  connect(s, &QWebSocket::textMessageReceived, this, &FonteOnline::_aoReceber);
  connect(s, &QWebSocket::pong, this, [this] { _pongPendente = false; });
  _relogio.iniciar(_prazo, prazoConexao);
  s->open(*url);
}

void FonteOnline::_aoConectar() {
  QWebSocket* s = _socket;
  if (!s) return;
  _prazo.stop();
  if (_fechado) {
    s->abort();
    _aoTerminar(s);
    return;
  }
  _ligado = true;
  _falhas = 0;
  _pongPendente = false;
  _relogio.iniciar(_pulso, intervaloKeepAlive);
  conectado.definir(true);
}

void FonteOnline::_aoTerminar(QWebSocket* s) {
  if (!s || s != _socket) return;  // an earlier socket, already handled
  _prazo.stop();
  _pulso.stop();
  const bool ligado = _ligado;
  _ligado = false;
  const int codigo = static_cast<int>(s->closeCode());
  const QString erro = _erroSocket.isEmpty() ? s->errorString() : _erroSocket;
  // The close code and error text are read before the socket is let go. It is deleted later, not
  // now, because this can run inside one of its own signals.
  s->disconnect(this);
  s->deleteLater();
  _socket = nullptr;
  conectado.definir(false);
  if (_fechado) return;

  // Close codes count only after a completed handshake; before that, the error text tells why the
  // server refused.
  if (ligado) {
    if (codigo == kFechoSessaoSubstituida) return _parar("session_replaced");
    if (codigo == kFechoIngressoInvalido) return _parar("ingresso_invalido");
  } else if (const auto status = statusDoHandshake(erro)) {
    if (*status == 410) return _parar("partida_encerrada");
    if (*status == 401 || *status == 403) return _parar("ingresso_invalido");
  }
  _agendar();
}

void FonteOnline::_aoReceber(const QString& texto) {
  if (_fechado || !_ligado) return;
  const QByteArray bytes = texto.toUtf8();
  // With exceptions off, malformed JSON gives a discarded value, which fails the object test and
  // is dropped.
  Json mensagem = Json::parse(bytes.cbegin(), bytes.cend(), nullptr, false);
  if (mensagem.is_object()) emitir(mensagem);
}

// A ping sent 10 s after connecting and still unanswered at 20 s ends the connection.
void FonteOnline::_keepAlive() {
  QWebSocket* s = _socket;
  if (!s || !_ligado) return;
  if (_pongPendente) {
    // The previous ping got no answer: the connection is gone.
    s->abort();
    _aoTerminar(s);
    return;
  }
  _pongPendente = true;
  s->ping();
}

void FonteOnline::_agendar() {
  if (_fechado || _parado) return;
  ++_falhas;
  _relogio.iniciar(_espera, espera(_falhas));
}

void FonteOnline::_parar(const char* codigo) {
  _parado = true;
  _espera.stop();
  emitir({{"t", "erro"}, {"codigo", codigo}});
}

void FonteOnline::enviar(const Json& mensagem) {
  QWebSocket* s = _socket;
  if (_fechado || !_ligado || !s || s->state() != QAbstractSocket::ConnectedState) return;
  // Invalid UTF-8 in a string is replaced instead of making `dump` throw.
  s->sendTextMessage(QString::fromStdString(mensagem.dump(-1, ' ', false, Json::error_handler_t::replace)));
}

QCoro::Task<> FonteOnline::fechar() {
  if (_fechado) co_return;
  _fechado = true;
  _prazo.stop();
  _espera.stop();
  _pulso.stop();
  // The wait below returns to the event loop, where the source or its socket may be deleted, so
  // both are held by guarded pointers and checked again.
  QPointer<FonteOnline> eu(this);
  QPointer<QWebSocket> s = _socket;
  if (s && _ligado && s->state() == QAbstractSocket::ConnectedState) {
    const auto limite = _relogio.real(prazoFechamento);
    s->close();
    // `close` may finish at once; the state test avoids waiting for a signal that has already
    // fired.
    if (s && s->state() != QAbstractSocket::UnconnectedState) co_await qCoro(s.data(), &QWebSocket::disconnected, limite);
    if (!eu) co_return;
  }
  if (s) {
    if (s->state() != QAbstractSocket::UnconnectedState) s->abort();
    _aoTerminar(s);
  }
  encerrarMensagens();
}

void FonteObservacao::enviar(const Json& mensagem) {
  if (!mensagem.is_object()) return;
  const auto t = mensagem.find("t");
  if (t != mensagem.end() && *t == "ping") FonteOnline::enviar(mensagem);
}
