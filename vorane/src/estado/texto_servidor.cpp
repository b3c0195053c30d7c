#include "src/estado/texto_servidor.hpp"

#include <cmath>

QString textoServidor(const Json& valor) {
  if (valor.is_string()) return QString::fromStdString(valor.get<std::string>());
  if (valor.is_boolean()) return valor.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
  if (valor.is_number_integer()) return QString::fromStdString(valor.dump());
  if (valor.is_number_float()) {
    // A whole number sent with a fraction part (6.0) is still that whole number.
    const double d = valor.get<double>();
    constexpr double limite = 9007199254740992.0;  // 2^53: beyond it a double is no exact integer
    if (std::isfinite(d) && std::trunc(d) == d && std::fabs(d) <= limite) return QString::number(static_cast<qint64>(d));
  }
  return {};
}

QString textoServidor(const Json& mapa, const char* chave) {
  if (!mapa.is_object()) return {};
  const auto it = mapa.find(chave);
  return it == mapa.end() ? QString() : textoServidor(*it);
}
