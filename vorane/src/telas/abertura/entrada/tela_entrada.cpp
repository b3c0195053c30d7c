/*
 * Shows the sign-in screen and runs the ways into the game: new guest, saved guest, social
 * provider, e-mail and registration. `montar` builds the widget tree, `atualizar` copies the state
 * (busy, saved guest, more options) into it, and `ajustarTamanhos` fits the panel and the logo to
 * the window. The sign-in actions pass through `_fazer`, which lets one run at a time and turns a
 * refusal into the matching panel or error message. Coroutines hold the screen through a
 * `QPointer` and check it after a wait, since a sign-in can take the screen away.
 */
#include "src/telas/abertura/entrada/tela_entrada.hpp"

#include "src/api.hpp"
#include "src/conta_jogo/conta_ponte.hpp"
#include "src/conta_jogo/elementos_conta.hpp"
#include "src/conta_jogo/fluxo_conta.hpp"
#include "src/conta_jogo/tema_conta.hpp"
#include "src/conta_jogo/textos_conta.hpp"
#include "src/estado/jogo.hpp"
#include "src/navegacao/nav.hpp"
#include "src/servicos/login_social.hpp"
#include "src/telas/abertura/entrada/cadastro.hpp"
#include "src/telas/abertura/entrada/codigos_email.hpp"
#include "src/telas/abertura/entrada/paineis_comuns.hpp"
#include "src/telas/abertura/entrada/provar_dono.hpp"
#include "src/telas/abertura/fila_servidor/fila_servidor.hpp"
#include "src/telas/abertura/intro/logo_vorane.hpp"
#include "src/telas/abertura/jogo_limpo/jogo_limpo.hpp"
#include "src/widgets/aceite_documentos.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/controles.hpp"
#include "ui/kit/moldura.hpp"
#include "ui/kit/seletor_idioma.hpp"
#include "ui/kit/tema.hpp"

#include <QEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>

namespace entrada {

// An id outside these three is returned unchanged, so its button still gets a label.
QString nomeProvedor(const QString& provedor) {
  if (provedor == QLatin1String("apple")) return QStringLiteral("Apple");
  if (provedor == QLatin1String("google")) return QStringLiteral("Google");
  if (provedor == QLatin1String("facebook")) return QStringLiteral("Facebook");
  return provedor;
}

}  // namespace entrada

namespace {

// The panel's scroll area asks for its content's whole height, so the column shows the panel
// uncut and scrolls only when the window is shorter than the panel.
class RolagemPainel final : public QScrollArea {
public:
  // The content's height at the panel's width, so that wrapped lines are counted.
  QSize sizeHint() const override {
    // Without a content widget the default hint applies.
    const QWidget* w = widget();
    if (!w) return QScrollArea::sizeHint();
    QSize s = w->sizeHint();
    // `ajustarTamanhos` fixes the panel's width, which also sets the maximum width, so the right
    // value is known before the first layout. `QWIDGETSIZE_MAX` means that no limit was set, and
    // then the current width is used.
    const int largura = maximumWidth() < QWIDGETSIZE_MAX ? maximumWidth() : width();
    if (w->hasHeightForWidth() && largura > 0) s = {largura, w->heightForWidth(largura)};
    return s;
  }

protected:
  // The content's layout asks again when rows appear or go ("other options"): so does the area.
  bool viewportEvent(QEvent* e) override {
    // Tells the outer layout to ask for `sizeHint` again; without it the area would keep its old
    // height and scroll although there is room.
    if (e->type() == QEvent::LayoutRequest) updateGeometry();
    return QScrollArea::viewportEvent(e);
  }
};

// The task of an action whose answer the screen does not need.
// The coroutines below move their by-value parameters into locals before the first wait: a
// parameter may be destroyed a second time when the frame is released from inside its own
// final suspension, which is harmless only for an emptied value.
QCoro::Task<> semResposta(QCoro::Task<Json> tarefa) {
  QCoro::Task<Json> t = std::move(tarefa);
  co_await std::move(t);
}
// A task that is already finished, for actions whose screen is gone by the time they are called.
QCoro::Task<> nada() { co_return; }
// The return to the saved guest, holding the account flow until it ends.
QCoro::Task<> voltarConvidado(std::shared_ptr<FluxoContaJogo> fluxoRecebido, QPointer<QWidget> contextoRecebido) {
  std::shared_ptr<FluxoContaJogo> fluxo = std::exchange(fluxoRecebido, nullptr);
  const QPointer<QWidget> contexto = std::exchange(contextoRecebido, nullptr);
  QCoro::Task<> volta = fluxo->voltarConvidado(contexto);
  co_await std::move(volta);
}
// Each holds its own copies of the entries for as long as the request runs.
QCoro::Task<> entrarComEmail(Jogo* j, QString email, QString senha) {
  QString e = std::exchange(email, QString());
  QString s = std::exchange(senha, QString());
  QCoro::Task<Json> envio = j->entrar(std::move(e), std::move(s));
  co_await std::move(envio);
}
QCoro::Task<> cadastrarConta(Jogo* j, QString email, QString senha, QString nome, std::optional<Json> aceite) {
  QString e = std::exchange(email, QString());
  QString s = std::exchange(senha, QString());
  QString n = std::exchange(nome, QString());
  std::optional<Json> a = std::exchange(aceite, std::nullopt);
  QCoro::Task<Json> envio = j->cadastrar(std::move(e), std::move(s), std::move(n), std::move(a));
  co_await std::move(envio);
}

// What the e-mail panel hands back.
struct PedidoEntrar {
  // When true, just the e-mail is filled in and the password stays empty. A dismissed panel gives
  // no `PedidoEntrar` at all.
  bool esqueci = false;
  QString email;
  QString senha;
};

}  // namespace

// ---- Social button ----

BotaoSocial::BotaoSocial(QString provedor_, std::function<void()> aoTocar, QString lingua, QWidget* pai)
    : QWidget(pai), provedor(std::move(provedor_)), _lingua(std::move(lingua)) {
  setObjectName(QStringLiteral("entrada-social-") + provedor);
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  montar(std::move(aoTocar));
}

// Compares only whether an action is present, not which one. Going from none to some, or back,
// rebuilds the button; replacing one action by another keeps the first. `atualizar` relies on this
// to call it freely, since its action for a given button does the same thing every time.
void BotaoSocial::definirAcao(std::function<void()> aoTocar) {
  if (static_cast<bool>(aoTocar) == static_cast<bool>(_botao->params().aoTocar)) return;
  montar(std::move(aoTocar));
}

void BotaoSocial::montar(std::function<void()> aoTocar) {
  if (_escopo) {
    _escopo->hide();
    _escopo->setParent(nullptr);
    // Deletion must be deferred: a tap starts the sign-in at once, which sets the busy state and
    // comes back here through `atualizar` while the old button's callback is still running.
    _escopo->deleteLater();
  }
  const QString nome = entrada::nomeProvedor(provedor);
  const QString rotulo = Textos(_lingua).t(QStringLiteral("continuar_com"), {{QStringLiteral("p"), nome}});
  _botao = new BotaoProvedor({.metodo = provedor, .rotulo = rotulo, .aoTocar = std::move(aoTocar)});
  _escopo = new ContaJogoEscopo(TemaConta::app(), _lingua, _botao);
  layout()->addWidget(_escopo);
}

// ---- Screen ----

TelaEntrada::TelaEntrada(Jogo& jogo_, QWidget* pai) : QWidget(pai), jogo(jogo_), _tx(jogo_.lingua) {
  setObjectName(QStringLiteral("tela-entrada"));
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  // The widgets come before the read of the saved guest, whose result is shown through
  // `atualizar`.
  montar();
  _lerConvidado();
}

TelaEntrada::~TelaEntrada() = default;

// Created on first use and then kept, so reading the saved guest and returning to it work on the
// same flow object.
std::shared_ptr<FluxoContaJogo> TelaEntrada::conta() {
  if (!_conta) _conta = conta_ponte::fluxoContaVorane(jogo);
  return _conta;
}

void TelaEntrada::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  ajustarTamanhos();
  if (_avisoPedido) return;
  // Set before the timer fires, so hiding and showing this screen again does not ask a second
  // time.
  _avisoPedido = true;
  // After the first frame: the fair-play notice of this app version, once.
  const QPointer<TelaEntrada> vivo(this);
  QTimer::singleShot(0, this, [vivo] {
    if (vivo) [[maybe_unused]] auto t = jogo_limpo::avisoJogoLimpoSePreciso(vivo, vivo->jogo);
  });
}

void TelaEntrada::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  ajustarTamanhos();
}

void TelaEntrada::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  // The event alone is not enough; the tree is rebuilt only if the game's language differs from
  // the one in `_tx`. The new texts must be in place before `montar` reads them. Busy state, saved
  // guest and open options are members, so they carry over.
  if (e->type() == QEvent::LocaleChange && _tx.idioma() != jogo.lingua) {
    _tx = Textos(jogo.lingua);
    montar();
  }
}

void TelaEntrada::ajustarTamanhos() {
  // Size events can arrive before `montar` has created these.
  if (!_painel || !_esquerda) return;
  // The panel takes 42 % of the width within 300..440: a width of 1000 gives 420, 600 gives 252
  // and so 300, 1280 gives 538 and so 440.
  _painel->setFixedWidth(std::clamp(static_cast<int>(std::lround(width() * 0.42)), 300, 440));
  // The logo takes 70 % of the height its column leaves free, within 60..170.
  const int livre = std::max(0, height() - 160);
  // A height of 360 leaves 200 and gives 140. At 200 the result of 28 is raised to 60, and from
  // 403 upwards the logo stays at 170.
  const double altura = std::clamp(livre * 0.7, 60.0, 170.0);
  // Changes under one pixel keep the current logo, so a run of resize events does not build a new
  // one each time.
  if (_logo && std::abs(_logo->altura() - altura) < 1) return;
  auto* novo = new LogoVorane(altura, _tx.idioma());
  novo->setObjectName(QStringLiteral("entrada-logo"));
  if (_logo) {
    // `replaceWidget` keeps the position but does not delete the old widget, which is why it is
    // hidden and released separately below.
    delete _esquerda->replaceWidget(_logo, novo);  // the layout hands back the old item
    _logo->hide();
    _logo->deleteLater();
  } else {
    // Index 2 lies after the language selector and the first stretch, and so right above the
    // subtitle. Adding anything before the subtitle in `montar` means changing this number.
    _esquerda->insertWidget(2, novo, 0, Qt::AlignHCenter);
  }
  _logo = novo;
}

// Can run again at any time for a new language. It discards the whole old tree and ends with the
// state and the sizes applied to the new one.
void TelaEntrada::montar() {
  if (_raiz) {
    _raiz->hide();
    _raiz->setParent(nullptr);
    _raiz->deleteLater();
  }
  // These pointed into the old tree. A null `_logo` makes `ajustarTamanhos` insert a fresh logo
  // instead of looking for the old one in the new layout, and an uncleared `_sociais` would leave
  // `atualizar` working on discarded buttons.
  _logo = nullptr;
  _sociais.clear();
  _jogar = _continuar = _entrar = _criar = nullptr;
  std::optional<QString> arte;
  // Without the art file, `arte` stays empty and the background is created without a picture.
  if (QFile::exists(tema::arquivoAsset(QString::fromLatin1(entrada::arteEntrada)))) arte = QString::fromLatin1(entrada::arteEntrada);
  auto* fundo = new FundoArena({.arte = arte});
  _raiz = fundo;
  auto* colunas = new QHBoxLayout(fundo);
  colunas->setContentsMargins(28, 20, 28, 20);
  colunas->setSpacing(24);

  // Left: language, logo, subtitle.
  _colunaEsquerda = new QWidget;
  _esquerda = new QVBoxLayout(_colunaEsquerda);
  _esquerda->setContentsMargins(0, 0, 0, 0);
  _esquerda->setSpacing(12);
  auto* seletor = new SeletorIdioma(jogo);
  seletor->setObjectName(QStringLiteral("entrada-idioma"));
  _esquerda->addWidget(seletor, 0, Qt::AlignLeft | Qt::AlignTop);
  _esquerda->addStretch(1);
  auto* subtitulo = new TextoVorane(_tx.t(QStringLiteral("subtitulo")), tema::corpoEstilo(16, {.cor = QColor::fromRgba(tema::cores::textoApagado), .peso = 600}));
  subtitulo->definirAlinhamento(Qt::AlignHCenter | Qt::AlignTop);
  subtitulo->setObjectName(QStringLiteral("entrada-subtitulo"));
  _esquerda->addWidget(subtitulo);
  _esquerda->addStretch(1);
  colunas->addWidget(_colunaEsquerda, 1);

  // Right: the panel of actions.
  auto* conteudo = new QWidget;
  auto* d = new QVBoxLayout(conteudo);
  d->setContentsMargins(0, 0, 0, 0);
  d->setSpacing(10);
  _faixaSessao = new PainelVorane(new TextoVorane(_tx.t(QStringLiteral("sessao_outro_aparelho")), tema::corpoEstilo(13.5, {.peso = 600})),
                                  {.recuo = {12, 10, 12, 10}, .cor = QColor::fromRgba(0xFF3A1620), .borda = QColor::fromRgba(tema::cores::erro)});
  _faixaSessao->setObjectName(QStringLiteral("entrada-sessao-perdida"));
  d->addWidget(_faixaSessao);
  // The main buttons are created without an action; `atualizar` supplies it, so that the busy
  // state is decided in one place.
  _jogar = new BotaoVorane({.rotulo = _tx.t(QStringLiteral("jogar_agora")), .estilo = EstiloBotao::ouro, .grande = true, .larguraTotal = true});
  _jogar->setObjectName(QStringLiteral("entrada-jogar-agora"));
  d->addWidget(_jogar);
  _jogarExplica = new TextoVorane(_tx.t(QStringLiteral("jogar_agora_explica")), tema::corpoEstilo(12.5, {.cor = QColor::fromRgba(tema::cores::textoApagado)}));
  _jogarExplica->definirAlinhamento(Qt::AlignHCenter | Qt::AlignTop);
  d->addWidget(_jogarExplica);
  // Takes the place of the play button when a guest is saved. Both are always built, and
  // `atualizar` shows one of them.
  _continuar = new BotaoVorane({.rotulo = TextosConta::t(QStringLiteral("continuar_convidado"), _tx.idioma()), .estilo = EstiloBotao::ouro,
                                .grande = true, .larguraTotal = true});
  _continuar->setObjectName(QStringLiteral("conta-continuar-convidado"));
  d->addWidget(_continuar);
  _continuarLinha = new TextoVorane(QString(), tema::corpoEstilo(12.5, {.cor = QColor::fromRgba(tema::cores::textoApagado)}));
  _continuarLinha->definirAlinhamento(Qt::AlignHCenter | Qt::AlignTop);
  _continuarLinha->setObjectName(QStringLiteral("entrada-convidado-linha"));
  d->addWidget(_continuarLinha);
  auto* ou = new TextoVorane(_tx.t(QStringLiteral("ou_entre_com")), tema::corpoEstilo(12.5, {.cor = QColor::fromRgba(tema::cores::textoApagado)}));
  ou->definirAlinhamento(Qt::AlignHCenter | Qt::AlignTop);
  d->addWidget(ou);
  const std::vector<QString> provedores = LoginSocial::provedores();
  // This provider gets a full-width row of its own, above the others.
  if (std::find(provedores.begin(), provedores.end(), QStringLiteral("apple")) != provedores.end()) {
    auto* apple = new BotaoSocial(QStringLiteral("apple"), {}, _tx.idioma());
    _sociais.push_back(apple);
    d->addWidget(apple);
  }
  auto* linhaSocial = new QHBoxLayout;
  linhaSocial->setSpacing(8);
  // The remaining providers share one row in equal parts, in the order of the list.
  for (const QString& p : provedores) {
    if (p == QLatin1String("apple")) continue;
    auto* b = new BotaoSocial(p, {}, _tx.idioma());
    _sociais.push_back(b);
    linhaSocial->addWidget(b, 1);
  }
  d->addLayout(linhaSocial);
  _entrar = new BotaoVorane({.rotulo = _tx.t(QStringLiteral("entrar")), .larguraTotal = true});
  _entrar->setObjectName(QStringLiteral("entrada-entrar"));
  d->addWidget(_entrar);
  // Only flips the flag; `atualizar` shows or hides the registration button, and the panel's
  // height follows through the layout request.
  _outras = new LinkVorane(_tx.t(QStringLiteral("outras_opcoes")), {.aoTocar = [this] {
                             _maisOpcoes = !_maisOpcoes;
                             atualizar();
                           }});
  _outras->setObjectName(QStringLiteral("entrada-outras-opcoes"));
  d->addWidget(_outras, 0, Qt::AlignHCenter);
  _criar = new BotaoVorane({.rotulo = _tx.t(QStringLiteral("criar_conta")), .estilo = EstiloBotao::secundario, .larguraTotal = true});
  _criar->setObjectName(QStringLiteral("entrada-criar-conta"));
  d->addWidget(_criar);
  auto* links = new QHBoxLayout;
  links->setSpacing(16);
  links->addStretch(1);
  // The task is not awaited: a QCoro task starts at once and goes on running after its handle is
  // dropped.
  auto* comoJogar = new LinkVorane(_tx.t(QStringLiteral("como_jogar")), {.aoTocar = [this] { [[maybe_unused]] auto t = Nav::tutorial(this, jogo); }});
  comoJogar->setObjectName(QStringLiteral("entrada-como-jogar"));
  links->addWidget(comoJogar);
  auto* treino = new LinkVorane(_tx.t(QStringLiteral("modo200_aba_treino")), {.aoTocar = [this] { [[maybe_unused]] auto t = Nav::treino(this, jogo); }});
  treino->setObjectName(QStringLiteral("entrada-treino"));
  links->addWidget(treino);
  links->addStretch(1);
  d->addLayout(links);
  auto* rodape = new QHBoxLayout;
  rodape->setSpacing(6);
  rodape->addStretch(1);
  // The returned callback stores just the pointer, so the path must be a string literal, which
  // lives as long as the program.
  const auto abrirPagina = [this](const char* caminho) {
    return [this, caminho] { [[maybe_unused]] auto t = aceite_documentos::abrirLink(this, aceite_documentos::paginaDoJogo(QString::fromLatin1(caminho))); };
  };
  const ParamsLink pequeno{.cor = QColor::fromRgba(tema::cores::textoApagado), .tamanho = 12, .peso = 600};
  auto* termos = new LinkVorane(_tx.t(QStringLiteral("termos")), pequeno);
  termos->definir(_tx.t(QStringLiteral("termos")), {.aoTocar = abrirPagina("/vorane/termos"), .cor = pequeno.cor, .tamanho = 12, .peso = 600});
  termos->setObjectName(QStringLiteral("entrada-termos"));
  rodape->addWidget(termos);
  rodape->addWidget(new TextoVorane(QStringLiteral("·"), tema::corpoEstilo(12, {.cor = QColor::fromRgba(tema::cores::textoApagado)})), 0,
                    Qt::AlignVCenter);
  auto* privacidade = new LinkVorane(_tx.t(QStringLiteral("privacidade")), pequeno);
  privacidade->definir(_tx.t(QStringLiteral("privacidade")), {.aoTocar = abrirPagina("/vorane/privacidade"), .cor = pequeno.cor, .tamanho = 12, .peso = 600});
  privacidade->setObjectName(QStringLiteral("entrada-privacidade"));
  rodape->addWidget(privacidade);
  rodape->addStretch(1);
  d->addLayout(rodape);
  d->addStretch(1);

  auto* placa = new PainelVorane(conteudo, {.recuo = {18, 18, 18, 18}, .opacidade = 0.9});
  auto* rolagem = new RolagemPainel;
  rolagem->setWidget(placa);
  // Lets the content follow the width fixed in `ajustarTamanhos`, so texts wrap to it and no
  // horizontal bar is needed.
  rolagem->setWidgetResizable(true);
  rolagem->setFrameShape(QFrame::NoFrame);
  rolagem->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  rolagem->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
  rolagem->viewport()->setAutoFillBackground(false);
  // Has to come after `setWidget`, which turns the background fill on for the widget it receives.
  // Left on, it would cover the arena art behind the panel.
  placa->setAutoFillBackground(false);
  _painel = rolagem;
  _painel->setObjectName(QStringLiteral("entrada-painel"));
  auto* direita = new QVBoxLayout;
  // Equal stretches above and below centre the panel while it is shorter than the window.
  direita->addStretch(1);
  direita->addWidget(_painel, 0);
  direita->addStretch(1);
  colunas->addLayout(direita);
  layout()->addWidget(fundo);
  atualizar();
  // Runs after the tree is complete, and creates the logo, which `montar` itself leaves out.
  ajustarTamanhos();
}

// Has to be called after a change of `_ocupado`, `_convidadoGuardado` or `_maisOpcoes`, because
// the widgets do not watch these fields. It may be called repeatedly, since it sets everything
// from the current state.
void TelaEntrada::atualizar() {
  if (!_jogar) return;
  // While an action runs, the buttons get an empty callback instead of their own.
  const auto livre = [this](std::function<void()> f) { return _ocupado ? std::function<void()>() : std::move(f); };
  const bool guardado = _convidadoGuardado.has_value();
  // Any recorded reason shows the banner; its text does not depend on which one it is.
  _faixaSessao->setVisible(jogo.motivoSaida.has_value());
  _jogar->setVisible(!guardado);
  _jogarExplica->setVisible(!guardado);
  _continuar->setVisible(guardado);
  _continuarLinha->setVisible(guardado);
  if (guardado) {
    QString linha = _convidadoGuardado->nome;
    // With the name "Karo" and level 12 the line reads "Karo · ", the translated word for level,
    // then " 12". Without a level it is the name alone.
    if (_convidadoGuardado->nivel)
      linha += QStringLiteral(" · ") + _tx.t(QStringLiteral("nivel")) + u' ' + QString::number(*_convidadoGuardado->nivel);
    // The saved name is the server's text, shown as it is.
    _continuarLinha->definirTexto(linha);
  }
  // The current parameters are copied and two fields changed, so label and style stay as `montar`
  // set them.
  ParamsBotao jogar = _jogar->params();
  // Both large buttons show the loading state whichever action is running.
  jogar.carregando = _ocupado;
  jogar.aoTocar = livre([this] { [[maybe_unused]] auto t = _jogarAgora(); });
  _jogar->definir(std::move(jogar));
  ParamsBotao continuar = _continuar->params();
  continuar.carregando = _ocupado;
  continuar.aoTocar = livre([this] { [[maybe_unused]] auto t = _continuarConvidado(); });
  _continuar->definir(std::move(continuar));
  for (BotaoSocial* b : _sociais) {
    const QString p = b->provedor;
    b->definirAcao(livre([this, p] { [[maybe_unused]] auto t = _social(p); }));
  }
  ParamsBotao entrar = _entrar->params();
  entrar.aoTocar = livre([this] { [[maybe_unused]] auto t = _formEntrar(); });
  _entrar->definir(std::move(entrar));
  _criar->setVisible(_maisOpcoes);
  ParamsBotao criar = _criar->params();
  criar.aoTocar = livre([this] { [[maybe_unused]] auto t = _formCadastro(); });
  _criar->definir(std::move(criar));
}

// ---- The runner ----

QCoro::Task<> TelaEntrada::_fazer(Acao acaoRecebida) {
  Acao acao = std::exchange(acaoRecebida, Acao());
  // A second action is dropped, not queued. The check is needed besides the disabled buttons
  // because a panel opened earlier can still submit.
  if (_ocupado || !acao) co_return;
  const QPointer<TelaEntrada> vivo(this);
  // Set before the action starts, as its first part runs at once.
  _ocupado = true;
  atualizar();
  // C++ does not allow `co_await` inside a catch block, and some answers below wait for a panel,
  // so the exception is carried out of it.
  std::exception_ptr falha;
  try {
    QCoro::Task<> tarefa = acao();
    co_await std::move(tarefa);
  } catch (...) {
    falha = std::current_exception();
  }
  if (falha) {
    std::optional<ApiErro> erro;
    try {
      // Rethrown just to learn its type. An `ApiErro` is copied out; anything else leaves `erro`
      // empty and gets the general error display.
      std::rethrow_exception(falha);
    } catch (const ApiErro& e) {
      erro = e;
    } catch (...) {
    }
    // From here on members are used, so a screen that went away during the wait ends the coroutine
    // first.
    if (!aceite_documentos::aindaMostrado(vivo)) co_return;
    Jogo& j = jogo;
    // Gives a null value for a missing key or a body that is no object. It reads `erro` without a
    // check and may be called only after the `!erro` branch.
    const auto membro = [&erro](const char* chave) -> Json {
      const auto it = erro->corpo.is_object() ? erro->corpo.find(chave) : erro->corpo.end();
      return erro->corpo.is_object() && it != erro->corpo.end() ? *it : Json();
    };
    if (!erro) {
      componentes::mostrarErro(vivo, falha);
    } else if (erro->codigo == QLatin1String("session_busy") && membro("handoff").is_object()) {
      // `_ocupado` stays true while this and the other panels below are open, so the screen behind
      // them accepts no new action.
      Json handoff = membro("handoff");
      QCoro::Task<> espera = vivo->_esperarOutroAparelho(std::move(handoff));
      co_await std::move(espera);
    } else if (erro->codigo == QLatin1String("vincular_com_prova")) {
      Json corpo = erro->corpo;
      QCoro::Task<> prova = entrada::abrirProvarDono(vivo, j, std::move(corpo));
      co_await std::move(prova);
    } else if (erro->status == 423) {
      // The block hook of the API client has already switched the app.
    } else if (std::optional<FilaInfo> fila = erro->codigo == QLatin1String("servidor_cheio") ? FilaInfo::doJson(membro("fila")) : std::nullopt) {
      // The queue receives the bare action and not a call of `_fazer`, which would return at once
      // because the screen is still busy. The action must therefore be callable more than once.
      Acao repetir = acao;
      QCoro::Task<> espera = fila_servidor::abrirFilaServidor(vivo, j, *fila, std::move(repetir));
      co_await std::move(espera);
    } else {
      // Also reached by a busy session without a hand-off object and by a full server whose queue
      // data could not be read.
      componentes::mostrarErro(vivo, falha);
    }
  }
  if (!aceite_documentos::aindaMostrado(vivo)) co_return;
  // Reached after success, after a failure and after a closed panel alike, so the buttons come
  // back in each case where the screen is still shown.
  _ocupado = false;
  atualizar();
}

QCoro::Task<> TelaEntrada::_esperarOutroAparelho(Json handoff) {
  Json h = std::exchange(handoff, Json());
  // No `aoLiberar` is given, so the released session opens in the app's own state.
  QCoro::Task<> espera = entrada::esperarOutroAparelho(this, jogo, std::move(h));
  co_await std::move(espera);
}

// ---- Actions ----

QCoro::Task<> TelaEntrada::_jogarAgora() {
  Jogo* j = &jogo;
  // Captures the game and not the screen, so the queue can repeat it without depending on this
  // widget. The closure is not a coroutine itself; the task it returns does not read its captures
  // later.
  Acao acao = [j]() { return semResposta(j->entrarConvidado()); };
  QCoro::Task<> tarefa = _fazer(std::move(acao));
  co_await std::move(tarefa);
}

QCoro::Task<> TelaEntrada::_continuarConvidado() {
  const QPointer<TelaEntrada> vivo(this);
  // The screen is checked when the action is called, not when it is created, and a missing screen
  // gives a finished task.
  Acao acao = [vivo]() -> QCoro::Task<> { return vivo ? voltarConvidado(vivo->conta(), QPointer<QWidget>(vivo.data())) : nada(); };
  QCoro::Task<> tarefa = _fazer(std::move(acao));
  co_await std::move(tarefa);
  // The return may have changed the saved record, so it is read again whether or not it succeeded.
  if (aceite_documentos::aindaMostrado(vivo)) vivo->_lerConvidado();
}

void TelaEntrada::_lerConvidado() {
  // A plain continuation rather than a coroutine frame: the read often completes at once.
  const QPointer<TelaEntrada> vivo(this);
  // The success callback also captures the flow, which keeps it alive until the read is over even
  // if the screen is destroyed.
  std::shared_ptr<FluxoContaJogo> fluxo = conta();
  fluxo->convidadoGuardado().then(
      [vivo, fluxo](std::optional<ResumoConta> resumo) {
        if (!vivo) return;
        // An empty result is stored as well, and brings the play button back.
        vivo->_convidadoGuardado = std::move(resumo);
        vivo->atualizar();
      },
      [](const std::exception&) {
        // An unreadable record reads as no saved guest.
      });
}

QCoro::Task<> TelaEntrada::_social(QString provedorRecebido) {
  const QString provedor = std::exchange(provedorRecebido, QString());
  const QPointer<TelaEntrada> vivo(this);
  // Going through `_fazer` gives the social sign-in the same busy state and the same answers to
  // refusals as the others.
  Acao acao = [vivo, provedor]() { return vivo ? vivo->_entradaSocial(provedor) : nada(); };
  QCoro::Task<> tarefa = _fazer(std::move(acao));
  co_await std::move(tarefa);
}

QCoro::Task<> TelaEntrada::_entradaSocial(QString provedorRecebido) {
  const QString provedor = std::exchange(provedorRecebido, QString());
  const QPointer<TelaEntrada> vivo(this);
  Jogo& j = jogo;
  // The session generation is noted before the first wait. If it differs later, another session
  // has begun meanwhile and the result of this attempt is dropped.
  const int geracao = j.api.geracaoSessao();
  OpcoesLoginSocial opcoes{.purpose = QStringLiteral("login"), .relogio = &j.relogio()};
  QCoro::Task<std::optional<Json>> obtencao = LoginSocial::obter(provedor, std::move(opcoes));
  const std::optional<Json> credencial = co_await std::move(obtencao);
  // No credential: the player gave up, or it expired; nothing to say.
  if (!credencial) co_return;
  // Checked before the credential is sent, as the provider's dialog can stay open for long.
  if (!aceite_documentos::aindaMostrado(vivo) || j.api.geracaoSessao() != geracao) co_return;
  std::optional<Json> resposta;
  // Only an `ApiErro` is kept for the acceptance step below; other exceptions leave this coroutine
  // and reach `_fazer`.
  std::optional<ApiErro> erro;
  try {
    QCoro::Task<Json> envio = j.api.post(QStringLiteral("/auth/social"), *credencial);
    resposta = co_await std::move(envio);
  } catch (const ApiErro& e) {
    erro = e;
  }
  if (erro) {
    if (!aceite_documentos::aindaMostrado(vivo)) co_return;
    // Only a documents acceptance is resolved here; every other refusal comes back out.
    QCoro::Task<std::optional<Json>> aceite = aceite_documentos::concluirAceiteSocial(vivo, j.api, *erro, geracao);
    // An empty answer means that the acceptance was not completed, and the sign-in ends without a
    // message.
    resposta = co_await std::move(aceite);
    if (!resposta) co_return;
  }
  // Both the direct answer and the one after the acceptance pass this check, because either may
  // have taken a long wait. `resposta` holds a value here.
  if (!aceite_documentos::aindaMostrado(vivo) || j.api.geracaoSessao() != geracao) co_return;
  QCoro::Task<Json> conclusao = j.concluirEntradaSocial(*resposta);
  co_await std::move(conclusao);
}

QCoro::Task<> TelaEntrada::_formEntrar() {
  // Opening the form does not mark the screen busy; that happens in `_fazer` once the form was
  // submitted.
  if (_ocupado) co_return;
  const QPointer<TelaEntrada> vivo(this);
  const Textos tx = _tx;
  // The builder and its callbacks hold copies of the texts and of `fechar`, so they do not depend
  // on the screen.
  std::function<QWidget*(std::function<void(PedidoEntrar)>)> construtor = [tx](std::function<void(PedidoEntrar)> fechar) {
    auto* coluna = new QWidget;
    coluna->setObjectName(QStringLiteral("painel-entrar"));
    auto* l = new QVBoxLayout(coluna);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(12);
    l->addWidget(new CabecalhoPainel(tx.t(QStringLiteral("entrar"))));
    CampoVorane* email = entrada::campoEmail(tx);
    email->editor()->setProperty("dicasPreenchimento", QStringList{QStringLiteral("email")});
    l->addWidget(email);
    auto* senha = new CampoSenhaVorane({.rotulo = tx.t(QStringLiteral("senha")), .dicasPreenchimento = {QStringLiteral("password")}});
    senha->setObjectName(QStringLiteral("senha"));
    l->addWidget(senha);
    auto* linha = new QHBoxLayout;
    linha->setSpacing(12);
    // Hands over the e-mail typed so far, so the recovery panel can start with it.
    auto* esqueci = new LinkVorane(tx.t(QStringLiteral("esqueci_senha")), {.aoTocar = [email, fechar] {
                                     fechar({.esqueci = true, .email = email->editor()->text().trimmed()});
                                   }});
    esqueci->setObjectName(QStringLiteral("entrar-esqueci"));
    linha->addWidget(esqueci);
    linha->addStretch(1);
    const auto enviar = [email, senha, fechar] {
      // The e-mail is trimmed; the password goes exactly as typed.
      fechar({.email = email->editor()->text().trimmed(), .senha = senha->editor()->text()});
    };
    auto* entrar = new BotaoVorane({.rotulo = tx.t(QStringLiteral("entrar")), .aoTocar = enviar});
    entrar->setObjectName(QStringLiteral("entrar-entrar"));
    linha->addWidget(entrar);
    l->addLayout(linha);
    // Enter in the password field does the same as the button. With the column as context, the
    // connection ends with the panel.
    QObject::connect(senha->editor(), &QLineEdit::returnPressed, coluna, enviar);
    return coluna;
  };
  QCoro::Task<std::optional<PedidoEntrar>> painel =
      componentes::abrirPainel<PedidoEntrar>(this, std::move(construtor), {.largura = entrada::larguraEntrar});
  const std::optional<PedidoEntrar> pedido = co_await std::move(painel);
  // Empty when the panel was dismissed without an answer.
  if (!pedido || !aceite_documentos::aindaMostrado(vivo)) co_return;
  Jogo* j = &jogo;
  if (pedido->esqueci) {
    entrada::abrirRecuperarSenha(vivo, *j, pedido->email);
    co_return;
  }
  // The sign-in runs as its own task once this one has ended, so nothing of this panel's
  // frame is still waiting on it.
  QTimer::singleShot(0, vivo, [vivo, j, email = pedido->email, senha = pedido->senha] {
    if (!vivo) return;
    // The entries are copied again for each call, so a repeat from the server queue still finds
    // them intact.
    [[maybe_unused]] auto t = vivo->_fazer([j, email, senha]() { return entrarComEmail(j, email, senha); });
  });
}

QCoro::Task<> TelaEntrada::_formCadastro() {
  if (_ocupado) co_return;
  const QPointer<TelaEntrada> vivo(this);
  Jogo* j = &jogo;
  // Called by the registration panel when it submits. The task it returns covers the whole run of
  // `_fazer`, including any panel opened for a refusal.
  entrada::AoEnviarCadastro aoEnviar = [vivo, j](QString email, QString senha, QString nome, std::optional<Json> aceite) -> QCoro::Task<> {
    if (!vivo) return nada();
    // Fresh copies are passed on each call because `cadastrarConta` empties its parameters, and
    // the queue may call this action again.
    return vivo->_fazer([j, email, senha, nome, aceite]() { return cadastrarConta(j, QString(email), QString(senha), QString(nome), std::optional<Json>(aceite)); });
  };
  QCoro::Task<> cadastro = entrada::abrirCadastro(this, jogo, std::move(aoEnviar));
  co_await std::move(cadastro);
}
