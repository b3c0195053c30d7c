// The app's own platform channels: named services that the host program may answer (age band,
// system voice, device performance, native social login). The host registers a handler per
// channel it supports; a call to a channel without one fails with `CanalIndisponivel`, which
// every caller treats as "not available". The desktop host registers none of them.
//
//   CanaisPlataforma::registrar("vorane/idade", [](QString metodo, Json args) -> QCoro::Task<Json> { ... });
//   Json r = co_await CanaisPlataforma::chamar("vorane/idade", "faixa");   // may throw
#pragma once

#include "base.hpp"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <stdexcept>

// No handler answers the channel.
struct CanalIndisponivel : std::runtime_error {
  explicit CanalIndisponivel(const QString& canal);
};

class CanaisPlataforma {
public:
  using Manipulador = std::function<QCoro::Task<Json>(QString metodo, Json argumentos)>;

  // Installs (or replaces) the handler of `canal`; an empty handler removes it.
  static void registrar(const QString& canal, Manipulador manipulador);
  static void remover(const QString& canal);
  static bool registrado(const QString& canal);

  // Calls `metodo` on `canal` with `argumentos` and gives the handler's answer. Fails with
  // `CanalIndisponivel` when no handler is registered, or with whatever the handler throws.
  static QCoro::Task<Json> chamar(QString canal, QString metodo, Json argumentos = Json());

  // The other direction: calls the native side makes into the app. The app installs (or, with
  // an empty handler, removes) its listener of `canal`; the native side (and tests) call it with
  // `chamarNoApp`, which fails with `CanalIndisponivel` while the app listens to nothing there.
  static void ouvirNoApp(const QString& canal, Manipulador manipulador);
  static QCoro::Task<Json> chamarNoApp(QString canal, QString metodo, Json argumentos = Json());
};
