// Shared by the fuzz targets that build screen widgets from a document: one widget application
// on the offscreen platform, and one app state (`Jogo`) over in-memory stores whose API points at
// a closed loopback port, so that nothing a widget asks for ever leaves the machine. The targets
// never run the event loop: requests a widget queues are dropped with it.
#pragma once

#include "app_comum.hpp"

#include "src/api.hpp"
#include "src/estado/jogo.hpp"
#include "src/servicos/cofre.hpp"
#include "src/servicos/preferencias.hpp"
#include "ui/kit/animacoes.hpp"

#include <QApplication>
#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QWidget>

#include <memory>

// The system's font configuration keeps blocks it no longer points to once fonts are first
// loaded; they are not the app's and are left out of the leak report.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }

namespace fuzz_app {

inline void iniciarTelas() {
  static int argc = 1;
  static char nome[] = "fuzz";
  static char* argv[] = {nome, nullptr};
  if (QCoreApplication::instance()) return;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("SDL_AUDIODRIVER", "dummy");
  new QApplication(argc, argv);
  animacoes::definirDesligadas(true);
}

struct AmbienteTelas {
  PreferenciasMemoria preferencias;
  CofreMemoria cofre;
  Api api{preferencias, cofre};
  Jogo jogo{nullptr, api, preferencias};
  AmbienteTelas() {
    api.base = QStringLiteral("http://127.0.0.1:9");
    jogo.i18n.servico.clear();
    jogo.i18n.localAparelho = [] { return QLocale(QLocale::Portuguese, QLocale::Brazil); };
  }
};

inline AmbienteTelas& ambiente() {
  iniciarTelas();
  static AmbienteTelas* const a = new AmbienteTelas;
  return *a;
}

// Lays the widget out at a screen size and paints it once into a picture (what the screen would
// show), then destroys it.
inline void pintar(QWidget* w, QSize tamanho = {640, 480}) {
  std::unique_ptr<QWidget> dono(w);
  w->resize(tamanho);
  w->ensurePolished();
  QImage img(tamanho, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  w->render(&p);
}

// Player objects of fuzz input carry no photo address: a photo would be fetched from wherever
// the input points.
inline Json semFotos(Json v) {
  if (v.is_object()) {
    v.erase("foto_url");
    v.erase("foto_mini_url");
  }
  if (v.is_structured())
    for (auto it = v.begin(); it != v.end(); ++it) *it = semFotos(std::move(*it));
  return v;
}

}  // namespace fuzz_app
