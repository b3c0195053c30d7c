// Projectiles, zones and hits: flight and segment tests, piercing and explosions, homing basic
// attacks, area landings and zone pulses, the crowd-control rules and the on-hit passives.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "partida.hpp"
#include "partida_combate_apoio.hpp"

namespace {

using apoio::Arena;

// A true-damage skill of fixed damage (the hit multiplier included) with no scaling.
SkillDef skillDe(TipoSkill tipo, double dano) {
  SkillDef s;
  s.tipo = tipo;
  s.tipoDano = TipoDano::verdadeiro;
  // Dividing by 1.15 cancels the hit multiplier: asking for 100 stores about 86.96, which lands as
  // 100 again, so the tests can compare with round numbers.
  s.danoBase = dano / 1.15;
  return s;
}

// A skill shot of the hero toward +x.
Projetil& disparar(Partida& p, Heroi& dono, const SkillDef& s, double velocidade, double alcance, double largura) {
  Projetil& pr = p.projeteis.emplace_back(p.novoId(), dono, dono.x, dono.y, 1.0, 0.0, velocidade, alcance, largura);
  // Only the address is kept, so the skill passed in must outlive the projectile; the tests hold
  // it in a local declared before the shot.
  pr.skill = &s;
  pr.rank = 1;
  return pr;
}

// Life missing from the maximum. It equals the damage taken only if the unit began at full life
// and was not healed, so tests that cannot rely on that compare with a saved value instead.
double perdida(const Unidade& u) { return u.vidaMax - u.vida; }

TEST(PartidaProjeteis, TiroAcertaOAlvoMaisProximoDoInicioMesmoRapido) {
  Arena a({"vex"}, {"mirel", "mirel"});
  const SkillDef s = skillDe(TipoSkill::projetil, 100);
  Heroi& dono = a.h(0);
  // Two enemies on the line, both inside the first step's segment (3000/15 = 200 units): the
  // farther one lies nearer the segment's line but the nearer to the start is hit.
  a.h(1).x = dono.x + 150;
  a.h(1).y = dono.y + 30;
  a.h(2).x = dono.x + 80;
  a.h(2).y = dono.y + 40;
  // The id is copied at once because the returned reference must not be used after the step
  // removes the shot.
  const int id = disparar(*a.p, dono, s, 3000, 1000, 40).id;
  a.p->_projeteis();
  EXPECT_TRUE(a.p->projeteis.empty());
  EXPECT_DOUBLE_EQ(perdida(a.h(1)), 0);
  EXPECT_NEAR(perdida(a.h(2)), 100, 1e-9);
  ASSERT_EQ(a.fx("px").size(), 1u);
  EXPECT_EQ(a.fx("px")[0]->dados, std::vector<double>{double(id)});
  EXPECT_EQ(a.fx("px")[0]->time, dono.time);
}

// At 1500 units per second and 15 steps per second a step covers 100 units, so the range of 250
// goes 150, 50, 0 and the third step removes the shot.
TEST(PartidaProjeteis, TiroQueErraSomeSemEfeitoAoFimDoAlcance) {
  Arena a({"vex"}, {"mirel"});
  const SkillDef s = skillDe(TipoSkill::projetil, 100);
  a.h(1).x = a.h(0).x + 300;
  a.h(1).y = a.h(0).y + 200;  // well off the line
  disparar(*a.p, a.h(0), s, 1500, 250, 40);
  a.p->_projeteis();
  ASSERT_EQ(a.p->projeteis.size(), 1u);
  EXPECT_DOUBLE_EQ(a.p->projeteis[0].alcanceRestante, 150);
  a.p->_projeteis();  // 100 + 50: the second step is cut to the range left
  a.p->_projeteis();
  EXPECT_TRUE(a.p->projeteis.empty());
  EXPECT_DOUBLE_EQ(perdida(a.h(1)), 0);
  // The "px" effect reports an impact, so a shot that merely runs out of range must not emit it.
  EXPECT_TRUE(a.fx("px").empty());
}

// A piercing shot keeps flying after a hit, and successive segments may touch the same unit again.
// A repeated hit would show as 200 lost by the hero instead of 100. Troops take 80% of a piercing
// shot; the explosion test, which does not pierce, expects the full 100 on a troop.
TEST(PartidaProjeteis, TiroQueAtravessaAcertaCadaUmUmaVezEMenosEmTropas) {
  Arena a({"vex"}, {"mirel"});
  SkillDef s = skillDe(TipoSkill::projetil, 100);
  s.atravessa = true;
  Heroi& dono = a.h(0);
  a.h(1).x = dono.x + 150;
  a.h(1).y = dono.y;
  Tropa& t = a.tropa(1, dono.x + 60, dono.y);
  disparar(*a.p, dono, s, 1500, 600, 40);
  // The 600 units of range need six steps; the two extra calls check that nothing more happens
  // afterwards.
  for (int i = 0; i < 8; ++i) a.p->_projeteis();
  EXPECT_TRUE(a.p->projeteis.empty());
  EXPECT_NEAR(perdida(a.h(1)), 100, 1e-9);
  EXPECT_NEAR(perdida(t), 80, 1e-9);
  EXPECT_TRUE(a.fx("px").empty());
}

// The unit struck directly also stands inside the blast, so counting it in both would cost it 200.
// The blast is centred on that unit: the troop 100 away is within 120, the one 300 away is not.
TEST(PartidaProjeteis, ExplosaoAcertaOPrimeiroUmaVezEOsVizinhos) {
  Arena a({"vex"}, {"mirel"});
  SkillDef s = skillDe(TipoSkill::projetil, 100);
  s.raioExplosao = 120;
  Heroi& dono = a.h(0);
  a.h(1).x = dono.x + 90;
  a.h(1).y = dono.y;
  Tropa& perto = a.tropa(1, dono.x + 90, dono.y + 100);  // edge 80 from the target's centre
  Tropa& longe = a.tropa(1, dono.x + 90, dono.y + 300);
  disparar(*a.p, dono, s, 1500, 600, 40);
  a.p->_projeteis();
  EXPECT_NEAR(perdida(a.h(1)), 100, 1e-9);
  EXPECT_NEAR(perdida(perto), 100, 1e-9);
  EXPECT_DOUBLE_EQ(perdida(longe), 0);
  ASSERT_EQ(a.fx("o").size(), 1u);
  EXPECT_EQ(a.fx("o")[0]->dados[2], 120);
  EXPECT_EQ(a.fx("px").size(), 1u);
}

TEST(PartidaProjeteis, TiroNuncaTocaEstruturas) {
  Arena a({"vex"}, {"mirel"});
  const SkillDef s = skillDe(TipoSkill::projetil, 100);
  Torre& torre = *a.p->torres.back();
  Heroi& dono = a.h(0);
  // Puts the hero on the side opposing the tower, so that being allies cannot be the reason it
  // takes no damage. The shot starts 100 units to its left and flies 300 to the right, straight
  // through it.
  dono.time = 1 - torre.time;
  dono.x = torre.x - 100;
  dono.y = torre.y;
  a.h(1).x = dono.x;
  // Keeps the enemy hero far off the line, so the shot cannot end on it before reaching the tower.
  a.h(1).y = dono.y + 900;
  const double vida = torre.vida;
  disparar(*a.p, dono, s, 1500, 300, 60);
  for (int i = 0; i < 4; ++i) a.p->_projeteis();
  EXPECT_DOUBLE_EQ(torre.vida, vida);
}

// A ranged basic attack deals nothing when launched; damage waits for the projectile to arrive. If
// the target dies in flight, the next step drops the projectile with neither damage nor an "h"
// effect.
TEST(PartidaProjeteis, AtaqueTeleguiadoAcertaOuSomeComOAlvo) {
  const std::string distante = apoio::heroiQue([](const HeroiDef& d) { return d.velProjetil > 0; });
  for (bool morre : {false, true}) {
    Arena a({distante}, {"mirel"});
    Heroi& h = a.h(0);
    Heroi& alvo = a.h(1);
    alvo.x = h.x + 300;
    alvo.y = h.y;
    a.p->_golpe(h, alvo);
    ASSERT_EQ(a.p->projeteis.size(), 1u);
    ASSERT_EQ(a.fx("b").size(), 1u);
    EXPECT_EQ(a.fx("b")[0]->dados, (std::vector<double>{double(h.id), double(alvo.id), double(h.def->indice)}));
    if (morre) alvo.vivo = false;
    const double antes = alvo.vida;
    int passos = 0;
    // The limit of 100 steps turns a projectile that never ends into a failed expectation instead
    // of an endless loop.
    while (!a.p->projeteis.empty() && passos < 100) {
      a.p->_projeteis();
      ++passos;
    }
    EXPECT_TRUE(a.p->projeteis.empty());
    if (morre) {
      EXPECT_EQ(passos, 1);
      EXPECT_DOUBLE_EQ(alvo.vida, antes);
      EXPECT_TRUE(a.fx("h").empty());
    } else {
      // The hit comes when the projectile reaches the target's edge, not its centre. With a radius
      // of 30 and a speed of 1500, for instance, 270 units at 100 per step take three steps.
      EXPECT_EQ(passos, static_cast<int>(std::ceil((300 - alvo.raio) / (h.velProjetil / 15))));
      EXPECT_LT(alvo.vida, antes);
      ASSERT_EQ(a.fx("h").size(), 1u);
      EXPECT_EQ(a.fx("h")[0]->dados, (std::vector<double>{double(alvo.id), 0}));
    }
  }
}

TEST(PartidaZonas, ZonaPulsaACadaMeioSegundoAteOFim) {
  struct Caso {
    double duracao;
    int pulsos;
  };
  for (const Caso c : {Caso{3, 6}, Caso{4, 8}}) {
    Arena a({"vex"}, {"mirel"});
    SkillDef s = skillDe(TipoSkill::zona, 0);
    s.zonaDano = 60;
    Heroi& dono = a.h(0);
    dono.poder = 0;
    Heroi& alvo = a.h(1);
    const double t0 = a.p->tempo;
    a.p->zonas.push_back(Zona{&dono, alvo.x + 50, alvo.y, 150, &s, 1, t0, t0 + c.duracao});
    std::vector<double> golpes;
    // Runs well past the longer zone's 4 s, so a pulse after the end would appear as an extra
    // entry in the list.
    for (int i = 0; i < 15 * 6; ++i) {
      const double antes = alvo.vida;
      a.p->_zonas();
      if (alvo.vida < antes) golpes.push_back(antes - alvo.vida);
      a.avancar();
    }
    EXPECT_EQ(golpes, std::vector<double>(static_cast<size_t>(c.pulsos), 30.0)) << c.duracao;
    EXPECT_TRUE(a.p->zonas.empty());
  }
}

TEST(PartidaZonas, ZonaCuraSoHeroisAliadosENaoFereEstruturas) {
  Arena a({"vex", "vex"}, {"mirel"});
  SkillDef s = skillDe(TipoSkill::zona, 0);
  s.zonaCura = 40;
  s.zonaDano = 60;
  Heroi& dono = a.h(0);
  Heroi& aliado = a.h(1);
  Torre& torre = *a.p->torres.back();
  // The caster and its ally are set against the tower's team, so the tower is an enemy inside a
  // damaging zone and still must lose nothing.
  dono.time = 1 - torre.time;
  aliado.time = dono.time;
  a.h(2).time = torre.time;
  aliado.x = torre.x + 40;
  aliado.y = torre.y;
  aliado.vida = aliado.vidaMax - 100;
  Tropa& tropaAliada = a.tropa(dono.time, torre.x - 40, torre.y, 5000);
  // Wounded on purpose: at full life a wrongly applied heal would leave no trace.
  tropaAliada.vida = 4000;
  const double vidaTorre = torre.vida;
  const double vidaDono = dono.vida;
  a.p->zonas.push_back(Zona{&dono, torre.x, torre.y, 150, &s, 1, a.p->tempo, a.p->tempo + 1});
  // One call is enough, since the first pulse is due as soon as the zone starts.
  a.p->_zonas();
  EXPECT_GT(aliado.vida, aliado.vidaMax - 100);
  EXPECT_DOUBLE_EQ(tropaAliada.vida, 4000);
  EXPECT_DOUBLE_EQ(torre.vida, vidaTorre);
  EXPECT_DOUBLE_EQ(dono.vida, vidaDono);  // the caster stands far outside
}

TEST(PartidaZonas, AreaCaiUmaVezNoInicio) {
  Arena a({"vex"}, {"mirel"});
  const SkillDef s = skillDe(TipoSkill::area, 100);
  Heroi& alvo = a.h(1);
  const double t0 = a.p->tempo;
  // Start and end coincide, so the landing must be resolved before the zone is discarded as
  // expired, or it would vanish without a hit.
  a.p->zonas.push_back(Zona{&a.h(0), alvo.x, alvo.y, 100, &s, 1, t0 + 0.5, t0 + 0.5});
  int quedas = 0;
  for (int i = 0; i < 20; ++i) {
    const double antes = alvo.vida;
    a.p->_zonas();
    if (alvo.vida < antes) {
      ++quedas;
      EXPECT_GE(a.p->tempo, t0 + 0.5);
      EXPECT_NEAR(antes - alvo.vida, 100, 1e-9);
    }
    a.avancar();
  }
  EXPECT_EQ(quedas, 1);
  EXPECT_EQ(a.fx("o").size(), 1u);
  EXPECT_TRUE(a.p->zonas.empty());
}

// Strength and expiry are merged separately, each keeping its larger value. Against 0.4 for 3 s, a
// slow of 0.5 for 1 s therefore leaves 0.5 for the full 3 s, and one of 0.2 for 5 s stretches the
// 0.4 to 5 s.
TEST(PartidaAcertos, Lentidao) {
  struct Caso {
    double forca, duracao, lentidao, restante;
  };
  // Already slowed by 0.4 until 3 s from now.
  const Caso casos[] = {{0.3, 2, 0.4, 3}, {0.5, 1, 0.5, 3}, {0.2, 5, 0.4, 5}};
  for (const Caso& c : casos) {
    Arena a({"vex"}, {"mirel"});
    Heroi& alvo = a.h(1);
    alvo.lentidao = 0.4;
    alvo.lentoAte = a.p->tempo + 3;
    SkillDef s;
    s.efeito = Efeito::lento;
    s.efeitoForca = c.forca;
    s.efeitoDuracao = c.duracao;
    a.p->_efeito(a.h(0), alvo, s, 0, 0);
    EXPECT_DOUBLE_EQ(alvo.lentidao, c.lentidao) << c.forca;
    EXPECT_DOUBLE_EQ(alvo.lentoAte, a.p->tempo + c.restante) << c.forca;
  }
}

TEST(PartidaAcertos, AtordoarPrenderEEmpurrarComTenacidadeEChefes) {
  Arena a({"vex"}, {"mirel"});
  const double t = a.p->tempo;
  Heroi& fonte = a.h(0);
  Heroi& alvo = a.h(1);
  alvo.tenacidade = 0.5;
  // A pending return is set up so that the stun can be seen cancelling it, which resets the field
  // to 0. Tenacity of 0.5 halves the 1 s stun and root.
  alvo.retornoAte = t + 5;
  SkillDef s;
  s.efeito = Efeito::atordoa;
  s.efeitoDuracao = 1;
  a.p->_efeito(fonte, alvo, s, 0, 0);
  EXPECT_DOUBLE_EQ(alvo.atordoadoAte, t + 0.5);
  EXPECT_EQ(alvo.retornoAte, 0);
  s.efeito = Efeito::prende;
  a.p->_efeito(fonte, alvo, s, 0, 0);
  EXPECT_DOUBLE_EQ(alvo.presoAte, t + 0.5);

  // A knock-back from the target's own centre goes along the source's facing.
  s.efeito = Efeito::empurra;
  s.efeitoForca = 300;
  s.efeitoDuracao = 0.1;  // at least 0.15 s
  fonte.lado = -1;
  a.p->_efeito(fonte, alvo, s, alvo.x, alvo.y);
  EXPECT_DOUBLE_EQ(alvo.empurradoAte, t + 0.15);
  // The force is a distance, and the speed divides it by the duration really used: 300 / 0.15 =
  // 2000 units per second. Dividing by the raw 0.1 would carry the target 450 units.
  EXPECT_DOUBLE_EQ(alvo.empurraoVx, -300 / 0.15);
  EXPECT_DOUBLE_EQ(alvo.empurraoVy, 0);

  // Bosses ignore stun, root and knock-back but not slow.
  Unidade& chefe = a.p->_criar<Unidade>(a.p->novoId(), 8, 2, alvo.x, alvo.y, 60.0);
  for (Efeito e : {Efeito::atordoa, Efeito::prende, Efeito::empurra, Efeito::lento}) {
    s.efeito = e;
    s.efeitoForca = 0.3;
    s.efeitoDuracao = 1;
    a.p->_efeito(fonte, chefe, s, 0, 0);
  }
  EXPECT_EQ(chefe.atordoadoAte, 0);
  EXPECT_EQ(chefe.presoAte, 0);
  EXPECT_EQ(chefe.empurradoAte, 0);
  EXPECT_DOUBLE_EQ(chefe.lentidao, 0.3);
}

TEST(PartidaAcertos, TerceiroAcertoEQueimaDeSkill) {
  const std::string terceiro =
      apoio::heroiQue([](const HeroiDef& d) { return d.passiva.tipo == TipoPassiva::terceiroAcerto && d.passiva.valor1 == 0.25; });
  Arena a({terceiro}, {"mirel"});
  Heroi& h = a.h(0);
  Heroi& alvo = a.h(1);
  // With no armour or resistance the passive's magic bonus arrives whole and can be added to the
  // true damage.
  alvo.armadura = alvo.resistencia = 0;
  alvo.vidaMax = alvo.vida = 100000;
  const SkillDef s = skillDe(TipoSkill::projetil, 0);
  // Damage is passed in directly, so the skill's zero base does not matter. The bonus is taken
  // from the third hit alone, 0.25 × 200 = 50; a quarter of all three would be 100.
  for (double d : {100.0, 100.0, 200.0}) a.p->_acertarSkill(h, alvo, s, d, h.x, h.y);
  // 400 true damage plus 0.25 × 200 magic damage without resistance.
  EXPECT_NEAR(perdida(alvo), 450, 1e-6);
  // The counter returns to zero after the third hit, so the next bonus needs three new ones.
  EXPECT_EQ(h.acertosSkill, 0);
  ASSERT_EQ(a.fx("h").size(), 1u);
  EXPECT_EQ(a.fx("h")[0]->dados[1], 2);

  const std::string queima = apoio::heroiQue([](const HeroiDef& d) { return d.passiva.tipo == TipoPassiva::queimaSkill; });
  Arena b({queima}, {"mirel"});
  const PassivaDef& p = b.h(0).def->passiva;
  Tropa& t = b.tropa(1, b.h(0).x + 100, b.h(0).y, 8000);
  b.p->_aoAcertarSkill(b.h(0), t, 50);
  ASSERT_EQ(t.queimaduras.size(), 1u);
  // The burn's total is a share of the target's maximum life capped at 260, spread evenly over its
  // duration; multiplying the rate by the duration recovers that total. At 8000 life the cap
  // applies once the share exceeds 3.25%. The 50 damage of the hit plays no part.
  EXPECT_NEAR(t.queimaduras[0].danoPorSegundo * p.valor2, std::min(p.valor1 * 8000, 260.0), 1e-9);
  EXPECT_DOUBLE_EQ(t.queimaduras[0].ate, b.p->tempo + p.valor2);
  EXPECT_EQ(t.queimaduras[0].tipoDano, TipoDano::magico);
}

}  // namespace
