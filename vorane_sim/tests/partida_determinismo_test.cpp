// Two matches built from the same arguments and fed the same commands before the same steps
// produce the same stream of messages, compared by a hash over every message.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "partida.hpp"
#include "partida_apoio.hpp"
#include "retrato.hpp"

namespace {

struct ComandoAgendado {
  int passo;
  int slot;
  Json corpo;
};

// A fixed script of commands of every kind, drawn from a generator of the test's own.
std::vector<ComandoAgendado> roteiro(int passos) {
  static const char* const kTipos[] = {"in",     "cast",    "comprar", "vender",   "sinal",  "vigia",
                                       "evoluir", "auto",   "retorno", "render",   "frasco", "beneficio",
                                       "auto_evoluir", "laboratorio", "desconhecido"};
  Sorteio s(2024);
  std::vector<ComandoAgendado> r;
  int q = 0;
  for (int passo = 0; passo < passos; ++passo) {
    const int n = s.inteiro(4);
    for (int i = 0; i < n; ++i) {
      const int slot = s.inteiro(11);  // slot 10 has no hero
      Json c = {{"t", kTipos[s.inteiro(15)]}, {"q", ++q}};
      c["mx"] = s.entre(-2, 2);
      c["my"] = s.entre(-2, 2);
      c["k"] = std::array<const char*, 4>{"s1", "ult", "spell", "atk"}[s.inteiro(4)];
      c["x"] = s.entre(0, 7200);
      c["y"] = s.entre(0, 4000);
      c["tipo"] = std::array<const char*, 3>{"ok", "perigo", "nada"}[s.inteiro(3)];
      c["on"] = s.inteiro(2) == 1;
      c["voto"] = true;
      c["item"] = "fio_cobre";
      r.push_back({passo, slot, std::move(c)});
    }
  }
  return r;
}

uint64_t fnv(uint64_t h, const std::string& texto) {
  for (unsigned char c : texto) h = (h ^ c) * 1099511628211ull;
  return h;
}

// Runs a match through the script and hashes the messages an owner sends: after every step the
// snapshot of one player per team and each team's events; once per second every player's
// snapshot and the scoreboard; the end.
uint64_t fluxo(const std::vector<ComandoAgendado>& comandos, int passos, int64_t seed) {
  std::vector<JogadorCfg> r = apoio::roster(5, 5);
  for (size_t i = 0; i < r.size(); ++i) r[i].bot = i % 3 == 2;
  auto p = apoio::partida("classica", r, apoio::todas(), seed);
  uint64_t h = 14695981039346656037ull;
  size_t proximo = 0;
  for (int passo = 0; passo < passos && !p->vencedor; ++passo) {
    for (; proximo < comandos.size() && comandos[proximo].passo == passo; ++proximo)
      p->entrada(comandos[proximo].slot, comandos[proximo].corpo);
    p->passo();
    const bool segundo = p->tick % 15 == 0;
    for (const Heroi* heroi : p->herois)
      if (segundo || heroi->slot == 0 || heroi->slot == 5) h = fnv(h, retrato::retratoPara(*p, heroi->slot).dump());
    for (int time = 0; time < 2; ++time)
      if (const auto ev = retrato::eventosPara(*p, time)) h = fnv(h, ev->dump());
    if (segundo) h = fnv(h, retrato::placar(*p).dump());
    if (p->vencedor) h = fnv(h, retrato::mensagemFim(*p).dump());
  }
  return h;
}

TEST(PartidaDeterminismo, MesmoFluxoDeMensagens) {
  constexpr int kPassos = 600;
  const std::vector<ComandoAgendado> comandos = roteiro(kPassos);
  EXPECT_EQ(fluxo(comandos, kPassos, 77), fluxo(comandos, kPassos, 77));

  // The hash does see the commands: one signal more changes the stream.
  constexpr int kCurto = 60;
  std::vector<ComandoAgendado> outro = comandos;
  outro.insert(outro.begin(), {0, 0, {{"t", "sinal"}, {"tipo", "ok"}}});
  EXPECT_NE(fluxo(comandos, kCurto, 77), fluxo(outro, kCurto, 77));
}

}  // namespace
