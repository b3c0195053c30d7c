/*
 * Builds two shop tabs from lists of JSON entries: heroes in a vertically scrolled grid, skins in
 * a horizontally scrolled row. Each tab first drops entries that are not objects, and with none
 * left it shows an empty state and makes no grid or row. Otherwise a factory lambda builds the
 * tile or card for an index straight from `entradas`, so that list must keep its order and length
 * while the tab lives. Tapping a hero tile navigates to the hero; tapping a skin card opens the
 * skin showcase.
 */
#include "src/telas/loja/vitrines.hpp"

#include "dados/herois.hpp"
#include "src/estado/jogo.hpp"
#include "src/estado/texto_servidor.hpp"
#include "src/l10n/textos.hpp"
#include "src/navegacao/nav.hpp"
#include "src/telas/loja/vitrine_skin.hpp"
#include "ui/kit/arte_elementos.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/sob_demanda.hpp"
#include "ui/kit/tema.hpp"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cmath>

namespace {

using tema::cores::verde;

// The result points into `mapa`, so it must not outlive it. The tile's constructor passes a
// temporary copy of "preco", which works only because precoDe reads the member within the same
// full expression.
const Json* membroVitrine(const Json& mapa, const char* chave) {
  if (!mapa.is_object()) return nullptr;
  const auto it = mapa.find(chave);
  return it == mapa.end() ? nullptr : &*it;
}

// Strict on type: a missing member, 1 or "true" all count as false.
bool verdadeiroVitrine(const Json& mapa, const char* chave) {
  const Json* v = membroVitrine(mapa, chave);
  return v && v->is_boolean() && v->get<bool>();
}

// A price: a finite number within 0..2e9, truncated; 0 otherwise.
int precoDe(const Json* v) {
  // Numeric strings also give 0. The finite check has to come first because NaN passes both
  // comparisons, and the upper bound keeps the cast inside int: 1200.9 becomes 1200, 3e9 becomes
  // 0.
  if (!v || !v->is_number()) return 0;
  const double d = v->get<double>();
  if (!std::isfinite(d) || d < 0 || d > 2e9) return 0;
  return static_cast<int>(std::trunc(d));
}

// A scroll area over `conteudo`, transparent through the widget flags rather than a style sheet
// (one on the area would put every tile or card inside under the style-sheet style). The scroll
// area turns its widget's fill on, so it is turned off after.
QScrollArea* rolagemVitrine(Qt::Orientation sentido, QWidget* conteudo) {
  auto* r = new QScrollArea;
  r->setFrameShape(QFrame::NoFrame);
  // A horizontal row is stretched to the viewport's height. Vertical content keeps the size it is
  // given, so its owner has to resize it, as _VitrineHerois::_dispor does.
  r->setWidgetResizable(sentido == Qt::Horizontal);
  r->setHorizontalScrollBarPolicy(sentido == Qt::Horizontal ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  r->setVerticalScrollBarPolicy(sentido == Qt::Vertical ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  r->setAutoFillBackground(false);
  r->viewport()->setAutoFillBackground(false);
  r->setWidget(conteudo);
  conteudo->setAutoFillBackground(false);
  return r;
}

// The heroes tab's grid: tiles placed in as many columns of at most `larguraMaxima` as fit.
class GradeBlocos final : public SobDemanda {
public:
  using SobDemanda::SobDemanda;

protected:
  // Fills row by row: with 3 columns, tile 7 lands in column 1 of row 2, both counted from 0. The
  // column count must come from the same formula as in _dispor, or the grid's height would not
  // match the rows placed here.
  QRect lugar(int i) const override {
    constexpr int margem = _VitrineHerois::margem, espaco = _VitrineHerois::espaco;
    const int util = std::max(1, width() - 2 * margem);
    const int n = _VitrineHerois::colunas(util);
    const int w = std::max(1, (util - espaco * (n - 1)) / n);
    const int c = i % n, r = i / n;
    return {margem + c * (w + espaco), margem + r * (_VitrineHerois::alturaBloco + espaco), w, _VitrineHerois::alturaBloco};
  }
};

// Installs a layout on `pai`, which must not have one yet, since Qt refuses a second layout on the
// same widget.
QWidget* vazio(QWidget* pai) {
  auto* l = new QVBoxLayout(pai);
  l->setContentsMargins(12, 12, 12, 12);
  auto* e = new EstadoVazio(Textos::de(pai).t(QStringLiteral("loja_vazia")), Gx::colecao);
  e->setObjectName(QStringLiteral("loja-vazia"));
  l->addWidget(e);
  return e;
}

std::vector<Json> soMapas(std::vector<Json> v) {
  std::erase_if(v, [](const Json& e) { return !e.is_object(); });
  return v;
}

}  // namespace

// ---- Hero tile ----

_BlocoHeroi::_BlocoHeroi(Jogo& jogo_, Json entrada_, QWidget* pai)
    : ControleVorane(pai), jogo(jogo_), entrada(std::move(entrada_)), id(textoServidor(entrada, "id")), possui(verdadeiroVitrine(entrada, "possui")),
      lumens(precoDe(membroVitrine(membroVitrine(entrada, "preco") ? *membroVitrine(entrada, "preco") : Json(), "lumens"))),
      prismas(precoDe(membroVitrine(membroVitrine(entrada, "preco") ? *membroVitrine(entrada, "preco") : Json(), "prismas"))) {
  // The initialisers above read the member `entrada`, not the moved-from parameter, so the class
  // must declare it before the fields derived from it.
  const Textos tx = Textos::de(this);
  setObjectName(QStringLiteral("heroi-") + id);
  auto* l = new QHBoxLayout(this);
  l->setContentsMargins(8, 8, 10, 8);
  l->setSpacing(10);
  auto* icone = new IconeHeroi({.heroi = id, .tamanho = 60, .lingua = tx.idioma(), .cinza = possui});
  icone->setObjectName(QStringLiteral("icone"));
  // The children let mouse events through so that a press anywhere on the tile reaches the tile
  // itself.
  icone->setAttribute(Qt::WA_TransparentForMouseEvents);
  l->addWidget(icone, 0, Qt::AlignVCenter);
  auto* coluna = new QVBoxLayout;
  coluna->setSpacing(4);
  coluna->addStretch(1);
  auto* nomeTexto = new TextoVorane({}, tema::corpoEstilo(15, {.peso = 800}));
  nomeTexto->setObjectName(QStringLiteral("nome"));
  nomeTexto->definirMaxLinhas(1);
  nomeTexto->setAttribute(Qt::WA_TransparentForMouseEvents);
  coluna->addWidget(nomeTexto);
  if (possui) {
    auto* t = new TextoVorane({}, tema::corpoEstilo(13, {.cor = QColor::fromRgba(verde), .peso = 700}));
    t->setObjectName(QStringLiteral("estado"));
    t->setAttribute(Qt::WA_TransparentForMouseEvents);
    coluna->addWidget(t);
  } else {
    auto* linha = new QHBoxLayout;
    linha->setSpacing(0);
    const auto estilo = tema::corpoEstilo(13, {.peso = 700});
    auto* lm = new IconeMoeda(QStringLiteral("lumens"), 16);
    lm->setAttribute(Qt::WA_TransparentForMouseEvents);
    linha->addWidget(lm);
    auto* tl = new TextoVorane({}, estilo);
    tl->setObjectName(QStringLiteral("lumens"));
    tl->definirMaxLinhas(1);
    linha->addWidget(tl);
    auto* pm = new IconeMoeda(QStringLiteral("prismas"), 16);
    pm->setAttribute(Qt::WA_TransparentForMouseEvents);
    linha->addWidget(pm);
    auto* tp = new TextoVorane({}, estilo);
    tp->setObjectName(QStringLiteral("prismas"));
    tp->definirMaxLinhas(1);
    linha->addWidget(tp);
    linha->addStretch(1);
    for (QWidget* w : {static_cast<QWidget*>(tl), static_cast<QWidget*>(tp)}) w->setAttribute(Qt::WA_TransparentForMouseEvents);
    coluna->addLayout(linha);
  }
  coluna->addStretch(1);
  l->addLayout(coluna, 1);
  // The labels were created empty and get their text here, found by object name, so this has to
  // come after they are in the tile.
  _textos();
  atualizarAtivo();
}

// The texts follow the locale the tile has once it is placed.
void _BlocoHeroi::_textos() {
  const Textos tx = Textos::de(this);
  // Names without a label are skipped: an owned tile has "estado" but no prices, an unowned one
  // the reverse.
  auto definir = [this](const char* nome, const QString& texto) {
    if (auto* t = findChild<TextoVorane*>(QString::fromLatin1(nome))) t->definirTexto(texto);
  };
  definir("nome", nome());
  definir("estado", tx.t(QStringLiteral("possui")));
  // The price row has zero spacing, so these spaces make the gaps between the coins and the
  // numbers.
  definir("lumens", QStringLiteral(" ") + tx.n(lumens) + QStringLiteral("  "));
  definir("prismas", QStringLiteral(" ") + tx.n(prismas));
}

void _BlocoHeroi::changeEvent(QEvent* e) {
  ControleVorane::changeEvent(e);
  if (e->type() == QEvent::LocaleChange) _textos();
}

QString _BlocoHeroi::nome() const {
  const std::string i = id.toStdString();
  // An id missing from the packaged heroes is shown as it is, and the lookup below runs only for
  // known ids.
  if (!herois::heroiExiste(i)) return id;
  return QString::fromUtf8(herois::heroiPorId(i).nome.em(Textos::de(this).idioma().toStdString()));
}

void _BlocoHeroi::acao() { [[maybe_unused]] auto t = Nav::heroi(this, jogo, id); }

void _BlocoHeroi::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  tema::pintarPainel(p, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), tema::cor(tema::cores::superficie, 0.88),
                     QColor::fromRgba(pressionado() ? tema::cores::acento : tema::cores::borda), 10);
  if (focoDeTeclado()) desenharFoco(p, tema::caminhoChanfro(QRectF(rect()), 10));
}

// ---- Heroes tab ----

int _VitrineHerois::colunas(int largura) {
  // Rounds up so that no tile exceeds the maximum. If larguraMaxima were 300 and espaco 10, a
  // width of 620 would give ceil(630 / 310) = 3 columns of 200; rounding down would give 2 columns
  // of 305.
  return std::max(1, static_cast<int>(std::ceil((largura + espaco) / static_cast<double>(larguraMaxima + espaco))));
}

_VitrineHerois::_VitrineHerois(Jogo& jogo_, std::vector<Json> entradas_, QWidget* pai)
    : QWidget(pai), jogo(jogo_), entradas(soMapas(std::move(entradas_))) {
  setObjectName(QStringLiteral("vitrine-herois"));
  if (entradas.empty()) {
    vazio(this);
    return;
  }
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  // Tiles are made as they come near the view.
  _grade = new GradeBlocos(static_cast<int>(entradas.size()), [this](int i) -> QWidget* {
    return new _BlocoHeroi(jogo, entradas[static_cast<std::size_t>(i)]);
  });
  _grade->definirMargemAposPintura(true);
  _rolagem = rolagemVitrine(Qt::Vertical, _grade);
  // The viewport can change width without the tab being resized, for instance when the scroll bar
  // appears, so resizeEvent alone would leave a stale column count.
  _rolagem->viewport()->installEventFilter(this);
  l->addWidget(_rolagem);
}

bool _VitrineHerois::eventFilter(QObject* o, QEvent* e) {
  if (_rolagem && o == _rolagem->viewport() && e->type() == QEvent::Resize) _dispor();
  return QWidget::eventFilter(o, e);
}

void _VitrineHerois::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  if (e->type() == QEvent::LocaleChange)
    if (auto* v = findChild<EstadoVazio*>(QStringLiteral("loja-vazia"))) {
      // The message's text is fixed when it is made, so it is rebuilt in the new language. The old
      // layout has to go too, or vazio could not install its own. Tabs with entries never get
      // here; their tiles update themselves.
      delete v;
      delete layout();
      vazio(this);
    }
}

void _VitrineHerois::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  _dispor();
}

std::vector<_BlocoHeroi*> _VitrineHerois::blocos() const {
  std::vector<_BlocoHeroi*> r;
  // The unchecked cast relies on the grid's factory making nothing but _BlocoHeroi.
  if (_grade)
    for (QWidget* w : _grade->todos()) r.push_back(static_cast<_BlocoHeroi*>(w));
  return r;
}

void _VitrineHerois::_dispor() {
  if (!_grade) return;
  const int largura = std::max(1, _rolagem->viewport()->width());
  const int util = std::max(1, largura - 2 * margem);
  const int n = colunas(util);
  // Rounds up so a partly filled last row counts: 7 tiles in 3 columns need 3 rows.
  const int linhas = (static_cast<int>(entradas.size()) + n - 1) / n;
  _grade->resize(largura, 2 * margem + linhas * alturaBloco + std::max(0, linhas - 1) * espaco);
}

// ---- Skins tab ----

void _VitrineSkins::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  if (e->type() == QEvent::LocaleChange)
    if (auto* v = findChild<EstadoVazio*>(QStringLiteral("loja-vazia"))) {
      delete v;
      delete layout();
      vazio(this);
    }
}

_VitrineSkins::_VitrineSkins(Jogo& jogo_, std::vector<Json> entradas_, QWidget* pai)
    : QWidget(pai), jogo(jogo_), entradas(soMapas(std::move(entradas_))) {
  setObjectName(QStringLiteral("vitrine-skins"));
  if (entradas.empty()) {
    vazio(this);
    return;
  }
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  // Cards are made as they come near the view.
  auto* fila = new FileiraSobDemanda(std::vector<int>(entradas.size(), 150), QMargins(12, 12, 12, 12), 10, [this](int i) -> QWidget* {
    const Json& e = entradas[static_cast<std::size_t>(i)];
    const QString skin = textoServidor(e, "id");
    const QString heroi = textoServidor(e, "heroi");
    // CartaoSkin takes the skin before the hero, abrirVitrineSkin the hero before the skin; all
    // are QString, so the compiler would not catch a swap. The callback copies both ids because it
    // outlives this call.
    return new CartaoSkin(skin, heroi, textoServidor(e, "raridade"), verdadeiroVitrine(e, "possui"), verdadeiroVitrine(e, "precisa_heroi"),
                          precoDe(membroVitrine(e, "preco_prismas")), [this, heroi, skin] {
                            // The tab, not the card, is the panel's context. The coroutine starts
                            // at once and keeps running after the task handle is dropped.
                            [[maybe_unused]] auto t = vitrine_skin::abrirVitrineSkin(this, jogo, heroi, skin);
                          });
  });
  _fila = fila;
  l->addWidget(rolagemVitrine(Qt::Horizontal, fila));
}

std::vector<CartaoSkin*> _VitrineSkins::cartoes() const {
  std::vector<CartaoSkin*> r;
  if (_fila)
    for (QWidget* w : _fila->todos()) r.push_back(static_cast<CartaoSkin*>(w));
  return r;
}
