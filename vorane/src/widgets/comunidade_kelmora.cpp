/*
 * Builds the community panel and runs its two actions, reading the policy page and following the
 * invite. The modal opened by abrirComunidadeKelmora hosts the panel, and its buttons start
 * _politicaAcao and _continuarAcao, which both open their address through abrirComPrazo. The
 * actions share _ocupado, _falhou and _chaveErro: they set these first and then call atualizar,
 * which is where the flags become visible. After a wait an action tests a guarded pointer before
 * it touches the panel, because closing the panel does not stop a running coroutine.
 */
#include "src/widgets/comunidade_kelmora.hpp"

#include "src/estado/jogo.hpp"
#include "src/l10n/i18n_central.hpp"
#include "src/l10n/textos.hpp"
#include "src/plataforma/registro.hpp"
#include "src/plataforma/url.hpp"
#include "src/servicos/comunidade_kelmora.hpp"
#include "src/servicos/relogio.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/icones.hpp"
#include "ui/kit/tema.hpp"

#include <QAccessible>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>
#include <stdexcept>

#include <qcoro/qcorotimer.h>

namespace comunidade_kelmora {

namespace {

using tema::cores::ouro;

// A vertical scroll area as tall as its content for the width it has: the panel grows to show
// everything and scrolls only when the window is too low.
class RolagemAjustada final : public QScrollArea {
public:
  RolagemAjustada() {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    viewport()->setAutoFillBackground(false);
  }
  void definir(QWidget* conteudo) {
    setWidget(conteudo);
    conteudo->setAutoFillBackground(false);  // after setWidget, which turns it on
  }
  bool hasHeightForWidth() const override { return widget() != nullptr; }
  // Follows the content's own height-for-width where it has one, since wrapped text gets taller as
  // the area gets narrower; other content falls back to its size hint. With no content the height
  // is 0.
  int heightForWidth(int largura) const override {
    QWidget* w = widget();
    if (!w) return 0;
    return w->hasHeightForWidth() ? w->heightForWidth(largura) : w->sizeHint().height();
  }
  QSize sizeHint() const override {
    // A width of 0 gives nothing to measure wrapped text against, so the height is then worked out
    // for 512. With a real width of 400, the hint is 400 by the height the content needs at 400.
    const int largura = width() > 0 ? width() : 512;
    return {largura, heightForWidth(largura)};
  }
};

// A gap made as a widget rather than as layout spacing, so that atualizar can hide it together
// with the notice it belongs to. It has no parent until a layout takes it in.
QWidget* espaco(int altura) {
  auto* w = new QWidget;
  w->setFixedHeight(altura);
  return w;
}

}  // namespace

// Races the launcher against limite, with one timer as the only thing waited on. With a limit of 8
// s and an answer after 2 s, the timer is restarted at 0 and the wait ends at about 2 s; with no
// answer it fires at 8 s and the result is false. When no launcher is registered the answer is
// false at once.
QCoro::Task<bool> abrirComPrazo(QUrl url, std::chrono::milliseconds limite, const Relogio& relogio) {
  auto* lancador = plataforma::obter<plataforma::LancadorUrl>();
  if (!lancador) co_return false;
  // The first of the launcher's answer and the time limit decides; a late answer is dropped.
  struct Corrida {
    std::optional<bool> resultado;
    QTimer fim;
  };
  // Shared ownership, because the launcher may answer after this function has returned, and
  // esperarLancador still reads resultado then.
  auto corrida = std::make_shared<Corrida>();
  corrida->fim.setSingleShot(true);
  // Captures nothing and takes its state as parameters: those are kept in the coroutine's frame,
  // while captures would live in the lambda object, which is gone once abrirComPrazo returns.
  const auto esperarLancador = [](std::shared_ptr<Corrida> c, QCoro::Task<bool> abertura) -> QCoro::Task<> {
    bool aberto = false;
    try {
      aberto = co_await std::move(abertura);
    } catch (...) {
      aberto = false;
    }
    if (c->resultado) co_return;
    c->resultado = aberto;
    // Restarting the timer at 0 lets it fire from the event loop, which ends the wait in
    // abrirComPrazo early instead of at the limit.
    c->fim.start(0);
  };
  QCoro::Task<bool> abertura = lancador->abrirNoNavegador(std::move(url));
  [[maybe_unused]] QCoro::Task<> espera = esperarLancador(corrida, std::move(abertura));
  // QCoro runs a task as soon as it is called, so a launcher that answers without suspending has
  // already set the result here and there is nothing to wait for.
  if (!corrida->resultado) {
    relogio.iniciar(corrida->fim, limite);
    co_await corrida->fim;
  }
  if (!corrida->resultado) corrida->resultado = false;
  co_return *corrida->resultado;
}

// A given invite is parsed in strict mode, so malformed text is not repaired. Without one, convite
// stays empty, and that is what makes the panel look the invite up.
QCoro::Task<> abrirComunidadeKelmora(QWidget* contexto, Jogo& jogo, std::optional<QString> conviteOficial) {
  std::optional<QUrl> convite;
  if (conviteOficial) convite = QUrl(*conviteOficial, QUrl::StrictMode);
  // The builder and the panel keep only a pointer or reference to the game state, so jogo must
  // outlive the open panel.
  Jogo* j = &jogo;
  std::function<QWidget*(std::function<void(bool)>)> construtor = [j, convite](std::function<void(bool)> fechar) -> QWidget* {
    return new PainelComunidadeKelmora(*j, convite, [fechar] { fechar(true); });
  };
  componentes::OpcoesAbrirPainel opcoes;
  opcoes.fechavel = true;
  opcoes.largura = 560;
  QCoro::Task<std::optional<bool>> painel = componentes::abrirPainel<bool>(contexto, std::move(construtor), opcoes);
  co_await std::move(painel);
}

}  // namespace comunidade_kelmora

PainelComunidadeKelmora::PainelComunidadeKelmora(Jogo& jogo_, std::optional<QUrl> convite, std::function<void()> fechar, QWidget* pai)
    : QWidget(pai), jogo(jogo_), conviteOficial(std::move(convite)), _fechar(std::move(fechar)) {
  using namespace comunidade_kelmora;
  setObjectName(QStringLiteral("painel-kelmora"));
  setLocale(I18nCentral::localeDe(jogo.lingua));
  const Textos tx(jogo.lingua);

  auto* raiz = new QVBoxLayout(this);
  raiz->setContentsMargins(0, 0, 0, 0);
  raiz->setSpacing(12);
  raiz->addWidget(new CabecalhoPainel(tx.t(QStringLiteral("kelmora_comunidade")), icones::iconeDe(Gx::grupo, QColor::fromRgba(tema::cores::acento), 24)));

  auto* coluna = new QWidget;
  auto* c = new QVBoxLayout(coluna);
  c->setContentsMargins(0, 0, 0, 0);
  c->setSpacing(0);
  auto* orientacao = new TextoVorane(tx.t(QStringLiteral("kelmora_orientacao")), tema::corpoEstilo(15));
  orientacao->setObjectName(QStringLiteral("kelmora-orientacao"));
  c->addWidget(orientacao);
  c->addWidget(espaco(10));
  auto* idade = new TextoVorane(tx.t(QStringLiteral("kelmora_idade")), tema::corpoEstilo(14, {.cor = QColor::fromRgba(tema::cores::textoApagado)}));
  idade->setObjectName(QStringLiteral("kelmora-idade"));
  c->addWidget(idade);
  _espacoFamilia = espaco(10);
  c->addWidget(_espacoFamilia);
  _familia = new TextoVorane(tx.t(QStringLiteral("kelmora_familia_bloqueado")), tema::corpoEstilo(14, {.cor = QColor::fromRgba(ouro)}));
  _familia->setObjectName(QStringLiteral("kelmora-familia"));
  c->addWidget(_familia);
  _espacoErro = espaco(10);
  c->addWidget(_espacoErro);
  _erro = new TextoVorane(QString(), tema::corpoEstilo(14, {.cor = QColor::fromRgba(tema::cores::erro)}));
  _erro->setObjectName(QStringLiteral("kelmora-erro"));
  _erro->setProperty("regiaoViva", true);
  c->addWidget(_erro);
  c->addWidget(espaco(14));
  // The button callbacks hold a guarded pointer, so a tap handled after the panel is gone does
  // nothing.
  const QPointer<PainelComunidadeKelmora> vivo(this);
  _politica = new BotaoVorane({.rotulo = tx.t(QStringLiteral("kelmora_politica")),
                               .aoTocar = [vivo] { if (vivo) { [[maybe_unused]] auto t = vivo->_politicaAcao(); } },
                               .estilo = EstiloBotao::secundario,
                               .larguraTotal = true});
  _politica->setObjectName(QStringLiteral("kelmora-politica"));
  c->addWidget(_politica);
  c->addWidget(espaco(8));
  _continuar = new BotaoVorane({.rotulo = tx.t(QStringLiteral("kelmora_continuar")),
                                .aoTocar = [vivo] { if (vivo) { [[maybe_unused]] auto t = vivo->_continuarAcao(); } },
                                .larguraTotal = true});
  _continuar->setObjectName(QStringLiteral("kelmora-continuar"));
  c->addWidget(_continuar);

  auto* area = new RolagemAjustada;
  area->setObjectName(QStringLiteral("kelmora-rolagem"));
  area->definir(coluna);
  raiz->addWidget(area, 1);

  connect(&jogo, &Jogo::mudou, this, &PainelComunidadeKelmora::atualizar);
  // Must come after all the widgets exist, since atualizar uses the notices, gaps and buttons
  // without checking them for null.
  atualizar();
}

// Can run at any moment and repeatedly, because it works from the current flags and from jogo
// alone. Jogo::mudou triggers it too, so a social block takes effect while the panel is open.
void PainelComunidadeKelmora::atualizar() {
  const Textos tx(jogo.lingua);
  const bool bloqueado = jogo.socialBloqueado();
  // A block that switches on after a failed continue drops that failure: its retry cannot run.
  if (bloqueado && _falhou && !_ocupado) {
    _chaveErro.reset();
    _falhou = false;
  }
  _espacoFamilia->setVisible(bloqueado);
  _familia->setVisible(bloqueado);

  const QString erro = _chaveErro ? tx.t(*_chaveErro) : QString();
  // Compared before the text is replaced, so that a screen reader is alerted when an error appears
  // and not again on each refresh that leaves the text the same.
  const bool mudou = _erro->texto() != erro;
  _erro->definirTexto(erro);
  _erro->setAccessibleName(erro);
  _espacoErro->setVisible(!erro.isEmpty());
  _erro->setVisible(!erro.isEmpty());
  if (mudou && !erro.isEmpty()) {
    QAccessibleEvent aviso(_erro, QAccessible::Alert);
    QAccessible::updateAccessibility(&aviso);
  }

  // The notices change the content's height: the panel is laid out again to show it whole.
  if (auto* area = findChild<QScrollArea*>(QStringLiteral("kelmora-rolagem"))) {
    area->updateGeometry();
    // Once the column has laid itself out again too.
    QTimer::singleShot(0, area, [area] { area->updateGeometry(); });
  }

  const QPointer<PainelComunidadeKelmora> vivo(this);
  ParamsBotao politica = _politica->params();
  // While something runs, the policy button gets an empty action. A social block does not enter
  // into it, unlike for the continue button below.
  politica.aoTocar = _ocupado ? std::function<void()>() : [vivo] { if (vivo) { [[maybe_unused]] auto t = vivo->_politicaAcao(); } };
  _politica->definir(std::move(politica));

  ParamsBotao continuar = _continuar->params();
  // Only a failed continue sets _falhou, so an error from the policy page shows its text without
  // turning this button into a retry.
  continuar.rotulo = tx.t(_falhou ? QStringLiteral("kelmora_tentar") : QStringLiteral("kelmora_continuar"));
  // Busy shows the spinner (taps ignored); blocked has no action at all.
  continuar.carregando = _ocupado;
  continuar.aoTocar = bloqueado ? std::function<void()>() : [vivo] { if (vivo) { [[maybe_unused]] auto t = vivo->_continuarAcao(); } };
  _continuar->definir(std::move(continuar));
}

QCoro::Task<> PainelComunidadeKelmora::_continuarAcao() {
  if (_ocupado || jogo.socialBloqueado()) co_return;
  _ocupado = true;
  _chaveErro.reset();
  _falhou = false;
  atualizar();
  const QPointer<PainelComunidadeKelmora> vivo(this);
  // These references lead to the game state and its clock, not into the panel, so they do not
  // depend on the panel surviving the waits.
  Jogo& j = jogo;
  const Relogio& relogio = j.relogio();
  bool abrindo = false;
  try {
    QUrl convite;
    if (conviteOficial) {
      convite = *conviteOficial;
    } else {
      const ComunidadeKelmora comunidade(ComunidadeKelmora::enderecoPadrao(), comunidade_kelmora::prazo, relogio);
      QCoro::Task<QUrl> consulta = comunidade.consultar();
      convite = co_await std::move(consulta);
    }
    // A panel closed meanwhile drops the result; a block that switched on stops quietly.
    if (!vivo) co_return;
    if (j.socialBloqueado()) {
      _ocupado = false;
      atualizar();
      co_return;
    }
    // Marks which half is running: a failure before this point is reported as a lookup error, and
    // one after it as an opening error.
    abrindo = true;
    QCoro::Task<bool> abertura = comunidade_kelmora::abrirComPrazo(convite, comunidade_kelmora::prazo, relogio);
    const bool aberto = co_await std::move(abertura);
    if (!vivo) co_return;
    // The thrown text is not shown. The throw only brings a refusal or a timeout into the same
    // handler as a failed lookup, where abrindo picks the message key.
    if (!aberto) throw std::runtime_error("kelmora_erro_abrir");
    _ocupado = false;
    // Nothing of the panel is used after this call, which asks the modal to close it.
    if (_fechar) _fechar();
    co_return;
  } catch (...) {
    if (!vivo) co_return;
    _chaveErro = abrindo ? QStringLiteral("kelmora_erro_abrir") : QStringLiteral("kelmora_erro_consulta");
    _falhou = true;
  }
  _ocupado = false;
  atualizar();
}

// A social block does not stop this action, and success leaves the panel open. A failure sets the
// message but not _falhou, so the continue button keeps its usual label.
QCoro::Task<> PainelComunidadeKelmora::_politicaAcao() {
  if (_ocupado) co_return;
  _ocupado = true;
  _chaveErro.reset();
  _falhou = false;
  atualizar();
  const QPointer<PainelComunidadeKelmora> vivo(this);
  QCoro::Task<bool> abertura = comunidade_kelmora::abrirComPrazo(ComunidadeKelmora::politica(), comunidade_kelmora::prazo, jogo.relogio());
  const bool aberto = co_await std::move(abertura);
  if (!vivo) co_return;
  if (!aberto) _chaveErro = QStringLiteral("kelmora_erro_abrir");
  _ocupado = false;
  atualizar();
}
