// The desktop shell of the lobby: the scenery, the top bar (title mark, play button, page
// buttons, currency chips, settings, the more menu), the page area with its own navigator and
// the social column; and the lobby's command button, training shortcut and currency chip.
#include "src/arte/arte.hpp"
#include "src/conta_jogo/textos_conta.hpp"
#include "src/estado/texto_servidor.hpp"
#include "src/l10n/textos.hpp"
#include "src/navegacao/nav.hpp"
#include "src/servicos/som.hpp"
#include "src/telas/lobby/lobby_interno.hpp"
#include "src/widgets/cenario_menu.hpp"
#include "src/widgets/comunidade_kelmora.hpp"
#include "src/widgets/painel_atualizacoes.hpp"
#include "ui/kit/arte_elementos.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/icones.hpp"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

using lobby_detalhe::semEsperar;

// ---- Fixed labels ----

namespace {
// Any language other than "en" and "ja" gets the Portuguese text.
QString porLingua(const QString& lingua, const char* pt, const char* en, const char* ja) {
  if (lingua == QLatin1String("en")) return QString::fromUtf8(en);
  if (lingua == QLatin1String("ja")) return QString::fromUtf8(ja);
  return QString::fromUtf8(pt);
}
}  // namespace

QString TextoHome::inicio(const QString& lingua) { return porLingua(lingua, "Início", "Home", "ホーム"); }
QString TextoHome::mais(const QString& lingua) { return porLingua(lingua, "Mais", "More", "その他"); }

// ---- ComandoHome ----

ComandoHome::ComandoHome(ParamsComandoHome params, QWidget* pai)
    : ControleVorane(pai), _params(std::move(params)), _estilo(200, QEasingCurve::OutCubic, this, [this] { update(); }) {
  // The blend starts at its end, and the "before" colours equal the current ones, so the first
  // painting shows the final look without a transition. A missing fill or border counts as
  // transparent so that it can be blended like a colour.
  _estilo.pular(1);
  _frenteAntes = corFrente();
  _fundoAntes = corFundo().value_or(Qt::transparent);
  _bordaAntes = corBorda().value_or(Qt::transparent);
  aplicar();
}

// The shell calls this on each refresh, mostly with the same values, so the look and the content
// are compared separately: the first restarts the colour blend, the second asks for a new layout.
// Functions can't be compared, so for aoTocar just its presence counts.
void ComandoHome::definir(ParamsComandoHome params) {
  const bool estiloMudou = params.selecionado != _params.selecionado || params.destaque != _params.destaque ||
                           params.compacto != _params.compacto || static_cast<bool>(params.aoTocar) != ativo();
  const bool conteudoMudou = params.rotulo != _params.rotulo || params.icone != _params.icone || params.contagem != _params.contagem ||
                             params.compacto != _params.compacto;
  if (estiloMudou) {
    // The change of look starts from what is painted now.
    const double t = _estilo.suavizado();
    // Must run before _params is replaced, since corFrente() and its siblings read the old
    // parameters here. With the blend at t = 0.5, the new transition starts from the colour
    // halfway between the two looks.
    _frenteAntes = tema::misturar(_frenteAntes, corFrente(), t);
    _fundoAntes = tema::misturar(_fundoAntes, corFundo().value_or(Qt::transparent), t);
    _bordaAntes = tema::misturar(_bordaAntes, corBorda().value_or(Qt::transparent), t);
  }
  _params = std::move(params);
  if (estiloMudou) {
    _estilo.pular(0);
    _estilo.ir(1);
  }
  aplicar();
  if (conteudoMudou) updateGeometry();
  update();
}

// Brings the tooltip, the active state and the count badge in line with _params. A badge exists
// while the count is above 0 and is rebuilt when the number changes.
void ComandoHome::aplicar() {
  setToolTip(_params.rotulo);
  atualizarAtivo();
  if (_params.contagem > 0 && !_selo) {
    _selo = new Selo(_params.contagem, this);
    // Lets clicks on the badge reach the button under it.
    _selo->setAttribute(Qt::WA_TransparentForMouseEvents);
  } else if (_params.contagem <= 0 && _selo) {
    delete _selo;
    _selo = nullptr;
  } else if (_selo && _selo->contagem() != _params.contagem) {
    delete _selo;
    _selo = new Selo(_params.contagem, this);
    _selo->setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  if (_selo) {
    _selo->resize(_selo->sizeHint());
    _selo->show();
    // The badge may appear or change width without the button being resized, so it is placed by
    // hand. resizeEvent() ignores its argument, which makes the null event possible.
    resizeEvent(nullptr);
  }
}

QString ComandoHome::nomeAcessivel() const {
  if (_params.contagem >= 1) return _params.rotulo + QStringLiteral(" (") + QString::number(_params.contagem) + QLatin1Char(')');
  return _params.rotulo;
}

void ComandoHome::estadoAcessivel(QAccessible::State& estado) const {
  ControleVorane::estadoAcessivel(estado);
  estado.selectable = true;
  estado.selected = _params.selecionado;
}

// Highlight comes before selection here and in the fill and the border, so a button that has both
// is drawn as highlighted.
QColor ComandoHome::corFrente() const {
  if (_params.destaque) return QColor::fromRgba(tema::cores::fundo);
  if (_params.selecionado) return QColor::fromRgba(tema::cores::acento);
  return QColor::fromRgba(tema::cores::textoClaro);
}

std::optional<QColor> ComandoHome::corFundo() const {
  // A highlighted button without an action is greyed through its fill; that is why paintEvent()
  // leaves it out of the dimming.
  if (_params.destaque) return QColor::fromRgba(ativo() ? tema::cores::ouro : tema::cores::textoApagado);
  if (_params.selecionado) return QColor::fromRgba(tema::cores::superficie);
  return std::nullopt;
}

std::optional<QColor> ComandoHome::corBorda() const {
  if (_params.destaque) return QColor::fromRgba(tema::cores::ouro);
  if (_params.selecionado) return QColor::fromRgba(tema::cores::acento);
  return std::nullopt;
}

tema::EstiloTexto ComandoHome::estiloRotulo() const {
  return tema::tituloEstilo(_params.destaque ? 18 : 12, {.cor = corFrente()});
}

// The label is measured in capitals because that is how it is painted. The sum is rounded up and
// never goes below 44: a content of 30.2 gives 44, one of 90.4 gives 91.
QSize ComandoHome::sizeHint() const {
  double w = 2 * margem();
  if (mostraIcone()) w += tamanhoIcone();
  if (mostraRotulo()) {
    if (mostraIcone()) w += 6;
    w += tema::larguraTexto(estiloRotulo(), _params.rotulo.toUpper());
    if (_selo) w += 6 + _selo->sizeHint().width();
  }
  return {static_cast<int>(std::ceil(std::max(44.0, w))), 44};
}

QSize ComandoHome::minimumSizeHint() const { return {44, 44}; }

// Centres icon, label and badge as one group and returns the icon's part. In a width of 162, an
// icon of 20, a gap of 6 and a label of 60 make 86, so the group starts at 38, or at the margin if
// that is larger. Without an icon the box has no size and its left edge is where the label begins.
QRectF ComandoHome::caixaIcone() const {
  const double ti = mostraIcone() ? tamanhoIcone() : 0;
  double conteudo = ti;
  double texto = 0;
  if (mostraRotulo()) {
    texto = tema::larguraTexto(estiloRotulo(), _params.rotulo.toUpper());
    conteudo += (mostraIcone() ? 6 : 0) + texto + (_selo ? 6 + _selo->width() : 0);
  }
  const double x = std::max(margem(), (width() - conteudo) / 2);
  return {x, (height() - ti) / 2, ti, ti};
}

void ComandoHome::resizeEvent(QResizeEvent*) {
  if (!_selo) return;
  const QRectF icone = caixaIcone();
  const QSize s = _selo->size();
  if (_params.compacto) {
    // Over the glyph's top-right corner.
    _selo->move(static_cast<int>(std::min<double>(width() - s.width(), icone.right() + 8 - s.width() / 2.0)),
                static_cast<int>(std::max(0.0, icone.top() - 8)));
  } else {
    const double x = std::min<double>(width() - margem() - s.width(), width() - margem() - s.width());
    double fim = icone.right() + (mostraIcone() ? 6 : 0) + tema::larguraTexto(estiloRotulo(), _params.rotulo.toUpper()) + 6;
    if (!mostraIcone()) fim = icone.left() + tema::larguraTexto(estiloRotulo(), _params.rotulo.toUpper()) + 6;
    // The badge follows the end of the label, but is held inside the right margin when the label
    // has less room than it needs.
    _selo->move(static_cast<int>(std::min(fim, x)), (height() - s.height()) / 2);
  }
}

void ComandoHome::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The three colours are blended at the same progress, from the look stored by definir() towards
  // the one _params describes now.
  const double t = _estilo.suavizado();
  const QColor frente = tema::misturar(_frenteAntes, corFrente(), t);
  const QColor fundo = tema::misturar(_fundoAntes, corFundo().value_or(Qt::transparent), t);
  const QColor borda = tema::misturar(_bordaAntes, corBorda().value_or(Qt::transparent), t);
  const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  const QPainterPath forma = tema::caminhoBisel(r, 6);
  if (fundo.alpha() > 0) p.fillPath(forma, fundo);
  // Keyboard focus takes precedence over hovering, so the two tints don't add up.
  if (focoDeTeclado()) p.fillPath(forma, tema::cor(tema::cores::acento, 0.24));
  else if (sobre() && ativo()) p.fillPath(forma, tema::cor(tema::cores::acento, 0.12));
  if (borda.alpha() > 0) p.strokePath(forma, QPen(borda, 1.2));
  // Set after the fill and the border, so an inactive button dims its icon and label but keeps its
  // shape at full strength.
  if (!ativo() && !_params.destaque) p.setOpacity(0.5);
  const QRectF icone = caixaIcone();
  if (mostraIcone()) icones::desenhar(p, _params.icone, icone, frente);
  if (mostraRotulo()) {
    tema::EstiloTexto estilo = estiloRotulo();
    // The style from estiloRotulo() carries the final colour; the blended one replaces it so that
    // the label changes together with the icon.
    estilo.cor = frente;
    const double x = mostraIcone() ? icone.right() + 6 : icone.left();
    const double fim = width() - margem() - (_selo ? 6 + _selo->width() : 0);
    // The shell can squeeze the page buttons below their wished width, so the room for the label
    // is kept from going negative.
    const double largura = std::max(0.0, fim - x);
    tema::desenharTexto(p, QRectF(x, 0, largura, height()), estilo, _params.rotulo.toUpper(),
                        (mostraIcone() ? Qt::AlignLeft : Qt::AlignHCenter) | Qt::AlignVCenter, 1);
  }
  if (focoDeTeclado()) desenharFoco(p, forma);
}

void ComandoHome::acao() {
  // Copied before the call because the action can replace _params while it runs: a page button
  // calls _mostrar(), which refreshes the shell and calls definir() on this same button. Calling
  // the member directly would destroy the function in mid-run.
  const std::function<void()> f = _params.aoTocar;
  if (f) f();
}

void ComandoHome::focusInEvent(QFocusEvent* e) {
  ControleVorane::focusInEvent(e);
  // The focus and hover tints are read while painting, so these four handlers have to ask for a
  // repaint.
  update();
}
void ComandoHome::focusOutEvent(QFocusEvent* e) {
  ControleVorane::focusOutEvent(e);
  update();
}
void ComandoHome::enterEvent(QEnterEvent* e) {
  ControleVorane::enterEvent(e);
  update();
}
void ComandoHome::leaveEvent(QEvent* e) {
  ControleVorane::leaveEvent(e);
  update();
}

AtalhoTreinamento::AtalhoTreinamento(std::function<void()> aoTocar, const QString& lingua, QWidget* pai)
    : ComandoHome({.rotulo = Textos(lingua).t(QStringLiteral("modo200_aba_treino")), .icone = Gx::mira, .aoTocar = std::move(aoTocar),
                   .selecionado = true},
                  pai) {
  setObjectName(QStringLiteral("lobby-atalho-treinamento"));
}

// ---- Moeda ----

Moeda::Moeda(QString moeda, int valor, std::function<void()> aoTocar, const QString& lingua, QWidget* pai)
    : ControleVorane(pai), _moeda(std::move(moeda)), _valor(valor), _lingua(lingua), _aoTocar(std::move(aoTocar)) {
  setObjectName(QStringLiteral("lobby-moeda-") + _moeda);
  setMinimumHeight(44);
  auto* l = new QHBoxLayout(this);
  l->setContentsMargins(4, 0, 4, 0);
  l->setSpacing(6);
  auto* icone = new IconeMoeda(_moeda, 20);
  _texto = new TextoVorane(textoValor(), tema::tituloEstilo(15));
  _texto->definirMaxLinhas(1);
  // "prismas" gets purple; any other currency name gets cyan.
  const QRgb cor = _moeda == QLatin1String("prismas") ? tema::cores::roxo : tema::cores::ciano;
  auto* mais = new IconeVorane({.glifo = Gx::mais, .tamanho = 15, .cor = QColor::fromRgba(cor)});
  for (QWidget* w : std::initializer_list<QWidget*>{icone, _texto, mais}) {
    // The icon, the number and the plus let the mouse through, so the whole chip reacts as one
    // button.
    w->setAttribute(Qt::WA_TransparentForMouseEvents);
    l->addWidget(w, 0, Qt::AlignVCenter);
  }
  atualizarAtivo();
}

void Moeda::definir(int valor, const QString& lingua) {
  // The language is compared too, because it takes part in how the number is written. Returning
  // early spares a new layout on refreshes that change nothing.
  if (valor == _valor && lingua == _lingua) return;
  _valor = valor;
  _lingua = lingua;
  _texto->definirTexto(textoValor());
  updateGeometry();
}

QString Moeda::textoValor() const { return Textos(_lingua).n(_valor); }

QString Moeda::nomeAcessivel() const {
  return textoValor() + QLatin1Char(' ') + (_moeda == QLatin1String("prismas") ? QStringLiteral("Prismas") : QStringLiteral("Lumens"));
}

void Moeda::acao() {
  // Copied for the same reason as in ComandoHome::acao().
  const std::function<void()> f = _aoTocar;
  if (f) f();
}

// ---- The more menu ----

namespace {

// One entry of the open more menu: a teal glyph and the label.
class ItemMais final : public ControleVorane {
public:
  ItemMais(EntradaMais entrada, std::function<void()> aoEscolher) : _entrada(std::move(entrada)), _aoEscolher(std::move(aoEscolher)) {
    setAccessibleName(_entrada.rotulo);
    atualizarAtivo();
  }
  const QString& rotulo() const { return _entrada.rotulo; }
  bool ativo() const override { return true; }
  QAccessible::Role papelAcessivel() const override { return QAccessible::MenuItem; }
  QString nomeAcessivel() const override { return _entrada.rotulo; }
  QSize sizeHint() const override {
    // The label is painted from x = 42 in a width of width() - 50. A label of 100 gives an entry
    // 158 wide and 108 of room, so 8 are left over.
    return {static_cast<int>(18 + 12 + tema::larguraTexto(tema::corpoEstilo(13), _entrada.rotulo) + 28), 40};
  }

protected:
  // Called without a test for empty, so an entry must be built with a callback; PainelMais passes
  // one to each.
  void acao() override { _aoEscolher(); }
  // Silent because MenuMais::escolher() plays the touch sound itself.
  bool comSom() const override { return false; }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (sobre() || focoDeTeclado()) p.fillRect(rect(), tema::cor(tema::cores::acento, sobre() ? 0.12 : 0.24));
    icones::desenhar(p, _entrada.glifo, QRectF(12, (height() - 18) / 2.0, 18, 18), QColor::fromRgba(tema::cores::acento));
    tema::desenharTexto(p, QRectF(42, 0, width() - 50, height()), tema::corpoEstilo(13), _entrada.rotulo, Qt::AlignLeft | Qt::AlignVCenter, 1);
  }

private:
  EntradaMais _entrada;
  std::function<void()> _aoEscolher;
};

// The dark bevelled panel of the open menu.
class PainelMais final : public QWidget {
public:
  PainelMais(const std::vector<EntradaMais>& entradas, std::function<void(int)> aoEscolher) {
    setObjectName(QStringLiteral("lobby-menu-mais-painel"));
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(4, 6, 4, 6);
    l->setSpacing(0);
    for (int i = 0; i < static_cast<int>(entradas.size()); ++i) {
      // An entry reports just its position. MenuMais::escolher() builds the list again and looks
      // the position up there, so both lists must come from entradas() in the same order.
      auto* item = new ItemMais(entradas[static_cast<std::size_t>(i)], [aoEscolher, i] { aoEscolher(i); });
      item->setObjectName(QStringLiteral("menu-mais-%1").arg(i));
      l->addWidget(item);
    }
  }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPainterPath forma = tema::caminhoBisel(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 7);
    p.fillPath(forma, QColor::fromRgba(tema::cores::campo));  // opaque: the sidebar must not show through
    p.strokePath(forma, QPen(QColor::fromRgba(tema::cores::borda), 1));
  }
};

}  // namespace

MenuMais::MenuMais(Jogo& jogo, std::function<void()> reverGuia, QWidget* pai)
    : QWidget(pai), _jogo(jogo), _reverGuia(std::move(reverGuia)) {
  auto* l = new QHBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  _botao = new ComandoHome({.icone = Gx::mais, .aoTocar = [this] { alternar(); }, .compacto = true});
  _botao->setObjectName(QStringLiteral("lobby-menu-mais"));
  _botao->setAccessibleName(QStringLiteral("Mais"));
  l->addWidget(_botao);
  atualizar();
}

QSize MenuMais::sizeHint() const { return _botao->sizeHint(); }

void MenuMais::atualizar() {
  // Starts from the button's present parameters so that its action, glyph and compact form
  // survive; just the label and the open state are replaced.
  ParamsComandoHome p = _botao->params();
  p.rotulo = TextoHome::mais(_jogo.lingua);
  p.selecionado = aberto();
  _botao->definir(std::move(p));
}

// Builds the entries for the present language and account. The first appears for guests and the
// last for admins, so positions shift: ranking is entry 1 for a guest and entry 0 otherwise. The
// actions capture the game or a copied callback rather than the menu, which they don't need to
// outlive them.
std::vector<EntradaMais> MenuMais::entradas() const {
  Jogo& j = _jogo;
  const Textos tx(j.lingua);
  auto t = [&](const char* chave) { return tx.t(QString::fromLatin1(chave)); };
  std::vector<EntradaMais> lista;
  if (j.convidado())
    lista.push_back({Gx::perfil, TextosConta::t(QStringLiteral("vincular_conta"), j.lingua), [&j](QWidget* c) { semEsperar(Nav::perfil(c, j)); }});
  lista.push_back({Gx::ranking, t("ranking"), [&j](QWidget* c) { semEsperar(Nav::ranking(c, j)); }});
  lista.push_back({Gx::guia, t("cronicas"), [&j](QWidget* c) { semEsperar(Nav::cronicas(c, j)); }});
  lista.push_back({Gx::info, t("cn_titulo"), [&j](QWidget* c) { semEsperar(Nav::conheca(c, j)); }});
  lista.push_back({Gx::guia, t("como_jogar"), [&j](QWidget* c) { semEsperar(Nav::tutorial(c, j)); }});
  const std::function<void()> rever = _reverGuia;
  lista.push_back({Gx::estrela, t("rever_tutorial"), [rever](QWidget* c) {
                     if (rever) rever();
                     else guia::pedirReverTutorial(c);
                   }});
  lista.push_back({Gx::escudo, t("clubes"), [&j](QWidget* c) { semEsperar(Nav::clubes(c, j)); }});
  lista.push_back({Gx::sala, t("sala_titulo"), [&j](QWidget* c) { semEsperar(Nav::sala(c, j)); }});
  lista.push_back({Gx::grupo, t("kelmora_comunidade"), [&j](QWidget* c) { comunidade_kelmora::abrirComunidadeKelmora(c, j); }});
  lista.push_back({Gx::novidades, t("novidades"), [](QWidget* c) { semEsperar(Nav::novidades(c)); }});
  lista.push_back({Gx::atualizar, t("procurar_atualizacao"), [](QWidget* c) { atualizacoes::abrirAtualizacoes(c); }});
  lista.push_back({Gx::presente, t("codigo_resgatar"), [&j](QWidget* c) { semEsperar(Nav::resgatarCodigo(c, j)); }});
  if (j.admin()) lista.push_back({Gx::admin, t("administracao"), [&j](QWidget* c) { semEsperar(Nav::admin(c, j)); }});
  return lista;
}

QWidget* MenuMais::painel() const { return _rota ? _rota->conteudo() : nullptr; }

void MenuMais::alternar() {
  if (aberto()) {
    // The menu is popped only when it is the top route, because fechar() on this navigator would
    // otherwise close whatever lies above it.
    if (_rota->ativa() && _rota->ehAtual()) _rota->navegador()->fechar();
    _rota = nullptr;
    atualizar();
    return;
  }
  semEsperar(abrir());
}

QCoro::Task<> MenuMais::abrir() {
  Navegador* nav = Navegador::de(this);
  // Checked before the panel is created, so without a navigator nothing is left without an owner.
  if (!nav) co_return;
  const QPointer<MenuMais> vivo(this);
  auto* conteudo = new PainelMais(entradas(), [vivo](int i) {
    if (vivo) vivo->escolher(i);
  });
  const QPointer<QWidget> ancora = _botao;
  // Places the panel under the button with their right edges aligned, at least 8 from the sides.
  // In a route 1200 wide, a button at x = 1100 with width 44 ends at 1144, so a panel of 240
  // starts at 904. The height is cut to stay 8 above the bottom, and a vanished button puts the
  // panel at (8, 8).
  Posicionar posicionar = [ancora](const Rota& rota, const QWidget& c) -> QRect {
    const QSize s = c.sizeHint();
    if (!ancora) return QRect(QPoint(8, 8), s);
    const QRect a(rota.mapFromGlobal(ancora->mapToGlobal(QPoint(0, 0))), ancora->size());
    const int largura = std::min(s.width(), rota.width() - 16);
    const int x = std::clamp(a.right() + 1 - largura, 8, std::max(8, rota.width() - 8 - largura));
    const int y = a.bottom() + 4;
    return {x, y, largura, std::max(0, std::min(s.height(), rota.height() - y - 8))};
  };
  auto rota = std::make_unique<RotaPopup>(conteudo, OpcoesPopup{.nome = QStringLiteral("menu-mais"), .posicionar = posicionar});
  Rota* minha = rota.get();
  _rota = minha;
  atualizar();
  // Resumes when the menu's route has been closed, whether by the button, by a choice or in
  // another way.
  co_await nav->empurrar(std::move(rota));
  if (!vivo) co_return;
  // The menu may have been opened again in the meantime. The route is forgotten only if it is
  // still this one or already gone; minha is compared here and not dereferenced, since the route
  // may no longer exist.
  if (_rota == minha || !_rota) {
    _rota = nullptr;
    atualizar();
  }
}

void MenuMais::escolher(int i) {
  const std::vector<EntradaMais> lista = entradas();
  // The list is rebuilt at this moment and may be shorter than the one on screen, for instance
  // after the account stopped being an admin.
  if (i < 0 || i >= static_cast<int>(lista.size())) return;
  if (_rota && _rota->ativa()) {
    Navegador* nav = _rota->navegador();
    // The menu leaves before the action runs, so the page that opens does not lie over it. If
    // another route covers the menu, it is taken out of the middle and the routes above stay.
    if (_rota->ehAtual()) nav->fechar();
    else nav->remover(_rota.data());
  }
  _rota = nullptr;
  atualizar();
  Som::toque();
  // The action belongs to the local list, so it stays alive even if running it changes the menu.
  lista[static_cast<std::size_t>(i)].acao(this);
}

// ---- The live banner ----

FaixaAoVivo::FaixaAoVivo(std::function<void()> aoTocar, QWidget* pai) : ControleVorane(pai), _aoTocar(std::move(aoTocar)) {
  atualizarAtivo();
}

void FaixaAoVivo::definir(const Json& faixa, const QString& lingua) {
  // Keeps its own object, empty when the input is something else, so the title can be read without
  // further checks.
  _faixa = faixa.is_object() ? faixa : Json::object();
  _lingua = lingua;
  setAccessibleName(nomeAcessivel());
  // The accessible name contains the title, so a screen reader is told of the change. Without one
  // running, the event is not built.
  if (QAccessible::isActive()) {
    QAccessibleEvent aviso(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&aviso);
  }
  update();
}

QString FaixaAoVivo::titulo() const { return textoServidor(_faixa, "titulo"); }

QString FaixaAoVivo::nomeAcessivel() const { return Textos(_lingua).t(QStringLiteral("voce_recebeu")) + QLatin1Char(' ') + titulo(); }

QSize FaixaAoVivo::sizeHint() const { return {larguraMaxima, 64}; }

void FaixaAoVivo::acao() {
  const std::function<void()> f = _aoTocar;
  if (f) f();
}

void FaixaAoVivo::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  tema::pintarPainel(p, r, tema::cor(tema::cores::superficie, 0.95), QColor::fromRgba(tema::cores::ouro), 12);
  const QColor ouro = QColor::fromRgba(tema::cores::ouro);
  icones::desenhar(p, Gx::presente, QRectF(14, (height() - 26) / 2.0, 26, 26), ouro);
  const double x = 14 + 26 + 12;
  // Text begins at 52, after the gift icon, and leaves 42 on the right for the arrow: a banner 400
  // wide has 306 for its text.
  const double largura = std::max(0.0, width() - x - 18 - 24);
  const QString titulo = this->titulo();
  const auto estiloTopo = tema::tituloEstilo(13, {.cor = ouro});
  const auto estiloTitulo = tema::corpoEstilo(14, {.peso = 700});
  const double alturaTopo = estiloTopo.alturaLinha();
  // An empty title takes no height, so the heading alone is centred. In a height of 64, lines of
  // 16 and 18 start at y = 15; the heading alone starts at 24.
  const double alturaTitulo = titulo.isEmpty() ? 0 : estiloTitulo.alturaLinha();
  const double y = (height() - alturaTopo - alturaTitulo) / 2;
  tema::desenharTexto(p, QRectF(x, y, largura, alturaTopo), estiloTopo, Textos(_lingua).t(QStringLiteral("voce_recebeu")).toUpper(),
                      Qt::AlignLeft | Qt::AlignTop, 1);
  if (!titulo.isEmpty())
    tema::desenharTexto(p, QRectF(x, y + alturaTopo, largura, alturaTitulo), estiloTitulo, titulo, Qt::AlignLeft | Qt::AlignTop, 1);
  icones::desenhar(p, Gx::avancar, QRectF(width() - 18 - 16, (height() - 18) / 2.0, 18, 18), QColor::fromRgba(tema::cores::textoClaro));
  if (focoDeTeclado()) desenharFoco(p, tema::caminhoChanfro(r, 12));
}

// ---- The shell ----

namespace {

// The top bar's dark horizontal gradient and its thin bottom line.
class BarraTopo final : public QWidget {
public:
  using QWidget::QWidget;

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    QLinearGradient g(0, 0, width(), 0);
    g.setColorAt(0, tema::cor(tema::cores::fundo, 0.92));
    g.setColorAt(0.5, tema::cor(tema::cores::campo, 0.78));
    g.setColorAt(1, tema::cor(tema::cores::fundo, 0.92));
    p.fillRect(rect(), g);
    p.fillRect(QRect(0, height() - 1, width(), 1), tema::cor(tema::cores::acento, 0.35));
  }
};

struct DefPagina {
  PaginaPc pagina;
  Gx glifo;
  const char* chave;  // text key of the label (none: the home label)
  const char* nome;   // object name suffix
};

// Fills the page buttons, which are stored by the value of PaginaPc. Their order on the bar
// therefore follows the enum and not this table, and posicionar() uses each slot without a null
// test, so a page added to the enum needs a row here.
constexpr std::array<DefPagina, 5> paginasPc{{
    {PaginaPc::inicio, Gx::bandeira, nullptr, "inicio"},
    {PaginaPc::perfil, Gx::perfil, "perfil", "perfil"},
    {PaginaPc::colecao, Gx::colecao, "colecao", "colecao"},
    {PaginaPc::loja, Gx::loja, "loja", "loja"},
    {PaginaPc::temporada, Gx::temporada, "temporada", "temporada"},
}};

QString arteDoCenario() {
  // Falls back to the "vale" arena when the lobby picture isn't there.
  const QString lobby = QString::fromLatin1(LobbyDesktop::arteLobby);
  return Arte::existe(lobby) ? lobby : Arte::arena(QStringLiteral("vale"));
}

}  // namespace

// Reselects the home button whenever the page area comes back to its first screen.
class LobbyDesktop::Observador final : public ObservadorRotas {
public:
  explicit Observador(LobbyDesktop& d) : _d(d) {}
  void aoFechar(Rota*, Rota* anterior) override { voltou(anterior); }
  // The removed route may have been in the middle of the stack, so the present top is asked for
  // instead of the neighbour passed in.
  void aoRemover(Rota*, Rota*) override { voltou(_d._paginas->topo()); }

private:
  void voltou(Rota* topo) {
    if (topo && topo->ehPrimeira()) _d._voltouAoInicio();
  }
  LobbyDesktop& _d;
};

// Builds the parts mostly empty and leaves labels, actions and positions to atualizar() at the
// end, so first display and later refreshes share one path. That call needs all parts to exist,
// the social column included.
LobbyDesktop::LobbyDesktop(LobbyState& estado_, QWidget* pai) : QWidget(pai), estado(estado_) {
  setObjectName(QStringLiteral("lobby-desktop"));
  Jogo& j = _jogo();
  const Textos tx(j.lingua);
  _cenario = new CenarioMenu({.arte = arteDoCenario(), .profundidade = 0.84, .animar = true}, this);
  _barra = new BarraTopo(this);
  _marca = new MarcaZelvancia(35, true, _barra);
  _jogar = new ComandoHome({.rotulo = tx.t(QStringLiteral("jogar")), .icone = Gx::espada, .destaque = true});
  // The guide looks for its targets under these names, so this one comes from the state's map.
  _jogar->setObjectName(estado.chavesGuia[AlvoGuia::jogar]);
  _superficieJogar = new SuperficieCenario(_jogar, {.cor = QColor::fromRgba(tema::cores::ouro), .raio = 12, .pulsar = true}, _barra);
  for (const DefPagina& d : paginasPc) {
    // Created blank; atualizar() gives it its label, glyph and action.
    auto* b = new ComandoHome({}, _barra);
    b->setObjectName(QStringLiteral("lobby-pagina-") + QString::fromLatin1(d.nome));
    _botoes[static_cast<std::size_t>(d.pagina)] = b;
  }
  // The two chips lead to different places in the shop: lumens asks for the "herois" tab, prismas
  // leaves the tab at its default.
  _lumens = new Moeda(QStringLiteral("lumens"), j.lumens(), [this] { _mostrar(PaginaPc::loja, QStringLiteral("herois")); }, j.lingua, _barra);
  _prismas = new Moeda(QStringLiteral("prismas"), j.prismas(), [this] { _mostrar(PaginaPc::loja); }, j.lingua, _barra);
  _config = new ComandoHome({.rotulo = tx.t(QStringLiteral("configuracoes")), .icone = Gx::configuracoes,
                             .aoTocar = [this] { semEsperar(Nav::configuracoes(this, _jogo())); }, .compacto = true},
                            _barra);
  _config->setObjectName(QStringLiteral("lobby-configuracoes"));
  // Passes the shell's own reverGuia(), which first returns to the home page, instead of letting
  // the menu send the request directly.
  _mais = new MenuMais(j, [this] { reverGuia(); }, _barra);

  _paginas = new Navegador(this);
  _paginas->setObjectName(QStringLiteral("lobby-paginas"));
  _observador = std::make_unique<Observador>(*this);
  _paginas->adicionarObservador(_observador.get());
  semEsperar(_paginas->empurrar(std::make_unique<RotaPagina>(
      new InicioPc(estado), OpcoesPagina{.nome = QStringLiteral("inicio"), .transicao = Transicao::nenhuma()})));
  _social = new SocialPc(estado, this);
  // The social column is the context, so the connection ends with it. The cast gives null while
  // there is no search panel, and the refresh is then skipped.
  connect(&estado, &LobbyState::redesenhado, _social, [this] {
    if (auto* painel = qobject_cast<PainelProcurando*>(_social->painelProcurando())) painel->atualizar();
  });
  atualizar();
}

// The observer is destroyed with this class's members, but the navigator is a child widget that
// QWidget's destructor deletes later. Without this line the navigator could still call an observer
// that no longer exists.
LobbyDesktop::~LobbyDesktop() { _paginas->removerObservador(_observador.get()); }

// 22% of the width within limits: 1000 gives 220, 700 is raised to 184 and 1600 is cut to 300.
int LobbyDesktop::larguraSocial() const { return std::clamp(static_cast<int>(0.22 * width()), 184, 300); }

// Brings the whole shell in line with the language, the account, the queue and the current page.
// It can be called at any time after construction; the parts compare the new values with their
// own. The layout comes last because new labels and amounts change the widths it reads.
void LobbyDesktop::atualizar() {
  Jogo& j = _jogo();
  const Textos tx(j.lingua);
  const bool comp = compacto();
  const bool parada = estado._fila().estado == EstadoFila::parada;
  // The scenery moves on the home page, and on other pages while the queue is busy, but not under
  // another route or during the guide.
  _cenario->definir({.arte = arteDoCenario(), .profundidade = 0.84,
                     .animar = (_paginaAtual == PaginaPc::inicio || !parada) && estado._noTopo() && !estado.guiaRodando});
  LobbyState* e = &estado;
  // While the queue is busy the button gets no action, which makes it inactive and keeps a second
  // search from being started.
  _jogar->definir({.rotulo = tx.t(QStringLiteral("jogar")), .icone = Gx::espada,
                   .aoTocar = parada ? std::function<void()>([e] { semEsperar(e->_jogar()); }) : std::function<void()>(),
                   .destaque = true});
  _superficieJogar->definir({.cor = QColor::fromRgba(tema::cores::ouro), .raio = 12, .pulsar = parada});
  for (const DefPagina& d : paginasPc) {
    const PaginaPc pagina = d.pagina;
    const QString rotulo = d.chave ? tx.t(QString::fromLatin1(d.chave)) : TextoHome::inicio(j.lingua);
    _botoes[static_cast<std::size_t>(pagina)]->definir({.rotulo = rotulo, .icone = d.glifo, .aoTocar = [this, pagina] { _mostrar(pagina); },
                                                        .compacto = comp, .selecionado = pagina == _paginaAtual});
  }
  _lumens->definir(j.lumens(), j.lingua);
  _prismas->definir(j.prismas(), j.lingua);
  ParamsComandoHome c = _config->params();
  c.rotulo = tx.t(QStringLiteral("configuracoes"));
  _config->definir(std::move(c));
  _mais->atualizar();
  posicionar();
}

// Goes through atualizar() and not just posicionar(), because the page buttons take compacto() as
// a parameter and receive it there.
void LobbyDesktop::resizeEvent(QResizeEvent*) { atualizar(); }

// Nothing to paint: the scenery widget covers the whole shell.
void LobbyDesktop::paintEvent(QPaintEvent*) {}

// Lays the top bar out from both ends: the mark and the play button from the left, the menu,
// settings and chips from the right. The page buttons share what remains in between, and the page
// area and social column split the space below.
void LobbyDesktop::posicionar() {
  const int W = width();
  const int H = height();
  const bool comp = compacto();
  _cenario->setGeometry(rect());
  _barra->setGeometry(0, 0, W, alturaBarra);
  auto centrar = [](QWidget* w, int x, int largura) { w->setGeometry(x, (alturaBarra - 44) / 2, largura, 44); };
  int x = 12;
  _marca->setVisible(!comp);
  if (!comp) {
    const QSize s = _marca->sizeHint();
    _marca->setGeometry(x, (alturaBarra - s.height()) / 2, s.width(), s.height());
    x += s.width() + 12;
  }
  const int larguraJogar = comp ? 116 : 162;
  _superficieJogar->setGeometry(x, (alturaBarra - 48) / 2, larguraJogar, 48);
  x += larguraJogar + 12;
  // From here this is the left edge of the last part placed, moving left with each width and gap.
  int direita = W - 12;
  const int wMais = _mais->sizeHint().width();
  direita -= wMais;
  centrar(_mais, direita, wMais);
  const int wConfig = _config->sizeHint().width();
  direita -= wConfig;
  centrar(_config, direita, wConfig);
  direita -= 8;
  const int wPrismas = _prismas->sizeHint().width();
  direita -= wPrismas;
  centrar(_prismas, direita, wPrismas);
  direita -= 10;
  const int wLumens = _lumens->sizeHint().width();
  direita -= wLumens;
  centrar(_lumens, direita, wLumens);
  direita -= 12;
  const int livre = std::max(0, direita - x);
  const int n = static_cast<int>(_botoes.size());
  const int espaco = 4;
  // With 520 free and five buttons, four gaps of 4 leave 504, so each gets 100 and they start 104
  // apart; the 4 left over stay empty on the right. Without room the width stops at 0.
  const int cada = std::max(0, (livre - espaco * (n - 1)) / n);
  for (int i = 0; i < n; ++i) centrar(_botoes[static_cast<std::size_t>(i)], x + i * (cada + espaco), cada);
  const int ws = larguraSocial();
  // The social column is measured first and the pages take the rest: at a width of 1280 it gets
  // 281 and they get 999.
  _paginas->setGeometry(0, alturaBarra, std::max(0, W - ws), std::max(0, H - alturaBarra));
  _social->setGeometry(W - ws, alturaBarra, ws, std::max(0, H - alturaBarra));
  // Keeps the bar above the page area and the social column, which are its siblings.
  _barra->raise();
}

void LobbyDesktop::_mostrar(PaginaPc pagina, QString abaLoja) {
  if (!_paginas || _paginas->rotas().empty()) return;
  // Closing comes before the new page is noted. Reaching the first screen makes the observer call
  // _voltouAoInicio(), which sets the current page to home and would overwrite the choice if it
  // were made earlier.
  _paginas->fecharAte([](const Rota&) { return false; });
  _paginaAtual = pagina;
  atualizar();
  Jogo& j = _jogo();
  switch (pagina) {
    case PaginaPc::inicio: break;
    // Pages open in the shell's own navigator, so the top bar and the social column stay in view.
    case PaginaPc::perfil: semEsperar(Nav::perfil(_paginas, j)); break;
    case PaginaPc::colecao: semEsperar(Nav::colecao(_paginas, j)); break;
    case PaginaPc::loja: semEsperar(Nav::loja(_paginas, j, abaLoja)); break;
    case PaginaPc::temporada: semEsperar(Nav::temporada(_paginas, j)); break;
  }
}

void LobbyDesktop::_voltouAoInicio() {
  // Home may be reported when it is already current, as when _mostrar() closes pages from there;
  // no refresh is needed then.
  if (_paginaAtual == PaginaPc::inicio) return;
  _paginaAtual = PaginaPc::inicio;
  atualizar();
}

void LobbyDesktop::keyPressEvent(QKeyEvent* e) {
  // Escape closes a page inside the shell first. When none can be closed the key goes on to the
  // base class, so that something outside can use it.
  if (e->key() == Qt::Key_Escape && _paginas->podeFechar()) {
    _paginas->talvezFechar();
    e->accept();
    return;
  }
  QWidget::keyPressEvent(e);
}

void LobbyDesktop::reverGuia() {
  // The page area returns to its home page first, and the request waits one event loop turn so
  // that the closing can settle before the guide starts.
  _mostrar(PaginaPc::inicio);
  const QPointer<LobbyDesktop> vivo(this);
  QTimer::singleShot(0, this, [vivo] {
    if (vivo) guia::pedirReverTutorial(vivo);
  });
}
