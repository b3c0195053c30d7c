// Widgets in rows that wrap to the width: left-aligned, each at its size hint, `espaco` apart in
// both directions, the height following the width. The reminder's sign-in buttons, the quick
// phrases of hero select and the match rewards sit in one.
//
//   auto* fluxo = new FluxoLinhas({.espaco = 8, .largura = 320, .cortar = true});
//   for (QWidget* b : botoes) fluxo->adicionar(b);
#pragma once

#include <QSize>
#include <QWidget>

#include <vector>

class FluxoLinhas final : public QWidget {
public:
  struct Params {
    int espaco = 8;
    // The width the size hint is measured at.
    int largura = 300;
    // Whether an item wider than the row is cut to its width.
    bool cortar = false;
  };

  explicit FluxoLinhas(Params params, QWidget* pai = nullptr);

  // Takes `w` as the last item.
  void adicionar(QWidget* w);
  const std::vector<QWidget*>& itens() const { return _itens; }

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int largura) const override { return dispor(largura, false); }
  QSize sizeHint() const override { return {_params.largura, dispor(_params.largura, false)}; }

protected:
  void resizeEvent(QResizeEvent*) override { dispor(width(), true); }

private:
  // The height the items take at `largura`; places them there when `aplicar`.
  int dispor(int largura, bool aplicar) const;

  Params _params;
  std::vector<QWidget*> _itens;
};
