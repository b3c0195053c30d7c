// Containers for long lists of cards inside a scroll area that make their items only when they
// come near the visible part. A shop row of 240 cards or a grid of 50 heroes would otherwise
// build, lay out and paint every card before the first frame; here only the cards up to one
// viewport past the visible part exist, and scrolling makes the next ones.
//
// Items are made in order (0, 1, 2, ...) and never destroyed before the container, so the tab
// order and the reading order of assistive technology follow the list, and an item keeps its
// state once made.
#pragma once

#include <QWidget>

#include <functional>
#include <vector>

class SobDemanda : public QWidget {
public:
  // Makes item `i`; the container becomes its parent.
  using Fabrica = std::function<QWidget*(int i)>;

  SobDemanda(int quantidade, Fabrica fabrica, QWidget* pai = nullptr);

  int quantidade() const { return static_cast<int>(_itens.size()); }
  // How many items exist so far (always the first ones).
  int feitos() const { return _feitos; }
  // Item `i`, or nullptr when it has not been made yet.
  QWidget* item(int i) const;
  // Makes every item up to `i` (included) and returns item `i`.
  QWidget* fazerAte(int i);
  // Every item, making those not made yet.
  std::vector<QWidget*> todos();
  // When set, only the items in the visible part are made at once and those within one visible
  // size of it after this widget's next paint, so that a frame waits only for what it shows.
  void definirMargemAposPintura(bool sim) { _margemAposPintura = sim; }

protected:
  // Where item `i` lies in this widget's coordinates for its current size.
  virtual QRect lugar(int i) const = 0;
  // Places every made item again and makes those now near the visible part; a subclass calls it
  // when its arrangement changes.
  void reposicionar();
  // Called after items `de` .. `ate - 1` were made (their size hints may change this widget's).
  virtual void aoFazer(int de, int ate) {
    (void)de;
    (void)ate;
  }

  void resizeEvent(QResizeEvent* e) override;
  void moveEvent(QMoveEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void paintEvent(QPaintEvent* e) override;

private:
  // The part of this widget that its parent shows.
  QRect visivel() const;
  // The visible part and one visible size around it.
  QRect perto() const;
  void fazerPerto();
  // Makes the items up to the last one that meets `r`.
  void fazerEm(const QRect& r);
  void completarMargem();

  Fabrica _fabrica;
  std::vector<QWidget*> _itens;
  int _feitos = 0;
  bool _margemAposPintura = false;
  bool _margemPendente = false;
  bool _margemAgendada = false;
};

// One horizontal row of items of known widths, with margins and a gap, as a horizontal box
// layout would place them (left-aligned, each as tall as the row inside its margins). Its height
// hints are the largest of the items made so far.
class FileiraSobDemanda final : public SobDemanda {
public:
  FileiraSobDemanda(std::vector<int> larguras, QMargins margens, int espaco, Fabrica fabrica, QWidget* pai = nullptr);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

protected:
  QRect lugar(int i) const override;
  void aoFazer(int de, int ate) override;

private:
  std::vector<int> _x;  // left edge of each item
  std::vector<int> _larguras;
  QMargins _margens;
  int _largura = 0;  // the whole row's width with its margins
  int _alto = 0;     // tallest size hint among the made items
  int _altoMinimo = 0;
};
