// The system voice: reads short texts aloud with the platform's speech synthesiser (match
// announcements, kill-feed lines, the victory or defeat banner).
//
//   VozSistema::iniciar();                                       // at start, not awaited
//   co_await VozSistema::falar(QStringLiteral("Torre destruída"), QStringLiteral("pt"));
//   co_await VozSistema::definirHabilitada(false);               // stops and stores false
//
// The speaking is native code reached through the app's own channel "vorane/voz_sistema"
// (methods "iniciar", "falar" and "parar"). The desktop host registers no handler for it, so
// every call answers "not available", which is swallowed: the service works unchanged whether
// or not the channel answers, and on the desktop nothing is spoken. A failure of any other kind
// reaches the caller.
//
// All state is static and lives for the whole run. It speaks only while the app is in the
// foreground and not muted (`Som`), and never repeats a line within 3 s nor sends a non-priority
// line within 0.9 s of the last one.
#pragma once

#include "base.hpp"

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class Preferencias;
class Relogio;

class VozSistema {
public:
  static constexpr char canal[] = "vorane/voz_sistema";
  static constexpr char chaveHabilitada[] = "vq_voz_sistema";
  static constexpr char chaveVolume[] = "vq_voz_volume";

  // The store of the two preferences (none: the process's store, `Preferencias::doProcesso`; with
  // neither, the defaults and nothing written); it must outlive its use.
  static void usarPreferencias(Preferencias* preferencias);
  static Preferencias* preferencias();
  // The clock of the repeat windows (none: the system clock).
  static void usarRelogio(const Relogio* relogio);

  // The player wants the voice (default true).
  static bool habilitada() { return _habilitada; }
  // Speech volume 0..1 (default 1).
  static double volume() { return _volume; }
  static bool emPrimeiroPlano() { return _primeiroPlano; }

  // The memoised start: reads the preferences, takes the foreground from the app's lifecycle,
  // follows its returns to the foreground and sends "iniciar" when enabled, in the foreground
  // and not muted. Every later call waits for the same start.
  static QCoro::Task<> iniciar();
  // Records the foreground; leaving it stops speech.
  static void primeiroPlano(bool emPrimeiroPlano);
  // Forgets the last line and its time, then sends "parar".
  static QCoro::Task<> parar();
  // Speaks `texto` (trimmed) in `idioma` when it passes the checks above.
  static QCoro::Task<> falar(QString texto, QString idioma, bool prioridade = false);
  // Switches the voice on or off and stores the choice.
  static QCoro::Task<> definirHabilitada(bool habilitada);
  // The volume (clamped to 0..1) while a slider moves, not stored; 0 stops speech.
  static void ajustarVolume(double volume);
  // Stores the volume (0 stops speech first).
  static QCoro::Task<> salvarVolume();

  // For tests: back to the state before the start.
  static void _reiniciar();

private:
  static QCoro::Task<> _iniciar();
  static QCoro::Task<> _invocar(QString metodo, Json argumentos = Json());

  static inline bool _habilitada = true;
  static inline double _volume = 1.0;
  static inline bool _primeiroPlano = true;
  static inline QString _ultimaChave;
  static inline std::optional<qint64> _ultimoMs;
  static inline Preferencias* _preferencias = nullptr;
  static inline const Relogio* _relogio = nullptr;
};
