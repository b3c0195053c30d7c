// A clock that runs `fator` times faster than real time, for tests of timed protocols: with
// the default factor 1000 a 2 s pulse fires every 2 ms of real time and `agoraMs()` advances
// 1000 ms per real millisecond. `avancar` jumps the time line forward without firing timers
// (for deadlines computed from `agoraMs()`).
//
// Keep in mind that request time limits shrink by the same factor: pick a factor that leaves
// loopback answers comfortably inside them (100 turns 20 s into 200 ms).
#pragma once

#include "src/servicos/relogio.hpp"

#include <QElapsedTimer>

namespace apoio {

class RelogioAcelerado final : public Relogio {
public:
  explicit RelogioAcelerado(double fator = 1000.0, qint64 inicioMs = 1'700'000'000'000);

  qint64 agoraMs() const override;
  std::chrono::milliseconds real(std::chrono::milliseconds d) const override;

  void avancar(std::chrono::milliseconds d) { _deslocamento += d.count(); }
  double fator() const { return _fator; }

private:
  double _fator;
  qint64 _inicio;
  qint64 _deslocamento = 0;
  QElapsedTimer _decorrido;
};

}  // namespace apoio
