#include "apoio/telas.hpp"

#include "apoio/conferencia_visual.hpp"

#include <QCoreApplication>
#include <QDir>
#include <QWidget>

namespace apoio {

QString pastaTelas() {
  // The test program lives in build/<preset>/vorane/.
  const QString pasta = QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../telas"));
  QDir().mkpath(pasta);
  return pasta;
}

QImage salvarTela(QWidget& w, const QString& tela, const QString& estado, const QString& lingua) {
  // The layouts asked for by the last changes run first, as they do before the app paints.
  for (int i = 0; i < 4; ++i) QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  const QImage imagem = w.grab().toImage();
  QString nome = tela + QLatin1Char('_') + estado;
  if (!lingua.isEmpty()) nome += QLatin1Char('_') + lingua;
  imagem.save(pastaTelas() + QLatin1Char('/') + nome + QStringLiteral(".png"));
  conferirEstado(w, nome);
  return imagem;
}

}  // namespace apoio
