/*
 * Measures and places the items in one shared pass, so the height reported for a width matches the
 * placement later made at that width. heightForWidth runs the pass dry, setGeometry runs it with
 * placement, and both skip items that report themselves empty. The layout owns its items from
 * addItem until takeAt hands them back.
 */
#include "zorq_marcas/fileira.hpp"

#include <QWidget>

#include <algorithm>
#include <vector>

FileiraQuebravel::FileiraQuebravel(QWidget* pai, int espacoH, int espacoV, bool centrada)
    : QLayout(pai), _espacoH(espacoH), _espacoV(espacoV), _centrada(centrada) {
  setContentsMargins(0, 0, 0, 0);
}

// takeAt returns null once the list is empty, which ends the loop.
FileiraQuebravel::~FileiraQuebravel() {
  while (QLayoutItem* item = takeAt(0)) delete item;
}

void FileiraQuebravel::addItem(QLayoutItem* item) { _itens.append(item); }

QLayoutItem* FileiraQuebravel::takeAt(int indice) {
  if (indice < 0 || indice >= _itens.size()) return nullptr;
  return _itens.takeAt(indice);
}

// Only the largest single item counts, since wrapping can give each item its own line.
QSize FileiraQuebravel::minimumSize() const {
  QSize s;
  for (const QLayoutItem* item : _itens) s = s.expandedTo(item->minimumSize());
  const QMargins m = contentsMargins();
  return s + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize FileiraQuebravel::sizeHint() const {
  // One line when there is room for it.
  int largura = 0;
  int altura = 0;
  for (const QLayoutItem* item : _itens) {
    if (item->isEmpty()) continue;
    const QSize h = item->sizeHint();
    largura += (largura > 0 ? _espacoH : 0) + h.width();
    altura = std::max(altura, h.height());
  }
  const QMargins m = contentsMargins();
  return {largura + m.left() + m.right(), altura + m.top() + m.bottom()};
}

void FileiraQuebravel::setGeometry(const QRect& r) {
  QLayout::setGeometry(r);
  _arrumar(r, true);
}

int FileiraQuebravel::_arrumar(const QRect& r, bool aplicar) const {
  const QMargins m = contentsMargins();
  const QRect area = r.adjusted(m.left(), m.top(), -m.right(), -m.bottom());
  const int largura = std::max(1, area.width());
  int y = area.y();
  std::vector<std::pair<QLayoutItem*, QSize>> linha;
  int larguraLinha = 0;
  int alturaLinha = 0;
  const auto fecharLinha = [&] {
    if (linha.empty()) return;
    if (aplicar) {
      int x = area.x() + (_centrada ? std::max(0, (largura - larguraLinha) / 2) : 0);
      for (auto& [item, tamanho] : linha) {
        item->setGeometry(QRect(QPoint(x, y + (alturaLinha - tamanho.height()) / 2), tamanho));
        x += tamanho.width() + _espacoH;
      }
    }
    y += alturaLinha + _espacoV;
    linha.clear();
    larguraLinha = 0;
    alturaLinha = 0;
  };
  for (QLayoutItem* item : _itens) {
    if (item->isEmpty()) continue;
    // A hint wider than the line is cut to it, so an oversized item still fits alone.
    QSize h = item->sizeHint().boundedTo(QSize(largura, QWIDGETSIZE_MAX));
    const int proxima = larguraLinha + (linha.empty() ? 0 : _espacoH) + h.width();
    // With width 200, gap 4 and items 68 wide, the third would reach 212 and wraps; the closed
    // line is 140 wide and, when centred, starts 30 in.
    if (!linha.empty() && proxima > largura) fecharLinha();
    larguraLinha += (linha.empty() ? 0 : _espacoH) + h.width();
    alturaLinha = std::max(alturaLinha, h.height());
    linha.emplace_back(item, h);
  }
  fecharLinha();
  // Each closed line added a gap below it, so the last gap is taken off again.
  const int usada = y == area.y() ? 0 : y - area.y() - _espacoV;
  return usada + m.top() + m.bottom();
}
