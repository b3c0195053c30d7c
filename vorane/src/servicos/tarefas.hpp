// Tasks started without anyone waiting for them.
#pragma once

#include <qcoro/qcorotask.h>

#include <utility>

namespace tarefas {

// Awaits `tarefa` and drops its result and any exception it ends with.
template <typename T>
QCoro::Task<> engolir(QCoro::Task<T> tarefa) {
  try {
    co_await std::move(tarefa);
  } catch (...) {
  }
}

// Runs a started task on its own; its failure is dropped.
template <typename T>
void semEsperar(QCoro::Task<T> tarefa) {
  [[maybe_unused]] auto solta = engolir(std::move(tarefa));
}

}  // namespace tarefas
