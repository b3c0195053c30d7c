// What the host program hands the app module when it starts it, and the module's one exported
// entry. The host creates the application and its top-level window, registers the platform
// plugins in a `plataforma::Registro`, loads the module from its own folder, resolves
// `VORANE_ENTRADA_APP` and calls it once; then it runs the event loop. The entry schedules the
// app's asynchronous start and returns at once.
#pragma once

#include <QStringList>

#include <functional>

class QWidget;

namespace plataforma {
class Registro;
}

struct ContextoHost {
  // The command line after the program name, each argument unchanged, in their order.
  QStringList argumentos;
  // The host's top-level window (hidden until the first frame); the app puts its root in it.
  QWidget* janela = nullptr;
  // The platform services the host registered; the app reaches the platform only through it.
  plataforma::Registro* plugins = nullptr;
  // Called by the app once, when its first frame has been painted: the host shows the window.
  std::function<void()> primeiroQuadro;
};

// The exported C name of the entry and its type. It returns 0 once the start is scheduled and
// non-zero when the app cannot start (the host then exits with 1).
#define VORANE_ENTRADA_APP "vorane_app_entrada"
using EntradaApp = int (*)(ContextoHost* contexto);
