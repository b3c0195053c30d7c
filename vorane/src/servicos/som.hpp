// The sound service of the app outside the match engine: the menu music and the ambience loop of
// the current sound context, short interface effects, and the player's mix (music and effects
// switches, three volumes, a global mute) together with the foreground state.
//
//   Som::toque();                                   // the tap sound of every kit control
//   co_await Som::trocarContexto(ContextoSom::loja);  // the shop's music and ambience
//   co_await Som::definirMudo(true);                // silence everything, stored
//
// It has no instances: all its state is static and lives for the whole run. It owns two looping
// players (music and ambience) and the effect pools (tocadores_vorane.hpp). The app state loads
// the mix at start (`carregarMixagem`), pushes its switches and music volume and reports
// foreground changes; the route observer of contexto_sonoro.hpp reports the context of the
// topmost screen. Every asynchronous operation completes when the players have applied it; the
// last call wins when calls overlap.
#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class Preferencias;
class Relogio;
class TocadorFaixa;
class TocadoresEfeitos;

// The sound context of a screen: which music and ambience play.
enum class ContextoSom { lobby, loja, herois, escolha, partidaTatica, competitivo, vitoria, derrota, historia };

class Som {
public:
  // Called with every effect the app asks for (file name and volume 0..1), before any check.
  using Ouvinte = std::function<void(const QString& arquivo, double volume)>;
  // How the in-match settings panel changes the sound settings through the app state.
  using AplicarPrefs =
      std::function<void(std::optional<bool> som, std::optional<bool> musica, std::optional<double> volume)>;

  static constexpr char chaveMudo[] = "vq_audio_mudo";
  static constexpr char chaveVolumeAmbiente[] = "vq_volume_ambiente";
  static constexpr double volumeAmbientePadrao = 0.65;

  // ---- Wiring ----

  // The preferences store the mute, the ambience volume and the controls settings live in (the
  // app state points it at its own; none: the process's store, `Preferencias::doProcesso`). It
  // must outlive its use.
  static void usarPreferencias(Preferencias* preferencias);
  static Preferencias* preferencias();
  // The clock the fades wait on (none: the system clock), for players created from now on.
  static void usarRelogio(const Relogio* relogio);
  // Observes every effect asked for (an empty function removes the listener).
  static void definirOuvinte(Ouvinte ouvinte);

  // ---- State (readable by every module) ----

  // Interface and match effects on; switching off stops the busy effects.
  static bool som() { return _som; }
  static void som(bool ligado);
  static inline bool musicaLigada = true;
  static inline bool vibracaoLigada = true;
  // Volume of the music loop, 0..1.
  static inline double volumeMusica = 0.35;
  // Volume of the effects, 0..1.
  static double volumeEfeitos() { return _volumeEfeitos; }
  static void volumeEfeitos(double v);
  // Volume of the ambience loop, 0..1; the settings screen writes it while its slider moves.
  static inline double volumeAmbiente = volumeAmbientePadrao;
  static bool mudo() { return _mudo; }
  // A match (or its preparation) owns the audio.
  static bool audioDaPartida() { return _audioPartida; }
  static const std::optional<QString>& musicaPartida() { return _musicaPartida; }
  static const std::optional<QString>& ambientePartida() { return _ambientePartida; }
  // The app window is in the foreground (as last reported; true at start).
  static bool emPrimeiroPlano() { return _primeiroPlano; }
  static ContextoSom contexto() { return _contexto; }
  // The effects' live gain: the effects volume in the foreground, unmuted and with effects on;
  // otherwise 0.
  static double ganhoEfeitos();
  // Installed once by the app state; the sound service never calls it itself.
  static inline AplicarPrefs aplicarPrefs;

  // The music file and the ambience name of a context (files under "assets/audio/").
  static QString faixaDoContexto(ContextoSom contexto);
  static std::optional<QString> ambienteDoContexto(ContextoSom contexto);

  // ---- Operations ----

  // Re-selects and applies the music and the ambience. `emPrimeiroPlano`, when given, records
  // the foreground first (false also stops the busy effects); `aposPartida` leaves match audio
  // and forgets the match music and ambience.
  static QCoro::Task<> atualizarMusica(bool aposPartida = false, std::optional<bool> emPrimeiroPlano = std::nullopt);
  // Another context: its music and ambience; the same context again does nothing.
  static QCoro::Task<> trocarContexto(ContextoSom contexto);
  // Enters match audio: the menu music stops, except hero select's.
  static QCoro::Task<> pausarMusica();
  // Enters match audio with the match's music file and ambience name (either may be none).
  static QCoro::Task<> musicaDaPartida(std::optional<QString> musica, std::optional<QString> ambiente);
  // The music volume (clamped to 0..1), then re-applies the music.
  static QCoro::Task<> volume(double v);
  // Stores the ambience volume under "vq_volume_ambiente"; fails when the store refuses it.
  static QCoro::Task<> salvarVolumeAmbiente();
  // Mutes or unmutes music, ambience, effects and the system voice; stored under "vq_audio_mudo"
  // (a refused write fails the call once the players have applied the change).
  static QCoro::Task<> definirMudo(bool mudo);
  // Once at start, before the app state pushes its settings: the effects volume, the ambience
  // volume and the mute from the store. Plays nothing.
  static QCoro::Task<> carregarMixagem();
  // The effects volume from the stored controls settings ("vf").
  static void carregarVolumeEfeitos();

  // Plays one effect file of "assets/audio/"; `aviso` uses the small warning pool, which
  // interface sounds cannot crowd out. Returns at once.
  static void efeito(const QString& arquivo, double volume = 0.7, bool aviso = false);
  // A short haptic impact when vibration is on; the desktop has no haptics.
  static void vibrarCurto();

  // The named effects.
  static void toque();
  static void fala();
  static void carta();
  static void confirmar();
  static void moeda();
  static void festa();
  static void impactoTatico(bool cura, bool magia);
  static void erro();
  static void achou();
  static void vitoria();
  static void derrota();
  static void estrela();

  // The players (created on first use), for tests and benchmarks.
  static TocadorFaixa& tocadorMusica();
  static TocadorFaixa& tocadorAmbiente();
  static TocadoresEfeitos& tocadoresEfeitos();

  // For tests: every value back to its start, the players dropped (new ones are made on first
  // use), the store and clock forgotten.
  static void _reiniciar();

private:
  static inline bool _som = true;
  static inline double _volumeEfeitos = 1.0;
  static inline bool _mudo = false;
  static inline bool _audioPartida = false;
  static inline std::optional<QString> _musicaPartida;
  static inline std::optional<QString> _ambientePartida;
  static inline bool _primeiroPlano = true;
  static inline ContextoSom _contexto = ContextoSom::lobby;
  static inline Preferencias* _preferencias = nullptr;
  static inline const Relogio* _relogio = nullptr;
};
