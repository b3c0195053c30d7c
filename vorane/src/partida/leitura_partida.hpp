// Checked reads of the values inside match messages: a number where a number is read, an int
// only when the number fits one, a list entry only when the list is long enough. What does not
// hold raises `ErroDadosPartida`, so the message is abandoned instead of read wrongly.
#pragma once

#include "base.hpp"
#include "src/partida/estado_cliente_partes.hpp"

#include <QString>

#include <cmath>
#include <cstdint>
#include <limits>

namespace leitura {

inline double numero(const Json& v) {
  if (!v.is_number()) throw ErroDadosPartida("number expected");
  return v.get<double>();
}

// A number read as an int (truncated toward zero); one outside the int range is refused.
inline int inteiro(const Json& v) {
  constexpr auto menor = std::numeric_limits<int>::min();
  constexpr auto maior = std::numeric_limits<int>::max();
  if (v.is_number_unsigned()) {
    const auto u = v.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(maior)) throw ErroDadosPartida("integer out of range");
    return static_cast<int>(u);
  }
  if (v.is_number_integer()) {
    const auto i = v.get<std::int64_t>();
    if (i < menor || i > maior) throw ErroDadosPartida("integer out of range");
    return static_cast<int>(i);
  }
  const double d = numero(v);
  if (!std::isfinite(d) || d <= static_cast<double>(menor) - 1 || d >= static_cast<double>(maior) + 1)
    throw ErroDadosPartida("integer out of range");
  return static_cast<int>(d);
}

// Entry i of a list.
inline const Json& entrada(const Json& lista, std::size_t i) {
  if (!lista.is_array() || i >= lista.size()) throw ErroDadosPartida("list entry missing");
  return lista[i];
}

inline double numero(const Json& lista, std::size_t i) { return numero(entrada(lista, i)); }
inline int inteiro(const Json& lista, std::size_t i) { return inteiro(entrada(lista, i)); }

// The text form of a value: a text as it is, anything else as its JSON.
inline QString texto(const Json& v) {
  return QString::fromStdString(v.is_string() ? v.get<std::string>() : v.dump());
}

}  // namespace leitura
