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

struct Estado {
  QMutex trava;
  std::list<Entrada> lista;  // most recently used first
  size_t bytes = 0;
};

Estado& estado() {
  static Estado e;
  return e;
}

size_t tamanho(const QImage& i) { return static_cast<size_t>(i.sizeInBytes()); }

void varrer(Estado& e) {
  for (auto it = e.lista.begin(); it != e.lista.end();) {
    if (it->fonte.isDetached()) {
      e.bytes -= tamanho(it->filtrada);
      it = e.lista.erase(it);
    } else {
      ++it;
    }
  }
  while (e.bytes > CacheFiltros::orcamentoBytes && e.lista.size() > 1) {
    e.bytes -= tamanho(e.lista.back().filtrada);
    e.lista.pop_back();
  }
}

}  // namespace

QImage CacheFiltros::filtrada(const QImage& imagem, const FiltroCor& filtro) {
  if (imagem.isNull()) return imagem;
  Estado& e = estado();
  const uint64_t chave = static_cast<uint64_t>(imagem.cacheKey());
  {
    QMutexLocker l(&e.trava);
    for (auto it = e.lista.begin(); it != e.lista.end(); ++it) {
      if (it->chaveFonte == chave && it->chaveFiltro == filtro.chave()) {
        e.lista.splice(e.lista.begin(), e.lista, it);
        return e.lista.front().filtrada;
      }
    }
  }
  QImage r = filtro.aplicar(imagem);  // outside the lock: two threads may bake the same copy
  QMutexLocker l(&e.trava);
  e.lista.push_front({imagem, r, chave, filtro.chave()});
  e.bytes += tamanho(r);
  varrer(e);
  return r;
}

void CacheFiltros::liberar(const QImage& imagem) {
  Estado& e = estado();
  QMutexLocker l(&e.trava);
  const uint64_t chave = static_cast<uint64_t>(imagem.cacheKey());
  for (auto it = e.lista.begin(); it != e.lista.end();) {
    if (it->chaveFonte == chave) {
      e.bytes -= tamanho(it->filtrada);
      it = e.lista.erase(it);
    } else {
      ++it;
    }
  }
}

void CacheFiltros::limpar() {
  Estado& e = estado();
  QMutexLocker l(&e.trava);
  e.lista.clear();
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
