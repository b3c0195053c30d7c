// The account bridge over the fake game API, and the account flow with the real sheets over a
// scripted bridge and in-memory secure storage.
#include "src/conta_jogo/conta_ponte.hpp"
#include "src/conta_jogo/elementos_conta.hpp"
#include "src/conta_jogo/fluxo_conta.hpp"
#include "src/conta_jogo/folha_previa.hpp"
#include "src/conta_jogo/folhas_conta.hpp"
#include "src/conta_jogo/tema_conta.hpp"
#include "src/conta_jogo/textos_conta.hpp"
#include "src/estado/jogo.hpp"
#include "src/widgets/avatar_jogador.hpp"
#include "ui/kit/animacoes.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/controles.hpp"
#include "ui/kit/navegador.hpp"

#include "apoio/ambiente_jogo.hpp"
#include "apoio/kit.hpp"
#include "apoio/plugins_falsos.hpp"
#include "apoio/tarefas.hpp"
#include "apoio/telas.hpp"

#include <QLineEdit>
#include <QTest>

#include <qcoro/qcorotimer.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using apoio::Resposta;
using apoio::esperarAte;
using apoio::executar;
using apoio::girar;
using namespace std::chrono_literals;

// While an instance lives, Qt messages are collected instead of going to the previous handler, and
// the destructor fails the test if a collected line holds the marker text the tests use as the
// "volta" value. Qt takes a plain function pointer, so the lines have to be static and are shared
// by every instance.
struct RegistroLog {
  static inline QStringList linhas;
  static void coletar(QtMsgType, const QMessageLogContext&, const QString& m) { linhas << m; }
  // Clearing after the handler is installed drops what an earlier test left in the static list, so
  // a test answers just for its own messages.
  RegistroLog() : anterior(qInstallMessageHandler(&coletar)) { linhas.clear(); }
  ~RegistroLog() {
    // The old handler goes back before the loop, so a message logged during the checks can't
    // append to the list being walked.
    qInstallMessageHandler(anterior);
    for (const QString& l : linhas) EXPECT_FALSE(l.contains(QStringLiteral("VOLTA-SECRETA"))) << l.toStdString();
  }
  QtMessageHandler anterior;
};

// Runs f and hands back the ErroContaJogo it throws, by value, so the caller can look at code,
// status and body after the handler has ended. Other exception types pass through to gtest. If
// nothing is thrown the test is marked failed, and the returned error ("nenhum", -1) lets the
// remaining expectations still run.
template <typename F>
ErroContaJogo erroConta(F&& f) {
  try {
    f();
  } catch (const ErroContaJogo& e) {
    return e;
  }
  ADD_FAILURE() << "no ErroContaJogo";
  return ErroContaJogo(QStringLiteral("nenhum"), -1);
}

// ---- Bridge ----

class Ponte : public ::testing::Test {
protected:
  // Declared first, so it is destroyed last and also sees messages logged while the members below
  // are torn down.
  RegistroLog log;
  apoio::AmbienteJogo amb;
  // Built from amb.jogo, so amb has to stay declared above it.
  PonteContaVorane ponte{amb.jogo};
};

// With intencao "entrar" the bridge first asks GET /conta whether previaConta is on, and posts the
// credential only if it is. With "vincular" it posts straight away. The third part changes the
// session between the check and the post.
TEST_F(Ponte, EntrarSocialPedePreviaAntesEVincularNao) {
  amb.logar({{"perfil", {{"id", "j1"}, {"convidado", true}}}});
  amb.servidor.responder("GET", "/conta", Resposta::json(200, {{"previaConta", false}}));
  const Json credencial{{"provider", "google"}, {"state", "s"}, {"poll_key", "k"}};
  Json corpo = credencial;
  corpo["intencao"] = "entrar";
  ErroContaJogo e = erroConta([&] { executar(ponte.post(QStringLiteral("/auth/social"), corpo)); });
  EXPECT_EQ(e.codigo, "previa_indisponivel");
  EXPECT_EQ(e.status, 503);
  // The refusal has to come before the credential leaves: the fake server must have seen no social
  // post.
  EXPECT_TRUE(amb.servidor.pedidosPara("POST", QStringLiteral("/auth/social")).empty());
  EXPECT_EQ(ponte.textoErro(e.codigo), TextosConta::t(QStringLiteral("previa_indisponivel"), QStringLiteral("pt")));

  // Without this, the GET /conta of the first part would still be in the record and break the
  // check that linking makes no such request.
  amb.servidor.limparRegistro();
  corpo["intencao"] = "vincular";
  amb.servidor.responder("POST", "/auth/social", Resposta::json(200, {{"vinculada", true}}));
  EXPECT_EQ(executar(ponte.post(QStringLiteral("/auth/social"), corpo)), (Json{{"vinculada", true}}));
  EXPECT_TRUE(amb.servidor.pedidosPara("GET", QStringLiteral("/conta")).empty());

  // Signed out during the check.
  corpo["intencao"] = "entrar";
  // The 100 ms delay holds the check open. The task starts running when post is called, so the
  // token removed two lines below disappears while the answer is on its way. The social route
  // still has its successful answer from above, so a missing session check would show up as a
  // success.
  amb.servidor.responder("GET", "/conta", Resposta::json(200, {{"previaConta", true}}).apos(100ms));
  auto t = ponte.post(QStringLiteral("/auth/social"), corpo);
  amb.api.definirToken(std::nullopt);
  e = erroConta([&] { executar(std::move(t)); });
  EXPECT_EQ(e.codigo, "sessao_alterada");
  EXPECT_EQ(e.status, 409);
}

// The sign-in exchange routes answer for a credential, not for the current session, so their 401
// must reach the caller as an error and leave the session alone. The test also pins how an error
// code is found in the different answers.
TEST_F(Ponte, TrocaCruaNaoEncerraASessaoEMapeiaOsCodigos) {
  amb.logar({{"perfil", {{"id", "j1"}}}});
  bool perdeu = false;
  // Would be set if the client took the 401 for the end of the session.
  amb.api.aoPerderSessao = [&](const Json&) { perdeu = true; };
  amb.servidor.responder("POST", "/auth/trocar", Resposta::json(401, {{"codigo", "sessao_invalida"}}));
  ErroContaJogo e = erroConta([&] { executar(ponte.post(QStringLiteral("/auth/trocar"), {{"vale", "v"}})); });
  EXPECT_EQ(e.status, 401);
  EXPECT_EQ(e.codigo, "sessao_invalida");
  EXPECT_FALSE(perdeu);
  EXPECT_EQ(amb.api.token(), QStringLiteral("tk"));

  // A 200 whose body says ok false still counts as a failure. The body names no code, so one is
  // made from the status: "erro_200".
  amb.servidor.responder("POST", "/auth/convidado/voltar", Resposta::json(200, {{"ok", false}}));
  e = erroConta([&] { executar(ponte.post(QStringLiteral("/auth/convidado/voltar"), {{"volta", "VOLTA-SECRETA"}})); });
  EXPECT_EQ(e.codigo, "erro_200");
  EXPECT_EQ(e.status, 200);
  // Here the code stands under "code" instead of "codigo". Both keys are read, and the whole body
  // stays on the error for the caller to use.
  amb.servidor.responder("POST", "/auth/convidado/voltar", Resposta::json(409, {{"code", "session_busy"}}));
  e = erroConta([&] { executar(ponte.post(QStringLiteral("/auth/convidado/voltar"), {{"volta", "VOLTA-SECRETA"}})); });
  EXPECT_EQ(e.codigo, "session_busy");
  EXPECT_EQ(e.corpo, (Json{{"code", "session_busy"}}));
  // Any other request goes through the ordinary client.
  amb.servidor.responder("POST", "/auth/previa", Resposta::json(400, {{"codigo", "credenciais_invalidas"}}));
  e = erroConta([&] { executar(ponte.post(QStringLiteral("/auth/previa"), {{"email", "a@b"}})); });
  EXPECT_EQ(e.codigo, "credenciais_invalidas");
  EXPECT_EQ(e.texto(), "ErroContaJogo(credenciais_invalidas, 400)");
}

// The local summary joins two sources: name, level and photo come from the signed-in profile,
// while sign-in methods, masked e-mail, creation date and progress come from dadosConta.
TEST_F(Ponte, ResumoLocalDoDocumentoDaConta) {
  amb.logar({{"perfil", {{"id", "j1"}, {"nome", "Éa Lima"}, {"nivel", 7}, {"foto_url", "/f.png"}, {"avatar", "a3"}}}});
  // The repeated "google" must appear once, and temSenha adds "email" after the listed logins. Of
  // the three resumo entries only vitorias, which holds a number, gives a line; the text "12" and
  // the null give none.
  ponte.dadosConta = {{"logins", {"google", "google", "facebook"}},
                      {"temSenha", true},
                      {"emailMascarado", "a***@x.com"},
                      {"criadaEm", "2025-03-04T10:00:00Z"},
                      {"resumo", {{"partidas", "12"}, {"vitorias", 12}, {"xp", nullptr}}}};
  const ResumoConta r = ponte.resumoLocal();
  EXPECT_EQ(r.nome, "Éa Lima");
  EXPECT_EQ(r.inicial, QStringLiteral("É"));
  EXPECT_EQ(r.nivel, 7);
  EXPECT_EQ(r.fotoUrl, QStringLiteral("/f.png"));
  EXPECT_EQ(r.provedores, (std::vector<QString>{QStringLiteral("google"), QStringLiteral("facebook"), QStringLiteral("email")}));
  EXPECT_EQ(r.emailMascarado, QStringLiteral("a***@x.com"));
  ASSERT_TRUE(r.criadaEm);
  EXPECT_EQ(r.criadaEm->date(), QDate(2025, 3, 4));
  // The label is looked up in rotulosResumo instead of being written out, so rewording it doesn't
  // break this test.
  EXPECT_EQ(r.resumo, (std::vector<LinhaProgresso>{{ponte.rotulosResumo().at(QStringLiteral("vitorias")), QStringLiteral("12")}}));
  EXPECT_FALSE(r.convidado);

  ponte.dadosConta = {{"logins", {"google", "google"}}, {"temSenha", true}};
  EXPECT_EQ(ponte.resumoLocal().provedores, (std::vector<QString>{QStringLiteral("google"), QStringLiteral("email")}));
  // An empty account document is valid input and gives an empty method list, not an error.
  ponte.dadosConta = Json::object();
  EXPECT_TRUE(ponte.resumoLocal().provedores.empty());
}

TEST_F(Ponte, ProgressoRelevanteDoConvidadoAcimaDoNivel4) {
  // Level 4 as a guest is not enough, 5 is, and a linked account at level 9 doesn't count. The
  // first entry spells out std::tuple because the list's element type is deduced from it; the
  // others convert to it.
  for (const auto& [nivel, convidado, esperado] : {std::tuple{4, true, false}, {5, true, true}, {9, false, false}}) {
    amb.logar({{"perfil", {{"id", "j1"}, {"nivel", nivel}, {"convidado", convidado}}}});
    EXPECT_EQ(PonteContaVorane::progressoRelevante(amb.jogo), esperado) << nivel;
  }
}

// The authorization header may go with a photo served by the API, never with an absolute address
// on another host, which would receive the player's token.
TEST_F(Ponte, CabecalhosDaFotoSoParaAApi) {
  amb.logar({{"perfil", {{"id", "j1"}}}});
  ResumoConta r;
  r.nome = QStringLiteral("Outro");
  r.fotoUrl = QStringLiteral("https://outro.example/foto.png");
  // The returned widget has no parent in this test, so the unique_ptr has to delete it.
  std::unique_ptr<QWidget> fora(ponte.avatarPrevia(r));
  auto* avatar = qobject_cast<AvatarVorane*>(fora.get());
  ASSERT_NE(avatar, nullptr);
  EXPECT_TRUE(avatar->params().cabecalhos.empty());
  EXPECT_EQ(avatar->params().tamanho, 36);
  // The avatar's id follows the summary being previewed, not the signed-in player "j1".
  EXPECT_EQ(avatar->params().id, "Outro");
  r.fotoUrl = QStringLiteral("/perfil/foto/1.png");
  std::unique_ptr<QWidget> dentro(ponte.avatarPrevia(r));
  const auto& cab = qobject_cast<AvatarVorane*>(dentro.get())->params().cabecalhos;
  // HTTP header names ignore case, so the name is lowered before comparing.
  EXPECT_TRUE(std::any_of(cab.begin(), cab.end(), [](const auto& c) { return c.first.toLower() == "authorization"; }));
}

// ---- Flow ----

// A bridge whose answers the test scripts; it records every post in order.
class PonteFalsa final : public PonteContaJogo {
public:
  using Resposta = std::function<Json(const Json& corpo)>;
  // Keyed by path. A script returns the answer or throws ErroContaJogo to act out a failure; a
  // path without a script ends in "rota_desconhecida" with 404.
  std::map<QString, Resposta> respostas;
  std::vector<QString> posts;
  // Runs inside post, after the path is recorded and before the answer is made, so a test can look
  // at the state at the moment of the request.
  std::function<void(const QString&)> antesDoPost;
  bool ehConvidado = true;
  // Stands for the session's identity. Opening a session raises it, and a test raises it by hand
  // to act out a session change the flow didn't make.
  int geracao = 1;
  std::optional<Json> credencialDada = Json{{"provider", "google"}, {"state", "s"}, {"poll_key", "k"}};
  int sessoesAbertas = 0;
  int ocupadas = 0;
  int aceites = 0;
  ResumoConta local;

  // Path and body are taken by value because the coroutine still needs them after it suspends,
  // when references to the caller's temporaries would be gone.
  QCoro::Task<Json> post(QString caminho, Json corpo) override {
    posts.push_back(caminho);
    if (antesDoPost) antesDoPost(caminho);
    // Makes the post really suspend and resume from the event loop, as a network request would.
    // The script runs after that, so what it throws travels through the task to whoever awaits it.
    co_await QCoro::sleepFor(1ms);
    const auto it = respostas.find(caminho);
    if (it == respostas.end()) throw ErroContaJogo(QStringLiteral("rota_desconhecida"), 404);
    co_return it->second(corpo);
  }
  QCoro::Task<std::optional<Json>> credencial(QString, QString) override { co_return credencialDada; }
  QCoro::Task<> abrirSessao(Json) override {
    ++sessoesAbertas;
    ++geracao;
    co_return;
  }
  ResumoConta resumoLocal() const override { return local; }
  std::map<QString, QString> rotulosResumo() const override { return {{QStringLiteral("partidas"), QStringLiteral("Partidas")}}; }
  QWidget* avatarPrevia(const ResumoConta&) const override { return new QWidget; }
  bool convidado() const override { return ehConvidado; }
  int identidadeAtual() const override { return geracao; }
  QCoro::Task<> recarregarConta() override { co_return; }
  // The prefix lets a test tell a text that came from the bridge apart from one the flow took from
  // TextosConta.
  QString textoErro(const QString& codigo) const override { return QStringLiteral("erro:") + codigo; }
  QCoro::Task<> provaDeDono(QWidget*, Json) override { co_return; }
  QCoro::Task<> sessaoOcupada(QWidget*, Json) override {
    ++ocupadas;
    co_return;
  }
  // Counts the call and gives no result, which is the case of an acceptance that was closed
  // without being completed.
  QCoro::Task<std::optional<Json>> concluirAceiteSocial(QWidget*, ErroContaJogo) override {
    ++aceites;
    co_return std::nullopt;
  }
  QCoro::Task<> vincularEmail(QWidget*) override { co_return; }
};

Json previa() { return {{"nome", "Conta Antiga"}, {"nivel", 30}, {"resumo", {{"partidas", 80}}}}; }

// Shows a start page in an English scope and runs the real flow over the scripted bridge. A test
// typically starts a flow task, works the sheet that appears through no() or topo(), then awaits
// the task and checks toast, posts and stored record.
class Fluxo : public ::testing::Test {
protected:
  Fluxo() {
    animacoes::definirDesligadas(true);
    nav.resize(900, 720);
    auto p = std::make_unique<PonteFalsa>();
    // The flow takes ownership of the bridge below; this raw pointer keeps it scriptable and is
    // valid as long as fluxo lives.
    ponte = p.get();
    ponte->local.nome = QStringLiteral("Convidado 7");
    ponte->local.nivel = 6;
    ponte->local.inicial = QStringLiteral("C");
    fluxo = std::make_unique<FluxoContaJogo>(std::move(p), QStringLiteral("vorane"),
                                             std::vector<QString>{QStringLiteral("google"), QStringLiteral("facebook")}, cofre);
    inicio = new QWidget;
    escopo = new ContaJogoEscopo(TemaConta::app(), QStringLiteral("en"), inicio);
    [[maybe_unused]] auto t = nav.empurrar(std::make_unique<RotaPagina>(escopo, OpcoesPagina{.transicao = Transicao::nenhuma()}));
    nav.show();
    girar(10ms);
  }
  ~Fluxo() override {
    // Closes sheets left open, for instance by a failed assertion, down to the start page. The
    // toast is reachable globally and would otherwise be read by the next test.
    nav.fecharAte([this](const Rota& r) { return r.conteudo() == escopo; });
    if (auto* t = componentes::toastAtual()) delete t;
    // Gives tasks that were waiting on the closed sheets time to finish while the flow, the bridge
    // and the secure storage still exist.
    girar(20ms);
    animacoes::definirDesligadas(std::nullopt);
  }
  // Waits for a named widget on the top route. The route is read again at each try because the
  // sheet may open only after the call. Returns null when the limit passes, so callers assert on
  // it before use.
  template <typename W = QWidget>
  W* no(const char* nome, std::chrono::milliseconds limite = 2s) const {
    W* p = nullptr;
    esperarAte([&] { return (p = nav.topo() ? nav.topo()->findChild<W*>(QString::fromLatin1(nome)) : nullptr) != nullptr; }, limite);
    return p;
  }
  template <typename W>
  W* topo(std::chrono::milliseconds limite = 2s) const {
    W* p = nullptr;
    esperarAte([&] { return (p = nav.topo() ? nav.topo()->findChild<W*>() : nullptr) != nullptr; }, limite);
    return p;
  }
  QString toast() const { return componentes::toastAtual() ? componentes::toastAtual()->accessibleName() : QString(); }
  QString en(const char* chave) const { return TextosConta::t(QString::fromLatin1(chave), QStringLiteral("en")); }
  // The raw stored text under the flow's key, or nothing if there is no record. The key begins
  // with the "vorane" name given to the flow.
  std::optional<QString> registro() const { return cofre->valor(QStringLiteral("vorane_conta_volta_v1")); }
  void gravarRegistro(const Json& j) { executar(cofre->gravar(QStringLiteral("vorane_conta_volta_v1"), QString::fromStdString(j.dump()))); }
  // Sign-in sheet with an e-mail request.
  void entrarPorEmail() {
    auto* folha = topo<folhas_conta::FolhaEntrar>();
    ASSERT_NE(folha, nullptr);
    // The spaces around the address are deliberate: the preview script in the account switch test
    // expects it trimmed.
    QTest::keyClicks(folha->email()->editor(), QStringLiteral("  ana@exemplo.com "));
    QTest::keyClicks(folha->senha()->editor(), QStringLiteral("segredo1"));
    folha->verConta();
  }

  RegistroLog log;
  // Set up before the constructor body runs, which hands it to the flow. Sharing it lets the tests
  // read and write the same storage.
  std::shared_ptr<CofreMemoria> cofre = std::make_shared<CofreMemoria>();
  PonteFalsa* ponte;
  std::unique_ptr<FluxoContaJogo> fluxo;
  Navegador nav;
  QWidget* inicio;
  ContaJogoEscopo* escopo;
};

// An account that isn't a guest can sign in again later, so there is no warning sheet and no
// request, just the sign-out action.
TEST_F(Fluxo, SairSemSerConvidadoSaiNaHora) {
  ponte->ehConvidado = false;
  int saidas = 0;
  executar(fluxo->sair(inicio, [&]() -> QCoro::Task<> {
    ++saidas;
    co_return;
  }));
  EXPECT_EQ(saidas, 1);
  EXPECT_EQ(nav.topo()->conteudo(), escopo);
  EXPECT_TRUE(ponte->posts.empty());
}

TEST_F(Fluxo, ConvidadoSairMesmoGuardaAVoltaOuFicaLogado) {
  int saidas = 0;
  // Stands in for the app's sign-out. A coroutine lambda reaches its captures through the lambda
  // object, so it is kept in a local that outlives the tasks using it.
  const auto acao = [&]() -> QCoro::Task<> {
    ++saidas;
    co_return;
  };
  // No "volta" in the answer: nothing stored, still signed in.
  ponte->respostas[QStringLiteral("/auth/convidado/guardar")] = [](const Json&) { return Json{{"ok", true}}; };
  auto t = fluxo->sair(inicio, acao);
  auto* sair = no<BotaoConta>("conta-sair-mesmo");
  ASSERT_NE(sair, nullptr);
  // Linking is the highlighted choice and leaving has the danger style.
  EXPECT_EQ(no<BotaoConta>("conta-vincular-antes")->params().tipo, TipoBotaoConta::primario);
  EXPECT_EQ(sair->params().tipo, TipoBotaoConta::perigo);
  apoio::tocar(sair);
  executar(std::move(t));
  EXPECT_EQ(toast(), "erro:volta_indisponivel");
  EXPECT_FALSE(registro());
  EXPECT_EQ(saidas, 0);

  // With one: the record, then the sign-out.
  ponte->respostas[QStringLiteral("/auth/convidado/guardar")] = [](const Json&) { return Json{{"volta", "VOLTA-SECRETA"}}; };
  t = fluxo->sair(inicio, acao);
  apoio::tocar(no<BotaoConta>("conta-sair-mesmo"));
  executar(std::move(t));
  EXPECT_EQ(saidas, 1);
  ASSERT_TRUE(registro());
  const Json r = Json::parse(registro()->toStdString());
  EXPECT_EQ(r["volta"], "VOLTA-SECRETA");
  EXPECT_EQ(r["nome"], "Convidado 7");
  EXPECT_EQ(r["nivel"], 6);
  // The local summary has no colour; the key is still written, with null.
  EXPECT_EQ(r["cor"], nullptr);
  const auto guardado = executar(fluxo->convidadoGuardado());
  ASSERT_TRUE(guardado);
  EXPECT_EQ(guardado->nome, "Convidado 7");
  EXPECT_TRUE(guardado->convidado);

  // Cancel, and a dismissal, do nothing.
  t = fluxo->sair(inicio, acao);
  apoio::tocar(no<BotaoConta>("conta-sair-cancelar"));
  executar(std::move(t));
  EXPECT_EQ(saidas, 1);
}

// A guest is saved before the switch is requested, since afterwards the session belongs to the
// other account. An account that isn't a guest leaves no record. Both cases run the whole path:
// sign-in sheet, preview, switch.
TEST_F(Fluxo, UsarContaGuardaOConvidadoAntesDaTroca) {
  for (const bool convidado : {true, false}) {
    SCOPED_TRACE(convidado);
    // Otherwise the second pass would find the record of the first.
    executar(cofre->apagar(QStringLiteral("vorane_conta_volta_v1")));
    ponte->posts.clear();
    ponte->ehConvidado = convidado;
    ponte->local.convidado = convidado;
    // Stays empty if the switch is never posted, which the assertion after the flow tells apart
    // from "posted without a record".
    std::optional<bool> registroNaTroca;
    ponte->antesDoPost = [&](const QString& c) {
      if (c == QLatin1String("/auth/trocar")) registroNaTroca = registro().has_value();
    };
    ponte->respostas[QStringLiteral("/auth/previa")] = [](const Json& c) {
      EXPECT_EQ(c["email"], "ana@exemplo.com");
      return Json{{"previa", previa()}, {"vale", "V1"}};
    };
    ponte->respostas[QStringLiteral("/auth/convidado/guardar")] = [](const Json&) { return Json{{"volta", "VOLTA-SECRETA"}}; };
    ponte->respostas[QStringLiteral("/auth/trocar")] = [](const Json& c) {
      // The switch carries just the voucher from the preview; address and password are not sent
      // again.
      EXPECT_EQ(c, (Json{{"vale", "V1"}}));
      return Json{{"token", "t2"}, {"jogador", {{"id", "j2"}}}};
    };
    auto t = fluxo->entrarExistente(inicio);
    entrarPorEmail();
    auto* folha = topo<folha_previa::FolhaPreviaConta>();
    ASSERT_NE(folha, nullptr);
    apoio::tocar(folha->principal());
    // A guest's first tap only turns the sheet to its confirming state; the second tap answers.
    if (convidado) {
      ASSERT_TRUE(esperarAte([&] { return folha->confirmando(); }));
      apoio::tocar(folha->principal());
    }
    executar(std::move(t));
    ASSERT_TRUE(registroNaTroca);
    EXPECT_EQ(*registroNaTroca, convidado);
    EXPECT_EQ(ponte->posts.back(), "/auth/trocar");
    EXPECT_EQ(toast(), TextosConta::t(QStringLiteral("trocou_ok"), QStringLiteral("en"), {{QStringLiteral("n"), QStringLiteral("Conta Antiga")}}));
  }
}

// First an answer saying the account is already this one, which ends with a toast and no preview
// sheet. Then the session changes while the preview is open, where either choice must end without
// a further request or message.
TEST_F(Fluxo, PreviaMesmaContaEMudancaDeSessaoComAFolhaAberta) {
  ponte->respostas[QStringLiteral("/auth/previa")] = [](const Json&) { return Json{{"mesma", true}}; };
  auto t = fluxo->entrarExistente(inicio);
  entrarPorEmail();
  executar(std::move(t));
  EXPECT_EQ(toast(), en("ja_nessa_conta"));
  EXPECT_EQ(nav.topo()->conteudo(), escopo);

  for (const bool usar : {true, false}) {
    SCOPED_TRACE(usar);
    // A toast left from the step before would make the empty check at the end of the pass fail.
    if (auto* toastAntigo = componentes::toastAtual()) delete toastAntigo;
    ponte->posts.clear();
    ponte->respostas[QStringLiteral("/auth/previa")] = [](const Json&) { return Json{{"previa", previa()}, {"vale", "V1"}}; };
    t = fluxo->entrarExistente(inicio);
    entrarPorEmail();
    auto* folha = topo<folha_previa::FolhaPreviaConta>();
    ASSERT_NE(folha, nullptr);
    ++ponte->geracao;  // another session opened meanwhile
    if (usar) {
      apoio::tocar(folha->principal());  // this device's account is no guest: one step
    } else {
      apoio::tocar(folha->findChild<QWidget*>(QStringLiteral("previa-ficar")));
    }
    executar(std::move(t));
    // The voucher was issued under the earlier session, so it must not be redeemed: the preview
    // stays the last request.
    EXPECT_EQ(ponte->posts, (std::vector<QString>{QStringLiteral("/auth/previa")}));
    EXPECT_EQ(toast(), QString());
  }
}

// Linking hands a required acceptance to the bridge, and closing it is the player's own choice, so
// no error is shown. The later answers pin which errors do give a text.
TEST_F(Fluxo, AceiteFechadoTerminaEmSilencio) {
  ponte->respostas[QStringLiteral("/auth/social")] = [](const Json& c) -> Json {
    EXPECT_EQ(c["intencao"], "vincular");
    throw ErroContaJogo(QStringLiteral("acceptance_required"), 428, {{"code", "acceptance_required"}});
  };
  executar(fluxo->vincular(inicio, QStringLiteral("google")));
  EXPECT_EQ(ponte->aceites, 1);
  EXPECT_EQ(toast(), QString());
  EXPECT_EQ(ponte->sessoesAbertas, 0);
  // A method of another account without a usable preview: the error text.
  ponte->respostas[QStringLiteral("/auth/social")] = [](const Json&) -> Json {
    throw ErroContaJogo(QStringLiteral("social_de_outra_conta"), 409, {{"vale", "v"}});
  };
  executar(fluxo->vincular(inicio, QStringLiteral("google")));
  EXPECT_EQ(toast(), "erro:social_de_outra_conta");
  ponte->respostas[QStringLiteral("/auth/social")] = [](const Json&) -> Json { throw ErroContaJogo(QStringLiteral("social_sem_conta"), 404); };
  executar(fluxo->vincular(inicio, QStringLiteral("google")));
  // This code has a text of the flow's own, without the bridge's "erro:" prefix.
  EXPECT_EQ(toast(), en("sem_conta"));
}

// The stored record is the way back to the guest. It survives outcomes that can be tried again and
// is erased once it has been used or the server has rejected it.
TEST_F(Fluxo, VoltarConvidado) {
  // The fractional level 6.9 is cut to 6, not rounded to 7.
  gravarRegistro({{"volta", "VOLTA-SECRETA"}, {"nome", "Convidado 7"}, {"nivel", 6.9}, {"inicial", "C"}, {"cor", nullptr}, {"em", "x"}});
  const auto guardado = executar(fluxo->convidadoGuardado());
  ASSERT_TRUE(guardado);
  EXPECT_EQ(guardado->nivel, 6);

  // From a guest: nothing.
  ponte->ehConvidado = true;
  executar(fluxo->voltarConvidado(inicio));
  EXPECT_TRUE(ponte->posts.empty());
  EXPECT_TRUE(registro());

  ponte->ehConvidado = false;
  ponte->respostas[QStringLiteral("/auth/convidado/voltar")] = [](const Json&) -> Json {
    throw ErroContaJogo(QStringLiteral("session_busy"), 409, {{"handoff", {{"id", "h"}, {"secret", "x"}}}});
  };
  // A busy session goes to the bridge's own handling. The record stays, so the return can be tried
  // again afterwards.
  executar(fluxo->voltarConvidado(inicio));
  EXPECT_EQ(ponte->ocupadas, 1);
  EXPECT_TRUE(registro());

  ponte->respostas[QStringLiteral("/auth/convidado/voltar")] = [](const Json&) -> Json {
    throw ErroContaJogo(QStringLiteral("volta_invalida"), 400);
  };
  executar(fluxo->voltarConvidado(inicio));
  EXPECT_FALSE(registro());
  EXPECT_EQ(toast(), en("volta_expirou"));

  // "volta" alone is enough for the return; the other fields serve the summary.
  gravarRegistro({{"volta", "VOLTA-SECRETA"}});
  ponte->respostas[QStringLiteral("/auth/convidado/voltar")] = [](const Json&) { return Json{{"token", "t"}, {"jogador", Json::object()}}; };
  executar(fluxo->voltarConvidado(inicio));
  EXPECT_EQ(ponte->sessoesAbertas, 1);
  EXPECT_FALSE(registro());
}

TEST_F(Fluxo, RegistroComCampoErradoNaoDaConvidado) {
  // One wrong field rejects the whole record instead of being skipped: a name or colour that isn't
  // text, a level that is text or too large for an int, a missing "volta", or a value that isn't
  // an object.
  for (const Json& r : {Json{{"volta", "v"}, {"nome", 3}}, Json{{"volta", "v"}, {"nivel", "6"}}, Json{{"volta", "v"}, {"cor", 1}},
                        Json{{"volta", "v"}, {"nivel", 1e300}}, Json{{"nome", "x"}}, Json::array()}) {
    SCOPED_TRACE(r.dump());
    gravarRegistro(r);
    EXPECT_FALSE(executar(fluxo->convidadoGuardado()));
  }
  // Written past gravarRegistro, which can only store valid JSON.
  executar(cofre->gravar(QStringLiteral("vorane_conta_volta_v1"), QStringLiteral("{quebrado")));
  EXPECT_FALSE(executar(fluxo->convidadoGuardado()));
}

TEST_F(Fluxo, ImagensDoAvisoDeSaidaNasTresLinguas) {
  for (const QString& lingua : {QStringLiteral("pt"), QStringLiteral("en"), QStringLiteral("ja")}) {
    SCOPED_TRACE(lingua.toStdString());
    // The language changes on the live scope before the sheet is opened, so the sheet has to pick
    // up the current value.
    escopo->definir(TemaConta::app(), lingua);
    auto t = fluxo->sair(inicio, []() -> QCoro::Task<> { co_return; });
    ASSERT_NE(no<BotaoConta>("conta-sair-mesmo"), nullptr);
    EXPECT_EQ(no<BotaoConta>("conta-sair-mesmo")->params().rotulo, TextosConta::t(QStringLiteral("sair_mesmo"), lingua));
    girar(30ms);
    const QImage img = apoio::salvarTela(nav, QStringLiteral("conta_sair_convidado"), QStringLiteral("aviso"), lingua);
    EXPECT_FALSE(img.isNull());
    // Closing by the cancel button leaves the start page on top for the next language.
    apoio::tocar(no<BotaoConta>("conta-sair-cancelar"));
    executar(std::move(t));
  }
}

}  // namespace
