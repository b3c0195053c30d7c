// A value that tells its listeners when it changes: `mudou()` is emitted whenever `definir`
// stores a value different from the current one.
//
//   Notificador<bool> emPartida{false};
//   QObject::connect(&emPartida, &NotificadorBase::mudou, tela, [&] { ... emPartida.valor() ... });
//   emPartida.definir(true);   // notifies; setting true again does not
#pragma once

#include <QObject>

#include <utility>

// The signal half (a class template cannot declare Qt signals).
class NotificadorBase : public QObject {
  Q_OBJECT

public:
  using QObject::QObject;

signals:
  void mudou();
};

template <typename T>
class Notificador final : public NotificadorBase {
public:
  explicit Notificador(T inicial = T{}, QObject* pai = nullptr) : NotificadorBase(pai), _valor(std::move(inicial)) {}

  const T& valor() const { return _valor; }

  // Stores `novo`; notifies only when it differs from the current value.
  void definir(T novo) {
    if (novo == _valor) return;
    _valor = std::move(novo);
    emit mudou();
  }

private:
  T _valor;
};
