// The client side of the cross-product profile collection that the game server relays under
// "/acervo/": the item and account types, and the port that talks to those endpoints and
// resolves item ids against the cosmetics catalogue.
//
//   PortaAcervoOrbel porta(pedido, std::make_unique<CatalogoAcervoCosmeticos>(preferencias));
//   ContaAcervo conta = co_await porta.carregar(jogador);
//
// Public profiles are asked in batches: every `perfilPublico` of one 40 ms window goes out in
// requests of at most 50 ids.
#pragma once

#include "base.hpp"
#include "src/servicos/relogio.hpp"
#include "src/servicos/resultado_pendente.hpp"

#include <QObject>
#include <QSizeF>
#include <QString>
#include <QTimer>

#include <qcoro/qcorotask.h>

#include <array>
#include <chrono>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <vector>

class Api;
class Preferencias;
class QWidget;
class LigacaoAcervoPerfil;
// The cosmetics catalogue's types (zorq_cosmeticos/src/cosmetico_catalogo.hpp, kept out of this
// header: its names meet the screen kit's).
struct CosmeticoEdicao;
struct CosmeticoItem;
enum class CosmeticoTipo;

enum class TipoItemPerfil { moldura, avatar, fundo, efeito };

// Slots are always visited in this order.
inline constexpr std::array<TipoItemPerfil, 4> slotsPerfil{TipoItemPerfil::moldura, TipoItemPerfil::avatar,
                                                           TipoItemPerfil::fundo, TipoItemPerfil::efeito};
// The name in the collection documents: "frame", "avatar", "theme", "effect".
QString nomeNoFio(TipoItemPerfil tipo);
// The value's own name ("moldura", "avatar", "fundo", "efeito").
QString nomeDe(TipoItemPerfil tipo);
TipoItemPerfil tipoDoCatalogo(CosmeticoTipo tipo);

// This game's product id: items exclusive to another product are not used here.
inline constexpr char produtoVorane[] = "vorane";

struct ItemPerfilAcervo {
  QString id;
  TipoItemPerfil tipo = TipoItemPerfil::moldura;
  std::optional<QString> exclusivoDe;
  std::map<QString, QString> nomes;  // "pt", "en", "ja"

  bool permitidoEm() const { return !exclusivoDe || *exclusivoDe == QLatin1String(produtoVorane); }
  // The name in the language, else English, else Portuguese, else the id.
  QString nome(const QString& lingua) const;
  bool operator==(const ItemPerfilAcervo&) const = default;
};

struct PerfilAcervo {
  std::map<TipoItemPerfil, ItemPerfilAcervo> itens;

  // The equipped item of that kind, when it is of that kind and allowed here.
  std::optional<ItemPerfilAcervo> item(TipoItemPerfil tipo) const;
  bool operator==(const PerfilAcervo&) const = default;
};

struct ContaAcervo {
  QString jogador;
  QString estado;  // "vinculada" or "sem_vinculo"
  std::vector<ItemPerfilAcervo> itens;  // owned items, then showcase items
  std::set<QString> possuidos;
  PerfilAcervo perfil;
  bool operator==(const ContaAcervo&) const = default;
};

// A consistency fault of the collection (a programming or server fault), with its code.
class ErroEstadoAcervo : public std::runtime_error {
public:
  explicit ErroEstadoAcervo(QString codigo) : std::runtime_error(codigo.toStdString()), codigo(std::move(codigo)) {}
  QString codigo;
};

// The catalogue the port resolves ids with: the cosmetics catalogue, or a fake in tests.
class CatalogoAcervo {
public:
  virtual ~CatalogoAcervo() = default;
  virtual QCoro::Task<CosmeticoEdicao> edicao() = 0;
  virtual QCoro::Task<CosmeticoEdicao> edicaoPorVersao(QString versao) = 0;
  virtual QCoro::Task<std::optional<CosmeticoItem>> resolver(CosmeticoEdicao edicao, QString id) = 0;
};

// The remote cosmetics catalogue on the configured origins.
std::unique_ptr<CatalogoAcervo> catalogoCosmeticos(Preferencias& preferencias);

class PortaAcervoOrbel {
public:
  // Method ("GET", "PUT" or "POST"), a game API path and an optional body; the answer map, or
  // the API's error.
  using Pedido = std::function<QCoro::Task<Json>(QString metodo, QString caminho, std::optional<Json> corpo)>;
  // The element that draws an item in a space (unbounded sides count as none), with the
  // caller's fallback element.
  using Renderizador = std::function<QWidget*(const ItemPerfilAcervo& item, QWidget* reserva, QSizeF espaco)>;

  static constexpr std::chrono::milliseconds janelaLote{40};
  static constexpr int tamanhoLote = 50;

  PortaAcervoOrbel(Pedido pedido, std::unique_ptr<CatalogoAcervo> catalogo, const Relogio& relogio = Relogio::sistema());
  ~PortaAcervoOrbel();

  QCoro::Task<ContaAcervo> carregar(QString jogador);
  QCoro::Task<ContaAcervo> equipar(QString jogador, TipoItemPerfil tipo, QString itemId);
  QCoro::Task<ContaAcervo> equiparLocal(QString jogador, TipoItemPerfil tipo, QString itemId);
  // The public profile of a player, or none; never fails.
  QCoro::Task<std::optional<PerfilAcervo>> perfilPublico(QString jogador);
  // The cosmetic visual of an item that came from the catalogue in this run, else `reserva`.
  QWidget* renderizar(const ItemPerfilAcervo& item, QWidget* reserva, QSizeF espaco);
  // The side of the visual for a space: its shorter side, 96 when that is not a positive number.
  static double tamanhoPara(QSizeF espaco);

  // Reading an account state; resolving one id; finding an edition.
  QCoro::Task<ContaAcervo> _conta(QString jogador, Json estado);
  QCoro::Task<std::optional<ItemPerfilAcervo>> _modelo(QString id, std::optional<QString> versao);
  QCoro::Task<CosmeticoEdicao> _edicao(std::optional<QString> versao);
  // Requests of public profiles sent so far (for measurements).
  int lotesEnviados() const { return _lotesEnviados; }

private:
  using PerfilPendente = ResultadoPendente<std::optional<PerfilAcervo>>;
  struct Equipado {
    QString id;
    std::optional<QString> edicao;
  };
  QCoro::Task<PerfilAcervo> _perfil(std::vector<std::pair<TipoItemPerfil, Equipado>> equipados);
  QCoro::Task<> _enviarLote();

  Pedido _pedido;
  std::unique_ptr<CatalogoAcervo> _catalogo;
  const Relogio& _relogio;
  // The catalogue items of this run by item id, and the editions by version.
  struct Memoria;
  std::unique_ptr<Memoria> _memoria;
  std::vector<QString> _ordemPendentes;
  std::map<QString, std::shared_ptr<PerfilPendente>> _pendentes;
  std::unique_ptr<QTimer> _lote;
  int _lotesEnviados = 0;
};

namespace acervo_orbel {
// The port's request function over the app's Api: "GET" -> get, "PUT" -> put (an empty map
// without a body), anything else -> post.
PortaAcervoOrbel::Pedido pedidoSobreApi(Api& api);
// The port over the app's Api (and the catalogue over its preferences), the session over it and
// the link that the app publishes to the screens.
std::unique_ptr<LigacaoAcervoPerfil> ligacaoAcervoOrbel(Api& api, Preferencias& preferencias);
}  // namespace acervo_orbel
