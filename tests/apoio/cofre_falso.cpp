/*
 * Counts each operation, waits the configured delay, then either answers as an unavailable store
 * or passes the call to CofreMemoria.
 */
#include "apoio/cofre_falso.hpp"

#include <qcoro/qcorotimer.h>

namespace apoio {

QCoro::Task<> CofreFalso::_esperar() const {
  if (atraso.count() > 0) co_await QCoro::sleepFor(atraso);
}

QCoro::Task<std::optional<QString>> CofreFalso::ler(QString chave) {
  ++leituras;
  // The flag is read only after the wait, so setting `indisponivel` while a delayed operation is
  // pending still changes its outcome.
  co_await _esperar();
  if (indisponivel) co_return std::nullopt;
  co_return co_await CofreMemoria::ler(chave);
}

QCoro::Task<bool> CofreFalso::gravar(QString chave, QString valor) {
  ++gravacoes;
  co_await _esperar();
  if (indisponivel) co_return false;
  co_return co_await CofreMemoria::gravar(chave, valor);
}

QCoro::Task<bool> CofreFalso::apagar(QString chave) {
  ++apagamentos;
  co_await _esperar();
  if (indisponivel) co_return false;
  co_return co_await CofreMemoria::apagar(chave);
}

}  // namespace apoio
