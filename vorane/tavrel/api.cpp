/*
 * Talks to the report service: a dialogue turn, the creation of a report and the list of the
 * user's own reports. Each public operation copies the object, checks the session, builds an
 * address and a body, and hands them to `pedir`. That sends through `enviar` and reads the answer
 * with `lerResposta`, checking the session once more so that an answer for a changed account is
 * dropped. Creation and listing use the account's address when there is a `conta` and the intake
 * address otherwise; the dialogue uses only the intake. Failures leave as exceptions carrying a
 * short code.
 */
#include "tavrel/api.hpp"

#include "src/config.hpp"
#include "src/servicos/rede_prazo.hpp"
#include "src/servicos/relogio.hpp"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QUrlQuery>

#include <sodium.h>

#include <memory>

namespace {

using rede::ExcluirDepois;

struct Resposta {
  int status = 0;
  QByteArray corpo;
};

// One request with a whole-request time limit and no redirects followed. Transport failures
// are "rede", the time limit "tempo_esgotado".
QCoro::Task<Resposta> enviar(const Relogio& relogio, QByteArray metodo, QUrl url, TavrelApi::Cabecalhos cabecalhos,
                             std::optional<QByteArray> corpo, std::chrono::milliseconds prazo) {
  // Both go at the next return to the event loop: the task may end inside the reply's own signal.
  const std::unique_ptr<QNetworkAccessManager, ExcluirDepois> http(new QNetworkAccessManager);
  QNetworkRequest pedido(url);
  // A redirect comes back as an ordinary answer, which `lerResposta` then refuses as not 2xx. The
  // request's headers therefore never follow it to another address.
  pedido.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
  // `setRawHeader` replaces an earlier value of the same name, so the last entry in the list wins.
  for (const auto& [nome, valor] : cabecalhos) pedido.setRawHeader(nome, valor);
  // Declared after the manager, so it is released first.
  std::unique_ptr<QNetworkReply, ExcluirDepois> reply(
      corpo ? http->sendCustomRequest(pedido, metodo, *corpo) : http->sendCustomRequest(pedido, metodo));
  const bool aTempo = co_await rede::aguardar(reply.get(), relogio, prazo);
  if (!aTempo) throw TavrelFalha(QStringLiteral("tempo_esgotado"));
  Resposta r;
  // Stays 0 when no HTTP status arrived, which the next check treats as a transport failure.
  r.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  // An HTTP error status still carries its answer; anything else is a transport failure.
  // An answer cut off by the connection or the proxy (codes below 200) is one too.
  const QNetworkReply::NetworkError erro = reply->error();
  // A 404 has error code 203 and passes with its status; a connection closed halfway has code 2
  // and throws even if the status was 200.
  if (r.status == 0 || (erro != QNetworkReply::NoError && erro < QNetworkReply::ContentAccessDenied)) throw TavrelFalha(QStringLiteral("rede"));
  r.corpo = reply->readAll();
  co_return r;
}

TavrelApi::Cabecalhos soTipo() { return {{QByteArray("Content-Type"), QByteArray("application/json")}}; }

const Relogio& relogioDe(const TavrelApi& api) { return api.relogio ? *api.relogio : Relogio::sistema(); }

}  // namespace

// Throws "conta_alterada" unless the session is present and valid. With a `conta`, its `conferir`
// callback must also exist and return true; a missing callback counts as a failed check.
void TavrelApi::conferirConta() const {
  if (!sessao || !sessao->valida()) throw TavrelFalha(QStringLiteral("conta_alterada"));
  if (conta && !(conta->conferir && conta->conferir())) throw TavrelFalha(QStringLiteral("conta_alterada"));
}

// Accepts a base path with or without a final "/v1" or slash: "/app", "/app/" and "/app/v1/" all
// give "/app/v1/zorq/relato" for the sub-path "relato". Only scheme, host, port and path are
// carried over from the base.
QUrl TavrelApi::_conta(const QString& sub) const {
  QUrl base(conta ? conta->base : QString());
  static const QRegularExpression v1(QStringLiteral("/v1/?$"));
  static const QRegularExpression barra(QStringLiteral("/$"));
  QString caminho = base.path();
  caminho.remove(v1);
  caminho.remove(barra);
  QUrl r;
  r.setScheme(base.scheme());
  r.setHost(base.host());
  r.setPort(base.port());
  r.setPath(caminho + QStringLiteral("/v1/zorq/") + sub);
  return r;
}

// The account's own headers come first, so the content type and token added after them win over
// duplicates. Without an account only the content type is sent.
TavrelApi::Cabecalhos TavrelApi::_headers() const {
  Cabecalhos r;
  if (conta)
    for (const auto& [nome, valor] : conta->cabecalhos) r.emplace_back(nome.toUtf8(), valor.toUtf8());
  r.emplace_back("Content-Type", "application/json");
  if (conta) r.emplace_back("Authorization", "Bearer " + conta->token.toUtf8());
  return r;
}

QUrl TavrelApi::_intake(const QString& caminho) const {
  // An address the configuration refuses fails here, before any request is made.
  if (!Config::enderecoAceito(baseIntake)) throw TavrelFalha(QStringLiteral("rede"));
  QUrl u(baseIntake);
  QString p = u.path();
  while (p.endsWith(u'/')) p.chop(1);
  // Trailing slashes are gone by now, so joining a path that starts with "/" does not double it.
  u.setPath(p + caminho);
  u.setQuery(QString());
  u.setFragment(QString());
  return u;
}

QString TavrelApi::novaChave() {
  // `sodium_init` returns 1 when already initialised, so repeated calls are fine and only a
  // negative result is an error.
  if (sodium_init() < 0) throw TavrelFalha(QStringLiteral("erro"));
  unsigned char bytes[24];
  randombytes_buf(bytes, sizeof bytes);
  // 24 random bytes become 48 hexadecimal digits.
  return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(bytes), sizeof bytes).toHex());
}

namespace {

// Reads an answer: the session again first, then a 2xx JSON object whose "ok" is not false.
Json lerResposta(const TavrelApi& api, const Resposta& r) {
  // Comes before the status check so that a changed account is reported as such even when the
  // server also answered with an error.
  api.conferirConta();
  if (r.status < 200 || r.status > 299) throw TavrelFalha(QStringLiteral("rede"));
  // With exceptions turned off, malformed text yields a discarded value, reported below with a
  // different exception type from the other failures.
  Json j = Json::parse(r.corpo.constData(), r.corpo.constData() + r.corpo.size(), nullptr, false);
  if (j.is_discarded()) throw ErroFormatoTavrel(QStringLiteral("resposta_invalida"));
  if (!j.is_object()) throw TavrelFalha(QStringLiteral("rede"));
  // Only a boolean false is a refusal; an answer without "ok", or with another type there, passes.
  if (const auto ok = j.find("ok"); ok != j.end() && ok->is_boolean() && !ok->get<bool>()) throw TavrelFalha(QStringLiteral("rede"));
  return j;
}

// Sends, and when the answer arrives after the session changed, drops it.
QCoro::Task<Json> pedir(const TavrelApi& api, QByteArray metodo, QUrl url, TavrelApi::Cabecalhos cabecalhos,
                        std::optional<Json> corpo, std::chrono::milliseconds prazo) {
  std::optional<QByteArray> bytes;
  if (corpo) bytes = QByteArray::fromStdString(corpo->dump());
  Resposta r;
  try {
    r = co_await enviar(relogioDe(api), std::move(metodo), std::move(url), std::move(cabecalhos), std::move(bytes), prazo);
  } catch (const TavrelFalha&) {
    // If the session changed during the failed request, this throws "conta_alterada" in place of
    // the network error; otherwise the original failure goes on.
    api.conferirConta();
    throw;
  }
  co_return lerResposta(api, r);
}

}  // namespace

QCoro::Task<std::pair<QString, std::optional<Json>>> TavrelApi::conversar(std::vector<Json> messages, std::vector<TavrelAnexo> anexos,
                                                                          QString idioma) const {
  const TavrelApi eu = *this;  // the caller's object may go while the turn is in flight
  eu.conferirConta();
  Json corpo = eu._corpoConversa(messages, anexos, idioma);
  // The body already holds the attachments in JSON form, so this copy need not stay in memory
  // during the wait.
  anexos.clear();
  // The dialogue gets the content type only: never the device headers or the token.
  const Json j = co_await pedir(eu, QByteArrayLiteral("POST"), eu._intake(QStringLiteral("/relato-intake")), soTipo(),
                                std::move(corpo), prazoConversa);
  const auto reply = j.find("reply");
  if (reply == j.end() || !reply->is_string() || QString::fromStdString(reply->get<std::string>()).trimmed().isEmpty())
    throw TavrelFalha(QStringLiteral("rede"));
  std::optional<Json> ticket;
  const auto ready = j.find("ready");
  const auto t = j.find("ticket");
  // A ticket is returned only with "ready" set to true and an object in "ticket". Any other
  // combination still returns the reply, without a ticket.
  if (ready != j.end() && ready->is_boolean() && ready->get<bool>() && t != j.end() && t->is_object()) ticket = *t;
  co_return std::pair{QString::fromStdString(reply->get<std::string>()), std::move(ticket)};
}

Json TavrelApi::_corpoConversa(const std::vector<Json>& messages, const std::vector<TavrelAnexo>& anexos, const QString& idioma) const {
  Json lista = Json::array();
  for (const TavrelAnexo& a : anexos) lista.push_back(a.toJson());
  return {{"produto", produto.toStdString()}, {"messages", messages}, {"idioma", idioma.toStdString()}, {"anexos", std::move(lista)}};
}

Json TavrelApi::_corpoCriar(const TavrelAmbiente& ambiente, const std::vector<TavrelAnexo>& anexos, const QString& chave,
                            const std::vector<Json>& messages, const Json& ticket) const {
  // The description is built from the user's messages alone, one after another on new lines;
  // messages with another role or without text content are left out.
  QStringList falas;
  for (const Json& m : messages) {
    if (!m.is_object()) continue;
    const auto role = m.find("role");
    const auto content = m.find("content");
    if (role != m.end() && *role == "user" && content != m.end() && content->is_string())
      falas << QString::fromStdString(content->get<std::string>());
  }
  Json corpo = Json::object();
  corpo["produto"] = "vorane";
  corpo["ticket"] = ticket;
  corpo["descricao"] = falas.join(u'\n').toStdString();
  corpo["solicitante"] = "usuário do aplicativo";
  corpo["versao"] = ambiente.versao.toStdString();
  corpo["plataforma"] = ambiente.plataforma.toStdString();
  corpo["aparelho"] = ambiente.aparelho.toStdString();
  corpo["idioma"] = ambiente.idioma.toStdString();
  corpo["chave_idempotencia"] = chave.toStdString();
  // The capability is included only when no account identifies the sender.
  if (!conta && capacidade) corpo["capacidade"] = capacidade->toStdString();
  Json lista = Json::array();
  for (const TavrelAnexo& a : anexos) lista.push_back(a.toJson());
  corpo["anexos"] = std::move(lista);
  return corpo;
}

QCoro::Task<TavrelRecibo> TavrelApi::criar(TavrelAmbiente ambiente, std::vector<TavrelAnexo> anexos, QString chave, std::vector<Json> messages,
                                           Json ticket) const {
  const TavrelApi eu = *this;
  eu.conferirConta();
  // Checked before the body is built, so attachments over the limits cost no request.
  if (!TavrelAnexo::dentroDosLimites(anexos)) throw TavrelFalha(QStringLiteral("anexo_invalido"));
  const QUrl url = eu.conta ? eu._conta(QStringLiteral("relato")) : eu._intake(QStringLiteral("/relato-criar"));
  Cabecalhos cabecalhos = eu._headers();
  // The same key also goes in the body as "chave_idempotencia"; a caller repeating a creation with
  // the same `chave` sends the same value in both places.
  cabecalhos.emplace_back("Idempotency-Key", chave.toUtf8());
  Json corpo = eu._corpoCriar(ambiente, anexos, chave, messages, ticket);
  anexos.clear();
  const Json j = co_await pedir(eu, QByteArrayLiteral("POST"), url, std::move(cabecalhos), std::move(corpo), prazoCriar);
  co_return TavrelRecibo::fromJson(j);
}

QCoro::Task<std::vector<TavrelRelato>> TavrelApi::meusRelatos() const {
  const TavrelApi eu = *this;
  eu.conferirConta();
  // Listing needs either an account or a capability to say whose reports are wanted.
  if (!eu.conta && !eu.capacidade) throw TavrelFalha(QStringLiteral("entrar"));
  Json j;
  if (!eu.conta) {
    // Asks for the protocol first, with no headers, and goes on only if it is the number 2; a 3 or
    // the string "2" ends in "rede". The capability is thus not sent to a server that reports
    // another protocol.
    const Json protocolo = co_await pedir(eu, QByteArrayLiteral("GET"), eu._intake(QStringLiteral("/relato-criar")), TavrelApi::Cabecalhos{}, std::nullopt, prazoProtocolo);
    const auto p = protocolo.find("protocolo");
    if (p == protocolo.end() || !p->is_number() || p->get<double>() != 2.0) throw TavrelFalha(QStringLiteral("rede"));
    eu.conferirConta();
    Json corpo = {{"acao", "listar"}, {"produto", eu.produto.toStdString()}, {"capacidade", eu.capacidade->toStdString()}};
    j = co_await pedir(eu, QByteArrayLiteral("POST"), eu._intake(QStringLiteral("/relato-criar")), eu._headers(), std::move(corpo), prazoLista);
  } else {
    // With an account no protocol question is needed: the token in the headers identifies the user
    // and the product goes in the query.
    QUrl url = eu._conta(QStringLiteral("meus-relatos"));
    QUrlQuery consulta;
    consulta.addQueryItem(QStringLiteral("produto"), QStringLiteral("vorane"));
    url.setQuery(consulta);
    j = co_await pedir(eu, QByteArrayLiteral("GET"), url, eu._headers(), std::nullopt, prazoLista);
  }
  const auto relatos = j.find("relatos");
  if (relatos == j.end() || !relatos->is_array()) throw TavrelFalha(QStringLiteral("rede"));
  std::vector<TavrelRelato> r;
  // Keeps the server's order, and an empty array gives an empty list rather than an error.
  for (const Json& e : *relatos) r.push_back(TavrelRelato::fromJson(e));
  co_return r;
}
