// The cross-build determinism check as a plain program of the clang fuzz build: plays the fixed
// bot matches of the engine test and compares their message hash with the same stored constant.
// Exit code 0 when they agree, 1 when they differ; scripts/fuzz runs it.
#include <cinttypes>
#include <cstdio>

#include "determinismo_cruzado.hpp"

int main() {
  determinismo::Fluxo f;
  for (const determinismo::PartidaFixa& fixa : determinismo::kPartidas) {
    const int antes = f.passos;
    determinismo::jogar(fixa, f);
    std::printf("determinismo: %s, %d passos, vence o time %d\n", fixa.modo, f.passos - antes, f.vencedor);
  }
  const bool igual = f.hash == determinismo::kHashEsperado;
  std::printf("determinismo: %" PRIu64 " mensagens em %d passos, hash 0x%016" PRIx64 " %s 0x%016" PRIx64 "\n",
              f.mensagens, f.passos, f.hash, igual ? "igual ao guardado" : "DIFERENTE do guardado",
              determinismo::kHashEsperado);
  return igual ? 0 : 1;
}
