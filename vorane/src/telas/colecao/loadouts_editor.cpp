// The item editor of the loadouts screen: a working copy of the list, edited by tapping
// catalogue tiles (append) and slots (remove); Save hands the list back.
#include "src/telas/colecao/loadouts.hpp"
#include "src/telas/colecao/loadouts_interno.hpp"

#include "dados/itens.hpp"
#include "src/arte/arte.hpp"
#include "src/l10n/textos.hpp"
#include "src/partida/escolha/comum.hpp"
#include "src/widgets/guia_do_heroi.hpp"
#include "ui/kit/arte_elementos.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/controles.hpp"
#include "ui/kit/tema.hpp"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

using namespace loadouts_interno;

namespace {

// The order of the tabs. The tab strip speaks in indexes into this array: 0 is `movimento` and 1
// is `ataque`, so an editor that starts on `ataque` opens on the second tab.
constexpr std::array<CategoriaItem, 5> ordemCategorias{CategoriaItem::movimento, CategoriaItem::ataque, CategoriaItem::magia,
                                                       CategoriaItem::defesa, CategoriaItem::suporte};

// An id that is not in the item table gives an empty name instead of failing.
QString nomeItem(const QString& id, const QString& lingua) {
  const ItemDef* item = itens::itemPorId(id.toStdString());
  return item ? escolha::em(item->nome, lingua) : QString();
}

}  // namespace

QString _EditorItens::rotuloCategoria(CategoriaItem c, const QString& lingua) {
  TextoL t;
  switch (c) {
    case CategoriaItem::movimento: t = {"Movimento", "Movement", "移動"}; break;
    case CategoriaItem::ataque: t = {"Ataque", "Attack", "攻撃"}; break;
    case CategoriaItem::magia: t = {"Magia", "Magic", "魔法"}; break;
    case CategoriaItem::defesa: t = {"Defesa", "Defense", "防御"}; break;
    case CategoriaItem::suporte: t = {"Suporte", "Support", "サポート"}; break;
  }
  return escolha::em(t, lingua);
}

// Three rules decide: a full list of six disables every tile, one pair of boots disables all
// boots, and any other item is disabled once it is in the list. With one pair of boots and one
// sword listed, other boots and the same sword are off while a different sword stays on. Ids
// unknown to the table count towards the six but never as boots.
bool _EditorItens::desativado(const ItemDef& item, const std::vector<QString>& lista) {
  if (lista.size() >= 6) return true;
  const bool comBotas = std::any_of(lista.begin(), lista.end(), [](const QString& id) {
    const ItemDef* i = itens::itemPorId(id.toStdString());
    return i && i->botas;
  });
  // Boots need no duplicate test: the same boots in the list already make `comBotas` true.
  if (item.botas) return comBotas;
  return std::find(lista.begin(), lista.end(), qs(item.id)) != lista.end();
}

_EditorItens::_EditorItens(std::vector<QString> itens_, QString lingua, std::function<void(std::vector<QString>)> salvar,
                           QWidget* pai)
    : QWidget(pai), _itens(std::move(itens_)), _lingua(std::move(lingua)), _aoSalvar(std::move(salvar)) {
  setObjectName(QStringLiteral("editor-itens"));
  _layout = new QVBoxLayout(this);
  _layout->setContentsMargins(0, 0, 0, 0);
  _montar();
}

QSize _EditorItens::sizeHint() const { return {720, 620}; }

// Only the catalogue depends on the category, but the whole content is rebuilt; the working list
// is kept.
void _EditorItens::escolherCategoria(CategoriaItem c) {
  _categoria = c;
  _montar();
}

// Rebuilds the whole content from `_itens` and `_categoria`. Every edit ends here, which keeps the
// slots, the disabled tiles and the tap handlers in step with the list.
void _EditorItens::_montar() {
  const Textos tx(_lingua);
  // The scroll offset is read before the old content goes, and given to the new catalogue at the
  // end, so adding an item far down does not jump back to the top.
  int rolagem = 0;
  if (_conteudo) {
    if (auto* r = _conteudo->findChild<QScrollArea*>()) rolagem = r->verticalScrollBar()->value();
    _layout->removeWidget(_conteudo);
    _conteudo->hide();
    _conteudo->deleteLater();  // the tap that got here may come from inside it
  }
  _conteudo = new QWidget;
  auto* l = new QVBoxLayout(_conteudo);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(8);
  l->addWidget(new CabecalhoPainel(tx.t(QStringLiteral("lo_itens"))));

  // The six slots and Save.
  QPointer<_EditorItens> eu(this);
  auto* vagas = new QHBoxLayout;
  vagas->setSpacing(6);
  for (std::size_t i = 0; i < 6; ++i) {
    const bool ocupada = i < _itens.size();
    // A slot can be occupied by an id the table does not know: it is then drawn as an empty box,
    // but can still be tapped to remove the entry.
    const ItemDef* item = ocupada ? itens::itemPorId(_itens[i].toStdString()) : nullptr;
    QWidget* visual = nullptr;
    if (item) {
      const QString n = escolha::em(item->nome, _lingua);
      visual = new IconeQuadrado({.caminho = Arte::item(qs(item->id)), .sigla = primeira(n), .cor = QColor::fromRgba(tema::cores::ouro), .tamanho = 46});
    } else {
      visual = new Pintado([](QPainter& p, QSizeF s) {
        p.fillRect(QRectF(QPointF(), s), QColor::fromRgba(tema::cores::fundo));
        p.setPen(QPen(QColor::fromRgba(tema::cores::borda), 1));
        p.drawRect(QRectF(QPointF(0.5, 0.5), s - QSizeF(1, 1)));
      });
    }
    visual->setFixedSize(46, 46);
    visual->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Stays empty for a free slot, so the tap target gets no action.
    std::function<void()> tirar;
    if (ocupada)
      tirar = [eu, i] {
        // The index was fixed when the slot was built, so it is checked against the list as it is
        // at the tap.
        if (!eu || i >= eu->_itens.size()) return;
        // Later items move one slot to the left: removing slot 1 of {a, b, c} leaves {a, c}, with
        // c now in slot 1.
        eu->_itens.erase(eu->_itens.begin() + static_cast<std::ptrdiff_t>(i));
        eu->_montar();
      };
    auto* toque = new ToqueVorane(visual, {.aoTocar = std::move(tirar),
                                           .rotulo = ocupada ? nomeItem(_itens[i], _lingua) : tx.t(QStringLiteral("lo_vaga"))});
    toque->setObjectName(QStringLiteral("vaga-") + QString::number(i));
    vagas->addWidget(toque);
  }
  vagas->addStretch(1);
  _salvar = new BotaoVorane({.rotulo = tx.t(QStringLiteral("lo_salvar")),
                             .aoTocar = [eu] {
                               // Hands over the working list as it is, even when empty or with
                               // fewer than six items; the editor does not close itself here.
                               if (eu && eu->_aoSalvar) eu->_aoSalvar(eu->_itens);
                             },
                             .estilo = EstiloBotao::ouro});
  _salvar->setObjectName(QStringLiteral("salvar"));
  vagas->addWidget(_salvar, 0, Qt::AlignVCenter);
  l->addLayout(vagas);

  auto* dica = new TextoVorane(tx.t(QStringLiteral("lo_itens_dica")),
                               tema::corpoEstilo(11.5, {.cor = tema::cor(tema::cores::textoApagado)}));
  l->addWidget(dica);

  std::vector<QString> rotulos;
  int atual = 0;
  for (std::size_t i = 0; i < ordemCategorias.size(); ++i) {
    rotulos.push_back(rotuloCategoria(ordemCategorias[i], _lingua));
    // Turns the category back into its tab index, so the new strip shows the right tab as current.
    if (ordemCategorias[i] == _categoria) atual = static_cast<int>(i);
  }
  _abas = new Abas({.rotulos = std::move(rotulos), .atual = atual, .aoEscolher = [eu](int i) {
                      if (!eu || i < 0 || i >= static_cast<int>(ordemCategorias.size())) return;
                      // The strip is replaced: the rebuild waits for the tap to end.
                      QTimer::singleShot(0, eu.data(), [eu, i] {
                        if (eu) eu->escolherCategoria(ordemCategorias[static_cast<std::size_t>(i)]);
                      });
                    }});
  _abas->setFixedHeight(48);
  l->addWidget(_abas);

  // The catalogue.
  auto* grade = new QWidget;
  grade->setObjectName(QStringLiteral("catalogo"));
  auto* fluxo = new LayoutFluxo(8, 8, false, grade);
  for (const ItemDef& item : itens::tabelaItens) {
    // Components never appear in the catalogue, whatever their category.
    if (item.categoria != _categoria || item.componente) continue;
    const QString id = qs(item.id);
    const QString n = escolha::em(item.nome, _lingua);
    auto* tile = new QWidget;
    tile->setFixedWidth(150);
    tile->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* lt = new QHBoxLayout(tile);
    lt->setContentsMargins(0, 0, 0, 0);
    lt->setSpacing(6);
    lt->addWidget(new IconeQuadrado({.caminho = Arte::item(id), .sigla = primeira(n), .cor = QColor::fromRgba(tema::cores::ouro), .tamanho = 38}));
    auto* nome = new TextoVorane(n, tema::corpoEstilo(12, {.peso = 700}));
    nome->definirMaxLinhas(2);
    lt->addWidget(nome, 1, Qt::AlignVCenter);
    // Computed against the current list on each rebuild, so removing an item from a slot enables
    // its tile again.
    const bool off = desativado(item, _itens);
    if (off) {
      auto* opacidade = new QGraphicsOpacityEffect(tile);
      opacidade->setOpacity(0.4);
      tile->setGraphicsEffect(opacidade);
    }
    std::function<void()> por;
    if (!off)
      por = [eu, id] {
        if (!eu) return;
        // No rule is checked here: only a tile allowed for the current list gets this handler, and
        // each edit rebuilds the tiles. Changing `_itens` without calling `_montar` would leave
        // outdated handlers in place.
        eu->_itens.push_back(id);
        eu->_montar();
      };
    auto* toque = new ToqueVorane(tile, {.aoTocar = std::move(por),
                                         .rotulo = n,
                                         .dica = n + QStringLiteral(" — ") + escolha::em(item.descricao, _lingua)});
    toque->setObjectName(QStringLiteral("item-") + id);
    fluxo->addWidget(toque);
  }
  QScrollArea* rol = rolagemVertical(grade);
  rol->setMinimumHeight(160);
  l->addWidget(rol, 1);
  _layout->addWidget(_conteudo, 1);
  _conteudo->show();
  // The new scroll area has no range until it is laid out, so an offset set now would be cut to
  // zero; it waits for the next turn of the event loop. An offset past the end of a shorter
  // catalogue is clamped by the scroll bar.
  if (rolagem > 0) {
    QPointer<QScrollArea> r(rol);
    QTimer::singleShot(0, rol, [r, rolagem] {
      if (r) r->verticalScrollBar()->setValue(rolagem);
    });
  }
}

// Searches `_conteudo` and not the editor: after a rebuild the old content remains a child until
// its deferred deletion, with slots of the same names.
std::vector<ToqueVorane*> _EditorItens::vagas() const {
  std::vector<ToqueVorane*> r;
  if (!_conteudo) return r;
  for (int i = 0; i < 6; ++i)
    if (auto* t = _conteudo->findChild<ToqueVorane*>(QStringLiteral("vaga-") + QString::number(i))) r.push_back(t);
  return r;
}

std::vector<ToqueVorane*> _EditorItens::tiles() const {
  std::vector<ToqueVorane*> r;
  auto* grade = _conteudo ? _conteudo->findChild<QWidget*>(QStringLiteral("catalogo")) : nullptr;
  if (!grade) return r;
  // Only direct children count as tiles, so a tap target nested inside a tile would not be listed.
  for (ToqueVorane* t : grade->findChildren<ToqueVorane*>(Qt::FindDirectChildrenOnly)) r.push_back(t);
  return r;
}
