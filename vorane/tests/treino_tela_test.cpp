/*
 * Drives a local training session from hero select to the match screen and back, without real art
 * or network. The fixture puts a navigator over a placeholder route, opens training through
 * partida::abrirTreinoLocal and stores the awaited outcome in a shared result. The tests send
 * commands to the screen currently shown, then read the room's JSON, the engine's match and the
 * client state to see what each command did. Clock, preload and rasteriser are process-wide hooks
 * that the constructor installs and the destructor removes, so a test may swap them but must not
 * expect them to outlive it.
 */
#include "src/partida/tela/treino_tela.hpp"

#include "apoio/avisos_falsos.hpp"
#include "apoio/kit.hpp"
#include "apoio/relogio_acelerado.hpp"
#include "apoio/tarefas.hpp"
#include "apoio/telas.hpp"
#include "dados/herois.hpp"
#include "partida.hpp"
#include "src/partida/escolha/escolha_tela.hpp"
#include "src/partida/estado_cliente.hpp"
#include "src/partida/fonte_local.hpp"
#include "src/partida/mundo/mundo_pintor_cena.hpp"
#include "src/partida/tela/carregamento_tela.hpp"
#include "src/partida/tela/entrada_partida.hpp"
#include "src/partida/tela/jogo_tela.hpp"
#include "src/partida/textos_partida.hpp"
#include "src/servicos/loadouts.hpp"
#include "ui/kit/animacoes.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/navegador.hpp"
#include "ui/kit/tema.hpp"
#include "ui/pintura/rasterizar.hpp"

#include <QLocale>

#include <qcoro/qcorotimer.h>

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <stdexcept>

namespace {

// The level of the last warm-up: the tile-set key ends in it (-1 before any).
int nivelAquecidoTreinoTela() {
  if (!CenaArena::_chaveTiles) return -1;
  // Takes the text after the last colon, so a key ending in ":2" gives 2.
  return CenaArena::_chaveTiles->section(u':', -1).toInt();
}

// Closes the match screen's route with the outcome its end screen gives.
void encerrarJogoTreinoTela(JogoTela* jogo, std::optional<bool> venceu) {
  Navegador::de(jogo)->fechar(
      FimPartida{.partidaId = jogo->partidaId, .online = jogo->online, .venceu = venceu, .treinoLocal = false});
}

using namespace std::chrono_literals;
using apoio::esperarAte;

// Shared by a test and the coroutine that awaits the route. The flag is needed because an empty
// outcome is also a valid one: leaving hero select ends with no result.
struct ResultadoTreinoTela {
  bool pronto = false;
  std::optional<FimPartida> fim;
};

// Takes both arguments by value so the coroutine frame owns them across the suspension, even after
// the test has replaced its own result pointer. The flag is set last, so whoever sees it true can
// read the final outcome.
QCoro::Task<> guardarTreinoTela(QCoro::Task<std::optional<FimPartida>> tarefa, std::shared_ptr<ResultadoTreinoTela> r) {
  r->fim = co_await std::move(tarefa);
  r->pronto = true;
}

class Treino : public ::testing::Test {
protected:
  // The default factor of 1000 lets the room's waits run out in milliseconds. Tests that must look
  // at a running wait switch to the slow clock before opening.
  explicit Treino(double fator = 1000) : relogio(fator) {
    // The warm-up of the real scenery runs, but its tile jobs fail at once: no rasterising here.
    CenaArena::_redefinir();
    // Delivers a null image inside the call itself, so no tile job is left pending when a test
    // ends.
    pintura::Rasterizador::executor = [](QObject*, pintura::Rasterizador::Trabalho, pintura::Rasterizador::Entrega e) { e(QImage()); };
    animacoes::definirDesligadas(true);
    FluxoPartida::relogio = &relogio;
    // Stands in for the art preload. It counts the call, reports half progress, waits while the
    // test holds it, then fails or returns 2. It reaches the fixture through this, which is why
    // the destructor clears the hook.
    FluxoPartida::preCarga = [this](QString, Json, std::function<void(double)> progresso, QString) -> QCoro::Task<int> {
      ++preCargas;
      progresso(0.5);
      while (segurar) co_await QCoro::sleepFor(2ms);
      if (falhar) throw std::runtime_error("arte indisponível");
      co_return 2;
    };
    nav.resize(1280, 720);
    // This route stays below the training screen, so a count of one route means that training has
    // closed completely.
    [[maybe_unused]] auto base = nav.empurrar(componentes::rota(new TelaProvisoria(QStringLiteral("Treino")), {.animar = false}));
  }
  // The hooks refer to members of the fixture, so they are cleared here, before those members are
  // destroyed. The saved loadouts are a shared instance as well and would otherwise leak into the
  // next test.
  ~Treino() override {
    pintura::Rasterizador::executor = nullptr;
    CenaArena::_redefinir();
    FluxoPartida::relogio = nullptr;
    FluxoPartida::preCarga = {};
    Loadouts::i().herois.clear();
    animacoes::definirDesligadas(std::nullopt);
  }

  // The screen is looked up right after the call, with no event loop turn between, so the route
  // has to be pushed before the task first suspends. The outcome goes to the result object current
  // at this moment; a test that opens twice must replace it first.
  TreinoTela* abrir(TreinoConfig config) {
    auto tarefa = partida::abrirTreinoLocal(nav.topo()->conteudo(), std::move(config));
    [[maybe_unused]] auto g = guardarTreinoTela(std::move(tarefa), resultado);
    return tela();
  }
  // Searches the whole route stack rather than only its top, and gives null once training has
  // closed.
  TreinoTela* tela() const {
    for (Rota* r : nav.rotas())
      if (auto* t = qobject_cast<TreinoTela*>(r->conteudo())) return t;
    return nullptr;
  }
  template <typename T>
  T* mostrado() const {
    // The training screen swaps its content as it advances from pick to loading to match or error
    // message. A null here therefore means that another stage is shown, and the tests use it to
    // wait for a stage.
    return tela() ? qobject_cast<T*>(tela()->conteudo()) : nullptr;
  }
  // Locks the pick and confirms the loadout; waits for the match screen.
  void jogar(TreinoTela* t) {
    mostrado<EscolhaTela>()->enviar({{"t", "travar"}});
    mostrado<EscolhaTela>()->enviar({{"t", "pronto_loadout"}});
    ASSERT_TRUE(esperarAte([&] { return mostrado<JogoTela>() != nullptr; }));
    ASSERT_NE(t->fonte(), nullptr);
  }

  // The hero and the name set here are the ones the roster expectations look for; a test needing
  // others edits the returned copy.
  static TreinoConfig config(QString arena, int porTime, bool bots = true) {
    TreinoConfig c;
    c.arena = std::move(arena);
    c.porTime = porTime;
    c.heroi = QStringLiteral("aegis");
    c.nome = QStringLiteral("Ana");
    c.bots = bots;
    c.dificuldade = 3;
    return c;
  }

  // Both clocks are declared before the navigator, so they are destroyed after it and its screens
  // never outlive the clock they may use.
  apoio::RelogioAcelerado relogio;
  apoio::RelogioAcelerado lento{1};
  Navegador nav;
  std::shared_ptr<ResultadoTreinoTela> resultado = std::make_shared<ResultadoTreinoTela>();
  int preCargas = 0;
  // Read again on every turn of the preload's loop, so a test can release a preload that is
  // already running.
  bool segurar = false;
  bool falhar = false;
};

// Bots are enabled in this configuration, yet the roster has only the player during hero select;
// they join when the match is prepared.
TEST_F(Treino, SalaInicialEscolhaEComandosDoJogador) {
  TreinoConfig c = config("vale", 1);
  c.nome.clear();
  TreinoTela* t = abrir(c);
  ASSERT_NE(t, nullptr);
  const Json& sala = t->sala();
  EXPECT_EQ(sala["arena"], "vale");
  EXPECT_EQ(sala["escolha"], "livre");
  EXPECT_EQ(sala["taticas"], true);
  EXPECT_EQ(sala["ate_ms"], 60000);
  EXPECT_EQ(sala["herois_permitidos"].size(), herois::kTotalHerois);
  EXPECT_EQ(sala["herois_permitidos"][0], "aegis");
  EXPECT_EQ(sala["ressonancias"].size(), 5u);
  // Compares the complete entry, so an added or missing field fails too. The name was cleared
  // above, which makes the room fall back to "Zelvante".
  EXPECT_EQ(sala["roster"], Json::array({{{"slot", 0}, {"time", 0}, {"nome", "Zelvante"}, {"bot", false}, {"heroi", "aegis"}, {"travado", false}}}));

  EscolhaTela* escolha = mostrado<EscolhaTela>();
  ASSERT_NE(escolha, nullptr);
  EXPECT_EQ(escolha->slot, 0);
  EXPECT_TRUE(escolha->chat.empty());
  EXPECT_TRUE(escolha->podeSair);
  // The first four commands each change the player's entry. The ban, the suggestion and the chat
  // line come last, so the checks below also show that they neither replace the pick nor add
  // anyone to the roster.
  for (const Json& m : {Json{{"t", "escolher"}, {"heroi", "kael"}}, Json{{"t", "spell"}, {"id", "salto"}}, Json{{"t", "quarta"}, {"k", "s3"}},
                        Json{{"t", "ress"}, {"id", "arcana"}, {"talento", "t2"}}, Json{{"t", "ban"}, {"heroi", "lyra"}},
                        Json{{"t", "sugerir"}, {"heroi", "lyra"}}, Json{{"t", "chat"}, {"frase", "oi"}}})
    escolha->enviar(m);
  const Json& eu = t->sala()["roster"][0];
  EXPECT_EQ(eu["heroi"], "kael");
  EXPECT_EQ(eu["spell"], "salto");
  EXPECT_EQ(eu["quarta"], "s3");
  EXPECT_EQ(eu["ress"], "arcana");
  EXPECT_EQ(eu["talento"], "t2");
  EXPECT_EQ(t->sala()["roster"].size(), 1u);
  // The pick screen holds its own view of the room, which has to follow the change made in the
  // training screen.
  EXPECT_EQ(mostrado<EscolhaTela>()->sala["roster"][0]["heroi"], "kael");

  // Leaving hero select closes the route without a result.
  mostrado<EscolhaTela>()->sair();
  ASSERT_TRUE(esperarAte([&] { return resultado->pronto; }));
  EXPECT_EQ(resultado->fim, std::nullopt);
}

TEST_F(Treino, HeroiDaPaginaDeTreinoJaEscolhidoUmToqueTrava) {
  // With the fast clock the wait could run out between opening and the tap, and the match would
  // start without it.
  FluxoPartida::relogio = &lento;
  TreinoConfig c = config("vale", 1);
  c.heroi = QStringLiteral("mirel");
  TreinoTela* t = abrir(c);
  EscolhaTela* escolha = mostrado<EscolhaTela>();
  ASSERT_NE(escolha, nullptr);
  // Hero select opens on the hero of the training page, ready to lock: no second pick.
  EXPECT_EQ(escolha->foco(), "mirel");
  EXPECT_TRUE(escolha->rodape().habilitado);
  auto* travar = escolha->findChild<BotaoVorane*>(QStringLiteral("confirmar-escolha"));
  ASSERT_NE(travar, nullptr);
  apoio::tocar(travar);
  EXPECT_EQ(t->sala()["roster"][0]["heroi"], "mirel");
  EXPECT_EQ(t->sala()["roster"][0]["travado"], true);
}

TEST_F(Treino, TravarReiniciaAEsperaEProntoComecaUmaVez) {
  // A slow clock: the 15 s wait does not pass while the test looks at it.
  FluxoPartida::relogio = &lento;
  TreinoTela* t = abrir(config("vale", 1));
  const qint64 inicio = t->chegadaMs();
  // The room's limit is a duration counted from this arrival time, so restarting the wait means
  // moving the arrival forward. The first lock also shortens the limit from 60000 to 15000 ms.
  lento.avancar(5s);
  mostrado<EscolhaTela>()->enviar({{"t", "travar"}, {"heroi", "lyra"}});
  EXPECT_TRUE(t->travaAtiva());
  EXPECT_EQ(t->sala()["ate_ms"], 15000);
  EXPECT_EQ(t->sala()["roster"][0]["heroi"], "lyra");
  EXPECT_EQ(t->sala()["roster"][0]["travado"], true);
  const qint64 primeiraTrava = t->chegadaMs();
  EXPECT_GE(primeiraTrava, inicio + 5000);
  lento.avancar(5s);
  mostrado<EscolhaTela>()->enviar({{"t", "travar"}});
  // Locking again restarts the full wait, here at least 5000 ms after the first lock.
  EXPECT_GE(t->chegadaMs(), primeiraTrava + 5000);
  EXPECT_EQ(t->sala()["roster"][0]["heroi"], "lyra");  // without a hero the pick stays
  EXPECT_TRUE(t->travaAtiva());
  EXPECT_FALSE(t->comecou());
  mostrado<EscolhaTela>()->enviar({{"t", "pronto_loadout"}});
  EXPECT_FALSE(t->travaAtiva());
  EXPECT_TRUE(t->comecou());
  EXPECT_EQ(t->sala()["roster"][0]["pronto"], true);
  // Sent straight to the training screen, so it does not depend on the pick screen still being
  // there. The single preload counted below proves that the second command started nothing.
  t->_enviarEscolha({{"t", "pronto_loadout"}});
  ASSERT_TRUE(esperarAte([&] { return mostrado<JogoTela>() != nullptr; }));
  EXPECT_EQ(preCargas, 1);
}

// No loadout confirmation is sent: the 15 s wait after the lock runs out on the fast clock and
// starts the match by itself.
TEST_F(Treino, AEsperaDaTravaComecaAPartida) {
  TreinoTela* t = abrir(config("vale", 1));
  mostrado<EscolhaTela>()->enviar({{"t", "travar"}});
  ASSERT_TRUE(esperarAte([&] { return mostrado<JogoTela>() != nullptr; }));
  EXPECT_EQ(preCargas, 1);
  EXPECT_TRUE(t->comecou());
}

TEST_F(Treino, BotsPorArenaComSlotsNomesEHeroisSemRepetir) {
  struct Caso {
    const char* arena;
    int porTime;
    bool bots;
    std::vector<int> posicoes;
    std::vector<std::string> nomes;
  };
  // "ponte" asks for five a side but gets three, slots 0 to 2 and 5 to 7. "gelo" asks for zero and
  // still gets one on each side. Without bots the player is alone whatever the size. Bot names
  // follow slot order across both sides.
  const std::vector<Caso> casos{
      {"ponte", 5, true, {0, 1, 2, 5, 6, 7}, {"Ana", "Aster", "Brisa", "Cael", "Daru", "Elun"}},
      {"vale", 5, true, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {"Ana", "Aster", "Brisa", "Cael", "Daru", "Elun", "Fenn", "Gaia", "Hiro", "Iolo"}},
      {"gelo", 0, true, {0, 5}, {"Ana", "Aster"}},
      {"vale", 3, false, {0}, {"Ana"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.arena) + " " + std::to_string(c.porTime));
    // The previous case left its result marked as ready, so reusing it would end the wait further
    // down at once.
    resultado = std::make_shared<ResultadoTreinoTela>();
    TreinoTela* t = abrir(config(c.arena, c.porTime, c.bots));
    jogar(t);
    const Json& roster = t->sala()["roster"];
    std::vector<int> posicoes;
    std::vector<std::string> nomes;
    // One set per side: a hero may appear on both sides, but a second insertion on the same side
    // returns false and fails.
    std::array<std::set<std::string>, 2> porLado;
    for (const Json& j : roster) {
      posicoes.push_back(j["slot"]);
      nomes.push_back(j["nome"]);
      const int lado = j["time"];
      // Slots 0 to 4 belong to side 0 and slots from 5 up to side 1, even when the sides are not
      // full.
      EXPECT_EQ(lado, j["slot"].get<int>() >= 5 ? 1 : 0);
      EXPECT_TRUE(porLado[lado].insert(j["heroi"].get<std::string>()).second) << "repeated hero on side " << lado;
      if (j["bot"] == true) { EXPECT_EQ(j["travado"], true); }
    }
    EXPECT_EQ(posicoes, c.posicoes);
    EXPECT_EQ(nomes, c.nomes);

    // The engine plays the same roster with the training flags.
    const Partida& p = t->fonte()->partida();
    // Stops the test on a mismatch, since the loop below indexes both lists with the same
    // position.
    ASSERT_EQ(p.herois.size(), roster.size());
    for (size_t i = 0; i < roster.size(); ++i) {
      EXPECT_EQ(p.herois[i]->slot, roster[i]["slot"].get<int>());
      EXPECT_EQ(p.herois[i]->bot, roster[i]["bot"].get<bool>());
    }
    EXPECT_TRUE(p.treino && p.laboratorioTreino && p.taticas && p.arvoreItens);
    EXPECT_TRUE(p.regras191 && p.regras200 && p.regras205);
    EXPECT_EQ(p.modo, "treino");
    EXPECT_TRUE(p.evolucao);
    encerrarJogoTreinoTela(mostrado<JogoTela>(), std::nullopt);
    ASSERT_TRUE(esperarAte([&] { return resultado->pronto; }));
    EXPECT_EQ(resultado->fim, (FimPartida{.partidaId = "treino", .online = false, .venceu = std::nullopt, .treinoLocal = false}));
    // The result can be ready before the route is gone. Waiting for the base route alone keeps the
    // next case from finding the old training screen.
    ASSERT_TRUE(esperarAte([&] { return nav.rotas().size() == 1; }));
  }
}

TEST_F(Treino, PartidaLocalAlimentaOEstadoEQuartaAcaoDosConjuntosSalvos) {
  // Every hero's active set names the third skill as its fourth action.
  for (const HeroiDef& h : herois::tabelaHerois)
    Loadouts::i().herois[QString::fromStdString(std::string(h.id))] =
        LoadoutHeroi{.ativo = QStringLiteral("c1"), .conjuntos = {ConjuntoLoadout{.id = QStringLiteral("c1"), .quarta = QStringLiteral("s3")}}};
  TreinoConfig c = config("vale", 2);
  // A chosen objective becomes the engine's mode; without one the mode is "treino", as the bot
  // cases check.
  c.objetivo = QStringLiteral("captura");
  TreinoTela* t = abrir(c);
  mostrado<EscolhaTela>()->enviar({{"t", "quarta"}, {"k", "spell"}});
  jogar(t);
  const Partida& p = t->fonte()->partida();
  EXPECT_EQ(p.modo, "captura");
  EXPECT_GT(p.arena.largura, 0);
  // The player's own choice wins over the saved set; the bots follow their hero's set.
  EXPECT_EQ(p.herois[0]->quarta, std::optional<std::string>("spell"));
  for (size_t i = 1; i < p.herois.size(); ++i) EXPECT_EQ(p.herois[i]->quarta, std::optional<std::string>("s3")) << i;

  JogoTela* jogo = mostrado<JogoTela>();
  EXPECT_FALSE(jogo->online);
  EXPECT_EQ(jogo->partidaId, "treino");
  EXPECT_EQ(jogo->heroi, "aegis");
  EXPECT_TRUE(jogo->laboratorio);
  EXPECT_FALSE(jogo->observador);
  EXPECT_EQ(&jogo->fonte, t->fonte());
  EXPECT_EQ(t->estado()->slot, 0);
  EXPECT_FALSE(t->estado()->pilotoAuto);
  EXPECT_EQ(t->estado()->tema, QString::fromStdString(t->sala()["tema"].get<std::string>()));
  // The same number that the fixture's preload returns.
  EXPECT_EQ(nivelAquecidoTreinoTela(), 2);
  // The local source's snapshots reach the client state.
  ASSERT_TRUE(esperarAte([&] { return !t->estado()->quadros.empty(); }));
}

// Closes the route while the preload is held, then lets the preload go on and checks that nothing
// is built for a screen that no longer exists.
TEST_F(Treino, FechadaDuranteAPreparacaoNaoCriaFonte) {
  segurar = true;
  TreinoTela* t = abrir(config("vale", 1));
  mostrado<EscolhaTela>()->enviar({{"t", "pronto_loadout"}});
  ASSERT_TRUE(esperarAte([&] { return preCargas == 1; }));
  ASSERT_NE(mostrado<CarregamentoTela>(), nullptr);
  EXPECT_DOUBLE_EQ(mostrado<CarregamentoTela>()->minhaCarga, 0.5);
  // The bot has joined by the time the loading screen is shown.
  EXPECT_EQ(mostrado<CarregamentoTela>()->roster.size(), 2u);
  const QPointer<TreinoTela> vivo(t);
  // Clears the scenery state before closing, so a key found at the end could only come from the
  // build going on.
  CenaArena::_redefinir();
  nav.fechar();
  // The result alone is not enough: the guarded pointer turns null only when the screen has really
  // been deleted.
  ASSERT_TRUE(esperarAte([&] { return resultado->pronto && !vivo; }));
  EXPECT_EQ(resultado->fim, std::nullopt);
  // Ends the preload's loop while the fixture it reads still exists, and the short spin gives the
  // rest of the build its chance to run before the checks.
  segurar = false;
  apoio::girar(20ms);
  // The build stopped before the source: nothing was warmed up for it.
  EXPECT_FALSE(CenaArena::_chaveTiles);
  EXPECT_TRUE(CenaArena::_cache.empty());
}

TEST_F(Treino, PreCargaQueFalhaMostraOCaminhoDeVolta) {
  falhar = true;
  for (const char* lingua : {"pt", "en", "ja"}) {
    SCOPED_TRACE(lingua);
    // Set before opening, so the new screens take the language from the navigator.
    nav.setLocale(QLocale(QString::fromLatin1(lingua)));
    resultado = std::make_shared<ResultadoTreinoTela>();
    TreinoTela* t = abrir(config("vale", 1));
    mostrado<EscolhaTela>()->enviar({{"t", "pronto_loadout"}});
    ASSERT_TRUE(esperarAte([&] { return mostrado<TelaMensagemPartida>() != nullptr; }));
    auto* m = mostrado<TelaMensagemPartida>();
    // The player reads the failure in the screen's language, never the raw exception text.
    EXPECT_EQ(m->texto()->texto(), TP(lingua).falhaConexao());
    ASSERT_TRUE(m->botao()->isVisibleTo(m));
    EXPECT_EQ(m->botao()->params().rotulo, TP(lingua).voltar());
    // The failure comes before the match source is made, so there is none to stop.
    EXPECT_EQ(t->fonte(), nullptr);
    apoio::salvarTela(nav, "treino", "erro", lingua);
    m->botao()->params().aoTocar();
    ASSERT_TRUE(esperarAte([&] { return resultado->pronto; }));
    EXPECT_EQ(resultado->fim, std::nullopt);
    ASSERT_TRUE(esperarAte([&] { return nav.rotas().size() == 1; }));
  }
}

}  // namespace
