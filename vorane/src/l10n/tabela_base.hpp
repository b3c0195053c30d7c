// The built-in text table: every key of the app's visible texts in Portuguese, English and
// Japanese. It is kept as plain data in three parts (tabela_base_1/2/3.cpp) that together
// hold the keys in the table's order; `Textos` joins them once into its lookup table.
#pragma once

#include <span>
#include <string_view>

namespace l10n {

struct LinhaTexto {
  std::string_view chave;
  std::string_view pt;
  std::string_view en;
  std::string_view ja;
};

extern const std::span<const LinhaTexto> tabelaBaseParte1;
extern const std::span<const LinhaTexto> tabelaBaseParte2;
extern const std::span<const LinhaTexto> tabelaBaseParte3;

}  // namespace l10n
