/*
 * One process-wide state, guarded by a mutex, pairs a recency list with a hash of iterators into
 * it; list nodes do not move, so those iterators survive insertions and reordering. A lookup moves
 * its hit to the front, while a miss bakes unlocked, then locks again to insert and sweep. Entries
 * leave through apagar, or all together in limpar, which keeps list, index and byte total in step.
 */
#include "ui/pintura/filtro_cache.hpp"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>

#include <list>

namespace pintura {

namespace {

struct Entrada {
  QImage fonte;     // a shallow copy: while it is the only holder, the image is gone elsewhere
  QImage filtrada;
  uint64_t chaveFonte = 0;
  uint64_t chaveFiltro = 0;
};

using Chave = std::pair<uint64_t, uint64_t>;  // (image, filter)

struct Estado {
  QMutex trava;
  std::list<Entrada> lista;  // most recently used first
  QHash<Chave, std::list<Entrada>::iterator> indice;
  size_t bytes = 0;
  unsigned consultas = 0;  // a sweep every 512 lookups drops copies of images gone meanwhile

  // Call with trava held. Size and key are read from the entry itself, so the list node goes last.
  void apagar(std::list<Entrada>::iterator it) {
    bytes -= static_cast<size_t>(it->filtrada.sizeInBytes());
    indice.remove({it->chaveFonte, it->chaveFiltro});
    lista.erase(it);
  }
};

Estado& estado() {
  static Estado e;
  return e;
}

size_t tamanho(const QImage& i) { return static_cast<size_t>(i.sizeInBytes()); }

// Call with trava held. Copies whose source has no other holder go first, then the least recently
// used until the budget fits; the last entry stays even if it alone exceeds the budget.
void varrer(Estado& e) {
  for (auto it = e.lista.begin(); it != e.lista.end();) {
    const auto proximo = std::next(it);
    if (it->fonte.isDetached()) e.apagar(it);
    it = proximo;
  }
  while (e.bytes > CacheFiltros::orcamentoBytes && e.lista.size() > 1) e.apagar(std::prev(e.lista.end()));
}

}  // namespace

QImage CacheFiltros::filtrada(const QImage& imagem, const FiltroCor& filtro) {
  if (imagem.isNull()) return imagem;
  Estado& e = estado();
  const uint64_t chave = static_cast<uint64_t>(imagem.cacheKey());
  const Chave k{chave, filtro.chave()};
  {
    QMutexLocker l(&e.trava);
    if (++e.consultas % 512 == 0) varrer(e);
    if (const auto it = e.indice.constFind(k); it != e.indice.constEnd()) {
      e.lista.splice(e.lista.begin(), e.lista, *it);
      return e.lista.front().filtrada;
    }
  }
  QImage r = filtro.aplicar(imagem);  // outside the lock: two threads may bake the same copy
  QMutexLocker l(&e.trava);
  // Another thread may have inserted this key meanwhile; its copy wins and ours is discarded, so
  // the list never holds two entries for one key.
  if (const auto it = e.indice.constFind(k); it != e.indice.constEnd()) return (*it)->filtrada;
  e.lista.push_front({imagem, r, chave, filtro.chave()});
  e.indice.insert(k, e.lista.begin());
  e.bytes += tamanho(r);
  varrer(e);
  return r;
}

void CacheFiltros::liberar(const QImage& imagem) {
  Estado& e = estado();
  QMutexLocker l(&e.trava);
  const uint64_t chave = static_cast<uint64_t>(imagem.cacheKey());
  for (auto it = e.lista.begin(); it != e.lista.end();) {
    const auto proximo = std::next(it);
    if (it->chaveFonte == chave) e.apagar(it);
    it = proximo;
  }
}

void CacheFiltros::limpar() {
  Estado& e = estado();
  QMutexLocker l(&e.trava);
  e.lista.clear();
  e.indice.clear();
  e.bytes = 0;
}

int CacheFiltros::entradas() {
  Estado& e = estado();
  QMutexLocker l(&e.trava);
  varrer(e);
  return static_cast<int>(e.lista.size());
}

size_t CacheFiltros::bytes() {
  Estado& e = estado();
  QMutexLocker l(&e.trava);
  return e.bytes;
}

}  // namespace pintura
