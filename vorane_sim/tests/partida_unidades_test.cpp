/*
 * Pins the starting state and small rules of the unit types that the match builds on: heroes,
 * towers, creeps, monsters, camps and the small ordered map. Units are built directly, without a
 * match, so nothing here depends on a clock or an arena. The numeric type decides what counts as
 * creep, structure or beast, while the como functions tell which class an object really is.
 */
#include "unidades.hpp"

#include <gtest/gtest.h>

namespace {

TEST(Unidades, ValoresIniciais) {
  const Unidade u(7, 13, 1, 10, 20, 30);
  EXPECT_EQ(u.classe, ClasseUnidade::unidade);
  EXPECT_TRUE(u.vivo);
  EXPECT_EQ(u.vida, 1);
  EXPECT_EQ(u.vidaMax, 1);
  EXPECT_EQ(u.arbusto, -1);
  EXPECT_EQ(u.visivelPor, (std::array<bool, 2>{false, false}));
  // The times start in the past, so at match time 0 a death or hit already lies 99 s back and an
  // attack or step 9 s.
  EXPECT_EQ(u.morreuEm, -99);
  EXPECT_EQ(u.atingidoEm, -99);
  EXPECT_EQ(u.ultimoAtaque, -9);
  EXPECT_EQ(u.ultimoPasso, -9);
  EXPECT_EQ(u.velAtaque, 1);
  EXPECT_EQ(u.alcance, 100);
  EXPECT_EQ(u.lado, 1);
  EXPECT_EQ(u.alvo, nullptr);
}

TEST(Unidades, ClassesDosTipos) {
  struct Caso {
    int tipo;
    bool tropa, estrutura, fera;
  };
  const Caso casos[] = {
      {0, false, false, false}, {1, true, false, false},  {2, true, false, false},   {3, true, false, false},
      {4, false, true, false},  {5, false, true, false},  {6, false, false, true},   {7, false, false, true},
      {8, false, false, true},  {9, false, false, true},  {10, false, false, false}, {11, false, true, false},
      {12, true, false, false}, {13, false, false, false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.tipo);
    const Unidade u(1, c.tipo, 0, 0, 0, 10);
    EXPECT_EQ(u.ehTropa(), c.tropa);
    EXPECT_EQ(u.estrutura(), c.estrutura);
    EXPECT_EQ(u.ehFera(), c.fera);
  }
}

TEST(Unidades, Olhar) {
  Unidade u(1, 1, 0, 0, 0, 10);
  // A vector this short is ignored. Its angle of about 39 degrees would otherwise round to
  // direction 1.
  u.olhar(0.0005, 0.0004);
  EXPECT_EQ(u.lado, 1);
  EXPECT_EQ(u.direcao, 0);
  u.olhar(-1, 0);
  EXPECT_EQ(u.lado, -1);
  EXPECT_EQ(u.direcao, 4);
  // The angle is -90 degrees, -2 eighths of a turn, which wraps modulo 8 to 6.
  u.olhar(0, -1);
  EXPECT_EQ(u.lado, 1);  // dx = 0 counts as facing right
  EXPECT_EQ(u.direcao, 6);
  u.olhar(0, 1);
  EXPECT_EQ(u.direcao, 2);
  u.olhar(-1, -0.01);  // atan2 just below -pi rounds to -4, taken modulo 8
  EXPECT_EQ(u.direcao, 4);
  u.olhar(1, -1);
  EXPECT_EQ(u.direcao, 7);
}

TEST(Unidades, HeroiNovo) {
  const HeroiDef& def = herois::heroiPorId("aegis");
  Heroi h(5, def, 3, 1, 15, 100, 200);
  EXPECT_EQ(h.classe, ClasseUnidade::heroi);
  EXPECT_EQ(h.tipo, 0);
  EXPECT_EQ(h.raio, def.raio);
  EXPECT_EQ(h.velProjetil, def.velProjetil);
  EXPECT_EQ(h.slot, 3);
  EXPECT_EQ(h.time, 1);
  EXPECT_EQ(h.centelha, "salto");
  EXPECT_EQ(h.ressonancia->id, "assalto");
  EXPECT_EQ(h.vigiasCargas, 2);
  EXPECT_EQ(h.dificuldade, 2);
  EXPECT_EQ(h.ultimoAlvoGolpe, -1);
  EXPECT_EQ(h.ultimoAbateEm, -99);
  EXPECT_EQ(h.lancouEm, -9);
  // The maps keep insertion order, so this pins the order in which loops meet the keys as well as
  // the set of keys.
  std::vector<std::string> chaves;
  for (const auto& [k, v] : h.ranks) chaves.push_back(k);
  EXPECT_EQ(chaves, (std::vector<std::string>{"s1", "s2", "s3", "ult"}));
  chaves.clear();
  for (const auto& [k, v] : h.recargas) chaves.push_back(k);
  EXPECT_EQ(chaves, (std::vector<std::string>{"s1", "s2", "s3", "ult", "spell", "ativo"}));
  EXPECT_EQ(h.comoHeroi(), &h);
  EXPECT_EQ(h.comoTorre(), nullptr);
}

TEST(Unidades, XpProximoEBuffs) {
  Heroi h(1, herois::heroiPorId("aegis"), 0, 0, 15, 0, 0);
  EXPECT_EQ(h.xpProximo(), 138);
  h.nivel = 14;
  EXPECT_EQ(h.xpProximo(), 892);
  // Level 15 is the last one: no further experience is asked for.
  h.nivel = 15;
  EXPECT_EQ(h.xpProximo(), 0);
  EXPECT_FALSE(h.temBuff("furia"));
  h.buffs.push_back({.nome = "furia", .ate = 10});
  EXPECT_TRUE(h.temBuff("furia"));
  EXPECT_FALSE(h.temBuff("fluxo"));
}

TEST(Unidades, FeraTorreTropaEAcampamento) {
  Fera f(9, 10, "reliquia_1", 0, 300, 400, 40);
  // Team 2 is neutral, neither of the two playing teams.
  EXPECT_EQ(f.time, 2);
  EXPECT_EQ(f.casaX, 300);
  EXPECT_EQ(f.casaY, 400);
  EXPECT_FALSE(f.ehFera());  // the relic
  EXPECT_EQ(f.comoFera(), &f);

  Torre t(2, 11, 0, "top", 3, 0, 0, 58);
  EXPECT_EQ(t.rota, "top");
  EXPECT_EQ(t.nivel, 3);
  EXPECT_EQ(t.ultimoHeroiAlvo, -1);
  EXPECT_EQ(t.comoTorre(), &t);

  Tropa c(3, 2, 1, "meio", {1, 2, 3, 4}, 0, 0, 20);
  EXPECT_EQ(c.passo, 0);
  EXPECT_EQ(c.caminho.size(), 4u);

  Acampamento a;
  EXPECT_FALSE(a.vivo());
  // The camp holds a plain pointer and works out vivo from its monsters, so the death of f shows
  // without updating the camp.
  a.feras.push_back(&f);
  EXPECT_TRUE(a.vivo());
  f.vivo = false;
  EXPECT_FALSE(a.vivo());
}

TEST(Unidades, MapaPequenoGuardaOrdemDeInsercao) {
  MapaPequeno<int, double> m;
  m[7] = 1;
  m[2] = 2;
  // Writing to an existing key changes its value but keeps its place, so 7 stays first.
  m[7] = 3;
  ASSERT_EQ(m.size(), 2u);
  EXPECT_EQ(m.begin()->first, 7);
  EXPECT_EQ(m.valor(7), 3);
  // Looking up a missing key returns the fallback without inserting it, as the next check
  // confirms.
  EXPECT_EQ(m.valor(5, -1.0), -1);
  EXPECT_FALSE(m.contem(5));
}

}  // namespace
