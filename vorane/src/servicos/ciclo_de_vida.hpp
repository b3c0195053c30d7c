// The app's lifecycle as the app's services see it: in the foreground or not, and changes of
// the device language.
//
// On the desktop the app is in the foreground (`retomado`) while its main window is shown and
// not minimised. Losing the keyboard focus to another program is not going to the background:
// the window is still on screen. The host ties the lifecycle to its window with
// `observarJanela`; tests (and a host without a window) drive it with `definir`.
//
// One instance for the process. Observers connect to `mudou` (and `localesMudaram`); the
// signal is emitted only when the state really changes.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWindow>

enum class EstadoCiclo {
  retomado,  // the window is shown and not minimised
  oculto,    // minimised or hidden
};

class CicloDeVida : public QObject {
  Q_OBJECT

public:
  static CicloDeVida& instancia();

  EstadoCiclo estado() const { return _estado; }
  bool primeiroPlano() const { return _estado == EstadoCiclo::retomado; }

  // Sets the state; observers hear of it only when it differs from the current one.
  void definir(EstadoCiclo estado);
  // Follows `janela` from now on: minimised or hidden is `oculto`, any other visibility
  // `retomado`. Its locale changes are reported too. Replaces a window followed before.
  void observarJanela(QWindow* janela);
  // The device language changed (also reported from the followed window).
  void avisarLocales();

  // The state a window's visibility stands for.
  static EstadoCiclo estadoDe(QWindow::Visibility visibilidade);

signals:
  void mudou(EstadoCiclo estado);
  void localesMudaram();

protected:
  bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
  CicloDeVida() = default;

  EstadoCiclo _estado = EstadoCiclo::retomado;
  QPointer<QWindow> _janela;
  QMetaObject::Connection _visibilidade;
};
