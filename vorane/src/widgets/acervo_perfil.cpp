/*
 * Brings a player's profile items to the widgets that draw them. A scope widget holds the link to
 * the session and the last generation seen; listeners find the nearest scope among their ancestors
 * and report when it changes or is replaced. Portrait and background then show fallbacks, load the
 * profile and build again with the equipped items, while the account tab loads the collection into
 * a grid and equips an item from its detail panel. The generation serves as a version number
 * throughout: it decides whether work is repeated and whether a late reply still counts.
 */
#include "src/widgets/acervo_perfil.hpp"

#include "src/l10n/textos.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/rolagem_simples.hpp"
#include "ui/kit/tema.hpp"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

using tema::cores::verde;
using tema::cores::superficie;

// A QWidget starts with minimum 0 by 0 and a very large maximum, so equal, non-empty limits mean
// that setFixedSize or the like was used.
bool tamanhoFixo(const QWidget* w) { return w->minimumSize() == w->maximumSize() && !w->minimumSize().isEmpty(); }

// Layers stacked in one space: each fills it (a square of its shorter side when `quadrada`),
// a widget of fixed size keeps its size; all centred.
class PilhaCamadas final : public QWidget {
public:
  explicit PilhaCamadas(bool quadrada, QWidget* pai = nullptr) : QWidget(pai), _quadrada(quadrada) {}
  // Each new layer is raised, so the order of the calls is the order from back to front. A null
  // layer is skipped, which lets callers pass an absent item directly.
  void empilhar(QWidget* w) {
    if (!w) return;
    w->setParent(this);
    w->raise();
    w->show();
    _camadas.push_back(w);
    _dispor();
  }
  QSize sizeHint() const override {
    QSize s;
    for (const QPointer<QWidget>& w : _camadas)
      if (w) s = s.expandedTo(w->sizeHint());
    return s;
  }

protected:
  void resizeEvent(QResizeEvent*) override { _dispor(); }

private:
  void _dispor() {
    // In a square pile of 120 by 80 the side is 80 and the area starts at x 20. A fixed layer of
    // 40 by 40 then lands at x 20 + 20 = 40, y 20, and other layers take the whole 80 by 80.
    QRect area = rect();
    if (_quadrada) {
      const int lado = std::min(width(), height());
      area = QRect((width() - lado) / 2, (height() - lado) / 2, lado, lado);
    }
    for (const QPointer<QWidget>& w : _camadas) {
      if (!w) continue;
      if (tamanhoFixo(w)) {
        const QSize s = w->minimumSize();
        w->setGeometry(area.x() + (area.width() - s.width()) / 2, area.y() + (area.height() - s.height()) / 2, s.width(),
                       s.height());
      } else {
        w->setGeometry(area);
      }
    }
  }
  bool _quadrada;
  std::vector<QPointer<QWidget>> _camadas;
};

// The veil over a profile background.
class Veu final : public QWidget {
public:
  Veu() { setAttribute(Qt::WA_TransparentForMouseEvents); }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), QColor::fromRgba(FundoPerfilAcervo::veu));
  }
};

// With this attribute the mouse passes through the widget and its children to what lies beneath.
// Accepts null and gives the same pointer back, so it can wrap a call.
QWidget* semEntrada(QWidget* w) {
  if (w) w->setAttribute(Qt::WA_TransparentForMouseEvents);
  return w;
}

}  // namespace

// ---- Scope ----

EscopoAcervoPerfil::EscopoAcervoPerfil(LigacaoAcervoPerfil* ligacao, QWidget* filho, QWidget* pai)
    : QWidget(pai), _ligacao(ligacao), _geracao(ligacao ? ligacao->sessao().geracao() : -1), _filho(filho ? filho : new QWidget) {
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(0);
  l->addWidget(_filho);
}

// Binding may move the session's generation on, so the number is read after it; -1 stands for no
// link.
int EscopoAcervoPerfil::_vincular(LigacaoAcervoPerfil* ligacao, std::optional<QString> jogador, int geracaoApi) {
  if (!ligacao) return -1;
  ligacao->sessao().vincular(std::move(jogador), geracaoApi);
  return ligacao->sessao().geracao();
}

void EscopoAcervoPerfil::vincular(std::optional<QString> jogador, int geracaoApi) {
  // Binding the same player and API session again changes nothing in the session; reading its
  // generation also catches the changes made since (equips, refreshes).
  publicar(_ligacao, _vincular(_ligacao, std::move(jogador), geracaoApi));
}

// Both fields are set before the signal, because listeners read the link back from this scope
// while handling it.
void EscopoAcervoPerfil::publicar(LigacaoAcervoPerfil* ligacao, int geracao) {
  if (!deveNotificar(_ligacao, _geracao, ligacao, geracao)) return;
  _ligacao = ligacao;
  _geracao = geracao;
  ++_publicacoes;
  emit mudou();
}

// The search starts at `w` itself, so of nested scopes the innermost one wins.
EscopoAcervoPerfil* EscopoAcervoPerfil::escopoDe(const QWidget* w) {
  for (const QWidget* p = w; p; p = p->parentWidget())
    if (auto* e = qobject_cast<EscopoAcervoPerfil*>(const_cast<QWidget*>(p))) return e;
  return nullptr;
}

LigacaoAcervoPerfil* EscopoAcervoPerfil::de(const QWidget* w) {
  EscopoAcervoPerfil* e = escopoDe(w);
  return e ? e->ligacao() : nullptr;
}

// Null also when a link exists but no player is bound to its session, so callers have a single
// case for nothing to show.
LigacaoAcervoPerfil* EscopoAcervoPerfil::vinculadaDe(const QWidget* w) {
  LigacaoAcervoPerfil* l = de(w);
  return l && l->sessao().jogador() ? l : nullptr;
}

OuvinteEscopoAcervo::OuvinteEscopoAcervo(QWidget* dono, std::function<void()> aoMudar)
    : QObject(dono), _dono(dono), _aoMudar(std::move(aoMudar)) {
  // A widget often gets its parent after construction, so the first search may find no scope.
  // ParentChange covers the owner's own move; a move of some ancestor is noticed at the next Show.
  dono->installEventFilter(this);
  procurar();
}

void OuvinteEscopoAcervo::procurar() {
  EscopoAcervoPerfil* e = EscopoAcervoPerfil::escopoDe(_dono);
  // The first search reports even without a scope, so the owner gets its initial build; later ones
  // report only when a different scope is found. The old connection is cut first, or a scope left
  // behind would go on triggering this owner.
  if (_visto && e == _escopo) return;
  _visto = true;
  QObject::disconnect(_conexao);
  _escopo = e;
  if (e) _conexao = connect(e, &EscopoAcervoPerfil::mudou, this, [this] { if (_aoMudar) _aoMudar(); });
  if (_aoMudar) _aoMudar();
}

bool OuvinteEscopoAcervo::eventFilter(QObject* o, QEvent* e) {
  if (o == _dono && (e->type() == QEvent::Show || e->type() == QEvent::ParentChange)) procurar();
  // The event is only watched; false lets it go on to the owner.
  return false;
}

// ---- One player's equipped items ----

VisualPerfilAcervo::VisualPerfilAcervo(QString jogadorId_, Construtor construtor, QWidget* pai)
    : QWidget(pai), jogadorId(std::move(jogadorId_)), _construtor(std::move(construtor)) {
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(0);
  // The listener calls _dependencias while it is being constructed, that is, inside this base
  // constructor. Derived classes therefore pass an empty builder and set their own once their
  // fields exist.
  _ouvinte = new OuvinteEscopoAcervo(this, [this] { _dependencias(); });
}

void VisualPerfilAcervo::definirConstrutor(Construtor construtor) {
  _construtor = std::move(construtor);
  // Builds at once from what is already known and starts no load; any load under way will use the
  // new builder when it ends.
  _construir(_chave ? EscopoAcervoPerfil::vinculadaDe(this) : nullptr);
}

void VisualPerfilAcervo::_dependencias() {
  LigacaoAcervoPerfil* ligacao = EscopoAcervoPerfil::vinculadaDe(this);
  std::optional<Chave> chave;
  if (ligacao) chave = Chave{&ligacao->sessao(), ligacao->sessao().geracao()};
  // Show events and scope signals may repeat the same state; an equal key of session and
  // generation then costs neither a rebuild nor a request. `_construido` lets the first call
  // through, as the initial key is empty like that of a missing link.
  if (_construido && chave == _chave) return;
  _construido = true;
  _chave = chave;
  // The old profile goes before the build, so items of the previous player or generation are not
  // shown during the load.
  _perfil.reset();
  _construir(ligacao);
  if (!ligacao) return;
  ++_cargas;
  _carregar(QPointer<VisualPerfilAcervo>(this), ligacao, *chave, jogadorId);
}

QCoro::Task<> VisualPerfilAcervo::_carregar(QPointer<VisualPerfilAcervo> vivo, LigacaoAcervoPerfil* ligacao, Chave chave,
                                            QString jogador) {
  std::optional<PerfilAcervo> perfil;
  try {
    perfil = co_await ligacao->sessao().perfil(jogador);
  } catch (...) {
    // A profile that cannot be loaded leaves the fallbacks on screen.
    co_return;
  }
  // The key may have moved on during the wait. A reply asked for under generation 3 is dropped
  // once the widget holds generation 4, whose own load fills it.
  if (!vivo || vivo->_chave != chave) co_return;
  vivo->_perfil = std::move(perfil);
  vivo->_construir(ligacao);
}

void VisualPerfilAcervo::_construir(LigacaoAcervoPerfil* ligacao) {
  if (!_construtor) return;
  QWidget* antigo = _conteudo;
  // The builder runs while the old content still exists, so it can move reused widgets out of it;
  // deleting first would destroy the fallbacks along with their old parent. A builder that returns
  // the same widget again keeps it.
  _conteudo = _construtor(_chave ? _perfil : std::nullopt, _chave ? ligacao : nullptr);
  if (_conteudo) {
    layout()->addWidget(_conteudo);
    _conteudo->show();
  }
  if (antigo && antigo != _conteudo) {
    layout()->removeWidget(antigo);
    delete antigo;
  }
}

// ---- Portrait ----

RetratoPerfilAcervo::RetratoPerfilAcervo(QString jogadorId_, QWidget* avatarReserva, QWidget* molduraReserva, QWidget* pai)
    : VisualPerfilAcervo(jogadorId_, {}, pai), jogador(jogadorId_), _avatarReserva(avatarReserva), _molduraReserva(molduraReserva) {
  // Set here and not through the base constructor, since _montar reads the fallback fields
  // initialised after the base.
  definirConstrutor([this](const std::optional<PerfilAcervo>& perfil, LigacaoAcervoPerfil* ligacao) { return _montar(perfil, ligacao); });
}

QWidget* RetratoPerfilAcervo::_montar(const std::optional<PerfilAcervo>& perfil, LigacaoAcervoPerfil* ligacao) {
  // The fallbacks move into the new layers before the old ones go.
  for (QWidget* w : {_avatarReserva.data(), _molduraReserva.data()})
    if (w) w->setParent(this);
  const QSizeF espaco = size().isEmpty() ? QSizeF() : QSizeF(size());
  const auto item = [&](TipoItemPerfil tipo) { return perfil && ligacao ? perfil->item(tipo) : std::nullopt; };
  // Without an item the fallback itself becomes the layer, possibly null. With one, the renderer
  // receives the fallback, or an empty widget in its place, together with the item.
  const auto desenhar = [&](const std::optional<ItemPerfilAcervo>& i, QWidget* reserva) -> QWidget* {
    if (!i) return reserva;
    return ligacao->renderizador()(*i, reserva ? reserva : new QWidget, espaco);
  };
  auto* pilha = new PilhaCamadas(true);
  // From back to front: background, avatar, frame, effect. The avatar alone keeps mouse input; the
  // layers above it would otherwise take its clicks. Background and effect have no fallback, so
  // they are missing when nothing is equipped.
  _camadas[0] = semEntrada(desenhar(item(TipoItemPerfil::fundo), nullptr));
  _camadas[1] = desenhar(item(TipoItemPerfil::avatar), _avatarReserva);
  _camadas[2] = semEntrada(desenhar(item(TipoItemPerfil::moldura), _molduraReserva));
  _camadas[3] = semEntrada(desenhar(item(TipoItemPerfil::efeito), nullptr));
  for (QWidget* w : _camadas) pilha->empilhar(w);
  return pilha;
}

// ---- Profile background ----

FundoPerfilAcervo::FundoPerfilAcervo(QString jogadorId_, QWidget* filho, QWidget* pai)
    : VisualPerfilAcervo(std::move(jogadorId_), {}, pai), _filho(filho) {
  definirConstrutor([this](const std::optional<PerfilAcervo>& perfil, LigacaoAcervoPerfil* ligacao) { return _montar(perfil, ligacao); });
}

QWidget* FundoPerfilAcervo::_montar(const std::optional<PerfilAcervo>& perfil, LigacaoAcervoPerfil* ligacao) {
  // Moved out of the old pile, which is deleted after this returns. The child ends up on top of
  // background and veil; without an equipped background it stands in the new pile alone, with no
  // veil.
  if (_filho) _filho->setParent(this);
  const std::optional<ItemPerfilAcervo> item = perfil && ligacao ? perfil->item(TipoItemPerfil::fundo) : std::nullopt;
  auto* pilha = new PilhaCamadas(false);
  _fundo = nullptr;
  if (item) {
    _fundo = semEntrada(ligacao->renderizador()(*item, new QWidget, size().isEmpty() ? QSizeF() : QSizeF(size())));
    _fundo->setAccessibleName(QString());
    pilha->empilhar(_fundo);
    pilha->empilhar(new Veu);
  }
  if (_filho) pilha->empilhar(_filho);
  return pilha;
}

// ---- Grid and cells ----

CelulaColecao::CelulaColecao(QString nome_, QColor borda_, std::function<void()> aoTocar, QWidget* pai)
    : ControleVorane(pai), nome(std::move(nome_)), borda(std::move(borda_)), _aoTocar(std::move(aoTocar)) {
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(6, 8, 6, 6);
  l->setSpacing(4);
  setAccessibleName(nome);
  atualizarAtivo();
}

void CelulaColecao::adicionar(QWidget* w, int esticar, Qt::Alignment alinhamento) {
  // Contents take no mouse input, so a press anywhere in the cell reaches the cell and its action.
  semEntrada(w);
  static_cast<QVBoxLayout*>(layout())->addWidget(w, esticar, alinhamento);
}

void CelulaColecao::adicionarEspaco(int esticar) { static_cast<QVBoxLayout*>(layout())->addStretch(esticar); }

void CelulaColecao::acao() {
  if (_aoTocar) _aoTocar();
}

void CelulaColecao::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The path is one pixel smaller than the cell and moved by half a pixel: in a cell 100 wide it
  // runs from 0.5 to 99.5, which leaves room for part of the pen's width.
  const QPainterPath forma = RecorteChanfro::caminho(QSizeF(size()) - QSizeF(1, 1), 0.08).translated(0.5, 0.5);
  p.fillPath(forma, QColor::fromRgba(superficie));
  p.setPen(QPen(borda, pressionado() ? 2.5 : 1.5));
  p.drawPath(forma);
  if (focoDeTeclado()) desenharFoco(p, forma);
}

GradeCelulas::GradeCelulas(Params params, QWidget* pai) : QWidget(pai), _params(params) {
  QSizePolicy politica(QSizePolicy::Preferred, QSizePolicy::Preferred);
  // Layouts ask heightForWidth only of widgets whose policy announces it; without this the rows
  // would not set the grid's height.
  politica.setHeightForWidth(true);
  setSizePolicy(politica);
}

void GradeCelulas::adicionar(QWidget* celula) {
  celula->setParent(this);
  celula->show();
  _celulas.push_back(celula);
  // One more cell can add a row, so the parent layout is told; _dispor places the cell now, as the
  // width may stay the same and bring no resize.
  updateGeometry();
  _dispor();
}

// One gap is added to the width because the last column has none after it. Fixed cells of 100 with
// gap 10 in 320 give 330 / 110 = 3 columns, rounded down so that they fit. With a maximum width
// the count is rounded up so that no cell exceeds it: 150 and gap 10 in 500 give 510 / 160, so 4
// columns.
int GradeCelulas::colunas(int largura) const {
  const int e = _params.espaco;
  if (_params.tamanhoFixo.isValid()) return std::max(1, (largura + e) / (_params.tamanhoFixo.width() + e));
  const int m = std::max(1, _params.larguraMaxima);
  return std::max(1, static_cast<int>(std::ceil(double(largura + e) / double(m + e))));
}

QSize GradeCelulas::celula(int largura) const {
  if (_params.tamanhoFixo.isValid()) return _params.tamanhoFixo;
  const int c = colunas(largura);
  // Continuing with 500 and 4 columns: (500 - 30) / 4 = 117 wide, and at a proportion of 0.75 the
  // height is 156. The lower bound of 0.1 keeps a proportion of zero from dividing.
  const int w = std::max(1, (largura - _params.espaco * (c - 1)) / c);
  return {w, std::max(1, static_cast<int>(std::lround(w / std::max(0.1, _params.proporcao))))};
}

int GradeCelulas::heightForWidth(int largura) const {
  if (_celulas.empty()) return 0;
  const int c = colunas(largura);
  // Rounds up to whole rows: 9 cells in 4 columns are (9 + 3) / 4 = 3 rows, which at height 156
  // and gap 10 need 468 + 20 = 488.
  const int linhas = (static_cast<int>(_celulas.size()) + c - 1) / c;
  return linhas * celula(largura).height() + (linhas - 1) * _params.espaco;
}

QSize GradeCelulas::sizeHint() const {
  const int w = _params.tamanhoFixo.isValid() ? 4 * (_params.tamanhoFixo.width() + _params.espaco) : 4 * (_params.larguraMaxima + _params.espaco);
  return {w, heightForWidth(w)};
}

QSize GradeCelulas::minimumSizeHint() const {
  const int w = _params.tamanhoFixo.isValid() ? _params.tamanhoFixo.width() : std::min(_params.larguraMaxima, 80);
  // At most 80 in the flexible case, so that the grid can become narrower than one cell of maximum
  // width.
  return {w, 0};
}

void GradeCelulas::resizeEvent(QResizeEvent*) { _dispor(); }

void GradeCelulas::_dispor() {
  const int largura = width();
  if (largura <= 0) return;
  const int c = colunas(largura);
  const QSize s = celula(largura);
  for (std::size_t i = 0; i < _celulas.size(); ++i) {
    // Cells fill row by row: index 5 in 4 columns is column 1 of row 1, the second cell of the
    // second row.
    const int col = static_cast<int>(i) % c;
    const int lin = static_cast<int>(i) / c;
    _celulas[i]->setGeometry(col * (s.width() + _params.espaco), lin * (s.height() + _params.espaco), s.width(), s.height());
  }
}

// ---- The account tab ----

ColecaoPerfilAcervo::ColecaoPerfilAcervo(AoMudar aoMudar, QWidget* pai) : QWidget(pai), _aoMudar(std::move(aoMudar)) {
  setObjectName(QStringLiteral("colecao-acervo"));
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(0);
  _ouvinte = new OuvinteEscopoAcervo(this, [this] { _dependencias(); });
}

// The flag is shared with a running _equipar and turns false before the base classes are torn
// down, which is earlier than a QPointer to this tab becomes null.
ColecaoPerfilAcervo::~ColecaoPerfilAcervo() { *_vivo = false; }

std::vector<QWidget*> ColecaoPerfilAcervo::celulas() const {
  auto* g = _corpo ? _corpo->findChild<GradeCelulas*>() : nullptr;
  return g ? g->celulas() : std::vector<QWidget*>{};
}

void ColecaoPerfilAcervo::_dependencias() {
  // Takes the link even when no player is bound, so that a later binding shows as a new generation
  // of the same link.
  LigacaoAcervoPerfil* ligacao = EscopoAcervoPerfil::de(this);
  const int g = ligacao ? ligacao->sessao().geracao() : -1;
  if (_vista && ligacao == _ligacaoVista && g == _geracaoVista) return;
  _vista = true;
  _ligacaoVista = ligacao;
  _geracaoVista = g;
  carregar(false);
}

void ColecaoPerfilAcervo::carregar(bool renovar) {
  LigacaoAcervoPerfil* ligacao = EscopoAcervoPerfil::vinculadaDe(this);
  // Counted before the link is tested, so that a reply still under way is dropped also when the
  // tab has just become empty.
  ++_pedido;
  if (!ligacao) {
    _estado = Estado::vazio;
    _construir();
    return;
  }
  _estado = Estado::carregando;
  ++_cargas;
  _construir();
  _esperar(QPointer<ColecaoPerfilAcervo>(this), ligacao, renovar, _pedido);
  // A refresh moves the session's generation on: that change is this tab's own.
  _ligacaoVista = ligacao;
  _geracaoVista = ligacao->sessao().geracao();
}

QCoro::Task<> ColecaoPerfilAcervo::_esperar(QPointer<ColecaoPerfilAcervo> vivo, LigacaoAcervoPerfil* ligacao, bool renovar,
                                             std::uint64_t pedido) {
  // Failure is the starting value: a load that returns no account without throwing ends as failed
  // too.
  Estado fim = Estado::falhou;
  try {
    const std::optional<ContaAcervo> conta = co_await ligacao->sessao().carregar(renovar);
    if (conta) fim = Estado::carregado;
  } catch (...) {
    fim = Estado::falhou;
  }
  // Of several loads only the latest may set the state; an earlier one that finishes afterwards
  // changes nothing.
  if (!vivo || vivo->_pedido != pedido) co_return;
  vivo->_estado = fim;
  vivo->_construir();
}

void ColecaoPerfilAcervo::_construir() {
  auto* l = static_cast<QVBoxLayout*>(layout());
  while (QLayoutItem* i = l->takeAt(0)) {
    if (QWidget* w = i->widget()) {
      w->hide();
      // Deleted later because the refresh button's own action leads here through carregar, and the
      // button is among the widgets removed.
      w->deleteLater();
    }
    delete i;
  }
  _corpo = nullptr;
  _atualizar = nullptr;
  LigacaoAcervoPerfil* ligacao = EscopoAcervoPerfil::vinculadaDe(this);
  if (!ligacao || _estado == Estado::vazio) {
    l->addStretch(1);
    return;
  }
  const Textos tx = Textos::de(this);
  auto* cabecalho = new QWidget;
  auto* lc = new QHBoxLayout(cabecalho);
  lc->setContentsMargins(12, 10, 12, 8);
  lc->setSpacing(12);
  auto* conta = new TextoVorane(tx.t(QStringLiteral("acervo_conta")), tema::tituloEstilo(15));
  conta->definirMaxLinhas(2);
  lc->addWidget(conta, 1, Qt::AlignVCenter);
  std::function<void()> renovar;
  // While an item is being equipped the button gets no action, and neither do the cells below; the
  // rebuild at the end of _equipar restores both.
  if (!_ocupado) renovar = [this] { carregar(true); };
  _atualizar = new BotaoVorane({.rotulo = tx.t(QStringLiteral("acervo_atualizar")), .aoTocar = renovar, .estilo = EstiloBotao::secundario});
  _atualizar->setObjectName(QStringLiteral("acervo-atualizar"));
  lc->addWidget(_atualizar, 0, Qt::AlignVCenter);
  l->addWidget(cabecalho);

  QWidget* corpo = nullptr;
  if (_estado == Estado::carregando) {
    auto* t = new TextoVorane(tx.t(QStringLiteral("carregando")), tema::corpoEstilo(15, {.cor = QColor::fromRgba(tema::cores::textoApagado)}));
    t->definirAlinhamento(Qt::AlignCenter);
    t->setObjectName(QStringLiteral("acervo-carregando"));
    auto* caixa = new QWidget;
    auto* lx = new QVBoxLayout(caixa);
    lx->addStretch(1);
    lx->addWidget(t);
    lx->addStretch(1);
    corpo = caixa;
  } else if (_estado == Estado::falhou) {
    corpo = new EstadoVazio(tx.t(QStringLiteral("acervo_falhou")), Gx::colecao);
    corpo->setObjectName(QStringLiteral("acervo-falhou"));
  } else {
    const std::vector<ItemPerfilAcervo> itens = ligacao->sessao().itens();
    if (itens.empty()) {
      corpo = new EstadoVazio(tx.t(QStringLiteral("colecao_vazia")), Gx::colecao);
      corpo->setObjectName(QStringLiteral("acervo-vazio"));
    } else {
      const std::optional<ContaAcervo>& c = ligacao->sessao().contaEmCache();
      auto* grade = new GradeCelulas({.larguraMaxima = larguraMaxima, .proporcao = proporcao, .espaco = espaco});
      for (const ItemPerfilAcervo& item : itens) {
        const std::optional<ItemPerfilAcervo> equipado = c ? c->perfil.item(item.tipo) : std::nullopt;
        // Compared with the item equipped for the same type, so each type can have its own green
        // border.
        const bool emUso = equipado && equipado->id == item.id;
        std::function<void()> abrir;
        // The item is copied into the action, as the list it comes from ends with this call.
        if (!_ocupado) abrir = [this, item] { _detalhe(item); };
        const QString nome = item.nome(tx.idioma());
        auto* celula = new CelulaColecao(nome, QColor::fromRgba(emUso ? verde : tema::cores::borda), std::move(abrir));
        celula->setObjectName(QStringLiteral("acervo-item-") + item.id);
        auto* visual = new QWidget;
        visual->setMinimumSize(40, 40);
        auto* lv = new QVBoxLayout(visual);
        lv->setContentsMargins(0, 0, 0, 0);
        QWidget* desenho = ligacao->renderizador()(item, new QWidget, QSizeF(96, 96));
        lv->addWidget(desenho, 0, Qt::AlignCenter);
        celula->adicionar(visual, 1, {});
        auto* n = new TextoVorane(nome, tema::corpoEstilo(13, {.peso = 700}));
        n->definirMaxLinhas(2);
        n->definirAlinhamento(Qt::AlignHCenter | Qt::AlignTop);
        celula->adicionar(n, 0, {});
        auto* tipo = new TextoVorane(tx.t(QStringLiteral("acervo_tipo_") + nomeDe(item.tipo)),
                                     tema::corpoEstilo(12, {.cor = QColor::fromRgba(tema::cores::textoApagado)}));
        tipo->definirMaxLinhas(1);
        tipo->definirAlinhamento(Qt::AlignHCenter | Qt::AlignTop);
        celula->adicionar(tipo, 0, {});
        grade->adicionar(celula);
      }
      auto* conteudo = new QWidget;
      auto* lg = new QVBoxLayout(conteudo);
      lg->setContentsMargins(12, 4, 12, 12);
      lg->addWidget(grade);
      lg->addStretch(1);
      corpo = componentes::rolagemSimples(conteudo);
    }
  }
  _corpo = corpo;
  l->addWidget(corpo, 1);
}

// The detail panel's content of an account item ("use" closes it with true). Built outside
// the coroutine that opens it.
static std::function<QWidget*(std::function<void(bool)>)> detalheAcervo(ItemPerfilAcervo item, Textos tx,
                                                               PortaAcervoOrbel::Renderizador renderizar, bool possui,
                                                               bool emUso) {
  // Everything is captured by copy, so the panel does not depend on the tab, whose cells may be
  // rebuilt while it is open. Only an owned item that is not in use gets the button, the one place
  // here that closes with true.
  return [=](std::function<void(bool)> fechar) -> QWidget* {
    auto* painel = new QWidget;
    painel->setObjectName(QStringLiteral("acervo-detalhe"));
    auto* l = new QVBoxLayout(painel);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(12);
    l->addWidget(new CabecalhoPainel(item.nome(tx.idioma())));
    auto* linhaItem = new QHBoxLayout;
    linhaItem->setSpacing(16);
    auto* caixa = new QWidget;
    caixa->setFixedSize(112, 112);
    auto* lx = new QVBoxLayout(caixa);
    lx->setContentsMargins(0, 0, 0, 0);
    lx->addWidget(renderizar(item, new QWidget, QSizeF(112, 112)), 0, Qt::AlignCenter);
    linhaItem->addWidget(caixa, 0, Qt::AlignTop);
    auto* textos = new QVBoxLayout;
    textos->setSpacing(6);
    auto* onde = new TextoVorane(tx.t(item.exclusivoDe ? QStringLiteral("acervo_exclusivo") : QStringLiteral("acervo_comum")),
                                 tema::corpoEstilo(14));
    onde->setObjectName(QStringLiteral("acervo-onde"));
    textos->addWidget(onde);
    if (!possui) {
      auto* t = new TextoVorane(tx.t(QStringLiteral("ainda_nao_tem")), tema::corpoEstilo(14, {.cor = QColor::fromRgba(tema::cores::textoApagado)}));
      t->setObjectName(QStringLiteral("acervo-nao-tem"));
      textos->addWidget(t);
    }
    if (emUso) {
      auto* t = new TextoVorane(tx.t(QStringLiteral("em_uso")), tema::tituloEstilo(14, {.cor = QColor::fromRgba(verde)}));
      t->setObjectName(QStringLiteral("acervo-em-uso"));
      textos->addWidget(t);
    }
    textos->addStretch(1);
    linhaItem->addLayout(textos, 1);
    l->addLayout(linhaItem);
    if (possui && !emUso) {
      auto* usar = new BotaoVorane({.rotulo = tx.t(QStringLiteral("usar")), .aoTocar = [fechar] { fechar(true); }});
      usar->setObjectName(QStringLiteral("acervo-usar"));
      l->addWidget(usar, 0, Qt::AlignRight);
    }
    return painel;
  };
}

QCoro::Task<> ColecaoPerfilAcervo::_detalhe(ItemPerfilAcervo item) {
  LigacaoAcervoPerfil* ligacao = EscopoAcervoPerfil::vinculadaDe(this);
  if (_ocupado || !ligacao) co_return;
  // Remembered before the panel opens and handed to _equipar, which sends nothing if the session
  // has moved on while the player was deciding.
  const int geracao = ligacao->sessao().geracao();
  const std::optional<ContaAcervo> conta = ligacao->sessao().contaEmCache();
  const bool possui = conta && conta->possuidos.count(item.id);
  const std::optional<ItemPerfilAcervo> equipado = conta ? conta->perfil.item(item.tipo) : std::nullopt;
  const bool emUso = equipado && equipado->id == item.id;
  const Textos tx = Textos::de(this);
  const PortaAcervoOrbel::Renderizador renderizar = ligacao->renderizador();
  const QPointer<ColecaoPerfilAcervo> vivo(this);
  const std::optional<bool> r = co_await componentes::abrirPainel<bool>(this, detalheAcervo(item, tx, renderizar, possui, emUso));
  // An empty result means the panel was closed without a choice; the tab may also have been
  // destroyed meanwhile.
  if (!vivo || !r || !*r) co_return;
  co_await _equipar(std::move(item), geracao);
}

QCoro::Task<> ColecaoPerfilAcervo::_equipar(ItemPerfilAcervo item, int geracao) {
  LigacaoAcervoPerfil* ligacao = EscopoAcervoPerfil::de(this);
  // Another change (a sign-out, a new session) came in since the detail opened: nothing is sent.
  if (_ocupado || !ligacao || ligacao->sessao().geracao() != geracao) co_return;
  const QPointer<ColecaoPerfilAcervo> vivo(this);
  // Flag and callback are copied into the coroutine, since both must still be usable if the tab
  // disappears during the request.
  const std::shared_ptr<bool> existe = _vivo;
  const AoMudar aoMudar = _aoMudar;
  // Set before the rebuild, which leaves out the actions while it is true, so no second change can
  // be started from the tab.
  _ocupado = true;
  _construir();
  bool falhou = false;
  try {
    const bool ok = co_await ligacao->sessao().equipar(item);
    // The callback runs only after a successful change and is waited for. If it throws, the player
    // sees the same failure message as for a failed request; a plain false from equipar brings no
    // message.
    if (ok && aoMudar) co_await aoMudar();
  } catch (...) {
    falhou = true;
  }
  if (!*existe || !vivo) co_return;
  if (falhou) componentes::toast(this, Textos::de(this).t(QStringLiteral("acervo_falhou")), true);
  // Cleared before loading, or the rebuilt cells would again have no action. The load follows
  // failure as well as success, so the borders match what the session then holds.
  _ocupado = false;
  carregar(false);
}
