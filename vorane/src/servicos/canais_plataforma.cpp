/*
 * Keeps two separate tables from channel name to handler, one for calls from the app to the host
 * and one for calls the other way, so the same name can serve both directions. A call looks its
 * channel up, copies the handler and awaits the copy. Both call methods are coroutines, so a
 * missing handler reaches the caller as an exception when it awaits the task.
 */
#include "src/servicos/canais_plataforma.hpp"

#include <map>

namespace {

// A function-local static is built on first use, so a registration made during static
// initialisation already finds the table.
std::map<QString, CanaisPlataforma::Manipulador>& manipuladores() {
  static std::map<QString, CanaisPlataforma::Manipulador> todos;
  return todos;
}

std::map<QString, CanaisPlataforma::Manipulador>& ouvintesNoApp() {
  static std::map<QString, CanaisPlataforma::Manipulador> todos;
  return todos;
}

}  // namespace

CanalIndisponivel::CanalIndisponivel(const QString& canal)
    : std::runtime_error("canal da plataforma sem manipulador: " + canal.toStdString()) {}

void CanaisPlataforma::registrar(const QString& canal, Manipulador manipulador) {
  // An empty `std::function` would throw when called, so it is never stored and `registrado` is
  // true only for callable handlers.
  if (!manipulador) {
    remover(canal);
    return;
  }
  manipuladores()[canal] = std::move(manipulador);
}

void CanaisPlataforma::remover(const QString& canal) {
  manipuladores().erase(canal);
}

bool CanaisPlataforma::registrado(const QString& canal) {
  return manipuladores().count(canal) > 0;
}

QCoro::Task<Json> CanaisPlataforma::chamar(QString canal, QString metodo, Json argumentos) {
  const auto it = manipuladores().find(canal);
  if (it == manipuladores().end()) throw CanalIndisponivel(canal);
  // A copy kept for the whole call: a handler written as a coroutine lambda keeps its captures
  // even when it is replaced or removed meanwhile.
  const Manipulador manipulador = it->second;
  Json resposta = co_await manipulador(std::move(metodo), std::move(argumentos));
  co_return resposta;
}

void CanaisPlataforma::ouvirNoApp(const QString& canal, Manipulador manipulador) {
  if (!manipulador) ouvintesNoApp().erase(canal);
  else ouvintesNoApp()[canal] = std::move(manipulador);
}

QCoro::Task<Json> CanaisPlataforma::chamarNoApp(QString canal, QString metodo, Json argumentos) {
  const auto it = ouvintesNoApp().find(canal);
  if (it == ouvintesNoApp().end()) throw CanalIndisponivel(canal);
  // The listener may remove itself while suspended, so the entry in the map must not be what is
  // running.
  const Manipulador manipulador = it->second;
  Json resposta = co_await manipulador(std::move(metodo), std::move(argumentos));
  co_return resposta;
}
