// The settings screen's frame: the opening loads, the two layouts of tabs and content, the
// loading and error display of the sections that need the account, the shared rows and the
// sign-out flow.
#include "src/telas/configuracoes/configuracoes.hpp"

#include "src/api.hpp"
#include "src/conta_jogo/conta_ponte.hpp"
#include "src/conta_jogo/fluxo_conta.hpp"
#include "src/estado/jogo.hpp"
#include "src/l10n/textos.hpp"
#include "src/servicos/atualizador.hpp"
#include "src/servicos/desempenho_aparelho.hpp"
#include "src/servicos/janela_desktop.hpp"
#include "src/servicos/pack_hd.hpp"
#include "src/servicos/tarefas.hpp"
#include "src/servicos/voz_sistema.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/esvaziar.hpp"
#include "ui/kit/icones.hpp"
#include "ui/kit/moldura.hpp"
#include "ui/kit/navegador.hpp"
#include "ui/kit/tema.hpp"

#include <QApplication>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QColor c(QRgb argb, double opacidade = 1.0) { return tema::cor(argb, opacidade); }

using tarefas::semEsperar;

// A slider of a fixed width: the row places its right element by the element's size hint.
class DeslizanteLinha final : public DeslizanteVorane {
public:
  explicit DeslizanteLinha(int largura) : _largura(largura) { setFixedWidth(largura); }
  QSize sizeHint() const override { return {_largura, 44}; }
  QSize minimumSizeHint() const override { return {_largura, 44}; }

private:
  int _largura;
};

// Takes the widget itself when it is a scroll area, as the lists from `_lista` are, and otherwise
// its first scroll area descendant. Null in, or nothing found, gives null.
QScrollArea* primeiraRolagem(QWidget* w) {
  if (!w) return nullptr;
  if (auto* a = qobject_cast<QScrollArea*>(w)) return a;
  return w->findChild<QScrollArea*>();
}

}  // namespace

// ---- Tabs and rows ----

AbaConfiguracoes::AbaConfiguracoes(QString rotulo, std::function<void()> aoTocar, QWidget* pai)
    : ControleVorane(pai), _rotulo(std::move(rotulo)), _aoTocar(std::move(aoTocar)) {
  setAccessibleName(_rotulo);
  setMinimumHeight(44);
  atualizarAtivo();
}

// An unchanged state returns early, so `_reconstruirAgora` can push the selection to every tab on
// each rebuild without repainting those that stay the same.
void AbaConfiguracoes::definirSelecionada(bool selecionada) {
  if (selecionada == _selecionada) return;
  _selecionada = selecionada;
  update();
}

void AbaConfiguracoes::estadoAcessivel(QAccessible::State& estado) const {
  ControleVorane::estadoAcessivel(estado);
  estado.selectable = true;
  estado.selected = _selecionada;
}

QSize AbaConfiguracoes::sizeHint() const {
  // Measures the upper-cased label, since that is what gets painted. The 32 extra pixels cover the
  // 14 and 8 of the text insets in `paintEvent` and leave 10 spare. Rounding up keeps a fraction
  // from clipping the text: 70.2 + 32 gives 103.
  const double w = tema::larguraTexto(tema::tituloEstilo(13), _rotulo.toUpper()) + 32;
  return {static_cast<int>(std::ceil(w)), 44};
}

// The minimum is the full label width, so in the narrow layout the tabs do not shrink and the
// strip scrolls instead.
QSize AbaConfiguracoes::minimumSizeHint() const { return {sizeHint().width(), 44}; }

void AbaConfiguracoes::acao() {
  // Runs a copy, so the function stays alive even if the call ends up destroying this tab.
  const auto f = _aoTocar;
  if (f) f();
}

void AbaConfiguracoes::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF r(rect());
  if (_selecionada) {
    p.fillRect(r, c(tema::cores::acento, 0.16));
    p.fillRect(QRectF(0, 0, 3, r.height()), c(tema::cores::acento));
  } else if (sobre() && ativo()) {
    p.fillRect(r, c(tema::cores::textoClaro, 0.05));
  }
  const QColor cor = _selecionada ? c(tema::cores::textoClaro) : c(tema::cores::textoApagado);
  tema::desenharTexto(p, r.adjusted(14, 0, -8, 0), tema::tituloEstilo(13, {.cor = cor}), _rotulo.toUpper(),
                      Qt::AlignLeft | Qt::AlignVCenter, 1);
  desenharFoco(p, tema::caminhoChanfro(r.adjusted(1, 1, -1, -1), 4));
}

LinhaConfiguracoes::LinhaConfiguracoes(ParamsLinha params, QWidget* pai) : LinhaVorane(std::move(params), pai) {
  // The argument was moved into the base class, so the texts must be read back from there; the
  // parameter shadowed here no longer holds them.
  const ParamsLinha& p = this->params();
  _nome = p.subtitulo.isEmpty() ? p.titulo : p.titulo + QStringLiteral(". ") + p.subtitulo;
  setAccessibleName(_nome);
}

// ---- Sections ----

const std::array<const char*, TelaConfiguracoes::numeroSecoes>& TelaConfiguracoes::chavesSecoes() {
  // The position in this array is the section's number. The cases in `_construirSecao` and the
  // constants `secaoConta` (4), `secaoProtecoes` (5) and `secaoNotificacoes` (7) rely on the same
  // order, so moving an entry means changing them together.
  static const std::array<const char*, numeroSecoes> chaves = {"cfg_basico", "controles", "cfg_graficos", "cfg_som",
                                                              "conta",      "protecoes", "ajuda",        "notificacoes"};
  return chaves;
}

const std::array<const char*, 5>& TelaConfiguracoes::categoriasPush() {
  static const std::array<const char*, 5> categorias = {"convites", "eventos_ofertas", "recompensas", "temporada", "novidades"};
  return categorias;
}

bool TelaConfiguracoes::precisaConta(int indice) {
  return indice == secaoConta || indice == secaoProtecoes || indice == secaoNotificacoes;
}

// ---- Opening ----

TelaConfiguracoes::TelaConfiguracoes(int secao_, Jogo& jogo_, QWidget* pai)
    : QWidget(pai), secao(secao_), jogo(jogo_), _secao(secao_), _prefsGraficos(PreferenciasGraficos::local(&jogo_.preferencias())) {
  setObjectName(QStringLiteral("TelaConfiguracoes"));
  // Remembers the language the frame was built in; `_reconstruirAgora` compares against it to know
  // when the title and tabs must be made again.
  _lingua = jogo.lingua;
  const Textos tx(jogo.lingua);
  _corpo = new QWidget;
  _corpo->setObjectName(QStringLiteral("cfg-corpo"));
  _tela = new TelaVorane({.titulo = tx.t(QStringLiteral("configuracoes")), .corpo = _corpo, .semMoedas = true});
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  l->addWidget(_tela);
  // Builds a complete frame straight away from the current width; `resizeEvent` builds it again if
  // the real width falls on the other side of the limit.
  _montarMoldura();

  // The app state's changes (vibration, sound switches, language, session) redraw the section.
  connect(&jogo, &Jogo::mudou, this, [this] { _reconstruir(); });
  connect(&DesempenhoAparelho::estado(), &NotificadorBase::mudou, this, [this] {
    // Section 2 is graphics; a performance change leaves the other sections untouched.
    if (_secao == 2) _reconstruir();
  });
  // The opening loads start from the event loop, so the first frame shows the defaults.
  QTimer::singleShot(0, this, [this] { _abrir(); });
}

// Defined here, where `FluxoContaJogo` is a complete type, because the header only declares it and
// the `unique_ptr` member needs the full type to delete it.
TelaConfiguracoes::~TelaConfiguracoes() = default;

void TelaConfiguracoes::_abrir() {
  // Starts the asynchronous loads without waiting for one another, then reads the synchronous
  // preferences. Each load asks for its own rebuild when it lands, and requests that fall together
  // are merged by `_reconstruir`.
  const QPointer<TelaConfiguracoes> vivo(this);
  // 1. The account documents.
  semEsperar(_carregar());
  // 2. The stored graphics choice.
  semEsperar([](QPointer<TelaConfiguracoes> v, PreferenciasGraficos prefs) -> QCoro::Task<> {
    // The screen pointer and the preferences come in as parameters rather than captures:
    // parameters are copied into the coroutine's frame, while captures would die with the
    // temporary lambda at the first suspension.
    EscolhaGraficos e = co_await prefs.carregar();
    if (!v) co_return;
    v->_graficos = e;
    v->_reconstruir();
  }(vivo, _prefsGraficos));
  // 3. The HD pack's verified files.
  semEsperar([](QPointer<TelaConfiguracoes> v) -> QCoro::Task<> {
    const int n = co_await PackHd::carregar();
    // With zero or less there is nothing to show, so `_packHd` keeps its initial 0 and no rebuild
    // is spent.
    if (!v || n <= 0) co_return;
    v->_packHd = n;
    v->_reconstruir();
  }(vivo));
  // 4. The system voice, so its controls show the stored values.
  semEsperar([](QPointer<TelaConfiguracoes> v) -> QCoro::Task<> {
    co_await VozSistema::iniciar();
    if (v) v->_reconstruir();
  }(vivo));
  // 5. The controls settings.
  _controles = ConfigControles::carregar(jogo.preferencias());
  // 6. The window size the desktop window service stored.
  const Preferencias* janela = Preferencias::doProcesso() ? Preferencias::doProcesso() : &jogo.preferencias();
  // The process-wide preferences win when they exist, otherwise the game's own are read. No stored
  // value becomes an empty string, which stands for a resizable window.
  _resolucao = janela->texto(QString::fromLatin1(JanelaDesktop::chaveResolucao)).value_or(QString());
  // 7. The chat preferences; a toggle the player already changed keeps the player's value.
  if (!_traduzirMudado) _traduzirChat = jogo.preferencias().logico(QString::fromLatin1(chaveTraduzirChat)).value_or(true);
  // Without a stored value, translation is on and silencing is off, the same defaults the members
  // start with.
  if (!_silenciarMudado) _silenciarChat = jogo.preferencias().logico(QString::fromLatin1(chaveSilenciarChat)).value_or(false);
  // 8. Version and build number.
  const QString versao = QCoreApplication::applicationVersion();
  if (!versao.isEmpty()) _versao = versao + QStringLiteral(" (") + QString::number(Atualizador::numeroDoBuild(versao)) + QStringLiteral(")");
  _reconstruir();
}

QCoro::Task<> TelaConfiguracoes::_carregar() {
  const QPointer<TelaConfiguracoes> vivo(this);
  Jogo& j = jogo;
  // Each call takes the next number, and only the holder of the newest one may touch `_conta` or
  // `_erro`. If reload 1 answers after reload 2 has started, 1 differs from 2 and both its
  // document and its failure are dropped.
  const int pedido = ++_pedidoConta;
  try {
    Json conta = co_await j.api.get(QStringLiteral("/conta"));
    if (!vivo) co_return;
    if (pedido == _pedidoConta) {
      // An answer that is not a JSON object becomes an empty object, so the account sections are
      // always handed an object and do not stay on the loading display.
      _conta = conta.is_object() ? std::move(conta) : Json::object();
      _erro = nullptr;
      _reconstruir();
    }
  } catch (...) {
    if (!vivo) co_return;
    if (pedido == _pedidoConta) {
      // The previous `_conta` is kept on failure. `_construirSecao` shows the error only when
      // there is no document at all, so a failed reload does not take away a section already on
      // screen.
      _erro = std::current_exception();
      _reconstruir();
    }
  }
  try {
    // Requested even when the account failed. A failure here keeps the last server list and shows
    // nothing.
    Json servidores = co_await j.api.get(QStringLiteral("/servidores"));
    if (!vivo) co_return;
    _servidores = std::move(servidores);
    _reconstruir();
  } catch (...) {
    if (!vivo) co_return;
  }
  if (j.convidado()) co_return;
  // The session's generation is noted before the request and compared after it, so an answer that
  // arrives after the session changed is not stored for the new one.
  const int geracao = j.api.geracaoSessao();
  try {
    Json jogos = co_await j.api.get(QStringLiteral("/conta/jogos-v1"));
    if (!vivo || j.api.geracaoSessao() != geracao) co_return;
    _jogosV1 = std::move(jogos);
    _reconstruir();
  } catch (const ApiErro&) {
    if (!vivo || j.api.geracaoSessao() != geracao) co_return;
    // An error answered by the API clears the old document, while other failures, handled below,
    // leave it as it was.
    _jogosV1.reset();
    _reconstruir();
  } catch (...) {
  }
}

// ---- Layout ----

void TelaConfiguracoes::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  const bool larga = width() >= larguraColuna;
  // Only crossing the limit rebuilds the frame: going from 599 to 600 does, from 700 to 900 does
  // not.
  if (larga != _larga) _montarMoldura();
}

void TelaConfiguracoes::_montarMoldura() {
  _larga = width() >= larguraColuna;
  // A widget can hold only one layout, so the old one must be emptied and deleted before the new
  // layout is set on `_corpo`.
  if (QLayout* antigo = _corpo->layout()) {
    componentes::esvaziar(antigo);
    delete antigo;
  }
  _abas.clear();
  // With no current content, `_reconstruirAgora` has no scroll position or focus to carry over, so
  // a new frame starts its section from the top. It also keeps that method from reading a widget
  // of the old frame.
  _conteudo = nullptr;
  const Textos tx(jogo.lingua);
  const QPointer<TelaConfiguracoes> vivo(this);

  for (int i = 0; i < numeroSecoes; ++i) {
    auto* aba = new AbaConfiguracoes(tx.t(QString::fromLatin1(chavesSecoes()[static_cast<std::size_t>(i)])), [vivo, i] {
      if (vivo) vivo->escolherSecao(i);
    });
    aba->setObjectName(QStringLiteral("cfg-aba-%1").arg(i));
    aba->definirSelecionada(i == _secao);
    _abas.push_back(aba);
  }
  // The button is made again with the frame, so it takes its busy state from `_ocupado`; a
  // sign-out in progress stays visible across a layout change.
  _botaoSair = new BotaoVorane({.rotulo = tx.t(QStringLiteral("sair")),
                                .aoTocar = [vivo] { if (vivo) semEsperar(vivo->_sair()); },
                                .estilo = EstiloBotao::secundario,
                                .icone = icones::iconeDe(Gx::sair, c(tema::cores::textoClaro), 18),
                                .larguraTotal = _larga,
                                .carregando = _ocupado});
  _botaoSair->setObjectName(QStringLiteral("cfg-sair"));

  auto* areaSecao = new QWidget;
  areaSecao->setObjectName(QStringLiteral("cfg-area-secao"));
  _areaSecao = new QVBoxLayout(areaSecao);
  _areaSecao->setContentsMargins(0, 0, 0, 0);
  auto* painel = new PainelVorane(areaSecao);
  painel->setObjectName(QStringLiteral("cfg-painel"));

  if (_larga) {
    auto* h = new QHBoxLayout(_corpo);
    h->setContentsMargins(16, 8, 16, 14);
    h->setSpacing(14);
    auto* coluna = new QWidget;
    coluna->setObjectName(QStringLiteral("cfg-abas"));
    coluna->setFixedWidth(190);
    auto* v = new QVBoxLayout(coluna);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(2);
    for (AbaConfiguracoes* a : _abas) v->addWidget(a);
    v->addSpacing(10);
    v->addWidget(_botaoSair);
    v->addStretch(1);
    _faixaAbas = coluna;
    h->addWidget(coluna);
    h->addWidget(painel, 1);
  } else {
    auto* v = new QVBoxLayout(_corpo);
    v->setContentsMargins(10, 6, 10, 10);
    v->setSpacing(8);
    auto* faixa = new QWidget;
    auto* h = new QHBoxLayout(faixa);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(2);
    for (AbaConfiguracoes* a : _abas) h->addWidget(a);
    h->addSpacing(8);
    h->addWidget(_botaoSair, 0, Qt::AlignVCenter);
    auto* rolagem = new QScrollArea;
    rolagem->setObjectName(QStringLiteral("cfg-abas"));
    rolagem->setFrameShape(QFrame::NoFrame);
    // The strip fills the viewport when there is room; when the tabs' minimum widths do not fit,
    // it keeps them and scrolls.
    rolagem->setWidgetResizable(true);
    rolagem->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    rolagem->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    rolagem->setStyleSheet(QStringLiteral(
        "QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"
        "QScrollBar:horizontal { background: transparent; height: 4px; margin: 0; }"
        "QScrollBar::handle:horizontal { background: %1; min-width: 28px; }"
        "QScrollBar::add-line:horizontal, QScrollBar::sub-line:horizontal { width: 0; }"
        "QScrollBar::add-page:horizontal, QScrollBar::sub-page:horizontal { background: transparent; }")
                               .arg(tema::corFolha(tema::cores::borda)));
    rolagem->setWidget(faixa);
    // 44 for the tabs plus the 4 pixels of the scroll bar set in the style sheet.
    rolagem->setFixedHeight(48);
    _faixaAbas = rolagem;
    v->addWidget(rolagem);
    v->addWidget(painel, 1);
  }
  // From here `_reconstruirAgora` may work, as the tabs, the button and the section area all
  // exist.
  _montada = true;
  _reconstruirAgora();
}

void TelaConfiguracoes::escolherSecao(int indice) {
  if (indice == _secao) return;
  _secao = indice;
  // Rebuilds at once instead of through the event loop: the tab that was tapped lies outside the
  // section's content, so replacing that content does not remove it.
  _reconstruirAgora();
}

void TelaConfiguracoes::_reconstruir() {
  // One pending request is enough: three changes within the same event give a single rebuild.
  if (_reconstrucaoPedida) return;
  _reconstrucaoPedida = true;
  QTimer::singleShot(0, this, [this] {
    // Cleared before the rebuild, so a request made while it runs schedules another one instead of
    // being lost.
    _reconstrucaoPedida = false;
    _reconstruirAgora();
  });
}

void TelaConfiguracoes::_reconstruirAgora() {
  if (!_montada) return;
  // A dragged slider keeps its element until the drag ends (its end asks again).
  if (_conteudo)
    for (DeslizanteVorane* d : _conteudo->findChildren<DeslizanteVorane*>())
      if (d->arrastando()) return;
  if (jogo.lingua != _lingua) {
    // Updated before the frame is rebuilt, because `_montarMoldura` calls back into this method;
    // the second pass then finds the languages equal and goes on to fill the section.
    _lingua = jogo.lingua;
    const Textos tx(jogo.lingua);
    // Holds off rebuilds while the frame is being swapped; `_montarMoldura` sets it again.
    _montada = false;
    // The title and the tabs follow the new language.
    auto* antiga = _tela;
    _corpo = new QWidget;
    _corpo->setObjectName(QStringLiteral("cfg-corpo"));
    _tela = new TelaVorane({.titulo = tx.t(QStringLiteral("configuracoes")), .corpo = _corpo, .semMoedas = true});
    delete layout()->replaceWidget(antiga, _tela);  // the layout hands back the old item
    antiga->hide();
    antiga->setParent(nullptr);
    // Deletion waits for the event loop, as one of the old frame's controls may still be on the
    // call stack.
    antiga->deleteLater();
    _montarMoldura();
    return;
  }
  for (std::size_t i = 0; i < _abas.size(); ++i) _abas[i]->definirSelecionada(static_cast<int>(i) == _secao);
  if (_botaoSair) _botaoSair->definirCarregando(_ocupado);

  // What to keep across the rebuild: the scroll position of the same section and the focus.
  int rolagem = 0;
  // The content carries its section number as a property, since `_secao` may already name the
  // newly chosen section. A different section starts at the top.
  const bool mesma = _conteudo && _conteudo->property("secao").toInt() == _secao;
  if (QScrollArea* a = mesma ? primeiraRolagem(_conteudo) : nullptr) rolagem = a->verticalScrollBar()->value();
  QString focado;
  // The focused control is remembered by object name, because the widget itself is about to be
  // replaced. It must be read before the area is emptied, and a control without a name does not
  // get its focus back.
  if (QWidget* f = QApplication::focusWidget(); f && _conteudo && _conteudo->isAncestorOf(f)) focado = f->objectName();

  componentes::esvaziar(_areaSecao);
  const Textos tx(jogo.lingua);
  _conteudo = _construirSecao(tx);
  _conteudo->setProperty("secao", _secao);
  _areaSecao->addWidget(_conteudo);
  _conteudo->show();
  if (QScrollArea* a = mesma ? primeiraRolagem(_conteudo) : nullptr; a && rolagem > 0) {
    // A scroll bar clamps its value to its range, and a list not yet laid out has almost none.
    // Sizing the content first gives it a range; the value is set once more from the event loop,
    // after the layout has settled.
    a->widget()->adjustSize();
    a->verticalScrollBar()->setValue(rolagem);
    const QPointer<QScrollArea> pa(a);
    QTimer::singleShot(0, a, [pa, rolagem] {
      if (pa) pa->verticalScrollBar()->setValue(rolagem);
    });
  }
  if (!focado.isEmpty())
    if (auto* w = _conteudo->findChild<QWidget*>(focado)) w->setFocus(Qt::OtherFocusReason);
}

QWidget* TelaConfiguracoes::_construirSecao(const Textos& tx) {
  const QPointer<TelaConfiguracoes> vivo(this);
  // This check is what allows `*_conta` to be dereferenced in the switch below, so a new section
  // that reads the document must also be listed in `precisaConta`.
  if (precisaConta(_secao) && !_conta) {
    if (_erro) {
      // The retry runs the whole reload. `_erro` is cleared only by a successful answer, so the
      // error stays on screen until then.
      auto* e = new EstadoErro(_erro, [vivo] { if (vivo) semEsperar(vivo->_carregar()); });
      e->setObjectName(QStringLiteral("cfg-erro"));
      return e;
    }
    auto* espera = new Carregando({.tamanho = 40});
    espera->setObjectName(QStringLiteral("cfg-carregando"));
    return espera;
  }
  switch (_secao) {
    case 0: return _secaoBasico(tx);
    case 1: return _secaoControles(tx);
    case 2: return _secaoGraficos(tx);
    case 3: return _secaoSom(tx);
    case secaoConta: return _secaoConta(tx, *_conta);
    case secaoProtecoes: return _secaoProtecoes(tx, *_conta);
    case 6: return _secaoAjuda(tx);
    case secaoNotificacoes: return _secaoNotificacoes(tx, *_conta);
    default: return new QWidget;
  }
}

QWidget* TelaConfiguracoes::_lista(const std::vector<QWidget*>& linhas) {
  auto* dentro = new QWidget;
  auto* v = new QVBoxLayout(dentro);
  v->setContentsMargins(4, 4, 4, 4);
  v->setSpacing(2);
  // Null entries are skipped, so a section can pass null for a row it leaves out.
  for (QWidget* w : linhas)
    if (w) v->addWidget(w);
  // Takes the spare height, keeping a short list's rows together at the top.
  v->addStretch(1);
  auto* rolagem = new QScrollArea;
  rolagem->setObjectName(QStringLiteral("cfg-lista"));
  rolagem->setFrameShape(QFrame::NoFrame);
  rolagem->setWidgetResizable(true);
  rolagem->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  rolagem->setStyleSheet(QStringLiteral(
      "QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"
      "QScrollBar:vertical { background: transparent; width: 6px; margin: 0; }"
      "QScrollBar::handle:vertical { background: %1; min-height: 28px; }"
      "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
      "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }")
                             .arg(tema::corFolha(tema::cores::borda)));
  rolagem->setWidget(dentro);
  return rolagem;
}

// ---- Rows ----

LinhaConfiguracoes* TelaConfiguracoes::_linha(const QString& titulo, OpcoesLinha o) {
  QWidget* direita = o.direita;
  if (!direita && o.aoTocar) {
    direita = icones::iconeDe(Gx::avancar, c(tema::cores::textoApagado), 20);
    // Lets clicks on the arrow through to the row, which holds the action.
    direita->setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  // A row without an icon keeps the icon's column empty, so every title of a list starts at one edge.
  IconeLinha icone = o.icone;
  if (std::holds_alternative<std::monostate>(icone)) {
    auto* vazio = new QWidget;
    vazio->setFixedSize(32, 22);
    vazio->setAttribute(Qt::WA_TransparentForMouseEvents);
    icone = vazio;
  }
  return new LinhaConfiguracoes({.titulo = titulo, .subtitulo = o.sub, .icone = icone, .direita = direita, .aoTocar = std::move(o.aoTocar)});
}

LinhaConfiguracoes* TelaConfiguracoes::_chave(const QString& titulo, bool valor, std::function<void(bool)> aoMudar, OpcoesChave o) {
  auto* alternador = new AlternadorVorane({.valor = valor, .aoMudar = aoMudar, .rotulo = titulo});
  // Tapping the row sends the negation of the value it was built with: a row built with true sends
  // false, and keeps sending false until it is rebuilt. The owner of the value must therefore lead
  // to a rebuild after a change.
  LinhaConfiguracoes* linha = _linha(titulo, {.icone = o.icone, .sub = o.sub, .direita = alternador, .aoTocar = [aoMudar, valor] {
                                                if (aoMudar) aoMudar(!valor);
                                              }});
  linha->definirAlternador(alternador);
  return linha;
}

DeslizanteVorane* TelaConfiguracoes::_deslizante(const QString& nome, double valor, double minimo, std::optional<int> divisoes,
                                                int largura, std::function<void(double)> aoMudar,
                                                std::function<void(double)> aoFinalizar) {
  // Shows the 0 to 1 value as a whole percentage: 0.35 reads "35%".
  const auto rotulo = [](double v) { return QString::number(std::lround(v * 100)) + QStringLiteral("%"); };
  auto* d = new DeslizanteLinha(largura);
  d->setObjectName(nome);
  const QPointer<TelaConfiguracoes> vivo(this);
  const QPointer<DeslizanteVorane> pd(d);
  d->definir({.valor = valor,
              .minimo = minimo,
              .maximo = 1,
              .aoMudar = [pd, rotulo, aoMudar](double v) {
                // Copies first: the slider's new parameters replace this very function.
                const auto mudar = aoMudar;
                const QPointer<DeslizanteVorane> deslizante = pd;
                if (deslizante) {
                  // The slider updates its own value and label, because `_reconstruirAgora` does
                  // nothing while it is being dragged.
                  ParamsDeslizante p = deslizante->params();
                  p.valor = v;
                  p.rotulo = rotulo(v);
                  deslizante->definir(std::move(p));
                }
                if (mudar) mudar(v);
              },
              .aoFinalizar = [vivo, aoFinalizar](double v) {
                // The final value is handed over before the rebuild is requested, so the new
                // content is built from it. The screen is checked afterwards, as the callback
                // could have closed it.
                if (aoFinalizar) aoFinalizar(v);
                if (vivo) vivo->_reconstruir();
              },
              .divisoes = divisoes,
              .rotulo = rotulo(valor)});
  return d;
}

// ---- Sign-out ----

FluxoContaJogo& TelaConfiguracoes::fluxoConta() {
  if (!_fluxoConta) _fluxoConta = conta_ponte::fluxoContaVorane(jogo);
  return *_fluxoConta;
}

QCoro::Task<> TelaConfiguracoes::_sair() {
  // Checked and set before the first wait, so a second tap while the confirmation is open does
  // nothing.
  if (_ocupado) co_return;
  _ocupado = true;
  _reconstruir();
  const QPointer<TelaConfiguracoes> vivo(this);
  Jogo& j = jogo;
  const Textos tx(j.lingua);
  try {
    bool seguir = true;
    // Guests are not asked to confirm; for them the flow starts directly.
    if (!j.convidado()) {
      // Named values, not temporaries, go into the awaited calls.
      const QString texto = tx.t(QStringLiteral("sair_texto"));
      const QString titulo = tx.t(QStringLiteral("sair"));
      componentes::OpcoesConfirmar opcoes;
      opcoes.sim = titulo;
      seguir = co_await componentes::confirmar(this, texto, titulo, opcoes);
    }
    if (seguir && vivo) {
      // Refers to the game, not the screen, so the action does not depend on the screen still
      // being open when it runs.
      const FluxoContaJogo::AcaoSair acao = [&j]() { return j.sair(); };
      co_await fluxoConta().sair(this, acao);
    }
  } catch (...) {
    if (vivo) componentes::mostrarErro(this, std::current_exception());
  }
  // Cancelling, failing and finishing all arrive here, so the busy state is lifted in each case
  // unless the screen is gone.
  if (!vivo) co_return;
  _ocupado = false;
  _reconstruir();
  if (!j.estado || !j.api.token()) {
    // The predicate accepts no route, so the closing does not stop at a particular screen.
    if (Navegador* nav = Navegador::de(this)) nav->fecharAte([](const Rota&) { return false; });
    co_return;
  }
  // Still signed in, because the player cancelled or the flow failed: the account is read again so
  // the sections show its present state.
  semEsperar(_carregar());
}
