/*
 * Decodes the embedded PNG bytes into one multi-size icon, skipping pictures that fail.
 */
#include "icone_programa.hpp"

#include <QImage>
#include <QPixmap>

namespace host {

QIcon iconeDoPrograma() {
  QIcon icone;
  for (const ImagemIcone& i : imagensDoIcone) {
    QImage img;
    // QPixmap needs the application object to exist already.
    if (img.loadFromData(i.png, static_cast<int>(i.tamanho), "PNG")) icone.addPixmap(QPixmap::fromImage(img));
  }
  return icone;
}

}  // namespace host
