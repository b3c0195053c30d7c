/*
 * Checks a synergy key step by step, handing it back unchanged at the first failure, before its
 * number indexes a name table.
 */
#include "tatica/modelos.hpp"

#include <charconv>

namespace modelos {

std::string nomeSinergiaTatica(std::string_view chave, std::string_view lingua) {
  if (chave.size() < 2) return std::string(chave);
  const std::string_view cauda = chave.substr(1);
  // Digits only: from_chars would also take a leading '-'.
  if (cauda.front() < '0' || cauda.front() > '9') return std::string(chave);
  size_t indice = 0;
  const auto [fim, erro] = std::from_chars(cauda.data(), cauda.data() + cauda.size(), indice);
  // An overflowing number sets erro, and the end check rejects trailing text: "o1x" stops at the
  // x, while "p03" gives 3.
  if (erro != std::errc() || fim != cauda.data() + cauda.size()) return std::string(chave);
  if (chave.front() == 'o') return indice < kOrigens.size() ? std::string(kOrigens[indice].em(lingua)) : std::string(chave);
  return indice < kPapeis.size() ? std::string(kPapeis[indice].em(lingua)) : std::string(chave);
}

}  // namespace modelos
