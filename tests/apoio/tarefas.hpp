// Running coroutines and the event loop from a test body.
//
//   Json r = apoio::executar(api.get("/estado"));          // value, or the task's exception
//   EXPECT_THROW(apoio::executar(api.get("/x")), ApiErro);
//   ASSERT_TRUE(apoio::esperarAte([&] { return servidor.pedidos().size() == 2; }));
//
// Every wait has a limit in real time; a task that does not end in time throws TempoEsgotado,
// which GoogleTest reports as a failure of the test.
#pragma once

#include "apoio/impressao.hpp"

#include <QEventLoop>
#include <QTimer>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>

namespace apoio {

using namespace std::chrono_literals;

struct TempoEsgotado : std::runtime_error {
  using std::runtime_error::runtime_error;
};

namespace detalhe {

template <typename T>
struct EstadoTarefa {
  std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> valor;
  std::exception_ptr erro;
  bool pronto = false;
  QEventLoop* laco = nullptr;
};

template <typename T>
QCoro::Task<> conduzir(QCoro::Task<T> tarefa, std::shared_ptr<EstadoTarefa<T>> estado) {
  try {
    if constexpr (std::is_void_v<T>) {
      co_await std::move(tarefa);
      estado->valor = true;
    } else {
      estado->valor.emplace(co_await std::move(tarefa));
    }
  } catch (...) {
    estado->erro = std::current_exception();
  }
  estado->pronto = true;
  if (estado->laco) estado->laco->quit();
}

}  // namespace detalhe

// Runs the event loop until `tarefa` ends and gives its value (or rethrows its exception).
template <typename T>
T executar(QCoro::Task<T> tarefa, std::chrono::milliseconds limite = 10s) {
  auto estado = std::make_shared<detalhe::EstadoTarefa<T>>();
  // The state is shared: a task that outlives a time-out still has somewhere to write.
  auto condutor = detalhe::conduzir<T>(std::move(tarefa), estado);
  if (!estado->pronto) {
    QEventLoop laco;
    estado->laco = &laco;
    QTimer::singleShot(limite, &laco, [&laco] { laco.exit(1); });
    laco.exec();
    estado->laco = nullptr;
  }
  if (!estado->pronto) throw TempoEsgotado("a tarefa não terminou dentro do limite");
  if (estado->erro) std::rethrow_exception(estado->erro);
  if constexpr (!std::is_void_v<T>) return std::move(*estado->valor);
}

// Runs the event loop until `condicao` holds (true) or `limite` passes (false).
bool esperarAte(const std::function<bool()>& condicao, std::chrono::milliseconds limite = 5s);

// Runs the event loop for `duracao` (keep it short: tens of milliseconds).
void girar(std::chrono::milliseconds duracao);

}  // namespace apoio
