/*
 * Converts server values and staff input for the live-ops forms and builds their column and field
 * widgets. Nothing here keeps state, and numbers are read and written with a decimal point
 * whatever the machine's locale.
 */
#include "src/telas/admin/admin_x3_comum.hpp"

#include "ui/kit/controles.hpp"

#include <QLineEdit>
#include <QLocale>
#include <QVBoxLayout>

#include <cmath>

namespace admin {

QString rotuloLingua(const Json& valor, const QString& lingua, const QString& reserva) {
  if (valor.is_object()) {
    const Json& daLingua = membro(valor, lingua.toStdString());
    if (!daLingua.is_null()) return texto(daLingua);
    const Json& pt = membro(valor, "pt");
    if (!pt.is_null()) return texto(pt);
    return reserva;
  }
  if (valor.is_string() && !valor.get<std::string>().empty()) return QString::fromStdString(valor.get<std::string>());
  return reserva;
}

std::optional<double> realDigitado(const QString& t) {
  QString s = t.trimmed();
  s.replace(u',', u'.');
  if (s.isEmpty()) return std::nullopt;
  // Only a plain decimal number: digits, one point, an optional sign and exponent.
  for (const QChar c : s)
    if (!(c.isDigit() || c == u'.' || c == u'-' || c == u'+' || c == u'e' || c == u'E')) return std::nullopt;
  bool ok = false;
  // An overflow such as "1e999" has only accepted characters and gets through the filter above, so
  // it is refused here, by the conversion or the finite check.
  const double v = QLocale::c().toDouble(s, &ok);
  if (!ok || !std::isfinite(v)) return std::nullopt;
  return v;
}

QString textoReal(double valor) {
  if (!std::isfinite(valor)) return QStringLiteral("0.0");
  // Whole values below 1e15 get one fixed decimal; the others use the shortest text that reads
  // back as the same double, so 0.1 stays "0.1".
  if (std::trunc(valor) == valor && std::fabs(valor) < 1e15) return QString::number(valor, 'f', 1);
  return QString::number(valor, 'g', QLocale::FloatingPointShortest);
}

QVBoxLayout* coluna(QWidget* dono, int espaco) {
  auto* l = new QVBoxLayout(dono);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(espaco);
  return l;
}

CampoVorane* campo(const QString& rotulo, const QString& nome, const QString& texto) {
  auto* c = new CampoVorane(controles::campoVorane(rotulo));
  c->setObjectName(nome);
  c->editor()->setText(texto);
  return c;
}

}  // namespace admin
