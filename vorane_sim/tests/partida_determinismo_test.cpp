// Two matches built from the same arguments and fed the same commands before the same steps
// produce the same stream of messages, compared by a hash over every message: once with a
// generated script of every kind of command (a third of the heroes are bots), once with bots
// only and no command, once with a fixed log of skill casts.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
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

// A fixed log of casts for heroes standing in two facing lines (Inicio::meio): each entry is
// [step, slot, command]. Aimed and unaimed skill shots across the lines, spells, attack orders, a
// skill learned and cast, a hero walking into the fight and back, and casts repeated after their
// cooldowns; some are refused (unlearned skills, cooldowns), as in a real match.
constexpr const char* kLogLancamentos = R"([
  [0, 0, {"t": "cast", "k": "s1", "ax": 3800, "ay": 1760, "q": 1}],
  [0, 5, {"t": "cast", "k": "s1", "ax": 3400, "ay": 1760, "q": 1}],
  [0, 1, {"t": "cast", "k": "s1", "ax": 3800, "ay": 1880, "q": 1}],
  [1, 6, {"t": "cast", "k": "s1", "q": 1}],
  [1, 3, {"t": "in", "mx": 1, "my": 0, "q": 1}],
  [3, 3, {"t": "in", "mx": 0, "my": 0, "q": 2}],
  [4, 2, {"t": "cast", "k": "s1", "ax": 3800, "ay": 2000}],
  [5, 7, {"t": "cast", "k": "s1", "ax": 3400, "ay": 2000, "q": 1}],
  [6, 4, {"t": "cast", "k": "spell", "ax": 3800, "ay": 2240, "q": 1}],
  [6, 3, {"t": "cast", "k": "s1", "ax": 3800, "ay": 2120, "q": 3}],
  [8, 8, {"t": "cast", "k": "s1"}],
  [10, 9, {"t": "cast", "k": "s1", "ax": 3400, "ay": 2240, "q": 1}],
  [12, 1, {"t": "cast", "k": "atk", "q": 2}],
  [12, 7, {"t": "cast", "k": "atk", "q": 2}],
  [14, 0, {"t": "cast", "k": "ult", "ax": 3800, "ay": 1760, "q": 2}],
  [20, 0, {"t": "evoluir", "k": "s2", "q": 3}],
  [21, 0, {"t": "cast", "k": "s2", "ax": 3800, "ay": 1760, "q": 4}],
  [30, 6, {"t": "cast", "k": "spell", "q": 2}],
  [30, 9, {"t": "cast", "k": "s1", "ax": 3400, "ay": 2240, "q": 2}],
  [45, 5, {"t": "in", "mx": -1, "my": 0.2, "q": 2}],
  [50, 5, {"t": "in", "mx": 0, "my": 0, "q": 3}],
  [52, 5, {"t": "cast", "k": "s1", "q": 4}],
  [90, 0, {"t": "cast", "k": "s1", "ax": 3800, "ay": 1880, "q": 5}],
  [90, 6, {"t": "cast", "k": "s1", "ax": 3400, "ay": 1880, "q": 3}],
  [120, 1, {"t": "cast", "k": "s1", "q": 3}],
  [120, 7, {"t": "cast", "k": "s1", "q": 3}],
  [150, 3, {"t": "cast", "k": "s1", "ax": 3800, "ay": 2120, "q": 4}],
  [150, 4, {"t": "cast", "k": "s1", "ax": 3800, "ay": 2240, "q": 2}],
  [180, 9, {"t": "cast", "k": "s1", "q": 3}],
  [210, 0, {"t": "cast", "k": "s1", "q": 6}],
  [210, 5, {"t": "cast", "k": "s1", "ax": 3400, "ay": 1760, "q": 5}]
])";

std::vector<ComandoAgendado> lerLog(const char* texto) {
  std::vector<ComandoAgendado> r;
  for (const Json& e : Json::parse(texto)) r.push_back({e[0].get<int>(), e[1].get<int>(), e[2]});
  return r;
}

uint64_t fnv(uint64_t h, const std::string& texto) {
  for (unsigned char c : texto) h = (h ^ c) * 1099511628211ull;
  return h;
}

// Where the heroes start: at their bases, or in two facing lines of five in the middle of the
// arena, team 0 on the left at x 3400 and team 1 on the right at x 3800, 120 apart from y 1760.
enum class Inicio { bases, meio };

void arrumar(Partida& p, Inicio inicio) {
  if (inicio == Inicio::bases) return;
  std::array<int, 2> n{0, 0};
  for (Heroi* h : p.herois) {
    const double x = h->time == 0 ? 3400 : 3800;
    const double y = 1760 + 120 * n[static_cast<size_t>(h->time)]++;
    const V2 c = p.mapa.maisProximoAndavel(x, y, h->raio);
    h->x = c.x;
    h->y = c.y;
  }
}

struct Fluxo {
  uint64_t hash = 14695981039346656037ull;
  int lancamentos = 0;  // accepted skill casts (their "s" effects)
  double dano = 0;      // health the heroes lost, over all steps
};

// Runs a match through the script and hashes the messages an owner sends: after every step the
// snapshot of one player per team and each team's events; once per second every player's
// snapshot and the scoreboard; the end.
Fluxo fluxo(const std::vector<ComandoAgendado>& comandos, int passos, int64_t seed, Inicio inicio = Inicio::bases) {
  std::vector<JogadorCfg> r = apoio::roster(5, 5);
  for (size_t i = 0; i < r.size(); ++i) r[i].bot = i % 3 == 2;
  auto p = apoio::partida("classica", r, apoio::todas(), seed);
  arrumar(*p, inicio);
  Fluxo f;
  uint64_t& h = f.hash;
  size_t proximo = 0;
  for (int passo = 0; passo < passos && !p->vencedor; ++passo) {
    for (; proximo < comandos.size() && comandos[proximo].passo == passo; ++proximo)
      p->entrada(comandos[proximo].slot, comandos[proximo].corpo);
    std::vector<double> vidas;
    for (const Heroi* heroi : p->herois) vidas.push_back(heroi->vida);
    p->passo();
    for (size_t i = 0; i < vidas.size(); ++i) f.dano += std::max(0.0, vidas[i] - p->herois[i]->vida);
    for (const Fx& e : p->fx) f.lancamentos += e.tipo == "s";
    const bool segundo = p->tick % 15 == 0;
    for (const Heroi* heroi : p->herois)
      if (segundo || heroi->slot == 0 || heroi->slot == 5) h = fnv(h, retrato::retratoPara(*p, heroi->slot).dump());
    for (int time = 0; time < 2; ++time)
      if (const auto ev = retrato::eventosPara(*p, time)) h = fnv(h, ev->dump());
    if (segundo) h = fnv(h, retrato::placar(*p).dump());
    if (p->vencedor) h = fnv(h, retrato::mensagemFim(*p).dump());
  }
  return f;
}

TEST(PartidaDeterminismo, MesmoFluxoDeMensagens) {
  constexpr int kPassos = 600;
  const std::vector<ComandoAgendado> comandos = roteiro(kPassos);
  EXPECT_EQ(fluxo(comandos, kPassos, 77).hash, fluxo(comandos, kPassos, 77).hash);

  // The hash does see the commands: one signal more changes the stream.
  constexpr int kCurto = 60;
  std::vector<ComandoAgendado> outro = comandos;
  outro.insert(outro.begin(), {0, 0, {{"t", "sinal"}, {"tipo", "ok"}}});
  EXPECT_NE(fluxo(comandos, kCurto, 77).hash, fluxo(outro, kCurto, 77).hash);
}

// Ten bots and no commands at all: the bots draw from the match's generator at fixed points, so
// the same seed gives the same match and another seed another one.
TEST(PartidaDeterminismo, PartidaSoDeBots) {
  const auto hash = [](int64_t seed) {
    auto p = apoio::partida("classica", apoio::roster(5, 5, true), apoio::todas(), seed);
    uint64_t h = 14695981039346656037ull;
    int itens = 0;
    for (int passo = 0; passo < 900 && !p->vencedor; ++passo) {
      p->passo();
      if (p->tick % 15 == 0) h = fnv(h, retrato::retratoPara(*p, p->tick / 15 % 10).dump());
    }
    h = fnv(h, retrato::placar(*p).dump());
    for (const Heroi* heroi : p->herois) itens += static_cast<int>(heroi->itens.size());
    EXPECT_GT(itens, 0);  // the bots did play: they shopped
    return h;
  };
  const uint64_t a = hash(31);
  EXPECT_EQ(hash(31), a);
  EXPECT_NE(hash(32), a);
}

TEST(PartidaDeterminismo, LancamentosDeUmLogFixo) {
  constexpr int kPassos = 300;
  const std::vector<ComandoAgendado> log = lerLog(kLogLancamentos);
  const Fluxo a = fluxo(log, kPassos, 91, Inicio::meio);
  const Fluxo b = fluxo(log, kPassos, 91, Inicio::meio);
  EXPECT_EQ(a.hash, b.hash);
  EXPECT_EQ(a.lancamentos, b.lancamentos);
  EXPECT_EQ(a.dano, b.dano);
  // The log really casts and the casts really hit.
  EXPECT_GE(a.lancamentos, 10);
  EXPECT_GT(a.dano, 0);

  // The same log with one cast aimed elsewhere gives another stream.
  std::vector<ComandoAgendado> outro = log;
  outro[0].corpo["ay"] = 1500;
  EXPECT_NE(fluxo(outro, kPassos, 91, Inicio::meio).hash, a.hash);
}

}  // namespace
