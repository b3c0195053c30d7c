/*
 * Lays out the list screens' columns and defers their refills: a zero-delay timer serves repeated
 * requests, and its flag clears before the fill, so that fill may ask again.
 */
#include "src/widgets/corpo_listas.hpp"
#include "ui/kit/esvaziar.hpp"

#include <QHBoxLayout>
#include <QTimer>

CorpoListas::CorpoListas(const QString& nome, QWidget* pai) : QWidget(pai), _colunas(new QHBoxLayout(this)) {
  setObjectName(nome);
  _colunas->setContentsMargins(12, 12, 12, 12);
  _colunas->setSpacing(12);
}

void CorpoListas::esvaziar() { componentes::esvaziar(_colunas); }

void ReconstrucaoAdiada::pedir() {
  if (_pendente) return;
  _pendente = true;
  QTimer::singleShot(0, _dono, [this] {
    _pendente = false;
    _preencher();
  });
}
