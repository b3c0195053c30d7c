// The login queue page over the fake server on the accelerated clock: the ticket reading with
// its clamp, the retries that present the ticket, the redraw of a new ticket, the ways out and
// the leave request, admission only with a session, and its pictures.
#include "src/telas/abertura/fila_servidor/fila_servidor.hpp"

#include "src/estado/jogo.hpp"
#include "src/l10n/i18n_central.hpp"
#include "src/l10n/textos.hpp"
#include "ui/kit/animacoes.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/navegador.hpp"

#include "apoio/ambiente_jogo.hpp"
#include "apoio/kit.hpp"
#include "apoio/tarefas.hpp"
#include "apoio/telas.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

namespace {

using apoio::Resposta;
using apoio::esperarAte;
using apoio::executar;
using apoio::girar;
using namespace std::chrono_literals;

TEST(FilaInfo, LeTicketComLimites) {
  struct Caso {
    Json espera;
    int segundos;
  };
  // Numbers are cut to whole seconds and held within 5 to 60: 7.9 gives 7, -3 gives 5, 300 gives
  // 60. Text, booleans, arrays, NaN and numbers too large for the type are not clamped but
  // replaced by the default of 10, which is why 1e300 gives 10 and not 60.
  const std::vector<Caso> casos = {
      {2, 5},          {300, 60},  {"7", 10},    {Json(), 10}, {7.9, 7},  {5, 5},
      {60, 60},        {-3, 5},    {1e300, 10},  {-1e300, 10}, {true, 10}, {Json::array({9}), 10},
      {std::numeric_limits<double>::quiet_NaN(), 10}, {std::numeric_limits<std::uint64_t>::max(), 10},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.espera.dump());
    Json v = {{"ticket", "tk-1"}, {"total", 99}};
    // A null case stands for an absent key. NaN is printed as null by `dump` but is still a
    // number, so it does go into the object.
    if (!c.espera.is_null()) v["tentar_em_s"] = c.espera;
    const std::optional<FilaInfo> f = FilaInfo::doJson(v);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->tentarEmS, c.segundos);
  }
  const std::optional<FilaInfo> f = FilaInfo::doJson({{"ticket", "a"}, {"posicao", 12.7}, {"estimativa_min", 3}});
  ASSERT_TRUE(f);
  EXPECT_EQ(f->ticket, "a");
  EXPECT_EQ(f->posicao, 12);
  EXPECT_EQ(f->estimativaMin, 3);
  // An empty ticket is accepted as long as it is a string. The position given as text and the
  // oversized estimate fall back to 1, the absent wait to 10.
  const std::optional<FilaInfo> padrao = FilaInfo::doJson({{"ticket", ""}, {"posicao", "2"}, {"estimativa_min", 1e12}});
  ASSERT_TRUE(padrao);
  EXPECT_EQ(padrao->posicao, 1);
  EXPECT_EQ(padrao->estimativaMin, 1);
  EXPECT_EQ(padrao->tentarEmS, 10);
  // Without an object holding a string ticket there is no queue at all.
  for (const Json& ruim : {Json(), Json("tk"), Json::object(), Json{{"ticket", 5}}, Json::array({"tk"})})
    EXPECT_FALSE(FilaInfo::doJson(ruim)) << ruim.dump();
}

// Body of a "server full" answer: `fila` holds the same fields that `FilaInfo::doJson` reads, so a
// retry that receives it gets a new ticket, position and wait.
Json cheio(const char* ticket, int posicao, int estimativa, Json espera = 5) {
  return {{"codigo", "servidor_cheio"}, {"fila", {{"ticket", ticket}, {"posicao", posicao}, {"estimativa_min", estimativa}, {"tentar_em_s", espera}}}};
}

// Fixture with a fake server, a game and a navigator. A test scripts the login answers, opens the
// queue page with a sign-in action, and awaits the task that ends when the page closes; then it
// reads the recorded requests. The clock given to the constructor decides how soon the retries
// come.
class FilaServidor : public ::testing::Test {
protected:
  explicit FilaServidor(const Relogio* relogio = nullptr) : amb(relogio) {
    animacoes::definirDesligadas(true);
    nav.setLocale(I18nCentral::localeDe(QStringLiteral("en")));
    inicio->setLocale(I18nCentral::localeDe(QStringLiteral("en")));
    nav.resize(1280, 720);
    [[maybe_unused]] auto home = nav.empurrar(std::make_unique<RotaPagina>(inicio, OpcoesPagina{.transicao = Transicao::nenhuma()}));
    nav.show();
    // Standing answers for the two calls that follow a queue: the leave request, and the state
    // load after a successful sign-in.
    amb.servidor.responder("POST", "/fila-servidor/sair", Resposta::json(200, {{"ok", true}}));
    amb.servidor.responder("GET", "/estado", Resposta::json(200, {{"perfil", {{"id", "j1"}}}}));
  }
  ~FilaServidor() override {
    nav.fecharAte([this](const Rota& r) { return r.conteudo() == inicio; });
    girar(20ms);
    // The switch is global, so it goes back to its unset state for the next test.
    animacoes::definirDesligadas(std::nullopt);
  }
  TelaFilaServidor* tela() const {
    TelaFilaServidor* t = nullptr;
    // The condition also assigns `t`, so the page found by the last poll is the one returned;
    // after two seconds without one the result is null.
    esperarAte([&] { return (t = nav.topo() ? qobject_cast<TelaFilaServidor*>(nav.topo()->conteudo()) : nullptr) != nullptr; }, 2s);
    return t;
  }
  // The sign-in action of the sign-in screen: e-mail and password.
  fila_servidor::AcaoEntrada entrar() {
    // The lambda is a coroutine, and its captures live in the lambda object, not in the coroutine.
    // Whoever runs it must keep the action alive until the attempt ends.
    return [this]() -> QCoro::Task<> { co_await jogo.entrar(QStringLiteral("ana@exemplo.com"), QStringLiteral("segredo")); };
  }
  std::vector<apoio::Pedido> logins() const { return amb.servidor.pedidosPara("POST", QStringLiteral("/auth/login")); }
  std::vector<apoio::Pedido> saidas() const { return amb.servidor.pedidosPara("POST", QStringLiteral("/fila-servidor/sair")); }
  QString toast() const { return componentes::toastAtual() ? componentes::toastAtual()->accessibleName() : QString(); }

  apoio::AmbienteJogo amb;
  Jogo& jogo = amb.jogo;
  Navegador nav;
  QWidget* inicio = new QWidget;
};

// The retry waits of this test run at 20 times real speed (5 s and 7 s become 250 and 350 ms):
// at the fixture's 1000 times a loaded machine could let the next attempt start before the
// state between two attempts is looked at.
class RelogioDaFilaVinteVezes {
protected:
  // Held in a base class listed before `FilaServidor`, because bases are built in that order: the
  // clock must exist before its address goes to the fixture's constructor.
  apoio::RelogioAcelerado relogioVinte{20};
};
class FilaServidorVinteVezes : protected RelogioDaFilaVinteVezes, public FilaServidor {
protected:
  FilaServidorVinteVezes() : FilaServidor(&relogioVinte) {}
};

TEST_F(FilaServidorVinteVezes, NovoTicketRedesenhaEOutroCodigoFechaComSaida) {
  amb.servidor.responderUmaVez("POST", "/auth/login", Resposta::json(503, cheio("tk-2", 3, 2, 7)));
  // Held back by the server until `liberar("fim")`. Otherwise the second attempt could end and
  // close the page while the test is still reading `t1`.
  amb.servidor.responderUmaVez("POST", "/auth/login", Resposta::json(403, {{"codigo", "vincular_com_prova"}, {"vale", "v"}}).segura("fim"));
  const FilaInfo info = *FilaInfo::doJson({{"ticket", "tk-1"}, {"posicao", 9}, {"estimativa_min", 4}, {"tentar_em_s", 5}});
  auto t = fila_servidor::abrirFilaServidor(inicio, jogo, info, entrar());
  TelaFilaServidor* t1 = tela();
  ASSERT_NE(t1, nullptr);
  EXPECT_EQ(t1->posicao()->texto(), "You are #9 in line");
  EXPECT_TRUE(t1->posicao()->property("regiaoViva").toBool());
  EXPECT_EQ(t1->estimativa()->texto(), "About 4 min");
  // The page stays the same object and is redrawn with the new ticket, so `t1` remains valid here.
  ASSERT_TRUE(esperarAte([&] { return t1->info().ticket == "tk-2"; }));
  EXPECT_EQ(t1->posicao()->texto(), "You are #3 in line");
  EXPECT_EQ(t1->estimativa()->texto(), "About 2 min");
  EXPECT_EQ(t1->info().tentarEmS, 7);
  EXPECT_TRUE(t1->aguardando()) << "the next attempt waits the new interval";
  EXPECT_EQ(amb.api.filaTicket, std::nullopt) << "no ticket between attempts";
  ASSERT_TRUE(amb.servidor.esperarSegurados(1, "fim"));
  amb.servidor.liberar("fim");
  executar(std::move(t));
  const auto l = logins();
  ASSERT_EQ(l.size(), 2u);
  // Each attempt presents the ticket known when it starts: the first the one given at opening, the
  // second the one from the first answer.
  EXPECT_EQ(l[0].cabecalho("x-fila-ticket"), QByteArray("tk-1"));
  EXPECT_EQ(l[1].cabecalho("x-fila-ticket"), QByteArray("tk-2"));
  EXPECT_EQ(toast(), Textos(QStringLiteral("en")).erro("vincular_com_prova")) << "a plain message, no panel";
  // The task can finish before the leave request has reached the server, so the test polls for it.
  ASSERT_TRUE(esperarAte([&] { return saidas().size() == 1; }));
  EXPECT_EQ(saidas()[0].json().dump(), R"({"ticket":"tk-2"})");
  EXPECT_FALSE(saidas()[0].cabecalho("x-fila-ticket")) << "the ticket never leaks into later requests";
  EXPECT_EQ(amb.api.filaTicket, std::nullopt);
}

TEST_F(FilaServidor, AdmitidoNaoMandaSaidaENemTicketDepois) {
  // The one-time answer is used up first, then the standing one below admits the second attempt.
  amb.servidor.responderUmaVez("POST", "/auth/login", Resposta::json(503, cheio("tk-2", 1, 1)));
  amb.servidor.responder("POST", "/auth/login", Resposta::json(200, {{"token", "tk-sessao"}}));
  auto t = fila_servidor::abrirFilaServidor(inicio, jogo, *FilaInfo::doJson({{"ticket", "tk-1"}, {"tentar_em_s", 5}}), entrar());
  executar(std::move(t));
  EXPECT_TRUE(jogo.logado());
  const auto l = logins();
  ASSERT_EQ(l.size(), 2u);
  EXPECT_EQ(l[1].cabecalho("x-fila-ticket"), QByteArray("tk-2"));
  const auto estado = amb.servidor.pedidosPara("GET", QStringLiteral("/estado"));
  ASSERT_FALSE(estado.empty());
  EXPECT_EQ(estado[0].cabecalho("x-fila-ticket"), QByteArray("tk-2")) << "the load that follows the sign-in carries it";
  EXPECT_EQ(amb.api.filaTicket, std::nullopt);
  // That nothing is sent can be seen only after some time has passed, so the loop runs a little
  // before the check.
  girar(30ms);
  EXPECT_TRUE(saidas().empty());
  const QString caminho = QStringLiteral("/x");
  try {
    // The path has no scripted answer and the outcome does not matter; the request is made for its
    // headers alone.
    executar(amb.api.get(caminho));
  } catch (const ApiErro&) {
  }
  EXPECT_FALSE(amb.servidor.pedidos().back().cabecalho("x-fila-ticket"));
}

TEST_F(FilaServidor, TentativaSemSessaoContinuaEsperando) {
  int tentativas = 0;
  fila_servidor::AcaoEntrada abandonada = [&]() -> QCoro::Task<> {
    ++tentativas;
    // The ticket is set on the API object while an attempt runs, so requests made by the action
    // carry it without knowing about the queue.
    EXPECT_EQ(amb.api.filaTicket, QStringLiteral("tk-1"));
    co_return;
  };
  auto t = fila_servidor::abrirFilaServidor(inicio, jogo, *FilaInfo::doJson({{"ticket", "tk-1"}, {"tentar_em_s", 5}}), abandonada);
  TelaFilaServidor* t1 = tela();
  ASSERT_NE(t1, nullptr);
  // An attempt that returns without a session is neither admission nor failure: the page waits and
  // tries again, here at least three times.
  ASSERT_TRUE(esperarAte([&] { return tentativas >= 3; }));
  EXPECT_FALSE(t1->admitido());
  EXPECT_EQ(nav.topo()->conteudo(), t1) << "still in line";
  apoio::tocar(t1->sair());
  executar(std::move(t));
  ASSERT_TRUE(esperarAte([&] { return saidas().size() == 1; }));
  EXPECT_EQ(saidas()[0].json().dump(), R"({"ticket":"tk-1"})");
}

TEST_F(FilaServidor, FalhaQueNaoEDaApiFechaComSaida) {
  fila_servidor::AcaoEntrada quebrada = []() -> QCoro::Task<> {
    throw std::runtime_error("broker");
    // Never reached, but it makes the lambda a coroutine. The exception then travels through the
    // task to whoever awaits it, instead of leaving the plain call.
    co_return;
  };
  auto t = fila_servidor::abrirFilaServidor(inicio, jogo, *FilaInfo::doJson({{"ticket", "tk-1"}, {"tentar_em_s", 5}}), quebrada);
  executar(std::move(t));
  // An exception that is not an API error has no code to translate, so the generic message is
  // shown; the place in line is still given up.
  EXPECT_EQ(toast(), Textos(QStringLiteral("en")).erro("generico"));
  EXPECT_EQ(amb.api.filaTicket, std::nullopt);
  ASSERT_TRUE(esperarAte([&] { return saidas().size() == 1; }));
  EXPECT_EQ(saidas()[0].json().dump(), R"({"ticket":"tk-1"})");
}

// On the real clock a 60 s wait never comes during the test.
class FilaServidorLenta : public FilaServidor {
protected:
  FilaServidorLenta() : FilaServidor(&Relogio::sistema()) {}
};

TEST_F(FilaServidorLenta, SairAntesDaPrimeiraTentativaOuPeloVoltar) {
  for (const bool voltar : {false, true}) {
    SCOPED_TRACE(voltar);
    // Both passes share one server, so the record is emptied to count the requests of this pass
    // alone.
    amb.servidor.limparRegistro();
    auto t = fila_servidor::abrirFilaServidor(inicio, jogo, *FilaInfo::doJson({{"ticket", "tk-1"}, {"tentar_em_s", 60}}),
                                              entrar());
    TelaFilaServidor* t1 = tela();
    ASSERT_NE(t1, nullptr);
    EXPECT_TRUE(t1->aguardando());
    if (voltar) nav.talvezFechar();
    else apoio::tocar(t1->sair());
    executar(std::move(t));
    ASSERT_TRUE(esperarAte([&] { return saidas().size() == 1; }));
    EXPECT_EQ(saidas()[0].json().dump(), R"({"ticket":"tk-1"})");
    // Leaving during the first wait means that no sign-in was tried, yet the ticket is handed
    // back.
    EXPECT_TRUE(logins().empty());
  }
}

TEST_F(FilaServidorLenta, Imagens) {
  for (const QString& lingua : {QStringLiteral("pt"), QStringLiteral("en"), QStringLiteral("ja")}) {
    // The navigator and the home page are both switched, as the fixture set both to English.
    nav.setLocale(I18nCentral::localeDe(lingua));
    inicio->setLocale(I18nCentral::localeDe(lingua));
    auto t = fila_servidor::abrirFilaServidor(
        inicio, jogo, *FilaInfo::doJson({{"ticket", "tk-1"}, {"posicao", 1234}, {"estimativa_min", 18}, {"tentar_em_s", 60}}), entrar());
    TelaFilaServidor* t1 = tela();
    ASSERT_NE(t1, nullptr);
    const Textos tx(lingua);
    // The position is written as every other count of the language writes it.
    EXPECT_EQ(t1->posicao()->texto(), tx.t("fila_posicao", {{"n", lingua == "pt" ? "1.234" : "1,234"}}));
    girar(20ms);
    const QImage img = apoio::salvarTela(nav, "fila_servidor", "esperando", lingua);
    EXPECT_NE(img.pixelColor(640, 360), img.pixelColor(5, 5));
    // Closed without a tap on the button; awaiting the task then makes sure this page has ended
    // before the next language opens its own.
    nav.fechar();
    executar(std::move(t));
  }
}

}  // namespace
