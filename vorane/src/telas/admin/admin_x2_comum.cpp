/*
 * Turns loose input into values a console request can use: JSON ids and typed numbers are checked
 * first, and a write keeps one request id until its body changes or the server accepts it; two
 * small text widgets complete the set.
 */
#include "src/telas/admin/admin_x2_comum.hpp"

#include "src/api.hpp"

namespace admin {

std::optional<QString> idTexto(const Json& valor) {
  if (!valor.is_string()) return std::nullopt;
  const QString t = QString::fromStdString(valor.get<std::string>());
  if (t.isEmpty()) return std::nullopt;
  return t;
}

NumeroCampo lerNumeroCampo(const QString& texto) {
  if (texto.trimmed().isEmpty()) return {};
  const std::optional<int> n = inteiroDigitado(texto);
  if (!n) return {.estado = NumeroCampo::invalido};
  return {.estado = NumeroCampo::valor, .numero = *n};
}

QString IdPedido::para(const Json& corpo) {
  // Only the last body is remembered: sending A twice reuses one id, while A, B, then A takes
  // three.
  if (_id.isEmpty() || corpo != _corpo) {
    _corpo = corpo;
    _id = Api::novoRequestId();
  }
  return _id;
}

void IdPedido::aceito() {
  _id.clear();
  _corpo = Json();
}

QWidget* linhaSimples(const QString& texto, double tamanho, QRgb cor, int peso) {
  return new TextoVorane(texto, tema::corpoEstilo(tamanho, {.cor = QColor::fromRgba(cor), .peso = peso}));
}

QWidget* aviso(const QString& texto) {
  QWidget* w = linhaSimples(texto, 12.5, tema::cores::ouro, 600);
  w->setObjectName(QStringLiteral("admin-aviso"));
  return w;
}

}  // namespace admin
