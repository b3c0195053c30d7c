/*
 * Chooses what should be heard from one set of static state and hands the result to the players.
 * Operations on music and ambience first change that state and then go through `atualizarMusica`,
 * which works out file and volume for both loops from scratch. Effects take a separate path:
 * `efeito` checks the live gain, finds the file and passes it to the pools. Mute and foreground
 * act on both paths, so state has to be written before either is asked to apply it. Players are
 * created on first use.
 */
#include "src/servicos/som.hpp"

#include "src/partida/config_controles.hpp"
#include "src/servicos/preferencias.hpp"
#include "src/servicos/relogio.hpp"
#include "src/servicos/tocadores_vorane.hpp"
#include "src/servicos/voz_sistema.hpp"

#include <algorithm>
#include <cmath>
#include <exception>
#include <stdexcept>
#include <utility>

namespace {

struct Tocadores {
  std::shared_ptr<TocadorFaixa> musica;
  std::shared_ptr<TocadorFaixa> ambiente;
  std::unique_ptr<TocadoresEfeitos> efeitos;
};

// Never destroyed: the players live for the whole run, and at exit the platform's audio (the
// host's mixer) may already be gone when static objects of this module would be destroyed.
Tocadores& donos() {
  static Tocadores* t = new Tocadores;
  return *t;
}

Som::Ouvinte& ouvinte() {
  static Som::Ouvinte o;
  return o;
}

// Values that are not finite become 0, which is silence; others are clamped, so 1.7 gives 1.0 and
// -0.2 gives 0.0.
double limitar(double v) { return std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0; }

// A write the store must keep; a refusal reaches the caller.
void gravarConferido(Preferencias& p, const QString& chave, const QString& valor) {
  if (!p.gravarConferido(chave, valor)) throw std::runtime_error("preferência não gravada: " + chave.toStdString());
}

// Music volume factor and ambience factor: a match's mix keeps the menu loops lower.
constexpr double fatorMusicaPartida = 0.8;
constexpr double fatorAmbientePartida = 0.35;
constexpr double fatorAmbienteMenu = 0.24;

}  // namespace

// ---- Wiring and state ----

void Som::usarPreferencias(Preferencias* preferencias) { _preferencias = preferencias; }

Preferencias* Som::preferencias() { return _preferencias ? _preferencias : Preferencias::doProcesso(); }

void Som::usarRelogio(const Relogio* relogio) { _relogio = relogio; }

void Som::definirOuvinte(Ouvinte o) { ouvinte() = std::move(o); }

TocadorFaixa& Som::tocadorMusica() {
  auto& t = donos();
  if (!t.musica) t.musica = std::make_shared<TocadorFaixa>(_relogio ? *_relogio : Relogio::sistema());
  return *t.musica;
}

TocadorFaixa& Som::tocadorAmbiente() {
  auto& t = donos();
  if (!t.ambiente) t.ambiente = std::make_shared<TocadorFaixa>(_relogio ? *_relogio : Relogio::sistema());
  return *t.ambiente;
}

TocadoresEfeitos& Som::tocadoresEfeitos() {
  auto& t = donos();
  if (!t.efeitos) t.efeitos = std::make_unique<TocadoresEfeitos>();
  return *t.efeitos;
}

void Som::_reiniciar() {
  // The music and ambience players are shared pointers, so a copy held elsewhere keeps its player
  // alive after this assignment; the effect pools have a single owner and go at once.
  donos() = Tocadores{};
  ouvinte() = {};
  _som = true;
  musicaLigada = true;
  vibracaoLigada = true;
  volumeMusica = 0.35;
  _volumeEfeitos = 1.0;
  volumeAmbiente = volumeAmbientePadrao;
  _mudo = false;
  _audioPartida = false;
  _musicaPartida.reset();
  _ambientePartida.reset();
  _primeiroPlano = true;
  _contexto = ContextoSom::lobby;
  _preferencias = nullptr;
  _relogio = nullptr;
  aplicarPrefs = {};
}

// The condition covers all three switches: with a volume of 0.6 the gain is 0.6, and it drops to 0
// as soon as one of them is against it.
double Som::ganhoEfeitos() { return _primeiroPlano && !_mudo && _som ? _volumeEfeitos : 0.0; }

void Som::som(bool ligado) {
  if (ligado == _som) return;
  _som = ligado;
  // QCoro tasks start when called and go on after their `Task` object is gone, so this setter can
  // stay synchronous. Nobody receives a failure from it.
  [[maybe_unused]] auto aplicar = tocadoresEfeitos().atualizar(ganhoEfeitos());
}

void Som::volumeEfeitos(double v) {
  v = limitar(v);
  // Compared after clamping, so asking for 1.5 while the volume is 1.0 does nothing.
  if (v == _volumeEfeitos) return;
  _volumeEfeitos = v;
  [[maybe_unused]] auto aplicar = tocadoresEfeitos().atualizar(ganhoEfeitos());
}

QString Som::faixaDoContexto(ContextoSom contexto) {
  switch (contexto) {
    case ContextoSom::lobby:
    case ContextoSom::historia:
      return QStringLiteral("mus_lobby.ogg");
    case ContextoSom::herois:
    case ContextoSom::competitivo:
    case ContextoSom::escolha:
      return QStringLiteral("mus_escolha.ogg");
    case ContextoSom::loja:
      return QStringLiteral("j7_loja.ogg");
    case ContextoSom::vitoria:
      return QStringLiteral("mus_vitoria.ogg");
    case ContextoSom::derrota:
      return QStringLiteral("mus_derrota.ogg");
    case ContextoSom::partidaTatica:
      return QStringLiteral("j7_acao.ogg");
  }
  // Reached only by a value outside the enum. The switch has no `default`, which lets compilers
  // warn when a new context lacks its case.
  return QStringLiteral("mus_lobby.ogg");
}

std::optional<QString> Som::ambienteDoContexto(ContextoSom contexto) {
  switch (contexto) {
    case ContextoSom::historia:
      return QStringLiteral("vale");
    case ContextoSom::herois:
      return QStringLiteral("ponte");
    case ContextoSom::competitivo:
      return QStringLiteral("gelo");
    case ContextoSom::loja:
      return QStringLiteral("ruina");
    default:
      return std::nullopt;
  }
}

// ---- Music and ambience ----

QCoro::Task<> Som::atualizarMusica(bool aposPartida, std::optional<bool> emPrimeiroPlano) {
  // Recorded before anything is derived, since `calado` below and `ganhoEfeitos` both read it.
  if (emPrimeiroPlano) _primeiroPlano = *emPrimeiroPlano;
  if (aposPartida) {
    _audioPartida = false;
    _musicaPartida.reset();
    _ambientePartida.reset();
  }

  // Hero select keeps its music while the match is being prepared; every other context falls
  // silent during match audio.
  std::optional<QString> musica;
  // The match's own music comes first, whatever the context. Without it, `loja` during match audio
  // gives no music, while `escolha` still gives "mus_escolha.ogg", even after `musicaDaPartida`
  // was called with no music.
  if (_musicaPartida) {
    musica = _musicaPartida;
  } else if (!_audioPartida || _contexto == ContextoSom::escolha) {
    musica = faixaDoContexto(_contexto);
  }
  // Unlike the music, there is no exception for hero select: during match audio a missing match
  // ambience means silence.
  const std::optional<QString> ambiente = _audioPartida ? _ambientePartida : ambienteDoContexto(_contexto);

  // Silence is expressed as no file at all, not just as volume 0, so the players are told to have
  // nothing to play.
  const bool calado = !_primeiroPlano || _mudo;
  std::optional<QString> arquivoMusica;
  if (!calado && musicaLigada && musica) arquivoMusica = tocadores::arquivoDeAudio(*musica);
  std::optional<QString> arquivoAmbiente;
  if (!calado && ambiente) arquivoAmbiente = tocadores::arquivoDeAudio(QStringLiteral("amb_") + *ambiente + QStringLiteral(".ogg"));

  // With the default volumes, music plays at 0.35 in the menus and 0.35 * 0.8 = 0.28 in a match;
  // ambience plays at 0.65 * 0.24 = 0.156 in the menus and 0.65 * 0.35 = 0.2275 in a match.
  const double vMusica = arquivoMusica ? limitar(volumeMusica) * (_audioPartida ? fatorMusicaPartida : 1.0) : 0.0;
  const double vAmbiente =
      arquivoAmbiente ? limitar(volumeAmbiente) * (_audioPartida ? fatorAmbientePartida : fatorAmbienteMenu) : 0.0;

  // Both steps are started before either is awaited, so the loops change side by side instead of
  // one after the other. Everything above runs without suspending, so each call works from one
  // consistent state.
  auto passoMusica = tocadorMusica().ajustar(arquivoMusica, vMusica);
  auto passoAmbiente = tocadorAmbiente().ajustar(arquivoAmbiente, vAmbiente);
  std::optional<QCoro::Task<>> parada;
  // Only an explicit false stops the effects; leaving the argument out does not touch them.
  if (emPrimeiroPlano && !*emPrimeiroPlano) parada.emplace(tocadoresEfeitos().atualizar(0));
  co_await std::move(passoMusica);
  co_await std::move(passoAmbiente);
  if (parada) co_await std::move(*parada);
}

QCoro::Task<> Som::trocarContexto(ContextoSom contexto) {
  if (contexto == _contexto) co_return;
  // Set before the wait, so an overlapping call already sees the new context.
  _contexto = contexto;
  co_await atualizarMusica();
}

QCoro::Task<> Som::pausarMusica() {
  // Match music and ambience that are already set stay selected. Leaving match audio takes
  // `atualizarMusica(true)`.
  _audioPartida = true;
  co_await atualizarMusica();
}

QCoro::Task<> Som::musicaDaPartida(std::optional<QString> musica, std::optional<QString> ambiente) {
  _audioPartida = true;
  _musicaPartida = std::move(musica);
  _ambientePartida = std::move(ambiente);
  co_await atualizarMusica();
}

QCoro::Task<> Som::volume(double v) {
  // A value that is not finite leaves the current volume alone, whereas `limitar` would turn it
  // into silence.
  if (!std::isfinite(v)) co_return;
  volumeMusica = std::clamp(v, 0.0, 1.0);
  co_await atualizarMusica();
}

// ---- Stored mix ----

QCoro::Task<> Som::salvarVolumeAmbiente() {
  // Seventeen significant digits are enough for a double to read back exactly. Without a store
  // this does nothing.
  if (Preferencias* p = preferencias()) gravarConferido(*p, QLatin1String(chaveVolumeAmbiente), QString::number(volumeAmbiente, 'g', 17));
  co_return;
}

QCoro::Task<> Som::definirMudo(bool mudo) {
  // Must come first: the music selection and `ganhoEfeitos()` below both read it.
  _mudo = mudo;
  // All at once; the store is written while the players apply the change.
  auto musica = atualizarMusica();
  auto efeitos = tocadoresEfeitos().atualizar(ganhoEfeitos());
  std::optional<QCoro::Task<>> voz;
  if (mudo) voz.emplace(VozSistema::parar());
  std::exception_ptr falhaGravacao;
  try {
    if (Preferencias* p = preferencias()) gravarConferido(*p, QLatin1String(chaveMudo), mudo ? QStringLiteral("true") : QStringLiteral("false"));
  } catch (...) {
    // Kept for later, because throwing here would skip the waits below and end the call before the
    // players have applied the change.
    falhaGravacao = std::current_exception();
  }
  co_await std::move(musica);
  co_await std::move(efeitos);
  if (voz) co_await std::move(*voz);
  if (falhaGravacao) std::rethrow_exception(falhaGravacao);
}

QCoro::Task<> Som::carregarMixagem() {
  carregarVolumeEfeitos();
  Preferencias* p = preferencias();
  if (!p) co_return;
  const std::optional<double> ambiente = p->real(QLatin1String(chaveVolumeAmbiente));
  // A missing value gives the default 0.65; a stored one is clamped, so 3 becomes 1.0.
  volumeAmbiente = ambiente ? limitar(*ambiente) : volumeAmbientePadrao;
  _mudo = p->logico(QLatin1String(chaveMudo)).value_or(false);
}

void Som::carregarVolumeEfeitos() {
  if (Preferencias* p = preferencias()) volumeEfeitos(ConfigControles::carregar(*p).vf);
}

// ---- Effects ----

void Som::efeito(const QString& arquivo, double volume, bool aviso) {
  // The listener runs even when the gain is 0 or the file is not found.
  if (ouvinte()) ouvinte()(arquivo, volume);
  if (!(ganhoEfeitos() > 0)) return;
  const std::optional<QString> nome = tocadores::arquivoDeAudio(arquivo);
  if (!nome) return;
  // Passes the gain as a function, not a number, so the pool can read its current value whenever
  // it needs it.
  tocadoresEfeitos().tocar(*nome, aviso, &Som::ganhoEfeitos, volume);
}

void Som::vibrarCurto() {
  if (!vibracaoLigada) return;
  // The desktop has no haptic engine: nothing to do.
}

void Som::toque() { efeito(QStringLiteral("sfx_clique.ogg"), 0.45); }
void Som::fala() { efeito(QStringLiteral("sfx_clique.ogg"), 0.25); }
void Som::carta() { efeito(QStringLiteral("sfx_ouro.ogg"), 0.7); }
void Som::confirmar() { efeito(QStringLiteral("j7_confirmar.ogg"), 0.4); }
void Som::moeda() { efeito(QStringLiteral("j7_coleta.ogg"), 0.45); }
void Som::festa() { efeito(QStringLiteral("j7_recompensa.ogg"), 0.45); }

void Som::impactoTatico(bool cura, bool magia) {
  // Healing wins when both flags are set.
  const QString arquivo = cura    ? QStringLiteral("j7_cura.ogg")
                          : magia ? QStringLiteral("j7_magia.ogg")
                                  : QStringLiteral("sfx_golpe.ogg");
  efeito(arquivo, 0.36);
}

void Som::erro() {
  efeito(QStringLiteral("j7_erro.ogg"), 0.45, true);
  vibrarCurto();
}

void Som::achou() {
  efeito(QStringLiteral("sfx_alerta.ogg"), 0.7, true);
  vibrarCurto();
}

void Som::vitoria() { efeito(QStringLiteral("sfx_vitoria.ogg"), 0.7, true); }
void Som::derrota() { efeito(QStringLiteral("sfx_derrota.ogg"), 0.7, true); }
void Som::estrela() { efeito(QStringLiteral("j7_nivel.ogg"), 0.52, true); }
