#include "ui/kit/sob_demanda.hpp"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <gtest/gtest.h>

#include <memory>

namespace {

// A horizontal row of `n` items 100 wide, 10 apart, with 12 px margins, inside a scroll area
// 300 wide; `feitos` records the order in which items were made.
struct Fileira {
  std::vector<int> feitos;
  std::unique_ptr<QScrollArea> area = std::make_unique<QScrollArea>();
  FileiraSobDemanda* linha;

  explicit Fileira(int n, bool margemAposPintura = false) {
    linha = new FileiraSobDemanda(std::vector<int>(static_cast<std::size_t>(n), 100), QMargins(12, 12, 12, 12), 10, [this](int i) {
      feitos.push_back(i);
      auto* w = new QWidget;
      w->setMinimumHeight(50);
      return w;
    });
    linha->definirMargemAposPintura(margemAposPintura);
    area->setWidgetResizable(true);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setWidget(linha);
    area->resize(300, 120);
    area->show();
    QApplication::sendPostedEvents();
  }
};

}  // namespace

TEST(KitSobDemanda, FileiraFazSoOsItensPertoDaVistaEmOrdem) {
  Fileira f(200);
  // Visible 0..300 plus one view each side: items whose left edge is under 600 (12 + 110 i).
  EXPECT_GE(f.linha->feitos(), 3);
  EXPECT_LE(f.linha->feitos(), 7);
  EXPECT_EQ(f.linha->item(f.linha->feitos()), nullptr);
  // The row is as wide as all its items, so the scroll range covers the whole list.
  EXPECT_EQ(f.linha->minimumSizeHint().width(), 12 + 200 * 100 + 199 * 10 + 12);
  EXPECT_EQ(f.linha->minimumSizeHint().height(), 50 + 24);

  // Scrolling to the end makes every item before the last in order, never skipping one.
  f.area->horizontalScrollBar()->setValue(f.area->horizontalScrollBar()->maximum());
  QApplication::sendPostedEvents();
  EXPECT_EQ(f.linha->feitos(), 200);
  for (std::size_t i = 0; i < f.feitos.size(); ++i) EXPECT_EQ(f.feitos[i], static_cast<int>(i));
  EXPECT_TRUE(f.linha->item(199)->isVisible());
}

TEST(KitSobDemanda, TodosFazOQueFaltaNoLugarCerto) {
  Fileira f(30);
  const auto todos = f.linha->todos();
  ASSERT_EQ(todos.size(), 30u);
  EXPECT_EQ(f.feitos.size(), 30u);
  for (int i = 0; i < 30; ++i) {
    EXPECT_EQ(todos[static_cast<std::size_t>(i)]->geometry(), QRect(12 + 110 * i, 12, 100, f.linha->height() - 24)) << i;
    EXPECT_EQ(todos[static_cast<std::size_t>(i)]->parentWidget(), f.linha);
  }
  // Asking again makes nothing new.
  EXPECT_EQ(f.linha->todos().size(), 30u);
  EXPECT_EQ(f.feitos.size(), 30u);
}

TEST(KitSobDemanda, FileiraVaziaECurtaNaoFalham) {
  Fileira vazia(0);
  EXPECT_EQ(vazia.linha->feitos(), 0);
  EXPECT_TRUE(vazia.linha->todos().empty());
  EXPECT_EQ(vazia.linha->fazerAte(5), nullptr);
  Fileira curta(2);
  EXPECT_EQ(curta.linha->feitos(), 2);
  EXPECT_EQ(curta.linha->fazerAte(9), curta.linha->item(1));
}

TEST(KitSobDemanda, MargemAposPinturaFazSoOVisivelAntesDoPrimeiroQuadro) {
  Fileira f(200, true);
  // Before any paint: the items meeting the visible 0..300 (left edges 12, 122, 232).
  EXPECT_EQ(f.linha->feitos(), 3);
  // After the first paint, the ones within a view each side follow, in order.
  (void)f.area->grab();
  QApplication::sendPostedEvents();
  EXPECT_GE(f.linha->feitos(), 6);
  EXPECT_LE(f.linha->feitos(), 7);
  // A scroll makes what it shows at once and the margin after its paint.
  f.area->horizontalScrollBar()->setValue(2000);
  EXPECT_GE(f.linha->feitos(), 21);  // the item at 2000..2300: left edge 12 + 110 i < 2300
  EXPECT_NE(f.linha->item(20), nullptr);
  (void)f.area->grab();
  QApplication::sendPostedEvents();
  EXPECT_GE(f.linha->feitos(), 23);
  for (std::size_t i = 0; i < f.feitos.size(); ++i) EXPECT_EQ(f.feitos[i], static_cast<int>(i));
}
