/*
 * Fetches a small JSON document over HTTP and extracts one invite address from it, turning each
 * refusal it detects into a `FalhaKelmora` code. `consultar` handles address, time, status, size
 * and encoding in that order, then hands the text to `lerConvite`, which needs no network and can
 * be called alone.
 */
#include "src/servicos/comunidade_kelmora.hpp"

#include "base.hpp"
#include "src/config.hpp"
#include "src/pacotes/cliente_http.hpp"
#include "src/pacotes/erros.hpp"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QStringDecoder>

#include <memory>

#ifndef VORANE_KELMORA_CONVITE_PADRAO
#define VORANE_KELMORA_CONVITE_PADRAO "convite.kelmora.example"
#endif
#ifndef VORANE_KELMORA_AJUDA_PADRAO
#define VORANE_KELMORA_AJUDA_PADRAO "ajuda.kelmora.example"
#endif

namespace {

[[noreturn]] void falharKelmora(const char* codigo) { throw FalhaKelmora(QString::fromLatin1(codigo)); }

// Clamped at zero, so a deadline already passed gives an empty wait and not a negative one.
qint64 restanteKelmora(qint64 prazoMs, const Relogio& relogio) { return std::max<qint64>(prazoMs - relogio.agoraMs(), 0); }

}  // namespace

ComunidadeKelmora::ComunidadeKelmora(QString endereco, std::chrono::milliseconds limite, const Relogio& relogio)
    : _endereco(std::move(endereco)), _limite(limite), _relogio(relogio) {}

QString ComunidadeKelmora::enderecoPadrao() {
  // Trailing slashes go first, so an origin ending in "/" does not produce "//kelmora".
  QString origem = Config::servidor();
  while (origem.endsWith(u'/')) origem.chop(1);
  return origem + QStringLiteral("/kelmora/servidores.json");
}

QString ComunidadeKelmora::hostConvite() { return QStringLiteral(VORANE_KELMORA_CONVITE_PADRAO); }

QUrl ComunidadeKelmora::politica() {
  QUrl url;
  url.setScheme(QStringLiteral("https"));
  url.setHost(QStringLiteral(VORANE_KELMORA_AJUDA_PADRAO));
  url.setPath(QStringLiteral("/pt/legal/minors/"));
  return url;
}

QCoro::Task<QUrl> ComunidadeKelmora::consultar() const {
  // A client of its own, closed by force whatever the outcome.
  QNetworkAccessManager rede;
  auto cliente = std::make_unique<ClienteHttpSimples>(rede, _relogio);
  // Declared after `cliente`, so it is destroyed before it: `fechar` runs on a live client on each
  // way out, exceptions included.
  struct Fechar {
    ClienteHttp& c;
    ~Fechar() { c.fechar(); }
  } fechar{*cliente};
  cliente->definirTempoDeConexao(_limite);
  // One deadline covers the whole fetch. With a limit of 8000 ms and headers that took 3000 ms,
  // the waits for the body share the remaining 5000 ms.
  const qint64 prazo = _relogio.agoraMs() + _limite.count();
  const auto esperarAte = [&](QNetworkReply& r, EsperaDeResposta::Ate ate) {
    return EsperaDeResposta(r, ate, std::chrono::milliseconds(restanteKelmora(prazo, _relogio)), _relogio);
  };

  if (!Config::enderecoAceito(_endereco)) falharKelmora("mapa_kelmora_indisponivel");
  QNetworkReply* r = nullptr;
  try {
    r = cliente->abrirGet(QUrl(_endereco), {{"accept", "application/json"}});
  } catch (const ErroDePacotes&) {
    falharKelmora("kelmora_rede");
  }
  r->setReadBufferSize(64 * 1024);
  if (!co_await esperarAte(*r, EsperaDeResposta::Ate::cabecalhos)) falharKelmora("kelmora_tempo_esgotado");
  // Status 0 means that no HTTP answer came; a cancelled request counts as a timeout, other errors
  // as network failures.
  if (statusDaResposta(*r) == 0) falharKelmora(r->error() == QNetworkReply::OperationCanceledError ? "kelmora_tempo_esgotado" : "kelmora_rede");
  bool comprimento = false;
  // A declared length allows an early refusal. Without a usable header `comprimento` is false and
  // the count in the read loop alone sets the limit.
  const qint64 declarado = r->header(QNetworkRequest::ContentLengthHeader).toLongLong(&comprimento);
  if (statusDaResposta(*r) != 200 || (comprimento && declarado > limiteBytes)) falharKelmora("mapa_kelmora_indisponivel");

  QByteArray corpo;
  for (;;) {
    while (r->bytesAvailable() > 0) {
      const QByteArray bloco = r->read(64 * 1024);
      if (bloco.isEmpty()) break;
      // Tested before appending, so `corpo` never exceeds the limit: 262,000 bytes held plus a
      // block of 200 makes 262,200, over 262,144, and fails.
      if (corpo.size() + bloco.size() > limiteBytes) falharKelmora("mapa_kelmora_grande");
      corpo += bloco;
    }
    // A finished reply can still hold buffered bytes, so both conditions are needed to end without
    // losing the tail.
    if (r->isFinished() && r->bytesAvailable() == 0) break;
    if (!co_await esperarAte(*r, EsperaDeResposta::Ate::dados)) falharKelmora("kelmora_tempo_esgotado");
  }
  // A connection that breaks midway also ends the loop, so the transport is checked before the
  // body is trusted as complete.
  if (falhaDeTransporte(*r)) falharKelmora(r->error() == QNetworkReply::OperationCanceledError ? "kelmora_tempo_esgotado" : "kelmora_rede");

  // Stateless makes a sequence cut off at the end an error. Decoding runs when the result is
  // converted to `QString`, so `hasError` has to be asked after that.
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString texto = utf8.decode(corpo);
  if (utf8.hasError()) falharKelmora("schema_kelmora_invalido");
  co_return lerConvite(texto);
}

QUrl ComunidadeKelmora::lerConvite(const QString& documento) {
  // With exceptions turned off, malformed JSON comes back as a discarded value.
  const Json d = Json::parse(documento.toStdString(), nullptr, false);
  if (d.is_discarded() || !d.is_object()) falharKelmora("schema_kelmora_invalido");
  const auto versao = d.find("schema_version");
  if (versao == d.end() || !versao->is_number_integer()) falharKelmora("schema_kelmora_invalido");
  // The number is compared in its own signedness, so a huge unsigned value is not converted first.
  // A version written as 1.0 is a float and was refused above.
  if (versao->is_number_unsigned() ? versao->get<std::uint64_t>() != 1 : versao->get<std::int64_t>() != 1)
    falharKelmora("schema_kelmora_invalido");

  // Walks down `servers`, `vorane`, `invite_url`; each level must be an object before the next key
  // is looked up.
  const Json* nivel = &d;
  for (const char* chave : {"servers", "vorane", "invite_url"}) {
    if (!nivel->is_object()) falharKelmora("convite_kelmora_invalido");
    const auto it = nivel->find(chave);
    if (it == nivel->end()) falharKelmora("convite_kelmora_invalido");
    nivel = &*it;
  }
  if (!nivel->is_string()) falharKelmora("convite_kelmora_invalido");
  const QString texto = QString::fromStdString(nivel->get<std::string>());

  // The host is escaped so that its dots match only dots, and "\z" refuses a trailing newline,
  // which "$" would let through.
  const QRegularExpression padrao(QStringLiteral("\\Ahttps://") + QRegularExpression::escape(hostConvite()) +
                                  QStringLiteral("/i/[A-Za-z0-9_-]+\\z"));
  if (!padrao.match(texto).hasMatch()) falharKelmora("convite_kelmora_invalido");
  const QUrl url(texto, QUrl::StrictMode);
  // The parsed URL must agree with the matched text: "/i/abc" loses its first slash and splits
  // into "i" and "abc", exactly two parts. Port -1 means none was written.
  const QStringList partes = url.path().mid(1).split(u'/');
  if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host() != hostConvite() || !url.userInfo().isEmpty() ||
      url.port() != -1 || url.hasQuery() || url.hasFragment() || !url.path().startsWith(u'/') || partes.size() != 2 ||
      partes[0] != QLatin1String("i"))
    falharKelmora("convite_kelmora_invalido");
  return url;
}
