// The hero ratings: the shipped table's reference hero, the exact ends of each scale, and the
// raw measures of crafted definitions (cooldown 0, stun with shield, four heals, the lighter
// effects, the supportive passives).
#include "src/telas/colecao/herois/atributos_heroi.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// Pins the ratings of one shipped hero to fixed numbers, so any change to the table, to a measure
// or to the scale shows up here. Ratings run up to 1 and are drawn as ten segments: 0.314 gives
// 3.14, hence 3, and 0.646 gives 6.46, hence 6.
TEST(AtributosHeroi, HeroiDeReferenciaDaTabela) {
  const AtributosHeroi a = AtributosHeroi::de(herois::heroiPorId("aegis"));
  // The shipped table's damage numbers put aegis a little above the first quarter of the scale.
  EXPECT_NEAR(a.dano, 0.314, 0.0005);
  EXPECT_NEAR(a.resistencia, 0.646, 0.0005);
  EXPECT_DOUBLE_EQ(a.utilidade, 1.0);
  // Difficulty is the hero's level over 3, so level 1 gives 1/3. Unlike the other ratings it has
  // no 0.15 floor and does not depend on the rest of the table.
  EXPECT_NEAR(a.dificuldade, 1.0 / 3, 1e-12);
  EXPECT_EQ(AtributosHeroi::segmentos(a.dano), 3);
  EXPECT_EQ(AtributosHeroi::segmentos(a.resistencia), 6);
  EXPECT_EQ(AtributosHeroi::segmentos(a.utilidade), 10);
  EXPECT_EQ(AtributosHeroi::segmentos(a.dificuldade), 3);
}

// Finds the heroes with the highest and lowest raw measure by scanning the shipped table, then
// asks for their ratings. The comparison is EXPECT_EQ on doubles, so the scaling has to land
// exactly on 1.0 and 0.15, with no rounding residue.
TEST(AtributosHeroi, ExtremosDeCadaMedidaSaoExatamenteUmEQuinzeCentesimos) {
  using Medida = double (*)(const HeroiDef&);
  using Nota = double AtributosHeroi::*;
  // Pairs each raw measure with the rating field it feeds, so one loop covers all three.
  // Difficulty is left out because it is not scaled against the table.
  const std::vector<std::pair<Medida, Nota>> medidas{{&AtributosHeroi::_dano, &AtributosHeroi::dano},
                                                     {&AtributosHeroi::_resistencia, &AtributosHeroi::resistencia},
                                                     {&AtributosHeroi::_utilidade, &AtributosHeroi::utilidade}};
  for (const auto& [medida, nota] : medidas) {
    const HeroiDef* maior = &herois::tabelaHerois[0];
    const HeroiDef* menor = maior;
    for (const HeroiDef& h : herois::tabelaHerois) {
      if (medida(h) > medida(*maior)) maior = &h;
      if (medida(h) < medida(*menor)) menor = &h;
    }
    EXPECT_EQ(AtributosHeroi::de(*maior).*nota, 1.0) << maior->id;
    EXPECT_EQ(AtributosHeroi::de(*menor).*nota, 0.15) << menor->id;
  }
}

// The cache size is read after the first lookup, since earlier tests may already have filled the
// cache. A second lookup of the same hero must not add an entry.
TEST(AtributosHeroi, CachePorHeroiNaoRecalcula) {
  const HeroiDef& h = herois::heroiPorId("vex");
  const AtributosHeroi a = AtributosHeroi::de(h);
  const std::size_t n = AtributosHeroi::emCache();
  const AtributosHeroi b = AtributosHeroi::de(h);
  EXPECT_EQ(AtributosHeroi::emCache(), n);
  EXPECT_EQ(a.dano, b.dano);
  EXPECT_EQ(a.utilidade, b.utilidade);
}

// A hero with no attack, no skill amounts, no effects and a passive that adds nothing.
HeroiDef neutro() {
  HeroiDef h = herois::tabelaHerois[0];
  h.ataque = h.ataqueNivel = h.velAtaque = h.velAtaqueNivel = 0;
  h.passiva.tipo = TipoPassiva::enesimoGolpe;
  // Clears each skill but keeps its id. The cooldown of 10 becomes the divisor for skill damage in
  // the cases that don't set their own.
  for (SkillDef* s : {&h.s1, &h.s2, &h.s3, &h.ult}) {
    const std::string_view id = s->id;
    *s = SkillDef{};
    s->id = id;
    s->recarga = 10;
  }
  return h;
}

// Each case changes one aspect of the neutral hero, so the expected value is that aspect's
// contribution alone. Basic attacks count 14 level steps: (50 + 14 * 5) * (1 + 14 * 0.05) = 204.
// Skill damage adds four rank steps and divides by the cooldown: (200 + 4 * 25) / 10 = 30. A root
// is worth 1.5 and four heals or shields 4.8, or 1.2 apiece, which fits 2.7 for a stun with a
// shield.
TEST(AtributosHeroi, MedidasDeDefinicoesFeitasAMao) {
  struct Caso {
    const char* nome;
    std::function<void(HeroiDef&)> mudar;
    double dano;
    double utilidade;
  };
  const std::vector<Caso> casos{
      {"nada", [](HeroiDef&) {}, 0, 0},
      {"ataques basicos", [](HeroiDef& h) { h.ataque = 50; h.ataqueNivel = 5; h.velAtaque = 1; h.velAtaqueNivel = 0.05; },
       (50 + 70) * (1 + 0.7), 0},
      {"recarga 0 divide por 1", [](HeroiDef& h) { h.s1.recarga = 0; h.s1.danoBase = 100; h.s1.danoPorRank = 10; }, 140, 0},
      {"recarga negativa divide por 1", [](HeroiDef& h) { h.s2.recarga = -3; h.s2.danoBase = 60; }, 60, 0},
      {"recarga 10", [](HeroiDef& h) { h.ult.danoBase = 200; h.ult.danoPorRank = 25; }, 30, 0},
      {"atordoa e escudo", [](HeroiDef& h) { h.s1.efeito = Efeito::atordoa; h.s1.escudoBase = 80; }, 0, 2.7},
      {"prende", [](HeroiDef& h) { h.s3.efeito = Efeito::prende; }, 0, 1.5},
      {"quatro curas",
       [](HeroiDef& h) { h.s1.curaBase = 1; h.s2.zonaCura = 1; h.s3.escudoRazaoVida = 0.1; h.ult.escudoRazaoPoder = 0.2; }, 0, 4.8},
      {"lento, empurra, queima",
       [](HeroiDef& h) { h.s1.efeito = Efeito::lento; h.s2.efeito = Efeito::empurra; h.s3.efeito = Efeito::queima; }, 0, 3.0},
      {"passiva de escudo", [](HeroiDef& h) { h.passiva.tipo = TipoPassiva::escudoVidaBaixa; }, 0, 0.6},
      {"passiva de aura", [](HeroiDef& h) { h.passiva.tipo = TipoPassiva::regenAura; }, 0, 0.6},
      {"passiva apos skill", [](HeroiDef& h) { h.passiva.tipo = TipoPassiva::escudoAposSkill; }, 0, 0.6},
      {"outra passiva", [](HeroiDef& h) { h.passiva.tipo = TipoPassiva::queimaSkill; }, 0, 0},
  };
  for (const Caso& c : casos) {
    HeroiDef h = neutro();
    c.mudar(h);
    EXPECT_NEAR(AtributosHeroi::_dano(h), c.dano, 1e-9) << c.nome;
    EXPECT_NEAR(AtributosHeroi::_utilidade(h), c.utilidade, 1e-9) << c.nome;
  }
}

// With no magic resistance, 100 armour adds half of the health: 1000 becomes 1500, and 200 armour
// gives 2000. The middle hero is therefore halfway between the ends, and 0.15 + 0.85 * 0.5 =
// 0.575.
TEST(AtributosHeroi, EscalaDeTabelaFeitaAMao) {
  HeroiDef fraco = neutro(), medio = neutro(), forte = neutro();
  fraco.vida = 1000, fraco.vidaNivel = 0, fraco.armadura = fraco.armaduraNivel = fraco.resistencia = fraco.resistenciaNivel = 0;
  medio.vida = 1000, medio.vidaNivel = 0, medio.armadura = 100, medio.armaduraNivel = medio.resistencia = medio.resistenciaNivel = 0;
  forte.vida = 1000, forte.vidaNivel = 0, forte.armadura = 200, forte.armaduraNivel = forte.resistencia = forte.resistenciaNivel = 0;
  EXPECT_DOUBLE_EQ(AtributosHeroi::_resistencia(medio), 1500);
  const std::vector<HeroiDef> tabela{fraco, medio, forte};
  EXPECT_EQ(AtributosHeroi::calcular(fraco, tabela).resistencia, 0.15);
  EXPECT_DOUBLE_EQ(AtributosHeroi::calcular(medio, tabela).resistencia, 0.575);
  EXPECT_EQ(AtributosHeroi::calcular(forte, tabela).resistencia, 1.0);
  // Every hero alike: the middle of the scale.
  EXPECT_DOUBLE_EQ(AtributosHeroi::calcular(fraco, tabela).dano, 0.15 + 0.85 * 0.5);
  // Difficulty 1, 2, 3 -> 3, 7, 10 segments.
  for (const auto& [nivel, barras] : std::vector<std::pair<int, int>>{{1, 3}, {2, 7}, {3, 10}}) {
    HeroiDef h = neutro();
    h.dificuldade = nivel;
    EXPECT_EQ(AtributosHeroi::segmentos(AtributosHeroi::calcular(h, tabela).dificuldade), barras) << nivel;
  }
}

// 0.25 is the telling case: 2.5 must become 3, where rounding halves to even would give 2. The
// lowest scaled rating, 0.15, still fills two segments.
TEST(AtributosHeroi, SegmentosArredondamMetadesParaCima) {
  for (const auto& [nota, n] : std::vector<std::pair<double, int>>{{0.15, 2}, {0.25, 3}, {1.0, 10}, {0.333, 3}, {0.0, 0}})
    EXPECT_EQ(AtributosHeroi::segmentos(nota), n) << nota;
}

}  // namespace
