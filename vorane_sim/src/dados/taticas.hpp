// Constant data of tactical matches: the three tactical benefits and the two flask kinds that
// apply them when drunk. A flask is bought by its id through the same command as an item.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "base.hpp"

// A tactical benefit: vigor, guarda, impulso (in this order).
class BeneficioTatico {
public:
  enum Valor : uint8_t { vigor, guarda, impulso };

  constexpr BeneficioTatico(Valor v) : _valor(v) {}
  constexpr operator Valor() const { return _valor; }

  constexpr std::string_view id() const;
  constexpr const TextoL& nome() const;

  static constexpr std::array<BeneficioTatico, 3> valores() { return {vigor, guarda, impulso}; }

private:
  Valor _valor;
};

// A flask kind: vigor, guarda (in this order).
class Frasco {
public:
  enum Valor : uint8_t { vigor, guarda };

  constexpr Frasco(Valor v) : _valor(v) {}
  constexpr operator Valor() const { return _valor; }

  constexpr std::string_view id() const;
  constexpr BeneficioTatico beneficio() const;
  constexpr const TextoL& nome() const;

  static constexpr std::array<Frasco, 2> valores() { return {vigor, guarda}; }
  // The first flask kind whose id equals `id`, or none.
  static constexpr std::optional<Frasco> porId(std::string_view id);

private:
  Valor _valor;
};

namespace taticas {

struct BeneficioDef {
  std::string_view id;
  TextoL nome;
};

struct FrascoDef {
  std::string_view id;
  BeneficioTatico beneficio;
  TextoL nome;
};

// Indexed by BeneficioTatico::Valor.
inline constexpr std::array<BeneficioDef, 3> tabelaBeneficios = {{
    {"vigor", {"Vigor", "Vigor", "活力"}},
    {"guarda", {"Guarda", "Guard", "守護"}},
    {"impulso", {"Impulso", "Surge", "加速"}},
}};

// Indexed by Frasco::Valor.
inline constexpr std::array<FrascoDef, 2> tabelaFrascos = {{
    {"frasco_vigor", BeneficioTatico::vigor, {"Frasco de vigor", "Vigor flask", "活力の薬瓶"}},
    {"frasco_guarda", BeneficioTatico::guarda, {"Frasco de guarda", "Guard flask", "守護の薬瓶"}},
}};

// The fourth action a hero of a tactical match gets from its roster choice: with rule set 200
// the third skill "s3" unless the choice is exactly "spell"; without it always "spell".
constexpr std::string_view quartaAcao(std::optional<std::string_view> quarta, bool regras200) {
  if (!regras200) return "spell";
  return quarta && *quarta == "spell" ? "spell" : "s3";
}

}  // namespace taticas

constexpr std::string_view BeneficioTatico::id() const { return taticas::tabelaBeneficios[_valor].id; }
constexpr const TextoL& BeneficioTatico::nome() const { return taticas::tabelaBeneficios[_valor].nome; }

constexpr std::string_view Frasco::id() const { return taticas::tabelaFrascos[_valor].id; }
constexpr BeneficioTatico Frasco::beneficio() const { return taticas::tabelaFrascos[_valor].beneficio; }
constexpr const TextoL& Frasco::nome() const { return taticas::tabelaFrascos[_valor].nome; }

constexpr std::optional<Frasco> Frasco::porId(std::string_view id) {
  for (Frasco f : valores())
    if (f.id() == id) return f;
  return std::nullopt;
}
