// Pieces shared by the sign-in panels: the e-mail and code fields, the error text announced to
// screen readers and the message of a failed attempt.
#pragma once

#include "src/l10n/textos.hpp"

#include <QString>

#include <exception>

class CampoVorane;
class QLineEdit;
class TextoVorane;

namespace entrada {

// The e-mail field "email" (e-mail keyboard) holding `inicial`.
CampoVorane* campoEmail(const Textos& tx, const QString& inicial = {});
// The code field "codigo_email": numeric keyboard, at most 6 characters.
CampoVorane* campoCodigo(const Textos& tx);
// Caps `editor` at `maximo` characters without ever keeping half a surrogate pair.
void limitarCaracteres(QLineEdit* editor, int maximo);

// A text in `cor` that is hidden while empty and announced to screen readers (a live region)
// whenever it changes.
TextoVorane* textoVivo(QRgb cor);
void definirTextoVivo(TextoVorane* texto, const QString& valor);

// The message of a failed attempt: "e_" + the code of an `ApiErro` (else the generic text),
// or the text of "erro" for any other failure.
QString mensagemFalha(const Textos& tx, std::exception_ptr erro);

}  // namespace entrada
