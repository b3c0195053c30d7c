/*
 * Resolves a graphics choice into the settings a device runs with, and loads, migrates and saves
 * that choice. On the storage side carregar goes through read, which migrates the older keys when
 * the main one is absent, and salvar goes through write; the migration and the write are queued
 * tasks that both end in _gravar. _gravar derives the mirror values from the choice and the device
 * that aparelhoGraficos describes, and remembers the choice per platform kind once the store has
 * accepted everything.
 */
#include "src/servicos/preferencias_graficos.hpp"

#include "src/partida/config_controles.hpp"
#include "src/partida/politica_grafica.hpp"
#include "src/servicos/desempenho_aparelho.hpp"
#include "src/servicos/preferencias.hpp"

#include <qcoro/qcorosignal.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>

namespace {

// The pointer aims into `mapa`, so it is good only while that object lives unchanged. Null covers
// both a non-object and a missing key.
const Json* entradaDoMapa(const Json& mapa, const char* chave) {
  if (!mapa.is_object()) return nullptr;
  const auto it = mapa.find(chave);
  return it == mapa.end() ? nullptr : &*it;
}

// Compared as a double, so 1 and 1.0 both pass, while the text "1" does not.
bool schemaUm(const Json& mapa) {
  const Json* s = entradaDoMapa(mapa, "schema");
  return s && s->is_number() && s->get<double>() == 1.0;
}

// A JSON integer, saturated to the int range; none for anything else.
std::optional<int> inteiroJson(const Json* v) {
  if (!v || !v->is_number_integer()) return std::nullopt;
  if (v->is_number_unsigned()) {
    // Unsigned values are handled apart because a large one read as signed would wrap:
    // 18446744073709551615 would become -1 instead of saturating to the int maximum.
    const std::uint64_t u = v->get<std::uint64_t>();
    return static_cast<int>(std::min<std::uint64_t>(u, std::numeric_limits<int>::max()));
  }
  const std::int64_t i = v->get<std::int64_t>();
  return static_cast<int>(std::clamp<std::int64_t>(i, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Raises the state error of a refused write.
void confirmar(bool gravou) {
  if (!gravou) throw ErroDeEstado(PreferenciasGraficos::mensagemFalha);
}

constexpr TargetPlatform plataformaDesktop() {
#if defined(_WIN32)
  return TargetPlatform::windows;
#elif defined(__APPLE__)
  return TargetPlatform::macOS;
#else
  return TargetPlatform::linux;
#endif
}

}  // namespace

// ---- The choice ----

bool EscolhaGraficos::limitePermitido(int fps, bool desktop) {
  if (desktop) return fps == 60 || fps == 120 || fps == 144 || fps == 0;
  return fps == 30 || fps == 60;
}

GraphicsPreset EscolhaGraficos::perfil(const GraphicsDevice& aparelho) const {
  return preset == GraphicsPreset::automatic ? GraphicsPolicy::automatic(aparelho) : preset;
}

// The default branch takes high, ultra and custom alike, so ultra cannot be told from high by this
// level.
int EscolhaGraficos::qualidadeCombate(const GraphicsDevice& aparelho) const {
  switch (perfil(aparelho)) {
    case GraphicsPreset::low: return 0;
    case GraphicsPreset::medium: return 1;
    default: return 2;
  }
}

// The test is for presence, so a stored 0 counts as a choice and is returned. Without one, desktop
// gives 0 (unlimited) for high and ultra and 60 for the rest; mobile gives 30 for low and 60 for
// the rest.
int EscolhaGraficos::limite(const GraphicsDevice& aparelho) const {
  if (fps) return *fps;
  const GraphicsPreset p = perfil(aparelho);
  if (!aparelho.desktop()) return p == GraphicsPreset::low ? 30 : 60;
  return p == GraphicsPreset::high || p == GraphicsPreset::ultra ? 0 : 60;
}

EffectiveGraphics EscolhaGraficos::efetivo(const GraphicsDevice& aparelho) const {
  const bool desktop = aparelho.desktop();
  GraphicsSelection selecao = *this;
  bool trocada = false;
  // Ultra is not offered off the desktop: it is resolved as high with default options, and the
  // swap is reported through `reduced` at the end.
  if (!desktop && preset == GraphicsPreset::ultra) {
    selecao = GraphicsSelection{.preset = GraphicsPreset::high, .custom = GraphicsOptions()};
    trocada = true;
  }
  const EffectiveGraphics g = GraphicsPolicy::resolve(selecao, aparelho);

  int quadros = limite(aparelho);
  // 0 means unlimited but would win any minimum, so it is replaced outright. With a policy value
  // of 60, limits of 0 and 144 both become 60, and 30 stays 30.
  if (g.reduced) quadros = quadros == 0 ? g.options.fps : std::min(quadros, g.options.fps);

  const std::optional<double> hz = aparelho.knownRefreshRate();
  double taxa;
  // The rate never exceeds a known refresh rate: a limit of 144 on a 60 Hz display gives 60.
  // Unlimited follows the display, or 60 when its rate is unknown.
  if (quadros == 0) taxa = hz.value_or(60.0);
  else taxa = hz ? std::min<double>(quadros, *hz) : quadros;

  double particulas = g.options.particles;
  // An unreduced mobile device runs at 70% of the particles, taken from the player's own options
  // for a custom preset. A value of 1.0 becomes 0.7, and the count below is 0.7 * 72 = 50.4,
  // rounded to 50.
  if (!desktop && !g.reduced) particulas = 0.7 * (g.preset == GraphicsPreset::custom ? custom.particles : g.options.particles);

  EffectiveGraphics r = g;
  r.options.texture = g.options.texture == TextureQuality::hd4x ? TextureQuality::hd2x : g.options.texture;
  r.options.particles = particulas;
  r.options.fps = quadros;  // may be 0 here: unlimited
  r.layers = g.options.effects == EffectQuality::basic ? std::min(g.layers, 3) : g.layers;
  r.particleCount = g.animate ? roundHalfAway(particulas * 72) : 0;
  r.frameRate = taxa;
  r.reduced = g.reduced || trocada;
  return r;
}

EscolhaGraficos EscolhaGraficos::alterar(const Alteracoes& a) const {
  EscolhaGraficos e = *this;
  if (a.preset) e.preset = *a.preset;
  if (a.custom) e.custom = *a.custom;
  // Presence is what counts, so an fps of 0 is applied as unlimited and not taken for "no change".
  if (a.fps) e.fps = *a.fps;
  return e;
}

Json EscolhaGraficos::toJson() const {
  Json j = Json::object();
  j["schema"] = 1;
  j["preset"] = nameOf(preset);
  Json opcoes = custom.toJson();
  // The limit lives only at the top level, where its absence can mean "the preset's default"; a
  // copy inside the options would be a second, competing value.
  opcoes.erase("fps");
  j["custom"] = std::move(opcoes);
  if (fps) j["fps"] = *fps;
  return j;
}

EscolhaGraficos EscolhaGraficos::deJson(const Json& mapa, bool desktop) {
  EscolhaGraficos e;
  // Only the base part is assigned, so the limit stays empty until it passes the checks below; 144
  // on mobile, for instance, is dropped.
  static_cast<GraphicsSelection&>(e) = GraphicsSelection::fromJson(mapa);
  if (schemaUm(mapa)) {
    const std::optional<int> f = inteiroJson(entradaDoMapa(mapa, "fps"));
    if (f && limitePermitido(*f, desktop)) e.fps = f;
  }
  return e;
}

// ---- The store ----

std::map<bool, EscolhaGraficos> PreferenciasGraficos::_carregadas;
// The first link is already true, so the first task has nothing to wait for.
std::shared_ptr<Notificador<bool>>& PreferenciasGraficos::_fila() {
  static std::shared_ptr<Notificador<bool>> cauda = std::make_shared<Notificador<bool>>(true);
  return cauda;
}

PreferenciasGraficos::PreferenciasGraficos(bool desktop, Preferencias* preferencias)
    : _desktop(desktop), _preferencias(preferencias) {}

PreferenciasGraficos PreferenciasGraficos::local(Preferencias* preferencias) { return PreferenciasGraficos(true, preferencias); }

void PreferenciasGraficos::esquecerParaTestes() { _carregadas.clear(); }

// The process's store is looked up at each call, so one registered after this object was made is
// still found.
Preferencias& PreferenciasGraficos::_loja() const {
  Preferencias* p = _preferencias ? _preferencias : Preferencias::doProcesso();
  if (!p) throw ErroDeEstado("preferências indisponíveis");
  return *p;
}

EscolhaGraficos PreferenciasGraficos::atual() const {
  const auto it = _carregadas.find(_desktop);
  return it == _carregadas.end() ? EscolhaGraficos{} : it->second;
}

// A queued task must not queue another and wait for it: the inner one would wait for the outer to
// end, and neither would finish. That is why the tasks call _migrar and _gravar directly.
template <typename T>
QCoro::Task<T> PreferenciasGraficos::_enfileirar(std::function<QCoro::Task<T>()> tarefa) {
  // The tail is taken and replaced before the first wait, so tasks run in the order of the calls:
  // B waits on A's link, C on B's. The shared pointer keeps the earlier link alive after the tail
  // has moved on.
  const std::shared_ptr<Notificador<bool>> anterior = _fila();
  const auto minha = std::make_shared<Notificador<bool>>(false);
  _fila() = minha;
  while (!anterior->valor()) co_await qCoro(anterior.get(), &NotificadorBase::mudou);
  // Marks this task's end however it ends, so a failed task never blocks the ones behind it.
  struct Fim {
    std::shared_ptr<Notificador<bool>> elo;
    ~Fim() { elo->definir(true); }
  } fim{minha};
  // A lambda coroutine reads its captures from the closure, so `tarefa` has to stay in this frame
  // until the result is in.
  co_return co_await tarefa();
}

QCoro::Task<EscolhaGraficos> PreferenciasGraficos::carregar() {
  // Nothing of `this` is used after the first wait: a temporary store may go meanwhile.
  const bool desktop = _desktop;
  try {
    const QString texto = co_await read();
    const Json j = Json::parse(texto.toStdString(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) co_return EscolhaGraficos{};
    EscolhaGraficos e = EscolhaGraficos::deJson(j, desktop);
    _carregadas[desktop] = e;
    co_return e;
  } catch (const ErroDeEstado&) {
    co_return EscolhaGraficos{};
  }
}

QCoro::Task<QString> PreferenciasGraficos::read() {
  Preferencias* loja = &_loja();
  // The usual read skips the queue, so it does not wait for pending saves and may return the text
  // from before them.
  if (const auto texto = loja->texto(QString::fromLatin1(chave))) co_return *texto;
  const bool desktop = _desktop;
  // Named before the wait: temporaries inside a co_await expression are not safe with g++ 12.
  std::function<QCoro::Task<QString>()> migrar = [loja, desktop]() -> QCoro::Task<QString> {
    // A save queued before this may have written the key meanwhile.
    if (const auto texto = loja->texto(QString::fromLatin1(chave))) co_return *texto;
    const EscolhaGraficos e = _migrar(*loja, desktop);
    _gravar(*loja, e, desktop);
    PoliticaGrafica::preferencias().notificar();
    co_return QString::fromStdString(e.toJson().dump());
  };
  QString texto = co_await _enfileirar<QString>(std::move(migrar));
  co_return texto;
}

QCoro::Task<> PreferenciasGraficos::salvar(EscolhaGraficos escolha) {
  const QString texto = QString::fromStdString(escolha.toJson().dump());
  co_await write(texto);
}

QCoro::Task<> PreferenciasGraficos::write(QString texto) {
  // Copied so that the queued task does not depend on this object. The store itself is looked up
  // only when the task's turn comes, and a missing one fails the task then.
  Preferencias* explicita = _preferencias;
  const bool desktop = _desktop;
  std::function<QCoro::Task<bool>()> gravar = [explicita, desktop, texto]() -> QCoro::Task<bool> {
    Preferencias& loja = PreferenciasGraficos(desktop, explicita)._loja();
    const Json j = Json::parse(texto.toStdString(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) throw std::invalid_argument("escolha de gráficos: o texto não é um objeto JSON");
    // Decoding normalises the choice before it is stored: a limit the platform kind does not
    // allow, such as 30 on the desktop, is saved as none.
    _gravar(loja, EscolhaGraficos::deJson(j, desktop), desktop);
    PoliticaGrafica::preferencias().notificar();
    co_return true;
  };
  co_await _enfileirar<bool>(std::move(gravar));
}

EscolhaGraficos PreferenciasGraficos::_migrar(const Preferencias& preferencias, bool desktop) {
  const Json controles = ConfigControles::jsonSalvo(preferencias);
  EscolhaGraficos e;
  if (desktop) {
    static constexpr std::array<GraphicsPreset, 4> porQd = {GraphicsPreset::low, GraphicsPreset::medium, GraphicsPreset::high,
                                                            GraphicsPreset::ultra};
    const std::optional<int> qd = inteiroJson(entradaDoMapa(controles, "qd"));
    // A missing "qd" and the value 1 both mean automatic, so the table's medium is never picked.
    // Others are clamped: 0 gives low, 2 high, 3 or 7 ultra.
    e.preset = qd && *qd != 1 ? porQd[static_cast<std::size_t>(std::clamp(*qd, 0, 3))] : GraphicsPreset::automatic;
  } else if (preferencias.logico(QString::fromLatin1(chaveAuto)) != std::optional<bool>(false)) {
    e.preset = GraphicsPreset::automatic;
  } else {
    // Reached only when the automatic flag reads as "false"; a missing or unreadable flag means
    // automatic. A missing level counts as 1, medium, and 9 is clamped to high.
    static constexpr std::array<GraphicsPreset, 3> porNivel = {GraphicsPreset::low, GraphicsPreset::medium, GraphicsPreset::high};
    const qint64 nivel = preferencias.inteiro(QString::fromLatin1(chaveQualidade)).value_or(1);
    e.preset = porNivel[static_cast<std::size_t>(std::clamp<qint64>(nivel, 0, 2))];
  }
  const std::optional<int> f = inteiroJson(entradaDoMapa(controles, desktop ? "fd" : "fa"));
  if (f && EscolhaGraficos::limitePermitido(*f, desktop)) e.fps = f;
  e.custom = GraphicsOptions();
  return e;
}

void PreferenciasGraficos::_gravar(Preferencias& loja, const EscolhaGraficos& e, bool desktop) {
  const GraphicsDevice aparelho = aparelhoGraficos({.desktop = desktop});
  const GraphicsPreset perfil = e.perfil(aparelho);
  const int nivel = e.qualidadeCombate(aparelho);
  const int lim = e.limite(aparelho);
  // Each kind also fills in the other kind's limit. Desktop ultra with no stored limit has level 2
  // and limit 0, which gives fa 60, fd 0 and qd 3.
  const int fa = desktop ? (e.fps || nivel > 0 ? 60 : 30) : lim;
  const int fd = desktop ? lim : (e.fps == 60 ? 60 : nivel == 2 ? 0 : 60);
  const int qd = perfil == GraphicsPreset::ultra ? 3 : nivel;

  confirmar(loja.gravarConferido(QString::fromLatin1(chaveAuto),
                                 e.preset == GraphicsPreset::automatic ? QStringLiteral("true") : QStringLiteral("false")));
  confirmar(loja.gravarConferido(QString::fromLatin1(chaveQualidade), QString::number(nivel)));
  confirmar(ConfigControles::gravarEspelhosGraficos(loja, qd, fd, fa));
  // The main key goes last: if a mirror is refused, the exception leaves it unwritten, and a
  // migration is tried again at the next read. The remembered choice changes only after this write
  // is confirmed.
  confirmar(loja.gravarConferido(QString::fromLatin1(chave), QString::fromStdString(e.toJson().dump())));
  _carregadas[desktop] = e;
}

// ---- The device ----

GraphicsDevice aparelhoGraficos(ParamsAparelho params) {
  const EstadoDesempenho& e = DesempenhoAparelho::estado().valor();
  const bool desktop = params.desktop;
  GraphicsDevice d;
  if (!e.disponivel || e.memoriaMb == 0) {
    d.tier = DeviceTier::unknown;
  } else if (desktop && e.memoriaMb >= 16000 && e.nucleos >= 8) {
    d.tier = DeviceTier::ultra;
  } else {
    // Little memory decides first, then memory and cores together: 8000 MB with 4 cores is class
    // 1, which is high on the desktop and medium on mobile.
    const int classe = e.poucaMemoria || e.memoriaMb < 3500 ? 0 : (e.memoriaMb < 7500 || e.nucleos < 6) ? 1 : 2;
    d.tier = classe == 0 ? DeviceTier::low : classe == 1 ? (desktop ? DeviceTier::high : DeviceTier::medium) : DeviceTier::high;
  }
  d.refreshRate = e.disponivel ? e.frequenciaTela : 0;
  // The view's own display, when it can be read; otherwise the value above stays.
  if (params.vista)
    if (const auto hz = hzDesktopNaVista(params.vista)) d.refreshRate = *hz;
  // The order sets the precedence: low memory or critical heat outranks a moderate thermal level.
  d.pressure = e.poucaMemoria || e.calorCritico() ? GraphicsPressure::critical
               : e.nivelTermico == NivelTermico::moderado ? GraphicsPressure::warm
                                                          : GraphicsPressure::normal;
  d.platform = desktop ? plataformaDesktop() : TargetPlatform::android;
  d.lowPower = e.economiaBateria;
  return d;
}
