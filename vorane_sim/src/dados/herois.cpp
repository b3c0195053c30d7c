/*
 * Resolves hero ids to entries of the hero table and turns enumeration values into text. The id
 * lookups share one map, built on the first call and only read afterwards. The names come from
 * arrays indexed by the enumeration value, and texto puts the type's name and a dot before what
 * nome returns.
 */
#include "dados/herois.hpp"

#include <map>

namespace herois {

namespace {

// Id -> hero, built once on first use by inserting the table in order.
const std::map<std::string_view, const HeroiDef*, std::less<>>& porId() {
  static const std::map<std::string_view, const HeroiDef*, std::less<>> mapa = [] {
    std::map<std::string_view, const HeroiDef*, std::less<>> m;
    // The map stores views and pointers into the constant table, not copies. If an id occurred
    // twice, emplace would keep the earlier hero.
    for (const HeroiDef& h : tabelaHerois) m.emplace(h.id, &h);
    return m;
  }();
  return mapa;
}

// These arrays must follow the order of their enumerations, because the value is the index:
// Papel::duelista is 2 and gives "duelista". A value inserted in the middle of an enumeration
// shifts the later names unless its array changes too.
constexpr std::array<std::string_view, 6> kPapeis = {"guardiao", "vanguarda", "duelista", "arcanista", "atirador", "tecela"};
constexpr std::array<std::string_view, 8> kTiposSkill = {"projetil", "area", "investida", "cone",
                                                         "proprio",  "emVolta", "alvo", "zona"};
constexpr std::array<std::string_view, 6> kEfeitos = {"nenhum", "lento", "atordoa", "prende", "empurra", "queima"};
constexpr std::array<std::string_view, 3> kTiposDano = {"fisico", "magico", "verdadeiro"};
constexpr std::array<std::string_view, 5> kMiras = {"linha", "circulo", "cone", "nenhuma", "alvo"};
constexpr std::array<std::string_view, 12> kTiposPassiva = {
    "escudoVidaBaixa", "escudoAposSkill", "golpeForteAposSkill", "enesimoGolpe",
    "terceiroAcerto",  "queimaSkill",     "velocidadeAoAcertar", "regenAura",
    "armaduraPorInimigo", "aceleraGolpes", "ressonanciaContato", "memoriaCura"};

template <size_t N, typename E>
std::string_view nomeEm(const std::array<std::string_view, N>& nomes, E v) {
  const auto i = static_cast<size_t>(v);
  // A value past the end gives an empty name instead of reading outside the array, so texto would
  // then return just the prefix, such as "Papel.".
  return i < N ? nomes[i] : std::string_view{};
}

std::string comTipo(std::string_view tipo, std::string_view valor) {
  std::string s;
  s.reserve(tipo.size() + 1 + valor.size());
  s.append(tipo).append(".").append(valor);
  return s;
}

}  // namespace

const HeroiDef& heroiPorId(std::string_view id) {
  const auto& m = porId();
  const auto it = m.find(id);
  return it != m.end() ? *it->second : tabelaHerois[0];
}

bool heroiExiste(std::string_view id) { return porId().contains(id); }

std::string_view nome(Papel v) { return nomeEm(kPapeis, v); }
std::string_view nome(TipoSkill v) { return nomeEm(kTiposSkill, v); }
std::string_view nome(Efeito v) { return nomeEm(kEfeitos, v); }
std::string_view nome(TipoDano v) { return nomeEm(kTiposDano, v); }
std::string_view nome(Mira v) { return nomeEm(kMiras, v); }
std::string_view nome(TipoPassiva v) { return nomeEm(kTiposPassiva, v); }

std::string texto(Papel v) { return comTipo("Papel", nome(v)); }
std::string texto(TipoSkill v) { return comTipo("TipoSkill", nome(v)); }
std::string texto(Efeito v) { return comTipo("Efeito", nome(v)); }
std::string texto(TipoDano v) { return comTipo("TipoDano", nome(v)); }
std::string texto(Mira v) { return comTipo("Mira", nome(v)); }
std::string texto(TipoPassiva v) { return comTipo("TipoPassiva", nome(v)); }

}  // namespace herois
