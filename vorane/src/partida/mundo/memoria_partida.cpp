/*
 * Wraps two glibc allocator controls that do nothing elsewhere, and empties the match's caches
 * before the freed pages go back.
 */
#include "src/partida/mundo/memoria_partida.hpp"

#include "src/partida/mundo/arte_partida.hpp"
#include "src/partida/mundo/mundo_pintor_cena.hpp"
#include "src/partida/mundo/mundo_pintor_efeitos.hpp"
#include "src/partida/mundo/numeros_combate.hpp"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace memoria_partida {

void devolverLivre() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

void blocosGrandesAParte() {
#if defined(__GLIBC__)
  mallopt(M_MMAP_THRESHOLD, kBlocoGrande);
#endif
}

void soltarPartida() {
  CenaArena::liberarImagens();
  mundo_pintor::efeitos::liberarFiguras();
  NumerosCombate::instancia().cache.limpar();
  ArtePartida::soltarAnimacoes();
  // Comes last so that the trim also covers what the calls above freed.
  devolverLivre();
}

}  // namespace memoria_partida
