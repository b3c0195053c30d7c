#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "partida.hpp"
#include "partida_apoio.hpp"

namespace {

// A vale with three bushes of its own: two overlapping at (2000, 1000) and one at (5000, 1000).
// The units seen by the vision pass are the four heroes only (the structures are taken out of
// the unit list), parked far from each other until a test places them.
struct Visao : ::testing::Test {
  std::unique_ptr<Partida> p;

  void criar(bool r200) {
    ArenaDef arena = arenas::arenaPorId("vale");
    arena.arbustos = {{2000, 1000, 300}, {2000, 1000, 400}, {5000, 1000, 300}};
    p = std::make_unique<Partida>(arena, false, Balanceamento{}, apoio::roster(2, 2), "classica", false, r200, false, 1,
                                  false);
    p->unidades.assign(p->herois.begin(), p->herois.end());
    for (size_t i = 0; i < p->herois.size(); ++i) colocar(i, 500 + 1500.0 * static_cast<double>(i), 3800);
  }
  void SetUp() override { criar(false); }

  Heroi& h(size_t i) { return *p->herois[i]; }
  void colocar(size_t i, double x, double y) {
    h(i).x = x;
    h(i).y = y;
  }
  // Does team `time` see hero i after a vision pass?
  bool ve(int time, size_t i) {
    p->_visao();
    return h(i).visivelPor[static_cast<size_t>(time)];
  }
};

TEST_F(Visao, ArbustoDe) {
  EXPECT_EQ(p->arbustoDe(2000, 1000), 0);
  EXPECT_EQ(p->arbustoDe(2299.9, 1000), 0);
  EXPECT_EQ(p->arbustoDe(2300, 1000), 1);  // on the edge of the first: strict, so the second
  EXPECT_EQ(p->arbustoDe(2400, 1000), -1);
  EXPECT_EQ(p->arbustoDe(5000, 1299), 2);
  EXPECT_EQ(p->arbustoDe(0, 0), -1);
}

TEST_F(Visao, InimigoNoArbusto) {
  // Hero 2 (team 1) in the far bush; hero 0 (team 0) outside it.
  colocar(2, 5000, 1000);
  colocar(0, 5300, 1000);
  EXPECT_FALSE(ve(0, 2));
  EXPECT_EQ(h(2).arbusto, 2);
  EXPECT_EQ(h(0).arbusto, -1);
  colocar(0, 5260, 1000);
  EXPECT_TRUE(ve(0, 2));
  // An ally standing in the same bush sees it from across the bush.
  colocar(0, 9000, 9000);
  colocar(1, 4720, 1000);
  colocar(2, 5280, 1000);
  EXPECT_TRUE(ve(0, 2));
  // From another bush it does not: hero 1 in bush 0, hero 2 in the ring of bush 1 around it.
  colocar(1, 2000, 1000);
  colocar(2, 2350, 1000);
  EXPECT_FALSE(ve(0, 2));
  EXPECT_EQ(h(1).arbusto, 0);
  EXPECT_EQ(h(2).arbusto, 1);
}

// The pass keeps a unit's bush while the unit stays where it was; it follows every move, and a
// bush written over from outside the pass is worked out again.
TEST_F(Visao, ArbustoSegueAUnidade) {
  const auto arbustoAposPasso = [&] {
    p->_visao();
    return h(2).arbusto;
  };
  colocar(2, 5000, 1000);
  EXPECT_EQ(arbustoAposPasso(), 2);
  EXPECT_EQ(arbustoAposPasso(), 2);
  colocar(2, 5400, 1000);
  EXPECT_EQ(arbustoAposPasso(), -1);
  colocar(2, 2000, 1000);
  EXPECT_EQ(arbustoAposPasso(), 0);
  h(2).arbusto = 2;
  EXPECT_EQ(arbustoAposPasso(), 0);
  colocar(2, std::nan(""), 1000);
  EXPECT_EQ(arbustoAposPasso(), -1);
}

TEST_F(Visao, RevelarAposDano) {
  colocar(2, 5000, 1000);
  colocar(0, 5400, 1000);
  EXPECT_FALSE(ve(0, 2));
  p->tempo = 10;
  h(2).reveladoAte = 10.0001;
  EXPECT_TRUE(ve(0, 2));
  p->tempo = 10.0001;  // strictly before
  EXPECT_FALSE(ve(0, 2));
  // Beyond the eye's sight radius the reveal does not help.
  h(2).reveladoAte = 20;
  colocar(0, 5000 + 951, 1000);
  EXPECT_FALSE(ve(0, 2));
}

TEST_F(Visao, RaiosDeVisao) {
  // At exactly the sight radius the eye test sees (at most); the point test does not (strictly).
  colocar(0, 500, 2500);
  colocar(2, 500 + 950, 2500);
  EXPECT_TRUE(ve(0, 2));
  EXPECT_FALSE(p->pontoVisivel(0, 500 + 950, 2500));
  EXPECT_TRUE(p->pontoVisivel(0, 500 + 949.99, 2500));
  colocar(2, 500 + 950.01, 2500);
  EXPECT_FALSE(ve(0, 2));

  // With rule set 200: a hero sees 820, a tower 950.
  criar(true);
  colocar(0, 500, 2500);
  colocar(2, 1400, 2500);
  EXPECT_FALSE(ve(0, 2));
  Torre torre(99, 4, 0, "meio", 0, 500, 2500, 70);
  p->unidades.push_back(&torre);
  EXPECT_TRUE(ve(0, 2));
  // A creep or monster sees 600.
  colocar(0, 9000, 9000);
  torre.tipo = 1;
  EXPECT_FALSE(ve(0, 2));
  colocar(2, 1100, 2500);
  EXPECT_TRUE(ve(0, 2));
  // A dead eye sees nothing.
  torre.vivo = false;
  EXPECT_FALSE(ve(0, 2));
}

// The pass tries first the eye at the place in the team's list of the one that saw the unit last
// step; that place may now hold another eye, or none, and the eye there gets the whole test.
TEST_F(Visao, OlhoQueViuPorUltimo) {
  colocar(2, 2000, 2500);
  colocar(1, 2500, 2500);  // the second of team 0's eyes
  EXPECT_TRUE(ve(0, 2));
  // It leaves and the list shrinks to hero 0, far away: its place is past the list's end.
  h(1).vivo = false;
  EXPECT_FALSE(ve(0, 2));
  colocar(0, 1500, 2500);
  EXPECT_TRUE(ve(0, 2));
  // The list in the other order: the first place (where hero 0 saw it) now holds hero 1, too far.
  h(1).vivo = true;
  colocar(1, 9000, 9000);
  std::swap(p->unidades[0], p->unidades[1]);
  EXPECT_TRUE(ve(0, 2));
  // The eye that saw it still at its place and in range, but the unit now hides in a bush.
  colocar(2, 5000, 1000);
  colocar(0, 5500, 1000);
  EXPECT_FALSE(ve(0, 2));
  colocar(0, 5200, 1000);
  EXPECT_TRUE(ve(0, 2));
}

// An eye at an unusual place leaves its run's box without bounds: an eye at a NaN place sees
// every unit outside a bush (its distance is NaN), though the other eye of its run is far away.
TEST_F(Visao, OlhoEmLugarIncomum) {
  const double nan = std::nan(""), inf = std::numeric_limits<double>::infinity();
  struct Caso {
    double olhoX, olhoY, x, y;
    bool visto;
  } casos[] = {
      {nan, 3800, 9000, 9000, true},        {500, nan, 9000, 9000, true},
      {2e9, 3800, 2e9 + 900, 3800, true},   {-2e9, -2e9, -2e9, -2e9 + 900, true},
      {2e9, 3800, 2e9 + 1000, 3800, false}, {inf, 3800, 9000, 9000, false},
  };
  for (const Caso& c : casos) {
    colocar(0, c.olhoX, c.olhoY);
    colocar(1, 500, 3800);
    colocar(2, c.x, c.y);
    EXPECT_EQ(ve(0, 2), c.visto) << c.olhoX << " " << c.olhoY;
  }
}

TEST_F(Visao, EstruturasMortosENeutros) {
  Torre torre(99, 11, 1, "meio", 1, 9000, 9000, 58);
  Fera fera(98, 7, "furia", 0, 500, 3500, 40);
  p->unidades.push_back(&torre);
  p->unidades.push_back(&fera);
  p->_visao();
  EXPECT_TRUE(torre.visivelPor[0] && torre.visivelPor[1]);  // always, far from everyone
  torre.vivo = false;
  p->_visao();
  EXPECT_TRUE(torre.visivelPor[0] && torre.visivelPor[1]);
  // The monster near hero 0 only: seen by team 0, and never an eye for anyone.
  EXPECT_TRUE(fera.visivelPor[0]);
  EXPECT_FALSE(fera.visivelPor[1]);
  // A dead hero is seen by its own team only, even beside an enemy.
  colocar(2, 510, 3800);
  h(2).vivo = false;
  p->_visao();
  EXPECT_FALSE(h(2).visivelPor[0]);
  EXPECT_TRUE(h(2).visivelPor[1]);
  EXPECT_TRUE(h(0).visivelPor[0]);
  // Only heroes and creeps stand in bushes.
  fera.x = 5000;
  fera.y = 1000;
  p->_visao();
  EXPECT_EQ(fera.arbusto, -1);
}

TEST_F(Visao, Vigias) {
  criar(true);
  p->vigias.push_back({0, 0, 6000, 2500, 100});
  // A ward sees a unit outside bushes at exactly 650...
  colocar(2, 6650, 2500);
  EXPECT_TRUE(ve(0, 2));
  colocar(2, 6650.01, 2500);
  EXPECT_FALSE(ve(0, 2));
  // ...but pontoVisivel at exactly 650 is false.
  EXPECT_FALSE(p->pontoVisivel(0, 6650, 2500));
  EXPECT_TRUE(p->pontoVisivel(0, 6649.99, 2500));
  colocar(2, 9000, 9000);
  EXPECT_FALSE(p->pontoVisivel(1, 6600, 2500));  // the other team's ward
  // Into a bush the ward sees strictly less than 520 (no hero of team 0 is near).
  p->vigias[0] = {0, 0, 5000 - 520, 1000, 100};
  colocar(2, 5000, 1000);
  EXPECT_FALSE(ve(0, 2));
  p->vigias[0].x = 5000 - 519.99;
  EXPECT_TRUE(ve(0, 2));
  p->vigias[0].x = 5000 - 600;
  EXPECT_FALSE(ve(0, 2));
}

TEST_F(Visao, ColocarVigia) {
  criar(true);
  Heroi& a = h(0);
  colocar(0, 1000, 1000);
  p->tempo = 10;
  ASSERT_TRUE(p->colocarVigia(a, 2000, 1000));  // 1000 away: pulled back to 450
  ASSERT_EQ(p->vigias.size(), 1u);
  EXPECT_EQ(p->vigias[0].x, 1450);
  EXPECT_EQ(p->vigias[0].y, 1000);
  EXPECT_EQ(p->vigias[0].expira, 85);
  EXPECT_EQ(a.vigiasCargas, 1);
  EXPECT_EQ(a.vigiaRecargaAte, 100);
  ASSERT_EQ(p->fx.size(), 1u);
  EXPECT_EQ(p->fx[0].tipo, "vg");
  EXPECT_EQ(p->fx[0].time, 0);
  EXPECT_EQ(p->fx[0].dados, (std::vector<double>{static_cast<double>(a.id), 1450, 1000}));

  p->tempo = 20;
  ASSERT_TRUE(p->colocarVigia(a, 1000.4, std::nullopt));
  EXPECT_EQ(p->vigias[1].y, 1000);
  EXPECT_EQ(a.vigiaRecargaAte, 100);  // the clock started by the first placement runs on
  EXPECT_EQ(a.vigiasCargas, 0);
  EXPECT_FALSE(p->colocarVigia(a, std::nullopt, std::nullopt));

  // Upkeep: wards expire at their time; the first charge returns at 100 and starts the next clock.
  p->tempo = 99.99;
  p->_vigias();
  EXPECT_EQ(a.vigiasCargas, 0);
  p->tempo = 100;
  p->_vigias();
  EXPECT_EQ(a.vigiasCargas, 1);
  EXPECT_EQ(a.vigiaRecargaAte, 190);
  EXPECT_EQ(p->vigias.size(), 0u);  // expired at 85 and 95
  p->tempo = 190;
  p->_vigias();
  EXPECT_EQ(a.vigiasCargas, 2);
  EXPECT_EQ(a.vigiaRecargaAte, 190);  // no clock at two charges

  // Dead heroes place nothing; the clock of a dead hero still runs.
  a.vivo = false;
  EXPECT_FALSE(p->colocarVigia(a, 0, 0));
  a.vigiasCargas = 1;
  p->_vigias();
  EXPECT_EQ(a.vigiasCargas, 2);

  // Without rule set 200 wards are refused.
  criar(false);
  EXPECT_FALSE(p->colocarVigia(h(0), std::nullopt, std::nullopt));
}

TEST_F(Visao, ExpiraNoPassoAntesDaVisao) {
  criar(true);
  colocar(2, 6100, 2500);
  p->vigias.push_back({0, 0, 6000, 2500, Partida::kPasso * 2});
  p->passo();
  EXPECT_TRUE(h(2).visivelPor[0]);
  p->passo();  // the ward expires in this step's upkeep, before the vision pass
  EXPECT_FALSE(h(2).visivelPor[0]);
}

}  // namespace
