/*
 * Shows and edits a hero's saved sets of items, resonance and spark, with quick chat on a second
 * tab. The records live in the shared Loadouts service; the screen itself holds the chosen hero,
 * the chosen tab and the widgets. An edit opens a panel, waits for the answer, reads the record
 * afresh, changes that copy and hands it to the service. The service's change signal leads to one
 * delayed rebuild that replaces the content below the header. At the start the device copy is
 * loaded and shown first, and the exchange with the server follows.
 */
#include "src/telas/colecao/loadouts.hpp"
#include "src/l10n/utf8.hpp"
#include "src/telas/colecao/loadouts_interno.hpp"

#include "dados/itens.hpp"
#include "src/api.hpp"
#include "src/arte/arte.hpp"
#include "src/estado/jogo.hpp"
#include "src/estado/texto_servidor.hpp"
#include "src/l10n/textos.hpp"
#include "src/partida/escolha/comum.hpp"
#include "src/widgets/guia_do_heroi.hpp"
#include "src/widgets/icone_papel.hpp"
#include "src/widgets/imagem_esfumada.hpp"
#include "ui/kit/arte_elementos.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/controles.hpp"
#include "ui/kit/icones.hpp"
#include "ui/kit/moldura.hpp"
#include "ui/kit/tema.hpp"
#include "ui/kit/texto_que_cabe.hpp"

#include <QGraphicsDropShadowEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>

using namespace loadouts_interno;

namespace {

// A text with one placeholder filled.
QString comN(const Textos& tx, const char* chave, int n) {
  // The number goes through the language's own formatting before it fills the placeholder "n".
  Textos::Vars v;
  v.emplace_back(QStringLiteral("n"), tx.n(n));
  return tx.t(QString::fromLatin1(chave), v);
}

// The hero's name in upper case in the title style, scaled down to fit its width, with a shadow.
TextoQueCabe* rotuloNomeHeroi(const QString& texto) {
  const tema::EstiloTexto estilo = tema::tituloEstilo(26, {.espaco = 2});
  auto* nome = new TextoQueCabe(texto, estilo, {.modo = AjusteTexto::escalar});
  nome->setObjectName(QStringLiteral("nome-heroi"));
  nome->setAttribute(Qt::WA_TransparentForMouseEvents);
  nome->definirAlinhamento(Qt::AlignLeft | Qt::AlignVCenter);
  auto* sombra = new QGraphicsDropShadowEffect(nome);
  sombra->setBlurRadius(8);
  sombra->setOffset(0, 0);
  sombra->setColor(Qt::black);
  nome->setGraphicsEffect(sombra);
  // Fixes the height from the unscaled style, so a long name that is scaled down leaves the row as
  // tall as a short one does.
  nome->setFixedHeight(static_cast<int>(std::ceil(estilo.alturaLinha())) + 2);
  return nome;
}

// The portrait column: the faded portrait filling it, the role and name row over its bottom edge.
class ColunaRetrato final : public QWidget {
public:
  // Takes both widgets as children. The label is adopted second, which stacks it above the
  // portrait.
  ColunaRetrato(QWidget* retrato, QWidget* rotulo) : _retrato(retrato), _rotulo(rotulo) {
    _retrato->setParent(this);
    _rotulo->setParent(this);
  }

protected:
  // Places the children by hand because they overlap, which a row or column layout doesn't do. In
  // a column of 300 by 500 with a label 36 high, the label is at y = 500 - 36 - 12 = 452 and is
  // 284 wide. The max calls keep a very small column from giving a negative position or width.
  void resizeEvent(QResizeEvent*) override {
    _retrato->setGeometry(rect());
    const int h = _rotulo->sizeHint().height();
    _rotulo->setGeometry(8, std::max(0, height() - h - 12), std::max(0, width() - 16), h);
  }

private:
  QWidget* _retrato;
  QWidget* _rotulo;
};

// The set selector's box, painted by `_CaixaPintor`.
class CaixaSeletor final : public QWidget {
public:
  // The box is the content of a touch widget, so clicks must pass through it.
  CaixaSeletor() { setAttribute(Qt::WA_TransparentForMouseEvents); }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    _CaixaPintor{}.pintar(p, QSizeF(size()));
  }
};

// The bottom border of a line.
class FundoLinha final : public QWidget {
protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(QRectF(0, height() - 1, width(), 1), tema::cor(tema::cores::borda, qRound(255 * 0.6) / 255.0));
  }
};

// Returns a copy, empty for a hero without a record. Callers change the copy freely; nothing
// reaches the service until it is passed to _salvar.
LoadoutHeroi registroDe(const QString& heroi) {
  const auto& m = Loadouts::i().herois;
  if (auto it = m.find(heroi); it != m.end()) return it->second;
  return {};
}

}  // namespace

// ---- Shared pieces ----

namespace loadouts_interno {


// Takes one UTF-16 code unit, used as the letter of the icon squares.
QString primeira(const QString& nome) { return nome.isEmpty() ? QString() : nome.left(1); }

// Clearing the alignment lets the child fill the touch area, so a whole row reacts and not just
// its middle. The cast relies on ToqueVorane using a grid layout.
ToqueVorane* toqueCheio(QWidget* filho, ParamsToque params) {
  auto* t = new ToqueVorane(filho, std::move(params));
  static_cast<QGridLayout*>(t->layout())->setAlignment(filho, {});
  return t;
}

QScrollArea* rolagemVertical(QWidget* conteudo) {
  auto* r = new RolagemAjustada;
  // The content follows the width of the view, which is why the horizontal bar can stay off.
  r->setWidgetResizable(true);
  r->setFrameShape(QFrame::NoFrame);
  r->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The second selector reaches the content widget through the viewport; with the first alone, the
  // content could still paint its own background over the screen's art.
  r->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; } QScrollArea > QWidget > QWidget { background: transparent; }"));
  r->setWidget(conteudo);
  return r;
}

// The heading stays in place and the list scrolls: the list is the one with a stretch, so it takes
// the height that is left.
PainelSeletor::PainelSeletor(const QString& titulo, QWidget* lista, int largura) : _largura(largura) {
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(0);
  l->addWidget(new CabecalhoPainel(titulo));
  l->addWidget(rolagemVertical(lista), 1);
}

// Asks for the given width whatever the content would like, and leaves the height to the layout.
QSize PainelSeletor::sizeHint() const { return {_largura, QWidget::sizeHint().height()}; }

// QScrollArea limits its own size hint, which would keep a panel small even with room to spare.
// This one asks for the full size of its content; when the content wraps, the height is the one
// that belongs to its preferred width.
QSize RolagemAjustada::sizeHint() const {
  const QWidget* w = widget();
  if (!w) return QScrollArea::sizeHint();
  const QSize s = w->sizeHint();
  return {s.width(), w->hasHeightForWidth() ? w->heightForWidth(s.width()) : s.height()};
}

void Pintado::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  _f(p, QSizeF(size()));
}

QWidget* vagaVazia(double lado, bool comMais) {
  auto* w = new Pintado([](QPainter& p, QSizeF s) {
    p.fillRect(QRectF(QPointF(), s), tema::cor(tema::cores::fundo, qRound(255 * 0.6) / 255.0));
    p.setPen(QPen(QColor::fromRgba(tema::cores::borda), 1));
    // A line one pixel wide is centred on its path, so the half-pixel inset puts it on whole
    // pixels inside the widget.
    p.drawRect(QRectF(QPointF(0.5, 0.5), s - QSizeF(1, 1)));
  });
  w->setFixedSize(static_cast<int>(lado), static_cast<int>(lado));
  w->setObjectName(QStringLiteral("vaga-vazia"));
  if (comMais) {
    auto* mais = new IconeVorane({.glifo = Gx::mais, .tamanho = 16, .cor = QColor::fromRgba(tema::cores::textoApagado)}, w);
    // Centres the glyph: in a slot of 42 it starts at (42 - 16) / 2 = 13.
    mais->setGeometry(static_cast<int>((lado - 16) / 2), static_cast<int>((lado - 16) / 2), 16, 16);
  }
  return w;
}

}  // namespace loadouts_interno

void _CaixaPintor::pintar(QPainter& p, QSizeF tamanho) const {
  const QRectF r(QPointF(), tamanho);
  p.fillRect(r, tema::cor(tema::cores::cartao, 0xB3 / 255.0));
  QPen caneta(tema::cor(tema::cores::ouro, qRound(255 * 0.5) / 255.0));
  // Qt draws a pen of width 0 one device pixel wide, whatever the scale.
  caneta.setWidthF(0);  // a hairline
  p.setPen(caneta);
  p.setBrush(Qt::NoBrush);
  p.drawRect(r.adjusted(0.5, 0.5, -0.5, -0.5));
}

// ---- The screen ----

TelaLoadouts::TelaLoadouts(Jogo& jogo_, std::optional<QString> heroi_, QWidget* pai)
    : QWidget(pai), jogo(jogo_), heroi(std::move(heroi_)) {
  // Only ids of the hero table are ever shown or saved.
  _heroi = qs(herois::heroiPorId((heroi ? *heroi : jogo.heroiAtual()).toStdString()).id);
  const Textos tx(jogo.lingua);
  auto* corpo = new QWidget;
  // This layout keeps a single content widget, which _reconstruir swaps; the header around it is
  // never rebuilt.
  _layout = new QVBoxLayout(corpo);
  _layout->setContentsMargins(0, 0, 0, 0);
  _layout->setSpacing(0);
  auto* tela = new TelaVorane({.titulo = tx.t(QStringLiteral("lo_titulo")),
                               .corpo = corpo,
                               .jogo = &jogo,
                               .arte = Arte::arena(QStringLiteral("vale")),
                               .semMoedas = true});
  auto* raiz = new QVBoxLayout(this);
  raiz->setContentsMargins(0, 0, 0, 0);
  raiz->addWidget(tela);
  // With the screen as context object the connection ends when the screen is destroyed, although
  // the service lives on.
  connect(&Loadouts::i(), &Loadouts::mudou, this, [this] { _mudou(); });
  // Gives the screen its first content before loading begins. The load then runs as a task nobody
  // waits for, and keeps going after its handle is dropped.
  _reconstruir();
  [[maybe_unused]] auto carga = _carregar();
}

TelaLoadouts::~TelaLoadouts() = default;

// The lookup relies on _heroi being an id of the table, which the constructor and escolherHeroi
// both ensure.
const HeroiDef& TelaLoadouts::h() const { return herois::heroiPorId(_heroi.toStdString()); }

LoadoutHeroi TelaLoadouts::_doHeroi() const { return registroDe(_heroi); }

// A set without a name of its own is called by its place in the hero's list, counted from 1: the
// second of three gets n = 2. The number follows the position, so deleting an earlier set
// renumbers the later ones. The loop stops once n is no longer 0.
QString TelaLoadouts::_nomeConjunto(const ConjuntoLoadout& c, const Textos& tx) const {
  if (!c.nome.isEmpty()) return c.nome;
  const LoadoutHeroi r = _doHeroi();
  int n = 0;
  for (std::size_t i = 0; i < r.conjuntos.size() && n == 0; ++i)
    if (r.conjuntos[i].id == c.id) n = static_cast<int>(i) + 1;
  return comN(tx, "lo_conjunto_n", n);
}

// Shows the device copy before it contacts the server, so a slow or absent network doesn't hold
// the screen back.
QCoro::Task<> TelaLoadouts::_carregar() {
  QPointer<TelaLoadouts> eu(this);
  Api* api = &jogo.api;
  Loadouts::i().carregarLocal();
  if (!eu) co_return;
  // Cleared before the rebuild, which otherwise would draw the waiting indicator again.
  _carregando = false;
  _reconstruir();
  try {
    // Nothing after this wait touches the screen, so no further check of the guarded pointer is
    // needed. What the server changes is displayed through the service's change signal.
    QCoro::Task<> sincronia = Loadouts::i().sincronizar(*api);
    co_await std::move(sincronia);
  } catch (...) {
    // A failing synchronisation leaves the device copy on screen.
  }
}

void TelaLoadouts::_mudou() {
  // Notifications come in bursts (a local save, then the server's answer): one rebuild each turn.
  if (_agendado) return;
  // Three calls within one turn of the event loop find the flag set after the first, so one timer
  // and one rebuild result.
  _agendado = true;
  QPointer<TelaLoadouts> eu(this);
  QTimer::singleShot(0, this, [eu] {
    if (!eu) return;
    // Lowered before the rebuild, so a change reported during it schedules another one instead of
    // being lost.
    eu->_agendado = false;
    eu->_reconstruir();
  });
}

void TelaLoadouts::escolherAba(int aba) {
  // There are two tabs, 0 for the sets and 1 for the chat; other numbers go to the nearer one.
  _aba = std::clamp(aba, 0, 1);
  // Taps come from inside the strip being replaced: the rebuild waits for the event to end.
  _mudou();
}

// An unknown id is ignored, which keeps _heroi valid for h(). The rebuild is delayed here too,
// because the tap comes from a list that the rebuild replaces.
void TelaLoadouts::escolherHeroi(const QString& id) {
  if (!herois::heroiExiste(id.toStdString())) return;
  _heroi = id;
  _mudou();
}

// Takes 30% of the width within fixed limits: 1000 gives 300, 500 would give 150 and is raised to
// 180, and 1600 would give 480 and is cut to 420.
int TelaLoadouts::_larguraRetrato() const { return std::clamp(static_cast<int>(0.3 * width()), 180, 420); }

void TelaLoadouts::resizeEvent(QResizeEvent*) {
  if (_retrato) _retrato->setFixedWidth(_larguraRetrato());
}

// The order of the steps matters. Scroll positions are read first, because the builders below
// overwrite the pointers to the lists. The old content is then taken out, the new one is built and
// shown, and the positions are put back last.
void TelaLoadouts::_reconstruir() {
  const Textos tx(jogo.lingua);
  const int rolHerois = _rolagemHerois ? _rolagemHerois->verticalScrollBar()->value() : 0;
  const int rolPainel = _rolagemPainel ? _rolagemPainel->verticalScrollBar()->value() : 0;
  if (_conteudo) {
    // Focus inside the old content stays with the screen: hiding it would hand focus on along the
    // tab chain, and the header's back button would light up as if reached by the keyboard.
    if (_conteudo->isAncestorOf(focusWidget())) setFocus(Qt::OtherFocusReason);
    _layout->removeWidget(_conteudo);
    _conteudo->hide();
    // Deleted later, not now, so that the builders can still take the portrait out of the old
    // content before it is destroyed.
    _conteudo->deleteLater();
  }
  QWidget* novo = nullptr;
  if (_carregando) {
    novo = new QWidget;
    auto* l = new QVBoxLayout(novo);
    l->addWidget(new Carregando({.tamanho = 40}), 0, Qt::AlignCenter);
  } else {
    novo = new QWidget;
    auto* l = new QVBoxLayout(novo);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    // Just the chosen tab is built; the other one doesn't exist until it is picked.
    l->addWidget(_aba == 0 ? _abaLoadouts(tx) : new _AbaChat(jogo), 1);
    QPointer<TelaLoadouts> eu(this);
    auto* abas = new Abas({.rotulos = {tx.t(QStringLiteral("lo_titulo")), tx.t(QStringLiteral("lo_chat_rapido"))},
                           .atual = _aba,
                           .aoEscolher = [eu](int i) {
                             if (eu) eu->escolherAba(i);
                           }});
    abas->setObjectName(QStringLiteral("lo-abas"));
    abas->setFixedHeight(48);
    l->addWidget(abas);
  }
  _conteudo = novo;
  _layout->addWidget(novo, 1);
  novo->show();
  // The lists keep their place across rebuilds.
  QPointer<QScrollArea> a = _rolagemHerois, b = _rolagemPainel;
  // A new scroll area has no range before it is laid out, and a scroll bar cuts a value to its
  // range, so setting the position now would leave it at the top. The timer waits for the next
  // turn, and the guarded pointers cover another rebuild before then.
  if (a || b)
    QTimer::singleShot(0, this, [a, b, rolHerois, rolPainel] {
      if (a) a->verticalScrollBar()->setValue(rolHerois);
      if (b) b->verticalScrollBar()->setValue(rolPainel);
    });
}

// Puts three columns side by side: heroes, portrait and the set in use. The first two have fixed
// widths, so the panel with the stretch absorbs changes in the window's width.
QWidget* TelaLoadouts::_abaLoadouts(const Textos& tx) {
  auto* aba = new QWidget;
  aba->setObjectName(QStringLiteral("aba-loadouts"));
  auto* l = new QHBoxLayout(aba);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(8);
  l->addWidget(_colunaHerois(tx));
  QWidget* retrato = _colunaRetrato(tx);
  l->addWidget(retrato);
  retrato->show();  // a kept portrait was hidden when it left the previous tab
  l->addWidget(_painelConjunto(tx), 1);
  return aba;
}

// Lists the heroes the player can use first and the others after them, both groups in table order:
// with B and D available out of A, B, C, D the result is B, D, A, C. The unavailable ones are grey
// but can still be chosen, so a set can be prepared for them.
QWidget* TelaLoadouts::_colunaHerois(const Textos& tx) {
  const QString lingua = tx.idioma();
  const std::vector<QString> disponiveis = jogo.disponiveis();
  const auto disponivel = [&](const QString& id) { return std::find(disponiveis.begin(), disponiveis.end(), id) != disponiveis.end(); };
  std::vector<const HeroiDef*> ordem;
  for (const HeroiDef& d : herois::tabelaHerois)
    if (disponivel(qs(d.id))) ordem.push_back(&d);
  for (const HeroiDef& d : herois::tabelaHerois)
    if (!disponivel(qs(d.id))) ordem.push_back(&d);

  auto* lista = new QWidget;
  auto* l = new QVBoxLayout(lista);
  l->setContentsMargins(9, 6, 9, 6);
  l->setSpacing(6);
  QPointer<TelaLoadouts> eu(this);
  for (const HeroiDef* d : ordem) {
    const QString id = qs(d->id);
    const bool mostrado = id == _heroi;
    const bool livre = disponivel(id);
    auto* caixa = new Pintado([mostrado](QPainter& p, QSizeF s) {
      const QRectF r(QPointF(), s);
      p.fillRect(r, QColor::fromRgba(tema::cores::fundo));
      // The frame is moved inwards by half its width, so the thicker gold frame lies fully inside
      // the box, like the thin one.
      const double w = mostrado ? 2 : 1;
      p.setPen(QPen(QColor::fromRgba(mostrado ? tema::cores::ouro : tema::cores::borda), w));
      p.drawRect(r.adjusted(w / 2, w / 2, -w / 2, -w / 2));
    });
    caixa->setFixedSize(52, 52);
    caixa->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* icone = new IconeHeroi({.heroi = id, .tamanho = 46, .lingua = lingua, .cinza = !livre}, caixa);
    icone->setObjectName(livre ? QStringLiteral("icone") : QStringLiteral("icone-cinza"));
    // Centres the icon, leaving (52 - 46) / 2 = 3 on each side for the frame.
    icone->setGeometry(3, 3, 46, 46);
    // Marks heroes that have at least one saved set. A record can exist with an empty list, for
    // example after the last set was deleted, so finding it isn't enough.
    const auto it = Loadouts::i().herois.find(id);
    if (it != Loadouts::i().herois.end() && !it->second.conjuntos.empty()) {
      auto* marca = new IconeVorane({.glifo = Gx::preparar, .tamanho = 13, .cor = QColor::fromRgba(tema::cores::ouro)}, caixa);
      marca->setObjectName(QStringLiteral("marca-preparar"));
      // The bottom right corner, 2 pixels from both edges: 52 - 13 - 2 = 37.
      marca->setGeometry(52 - 13 - 2, 52 - 13 - 2, 13, 13);
    }
    auto* toque = new ToqueVorane(caixa, {.aoTocar = [eu, id] {
                                            if (eu) eu->escolherHeroi(id);
                                          },
                                          .rotulo = escolha::em(d->nome, lingua),
                                          .selecionado = mostrado});
    toque->setObjectName(QStringLiteral("heroi-") + id);
    l->addWidget(toque, 0, Qt::AlignHCenter);
  }
  l->addStretch(1);
  QScrollArea* r = rolagemVertical(lista);
  r->setObjectName(QStringLiteral("coluna-herois"));
  r->setFixedWidth(70);
  r->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Remembered so that the next rebuild can read its scroll position.
  _rolagemHerois = r;
  return r;
}

// Keeps the portrait across rebuilds, so that saving an edit doesn't load the picture again. The
// key joins hero, skin and language, the three things that the column's picture and texts depend
// on.
QWidget* TelaLoadouts::_colunaRetrato(const Textos& tx) {
  const HeroiDef& d = h();
  const QString id = qs(d.id);
  // The temporary string lives until the end of this statement, so the pointer taken from it is
  // valid during the call.
  const QString skin = textoServidor(jogo.skinEquipada(), id.toStdString().c_str());
  const QString chave = QStringLiteral("lo") + id + u'|' + skin + u'|' + tx.idioma();
  if (_retrato && _chaveRetrato == chave) {
    // Takes the column out of the old content, which is waiting to be deleted and would destroy it
    // as a child. Changing the parent also hides it, which is why _abaLoadouts shows it again.
    _retrato->setParent(nullptr);
    return _retrato;
  }
  auto* imagem = new ImagemEsfumada({.caminho = Arte::retrato(id, skin.isEmpty() ? std::nullopt : std::optional<QString>(skin)),
                                     .reserva = new ReservaHeroi(id, tx.idioma()),
                                     .alinhamento = Qt::AlignTop | Qt::AlignHCenter,
                                     .esmaecerBaixo = {0.62, 0.96}});
  imagem->setObjectName(QStringLiteral("lo") + id);
  auto* rotulo = new QWidget;
  auto* lr = new QHBoxLayout(rotulo);
  lr->setContentsMargins(0, 0, 0, 0);
  lr->setSpacing(8);
  lr->addWidget(new IconePapel(d.papel, 24, icone_papel::corDoPapel(d.papel)), 0, Qt::AlignVCenter);
  lr->addWidget(rotuloNomeHeroi(escolha::em(d.nome, tx.idioma()).toUpper()), 1, Qt::AlignVCenter);
  auto* coluna = new ColunaRetrato(imagem, rotulo);
  coluna->setObjectName(QStringLiteral("coluna-retrato"));
  // The width is set here as well because resizeEvent runs on a change of the screen's size, not
  // on a rebuild.
  coluna->setFixedWidth(_larguraRetrato());
  _retrato = coluna;
  _chaveRetrato = chave;
  return coluna;
}

// Uses the drawn icon when its file exists and a gold glyph otherwise. Both end up 30 by 30, so
// the rows line up either way; the glyph of 20 is centred with a margin of 5.
QWidget* TelaLoadouts::_iconeSecao(const QString& nome, Gx glifo) {
  const QString caminho = QStringLiteral("assets/art/ui/loadout/loadout_") + nome + QStringLiteral(".webp");
  QWidget* w = nullptr;
  if (Arte::existe(caminho)) {
    w = new ImagemArte({.caminho = caminho, .ajuste = AjusteArte::conter, .largura = 30, .altura = 30});
  } else {
    w = new QWidget;
    auto* g = new IconeVorane({.glifo = glifo, .tamanho = 20, .cor = QColor::fromRgba(tema::cores::ouro)}, w);
    g->setGeometry(5, 5, 20, 20);
  }
  w->setFixedSize(30, 30);
  w->setObjectName(QStringLiteral("secao-") + nome);
  return w;
}

// Builds a row that reacts as a whole: the background lets clicks through to the touch widget
// around it. The name goes into the object name, by which linha finds the row.
QWidget* TelaLoadouts::_linha(const QString& nome, const QString& titulo, QWidget* conteudo, std::function<void()> acao,
                              QWidget* icone) {
  auto* fundo = new FundoLinha;
  auto* l = new QHBoxLayout(fundo);
  l->setContentsMargins(4, 8, 4, 8);
  l->setSpacing(10);
  l->addWidget(icone, 0, Qt::AlignVCenter);
  auto* t = new TextoVorane(titulo, tema::tituloEstilo(13, {.espaco = 0.5}));
  // One fixed width for the titles lets the contents of the different rows start at the same
  // place.
  t->setFixedWidth(116);
  l->addWidget(t, 0, Qt::AlignVCenter);
  l->addWidget(conteudo, 1, Qt::AlignVCenter);
  l->addWidget(new IconeVorane({.glifo = Gx::avancar, .tamanho = 18, .cor = tema::cor(tema::cores::acento)}), 0,
               Qt::AlignVCenter);
  fundo->setAttribute(Qt::WA_TransparentForMouseEvents);
  ToqueVorane* toque = toqueCheio(fundo, {.aoTocar = std::move(acao), .rotulo = titulo});
  toque->setObjectName(QStringLiteral("linha-") + nome);
  return toque;
}

// Without an active set the hero uses the recommended one, so ativo is empty while uso still tells
// what to draw. Names, selector and buttons follow ativo; items, resonance and spark follow uso. A
// set that names no spark shows the one from the hero's table entry.
QWidget* TelaLoadouts::_painelConjunto(const Textos& tx) {
  const QString lingua = tx.idioma();
  const HeroiDef& d = h();
  Loadouts& lo = Loadouts::i();
  const std::optional<ConjuntoLoadout> ativo = lo.ativo(_heroi);
  const ConjuntoLoadout uso = lo.emUso(d);
  const LoadoutHeroi registro = _doHeroi();
  const QString nome = ativo ? _nomeConjunto(*ativo, tx) : tx.t(QStringLiteral("recomendado"));
  QPointer<TelaLoadouts> eu(this);

  auto* painel = new QWidget;
  auto* l = new QVBoxLayout(painel);
  l->setContentsMargins(4, 8, 12, 8);
  l->setSpacing(6);

  // The selector and the rename button.
  auto* linhaSeletor = new QHBoxLayout;
  linhaSeletor->setSpacing(8);
  auto* caixa = new CaixaSeletor;
  auto* lc = new QHBoxLayout(caixa);
  lc->setContentsMargins(12, 8, 12, 8);
  lc->setSpacing(8);
  auto* glifo = new IconeVorane({.glifo = ativo ? Gx::preparar : Gx::estrela, .tamanho = 18, .cor = QColor::fromRgba(tema::cores::ouro)});
  glifo->setObjectName(QStringLiteral("glifo-conjunto"));
  lc->addWidget(glifo, 0, Qt::AlignVCenter);
  auto* textoNome = new TextoVorane(nome, tema::corpoEstilo(15, {.peso = 800}));
  textoNome->setObjectName(QStringLiteral("nome-conjunto"));
  textoNome->definirMaxLinhas(1);
  lc->addWidget(textoNome, 1, Qt::AlignVCenter);
  // Shows the saved sets against the limit, such as 2/5; the recommended set isn't counted.
  auto* contador = new TextoVorane(QString::number(registro.conjuntos.size()) + u'/' + QString::number(lo.limiteConjuntos),
                                   tema::corpoEstilo(11.5, {.cor = QColor::fromRgba(tema::cores::textoApagado)}));
  contador->setObjectName(QStringLiteral("contador"));
  lc->addWidget(contador, 0, Qt::AlignVCenter);
  lc->addWidget(new IconeVorane({.glifo = Gx::baixo, .tamanho = 16, .cor = tema::cor(tema::cores::acento)}), 0, Qt::AlignVCenter);
  ToqueVorane* seletor = toqueCheio(caixa, {.aoTocar = [eu] {
                                              if (eu) [[maybe_unused]] auto t = eu->_escolherConjunto();
                                            },
                                            .rotulo = tx.t(QStringLiteral("es_conjunto")) + QStringLiteral(": ") + nome});
  seletor->setObjectName(QStringLiteral("seletor"));
  linhaSeletor->addWidget(seletor, 1);
  // Fixed at build time, so the button renames the set whose name is on screen now. It is empty
  // for the recommended set, which has no name to change.
  const std::optional<QString> idAtivo = ativo ? std::optional<QString>(ativo->id) : std::nullopt;
  // Always tappable, so it looks the same; it only opens the panel for an active set.
  auto* renomear = new BotaoIcone({.icone = Gx::configuracoes,
                                   .cor = QColor::fromRgba(tema::cores::acento),
                                   .rotulo = tx.t(QStringLiteral("lo_renomear")),
                                   .aoTocar = [eu, idAtivo] {
                                     if (eu && idAtivo) [[maybe_unused]] auto t = eu->_renomear(*idAtivo);
                                   },
                                   .tamanho = 48});
  renomear->setObjectName(QStringLiteral("renomear"));
  linhaSeletor->addWidget(renomear, 0, Qt::AlignVCenter);
  l->addLayout(linhaSeletor);

  // Items.
  auto* itensW = new QWidget;
  auto* fluxo = new LayoutFluxo(6, 6, true, itensW);
  // Draws six slots whatever the set holds. An id that the item table doesn't know leaves an empty
  // slot, as does a short list: one known and one unknown item give one icon and five empty slots.
  for (std::size_t i = 0; i < 6; ++i) {
    const ItemDef* item = i < uso.itens.size() ? itens::itemPorId(uso.itens[i].toStdString()) : nullptr;
    if (item) {
      const QString n = escolha::em(item->nome, lingua);
      auto* icone = new IconeQuadrado({.caminho = Arte::item(qs(item->id)), .sigla = primeira(n), .cor = QColor::fromRgba(tema::cores::ouro), .tamanho = 42});
      // The object name carries the item's id and not the slot's position.
      icone->setObjectName(QStringLiteral("vaga-") + qs(item->id));
      icone->setFixedSize(42, 42);
      fluxo->addWidget(icone);
    } else {
      fluxo->addWidget(vagaVazia(42, true));
    }
  }
  l->addWidget(_linha(QStringLiteral("itens"), tx.t(QStringLiteral("lo_itens")), itensW,
                      [eu] {
                        if (eu) [[maybe_unused]] auto t = eu->_editarItens();
                      },
                      _iconeSecao(QStringLiteral("itens"), Gx::loja)));

  // Resonance.
  auto* ressW = new QWidget;
  ressW->setObjectName(QStringLiteral("conteudo-runas"));
  // Without a resonance the row is still there, just with nothing beside the title, so it can be
  // tapped to choose one.
  if (uso.ress) {
    const RessonanciaDef& r = itens::ressonanciaPorId(uso.ress->toStdString());
    // Starts with the first talent and replaces it when the stored id belongs to this resonance. A
    // set without a talent, or with one from elsewhere, therefore shows the first.
    const TalentoDef* talento = &r.talentos[0];
    for (const TalentoDef& t : r.talentos)
      if (uso.talento && qs(t.id) == *uso.talento) talento = &t;
    const QString nr = escolha::em(r.nome, lingua);
    auto* lr = new QHBoxLayout(ressW);
    lr->setContentsMargins(0, 0, 0, 0);
    lr->setSpacing(10);
    lr->addWidget(new IconeQuadrado({.caminho = Arte::ressonancia(qs(r.id)), .sigla = primeira(nr), .cor = QColor::fromRgba(tema::cores::roxo), .tamanho = 42}));
    auto* col = new QVBoxLayout;
    col->setSpacing(1);
    auto* tn = new TextoVorane(nr, tema::corpoEstilo(14, {.peso = 800}));
    tn->setObjectName(QStringLiteral("nome-ress"));
    tn->definirMaxLinhas(1);
    col->addWidget(tn);
    auto* tt = new TextoVorane(escolha::em(talento->nome, lingua), tema::corpoEstilo(12, {.cor = tema::cor(tema::cores::roxo)}));
    tt->setObjectName(QStringLiteral("nome-talento"));
    tt->definirMaxLinhas(1);
    col->addWidget(tt);
    lr->addLayout(col, 1);
  }
  l->addWidget(_linha(QStringLiteral("runas"), tx.t(QStringLiteral("lo_runas")), ressW,
                      [eu] {
                        if (eu) [[maybe_unused]] auto t = eu->_editarRess();
                      },
                      _iconeSecao(QStringLiteral("runas"), Gx::estrela)));

  // Spark.
  const CentelhaDef& c = itens::centelhaPorId(uso.centelha ? uso.centelha->toStdString() : std::string(d.centelha));
  const QString nc = escolha::em(c.nome, lingua);
  auto* centW = new QWidget;
  auto* lcent = new QHBoxLayout(centW);
  lcent->setContentsMargins(0, 0, 0, 0);
  lcent->setSpacing(10);
  lcent->addWidget(new IconeQuadrado({.caminho = Arte::centelha(qs(c.id)), .sigla = primeira(nc), .cor = QColor::fromRgba(tema::cores::acento), .tamanho = 42}));
  auto* tc = new TextoVorane(nc, tema::corpoEstilo(14, {.peso = 800}));
  tc->setObjectName(QStringLiteral("nome-centelha"));
  tc->definirMaxLinhas(1);
  lcent->addWidget(tc, 1, Qt::AlignVCenter);
  l->addWidget(_linha(QStringLiteral("feiticos"), tx.t(QStringLiteral("lo_feiticos")), centW,
                      [eu] {
                        if (eu) [[maybe_unused]] auto t = eu->_editarCentelha();
                      },
                      _iconeSecao(QStringLiteral("feiticos"), Gx::raio)));

  // The note and the recommended button.
  auto* rodape = new QHBoxLayout;
  rodape->setSpacing(12);
  auto* explica = new TextoVorane(tx.t(QStringLiteral("lo_explica")),
                                  tema::corpoEstilo(11.5, {.cor = tema::cor(tema::cores::textoApagado)}));
  explica->setObjectName(QStringLiteral("explica"));
  rodape->addWidget(explica, 1, Qt::AlignVCenter);
  // The label follows the two branches of _recomendado: with an active set a tap overwrites it
  // after a question, without one it makes a copy of the recommended set.
  auto* rec = new BotaoVorane({.rotulo = tx.t(ativo ? QStringLiteral("recomendado") : QStringLiteral("lo_copiar_recomendado")),
                               .aoTocar = [eu] {
                                 if (eu) [[maybe_unused]] auto t = eu->_recomendado();
                               },
                               .estilo = EstiloBotao::ouro});
  rec->setObjectName(QStringLiteral("recomendado"));
  rodape->addWidget(rec, 0, Qt::AlignVCenter);
  l->addSpacing(6);
  l->addLayout(rodape);
  // Keeps the rows together at the top when the panel is taller than its content.
  l->addStretch(1);

  QScrollArea* r = rolagemVertical(painel);
  r->setObjectName(QStringLiteral("painel-conjunto"));
  _rolagemPainel = r;
  return r;
}

// ---- What the screen shows ----

std::vector<ToqueVorane*> TelaLoadouts::entradasHerois() const {
  // Searching direct children leaves out touch widgets nested deeper. The result has the order in
  // which the column was built, available heroes first.
  std::vector<ToqueVorane*> r;
  if (!_rolagemHerois) return r;
  for (ToqueVorane* t : _rolagemHerois->widget()->findChildren<ToqueVorane*>(Qt::FindDirectChildrenOnly)) r.push_back(t);
  return r;
}

// Searches the present content by object name, as the lookups after it do, so it gives null while
// the waiting indicator or the chat is shown. Changing one of those names in the builders breaks
// its lookup here.
ToqueVorane* TelaLoadouts::seletor() const { return _conteudo ? _conteudo->findChild<ToqueVorane*>(QStringLiteral("seletor")) : nullptr; }

BotaoIcone* TelaLoadouts::botaoRenomear() const {
  return _conteudo ? _conteudo->findChild<BotaoIcone*>(QStringLiteral("renomear")) : nullptr;
}

BotaoVorane* TelaLoadouts::botaoRecomendado() const {
  return _conteudo ? _conteudo->findChild<BotaoVorane*>(QStringLiteral("recomendado")) : nullptr;
}

// The names the panel uses are "itens", "runas" and "feiticos".
ToqueVorane* TelaLoadouts::linha(const QString& nome) const {
  return _conteudo ? _conteudo->findChild<ToqueVorane*>(QStringLiteral("linha-") + nome) : nullptr;
}

// An empty text means that the panel isn't on screen.
QString TelaLoadouts::nomeMostrado() const {
  auto* t = _conteudo ? _conteudo->findChild<TextoVorane*>(QStringLiteral("nome-conjunto")) : nullptr;
  return t ? t->texto() : QString();
}

QString TelaLoadouts::contadorMostrado() const {
  auto* t = _conteudo ? _conteudo->findChild<TextoVorane*>(QStringLiteral("contador")) : nullptr;
  return t ? t->texto() : QString();
}

// Tells which kind of set is shown: Gx::preparar for a saved one and Gx::estrela for the
// recommended one.
std::optional<Gx> TelaLoadouts::glifoConjunto() const {
  auto* g = _conteudo ? _conteudo->findChild<IconeVorane*>(QStringLiteral("glifo-conjunto")) : nullptr;
  if (!g) return std::nullopt;
  return g->params().glifo;
}

_AbaChat* TelaLoadouts::abaChat() const { return _conteudo ? _conteudo->findChild<_AbaChat*>() : nullptr; }

// ---- The edit rules ----
//
// Every coroutine here empties its parameters into locals before its first wait and awaits only
// tasks built beforehand as named values: this compiler destroys the parameters and the
// temporaries of an awaited call expression twice when the awaited task ends in an exception.
// Each action reads the hero's record from the service when it applies its change, so a change
// builds on every earlier one, also on those still being sent.

QCoro::Task<std::optional<QString>> TelaLoadouts::_editavel(QString heroiRecebido) {
  // Answers with the id of a set that may be changed, since the recommended one can't be. An
  // active set is used as it is; otherwise a copy of the recommended set is stored and made
  // active. At the limit the user gets a notice and the caller gets nothing.
  const QString id = std::exchange(heroiRecebido, QString());
  Loadouts& lo = Loadouts::i();
  if (std::optional<ConjuntoLoadout> a = lo.ativo(id)) co_return a->id;
  LoadoutHeroi r = registroDe(id);
  // With a limit of 3 and 3 saved sets the test 3 < 3 fails, so no copy is made.
  if (static_cast<int>(r.conjuntos.size()) < lo.limiteConjuntos) {
    const ConjuntoLoadout copia = ConjuntoLoadout::recomendado(herois::heroiPorId(id.toStdString())).copia(lo.novoId());
    r.conjuntos.push_back(copia);
    r.ativo = copia.id;
    // Stored on the device at once; the service sends it, and a later change waits behind it.
    [[maybe_unused]] auto salvar = _salvar(id, std::move(r));
    co_return copia.id;
  }
  componentes::toast(this, comN(Textos(jogo.lingua), "lo_limite", lo.limiteConjuntos), true);
  co_return std::nullopt;
}

QCoro::Task<> TelaLoadouts::_mudarConjunto(QString heroiRecebido, std::function<void(ConjuntoLoadout&)> mudancaRecebida) {
  // The one path for changing part of a set: find or create the editable set, apply the change to
  // a fresh copy of the record, save. A first edit on the recommended set therefore saves twice,
  // once for the new copy and once for the change.
  const QString id = std::exchange(heroiRecebido, QString());
  const std::function<void(ConjuntoLoadout&)> mudanca = std::exchange(mudancaRecebida, nullptr);
  QPointer<TelaLoadouts> eu(this);
  QCoro::Task<std::optional<QString>> passo = _editavel(id);
  const std::optional<QString> alvo = co_await std::move(passo);
  // Stops when the limit left no set to edit, or when the screen went away during the wait.
  if (!alvo || !eu) co_return;
  // Read after _editavel has finished, so a copy it has just added is in the record.
  LoadoutHeroi r = registroDe(id);
  bool achou = false;
  for (ConjuntoLoadout& c : r.conjuntos)
    if (c.id == *alvo) {
      mudanca(c);
      achou = true;
    }
  // The set may have disappeared from the record since its id was found; saving then would send an
  // unchanged record for nothing.
  if (!achou) co_return;
  QCoro::Task<> salvar = eu->_salvar(id, std::move(r));
  co_await std::move(salvar);
}

QCoro::Task<> TelaLoadouts::_salvar(QString heroiRecebido, LoadoutHeroi registroRecebido) {
  // Saves a whole record, and failures end here as a notice, so callers can wait for it without a
  // try block of their own.
  const QString id = std::exchange(heroiRecebido, QString());
  LoadoutHeroi registro = std::exchange(registroRecebido, LoadoutHeroi{});
  QPointer<TelaLoadouts> eu(this);
  // Language and service address are taken before the wait, because the screen may no longer exist
  // after it.
  const QString lingua = jogo.lingua;
  Api* api = &jogo.api;
  bool falhou = false;
  std::optional<QString> codigo;  // an answer of the server refusing the save
  try {
    QCoro::Task<> envio = Loadouts::i().salvarHeroi(api, id, std::move(registro));
    co_await std::move(envio);
  } catch (const ApiErro& e) {
    falhou = true;
    // No answer at all: the edit stays pending on the device and goes out with the next sync.
    if (!(e.status == 0 && e.codigo == QLatin1String("sem_rede"))) codigo = e.codigo;
  } catch (...) {
    falhou = true;
  }
  // Success is silent, since the change is already visible. The notices need a living screen to
  // appear on.
  if (!falhou || !eu) co_return;
  const Textos tx(lingua);
  // A refusal by the server shows its own error text. Without a network, or after another kind of
  // exception, codigo is empty and the notice says that the change is kept on the device.
  if (codigo) componentes::toast(eu, tx.erro(*codigo), true);
  else componentes::toast(eu, tx.t(QStringLiteral("lo_salvo_local")));
}

QCoro::Task<> TelaLoadouts::_recomendado() {
  // Held for the whole action, so that choosing another hero during a wait doesn't redirect the
  // change.
  const QString id = _heroi;
  QPointer<TelaLoadouts> eu(this);
  const Textos tx(jogo.lingua);
  // With no active set, _editavel already does what is wanted: it creates a copy of the
  // recommended set. Nothing is overwritten, so there is no question to ask.
  if (!Loadouts::i().ativo(id)) {
    QCoro::Task<std::optional<QString>> copia = _editavel(id);
    co_await std::move(copia);
    co_return;
  }
  QCoro::Task<bool> pergunta = componentes::confirmar(this, tx.t(QStringLiteral("lo_recomendado_confirma")), tx.t(QStringLiteral("recomendado")));
  const bool ok = co_await std::move(pergunta);
  if (!ok || !eu) co_return;
  // Read again after the question, because the active set may have changed or been removed while
  // it was open.
  const std::optional<ConjuntoLoadout> ativo = Loadouts::i().ativo(id);
  if (!ativo) co_return;
  const ConjuntoLoadout rec = ConjuntoLoadout::recomendado(herois::heroiPorId(id.toStdString()));
  LoadoutHeroi r = registroDe(id);
  for (ConjuntoLoadout& c : r.conjuntos)
    if (c.id == ativo->id) {
      // Replaces the contents and leaves id and name alone, so the set keeps its place and the
      // name the player gave it.
      c.itens = rec.itens;
      c.centelha = rec.centelha;
      c.ress = rec.ress;
      c.talento = rec.talento;
    }
  QCoro::Task<> salvar = eu->_salvar(id, std::move(r));
  co_await std::move(salvar);
}

namespace {
// A row of the set chooser: the recommended set, a saved set or a new one.
struct EscolhaConjunto {
  // The default kind is the recommended set, so an empty braced value closes the panel with that
  // choice. Closing without a choice gives no value at all, which is a different result.
  enum class Tipo { recomendado, conjunto, novo } tipo = Tipo::recomendado;
  QString id;
};
}  // namespace

// Offers the recommended set, the saved ones and, when there is room, a new one, then makes the
// chosen one active.
QCoro::Task<> TelaLoadouts::_escolherConjunto() {
  const QString id = _heroi;
  QPointer<TelaLoadouts> eu(this);
  const Textos tx(jogo.lingua);
  const LoadoutHeroi registro = _doHeroi();
  const std::optional<ConjuntoLoadout> ativo = Loadouts::i().ativo(id);
  std::vector<std::pair<ConjuntoLoadout, QString>> conjuntos;
  // The names are worked out here because an unnamed set needs its position in the list. The
  // panel's builder then holds copies and needs no access to the screen.
  for (const ConjuntoLoadout& c : registro.conjuntos) conjuntos.emplace_back(c, _nomeConjunto(c, tx));
  const bool cabe = static_cast<int>(registro.conjuntos.size()) < Loadouts::i().limiteConjuntos;
  std::function<QWidget*(std::function<void(EscolhaConjunto)>)> construtor =
      [tx, ativo, conjuntos, cabe](std::function<void(EscolhaConjunto)> fechar) -> QWidget* {
    auto* lista = new QWidget;
    auto* ll = new QVBoxLayout(lista);
    ll->setContentsMargins(0, 0, 0, 0);
    ll->setSpacing(2);
    auto* rec = new LinhaVorane({.titulo = tx.t(QStringLiteral("recomendado")),
                                 .subtitulo = tx.t(QStringLiteral("lo_recomendado_sub")),
                                 .icone = Gx::estrela,
                                 .aoTocar = [fechar] { fechar({}); },
                                 .selecionada = !ativo});
    rec->setObjectName(QStringLiteral("conjunto-rec"));
    ll->addWidget(rec);
    for (const auto& [c, nome] : conjuntos) {
      const QString cid = c.id;
      auto* linha = new LinhaVorane({.titulo = nome,
                                     .icone = Gx::preparar,
                                     .aoTocar = [fechar, cid] { fechar({EscolhaConjunto::Tipo::conjunto, cid}); },
                                     .selecionada = ativo && ativo->id == cid});
      linha->setObjectName(QStringLiteral("conjunto-") + cid);
      ll->addWidget(linha);
    }
    if (cabe) {
      auto* novo = new LinhaVorane({.titulo = tx.t(QStringLiteral("lo_novo")),
                                    .icone = Gx::mais,
                                    .aoTocar = [fechar] { fechar({EscolhaConjunto::Tipo::novo, {}}); }});
      novo->setObjectName(QStringLiteral("conjunto-novo"));
      ll->addWidget(novo);
    }
    auto* w = new PainelSeletor(tx.t(QStringLiteral("es_conjunto")), lista, 440);
    w->setObjectName(QStringLiteral("escolher-conjunto"));
    return w;
  };
  QCoro::Task<std::optional<EscolhaConjunto>> painel =
      componentes::abrirPainel<EscolhaConjunto>(this, construtor, {.largura = 440});
  const std::optional<EscolhaConjunto> escolha = co_await std::move(painel);
  if (!escolha || !eu) co_return;
  // Read after the panel closes, so edits saved in the meantime aren't overwritten by the list
  // shown in the panel.
  LoadoutHeroi r = registroDe(id);
  switch (escolha->tipo) {
    // Clearing the active id brings back the recommended set; the saved sets remain.
    case EscolhaConjunto::Tipo::recomendado: r.ativo.reset(); break;
    case EscolhaConjunto::Tipo::conjunto: r.ativo = escolha->id; break;
    case EscolhaConjunto::Tipo::novo: {
      Loadouts& lo = Loadouts::i();
      // The limit is checked again: a server answer may have changed the list meanwhile.
      if (static_cast<int>(r.conjuntos.size()) >= lo.limiteConjuntos) {
        componentes::toast(eu, comN(tx, "lo_limite", lo.limiteConjuntos), true);
        co_return;
      }
      // A new set starts as a copy of the recommended one under an id from the service, and
      // becomes active at once.
      const ConjuntoLoadout copia = ConjuntoLoadout::recomendado(herois::heroiPorId(id.toStdString())).copia(lo.novoId());
      r.conjuntos.push_back(copia);
      r.ativo = copia.id;
      break;
    }
  }
  QCoro::Task<> salvar = eu->_salvar(id, std::move(r));
  co_await std::move(salvar);
}

namespace {
// The answer of the rename panel. When excluir is true the name is ignored.
struct ResultadoRenomear {
  bool excluir = false;
  QString nome;
};
}  // namespace

// Renames or deletes one set, depending on the button pressed. The set is known by its id, so a
// change in the order of the list during the wait does no harm.
QCoro::Task<> TelaLoadouts::_renomear(QString conjuntoRecebido) {
  const QString conjunto = std::exchange(conjuntoRecebido, QString());
  const QString id = _heroi;
  QPointer<TelaLoadouts> eu(this);
  const Textos tx(jogo.lingua);
  QString atual;
  for (const ConjuntoLoadout& c : _doHeroi().conjuntos)
    if (c.id == conjunto) atual = c.nome;
  std::function<QWidget*(std::function<void(ResultadoRenomear)>)> construtor =
      [tx, atual](std::function<void(ResultadoRenomear)> fechar) -> QWidget* {
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("renomear-conjunto"));
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(12);
    l->addWidget(new CabecalhoPainel(tx.t(QStringLiteral("lo_renomear"))));
    auto* campo = new CampoVorane(controles::campoVorane(tx.t(QStringLiteral("lo_nome"))));
    campo->setObjectName(QStringLiteral("campo-nome"));
    campo->definirMaximo(24);
    QLineEdit* editor = campo->editor();
    // The limit is 24 UTF-16 code units, given both to the field and to the editor inside it. A
    // longer stored name is cut to the same length when the panel opens.
    editor->setMaxLength(24);
    editor->setFont(tema::corpoEstilo(15).fonte);
    editor->setText(atual.left(24));
    // The text lives in the field, which goes with the panel.
    QTimer::singleShot(0, editor, [editor] { editor->setFocus(Qt::OtherFocusReason); });
    l->addWidget(campo);
    auto* botoes = new QHBoxLayout;
    auto* excluir = new BotaoVorane({.rotulo = tx.t(QStringLiteral("lo_excluir")),
                                     .aoTocar = [fechar] { fechar({.excluir = true}); },
                                     .estilo = EstiloBotao::perigo});
    excluir->setObjectName(QStringLiteral("excluir"));
    botoes->addWidget(excluir);
    botoes->addStretch(1);
    // Guards the button's callback: if the editor no longer exists, the name is taken as empty.
    QPointer<QLineEdit> ed(editor);
    auto* salvar = new BotaoVorane({.rotulo = tx.t(QStringLiteral("lo_salvar")),
                                    .aoTocar = [fechar, ed] { fechar({.nome = ed ? ed->text() : QString()}); },
                                    .estilo = EstiloBotao::ouro});
    salvar->setObjectName(QStringLiteral("salvar"));
    botoes->addWidget(salvar);
    l->addLayout(botoes);
    return w;
  };
  QCoro::Task<std::optional<ResultadoRenomear>> painel =
      componentes::abrirPainel<ResultadoRenomear>(this, construtor, {.largura = 440});
  const std::optional<ResultadoRenomear> resultado = co_await std::move(painel);
  if (!resultado || !eu) co_return;
  LoadoutHeroi r = registroDe(id);
  if (resultado->excluir) {
    // The active id is cleared along with the set, otherwise it would point to one that no longer
    // exists. The hero then goes back to the recommended set.
    std::erase_if(r.conjuntos, [&](const ConjuntoLoadout& c) { return c.id == conjunto; });
    if (r.ativo && *r.ativo == conjunto) r.ativo.reset();
  } else {
    // Spaces at the ends are removed, so a name made of spaces becomes empty and the set is shown
    // by its number again.
    for (ConjuntoLoadout& c : r.conjuntos)
      if (c.id == conjunto) c.nome = resultado->nome.trimmed();
  }
  QCoro::Task<> salvar = eu->_salvar(id, std::move(r));
  co_await std::move(salvar);
}

// Opens with the items in use, which are the recommended ones when no set is active. Confirming
// then makes _mudarConjunto create the copy that receives them.
QCoro::Task<> TelaLoadouts::_editarItens() {
  const QString id = _heroi;
  QPointer<TelaLoadouts> eu(this);
  const std::vector<QString> atuais = Loadouts::i().emUso(h()).itens;
  const QString lingua = jogo.lingua;
  std::function<QWidget*(std::function<void(std::vector<QString>)>)> construtor =
      [atuais, lingua](std::function<void(std::vector<QString>)> fechar) -> QWidget* { return new _EditorItens(atuais, lingua, fechar); };
  QCoro::Task<std::optional<std::vector<QString>>> painel =
      componentes::abrirPainel<std::vector<QString>>(this, construtor, {.largura = 720});
  const std::optional<std::vector<QString>> novos = co_await std::move(painel);
  // Closing the panel gives no value and changes nothing. An empty list is a value, and it clears
  // the items.
  if (!novos || !eu) co_return;
  const std::vector<QString> lista = *novos;
  // The change owns a copy of the list, since it runs after another wait inside _mudarConjunto.
  // The id is the hero for whom the panel was opened, even if another one is on screen by now.
  QCoro::Task<> mudar = eu->_mudarConjunto(id, [lista](ConjuntoLoadout& c) { c.itens = lista; });
  co_await std::move(mudar);
}

// The panel gets the sparks the player has, read when it opens. Like the other editors, it works
// without a pointer to the screen.
QCoro::Task<> TelaLoadouts::_editarCentelha() {
  const QString id = _heroi;
  QPointer<TelaLoadouts> eu(this);
  const std::vector<QString> possuidas = jogo.centelhas();
  const QString lingua = jogo.lingua;
  std::function<QWidget*(std::function<void(QString)>)> construtor = [possuidas, lingua](std::function<void(QString)> fechar) {
    return _seletorCentelha(possuidas, lingua, std::move(fechar));
  };
  QCoro::Task<std::optional<QString>> painel = componentes::abrirPainel<QString>(this, construtor, {.largura = 520});
  const std::optional<QString> escolhida = co_await std::move(painel);
  if (!escolhida || !eu) co_return;
  const QString centelha = *escolhida;
  // Touches just the spark; the rest of the set stays as the record holds it at that moment.
  QCoro::Task<> mudar = eu->_mudarConjunto(id, [centelha](ConjuntoLoadout& c) { c.centelha = centelha; });
  co_await std::move(mudar);
}

// The panel answers with one text that carries the resonance and, after a bar, its talent.
QCoro::Task<> TelaLoadouts::_editarRess() {
  const QString id = _heroi;
  QPointer<TelaLoadouts> eu(this);
  const std::vector<QString> possuidas = jogo.ressonancias();
  const QString lingua = jogo.lingua;
  std::function<QWidget*(std::function<void(QString)>)> construtor = [possuidas, lingua](std::function<void(QString)> fechar) {
    return _seletorRess(possuidas, lingua, std::move(fechar));
  };
  QCoro::Task<std::optional<QString>> painel = componentes::abrirPainel<QString>(this, construtor, {.largura = 520});
  const std::optional<QString> escolhida = co_await std::move(painel);
  if (!escolhida || !eu) co_return;
  // For "eco|brisa" the bar is at 3, so left(3) gives "eco" and mid(4) gives "brisa". Without a
  // bar the whole text is the resonance and there is no talent.
  const qsizetype barra = escolhida->indexOf(u'|');
  const QString ress = barra < 0 ? *escolhida : escolhida->left(barra);
  const std::optional<QString> talento = barra < 0 ? std::nullopt : std::optional<QString>(escolhida->mid(barra + 1));
  // Both fields are written together, even when there is no talent, so that the talent of the
  // former resonance doesn't stay behind with the new one.
  QCoro::Task<> mudar = eu->_mudarConjunto(id, [ress, talento](ConjuntoLoadout& c) {
    c.ress = ress;
    c.talento = talento;
  });
  co_await std::move(mudar);
}
