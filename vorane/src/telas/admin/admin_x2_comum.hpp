// Helpers shared by the console tabs of fair play, mail, store review, staff, audit, orders,
// server and redeem codes: record ids as request-path segments, numbers typed by the staff
// member, request ids kept with their body, and a few small screen pieces.
//
//   const std::optional<QString> id = admin::idTexto(admin::membro(ocorrencia, "id"));
//   if (!id) return;                                  // no usable id: nothing is sent
//   const admin::NumeroCampo n = admin::lerNumeroCampo(campo->editor()->text());
//   if (n.estado == admin::NumeroCampo::invalido) { /* refuse locally */ }
#pragma once

#include "src/telas/admin/admin_comum.hpp"
#include "ui/kit/tema.hpp"

#include <QString>
#include <QWidget>

#include <optional>

class BotaoVorane;

namespace admin {

// A record id that may go into a request path: a non-empty text; none for anything else
// (numbers, null, objects, ""), and the caller then sends nothing.
std::optional<QString> idTexto(const Json& valor);

// A whole number typed by the staff member: left empty on purpose (only blanks), read, or
// unreadable ("abc", "1O0", "1.5", too large for an integer).
struct NumeroCampo {
  enum Estado { vazio, valor, invalido };
  Estado estado = vazio;
  int numero = 0;
};
NumeroCampo lerNumeroCampo(const QString& texto);

// The request id of a write that must not apply twice: the same id while the body stays the
// same and the server has not accepted it, a new one for another body or after `aceito`.
class IdPedido {
public:
  QString para(const Json& corpo);
  void aceito();

private:
  Json _corpo;
  QString _id;
};

// A plain text line (wrapping) in the body style of `tamanho` and `cor`.
QWidget* linhaSimples(const QString& texto, double tamanho, QRgb cor = tema::cores::textoClaro, int peso = 400);
// A note in the warning colour (gold).
QWidget* aviso(const QString& texto);

}  // namespace admin
