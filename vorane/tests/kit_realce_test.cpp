// The highlights: the sweep, the current-item ring and the coin flight, with motion on and off.
#include "ui/kit/realce.hpp"

#include "apoio/impressao.hpp"
#include "apoio/kit.hpp"
#include "apoio/tarefas.hpp"

#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace std::chrono_literals;

// Tests the highlights in two layers. The pure functions that place gems, paint the sweep and size
// the ring are checked with fixed progress values, with no window. The widgets and the coin flight
// then run in a real window, with motion on and off, where a flight shows up as one extra direct
// child while it lasts.
const QColor ciano = QColor::fromRgba(0xFF7FE7FF);
const QColor roxo = QColor::fromRgba(0xFFB68CFF);

struct JanelaKitRealce {
  QWidget w;
  JanelaKitRealce() {
    w.resize(400, 300);
    w.show();
    // A fatal assertion cannot be used in a constructor, so a window that fails to appear is
    // recorded and the test goes on.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
  }
  // Counts direct children, so widgets nested inside the strip or the marker do not disturb the
  // before and after comparison.
  int camadas() const { return static_cast<int>(w.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).size()); }
};

TEST(KitRealce, GemasParaUmSoAlvoCadaUmaNoSeuArco) {
  const QPointF origem(200, 250), lumens(50, 20);
  const auto g = realce::gemas(0.5, origem, {{"lumens", lumens}});
  ASSERT_EQ(g.size(), 4u);
  for (std::size_t i = 0; i < g.size(); ++i) {
    EXPECT_EQ(g[i].indice, static_cast<int>(i));
    EXPECT_EQ(g[i].moeda, QStringLiteral("lumens"));
    EXPECT_EQ(g[i].cor, ciano);
    EXPECT_GT(g[i].meiaAltura, 5);
    EXPECT_LE(g[i].meiaAltura, 8);
    // Compares the gem with those before it; two at the same point would mean that they share an
    // arc or a start time.
    for (std::size_t k = 0; k < i; ++k) EXPECT_NE(g[i].centro, g[k].centro);
  }
  // Each gem is on its way: above the straight line from origin to target (the arc goes up).
  for (const auto& gema : g) {
    // The share of the way covered, taken from x alone. The straight line's height at that share
    // is the limit, and smaller y is higher on screen.
    const double t = (gema.centro.x() - origem.x()) / (lumens.x() - origem.x());
    EXPECT_LT(gema.centro.y(), origem.y() + (lumens.y() - origem.y()) * t + 1);
  }
}

TEST(KitRealce, GemasAlternamEntreOsAlvosNaOrdemDoMapa) {
  const auto g = realce::gemas(0.5, {100, 200}, {{"lumens", {20, 10}}, {"prismas", {180, 10}}});
  ASSERT_EQ(g.size(), 4u);
  EXPECT_EQ(g[0].moeda, QStringLiteral("lumens"));
  EXPECT_EQ(g[1].moeda, QStringLiteral("prismas"));
  EXPECT_EQ(g[2].moeda, QStringLiteral("lumens"));
  EXPECT_EQ(g[3].moeda, QStringLiteral("prismas"));
  EXPECT_EQ(g[1].cor, roxo);
  EXPECT_EQ(g[2].cor, ciano);
}

TEST(KitRealce, GemasSoVoamEntreOInicioEOFim) {
  const realce::Destinos alvo{{"lumens", {20, 10}}};
  EXPECT_TRUE(realce::gemas(0, {100, 200}, alvo).empty());
  EXPECT_TRUE(realce::gemas(1, {100, 200}, alvo).empty());
  EXPECT_TRUE(realce::gemas(0.5, {100, 200}, {}).empty());
  // Gem 3 starts 0.18 later than gem 0; near its end gem 0 is at the target.
  EXPECT_EQ(realce::gemas(0.1, {100, 200}, alvo).size(), 2u);
  // Gems start 0.06 apart, so at 0.1 two are in the air. A flight lasts 1 − 0.18 = 0.82, and
  // 0.8199 catches gem 0 just before it lands and drops out of the list.
  const auto fim = realce::gemas(0.8199, {100, 200}, alvo);
  ASSERT_FALSE(fim.empty());
  EXPECT_NEAR(fim[0].centro.x(), 20, 0.5);
  EXPECT_NEAR(fim[0].centro.y(), 10, 0.5);
  EXPECT_NEAR(fim[0].meiaAltura, 5, 0.05);
}

// Stops at the first pixel with any alpha; an image without pixels counts as empty.
bool vazia(const QImage& img) {
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (qAlpha(img.pixel(x, y)) != 0) return false;
  return true;
}

// The image starts fully transparent, so any alpha found in it was painted by the sweep.
QImage varredura(double v) {
  QImage img(200, 60, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  realce::pintarVarredura(p, QSizeF(200, 60), v);
  return img;
}

TEST(KitRealce, VarreduraEAnel) {
  EXPECT_TRUE(vazia(varredura(0)));
  EXPECT_TRUE(vazia(varredura(1)));
  const QImage meio = varredura(0.5);  // band's top edge from x = 100 to 124
  EXPECT_GT(qAlpha(meio.pixel(110, 1)), 0);
  EXPECT_EQ(qAlpha(meio.pixel(10, 1)), 0);
  // 0x33 is an alpha of 51, about 20 % opacity, with 2 levels allowed for rounding.
  EXPECT_NEAR(qAlpha(meio.pixel(110, 1)), 0x33, 2);

  EXPECT_DOUBLE_EQ(realce::raioAnel(QSizeF(100, 60), 0.5), 28);  // shorter side / 2 − 2
  EXPECT_DOUBLE_EQ(realce::opacidadeAnel(0.5), 0.675);
  // The pulse moves the radius by 2 px: half of 40 is 20, less 3 at rest and less 1 at full pulse.
  EXPECT_DOUBLE_EQ(realce::raioAnel(QSizeF(40, 40), 0), 17);
  EXPECT_DOUBLE_EQ(realce::raioAnel(QSizeF(40, 40), 1), 19);
}

TEST(KitRealce, SemAnimacoesNadaSeMexe) {
  apoio::SemAnimacoes semMovimento;
  JanelaKitRealce j;
  auto* faixa = new FaixaBrilho(new PainelVorane(nullptr), &j.w);
  auto* marco = new MarcoAtual(new QWidget, &j.w);
  marco->resize(48, 48);
  faixa->show();
  marco->show();
  EXPECT_DOUBLE_EQ(faixa->valor(), 1.0) << "no sweep";
  EXPECT_DOUBLE_EQ(marco->valor(), 0.5) << "a steady ring at half pulse";
  EXPECT_FALSE(marco->pulsando());
  const int antes = j.camadas();
  // The 100 ms limit is far below the length of a flight, so the task has to finish without
  // waiting one out.
  apoio::executar(realce::voarMoedas(&j.w, {{"lumens", j.w.mapToGlobal(QPoint(20, 20))}}, j.w.mapToGlobal(QPoint(200, 200))), 100ms);
  EXPECT_EQ(j.camadas(), antes) << "no flight";
}

TEST(KitRealce, ComAnimacoesVarreUmaVezPulsaEVoa) {
  JanelaKitRealce j;
  auto* faixa = new FaixaBrilho(new PainelVorane(nullptr), &j.w);
  auto* marco = new MarcoAtual(new QWidget, &j.w);
  marco->move(0, 100);
  marco->resize(48, 48);
  faixa->show();
  marco->show();
  EXPECT_TRUE(apoio::esperarAte([&] { return faixa->valor() > 0; }, 2s));
  EXPECT_TRUE(marco->pulsando());
  EXPECT_TRUE(apoio::esperarAte([&] { return marco->valor() > 0.05; }, 2s));

  // Empty targets: done at once, nothing added.
  const int antes = j.camadas();
  apoio::executar(realce::voarMoedas(&j.w, {}, QPointF(10, 10)), 100ms);
  EXPECT_EQ(j.camadas(), antes);

  // A flight puts one layer over the window, transparent to the pointer, for 800 ms.
  auto voo = realce::voarMoedas(&j.w, {{"prismas", j.w.mapToGlobal(QPoint(20, 20))}}, j.w.mapToGlobal(QPoint(200, 200)));
  // The layer must exist as soon as the call returns, before the task is waited on. The check is
  // fatal because the next line takes the last child to be that layer.
  ASSERT_EQ(j.camadas(), antes + 1);
  QWidget* camada = j.w.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).last();
  EXPECT_TRUE(camada->testAttribute(Qt::WA_TransparentForMouseEvents));
  EXPECT_EQ(camada->geometry(), j.w.rect());
  apoio::executar(std::move(voo), 3s);
  EXPECT_EQ(j.camadas(), antes) << "the layer goes when the flight ends";
}

TEST(KitRealce, VooTerminaSeAJanelaFecha) {
  auto janela = std::make_unique<QWidget>();
  janela->resize(300, 200);
  janela->show();
  auto voo = realce::voarMoedas(janela.get(), {{"lumens", QPointF(10, 10)}}, QPointF(100, 100));
  // Destroying the window mid-flight also deletes the layer, its child. The task must still end
  // within the limit, so code waiting on a flight is not left hanging.
  janela.reset();
  apoio::executar(std::move(voo), 1s);
}

}  // namespace
