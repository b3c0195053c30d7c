// URL launcher: opens web pages in the system's browser and local files or folders with the
// system's program for them.
#pragma once

#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

namespace plataforma {

// Only https pages with a host go to the browser; every other address (http, file, custom
// schemes, javascript) is refused, so a server answer cannot make the app start a program.
inline bool linkPermitido(const QUrl& url) {
  return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty();
}

class LancadorUrl {
public:
  static constexpr const char* nomePlugin = "url";
  virtual ~LancadorUrl() = default;

  // Opens `url` in the browser (outside the app). False when it is refused
  // (`linkPermitido`) or the system could not open it.
  virtual QCoro::Task<bool> abrirNoNavegador(QUrl url) = 0;
  // Opens an existing local file or folder (the downloaded installer, its folder) with the
  // system's program for it. False when it does not exist or could not be opened.
  virtual QCoro::Task<bool> abrirLocal(QString caminho) = 0;
};

}  // namespace plataforma
