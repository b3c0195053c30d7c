// The in-match shop: a full-screen panel over the match view that offers the items on sale,
// says why an item cannot be bought, and buys and sells through the callbacks it is given. It
// changes nothing itself: the server judges every purchase and the next snapshot shows it.
//
//   auto* loja = new LojaPartida(estado, heroi, [](QString id) { comprar(id); },
//                                [](int slot) { vender(slot); }, [] { fechar(); }, tela);
//
// The panel listens to the client state and updates its widgets in place on every change
// (gold, inventory, prices and the base flag follow each snapshot). The rules live in the
// namespace `loja`, so the screen and the tests read the same answers.
#pragma once

#include "dados/herois.hpp"
#include "dados/itens.hpp"
#include "dados/recomendacoes.hpp"
#include "src/partida/estado_cliente.hpp"
#include "src/partida/textos_partida.hpp"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class BotaoVorane;
class QTimer;
class QLabel;
class QGridLayout;
class QHBoxLayout;
class QVBoxLayout;
class QScrollArea;

namespace loja {

// Why the item cannot be bought now, in the order the checks run: already held (not boots nor
// a basic component), a second pair of boots, no free slot after its recipe parts, away from
// the base, not enough gold. None when it can be bought.
std::optional<QString> motivo(const EstadoCliente& e, const ItemDef& item, const TP& tp);
// The hero's loadout items that are on sale, in loadout order.
std::vector<const ItemDef*> doLoadout(const EstadoCliente& e, const HeroiDef& heroi);
// The situational suggestions (evolution rules only), each with its reason.
std::vector<ItemSugestao> sugestoes(const EstadoCliente& e, const HeroiDef& heroi);
// The recommended tab: the loadout items, then each suggestion not already listed.
std::vector<const ItemDef*> recomendados(const EstadoCliente& e, const HeroiDef& heroi);
// A category tab: basic components first, each group in catalogue order.
std::vector<const ItemDef*> daCategoria(const EstadoCliente& e, CategoriaItem c);
// Which recipe tiles are owned, in recipe order: each held copy marks one tile.
std::vector<bool> receitaMarcada(const EstadoCliente& e, const ItemDef& item);
// The sell value shown: floor(0.6 × the item's price in this match).
int valorVenda(const EstadoCliente& e, const ItemDef& item);
// The match has the evolution rules (private "evolucao" true).
bool evolucao(const EstadoCliente& e);
// The flask price: private "frasco_preco" as an integer, 0 when absent or not a usable number.
int precoFrasco(const EstadoCliente& e);
// The name of a category tab in the match language.
QString nomeCategoria(CategoriaItem c, const TP& tp);
// The icon path of an item id, or empty when the item table does not know the id (such ids
// never become paths).
QString icone(const QString& id);

}  // namespace loja

class LojaPartida final : public QWidget {
  Q_OBJECT
public:
  LojaPartida(EstadoCliente& estado, const HeroiDef& heroi, std::function<void(QString)> aoComprar,
              std::function<void(int)> aoVender, std::function<void()> aoFechar, QWidget* pai = nullptr);
  ~LojaPartida() override;

  // Re-reads the client state and updates the widgets.
  void atualizar();

  // The selected tab (none: the recommended tab) and item.
  const std::optional<CategoriaItem>& aba() const { return _aba; }
  const std::optional<QString>& selecionado() const { return _selecionado; }
  void escolherAba(std::optional<CategoriaItem> aba);
  void selecionar(const QString& id);
  // The ids of the cards of the current tab, in order.
  std::vector<QString> cartoes() const;

  static constexpr int tempoPressaoLongaMs = 500;

protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void resizeEvent(QResizeEvent*) override;

private:
  void _cabecalho();
  void _inventario();
  void _frascos();
  void _abas();
  void _grade();
  void _detalhe();
  void _posicionar();
  std::string _leitura() const;
  void _mostrarNovos();
  void _estadoMudou();
  bool eventFilter(QObject* objeto, QEvent* evento) override;

  EstadoCliente& _estado;
  const HeroiDef& _heroi;
  std::function<void(QString)> _aoComprar;
  std::function<void(int)> _aoVender;
  std::function<void()> _aoFechar;
  std::optional<CategoriaItem> _aba;
  std::optional<QString> _selecionado;
  TP _tp;

  QWidget* _painel = nullptr;
  QLabel* _ouro = nullptr;
  QLabel* _chipBase = nullptr;
  QWidget* _linhaInventario = nullptr;
  QWidget* _linhaFrascos = nullptr;
  QWidget* _colunaAbas = nullptr;
  QScrollArea* _rolagemGrade = nullptr;
  QWidget* _grade_ = nullptr;
  QWidget* _colunaDetalhe = nullptr;
  QMetaObject::Connection _ouvinte;
  std::string _lido;  // what the widgets were last built from (see _leitura)
  QTimer* _espera = nullptr;  // retries a snapshot's update held back while a button is down
  bool _premido = false;       // a mouse button went down on one of the panel's widgets
  int _esperas = 0;            // retries so far (a release that never comes stops holding back)
};
