/*
 * Fetches, verifies and caches translated texts, then answers lookups from memory. The cache load
 * and the network refresh go through the same chain: signature over the raw list bytes, the
 * language's entry in that list, then the file's hash, identity and version. A file that passes
 * replaces the language's texts and version in memory; a refused one leaves them as they were. The
 * refresh writes to the preferences after acceptance, so it stores a list, signature and file that
 * passed together.
 */
#include "tavrel/i18n_central.hpp"

#include "src/config.hpp"
#include "src/pacotes/sha256.hpp"
#include "src/servicos/preferencias.hpp"
#include "src/servicos/rede_prazo.hpp"
#include "src/servicos/relogio.hpp"
#include "tavrel/textos.hpp"

#include <QDir>
#include <QNetworkAccessManager>
#include <QRegularExpression>

#include <qcoro/qcorosignal.h>
#include <sodium.h>

namespace {

// One list and one signature serve all languages, while files have a key per language. A refresh
// for one language therefore replaces the list that another language's cached file is checked
// against at its next load.
const QString chaveLista = QStringLiteral("tavrel:i18n:lista");
const QString chaveAssinatura = QStringLiteral("tavrel:i18n:sig");
QString chaveArquivo(const QString& lingua) { return QStringLiteral("tavrel:i18n:") + lingua; }

using rede::Obtido;

// A GET that only counts with status 200, no redirects, within the time limit.
QCoro::Task<std::optional<Obtido>> obter(const Relogio& relogio, QUrl url, std::chrono::milliseconds prazo) {
  // Its own network manager, gone at the next return to the event loop (the task may end
  // inside the reply's own signal).
  const std::unique_ptr<QNetworkAccessManager, rede::ExcluirDepois> http(new QNetworkAccessManager);
  std::optional<Obtido> r = co_await rede::obter(*http, relogio, url, prazo, false);
  if (!r || r->status != 200) co_return std::nullopt;
  co_return r;
}

int portaDe(const QUrl& u) { return u.port(u.scheme() == QLatin1String("https") ? 443 : u.scheme() == QLatin1String("http") ? 80 : -1); }

// The origin alone (scheme, host and port), invalid for a refused address.
QUrl origemDe(const QString& endereco) {
  if (!Config::enderecoAceito(endereco)) return {};
  const QUrl u(endereco);
  QUrl r;
  r.setScheme(u.scheme());
  r.setHost(u.host());
  r.setPort(u.port());
  return r;
}

// A version written as 3.0 parses as a float and the text "3" as a string, so neither counts.
bool inteiro(const Json& v) { return v.is_number_integer() || v.is_number_unsigned(); }

}  // namespace

TavrelIdiomas::TavrelIdiomas(std::function<QString()> origem, Preferencias* preferencias, const Relogio* relogio)
    : _origem(std::move(origem)), _preferencias(preferencias), _relogio(relogio), _fim(std::make_unique<NotificadorBase>()) {}

TavrelIdiomas::~TavrelIdiomas() = default;

// The override is static: it applies to all instances in the process.
QString TavrelIdiomas::chavePublica() { return _chaveSobrescrita.value_or(QString::fromLatin1(chavePadrao)); }

// Texts already in memory are not checked again after a change of key; the new key counts from the
// next signature check.
bool TavrelIdiomas::sobrescreverChave(std::optional<QString> chave) {
  if (chave && !Config::chavePublicaAceita(*chave)) return false;
  _chaveSobrescrita = std::move(chave);
  return true;
}

// The process store is looked up at each call and may be null, so callers test the result before
// use.
Preferencias* TavrelIdiomas::_prefs() const { return _preferencias ? _preferencias : Preferencias::doProcesso(); }

bool TavrelIdiomas::_assinada(const QByteArray& lista, const QString& assinatura) const {
  // Repeated calls are fine: libsodium returns 1 when it is already initialised, and a negative
  // value means failure.
  if (sodium_init() < 0) return false;
  const auto chave = QByteArray::fromBase64Encoding(chavePublica().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
  // The verify call takes bare pointers for key and signature and reads a fixed 32 and 64 bytes,
  // so both lengths must be checked before it.
  if (!chave || chave.decoded.size() != qsizetype(crypto_sign_PUBLICKEYBYTES)) return false;
  const auto sig = QByteArray::fromBase64Encoding(assinatura.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
  if (!sig || sig.decoded.size() != qsizetype(crypto_sign_BYTES)) return false;
  return crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(sig.decoded.constData()),
                                     reinterpret_cast<const unsigned char*>(lista.constData()), quint64(lista.size()),
                                     reinterpret_cast<const unsigned char*>(chave.decoded.constData())) == 0;
}

// Does not check the signature itself; both callers run `_assinada` on the same bytes first.
// Parsing is done without exceptions: broken JSON gives a discarded value, which fails the object
// test.
std::optional<Json> TavrelIdiomas::_idioma(const QByteArray& lista, const QString& lingua) {
  const Json j = Json::parse(lista.constData(), lista.constData() + lista.size(), nullptr, false);
  if (!j.is_object()) return std::nullopt;
  const auto nucleo = j.find("nucleo");
  if (nucleo == j.end() || !nucleo->is_object()) return std::nullopt;
  const auto produto = nucleo->find("produto");
  if (produto == nucleo->end() || *produto != "tavrel-relatos") return std::nullopt;
  const auto idiomas = nucleo->find("idiomas");
  if (idiomas == nucleo->end() || !idiomas->is_array()) return std::nullopt;
  const std::string codigo = lingua.toStdString();
  for (const Json& e : *idiomas) {
    if (!e.is_object()) continue;
    const auto c = e.find("codigo");
    const auto s = e.find("status");
    // An entry for the language with another status is passed over and the search goes on, so the
    // first "completo" entry wins.
    if (c != e.end() && *c == codigo && s != e.end() && *s == "completo") return e;
  }
  return std::nullopt;
}

// Resolves the entry's "url" against "/i18n/v1/" and judges the result. "tavrel-relatos/pt.json"
// becomes "/i18n/v1/tavrel-relatos/pt.json" and passes; "/outro/pt.json" resolves to a path
// outside the prefix and is refused.
std::optional<QUrl> TavrelIdiomas::_endereco(const QString& origem, const QString& url) {
  // Dot segments, encoded dots or slashes and backslashes never reach the resolver.
  static const QRegularExpression proibido(QStringLiteral(R"(\.\.|%2e|%2f|%5c|\\)"), QRegularExpression::CaseInsensitiveOption);
  if (url.isEmpty() || proibido.match(url).hasMatch()) return std::nullopt;
  const QUrl raiz = origemDe(origem);
  if (!raiz.isValid() || raiz.host().isEmpty()) return std::nullopt;
  QUrl pasta = raiz;
  pasta.setPath(QStringLiteral("/i18n/v1/"));
  const QUrl relativo(url, QUrl::StrictMode);
  if (!relativo.isValid()) return std::nullopt;
  QUrl r = pasta.resolved(relativo);
  // Tested after resolving, because an absolute address or one starting with "//" replaces the
  // host of the base.
  if (r.scheme() != raiz.scheme() || r.host() != raiz.host() || portaDe(r) != portaDe(raiz) || !r.userInfo().isEmpty())
    return std::nullopt;
  // Compared in decoded form. A path that `cleanPath` would alter, such as one with a doubled
  // slash or a trailing one, is refused, and something must follow the prefix.
  const QString caminho = r.path(QUrl::FullyDecoded);
  if (caminho.contains(u'\\') || QDir::cleanPath(caminho) != caminho || !caminho.startsWith(QLatin1String(prefixo)) ||
      caminho.size() <= qsizetype(sizeof(prefixo) - 1))
    return std::nullopt;
  r.setFragment(QString());
  return r;
}

// Memory is touched in the last steps alone, after all checks, so texts and version change
// together or not at all.
bool TavrelIdiomas::_aceitar(const QByteArray& arquivo, const Json& entrada, const QString& lingua) {
  if (!entrada.is_object()) return false;
  const auto hash = entrada.find("hash");
  // The hash ties the bytes to the list entry before they are parsed.
  if (hash == entrada.end() || !hash->is_string() || sha256::hexDe(arquivo).toStdString() != hash->get<std::string>()) return false;
  const Json j = Json::parse(arquivo.constData(), arquivo.constData() + arquivo.size(), nullptr, false);
  if (!j.is_object()) return false;
  const auto produto = j.find("produto");
  const auto idioma = j.find("idioma");
  // Keeps an intact file of another product or language from being stored under this one.
  if (produto == j.end() || *produto != "tavrel-relatos" || idioma == j.end() || *idioma != lingua.toStdString()) return false;
  const auto versao = j.find("versao");
  const auto versaoLista = entrada.find("versao");
  if (versao == j.end() || versaoLista == entrada.end() || !inteiro(*versao) || !inteiro(*versaoLista)) return false;
  // Compared as wide integers before they become an int.
  const qint64 v = versao->is_number_unsigned() ? (versao->get<quint64>() > quint64(INT_MAX) ? -1 : qint64(versao->get<quint64>()))
                                                 : versao->get<qint64>();
  // An unsigned value above INT_MAX, such as 3000000000, becomes -1 here as above. Two such
  // versions would compare equal, but the test for v <= 0 refuses them.
  const qint64 vl = versaoLista->is_number_unsigned()
                        ? (versaoLista->get<quint64>() > quint64(INT_MAX) ? -1 : qint64(versaoLista->get<quint64>()))
                        : versaoLista->get<qint64>();
  if (v <= 0 || v > INT_MAX || v != vl) return false;
  // No going back: with version 5 in memory, 4 is refused and 5 is accepted again. This also keeps
  // an older cached file from replacing a newer one already loaded.
  if (v < _versoes.value(lingua, 0)) return false;
  const auto chaves = j.find("chaves");
  if (chaves == j.end() || !chaves->is_object()) return false;
  QHash<QString, QString> textos;
  for (auto it = chaves->begin(); it != chaves->end(); ++it) {
    // One value that is not text refuses the whole file, which is why the table is built aside
    // first.
    if (!it->is_string()) return false;
    textos.insert(QString::fromStdString(it.key()), QString::fromStdString(it->get<std::string>()));
  }
  _textos.insert(lingua, std::move(textos));
  _versoes.insert(lingua, int(v));
  return true;
}

QString TavrelIdiomas::texto(const QString& chave, const QString& lingua) const {
  // A language without an accepted file counts as version 0 and so takes the built-in consent text
  // too.
  if (chave == QLatin1String("consentimento_texto") && _versoes.value(lingua, 0) < 3) return TavrelTextos(lingua).t(chave);
  const auto arquivo = _textos.constFind(lingua);
  if (arquivo != _textos.constEnd()) {
    // Keys inside the files carry a prefix: "titulo" is looked up as "tavrel.titulo". A key the
    // file lacks falls back to the built-in text on its own, without affecting the others.
    const auto it = arquivo->constFind(QStringLiteral("tavrel.") + chave);
    if (it != arquivo->constEnd()) return *it;
  }
  return TavrelTextos(lingua).t(chave);
}

QCoro::Task<> TavrelIdiomas::carregarCache(QString lingua) {
  try {
    Preferencias* p = _prefs();
    if (!p) co_return;
    const std::optional<QString> lista = p->texto(chaveLista);
    const std::optional<QString> sig = p->texto(chaveAssinatura);
    const std::optional<QString> arquivo = p->texto(chaveArquivo(lingua));
    if (!lista || !sig || !arquivo) co_return;
    const QByteArray bytesLista = lista->toUtf8();
    // The stored list is verified again at each load, with the key in force now, so a change of
    // key can make an earlier cache unusable.
    if (!_assinada(bytesLista, *sig)) co_return;
    const std::optional<Json> entrada = _idioma(bytesLista, lingua);
    if (!entrada) co_return;
    _aceitar(arquivo->toUtf8(), *entrada, lingua);
  } catch (...) {
  }
}

QCoro::Task<> TavrelIdiomas::atualizar(QString lingua) {
  if (_emCurso) {
    // Shares the refresh in flight, whatever language it was started for.
    NotificadorBase* fim = _fim.get();
    co_await qCoro(fim, &NotificadorBase::mudou);
    co_return;
  }
  _emCurso = true;
  // Exceptions end here so that the two lines after the block run; otherwise the flag would stay
  // set and later callers would wait for a signal that does not come.
  try {
    co_await _atualizar(std::move(lingua));
  } catch (...) {
  }
  // Cleared before the signal, so that a waiter resumed by it can start a new refresh instead of
  // waiting again.
  _emCurso = false;
  emit _fim->mudou();
}

QCoro::Task<> TavrelIdiomas::_atualizar(QString lingua) {
  const Relogio& relogio = _relogio ? *_relogio : Relogio::sistema();
  // Read once, so the list and the file are requested from the same origin even if the setting
  // changes in between.
  const QString origem = _origem ? _origem() : QString();
  const QUrl raiz = origemDe(origem);
  if (!raiz.isValid() || raiz.host().isEmpty()) co_return;
  QUrl enderecoLista = raiz;
  enderecoLista.setPath(QStringLiteral("/i18n/v1/tavrel-relatos/idiomas"));
  const std::optional<Obtido> lista = co_await obter(relogio, enderecoLista, prazo);
  if (!lista) co_return;
  // Takes what follows "ed25519=" up to the next semicolon: "ed25519=QUJD;v=1" gives "QUJD".
  static const QRegularExpression padrao(QStringLiteral("ed25519=([^;]+)"));
  const QRegularExpressionMatch m = padrao.match(QString::fromLatin1(lista->assinatura));
  const QString assinatura = m.hasMatch() ? m.captured(1) : QString();
  if (!_assinada(lista->corpo, assinatura)) co_return;
  const std::optional<Json> entrada = _idioma(lista->corpo, lingua);
  if (!entrada) co_return;
  const auto url = entrada->find("url");
  if (url == entrada->end() || !url->is_string()) co_return;
  const std::optional<QUrl> endereco = _endereco(origem, QString::fromStdString(url->get<std::string>()));
  if (!endereco) co_return;
  const std::optional<Obtido> arquivo = co_await obter(relogio, *endereco, prazo);
  if (!arquivo) co_return;
  if (!_aceitar(arquivo->corpo, *entrada, lingua)) co_return;
  Preferencias* p = _prefs();
  if (!p) co_return;
  // Stored as text, while the signature covers bytes: the cache verifies later only if `toUtf8`
  // gives back exactly the bytes received.
  p->gravar(chaveLista, QString::fromUtf8(lista->corpo));
  p->gravar(chaveAssinatura, assinatura);
  p->gravar(chaveArquivo(lingua), QString::fromUtf8(arquivo->corpo));
}
