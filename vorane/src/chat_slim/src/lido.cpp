/*
 * Keeps the newest seen id per channel in memory, backed by a key-value store. Marking updates
 * memory first and writes behind it; loading reads the store once and merges the result in.
 */
#include "src/chat_slim/src/lido.hpp"

#include <exception>

namespace {

QCoro::Task<> gravarSemFalha(std::shared_ptr<ArmazemLido> armazem, QString chave, std::int64_t valor) {
  try {
    co_await armazem->gravar(std::move(chave), valor);
  } catch (...) {
  }
}

}  // namespace

QCoro::Task<std::optional<std::int64_t>> ArmazemLidoEmMemoria::ler(QString chave) {
  const auto it = valores.constFind(chave);
  if (it == valores.constEnd()) co_return std::nullopt;
  co_return *it;
}

QCoro::Task<> ArmazemLidoEmMemoria::gravar(QString chave, std::int64_t valor) {
  valores.insert(chave, valor);
  co_return;
}

LidoDoChat::LidoDoChat(std::shared_ptr<ArmazemLido> armazem_, QObject* pai)
    : QObject(pai), armazem(armazem_ ? std::move(armazem_) : std::make_shared<ArmazemLidoEmMemoria>()) {}

void LidoDoChat::marcar(const QString& canal, std::int64_t id) {
  if (vistoAte(canal) >= id) return;
  _marcas.insert(canal, id);
  emit mudou();
  // Started and left to run: the store holds its own reference.
  [[maybe_unused]] auto escrita = gravarSemFalha(armazem, chave(canal), id);
}

QCoro::Task<> LidoDoChat::carregar(QString canal) {
  if (_carregados.contains(canal)) co_return;
  // Entered before the read suspends, so a second call meanwhile returns at once, possibly before
  // the mark has arrived.
  _carregados.insert(canal);
  // Both copies live in the coroutine, which may outlast this object.
  const auto vivo = _vivo;
  const auto loja = armazem;
  std::optional<std::int64_t> guardado;
  try {
    guardado = co_await loja->ler(chave(canal));
  } catch (...) {
    co_return;
  }
  if (!*vivo) co_return;
  const std::int64_t valor = guardado.value_or(0);
  // Compared after the wait, since `marcar` may have run meanwhile: a stored 40 leaves a fresh 42
  // alone.
  if (vistoAte(canal) < valor) {
    _marcas.insert(canal, valor);
    emit mudou();
  }
}
