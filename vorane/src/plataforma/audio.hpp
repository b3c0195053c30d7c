// Audio playback: players of sound files, one platform player per app player (the music loop,
// the ambience loop and each effect of the effect pools). Every call may fail with
// `ErroPlataforma`; callers catch it and go on with their next request.
#pragma once

#include "src/plataforma/erro.hpp"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

namespace plataforma {

// What happens when a source reaches its end.
enum class ModoFim {
  repetir,  // start again (loops)
  parar,    // stop and report the completion
};

// How the app's sounds mix with other programs' audio. The desktop has none of these notions
// and ignores them; the defaults are the app's shared context.
struct ContextoAudio {
  bool pedirFoco = false;         // ask for the audio focus
  bool altoFalante = false;       // route to the speakerphone
  bool manterAcordado = false;    // keep the device awake while playing
  QString categoria = QStringLiteral("ambient");  // mix with other programs' audio
};

class TocadorAudio {
public:
  virtual ~TocadorAudio() = default;

  virtual QCoro::Task<> definirModoFim(ModoFim modo) = 0;
  virtual QCoro::Task<> definirContexto(ContextoAudio contexto) = 0;
  // Loads the sound file `caminho` (an app asset the app resolved to a file) as the source;
  // fails when it cannot be read or decoded. Stops what was playing.
  virtual QCoro::Task<> definirFonte(QString caminho) = 0;
  // Volume 0..1 (values outside are clamped); applies at once, also while playing.
  virtual QCoro::Task<> definirVolume(double volume) = 0;
  // Plays from where it was paused, or from the start.
  virtual QCoro::Task<> retomar() = 0;
  virtual QCoro::Task<> pausar() = 0;
  // Stops and rewinds; a stop is never reported as a completion.
  virtual QCoro::Task<> parar() = 0;
  // Position reports; the desktop players send none, so this only records the wish.
  virtual QCoro::Task<> relatoriosDePosicao(bool ligados) = 0;

  // `f` runs each time the source played to its end in the `parar` mode. Returns the
  // listener's id for `pararDeOuvir`.
  virtual int aoTerminar(std::function<void()> f) = 0;
  virtual void pararDeOuvir(int id) = 0;
};

class Audio {
public:
  static constexpr const char* nomePlugin = "audio";
  virtual ~Audio() = default;

  // A new player, silent, in the `parar` mode, without source.
  virtual std::unique_ptr<TocadorAudio> criar() = 0;
};

}  // namespace plataforma
