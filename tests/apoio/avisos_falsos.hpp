// Test doubles for pages and entry notices.
//
// `TelaProvisoria` is a plain page that shows only its title: tests push it under the screen
// they drive, so that a "back" or a replacement has somewhere to land and can be named.
//
//   nav.empurrar(componentes::rota(new TelaProvisoria(QStringLiteral("Lobby")), {.animar = false}));
//
// `avisos_falsos` records the calls of notices that tests route through it (for example through
// `jogo_limpo::desvio`) and shows a `TelaProvisoria` named after a notice only while that notice
// is listed in `pendentes()`.
#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <qcoro/qcorotask.h>

class QPaintEvent;

// A placeholder page: its title on the kit's background.
class TelaProvisoria : public QWidget {
  Q_OBJECT

public:
  explicit TelaProvisoria(QString titulo, QWidget* pai = nullptr);
  const QString& titulo() const { return _titulo; }

protected:
  void paintEvent(QPaintEvent* evento) override;

private:
  QString _titulo;
};

namespace avisos_falsos {
// The calls received, in order, as "namespace::function" (tests read and clear it).
QStringList& chamadas();
// Names of the notices that have something to show now: such a call opens a placeholder page
// named after it and completes when that page closes.
QSet<QString>& pendentes();
// Records `nome`; when it is pending and `contexto` has a navigator, shows its placeholder page
// until it closes. True when the page was shown.
QCoro::Task<bool> mostrarSePendente(QWidget* contexto, QString nome);
}  // namespace avisos_falsos
