// Numbers, indexes and lists read from outside (server documents, stored files): one set of
// readers for every screen, so that a lie in a document becomes an absent value, never an
// overflowed integer, a negative count or an index past its table.
//
//   leitura::inteiro(Json(42), 0, 100)            == 42
//   leitura::inteiro(Json(42.0), 0, 100)          == 42       (a whole double is that integer)
//   leitura::inteiro(Json(-1), 0, 100)            == nullopt  (outside its range: absent)
//   leitura::inteiro(Json(1e300), 0, kMaxInt)     == nullopt  (never converted)
//   leitura::inteiro(Json("7"), 0, 100)           == nullopt  (a text is not a number)
//   leitura::indice(Json(2), 2)                   == nullopt  (only 0 and 1 select of two)
//   leitura::contagem(doc, "ouro")                           a count: 0 .. 2^31-1, or absent
//
// Lists: `leitura::limitar(doc["itens"], 500, "missoes.metas")` gives at most 500 entries of a
// JSON list (none when it is not a list) and logs once how many it dropped.
#pragma once

#include "base.hpp"

#include <cstdint>
#include <limits>
#include <optional>
#include <span>

namespace leitura {

inline constexpr std::int64_t kMaxInt = std::numeric_limits<int>::max();
inline constexpr std::int64_t kMinInt = std::numeric_limits<int>::min();

// A whole number within [minimo, maximo]: an integer, or a double with no fraction part; a
// text, a boolean, a fraction, NaN, an infinity or a value outside the range is absent.
std::optional<std::int64_t> inteiro(const Json& valor, std::int64_t minimo, std::int64_t maximo);
// The member `chave` of a map read the same way; absent when `mapa` is not a map or lacks it.
std::optional<std::int64_t> inteiro(const Json& mapa, const char* chave, std::int64_t minimo, std::int64_t maximo);

// A count, price, level or amount: 0 .. 2^31-1 as an int.
std::optional<int> contagem(const Json& valor);
std::optional<int> contagem(const Json& mapa, const char* chave);

// An index into a table of `tamanho` entries (0 .. tamanho-1); anything else is absent.
std::optional<int> indice(const Json& valor, int tamanho);
std::optional<int> indice(const Json& mapa, const char* chave, int tamanho);

// A finite number within [minimo, maximo].
std::optional<double> real(const Json& valor, double minimo, double maximo);
std::optional<double> real(const Json& mapa, const char* chave, double minimo, double maximo);

// A boolean; with `aceitarUm`, also the numbers 1 and 0 (a peer that writes flags as numbers).
std::optional<bool> booleano(const Json& valor, bool aceitarUm = false);

// The entries of a JSON list, at most `maximo` of them (none when `lista` is not a list). When
// entries are dropped, one warning names `onde` and how many. The entries stay in `lista`: pass
// a document that outlives the loop (a member of it, see `membro`), never a temporary.
std::span<const Json> limitar(const Json& lista, std::size_t maximo, const char* onde);

// The member `chave` of a map, by reference; a null value when `mapa` is not a map or lacks it.
const Json& membro(const Json& mapa, const char* chave);

}  // namespace leitura
