// The fixture of the lobby's tests: the app state over the fake game server on a faster clock,
// a navigator of 1280 x 720 as the app's main stack, the lobby pushed on it, a recording match
// opener and the recording stand-ins cleared.
#pragma once

#include "apoio/avisos_falsos.hpp"
#include "src/config.hpp"
#include "src/estado/jogo.hpp"
#include "src/navegacao/nav.hpp"
#include "src/servicos/ciclo_de_vida.hpp"
#include "src/servicos/loadouts.hpp"
#include "src/servicos/novidades.hpp"
#include "src/servicos/som.hpp"
#include "src/telas/abertura/jogo_limpo/jogo_limpo.hpp"
#include "src/telas/lobby/lobby.hpp"
#include "src/telas/lobby/lobby_interno.hpp"
#include "src/telas/lobby/novidades_tela.hpp"
#include "src/telas/resultados/resultado.hpp"
#include "tavrel/telas/tavrel_vorane.hpp"
#include "ui/kit/animacoes.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/navegador.hpp"

#include "apoio/ambiente_jogo.hpp"
#include "apoio/kit.hpp"
#include "apoio/relogio_acelerado.hpp"
#include "apoio/tarefas.hpp"
#include "apoio/telas.hpp"

#include <QDateTime>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <stdexcept>

namespace lobby_teste {

using apoio::Resposta;
using apoio::esperarAte;
using apoio::executar;
using apoio::girar;
using namespace std::chrono_literals;

inline Json estadoJogador(const QString& id = QStringLiteral("j1"), bool convidado = false, int nivel = 10) {
  return {{"perfil", {{"id", id.toStdString()}, {"nome", "Ana"}, {"convidado", convidado}, {"nivel", nivel}}},
          {"moedas", {{"lumens", 2500}, {"prismas", 12345}}}};
}

// Records the names of the routes pushed on a navigator.
struct RotasEmpurradas final : ObservadorRotas {
  const Relogio* relogio = nullptr;
  QStringList empurradas;
  std::vector<qint64> instantes;  // when each was pushed, on `relogio`
  void aoEmpurrar(Rota* rota, Rota*) override {
    empurradas << rota->nome();
    instantes.push_back(relogio ? relogio->agoraMs() : 0);
  }
};

// Answers the link reminder sheet as soon as it is pushed: taps the provider button of
// `escolha`, or "agora_nao" without one; counts the sheets shown.
struct RespostaLembrete final : ObservadorRotas {
  std::optional<QString> escolha;
  int mostrados = 0;
  void aoEmpurrar(Rota* rota, Rota*) override {
    if (rota->nome() != QLatin1String("conta:lembrete")) return;
    ++mostrados;
    const QString chave = escolha ? QStringLiteral("conta-provedor-") + *escolha : QStringLiteral("lembrete-agora-nao");
    QTimer::singleShot(0, rota, [rota, chave] {
      if (auto* b = rota->findChild<ControleVorane*>(chave)) b->tocar();
    });
  }
};

// The first widget of type T shown on the top route of `nav` (null when none).
template <typename T>
T* noTopo(Navegador& nav) {
  Rota* topo = nav.topo();
  if (!topo) return nullptr;
  if (auto* t = qobject_cast<T*>(topo->conteudo())) return t;
  return topo->findChild<T*>();
}

class Ambiente : public ::testing::Test {
protected:
  explicit Ambiente(double fator = 100) : relogio(fator), amb(&relogio) {
    avisos_falsos::chamadas().clear();
    avisos_falsos::pendentes().clear();
    // The what's-new panel is recorded like the other entry notices and shown only when pending.
    // So are the fair-play notices and the name screen.
    jogo_limpo::desvio = [](QWidget* contexto, QString nome) { return avisos_falsos::mostrarSePendente(contexto, std::move(nome)); };
    novidades_tela::abrir = [](QWidget* contexto, std::vector<Json>) -> QCoro::Task<> {
      co_await avisos_falsos::mostrarSePendente(contexto, QStringLiteral("novidades_tela::mostrarAvisoNovidades"));
    };
    Loadouts::i()._redefinir();
    // The news service after an update: the server's copy unreachable, the entry on the device.
    Novidades::_redefinir();
    Novidades::instalar(amb.preferencias, relogio);
    Novidades::versaoInstalada = [] { return QStringLiteral("0.0.2"); };
    Novidades::mostrarAviso = &novidades_tela::mostrarAvisoNovidades;
    Config::sobrescrever(Config::Chave::servidor, QStringLiteral("http://127.0.0.1:1"));
    amb.preferencias.gravar(QStringLiteral("vq_novidades"), QStringLiteral(R"({"versoes":[{"versao":"0.0.2"}]})"));
    novidadeNova();
    CicloDeVida::instancia().definir(EstadoCiclo::retomado);
    jogo.carregando = false;
    jogo.tutorialVisto = true;
    jogo.lingua = QStringLiteral("en");
    amb.servidor.responder("GET", "/amigos", Resposta::json(200, {{"amigos", Json::array()}}));
    amb.servidor.responder("GET", "/estado", Resposta::json(200, estadoJogador()));
    amb.servidor.responder("POST", "/session/answer", Resposta::json(200, {{"ok", true}}));
    amb.servidor.responder("POST", "/fila/sair", Resposta::json(200, {{"ok", true}}));
    nav.resize(1280, 720);
    rotas.relogio = &relogio;
    nav.adicionarObservador(&rotas);
    nav.adicionarObservador(&lembretes);
    abridor = [this](QWidget*, PartidaPronta p, bool) -> QCoro::Task<std::optional<FimPartida>> { return abrirGravado(jogo, std::move(p)); };
  }
  ~Ambiente() override {
    nav.removerObservador(&rotas);
    nav.removerObservador(&lembretes);
    delete lobby.data();
    // Requests started by the lobby (the state refresh after a match, the friends list) end
    // before the app state they answer to goes.
    girar(60ms);
    CicloDeVida::instancia().definir(EstadoCiclo::retomado);
    animacoes::definirDesligadas(std::nullopt);
    Config::limparSobrescritas();
    Novidades::_redefinir();
    Novidades::versaoInstalada = {};
    Novidades::mostrarAviso = {};
    novidades_tela::abrir = {};
    jogo_limpo::desvio = {};
    Loadouts::i()._redefinir();
  }

  // The last news notice was for an older version: the lobby's entry shows the what's-new panel.
  void novidadeNova() { amb.preferencias.gravar(QStringLiteral("vq_novidade_vista"), QStringLiteral("0.0.1")); }
  // The loadouts synchronisations the lobby asked for.
  size_t sincronizacoesLoadouts() const { return amb.servidor.pedidosPara("GET", QStringLiteral("/loadouts")).size(); }

  // Signs in with `estado` and shows the lobby as the first page.
  Lobby& abrir(const Json& estado = estadoJogador()) {
    amb.logar(estado);
    lobby = new Lobby(jogo, abridor, true, true);
    [[maybe_unused]] auto pagina = nav.empurrar(std::make_unique<RotaPagina>(lobby, OpcoesPagina{.nome = QStringLiteral("lobby"), .transicao = Transicao::nenhuma()}));
    nav.show();
    girar(5ms);
    return *lobby;
  }
  LobbyState& estado() { return lobby->estado(); }
  LobbyDesktop& desktop() { return *estado().desktop(); }
  Fila& fila() { return jogo.fila(); }

  // Sets the queue's state as its poll would, and tells its listeners.
  void pronta(const QString& id = QStringLiteral("p1")) {
    fila().partidaPronta = PartidaPronta{.id = id, .ws = QStringLiteral("ws://127.0.0.1:1/p"), .ingresso = QStringLiteral("t")};
    fila().estado = EstadoFila::pronta;
    emit fila().mudou();
  }
  void parar(std::optional<QString> codigo, Json corpo = Json::object()) {
    fila().estado = EstadoFila::parada;
    fila().erro = std::move(codigo);
    fila().erroCorpo = std::move(corpo);
    emit fila().mudou();
  }

  // The recording opener: notes the match, the in-match flag and whether the flash was up.
  QCoro::Task<std::optional<FimPartida>> abrirGravado(Jogo& j, PartidaPronta p) {
    abertas.push_back(p);
    emPartidaAoAbrir = j.emPartida.valor();
    audioDaPartidaAoAbrir = Som::audioDaPartida();
    instanteAbertura = relogio.agoraMs();
    if (segurarAbertura) co_await esperarLiberacao();
    if (falharAbertura) throw std::runtime_error("a partida falhou");
    co_return desfecho;
  }
  QCoro::Task<> esperarLiberacao() {
    while (segurarAbertura) co_await relogio.esperar(100ms);
  }

  // The top route's placeholder page of a recording stand-in, closed.
  bool fecharProvisoria(const QString& nome) {
    if (!esperarAte([&] {
          auto* t = noTopo<TelaProvisoria>(nav);
          return t && t->titulo() == nome;
        }))
      return false;
    nav.fechar();
    return true;
  }

  apoio::RelogioAcelerado relogio;
  apoio::AmbienteJogo amb;
  Jogo& jogo = amb.jogo;
  Navegador nav;
  RotasEmpurradas rotas;
  RespostaLembrete lembretes;
  QPointer<Lobby> lobby;
  partida::AbrirPartidaOnline abridor;
  std::vector<PartidaPronta> abertas;
  std::optional<FimPartida> desfecho;
  bool emPartidaAoAbrir = false;
  bool audioDaPartidaAoAbrir = false;
  qint64 instanteAbertura = 0;
  bool segurarAbertura = false;
  bool falharAbertura = false;
};

}  // namespace lobby_teste
