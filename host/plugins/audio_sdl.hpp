// The audio playback plugin over SDL2_mixer. Each player owns one mixer channel and one decoded
// sound; the music and ambience loops and the effects all play as channels, so any number of
// them mix together, through a peak limiter that keeps the sum under full scale, so that many
// sounds at once never clip. The mixer opens on the first player (SDL's default output device, or the
// driver named by SDL_AUDIODRIVER); when it cannot open, every call of a player fails with
// `ErroPlataforma` "audio_indisponivel".
#pragma once

#include "src/plataforma/audio.hpp"

class AudioSdl final : public plataforma::Audio {
public:
  AudioSdl();
  ~AudioSdl() override;

  std::unique_ptr<plataforma::TocadorAudio> criar() override;

  // True once the mixer is open (opens it when it is not yet).
  static bool disponivel();
};
