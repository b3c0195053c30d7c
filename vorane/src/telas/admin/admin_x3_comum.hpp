// What the live-ops tabs of the staff console share (balance, boost events, shop events, the
// agenda): the label of a value that may be a language map, numbers typed by staff, the form
// column of their panels and the colours they name.
//
//   const QString r = admin::rotuloLingua(efeito["rotulo"], tx.idioma(), chave);
//   if (const auto v = admin::realDigitado(campo->editor()->text())) ...   // "1,5" → 1.5
#pragma once

#include "src/telas/admin/admin_comum.hpp"
#include "ui/kit/tema.hpp"

#include <QString>

#include <optional>

class CampoVorane;
class QVBoxLayout;

namespace admin {

// The border of a running event and the colour of a validated preview.
inline constexpr QRgb corVerde = 0xFF4CD97B;
// Warnings (a value that differs from its default, the read-only note).
inline constexpr QRgb corAviso = 0xFFFFC65C;

// The label of `valor`: a map gives its entry for `lingua`, else its "pt" entry, else
// `reserva` (as text); a non-empty text is itself; anything else gives `reserva`.
QString rotuloLingua(const Json& valor, const QString& lingua, const QString& reserva);

// A real number typed by staff: trimmed, every "," read as ".", the whole text a finite
// number; none for anything else ("", "abc", "1,5,0", "inf").
std::optional<double> realDigitado(const QString& texto);

// A real number as text, always with a decimal point: 2 → "2.0", 0.25 → "0.25".
QString textoReal(double valor);

// A vertical column without margins, `espaco` between its items.
QVBoxLayout* coluna(QWidget* dono, int espaco = 10);

// A kit text field labelled `rotulo`, named `nome`, starting with `texto`.
CampoVorane* campo(const QString& rotulo, const QString& nome, const QString& texto = {});

}  // namespace admin
