// The app's side of the reports assistant: opens the assistant for the current player with the
// right identity (the game account when signed in, the device capability otherwise), keeps one
// language manager for the assistant and hands it the attachment chooser. At most one opening
// runs at a time; a change of session while it is open turns its guard invalid for good.
#pragma once

#include "tavrel/i18n_central.hpp"

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class Jogo;
class QWidget;

class TavrelVorane {
public:
  static constexpr char produto[] = "vorane";
  // Build-time address of the assistant's intake service.
  static constexpr char intakePadrao[] = "https://relatos.vorane.example";

  // Opens the assistant; completes when it is closed or the opening failed. Never throws.
  static QCoro::Task<> abrir(QWidget* contexto, Jogo& jogo, bool historico);

  // The intake service's base address: the run-time override, else the environment
  // (VORANE_TAVREL), else the build-time default; https only (http on loopback).
  static QString baseIntake();
  // Overrides it (none removes the override); false, and nothing changes, for a refused address.
  static bool sobrescreverBaseIntake(std::optional<QString> endereco);

  // The assistant's language manager of the run.
  static TavrelIdiomas& _idiomas();
  static bool aberto() { return _aberto; }

private:
  static inline bool _aberto = false;
  static inline std::optional<QString> _baseSobrescrita;
};
