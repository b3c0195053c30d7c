#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "partida.hpp"
#include "partida_apoio.hpp"

namespace {

using apoio::Regras;

// Puts the hero at a distance d to the right of its team's platform.
void afastar(Partida& p, Heroi& h, double d) {
  const V2 pl = p.arena.plataformas[static_cast<size_t>(h.time)];
  h.x = pl.x + d;
  h.y = pl.y;
}

TEST(PartidaRegras, OndeSePodeComprar) {
  const double r = arenas::arenaPorId("vale").raioPlataforma;
  struct Caso {
    const char* modo;
    bool r191;
    double tempo, distancia;
    bool vivo, pode;
  };
  const double rc = arenas::arenaPorId("ponte_caos").raioPlataforma;
  const Caso casos[] = {
      {"classica", false, 500, 5000, true, true},  // without rule set 191: anywhere
      {"classica", true, 500, 1.6 * r - 0.01, true, true},
      {"classica", true, 500, 1.6 * r, true, false},  // strict
      {"classica", true, 500, 5000, false, true},     // the dead shop anywhere
      {"ponte_caos", false, 34.9, rc - 1, true, true},
      {"ponte_caos", false, 35, rc - 1, true, false},
      {"ponte_caos", false, 10, rc, true, false},
      {"ponte_caos", false, 900, 3000, false, true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.modo) + " " + std::to_string(c.tempo) + " " + std::to_string(c.distancia));
    auto p = apoio::partida(c.modo, apoio::roster(1, 1), {.r191 = c.r191});
    Heroi& h = *p->herois[1];
    afastar(*p, h, -c.distancia);
    h.vivo = c.vivo;
    p->tempo = c.tempo;
    EXPECT_EQ(p->podeComprar(h), c.pode);
  }
}

TEST(PartidaRegras, RankMaximo) {
  auto p = apoio::partida("classica", apoio::roster(1, 1), {.r200 = true, .taticas = true});
  Heroi& h = *p->herois[0];
  struct Caso {
    int nivel;
    const char* quarta;  // null = no fourth action
    int s1, s3, ult;
  };
  const Caso casos[] = {
      {1, nullptr, 1, 1, 0}, {2, nullptr, 1, 1, 0}, {3, nullptr, 2, 2, 0},  {4, nullptr, 2, 2, 0},
      {5, nullptr, 3, 3, 1}, {8, nullptr, 4, 4, 1}, {9, nullptr, 4, 4, 2},  {12, nullptr, 4, 4, 2},
      {13, "s3", 4, 4, 3},   {15, "s3", 4, 4, 3},   {9, "spell", 5, 0, 2}, {15, "spell", 5, 0, 3},
      {1, "spell", 1, 0, 0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nivel);
    h.nivel = c.nivel;
    h.quarta = c.quarta ? std::optional<std::string>(c.quarta) : std::nullopt;
    EXPECT_EQ(p->rankMax(h, "s1"), c.s1);
    EXPECT_EQ(p->rankMax(h, "s2"), c.s1);
    EXPECT_EQ(p->rankMax(h, "s3"), c.s3);
    EXPECT_EQ(p->rankMax(h, "ult"), c.ult);
  }
}

TEST(PartidaRegras, PodeEvoluir) {
  auto p = apoio::partida("classica", apoio::roster(1, 1), {.r200 = true});
  Heroi& h = *p->herois[0];
  h.nivel = 2;
  EXPECT_FALSE(p->podeEvoluir(h, "s2"));  // no point
  h.pontos = 1;
  EXPECT_FALSE(p->podeEvoluir(h, "s1"));  // already at 1
  EXPECT_TRUE(p->podeEvoluir(h, "s2"));
  EXPECT_TRUE(p->podeEvoluir(h, "s3"));
  EXPECT_FALSE(p->podeEvoluir(h, "ult"));
  EXPECT_FALSE(p->podeEvoluir(h, "spell"));
  EXPECT_FALSE(p->podeEvoluir(h, "atk"));
  h.nivel = 5;
  EXPECT_TRUE(p->podeEvoluir(h, "ult"));
  h.ranks = {{"s1", 1}};  // a missing key counts as rank 0
  EXPECT_TRUE(p->podeEvoluir(h, "s2"));

  auto q = apoio::partida("classica", apoio::roster(1, 1));  // without rule set 200
  q->herois[0]->pontos = 3;
  q->herois[0]->nivel = 9;
  for (const char* k : {"s1", "s2", "s3", "ult"}) EXPECT_FALSE(q->podeEvoluir(*q->herois[0], k)) << k;
}

// The lane towers of team 0 on the vale's top lane, by tier.
std::vector<Torre*> torresDaRota(Partida& p, int time, const std::string& rota) {
  std::vector<Torre*> r;
  for (Torre* t : p.torres)
    if (t->time == time && t->rota == rota) r.push_back(t);
  std::sort(r.begin(), r.end(), [](const Torre* a, const Torre* b) { return a->nivel < b->nivel; });
  return r;
}

TEST(PartidaRegras, TorresCaemDeForaParaDentro) {
  auto p = apoio::partida("classica", apoio::roster(1, 1));
  const auto top = torresDaRota(*p, 0, "top");
  ASSERT_EQ(top.size(), 3u);
  EXPECT_TRUE(p->podeAtacarEstrutura(*top[0]));
  EXPECT_FALSE(p->podeAtacarEstrutura(*top[1]));
  EXPECT_FALSE(p->podeAtacarEstrutura(*top[2]));
  top[0]->vivo = false;
  EXPECT_TRUE(p->podeAtacarEstrutura(*top[1]));
  EXPECT_FALSE(p->podeAtacarEstrutura(*top[2]));  // a living tier-1 still guards tier 2
  EXPECT_FALSE(p->_rotaAberta(0, "top"));
  EXPECT_FALSE(p->podeAtacarEstrutura(*p->nucleos[0]));
  top[1]->vivo = false;
  top[2]->vivo = false;
  EXPECT_TRUE(p->_rotaAberta(0, "top"));
  EXPECT_FALSE(p->_rotaAberta(1, "top"));
  EXPECT_FALSE(p->_rotaAberta(0, "nenhuma"));  // a lane without towers is never open
  EXPECT_TRUE(p->podeAtacarEstrutura(*p->nucleos[0]));
  EXPECT_FALSE(p->podeAtacarEstrutura(*p->nucleos[1]));
}

TEST(PartidaRegras, InibidoresENucleoComRegras205) {
  auto p = apoio::partida("classica", apoio::roster(1, 1), {.r200 = true, .r205 = true});
  const auto meio = torresDaRota(*p, 1, "meio");
  Torre* inib = nullptr;
  for (Torre* i : p->inibidores)
    if (i->time == 1 && i->rota == "meio") inib = i;
  ASSERT_NE(inib, nullptr);
  EXPECT_FALSE(p->podeAtacarEstrutura(*inib));
  for (Torre* t : meio) t->vivo = false;
  EXPECT_TRUE(p->podeAtacarEstrutura(*inib));
  // The core looks only at its inhibitors: a dead innermost tower is not enough.
  EXPECT_FALSE(p->podeAtacarEstrutura(*p->nucleos[1]));
  inib->vivo = false;
  EXPECT_TRUE(p->podeAtacarEstrutura(*p->nucleos[1]));
  // A dead inhibitor on a lane that closed again (its tower back) does not open the core.
  meio.back()->vivo = true;
  EXPECT_FALSE(p->podeAtacarEstrutura(*p->nucleos[1]));
}

TEST(PartidaRegras, NucleoSemTorresENaPonteDoCaos) {
  // A team without lane towers has its core open from the start...
  auto p = apoio::partida("classica", apoio::roster(1, 1));
  for (Torre* t : p->torres) t->time = 0;
  EXPECT_TRUE(p->podeAtacarEstrutura(*p->nucleos[1]));
  // ...and an inhibitor on a lane without towers of its team is never open.
  Torre inib(99, 11, 1, "top", 3, 0, 0, 58);
  EXPECT_FALSE(p->podeAtacarEstrutura(inib));

  // On the chaos bridge the cores are sealed until 720 s.
  auto c = apoio::partida("ponte_caos", apoio::roster(1, 1));
  for (Torre* t : c->torres) t->vivo = false;
  c->tempo = 719.99;
  EXPECT_FALSE(c->podeAtacarEstrutura(*c->nucleos[0]));
  c->tempo = 720;
  EXPECT_TRUE(c->podeAtacarEstrutura(*c->nucleos[0]));
}

TEST(PartidaRegras, NucleoPelaTorreMaisInternaDeCadaRota) {
  // On equal tiers the later tower of the lane is the innermost one.
  auto p = apoio::partida("ponte", apoio::roster(1, 1));
  std::vector<Torre*> minhas;
  for (Torre* t : p->torres)
    if (t->time == 0) minhas.push_back(t);
  ASSERT_EQ(minhas.size(), 2u);
  for (Torre* t : minhas) t->nivel = 1;
  minhas[0]->vivo = false;
  EXPECT_FALSE(p->podeAtacarEstrutura(*p->nucleos[0]));
  minhas[0]->vivo = true;
  minhas[1]->vivo = false;
  EXPECT_TRUE(p->podeAtacarEstrutura(*p->nucleos[0]));
}

TEST(PartidaRegras, MultiplicadorDeRecarga) {
  Balanceamento bal;
  bal.skillRecarga = 1.2;
  bal.eventoRecarga = 0.8;
  EXPECT_EQ(apoio::partida("classica", apoio::roster(1, 1), {.r200 = true}, 1, bal)->recargaMult(), 1.2);
  EXPECT_EQ(apoio::partida("evento", apoio::roster(1, 1), {.r200 = true}, 1, bal)->recargaMult(), 1.2 * 0.8);
}

TEST(PartidaRegras, Nota) {
  auto p = apoio::partida("classica", apoio::roster(2, 1));
  Heroi& a = *p->herois[0];
  Heroi& b = *p->herois[1];
  EXPECT_EQ(p->nota(a), 4.0);  // nothing done, no winner
  p->vencedor = 1;
  EXPECT_EQ(p->nota(a), 4.0);
  EXPECT_EQ(p->nota(*p->herois[2]), 5.5);

  a.abates = 1;
  a.mortes = 3;
  a.assistencias = 1;
  a.danoHerois = 3000;
  b.danoHerois = 1000;
  a.danoTorres = 2000;
  a.cura = 400;
  a.danoRecebido = 6000;
  p->abatesTime[0] = 5;
  p->vencedor = 0;
  const double esperado = 1.1 * 1 + 4 + 0.7 * 1 - 0.9 * 3 + 3.0 * 2 / 5 + 6 * 3000.0 / 4001 + 2000.0 / 4000 +
                          400.0 / 4000 + 6000.0 / 12000 + 1.5;
  EXPECT_EQ(p->nota(a), esperado);
  EXPECT_NEAR(esperado, 11.39, 0.01);
  a.abates = 30;
  EXPECT_EQ(p->nota(a), 15);
  a.abates = 0;
  a.mortes = 40;
  EXPECT_EQ(p->nota(a), 0);
}

}  // namespace
