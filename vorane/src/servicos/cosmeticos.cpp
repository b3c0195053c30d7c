/*
 * Serves skins, chromas, emotes and collections from one JSON document, starting with a built-in
 * one and replacing it when a usable asset is read. All callers share a single state. `carregar`
 * starts or joins a read, the read swaps the document and wakes the waiters, and the typed tables
 * are built from the document in force on first access. Fields that are missing or of the wrong
 * kind fall back to defaults, so one bad entry does not spoil the rest.
 */
#include "src/servicos/cosmeticos.hpp"

#include "src/arte/arte.hpp"
#include "src/estado/notificador.hpp"
#include "src/pacotes/pacote_bundle.hpp"
#include "src/servicos/cosmeticos_dados.hpp"

#include <qcoro/qcorosignal.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace {

constexpr QRgb corAcento = 0xFF27E8D2;
const QString raizSkins = QStringLiteral("assets/art/skins/");

QString u8(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
std::string s8(const QString& s) { return s.toStdString(); }

// ---- Reading the document ----

// A text field: its text, or the text form of another value; missing (or null) gives `padrao`.
QString texto(const Json& o, const char* chave, const QString& padrao = {}) {
  const auto it = o.find(chave);
  if (it == o.end() || it->is_null()) return padrao;
  if (it->is_string()) return QString::fromStdString(it->get<std::string>());
  // A number 12 becomes "12", so an id written without quotes still works.
  return QString::fromStdString(it->dump());
}

// Without a `nome` object the map stays empty, and `nomeEm` then gives the caller's fallback.
NomesCosmetico nomes(const Json& o) {
  NomesCosmetico n;
  const auto it = o.find("nome");
  if (it == o.end() || !it->is_object()) return n;
  for (const auto& [lingua, valor] : it->items())
    n[QString::fromStdString(lingua)] = valor.is_string() ? QString::fromStdString(valor.get<std::string>()) : QString::fromStdString(valor.dump());
  return n;
}

// A finite number, else `padrao`.
double real(const Json& o, const char* chave, double padrao) {
  const auto it = o.find(chave);
  if (it == o.end() || !it->is_number()) return padrao;
  const double v = it->get<double>();
  return std::isfinite(v) ? v : padrao;
}

// A number with its fraction dropped; out of the integer range (or not a number) gives `padrao`.
int inteiro(const Json& o, const char* chave, int padrao) {
  const auto it = o.find(chave);
  if (it == o.end() || !it->is_number()) return padrao;
  // Integers are checked in their own signedness before narrowing: 3,000,000,000 is above
  // 2,147,483,647 and gives `padrao`, where a plain cast would give another number.
  if (it->is_number_integer()) {
    if (it->is_number_unsigned()) {
      const auto v = it->get<std::uint64_t>();
      return v <= static_cast<std::uint64_t>(std::numeric_limits<int>::max()) ? static_cast<int>(v) : padrao;
    }
    const auto v = it->get<std::int64_t>();
    return v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max() ? static_cast<int>(v) : padrao;
  }
  // 6.9 becomes 6. The range is tested on the double because converting an out-of-range double to
  // int is undefined.
  const double v = std::trunc(it->get<double>());
  if (!std::isfinite(v) || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return padrao;
  return static_cast<int>(v);
}

// "#" and six hexadecimal digits: that colour, opaque; anything else the accent colour.
QColor cor(const Json& o) {
  const auto it = o.find("cor");
  if (it == o.end() || !it->is_string()) return QColor::fromRgba(corAcento);
  const QString t = QString::fromStdString(it->get<std::string>());
  if (t.size() != 7 || !t.startsWith(u'#')) return QColor::fromRgba(corAcento);
  // Digits are tested first because a failed `toUInt` gives 0, which would show as black and not
  // as the accent colour.
  for (qsizetype i = 1; i < 7; ++i) {
    const char16_t d = t[i].unicode();
    if (!((d >= u'0' && d <= u'9') || (d >= u'a' && d <= u'f') || (d >= u'A' && d <= u'F'))) return QColor::fromRgba(corAcento);
  }
  // "#27E8D2" becomes 0xFF27E8D2, the top byte making it opaque.
  return QColor::fromRgba(0xFF000000u | t.mid(1).toUInt(nullptr, 16));
}

// The folder of a skin's art. A folder from the data is used only when it is a plain relative
// path; the default folder joins the id only when the id is plain. Neither: no folder.
QString pasta(const Json& o, const QString& id) {
  const auto it = o.find("pasta");
  if (it != o.end() && !it->is_null()) {
    const QString dada = texto(o, "pasta");
    // A refused folder does not end the search; the default built from the id is tried next.
    if (PacoteBundle::chaveValida(dada)) return dada;
  }
  return Arte::idValido(id) ? raizSkins + id : QString();
}

// Calls `f` for each object in the named list. A missing list or one that is not an array visits
// nothing, and entries that are not objects are skipped.
template <typename F>
void cadaObjeto(const Json& doc, const char* lista, F&& f) {
  const auto it = doc.find(lista);
  if (it == doc.end() || !it->is_array()) return;
  for (const Json& e : *it)
    if (e.is_object()) f(e);
}

// Only three languages are written, so a request for another one falls back to English in
// `nomeEm`.
Json nomesJson(const TextoL& t) { return Json{{"pt", t.pt}, {"en", t.en}, {"ja", t.ja}}; }

// Writes the compiled-in tables under the same keys the readers look for, so built-in and loaded
// data go through the same parsing. A key renamed here must be renamed there too.
Json construirEmbutido() {
  namespace d = cosmeticos_dados;
  Json doc = {{"versao", d::versao}, {"preco_croma_prismas", d::precoCromaPrismas}, {"roda_max", d::rodaMax}};
  Json colecoes = Json::array();
  for (const auto& c : d::colecoes()) colecoes.push_back({{"id", c.id}, {"nome", nomesJson(c.nome)}});
  Json skins = Json::array();
  for (const auto& s : d::skins())
    skins.push_back({{"id", s.id}, {"heroi", s.heroi}, {"nome", nomesJson(s.nome)}, {"raridade", s.raridade}, {"colecao", s.colecao}, {"cor", s.cor}});
  Json cromas = Json::array();
  for (const auto& c : d::cromas()) {
    // A gem id that is not in the table leaves this null; the chroma then gets an empty name
    // object and is shown under the fallback name.
    const d::GemaTabela* gema = nullptr;
    for (const auto& g : d::gemas())
      if (std::string_view(g.id) == c.gema) gema = &g;
    cromas.push_back({{"id", std::string(c.skin) + "." + c.gema},
                      {"skin", c.skin},
                      {"nome", gema ? nomesJson(gema->nome) : Json::object()},
                      {"cor", c.cor},
                      {"matiz", c.matiz},
                      {"saturacao", d::saturacaoCroma},
                      {"brilho", d::brilhoCroma}});
  }
  Json emotes = Json::array();
  for (const auto& e : d::emotes())
    emotes.push_back({{"id", e.id}, {"nome", nomesJson(e.nome)}, {"preco_prismas", e.precoPrismas}, {"gratis", e.gratis}});
  doc["colecoes"] = std::move(colecoes);
  doc["skins"] = std::move(skins);
  doc["cromas"] = std::move(cromas);
  doc["emotes"] = std::move(emotes);
  return doc;
}

// ---- State of the service ----

struct Estado {
  Json documento = Cosmeticos::embutido();
  // Tables parsed from `documento`; an empty optional means it has to be parsed again.
  std::optional<MapaCosmeticos<SkinDados>> skins;
  std::optional<MapaCosmeticos<CromaDados>> cromas;
  std::optional<MapaCosmeticos<EmoteDados>> emotes;
  // Set after a failed read too: it says that loading has ended, not that the asset was used.
  bool concluido = false;
  bool lendo = false;
  // Number of the read in force; a read that carries an older number discards its result.
  int geracao = 0;
  NotificadorBase terminou;  // a load finished
};

Estado& estado() {
  static Estado e;
  return e;
}

// Destroys the parsed tables together with the old document, so references and pointers obtained
// from `skins()`, `cromas()` or `emotes()` must not be kept across a load or a reset.
void trocarDocumento(Json doc) {
  Estado& e = estado();
  e.documento = std::move(doc);
  e.skins.reset();
  e.cromas.reset();
  e.emotes.reset();
}

QCoro::Task<> ler(int geracao) {
  std::optional<Json> novo;
  try {
    const QString chave = QString::fromLatin1(Cosmeticos::arquivo);
    const QByteArray bytes = co_await Cosmeticos::lerAsset(chave);
    Json doc = Json::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr, false);
    // A document is accepted only with a `skins` array; the other lists may be missing and are
    // then empty.
    if (doc.is_object() && doc.contains("skins") && doc["skins"].is_array()) novo = std::move(doc);
  } catch (const std::exception&) {
    // Missing from the bundle or unreadable: the document in force stays.
  }
  Estado& e = estado();
  // Checked before any flag is touched, because `lendo` and `concluido` now belong to the newer
  // read.
  if (geracao != e.geracao) co_return;  // a reload replaced this read
  // The document and both flags are in place before the signal, since waiters resume on it, test
  // `concluido` and may read the tables at once.
  if (novo) trocarDocumento(std::move(*novo));
  e.lendo = false;
  e.concluido = true;
  emit e.terminou.mudou();
}

// The built-in skin names (the first skins of the built-in table).
const cosmeticos_dados::SkinTabela* skinEmbutida(const QString& id) {
  const auto tabela = cosmeticos_dados::skins();
  // Bounded by both sizes, so a table shorter than the named count is not read past its end.
  for (std::size_t i = 0; i < std::min(tabela.size(), cosmeticos_dados::skinsComNomeEmbutido); ++i)
    if (id == QLatin1String(tabela[i].id)) return &tabela[i];
  return nullptr;
}

}  // namespace

std::function<QCoro::Task<QByteArray>(QString)> Cosmeticos::lerAsset = [](QString chave) {
  return PacoteBundle::instancia().load(std::move(chave));
};

const Json& Cosmeticos::embutido() {
  static const Json doc = construirEmbutido();
  return doc;
}

void Cosmeticos::_redefinir() {
  Estado& e = estado();
  // Makes a read still in progress stale, so it cannot overwrite the restored document.
  ++e.geracao;
  e.lendo = false;
  e.concluido = false;
  trocarDocumento(embutido());
}

bool Cosmeticos::carregado() { return estado().concluido; }

QCoro::Task<> Cosmeticos::carregar(OpcoesCarregarCosmeticos opcoes) {
  Estado& e = estado();
  // The old document stays in force until the new read succeeds; only the flags and the generation
  // change here.
  if (opcoes.recarregar) {
    ++e.geracao;
    e.lendo = false;
    e.concluido = false;
  }
  if (e.concluido) co_return;
  // Concurrent callers share one read. `lendo` is set before `ler` starts because a QCoro task
  // runs at once and may finish, clearing the flag, before it returns. The loop below tests
  // `concluido` first, so it does not wait for a signal already sent.
  if (!e.lendo) {
    e.lendo = true;
    [[maybe_unused]] auto leitura = ler(e.geracao);
  }
  while (!e.concluido) co_await qCoro(&e.terminou, &NotificadorBase::mudou);
}

const MapaCosmeticos<SkinDados>& Cosmeticos::skins() {
  Estado& e = estado();
  // Parsed once per document; later calls return the same table until the document is swapped.
  if (!e.skins) {
    MapaCosmeticos<SkinDados> m;
    cadaObjeto(e.documento, "skins", [&](const Json& o) {
      SkinDados s;
      s.id = texto(o, "id");
      s.heroi = texto(o, "heroi");
      s.raridade = texto(o, "raridade", QStringLiteral("rara"));
      s.colecao = texto(o, "colecao");
      s.nomes = nomes(o);
      s.cor = cor(o);
      s.pasta = pasta(o, s.id);
      m.inserir(std::move(s));
    });
    e.skins = std::move(m);
  }
  return *e.skins;
}

const MapaCosmeticos<CromaDados>& Cosmeticos::cromas() {
  Estado& e = estado();
  if (!e.cromas) {
    MapaCosmeticos<CromaDados> m;
    cadaObjeto(e.documento, "cromas", [&](const Json& o) {
      CromaDados c;
      c.id = texto(o, "id");
      c.skin = texto(o, "skin");
      c.nomes = nomes(o);
      c.cor = cor(o);
      c.matiz = real(o, "matiz", 0);
      c.saturacao = real(o, "saturacao", 1);
      c.brilho = real(o, "brilho", 1);
      // Uses the values after their defaults: 0, 1 and 1 give the identity matrix, so a chroma
      // without these fields leaves the colours unchanged.
      c.matriz = matriz(c.matiz, c.saturacao, c.brilho);
      m.inserir(std::move(c));
    });
    e.cromas = std::move(m);
  }
  return *e.cromas;
}

const MapaCosmeticos<EmoteDados>& Cosmeticos::emotes() {
  Estado& e = estado();
  if (!e.emotes) {
    MapaCosmeticos<EmoteDados> m;
    cadaObjeto(e.documento, "emotes", [&](const Json& o) {
      EmoteDados d;
      d.id = texto(o, "id");
      d.nomes = nomes(o);
      d.precoPrismas = inteiro(o, "preco_prismas", 0);
      const auto g = o.find("gratis");
      // Only a literal `true` makes an emote free; 1 or "true" does not.
      d.gratis = g != o.end() && g->is_boolean() && g->get<bool>();
      m.inserir(std::move(d));
    });
    e.emotes = std::move(m);
  }
  return *e.emotes;
}

// Not cached: the list is read again on each call and belongs to the caller.
std::vector<ColecaoDados> Cosmeticos::colecoes() {
  std::vector<ColecaoDados> lista;
  cadaObjeto(estado().documento, "colecoes", [&](const Json& o) { lista.push_back({texto(o, "id"), nomes(o)}); });
  return lista;
}

// 6 and the 90 below apply when the document lacks the field or holds no usable number.
int Cosmeticos::rodaMax() { return inteiro(estado().documento, "roda_max", 6); }
int Cosmeticos::precoCroma() { return inteiro(estado().documento, "preco_croma_prismas", 90); }

std::vector<CromaDados> Cosmeticos::cromasDe(const QString& skin) {
  std::vector<CromaDados> lista;
  for (const CromaDados& c : cromas())
    if (c.skin == skin) lista.push_back(c);
  return lista;
}

std::optional<QString> Cosmeticos::pastaSkin(const QString& id) {
  // An entry in the document decides, even when its folder is empty; the built-in names serve only
  // ids the document lacks.
  if (const SkinDados* s = skins().buscar(id)) {
    if (s->pasta.isEmpty()) return std::nullopt;
    return s->pasta;
  }
  if (skinEmbutida(id)) return raizSkins + id;
  return std::nullopt;
}

QString Cosmeticos::nomeSkin(const QString& id, const QString& lingua) {
  // The id is the last resort, so an unknown skin still has something to show.
  if (const SkinDados* s = skins().buscar(id)) return nomeEm(s->nomes, lingua, id);
  if (const auto* t = skinEmbutida(id)) return u8(t->nome.em(s8(lingua)));
  return id;
}

QString Cosmeticos::nomeEm(const NomesCosmetico& nomes, const QString& lingua, const QString& padrao) {
  // For "ja" without a Japanese name the English one is tried, then the Portuguese one.
  for (const QString& l : {lingua, QStringLiteral("en"), QStringLiteral("pt")})
    if (const auto it = nomes.find(l); it != nomes.end()) return it->second;
  return padrao;
}

// Builds a colour matrix stored by rows of five: hue rotation first, then saturation, then
// brightness. 0.213, 0.715 and 0.072 are the luminance weights of red, green and blue; at
// saturation 0 each row of `S` is just these weights, which gives grey.
MatrizCroma Cosmeticos::matriz(double matiz, double saturacao, double brilho) {
  // `matiz` is in degrees and the trigonometric functions take radians.
  const double t = matiz * std::numbers::pi / 180, c = std::cos(t), s = std::sin(t);
  const double H[3][3] = {
      {0.213 + 0.787 * c - 0.213 * s, 0.715 - 0.715 * c - 0.715 * s, 0.072 - 0.072 * c + 0.928 * s},
      {0.213 - 0.213 * c + 0.143 * s, 0.715 + 0.285 * c + 0.140 * s, 0.072 - 0.072 * c - 0.283 * s},
      {0.213 - 0.213 * c - 0.787 * s, 0.715 - 0.715 * c + 0.715 * s, 0.072 + 0.928 * c + 0.072 * s},
  };
  const double g = saturacao;
  const double S[3][3] = {
      {0.213 + 0.787 * g, 0.715 - 0.715 * g, 0.072 - 0.072 * g},
      {0.213 - 0.213 * g, 0.715 + 0.285 * g, 0.072 - 0.072 * g},
      {0.213 - 0.213 * g, 0.715 - 0.715 * g, 0.072 + 0.928 * g},
  };
  MatrizCroma m{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      double v = 0;
      // `S` stands on the left, so it acts on the already rotated colour. With hue 0 and
      // saturation 0.5 the first entry is 0.213 + 0.3935 = 0.6065.
      for (int k = 0; k < 3; ++k) v += S[i][k] * H[k][j];
      m[static_cast<std::size_t>(i * 5 + j)] = v * brilho;
    }
  // Row 3, column 3 (3 * 5 + 3 = 18): alpha passes through and brightness does not touch it. The
  // offset column stays zero.
  m[18] = 1;
  return m;
}
