// The actions of the own profile against the fake server: the rename flow (free, priced, zero
// price, a short balance sent to the shop, blank names, one request id per name across a lost
// answer), the photo control (guest gate, the 4 MiB boundary, progress in order, the server's
// refusal reason by language, removal) and the account card (late answers of an old session,
// the return to the root after an account change); with pictures of the panels.
#include "src/telas/social/foto_perfil.hpp"
#include "src/telas/social/perfil/perfil.hpp"
#include "src/widgets/conta_perfil.hpp"

#include "src/conta_jogo/cartao_conta.hpp"
#include "src/conta_jogo/elementos_conta.hpp"
#include "src/conta_jogo/fluxo_conta.hpp"
#include "src/estado/jogo.hpp"
#include "src/l10n/i18n_central.hpp"
#include "src/telas/configuracoes/configuracoes.hpp"
#include "src/telas/loja/loja.hpp"
#include "ui/kit/animacoes.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/navegador.hpp"

#include "apoio/ambiente_jogo.hpp"
#include "apoio/impressao.hpp"
#include "apoio/kit.hpp"
#include "apoio/plugins_falsos.hpp"
#include "apoio/tarefas.hpp"
#include "apoio/telas.hpp"

#include <QPalette>
#include <QLineEdit>
#include <QTimer>

#include <qcoro/qcorotimer.h>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using apoio::Resposta;
using apoio::esperarAte;
using apoio::girar;
using namespace std::chrono_literals;

// The one state document serves both the login and every reload. Its balance of 50 prismas decides
// the rename cases below: a price of 20 can be paid, a price of 300 can't. Changing it moves those
// tests to another branch.
Json estadoPerfilAcoes(bool convidado = false) {
  return {{"perfil", {{"id", "j1"}, {"nome", "Lia"}, {"convidado", convidado}, {"foto_url", "/fotos/j1.png"}}},
          {"moedas", {{"prismas", 50}, {"lumens", 10}}}};
}

// Members are destroyed in reverse order, so nav goes before amb, which holds the Jogo that the
// screens refer to. Keep amb declared first.
class PerfilAcoes : public ::testing::Test {
protected:
  PerfilAcoes() { preparar("en"); }
  void preparar(const char* lingua) {
    // This switch outlives the fixture object, which is why the destructor hands it back with
    // nullopt; otherwise later tests in the same process would inherit it.
    animacoes::definirDesligadas(true);
    nav.setLocale(I18nCentral::localeDe(lingua));
    nav.resize(1280, 720);
    [[maybe_unused]] auto home = nav.empurrar(std::make_unique<RotaPagina>(inicio, OpcoesPagina{.transicao = Transicao::nenhuma()}));
    nav.show();
    amb.logar(estadoPerfilAcoes());
    jogo.lingua = QString::fromLatin1(lingua);
    // A reload after any action brings back the login document, so a value merged from an answer
    // lasts only until the next GET of the state. Tests that need another state replace this
    // answer first.
    amb.servidor.responder("GET", "/estado", Resposta::json(200, estadoPerfilAcoes()));
    // The tab under the panels has its summary (the pictures show it, not a load error).
    amb.servidor.responder("GET", "/perfil/resumo", Resposta::json(200, Json::object()));
  }
  ~PerfilAcoes() override {
    // Screens above the root are closed while jogo and the fake server still exist. The short spin
    // that follows lets flows woken by the closing, and deferred deletions, run before the members
    // go.
    nav.fecharAte([this](const Rota& r) { return r.conteudo() == inicio; });
    girar(30ms);
    animacoes::definirDesligadas(std::nullopt);
  }
  // The returned pointer belongs to the pushed route and dangles once that route is closed. The
  // push result is kept but not awaited, since the test goes on while the screen is open.
  TelaPerfil* abrirPerfil() {
    [[maybe_unused]] auto t = nav.empurrar(componentes::rota(new TelaPerfil(jogo, 0, std::nullopt), {.animar = false}));
    EXPECT_TRUE(esperarAte([&] { return nav.topo() && nav.topo()->findChild<TelaPerfil*>(); }));
    return nav.topo()->findChild<TelaPerfil*>();
  }
  // Looks in the topmost route alone, so null means that the panel is closed or that something
  // else lies above it. Tests use this both to wait for the panel and to show that it is gone.
  QWidget* painelNome() const { return nav.topo() ? nav.topo()->findChild<QWidget*>("perfil-painel-nome") : nullptr; }
  // A failed ASSERT here leaves this helper, not the calling test, so the test body carries on
  // after it.
  void digitarNome(const QString& nome) {
    ASSERT_TRUE(esperarAte([&] { return painelNome() != nullptr; }));
    girar(5ms);
    // setText replaces the name already filled in, cuts at the field's maximum length and emits
    // textChanged but not textEdited.
    painelNome()->findChild<CampoVorane*>()->editor()->setText(nome);
    apoio::tocar(painelNome()->findChild<BotaoVorane*>("perfil-nome-confirmar"));
  }
  // Finds a button by its visible label in the topmost route, so the labels passed in have to be
  // in the language of the fixture, English. The first match wins.
  BotaoVorane* botao(const QString& rotulo) const {
    if (!nav.topo()) return nullptr;
    for (auto* b : nav.topo()->findChildren<BotaoVorane*>())
      if (b->params().rotulo == rotulo) return b;
    return nullptr;
  }
  // A banner stays up after its action, so the same text can't prove that a second action ended.
  // Waits therefore pair it with a request count, or the old banner is deleted first.
  QString toast() const { return componentes::toastAtual() ? componentes::toastAtual()->accessibleName() : QString(); }
  // Returns all rename requests since the log was last cleared, in order of arrival. Tests with
  // several renames have to clear the log or count from an offset.
  std::vector<apoio::Pedido> postsNome() const { return amb.servidor.pedidosPara("POST", "/perfil/nome"); }

  apoio::AmbienteJogo amb;
  Jogo& jogo = amb.jogo;
  Navegador nav;
  QWidget* inicio = new QWidget;
};

// ---- Rename ----

TEST_F(PerfilAcoes, TrocaDeNomeGratisPagaEDePrecoZero) {
  // The free case also carries a price of 300, above the balance of 50: if the price won over the
  // free flag, the flow would go to the shop. A price of 0 is shown as a price but asks for no
  // confirmation, while 20 does.
  struct Caso {
    Json conta;
    const char* custo;
    bool confirmacao;
  };
  // The 7 differs from the 50 of the state document on purpose: the final balance tells whether
  // the reload came after the merge.
  amb.servidor.responder("POST", "/perfil/nome", Resposta::json(200, {{"moedas", {{"prismas", 7}}}}));
  for (const Caso& c : {Caso{{{"nomeTrocaGratis", true}, {"nomeTrocaPrismas", 300}}, "The first change is free.", false},
                        Caso{{{"nomeTrocaPrismas", 0}}, "Changing your name costs 0 Prisms.", false},
                        Caso{{{"nomeTrocaPrismas", 20}}, "Changing your name costs 20 Prisms.", true}}) {
    SCOPED_TRACE(c.custo);
    // The banner of the previous case would satisfy the wait below before this case's answer
    // arrived; it goes, as it would when the next banner replaced it.
    delete componentes::toastAtual();
    // The terms have to be in place before the profile opens and the flow asks for them. Clearing
    // the log makes the count of one below belong to this case alone.
    amb.servidor.responder("GET", "/conta", Resposta::json(200, c.conta));
    amb.servidor.limparRegistro();
    TelaPerfil* t = abrirPerfil();
    [[maybe_unused]] auto fluxo = t->_trocarNome();
    ASSERT_TRUE(esperarAte([&] { return painelNome() != nullptr; }));
    EXPECT_EQ(painelNome()->findChild<TextoVorane*>("perfil-nome-custo")->texto(), QString::fromLatin1(c.custo));
    auto* editor = painelNome()->findChild<CampoVorane*>()->editor();
    EXPECT_EQ(editor->text(), "Lia");
    EXPECT_EQ(editor->maxLength(), 20);
    if (c.confirmacao) apoio::salvarTela(nav, "perfil", "trocar_nome", "en");
    // The outer spaces must be gone from the request while the inner one stays: "Lia Nova" is
    // expected.
    digitarNome("  Lia Nova  ");
    if (c.confirmacao) {
      ASSERT_TRUE(esperarAte([&] { return botao("Use 20 Prisms") != nullptr; }));
      apoio::tocar(botao("Use 20 Prisms"));
    }
    // The request is logged before its answer is handled, so the count alone would let the balance
    // check run too early. The banner marks the end of the flow.
    ASSERT_TRUE(esperarAte([&] { return postsNome().size() == 1u && toast() == "Name changed!"; }));
    const Json corpo = postsNome()[0].json();
    EXPECT_EQ(corpo["nome"], "Lia Nova");
    EXPECT_EQ(corpo["requestId"].get<std::string>().size(), 20u);
    EXPECT_EQ(jogo.prismas(), 50);  // the reloaded document after the merged 7
    // Back to the root, so the next case opens its own profile with its own terms; t must not be
    // used after this.
    nav.fecharAte([this](const Rota& r) { return r.conteudo() == inicio; });
  }
}

// With 50 prismas against a price of 300 the flow offers the shop instead of a confirmation, and
// no rename may reach the server.
TEST_F(PerfilAcoes, SaldoCurtoOfereceALojaENomeEmBrancoNaoEnvia) {
  amb.servidor.responder("GET", "/conta", Resposta::json(200, {{"nomeTrocaPrismas", 300}}));
  TelaPerfil* t = abrirPerfil();
  [[maybe_unused]] auto f1 = t->_trocarNome();
  digitarNome("Outro");
  ASSERT_TRUE(esperarAte([&] { return botao("Get more") != nullptr; }));
  apoio::tocar(botao("Get more"));
  ASSERT_TRUE(esperarAte([&] { return nav.topo() && nav.topo()->findChild<TelaLoja*>(); }));
  girar(20ms);
  EXPECT_TRUE(postsNome().empty());
  // Closes the shop but stops at the profile, so t is still valid for the second flow. The
  // predicate accepts the screen as the route's content or nested inside it.
  nav.fecharAte([](const Rota& r) { return qobject_cast<TelaPerfil*>(r.conteudo()) || r.conteudo()->findChild<TelaPerfil*>(); });

  [[maybe_unused]] auto f2 = t->_trocarNome();
  digitarNome("    ");
  // Nothing signals that a request was not sent, so the test gives a wrong one time to arrive
  // before it checks the log.
  girar(50ms);
  EXPECT_EQ(painelNome(), nullptr);
  EXPECT_TRUE(postsNome().empty());
}

// After a lost answer the client can't know whether the rename was carried out, so the retry has
// to carry the same id. Any answer, even a refusal, settles the request and the next try needs a
// new id.
TEST_F(PerfilAcoes, MesmoRequestIdAoRepetirONomeDepoisDeRespostaPerdida) {
  amb.servidor.responder("GET", "/conta", Resposta::json(200, {{"nomeTrocaGratis", true}}));
  TelaPerfil* t = abrirPerfil();
  // Every copy of the first request is dropped: the network layer may send a request again on
  // a new connection when the old one closed before any answer, and that copy must be lost too.
  amb.servidor.responder("POST", "/perfil/nome", Resposta::derrubada());
  [[maybe_unused]] auto f1 = t->_trocarNome();
  digitarNome("Nome Um");
  ASSERT_TRUE(esperarAte([&] { return !postsNome().empty() && toast() == "Can't reach the server."; }));
  // The number of dropped copies can vary, so later checks count from here. With 2 copies,
  // requests 0 and 1 are the lost ones, 2 gets the 409, 3 the 200 and 4 carries "Nome Dois".
  const std::size_t perdidos = postsNome().size();
  amb.servidor.responderUmaVez("POST", "/perfil/nome", Resposta::json(409, {{"codigo", "nome_em_uso"}}));
  [[maybe_unused]] auto f2 = t->_trocarNome();
  digitarNome("Nome Um");
  ASSERT_TRUE(esperarAte([&] { return postsNome().size() == perdidos + 1 && toast() == "This name is taken. Try another."; }));
  // The standing answer still drops the connection once the single 409 is used up, so it has to be
  // replaced before the third try.
  amb.servidor.responder("POST", "/perfil/nome", Resposta::json(200, Json::object()));
  [[maybe_unused]] auto f3 = t->_trocarNome();
  digitarNome("Nome Um");
  ASSERT_TRUE(esperarAte([&] { return postsNome().size() == perdidos + 2 && toast() == "Name changed!"; }));
  [[maybe_unused]] auto f4 = t->_trocarNome();
  digitarNome("Nome Dois");
  // The banner from the third try already says "Name changed!", so only the request count can show
  // that this one was sent.
  ASSERT_TRUE(esperarAte([&] { return postsNome().size() == perdidos + 3; }));
  const auto id = [&](std::size_t i) { return postsNome()[i].json()["requestId"].get<std::string>(); };
  // The lost answer keeps its id for the same name; an answered request does not.
  for (std::size_t i = 1; i < perdidos; ++i) EXPECT_EQ(id(i), id(0));
  EXPECT_EQ(id(perdidos), id(0));
  // The name is the same in both requests; the id changes because the 409 was an answer.
  EXPECT_NE(id(perdidos + 1), id(perdidos));
  EXPECT_NE(id(perdidos + 2), id(perdidos + 1));
}

TEST_F(PerfilAcoes, TermosQueFalhamNaoAbremOPainel) {
  amb.servidor.responder("GET", "/conta", Resposta::json(500, {{"codigo", "erro_interno"}}));
  TelaPerfil* t = abrirPerfil();
  // This flow ends without input from the player, so it can be run to its end here. The other
  // rename tests keep the task and act on the panel while it waits.
  apoio::executar(t->_trocarNome());
  EXPECT_EQ(painelNome(), nullptr);
  EXPECT_FALSE(toast().isEmpty());
}

// ---- Photo ----

class PerfilFoto : public PerfilAcoes {
protected:
  PerfilFoto() {
    // On a dark card in the middle of the window, as in the header, so the pictures show it.
    QPalette paleta = inicio->palette();
    paleta.setColor(QPalette::Window, QColor(0x0B, 0x17, 0x24));
    inicio->setPalette(paleta);
    inicio->setAutoFillBackground(true);
    foto = new FotoPerfil(jogo, [this] { ++mudancas; }, inicio);
    foto->setGeometry(540, 240, 200, 140);
    foto->show();
    connect();
  }
  // The text line is read inside the signal handler, so linhas[i] is what the control showed at
  // progressos[i].
  void connect() {
    QObject::connect(foto, &FotoPerfil::progressoMudou, foto, [this](double p) {
      progressos.push_back(p);
      linhas.push_back(foto->linhaProgresso());
    });
  }
  // The size names the file, so different sizes don't overwrite each other: 100 gives "100.png".
  // The QFile is closed and flushed as the function returns, before the caller can use the path.
  // The content is no real image; the tests rely on its length alone.
  QString arquivo(qint64 tamanho) {
    const QString caminho = dir.filePath(QString::number(tamanho) + ".png");
    QFile f(caminho);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(tamanho, 'a'));
    return caminho;
  }
  apoio::PluginsFalsos plugins;
  QTemporaryDir dir;
  FotoPerfil* foto = nullptr;
  int mudancas = 0;
  std::vector<double> progressos;
  QStringList linhas;
};

TEST_F(PerfilFoto, LimiteDeQuatroMiBEProgressoEmOrdem) {
  // One byte over the limit has to be refused before any request leaves; the same test then sends
  // a file of exactly the limit, which has to pass.
  plugins.arquivos->escolhido = arquivo(FotoPerfil::tamanhoMaximo + 1);
  apoio::executar(foto->_foto());
  EXPECT_EQ(toast(), "Use an image up to 4 MB.");
  EXPECT_TRUE(amb.servidor.pedidosPara("POST", "/perfil/foto").empty());
  EXPECT_FALSE(foto->ocupado());
  ASSERT_EQ(plugins.arquivos->pedidosImagem.size(), 1u);
  EXPECT_EQ(plugins.arquivos->pedidosImagem[0], QSize(1024, 1024));

  // The held answer freezes the upload after the body has been sent, so the busy state can be
  // checked and pictured before the result arrives.
  amb.servidor.responder("POST", "/perfil/foto", Resposta::json(200, {{"foto_estado", "restrita"}}).segura("foto"));
  plugins.arquivos->escolhido = arquivo(FotoPerfil::tamanhoMaximo);
  auto tarefa = foto->_foto();
  ASSERT_TRUE(amb.servidor.esperarSegurados(1, "foto", 20s));
  // The server may have the request before the client has handled its last progress signals, so
  // the test also waits for the value 1. At that point the line changes from a percentage to the
  // checking text.
  ASSERT_TRUE(esperarAte([&] { return !progressos.empty() && progressos.back() >= 1; }));
  EXPECT_TRUE(foto->ocupado());
  EXPECT_FALSE(foto->trocar()->ativo());
  EXPECT_EQ(foto->linhaProgresso(), "Checking photo…");
  apoio::salvarTela(nav, "perfil", "foto_enviando", "en");
  // Many small steps are expected rather than a jump from start to end. The order check below
  // allows equal neighbours but no step back.
  EXPECT_GT(progressos.size(), 80u);
  EXPECT_TRUE(std::is_sorted(progressos.begin(), progressos.end()));
  EXPECT_EQ(linhas.front(), "Uploading: 1%");
  // The reloaded state has to carry the restriction before the answer is released, because the
  // flow reloads as soon as it continues and the notice is checked after that.
  amb.servidor.responder("GET", "/estado", Resposta::json(200, [] {
                           Json e = estadoPerfilAcoes();
                           e["perfil"]["foto_estado"] = "restrita";
                           return e;
                         }()));
  amb.servidor.liberar("foto");
  apoio::executar(std::move(tarefa), 20s);
  EXPECT_EQ(toast(), "This photo is visible only to you.");
  // The oversized file earlier in this test must not have called the change callback, so the total
  // is one.
  EXPECT_EQ(mudancas, 1);
  EXPECT_FALSE(foto->ocupado());
  foto->atualizar();
  ASSERT_NE(foto->aviso(), nullptr);
  // The body was the whole file in Base64.
  const Json corpo = amb.servidor.pedidosPara("POST", "/perfil/foto")[0].json();
  // Base64 turns each started group of 3 bytes into 4 characters. For 4 MiB, 4194304 bytes, that
  // is 1398102 groups and 5592408 characters, padding included.
  EXPECT_EQ(corpo["imagem"].get<std::string>().size(), static_cast<std::size_t>((FotoPerfil::tamanhoMaximo + 2) / 3 * 4));
}

TEST_F(PerfilFoto, RecusaMostraOMotivoNaLinguaDoLeitor) {
  // A reason in the reader's language is shown as it is. Japanese is absent from the map, so the
  // Portuguese text is used, not the English one. When the reason is plain text instead of a map,
  // the message comes from the error code.
  struct Caso {
    const char* lingua;
    Json corpo;
    const char* toast;
  };
  const QString escolhido = arquivo(100);
  for (const Caso& c : {Caso{"en", {{"motivo", {{"pt", "Rosto não visível"}, {"en", "Face not visible"}}}}, "Face not visible"},
                        Caso{"ja", {{"motivo", {{"pt", "Rosto não visível"}, {"en", "Face not visible"}}}}, "Rosto não visível"},
                        Caso{"en", {{"codigo", "foto_invalida"}, {"motivo", "texto"}}, "Use a valid JPEG, PNG or WebP image."}}) {
    SCOPED_TRACE(c.toast);
    jogo.lingua = QString::fromLatin1(c.lingua);
    // Given again for each dialog: the fake picker hands its answer over to the first one.
    plugins.arquivos->escolhido = escolhido;
    amb.servidor.responder("POST", "/perfil/foto", Resposta::json(422, c.corpo));
    apoio::executar(foto->_foto());
    EXPECT_EQ(toast(), QString::fromUtf8(c.toast));
    EXPECT_FALSE(foto->ocupado());
    // The count runs over all the cases, so no refusal may report a change.
    EXPECT_EQ(mudancas, 0);
  }
  // The rebuilt links show on the next turn of the event loop.
  apoio::girar(20ms);
  ASSERT_NE(foto->trocar(), nullptr);
  EXPECT_TRUE(foto->trocar()->isVisible());
  apoio::salvarTela(nav, "perfil", "foto_recusada", "en");
}

TEST_F(PerfilFoto, RemocaoEConvidado) {
  ASSERT_NE(foto->remover(), nullptr);
  amb.servidor.responder("DELETE", "/perfil/foto", Resposta::json(200, Json::object()));
  // Drops earlier requests from the log, so the single GET of the state counted below is the
  // reload made by the removal.
  amb.servidor.limparRegistro();
  apoio::executar(foto->_remover());
  EXPECT_EQ(amb.servidor.pedidosPara("DELETE", "/perfil/foto").size(), 1u);
  EXPECT_EQ(amb.servidor.pedidosPara("GET", "/estado").size(), 1u);
  EXPECT_EQ(mudancas, 1);

  // foto_envio false hides the terms and the change link, not the remove link.
  Json e = estadoPerfilAcoes();
  e["perfil"]["foto_envio"] = false;
  amb.logar(e);
  foto->atualizar();
  EXPECT_EQ(foto->trocar(), nullptr);
  EXPECT_NE(foto->remover(), nullptr);

  amb.logar(estadoPerfilAcoes(true));
  // The task runs at once up to its first wait, so the banner is there right after the call. It
  // then stays suspended while the settings screen is open, and closing that screen below lets it
  // finish.
  auto tarefa = foto->_foto();
  EXPECT_EQ(toast(), "Link your account to use this feature.");
  ASSERT_TRUE(esperarAte([&] { return nav.topo() && nav.topo()->findChild<TelaConfiguracoes*>(); }));
  EXPECT_EQ(nav.topo()->findChild<TelaConfiguracoes*>()->secao, TelaConfiguracoes::secaoConta);
  // The guest check comes before the file picker, so the player isn't asked to choose a photo that
  // can't be sent.
  EXPECT_TRUE(plugins.arquivos->pedidosImagem.empty());
  nav.fechar();
  apoio::executar(std::move(tarefa));
}

// ---- Account card ----

TEST_F(PerfilAcoes, ContaIgnoraRespostaDeSessaoAntiga) {
  amb.servidor.responder("GET", "/conta", Resposta::json(200, {{"email_mascarado", "l***@x.com"}}).segura("conta"));
  // Building the card already starts a load; the held request awaited next comes from here.
  auto* conta = new ContaPerfil(jogo, inicio);
  ASSERT_TRUE(amb.servidor.esperarSegurados(1, "conta"));
  // The token changes while the request is under way, so the answer released next belongs to the
  // old session. The card has to drop it: neither its load count nor the account data may change.
  amb.api.definirToken(QStringLiteral("outra"));
  amb.servidor.liberar("conta");
  girar(50ms);
  EXPECT_EQ(conta->cargasAplicadas(), 0);
  EXPECT_EQ(static_cast<PonteContaVorane*>(conta->_fluxo().ponte.get())->dadosConta, Json::object());

  // The same session applies its answer.
  amb.servidor.responder("GET", "/conta", Resposta::json(200, {{"email_mascarado", "l***@x.com"}}));
  apoio::executar(conta->_carregar());
  EXPECT_EQ(conta->cargasAplicadas(), 1);
  EXPECT_EQ(static_cast<PonteContaVorane*>(conta->_fluxo().ponte.get())->dadosConta["email_mascarado"], "l***@x.com");
}

TEST_F(PerfilAcoes, TrocaDeContaVoltaARaiz) {
  amb.servidor.responder("GET", "/conta", Resposta::json(200, Json::object()));
  TelaPerfil* t = abrirPerfil();
  auto* conta = t->findChild<ContaPerfil*>();
  ASSERT_NE(conta, nullptr);
  // An action that keeps the session: idle again and loaded anew.
  apoio::executar(conta->_fazer("entrar", []() -> QCoro::Task<> { co_return; }));
  EXPECT_FALSE(conta->emCurso().has_value());
  // The root and the profile: an action that leaves the token alone must not close any screen.
  EXPECT_EQ(nav.rotas().size(), 2u);
  // While one runs, every other is refused and the card is busy.
  bool segunda = false;
  // The body changes the token after a pause. The call returns at that pause with the action
  // already marked as running, which the checks below depend on.
  auto primeira = conta->_fazer("trocar", [this]() -> QCoro::Task<> {
    co_await QCoro::sleepFor(20ms);
    amb.api.definirToken(QStringLiteral("outra"));
  });
  EXPECT_EQ(conta->emCurso(), QString("trocar"));
  EXPECT_EQ(conta->cartao()->params().ocupado, QString("trocar"));
  EXPECT_FALSE(conta->botaoConfiguracoes()->ativo());
  // The refused call finishes at once without running its body, so segunda stays false, and it
  // must not disturb the action still running.
  apoio::executar(conta->_fazer("sair", [&segunda]() -> QCoro::Task<> {
    segunda = true;
    co_return;
  }));
  EXPECT_FALSE(segunda);
  apoio::executar(std::move(primeira));
  // The changed token closes everything above the root. The profile and its card go with it, so
  // conta and t must not be touched from here on.
  ASSERT_TRUE(esperarAte([&] { return nav.rotas().size() == 1u; }));
  EXPECT_EQ(nav.topo()->conteudo(), inicio);
}

// The account answer is empty here, so the guest flag on the card has to come from the logged-in
// state. With no stored guest to go back to, that field stays unset.
TEST_F(PerfilAcoes, ContaDeConvidadoSemLinhaDeVolta) {
  amb.logar(estadoPerfilAcoes(true));
  amb.servidor.responder("GET", "/conta", Resposta::json(200, Json::object()));
  auto* conta = new ContaPerfil(jogo, inicio);
  apoio::executar(conta->_carregar());
  EXPECT_TRUE(conta->cartao()->params().estado.convidado);
  EXPECT_FALSE(conta->cartao()->params().convidadoGuardado.has_value());
}

}  // namespace
