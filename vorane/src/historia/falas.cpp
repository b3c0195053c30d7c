/*
 * Turns the literal picked by an exact language code into a QString.
 */
#include "src/historia/falas.hpp"

QString Tri::em(const QString& lingua) const {
  if (lingua == QLatin1String("ja")) return QString::fromUtf8(ja);
  if (lingua == QLatin1String("en")) return QString::fromUtf8(en);
  return QString::fromUtf8(pt);
}
