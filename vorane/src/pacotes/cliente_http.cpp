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
  req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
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
  if (metodo == "GET") return abrirGet(url, cabecalhos);
  return _acompanhar(_rede.sendCustomRequest(requisicao(url, cabecalhos), metodo, corpo));
}

QNetworkReply* ClienteHttpSimples::_acompanhar(QNetworkReply* resposta) {
  _respostas.emplace_back(resposta);
  if (_tempoDeConexao.count() > 0) {
    // Until the request has gone out (connection made, request written) the connection limit
    // applies; the caller's own limits take over from there.
    auto* limite = new QTimer(resposta);
    limite->setSingleShot(true);
    QObject::connect(limite, &QTimer::timeout, resposta, [resposta] {
      QMetaObject::invokeMethod(resposta, &QNetworkReply::abort, Qt::QueuedConnection);
    });
    const auto parar = [limite] { limite->stop(); };
    QObject::connect(resposta, &QNetworkReply::requestSent, limite, parar);
    QObject::connect(resposta, &QNetworkReply::metaDataChanged, limite, parar);
    QObject::connect(resposta, &QNetworkReply::finished, limite, parar);
    _relogio.iniciar(*limite, _tempoDeConexao);
  }
  return resposta;
}

void ClienteHttpSimples::fechar() {
  _fechado = true;
  for (auto& r : _respostas)
    if (r && !r->isFinished()) r->abort();
}

// EsperaDeResposta

EsperaDeResposta::EsperaDeResposta(QNetworkReply& resposta, Ate ate, std::chrono::milliseconds prazo,
                                   const Relogio& relogio)
    : _resposta(&resposta), _ate(ate), _prazo(prazo), _relogio(relogio), _limite(std::make_unique<QTimer>()) {
  _limite->setSingleShot(true);
}

EsperaDeResposta::~EsperaDeResposta() {
  for (const auto& l : _ligacoes) QObject::disconnect(l);
}

bool EsperaDeResposta::_pronta() const {
  if (!_resposta || _resposta->isFinished()) return true;
  if (_ate == Ate::dados) return _resposta->bytesAvailable() > 0;
  return _resposta->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid() || _resposta->bytesAvailable() > 0;
}

bool EsperaDeResposta::await_ready() const { return _pronta(); }

void EsperaDeResposta::await_suspend(std::coroutine_handle<> continuar) {
  _continuar = continuar;
  QNetworkReply* r = _resposta.data();
  const auto ver = [this] {
    if (_pronta()) _acordar(false);
  };
  _ligacoes.push_back(QObject::connect(r, &QNetworkReply::readyRead, ver));
  _ligacoes.push_back(QObject::connect(r, &QNetworkReply::metaDataChanged, ver));
  _ligacoes.push_back(QObject::connect(r, &QNetworkReply::finished, [this] { _acordar(false); }));
  _ligacoes.push_back(QObject::connect(r, &QObject::destroyed, [this] { _acordar(false); }));
  _ligacoes.push_back(QObject::connect(_limite.get(), &QTimer::timeout, [this] { _acordar(true); }));
  _relogio.iniciar(*_limite, _prazo);
}

void EsperaDeResposta::_acordar(bool esgotou) {
  if (_acordada) return;
  _acordada = true;
  _esgotou = esgotou;
  _limite->stop();
  for (const auto& l : _ligacoes) QObject::disconnect(l);
  _ligacoes.clear();
  QMetaObject::invokeMethod(QCoreApplication::instance(), [h = _continuar] { h.resume(); }, Qt::QueuedConnection);
}

// Status

bool falhaDeTransporte(const QNetworkReply& resposta) {
  const auto erro = resposta.error();
  // Qt reports some HTTP statuses as protocol errors (400 is ProtocolInvalidOperationError):
  // those are answers, not transport failures.
  return (erro > QNetworkReply::NoError && erro < QNetworkReply::ContentAccessDenied) ||
         erro == QNetworkReply::ProtocolUnknownError || erro == QNetworkReply::ProtocolFailure;
}

int statusDaResposta(const QNetworkReply& resposta) {
  bool ok = false;
  const int status = resposta.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(&ok);
  return ok && status > 0 ? status : 0;
}
