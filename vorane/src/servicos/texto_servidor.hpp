// A server value as text, the one rule for ids and names from outside: texts as they are,
// whole numbers without a decimal point (so 5 and "5" are the same id), booleans as "true" or
// "false", anything else empty.
#pragma once

#include "base.hpp"

#include <QString>

#include <cmath>

inline QString textoDoServidor(const Json& v) {
  if (v.is_string()) return QString::fromStdString(v.get<std::string>());
  if (v.is_number_integer()) return QString::fromStdString(v.dump());
  if (v.is_number_float()) {
    const double d = v.get<double>();
    if (std::isfinite(d) && std::floor(d) == d && std::fabs(d) < 9007199254740992.0) return QString::number(static_cast<qint64>(d));
    return {};
  }
  if (v.is_boolean()) return v.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
  return {};
}
