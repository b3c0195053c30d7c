// The kit's wrapping row: items in order along a line and onto a new line when the width runs
// out, the layout's height following its width. Each line is aligned to the start or to the
// end; within a line the items stand at its top or are centred on it. Items keep their
// preferred size, never wider than the row.
//
//   auto* botoes = new FluxoVorane({.espacoH = 10, .espacoV = 8, .alinhamento = Qt::AlignRight | Qt::AlignVCenter});
//   botoes->addWidget(cancelar);
//   auto* chips = new FluxoVorane({.espacoH = 8, .espacoV = 8, .alturaPelaLargura = true, .dicaNumaLinha = false}, grade);
//
// FluxoLinhas is the same row as a widget of its own that asks for a given width: the reminder's
// sign-in buttons, the quick phrases of hero select and the match rewards sit in one.
//
//   auto* fluxo = new FluxoLinhas({.espaco = 8, .largura = 320});
//   for (QWidget* b : botoes) fluxo->adicionar(b);
#pragma once

#include <QLayout>
#include <QWidget>

#include <vector>

struct OpcoesFluxo {
  int espacoH = 0;  // between the items of a line
  int espacoV = 0;  // between lines
  // Qt::AlignLeft or Qt::AlignRight for the lines; Qt::AlignTop or Qt::AlignVCenter for the
  // items within their line.
  Qt::Alignment alinhamento = Qt::AlignLeft | Qt::AlignTop;
  // An item with a height for its width is as tall as that width wants, else as its preferred size.
  bool alturaPelaLargura = false;
  // The size the row asks for: every item on one line; else only the largest item minimum (the
  // row then takes the width it is given).
  bool dicaNumaLinha = true;
};

class FluxoVorane : public QLayout {
public:
  explicit FluxoVorane(OpcoesFluxo opcoes, QWidget* pai = nullptr);
  ~FluxoVorane() override;

  const OpcoesFluxo& opcoes() const { return _opcoes; }

  void addItem(QLayoutItem* item) override;
  int count() const override { return static_cast<int>(_itens.size()); }
  QLayoutItem* itemAt(int i) const override;
  QLayoutItem* takeAt(int i) override;
  QSize sizeHint() const override;
  QSize minimumSize() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int largura) const override;
  Qt::Orientations expandingDirections() const override { return {}; }
  void setGeometry(const QRect& r) override;

private:
  // Lays the items out in `r` (only measures when `aplicar` is false); gives the height used.
  int _dispor(const QRect& r, bool aplicar) const;

  OpcoesFluxo _opcoes;
  std::vector<QLayoutItem*> _itens;
};

// Widgets in left-aligned rows, `espaco` apart both ways, measured at `largura` wide.
class FluxoLinhas final : public QWidget {
public:
  struct Params {
    int espaco = 8;
    // The width the size hint is measured at.
    int largura = 300;
  };

  explicit FluxoLinhas(Params params, QWidget* pai = nullptr);

  // Takes `w` as the last item.
  void adicionar(QWidget* w);
  const std::vector<QWidget*>& itens() const { return _itens; }

  QSize sizeHint() const override;

private:
  Params _params;
  FluxoVorane* _fluxo;
  std::vector<QWidget*> _itens;
};
