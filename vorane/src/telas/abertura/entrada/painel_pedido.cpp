/*
 * Runs a panel's requests one at a time and builds the column and fields such panels share.
 * `_pedir` marks the panel busy through `comecar`, awaits the request, then either closes the
 * panel or hands over to `terminar`, which shows a failure and frees the controls.
 */
#include "src/telas/abertura/entrada/painel_pedido.hpp"

#include "src/telas/abertura/entrada/paineis_comuns.hpp"
#include "src/widgets/aceite_documentos.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/controles.hpp"
#include "ui/kit/tema.hpp"

#include <QLineEdit>
#include <QVBoxLayout>

#include <utility>

namespace entrada {

QVBoxLayout* colunaPainel(QWidget* painel, const QString& nome, int largura, const QString& titulo, QWidget* icone) {
  painel->setObjectName(nome);
  // The 32 is the kit panel's padding of 16 on each side: a `largura` of 480 gives 448.
  painel->setMinimumWidth(largura - 32);
  auto* l = new QVBoxLayout(painel);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(10);
  l->addWidget(new CabecalhoPainel(titulo, icone));
  return l;
}

CampoVorane* campoSenha(const Textos& tx, const QString& chave, const QString& nome) {
  auto* campo = new CampoVorane(controles::campoVorane(tx.t(chave)));
  campo->setObjectName(nome);
  campo->editor()->setEchoMode(QLineEdit::Password);
  campo->editor()->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
  return campo;
}

TextoVorane* textoCodigoEnviado(const Textos& tx, const QString& nome) {
  // Plain text, visible from the start, unlike the line from `textoVivo`.
  auto* info = new TextoVorane(tx.t(QStringLiteral("codigo_enviado")),
                               tema::corpoEstilo(13, {.cor = QColor::fromRgba(tema::cores::acento), .peso = 600}));
  info->setObjectName(nome);
  return info;
}

}  // namespace entrada

PainelPedido::PainelPedido(Textos tx, Jogo& jogo, std::function<void(bool)> fechar, const QString& nome, int largura, const QString& titulo,
                           QWidget* icone, QWidget* pai)
    : QWidget(pai),
      _tx(std::move(tx)),
      _jogo(jogo),
      _fechar(std::move(fechar)),
      _coluna(entrada::colunaPainel(this, nome, largura, titulo, icone)) {}

bool PainelPedido::comecar() {
  if (_ocupado) return false;
  // Set before `_atualizar`, which reads it to disable the controls.
  _ocupado = true;
  entrada::definirTextoVivo(_erro, QString());
  _atualizar();
  return true;
}

void PainelPedido::terminar(const QPointer<PainelPedido>& vivo, std::exception_ptr falha) {
  if (!aceite_documentos::aindaMostrado(vivo)) return;
  // Without a failure the request answered false, and the line stays empty as `comecar` left it.
  if (falha) entrada::definirTextoVivo(_erro, entrada::mensagemFalha(_tx, falha));
  _ocupado = false;
  _atualizar();
}

// `pedido` is taken by value because a lambda coroutine's captures live in the function object,
// which must last until the request ends.
QCoro::Task<> PainelPedido::_pedir(std::function<QCoro::Task<bool>()> pedido) {
  if (!comecar()) co_return;
  const QPointer<PainelPedido> vivo(this);
  std::exception_ptr falha;
  try {
    QCoro::Task<bool> envio = pedido();
    const bool confirmado = co_await std::move(envio);
    if (confirmado) {
      if (aceite_documentos::aindaMostrado(vivo)) {
        // Nothing touches the panel after `_fechar`, so the flag is cleared first.
        _ocupado = false;
        _fechar(true);
      }
      co_return;
    }
  } catch (...) {
    falha = std::current_exception();
  }
  terminar(vivo, falha);
}
