// Screen pictures of the render tests: `salvarTela(widget, "abertura_pronto_pt")` renders the
// widget (1280 × 720 unless it has another size) into build/<preset>/telas/<name>.png, beside
// the test program's folder, and gives the picture for the test's own pixel probes.
#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QWidget>

namespace apoio {

inline QString pastaTelas() {
  QDir dir(QCoreApplication::applicationDirPath());
  dir.cdUp();
  dir.mkpath(QStringLiteral("telas"));
  return dir.filePath(QStringLiteral("telas"));
}

inline QImage salvarTela(QWidget* w, const QString& nome) {
  if (w->size().isEmpty() || (!w->testAttribute(Qt::WA_Resized) && w->size() == QSize(640, 480))) w->resize(1280, 720);
  QImage imagem(w->size(), QImage::Format_ARGB32_Premultiplied);
  imagem.fill(Qt::black);
  w->render(&imagem);
  imagem.save(QDir(pastaTelas()).filePath(nome + QStringLiteral(".png")));
  return imagem;
}

}  // namespace apoio
