/*
 * Opens requests on a shared network manager, remembers their replies so that one client can abort
 * just its own, and lets coroutines wait on a reply with a time limit. A wait first asks `pronta`;
 * if the reply is not ready, a `Vigia` listens to its signals and queues the resumption on the
 * event loop. A wait also ends when the reply fails, so the caller then tells the cases apart with
 * `statusDaResposta` and `falhaDeTransporte`.
 */
#include "src/pacotes/cliente_http.hpp"

#include "src/pacotes/erros.hpp"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace {

QNetworkRequest requisicao(const QUrl& url, const ClienteHttp::Cabecalhos& cabecalhos) {
  QNetworkRequest req(url);
  for (const auto& [nome, valor] : cabecalhos) req.setRawHeader(nome, valor);
  // A redirect comes back as an ordinary reply with its 3xx status, for the caller to handle.
  req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
  // The manager is shared, so its cookies are neither sent nor stored, and the cache is neither
  // read nor written.
  req.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
  req.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
  req.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
  req.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
  return req;
}

}  // namespace

// ClienteHttpSimples

ClienteHttpSimples::ClienteHttpSimples(QNetworkAccessManager& rede, const Relogio& relogio)
    : _rede(rede), _relogio(relogio) {}

ClienteHttpSimples::~ClienteHttpSimples() {
  // Aborting comes first, while the replies still exist. They are then released with
  // `deleteLater`, since the destructor may be running inside one of their signals.
  fechar();
  for (auto& r : _respostas)
    if (r) r->deleteLater();
}

QNetworkReply* ClienteHttpSimples::abrirGet(const QUrl& url, const Cabecalhos& cabecalhos) {
  if (_fechado) throw ErroDeConexao(QStringLiteral("cliente fechado"));
  return _acompanhar(_rede.get(requisicao(url, cabecalhos)));
}

QNetworkReply* ClienteHttpSimples::abrir(const QByteArray& metodo, const QUrl& url, const Cabecalhos& cabecalhos,
                                         const QByteArray& corpo) {
  if (_fechado) throw ErroDeConexao(QStringLiteral("cliente fechado"));
  // A GET goes out without `corpo`.
  if (metodo == "GET") return abrirGet(url, cabecalhos);
  return _acompanhar(_rede.sendCustomRequest(requisicao(url, cabecalhos), metodo, corpo));
}

QNetworkReply* ClienteHttpSimples::_acompanhar(QNetworkReply* resposta) {
  _respostas.emplace_back(resposta);
  // A limit of zero, the initial value, means no connection timer at all.
  if (_tempoDeConexao.count() > 0) {
    // Until the request has gone out (connection made, request written) the connection limit
    // applies; the caller's own limits take over from there.
    auto* limite = new QTimer(resposta);
    limite->setSingleShot(true);
    QObject::connect(limite, &QTimer::timeout, resposta, [resposta] {
      // The abort is queued, so `finished` is not emitted from inside the timer's own signal.
      QMetaObject::invokeMethod(resposta, &QNetworkReply::abort, Qt::QueuedConnection);
    });
    const auto parar = [limite] { limite->stop(); };
    // Whichever signal comes first stops the timer; the later two cover a reply that gets that far
    // without `requestSent`.
    QObject::connect(resposta, &QNetworkReply::requestSent, limite, parar);
    QObject::connect(resposta, &QNetworkReply::metaDataChanged, limite, parar);
    QObject::connect(resposta, &QNetworkReply::finished, limite, parar);
    _relogio.iniciar(*limite, _tempoDeConexao);
  }
  return resposta;
}

void ClienteHttpSimples::fechar() {
  // Set before the loop because `abort` emits `finished` at once: a handler that tries to open
  // another request here is refused instead of growing the list being walked.
  _fechado = true;
  for (auto& r : _respostas)
    if (r && !r->isFinished()) r->abort();
}

// EsperaDeResposta

namespace {

// Watches one reply for one wait: wakes the coroutine once (news, end, destruction or time
// limit) from the event loop, then deletes itself.
class Vigia final : public QObject {
public:
  Vigia(QNetworkReply& resposta, EsperaDeResposta::Ate ate, std::chrono::milliseconds prazo, const Relogio& relogio,
        bool& esgotou, std::coroutine_handle<> continuar)
      : _resposta(&resposta), _ate(ate), _esgotou(esgotou), _continuar(continuar) {
    _limite.setSingleShot(true);
    const auto ver = [this] {
      if (_resposta && EsperaDeResposta::pronta(*_resposta, _ate)) _acordar(false);
    };
    connect(&resposta, &QNetworkReply::readyRead, this, ver);
    connect(&resposta, &QNetworkReply::metaDataChanged, this, ver);
    connect(&resposta, &QNetworkReply::finished, this, [this] { _acordar(false); });
    // Qt clears guarded pointers before emitting `destroyed`, so `_resposta` is already null here
    // and `_acordar` skips the disconnect.
    connect(&resposta, &QObject::destroyed, this, [this] { _acordar(false); });
    connect(&_limite, &QTimer::timeout, this, [this] { _acordar(true); });
    relogio.iniciar(_limite, prazo);
  }

private:
  void _acordar(bool esgotou) {
    // Several signals can arrive for one reply, but a coroutine handle may be resumed only once
    // per suspension.
    if (_acordado) return;
    _acordado = true;
    _limite.stop();
    if (_resposta) _resposta->disconnect(this);
    // Writes into the awaiter, which stays alive while the coroutine is suspended. It must happen
    // before the resumption, because `await_resume` reads it.
    _esgotou = esgotou;
    // Queued on the application object and not on this one, whose deletion would discard the
    // pending call.
    QMetaObject::invokeMethod(QCoreApplication::instance(), [h = _continuar] { h.resume(); }, Qt::QueuedConnection);
    deleteLater();
  }

  QPointer<QNetworkReply> _resposta;
  EsperaDeResposta::Ate _ate;
  bool& _esgotou;
  std::coroutine_handle<> _continuar;
  QTimer _limite;
  bool _acordado = false;
};

}  // namespace

bool EsperaDeResposta::pronta(const QNetworkReply& resposta, Ate ate) {
  // An ended reply counts as ready even when it failed or has no body; otherwise the wait would
  // last until its time limit.
  if (resposta.isFinished()) return true;
  if (ate == Ate::dados) return resposta.bytesAvailable() > 0;
  return resposta.attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid() || resposta.bytesAvailable() > 0;
}

bool EsperaDeResposta::await_ready() const { return pronta(*_resposta, _ate); }

void EsperaDeResposta::await_suspend(std::coroutine_handle<> continuar) {
  new Vigia(*_resposta, _ate, _prazo, *_relogio, _esgotou, continuar);
}

// Status

bool falhaDeTransporte(const QNetworkReply& resposta) {
  // The range test relies on the order of Qt's enumeration, where network and proxy errors come
  // before the content errors. A timeout or an abort gives true; a 404, reported as
  // `ContentNotFoundError`, gives false.
  const auto erro = resposta.error();
  // Qt reports some HTTP statuses as protocol errors (400 is ProtocolInvalidOperationError):
  // those are answers, not transport failures.
  return (erro > QNetworkReply::NoError && erro < QNetworkReply::ContentAccessDenied) ||
         erro == QNetworkReply::ProtocolUnknownError || erro == QNetworkReply::ProtocolFailure;
}

int statusDaResposta(const QNetworkReply& resposta) {
  // Before the headers arrive the attribute is an invalid variant, so the conversion fails and the
  // result is 0.
  bool ok = false;
  const int status = resposta.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(&ok);
  return ok && status > 0 ? status : 0;
}
