// Merging fetched messages into a channel's list.
//
//   lista = vigia::_juntar(lista, co_await fonte.buscar(canal, ultimoId));
#pragma once

#include "src/chat_slim/src/modelos.hpp"

#include <cstddef>

namespace vigia {

// The most messages a channel keeps in memory (the newest ones).
inline constexpr std::size_t maxFalasPorCanal = 200;

// `anteriores` and `novas` merged by id (a message of `novas` replaces the one of the same id:
// it carries the newest state, e.g. withdrawn), ordered by id and cut to the newest
// `maxFalasPorCanal`. A new list; neither input changes. Linear in the inputs plus one sort.
ListaFalas _juntar(const ListaFalas& anteriores, const ListaFalas& novas);

}  // namespace vigia
