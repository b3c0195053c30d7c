/*
 * Runs the account flows of the game: signing in to an existing account, linking a method,
 * switching accounts, signing out and returning to a saved guest. PonteContaVorane is the side
 * that touches the game, turning its API, session and dialogs into plain answers and ErroContaJogo
 * failures. FluxoContaJogo holds the steps and reaches the game only through its bridge, and the
 * device store through `armazenamento`. The flows wait on dialogs and the network, so after a wait
 * they check that the widget still lives and, where the session matters, that its generation
 * number is unchanged. A guest's return record has to be stored before the guest's session is
 * given up.
 */
#include "src/conta_jogo/fluxo_conta.hpp"

#include "src/api.hpp"
#include "src/conta_jogo/elementos_conta.hpp"
#include "src/conta_jogo/folha_previa.hpp"
#include "src/conta_jogo/folhas_conta.hpp"
#include "src/conta_jogo/tema_conta.hpp"
#include "src/conta_jogo/textos_conta.hpp"
#include "src/estado/jogo.hpp"
#include "src/l10n/textos.hpp"
#include "src/servicos/login_social.hpp"
#include "src/telas/abertura/entrada/cadastro.hpp"
#include "src/telas/abertura/entrada/codigos_email.hpp"
#include "src/telas/abertura/entrada/provar_dono.hpp"
#include "src/widgets/aceite_documentos.hpp"
#include "src/widgets/avatar_jogador.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/controles.hpp"

#include <QDateTime>
#include <QHBoxLayout>
#include <QTextBoundaryFinder>
#include <QUrl>
#include <QVBoxLayout>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <utility>

namespace {

// A missing field, a null and a value of another type all give none, while an empty string is
// returned as present. Callers that need real content test isEmpty() themselves.
std::optional<QString> textoDe(const Json& j, const char* campo) {
  if (!j.is_object()) return std::nullopt;
  const auto it = j.find(campo);
  if (it == j.end() || !it->is_string()) return std::nullopt;
  return QString::fromStdString(it->get<std::string>());
}

// Only a JSON true counts: 1, "true" and a missing field all read as false, so an odd reply never
// turns a flag on.
bool verdade(const Json& j, const char* campo) {
  if (!j.is_object()) return false;
  const auto it = j.find(campo);
  return it != j.end() && it->is_boolean() && it->get<bool>();
}

// The body is always an object afterwards, possibly empty, so handlers can look up "previa" or
// "code" in it without testing its type first.
ErroContaJogo deApi(const ApiErro& e) { return ErroContaJogo(e.codigo, e.status, e.corpo.is_object() ? e.corpo : Json::object()); }

// One-field bodies, built outside the coroutines (GCC mishandles string literals in braced
// initialisers there).
Json corpoCom(const char* campo, const QString& valor) {
  Json j = Json::object();
  j[campo] = valor.toStdString();
  return j;
}

Json opcionalTexto(const std::optional<QString>& v) { return v ? Json(v->toStdString()) : Json(nullptr); }

// The keys written here are the ones convidadoGuardado and voltarConvidado read back, so a renamed
// key would make records already on the device unusable. Absent values are stored as null, which
// the reader treats like a missing key.
Json registroVolta(const QString& volta, const ResumoConta& resumo) {
  Json j = Json::object();
  j["volta"] = volta.toStdString();
  j["nome"] = resumo.nome.toStdString();
  j["nivel"] = resumo.nivel ? Json(*resumo.nivel) : Json(nullptr);
  j["inicial"] = opcionalTexto(resumo.inicial);
  j["cor"] = opcionalTexto(resumo.cor);
  j["em"] = QDateTime::currentDateTime().toString(Qt::ISODate).toStdString();
  return j;
}

}  // namespace

// ---- ErroContaJogo ----

ErroContaJogo::ErroContaJogo(QString codigo_, int status_, Json corpo_)
    : codigo(std::move(codigo_)), status(status_), corpo(corpo_.is_object() ? std::move(corpo_) : Json::object()) {
  // Built from the members, because the parameters have already been moved from. A lost connection
  // reads "ErroContaJogo(sem_rede, 0)".
  _texto = (QString::fromLatin1("ErroContaJogo(") + codigo + QString::fromLatin1(", ") + QString::number(status) + u')').toStdString();
}

QString ErroContaJogo::texto() const { return QString::fromStdString(_texto); }

// ---- PonteContaVorane ----

const std::vector<QString>& PonteContaVorane::chavesResumo() {
  // This order is also the order of the figures in the local summary. Each key needs an entry in
  // rotulosResumo, since resumoLocal looks labels up with at(), which throws on a missing key.
  static const std::vector<QString> chaves{QString::fromLatin1("partidas"), QString::fromLatin1("vitorias"), QString::fromLatin1("xp")};
  return chaves;
}

// Read from the game at each call, so a language change shows in the next text without rebuilding
// the bridge.
QString PonteContaVorane::_lingua() const { return _jogo->lingua; }

// Sends a request for the flows and reports an ApiErro as ErroContaJogo. Two cases get special
// handling: a social sign-in is checked against the server's abilities first, and a switch or
// guest return made during a session is sent raw. Other requests go through the normal API call.
QCoro::Task<Json> PonteContaVorane::post(QString caminho, Json corpo) {
  Jogo& jogo = *_jogo;
  Api& api = jogo.api;
  // Evaluated afresh at each call, so it also notices a session that ended while a request was in
  // flight.
  const auto comSessao = [&] { return jogo.estado.has_value() && api.token().has_value(); };
  std::optional<ErroContaJogo> falha;
  try {
    if (caminho == QLatin1String("/auth/social") && textoDe(corpo, "intencao") == QString::fromLatin1("entrar")) {
      // Signing in to another account needs the server's preview; ask before sending the credential.
      const int g = api.geracaoSessao();
      const Json conta = co_await api.get(QString::fromLatin1("/conta"));
      // The reply describes the session that asked. If that session was replaced or closed
      // meanwhile, the credential in `corpo` must not be sent on its behalf.
      if (api.geracaoSessao() != g || !comSessao()) throw ApiErro(QString::fromLatin1("sessao_alterada"), 409);
      if (!verdade(conta, "previaConta")) throw ApiErro(QString::fromLatin1("previa_indisponivel"), 503);
    }
    if (comSessao() && (caminho == QLatin1String("/auth/trocar") || caminho == QLatin1String("/auth/convidado/voltar"))) {
      // Raw request: a refusal here must not end the current session through the app's hooks.
      const Api::Resposta r = co_await api.cru(QString::fromLatin1("POST"), caminho, corpo, prazoTroca);
      // The raw call reports a lost connection as status 0 instead of throwing. Without this test
      // 0 would pass the "below 400" check and be returned as a success.
      if (r.status == 0) throw ApiErro(QString::fromLatin1("sem_rede"), 0);
      const auto ok = r.corpo.find("ok");
      // A reply can refuse with a good status: 200 with "ok": false is a refusal, while 200
      // without "ok", or with a non-boolean one, is a success.
      const bool recusado = ok != r.corpo.end() && ok->is_boolean() && !ok->get<bool>();
      if (r.status < 400 && !recusado) co_return r.corpo;
      // The code comes from "codigo", then "code", then the status, so a 502 with neither field
      // becomes "erro_502".
      const QString codigo = textoDe(r.corpo, "codigo").value_or(textoDe(r.corpo, "code").value_or(QString::fromLatin1("erro_") + QString::number(r.status)));
      throw ApiErro(codigo, r.status, r.corpo);
    }
    co_return co_await api.post(caminho, std::move(corpo));
  } catch (const ApiErro& e) {
    falha = deApi(e);
  }
  // Reached only through the handler above, because each path of the try block returns or throws;
  // `falha` is therefore set. Exceptions other than ApiErro pass through unchanged.
  throw *falha;
}

// Gets a provider credential for `purpose`, "login" or "link" in these flows. None is not an
// error: the callers simply stop without a message.
QCoro::Task<std::optional<Json>> PonteContaVorane::credencial(QString provedor, QString purpose) {
  const int g = identidadeAtual();
  OpcoesLoginSocial opcoes;
  opcoes.purpose = purpose;
  opcoes.relogio = relogioSocial;
  std::optional<Json> c = co_await LoginSocial::obter(provedor, std::move(opcoes));
  // The provider's step can take long. A credential obtained under one session is dropped when
  // another has replaced it, so it cannot be linked to the wrong account.
  if (identidadeAtual() != g) throw ApiErro(QString::fromLatin1("sessao_alterada"), 409);
  co_return c;
}

QCoro::Task<> PonteContaVorane::abrirSessao(Json resposta) {
  std::optional<ErroContaJogo> falha;
  try {
    co_await _jogo->abrirSessaoDeConta(std::move(resposta));
  } catch (const ApiErro& e) {
    falha = deApi(e);
  }
  if (falha) throw *falha;
}

// Builds the summary of the account on this device from the game profile, then adds logins, masked
// e-mail, creation date and figures from `dadosConta`. When that is not an object those parts stay
// empty and the summary is still usable.
ResumoConta PonteContaVorane::resumoLocal() const {
  const Json perfil = _jogo->perfil();
  ResumoConta r;
  r.nome = textoDe(perfil, "nome").value_or(QString());
  r.nivel = _jogo->nivel();
  r.fotoUrl = textoDe(perfil, "foto_mini_url");
  if (!r.fotoUrl) r.fotoUrl = textoDe(perfil, "foto_url");
  r.avatar = textoDe(perfil, "avatar");
  r.moldura = textoDe(perfil, "moldura");
  if (!r.nome.isEmpty()) {
    QTextBoundaryFinder f(QTextBoundaryFinder::Grapheme, r.nome);
    // Cuts at a whole visible character, not a UTF-16 unit: an emoji stored as a surrogate pair
    // gives 2, and both units are kept. The fallback of 1 covers a finder that reports no
    // boundary.
    const qsizetype fim = f.toNextBoundary();
    r.inicial = r.nome.left(fim > 0 ? fim : 1);
  } else {
    r.inicial = QString();
  }
  const Json& d = dadosConta;
  if (d.is_object()) {
    if (const auto it = d.find("logins"); it != d.end() && it->is_array()) {
      for (const Json& l : *it) {
        // An entry that is not a string is kept as its JSON text, so 7 becomes "7". Repeated
        // logins are listed once, in the order of first appearance.
        const QString id = l.is_string() ? QString::fromStdString(l.get<std::string>()) : QString::fromStdString(l.dump());
        if (std::find(r.provedores.begin(), r.provedores.end(), id) == r.provedores.end()) r.provedores.push_back(id);
      }
    }
    // A password counts as the "email" method even when the login list lacks it; the search avoids
    // showing it twice.
    if (verdade(d, "temSenha") && std::find(r.provedores.begin(), r.provedores.end(), QString::fromLatin1("email")) == r.provedores.end())
      r.provedores.push_back(QString::fromLatin1("email"));
    r.emailMascarado = textoDe(d, "emailMascarado");
    if (const auto criada = textoDe(d, "criadaEm")) {
      const QDateTime data = QDateTime::fromString(*criada, Qt::ISODateWithMs);
      // A date that does not parse is left out rather than stored as an invalid QDateTime.
      if (data.isValid()) r.criadaEm = data;
    }
    if (const auto it = d.find("resumo"); it != d.end() && it->is_object()) {
      const auto rotulos = rotulosResumo();
      for (const QString& chave : chavesResumo()) {
        const auto v = it->find(chave.toStdString());
        if (v == it->end() || !v->is_number()) continue;
        QString valor;
        // Whole numbers are printed from their integer type, signed or unsigned, so large counts
        // keep all their digits. Going through double would round them and could show an exponent,
        // as in 1.23457e+06.
        if (v->is_number_integer()) valor = v->is_number_unsigned() ? QString::number(v->get<unsigned long long>()) : QString::number(v->get<long long>());
        else if (std::isfinite(v->get<double>())) valor = QString::number(v->get<double>());
        else continue;
        r.resumo.push_back({rotulos.at(chave), valor});
      }
    }
  }
  r.convidado = convidado();
  return r;
}

// Labels the figures of both summaries: resumoLocal uses it for this account and _previaETroca
// passes it on for the other one. "XP" is the same in each language.
std::map<QString, QString> PonteContaVorane::rotulosResumo() const {
  const Textos tx(_lingua());
  return {{QString::fromLatin1("partidas"), tx.t(QString::fromLatin1("est_partidas"))},
          {QString::fromLatin1("vitorias"), tx.t(QString::fromLatin1("est_vitorias"))},
          {QString::fromLatin1("xp"), QString::fromLatin1("XP")}};
}

QWidget* PonteContaVorane::avatarPrevia(const ResumoConta& resumo) const {
  const Api& api = _jogo->api;
  const QString foto = resumo.fotoUrl.value_or(QString());
  // The photo address comes from another account's preview: the session headers go only to the
  // game API itself, never to a host named there.
  const QUrl url(foto);
  // A path such as "/fotos/a.png" is the API's own. "//host/a.png" also starts with a slash but
  // names another host, so it gets no session headers. A full address gets them only when it lies
  // under the API's base, and an empty one gets none.
  const bool daApi = foto.startsWith(u'/') ? !foto.startsWith(QLatin1String("//")) : (url.isValid() && api.sobBase(url));
  return new AvatarVorane({.id = resumo.nome,
                           .nome = resumo.nome,
                           .avatar = resumo.avatar.value_or(QString()),
                           .moldura = resumo.moldura.value_or(QString()),
                           .fotoUrl = foto,
                           .cabecalhos = daApi ? api.cabecalhosFoto() : Api::Cabecalhos{},
                           .tamanho = 36,
                           .acervo = true});
}

// False without a loaded state and a token, so a signed-out player is not treated as a guest and
// sair shows no guest warning.
bool PonteContaVorane::convidado() const { return _jogo->estado.has_value() && _jogo->api.token().has_value() && _jogo->convidado(); }

// The flows save this number before a wait and compare it afterwards; a difference means the
// session they started in is gone.
int PonteContaVorane::identidadeAtual() const { return _jogo->api.geracaoSessao(); }

QCoro::Task<> PonteContaVorane::recarregarConta() { co_await _jogo->atualizar(); }

// These two codes have their wording in the account texts; the rest go to the game's general error
// texts.
QString PonteContaVorane::textoErro(const QString& codigo) const {
  if (codigo == QLatin1String("volta_indisponivel") || codigo == QLatin1String("previa_indisponivel")) return TextosConta::t(codigo, _lingua());
  return Textos(_lingua()).erro(codigo);
}

QCoro::Task<> PonteContaVorane::provaDeDono(QWidget* contexto, Json corpo) { co_await entrada::abrirProvarDono(contexto, *_jogo, std::move(corpo)); }

// Handles a session held by another device. With a "handoff" object in the body it waits for that
// device and then opens the session from the reply it is given; without one it can only show a
// notice.
QCoro::Task<> PonteContaVorane::sessaoOcupada(QWidget* contexto, Json corpo) {
  const auto it = corpo.is_object() ? corpo.find("handoff") : corpo.end();
  if (it != corpo.end() && it->is_object()) {
    // The callback keeps a plain pointer to the bridge, so the bridge must outlive the wait for
    // the other device.
    PonteContaVorane* eu = this;
    Jogo::AbrirSessao aoLiberar = [eu](Json r) { return eu->abrirSessao(std::move(r)); };
    co_await entrada::esperarOutroAparelho(contexto, *_jogo, *it, std::move(aoLiberar));
    co_return;
  }
  componentes::toast(contexto, Textos(_lingua()).t(QString::fromLatin1("outro_aparelho_titulo")), true);
}

QCoro::Task<std::optional<Json>> PonteContaVorane::concluirAceiteSocial(QWidget* contexto, ErroContaJogo erro) {
  std::optional<ErroContaJogo> falha;
  try {
    // The panel works with the API's own error type, so the error is rebuilt with the same code,
    // status and body. The current generation goes along to tie the acceptance to this session.
    co_return co_await aceite_documentos::concluirAceiteSocial(contexto, _jogo->api, ApiErro(erro.codigo, erro.status, erro.corpo),
                                                              _jogo->api.geracaoSessao());
  } catch (const ApiErro& e) {
    falha = deApi(e);
  }
  throw *falha;
}

namespace {

// A free function taking its arguments by value, so they live in the coroutine's own frame. A
// coroutine lambda would read its captures from the lambda object, which may be gone after the
// first suspension.
QCoro::Task<> cadastrarVinculando(Jogo* jogo, QPointer<QWidget> contexto, QString email, QString senha, QString nome,
                                 std::optional<Json> aceite) {
  std::exception_ptr falha;
  try {
    co_await jogo->cadastrar(email, senha, nome, std::move(aceite));
  } catch (const ApiErro&) {
    falha = std::current_exception();
  }
  // A failed sign-up ends here, so the success notice and the e-mail confirmation are shown only
  // for an account that was really created.
  if (falha) {
    if (contexto) componentes::mostrarErro(contexto, falha);
    co_return;
  }
  if (!contexto) co_return;
  componentes::toast(contexto, Textos(jogo->lingua).t(QString::fromLatin1("progresso_salvo")));
  if (jogo->confirmarEmail) co_await entrada::abrirConfirmarEmail(contexto, *jogo);
}

}  // namespace

QCoro::Task<> PonteContaVorane::vincularEmail(QWidget* contexto) {
  Jogo* jogo = _jogo;
  const QPointer<QWidget> vivo(contexto);
  entrada::AoEnviarCadastro aoEnviar = [jogo, vivo](QString email, QString senha, QString nome, std::optional<Json> aceite) {
    return cadastrarVinculando(jogo, vivo, std::move(email), std::move(senha), std::move(nome), std::move(aceite));
  };
  std::optional<QString> titulo = Textos(_lingua()).t(QString::fromLatin1("salvar_progresso"));
  co_await entrada::abrirCadastro(contexto, *jogo, std::move(aoEnviar), std::move(titulo));
}

// The guest's level must be above 4: level 4 gives false and level 5 gives true. Signed-in
// accounts give false at any level.
bool PonteContaVorane::progressoRelevante(const Jogo& jogo) { return jogo.convidado() && jogo.nivel() > 4; }

// ---- FluxoContaJogo ----

FluxoContaJogo::FluxoContaJogo(std::unique_ptr<PonteContaJogo> ponte_, QString prefixo_, std::vector<QString> provedores_,
                               std::shared_ptr<Cofre> armazenamento_)
    : ponte(std::move(ponte_)), prefixo(std::move(prefixo_)), provedores(std::move(provedores_)), armazenamento(std::move(armazenamento_)) {}

// The language comes from the scope around `contexto`, not from the game, so the widget must still
// be alive when this is called.
QString FluxoContaJogo::_t(QWidget* contexto, const QString& chave, const std::vector<std::pair<QString, QString>>& vars) const {
  return TextosConta::t(chave, ContaJogoEscopo::de(contexto).idioma, vars);
}

QString FluxoContaJogo::_erro(QWidget* contexto, const ErroContaJogo& erro) const {
  if (erro.codigo == QLatin1String("credenciais_invalidas")) return _t(contexto, QString::fromLatin1("credenciais_invalidas"));
  return ponte->textoErro(erro.codigo);
}

QCoro::Task<std::optional<QString>> FluxoContaJogo::_escolherProvedor(QWidget* contexto) {
  co_return co_await folhas_conta::escolherProvedor(contexto, provedores);
}

// Signs in to an account that already exists. Providers go through _social with the intent
// "entrar"; e-mail and password first ask for a preview, and the session changes only after the
// player confirms it in _previaETroca.
QCoro::Task<> FluxoContaJogo::entrarExistente(QWidget* contexto) {
  const QPointer<QWidget> vivo(contexto);
  const int g = ponte->identidadeAtual();
  const std::optional<PedidoEntrada> pedido = co_await mostrarEntrarConta(contexto, provedores);
  // Stops silently when the dialog was cancelled, its parent is gone or the session changed while
  // it was open.
  if (!pedido || !vivo || ponte->identidadeAtual() != g) co_return;
  if (pedido->metodo != QLatin1String("email")) {
    const std::optional<Json> credencial = co_await ponte->credencial(pedido->metodo, QString::fromLatin1("login"));
    if (credencial && vivo) co_await _social(contexto, pedido->metodo, *credencial, QString::fromLatin1("entrar"));
    co_return;
  }
  Json resposta;
  std::optional<ErroContaJogo> falha;
  Json pedidoPrevia = Json::object();
  // Only the e-mail is trimmed. Spaces in a password may be part of it, so it is sent exactly as
  // typed.
  pedidoPrevia["email"] = pedido->email.trimmed().toStdString();
  pedidoPrevia["senha"] = pedido->senha.toStdString();
  try {
    resposta = co_await ponte->post(QString::fromLatin1("/auth/previa"), std::move(pedidoPrevia));
  } catch (const ErroContaJogo& e) {
    falha = e;
  }
  if (!vivo || ponte->identidadeAtual() != g) co_return;
  if (falha) {
    // A 404 here is reported as the preview being unavailable, not as a wrong e-mail or password.
    if (falha->status == 404) componentes::toast(contexto, _t(contexto, QString::fromLatin1("previa_indisponivel")), true);
    else componentes::toast(contexto, _erro(contexto, *falha), true);
    co_return;
  }
  const auto vale = textoDe(resposta, "vale");
  const auto previa = resposta.is_object() ? resposta.find("previa") : resposta.end();
  // "mesma" is tested first, so no switch is offered to the account already in use. Otherwise both
  // the preview and its "vale" are needed, since the vale is what /auth/trocar receives later.
  if (verdade(resposta, "mesma")) componentes::toast(contexto, _t(contexto, QString::fromLatin1("ja_nessa_conta")));
  else if (previa != resposta.end() && previa->is_object() && vale) co_await _previaETroca(contexto, *previa, *vale, QString::fromLatin1("email"));
  else componentes::toast(contexto, _t(contexto, QString::fromLatin1("erro_generico")), true);
}

// Adds a sign-in method to the current account. E-mail opens the sign-up form and finishes there;
// a provider gives a credential that _social sends with the intent "vincular".
QCoro::Task<> FluxoContaJogo::vincular(QWidget* contexto, QString metodo) {
  const QPointer<QWidget> vivo(contexto);
  if (metodo == QLatin1String("email")) {
    co_await ponte->vincularEmail(contexto);
    co_return;
  }
  const std::optional<Json> credencial = co_await ponte->credencial(metodo, QString::fromLatin1("link"));
  if (credencial && vivo) co_await _social(contexto, metodo, *credencial, QString::fromLatin1("vincular"));
}

// Sends a provider credential with its intent and acts on the answer. Success means the same
// account, a new link or a token to open; a refusal may lead to the terms panel, to a preview of
// the other account or to a proof of ownership.
QCoro::Task<> FluxoContaJogo::_social(QWidget* contexto, QString metodo, Json credencial, QString intencao) {
  const QPointer<QWidget> vivo(contexto);
  const int g = ponte->identidadeAtual();
  const auto mesmaSessao = [&] { return vivo && ponte->identidadeAtual() == g; };
  Json corpo = credencial.is_object() ? credencial : Json::object();
  corpo["intencao"] = intencao.toStdString();
  std::optional<Json> resposta;
  std::optional<ErroContaJogo> falha;
  try {
    resposta = co_await ponte->post(QString::fromLatin1("/auth/social"), corpo);
  } catch (const ErroContaJogo& e) {
    falha = e;
  }
  if (falha) {
    if (!mesmaSessao()) co_return;
    if (falha->status == 428 && falha->codigo == QLatin1String("acceptance_required")) {
      // Copied before the reset, which destroys the original. With `falha` empty, an accepted
      // answer joins the normal success path below, and a second refusal fills it again.
      const ErroContaJogo aceite = *falha;
      falha.reset();
      try {
        resposta = co_await ponte->concluirAceiteSocial(contexto, aceite);
      } catch (const ErroContaJogo& e) {
        falha = e;
      }
    }
  }
  if (!falha) {
    if (!mesmaSessao() || !resposta) co_return;  // no answer: the acceptance panel was closed
    try {
      if (verdade(*resposta, "mesma")) {
        componentes::toast(contexto, _t(contexto, QString::fromLatin1("ja_nessa_conta")));
      } else if (verdade(*resposta, "vinculada")) {
        // The account is reloaded before the notice, so its list of methods is already current
        // when the player reads that the link worked. A failure here falls through to the error
        // handling below.
        co_await ponte->recarregarConta();
        if (vivo) componentes::toast(contexto, _t(contexto, QString::fromLatin1("vinculado_ok"), {{QString::fromLatin1("p"), nomeProvedor(metodo)}}));
      } else if (resposta->is_object() && resposta->contains("token")) {
        co_await ponte->abrirSessao(*resposta);
      }
    } catch (const ErroContaJogo& e) {
      falha = e;
    }
    if (!falha) co_return;
  }
  if (!vivo) co_return;
  const QString& codigo = falha->codigo;
  // The credential belongs to another account. The refusal carries that account's preview and
  // vale, so the player is offered a switch instead of a bare error.
  if (codigo == QLatin1String("social_de_outra_conta")) {
    const auto previa = falha->corpo.find("previa");
    const auto vale = textoDe(falha->corpo, "vale");
    if (previa != falha->corpo.end() && previa->is_object() && vale) co_await _previaETroca(contexto, *previa, *vale, metodo);
    else componentes::toast(contexto, _erro(contexto, *falha), true);
  } else if (codigo == QLatin1String("social_sem_conta")) {
    componentes::toast(contexto, _t(contexto, QString::fromLatin1("sem_conta")));
  } else if (codigo == QLatin1String("vincular_com_prova") || codigo == QLatin1String("link_required")) {
    co_await ponte->provaDeDono(contexto, falha->corpo);
  } else {
    componentes::toast(contexto, _erro(contexto, *falha), true);
  }
}

// Shows the other account beside the local one and, if the player chooses it, exchanges the vale
// for its session. Until that choice nothing is stored and no switch is requested.
QCoro::Task<> FluxoContaJogo::_previaETroca(QWidget* contexto, Json previa, QString vale, QString metodo) {
  const QPointer<QWidget> vivo(contexto);
  const int g = ponte->identidadeAtual();
  const auto mesmaSessao = [&] { return vivo && ponte->identidadeAtual() == g; };
  // Taken before the dialog and reused for the guest's return record, so what is stored matches
  // what the player was shown.
  const ResumoConta local = ponte->resumoLocal();
  ResumoConta conta;
  try {
    conta = ResumoConta::daPrevia(previa, ponte->rotulosResumo());
  } catch (const std::invalid_argument&) {
    // A preview of the wrong shape: say so instead of showing half an account.
    componentes::toast(contexto, _t(contexto, QString::fromLatin1("erro_generico")), true);
    co_return;
  }
  PonteContaJogo* p = ponte.get();
  ConstrutorAvatar avatar = [p](const ResumoConta& r) { return p->avatarPrevia(r); };
  const std::optional<EscolhaPrevia> escolha = co_await mostrarPreviaConta(contexto, std::move(avatar), conta, local, metodo);
  if (!escolha || !mesmaSessao()) co_return;
  if (*escolha == EscolhaPrevia::ficarAqui) {
    if (ponte->convidado()) componentes::toast(contexto, _t(contexto, QString::fromLatin1("ficar_dica")));
    co_return;
  }
  std::optional<ErroContaJogo> falha;
  try {
    if (ponte->convidado()) {
      // The guest's progress is kept on the device before the session changes.
      co_await _guardarConvidado(local);
      if (!mesmaSessao()) co_return;
    }
    const Json resposta = co_await ponte->post(QString::fromLatin1("/auth/trocar"), corpoCom("vale", vale));
    if (!mesmaSessao()) co_return;
    co_await ponte->abrirSessao(resposta);
    // Only the widget is checked: the session was just replaced on purpose, so `g` no longer
    // describes the one in use.
    if (vivo) componentes::toast(contexto, _t(contexto, QString::fromLatin1("trocou_ok"), {{QString::fromLatin1("n"), conta.nome}}));
  } catch (const ErroContaJogo& e) {
    falha = e;
  }
  if (!falha || !vivo) co_return;
  // The busy signal may be in the error's code or in the body's "code" field, and both lead to the
  // wait for the other device.
  if (falha->status == 409 && (falha->codigo == QLatin1String("session_busy") || textoDe(falha->corpo, "code") == QString::fromLatin1("session_busy")))
    co_await ponte->sessaoOcupada(contexto, falha->corpo);
  else componentes::toast(contexto, _erro(contexto, *falha), true);
}

// Builds the warning a guest sees before signing out. The buttons answer through `fechar` with
// "sair", "vincular" or an empty string for cancel, and sair compares against exactly these words.
QWidget* painelSairConvidado(QWidget* contexto, std::function<void(QString)> fechar) {
  const ContaJogoEscopo::Ambiente amb = ContaJogoEscopo::de(contexto);
  const auto tx = [&amb](const char* chave) { return TextosConta::t(QString::fromLatin1(chave), amb.idioma); };
  auto* corpo = new QWidget;
  // The 500 matches the panel width set in sair, leaving a minimum of 468 for the content; change
  // the two together.
  corpo->setMinimumWidth(500 - 32);
  auto* l = new QVBoxLayout(corpo);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(12);
  l->addWidget(new CabecalhoPainel(tx("sair_convidado_titulo")));
  auto* texto = new TextoVorane(tx("sair_convidado_txt"), amb.tema.estilo(13.5, amb.tema.texto, 500));
  texto->setObjectName(QString::fromLatin1("sair-convidado-txt"));
  l->addWidget(texto);
  auto* linha = new QHBoxLayout;
  linha->setSpacing(8);
  linha->addStretch(1);
  linha->addWidget(new BotaoConta({.rotulo = tx("cancelar"), .aoTocar = [fechar] { fechar(QString()); }, .tipo = TipoBotaoConta::texto,
                                   .chave = QString::fromLatin1("conta-sair-cancelar")}));
  linha->addWidget(new BotaoConta({.rotulo = tx("sair_mesmo"), .aoTocar = [fechar] { fechar(QString::fromLatin1("sair")); },
                                   .tipo = TipoBotaoConta::perigo, .chave = QString::fromLatin1("conta-sair-mesmo")}));
  linha->addWidget(new BotaoConta({.rotulo = tx("vincular_antes"), .aoTocar = [fechar] { fechar(QString::fromLatin1("vincular")); },
                                   .tipo = TipoBotaoConta::primario, .chave = QString::fromLatin1("conta-vincular-antes")}));
  l->addLayout(linha);
  // The panel gets its own scope with the caller's theme and language, because the buttons inside
  // take their look from the nearest one.
  auto* escopo = new ContaJogoEscopo(amb.tema, amb.idioma, corpo);
  escopo->setObjectName(QString::fromLatin1("painel-sair-convidado"));
  return escopo;
}

// A signed-in account runs `acaoSair` at once. A guest is asked first and may link a method
// instead; leaving is allowed only after the return record is stored.
QCoro::Task<> FluxoContaJogo::sair(QWidget* contexto, AcaoSair acaoSair) {
  if (!ponte->convidado()) {
    if (acaoSair) co_await acaoSair();
    co_return;
  }
  const QPointer<QWidget> vivo(contexto);
  const int g = ponte->identidadeAtual();
  const auto mesmaSessao = [&] { return vivo && ponte->identidadeAtual() == g; };
  componentes::OpcoesAbrirPainel opcoes;
  opcoes.largura = 500;
  std::function<QWidget*(std::function<void(QString)>)> construir = [contexto](std::function<void(QString)> fechar) {
    return painelSairConvidado(contexto, std::move(fechar));
  };
  const std::optional<QString> valor = co_await componentes::abrirPainel<QString>(contexto, std::move(construir), opcoes);
  // Closing the panel gives none and the cancel button gives an empty string; both leave the guest
  // as before.
  if (!valor || valor->isEmpty() || !mesmaSessao()) co_return;
  if (*valor == QLatin1String("vincular")) {
    const std::optional<QString> metodo = co_await _escolherProvedor(contexto);
    if (metodo && mesmaSessao()) co_await vincular(contexto, *metodo);
    co_return;
  }
  std::optional<ErroContaJogo> falha;
  try {
    co_await _guardarConvidado(ponte->resumoLocal());
  } catch (const ErroContaJogo& e) {
    falha = e;
  }
  if (falha) {
    // Without a kept return the guest stays signed in.
    if (vivo) componentes::toast(contexto, _erro(contexto, *falha), true);
    co_return;
  }
  // Checked again because storing the record waited on the network and the device. If the session
  // changed meanwhile, signing out would end the wrong one.
  if (mesmaSessao() && acaoSair) co_await acaoSair();
}

// Asks the server for the guest's return value and stores it with the summary. A reply without a
// usable "volta" counts as a failure, so callers do not give up a guest they could not restore.
QCoro::Task<> FluxoContaJogo::_guardarConvidado(ResumoConta resumo) {
  const Json r = co_await ponte->post(QString::fromLatin1("/auth/convidado/guardar"), Json::object());
  const auto volta = textoDe(r, "volta");
  if (!volta || volta->isEmpty()) throw ErroContaJogo(QString::fromLatin1("volta_indisponivel"), 0);
  co_await guardarVolta(*volta, std::move(resumo));
}

QCoro::Task<> FluxoContaJogo::guardarVolta(QString volta, ResumoConta resumo) {
  const Json registro = registroVolta(volta, resumo);
  bool gravou = false;
  try {
    const QString chave = _chaveVolta();
    const QString texto = QString::fromStdString(registro.dump());
    // Without a store the expression stops at false and nothing is awaited. A refused write and an
    // exception end the same way, as "volta_indisponivel", so returning normally means the record
    // was written.
    gravou = armazenamento && co_await armazenamento->gravar(chave, texto);
  } catch (const std::exception&) {
    gravou = false;
  }
  if (!gravou) throw ErroContaJogo(QString::fromLatin1("volta_indisponivel"), 0);
}

// None means there is no store or no record; an exception means a record that cannot be read. Both
// callers stop quietly in either case.
QCoro::Task<std::optional<Json>> FluxoContaJogo::_lerVolta() {
  if (!armazenamento) co_return std::nullopt;
  const std::optional<QString> texto = co_await armazenamento->ler(_chaveVolta());
  if (!texto) co_return std::nullopt;
  // With exceptions switched off the parser returns a discarded value for broken text, which the
  // next line turns into this function's own error.
  Json j = Json::parse(texto->toStdString(), nullptr, false);
  if (j.is_discarded() || !j.is_object()) throw std::invalid_argument("registro de volta ilegível");
  co_return j;
}

// Store errors are swallowed: by the time this runs the return has already succeeded or been
// refused, and a leftover record must not change that outcome.
QCoro::Task<> FluxoContaJogo::_limparVolta() {
  if (!armazenamento) co_return;
  try {
    co_await armazenamento->apagar(_chaveVolta());
  } catch (const std::exception&) {
  }
}

// Gives the saved guest's summary for display, without contacting the server. The check is strict:
// one field of the wrong type discards the whole record rather than showing part of it.
QCoro::Task<std::optional<ResumoConta>> FluxoContaJogo::convidadoGuardado() {
  std::optional<Json> registro;
  try {
    registro = co_await _lerVolta();
  } catch (const std::exception&) {
    co_return std::nullopt;
  }
  if (!registro) co_return std::nullopt;
  const Json& r = *registro;
  const auto campo = [&r](const char* nome) -> const Json* {
    const auto it = r.find(nome);
    return it == r.end() || it->is_null() ? nullptr : &*it;
  };
  ResumoConta resumo;
  const Json* volta = campo("volta");
  if (!volta || !volta->is_string()) co_return std::nullopt;
  if (const Json* nome = campo("nome")) {
    if (!nome->is_string()) co_return std::nullopt;
    resumo.nome = QString::fromStdString(nome->get<std::string>());
  }
  if (const Json* nivel = campo("nivel")) {
    if (!nivel->is_number()) co_return std::nullopt;
    const double n = nivel->get<double>();
    // Converting a double outside the range of int is undefined in C++, so the limits are tested
    // before the cast. A stored 7.9 becomes 7, while 3000000000 rejects the record.
    if (!std::isfinite(n) || n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) co_return std::nullopt;
    resumo.nivel = static_cast<int>(std::trunc(n));
  }
  for (const auto& [nome, destino] : {std::pair{"inicial", &resumo.inicial}, std::pair{"cor", &resumo.cor}}) {
    if (const Json* v = campo(nome)) {
      if (!v->is_string()) co_return std::nullopt;
      *destino = QString::fromStdString(v->get<std::string>());
    }
  }
  resumo.convidado = true;
  co_return resumo;
}

// Exchanges the stored return value for the guest's session. A missing or unreadable record ends
// it without a message.
QCoro::Task<> FluxoContaJogo::voltarConvidado(QWidget* contexto) {
  const QPointer<QWidget> vivo(contexto);
  std::optional<Json> registro;
  try {
    registro = co_await _lerVolta();
  } catch (const std::exception&) {
    co_return;
  }
  const std::optional<QString> volta = registro ? textoDe(*registro, "volta") : std::nullopt;
  if (!volta || volta->isEmpty() || !vivo) co_return;
  // A guest cannot return to a saved guest.
  if (ponte->convidado()) co_return;
  std::optional<ErroContaJogo> falha;
  bool outraFalha = false;
  try {
    const Json resposta = co_await ponte->post(QString::fromLatin1("/auth/convidado/voltar"), corpoCom("volta", *volta));
    co_await ponte->abrirSessao(resposta);
    // Deleted only once the session is open. If the request or the opening fails, the record stays
    // and the player can try again.
    co_await _limparVolta();
  } catch (const ErroContaJogo& e) {
    falha = e;
  } catch (const std::exception&) {
    // These errors carry no code to translate, so they get the generic message and leave the
    // record in place.
    outraFalha = true;
  }
  if (outraFalha) {
    if (vivo) componentes::toast(contexto, _t(contexto, QString::fromLatin1("erro_generico")), true);
    co_return;
  }
  if (!falha || !vivo) co_return;
  if (falha->status == 409 && falha->codigo == QLatin1String("session_busy")) {
    co_await ponte->sessaoOcupada(contexto, falha->corpo);
  } else if (falha->codigo == QLatin1String("volta_invalida")) {
    // The server no longer accepts this value, so trying again could not help and the record is
    // removed. Other failures, such as a lost connection, keep it.
    co_await _limparVolta();
    if (vivo) componentes::toast(contexto, _t(contexto, QString::fromLatin1("volta_expirou")), true);
  } else {
    componentes::toast(contexto, _erro(contexto, *falha), true);
  }
}
