#include "src/widgets/corpo_listas.hpp"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QTimer>

CorpoListas::CorpoListas(const QString& nome, QWidget* pai) : QWidget(pai), _colunas(new QHBoxLayout(this)) {
  setObjectName(nome);
  _colunas->setContentsMargins(12, 12, 12, 12);
  _colunas->setSpacing(12);
}

void CorpoListas::esvaziar() {
  while (QLayoutItem* item = _colunas->takeAt(0)) {
    if (QWidget* w = item->widget()) {
      w->hide();
      w->deleteLater();
    }
    delete item;
  }
}

void ReconstrucaoAdiada::pedir() {
  if (_pendente) return;
  _pendente = true;
  QTimer::singleShot(0, _dono, [this] {
    _pendente = false;
    _preencher();
  });
}
