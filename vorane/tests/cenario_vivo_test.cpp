// The living ground: anchor points from the arena, the stroke budget by level, the still flag
// and the birds' crossing, read from the commands of a recording canvas.
#include "src/partida/mundo/cenario_vivo.hpp"

#include "ui/pintura/desenho.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace pintura;

ArenaDef arenaCom(std::vector<Caminho> caminhos, int arbustos = 0, double w = 4000, double h = 2000) {
  ArenaDef a;
  a.id = "teste_vivo";
  a.largura = w;
  a.altura = h;
  a.caminhos = std::move(caminhos);
  for (int i = 0; i < arbustos; ++i) a.arbustos.push_back({100.0 + i * 50, 500, 40});
  return a;
}

// The strokes of the frame: per drawn group the number of segments and the stroke width.
std::vector<std::pair<int, double>> grupos(const Desenho& d) {
  std::vector<std::pair<int, double>> r;
  for (const Comando* c : d.porTipo(TipoComando::caminho)) r.emplace_back(c->caminho.elementCount() / 2, c->tinta.largura);
  return r;
}

const QRectF kTudo(-1e5, -1e5, 2e5, 2e5);

}  // namespace

TEST(CenarioVivo, PontosDasMarolasEDosTufosComLimites) {
  // 100 units: one point at the middle; 660: three at 1/6, 1/2, 5/6; a "rota" gets none.
  CenarioVivo v(arenaCom({{{{0, 0}, {100, 0}, {100, 660}}, 200, "rio"}, {{{0, 0}, {3000, 0}}, 200, "rota"}}, 3));
  ASSERT_EQ(v.marolas.size(), 4u);
  EXPECT_EQ(v.marolas[0], QPointF(50, 0));
  EXPECT_EQ(v.marolas[1], QPointF(100, 110));
  EXPECT_EQ(v.marolas[2], QPointF(100, 330));
  EXPECT_EQ(v.marolas[3], QPointF(100, 550));
  ASSERT_EQ(v.tufos.size(), 3u);
  EXPECT_EQ(v.tufos[1], QPointF(150 + 0.55 * 40, 500 - 0.35 * 40));
  EXPECT_EQ(v.largura, 4000);
  EXPECT_EQ(v.altura, 2000);

  // Long rivers stop at 80 points, in path order; bushes beyond the 64th never sway.
  CenarioVivo longo(arenaCom({{{{0, 0}, {0, 22000}}, 200, "rio"}, {{{500, 0}, {500, 22000}}, 200, "rio"}}, 70));
  ASSERT_EQ(longo.marolas.size(), 80u);
  EXPECT_EQ(longo.marolas.back().x(), 0);
  EXPECT_EQ(longo.tufos.size(), 64u);
}

TEST(CenarioVivo, NivelOrcamentoEIndicesPares) {
  CenarioVivo v(arenaCom({{{{0, 0}, {0, 20 * 220}}, 200, "rio"}}, 10));
  ASSERT_EQ(v.marolas.size(), 20u);
  CanvasGravador g;
  EXPECT_EQ(v.pintar(g, kTudo, 0, Qt::cyan, false, 1, Qt::green), 0);
  EXPECT_EQ(v.pintar(g, kTudo, -3, Qt::cyan, false, 1, Qt::green), 0);
  EXPECT_EQ(g.terminar()->comandos().size(), 0u);

  // Level 1: even indices only (10 ripples, 5 tufts), ripples 2 wide, tufts 3 wide.
  EXPECT_EQ(v.pintar(g, kTudo, 1, Qt::cyan, false, 1, Qt::green), 15);
  auto d = g.terminar();
  EXPECT_EQ(grupos(*d), (std::vector<std::pair<int, double>>{{10, 2}, {10, 3}}));
  EXPECT_NEAR(d->porTipo(TipoComando::caminho)[0]->tinta.cor.alphaF(), 0.22, 0.01);
  EXPECT_NEAR(d->porTipo(TipoComando::caminho)[1]->tinta.cor.alphaF(), 0.32, 0.01);
  // Only visible points count: a view around the first point holds one ripple.
  EXPECT_EQ(v.pintar(g, QRectF(-5, 100, 10, 20), 1, Qt::cyan, false, 1, Qt::green), 1);
  g.terminar();

  // 72 visible ripple points at level 2 spend the whole budget: no tuft (the birds fly far
  // below this view).
  CenarioVivo cheio(arenaCom({{{{0, 0}, {0, 80 * 220}}, 200, "rio"}}, 10, 4000, 100000));
  EXPECT_EQ(cheio.pintar(g, QRectF(-100, 0, 10000, 72 * 220), 2, Qt::cyan, false, 1, Qt::green), 72);
  d = g.terminar();
  EXPECT_EQ(grupos(*d), (std::vector<std::pair<int, double>>{{72, 2}}));
}

TEST(CenarioVivo, ParadoCongelaEEscondeOsPassaros) {
  CenarioVivo v(arenaCom({{{{0, 0}, {0, 440}}, 200, "rio"}}, 2));
  CanvasGravador g;
  const int n = v.pintar(g, kTudo, 2, Qt::cyan, true, 7.3, Qt::green);
  const auto a = g.terminar();
  EXPECT_EQ(n, 4);  // 2 ripples + 2 tufts, no birds
  v.pintar(g, kTudo, 2, Qt::cyan, false, 0, Qt::green);
  const auto b = g.terminar();
  ASSERT_EQ(a->porTipo(TipoComando::caminho).size(), 2u);
  ASSERT_EQ(b->porTipo(TipoComando::caminho).size(), 3u);  // with the birds
  for (int i = 0; i < 2; ++i) EXPECT_EQ(a->porTipo(TipoComando::caminho)[i]->caminho, b->porTipo(TipoComando::caminho)[i]->caminho);
}

TEST(CenarioVivo, PassaroDaVoltaDe100AlemDaDireitaPara100AntesDaEsquerda) {
  const double L = 1000;
  CenarioVivo v(arenaCom({}, 0, L, 1000));
  const double volta = (L + 200) / 35;  // one crossing
  CanvasGravador g;
  // Bird 0 just before the wrap stands near x = L + 100, at the wrap at x = -100.
  const QRectF direita(L + 99, -1e4, 2, 2e4);
  const QRectF esquerda(-101, -1e4, 2, 2e4);
  EXPECT_EQ(v.pintar(g, direita, 2, Qt::cyan, false, volta - 1e-3, Qt::green), 1);
  EXPECT_EQ(v.pintar(g, esquerda, 2, Qt::cyan, false, volta - 1e-3, Qt::green), 0);
  EXPECT_EQ(v.pintar(g, esquerda, 2, Qt::cyan, false, volta + 1e-3, Qt::green), 1);
  EXPECT_EQ(v.pintar(g, direita, 2, Qt::cyan, false, volta + 1e-3, Qt::green), 0);
  EXPECT_EQ(v.pintar(g, esquerda, 2, Qt::cyan, false, 2 * volta + 1e-3, Qt::green), 1);
  // All three over the whole arena at level 2, none at level 1.
  EXPECT_EQ(v.pintar(g, kTudo, 2, Qt::cyan, false, 3, Qt::green), 3);
  EXPECT_EQ(v.pintar(g, kTudo, 1, Qt::cyan, false, 3, Qt::green), 0);
}
