/*
 * Draws the guide screen: a column of sections, a column of entries for the sections that have
 * them, and the page. A tap on an item goes through `abrirSecao` or `escolher`, which set `_secao`
 * and `_sel` and then call `_construir`; a change in the guide content or the locale ends there
 * too. `_construir` asks `_conteudo` for a new page each time, but keeps the entry list and the
 * page's scroll view while they still match the selection. Column widths take another path: the
 * body reports its width on each resize and `_dispor` picks the compact or wide sizes.
 */
#include "src/telas/colecao/wiki.hpp"

#include "src/estado/jogo.hpp"
#include "src/l10n/i18n_central.hpp"
#include "src/l10n/textos.hpp"
#include "src/servicos/guia_conteudo.hpp"
#include "ui/kit/arte_elementos.hpp"
#include "ui/kit/icones.hpp"
#include "ui/kit/moldura.hpp"
#include "ui/kit/tema.hpp"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextLayout>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

using tema::cores::acento;
using tema::cores::ouro;
using tema::cores::textoClaro;
using tema::cores::textoApagado;
using tema::cores::superficie;

QColor c(QRgb argb, double opacidade = 1.0) { return tema::cor(argb, opacidade); }

// A body that tells its owner the width it was given.
class CorpoWiki final : public QWidget {
public:
  explicit CorpoWiki(std::function<void(int)> aoMedir) : _aoMedir(std::move(aoMedir)) {}

protected:
  // Runs for height changes too, so the callback must be cheap when the width is the same;
  // `_dispor` returns early then. The callback is called unchecked and must not be empty.
  void resizeEvent(QResizeEvent* e) override {
    QWidget::resizeEvent(e);
    _aoMedir(e->size().width());
  }

private:
  std::function<void(int)> _aoMedir;
};

QScrollArea* rolagemVertical(const QString& nome) {
  auto* r = new QScrollArea;
  r->setObjectName(nome);
  r->setFrameShape(QFrame::NoFrame);
  // The content follows the viewport's width, so long texts wrap and grow downwards instead of
  // needing the sideways bar that is turned off below.
  r->setWidgetResizable(true);
  r->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  r->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
  // The sheet above reaches the scroll bar too, which then drew as bare outlined boxes.
  return r;
}

// Only the colour depends on `sel`. Size and weight stay the same, so selecting a section never
// changes its measured height and `definir` needs no new layout for it.
tema::EstiloTexto estiloRotuloSecao(bool sel) { return tema::corpoEstilo(13.5, {.cor = c(sel ? textoClaro : textoApagado), .peso = 700}); }
tema::EstiloTexto estiloTituloLista(bool sel) { return tema::corpoEstilo(13.5, {.cor = c(sel ? ouro : textoClaro), .peso = 700}); }

TextoVorane* texto(const QString& t, const tema::EstiloTexto& e) { return new TextoVorane(t, e); }

// Takes the task by value so that it lives in this coroutine's frame until it ends. The result is
// dropped and any exception stops here, so a failed load leaves the screen with the content it
// already has.
QCoro::Task<> semFalhar(QCoro::Task<std::optional<Json>> tarefa) {
  try {
    co_await std::move(tarefa);
  } catch (...) {
  }
}

}  // namespace

// ---- _ItemSecao ----

_ItemSecao::_ItemSecao(Gx glifo, QString rotulo, bool selecionado, std::function<void()> aoTocar, QWidget* pai)
    : ControleVorane(pai),
      _glifo(glifo),
      _rotulo(std::move(rotulo)),
      _selecionado(selecionado),
      _aoTocar(std::move(aoTocar)),
      _transicao(duracaoMs, QEasingCurve::OutCubic, this, [this] { update(); }) {
  // The transition value is 0 for a plain item and 1 for a selected one; `paintEvent` uses it as
  // the mixing factor for background, bar and icon.
  _transicao.pular(_selecionado ? 1 : 0);
  QSizePolicy pol(QSizePolicy::Preferred, QSizePolicy::Fixed);
  // Without this flag a layout would not ask `heightForWidth`, and a label that wraps to two lines
  // would not get its extra height.
  pol.setHeightForWidth(true);
  setSizePolicy(pol);
  atualizarAtivo();
}

// Called for every section on each `_construir`, so it compares before acting. Only a new label
// can change the height and needs `updateGeometry`; a new selection just moves the transition.
void _ItemSecao::definir(QString rotulo, bool selecionado) {
  if (rotulo != _rotulo) {
    _rotulo = std::move(rotulo);
    updateGeometry();
  }
  if (selecionado != _selecionado) {
    _selecionado = selecionado;
    _transicao.ir(_selecionado ? 1 : 0);
  }
  update();
}

void _ItemSecao::estadoAcessivel(QAccessible::State& estado) const {
  ControleVorane::estadoAcessivel(estado);
  estado.selectable = true;
  estado.selected = _selecionado;
}

int _ItemSecao::heightForWidth(int largura) const {
  // Left margin 12, icon 20, gap 10 and right margin 8: a width of 180 leaves 130 for the text.
  // `paintEvent` uses the same numbers and the same two-line limit, so change both together.
  const double texto = std::max(20.0, largura - 12.0 - 20 - 10 - 8);
  const QSizeF m = tema::medirTexto(estiloRotuloSecao(_selecionado), _rotulo, texto, 2);
  // Adds 16 of padding but never goes below 44: text 20 high gives 36 and so 44, text 40 high
  // gives 56.
  return std::max(44, static_cast<int>(std::ceil(m.height() + 16)));
}

QSize _ItemSecao::sizeHint() const { return {180, heightForWidth(180)}; }
QSize _ItemSecao::minimumSizeHint() const { return {80, 44}; }

void _ItemSecao::acao() {
  if (_aoTocar) _aoTocar();
}

void _ItemSecao::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const double t = _transicao.suavizado();
  const QRectF r(rect());
  p.fillRect(r, tema::misturar(c(superficie, 0.7), c(acento, 0.14), t));
  if (t > 0) p.fillRect(QRectF(0, 0, 3, r.height()), c(acento, t));
  const QColor corIcone = tema::misturar(c(textoApagado), c(acento), t);
  icones::desenhar(p, _glifo, QRectF(12, (r.height() - 20) / 2, 20, 20), corIcone);
  const double x = 12 + 20 + 10;
  tema::desenharTexto(p, QRectF(x, 0, r.width() - x - 8, r.height()), estiloRotuloSecao(_selecionado), _rotulo,
                      Qt::AlignLeft | Qt::AlignVCenter, 2);
  desenharFoco(p, [&] {
    QPainterPath f;
    f.addRect(r.adjusted(1, 1, -1, -1));
    return f;
  }());
}

// ---- _ItemLista ----

_ItemLista::_ItemLista(QString titulo, std::optional<QString> arte, bool selecionado, std::function<void()> aoTocar, QWidget* pai)
    : ControleVorane(pai), _titulo(std::move(titulo)), _arte(std::move(arte)), _selecionado(selecionado), _aoTocar(std::move(aoTocar)) {
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  if (_arte) {
    auto* img = new ImagemArte({.caminho = *_arte, .ajuste = AjusteArte::cobrir, .largura = 32, .altura = 32}, this);
    // The picture is a child lying over the row; without this, a click on it would be delivered to
    // the picture before the item.
    img->setAttribute(Qt::WA_TransparentForMouseEvents);
    _imagem = img;
  }
  atualizarAtivo();
}

void _ItemLista::definirSelecionado(bool selecionado) {
  if (selecionado == _selecionado) return;
  _selecionado = selecionado;
  update();
}

void _ItemLista::estadoAcessivel(QAccessible::State& estado) const {
  ControleVorane::estadoAcessivel(estado);
  estado.selectable = true;
  estado.selected = _selecionado;
}

QSize _ItemLista::sizeHint() const { return {190, 44}; }
QSize _ItemLista::minimumSizeHint() const { return {60, 44}; }

void _ItemLista::acao() {
  if (_aoTocar) _aoTocar();
}

void _ItemLista::resizeEvent(QResizeEvent*) {
  // No layout manages the picture, so it is placed by hand. In a row 44 high it sits at y = 6, and
  // its right edge at 40 leaves a gap of 10 before the title, which `paintEvent` starts at 50.
  if (_imagem) _imagem->setGeometry(8, (height() - 32) / 2, 32, 32);
}

void _ItemLista::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QRectF r(rect());
  if (_selecionado) p.fillRect(r, c(ouro, 0.14));
  const double x = _arte ? 8 + 32 + 10 : 10;
  tema::desenharTexto(p, QRectF(x, 0, r.width() - x - 8, r.height()), estiloTituloLista(_selecionado), _titulo,
                      Qt::AlignLeft | Qt::AlignVCenter, 1);
  QPainterPath f;
  f.addRect(r.adjusted(1, 1, -1, -1));
  desenharFoco(p, f);
}

// ---- _ParagrafoDuplo ----

namespace {

// The two runs laid out in `largura`, each line `alturaLinha` high (the text centred in it);
// gives the height used.
double disporDuplo(QTextLayout& layout, double largura, double alturaLinha) {
  layout.beginLayout();
  double y = 0;
  for (;;) {
    QTextLine linha = layout.createLine();
    if (!linha.isValid()) break;
    // The minimum of 10 keeps a usable line width when a layout asks for the height at zero or a
    // tiny width.
    linha.setLineWidth(std::max(10.0, largura));
    const double altura = std::max(alturaLinha, linha.height());
    linha.setPosition(QPointF(0, y + (altura - linha.height()) / 2));
    y += altura;
  }
  layout.endLayout();
  return y;
}

}  // namespace

_ParagrafoDuplo::_ParagrafoDuplo(QString primeiro, QColor corPrimeiro, QString segundo, QColor corSegundo, double tamanho, QWidget* pai)
    : QWidget(pai), _primeiro(std::move(primeiro)), _segundo(std::move(segundo)), _cor1(std::move(corPrimeiro)), _cor2(std::move(corSegundo)),
      _tamanho(tamanho) {
  QSizePolicy pol(QSizePolicy::Preferred, QSizePolicy::Preferred);
  pol.setHeightForWidth(true);
  setSizePolicy(pol);
  // The text is painted by hand, with no label inside, so the accessible name is what gives it to
  // a screen reader.
  setAccessibleName(texto());
}

namespace {
void prepararDuplo(QTextLayout& layout, const QString& a, const QString& b, double tamanho) {
  const tema::EstiloTexto corpo = tema::corpoEstilo(tamanho, {.altura = 1.5});
  const tema::EstiloTexto forte = tema::corpoEstilo(tamanho, {.altura = 1.5, .peso = 800});
  // The runs are joined as they are, so any space between them must already be in one of the
  // strings. With runs of 3 and 4 characters, the bold range covers positions 0 to 2.
  layout.setText(a + b);
  layout.setFont(corpo.fonte);
  QTextCharFormat f1;
  f1.setFont(forte.fonte);
  QTextLayout::FormatRange r1{0, static_cast<int>(a.size()), f1};
  // The weight has to be set for measuring as well: bold letters can be wider and move the line
  // breaks.
  layout.setFormats({r1});
  QTextOption op;
  op.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(op);
}
}  // namespace

// Lays the text out again on each call and caches nothing. It shares both helpers with
// `paintEvent`, so the height reserved follows the same line rules as the drawing.
int _ParagrafoDuplo::heightForWidth(int largura) const {
  QTextLayout layout;
  prepararDuplo(layout, _primeiro, _segundo, _tamanho);
  return static_cast<int>(std::ceil(disporDuplo(layout, largura, tema::corpoEstilo(_tamanho, {.altura = 1.5}).alturaLinha())));
}

QSize _ParagrafoDuplo::sizeHint() const { return {400, heightForWidth(400)}; }

void _ParagrafoDuplo::paintEvent(QPaintEvent*) {
  QPainter p(this);
  QTextLayout layout;
  prepararDuplo(layout, _primeiro, _segundo, _tamanho);
  QTextCharFormat f1, f2;
  f1.setFont(tema::corpoEstilo(_tamanho, {.peso = 800}).fonte);
  f1.setForeground(_cor1);
  f2.setForeground(_cor2);
  // Replaces the formats set by `prepararDuplo`, which is why the bold font is given again beside
  // the colours. It must come before `disporDuplo`, as the lines are broken with the formats in
  // force then.
  layout.setFormats({QTextLayout::FormatRange{0, static_cast<int>(_primeiro.size()), f1},
                     QTextLayout::FormatRange{static_cast<int>(_primeiro.size()), static_cast<int>(_segundo.size()), f2}});
  disporDuplo(layout, width(), tema::corpoEstilo(_tamanho, {.altura = 1.5}).alturaLinha());
  p.setPen(_cor2);
  layout.draw(&p, QPointF(0, 0));
}

// ---- TelaWiki: sections and text helpers ----

const std::array<TelaWiki::Secao, 11>& TelaWiki::secoes() {
  // The order here is the order of the section column, and `_construir` pairs entry i with
  // `_itensSecao[i]`. The third field is a text key, translated only when the items are filled.
  static const std::array<Secao, 11> s{{
      {"campeoes", Gx::herois, "cn_campeoes"},
      {"modos", Gx::preparar, "cn_modos"},
      {"mapa", Gx::temporada, "cn_mapa"},
      {"itens", Gx::loja, "cn_itens"},
      {"ranqueada", Gx::ranking, "cn_ranqueada"},
      {"conduta", Gx::escudo, "cn_conduta"},
      {"politicas", Gx::cadeado, "cn_politicas"},
      {"como_jogar", Gx::guia, "wk_como_jogar"},
      {"progresso", Gx::estrela, "wk_progresso"},
      {"glossario", Gx::info, "wk_glossario"},
      {"faq", Gx::suporte, "wk_faq"},
  }};
  return s;
}

bool TelaWiki::temEntradas(const QString& secao) {
  return secao == QLatin1String("campeoes") || secao == QLatin1String("modos") || secao == QLatin1String("mapa") ||
         secao == QLatin1String("itens");
}

QString TelaWiki::secaoInicial(const std::optional<QString>& pedida) {
  // Only an exact id from the table is accepted; no id or an unknown one opens "como_jogar".
  // `abrirSecao` makes no such check, and the section items pass it ids from the table.
  if (pedida)
    for (const Secao& s : secoes())
      if (*pedida == QLatin1String(s.id)) return *pedida;
  return QStringLiteral("como_jogar");
}

QWidget* TelaWiki::_titulo(const QString& t, std::optional<QColor> cor) {
  return texto(t.toUpper(), tema::tituloEstilo(19, {.cor = cor.value_or(c(acento))}));
}

QWidget* TelaWiki::_sub(const QString& t) { return texto(t, tema::tituloEstilo(14.5, {.cor = c(ouro)})); }

QWidget* TelaWiki::_par(const QString& t) { return texto(t, tema::corpoEstilo(14.5, {.altura = 1.5})); }

QWidget* TelaWiki::_linhaIcone(const QString& arte, const QString& titulo, const QString& t) {
  auto* linha = new QWidget;
  auto* h = new QHBoxLayout(linha);
  h->setContentsMargins(0, 4, 0, 4);
  h->setSpacing(12);
  auto* reserva = new QWidget;
  auto* centro = new QHBoxLayout(reserva);
  centro->setContentsMargins(0, 0, 0, 0);
  // The glyph is centred in a widget of its own, so that widget can fill the 40 by 40 box while
  // the icon stays 24.
  centro->addWidget(new IconeVorane({.glifo = Gx::raio, .tamanho = 24, .cor = c(acento)}), 0, Qt::AlignCenter);
  auto* img = new ImagemArte({.caminho = arte, .reserva = reserva, .ajuste = AjusteArte::conter, .largura = 40, .altura = 40});
  img->setFixedSize(40, 40);
  h->addWidget(img, 0, Qt::AlignTop);
  auto* coluna = new QVBoxLayout;
  coluna->setSpacing(2);
  coluna->addWidget(texto(titulo, tema::tituloEstilo(14.5, {.cor = c(ouro)})));
  coluna->addWidget(texto(t, tema::corpoEstilo(13.5, {.altura = 1.4})));
  h->addLayout(coluna, 1);
  return linha;
}

// Keeps the order of the blocks and skips empty parts, so a block gives no widget, one or two.
// They have no parent yet; the caller must put them in a layout.
std::vector<QWidget*> TelaWiki::_blocos(const QString& secao, const QString& lingua) {
  std::vector<QWidget*> r;
  for (const auto& [titulo, t] : GuiaConteudo::blocos(secao, lingua)) {
    if (!titulo.isEmpty()) r.push_back(_sub(titulo));
    if (!t.isEmpty()) r.push_back(_par(t));
  }
  return r;
}

// ---- TelaWiki: the screen ----

TelaWiki::TelaWiki(Jogo& jogo_, std::optional<QString> secao_, QWidget* pai)
    : QWidget(pai), jogo(jogo_), secao(std::move(secao_)), _secao(secaoInicial(secao)) {
  // `_secao` is worked out from the member `secao`, since the parameter has been moved from by
  // then. The class must therefore declare `secao` before `_secao`.
  setObjectName(QStringLiteral("tela-wiki"));
  setLocale(I18nCentral::localeDe(jogo.lingua));
  // `_dispor` uses `_colSecoes` and `_colEntradas` unchecked, so both must exist before the body
  // gets its first resize event.
  auto* corpo = new CorpoWiki([this](int largura) { _dispor(largura); });
  _corpo = corpo;
  auto* linha = new QHBoxLayout(corpo);
  linha->setContentsMargins(0, 0, 0, 0);
  linha->setSpacing(8);

  _colSecoes = rolagemVertical(QStringLiteral("wiki-secoes"));
  auto* lista = new QWidget;
  auto* v = new QVBoxLayout(lista);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(4);
  for (const Secao& s : secoes()) {
    const QString id = QString::fromLatin1(s.id);
    // The label starts empty and is filled by the first `_construir`. The callback copies `id`, as
    // it outlives the loop.
    auto* item = new _ItemSecao(s.glifo, QString(), id == _secao, [this, id] { abrirSecao(id); });
    _itensSecao.push_back(item);
    v->addWidget(item);
  }
  v->addStretch(1);
  _colSecoes->setWidget(lista);
  linha->addWidget(_colSecoes);

  _listaEntradas = rolagemVertical(QStringLiteral("wiki-entradas"));
  _colEntradas = new PainelVorane(_listaEntradas, {.recuo = {6, 6, 6, 6}});
  linha->addWidget(_colEntradas);

  _colPagina = new PainelVorane(nullptr, {});
  linha->addWidget(_colPagina, 1);

  _tela = new TelaVorane({.titulo = Textos::de(this).t(QStringLiteral("cn_titulo")), .corpo = corpo, .semMoedas = true}, this);
  auto* raiz = new QVBoxLayout(this);
  raiz->setContentsMargins(0, 0, 0, 0);
  raiz->addWidget(_tela);

  // Connected after the columns exist, because `_mudou` rebuilds at once, and before the load
  // starts, so a change signalled early is not missed.
  _ouvinte = connect(&GuiaConteudo::atual(), &NotificadorBase::mudou, this, &TelaWiki::_mudou);
  // Nobody waits for this task: QCoro lets the coroutine run on after the task object is gone. The
  // first page is built below with whatever content is there.
  [[maybe_unused]] auto carga = semFalhar(GuiaConteudo::carregar(jogo.api));
  // A starting width, so the columns have their sizes before the first real resize corrects them.
  _dispor(1280);
  _construir();
}

// Cuts the link before the members are destroyed; Qt's own disconnect would only come later, in
// the QObject destructor.
TelaWiki::~TelaWiki() { disconnect(_ouvinte); }

QWidget* TelaWiki::colunaSecoes() const { return _colSecoes; }
// `isHidden` tells only whether the column itself was hidden, so the answer also holds while the
// whole screen is not yet visible.
QWidget* TelaWiki::colunaEntradas() const { return _colEntradas->isHidden() ? nullptr : _colEntradas; }
QWidget* TelaWiki::colunaPagina() const { return _colPagina; }

void TelaWiki::abrirSecao(const QString& id) {
  _secao = id;
  _sel = 0;
  _construir();
}

void TelaWiki::escolher(int indice) {
  _sel = indice;
  _construir();
}

void TelaWiki::_mudou() { _construir(); }

void TelaWiki::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  // `setLocale` in the constructor can send this event before any column exists; the check on
  // `_tela` keeps `_construir` from running that early.
  if (e->type() == QEvent::LocaleChange && _tela) _construir();
}

void TelaWiki::_dispor(int largura) {
  const bool compacta = largura < larguraCompacta;
  // The minimum width shows whether the sizes were ever applied, so the first call goes through
  // even if the mode equals the initial `_compacta`.
  if (compacta == _compacta && _colSecoes->width() > 0 && _colSecoes->minimumWidth() == larguraSecoes(compacta)) return;
  _compacta = compacta;
  _colSecoes->setFixedWidth(larguraSecoes(compacta));
  _colEntradas->setFixedWidth(larguraEntradas(compacta));
}

void TelaWiki::_montarEntradas(const std::vector<Entrada>& entradas) {
  auto* lista = new QWidget;
  auto* v = new QVBoxLayout(lista);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(2);
  // These pointers lead into the old list, which is deleted below, so they are dropped first.
  _itensLista.clear();
  for (std::size_t i = 0; i < entradas.size(); ++i) {
    const int indice = static_cast<int>(i);
    auto* item = new _ItemLista(entradas[i].titulo, entradas[i].arte, indice == _sel, [this, indice] { escolher(indice); });
    _itensLista.push_back(item);
    v->addWidget(item);
  }
  v->addStretch(1);
  // `takeWidget` hands ownership back, so the old list must be deleted here. The first time it
  // gives null, which `delete` accepts.
  delete _listaEntradas->takeWidget();
  _listaEntradas->setWidget(lista);
  _listaEntradas->verticalScrollBar()->setValue(0);
}

void TelaWiki::_construir() {
  ++_construcoes;
  const Textos tx = Textos::de(this);
  const QString lingua = tx.idioma();
  Conteudo conteudo = _conteudo(tx, lingua);

  for (std::size_t i = 0; i < _itensSecao.size(); ++i) {
    const Secao& s = secoes()[i];
    _itensSecao[i]->definir(tx.t(QString::fromLatin1(s.rotulo)), _secao == QLatin1String(s.id));
  }
  if (conteudo.entradas) {
    // Moving from "campeoes" to "itens" builds a new list, while tapping another entry only moves
    // the highlight. Reuse keeps the list's scroll place and also the tapped item, whose own
    // callback is still running at that point.
    if (_secaoLista != _secao || _linguaLista != lingua || _itensLista.size() != conteudo.entradas->size()) {
      _secaoLista = _secao;
      _linguaLista = lingua;
      _montarEntradas(*conteudo.entradas);
    } else {
      for (std::size_t i = 0; i < _itensLista.size(); ++i) _itensLista[i]->definirSelecionado(static_cast<int>(i) == _sel);
    }
    _colEntradas->show();
  } else {
    _colEntradas->hide();
    if (!_itensLista.empty()) {
      delete _listaEntradas->takeWidget();
      _itensLista.clear();
      // With no section remembered, going from "itens" to "faq" and back builds the list again.
      _secaoLista.clear();
    }
  }

  // The page's scroll view is identified by section and entry: another key starts a new view
  // at the top; the same key keeps its place.
  const QString chave = _secao + QLatin1Char(':') + QString::number(_sel);
  auto* pagina = conteudo.pagina;
  // Going from "itens:0" to "itens:3" opens a new view, while a content change with "itens:3"
  // still open takes the other branch. The second test covers the first build.
  if (chave != _chave || !_rolagem) {
    _chave = chave;
    auto* nova = rolagemVertical(QStringLiteral("wiki-pagina"));
    nova->setWidget(pagina);
    _colPagina->definirFilho(nova);
    _rolagem = nova;
  } else {
    // Read before the page is taken out, since the bar's range, and with it the value, follows the
    // content.
    const int posicao = _rolagem->verticalScrollBar()->value();
    delete _rolagem->takeWidget();
    _rolagem->setWidget(pagina);
    // Back to the same place once the new page is laid out.
    QPointer<QScrollArea> rolagem(_rolagem);
    // A scroll bar clamps its value to the current range, so restoring 600 before the page has its
    // height could end at 0. If the new page only scrolls to 400, it stops there. The view is also
    // the timer's context, so nothing runs once it is gone.
    QTimer::singleShot(0, _rolagem, [rolagem, posicao] {
      if (rolagem) rolagem->verticalScrollBar()->setValue(posicao);
    });
  }
  _pagina = pagina;
}
