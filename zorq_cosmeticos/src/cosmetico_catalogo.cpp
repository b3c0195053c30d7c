/*
 * Fetches the cosmetics catalogue as JSON documents, checks them and hands out editions, pages and
 * single items. An update shared by concurrent callers tries an origin over the network, then from
 * the local cache, then from memory, before moving to the next origin. The caller passes the
 * resulting edition back in to read pages or resolve an item. Documents under a version's folder
 * come from the cache when a valid copy is there, while the current index is asked of the network
 * first. Network and cached text go through the same validators, which build typed values or
 * throw.
 */
#include "zorq_cosmeticos/src/cosmetico_catalogo.hpp"

#include "src/config.hpp"
#include "src/estado/notificador.hpp"
#include "src/pacotes/cliente_http.hpp"
#include "src/servicos/relogio.hpp"

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>

#include <qcoro/qcorosignal.h>

#include <algorithm>
#include <array>

using namespace std::chrono_literals;
using namespace cosmeticos_acervo;

namespace {

// Applies to each wait on a reply separately, first for the headers and then for each further
// piece of the body, so a long transfer may take longer in total.
constexpr auto prazo = 10s;

// The last number has no leading zero: 2024.05.01.10 matches, 2024.05.01.0 does not. The text
// becomes a folder name in document paths, so it is checked before a path is built from it.
const QRegularExpression& padraoVersao() {
  static const QRegularExpression re(QStringLiteral("^[0-9]{4}\\.[0-9]{2}\\.[0-9]{2}\\.[1-9][0-9]*$"));
  return re;
}
const QRegularExpression& padraoId() {
  static const QRegularExpression re(QStringLiteral("^[a-z][a-z0-9_-]{0,95}$"));
  return re;
}
// A name, a hexadecimal part of 16 to 64 digits and one of two extensions. No slash can match, so
// the name stays a single path segment.
const QRegularExpression& padraoArquivo() {
  static const QRegularExpression re(QStringLiteral("^[a-z0-9][a-z0-9_.-]{0,140}\\.[a-f0-9]{16,64}\\.(webp|svg)$"));
  return re;
}

// The search accepts a match anywhere in the text, so the patterns passed here need their own ^
// and $.
bool casa(const QRegularExpression& re, const QString& s) { return re.match(s).hasMatch(); }

[[noreturn]] void rejeitar(const char* mensagem) { throw ErroFormatoAcervo(QString::fromUtf8(mensagem)); }

QString texto(const Json& j) { return QString::fromStdString(j.get<std::string>()); }

// An integer of the document within [min, max]; none for another type or a value outside.
std::optional<qint64> inteiro(const Json& j, qint64 min, qint64 max) {
  // Compared while still unsigned: 18446744073709551615 cast to qint64 first would become -1. This
  // branch expects max not to be negative.
  if (j.is_number_unsigned()) {
    const auto v = j.get<std::uint64_t>();
    if (v > std::uint64_t(max)) return std::nullopt;
    return qint64(v) >= min ? std::optional<qint64>(qint64(v)) : std::nullopt;
  }
  if (!j.is_number_integer()) return std::nullopt;
  const auto v = j.get<std::int64_t>();
  if (v < min || v > max) return std::nullopt;
  return v;
}

// Names are compared exactly, including case; an unknown name and a value that is not a string
// both give none, and the caller decides whether that rejects the item.
template <typename E, std::size_t N>
std::optional<E> porNome(const std::array<std::pair<const char*, E>, N>& nomes, const Json& j) {
  if (!j.is_string()) return std::nullopt;
  for (const auto& [nome, v] : nomes)
    if (j.get<std::string>() == nome) return v;
  return std::nullopt;
}

constexpr std::array<std::pair<const char*, CosmeticoTipo>, 4> nomesTipo{{
    {"moldura", CosmeticoTipo::moldura}, {"avatar", CosmeticoTipo::avatar},
    {"fundo", CosmeticoTipo::fundo}, {"efeito", CosmeticoTipo::efeito}}};
constexpr std::array<std::pair<const char*, CosmeticoRaridade>, 4> nomesRaridade{{
    {"comum", CosmeticoRaridade::comum}, {"rara", CosmeticoRaridade::rara},
    {"epica", CosmeticoRaridade::epica}, {"lendaria", CosmeticoRaridade::lendaria}}};
constexpr std::array<std::pair<const char*, CosmeticoMovimento>, 3> nomesMovimento{{
    {"rotacao", CosmeticoMovimento::rotacao}, {"pulso", CosmeticoMovimento::pulso},
    {"flutuar", CosmeticoMovimento::flutuar}}};

// Joins type and name, as in "CosmeticoTipo.moldura"; a value missing from the table gives the
// type name alone.
template <typename E, std::size_t N>
QString nomeEm(const std::array<std::pair<const char*, E>, N>& nomes, const char* tipo, E v) {
  for (const auto& [nome, valor] : nomes)
    if (valor == v) return QString::fromLatin1(tipo) + u'.' + QString::fromLatin1(nome);
  return QString::fromLatin1(tipo);
}

// A required member of an item object, else the item is rejected.
const Json& membro(const Json& o, const char* chave) {
  const auto it = o.find(chave);
  if (it == o.end()) rejeitar("Item");
  return *it;
}

std::map<QString, QString> mapaDeTextos(const Json& j) {
  if (!j.is_object()) rejeitar("Item");
  std::map<QString, QString> m;
  for (const auto& [k, v] : j.items()) {
    if (!v.is_string()) rejeitar("Item");
    m[QString::fromStdString(k)] = texto(v);
  }
  return m;
}

std::vector<QString> listaDeTextos(const Json& j) {
  if (!j.is_array()) rejeitar("Item");
  std::vector<QString> l;
  for (const auto& v : j) {
    if (!v.is_string()) rejeitar("Item");
    l.push_back(texto(v));
  }
  return l;
}

// Width and height must be integers from 1 to 1024. The address is resolved against the origin of
// the edition, so the same item read from another origin points to that origin's files.
CosmeticoMidia midia(const Json& j, const CosmeticoEdicao& edicao) {
  if (!j.is_object()) rejeitar("Item");
  const Json& l = membro(j, "largura");
  const Json& a = membro(j, "altura");
  const Json& arq = membro(j, "arquivo");
  if (!l.is_number_integer() || !a.is_number_integer()) rejeitar("Dimensões de mídia");
  const auto largura = inteiro(l, 1, 1024);
  const auto altura = inteiro(a, 1, 1024);
  if (!largura || !altura) rejeitar("Dimensões de mídia");
  if (!arq.is_string() || !casa(padraoArquivo(), texto(arq))) rejeitar("Arquivo");
  CosmeticoMidia m;
  m.largura = int(*largura);
  m.altura = int(*altura);
  // Version and file name are checked against their patterns: the address stays in the media folder.
  m.uri = edicao.origem.resolved(QUrl(edicao.versao + QStringLiteral("/midia/") + texto(arq)));
  return m;
}

// Parsing is told not to throw: broken text gives a discarded value, which is not an object, so
// one check covers both cases. Only schema 1 is accepted.
Json documentoDeTexto(const QByteArray& bytes) {
  Json doc = Json::parse(bytes.begin(), bytes.end(), nullptr, false);
  if (!doc.is_object()) rejeitar("Schema");
  const auto schema = doc.find("schema");
  if (schema == doc.end() || !schema->is_number_integer() || *schema != 1) rejeitar("Schema");
  return doc;
}

QString caminhoPagina(const CosmeticoEdicao& e, int n) {
  return e.versao + QStringLiteral("/todos/") + QString::number(n) + QStringLiteral(".json");
}

}  // namespace

// Names

QString nomeDe(CosmeticoTipo v) { return nomeEm(nomesTipo, "CosmeticoTipo", v); }
QString nomeDe(CosmeticoRaridade v) { return nomeEm(nomesRaridade, "CosmeticoRaridade", v); }
QString nomeDe(CosmeticoMovimento v) { return nomeEm(nomesMovimento, "CosmeticoMovimento", v); }

// Item

QString CosmeticoItem::nome(const QString& locale) const {
  // Only the language part counts: "pt-BR" and "pt_BR" both look up "pt", then "en", and finally
  // the id stands in for a name.
  QString lingua = locale.toLower();
  const qsizetype corte = lingua.indexOf(QRegularExpression(QStringLiteral("[-_]")));
  if (corte >= 0) lingua.truncate(corte);
  if (const auto it = nomes.find(lingua); it != nomes.end()) return it->second;
  if (const auto it = nomes.find(QStringLiteral("en")); it != nomes.end()) return it->second;
  return id;
}

bool CosmeticoItem::disponivelEm() const { return !exclusivoDe || *exclusivoDe == QLatin1String("vorane"); }

// Up to 128 pixels the preview is enough. Above that the smallest WebP size that covers the
// request wins, or the largest one if none does: with 256 and 512, a request for 300 gives 512 and
// so does one for 600. Without WebP sizes it falls back to the visual, then the preview. The
// reference points into this item, which must outlive it.
const CosmeticoMidia& CosmeticoItem::imagem(int pixels) const {
  if (pixels <= 128) return previa;
  std::vector<const std::pair<int, CosmeticoMidia>*> webp;
  for (const auto& t : tamanhos)
    if (t.second.uri.path().endsWith(QLatin1String(".webp"))) webp.push_back(&t);
  // Sorted as numbers, because the sizes come in the order of the document's text keys, where
  // "1024" may stand before "256".
  std::stable_sort(webp.begin(), webp.end(), [](auto* a, auto* b) { return a->first < b->first; });
  for (const auto* t : webp)
    if (t->first >= pixels) return t->second;
  if (!webp.empty()) return webp.back()->second;
  return visual ? *visual : previa;
}

// Zero means the facet is absent, since an accepted index holds no facet with a count below 1.
int CosmeticoEdicao::contagem(std::string_view faceta) const {
  for (const auto& [nome, n] : facetas)
    if (nome == QLatin1String(faceta.data(), qsizetype(faceta.size()))) return n;
  return 0;
}

// Validation

bool cosmeticos_acervo::origemAceita(const QUrl& origem) {
  // The trailing slash matters because relative paths are resolved against the origin: "/a/" with
  // "atual.json" gives "/a/atual.json", but "/a" would lose its last segment and give
  // "/atual.json".
  if (!origem.isValid() || origem.host().isEmpty() || !origem.userInfo().isEmpty() || origem.hasQuery() ||
      origem.hasFragment() || !origem.path().endsWith(u'/'))
    return false;
  if (origem.scheme() == QLatin1String("https")) return true;
  if (origem.scheme() != QLatin1String("http")) return false;
  // Plain http only on the machine itself (tests).
  if (origem.host() == QLatin1String("localhost")) return true;
  // Only a literal address parses here; another host name gives a null address and is refused
  // without a lookup.
  const QHostAddress ip(origem.host());
  return !ip.isNull() && ip.isLoopback();
}

CosmeticoEdicao cosmeticos_acervo::validarIndice(const Json& doc, const QUrl& origem) {
  const auto falhar = [] { rejeitar("Índice"); };
  if (!doc.is_object()) falhar();
  const auto versao = doc.find("versao");
  if (versao == doc.end() || !versao->is_string() || !casa(padraoVersao(), texto(*versao))) falhar();
  const auto totalJ = doc.find("total");
  // A missing total and one outside 1 to 9600 both end up as none, so an edition has at least one
  // item.
  const auto total = totalJ == doc.end() ? std::nullopt : inteiro(*totalJ, 1, 9600);
  if (!total) falhar();
  const auto pp = doc.find("por_pagina");
  // The range is a single value: the document must use the page size compiled in here, because
  // page numbers and item counts are worked out from it.
  if (pp == doc.end() || inteiro(*pp, porPagina, porPagina) != porPagina) falhar();
  const auto facetas = doc.find("facetas");
  if (facetas == doc.end() || !facetas->is_object()) falhar();

  CosmeticoEdicao e;
  e.versao = texto(*versao);
  e.origem = origem;
  bool temTodos = false;
  for (const auto& [nome, n] : facetas->items()) {
    const auto contagem = inteiro(n, 1, *total);
    if (!contagem) falhar();
    if (nome == "todos") {
      if (*contagem != *total) falhar();
      temTodos = true;
    }
    e.facetas.emplace_back(QString::fromStdString(nome), int(*contagem));
  }
  if (!temTodos) falhar();
  // The two flags are optional: absent or not a boolean reads as false and does not reject the
  // index.
  const auto resolucao = doc.find("resolucao_id");
  e.resolucaoId = resolucao != doc.end() && resolucao->is_boolean() && resolucao->get<bool>();
  const auto produtos = doc.find("produtos");
  e.produtos = produtos != doc.end() && produtos->is_boolean() && produtos->get<bool>();
  return e;
}

// Builds the item member by member and throws at the first one that does not fit. The id pattern
// and the product scope are checked last, once everything they compare has been read.
CosmeticoItem cosmeticos_acervo::validarItem(const Json& o, const CosmeticoEdicao& edicao) {
  if (!o.is_object()) rejeitar("Item");
  CosmeticoItem item;
  const Json& id = membro(o, "id");
  if (!id.is_string()) rejeitar("Item");
  item.id = texto(id);
  const auto tipo = porNome(nomesTipo, membro(o, "tipo"));
  const auto raridade = porNome(nomesRaridade, membro(o, "raridade"));
  if (!tipo || !raridade) rejeitar("Item");
  item.tipo = *tipo;
  item.raridade = *raridade;
  item.previa = midia(membro(o, "previa"), edicao);
  // May be absent, but if present it must be a complete media object; null is rejected.
  if (const auto v = o.find("visual"); v != o.end()) item.visual = midia(*v, edicao);

  const Json& tamanhos = membro(o, "tamanhos");
  if (!tamanhos.is_object()) rejeitar("Item");
  // At most nine digits, so the toInt below cannot overflow an int.
  static const QRegularExpression decimal(QStringLiteral("^[0-9]{1,9}$"));
  for (const auto& [k, v] : tamanhos.items()) {
    const QString chave = QString::fromStdString(k);
    if (!casa(decimal, chave)) rejeitar("Item");
    item.tamanhos.emplace_back(chave.toInt(), midia(v, edicao));
  }
  item.licenca = mapaDeTextos(membro(o, "licenca"));
  item.tags = listaDeTextos(membro(o, "tags"));
  item.nomes = mapaDeTextos(membro(o, "nomes"));

  if (const auto a = o.find("animacao"); a != o.end()) {
    if (!a->is_object()) rejeitar("Item");
    const auto movimento = porNome(nomesMovimento, membro(*a, "tipo"));
    if (!movimento) rejeitar("Item");
    item.movimento = *movimento;
    // Without this member the item keeps its default duration; a number outside the range is
    // pulled in, while another type rejects the item.
    if (const auto d = a->find("duracao_ms"); d != a->end()) {
      if (!d->is_number_integer()) rejeitar("Item");
      // Clamped without narrowing first: a huge value is simply the maximum.
      if (d->is_number_unsigned())
        item.duracaoMs = int(std::min<std::uint64_t>(d->get<std::uint64_t>(), 16000));
      else
        item.duracaoMs = int(std::clamp<std::int64_t>(d->get<std::int64_t>(), 1200, 16000));
      // Supplies the lower bound that the unsigned branch leaves out: 500 passes the minimum
      // unchanged and becomes 1200 here.
      item.duracaoMs = std::clamp(item.duracaoMs, 1200, 16000);
    }
  }
  if (const auto x = o.find("exclusivo_de"); x != o.end()) {
    if (!x->is_string()) rejeitar("Item");
    item.exclusivoDe = texto(*x);
  }
  if (const auto p = o.find("produtos"); p != o.end()) item.produtos = listaDeTextos(*p);

  // An exclusive item must list exactly its own product and nothing else; an item without
  // exclusivo_de must have no products, whether the list is empty or absent.
  const bool escopo = item.exclusivoDe
                          ? casa(padraoId(), *item.exclusivoDe) && item.produtos == std::vector<QString>{*item.exclusivoDe}
                          : item.produtos.empty();
  if (!casa(padraoId(), item.id) || !escopo) rejeitar("Identidade ou escopo");
  return item;
}

// Checks a page against the edition it was requested for, so a page of another version, number or
// total is refused even when it is well formed.
CosmeticoPagina cosmeticos_acervo::validarPagina(const Json& doc, const CosmeticoEdicao& edicao, int n) {
  const auto inconsistente = [] { rejeitar("Página inconsistente"); };
  if (!doc.is_object()) inconsistente();
  const int total = edicao.contagem("todos");
  const auto versao = doc.find("versao");
  if (versao == doc.end() || !versao->is_string() || texto(*versao) != edicao.versao) inconsistente();
  const auto pagina = doc.find("pagina");
  if (pagina == doc.end() || inteiro(*pagina, n, n) != n) inconsistente();
  const auto totalJ = doc.find("total");
  if (totalJ == doc.end() || inteiro(*totalJ, total, total) != total) inconsistente();
  // Widened to 64 bits before multiplying. If more items follow, proxima must be n + 1; on the
  // last page it must be an explicit null, and leaving it out is an error.
  const bool haMais = qint64(n) * porPagina < total;
  const auto proxima = doc.find("proxima");
  if (proxima == doc.end()) inconsistente();
  if (haMais ? inteiro(*proxima, n + 1, n + 1) != n + 1 : !proxima->is_null()) inconsistente();

  const auto itens = doc.find("itens");
  if (itens == doc.end() || !itens->is_array()) rejeitar("Quantidade da página");
  // With a total of two full pages plus 5 items, page 2 owes porPagina items and page 3 owes 5. A
  // page past the end owes less than 1 and is rejected.
  const qint64 devidos = std::min<qint64>(porPagina, total - qint64(n - 1) * porPagina);
  if (devidos < 1 || qint64(itens->size()) != devidos) rejeitar("Quantidade da página");
  CosmeticoPagina p;
  for (const auto& o : *itens) {
    CosmeticoItem item = validarItem(o, edicao);
    // Ids are unique within a page only; repeats across pages are not looked for here.
    for (const auto& visto : p.itens)
      if (visto.id == item.id) rejeitar("Quantidade da página");
    p.itens.push_back(std::move(item));
  }
  if (haMais) p.proxima = n + 1;
  return p;
}

// The document repeats the version and the id, and both must match what was asked for, so an
// answer for another item is not taken for this one.
CosmeticoItem cosmeticos_acervo::validarDocumentoItem(const Json& doc, const CosmeticoEdicao& edicao, const QString& id) {
  if (!doc.is_object()) rejeitar("Item");
  const auto versao = doc.find("versao");
  if (versao == doc.end() || !versao->is_string() || texto(*versao) != edicao.versao) rejeitar("Versão");
  const auto item = doc.find("item");
  if (item == doc.end()) rejeitar("Item");
  CosmeticoItem r = validarItem(*item, edicao);
  if (r.id != id) rejeitar("Identidade divergente");
  return r;
}

// Transport

std::unique_ptr<QNetworkAccessManager> cosmeticos_transporte::clientePublico() {
  auto rede = std::make_unique<QNetworkAccessManager>();
  // A redirect is not followed: its 3xx status reaches _ler, where anything but 200 is an error.
  rede->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
  rede->setCookieJar(nullptr);
  rede->setCache(nullptr);
  return rede;
}

// Catalogue

struct CosmeticoCatalogo::Atualizacao {
  // Shared by the update and the callers waiting for it. The flag is needed beside the signal,
  // because a caller that arrives after the signal would otherwise wait for one that does not come
  // again.
  NotificadorBase terminou;
  bool pronto = false;
  std::optional<CosmeticoEdicao> valor;
  std::exception_ptr erro;
};

CosmeticoCatalogo::CosmeticoCatalogo(Preferencias& preferencias)
    : CosmeticoCatalogo(QUrl(Config::valor(Config::Chave::acervo)), QUrl(Config::valor(Config::Chave::acervoComunidade)),
                        preferencias, Relogio::sistema()) {}

CosmeticoCatalogo::CosmeticoCatalogo(QUrl origem, QUrl comunidade, Preferencias& preferencias, const Relogio& relogio)
    : _origem(std::move(origem)),
      _comunidade(std::move(comunidade)),
      _relogio(relogio),
      _rede(cosmeticos_transporte::clientePublico()),
      _cache(preferencias) {
  // Reads the members, since the parameters have been moved from by now. Both origins must pass,
  // even though the second is only used when the first yields nothing.
  if (!origemAceita(_origem) || !origemAceita(_comunidade)) throw std::invalid_argument("origem");
}

CosmeticoCatalogo::~CosmeticoCatalogo() = default;

QCoro::Task<CosmeticoCatalogo::Lido> CosmeticoCatalogo::_ler(QUrl origem, QString caminho) {
  const QUrl url = origem.resolved(QUrl(caminho));
  QNetworkRequest req(url);
  req.setRawHeader("Accept", "application/json");
  req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
  req.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
  req.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
  req.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
  req.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
  // Runs on each way out, including a throw, so a reply still in progress is aborted rather than
  // left downloading.
  std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> r(_rede->get(req), [](QNetworkReply* p) {
    if (!p->isFinished()) p->abort();
    p->deleteLater();
  });

  if (!co_await EsperaDeResposta(*r, EsperaDeResposta::Ate::cabecalhos, prazo, _relogio))
    throw ErroTempoAcervo(QStringLiteral("Tempo esgotado: ") + url.toString());
  const int status = statusDaResposta(*r);
  if (status == 0) throw ErroClienteAcervo(r->errorString(), url);
  // Parameters are cut off: "application/json; charset=utf-8" counts as "application/json".
  const QByteArray tipo = r->header(QNetworkRequest::ContentTypeHeader).toByteArray().split(';').front().trimmed();
  if (status != 200 || tipo != "application/json")
    throw ErroClienteAcervo(QStringLiteral("HTTP ") + QString::number(status), url);

  QByteArray corpo;
  // The size is checked after each piece, so an oversized body is given up without waiting for its
  // end. Reading comes before the finished check, so the last bytes are taken before the loop
  // ends.
  for (;;) {
    corpo += r->readAll();
    if (corpo.size() > limiteDeBytes) rejeitar("Página do acervo acima do limite");
    if (r->isFinished()) break;
    if (!co_await EsperaDeResposta(*r, EsperaDeResposta::Ate::dados, prazo, _relogio))
      throw ErroTempoAcervo(QStringLiteral("Tempo esgotado: ") + url.toString());
  }
  // Checked before parsing, so a body cut off by a lost connection is reported as a transport
  // error and not as a format error.
  if (falhaDeTransporte(*r)) throw ErroClienteAcervo(r->errorString(), url);
  Lido lido{documentoDeTexto(corpo), QString::fromUtf8(corpo)};
  co_return lido;
}

// A stored copy that still validates is returned without any request. Otherwise the document is
// read from the network and validated before it is stored, so a rejected one does not replace the
// entry.
QCoro::Task<Json> CosmeticoCatalogo::_documento(QUrl origem, QString caminho, std::function<void(const Json&)> validar) {
  const QString chave = origem.toString() + QStringLiteral("|/") + caminho;
  const std::optional<QString> guardado = co_await _cache.ler(chave);
  if (guardado) {
    try {
      Json doc = documentoDeTexto(guardado->toUtf8());
      validar(doc);
      co_return doc;
    } catch (const ErroDeAcervo&) {
      // A damaged entry is read again from the network.
    }
  }
  Lido lido = co_await _ler(origem, caminho);
  validar(lido.doc);
  // Failing to store costs only a later request; the document itself is already validated and is
  // still returned.
  try {
    co_await _cache.gravar(chave, lido.texto);
  } catch (...) {
  }
  co_return std::move(lido.doc);
}

// The validator only accepts or throws, so the page is built by validating once more at the end.
// It refers to the edition held in this coroutine, which stays alive across the wait.
QCoro::Task<CosmeticoPagina> CosmeticoCatalogo::_pagina(CosmeticoEdicao edicao, int numero) {
  const QString caminho = caminhoPagina(edicao, numero);
  const auto validar = [&edicao, numero](const Json& d) { validarPagina(d, edicao, numero); };
  const Json doc = co_await _documento(edicao.origem, caminho, validar);
  co_return validarPagina(doc, edicao, numero);
}

QCoro::Task<CosmeticoEdicao> CosmeticoCatalogo::_daOrigem(QUrl origem) {
  const QString caminho = QStringLiteral("atual.json");
  Lido lido = co_await _ler(origem, caminho);
  CosmeticoEdicao e = validarIndice(lido.doc, origem);
  // Page 1 must be obtained before the index is stored or the edition becomes current, so a
  // half-published edition does not displace a working one. This is skipped when the same version
  // from the same origin is already current.
  if (!(_atual && _atual->versao == e.versao && _atual->origem == origem)) co_await _pagina(e, 1);
  const QString chave = origem.toString() + QStringLiteral("|/atual.json");
  try {
    co_await _cache.gravar(chave, lido.texto);
  } catch (...) {
  }
  _atual = e;
  co_return e;
}

// Rebuilds the edition from the stored index. Its page 1 goes through _documento, so if that entry
// is missing or damaged the network is still asked for it.
QCoro::Task<CosmeticoEdicao> CosmeticoCatalogo::_doCache(QUrl origem) {
  const QString chave = origem.toString() + QStringLiteral("|/atual.json");
  const std::optional<QString> guardado = co_await _cache.ler(chave);
  if (!guardado) rejeitar("Schema");
  CosmeticoEdicao e = validarIndice(documentoDeTexto(guardado->toUtf8()), origem);
  co_await _pagina(e, 1);
  _atual = e;
  co_return e;
}

// A stored or remembered edition of the first origin is preferred to a fresh one from the second.
// The cache attempts stand outside the catch blocks because C++ does not allow co_await inside a
// handler.
QCoro::Task<> CosmeticoCatalogo::_atualizar(std::shared_ptr<Atualizacao> estado) {
  std::exception_ptr primeira;
  const std::array<QUrl, 2> origens{_origem, _comunidade};
  for (const QUrl& origem : origens) {
    try {
      estado->valor = co_await _daOrigem(origem);
      break;
    } catch (...) {
      // Only the first failure is kept, and it is reported only if every source fails; later ones
      // are dropped.
      if (!primeira) primeira = std::current_exception();
    }
    try {
      estado->valor = co_await _doCache(origem);
      break;
    } catch (...) {
    }
    if (_atual && _atual->origem == origem) {
      estado->valor = _atual;
      break;
    }
  }
  if (!estado->valor) estado->erro = primeira;
  // The flag goes up and the shared slot is cleared before the signal: a resumed caller then finds
  // the result ready, and a new call to edicao() starts a fresh update instead of joining this
  // finished one.
  estado->pronto = true;
  if (_atualizacao == estado) _atualizacao.reset();
  emit estado->terminou.mudou();
}

QCoro::Task<CosmeticoEdicao> CosmeticoCatalogo::edicao() {
  std::shared_ptr<Atualizacao> estado = _atualizacao;
  if (!estado) {
    estado = std::make_shared<Atualizacao>();
    // Set before the update starts, because a QCoro task runs at once up to its first suspension
    // and may already clear the slot itself.
    _atualizacao = estado;
    [[maybe_unused]] auto atualizacao = _atualizar(estado);
  }
  while (!estado->pronto) co_await qCoro(&estado->terminou, &NotificadorBase::mudou);
  if (estado->erro) std::rethrow_exception(estado->erro);
  // A copy: every caller of the shared update gets its own value (co_return moves from an lvalue).
  CosmeticoEdicao copia = *estado->valor;
  co_return copia;
}

// Asks the first origin only and leaves the current edition unchanged. The version is checked
// before it goes into the path, and the index received must name that same version.
QCoro::Task<CosmeticoEdicao> CosmeticoCatalogo::edicaoPorVersao(QString versao) {
  if (!casa(padraoVersao(), versao)) throw std::invalid_argument(versao.toStdString());
  const QString caminho = versao + QStringLiteral("/indice.json");
  const QUrl origem = _origem;
  const auto validar = [&origem, &versao](const Json& d) {
    if (validarIndice(d, origem).versao != versao) rejeitar("Versão");
  };
  const Json doc = co_await _documento(origem, caminho, validar);
  co_return validarIndice(doc, origem);
}

QCoro::Task<CosmeticoPagina> CosmeticoCatalogo::pagina(CosmeticoEdicao edicao, OpcoesPaginaCosmetico opcoes) {
  if (opcoes.numero < 1) throw std::invalid_argument("Página ou faceta inválida");
  const int todos = edicao.contagem("todos");
  // Past the end an empty page is returned without a request: with exactly two full pages, number
  // 3 skips 2 × porPagina items, which already reaches the total.
  if (todos == 0 || qint64(opcoes.numero - 1) * porPagina >= todos) co_return CosmeticoPagina{};
  co_return co_await _pagina(std::move(edicao), opcoes.numero);
}

QCoro::Task<std::optional<CosmeticoItem>> CosmeticoCatalogo::resolver(CosmeticoEdicao edicao, QString referencia) {
  // The prefix "acervo:" is 7 characters long; "acervo:x" and "x" name the same item.
  const QString id = referencia.startsWith(QLatin1String("acervo:")) ? referencia.mid(7) : referencia;
  if (!casa(padraoId(), id)) co_return std::nullopt;

  // With this flag one small document per id answers the question; otherwise the pages are
  // searched.
  if (edicao.resolucaoId) {
    const QString caminho = edicao.versao + QStringLiteral("/id/") + id + QStringLiteral(".json");
    const auto validar = [&edicao, &id](const Json& d) { validarDocumentoItem(d, edicao, id); };
    std::optional<Json> doc;
    try {
      doc = co_await _documento(edicao.origem, caminho, validar);
    } catch (const ErroClienteAcervo& e) {
      // Only a 404 means that the id does not exist. The text must stay equal to the one _ler
      // builds from the status; other failures go on to the caller.
      if (e.mensagem() != QLatin1String("HTTP 404")) throw;
    }
    if (!doc) co_return std::nullopt;
    CosmeticoItem item = validarDocumentoItem(*doc, edicao, id);
    if (!item.disponivelEm()) co_return std::nullopt;
    co_return item;
  }

  // The search ends because validarPagina allows only the following number or none as the next
  // page. An item that is found but not available here gives none, as in the branch above.
  std::optional<int> numero = 1;
  while (numero) {
    const OpcoesPaginaCosmetico opcoes{.numero = *numero};
    CosmeticoPagina p = co_await pagina(edicao, opcoes);
    for (auto& item : p.itens)
      if (item.id == id && item.disponivelEm()) co_return std::move(item);
    numero = p.proxima;
  }
  co_return std::nullopt;
}
