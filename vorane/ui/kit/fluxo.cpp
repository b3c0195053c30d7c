/*
 * Breaks a row of layout items into lines and reports how tall the result is. Measuring and
 * placing share one routine, `_dispor`: heightForWidth runs it on a rectangle of no height without
 * moving anything, and setGeometry runs it again to place the items, so both break the lines
 * alike. FluxoLinhas wraps such a layout in a widget whose hint is the height measured at a fixed
 * width.
 */
#include "ui/kit/fluxo.hpp"

#include <algorithm>
#include <utility>

FluxoVorane::FluxoVorane(OpcoesFluxo opcoes, QWidget* pai) : QLayout(pai), _opcoes(opcoes) { setContentsMargins(0, 0, 0, 0); }

FluxoVorane::~FluxoVorane() {
  // The layout owns the items it still holds; one handed out by takeAt belongs to the caller.
  for (QLayoutItem* i : _itens) delete i;
}

void FluxoVorane::addItem(QLayoutItem* item) { _itens.push_back(item); }

QLayoutItem* FluxoVorane::itemAt(int i) const { return i >= 0 && i < count() ? _itens[static_cast<std::size_t>(i)] : nullptr; }

QLayoutItem* FluxoVorane::takeAt(int i) {
  if (i < 0 || i >= count()) return nullptr;
  QLayoutItem* item = _itens[static_cast<std::size_t>(i)];
  _itens.erase(_itens.begin() + i);
  return item;
}

QSize FluxoVorane::sizeHint() const {
  if (!_opcoes.dicaNumaLinha) return minimumSize();
  int largura = 0, altura = 0;
  for (QLayoutItem* i : _itens) {
    if (i->isEmpty()) continue;
    // The gap comes before each visible item but the first: widths 40 and 30 with a gap of 8 give
    // 78.
    if (largura > 0) largura += _opcoes.espacoH;
    largura += i->sizeHint().width();
    altura = std::max(altura, i->sizeHint().height());
  }
  return {largura, altura};
}

QSize FluxoVorane::minimumSize() const {
  QSize m;
  // The largest minimum in each direction, not a sum, since the items can stand one per line.
  for (const QLayoutItem* i : _itens) m = m.expandedTo(i->minimumSize());
  return m;
}

int FluxoVorane::heightForWidth(int largura) const { return _dispor(QRect(0, 0, largura, 0), false); }

void FluxoVorane::setGeometry(const QRect& r) {
  QLayout::setGeometry(r);
  _dispor(r, true);
}

int FluxoVorane::_dispor(const QRect& r, bool aplicar) const {
  struct Linha {
    std::vector<std::pair<QLayoutItem*, QSize>> itens;
    int largura = 0, altura = 0;
  };
  const int h = _opcoes.espacoH;
  std::vector<Linha> linhas;
  for (QLayoutItem* i : _itens) {
    if (i->isEmpty()) continue;
    QSize s = i->sizeHint();
    // The width is cut before the height is asked for, so the height belongs to the width the item
    // will really get.
    s.setWidth(std::min(s.width(), r.width()));
    if (_opcoes.alturaPelaLargura && i->hasHeightForWidth()) s.setHeight(i->heightForWidth(s.width()));
    // In a width of 100 with a gap of 10, items of 40 and 40 reach 90 and share a line; a third of
    // 30 would reach 130 and opens the next.
    if (linhas.empty() || (!linhas.back().itens.empty() && linhas.back().largura + h + s.width() > r.width())) linhas.emplace_back();
    Linha& l = linhas.back();
    if (!l.itens.empty()) l.largura += h;
    l.largura += s.width();
    l.altura = std::max(l.altura, s.height());
    l.itens.emplace_back(i, s);
  }
  const bool noFim = _opcoes.alinhamento.testFlag(Qt::AlignRight);
  const bool centrar = _opcoes.alinhamento.testFlag(Qt::AlignVCenter);
  int y = r.y();
  for (std::size_t n = 0; n < linhas.size(); ++n) {
    if (n > 0) y += _opcoes.espacoV;
    const Linha& l = linhas[n];
    if (aplicar) {
      // Lines are placed once their widths are final, because end alignment needs the whole line:
      // one of 90 in a row of 100 starts 10 in.
      int x = noFim ? r.x() + r.width() - l.largura : r.x();
      for (const auto& [item, s] : l.itens) {
        item->setGeometry(QRect(QPoint(x, centrar ? y + (l.altura - s.height()) / 2 : y), s));
        x += s.width() + h;
      }
    }
    y += l.altura;
  }
  return y - r.y();
}

FluxoLinhas::FluxoLinhas(Params params, QWidget* pai)
    : QWidget(pai), _params(params), _fluxo(new FluxoVorane({.espacoH = params.espaco, .espacoV = params.espaco}, this)) {
  // Tells a parent layout that the height depends on the width given.
  QSizePolicy politica = sizePolicy();
  politica.setHeightForWidth(true);
  setSizePolicy(politica);
}

void FluxoLinhas::adicionar(QWidget* w) {
  _fluxo->addWidget(w);
  _itens.push_back(w);
}

QSize FluxoLinhas::sizeHint() const { return {_params.largura, _fluxo->heightForWidth(_params.largura)}; }
