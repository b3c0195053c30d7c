// STAND-IN of the sound service (its own work replaces this file): it keeps the settings the
// app state pushes into it and the foreground flag, with the interface its callers use, and
// plays nothing.
//
// The sound service has no instances; all its state is static and lives for the whole run.
#pragma once

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class Som {
public:
  // How the in-match settings panel changes the sound settings through the app state.
  using AplicarPrefs =
      std::function<void(std::optional<bool> som, std::optional<bool> musica, std::optional<double> volume)>;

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

private:
  static inline bool _som = true;
  static inline bool _primeiroPlano = true;
};
