// Seeds of procedural scenery: a stable hash of an id (32-bit FNV-1a of its UTF-8 bytes, the
// same on every run and machine, unlike std::hash) and the engine's xorshift generator `Sorteio`
// seeded from it. `next` of the scenery steps is `Sorteio::real` (in [0, 1)) and `nextInt(n)` is
// `Sorteio::inteiro(n)`.
#pragma once

#include "base.hpp"

#include <QString>

#include <cstdint>

namespace pintura {

uint32_t hashEstavel(const QString& texto);
// A generator seeded with hash(id) XOR mistura.
inline Sorteio sorteioDe(const QString& id, uint32_t mistura = 0) {
  return Sorteio(static_cast<int64_t>(hashEstavel(id) ^ mistura));
}

}  // namespace pintura
