// Damage and shields: mitigation, shield absorption, the situational multipliers, the
// bookkeeping of a hit, the passive and item reactions in their order against the original hit.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "dados/itens.hpp"
#include "partida.hpp"
#include "partida_apoio.hpp"
#include "partida_combate_apoio.hpp"

namespace {

// A vale match of the given heroes (team 0 first) with the neutral resonance, no talent, no
// armour or resistance, standing close together in the middle of the arena, at 300 s.
struct Combate : apoio::Arena {
  explicit Combate(std::vector<std::string> time0 = {"vex"}, std::vector<std::string> time1 = {"mirel"},
                   apoio::Regras regras = {})
      : Arena(std::move(time0), std::move(time1), regras, {.afastamento = 100, .passo = 100, .semDefesas = true}) {}
};

std::vector<double> dadosD(const Unidade& alvo, double dano, int codigo, const Unidade& atacante) {
  return {double(alvo.id), std::round(dano), double(codigo), double(atacante.id)};
}

TEST(PartidaDano, Mitigacao) {
  struct Caso {
    TipoDano tipo;
    double armadura, resistencia, penetracao, penetracaoMagica, esperado;
  };
  const Caso casos[] = {
      {TipoDano::fisico, 100, 0, 0, 0, 150},    // 100 armour halves
      {TipoDano::fisico, 30, 0, 40, 0, 300},    // penetration above armour: full damage
      {TipoDano::fisico, 50, 0, 10, 0, 300 * 100.0 / 140},
      {TipoDano::magico, 100, 50, 0, 0, 200},   // magic reads resistance only
      {TipoDano::magico, 0, 50, 0, 25, 300 * 100.0 / 125},
      {TipoDano::verdadeiro, 100, 100, 0, 0, 300},
  };
  for (const Caso& c : casos) {
    Combate k;
    Heroi &a = k.h(0), &b = k.h(1);
    b.armadura = c.armadura;
    b.resistencia = c.resistencia;
    a.penetracao = c.penetracao;
    a.penetracaoMagica = c.penetracaoMagica;
    const double antes = b.vida;
    k.p->causarDano(a, b, 300, c.tipo);
    EXPECT_DOUBLE_EQ(antes - b.vida, c.esperado) << static_cast<int>(c.tipo) << " " << c.armadura;
    ASSERT_EQ(k.fx("d").size(), 1u);
    EXPECT_EQ(k.fx("d")[0]->dados, dadosD(b, c.esperado, static_cast<int>(c.tipo), a));
    EXPECT_EQ(k.fx("d")[0]->time, a.time);
  }
}

TEST(PartidaDano, EscudoAbsorve) {
  struct Caso {
    double escudo, escudoAte, extra;
    TipoDano tipo;
    double perdaVida, escudoFinal;
  };
  const double t = 300;
  const Caso casos[] = {
      {200, t + 2, 0, TipoDano::fisico, 100, 0},
      {200, t + 2, 0.25, TipoDano::fisico, 140, 0},    // 160 of the damage wears 200 of shield
      {500, t + 2, 0.25, TipoDano::fisico, 0, 125},
      {200, t + 2, 0, TipoDano::verdadeiro, 100, 0},  // true damage is absorbed too
      {200, t, 0, TipoDano::fisico, 300, 200},        // an expired shield absorbs nothing
  };
  for (const Caso& c : casos) {
    Combate k;
    Heroi &a = k.h(0), &b = k.h(1);
    b.escudo = c.escudo;
    b.escudoAte = c.escudoAte;
    a.danoEscudoExtra = c.extra;
    const double antes = b.vida;
    k.p->causarDano(a, b, 300, c.tipo);
    EXPECT_DOUBLE_EQ(antes - b.vida, c.perdaVida) << c.escudo << " " << c.extra;
    EXPECT_DOUBLE_EQ(b.escudo, c.escudoFinal);
    EXPECT_EQ(k.fx("d")[0]->dados[1], std::round(c.perdaVida));  // the number shows what passed
  }
}

TEST(PartidaDano, DarEscudo) {
  Combate k({"nualis", "vex"});
  Heroi &doador = k.h(0), &aliado = k.h(1);
  Partida& p = *k.p;
  doador.curaEscudo = 0.5;
  p._escudo(doador, aliado, 100, 2);
  EXPECT_DOUBLE_EQ(aliado.escudo, 150);
  EXPECT_DOUBLE_EQ(aliado.escudoAte, 302);
  // Shields add up; the longest expiry covers the sum.
  p._escudo(doador, aliado, 100, 1);
  EXPECT_DOUBLE_EQ(aliado.escudo, 300);
  EXPECT_DOUBLE_EQ(aliado.escudoAte, 302);
  ASSERT_EQ(k.fx("e").size(), 2u);
  EXPECT_EQ(k.fx("e")[0]->dados, (std::vector<double>{double(aliado.id), 150}));
  EXPECT_EQ(k.fx("e")[0]->time, aliado.time);

  // On an expired shield the new one starts from zero.
  p.tempo = 303;
  p._escudo(doador, aliado, 10, 1);
  EXPECT_DOUBLE_EQ(aliado.escudo, 15);
  EXPECT_DOUBLE_EQ(aliado.escudoAte, 304);

  // Stored light (memoriaCura) goes into a shield on an ally and is spent; not into one on itself.
  ASSERT_EQ(doador.def->passiva.tipo, TipoPassiva::memoriaCura);
  doador.memoria = 40;
  doador.memoriaAte = p.tempo + 1;
  p._escudo(doador, doador, 10, 1);
  EXPECT_DOUBLE_EQ(doador.escudo, 15);
  EXPECT_DOUBLE_EQ(doador.memoria, 40);
  p._escudo(doador, aliado, 10, 1);
  EXPECT_DOUBLE_EQ(aliado.escudo, 15 + 15 + 40);
  EXPECT_EQ(doador.memoria, 0);
  EXPECT_EQ(doador.memoriaAte, 0);
}

TEST(PartidaDano, NadaAconteceSemAlvoValido) {
  Combate k;
  Heroi &a = k.h(0), &b = k.h(1);
  Partida& p = *k.p;
  const double v = b.vida;
  p.causarDano(a, b, 0, TipoDano::verdadeiro);
  p.causarDano(a, b, -5, TipoDano::verdadeiro);
  p.causarDano(a, b, std::nan(""), TipoDano::verdadeiro);
  b.estaseAte = p.tempo + 1;
  p.causarDano(a, b, 100, TipoDano::verdadeiro);
  b.estaseAte = 0;
  b.vivo = false;
  p.causarDano(a, b, 100, TipoDano::verdadeiro);
  b.vivo = true;
  EXPECT_EQ(b.vida, v);
  EXPECT_TRUE(p.fx.empty());
  EXPECT_EQ(a.emCombateAte, 0);

  // A core whose lanes still stand cannot be hurt.
  Torre& nucleo = *p.nucleos[1];
  const double vn = nucleo.vida;
  p.causarDano(a, nucleo, 100, TipoDano::verdadeiro);
  EXPECT_EQ(nucleo.vida, vn);
}

TEST(PartidaDano, Multiplicadores) {
  // True damage, so only the multipliers shape the amount.
  {
    Combate k({"vex"}, {"mirel"}, {.r205 = true});
    k.p->pilhas[0][0] = 2;
    k.p->almas[0] = 0;  // power 5: +10 %
    k.h(0).talento = "implacavel";
    k.h(1).talento = "muralha";
    k.h(1).vida = k.h(1).vidaMax * 0.4;
    const double v = k.h(1).vida;
    k.p->causarDano(k.h(0), k.h(1), 100, TipoDano::verdadeiro);
    EXPECT_DOUBLE_EQ(v - k.h(1).vida, 100 * 1.1 * 1.08 * 0.94);
  }
  {
    // Monsters: +danoFeras.
    Combate k;
    Fera& f = k.p->_criar<Fera>(k.p->novoId(), 6, "x", 0, 0.0, 0.0, 30.0);
    f.vidaMax = f.vida = 1000;
    k.h(0).danoFeras = 0.2;
    k.p->causarDano(k.h(0), f, 100, TipoDano::verdadeiro);
    EXPECT_DOUBLE_EQ(1000 - f.vida, 120);
  }
  // Lane towers of the vale: {attacker kind, time, own creep near, rules, colossus, expected factor}.
  struct Caso {
    int tipo;
    double tempo;
    bool tropaPerto;
    bool r200;
    bool fortalecido;
    double fator;
  };
  const Caso casos[] = {
      {0, 100, false, false, false, 0.6 * 0.5},  // fortification and tower protection
      {0, 100, true, false, false, 0.6},
      {0, 200, true, true, false, 1},           // rule set 200 ends the fortification at 150 s
      {0, 300, false, false, true, 1.25 * 0.5},  // colossus empowerment
      {1, 300, false, false, false, 1},
      {3, 300, false, false, false, 1.6},
      {3, 300, false, true, false, 1.6 * 1.8},
      {2, 100, false, true, false, 1.8 * 0.6},
  };
  for (const Caso& c : casos) {
    Combate k({"vex"}, {"mirel"}, {.r200 = c.r200});
    Partida& p = *k.p;
    p.tempo = c.tempo;
    Torre* torre = nullptr;
    for (Torre* t : p.torres)
      if (t->time == 1 && t->nivel == 0) torre = t;
    ASSERT_NE(torre, nullptr);
    torre->armadura = 0;
    Unidade* atacante = &k.h(0);
    if (c.tipo != 0) {
      atacante = &p._criar<Tropa>(p.novoId(), c.tipo, 0, "meio", std::vector<double>{}, torre->x - 300, torre->y, 20.0);
      p.unidades.push_back(atacante);
    }
    if (c.tropaPerto) {
      Tropa& perto = p._criar<Tropa>(p.novoId(), 1, 0, "meio", std::vector<double>{}, torre->x - 800, torre->y, 20.0);
      p.unidades.push_back(&perto);
    }
    if (c.fortalecido) p.fortalecidoAte[0] = p.tempo + 1;
    const double v = torre->vida;
    p.causarDano(*atacante, *torre, 100, TipoDano::verdadeiro);
    EXPECT_NEAR(v - torre->vida, 100 * c.fator, 1e-9) << c.tipo << " " << c.tempo;
    if (c.tipo == 0) {
      EXPECT_NEAR(k.h(0).danoTorres, 100 * c.fator, 1e-9);
    }
  }
  {
    // A creep next to a super creep of its own team (rule set 205).
    Combate k({"vex"}, {"mirel"}, {.r205 = true});
    Partida& p = *k.p;
    Tropa& tropa = p._criar<Tropa>(p.novoId(), 2, 0, "meio", std::vector<double>{}, 1000.0, 1000.0, 20.0);
    Tropa& super = p._criar<Tropa>(p.novoId(), 12, 0, "meio", std::vector<double>{}, 1650.0, 1000.0, 20.0);
    p.unidades.push_back(&tropa);
    p.unidades.push_back(&super);
    const double v = k.h(1).vida;
    p.causarDano(tropa, k.h(1), 100, TipoDano::verdadeiro);
    EXPECT_DOUBLE_EQ(v - k.h(1).vida, 125);
    super.x += 1;
    p.causarDano(tropa, k.h(1), 100, TipoDano::verdadeiro);
    EXPECT_DOUBLE_EQ(v - k.h(1).vida, 225);
  }
}

TEST(PartidaDano, RegistrosDoGolpe) {
  Combate k;
  Heroi &a = k.h(0), &b = k.h(1);
  Partida& p = *k.p;
  b.retornoAte = 305;
  a.cortaCura = 0.35;
  a.rouboVida = 0.1;
  a.vida = 100;
  p.causarDano(a, b, 200, TipoDano::fisico, {.basico = true, .critico = true});
  EXPECT_EQ(b.atingidoEm, 300);
  EXPECT_DOUBLE_EQ(b.golpeDx * b.golpeDx + b.golpeDy * b.golpeDy, 1);
  EXPECT_GT(b.golpeDx, 0);
  EXPECT_EQ(b.emCombateAte, 303);
  EXPECT_EQ(a.emCombateAte, 303);
  EXPECT_EQ(a.danoHerois, 200);
  EXPECT_EQ(b.danoRecebido, 200);
  EXPECT_DOUBLE_EQ(a.reveladoAte, 301.2);
  EXPECT_EQ(b.atingidoPorSlot.valor(a.slot, -1.0), 300);
  EXPECT_DOUBLE_EQ(b.curaReducao, 0.35);
  EXPECT_EQ(b.curaReduzidaAte, 303);
  EXPECT_DOUBLE_EQ(a.vida, 120);  // lifesteal on a basic attack
  // The recall ends; the critical hit shows code 3.
  EXPECT_EQ(b.retornoAte, 0);
  ASSERT_EQ(k.fx("Rx").size(), 1u);
  EXPECT_EQ(k.fx("Rx")[0]->time, -1);
  EXPECT_EQ(k.fx("Rx")[0]->dados, std::vector<double>{double(b.id)});
  EXPECT_EQ(k.fx("d")[0]->dados, dadosD(b, 200, 3, a));

  // Healing reduction: the larger cut and the later end stay. Magic vamp works on skills,
  // at 35 % against anything but heroes.
  b.curaReducao = 0.5;
  b.curaReduzidaAte = 310;
  a.vampirismo = 0.2;
  a.vida = 100;
  p.causarDano(a, b, 100, TipoDano::verdadeiro, {.silencioso = true, .skill = true});
  EXPECT_DOUBLE_EQ(b.curaReducao, 0.5);
  EXPECT_EQ(b.curaReduzidaAte, 310);
  EXPECT_DOUBLE_EQ(a.vida, 120);
  EXPECT_EQ(k.fx("d").size(), 1u);  // silent: no number, the rest still happens
  EXPECT_EQ(a.danoHerois, 300);
  Fera& f = p._criar<Fera>(p.novoId(), 6, "x", 0, 0.0, 0.0, 30.0);
  f.vidaMax = f.vida = 1000;
  p.causarDano(a, f, 100, TipoDano::verdadeiro, {.skill = true});
  EXPECT_DOUBLE_EQ(a.vida, 127);
  EXPECT_EQ(a.danoHerois, 300);  // monsters count nowhere
  EXPECT_EQ(a.danoTorres, 0);

  // An expired cut counts as none.
  p.tempo = 320;
  a.cortaCura = 0.2;
  p.causarDano(a, b, 10, TipoDano::verdadeiro);
  EXPECT_DOUBLE_EQ(b.curaReducao, 0.2);
  EXPECT_EQ(b.curaReduzidaAte, 323);
}

TEST(PartidaDano, EscudoDeVidaBaixa) {
  Combate k({"vex"}, {"aegis"});
  Heroi &a = k.h(0), &b = k.h(1);
  Partida& p = *k.p;
  const PassivaDef& pas = b.def->passiva;
  ASSERT_EQ(pas.tipo, TipoPassiva::escudoVidaBaixa);
  b.vida = b.vidaMax * 0.5;
  p.causarDano(a, b, b.vidaMax * 0.2, TipoDano::verdadeiro);
  EXPECT_DOUBLE_EQ(b.escudo, pas.valor1 * b.vidaMax);
  EXPECT_DOUBLE_EQ(b.escudoAte, 300 + pas.valor2);
  EXPECT_DOUBLE_EQ(b.passivaAte, 300 + pas.valor3);

  // Not again while the passive recharges.
  b.escudo = 0;
  p.causarDano(a, b, 10, TipoDano::verdadeiro);
  EXPECT_EQ(b.escudo, 0);

  // A hit from above 40 % straight to 0 gives no shield.
  Combate m({"vex"}, {"aegis"});
  m.h(1).vida = m.h(1).vidaMax * 0.5;
  m.p->causarDano(m.h(0), m.h(1), m.h(1).vidaMax, TipoDano::verdadeiro);
  EXPECT_EQ(m.h(1).escudo, 0);
}

TEST(PartidaDano, MemoriaDeRessonancia) {
  Combate k({"vex", "mirel"}, {"kaurvek"});
  Heroi& b = k.h(2);
  const PassivaDef& pas = b.def->passiva;
  ASSERT_EQ(pas.tipo, TipoPassiva::ressonanciaContato);
  k.p->causarDano(k.h(0), b, 100, TipoDano::verdadeiro);
  EXPECT_DOUBLE_EQ(b.memoria, pas.valor1 * 100);
  EXPECT_EQ(b.memoriaAte, 306);
  k.p->causarDano(k.h(0), b, 1e5, TipoDano::verdadeiro);
  EXPECT_DOUBLE_EQ(b.memoria, pas.valor2 * b.vidaMax);
}

TEST(PartidaDano, BonecoNaoMorre) {
  Combate k;
  Unidade& boneco = k.p->_criar<Unidade>(k.p->novoId(), 13, 1, 0.0, 0.0, 30.0);
  boneco.vidaMax = boneco.vida = 500;
  k.p->causarDano(k.h(0), boneco, 800, TipoDano::verdadeiro);
  EXPECT_TRUE(boneco.vivo);
  EXPECT_EQ(boneco.vida, 500);
  EXPECT_EQ(k.fx("d")[0]->dados[1], 800);
}

TEST(PartidaDano, ExecucaoDaAncia) {
  Combate k({"vex"}, {"mirel"}, {.r205 = true});
  Heroi &a = k.h(0), &b = k.h(1);
  a.anciaAte = 301;
  b.vida = b.vidaMax * 0.2;
  k.p->causarDano(a, b, b.vidaMax * 0.06, TipoDano::verdadeiro);
  EXPECT_EQ(b.vida, 0);
  ASSERT_FALSE(k.p->eventos.empty());  // the death that follows adds its own events
  EXPECT_EQ(k.p->eventos[0], Json::array({"execucao_ancia", a.slot, b.slot}));

  // Without rule set 205 nothing is executed.
  Combate m;
  m.h(0).anciaAte = 301;
  m.h(1).vida = m.h(1).vidaMax * 0.2;
  m.p->causarDano(m.h(0), m.h(1), m.h(1).vidaMax * 0.06, TipoDano::verdadeiro);
  EXPECT_GT(m.h(1).vida, 0);
  EXPECT_TRUE(m.p->eventos.empty());
}

TEST(PartidaDano, AcampamentoReage) {
  Combate k;
  Partida& p = *k.p;
  ASSERT_FALSE(p.acampamentos.empty());
  Acampamento& camp = p.acampamentos[0];
  Fera& f1 = p._criar<Fera>(p.novoId(), 6, camp.def->id, 0, 0.0, 0.0, 30.0);
  Fera& f2 = p._criar<Fera>(p.novoId(), 6, camp.def->id, 0, 0.0, 0.0, 30.0);
  f1.vidaMax = f1.vida = f2.vidaMax = f2.vida = 1000;
  f1.voltando = f2.voltando = true;
  f2.alvo = &k.h(1);
  camp.feras = {&f1, &f2};
  p.causarDano(k.h(0), f1, 10, TipoDano::verdadeiro);
  EXPECT_EQ(f1.alvo, &k.h(0));
  EXPECT_EQ(f2.alvo, &k.h(1));  // keeps its living target
  EXPECT_FALSE(f1.voltando);
  EXPECT_FALSE(f2.voltando);
}

TEST(PartidaDano, ReacoesAntesDoGolpeOriginal) {
  // Thistles: the reflected damage is dealt (and shown) before the original hit's number.
  Combate k;
  Heroi &a = k.h(0), &b = k.h(1);
  Partida& p = *k.p;
  b.itens = {"couraca_cardos"};
  a.resistencia = 100;
  const double va = a.vida;
  p.causarDano(a, b, 200, TipoDano::fisico, {.basico = true});
  ASSERT_EQ(p.fx.size(), 3u);
  EXPECT_EQ(p.fx[0].tipo, "it");
  EXPECT_EQ(p.fx[0].dados, (std::vector<double>{double(b.id), double(a.id), double(itens::posicaoItem("couraca_cardos"))}));
  EXPECT_EQ(p.fx[0].time, b.time);
  EXPECT_EQ(p.fx[1].dados, dadosD(a, 30, 1, b));  // (10 + 0.25 × 200) halved by resistance
  EXPECT_EQ(p.fx[2].dados, dadosD(b, 200, 0, a));
  EXPECT_DOUBLE_EQ(va - a.vida, 30);
  // Reactions trigger no reactions, and only basic attacks are reflected.
  p.fx.clear();
  p.causarDano(a, b, 200, TipoDano::fisico, {.skill = true});
  EXPECT_EQ(p.fx.size(), 1u);
}

TEST(PartidaDano, BrasaVivaUmaVezPorAlvoACada4s) {
  Combate k({"vex"}, {"mirel", "kiro"});
  Heroi &a = k.h(0), &b = k.h(1), &c = k.h(2);
  Partida& p = *k.p;
  a.itens = {"brasa_viva"};
  a.poder = 100;
  p.causarDano(a, b, 50, TipoDano::verdadeiro, {.skill = true});
  p.causarDano(a, c, 50, TipoDano::verdadeiro, {.skill = true});
  auto numeros = k.fx("d");
  ASSERT_EQ(numeros.size(), 4u);
  EXPECT_EQ(numeros[0]->dados, dadosD(b, 45, 1, a));
  EXPECT_EQ(numeros[1]->dados, dadosD(b, 50, 2, a));
  EXPECT_EQ(numeros[2]->dados, dadosD(c, 45, 1, a));
  EXPECT_EQ(a.itemRecargas.valor(b.id, 0.0), 304);

  // The same target within 4 s: no reaction; a basic attack never triggers it.
  p.fx.clear();
  p.tempo = 303.9;
  p.causarDano(a, b, 50, TipoDano::verdadeiro, {.skill = true});
  p.causarDano(a, c, 50, TipoDano::verdadeiro, {.basico = true});
  EXPECT_EQ(k.fx("d").size(), 2u);
  p.tempo = 304;
  p.causarDano(a, b, 50, TipoDano::verdadeiro, {.skill = true});
  EXPECT_EQ(k.fx("d").size(), 4u);
  EXPECT_EQ(k.fx("it").size(), 1u);
}

TEST(PartidaDano, EgideDoCrepusculo) {
  Combate k;
  Heroi &a = k.h(0), &b = k.h(1);
  Partida& p = *k.p;
  b.itens = {"egide_crepusculo"};
  b.vida = b.vidaMax * 0.5;
  p.causarDano(a, b, b.vidaMax * 0.1, TipoDano::verdadeiro);
  EXPECT_EQ(b.escudo, 0);  // still at 40 %
  p.causarDano(a, b, b.vidaMax * 0.1, TipoDano::verdadeiro);
  EXPECT_DOUBLE_EQ(b.escudo, 0.1 * b.vidaMax + 300);
  EXPECT_EQ(b.escudoAte, 303);
  EXPECT_EQ(b.itemEfeitoAte, 340);
  ASSERT_EQ(k.fx("it").size(), 1u);
  EXPECT_EQ(k.fx("it")[0]->dados[0], b.id);
  // Recharging: no second shield.
  b.escudo = 0;
  p.causarDano(a, b, 10, TipoDano::verdadeiro);
  EXPECT_EQ(b.escudo, 0);
}

}  // namespace
