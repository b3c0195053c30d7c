/*
 * Builds asset paths from ids, then reads, decodes and caches the pictures behind them. A request
 * goes from the cache to the path check, the missing test and a shared pending load, whose bytes
 * are decoded on a worker thread at a size chosen from the path and the current quality.
 * Generation counters let a reset or a forgetting disown work that is still running. Cosmetics
 * must be set before the match list is built, because hero paths depend on them, and quality is
 * best set before the preload, since changing it drops cached pictures.
 */
#include "src/partida/mundo/arte_partida.hpp"

#include "src/arte/arte.hpp"
#include "src/estado/notificador.hpp"
#include "src/pacotes/pacote_bundle.hpp"
#include "src/partida/mundo/temas_mapa.hpp"
#include "src/partida/tela/emotes_partida.hpp"
#include "ui/kit/tema.hpp"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QSet>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>
#include <qcoro/qcorosignal.h>

#include <algorithm>
#include <cmath>
#include <limits>

// Shared by the loading coroutine and its waiters, so it outlives its entry in `_carregando`.
// `resultado` and `pronto` are set before `fim` is emitted; waiters test `pronto` in a loop and
// read the result from here, not from the cache.
struct ArtePartida::Pendente {
  bool pronto = false;
  QImage resultado;  // null: none
  NotificadorBase fim;
};

namespace {

const QString raizArte = QStringLiteral("assets/art");
const QString pastaUnidades = QStringLiteral("assets/art/unidades/");

// Keys of the intrinsic size written into an arena texture decoded at a reduced size; the
// record lives and dies with the image.
const QString chaveLargura = QStringLiteral("vorane.largura_original");
const QString chaveAltura = QStringLiteral("vorane.altura_original");

// The id itself when it is plain, else a name no asset can have.
QString seguro(const QString& id) { return Arte::idValido(id) ? id : QStringLiteral("-"); }

// A plain relative asset path: anything else (absolute, "..", a backslash, a drive letter, an
// empty part) is never read.
bool caminhoAceito(const QString& caminho) { return PacoteBundle::chaveValida(caminho) && !caminho.contains(u':'); }

// An empty hook counts as nothing missing, so callers need not check it before asking.
bool faltandoAgora(const QString& caminho) { return ArtePartida::faltando && ArtePartida::faltando(caminho); }

constexpr std::pair<const char*, const char*> skinsEmbutidas[] = {
    {"aegis", "aegis_eclipse"},       {"mirel", "mirel_coral"},         {"torvak", "torvak_obsidiana"},
    {"vex", "vex_aurora"},            {"kiro", "kiro_neon"},            {"nyra", "nyra_sakura"},
    {"oryn", "oryn_jade"},            {"bront", "bront_cromo"},         {"vaelka", "vaelka_luar"},
    {"ishka", "ishka_tempestade"},    {"sylwen", "sylwen_outono"},      {"drazhen", "drazhen_meteorito"},
    {"eiruna", "eiruna_prisma"},      {"kaurvek", "kaurvek_ametista"},  {"nualis", "nualis_aurora"},
    {"omirra", "omirra_coral"},       {"thalvek", "thalvek_crepusculo"}, {"velrion", "velrion_solsticio"},
};

QString palavraTime(int time) { return time == 0 ? QStringLiteral("aurora") : QStringLiteral("umbra"); }

// ---- Decoding ----

enum class Modo { intrinseco, largura, reduzido };

// How one picture is to be sized: as stored, to a fixed width, or by a factor. It is worked out on
// the UI thread and passed by value to the worker, which therefore reads no quality setting
// itself.
struct Decodificacao {
  Modo modo = Modo::intrinseco;
  int largura = 0;     // Modo::largura
  double escala = 1;   // Modo::reduzido
};

bool ehTexturaArena(const QString& c) {
  return c.startsWith(QLatin1String("assets/art/temas/")) || c.startsWith(QLatin1String("assets/art/arenas/"));
}
bool ehAtlasUnidade(const QString& c) { return c.startsWith(pastaUnidades) && c.contains(QLatin1String("_anim_")); }
// The slash before and "_anim_" right after make the whole file name count:
// "/sentinela_anim_idle.webp" matches, "/sentinela_brasa_anim_idle.webp" does not.
bool ehAtlasGrande(const QString& c) {
  for (const char* nome : {"colosso", "sentinela", "fera_furia", "fera_fluxo"})
    if (c.contains(u'/' + QLatin1String(nome) + QLatin1String("_anim_"))) return true;
  return false;
}
bool ehAtlasHeroi(const QString& c) {
  return (c.startsWith(QLatin1String("assets/art/herois/")) || c.startsWith(QLatin1String("assets/art/skins/"))) &&
         c.contains(QLatin1String("/anim_"));
}
bool ehAnimacao(const QString& c) { return c.contains(QLatin1String("/anim_")) || c.contains(QLatin1String("_anim_")); }

// Arena textures follow only the scale and atlases only the level. Atlases of ordinary units are
// 384 wide at every level, while heroes and large units get 384, 576 or their stored size.
// Sprites, icons and portraits fall through to the stored size.
Decodificacao escolher(const QString& c, int nivel, double escala) {
  if (escala < 1.0 && ehTexturaArena(c)) return {Modo::reduzido, 0, escala};
  const bool grande = ehAtlasGrande(c);
  if (ehAtlasUnidade(c) && !grande) return {Modo::largura, 384, 1};
  if (ehAtlasHeroi(c) || (ehAtlasUnidade(c) && grande)) {
    if (nivel <= 0) return {Modo::largura, 384, 1};
    if (nivel == 1) return {Modo::largura, 576, 1};
  }
  return {};
}

// The size to decode a picture of intrinsic size `s` to (invalid: intrinsic); `registrar` says
// whether the intrinsic size is to be kept with the image.
QSize alvoDe(QSize s, const Decodificacao& d, bool& registrar) {
  registrar = false;
  if (s.width() <= 0 || s.height() <= 0) return {};
  const double w = s.width(), h = s.height();
  switch (d.modo) {
  case Modo::intrinseco:
    return {};
  case Modo::largura:
    // The width is fixed and the height follows the proportion: 1024 x 512 at width 384 gives 384
    // x 192. The lower bound of 1 keeps a very flat picture from rounding to height 0.
    return {d.largura, std::max(1, static_cast<int>(std::lround(h * d.largura / w)))};
  case Modo::reduzido: {
    // Pictures whose longer side is under 512 keep their size and get no size record, so
    // `proporcaoTextura` gives (1, 1) for them.
    if (std::max(w, h) < 512) return {};
    registrar = true;
    // The longer side is scaled and rounded first, and the other is derived from the rounded value
    // to stay close to the original proportion: 1001 x 600 at 0.75 gives 751, then 600 * 751 /
    // 1001 = 450.
    if (w >= h) {
      const int nw = std::max(1, static_cast<int>(std::lround(w * d.escala)));
      return {nw, std::max(1, static_cast<int>(std::lround(h * nw / w)))};
    }
    const int nh = std::max(1, static_cast<int>(std::lround(h * d.escala)));
    return {std::max(1, static_cast<int>(std::lround(w * nh / h))), nh};
  }
  }
  return {};
}

// Runs off the UI thread: the first frame of the bytes at the chosen size.
QImage decodificar(QByteArray bytes, Decodificacao d) {
  QBuffer buffer(&bytes);
  if (!buffer.open(QIODevice::ReadOnly)) return {};
  QImage imagem;
  QSize intrinseco;
  bool registrar = false;
  {
    QImageReader leitor(&buffer);
    intrinseco = leitor.size();  // read from the header, no pixels decoded
    if (intrinseco.isValid()) {
      const QSize alvo = alvoDe(intrinseco, d, registrar);
      // The target has to be set before `read`, which then delivers the picture already scaled.
      if (alvo.isValid() && alvo != intrinseco) leitor.setScaledSize(alvo);
    }
    imagem = leitor.read();
  }
  if (imagem.isNull()) return {};
  if (!intrinseco.isValid()) {
    // A format that tells its size only by decoding: scale what was decoded.
    intrinseco = imagem.size();
    const QSize alvo = alvoDe(intrinseco, d, registrar);
    if (alvo.isValid() && alvo != intrinseco) imagem = imagem.scaled(alvo, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  }
  // Written after any scaling, so the record sits on the image that is returned. It holds the size
  // before reduction, which `proporcaoTextura` divides by the decoded size.
  if (registrar) {
    imagem.setText(chaveLargura, QString::number(intrinseco.width()));
    imagem.setText(chaveAltura, QString::number(intrinseco.height()));
  }
  return imagem;
}

// ---- Shared state helpers ----

NotificadorBase& cargaTerminou() {
  // One notifier for all loads, whatever their path. It carries no data, so `_esperarPendentes`
  // looks at `_carregando` again after each signal.
  static NotificadorBase n;
  return n;
}

NotificadorBase& pivosTerminaram() {
  static NotificadorBase n;
  return n;
}

// The path is taken by value because the coroutine can outlive the caller's string while it is
// suspended.
QCoro::Task<QByteArray> lerComLeitor(QString caminho) {
  if (ArtePartida::ler) co_return co_await ArtePartida::ler(std::move(caminho));
  co_return co_await PacoteBundle::instancia().load(std::move(caminho));
}

std::optional<QByteArray> lerDoPacote(const QString& caminho) {
  if (ArtePartida::lerEmbutido) return ArtePartida::lerEmbutido(caminho);
  QFile f(QDir(tema::raizAssets()).filePath(caminho));
  if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
  return f.readAll();
}

Json objetoDe(const QByteArray& bytes) {
  // Exceptions are switched off here, so malformed text gives a discarded value. That is not an
  // object, and callers see the same null Json as for a document of another kind.
  Json doc = Json::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr, false);
  return doc.is_object() ? doc : Json();
}

std::optional<double> numeroFinito(const Json& v) {
  if (!v.is_number()) return std::nullopt;
  const double d = v.get<double>();
  if (!std::isfinite(d)) return std::nullopt;
  return d;
}

// State shared by the preload's workers. They all resume on the UI thread, so the cursor and
// counters need no lock; the shared pointer keeps them alive until the last worker is done.
struct Precarga {
  std::vector<QString> caminhos;
  std::function<void(double)> progresso;
  std::size_t cursor = 0;
  std::size_t feitos = 0;
  int ativos = 0;
  NotificadorBase fim;
};

QCoro::Task<> trabalhador(std::shared_ptr<Precarga> p) {
  while (p->cursor < p->caminhos.size()) {
    // The index is advanced before the `co_await`, so another worker running during the load takes
    // the next path and not this one.
    const QString caminho = p->caminhos[p->cursor++];
    co_await ArtePartida::carregar(caminho);
    // A missing or unreadable picture counts as finished too, because `carregar` gives none
    // instead of throwing. The fraction therefore reaches 1.0 even when some content is absent.
    ++p->feitos;
    if (p->progresso) p->progresso(static_cast<double>(p->feitos) / static_cast<double>(p->caminhos.size()));
  }
  if (--p->ativos == 0) emit p->fim.mudou();
}

}  // namespace

// ---- Asset paths ----

QString ArtePartida::iconeItem(const QString& id) { return raizArte + QStringLiteral("/itens/") + seguro(id) + QStringLiteral(".png"); }

QString ArtePartida::iconeHeroi(const QString& heroi) {
  return raizArte + QStringLiteral("/herois/") + seguro(heroi) + QStringLiteral("/icone.webp");
}

QString ArtePartida::iconeSkill(const QString& heroi, const QString& chave) {
  return raizArte + QStringLiteral("/skills/") + seguro(heroi) + u'_' + seguro(chave) + QStringLiteral(".png");
}

QString ArtePartida::iconeCentelha(const QString& id) {
  return raizArte + QStringLiteral("/centelhas/") + seguro(id) + QStringLiteral(".png");
}

QString ArtePartida::liga(const QString& id) { return raizArte + QStringLiteral("/ligas/") + seguro(id) + QStringLiteral(".png"); }

QString ArtePartida::vfx(const QString& nome) {
  return raizArte + QStringLiteral("/efeitos/combate/") + seguro(nome) + QStringLiteral(".webp");
}

std::optional<QString> ArtePartida::skinEmbutida(const QString& heroi) {
  for (const auto& [h, s] : skinsEmbutidas)
    if (heroi == QLatin1String(h)) return QString::fromLatin1(s);
  return std::nullopt;
}

bool ArtePartida::ehSkinEmbutida(const QString& skin) {
  for (const auto& [h, s] : skinsEmbutidas)
    if (skin == QLatin1String(s)) return true;
  return false;
}

// The answer depends on the current roster and on the missing test, so the same hero can move to
// another folder when either changes. Paths kept from an earlier call may then differ from those a
// painter asks for.
QString ArtePartida::pastaHeroi(const QString& heroi, int skin) {
  if (skin == 1) {
    if (const auto it = _skinsDaPartida.constFind(heroi); it != _skinsDaPartida.constEnd())
      if (const std::optional<QString> pasta = Cosmeticos::pastaSkin(*it);
          pasta && !pasta->isEmpty() && !faltandoAgora(*pasta + QStringLiteral("/sprite_parado.png")))
        return *pasta;
    if (const std::optional<QString> embutida = skinEmbutida(heroi)) {
      const QString pasta = raizArte + QStringLiteral("/skins/") + *embutida;
      if (!faltandoAgora(pasta + QStringLiteral("/sprite_parado.png"))) return pasta;
    }
  }
  return raizArte + QStringLiteral("/herois/") + seguro(heroi);
}

QString ArtePartida::sprite(const QString& heroi, int skin, const QString& pose) {
  return pastaHeroi(heroi, skin) + QStringLiteral("/sprite_") + seguro(pose) + QStringLiteral(".png");
}

QString ArtePartida::atlasHeroi(const QString& heroi, int skin, const QString& animacao) {
  return pastaHeroi(heroi, skin) + QStringLiteral("/anim_") + seguro(animacao) + QStringLiteral(".webp");
}

QString ArtePartida::expressoes(const QString& heroi, int skin) { return pastaHeroi(heroi, skin) + QStringLiteral("/expressoes.webp"); }

QString ArtePartida::retrato(const QString& heroi, const std::optional<QString>& skin) {
  if (skin)
    if (const std::optional<QString> pasta = Cosmeticos::pastaSkin(*skin); pasta && !pasta->isEmpty()) {
      const QString caminho = *pasta + QStringLiteral("/retrato.webp");
      if (!faltandoAgora(caminho)) return caminho;
    }
  return raizArte + QStringLiteral("/herois/") + seguro(heroi) + QStringLiteral("/retrato.webp");
}

QString ArtePartida::unidade(int tipo, int time, int variante) {
  const QString t = palavraTime(time);
  switch (tipo) {
  case 1: return pastaUnidades + QStringLiteral("eco_") + t + QStringLiteral("_corpo.png");
  case 2: return pastaUnidades + QStringLiteral("eco_") + t + QStringLiteral("_distancia.png");
  case 3: return pastaUnidades + QStringLiteral("eco_") + t + QStringLiteral("_cerco.png");
  case 4: return pastaUnidades + QStringLiteral("torre_") + t + QStringLiteral(".png");
  case 5: return pastaUnidades + QStringLiteral("nucleo_") + t + QStringLiteral(".png");
  // Only variant 1 selects the second picture; any other value falls back to the first. Kind 7
  // below follows the same rule.
  case 6: return pastaUnidades + QStringLiteral("fera_pequena_") + (variante == 1 ? u'2' : u'1') + QStringLiteral(".png");
  case 7: return pastaUnidades + (variante == 1 ? QStringLiteral("fera_fluxo.png") : QStringLiteral("fera_furia.png"));
  case 8: {
    static const char* const elementos[] = {"brasa", "mare", "vendaval", "rocha"};
    // Variant -1 is the plain form, 0 to 3 index the table of elements, and any other value gives
    // "sentinela_ancia". The range test also guards the array access.
    if (variante == -1) return pastaUnidades + QStringLiteral("sentinela.png");
    if (variante >= 0 && variante <= 3) return pastaUnidades + QStringLiteral("sentinela_") + QLatin1String(elementos[variante]) + QStringLiteral(".png");
    return pastaUnidades + QStringLiteral("sentinela_ancia.png");
  }
  case 9: return pastaUnidades + QStringLiteral("colosso.png");
  case 11: return pastaUnidades + QStringLiteral("inibidor_") + t + QStringLiteral(".png");
  case 12: return pastaUnidades + QStringLiteral("eco_") + t + QStringLiteral("_super.png");
  default: return {};
  }
}

QString ArtePartida::atlasUnidade(int tipo, int time, int variante, const QString& animacao) {
  // Kind 8 uses one atlas set for all its variants, so the variant matters only for its still
  // sprite.
  const QString base = tipo == 8 ? pastaUnidades + QStringLiteral("sentinela.png") : unidade(tipo, time, variante);
  // An unknown kind gives an empty base, which stops here instead of becoming a bare "_anim_"
  // name. Otherwise the four characters of ".png" are cut: "fera_furia.png" with "walk" becomes
  // "fera_furia_anim_walk.webp".
  if (!base.endsWith(QLatin1String(".png"))) return {};
  return base.chopped(4) + QStringLiteral("_anim_") + seguro(animacao) + QStringLiteral(".webp");
}

// ---- Cache and loading ----

std::optional<QImage> ArtePartida::img(const QString& caminho) {
  const auto it = _cache.constFind(caminho);
  if (it == _cache.constEnd() || it->isNull()) return std::nullopt;
  return *it;
}

QCoro::Task<std::optional<QImage>> ArtePartida::carregar(QString caminho) {
  if (const auto it = _cache.constFind(caminho); it != _cache.constEnd()) {
    if (it->isNull()) co_return std::nullopt;
    co_return std::optional<QImage>(*it);
  }
  if (!caminhoAceito(caminho)) {
    // A refused path is remembered as a null image, so later calls end at the cache lookup.
    _cache.insert(caminho, QImage());
    co_return std::nullopt;
  }
  // Nothing is cached for content that is not on the device yet, so a later call asks the test
  // again and can load the picture once it has arrived.
  if (faltandoAgora(caminho)) co_return std::nullopt;
  std::shared_ptr<Pendente> pendente = _carregando.value(caminho);
  if (!pendente) {
    pendente = std::make_shared<Pendente>();
    // The entry must exist before `_carga` is called: the coroutine starts running at once and may
    // finish without suspending. Inserted afterwards, the entry would stay in `_carregando` and
    // `_esperarPendentes` would keep waiting for it.
    _carregando.insert(caminho, pendente);
    [[maybe_unused]] auto carga = _carga(caminho, pendente, _geracaoCache);
  }
  while (!pendente->pronto) co_await qCoro(&pendente->fim, &NotificadorBase::mudou);
  if (pendente->resultado.isNull()) co_return std::nullopt;
  // Built here on purpose: the task would move from a shared value returned as it is.
  co_return std::optional<QImage>(pendente->resultado);
}

QCoro::Task<> ArtePartida::_carga(QString caminho, std::shared_ptr<Pendente> pendente, int geracao) {
  QImage imagem;
  try {
    const QByteArray bytes = co_await lerComLeitor(caminho);
    // The level and scale cannot change under a pending load: `definirQualidade` waits for it.
    const Decodificacao d = escolher(caminho, _nivelTextura, _escalaArena);
    imagem = co_await QtConcurrent::run(&decodificar, bytes, d);
  } catch (...) {
    // Read and decode errors end as a null image, so the steps below still run and the waiters are
    // released.
    imagem = QImage();
  }
  // The bundle's substitute for a remote picture not downloaded yet is a few pixels wide.
  if (imagem.width() < 5 || imagem.height() < 5) imagem = QImage();
  // After `_redefinir` the generation differs and the result stays out of the new cache. Callers
  // already waiting still get the image through `pendente`.
  if (geracao == _geracaoCache) {
    _cache.insert(caminho, imagem);
    if (_carregando.value(caminho) == pendente) _carregando.remove(caminho);
  }
  pendente->resultado = imagem;
  // Set before the signal, because a waiter that resumes tests it at once and would go back to
  // sleep for a signal that does not come again.
  pendente->pronto = true;
  emit pendente->fim.mudou();
  emit cargaTerminou().mudou();
}

void ArtePartida::pedir(const QString& caminho) {
  if (caminho.isEmpty() || _cache.contains(caminho) || _carregando.contains(caminho) || _pedidosFaltando.contains(caminho)) return;
  // The answer of the missing test is remembered, so a paint repeated on every frame does not run
  // the hook again. A refused path skips this branch and goes to `carregar`, which caches it as
  // missing.
  if (caminhoAceito(caminho) && faltandoAgora(caminho)) {
    _pedidosFaltando.insert(caminho);
    return;
  }
  [[maybe_unused]] auto carga = carregar(caminho);
}

std::pair<double, double> ArtePartida::proporcaoTextura(const QImage& imagem) {
  bool okL = false, okA = false;
  const double l = imagem.text(chaveLargura).toDouble(&okL);
  const double a = imagem.text(chaveAltura).toDouble(&okA);
  if (!okL || !okA || imagem.width() <= 0 || imagem.height() <= 0) return {1.0, 1.0};
  // A 2048 x 1024 texture decoded at 1536 x 768 gives (1.33, 1.33), the factor that turns decoded
  // pixels back into original ones.
  return {l / imagem.width(), a / imagem.height()};
}

void ArtePartida::esquecerFaltantes() {
  ++_esquecimentos;
  _pedidosFaltando.clear();
  for (auto it = _cache.begin(); it != _cache.end();) it = it->isNull() ? _cache.erase(it) : std::next(it);
  // The new generation makes a read in progress discard its result, and clearing `_pivosLendo`
  // lets another start without waiting for it. `_pivos` itself is left alone, so `pivo` keeps
  // answering from the old records until the new ones land.
  ++_geracaoPivos;
  _pivosLendo = false;
  _pivosProntos = false;
}

// ---- Pivots ----

QCoro::Task<> ArtePartida::carregarPivos() {
  // A read forgotten while it ran wakes its waiters without an answer: they start the next one.
  while (!_pivosProntos) {
    if (!_pivosLendo) {
      _pivosLendo = true;
      // The read may finish without suspending, and its signal would then be gone before anyone
      // waits for it. `continue` therefore tests `_pivosProntos` again before going to sleep.
      [[maybe_unused]] auto leitura = _lerPivos(_geracaoPivos);
      continue;
    }
    co_await qCoro(&pivosTerminaram(), &NotificadorBase::mudou);
  }
}

// Gathers everything in a local object and publishes it in one step at the end, so `pivo` does not
// see a half-merged set while the downloaded file is being read.
QCoro::Task<> ArtePartida::_lerPivos(int geracao) {
  Json pivos = Json::object();
  if (const std::optional<QByteArray> embutidos = lerDoPacote(QStringLiteral("assets/art/pivos.json")))
    if (Json doc = objetoDe(*embutidos); doc.is_object()) pivos = std::move(doc);
  const QString baixado = QStringLiteral("dados/pivos.json");
  if (!faltandoAgora(baixado)) {
    try {
      const Json doc = objetoDe(co_await lerComLeitor(baixado));
      // A downloaded record replaces the packaged one of the same key whole.
      if (doc.is_object())
        for (const auto& [chave, valor] : doc.items()) pivos[chave] = valor;
    } catch (...) {
      // Not downloaded or unreadable: the packaged pivots stay.
    }
  }
  if (geracao == _geracaoPivos) {  // else forgotten meanwhile: the waiters read again
    _pivos = std::move(pivos);
    _pivosLendo = false;
    _pivosProntos = true;
  }
  emit pivosTerminaram().mudou();
}

std::pair<double, double> ArtePartida::pivo(const QString& chave, const QString& animacao, int linha) {
  constexpr double pePadrao = 0.93, corpoPadrao = 0.88;
  const auto it = _pivos.find(chave.toStdString());
  if (it == _pivos.end() || !it->is_object()) return {pePadrao, corpoPadrao};
  const Json& registro = *it;
  // Gives the reference below something lasting to bind to when the record has neither the
  // animation nor "idle". The `contains` tests matter because `[]` on a const Json requires the
  // key to exist.
  static const Json nada;
  const std::string anim = animacao.toStdString();
  const Json& lista = registro.contains(anim) ? registro[anim] : (registro.contains("idle") ? registro["idle"] : nada);
  double pe = pePadrao;
  // The empty list has to be excluded first, since the clamp below would get an upper bound of -1.
  // Rows outside the list use its nearest end: row 7 of 4 entries reads index 3.
  if (lista.is_array() && !lista.empty()) {
    const std::size_t i = static_cast<std::size_t>(std::clamp<long long>(linha, 0, static_cast<long long>(lista.size()) - 1));
    pe = numeroFinito(lista[i]).value_or(pePadrao);
  }
  const double corpo = registro.contains("corpo") ? numeroFinito(registro["corpo"]).value_or(corpoPadrao) : corpoPadrao;
  return {pe, corpo};
}

// ---- Match cosmetics ----

void ArtePartida::definirCosmeticosDaPartida(const Json& roster) {
  // Both maps are emptied before the roster is looked at, so a value that is not a list leaves the
  // match without cosmetics instead of with those of the previous one.
  _skinsDaPartida.clear();
  _cromasPorSlot.clear();
  if (!roster.is_array()) return;
  for (const Json& e : roster) {
    if (!e.is_object()) continue;
    const Json heroi = e.value("heroi", Json());
    const Json skin = e.value("skin", Json());
    if (heroi.is_string() && skin.is_string()) {
      const QString s = QString::fromStdString(skin.get<std::string>());
      // An id ending in "_classica" is not stored unless the built-in table has it. The map is
      // keyed by hero, so when two entries name the same hero the later skin replaces the earlier
      // one.
      if (!s.isEmpty() && (ehSkinEmbutida(s) || !s.endsWith(QLatin1String("_classica"))))
        _skinsDaPartida.insert(QString::fromStdString(heroi.get<std::string>()), s);
    }
    const Json croma = e.value("croma", Json());
    const std::optional<double> slot = numeroFinito(e.value("slot", Json()));
    // Converting a double outside the range of int is undefined, so the truncated value has to
    // fit: 2147483647.5 passes and becomes 2147483647, while 2147483648 is skipped.
    if (!croma.is_string() || !slot || *slot <= std::numeric_limits<int>::min() - 1.0 ||
        *slot >= std::numeric_limits<int>::max() + 1.0)
      continue;
    const CromaDados* c = Cosmeticos::cromas().buscar(QString::fromStdString(croma.get<std::string>()));
    if (!c) continue;
    // A chroma is tied to one skin and is dropped when the entry names another. An entry without a
    // skin string is not checked.
    if (skin.is_string() && c->skin != QString::fromStdString(skin.get<std::string>())) continue;
    _cromasPorSlot.insert(static_cast<int>(*slot), c->matriz);
  }
}

std::optional<MatrizCroma> ArtePartida::cromaDoSlot(int slot) {
  const auto it = _cromasPorSlot.constFind(slot);
  if (it == _cromasPorSlot.constEnd()) return std::nullopt;
  return *it;
}

// ---- Quality, the match list and the preload ----

QCoro::Task<> ArtePartida::_esperarPendentes() {
  while (!_carregando.isEmpty()) co_await qCoro(&cargaTerminou(), &NotificadorBase::mudou);
}

QCoro::Task<> ArtePartida::definirQualidade(int nivel, OpcoesQualidade opcoes) {
  nivel = std::clamp(nivel, 0, 2);
  // A NaN would pass through `clamp` and differ from every stored scale, so anything not finite
  // becomes 1.0. A scale of 0.3 becomes 0.5.
  const double escala = std::isfinite(opcoes.escala) ? std::clamp(opcoes.escala, 0.5, 1.0) : 1.0;
  if (nivel == _nivelTextura && escala == _escalaArena) co_return;
  // A load that started under the old values lands before the trim, never after it.
  co_await _esperarPendentes();
  // Compared after the wait, because another call may have changed the values meanwhile. From here
  // to the end nothing suspends, so no load can start between the new values and the trim.
  const bool mudouNivel = nivel != _nivelTextura;
  const bool mudouEscala = escala != _escalaArena;
  _nivelTextura = nivel;
  _escalaArena = escala;
  if (mudouEscala) ++_geracaoEscala;
  for (auto it = _cache.begin(); it != _cache.end();) {
    // A new level drops every animation atlas, including those whose decode width is the same at
    // all levels. A new scale touches arena textures only.
    const bool sai = (mudouNivel && ehAnimacao(it.key())) || (mudouEscala && ehTexturaArena(it.key()));
    it = sai ? _cache.erase(it) : std::next(it);
  }
}

std::vector<QString> ArtePartida::listaDaPartida(const QString& arena, const std::vector<std::pair<QString, int>>& herois,
                                                 OpcoesListaPartida opcoes) {
  // The order matters because the preload hands paths to its workers from the front: heroes come
  // first, then unit sprites, scenery, emotes, unit atlases, effects and icons.
  std::vector<QString> r;
  for (const auto& [heroi, skin] : herois) {
    r.push_back(expressoes(heroi, skin));
    for (const char* pose : {"parado", "andar1", "andar2", "ataque"}) r.push_back(sprite(heroi, skin, QLatin1String(pose)));
    for (const char* anim : {"idle", "walk", "attack", "s1", "s2", "ult", "death", "s3"})
      r.push_back(atlasHeroi(heroi, skin, QLatin1String(anim)));
  }
  for (int tipo : {1, 2, 3, 4, 5, 11, 12})
    for (int time : {0, 1}) r.push_back(unidade(tipo, time, 0));
  for (int tipo : {6, 7})
    for (int variante : {0, 1}) r.push_back(unidade(tipo, 2, variante));
  for (int variante : {-1, 0, 1, 2, 3, 4}) r.push_back(unidade(8, 2, variante));
  r.push_back(unidade(9, 2, 0));
  if (const auto tema = TemasMapa::de(opcoes.tema, arena))
    for (QString& c : tema->arquivos()) r.push_back(std::move(c));
  for (QString& c : Emotes::arquivos()) r.push_back(std::move(c));
  for (int tipo : {1, 2, 3, 12, 6, 7, 8, 9}) {
    const bool porTime = tipo == 1 || tipo == 2 || tipo == 3 || tipo == 12;
    const std::vector<int> times = porTime ? std::vector<int>{0, 1} : std::vector<int>{2};
    // Only kinds 6 and 7 have an atlas per variant. Kind 8 needs just one entry, as `atlasUnidade`
    // ignores its variant.
    const std::vector<int> variantes = tipo == 6 || tipo == 7 ? std::vector<int>{0, 1} : std::vector<int>{0};
    for (int time : times)
      for (int variante : variantes)
        for (const char* anim : {"idle", "walk", "attack", "death"}) r.push_back(atlasUnidade(tipo, time, variante, QLatin1String(anim)));
  }
  for (const char* v : {"impacto_fisico", "impacto_magico", "impacto_verdadeiro", "impacto_critico", "cura", "escudo_quebra",
                        "escudo_ativo", "abate", "queda_torre", "estrela_ascensao"})
    r.push_back(vfx(QLatin1String(v)));
  for (const char* i : {"lamina_eclipse", "brasa_viva", "couraca_cardos", "egide_crepusculo", "botas_relampago", "coroa_colheita"})
    r.push_back(iconeItem(QLatin1String(i)));
  return r;
}

void ArtePartida::conservarAnimacoes(const std::vector<QString>& lista) {
  const QSet<QString> manter(lista.begin(), lista.end());
  for (auto it = _cache.begin(); it != _cache.end();) {
    const QString& c = it.key();
    // Only pictures matching one of these name patterns can be dropped. Icons, portraits, effects
    // and arena textures stay cached even when the list does not name them.
    const bool animada = ehAnimacao(c) || c.contains(QLatin1String("/expressoes.")) || c.contains(QLatin1String("/sprite_"));
    it = animada && !manter.contains(c) ? _cache.erase(it) : std::next(it);
  }
}

void ArtePartida::soltarAnimacoes() {
  for (auto it = _cache.begin(); it != _cache.end();) {
    const QString& c = it.key();
    it = ehAnimacao(c) || c.contains(QLatin1String("/sprite_")) ? _cache.erase(it) : std::next(it);
  }
}

QCoro::Task<> ArtePartida::preCarregar(std::vector<QString> lista, std::function<void(double)> progresso) {
  co_await carregarPivos();
  auto p = std::make_shared<Precarga>();
  p->progresso = std::move(progresso);
  // Keeps the first occurrence of each path and so the load order, and makes the progress fraction
  // count distinct paths only.
  QSet<QString> vistos;
  for (QString& c : lista)
    if (!vistos.contains(c)) {
      vistos.insert(c);
      p->caminhos.push_back(std::move(c));
    }
  if (p->caminhos.empty()) {
    if (p->progresso) p->progresso(1.0);
    co_return;
  }
  constexpr int trabalhadores = 4;
  // The full count is set before the first worker starts. A worker whose paths are all cached
  // finishes inside the call, and a count raised one at a time could reach 0 while others were
  // still to come.
  p->ativos = trabalhadores;
  std::vector<QCoro::Task<>> tarefas;
  for (int i = 0; i < trabalhadores; ++i) tarefas.push_back(trabalhador(p));
  while (p->ativos > 0) co_await qCoro(&p->fim, &NotificadorBase::mudou);
}

void ArtePartida::_redefinir() {
  // Raised first so that loads and pivot reads still running find a different generation when they
  // end and leave the cleared state alone. `_esquecimentos` is not reset.
  ++_geracaoCache;
  ++_geracaoPivos;
  _cache.clear();
  _carregando.clear();
  _pedidosFaltando.clear();
  _pivos = Json::object();
  _pivosLendo = false;
  _pivosProntos = false;
  _skinsDaPartida.clear();
  _cromasPorSlot.clear();
  _nivelTextura = 2;
  _escalaArena = 1.0;
  _geracaoEscala = 0;
}
