/*
 * Plays an online match through its shell screen against a fake WebSocket server, from connecting
 * to the end of the match, including the error screens and the fallback to local training. A
 * fixture swaps the global clock, preload and rasteriser hooks for fakes and puts a lobby page at
 * the bottom of the navigator. A test opens the shell, sends it server messages as JSON and waits
 * until its state or the screen it shows has changed. The route's outcome lands in a shared holder
 * that the tests poll. The last test runs the real preload without the fixture.
 */
#include "src/partida/tela/partida_online_tela.hpp"

#include "apoio/avisos_falsos.hpp"
#include "apoio/relogio_acelerado.hpp"
#include "apoio/servidor_ws_falso.hpp"
#include "apoio/tarefas.hpp"
#include "apoio/telas.hpp"
#include "src/partida/escolha/escolha_tela.hpp"
#include "src/partida/fonte_online.hpp"
#include "src/partida/mundo/arte_partida.hpp"
#include "src/partida/mundo/mundo_pintor_cena.hpp"
#include "src/partida/tela/carregamento_tela.hpp"
#include "src/partida/tela/jogo_tela.hpp"
#include "src/partida/textos_partida.hpp"
#include "ui/kit/animacoes.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/navegador.hpp"
#include "ui/kit/tema.hpp"
#include "ui/pintura/rasterizar.hpp"

#include <QLocale>

#include <qcoro/qcorotimer.h>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace {

// The level of the last warm-up: the tile-set key ends in it (-1 before any).
int nivelAquecido() {
  // A negative section index counts from the end, so the text after the last colon is read however
  // many fields come before it.
  if (!CenaArena::_chaveTiles) return -1;
  return CenaArena::_chaveTiles->section(u':', -1).toInt();
}

// Closes the match screen's route with the outcome its end screen gives.
void encerrarJogo(JogoTela* jogo, std::optional<bool> venceu) {
  // The value given to fechar becomes the result of the route's task, which is how a test learns
  // the outcome.
  Navegador::de(jogo)->fechar(
      FimPartida{.partidaId = jogo->partidaId, .online = jogo->online, .venceu = venceu, .treinoLocal = false});
}

using namespace std::chrono_literals;
using apoio::esperarAte;
using apoio::ServidorWsFalso;

// "pronto" is needed beside "fim" because a route may close with no outcome: an empty "fim" alone
// could mean either closed or still open.
struct ResultadoPartidaOnlineTela {
  bool pronto = false;
  std::optional<FimPartida> fim;
};

// Both parameters are taken by value, so the coroutine frame owns them across the wait even after
// the caller's variables are replaced. "pronto" is set last, so whoever sees it true can already
// read "fim".
QCoro::Task<> guardarPartidaOnlineTela(QCoro::Task<std::optional<FimPartida>> tarefa, std::shared_ptr<ResultadoPartidaOnlineTela> r) {
  r->fim = co_await std::move(tarefa);
  r->pronto = true;
}

// A preload the test steers: it reports the given fractions, then waits until released (when
// `segurar`), fails when asked, and gives level 1.
struct PreCargaFalsa {
  // With these fractions the shell is expected to send 33, 50 and 100.
  std::vector<double> fracoes{0.333, 0.5, 1.0};
  bool segurar = false;
  bool liberada = false;
  bool falhar = false;
  int chamadas = 0;
  Json roster;

  // The lambda is a coroutine that reads "this" through its closure, so the stored function and
  // this object must both stay alive while it is suspended.
  FluxoPartida::PreCarga funcao() {
    return [this](QString, Json r, std::function<void(double)> progresso, QString) -> QCoro::Task<int> {
      ++chamadas;
      // Kept so that a test can check which roster the shell handed over.
      roster = r;
      // Reported before the first suspension, so the progress is out even when the preload is then
      // held or fails.
      for (double f : fracoes) progresso(f);
      while (segurar && !liberada) co_await QCoro::sleepFor(2ms);
      if (falhar) throw std::runtime_error("pré-carga de teste falhou");
      co_return 1;
    };
  }
};

// Distinct colours on a coarse grid of the picture.
int coresDistintas(const QImage& img) {
  // Sampling every 12 pixels keeps this cheap: a 1280 by 720 picture gives 107 x 60 = 6420
  // samples. An empty picture gives 0.
  QSet<QRgb> cores;
  for (int y = 0; y < img.height(); y += 12)
    for (int x = 0; x < img.width(); x += 12) cores.insert(img.pixel(x, y));
  return static_cast<int>(cores.size());
}

// Installs fakes in global hooks for the length of one test. Members die in reverse order of
// declaration, so the navigator and its screens go before the preload, the server and the clock
// that they use.
class Shell : public ::testing::Test {
protected:
  // At the default factor of 20, a 10 s wait on this clock takes about 500 ms, long enough for a
  // test to act before it runs out.
  explicit Shell(double fator = 20) : relogio(fator) {
    // The warm-up of the real scenery runs, but its tile jobs fail at once: no rasterising here.
    CenaArena::_redefinir();
    // Delivers a null picture within the call itself, so the warm-up can reach its end without any
    // painting.
    pintura::Rasterizador::executor = [](QObject*, pintura::Rasterizador::Trabalho, pintura::Rasterizador::Entrega e) { e(QImage()); };
    animacoes::definirDesligadas(true);
    // The hooks hold pointers into this fixture and must be in place before a shell opens.
    FluxoPartida::relogio = &relogio;
    FluxoPartida::preCarga = preCarga.funcao();
    nav.resize(1280, 720);
    // This page stays below the shell, so a route count of 1 means that the shell has closed.
    [[maybe_unused]] auto base = nav.empurrar(componentes::rota(new TelaProvisoria(QStringLiteral("Lobby")), {.animar = false}));
  }
  // The hooks outlive the fixture, so they are cleared here, before the members they point to are
  // destroyed. Otherwise the next test would start with dangling pointers.
  ~Shell() override {
    pintura::Rasterizador::executor = nullptr;
    CenaArena::_redefinir();
    FluxoPartida::relogio = nullptr;
    FluxoPartida::preCarga = {};
    animacoes::definirDesligadas(std::nullopt);
  }

  // Opens the shell for the server's address; the connection is awaited unless `conectar` is false.
  void abrir(bool permitirTreinoLocal = false, bool conectar = true) {
    // Kept as a member so that a test can open a second shell for the same match.
    pronta = PartidaPronta{.id = QStringLiteral("p42"), .ws = ws.endereco(QStringLiteral("/partida/p42")),
                           .ingresso = QStringLiteral("ing"), .arena = QStringLiteral("vale")};
    QWidget* contexto = nav.topo()->conteudo();
    semEsperarGuardado(FluxoPartida::online(contexto, pronta, permitirTreinoLocal));
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_NE(shell(), nullptr);
    if (conectar) { ASSERT_TRUE(ws.esperarConexoes(1)); }
  }
  // QCoro tasks start at once and keep running when their handle is dropped, so the result can be
  // ignored here. The holder current at this moment is the one filled, so a test that replaces
  // "resultado" beforehand gets a fresh record.
  void semEsperarGuardado(QCoro::Task<std::optional<FimPartida>> t) { [[maybe_unused]] auto g = guardarPartidaOnlineTela(std::move(t), resultado); }

  // Searches the whole stack rather than the top, so the shell is still found under a dialog.
  // Gives null once it has closed.
  PartidaOnlineTela* shell() const {
    for (Rota* r : nav.rotas())
      if (auto* s = qobject_cast<PartidaOnlineTela*>(r->conteudo())) return s;
    return nullptr;
  }
  template <typename T>
  T* mostrado() const {
    // Null means either that the shell is gone or that it shows another kind of screen, so waiting
    // for non-null waits for the switch of screens.
    return shell() ? qobject_cast<T*>(shell()->conteudo()) : nullptr;
  }
  // Connections are numbered in order of arrival: after a drop, the reconnected shell is number 1.
  void enviar(const Json& m, size_t conexao = 0) { ws.enviarJson(conexao, m); }
  // Sends and waits until the shell has handled it.
  void enviarEEsperar(const Json& m, const std::function<bool()>& ate, size_t conexao = 0) {
    enviar(m, conexao);
    ASSERT_TRUE(esperarAte(ate));
  }
  // The "carga" percents the server received.
  std::vector<int> cargasEnviadas(size_t conexao = 0) {
    // Reads the connection's messages from the beginning on each call, so the result is
    // cumulative. A report without "p" shows up as -1.
    std::vector<int> r;
    for (size_t i = 0; i < ws.conexao(conexao).recebidas.size(); ++i) {
      const Json m = ws.conexao(conexao).json(i);
      if (m.value("t", "") == "carga") r.push_back(m.value("p", -1));
    }
    return r;
  }
  QString textoMensagem() const {
    // Another screen gives an empty text, so this can be polled while screens change.
    auto* m = mostrado<TelaMensagemPartida>();
    return m ? m->texto()->texto() : QString();
  }

  // A null "heroi" stands for a player who has not picked yet, which keeps the preload from
  // starting.
  static Json jogador(int slot, int time, Json heroi) { return {{"slot", slot}, {"time", time}, {"nome", "N"}, {"heroi", heroi}}; }

  apoio::RelogioAcelerado relogio;
  ServidorWsFalso ws;
  PreCargaFalsa preCarga;
  Navegador nav;
  PartidaPronta pronta;
  std::shared_ptr<ResultadoPartidaOnlineTela> resultado = std::make_shared<ResultadoPartidaOnlineTela>();
};

// One connection is taken through the whole match, and each step builds on the room state left by
// the one before, so the order of the blocks matters.
TEST_F(Shell, SalaFasesCargaEChatAteAPartidaEOFim) {
  // Set before opening, since the expected texts below are the Portuguese ones.
  nav.setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
  abrir();
  auto* rota = qobject_cast<RotaPagina*>(Rota::de(shell()));
  ASSERT_NE(rota, nullptr);
  EXPECT_TRUE(rota->dialogoTelaCheia());
  // The ticket travels in the query of the handshake address.
  EXPECT_EQ(ws.handshakes()[0].consulta.queryItemValue(QStringLiteral("ingresso")), QStringLiteral("ing"));
  // Connecting: the message with the spinner.
  EXPECT_EQ(textoMensagem(), TP("pt").conectando());
  EXPECT_TRUE(mostrado<TelaMensagemPartida>()->giro()->isVisibleTo(shell()));

  // "ola" sets the slot and the room; hero select shows it and sends through the source.
  enviarEEsperar({{"t", "ola"}, {"slot", 1}, {"fase", "escolha"}, {"ate_ms", 30000}, {"extra", 1},
                  {"roster", Json::array({jogador(1, 0, nullptr), jogador(6, 1, nullptr)})}},
                 [&] { return mostrado<EscolhaTela>() != nullptr; });
  EXPECT_EQ(shell()->meuSlot(), 1);
  EXPECT_EQ(mostrado<EscolhaTela>()->slot, 1);
  EXPECT_FALSE(mostrado<EscolhaTela>()->podeSair);
  mostrado<EscolhaTela>()->enviar({{"t", "escolher"}, {"heroi", "aegis"}});
  ASSERT_TRUE(ws.esperarMensagens(0, 1));
  EXPECT_EQ(ws.conexao(0).json(0), (Json{{"t", "escolher"}, {"heroi", "aegis"}}));
  // The back action is refused in hero select.
  EXPECT_FALSE(nav.talvezFechar());

  // "sala" keeps the keys it does not name; a later "ola" drops what it lacks.
  enviarEEsperar({{"t", "sala"}, {"bans", Json::array({"kael"})}}, [&] { return shell()->sala().contains("bans"); });
  EXPECT_TRUE(shell()->sala().contains("extra"));
  EXPECT_EQ(shell()->fase(), "escolha");
  // The second "ola" names neither "bans" nor "extra", so both must vanish: it replaces the room
  // where "sala" merges into it.
  enviarEEsperar({{"t", "ola"}, {"slot", 1}, {"fase", "escolha"}, {"roster", Json::array({jogador(1, 0, nullptr), jogador(6, 1, nullptr)})}},
                 [&] { return !shell()->sala().contains("bans"); });
  EXPECT_FALSE(shell()->sala().contains("extra"));

  // "fase" sets "ate_ms" and restarts the countdown; the other keys stay.
  enviarEEsperar({{"t", "sala"}, {"escolha", "draft"}}, [&] { return shell()->sala().contains("escolha"); });
  // Read before the jump so that the new arrival time can be compared with it. The check is a
  // lower bound because the clock also runs on by itself.
  const qint64 antes = shell()->chegadaMs();
  relogio.avancar(3s);
  enviarEEsperar({{"t", "fase"}, {"fase", "escolha"}, {"ate_ms", 5000}}, [&] { return shell()->sala().value("ate_ms", 0) == 5000; });
  EXPECT_GE(shell()->chegadaMs(), antes + 3000);
  // The screen that is already open must get the new arrival time too, or its countdown would go
  // on from the old one.
  EXPECT_EQ(mostrado<EscolhaTela>()->chegadaMs, shell()->chegadaMs());
  EXPECT_EQ(shell()->sala().value("escolha", ""), "draft");

  // Pre-game chat keeps the last 20, each stamped with its arrival.
  for (int i = 0; i < 21; ++i) enviar({{"t", "chat"}, {"texto", std::to_string(i)}});
  // 21 messages, "0" to "20", go into a list of 20, so "0" drops out and "1" becomes the oldest.
  ASSERT_TRUE(esperarAte([&] { return shell()->chatPreJogo().size() == 20 && shell()->chatPreJogo().back().value("texto", "") == "20"; }));
  EXPECT_EQ(shell()->chatPreJogo().front().value("texto", ""), "1");
  EXPECT_TRUE(shell()->chatPreJogo().front().contains("em"));
  EXPECT_EQ(mostrado<EscolhaTela>()->chat.size(), 20u);

  // "carga": whole percents of valid entries only.
  enviarEEsperar({{"t", "carga"}, {"progresso", {{"3", 45.7}, {"x", 10}, {"4", "50"}, {"5", 1e300}, {"6", nullptr}}}},
                 [&] { return !shell()->cargas().empty(); });
  // Slot 3 is cut from 45.7 to 45. The others fall out: "x" is no slot number, "50" is text, 1e300
  // does not fit an int and null is no number.
  EXPECT_EQ(shell()->cargas(), (std::map<int, int>{{3, 45}}));

  // Loading without every hero: the loading screen, no preload.
  enviarEEsperar({{"t", "fase"}, {"fase", "carregando"}}, [&] { return mostrado<CarregamentoTela>() != nullptr; });
  // Both roster entries still have a null hero at this point.
  EXPECT_FALSE(shell()->preCargaIniciada());
  EXPECT_FALSE(nav.talvezFechar());
  // The percents arrived before this screen existed, so the shell must hand over what it had
  // stored.
  EXPECT_EQ(mostrado<CarregamentoTela>()->cargas, (std::map<int, int>{{3, 45}}));
  // A "sala" without "fase" completes the roster: still loading, and the preload starts.
  preCarga.segurar = true;
  // Some values have the wrong type on purpose: "piloto_auto" is text, "regras_201" is a number
  // and "semente" has a fraction. The checks on the client state below show how they are read.
  enviarEEsperar({{"t", "sala"}, {"tema", "vale_outono"}, {"chat_livre", true}, {"piloto_auto", "sim"}, {"base_ampla", true},
                  {"mapa_vivo", true}, {"regras_201", 1}, {"semente", 7.9},
                  {"roster", Json::array({jogador(1, 0, "aegis"), jogador(6, 1, "kael")})}},
                 [&] { return shell()->preCargaIniciada(); });
  EXPECT_EQ(shell()->fase(), "carregando");
  ASSERT_NE(mostrado<CarregamentoTela>(), nullptr);
  EXPECT_EQ(preCarga.roster.size(), 2u);
  ASSERT_TRUE(esperarAte([&] { return cargasEnviadas().size() == 3; }));
  EXPECT_EQ(cargasEnviadas(), (std::vector<int>{33, 50, 100}));
  // The bar is full although the preload is still held, so full progress does not by itself mean
  // that loading is over.
  EXPECT_DOUBLE_EQ(mostrado<CarregamentoTela>()->minhaCarga, 1.0);

  // "jogo": the client state at once, the loading screen until the preload is done.
  enviarEEsperar({{"t", "fase"}, {"fase", "jogo"}, {"ate_ms", 0}}, [&] { return shell()->estado() != nullptr; });
  // The state must exist before the match screen does, so that messages arriving during the
  // preload have somewhere to go.
  EXPECT_NE(mostrado<CarregamentoTela>(), nullptr);
  EXPECT_TRUE(shell()->estado()->chatLivre);
  // "sim" is not a boolean and counts as off.
  EXPECT_FALSE(shell()->estado()->pilotoAuto);
  EXPECT_EQ(shell()->estado()->tema, "vale_outono");
  EXPECT_EQ(shell()->estado()->slot, 1);
  // The team comes from the roster entry whose slot is 1.
  EXPECT_EQ(shell()->estado()->time, 0);
  // Warming needs the texture level, which is the preload's return value, so nothing can be warmed
  // while the preload is held.
  EXPECT_FALSE(CenaArena::_chaveTiles);
  // The fake notices this at its next 2 ms poll and then returns level 1.
  preCarga.liberada = true;
  ASSERT_TRUE(esperarAte([&] { return mostrado<JogoTela>() != nullptr; }));
  // The scenery of the match's arena and theme was recorded and its tiles warmed at the level.
  ASSERT_EQ(CenaArena::_cache.size(), 1u);
  EXPECT_TRUE(CenaArena::_cache.front().first.startsWith(QStringLiteral("vale")));
  EXPECT_TRUE(CenaArena::_chaveTiles->startsWith(CenaArena::_cache.front().first));
  EXPECT_EQ(nivelAquecido(), 1);
  // Exactly one 100 after the warm-up, though the last report was 100 already.
  ASSERT_TRUE(esperarAte([&] { return cargasEnviadas().size() == 4; }));
  EXPECT_EQ(cargasEnviadas(), (std::vector<int>{33, 50, 100, 100}));
  JogoTela* jogo = mostrado<JogoTela>();
  EXPECT_TRUE(jogo->online);
  EXPECT_EQ(jogo->partidaId, "p42");
  EXPECT_EQ(jogo->heroi, "aegis");
  EXPECT_FALSE(jogo->observador);
  EXPECT_FALSE(jogo->laboratorio);
  // Compares addresses: the screen works on the shell's own state, not on a copy.
  EXPECT_EQ(&jogo->estado, shell()->estado());
  // The expected arena takes the two true flags as they are, the number 1 as false and the seed
  // 7.9 cut to 7.
  EXPECT_EQ(shell()->estado()->arena.chaveDesenho(), arenas::arenaDaPartida("vale", true, true, false, 7).chaveDesenho());
  // A later "sala" reaches the client state's roster.
  enviarEEsperar({{"t", "sala"}, {"roster", Json::array({jogador(1, 0, "aegis"), jogador(6, 1, "lyra")})}},
                 [&] { return shell()->estado()->roster[1].value("heroi", "") == "lyra"; });

  // Chat and the rest now go to the client state.
  enviar({{"t", "chat"}, {"slot", 6}, {"texto", "depois"}});
  // Once the match screen is up, "fim" is stored in the state and the shell stays open. In hero
  // select the same message closes it.
  enviarEEsperar({{"t", "fim"}, {"vencedor", 0}}, [&] { return shell()->estado()->fim.has_value(); });
  // The late message must not have reached the pre-game list, whose last entry is still "20".
  EXPECT_EQ(shell()->chatPreJogo().size(), 20u);
  EXPECT_EQ(shell()->chatPreJogo().back().value("texto", ""), "20");
  ASSERT_NE(mostrado<JogoTela>(), nullptr);

  // The match screen's close is the route's result; the source closes with the shell.
  encerrarJogo(mostrado<JogoTela>(), true);
  ASSERT_TRUE(esperarAte([&] { return resultado->pronto; }));
  EXPECT_EQ(resultado->fim, (FimPartida{.partidaId = "p42", .online = true, .venceu = true, .treinoLocal = false}));
  EXPECT_TRUE(ws.esperarFechamento(0));
  EXPECT_EQ(nav.rotas().size(), 1u);
}

// The player holds slot 6, listed second in the roster with team 1, so the team has to be found by
// slot and not by position.
TEST_F(Shell, FimNaEscolhaFechaComOResultadoDoProprioTime) {
  struct Caso {
    const char* nome;
    Json vencedor;  // null: absent
    bool venceu;
  };
  // A win needs a number equal to team 1: 1 and 1.0 count, while 0, an absent winner and the text
  // "1" do not.
  for (const Caso& c : {Caso{"meu time", 1, true}, Caso{"outro time", 0, false}, Caso{"sem vencedor", nullptr, false},
                        Caso{"vencedor em texto", "1", false}, Caso{"fracionario", 1.0, true}}) {
    SCOPED_TRACE(c.nome);
    // A fresh holder per case, since the old one already has "pronto" set and would end the wait
    // below at once.
    resultado = std::make_shared<ResultadoPartidaOnlineTela>();
    ServidorWsFalso servidor;
    pronta = PartidaPronta{.id = QStringLiteral("p7"), .ws = servidor.endereco(QStringLiteral("/p")), .ingresso = QStringLiteral("i")};
    semEsperarGuardado(FluxoPartida::online(nav.topo()->conteudo(), pronta, false));
    ASSERT_TRUE(servidor.esperarConexoes(1));
    servidor.enviarJson(0, {{"t", "ola"}, {"slot", 6}, {"fase", "escolha"}, {"roster", Json::array({jogador(0, 0, nullptr), jogador(6, 1, nullptr)})}});
    Json fim = {{"t", "fim"}};
    if (!c.vencedor.is_null()) fim["vencedor"] = c.vencedor;
    servidor.enviarJson(0, fim);
    ASSERT_TRUE(esperarAte([&] { return resultado->pronto; }));
    EXPECT_EQ(resultado->fim, (FimPartida{.partidaId = "p7", .online = true, .venceu = c.venceu, .treinoLocal = false}));
    // The old shell must be off the stack first, because shell() and the next opening both look at
    // the navigator.
    ASSERT_TRUE(esperarAte([&] { return nav.rotas().size() == 1; }));
  }
}

TEST_F(Shell, TelasDeErroComVoltarEImagens) {
  struct Caso {
    const char* codigo;
    const char* estado;
    // A pointer to the method that gives the expected text, called below on the texts of the
    // language under test.
    QString (TP::*texto)() const;
  };
  for (const char* lingua : {"pt", "en", "ja"}) {
    for (const Caso& c : {Caso{"partida_encerrada", "encerrada", &TP::partidaEncerrada}, Caso{"ingresso_invalido", "falha", &TP::falhaConexao}}) {
      SCOPED_TRACE(std::string(lingua) + " " + c.codigo);
      nav.setLocale(QLocale(QString::fromLatin1(lingua)));
      resultado = std::make_shared<ResultadoPartidaOnlineTela>();
      ServidorWsFalso servidor;
      pronta = PartidaPronta{.id = QStringLiteral("p9"), .ws = servidor.endereco(QStringLiteral("/p")), .ingresso = QStringLiteral("i")};
      semEsperarGuardado(FluxoPartida::online(nav.topo()->conteudo(), pronta, false));
      ASSERT_TRUE(servidor.esperarConexoes(1));
      // Compared as std::string because == on two char pointers would compare addresses.
      if (c.codigo == std::string("partida_encerrada")) {
        // The connecting and loading-the-rift messages, pictured once per language.
        apoio::salvarTela(nav, "partida_online", "conectando", lingua);
        EXPECT_EQ(textoMensagem(), TP(lingua).conectando());
        // A phase of "fim" in the greeting leaves no screen of its own to show, so the loading
        // message appears.
        servidor.enviarJson(0, {{"t", "ola"}, {"slot", 0}, {"fase", "fim"}});
        ASSERT_TRUE(esperarAte([&] { return textoMensagem() == TP(lingua).carregando(); }));
        apoio::salvarTela(nav, "partida_online", "carregando_fenda", lingua);
      }
      servidor.enviarJson(0, {{"t", "erro"}, {"codigo", c.codigo}});
      // The error code has to be set before the message screen is fetched, or the pointer could
      // belong to the loading message.
      ASSERT_TRUE(esperarAte([&] { return shell()->codigoErro().has_value(); }));
      auto* m = mostrado<TelaMensagemPartida>();
      ASSERT_NE(m, nullptr);
      EXPECT_EQ(m->texto()->texto(), (TP(lingua).*c.texto)());
      EXPECT_FALSE(m->giro()->isVisibleTo(m));
      ASSERT_TRUE(m->botao()->isVisibleTo(m));
      EXPECT_EQ(m->botao()->params().rotulo, TP(lingua).voltar());
      const QImage img = apoio::salvarTela(nav, "partida_online", c.estado, lingua);
      EXPECT_GT(coresDistintas(img), 8);  // scenery, text and button: not a blank picture
      // Runs the button's callback directly, without a simulated click.
      m->botao()->params().aoTocar();
      ASSERT_TRUE(esperarAte([&] { return resultado->pronto; }));
      // "venceu" is empty, not false: the match was left without a known outcome.
      EXPECT_EQ(resultado->fim, (FimPartida{.partidaId = "p9", .online = true, .venceu = std::nullopt, .treinoLocal = false}));
      ASSERT_TRUE(esperarAte([&] { return nav.rotas().size() == 1; }));
    }
  }
}

// A plain "ws" address to another host is refused by the shell itself, so the error code appears
// without any message from a server.
TEST_F(Shell, EnderecoForaDoLoopbackSemWssNaoConecta) {
  pronta = PartidaPronta{.id = QStringLiteral("p5"), .ws = QStringLiteral("ws://partidas.example/p5"), .ingresso = QStringLiteral("i")};
  semEsperarGuardado(FluxoPartida::online(nav.topo()->conteudo(), pronta, false));
  ASSERT_TRUE(esperarAte([&] { return shell()->codigoErro().has_value(); }));
  EXPECT_EQ(*shell()->codigoErro(), "endereco_invalido");
  EXPECT_EQ(textoMensagem(), TP::de(shell()).falhaConexao());
  EXPECT_TRUE(ws.handshakes().empty());
}

TEST_F(Shell, PreCargaQueFalhaSegueSemElaEMostraAPartida) {
  preCarga.falhar = true;
  abrir();
  // The only player already has a hero, so this greeting alone is enough to start the preload.
  enviar({{"t", "ola"}, {"slot", 0}, {"fase", "carregando"}, {"roster", Json::array({jogador(0, 0, "aegis")})}});
  ASSERT_TRUE(esperarAte([&] { return shell()->preCargaFeita(); }));
  // The fake would have returned 1. A failure falls back to level 0, and the warm-up still runs.
  EXPECT_EQ(nivelAquecido(), 0);
  EXPECT_NE(mostrado<CarregamentoTela>(), nullptr);
  enviarEEsperar({{"t", "fase"}, {"fase", "jogo"}}, [&] { return mostrado<JogoTela>() != nullptr; });
  const std::vector<int> cargas = cargasEnviadas();
  EXPECT_EQ(cargas.back(), 100);
  // One 100 comes from the fake's last report before it throws, the other from the end of the
  // warm-up.
  EXPECT_EQ(std::count(cargas.begin(), cargas.end(), 100), 2);
}

// The roster lists slot 0 only, so slot 3 finds no entry: the hero is empty, the team falls back
// to 0 and the match still opens.
TEST_F(Shell, SemEntradaPropriaNoRosterAPartidaAbreSemHeroi) {
  abrir();
  enviar({{"t", "ola"}, {"slot", 3}, {"fase", "jogo"}, {"roster", Json::array({jogador(0, 0, "aegis")})}});
  ASSERT_TRUE(esperarAte([&] { return mostrado<JogoTela>() != nullptr; }));
  EXPECT_EQ(mostrado<JogoTela>()->heroi, "");
  EXPECT_EQ(shell()->estado()->time, 0);
}

TEST_F(Shell, SairDaEscolhaDeUmTreinoDoServidor) {
  // Local training is allowed here and the greeting marks a training lab; with both, hero select
  // offers the way out that the first test found closed.
  abrir(true);
  enviarEEsperar({{"t", "ola"}, {"slot", 0}, {"fase", "escolha"}, {"laboratorio_treino", true}}, [&] { return mostrado<EscolhaTela>() != nullptr; });
  ASSERT_TRUE(mostrado<EscolhaTela>()->podeSair);
  mostrado<EscolhaTela>()->sair();
  ASSERT_TRUE(ws.esperarMensagens(0, 1));
  EXPECT_EQ(ws.conexao(0).json(0), (Json{{"t", "sair_treino"}}));
  ASSERT_TRUE(esperarAte([&] { return resultado->pronto; }));
  // The route closed with no outcome at all, which "pronto" tells apart from a route that is still
  // open.
  EXPECT_EQ(resultado->fim, std::nullopt);
}

// The training wait runs while the shell has no word from the server: from opening until "ola",
// and again from a lost connection until the first message on the new one.
TEST_F(Shell, EsperaDoTreinoCanceladaPorOlaEReiniciadaPelaConexaoPerdida) {
  abrir(true);
  EXPECT_TRUE(shell()->aguardandoTreino());
  enviarEEsperar({{"t", "ola"}, {"slot", 0}, {"fase", "escolha"}}, [&] { return !shell()->aguardandoTreino(); });
  ws.derrubar(0);
  ASSERT_TRUE(esperarAte([&] { return shell()->aguardandoTreino(); }));
  ASSERT_TRUE(ws.esperarConexoes(2));
  // shell() is checked first because the fallback may close the shell while this waits.
  enviarEEsperar({{"t", "sala"}}, [&] { return shell() && !shell()->aguardandoTreino(); }, 1);
  ASSERT_NE(shell(), nullptr);
  // "partida_encerrada" falls back at once.
  enviar({{"t", "erro"}, {"codigo", "partida_encerrada"}}, 1);
  ASSERT_TRUE(esperarAte([&] { return resultado->pronto; }));
  // Local training is allowed here, so the code closes the shell with "treinoLocal" set. Without
  // that permission the same code shows the error screen.
  EXPECT_EQ(resultado->fim, (FimPartida{.partidaId = "p42", .online = true, .venceu = std::nullopt, .treinoLocal = true}));
}

// A clock fast enough for the 10 s wait to pass in 10 ms.
class ShellRapido : public Shell {
protected:
  ShellRapido() : Shell(1000) {}
};

// The handshake is held back, so the shell never gets an answer and the wait runs out.
TEST_F(ShellRapido, ServidorMudoFechaComTreinoLocalUmaVezMesmoCoberto) {
  ws.segurarHandshakes();
  abrir(true, false);
  ASSERT_TRUE(esperarAte([&] { return resultado->pronto; }));
  EXPECT_EQ(resultado->fim, (FimPartida{.partidaId = "p42", .online = true, .venceu = std::nullopt, .treinoLocal = true}));

  // A dialog over the shell: the fallback waits for it, then closes the shell only.
  resultado = std::make_shared<ResultadoPartidaOnlineTela>();
  // The first shell must have left the stack before the second opens, or shell() could return the
  // old one.
  ASSERT_TRUE(esperarAte([&] { return nav.rotas().size() == 1; }));
  semEsperarGuardado(FluxoPartida::online(nav.topo()->conteudo(), pronta, true));
  // A QPointer turns null when its object is destroyed, so it can be tested safely after the wait.
  QPointer<PartidaOnlineTela> s = shell();
  [[maybe_unused]] auto dialogo = nav.empurrar(std::make_unique<RotaPopup>(new TelaProvisoria(QStringLiteral("Diálogo"))));
  // The lobby, the shell and the dialog.
  ASSERT_EQ(nav.rotas().size(), 3u);
  apoio::girar(60ms);  // a minute on this clock: many retries, all covered
  EXPECT_FALSE(resultado->pronto);
  EXPECT_TRUE(s);
  nav.fechar();  // the dialog
  ASSERT_TRUE(esperarAte([&] { return resultado->pronto; }));
  EXPECT_TRUE(resultado->fim && resultado->fim->treinoLocal);
  // Leaves time for a second close, which would take the lobby off the stack.
  apoio::girar(20ms);
  ASSERT_EQ(nav.rotas().size(), 1u);
  EXPECT_EQ(qobject_cast<TelaProvisoria*>(nav.topo()->conteudo())->titulo(), "Lobby");
}

// 30 ms are 30 s on this clock, three times the 10 s wait, and the shell must still be connecting.
TEST_F(ShellRapido, SemTreinoLocalNaoHaEspera) {
  ws.segurarHandshakes();
  abrir(false, false);
  EXPECT_FALSE(shell()->aguardandoTreino());
  apoio::girar(30ms);
  EXPECT_FALSE(resultado->pronto);
  EXPECT_EQ(textoMensagem(), TP::de(shell()).conectando());
}

TEST(PreparoPartida, PreCargaDeVerdadeDaONivelEOProgressoAteOFim) {
  // The second player has no "skin", so the real preload also has to cope with an entry that lacks
  // one.
  const Json roster = Json::array({{{"slot", 0}, {"time", 0}, {"heroi", "aegis"}, {"skin", "aegis_classica"}},
                                   {{"slot", 5}, {"time", 1}, {"heroi", "lyra"}}});
  std::vector<double> fracoes;
  std::function<void(double)> progresso = [&](double f) { fracoes.push_back(f); };
  // Runs the coroutine to its end and hands back its value, so the checks below need no polling.
  const int nivel = apoio::executar(FluxoPartida::_preCarregar(QStringLiteral("vale"), roster, progresso, QString()));
  EXPECT_GE(nivel, 0);
  EXPECT_LE(nivel, 2);
  EXPECT_EQ(ArtePartida::nivelTextura(), nivel);
  ASSERT_FALSE(fracoes.empty());
  EXPECT_DOUBLE_EQ(fracoes.back(), 1.0);
  // Equal neighbours pass: progress may repeat a value but must not go back.
  EXPECT_TRUE(std::is_sorted(fracoes.begin(), fracoes.end()));
}

}  // namespace
