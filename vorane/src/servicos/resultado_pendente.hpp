// A result that several callers wait for: the first caller starts the work, every caller
// awaits `aguardar` on the shared state and gets its own copy of the value (or the error).
#pragma once

#include "src/estado/notificador.hpp"

#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotask.h>

#include <exception>
#include <memory>

// A result that several callers wait for.
template <typename T>
struct ResultadoPendente {
  NotificadorBase terminou;
  bool pronto = false;
  T valor{};
  std::exception_ptr erro;

  void concluir(T v) {
    if (pronto) return;
    valor = std::move(v);
    pronto = true;
    emit terminou.mudou();
  }
  void falhar(std::exception_ptr e) {
    if (pronto) return;
    erro = std::move(e);
    pronto = true;
    emit terminou.mudou();
  }
};

template <typename T>
QCoro::Task<T> aguardar(std::shared_ptr<ResultadoPendente<T>> p) {
  while (!p->pronto) co_await qCoro(&p->terminou, &NotificadorBase::mudou);
  if (p->erro) std::rethrow_exception(p->erro);
  T copia = p->valor;
  co_return copia;
}

