// The wrapping rows of widgets (see fluxo_linhas.hpp).
#include "src/widgets/fluxo_linhas.hpp"

#include <algorithm>

FluxoLinhas::FluxoLinhas(Params params, QWidget* pai) : QWidget(pai), _params(params) {}

void FluxoLinhas::adicionar(QWidget* w) {
  w->setParent(this);
  _itens.push_back(w);
  updateGeometry();
}

int FluxoLinhas::dispor(int largura, bool aplicar) const {
  int x = 0, y = 0, linha = 0;
  for (QWidget* w : _itens) {
    QSize s = w->sizeHint();
    if (_params.cortar) s = s.boundedTo(QSize(std::max(1, largura), QWIDGETSIZE_MAX));
    // The x > 0 test keeps a row's first item in place even when it is too wide. At width 100 with
    // gap 8, items 60 and 40 wide need 68 + 40 = 108, so the second starts a new row.
    if (x > 0 && x + s.width() > largura) {
      x = 0;
      y += linha + _params.espaco;
      linha = 0;
    }
    if (aplicar) w->setGeometry(x, y, s.width(), s.height());
    x += s.width() + _params.espaco;
    linha = std::max(linha, s.height());
  }
  return y + linha;
}
