// The console's accounts tab, player card, staff gift, the card's staff actions and the
// sanctions panel against the fake server, with the ordered JSON bodies it records: the search
// (trimmed, form-encoded, the newest answer winning), the card's path with an encoded id and its
// rows, the gift (unreadable amounts refused, one send per press, the same id on a retry), the
// currency write kept until accepted, the ledger preview then apply, the sanction hours and the
// kept body, declined confirmations sending nothing; with pictures of the card, the panels and
// the sanctions form.
#include "src/telas/admin/contas.hpp"
#include "src/telas/admin/ficha_admin_foto.hpp"
#include "src/telas/admin/sancoes.hpp"
#include "src/telas/admin/tela_admin.hpp"

#include "src/estado/jogo.hpp"
#include "src/l10n/i18n_central.hpp"
#include "src/navegacao/nav.hpp"
#include "ui/kit/animacoes.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/navegador.hpp"

#include "apoio/ambiente_jogo.hpp"
#include "apoio/impressao.hpp"
#include "apoio/kit.hpp"
#include "apoio/tarefas.hpp"
#include "apoio/telas.hpp"

#include <QDateTime>
#include <QLineEdit>
#include <QScrollArea>

#include <gtest/gtest.h>

namespace {

using apoio::Resposta;
using apoio::esperarAte;
using apoio::executar;
using apoio::girar;
using namespace std::chrono_literals;

// Each flag is the JSON boolean true. The type matters: a test below puts the string "true" in one
// flag and the number 1 in another, and expects both to count as not granted. It returns a fresh
// object, so a test can change its copy and pass it to identidade().
Json podeCompleto() {
  Json p = Json::object();
  for (const char* f : {"jogadores", "presente", "presente_bonus", "suspender", "moedas", "moedas_remover", "moedas_recalcular", "fotos_reverter",
                        "liveops_sancoes"})
    p[f] = true;
  return p;
}

// Three entries, but only two usable ones: the bare string "lixo" must be skipped, so the tab ends
// with two rows, the count abrir() waits for. The two players differ on purpose: a text id that
// needs encoding against a numeric one, a null email against a filled one, and the origin as an
// object with "rotulo" against a plain "origem_conta" string.
Json resultados() {
  return {{"jogadores", Json::array({{{"public_id", "a/b?c"}, {"name", "Bia"}, {"email", Json()}, {"nivel", 12}, {"plataforma", "windows"},
                                      {"origem", {{"rotulo", "Loja"}}}},
                                     {{"public_id", 77}, {"name", "Caio"}, {"email", "caio@x.gg"}, {"nivel", 3}, {"suspended_at", "2026-01-02T10:00:00Z"},
                                      {"origem_conta", "convite"}},
                                     "lixo"})}};
}

// The player's card as the server sends it, with edge cases built in: a null amount on order 2,
// two "lumens" balances, a wallet entry that is no object, and mode and hero ids that do not
// exist. Changing a value here moves the expected texts in several tests.
Json ficha(bool suspenso = false) {
  Json compras = Json::array();
  // Eleven orders, one more than the ten rows the card is expected to show.
  for (int i = 1; i <= 11; ++i)
    compras.push_back({{"id", i}, {"sku", "pacote_" + std::to_string(i)}, {"canal", "loja"}, {"status", "pago"}, {"classe_compra", "real"},
                       {"amount_minor", i == 2 ? Json() : Json(1990)}, {"currency", "BRL"}});
  Json jogador = {{"public_id", "a/b?c"}, {"name", "Bia"}, {"nivel", 12}, {"email", Json()}, {"plataforma", "windows"}, {"canal", "desktop"},
                  {"created_at", "2025-12-01T12:00:00Z"}, {"last_seen_at", "2026-01-05T08:30:00Z"}, {"foto_ref", "f9"}};
  // The key is added only for a suspended player, so an active one has no "suspended_at" at all
  // rather than a null one.
  if (suspenso) jogador["suspended_at"] = "2026-01-06T00:00:00Z";
  return {{"jogador", jogador},
          {"origem", {{"rotulo", "Campanha"}}},
          {"carteira", Json::array({{{"currency", "lumens"}, {"balance", 1500}}, {{"currency", "lumens"}, {"balance", 2500}}, "x"})},
          {"compras", compras},
          {"partidas", Json::array({{{"created_at", "2026-01-04T20:00:00Z"}, {"modo", "modo_que_nao_existe"}, {"heroi", "heroi_que_nao_existe"},
                                     {"vitoria", true}, {"k", 7}, {"d", 2}, {"a", 9}, {"mvp", true}}})},
          {"avaliacao_loja", {{"minutosUso", 340}, {"diasUso", 6}, {"vezesPedido", 1}, {"ultimoPedidoEm", Json()}, {"tocouAvaliarEm", Json()}}}};
}

TEST(AdminContasRegras, CaminhosLinhasEPresente) {
  // Outer spaces are trimmed before encoding, while each inner space becomes its own "+", so the
  // two between the words give "ana++maria".
  EXPECT_EQ(contas::caminhoBusca(QStringLiteral("  ana  maria ")), "/admin/jogadores?q=ana++maria&limite=60");
  EXPECT_EQ(contas::caminhoBusca(QString()), "/admin/jogadores?q=&limite=60");
  // The id must stay one path segment: "/" becomes %2F and "?" becomes %3F. Left as they are, the
  // first would split the path and the second would start a query.
  EXPECT_EQ(contas::caminhoFicha(Json("a/b?c")), std::optional<QString>("/admin/jogador/a%2Fb%3Fc"));
  EXPECT_EQ(contas::caminhoFicha(Json(77)), std::optional<QString>("/admin/jogador/77"));
  // Usual percent-encoding leaves dots alone; here they are escaped too, so the path holds no bare
  // parent-directory segment.
  EXPECT_EQ(contas::caminhoFicha(Json("..")), std::optional<QString>("/admin/jogador/%2E%2E"));
  // Null, empty text, a boolean, a fraction and an object give no path at all, so there is nothing
  // to request. Whole numbers such as 77 above are accepted.
  for (const Json& ruim : {Json(), Json(""), Json(true), Json(1.5), Json::object()}) EXPECT_EQ(contas::caminhoFicha(ruim), std::nullopt) << ruim.dump();

  const Textos pt(QStringLiteral("pt"));
  // The auto copies the array out of the temporary that resultados() returns. A reference here
  // would dangle once the statement ends.
  const auto r = resultados()["jogadores"];
  EXPECT_EQ(contas::tituloResultado(r[0], pt), "Bia");
  // The null email turns into "Convidado", the guest label; the second player, who has an email,
  // shows it in the same place.
  EXPECT_EQ(contas::subtituloResultado(r[0], pt), "Convidado · Nv 12 · windows · Loja");
  EXPECT_EQ(contas::tituloResultado(r[1], pt), "Caio · Suspensa");
  EXPECT_EQ(contas::subtituloResultado(r[1], pt), "caio@x.gg · Nv 3 · convite");

  // amount_minor counts hundredths, so 1990 prints as 19.90. Order 2 has a null amount and loses
  // the currency along with the number, instead of showing BRL with nothing after it.
  EXPECT_EQ(contas::linhaCompra(ficha()["compras"][0]), "#1 pacote_1 · loja · pago · real · BRL 19.90");
  EXPECT_EQ(contas::linhaCompra(ficha()["compras"][1]), "#2 pacote_2 · loja · pago · real");
  // Unknown ids still give a name (the lookups' defaults).
  const QString partida = contas::linhaPartida(ficha()["partidas"][0], QStringLiteral("en"));
  // The score reads k/d/a, so k 7, d 2 and a 9 give 7/2/9. Only the end of the line is compared,
  // as the start depends on the fallback names.
  EXPECT_TRUE(partida.endsWith(" · V 7/2/9 MVP")) << partida.toStdString();
  // An empty mode or hero name would leave two separators side by side.
  EXPECT_FALSE(partida.contains(" ·  · "));

  // The rows are checked by position, so their order is part of what this test fixes.
  const auto linhas = contas::linhasFicha(ficha(), pt);
  ASSERT_EQ(linhas.size(), 6u);
  EXPECT_EQ(linhas[0].valor, "Convidado");
  EXPECT_EQ(linhas[1].valor, "Campanha");
  EXPECT_EQ(linhas[2].valor, "windows · desktop");
  // The fixture lists lumens twice, 1500 and then 2500. The later entry replaces the earlier one;
  // a sum would read 4.000. The dot is the Portuguese thousands separator.
  EXPECT_EQ(linhas[4].valor, "2.500");
  EXPECT_EQ(linhas[4].cor, 0xFF7FE7FFu);
  EXPECT_EQ(linhas[5].valor, "0");
  // The last row is taken with back() rather than by index, so the check holds however many rows a
  // suspended player's card has.
  EXPECT_EQ(contas::linhasFicha(ficha(true), pt).back().cor, 0xFFFF5D5Du);
  // Five fields fold into two rows: minutes, days and request count share the first, and the
  // second reads "not yet" because both dates in the fixture are null.
  const auto avaliacao = contas::fichaAvaliacao(ficha()["avaliacao_loja"], Textos(QStringLiteral("en")));
  ASSERT_EQ(avaliacao.size(), 2u);
  EXPECT_EQ(avaliacao[0].valor, "Played 340 min over 6 days · requested 1×");
  EXPECT_EQ(avaliacao[1].valor, "not yet");

  // The gift: amounts read as whole numbers of 0 or more; anything else sends nothing.
  const auto corpo = contas::corpoPresente({.para = "p1", .titulo = " Oi ", .motivo = " bug ", .lumens = " 12 ", .prismas = QStringLiteral("0")});
  ASSERT_TRUE(corpo);
  // The request id differs on each call, so it is checked for its length alone and then removed,
  // which lets the rest be compared as exact text.
  Json semId = *corpo;
  EXPECT_EQ(semId["requestId"].get<std::string>().size(), 20u);
  semId.erase("requestId");
  // Comparing the dump fixes the key order as well as the values. The title is trimmed and
  // repeated for pt, en and ja, and it also fills "texto" because no text was given. The "0" for
  // prismas adds no reward entry.
  EXPECT_EQ(semId.dump(),
            R"({"para":"p1","motivo":"bug","titulo":{"pt":"Oi","en":"Oi","ja":"Oi"},"texto":{"pt":"Oi","en":"Oi","ja":"Oi"},"recompensa":[{"tipo":"lumens","qtd":12}]})");
  // Zero is a valid amount: the gift still has a body, with an empty reward list. That differs
  // from an unreadable amount, which gives no body.
  EXPECT_EQ((*contas::corpoPresente({.lumens = "0"}))["recompensa"], Json::array());
  // The first four pairs break the lumens amount. The last two keep a good "3" and break prismas,
  // which shows that one bad amount stops the whole gift instead of dropping just that currency. A
  // nullopt for prismas means the field is absent and is no error.
  for (const auto& [l, p] : std::vector<std::pair<QString, std::optional<QString>>>{
           {"12x", std::nullopt}, {"", std::nullopt}, {"-5", std::nullopt}, {"1.5", std::nullopt}, {"3", QStringLiteral("abc")}, {"3", QStringLiteral("-1")}})
    EXPECT_EQ(contas::corpoPresente({.lumens = l, .prismas = p}), std::nullopt) << l.toStdString();
}

TEST(AdminSancoesRegras, Horas) {
  // The accepted range is 1 to 8760, both ends included, and 8760 hours are 365 days. Blank text
  // is refused like any other unreadable value and does not become zero.
  for (const char* t : {"0", "-5", "8761", "abc", "", " "}) EXPECT_EQ(sancoes::horasValidas(QString::fromLatin1(t)), std::nullopt) << t;
  EXPECT_EQ(sancoes::horasValidas("1"), 1);
  EXPECT_EQ(sancoes::horasValidas("8760"), 8760);
  EXPECT_EQ(sancoes::horasValidas(" 24 "), 24);
  // Only mute and block run for a time. Ban and reset have no end, which is why the panel tests
  // below expect their bodies to carry no "ate".
  EXPECT_TRUE(sancoes::temporaria("mute"));
  EXPECT_TRUE(sancoes::temporaria("block"));
  EXPECT_FALSE(sancoes::temporaria("ban"));
  EXPECT_FALSE(sancoes::temporaria("reset"));
}

// Gives each test its own fake server, game and navigator. The constructor registers an accepting
// default for the usual calls; a test then overrides single answers, opens the tab with abrir()
// and goes on to the card with abrirFicha(). Standing answers come from responder() on the server,
// one-off failures from responderUmaVez(), which is used up before the standing one.
class ContasTela : public ::testing::Test {
protected:
  ContasTela() {
    // This switch is global and outlives the test, so the destructor has to set it back.
    animacoes::definirDesligadas(true);
    nav.setLocale(I18nCentral::localeDe("pt"));
    // The home widget has no parent yet, so the locale set on the navigator does not reach it and
    // must be set here as well.
    inicio->setLocale(I18nCentral::localeDe("pt"));
    nav.resize(1280, 720);
    // The home page is the bottom route. The destructor closes down to it, and Nav::admin gets it
    // as its starting widget.
    [[maybe_unused]] auto home = nav.empurrar(std::make_unique<RotaPagina>(inicio, OpcoesPagina{.transicao = Transicao::nenhuma()}));
    nav.show();
    amb.logar({{"perfil", {{"id", "j1"}, {"papel_admin", "gm"}}}});
    identidade(podeCompleto());
    amb.servidor.responder("GET", "/admin/resumo", Resposta::json(200, Json::object()));
    // Registered without a query, this answers searches for any text. A test that needs its own
    // result for one search registers the full path with its query.
    amb.servidor.responder("GET", "/admin/jogadores", Resposta::json(200, resultados()));
    amb.servidor.responder("GET", "/admin/jogador/a%2Fb%3Fc", Resposta::json(200, ficha()));
    // This state makes the sanctions panel show "Chat silenciado". With no "suspensao_manual" in
    // it, the panel offers three actions and no reset.
    amb.servidor.responder("GET", "/admin/jogador/a%2Fb%3Fc/sancoes", Resposta::json(200, {{"situacao", {{"silenciado_ate", "2026-02-01"}}}}));
    for (const char* c : {"/admin/correio", "/admin/jogador/a%2Fb%3Fc/moedas", "/admin/jogador/a%2Fb%3Fc/foto/remover",
                          "/admin/jogador/a%2Fb%3Fc/sancoes", "/admin/jogador/a%2Fb%3Fc/suspender"})
      amb.servidor.responder("POST", QString::fromLatin1(c), Resposta::json(200, {{"ok", true}}));
  }
  // Members are destroyed after this body, so closing the routes here and spinning the event loop
  // lets pending work of the closed screens run while the game and the server still exist.
  ~ContasTela() override {
    nav.fecharAte([this](const Rota& r) { return r.conteudo() == inicio; });
    girar(30ms);
    animacoes::definirDesligadas(std::nullopt);
  }
  // Replaces the identity answer as a whole. Call it before abrir(), since the console loads its
  // data while it opens.
  void identidade(const Json& pode) { amb.servidor.responder("GET", "/admin/eu", Resposta::json(200, {{"nome", "Ana"}, {"pode", pode}})); }
  // Null while no console is open, so abrir() tests it before asking for the loader's data.
  TelaAdmin* tela() const { return nav.findChild<TelaAdmin*>(); }
  // Opens the console, waits for its data, picks the accounts tab and waits for the search the tab
  // sends by itself. It uses EXPECT because gtest's ASSERT works only in functions that return
  // void; after a failed wait it therefore carries on. The search answer must hold exactly two
  // usable players, or the wait runs out.
  Contas* abrir() {
    [[maybe_unused]] auto t = Nav::admin(inicio, jogo);
    EXPECT_TRUE(esperarAte([&] { return tela() && tela()->carregador()->dados(); }));
    tela()->escolher(QStringLiteral("contas"));
    auto* c = qobject_cast<Contas*>(tela()->conteudo());
    EXPECT_NE(c, nullptr);
    EXPECT_TRUE(esperarAte([&] { return c && c->linhas().size() == 2; }));
    girar(10ms);
    return c;
  }
  // The visible element of the top route (a reloaded card's old content may not be gone yet).
  template <typename T>
  T* noTopo(const QString& nome = {}) const {
    // Tests wait on this both ways: a non-null result means a panel has opened, null means it is
    // gone from the top. Null does not prove that it closed, as it may lie under another route.
    if (!nav.topo()) return nullptr;
    // The default name is a null string, which Qt matches with any object name, so the type alone
    // decides.
    for (T* w : nav.topo()->findChildren<T*>(nome))
      if (w->isVisible()) return w;
    return nullptr;
  }
  // Opens the first row, the player with the id "a/b?c", and returns the staff actions on the
  // card. A reload builds the card's content again, so after an accepted action the tests fetch
  // this widget anew rather than keep the pointer.
  FichaAdminFoto205* abrirFicha(Contas* c) {
    apoio::tocar(c->linhas()[0]);
    EXPECT_TRUE(esperarAte([&] { return noTopo<FichaAdminFoto205>() != nullptr; }));
    girar(10ms);
    return noTopo<FichaAdminFoto205>();
  }
  // Lists the POSTs recorded so far for one path, in order of arrival. Requests whose answer was
  // cut or is still held count too, which is what the retry tests rely on.
  std::vector<apoio::Pedido> posts(const char* caminho) const { return amb.servidor.pedidosPara("POST", QString::fromLatin1(caminho)); }
  // An empty string stands for no toast, so a comparison with an expected message just fails
  // instead of crashing.
  QString toast() const { return componentes::toastAtual() ? componentes::toastAtual()->accessibleName() : QString(); }
  // Answers the question on top: the confirm button or the cancel one.
  void responder(bool sim) {
    // The cancel button marks the question as open. Both labels are matched in Portuguese, so this
    // helper does not work in a test that switches the language. A failed ASSERT leaves only this
    // helper; the calling test goes on.
    ASSERT_TRUE(esperarAte([&] {
      if (!nav.topo()) return false;
      for (auto* b : nav.topo()->findChildren<BotaoVorane*>())
        if (b->params().rotulo == "Cancelar") return true;
      return false;
    }));
    for (auto* b : nav.topo()->findChildren<BotaoVorane*>())
      if (b->params().rotulo == (sim ? "Confirmar" : "Cancelar")) {
        // Return right after the tap: it may close the route and delete the buttons the loop is
        // still walking through.
        apoio::tocar(b);
        return;
      }
  }
  // Fills the reason panel and confirms it by calling its method, not by a tap. The text goes in
  // untrimmed, so callers can pass outer spaces to check that the body comes out without them.
  void motivo(const QString& texto) {
    ASSERT_TRUE(esperarAte([&] { return noTopo<admin::PainelMotivo>() != nullptr; }));
    noTopo<admin::PainelMotivo>()->campo()->editor()->setText(texto);
    noTopo<admin::PainelMotivo>()->confirmar();
  }

  // The order of these members matters: jogo refers into amb and must follow it, and nav comes
  // later still, so the screens are destroyed before the game and the server they use.
  apoio::AmbienteJogo amb;
  Jogo& jogo = amb.jogo;
  Navegador nav;
  QWidget* inicio = new QWidget;
};

TEST_F(ContasTela, BuscaMaisNovaVenceEFichaComIdCodificado) {
  Contas* c = abrir();
  // The first recorded search is the one the tab sent on opening, with an empty text.
  EXPECT_TRUE(amb.servidor.pedidosPara("GET", "/admin/jogadores")[0].alvo.endsWith("/admin/jogadores?q=&limite=60"));
  apoio::salvarTela(nav, "admin", "contas", "pt");

  // A slow first search overtaken by a second: the second's results stay.
  amb.servidor.responder("GET", "/admin/jogadores?q=lenta&limite=60",
                         Resposta::json(200, {{"jogadores", Json::array({{{"public_id", "x1"}, {"name", "Lenta"}}})}}).segura("lenta"));
  amb.servidor.responder("GET", "/admin/jogadores?q=rapida+dois&limite=60",
                         Resposta::json(200, {{"jogadores", Json::array({{{"public_id", "x2"}, {"name", "Rapida"}}})}}));
  c->campoBusca()->editor()->setText(QStringLiteral("lenta"));
  // One search starts from the button and the next from Enter, so both ways in are covered.
  apoio::tocar(c->findChild<QWidget*>(QStringLiteral("contas-buscar")));
  // The slow request must have reached the server before the second one is sent. Otherwise the two
  // could arrive in the other order and nothing would be overtaken.
  ASSERT_TRUE(amb.servidor.esperarSegurados(1, "lenta"));
  c->campoBusca()->editor()->setText(QStringLiteral("  rapida dois "));
  emit c->campoBusca()->editor()->returnPressed();
  ASSERT_TRUE(esperarAte([&] { return c->resultados().size() == 1 && c->resultados()[0]["name"] == "Rapida"; }));
  // The old answer is let go only once the new one is on screen. The wait after it gives the late
  // answer time to arrive, without which the check that nothing changed would prove little.
  amb.servidor.liberar("lenta");
  girar(100ms);
  ASSERT_EQ(c->resultados().size(), 1u);
  EXPECT_EQ(c->resultados()[0]["name"], "Rapida");

  // The card of "a/b?c" asks for one encoded segment.
  amb.servidor.responder("GET", "/admin/jogadores", Resposta::json(200, resultados()));
  // The field still holds "  rapida dois ", so this repeats that search. Two rows show that the
  // answer just registered under the bare path is the one served.
  emit c->campoBusca()->editor()->returnPressed();
  ASSERT_TRUE(esperarAte([&] { return c->linhas().size() == 2; }));
  FichaAdminFoto205* f = abrirFicha(c);
  ASSERT_NE(f, nullptr);
  const auto fichas = amb.servidor.pedidosPara("GET", "/admin/jogador/a%2Fb%3Fc");
  // One tap makes one request. The check after it looks at the raw target, where the encoding must
  // have survived the trip through the network layer.
  ASSERT_EQ(fichas.size(), 1u);
  EXPECT_TRUE(fichas[0].alvo.endsWith("/admin/jogador/a%2Fb%3Fc"));
  // The fixture has eleven orders; the card stops at ten.
  EXPECT_EQ(nav.topo()->findChildren<QWidget*>(QStringLiteral("contas-compra")).size(), 10);
  EXPECT_EQ(nav.topo()->findChildren<QWidget*>(QStringLiteral("contas-partida")).size(), 1);
  EXPECT_NE(noTopo<BotaoVorane>(QStringLiteral("contas-presente")), nullptr);
  EXPECT_EQ(noTopo<BotaoVorane>(QStringLiteral("contas-suspender"))->params().rotulo, "Suspender");
  apoio::salvarTela(nav, "admin", "ficha", "pt");
  // The card spans its panel's width and is as tall as the screen allows: every info line is
  // whole inside the visible part, the card scrolls only for its order and match lists.
  QScrollArea* rol = nullptr;
  // The route may hold other scroll areas, so the card's own is found by the name of the widget
  // inside it.
  for (QScrollArea* a : nav.topo()->findChildren<QScrollArea*>())
    if (a->widget() && a->widget()->objectName() == QLatin1String("contas-cartao")) rol = a;
  ASSERT_NE(rol, nullptr);
  EXPECT_GE(nav.topo()->findChild<QWidget*>(QStringLiteral("contas-ficha"))->width(), Contas::larguraFicha - 32);
  const auto infos = rol->widget()->findChildren<admin::LinhaTexto*>();
  ASSERT_FALSE(infos.empty());
  for (admin::LinhaTexto* t : infos) {
    // Brings the line's rectangle into the viewport's coordinates. The viewport must contain all
    // of it, so a line cut at the bottom edge fails too.
    const QRect r(t->mapTo(rol->viewport(), QPoint(0, 0)), t->size());
    EXPECT_TRUE(rol->viewport()->rect().contains(r)) << t->objectName().toStdString();
  }
}

TEST_F(ContasTela, SuspenderPedeMotivoERecarregaAFicha) {
  Contas* c = abrir();
  abrirFicha(c);
  // Registered only after the card is open, so the suspended player can reach the screen through a
  // reload alone. The button turning into "Reativar" is the proof of that reload.
  amb.servidor.responder("GET", "/admin/jogador/a%2Fb%3Fc", Resposta::json(200, ficha(true)));
  apoio::tocar(noTopo<BotaoVorane>(QStringLiteral("contas-suspender")));
  motivo(QStringLiteral("  conta roubada "));
  ASSERT_TRUE(esperarAte([&] { return posts("/admin/jogador/a%2Fb%3Fc/suspender").size() == 1; }));
  // The reason arrives without its outer spaces, and comparing the dump fixes "motivo" before
  // "suspender".
  EXPECT_EQ(posts("/admin/jogador/a%2Fb%3Fc/suspender")[0].json().dump(), R"({"motivo":"conta roubada","suspender":true})");
  // The button is looked up again on each round, because the reload replaces it.
  ASSERT_TRUE(esperarAte([&] {
    auto* b = noTopo<BotaoVorane>(QStringLiteral("contas-suspender"));
    return b && b->params().rotulo == "Reativar";
  }));
  EXPECT_EQ(toast(), "Feito.");
}

TEST_F(ContasTela, PresenteRecusaIlegivelEnviaUmaVezEReusaOId) {
  Contas* c = abrir();
  abrirFicha(c);
  apoio::tocar(noTopo<BotaoVorane>(QStringLiteral("contas-presente")));
  ASSERT_TRUE(esperarAte([&] { return noTopo<PainelPresente>() != nullptr; }));
  PainelPresente* p = noTopo<PainelPresente>();
  EXPECT_EQ(p->titulo()->editor()->text(), "Presente da equipe Vorane");
  // The prismas field exists here because "presente_bonus" is granted; the test after this one
  // covers the panel without it.
  ASSERT_NE(p->prismas(), nullptr);
  apoio::salvarTela(nav, "admin", "presente", "pt");
  // An amount that starts with digits but goes on with a letter must be refused whole, not read as
  // 12.
  p->lumens()->editor()->setText(QStringLiteral("12x"));
  apoio::tocar(p->enviar());
  girar(20ms);
  EXPECT_EQ(toast(), "Digite uma quantidade inteira, de 0 para cima.");
  EXPECT_TRUE(posts("/admin/correio").empty());

  // A lost answer, then the same gift again: one id for both; a double press sends once.
  p->lumens()->editor()->setText(QStringLiteral("120"));
  p->prismas()->editor()->setText(QStringLiteral("5"));
  p->motivo()->editor()->setText(QStringLiteral("compensação"));
  // The server records the request but the client gets no complete answer, so the panel cannot
  // know whether the gift went through. That is the case the repeated id is for.
  amb.servidor.responderUmaVez("POST", "/admin/correio", Resposta::json(200, {{"ok", true}}).cortada());
  apoio::tocar(p->enviar());
  // The server has the request before the client notices the lost answer. Waiting for the panel to
  // be free again keeps the next press from falling while the first send is still under way.
  ASSERT_TRUE(esperarAte([&] { return posts("/admin/correio").size() == 1 && !p->ocupado(); }));
  EXPECT_NE(noTopo<PainelPresente>(), nullptr);
  amb.servidor.responderUmaVez("POST", "/admin/correio", Resposta::json(200, {{"ok", true}}).segura("presente"));
  // The answer is held, so the second press lands while the first is still being sent. The short
  // spin below gives an unwanted extra POST time to show up.
  apoio::tocar(p->enviar());
  apoio::tocar(p->enviar());
  ASSERT_TRUE(amb.servidor.esperarSegurados(1, "presente"));
  girar(30ms);
  // Two in all: the one whose answer was lost and the one now held.
  ASSERT_EQ(posts("/admin/correio").size(), 2u);
  const Json a = posts("/admin/correio")[0].json();
  const Json b = posts("/admin/correio")[1].json();
  // The whole body is compared, the request id included, so the server can tell that the retry is
  // the same gift.
  EXPECT_EQ(a, b);
  EXPECT_EQ(a["recompensa"].dump(), R"([{"tipo":"lumens","qtd":120},{"tipo":"prismas","qtd":5}])");
  amb.servidor.liberar("presente");
  ASSERT_TRUE(esperarAte([&] { return noTopo<PainelPresente>() == nullptr; }));
  EXPECT_TRUE(esperarAte([&] { return toast() == "Presente enviado!"; }));
  // The card stays open.
  EXPECT_NE(noTopo<FichaAdminFoto205>(), nullptr);

  // A new gift is a new request.
  apoio::tocar(noTopo<BotaoVorane>(QStringLiteral("contas-presente")));
  ASSERT_TRUE(esperarAte([&] { return noTopo<PainelPresente>() != nullptr; }));
  noTopo<PainelPresente>()->lumens()->editor()->setText(QStringLiteral("1"));
  apoio::tocar(noTopo<PainelPresente>()->enviar());
  ASSERT_TRUE(esperarAte([&] { return posts("/admin/correio").size() == 3; }));
  // The id lives as long as one gift: kept across retries, replaced once a gift has been accepted
  // and the panel is opened again.
  EXPECT_NE(posts("/admin/correio")[2].json()["requestId"], a["requestId"]);
}

TEST_F(ContasTela, SemBonusNaoHaPrismasESemDireitosNaoHaBotoes) {
  Json pode = podeCompleto();
  // The text "true" is not the boolean true and must not grant the right.
  pode["presente_bonus"] = "true";
  identidade(pode);
  Contas* c = abrir();
  abrirFicha(c);
  apoio::tocar(noTopo<BotaoVorane>(QStringLiteral("contas-presente")));
  ASSERT_TRUE(esperarAte([&] { return noTopo<PainelPresente>() != nullptr; }));
  EXPECT_EQ(noTopo<PainelPresente>()->prismas(), nullptr);
  nav.fechar();
  girar(20ms);

  // The staff actions follow their own flags.
  struct Caso {
    Json pode;
    Json jogador;
    QStringList botoes;
  };
  // Removing a photo takes both the right and a "foto_ref" on the player; the second case below
  // drops the reference and expects no button.
  const Json comFoto = {{"public_id", "p"}, {"foto_ref", "f"}};
  for (const Caso& k : {Caso{Json::object(), comFoto, {}},
                        Caso{{{"fotos_reverter", true}}, {{"public_id", "p"}}, {}},
                        Caso{{{"fotos_reverter", true}}, comFoto, {"ficha-foto-remover"}},
                        Caso{podeCompleto(), comFoto, {"ficha-foto-remover", "ficha-moedas", "ficha-recalcular", "ficha-sancoes"}},
                        Caso{{{"moedas", 1}, {"liveops_sancoes", true}}, comFoto, {"ficha-sancoes"}}}) {
    // Built on its own, without the card or the console, so that nothing but the two JSON values
    // decides which buttons appear.
    FichaAdminFoto205 f(jogo, k.jogador, k.pode, nullptr);
    QStringList nomes;
    // Names are collected in the order of the buttons, and the list comparison checks that order
    // too.
    for (auto* b : f.botoes()) nomes << b->objectName();
    EXPECT_EQ(nomes, k.botoes) << k.pode.dump();
  }
}

TEST_F(ContasTela, MoedasGuardamOCorpoAteOServidorAceitar) {
  Contas* c = abrir();
  FichaAdminFoto205* f = abrirFicha(c);
  // Taken before the write, so the reload can be told apart as exactly one more read.
  const std::size_t leituras = amb.servidor.pedidosPara("GET", "/admin/jogador/a%2Fb%3Fc").size();
  apoio::tocar(f->findChild<BotaoVorane*>(QStringLiteral("ficha-moedas")));
  ASSERT_TRUE(esperarAte([&] { return noTopo<PainelMoedas>() != nullptr; }));
  PainelMoedas* m = noTopo<PainelMoedas>();
  m->escolherMoeda(QStringLiteral("prismas"));
  // Removal is a mode of the panel, not a sign typed by the user: 50 is entered and the body
  // carries -50, while a typed "-3" is refused below.
  m->definirRemover(true);
  // Nothing for an amount that is not above 0.
  for (const char* q : {"0", "-3", "abc"}) {
    m->quantidade()->editor()->setText(QString::fromLatin1(q));
    apoio::tocar(m->botaoConfirmar());
    girar(10ms);
    // A valid amount leads on to the reason panel, so its absence shows that the press stopped at
    // the amount.
    EXPECT_EQ(noTopo<admin::PainelMotivo>(), nullptr) << q;
  }
  m->quantidade()->editor()->setText(QStringLiteral("50"));
  apoio::salvarTela(nav, "admin", "moedas", "pt");
  amb.servidor.responderUmaVez("POST", "/admin/jogador/a%2Fb%3Fc/moedas", Resposta::json(200, {{"ok", true}}).cortada());
  apoio::tocar(m->botaoConfirmar());
  motivo(QStringLiteral("estorno"));
  ASSERT_TRUE(esperarAte([&] { return posts("/admin/jogador/a%2Fb%3Fc/moedas").size() == 1 && !m->ocupado(); }));
  // Lost answer: the panel stays with the same body; the retry is the same request.
  ASSERT_EQ(noTopo<PainelMoedas>(), m);
  apoio::tocar(m->botaoConfirmar());
  // The reason is asked again on the retry. With the same text, the whole body must match the
  // first one, request id included.
  motivo(QStringLiteral("estorno"));
  ASSERT_TRUE(esperarAte([&] { return posts("/admin/jogador/a%2Fb%3Fc/moedas").size() == 2; }));
  const Json a = posts("/admin/jogador/a%2Fb%3Fc/moedas")[0].json();
  EXPECT_EQ(a["moeda"], "prismas");
  EXPECT_EQ(a["delta"], -50);
  EXPECT_EQ(a, posts("/admin/jogador/a%2Fb%3Fc/moedas")[1].json());
  // Splits the dump at its commas and compares everything from the third field on. The text is
  // {"moeda":"prismas","delta":-50,"requestId":...,"motivo":"estorno"}, so this fixes the id in
  // third place and the reason last. It works because the id holds no comma.
  EXPECT_EQ(QString::fromStdString(a.dump()).section(u',', 2), QStringLiteral("\"requestId\":%1,\"motivo\":\"estorno\"}").arg(QString::fromStdString(a["requestId"].dump())));
  // Accepted: the panel closes and the card reloads.
  ASSERT_TRUE(esperarAte([&] { return noTopo<PainelMoedas>() == nullptr; }));
  EXPECT_TRUE(esperarAte([&] { return amb.servidor.pedidosPara("GET", "/admin/jogador/a%2Fb%3Fc").size() == leituras + 1; }));
  girar(30ms);

  // The next write is a new request; closing its reason panel closes the currency panel too.
  ASSERT_TRUE(esperarAte([&] { return (f = noTopo<FichaAdminFoto205>()) != nullptr; }));
  apoio::tocar(f->findChild<BotaoVorane*>(QStringLiteral("ficha-moedas")));
  ASSERT_TRUE(esperarAte([&] { return noTopo<PainelMoedas>() != nullptr; }));
  noTopo<PainelMoedas>()->quantidade()->editor()->setText(QStringLiteral("5"));
  apoio::tocar(noTopo<PainelMoedas>()->botaoConfirmar());
  ASSERT_TRUE(esperarAte([&] { return noTopo<admin::PainelMotivo>() != nullptr; }));
  // The reason panel is on top, so this one call dismisses that; the currency panel beneath has to
  // go by itself.
  nav.fechar();
  ASSERT_TRUE(esperarAte([&] { return noTopo<PainelMoedas>() == nullptr && noTopo<FichaAdminFoto205>() != nullptr; }));
  EXPECT_EQ(posts("/admin/jogador/a%2Fb%3Fc/moedas").size(), 2u);
  apoio::tocar(noTopo<FichaAdminFoto205>()->findChild<BotaoVorane*>(QStringLiteral("ficha-moedas")));
  ASSERT_TRUE(esperarAte([&] { return noTopo<PainelMoedas>() != nullptr; }));
  noTopo<PainelMoedas>()->quantidade()->editor()->setText(QStringLiteral("5"));
  apoio::tocar(noTopo<PainelMoedas>()->botaoConfirmar());
  motivo(QStringLiteral("bonus evento"));
  ASSERT_TRUE(esperarAte([&] { return posts("/admin/jogador/a%2Fb%3Fc/moedas").size() == 3; }));
  const Json c3 = posts("/admin/jogador/a%2Fb%3Fc/moedas")[2].json();
  // This panel was opened anew and neither currency nor mode was chosen, so it starts from lumens
  // and adding, not from the prismas removal sent before.
  EXPECT_EQ(c3["moeda"], "lumens");
  EXPECT_EQ(c3["delta"], 5);
  EXPECT_NE(c3["requestId"], a["requestId"]);
}

TEST_F(ContasTela, RecalculoPreviaDepoisAplicaComConferencia) {
  // One standing answer serves both steps, the preview and the apply. Only the request body tells
  // them apart: empty for the preview, "aplicar" for the write.
  amb.servidor.responder("POST", "/admin/jogador/a%2Fb%3Fc/recalcular",
                         Resposta::json(200, {{"previa", {{"atual", {{"lumens", 100}, {"prismas", 5}}},
                                                          {"livro", {{"lumens", 90}, {"prismas", 5}}},
                                                          {"diferenca", {{"lumens", -10}, {"prismas", 0}}}}},
                                              {"conferencia", "abc123"}}));
  Contas* c = abrir();
  FichaAdminFoto205* f = abrirFicha(c);
  apoio::tocar(f->findChild<BotaoVorane*>(QStringLiteral("ficha-recalcular")));
  ASSERT_TRUE(esperarAte([&] { return noTopo<QWidget>(QStringLiteral("ficha-previa")) != nullptr; }));
  EXPECT_EQ(posts("/admin/jogador/a%2Fb%3Fc/recalcular")[0].json(), Json::object());
  // The line reads current → ledger (difference), here 100, 90 and -10.
  EXPECT_EQ(noTopo<TextoVorane>(QStringLiteral("ficha-previa-lumens"))->texto(), "Lumens: 100 → 90 (-10)");
  apoio::salvarTela(nav, "admin", "recalculo", "pt");
  apoio::tocar(noTopo<BotaoVorane>(QStringLiteral("ficha-previa-confirmar")));
  motivo(QStringLiteral("livro conferido"));
  ASSERT_TRUE(esperarAte([&] { return posts("/admin/jogador/a%2Fb%3Fc/recalcular").size() == 2; }));
  // "conferencia" is the value the preview answer carried. Sending it back ties the write to the
  // balances that were shown.
  EXPECT_EQ(posts("/admin/jogador/a%2Fb%3Fc/recalcular")[1].json().dump(), R"({"aplicar":true,"conferencia":"abc123","motivo":"livro conferido"})");
  ASSERT_TRUE(esperarAte([&] { return noTopo<QWidget>(QStringLiteral("ficha-previa")) == nullptr; }));

  // "carteira_mudou" on apply: shown, the preview closes, nothing else is sent.
  amb.servidor.responderUmaVez("POST", "/admin/jogador/a%2Fb%3Fc/recalcular", Resposta::json(200, {{"previa", Json::object()}, {"conferencia", 1}}));
  // One-off answers are used in the order they are registered: the one above serves the preview,
  // this one the apply.
  amb.servidor.responderUmaVez("POST", "/admin/jogador/a%2Fb%3Fc/recalcular", Resposta::json(409, {{"codigo", "carteira_mudou"}}));
  ASSERT_TRUE(esperarAte([&] { return noTopo<FichaAdminFoto205>() != nullptr; }));
  apoio::tocar(noTopo<FichaAdminFoto205>()->findChild<BotaoVorane*>(QStringLiteral("ficha-recalcular")));
  ASSERT_TRUE(esperarAte([&] { return noTopo<QWidget>(QStringLiteral("ficha-previa")) != nullptr; }));
  // The preview object is empty here, and each missing amount shows as "-" instead of 0, which
  // would look like a real balance.
  EXPECT_EQ(noTopo<TextoVorane>(QStringLiteral("ficha-previa-prismas"))->texto(), "Prismas: - → - (-)");
  apoio::tocar(noTopo<BotaoVorane>(QStringLiteral("ficha-previa-confirmar")));
  motivo(QStringLiteral("de novo"));
  ASSERT_TRUE(esperarAte([&] { return toast() == "O saldo mudou. Gere outra prévia antes de aplicar."; }));
  // Two from the first round plus one preview and one apply from this round; a fifth would mean
  // that something was sent again without being asked.
  EXPECT_EQ(posts("/admin/jogador/a%2Fb%3Fc/recalcular").size(), 4u);
}

TEST_F(ContasTela, RemoverFotoRecusadoNaConfirmacaoNaoEnvia) {
  Contas* c = abrir();
  FichaAdminFoto205* f = abrirFicha(c);
  apoio::tocar(f->findChild<BotaoVorane*>(QStringLiteral("ficha-foto-remover")));
  responder(false);
  girar(30ms);
  // The question comes before the reason, so after a refusal the reason panel must not appear
  // either.
  EXPECT_EQ(noTopo<admin::PainelMotivo>(), nullptr);
  EXPECT_TRUE(posts("/admin/jogador/a%2Fb%3Fc/foto/remover").empty());
  ASSERT_TRUE(esperarAte([&] { return noTopo<FichaAdminFoto205>() != nullptr; }));
  apoio::tocar(noTopo<FichaAdminFoto205>()->findChild<BotaoVorane*>(QStringLiteral("ficha-foto-remover")));
  // Saying yes sends nothing yet; the request goes out once the reason is confirmed.
  responder(true);
  motivo(QStringLiteral("foto ofensiva"));
  ASSERT_TRUE(esperarAte([&] { return posts("/admin/jogador/a%2Fb%3Fc/foto/remover").size() == 1; }));
  EXPECT_EQ(posts("/admin/jogador/a%2Fb%3Fc/foto/remover")[0].json().dump(), R"({"motivo":"foto ofensiva"})");
}

TEST_F(ContasTela, SancoesHorasCorpoGuardadoERecusa) {
  Contas* c = abrir();
  FichaAdminFoto205* f = abrirFicha(c);
  apoio::tocar(f->findChild<BotaoVorane*>(QStringLiteral("ficha-sancoes")));
  ASSERT_TRUE(esperarAte([&] { return noTopo<SancaoConta205>() != nullptr; }));
  SancaoConta205* s = noTopo<SancaoConta205>();
  EXPECT_EQ(s->campoHoras()->editor()->text(), "24");
  EXPECT_EQ(s->seletor()->params().opcoes.size(), 3u);
  EXPECT_EQ(noTopo<TextoVorane>(QStringLiteral("sancao-pena"))->texto(), "Pena atual: Chat silenciado");
  // A reason of three characters keeps the button disabled.
  s->campoMotivo()->editor()->setText(QStringLiteral(" abc "));
  // The text is five characters long with its spaces, so this also shows that only the trimmed
  // length counts.
  EXPECT_FALSE(s->botaoConfirmar()->ativo());
  s->campoMotivo()->editor()->setText(QStringLiteral("spam no chat"));
  EXPECT_TRUE(s->botaoConfirmar()->ativo());
  apoio::salvarTela(nav, "admin", "sancoes", "pt");
  for (const char* h : {"0", "8761", "abc", ""}) {
    s->campoHoras()->editor()->setText(QString::fromLatin1(h));
    apoio::tocar(s->botaoConfirmar());
    girar(10ms);
    EXPECT_EQ(toast(), "Escolha um prazo de 1 a 8.760 horas.") << h;
    EXPECT_EQ(noTopo<SancaoConta205>(), s) << h;
  }
  // Declined: nothing sent, the form as it was.
  s->campoHoras()->editor()->setText(QStringLiteral(" 48 "));
  apoio::tocar(s->botaoConfirmar());
  responder(false);
  ASSERT_TRUE(esperarAte([&] { return noTopo<SancaoConta205>() == s; }));
  EXPECT_TRUE(posts("/admin/jogador/a%2Fb%3Fc/sancoes").empty());
  EXPECT_EQ(s->campoMotivo()->editor()->text(), "spam no chat");

  // A dropped answer, then the same press: the same body, id and end.
  amb.servidor.responderUmaVez("POST", "/admin/jogador/a%2Fb%3Fc/sancoes", Resposta::json(200, {{"ok", true}}).cortada());
  // Read just before the press, as the base against which the end in the body is checked.
  const QDateTime antes = QDateTime::currentDateTimeUtc();
  apoio::tocar(s->botaoConfirmar());
  responder(true);
  ASSERT_TRUE(esperarAte([&] { return posts("/admin/jogador/a%2Fb%3Fc/sancoes").size() == 1 && !s->ocupado(); }));
  // Lets the clock move on between the two presses, so an end worked out again for the retry could
  // differ from the first one.
  girar(5ms);
  amb.servidor.responderUmaVez("POST", "/admin/jogador/a%2Fb%3Fc/sancoes", Resposta::json(403, {{"codigo", "acima_do_limite_do_papel"}}));
  apoio::tocar(s->botaoConfirmar());
  responder(true);
  ASSERT_TRUE(esperarAte([&] { return posts("/admin/jogador/a%2Fb%3Fc/sancoes").size() == 2; }));
  const Json a = posts("/admin/jogador/a%2Fb%3Fc/sancoes")[0].json();
  // Equal bodies mean that the retry kept both the request id and the end from the first press,
  // although time has passed.
  EXPECT_EQ(a, posts("/admin/jogador/a%2Fb%3Fc/sancoes")[1].json());
  EXPECT_EQ(a["acao"], "mute");
  EXPECT_EQ(a["motivo"], "spam no chat");
  EXPECT_EQ(a["confirmo"], true);
  const QString ate = QString::fromStdString(a["ate"].get<std::string>());
  EXPECT_TRUE(ate.endsWith(u'Z')) << ate.toStdString();
  const QDateTime fim = QDateTime::fromString(ate, Qt::ISODate);
  // 48 hours are 172800 seconds after the press. The five seconds of leeway cover the time the
  // test itself takes.
  EXPECT_LE(std::abs(antes.addSecs(48 * 3600).secsTo(fim)), 5);
  // The nine characters up to the opening quote of the value show that "acao" is the first key.
  EXPECT_EQ(QString::fromStdString(a.dump()).left(9), "{\"acao\":\"");

  // The second answer was a refusal: shown, the panel and its text stay.
  ASSERT_TRUE(esperarAte([&] { return !s->ocupado(); }));
  EXPECT_EQ(toast(), "Acima do limite do seu papel.");
  EXPECT_EQ(noTopo<SancaoConta205>(), s);
  EXPECT_EQ(s->campoMotivo()->editor()->text(), "spam no chat");

  // An edit makes a new request; "ban" sends no end and hides the hours.
  s->escolherAcao(QStringLiteral("ban"));
  EXPECT_FALSE(s->campoHoras()->isVisible());
  // The hours are hidden for a ban, so unreadable text left in them must not block the press.
  s->campoHoras()->editor()->setText(QStringLiteral("abc"));
  const std::size_t leituras = amb.servidor.pedidosPara("GET", "/admin/jogador/a%2Fb%3Fc").size();
  apoio::tocar(s->botaoConfirmar());
  responder(true);
  ASSERT_TRUE(esperarAte([&] { return posts("/admin/jogador/a%2Fb%3Fc/sancoes").size() == 3; }));
  const Json b = posts("/admin/jogador/a%2Fb%3Fc/sancoes")[2].json();
  EXPECT_EQ(b["acao"], "ban");
  EXPECT_FALSE(b.contains("ate"));
  // The action changed, so the kept body no longer applies, and neither does its id.
  EXPECT_NE(b["requestId"], a["requestId"]);
  // Accepted: the panel closes and the card reloads.
  ASSERT_TRUE(esperarAte([&] { return noTopo<SancaoConta205>() == nullptr; }));
  EXPECT_TRUE(esperarAte([&] { return amb.servidor.pedidosPara("GET", "/admin/jogador/a%2Fb%3Fc").size() == leituras + 1; }));
}

TEST_F(ContasTela, ResetSoComSuspensaoManual) {
  // Replaces the constructor's state and must come before the panel opens. "suspensao_manual" is
  // what adds the fourth action.
  amb.servidor.responder("GET", "/admin/jogador/a%2Fb%3Fc/sancoes", Resposta::json(200, {{"situacao", {{"banido", true}}}, {"suspensao_manual", true}}));
  Contas* c = abrir();
  FichaAdminFoto205* f = abrirFicha(c);
  apoio::tocar(f->findChild<BotaoVorane*>(QStringLiteral("ficha-sancoes")));
  ASSERT_TRUE(esperarAte([&] { return noTopo<SancaoConta205>() != nullptr; }));
  SancaoConta205* s = noTopo<SancaoConta205>();
  ASSERT_EQ(s->seletor()->params().opcoes.size(), 4u);
  // Reset is added after the three usual actions, so their places do not shift.
  EXPECT_EQ(s->seletor()->params().opcoes[3].first, "reset");
  s->escolherAcao(QStringLiteral("reset"));
  s->campoMotivo()->editor()->setText(QStringLiteral("reinicio pedido"));
  amb.servidor.responderUmaVez("POST", "/admin/jogador/a%2Fb%3Fc/sancoes", Resposta::json(409, {{"codigo", "reset_exige_suspensao_manual"}}));
  apoio::tocar(s->botaoConfirmar());
  responder(true);
  ASSERT_TRUE(esperarAte([&] { return toast() == "O reset está disponível para a primeira ocorrência após suspensão manual."; }));
  // Like a ban, a reset has no end, even though the hours field starts at 24.
  EXPECT_FALSE(posts("/admin/jogador/a%2Fb%3Fc/sancoes")[0].json().contains("ate"));
  // Dismissed without applying: the card is not reloaded.
  const std::size_t leituras = amb.servidor.pedidosPara("GET", "/admin/jogador/a%2Fb%3Fc").size();
  nav.fechar();
  girar(30ms);
  EXPECT_EQ(amb.servidor.pedidosPara("GET", "/admin/jogador/a%2Fb%3Fc").size(), leituras);
}

TEST_F(ContasTela, ImagensEmIngles) {
  // Set before the console opens, so its texts are built in English from the start. The helpers
  // used here do not depend on the language, unlike responder().
  jogo.lingua = QStringLiteral("en");
  Contas* c = abrir();
  apoio::salvarTela(nav, "admin", "contas", "en");
  FichaAdminFoto205* f = abrirFicha(c);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(noTopo<BotaoVorane>(QStringLiteral("contas-presente"))->params().rotulo, "Send gift");
  apoio::salvarTela(nav, "admin", "ficha", "en");
  apoio::tocar(f->findChild<BotaoVorane*>(QStringLiteral("ficha-sancoes")));
  ASSERT_TRUE(esperarAte([&] { return noTopo<SancaoConta205>() != nullptr; }));
  girar(10ms);
  EXPECT_EQ(noTopo<TextoVorane>(QStringLiteral("sancao-pena"))->texto(), "Current penalty: Chat muted");
  apoio::salvarTela(nav, "admin", "sancoes", "en");
}

}  // namespace
