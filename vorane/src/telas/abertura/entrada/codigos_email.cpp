/*
 * Runs the two panels that take a mailed code; each closes with true once the server accepted it.
 * The confirmation sends its requests through `PainelPedido::_pedir`, which handles the busy state
 * and the error line, while the password reset awaits its own and reports failures with
 * `mostrarErro`. The reset has two steps in one panel: the code and password fields are created
 * only after the request for a code succeeded. Taps start coroutines that nobody awaits, so code
 * that resumes after a request touches the panel only while it is still shown.
 */
#include "src/telas/abertura/entrada/codigos_email.hpp"

#include "src/estado/jogo.hpp"
#include "src/telas/abertura/entrada/paineis_comuns.hpp"
#include "src/widgets/aceite_documentos.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/controles.hpp"
#include "ui/kit/icones.hpp"
#include "ui/kit/tema.hpp"

#include <QDebug>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

namespace entrada {

namespace {

// Tries until one reload succeeds, `guarda` is gone or the session is no longer `geracao`. With 3
// attempts and a pause of 2 s there are two pauses, so it gives up after about 4 s plus the time
// of the requests. The parameters are taken by value because the caller returns while this still
// runs.
QCoro::Task<> recarregar(Jogo* jogo, QPointer<QObject> guarda, int geracao) {
  for (int tentativa = 1; tentativa <= tentativasRecarga; ++tentativa) {
    // `guarda` watches the same object `jogo` points to, so it must be tested before `jogo` is
    // used. The session test keeps a late retry from reloading on behalf of another sign-in.
    if (!guarda || jogo->api.geracaoSessao() != geracao) co_return;
    try {
      QCoro::Task<> carga = jogo->atualizar();
      co_await std::move(carga);
      co_return;
    } catch (const ApiErro& e) {
      qWarning().noquote() << "Reload of the state after the e-mail confirmation failed:" << e.texto();
    } catch (...) {
      qWarning() << "Reload of the state after the e-mail confirmation failed";
    }
    // The pause sits outside the handlers because C++ does not allow `co_await` inside a catch
    // block. The last attempt has no pause, as nothing follows it.
    if (tentativa < tentativasRecarga) co_await jogo->relogio().esperar(esperaRecarga, guarda.data());
  }
}

}  // namespace

void recarregarEstadoEmSegundoPlano(Jogo& jogo) {
  // Dropping the task does not stop it: QCoro lets a started coroutine run to its end. The session
  // number is read now, so the retries stay tied to the session that confirmed.
  [[maybe_unused]] auto t = recarregar(&jogo, QPointer<QObject>(&jogo), jogo.api.geracaoSessao());
}

QCoro::Task<bool> abrirConfirmarEmail(QWidget* contexto, Jogo& jogo) {
  const QPointer<QWidget> vivo(contexto);
  const Textos tx = Textos::de(contexto);
  std::function<QWidget*(std::function<void(bool)>)> construtor = [&](std::function<void(bool)> fechar) {
    return new PainelConfirmarEmail(tx, jogo, std::move(fechar));
  };
  const componentes::OpcoesAbrirPainel opcoes{.largura = larguraCodigos};
  const std::optional<bool> r = co_await componentes::abrirPainel<bool>(contexto, std::move(construtor), opcoes);
  // A panel closed without an answer gives no value, which counts as not confirmed. The result
  // does not depend on `contexto` still being shown; only the toast does.
  const bool confirmado = r.value_or(false);
  if (confirmado && aceite_documentos::aindaMostrado(vivo)) componentes::toast(vivo, tx.t(QStringLiteral("email_confirmado")));
  co_return confirmado;
}

void abrirRecuperarSenha(QWidget* contexto, Jogo& jogo, QString email, std::optional<QString> titulo) {
  const Textos tx = Textos::de(contexto);
  const QString cabecalho = titulo ? *titulo : tx.t(QStringLiteral("esqueci_senha"));
  // Everything but `jogo` is captured by value, since this function returns without waiting for
  // the panel and its locals are gone by then. `jogo` must outlive the panel.
  std::function<QWidget*(std::function<void(bool)>)> construtor = [tx, &jogo, cabecalho, email](std::function<void(bool)> fechar) {
    return new PainelRecuperarSenha(tx, jogo, cabecalho, email, std::move(fechar));
  };
  [[maybe_unused]] auto t = componentes::abrirPainel<bool>(contexto, std::move(construtor), {.largura = larguraCodigos});
}

}  // namespace entrada

// ---- Confirmation ----

PainelConfirmarEmail::PainelConfirmarEmail(Textos tx, Jogo& jogo, std::function<void(bool)> fechar, QWidget* pai)
    : PainelPedido(tx, jogo, std::move(fechar), QStringLiteral("painel-confirmar-email"), entrada::larguraCodigos,
                   tx.t(QStringLiteral("confirmar_email_titulo")),
                   icones::iconeDe(Gx::correio, QColor::fromRgba(tema::cores::acento), 22), pai) {
  auto* texto = new TextoVorane(_tx.t(QStringLiteral("confirmar_email_texto")), tema::corpoEstilo(13.5));
  texto->setObjectName(QStringLiteral("confirmar-texto"));
  _coluna->addWidget(texto);
  _codigo = entrada::campoCodigo(_tx);
  _coluna->addWidget(_codigo);
  // The base class leaves `_erro` null, so it has to be made here for failures of `_pedir` to be
  // seen.
  _erro = entrada::textoVivo(tema::cores::erro);
  _erro->setObjectName(QStringLiteral("confirmar-erro"));
  _coluna->addWidget(_erro);
  _info = entrada::textoVivo(tema::cores::acento);
  _info->setObjectName(QStringLiteral("confirmar-info"));
  _coluna->addWidget(_info);
  auto* linha = new QHBoxLayout;
  linha->setSpacing(12);
  _reenviar = new LinkVorane(_tx.t(QStringLiteral("reenviar_codigo")));
  _reenviar->setObjectName(QStringLiteral("confirmar-reenviar"));
  linha->addWidget(_reenviar);
  linha->addStretch(1);
  _confirmar = new BotaoVorane({.rotulo = _tx.t(QStringLiteral("confirmar"))});
  _confirmar->setObjectName(QStringLiteral("confirmar-confirmar"));
  linha->addWidget(_confirmar);
  _coluna->addLayout(linha);
  // Enter does not go through the button and so still fires while a request runs; `_pedir` then
  // ignores it.
  connect(_codigo->editor(), &QLineEdit::returnPressed, this, [this] { [[maybe_unused]] auto t = _confirmarCodigo(); });
  // Gives the link and the button their first actions. The base constructor cannot do this, as the
  // method is pure virtual there and the controls do not exist yet.
  _atualizar();
}

// Takes the focus only the first time the panel is shown, so a later show leaves it where the
// player put it. The zero timer waits until the show event has been handled, and is dropped if the
// editor is destroyed first.
void PainelConfirmarEmail::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  if (_focado) return;
  _focado = true;
  QTimer::singleShot(0, _codigo->editor(), [ed = _codigo->editor()] { ed->setFocus(Qt::OtherFocusReason); });
}

// Derives both controls from `_ocupado` alone. While either request runs neither control has an
// action, and the confirm button shows loading even when it is the resend that is running.
void PainelConfirmarEmail::_atualizar() {
  _reenviar->definir(_tx.t(QStringLiteral("reenviar_codigo")),
                     {.aoTocar = _ocupado ? std::function<void()>() : std::function<void()>([this] { [[maybe_unused]] auto t = _reenviarCodigo(); })});
  ParamsBotao p = _confirmar->params();
  p.carregando = _ocupado;
  p.aoTocar = _ocupado ? std::function<void()>() : std::function<void()>([this] { [[maybe_unused]] auto t = _confirmarCodigo(); });
  _confirmar->definir(std::move(p));
}

// The code is read before the request starts, and the request captures `jogo` and that copy but
// not `this`, so a confirmation the server accepted is still recorded when the panel has gone
// away.
QCoro::Task<> PainelConfirmarEmail::_confirmarCodigo() {
  const QString codigo = _codigo->editor()->text().trimmed();
  std::function<QCoro::Task<bool>()> pedido = [&jogo = _jogo, codigo]() -> QCoro::Task<bool> {
    Json corpo = Json::object();
    // Sent as text, so a code such as 012345 keeps its leading zero.
    corpo["codigo"] = codigo.toStdString();
    const QString caminho = QStringLiteral("/auth/email/confirmar");
    co_await jogo.api.post(caminho, std::move(corpo));
    // The code is used up once the server took it: the panel closes confirmed whatever the
    // state reload that follows does, and that reload runs (and retries) on its own.
    jogo.confirmarEmail = false;
    emit jogo.mudou();
    entrada::recarregarEstadoEmSegundoPlano(jogo);
    co_return true;
  };
  // (Arguments of an awaited call are named locals: g++ 12 mishandles temporaries there.)
  QCoro::Task<> envio = _pedir(std::move(pedido));
  co_await std::move(envio);
}

QCoro::Task<> PainelConfirmarEmail::_reenviarCodigo() {
  const QPointer<PainelConfirmarEmail> vivo(this);
  // Answers false so that `_pedir` leaves the panel open and frees its controls for typing the new
  // code. `vivo` is captured along with `this` because the panel is used after the wait.
  std::function<QCoro::Task<bool>()> pedido = [this, vivo, &jogo = _jogo]() -> QCoro::Task<bool> {
    const QString caminho = QStringLiteral("/auth/email/codigo");
    const Json vazio = Json::object();
    co_await jogo.api.post(caminho, vazio);
    if (aceite_documentos::aindaMostrado(vivo)) entrada::definirTextoVivo(_info, _tx.t(QStringLiteral("codigo_enviado")));
    co_return false;
  };
  // (Arguments of an awaited call are named locals: g++ 12 mishandles temporaries there.)
  QCoro::Task<> envio = _pedir(std::move(pedido));
  co_await std::move(envio);
}

// ---- Password reset ----

PainelRecuperarSenha::PainelRecuperarSenha(Textos tx, Jogo& jogo, QString titulo, QString email, std::function<void(bool)> fechar,
                                           QWidget* pai)
    : QWidget(pai), _tx(std::move(tx)), _jogo(jogo), _fechar(std::move(fechar)) {
  QVBoxLayout* l = entrada::colunaPainel(this, QStringLiteral("painel-recuperar-senha"), entrada::larguraCodigos, titulo);
  _email = entrada::campoEmail(_tx, email);
  l->addWidget(_email);
  // A column of its own, so that the second step can replace its contents while the e-mail field
  // above stays and is read again by `_redefinir`.
  _etapa = new QVBoxLayout;
  _etapa->setContentsMargins(0, 0, 0, 0);
  _etapa->setSpacing(10);
  l->addLayout(_etapa);
  _enviarCodigo = new BotaoVorane({.rotulo = _tx.t(QStringLiteral("enviar_codigo")), .aoTocar = [this] {
                                     [[maybe_unused]] auto t = _pedirCodigo();
                                   }});
  _enviarCodigo->setObjectName(QStringLiteral("recuperar-enviar"));
  _etapa->addWidget(_enviarCodigo, 0, Qt::AlignRight);
}

// Runs once: a second successful answer finds `_enviado` set and adds no second set of fields.
void PainelRecuperarSenha::segundaEtapa() {
  if (_enviado) return;
  _enviado = true;
  _etapa->removeWidget(_enviarCodigo);
  _enviarCodigo->hide();
  // Deleted later, not at once, because the button's own tap action started the request that leads
  // here. Hiding it removes it from view meanwhile, and `enviarCodigo()` returns null from now on.
  _enviarCodigo->deleteLater();
  _enviarCodigo = nullptr;
  _etapa->addWidget(entrada::textoCodigoEnviado(_tx, QStringLiteral("recuperar-info")));
  _codigo = entrada::campoCodigo(_tx);
  _etapa->addWidget(_codigo);
  _senha = entrada::campoSenha(_tx, QStringLiteral("senha_nova"), QStringLiteral("campo-senha-nova"));
  _etapa->addWidget(_senha);
  _trocar = new BotaoVorane({.rotulo = _tx.t(QStringLiteral("trocar_senha")), .aoTocar = [this] {
                               [[maybe_unused]] auto t = _redefinir();
                             }});
  _trocar->setObjectName(QStringLiteral("recuperar-trocar"));
  _etapa->addWidget(_trocar, 0, Qt::AlignRight);
  _codigo->editor()->setFocus(Qt::OtherFocusReason);
}

// Any failure leaves the panel in its first step with the e-mail as typed, so the code can be
// requested again.
QCoro::Task<> PainelRecuperarSenha::_pedirCodigo() {
  const QPointer<PainelRecuperarSenha> vivo(this);
  Jogo& jogo = _jogo;
  try {
    Json corpo = Json::object();
    corpo["email"] = _email->editor()->text().trimmed().toStdString();
    const QString caminho = QStringLiteral("/auth/recuperar");
    co_await jogo.api.post(caminho, std::move(corpo));
  } catch (...) {
    if (aceite_documentos::aindaMostrado(vivo)) componentes::mostrarErro(vivo, std::current_exception());
    co_return;
  }
  if (aceite_documentos::aindaMostrado(vivo)) segundaEtapa();
}

QCoro::Task<> PainelRecuperarSenha::_redefinir() {
  // Both fields are null until `segundaEtapa` has made them.
  if (!_codigo || !_senha) co_return;
  const QPointer<PainelRecuperarSenha> vivo(this);
  Jogo& jogo = _jogo;
  const QString email = _email->editor()->text().trimmed();
  const QString codigo = _codigo->editor()->text().trimmed();
  // Taken as typed, unlike the e-mail and the code, which are trimmed.
  const QString senha = _senha->editor()->text();
  try {
    QCoro::Task<Json> troca = jogo.redefinirSenha(email, codigo, senha);
    co_await std::move(troca);
  } catch (...) {
    if (aceite_documentos::aindaMostrado(vivo)) componentes::mostrarErro(vivo, std::current_exception());
    co_return;
  }
  // Closes only on success; after a failure the fields keep their contents for another try.
  if (aceite_documentos::aindaMostrado(vivo)) _fechar(true);
}
