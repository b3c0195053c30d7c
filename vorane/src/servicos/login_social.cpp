#include "src/servicos/login_social.hpp"

#include "src/api.hpp"
#include "src/config.hpp"
#include "src/plataforma/registro.hpp"
#include "src/plataforma/url.hpp"
#include "src/servicos/canais_plataforma.hpp"

#include <QCryptographicHash>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#include <qcoro/qcoronetworkreply.h>
#include <sodium.h>

#include <memory>

FalhaBroker::FalhaBroker(const QString& motivo) : std::runtime_error(("login social: " + motivo).toStdString()) {}

namespace {

ApiErro falhou(int status) { return ApiErro(QStringLiteral("social_falhou"), status, Json::object()); }

QString comoTexto(const Json& corpo, const char* campo) {
  const auto it = corpo.find(campo);
  if (it == corpo.end() || it->is_null()) return {};
  if (it->is_string()) return QString::fromStdString(it->get<std::string>());
  return QString::fromStdString(it->dump());
}

// Bodies built outside the coroutines (GCC mishandles string literals in braced initialisers there).
Json corpoInicio(const QString& provedor, const QString& purpose) {
  Json j = Json::object();
  j["app"] = "vorane";
  j["provider"] = provedor.toStdString();
  j["purpose"] = purpose.toStdString();
  return j;
}

Json credencialBroker(const QString& provedor, const Json& inicio) {
  Json j = Json::object();
  j["provider"] = provedor.toStdString();
  j["state"] = comoTexto(inicio, "state").toStdString();
  j["poll_key"] = comoTexto(inicio, "poll_key").toStdString();
  return j;
}

Json consultaDe(const Json& credencial) {
  Json j = Json::object();
  j["state"] = credencial["state"];
  j["poll_key"] = credencial["poll_key"];
  return j;
}

Json pedidoNonce(const QByteArray& hash) {
  Json j = Json::object();
  j["nonce"] = hash.toStdString();
  return j;
}

Json credencialNativa(const Json& resultado, const QString& nonce) {
  Json j = Json::object();
  j["provider"] = "apple";
  j["identity_token"] = comoTexto(resultado, "identity_token").toStdString();
  j["authorization_code"] = comoTexto(resultado, "authorization_code").toStdString();
  j["name"] = comoTexto(resultado, "name").toStdString();
  j["nonce"] = nonce.toStdString();
  return j;
}

}  // namespace

std::vector<QString> LoginSocial::provedores() { return {QStringLiteral("google"), QStringLiteral("facebook")}; }

QString LoginSocial::endereco(const QString& caminho) {
  QString origem = Config::loginSocial();
  while (origem.endsWith(u'/')) origem.chop(1);
  return origem + QStringLiteral("/v1/zorq/social") + caminho;
}

QCoro::Task<Json> LoginSocial::_broker(QString caminho, Json corpo, const Relogio& relogio) {
  QNetworkAccessManager cliente;
  QNetworkRequest req{QUrl(endereco(caminho))};
  req.setRawHeader("content-type", "application/json");
  req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
  const std::string texto = corpo.dump();
  std::unique_ptr<QNetworkReply> reply(cliente.post(req, QByteArray(texto.data(), static_cast<qsizetype>(texto.size()))));
  bool esgotou = false;
  QTimer limite;
  limite.setSingleShot(true);
  QNetworkReply* r = reply.get();
  QObject::connect(&limite, &QTimer::timeout, r, [&esgotou, r] {
    esgotou = true;
    QMetaObject::invokeMethod(r, &QNetworkReply::abort, Qt::QueuedConnection);
  });
  relogio.iniciar(limite, prazoPedido);
  co_await r;
  limite.stop();
  if (esgotou) throw FalhaBroker(QStringLiteral("tempo esgotado"));
  const QVariant atributo = r->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  if (!atributo.isValid()) throw FalhaBroker(QStringLiteral("sem rede"));
  const int status = atributo.toInt();
  // The body is decoded before anything else: a body that is not JSON is a failure of the
  // exchange, whatever the status.
  const Json resposta = Json::parse(r->readAll().toStdString(), nullptr, false);
  if (resposta.is_discarded()) throw FalhaBroker(QStringLiteral("resposta que não é JSON"));
  if (status >= 400 || !resposta.is_object()) throw falhou(status);
  co_return resposta;
}

QCoro::Task<std::optional<Json>> LoginSocial::obter(QString provedor, OpcoesLoginSocial opcoes) {
  if (provedor == QLatin1String("apple")) co_return co_await _apple();
  const Relogio& relogio = opcoes.relogio ? *opcoes.relogio : Relogio::sistema();
  const Json inicio = co_await _broker(QString::fromLatin1("/iniciar"),
                                       corpoInicio(provedor, opcoes.purpose),
                                       relogio);
  const Json credencial = credencialBroker(provedor, inicio);
  // Only an https page with a host and no user part goes to the browser: the address comes from
  // the network and must not start a program or hide its real host.
  const QUrl url(comoTexto(inicio, "url"), QUrl::StrictMode);
  if (!plataforma::linkPermitido(url) || !url.userInfo().isEmpty()) throw falhou(0);
  auto* lancador = plataforma::obter<plataforma::LancadorUrl>();
  if (!lancador || !co_await lancador->abrirNoNavegador(url)) throw falhou(0);

  const qint64 prazo = relogio.agoraMs() + prazoTotal.count();
  const Json consulta = consultaDe(credencial);
  while (relogio.agoraMs() < prazo) {
    try {
      const Json estado = co_await _broker(QString::fromLatin1("/estado"), consulta, relogio);
      const auto it = estado.find("status");
      const QString status = it != estado.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
      if (status == QLatin1String("done") || status == QLatin1String("consumed")) co_return credencial;
      if (status == QLatin1String("expired")) co_return std::nullopt;
      if (status == QLatin1String("error")) throw falhou(400);
    } catch (const FalhaBroker&) {
      // The network came and went: keep waiting for the player.
    }
    co_await relogio.esperar(intervaloConsulta);
  }
  co_return std::nullopt;
}

QCoro::Task<std::optional<Json>> LoginSocial::_apple() {
  unsigned char bytes[24];
  randombytes_buf(bytes, sizeof bytes);
  char b64[sodium_base64_ENCODED_LEN(24, sodium_base64_VARIANT_URLSAFE_NO_PADDING)];
  sodium_bin2base64(b64, sizeof b64, bytes, sizeof bytes, sodium_base64_VARIANT_URLSAFE_NO_PADDING);
  sodium_memzero(bytes, sizeof bytes);
  const QString nonce = QString::fromLatin1(b64);
  const QByteArray hash = QCryptographicHash::hash(nonce.toUtf8(), QCryptographicHash::Sha256).toHex();
  Json resultado;
  try {
    resultado = co_await CanaisPlataforma::chamar(QString::fromLatin1(canalNativo), QString::fromLatin1("apple"),
                                                  pedidoNonce(hash));
  } catch (const CanalIndisponivel&) {
    throw ApiErro(QStringLiteral("apple_falhou"), 0, Json::object());
  }
  if (resultado.is_null()) co_return std::nullopt;
  if (!resultado.is_object() || resultado.contains("erro") || resultado.contains("error"))
    throw ApiErro(QStringLiteral("apple_falhou"), 0, Json::object());
  co_return credencialNativa(resultado, nonce);
}
