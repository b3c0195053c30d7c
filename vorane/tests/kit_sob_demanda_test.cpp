#include "ui/kit/sob_demanda.hpp"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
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

// 5,000 rows of a column: the first batch exists as soon as the list is started, each later turn
// of the event loop adds one more batch, and the rows end in order before the closing stretch.
TEST(KitMontagemEmLotes, CincoMilLinhasUmLotePorVoltaEmOrdem) {
  QWidget coluna;
  auto* l = new QVBoxLayout(&coluna);
  auto* cabecalho = new QWidget;
  l->addWidget(cabecalho);
  std::vector<int> feitos;
  MontagemEmLotes* m = emLotes(l, 5000, [&](int i) {
    feitos.push_back(i);
    auto* w = new QWidget;
    w->setProperty("i", i);
    return w;
  });
  l->addStretch(1);
  ASSERT_EQ(montagemDe(&coluna), m);
  EXPECT_EQ(m->feitos(), MontagemEmLotes::kLote);
  EXPECT_FALSE(m->completa());
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
  EXPECT_GT(m->feitos(), MontagemEmLotes::kLote) << "a later turn adds a batch";
  EXPECT_LT(m->feitos(), 5000) << "one turn does not make the whole list";
  bool avisado = false;
  m->aoCompletar([&] { avisado = true; });
  while (!m->completa()) QCoreApplication::processEvents();
  EXPECT_TRUE(avisado);
  ASSERT_EQ(l->count(), 5002);
  EXPECT_EQ(l->itemAt(0)->widget(), cabecalho);
  for (int i = 0; i < 5000; ++i) ASSERT_EQ(l->itemAt(i + 1)->widget()->property("i").toInt(), i);
  EXPECT_NE(l->itemAt(5001)->spacerItem(), nullptr) << "the stretch stays last";
  for (std::size_t i = 0; i < feitos.size(); ++i) ASSERT_EQ(feitos[i], static_cast<int>(i));
}

// Asked for early (a test, a picture, a jump to a row): the rest is made at once. A factory that
// gives nothing adds nothing; an empty list is complete from the start; a list dropped while
// building stops without touching it again.
TEST(KitMontagemEmLotes, CompletarVazioNuloEAbandono) {
  {
    QWidget coluna;
    auto* l = new QVBoxLayout(&coluna);
    MontagemEmLotes* m = emLotes(l, 100, [](int i) -> QWidget* { return i % 2 ? new QWidget : nullptr; });
    m->fazerAte(40);
    EXPECT_EQ(m->feitos(), 41);
    m->completar();
    EXPECT_TRUE(m->completa());
    EXPECT_EQ(l->count(), 50);
    MontagemEmLotes* vazia = emLotes(l, 0, [](int) { return new QWidget; });
    EXPECT_TRUE(vazia->completa());
  }
  int chamadas = 0;
  {
    auto coluna = std::make_unique<QWidget>();
    auto* l = new QVBoxLayout(coluna.get());
    emLotes(l, 1000, [&](int) {
      ++chamadas;
      return new QWidget;
    });
  }
  QCoreApplication::processEvents();
  EXPECT_EQ(chamadas, MontagemEmLotes::kLote);
}
