/*
 * Builds a form that posts a typed code to the server and then shows a confirmation, or, for a
 * guest, a text and a button that opens the settings. The constructor picks one of the two; in the
 * guest case the field, the message and the send button stay null, which `_atualizar` and
 * `_resgatar` test before they touch them. Changes go through the state first: `_ocupado` and
 * `_mensagem` are set, then `_atualizar` copies them to the widgets. Editing the text draws a new
 * request id, while sending leaves it alone.
 */
#include "src/telas/progresso/resgatar_codigo.hpp"

#include "src/api.hpp"
#include "src/estado/jogo.hpp"
#include "src/l10n/i18n_central.hpp"
#include "src/l10n/textos.hpp"
#include "src/navegacao/nav.hpp"
#include "src/telas/abertura/entrada/paineis_comuns.hpp"
#include "ui/kit/acao_ocupada.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/controles.hpp"
#include "ui/kit/icones.hpp"
#include "ui/kit/moldura.hpp"
#include "ui/kit/rolagem_simples.hpp"
#include "ui/kit/tema.hpp"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QValidator>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Upper-cases every letter that has a one-unit capital (the length, and so the cursor and the
// field's limit, stay as they are; a letter whose capital is longer, such as "ß", stays).
class ValidadorMaiusculas final : public QValidator {
public:
  using QValidator::QValidator;
  // Edits the text in place through the reference and accepts whatever results, so no input is
  // refused here: "ab-1" becomes "AB-1".
  State validate(QString& texto, int&) const override {
    for (QChar& c : texto) {
      // A surrogate is half of a character and has no capital of its own, so both halves pass
      // through unchanged.
      if (!c.isSurrogate()) c = c.toUpper();
    }
    return Acceptable;
  }
};


using tema::cores::acento;
using tema::cores::superficie;
using tema::cores::borda;
using tema::cores::textoClaro;

}  // namespace

// The first request id is drawn here, so one exists even before the text changes. `jogo` is kept
// by reference and has to outlive the screen.
TelaResgatarCodigo::TelaResgatarCodigo(Jogo& jogo_) : jogo(jogo_), _requestId(Api::novoRequestId()) {
  setObjectName(QStringLiteral("tela-resgatar-codigo"));
  setLocale(I18nCentral::localeDe(jogo.lingua));
  const Textos tx = Textos::de(this);

  auto* coluna = new QWidget;
  auto* lc = new QVBoxLayout(coluna);
  lc->setContentsMargins(0, 0, 0, 0);
  lc->setSpacing(12);
  lc->addWidget(new CabecalhoPainel(tx.t(QStringLiteral("codigo_resgatar")),
                                    icones::iconeDe(Gx::presente, QColor::fromRgba(textoClaro), 24)));
  if (jogo.convidado()) {
    lc->addWidget(new TextoVorane(tx.t(QStringLiteral("foto_ligar")), tema::corpoEstilo(14)));
    Jogo* j = &jogo;
    _vincular = new BotaoVorane({.rotulo = tx.t(QStringLiteral("vincular")),
                                 .aoTocar = [this, j] { [[maybe_unused]] auto t = Nav::configuracoes(this, *j, 4); }});
    _vincular->setObjectName(QStringLiteral("resgate_vincular"));
    lc->addWidget(_vincular, 0, Qt::AlignLeft);
  } else {
    lc->addWidget(new TextoVorane(tx.t(QStringLiteral("codigo_explica")), tema::corpoEstilo(13)));
    _campo = new CampoVorane(controles::campoVorane(tx.t(QStringLiteral("codigo_campo"))));
    _campo->setObjectName(QStringLiteral("resgate_codigo"));
    _campo->definirMaximo(maximoCodigo);
    QLineEdit* editor = _campo->editor();
    editor->setObjectName(QStringLiteral("resgate_codigo_editor"));
    // Letters typed or pasted become capitals at once: the field shows and sends them so.
    editor->setInputMethodHints(Qt::ImhPreferUppercase | Qt::ImhNoPredictiveText);
    // The editor is the validator's parent and deletes it along with itself.
    editor->setValidator(new ValidadorMaiusculas(editor));
    entrada::limitarCaracteres(editor, maximoCodigo);
    // Compares nothing: typing a letter and deleting it again also ends with a new id, although
    // the code reads the same. Two sends without an edit between them share one id.
    connect(editor, &QLineEdit::textChanged, this, [this] { _requestId = Api::novoRequestId(); });
    lc->addWidget(_campo);
    _mensagemTexto = new TextoVorane(QString(), tema::corpoEstilo(14, {.cor = QColor::fromRgba(acento)}));
    _mensagemTexto->setObjectName(QStringLiteral("resgate_mensagem"));
    lc->addWidget(_mensagemTexto);
    // Made without a tap handler; the `_atualizar` call at the end of the constructor installs it.
    _botao = new BotaoVorane({.rotulo = tx.t(QStringLiteral("codigo_resgatar"))});
    _botao->setObjectName(QStringLiteral("resgate_enviar"));
    lc->addWidget(_botao, 0, Qt::AlignLeft);
  }

  auto* painel = new PainelVorane(coluna, {.recuo = {12, 12, 12, 12},
                                           .cor = QColor::fromRgba(superficie),
                                           .borda = QColor::fromRgba(borda),
                                           .chanfro = 12,
                                           .opacidade = 0.88});
  painel->setMaximumWidth(larguraMaxima);
  auto* centro = new QWidget;
  auto* lm = new QVBoxLayout(centro);
  lm->setContentsMargins(16, 16, 16, 16);
  lm->addWidget(painel, 0, Qt::AlignHCenter | Qt::AlignTop);
  lm->addStretch(1);
  auto* area = componentes::rolagemSimples(centro);
  // Together with the maximum above, this keeps the panel between 320 and 500 pixels wide.
  painel->setMinimumWidth(std::min(larguraMaxima, 320));
  painel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  l->addWidget(new TelaVorane({.titulo = tx.t(QStringLiteral("codigo_resgatar")), .corpo = area, .semMoedas = true}));
  // Needs the field, the message and the button to exist already; it hides the still empty message
  // and arms the button.
  _atualizar();
}

// Can be called at any time and as often as needed, since it only derives the widgets from the
// state. For a guest it returns at once.
void TelaResgatarCodigo::_atualizar() {
  if (!_campo) return;
  _campo->setEnabled(!_ocupado);
  _mensagemTexto->definirTexto(_mensagem.value_or(QString()));
  _mensagemTexto->setVisible(_mensagem.has_value());
  // Starts from the button's present parameters so that its label survives; only the spinner and
  // the handler change. While a send is running the handler is empty, so a tap cannot start
  // another one.
  ParamsBotao p = _botao->params();
  p.carregando = _ocupado;
  p.aoTocar = _ocupado ? std::function<void()>() : std::function<void()>([this] { [[maybe_unused]] auto t = _resgatar(); });
  _botao->definir(std::move(p));
}

// Hands the busy flag, the refresh callback and the request itself to `acaoOcupada`, then waits
// for the whole action.
QCoro::Task<> TelaResgatarCodigo::_resgatar() {
  if (!_campo) co_return;
  QCoro::Task<> acao = componentes::acaoOcupada(this, _ocupado, [this] { _atualizar(); }, [this]() -> QCoro::Task<> {
    // The screen may be destroyed while the post is under way. The game reference and the texts
    // are therefore fetched before the wait, and members are touched afterwards only if this
    // pointer still holds.
    const QPointer<TelaResgatarCodigo> vivo(this);
    Jogo& j = jogo;
    const Textos tx = Textos::de(this);
    // The code and its id are read together before the first wait, so they belong to the same
    // text. Outer spaces go: " ABC " is sent as "ABC".
    const Json corpo{{"codigo", _campo->editor()->text().trimmed().toStdString()}, {"requestId", _requestId.toStdString()}};
    // If this throws, neither the confirmation nor the reload below is reached.
    co_await j.api.post(QStringLiteral("/conta/resgatar-codigo"), corpo);
    if (vivo) {
      _mensagem = tx.t(QStringLiteral("codigo_correio"));
      _atualizar();
    }
    // Outside the test on purpose of the data, not the screen: the app state is reloaded even when
    // the screen has been closed meanwhile.
    co_await j.atualizar();
  });
  co_await std::move(acao);
}
