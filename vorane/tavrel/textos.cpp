/*
 * Resolves a text key to a string, asking the optional lookup before a linear search of the
 * built-in table.
 */
#include "tavrel/textos.hpp"

#include "tavrel/textos_tabela.hpp"

namespace {

QString deU8(const char8_t* s) { return QString::fromUtf8(reinterpret_cast<const char*>(s)); }

}  // namespace

std::optional<QString> TavrelTextos::embutido(const QString& chave, const QString& lingua) {
  // Cuts at the first hyphen or underscore: "pt-BR" and "pt_BR" both give "pt", while "fr" matches
  // neither test below and gets English.
  const QString primeira = lingua.section(u'-', 0, 0).section(u'_', 0, 0).toLower();
  for (const tavrel_tabela::Entrada& e : tavrel_tabela::entradas) {
    if (chave != QLatin1String(e.chave)) continue;
    if (primeira == QLatin1String("pt")) return deU8(e.pt);
    if (primeira == QLatin1String("ja")) return deU8(e.ja);
    // Every key has all three languages, so the Portuguese fallback never finds more.
    return deU8(e.en);
  }
  return std::nullopt;
}

QString TavrelTextos::t(const QString& chave) const {
  if (_busca) {
    // An empty string from the lookup still counts as an answer.
    if (std::optional<QString> r = _busca(chave)) return *r;
  }
  return embutido(chave, _lingua).value_or(chave);
}
