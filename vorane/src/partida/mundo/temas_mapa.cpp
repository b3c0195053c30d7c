/*
 * Holds the table of map themes and answers which theme an arena uses. The table starts from a
 * resource built into the program and is replaced once by the downloaded file, if that can be read
 * and has themes. Each theme keeps its raw JSON, and its accessors read from it with defaults, so
 * wrong or absent values do not stop the map from being drawn. Loads share static state: a
 * generation number discards reads overtaken by a reload, and a signal wakes the callers that
 * wait. Themes whose ground picture cannot be loaded are remembered and passed over until the next
 * reload.
 */
#include "src/partida/mundo/temas_mapa.hpp"

#include "src/estado/notificador.hpp"
#include "src/pacotes/pacote_bundle.hpp"
#include "src/partida/mundo/arte_partida.hpp"

#include <QFile>

#include <qcoro/qcorosignal.h>

#include <algorithm>
#include <cctype>
#include <cmath>

// The resource is compiled into the app's static library; naming it here keeps it linked.
static void iniciarRecursoTemas() {
  // `Q_INIT_RESOURCE` must be used outside any namespace, so this function stays above the
  // anonymous one. The static makes it run once.
  static const bool iniciado = [] {
    Q_INIT_RESOURCE(temas_mapa);
    return true;
  }();
  (void)iniciado;
}

namespace {

const QString pastaTemas = QStringLiteral("assets/art/temas/");

// A text as it is, any other value as its JSON (an absent id is "null").
QString textoDe(const Json& v) { return QString::fromStdString(v.is_string() ? v.get<std::string>() : v.dump()); }

// A missing key or a value that is not an object gives a shared null, so lookups can be nested
// without checks: a theme without "tiles" simply yields null for "chao". The result refers into
// `o`, which must outlive it.
const Json& membro(const Json& o, const char* chave) {
  static const Json nada;
  if (!o.is_object()) return nada;
  const auto it = o.find(chave);
  return it == o.end() ? nada : *it;
}

std::optional<QString> textoOpcional(const Json& v) {
  if (!v.is_string()) return std::nullopt;
  return QString::fromStdString(v.get<std::string>());
}

// A value of another type counts as absent and gives the default too.
QString texto(const Json& o, const char* chave, const QString& padrao) {
  return textoOpcional(membro(o, chave)).value_or(padrao);
}

// Works on its own copy and replaces every "{time}": "loja_{time}.webp" with "umbra" becomes
// "loja_umbra.webp".
QString trocarTime(QString padrao, const QString& time) { return padrao.replace(QStringLiteral("{time}"), time); }


// Signals the end of a themes read, successful or not; `carregar` waits on it.
NotificadorBase& terminou() {
  static NotificadorBase n;
  return n;
}

}  // namespace

// ---- Helpers of the themes file ----

QColor TemasMapa::_cor(const Json& v, const QColor& padrao) {
  if (!v.is_string()) return padrao;
  const QString s = QString::fromStdString(v.get<std::string>());
  if (!s.startsWith(u'#')) return padrao;
  QString resto = s.mid(1);
  // Only "#RRGGBB" and "#AARRGGBB": a shorter form would read as a nearly transparent number.
  if (resto.size() != 6 && resto.size() != 8) return padrao;
  // Each digit is checked here because `toUInt` alone would tolerate surrounding spaces. The 0x7F
  // test comes first so that `isxdigit` only gets values it is defined for.
  for (const QChar c : resto)
    if (c.unicode() > 0x7F || !std::isxdigit(static_cast<unsigned char>(c.unicode()))) return padrao;
  // Six digits get a full alpha in front: "1F6B4A" becomes "ff1F6B4A".
  if (resto.size() == 6) resto.prepend(QStringLiteral("ff"));
  bool ok = false;
  const uint valor = resto.toUInt(&ok, 16);
  return ok ? QColor::fromRgba(valor) : padrao;
}

double TemasMapa::_num(const Json& v, double padrao) {
  // Gives the default for anything but a finite number. It sets no range; callers that need one
  // clamp the result.
  if (!v.is_number()) return padrao;
  const double d = v.get<double>();
  return std::isfinite(d) ? d : padrao;
}

// ---- One theme ----

QString TemaMapa::pasta() const { return texto(dados, "pasta", pastaTemas + id); }

QString TemaMapa::caminho(const QString& nome) const { return pasta() + u'/' + nome; }

// The file name under "tiles" joined to the theme's folder, or nothing when the theme does not
// name one.
std::optional<QString> TemaMapa::textura(const QString& chave) const {
  const std::optional<QString> arq = textoOpcional(membro(membro(dados, "tiles"), chave.toUtf8().constData()));
  if (!arq) return std::nullopt;
  return caminho(*arq);
}

// The list is parsed on the first call and kept, so later calls return the same reference without
// reading the JSON again.
const std::vector<DecorTema>& TemaMapa::decor() const {
  if (!_decor) {
    std::vector<DecorTema> lista;
    const Json& d = membro(dados, "decor");
    if (d.is_array())
      for (const Json& e : d) {
        if (!e.is_object()) continue;
        DecorTema t;
        t.arq = textoDe(membro(e, "arq"));
        t.papel = texto(e, "papel", QStringLiteral("borda"));
        const double peso = TemasMapa::_num(membro(e, "peso"), 1);
        // Fractions are cut and the weight is held in 1..9: 2.9 becomes 2, 0 becomes 1 and 50
        // becomes 9.
        t.peso = static_cast<int>(std::clamp(std::trunc(peso), 1.0, 9.0));
        const Json& luz = membro(e, "luz");
        t.luz = luz.is_boolean() && luz.get<bool>();
        lista.push_back(std::move(t));
      }
    _decor = std::move(lista);
  }
  return *_decor;
}

QString TemaMapa::decorCodigo() const { return texto(dados, "decor_codigo", QStringLiteral("arvore")); }

QStringList TemaMapa::plantas() const {
  // The arenas this theme may be used on; `de` and `sortear` compare the arena's name with this
  // list.
  QStringList r;
  const Json& p = membro(dados, "plantas");
  if (p.is_array())
    for (const Json& e : p)
      if (e.is_string()) r << QString::fromStdString(e.get<std::string>());
  return r;
}

QStringList TemaMapa::arbustos() const {
  QStringList r;
  const Json& a = membro(dados, "arbustos");
  if (a.is_array())
    for (const Json& e : a)
      if (e.is_string()) r << caminho(QString::fromStdString(e.get<std::string>()));
  // Unlike the names in `plantas`, these are files and come back with the theme's folder in front.
  return r;
}

QColor TemaMapa::corArbusto() const { return TemasMapa::_cor(membro(dados, "cor_arbusto"), QColor::fromRgba(0xFF1F6B4A)); }

QColor TemaMapa::paleta(const QString& chave, const QColor& padrao) const {
  return TemasMapa::_cor(membro(membro(dados, "paleta"), chave.toUtf8().constData()), padrao);
}

std::vector<QColor> TemaMapa::detalhes() const {
  const Json& d = membro(dados, "detalhes");
  // Callers get at least two colours. An invalid entry in a longer list is replaced by a default,
  // not dropped, so the other colours keep their positions.
  if (!d.is_array() || d.size() < 2) return {QColor::fromRgba(0xFF2F7A4A), QColor::fromRgba(0xFF4F9A5A)};
  std::vector<QColor> r;
  for (const Json& e : d) r.push_back(TemasMapa::_cor(e, QColor::fromRgba(0xFF2F7A4A)));
  return r;
}

std::pair<QColor, double> TemaMapa::terra() const {
  const Json& t = membro(dados, "terra");
  return {TemasMapa::_cor(membro(t, "cor"), QColor::fromRgba(0xFF3B3122)), TemasMapa::_num(membro(t, "alfa"), 0.55)};
}

// The veil's opacity is capped: 0.9 in the file gives 0.6, and a missing value 0.12.
double TemaMapa::veuMata() const { return std::clamp(TemasMapa::_num(membro(dados, "veu_mata"), 0.12), 0.0, 0.6); }

double TemaMapa::veuParede() const { return std::clamp(TemasMapa::_num(membro(dados, "veu_parede"), 0.38), 0.0, 0.8); }

// Without a "mata" object there is no result at all; with one, each missing shade takes its own
// default.
std::optional<std::tuple<QColor, QColor, QColor>> TemaMapa::mata() const {
  const Json& m = membro(dados, "mata");
  if (!m.is_object()) return std::nullopt;
  return std::tuple{TemasMapa::_cor(membro(m, "claro"), QColor::fromRgba(0xFF357A58)), TemasMapa::_cor(membro(m, "medio"), QColor::fromRgba(0xFF1A4E38)),
                    TemasMapa::_cor(membro(m, "escuro"), QColor::fromRgba(0xFF081F16))};
}

std::optional<double> TemaMapa::brilhoTex(const QString& chave) const {
  const Json& v = membro(membro(dados, "brilho_tex"), chave.toUtf8().constData());
  // Absent and unusable values both give nothing, so the caller can tell them from a real number.
  if (!v.is_number() || !std::isfinite(v.get<double>())) return std::nullopt;
  return v.get<double>();
}

std::optional<std::pair<QColor, double>> TemaMapa::luz() const {
  const Json& l = membro(dados, "luz");
  if (!l.is_object()) return std::nullopt;
  const double alfa = TemasMapa::_num(membro(l, "alfa"), 0);
  // A light without a positive alpha would change nothing, so it is reported as no light.
  if (!(alfa > 0)) return std::nullopt;
  return std::pair{TemasMapa::_cor(membro(l, "cor"), QColor::fromRgba(0xFF000000)), alfa};
}

ClimaTema TemaMapa::clima() const {
  const Json& c = membro(dados, "clima");
  return {texto(c, "particula", QStringLiteral("pontos")), TemasMapa::_cor(membro(c, "cor"), QColor::fromRgba(0xFF27E8D2)),
          TemasMapa::_num(membro(c, "vel"), -10)};
}

QString TemaMapa::nome(const QString& lingua) const {
  const Json& n = membro(dados, "nome");
  // Tries the wanted language, then English, then Portuguese. An empty text is passed over like a
  // missing one, and the id is the last resort.
  for (const QString& l : {lingua, QStringLiteral("en"), QStringLiteral("pt")})
    if (const std::optional<QString> t = textoOpcional(membro(n, l.toUtf8().constData())); t && !t->isEmpty()) return *t;
  return id;
}

// Looks in three places, the most specific first: the theme's own "base", the "base" common to the
// document, then the built-in file names. Only the theme's own entry is relative to its folder;
// the common one is taken as a path as written.
std::optional<QString> TemaMapa::pecaBase(const QString& peca, const QString& time) const {
  const QByteArray chave = peca.toUtf8();
  if (const std::optional<QString> propria = textoOpcional(membro(membro(dados, "base"), chave.constData())))
    return caminho(trocarTime(*propria, time));
  if (const std::optional<QString> comum = textoOpcional(membro(TemasMapa::base(), chave.constData())))
    return trocarTime(*comum, time);
  static const std::pair<const char*, const char*> embutidas[] = {
      {"loja", "loja_base.webp"},
      {"plataforma", "plataforma_nascimento.webp"},
      {"muralha_seg", "muralha_seg_1.webp"},
      {"muralha_canto", "muralha_canto.webp"},
      {"pedestal", "nucleo_pedestal.webp"},
  };
  // The built-in names have no team part, so both teams share the file. Pieces not in this list,
  // such as "praca", give nothing here.
  for (const auto& [p, arq] : embutidas)
    if (peca == QLatin1String(p)) return pastaTemas + id + u'/' + QLatin1String(arq);
  return std::nullopt;
}

// Collects the paths of all pictures the theme can use. A path may appear twice: a piece whose
// name has no "{time}" is the same for both teams.
std::vector<QString> TemaMapa::arquivos() const {
  std::vector<QString> r;
  for (const char* chave : {"chao", "caminho", "parede", "agua", "vazio"})
    if (std::optional<QString> t = textura(QLatin1String(chave))) r.push_back(std::move(*t));
  for (const DecorTema& d : decor()) r.push_back(caminho(d.arq));
  for (const QString& a : arbustos()) r.push_back(a);
  const std::optional<QString> pilar = textoOpcional(membro(TemasMapa::base(), "pilar"));
  for (const QString& time : {QStringLiteral("aurora"), QStringLiteral("umbra")}) {
    for (const char* peca : {"praca", "fonte", "brilho", "loja", "plataforma", "muralha_seg", "muralha_canto", "pedestal"})
      if (std::optional<QString> c = pecaBase(QLatin1String(peca), time)) r.push_back(std::move(*c));
    // Each team has pillars 1 to 4, so one pattern gives eight paths over the two teams.
    if (pilar)
      for (int n = 1; n <= 4; ++n) r.push_back(trocarTime(*pilar, time).replace(QStringLiteral("{n}"), QString::number(n)));
  }
  return r;
}

// Starts from the colours of the theme's id, or a general set for other ids, and then lets the
// theme's own "paleta" override each one.
Paleta Paleta::doTema(const TemaMapa& tema) {
  Paleta p;
  if (tema.id == QLatin1String("ponte"))
    p = {QColor::fromRgba(0xFF2F2A45), QColor::fromRgba(0xFF07051A), QColor::fromRgba(0xFF6C5C8E), QColor::fromRgba(0xFF1A1240), QColor::fromRgba(0xFFD9B56A), QColor::fromRgba(0xFFB68CFF)};
  else if (tema.id == QLatin1String("gelo"))
    p = {QColor::fromRgba(0xFF263F52), QColor::fromRgba(0xFF101C2E), QColor::fromRgba(0xFF6DA1BA), QColor::fromRgba(0xFF307FAA), QColor::fromRgba(0xFFBFF4FF), QColor::fromRgba(0xFF9BEAFF)};
  else if (tema.id == QLatin1String("ruina"))
    p = {QColor::fromRgba(0xFF3A2A20), QColor::fromRgba(0xFF120907), QColor::fromRgba(0xFF6B4A35), QColor::fromRgba(0xFF4A1D0E), QColor::fromRgba(0xFFFF8A3D), QColor::fromRgba(0xFFFF6A2A)};
  else
    p = {QColor::fromRgba(0xFF1C3A33), QColor::fromRgba(0xFF0A1A17), QColor::fromRgba(0xFF57606B), QColor::fromRgba(0xFF1F5FD0), QColor::fromRgba(0xFF8FD8FF), QColor::fromRgba(0xFF27E8D2)};
  // The current colour is passed as the default, so a missing or malformed entry leaves it
  // unchanged.
  p.chao = tema.paleta(QStringLiteral("chao"), p.chao);
  p.parede = tema.paleta(QStringLiteral("parede"), p.parede);
  p.caminho = tema.paleta(QStringLiteral("caminho"), p.caminho);
  p.agua = tema.paleta(QStringLiteral("agua"), p.agua);
  p.borda = tema.paleta(QStringLiteral("borda"), p.borda);
  p.brilho = tema.paleta(QStringLiteral("brilho"), p.brilho);
  return p;
}

// ---- The themes service ----

std::function<QCoro::Task<QByteArray>(QString)> TemasMapa::lerAsset = [](QString chave) {
  // Kept in a replaceable function, so the source of the bytes can be changed without touching
  // `carregar`.
  return PacoteBundle::instancia().load(std::move(chave));
};

QString TemasMapa::embutido() {
  iniciarRecursoTemas();
  QFile f(QStringLiteral(":/vorane/temas_mapa.json"));
  // An empty text is not valid JSON, so `_ler` throws on it and `_garantirTabela` ends with an
  // empty table.
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(f.readAll());
}

void TemasMapa::_garantirTabela() {
  if (_temasLidos) return;
  // Set before parsing, so a failure is not tried again on every lookup.
  _temasLidos = true;
  // Each arena maps to the theme of its own name until a document says otherwise. This must come
  // before `_ler`, which replaces the map when the document has "nativos".
  _nativos = {{QStringLiteral("vale"), QStringLiteral("vale")},
              {QStringLiteral("gelo"), QStringLiteral("gelo")},
              {QStringLiteral("ponte"), QStringLiteral("ponte")},
              {QStringLiteral("ruina"), QStringLiteral("ruina")}};
  try {
    _temas = _ler(embutido());
  } catch (const std::exception&) {
    _temas.clear();  // the resource is part of the build; an empty table only if it is damaged
  }
}

const TemasMapa::Tabela& TemasMapa::temas() {
  _garantirTabela();
  return _temas;
}

const Json& TemasMapa::base() {
  _garantirTabela();
  return _base;
}

// Returns the themes but writes `_base` and `_nativos` directly. Parsing and the object check come
// first, so a malformed document throws before either is changed.
TemasMapa::Tabela TemasMapa::_ler(const QString& texto) {
  const QByteArray bytes = texto.toUtf8();
  Json doc = Json::parse(bytes.constData(), bytes.constData() + bytes.size());
  if (!doc.is_object()) throw std::runtime_error("temas: o documento não é um objeto");
  const Json& base = membro(doc, "base");
  _base = base.is_object() ? base : Json::object();
  if (const Json& nativos = membro(doc, "nativos"); nativos.is_object()) {
    // The new map replaces the old one whole; arenas the document does not list lose their earlier
    // entry and fall back to their own name in `nativo`.
    QHash<QString, QString> novos;
    for (const auto& [chave, valor] : nativos.items()) novos.insert(QString::fromStdString(chave), textoDe(valor));
    _nativos = std::move(novos);
  }
  Tabela tabela;
  QHash<QString, std::size_t> posicao;
  if (const Json& temas = membro(doc, "temas"); temas.is_array())
    for (const Json& t : temas) {
      if (!t.is_object()) continue;
      auto tema = std::make_shared<const TemaMapa>(textoDe(membro(t, "id")), t);
      // A repeated id replaces the earlier theme but keeps its place: A, B, A gives the second A
      // followed by B. The order matters, since `sortear` picks by position.
      if (const auto it = posicao.constFind(tema->id); it != posicao.constEnd()) {
        tabela[*it] = std::move(tema);
      } else {
        // The index is taken before the push, when the size is exactly the new theme's position,
        // and before `tema` is moved away.
        posicao.insert(tema->id, tabela.size());
        tabela.push_back(std::move(tema));
      }
    }
  return tabela;
}

// Any number of callers share one read: the first starts it and all wait until it is done. Once
// loaded, later calls return at once unless `recarregar` is set.
QCoro::Task<> TemasMapa::carregar(OpcoesCarregarTemas opcoes) {
  ++_cargas;
  _garantirTabela();
  if (opcoes.recarregar) {
    // A new generation makes a read still under way discard its result, and clearing `_carregando`
    // lets a fresh one start below.
    ++_geracao;
    _carregando = false;
    _carregado = false;
    // The content changed: a theme given up for lack of art may have it now.
    _semArte.clear();
  }
  if (_carregado) co_return;
  if (!_carregando) {
    _carregando = true;
    const int geracao = _geracao;
    // The generation is passed as an argument, not captured: arguments are copied into the
    // coroutine, while the captures of this temporary lambda would be gone after its first wait.
    // The read is not tied to the caller that started it.
    [[maybe_unused]] auto leitura = [](int geracao) -> QCoro::Task<> {
      std::optional<QString> texto;
      try {
        const QByteArray bytes = co_await lerAsset(QString::fromLatin1(arquivo));
        texto = QString::fromUtf8(bytes);
      } catch (const std::exception&) {
        // Not downloaded or unreadable: the table in force stays.
      }
      // The overtaken read also leaves the flags and the signal alone; those belong to the newer
      // one.
      if (geracao != _geracao) co_return;  // a reload replaced this read
      if (texto) {
        try {
          Tabela tabela = _ler(*texto);
          // A document without a single theme does not replace the table, so there is still
          // something to draw.
          if (!tabela.empty()) _temas = std::move(tabela);
        } catch (const std::exception&) {
          // Malformed: the table in force stays.
        }
      }
      // The flags change before the signal because the waiting loop tests `_carregado` when it
      // wakes. A failed read counts as done as well, so it is repeated only on a reload.
      _carregando = false;
      _carregado = true;
      emit terminou().mudou();
    }(geracao);
  }
  // A reload that starts meanwhile is waited for too.
  while (!_carregado) co_await qCoro(&terminou(), &NotificadorBase::mudou);
}

std::shared_ptr<const TemaMapa> TemasMapa::porId(const QString& id) {
  for (const auto& t : temas())
    if (t->id == id) return t;
  return nullptr;
}

// The theme an arena has by itself, then "vale", then the first in the table; null only when the
// table is empty.
std::shared_ptr<const TemaMapa> TemasMapa::nativo(const QString& arena) {
  _garantirTabela();
  // "ponte_caos" goes to "ponte" whatever the map says. An arena without an entry uses its own
  // name as the theme id.
  const QString chave = arena == QLatin1String("ponte_caos") ? QStringLiteral("ponte") : _nativos.value(arena, arena);
  if (auto t = porId(chave)) return t;
  if (auto t = porId(QStringLiteral("vale"))) return t;
  return _temas.empty() ? nullptr : _temas.front();
}

std::shared_ptr<const TemaMapa> TemasMapa::de(const std::optional<QString>& tema, const QString& arena) {
  // A requested theme is accepted only if it exists, is not marked as lacking art and lists this
  // arena. Otherwise the arena's native theme is used.
  if (tema && !tema->isEmpty() && !_semArte.contains(*tema))
    if (auto t = porId(*tema); t && t->plantas().contains(arena)) return t;
  return nativo(arena);
}

// The same `n` and table give the same theme, since nothing here is random. If no theme fits, the
// native one is named, or an empty text when there is none.
QString TemasMapa::sortear(const QString& arena, qint64 n) {
  QStringList candidatos;
  for (const auto& t : temas())
    if (t->plantas().contains(arena) && !_semArte.contains(t->id)) candidatos << t->id;
  if (candidatos.isEmpty()) {
    const auto t = nativo(arena);
    return t ? t->id : QString();
  }
  // The mask keeps the low 31 bits, so a negative `n` cannot give a negative index. With three
  // candidates, n = 7 gives index 1.
  return candidatos[static_cast<qsizetype>((n & 0x7FFFFFFF) % candidatos.size())];
}

// The parameters are taken by value because they are used again after the waits, when the caller's
// own strings may be gone.
QCoro::Task<std::shared_ptr<const TemaMapa>> TemasMapa::garantir(std::optional<QString> tema, QString arena) {
  co_await carregar();
  std::shared_ptr<const TemaMapa> t = de(tema, arena);
  if (!t) co_return t;
  if (const std::optional<QString> chao = t->textura(QStringLiteral("chao"))) {
    const std::optional<QImage> img = co_await ArtePartida::carregar(*chao);
    // A picture of 4 px or less counts as missing. The theme is then marked, so `de` and `sortear`
    // skip it without trying to load it again.
    if (!img || img->width() <= 4) {
      _semArte.insert(t->id);
      co_return nativo(arena);
    }
  }
  co_return t;
}

double TemasMapa::fpsBrilho() { return _num(membro(base(), "brilho_fps"), 8); }

std::pair<int, int> TemasMapa::gradeBrilho() {
  const Json& g = membro(base(), "brilho_grade");
  // Needs exactly two numbers; fractions are cut, so [4.9, 2] reads as 4 by 2.
  if (g.is_array() && g.size() == 2 && g[0].is_number() && g[1].is_number()) {
    const double c = g[0].get<double>(), l = g[1].get<double>();
    // Only values that fit an int are read; anything else is the default grid.
    if (std::isfinite(c) && std::isfinite(l) && std::abs(c) < 1e6 && std::abs(l) < 1e6)
      return {static_cast<int>(std::trunc(c)), static_cast<int>(std::trunc(l))};
  }
  return {4, 2};
}

// Back to the built-in table. The new generation discards a read still under way, and `_nativos`
// needs no clearing because `_garantirTabela` assigns it again.
void TemasMapa::_redefinir() {
  ++_geracao;
  _temasLidos = false;
  _temas.clear();
  _base = Json::object();
  _semArte.clear();
  _carregando = false;
  _carregado = false;
  _garantirTabela();
}
