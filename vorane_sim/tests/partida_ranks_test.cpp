// Skill ranks gained by levelling: the fixed order, skill points and their spending.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "partida.hpp"
#include "partida_apoio.hpp"

namespace {

using apoio::Regras;

// The key whose rank rose between two rank maps, or "-" when none did.
std::string subiu(const MapaPequeno<std::string, int>& antes, const MapaPequeno<std::string, int>& depois) {
  for (const auto& [chave, rank] : depois)
    if (rank > antes.valor(chave, 0)) return chave;
  return "-";
}

// Experience that, after the match's multiplier, is a little more than `xp`.
double bruto(const Partida& p, double xp) { return (xp + 0.25) / p._xpMult(); }

// Levels the hero from 1 to 15 one level at a time and lists, per level, the key that rose.
std::vector<std::string> ordemDeSubida(Partida& p, Heroi& h) {
  std::vector<std::string> r;
  for (int n = h.nivel; n < 15; ++n) {
    const auto antes = h.ranks;
    p.darXp(h, bruto(p, h.xpProximo() - h.xp));
    EXPECT_EQ(h.nivel, n + 1);
    r.push_back(subiu(antes, h.ranks));
  }
  return r;
}

TEST(PartidaRanks, OrdemFixaSemRegras200) {
  auto p = apoio::partida("classica", apoio::roster(1, 1));
  Heroi& h = *p->herois[0];
  EXPECT_EQ(ordemDeSubida(*p, h), (std::vector<std::string>{"s2", "s1", "ult", "s2", "s1", "s2", "ult", "s1", "s2",
                                                            "s1", "ult", "s2", "-", "-"}));
  EXPECT_EQ(h.ranks, (MapaPequeno<std::string, int>{{"s1", 5}, {"s2", 5}, {"s3", 0}, {"ult", 3}}));
  EXPECT_EQ(h.pontos, 0);
  // Points are never granted and "evoluir" is refused.
  h.pontos = 1;
  h.ranks["s3"] = 0;
  EXPECT_FALSE(p->evoluir(h, "s3"));
  EXPECT_EQ(h.ranks.valor("s3"), 0);
  EXPECT_EQ(h.pontos, 1);
}

// Rule set 200 with automatic spending: the ultimate whenever its bound allows, else the lowest
// basic skill, the earlier key on equal ranks.
TEST(PartidaRanks, EscolhaAutomatica) {
  struct Caso {
    const char* quarta;
    std::vector<std::string> ordem;
    MapaPequeno<std::string, int> ranks;
    int sobra;
  };
  const Caso casos[] = {
      {"s3",
       {"s2", "s3", "s1", "ult", "s2", "s3", "s1", "ult", "s2", "s3", "s1", "ult", "s2", "s3"},
       {{"s1", 4}, {"s2", 4}, {"s3", 4}, {"ult", 3}},
       0},
      {"spell",
       {"s2", "s1", "s2", "ult", "s1", "s2", "s1", "ult", "s2", "s1", "s2", "ult", "-", "-"},
       {{"s1", 5}, {"s2", 5}, {"s3", 0}, {"ult", 3}},
       2},  // nothing may rise at 14 and 15: the points wait
  };
  for (const Caso& c : casos) {
    for (const bool bot : {false, true}) {
      SCOPED_TRACE(std::string(c.quarta) + (bot ? " bot" : " auto_evoluir"));
      std::vector<JogadorCfg> r = apoio::roster(1, 1);
      r[0].bot = bot;
      r[0].quarta = c.quarta;
      auto p = apoio::partida("classica", r, {.r200 = true, .taticas = true});
      Heroi& h = *p->herois[0];
      ASSERT_EQ(h.quarta, c.quarta);
      EXPECT_EQ(h.autoEvoluir, bot);  // bots start with it set
      h.autoEvoluir = true;
      EXPECT_EQ(ordemDeSubida(*p, h), c.ordem);
      EXPECT_EQ(h.ranks, c.ranks);
      EXPECT_EQ(h.pontos, c.sobra);
    }
  }
}

TEST(PartidaRanks, EvoluirPontoAPonto) {
  auto p = apoio::partida("classica", apoio::roster(1, 1), {.r200 = true});
  Heroi& h = *p->herois[0];
  EXPECT_FALSE(h.autoEvoluir);
  p->darXp(h, bruto(*p, 138));
  ASSERT_EQ(h.nivel, 2);
  EXPECT_EQ(h.pontos, 1);  // a human keeps the point

  // Level 2: "s2" or "s3" (bound 1), not "s1" (already 1) nor "ult" (bound 0 below level 5).
  // A refusal changes nothing and emits nothing.
  p->fx.clear();
  for (const char* chave : {"s1", "ult", "spell", "atk", ""}) {
    EXPECT_FALSE(p->podeEvoluir(h, chave)) << chave;
    EXPECT_FALSE(p->evoluir(h, chave)) << chave;
  }
  EXPECT_TRUE(p->podeEvoluir(h, "s2"));
  EXPECT_TRUE(p->podeEvoluir(h, "s3"));
  EXPECT_TRUE(p->fx.empty());
  EXPECT_EQ(h.pontos, 1);

  EXPECT_TRUE(p->evoluir(h, "s3"));
  EXPECT_EQ(h.ranks.valor("s3"), 1);
  EXPECT_EQ(h.pontos, 0);
  ASSERT_EQ(p->fx.size(), 1u);
  EXPECT_EQ(p->fx[0].tipo, "ev");
  EXPECT_EQ(p->fx[0].time, h.time);
  EXPECT_EQ(p->fx[0].x, h.x);
  EXPECT_EQ(p->fx[0].dados, (std::vector<double>{static_cast<double>(h.id), 2}));
  // No point left.
  EXPECT_FALSE(p->evoluir(h, "s2"));
  EXPECT_EQ(p->fx.size(), 1u);

  // The command goes through the same rule.
  p->darXp(h, bruto(*p, 196));
  p->entrada(0, {{"t", "evoluir"}, {"k", "ult"}});
  p->passo();
  EXPECT_EQ(h.pontos, 1);
  p->entrada(0, {{"t", "evoluir"}, {"k", "s1"}});
  p->passo();
  EXPECT_EQ(h.pontos, 0);
  EXPECT_EQ(h.ranks.valor("s1"), 2);
}

TEST(PartidaRanks, LigarAutoEvoluirGastaOsPontos) {
  auto p = apoio::partida("classica", apoio::roster(1, 1), {.r200 = true});
  Heroi& h = *p->herois[0];
  p->darXp(h, bruto(*p, 138 + 196 + 254));
  ASSERT_EQ(h.nivel, 4);
  ASSERT_EQ(h.pontos, 3);
  p->entrada(0, {{"t", "auto_evoluir"}, {"on", true}});
  p->passo();
  EXPECT_TRUE(h.autoEvoluir);
  EXPECT_EQ(h.pontos, 0);
  EXPECT_EQ(h.ranks, (MapaPequeno<std::string, int>{{"s1", 2}, {"s2", 1}, {"s3", 1}, {"ult", 0}}));
  // From now on every level-up spends its point at once.
  p->darXp(h, bruto(*p, 312));
  EXPECT_EQ(h.pontos, 0);
  EXPECT_EQ(h.ranks.valor("ult"), 1);
}

TEST(PartidaRanks, NivelInicialPassaPelaRegra) {
  // The ruin's chaos mode starts at level 3.
  auto p = apoio::partida("caos", apoio::roster(1, 1, true), {.r200 = true});
  for (const Heroi* h : p->herois) {
    EXPECT_EQ(h->nivel, 3);
    EXPECT_EQ(h->pontos, 0);
    EXPECT_EQ(h->ranks, (MapaPequeno<std::string, int>{{"s1", 1}, {"s2", 1}, {"s3", 1}, {"ult", 0}}));
  }
  auto q = apoio::partida("caos", apoio::roster(1, 1));
  EXPECT_EQ(q->herois[0]->ranks, (MapaPequeno<std::string, int>{{"s1", 2}, {"s2", 1}, {"s3", 0}, {"ult", 0}}));
}

}  // namespace
