// Skill ranks: the rank a level-up brings (a fixed order, or with rule set 200 a point to spend)
// and the spending of points, by the player or by the automatic choice.
#include <algorithm>
#include <array>
#include <string_view>

#include "partida.hpp"

namespace {

// Key order of the ranks, also the index sent in the "ev" effect.
constexpr std::array<std::string_view, 4> kChaves = {"s1", "s2", "s3", "ult"};
// The basic skills, in the order the automatic choice prefers on equal ranks.
constexpr std::array<std::string_view, 3> kBasicas = {"s1", "s2", "s3"};

int indiceChave(std::string_view chave) {
  for (size_t i = 0; i < kChaves.size(); ++i)
    if (kChaves[i] == chave) return static_cast<int>(i);
  return -1;
}

}  // namespace

void Partida::_subirSkill(Heroi& heroi) {
  if (regras200) {
    heroi.pontos += 1;
    if (heroi.autoEvoluir || heroi.bot || heroi.auto_) _evoluirSozinho(heroi);
    return;
  }
  // Fixed order: the ultimate at levels 4, 8 and 12, otherwise the first two skills in turn
  // ("s3" cannot be cast without rule set 200 and never rises here).
  if ((heroi.nivel == 4 || heroi.nivel == 8 || heroi.nivel == 12) && heroi.ranks.valor("ult", 0) < 3) {
    heroi.ranks["ult"] += 1;
    return;
  }
  const int s1 = heroi.ranks.valor("s1", 0);
  const int s2 = heroi.ranks.valor("s2", 0);
  if (s2 == 0) heroi.ranks["s2"] = 1;
  else if (s1 < 5 && s1 <= s2) heroi.ranks["s1"] += 1;
  else if (s2 < 5) heroi.ranks["s2"] += 1;
  else if (s1 < 5) heroi.ranks["s1"] += 1;
}

bool Partida::evoluir(Heroi& heroi, std::string_view chave) {
  if (!podeEvoluir(heroi, chave)) return false;
  heroi.ranks[chave] += 1;
  heroi.pontos -= 1;
  fx.push_back({"ev", heroi.x, heroi.y, heroi.time,
                {static_cast<double>(heroi.id), static_cast<double>(indiceChave(chave))}});
  return true;
}

void Partida::_evoluirSozinho(Heroi& heroi) {
  while (heroi.pontos > 0) {
    if (evoluir(heroi, "ult")) continue;
    // The lowest basic skill that may rise; on equal ranks the earlier key.
    std::string_view escolhida;
    int menor = 0;
    for (std::string_view chave : kBasicas) {
      if (!podeEvoluir(heroi, chave)) continue;
      const int rank = heroi.ranks.valor(chave, 0);
      if (escolhida.empty() || rank < menor) {
        escolhida = chave;
        menor = rank;
      }
    }
    if (escolhida.empty()) return;
    evoluir(heroi, escolhida);
  }
}
