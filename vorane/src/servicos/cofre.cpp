/*
 * Stores secrets in memory or in a platform store with a session map in front of it. In the
 * combined store the session map is consulted first and updated before the platform store is
 * awaited, so a read made during a slow write already sees the new value.
 */
#include "src/servicos/cofre.hpp"

#include "src/plataforma/registro.hpp"

QCoro::Task<std::optional<QString>> CofreMemoria::ler(QString chave) { co_return valor(chave); }

QCoro::Task<bool> CofreMemoria::gravar(QString chave, QString valor) {
  _valores[chave] = valor;
  co_return true;
}

QCoro::Task<bool> CofreMemoria::apagar(QString chave) {
  _valores.erase(chave);
  co_return true;
}

std::optional<QString> CofreMemoria::valor(const QString& chave) const {
  const auto it = _valores.find(chave);
  if (it == _valores.end()) return std::nullopt;
  return it->second;
}

std::unique_ptr<Cofre> Cofre::doApp() {
  std::shared_ptr<Cofre> seguro;
  if (auto* r = plataforma::registro()) seguro = r->compartilhado<Cofre>();
  return std::make_unique<CofreComReserva>(std::move(seguro));
}

CofreComReserva::CofreComReserva(std::shared_ptr<Cofre> seguro) : _seguro(std::move(seguro)) {}

QCoro::Task<std::optional<QString>> CofreComReserva::ler(QString chave) {
  // An entry holding none also ends the search: a key erased in this session stays absent even if
  // the platform store failed to erase it.
  if (const auto it = _sessao.find(chave); it != _sessao.end()) co_return it->second;
  if (!_seguro) co_return std::nullopt;
  co_return co_await _seguro->ler(chave);
}

QCoro::Task<bool> CofreComReserva::gravar(QString chave, QString valor) {
  _sessao[chave] = valor;
  // The platform's answer is dropped because the session map already holds the value.
  if (_seguro) co_await _seguro->gravar(chave, valor);
  co_return true;
}

QCoro::Task<bool> CofreComReserva::apagar(QString chave) {
  _sessao[chave] = std::nullopt;
  if (!_seguro) co_return true;
  co_return co_await _seguro->apagar(chave);
}
