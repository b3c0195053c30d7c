#include "src/api.hpp"

#include "src/config.hpp"
#include "src/servicos/rede_prazo.hpp"

#include <QIODevice>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRandomGenerator>

#include <qcoro/qcoronetworkreply.h>
#include <qcoro/qcorotimer.h>
#include <sodium.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

namespace {

using namespace std::chrono_literals;

const QString chaveToken = QStringLiteral("vq_token");
const QString chaveAparelho = QStringLiteral("vq_device");

// Deletes a QObject at the next return to the event loop: replies and devices may still be
// inside one of their own signals when the task that owns them ends.
struct ExcluirDepois {
  void operator()(QObject* o) const {
    if (o) o->deleteLater();
  }
};

template <typename T>
using Dono = std::unique_ptr<T, ExcluirDepois>;

QString paraTexto(const Json& v) {
  return v.is_string() ? QString::fromStdString(v.get<std::string>()) : QString::fromStdString(v.dump());
}

bool textoIgual(const Json& corpo, const char* chave, const char* valor) {
  const auto it = corpo.find(chave);
  return it != corpo.end() && it->is_string() && it->get<std::string>() == valor;
}

bool logicoIgual(const Json& corpo, const char* chave, bool valor) {
  const auto it = corpo.find(chave);
  return it != corpo.end() && it->is_boolean() && it->get<bool>() == valor;
}

// The server's error code: the first of "codigo", "code", "error", "status" that is present and
// not null, as text; else "erro_<status>".
QString codigoDoCorpo(const Json& corpo, int status) {
  for (const char* chave : {"codigo", "code", "error", "status"}) {
    const auto it = corpo.find(chave);
    if (it != corpo.end() && !it->is_null()) return paraTexto(*it);
  }
  return QStringLiteral("erro_") + QString::number(status);
}

// Whether an answer arrived: a status, and no failure of the transport (connection, time-out,
// proxy, a garbled answer) however far the transfer had got. Qt reports some statuses as
// protocol errors (400 is ProtocolInvalidOperationError): those are answers like any other.
int statusRecebido(const QNetworkReply& reply) {
  const auto erro = reply.error();
  const bool transporte = (erro > QNetworkReply::NoError && erro < QNetworkReply::ContentAccessDenied) ||
                          erro == QNetworkReply::ProtocolUnknownError || erro == QNetworkReply::ProtocolFailure;
  if (transporte) return 0;
  bool ok = false;
  const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(&ok);
  return ok && status > 0 ? status : 0;
}

QByteArray utf8(const QString& s) {
  QByteArray b = s.toUtf8();
  if (b.isNull()) b = QByteArray("", 0);  // a null value would drop the header; "" must be sent
  return b;
}

const Json& respostaSessaoAlterada() {
  static const Json corpo = {{"ok", false}, {"codigo", "sessao_alterada"}};
  return corpo;
}

// The body of a streamed upload: the writer appends chunks, the network layer reads them as they
// come; reading past the last chunk of a finished body gives end of data.
class CorpoEmFluxo final : public QIODevice {
public:
  CorpoEmFluxo() { open(QIODevice::ReadOnly | QIODevice::Unbuffered); }

  void acrescentar(const QByteArray& bloco) {
    _dados.append(bloco);
    emit readyRead();
  }
  void terminar() {
    _fim = true;
    emit readyRead();
    emit readChannelFinished();
  }

  bool isSequential() const override { return true; }
  // A streamed body cannot be sent again (the network layer asks before a retry).
  bool reset() override { return false; }
  qint64 bytesAvailable() const override { return _dados.size() - _lidos; }
  bool atEnd() const override { return _fim && _lidos == _dados.size(); }

protected:
  qint64 readData(char* destino, qint64 maximo) override {
    const qint64 n = std::min<qint64>(maximo, _dados.size() - _lidos);
    if (n <= 0) return _fim ? -1 : 0;
    std::memcpy(destino, _dados.constData() + _lidos, static_cast<size_t>(n));
    _lidos += n;
    if (_lidos == _dados.size()) {
      _dados.clear();
      _lidos = 0;
    }
    return n;
  }
  qint64 writeData(const char*, qint64) override { return -1; }

private:
  QByteArray _dados;
  qint64 _lidos = 0;
  bool _fim = false;
};

}  // namespace

// ApiErro

ApiErro::ApiErro(QString codigo_, int status_, Json corpo_)
    : codigo(std::move(codigo_)), status(status_), corpo(std::move(corpo_)), _texto(texto().toStdString()) {}

QString ApiErro::texto() const {
  return QStringLiteral("ApiErro(") + QString::number(status) + u' ' + codigo + u')';
}

// Api

Api::Api(Preferencias& preferencias, Cofre& cofre, const Relogio& relogio, QObject* pai)
    : QObject(pai), base(Config::baseApi()), _preferencias(preferencias), _cofre(cofre), _relogio(relogio) {}

Api::~Api() {
  // Requests still out end now as "no answer": the tasks waiting for them resume and finish
  // instead of staying suspended for ever once the replies are deleted with the client.
  for (QNetworkReply* r : cliente.findChildren<QNetworkReply*>(Qt::FindDirectChildrenOnly))
    if (r->isRunning()) r->abort();
}

void Api::definirToken(std::optional<QString> token) {
  if (token == _token) return;
  _token = std::move(token);
  ++_geracaoSessao;
  emit geracaoSessaoMudou(_geracaoSessao);
}

QCoro::Task<> Api::carregar() {
  std::optional<QString> token = co_await _cofre.ler(chaveToken);
  // Older installations kept the token in the plain preferences: move it once. A plain copy is
  // erased even when the secure store already had a token, so no secret stays in the clear.
  if (const auto antigo = _preferencias.texto(chaveToken)) {
    if (!token) {
      co_await _cofre.gravar(chaveToken, *antigo);
      token = antigo;
    }
    _preferencias.remover(chaveToken);
  }
  definirToken(token);

  QString id = _preferencias.texto(chaveAparelho).value_or(QString());
  // A damaged entry (control characters could break the header) counts as missing.
  if (std::any_of(id.cbegin(), id.cend(), [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; }))
    id.clear();
  if (id.isEmpty()) {
    id = QStringLiteral("vq") + novoRequestId();
    _preferencias.gravar(chaveAparelho, id);
  }
  idAparelho = id;
}

QCoro::Task<> Api::salvarToken(std::optional<QString> token) {
  definirToken(token);
  if (token)
    co_await _cofre.gravar(chaveToken, *token);
  else
    co_await _cofre.apagar(chaveToken);
}

QString Api::novoRequestId() {
  static constexpr char alfabeto[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  static const bool sodium = sodium_init() >= 0;
  QString id;
  id.reserve(20);
  for (int i = 0; i < 20; ++i) {
    const uint32_t k = sodium ? randombytes_uniform(36) : QRandomGenerator::system()->bounded(36u);
    id.append(QLatin1Char(alfabeto[k]));
  }
  return id;
}

Api::Cabecalhos Api::_cab() const {
  Cabecalhos c{
      {"content-type", "application/json"},
      {"accept", "application/json"},
      {"x-device-id", utf8(idAparelho)},
      {"x-session-protocol", "1"},
      {"x-device-platform", "windows"},
      {"x-canal", QByteArray(nomeDoCanal(Config::canal).data(), nomeDoCanal(Config::canal).size())},
      {"x-lingua", utf8(lingua)},
      {"x-vorane-j6", "1"},
      {"x-vorane-j11", "1"},
      {"x-vorane-j9", "1"},
  };
  if (!appVersao.isEmpty()) c.emplace_back("x-app-versao", utf8(appVersao));
  if (filaTicket) c.emplace_back("x-fila-ticket", utf8(*filaTicket));
  if (_token) c.emplace_back("authorization", "Bearer " + utf8(*_token));
  return c;
}

Api::Cabecalhos Api::cabecalhosFoto() const {
  Cabecalhos c;
  // Without a token there is no authorization header at all.
  if (_token) c.emplace_back("authorization", "Bearer " + utf8(*_token));
  c.emplace_back("x-device-id", utf8(idAparelho));
  c.emplace_back("x-session-protocol", "1");
  return c;
}

QString Api::rota(std::initializer_list<QString> segmentos, const Consulta& consulta) {
  QString caminho;
  for (const QString& s : segmentos) {
    // A segment of dots only is encoded too, so an id can never walk up the path.
    const bool soPontos = !s.isEmpty() && std::all_of(s.cbegin(), s.cend(), [](QChar c) { return c == u'.'; });
    caminho += u'/' + QString::fromLatin1(QUrl::toPercentEncoding(s, {}, soPontos ? "." : ""));
  }
  for (std::size_t i = 0; i < consulta.size(); ++i) {
    caminho += (i == 0 ? u'?' : u'&');
    caminho += QString::fromLatin1(QUrl::toPercentEncoding(consulta[i].first)) + u'=' +
               QString::fromLatin1(QUrl::toPercentEncoding(consulta[i].second));
  }
  return caminho;
}

bool Api::sobBase(const QUrl& url) const {
  const QUrl b(base);
  if (!url.isValid() || !b.isValid()) return false;
  const auto portaPadrao = [](const QUrl& u) { return u.port(u.scheme() == QLatin1String("https") ? 443 : 80); };
  if (url.scheme() != b.scheme() || url.host() != b.host() || portaPadrao(url) != portaPadrao(b)) return false;
  if (!url.userInfo().isEmpty()) return false;
  QString raiz = b.path();
  while (raiz.endsWith(u'/')) raiz.chop(1);
  const QString caminho = url.adjusted(QUrl::NormalizePathSegments).path();
  return caminho == raiz || caminho.startsWith(raiz + u'/');
}

QNetworkRequest Api::_requisicao(const QUrl& url) const {
  QNetworkRequest req(url);
  const bool mesmaOrigem = sobBase(url);
  for (const auto& [nome, valor] : _cab()) {
    if (nome == "authorization" && !mesmaOrigem) continue;
    req.setRawHeader(nome, valor);
  }
  // Redirects are not followed (the token must not travel to another address) and no cookies
  // are kept or sent: a request carries exactly the headers above.
  req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
  req.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
  req.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
  return req;
}

QCoro::Task<Api::Resposta> Api::cru(QString metodo, QString caminho, std::optional<Json> corpo, Prazo prazo) {
  const int g = _geracaoSessao;
  Resposta resposta;
  const QUrl url(base + caminho);
  if (url.isValid()) {
    const QNetworkRequest req = _requisicao(url);
    const auto texto = [&corpo] {
      const Json& c = corpo ? *corpo : Json::object();
      const std::string s = c.is_null() ? std::string("{}") : c.dump();
      return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
    };
    QNetworkReply* r;
    if (metodo == QLatin1String("GET"))
      r = cliente.get(req);
    else if (metodo == QLatin1String("DELETE"))
      r = cliente.deleteResource(req);
    else if (metodo == QLatin1String("PUT"))
      r = cliente.put(req, texto());
    else
      r = cliente.post(req, texto());
    const Dono<QNetworkReply> reply(r);

    if (co_await rede::aguardar(r, _relogio, prazo)) {
      resposta.status = statusRecebido(*r);
      if (resposta.status != 0) resposta.corpo = lerCorpo(r->readAll());
    }
  }
  if (_geracaoSessao != g) co_return Resposta{409, respostaSessaoAlterada()};
  co_return resposta;
}

void Api::_exigirSessao(int geracao) const {
  if (_geracaoSessao != geracao) throw ApiErro(QStringLiteral("sessao_alterada"), 409);
}

QCoro::Task<Json> Api::_pedir(QString metodo, QString caminho, std::optional<Json> corpo, Prazo prazo) {
  const int g = _geracaoSessao;
  Resposta r = co_await cru(metodo, caminho, std::move(corpo), prazo);
  _exigirSessao(g);
  if (aoResponder) aoResponder(metodo, caminho, r.status);
  if (r.status == 401 && _token &&
      (textoIgual(r.corpo, "code", "session_replaced") || textoIgual(r.corpo, "code", "session_ended") ||
       textoIgual(r.corpo, "codigo", "sessao_invalida"))) {
    if (aoPerderSessao) aoPerderSessao(r.corpo);
  }
  if (r.status == 423 && aoBloquear) aoBloquear(r.corpo);
  if (std::optional<ApiErro> erro = erroDaResposta(r.status, r.corpo)) throw std::move(*erro);
  co_return std::move(r.corpo);
}

Json Api::lerCorpo(const QByteArray& bytes) {
  if (bytes.isEmpty()) return Json::object();
  Json v = Json::parse(bytes.cbegin(), bytes.cend(), nullptr, false);
  if (v.is_discarded() || !v.is_object()) return Json::object();
  return v;
}

std::optional<ApiErro> Api::erroDaResposta(int status, const Json& corpo) {
  if (status == 0) return ApiErro(QStringLiteral("sem_rede"), 0);
  if (status < 400 && !logicoIgual(corpo, "ok", false)) return std::nullopt;
  return ApiErro(codigoDoCorpo(corpo, status), status, corpo);
}

QCoro::Task<Json> Api::get(QString caminho, Prazo prazo) {
  co_return co_await _pedir(QStringLiteral("GET"), std::move(caminho), std::nullopt, prazo);
}

QCoro::Task<Json> Api::post(QString caminho, Json corpo, Prazo prazo) {
  // The queue gate: the server must announce input-based matchmaking before this client joins a
  // queue, and the lab training service before a lab or bot-less training.
  const bool fila = caminho == QLatin1String("/fila/entrar") || caminho == QLatin1String("/grupo/jogar") ||
                    caminho == QLatin1String("/arena-tatica/fila");
  if (fila) {
    bool especial = false;
    if (caminho == QLatin1String("/fila/entrar") && corpo.is_object() && textoIgual(corpo, "modo", "treino")) {
      const auto treino = corpo.find("treino");
      especial = treino != corpo.end() && treino->is_object() &&
                 (logicoIgual(*treino, "laboratorio", true) || logicoIgual(*treino, "bots", false));
    }
    const int g = _geracaoSessao;
    const Json modos = co_await get(QStringLiteral("/modos"), prazo);
    _exigirSessao(g);
    const bool porEntrada = logicoIgual(modos, "fila_por_entrada", true);
    if (especial) {
      const auto servidores = modos.find("servidores");
      const bool laboratorio = servidores != modos.end() && servidores->is_object() &&
                               logicoIgual(*servidores, "laboratorio_treino", true);
      if (!porEntrada || !laboratorio) throw ApiErro(QStringLiteral("treino_atualizando"), 503);
    }
    if (!porEntrada) throw ApiErro(QStringLiteral("desktop_fila_atualizando"), 503);
  }
  co_return co_await _pedir(QStringLiteral("POST"), std::move(caminho), std::move(corpo), prazo);
}

QCoro::Task<Json> Api::put(QString caminho, Json corpo) {
  co_return co_await _pedir(QStringLiteral("PUT"), std::move(caminho), std::move(corpo), prazoPadrao);
}

QCoro::Task<Json> Api::apagar() {
  co_return co_await _pedir(QStringLiteral("DELETE"), QStringLiteral("/perfil/foto"), std::nullopt, prazoPadrao);
}

QCoro::Task<Json> Api::enviarFoto(QByteArray imagem, std::function<void(double)> progresso) {
  const int g = _geracaoSessao;
  const std::string json = Json{{"imagem", imagem.toBase64().toStdString()}}.dump();
  const QByteArray corpo(json.data(), static_cast<qsizetype>(json.size()));
  const qsizetype total = corpo.size();

  int status = 0;
  QByteArray bruto;
  const QUrl url(base + QStringLiteral("/perfil/foto"));
  if (url.isValid()) {
    QNetworkRequest req = _requisicao(url);
    req.setHeader(QNetworkRequest::ContentLengthHeader, total);
    req.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
    const Dono<CorpoEmFluxo> dispositivo(new CorpoEmFluxo);
    const Dono<QNetworkReply> reply(cliente.post(req, dispositivo.get()));

    // The body goes out in chunks, with one turn of the event loop after each; an early end of
    // the request (a refusal, a dropped connection) stops the writing and is read below.
    for (qsizetype escrito = 0; escrito < total && !reply->isFinished();) {
      const qsizetype n = std::min(blocoFoto, total - escrito);
      dispositivo->acrescentar(corpo.mid(escrito, n));
      escrito += n;
      if (progresso) progresso(static_cast<double>(escrito) / static_cast<double>(total));
      co_await QCoro::sleepFor(0ms);
    }
    dispositivo->terminar();

    if (co_await rede::aguardar(reply.get(), _relogio, prazoFoto)) {
      status = statusRecebido(*reply);
      if (status != 0) bruto = reply->readAll();
    }
  }
  _exigirSessao(g);
  if (status == 0) throw ApiErro(QStringLiteral("sem_rede"), 0);
  Json resposta = Json::parse(bruto.cbegin(), bruto.cend(), nullptr, false);
  // An answer that arrived but holds no JSON object keeps its status.
  if (resposta.is_discarded() || !resposta.is_object())
    throw ApiErro(QStringLiteral("erro_") + QString::number(status), status);
  if (status < 400 && !logicoIgual(resposta, "ok", false)) co_return resposta;
  const auto codigo = resposta.find("codigo");
  const QString texto = codigo != resposta.end() && !codigo->is_null() ? paraTexto(*codigo) : QStringLiteral("erro_interno");
  throw ApiErro(texto, status, std::move(resposta));
}
