/*
 * Hashes text byte by byte, letting the 32-bit product wrap.
 */
#include "ui/pintura/semente.hpp"

namespace pintura {

uint32_t hashEstavel(const QString& texto) {
  uint32_t h = 2166136261u;
  for (const char c : texto.toUtf8()) {
    // Without the cast, bytes from 128 up would sign-extend where char is signed.
    h ^= static_cast<uint8_t>(c);
    h *= 16777619u;
  }
  return h;
}

}  // namespace pintura
