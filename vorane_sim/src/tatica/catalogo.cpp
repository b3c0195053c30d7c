/*
 * Joins the cost table with the hero definitions into one list, built once, and finds heroes by id
 * through a map of pointers into that list.
 */
#include "tatica/catalogo.hpp"

#include <map>

namespace catalogo {

namespace {

const std::map<std::string_view, const HeroiTatico*, std::less<>>& porId() {
  static const std::map<std::string_view, const HeroiTatico*, std::less<>> mapa = [] {
    std::map<std::string_view, const HeroiTatico*, std::less<>> m;
    // These pointers stay valid because the list is static and const, so its elements never move;
    // a repeated id would keep its first entry.
    for (const HeroiTatico& h : heroisTaticos()) m.emplace(h.def.id, &h);
    return m;
  }();
  return mapa;
}

}  // namespace

const std::vector<HeroiTatico>& heroisTaticos() {
  static const std::vector<HeroiTatico> lista = [] {
    std::vector<HeroiTatico> v;
    v.reserve(tabelaTatica.size());
    for (const EntradaTatica& e : tabelaTatica) v.push_back({herois::heroiPorId(e.heroi), e.custo});
    return v;
  }();
  return lista;
}

const HeroiTatico* heroiTatico(std::string_view id) {
  const auto& m = porId();
  const auto it = m.find(id);
  return it != m.end() ? it->second : nullptr;
}

}  // namespace catalogo
