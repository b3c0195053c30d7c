// Memory a match gives back. Painting a match allocates and frees many large images (tiles,
// layers, cached figures); the C library keeps freed blocks for reuse, so the resident size only
// climbs unless the free pages are handed back now and then.
//
//   memoria_partida::devolverLivre();   // after the warm-up, every half minute of play, on close
#pragma once

namespace memoria_partida {

// Returns the allocator's free pages to the system (glibc); nothing elsewhere.
void devolverLivre();

}  // namespace memoria_partida
