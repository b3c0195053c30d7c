/*
 * Checks how an online match or a local training is opened from a page while content downloads are
 * held back, and what comes back to the caller when it ends. The fixture puts an accelerated
 * clock, a fake WebSocket server and a navigator behind the real entry functions, and installs its
 * hooks in static members that its destructor clears. A test starts an entry task, which guardar
 * turns into a shared Resultado, then drives the shown screen and waits for pronto. The content
 * manager in place is either the game's own, whose suspension count is read, or a counter of
 * pauses and resumes.
 */
#include "src/partida/tela/entrada_partida.hpp"

#include "apoio/avisos_falsos.hpp"
#include "apoio/relogio_acelerado.hpp"
#include "apoio/servidor_ws_falso.hpp"
#include "apoio/tarefas.hpp"
#include "src/pacotes/conteudo_vorane.hpp"
#include "src/pacotes/erros.hpp"
#include "src/partida/tela/partida_online_tela.hpp"
#include "src/partida/tela/treino_tela.hpp"
#include "ui/kit/animacoes.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/navegador.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace {

using namespace std::chrono_literals;
using apoio::esperarAte;

// Outcome of one entry task. At most one of fim and erro is filled; an empty fim without erro
// means the task ended with no match result.
struct Resultado {
  bool pronto = false;
  std::optional<FimPartida> fim;
  std::exception_ptr erro;
};

// Awaits the task and stores its value or its exception, so a failure is kept as data for the test
// to check. The shared_ptr is taken by value and lives in the coroutine frame, so the result
// outlasts a test that returns early on a failed ASSERT. pronto is set last on both paths: once it
// is true, the other two fields are final.
QCoro::Task<> guardar(QCoro::Task<std::optional<FimPartida>> tarefa, std::shared_ptr<Resultado> r) {
  try {
    r->fim = co_await std::move(tarefa);
  } catch (...) {
    r->erro = std::current_exception();
  }
  r->pronto = true;
}

// The game's content manager with a piece of content work that fails after a while (the
// suspension waits for it and then fails).
class ConteudoFalso : public ConteudoVorane {
public:
  using ConteudoVorane::ConteudoVorane;
  // The work goes through the manager's own _executar, so a suspension sees it as real content
  // work. The wait uses the manager's clock, which the tests accelerate.
  QCoro::Task<> falharDepois(std::chrono::milliseconds espera) {
    co_await _executar([this, espera]() -> QCoro::Task<> {
      co_await _relogio.esperar(espera);
      throw ErroDePacotes(QStringLiteral("falha de teste"));
    });
  }
};

// Another content manager: counts its pauses and resumes.
class GerenteFalso : public ConteudoBaixavel {
public:
  // Writes the phase straight into the base class, so a test can pick any phase without running a
  // download.
  void definirFase(FaseDoConteudo f) { _fase = f; }
  void pausar() override { ++pausas; }
  QCoro::Task<> retomar() override {
    ++retomadas;
    co_return;
  }
  int pausas = 0;
  int retomadas = 0;
};

class Entrada : public ::testing::Test {
protected:
  // FluxoPartida's hooks are static and must be set before a test opens a match. The preload stub
  // finishes at once with 0. The Lobby page stays at the bottom of the stack, so closing an opener
  // still leaves one route.
  Entrada() : relogio(100) {
    animacoes::definirDesligadas(true);
    FluxoPartida::relogio = &relogio;
    FluxoPartida::preCarga = [](QString, Json, std::function<void(double)>, QString) -> QCoro::Task<int> { co_return 0; };
    nav.resize(1280, 720);
    [[maybe_unused]] auto base = nav.empurrar(componentes::rota(new TelaProvisoria(QStringLiteral("Lobby")), {.animar = false}));
    pronta = PartidaPronta{.id = QStringLiteral("p1"), .ws = ws.endereco(QStringLiteral("/p1")), .ingresso = QStringLiteral("i")};
  }
  // The hooks outlive the fixture unless reset here. This body runs before the members are
  // destroyed, so the clock pointer is cleared while the clock still exists.
  ~Entrada() override {
    ConteudoBaixavel::definirInstancia(nullptr);
    FluxoPartida::relogio = nullptr;
    FluxoPartida::preCarga = {};
    animacoes::definirDesligadas(std::nullopt);
  }
  // A page over the first one, to be the opener.
  QWidget* abridor() {
    [[maybe_unused]] auto pagina = nav.empurrar(componentes::rota(new TelaProvisoria(QStringLiteral("Grupo")), {.animar = false}));
    return nav.topo()->conteudo();
  }
  // Gives null while the top page is something other than the online match, which is how the tests
  // wait for the match to open.
  PartidaOnlineTela* shell() const { return qobject_cast<PartidaOnlineTela*>(nav.topo()->conteudo()); }
  // Ends the shown match through the error screen's back button.
  void voltarDoErro(size_t conexao) {
    // The server message makes the shell swap its content for the error screen; only then is there
    // a back button, and its handler is called directly. A failed ASSERT leaves just this helper,
    // so the test goes on to its own wait.
    ws.enviarJson(conexao, {{"t", "erro"}, {"codigo", "x"}});
    ASSERT_TRUE(esperarAte([&] { return shell() && qobject_cast<TelaMensagemPartida*>(shell()->conteudo()) && shell()->codigoErro(); }));
    qobject_cast<TelaMensagemPartida*>(shell()->conteudo())->botao()->params().aoTocar();
  }

  // Members are destroyed in reverse order, so nav and the pages it holds go before the server and
  // the clock.
  apoio::RelogioAcelerado relogio;
  apoio::ServidorWsFalso ws;
  Navegador nav;
  PartidaPronta pronta;
};

TEST_F(Entrada, PartidaOnlineSuspendeOConteudoELiberaUmaVez) {
  ConteudoFalso conteudo(relogio);
  ConteudoBaixavel::definirInstancia(&conteudo);
  // A hold of its own: one release too many by the match would end it.
  apoio::executar(conteudo.suspenderParaPartida());
  auto r = std::make_shared<Resultado>();
  QWidget* contexto = abridor();
  [[maybe_unused]] auto g = guardar(partida::abrirPartidaOnline(contexto, pronta), r);
  ASSERT_TRUE(esperarAte([&] { return shell() != nullptr; }));
  EXPECT_FALSE(shell()->permitirTreinoLocal);
  // One suspension is the test's own and one is the match's. After the match the count must be 1:
  // 2 would mean no release, 0 a double one.
  EXPECT_EQ(conteudo.rede().suspensoes(), 2);
  ASSERT_TRUE(ws.esperarConexoes(1));
  voltarDoErro(0);
  ASSERT_TRUE(esperarAte([&] { return r->pronto; }));
  EXPECT_EQ(r->fim, (FimPartida{.partidaId = "p1", .online = true, .venceu = std::nullopt, .treinoLocal = false}));
  EXPECT_EQ(conteudo.rede().suspensoes(), 1);
  apoio::executar(conteudo.liberarAposPartida());
  EXPECT_EQ(conteudo.rede().suspensoes(), 0);
}

TEST_F(Entrada, SuspensaoQueFalhaNaoImpedeAPartida) {
  ConteudoFalso conteudo(relogio);
  ConteudoBaixavel::definirInstancia(&conteudo);
  // The failing work is started before the match, so the suspension has something to wait for. Its
  // error must stay out of the match's result, and the suspension still counts as 1 during the
  // match and 0 after.
  auto falha = conteudo.falharDepois(2s);
  auto r = std::make_shared<Resultado>();
  [[maybe_unused]] auto g = guardar(partida::abrirPartidaOnline(abridor(), pronta, true), r);
  EXPECT_EQ(shell(), nullptr);  // the suspension is still waiting for the content work
  ASSERT_TRUE(esperarAte([&] { return shell() != nullptr; }));
  EXPECT_TRUE(shell()->permitirTreinoLocal);
  EXPECT_EQ(conteudo.rede().suspensoes(), 1);
  ASSERT_TRUE(ws.esperarConexoes(1));
  voltarDoErro(0);
  ASSERT_TRUE(esperarAte([&] { return r->pronto; }));
  EXPECT_FALSE(r->erro);
  EXPECT_TRUE(r->fim.has_value());
  EXPECT_EQ(conteudo.rede().suspensoes(), 0);
}

TEST_F(Entrada, ContextoFechadoAntesDaAcaoNaoAbreNadaELibera) {
  struct Caso {
    const char* nome;
    bool treino;
  };
  for (const Caso& c : {Caso{"online", false}, Caso{"treino", true}}) {
    SCOPED_TRACE(c.nome);
    ConteudoFalso conteudo(relogio);
    ConteudoBaixavel::definirInstancia(&conteudo);
    auto falha = conteudo.falharDepois(2s);
    auto r = std::make_shared<Resultado>();
    // A QPointer turns null when its widget is deleted, which lets the test prove below that the
    // opener was really gone when the task finished.
    QPointer<QWidget> contexto = abridor();
    TreinoConfig config;
    config.arena = QStringLiteral("vale");
    auto tarefa = c.treino ? partida::abrirTreinoLocal(contexto, config) : partida::abrirPartidaOnline(contexto, pronta);
    [[maybe_unused]] auto g = guardar(std::move(tarefa), r);
    nav.fechar();  // the opener's page goes while the content is being suspended
    ASSERT_TRUE(esperarAte([&] { return r->pronto; }));
    EXPECT_FALSE(contexto);
    EXPECT_FALSE(r->erro);
    EXPECT_EQ(r->fim, std::nullopt);
    // Only the Lobby route is left and the server saw no connection, so neither kind of match was
    // opened on the closed page.
    EXPECT_EQ(nav.rotas().size(), 1u);
    EXPECT_EQ(ws.quantas(), 0u);
    EXPECT_EQ(conteudo.rede().suspensoes(), 0);
    // The manager is local to this pass of the loop, so the static pointer must be dropped before
    // it goes out of scope.
    ConteudoBaixavel::definirInstancia(nullptr);
  }
}

TEST_F(Entrada, FalhaDaPartidaChegaAoChamadorDepoisDaLiberacao) {
  ConteudoFalso conteudo(relogio);
  ConteudoBaixavel::definirInstancia(&conteudo);
  int suspensoesNaPartida = -1;
  // The captures live in the closure, not in the coroutine frame, so acao has to be a named object
  // that outlives the run.
  std::function<QCoro::Task<std::optional<FimPartida>>()> acao = [&]() -> QCoro::Task<std::optional<FimPartida>> {
    suspensoesNaPartida = conteudo.rede().suspensoes();
    // Makes the lambda a coroutine. Without a coroutine keyword the throw would leave the plain
    // call instead of travelling through the returned task.
    co_await std::suspend_never{};
    throw std::runtime_error("a rota falhou");
  };
  EXPECT_THROW(apoio::executar(partida::semDownload(acao)), std::runtime_error);
  EXPECT_EQ(suspensoesNaPartida, 1);
  EXPECT_EQ(conteudo.rede().suspensoes(), 0);
}

TEST_F(Entrada, OutroGerentePausaSoQuandoTrabalhaERetomaTambemNaFalha) {
  struct Caso {
    FaseDoConteudo fase;
    bool falhar;
    int pausas;
  };
  // Downloading, queued and checking count as work and are paused once; ready, paused and
  // searching are left alone. The failing paused case also shows that a pause the match did not
  // make is not undone.
  for (const Caso& c : {Caso{FaseDoConteudo::baixando, false, 1}, Caso{FaseDoConteudo::naFila, false, 1},
                        Caso{FaseDoConteudo::conferindo, true, 1}, Caso{FaseDoConteudo::pronto, false, 0},
                        Caso{FaseDoConteudo::pausado, true, 0}, Caso{FaseDoConteudo::procurando, false, 0}}) {
    SCOPED_TRACE(static_cast<int>(c.fase));
    GerenteFalso gerente;
    gerente.definirFase(c.fase);
    ConteudoBaixavel::definirInstancia(&gerente);
    int pausasNaPartida = -1;
    std::function<QCoro::Task<std::optional<FimPartida>>()> acao = [&]() -> QCoro::Task<std::optional<FimPartida>> {
      // Read inside the action, so the count proves the pause came before the match and not merely
      // at some point.
      pausasNaPartida = gerente.pausas;
      co_await std::suspend_never{};
      if (c.falhar) throw std::runtime_error("a rota falhou");
      co_return FimPartida{.partidaId = "treino"};
    };
    if (c.falhar) {
      EXPECT_THROW(apoio::executar(partida::semDownload(acao)), std::runtime_error);
    } else {
      EXPECT_EQ(apoio::executar(partida::semDownload(acao)), (FimPartida{.partidaId = "treino"}));
    }
    EXPECT_EQ(pausasNaPartida, c.pausas);
    EXPECT_EQ(gerente.retomadas, c.pausas);
    ConteudoBaixavel::definirInstancia(nullptr);
  }
}

TEST_F(Entrada, TreinoLocalAbreATelaDeTreinoComoDialogo) {
  auto r = std::make_shared<Resultado>();
  TreinoConfig config;
  config.arena = QStringLiteral("ponte");
  config.porTime = 3;
  [[maybe_unused]] auto g = guardar(partida::abrirTreinoLocal(abridor(), config), r);
  // The page is looked up with no waiting: a QCoro task runs as soon as it is called, and this
  // test installs no content manager to wait for.
  auto* rota = qobject_cast<RotaPagina*>(nav.topo());
  ASSERT_NE(rota, nullptr);
  EXPECT_TRUE(rota->dialogoTelaCheia());
  auto* tela = qobject_cast<TreinoTela*>(rota->conteudo());
  ASSERT_NE(tela, nullptr);
  EXPECT_EQ(tela->config.arena, "ponte");
  EXPECT_EQ(tela->_porTime(), 3);
  nav.fechar();
  ASSERT_TRUE(esperarAte([&] { return r->pronto; }));
  EXPECT_EQ(r->fim, std::nullopt);
}

}  // namespace
