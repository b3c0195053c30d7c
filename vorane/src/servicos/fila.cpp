/*
 * Enters the matchmaking queue, follows it by polling and turns the replies into the public fields
 * that screens read. `entrar` and `acompanhar` both finish in `_comecar`, which launches `_laco`;
 * the loop gives each usable reply to `_lerEstado`, which passes an open check to `_lerAceite` and
 * a ready match to `_pronta`. Failures meet in `_falhar`, which runs the local alternative or
 * stops with a code. `aceitar` works beside the loop and shares `aceite` with it. After a
 * suspension, a coroutine that still needs the fields first tests that the object lives and that
 * `geracao` has not moved.
 */
#include "src/servicos/fila.hpp"

#include <QDebug>
#include <QPointer>

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <limits>
#include <string_view>

namespace {

using namespace std::chrono_literals;

// Bounds of the numbers the queue reads from the server; a value outside them counts as absent.
constexpr int maxJogadores = 10'000;
constexpr int maxSegundos = 10'000'000;
constexpr int maxJanelaS = 3'600;
// Derived from the bound in seconds so the two limits agree: 3'600 s gives 3'600'000 ms, which
// still fits an int.
constexpr int maxRestanteMs = maxJanelaS * 1000;

// Error codes that allow the local alternative. `_laco` itself fails with "sem_rede", so a run of
// failed polls qualifies as well.
constexpr std::array<std::string_view, 4> codigosTreinoIndisponivel = {
    "desktop_fila_atualizando", "sem_rede", "servidor_indisponivel", "treino_atualizando"};

const QString caminhoEstado = QStringLiteral("/fila/estado");
const QString caminhoEstadoEsperando = QStringLiteral("/fila/estado?esperar_ms=2500");

// A number of the reply truncated to an integer when it is finite and, truncated, within
// [min, max]; none otherwise (absent, not a number, out of range).
std::optional<int> inteiroDaFila(const Json& m, const char* chave, int min, int max) {
  const auto it = m.find(chave);
  if (it == m.end() || !it->is_number()) return std::nullopt;
  // Truncating before the range test means -0.5 becomes zero and passes a minimum of 0. The test
  // must precede the cast, because converting a double that an int cannot hold is undefined.
  const double v = std::trunc(it->get<double>());
  if (!std::isfinite(v) || v < min || v > max) return std::nullopt;
  return static_cast<int>(v);
}

// Only a JSON true counts; an absent key, a 1 or the text "true" all give false.
bool verdadeiroDaFila(const Json& m, const char* chave) {
  const auto it = m.find(chave);
  return it != m.end() && it->is_boolean() && it->get<bool>();
}

// Not the negation of `verdadeiroDaFila`: an absent key gives false in both, so a reply without
// "ok" is not taken as a refusal.
bool falsoDaFila(const Json& m, const char* chave) {
  const auto it = m.find(chave);
  return it != m.end() && it->is_boolean() && !it->get<bool>();
}

// The pointer refers into `m`, so it is usable only while `m` lives unchanged.
const Json* objetoDaFila(const Json& m, const char* chave) {
  const auto it = m.find(chave);
  return it != m.end() && it->is_object() ? &*it : nullptr;
}

// A value of the reply as text ("null" when absent).
QString textoDaFila(const Json& m, const char* chave) {
  const auto it = m.find(chave);
  if (it == m.end()) return QStringLiteral("null");
  return it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString::fromStdString(it->dump());
}

// The bodies of the entry and the accept answer. (Built outside the coroutines: g++ 12
// mishandles list-initialised JSON temporaries inside them.)
Json corpoEntrada(const QString& modo, const std::optional<TreinoConfig>& treino, std::optional<int> dificuldade) {
  Json corpo = {{"modo", modo.toStdString()}};
  if (dificuldade) corpo["dificuldade"] = *dificuldade;
  // The setup travels only in "treino" mode, while the difficulty above is sent for whichever mode
  // was given one.
  if (modo == QLatin1String("treino") && treino) corpo["treino"] = treino->paraServidor();
  return corpo;
}

Json corpoAceite(bool resposta) {
  return Json{{"aceitar", resposta}};
}

// The fallback of an entry: runs only while the session of the entry lasts.
QCoro::Task<> continuarNaMesmaSessao(QPointer<Api> api, int sessao, Fila::Alternativa continuar) {
  // The session is compared when the fallback runs, not when it is prepared, so a change of
  // session in between makes this do nothing.
  if (api && api->geracaoSessao() == sessao) co_await continuar();
}

}  // namespace

// AceiteFila

int AceiteFila::restanteS(qint64 agoraMs) const {
  // Clamping before rounding keeps a clock that moved back from showing more than the window. With
  // `totalS` 10, 9'001 ms left gives 10, 9'000 gives 9, 1 gives 1, and a past deadline gives 0.
  const qint64 ms = std::clamp<qint64>(expiraEm - agoraMs, 0, static_cast<qint64>(std::max(totalS, 0)) * 1000);
  return static_cast<int>((ms + 999) / 1000);
}

// Unlike `restanteS` this is not rounded, so a bar can move smoothly: 2'500 ms left of 10 s gives
// 0.25. The early return avoids a division by zero.
double AceiteFila::fracao(qint64 agoraMs) const {
  if (totalS < 1) return 0.0;
  const double f = static_cast<double>(expiraEm - agoraMs) / (static_cast<double>(totalS) * 1000.0);
  return std::clamp(f, 0.0, 1.0);
}

// Fila

Fila::Fila(Api& api_, const Relogio& relogio, QObject* pai)
    : QObject(pai), api(api_), inicioLocal(relogio.agoraMs()), _relogio(relogio) {}

Fila::~Fila() {
  // A loop still waiting for its request ends when it resumes.
  ++geracao;
}

// With a server count of 40 and 3'700 ms since it arrived, the result is 43. A clock that moved
// back adds nothing, and the sum is capped at the largest int.
int Fila::esperaS() const {
  const qint64 decorridos = std::max<qint64>(0, (_relogio.agoraMs() - inicioLocal) / 1000);
  return static_cast<int>(std::min<qint64>(esperaBaseS + decorridos, std::numeric_limits<int>::max()));
}

// Comparing ids rather than testing for a value lets an id left over from an earlier check count
// for nothing.
bool Fila::respondendoAceite() const {
  return aceite && aceiteEnviando && *aceiteEnviando == aceite->id;
}

bool Fila::servicoDeTreinoIndisponivel(const QString& codigo, std::optional<int> status) {
  // A status of 500 or above is enough whatever the code says; without a status only the listed
  // codes decide.
  if (status && *status >= 500) return true;
  const std::string c = codigo.toStdString();
  return std::find(codigosTreinoIndisponivel.begin(), codigosTreinoIndisponivel.end(), c) !=
         codigosTreinoIndisponivel.end();
}

QCoro::Task<> Fila::entrar(QString modo_, std::optional<TreinoConfig> treino, Alternativa continuarEmTreinoLocal,
                           std::optional<int> dificuldade) {
  // A call while an entry or a search is under way is dropped silently, so a double press sends
  // one request.
  if (estado != EstadoFila::parada && estado != EstadoFila::pronta) co_return;
  const bool treinoOuIa = modo_ == QLatin1String("treino") || modo_ == QLatin1String("ia");
  // Refused before any request and before `modo` changes; a missing account and a missing setup
  // share the same code.
  if ((treinoOuIa && !api.token()) || (modo_ == QLatin1String("treino") && !treino)) {
    _parar(QStringLiteral("treino_exige_conta"), Json::object());
    co_return;
  }

  modo = modo_;
  erro.reset();
  erroStatus.reset();
  partidaPronta.reset();
  aceite.reset();
  voltouAoTopo = false;
  saiuPeloUsuario = false;
  estado = EstadoFila::entrando;
  inicioLocal = _relogio.agoraMs();
  esperaBaseS = 0;
  emit mudou();

  // Taken before the request, so that a `sair` during the entry makes this number stale and the
  // answer is discarded below.
  const int g = ++geracao;
  Alternativa alternativa;
  if (modo == QLatin1String("ia") && continuarEmTreinoLocal) {
    // The lambda is not a coroutine itself: it passes its captures by value to a free coroutine,
    // whose frame then owns them. The fallback therefore does not depend on this closure staying
    // alive.
    alternativa = [cliente = QPointer<Api>(&api), sessao = api.geracaoSessao(), continuar = continuarEmTreinoLocal] {
      return continuarNaMesmaSessao(cliente, sessao, continuar);
    };
  }

  Json corpo = corpoEntrada(modo, treino, dificuldade);
  const Api::Prazo prazo = treino ? prazoEntradaTreino : Api::prazoPadrao;

  QPointer<Fila> vivo(this);
  // C++ does not allow `co_await` inside a catch handler, so the error is copied out and dealt
  // with after the block.
  std::optional<ApiErro> falha;
  try {
    co_await api.post(QStringLiteral("/fila/entrar"), std::move(corpo), prazo);
  } catch (const ApiErro& e) {
    falha = e;
  }
  // `vivo` must be tested first, since reading `geracao` of a destroyed queue would be invalid.
  if (!vivo || geracao != g) co_return;

  // "ja_na_fila" counts as success: the player is already queued, so the loop simply starts
  // following that place.
  if (falha && falha->codigo != QLatin1String("ja_na_fila")) {
    // The error body can carry the running match, which then goes straight to ready. Without that
    // object the code is treated as an ordinary failure.
    if (falha->codigo == QLatin1String("em_partida")) {
      if (const Json* partida = objetoDaFila(falha->corpo, "partida")) {
        _pronta(*partida, falha->corpo);
        co_return;
      }
    }
    // Set before `_falhar`, which reads it to choose between the alternative and the error;
    // `_parar` leaves it in place.
    erroStatus = falha->status;
    co_await _falhar(falha->codigo, falha->corpo, alternativa);
    co_return;
  }

  // The state must change before `_comecar`: a QCoro task runs at once up to its first suspension,
  // and `_laco` ends immediately if it finds `entrando`.
  estado = EstadoFila::procurando;
  emit mudou();
  _comecar(g, std::move(alternativa));
}

QCoro::Task<> Fila::aceitar(bool aceita) {
  if (estado != EstadoFila::aceitar || !aceite || aceite->euAceitei || respondendoAceite()) co_return;
  // The generation is remembered but not advanced, because the poll loop has to go on while the
  // answer is out.
  const int g = geracao;
  // A copy, since a poll may replace or clear `aceite` during the request.
  const QString id = aceite->id;
  // Recorded before the request so that `respondendoAceite` blocks a second answer meanwhile.
  aceiteEnviando = id;
  erroAceite.reset();
  emit mudou();

  QPointer<Fila> vivo(this);
  std::optional<ApiErro> falha;
  try {
    co_await api.post(QStringLiteral("/fila/aceitar"), corpoAceite(aceita), prazoAceite);
  } catch (const ApiErro& e) {
    falha = e;
  }
  if (!vivo || geracao != g) co_return;
  // The loop may have moved on within the same generation, for example back to searching or to a
  // check with another id. The result of this answer then no longer concerns the screen.
  const bool mesmoAceite = aceite && aceite->id == id && estado == EstadoFila::aceitar;
  if (!mesmoAceite) co_return;

  if (falha) {
    // The player may answer again.
    aceiteEnviando.reset();
    erroAceite = falha->codigo;
    emit mudou();
  } else if (aceita && !aceite->euAceitei) {
    // `aceiteEnviando` keeps the id: the same check is never answered twice.
    AceiteFila novo = *aceite;
    // Counts this player at once instead of waiting for the next poll: 3 of 10 becomes 4, and 10
    // of 10 stays 10. If a poll already reported the acceptance, the branch is skipped and nobody
    // is counted twice.
    novo.aceitos = std::clamp(novo.aceitos + 1, 0, std::max(novo.humanos, 0));
    novo.euAceitei = true;
    aceite = novo;
    emit mudou();
  }
}

QCoro::Task<> Fila::sair(Api::Prazo prazo) {
  saiuPeloUsuario = true;
  // Invalidates the loop and an entry still in flight before listeners hear of the change. No
  // field is touched after the request, so no check for a living object is needed.
  ++geracao;
  aceite.reset();
  estado = EstadoFila::parada;
  erro.reset();
  erroStatus.reset();
  emit mudou();
  // The local state has already stopped; whatever the server answers changes nothing.
  try {
    co_await api.post(QStringLiteral("/fila/sair"), Json::object(), prazo);
  } catch (...) {
  }
}

void Fila::acompanhar(QString modo_) {
  if (estado != EstadoFila::parada) return;
  modo = std::move(modo_);
  aceite.reset();
  erro.reset();
  erroStatus.reset();
  partidaPronta.reset();
  erroCorpo = Json::object();
  voltouAoTopo = false;
  saiuPeloUsuario = false;
  esperaBaseS = 0;
  inicioLocal = _relogio.agoraMs();
  estado = EstadoFila::procurando;
  const int g = ++geracao;
  emit mudou();
  // No alternative is passed, so a failure of a followed queue ends with its code.
  _comecar(g, {});
}

void Fila::concluir(const QString& partidaId) {
  // The id is recorded before stopping, so `_pronta` can recognise it later. A repeated id is not
  // added again, and a thirteenth distinct id pushes out the oldest.
  if (std::find(concluidas.begin(), concluidas.end(), partidaId) == concluidas.end()) concluidas.push_back(partidaId);
  while (concluidas.size() > static_cast<size_t>(maxConcluidas)) concluidas.erase(concluidas.begin());
  descartarLocal();
}

void Fila::descartarLocal() {
  partidaPronta.reset();
  // An empty code also clears an earlier `erro`, so screens see a plain stop.
  _parar(std::nullopt, Json::object());
}

void Fila::_comecar(int g, Alternativa alternativa) {
  // The task is not kept: the coroutine runs on its own and frees itself when it ends.
  [[maybe_unused]] auto laco = _laco(g, std::move(alternativa));
}

// Polls until the generation moves, the state leaves the queue or a reply ends it. Nobody awaits
// this task, so exceptions of the alternative are caught and logged here.
QCoro::Task<> Fila::_laco(int g, Alternativa alternativa) {
  const QPointer<Fila> vivo(this);
  int falhas = 0;
  for (;;) {
    if (geracao != g || (estado != EstadoFila::procurando && estado != EstadoFila::aceitar &&
                         estado != EstadoFila::aguardandoServidor))
      co_return;
    // Once this player has accepted, or while the server prepares the match, the answer is
    // wanted at once rather than held.
    const bool semEspera = (aceite && aceite->euAceitei) || estado == EstadoFila::aguardandoServidor;
    // (Arguments of an awaited call are plain locals: g++ 12 mishandles temporaries of a
    // conditional expression inside co_await.)
    const QString metodo = QStringLiteral("GET");
    const QString caminho = semEspera ? caminhoEstado : caminhoEstadoEsperando;
    const Api::Resposta r = co_await api.cru(metodo, caminho, std::nullopt, prazoConsulta);
    if (!vivo || geracao != g) co_return;

    if (r.status != 200 || falsoDaFila(r.corpo, "ok")) {
      // Repeating the request cannot cure a rejected session, so this stops at once, without
      // retries or the alternative.
      if (r.status == 401) {
        _parar(QStringLiteral("sessao_invalida"), r.corpo);
        co_return;
      }
      // The sixth failure in a row gives up, after 30 s of waits in total; a single good reply
      // resets the count.
      if (++falhas >= maxFalhas) {
        try {
          co_await _falhar(QStringLiteral("sem_rede"), Json::object(), alternativa);
        } catch (const std::exception& e) {
          qWarning() << "fila: a alternativa local falhou:" << e.what();
        }
        co_return;
      }
      // 2, 4, 6, 8 and 10 s after the first five failures in a row.
      co_await _relogio.esperar(std::chrono::seconds{2 * falhas});
      if (!vivo) co_return;
      continue;
    }
    falhas = 0;

    const Json& c = r.corpo;
    const std::optional<QString> fim = _lerEstado(c);
    // None means poll again, an empty text means the stop was already handled, and other text is
    // the code to fail with.
    if (!fim) continue;
    if (fim->isEmpty()) co_return;
    try {
      co_await _falhar(*fim, c, alternativa);
    } catch (const std::exception& ex) {
      qWarning() << "fila: a alternativa local falhou:" << ex.what();
    }
    co_return;
  }
}

std::optional<QString> Fila::_lerEstado(const Json& c) {
  const QString e = textoDaFila(c, "estado");
  if (e == QLatin1String("aceitar")) {
    if (const Json* check = objetoDaFila(c, "aceitar")) {
      _lerAceite(*check);
      return std::nullopt;
    }
  }

  // A reply without an open check closes the local one, whatever state it names.
  aceite.reset();
  // Only ever set here, never cleared, so the notice survives the polls that follow.
  if (verdadeiroDaFila(c, "voltou_topo")) voltouAoTopo = true;
  if (const auto s = inteiroDaFila(c, "estimada_s", 0, maxSegundos)) estimadaS = *s;

  if (e == QLatin1String("pronta")) {
    if (const Json* partida = objetoDaFila(c, "partida")) {
      _pronta(*partida, c);
      return QString();
    }
  }
  if (e == QLatin1String("nenhuma")) {
    // The queue has ended on the server.
    if (saiuPeloUsuario) {
      _parar(std::nullopt, c);
      return QString();
    }
    const auto motivo = c.find("motivo");
    QString codigo = QStringLiteral("fila_cancelada");
    if (motivo != c.end() && motivo->is_string() && !motivo->get<std::string>().empty())
      codigo = QString::fromStdString(motivo->get<std::string>());
    return codigo;
  }

  // Names not handled above count as searching, and so do "aceitar" without its check and "pronta"
  // without its match; the loop then asks again.
  estado = e == QLatin1String("aguardando_servidor") ? EstadoFila::aguardandoServidor : EstadoFila::procurando;
  if (const auto n = inteiroDaFila(c, "encontrados", 0, maxJogadores)) encontrados = *n;
  if (const auto n = inteiroDaFila(c, "precisa", 0, maxJogadores)) precisa = *n;
  if (const auto s = inteiroDaFila(c, "espera_s", 0, maxSegundos)) {
    // Both values change together: updating the base alone would count the local seconds twice.
    esperaBaseS = *s;
    inicioLocal = _relogio.agoraMs();
  }
  emit mudou();
  return std::nullopt;
}

void Fila::_lerAceite(const Json& o) {
  const QString id = textoDaFila(o, "id");
  // Non-empty only when this is the same check as before; a new id starts without an answer or an
  // error.
  const std::optional<AceiteFila> anterior = aceite && aceite->id == id ? aceite : std::nullopt;
  estado = EstadoFila::aceitar;
  if (!anterior) {
    aceiteEnviando.reset();
    erroAceite.reset();
  }
  AceiteFila novo;
  novo.id = id;
  novo.relogio = &_relogio;
  // A missing time counts as 0, so the window is shown as already over.
  novo.expiraEm = _relogio.agoraMs() + inteiroDaFila(o, "restante_ms", 0, maxRestanteMs).value_or(0);
  novo.totalS = inteiroDaFila(o, "total_s", 0, maxJanelaS).value_or(10);
  novo.humanos = inteiroDaFila(o, "humanos", 0, maxJogadores).value_or(1);
  // For one check the count never falls and an acceptance is never undone: a reply prepared before
  // the player's answer may arrive after it, and 4 stays 4 when it says 3.
  novo.aceitos = std::max(anterior ? anterior->aceitos : 0, inteiroDaFila(o, "aceitos", 0, maxJogadores).value_or(0));
  novo.euAceitei = (anterior && anterior->euAceitei) || verdadeiroDaFila(o, "eu_aceitei");
  aceite = novo;
  emit mudou();
}

void Fila::_pronta(const Json& partida, const Json& corpo) {
  const QString id = PartidaPronta::idDe(partida);
  if (std::find(concluidas.begin(), concluidas.end(), id) != concluidas.end()) {
    // A late answer for a match that has already ended.
    _parar(std::nullopt, Json::object());
    return;
  }
  auto pronta = PartidaPronta::deJson(partida);
  if (!pronta) {
    // Without its id, address or ticket the match cannot be opened.
    _parar(QStringLiteral("partida_invalida"), corpo);
    return;
  }
  // Ends the loop, and makes an accept answer still in flight stale.
  ++geracao;
  partidaPronta = std::move(*pronta);
  estado = EstadoFila::pronta;
  emit mudou();
}

void Fila::_parar(std::optional<QString> codigo, Json corpo) {
  ++geracao;
  aceite.reset();
  voltouAoTopo = false;
  estado = EstadoFila::parada;
  erro = std::move(codigo);
  erroCorpo = corpo.is_object() ? std::move(corpo) : Json::object();
  emit mudou();
}

QCoro::Task<> Fila::_falhar(QString codigo, Json corpo, Alternativa alternativa) {
  if (alternativa && servicoDeTreinoIndisponivel(codigo, erroStatus)) {
    // The server cannot run the bot match: the player plays it locally instead.
    _parar(std::nullopt, Json::object());
    co_await alternativa();
    co_return;
  }
  _parar(std::move(codigo), std::move(corpo));
}
