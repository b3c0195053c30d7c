#include "src/servicos/login_social.hpp"

#include "src/api.hpp"
#include "src/config.hpp"
#include "src/plataforma/registro.hpp"
#include "src/plataforma/url.hpp"
#include "src/servicos/canais_plataforma.hpp"
#include "src/servicos/rede_prazo.hpp"

#include <QCryptographicHash>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

#include <sodium.h>

#include <memory>
#include <utility>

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

QCoro::Task<Json> LoginSocial::_broker(QString caminhoRecebido, Json corpoRecebido, const Relogio& relogio) {
  // Moved out of the parameters before the first wait, so a second destruction of the
  // parameters by the compiler finds them empty.
  const QString caminho = std::exchange(caminhoRecebido, QString());
  const Json corpo = std::exchange(corpoRecebido, Json());
  // The wait resumes inside the reply's own finished signal: the client and its reply (its
  // child) are released with deleteLater, never deleted while Qt is still delivering it.
  std::unique_ptr<QNetworkAccessManager, rede::ExcluirDepois> cliente(new QNetworkAccessManager);
  QNetworkRequest req{QUrl(endereco(caminho))};
  req.setRawHeader("content-type", "application/json");
  req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
  const std::string texto = corpo.dump();
  std::unique_ptr<QNetworkReply, rede::ExcluirDepois> reply(cliente->post(req, QByteArray(texto.data(), static_cast<qsizetype>(texto.size()))));
  QNetworkReply* r = reply.get();
  const bool aTempo = co_await rede::aguardar(r, relogio, prazoPedido);
  if (!aTempo) throw FalhaBroker(QStringLiteral("tempo esgotado"));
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

QCoro::Task<std::optional<Json>> LoginSocial::obter(QString provedorRecebido, OpcoesLoginSocial opcoesRecebidas) {
  // As in `_broker`: the parameters are emptied before the first wait.
  const QString provedor = std::exchange(provedorRecebido, QString());
  const OpcoesLoginSocial opcoes = std::exchange(opcoesRecebidas, OpcoesLoginSocial{});
  if (provedor == QLatin1String("apple")) {
    QCoro::Task<std::optional<Json>> apple = _apple();
    co_return co_await std::move(apple);
  }
  const Relogio& relogio = opcoes.relogio ? *opcoes.relogio : Relogio::sistema();
  // Every awaited task is built beforehand: temporaries inside an awaited call expression may
  // be destroyed twice by this compiler.
  QCoro::Task<Json> pedidoInicio = _broker(QString::fromLatin1("/iniciar"), corpoInicio(provedor, opcoes.purpose), relogio);
  const Json inicio = co_await std::move(pedidoInicio);
  const Json credencial = credencialBroker(provedor, inicio);
  // Only an https page with a host and no user part goes to the browser: the address comes from
  // the network and must not start a program or hide its real host.
  const QUrl url(comoTexto(inicio, "url"), QUrl::StrictMode);
  if (!plataforma::linkPermitido(url) || !url.userInfo().isEmpty()) throw falhou(0);
  auto* lancador = plataforma::obter<plataforma::LancadorUrl>();
  if (!lancador) throw falhou(0);
  QCoro::Task<bool> abertura = lancador->abrirNoNavegador(url);
  if (!co_await std::move(abertura)) throw falhou(0);

  const qint64 prazo = relogio.agoraMs() + prazoTotal.count();
  const Json consulta = consultaDe(credencial);
  while (relogio.agoraMs() < prazo) {
    try {
      QCoro::Task<Json> pedidoEstado = _broker(QString::fromLatin1("/estado"), consulta, relogio);
      const Json estado = co_await std::move(pedidoEstado);
      const auto it = estado.find("status");
      const QString status = it != estado.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
      if (status == QLatin1String("done") || status == QLatin1String("consumed")) co_return credencial;
      if (status == QLatin1String("expired")) co_return std::nullopt;
      if (status == QLatin1String("error")) throw falhou(400);
    } catch (const FalhaBroker&) {
      // The network came and went: keep waiting for the player.
    }
    QCoro::Task<> pausa = relogio.esperar(intervaloConsulta);
    co_await std::move(pausa);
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
