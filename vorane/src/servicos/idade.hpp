// The age-band check: asks the platform for the player's age band (channel "vorane/idade",
// method "faixa") and, when it knows one, tells the game server. The desktop host answers no
// such request, so here the check ends quietly without sending anything.
#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

class Api;

class Idade {
public:
  static constexpr const char* canal = "vorane/idade";

  // Never fails: a missing handler, an unknown band or a failed post are all ignored.
  static QCoro::Task<> conferir(Api& api);
};
