// Server values shown or compared as text: one rule for every screen.
//
//   textoServidor(Json("ab"))   == "ab"
//   textoServidor(Json(42))     == "42"      (also 42.0: a whole number has no decimal point)
//   textoServidor(Json(true))   == "true"
//   textoServidor(Json(1.5))    == ""        (anything else is empty)
//
// So an id that arrives as a number equals the same id sent as text.
#pragma once

#include "base.hpp"

#include <QString>

// The text of a server value: texts as they are, whole numbers without a decimal point,
// booleans "true"/"false", anything else (null, fractions, lists, maps) empty.
QString textoServidor(const Json& valor);
// The text of the member `chave` of a map; empty when `mapa` is not a map or lacks it.
QString textoServidor(const Json& mapa, const char* chave);
