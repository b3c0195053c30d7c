// Stand-ins of the app state for services that arrive with their own work. Each keeps the
// interface its callers use and does the least that is true without the service; the work
// that builds the real member deletes its stand-in here.
#include "src/estado/jogo.hpp"
#include "tavrel/textos.hpp"

// Reports assistant.

// The report-return banner's text: the assistant's own "meus" in the app language.
QString Jogo::_textoMeusRelatos() const { return TavrelTextos(lingua).t(QStringLiteral("meus")); }
