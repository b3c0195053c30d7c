// The root element over the app state on the fake game server: the home of each rule, the
// route depth and the overlays, the reactions to players, sessions, blocks and the lifecycle,
// Escape, the text scale, and the program start (version, content packages, telemetry, first
// frame, the offline home without a server).
#include "src/raiz/vorane_app.hpp"

#include "src/config.hpp"
#include "src/conta_jogo/tema_conta.hpp"
#include "src/estado/jogo.hpp"
#include "src/estado/jogo_chaves.hpp"
#include "src/navegacao/nav.hpp"
#include "src/raiz/escala_tablet.hpp"
#include "src/raiz/inicio.hpp"
#include "src/servicos/atualizador.hpp"
#include "src/servicos/canais_plataforma.hpp"
#include "src/servicos/desempenho_aparelho.hpp"
#include "src/servicos/idade.hpp"
#include "src/servicos/voz_sistema.hpp"
#include "src/telas/abertura/abertura.hpp"
#include "src/telas/abertura/conduta_auto/conduta_auto.hpp"
#include "src/telas/abertura/entrada/tela_entrada.hpp"
#include "src/telas/abertura/vorane_pacotes.hpp"
#include "src/telas/lobby/lobby.hpp"
#include "src/telas/loja/loja.hpp"
#include "src/widgets/convite_grupo.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/tema.hpp"

#include "apoio/ambiente_jogo.hpp"
#include "apoio/cofre_falso.hpp"
#include "apoio/kit.hpp"
#include "apoio/relogio_acelerado.hpp"
#include "apoio/tarefas.hpp"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QTest>

#include "src/telas/abertura/jogo_limpo/jogo_limpo.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using apoio::Resposta;
using apoio::esperarAte;
using apoio::executar;
using apoio::girar;
using namespace std::chrono_literals;
using Inicio = VoraneApp::Inicio;

// The two documents carry different player ids, j1 and j2. A test that puts the second in place of
// the first therefore looks to the root like another player signing in.
const Json estadoJ1Raiz = {{"perfil", {{"id", "j1"}, {"nome", "Ana"}}}};
const Json estadoJ2Raiz = {{"perfil", {{"id", "j2"}, {"nome", "Bia"}}}};

// The fixture builds the fake environment first and the root last, on request. A test can register
// server answers, store a token or set fields of jogo before abrir(), and then watch what the root
// makes of them. Helpers that read raiz need abrir() or abrirLogado() to have run.
struct Raiz : ::testing::Test {
  apoio::SemAnimacoes semAnimacoes;
  apoio::AmbienteJogo amb;
  Jogo& jogo = amb.jogo;
  // The root gets a bare pointer to this clock, so it is declared before raiz and outlives it.
  apoio::RelogioAcelerado relogioRaiz{100000};
  bool precisaRecursos = false;
  int perguntasRecursos = 0;
  std::unique_ptr<VoraneApp> raiz;

  // The root's update checks go to the fake server (they find no manifest there).
  Raiz() {
    // The override is static configuration and is set before a test can open a root, because the
    // root starts its own update checks. The destructor takes it away again.
    Config::sobrescrever(Config::Chave::manifesto, amb.servidor.origem() + QStringLiteral("/sem-manifesto.json"));
    // This version's fair-play notice was seen already: no panel over the homes.
    amb.preferencias.gravar(QStringLiteral("vq_") + AvisoJogoLimpo::chave(amb.api.appVersao), QStringLiteral("true"));
    // The onboarding guide was seen already: no spotlight step over the lobby.
    amb.preferencias.gravarLogico(jogo_chaves::tutorial, true);
    // jogo already exists when this body runs, so writing the preference alone might come too late
    // for it. The live field is set as well.
    jogo.tutorialVisto = true;
  }

  // The root goes first, while amb, which it refers to, is still alive. The rest is process-wide
  // state: a hidden lifecycle or a channel handler left behind would leak into the next test, and
  // those handlers capture test locals by reference.
  ~Raiz() override {
    Config::sobrescrever(Config::Chave::manifesto, std::nullopt);
    raiz.reset();
    CicloDeVida::instancia().definir(EstadoCiclo::retomado);
    CanaisPlataforma::remover(QString::fromLatin1(Idade::canal));
    CanaisPlataforma::remover(QString::fromLatin1(DesempenhoAparelho::canal));
    DesempenhoAparelho::redefinirParaTestes();
  }

  // The resource question is answered by a callback that counts its calls and reads
  // precisaRecursos at the moment it is asked, so that flag has to be set before the root gets
  // that far. The fixed 1280 x 720 size is what the geometry checks calculate with. The root is
  // not shown here.
  VoraneApp& abrir() {
    raiz = std::make_unique<VoraneApp>(jogo, OpcoesRaiz{.precisaRecursos =
                                                            [this] {
                                                              ++perguntasRecursos;
                                                              return precisaRecursos;
                                                            },
                                                        .relogio = &relogioRaiz});
    raiz->resize(1280, 720);
    return *raiz;
  }
  // A signed-in player without the opening: the document and the token are already there.
  VoraneApp& abrirLogado(const Json& estado = estadoJ1Raiz) {
    // Loading is switched off and the player signed in before the root exists. The very first home
    // is then already the lobby, and callers can check it without waiting.
    jogo.carregando = false;
    amb.logar(estado);
    return abrir();
  }
  // Runs the write to its end, so the token is in the vault before the root opens and the start
  // finds a session to restore.
  void guardarToken() { executar(amb.cofre.gravar(QStringLiteral("vq_token"), QStringLiteral("tk"))); }
  // Turns the event loop until the root shows the given home, and returns false if the wait runs
  // out. It is for homes that depend on a server answer; changes made by a signal are compared
  // directly.
  bool chegar(Inicio inicio) {
    return esperarAte([&] { return raiz->inicio() == inicio; });
  }
  // The home counts as a route, so 1 means that no page or panel is open above it.
  size_t rotas() const { return raiz->navegador()->rotas().size(); }
};

// This is a macro and not a helper method because ASSERT_TRUE must return from the test itself. It
// checks the rule and the widget separately: the enum could be right while the wrong screen is
// shown. On failure it prints the number of the home that was reached.
#define ESPERAR_INICIO(tipo, classe)                                 \
  do {                                                               \
    ASSERT_TRUE(chegar(tipo)) << static_cast<int>(raiz->inicio());   \
    EXPECT_NE(qobject_cast<classe*>(raiz->telaInicial()), nullptr);  \
  } while (0)

// ---- The home of each rule ----

TEST_F(Raiz, CarregandoSoAAberturaESemPerguntarPelosRecursos) {
  guardarToken();
  // The answer is held back under the name "estado" until liberar() lets it go. That keeps the
  // root in its loading stage for as long as the checks need.
  amb.servidor.responder("GET", "/estado", Resposta::json(200, estadoJ1Raiz).segura("estado"));
  abrir();
  EXPECT_EQ(raiz->inicio(), Inicio::abertura);
  // Waits until the request has really reached the server. Without this the next checks could pass
  // just because loading had not started yet.
  ASSERT_TRUE(amb.servidor.esperarSegurados(1, "estado"));
  EXPECT_TRUE(jogo.carregando);
  EXPECT_EQ(raiz->inicio(), Inicio::abertura);
  EXPECT_NE(qobject_cast<Abertura*>(raiz->telaInicial()), nullptr);
  EXPECT_TRUE(qobject_cast<Abertura*>(raiz->telaInicial())->raiz);
  EXPECT_EQ(perguntasRecursos, 0);
  EXPECT_FALSE(raiz->selo()->isVisibleTo(raiz.get()));

  // Once the document arrives, the resource question is asked for the first time, and its "no"
  // lets the root go straight on to the lobby. The route count stays 1 because the home is
  // replaced in place, not pushed.
  amb.servidor.liberar("estado");
  ESPERAR_INICIO(Inicio::lobby, Lobby);
  EXPECT_EQ(perguntasRecursos, 1);
  EXPECT_EQ(rotas(), 1u);
}

// Loading is over and nobody is signed in, so the intro flag alone keeps the opening on screen.
// Changing the field tells nobody; the root looks at its rules again when mudou is emitted.
TEST_F(Raiz, IntroDaAberturaSeguraAAbertura) {
  jogo.carregando = false;
  jogo.introAtiva = true;
  abrir();
  EXPECT_EQ(raiz->inicio(), Inicio::abertura);
  jogo.introAtiva = false;
  emit jogo.mudou();
  EXPECT_EQ(raiz->inicio(), Inicio::entrada);
}

// precisaRecursos stays true for the whole test. If the root asked again on a later mudou, the
// resource screen would come back after the player had left it; the count of 1 shows that the
// first answer is kept.
TEST_F(Raiz, RecursosPendentesUmaVezPorExecucao) {
  precisaRecursos = true;
  abrir();
  ESPERAR_INICIO(Inicio::recursos, TelaRecursosVorane);
  auto* recursos = qobject_cast<TelaRecursosVorane*>(raiz->telaInicial());
  EXPECT_TRUE(recursos->continuarSozinho);
  EXPECT_FALSE(raiz->selo()->isVisibleTo(raiz.get()));
  emit jogo.mudou();
  EXPECT_EQ(raiz->inicio(), Inicio::recursos);
  // "Jogar enquanto baixa" lets the player go on.
  auto* jogar = recursos->findChild<BotaoVorane*>(QStringLiteral("pacotes-jogar"));
  ASSERT_NE(jogar, nullptr);
  jogar->tocar();
  EXPECT_EQ(raiz->inicio(), Inicio::entrada);
  emit jogo.mudou();
  EXPECT_EQ(raiz->inicio(), Inicio::entrada);
  EXPECT_EQ(perguntasRecursos, 1);
  EXPECT_EQ(rotas(), 1u);
}

// With no token in the vault the start ends at the sign-in screen, and servidorFora stays false.
// That flag separates this case from the offline lobby.
TEST_F(Raiz, SemSessaoAEntrada) {
  abrir();
  ESPERAR_INICIO(Inicio::entrada, TelaEntrada);
  EXPECT_FALSE(jogo.servidorFora);
  EXPECT_TRUE(raiz->selo()->isVisibleTo(raiz.get()));
  EXPECT_TRUE(raiz->cartaoConvite()->isVisibleTo(raiz.get()));
}

// The stored token matters here, since it gives the start a session to restore. The connection is
// then dropped without any HTTP answer, which counts as the server being away and not as a
// signed-out player.
TEST_F(Raiz, ServidorForaOLobbyOffline) {
  guardarToken();
  amb.servidor.responder("GET", "/estado", Resposta::derrubada());
  abrir();
  ESPERAR_INICIO(Inicio::lobbyOffline, LobbyOffline);
  EXPECT_TRUE(jogo.servidorFora);
}

TEST_F(Raiz, LogadoOLobbyDoJogador) {
  guardarToken();
  amb.servidor.responder("GET", "/estado", Resposta::json(200, estadoJ1Raiz));
  abrir();
  ESPERAR_INICIO(Inicio::lobby, Lobby);
  auto* lobby = qobject_cast<Lobby*>(raiz->telaInicial());
  EXPECT_TRUE(lobby->raiz);
  EXPECT_TRUE(lobby->desktop);
  // A lobby used as the home must have its callback for opening a match set by the root; an empty
  // std::function converts to false.
  EXPECT_TRUE(static_cast<bool>(lobby->abrirPartida));
}

// jogoLimpo is still set when condutaAuto arrives, so both blocks hold at once in the second half.
// The conduct screen showing then proves its precedence over the blocked account, and both come
// before the lobby.
TEST_F(Raiz, BloqueiosSubstituemOLobbyEAConductaVence) {
  abrirLogado();
  EXPECT_EQ(raiz->inicio(), Inicio::lobby);
  jogo.jogoLimpo = RespostaJogoLimpo{.acao = "suspensa"};
  emit jogo.mudou();
  ESPERAR_INICIO(Inicio::contaBloqueada, TelaContaBloqueada);
  EXPECT_EQ(qobject_cast<TelaContaBloqueada*>(raiz->telaInicial())->decisao.acao, "suspensa");
  jogo.condutaAuto = Json{{"pode_jogar", false}};
  emit jogo.mudou();
  ESPERAR_INICIO(Inicio::condutaAuto, TelaCondutaAuto);
  EXPECT_TRUE(qobject_cast<TelaCondutaAuto*>(raiz->telaInicial())->raiz);
  EXPECT_EQ(rotas(), 1u);
}

TEST_F(Raiz, BloqueioPorRespostaDoServidor) {
  guardarToken();
  amb.servidor.responder("GET", "/estado", Resposta::json(200, estadoJ1Raiz));
  abrir();
  ESPERAR_INICIO(Inicio::lobby, Lobby);
  // The block comes in the body of a 423 answer to an ordinary request. The caller still gets its
  // ApiErro, and the test emits no signal itself: the root has already changed home by the time
  // the exception arrives.
  amb.servidor.responder("GET", "/conta", Resposta::json(423, {{"conduta_auto", {{"pode_jogar", false}}}}));
  EXPECT_THROW(executar(jogo.api.get("/conta")), ApiErro);
  EXPECT_EQ(raiz->inicio(), Inicio::condutaAuto);
}

// ---- Players and sessions ----

TEST_F(Raiz, OutroJogadorRecebeUmLobbyNovoEOsPassosDeIdadeDeNovo) {
  // Calls on the age channel stand for runs of the age steps. One run is expected per player, not
  // per signal: 1 after j1 is seen, still 1 after a repeated mudou, and 2 once j2 takes over.
  int consultasIdade = 0;
  CanaisPlataforma::registrar(QString::fromLatin1(Idade::canal), [&](QString, Json) -> QCoro::Task<Json> {
    ++consultasIdade;
    co_return Json::object();
  });
  abrirLogado();
  QPointer<QWidget> primeiro = raiz->telaInicial();
  emit jogo.mudou();  // the listener sees j1 for the first time
  EXPECT_EQ(consultasIdade, 1);
  emit jogo.mudou();
  EXPECT_EQ(raiz->telaInicial(), primeiro.data());  // same player: the same lobby
  EXPECT_EQ(consultasIdade, 1);

  jogo.estado = estadoJ2Raiz;
  emit jogo.mudou();
  EXPECT_EQ(raiz->inicio(), Inicio::lobby);
  EXPECT_NE(raiz->telaInicial(), primeiro.data());
  EXPECT_EQ(consultasIdade, 2);
  // The old lobby may live on for a few event loop turns after the swap, so its end is waited for.
  // The QPointer turns null when the widget is destroyed.
  EXPECT_TRUE(esperarAte([&] { return primeiro.isNull(); }));
  EXPECT_EQ(rotas(), 1u);
}

// Two pages over the home make three routes. The tasks returned by Nav are kept in variables and
// run to their end only after the pages have closed, so none is left pending when the fixture
// goes.
TEST_F(Raiz, PerdaDaSessaoFechaAsPaginasUmQuadroDepois) {
  abrirLogado();
  emit jogo.mudou();
  auto loja = Nav::loja(raiz->telaInicial(), jogo);
  auto amigos = Nav::amigos(raiz->contextoDoTopo(), jogo);
  ASSERT_EQ(rotas(), 3u);

  // Both the document and the token are cleared before the signal, so the root sees a player who
  // is fully signed out.
  jogo.estado.reset();
  jogo.api.definirToken(std::nullopt);
  emit jogo.mudou();
  // The home below the pages is the sign-in screen at once; the pages go one frame later.
  EXPECT_EQ(raiz->inicio(), Inicio::entrada);
  EXPECT_EQ(rotas(), 3u);
  EXPECT_NE(qobject_cast<TelaEntrada*>(raiz->navegador()->rotas().front()->conteudo()), nullptr);
  ASSERT_TRUE(esperarAte([&] { return rotas() == 1u; }));
  EXPECT_EQ(raiz->navegador()->topo()->conteudo(), raiz->telaInicial());
  executar(std::move(amigos));
  executar(std::move(loja));
}

// Here the game ends the session itself and the test emits nothing afterwards. The outcome must
// match clearing the state by hand: the sign-in home, and the shop page closed a little later.
TEST_F(Raiz, PerderSessaoDoJogoLevaAEntrada) {
  abrirLogado();
  emit jogo.mudou();
  auto loja = Nav::loja(raiz->telaInicial(), jogo);
  executar(jogo.perderSessao("session_replaced"));
  EXPECT_EQ(raiz->inicio(), Inicio::entrada);
  ASSERT_TRUE(esperarAte([&] { return rotas() == 1u; }));
  executar(std::move(loja));
}

// ---- Route depth, overlays, Escape ----

TEST_F(Raiz, ProfundidadeDasRotasDepoisDoQuadroEOSeloSoNoInicio) {
  // The depth is the number of routes: 1 for the home, 2 with the shop, 3 with the panel above it,
  // so panels count too. The badge and the invite card show at depth 1, are hidden over the shop,
  // and come back once both layers are closed.
  abrirLogado();
  EXPECT_EQ(raiz->profundidade().valor(), 1);
  EXPECT_TRUE(raiz->selo()->isVisibleTo(raiz.get()));

  auto loja = Nav::loja(raiz->telaInicial(), jogo);
  EXPECT_EQ(raiz->profundidade().valor(), 1);  // published after the frame
  ASSERT_TRUE(esperarAte([&] { return raiz->profundidade().valor() == 2; }));
  EXPECT_FALSE(raiz->selo()->isVisibleTo(raiz.get()));
  EXPECT_FALSE(raiz->cartaoConvite()->isVisibleTo(raiz.get()));
  EXPECT_NE(qobject_cast<TelaLoja*>(qobject_cast<ContextoSonoro*>(raiz->contextoDoTopo())->tela()), nullptr);

  auto painel = componentes::abrirPainel<int>(raiz->contextoDoTopo(), [](std::function<void(int)>) { return new QWidget; });
  ASSERT_TRUE(esperarAte([&] { return raiz->profundidade().valor() == 3; }));
  // The invite card has to follow the top route, so its context is now the panel's content and no
  // longer the shop or the home.
  EXPECT_EQ(raiz->cartaoConvite()->contextoDoTopo(), raiz->navegador()->topo()->conteudo());

  raiz->navegador()->fechar();
  ASSERT_TRUE(esperarAte([&] { return raiz->profundidade().valor() == 2; }));
  raiz->navegador()->fechar();
  ASSERT_TRUE(esperarAte([&] { return raiz->profundidade().valor() == 1; }));
  EXPECT_TRUE(raiz->selo()->isVisibleTo(raiz.get()));
  EXPECT_TRUE(raiz->cartaoConvite()->isVisibleTo(raiz.get()));
  executar(std::move(painel));
  executar(std::move(loja));
}

TEST_F(Raiz, SeloEmCimaAoCentroECartaoAoTopoDireito) {
  abrirLogado();
  // The overlays are measured only after the root is shown and the event loop has turned, so that
  // the layout has run.
  raiz->show();
  girar(10ms);
  const QRect selo = raiz->selo()->geometry();
  EXPECT_EQ(selo.top(), VoraneApp::seloTopo);
  // The middle of 1280 is 640. One pixel of tolerance is allowed because QRect::center() works in
  // whole pixels.
  EXPECT_NEAR(selo.center().x(), 640, 1);
  const QRect cartao = raiz->cartaoConvite()->geometry();
  EXPECT_EQ(cartao.top(), VoraneApp::cartaoTopo);
  // QRect::right() is the last pixel inside the rectangle, so the root's own right edge is 1279,
  // and the margin is taken from that.
  EXPECT_EQ(cartao.right(), 1280 - 1 - VoraneApp::cartaoDireita);
  // Tapping the badge opens the download progress page.
  raiz->selo()->tocar();
  ASSERT_EQ(rotas(), 2u);
  auto* pagina = qobject_cast<TelaRecursosVorane*>(raiz->navegador()->topo()->conteudo());
  ASSERT_NE(pagina, nullptr);
  EXPECT_FALSE(pagina->continuarSozinho);
}

// The key is sent to the page on top, where the focus would be, and has to reach the root's
// handling from there. While emPartida is true the two routes stay; once it is false the same key
// closes the shop and leaves the home.
TEST_F(Raiz, EscFechaOTopoMenosDuranteUmaPartida) {
  abrirLogado();
  auto loja = Nav::loja(raiz->telaInicial(), jogo);
  auto* pagina = raiz->navegador()->topo()->conteudo();
  jogo.emPartida.definir(true);
  QTest::keyClick(pagina, Qt::Key_Escape);
  EXPECT_EQ(rotas(), 2u);
  jogo.emPartida.definir(false);
  QTest::keyClick(pagina, Qt::Key_Escape);
  EXPECT_EQ(rotas(), 1u);
  executar(std::move(loja));
}

// ---- Lifecycle, update checks, language, text scale ----

TEST_F(Raiz, CicloDeVidaAvisaVozDesempenhoEAtualizador) {
  // A device-performance channel that counts the times it is asked for the state.
  int pedidos = 0;
  CanaisPlataforma::registrar(QString::fromLatin1(DesempenhoAparelho::canal), [&pedidos](QString, Json) -> QCoro::Task<Json> {
    ++pedidos;
    co_return Json::object();
  });
  // Started after the channel is registered, so its requests go to the counter. Starting may
  // already ask for the state, which is why the test compares with a count taken later and not
  // with zero.
  apoio::executar(DesempenhoAparelho::iniciar());
  abrirLogado();
  const int pedidosAntes = pedidos;
  CicloDeVida::instancia().definir(EstadoCiclo::oculto);
  EXPECT_FALSE(VozSistema::emPrimeiroPlano());
  EXPECT_EQ(pedidos, pedidosAntes);  // going to the background asks nothing
  // The updater is one instance for the whole process and other tests add to its counters, so only
  // the difference from here means anything. Returning to the foreground adds exactly one check,
  // with the 600 s interval.
  const int antes = Atualizador::i().conferencias();
  CicloDeVida::instancia().definir(EstadoCiclo::retomado);
  EXPECT_TRUE(VozSistema::emPrimeiroPlano());
  EXPECT_GT(pedidos, pedidosAntes);  // back in the foreground the state is asked again
  EXPECT_EQ(Atualizador::i().conferencias(), antes + 1);
  EXPECT_EQ(Atualizador::i().ultimoIntervalo(), 600s);
}

TEST_F(Raiz, VerificacoesDeAtualizacao) {
  // Counts from earlier tests are taken as the starting point. The first check must happen exactly
  // once, while the repeated one may run several times during the wait; hence the equality for one
  // and the "at least" for the other.
  const int verificacoes = Atualizador::i().verificacoes();
  const int conferencias = Atualizador::i().conferencias();
  abrirLogado();
  // 10 s and 1800 s on a clock 100000 times faster: 0.1 ms and 18 ms.
  ASSERT_TRUE(esperarAte([&] { return Atualizador::i().verificacoes() == verificacoes + 1; }));
  ASSERT_TRUE(esperarAte([&] { return Atualizador::i().conferencias() >= conferencias + 1; }));
  EXPECT_EQ(Atualizador::i().ultimoIntervalo(), 1800s);
  EXPECT_EQ(Atualizador::i().verificacoes(), verificacoes + 1);
}

TEST_F(Raiz, IdiomaDaRaizTituloELocales) {
  jogo.lingua = "en";
  abrirLogado();
  EXPECT_EQ(raiz->windowTitle(), "Vorane: Zelvance");
  EXPECT_EQ(raiz->telaInicial()->locale().language(), QLocale::English);
  // The language changes while the root is open: after the signal the home's locale follows
  // without a new root. The list of supported locales keeps a fixed order, with Portuguese first.
  jogo.lingua = "ja";
  emit jogo.mudou();
  EXPECT_EQ(raiz->telaInicial()->locale().language(), QLocale::Japanese);
  const std::vector<QLocale> locales = VoraneApp::locales(jogo.i18n);
  ASSERT_EQ(locales.size(), 3u);
  EXPECT_EQ(locales[0].language(), QLocale::Portuguese);
  EXPECT_EQ(locales[1].language(), QLocale::English);
  EXPECT_EQ(locales[2].language(), QLocale::Japanese);
}

TEST_F(Raiz, EscalaDoTextoDoSistemaLimitadaA13) {
  abrirLogado();
  struct Caso {
    double sistema, aplicada;
  };
  // Only the upper side is limited: 2.0 is cut to 1.3, while 0.9 passes unchanged. For the first
  // case a text size of 10 becomes 13, and a font of 20 becomes 20 * 1.3 * 0.75 = 19.5 points.
  for (const Caso c : {Caso{2.0, 1.3}, Caso{0.9, 0.9}, Caso{1.3, 1.3}, Caso{1.0, 1.0}}) {
    raiz->definirEscalaTextoSistema(c.sistema);
    EXPECT_DOUBLE_EQ(tema::escalaTexto(), c.aplicada) << c.sistema;
    EXPECT_DOUBLE_EQ(tema::corpoEstilo(10).tamanho, 10 * c.aplicada);
    EXPECT_DOUBLE_EQ(tema::fonte(20, 500).pointSizeF(), 20 * c.aplicada * 0.75);
  }
  // The text scale belongs to the theme and not to the root, so it would outlast this fixture;
  // other tests expect 1.0.
  tema::definirEscalaTexto(1.0);
}

// ---- Tablet scale ----

TEST(EscalaTablet, Fator) {
  struct Caso {
    QSizeF tela;
    double fator;
    bool aplica;
  };
  // In these landscape sizes the factor is the height over 440, kept between 0.82 and 1.7: 880
  // gives 2.0 and is cut to 1.7, and 300 gives about 0.68 and is raised to 0.82. A factor close to
  // 1, such as 442 / 440, is not applied, and neither is any factor when the scale is switched
  // off.
  for (const Caso& c : {Caso{{1280, 442}, 442.0 / 440.0, false}, Caso{{1760, 880}, 1.7, true}, Caso{{800, 300}, 0.82, true},
                        Caso{{1280, 720}, 720.0 / 440.0, true}}) {
    EXPECT_DOUBLE_EQ(EscalaTablet::fator(c.tela), c.fator);
    EXPECT_EQ(EscalaTablet::fatorAplicado(c.tela, true).has_value(), c.aplica);
    EXPECT_EQ(EscalaTablet::fatorAplicado(c.tela, false), std::nullopt);
  }
  // Lengths are divided by the factor and the pixel ratio is multiplied by it, so the physical
  // size stays the same: a top margin of 17 becomes 10 and a bottom inset of 34 becomes 20.
  const EscalaTablet::Midia m{{1760, 880}, 1.0, {10, 20, 30, 40}, {0, 17, 0, 0}, {0, 0, 0, 34}};
  const EscalaTablet::Midia e = EscalaTablet::escalar(m, 1.7);
  EXPECT_DOUBLE_EQ(e.tamanho.width(), 1760 / 1.7);
  EXPECT_DOUBLE_EQ(e.razaoPixels, 1.7);
  EXPECT_DOUBLE_EQ(e.padding.top(), 20 / 1.7);
  EXPECT_DOUBLE_EQ(e.viewPadding.top(), 10.0);
  EXPECT_DOUBLE_EQ(e.viewInsets.bottom(), 20.0);

  // Switched off (as this build creates it) the child fills the element unchanged.
  EscalaTablet desligada(new QWidget, false);
  desligada.resize(1760, 880);
  desligada.show();
  EXPECT_EQ(desligada.filho()->geometry(), QRect(0, 0, 1760, 880));
  EscalaTablet ligada(new QWidget, true);
  ligada.resize(1760, 880);
  ligada.show();
  // The child is laid out in the smaller logical size, rounded to whole pixels: 1760 / 1.7 =
  // 1035.3 gives 1035, and 880 / 1.7 = 517.6 gives 518.
  EXPECT_EQ(ligada.filho()->size(), QSize(1035, 518));
}

// ---- Frame telemetry ----

TEST(Telemetria, DescricaoDaTela) {
  // The text holds physical pixels and then the ratio with one decimal: 1280 * 1.5 = 1920 and 720
  // * 1.5 = 1080.
  EXPECT_EQ(inicio::descreverTela({1280, 720}, 1.5), "1920x1080@1.5");
  EXPECT_EQ(inicio::descreverTela({1366, 768}, 1.0), "1366x768@1.0");
  EXPECT_EQ(inicio::descreverTela({1707, 961}, 2.0), "3414x1922@2.0");
}

TEST_F(Raiz, TelemetriaSoComSessao) {
  amb.servidor.responder("POST", "/telemetria/quadros", Resposta::json(200, {{"ok", true}}));
  QWidget janela;
  janela.resize(1280, 720);
  // Asking for winId() creates the native window. Without it windowHandle() would be null, because
  // this widget is never shown.
  janela.winId();
  const inicio::GanchoQuadros gancho = inicio::criarGanchoQuadros(jogo, [&] { return janela.windowHandle(); });
  gancho(Json{{"partida_id", "p1"}, {"quadros", 900}});
  // Something that must not happen can't be waited for, so the event loop gets 30 ms in which a
  // wrongly sent request would show up.
  girar(30ms);
  EXPECT_TRUE(amb.servidor.pedidosPara("POST", "/telemetria/quadros").empty());

  amb.logar(estadoJ1Raiz);
  gancho(Json{{"partida_id", "p1"}, {"quadros", 900}});
  ASSERT_TRUE(esperarAte([&] { return !amb.servidor.pedidosPara("POST", "/telemetria/quadros").empty(); }));
  // The match id and the frame count come from the caller. The platform and the screen description
  // are added by the hook before sending.
  const Json corpo = amb.servidor.pedidosPara("POST", "/telemetria/quadros")[0].json();
  EXPECT_EQ(corpo["partida_id"], "p1");
  EXPECT_EQ(corpo["quadros"], 900);
  EXPECT_EQ(corpo["plataforma"], "windows");
  const QString tela = QString::fromStdString(corpo["tela"].get<std::string>());
  EXPECT_TRUE(tela.startsWith(QStringLiteral("1280x720@"))) << tela.toStdString();

  // A failing answer is ignored.
  amb.servidor.responder("POST", "/telemetria/quadros", Resposta::json(500, {{"codigo", "erro"}}));
  gancho(Json::object());
  ASSERT_TRUE(esperarAte([&] { return amb.servidor.pedidosPara("POST", "/telemetria/quadros").size() == 2; }));
}

// ---- Program start ----

struct ProgramaInicio : ::testing::Test {
  // The opening's intro shows its last frame at once instead of running 3.4 s of real time.
  apoio::SemAnimacoes semAnimacoes;
  apoio::ServidorFalso servidor;
  apoio::RelogioAcelerado relogio{100};
  QWidget janela;
  // Declared after the server, the clock and the window, so it is destroyed before them and
  // nothing in it outlives what it points to.
  AppVorane app;
  int quadros = 0;

  ProgramaInicio() {
    janela.resize(1280, 720);
    servidor.responder("GET", "/balanceamento-partida", Resposta::json(200, Json::object()));
  }
  // The content manager of the run goes once its last request has ended: the test waits for it.
  void TearDown() override {
    // The pointer is taken before the shutdown, while the manager can still be reached, and turns
    // null when the object is gone. The wait is limited to 3 s.
    const QPointer<ConteudoVorane> conteudo(vorane_pacotes::conteudo());
    vorane_pacotes::desligarPacotes();
    esperarAte([&] { return conteudo.isNull(); }, 3s);
  }
  ~ProgramaInicio() override {
    // The window is a member and is destroyed after this body, so the lifecycle must let go of it
    // first. The other lines reset process-wide state for the next test.
    CicloDeVida::instancia().observarJanela(nullptr);
    CicloDeVida::instancia().definir(EstadoCiclo::retomado);
    Config::limparSobrescritas();
    DesempenhoAparelho::redefinirParaTestes();
  }
  // The game server at `origem`; the language service where nothing answers.
  void servidores(const QString& origem) {
    ASSERT_TRUE(Config::sobrescrever(Config::Chave::servidor, origem));
    ASSERT_TRUE(Config::sobrescrever(Config::Chave::linguas, QStringLiteral("http://127.0.0.1:1")));
  }

  // The window, the clock and this fixture are only pointed to, while the preferences and the
  // vault are handed over. Without a vault of its own a test gets a new empty one, which means no
  // stored session. Resources are never pending here, so that screen stays out of the way.
  OpcoesInicio opcoes(std::function<QCoro::Task<QString>()> versao, std::unique_ptr<apoio::CofreFalso> cofre = nullptr) {
    OpcoesInicio o;
    o.janela = &janela;
    o.primeiroQuadro = [this] { ++quadros; };
    o.preferencias = std::make_unique<PreferenciasMemoria>();
    o.cofre = cofre ? std::move(cofre) : std::make_unique<apoio::CofreFalso>();
    o.versaoDoPacote = std::move(versao);
    o.relogio = &relogio;
    o.raiz.precisaRecursos = [] { return false; };
    return o;
  }
};

// The co_return is never reached, but it makes this function a coroutine. The exception is then
// kept in the task and appears where the task is awaited, not at the call.
QCoro::Task<QString> semPacote() {
  throw std::runtime_error("sem informação do pacote");
  co_return QString();
}

QCoro::Task<QString> versao231() { co_return QStringLiteral("2.3.1"); }

TEST_F(ProgramaInicio, SemInformacaoDoPacoteOsPacotesRecebem200ENenhumCabecalhoDeVersao) {
  servidores(servidor.origem());
  executar(inicio::principal(app, opcoes(semPacote)));
  ASSERT_TRUE(app.raiz);
  ASSERT_TRUE(app.api && app.jogo);
  EXPECT_EQ(app.api->appVersao, "");
  ASSERT_TRUE(vorane_pacotes::conteudo());
  EXPECT_EQ(&ConteudoBaixavel::instancia(), vorane_pacotes::conteudo());
  EXPECT_EQ(vorane_pacotes::conteudo()->lingua(), app.jogo->lingua);
  EXPECT_EQ(ContaJogoEscopo::_idiomaPadrao(), app.jogo->lingua);
  EXPECT_EQ(ContaJogoEscopo::_temaPadrao, TemaConta::app());
  EXPECT_EQ(app.raiz->parentWidget(), &janela);
  // The device service started; the graphics choice and the backgrounds read the app's store.
  EXPECT_TRUE(DesempenhoAparelho::iniciado());
  EXPECT_EQ(Preferencias::doProcesso(), app.preferencias.get());

  // principal has returned with the app built, but the home is settled later, once loading ends.
  // With the empty vault that home is the sign-in screen.
  ASSERT_TRUE(esperarAte([&] { return app.raiz->inicio() == VoraneApp::Inicio::entrada; }));
  ASSERT_TRUE(servidor.esperarPedidos(1));
  // The game API gets no version header; the content API gets the default version.
  ASSERT_TRUE(esperarAte([&] { return !servidor.pedidosPara("GET", QStringLiteral("/pacotes/manifesto")).empty(); }));
  EXPECT_EQ(servidor.pedidosPara("GET", QStringLiteral("/pacotes/manifesto"))[0].cabecalho("x-app-versao"), QByteArray("2.0.0"));
  for (const apoio::Pedido& p : servidor.pedidos())
    if (!p.caminho.startsWith(QLatin1String("/pacotes/"))) { EXPECT_FALSE(p.cabecalho("x-app-versao")) << p.caminho.toStdString(); }
  // The window is still hidden: the root paints once by itself and tells the host once.
  ASSERT_TRUE(esperarAte([&] { return quadros == 1; }));
  // A second notice would come from a later turn of the event loop, so the loop runs a little
  // longer before the count is compared again.
  girar(20ms);
  EXPECT_EQ(quadros, 1);
  EXPECT_TRUE(static_cast<bool>(inicio::ganchoQuadros()));
}

TEST_F(ProgramaInicio, ComVersaoDoPacote) {
  servidores(servidor.origem());
  executar(inicio::principal(app, opcoes(versao231)));
  EXPECT_EQ(app.api->appVersao, "2.3.1");
  ASSERT_TRUE(esperarAte([&] { return !servidor.pedidosPara("GET", QStringLiteral("/pacotes/manifesto")).empty(); }));
  EXPECT_EQ(servidor.pedidosPara("GET", QStringLiteral("/pacotes/manifesto"))[0].cabecalho("x-app-versao"), QByteArray("2.3.1"));
  ASSERT_TRUE(servidor.esperarPedidos(1));
  EXPECT_EQ(servidor.pedidos()[0].cabecalho("x-app-versao"), QByteArray("2.3.1"));
}

// The default package information is the application version the program sets ("2.3.4+47");
// without one it fails, so no version header is sent.
TEST(VersaoDoPacote, LidaDaVersaoDaAplicacao) {
  // The application version belongs to the whole process, so it is saved and put back. The checks
  // are EXPECT and not ASSERT, which lets the last line run even when one of them fails.
  const QString antes = QCoreApplication::applicationVersion();
  QCoreApplication::setApplicationVersion(QStringLiteral("2.3.4+47"));
  EXPECT_EQ(executar(inicio::lerVersaoDoPacote()), QStringLiteral("2.3.4+47"));
  QCoreApplication::setApplicationVersion(QString());
  EXPECT_THROW(executar(inicio::lerVersaoDoPacote()), std::runtime_error);
  QCoreApplication::setApplicationVersion(antes);
}

TEST_F(ProgramaInicio, SemServidorChegaAoLobbyOffline) {
  // Nothing listens at this address: every request fails without an answer.
  servidores(QStringLiteral("http://127.0.0.1:1"));
  // The token is written before the vault is moved into the options, since the test can't reach it
  // afterwards. With a session to restore and no server to answer, the start must end in the
  // offline lobby and not at the sign-in screen.
  auto cofre = std::make_unique<apoio::CofreFalso>();
  executar(cofre->gravar(QStringLiteral("vq_token"), QStringLiteral("tk")));
  executar(inicio::principal(app, opcoes(versao231, std::move(cofre))));
  ASSERT_TRUE(esperarAte([&] { return app.raiz->inicio() == VoraneApp::Inicio::lobbyOffline; }, 10s));
  EXPECT_TRUE(app.jogo->servidorFora);
  EXPECT_NE(qobject_cast<LobbyOffline*>(app.raiz->telaInicial()), nullptr);
}

}  // namespace
