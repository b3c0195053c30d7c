// The sign-in panels over the fake server: the documents acceptance (link rules, the accepted
// state, "legal_changed", the social completion), the account creation panel, the e-mail code
// panels, the ownership proof and the wait for the other device; what each sends and shows.
#include "src/telas/abertura/entrada/cadastro.hpp"
#include "src/telas/abertura/entrada/codigos_email.hpp"
#include "src/telas/abertura/entrada/provar_dono.hpp"
#include "src/widgets/aceite_documentos.hpp"

#include "src/estado/jogo.hpp"
#include "src/l10n/i18n_central.hpp"
#include "src/l10n/textos.hpp"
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

#include <gtest/gtest.h>

namespace {

using apoio::Resposta;
using apoio::esperarAte;
using apoio::executar;
using apoio::girar;
using namespace std::chrono_literals;

// Document links count as valid only when they point at this host, so the fixtures build their
// links from it. The fixed links used when the server has no documents start with it too.
const char* const host = "https://servidor.vorane.example";

// Builds a documents block that passes the checks; tests copy it and spoil one field at a time.
// The versions are parameters so that an answer can carry newer ones, such as t-4 and p-3 after a
// change.
Json documentos(const char* termos = "t-3", const char* privacidade = "p-2") {
  return {{"terms_url", std::string(host) + "/vorane/termos"},
          {"privacy_url", std::string(host) + "/vorane/privacidade"},
          {"terms_version", termos},
          {"privacy_version", privacidade}};
}

// A null widget becomes a recorded failure at the caller's line instead of a crash, and the test
// then goes on. Code that needs the tap to have happened must still check the pointer itself.
void tocar(QWidget* w, int linha) {
  if (!w) {
    ADD_FAILURE_AT(__FILE__, linha) << "nothing to tap";
    return;
  }
  apoio::tocar(w);
}
// Passes on the line of the call, so a failure names the tap in the test and not the helper above.
#define TOCAR(w) tocar((w), __LINE__)

// Shows each panel over an empty home page in a real navigator, with the fake server behind it.
// One route in the stack therefore means that no panel is open, which is how the tests check that
// one closed or never opened.
class Paineis : public ::testing::Test {
protected:
  Paineis() {
    // With animations off a panel opens and closes without a transition to wait for. The switch is
    // global, so the destructor clears it again.
    animacoes::definirDesligadas(true);
    // The language is set before the home page is pushed, so the first page already has the locale
    // that the English texts below expect.
    usarLingua(QStringLiteral("en"));
    nav.resize(1280, 720);
    [[maybe_unused]] auto home = nav.empurrar(std::make_unique<RotaPagina>(inicio, OpcoesPagina{.transicao = Transicao::nenhuma()}));
    nav.show();
  }
  // A failed ASSERT leaves the test body early, perhaps with a panel still open. The panels are
  // closed here, while the navigator, the game and the fake server are still alive, and a short
  // spin lets the closing work run.
  ~Paineis() override {
    nav.fecharAte([this](const Rota& r) { return r.conteudo() == inicio; });
    girar(20ms);
    // An empty value removes the override instead of forcing animations on, so later tests start
    // from the default.
    animacoes::definirDesligadas(std::nullopt);
  }
  // The home page gets the locale directly as well, because it is the context passed to the
  // functions that open panels, and on the first call it is not yet inside the navigator.
  void usarLingua(const QString& lingua) {
    nav.setLocale(I18nCentral::localeDe(lingua));
    inicio->setLocale(I18nCentral::localeDe(lingua));
  }
  // Waits for a named widget in the top route, for panels that appear only after a server reply.
  // The top route is read again on each try because it changes when the panel opens. After the
  // limit the result is null, and a widget of another class than W also gives null, so callers
  // check it before use.
  template <typename W = QWidget>
  W* no(const char* nome, std::chrono::milliseconds limite = 2s) const {
    W* p = nullptr;
    esperarAte([&] { return (p = nav.topo() ? nav.topo()->findChild<W*>(QString::fromLatin1(nome)) : nullptr) != nullptr; }, limite);
    return p;
  }
  // Takes the first widget of the type in the top route, without waiting. It suits types a panel
  // has once, such as its heading.
  template <typename W>
  W* agora() const {
    return nav.topo() ? nav.topo()->findChild<W*>() : nullptr;
  }
  // Looks once, without waiting. That makes it the right call for proving that something is
  // absent, where the waiting lookup would spend its whole limit.
  template <typename W = QWidget>
  W* agora(const char* nome) const {
    return nav.topo() ? nav.topo()->findChild<W*>(QString::fromLatin1(nome)) : nullptr;
  }
  // The toast's text is read from its accessible name. An empty string stands for no toast, so
  // waiting for a non-empty one waits for a toast to appear.
  QString toast() const { return componentes::toastAtual() ? componentes::toastAtual()->accessibleName() : QString(); }
  // The list grows over the whole test and is not reset between panels, so the expected counts
  // include earlier requests to the same path.
  std::vector<apoio::Pedido> enviados(const char* caminho) const { return amb.servidor.pedidosPara("POST", QString::fromLatin1(caminho)); }
  bool visivel(const char* nome) const {
    auto* w = agora<QWidget>(nome);
    return w && w->isVisible();
  }
  // A missing widget gives an empty string, so comparing with a non-empty text also proves that
  // the widget is there.
  QString textoDe(const char* nome) const {
    auto* t = agora<TextoVorane>(nome);
    return t ? t->texto() : QString();
  }
  // Links that are not shown are left out, and the order is fixed: terms, then privacy. A list
  // with one entry therefore proves that the other link is hidden.
  QStringList rotulosLinks() const {
    QStringList r;
    for (const char* n : {"link-termos", "link-privacidade"})
      if (auto* l = agora<LinkVorane>(n)) r << l->texto();
    return r;
  }
  // Clears the field and then types key by key, so the field's own input limits apply. The ASSERT
  // leaves only this helper; the calling test continues.
  void digitar(const char* campo, const QString& texto) {
    auto* c = no<CampoVorane>(campo);
    ASSERT_NE(c, nullptr) << campo;
    c->editor()->clear();
    QTest::keyClicks(c->editor(), texto);
  }
  // Deletes the toast at once instead of waiting for it to fade, so the next check cannot read an
  // old message.
  void fecharToast() {
    if (auto* t = componentes::toastAtual()) delete t;
  }

  apoio::PluginsFalsos plugins;
  // Must stay above the reference to its game and above the navigator: members are built in this
  // order and destroyed in reverse, so the navigator goes before the game and server its panels
  // use.
  apoio::AmbienteJogo amb;
  Jogo& jogo = amb.jogo;
  Navegador nav;
  QWidget* inicio = new QWidget;
};

// ---- Documents ----

TEST(DocumentosLinks, SoHttpsNoHostDoJogoSemUsuario) {
  struct Caso {
    Json valor;
    bool valido;
  };
  // The accepted pair shows that the host is compared without regard to case and that a query is
  // allowed. The refused ones cover plain http, another host, the right host used only as a prefix
  // of a longer one, a user name with or without a password, an explicit port, another scheme, and
  // values that are not strings.
  const std::vector<Caso> casos = {
      {std::string(host) + "/vorane/termos", true},
      {"https://SERVIDOR.vorane.example/vorane/termos?v=3", true},
      {"http://servidor.vorane.example/vorane/termos", false},
      {"https://outro.example/vorane/termos", false},
      {"https://servidor.vorane.example.outro.example/termos", false},
      {"https://ana:x@servidor.vorane.example/termos", false},
      {"https://ana@servidor.vorane.example/termos", false},
      {"https://servidor.vorane.example:8443/termos", false},
      {"javascript:alert(1)", false},
      {42, false},
      {Json(), false},
      {Json::object(), false},
  };
  for (const Caso& c : casos) {
    // Names the failing value in the output, since all cases share the same two checks.
    SCOPED_TRACE(c.valor.dump());
    Json d = documentos();
    // Only the terms link changes and the privacy link stays good, so the second check below also
    // shows that one bad link is enough to refuse the pair.
    d["terms_url"] = c.valor;
    EXPECT_EQ(aceite_documentos::_linkDocumento(d, "terms_url").has_value(), c.valido);
    EXPECT_EQ(aceite_documentos::temLinksDosDocumentos(d), c.valido);
  }
  Json numero = documentos();
  // A version must be a string for the documents to be acceptable, but the link check does not
  // depend on it: the same block fails one and passes the other.
  numero["terms_version"] = 3;
  EXPECT_FALSE(aceite_documentos::temLinksDosDocumentos(numero));
  EXPECT_TRUE(aceite_documentos::_linkDocumento(numero, "terms_url"));
  // The version is copied as it came, still the number 3 and not the text "3". Comparing the dump
  // also fixes the order of the keys.
  EXPECT_EQ(aceite_documentos::versoesAceitas(numero).dump(), R"({"accepted":true,"terms_version":3,"privacy_version":"p-2"})");
}

TEST_F(Paineis, DocumentosComVersaoNumericaMostramLinksSemAceite) {
  amb.logar({{"perfil", {{"id", "j1"}}}});
  Json d = documentos();
  // Two separate defects in one block: the numeric version takes away the acceptance controls, and
  // the foreign host hides only the privacy link. The terms link still works and shows its
  // version.
  d["terms_version"] = 3;
  d["privacy_url"] = "https://outro.example/p";
  amb.servidor.responder("GET", "/conta/jogos-v1", Resposta::json(200, {{"documentos", d}}));
  // The task stays pending while the panel is open, so it is kept here and run to its end only
  // after the panel is closed.
  auto t = aceite_documentos::abrirAceiteDocumentos(inicio, amb.api);
  ASSERT_NE(no("painel-documentos"), nullptr);
  EXPECT_EQ(rotulosLinks(), QStringList{"Terms of use · 3"}) << "the other host's link is hidden";
  EXPECT_EQ(agora("documentos-caixa"), nullptr);
  EXPECT_EQ(agora("documentos-confirmar"), nullptr);
  TOCAR(agora("link-termos"));
  // The link opens asynchronously, so the recorded address is read only once it has arrived.
  ASSERT_TRUE(esperarAte([&] { return plugins.url->abertos.size() == 1; }));
  EXPECT_EQ(plugins.url->abertos[0].toString(), QString::fromLatin1(host) + "/vorane/termos");
  nav.fechar();
  executar(std::move(t));
}

TEST_F(Paineis, VersoesLongasQuebramALinhaDosLinks) {
  amb.logar({{"perfil", {{"id", "j1"}}}});
  // Sixty characters in each version make the two labels too wide to share a line, which forces
  // the wrap that is checked below.
  const std::string longa(60, 'v');
  amb.servidor.responder("GET", "/conta/jogos-v1", Resposta::json(200, {{"documentos", documentos(longa.c_str(), longa.c_str())}}));
  auto t = aceite_documentos::abrirAceiteDocumentos(inicio, amb.api);
  auto* painel = no("painel-documentos");
  ASSERT_NE(painel, nullptr);
  // Gives the layout a turn of the event loop; positions and widths read before that could be
  // stale.
  girar(20ms);
  auto* termos = agora("link-termos");
  auto* privacidade = agora("link-privacidade");
  ASSERT_TRUE(termos && privacidade);
  EXPECT_GT(privacidade->y(), termos->y()) << "the second link wraps onto its own line";
  // Long versions must wrap inside the panel and not stretch it past its 560 pixel limit.
  EXPECT_LE(painel->width(), 560);
  nav.fechar();
  executar(std::move(t));
}

TEST_F(Paineis, ContaQueJaAceitouVeAviso) {
  amb.logar({{"perfil", {{"id", "j1"}}}});
  Json d = documentos();
  // The acceptance date is the only difference from the plain fixture, so it alone switches the
  // panel to the accepted state, without box or button.
  d["accepted_at"] = "2026-01-01T00:00:00Z";
  amb.servidor.responder("GET", "/conta/jogos-v1", Resposta::json(200, {{"documentos", d}}));
  auto t = aceite_documentos::abrirAceiteDocumentos(inicio, amb.api);
  ASSERT_NE(no("painel-documentos"), nullptr);
  EXPECT_EQ(textoDe("documentos-aceitos"), "Current versions accepted");
  EXPECT_EQ(agora("documentos-confirmar"), nullptr);
  EXPECT_EQ(agora("documentos-caixa"), nullptr);
  apoio::salvarTela(nav, "entrada_documentos", "aceito", "en");
  nav.fechar();
  executar(std::move(t));

  // A failed load shows its message and opens nothing.
  amb.servidor.responder("GET", "/conta/jogos-v1", Resposta::json(500, {{"codigo", "erro_interno"}}));
  // No panel waits for the player here, so the task ends by itself and can be run straight away.
  executar(aceite_documentos::abrirAceiteDocumentos(inicio, amb.api));
  EXPECT_EQ(nav.rotas().size(), 1u);
  // The expected text comes from the same table by the server's code, so this checks which error
  // is shown and not its wording.
  EXPECT_EQ(toast(), Textos(QStringLiteral("en")).erro(QStringLiteral("erro_interno")));
}

TEST_F(Paineis, LegalChangedTrocaAsVersoesEDesmarca) {
  amb.logar({{"perfil", {{"id", "j1"}}}});
  amb.servidor.responder("GET", "/conta/jogos-v1", Resposta::json(200, {{"documentos", documentos()}}));
  // The single answer is used up by the first POST; the second falls through to the standing 200
  // below. That gives one refusal followed by one success.
  amb.servidor.responderUmaVez("POST", "/conta/jogos-v1/aceite",
                               Resposta::json(409, {{"codigo", "legal_changed"}, {"documentos", documentos("t-4", "p-3")}}));
  amb.servidor.responder("POST", "/conta/jogos-v1/aceite", Resposta::json(200, {{"ok", true}}));
  auto t = aceite_documentos::abrirAceiteDocumentos(inicio, amb.api);
  auto* painel = no<AceiteDocumentos>("painel-documentos");
  ASSERT_NE(painel, nullptr);
  EXPECT_EQ(rotulosLinks(), (QStringList{"Terms of use · t-3", "Privacy · p-2"}));
  EXPECT_FALSE(painel->confirmar()->ativo()) << "unticked: no confirm";
  TOCAR(painel->confirmar());
  // Gives a wrongly sent request time to reach the fake server; without the spin the empty list
  // would prove little.
  girar(20ms);
  EXPECT_TRUE(enviados("/conta/jogos-v1/aceite").empty());
  apoio::salvarTela(nav, "entrada_documentos", "desmarcado", "en");
  TOCAR(painel->caixa());
  EXPECT_TRUE(painel->marcado());
  EXPECT_TRUE(painel->confirmar()->ativo());
  apoio::salvarTela(nav, "entrada_documentos", "marcado", "en");
  TOCAR(painel->confirmar());
  // The toast and the new versions come from one answer; on a slow machine the links may be drawn after it.
  ASSERT_TRUE(esperarAte([&] {
    return toast() == "The documents changed. Review the current versions." &&
           rotulosLinks() == (QStringList{"Terms of use · t-4", "Privacy · p-3"});
  }));
  // The earlier tick was for t-3 and p-2, so it must not carry over to versions the player has not
  // seen.
  EXPECT_FALSE(painel->marcado());
  ASSERT_NE(painel->caixa(), nullptr);
  // The drawn box is checked as well as the panel's own state, since the two could disagree after
  // the redraw.
  EXPECT_FALSE(painel->caixa()->params().valor);
  EXPECT_FALSE(painel->confirmar()->ativo());
  TOCAR(painel->caixa());
  TOCAR(painel->confirmar());
  // Nothing closes the panel by hand here: the accepted reply must end the task.
  executar(std::move(t));
  const auto e = enviados("/conta/jogos-v1/aceite");
  ASSERT_EQ(e.size(), 2u);
  // The first request carries the versions that were on screen at the time of the tap, and the
  // second the replaced ones. Sending old versions again would only bring another refusal.
  EXPECT_EQ(e[0].json().dump(), R"({"accepted":true,"terms_version":"t-3","privacy_version":"p-2"})");
  EXPECT_EQ(e[1].json().dump(), R"({"accepted":true,"terms_version":"t-4","privacy_version":"p-3"})");
}

TEST_F(Paineis, AceiteSocialSoTrata428ComTokenEDocumentos) {
  // A complete body that would open the panel. Each case below breaks one condition, so a failure
  // points to the check that went missing.
  const Json corpo = {{"codigo", "acceptance_required"}, {"documentos", documentos()}, {"aceite_social", "as-1"}};
  struct Caso {
    const char* nome;
    ApiErro erro;
  };
  Json semToken = corpo;
  semToken.erase("aceite_social");
  Json tokenVazio = corpo;
  tokenVazio["aceite_social"] = "";
  Json tokenNumero = corpo;
  tokenNumero["aceite_social"] = 7;
  Json linkRuim = corpo;
  linkRuim["documentos"]["privacy_url"] = "http://servidor.vorane.example/p";
  // Four cases spoil the body: token missing, empty or not a string, and a plain http link. The
  // last two keep the good body but change the status or the code.
  const std::vector<Caso> casos = {
      {"sem token", ApiErro("acceptance_required", 428, semToken)},
      {"token vazio", ApiErro("acceptance_required", 428, tokenVazio)},
      {"token numero", ApiErro("acceptance_required", 428, tokenNumero)},
      {"link ruim", ApiErro("acceptance_required", 428, linkRuim)},
      {"outro status", ApiErro("acceptance_required", 400, corpo)},
      {"outro codigo", ApiErro("social_falhou", 428, corpo)},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    try {
      // The current session generation is passed, so these cases can fail only because of the
      // error itself and not because of a session change.
      executar(aceite_documentos::concluirAceiteSocial(inicio, amb.api, c.erro, amb.api.geracaoSessao()));
      ADD_FAILURE() << "no error";
    } catch (const ApiErro& e) {
      // An error that is not handled must come back unchanged, with code, status and body, so the
      // caller can still treat it in its usual way.
      EXPECT_EQ(e.codigo, c.erro.codigo);
      EXPECT_EQ(e.status, c.erro.status);
      EXPECT_EQ(e.corpo, c.erro.corpo);
    }
    EXPECT_EQ(nav.rotas().size(), 1u);
  }
  // Another session meanwhile.
  const ApiErro erro("acceptance_required", 428, corpo);
  try {
    // One less than the current generation plays the part of a sign-in begun in an earlier
    // session. The error is then a new one, sessao_alterada, and not the 428 that was passed in.
    executar(aceite_documentos::concluirAceiteSocial(inicio, amb.api, erro, amb.api.geracaoSessao() - 1));
    ADD_FAILURE() << "no error";
  } catch (const ApiErro& e) {
    EXPECT_EQ(e.codigo, "sessao_alterada");
    EXPECT_EQ(e.status, 409);
  }
  // Closing the panel ends quietly.
  auto fechada = aceite_documentos::concluirAceiteSocial(inicio, amb.api, erro, amb.api.geracaoSessao());
  ASSERT_NE(no("painel-documentos"), nullptr);
  nav.fechar();
  // An empty result means the player gave up, which callers must tell apart from an error. No
  // sign-in request has been sent by then.
  EXPECT_EQ(executar(std::move(fechada)), std::nullopt);
  EXPECT_TRUE(enviados("/auth/social").empty());
  // Confirming resends the sign-in with the token and the record; its reply is the result.
  amb.servidor.responder("POST", "/auth/social", Resposta::json(200, {{"token", "tk-s"}, {"jogador", {{"id", "j9"}}}}));
  // The same error can be used again after a cancelled panel; it still holds the token and the
  // documents.
  auto aceita = aceite_documentos::concluirAceiteSocial(inicio, amb.api, erro, amb.api.geracaoSessao());
  auto* painel = no<AceiteDocumentos>("painel-documentos");
  ASSERT_NE(painel, nullptr);
  TOCAR(painel->caixa());
  TOCAR(painel->confirmar());
  const std::optional<Json> r = executar(std::move(aceita));
  ASSERT_TRUE(r);
  EXPECT_EQ((*r)["token"], "tk-s");
  const auto e = enviados("/auth/social");
  ASSERT_EQ(e.size(), 1u);
  // Only the token and the acceptance record are sent. The exact dump would also catch an extra
  // field.
  EXPECT_EQ(e[0].json().dump(),
            R"({"aceite_social":"as-1","documentos_aceitos":{"accepted":true,"terms_version":"t-3","privacy_version":"p-2"}})");
}

// ---- Account creation ----

TEST_F(Paineis, CadastroSemDocumentosUsaLinksFixosESemRegistro) {
  // A 404 is the one failure that still opens the panel: the links fall back to fixed addresses
  // without versions, and with no versions there is nothing to record.
  amb.servidor.responder("GET", "/auth/documentos", Resposta::json(404, {{"codigo", "nao_encontrado"}}));
  std::vector<std::tuple<QString, QString, QString, std::optional<Json>>> envios;
  // The co_return makes this a coroutine although it waits for nothing. Entries are stored by
  // reference to the test's list, which must outlive the task.
  entrada::AoEnviarCadastro aoEnviar = [&](QString email, QString senha, QString nome, std::optional<Json> aceite) -> QCoro::Task<> {
    envios.emplace_back(email, senha, nome, aceite);
    co_return;
  };
  auto t = entrada::abrirCadastro(inicio, jogo, aoEnviar);
  auto* painel = no("painel-cadastro");
  ASSERT_NE(painel, nullptr);
  EXPECT_EQ(rotulosLinks(), (QStringList{"Terms of use", "Privacy"}));
  apoio::salvarTela(nav, "entrada_cadastro", "links_fixos", "en");
  TOCAR(agora("link-privacidade"));
  ASSERT_TRUE(esperarAte([&] { return plugins.url->abertos.size() == 1; }));
  EXPECT_EQ(plugins.url->abertos[0].toString(), QString::fromLatin1(host) + "/vorane/privacidade");

  auto* enviar = agora<BotaoVorane>("cadastro-enviar");
  auto* caixa = agora<MarcadorVorane>("cadastro-caixa");
  ASSERT_TRUE(enviar && caixa);
  EXPECT_EQ(enviar->params().rotulo, "Create account");
  EXPECT_FALSE(enviar->ativo());
  // Three taps in all: on, off, on. The middle one proves that the button follows the box both
  // ways, and the last leaves it ticked for sending.
  TOCAR(caixa);
  EXPECT_TRUE(enviar->ativo());
  TOCAR(caixa);
  EXPECT_FALSE(enviar->ativo()) << "unticked again";
  TOCAR(caixa);

  digitar("campo-nome", "  Ana Lima  ");
  digitar("campo-email", "  ana@exemplo.com ");
  digitar("campo-senha", " segredo 1 ");
  auto* nome = agora<CampoVorane>("campo-nome");
  // The field already holds 12 characters, spaces included, so only the first 8 of these 26
  // letters fit before the limit of 20. The limit counts the untrimmed text.
  QTest::keyClicks(nome->editor(), QStringLiteral("abcdefghijklmnopqrstuvwxyz"));
  EXPECT_EQ(nome->editor()->text().size(), entrada::maximoNome) << "no 21st character";
  // Typed again because the length check above filled the field; the name sent must be the trimmed
  // "Ana Lima".
  digitar("campo-nome", "  Ana Lima  ");
  auto* senha = agora<CampoSenhaVorane>("campo-senha");
  // The hint marks this as a new password, so a password manager can offer to create one instead
  // of filling in an old one.
  EXPECT_EQ(senha->editor()->property("dicasPreenchimento").toStringList(), QStringList{"newPassword"});
  EXPECT_EQ(senha->editor()->echoMode(), QLineEdit::Password);
  TOCAR(enviar);
  executar(std::move(t));
  ASSERT_EQ(envios.size(), 1u);
  EXPECT_EQ(std::get<0>(envios[0]), "ana@exemplo.com");
  // Spaces around the e-mail and the name are dropped, but those in the password are kept, since
  // they are part of it. Trimming it would store a different password from the one typed.
  EXPECT_EQ(std::get<1>(envios[0]), " segredo 1 ");
  EXPECT_EQ(std::get<2>(envios[0]), "Ana Lima");
  // Without published versions the callback gets no record at all, not one with empty versions.
  EXPECT_EQ(std::get<3>(envios[0]), std::nullopt);
}

TEST_F(Paineis, CadastroComDocumentosDaPonteParaConvidado) {
  // A guest already has a name, and the panel offers it so that turning the guest into an account
  // keeps it.
  amb.logar({{"perfil", {{"id", "j1"}, {"nome", "Convidado 4821"}, {"convidado", true}}}});
  amb.servidor.responder("GET", "/auth/documentos", Resposta::json(200, {{"documentos", documentos()}}));
  std::optional<Json> aceite;
  int envios = 0;
  entrada::AoEnviarCadastro aoEnviar = [&](QString, QString, QString, std::optional<Json> a) -> QCoro::Task<> {
    ++envios;
    aceite = a;
    co_return;
  };
  // The optional last argument replaces both the heading, shown in capitals, and the label of the
  // send button.
  auto t = entrada::abrirCadastro(inicio, jogo, aoEnviar, QStringLiteral("Save progress"));
  ASSERT_NE(no("painel-cadastro"), nullptr);
  EXPECT_EQ(agora<CampoVorane>("campo-nome")->editor()->text(), "Convidado 4821");
  EXPECT_EQ(agora<CabecalhoPainel>()->titulo()->texto(), "SAVE PROGRESS");
  EXPECT_EQ(agora<BotaoVorane>("cadastro-enviar")->params().rotulo, "Save progress");
  EXPECT_EQ(rotulosLinks(), (QStringList{"Terms of use · t-3", "Privacy · p-2"}));
  apoio::salvarTela(nav, "entrada_cadastro", "documentos", "en");
  TOCAR(agora("cadastro-caixa"));
  TOCAR(agora("cadastro-enviar"));
  executar(std::move(t));
  EXPECT_EQ(envios, 1);
  ASSERT_TRUE(aceite);
  // The record passed on holds just the versions shown, in the same form as the one the documents
  // panel sends.
  EXPECT_EQ(aceite->dump(), R"({"accepted":true,"terms_version":"t-3","privacy_version":"p-2"})");

  // A session change while the panel is open drops the entries.
  auto trocada = entrada::abrirCadastro(inicio, jogo, aoEnviar);
  ASSERT_NE(no("painel-cadastro"), nullptr);
  // Setting another token stands for a different account signing in while the panel is open. What
  // was typed belongs to the earlier session.
  amb.api.definirToken(QStringLiteral("outro"));
  TOCAR(agora("cadastro-caixa"));
  TOCAR(agora("cadastro-enviar"));
  executar(std::move(trocada));
  // The count stays at 1 from the first panel. The task still finishes, so the caller is not left
  // waiting.
  EXPECT_EQ(envios, 1);
}

TEST_F(Paineis, CadastroComDocumentosInutilizaveisNaoAbre) {
  struct Caso {
    const char* nome;
    Resposta resposta;
    const char* mensagem;
  };
  Json outroHost = documentos();
  outroHost["privacy_url"] = "https://outro.example/privacidade";
  const Textos en(QStringLiteral("en"));
  // Unlike a 404, a successful reply with unusable documents must not fall back to the fixed
  // links. A bad link and a block that is not an object get the same message, while a server error
  // keeps its own.
  const std::vector<Caso> casos = {
      {"outro host", Resposta::json(200, {{"documentos", outroHost}}), "legal_indisponivel"},
      {"texto", Resposta::json(200, {{"documentos", "x"}}), "legal_indisponivel"},
      {"erro do servidor", Resposta::json(500, {{"codigo", "erro_interno"}}), "erro_interno"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // Two cases in a row expect the same message, so an old toast left on screen would let the
    // second pass without showing anything.
    fecharToast();
    amb.servidor.responderUmaVez("GET", "/auth/documentos", c.resposta);
    bool enviou = false;
    executar(entrada::abrirCadastro(inicio, jogo, [&](QString, QString, QString, std::optional<Json>) -> QCoro::Task<> {
      enviou = true;
      co_return;
    }));
    EXPECT_EQ(nav.rotas().size(), 1u) << "no panel";
    EXPECT_FALSE(enviou);
    EXPECT_EQ(toast(), en.erro(QString::fromLatin1(c.mensagem)));
  }
  // The loop compares two lookups in the same table, so the wording is pinned here once as a
  // literal.
  EXPECT_EQ(en.erro("legal_indisponivel"), "The documents are unavailable. Try again shortly.");
}

// ---- E-mail codes ----

TEST_F(Paineis, ConfirmarEmailReenvioErroEInfo) {
  amb.logar({{"perfil", {{"id", "j1"}}}});
  amb.servidor.responder("POST", "/auth/email/codigo", Resposta::json(200, {{"ok", true}}));
  amb.servidor.responder("POST", "/auth/email/confirmar", Resposta::json(400, {{"codigo", "codigo_invalido"}}));
  auto t = entrada::abrirConfirmarEmail(inicio, jogo);
  auto* painel = no<PainelConfirmarEmail>("painel-confirmar-email");
  ASSERT_NE(painel, nullptr);
  // Focus arrives only after the panel is shown. Waiting for it also proves that the player can
  // type the code without tapping the field.
  ASSERT_TRUE(esperarAte([&] { return painel->codigo()->editor()->hasFocus(); }));
  QTest::keyClicks(painel->codigo()->editor(), QStringLiteral("1234567"));
  EXPECT_EQ(painel->codigo()->editor()->text(), "123456") << "no seventh digit";
  EXPECT_FALSE(painel->erro()->isVisible());
  EXPECT_FALSE(painel->info()->isVisible());
  for (int i = 0; i < 2; ++i) {
    TOCAR(painel->reenviar());
    // Waits for the request and for the panel to be idle again, so the second tap does not fall
    // into the first one's busy time.
    ASSERT_TRUE(esperarAte([&] { return enviados("/auth/email/codigo").size() == static_cast<size_t>(i + 1) && !painel->ocupado(); }));
  }
  EXPECT_EQ(painel->info()->texto(), "If the e-mail has an account, we sent a code (valid 15 min).");
  // The body is empty: no e-mail is sent, since the player is signed in.
  EXPECT_EQ(enviados("/auth/email/codigo")[1].json().dump(), "{}");
  TOCAR(painel->confirmar());
  ASSERT_TRUE(esperarAte([&] { return painel->erro()->isVisible(); }));
  EXPECT_EQ(painel->erro()->texto(), "Invalid or expired code.");
  // Marks the text as a live region, so that a screen reader can announce the error when it
  // appears.
  EXPECT_TRUE(painel->erro()->property("regiaoViva").toBool());
  EXPECT_TRUE(painel->info()->isVisible()) << "the info text stays";
  EXPECT_LT(painel->erro()->y(), painel->info()->y()) << "the error above the info";
  EXPECT_EQ(enviados("/auth/email/confirmar")[0].json().dump(), R"({"codigo":"123456"})");
  apoio::salvarTela(nav, "entrada_confirmar_email", "erro_info", "en");
  // Tapping outside: false and no toast.
  fecharToast();
  nav.fechar();
  EXPECT_FALSE(executar(std::move(t)));
  EXPECT_EQ(componentes::toastAtual(), nullptr);
}

TEST_F(Paineis, ConfirmacaoFechaComTrueMesmoSeARecargaFalha) {
  amb.logar({{"perfil", {{"id", "j1"}}}});
  // Set by hand so that the later check proves the confirmation cleared it; the failing reload
  // cannot have done so.
  jogo.confirmarEmail = true;
  amb.servidor.responder("POST", "/auth/email/confirmar", Resposta::json(200, {{"ok", true}}));
  // Every reload fails in this test. The code has been accepted by then, so the result must still
  // be true and the success toast must still show.
  amb.servidor.responder("GET", "/estado", Resposta::json(500, {{"codigo", "erro_interno"}}));
  auto t = entrada::abrirConfirmarEmail(inicio, jogo);
  auto* painel = no<PainelConfirmarEmail>("painel-confirmar-email");
  ASSERT_NE(painel, nullptr);
  QTest::keyClicks(painel->codigo()->editor(), QStringLiteral(" 654321"));
  TOCAR(painel->confirmar());
  EXPECT_TRUE(executar(std::move(t)));
  EXPECT_FALSE(jogo.confirmarEmail);
  EXPECT_EQ(toast(), "E-mail confirmed!");
  EXPECT_EQ(enviados("/auth/email/confirmar").size(), 1u);
  // The reload is retried in the background, a few times.
  ASSERT_TRUE(esperarAte([&] { return amb.servidor.pedidosPara("GET", "/estado").size() == entrada::tentativasRecarga; }));
  // Reaching the expected count does not prove that the retries stop, so a further spin gives one
  // more the chance to show up.
  girar(30ms);
  EXPECT_EQ(amb.servidor.pedidosPara("GET", "/estado").size(), static_cast<size_t>(entrada::tentativasRecarga));
}

TEST_F(Paineis, RecuperarSenhaDuasEtapasComEmailEditavel) {
  // The first request is refused and later ones succeed, for the code here and for the new
  // password below. Each stage is thus tried once with failure and once with success.
  amb.servidor.responderUmaVez("POST", "/auth/recuperar", Resposta::json(429, {{"codigo", "muitas_tentativas"}}));
  amb.servidor.responder("POST", "/auth/recuperar", Resposta::json(200, {{"ok", true}}));
  amb.servidor.responderUmaVez("POST", "/auth/redefinir", Resposta::json(400, {{"codigo", "codigo_invalido"}}));
  amb.servidor.responder("POST", "/auth/redefinir", Resposta::json(200, {{"token", "tk-novo"}}));
  amb.servidor.responder("GET", "/estado", Resposta::json(200, {{"perfil", {{"id", "j1"}}}}));
  // From the settings: an empty e-mail and another heading.
  entrada::abrirRecuperarSenha(inicio, jogo, QString(), QStringLiteral("Change password"));
  auto* painel = no<PainelRecuperarSenha>("painel-recuperar-senha");
  ASSERT_NE(painel, nullptr);
  EXPECT_EQ(agora<CabecalhoPainel>()->titulo()->texto(), "CHANGE PASSWORD");
  // The code field does not exist in the first stage; it is created once a code was sent.
  EXPECT_EQ(painel->codigo(), nullptr);
  apoio::salvarTela(nav, "entrada_recuperar_senha", "etapa1", "en");
  TOCAR(painel->enviarCodigo());
  ASSERT_TRUE(esperarAte([&] { return !toast().isEmpty(); }));
  EXPECT_FALSE(painel->codigoEnviado()) << "a failure keeps the first stage";
  TOCAR(painel->enviarCodigo());
  ASSERT_TRUE(esperarAte([&] { return painel->codigoEnviado(); }));
  const auto pedidos = enviados("/auth/recuperar");
  ASSERT_EQ(pedidos.size(), 2u);
  // An empty e-mail is sent as it stands instead of being refused by the panel.
  EXPECT_EQ(pedidos[1].json().dump(), R"({"email":""})");
  ASSERT_TRUE(painel->codigo() && painel->senhaNova());
  EXPECT_EQ(painel->senhaNova()->editor()->echoMode(), QLineEdit::Password);
  // Seven digits are typed and the field keeps six, so 112233 is what the request must carry.
  QTest::keyClicks(painel->codigo()->editor(), QStringLiteral("1122334"));
  QTest::keyClicks(painel->senhaNova()->editor(), QStringLiteral(" nova senha "));
  // The e-mail can still be changed in the second stage, and the value sent is the one in the
  // field at that time, without the spaces.
  QTest::keyClicks(painel->email()->editor(), QStringLiteral("  bia@exemplo.com "));
  apoio::salvarTela(nav, "entrada_recuperar_senha", "etapa2", "en");
  // Clears the toasts of the first stage, so the wait below can only be met by the failed change.
  fecharToast();
  TOCAR(painel->trocarSenha());
  ASSERT_TRUE(esperarAte([&] { return toast() == "Invalid or expired code."; }));
  EXPECT_NE(no("painel-recuperar-senha"), nullptr) << "stays open after a failure";
  TOCAR(painel->trocarSenha());
  // Success closes the panel, leaving only the home page. The token from the reply is then in use,
  // so the player is signed in without another step.
  ASSERT_TRUE(esperarAte([&] { return nav.rotas().size() == 1; }));
  EXPECT_EQ(amb.api.token(), QStringLiteral("tk-novo"));
  const auto r = enviados("/auth/redefinir");
  ASSERT_EQ(r.size(), 2u);
  const Json corpo = r[1].json();
  EXPECT_EQ(corpo["email"], "bia@exemplo.com");
  EXPECT_EQ(corpo["codigo"], "112233");
  EXPECT_EQ(corpo["senha"], " nova senha ");
}

// ---- Ownership proof ----

TEST_F(Paineis, ProvaSemSenhaAbreEmModoCodigoEIgnoraSegundoEnvio) {
  // The reply is held until it is released by name. This keeps the panel busy for as long as the
  // test needs, without depending on timing.
  amb.servidor.responder("POST", "/auth/social/codigo", Resposta::json(200, {{"ok", true}}).segura("codigo"));
  amb.servidor.responder("POST", "/auth/social/confirmar", Resposta::json(200, {{"token", "tk-p"}}));
  amb.servidor.responder("GET", "/estado", Resposta::json(200, {{"perfil", {{"id", "j1"}}}}));
  // Without a password the panel starts in code mode. The tags in the masked address are there to
  // show that server text appears as written and is not read as markup.
  const Json corpo = {{"vale", "v-1"}, {"temSenha", false}, {"emailMascarado", "a***@<b>exemplo</b>.com"}};
  auto t = entrada::abrirProvarDono(inicio, jogo, corpo);
  auto* painel = no<PainelProvarDono>("painel-provar-dono");
  ASSERT_NE(painel, nullptr);
  EXPECT_TRUE(painel->modoCodigo());
  EXPECT_EQ(painel->senha(), nullptr);
  EXPECT_EQ(painel->codigo(), nullptr);
  EXPECT_EQ(painel->confirmar(), nullptr) << "only Send code";
  ASSERT_NE(painel->enviarCodigo(), nullptr);
  // Sending is the main action while it is the only one. Once the confirm button exists it becomes
  // secondary, as checked further down.
  EXPECT_EQ(painel->enviarCodigo()->params().estilo, EstiloBotao::primario);
  EXPECT_EQ(textoDe("provar-texto"),
            "An account with a***@<b>exemplo</b>.com already exists. Confirm with the password or an e-mail code to link it.");
  apoio::salvarTela(nav, "entrada_provar_dono", "codigo", "en");
  TOCAR(painel->enviarCodigo());
  ASSERT_TRUE(amb.servidor.esperarSegurados(1, "codigo"));
  EXPECT_TRUE(painel->ocupado());
  TOCAR(painel->enviarCodigo());
  // The direct call goes past the button, so the guard must sit in the method itself and not only
  // in the button's state.
  [[maybe_unused]] auto segundo = painel->_pedirCodigo();
  girar(30ms);
  EXPECT_EQ(enviados("/auth/social/codigo").size(), 1u) << "a second send while one runs is ignored";
  amb.servidor.liberar("codigo");
  ASSERT_TRUE(esperarAte([&] { return painel->codigoEnviado() && !painel->ocupado(); }));
  EXPECT_EQ(enviados("/auth/social/codigo")[0].json().dump(), R"({"vale":"v-1"})");
  ASSERT_TRUE(painel->codigo() && painel->confirmar());
  EXPECT_EQ(painel->enviarCodigo()->params().estilo, EstiloBotao::secundario);
  // Refused without a request: an empty code shows the error in the panel and the server is not
  // asked.
  TOCAR(painel->confirmar());
  EXPECT_EQ(painel->erro()->texto(), "Invalid or expired code.") << "an empty code is refused here";
  EXPECT_TRUE(enviados("/auth/social/confirmar").empty());
  QTest::keyClicks(painel->codigo()->editor(), QStringLiteral("445566"));
  TOCAR(painel->confirmar());
  // A good code ends the task by itself, and the session then uses the token of the reply.
  executar(std::move(t));
  const auto c = enviados("/auth/social/confirmar");
  ASSERT_EQ(c.size(), 1u);
  EXPECT_EQ(c[0].json().dump(), R"({"vale":"v-1","codigo":"445566"})");
  EXPECT_EQ(amb.api.token(), QStringLiteral("tk-p"));
}

TEST_F(Paineis, ProvaComSenhaRecusaVazioETrocaParaCodigo) {
  amb.servidor.responder("POST", "/auth/social/confirmar", Resposta::json(401, {{"codigo", "credenciais_invalidas"}}));
  // No masked e-mail is given, so the sentence below has two spaces in a row where the address
  // would stand. Its absence must not stop the panel from opening.
  auto t = entrada::abrirProvarDono(inicio, jogo, {{"vale", "v-2"}, {"temSenha", true}});
  auto* painel = no<PainelProvarDono>("painel-provar-dono");
  ASSERT_NE(painel, nullptr);
  EXPECT_FALSE(painel->modoCodigo());
  ASSERT_TRUE(painel->senha() && painel->confirmar() && painel->usarCodigo());
  EXPECT_EQ(painel->enviarCodigo(), nullptr);
  EXPECT_EQ(textoDe("provar-texto"), "An account with  already exists. Confirm with the password or an e-mail code to link it.");
  // The empty password is refused in the panel with the same words the server's refusal gives.
  // Only the request count, still zero after the spin, tells the two apart.
  TOCAR(painel->confirmar());
  EXPECT_EQ(painel->erro()->texto(), "Wrong e-mail or password.");
  girar(20ms);
  EXPECT_TRUE(enviados("/auth/social/confirmar").empty());
  QTest::keyClicks(painel->senha()->editor(), QStringLiteral(" errada "));
  TOCAR(painel->confirmar());
  ASSERT_TRUE(esperarAte([&] { return enviados("/auth/social/confirmar").size() == 1 && !painel->ocupado(); }));
  // The spaces around the password are sent too, as in the creation panel.
  EXPECT_EQ(enviados("/auth/social/confirmar")[0].json().dump(), R"({"vale":"v-2","senha":" errada "})");
  EXPECT_EQ(painel->erro()->texto(), "Wrong e-mail or password.");
  EXPECT_NE(no("painel-provar-dono"), nullptr) << "stays open";
  apoio::salvarTela(nav, "entrada_provar_dono", "senha", "en");
  // Switching replaces the password field with the code controls and removes the switch itself, so
  // there is no way back to the password inside the same panel.
  TOCAR(painel->usarCodigo());
  ASSERT_TRUE(esperarAte([&] { return painel->modoCodigo() && painel->enviarCodigo(); }));
  EXPECT_EQ(painel->senha(), nullptr);
  EXPECT_EQ(painel->usarCodigo(), nullptr) << "one way";
  nav.fechar();
  executar(std::move(t));
}

// ---- Wait for the other device ----

TEST_F(Paineis, EsperaLiberadaNaTerceiraRodadaAbreSemToast) {
  // The three answers are used in order. A 200 and a 202 that are both pending must each lead to
  // another round, and the third, held back, grants the session.
  amb.servidor.responderUmaVez("POST", "/session/handoff/poll", Resposta::json(200, {{"status", "pending"}}));
  amb.servidor.responderUmaVez("POST", "/session/handoff/poll", Resposta::json(202, {{"status", "pending"}}));
  amb.servidor.responderUmaVez("POST", "/session/handoff/poll", Resposta::json(200, {{"status", "granted"}, {"token", "tk-h"}}).segura("fim"));
  amb.servidor.responder("GET", "/estado", Resposta::json(200, {{"perfil", {{"id", "j1"}}}}));
  auto t = entrada::esperarOutroAparelho(inicio, jogo, {{"id", "h1"}, {"secret", "s"}});
  ASSERT_NE(no("painel-outro-aparelho"), nullptr);
  EXPECT_EQ(textoDe("outro-aparelho-titulo"), "ACCOUNT OPEN ON ANOTHER DEVICE");
  // Once the third poll is held the panel is sure to be still open, so the route can be inspected
  // without a race.
  ASSERT_TRUE(amb.servidor.esperarSegurados(1, "fim"));
  auto* rota = qobject_cast<RotaPopup*>(nav.topo());
  ASSERT_NE(rota, nullptr);
  // Tapping outside must not end the wait; it ends with an answer or a failure.
  EXPECT_FALSE(rota->dispensavel()) << "the player cannot dismiss the wait";
  apoio::salvarTela(nav, "entrada_outro_aparelho", "espera", "en");
  amb.servidor.liberar("fim");
  executar(std::move(t));
  EXPECT_EQ(amb.api.token(), QStringLiteral("tk-h"));
  // Two pending rounds and the granted one make three; a fourth would mean that polling went on
  // after the answer.
  EXPECT_EQ(enviados("/session/handoff/poll").size(), 3u);
  EXPECT_EQ(componentes::toastAtual(), nullptr);
  ASSERT_TRUE(esperarAte([&] { return nav.rotas().size() == 1; }));
}

TEST_F(Paineis, EsperaRecusadaOuSemRede) {
  const Textos en(QStringLiteral("en"));
  amb.servidor.responderUmaVez("POST", "/session/handoff/poll", Resposta::json(404, {{"codigo", "nao_encontrado"}}));
  executar(entrada::esperarOutroAparelho(inicio, jogo, {{"id", "h1"}, {"secret", "s"}}));
  EXPECT_EQ(enviados("/session/handoff/poll").size(), 1u) << "404 ends at once";
  EXPECT_EQ(toast(), "The other device kept the account.");
  EXPECT_TRUE(esperarAte([&] { return nav.rotas().size() == 1; }));

  fecharToast();
  // Nothing is expected to listen on that local port, so each request fails as a lost connection
  // and not as an answer from the server.
  amb.api.base = QStringLiteral("http://127.0.0.1:1/vorane/api/v1");
  // The wait does not give up at the first lost connection, so the run gets a longer limit than
  // usual.
  executar(entrada::esperarOutroAparelho(inicio, jogo, {{"id", "h1"}, {"secret", "s"}}), 30s);
  EXPECT_EQ(toast(), en.erro("sem_rede"));
  // A lost connection must not be presented as a refusal by the other device; this also guards
  // against both messages having the same text.
  EXPECT_NE(toast(), "The other device kept the account.");
  EXPECT_TRUE(esperarAte([&] { return nav.rotas().size() == 1; }));
}

// ---- Pictures in three languages ----

TEST_F(Paineis, ImagensNasTresLinguas) {
  amb.logar({{"perfil", {{"id", "j1"}, {"nome", "Convidado 4821"}, {"convidado", true}}}});
  amb.servidor.responder("GET", "/conta/jogos-v1", Resposta::json(200, {{"documentos", documentos()}}));
  amb.servidor.responder("GET", "/auth/documentos", Resposta::json(200, {{"documentos", documentos()}}));
  amb.servidor.responder("POST", "/auth/email/confirmar", Resposta::json(400, {{"codigo", "codigo_invalido"}}));
  amb.servidor.responder("POST", "/auth/email/codigo", Resposta::json(200, {{"ok", true}}));
  amb.servidor.responder("POST", "/auth/recuperar", Resposta::json(200, {{"ok", true}}));
  // Each poll is held, so the waiting panel stays still while its picture is taken. The loop
  // releases it with a refusal in every language.
  amb.servidor.responder("POST", "/session/handoff/poll", Resposta::json(200, {{"status", "pending"}}).segura("troca"));
  for (const QString& lingua : {QStringLiteral("pt"), QStringLiteral("en"), QStringLiteral("ja")}) {
    SCOPED_TRACE(lingua.toStdString());
    usarLingua(lingua);
    const Textos tx(lingua);
    // Compares the middle of the 1280 by 720 window with a point near its corner. Equal colours
    // would mean that the picture was taken without the panel.
    const auto salvar = [&](const char* tela, const char* estado) {
      girar(20ms);
      const QImage img = apoio::salvarTela(nav, QString::fromLatin1(tela), QString::fromLatin1(estado), lingua);
      EXPECT_NE(img.pixelColor(640, 360), img.pixelColor(5, 5)) << tela << " " << estado << ": the panel shows";
    };

    auto docs = aceite_documentos::abrirAceiteDocumentos(inicio, amb.api);
    auto* aceite = no<AceiteDocumentos>("painel-documentos");
    ASSERT_NE(aceite, nullptr);
    // Here the expected texts come from the table of the current language, where the tests above
    // pin the English wording.
    EXPECT_EQ(agora<CabecalhoPainel>()->titulo()->texto(), tx.t("documentos_conta").toUpper());
    salvar("entrada_documentos", "desmarcado");
    TOCAR(aceite->caixa());
    salvar("entrada_documentos", "marcado");
    nav.fechar();
    executar(std::move(docs));
    Json aceitos = documentos();
    aceitos["accepted_at"] = "2026-01-01T00:00:00Z";
    // Used up by the next load only, so the following language starts again with documents that
    // are not yet accepted.
    amb.servidor.responderUmaVez("GET", "/conta/jogos-v1", Resposta::json(200, {{"documentos", aceitos}}));
    auto jaAceitos = aceite_documentos::abrirAceiteDocumentos(inicio, amb.api);
    ASSERT_NE(no("documentos-aceitos"), nullptr);
    salvar("entrada_documentos", "aceito");
    nav.fechar();
    executar(std::move(jaAceitos));

    // The callback can be empty because these panels are closed without sending.
    auto cadastro = entrada::abrirCadastro(inicio, jogo, {});
    ASSERT_NE(no("painel-cadastro"), nullptr);
    salvar("entrada_cadastro", "documentos");
    nav.fechar();
    executar(std::move(cadastro));
    amb.servidor.responderUmaVez("GET", "/auth/documentos", Resposta::json(404, {{"codigo", "nao_encontrado"}}));
    auto fixos = entrada::abrirCadastro(inicio, jogo, {});
    ASSERT_NE(no("painel-cadastro"), nullptr);
    EXPECT_EQ(rotulosLinks(), (QStringList{tx.t("termos"), tx.t("privacidade")}));
    salvar("entrada_cadastro", "links_fixos");
    nav.fechar();
    executar(std::move(fixos));

    auto confirmar = entrada::abrirConfirmarEmail(inicio, jogo);
    auto* painel = no<PainelConfirmarEmail>("painel-confirmar-email");
    ASSERT_NE(painel, nullptr);
    TOCAR(painel->reenviar());
    // Both texts must be on screen for the picture, so the info is waited for before the
    // confirmation is tried.
    ASSERT_TRUE(esperarAte([&] { return painel->info()->isVisible() && !painel->ocupado(); }));
    TOCAR(painel->confirmar());
    ASSERT_TRUE(esperarAte([&] { return painel->erro()->isVisible(); }));
    EXPECT_EQ(painel->erro()->texto(), tx.erro("codigo_invalido"));
    salvar("entrada_confirmar_email", "erro_info");
    nav.fechar();
    executar(std::move(confirmar));

    entrada::abrirRecuperarSenha(inicio, jogo, QStringLiteral("ana@exemplo.com"));
    auto* recuperar = no<PainelRecuperarSenha>("painel-recuperar-senha");
    ASSERT_NE(recuperar, nullptr);
    salvar("entrada_recuperar_senha", "etapa1");
    TOCAR(recuperar->enviarCodigo());
    ASSERT_TRUE(esperarAte([&] { return recuperar->codigoEnviado(); }));
    salvar("entrada_recuperar_senha", "etapa2");
    nav.fechar();
    // There is no task to run to its end here, so a spin lets the closing finish before the next
    // panel opens.
    girar(20ms);

    // The flag picks the panel's opening mode: the password first, then the code.
    for (const bool temSenha : {true, false}) {
      auto prova = entrada::abrirProvarDono(inicio, jogo, {{"vale", "v"}, {"temSenha", temSenha}, {"emailMascarado", "a***@exemplo.com"}});
      ASSERT_NE(no("painel-provar-dono"), nullptr);
      salvar("entrada_provar_dono", temSenha ? "senha" : "codigo");
      nav.fechar();
      executar(std::move(prova));
    }

    auto espera = entrada::esperarOutroAparelho(inicio, jogo, {{"id", "h1"}, {"secret", "s"}});
    ASSERT_NE(no("painel-outro-aparelho"), nullptr);
    salvar("entrada_outro_aparelho", "espera");
    // Refused: the wait ends.
    ASSERT_TRUE(amb.servidor.esperarSegurados(1, "troca"));
    amb.servidor.liberar("troca", Resposta::json(200, {{"status", "refused"}}));
    executar(std::move(espera));
    // The refusal leaves a toast, which would otherwise appear in the first pictures of the next
    // language.
    fecharToast();
  }
}

}  // namespace
