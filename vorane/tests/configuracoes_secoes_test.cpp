// The settings' account, deletion, protections and help sections over the fake server: which
// rows each account sees, linking (one flow at a time, a switched session closes the routes),
// the staff link's origin check, the three deletion modes and their bodies, the limit chooser,
// the help rows and the brands footer, and the pictures of each state.
#include "src/telas/configuracoes/configuracoes.hpp"
#include "src/telas/configuracoes/configuracoes_conta.hpp"

#include "apoio/avisos_falsos.hpp"
#include "src/api.hpp"
#include "src/config.hpp"
#include "src/conta_jogo/fluxo_conta.hpp"
#include "src/estado/jogo.hpp"
#include "src/l10n/i18n_central.hpp"
#include "src/l10n/textos.hpp"
#include "src/servicos/canais_plataforma.hpp"
#include "src/servicos/pack_hd.hpp"
#include "src/servicos/som.hpp"
#include "src/servicos/voz_sistema.hpp"
#include "src/telas/colecao/guia/guia.hpp"
#include "src/widgets/comunidade_kelmora.hpp"
#include "ui/kit/animacoes.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/controles.hpp"
#include "ui/kit/navegador.hpp"
#include "zorq_marcas/rodape_marcas.hpp"

#include "apoio/ambiente_jogo.hpp"
#include "apoio/kit.hpp"
#include "apoio/plugins_falsos.hpp"
#include "apoio/tarefas.hpp"
#include "apoio/telas.hpp"

#include <QCoreApplication>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <qcoro/qcorotimer.h>

#include <gtest/gtest.h>

namespace {

using apoio::Resposta;
using apoio::esperarAte;
using apoio::girar;
using namespace std::chrono_literals;

// A bridge whose e-mail linking waits a little and may switch the session meanwhile.
class PonteDeTeste final : public PonteContaJogo {
public:
  // `vinculos` counts the e-mail links started; it outlives the screen that owns this bridge.
  PonteDeTeste(Api& api, int& vinculos, bool& trocarSessao) : vinculos(vinculos), trocarSessao(trocarSessao), _api(api) {}
  // A reference to the fixture's counter, so the test can still read it after the bridge has moved
  // into the screen's flow.
  int& vinculos;
  // Read after the wait in vincularEmail, so one bridge can serve both outcomes: the test flips
  // the flag between two taps.
  bool& trocarSessao;

  QCoro::Task<Json> post(QString, Json) override { co_return Json::object(); }
  QCoro::Task<std::optional<Json>> credencial(QString, QString) override { co_return std::nullopt; }
  QCoro::Task<> abrirSessao(Json) override { co_return; }
  ResumoConta resumoLocal() const override { return {}; }
  std::map<QString, QString> rotulosResumo() const override { return {}; }
  QWidget* avatarPrevia(const ResumoConta&) const override { return new QWidget; }
  bool convidado() const override { return true; }
  // The session generation serves as the identity, so a token replaced during a link can be
  // noticed by comparing the value before and after.
  int identidadeAtual() const override { return _api.geracaoSessao(); }
  QCoro::Task<> recarregarConta() override { co_return; }
  QString textoErro(const QString& c) const override { return c; }
  QCoro::Task<> provaDeDono(QWidget*, Json) override { co_return; }
  QCoro::Task<> sessaoOcupada(QWidget*, Json) override { co_return; }
  QCoro::Task<std::optional<Json>> concluirAceiteSocial(QWidget*, ErroContaJogo) override { co_return std::nullopt; }
  // Counts before the first suspension, so a second flow that got past the busy guard would show
  // at once. The wait then keeps the first link pending long enough for another tap to meet it.
  QCoro::Task<> vincularEmail(QWidget*) override {
    ++vinculos;
    co_await QCoro::sleepFor(30ms);
    // Replaces the token while the link is still running, which is how the session switch reaches
    // the screen in the middle of its own flow.
    if (trocarSessao) _api.definirToken(QStringLiteral("outra"));
  }

private:
  Api& _api;
};

// An account that meets the conditions of the optional rows: a masked e-mail still to be
// confirmed, a password and one linked provider. Its limit of 10000 centavos is shown as R$ 100.
// Tests that need another state call conta() before abrir().
const Json contaCompleta = {{"convidado", false},
                            {"emailMascarado", "a***@exemplo.com"},
                            {"emailVerificado", false},
                            {"temSenha", true},
                            {"logins", {"google"}},
                            {"faixaEtaria", "adulto"},
                            {"limiteMensalCentavos", 10000}};

// Drives the real settings screen inside a navigator. A test sets its replies first, then calls
// abrir(), then taps. The replies set in the constructor are defaults, and a later reply for the
// same method and path takes their place.
class Secoes : public ::testing::Test {
public:
  Secoes() {
    animacoes::definirDesligadas(true);
    // Preferences, sound and voice are process-wide and are given a pointer into this fixture. The
    // destructor has to detach them, or the next test would start with pointers to a destroyed
    // object.
    Preferencias::definirDoProcesso(&amb.preferencias);
    Som::_reiniciar();
    Som::usarPreferencias(&amb.preferencias);
    VozSistema::_reiniciar();
    VozSistema::usarPreferencias(&amb.preferencias);
    // Answers the voice channel with null JSON, so the screen can ask about voices without a
    // system voice behind it.
    CanaisPlataforma::registrar(QLatin1String(VozSistema::canal), [](QString, Json) -> QCoro::Task<Json> { co_return Json(); });
    PreferenciasGraficos::esquecerParaTestes();
    // Points the HD pack at a path that is not expected to exist, so a pack installed on the
    // machine does not alter what the screen shows.
    PackHd::_redefinir(QStringLiteral("/nao/existe/vorane"));
    conta(contaCompleta);
    amb.servidor.responder("GET", "/servidores", Resposta::json(200, {{"servidores", Json::array()}}));
    amb.servidor.responder("GET", "/conta/jogos-v1", Resposta::json(200, {{"vinculado", true}}));
    amb.logar({{"perfil", {{"id", "j1"}, {"nome", "Ana"}, {"convidado", false}}}});
    lingua("en");
    nav.resize(1280, 720);
    // This page is the root route. When a test waits for a route count of 1, it is waiting for
    // this page alone to remain.
    [[maybe_unused]] auto home = nav.empurrar(std::make_unique<RotaPagina>(inicio, OpcoesPagina{.transicao = Transicao::nenhuma()}));
    nav.show();
    avisos_falsos::chamadas().clear();
  }
  ~Secoes() override {
    // The predicate accepts no route, so the closing does not stop at a screen the test left open.
    // It comes first because the screens use the services reset below; the short spin lets pending
    // work finish before those go.
    nav.fecharAte([](const Rota&) { return false; });
    girar(20ms);
    CanaisPlataforma::remover(QLatin1String(VozSistema::canal));
    VozSistema::_reiniciar();
    Som::_reiniciar();
    Preferencias::definirDoProcesso(nullptr);
    PreferenciasGraficos::esquecerParaTestes();
    PackHd::_redefinir();
    // Clears overrides here and not in the test that sets them, because a failed ASSERT leaves the
    // test body early while the destructor still runs.
    Config::limparSobrescritas();
    animacoes::definirDesligadas(std::nullopt);
  }
  // Sets the game's language and the navigator's locale from one code, so that the texts and the
  // widgets' locale cannot disagree.
  void lingua(const QString& l) {
    amb.jogo.lingua = l;
    nav.setLocale(I18nCentral::localeDe(l));
  }
  // Changes what the next GET /conta returns. A screen already open keeps the old document until
  // it reloads.
  void conta(const Json& c) { amb.servidor.responder("GET", "/conta", Resposta::json(200, c)); }
  // The screen on `secao` once its account document has arrived.
  TelaConfiguracoes* abrir(int secao) {
    tela = new TelaConfiguracoes(secao, amb.jogo);
    [[maybe_unused]] auto r = nav.empurrar(componentes::rota(tela, {.animar = false}));
    const QPointer<TelaConfiguracoes> t(tela);
    // Having the document is not enough, since the loading placeholder may still be on show; its
    // object name is checked too. The QPointer turns null if the screen is deleted during the
    // wait, so the lambda never touches a dead object.
    EXPECT_TRUE(esperarAte([t] { return t && t->_conta && !t->conteudo()->objectName().startsWith("cfg-carregando"); }));
    girar(20ms);
    return tela;
  }
  // Searches the settings screen itself, even when a panel covers it. The result is null when no
  // screen was opened through the fixture or the row is absent, which the tests use to assert
  // absence.
  template <typename T = QWidget>
  T* achar(const QString& nome) const {
    return tela ? tela->findChild<T*>(nome) : nullptr;
  }
  // Searches the topmost route. Deletion, limit and community panels open as routes of their own,
  // so their widgets are found here and not with achar().
  template <typename T = QWidget>
  T* noTopo(const QString& nome) const {
    return nav.topo() ? nav.topo()->findChild<T*>(nome) : nullptr;
  }
  QString sub(const QString& nome) const {
    auto* l = achar<LinhaConfiguracoes>(nome);
    return l ? l->params().subtitulo : QStringLiteral("<none>");
  }
  std::vector<apoio::Pedido> pedidos(const char* metodo, const char* caminho) const {
    return amb.servidor.pedidosPara(metodo, QString::fromLatin1(caminho));
  }
  Json ultimoCorpo(const char* metodo, const char* caminho) const {
    const auto p = pedidos(metodo, caminho);
    // Parsing is told not to throw: a malformed body becomes a discarded value and fails the
    // comparison instead of ending the test with an exception. No request at all gives null.
    return p.empty() ? Json() : Json::parse(p.back().corpo.toStdString(), nullptr, false);
  }
  void rolarAteOFim() {
    // Late loads may rebuild the section first: the list is looked up afterwards.
    girar(10ms);
    // The content may be the scroll area itself or a widget that contains one, so both are tried.
    auto* a = qobject_cast<QScrollArea*>(tela->conteudo());
    if (!a) a = tela->conteudo()->findChild<QScrollArea*>();
    ASSERT_NE(a, nullptr);
    // The maximum depends on the inner widget's height. Sizing it first keeps the scroll from
    // stopping at the end of an older, shorter layout.
    a->widget()->adjustSize();
    a->verticalScrollBar()->setValue(a->verticalScrollBar()->maximum());
  }
  // An empty string means that no toast is showing, so tests can wait for a non-empty one.
  QString toast() const { return componentes::toastAtual() ? componentes::toastAtual()->accessibleName() : QString(); }
  // Call it after abrir(), because it replaces the flow of the open screen. The flow takes
  // ownership of the bridge; the returned pointer is borrowed and ends with that flow.
  PonteDeTeste* ponteDeTeste() {
    auto ponte = std::make_unique<PonteDeTeste>(amb.jogo.api, vinculos, trocarSessao);
    PonteDeTeste* p = ponte.get();
    tela->_fluxoConta = std::make_unique<FluxoContaJogo>(std::move(ponte), QStringLiteral("vorane"),
                                                         std::vector<QString>{QStringLiteral("google")}, nullptr);
    return p;
  }
  void digitar(const QString& campo, const QString& texto) {
    // A failed ASSERT returns from this helper alone, and the calling test carries on.
    auto* c = noTopo<CampoVorane>(campo);
    ASSERT_NE(c, nullptr) << campo.toStdString();
    c->editor()->setText(texto);
  }

  // Members are destroyed in reverse order, so the environment declared here outlives the
  // navigator. Screens refer to amb.jogo and the test bridge to the two values below, so nav has
  // to stay after all of these.
  apoio::AmbienteJogo amb;
  apoio::PluginsFalsos plugins;
  int vinculos = 0;
  bool trocarSessao = false;
  Navegador nav;
  QWidget* inicio = new QWidget;
  // Set by abrir() and not cleared when routes close. After fecharAte() it may point to a deleted
  // screen, so open another before using achar() or sub() again.
  TelaConfiguracoes* tela = nullptr;
};

// ---- Account ----

TEST_F(Secoes, ConvidadoVePainelEVincularEmCadaProvedor) {
  // A guest has no e-mail or password to manage, so those rows must be absent, while redeeming and
  // deletion stay available.
  conta({{"convidado", true}, {"logins", Json::array()}});
  abrir(TelaConfiguracoes::secaoConta);
  EXPECT_NE(achar("cfg-convidado"), nullptr);
  EXPECT_NE(achar("cfg-convidado-email"), nullptr);
  EXPECT_EQ(achar("cfg-email"), nullptr);
  EXPECT_EQ(achar("cfg-trocar-senha"), nullptr);
  // Each provider appears twice for a guest: as a button in the guest panel and as a row whose
  // action reads "Link", since the list of logins is empty.
  for (const char* p : {"google", "facebook"}) {
    SCOPED_TRACE(p);
    EXPECT_NE(achar(QStringLiteral("cfg-convidado-") + p), nullptr);
    auto* acao = achar<LinkVorane>(QStringLiteral("cfg-login-acao-") + p);
    ASSERT_NE(acao, nullptr);
    EXPECT_EQ(acao->texto(), "Link");
  }
  EXPECT_NE(achar("cfg-resgatar"), nullptr);
  EXPECT_NE(achar("cfg-excluir"), nullptr);
}

// Each case pairs an account document with a second one from /conta/jogos-v1, then names the rows
// that must exist and those that must not. The last case feeds wrong types: documents given as the
// number 3 and core given as the text "true" both count as absent.
TEST_F(Secoes, LinhasDaContaSeguemOsDocumentos) {
  struct Caso {
    const char* nome;
    Json conta;
    Json jogos;
    std::vector<const char*> com;
    std::vector<const char*> sem;
  };
  const std::vector<Caso> casos = {
      {"sem e-mail", {{"convidado", false}, {"emailVerificado", false}}, {{"vinculado", true}},
       {"cfg-email"}, {"cfg-confirmar-email", "cfg-trocar-senha", "cfg-documentos", "cfg-core"}},
      {"completa", contaCompleta, {{"documentos", Json::object()}, {"core", true}},
       {"cfg-email", "cfg-confirmar-email", "cfg-trocar-senha", "cfg-documentos", "cfg-core"}, {}},
      {"confirmado, documentos não mapa", {{"emailMascarado", "x"}, {"emailVerificado", true}}, {{"documentos", 3}, {"core", "true"}},
       {"cfg-email"}, {"cfg-confirmar-email", "cfg-documentos", "cfg-core"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    conta(c.conta);
    amb.servidor.responder("GET", "/conta/jogos-v1", Resposta::json(200, c.jogos));
    abrir(TelaConfiguracoes::secaoConta);
    // abrir() waits for the account alone, while the documents and staff rows depend on this
    // second reply. Without the wait, the checks for absent rows could pass just because the reply
    // had not arrived.
    ASSERT_TRUE(esperarAte([&] { return tela->_jogosV1.has_value(); }));
    girar(10ms);
    for (const char* n : c.com) EXPECT_NE(achar(n), nullptr) << n;
    for (const char* n : c.sem) EXPECT_EQ(achar(n), nullptr) << n;
    // Closes the screen so that the next case is built from its own documents and does not stack
    // on this one.
    nav.fecharAte([](const Rota&) { return false; });
    girar(5ms);
  }
  // The e-mail row without an e-mail, and the linked provider.
  conta({{"convidado", false}, {"logins", {"google"}}});
  abrir(TelaConfiguracoes::secaoConta);
  EXPECT_EQ(achar<LinhaConfiguracoes>("cfg-email")->params().titulo, "No e-mail");
  // The account lists google and not facebook, so the same kind of row must offer opposite actions
  // for the two.
  EXPECT_EQ(sub("cfg-login-google"), "Linked");
  EXPECT_EQ(achar<LinkVorane>("cfg-login-acao-google")->texto(), "Unlink");
  EXPECT_EQ(achar<LinkVorane>("cfg-login-acao-facebook")->texto(), "Link");
}

TEST_F(Secoes, ServidoresSoComSeletorEAoMenosUm) {
  // Four entries give three rows, because the bare 5 is not an object and is skipped. The second
  // has no name, so its numeric id becomes the title "7"; the last has no status, so its subtitle
  // is empty.
  const Json lista = {{{"nome", "Sul"}, {"meu", true}}, {{"id", 7}, {"status", "cheio"}}, 5, {{"id", "x"}}};
  struct Caso {
    Json doc;
    int linhas;
  };
  // Three of the four documents must show nothing: the flag is false, the list is empty, or the
  // flag is missing, which counts as false. Entries and a true flag are needed together.
  for (const Caso& c : {Caso{{{"mostrar_seletor", false}, {"servidores", lista}}, 0}, Caso{{{"mostrar_seletor", true}, {"servidores", Json::array()}}, 0},
                        Caso{{{"servidores", lista}}, 0}, Caso{{{"mostrar_seletor", true}, {"servidores", lista}}, 3}}) {
    SCOPED_TRACE(c.doc.dump());
    amb.servidor.responder("GET", "/servidores", Resposta::json(200, c.doc));
    abrir(TelaConfiguracoes::secaoConta);
    // Zero rows prove something only once the reply has been stored, so the count waits for it.
    ASSERT_TRUE(esperarAte([&] { return tela->_servidores.has_value(); }));
    girar(10ms);
    const auto linhas = tela->findChildren<LinhaConfiguracoes*>("cfg-servidor");
    ASSERT_EQ(static_cast<int>(linhas.size()), c.linhas);
    if (c.linhas == 3) {
      EXPECT_EQ(linhas[0]->params().titulo, "Sul");
      EXPECT_EQ(linhas[0]->params().subtitulo, "Your server");
      EXPECT_EQ(linhas[1]->params().titulo, "7");
      EXPECT_EQ(linhas[1]->params().subtitulo, "cheio");
      EXPECT_EQ(linhas[2]->params().subtitulo, "");
      // A server row informs and is not tappable.
      EXPECT_FALSE(linhas[0]->ativo());
    }
    nav.fecharAte([](const Rota&) { return false; });
    girar(5ms);
  }
}

TEST_F(Secoes, DuploToqueEmVincularAbreUmFluxoETrocaDeSessaoFecha) {
  conta({{"convidado", true}});
  abrir(TelaConfiguracoes::secaoConta);
  ponteDeTeste();
  // Opening the screen has already requested the account, so the reload is detected as growth over
  // this count and not as a fixed number.
  const auto antes = pedidos("GET", "/conta").size();
  auto* email = achar<BotaoVorane>("cfg-convidado-email");
  ASSERT_NE(email, nullptr);
  // The action is copied and called twice with no event loop in between. The second call therefore
  // runs while the first link is suspended in its wait, and has to be turned away by the busy
  // state.
  const auto f = email->params().aoTocar;
  f();
  f();
  EXPECT_TRUE(tela->_ocupado);
  // Once the screen is free again the count has settled: a value of 1 shows that the second call
  // was dropped and not queued for later.
  ASSERT_TRUE(esperarAte([&] { return !tela->_ocupado; }));
  EXPECT_EQ(vinculos, 1);
  ASSERT_TRUE(esperarAte([&] { return pedidos("GET", "/conta").size() > antes; })) << "same session: reloads";
  // A link that switched sessions closes every route above the first.
  girar(20ms);
  // The bridge from the first half is still installed, so from here a link also replaces the
  // token. The screen must then leave instead of reloading an account that belongs to another
  // session.
  trocarSessao = true;
  apoio::tocar(achar<QWidget>("cfg-convidado-email"));
  ASSERT_TRUE(esperarAte([&] { return nav.rotas().size() == 1; }));
  // The count covers both halves: one link from the double call and one from this tap.
  EXPECT_EQ(vinculos, 2);
}

TEST_F(Secoes, DesvincularEnviaOProvedorSemConfirmar) {
  amb.servidor.responder("POST", "/conta/social/desvincular", Resposta::json(200, {{"ok", true}}));
  abrir(TelaConfiguracoes::secaoConta);
  const auto antes = pedidos("GET", "/conta").size();
  // One tap is enough to send the request, with no panel to confirm it. The account request that
  // follows marks the end of the action, so the body can be read after it.
  apoio::tocar(achar<QWidget>("cfg-login-acao-google"));
  ASSERT_TRUE(esperarAte([&] { return pedidos("GET", "/conta").size() > antes; }));
  EXPECT_EQ(ultimoCorpo("POST", "/conta/social/desvincular"), (Json{{"provider", "google"}}));
}

TEST_F(Secoes, LinkDeEquipeSoParaAOrigemConfigurada) {
  // Sets the origin that the returned link is compared with; it has to be in place before the taps
  // below.
  Config::sobrescrever(Config::Chave::contaSite, QStringLiteral("https://conta.zorq.example"));
  amb.servidor.responder("GET", "/conta/jogos-v1", Resposta::json(200, {{"core", true}}));
  abrir(TelaConfiguracoes::secaoConta);
  ASSERT_TRUE(esperarAte([&] { return achar("cfg-core") != nullptr; }));
  struct Caso {
    const char* nome;
    Json resposta;
    bool abre;
  };
  const std::vector<Caso> casos = {
      {"https na origem", {{"url", "https://conta.zorq.example/equipe?c=1"}}, true},
      {"outra origem", {{"url", "https://outra.example/equipe"}}, false},
      {"outra porta", {{"url", "https://conta.zorq.example:8443/equipe"}}, false},
      {"com usuário", {{"url", "https://eu:x@conta.zorq.example/equipe"}}, false},
      {"http", {{"url", "http://conta.zorq.example/equipe"}}, false},
      {"sem url", Json::object(), false},
      {"url número", {{"url", 3}}, false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // Emptied for each case, so the final count of 1 or 0 belongs to this tap alone.
    plugins.url->abertos.clear();
    amb.servidor.responder("POST", "/conta/jogos-v1/core", Resposta::json(200, c.resposta));
    const auto n = pedidos("POST", "/conta/jogos-v1/core").size();
    apoio::tocar(achar<QWidget>("cfg-core"));
    ASSERT_TRUE(esperarAte([&] { return pedidos("POST", "/conta/jogos-v1/core").size() > n; }));
    // The request is recorded before its reply has been handled. The spin gives the link time to
    // open, and gives a link that should be refused the same chance to open wrongly.
    girar(20ms);
    EXPECT_EQ(plugins.url->abertos.size(), c.abre ? 1u : 0u);
  }
  // A refusal shows the server's error.
  amb.servidor.responder("POST", "/conta/jogos-v1/core", Resposta::json(403, {{"erro", "sem_permissao"}}));
  apoio::tocar(achar<QWidget>("cfg-core"));
  ASSERT_TRUE(esperarAte([&] { return !toast().isEmpty(); }));
}

// ---- Deletion ----

TEST_F(Secoes, ModoDeExclusaoFixadoNaAbertura) {
  // The checks have an order: a password decides first, then an e-mail that can receive a code,
  // and the typed phrase is left for accounts with neither. An account with both a password and an
  // e-mail gets the password mode.
  EXPECT_EQ(PainelExcluirConta::modoPara({{"temSenha", true}, {"emailMascarado", "a"}}), ModoExclusao::senha);
  EXPECT_EQ(PainelExcluirConta::modoPara({{"temSenha", false}, {"emailMascarado", "a"}}), ModoExclusao::codigo);
  EXPECT_EQ(PainelExcluirConta::modoPara({{"convidado", true}}), ModoExclusao::frase);
  // Types are strict. The text "true" is not a boolean and a null e-mail is no e-mail, so this
  // account falls through to the phrase.
  EXPECT_EQ(PainelExcluirConta::modoPara({{"temSenha", "true"}, {"emailMascarado", nullptr}}), ModoExclusao::frase);
}

TEST_F(Secoes, ExclusaoPorModoCorpoEFalhaMantemEntradas) {
  // Deletion is refused in every case here, which keeps the panel open so that its fields can be
  // examined after the failure.
  amb.servidor.responder("POST", "/conta/excluir", Resposta::json(400, {{"erro", "senha_errada"}}));
  amb.servidor.responder("POST", "/conta/excluir/codigo", Resposta::json(200, {{"ok", true}}));
  struct Caso {
    const char* nome;
    Json conta;
    const char* campo;
    QString digitado;
    Json corpo;
  };
  // The password travels exactly as typed, because spaces may be part of it: "  s3nha " is sent
  // with all three spaces. Code and phrase are trimmed, so " 1234 " becomes "1234".
  const std::vector<Caso> casos = {
      {"senha", {{"temSenha", true}, {"emailMascarado", "a***"}}, "excluir-senha", QStringLiteral("  s3nha "), {{"senha", "  s3nha "}}},
      {"código", {{"emailMascarado", "a***"}}, "excluir-codigo", QStringLiteral(" 1234 "), {{"codigo", "1234"}}},
      {"frase", {{"convidado", true}}, "excluir-frase", QStringLiteral("  EXCLUIR "), {{"frase", "EXCLUIR"}}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    conta(c.conta);
    abrir(TelaConfiguracoes::secaoConta);
    apoio::tocar(achar<QWidget>("cfg-excluir"));
    ASSERT_TRUE(esperarAte([&] { return noTopo("painel-excluir-conta") != nullptr; }));
    // The fields of the other two modes must be absent, so the panel asks for one kind of proof.
    for (const char* outro : {"excluir-senha", "excluir-codigo", "excluir-frase"})
      if (std::string_view(outro) != c.campo) { EXPECT_EQ(noTopo(outro), nullptr) << outro; }
    if (std::string_view(c.campo) == "excluir-codigo") {
      EXPECT_EQ(noTopo("excluir-codigo"), nullptr) << "before the code is sent";
      // "Delete forever" before a code was sent posts an empty code.
      const auto n = pedidos("POST", "/conta/excluir").size();
      apoio::tocar(noTopo("excluir-para-sempre"));
      ASSERT_TRUE(esperarAte([&] { return pedidos("POST", "/conta/excluir").size() > n; }));
      EXPECT_EQ(ultimoCorpo("POST", "/conta/excluir"), (Json{{"codigo", ""}}));
      girar(10ms);
      apoio::tocar(noTopo("excluir-enviar-codigo"));
      ASSERT_TRUE(esperarAte([&] { return noTopo("excluir-codigo") != nullptr; }));
      // Once the code has been requested, its field takes the place of the send button.
      EXPECT_EQ(noTopo("excluir-enviar-codigo"), nullptr);
    }
    digitar(QString::fromLatin1(c.campo), c.digitado);
    // Counted afresh, because the code case has already posted to this path once with an empty
    // code.
    const auto n = pedidos("POST", "/conta/excluir").size();
    apoio::tocar(noTopo("excluir-para-sempre"));
    ASSERT_TRUE(esperarAte([&] { return pedidos("POST", "/conta/excluir").size() > n; }));
    EXPECT_EQ(ultimoCorpo("POST", "/conta/excluir"), c.corpo);
    // The toast shows that the refusal has been handled, not merely received, so the checks below
    // see the panel's final state.
    ASSERT_TRUE(esperarAte([&] { return !toast().isEmpty(); }));
    girar(10ms);
    // The panel stays open with what was typed.
    ASSERT_NE(noTopo<CampoVorane>(c.campo), nullptr);
    // Compared with the untrimmed text: trimming applies to the body that is sent and must not
    // rewrite the field.
    EXPECT_EQ(noTopo<CampoVorane>(c.campo)->editor()->text(), c.digitado);
    nav.fecharAte([](const Rota&) { return false; });
    girar(5ms);
  }
}

TEST_F(Secoes, ExclusaoComSucessoFechaTudo) {
  amb.servidor.responder("POST", "/conta/excluir", Resposta::json(200, {{"ok", true}}));
  // A guest gets the phrase mode, which reaches the final request without asking for a code first.
  conta({{"convidado", true}});
  abrir(TelaConfiguracoes::secaoConta);
  apoio::tocar(achar<QWidget>("cfg-excluir"));
  ASSERT_TRUE(esperarAte([&] { return noTopo("painel-excluir-conta") != nullptr; }));
  digitar("excluir-frase", "EXCLUIR");
  apoio::tocar(noTopo("excluir-para-sempre"));
  ASSERT_TRUE(esperarAte([&] { return nav.rotas().size() == 1; }));
  // Success also ends the local session: the token and the loaded game state are both gone, so the
  // remaining page holds nothing of the deleted account.
  EXPECT_FALSE(amb.jogo.api.token());
  EXPECT_FALSE(amb.jogo.estado);
}

// ---- Protections ----

TEST_F(Secoes, EscolhaDoLimite) {
  struct Caso {
    const char* nome;
    Json conta;
    QString linha;
    std::vector<int> oferecidos;
    // Empty when no offered amount matches the current limit.
    std::optional<int> marcado;
  };
  // Amounts are in centavos. An adult may choose among six amounts, a minor just those up to the
  // current limit, so a minor can lower it but not raise it. At 3000 a minor is offered 0 and 2000
  // with neither marked, since 3000 is not on the list. A missing, textual, huge or negative limit
  // counts as 0.
  const std::vector<Caso> casos = {
      {"menor em 0", {{"faixaEtaria", "menor"}, {"limiteMensalCentavos", 0}}, "No purchases", {0}, 0},
      {"menor em 10000", {{"faixaEtaria", "menor"}, {"limiteMensalCentavos", 10000}}, "R$ 100", {0, 2000, 5000, 10000}, 10000},
      {"adulto em 10000", {{"faixaEtaria", "adulto"}, {"limiteMensalCentavos", 10000}}, "R$ 100", {0, 2000, 5000, 10000, 20000, 50000}, 10000},
      {"menor em 3000", {{"faixaEtaria", "menor"}, {"limiteMensalCentavos", 3000}}, "R$ 30", {0, 2000}, std::nullopt},
      {"ausente", {{"faixaEtaria", "adulto"}}, "No purchases", {0, 2000, 5000, 10000, 20000, 50000}, 0},
      {"texto", {{"faixaEtaria", "menor"}, {"limiteMensalCentavos", "5000"}}, "No purchases", {0}, 0},
      {"enorme", {{"faixaEtaria", "menor"}, {"limiteMensalCentavos", 1e300}}, "No purchases", {0}, 0},
      {"negativo", {{"faixaEtaria", "adulto"}, {"limiteMensalCentavos", -5}}, "No purchases", {0, 2000, 5000, 10000, 20000, 50000}, 0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    conta(c.conta);
    abrir(TelaConfiguracoes::secaoProtecoes);
    EXPECT_EQ(sub("cfg-limite"), c.linha);
    apoio::tocar(achar<QWidget>("cfg-limite"));
    ASSERT_TRUE(esperarAte([&] { return noTopo("painel-limite") != nullptr; }));
    std::vector<int> vistos;
    std::optional<int> marcado;
    // The amounts are collected in the order findChildren returns them, so the comparison below
    // checks their order as well as their values.
    for (LinhaVorane* l : nav.topo()->findChildren<LinhaVorane*>()) {
      if (!l->objectName().startsWith("limite-")) continue;
      // The prefix "limite-" has seven characters, so "limite-2000" yields 2000.
      const int v = l->objectName().mid(7).toInt();
      vistos.push_back(v);
      if (l->params().selecionada) marcado = v;
    }
    EXPECT_EQ(vistos, c.oferecidos);
    EXPECT_EQ(marcado, c.marcado);
    nav.fecharAte([](const Rota&) { return false; });
    girar(5ms);
  }
  // The panels were closed without a choice in each case above, so no limit may have been posted.
  EXPECT_TRUE(pedidos("POST", "/conta/limite").empty()) << "dismissal sends nothing";
}

TEST_F(Secoes, LimiteEscolhidoEnviaERecarrega) {
  amb.servidor.responder("POST", "/conta/limite", Resposta::json(200, {{"ok", true}}));
  abrir(TelaConfiguracoes::secaoProtecoes);
  apoio::tocar(achar<QWidget>("cfg-limite"));
  ASSERT_TRUE(esperarAte([&] { return noTopo("limite-2000") != nullptr; }));
  const auto antes = pedidos("GET", "/conta").size();
  // The new account document is set before the tap, so the reload that follows the choice already
  // finds 2000. Set later, the reload could still read the old 10000.
  conta({{"faixaEtaria", "adulto"}, {"limiteMensalCentavos", 2000}});
  apoio::tocar(noTopo("limite-2000"));
  ASSERT_TRUE(esperarAte([&] { return pedidos("GET", "/conta").size() > antes; }));
  // The request names the field limiteCentavos, while the account document calls it
  // limiteMensalCentavos.
  EXPECT_EQ(ultimoCorpo("POST", "/conta/limite"), (Json{{"limiteCentavos", 2000}}));
  // A recorded request does not mean a rebuilt row, so the new text gets a wait of its own.
  ASSERT_TRUE(esperarAte([&] { return sub("cfg-limite") == "R$ 20"; }));
}

TEST_F(Secoes, LinhasDeResponsavelSoParaMenor) {
  // The adult document carries the same guardian fields as the minor's below, so the age bracket
  // alone makes the difference.
  conta({{"faixaEtaria", "adulto"}, {"comprasLiberadas", true}, {"responsavelEmail", "m***@x"}});
  abrir(TelaConfiguracoes::secaoProtecoes);
  for (const char* n : {"cfg-compras", "cfg-social", "cfg-responsavel"}) EXPECT_EQ(achar(n), nullptr) << n;
  // A row that an adult does see: it shows that the section was built, so the missing rows above
  // are not the result of an empty screen.
  EXPECT_NE(achar("cfg-sem-aleatorio"), nullptr);
  nav.fecharAte([](const Rota&) { return false; });
  girar(5ms);
  conta({{"faixaEtaria", "menor"}, {"comprasLiberadas", true}, {"responsavelEmail", "m***@x"}});
  abrir(TelaConfiguracoes::secaoProtecoes);
  EXPECT_EQ(achar<LinhaConfiguracoes>("cfg-compras")->params().titulo, "Purchases approved by a guardian.");
  EXPECT_EQ(achar<LinhaConfiguracoes>("cfg-social")->params().titulo, "Friends and gifts are off until a guardian allows them.");
  EXPECT_EQ(achar<LinhaConfiguracoes>("cfg-responsavel")->params().titulo, "Guardian: m***@x");
}

// ---- Help ----

TEST_F(Secoes, AjudaVersaoReverTutorialEComunidade) {
  // The program's package information: its version and, after the "+", its build number.
  const QString versaoAntes = QCoreApplication::applicationVersion();
  QCoreApplication::setApplicationVersion(QStringLiteral("2.3.4+47"));
  // Opened by hand because abrir() waits for the loads to finish, and the state before them could
  // not be observed any more.
  tela = new TelaConfiguracoes(6, amb.jogo);
  [[maybe_unused]] auto r = nav.empurrar(componentes::rota(tela, {.animar = false}));
  // Before the opening loads ran, the version is unknown.
  EXPECT_EQ(sub("cfg-ajuda-versao"), QStringLiteral("Desktop")) << "no version: the channel alone, without a separator before it";
  girar(10ms);
  // The version was read during the spin above and the row keeps it, so the process-wide value can
  // be put back before the next check.
  QCoreApplication::setApplicationVersion(versaoAntes);
  // The whole version comes first, then the part after the "+" in brackets, then the channel:
  // "2.3.4+47" gives build 47.
  EXPECT_EQ(sub("cfg-ajuda-versao"), QStringLiteral("2.3.4+47 (47) · Desktop"));
  EXPECT_FALSE(achar<LinhaConfiguracoes>("cfg-ajuda-versao")->ativo());
  EXPECT_EQ(sub("cfg-ajuda-suporte"), "Tavrel");
  EXPECT_EQ(achar<TituloSecao>("cfg-ajuda-sobre")->titulo()->texto().toUpper(), "ABOUT");

  // The community row and the footer's entry open the same panel; only the footer passes an address.
  // The rows under the pushed placeholder pages are tapped through their own action.
  const auto tocarControle = [&](const char* nome) {
    auto* c = achar<ControleVorane>(QString::fromLatin1(nome));
    ASSERT_NE(c, nullptr) << nome;
    c->tocar();
    girar(5ms);
  };
  tocarControle("cfg-ajuda-comunidade");
  // A default-constructed name leaves findChild to match by type alone.
  ASSERT_NE(noTopo<PainelComunidadeKelmora>({}), nullptr);
  EXPECT_EQ(noTopo<PainelComunidadeKelmora>({})->conviteOficial, std::nullopt);
  tocarControle("rodape-convite-kelmora");
  girar(10ms);
  ASSERT_NE(noTopo<PainelComunidadeKelmora>({}), nullptr);
  EXPECT_EQ(noTopo<PainelComunidadeKelmora>({})->conviteOficial, QUrl(RodapeMarcas::conviteComunidade()));
  // The footer's panel was opened above the row's panel, so two closings are needed to return to
  // the settings.
  nav.fechar();
  nav.fechar();
  girar(10ms);

  // The legal pages go to the game server's host over https.
  plugins.url->abertos.clear();
  tocarControle("cfg-ajuda-termos");
  tocarControle("cfg-ajuda-privacidade");
  girar(10ms);
  // Stops the test before the indexing below if fewer than two addresses were opened.
  ASSERT_EQ(plugins.url->abertos.size(), 2u);
  EXPECT_EQ(plugins.url->abertos[0].scheme(), "https");
  EXPECT_EQ(plugins.url->abertos[0].path(), "/vorane/termos");
  EXPECT_EQ(plugins.url->abertos[1].path(), "/vorane/privacidade");
  // The host is read from the configuration and not written out, so the check also holds when the
  // default server changes.
  EXPECT_EQ(plugins.url->abertos[0].host(), QUrl(Config::servidor()).host());

  // Replaying the tutorial closes the settings together with every route above the root.
  const int pedido = guia::pedidoReverGuia().valor();
  tocarControle("cfg-ajuda-rever-tutorial");
  ASSERT_TRUE(esperarAte([&] { return nav.rotas().size() == 1; }));
  EXPECT_EQ(guia::pedidoReverGuia().valor(), pedido + 1);
}

TEST_F(Secoes, RodapeLinguaLogoEFalhaAoAbrir) {
  for (const auto& [lingua, titulo] : {std::pair{"pt-BR", "Nosso ecossistema"}, std::pair{"pt_BR", "Nosso ecossistema"}, std::pair{"pt", "Nosso ecossistema"},
                                      std::pair{"es", "Our ecosystem"}, std::pair{"ja", "私たちのエコシステム"}, std::pair{"", "Our ecosystem"}}) {
    // The three ways of writing Portuguese, "pt-BR", "pt_BR" and "pt", share one text. Spanish and
    // an empty code fall back to English.
    EXPECT_EQ(RodapeMarcas::textos(QString::fromUtf8(lingua)).titulo, QString::fromUtf8(titulo)) << lingua;
  }
  EXPECT_EQ(RodapeMarcas::tituloSobre("en"), "About");
  // The logo follows the background: the dark 0F2133 takes the white file and the light F4F4F4 the
  // coloured one.
  EXPECT_EQ(RodapeMarcas::caminhoLogo("zorq", QColor(0x0F2133)), "assets/zorq_marcas/zorq-branco.webp");
  EXPECT_EQ(RodapeMarcas::caminhoLogo("zorq", QColor(0xF4F4F4)), "assets/zorq_marcas/zorq-cor.webp");
  ASSERT_EQ(RodapeMarcas::marcas().size(), 8u);
  for (const RodapeMarcas::Marca& m : RodapeMarcas::marcas()) {
    EXPECT_TRUE(QString::fromLatin1(m.endereco).startsWith("https://")) << m.chave;
    EXPECT_GE(m.alturaLogo, 13);
    EXPECT_LE(m.alturaLogo, 32);
  }

  // The footer is pushed by itself, without the settings around it. The fixture's screen pointer
  // stays null, so the lookups go through this widget.
  auto* rodape = new RodapeMarcas("en", {});
  [[maybe_unused]] auto r = nav.empurrar(componentes::rota(rodape, {.animar = false}));
  girar(10ms);
  // The build ships no logo files: each brand shows its name, labelled with its site text.
  auto* marca = rodape->findChild<ToqueVorane*>("rodape-marca-zorq");
  ASSERT_NE(marca, nullptr);
  EXPECT_EQ(marca->size(), QSize(68, 48));
  EXPECT_EQ(marca->nomeAcessivel(), "Zorq — official site");
  EXPECT_EQ(marca->toolTip(), "Zorq — official site");
  auto* nome = marca->findChild<TextoVorane*>("rodape-nome");
  ASSERT_NE(nome, nullptr);
  EXPECT_EQ(nome->texto(), "Zorq");

  apoio::tocar(marca);
  girar(10ms);
  ASSERT_EQ(plugins.url->abertos.size(), 1u);
  EXPECT_TRUE(toast().isEmpty());
  // From here the fake opener reports failure. The same tap that was silent a moment ago must now
  // tell the player that the link did not open.
  plugins.url->resposta = false;
  apoio::tocar(marca);
  ASSERT_TRUE(esperarAte([&] { return toast() == "Could not open the link."; }));
}

// ---- Pictures ----

TEST_F(Secoes, Imagens) {
  // The code state further down needs this reply, or its panel would never show the code field.
  amb.servidor.responder("POST", "/conta/excluir/codigo", Resposta::json(200, {{"ok", true}}));
  // Three languages with ten states each give thirty pictures. The name and the language are
  // passed on together when a picture is saved, so state names have to stay distinct.
  for (const char* l : {"pt", "en", "ja"}) {
    const QString lin = QString::fromLatin1(l);
    SCOPED_TRACE(l);
    lingua(lin);
    struct Estado {
      const char* nome;
      int secao;
      Json conta;
      Json servidores;
      // Takes the opened screen to the state to be pictured, such as an open panel or a scrolled
      // list. It is empty when the screen is pictured as it opens.
      std::function<void(Secoes&)> depois;
    };
    const Json servidores = {{"mostrar_seletor", true},
                             {"servidores", {{{"nome", "Brasil"}, {"meu", true}}, {{"nome", "Europa"}, {"status", "ok"}}}}};
    // Shared by the three deletion states. The account given to each decides which mode the panel
    // shows, and the code state continues from here by asking for the code.
    const auto excluir = [](Secoes& f) {
      apoio::tocar(f.achar<QWidget>("cfg-excluir"));
      EXPECT_TRUE(esperarAte([&] { return f.noTopo("painel-excluir-conta") != nullptr; }));
    };
    const std::vector<Estado> estados = {
        {"conta_convidado", 4, {{"convidado", true}}, Json::object(), {}},
        {"conta_completa", 4, contaCompleta, Json::object(), {}},
        {"conta_servidores", 4, contaCompleta, servidores, [](Secoes& f) {
           f.rolarAteOFim();
         }},
        {"excluir_senha", 4, contaCompleta, Json::object(), excluir},
        {"excluir_codigo", 4, {{"emailMascarado", "a***@exemplo.com"}}, Json::object(), [excluir](Secoes& f) {
           excluir(f);
           apoio::tocar(f.noTopo("excluir-enviar-codigo"));
           EXPECT_TRUE(esperarAte([&] { return f.noTopo("excluir-codigo") != nullptr; }));
         }},
        {"excluir_frase", 4, {{"convidado", true}}, Json::object(), excluir},
        {"protecoes_menor", 5, {{"faixaEtaria", "menor"}, {"limiteMensalCentavos", 5000}, {"responsavelEmail", "m***@x.com"}}, Json::object(), {}},
        {"protecoes_adulto_escolha", 5, contaCompleta, Json::object(), [](Secoes& f) {
           apoio::tocar(f.achar<QWidget>("cfg-limite"));
           EXPECT_TRUE(esperarAte([&] { return f.noTopo("painel-limite") != nullptr; }));
         }},
        {"ajuda", 6, contaCompleta, Json::object(), {}},
        {"ajuda_rodape", 6, contaCompleta, Json::object(), [](Secoes& f) {
           f.rolarAteOFim();
         }},
    };
    for (const Estado& e : estados) {
      SCOPED_TRACE(e.nome);
      conta(e.conta);
      amb.servidor.responder("GET", "/servidores", Resposta::json(200, e.servidores));
      abrir(e.secao);
      // An empty object also counts as an answer, so this wait ends for the states without servers
      // too, and a late reply cannot rebuild the section during the picture.
      ASSERT_TRUE(esperarAte([&] { return tela->_servidores.has_value(); }));
      girar(20ms);
      // Calling an empty std::function throws, so states without a further step are skipped.
      if (e.depois) e.depois(*this);
      girar(30ms);
      const QImage img = apoio::salvarTela(nav, QStringLiteral("configuracoes"), QString::fromLatin1(e.nome), lin);
      // Something is painted over the background in the content area.
      EXPECT_NE(img.pixelColor(700, 200), img.pixelColor(2, 700)) << "blank picture";
      nav.fecharAte([](const Rota&) { return false; });
      girar(5ms);
    }
  }
}

}  // namespace
