/*
 * Trims the heap with no padding kept, on glibc builds only.
 */
#include "src/partida/memoria_partida.hpp"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace memoria_partida {

void devolverLivre() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

}  // namespace memoria_partida
