// Shared by the fuzz targets of the screens' readers of server documents: one QApplication on the
// offscreen platform (animations off, warnings of dropped list entries silenced), an app state
// that reaches no server (its API points at a closed loopback port and its language service is
// off), and a turn of events after each input so that what the input's widgets left behind is
// freed and the run does not grow.
#pragma once

#include "app_comum.hpp"

#include "src/api.hpp"
#include "src/estado/jogo.hpp"
#include "src/servicos/cofre.hpp"
#include "src/servicos/preferencias.hpp"
#include "ui/kit/animacoes.hpp"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QWidget>

// Fontconfig keeps a few allocations for the life of the process (the first text a widget lays
// out loads the font list); they are not the leaks of a reader.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace fuzz_telas {

inline void iniciar() {
  static int argc = 1;
  static char nome[] = "fuzz";
  static char* argv[] = {nome, nullptr};
  static const bool pronto = [] {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler([](QtMsgType tipo, const QMessageLogContext&, const QString& m) {
      if (tipo == QtFatalMsg) fuzz_app::falhar(qPrintable(m));
    });
    new QApplication(argc, argv);
    animacoes::definirDesligadas(true);
    return true;
  }();
  (void)pronto;
}

struct Ambiente {
  PreferenciasMemoria preferencias;
  CofreMemoria cofre;
  Api api{preferencias, cofre};
  Jogo jogo{nullptr, api, preferencias};
  Ambiente() {
    api.base = QStringLiteral("http://127.0.0.1:9");
    jogo.i18n.servico.clear();
    jogo.lingua = QStringLiteral("en");
    api.definirToken(QStringLiteral("tk"));
    jogo.estado = Json{{"perfil", {{"id", "j1"}, {"nome", "Ana"}, {"nivel", 12}, {"xp", Json::array({30, 120})}}},
                       {"moedas", {{"lumens", 500}, {"prismas", 50}}}};
  }
};

inline Ambiente& ambiente() {
  iniciar();
  static Ambiente* const a = new Ambiente;
  return *a;
}

// Shows `w` offscreen at `largura` × `altura` (layouts run, lazy parts build), paints it once
// into a small picture, and runs the posted events.
inline void mostrar(QWidget& w, int largura = 1000, int altura = 600) {
  w.resize(largura, altura);
  w.show();
  QCoreApplication::processEvents();
  QImage img(largura / 4, altura / 4, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.scale(0.25, 0.25);
  w.render(&p);
}

inline void assentar() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace fuzz_telas
