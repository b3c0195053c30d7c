// The fair-play notice (once per app version), the justification panel, the guest link
// invitation and the mandatory name screen over the fake game server.
#include "src/telas/abertura/jogo_limpo/jogo_limpo.hpp"

#include "src/estado/jogo.hpp"
#include "src/l10n/i18n_central.hpp"
#include "src/telas/social/perfil/perfil.hpp"
#include "ui/kit/animacoes.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/controles.hpp"
#include "ui/kit/navegador.hpp"

#include "apoio/ambiente_jogo.hpp"
#include "apoio/kit.hpp"
#include "apoio/plugins_falsos.hpp"
#include "apoio/tarefas.hpp"
#include "apoio/telas.hpp"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using apoio::Resposta;
using apoio::esperarAte;
using apoio::executar;
using apoio::girar;
using namespace std::chrono_literals;

// Keeps a navigator with a plain home page under whatever the test opens. The functions under test
// return tasks that wait for their panel, so a test usually starts the task, works the panel
// through no() and taps, then runs the task to its end with executar().
class JogoLimpo : public ::testing::Test {
protected:
  JogoLimpo() {
    // A process-wide switch; the destructor hands it back with nullopt so later tests are not
    // affected.
    animacoes::definirDesligadas(true);
    usarLingua("en");
    nav.resize(1280, 720);
    [[maybe_unused]] auto home = nav.empurrar(std::make_unique<RotaPagina>(inicio, OpcoesPagina{.transicao = Transicao::nenhuma()}));
    nav.show();
  }
  ~JogoLimpo() override {
    // Pages above home are closed first, then held server answers are released, and the loop turns
    // so that pending work can finish while the game, server and navigator still exist.
    nav.fecharAte([this](const Rota& r) { return r.conteudo() == inicio; });
    amb.servidor.liberarTodos();
    girar(30ms);
    animacoes::definirDesligadas(std::nullopt);
  }
  // Sets the field directly, so no preference is written and nothing is sent. The widgets' locales
  // are changed with it so that texts and widgets agree on the language.
  void usarLingua(const char* lingua) {
    jogo.lingua = QString::fromLatin1(lingua);
    nav.setLocale(I18nCentral::localeDe(jogo.lingua));
    inicio->setLocale(I18nCentral::localeDe(jogo.lingua));
  }
  // Waits for a named widget inside the top route only, turning the event loop meanwhile. It gives
  // null when the limit passes, so check the result before using it.
  template <typename W = QWidget>
  W* no(const char* nome, std::chrono::milliseconds limite = 2s) const {
    W* p = nullptr;
    esperarAte([&] { return (p = nav.topo() ? nav.topo()->findChild<W*>(QString::fromLatin1(nome)) : nullptr) != nullptr; }, limite);
    return p;
  }
  // Compares the page by pointer, so it is true only when nothing lies above home.
  bool soInicio() const { return nav.topo() && nav.topo()->conteudo() == inicio; }
  // The button of the top panel whose label is `rotulo`.
  BotaoVorane* botao(const QString& rotulo) const {
    if (!nav.topo()) return nullptr;
    // Matches the label as displayed, so the caller has to pass text in the current language.
    for (auto* b : nav.topo()->findChildren<BotaoVorane*>())
      if (b->params().rotulo == rotulo) return b;
    return nullptr;
  }
  std::vector<apoio::Pedido> enviados(const char* caminho) const { return amb.servidor.pedidosPara("POST", QString::fromLatin1(caminho)); }

  // Members are destroyed from the bottom up: the navigator and its pages go before the game and
  // the fake server they use, and the plugins go last.
  apoio::PluginsFalsos plugins;
  apoio::AmbienteJogo amb;
  Jogo& jogo = amb.jogo;
  Navegador nav;
  QWidget* inicio = new QWidget;
};

// ---- Fair-play notice ----

TEST_F(JogoLimpo, AvisoUmaVezPorVersaoMesmoDepoisDeSair) {
  // An empty version is written as 0. The name given here lacks the vq_ that the stored key
  // carries, which is why the loop builds its key separately.
  EXPECT_EQ(AvisoJogoLimpo::chave(QString()), "jogo_limpo_aviso_0");
  for (const char* versao : {"1.4.0", "", "1.5.0"}) {
    SCOPED_TRACE(versao);
    amb.api.appVersao = QString::fromLatin1(versao);
    const QString chave = QStringLiteral("vq_jogo_limpo_aviso_") + (*versao ? QString::fromLatin1(versao) : QStringLiteral("0"));
    // The task stays suspended while the notice is open. Running it at once with executar() would
    // wait for a tap that the test has not made yet.
    auto t = jogo_limpo::avisoJogoLimpoSePreciso(inicio, jogo);
    auto* cartao = no<_CartaoJogoLimpo>("cartao-jogo-limpo");
    ASSERT_NE(cartao, nullptr);
    EXPECT_FALSE(amb.preferencias.contem(chave)) << "stored only after it was shown";
    apoio::tocar(cartao->ok());
    executar(std::move(t));
    EXPECT_EQ(amb.preferencias.logico(chave), true);
    // Signing out has to leave the key in place, since the notice is counted per app version and
    // not per account.
    executar(jogo.sair());
    executar(jogo_limpo::avisoJogoLimpoSePreciso(inicio, jogo));
    EXPECT_TRUE(soInicio()) << "the same version never shows it twice";
  }
}

TEST_F(JogoLimpo, CartaoRecolhidoEExpandidoNasTresLinguas) {
  for (const char* lingua : {"pt", "en", "ja"}) {
    SCOPED_TRACE(lingua);
    usarLingua(lingua);
    // Without this the second language would find the notice already marked as shown, and no card
    // would open.
    amb.preferencias.remover(QStringLiteral("vq_jogo_limpo_aviso_0"));
    auto t = jogo_limpo::avisoJogoLimpoSePreciso(inicio, jogo);
    auto* cartao = no<_CartaoJogoLimpo>("cartao-jogo-limpo");
    ASSERT_NE(cartao, nullptr);
    girar(20ms);
    EXPECT_FALSE(cartao->regra()->isVisible());
    apoio::salvarTela(nav, "jogo_limpo_aviso", "recolhido", lingua);
    // Comparing the label with its earlier value checks the toggle without writing out its text
    // for each language.
    const QString rotulo = cartao->alternar()->texto();
    apoio::tocar(cartao->alternar());
    girar(20ms);
    EXPECT_TRUE(cartao->regra()->isVisible());
    EXPECT_NE(cartao->alternar()->texto(), rotulo);
    apoio::salvarTela(nav, "jogo_limpo_aviso", "expandido", lingua);
    // Closed through the navigator and not by the card's own button, to cover the other way out.
    nav.fechar();
    executar(std::move(t));
    EXPECT_EQ(amb.preferencias.logico(QStringLiteral("vq_jogo_limpo_aviso_0")), true) << "a dismissal counts as shown";
  }
}

// ---- Justification ----

TEST_F(JogoLimpo, JustificativaContaPontosDeCodigoEEnviaOTextoAparado) {
  // The pending number, 77, has to come back as ocorrencia in each post below.
  amb.logar({{"perfil", {{"id", "j1"}}}, {"jogo_limpo", {{"justificativa_pendente", 77}}}});
  amb.servidor.responder("GET", "/estado", Resposta::json(200, {{"perfil", {{"id", "j1"}}}}));
  // The one-time answer is used up first, so the first post gets the 400 and the second gets the
  // steady 200.
  amb.servidor.responderUmaVez("POST", "/jogo-limpo/justificativa", Resposta::json(400, {{"codigo", "texto_invalido"}}));
  amb.servidor.responder("POST", "/jogo-limpo/justificativa", Resposta::json(200, {{"ok", true}}));
  auto t = jogo_limpo::justificativaSePendente(inicio, jogo);
  auto* painel = no<PainelJustificativa>("painel-justificativa");
  ASSERT_NE(painel, nullptr);
  girar(20ms);
  apoio::salvarTela(nav, "jogo_limpo_justificativa", "antes", "en");
  const auto enviar = [&](const QString& texto) {
    painel->campo()->definirTexto(texto);
    apoio::tocar(painel->enviar());
    girar(30ms);
  };
  // Fifteen characters as typed but nine once trimmed, so the minimum of ten has to be applied
  // after trimming. The refusal is local and nothing is posted.
  enviar(QStringLiteral("   123456789   "));
  EXPECT_EQ(painel->campo()->erro(), "Write at least 10 characters.");
  EXPECT_TRUE(enviados("/jogo-limpo/justificativa").empty());
  // Ten emoji are ten characters (twenty UTF-16 units).
  const QString emoji = QString::fromUtf8("😀😀😀😀😀😀😀😀😀😀");
  enviar(emoji);
  // The request reaches the server before its answer is handled, so the wait also covers the
  // button leaving its loading state.
  ASSERT_TRUE(esperarAte([&] { return enviados("/jogo-limpo/justificativa").size() == 1 && !painel->enviar()->params().carregando; }));
  girar(20ms);
  EXPECT_EQ(painel->campo()->erro(), "Something went wrong. Try again.");
  EXPECT_EQ(painel->campo()->texto(), emoji) << "the text stays after an error";
  // Exactly ten after trimming, the shortest text accepted; the post carries it without the
  // blanks.
  enviar(QStringLiteral("  0123456789  "));
  ASSERT_TRUE(esperarAte([&] { return painel->enviado(); }));
  const auto pedidos = enviados("/jogo-limpo/justificativa");
  ASSERT_EQ(pedidos.size(), 2u);
  EXPECT_EQ(pedidos[0].json(), (Json{{"ocorrencia", 77}, {"texto", emoji.toStdString()}}));
  EXPECT_EQ(pedidos[1].json(), (Json{{"ocorrencia", 77}, {"texto", "0123456789"}}));
  auto* enviado = no<TextoVorane>("jl-just-enviado");
  ASSERT_NE(enviado, nullptr);
  EXPECT_EQ(enviado->texto(), "Received! The team will review your case and reply by mail.");
  girar(20ms);
  apoio::salvarTela(nav, "jogo_limpo_justificativa", "enviado", "en");
  // The task finishes only when the panel is closed, not when the text is accepted.
  apoio::tocar(no("jl-just-fechar"));
  executar(std::move(t));
  EXPECT_TRUE(soInicio());
}

// ---- Link invitation ----

Json convidado(bool ehConvidado, int bonus, std::optional<int> nivelMax) {
  Json e{{"perfil", {{"id", "j1"}, {"convidado", ehConvidado}}}, {"vincular_bonus_prismas", bonus}};
  if (nivelMax) e["convidado_limite"] = {{"nivel_max", *nivelMax}};
  return e;
}

TEST_F(JogoLimpo, ConviteSoParaConvidadoComBonusEGuardadoMesmoDispensado) {
  const QString chave = QString::fromLatin1(jogo_limpo::chaveConvite);
  // Each document fails one condition: a full account with a bonus, then a guest with none.
  // Neither may store the key, or the invitation would be lost once the player does qualify.
  for (const Json& e : {convidado(false, 500, 20), convidado(true, 0, 20)}) {
    amb.logar(e);
    EXPECT_FALSE(executar(jogo_limpo::conviteLigarContaSePreciso(inicio, jogo)));
    EXPECT_TRUE(soInicio());
  }
  EXPECT_FALSE(amb.preferencias.contem(chave));

  // Dismissed by "Later", then by a tap outside: stored both times; the level cap 0 leaves the
  // level sentence out.
  amb.logar(convidado(true, 1500, 0));
  for (int vez = 0; vez < 2; ++vez) {
    // Clears the mark left by the previous round so that the invitation opens again.
    amb.preferencias.remover(chave);
    auto t = jogo_limpo::conviteLigarContaSePreciso(inicio, jogo);
    auto* texto = no<TextoVorane>("convite-texto");
    ASSERT_NE(texto, nullptr);
    EXPECT_FALSE(texto->texto().contains("level"));
    EXPECT_EQ(no<CabecalhoPainel>("convite-titulo")->titulo()->texto(), "LINK YOUR ACCOUNT AND GET 1,500 PRISMS");
    if (vez == 0) apoio::tocar(no("convite-depois"));
    else nav.talvezFechar();
    // True says that the invitation was shown, not that an account was linked: both rounds dismiss
    // it.
    EXPECT_TRUE(executar(std::move(t)));
    EXPECT_EQ(amb.preferencias.logico(chave), true);
  }
  // The key from the second round is still stored, so this call ends at once with false.
  EXPECT_FALSE(executar(jogo_limpo::conviteLigarContaSePreciso(inicio, jogo))) << "only once";
}

TEST_F(JogoLimpo, ConviteComLimiteDeNivelELigarAgoraAbreOPerfil) {
  for (const char* lingua : {"pt", "en", "ja"}) {
    SCOPED_TRACE(lingua);
    usarLingua(lingua);
    amb.logar(convidado(true, 1500, 30));
    // Opens the invitation directly, and no key is cleared between the languages.
    auto t = jogo_limpo::abrirConviteLigarConta(inicio, jogo);
    auto* texto = no<TextoVorane>("convite-texto");
    ASSERT_NE(texto, nullptr);
    EXPECT_TRUE(texto->texto().contains("30"));
    // The thousands separator follows the language: 1500 reads 1.500 in Portuguese and 1,500 in
    // English and Japanese.
    EXPECT_TRUE(no<CabecalhoPainel>("convite-titulo")->titulo()->texto().contains(QString::fromLatin1(*lingua == 'p' ? "1.500" : "1,500")));
    girar(20ms);
    apoio::salvarTela(nav, "jogo_limpo_convite", "aberto", lingua);
    apoio::tocar(no("convite-agora"));
    // findChild() looks only below the object it is called on, so the case where the profile is
    // itself the page's content is tested separately.
    ASSERT_TRUE(esperarAte([&] { return nav.topo() && (qobject_cast<TelaPerfil*>(nav.topo()->conteudo()) || nav.topo()->findChild<TelaPerfil*>()); }));
    nav.fechar();
    EXPECT_TRUE(executar(std::move(t)));
  }
}

// ---- Mandatory name ----

class Nome : public JogoLimpo {
protected:
  // Common answers for the name screen: a name is required, a suggestion is ready and the reload
  // no longer asks for one. A test that needs another answer registers it again before calling
  // abrir().
  Nome() {
    amb.logar({{"perfil", {{"id", "j1"}}}, {"nome", {{"precisa_escolher", true}}}});
    amb.servidor.responder("GET", "/nome/sugestao", Resposta::json(200, {{"nome", "Lince Azul"}}));
    amb.servidor.responder("GET", "/estado", Resposta::json(200, {{"perfil", {{"id", "j1"}}}}));
  }
  TelaEscolherNome* abrir() {
    // Kept in a member because the task has to outlive this helper while the screen is open.
    tarefa.emplace(jogo_limpo::nomeObrigatorioSePreciso(inicio, jogo));
    return no<TelaEscolherNome>("tela-escolher-nome");
  }
  void digitar(TelaEscolherNome* t, const QString& texto) {
    t->campo()->editor()->clear();
    // One insertion, as a paste would arrive, so the field's length rules act on the whole text at
    // once.
    t->campo()->editor()->insert(texto);
  }
  // Confirms and answers the confirmation dialog.
  void confirmar(TelaEscolherNome* t, bool sim) {
    apoio::tocar(t->confirmar());
    // The cancel button marks the dialog as open. Use this helper only with a name that passes the
    // local checks, since a refused one opens no dialog.
    ASSERT_TRUE(esperarAte([&] { return botao(tx.t("cancelar")) != nullptr; }));
    apoio::tocar(sim ? botao(tx.t("jl_nome_confirmar")) : botao(tx.t("cancelar")));
    girar(20ms);
  }
  // Has to be the language the base fixture sets, because the dialog's buttons are found by their
  // translated labels.
  Textos tx{QStringLiteral("en")};
  std::optional<QCoro::Task<>> tarefa;
};

TEST_F(Nome, SugestaoRegrasDeTamanhoECancelar) {
  auto* t = abrir();
  ASSERT_NE(t, nullptr);
  // The screen opens before the suggestion arrives, so the field is filled a little later.
  ASSERT_TRUE(esperarAte([&] { return t->campo()->editor()->text() == "Lince Azul"; }));
  EXPECT_EQ(amb.servidor.pedidosPara("GET", "/nome/sugestao")[0].consulta.queryItemValue("idioma"), "en");
  // The state gives no price here, so the notice shows 100; a later test supplies one.
  EXPECT_EQ(t->aviso()->texto(), "Later, you can change your name only with 100 Prisms.");
  girar(20ms);
  apoio::salvarTela(nav, "escolher_nome", "sugestao", "en");

  digitar(t, "ab");
  apoio::tocar(t->confirmar());
  girar(20ms);
  EXPECT_EQ(t->erro()->texto(), "Use at least 3 characters.");
  EXPECT_EQ(nav.topo()->conteudo(), t) << "no confirmation for a short name";
  apoio::salvarTela(nav, "escolher_nome", "erro", "en");

  // Cut while typing to 16, the counter's limit too; 16 pass, three emoji pass; a paste that
  // reaches the limit inside a pair keeps no half of it.
  EXPECT_EQ(t->campo()->editor()->maxLength(), 16);
  digitar(t, "abcdefghijklmnopq");
  EXPECT_EQ(t->campo()->editor()->text(), "abcdefghijklmnop");
  // Each wolf takes two UTF-16 units, so this is 3 + 8 x 2 = 19. A plain cut at 16 would leave six
  // wolves and half of a seventh; the half is dropped and 15 units stay.
  digitar(t, QStringLiteral("abc") + QString::fromUtf8("🐺").repeated(8));
  EXPECT_EQ(t->campo()->editor()->text(), QStringLiteral("abc") + QString::fromUtf8("🐺").repeated(6));
  const QString emoji = QString::fromUtf8("🐺🐺🐺");
  digitar(t, emoji);
  EXPECT_EQ(t->campo()->editor()->text(), emoji);
  confirmar(t, false);
  EXPECT_TRUE(enviados("/nome").empty()) << "cancel sends nothing";
  EXPECT_EQ(t->campo()->editor()->text(), emoji);
  EXPECT_FALSE(t->ocupado());

  // Escape does not close the screen.
  t->campo()->editor()->setFocus();
  // A window without focus has no focus widget, in which case the key goes to the screen itself.
  QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : t, Qt::Key_Escape);
  nav.talvezFechar();
  girar(20ms);
  EXPECT_EQ(nav.topo()->conteudo(), t);
}

TEST_F(Nome, EspacosNormalizadosErroDoServidorERecargaQueFalhaAindaFecha) {
  amb.servidor.responderUmaVez("POST", "/nome", Resposta::json(409, {{"codigo", "nome_em_uso"}}));
  amb.servidor.responder("POST", "/nome", Resposta::json(200, {{"ok", true}}));
  // Replaces the fixture's good answer, so the reload after the accepted name fails.
  amb.servidor.responder("GET", "/estado", Resposta::json(500, {{"codigo", "erro_500"}}));
  auto* t = abrir();
  ASSERT_NE(t, nullptr);
  const QString nome = QStringLiteral("  Lobo   Cinza ");
  digitar(t, nome);
  confirmar(t, true);
  // The refusal's text is shown once the answer has been handled (later on a slow build).
  ASSERT_TRUE(esperarAte([&] {
    return enviados("/nome").size() == 1 && !t->ocupado() && t->erro()->texto() == "This name is taken. Try another.";
  })) << t->erro()->texto().toStdString();
  // Outer blanks are removed and the inner run of three becomes one before sending.
  EXPECT_EQ(enviados("/nome")[0].json(), (Json{{"nome", "Lobo Cinza"}}));
  const QPointer<TelaEscolherNome> vivo(t);
  // The field still holds the refused name, so confirming again posts it a second time and now
  // gets the 200.
  confirmar(t, true);
  ASSERT_TRUE(esperarAte([&] { return soInicio(); }));
  executar(std::move(*tarefa));
  EXPECT_EQ(enviados("/nome").size(), 2u) << "the accepted name is not sent again";
  // The reload may still be on its way when the screen closes, so its request is waited for.
  ASSERT_TRUE(esperarAte([&] { return amb.servidor.pedidosPara("GET", "/estado").size() >= 1; }));
}

TEST_F(Nome, SugestaoQueFalhaDeixaOCampoVazioEPrecoDoEstado) {
  amb.servidor.responder("GET", "/nome/sugestao", Resposta::json(500, {{"codigo", "erro_500"}}));
  // Signs in again with a price in the state; this has to precede abrir() for the notice to show
  // it.
  amb.logar({{"perfil", {{"id", "j1"}}}, {"nome", {{"precisa_escolher", true}, {"troca", {{"preco", 2500}}}}}});
  auto* t = abrir();
  ASSERT_NE(t, nullptr);
  ASSERT_TRUE(esperarAte([&] { return amb.servidor.pedidosPara("GET", "/nome/sugestao").size() == 1; }));
  // The request has only been received at this point; the extra turn lets the failed answer be
  // handled before the field is checked.
  girar(30ms);
  EXPECT_TRUE(t->campo()->editor()->text().isEmpty());
  // A failed suggestion is silent: the player just types a name.
  EXPECT_TRUE(t->erro()->texto().isEmpty());
  EXPECT_EQ(t->aviso()->texto(), "Later, you can change your name only with 2,500 Prisms.");
}

TEST_F(Nome, SemPrecisarNadaAbre) {
  // Replaces the fixture's state, which did ask for a name. The task then has to finish without
  // any tap.
  amb.logar({{"perfil", {{"id", "j1"}}}});
  executar(jogo_limpo::nomeObrigatorioSePreciso(inicio, jogo));
  EXPECT_TRUE(soInicio());
}

}  // namespace
