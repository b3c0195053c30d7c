/*
 * Drives the spectator screen end to end against a fake WebSocket server: the tests push the
 * screen onto a navigator, send it JSON messages and check the page, the client state and the
 * banner. Snapshots, scores and the full end message come from a real match stepped in this
 * process. The way to the match view is fixed: hello, first snapshot, art preparation, then the
 * view, and the tests break into that path at different points. The fixture swaps static hooks for
 * painting, art, ticker and clock, and its destructor clears them again, so one test's hooks don't
 * reach the next.
 */
#include "src/telas/resultados/espectador.hpp"

#include "apoio/avisos_falsos.hpp"
#include "apoio/relogio_acelerado.hpp"
#include "apoio/servidor_ws_falso.hpp"
#include "apoio/tarefas.hpp"
#include "apoio/telas.hpp"
#include "apoio/ticker_manual.hpp"
#include "dados/arenas.hpp"
#include "dados/herois.hpp"
#include "partida.hpp"
#include "retrato.hpp"
#include "src/l10n/textos.hpp"
#include "src/partida/estado_cliente.hpp"
#include "src/partida/fonte_online.hpp"
#include "src/partida/mundo/arte_partida.hpp"
#include "src/partida/mundo/mundo_pintor_cena.hpp"
#include "src/partida/tela/jogo_tela.hpp"
#include "ui/kit/animacoes.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/navegador.hpp"
#include "ui/pintura/rasterizar.hpp"

#include <QLocale>

#include <qcoro/qcorotimer.h>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using namespace std::chrono_literals;
using apoio::esperarAte;

// The header of the page shown (a replaced page waits hidden for its deletion).
CabecalhoPainel* cabecalhoMostrado(QWidget& tela) {
  // `isVisibleTo` asks whether the header would show if the screen itself were shown, so the
  // search also works while no window is on the desktop. A null result means no header is showing.
  for (CabecalhoPainel* c : tela.findChildren<CabecalhoPainel*>())
    if (c->isVisibleTo(&tela)) return c;
  return nullptr;
}
using apoio::ServidorWsFalso;

// The heroes of the watched match, slot i playing hero 2i+3 of the table.
QString heroiDe(int slot) { return QString::fromUtf8(herois::tabelaHerois[static_cast<size_t>(slot * 2 + 3)].id); }

// A running 3 v 3 match, to take real snapshots and scores from.
Partida& partida() {
  // Built on the first call and shared by the later ones in the same run, so tests read from it
  // and must not step it further.
  static std::unique_ptr<Partida> p = [] {
    std::vector<JogadorCfg> roster;
    // Slots 0 to 2 get team 0 and slots 3 to 5 team 1, because `i / 3` is an integer division.
    // Slot 4, the default one in the tests, plays hero 4 * 2 + 3 = 11 of the table.
    for (int i = 0; i < 6; ++i)
      roster.push_back({.slot = i, .time = i / 3, .nome = "j" + std::to_string(i), .heroi = heroiDe(i).toStdString(), .rota = "meio", .bot = true});
    auto r = std::make_unique<Partida>(arenas::arenaDaPartida("vale", false, false, false, 1), true, Balanceamento{}, roster, "classica", true,
                                       true, true, 1, true, OpcoesPartida{});
    // Thirty steps are run before anyone reads the match, so snapshots come from a game under way
    // and not from its initial state.
    for (int i = 0; i < 30; ++i) r->passo();
    return r;
  }();
  return *p;
}

// Has the same slots, teams, heroes and names as the roster in `partida()`, so that a hello and
// the snapshots after it agree. Slot 4 alone wears a classic skin.
Json roster() {
  Json r = Json::array();
  for (int i = 0; i < 6; ++i)
    r.push_back(Json{{"slot", i}, {"time", i / 3}, {"heroi", heroiDe(i).toStdString()}, {"nome", "j" + std::to_string(i)},
                     {"skin", i == 4 ? "x_classica" : "sombra"}});
  return r;
}

// Slot and team are separate arguments and must be kept in step with `i / 3` by the caller: (4, 1)
// and (1, 0) fit the roster. The seed and the three flags differ on purpose from those of
// `partida()`, which lets a test tell which of the two the arena was built from.
Json ola(int slot = 4, int time = 1) {
  return {{"t", "ola"},        {"observador", true}, {"roster", roster()}, {"slot", slot}, {"time", time},
          {"semente", 777},    {"mapa_vivo", true},  {"base_ampla", true}, {"regras_201", true}};
}

// The snapshot is made for one slot's view, so pass the same slot as in the hello. The "t" key is
// what marks the message as a snapshot for the screen.
Json snapshot(int slot = 4) {
  Json s = retrato::retratoPara(partida(), slot);
  s["t"] = "s";
  return s;
}

class Espectador : public ::testing::Test {
protected:
  // The hooks are set before any spectator screen exists, since the screen and the art loader may
  // use them from their first moment.
  Espectador() {
    CenaArena::_redefinir();
    // Skips the painting job and delivers a null image at once, so no test waits for a background
    // raster.
    pintura::Rasterizador::executor = [](QObject*, pintura::Rasterizador::Trabalho, pintura::Rasterizador::Entrega e) { e(QImage()); };
    animacoes::definirDesligadas(true);
    ArtePartida::_redefinir();
    // Notes each path asked for and then always fails, so a match view that opens here has opened
    // without its art. The lambda holds `this`, which is why the destructor has to clear the hook.
    ArtePartida::ler = [this](QString caminho) -> QCoro::Task<QByteArray> {
      lidos.push_back(caminho);
      while (segurarArte) co_await QCoro::sleepFor(2ms);
      throw std::runtime_error("sem arte no teste");
    };
    // The factory gets the address of `ticker`, so the pointer is null at first and tests use it
    // only after the match view has appeared.
    JogoTela::fabricaTicker = apoio::TickerManual::fabrica(&ticker);
    TelaEspectador::relogio = &relogio;
    nav.resize(1280, 720);
    // A plain page at the bottom of the stack, so that closing the spectator screen leaves
    // something on top; `tela()` then gives null.
    [[maybe_unused]] auto base = nav.empurrar(componentes::rota(new TelaProvisoria(QStringLiteral("Sala")), {.animar = false}));
  }
  // The screen is closed first and the event loop gets 5 ms to finish its deletion while the hooks
  // are still in place. Clearing them earlier would leave a living screen with a null clock.
  ~Espectador() override {
    if (tela()) nav.fechar();
    apoio::girar(5ms);
    TelaEspectador::relogio = nullptr;
    JogoTela::fabricaTicker = {};
    ArtePartida::ler = {};
    ArtePartida::_redefinir();
    pintura::Rasterizador::executor = nullptr;
    CenaArena::_redefinir();
    animacoes::definirDesligadas(std::nullopt);
  }

  // Opens the screen on the server's address and waits for its connection.
  void abrir(size_t conexoes = 1) {
    // `conexoes` is the total the server has to reach, not the number of new ones: a test that
    // opens the screen a second time passes 2. A failed ASSERT in here leaves only this helper,
    // and the test goes on.
    pronta = PartidaPronta{.id = QStringLiteral("m9"), .ws = ws.endereco(QStringLiteral("/observar/m9")), .ingresso = QStringLiteral("ing"),
                           .arena = QStringLiteral("vale")};
    [[maybe_unused]] auto r = nav.empurrar(componentes::rota(new TelaEspectador(pronta), {.animar = false}));
    ASSERT_NE(tela(), nullptr);
    ASSERT_TRUE(ws.esperarConexoes(conexoes));
  }
  // Null when the top page is something else, as after `nav.fechar()`, so it also tells whether
  // the screen is open.
  TelaEspectador* tela() const {
    Rota* topo = nav.topo();
    return topo ? qobject_cast<TelaEspectador*>(topo->conteudo()) : nullptr;
  }
  // Sends a message and waits until `condicao` holds.
  bool enviar(const Json& m, const std::function<bool()>& condicao) {
    // Always uses connection 0. Tests that open the screen more than once must send to
    // `ws.quantas() - 1` instead.
    ws.enviarJson(0, m);
    return esperarAte(condicao);
  }
  Textos tx() const { return Textos::de(tela()); }

  // Members are destroyed in reverse order, so the navigator and its screens go before the clock
  // and the server they were given.
  ServidorWsFalso ws;
  apoio::RelogioAcelerado relogio{20};
  Navegador nav;
  PartidaPronta pronta;
  apoio::TickerManual* ticker = nullptr;
  std::vector<QString> lidos;
  // Set it before sending the snapshot, or the art load may already be over.
  bool segurarArte = false;
};

// Follows one viewer through the whole path: waiting page, countdown, match view, live updates and
// the end.
TEST_F(Espectador, EsperaPreparaEAssiste) {
  nav.setLocale(QLocale(QLocale::English));
  abrir();
  EXPECT_EQ(ws.conexao(0).pedido.consulta.queryItemValue("ingresso"), "ing");
  EXPECT_EQ(ws.conexao(0).pedido.consulta.queryItemValue("v"), "1");
  // The condition holds at once, so the 20 ms turn below is what gives the hello time to arrive. A
  // hello alone must leave the waiting page up.
  ASSERT_TRUE(enviar(ola(), [&] { return true; }));
  apoio::girar(20ms);
  EXPECT_EQ(tela()->vista(), "espera");
  EXPECT_EQ(tela()->textoPagina(), "Preparing the delayed view. Please wait 30 s.");
  apoio::salvarTela(*tela(), "espectador", "espera", "en");
  ASSERT_TRUE(enviar({{"t", "observacao"}, {"espera_s", 12}}, [&] { return tela()->segundosEspera() == 12; }));
  EXPECT_EQ(tela()->textoPagina(), "Preparing the delayed view. Please wait 12 s.");
  // Without "espera_s" it goes back to 30; an unknown kind changes nothing.
  ASSERT_TRUE(enviar({{"t", "observacao"}}, [&] { return tela()->segundosEspera() == 30; }));
  // The unknown kind carries its own "espera_s", so a screen that read the field without checking
  // the kind would show 5 here.
  ws.enviarJson(0, {{"t", "zzz"}, {"espera_s", 5}});
  apoio::girar(20ms);
  EXPECT_EQ(tela()->segundosEspera(), 30);
  EXPECT_EQ(tela()->vista(), "espera");
  EXPECT_FALSE(tela()->preparando());
  // The first snapshot starts the preparation; the match view follows.
  const int antes = TelaEspectador::estadosCriados;
  ASSERT_TRUE(enviar(snapshot(), [&] { return tela()->vista() == "jogo"; }));
  // The counter is static and grows across tests, hence the comparison with the value taken
  // before.
  EXPECT_EQ(TelaEspectador::estadosCriados, antes + 1);
  EXPECT_TRUE(tela()->preparando());
  EstadoCliente& e = *tela()->estadoCliente();
  EXPECT_EQ(e.slot, 4);
  EXPECT_EQ(e.time, 1);
  EXPECT_EQ(e.roster, roster());
  EXPECT_FALSE(e.quadros.empty());
  // The arena of the hello's seed and flags.
  EXPECT_EQ(e.arena, arenas::arenaDaPartida("vale", true, true, true, 777));
  // The shared match uses seed 1 and has these flags off, so 777 and the wide base can only come
  // from the hello.
  EXPECT_EQ(e.arena.semente, 777);
  EXPECT_TRUE(e.arena.baseAmpla);
  EXPECT_EQ(tela()->heroi(), heroiDe(4));
  ASSERT_NE(tela()->jogoTela(), nullptr);
  EXPECT_TRUE(tela()->jogoTela()->online);
  EXPECT_TRUE(tela()->jogoTela()->observador);
  EXPECT_EQ(tela()->jogoTela()->partidaId, "m9");
  EXPECT_EQ(tela()->jogoTela()->heroi, heroiDe(4));
  EXPECT_EQ(tela()->jogoTela()->overlay, tela()->faixa());
  // The hello said team 1, which the banner names Umbra; team 0 is Aurora.
  EXPECT_EQ(tela()->faixa()->texto(), "Umbra view \u00B7 30 s delay");
  // Quality 1 without a stored level; skin number 1 for a named skin, 0 for a classic one.
  EXPECT_EQ(ArtePartida::nivelTextura(), 1);
  // Later snapshots, scores and events reach the client state.
  Json placar = retrato::placar(partida());
  placar["t"] = "placar";
  ws.enviarJson(0, placar);
  ASSERT_TRUE(esperarAte([&] { return tela()->estadoCliente()->placar.has_value(); }));
  // Frames are given by hand, at 0 and 16 ms, so the picture doesn't depend on real time.
  ticker->quadro(0ms);
  ticker->quadro(16ms);
  const QImage img = apoio::salvarTela(*tela(), "espectador", "assistindo", "en");
  // The banner's rectangle is moved into the screen's coordinates because the pixels below are
  // read from a picture of the whole screen.
  const QRect faixa(tela()->faixa()->mapTo(tela(), QPoint(0, 0)), tela()->faixa()->size());
  EXPECT_GT(faixa.top(), 500);
  // The banner's text is centred on the banner, like its glyph and close button.
  const QWidget* textoFaixa = tela()->faixa()->findChild<TextoVorane*>();
  EXPECT_NEAR(textoFaixa->mapTo(tela()->faixa(), textoFaixa->rect().center()).y(), tela()->faixa()->height() / 2, 2);
  // The banner's dark plate, with the world around it.
  const QColor placa = img.pixelColor(faixa.right() - 70, faixa.center().y());
  // A value under 90 of 255 with more blue than red means a dark, bluish plate.
  EXPECT_LT(placa.value(), 90);
  EXPECT_GT(placa.blue(), placa.red());
  QSet<QRgb> cores;
  // One pixel in 16 each way, about 80 * 45 = 3600 samples at 1280 by 720. More than 8 colours
  // rules out a blank or flat picture.
  for (int y = 0; y < img.height(); y += 16)
    for (int x = 0; x < img.width(); x += 16) cores.insert(img.pixel(x, y));
  EXPECT_GT(cores.size(), 8);
  // The end: banner, the source closes, the picture stays.
  ASSERT_TRUE(enviar(retrato::mensagemFim(partida()), [&] { return tela()->encerrada(); }));
  EXPECT_EQ(tela()->faixa()->texto(), "Match ended");
  EXPECT_TRUE(tela()->estadoCliente()->fim.has_value());
  // The server doesn't close here; the screen has to do it after the end message.
  EXPECT_TRUE(ws.esperarFechamento(0));
  EXPECT_NE(tela()->jogoTela(), nullptr);
  apoio::salvarTela(*tela(), "espectador", "encerrada", "en");
}

// The end may arrive while the art is still loading. It must be kept and applied once the client
// state exists.
TEST_F(Espectador, FimDuranteAPreparacaoERosterSemSlot) {
  nav.setLocale(QLocale(QLocale::English));
  abrir();
  segurarArte = true;
  ws.enviarJson(0, ola(1, 0));
  // Waiting for a first path in `lidos` proves that the load has begun and is being held, so the
  // next messages really fall inside the preparation.
  ASSERT_TRUE(enviar(snapshot(1), [&] { return tela()->preparando() && !lidos.empty(); }));
  // Meanwhile: a newer snapshot, a score, an event (lost) and the end.
  ws.enviarJson(0, snapshot(1));
  ws.enviarJson(0, {{"t", "ev"}, {"l", Json::array()}});
  ASSERT_TRUE(enviar({{"t", "fim"}, {"vencedor", 1}}, [&] { return tela()->encerrada(); }));
  // The end is already known, yet the page stays on waiting and there is no client state until the
  // load is released.
  EXPECT_EQ(tela()->vista(), "espera");
  EXPECT_EQ(tela()->estadoCliente(), nullptr);
  segurarArte = false;
  ASSERT_TRUE(esperarAte([&] { return tela()->vista() == "jogo"; }));
  // The state is created after the end message came in, so a value here shows that the message was
  // kept and not lost.
  EXPECT_TRUE(tela()->estadoCliente()->fim.has_value());
  EXPECT_EQ(tela()->estadoCliente()->time, 0);
  EXPECT_EQ(tela()->faixa()->texto(), "Match ended");
}

TEST_F(Espectador, FaixaNomeiaAurora) {
  size_t n = 0;
  for (const char* lingua : {"pt", "ja"}) {
    SCOPED_TRACE(lingua);
    nav.setLocale(QLocale(QString::fromLatin1(lingua)));
    // The fixture's server lives through both languages, so the second pass waits for 2
    // connections and sends to index 1, the newest.
    abrir(++n);
    ws.enviarJson(ws.quantas() - 1, ola(1, 0));
    ws.enviarJson(ws.quantas() - 1, snapshot(1));
    ASSERT_TRUE(esperarAte([&] { return tela()->vista() == "jogo"; }));
    const Textos t(lingua);
    EXPECT_EQ(tela()->faixa()->texto(), t.t("sala_visao_time", {{"time", t.t("sala_aurora")}}));
    ticker->quadro(0ms);
    apoio::salvarTela(*tela(), "espectador", "assistindo", lingua);
    nav.fechar();
    apoio::girar(5ms);
  }
}

// One way to reach the error page. `roteiro` plays the server's side, and `chave` is the text key
// expected on the page.
struct CasoErro {
  const char* nome;
  std::function<void(ServidorWsFalso&)> roteiro;  // run after the connection
  const char* chave;
  // Checked only when true; false makes no claim about who closes.
  bool fecha;  // the screen closes the source itself
};

TEST_F(Espectador, Erros) {
  // The roster has slots 0 to 5, so slot 9 matches nobody.
  Json semSlot = ola(9, 1);
  Json heroiDesconhecido = ola();
  // Entry 4 is the slot that the default hello watches, so the bad hero is the one the screen
  // needs.
  heroiDesconhecido["roster"][4]["heroi"] = "../x";
  Json slotGrande = ola();
  // 1e12 is a JSON float far beyond a 32-bit int (about 2.1e9), so it tests the range check and
  // not just a missing slot.
  slotGrande["slot"] = 1e12;
  const std::vector<CasoErro> casos{
      {"nao_observador", [](ServidorWsFalso& s) { s.enviarJson(0, {{"t", "ola"}, {"observador", false}}); }, "e_sala_so_espectador", true},
      {"sem_observador", [](ServidorWsFalso& s) { s.enviarJson(0, {{"t", "ola"}}); }, "e_sala_so_espectador", true},
      {"s_antes_do_ola",
       [](ServidorWsFalso& s) {
         // The snapshot comes too early, and the valid hello and snapshot after it must not bring
         // the screen back from the error.
         s.enviarJson(0, snapshot());
         s.enviarJson(0, ola());
         s.enviarJson(0, snapshot());
       },
       "e_sala_partida_ausente", false},
      {"slot_fora_do_roster",
       [&](ServidorWsFalso& s) {
         s.enviarJson(0, semSlot);
         s.enviarJson(0, snapshot());
       },
       "e_sala_partida_ausente", false},
      {"heroi_desconhecido",
       [&](ServidorWsFalso& s) {
         s.enviarJson(0, heroiDesconhecido);
         s.enviarJson(0, snapshot());
       },
       "e_sala_partida_ausente", false},
      {"slot_fora_do_limite",
       [&](ServidorWsFalso& s) {
         s.enviarJson(0, slotGrande);
         s.enviarJson(0, snapshot());
       },
       "e_sala_partida_ausente", false},
      {"erro_do_servidor", [](ServidorWsFalso& s) { s.enviarJson(0, {{"t", "erro"}, {"codigo", "sala_partida_ausente"}}); },
       "e_sala_partida_ausente", false},
      {"fechado_4001", [](ServidorWsFalso& s) { s.fechar(0, 4001); }, "e_generico", false},
      {"fechado_4003", [](ServidorWsFalso& s) { s.fechar(0, 4003); }, "e_generico", false},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    // Each case has its own server, so its connection is index 0. The screen is closed at the end
    // of the pass, before this server goes out of scope.
    ServidorWsFalso servidor;
    pronta = PartidaPronta{.id = QStringLiteral("m9"), .ws = servidor.endereco(QStringLiteral("/observar/m9")),
                           .ingresso = QStringLiteral("ing"), .arena = QStringLiteral("vale")};
    [[maybe_unused]] auto r = nav.empurrar(componentes::rota(new TelaEspectador(pronta), {.animar = false}));
    ASSERT_TRUE(servidor.esperarConexoes(1));
    c.roteiro(servidor);
    ASSERT_TRUE(esperarAte([&] { return tela()->vista() == "erro"; }));
    // Messages still on their way get 30 ms to arrive, then the error page must still be there.
    apoio::girar(30ms);
    EXPECT_EQ(tela()->vista(), "erro");
    EXPECT_EQ(tela()->textoPagina(), tx().t(c.chave));
    EXPECT_EQ(tela()->estadoCliente(), nullptr);
    if (c.fecha) { EXPECT_TRUE(servidor.esperarFechamento(0)); }
    if (std::string_view(c.nome) == "nao_observador") apoio::salvarTela(*tela(), "espectador", "erro", "pt");
    nav.fechar();
    apoio::girar(5ms);
  }
  // A refused upgrade: 401 and 410 show the generic text too.
  for (int status : {401, 410}) {
    SCOPED_TRACE(status);
    ServidorWsFalso servidor;
    // With the upgrade refused no connection is ever made, so this loop waits straight for the
    // error page and can't use `abrir()`.
    servidor.recusar(QString(), status);
    pronta = PartidaPronta{.id = QStringLiteral("m9"), .ws = servidor.endereco(QStringLiteral("/observar/m9")),
                           .ingresso = QStringLiteral("ing"), .arena = QStringLiteral("vale")};
    [[maybe_unused]] auto r = nav.empurrar(componentes::rota(new TelaEspectador(pronta), {.animar = false}));
    ASSERT_TRUE(esperarAte([&] { return tela()->vista() == "erro"; }));
    EXPECT_EQ(tela()->textoPagina(), tx().t("e_generico"));
    nav.fechar();
    apoio::girar(5ms);
  }
}

// Saves the waiting and error pages in Portuguese and Japanese, and checks their texts against the
// same language's table.
TEST_F(Espectador, ImagensDeErroEEspera) {
  size_t n = 0;
  for (const char* lingua : {"pt", "ja"}) {
    nav.setLocale(QLocale(QString::fromLatin1(lingua)));
    abrir(++n);
    apoio::salvarTela(*tela(), "espectador", "espera", lingua);
    EXPECT_EQ(cabecalhoMostrado(*tela())->titulo()->texto(), Textos(lingua).t("sala_espectador").toUpper());
    ws.enviarJson(ws.quantas() - 1, {{"t", "ola"}, {"observador", false}});
    ASSERT_TRUE(esperarAte([&] { return tela()->vista() == "erro"; }));
    const QImage img = apoio::salvarTela(*tela(), "espectador", "erro", lingua);
    // A point near the bottom left corner, away from the page's text, must have the plain
    // background colour.
    EXPECT_EQ(img.pixelColor(3, 700).rgb(), QColor::fromRgba(0xFF060D16).rgb());
    EXPECT_EQ(tela()->textoPagina(), Textos(lingua).t("e_sala_so_espectador"));
    nav.fechar();
    apoio::girar(5ms);
  }
}

// Closing the screen while the art loads must end the preparation: the pending load finishes
// later, with no screen to return to.
TEST_F(Espectador, FecharDuranteAPreCargaNaoCriaEstado) {
  abrir();
  segurarArte = true;
  ws.enviarJson(0, ola());
  ASSERT_TRUE(enviar(snapshot(), [&] { return !lidos.empty(); }));
  // Taken while the load is held, so any state made after the release would show as a difference.
  const int antes = TelaEspectador::estadosCriados;
  nav.fechar();
  segurarArte = false;
  // The reader looks at the flag every 2 ms, so 60 ms is ample for it to wake, fail and run
  // whatever follows.
  apoio::girar(60ms);
  EXPECT_EQ(TelaEspectador::estadosCriados, antes);
  EXPECT_TRUE(ws.esperarFechamento(0));
}

}  // namespace
