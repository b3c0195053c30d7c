// Start-up of the program: the arguments handed to the app, the app module loaded from the
// program's own folder, and the whole start (`executar`), which `main` runs.
#pragma once

#include "src/plataforma/entrada_app.hpp"

#include <QByteArrayView>
#include <QLibrary>
#include <QString>
#include <QStringList>

#include <memory>

namespace host {

// The most UTF-16 units an argument keeps; longer ones are cut there.
inline constexpr qsizetype maxUnidadesArgumento = 32767;

// One argument as the app receives it: cut to `maxUnidadesArgumento` units; a text that is
// not valid UTF-16 after the cut (a lone surrogate) becomes the empty text.
QString argumentoValido(QStringView texto);
// The same for an argument given as bytes (the command line on Linux): bytes that are not valid
// UTF-8 give the empty text.
QString argumentoDeBytes(QByteArrayView utf8);
// The command line after the program name, each argument by the rules above. On Windows it is
// read from the process's UTF-16 command line; elsewhere from `argv`.
QStringList argumentosDoPrograma(int argc, char** argv);

// The file name of the app module and its absolute path in the program's folder (which needs
// the application object).
QString nomeDoModulo();
QString caminhoDoModulo();

struct ModuloApp {
  std::unique_ptr<QLibrary> biblioteca;  // never unloaded: the app's objects live until exit
  EntradaApp entrada = nullptr;
  QString erro;  // why there is no entry
};

// Loads the module at the absolute path `caminho` (never through the system's library search)
// and resolves its entry.
ModuloApp carregarModulo(const QString& caminho);

// The program: application, window, plugins, module, entry, event loop. Returns the exit code:
// 0 after the window was closed, 1 when the module or its entry could not be loaded or the entry
// failed.
int executar(int argc, char** argv);

}  // namespace host
