/*
 * Checks how an arena of the table becomes the arena of one match. Three steps are tried alone and
 * chained: ampliarBase pushes the bases outward, centralizarNucleo then moves each core towards
 * its platform, and variarArena stretches the map and shifts bushes and inner trail points by a
 * seed. arenaDaPartida runs them in that order from an id, three switches and the seed. Many
 * checks read lists by fixed index, so they rely on the table's order and on new bands being
 * appended at the end. Reference values are compared exactly, so even a change in rounding or in
 * the order of random draws shows up.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "dados/arenas.hpp"

namespace {

using arenas::arenaDaPartida;
using arenas::arenaPorId;

// Compares within a few units in the last place, since positions such as 222.4 come out of
// arithmetic that may round. A failure is reported at these lines and not at the caller's.
void esperarPerto(V2 obtido, V2 esperado) {
  EXPECT_DOUBLE_EQ(obtido.x, esperado.x);
  EXPECT_DOUBLE_EQ(obtido.y, esperado.y);
}

TEST(AmpliarBase, ValeEmpurradoEm700) {
  const ArenaDef& v = arenaPorId("vale");
  const ArenaDef a = arenas::ampliarBase(v);
  // Each side gains 700, so 7200 + 2 × 700 = 8600. Old content moves right by 700 once, which
  // keeps it centred: the left core goes from 600 to 1300 and the right one from 6600 to 7300.
  EXPECT_EQ(a.largura, 8600);
  EXPECT_EQ(a.altura, 4000);
  // The platforms don't follow the 700 shift: the left one goes from 170 to 254 only, so the gap
  // to its core grows from 430 to 1046. The right one is the mirror image, 8600 - 254 = 8346.
  esperarPerto(a.plataformas[0], {254, 2000});
  esperarPerto(a.plataformas[1], {8346, 2000});
  esperarPerto(a.nucleos[0], {1300, 2000});
  esperarPerto(a.nucleos[1], {7300, 2000});
  EXPECT_DOUBLE_EQ(a.raioPlataforma, 702);
  EXPECT_TRUE(a.baseAmpla);
  EXPECT_FALSE(a.nucleoCentral);
  EXPECT_EQ(a.chaveDesenho(), "vale+b");

  // Two new base clearings come first, then the old ones shifted.
  ASSERT_EQ(a.clareiras.size(), v.clareiras.size() + 2);
  for (int t = 0; t < 2; ++t) {
    EXPECT_EQ(a.clareiras[t].tipo, "base");
    EXPECT_DOUBLE_EQ(a.clareiras[t].raio, 823);
    EXPECT_DOUBLE_EQ(a.clareiras[t].y, 2000);
  }
  // The new clearing is centred halfway between platform and core: (254 + 1300) / 2 = 777,
  // mirrored to 8600 - 777 = 7823.
  EXPECT_DOUBLE_EQ(a.clareiras[0].x, 777);
  EXPECT_DOUBLE_EQ(a.clareiras[1].x, 7823);
  EXPECT_EQ(a.clareiras[2], (Clareira{1170, 2000, 560, "base"}));

  // Every band shifted, then the two access bands from the platforms to the first route's ends.
  ASSERT_EQ(a.caminhos.size(), v.caminhos.size() + 2);
  // The river stays on the centre line: 3600 + 700 = 4300, half of 8600.
  EXPECT_EQ(a.caminhos[3].pontos, (std::vector<V2>{{4300, 560}, {4300, 3440}}));
  // The table's vale has 32 bands, so the appended access bands land at 32 and 33 and the older
  // indices keep their meaning.
  const Caminho& acesso0 = a.caminhos[32];
  const Caminho& acesso1 = a.caminhos[33];
  EXPECT_EQ(acesso0.tipo, "rota");
  EXPECT_EQ(acesso0.largura, 420);
  EXPECT_EQ(acesso0.pontos, (std::vector<V2>{a.plataformas[0], {1170, 2000}}));
  EXPECT_EQ(acesso1.pontos, (std::vector<V2>{a.plataformas[1], {7430, 2000}}));

  // The middle route is only shifted, 470 + 700 = 1170 at its start. It still begins at the old
  // base clearing's centre, and the access band covers the stretch from there to the platform.
  EXPECT_EQ(a.rotas.at("meio"), (std::vector<V2>{{1170, 2000}, {1400, 2000}, {7200, 2000}, {7430, 2000}}));
  EXPECT_EQ(a.torres[0].x, 1550);
  EXPECT_EQ(a.acampamentos[12].x, 4300);
  EXPECT_EQ(a.arbustos[0].x, 3880);
  EXPECT_EQ(a.torres[0].y, v.torres[0].y);
}

TEST(AmpliarBase, PonteEmpurradaEm520EOutrasArenasIntactas) {
  const ArenaDef p = arenas::ampliarBase(arenaPorId("ponte"));
  // The same construction with a setback of 520: 5200 + 2 × 520 = 6240, and the left core moves
  // from 580 to 1100.
  EXPECT_EQ(p.largura, 6240);
  esperarPerto(p.plataformas[0], {222.4, 1100});
  esperarPerto(p.plataformas[1], {6017.6, 1100});
  esperarPerto(p.nucleos[0], {1100, 1100});
  esperarPerto(p.nucleos[1], {5140, 1100});
  EXPECT_DOUBLE_EQ(p.raioPlataforma, 702);

  EXPECT_EQ(arenas::recuoBaseDe("vale"), 700);
  EXPECT_EQ(arenas::recuoBaseDe("ponte"), 520);
  // A setback of 0 must leave the arena equal to the table's in full, with baseAmpla still false.
  // centralizarNucleo depends on that, as it acts on widened arenas alone.
  for (const char* id : {"gelo", "ruina", "ponte_caos"}) {
    EXPECT_EQ(arenas::recuoBaseDe(id), 0) << id;
    EXPECT_EQ(arenas::ampliarBase(arenaPorId(id)), arenaPorId(id)) << id;
  }
  // Widening an arena that is already widened changes nothing.
  EXPECT_EQ(arenas::ampliarBase(p), p);
}

TEST(CentralizarNucleo, NucleosA55PorCentoDaPlataforma) {
  const ArenaDef amplo = arenas::ampliarBase(arenaPorId("vale"));
  const ArenaDef c = arenas::centralizarNucleo(amplo);
  // The core ends 55% of the way from the platform to its old place: 254 + 0.55 × (1300 - 254) =
  // 829.3. The other is its mirror, 8600 - 829.3 = 7770.7.
  esperarPerto(c.nucleos[0], {829.3, 2000});
  esperarPerto(c.nucleos[1], {7770.7, 2000});
  EXPECT_TRUE(c.nucleoCentral);
  EXPECT_TRUE(c.baseAmpla);
  EXPECT_EQ(c.largura, 8600);

  ASSERT_EQ(c.caminhos.size(), amplo.caminhos.size() + 2);
  // One band per team joins the new core to the old one, so the ground between them stays part of
  // the path. They come after the 34 bands of the widened arena.
  EXPECT_EQ(c.caminhos[34], (Caminho{{c.nucleos[0], amplo.nucleos[0]}, 460, "rota"}));
  EXPECT_EQ(c.caminhos[35], (Caminho{{c.nucleos[1], amplo.nucleos[1]}, 460, "rota"}));
  for (const auto& [nome, pontos] : c.rotas) {
    const auto& antes = amplo.rotas.at(nome);
    // Each route gains one point at either end, the new cores, and keeps its old points in
    // between. The size is asserted first because the lines below index into the list.
    ASSERT_EQ(pontos.size(), antes.size() + 2) << nome;
    EXPECT_EQ(pontos.front(), c.nucleos[0]);
    EXPECT_EQ(pontos[1], antes.front());
    EXPECT_EQ(pontos.back(), c.nucleos[1]);
  }
  EXPECT_EQ(c.clareiras, amplo.clareiras);
  EXPECT_EQ(c.plataformas, amplo.plataformas);

  // Only a widened, not yet centred arena is centred.
  EXPECT_EQ(arenas::centralizarNucleo(arenaPorId("vale")), arenaPorId("vale"));
  EXPECT_EQ(arenas::centralizarNucleo(c), c);
}

TEST(ArenaDaPartida, OrdemDasOpcoesEChaves) {
  const ArenaDef& vale = arenaPorId("vale");
  EXPECT_EQ(arenaDaPartida("vale", false, false, false, 9), vale);
  EXPECT_EQ(arenaDaPartida("vale", false, false, true, 9), vale);  // rule 201 needs a widened base
  // The seed enters the key only when variation is on, so this key has no "#0".
  EXPECT_EQ(arenaDaPartida("vale", true, false, true, 0).chaveDesenho(), "vale+b+n");
  EXPECT_EQ(arenaDaPartida("vale", true, true, true, 5).chaveDesenho(), "vale#5+b+n");
  EXPECT_EQ(arenaDaPartida("ponte", true, false, false, 0).chaveDesenho(), "ponte+b");
  EXPECT_EQ(arenaDaPartida("vale", false, true, false, -3).chaveDesenho(), "vale#-3");

  // The stretch factor follows the id as asked.
  EXPECT_DOUBLE_EQ(arenaDaPartida("vale", false, true, false, 1).largura, 7776);
  EXPECT_DOUBLE_EQ(arenaDaPartida("ponte", false, true, false, 1).largura, 5460);
  // Widening comes before stretching: (7200 + 1400) × 1.08 = 9288. The reverse order would give
  // 7776 + 1400 = 9176.
  EXPECT_DOUBLE_EQ(arenaDaPartida("vale", true, true, true, 1).largura, 8600 * 1.08);

  // An unknown id plays the vale, unstretched; the widening reads the resolved arena's id.
  const ArenaDef desconhecida = arenaDaPartida("atlantida", false, true, false, 99);
  EXPECT_EQ(desconhecida.id, "vale");
  EXPECT_EQ(desconhecida.largura, 7200);
  EXPECT_TRUE(desconhecida.variada);
  EXPECT_EQ(desconhecida.chaveDesenho(), "vale#99");
  EXPECT_EQ(arenaDaPartida("atlantida", true, true, false, 99).largura, 8600);
}

TEST(ArenaDaPartida, GeloComTudoLigadoSoMexeNosArbustos) {
  const ArenaDef& gelo = arenaPorId("gelo");
  const ArenaDef a = arenaDaPartida("gelo", true, true, true, 77);
  // All switches are on, but gelo has no setback, so it isn't widened, and an arena that isn't
  // widened isn't centred either. Its stretch factor is 1, as the width stays 5200.
  EXPECT_FALSE(a.baseAmpla);
  EXPECT_FALSE(a.nucleoCentral);
  EXPECT_TRUE(a.variada);
  EXPECT_EQ(a.semente, 77);
  EXPECT_EQ(a.chaveDesenho(), "gelo#77");
  EXPECT_EQ(a.largura, 5200);
  EXPECT_EQ(a.caminhos, gelo.caminhos);
  EXPECT_EQ(a.clareiras, gelo.clareiras);
  EXPECT_EQ(a.rotas, gelo.rotas);
  EXPECT_EQ(a.torres, gelo.torres);
  EXPECT_EQ(a.acampamentos, gelo.acampamentos);
  EXPECT_EQ(a.nucleos, gelo.nucleos);
  EXPECT_EQ(a.plataformas, gelo.plataformas);
  EXPECT_EQ(a.raioPlataforma, gelo.raioPlataforma);
  // The four bushes remain mirror images after the shift: the x values of a pair add up to 5200,
  // the y values to 2800, and the radius is shared.
  const Arbusto esperados[] = {
      {1778.179132961668, 941.8049116386101, 113.36135035241023},
      {3421.820867038332, 941.8049116386101, 113.36135035241023},
      {1778.179132961668, 1858.19508836139, 113.36135035241023},
      {3421.820867038332, 1858.19508836139, 113.36135035241023},
  };
  ASSERT_EQ(a.arbustos.size(), 4u);
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(a.arbustos[i], esperados[i]) << i;
}

TEST(VariarArena, MesmasEntradasMesmaArena) {
  const ArenaDef a = arenaDaPartida("vale", true, true, true, 31337);
  const ArenaDef b = arenaDaPartida("vale", true, true, true, 31337);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, arenaDaPartida("vale", true, true, true, 31338));
  // Seed 0 is a seed like any other, with its own layout.
  EXPECT_EQ(arenaDaPartida("vale", false, true, false, 0), arenaDaPartida("vale", false, true, false, 0));
  EXPECT_NE(arenaDaPartida("vale", false, true, false, 0).arbustos, arenaDaPartida("vale", false, true, false, 1).arbustos);
}

// One seed with the exact results expected for it. The two bushes and two trail points sample both
// kinds of list that the seed alters.
struct Dourado {
  int64_t semente;
  Arbusto arbusto0, arbusto4;
  V2 trilha8, trilha9;  // the inner point of trails 8 and 9 (mirror images in y)
};

TEST(VariarArena, ValoresDeReferenciaDoValeVariado) {
  const Dourado casos[] = {
      {1234,
       {3316.879104353115, 627.0841484470293, 136.72519645071588},
       {1671.6640463182703, 1521.9519280828536, 140.55263948743232},
       {2862.5623825546354, 994.8746426869184},
       {2862.5623825546354, 3005.1253573130816}},
      {-3,
       {3454.917922821455, 610.4935657978058, 171.46689100423828},
       {1509.895188253373, 1505.7267233496532, 167.94716362841427},
       {2733.7182829789817, 970.6419928558171},
       {2733.7182829789817, 3029.358007144183}},
      {(int64_t{1} << 40) + 7,  // the key products wrap modulo 2^64
       {3573.592207180895, 426.83230869472027, 172.75415398995392},
       {1480.8674459662288, 1492.5507258391008, 170.1470831001643},
       {2842.259268693626, 947.958042640239},
       {2842.259268693626, 3052.041957359761}},
      {0,
       {3366.4878823287786, 538.7155881663784, 160.93385346466675},
       {1574.870850945823, 1582.195488922298, 163.66571067832407},
       {2963.961562829092, 1042.5533069018275},
       {2963.961562829092, 2957.4466930981725}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.semente);
    const ArenaDef a = arenaDaPartida("vale", false, true, false, c.semente);
    // Exact comparison is intended: another order of draws or of floating-point operations would
    // give a different map for the same seed.
    EXPECT_EQ(a.arbustos[0], c.arbusto0);
    EXPECT_EQ(a.arbustos[4], c.arbusto4);
    EXPECT_EQ(a.caminhos[8].pontos[1], c.trilha8);
    EXPECT_EQ(a.caminhos[9].pontos[1], c.trilha9);
  }
}

TEST(VariarArena, TrilhasGuardamAsPontasEEspelhosContinuamEspelhos) {
  const double s = 1.08;
  const ArenaDef& v = arenaPorId("vale");
  const ArenaDef a = arenaDaPartida("vale", false, true, false, 4242);
  const double W = a.largura;
  EXPECT_EQ(W, 7200 * s);
  ASSERT_EQ(a.caminhos.size(), v.caminhos.size());
  int movidos = 0;
  for (size_t i = 0; i < v.caminhos.size(); ++i) {
    const auto& antes = v.caminhos[i].pontos;
    const auto& depois = a.caminhos[i].pontos;
    ASSERT_EQ(depois.size(), antes.size());
    EXPECT_EQ(a.caminhos[i].largura, v.caminhos[i].largura);
    for (size_t k = 0; k < antes.size(); ++k) {
      const V2 escalado{antes[k].x * s, antes[k].y};
      // Only points strictly between the ends of a trail may move. The ends meet other bands and
      // clearings, so shifting them would open gaps.
      const bool interno = v.caminhos[i].tipo == "trilha" && k > 0 && k + 1 < antes.size();
      if (!interno) {
        EXPECT_EQ(depois[k], escalado) << i << "," << k;
      } else {
        // The limit of 140 holds per axis and is measured from the stretched position, not from
        // the table's.
        EXPECT_LE(std::abs(depois[k].x - escalado.x), 140);
        EXPECT_LE(std::abs(depois[k].y - escalado.y), 140);
        // The bounds above would also pass if nothing moved, so the points that really moved are
        // counted.
        movidos += depois[k] != escalado;
      }
    }
  }
  EXPECT_EQ(movidos, 8);  // the inner points of the two three-point trails, in four copies

  // Bushes i, i + 6, i + 12, i + 18 were the four mirror copies of one bush.
  for (size_t i = 0; i < 6; ++i) {
    const Arbusto& b0 = a.arbustos[i];
    const Arbusto& by = a.arbustos[i + 6];
    const Arbusto& bx = a.arbustos[i + 12];
    const Arbusto& bxy = a.arbustos[i + 18];
    // Mirrored positions get a tiny tolerance because reflecting at W or 4000 can round. The
    // radius involves no reflection and must match exactly.
    EXPECT_NEAR(by.x, b0.x, 1e-9);
    EXPECT_NEAR(by.y, 4000 - b0.y, 1e-9);
    EXPECT_NEAR(bx.x, W - b0.x, 1e-9);
    EXPECT_NEAR(bx.y, b0.y, 1e-9);
    EXPECT_NEAR(bxy.x, W - b0.x, 1e-9);
    EXPECT_NEAR(bxy.y, 4000 - b0.y, 1e-9);
    for (const Arbusto* b : {&by, &bx, &bxy}) EXPECT_EQ(b->raio, b0.raio);
    EXPECT_GE(b0.raio, 150 * 0.85);
    EXPECT_LT(b0.raio, 150 * 1.2);
  }
  EXPECT_EQ(a.clareiras[2].x, 3600 * s);  // the pit on the centre line stays on it
  EXPECT_EQ(a.plataformas[1], V2(7030 * s, 2000));
  EXPECT_EQ(a.torres[9].x, v.torres[9].x * s);
}

// Builds a bare arena holding nothing but an id, a size and bushes, so that variarArena can be
// tested without the table's other lists.
ArenaDef arenaComArbustos(double largura, double altura, std::vector<Arbusto> arbustos) {
  ArenaDef a;
  a.id = "teste";
  a.largura = largura;
  a.altura = altura;
  a.arbustos = std::move(arbustos);
  return a;
}

TEST(VariarArena, PontosNuncaChegamAMenosDe60DaBorda) {
  // The first two bushes start 20 from the edges, inside the margin of 60, so small shifts must be
  // clamped. Allowed are x from 60 to 940 and y from 60 to 540.
  const ArenaDef base = arenaComArbustos(1000, 600, {{20, 20, 100}, {980, 580, 100}, {500, 30, 100}});
  int presosNaMargem = 0;
  for (int64_t semente = 0; semente < 200; ++semente) {
    const ArenaDef a = arenas::variarArena(base, semente, 1);
    for (const auto& b : a.arbustos) {
      ASSERT_GE(b.x, 60);
      ASSERT_LE(b.x, 940);
      ASSERT_GE(b.y, 60);
      ASSERT_LE(b.y, 540);
    }
    EXPECT_EQ(a.arbustos[2].x, 500);  // on the vertical centre line: never moved in x
    presosNaMargem += a.arbustos[0].x == 60;
    presosNaMargem += a.arbustos[1].x == 940;
  }
  // Shows that the clamp was really hit; otherwise the range checks could pass without exercising
  // it.
  EXPECT_GT(presosNaMargem, 0);

  // In an arena narrower than two margins the upper bound, applied last, wins.
  const ArenaDef estreita = arenas::variarArena(arenaComArbustos(100, 100, {{10, 10, 50}}), 3, 1);
  // The lower bound raises 10 to at least 60, then the upper bound 100 - 60 = 40 pulls it down to
  // 40.
  EXPECT_EQ(estreita.arbustos[0].x, 40);
  EXPECT_EQ(estreita.arbustos[0].y, 40);
}

// The inverse of an odd number modulo 2^64 (Newton's iteration).
uint64_t inversoImpar(uint64_t a) {
  uint64_t x = a;
  // The start x = a is right in the lowest 3 bits, as an odd square is 1 modulo 8, and each round
  // doubles the correct bits: 3, 6, 12, 24, 48, then past 64. An even number has no inverse, so
  // the argument must be odd.
  for (int i = 0; i < 6; ++i) x *= 2 - a * x;
  return x;
}

TEST(VariarArena, ChaveDoGeradorDescartaUmValor) {
  // A bush at the exact centre has both distances 0, so its size factor's key is
  // semente × 0x85EBCA77 ⊕ 31; pick seeds that make that key 0 and 2^32.
  const ArenaDef centro = arenaComArbustos(1000, 600, {{500, 300, 100}});
  const uint64_t inv = inversoImpar(0x85EBCA77u);

  // Key 0: the state starts at 0x9E3779B9, like a Sorteio of seed 0, and one value is dropped.
  const auto semente0 = static_cast<int64_t>(31u * inv);
  Sorteio esperado(0);
  esperado.proximo();
  const double fator = esperado.entre(0.85, 1.2);
  const ArenaDef a = arenas::variarArena(centro, semente0, 1);
  EXPECT_EQ(a.arbustos[0].raio, 100 * fator);
  EXPECT_EQ(V2(a.arbustos[0].x, a.arbustos[0].y), V2(500, 300));

  // A non-zero key whose low 32 bits are 0 gives a generator stuck at 0: the lowest factor.
  const auto semente32 = static_cast<int64_t>(((uint64_t{1} << 32) ^ 31u) * inv);
  EXPECT_EQ(arenas::variarArena(centro, semente32, 1).arbustos[0].raio, 100 * 0.85);
}

}  // namespace
