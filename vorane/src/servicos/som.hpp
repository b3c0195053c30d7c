// The sound service: interface effects and music.
//
//   Som::toque();     // the tap sound, played by every kit control before its action
//
// Stand-in until the sound service lands: every effect is only announced to the listener
// (tests listen there); nothing plays yet.
#pragma once

#include <QString>

#include <functional>

class Som {
public:
  // Called with every effect the app asks for (file name and volume 0..1), before it plays.
  using Ouvinte = std::function<void(const QString& arquivo, double volume)>;

  // The interface tap sound "sfx_clique.ogg" at volume 0.45.
  static void toque();
  // The warning sound "j7_erro.ogg" at volume 0.45 (error banners); no haptic on the desktop.
  static void erro();
  // Plays the effect `arquivo` of the audio assets at `volume`.
  static void efeito(const QString& arquivo, double volume);

  // Installs the listener (an empty function removes it).
  static void definirOuvinte(Ouvinte ouvinte);
};
