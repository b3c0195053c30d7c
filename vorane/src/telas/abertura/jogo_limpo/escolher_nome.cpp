// The mandatory name screen and the entry point that shows it.
#include "src/telas/abertura/jogo_limpo/jogo_limpo.hpp"

#include "src/api.hpp"
#include "src/estado/jogo.hpp"
#include "src/estado/texto_servidor.hpp"
#include "src/telas/abertura/entrada/paineis_comuns.hpp"
#include "src/telas/abertura/entrada/provar_dono.hpp"
#include "src/widgets/aceite_documentos.hpp"
#include "ui/kit/arte_elementos.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/controles.hpp"
#include "ui/kit/icones.hpp"
#include "ui/kit/moldura.hpp"
#include "ui/kit/navegador.hpp"
#include "ui/kit/tema.hpp"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace jogo_limpo {

namespace {

// Reloads the state in the background; a failure changes nothing on screen.
QCoro::Task<> atualizarSemFalha(Jogo& jogo) {
  // The caller starts this without awaiting it, so an exception has nobody to reach and ends here.
  // jogo is held by reference and has to outlive the reload.
  try {
    QCoro::Task<> recarga = jogo.atualizar();
    co_await std::move(recarga);
  } catch (...) {
  }
}

}  // namespace

// Used both under the field and as the question of the confirmation, so the price is worded the
// same in both places.
QString textoAviso(const Textos& tx, int preco) {
  return tx.t(QStringLiteral("jl_nome_aviso"), {{QStringLiteral("preco"), tx.n(preco)}});
}

QString tituloConfirmacao(const Textos& tx, const QString& nome) {
  return tx.t(QStringLiteral("jl_nome_confirma_titulo"), {{QStringLiteral("nome"), nome}});
}

QString caminhoSugestao(const QString& lingua) {
  return Api::rota({QStringLiteral("nome"), QStringLiteral("sugestao")}, {{QStringLiteral("idioma"), lingua}});
}

// When desvio is set it takes over the whole step and its result is dropped. Otherwise the screen
// opens if a name is still needed, the context is still shown and a navigator is found; failing
// one of these, the task ends quietly with nothing opened.
QCoro::Task<> nomeObrigatorioSePreciso(QWidget* contexto, Jogo& jogo) {
  if (desvio) {
    QCoro::Task<bool> desviado = desvio(contexto, QStringLiteral("jogo_limpo::nomeObrigatorioSePreciso"));
    co_await std::move(desviado);
    co_return;
  }
  if (!jogo.precisaEscolherNome() || !aceite_documentos::aindaMostrado(contexto)) co_return;
  Navegador* nav = Navegador::de(contexto);
  if (!nav) co_return;
  Transicao esmaecer;
  esmaecer.entrada = std::chrono::milliseconds{300};
  esmaecer.saida = std::chrono::milliseconds{200};
  esmaecer.esmaecer = true;
  auto* tela = new TelaEscolherNome(jogo);
  auto rota = std::make_unique<RotaPagina>(tela, OpcoesPagina{.nome = QStringLiteral("escolher-nome"), .transicao = esmaecer});
  // Escape, back and the barrier never close it: only an accepted name does.
  rota->aoPedirFechar(nullptr, [] { return false; });
  // Awaiting the page holds the caller back until the route has finished, which _confirmarNome
  // brings about through removerRotaDe.
  QCoro::Task<std::optional<bool>> pagina = nav->empurrar<bool>(std::move(rota));
  co_await std::move(pagina);
}

}  // namespace jogo_limpo

// The texts follow the language the game has at this moment. The confirm button is built without
// an action; the closing call to atualizar gives it one, so that call has to come after _confirmar
// exists.
TelaEscolherNome::TelaEscolherNome(Jogo& jogo, QWidget* pai) : QWidget(pai), _jogo(jogo), _tx(Textos(jogo.lingua)) {
  setObjectName(QStringLiteral("tela-escolher-nome"));
  auto* pilha = new QVBoxLayout(this);
  pilha->setContentsMargins(0, 0, 0, 0);
  auto* fundo = new FundoArena;
  pilha->addWidget(fundo);
  auto* centro = new QVBoxLayout(fundo);
  centro->setContentsMargins(24, 24, 24, 24);
  centro->addStretch(1);
  auto* cartao = new QWidget;
  cartao->setMaximumWidth(jogo_limpo::larguraNome);
  auto* l = new QVBoxLayout(cartao);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(14);
  auto* topo = new QHBoxLayout;
  topo->setSpacing(12);
  topo->addWidget(icones::iconeDe(Gx::perfil, QColor::fromRgba(tema::cores::acento), 30), 0, Qt::AlignTop);
  auto* titulo = new TextoVorane(_tx.t(QStringLiteral("jl_nome_titulo")).toUpper(), tema::tituloEstilo(22));
  titulo->definirMaxLinhas(2);
  titulo->setObjectName(QStringLiteral("nome-titulo"));
  topo->addWidget(titulo, 1);
  l->addLayout(topo);
  auto* texto = new TextoVorane(_tx.t(QStringLiteral("jl_nome_texto")), tema::corpoEstilo(14));
  l->addWidget(texto);
  auto* linhaCampo = new QHBoxLayout;
  linhaCampo->setSpacing(8);
  _campo = new CampoVorane(controles::campoVorane(_tx.t(QStringLiteral("jl_nome_dica"))));
  _campo->setObjectName(QStringLiteral("nome-campo"));
  // At most 16 while typing, as the counter shows ("n / 16") and the check counts; a pasted
  // longer text is cut there, never inside a surrogate pair.
  _campo->definirMaximo(jogo_limpo::maximoNome);
  // setText raises textChanged again, but the nested call finds the text already short enough and
  // stops there. Twenty pasted letters are cut to the first sixteen in the outer call.
  connect(_campo->editor(), &QLineEdit::textChanged, this, [this](const QString& t) {
    QString cortado = jogo_limpo::cortarPontos(t, jogo_limpo::maximoNome);
    if (!cortado.isEmpty() && cortado.back().isHighSurrogate()) cortado.chop(1);
    if (cortado != t) _campo->editor()->setText(cortado);
  });
  connect(_campo->editor(), &QLineEdit::returnPressed, this, [this] { [[maybe_unused]] auto t = _confirmarNome(); });
  linhaCampo->addWidget(_campo, 1);
  _sugerir = new IconeToque(Gx::trocar, {.aoTocar = [this] { [[maybe_unused]] auto t = _sugerirNome(); },
                                         .rotulo = _tx.t(QStringLiteral("jl_nome_sugerir"))});
  _sugerir->setObjectName(QStringLiteral("nome-sugerir"));
  _sugerir->setToolTip(_tx.t(QStringLiteral("jl_nome_sugerir")));
  linhaCampo->addWidget(_sugerir, 0, Qt::AlignTop);
  l->addLayout(linhaCampo);
  _erro = entrada::textoVivo(tema::cores::erro);
  _erro->setObjectName(QStringLiteral("nome-erro"));
  l->addWidget(_erro);
  auto* linhaAviso = new QHBoxLayout;
  linhaAviso->setSpacing(8);
  linhaAviso->addWidget(new IconeMoeda(QStringLiteral("prismas"), 18), 0, Qt::AlignTop);
  _aviso = new TextoVorane(jogo_limpo::textoAviso(_tx, _jogo.precoTrocaNome()),
                           tema::corpoEstilo(13, {.cor = QColor::fromRgba(tema::cores::textoApagado)}));
  _aviso->setObjectName(QStringLiteral("nome-aviso"));
  linhaAviso->addWidget(_aviso, 1);
  l->addLayout(linhaAviso);
  _confirmar = new BotaoVorane({.rotulo = _tx.t(QStringLiteral("jl_nome_confirmar")), .grande = true});
  _confirmar->setObjectName(QStringLiteral("nome-confirmar"));
  l->addWidget(_confirmar);
  auto* painel = new PainelVorane(cartao, {.recuo = {22, 20, 22, 22}, .opacidade = 0.95});
  // The extra 44 makes up for the panel's side insets of 22 each, so the card can still reach its
  // full width.
  painel->setMaximumWidth(jogo_limpo::larguraNome + 44);
  centro->addWidget(painel, 0, Qt::AlignHCenter);
  centro->addStretch(1);
  atualizar();
}

void TelaEscolherNome::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // A widget can be shown more than once. The flag keeps the suggestion to the first time, so a
  // later show does not overwrite a typed name.
  if (_pediuSugestao) return;
  _pediuSugestao = true;
  // The request starts from the event loop, after the show event is done; with this as context the
  // timer is dropped if the screen dies first.
  QTimer::singleShot(0, this, [this] { [[maybe_unused]] auto t = _sugerirNome(); });
}

void TelaEscolherNome::definirErro(const QString& erro) { entrada::definirTextoVivo(_erro, erro); }

void TelaEscolherNome::atualizar() {
  ParamsBotao p = _confirmar->params();
  p.carregando = _ocupado;
  // While busy the button has no action. Enter in the field does not pass through the button,
  // which is why _confirmarNome tests _ocupado itself.
  p.aoTocar = _ocupado ? std::function<void()>() : std::function<void()>([this] { [[maybe_unused]] auto t = _confirmarNome(); });
  _confirmar->definir(std::move(p));
}

QCoro::Task<> TelaEscolherNome::_sugerirNome() {
  if (_ocupado) co_return;
  // The screen can be destroyed while the request is out. What is needed meanwhile sits in locals,
  // and members are touched again after vivo has been tested.
  const QPointer<TelaEscolherNome> vivo(this);
  const QString caminho = jogo_limpo::caminhoSugestao(_tx.idioma());
  Jogo& jogo = _jogo;
  QString nome;
  try {
    QCoro::Task<Json> leitura = jogo.api.get(caminho);
    const Json r = co_await std::move(leitura);
    const auto it = r.find("nome");
    // A missing or non-string value leaves nome empty, which ends below like a failed request.
    if (it != r.end() && it->is_string()) nome = QString::fromStdString(it->get<std::string>());
  } catch (...) {
    // No suggestion: the field stays as it is.
  }
  if (nome.isEmpty() || !vivo || !aceite_documentos::aindaMostrado(vivo)) co_return;
  _campo->editor()->setText(nome);
  definirErro(QString());
}

QCoro::Task<> TelaEscolherNome::_confirmarNome() {
  if (_ocupado) co_return;
  // Outer blanks go and inner runs shrink to one space before counting: "  Nova   Lua " becomes
  // "Nova Lua", 8 code points. This form is what is confirmed and sent.
  const QString nome = jogo_limpo::normalizarNome(_campo->editor()->text());
  const int n = jogo_limpo::pontosDeCodigo(nome);
  if (n < jogo_limpo::minimoNome) {
    definirErro(_tx.t(QStringLiteral("jl_nome_curto")));
    co_return;
  }
  if (n > jogo_limpo::maximoNome) {
    definirErro(_tx.t(QStringLiteral("jl_nome_longo")));
    co_return;
  }
  const QPointer<TelaEscolherNome> vivo(this);
  // Copied because the error text is built in the catch block, before vivo is tested, when _tx may
  // already be gone.
  const Textos tx = _tx;
  Jogo& jogo = _jogo;
  const QString pergunta = jogo_limpo::textoAviso(tx, jogo.precoTrocaNome());
  const QString titulo = jogo_limpo::tituloConfirmacao(tx, nome);
  componentes::OpcoesConfirmar opcoes;
  opcoes.sim = tx.t(QString::fromLatin1("jl_nome_confirmar"));
  QCoro::Task<bool> confirmacao = componentes::confirmar(this, pergunta, titulo, opcoes);
  const bool sim = co_await std::move(confirmacao);
  // _ocupado is tested again because it is not set while the question is open: two presses of
  // Enter could open two questions, and the second yes must not send again.
  if (!sim || !vivo || !aceite_documentos::aindaMostrado(vivo) || _ocupado) co_return;
  _ocupado = true;
  definirErro(QString());
  atualizar();
  std::optional<QString> erro;
  try {
    Json corpo = Json::object();
    corpo["nome"] = nome.toStdString();
    QCoro::Task<Json> envio = jogo.api.post(QStringLiteral("/nome"), corpo);
    co_await std::move(envio);
  } catch (const ApiErro& e) {
    // The code inside the server's reply wins; without one, the error's own code picks the
    // message.
    const QString codigo = textoServidor(e.corpo, "codigo");
    erro = tx.erro(codigo.isEmpty() ? e.codigo : codigo);
  }
  if (!vivo) co_return;
  _ocupado = false;
  if (erro) {
    definirErro(*erro);
    atualizar();
    co_return;
  }
  // The name is taken: the screen closes now and the state reloads behind it, so a failed
  // reload never leaves the player re-sending a name the server already accepted.
  [[maybe_unused]] auto recarga = jogo_limpo::atualizarSemFalha(jogo);
  entrada::removerRotaDe(vivo.data());
}
