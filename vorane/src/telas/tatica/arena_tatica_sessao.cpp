// The tactical arena's session: queue calls, the match socket, the server's messages, the
// player's actions, the sounds and the session guard.
#include "src/telas/tatica/arena_tatica.hpp"

#include "src/api.hpp"
#include "src/estado/jogo.hpp"
#include "src/estado/texto_servidor.hpp"
#include "src/servicos/som.hpp"

#include <QHostAddress>
#include <QUrlQuery>
#include <QWebSocket>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace arena_tatica {

namespace {

// True for "localhost" in any letter case and for literal loopback addresses such as ::1. No name
// is resolved: a host that is not an address literal gives a null QHostAddress and counts as
// remote.
bool hostLoopback(const QString& host) {
  if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) return true;
  const QHostAddress ip(host);
  return !ip.isNull() && ip.isLoopback();
}

}  // namespace

// Portuguese is the fallback for every language code other than exactly "ja" or "en". The
// comparison is literal, so a longer code such as "ja-JP" also ends in Portuguese.
QString texto(const QString& lingua, const char* pt, const char* en, const char* ja) {
  if (lingua == QLatin1String("ja")) return QString::fromUtf8(ja);
  if (lingua == QLatin1String("en")) return QString::fromUtf8(en);
  return QString::fromUtf8(pt);
}

QString nomeModo(const QString& lingua) { return texto(lingua, "Arena Tática", "Tactical Arena", "戦術アリーナ"); }

// Turns the address and ticket from the queue answer into the URL of the match socket, or gives
// nothing when the address is not acceptable. _fila treats an empty result as a failed call.
std::optional<QUrl> urlPartida(const QString& ws, const QString& ingresso) {
  QUrl url(ws, QUrl::StrictMode);
  // Strict parsing refuses malformed text instead of repairing it. An address without a host, or
  // with a user name or password in it, is refused as well.
  if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty()) return std::nullopt;
  const QString esquema = url.scheme().toLower();
  // wss is accepted for any host, plain ws only for a loopback one, since the ticket is part of
  // the URL and would otherwise cross the network unencrypted.
  if (esquema != QLatin1String("wss") && !(esquema == QLatin1String("ws") && hostLoopback(url.host())))
    return std::nullopt;
  QUrlQuery consulta(url);
  // Copies of our two parameters already in the address are removed first, so each appears once
  // with our value. Other parameters stay as they came.
  consulta.removeAllQueryItems(QStringLiteral("at"));
  consulta.removeAllQueryItems(QStringLiteral("ingresso"));
  consulta.addQueryItem(QStringLiteral("at"), QStringLiteral("1"));
  // The ticket as a query component: unreserved characters kept, every other byte of its UTF-8
  // form percent-encoded (so "+", "&" and "=" in a ticket reach the server as sent).
  consulta.addQueryItem(QStringLiteral("ingresso"), QString::fromLatin1(QUrl::toPercentEncoding(ingresso)));
  url.setQuery(consulta);
  return url;
}

std::optional<int> inteiro(const Json& v, long long minimo, long long maximo) {
  // The result is an int whatever range the caller asks for.
  minimo = std::max<long long>(minimo, std::numeric_limits<int>::min());
  maximo = std::min<long long>(maximo, std::numeric_limits<int>::max());
  if (v.is_number_integer()) {
    // Unsigned values are compared in their own type, because a very large one would wrap if read
    // as signed: 18446744073709551615 would turn into -1. The lower bound is tested only when
    // positive, as a negative minimum cast to unsigned would become huge and reject everything.
    if (v.is_number_unsigned()) {
      const auto u = v.get<unsigned long long>();
      if (u > static_cast<unsigned long long>(maximo) || (minimo > 0 && u < static_cast<unsigned long long>(minimo)))
        return std::nullopt;
      return static_cast<int>(u);
    }
    const auto i = v.get<long long>();
    if (i < minimo || i > maximo) return std::nullopt;
    return static_cast<int>(i);
  }
  if (v.is_number_float()) {
    const double d = v.get<double>();
    // Infinity and NaN must be ruled out before the cast to int, which is undefined for them.
    if (!std::isfinite(d) || std::trunc(d) != d) return std::nullopt;
    // Both bounds already fit an int, so a double represents them exactly and the comparison loses
    // nothing.
    if (d < static_cast<double>(minimo) || d > static_cast<double>(maximo)) return std::nullopt;
    return static_cast<int>(d);
  }
  return std::nullopt;
}

// A missing key, a mapa that is no object and an unusable value all give the same empty result, so
// callers need a single test.
std::optional<int> inteiro(const Json& mapa, const char* chave, long long minimo, long long maximo) {
  if (!mapa.is_object()) return std::nullopt;
  const auto it = mapa.find(chave);
  if (it == mapa.end()) return std::nullopt;
  return inteiro(*it, minimo, maximo);
}

}  // namespace arena_tatica

using namespace arena_tatica;

namespace {

// Borrowed access to a member, with a shared static null for anything absent. Calls can therefore
// be nested through several levels, as _receber does for "combate" and "fx".
const Json& membroSessao(const Json& mapa, const char* chave) {
  static const Json nulo;
  if (!mapa.is_object()) return nulo;
  const auto it = mapa.find(chave);
  return it == mapa.end() ? nulo : *it;
}

bool verdadeiroSessao(const Json& mapa, const char* chave) {
  const Json& v = membroSessao(mapa, chave);
  return v.is_boolean() && v.get<bool>();
}

// Only a JSON string is read; nothing is converted. A number or a missing key gives an empty text,
// which then matches none of the phase or message names compared here.
QString textoDeSessao(const Json& mapa, const char* chave) {
  const Json& v = membroSessao(mapa, chave);
  return v.is_string() ? QString::fromStdString(v.get<std::string>()) : QString();
}

// Fire-and-forget helpers: the tasks are eager and need nothing awaited.
void trocarSom(ContextoSom c) { [[maybe_unused]] auto t = Som::trocarContexto(c); }

}  // namespace

// ---- Start-up and tear-down ----

TelaArenaTatica::~TelaArenaTatica() {
  // The Api belongs to the game and outlives this screen, so its signals are cut off before the
  // rest of the tear-down.
  disconnect(&jogo.api, nullptr, this, nullptr);
  _repoll.stop();
  // The server is told to leave only when this screen holds a place in the queue. The lambda takes
  // the Api as a parameter and captures nothing: captures would die with the temporary lambda,
  // while parameters stay in the coroutine's frame until the request ends.
  if (_naFila) {
    // Not awaited: the screen is going; the result and a failure are ignored.
    [[maybe_unused]] auto t = [](Api& api) -> QCoro::Task<> {
      try {
        co_await api.post(QStringLiteral("/arena-tatica/sair"));
      } catch (...) {
      }
    }(jogo.api);
  }
  _fecharSocket();
  _restaurarSom();
}

// Drops both the match socket and one that is still opening; either may be null.
void TelaArenaTatica::_fecharSocket() {
  for (QWebSocket* s : {_socket.data(), _conectando.data()}) {
    if (!s) continue;
    // Must come before abort(), whose state change would otherwise reach the handlers in
    // _abrirSocket and be reported as a failure or a lost match.
    s->disconnect(this);
    s->abort();
    s->deleteLater();
  }
  _socket = nullptr;
  _conectando = nullptr;
}

// Goes back to the earlier sound only while one of the three contexts this screen sets is active.
// If something else has changed the context since, it is left alone.
void TelaArenaTatica::_restaurarSom() {
  const ContextoSom c = Som::contexto();
  if (c == ContextoSom::partidaTatica || c == ContextoSom::vitoria || c == ContextoSom::derrota) trocarSom(_somAnterior);
}

// ---- Queue ----

QCoro::Task<> TelaArenaTatica::_fila(bool entrar) {
  // Joins the queue with a POST (entrar true) or asks for its state with a GET; both answers are
  // read the same way. _ocupado lets one call run at a time, and a second one returns without
  // effect.
  if (_ocupado) co_return;
  // _sessaoMudou raises _geracao, so a different value after the wait means the answer belongs to
  // an older session. It is then dropped without touching any flag, since the new session has
  // already reset them.
  const int g = _geracao;
  const QPointer<TelaArenaTatica> vivo(this);
  Api& api = jogo.api;
  _ocupado = true;
  _caiuFlag = false;
  _reconstruir();
  bool falhou = false;
  bool conectando = false;
  try {
    const QString caminho = QStringLiteral("/arena-tatica/fila");
    Json r;
    if (entrar) r = co_await api.post(caminho);
    else r = co_await api.get(caminho);
    if (!vivo || g != _geracao) co_return;
    const Json& estado = membroSessao(r, "estado");
    if (!estado.is_string()) {
      // A queue answer without a text "estado" (a number, a list, a body that was no document)
      // cannot be read: a failure, not "not queued".
      falhou = true;
    } else if (estado == "pronta") {
      // A ready match needs both texts and an address that urlPartida accepts; if one is missing
      // or refused, the call counts as failed and no socket is opened.
      const Json& ws = membroSessao(r, "ws");
      const Json& ingresso = membroSessao(r, "ingresso");
      std::optional<QUrl> url;
      if (ws.is_string() && ingresso.is_string())
        url = urlPartida(QString::fromStdString(ws.get<std::string>()), QString::fromStdString(ingresso.get<std::string>()));
      if (!url) {
        falhou = true;
      } else {
        conectando = true;
        _abrirSocket(*url, g);
      }
    } else if (estado == "fila" || estado == "aguardando_servidor") {
      // Both waiting states keep the place in the queue and start the timer for the next poll. A
      // player count that is absent or outside 0 to 1,000,000 leaves the previous number in place.
      _naFila = true;
      if (const auto n = inteiro(r, "jogadores", 0, 1'000'000)) _jogadores = *n;
      jogo.relogio().iniciar(_repoll, intervaloFila);
    } else {
      // Any other text means the player is not queued, which is a valid answer and not a failure.
      _naFila = false;
    }
  } catch (...) {
    falhou = true;
  }
  // Tested again because a request that threw arrives here without having passed the check inside
  // the try block.
  if (!vivo || g != _geracao) co_return;
  if (falhou) _caiuFlag = true;
  // While the socket is opening the call is still under way; the opening ends it.
  if (!conectando) _ocupado = false;
  _reconstruir();
}

// Polling stops before the request so that no timer fires while it is under way. The queue flag is
// cleared even when the request fails.
QCoro::Task<> TelaArenaTatica::_sairFila() {
  _repoll.stop();
  const QPointer<TelaArenaTatica> vivo(this);
  try {
    co_await jogo.api.post(QStringLiteral("/arena-tatica/sair"));
  } catch (...) {
  }
  if (!vivo) co_return;
  _naFila = false;
  _reconstruir();
}

// ---- Socket ----

void TelaArenaTatica::_abrirSocket(const QUrl& url, int g) {
  // The attempt ends exactly once, in falhar or in the connected handler; whichever comes first
  // sets the shared flag fim. From then on a disconnected state means a lost match and goes to
  // _caiu.
  auto* s = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
  _conectando = s;
  // The timer is a child of the socket, so deleting the socket also removes the pending time
  // limit.
  auto* prazo = new QTimer(s);
  prazo->setSingleShot(true);
  // Shared, because the lambdas that read it run long after this function has returned.
  auto fim = std::make_shared<bool>(false);
  // The opening failed (refused, dropped, or the 8 s limit): the queue call fails.
  auto falhar = [this, s, g, fim] {
    if (*fim) return;
    *fim = true;
    s->disconnect(this);
    s->deleteLater();
    if (_conectando == s) _conectando = nullptr;
    // The socket is cleaned up in any case, but the flags of a newer session are left untouched.
    if (g != _geracao) return;
    _caiuFlag = true;
    _ocupado = false;
    _reconstruir();
  };
  connect(prazo, &QTimer::timeout, this, [s, falhar] {
    // abort() can itself report the unconnected state and run falhar through the handler below;
    // fim then makes the second call do nothing.
    s->abort();
    falhar();
  });
  connect(s, &QWebSocket::stateChanged, this, [this, s, fim, falhar](QAbstractSocket::SocketState estado) {
    if (estado != QAbstractSocket::UnconnectedState) return;
    if (!*fim) falhar();
    else _caiu(s);
  });
  connect(s, &QWebSocket::connected, this, [this, s, g, fim, prazo] {
    if (*fim) return;
    *fim = true;
    prazo->stop();
    if (_conectando == s) _conectando = nullptr;
    if (g != _geracao) {
      // An answer of an older session: this socket is not ours to keep.
      s->disconnect(this);
      s->abort();
      s->deleteLater();
      return;
    }
    // A match socket still held is replaced. It is disconnected first so that its abort is not
    // taken for a loss of the new one.
    if (QWebSocket* antigo = _socket) {
      antigo->disconnect(this);
      antigo->abort();
      antigo->deleteLater();
    }
    _socket = s;
    // The match has replaced the queue, and the call that _fila left marked as busy ends here.
    _naFila = false;
    _ocupado = false;
    // Messages are listened to only once the socket has been adopted, and the comparison ignores a
    // frame from one that is no longer current.
    connect(s, &QWebSocket::textMessageReceived, this, [this, s](const QString& t) {
      if (s == _socket) _receber(t);
    });
    _reconstruir();
  });
  // Handlers and time limit are in place before open(), so even an immediate failure is noticed.
  jogo.relogio().iniciar(*prazo, prazoConexao);
  s->open(url);
}

void TelaArenaTatica::_caiu(QWebSocket* s) {
  // Only the current socket counts; one that was already replaced or dropped is ignored.
  if (!s || s != _socket) return;
  _socket = nullptr;
  s->disconnect(this);
  s->deleteLater();
  // A connection that closes after the final phase is the normal end of a match, so it raises no
  // connection warning.
  const bool fim = _ultimo && textoDeSessao(*_ultimo, "fase") == QLatin1String("fim");
  if (!fim) _caiuFlag = true;
  _reconstruir();
}

// ---- Messages ----

void TelaArenaTatica::_receber(const QString& quadro) {
  const QByteArray bytes = quadro.toUtf8();
  // With exceptions switched off, malformed text yields a discarded value, and the frame is
  // ignored on the next line.
  const Json m = Json::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr, false);
  if (m.is_discarded() || !m.is_object()) return;
  const QString t = textoDeSessao(m, "t");
  // The reply to a player's action only plays a sound; the board changes when the next "tatica"
  // message arrives.
  if (t == QLatin1String("acao")) {
    if (verdadeiroSessao(m, "ok")) Som::confirmar();
    else Som::erro();
    return;
  }
  if (t != QLatin1String("tatica")) return;
  const Json& protocolo = membroSessao(m, "protocolo");
  // The protocol must be the whole number 1. A missing or different value gives an empty optional,
  // which also differs from 1, and the message is ignored.
  if (inteiro(protocolo, 1, 1) != 1) return;

  const QString fase = textoDeSessao(m, "fase");
  // Taken before _ultimo is replaced at the end. Phase sounds play only on a change, so several
  // messages within one phase sound once; the first message of a match counts as a change.
  const std::optional<QString> faseAnterior = _ultimo ? std::optional<QString>(textoDeSessao(*_ultimo, "fase")) : std::nullopt;
  if (!faseAnterior || *faseAnterior != fase) {
    if (fase == QLatin1String("preparo")) {
      Som::estrela();
    } else if (fase == QLatin1String("fim")) {
      // Only a readable placing of 1 is a victory. Second to eighth place, and also a missing or
      // out-of-range value, lead to the defeat sound.
      if (inteiro(membroSessao(m, "eu"), "colocacao", 1, 8) == 1) {
        trocarSom(ContextoSom::vitoria);
        Som::vitoria();
      } else {
        trocarSom(ContextoSom::derrota);
        Som::derrota();
      }
    }
  }
  // The first state starts the match sound, unless the match is already over: that would replace
  // the victory or defeat context chosen just above.
  if (!_ultimo && fase != QLatin1String("fim")) trocarSom(ContextoSom::partidaTatica);
  if (fase == QLatin1String("combate")) {
    const qint64 agora = _relogioImpacto.agoraMs() - _inicioImpacto;
    // Limits impact sounds to one per interval. If the interval were 100 ms and the last sound
    // came at 500, an effect at 560 would be silent and one at 600 would play.
    if (agora - _ultimoImpacto >= intervaloImpactoMs) {
      const Json& fx = membroSessao(membroSessao(m, "combate"), "fx");
      if (fx.is_array() && !fx.empty() && fx.front().is_object()) {
        const Json& golpe = fx.front();
        // The time moves on only when a sound is really played, so messages without effects don't
        // delay the next one. Of several effects only the first is heard.
        _ultimoImpacto = agora;
        // Any "cura" that is present and not null marks a heal, even 0, whereas "skill" must be a
        // boolean true.
        const Json& cura = membroSessao(golpe, "cura");
        Som::impactoTatico(!cura.is_null(), verdadeiroSessao(golpe, "skill"));
      }
    }
  }
  _ultimo = m;
  _reconstruir();
}

// ---- Actions ----

void TelaArenaTatica::_acao(const QString& nome, const Json& extras) {
  // Without an established connection the action is dropped silently; nothing is stored for later.
  QWebSocket* s = _socket;
  if (!s || s->state() != QAbstractSocket::ConnectedState) return;
  Json m = Json::object();
  m["acao"] = nome.toStdString();
  // The extras are merged at the top level, so nome "x" with {"y": 2} sends {"acao": "x", "y": 2}.
  // They are written last, so a key "acao" among them would replace the name.
  if (extras.is_object())
    for (const auto& [k, v] : extras.items()) m[k] = v;
  s->sendTextMessage(QString::fromStdString(m.dump()));
}

// ---- Session guard ----

void TelaArenaTatica::_sessaoMudou() {
  // Raised first, so that every call still waiting finds itself outdated when it resumes. The rest
  // returns the screen to its idle state for the new session.
  ++_geracao;
  _repoll.stop();
  _fecharSocket();
  _restaurarSom();
  _ultimo.reset();
  _caiuFlag = false;
  _naFila = false;
  _ocupado = false;
  _selecionada.reset();
  _cosmeticos.clear();
  _reconstruir();
}

QCoro::Task<> TelaArenaTatica::_atualizarCosmeticos() {
  const int g = _geracao;
  const QPointer<TelaArenaTatica> vivo(this);
  try {
    const Json r = co_await jogo.api.get(QStringLiteral("/arena-tatica/cosmeticos"));
    if (!vivo || g != _geracao) co_return;
    // Collected aside and moved in at the end, so the screen never shows a half-read set. Items
    // without a text id are left out.
    QSet<QString> equipados;
    const Json& itens = membroSessao(r, "itens");
    if (itens.is_array())
      for (const Json& item : itens)
        if (item.is_object() && verdadeiroSessao(item, "equipado")) {
          const QString id = textoDeSessao(item, "id");
          if (!id.isEmpty()) equipados.insert(id);
        }
    _cosmeticos = std::move(equipados);
    _reconstruir();
  } catch (...) {
    // A failed load leaves the set as it was.
  }
}

// The board can be edited only while the last state is in the preparation phase, _vista holds no
// placing and the match socket is held.
bool TelaArenaTatica::editavel() const {
  return _ultimo && textoDeSessao(*_ultimo, "fase") == QLatin1String("preparo") && !_vista.colocacao && _socket;
}
