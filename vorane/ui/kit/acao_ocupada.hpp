// A screen's one server action at a time, shown as busy while it runs:
//
//   QCoro::Task<> acao = componentes::acaoOcupada(this, _ocupado, [this] { _reconstruir(); }, [this]() -> QCoro::Task<> {
//     co_await jogo.api.post(...);          // an API error is shown with the error display
//   });
//   co_await std::move(acao);
#pragma once

#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>

namespace componentes {

// Nothing when `ocupado` is already set. Else sets it and runs `mostrar` (the screen shows itself
// busy), runs `acao`, and then, while `tela` exists and however `acao` ended, clears it and runs
// `mostrar` again. An API error of `acao` is shown on `tela` with the error display first; any
// other failure goes on to the caller (after the screen is shown idle again).
QCoro::Task<> acaoOcupada(QWidget* tela, bool& ocupado, std::function<void()> mostrar, std::function<QCoro::Task<>()> acao);

}  // namespace componentes
