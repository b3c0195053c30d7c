// The account section of the settings screen: the guest panel or the account's rows, the redeem
// code, the sign-in methods with link and unlink, the game servers, and the deletion panel.
// Every action that changes the account reloads the three account documents afterwards.
#include "src/estado/leitura_servidor.hpp"
#include "src/telas/configuracoes/configuracoes.hpp"
#include "src/telas/configuracoes/configuracoes_conta.hpp"

#include "src/api.hpp"
#include "src/config.hpp"
#include "src/conta_jogo/elementos_conta.hpp"
#include "src/conta_jogo/fluxo_conta.hpp"
#include "src/conta_jogo/textos_conta.hpp"
#include "src/estado/jogo.hpp"
#include "src/estado/texto_servidor.hpp"
#include "src/l10n/textos.hpp"
#include "src/navegacao/nav.hpp"
#include "src/plataforma/registro.hpp"
#include "src/plataforma/url.hpp"
#include "src/servicos/login_social.hpp"
#include "src/servicos/tarefas.hpp"
#include "src/telas/abertura/entrada/codigos_email.hpp"
#include "src/telas/abertura/entrada/paineis_comuns.hpp"
#include "src/widgets/aceite_documentos.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/controles.hpp"
#include "ui/kit/icones.hpp"
#include "ui/kit/navegador.hpp"
#include "ui/kit/tema.hpp"
#include "zorq_marcas/fileira.hpp"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QUrl>
#include <QVBoxLayout>

namespace {

using tarefas::semEsperar;

// True only when the member is exactly true.
bool verdadeiroConta(const Json& m, const char* chave) {
  // A document that is not an object counts as one without the member. A string "true" or the
  // number 1 does not pass either.
  if (!m.is_object()) return false;
  const auto it = m.find(chave);
  return it != m.end() && it->is_boolean() && it->get<bool>();
}

// False only when the member is exactly false.
bool falso(const Json& m, const char* chave) {
  // Not the opposite of verdadeiroConta: when the member is missing, both return false. Callers
  // use this one where only an explicit false from the server may show something.
  if (!m.is_object()) return false;
  const auto it = m.find(chave);
  return it != m.end() && it->is_boolean() && !it->get<bool>();
}

// A text member, or none (absent, null or another type).
std::optional<QString> textoEm(const Json& m, const char* chave) {
  // Keeps "absent" apart from "empty": a member holding an empty string comes back as a present,
  // empty QString.
  if (!m.is_object()) return std::nullopt;
  const auto it = m.find(chave);
  if (it == m.end() || !it->is_string()) return std::nullopt;
  return QString::fromStdString(it->get<std::string>());
}

// The predicate accepts no route, so no route on the way makes the closing stop early. A null
// context, or one without a navigator, is a no-op.
void fecharAcimaDaRaiz(QWidget* contexto) {
  if (Navegador* nav = contexto ? Navegador::de(contexto) : nullptr) nav->fecharAte([](const Rota&) { return false; });
}

QColor corConta(QRgb argb, double opacidade = 1.0) { return tema::cor(argb, opacidade); }

}  // namespace

// ---- Section ----

QWidget* TelaConfiguracoes::_secaoConta(const Textos& tx, const Json& conta) {
  // Both kinds of account share the lower half (redeem code, sign-in methods, servers, deletion);
  // only the top differs. The documents are read through the helpers above, so missing or mistyped
  // members lead to fewer rows or to fallback texts, not to an exception.
  const QPointer<TelaConfiguracoes> vivo(this);
  const bool convidado = verdadeiroConta(conta, "convidado");
  std::vector<QString> logins;
  // A missing or mistyped list leaves logins empty, and every provider below is then offered with
  // the link action.
  if (conta.is_object())
    if (const auto it = conta.find("logins"); it != conta.end() && it->is_array())
      for (const Json& l : leitura::limitar(*it, 32, "conta.logins")) logins.push_back(textoServidor(l));
  // Makes the tap callback for one method. The method name is copied into the callback because the
  // loop variable it comes from is gone when the tap happens.
  const auto vincular = [vivo](QString metodo) {
    return [vivo, metodo] {
      if (vivo) semEsperar(vivo->_vincular(metodo));
    };
  };
  std::vector<QWidget*> linhas;

  // Guests get a highlighted panel with one button for each social provider plus one for e-mail,
  // all ending in _vincular. _ocupado puts every button in its loading state at once, since a
  // single link attempt blocks the others.
  if (convidado) {
    auto* dentro = new QWidget;
    auto* v = new QVBoxLayout(dentro);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(10);
    auto* texto = new TextoVorane(tx.t(QStringLiteral("convidado_explica")), tema::corpoEstilo(13.5, {.cor = corConta(0xFFFFE7B0)}));
    texto->setObjectName(QStringLiteral("cfg-convidado-texto"));
    v->addWidget(texto);
    auto* botoes = new QWidget;
    auto* fileira = new FileiraQuebravel(botoes, 8, 8);
    for (const QString& p : LoginSocial::provedores()) {
      auto* b = new BotaoVorane({.rotulo = nomeProvedor(p),
                                 .aoTocar = vincular(p),
                                 .estilo = EstiloBotao::secundario,
                                 .icone = new MarcaProvedor(p, 18),
                                 .carregando = _ocupado,
                                 .maiusculas = false});
      b->setObjectName(QStringLiteral("cfg-convidado-") + p);
      fileira->addWidget(b);
    }
    auto* email = new BotaoVorane({.rotulo = tx.t(QStringLiteral("salvar_com_email")), .aoTocar = vincular(QStringLiteral("email")),
                                   .carregando = _ocupado});
    email->setObjectName(QStringLiteral("cfg-convidado-email"));
    fileira->addWidget(email);
    v->addWidget(botoes);
    auto* painel = new PainelVorane(dentro, {.cor = corConta(tema::cores::ouro, 0.14), .borda = corConta(tema::cores::ouro, 0.7), .opacidade = 0.14});
    painel->setObjectName(QStringLiteral("cfg-convidado"));
    linhas.push_back(painel);
  } else {
    // The same optional decides three things: the title of this row, whether the confirmation row
    // can appear, and, through modoPara, how a deletion is proved.
    const std::optional<QString> email = textoEm(conta, "emailMascarado");
    auto* linhaEmail = _linha(email ? *email : tx.t(QStringLiteral("sem_email")),
                              {.icone = Gx::correio, .sub = tx.t(QStringLiteral("email_da_conta"))});
    linhaEmail->setObjectName(QStringLiteral("cfg-email"));
    linhas.push_back(linhaEmail);
    // With no document loaded yet an empty object stands in, so the two rows that depend on it
    // simply do not appear. The contains test has to come before the [] access: on a const Json,
    // [] with a missing key is undefined behaviour.
    const Json jogos = _jogosV1.value_or(Json::object());
    if (jogos.is_object() && jogos.contains("documentos") && jogos["documentos"].is_object()) {
      auto* docs = _linha(tx.t(QStringLiteral("documentos_conta")), {.icone = Gx::info, .aoTocar = [vivo] {
                            if (vivo) semEsperar(aceite_documentos::abrirAceiteDocumentos(vivo, vivo->jogo.api));
                          }});
      docs->setObjectName(QStringLiteral("cfg-documentos"));
      linhas.push_back(docs);
    }
    if (verdadeiroConta(jogos, "core")) {
      auto* core = _linha(tx.t(QStringLiteral("vinculo_equipe_core")), {.icone = Gx::admin, .aoTocar = [vivo] {
                            if (vivo) semEsperar(vivo->_vincularCore());
                          }});
      core->setObjectName(QStringLiteral("cfg-core"));
      linhas.push_back(core);
    }
    // An account without the emailVerificado member does not get this row; it takes an explicit
    // false as well as an e-mail to confirm.
    if (email && falso(conta, "emailVerificado")) {
      auto* confirmar = _linha(tx.t(QStringLiteral("email_nao_confirmado")), {.icone = Gx::correio, .aoTocar = [vivo] {
                                 if (!vivo) return;
                                 // The coroutine is a lambda without captures that receives the
                                 // pointer as a parameter. Parameters are copied into the
                                 // coroutine frame and last until it ends, while captures would
                                 // stay in the temporary lambda, which is destroyed at the first
                                 // suspension.
                                 semEsperar([](QPointer<TelaConfiguracoes> v) -> QCoro::Task<> {
                                   co_await entrada::abrirConfirmarEmail(v, v->jogo);
                                   // The screen may have closed while the confirmation was open,
                                   // so the pointer is tested again before the account is reloaded
                                   // to bring this row up to date.
                                   if (v) co_await v->_carregar();
                                 }(vivo));
                               }});
      confirmar->setObjectName(QStringLiteral("cfg-confirmar-email"));
      linhas.push_back(confirmar);
    }
    if (verdadeiroConta(conta, "temSenha")) {
      auto* senha = _linha(tx.t(QStringLiteral("trocar_senha")), {.icone = Gx::cadeado, .sub = tx.t(QStringLiteral("trocar_senha_explica")),
                                                                  .aoTocar = [vivo] {
                                                                    if (!vivo) return;
                                                                    // A new Textos is built at tap time. The tx of the
                                                                    // section is a reference that belongs to the build
                                                                    // call and must not be kept by a callback.
                                                                    const Textos t(vivo->jogo.lingua);
                                                                    entrada::abrirRecuperarSenha(vivo, vivo->jogo, QString(),
                                                                                                 t.t(QStringLiteral("trocar_senha")));
                                                                  }});
      senha->setObjectName(QStringLiteral("cfg-trocar-senha"));
      linhas.push_back(senha);
    }
  }

  auto* resgatar = _linha(tx.t(QStringLiteral("codigo_resgatar")), {.icone = Gx::presente, .aoTocar = [vivo] {
                            if (vivo) semEsperar(Nav::resgatarCodigo(vivo, vivo->jogo));
                          }});
  resgatar->setObjectName(QStringLiteral("cfg-resgatar"));
  linhas.push_back(resgatar);

  linhas.push_back(new TituloSecao(tx.t(QStringLiteral("formas_de_entrar"))));
  for (const QString& p : LoginSocial::provedores()) {
    // The provider identifier is compared as it stands with the entries of the account's logins,
    // so both sides must use the same spelling. The result picks the link's action and the
    // subtitle.
    const bool ligado = std::find(logins.begin(), logins.end(), p) != logins.end();
    LinkVorane* acao = nullptr;
    if (ligado) {
      acao = new LinkVorane(tx.t(QStringLiteral("desvincular")), {.aoTocar = [vivo, p] {
                                                                      if (vivo) semEsperar(vivo->_desvincular(p));
                                                                    },
                                                                    .cor = corConta(tema::cores::textoApagado)});
    } else {
      // Guests see this list too, so a provider can be linked from here as well as from the panel
      // above. Both ways share the callback and therefore the _ocupado guard.
      acao = new LinkVorane(tx.t(QStringLiteral("vincular")), {.aoTocar = vincular(p)});
    }
    acao->setObjectName(QStringLiteral("cfg-login-acao-") + p);
    // The row gives its right element no more than asked: the link keeps its whole text.
    acao->setMinimumWidth(acao->sizeHint().width());
    auto* linha = _linha(nomeProvedor(p), {.icone = static_cast<QWidget*>(new MarcaProvedor(p, 22)),
                                           .sub = ligado ? tx.t(QStringLiteral("vinculado")) : QString(),
                                           .direita = acao});
    linha->setObjectName(QStringLiteral("cfg-login-") + p);
    linhas.push_back(linha);
  }

  const Json servidores = _servidores.value_or(Json::object());
  // The list appears only when the server asks for it with an exact true and also sends an array.
  // The order of the tests matters, as contains must succeed before the const [] access.
  if (verdadeiroConta(servidores, "mostrar_seletor") && servidores.contains("servidores") && servidores["servidores"].is_array()) {
    std::vector<QWidget*> linhasServidor;
    for (const Json& s : leitura::limitar(servidores["servidores"], 100, "conta.servidores")) {
      if (!s.is_object()) continue;
      QString nome = s.contains("nome") ? textoServidor(s["nome"]) : QString();
      // The identifier takes the place of a missing or empty name, so {"id": "x1", "nome": ""}
      // shows x1.
      if (nome.isEmpty() && s.contains("id")) nome = textoServidor(s["id"]);
      const bool meu = verdadeiroConta(s, "meu");
      QWidget* marca = nullptr;
      if (meu) marca = icones::iconeDe(Gx::check, corConta(tema::cores::acento), 20);
      // The player's own server shows the "yours" text and a check mark instead of its status; for
      // the others the status is optional and its absence leaves the subtitle empty.
      auto* l = _linha(nome, {.icone = Gx::servidor,
                              .sub = meu ? tx.t(QStringLiteral("seu_servidor")) : textoEm(s, "status").value_or(QString()),
                              .direita = marca});
      l->setObjectName(QStringLiteral("cfg-servidor"));
      linhasServidor.push_back(l);
    }
    // The rows are gathered apart so that the heading is added only if at least one entry was
    // usable. An array without a single object leaves no lone heading behind.
    if (!linhasServidor.empty()) {
      linhas.push_back(new TituloSecao(tx.t(QStringLiteral("servidor"))));
      linhas.insert(linhas.end(), linhasServidor.begin(), linhasServidor.end());
    }
  }

  auto* espaco = new QWidget;
  espaco->setFixedHeight(18);
  linhas.push_back(espaco);
  // The callback needs its own copy because conta is a reference that may not outlive this call.
  // The proof asked for thus follows the document these rows were drawn from.
  const Json copia = conta;
  auto* excluir = new LinkVorane(tx.t(QStringLiteral("excluir_conta")), {.aoTocar = [vivo, copia] {
                                                                            if (vivo) semEsperar(vivo->_excluir(copia));
                                                                          },
                                                                          .cor = corConta(tema::cores::erro)});
  excluir->setObjectName(QStringLiteral("cfg-excluir"));
  excluir->setMinimumWidth(excluir->sizeHint().width());
  // The link sits in a row of its own with a stretch after it, which keeps it at its natural width
  // on the left instead of across the list.
  auto* linhaExcluir = new QWidget;
  auto* h = new QHBoxLayout(linhaExcluir);
  h->setContentsMargins(12, 0, 12, 8);
  h->addWidget(excluir);
  h->addStretch(1);
  linhas.push_back(linhaExcluir);
  return _lista(linhas);
}

// ---- Linking ----

QCoro::Task<> TelaConfiguracoes::_vincular(QString metodo) {
  // The flag is set before the first suspension, so a second tap during a running attempt returns
  // here. The rebuild then shows the buttons as loading.
  if (_ocupado) co_return;
  _ocupado = true;
  _reconstruir();
  const QPointer<TelaConfiguracoes> vivo(this);
  Jogo& j = jogo;
  // The session generation is noted before the flow starts, since linking may end in another
  // session. The comparison afterwards tells the two outcomes apart.
  const int geracao = j.api.geracaoSessao();
  try {
    co_await fluxoConta().vincular(this, metodo);
    if (!vivo) co_return;
    // Same session: the method was added to this account, so the screen stays and reloads its
    // documents. The flag is cleared before the reload so the buttons do not keep loading during
    // it.
    if (j.api.geracaoSessao() == geracao) {
      _ocupado = false;
      _reconstruir();
      co_await _carregar();
    } else {
      _ocupado = false;
      // The session was replaced during the flow, so what this screen shows belongs to the earlier
      // one. It is closed along with the routes above the root instead of being reloaded.
      fecharAcimaDaRaiz(this);
    }
  } catch (...) {
    if (vivo) componentes::mostrarErro(this, std::current_exception());
  }
  // Reached after a failure and after success alike. Both the reload and the closing can end the
  // screen, so the pointer is tested once more before members are touched. After an error this is
  // the place that frees the buttons.
  if (!vivo) co_return;
  _ocupado = false;
  _reconstruir();
}

// provedor is taken by value so that it lives in the coroutine frame across the request. The list
// changes only through the reload, so a refused request leaves the link shown as it was.
QCoro::Task<> TelaConfiguracoes::_desvincular(QString provedor) {
  const QPointer<TelaConfiguracoes> vivo(this);
  Jogo& j = jogo;
  Json corpo = Json::object();
  corpo["provider"] = provedor.toStdString();
  try {
    co_await j.api.post(QStringLiteral("/conta/social/desvincular"), corpo);
    // The reload sits inside the try, so an error it lets out is shown in the same way as one from
    // the request.
    if (vivo) co_await _carregar();
  } catch (...) {
    if (vivo) componentes::mostrarErro(this, std::current_exception());
  }
}

// Asks the server for an address and opens it in the browser only if it lies on the account site
// itself. The caller gets no result: a refused address ends the task without a message.
QCoro::Task<> TelaConfiguracoes::_vincularCore() {
  const QPointer<TelaConfiguracoes> vivo(this);
  Jogo& j = jogo;
  const int geracao = j.api.geracaoSessao();
  try {
    const Json r = co_await j.api.post(QStringLiteral("/conta/jogos-v1/core"), Json::object());
    // A reply without a text url gives an empty QUrl, which is not valid and so fails the first
    // test below. Strict mode also rejects malformed addresses instead of repairing them.
    const QUrl url(textoEm(r, "url").value_or(QString()), QUrl::StrictMode);
    const QUrl site(Config::contaSite());
    // The address must be https, name a host, carry no user or password, and match the account
    // site in scheme, host and port. Hosts are compared without regard to case. port(443) fills in
    // the default, so an address with :443 equals one with no port, while :8443 is refused.
    const bool aceito = url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty() &&
                        url.userInfo().isEmpty() && site.scheme() == url.scheme() &&
                        site.host().compare(url.host(), Qt::CaseInsensitive) == 0 && site.port(443) == url.port(443);
    // The session is compared as well: an address obtained for one session must not be opened
    // after the player has changed to another.
    if (!aceito || !vivo || j.api.geracaoSessao() != geracao) co_return;
    if (auto* lancador = plataforma::obter<plataforma::LancadorUrl>()) co_await lancador->abrirNoNavegador(url);
  } catch (const ApiErro&) {
    if (vivo) componentes::mostrarErro(this, std::current_exception());
  }
}

// ---- Deletion ----

QCoro::Task<> TelaConfiguracoes::_excluir(Json conta) {
  // The builder keeps tx by value and Jogo by reference, with nothing from the screen, so the
  // panel does not depend on this object. The mode is settled here, before the panel exists.
  const Textos tx(jogo.lingua);
  Jogo& j = jogo;
  const ModoExclusao modo = PainelExcluirConta::modoPara(conta);
  std::function<QWidget*(std::function<void(bool)>)> construtor = [tx, &j, modo](std::function<void(bool)>) {
    return new PainelExcluirConta(tx, j, modo);
  };
  // The awaited result is not used: the panel does the deletion itself and closes the routes when
  // it succeeds.
  co_await componentes::abrirPainel<bool>(this, std::move(construtor), {.largura = PainelExcluirConta::largura});
}

ModoExclusao PainelExcluirConta::modoPara(const Json& conta) {
  // The order is the rule: {"temSenha": true, "emailMascarado": "a***"} gives senha, the same
  // document with temSenha false gives codigo, and one with neither gives frase. Guests go through
  // the same three tests.
  if (verdadeiroConta(conta, "temSenha")) return ModoExclusao::senha;
  if (textoEm(conta, "emailMascarado")) return ModoExclusao::codigo;
  return ModoExclusao::frase;
}

PainelExcluirConta::PainelExcluirConta(Textos tx, Jogo& jogo, ModoExclusao modo, QWidget* pai)
    : QWidget(pai), _tx(std::move(tx)), _jogo(jogo), _modo(modo) {
  setObjectName(QStringLiteral("painel-excluir-conta"));
  // With largura at 520 the content is at least 488 wide, which leaves 32 of the panel's width
  // over.
  setMinimumWidth(largura - 32);
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(12);
  l->addWidget(new CabecalhoPainel(_tx.t(QStringLiteral("excluir_conta")), icones::iconeDe(Gx::fechar, corConta(tema::cores::erro), 22)));
  auto* explica = new TextoVorane(_tx.t(QStringLiteral("excluir_explica")), tema::corpoEstilo(13.5));
  explica->setObjectName(QStringLiteral("excluir-explica"));
  l->addWidget(explica);
  // The proof input has its own container between the explanation and the delete button.
  // _montarEntrada can add or swap widgets there later without disturbing the order of the rest.
  auto* area = new QWidget;
  _areaEntrada = new QVBoxLayout(area);
  _areaEntrada->setContentsMargins(0, 0, 0, 0);
  l->addWidget(area);
  // The button must exist before _montarEntrada runs at the end of the constructor, because that
  // method finishes by setting its loading state.
  _botaoExcluir = new BotaoVorane({.rotulo = _tx.t(QStringLiteral("excluir_para_sempre")),
                                   .aoTocar = [this] { [[maybe_unused]] auto t = _excluirParaSempre(); },
                                   .estilo = EstiloBotao::perigo,
                                   .larguraTotal = true});
  _botaoExcluir->setObjectName(QStringLiteral("excluir-para-sempre"));
  l->addWidget(_botaoExcluir);
  _montarEntrada();
}

// Brings the widgets in line with _modo and the three flags, and may be called any number of
// times. Each field is created only when its pointer is still null, so a repeated call keeps what
// was typed. Call it after every change of a flag.
void PainelExcluirConta::_montarEntrada() {
  switch (_modo) {
    case ModoExclusao::senha:
      if (!_senha) {
        _senha = new CampoSenhaVorane({.rotulo = _tx.t(QStringLiteral("senha_atual"))});
        _senha->setObjectName(QStringLiteral("excluir-senha"));
        _areaEntrada->addWidget(_senha);
      }
      break;
    case ModoExclusao::codigo:
      // The code mode has two stages. Until a code has been sent there is only the send button;
      // afterwards the button goes and the field takes its place.
      if (!_codigoEnviado) {
        if (!_botaoEnviar) {
          _botaoEnviar = new BotaoVorane({.rotulo = _tx.t(QStringLiteral("enviar_codigo")),
                                          .aoTocar = [this] { [[maybe_unused]] auto t = _enviarCodigo(); },
                                          .estilo = EstiloBotao::secundario});
          _botaoEnviar->setObjectName(QStringLiteral("excluir-enviar-codigo"));
          _areaEntrada->addWidget(_botaoEnviar, 0, Qt::AlignLeft);
        }
        _botaoEnviar->definirCarregando(_enviando);
      } else {
        if (_botaoEnviar) {
          // Out of the panel at once; deleted from the event loop (its tap may still be running).
          _botaoEnviar->hide();
          _botaoEnviar->setParent(nullptr);
          _botaoEnviar->deleteLater();
          // Clearing the pointer keeps a later call from touching the button that is waiting to be
          // deleted.
          _botaoEnviar = nullptr;
        }
        if (!_codigo) {
          _codigo = entrada::campoCodigo(_tx);
          _codigo->setObjectName(QStringLiteral("excluir-codigo"));
          _areaEntrada->addWidget(_codigo);
        }
      }
      break;
    case ModoExclusao::frase:
      if (!_frase) {
        _frase = new CampoVorane(controles::campoVorane(_tx.t(QStringLiteral("digite_excluir"))));
        _frase->setObjectName(QStringLiteral("excluir-frase"));
        _areaEntrada->addWidget(_frase);
      }
      break;
  }
  _botaoExcluir->definirCarregando(_excluindo);
}

Json PainelExcluirConta::corpo() const {
  switch (_modo) {
    // The password is sent exactly as typed, since spaces can be part of it. The code and the
    // phrase below are trimmed, so a pasted " 123 " goes out as 123. A field not created yet, such
    // as the code before it is sent, gives an empty text.
    case ModoExclusao::senha: return {{"senha", (_senha ? _senha->editor()->text() : QString()).toStdString()}};
    case ModoExclusao::codigo: return {{"codigo", (_codigo ? _codigo->editor()->text().trimmed() : QString()).toStdString()}};
    case ModoExclusao::frase: return {{"frase", (_frase ? _frase->editor()->text().trimmed() : QString()).toStdString()}};
  }
  return Json::object();
}

QCoro::Task<> PainelExcluirConta::_enviarCodigo() {
  // One request at a time: the flag is raised before the first suspension and shown on the button
  // by the call below.
  if (_enviando) co_return;
  _enviando = true;
  _montarEntrada();
  const QPointer<PainelExcluirConta> vivo(this);
  Jogo& j = _jogo;
  try {
    co_await j.api.post(QStringLiteral("/conta/excluir/codigo"), Json::object());
    if (!vivo) co_return;
    // Set only after the server has accepted the request. On an error it stays false, so the final
    // _montarEntrada brings the send button back ready for another try.
    _codigoEnviado = true;
  } catch (...) {
    if (vivo) componentes::mostrarErro(this, std::current_exception());
  }
  if (!vivo) co_return;
  _enviando = false;
  _montarEntrada();
}

QCoro::Task<> PainelExcluirConta::_excluirParaSempre() {
  if (_excluindo) co_return;
  _excluindo = true;
  _montarEntrada();
  const QPointer<PainelExcluirConta> vivo(this);
  Jogo& j = _jogo;
  // The input is read once, before the request, so edits made while it runs do not change what is
  // sent.
  const Json c = corpo();
  try {
    co_await j.api.post(QStringLiteral("/conta/excluir"), c);
    // Runs even if the panel has been closed meanwhile: the account is gone on the server and the
    // game state has to learn of it. For this reason Jogo is held in a local reference and not
    // reached through this.
    j.contaExcluida();
    if (vivo) fecharAcimaDaRaiz(this);
    co_return;
  } catch (...) {
    if (vivo) componentes::mostrarErro(this, std::current_exception());
  }
  if (!vivo) co_return;
  // Only a failure gets this far, because success returns inside the try. The panel stays open
  // with its input, ready for another attempt.
  _excluindo = false;
  _montarEntrada();
}
