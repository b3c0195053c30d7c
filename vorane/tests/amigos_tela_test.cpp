// The friends screen against the fake server's /amigos routes: the guest and guardian states, the
// code copied to the clipboard, search or add by code (a table of inputs, the percent-encoded
// name, the newest search winning), the request texts, every action once even on a double tap
// followed by a reload, errors that keep the lists, and the player rows; with pictures of every
// tab in three languages.
#include "src/telas/social/amigos/tela_amigos.hpp"
#include "src/telas/social/clubes/tela_clubes.hpp"

#include "src/estado/jogo.hpp"
#include "src/l10n/i18n_central.hpp"
#include "src/l10n/textos.hpp"
#include "src/navegacao/nav.hpp"
#include "src/telas/configuracoes/configuracoes.hpp"
#include "src/widgets/avatar_jogador.hpp"
#include "src/widgets/convite_grupo.hpp"
#include "ui/kit/animacoes.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/navegador.hpp"
#include "ui/kit/sob_demanda.hpp"

#include "apoio/ambiente_jogo.hpp"
#include "apoio/impressao.hpp"
#include "apoio/kit.hpp"
#include "apoio/tarefas.hpp"
#include "apoio/telas.hpp"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <gtest/gtest.h>

namespace {

using apoio::Resposta;
using apoio::esperarAte;
using apoio::executar;
using apoio::girar;
using namespace std::chrono_literals;

// Builds the default answer for GET /amigos. It is irregular on purpose: one id is the number 22
// while the rest are strings, "lixo" and 7 are not objects, and one name holds HTML tags. The
// tests count rows, names and ids from it, so friends must still come out as three rows and
// suggestions as one. A change here shifts expectations in several tests.
Json documentoAmigosTela() {
  return {{"codigo", "AB12CD"},
          {"amigos", Json::array({{{"id", "a1"}, {"nome", "Bia"}, {"nivel", 12}, {"pais", "BR"}, {"presenca", "online"}},
                                  {{"id", 22}, {"nome", "Caio Mendes"}, {"nivel", 30}, {"em_partida", true}, {"presente_hoje", true}},
                                  {{"id", "a3"}, {"nome", "<b>Duda</b>"}, {"nivel", 5}, {"pais", "PT"}},
                                  "lixo"})},
          {"pedidos", Json::array({{{"id", "p1"}, {"nome", "Edu"}, {"nivel", 4}}})},
          {"enviados", Json::array({{{"id", "e1"}, {"nome", "Fer"}, {"nivel", 3}}})},
          {"sugestoes", Json::array({{{"id", "s1"}, {"nome", "Gabi"}, {"nivel", 8}, {"pais", "JP"}}, 7})}};
}

class Amigos : public ::testing::Test {
protected:
  explicit Amigos(const char* lingua = "en") { preparar(lingua); }
  // Brings the fixture to a logged-in player standing on the home page, in the given language. The
  // friends screen is not opened here, so a test can replace the server's answers before calling
  // abrir().
  void preparar(const char* lingua) {
    // This switch is global to the process, so the destructor has to lift it again with nullopt.
    animacoes::definirDesligadas(true);
    nav.setLocale(I18nCentral::localeDe(lingua));
    inicio->setLocale(I18nCentral::localeDe(lingua));
    nav.resize(1280, 720);
    // The home page is the bottom route of the stack. Tests recognise it by its content being
    // inicio when they close everything above it, and it counts as one in the number of routes.
    [[maybe_unused]] auto home = nav.empurrar(std::make_unique<RotaPagina>(inicio, OpcoesPagina{.transicao = Transicao::nenhuma()}));
    nav.show();
    amb.logar({{"perfil", {{"id", "j1"}, {"nome", "Eu"}}}});
    jogo.lingua = QString::fromLatin1(lingua);
    // Successful actions also make the app read /estado, so that route needs an answer even in
    // tests that look just at the friends.
    amb.servidor.responder("GET", "/estado", Resposta::json(200, {{"perfil", {{"id", "j1"}}}}));
    amb.servidor.responder("GET", "/amigos", Resposta::json(200, documentoAmigosTela()));
  }
  // Closes the routes above home while the game state and the fake server still exist, then turns
  // the event loop for 30 ms so that work left by the closing runs before the members go.
  ~Amigos() override {
    nav.fecharAte([this](const Rota& r) { return r.conteudo() == inicio; });
    girar(30ms);
    animacoes::definirDesligadas(std::nullopt);
  }
  // Looks just inside the top route, so it gives null while another route, such as the
  // confirmation question, lies above the friends screen.
  TelaAmigos* tela() const { return nav.topo() ? nav.topo()->findChild<TelaAmigos*>() : nullptr; }
  // Opens the screen through the app's own navigation and returns once the document has arrived
  // and the rows are built. It waits for data, so a test where the document fails has to open the
  // screen itself. It returns a value, and gtest's ASSERT macros need a void function, hence the
  // EXPECT.
  TelaAmigos* abrir() {
    [[maybe_unused]] auto t = Nav::amigos(inicio, jogo);
    EXPECT_TRUE(esperarAte([&] { return tela() && tela()->carregador()->dados(); }));
    assentar();
    return tela();
  }
  // Waits for a pending rebuild to finish, then gives the loop a few more milliseconds. Call it
  // after anything that changes the lists and before looking up rows, because a rebuild replaces
  // the widgets and pointers taken earlier no longer belong to the screen.
  void assentar() {
    ASSERT_TRUE(esperarAte([&] { return !tela()->reconstrucaoPendente(); }));
    girar(5ms);
  }
  // Names of the current tab in display order, so comparing the result checks content and order
  // together; search results are not included.
  QStringList nomes() const {
    QStringList r;
    for (auto* l : tela()->linhasAba()) r << l->nome();
    return r;
  }
  // Finds a row by its exact name, first in the current tab and then in the search results. If
  // both hold the same name, the tab's row wins.
  amigos::LinhaJogador* linha(const QString& nome) const {
    for (auto* l : tela()->linhasAba())
      if (l->nome() == nome) return l;
    for (auto* l : tela()->linhasResultados())
      if (l->nome() == nome) return l;
    return nullptr;
  }
  // The row's button labelled `rotulo`.
  amigos::BotaoMini* mini(const QString& nome, const QString& rotulo) const {
    // A missing row and a missing label both end in null, so callers that assert on the result
    // catch either one.
    auto* l = linha(nome);
    if (!l) return nullptr;
    for (QWidget* w : l->acoes())
      if (auto* b = qobject_cast<amigos::BotaoMini*>(w); b && b->paramsMini().rotulo == rotulo) return b;
    return nullptr;
  }
  // Types the text as given, spaces included, and taps the search button. The button is looked up
  // on each call because a rebuild may have replaced the one from the last search.
  void buscar(const QString& texto) {
    tela()->campoBusca()->editor()->setText(texto);
    apoio::tocar(tela()->findChild<BotaoVorane*>(QStringLiteral("amigos-buscar")));
  }
  QString toast() const { return componentes::toastAtual() ? componentes::toastAtual()->accessibleName() : QString(); }
  // Number of document loads since the server's log was last cleared, or since the start if it was
  // not.
  std::size_t leituras() const { return amb.servidor.pedidosPara("GET", "/amigos").size(); }

  // The order of these members matters. jogo refers into amb, so amb is built first; nav comes
  // later and is therefore destroyed first, while the state its screens use is still alive.
  apoio::AmbienteJogo amb;
  Jogo& jogo = amb.jogo;
  Navegador nav;
  QWidget* inicio = new QWidget;
};

TEST_F(Amigos, ConvidadoEResponsavelMostramSoOAviso) {
  struct Caso {
    Json doc;
    const char* nome;
    const char* texto;
    bool botao;
  };
  // The first case sets both flags and expects the account notice, so linking comes before the
  // guardian. In the second, precisa_vincular is the number 1 rather than true and does not count,
  // so the guardian notice shows; it also sends friends, which must stay hidden.
  for (const Caso& c : {Caso{{{"precisa_vincular", true}, {"precisa_responsavel", true}}, "amigos-convidado",
                             "Friends and gifts need a linked account (Google, Facebook, Apple or e-mail).", true},
                        Caso{{{"precisa_vincular", 1}, {"precisa_responsavel", true}, {"amigos", documentoAmigosTela()["amigos"]}}, "amigos-responsavel",
                             "Interaction with other players stays off until a guardian allows it.", false}}) {
    SCOPED_TRACE(c.nome);
    amb.servidor.responder("GET", "/amigos", Resposta::json(200, c.doc));
    TelaAmigos* t = abrir();
    auto* vazio = t->findChild<EstadoVazio*>(QString::fromLatin1(c.nome));
    ASSERT_NE(vazio, nullptr);
    EXPECT_EQ(vazio->texto(), QString::fromLatin1(c.texto));
    // The notice shows whole: its text has the height of all its lines.
    for (auto* texto : vazio->findChildren<TextoVorane*>())
      if (texto->texto() == vazio->texto()) {
        // heightForWidth gives the height the wrapped text needs at its present width; a smaller
        // label would cut off the last lines.
        EXPECT_GE(texto->height(), texto->heightForWidth(texto->width()));
      }
    EXPECT_TRUE(t->linhasAba().empty());
    EXPECT_FALSE(t->campoBusca()->isVisible());
    apoio::salvarTela(nav, "amigos", c.botao ? "convidado" : "responsavel", "en");
    if (c.botao) {
      EXPECT_EQ(vazio->icone(), Gx::cadeado);
      ASSERT_NE(vazio->botao(), nullptr);
      EXPECT_EQ(vazio->botao()->params().rotulo, "Link now");
      apoio::tocar(vazio->botao());
      ASSERT_TRUE(esperarAte([&] { return nav.topo() && nav.topo()->findChild<TelaConfiguracoes*>(); }));
      EXPECT_EQ(nav.topo()->findChild<TelaConfiguracoes*>()->secao, TelaConfiguracoes::secaoConta);
    } else {
      EXPECT_EQ(vazio->icone(), Gx::escudo);
      EXPECT_EQ(vazio->botao(), nullptr);
    }
    // Back to home, dropping the settings page too if it was opened, so that the next case loads
    // its own document in a new screen.
    nav.fecharAte([this](const Rota& r) { return r.conteudo() == inicio; });
    girar(20ms);
  }
}

TEST_F(Amigos, CodigoVaiParaAreaDeTransferencia) {
  TelaAmigos* t = abrir();
  // Leaves time for an unwanted second load to reach the server before the count is checked.
  girar(30ms);
  EXPECT_EQ(leituras(), 1u);  // one load on opening
  auto* cartao = t->findChild<amigos::CartaoCodigo*>();
  ASSERT_NE(cartao, nullptr);
  EXPECT_EQ(cartao->codigo, "AB12CD");
  EXPECT_EQ(cartao->nomeAcessivel(), "My code: AB12CD. Copy");
  // A known earlier text makes sure the code found afterwards was put there by the tap.
  QGuiApplication::clipboard()->setText("antes");
  apoio::tocar(cartao);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "AB12CD");
  EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->hasHtml(), false);
  EXPECT_EQ(toast(), "Copied!");
  EXPECT_EQ(t->findChild<QWidget*>(QStringLiteral("amigos-esquerda"))->width(), TelaAmigos::larguraEsquerda);

  // Without a code the card shows a dash.
  amb.servidor.responder("GET", "/amigos", Resposta::json(200, {{"amigos", Json::array()}}));
  // Runs the reload to its end; the card is then looked up anew, since the rebuild may have
  // replaced the one held above.
  executar(t->carregador()->recarregar());
  assentar();
  EXPECT_EQ(t->findChild<amigos::CartaoCodigo*>()->codigo, QString::fromUtf8("—"));
}

TEST_F(Amigos, BuscaPorCodigoOuNome) {
  TelaAmigos* t = abrir();
  amb.servidor.responder("POST", "/amigos/adicionar", Resposta::json(200, {{"status", "pendente"}}));
  amb.servidor.responder("GET", "/amigos/buscar", Resposta::json(200, {{"resultados", Json::array()}}));
  struct Caso {
    const char* texto;
    const char* codigo;  // sent as a code
    const char* q;       // searched as a name
    const char* alvo;    // the query as sent
  };
  // The text is trimmed first, then sent as a code if it has 6 to 10 characters, all capital ASCII
  // letters or digits. The cases sit on the edges: 6 and 10 characters are codes, while 5 and 11,
  // lower case and an accented capital are name searches. " a " trims to one character, too short
  // for a search, so nothing is sent.
  for (const Caso& c : {Caso{"AB12CD", "AB12CD", nullptr, nullptr},
                        Caso{"  123456  ", "123456", nullptr, nullptr},
                        Caso{"ABCDEFGH12", "ABCDEFGH12", nullptr, nullptr},
                        Caso{"ab12cd", nullptr, "ab12cd", "q=ab12cd"},
                        Caso{"AB12C", nullptr, "AB12C", "q=AB12C"},
                        Caso{"AB12CD12345", nullptr, "AB12CD12345", "q=AB12CD12345"},
                        Caso{"Ábcdef", nullptr, "Ábcdef", "q=%C3%81bcdef"},
                        Caso{"Ana & Bia=1", nullptr, "Ana & Bia=1", "q=Ana%20%26%20Bia%3D1"},
                        Caso{" a ", nullptr, nullptr, nullptr},
                        Caso{"", nullptr, nullptr, nullptr}}) {
    SCOPED_TRACE(c.texto);
    // The reload after the last case settles first: on a slow build its answer can still be on its
    // way, and the rebuild it causes replaces the search button the next tap would find.
    ASSERT_TRUE(esperarAte([&] { return !t->ocupado() && !t->reconstrucaoPendente(); }));
    // The first check can pass before a late answer has arrived, so the loop runs a while and the
    // same check is made again.
    girar(100ms);
    ASSERT_TRUE(esperarAte([&] { return !t->ocupado() && !t->reconstrucaoPendente(); }));
    // Cleared for each case, so the counts below belong to this input alone.
    amb.servidor.limparRegistro();
    buscar(QString::fromUtf8(c.texto));
    if (c.codigo) {
      // A code add is followed by one reload of the document. The load is waited for as well,
      // because the screen is also not busy before the request has started.
      ASSERT_TRUE(esperarAte([&] { return !t->ocupado() && leituras() == 1; }));
      const auto posts = amb.servidor.pedidosPara("POST", "/amigos/adicionar");
      ASSERT_EQ(posts.size(), 1u);
      EXPECT_EQ(posts[0].json(), Json({{"codigo", c.codigo}}));
      EXPECT_EQ(toast(), "Friend request sent!");
    } else if (c.q) {
      ASSERT_TRUE(esperarAte([&] { return !amb.servidor.pedidosPara("GET", "/amigos/buscar").empty(); }));
      const auto p = amb.servidor.pedidosPara("GET", "/amigos/buscar")[0];
      // The decoded value shows what the server understands, and the raw target below shows how it
      // travelled. In "Ana & Bia=1" the & and = must be encoded, or the query would split into
      // other parameters; the space goes as %20, not as a plus sign.
      EXPECT_EQ(p.consulta.queryItemValue("q", QUrl::FullyDecoded), QString::fromUtf8(c.q));
      EXPECT_TRUE(p.alvo.endsWith(QByteArray("?") + c.alvo)) << p.alvo.toStdString();
      EXPECT_TRUE(amb.servidor.pedidosPara("POST", "/amigos/adicionar").empty());
      ASSERT_TRUE(esperarAte([&] { return toast() == "Nobody found."; }));
    } else {
      // There is no event to wait for when nothing should be sent, so a short pause gives a wrong
      // request the chance to show up.
      girar(30ms);
      EXPECT_TRUE(amb.servidor.pedidosPara("POST", "/amigos/adicionar").empty());
      EXPECT_TRUE(amb.servidor.pedidosPara("GET", "/amigos/buscar").empty());
    }
    // The field keeps its text.
    EXPECT_EQ(t->campoBusca()->editor()->text(), QString::fromUtf8(c.texto));
    girar(5ms);
  }
}

TEST_F(Amigos, ResultadosDaBuscaMaisNovaFicam) {
  TelaAmigos* t = abrir();
  // Each query gets a result named after it, so the row tells which search it came from. The stray
  // 3 is not an object and must be dropped, which is why one result is expected, not two.
  amb.servidor.responderCom("GET", "/amigos/buscar", [](const apoio::Pedido& p) {
    const QString q = p.consulta.queryItemValue("q", QUrl::FullyDecoded);
    const Json r = {{"resultados", Json::array({{{"id", "r-" + q.toStdString()}, {"nome", "Result " + q.toStdString()}}, 3})}};
    if (q == "lenta") return Resposta::json(200, r).segura("lenta");
    return Resposta::json(200, r);
  });
  buscar("lenta");
  // The slow search has to be waiting at the server before the second one starts; otherwise the
  // order of the two would not be certain.
  ASSERT_TRUE(amb.servidor.esperarSegurados(1, "lenta"));
  buscar("rapida");
  ASSERT_TRUE(esperarAte([&] { return t->resultados().size() == 1; }));
  assentar();
  // The older answer now arrives last. The pause lets it be processed, and the row must still be
  // the one from "rapida".
  ASSERT_TRUE(amb.servidor.liberar("lenta"));
  girar(60ms);
  assentar();
  ASSERT_EQ(t->linhasResultados().size(), 1u);
  EXPECT_EQ(t->linhasResultados()[0]->nome(), "Result rapida");
  EXPECT_FALSE(t->linhasResultados()[0]->presenca);
  apoio::salvarTela(nav, "amigos", "busca", "en");

  // Adding from the results: {id}; a code add keeps the results; an empty answer clears them.
  amb.servidor.responder("POST", "/amigos/adicionar", Resposta::json(200, {{"status", "amigos"}}));
  apoio::tocar(mini("Result rapida", "Add"));
  ASSERT_TRUE(esperarAte([&] { return !t->ocupado() && toast() == "You are now friends!"; }));
  EXPECT_EQ(amb.servidor.pedidosPara("POST", "/amigos/adicionar").back().json(), Json({{"id", "r-rapida"}}));
  buscar("ZZ99ZZ");
  // The expected toast has the same text as the one from the previous add, so the second POST is
  // waited for instead of the toast.
  ASSERT_TRUE(esperarAte([&] { return amb.servidor.pedidosPara("POST", "/amigos/adicionar").size() == 2; }));
  ASSERT_TRUE(esperarAte([&] { return !t->ocupado(); }));
  EXPECT_EQ(toast(), "You are now friends!");
  assentar();
  EXPECT_EQ(t->linhasResultados().size(), 1u);
  // A failed search keeps the results.
  amb.servidor.responderUmaVez("GET", "/amigos/buscar", Resposta::json(500, {{"codigo", "x"}}));
  buscar("outra");
  // The exact error text is not the point here; a toast other than the last one shows that the
  // failure was handled.
  ASSERT_TRUE(esperarAte([&] { return !toast().isEmpty() && toast() != "You are now friends!"; }));
  assentar();
  EXPECT_EQ(t->linhasResultados().size(), 1u);
}

TEST_F(Amigos, AbasListasESelos) {
  TelaAmigos* t = abrir();
  EXPECT_EQ(nomes(), QStringList({"Bia", "Caio Mendes", "<b>Duda</b>"}));
  auto* abas = t->findChild<Abas*>();
  ASSERT_NE(abas, nullptr);
  // The badge counts requests waiting for the player's answer: Edu counts and the sent one to Fer
  // does not, so it shows 1 although the tab has two rows.
  EXPECT_EQ(abas->abas()[1]->findChild<Selo*>()->contagem(), 1);
  // Friends: presence dot and coloured line; the name is plain text.
  EXPECT_EQ(linha("Bia")->subtitulo(), QString::fromUtf8("Lv 12 · BR · Online"));
  EXPECT_NE(linha("Bia")->bolinha(), nullptr);
  // Parts with no value are left out together with their separator. Caio has no country, and his
  // presence comes from em_partida because presenca is absent.
  EXPECT_EQ(linha("Caio Mendes")->subtitulo(), QString::fromUtf8("Lv 30 · In a match"));
  // The document gives this id as a number; the row turns it into text, and that text is what
  // later goes into the action requests.
  EXPECT_EQ(linha("Caio Mendes")->id(), "22");
  EXPECT_EQ(linha("<b>Duda</b>")->subtitulo(), QString::fromUtf8("Lv 5 · PT · Offline"));
  EXPECT_EQ(linha("<b>Duda</b>")->bolinha(), nullptr);
  EXPECT_EQ(linha("<b>Duda</b>")->textoNome()->texto(), "<b>Duda</b>");
  EXPECT_EQ(linha("Bia")->botaoAvatar()->nomeAcessivel(), "Bia. View profile");
  // The gift sent today: check glyph, disabled.
  auto* enviado = mini("Caio Mendes", "Gift sent!");
  ASSERT_NE(enviado, nullptr);
  EXPECT_EQ(enviado->glifo(), Gx::check);
  EXPECT_FALSE(enviado->ativo());
  EXPECT_EQ(enviado->toolTip(), "Gift sent!");
  auto* convidar = mini("Bia", "Invite Bia to the team");
  ASSERT_NE(convidar, nullptr);
  EXPECT_EQ(convidar->nomeAcessivel(), "Invite Bia to the team");
  EXPECT_TRUE(mini("Bia", "Send gift")->ativo());

  t->escolherAba(1);
  assentar();
  EXPECT_EQ(nomes(), QStringList({"Edu", "Fer"}));
  EXPECT_NE(t->findChild<TituloSecao*>(QStringLiteral("amigos-enviados")), nullptr);
  EXPECT_EQ(linha("Fer")->subtitulo(), "Awaiting reply");
  EXPECT_EQ(linha("Edu")->subtitulo(), "Lv 4");
  // Rows that do not show presence use this fixed colour in place of one chosen by presence.
  EXPECT_EQ(linha("Edu")->corSubtitulo().rgba(), 0xFF9DB3C6u);
  t->escolherAba(2);
  assentar();
  EXPECT_EQ(nomes(), QStringList({"Gabi"}));

  // The tab survives a reload; the empty states.
  amb.servidor.responder("GET", "/amigos", Resposta::json(200, {{"enviados", documentoAmigosTela()["enviados"]}}));
  executar(t->carregador()->recarregar());
  assentar();
  EXPECT_EQ(t->aba(), 2);
  EXPECT_EQ(t->findChild<EstadoVazio*>(QStringLiteral("amigos-vazio"))->texto(), "No suggestions right now.");
  t->escolherAba(1);
  assentar();
  EXPECT_EQ(nomes(), QStringList({"Fer"}));  // sent without incoming: the section, no empty state
  EXPECT_EQ(t->findChild<EstadoVazio*>(QStringLiteral("amigos-vazio")), nullptr);
  t->escolherAba(0);
  assentar();
  EXPECT_EQ(t->findChild<EstadoVazio*>(QStringLiteral("amigos-vazio"))->texto(),
            "No friends yet. Share your code or add someone from suggestions.");
  amb.servidor.responder("GET", "/amigos", Resposta::json(200, Json::object()));
  executar(t->carregador()->recarregar());
  t->escolherAba(1);
  assentar();
  EXPECT_EQ(t->findChild<EstadoVazio*>(QStringLiteral("amigos-vazio"))->texto(), "No pending requests.");
}

TEST_F(Amigos, AcoesUmaVezMesmoComToqueDuplo) {
  TelaAmigos* t = abrir();
  // The 30 ms delay keeps each action running long enough for the second tap to fall within it and
  // for the spinner to be seen.
  for (const char* c : {"/amigos/responder", "/amigos/remover", "/amigos/presente"})
    amb.servidor.responder("POST", c, Resposta::json(200, {{"ok", true}}).apos(30ms));
  struct Caso {
    int aba;
    const char* nome;
    const char* rotulo;
    const char* caminho;
    Json corpo;
    const char* toast;  // "" for none
    bool confirmar;
  };
  // The server keeps answering with the same document, so an action does not remove its row, and
  // Edu can be accepted in one case and declined in the next. Caio's id is expected as the string
  // "22" although the document holds a number.
  for (const Caso& c : {Caso{1, "Edu", "Accept", "/amigos/responder", {{"id", "p1"}, {"aceitar", true}}, "You are now friends!", false},
                        Caso{1, "Edu", "Decline", "/amigos/responder", {{"id", "p1"}, {"aceitar", false}}, "", false},
                        Caso{1, "Fer", "Cancel", "/amigos/remover", {{"id", "e1"}}, "", false},
                        Caso{0, "Bia", "Send gift", "/amigos/presente", {{"id", "a1"}}, "Gift sent!", false},
                        Caso{0, "Caio Mendes", "Remove friend", "/amigos/remover", {{"id", "22"}}, "", true}}) {
    SCOPED_TRACE(std::string(c.nome) + " " + c.rotulo);
    t->escolherAba(c.aba);
    assentar();
    amb.servidor.limparRegistro();
    // A marker toast. Cases without a message expect "-" to be still there, which also keeps a
    // toast from the previous case from passing for this one's.
    componentes::toast(t, QStringLiteral("-"));
    auto* b = mini(QString::fromUtf8(c.nome), QString::fromUtf8(c.rotulo));
    ASSERT_NE(b, nullptr);
    // Both taps are sent before the test waits for any answer, as in a quick double tap; a single
    // POST is expected in the end.
    apoio::tocar(b);
    apoio::tocar(b);
    if (c.confirmar) {
      girar(40ms);
      BotaoVorane* sim = nullptr;
      // The confirm button is recognised by its danger style, so the search does not depend on the
      // wording of the question.
      for (auto* s : nav.topo()->findChildren<BotaoVorane*>())
        if (s->params().estilo == EstiloBotao::perigo) sim = s;
      ASSERT_NE(sim, nullptr);
      // Home, friends and the question make three routes; a second question from the double tap
      // would make four.
      EXPECT_EQ(nav.rotas().size(), 3u);  // one question only
      apoio::tocar(sim);
      apoio::tocar(sim);
    }
    // While it runs the tapped button shows the spinner.
    ASSERT_TRUE(esperarAte([&] {
      // The action rebuilds the rows, so the button is found again by name and label instead of
      // through b. While a rebuild is pending the rows are left alone.
      auto* g = tela()->reconstrucaoPendente() ? nullptr : mini(QString::fromUtf8(c.nome), QString::fromUtf8(c.rotulo));
      return g && g->paramsMini().carregando;
    }));
    EXPECT_TRUE(t->ocupado());
    EXPECT_NE(mini(QString::fromUtf8(c.nome), QString::fromUtf8(c.rotulo))->findChild<GiroVorane*>(), nullptr);
    ASSERT_TRUE(esperarAte([&] { return !t->ocupado(); }));
    const auto posts = amb.servidor.pedidosPara("POST", QString::fromLatin1(c.caminho));
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].json(), c.corpo);
    // The document is read once after the action, not once for each tap.
    EXPECT_EQ(leituras(), 1u);
    EXPECT_EQ(toast(), *c.toast ? QString::fromUtf8(c.toast) : QStringLiteral("-"));
    // This read may come after the screen has stopped being busy, so it is waited for and not just
    // checked.
    EXPECT_TRUE(esperarAte([&] { return !amb.servidor.pedidosPara("GET", "/estado").empty(); }));
  }
}

TEST_F(Amigos, ErroDeAcaoMantemAsListas) {
  TelaAmigos* t = abrir();
  amb.servidor.responder("POST", "/amigos/presente", Resposta::json(409, {{"codigo", "presente_ja_enviado"}}));
  amb.servidor.limparRegistro();
  apoio::tocar(mini("Bia", "Send gift"));
  // Waits for the POST too, since the screen is not busy before the action starts either.
  ASSERT_TRUE(esperarAte([&] { return !amb.servidor.pedidosPara("POST", "/amigos/presente").empty() && !t->ocupado(); }));
  assentar();
  EXPECT_EQ(toast(), Textos("en").erro("presente_ja_enviado"));
  EXPECT_EQ(leituras(), 0u);
  EXPECT_EQ(nomes(), QStringList({"Bia", "Caio Mendes", "<b>Duda</b>"}));
  EXPECT_TRUE(mini("Bia", "Send gift")->ativo());

  // The document failing: the loader's error state with retry.
  amb.servidor.responder("GET", "/amigos", Resposta::json(500, {{"codigo", "x"}}));
  nav.fecharAte([this](const Rota& r) { return r.conteudo() == inicio; });
  girar(20ms);
  // Opened without abrir(), which would wait for data that does not come here.
  [[maybe_unused]] auto u = Nav::amigos(inicio, jogo);
  ASSERT_TRUE(esperarAte([&] { return tela() && tela()->carregador()->erro(); }));
  EXPECT_NE(qobject_cast<EstadoErro*>(tela()->carregador()->vista()), nullptr);
}

TEST_F(Amigos, TrocaDeIdiomaRecarregaEMantemAbaECampo) {
  TelaAmigos* t = abrir();
  t->escolherAba(1);
  assentar();
  t->campoBusca()->editor()->setText("abc");
  const std::size_t antes = leituras();
  jogo.lingua = "pt";
  emit jogo.mudou();
  // The server logs the request before its answer reaches the screen, so the count alone is not
  // enough; the data has to be there as well.
  ASSERT_TRUE(esperarAte([&] { return leituras() == antes + 1 && t->carregador()->dados(); }));
  assentar();
  EXPECT_EQ(t->aba(), 1);
  EXPECT_EQ(t->campoBusca()->editor()->text(), "abc");
  EXPECT_TRUE(t->campoBusca()->isVisible());
  EXPECT_EQ(t->campoBusca()->decoracao().rotulo, QString::fromUtf8("Código ou nome"));
  ASSERT_NE(linha("Fer"), nullptr);
  EXPECT_EQ(linha("Fer")->subtitulo(), "Aguardando resposta");
  // Another change of the app state does not load again.
  emit jogo.mudou();
  // jogo.mudou fires for changes of many kinds. With the language unchanged, the pause must pass
  // without another load.
  girar(30ms);
  EXPECT_EQ(leituras(), antes + 1);
}

// A list at its bound of 500 friends: the rows arrive a batch per turn of the event loop (the
// screen answers at once), all of them in the server's order, and a rebuild after an action
// keeps the list where it was scrolled to.
TEST_F(Amigos, QuinhentosAmigosChegamAosPoucosEmOrdem) {
  Json lista = Json::array();
  // Zero padding gives P000 to P499, so a row out of place is easy to spot in the name list.
  for (int i = 0; i < 500; ++i) lista.push_back({{"id", "a" + std::to_string(i)}, {"nome", QString::asprintf("P%03d", i).toStdString()}});
  amb.servidor.responder("GET", "/amigos", Resposta::json(200, {{"amigos", lista}}));
  TelaAmigos* t = abrir();
  auto* area = t->findChild<QScrollArea*>(QStringLiteral("amigos-lista"));
  ASSERT_NE(area, nullptr);
  MontagemEmLotes* m = montagemDe(area->widget());
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->quantidade(), 500);
  // Choosing the tab that is already open still rebuilds the list, which is how this test gets a
  // rebuild without changing the data.
  t->escolherAba(0);
  // assentar() is avoided here: its extra milliseconds would let more batches in, and the check
  // below needs to see the list partly built.
  ASSERT_TRUE(esperarAte([&] { return !t->reconstrucaoPendente(); }));
  area = t->findChild<QScrollArea*>(QStringLiteral("amigos-lista"));
  m = montagemDe(area->widget());
  EXPECT_LT(m->feitos(), 500) << "a rebuild does not make every row in one turn";
  ASSERT_TRUE(esperarAte([&] { return m->completa(); }));
  girar(10ms);
  QStringList esperados;
  for (int i = 0; i < 500; ++i) esperados << QString::asprintf("P%03d", i);
  EXPECT_EQ(nomes(), esperados);

  // Ten pixels short of the end, so a list that merely jumped to its bottom would not pass. The
  // position also lies beyond what the first rows cover, so it can be restored just when enough
  // rows exist.
  area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum() - 10);
  const int rolado = area->verticalScrollBar()->value();
  // Makes sure the list really has its full height; with a short one, keeping the position would
  // prove little.
  ASSERT_GT(rolado, 10000);
  t->escolherAba(0);
  ASSERT_TRUE(esperarAte([&] {
    // The old area is compared by address and not used again, since the rebuild may have deleted
    // it.
    auto* nova = t->findChild<QScrollArea*>(QStringLiteral("amigos-lista"));
    return !t->reconstrucaoPendente() && nova && nova != area && montagemDe(nova->widget())->completa();
  }));
  girar(20ms);
  EXPECT_EQ(t->findChild<QScrollArea*>(QStringLiteral("amigos-lista"))->verticalScrollBar()->value(), rolado);
}

TEST(AmigosLinha, NivelPresencaESubtitulo) {
  apoio::AmbienteJogo amb;
  amb.jogo.lingua = "pt";
  struct Caso {
    Json jogador;
    bool presenca;
    const char* subtitulo;
    bool bolinha;
  };
  // A level that is missing, text, negative or far too large reads as 1, while 2500 is kept and
  // grouped in the Portuguese way as 2.500. An explicit presenca beats the online flag, so
  // "offline" with online true stays Offline. With presence turned off there is neither the word
  // nor the dot, whatever the data says.
  for (const Caso& c : {Caso{{{"id", "x"}, {"nome", "Sem nível"}}, false, "Nv 1", false},
                        Caso{{{"id", "x"}, {"nivel", "9"}}, false, "Nv 1", false},
                        Caso{{{"id", "x"}, {"nivel", 1e12}}, false, "Nv 1", false},
                        Caso{{{"id", "x"}, {"nivel", -3}}, false, "Nv 1", false},
                        Caso{{{"id", "x"}, {"nivel", 2500}, {"pais", "BR"}}, false, "Nv 2.500 · BR", false},
                        Caso{{{"id", "x"}, {"presenca", "offline"}, {"online", true}}, true, "Nv 1 · Offline", false},
                        Caso{{{"id", "x"}, {"online", true}}, true, "Nv 1 · Online", true},
                        Caso{{{"id", "x"}, {"presenca", "procurando"}}, true, "Nv 1 · Procurando partida", true},
                        Caso{{{"id", "x"}, {"presenca", "ausente"}}, false, "Nv 1", false}}) {
    SCOPED_TRACE(c.jogador.dump());
    amigos::LinhaJogador linha(c.jogador, amb.jogo, {}, c.presenca);
    EXPECT_EQ(linha.subtitulo(), QString::fromUtf8(c.subtitulo));
    EXPECT_EQ(linha.bolinha() != nullptr, c.bolinha);
    const QColor cor = c.presenca ? convite_grupo::corPresenca(c.jogador) : QColor::fromRgba(0xFF9DB3C6);
    EXPECT_EQ(linha.corSubtitulo(), cor);
    EXPECT_EQ(linha.avatar()->params().tamanho, 44);
    EXPECT_TRUE(linha.avatar()->params().cabecalhos.empty());
  }
  // The photo: the small one first; a given subtitle replaces the computed one.
  amigos::LinhaJogador foto({{"id", "x"}, {"foto_url", "https://a.example/g.png"}, {"foto_mini_url", "https://a.example/p.png"}}, amb.jogo,
                            {}, false, QStringLiteral("Aguardando"));
  EXPECT_EQ(foto.avatar()->params().fotoUrl, "https://a.example/p.png");
  EXPECT_EQ(foto.subtitulo(), "Aguardando");
  EXPECT_TRUE(amigos::ehCodigo("AB12CD"));
  // É is a capital letter but not an ASCII one, so a check based on Unicode letters would wrongly
  // accept this text.
  EXPECT_FALSE(amigos::ehCodigo(QString::fromUtf8("AB12CÉ")));
}

TEST(AmigosListas, SoMapasEAteOLimite) {
  Json enorme = Json::array();
  // Multiples of 3 become plain numbers and the rest objects, so two entries in three can be kept.
  for (int i = 0; i < 100'000; ++i) enorme.push_back(i % 3 ? Json{{"id", i}} : Json(i));
  const Json doc{{"amigos", enorme}, {"pedidos", "x"}, {"enviados", Json::object()}, {"sugestoes", Json::array({1, "a", nullptr})}};
  const std::vector<Json> amigosLidos = amigos::listaDe(doc, "amigos");
  // The limit applies to entries read, not to objects kept. Indexes 0 to 499 hold 167 multiples of
  // 3, which leaves 333 objects, the last with id 499. A limit on kept objects would give 500.
  EXPECT_EQ(amigosLidos.size(), 333u);  // the objects among the first 500 entries
  EXPECT_EQ(amigosLidos.back(), Json({{"id", 499}}));
  // Text, an object, an array without objects and a missing key all give an empty list instead of
  // an error.
  for (const char* chave : {"pedidos", "enviados", "sugestoes", "ausente"}) EXPECT_TRUE(amigos::listaDe(doc, chave).empty()) << chave;
  EXPECT_TRUE(amigos::listaDe(Json::array(), "amigos").empty());
  // The clubs reader has a smaller bound: indexes 0 to 199 hold 67 multiples of 3, and 200 minus
  // 67 is 133.
  EXPECT_EQ(clubes::mapasDe({{"lista", enorme}}, "lista").size(), 133u);  // the objects among the first 200
}

// The screens people look at, in three languages.
class AmigosIdioma : public Amigos, public ::testing::WithParamInterface<const char*> {
protected:
  // gtest sets the parameter before it builds the fixture, so it can be read here and the language
  // is in place before the home page is shown.
  AmigosIdioma() : Amigos(GetParam()) {}
};

TEST_P(AmigosIdioma, Fotos) {
  const QString lingua = QString::fromLatin1(GetParam());
  // A long name and a Japanese one, to show in the pictures how the narrow results column copes
  // with both.
  amb.servidor.responder("GET", "/amigos/buscar",
                         Resposta::json(200, {{"resultados", Json::array({{{"id", "r1"}, {"nome", "Rafaela Albuquerque Montenegro"}, {"nivel", 41}},
                                                                          {{"id", "r2"}, {"nome", "りんご"}, {"nivel", 2}, {"pais", "JP"}}})}}));
  TelaAmigos* t = abrir();
  buscar("Ra");
  ASSERT_TRUE(esperarAte([&] { return t->resultados().size() == 2; }));
  assentar();
  const QImage img = apoio::salvarTela(nav, "amigos", "amigos", lingua);
  // A friend row is painted on its plate, unlike the far corner of the background.
  auto* bia = linha("Bia");
  ASSERT_NE(bia, nullptr);
  // Compares a point near the top of the row, at half its width, with one 5 pixels from the
  // window's bottom right corner. Equal colours would mean the plate was not painted.
  EXPECT_NE(img.pixelColor(bia->mapTo(&nav, QPoint(bia->width() / 2, 8))), img.pixelColor(1275, 715));
  // Nothing of the left column is wider than it.
  for (auto* b : t->findChild<QWidget*>(QStringLiteral("amigos-coluna"))->findChildren<BotaoVorane*>())
    EXPECT_LE(b->mapTo(t, QPoint(b->width(), 0)).x(), t->findChild<QWidget*>(QStringLiteral("amigos-esquerda"))->mapTo(t, QPoint(TelaAmigos::larguraEsquerda, 0)).x());
  t->escolherAba(1);
  assentar();
  apoio::salvarTela(nav, "amigos", "pedidos", lingua);
  t->escolherAba(2);
  assentar();
  apoio::salvarTela(nav, "amigos", "sugestoes", lingua);
  // From here on the open screen is reloaded into each notice, so the change from full lists to a
  // notice is exercised too, unlike in the test that opens the screen anew each time.
  amb.servidor.responder("GET", "/amigos", Resposta::json(200, {{"precisa_vincular", true}}));
  executar(t->carregador()->recarregar());
  assentar();
  apoio::salvarTela(nav, "amigos", "convidado", lingua);
  amb.servidor.responder("GET", "/amigos", Resposta::json(200, {{"precisa_responsavel", true}}));
  executar(t->carregador()->recarregar());
  assentar();
  apoio::salvarTela(nav, "amigos", "responsavel", lingua);
}

INSTANTIATE_TEST_SUITE_P(Linguas, AmigosIdioma, ::testing::Values("pt", "en", "ja"));

}  // namespace
