/*
 * Draws the hero grid of hero select: a strip of role filters or a search field on top, and below
 * it the scrolling tiles or an empty-state message. Taps and typing change nothing here by
 * themselves; they go out through the callbacks in the parameters, and the caller answers with
 * `definir` carrying the new role, search text or focus. Each `definir` stores the parameters and
 * runs `aplicar`, which filters the heroes, refreshes the strip and labels, then lays out through
 * `posicionar` and lets `mostrarFoco` schedule a scroll to the focused tile. The tile surface and
 * its accessibility nodes keep no copy of the heroes but read the grid's visible list and
 * parameters whenever asked, so a tile index is only meaningful until the next filtering.
 */
#include "src/partida/escolha/grade_herois.hpp"
#include "src/partida/escolha/comum.hpp"

#include "src/l10n/textos.hpp"
#include "src/servicos/som.hpp"
#include "src/widgets/icone_papel.hpp"
#include "ui/kit/animacoes.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/controles.hpp"
#include "ui/kit/icones.hpp"
#include "ui/kit/tema.hpp"
#include "ui/kit/texto_que_cabe.hpp"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEasingCurve>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

// Tile geometry in pixels: the cell is a 60 px square portrait with a 16 px name line under it,
// hence 76. With a gap of 4 and a margin of 3 on both sides, n columns take 64n + 2 px.
constexpr double kCelulaL = 60;
constexpr double kCelulaA = 76;
constexpr double kPasso = 4;
constexpr double kMargem = 3;
constexpr double kLinha = kCelulaA + kPasso;  // row pitch 80
constexpr double kTopo = 44;


// A free hero yields an empty string, which `rotuloAcessivel` relies on to leave out the comma and
// the status.
QString rotuloEstado(EstadoTile e, const Textos& t) {
  switch (e) {
    case EstadoTile::escolhido: return t.t(QStringLiteral("es_estado_escolhido"));
    case EstadoTile::banido: return t.t(QStringLiteral("es_estado_banido"));
    case EstadoTile::bloqueado: return t.t(QStringLiteral("es_estado_bloqueado"));
    case EstadoTile::livre: break;
  }
  return {};
}

Textos textosDe(const QString& lingua) { return Textos::de(QLocale(lingua)); }

// One tile as an accessibility node: a button, enabled only when the hero is free, selected when
// focused, labelled with its name and status.
class AcessoTile final : public QAccessibleInterface {
public:
  // The node is bound to a position, not to a hero: after a filter change the same node describes
  // whichever hero now stands at that index.
  AcessoTile(AreaGrade* area, int indice) : _area(area), _indice(indice) {}
  // Nodes outlive a shrinking list, so an index past the current count has to turn invalid. The
  // QPointer covers the surface being destroyed first.
  bool isValid() const override { return _area && _indice < _area->quantidade(); }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return _area ? _area->window()->windowHandle() : nullptr; }
  QAccessibleInterface* focusChild() const override { return nullptr; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessibleInterface* parent() const override { return _area ? QAccessible::queryAccessibleInterface(_area) : nullptr; }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QString text(QAccessible::Text t) const override {
    return t == QAccessible::Name && isValid() ? _area->rotuloAcessivel(_indice) : QString();
  }
  void setText(QAccessible::Text, const QString&) override {}
  // Accessibility wants screen coordinates, while `retangulo` answers in those of the scrolled
  // surface; mapping through the surface takes the scroll position into account.
  QRect rect() const override {
    if (!isValid()) return {};
    const QRect r = _area->retangulo(_indice);
    return QRect(_area->mapToGlobal(r.topLeft()), r.size());
  }
  QAccessible::Role role() const override { return QAccessible::Button; }
  QAccessible::State state() const override {
    QAccessible::State e;
    if (!isValid()) return e;
    e.disabled = _area->estado(_indice) != EstadoTile::livre;
    e.selectable = true;
    e.selected = _area->focado(_indice);
    return e;
  }

private:
  QPointer<AreaGrade> _area;
  int _indice;
};

// The tile surface as an accessibility node whose children are the visible tiles.
class AcessoArea final : public QAccessibleWidget {
public:
  explicit AcessoArea(AreaGrade* area) : QAccessibleWidget(area, QAccessible::List) {}
  int childCount() const override { return area()->quantidade(); }
  // Nodes are created on demand and strictly in order, so `_ids[i]` belongs to tile i. Asking
  // first for child 4 registers nodes 0 to 4. When the list shrinks the surplus ids stay for
  // reuse, and the bounds check keeps them from being handed out.
  QAccessibleInterface* child(int i) const override {
    if (i < 0 || i >= childCount()) return nullptr;
    while (static_cast<int>(_ids.size()) <= i) {
      auto* no = new AcessoTile(area(), static_cast<int>(_ids.size()));
      _ids.push_back(QAccessible::registerAccessibleInterface(no));
    }
    return QAccessible::accessibleInterface(_ids[i]);
  }
  // Looks only among nodes already created; a pointer that `child` never returned cannot be one of
  // them, so -1 is right for it.
  int indexOfChild(const QAccessibleInterface* c) const override {
    for (std::size_t i = 0; i < _ids.size(); ++i)
      if (QAccessible::accessibleInterface(_ids[i]) == c) return static_cast<int>(i);
    return -1;
  }
  // Registering handed the nodes to Qt's accessibility cache, so they are released by id here and
  // not deleted directly.
  ~AcessoArea() override {
    for (auto id : _ids) QAccessible::deleteAccessibleInterface(id);
  }

private:
  AreaGrade* area() const { return static_cast<AreaGrade*>(widget()); }
  mutable std::vector<QAccessible::Id> _ids;
};

// Qt offers every object to each installed factory; null for other types lets it go on to the next
// one.
QAccessibleInterface* fabricaArea(const QString&, QObject* o) {
  if (auto* a = qobject_cast<AreaGrade*>(o)) return new AcessoArea(a);
  return nullptr;
}

}  // namespace

// ---- GradeHerois ----

GradeHerois::GradeHerois(ParamsGrade params, QWidget* pai) : QWidget(pai) {
  setObjectName(QStringLiteral("grade-herois"));
  _faixa = new FaixaFiltros(this);
  _faixa->setObjectName(QStringLiteral("faixa-filtros"));
  _campo = new CampoVorane(controles::campoVorane(QString()), this);
  _campo->setObjectName(QStringLiteral("busca-herois"));
  _campo->hide();
  // `textEdited` fires for typing only, not for `setText`. That lets `definir` write the caller's
  // text into the field without sending it straight back as a new search.
  connect(_campo->editor(), &QLineEdit::textEdited, this, [this](const QString& t) {
    if (_params.aoBuscar) _params.aoBuscar(t);
  });
  // Clearing the editor from code emits no `textEdited`, so the button has to report the empty
  // search itself.
  auto* limpar = new IconeToque(Gx::fechar, {.aoTocar = [this] {
                                               _campo->editor()->clear();
                                               if (_params.aoBuscar) _params.aoBuscar(QString());
                                             },
                                             .cor = QColor::fromRgba(tema::cores::textoApagado),
                                             .tamanho = 22});
  _campo->definirFim(limpar);
  _botaoBusca = new IconeToque(Gx::busca, {.aoTocar = [this] { alternarBusca(); }, .tamanho = 20}, this);
  _rolador = new QScrollArea(this);
  _rolador->setFrameShape(QFrame::NoFrame);
  _rolador->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  _rolador->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  _rolador->verticalScrollBar()->setStyleSheet(QStringLiteral(
      "QScrollBar:vertical{width:3px;background:transparent;margin:0}"
      "QScrollBar::handle:vertical{background:%1;min-height:20px}"
      "QScrollBar::add-line,QScrollBar::sub-line{height:0}").arg(tema::corFolha(tema::cores::borda)));
  _rolador->setStyleSheet(QStringLiteral("QScrollArea{background:transparent}"));
  _rolador->viewport()->setAutoFillBackground(false);
  // Created without a parent because `setWidget` on the next line makes the scroll area its owner.
  _area = new AreaGrade(*this);
  _rolador->setWidget(_area);
  // The surface keeps the exact size `posicionar` gives it; a resizable widget would be stretched
  // to the viewport instead.
  _rolador->setWidgetResizable(false);
  _area->setAutoFillBackground(false);  // the scroll area turns it on
  _vazio = new EstadoVazio(QString(), Gx::colecao, nullptr, this);
  _vazio->hide();
  _animacao.setDuration(220);
  _animacao.setEasingCurve(QEasingCurve::OutCubic);
  connect(&_animacao, &QVariantAnimation::valueChanged, this,
          [this](const QVariant& v) { _rolador->verticalScrollBar()->setValue(qRound(v.toDouble())); });
  _campo->editor()->setText(params.busca);
  _params = std::move(params);
  // Recording the first focus keeps a following `definir` with the same hero from counting as a
  // focus change and clearing the filters.
  _focoAnterior = _params.foco;
  aplicar();
}

// Inverts the width of n columns, 64n + 2: take off both margins (6), add back the gap that the
// last column lacks (4), and divide by cell plus gap (64). A width of 360 gives 358 / 64 = 5.59,
// so 5 columns. These literals repeat the tile constants and must change with them. Narrow widths
// still get one column, which also keeps the row division in `posicionar` away from zero.
int GradeHerois::colunasPara(double largura) {
  return std::clamp(static_cast<int>(std::floor((largura - 6 + 4) / 64)), 1, 20);
}

// Matches a part of the name or title in any of the three languages, whichever one is on display,
// ignoring case and outer spaces. A blank search matches every hero.
bool GradeHerois::casa(const HeroiDef& h, const QString& busca) {
  const QString q = busca.trimmed().toLower();
  if (q.isEmpty()) return true;
  for (const TextoL* t : {&h.nome, &h.titulo})
    for (auto v : {t->pt, t->en, t->ja})
      if (deTexto(v).toLower().contains(q)) return true;
  return false;
}

// Keeps the order of the input and borrows its pointers, so the hero definitions have to outlive
// the list. No role means all roles.
std::vector<const HeroiDef*> GradeHerois::visiveis(const std::vector<const HeroiDef*>& herois, std::optional<Papel> papel,
                                                   const QString& busca) {
  std::vector<const HeroiDef*> r;
  for (const auto* h : herois)
    if ((!papel || h->papel == *papel) && casa(*h, busca)) r.push_back(h);
  return r;
}

// Moves the offset as little as possible: a tile above the view goes to its top edge, one below to
// its bottom edge, and a fully visible one leaves `o` as it was. With 5 columns, index 17 is in
// row 3, from y 243 to 319; a 200 px view at offset 0 scrolls to 319 - 200 = 119.
double GradeHerois::alvoRolagem(int indice, int colunas, double h, double o, double maximo) {
  const int linha = indice / std::max(1, colunas);
  const double t = linha * kLinha + kMargem;
  double alvo = o;
  if (t < o) alvo = t;
  else if (t + kCelulaA > o + h) alvo = t + kCelulaA - h;
  // The upper bound is raised to at least 0 because `std::clamp` is undefined when its bounds are
  // reversed.
  return std::clamp(alvo, 0.0, std::max(0.0, maximo));
}

int GradeHerois::colunas() const { return _area->colunas(); }
double GradeHerois::rolagem() const { return _rolador->verticalScrollBar()->value(); }
double GradeHerois::rolagemMaxima() const { return _rolador->verticalScrollBar()->maximum(); }

// The result is in the coordinates of the tile surface, not of this widget, and ignores scrolling.
// A hero that is filtered out gives an empty rectangle.
QRect GradeHerois::retanguloDe(const QString& heroi) const {
  for (std::size_t i = 0; i < _visiveis.size(); ++i)
    if (deTexto(_visiveis[i]->id) == heroi) return _area->retangulo(static_cast<int>(i));
  return {};
}

// The open or closed search is the grid's own state, not a parameter. Closing the field leaves the
// search text in force; `aplicar` then tints the search button with the accent colour to show it.
void GradeHerois::alternarBusca() {
  _buscando = !_buscando;
  _faixa->setVisible(!_buscando);
  _campo->setVisible(_buscando);
  if (_buscando) _campo->editor()->setFocus();
  aplicar();
}

void GradeHerois::definir(ParamsGrade params) {
  // Has to be compared before the new parameters are stored and `_focoAnterior` is overwritten.
  const bool focoMudou = params.foco != _focoAnterior;
  _params = std::move(params);
  _focoAnterior = _params.foco;
  // Writing equal text again would move the cursor to the end while the player is typing in the
  // middle of a word.
  if (_campo->editor()->text() != _params.busca) _campo->editor()->setText(_params.busca);
  if (focoMudou) {
    const HeroiDef& h = herois::heroiPorId(_params.foco.toStdString());
    // A newly focused hero that the role or search would hide gets the filters dropped. This
    // happens only when the focus changes, so the player may afterwards filter the focused hero
    // out.
    if ((_params.papel && *_params.papel != h.papel) || !casa(h, _params.busca)) {
      QPointer<GradeHerois> eu(this);
      // The callbacks make the caller call `definir` again, so they wait for the event loop
      // instead of running inside this call.
      QTimer::singleShot(0, this, [eu] {
        if (!eu || !eu->isVisible()) return;
        if (eu->_params.aoPapel) eu->_params.aoPapel(std::nullopt);
        // Checked again because the role callback may have destroyed the grid.
        if (eu && eu->_params.aoBuscar) eu->_params.aoBuscar(QString());
      });
    }
  }
  aplicar();
}

void GradeHerois::aplicar() {
  const Textos t = textosDe(_params.lingua);
  _visiveis = visiveis(_params.herois, _params.papel, _params.busca);
  _faixa->definir(_params.papel, _params.lingua, _params.aoPapel);
  auto deco = controles::campoVorane(t.t(QStringLiteral("es_buscar")));
  if (_campo->decoracao().rotulo != deco.rotulo) _campo->definirDecoracao(deco);
  if (auto* fim = qobject_cast<IconeToque*>(_campo->fim())) {
    auto p = fim->paramsIcone();
    p.rotulo = t.t(QStringLiteral("es_limpar_busca"));
    fim->definir(p);
  }
  _botaoBusca->definirGlifo(_buscando ? Gx::voltar : Gx::busca);
  _botaoBusca->definir({.aoTocar = [this] { alternarBusca(); },
                        .rotulo = t.t(_buscando ? QStringLiteral("voltar") : QStringLiteral("es_buscar")),
                        .cor = QColor::fromRgba(_params.busca.isEmpty() ? tema::cores::textoApagado : tema::cores::acento),
                        .tamanho = 20});
  const bool vazio = _visiveis.empty();
  if (vazio) {
    const QString texto = t.t(QStringLiteral("es_sem_resultado"));
    // The message is fixed when the widget is built, so a new text, such as after a language
    // change, needs a new widget. The constructor's widget has an empty text and is replaced at
    // the first empty result. The replacement starts hidden and without a place, which the
    // `setVisible` and `posicionar` calls below settle.
    if (_vazio->texto() != texto) {
      delete _vazio;
      _vazio = new EstadoVazio(texto, Gx::colecao, nullptr, this);
    }
  }
  _vazio->setVisible(vazio);
  _rolador->setVisible(!vazio);
  posicionar();
  _area->update();
}

void GradeHerois::resizeEvent(QResizeEvent*) {
  posicionar();
}

// Strip and search field share one rectangle since only one of them shows at a time. The 48 px
// button starts at -2 so that its centre falls on that of the 44 px row.
void GradeHerois::posicionar() {
  const int w = width();
  const int botao = 48;
  const QRect topo(0, 0, std::max(0, w - botao), static_cast<int>(kTopo));
  _faixa->setGeometry(topo);
  _campo->setGeometry(topo.adjusted(0, 0, -4, 0));
  _botaoBusca->setGeometry(w - botao, -2, botao, botao);
  const QRect resto(0, static_cast<int>(kTopo) + 4, w, std::max(0, height() - static_cast<int>(kTopo) - 4));
  _vazio->setGeometry(resto);
  const int c = colunasPara(w);
  // The column count goes in before the surface is sized and before `mostrarFoco`, because tile
  // positions and the scroll target are computed from it.
  _area->definirColunas(c);
  const int largura = static_cast<int>(larguraGrade(c));
  // Division rounded up: 11 heroes in 5 columns make 3 rows, 3 × 76 + 2 × 4 + 6 = 242 px high. An
  // empty list gives 0 rows and just the margins.
  const int linhas = (static_cast<int>(_visiveis.size()) + c - 1) / c;
  const int altura = static_cast<int>(linhas * kCelulaA + std::max(0, linhas - 1) * kPasso + 2 * kMargem);
  // The extra 3 px hold the scroll bar, whose style sheet makes it 3 px wide, so it does not cover
  // the last column.
  const int lr = std::min(w, largura + 3);
  _rolador->setGeometry((w - lr) / 2, resto.y(), lr, resto.height());
  _area->resize(largura, altura);
  mostrarFoco();
}

void GradeHerois::mostrarFoco() {
  const int c = _area->colunas();
  const int h = _rolador->viewport()->height();
  // The key gathers what can move the focused tile in or out of view: the focus, the columns, the
  // view height and the visible heroes. While it stays the same, rebuilds leave the scroll
  // position alone, so a player who scrolled away is not pulled back.
  QString chave = _params.foco + QLatin1Char('|') + QString::number(c) + QLatin1Char('|') + QString::number(h);
  for (const auto* v : _visiveis) chave += QLatin1Char(',') + deTexto(v->id);
  if (chave == _chaveFoco) return;
  _chaveFoco = chave;
  QPointer<GradeHerois> eu(this);
  // Delayed to the next turn of the event loop, when the scroll bar's range reflects the new
  // layout. The index is looked up there because the list may have changed meanwhile.
  QTimer::singleShot(0, this, [eu] {
    if (!eu || !eu->_rolador->isVisible()) return;
    int indice = -1;
    for (std::size_t i = 0; i < eu->_visiveis.size(); ++i)
      if (deTexto(eu->_visiveis[i]->id) == eu->_params.foco) indice = static_cast<int>(i);
    if (indice < 0) return;
    auto* barra = eu->_rolador->verticalScrollBar();
    const double o = barra->value();
    const double alvo =
        alvoRolagem(indice, eu->_area->colunas(), eu->_rolador->viewport()->height(), o, barra->maximum());
    if (alvo == o) return;
    // Counted before the branch, so jumps made with animations off are included.
    ++eu->_rolagensAnimadas;
    if (animacoes::desligadas()) {
      barra->setValue(qRound(alvo));
      return;
    }
    // A running scroll is stopped first and the new one starts from the current offset, so a quick
    // change of focus continues without a jump.
    eu->_animacao.stop();
    eu->_animacao.setStartValue(o);
    eu->_animacao.setEndValue(alvo);
    eu->_animacao.start();
  });
}

// ---- FaixaFiltros ----

FaixaFiltros::FaixaFiltros(QWidget* pai) : QWidget(pai), _dicaAcessivel(new QWidget(this)) {
  _dicaAcessivel->setObjectName(QStringLiteral("faixa-dica"));
  _dicaAcessivel->setAttribute(Qt::WA_TransparentForMouseEvents);
  _dicaAcessivel->hide();
}

// The hint arrow is only painted, so this click-through child widget stands in for it to screen
// readers. It must be refreshed whenever the offset or the measurements change, as `medir` and
// `rolarPara` do.
void FaixaFiltros::atualizarDica() {
  _dicaAcessivel->setAccessibleName(textosDe(_lingua).t(QStringLiteral("es_mais_funcoes")));
  _dicaAcessivel->setGeometry(width() - 16, (44 - 14) / 2, 14, 14);
  _dicaAcessivel->setVisible(dica().has_value());
}

// The callback is replaced every time, since functions cannot be compared and an old one may hold
// outdated captures. The chips are measured again only when the role or language differs, or on
// first use.
void FaixaFiltros::definir(std::optional<Papel> papel, QString lingua, std::function<void(std::optional<Papel>)> aoPapel) {
  const bool mudou = papel != _papel || lingua != _lingua;
  _papel = papel;
  _lingua = std::move(lingua);
  _aoPapel = std::move(aoPapel);
  if (mudou || _entradas.empty()) {
    medir();
    update();
  }
}

// Lays out seven chips, "all" plus six roles, trying the roomy form first and then the compact
// one, and scrolling only if that is still too wide. With labels of 40 px, roomy chips take 7 × 65
// + 18 = 473. At a width of 400 the compact form fits with 7 × 54 + 6 = 384; at 300 it scrolls,
// with a content of 384 + 16 = 400 and a largest offset of 100.
void FaixaFiltros::medir() {
  const Textos t = textosDe(_lingua);
  const auto estilo = tema::corpoEstilo(11, {.altura = 1.3, .peso = 700});
  std::vector<std::pair<std::optional<Papel>, QString>> base;
  base.emplace_back(std::nullopt, t.t(QStringLiteral("es_todos")));
  for (int i = 0; i < 6; ++i) base.emplace_back(static_cast<Papel>(i), escolha::nomePapel(static_cast<Papel>(i), _lingua));
  std::vector<double> tw;
  for (const auto& [p, r] : base) tw.push_back(std::ceil(tema::larguraTexto(estilo, r)));
  const double w = width();
  double soma = 0;
  for (double v : tw) soma += std::max(44.0, v + 25);
  _compacto = soma + 18 > w;
  const double gap = _compacto ? 1 : 3;
  _entradas.clear();
  double x = 0;
  soma = 0;
  for (std::size_t i = 0; i < base.size(); ++i) {
    const double l = std::max(44.0, tw[i] + (_compacto ? 14 : 25));
    _entradas.push_back({base[i].first, base[i].second, l, x});
    x += l + gap;
    soma += l;
  }
  _rola = soma + 6 * gap > w + 0.1;
  // The added 16 px let the last chip scroll clear of the hint arrow at the right edge.
  _conteudo = soma + 6 * gap + (_rola ? 16 : 0);
  // A wider strip or shorter labels can reduce the range, so an old offset is brought back inside
  // it.
  _deslocamento = std::clamp(_deslocamento, 0.0, deslocamentoMaximo());
  atualizarDica();
}

double FaixaFiltros::deslocamentoMaximo() const { return _rola ? std::max(0.0, _conteudo - width()) : 0.0; }

void FaixaFiltros::rolarPara(double x) {
  _deslocamento = std::clamp(x, 0.0, deslocamentoMaximo());
  atualizarDica();
  update();
}

// Points onward until the offset is within one pixel of the end, then back. No value means that
// everything fits.
std::optional<Gx> FaixaFiltros::dica() const {
  if (!_rola) return std::nullopt;
  return _deslocamento >= deslocamentoMaximo() - 1 ? Gx::voltar : Gx::avancar;
}

void FaixaFiltros::tocar(std::optional<Papel> papel) {
  Som::toque();
  if (_aoPapel) _aoPapel(papel);
}

void FaixaFiltros::resizeEvent(QResizeEvent*) { medir(); }

void FaixaFiltros::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const double h = 44;
  for (const auto& e : _entradas) {
    const QRectF r(e.x - _deslocamento, 0, e.largura, h);
    if (r.right() < 0 || r.left() > width()) continue;
    const bool sel = e.papel == _papel;
    QColor fundo = sel ? QColor::fromRgba(tema::cores::ouro) : QColor::fromRgba(tema::cores::campo);
    fundo.setAlphaF(sel ? 0.18 : 0.75);
    p.setBrush(fundo);
    p.setPen(QPen(sel ? QColor::fromRgba(tema::cores::ouro) : QColor::fromRgba(tema::cores::borda), 1));
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    const double icone = _compacto ? 10 : 14;
    const double gap = _compacto ? 2 : 3;
    const auto estilo = tema::corpoEstilo(
        11, {.altura = 1.3, .cor = QColor::fromRgba(sel ? tema::cores::ouro : tema::cores::textoClaro), .peso = 700});
    const double tw = tema::larguraTexto(estilo, e.rotulo);
    const double x0 = r.center().x() - (icone + gap + tw) / 2;
    IconePapel::pintar(p, e.papel, QRectF(x0, r.center().y() - icone / 2, icone, icone),
                       QColor::fromRgba(sel ? tema::cores::ouro : tema::cores::textoApagado));
    tema::desenharTexto(p, QRectF(x0 + icone + gap, 0, tw + 2, h), estilo, e.rotulo, Qt::AlignLeft | Qt::AlignVCenter, 1);
  }
  // Painted last, on a nearly opaque band, so that chips passing below do not show through the
  // arrow.
  if (auto g = dica()) {
    const QRectF r(width() - 16, (h - 14) / 2, 14, 14);
    p.fillRect(QRectF(width() - 18, 0, 18, h), tema::cor(tema::cores::fundo, 0xCC / 255.0));
    icones::desenhar(p, *g, r, QColor::fromRgba(tema::cores::ouro));
  }
}

void FaixaFiltros::mousePressEvent(QMouseEvent* e) {
  _arrasto = e->position();
  _arrastoInicio = _deslocamento;
  _arrastou = false;
}

void FaixaFiltros::mouseMoveEvent(QMouseEvent* e) {
  if (!_arrasto || !_rola) return;
  const double dx = e->position().x() - _arrasto->x();
  // Up to 4 px counts as an unsteady tap. Once passed, the gesture stays a drag even if the
  // pointer returns to its start.
  if (std::abs(dx) > 4) _arrastou = true;
  if (_arrastou) rolarPara(_arrastoInicio - dx);
}

void FaixaFiltros::mouseReleaseEvent(QMouseEvent* e) {
  // Copied before the reset, because a finished drag must not also select the chip under the
  // pointer.
  const bool arrastou = _arrastou;
  _arrasto.reset();
  _arrastou = false;
  if (arrastou || e->button() != Qt::LeftButton) return;
  if (_rola && e->position().x() >= width() - 18) return;  // the hint takes no taps
  // Converts to content coordinates, in which the chips are stored: at offset 100, a tap at x 50
  // looks for the chip covering 150. A tap in a gap matches none.
  const double x = e->position().x() + _deslocamento;
  for (const auto& en : _entradas)
    if (x >= en.x && x < en.x + en.largura) {
      tocar(en.papel);
      return;
    }
}

void FaixaFiltros::wheelEvent(QWheelEvent* e) {
  if (!_rola) return;
  const QPoint d = e->angleDelta();
  // Sideways movement wins over vertical, so an ordinary wheel works too. A delta of 120 moves the
  // strip by 60 px.
  rolarPara(_deslocamento - (d.x() != 0 ? d.x() : d.y()) / 2.0);
}

// ---- AreaGrade ----

AreaGrade::AreaGrade(GradeHerois& grade, QWidget* pai) : QWidget(pai), _grade(grade) {
  // The static local installs the factory once for the process, however many grids are created.
  static const bool instalada = [] {
    QAccessible::installFactory(fabricaArea);
    return true;
  }();
  (void)instalada;
  setAttribute(Qt::WA_OpaquePaintEvent, false);
  setMouseTracking(true);
}

// With 5 columns, index 7 is row 1, column 2, so its corner is at x = 3 + 2 × 64 = 131 and y = 3 +
// 80 = 83. Painting, hit tests, scrolling and accessibility all depend on this same geometry.
QRect AreaGrade::retangulo(int i) const {
  const int c = std::max(1, _colunas);
  const int linha = i / c;
  const int col = i % c;
  return QRect(static_cast<int>(kMargem + col * (kCelulaL + kPasso)), static_cast<int>(kMargem + linha * kLinha),
               static_cast<int>(kCelulaL), static_cast<int>(kCelulaA));
}

// Points in the gaps or margins belong to no tile and give -1, which `tocavel` rejects.
int AreaGrade::indiceEm(QPoint q) const {
  const auto& v = _grade.mostrados();
  for (int i = 0; i < static_cast<int>(v.size()); ++i)
    if (retangulo(i).contains(q)) return i;
  return -1;
}

int AreaGrade::quantidade() const { return static_cast<int>(_grade.mostrados().size()); }

EstadoTile AreaGrade::estado(int i) const {
  if (i < 0 || i >= quantidade()) return EstadoTile::livre;
  const auto& p = _grade.params();
  return p.estadoDe ? p.estadoDe(deTexto(_grade.mostrados()[i]->id)) : EstadoTile::livre;
}

bool AreaGrade::focado(int i) const {
  return i >= 0 && i < quantidade() && deTexto(_grade.mostrados()[i]->id) == _grade.params().foco;
}

QString AreaGrade::rotuloAcessivel(int i) const {
  if (i < 0 || i >= quantidade()) return {};
  const auto& p = _grade.params();
  QString r = escolha::em(_grade.mostrados()[i]->nome, p.lingua);
  const QString s = rotuloEstado(estado(i), textosDe(p.lingua));
  if (!s.isEmpty()) r += QStringLiteral(", ") + s;
  return r;
}

// A hero that is not free can still be tapped while it has the focus.
bool AreaGrade::tocavel(int i) const {
  const auto& v = _grade.mostrados();
  if (i < 0 || i >= static_cast<int>(v.size())) return false;
  const QString id = deTexto(v[i]->id);
  const auto& p = _grade.params();
  const EstadoTile e = p.estadoDe ? p.estadoDe(id) : EstadoTile::livre;
  return e == EstadoTile::livre || id == p.foco;
}

void AreaGrade::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  const int i = indiceEm(e->position().toPoint());
  if (!tocavel(i)) return;
  Som::toque();
  const QString id = deTexto(_grade.mostrados()[i]->id);
  if (_grade.params().aoTocar) _grade.params().aoTocar(id);
}

bool AreaGrade::event(QEvent* e) {
  if (e->type() == QEvent::ToolTip) {
    auto* he = static_cast<QHelpEvent*>(e);
    const int i = indiceEm(he->pos());
    if (i >= 0) {
      QToolTip::showText(he->globalPos(), rotuloAcessivel(i), this);
    } else {
      QToolTip::hideText();
    }
    return true;
  }
  return QWidget::event(e);
}

void AreaGrade::paintEvent(QPaintEvent* ev) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const auto& v = _grade.mostrados();
  const auto& pr = _grade.params();
  const Textos t = textosDe(pr.lingua);
  const QRect alvo = ev->rect();
  for (int i = 0; i < static_cast<int>(v.size()); ++i) {
    const QRect r = retangulo(i);
    // Only tiles touching the exposed area are painted and counted, so scrolling does not redraw
    // the whole list.
    if (!r.intersects(alvo)) continue;
    ++_tilesPintados;
    const HeroiDef& h = *v[i];
    const QString id = deTexto(h.id);
    const EstadoTile e = pr.estadoDe ? pr.estadoDe(id) : EstadoTile::livre;
    const bool foco = id == pr.foco;
    const bool livre = e == EstadoTile::livre;
    const QRectF q(r.x(), r.y(), kCelulaL, kCelulaL);
    if (foco) p.fillRect(q.translated(0, 3), tema::cor(tema::cores::preto, 0xAA / 255.0));
    p.fillRect(q, QColor::fromRgba(tema::cores::fundo));
    p.save();
    // The dimming is limited to the portrait; the role icon and the status band come after
    // `restore` and stay at full strength.
    p.setOpacity(livre ? 1.0 : 0.4);
    IconeTile::pintar(p, q, id, std::nullopt, e == EstadoTile::escolhido || e == EstadoTile::bloqueado, this);
    p.restore();
    IconePapel::pintar(p, h.papel, QRectF(q.x() + 2, q.y() + 2, 16, 16), escolha::corPapel(h.papel));
    if (!livre) {
      const QRectF faixa(q.x(), q.bottom() - 20, q.width(), 20);
      p.fillRect(faixa, tema::cor(tema::cores::fundo, 0xEE / 255.0));
      const bool banido = e == EstadoTile::banido;
      icones::desenhar(p, banido ? Gx::fechar : Gx::cadeado, QRectF(faixa.x() + 2, faixa.y() + 2, 16, 16),
                       QColor::fromRgba(banido ? tema::cores::erro : tema::cores::textoClaro));
      // The state, a whole pixel smaller at a time (to 5) until it fits beside its glyph.
      const auto estilo = tema::corpoEstilo(11, {.cor = QColor::fromRgba(tema::cores::textoClaro), .peso = 700});
      tema::desenharQueCabe(p, QRectF(faixa.x() + 20, faixa.y(), faixa.width() - 22, faixa.height()), estilo, rotuloEstado(e, t),
                            Qt::AlignLeft | Qt::AlignVCenter, {.minimo = 5, .passo = 1});
    }
    if (foco) {
      p.setPen(QPen(QColor::fromRgba(tema::cores::ouro), 2.5));
      p.setBrush(Qt::NoBrush);
      // The inset is half the pen width, which keeps the whole stroke inside the portrait square.
      p.drawRect(q.adjusted(1.25, 1.25, -1.25, -1.25));
    } else {
      p.setPen(QPen(QColor::fromRgba(tema::cores::borda), 1));
      p.setBrush(Qt::NoBrush);
      p.drawRect(q.adjusted(0.5, 0.5, -0.5, -0.5));
    }
    const auto estiloNome = tema::corpoEstilo(
        11.5, {.cor = QColor::fromRgba(foco ? tema::cores::ouro : livre ? tema::cores::textoClaro : tema::cores::textoApagado),
               .peso = foco ? 800 : 600});
    const QString nome = escolha::em(h.nome, pr.lingua);
    // Takes the first line that fits the cell, or the plain name when the layout returns no lines,
    // since `front` on an empty result would be undefined.
    const QString linha = tema::diagramar(estiloNome, nome, kCelulaL, 1).empty()
                              ? nome
                              : tema::diagramar(estiloNome, nome, kCelulaL, 1).front();
    tema::desenharTexto(p, QRectF(q.x() - 2, q.bottom(), kCelulaL + 4, 16), estiloNome, linha, Qt::AlignHCenter | Qt::AlignVCenter, 1);
  }
}
