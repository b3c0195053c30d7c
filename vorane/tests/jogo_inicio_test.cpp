// The app state's start and its app-wide operations, over the fake game server.
#include "src/estado/jogo.hpp"

#include "src/l10n/textos.hpp"
#include "src/partida/config_controles.hpp"
#include "src/partida/politica_grafica.hpp"
#include "src/servicos/preferencias_graficos.hpp"

#include "apoio/ambiente_jogo.hpp"
#include "apoio/tarefas.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace {

using apoio::Resposta;
using apoio::esperarAte;
using apoio::executar;
using namespace std::chrono_literals;

// Body that the signed-in tests serve for GET /estado. One test compares jogo.estado with the
// whole document, so the state has to hold it exactly as it arrived.
const Json estadoJ1JogoInicio = {{"perfil", {{"id", "j1"}, {"nome", "Ana"}}}, {"moedas", {{"lumens", 500}, {"prismas", 10}}}};

// GoogleTest builds a new fixture for each test, so the preferences, vault and fake server start
// fresh. jogo is only a reference into amb, which is why amb is declared before it.
struct JogoInicio : ::testing::Test {
  apoio::AmbienteJogo amb;
  Jogo& jogo = amb.jogo;

  // Writes to the vault and not to the Api, so a request can carry this token only if the start
  // reads it from there. Call it before iniciar().
  void guardarToken(const QString& token) { executar(amb.cofre.gravar(QStringLiteral("vq_token"), token)); }
  size_t pedidosEstado() const { return amb.servidor.pedidosPara("GET", QStringLiteral("/estado")).size(); }
};

TEST_F(JogoInicio, PrimeiraExecucaoSemPreferenciasNemToken) {
  executar(jogo.iniciar());

  EXPECT_FALSE(jogo.carregando);
  EXPECT_GE(amb.mudancas, 1);
  EXPECT_EQ(jogo.modo, "classica");
  EXPECT_EQ(jogo.dificuldade, 2);
  EXPECT_TRUE(jogo.som);
  EXPECT_TRUE(jogo.musica);
  EXPECT_TRUE(jogo.vibracao);
  EXPECT_DOUBLE_EQ(jogo.volume, 0.35);
  EXPECT_FALSE(jogo.tutorialVisto);
  EXPECT_EQ(jogo.balanceamento, Balanceamento());
  EXPECT_FALSE(jogo.estado);
  EXPECT_FALSE(jogo.logado());
  EXPECT_FALSE(jogo.servidorFora);
  // Without a token the only request is one refresh of the signed-out balance.
  ASSERT_TRUE(amb.servidor.esperarPedidos(1));
  // Waiting for one request is satisfied by the first, so the loop turns a little longer to let a
  // stray second one arrive before the exact count. The count is asserted because the next lines
  // index the list.
  apoio::girar(20ms);
  ASSERT_EQ(amb.servidor.pedidos().size(), 1u);
  EXPECT_EQ(amb.servidor.pedidos()[0].metodo, "GET");
  EXPECT_EQ(amb.servidor.pedidos()[0].caminho, "/balanceamento-partida");

  // Language manager started and registered; the app and the API speak its language.
  EXPECT_EQ(Textos::central(), &jogo.i18n);
  // No language is stored here, so the device's own language decides.
  EXPECT_EQ(jogo.lingua, "pt");
  EXPECT_EQ(amb.api.lingua, "pt");
  EXPECT_FALSE(amb.api.idAparelho.isEmpty());
  EXPECT_TRUE(amb.api.aoPerderSessao && amb.api.aoBloquear && amb.api.aoResponder);

  ASSERT_TRUE(jogo.relogioBalanceamento);
  EXPECT_TRUE(jogo.relogioBalanceamento->isActive());
  EXPECT_FALSE(jogo.relogioBalanceamento->isSingleShot());
  // The three minutes pass through the test clock, so the expected interval is whatever that clock
  // makes of 180 s.
  EXPECT_EQ(jogo.relogioBalanceamento->intervalAsDuration(), amb.relogio.real(180s));
}

TEST_F(JogoInicio, ComTokenCarregaOEstadoUmaVezSo) {
  guardarToken(QStringLiteral("tk1"));
  amb.servidor.responder("GET", "/estado", Resposta::json(200, estadoJ1JogoInicio));

  executar(jogo.iniciar());

  EXPECT_FALSE(jogo.carregando);
  ASSERT_TRUE(jogo.estado);
  EXPECT_EQ(*jogo.estado, estadoJ1JogoInicio);
  EXPECT_TRUE(jogo.logado());
  EXPECT_FALSE(jogo.servidorFora);
  ASSERT_EQ(pedidosEstado(), 1u);
  EXPECT_EQ(amb.servidor.pedidosPara("GET", QStringLiteral("/estado"))[0].cabecalho("authorization"), "Bearer tk1");
  EXPECT_EQ(amb.servidor.pedidosPara("GET", QStringLiteral("/estado"))[0].cabecalho("x-lingua"), "pt");

  // Kept only for its address, which is compared after the second start: a start that rebuilt the
  // timer would replace the object.
  QTimer* relogio = jogo.relogioBalanceamento.get();
  executar(jogo.iniciar());  // a second call does nothing
  EXPECT_EQ(pedidosEstado(), 1u);
  EXPECT_EQ(jogo.relogioBalanceamento.get(), relogio);
}

// A stored token and the answer of the first load of the state document.
TEST(JogoInicioRecusa, TokenEMarcaDeServidorForaPorResposta) {
  // The two flags are separate outcomes. A 401 or 403 costs the player the token, no answer or a
  // 5xx keeps it and marks the server as down, and the remaining refusals keep it without that
  // mark. A 200 whose body says ok false counts as a refusal too.
  struct Caso {
    const char* nome;
    Resposta resposta;
    bool tokenFica;
    bool servidorFora;
  };
  const Caso casos[] = {
      {"401 apaga o token", Resposta::json(401, {{"codigo", "nao_autorizado"}}), false, false},
      {"403 apaga o token", Resposta::json(403, {{"codigo", "proibido"}}), false, false},
      {"sem resposta (status 0)", Resposta::derrubada(), true, true},
      {"500", Resposta::json(500, {{"codigo", "interno"}}), true, true},
      {"503", Resposta::texto(503, "<html>manutencao</html>"), true, true},
      {"404 fica sem sessao", Resposta::json(404, {{"codigo", "x"}}), true, false},
      {"200 com ok false", Resposta::json(200, {{"ok", false}, {"codigo", "x"}}), true, false},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    // A new environment per row, so a token erased or an outage flagged by one answer cannot leak
    // into the next.
    apoio::AmbienteJogo amb;
    executar(amb.cofre.gravar(QStringLiteral("vq_token"), QStringLiteral("tk1")));
    amb.servidor.responder("GET", "/estado", caso.resposta);

    executar(amb.jogo.iniciar());

    EXPECT_FALSE(amb.jogo.carregando);
    EXPECT_FALSE(amb.jogo.estado);
    EXPECT_FALSE(amb.jogo.logado());
    EXPECT_EQ(amb.jogo.servidorFora, caso.servidorFora);
    EXPECT_EQ(amb.api.token().has_value(), caso.tokenFica);
    // The Api's copy and the vault have to agree: a token dropped from memory alone would come
    // back on the next start.
    EXPECT_EQ(amb.cofre.valor(QStringLiteral("vq_token")).has_value(), caso.tokenFica);
    // The balance timer runs after each of these refusals; it does not depend on a session.
    EXPECT_TRUE(amb.jogo.relogioBalanceamento && amb.jogo.relogioBalanceamento->isActive());
  }
}

// A store that fails in a way no step expects.
class CofreQuebradoJogoInicio final : public CofreMemoria {
public:
  QCoro::Task<std::optional<QString>> ler(QString) override {
    throw std::runtime_error("cofre quebrado");
    // Not reached, but a function is a coroutine only if its body contains a co_ keyword. With it
    // the exception is kept in the task and surfaces where the task is awaited, not at the call to
    // ler().
    co_return std::nullopt;
  }
};

// The Api receives its vault in the constructor, so the objects are put together here around the
// failing one. Locals are destroyed in reverse order, so jogo goes before the Api, preferences and
// clock it was given.
TEST(JogoInicioFalha, UmPassoQueFalhaAindaTerminaOCarregamentoEEhRelatado) {
  PreferenciasMemoria preferencias;
  CofreQuebradoJogoInicio cofre;
  Api api(preferencias, cofre);
  apoio::RelogioAcelerado relogio(1000);
  Jogo jogo(nullptr, api, preferencias, relogio);
  jogo.i18n.servico.clear();
  int mudancas = 0;
  QObject::connect(&jogo, &Jogo::mudou, [&] { ++mudancas; });

  // The error has to reach the caller, and the checks below show that the closing steps still ran:
  // loading ended, listeners were told and the timer was started.
  EXPECT_THROW(executar(jogo.iniciar()), std::runtime_error);

  EXPECT_FALSE(jogo.carregando);
  EXPECT_GE(mudancas, 1);
  ASSERT_TRUE(jogo.relogioBalanceamento);
  EXPECT_TRUE(jogo.relogioBalanceamento->isActive());
}

// Stored settings: each value read back, and each damaged value replaced by its default.
TEST(JogoInicioPreferencias, LeOsValoresGuardadosETrocaOsIlegiveisPeloPadrao) {
  // Passing the partial document through deJson and paraJson gives the stored text the form the
  // class itself writes. The row that uses it also checks ouro against 1.5, since comparing two
  // balances alone would pass if both had fallen back to the defaults.
  const Json balanco = Balanceamento::deJson({{"ouro", 1.5}, {"revisao", 4}}).paraJson();
  struct Caso {
    const char* chave;
    QString valor;
    std::function<bool(const Jogo&)> confere;
  };
  // Out-of-range values are replaced, not clamped: volume 1.7 becomes 0.35 and not 1, and
  // difficulty 9 becomes 2 and not the nearest level. The twenty-digit difficulty does not fit in
  // 64 bits and has to end as 2 as well, not as a wrapped number. For the balance, valid JSON of
  // the wrong shape (a list, a number) counts as damaged just like broken JSON.
  const Caso casos[] = {
      {"vq_som", "false", [](const Jogo& j) { return !j.som; }},
      {"vq_som", "sim", [](const Jogo& j) { return j.som; }},
      {"vq_musica", "false", [](const Jogo& j) { return !j.musica; }},
      {"vq_vibrar", "false", [](const Jogo& j) { return !j.vibracao; }},
      {"vq_volume", "0.8", [](const Jogo& j) { return j.volume == 0.8; }},
      {"vq_volume", "1.7", [](const Jogo& j) { return j.volume == 0.35; }},
      {"vq_volume", "-0.1", [](const Jogo& j) { return j.volume == 0.35; }},
      {"vq_volume", "alto", [](const Jogo& j) { return j.volume == 0.35; }},
      {"vq_tutorial", "true", [](const Jogo& j) { return j.tutorialVisto; }},
      {"vq_modo", "ranqueada", [](const Jogo& j) { return j.modo == QLatin1String("ranqueada"); }},
      {"vq_modo", "", [](const Jogo& j) { return j.modo == QLatin1String("classica"); }},
      {"vq_dificuldade", "3", [](const Jogo& j) { return j.dificuldade == 3; }},
      {"vq_dificuldade", "9", [](const Jogo& j) { return j.dificuldade == 2; }},
      {"vq_dificuldade", "0", [](const Jogo& j) { return j.dificuldade == 2; }},
      {"vq_dificuldade", "2.5", [](const Jogo& j) { return j.dificuldade == 2; }},
      {"vq_dificuldade", "99999999999999999999", [](const Jogo& j) { return j.dificuldade == 2; }},
      {"vq_balanceamento_treino", QString::fromStdString(balanco.dump()),
       [balanco](const Jogo& j) { return j.balanceamento == Balanceamento::deJson(balanco) && j.balanceamento.ouro == 1.5; }},
      {"vq_balanceamento_treino", "[]", [](const Jogo& j) { return j.balanceamento == Balanceamento(); }},
      {"vq_balanceamento_treino", "{quebrado", [](const Jogo& j) { return j.balanceamento == Balanceamento(); }},
      {"vq_balanceamento_treino", "42", [](const Jogo& j) { return j.balanceamento == Balanceamento(); }},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(std::string(caso.chave) + " = " + caso.valor.toStdString());
    apoio::AmbienteJogo amb;
    // Has to be stored before iniciar(), which does the reading. Each row stores one key, so the
    // others are absent.
    amb.preferencias.gravar(QString::fromLatin1(caso.chave), caso.valor);
    executar(amb.jogo.iniciar());
    EXPECT_TRUE(caso.confere(amb.jogo));
  }
}

TEST(JogoInicioGraficos, CarregaAEscolhaMigradaUmaVezEReleQuandoMuda) {
  // The graphics choice is kept beyond a single Jogo, so it is forgotten here and again at the
  // end; otherwise test order would change the result.
  PreferenciasGraficos::esquecerParaTestes();
  apoio::AmbienteJogo amb;
  // A choice in the older form, stored under the controls' key. The start has to turn it into the
  // ultra preset at 144 fps under the graphics key.
  amb.preferencias.gravar(QString::fromLatin1(ConfigControles::chave), R"({"qd":3,"fd":144})");
  int avisos = 0;
  // The sender outlives this test while the lambda refers to a local counter, so the connection is
  // kept and cut by hand before the counter goes away.
  const auto ligacao = QObject::connect(&PoliticaGrafica::preferencias(), &PreferenciasGraficas::mudou, [&] { ++avisos; });
  executar(amb.jogo.iniciar());
  const PreferenciasGraficos graficos(true, &amb.preferencias);
  EXPECT_EQ(graficos.atual().preset, GraphicsPreset::ultra);
  EXPECT_EQ(graficos.atual().fps, 144);
  EXPECT_TRUE(amb.preferencias.contem(PreferenciasGraficos::chave));
  EXPECT_EQ(avisos, 1);  // the migration, once

  // Another writer changes the stored choice and pings the signal: the state loads it again.
  EscolhaGraficos baixa;
  baixa.preset = GraphicsPreset::low;
  amb.preferencias.gravar(PreferenciasGraficos::chave, QString::fromStdString(baixa.toJson().dump()));
  PoliticaGrafica::preferencias().notificar();
  // The reload may finish after the signal returns, so the new preset is waited for.
  ASSERT_TRUE(esperarAte([&] { return graficos.atual().preset == GraphicsPreset::low; }));
  // A second start does not migrate again.
  executar(amb.jogo.iniciar());
  // One notice from the migration and one from notificar() above; the second start adds none.
  EXPECT_EQ(avisos, 2);
  EXPECT_EQ(graficos.atual().preset, GraphicsPreset::low);
  QObject::disconnect(ligacao);
  PreferenciasGraficos::esquecerParaTestes();
}

// App-wide operations

TEST_F(JogoInicio, EscolherModoGuardaOModoEADificuldade) {
  // Set on the field alone, which stores nothing, so the "3" found in the preferences below can
  // only have been written by escolherModo().
  jogo.dificuldade = 3;
  executar(jogo.escolherModo(QStringLiteral("ranqueada")));
  EXPECT_EQ(jogo.modo, "ranqueada");
  EXPECT_EQ(amb.preferencias.texto(QStringLiteral("vq_modo")), QStringLiteral("ranqueada"));
  // Without a difficulty the current one is written again.
  EXPECT_EQ(amb.preferencias.texto(QStringLiteral("vq_dificuldade")), QStringLiteral("3"));
  // Two preferences were written but listeners hear of it once.
  EXPECT_EQ(amb.mudancas, 1);

  executar(jogo.escolherModo(QStringLiteral("ia"), 1));
  EXPECT_EQ(jogo.dificuldade, 1);
  EXPECT_EQ(amb.preferencias.texto(QStringLiteral("vq_modo")), QStringLiteral("ia"));
  EXPECT_EQ(amb.preferencias.texto(QStringLiteral("vq_dificuldade")), QStringLiteral("1"));
  EXPECT_EQ(amb.mudancas, 2);
}

TEST_F(JogoInicio, ALinguaSegueOGerenteEOCabecalhoDaApi) {
  executar(jogo.iniciar());
  // The start sends its own notices, and their number is not fixed here, so only growth from this
  // point is checked.
  const int antes = amb.mudancas;
  // Goes to the language manager directly, not through trocarLingua(), to show that the state and
  // the Api follow the manager itself.
  executar(jogo.i18n.escolher(QStringLiteral("ja")));
  EXPECT_EQ(jogo.lingua, "ja");
  EXPECT_EQ(amb.api.lingua, "ja");
  EXPECT_GT(amb.mudancas, antes);
}

TEST_F(JogoInicio, TrocarParaAutoSemSessaoApagaAEscolhaENaoEnviaNada) {
  amb.preferencias.gravar(QStringLiteral("vq_lingua"), QStringLiteral("en"));
  executar(jogo.iniciar());
  EXPECT_EQ(jogo.lingua, "en");

  executar(jogo.trocarLingua(QStringLiteral("auto")));
  EXPECT_FALSE(amb.preferencias.contem(QStringLiteral("vq_lingua")));
  EXPECT_EQ(jogo.lingua, "pt");  // the device's language
  // Gives a wrongly sent preference time to reach the server before the requests are examined.
  apoio::girar(20ms);
  // (Only the signed-out balance refresh of the start reaches the server.)
  for (const apoio::Pedido& p : amb.servidor.pedidos()) EXPECT_EQ(p.caminho, "/balanceamento-partida");
}

TEST_F(JogoInicio, TrocarLinguaComSessaoEnviaAPreferenciaERecarrega) {
  guardarToken(QStringLiteral("tk1"));
  amb.servidor.responder("GET", "/estado", Resposta::json(200, estadoJ1JogoInicio));
  // The post fails on purpose: the language is already changed locally, and the session has to
  // survive the refusal.
  amb.servidor.responder("POST", "/conta/prefs", Resposta::json(500, {{"codigo", "falhou"}}));
  executar(jogo.iniciar());

  executar(jogo.trocarLingua(QStringLiteral("en")));
  EXPECT_EQ(jogo.lingua, "en");
  EXPECT_EQ(amb.preferencias.texto(QStringLiteral("vq_lingua")), QStringLiteral("en"));
  // The first GET /estado belongs to the start and the second to the reload after the change. Both
  // that reload and the post may arrive after trocarLingua() has finished, hence the wait.
  ASSERT_TRUE(esperarAte([&] { return pedidosEstado() == 2 && !amb.servidor.pedidosPara("POST", QStringLiteral("/conta/prefs")).empty(); }));
  const apoio::Pedido prefs = amb.servidor.pedidosPara("POST", QStringLiteral("/conta/prefs"))[0];
  EXPECT_EQ(prefs.json(), Json({{"idioma", "en"}}));
  // The header already carries the new language, so the Api has to be switched before the post is
  // sent.
  EXPECT_EQ(prefs.cabecalho("x-lingua"), "en");
  // The failed post changes nothing.
  EXPECT_TRUE(jogo.logado());
}

TEST_F(JogoInicio, TutorialIntroEPartida) {
  executar(jogo.marcarTutorial());
  EXPECT_TRUE(jogo.tutorialVisto);
  EXPECT_EQ(amb.preferencias.logico(QStringLiteral("vq_tutorial")), true);
  EXPECT_EQ(amb.mudancas, 1);

  jogo.introAtiva = true;
  jogo.fimDaIntro();
  // A repeated end of the intro is ignored: the count goes from 1 to 2, not to 3.
  jogo.fimDaIntro();
  EXPECT_FALSE(jogo.introAtiva);
  EXPECT_EQ(amb.mudancas, 2);

  int partida = 0;
  // emPartida has a notifier of its own; entering and leaving give one notice each.
  QObject::connect(&jogo.emPartida, &NotificadorBase::mudou, [&] { ++partida; });
  jogo.entrouEmPartida();
  EXPECT_TRUE(jogo.emPartida.valor());
  jogo.saiuDaPartida();
  EXPECT_FALSE(jogo.emPartida.valor());
  EXPECT_EQ(partida, 2);
}

}  // namespace
