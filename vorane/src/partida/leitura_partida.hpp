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
#include <optional>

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

// The winning team of an end map: its "vencedor" truncated toward zero when that gives team 0
// or 1; none otherwise (missing, text, not finite, another number), which the end screen counts
// as not won. The match screen's sound and the end banner both read the winner through this.
inline std::optional<int> vencedorDoFim(const Json& fim) {
  if (!fim.is_object()) return std::nullopt;
  const auto it = fim.find("vencedor");
  if (it == fim.end() || !it->is_number()) return std::nullopt;
  const double v = std::trunc(it->get<double>());
  if (!std::isfinite(v) || v < 0 || v > 1) return std::nullopt;
  return static_cast<int>(v);
}
