// Memory a match gives back. Painting a match allocates and frees many large images (tiles,
// layers, cached figures); the C library keeps freed blocks for reuse, so the resident size only
// climbs unless the free pages are handed back now and then. What the match's frames cached
// goes when the last match screen closes.
//
//   memoria_partida::blocosGrandesAParte();  // once a match screen opens
//   memoria_partida::devolverLivre();   // after the warm-up, every half minute of play
//   memoria_partida::soltarPartida();   // the last match screen is gone
#pragma once

namespace memoria_partida {

// Returns the allocator's free pages to the system (glibc); nothing elsewhere.
void devolverLivre();

// Blocks of `kBlocoGrande` bytes or more (images, picture buffers) get pages of their own that
// go back to the system when freed (glibc; nothing elsewhere). By default glibc raises that
// bound to the largest block freed so far, so after the first tiles every image lands in the
// heaps, where freed ones left tens of MB of pages the process kept between trims.
inline constexpr int kBlocoGrande = 256 * 1024;
void blocosGrandesAParte();

// Drops what only a running match draws from: the scenery's tiles and sprite images, the
// effects' figure images, the combat-number texts and the units' animation atlases and sprites;
// then hands the free pages back. The next match's loading brings back what it needs.
void soltarPartida();

}  // namespace memoria_partida
