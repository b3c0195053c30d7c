// The offline lobby at the root: opened with the server down and no session, the training
// shortcut, the retry with its spinner and toast, and the way out to the lobby or sign-in.
#include "src/raiz/vorane_app.hpp"
#include "src/telas/lobby/selecionar_modo.hpp"
#include "src/telas/lobby/treino_lobby.hpp"

#include "src/estado/jogo.hpp"
#include "src/l10n/textos.hpp"
#include "src/telas/abertura/entrada/tela_entrada.hpp"
#include "src/telas/lobby/lobby.hpp"
#include "src/telas/lobby/lobby_interno.hpp"
#include "ui/kit/componentes.hpp"

#include "apoio/ambiente_jogo.hpp"
#include "apoio/kit.hpp"
#include "apoio/tarefas.hpp"
#include "apoio/telas.hpp"

#include <gtest/gtest.h>

namespace {

using apoio::Resposta;
using apoio::esperarAte;
using apoio::executar;
using apoio::girar;
using namespace std::chrono_literals;
using Inicio = VoraneApp::Inicio;

// Fixture that starts the whole app against a server that drops the session read, with a token
// already stored. Each test then changes the /estado answer and retries, so the answer alone
// decides where the app goes.
struct LobbyOfflineTeste : ::testing::Test {
  apoio::SemAnimacoes semAnimacoes;
  apoio::RelogioAcelerado relogioRaiz{100000};
  apoio::AmbienteJogo amb;
  Jogo& jogo = amb.jogo;
  // Declared last, so it goes before the clock and the game it was built on.
  std::unique_ptr<VoraneApp> raiz;

  LobbyOfflineTeste() {
    // The connection is dropped without any answer, unlike the 503 and 401 used later.
    amb.servidor.responder("GET", "/estado", Resposta::derrubada());
    amb.servidor.responder("GET", "/amigos", Resposta::json(200, {{"amigos", Json::array()}}));
    executar(amb.cofre.gravar(QStringLiteral("vq_token"), QStringLiteral("tk")));
  }
  ~LobbyOfflineTeste() override {
    // The app is destroyed first, then the event loop runs so that leftover work ends while the
    // server and the game still exist.
    raiz.reset();
    girar(30ms);
  }
  LobbyOffline* abrir() {
    raiz = std::make_unique<VoraneApp>(jogo, OpcoesRaiz{.precisaRecursos = [] { return false; }, .relogio = &relogioRaiz});
    raiz->resize(1280, 720);
    raiz->show();
    // Gives null both on a timeout and when the first screen is of another type, so each test
    // asserts the result before using it.
    if (!esperarAte([&] { return raiz->inicio() == Inicio::lobbyOffline; })) return nullptr;
    return qobject_cast<LobbyOffline*>(raiz->telaInicial());
  }
};

TEST_F(LobbyOfflineTeste, SemServidorAbreOLobbyOfflineEOTreino) {
  LobbyOffline* offline = abrir();
  ASSERT_NE(offline, nullptr);
  EXPECT_TRUE(jogo.servidorFora);
  girar(20ms);
  const QImage img = apoio::salvarTela(*raiz, "lobby_offline", "ocioso", jogo.lingua);
  // Samples the middle of the top edge of the 1280-wide window, which must be painted rather than
  // left black.
  EXPECT_NE(img.pixelColor(640, 5), QColor(Qt::black));
  EXPECT_EQ(offline->semRede()->tentar()->params().rotulo, Textos(jogo.lingua).t("tentar_de_novo"));
  apoio::tocar(offline->atalhoTreinamento());
  ASSERT_TRUE(esperarAte([&] { return raiz->navegador()->rotas().size() == 2; }));
  EXPECT_NE(raiz->navegador()->topo()->findChild<TelaTreino*>(), nullptr);
}

// Holds the answer to keep the retry busy long enough to check the spinner, then lets it fail.
TEST_F(LobbyOfflineTeste, TentarComOServidorForaGiraEDepoisAvisa) {
  LobbyOffline* offline = abrir();
  ASSERT_NE(offline, nullptr);
  // (A held answer is released as a normal one: the server still failing is a 503.)
  auto pedidosEstado = [&] {
    int n = 0;
    for (const auto& p : amb.servidor.pedidos()) n += p.caminho == QLatin1String("/estado");
    return n;
  };
  // Startup has already read the session, so the retry is measured as a difference from this
  // count.
  const int antes = pedidosEstado();
  amb.servidor.responder("GET", "/estado", Resposta::json(503, {{"codigo", "servidor_indisponivel"}}).segura("estado"));
  apoio::tocar(offline->semRede()->tentar());
  EXPECT_TRUE(offline->tentando());
  EXPECT_TRUE(offline->semRede()->tentar()->params().carregando);
  EXPECT_FALSE(offline->semRede()->tentar()->ativo());
  // The request must have reached the server before the second tap, or the final count would prove
  // nothing.
  ASSERT_TRUE(amb.servidor.esperarSegurados(1, "estado"));
  apoio::salvarTela(*raiz, "lobby_offline", "tentando", jogo.lingua);
  // A second tap while busy sends nothing.
  offline->semRede()->tentar()->tocar();
  girar(20ms);
  amb.servidor.liberar("estado");
  ASSERT_TRUE(esperarAte([&] { return !offline->tentando(); }));
  EXPECT_FALSE(offline->semRede()->tentar()->params().carregando);
  ASSERT_NE(componentes::toastAtual(), nullptr);
  EXPECT_EQ(componentes::toastAtual()->accessibleName(), Textos(jogo.lingua).t("sem_rede_texto"));
  EXPECT_EQ(raiz->inicio(), Inicio::lobbyOffline);
  // Exactly one more read: the first tap sent it and the second added none.
  EXPECT_EQ(pedidosEstado(), antes + 1);
}

TEST_F(LobbyOfflineTeste, ServidorDeVoltaComTokenValidoDaOLobby) {
  LobbyOffline* offline = abrir();
  ASSERT_NE(offline, nullptr);
  amb.servidor.responder("GET", "/estado", Resposta::json(200, {{"perfil", {{"id", "j1"}, {"nome", "Ana"}}}}));
  // Runs the retry to its end directly, without going through the button.
  executar(offline->tentar());
  ASSERT_TRUE(esperarAte([&] { return raiz->inicio() == Inicio::lobby; }));
  EXPECT_NE(qobject_cast<Lobby*>(raiz->telaInicial()), nullptr);
  EXPECT_EQ(componentes::toastAtual(), nullptr);
}

TEST_F(LobbyOfflineTeste, TokenRecusadoLevaAEntrada) {
  LobbyOffline* offline = abrir();
  ASSERT_NE(offline, nullptr);
  // A 401 is still an answer: the server is back but refuses the token, so the app goes to sign-in
  // instead of staying offline.
  amb.servidor.responder("GET", "/estado", Resposta::json(401, {{"codigo", "sessao_invalida"}}));
  executar(offline->tentar());
  ASSERT_TRUE(esperarAte([&] { return raiz->inicio() == Inicio::entrada; }));
  EXPECT_NE(qobject_cast<TelaEntrada*>(raiz->telaInicial()), nullptr);
}

}  // namespace
