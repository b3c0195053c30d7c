// Hero movement and attacks: the steering threshold and walking speed, sliding along walls,
// target choice, chasing then attacking at the attack interval, the critical draw, knock-back
// against walls and towers, and dashes that stop on a hero.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "partida.hpp"
#include "partida_combate_apoio.hpp"

namespace {

using apoio::Arena;

const std::string& corpoACorpo() {
  static const std::string id = apoio::heroiQue([](const HeroiDef& d) { return d.velProjetil <= 0; });
  return id;
}

// A spot where a body of the radius fits on a 200-unit run along +x with a wall 40 units above
// the whole run.
V2 juntoAParede(const Mapa& m, double raio) {
  for (double y = 60; y < m.arena.altura - 60; y += 10)
    for (double x = 60; x < m.arena.largura - 260; x += 20) {
      bool ok = true;
      for (double dx = 0; dx <= 200 && ok; dx += 10) ok = m.cabe(x + dx, y, raio) && !m.andavel(x + dx, y - 40);
      if (ok) return {x, y};
    }
  return {-1, -1};
}

TEST(PartidaMovimento, LimiarDoEixoEVelocidadeDaCaminhada) {
  struct Caso {
    double quadrado;  // movX², movY = 0
    double fracao;    // of the speed per step; 0 = stands
  };
  const Caso casos[] = {{0.02, 0}, {0.03, 0.35 + 0.65 * std::sqrt(0.03)}, {1, 1}};
  for (const Caso& c : casos) {
    Arena a({"vex"}, {"mirel"});
    Heroi& h = a.h(0);
    h.movX = std::sqrt(c.quadrado);
    const double x0 = h.x;
    a.p->_heroi(h);
    EXPECT_NEAR(h.x - x0, h.velocidade * c.fracao / 15, 1e-9) << c.quadrado;
  }
}

TEST(PartidaMovimento, CaminhaAoLongoDaParede) {
  Arena a({"vex"}, {"mirel"});
  Heroi& h = a.h(0);
  const V2 p = juntoAParede(a.p->mapa, h.raio);
  ASSERT_GE(p.x, 0);
  h.x = p.x;
  h.y = p.y;
  h.movX = 0.6;
  h.movY = -0.8;  // mostly into the wall
  for (int i = 0; i < 6; ++i) {
    a.p->_heroi(h);
    a.avancar();
    ASSERT_TRUE(a.p->mapa.cabe(h.x, h.y, h.raio));
    ASSERT_GT(h.y, p.y - 40);
  }
  EXPECT_GT(h.x, p.x + 10);  // slid along it
}

TEST(PartidaMovimento, EmpurraoParaNaParede) {
  Arena a({"vex"}, {"mirel"});
  Heroi& h = a.h(1);
  const V2 p = juntoAParede(a.p->mapa, h.raio);
  ASSERT_GE(p.x, 0);
  h.x = p.x;
  h.y = p.y;
  h.empurradoAte = a.p->tempo + 0.5;
  h.empurraoVx = 0;
  h.empurraoVy = -1200;
  for (int i = 0; i < 10; ++i) {
    a.p->_empurrao(h);
    a.avancar();
    ASSERT_TRUE(a.p->mapa.cabe(h.x, h.y, h.raio));
    ASSERT_GT(h.y, p.y - 40);
  }
  const V2 fim{h.x, h.y};
  a.p->_empurrao(h);  // the slide is over
  EXPECT_EQ((V2{h.x, h.y}), fim);
}

TEST(PartidaMovimento, EmpurradoContraTorreOndeNaoCabeFicaOndeEstava) {
  Arena a({"vex"}, {"mirel"});
  Heroi& h = a.h(0);
  const Torre& torre = *a.p->torres.front();
  // Just outside the tower's blocking distance; a push toward its centre is sent back out.
  const double r = torre.raio + 0.8 * h.raio;
  h.x = torre.x - r - 5;
  h.y = torre.y;
  a.p->_moverUnidade(h, 20, 0);
  EXPECT_NEAR(base::distancia(h.x, h.y, torre.x, torre.y), r, 1e-9);
}

// The open cells let a move skip the walk tests: on every arena, wherever they answer that a body
// fits, Mapa::cabe agrees, right next to cell borders and the arena's edges too, for bodies on
// both sides of the reach the table covers and for radii that are no numbers.
TEST(PartidaMovimento, CelulaAbertaSoOndeOCorpoCabe) {
  std::vector<std::string_view> arenasVistas;
  for (const ModoDef& modo : arenas::modos()) {
    if (std::find(arenasVistas.begin(), arenasVistas.end(), modo.arena) != arenasVistas.end()) continue;
    arenasVistas.push_back(modo.arena);
    auto p = apoio::partida(std::string(modo.id));
    p->_montarCelulasAbertas();
    const Mapa& m = p->mapa;
    // Both sides of every border, and two points inside each cell.
    const auto pontos = [](double fim) {
      std::vector<double> v{-1, std::nextafter(0.0, -1.0)};
      for (double borda = 0; borda <= fim + Mapa::kCelula; borda += Mapa::kCelula)
        for (const double d : {std::nextafter(borda, -1.0), borda, borda + 13.7, borda + 31})
          v.push_back(d);
      return v;
    };
    const std::vector<double> xs = pontos(m.arena.largura), ys = pontos(m.arena.altura);
    int abertos = 0;
    for (const double raio : {0.0, 24.0, 65.0, -65.0, 65.5, std::nan(""), 1e300})
      for (const double y : ys)
        for (const double x : xs) {
          if (p->_celulaAberta(x, y, raio) < 0) continue;
          ++abertos;
          ASSERT_TRUE(m.cabe(x, y, raio)) << modo.arena << " " << x << " " << y << " " << raio;
        }
    EXPECT_GT(abertos, 0) << modo.arena;
  }
}

// The step files the structures for the pushes of its moves, and files them again once one of
// them moved or grew: a hero walking into a tower that changed since the last step is still kept
// out of its body.
TEST(PartidaMovimento, TorreQueMudouEntreOsPassosAindaEmpurra) {
  for (const bool cresce : {false, true}) {
    Arena a({"vex"}, {"mirel"});
    Partida& p = *a.p;
    apoio::semOndasNemAcampamentos(p);
    Heroi& h = a.h(0);
    Torre& torre = *p.torres.front();
    // Far from the hero first, or already in front of it with its first radius.
    const double raio = cresce ? 400 : torre.raio;
    const double r = raio + 0.8 * h.raio;  // the blocking distance after the change
    torre.x = cresce ? h.x + r + 5 : 200;
    torre.y = cresce ? h.y : 200;
    p.passo();
    ASSERT_TRUE(h.vivo);
    if (cresce) {
      torre.raio = raio;
    } else {
      torre.x = h.x + r + 5;
      torre.y = h.y;
    }
    ASSERT_GT(h.velocidade / 15, 5);  // the step would end inside the body
    h.movX = 1;
    h.movY = 0;
    p.passo();
    EXPECT_GE(base::distancia(h.x, h.y, torre.x, torre.y), r - 1e-9) << (cresce ? "grew" : "moved");
  }
}

TEST(PartidaMovimento, PersegueEAtacaNoIntervalo) {
  Arena a({corpoACorpo()}, {"mirel"});
  Heroi& h = a.h(0);
  Heroi& alvo = a.h(1);
  alvo.x = h.x + 400;
  alvo.y = h.y;
  alvo.vidaMax = alvo.vida = 1e6;
  h.atacarAte = 1e9;
  const Sorteio antes = a.p->sorteio;
  std::vector<double> golpes;
  for (int i = 0; i < 90; ++i) {
    const double v = alvo.vida;
    a.p->_heroi(h);
    if (alvo.vida < v) golpes.push_back(a.p->tempo);
    a.avancar();
  }
  ASSERT_EQ(h.critico, 0);
  ASSERT_GE(golpes.size(), 3u);
  EXPECT_EQ(h.alvo, &alvo);
  EXPECT_LE(base::distancia(h.x, h.y, alvo.x, alvo.y) - alvo.raio, h.alcance);
  // First hit after the approach, then one per attack interval rounded up to whole steps.
  const double chegada = (400 - alvo.raio - h.alcance) / (h.velocidade / 15);
  EXPECT_NEAR(golpes[0], 300 + std::ceil(chegada) / 15, 1e-6);
  const double intervalo = std::ceil(15 / h.velAtaque - 1e-9) / 15;
  for (size_t i = 1; i < golpes.size(); ++i) EXPECT_NEAR(golpes[i] - golpes[i - 1], intervalo, 1e-6);
  // No critical chance: nothing drawn.
  Sorteio depois = a.p->sorteio;
  Sorteio copia = antes;
  EXPECT_EQ(depois.proximo(), copia.proximo());

  // Without an attack window the hero stands and forgets its target.
  h.atacarAte = 0;
  a.p->_heroi(h);
  EXPECT_EQ(h.alvo, nullptr);
}

TEST(PartidaMovimento, CriticoSoSorteiaComChance) {
  Arena a({corpoACorpo()}, {"mirel"});
  Heroi& h = a.h(0);
  Heroi& alvo = a.h(1);
  alvo.x = h.x + 50;
  alvo.vidaMax = alvo.vida = 1e6;
  h.critico = 1;  // always critical
  Sorteio esperado = a.p->sorteio;
  esperado.real();
  a.p->_golpe(h, alvo);
  EXPECT_EQ(a.p->sorteio.proximo(), esperado.proximo());
  ASSERT_EQ(a.fx("h").size(), 1u);
  EXPECT_EQ(a.fx("h")[0]->dados[1], 1);
}

TEST(PartidaMovimento, EscolhaDoAlvo) {
  Arena a({corpoACorpo()}, {"mirel", "mirel"});
  Heroi& h = a.h(0);
  Heroi& fraco = a.h(1);
  Heroi& nomeado = a.h(2);
  // The named target 510 beyond the range is ignored for the best unit in reach.
  nomeado.x = h.x + h.alcance + 510 + nomeado.raio;
  nomeado.y = h.y;
  h.alvoId = nomeado.id;
  fraco.x = h.x + 100;
  fraco.y = h.y;
  Tropa& tropa = a.tropa(1, h.x + 60, h.y, 100);
  tropa.vida = 1;  // weak, but a creep weighs 1000 more than a hero
  EXPECT_EQ(a.p->_alvoBasico(h), &fraco);
  nomeado.x -= 20;  // now within 500
  EXPECT_EQ(a.p->_alvoBasico(h), &nomeado);
  // An enemy the team does not see is no target; structures are, when they may be attacked.
  nomeado.visivelPor = {false, false};
  EXPECT_FALSE(a.p->alvoValido(h, nomeado));
  fraco.vivo = false;
  EXPECT_EQ(a.p->_alvoBasico(h), &tropa);
}

TEST(PartidaMovimento, AlvoFixoSoComRegras191) {
  for (bool r191 : {false, true}) {
    apoio::Regras regras;
    regras.r191 = r191;
    Arena a({corpoACorpo()}, {"mirel", "mirel"}, regras);
    Heroi& h = a.h(0);
    Heroi& atual = a.h(1);
    Heroi& fraco = a.h(2);
    atual.x = h.x + 60;
    atual.y = h.y;
    fraco.x = h.x + 80;
    fraco.y = h.y;
    fraco.vida = 1;
    h.alvo = &atual;
    EXPECT_EQ(a.p->_alvoBasico(h), r191 ? &atual : &fraco);
  }
}

TEST(PartidaMovimento, RetornoTerminaNaPlataforma) {
  Arena a({"vex"}, {"mirel"});
  Heroi& h = a.h(1);
  h.retornoAte = a.p->tempo + 0.1;
  a.p->_heroi(h);
  EXPECT_GT(h.retornoAte, 0);  // still channelling
  a.avancar();
  a.avancar();
  a.p->_heroi(h);
  EXPECT_EQ(h.retornoAte, 0);
  EXPECT_DOUBLE_EQ(h.x, a.p->arena.plataformas[1].x - 60);
  EXPECT_DOUBLE_EQ(h.y, a.p->arena.plataformas[1].y);
  ASSERT_EQ(a.fx("ret").size(), 1u);
  EXPECT_EQ(a.fx("ret")[0]->time, -1);
}

TEST(PartidaMovimento, InvestidaParaNoHeroiEAplicaEscudoEArea) {
  Arena a({"vex"}, {"mirel"});
  Heroi& h = a.h(0);
  Heroi& alvo = a.h(1);
  static SkillDef s;
  s.tipo = TipoSkill::investida;
  s.tipoDano = TipoDano::verdadeiro;
  s.danoBase = 100 / 1.15;
  s.largura = 60;
  s.paraNoHeroi = true;
  s.raioExplosao = 100;
  s.escudoBase = 50;
  s.duracaoBonus = 2;
  alvo.x = h.x + 250;
  alvo.y = h.y;
  h.investidaSkill = &s;
  h.investidaRank = 1;
  h.investidaVx = 1700;
  h.investidaVy = 0;
  h.investidaX = h.x + 1000;
  h.investidaY = h.y;
  h.investidaAte = a.p->tempo + 1;
  // Stunned in the middle of the dash: it goes on.
  h.atordoadoAte = a.p->tempo + 5;
  const double x0 = h.x;
  a.p->_heroi(h);
  EXPECT_NEAR(h.x, x0 + 1700.0 / 15, 1e-6);
  EXPECT_GT(h.investidaAte, 0);
  a.avancar();
  a.p->_heroi(h);  // reaches the hero: stops, shields, lands
  EXPECT_EQ(h.investidaAte, 0);
  EXPECT_GT(h.escudo, 0);
  EXPECT_NEAR(alvo.vidaMax - alvo.vida, 100, 1e-9);  // one landing hit, not the path hit too
  EXPECT_EQ(a.fx("o").size(), 1u);
}

}  // namespace
