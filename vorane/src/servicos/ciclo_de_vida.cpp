/*
 * Holds the process-wide foreground state and turns a window's visibility and locale events into
 * signals. Window changes and direct calls both end in `definir`, which drops repeats.
 */
#include "src/servicos/ciclo_de_vida.hpp"

#include <QEvent>

CicloDeVida& CicloDeVida::instancia() {
  static CicloDeVida ciclo;
  return ciclo;
}

void CicloDeVida::definir(EstadoCiclo estado) {
  if (estado == _estado) return;
  _estado = estado;
  emit mudou(_estado);
}

EstadoCiclo CicloDeVida::estadoDe(QWindow::Visibility visibilidade) {
  return visibilidade == QWindow::Hidden || visibilidade == QWindow::Minimized ? EstadoCiclo::oculto
                                                                              : EstadoCiclo::retomado;
}

void CicloDeVida::observarJanela(QWindow* janela) {
  // A window destroyed meanwhile has cleared the `QPointer`, and Qt has then dropped its
  // connection and filter itself.
  if (_janela) {
    disconnect(_visibilidade);
    _janela->removeEventFilter(this);
  }
  _janela = janela;
  if (!janela) return;
  _visibilidade = connect(janela, &QWindow::visibilityChanged, this,
                          [this](QWindow::Visibility v) { definir(estadoDe(v)); });
  janela->installEventFilter(this);
  // The signal reports later changes only, so the present visibility is read once here.
  definir(estadoDe(janela->visibility()));
}

void CicloDeVida::avisarLocales() {
  emit localesMudaram();
}

bool CicloDeVida::eventFilter(QObject* objeto, QEvent* evento) {
  // The event is only observed: the base filter returns false and it still reaches the window.
  if (objeto == _janela && evento->type() == QEvent::LocaleChange) avisarLocales();
  return QObject::eventFilter(objeto, evento);
}
