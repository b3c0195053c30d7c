// The device capability of the reports assistant: 32 secure random bytes as unpadded base64url
// (43 characters), made once per device and kept in the secure storage. It identifies the
// device to the intake service for reports filed without a game account. Never logged or shown.
#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>

class Cofre;

class TavrelCapacidade {
public:
  static constexpr char chave[] = "vorane:tavrel:capacidade:v1";

  // The secure storage the capability lives in (the app's store until told otherwise).
  static void instalar(Cofre& cofre);

  // The capability; concurrent calls share one load, and a later call reads the storage again.
  // A stored value of the wrong form fails with the format error "capacidade_invalida" and is
  // left as it is.
  static QCoro::Task<QString> carregar();
  // A new value: 32 secure random bytes, base64url without "=".
  static QString nova();
  // Back to a fresh run (tests).
  static void _redefinir();

private:
  struct Carga;
  static QCoro::Task<> _carregar(std::shared_ptr<Carga> carga);
  static Cofre& _cofre();
  static inline Cofre* _instalado = nullptr;
  static inline std::shared_ptr<Carga> _emCurso;
};
