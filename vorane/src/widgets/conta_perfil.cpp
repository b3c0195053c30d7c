/*
 * Keeps the profile's account card in step with the session and runs its actions. _montar turns
 * the current state into parameters for the card and the settings button, creating both on its
 * first run and updating them later. Card actions pass through _fazer, which records itself in
 * _emCurso, redraws, waits for the action, and then reloads with _carregar or returns to the root.
 * Waits can outlast both the widget and the session, so _carregar and _fazer test a guarded
 * pointer and compare session generations before they go on.
 */
#include "src/widgets/conta_perfil.hpp"

#include "src/api.hpp"
#include "src/conta_jogo/cartao_conta.hpp"
#include "src/conta_jogo/conta_ponte.hpp"
#include "src/conta_jogo/elementos_conta.hpp"
#include "src/conta_jogo/fluxo_conta.hpp"
#include "src/conta_jogo/tema_conta.hpp"
#include "src/estado/jogo.hpp"
#include "src/estado/texto_servidor.hpp"
#include "src/l10n/textos.hpp"
#include "src/navegacao/nav.hpp"
#include "src/telas/configuracoes/configuracoes.hpp"
#include "src/widgets/avatar_jogador.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/navegador.hpp"

#include <QPointer>
#include <QVBoxLayout>

ContaPerfil::ContaPerfil(Jogo& jogo_, QWidget* pai) : QWidget(pai), jogo(jogo_) {
  setObjectName(QStringLiteral("perfil-conta"));
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(4);
  // Drawn first from what is known locally, so the card is there at once; the load then runs
  // unattended and redraws it.
  _montar();
  [[maybe_unused]] auto t = _carregar();
}

// Defined here because the header only forward-declares FluxoContaJogo, and unique_ptr needs the
// complete type to delete it.
ContaPerfil::~ContaPerfil() = default;

// All callers share one flow and so one bridge: the dadosConta stored by _carregar is still there
// when _montar asks for the summary.
FluxoContaJogo& ContaPerfil::_fluxo() {
  if (!_fluxoConta) _fluxoConta = conta_ponte::fluxoContaVorane(jogo);
  return *_fluxoConta;
}

// Applies its two answers separately and redraws after each, so the saved guest appears even when
// GET /conta fails.
QCoro::Task<> ContaPerfil::_carregar() {
  QPointer<ContaPerfil> vivo(this);
  Jogo* j = &jogo;
  const int g = j->api.geracaoSessao();
  std::optional<ResumoConta> guardado = co_await _fluxo().convidadoGuardado();
  // j was taken before the wait, so it does not go through the widget. If the generation was 4 at
  // the start and is 5 now, the answer belongs to the old session and is dropped.
  if (!vivo || j->api.geracaoSessao() != g) co_return;
  _guardado = std::move(guardado);
  _montar();
  try {
    const QString rota = QStringLiteral("/conta");
    const Json conta = co_await j->api.get(rota);
    if (!vivo || j->api.geracaoSessao() != g) co_return;
    // The document goes to the bridge, not to the card; the _montar below picks it up through
    // resumoLocal. A bridge of another type is left as it is.
    if (auto* ponte = dynamic_cast<PonteContaVorane*>(_fluxo().ponte.get())) ponte->dadosConta = conta;
    ++_aplicadas;
    _montar();
  } catch (const ApiErro&) {
    // The card keeps what it had.
  }
}

void ContaPerfil::_montar() {
  const Textos tx(jogo.lingua);
  const Json perfil = jogo.perfil();
  auto& fluxo = _fluxo();
  const auto* ponte = dynamic_cast<const PonteContaVorane*>(fluxo.ponte.get());
  // The small picture is preferred, and the full one is used only when the profile has no small
  // one.
  QString foto = textoServidor(perfil, "foto_mini_url");
  if (foto.isEmpty()) foto = textoServidor(perfil, "foto_url");
  // The card keeps its first avatar across new states: one is made only for a new card.
  auto* avatar = _cartao ? nullptr : new AvatarVorane({.id = textoServidor(perfil, "id"), .nome = textoServidor(perfil, "nome"), .avatar = textoServidor(perfil, "avatar"),
                                   .moldura = textoServidor(perfil, "moldura"), .fotoUrl = foto, .cabecalhos = jogo.api.cabecalhosFoto(),
                                   .base = jogo.api.base, .tamanho = 38, .acervo = true});
  const bool convidado = jogo.convidado();
  const bool livre = !_emCurso.has_value();
  const auto acao = [this](QString chave, std::function<QCoro::Task<>()> f) {
    return [this, chave, f] { [[maybe_unused]] auto t = _fazer(chave, f); };
  };
  // The action bodies reach the widget through this pointer and test it, since they run as
  // coroutines that may resume later.
  QPointer<ContaPerfil> eu(this);
  ParamsCartaoConta p{
      .estado = {.convidado = convidado,
                 .resumo = ponte ? ponte->resumoLocal() : ResumoConta{},
                 .progressoRelevante = PonteContaVorane::progressoRelevante(jogo)},
      .provedores = fluxo.provedores,
      .vincular = [this, eu](QString metodo) {
        [[maybe_unused]] auto t = _fazer(metodo, [eu, metodo]() -> QCoro::Task<> {
          if (eu) co_await eu->_fluxo().vincular(eu, metodo);
        });
      },
      .jaTenhoConta = acao(QStringLiteral("entrar"), [eu]() -> QCoro::Task<> {
        if (eu) co_await eu->_fluxo().entrarExistente(eu);
      }),
      .trocar = acao(QStringLiteral("trocar"), [eu]() -> QCoro::Task<> {
        if (eu) co_await eu->_fluxo().entrarExistente(eu);
      }),
      .sair = acao(QStringLiteral("sair"), [eu]() -> QCoro::Task<> {
        if (eu) co_await eu->_sair();
      }),
      .convidadoGuardado = convidado ? std::nullopt : _guardado,
      .voltar = acao(QStringLiteral("voltar"), [eu]() -> QCoro::Task<> {
        if (eu) co_await eu->_fluxo().voltarConvidado(eu);
      }),
      .ocupado = _emCurso,
      .avatar = avatar,
      // The profile's header shows the name (with its rename button) and the level under the
      // photo control: the card shows who is playing by the avatar and the account chip.
      .identidade = false,
  };
  // The first run puts the new card inside a theme and language scope. Later runs update scope and
  // card in place, passing the language again in case it changed.
  if (!_cartao) {
    _cartao = new CartaoConta(std::move(p));
    _cartao->setObjectName(QStringLiteral("perfil-cartao-conta"));
    _escopo = new ContaJogoEscopo(TemaConta::app(), jogo.lingua, _cartao);
    layout()->addWidget(_escopo);
  } else {
    _escopo->definir(TemaConta::app(), jogo.lingua);
    _cartao->definir(std::move(p));
  }
  ParamsBotaoConta b{.rotulo = tx.t(QStringLiteral("configuracoes")),
                     .aoTocar = livre ? std::function<void()>([this] { [[maybe_unused]] auto t = _configurar(); }) : std::function<void()>(),
                     .glifo = Gx::configuracoes,
                     .tipo = TipoBotaoConta::texto,
                     .chave = QStringLiteral("perfil-conta-configuracoes")};
  if (!_configuracoes) {
    _configuracoes = new BotaoConta(std::move(b));
    auto* escopo = new ContaJogoEscopo(TemaConta::app(), jogo.lingua, _configuracoes);
    layout()->addWidget(escopo);
    layout()->setAlignment(escopo, Qt::AlignLeft);
  } else {
    _configuracoes->definir(std::move(b));
  }
}

// A guest is not asked to confirm; any other player is. Answering no is an ordinary end for
// _fazer, which then makes the card idle and reloads it.
QCoro::Task<> ContaPerfil::_sair() {
  QPointer<ContaPerfil> vivo(this);
  Jogo* j = &jogo;
  if (!j->convidado()) {
    const Textos tx(j->lingua);
    const QString texto = tx.t(QStringLiteral("sair_texto"));
    const QString titulo = tx.t(QStringLiteral("sair"));
    const componentes::OpcoesConfirmar opcoes{.sim = titulo};
    const bool ok = co_await componentes::confirmar(this, texto, titulo, opcoes);
    if (!ok || !vivo) co_return;
  }
  // Kept in a named local so that the closure, whose captured j the coroutine reads, lives until
  // the flow's sair has finished.
  FluxoContaJogo::AcaoSair acaoSair = [j]() -> QCoro::Task<> { co_await j->sair(); };
  co_await _fluxo().sair(this, acaoSair);
}

// Runs outside _fazer, so _emCurso stays empty while the settings are open and the reload has to
// be started here.
QCoro::Task<> ContaPerfil::_configurar() {
  QPointer<ContaPerfil> vivo(this);
  if (_emCurso) co_return;
  co_await Nav::configuracoes(this, jogo, TelaConfiguracoes::secaoConta);
  if (vivo) co_await _carregar();
}

// _emCurso acts as the lock and is set before the first wait, so a second tap finds it taken. acao
// is held by value, which keeps its captures alive in this frame while its coroutine runs.
QCoro::Task<> ContaPerfil::_fazer(QString chave, std::function<QCoro::Task<>()> acao) {
  if (_emCurso) co_return;
  QPointer<ContaPerfil> vivo(this);
  Jogo* j = &jogo;
  const int g = j->api.geracaoSessao();
  // Looked up before the action, because the widget may be gone or detached by the time the action
  // ends.
  QPointer<Navegador> nav = Navegador::de(this);
  _emCurso = chave;
  _montar();
  std::exception_ptr falha;
  try {
    co_await acao();
  } catch (...) {
    falha = std::current_exception();
  }
  if (!vivo) co_return;
  if (falha) {
    // Shown, then idle and loaded again.
    componentes::mostrarErro(this, falha);
  } else if (j->api.geracaoSessao() != g) {
    // Another account (or none): back to the root screen, where the app starts again.
    if (nav) nav->fecharAte([](const Rota&) { return false; });
    // _emCurso is left set on this path, so the card takes no further action after the session has
    // changed.
    co_return;
  }
  _emCurso.reset();
  _montar();
  co_await _carregar();
}
