// The session channels of the app state and its reactions around the session: the channels
// (live events, the 2 s pulse, party invitations), the pulse with its device hand-off requests
// and token rotation, the loss of a session, the 423 account blocks, the app lifecycle and the
// device language, the sound settings, the party invitations and the reactions to live events.
//
// No token is ever logged here.
#include "src/estado/jogo.hpp"

#include "src/estado/jogo_chaves.hpp"
#include "src/servicos/som.hpp"
#include "tavrel/textos.hpp"

#include <QPointer>

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

namespace {

using namespace std::chrono_literals;

// Live-event kinds that become an in-app banner.
constexpr std::array<std::string_view, 8> tiposDeFaixa = {"correio",  "presente", "aviso",  "comunicado",
                                                          "compra",   "novidade", "evento", "saldo"};

const Json* objeto(const Json& m, const char* chave) {
  if (!m.is_object()) return nullptr;
  const auto it = m.find(chave);
  return it != m.end() && it->is_object() ? &*it : nullptr;
}

bool logico(const Json& m, const char* chave, bool valor) {
  if (!m.is_object()) return false;
  const auto it = m.find(chave);
  return it != m.end() && it->is_boolean() && it->get<bool>() == valor;
}

// A member as text: a text as it is, another value in its JSON form; none when absent or null.
std::optional<QString> textoDoMembro(const Json& m, const char* chave) {
  if (!m.is_object()) return std::nullopt;
  const auto it = m.find(chave);
  if (it == m.end() || it->is_null()) return std::nullopt;
  return it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString::fromStdString(it->dump());
}

// The hand-off id as the pulse compares it: absent (request or id) reads "null".
QString idDaTroca(const std::optional<Json>& pedido) {
  if (!pedido) return QStringLiteral("null");
  return textoDoMembro(*pedido, "id").value_or(QStringLiteral("null"));
}

// The session token of a pulse answer: a text that is not empty.
std::optional<QString> tokenDoPulso(const Json& corpo) {
  const auto it = corpo.find("token");
  if (it == corpo.end() || !it->is_string() || it->get_ref<const std::string&>().empty()) return std::nullopt;
  return QString::fromStdString(it->get<std::string>());
}

// The invitations of a "/grupo" answer (objects only); none when "convites" is there but is not
// a list.
std::optional<std::vector<Json>> convitesDe(const Json& resposta) {
  std::vector<Json> convites;
  const auto lista = resposta.find("convites");
  if (lista == resposta.end()) return convites;
  if (!lista->is_array()) return std::nullopt;
  for (const Json& item : *lista)
    if (item.is_object()) convites.push_back(item);
  return convites;
}

// The live-events transport: one raw POST of the Api (no hook runs for it). The token is the
// Api's own.
QCoro::Task<AoVivoHttpResult> consultarAoVivo(Api& api, QString caminho, Json corpo, Api::Prazo prazo) {
  const QString metodo = QStringLiteral("POST");
  const std::optional<Json> enviado = std::move(corpo);
  const Api::Resposta r = co_await api.cru(metodo, caminho, enviado, prazo);
  AoVivoHttpResult resultado;
  resultado.status = r.status;
  resultado.corpo = r.corpo;
  co_return resultado;
}

Json faixaDe(const AoVivoEvento& e, const QString& lingua) {
  Json faixa = Json::object();
  faixa["tipo"] = e.tipo.toStdString();
  faixa["titulo"] = e.texto(lingua).toStdString();
  const auto mail = e.dados.find("mailId");
  faixa["mailId"] = mail != e.dados.end() ? *mail : Json();
  return faixa;
}

Json faixaRelato(const QString& titulo) {
  Json faixa = Json::object();
  faixa["tipo"] = "relato";
  faixa["titulo"] = titulo.toStdString();
  faixa["link"] = "relatos";
  return faixa;
}

Json corpoPrefs(const Jogo::PrefsSom& p) {
  Json corpo = Json::object();
  if (p.som) corpo["som"] = *p.som;
  if (p.musica) corpo["musica"] = *p.musica;
  if (p.vibracao) corpo["vibrar"] = *p.vibracao;
  return corpo;
}

}  // namespace

// The fair-play decision

std::optional<RespostaJogoLimpo> RespostaJogoLimpo::tentar(const Json& corpo) {
  const Json* decisao = objeto(corpo, "jogoLimpo");
  if (!decisao && !logico(corpo, "contaReiniciada", true)) return std::nullopt;
  RespostaJogoLimpo r;
  if (!decisao) return r;
  if (const std::optional<QString> acao = textoDoMembro(*decisao, "acao")) r.acao = *acao;
  if (const std::optional<QString> ate = textoDoMembro(*decisao, "suspensoAte")) {
    const QDateTime quando = QDateTime::fromString(*ate, Qt::ISODateWithMs);
    if (quando.isValid()) r.suspensoAte = quando;
  }
  return r;
}

// Session channels

AoVivo& Jogo::aoVivo() {
  if (!_clienteAoVivo) {
    Api* cliente = &api;
    auto transporte = [cliente](QString caminho, Json corpo, std::optional<QString>, AoVivo::Prazo prazo) {
      return consultarAoVivo(*cliente, std::move(caminho), std::move(corpo), prazo);
    };
    auto lerToken = [cliente] { return cliente->token(); };
    auto aoEventos = [this](std::vector<AoVivoEvento> eventos) { return _aoVivo(std::move(eventos)); };
    auto aoSessaoPerdida = [this] { _semEsperar(perderSessao(QStringLiteral("session_replaced"))); };
    _clienteAoVivo = std::make_unique<AoVivo>(std::move(transporte), std::move(lerToken), std::move(aoEventos),
                                              std::move(aoSessaoPerdida), _preferencias, _relogio);
  }
  return *_clienteAoVivo;
}

void Jogo::_ligarCanais() {
  const QString id = textoDoMembro(perfil(), "id").value_or(QString());
  if (id.isEmpty()) return;
  aoVivo().iniciar(id);
  if (!pulso) {
    pulso = std::make_unique<QTimer>();
    connect(pulso.get(), &QTimer::timeout, this, [this] { _semEsperar(_pulsar()); });
    _relogio.iniciar(*pulso, periodoPulso);
  }
  _semEsperar(lerConvitesGrupo());
}

QCoro::Task<> Jogo::_pulsar() {
  // One pulse at a time, in the foreground, with a session.
  if (pulsando || !primeiroPlano || !api.token()) co_return;
  const QPointer<Jogo> vivo(this);
  const int g = api.geracaoSessao();
  pulsando = true;
  const QString metodo = QStringLiteral("POST");
  const QString caminho = QStringLiteral("/session/pulse");
  const std::optional<Json> corpo = Json::object();
  const Api::Resposta r = co_await api.cru(metodo, caminho, corpo, prazoPulso);
  if (!vivo) co_return;
  if (api.geracaoSessao() != g) {
    // The answer belongs to a session that has ended.
    pulsando = false;
    co_return;
  }
  try {
    if (r.status == 401) {
      const QString codigo = textoDoMembro(r.corpo, "code").value_or(QStringLiteral("session_replaced"));
      co_await perderSessao(codigo);
    } else if (r.status == 423) {
      _bloquear(r.corpo);
    } else if (r.status == 200) {
      const Json* pedido = objeto(r.corpo, "handoff");
      const std::optional<Json> novo = pedido ? std::optional<Json>(*pedido) : std::nullopt;
      if (idDaTroca(novo) != idDaTroca(handoff)) {
        handoff = novo;
        emit mudou();
      }
      // A rotated token starts a new session generation; the current one again changes nothing.
      const std::optional<QString> token = tokenDoPulso(r.corpo);
      if (vivo && token && token != api.token()) co_await api.salvarToken(token);
    }
    // Any other status, or no answer: the next tick tries again.
  } catch (const std::exception& e) {
    qWarning("Jogo::_pulsar: %s", e.what());
  }
  if (vivo) pulsando = false;
}

// Session loss and account blocks

QCoro::Task<> Jogo::perderSessao(QString codigo) {
  // Several refusals in a row end the session once: the first one drops the token at once.
  if (!api.token()) co_return;
  const QPointer<Jogo> vivo(this);
  if (_fila) _fila->descartarLocal();
  _desligar();
  _semEsperar(_encerrarAvaliacao());
  const std::optional<QString> nenhum;
  co_await api.salvarToken(nenhum);
  if (!vivo) co_return;
  estado.reset();
  motivoSaida = std::move(codigo);
  emit mudou();
}

void Jogo::_bloquear(const Json& corpo) {
  const Json* conduta = objeto(corpo, "conduta_auto");
  if (conduta && logico(*conduta, "pode_jogar", false)) {
    condutaAuto = corpo;
  } else {
    const std::optional<RespostaJogoLimpo> decisao = RespostaJogoLimpo::tentar(corpo);
    // A reset, or any other decision that lets the account play, blocks nothing.
    if (!decisao || !decisao->bloqueada()) return;
    jogoLimpo = decisao;
    if (avaliacao) avaliacao->permitido = false;
  }
  // The token and the document stay: sign-out or a conduct review lifts the block.
  if (_fila) _fila->descartarLocal();
  _desligar();
  emit mudou();
}

// Party invitations

QCoro::Task<> Jogo::lerConvitesGrupo() {
  if (!logado() || convidado() || socialBloqueado() || lendoConvites) co_return;
  const QPointer<Jogo> vivo(this);
  lendoConvites = true;
  std::optional<std::vector<Json>> lidos;
  try {
    const Json resposta = co_await api.get(QStringLiteral("/grupo"));
    lidos = convitesDe(resposta);
  } catch (...) {
    // A failed read keeps the list the player already sees.
  }
  if (!vivo) co_return;
  lendoConvites = false;
  if (lidos) convitesGrupo.definir(std::move(*lidos));
}

// App lifecycle and device language

void Jogo::_observarCicloDeVida() {
  CicloDeVida& ciclo = CicloDeVida::instancia();
  connect(&ciclo, &CicloDeVida::mudou, this, &Jogo::didChangeAppLifecycleState, Qt::UniqueConnection);
  connect(&ciclo, &CicloDeVida::localesMudaram, this, &Jogo::didChangeLocales, Qt::UniqueConnection);
  primeiroPlano = ciclo.primeiroPlano();
}

void Jogo::didChangeAppLifecycleState(EstadoCiclo estadoCiclo) {
  primeiroPlano = estadoCiclo == EstadoCiclo::retomado;
  _semEsperar(Som::atualizarMusica(false, primeiroPlano));
  // In the background the pulse skips its ticks, the balance timer rests and live events stop
  // by themselves; back in the foreground the state is brought up to date.
  if (!primeiroPlano) return;
  if (logado()) {
    _semEsperar(atualizar());
    _semEsperar(lerConvitesGrupo());
  } else {
    _semEsperar(atualizarBalanceamento());
  }
}

void Jogo::didChangeLocales() {
  if (!i18n.escolhido()) _semEsperar(i18n.seguirAparelho());
}

// Sound settings

void Jogo::trocarPrefs(PrefsSom p) {
  if (p.volume && std::isfinite(*p.volume)) {
    volume = std::clamp(*p.volume, 0.0, 1.0);
    _preferencias.gravarReal(jogo_chaves::volume, volume);
  }
  if (p.som) {
    som = *p.som;
    _preferencias.gravarLogico(jogo_chaves::som, som);
  }
  if (p.musica) {
    musica = *p.musica;
    _preferencias.gravarLogico(jogo_chaves::musica, musica);
  }
  if (p.vibracao) {
    vibracao = *p.vibracao;
    _preferencias.gravarLogico(jogo_chaves::vibrar, vibracao);
  }
  _aplicarSom();
  emit mudou();
  // The switches follow the account; the volume stays on this device.
  if (logado() && (p.som || p.musica || p.vibracao)) _semEsperar(api.post(QStringLiteral("/conta/prefs"), corpoPrefs(p)));
}

QCoro::Task<> Jogo::_carregarMixagem() {
  // The sound service keeps its own part of the mix (mute, ambience and effects volumes) in the
  // app state's store.
  Som::usarPreferencias(&_preferencias);
  co_await Som::carregarMixagem();
}

void Jogo::_aplicarSom() {
  if (!_somLigado) {
    // The in-match settings panel changes the sound settings through the app state.
    _somLigado = true;
    Som::aplicarPrefs = [vivo = QPointer<Jogo>(this)](std::optional<bool> s, std::optional<bool> m,
                                                       std::optional<double> v) {
      if (vivo) vivo->trocarPrefs(PrefsSom{s, m, std::nullopt, v});
    };
  }
  Som::som(som);
  Som::musicaLigada = musica;
  Som::vibracaoLigada = vibracao;
  Som::volume(volume);
}

// Live events

QCoro::Task<> Jogo::_aoVivo(std::vector<AoVivoEvento> eventos) {
  const QPointer<Jogo> vivo(this);
  const auto tem = [&eventos](QLatin1String tipo) {
    return std::any_of(eventos.begin(), eventos.end(), [tipo](const AoVivoEvento& e) { return e.tipo == tipo; });
  };
  // An account reset replaces everything else of this poll.
  if (tem(QLatin1String("jogo_limpo"))) {
    co_await contaReiniciada();
    co_return;
  }
  if (tem(QLatin1String("convite_grupo"))) _semEsperar(lerConvitesGrupo());
  for (const AoVivoEvento& e : eventos) {
    const std::string tipo = e.tipo.toStdString();
    if (tipo == "relato_retorno") {
      avisarRetornoRelato();
    } else if (std::find(tiposDeFaixa.begin(), tiposDeFaixa.end(), tipo) != tiposDeFaixa.end()) {
      emit faixas(faixaDe(e, lingua));
    }
    // (A listener of the banners may have dropped the app state.)
    if (!vivo) co_return;
  }
  try {
    co_await atualizar();
  } catch (...) {
  }
}

QCoro::Task<> Jogo::contaReiniciada() {
  const QPointer<Jogo> vivo(this);
  momentoRuim();
  if (_fila) _fila->descartarLocal();
  try {
    co_await atualizar();
  } catch (...) {
  }
  if (!vivo) co_return;
  contadorReinicio.definir(contadorReinicio.valor() + 1);
}

void Jogo::avisarRetornoRelato() {
  if (!logado()) return;
  emit faixas(faixaRelato(QStringLiteral("Tavrel · ") + TavrelTextos(lingua).t(QStringLiteral("meus"))));
}
