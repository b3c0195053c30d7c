/*
 * Builds the two panels that settle a refused sign-in and the coroutines that open them. The proof
 * panel rebuilds its content in `montar` from a few state fields (mode, code sent, busy) and hands
 * its requests to the base class's `_pedir`. The wait panel has no way to close itself by a tap:
 * `esperarOutroAparelho` runs the wait, raises a flag shared with the panel, then takes the route
 * away. The flag must be raised before the removal, because a panel that is shown late learns from
 * it that it has to go.
 */
#include "src/telas/abertura/entrada/provar_dono.hpp"

#include "src/estado/texto_servidor.hpp"
#include "src/telas/abertura/entrada/paineis_comuns.hpp"
#include "src/widgets/aceite_documentos.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/controles.hpp"
#include "ui/kit/navegador.hpp"
#include "ui/kit/tema.hpp"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>
#include <utility>

namespace entrada {

// Removes the route that holds `conteudo` from its navigator, if it is still there.
void removerRotaDe(const QPointer<QWidget>& conteudo) {
  // Both the end of the wait and the panel's own `showEvent` can get here, so a destroyed widget
  // or a route already gone ends the call without effect.
  if (!conteudo) return;
  Rota* r = Rota::de(conteudo);
  if (!r || !r->ativa()) return;
  if (Navegador* nav = r->navegador()) nav->remover(r);
}

QCoro::Task<> abrirProvarDono(QWidget* contexto, Jogo& jogo, Json corpo) {
  const Textos tx = Textos::de(contexto);
  // The builder captures this frame's locals by reference. They stay alive because the coroutine
  // is suspended on the panel until it closes.
  std::function<QWidget*(std::function<void(bool)>)> construtor = [&](std::function<void(bool)> fechar) {
    return new PainelProvarDono(tx, jogo, corpo, std::move(fechar));
  };
  const componentes::OpcoesAbrirPainel opcoes{.largura = larguraProva};
  co_await componentes::abrirPainel<bool>(contexto, std::move(construtor), opcoes);
}

QCoro::Task<> esperarOutroAparelho(QWidget* contexto, Jogo& jogo, Json handoff, Jogo::AbrirSessao aoLiberar) {
  // The caller's widget can be destroyed during the wait, so it is read through this pointer
  // afterwards.
  const QPointer<QWidget> vivo(contexto);
  const Textos tx = Textos::de(contexto);
  // Shared ownership, since the panel may outlive this coroutine frame and still reads the flag
  // when it is shown.
  auto terminou = std::make_shared<bool>(false);
  QPointer<QWidget> painel;
  // The close callback is ignored here; the panel leaves through `removerRotaDe`, which needs the
  // `painel` pointer set in this builder.
  std::function<QWidget*(std::function<void(bool)>)> construtor = [&](std::function<void(bool)>) {
    auto* p = new PainelOutroAparelho(tx, terminou);
    painel = p;
    return p;
  };
  // Shown without waiting for it; only the end of the wait removes it.
  [[maybe_unused]] auto aberto =
      componentes::abrirPainel<bool>(contexto, std::move(construtor), {.fechavel = false, .largura = larguraEspera});
  std::optional<bool> liberada;
  // The failure is kept instead of handled in the catch block, so that the flag and the removal
  // below run the same way after success and after an error.
  std::exception_ptr falha;
  try {
    QCoro::Task<bool> espera = jogo.esperarTroca(std::move(handoff), std::move(aoLiberar));
    liberada = co_await std::move(espera);
  } catch (...) {
    falha = std::current_exception();
  }
  *terminou = true;
  // `painel` is null if the panel was not built yet; then nothing is removed and the flag does the
  // work.
  removerRotaDe(painel);
  if (!aceite_documentos::aindaMostrado(vivo)) co_return;
  // An error goes first. Otherwise only an explicit false gives the refusal toast: an empty
  // optional does not compare equal to false, and true needs no message.
  if (falha) componentes::mostrarErro(vivo, falha);
  else if (liberada == false) componentes::toast(vivo, tx.t(QStringLiteral("outro_aparelho_recusou")), true);
}

}  // namespace entrada

// ---- Ownership proof ----

PainelProvarDono::PainelProvarDono(Textos tx, Jogo& jogo, Json corpo, std::function<void(bool)> fechar, QWidget* pai)
    : PainelPedido(tx, jogo, std::move(fechar), QStringLiteral("painel-provar-dono"), entrada::larguraProva,
                   tx.t(QStringLiteral("provar_titulo")), nullptr, pai),
      _vale(textoServidor(corpo, "vale")) {
  const auto temSenha = corpo.is_object() ? corpo.find("temSenha") : corpo.end();
  // Password mode needs `temSenha` to be a real boolean true. A missing key, a null, the string
  // "true" or a body that is no object all start the panel in code mode.
  _modoCodigo = !(corpo.is_object() && temSenha != corpo.end() && temSenha->is_boolean() && temSenha->get<bool>());
  const auto mascarado = corpo.is_object() ? corpo.find("emailMascarado") : corpo.end();
  const QString email = corpo.is_object() && mascarado != corpo.end() && mascarado->is_string()
                            ? QString::fromStdString(mascarado->get<std::string>())
                            : QString();
  // The masked address is the server's text: shown as it came, never as markup.
  auto* texto = new TextoVorane(_tx.t(QStringLiteral("provar_texto"), {{QStringLiteral("email"), email}}), tema::corpoEstilo(13.5));
  texto->setObjectName(QStringLiteral("provar-texto"));
  _coluna->addWidget(texto);
  // `_modo`, `_erro` and `_rodape` are created once and keep this order. `montar` swaps only what
  // is inside the two layouts, so an error text survives a rebuild.
  _modo = new QVBoxLayout;
  _modo->setContentsMargins(0, 0, 0, 0);
  _coluna->addLayout(_modo);
  _erro = entrada::textoVivo(tema::cores::erro);
  _erro->setObjectName(QStringLiteral("provar-erro"));
  _coluna->addWidget(_erro);
  _rodape = new QVBoxLayout;
  _rodape->setContentsMargins(0, 0, 0, 0);
  _coluna->addLayout(_rodape);
  // Comes last because it fills `_modo` and `_rodape`.
  montar();
}

void PainelProvarDono::montar() {
  // The texts are saved before the old fields are dropped. A field absent from the current mode is
  // null, so its last saved text is left alone.
  if (_senha) _textoSenha = _senha->editor()->text();
  if (_codigo) _textoCodigo = _codigo->editor()->text();
  // The confirm button lives in `_rodape`, outside `_conteudo`, so it has to be discarded
  // separately. Deletion is deferred because a rebuild can start from a callback of one of these
  // widgets.
  for (QWidget* velho : {_conteudo, static_cast<QWidget*>(_confirmar)}) {
    if (!velho) continue;
    velho->hide();
    velho->setParent(nullptr);
    velho->deleteLater();
  }
  // The accessors and the next `montar` must not see the discarded widgets; below, just those of
  // the current mode are set again.
  _senha = _codigo = nullptr;
  _usarCodigo = nullptr;
  _enviarCodigo = _confirmar = nullptr;
  _conteudo = new QWidget;
  auto* l = new QVBoxLayout(_conteudo);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(10);
  // The busy state is read while building. A button made during a request has no action and gets
  // one back only through another `montar`.
  const auto seLivre = [this](QCoro::Task<> (PainelProvarDono::*acao)()) -> std::function<void()> {
    if (_ocupado) return {};
    return [this, acao] { [[maybe_unused]] auto t = (this->*acao)(); };
  };
  if (!_modoCodigo) {
    _senha = entrada::campoSenha(_tx, QStringLiteral("senha_atual"), QStringLiteral("campo-senha-atual"));
    _senha->editor()->setText(_textoSenha);
    l->addWidget(_senha);
    _usarCodigo = new LinkVorane(_tx.t(QStringLiteral("usar_codigo")), {.aoTocar = [this] {
                                   // One way: the rest of this opening stays in code mode.
                                   if (_modoCodigo) return;
                                   _modoCodigo = true;
                                   // Deferred to the event loop because `montar` discards the very
                                   // link whose callback is running. The mode check above keeps a
                                   // second tap from queueing another rebuild.
                                   QTimer::singleShot(0, this, [this] { montar(); });
                                 }});
    _usarCodigo->setObjectName(QStringLiteral("provar-usar-codigo"));
    l->addWidget(_usarCodigo, 0, Qt::AlignLeft);
  } else {
    if (_enviado) {
      l->addWidget(entrada::textoCodigoEnviado(_tx, QStringLiteral("provar-info")));
      _codigo = entrada::campoCodigo(_tx);
      _codigo->editor()->setText(_textoCodigo);
      l->addWidget(_codigo);
      // Focus waits until the new field is laid out. With the editor as context, the timer is
      // dropped if the field is destroyed first.
      QTimer::singleShot(0, _codigo->editor(), [ed = _codigo->editor()] { ed->setFocus(Qt::OtherFocusReason); });
    }
    _enviarCodigo = new BotaoVorane({.rotulo = _tx.t(QStringLiteral("enviar_codigo")),
                                     .aoTocar = seLivre(&PainelProvarDono::_pedirCodigo),
                                     .estilo = _enviado ? EstiloBotao::secundario : EstiloBotao::primario});
    _enviarCodigo->setObjectName(QStringLiteral("provar-enviar-codigo"));
    l->addWidget(_enviarCodigo, 0, Qt::AlignLeft);
  }
  // In code mode there is nothing to confirm until a code was sent, so the button is missing until
  // `_enviado` is true.
  if (!_modoCodigo || _enviado) {
    _confirmar = new BotaoVorane({.rotulo = _tx.t(QStringLiteral("confirmar")), .aoTocar = seLivre(&PainelProvarDono::_confirmarProva)});
    _confirmar->setObjectName(QStringLiteral("provar-confirmar"));
  }
  _modo->addWidget(_conteudo);
  // The confirm button stays under the error text.
  if (_confirmar) _rodape->addWidget(_confirmar, 0, Qt::AlignRight);
}

QCoro::Task<> PainelProvarDono::_pedirCodigo() {
  const QPointer<PainelProvarDono> vivo(this);
  std::function<QCoro::Task<bool>()> pedido = [this, vivo, &jogo = _jogo, vale = _vale]() -> QCoro::Task<bool> {
    Json corpo = Json::object();
    corpo["vale"] = vale.toStdString();
    const QString caminho = QStringLiteral("/auth/social/codigo");
    co_await jogo.api.post(caminho, std::move(corpo));
    // A failed post throws before this line, so the code field does not appear. The panel may have
    // closed during the request, hence the check before touching its state.
    if (aceite_documentos::aindaMostrado(vivo)) _enviado = true;
    co_return false;
  };
  // (Arguments of an awaited call are named locals: g++ 12 mishandles temporaries there.)
  QCoro::Task<> envio = _pedir(std::move(pedido));
  co_await std::move(envio);
}

QCoro::Task<> PainelProvarDono::_confirmarProva() {
  if (_ocupado) co_return;
  // The code is trimmed, so " 123456 " is sent as "123456". The password is taken as typed,
  // because spaces can belong to it.
  const QString valor = _modoCodigo ? (_codigo ? _codigo->editor()->text().trimmed() : QString())
                                    : (_senha ? _senha->editor()->text() : QString());
  // Empty input is answered here without a request.
  if (valor.isEmpty()) {
    entrada::definirTextoVivo(_erro, _tx.erro(_modoCodigo ? QStringLiteral("codigo_invalido") : QStringLiteral("credenciais_invalidas")));
    co_return;
  }
  const bool porCodigo = _modoCodigo;
  // The request captures values and the game but not the panel, so it does not read the fields or
  // the mode again once it is running.
  std::function<QCoro::Task<bool>()> pedido = [&jogo = _jogo, vale = _vale, valor, porCodigo]() -> QCoro::Task<bool> {
    // Exactly one of the two optionals holds the typed value; the other stays empty.
    const std::optional<QString> senha = porCodigo ? std::nullopt : std::optional<QString>(valor);
    const std::optional<QString> codigo = porCodigo ? std::optional<QString>(valor) : std::nullopt;
    QCoro::Task<Json> prova = jogo.confirmarSocial(vale, senha, codigo);
    co_await std::move(prova);
    co_return true;
  };
  // (Arguments of an awaited call are named locals: g++ 12 mishandles temporaries there.)
  QCoro::Task<> envio = _pedir(std::move(pedido));
  co_await std::move(envio);
}

// ---- Wait for the other device ----

PainelOutroAparelho::PainelOutroAparelho(Textos tx, std::shared_ptr<bool> terminou, QWidget* pai)
    : QWidget(pai), _terminou(std::move(terminou)) {
  setObjectName(QStringLiteral("painel-outro-aparelho"));
  // Gives 460 - 32 = 428 pixels.
  setMinimumWidth(entrada::larguraEspera - 32);
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(14);
  auto* titulo = new TextoVorane(tx.t(QStringLiteral("outro_aparelho_titulo")).toUpper(),
                                 tema::tituloEstilo(17, {.cor = QColor::fromRgba(tema::cores::acento)}));
  titulo->setObjectName(QStringLiteral("outro-aparelho-titulo"));
  l->addWidget(titulo);
  l->addWidget(new Carregando({.tamanho = 40}), 0, Qt::AlignHCenter);
  auto* texto = new TextoVorane(tx.t(QStringLiteral("outro_aparelho_espera")), tema::corpoEstilo(13.5));
  texto->setObjectName(QStringLiteral("outro-aparelho-texto"));
  l->addWidget(texto);
}

void PainelOutroAparelho::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // While the wait is running the flag is false and the panel simply stays.
  if (!_terminou || !*_terminou) return;
  const QPointer<QWidget> eu(this);
  // The removal waits for the event loop, so the route is not taken away in the middle of its own
  // show event.
  QTimer::singleShot(0, this, [eu] { entrada::removerRotaDe(eu); });
}
