// Account and session operations of the app state: sign-in in its forms, the session switch of
// the account flow, the device hand-off in both directions, sign-out, the clean-up after an
// account deletion, the conduct review, the offline retry and the wording of a queue block.
//
// No secret (passwords, tokens, hand-off secrets) is ever logged here.
#include "src/estado/jogo.hpp"

#include "src/l10n/textos.hpp"

#include <QDateTime>

#include <algorithm>
#include <array>
#include <exception>
#include <string_view>
#include <utility>

namespace {

using namespace std::chrono_literals;

// Hand-off answers that end the wait without a session.
constexpr std::array<std::string_view, 4> trocaRecusada = {"refused", "kept", "expired", "cancelled"};

bool verdadeiro(const Json& m, const char* chave) {
  const auto it = m.find(chave);
  return it != m.end() && it->is_boolean() && it->get<bool>();
}

// A member as text: a text as it is, another value in its JSON form; none when absent or null.
std::optional<QString> textoDe(const Json& m, const char* chave) {
  if (!m.is_object()) return std::nullopt;
  const auto it = m.find(chave);
  if (it == m.end() || it->is_null()) return std::nullopt;
  return it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString::fromStdString(it->dump());
}

// The session token of an answer: a text that is not empty.
std::optional<QString> tokenDe(const Json& resposta) {
  const auto it = resposta.find("token");
  if (it == resposta.end() || !it->is_string() || it->get_ref<const std::string&>().empty()) return std::nullopt;
  return QString::fromStdString(it->get<std::string>());
}

// Whether a session answer is for the player whose profile is given (same, non-empty "id").
bool mesmoJogador(const Json& resposta, const Json& perfil) {
  const auto jogador = resposta.find("jogador");
  if (jogador == resposta.end() || !jogador->is_object()) return false;
  const std::optional<QString> novo = textoDe(*jogador, "id");
  const std::optional<QString> atual = textoDe(perfil, "id");
  return novo && atual && !novo->isEmpty() && *novo == *atual;
}

// Request bodies (built outside the coroutines: g++ 12 mishandles JSON temporaries in them).

Json corpoEntrada(const QString& email, const QString& senha) {
  return Json{{"email", email.toStdString()}, {"senha", senha.toStdString()}};
}

Json corpoCadastro(const QString& email, const QString& senha, const QString& nome, const std::optional<Json>& documentos) {
  Json corpo = {{"email", email.toStdString()}, {"senha", senha.toStdString()}, {"nome", nome.toStdString()}, {"aceite", true}};
  if (documentos) corpo["documentos_aceitos"] = *documentos;
  return corpo;
}

Json corpoRedefinir(const QString& email, const QString& codigo, const QString& senha) {
  return Json{{"email", email.toStdString()}, {"codigo", codigo.toStdString()}, {"senha", senha.toStdString()}};
}

Json corpoSocial(const QString& vale, const std::optional<QString>& senha, const std::optional<QString>& codigo) {
  Json corpo = {{"vale", vale.toStdString()}};
  if (senha) corpo["senha"] = senha->toStdString();
  if (codigo) corpo["codigo"] = codigo->toStdString();
  return corpo;
}

// The hand-off ticket goes back to the server unchanged.
Json corpoTroca(const Json& ticket) {
  Json corpo = Json::object();
  for (const char* chave : {"id", "secret"}) {
    const auto it = ticket.is_object() ? ticket.find(chave) : ticket.end();
    corpo[chave] = ticket.is_object() && it != ticket.end() ? *it : Json();
  }
  return corpo;
}

Json corpoDecisao(const Json& pedido, bool liberar) {
  const auto id = pedido.is_object() ? pedido.find("id") : pedido.end();
  Json corpo = Json::object();
  corpo["handoffId"] = pedido.is_object() && id != pedido.end() ? *id : Json();
  corpo["decision"] = liberar ? "release" : "keep";
  return corpo;
}

}  // namespace

// Opening a session

QCoro::Task<Json> Jogo::_abrir(Json resposta) {
  // An answer without a token opens nothing (and stops nothing). No session existed, so it is no
  // lost session: a sign-in answer that cannot be read is the generic failure.
  const std::optional<QString> token = tokenDe(resposta);
  if (!token) throw ApiErro(QStringLiteral("entrada_ilegivel"), 200);
  _desligar();
  co_await _encerrarAvaliacao();
  co_await api.salvarToken(token);
  co_await atualizar();
  co_return resposta;
}

QCoro::Task<Json> Jogo::entrar(QString email, QString senha) {
  // The texts leave the parameters before the first wait: this compiler destroys by-value
  // coroutine parameters a second time when a wait ends in an exception, which is harmless
  // only for empty strings.
  const QString e = std::exchange(email, QString());
  const QString s = std::exchange(senha, QString());
  const Json corpo = corpoEntrada(e, s);
  const Json resposta = co_await api.post(QStringLiteral("/auth/login"), corpo);
  const Json aberta = co_await _abrir(resposta);
  co_return aberta;
}

QCoro::Task<Json> Jogo::cadastrar(QString email, QString senha, QString nome, std::optional<Json> documentosAceitos) {
  // As in `entrar`: the parameters are emptied before the first wait.
  const QString e = std::exchange(email, QString());
  const QString s = std::exchange(senha, QString());
  const QString n = std::exchange(nome, QString());
  const std::optional<Json> aceite = std::exchange(documentosAceitos, std::nullopt);
  const Json corpo = corpoCadastro(e, s, n, aceite);
  const Json resposta = co_await api.post(QStringLiteral("/auth/cadastro"), corpo);
  confirmarEmail = verdadeiro(resposta, "confirmar_email");
  // "vinculada": the e-mail was attached to the account already signed in.
  if (verdadeiro(resposta, "vinculada")) {
    co_await atualizar();
    co_return resposta;
  }
  const Json aberta = co_await _abrir(resposta);
  co_return aberta;
}

QCoro::Task<Json> Jogo::redefinirSenha(QString email, QString codigo, QString senha) {
  const Json corpo = corpoRedefinir(email, codigo, senha);
  const Json resposta = co_await api.post(QStringLiteral("/auth/redefinir"), corpo);
  const Json aberta = co_await _abrir(resposta);
  co_return aberta;
}

QCoro::Task<Json> Jogo::entrarConvidado() {
  const Json corpo = Json::object();
  const Json resposta = co_await api.post(QStringLiteral("/auth/convidado"), corpo);
  const Json aberta = co_await _abrir(resposta);
  co_return aberta;
}

QCoro::Task<Json> Jogo::confirmarSocial(QString vale, std::optional<QString> senha, std::optional<QString> codigo) {
  const Json corpo = corpoSocial(vale, senha, codigo);
  const Json resposta = co_await api.post(QStringLiteral("/auth/social/confirmar"), corpo);
  const Json aberta = co_await _abrir(resposta);
  co_return aberta;
}

QCoro::Task<Json> Jogo::concluirEntradaSocial(Json resposta) {
  if (verdadeiro(resposta, "vinculada")) {
    co_await atualizar();
    co_return resposta;
  }
  const Json aberta = co_await _abrir(resposta);
  co_return aberta;
}

QCoro::Task<> Jogo::abrirSessaoDeConta(Json resposta) {
  if (!tokenDe(resposta)) throw ApiErro(QStringLiteral("sessao_invalida"), 401);
  const int g = api.geracaoSessao();

  // Another player's session ends on the server first; the same player keeps it.
  if (logado() && !mesmoJogador(resposta, perfil())) {
    co_await _encerrarAvaliacao();
    if (_fila && _fila->estado != EstadoFila::parada) co_await _fila->sair();
    _desligar();
    api._exigirSessao(g);
    const std::optional<Json> semCorpo;
    co_await api.cru(QStringLiteral("POST"), QStringLiteral("/session/logout"), semCorpo, prazoLogoutTroca);
  }
  api._exigirSessao(g);

  // No notification between the old state and the new one, unless the new one fails to load.
  handoff.reset();
  motivoSaida.reset();
  jogoLimpo.reset();
  condutaAuto.reset();
  confirmarEmail = false;
  estado.reset();
  std::exception_ptr falha;
  try {
    co_await _abrir(resposta);
  } catch (...) {
    falha = std::current_exception();
  }
  if (!estado) emit mudou();
  if (falha) std::rethrow_exception(falha);
}

// Device hand-off

QCoro::Task<bool> Jogo::esperarTroca(Json ticket, AbrirSessao aoLiberar) {
  const std::optional<Json> corpo = corpoTroca(ticket);
  bool semResposta = false;
  for (int rodada = 1; rodada <= rodadasTroca; ++rodada) {
    const Api::Resposta r = co_await api.cru(QStringLiteral("POST"), QStringLiteral("/session/handoff/poll"), corpo, prazoTroca);
    const std::optional<QString> situacao = textoDe(r.corpo, "status");
    if (r.status == 200 && situacao == QLatin1String("granted")) {
      const Json sessao = r.corpo;
      if (aoLiberar)
        co_await aoLiberar(sessao);
      else
        co_await _abrir(sessao);
      co_return true;
    }
    if (r.status == 404) co_return false;
    if (situacao && std::find(trocaRecusada.begin(), trocaRecusada.end(), situacao->toStdString()) != trocaRecusada.end())
      co_return false;
    // No decision yet (or no answer): the next round, after a pause.
    semResposta = r.status == 0;
    if (rodada < rodadasTroca) co_await _relogio.esperar(esperaTroca);
  }
  // Nobody refused: the server could not be reached. Say so rather than "the other device kept it".
  if (semResposta) throw ApiErro(QStringLiteral("sem_rede"), 0);
  co_return false;
}

QCoro::Task<> Jogo::responderTroca(bool liberar) {
  const std::optional<Json> pedido = std::exchange(handoff, std::nullopt);
  emit mudou();
  if (!pedido) co_return;
  const std::optional<Json> corpo = corpoDecisao(*pedido, liberar);
  co_await api.cru(QStringLiteral("POST"), QStringLiteral("/session/answer"), corpo, prazoTroca);
}

// Closing a session

QCoro::Task<> Jogo::sair() {
  jogoLimpo.reset();
  condutaAuto.reset();
  co_await _encerrarAvaliacao();
  if (_fila && _fila->estado != EstadoFila::parada) {
    try {
      co_await _fila->sair();
    } catch (...) {
    }
  }
  try {
    const Json vazio = Json::object();
    co_await api.post(QStringLiteral("/session/logout"), vazio);
  } catch (...) {
    // Signing out never fails: the local session ends whatever the server answered.
  }
  _desligar();
  const std::optional<QString> nenhum;
  co_await api.salvarToken(nenhum);
  estado.reset();
  emit mudou();
}

void Jogo::contaExcluida() {
  _semEsperar(_encerrarAvaliacao());
  if (_fila) _fila->descartarLocal();
  _desligar();
  // The token is dropped at once; only erasing the stored copy runs on its own.
  _semEsperar(api.salvarToken(std::nullopt));
  estado.reset();
  emit mudou();
}

// Blocks and the offline retry

QCoro::Task<> Jogo::reverConduta() {
  const Json resposta = co_await api.get(QStringLiteral("/conduta/minha"));
  if (!verdadeiro(resposta, "pode_jogar")) co_return;
  condutaAuto.reset();
  co_await atualizar();
  emit mudou();
}

QCoro::Task<bool> Jogo::tentarDeNovo() {
  std::optional<int> recusa;
  try {
    co_await atualizar();
  } catch (const ApiErro& e) {
    recusa = e.status;
  }
  if (!recusa) {
    servidorFora = false;
    emit mudou();
    co_return true;
  }
  if (*recusa == 401 || *recusa == 403) {
    const std::optional<QString> nenhum;
    co_await api.salvarToken(nenhum);
    servidorFora = false;
    emit mudou();
  }
  co_return false;
}

std::optional<QString> Jogo::textoBloqueio(const Textos& textos) const {
  const Json mapaConduta = conduta();
  const auto b = mapaConduta.find("bloqueio");
  const Json bloqueio = _mapa(b != mapaConduta.end() ? &*b : nullptr);
  const QString codigo = textoDe(bloqueio, "codigo").value_or(QString());
  if (codigo == QLatin1String("fila_bloqueada")) {
    qint64 segundos = 0;
    if (const std::optional<QString> ate = textoDe(bloqueio, "ate")) {
      const QDateTime fim = QDateTime::fromString(*ate, Qt::ISODateWithMs);
      if (fim.isValid()) segundos = (fim.toMSecsSinceEpoch() - _relogio.agoraMs()) / 1000;
    }
    if (segundos <= 0) return std::nullopt;
    const QString x = segundos < 3600 ? QString::number((segundos + 59) / 60) + QStringLiteral(" min")
                                      : QString::number((segundos + 3599) / 3600) + QStringLiteral(" h");
    return textos.t(QStringLiteral("bloqueio_fila_x"), {{QStringLiteral("x"), x}});
  }
  if (codigo == QLatin1String("ranqueada_suspensa")) return textos.t(QStringLiteral("bloqueio_ranqueada"));
  if (codigo == QLatin1String("banido_partidas")) return textos.t(QStringLiteral("bloqueio_ban"));
  if (codigo == QLatin1String("conduta_baixa")) return textos.t(QStringLiteral("bloqueio_nota"));
  return std::nullopt;
}
