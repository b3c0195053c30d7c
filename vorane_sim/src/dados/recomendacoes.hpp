// Situational item advice: counter items suggested from the enemy line-up, each with the reason
// the in-match shop shows next to it. The bots' next-item choice (Partida::proximoItem) starts
// from this list.
#pragma once

#include <string_view>
#include <vector>

#include "base.hpp"
#include "dados/herois.hpp"

struct ItemSugestao {
  std::string_view item;  // item id
  TextoL motivo;
};

namespace recomendacoes {

// Up to three suggestions for `heroi` against the enemy heroes: an anti-healing item, an
// anti-shield item, then either the healing-and-shield item (for the roles that give them) or
// the tenacity item against stuns and roots.
std::vector<ItemSugestao> itensSituacionais(const HeroiDef& heroi, const std::vector<const HeroiDef*>& inimigos);

}  // namespace recomendacoes
