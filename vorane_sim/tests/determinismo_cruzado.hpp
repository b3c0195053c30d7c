// Fixed all-bot 5 v 5 matches played to their end, with one hash over the messages both teams
// receive: after every step the snapshot of one player of each team (slots 0 and 5: the team's
// whole view) and each team's events (the other team's signals left out, as the owner of a match
// sends them); after every 15th step every player's snapshot (each private "eu" map) and the
// scoreboard; the end message. Every player's snapshot on every step would cost four times as
// much for little more: the private maps of the other players change with the same state. The same matches must give the same hash in every build (compiler, flags,
// sanitizers), so the hash is compared with a constant: the engine test does it in the release
// and the sanitizer builds, and the program determinismo_motor in the clang fuzz build.
//
// When a change alters the engine's behaviour on purpose, the commit that makes it updates
// kHashEsperado and says why; a speed-up must never change it.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "partida.hpp"
#include "partida_apoio.hpp"
#include "retrato.hpp"

namespace determinismo {

struct PartidaFixa {
  const char* modo;  // its arena is the mode's
  int64_t seed;
  int primeiroHeroi;  // slot i plays the hero at table index primeiroHeroi + passoHeroi × i
  int passoHeroi;
};

// The vale's classic mode and the ruin's chaos mode, every rule switch on, 20 heroes in all.
inline constexpr PartidaFixa kPartidas[] = {
    {"classica", 4242, 0, 3},
    {"caos", 777, 30, 2},
};

inline constexpr uint64_t kHashEsperado = 0x329485ad2bfd4ebaull;

struct Fluxo {
  uint64_t hash = 14695981039346656037ull;  // FNV-1a, 64 bits
  int passos = 0;
  int vencedor = -1;
  uint64_t mensagens = 0;
};

inline void misturar(Fluxo& f, const Json& mensagem) {
  for (const unsigned char c : mensagem.dump()) f.hash = (f.hash ^ c) * 1099511628211ull;
  ++f.mensagens;
}

// Plays one fixed match to its end and hashes its messages into f.
inline void jogar(const PartidaFixa& fixa, Fluxo& f) {
  std::vector<JogadorCfg> roster = apoio::roster(5, 5, true);
  for (JogadorCfg& j : roster)
    j.heroi = std::string(herois::tabelaHerois[static_cast<size_t>(fixa.primeiroHeroi + fixa.passoHeroi * j.slot) %
                                               herois::kTotalHerois]
                              .id);
  auto p = apoio::partida(fixa.modo, roster, apoio::todas(), fixa.seed);
  // Every arena has a time limit well below an hour; the bound only keeps a broken end rule
  // from running forever.
  while (!p->vencedor && p->tick < 60 * 60 * 15) {
    p->passo();
    const bool segundo = p->tick % 15 == 0;
    for (const JogadorCfg& j : roster)
      if (segundo || j.slot == 0 || j.slot == 5) misturar(f, retrato::retratoPara(*p, j.slot));
    for (int time = 0; time < 2; ++time)
      if (const auto ev = retrato::eventosPara(*p, time)) misturar(f, *ev);
    if (segundo) misturar(f, retrato::placar(*p));
  }
  misturar(f, retrato::mensagemFim(*p));
  f.passos += p->tick;
  f.vencedor = p->vencedor.value_or(-1);
}

// Every fixed match in order, into one hash.
inline Fluxo jogarTodas() {
  Fluxo f;
  for (const PartidaFixa& fixa : kPartidas) jogar(fixa, f);
  return f;
}

}  // namespace determinismo
