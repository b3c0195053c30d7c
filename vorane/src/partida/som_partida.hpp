// The sound of a match: its music (base track, the boss track while the own hero fights the
// colossus, the result track), the arena's ambience, the event sounds and the per-hero skill
// sounds, each throttled to one play per 90 ms per key. It sits on the app's sound service
// `Som`, which owns the players, the mix, the mute and the foreground.
//
//   SomPartida::musica("ponte_caos");         // the match screen starts it
//   estado.aoSom = [](const QString& e) { SomPartida::tocar(e); };
//   SomPartida::resultado(venceu);            // once, at the end (not for a remade match)
//   SomPartida::pararMusica();                // the match screen ends it
//
// All static, for the whole process; UI thread only. The boss timer and the throttle run on the
// clock given to `usarRelogio` (the system clock by default).
#pragma once

#include <QString>

#include <map>
#include <memory>
#include <optional>

class QTimer;
class Relogio;

class SomPartida {
public:
  static constexpr char musicaBase[] = "mus_partida.ogg";
  static constexpr char musicaChefe[] = "j7_chefe.ogg";
  static constexpr int chefeMs = 10'000;
  static constexpr int intervaloMinimoMs = 90;

  // The clock of the throttle and of the boss timer (none: the system clock).
  static void usarRelogio(const Relogio* relogio);

  // Starts the match music and ambience of the arena.
  static void musica(const QString& arena);
  // Plays the sound of a match event ("golpe", "torre", ...); unknown events play nothing.
  static void tocar(const QString& evento);
  // Plays skill `n` (1 s1, 2 s2, 3 ultimate, 4 s3) of a hero at a volume (clamped to 0..0.6).
  static void habilidade(const QString& heroi, int n, double volume);
  // The result sting and music; the boss track no longer switches afterwards.
  static void resultado(bool venceu);
  // The own hero exchanged damage with the colossus: the boss track until 10 s after the last.
  static void combateComColosso();
  // Back from the boss track to the base track.
  static void encerrarChefe();
  // End of the match screen: the app's own music resumes.
  static void pararMusica();
  // The app went to (false) or came back from (true) the background.
  static void primeiroPlano(bool emPrimeiroPlano);

  // State, for the screen and the tests.
  static bool ativa() { return _ativa; }
  static const std::optional<QString>& ambiente() { return _ambiente; }
  static const std::optional<QString>& musicaAtual() { return _musicaAtual; }
  static bool encerrada() { return _encerrada; }
  static bool chefeAgendado();

  // For tests: every value back to its start (the clock forgotten).
  static void _reiniciar();

private:
  static void _tocarArquivo(const QString& arquivo, const QString& chave, double volume, bool aviso = false);
  static void _pedirMusica(std::optional<QString> musica, std::optional<QString> ambiente);
  static void _cancelarChefe();
  static const Relogio& _clock();

  static inline bool _ativa = false;
  static inline std::optional<QString> _ambiente;
  static inline std::optional<QString> _musicaBase;
  static inline std::optional<QString> _musicaAtual;
  static inline QTimer* _timerChefe = nullptr;
  static inline bool _encerrada = false;
  static inline std::map<QString, qint64> _ultimo;
  static inline const Relogio* _relogio = nullptr;
};
