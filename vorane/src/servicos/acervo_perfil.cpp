/*
 * Serves the bound player's account and public profiles from memory and puts callers that ask
 * during a load onto one shared pending result. Background coroutines fill those results, while
 * equips go through a common step that swaps the cached account for the server's answer. Work that
 * suspends carries the generation it started in and compares it on resuming, so a late answer
 * cannot overwrite newer state. A player must be bound before anything loads.
 */
#include "src/servicos/acervo_perfil.hpp"

#include "src/api.hpp"

#include <algorithm>

namespace {
// The API refused the answer because the session changed while it was on its way.
bool sessaoAlterada(const std::exception_ptr& erro) {
  try {
    // Rethrowing is how the stored type is reached; the pointer must not be null, which the caller
    // checks first.
    std::rethrow_exception(erro);
  } catch (const ApiErro& e) {
    return e.codigo == QLatin1String("sessao_alterada");
  } catch (...) {
    return false;
  }
}
}  // namespace

void SessaoAcervoVorane::vincular(std::optional<QString> jogador, int geracaoApi) {
  if (jogador == _jogador && geracaoApi == _geracaoApi) return;
  _jogador = std::move(jogador);
  _geracaoApi = geracaoApi;
  _invalidar();
}

void SessaoAcervoVorane::_invalidar() {
  // Waiters keep their own reference to a pending result, so dropping it here does not strand
  // them.
  ++_geracao;
  _conta.reset();
  _emCurso.reset();
  _perfis.clear();
}

void SessaoAcervoVorane::_validarConta(const ContaAcervo& conta) const {
  if (!_jogador || conta.jogador != *_jogador || conta.estado.isEmpty())
    throw ErroEstadoAcervo(QStringLiteral("acervo_conta_divergente"));
  std::set<QString> ids;
  for (const ItemPerfilAcervo& i : conta.itens)
    if (!ids.insert(i.id).second) throw ErroEstadoAcervo(QStringLiteral("acervo_catalogo_duplicado"));
}

QCoro::Task<std::optional<ContaAcervo>> SessaoAcervoVorane::carregar(bool renovar) {
  if (renovar) _invalidar();
  if (!_jogador) co_return std::nullopt;
  if (_conta) {
    // A copy: co_return moves from what it is given.
    std::optional<ContaAcervo> copia = _conta;
    co_return copia;
  }
  std::shared_ptr<ContaPendente> p = _emCurso;
  if (!p) {
    p = std::make_shared<ContaPendente>();
    // Stored before the load starts: a QCoro task runs at once, and one that finished without
    // suspending would otherwise stay here as if in flight.
    _emCurso = p;
    [[maybe_unused]] auto carga = _carregar(p, *_jogador, _geracao);
  }
  co_return co_await aguardar(p);
}

QCoro::Task<> SessaoAcervoVorane::_carregar(std::shared_ptr<ContaPendente> p, QString jogador, int g) {
  try {
    ContaAcervo conta = co_await _porta.carregar(jogador);
    if (_geracao != g) {
      p->concluir(std::nullopt);
      co_return;
    }
    _validarConta(conta);
    // The cache is set before the waiters are released, so one that calls carregar again finds the
    // account.
    _conta = conta;
    if (_emCurso == p) _emCurso.reset();
    p->concluir(std::move(conta));
  } catch (...) {
    // After an invalidation the slot may hold a newer load, which this one must not clear.
    if (_geracao == g && _emCurso == p) _emCurso.reset();
    p->falhar(std::current_exception());
  }
}

std::vector<ItemPerfilAcervo> SessaoAcervoVorane::itens() const {
  std::vector<ItemPerfilAcervo> r;
  if (!_conta) return r;
  for (const ItemPerfilAcervo& i : _conta->itens)
    if (i.permitidoEm()) r.push_back(i);
  return r;
}

QCoro::Task<bool> SessaoAcervoVorane::equipar(ItemPerfilAcervo item) {
  const std::vector<ItemPerfilAcervo> meus = itens();
  const bool listado = std::any_of(meus.begin(), meus.end(), [&](const ItemPerfilAcervo& i) { return i.id == item.id && i.tipo == item.tipo; });
  // Being listed is not enough, since the account's items also include showcase items the player
  // may not own.
  if (!_jogador || !_conta || !item.permitidoEm() || !_conta->possuidos.count(item.id) || !listado)
    throw ErroEstadoAcervo(QStringLiteral("acervo_item_nao_autorizado"));
  const int g = _geracao;
  QCoro::Task<ContaAcervo> pedido = _porta.equipar(*_jogador, item.tipo, item.id);
  co_return co_await _equipado(g, std::move(pedido));
}

QCoro::Task<bool> SessaoAcervoVorane::equiparLocal(TipoItemPerfil tipo, QString itemId) {
  if (!_jogador || itemId.isEmpty() || (tipo != TipoItemPerfil::avatar && tipo != TipoItemPerfil::moldura))
    throw ErroEstadoAcervo(QStringLiteral("acervo_item_local_invalido"));
  const int g = _geracao;
  QCoro::Task<ContaAcervo> pedido = _porta.equiparLocal(*_jogador, tipo, itemId);
  co_return co_await _equipado(g, std::move(pedido));
}

QCoro::Task<bool> SessaoAcervoVorane::_equipado(int g, QCoro::Task<ContaAcervo> pedido) {
  std::optional<ContaAcervo> resposta;
  std::exception_ptr erro;
  try {
    resposta = co_await pedido;
  } catch (...) {
    erro = std::current_exception();
  }
  // Two equips started in generation 5: the first answer raises it to 6, so the second returns
  // false, even if it failed.
  if (_geracao != g || (erro && sessaoAlterada(erro))) co_return false;
  if (erro) std::rethrow_exception(erro);
  ContaAcervo conta = std::move(*resposta);
  // Validated before invalidating, so a rejected answer leaves the old cache intact; storing comes
  // last because _invalidar clears _conta.
  _validarConta(conta);
  _invalidar();
  _conta = std::move(conta);
  co_return true;
}

QCoro::Task<std::optional<PerfilAcervo>> SessaoAcervoVorane::perfil(QString jogador) {
  if (!_jogador || jogador.isEmpty()) co_return std::nullopt;
  std::shared_ptr<PerfilPendente> p;
  for (const auto& [id, entrada] : _perfis)
    if (id == jogador) p = entrada;
  if (!p) {
    // With 256 entries, a new player evicts the one first asked for; a hit does not renew an
    // entry's place.
    if (_perfis.size() >= limitePerfis) _perfis.pop_front();
    p = std::make_shared<PerfilPendente>();
    _perfis.emplace_back(jogador, p);
    [[maybe_unused]] auto busca = _perfil(p, jogador, _geracao);
  }
  co_return co_await aguardar(p);
}

QCoro::Task<> SessaoAcervoVorane::_perfil(std::shared_ptr<PerfilPendente> p, QString jogador, int g) {
  std::optional<PerfilAcervo> r;
  try {
    if (_jogador && jogador == *_jogador) {
      if (std::optional<ContaAcervo> conta = co_await carregar()) r = conta->perfil;
    } else {
      r = co_await _porta.perfilPublico(jogador);
    }
  } catch (...) {
    // A failure becomes an empty profile and stays cached until eviction or invalidation.
    r.reset();
  }
  if (_geracao != g) r.reset();
  p->concluir(std::move(r));
}

LigacaoAcervoPerfil::LigacaoAcervoPerfil(std::unique_ptr<PortaAcervoOrbel> porta)
    : _porta(std::move(porta)), _sessao(std::make_unique<SessaoAcervoVorane>(*_porta)) {
  // The renderer captures the port's raw pointer, so copies of it must not outlive this object.
  PortaAcervoOrbel* p = _porta.get();
  _renderizador = [p](const ItemPerfilAcervo& item, QWidget* reserva, QSizeF espaco) { return p->renderizar(item, reserva, espaco); };
}
