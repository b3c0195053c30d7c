// The sound service: interface effects, music and the sound settings.
//
//   Som::toque();     // the tap sound, played by every kit control before its action
//
// Stand-in until the sound service lands: it keeps the settings the app state pushes into it
// and the foreground flag, announces every effect to the listener (tests listen there) and
// plays nothing. All its state is static and lives for the whole run.
#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class Som {
public:
  // Called with every effect the app asks for (file name and volume 0..1), before it plays.
  using Ouvinte = std::function<void(const QString& arquivo, double volume)>;
  // How the in-match settings panel changes the sound settings through the app state.
  using AplicarPrefs =
      std::function<void(std::optional<bool> som, std::optional<bool> musica, std::optional<double> volume)>;

  // The interface tap sound "sfx_clique.ogg" at volume 0.45.
  static void toque();
  // The warning sound "j7_erro.ogg" at volume 0.45 (error banners); no haptic on the desktop.
  static void erro();
  // The reward sound "j7_recompensa.ogg" at volume 0.45 (stand-in: announced to the listener only).
  static void festa() { efeito(QStringLiteral("j7_recompensa.ogg"), 0.45); }
  // Plays the effect `arquivo` of the audio assets at `volume`.
  static void efeito(const QString& arquivo, double volume);
  // Installs the listener (an empty function removes it).
  static void definirOuvinte(Ouvinte ouvinte);

  // Interface and match effects on.
  static bool som() { return _som; }
  static void som(bool ligado) { _som = ligado; }
  static inline bool musicaLigada = true;
  static inline bool vibracaoLigada = true;
  // Volume of the music loop, 0..1.
  static inline double volumeMusica = 0.35;
  static void volume(double v);
  // Installed once by the app state; the sound service never calls it itself.
  static inline AplicarPrefs aplicarPrefs;

  // The app window is in the foreground (as last reported).
  static bool emPrimeiroPlano() { return _primeiroPlano; }
  // Re-selects the music of the current context; `emPrimeiroPlano`, when given, records the
  // foreground flag first. (Stand-in: records the flag only.)
  static QCoro::Task<> atualizarMusica(bool aposPartida = false, std::optional<bool> emPrimeiroPlano = std::nullopt);
  // The card sound "sfx_ouro.ogg" (stand-in: announced to the listener only).
  static void carta();
  // The match-found alert "sfx_alerta.ogg" (stand-in: announced to the listener only).
  static void achou();
  // Enters the match audio mode (stand-in: counts the calls).
  static QCoro::Task<> pausarMusica();
  static int pausas() { return _pausas; }

private:
  static inline bool _som = true;
  static inline bool _primeiroPlano = true;
  static inline int _pausas = 0;
};
