/*
 * Makes widgets late, in two ways. `SobDemanda` makes items in index order, up to the last one
 * whose place meets the region near its visible part, as it is shown, moved or resized;
 * `FileiraSobDemanda` supplies those places for a row of known widths. `MontagemEmLotes` makes a
 * whole list in batches over turns of the event loop, and `emLotes` feeds its widgets to a box
 * layout. Both count what is made in `_feitos`, which is also the index of the next item.
 */
#include "ui/kit/sob_demanda.hpp"

#include <QBoxLayout>
#include <QElapsedTimer>
#include <QPointer>
#include <QResizeEvent>
#include <QTimer>

#include <algorithm>
#include <memory>

SobDemanda::SobDemanda(int quantidade, Fabrica fabrica, QWidget* pai)
    : QWidget(pai), _fabrica(std::move(fabrica)), _itens(static_cast<std::size_t>(std::max(0, quantidade)), nullptr) {}

QWidget* SobDemanda::item(int i) const {
  return i >= 0 && i < _feitos ? _itens[static_cast<std::size_t>(i)] : nullptr;
}

// Makes all the items still missing up to `i`, then reports them in one call: with 3 made,
// `fazerAte(5)` makes 3, 4 and 5 and calls `aoFazer(3, 6)`. An index past the end means the last
// item; a negative one gives null.
QWidget* SobDemanda::fazerAte(int i) {
  i = std::min(i, quantidade() - 1);
  if (i < _feitos) return item(i);
  const int de = _feitos;
  while (_feitos <= i) {
    QWidget* w = _fabrica(_feitos);
    // An empty widget holds the index, so made items are never null.
    if (!w) w = new QWidget;
    w->setParent(this);
    w->setGeometry(lugar(_feitos));
    _itens[static_cast<std::size_t>(_feitos)] = w;
    ++_feitos;
    // Qt does not show a child added to a parent that is already visible.
    if (isVisible()) w->show();
  }
  aoFazer(de, _feitos);
  return item(i);
}

std::vector<QWidget*> SobDemanda::todos() {
  if (quantidade() > 0) fazerAte(quantidade() - 1);
  return {_itens.begin(), _itens.begin() + _feitos};
}

QRect SobDemanda::visivel() const {
  // The parent's area in this widget's coordinates: at y = -500 in a parent 400 high, the visible
  // part is 500 to 900, cut to this widget.
  if (const QWidget* p = parentWidget()) return QRect(-pos(), p->size()).intersected(rect());
  return rect();
}

QRect SobDemanda::perto() const {
  const QRect v = visivel();
  if (v.isEmpty()) return {};
  // One visible size more on each side: 500 to 900 becomes 100 to 1300.
  return v.adjusted(-v.width(), -v.height(), v.width(), v.height());
}

void SobDemanda::fazerEm(const QRect& r) {
  if (r.isEmpty()) return;
  int ultimo = -1;
  // Searched from the end, as the last match makes the items before it too.
  for (int i = quantidade() - 1; i >= _feitos; --i)
    if (lugar(i).intersects(r)) {
      ultimo = i;
      break;
    }
  if (ultimo >= 0) fazerAte(ultimo);
}

void SobDemanda::fazerPerto() {
  if (!_margemAposPintura) {
    fazerEm(perto());
    return;
  }
  // Only what is visible is made now; the margin waits until a paint has happened.
  fazerEm(visivel());
  _margemPendente = true;
}

void SobDemanda::paintEvent(QPaintEvent* e) {
  QWidget::paintEvent(e);
  if (!_margemPendente || _margemAgendada) return;
  _margemAgendada = true;
  // Queued, so that no items are made in the middle of painting; `_margemAgendada` keeps further
  // paints from queuing it again.
  QMetaObject::invokeMethod(this, &SobDemanda::completarMargem, Qt::QueuedConnection);
}

void SobDemanda::completarMargem() {
  _margemAgendada = false;
  if (!_margemPendente) return;
  _margemPendente = false;
  fazerEm(perto());
}

void SobDemanda::reposicionar() {
  for (int i = 0; i < _feitos; ++i) _itens[static_cast<std::size_t>(i)]->setGeometry(lugar(i));
  fazerPerto();
}

void SobDemanda::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  reposicionar();
}

void SobDemanda::moveEvent(QMoveEvent* e) {
  QWidget::moveEvent(e);
  fazerPerto();
}

void SobDemanda::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  fazerPerto();
}

// ---- FileiraSobDemanda ----

FileiraSobDemanda::FileiraSobDemanda(std::vector<int> larguras, QMargins margens, int espaco, Fabrica fabrica, QWidget* pai)
    : SobDemanda(static_cast<int>(larguras.size()), std::move(fabrica), pai), _larguras(std::move(larguras)), _margens(margens) {
  int x = _margens.left();
  // With margins of 10, a space of 8 and widths 100 and 50, the items start at 10 and 118 and the
  // total is 178; no space follows the last.
  for (std::size_t i = 0; i < _larguras.size(); ++i) {
    _larguras[i] = std::max(0, _larguras[i]);
    _x.push_back(x);
    x += _larguras[i] + (i + 1 < _larguras.size() ? espaco : 0);
  }
  _largura = x + _margens.right();
}

QRect FileiraSobDemanda::lugar(int i) const {
  const auto k = static_cast<std::size_t>(i);
  return {_x[k], _margens.top(), _larguras[k], std::max(0, height() - _margens.top() - _margens.bottom())};
}

QSize FileiraSobDemanda::sizeHint() const { return {_largura, _alto + _margens.top() + _margens.bottom()}; }

QSize FileiraSobDemanda::minimumSizeHint() const { return {_largura, _altoMinimo + _margens.top() + _margens.bottom()}; }

// The heights only grow as taller items are made, and the layout is told only when one changes.
void FileiraSobDemanda::aoFazer(int de, int ate) {
  int alto = _alto, minimo = _altoMinimo;
  for (int i = de; i < ate; ++i) {
    const QWidget* w = item(i);
    alto = std::max(alto, w->sizeHint().height());
    minimo = std::max({minimo, w->minimumSizeHint().height(), w->minimumHeight()});
  }
  if (alto != _alto || minimo != _altoMinimo) {
    _alto = alto;
    _altoMinimo = minimo;
    updateGeometry();
  }
}

// ---- MontagemEmLotes ----

MontagemEmLotes::MontagemEmLotes(int quantidade, Fazer fazer, QObject* dono, int lote)
    : QObject(dono), _quantidade(std::max(0, quantidade)), _fazer(std::move(fazer)), _tamanhoLote(std::max(1, lote)) {
  _lote();
}

void MontagemEmLotes::fazerAte(int i) {
  i = std::min(i, _quantidade - 1);
  // Worked out before the loop moves the counter, so calling again on a complete list does not run
  // the function a second time.
  const bool fim = _feitos <= i && i == _quantidade - 1;
  while (_feitos <= i) _fazer(_feitos++);
  if (fim && _aoCompletar) _aoCompletar();
}

void MontagemEmLotes::completar() { fazerAte(_quantidade - 1); }

void MontagemEmLotes::aoCompletar(std::function<void()> f) {
  _aoCompletar = std::move(f);
  // The constructor already makes the first batch, so a short list can be complete before the
  // function is set.
  if (completa() && _aoCompletar) _aoCompletar();
}

namespace {
// How long a later turn keeps making batches.
constexpr qint64 kTurnoMs = 6;
}  // namespace

void MontagemEmLotes::_lote() {
  _agendado = false;
  if (completa()) return;
  // The first batch is made as the list starts; a later turn makes batches while it has taken
  // less than a few milliseconds, so a fast machine fills the list in few turns (each turn lays
  // the whole column out again) and a slow one still answers between batches.
  const bool primeiro = _feitos == 0;
  QElapsedTimer relogio;
  relogio.start();
  do {
    // With 8 made and batches of 4, this asks for index 11 and makes 8 to 11.
    fazerAte(_feitos + _tamanhoLote - 1);
  } while (!primeiro && !completa() && !_agendado && relogio.elapsed() < kTurnoMs);
  if (completa() || _agendado) return;
  _agendado = true;
  // Tied to this object, so the pending turn is dropped if it is deleted first.
  QTimer::singleShot(0, this, [this] { _lote(); });
}

MontagemEmLotes* emLotes(QBoxLayout* caixa, int quantidade, std::function<QWidget*(int i)> fazer, int lote) {
  // Insertion starts after what the box holds now, so widgets added later stay below the list. A
  // null from `fazer` takes no position.
  auto posicao = std::make_shared<int>(caixa->count());
  const QPointer<QBoxLayout> destino(caixa);
  auto* m = new MontagemEmLotes(
      quantidade,
      [destino, posicao, fazer = std::move(fazer)](int i) {
        if (!destino) return;
        if (QWidget* w = fazer(i)) destino->insertWidget((*posicao)++, w);
      },
      caixa, lote);
  m->setObjectName(QStringLiteral("montagem-em-lotes"));
  return m;
}

MontagemEmLotes* montagemDe(const QWidget* w) {
  if (!w || !w->layout()) return nullptr;
  // The batch maker is a child of the layout, not of the widget; looking one level deep leaves out
  // those of nested layouts.
  return w->layout()->findChild<MontagemEmLotes*>(QStringLiteral("montagem-em-lotes"), Qt::FindDirectChildrenOnly);
}
