// The sign-in screen over the fake game server and a fake login broker: the busy guard and the
// routing of refusals (queue, 423, session busy), the saved guest, the other-options row, the
// e-mail panel's request, the social path (moved session, linked reply, abandoned sign-in) and
// its pictures in three languages and two window sizes.
#include "src/telas/abertura/entrada/codigos_email.hpp"
#include "src/telas/abertura/entrada/tela_entrada.hpp"

#include "src/config.hpp"
#include "src/conta_jogo/elementos_conta.hpp"
#include "src/estado/jogo.hpp"
#include "src/l10n/i18n_central.hpp"
#include "src/telas/abertura/fila_servidor/fila_servidor.hpp"
#include "src/telas/abertura/jogo_limpo/jogo_limpo.hpp"
#include "ui/kit/animacoes.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/controles.hpp"
#include "ui/kit/navegador.hpp"

#include "apoio/ambiente_jogo.hpp"
#include "apoio/cofre_falso.hpp"
#include "apoio/kit.hpp"
#include "apoio/plugins_falsos.hpp"
#include "apoio/servidor_falso.hpp"
#include "apoio/tarefas.hpp"
#include "apoio/telas.hpp"

#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using apoio::Resposta;
using apoio::esperarAte;
using apoio::executar;
using apoio::girar;
using namespace std::chrono_literals;

// Opens the real sign-in screen in a navigator, with one fake server for the game and another for
// the login broker. Several settings it changes are global, so the destructor undoes each of them.
class TelaEntradaTeste : public ::testing::Test {
protected:
  // fator: speed of the app clock (the sign-in screen's waits and the broker's limits).
  explicit TelaEntradaTeste(double fator = 1000) : relogioJogo(fator), amb(&relogioJogo) {
    animacoes::definirDesligadas(true);
    Config::sobrescrever(Config::Chave::loginSocial, broker.origem());
    // Replaces the clean-game notice with a recorder, so no notice covers the screen and a test
    // can check that it was asked for.
    jogo_limpo::desvio = [this](QWidget*, QString nome) -> QCoro::Task<bool> {
      avisos << nome;
      co_return false;
    };
    jogo.lingua = QStringLiteral("en");
    nav.setLocale(I18nCentral::localeDe(jogo.lingua));
    nav.resize(1280, 720);
  }
  ~TelaEntradaTeste() override {
    // The order matters here. The screens close first, then held answers are released, and the
    // short spin lets unfinished work end while the servers and the navigator still exist.
    nav.fecharAte([](const Rota&) { return false; });
    amb.servidor.liberarTodos();
    girar(30ms);
    // A toast would otherwise stay as the current one and be read by the next test.
    if (auto* t = componentes::toastAtual()) delete t;
    // The recorder captures this fixture, so it must not outlive it.
    jogo_limpo::desvio = {};
    Config::sobrescrever(Config::Chave::loginSocial, std::nullopt);
    animacoes::definirDesligadas(std::nullopt);
  }
  // The spin after showing gives the screen time for its first frame and for the work it starts
  // afterwards, such as the notice.
  TelaEntrada* abrir() {
    tela = new TelaEntrada(jogo);
    [[maybe_unused]] auto home = nav.empurrar(std::make_unique<RotaPagina>(tela, OpcoesPagina{.transicao = Transicao::nenhuma()}));
    nav.show();
    girar(20ms);
    return tela;
  }
  // Deletes the screen before its route, which also empties the pointer, so em() returns null
  // until abrir() is called again.
  void fechar() {
    delete tela.data();
    nav.fecharAte([](const Rota&) { return false; });
    girar(30ms);
  }
  // Searches the sign-in screen itself, so it finds a widget even while a panel lies on top. It
  // gives null once the screen is gone.
  template <typename W = QWidget>
  W* em(const char* nome) const {
    return tela ? tela->findChild<W*>(QString::fromLatin1(nome)) : nullptr;
  }
  // Searches the topmost route instead, which is where the panels opened from the screen are.
  template <typename W = QWidget>
  W* noTopo(const char* nome) const {
    return nav.topo() ? nav.topo()->findChild<W*>(QString::fromLatin1(nome)) : nullptr;
  }
  // isVisible() is also false when a parent is hidden, so a widget inside a collapsed group counts
  // as not shown.
  bool visivel(const char* nome) const {
    auto* w = em(nome);
    return w && w->isVisible();
  }
  BotaoVorane* jogar() const { return em<BotaoVorane>("entrada-jogar-agora"); }
  // The message is read from the accessible name; an empty string means that no toast is up.
  QString toast() const { return componentes::toastAtual() ? componentes::toastAtual()->accessibleName() : QString(); }
  // Counts since the last limparRegistro(), not for one tap.
  std::size_t pedidos(const char* metodo, const char* caminho) const { return amb.servidor.pedidosPara(metodo, QString::fromLatin1(caminho)).size(); }

  apoio::PluginsFalsos plugins;
  // Declared before amb, which is given its address and must be destroyed first.
  apoio::RelogioAcelerado relogioJogo;
  apoio::AmbienteJogo amb;
  Jogo& jogo = amb.jogo;
  apoio::ServidorFalso broker{QStringLiteral("/v1/zorq/social")};
  Navegador nav;
  QPointer<TelaEntrada> tela;
  QStringList avisos;
};

TEST_F(TelaEntradaTeste, SegundoToqueOcupadoNadaFazEAvisoDepoisDoPrimeiroQuadro) {
  // The answer is held at the server, which keeps the screen busy for as long as the test needs.
  amb.servidor.responder("POST", "/auth/convidado", Resposta::json(401, {{"codigo", "conta_inativa"}}).segura("g"));
  abrir();
  EXPECT_EQ(avisos, QStringList{"jogo_limpo::avisoJogoLimpoSePreciso"});
  apoio::tocar(jogar());
  // Waits for the request to arrive, so the taps that follow surely fall within the busy time.
  ASSERT_TRUE(amb.servidor.esperarSegurados(1, "g"));
  EXPECT_TRUE(tela->ocupado());
  EXPECT_TRUE(jogar()->params().carregando);
  // Three different ways in are tried while busy: the same button, the e-mail panel and a social
  // login. Each must be ignored, with no second request, no panel and nothing sent to the broker.
  apoio::tocar(jogar());
  apoio::tocar(em("entrada-entrar"));
  apoio::tocar(em<BotaoSocial>("entrada-social-google")->botao());
  girar(30ms);
  EXPECT_EQ(pedidos("POST", "/auth/convidado"), 1u);
  EXPECT_EQ(nav.topo()->conteudo(), tela.data()) << "no panel opened while busy";
  EXPECT_TRUE(broker.pedidos().empty());
  EXPECT_TRUE(em<LinkVorane>("entrada-como-jogar")->ativo()) << "links stay live";
  amb.servidor.liberar("g");
  ASSERT_TRUE(esperarAte([&] { return !tela->ocupado(); }));
  // Once released, the 401 is turned into text by its code and the spinner stops.
  EXPECT_EQ(toast(), "Inactive account. Contact support.");
  EXPECT_FALSE(jogar()->params().carregando);
}

TEST_F(TelaEntradaTeste, RecusasDoServidorPelaPrimeiraRegra) {
  struct Caso {
    const char* nome;
    Resposta resposta;
    QString mensagem;
  };
  // The 423 shows no toast. A full server without a ticket gives nothing to queue with, so a
  // message is shown and no queue screen. A busy session without handoff data falls back to the
  // general error.
  const std::vector<Caso> casos = {
      {"423", Resposta::json(423, {{"codigo", "conduta_auto"}}), QString()},
      {"cheio sem ticket", Resposta::json(503, {{"codigo", "servidor_cheio"}, {"fila", {{"posicao", 3}}}}), "The server is full. You're in line."},
      {"ocupada sem handoff", Resposta::json(409, {{"codigo", "session_busy"}}), "Something went wrong. Try again."},
  };
  abrir();
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // Removes the toast of the case before, so its text cannot pass for this one's.
    if (auto* t = componentes::toastAtual()) delete t;
    amb.servidor.responderUmaVez("POST", "/auth/convidado", c.resposta);
    apoio::tocar(jogar());
    // The request count is needed as well, because the screen is also not busy in the moment
    // before the tap takes effect.
    ASSERT_TRUE(esperarAte([&] { return pedidos("POST", "/auth/convidado") > 0 && !tela->ocupado(); }));
    girar(20ms);
    EXPECT_EQ(toast(), c.mensagem);
    // The wait above expects a count that starts from zero.
    amb.servidor.limparRegistro();
    // Clears any conduct state a refusal left in the game, so each case starts alike.
    jogo.jogoLimpo.reset();
    jogo.condutaAuto.reset();
  }
}

TEST_F(TelaEntradaTeste, ServidorCheioComTicketAbreAFilaEMantemOGiro) {
  // The ticket is what separates this from the full-server case above: with it the queue screen
  // opens.
  amb.servidor.responder("POST", "/auth/convidado",
                         Resposta::json(503, {{"codigo", "servidor_cheio"}, {"fila", {{"ticket", "tq-1"}, {"posicao", 4}, {"tentar_em_s", 60}}}}));
  amb.servidor.responder("POST", "/fila-servidor/sair", Resposta::json(200, {{"ok", true}}));
  abrir();
  apoio::tocar(jogar());
  TelaFilaServidor* fila = nullptr;
  // The assignment inside the condition keeps the queue screen for the tap further down.
  ASSERT_TRUE(esperarAte([&] { return (fila = nav.topo() ? qobject_cast<TelaFilaServidor*>(nav.topo()->conteudo()) : nullptr) != nullptr; }));
  // The sign-in is still under way behind the queue, so the button keeps spinning and the screen
  // stays busy.
  EXPECT_TRUE(jogar()->params().carregando);
  EXPECT_TRUE(tela->ocupado());
  apoio::tocar(fila->sair());
  ASSERT_TRUE(esperarAte([&] { return !tela->ocupado(); }));
  EXPECT_FALSE(jogar()->params().carregando);
  // Leaving the queue is the player's choice, not an error, so no message appears.
  EXPECT_TRUE(toast().isEmpty());
}

TEST_F(TelaEntradaTeste, ConvidadoGuardadoOuNenhumEOutrasOpcoes) {
  abrir();
  EXPECT_TRUE(visivel("entrada-jogar-agora"));
  EXPECT_FALSE(visivel("conta-continuar-convidado"));
  // "Create account" only after "Other options"; a second tap hides it again.
  EXPECT_FALSE(visivel("entrada-criar-conta"));
  apoio::tocar(em("entrada-outras-opcoes"));
  EXPECT_TRUE(visivel("entrada-criar-conta"));
  apoio::tocar(em("entrada-outras-opcoes"));
  EXPECT_FALSE(visivel("entrada-criar-conta"));
  fechar();

  // The record is written before the screen opens, since the screen reads it on opening. The name
  // contains a tag to show that it is displayed as plain text.
  executar(plugins.cofre->gravar(QStringLiteral("vorane_conta_volta_v1"), QStringLiteral(R"({"volta":"v-1","nome":"Ana <b>","nivel":7})")));
  abrir();
  // The vault is read asynchronously, so the row is checked only once the saved guest is known.
  ASSERT_TRUE(esperarAte([&] { return tela->convidadoGuardado().has_value(); }));
  // The saved guest's button takes the place of "play now"; the two are not shown together.
  EXPECT_FALSE(visivel("entrada-jogar-agora"));
  EXPECT_TRUE(visivel("conta-continuar-convidado"));
  EXPECT_EQ(em<BotaoVorane>("conta-continuar-convidado")->params().rotulo, "Continue as guest");
  EXPECT_EQ(em<TextoVorane>("entrada-convidado-linha")->texto(), "Ana <b> · Level 7");
  // A failed return reads the summary again; the record stays.
  amb.servidor.responder("POST", "/auth/convidado/voltar", Resposta::json(500, {{"codigo", "erro_500"}}));
  apoio::tocar(em("conta-continuar-convidado"));
  ASSERT_TRUE(esperarAte([&] { return pedidos("POST", "/auth/convidado/voltar") == 1 && !tela->ocupado(); }));
  girar(20ms);
  EXPECT_TRUE(tela->convidadoGuardado().has_value());
}

TEST_F(TelaEntradaTeste, EntrarPorEmailMandaEmailAparadoESenhaComoDigitada) {
  amb.servidor.responder("POST", "/auth/login", Resposta::json(401, {{"codigo", "credenciais_invalidas"}}));
  abrir();
  apoio::tocar(em("entrada-entrar"));
  auto* email = noTopo<CampoVorane>("campo-email");
  auto* senha = noTopo<CampoVorane>("senha");
  ASSERT_TRUE(email && senha);
  // Both fields get a space on each side: the e-mail is sent without them and the password with
  // them, since a space may be part of a password.
  QTest::keyClicks(email->editor(), "  ana@ex.com ");
  QTest::keyClicks(senha->editor(), " s3nha ");
  apoio::tocar(noTopo("entrar-entrar"));
  ASSERT_TRUE(esperarAte([&] { return pedidos("POST", "/auth/login") == 1 && !tela->ocupado(); }));
  EXPECT_EQ(amb.servidor.pedidosPara("POST", "/auth/login")[0].json(), (Json{{"email", "ana@ex.com"}, {"senha", " s3nha "}}));
  girar(20ms);
  // The panel's failure is reported on the screen, and the form can be opened again right after
  // it.
  EXPECT_EQ(toast(), "Wrong e-mail or password.");
  // "Forgot password" opens the recovery panel with the trimmed e-mail.
  apoio::tocar(em("entrada-entrar"));
  QTest::keyClicks(noTopo<CampoVorane>("campo-email")->editor(), " bia@ex.com");
  apoio::tocar(noTopo("entrar-esqueci"));
  ASSERT_TRUE(esperarAte([&] { return nav.topo() && nav.topo()->findChild<PainelRecuperarSenha*>() != nullptr; }));
  EXPECT_EQ(nav.topo()->findChild<PainelRecuperarSenha*>()->email()->editor()->text(), "bia@ex.com");
}

class TelaEntradaSocial : public TelaEntradaTeste {
protected:
  // At 50 times real speed each broker request keeps 400 ms of its 20 s limit (a slow build
  // answers a loopback request in more than the 20 ms that 1000 times would leave), and the
  // 180 s of the whole sign-in pass in 3.6 s.
  TelaEntradaSocial() : TelaEntradaTeste(50) {}
  // The state "E" and the poll key "K" identify this sign-in; they are passed on to the game
  // server once the broker says it is done.
  void iniciarBroker() {
    broker.responder("POST", "/iniciar", Resposta::json(200, {{"url", "https://contas.provedor.example/x"}, {"state", "E"}, {"poll_key", "K"}}));
  }
};

// The broker's answer belongs to the session that started the sign-in. If the token changes while
// it is awaited, the result is dropped without a request or a message.
TEST_F(TelaEntradaSocial, SessaoQueMudouDuranteOBrokerNaoMandaNada) {
  iniciarBroker();
  broker.responder("POST", "/estado", Resposta::json(200, {{"status", "done"}}).segura("b"));
  abrir();
  const int geracao = amb.api.geracaoSessao();
  apoio::tocar(em<BotaoSocial>("entrada-social-google")->botao());
  ASSERT_TRUE(broker.esperarSegurados(1, "b"));
  executar(amb.api.salvarToken(QStringLiteral("outro")));
  // A guard for the test itself: without a new session generation the checks below would prove
  // nothing.
  ASSERT_NE(amb.api.geracaoSessao(), geracao);
  broker.liberarTodos();
  // Replaces the held answer, so a later poll would get "done" at once and not wait for another
  // release.
  broker.responder("POST", "/estado", Resposta::json(200, {{"status", "done"}}));
  ASSERT_TRUE(esperarAte([&] { return !tela->ocupado(); }));
  girar(20ms);
  EXPECT_EQ(pedidos("POST", "/auth/social"), 0u);
  EXPECT_TRUE(toast().isEmpty());
}

// A signed-in player who uses a social login gets the provider linked to the account. The reply
// brings no new token, so the old one stays and just the state is loaded again.
TEST_F(TelaEntradaSocial, VinculadaSoRecarregaOEstado) {
  amb.logar({{"perfil", {{"id", "j1"}}}}, QStringLiteral("tk-1"));
  iniciarBroker();
  broker.responder("POST", "/estado", Resposta::json(200, {{"status", "done"}}));
  amb.servidor.responder("POST", "/auth/social", Resposta::json(200, {{"vinculada", true}}));
  amb.servidor.responder("GET", "/estado", Resposta::json(200, {{"perfil", {{"id", "j1"}}}}));
  abrir();
  apoio::tocar(em<BotaoSocial>("entrada-social-facebook")->botao());
  ASSERT_TRUE(esperarAte([&] { return pedidos("GET", "/estado") == 1 && !tela->ocupado(); }));
  const auto enviados = amb.servidor.pedidosPara("POST", "/auth/social");
  ASSERT_EQ(enviados.size(), 1u);
  // The body carries the values handed out by iniciarBroker(), unchanged.
  EXPECT_EQ(enviados[0].json(), (Json{{"provider", "facebook"}, {"state", "E"}, {"poll_key", "K"}}));
  EXPECT_EQ(amb.api.token(), std::optional<QString>(QStringLiteral("tk-1")));
}

TEST_F(TelaEntradaSocial, AbandonadaNoNavegadorTerminaCalada) {
  iniciarBroker();
  broker.responder("POST", "/estado", Resposta::json(200, {{"status", "pending"}}));
  abrir();
  apoio::tocar(em<BotaoSocial>("entrada-social-google")->botao());
  // Waits for busy first; otherwise the next wait could succeed before the sign-in had even begun.
  ASSERT_TRUE(esperarAte([&] { return tela->ocupado(); }));
  // 180 s of the 50x clock.
  ASSERT_TRUE(esperarAte([&] { return !tela->ocupado(); }, 30s));
  // Many polls show that the screen kept asking while the status was pending and did not give up
  // at the first such answer.
  EXPECT_GT(broker.pedidosPara("POST", "/estado").size(), 10u);
  EXPECT_EQ(pedidos("POST", "/auth/social"), 0u);
  EXPECT_TRUE(toast().isEmpty());
}

// Takes four pictures for each of two sizes and three languages, 24 in all, and checks the layout
// along the way.
TEST_F(TelaEntradaTeste, Imagens) {
  for (const QSize tamanho : {QSize(1280, 720), QSize(960, 600)}) {
    // Keeps the pictures of the smaller window from overwriting those of the larger one.
    const QString sufixo = tamanho.width() == 1280 ? QString() : QStringLiteral("_960");
    for (const char* lingua : {"pt", "en", "ja"}) {
      SCOPED_TRACE(lingua);
      // The language goes to the game and to the navigator's locale, and both must be set before
      // the screen is built.
      jogo.lingua = QString::fromLatin1(lingua);
      nav.setLocale(I18nCentral::localeDe(jogo.lingua));
      nav.resize(tamanho);
      // The round before ends with a lost session and a saved guest, so both are cleared to get
      // the plain start screen.
      jogo.motivoSaida.reset();
      executar(plugins.cofre->apagar(QStringLiteral("vorane_conta_volta_v1")));
      abrir();
      const int larguraPainel = em("entrada-painel")->width();
      EXPECT_GE(larguraPainel, 300);
      EXPECT_LE(larguraPainel, 440);
      // The panel fits the screen whole, and every social label is shown whole.
      const auto inteiro = [&] {
        // No scroll bar means that the panel's content fits the height of the window.
        EXPECT_FALSE(qobject_cast<QScrollArea*>(em("entrada-painel"))->verticalScrollBar()->isVisible());
        for (const char* p : {"google", "facebook"}) {
          const BotaoProvedor* b = em<BotaoSocial>(("entrada-social-" + QByteArray(p)).constData())->botao();
          // A label may wrap, so its lines are joined with spaces and compared with the full text;
          // a shortened label would not match.
          const std::vector<QString> linhas = b->rotuloAjustado().linhas;
          EXPECT_EQ(QStringList(linhas.begin(), linhas.end()).join(u' '), b->params().rotulo) << p;
        }
      };
      inteiro();
      apoio::salvarTela(nav, "entrada", "inicio" + sufixo, lingua);
      apoio::tocar(em("entrada-outras-opcoes"));
      girar(10ms);
      EXPECT_TRUE(visivel("entrada-criar-conta"));
      apoio::salvarTela(nav, "entrada", "outras_opcoes" + sufixo, lingua);
      fechar();

      // This reason makes the screen show the lost-session notice, here together with the saved
      // guest, which makes it the fullest layout.
      jogo.motivoSaida = QStringLiteral("sessao_substituida");
      executar(plugins.cofre->gravar(QStringLiteral("vorane_conta_volta_v1"), QStringLiteral(R"({"volta":"v","nome":"Ana","nivel":12})")));
      // Held so that the screen is still busy when its picture is taken.
      amb.servidor.responder("POST", "/auth/convidado/voltar", Resposta::json(200, {}).segura("v"));
      abrir();
      ASSERT_TRUE(esperarAte([&] { return tela->convidadoGuardado().has_value(); }));
      girar(10ms);
      EXPECT_TRUE(visivel("entrada-sessao-perdida"));
      inteiro();
      apoio::salvarTela(nav, "entrada", "convidado_guardado_sessao_perdida" + sufixo, lingua);
      apoio::tocar(em("conta-continuar-convidado"));
      ASSERT_TRUE(esperarAte([&] { return tela->ocupado(); }));
      girar(10ms);
      apoio::salvarTela(nav, "entrada", "ocupado" + sufixo, lingua);
      // Lets the held call finish before the screen is closed, so the next round starts with
      // nothing pending.
      amb.servidor.liberarTodos();
      girar(20ms);
      fechar();
    }
  }
}

}  // namespace
