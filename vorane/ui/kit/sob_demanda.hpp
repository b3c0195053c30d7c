// Containers for long lists of cards inside a scroll area that make their items only when they
// come near the visible part. A shop row of 240 cards or a grid of 50 heroes would otherwise
// build, lay out and paint every card before the first frame; here only the cards up to one
// viewport past the visible part exist, and scrolling makes the next ones.
//
// Items are made in order (0, 1, 2, ...) and never destroyed before the container, so the tab
// order and the reading order of assistive technology follow the list, and an item keeps its
// state once made.
//
// Rows whose heights are known only once made (goal rows, friend rows, console lists, news cards)
// use `MontagemEmLotes` instead: a batch of rows per turn of the event loop.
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

// A long list of rows of any height (a vertical box layout's rows, cards of a wrapping row) made
// a batch at a time, so that no turn of the event loop waits for the whole list: the first
// `lote` items are made at once, then on each later turn batches of `lote` for a few milliseconds
// until every one is made.
// `fazer(i)` makes item `i` and puts it in its place; items are made in order, and never after
// the montagem is gone (it is owned by `dono`, usually the layout the rows go into).
class MontagemEmLotes final : public QObject {
public:
  static constexpr int kLote = 16;
  using Fazer = std::function<void(int i)>;

  MontagemEmLotes(int quantidade, Fazer fazer, QObject* dono, int lote = kLote);

  int quantidade() const { return _quantidade; }
  // How many items are made so far (always the first ones).
  int feitos() const { return _feitos; }
  bool completa() const { return _feitos >= _quantidade; }
  // Makes every item not made yet, now.
  void completar();
  // Makes every item up to `i` (included), now; the rest still follow a batch per turn.
  void fazerAte(int i);
  // Runs once every item is made (at once when it already is).
  void aoCompletar(std::function<void()> f);

private:
  void _lote();

  int _quantidade;
  Fazer _fazer;
  int _tamanhoLote;
  int _feitos = 0;
  bool _agendado = false;
  std::function<void()> _aoCompletar;
};

class QBoxLayout;

// The common case: the widgets `fazer(i)` makes go into `caixa` in order, starting where its end
// is now (so a closing stretch added after this call stays last). The montagem belongs to
// `caixa`. A `fazer` that gives nullptr adds nothing for that item.
MontagemEmLotes* emLotes(QBoxLayout* caixa, int quantidade, std::function<QWidget*(int i)> fazer, int lote = MontagemEmLotes::kLote);

// The montagem started by `emLotes` in the layout of `w` (nullptr when none): tests and pictures
// call `completar()` on it.
MontagemEmLotes* montagemDe(const QWidget* w);
