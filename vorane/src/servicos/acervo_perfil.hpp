// The signed-in player's side of the profile collection: one session that caches the player's
// own account and the public profiles of everybody (256 players, oldest out first), bound by the
// root screen to the player and the API session. A change of either invalidates everything
// cached, and answers that arrive for an older generation are dropped (loads and profiles give
// none, equips false).
#pragma once

#include "src/servicos/acervo_orbel.hpp"

#include <deque>
#include <memory>
#include <optional>

class SessaoAcervoVorane {
public:
  static constexpr std::size_t limitePerfis = 256;

  explicit SessaoAcervoVorane(PortaAcervoOrbel& porta) : _porta(porta) {}

  // Binds the player (none when signed out) and the API session generation; a change of either
  // invalidates the session.
  void vincular(std::optional<QString> jogador, int geracaoApi);
  int geracao() const { return _geracao; }
  const std::optional<QString>& jogador() const { return _jogador; }

  // The bound player's account: the cached one, the load in flight or a new load; none
  // without a player or when the session changed meanwhile.
  QCoro::Task<std::optional<ContaAcervo>> carregar(bool renovar = false);
  // The cached account's items allowed in this game.
  std::vector<ItemPerfilAcervo> itens() const;
  // Equips an owned item; false when the session changed meanwhile. Fails with
  // "acervo_item_nao_autorizado" for an item the cached account does not let this player use.
  QCoro::Task<bool> equipar(ItemPerfilAcervo item);
  // Sets a game-local avatar or frame; false when the session changed meanwhile. Fails with
  // "acervo_item_local_invalido" without a player, with an empty id or another kind.
  QCoro::Task<bool> equiparLocal(TipoItemPerfil tipo, QString itemId);
  // The public profile of any player (or none), cached.
  QCoro::Task<std::optional<PerfilAcervo>> perfil(QString jogador);

  const std::optional<ContaAcervo>& contaEmCache() const { return _conta; }
  std::size_t perfisEmCache() const { return _perfis.size(); }

private:
  using ContaPendente = ResultadoPendente<std::optional<ContaAcervo>>;
  using PerfilPendente = ResultadoPendente<std::optional<PerfilAcervo>>;

  void _invalidar();
  void _validarConta(const ContaAcervo& conta) const;
  QCoro::Task<> _carregar(std::shared_ptr<ContaPendente> p, QString jogador, int g);
  QCoro::Task<> _perfil(std::shared_ptr<PerfilPendente> p, QString jogador, int g);
  // The account an equip request `pedido` (started in session generation `g`) answers becomes
  // the cached one; false when the session changed meanwhile, the request's error otherwise.
  QCoro::Task<bool> _equipado(int g, QCoro::Task<ContaAcervo> pedido);

  PortaAcervoOrbel& _porta;
  std::optional<QString> _jogador;
  int _geracaoApi = 0;
  int _geracao = 0;
  std::optional<ContaAcervo> _conta;
  std::shared_ptr<ContaPendente> _emCurso;
  // Oldest first.
  std::deque<std::pair<QString, std::shared_ptr<PerfilPendente>>> _perfis;
};

// What the app publishes to the screens: the collection session and the renderer of items.
class LigacaoAcervoPerfil {
public:
  explicit LigacaoAcervoPerfil(std::unique_ptr<PortaAcervoOrbel> porta);

  SessaoAcervoVorane& sessao() { return *_sessao; }
  const PortaAcervoOrbel::Renderizador& renderizador() const { return _renderizador; }
  PortaAcervoOrbel& porta() { return *_porta; }

private:
  std::unique_ptr<PortaAcervoOrbel> _porta;
  std::unique_ptr<SessaoAcervoVorane> _sessao;
  PortaAcervoOrbel::Renderizador _renderizador;
};
