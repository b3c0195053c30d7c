// What the replay viewer and the spectator screen share: the shell around a watched match. The
// shell holds one page at a time, a plain page (a header over a notice, or over the spinner)
// until the match screen can show, and words the plain page again when the screen's language
// becomes known; it paints the screen's background and leaves by the screen's route. With it,
// the reading of the ids and numbers of the match documents both screens take.
#pragma once

#include "base.hpp"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class FontePartida;
class JogoTela;
class QVBoxLayout;

namespace casca_partida {

// An id that may become part of an asset path.
bool idSeguro(const QString& id);
// A member read as an integer (finite, within the int range); none otherwise.
std::optional<int> inteiroDe(const Json& mapa, const char* chave);

}  // namespace casca_partida

class CascaPartida : public QWidget {
  Q_OBJECT
public:
  JogoTela* jogoTela() const;

protected:
  // The shell of the screen named `nome`: no margins, taking the keyboard focus.
  explicit CascaPartida(const QString& nome, QWidget* pai = nullptr);

  // The screen `tela` is still shown: alive, not closing and its route (when it has one) still
  // on the stack.
  static bool mostrada(const CascaPartida* tela);

  // Whether the match screen is what the shell shows (else the plain page).
  virtual bool _emJogo() const = 0;
  // Builds the plain page again in the language the screen has now.
  virtual void _reescreverPagina() = 0;

  // Takes the page shown away: hidden now, deleted once control is back in the event loop.
  void _tirarPagina();
  // Replaces the page shown with a plain page named `nome`: `titulo` as its header, then
  // `aviso(pagina)` taking the room below it, or, without an `aviso`, the spinner in the middle
  // with `legenda(pagina)` (when given) under it.
  void _mostrarPaginaSimples(const QString& nome, const QString& titulo, const std::function<QWidget*(QWidget*)>& aviso,
                             const std::function<QWidget*(QWidget*)>& legenda = {});
  // Leaves by the screen's route (closes it when it is the top one, else removes it).
  void _sair();

  void paintEvent(QPaintEvent*) override;
  void changeEvent(QEvent* evento) override;

  QVBoxLayout* _layout = nullptr;
  QPointer<QWidget> _pagina;
  QPointer<JogoTela> _jogoTela;
  bool _ativo = true;  // false from the start of the screen's destruction
};
