/*
 * Builds modal dialogs and the anchored menu out of kit widgets, then suspends a coroutine until
 * the user answers. The two panel pickers and the purchase confirmation hand `abrirPainel` a
 * builder that receives a `fechar` callback; each button or row calls it with an index or a word,
 * and that value resumes the awaiting function. The anchored menu skips this helper: it pushes its
 * own popup route on the navigator, and its entries close that route through a pointer they share.
 * A panel closed without a choice comes back as an empty optional, or as false from the
 * confirmation.
 */
#include "ui/kit/dialogos.hpp"

#include "src/l10n/textos.hpp"
#include "ui/kit/fluxo.hpp"
#include "ui/kit/icones.hpp"
#include "ui/kit/navegador.hpp"

#include <QEnterEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <any>
#include <cmath>
#include <cstdint>
#include <memory>

using namespace std::chrono_literals;

namespace {

// A vertical scroll area as tall as its content wants (the panel caps it; then it scrolls).
class Rolagem : public QScrollArea {
public:
  // Takes ownership of `conteudo` through `setWidget`. With the content resizable and the
  // horizontal bar off, text wraps to the viewport's width instead of running off sideways.
  explicit Rolagem(QWidget* conteudo) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    viewport()->setAutoFillBackground(false);
    setWidget(conteudo);
    conteudo->setAutoFillBackground(false);  // after setWidget, which turns it on
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  }
  // Replaces QScrollArea's own hint, which is capped at a multiple of the font height, so that the
  // layout hears the content's full size.
  QSize sizeHint() const override {
    const QWidget* w = widget();
    return w ? w->sizeHint() : QSize();
  }
  // A zero minimum lets a layout squeeze the area below its content's height; the vertical bar
  // then takes over.
  QSize minimumSizeHint() const override { return {0, 0}; }
  bool hasHeightForWidth() const override { return true; }
  // Passes the question on to the content, because wrapped text grows taller as it gets narrower.
  // Content without that dependency answers with its fixed hint, and an empty area with 0.
  int heightForWidth(int largura) const override {
    const QWidget* w = widget();
    if (!w) return 0;
    return w->hasHeightForWidth() ? w->heightForWidth(largura) : w->sizeHint().height();
  }
};

// The content of a panel: a column stretched to the panel's whole width (the opener keeps it
// within the screen).
class ColunaPainel : public QWidget {
public:
  explicit ColunaPainel(int largura) : _largura(largura) {}
  // The width is the panel's, whatever the children ask for; only the height comes from the
  // layout.
  QSize sizeHint() const override { return {_largura, QWidget::sizeHint().height()}; }

private:
  int _largura;
};

// The layout installs itself on `w`, which then owns it. A widget accepts one layout, so call this
// once per widget.
QVBoxLayout* colunaDe(QWidget* w) {
  auto* l = new QVBoxLayout(w);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(0);
  return l;
}

// The row of a panel's buttons: aligned to the end, wrapping when it is too wide.
FluxoVorane* botoesNoFim() { return new FluxoVorane({.espacoH = 10, .espacoV = 8, .alinhamento = Qt::AlignRight | Qt::AlignVCenter}); }

// Focuses `alvo` once the panel is on screen, so that the keyboard starts there.
void focarDepois(QWidget* alvo) {
  // The zero timer fires on a later pass of the event loop, after the builder has returned its
  // widget. If `alvo` is still hidden then, the focus request is dropped, not retried. Passing
  // `alvo` as context also cancels the timer when the widget dies first.
  QPointer<QWidget> w(alvo);
  QTimer::singleShot(0, alvo, [w] {
    if (w && w->isVisible()) w->setFocus(Qt::OtherFocusReason);
  });
}

}  // namespace

// ---- Question ----

namespace controles::detalhe {

QCoro::Task<std::optional<int>> perguntarIndice(QWidget* contexto, std::vector<std::pair<QString, EstiloBotao>> botoes,
                                                QString texto, QString titulo) {
  // A builder is passed rather than a finished widget because the buttons need `fechar`, which
  // only the opener can supply. It captures copies, so it does not depend on the caller's strings
  // or vector.
  std::function<QWidget*(std::function<void(int)>)> construtor = [=](std::function<void(int)> fechar) -> QWidget* {
    auto* coluna = new ColunaPainel(480);
    auto* l = colunaDe(coluna);
    l->addWidget(new CabecalhoPainel(titulo));
    // Only the text scrolls: the header and the buttons sit outside the area, so a long question
    // cannot push them away. The stretch of 1 gives the text the spare height.
    if (!texto.isEmpty()) l->addWidget(new Rolagem(new TextoVorane(texto, tema::corpoEstilo(15))), 1);
    l->addSpacing(12);
    auto* fluxo = botoesNoFim();
    for (std::size_t i = 0; i < botoes.size(); ++i) {
      // Each button captures its own copy of the index, since the loop counter is gone by the time
      // it is pressed. The index refers to the order of `botoes`, which `perguntarVorane` uses to
      // find the answer's value.
      const int indice = static_cast<int>(i);
      fluxo->addWidget(new BotaoVorane({.rotulo = botoes[i].first, .aoTocar = [fechar, indice] { fechar(indice); }, .estilo = botoes[i].second}));
    }
    l->addLayout(fluxo);
    return coluna;
  };
  const componentes::OpcoesAbrirPainel opcoes{.fechavel = true, .largura = 480};
  const std::optional<int> r = co_await componentes::abrirPainel<int>(contexto, construtor, opcoes);
  co_return r;
}

// ---- Choice panel ----

QCoro::Task<std::optional<int>> escolherIndicePainel(QWidget* contexto, std::vector<QString> rotulos, std::vector<bool> marcados,
                                                     std::optional<QString> titulo) {
  std::function<QWidget*(std::function<void(int)>)> construtor = [=](std::function<void(int)> fechar) -> QWidget* {
    auto* coluna = new ColunaPainel(420);
    auto* l = colunaDe(coluna);
    if (titulo) l->addWidget(new CabecalhoPainel(*titulo));
    auto* lista = new QWidget;
    auto* ll = colunaDe(lista);
    LinhaVorane* primeiraMarcada = nullptr;
    for (std::size_t i = 0; i < rotulos.size(); ++i) {
      // `marcados` may be shorter than `rotulos`; rows past its end count as unmarked. With three
      // labels and two marks, row 2 fails 2 < 2 and the vector is not read.
      const bool marcada = i < marcados.size() && marcados[i];
      const int indice = static_cast<int>(i);
      auto* linha = new LinhaVorane({.titulo = rotulos[i],
                                     .direita = marcada ? icones::iconeDe(Gx::check, tema::cor(tema::cores::acento), 24) : nullptr,
                                     .aoTocar = [fechar, indice] { fechar(indice); },
                                     .selecionada = marcada});
      // Several rows may be marked; the first one gets the keyboard.
      if (marcada && !primeiraMarcada) primeiraMarcada = linha;
      ll->addWidget(linha);
    }
    // Keeps the rows together at the top when the area is taller than the list.
    ll->addStretch(1);
    l->addWidget(new Rolagem(lista), 1);
    if (primeiraMarcada) focarDepois(primeiraMarcada);
    return coluna;
  };
  const componentes::OpcoesAbrirPainel opcoes{.fechavel = true, .largura = 420};
  const std::optional<int> r = co_await componentes::abrirPainel<int>(contexto, construtor, opcoes);
  co_return r;
}

// ---- Anchored menu ----

QCoro::Task<std::optional<int>> escolherIndiceAncorado(QWidget* contexto, std::vector<QString> rotulos, std::vector<bool> marcados) {
  Navegador* nav = contexto ? Navegador::de(contexto) : nullptr;
  // Leaves before any widget is created. The check for an empty list also protects the `front()`
  // call below, which needs at least one entry.
  if (!nav || rotulos.empty()) co_return std::nullopt;
  auto* menu = new MenuVorane;
  // The entries are built before the route that they must close, so they share this cell and it is
  // filled in later. The QPointer inside turns null if the route is destroyed.
  auto alvo = std::make_shared<QPointer<Rota>>();
  ItemMenuVorane* foco = nullptr;
  for (std::size_t i = 0; i < rotulos.size(); ++i) {
    const bool atual = i < marcados.size() && marcados[i];
    const int indice = static_cast<int>(i);
    // The index is boxed as an int, matching the `empurrar<int>` that awaits it; change both types
    // together.
    auto* item = new ItemMenuVorane(rotulos[i], atual, [alvo, indice] { componentes::detalhe::fecharPainel(*alvo, std::any(indice)); });
    if (atual && !foco) foco = item;
    menu->adicionar(item);
  }
  // The keyboard starts on the current value (else on the first entry).
  menu->setFocusProxy(foco ? foco : menu->itens().front());
  Transicao transicao;
  transicao.entrada = 120ms;
  transicao.saida = 100ms;
  transicao.esmaecer = true;
  auto rota = std::make_unique<RotaPopup>(menu, OpcoesPopup{.nome = QStringLiteral("menu"),
                                                            .barreira = Qt::transparent,
                                                            .dispensavel = true,
                                                            .rotuloBarreira = Textos::de(contexto).t(QStringLiteral("fechar")),
                                                            .transicao = transicao,
                                                            .posicionar = posicoes::sob(*contexto)});
  *alvo = rota.get();
  // Moving `rota` leaves it empty, so its raw pointer has to be stored in `alvo` before this line.
  const std::optional<int> r = co_await nav->empurrar<int>(std::move(rota));
  co_return r;
}

}  // namespace controles::detalhe

ItemMenuVorane::ItemMenuVorane(QString rotulo, bool atual, std::function<void()> aoEscolher, QWidget* pai)
    : ControleVorane(pai), _rotulo(std::move(rotulo)), _atual(atual), _aoEscolher(std::move(aoEscolher)) {
  setFixedHeight(48);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setAccessibleName(_rotulo);
  // Has to come after `_aoEscolher` is set, because `ativo()` reads it. During the base
  // constructor a virtual call would not reach this class's override.
  atualizarAtivo();
}

// Shared by `sizeHint` and `paintEvent`, so the measured label and the drawn one use the same
// font.
tema::EstiloTexto ItemMenuVorane::estilo() const {
  return tema::corpoEstilo(13.5, {.altura = 1.3, .cor = tema::cor(_atual ? tema::cores::acento : tema::cores::textoClaro), .peso = 500});
}

void ItemMenuVorane::estadoAcessivel(QAccessible::State& estado) const {
  ControleVorane::estadoAcessivel(estado);
  // Set on every entry, so that assistive tools can tell an unchecked entry from one that has no
  // checked state.
  estado.checkable = true;
  estado.checked = _atual;
}

// The 32 is the 16 of padding that `paintEvent` leaves on each side. A label 80.3 wide rounds up
// to 81 and asks for 113; rounding down could clip it.
QSize ItemMenuVorane::sizeHint() const { return {static_cast<int>(std::ceil(tema::larguraTexto(estilo(), _rotulo))) + 32, 48}; }

QSize ItemMenuVorane::minimumSizeHint() const { return {48, 48}; }

void ItemMenuVorane::acao() {
  if (_aoEscolher) _aoEscolher();
}

void ItemMenuVorane::keyPressEvent(QKeyEvent* e) {
  const int k = e->key();
  if (k == Qt::Key_Up || k == Qt::Key_Down) {
    // The entries are siblings in the menu's column.
    const auto irmaos = parentWidget() ? parentWidget()->findChildren<ItemMenuVorane*>(Qt::FindDirectChildrenOnly)
                                       : QList<ItemMenuVorane*>{};
    const qsizetype i = irmaos.indexOf(this);
    const qsizetype j = k == Qt::Key_Down ? i + 1 : i - 1;
    // Movement stops at the ends without wrapping: Up on entry 0 gives j = -1 and nothing moves.
    // The key is accepted even so, which keeps it from reaching the scroll area around the
    // entries.
    if (i >= 0 && j >= 0 && j < irmaos.size()) irmaos[j]->setFocus(Qt::TabFocusReason);
    e->accept();
    return;
  }
  ControleVorane::keyPressEvent(e);
}

// Because focus follows the pointer, Up and Down continue from the entry last hovered.
void ItemMenuVorane::enterEvent(QEnterEvent* e) {
  ControleVorane::enterEvent(e);
  // The pointer takes the highlight, as the keyboard does.
  if (ativo()) setFocus(Qt::MouseFocusReason);
}

void ItemMenuVorane::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::TextAntialiasing);
  const QRectF r = rect();
  // Pressed is tested first, as a pressed entry is usually focused or hovered too and would
  // otherwise get the weaker tint.
  if (pressionado()) p.fillRect(r, tema::cor(tema::cores::acento, 0.18));
  else if (hasFocus() || sobre()) p.fillRect(r, tema::cor(tema::cores::acento, 0.1));
  tema::desenharTexto(p, r.adjusted(16, 0, -16, 0), estilo(), _rotulo, Qt::AlignLeft | Qt::AlignVCenter, 1);
}

MenuVorane::MenuVorane(QWidget* pai) : QWidget(pai) {
  _coluna = new QWidget;
  // The column gets its layout before it enters the scroll area, as QScrollArea expects of its
  // content.
  auto* l = colunaDe(_coluna);
  l->setContentsMargins(0, 0, 0, 0);
  auto* rolagem = new Rolagem(_coluna);
  auto* externo = colunaDe(this);
  // These margins reappear in `sizeHint` as + 2 across and + 16 down; change them together.
  externo->setContentsMargins(1, 8, 1, 8);
  externo->addWidget(rolagem);
}

// Adding to the layout makes the column the parent and owner of `item`; `_itens` holds plain
// pointers in the same order. `item` must not be null, since `sizeHint` dereferences each one.
void MenuVorane::adicionar(ItemMenuVorane* item) {
  static_cast<QVBoxLayout*>(_coluna->layout())->addWidget(item);
  _itens.push_back(item);
  updateGeometry();
}

QSize MenuVorane::sizeHint() const {
  int w = 112;
  for (const ItemMenuVorane* i : _itens) w = std::max(w, i->sizeHint().width());
  // Three entries, the widest 150, give 152 by 160. A single entry 80 wide is raised to the floor
  // of 112 and gives 114 by 64.
  return {w + 2, 48 * static_cast<int>(_itens.size()) + 16};
}

void MenuVorane::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The half-pixel inset puts a one-pixel outline on pixel centres, so antialiasing does not smear
  // it over two rows.
  tema::pintarPainel(p, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), tema::cor(tema::cores::superficie, 0.98), tema::cor(tema::cores::borda), 8);
}

// ---- Prismas confirmation ----

namespace componentes {

QCoro::Task<bool> confirmarGastoPrismas(QWidget* contexto, std::function<void()> abrirLoja, QString item, int preco, int saldo) {
  const Textos tx = Textos::de(contexto);
  // A balance equal to the price is enough. Both amounts are the ones passed in and are not read
  // again while the panel is open.
  const bool curto = saldo < preco;
  // Widened before subtracting, so that extreme values cannot overflow an int. A price of 500 with
  // a balance of 320 gives 180; the result is shown only when the balance is short.
  const std::int64_t faltam = static_cast<std::int64_t>(preco) - static_cast<std::int64_t>(saldo);
  std::function<QWidget*(std::function<void(QString)>)> construtor = [=](std::function<void(QString)> fechar) -> QWidget* {
    auto* coluna = new ColunaPainel(460);
    auto* l = colunaDe(coluna);
    l->addWidget(new CabecalhoPainel(tx.t(QStringLiteral("confirmar_compra")), new IconeMoeda(QStringLiteral("prismas"), 28)));
    l->addWidget(new TextoVorane(item, tema::corpoEstilo(16, {.peso = 700})));
    l->addSpacing(10);
    auto* linhaPreco = new QHBoxLayout;
    linhaPreco->setSpacing(0);
    linhaPreco->addWidget(new IconeMoeda(QStringLiteral("prismas"), 30), 0, Qt::AlignVCenter);
    linhaPreco->addSpacing(8);
    auto* valor = new TextoVorane(tx.n(preco), tema::tituloEstilo(30, {.cor = tema::cor(tema::cores::roxoClaro)}));
    valor->setObjectName(QStringLiteral("preco"));
    valor->definirMaxLinhas(1);
    // Stops the price from growing past its text, which leaves the rest of the row to the balance
    // label with its stretch of 1.
    valor->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    linhaPreco->addWidget(valor, 0, Qt::AlignVCenter);
    linhaPreco->addSpacing(14);
    auto* saldoTexto = new TextoVorane(tx.t(QStringLiteral("saldo_x"), {{QStringLiteral("n"), tx.n(saldo)}}),
                                       tema::corpoEstilo(14, {.cor = tema::cor(tema::cores::textoApagado)}));
    saldoTexto->setObjectName(QStringLiteral("saldo"));
    linhaPreco->addWidget(saldoTexto, 1, Qt::AlignVCenter);
    l->addLayout(linhaPreco);
    if (curto) {
      l->addSpacing(8);
      auto* falta = new TextoVorane(tx.t(QStringLiteral("faltam_prismas"), {{QStringLiteral("n"), tx.n(static_cast<double>(faltam))}}),
                                    tema::corpoEstilo(14, {.cor = tema::cor(tema::cores::erro), .peso = 700}));
      falta->setObjectName(QStringLiteral("faltam"));
      l->addWidget(falta);
    }
    l->addSpacing(14);
    auto* fluxo = botoesNoFim();
    // Cancelling closes with the empty word, which counts as no answer.
    fluxo->addWidget(new BotaoVorane({.rotulo = tx.t(QStringLiteral("cancelar")),
                                      .aoTocar = [fechar] { fechar(QString()); },
                                      .estilo = EstiloBotao::secundario}));
    // The second button is either the shop or the confirmation, so "ok" cannot be returned while
    // the balance is short.
    if (curto) {
      fluxo->addWidget(new BotaoVorane({.rotulo = tx.t(QStringLiteral("pegar_mais")),
                                        .aoTocar = [fechar] { fechar(QStringLiteral("loja")); },
                                        .estilo = EstiloBotao::prisma,
                                        .icone = new IconeMoeda(QStringLiteral("prismas"), 18)}));
    } else {
      fluxo->addWidget(new BotaoVorane({.rotulo = tx.t(QStringLiteral("usar_prismas"), {{QStringLiteral("n"), tx.n(preco)}}),
                                        .aoTocar = [fechar] { fechar(QStringLiteral("ok")); },
                                        .estilo = EstiloBotao::prisma}));
    }
    l->addLayout(fluxo);
    return coluna;
  };
  const OpcoesAbrirPainel opcoes{.fechavel = true, .largura = 460};
  const std::optional<QString> r = co_await abrirPainel<QString>(contexto, construtor, opcoes);
  // The shop opens once the panel has gone.
  if (r == QStringLiteral("loja") && abrirLoja) abrirLoja();
  // An empty optional equals no word, so dismissing, cancelling and going to the shop all give
  // false. After a visit to the shop the caller has to ask again.
  co_return r == QStringLiteral("ok");
}

}  // namespace componentes
