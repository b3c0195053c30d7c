/*
 * Turns the server's preview JSON into the account summary in one pass, one member after another.
 * Reads go through `campo`, which makes a missing member and a JSON null look the same, so type
 * checks only meet values that are there. Depending on the member, a wrong type either ends the
 * read through `tipoErrado` or leaves the field at its default. Progress values of mixed types
 * pass through `comoTexto` on their way into the rows.
 */
#include "src/conta_jogo/modelos_conta.hpp"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

[[noreturn]] void tipoErrado(const char* campo) {
  throw std::invalid_argument(std::string("previa_invalida: ") + campo);
}

// The pointer aims into `m`, so it holds only while `m` lives unchanged.
const Json* campo(const Json& m, const char* nome) {
  const auto it = m.find(nome);
  if (it == m.end() || it->is_null()) return nullptr;
  return &*it;
}

std::optional<QString> textoOpcional(const Json& m, const char* nome) {
  const Json* v = campo(m, nome);
  if (!v) return std::nullopt;
  if (!v->is_string()) tipoErrado(nome);
  return QString::fromStdString(v->get<std::string>());
}

// A value of the preview's progress map as the text the card shows.
QString comoTexto(const Json& v) {
  if (v.is_string()) return QString::fromStdString(v.get<std::string>());
  if (v.is_boolean()) return v.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
  if (v.is_number_integer() || v.is_number_unsigned()) return QString::fromStdString(v.dump());
  if (v.is_number_float()) {
    const double d = v.get<double>();
    // Whole numbers print without a decimal part or exponent: 12.0 gives "12", while 2.5 falls
    // through to the 15-digit form. The 1e15 bound also keeps the cast within qint64.
    if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 1e15) return QString::number(static_cast<qint64>(d));
    return QString::number(d, 'g', 15);
  }
  return QString::fromStdString(v.dump());
}

}  // namespace

ResumoConta ResumoConta::daPrevia(const Json& previa, const std::map<QString, QString>& rotulos) {
  if (!previa.is_object()) tipoErrado("previa");
  ResumoConta r;
  r.nome = textoOpcional(previa, "nome").value_or(QString());
  if (const Json* n = campo(previa, "nivel")) {
    if (!n->is_number()) tipoErrado("nivel");
    // Read as a double so that a level sent as 12.0 or 12.9 is accepted too and becomes 12; 3e9
    // leaves the level empty.
    const double d = n->get<double>();
    // Out of the integer range (or not finite) counts as unknown.
    if (std::isfinite(d) && std::fabs(d) < static_cast<double>(std::numeric_limits<int>::max()))
      r.nivel = static_cast<int>(std::trunc(d));
  }
  r.fotoUrl = textoOpcional(previa, "foto_url");
  r.avatar = textoOpcional(previa, "avatar");
  r.moldura = textoOpcional(previa, "moldura");
  r.inicial = textoOpcional(previa, "inicial");
  r.cor = textoOpcional(previa, "cor");
  r.emailMascarado = textoOpcional(previa, "emailMascarado");
  if (const Json* p = campo(previa, "provedores")) {
    if (!p->is_array()) tipoErrado("provedores");
    for (const Json& e : *p) {
      if (!e.is_string()) tipoErrado("provedores");
      r.provedores.push_back(QString::fromStdString(e.get<std::string>()));
    }
  }
  // Read leniently: anything but a boolean counts as false and raises no error.
  if (const Json* c = campo(previa, "convidado")) r.convidado = c->is_boolean() && c->get<bool>();
  // A date that is not a text, or that Qt cannot parse, leaves `criadaEm` empty and the rest of
  // the summary intact.
  if (const Json* d = campo(previa, "criadaEm"); d && d->is_string()) {
    const QDateTime t = QDateTime::fromString(QString::fromStdString(d->get<std::string>()), Qt::ISODateWithMs);
    if (t.isValid()) r.criadaEm = t;
  }
  if (const Json* m = campo(previa, "resumo")) {
    if (!m->is_object()) tipoErrado("resumo");
    for (auto it = m->begin(); it != m->end(); ++it) {
      if (it.value().is_null()) continue;
      const auto rotulo = rotulos.find(QString::fromStdString(it.key()));
      if (rotulo == rotulos.end()) continue;
      r.resumo.push_back({rotulo->second, comoTexto(it.value())});
    }
  }
  return r;
}
