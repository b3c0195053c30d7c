/*
 * Turns loosely typed JSON values into range-checked C++ values, giving an empty optional where a
 * value does not fit. The whole-number rules sit in one reader, which the count, index and flag
 * readers call with their own limits. The overloads taking a key find the member first and hand it
 * to the value overload, so a missing member and an unusable one look the same to the caller.
 */
#include "src/estado/leitura_servidor.hpp"

#include <QDebug>

#include <cmath>

namespace leitura {

namespace {

// The pointer leads into `mapa` itself. A member that is present but null gives a valid pointer to
// a null value, not nullptr.
const Json* membroOuNada(const Json& mapa, const char* chave) {
  if (!mapa.is_object()) return nullptr;
  const auto it = mapa.find(chave);
  return it == mapa.end() ? nullptr : &*it;
}

}  // namespace

std::optional<std::int64_t> inteiro(const Json& valor, std::int64_t minimo, std::int64_t maximo) {
  if (valor.is_number_integer()) {
    if (valor.is_number_unsigned()) {
      const std::uint64_t u = valor.get<std::uint64_t>();
      // A negative `maximo` is ruled out first, since cast to unsigned it would become huge and
      // let values through. Comparing before the cast to signed matters too: 18446744073709551615
      // would otherwise turn into -1.
      if (maximo < 0 || u > static_cast<std::uint64_t>(maximo)) return std::nullopt;
      const auto v = static_cast<std::int64_t>(u);
      return v < minimo ? std::nullopt : std::optional<std::int64_t>(v);
    }
    const std::int64_t v = valor.get<std::int64_t>();
    return v < minimo || v > maximo ? std::nullopt : std::optional<std::int64_t>(v);
  }
  if (valor.is_number_float()) {
    const double d = valor.get<double>();
    // Compared as doubles before any conversion: a double outside the range never becomes an integer.
    if (!std::isfinite(d) || std::trunc(d) != d) return std::nullopt;
    if (d < static_cast<double>(minimo) || d > static_cast<double>(maximo)) return std::nullopt;
    constexpr double limite = 9007199254740992.0;  // 2^53: beyond it a double is no exact integer
    if (std::fabs(d) > limite) return std::nullopt;
    const auto v = static_cast<std::int64_t>(d);
    // Limits beyond 2^53 can round when turned into doubles, so the exact integers are compared
    // again.
    return v < minimo || v > maximo ? std::nullopt : std::optional<std::int64_t>(v);
  }
  return std::nullopt;
}

std::optional<std::int64_t> inteiro(const Json& mapa, const char* chave, std::int64_t minimo, std::int64_t maximo) {
  const Json* v = membroOuNada(mapa, chave);
  return v ? inteiro(*v, minimo, maximo) : std::nullopt;
}

std::optional<int> contagem(const Json& valor) {
  const auto v = inteiro(valor, 0, kMaxInt);
  return v ? std::optional<int>(static_cast<int>(*v)) : std::nullopt;
}

std::optional<int> contagem(const Json& mapa, const char* chave) {
  const Json* v = membroOuNada(mapa, chave);
  return v ? contagem(*v) : std::nullopt;
}

std::optional<int> indice(const Json& valor, int tamanho) {
  // An empty table has no index, and the early return keeps `tamanho - 1` from overflowing at the
  // lowest int.
  if (tamanho <= 0) return std::nullopt;
  const auto v = inteiro(valor, 0, tamanho - 1);
  return v ? std::optional<int>(static_cast<int>(*v)) : std::nullopt;
}

std::optional<int> indice(const Json& mapa, const char* chave, int tamanho) {
  const Json* v = membroOuNada(mapa, chave);
  return v ? indice(*v, tamanho) : std::nullopt;
}

std::optional<double> real(const Json& valor, double minimo, double maximo) {
  if (!valor.is_number()) return std::nullopt;
  const double d = valor.get<double>();
  // NaN compares false against both limits, so only the finite check stops it.
  if (!std::isfinite(d) || d < minimo || d > maximo) return std::nullopt;
  return d;
}

std::optional<double> real(const Json& mapa, const char* chave, double minimo, double maximo) {
  const Json* v = membroOuNada(mapa, chave);
  return v ? real(*v, minimo, maximo) : std::nullopt;
}

std::optional<bool> booleano(const Json& valor, bool aceitarUm) {
  if (valor.is_boolean()) return valor.get<bool>();
  if (aceitarUm) {
    // 1.0 reads as true as well, while 2 is absent rather than true.
    if (const auto v = inteiro(valor, 0, 1)) return *v == 1;
  }
  return std::nullopt;
}

const Json& membro(const Json& mapa, const char* chave) {
  // Static, so the reference returned for a missing member stays valid after the call.
  static const Json nulo;
  const Json* v = membroOuNada(mapa, chave);
  return v ? *v : nulo;
}

std::span<const Json> limitar(const Json& lista, std::size_t maximo, const char* onde) {
  if (!lista.is_array()) return {};
  // Taken by reference because the span points into this array; a copy would die on return.
  const auto& entradas = lista.get_ref<const Json::array_t&>();
  if (entradas.size() > maximo) {
    qWarning().noquote() << QStringLiteral("%1: %2 entries, kept the first %3")
                                .arg(QString::fromUtf8(onde))
                                .arg(entradas.size())
                                .arg(maximo);
    return {entradas.data(), maximo};
  }
  return {entradas.data(), entradas.size()};
}

}  // namespace leitura
