/*
 * Multiplies elapsed real time by the factor in `agoraMs` and divides timer durations by it in
 * `real`, so both keep the same pace.
 */
#include "apoio/relogio_acelerado.hpp"

#include <cmath>

namespace apoio {

RelogioAcelerado::RelogioAcelerado(double fator, qint64 inicioMs) : _fator(fator > 0 ? fator : 1.0), _inicio(inicioMs) {
  _decorrido.start();
}

qint64 RelogioAcelerado::agoraMs() const {
  return _inicio + _deslocamento + static_cast<qint64>(static_cast<double>(_decorrido.nsecsElapsed()) / 1e6 * _fator);
}

std::chrono::milliseconds RelogioAcelerado::real(std::chrono::milliseconds d) const {
  if (d.count() <= 0) return std::chrono::milliseconds{0};
  // Rounded up, at least 1 ms: at factor 1000, 2500 ms becomes 3 ms.
  return std::chrono::milliseconds{std::max<qint64>(1, static_cast<qint64>(std::ceil(static_cast<double>(d.count()) / _fator)))};
}

}  // namespace apoio
