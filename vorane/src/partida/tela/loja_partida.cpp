// The in-match shop panel and its rules (see loja_partida.hpp).
#include "src/partida/tela/loja_partida.hpp"

#include "dados/chat.hpp"
#include "dados/taticas.hpp"
#include "src/partida/mundo/arte_partida.hpp"
#include "src/partida/tela/hud_camada.hpp"
#include "src/partida/tela/paineis_partida.hpp"
#include "src/servicos/loadouts.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/esvaziar.hpp"
#include "ui/kit/icones.hpp"
#include "ui/kit/tema.hpp"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

using tema::cores::borda;
using tema::cores::painelEscuro;
using tema::cores::verde;
using tema::cores::textoApagado;
using tema::cores::textoClaro;

// A string_view carries no terminator, so the length goes to fromUtf8 explicitly.
QString q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
QString em(const TextoL& t, const TP& tp) { return q(t.em(tp.lingua().toStdString())); }

// Callers test the result for null: an id that finds no definition has to come back as nullptr.
const ItemDef* item(const QString& id) { return itens::itemPorId(id.toStdString()); }

bool naBase(const EstadoCliente& e) { return e.lojaAqui(); }

using componentes::esvaziar;
using paineis_partida::rotulo;

// The icon of an item in `r`, its glyph when the image or the id is unknown.
void pintarIcone(QPainter& p, const QRectF& r, const QString& id) {
  const QString caminho = loja::icone(id);
  // loja::icone returns an empty path for an id that has no definition, and this branch then draws
  // the glyph on a dark square. The glyph is inset by a fifth of the size on each side, so a 48 px
  // icon gets a glyph of 28.8 px.
  if (caminho.isEmpty()) {
    p.fillRect(r, QColor::fromRgba(painelEscuro));
    icones::desenhar(p, Gx::loja, r.adjusted(r.width() * 0.2, r.height() * 0.2, -r.width() * 0.2, -r.height() * 0.2),
                     tema::cor(tema::cores::acento));
    return;
  }
  hud::pintarImg(p, r, caminho, Gx::loja, 4);
}

// A painted widget with a tap, a double tap and a long press.
class Toque : public QWidget {
public:
  std::function<void(QPainter&, const QRectF&)> pintar;
  // An empty callback is skipped. Whether aoPressionarLongo is set also changes how a tap is
  // recognised, because the timer runs just for widgets that have it.
  std::function<void()> aoTocar, aoDuploToque, aoPressionarLongo;

  explicit Toque(QWidget* pai = nullptr) : QWidget(pai) {
    _timer.setSingleShot(true);
    _timer.setInterval(LojaPartida::tempoPressaoLongaMs);
    // When the interval passes with the button still down, _longo records that the press has been
    // used up, so the release that follows does not count as a tap as well.
    QObject::connect(&_timer, &QTimer::timeout, this, [this] {
      _longo = true;
      if (aoPressionarLongo) aoPressionarLongo();
    });
    setCursor(Qt::PointingHandCursor);
  }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (pintar) pintar(p, QRectF(rect()));
  }
  void mousePressEvent(QMouseEvent* e) override {
    e->accept();
    // The event is accepted before the button is checked, so a press with another button stops
    // here too and does not travel up to the parent.
    if (e->button() != Qt::LeftButton) return;
    _longo = false;
    if (aoPressionarLongo) _timer.start();
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    e->accept();
    if (e->button() != Qt::LeftButton) return;
    const bool ativo = _timer.isActive();
    _timer.stop();
    if (_longo) return;
    // A tap is decided on release and needs the pointer still inside the widget. With a long press
    // handler, the timer must also still be running. The second release of a double tap comes
    // through here as well: without a long press handler aoTocar runs again after aoDuploToque,
    // while with one the timer was not restarted and nothing more fires.
    if ((ativo || !aoPressionarLongo) && rect().contains(e->position().toPoint()) && aoTocar) aoTocar();
  }
  void mouseDoubleClickEvent(QMouseEvent* e) override {
    e->accept();
    if (e->button() == Qt::LeftButton && aoDuploToque) aoDuploToque();
  }

private:
  QTimer _timer;
  bool _longo = false;
};

}  // namespace

// ---- Rules ------------------------------------------------------------------------------------

namespace loja {

// Gives the reason an item cannot be bought, or nullopt when it can. The first failing test wins,
// so the order sets which message the player reads: for a full inventory away from the base, the
// text is that of the full inventory. The cards, the buy button and the double tap all rely on
// this one function.
std::optional<QString> motivo(const EstadoCliente& e, const ItemDef& it, const TP& tp) {
  const std::vector<QString> held = e.itens();
  const QString id = q(it.id);
  // Components may be held more than once, so they skip this test. Boots skip it too, because the
  // loop below refuses any second pair with its own message.
  if (!it.botas && !it.componente && std::find(held.begin(), held.end(), id) != held.end()) return tp.jaTem();
  if (it.botas)
    for (const QString& h : held)
      if (const ItemDef* d = item(h); d && d->botas) return tp.umaBota();
  // Pieces consumed by the purchase free their slots before the new item takes one. With six held
  // and one piece used, 6 - 1 = 5 passes; with six held and none used, 6 is over 5 and the
  // inventory counts as full.
  if (static_cast<int>(held.size()) - static_cast<int>(e.pecasUsadas(it).size()) > 5) return tp.cheio();
  if (!naBase(e)) return tp.lojaNaBaseCurto();
  if (e.ouro() < e.precoCompra(it)) return tp.semOuro();
  return std::nullopt;
}

// Loadout items in loadout order, leaving out ids that the current catalogue does not sell. The
// result points at elements of `cat`, so catalogoItens must expose storage that outlives this
// call.
std::vector<const ItemDef*> doLoadout(const EstadoCliente& e, const HeroiDef& heroi) {
  const auto cat = e.catalogoItens();
  std::vector<const ItemDef*> r;
  for (const QString& id : Loadouts::i().itensDaLoja(heroi))
    for (const ItemDef& c : cat)
      if (q(c.id) == id) {
        // An id listed twice in the loadout finds the same catalogue element again and is added
        // once.
        if (std::find(r.begin(), r.end(), &c) == r.end()) r.push_back(&c);
        break;
      }
  return r;
}

// Reads as false when the hero's data is not an object, or when the field is absent or not a
// boolean.
bool evolucao(const EstadoCliente& e) {
  const auto it = e.eu.is_object() ? e.eu.find("evolucao") : e.eu.end();
  return e.eu.is_object() && it != e.eu.end() && it->is_boolean() && it->get<bool>();
}

int precoFrasco(const EstadoCliente& e) {
  if (!e.eu.is_object()) return 0;
  const auto it = e.eu.find("frasco_preco");
  if (it == e.eu.end() || !it->is_number()) return 0;
  const double v = it->get<double>();
  // The range is checked before the cast because converting a double that does not fit an int is
  // undefined. The 1e9 limit fits a 32-bit int, and a fraction is cut off, so 75.9 becomes 75.
  if (!std::isfinite(v) || v < 0 || v > 1e9) return 0;
  return static_cast<int>(v);
}

// Item suggestions against the enemy heroes in the roster, empty unless the evolucao flag is set.
// Both the recommended tab and the reasons in the detail column come from here.
std::vector<ItemSugestao> sugestoes(const EstadoCliente& e, const HeroiDef& heroi) {
  if (!evolucao(e)) return {};
  std::vector<const HeroiDef*> inimigos;
  if (e.roster.is_array())
    for (const Json& j : e.roster) {
      if (!j.is_object()) continue;
      const auto t = j.find("time");
      const auto h = j.find("heroi");
      // A roster entry without a numeric team and a text hero id is passed over, so one malformed
      // entry does not cost the other suggestions.
      if (t == j.end() || !t->is_number() || h == j.end() || !h->is_string()) continue;
      const double tv = t->get<double>();
      // Entries of the player's own team are dropped, leaving the opponents.
      if (!std::isfinite(tv) || tv == e.time) continue;
      inimigos.push_back(&herois::heroiPorId(h->get<std::string>()));
    }
  return recomendacoes::itensSituacionais(heroi, inimigos);
}

// Loadout items come first, then the suggestions not yet in the list. Duplicates are found by
// comparing addresses, which relies on itemPorId and the catalogue handing out the same object for
// an id. A suggestion whose id has no definition is dropped.
std::vector<const ItemDef*> recomendados(const EstadoCliente& e, const HeroiDef& heroi) {
  std::vector<const ItemDef*> r = doLoadout(e, heroi);
  const std::size_t n = r.size();
  for (const ItemSugestao& s : sugestoes(e, heroi)) {
    const ItemDef* d = itens::itemPorId(s.item);
    if (d && std::find(r.begin(), r.begin() + static_cast<std::ptrdiff_t>(n), d) == r.begin() + static_cast<std::ptrdiff_t>(n) &&
        std::find(r.begin(), r.end(), d) == r.end())
      r.push_back(d);
  }
  return r;
}

std::vector<const ItemDef*> daCategoria(const EstadoCliente& e, CategoriaItem c) {
  std::vector<const ItemDef*> r;
  for (const ItemDef& d : e.catalogoItens())
    if (d.categoria == c) r.push_back(&d);
  // Components move to the front, and the stable sort keeps catalogue order within both groups:
  // sword, part A, shield, part B becomes part A, part B, sword, shield.
  std::stable_sort(r.begin(), r.end(), [](const ItemDef* a, const ItemDef* b) { return a->componente && !b->componente; });
  return r;
}

// Returns one flag for each entry of it.pecas, in the same order, telling whether a held copy
// covers it. _detalhe walks the flags and the pieces side by side, so the order and the length
// must match.
std::vector<bool> receitaMarcada(const EstadoCliente& e, const ItemDef& it) {
  const std::vector<QString> held = e.itens();
  std::vector<QString> copias;
  // pecasUsadas gives positions in the held list; a position outside that list is ignored.
  for (int i : e.pecasUsadas(it))
    if (i >= 0 && i < static_cast<int>(held.size())) copias.push_back(held[static_cast<std::size_t>(i)]);
  std::vector<bool> r;
  for (std::string_view peca : it.pecas) {
    const auto c = std::find(copias.begin(), copias.end(), q(peca));
    r.push_back(c != copias.end());
    // A matched copy is used up, so a recipe that needs the same piece twice with one copy
    // available yields true, then false.
    if (c != copias.end()) copias.erase(c);
  }
  return r;
}

// The sale value comes from precoItem, not from the precoCompra used for buying. A negative price
// counts as 0 and the division rounds down: 1999 gives 11994 / 10 = 1199. The product is held in a
// long long because a price above 357,913,941 times 6 no longer fits a 32-bit int.
int valorVenda(const EstadoCliente& e, const ItemDef& it) {
  // 0.6 as an integer ratio, so 1900 gives 1140 and never 1139.
  const long long preco = std::max(0, e.precoItem(it));
  return static_cast<int>(preco * 6 / 10);
}

QString nomeCategoria(CategoriaItem c, const TP& tp) {
  // The enumerator's value is the index into this table, so the rows must follow the order of
  // CategoriaItem, and a new category needs a row here.
  static constexpr std::array<TextoL, 5> nomes{{{"Movimento", "Movement", "移動"},
                                                {"Ataque", "Attack", "攻撃"},
                                                {"Magia", "Magic", "魔法"},
                                                {"Defesa", "Defense", "防御"},
                                                {"Suporte", "Support", "サポート"}}};
  return em(nomes[static_cast<std::size_t>(c)], tp);
}

QString icone(const QString& id) {
  // The empty path for an unknown id is what makes pintarIcone fall back to the glyph.
  if (!item(id)) return {};
  return ArtePartida::iconeItem(id);
}

}  // namespace loja

// ---- Panel -------------------------------------------------------------------------------------

LojaPartida::LojaPartida(EstadoCliente& estado, const HeroiDef& heroi, std::function<void(QString)> aoComprar,
                         std::function<void(int)> aoVender, std::function<void()> aoFechar, QWidget* pai)
    : QWidget(pai),
      _estado(estado),
      _heroi(heroi),
      _aoComprar(std::move(aoComprar)),
      _aoVender(std::move(aoVender)),
      _aoFechar(std::move(aoFechar)),
      _tp(estado.tp) {
  setObjectName(QStringLiteral("loja_partida"));
  // Qt leaves the background alone, so what lies behind the panel stays visible through what
  // paintEvent draws.
  setAttribute(Qt::WA_NoSystemBackground);

  // Initial selection: the first loadout item on sale not held, else the first of them.
  std::vector<QString> ids;
  for (const ItemDef* d : loja::doLoadout(_estado, _heroi)) ids.push_back(q(d->id));
  // When no loadout item is on sale, the first catalogue item stands in. With an empty catalogue
  // too, _selecionado stays unset and the detail column is blank.
  if (ids.empty() && !_estado.catalogoItens().empty()) ids.push_back(q(_estado.catalogoItens().front().id));
  const std::vector<QString> held = _estado.itens();
  // With A, B and C on offer and A held, B is selected. With all three held, the loop finds
  // nothing and the fallback after it takes A.
  for (const QString& id : ids)
    if (std::find(held.begin(), held.end(), id) == held.end()) {
      _selecionado = id;
      break;
    }
  if (!_selecionado && !ids.empty()) _selecionado = ids.front();

  _painel = new QWidget(this);
  _painel->setObjectName(QStringLiteral("loja_painel"));
  auto* col = new QVBoxLayout(_painel);
  col->setContentsMargins(10, 10, 10, 10);
  col->setSpacing(8);

  // Header.
  auto* topo = new QHBoxLayout;
  topo->setSpacing(8);
  topo->addWidget(rotulo(_tp.loja(), 22, tema::cores::ouro, 700));
  auto* moeda = new Toque;
  moeda->setFixedSize(20, 20);
  moeda->setCursor(Qt::ArrowCursor);
  moeda->pintar = [](QPainter& p, const QRectF& r) {
    if (std::optional<QImage> img = ArtePartida::img(QStringLiteral("assets/art/moedas/ouro.png"))) p.drawImage(r, *img);
    else {
      p.setBrush(QColor::fromRgba(tema::cores::ouro));
      p.setPen(Qt::NoPen);
      p.drawEllipse(r.adjusted(2, 2, -2, -2));
    }
  };
  topo->addWidget(moeda);
  _ouro = rotulo({}, 16, tema::cores::ouro, 700);
  _ouro->setObjectName(QStringLiteral("loja_ouro"));
  topo->addWidget(_ouro);
  _chipBase = rotulo(_tp.lojaVolteBase(), 13, tema::cores::erroClaro, 600);
  _chipBase->setObjectName(QStringLiteral("loja_volte_base"));
  _chipBase->setStyleSheet(QStringLiteral("QLabel { background: %1; border: 1px solid %2; "
                                          "border-radius: 9px; padding: 2px 8px; }")
                               .arg(tema::corFolha(tema::cores::erro, 60), tema::corFolha(tema::cores::erro, 160)));
  topo->addWidget(_chipBase);
  topo->addStretch(1);
  auto* fechar = new BotaoIcone({.icone = Gx::fechar, .rotulo = _tp.voltar(), .aoTocar = [this] {
                                   if (_aoFechar) _aoFechar();
                                 },
                                 .tamanho = 36});
  fechar->setObjectName(QStringLiteral("loja_fechar"));
  topo->addWidget(fechar);
  col->addLayout(topo);

  _linhaInventario = new QWidget;
  // Constructing a layout with a widget as parent installs it there and gives the widget
  // ownership, so later code reaches it through layout(). The static_casts in the rebuild methods
  // depend on the layout classes chosen here.
  new QHBoxLayout(_linhaInventario);
  _linhaInventario->layout()->setContentsMargins(0, 0, 0, 0);
  _linhaInventario->layout()->setSpacing(6);
  col->addWidget(_linhaInventario);

  _linhaFrascos = new QWidget;
  new QHBoxLayout(_linhaFrascos);
  _linhaFrascos->layout()->setContentsMargins(0, 0, 0, 0);
  col->addWidget(_linhaFrascos);

  auto* corpo = new QHBoxLayout;
  corpo->setSpacing(8);
  _colunaAbas = new QWidget;
  _colunaAbas->setFixedWidth(118);
  new QVBoxLayout(_colunaAbas);
  _colunaAbas->layout()->setContentsMargins(0, 0, 0, 0);
  _colunaAbas->layout()->setSpacing(4);
  corpo->addWidget(_colunaAbas, 0, Qt::AlignTop);

  _rolagemGrade = new QScrollArea;
  _rolagemGrade->setWidgetResizable(true);
  _rolagemGrade->setFrameShape(QFrame::NoFrame);
  // The columns always fit the width: only the height scrolls.
  _rolagemGrade->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  _rolagemGrade->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
  _grade_ = new QWidget;
  auto* g = new QGridLayout(_grade_);
  g->setContentsMargins(0, 0, 0, 0);
  g->setSpacing(6);
  g->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  _rolagemGrade->setWidget(_grade_);
  corpo->addWidget(_rolagemGrade, 1);

  _colunaDetalhe = new QWidget;
  _colunaDetalhe->setObjectName(QStringLiteral("loja_detalhe"));
  _colunaDetalhe->setFixedWidth(210);
  new QVBoxLayout(_colunaDetalhe);
  _colunaDetalhe->layout()->setContentsMargins(0, 0, 0, 0);
  _colunaDetalhe->layout()->setSpacing(6);
  corpo->addWidget(_colunaDetalhe);
  col->addLayout(corpo, 1);

  // Retry timer for updates held back by a press. It is single shot, and _estadoMudou starts it
  // again while the press lasts.
  _espera = new QTimer(this);
  _espera->setSingleShot(true);
  _espera->setInterval(40);
  connect(_espera, &QTimer::timeout, this, &LojaPartida::_estadoMudou);
  QPointer<LojaPartida> eu(this);
  _ouvinte = connect(&_estado, &EstadoCliente::mudou, this, [eu] {
    if (eu) eu->_estadoMudou();
  });
  // Presses are delivered to the child widgets, so the panel watches them through a filter on the
  // application. Qt drops the filter when this object is destroyed.
  qApp->installEventFilter(this);
  // The first fill comes last because it writes to the labels, rows and columns created above.
  atualizar();
}

bool LojaPartida::eventFilter(QObject* objeto, QEvent* evento) {
  const QEvent::Type t = evento->type();
  // The second press of a double tap arrives as a double click event, so both types mark the panel
  // as pressed.
  if (t == QEvent::MouseButtonPress || t == QEvent::MouseButtonDblClick) {
    // An application filter also sees objects that are not widgets, so the type is checked before
    // the cast. isAncestorOf excludes the panel itself, so a press on the bare backdrop does not
    // hold updates back.
    if (objeto->isWidgetType() && isAncestorOf(static_cast<QWidget*>(objeto))) _premido = true;
  } else if (t == QEvent::MouseButtonRelease) {
    // A release anywhere ends the press, even when the pointer has left the panel. Filters run
    // before the widget's own handler, so a tap that refreshes the panel already finds the flag
    // cleared.
    _premido = false;
  }
  // Returning false lets the event go on to its receiver: the filter observes and consumes
  // nothing.
  return false;
}

// A snapshot that lands between a press and its release would replace the pressed widget and
// lose the tap: the update waits for the release.
void LojaPartida::_estadoMudou() {
  // The wait is bounded in case a release is not seen. Calls from snapshots and from the timer
  // both count, and the timer brings the next call within 40 ms, so 50 waits hold an update back
  // for about 2 seconds at most.
  if (_premido && isVisible() && _esperas < 50) {
    ++_esperas;
    _espera->start();
    return;
  }
  _esperas = 0;
  atualizar();
}

// The base class would cut the connection too, but only after this class's members are gone.
// Disconnecting here stops a state change from reaching a half-destroyed panel.
LojaPartida::~LojaPartida() { disconnect(_ouvinte); }

// nullopt stands for the recommended tab. The selection is kept, so the detail column may show an
// item that is not among the new tab's cards.
void LojaPartida::escolherAba(std::optional<CategoriaItem> aba) {
  _aba = aba;
  atualizar();
}

// Selecting the item already selected leaves the reading unchanged, so atualizar returns without
// rebuilding.
void LojaPartida::selecionar(const QString& id) {
  _selecionado = id;
  atualizar();
}

std::vector<QString> LojaPartida::cartoes() const {
  std::vector<QString> r;
  for (const ItemDef* d : _aba ? loja::daCategoria(_estado, *_aba) : loja::recomendados(_estado, _heroi)) r.push_back(q(d->id));
  return r;
}

// Everything the widgets are built from: the own hero's fields the rules and prices read, the
// roster (suggestions), the language, the tab, the selection and the grid's width. Snapshots
// come many times a second and mostly move other fields (timers, cooldowns), which leave the
// panel as it is.
std::string LojaPartida::_leitura() const {
  const Json& eu = _estado.eu;
  Json r = Json::array();
  // A field that a builder method starts to use must be added here, or a change in it alone will
  // leave the panel stale. Absent fields are written as null.
  for (const char* k : {"ouro", "it", "loja_aqui", "quarta", "frasco", "frasco_preco", "arvore", "r200", "evolucao",
                        "custo_itens", "custos_armas"})
    r.push_back(eu.is_object() && eu.contains(k) ? eu.at(k) : Json());
  r.push_back(_estado.roster);
  r.push_back(_estado.time);
  r.push_back(_tp.lingua().toStdString());
  r.push_back(_aba ? static_cast<int>(*_aba) : -1);
  r.push_back(_selecionado ? Json(_selecionado->toStdString()) : Json());
  // If the layout settles on another viewport width after the grid was built, the next refresh
  // sees a different reading and lays the cards out again.
  r.push_back(_rolagemGrade->viewport()->width());
  // By default dump throws on invalid UTF-8; the replace handler substitutes the bad bytes, so a
  // malformed string in the state cannot break the refresh.
  return r.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// A widget put into a layout of a shown parent shows itself on a later turn of the event loop;
// the widgets it replaced hide at once. Showing the new ones now keeps any frame from being
// painted with the panel empty.
void LojaPartida::_mostrarNovos() {
  if (!isVisible()) return;
  // A widget hidden by an explicit call, such as the base chip or the flask row, carries the
  // ExplicitShowHide attribute and is left hidden. Children of a hidden parent are skipped as
  // well.
  for (QWidget* w : _painel->findChildren<QWidget*>())
    if (w->isHidden() && !w->testAttribute(Qt::WA_WState_ExplicitShowHide) && w->parentWidget()->isVisible()) w->show();
}

// Entry point for every refresh outside a resize: snapshots, tab changes and selections end here.
// The language is copied first because the texts and the reading depend on it. Gold and the base
// chip are set directly, and the rest is rebuilt when the reading differs from the last one.
void LojaPartida::atualizar() {
  _tp = _estado.tp;
  _ouro->setText(QString::number(_estado.ouro()));
  _chipBase->setVisible(!naBase(_estado));
  std::string lido = _leitura();
  if (lido == _lido) return;
  _lido = std::move(lido);
  _inventario();
  _frascos();
  _abas();
  _grade();
  _detalhe();
  _posicionar();
  _mostrarNovos();
  update();
}

void LojaPartida::_inventario() {
  esvaziar(_linhaInventario->layout());
  const std::vector<QString> held = _estado.itens();
  auto* l = static_cast<QHBoxLayout*>(_linhaInventario->layout());
  for (int i = 0; i < 6; ++i) {
    auto* s = new Toque;
    s->setObjectName(QStringLiteral("loja_slot_%1").arg(i));
    s->setFixedSize(40, 40);
    s->setToolTip(_tp.vender());
    // Slots past the end of the held list get no id, so they are painted as empty squares and
    // receive no callbacks.
    const std::optional<QString> id = i < static_cast<int>(held.size()) ? std::optional(held[static_cast<std::size_t>(i)]) : std::nullopt;
    s->pintar = [id](QPainter& p, const QRectF& r) {
      p.fillRect(r, tema::cor(tema::cores::placaHud));
      if (id) pintarIcone(p, r.adjusted(3, 3, -3, -3), *id);
      p.setPen(QPen(QColor::fromRgba(borda), 1));
      p.setBrush(Qt::NoBrush);
      p.drawRect(r.adjusted(0.5, 0.5, -0.5, -0.5));
    };
    if (id) {
      QPointer<LojaPartida> eu(this);
      const QString v = *id;
      s->aoTocar = [eu, v] {
        if (eu) eu->selecionar(v);
      };
      // The slot's position goes to _aoVender, not the item id, since the same component can fill
      // several slots. Being at the base is checked when the long press fires, against the state
      // at that moment.
      s->aoPressionarLongo = [eu, i] {
        if (eu && naBase(eu->_estado) && eu->_aoVender) eu->_aoVender(i);
      };
    }
    l->addWidget(s);
  }
  l->addStretch(1);
}

void LojaPartida::_frascos() {
  esvaziar(_linhaFrascos->layout());
  _linhaFrascos->setVisible(_estado.taticas());
  if (!_estado.taticas()) return;
  const int preco = loja::precoFrasco(_estado);
  // A flask can be bought at the base, with none already owned and enough gold. Otherwise the
  // button still shows its name and price but gets no callback.
  const bool pode = naBase(_estado) && !_estado.frasco() && _estado.ouro() >= preco;
  for (const taticas::FrascoDef& f : taticas::tabelaFrascos) {
    const QString id = q(f.id);
    QPointer<LojaPartida> eu(this);
    ParamsBotao pb{.rotulo = em(f.nome, _tp) + QStringLiteral(" · ") + QString::number(preco),
                   .estilo = EstiloBotao::secundario,
                   .larguraTotal = true,  // the two share the row in equal halves
                   .maiusculas = false};
    if (pode)
      pb.aoTocar = [eu, id] {
        // Flasks go through the same callback as items, so whoever receives it must accept both
        // kinds of id.
        if (eu && eu->_aoComprar) eu->_aoComprar(id);
      };
    auto* b = new BotaoVorane(pb);
    b->setObjectName(QStringLiteral("loja_") + id);
    _linhaFrascos->layout()->addWidget(b);
  }
}

void LojaPartida::_abas() {
  esvaziar(_colunaAbas->layout());
  std::vector<std::optional<CategoriaItem>> abas{std::nullopt, CategoriaItem::movimento, CategoriaItem::ataque,
                                                 CategoriaItem::magia, CategoriaItem::defesa, CategoriaItem::suporte};
  for (const std::optional<CategoriaItem>& a : abas) {
    const QString nome = a ? loja::nomeCategoria(*a, _tp) : _tp.recomendados();
    // Comparing the optionals covers the recommended tab too: two empty ones are equal.
    const bool sel = a == _aba;
    auto* t = new Toque;
    t->setObjectName(a ? QStringLiteral("loja_aba_%1").arg(static_cast<int>(*a)) : QStringLiteral("loja_aba_recomendados"));
    t->setFixedHeight(36);
    t->setAccessibleName(nome);
    t->pintar = [nome, sel](QPainter& p, const QRectF& r) {
      p.setPen(Qt::NoPen);
      p.setBrush(sel ? QColor::fromRgba(painelEscuro) : tema::cor(tema::cores::preto, 70 / 255.0));
      p.drawRoundedRect(r, 6, 6);
      p.setFont(tema::fonte(13, sel ? 700 : 500));
      p.setPen(QColor::fromRgba(sel ? tema::cores::ouro : textoClaro));
      p.drawText(r.adjusted(8, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                 p.fontMetrics().elidedText(nome, Qt::ElideRight, static_cast<int>(r.width() - 12)));
    };
    QPointer<LojaPartida> eu(this);
    t->aoTocar = [eu, a] {
      if (eu) eu->escolherAba(a);
    };
    _colunaAbas->layout()->addWidget(t);
  }
  static_cast<QVBoxLayout*>(_colunaAbas->layout())->addStretch(1);
}

void LojaPartida::_grade() {
  auto* g = static_cast<QGridLayout*>(_grade_->layout());
  esvaziar(g);
  const double largura = std::max(100, _rolagemGrade->viewport()->width());
  // Rounding up picks enough columns that cards shrink below 92 px rather than leave a gap. For a
  // width of 500, 506 / 98 = 5.16 gives 6 columns, and (500 - 30) / 6 = 78.3 is cut to 78 px, so
  // the row takes 498 px. At 484 exactly 5 cards of 92 fit.
  const int colunas = std::max(1, static_cast<int>(std::ceil((largura + 6) / (92.0 + 6))));
  const double larguraCartao = std::min(92.0, (largura - 6.0 * (colunas - 1)) / colunas);
  const std::vector<QString> ids = cartoes();
  const bool arvore = _estado.arvore();
  for (std::size_t i = 0; i < ids.size(); ++i) {
    const ItemDef* d = item(ids[i]);
    if (!d) continue;
    const std::optional<QString> m = loja::motivo(_estado, *d, _tp);
    const int preco = _estado.precoCompra(*d);
    const bool acessivel = _estado.ouro() >= preco;
    const bool sel = _selecionado == ids[i];
    // A card that cannot be bought is dimmed, except when the reason is that the item is already
    // held.
    const double opac = m && *m != _tp.jaTem() ? 0.55 : 1.0;
    const QString nome = em(d->nome, _tp), id = ids[i], tag = _tp.pecas();
    const bool unico = d->passiva.has_value(), peca = d->componente && arvore;
    auto* c = new Toque;
    c->setObjectName(QStringLiteral("loja_item_") + id);
    c->setFixedSize(static_cast<int>(larguraCartao), 98);
    c->setAccessibleName(nome);
    // The lambda copies the values it paints, so a card shows the state from when it was built and
    // painting does not read the live state.
    c->pintar = [=](QPainter& p, const QRectF& r) {
      p.setOpacity(opac);
      p.setBrush(sel ? QColor::fromRgba(painelEscuro) : tema::cor(tema::cores::campo));
      p.setPen(sel ? QPen(QColor::fromRgba(tema::cores::ouro), 2) : QPen(QColor::fromRgba(borda), 1));
      p.drawRoundedRect(r.adjusted(1, 1, -1, -1), 8, 8);
      const QRectF ic(r.center().x() - 24, r.top() + 6, 48, 48);
      pintarIcone(p, ic, id);
      if (unico) icones::desenhar(p, Gx::estrela, QRectF(r.right() - 18, r.top() + 4, 14, 14), tema::cor(tema::cores::ouro));
      p.setFont(tema::fonte(11, 600));
      p.setPen(QColor::fromRgba(textoClaro));
      p.drawText(QRectF(r.left() + 4, r.top() + 58, r.width() - 8, 16), Qt::AlignHCenter | Qt::TextSingleLine,
                 p.fontMetrics().elidedText(nome, Qt::ElideRight, static_cast<int>(r.width() - 8)));
      // The price row; a component's tag sits at its left end, in the card's own corner, and
      // the price is centred in what is left when the tag would reach it.
      const QString textoPreco = QString::number(preco);
      QRectF linhaPreco(r.left() + 4, r.top() + 76, r.width() - 8, 16);
      p.setFont(tema::fonte(12, 700));
      const double larguraPreco = p.fontMetrics().horizontalAdvance(textoPreco);
      if (peca) {
        p.setFont(tema::fonte(9, 700));
        // The tag gets at most half of the row, and a longer one is elided, which leaves room for
        // the price.
        const double larguraTag = std::min(p.fontMetrics().horizontalAdvance(tag) + 2.0, linhaPreco.width() / 2);
        p.setPen(QColor::fromRgba(verde));
        p.drawText(QRectF(linhaPreco.left() + 1, linhaPreco.top(), larguraTag, linhaPreco.height()),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   p.fontMetrics().elidedText(tag, Qt::ElideRight, static_cast<int>(larguraTag)));
        // On a 92 px card the row is 84 px wide. A 28 px price leaves 28 px on each side; a 30 px
        // tag needs 33, so the row's left edge moves by 33 and the price is centred in the
        // remaining 51.
        if ((linhaPreco.width() - larguraPreco) / 2 < larguraTag + 3) linhaPreco.setLeft(linhaPreco.left() + larguraTag + 3);
        // Back to the size that larguraPreco was measured with, since the tag switched to a
        // smaller font.
        p.setFont(tema::fonte(12, 700));
      }
      p.setPen(QColor::fromRgba(acessivel ? tema::cores::ouro : textoApagado));
      p.drawText(linhaPreco, Qt::AlignCenter | Qt::TextSingleLine, textoPreco);
    };
    QPointer<LojaPartida> eu(this);
    c->aoTocar = [eu, id] {
      if (eu) eu->selecionar(id);
    };
    c->aoDuploToque = [eu, id] {
      if (!eu) return;
      const ItemDef* it = item(id);
      // The rules are checked again at the double tap, because gold, slots or position may have
      // changed since the card was built.
      if (it && !loja::motivo(eu->_estado, *it, eu->_tp) && eu->_aoComprar) eu->_aoComprar(id);
    };
    // Cells fill row by row: with 3 columns, index 7 lands in row 2, column 1.
    g->addWidget(c, static_cast<int>(i) / colunas, static_cast<int>(i) % colunas);
  }
}

void LojaPartida::_detalhe() {
  auto* l = static_cast<QVBoxLayout*>(_colunaDetalhe->layout());
  esvaziar(l);
  const ItemDef* d = _selecionado ? item(*_selecionado) : nullptr;
  // With nothing selected, or an id that has no definition, the column holds just a stretch and no
  // button.
  if (!d) {
    l->addStretch(1);
    return;
  }
  const QString id = q(d->id);
  auto* topo = new QHBoxLayout;
  auto* ic = new Toque;
  ic->setFixedSize(48, 48);
  ic->setCursor(Qt::ArrowCursor);
  ic->pintar = [id](QPainter& p, const QRectF& r) { pintarIcone(p, r, id); };
  topo->addWidget(ic);
  auto* nome = rotulo(em(d->nome, _tp), 15, textoClaro, 700);
  nome->setObjectName(QStringLiteral("loja_detalhe_nome"));
  nome->setWordWrap(true);
  topo->addWidget(nome, 1);
  l->addLayout(topo);
  l->addWidget(rotulo(loja::nomeCategoria(d->categoria, _tp), 11, textoApagado));

  QStringList partes;
  for (const ItemSugestao& s : loja::sugestoes(_estado, _heroi))
    if (s.item == d->id) partes << em(s.motivo, _tp);
  partes << em(d->descricao, _tp);
  auto* desc = rotulo(partes.join(QStringLiteral("\n\n")), 12, textoClaro);
  desc->setObjectName(QStringLiteral("loja_descricao"));
  desc->setWordWrap(true);
  desc->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  auto* rol = new QScrollArea;
  rol->setWidgetResizable(true);
  rol->setFrameShape(QFrame::NoFrame);
  rol->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
  rol->setWidget(desc);
  // The description takes the spare height and scrolls, so a long text does not push the recipe
  // and the button out of the column.
  l->addWidget(rol, 1);

  if (d->passiva) {
    auto* u = rotulo(_tp.efeitoUnico() + QStringLiteral(" · ") + em(*d->passiva, _tp), 11, tema::cores::ouro, 600);
    u->setObjectName(QStringLiteral("loja_efeito_unico"));
    u->setWordWrap(true);
    // Caps the box at about four lines of text; the extra 12 px cover the 4 px padding and 1 px
    // border above and below.
    u->setMaximumHeight(4 * u->fontMetrics().lineSpacing() + 12);
    u->setStyleSheet(QStringLiteral("QLabel { background: %1; border: 1px solid %2; border-radius: 6px; padding: 4px; }")
                         .arg(tema::corFolha(tema::cores::ouro, 30), tema::corFolha(tema::cores::ouro, 150)));
    l->addWidget(u);
  }

  if (_estado.arvore() && !d->pecas.empty()) {
    auto* linha = new QHBoxLayout;
    linha->setSpacing(4);
    linha->addWidget(rotulo(_tp.receita() + QStringLiteral(":"), 12, textoApagado, 600));
    const std::vector<bool> marcas = loja::receitaMarcada(_estado, *d);
    std::size_t i = 0;
    for (std::string_view peca : d->pecas) {
      const QString pid = q(peca);
      const bool meu = i < marcas.size() && marcas[i];
      auto* t = new Toque;
      t->setObjectName(QStringLiteral("loja_receita_%1").arg(i));
      t->setProperty("possuido", meu);
      t->setFixedSize(44, 44);
      const ItemDef* pd = item(pid);
      // A piece without a definition is announced by its raw id.
      t->setAccessibleName(pd ? em(pd->nome, _tp) : pid);
      t->pintar = [pid, meu](QPainter& p, const QRectF& r) {
        p.setOpacity(meu ? 1.0 : 0.6);
        pintarIcone(p, r.adjusted(3, 3, -3, -3), pid);
        p.setOpacity(1);
        p.setBrush(Qt::NoBrush);
        p.setPen(meu ? QPen(QColor::fromRgba(verde), 2) : QPen(QColor::fromRgba(borda), 1));
        p.drawRect(r.adjusted(1, 1, -1, -1));
        if (meu) icones::desenhar(p, Gx::check, QRectF(r.right() - 14, r.bottom() - 14, 12, 12), QColor::fromRgba(verde));
      };
      QPointer<LojaPartida> eu(this);
      // Tapping a piece opens its own details here, and the current tab stays as it is.
      t->aoTocar = [eu, pid] {
        if (eu) eu->selecionar(pid);
      };
      linha->addWidget(t);
      ++i;
    }
    linha->addStretch(1);
    l->addLayout(linha);
  }

  // The action: buy when not held, else sell the first slot holding it.
  const std::vector<QString> held = _estado.itens();
  const auto pos = std::find(held.begin(), held.end(), id);
  QPointer<LojaPartida> eu(this);
  BotaoVorane* b = nullptr;
  // A held component gets the sell button here; a further copy can still be bought by double
  // tapping its card, because motivo lets components repeat.
  if (pos == held.end()) {
    const std::optional<QString> m = loja::motivo(_estado, *d, _tp);
    // When the purchase is blocked, the reason replaces the price as the label and no callback is
    // set.
    ParamsBotao pb{.rotulo = m ? *m : _tp.comprar() + QStringLiteral(" · ") + QString::number(_estado.precoCompra(*d)),
                   .estilo = EstiloBotao::ouro,
                   .larguraTotal = true};
    if (!m)
      pb.aoTocar = [eu, id] {
        if (eu && eu->_aoComprar) eu->_aoComprar(id);
      };
    b = new BotaoVorane(pb);
    b->setObjectName(QStringLiteral("loja_comprar"));
  } else {
    const int slot = static_cast<int>(pos - held.begin());
    ParamsBotao pb{.estilo = EstiloBotao::secundario, .larguraTotal = true};
    // The check is made when the button is built. That is enough because loja_aqui is part of the
    // reading, so entering or leaving the base rebuilds this column.
    if (naBase(_estado)) {
      pb.rotulo = _tp.vender() + QStringLiteral(" +") + QString::number(loja::valorVenda(_estado, *d));
      pb.aoTocar = [eu, slot] {
        if (eu && eu->_aoVender) eu->_aoVender(slot);
      };
    } else {
      pb.rotulo = _tp.lojaNaBaseCurto();
    }
    b = new BotaoVorane(pb);
    b->setObjectName(QStringLiteral("loja_vender"));
  }
  l->addWidget(b);
}

// The panel sits at the left edge with 78% of the width, centred vertically. A height of 400 gives
// a 380 px panel at y = 10. Under 220 px the 200 px minimum applies, and below 200 the panel
// sticks out equally above and below.
void LojaPartida::_posicionar() {
  const QRect r = rect();
  const int w = static_cast<int>(0.78 * r.width());
  const int h = std::max(200, r.height() - 20);
  _painel->setGeometry(QRect(r.left(), r.top() + (r.height() - h) / 2, w, h));
}

void LojaPartida::resizeEvent(QResizeEvent*) {
  // The panel is placed before the grid is rebuilt, since _grade measures the viewport inside it.
  _posicionar();
  _grade();
  // Storing the new reading keeps the next snapshot from rebuilding everything just because the
  // width changed.
  _lido = _leitura();
  _mostrarNovos();
}

void LojaPartida::paintEvent(QPaintEvent*) {
  QPainter p(this);
  paineis_partida::pintarFundo(p, rect(), _painel->geometry(), 0.55, 0.96);
}

void LojaPartida::mousePressEvent(QMouseEvent* e) {
  // Presses on plain parts of the panel bubble up to here. Accepting them keeps them from reaching
  // the widget behind the shop, and just those outside the panel's rectangle close it.
  e->accept();
  if (!_painel->geometry().contains(e->position().toPoint()) && _aoFechar) _aoFechar();
}
