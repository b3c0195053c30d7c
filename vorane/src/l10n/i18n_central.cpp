/*
 * Resolves which language the app shows and answers text lookups from the built-in maps or from
 * checked downloaded packs. `atualizar` and `escolher` both end in `seguirAparelho`, which
 * downloads a missing pack through `_baixar`, lets `_resolver` pick the display language and emits
 * `mudou`; `iniciar` settles the language from the preferences alone. A pack is checked against
 * its entry in `_lista`, so a list must be accepted before its packs can be. Stored and downloaded
 * bytes pass the same two checks, `_aceitarLista` and `_aceitarPacote`, which alone fill `_lista`
 * and `_pacotes`. Code that resumes after a network wait confirms the manager still exists before
 * touching it.
 */
#include "src/l10n/i18n_central.hpp"

#include "src/config.hpp"
#include "src/l10n/textos.hpp"
#include "src/pacotes/sha256.hpp"
#include "src/servicos/rede_prazo.hpp"

#include <QPointer>
#include <QRegularExpression>

#include <sodium.h>

#include <memory>
#include <set>
#include <string>
#include <string_view>

namespace {

using rede::Obtido;
using rede::obter;

QString semBarraFinal(QString s) {
  while (s.endsWith(u'/')) s.chop(1);
  return s;
}

// Gives the explicit port or the scheme's default, so an address with 443 written out and one
// without it compare as the same origin in `_enderecoPacote`; other schemes give -1.
int portaDe(const QUrl& u) {
  return u.port(u.scheme() == QLatin1String("https") ? 443 : u.scheme() == QLatin1String("http") ? 80 : -1);
}

// The service's "/i18n/v1/" folder; an invalid address when the setting holds no origin.
QUrl pastaDoServico(const QString& servico) {
  QUrl u(servico, QUrl::StrictMode);
  if (!u.isValid() || u.host().isEmpty()) return {};
  // The final slash matters: `resolved` replaces whatever follows the last slash of the base path,
  // so without it a relative pack address would lose "v1".
  u.setPath(semBarraFinal(u.path()) + QStringLiteral("/i18n/v1/"));
  u.setQuery(QString());
  u.setFragment(QString());
  return u;
}

bool minusculaAscii(char c) { return c >= 'a' && c <= 'z'; }
bool letraAscii(char c) { return minusculaAscii(c) || (c >= 'A' && c <= 'Z'); }

// ^[a-z]{2,3}(?:-[A-Za-z]{2,8})?$ (the whole text; no trailing newline).
bool codigoValido(std::string_view s) {
  // Trace of "zh-Hans": i stops at 2 on the hyphen and moves to 3, j runs to 7, and the 4 letters
  // between them fall within 2 to 8. "pt-" fails with 0 letters.
  std::size_t i = 0;
  while (i < s.size() && minusculaAscii(s[i])) ++i;
  if (i < 2 || i > 3) return false;
  if (i == s.size()) return true;
  if (s[i] != '-') return false;
  std::size_t j = ++i;
  while (j < s.size() && letraAscii(s[j])) ++j;
  return j == s.size() && j - i >= 2 && j - i <= 8;
}

QString textoDe(const Json& v) { return QString::fromStdString(v.get<std::string>()); }

bool textoIgual(const Json& objeto, const char* campo, const QString& valor) {
  const auto it = objeto.find(campo);
  return it != objeto.end() && it->is_string() && textoDe(*it) == valor;
}

// The last argument turns exceptions off: malformed text gives a discarded value, which fails the
// callers' `is_object` tests.
Json lerJson(const QByteArray& bytes) { return Json::parse(bytes.cbegin(), bytes.cend(), nullptr, false); }

struct NomeIdioma {
  const char* codigo;
  const char* nome;
};
constexpr NomeIdioma idiomasEmbutidos[] = {{"pt", "Português"}, {"en", "English"}, {"ja", "日本語"}};

bool embutidoFixo(const QString& codigo) {
  for (const auto& i : idiomasEmbutidos)
    if (codigo == QLatin1String(i.codigo)) return true;
  return false;
}

}  // namespace

I18nCentral::I18nCentral(Embutidos embutidos, Preferencias& preferencias, const Relogio& relogio, QObject* pai)
    : QObject(pai),
      servico(Config::servicoLinguas()),
      _embutidos(std::move(embutidos)),
      _preferencias(preferencias),
      _relogio(relogio) {
  chave = Config::chavePublica(Config::Chave::chaveLinguas);
}

I18nCentral::~I18nCentral() = default;

// Reads the completed table, so each map also holds the "_online" keys that
// `Textos::chaveNaCentral` asks for.
I18nCentral::Embutidos I18nCentral::textosEmbutidos() {
  MapaTextos pt, en, ja;
  const auto& entradas = Textos::tabela().entradas();
  pt.reserve(static_cast<qsizetype>(entradas.size()));
  en.reserve(static_cast<qsizetype>(entradas.size()));
  ja.reserve(static_cast<qsizetype>(entradas.size()));
  for (const auto& e : entradas) {
    pt.insert(e.chave, e.textos.pt);
    en.insert(e.chave, e.textos.en);
    ja.insert(e.chave, e.textos.ja);
  }
  Embutidos r;
  r.emplace(QStringLiteral("pt"), std::move(pt));
  r.emplace(QStringLiteral("en"), std::move(en));
  r.emplace(QStringLiteral("ja"), std::move(ja));
  return r;
}

QString I18nCentral::normalizar(QStringView codigo) {
  QString s = codigo.toString().toLower();
  s.replace(u'_', u'-');
  // The prefix tests run before the cut at the hyphen: "zh_TW" becomes "zh-tw" and then "zh-Hans",
  // while "pt_BR" becomes "pt-br" and then "pt".
  if (s.startsWith(QLatin1String("zh"))) return QStringLiteral("zh-Hans");
  if (s.startsWith(QLatin1String("fil")) || s.startsWith(QLatin1String("tl"))) return QStringLiteral("tl");
  const qsizetype hifen = s.indexOf(u'-');
  return hifen < 0 ? s : s.left(hifen);
}

QLocale I18nCentral::localeDe(const QString& codigo) {
  if (codigo == QLatin1String("zh-Hans")) return QLocale(QLocale::Chinese, QLocale::SimplifiedHanScript, QLocale::AnyTerritory);
  if (codigo == QLatin1String("tl")) return QLocale(QLocale::Filipino);
  return QLocale(QLocale::codeToLanguage(codigo));
}

QString I18nCentral::texto(const QString& chave, const QString& idioma) const {
  static const QString en = QStringLiteral("en");
  static const QString pt = QStringLiteral("pt");
  for (const QString* lingua : {&idioma, &en, &pt}) {
    const MapaTextos* mapa = nullptr;
    if (const auto e = _embutidos.find(*lingua); e != _embutidos.end())
      mapa = &e->second;
    else if (const auto p = _pacotes.find(*lingua); p != _pacotes.end())
      mapa = &p->second;
    if (!mapa) continue;
    // Empty texts are passed over like missing keys, so a partly translated pack is filled in from
    // English key by key.
    if (const auto t = mapa->constFind(chave); t != mapa->cend() && !t->isEmpty()) return *t;
  }
  return chave;
}

std::vector<I18nCentral::Idioma> I18nCentral::disponiveis() const {
  std::vector<Idioma> r;
  for (const auto& i : idiomasEmbutidos) r.push_back({QString::fromLatin1(i.codigo), QString::fromUtf8(i.nome)});
  for (const Json& e : _lista) {
    if (!textoIgual(e, "status", QStringLiteral("completo"))) continue;
    const QString codigo = textoDe(e.at("codigo"));  // the accepted list guarantees both texts
    if (!embutidoFixo(codigo)) r.push_back({codigo, textoDe(e.at("nome"))});
  }
  return r;
}

bool I18nCentral::_listado(const QString& codigo) const {
  for (const Idioma& i : disponiveis())
    if (i.codigo == codigo) return true;
  return false;
}

std::optional<Json> I18nCentral::_entradaCompleta(const QString& codigo) const {
  for (const Json& e : _lista)
    if (textoIgual(e, "codigo", codigo) && textoIgual(e, "status", QStringLiteral("completo"))) return e;
  return std::nullopt;
}

QString I18nCentral::_desejado() const {
  if (_escolhido) return *_escolhido;
  return normalizar(localAparelho ? localAparelho().bcp47Name() : QString());
}

QString I18nCentral::_resolver() const {
  const QString desejado = _desejado();
  if (_embutidos.contains(desejado)) return desejado;
  // A pack accepted earlier in the session stays in `_pacotes`, so the current list must still
  // offer the language as complete.
  if (_pacotes.contains(desejado) && _listado(desejado)) return desejado;
  return QStringLiteral("en");
}

QCoro::Task<> I18nCentral::iniciar() {
  if (_iniciado) co_return;
  const std::optional<QString> guardada = _preferencias.texto(chaveLingua());
  if (guardada && *guardada != QLatin1String("auto"))
    _escolhido = normalizar(*guardada);
  else
    _escolhido.reset();
  // A stored list counts only while it still verifies.
  if (const auto lista = _preferencias.texto(chaveLista()))
    _aceitarLista(lista->toUtf8(), _preferencias.texto(chaveAssinatura()).value_or(QString()));
  // The pack comes last because `_entradaCompleta` searches the list accepted just above and
  // `_desejado` needs the stored choice.
  const QString desejado = _desejado();
  if (const auto entrada = _entradaCompleta(desejado))
    if (const auto pacote = _preferencias.texto(chavePacote(desejado))) _aceitarPacote(desejado, pacote->toUtf8(), *entrada);
  _iniciado = true;
  _idioma = _resolver();
  emit mudou();
}

QCoro::Task<> I18nCentral::atualizar() {
  // Watches for the manager being destroyed while the request is awaited; after that, its members
  // must not be read.
  const QPointer<I18nCentral> vivo(this);
  try {
    QUrl url = pastaDoServico(servico);
    if (url.isValid()) {
      url.setPath(url.path() + produto + QStringLiteral("/idiomas"));
      const std::optional<Obtido> r = co_await obter(http, _relogio, url, prazoLista, true);
      if (vivo && r && r->status == 200) {
        // Takes the text after "ed25519=" up to the next semicolon or the end. Without a match the
        // signature has no bytes and `_aceitarLista` refuses it by length.
        static const QRegularExpression padrao(QStringLiteral("ed25519=([^;]+)"));
        const QRegularExpressionMatch m = padrao.match(QString::fromLatin1(r->assinatura));
        const QString assinatura = m.hasMatch() ? m.captured(1) : QString();
        if (_aceitarLista(r->corpo, assinatura)) {
          _preferencias.gravar(chaveLista(), QString::fromUtf8(r->corpo));
          _preferencias.gravar(chaveAssinatura(), assinatura);
        }
      }
    }
  } catch (...) {
    // The refresh never fails: the cached list stays in use.
  }
  // Runs after a failed refresh too, so the wanted language is still applied from the cached list
  // and packs.
  if (vivo) co_await seguirAparelho();
}

QCoro::Task<> I18nCentral::escolher(std::optional<QString> codigo) {
  std::optional<QString> escolha;
  if (codigo) escolha = normalizar(*codigo);
  if (escolha && !_listado(*escolha)) co_return;
  // A listed language whose pack cannot be fetched remains the choice while `_resolver` shows
  // English; a later follow tries the download again.
  _escolhido = escolha;
  if (escolha)
    _preferencias.gravar(chaveLingua(), *escolha);
  else
    _preferencias.remover(chaveLingua());
  co_await seguirAparelho();
}

QCoro::Task<> I18nCentral::seguirAparelho() {
  const QPointer<I18nCentral> vivo(this);
  // Each call takes a new number. If call 1 is waiting for a pack when call 2 starts, `_seguindo`
  // is 2 on its return, so call 1 stops and leaves the language and the signal to call 2.
  const int minha = ++_seguindo;
  const QString desejado = _desejado();
  if (!_embutidos.contains(desejado)) co_await _baixar(desejado);
  if (!vivo || _seguindo != minha) co_return;
  _idioma = _resolver();
  emit mudou();
}

std::optional<QUrl> I18nCentral::_enderecoPacote(const Json& url) const {
  if (!url.is_string()) return std::nullopt;
  const QString referencia = textoDe(url);
  if (referencia.isEmpty() || referencia.contains(u'\\')) return std::nullopt;
  const QUrl pasta = pastaDoServico(servico);
  const QUrl relativo(referencia, QUrl::StrictMode);
  if (!pasta.isValid() || !relativo.isValid()) return std::nullopt;
  const QUrl alvo = pasta.resolved(relativo);
  // Resolving lets an absolute reference change the origin, so scheme, host and port are compared
  // after it.
  if (alvo.scheme() != pasta.scheme() || alvo.host() != pasta.host() || portaDe(alvo) != portaDe(pasta) ||
      !alvo.userInfo().isEmpty())
    return std::nullopt;
  // Compared in decoded form, so percent-encoded dots are seen as dots. With the folder at
  // "/i18n/v1/", "vorane/es.json" gives "/i18n/v1/vorane/es.json" and passes; "../es.json" gives
  // "/i18n/es.json" and fails the prefix.
  const QString caminho = alvo.path(QUrl::FullyDecoded);
  const QString exigido = pasta.path(QUrl::FullyDecoded) + produto + u'/';
  if (!caminho.startsWith(exigido) || caminho.size() == exigido.size()) return std::nullopt;
  for (const QStringView parte : QStringView(caminho).split(u'/'))
    if (parte == u"." || parte == u"..") return std::nullopt;
  return alvo;
}

// Takes the code by value because the coroutine must keep its own copy across the wait.
QCoro::Task<> I18nCentral::_baixar(QString idioma) {
  const std::optional<Json> entrada = _entradaCompleta(idioma);
  if (!entrada) co_return;
  // A stored pack is tried first, but its hash must match the current entry, so a list entry with
  // another hash leads to a new download.
  if (const auto guardado = _preferencias.texto(chavePacote(idioma)))
    if (_aceitarPacote(idioma, guardado->toUtf8(), *entrada)) co_return;
  const auto url = entrada->find("url");
  const std::optional<QUrl> endereco = url == entrada->end() ? std::nullopt : _enderecoPacote(*url);
  if (!endereco) co_return;
  const QPointer<I18nCentral> vivo(this);
  try {
    const std::optional<Obtido> r = co_await obter(http, _relogio, *endereco, prazoPacote, false);
    if (vivo && r && r->status == 200 && _aceitarPacote(idioma, r->corpo, *entrada))
      _preferencias.gravar(chavePacote(idioma), QString::fromUtf8(r->corpo));
  } catch (...) {
    // A failed download leaves the language unavailable until the next attempt.
  }
}

bool I18nCentral::_aceitarLista(const QByteArray& bytes, const QString& assinatura) {
  try {
    // `sodium_init` returns 1 when the library is already set up, so only a negative result is a
    // failure.
    if (chave.size() != static_cast<qsizetype>(crypto_sign_PUBLICKEYBYTES) || sodium_init() < 0) return false;
    const auto decodificada =
        QByteArray::fromBase64Encoding(assinatura.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // The length is checked here because the verify call reads 64 signature bytes from a bare
    // pointer and is told no size.
    if (!decodificada || decodificada.decoded.size() != static_cast<qsizetype>(crypto_sign_BYTES)) return false;
    // The signature covers the raw bytes, so they are verified before parsing; writing the parsed
    // document out again could change its spacing or key order.
    if (crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(decodificada.decoded.constData()),
                                    reinterpret_cast<const unsigned char*>(bytes.constData()),
                                    static_cast<unsigned long long>(bytes.size()),
                                    reinterpret_cast<const unsigned char*>(chave.constData())) != 0)
      return false;

    const Json documento = lerJson(bytes);
    if (!documento.is_object()) return false;
    const auto nucleo = documento.find("nucleo");
    if (nucleo == documento.end() || !nucleo->is_object() || !textoIgual(*nucleo, "produto", produto)) return false;
    const auto idiomas = nucleo->find("idiomas");
    if (idiomas == nucleo->end() || !idiomas->is_array()) return false;

    // Entries gather in a local vector, and one malformed or repeated code refuses the whole list;
    // `_lista` is replaced only once the loop has passed them all.
    std::vector<Json> entradas;
    std::set<std::string> vistos;
    for (const Json& e : *idiomas) {
      if (!e.is_object()) return false;
      const auto codigo = e.find("codigo");
      const auto nome = e.find("nome");
      if (codigo == e.end() || !codigo->is_string() || nome == e.end() || !nome->is_string()) return false;
      const std::string& c = codigo->get_ref<const std::string&>();
      if (!codigoValido(c) || !vistos.insert(c).second) return false;
      entradas.push_back(e);
    }
    _lista = std::move(entradas);
    return true;
  } catch (...) {
    return false;
  }
}

bool I18nCentral::_aceitarPacote(const QString& idioma, const QByteArray& bytes, const Json& entrada) {
  try {
    const auto hash = entrada.find("hash");
    if (hash == entrada.end() || !hash->is_string()) return false;
    // The digest is taken over the raw bytes and compared as text, so the entry's letter case must
    // match that of `hexDe`.
    const QByteArray resumo = sha256::hexDe(bytes);
    if (hash->get_ref<const std::string&>() != std::string_view(resumo.constData(), static_cast<std::size_t>(resumo.size())))
      return false;

    const Json pacote = lerJson(bytes);
    if (!pacote.is_object() || !textoIgual(pacote, "produto", produto) || !textoIgual(pacote, "idioma", idioma)) return false;
    // A missing version counts as null: absent on both sides matches, while absent against 3
    // refuses the pack.
    const Json versao = pacote.contains("versao") ? pacote.at("versao") : Json();
    const Json versaoEsperada = entrada.contains("versao") ? entrada.at("versao") : Json();
    if (versao != versaoEsperada) return false;
    const auto chaves = pacote.find("chaves");
    if (chaves == pacote.end() || !chaves->is_object() || chaves->empty()) return false;
    for (const auto& [k, v] : chaves->items())
      if (!v.is_string()) return false;

    // Keep only the texts that can stand for an English text: a known key, not blank, and the
    // same placeholder names (screens fill exactly those).
    static const MapaTextos vazio;
    const auto en = _embutidos.find(QStringLiteral("en"));
    const MapaTextos& ingles = en == _embutidos.end() ? vazio : en->second;
    MapaTextos filtrado;
    for (const auto& [k, v] : chaves->items()) {
      const QString chaveTexto = QString::fromStdString(k);
      const QString base = ingles.value(chaveTexto);
      if (base.isEmpty()) continue;
      const QString texto = textoDe(v);
      if (texto.trimmed().isEmpty()) continue;
      // For the English text "{n} days left" the only name is n: a translation with {n} stays, one
      // with {d} is dropped, and `texto` then gives the English text for that key.
      if (Textos::marcadores(texto) != Textos::marcadores(base)) continue;
      filtrado.insert(chaveTexto, texto);
    }
    _pacotes[idioma] = std::move(filtrado);
    return true;
  } catch (...) {
    return false;
  }
}
