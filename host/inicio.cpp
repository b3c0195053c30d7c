#include "inicio.hpp"

#include "icone_programa.hpp"
#include "janela_host.hpp"
#include "plugins/registrar_todos.hpp"
#include "src/plataforma/registro.hpp"

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QStringDecoder>
#include <QTimer>

#include <cstdio>

#ifdef _WIN32
#include <windows.h>
#include <objbase.h>
#include <shellapi.h>

#include <cstdio>
#include <io.h>
#include <iostream>
#endif

#include <algorithm>

#ifndef VORANE_MODULO_APP
#define VORANE_MODULO_APP "libapp.so"
#endif

namespace host {

QString argumentoValido(QStringView texto) {
  const QStringView cortado = texto.left(maxUnidadesArgumento);
  if (!cortado.isValidUtf16()) return QString();
  return cortado.toString();
}

QString argumentoDeBytes(QByteArrayView utf8) {
  QStringDecoder decodificador(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString texto = decodificador.decode(utf8);
  if (decodificador.hasError()) return QString();
  return argumentoValido(texto);
}

QStringList argumentosDoPrograma(int argc, char** argv) {
  QStringList r;
#ifdef _WIN32
  (void)argc;
  (void)argv;
  int n = 0;
  LPWSTR* lista = CommandLineToArgvW(GetCommandLineW(), &n);
  if (!lista) return r;
  for (int i = 1; i < n; ++i) {
    r << argumentoValido(QStringView(reinterpret_cast<const char16_t*>(lista[i])));
  }
  LocalFree(lista);
#else
  for (int i = 1; i < argc; ++i) r << argumentoDeBytes(QByteArrayView(argv[i]));
#endif
  return r;
}

QString nomeDoModulo() { return QStringLiteral(VORANE_MODULO_APP); }

QString caminhoDoModulo() { return QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(nomeDoModulo()); }

ModuloApp carregarModulo(const QString& caminho) {
  ModuloApp m;
  const QFileInfo info(caminho);
  // Only this exact file: a relative name or a missing file would let the loader look in
  // the library search path or the working folder.
  if (!info.isAbsolute() || !info.isFile()) {
    m.erro = QStringLiteral("módulo não encontrado: ") + caminho;
    return m;
  }
  m.biblioteca = std::make_unique<QLibrary>(info.absoluteFilePath());
  if (!m.biblioteca->load()) {
    m.erro = m.biblioteca->errorString();
    return m;
  }
  m.entrada = reinterpret_cast<EntradaApp>(m.biblioteca->resolve(VORANE_ENTRADA_APP));
  if (!m.entrada) m.erro = QStringLiteral("entrada ausente: ") + m.biblioteca->errorString();
  return m;
}

namespace {

#ifdef _WIN32
// A console for a program started under a debugger without one.
void abrirConsoleDepuracao() {
  if (!AllocConsole()) return;
  FILE* f = nullptr;
  if (freopen_s(&f, "CONOUT$", "w", stdout) != 0) _dup2(_fileno(stdout), 1);
  if (freopen_s(&f, "CONOUT$", "w", stderr) != 0) _dup2(_fileno(stdout), 2);
  std::ios::sync_with_stdio();
}
#endif

// With VORANE_CAPTURA=<file.png>, the picture of the window is saved there once the first
// frame is shown (after VORANE_CAPTURA_ESPERA_MS, 0 by default) and the window is closed: a
// check of the program on a display without anyone at it.
void agendarCaptura(JanelaHost& janela) {
  const QString destino = qEnvironmentVariable("VORANE_CAPTURA");
  if (destino.isEmpty()) return;
  bool ok = false;
  const int espera = qEnvironmentVariableIntValue("VORANE_CAPTURA_ESPERA_MS", &ok);
  QTimer::singleShot(ok ? std::clamp(espera, 0, 600000) : 0, &janela, [&janela, destino] {
    if (!janela.grab().save(destino, "PNG")) qWarning().noquote() << "vorane: captura não gravada em" << destino;
    janela.close();
  });
}

// With VORANE_TELAS=<Class,Class,...>, a line "tela: <Class>" on the standard error each time a
// widget of one of those classes is shown, and "fechada: <Class>" each time one is hidden: a
// check that drives the program from outside waits for the screens it expects by these lines.
class AvisoTelas final : public QObject {
public:
  explicit AvisoTelas(QStringList nomes) : _nomes(std::move(nomes)) {}

protected:
  bool eventFilter(QObject* objeto, QEvent* evento) override {
    const bool mostrada = evento->type() == QEvent::Show;
    if ((mostrada || evento->type() == QEvent::Hide) && objeto->isWidgetType()) {
      const char* classe = objeto->metaObject()->className();
      if (_nomes.contains(QLatin1String(classe))) {
        std::fprintf(stderr, "%s: %s\n", mostrada ? "tela" : "fechada", classe);
        std::fflush(stderr);
      }
    }
    return false;
  }

private:
  QStringList _nomes;
};

std::unique_ptr<AvisoTelas> avisoTelasDoAmbiente() {
  const QStringList nomes = qEnvironmentVariable("VORANE_TELAS").split(QLatin1Char(','), Qt::SkipEmptyParts);
  if (nomes.isEmpty()) return nullptr;
  auto aviso = std::make_unique<AvisoTelas>(nomes);
  qApp->installEventFilter(aviso.get());
  return aviso;
}

}  // namespace

int executar(int argc, char** argv) {
#ifdef _WIN32
  if (!AttachConsole(ATTACH_PARENT_PROCESS) && IsDebuggerPresent()) abrirConsoleDepuracao();
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
#endif
  int codigo = 1;
  {
    // Read before Qt sees the command line: every argument belongs to the app, and Qt's own
    // switches (-platform, -style, ...) are not taken from it.
    const QStringList argumentos = argumentosDoPrograma(argc, argv);
    static int argcQt = 1;
    static char* argvQt[] = {argc > 0 ? argv[0] : const_cast<char*>("vorane"), nullptr};
    QApplication app(argcQt, argvQt);
    QApplication::setApplicationDisplayName(JanelaHost::titulo());
    QApplication::setApplicationVersion(QStringLiteral(VORANE_VERSAO));  // the app's package information
    QApplication::setQuitOnLastWindowClosed(false);  // the host window alone ends the loop
    const QIcon icone = iconeDoPrograma();
    QApplication::setWindowIcon(icone);  // every window of the program, the taskbar's too

    // Destroyed in reverse order: the window (and the app's screens in it) before the plugins,
    // the context the app was handed last.
    ContextoHost contexto;
    plataforma::Registro plugins;
    JanelaHost janela;
    janela.setWindowIcon(icone);
    registrarTodosPlugins(plugins, &janela);
    const std::unique_ptr<AvisoTelas> avisoTelas = avisoTelasDoAmbiente();

    ModuloApp modulo = carregarModulo(caminhoDoModulo());
    if (!modulo.entrada) {
      qWarning().noquote() << "vorane:" << modulo.erro;
    } else {
      contexto.argumentos = argumentos;
      contexto.janela = &janela;
      contexto.plugins = &plugins;
      contexto.primeiroQuadro = [&janela] {
        if (janela.mostrarNoPrimeiroQuadro()) agendarCaptura(janela);
      };
      if (modulo.entrada(&contexto) != 0) {
        qWarning().noquote() << "vorane: o módulo do app não iniciou";
      } else {
        janela.definirSairAoFechar(true);
        app.exec();
        codigo = 0;
      }
    }
  }
#ifdef _WIN32
  CoUninitialize();
#endif
  return codigo;
}

}  // namespace host
