/*
 * Merges two message lists through a hash from id to position, then sorts and trims the result.
 */
#include "src/chat_slim/src/vigia.hpp"

#include <QHash>

#include <algorithm>

namespace vigia {

ListaFalas _juntar(const ListaFalas& anteriores, const ListaFalas& novas) {
  ListaFalas todas;
  todas.reserve(anteriores.size() + novas.size());
  QHash<std::int64_t, std::size_t> posicao;
  posicao.reserve(static_cast<qsizetype>(anteriores.size() + novas.size()));
  const auto por = [&](const FalaRef& f) {
    // Null entries are dropped here, since the sort below dereferences its elements.
    if (!f) return;
    const auto it = posicao.constFind(f->id);
    if (it != posicao.constEnd()) {
      todas[*it] = f;
    } else {
      posicao.insert(f->id, todas.size());
      todas.push_back(f);
    }
  };
  for (const auto& f : anteriores) por(f);
  for (const auto& f : novas) por(f);
  // Sorting must come before the cut, which removes from the front: 250 merged messages lose the
  // 50 lowest ids.
  std::sort(todas.begin(), todas.end(), [](const FalaRef& a, const FalaRef& b) { return a->id < b->id; });
  if (todas.size() > maxFalasPorCanal)
    todas.erase(todas.begin(), todas.end() - static_cast<std::ptrdiff_t>(maxFalasPorCanal));
  return todas;
}

}  // namespace vigia
