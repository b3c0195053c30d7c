#include "ui/kit/acao_ocupada.hpp"

#include "src/api.hpp"
#include "ui/kit/componentes.hpp"

#include <QPointer>

#include <exception>
#include <utility>

namespace componentes {

// The parameters are emptied into locals before the first wait, and only a task built beforehand
// is awaited (the compiler's coroutines destroy both twice when an awaited task throws).
QCoro::Task<> acaoOcupada(QWidget* tela, bool& ocupado, std::function<void()> mostrarRecebido, std::function<QCoro::Task<>()> acaoRecebida) {
  const std::function<void()> mostrar = std::exchange(mostrarRecebido, {});
  const std::function<QCoro::Task<>()> acao = std::exchange(acaoRecebida, {});
  if (ocupado) co_return;
  const QPointer<QWidget> vivo(tela);
  ocupado = true;
  mostrar();
  try {
    QCoro::Task<> passo = acao();
    co_await std::move(passo);
  } catch (const ApiErro&) {
    if (vivo) mostrarErro(vivo, std::current_exception());
  } catch (...) {
    if (vivo) {
      ocupado = false;
      mostrar();
    }
    throw;
  }
  if (vivo) {
    ocupado = false;
    mostrar();
  }
}

}  // namespace componentes
