// Stand-ins of the app state for services that arrive with their own work. Each keeps the
// interface its callers use and does the least that is true without the service; the work
// that builds the real member deletes its stand-in here.
#include "src/estado/jogo.hpp"

// Reports assistant.

// Stand-in for the assistant's built-in text "meus" (its text table arrives with the assistant):
// the first subtag of the language picks Portuguese, English or Japanese, anything else English.
QString Jogo::_textoMeusRelatos() const {
  const QString primeira = lingua.section(u'-', 0, 0).section(u'_', 0, 0).toLower();
  if (primeira == QLatin1String("pt")) return QStringLiteral("Meus relatos");
  if (primeira == QLatin1String("ja")) return QStringLiteral("自分の報告");
  return QStringLiteral("My reports");
}
