// The message stream of the fixed bot matches is pinned by a constant, so the release build,
// the sanitizer build and the clang fuzz build (its program determinismo_motor) must all
// produce the very same bytes.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>

#include "determinismo_cruzado.hpp"

namespace {

TEST(DeterminismoCruzado, HashDasPartidasFixasIgualAoGuardado) {
  determinismo::Fluxo f;
  for (const determinismo::PartidaFixa& fixa : determinismo::kPartidas) {
    const int antes = f.passos;
    determinismo::jogar(fixa, f);
    std::printf("%s: %d passos, vence o time %d\n", fixa.modo, f.passos - antes, f.vencedor);
    EXPECT_GE(f.vencedor, 0) << fixa.modo;
  }
  std::printf("determinismo: %" PRIu64 " mensagens em %d passos, hash 0x%016" PRIx64 "\n", f.mensagens, f.passos,
              f.hash);
  EXPECT_EQ(f.hash, determinismo::kHashEsperado) << std::hex << "0x" << f.hash;
}

}  // namespace
