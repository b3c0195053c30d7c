// The updates panel: starts a check (unless the updater is busy or ready) and shows every stage
// of the desktop updater in a 480-wide kit panel that follows the updater's notifications.
//
//   co_await atualizacoes::abrirAtualizacoes(this);   // completes when the panel closes
#pragma once

#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

class QVBoxLayout;

// The panel's content: the header "atualizacoes" and the body of the updater's state.
class PainelAtualizacoes final : public QWidget {
  Q_OBJECT
public:
  static constexpr int largura = 480;
  // Texts in `idioma` (a language code).
  explicit PainelAtualizacoes(QString idioma, QWidget* pai = nullptr);
  // The body shown now (its object name tells the state's form).
  QWidget* corpo() const { return _corpo; }

private:
  void _atualizar();

  QString _idioma;
  QVBoxLayout* _area = nullptr;
  QWidget* _corpo = nullptr;
};

namespace atualizacoes {
QCoro::Task<> abrirAtualizacoes(QWidget* contexto);
}  // namespace atualizacoes
