// The read-only staff tabs against the fake server: audit (the "own actions" note, the system
// actor, quoted reasons), orders (amounts in cents, the "without amounts" note), server (no
// server request without the right, at most 40 matches, a failed match list as the error state
// with its retry) and staff (the role button only with "papeis", the role dialog's confirmed,
// single body, a refusal keeping the dialog); with pictures of each tab loaded, empty and failed.
// Also every console list's bound and its rows made a batch per turn.
#include "admin_x2_apoio.hpp"

#include "src/telas/admin/admin_historico_liveops.hpp"
#include "src/telas/admin/admin_x2_equipe.hpp"
#include "src/telas/admin/admin_x2_jogo_limpo.hpp"
#include "src/telas/admin/admin_x2_listas.hpp"
#include "src/telas/lobby/modos.hpp"
#include "ui/kit/sob_demanda.hpp"

namespace x2 {
namespace {

// Checks the functions that turn one server entry into the text of a row, with no screen or
// server. Most pairs set a full entry against a sparse one, to show what a missing field leaves
// behind.
TEST(AdminX2Linhas, AuditoriaPedidosPartidasServidor) {
  const Textos pt(QStringLiteral("pt"));
  const Textos en(QStringLiteral("en"));
  using L = admin::TextosLinha;
  // The expected time comes from the same function the rows use, so the test does not depend on
  // how that instant is written.
  const QString hora = admin::quando(Json("2026-03-05T14:07:00Z"));
  // The title joins action and target; the second line joins time, actor with role, and the quoted
  // reason.
  EXPECT_EQ(admin::linhaAuditoria(pt, {{"action", "dar_papel"}, {"target", "p9"}, {"created_at", "2026-03-05T14:07:00Z"}, {"ator", "Ana"},
                                       {"papel", "gm"}, {"motivo", "pedido da equipe"}}),
            (L{"dar_papel · p9", hora + " · Ana (gm) · \"pedido da equipe\""}));
  // No actor: the system; an empty reason is not quoted; a missing target or time leaves no separator.
  EXPECT_EQ(admin::linhaAuditoria(en, {{"action", "limpeza"}, {"motivo", ""}}), (L{"limpeza", "system"}));

  for (const Textos& tx : {pt, en}) {
    SCOPED_TRACE(tx.idioma().toStdString());
    // Amounts come in minor units: 1990 becomes 19.90, with the currency code in front and a point
    // as the decimal mark.
    EXPECT_EQ(admin::linhaPedido({{"id", 77}, {"sku", "pacote_1"}, {"amount_minor", 1990}, {"currency", "BRL"}, {"name", "Rui"},
                                  {"canal", "web"}, {"provider", "pix"}, {"status", "pago"}, {"classe_compra", "real"},
                                  {"created_at", "2026-03-05T14:07:00Z"}})
                  .titulo,
              "#77 · pacote_1 · BRL 19.90");
  }
  // Without an amount the title has no third part, and the second line joins just the fields that
  // came. The id may be text or a number.
  EXPECT_EQ(admin::linhaPedido({{"id", "a1"}, {"sku", "x"}, {"canal", "loja"}, {"status", "pendente"}}), (L{"#a1 · x", "loja · pendente"}));
  // An amount that is no number is no amount.
  EXPECT_EQ(admin::linhaPedido({{"id", 1}, {"sku", "x"}, {"amount_minor", "1990"}}).titulo, "#1 · x");

  // The mode is unknown to the game, so the name expected is whatever the lookup gives for that
  // same key, not a text written here.
  const QString primeiro = modos::nomeModo(QStringLiteral("nao_existe"), QStringLiteral("pt"));
  // 754 seconds are 12 minutes and 34 seconds, written 12:34; "6H" is the number of human players.
  EXPECT_EQ(admin::linhaPartida(pt, {{"id", "m1"}, {"modo", "nao_existe"}, {"status", "fim"}, {"humanos", 6}, {"duracao_s", 754}}),
            "m1 · " + primeiro + " · fim · 6H · 12:34");
  // A match without a duration keeps the separator with nothing after it, and a missing player
  // count reads as 0.
  EXPECT_EQ(admin::linhaPartida(pt, {{"id", "m2"}, {"modo", "nao_existe"}, {"status", "ao_vivo"}}), "m2 · " + primeiro + " · ao_vivo · 0H · ");

  using N = std::vector<std::pair<QString, QString>>;
  // An empty document means that the match server is down: its own figures become dashes, while
  // the queue, which is a separate object, falls back to 0.
  EXPECT_EQ(admin::numerosServidor(pt, Json::object()),
            (N{{"Partidas / máximo", "- / -"}, {"Conectados", "-"}, {"tick p95", "- ms"}, {"Na fila", "0"}, {"Servidor de partida", "Fora do ar"}}));
  // The presence of "partida" is what makes the server read as online here. The tick time keeps
  // its decimal, 4.5, instead of being rounded.
  EXPECT_EQ(admin::numerosServidor(en, {{"partida", {{"partidas", 3}, {"max", 50}, {"conectados", 18}, {"tick_ms_p95", 4.5}}}, {"fila", {{"jogadores", 7}}}}),
            (N{{"Matches / max", "3 / 50"}, {"Connected", "18"}, {"tick p95", "4.5 ms"}, {"In queue", "7"}, {"Match server", "Online"}}));

  EXPECT_EQ(admin::subtituloMembro(pt, {{"papeis", {"gm", "suporte"}}, {"acoes7d", 12}, {"last_seen_at", "2026-03-05T14:07:00Z"}}),
            "gm, suporte · 12 ações em 7 dias · visto " + hora);
  // Unlike the audit line, this subtitle keeps its separators and the word "seen" when nothing is
  // known about the member.
  EXPECT_EQ(admin::subtituloMembro(en, Json::object()), " · 0 actions in 7 days · seen ");
}

using ListasAdmin = AbaAdmin;

// Opens the audit tab five ways on one fixture: a partial list, an empty one, a full one, and a
// failure, closing it each time so that the next opening asks the server again.
TEST_F(ListasAdmin, AuditoriaNotaVazioEErro) {
  amb.servidor.responder("GET", "/admin/auditoria",
                         Resposta::json(200, {{"todas", false},
                                              {"registros", {{{"action", "suspender"}, {"target", "p1"}, {"ator", "Ana"}, {"motivo", "spam no chat"},
                                                              {"created_at", "2026-03-05T14:07:00Z"}},
                                                             "lixo",
                                                             {{"action", "limpeza"}}}}}));
  QWidget* aba = abrir("auditoria", Json::object());
  ASSERT_TRUE(esperarAte([&] { return carregado("admin-auditoria-carregador"); }));
  // "todas" is false, so the list holds just the reader's own actions and the note must say so.
  ASSERT_NE(aba->findChild<QWidget*>("admin-aviso"), nullptr);
  // Three entries came, but "lixo" is not an object and is skipped instead of failing the tab.
  EXPECT_EQ(aba->findChildren<LinhaVorane*>().size(), 2u);
  apoio::salvarTela(nav, "admin_auditoria", "lista", "pt");
  fechar();

  amb.servidor.responder("GET", "/admin/auditoria", Resposta::json(200, {{"todas", true}, {"registros", Json::array()}}));
  aba = abrir("auditoria", Json::object());
  ASSERT_TRUE(esperarAte([&] { return carregado("admin-auditoria-carregador"); }));
  auto* vazio = aba->findChild<EstadoVazio*>();
  ASSERT_NE(vazio, nullptr);
  EXPECT_EQ(vazio->texto(), "Nada registrado ainda.");
  // The icon is checked as well as the text, since the empty state is a shared widget that each
  // tab sets up.
  EXPECT_EQ(vazio->icone(), Gx::olho);
  apoio::salvarTela(nav, "admin_auditoria", "vazia", "pt");
  fechar();

  // All actions: no note.
  amb.servidor.responder("GET", "/admin/auditoria", Resposta::json(200, {{"todas", true}, {"registros", {{{"action", "x"}}}}}));
  aba = abrir("auditoria", Json::object());
  ASSERT_TRUE(esperarAte([&] { return carregado("admin-auditoria-carregador"); }));
  EXPECT_EQ(aba->findChild<QWidget*>("admin-aviso"), nullptr);
  fechar();

  lingua("en");
  amb.servidor.responder("GET", "/admin/auditoria", Resposta::json(500, {{"codigo", "falhou"}}));
  aba = abrir("auditoria", Json::object());
  ASSERT_TRUE(esperarAte([&] { return carregado("admin-auditoria-carregador"); }));
  EXPECT_NE(aba->findChild<EstadoErro*>(), nullptr);
  apoio::salvarTela(nav, "admin_auditoria", "erro", "en");
}

// Takes the orders tab through a list in both languages, then an answer with no list, then a
// refusal.
TEST_F(ListasAdmin, PedidosSemValorEVazio) {
  for (const char* l : {"pt", "en"}) {
    SCOPED_TRACE(l);
    lingua(l);
    // "com_valor" is false although the first order has an amount: the note follows this flag and
    // does not look at the entries.
    amb.servidor.responder("GET", "/admin/compras",
                           Resposta::json(200, {{"com_valor", false},
                                                {"compras", {{{"id", 501}, {"sku", "prismas_500"}, {"amount_minor", 1990}, {"currency", "BRL"}, {"name", "Rui"},
                                                              {"canal", "web"}, {"provider", "pix"}, {"status", "pago"}, {"created_at", "2026-03-05T14:07:00Z"}},
                                                             {{"id", 502}, {"sku", "passe"}, {"canal", "steam"}, {"status", "pendente"}}}}}));
    QWidget* aba = abrir("pedidos", {{"compras", true}});
    ASSERT_TRUE(esperarAte([&] { return carregado("admin-pedidos-carregador"); }));
    // The note stays even though one order carries an amount.
    ASSERT_NE(aba->findChild<QWidget*>("admin-aviso"), nullptr);
    const auto linhas = aba->findChildren<LinhaVorane*>();
    ASSERT_EQ(linhas.size(), 2u);
    // The title is the same in both languages, because its parts are codes and an amount that do
    // not get translated.
    EXPECT_EQ(linhas[0]->params().titulo, "#501 · prismas_500 · BRL 19.90");
    EXPECT_EQ(linhas[1]->params().titulo, "#502 · passe");
    apoio::salvarTela(nav, "admin_pedidos", "lista", QString::fromLatin1(l));
    fechar();
  }
  // The "compras" key is missing altogether, which must read as an empty list and not as a
  // failure.
  amb.servidor.responder("GET", "/admin/compras", Resposta::json(200, {{"com_valor", true}}));
  QWidget* aba = abrir("pedidos", {{"compras", true}});
  ASSERT_TRUE(esperarAte([&] { return carregado("admin-pedidos-carregador"); }));
  ASSERT_NE(aba->findChild<EstadoVazio*>(), nullptr);
  // The text is English because the loop above ended with that language set.
  EXPECT_EQ(aba->findChild<EstadoVazio*>()->texto(), "No orders.");
  apoio::salvarTela(nav, "admin_pedidos", "vazia", "en");
  fechar();
  amb.servidor.responder("GET", "/admin/compras", Resposta::json(403, {{"codigo", "sem_permissao"}}));
  aba = abrir("pedidos", {{"compras", true}});
  ASSERT_TRUE(esperarAte([&] { return carregado("admin-pedidos-carregador"); }));
  EXPECT_NE(aba->findChild<EstadoErro*>(), nullptr);
  apoio::salvarTela(nav, "admin_pedidos", "erro", "en");
}

// Object entries of a list longer than any the console gets, with a non-object among them.
Json muitas(int n) {
  // The text entry comes first, so the result has n + 1 entries and the text uses up a place
  // wherever a list is cut by position.
  Json lista = Json::array({"nao e objeto"});
  for (int i = 0; i < n; ++i) {
    const std::string id = std::to_string(i);
    // Each object has the id under several names, because the lists in the table do not share one
    // key. The same "grupo" in each puts the balance parameters under a single title.
    lista.push_back({{"id", "e" + id}, {"chave", "k" + id}, {"public_id", "p" + id}, {"grupo", "xp"}, {"estado", "ativo"}, {"pode_desfazer", true}});
  }
  return lista;
}

// Every console list built from a server document keeps its first 1000 entries (the object
// ones among them: 999 here; the rest is dropped) and makes its rows a batch per turn of the
// event loop, so a tab with a huge answer answers at once.
TEST_F(ListasAdmin, ListasLongasLimitadasEFeitasAosPoucos) {
  // One row per list: the tab and the rights to open it, the route that feeds it, the key of the
  // list in the answer and how many rows to expect.
  struct Caso {
    const char* aba;
    Json pode;
    // May include a query, as fair play asks for its list by filter.
    const char* rota;
    const char* lista;
    const char* caixa;  // the widget whose rows the list makes
    // The answer has 1201 entries, one text and 1200 objects. Keeping the first 1000 leaves the
    // text and 999 objects, and the text makes no row.
    int quantidade;
  };
  const Caso casos[] = {
      {"auditoria", Json::object(), "/admin/auditoria", "registros", "admin-auditoria", 999},
      {"pedidos", {{"compras", true}}, "/admin/compras", "compras", "admin-pedidos", 999},
      {"equipe", {{"gms", true}}, "/admin/equipe", "equipe", "admin-equipe", 999},
      {"eventos", {{"eventos", true}}, "/admin/eventos", "eventos", "admin-eventos-conteudo", 999},
      {"loja_eventos", {{"loja", true}}, "/admin/loja/eventos", "eventos", "admin-loja-eventos-conteudo", 999},
      {"agenda_liveops", {{"eventos_encerrar", true}}, "/admin/liveops/agenda", "eventos", "agenda-conteudo", 999},
      // One group title before its parameters.
      {"balanceamento", {{"balanceamento", true}}, "/admin/balanceamento", "parametros", "admin-bal-conteudo", 1000},
      {"codigos", {{"codigos", true}}, "/admin/codigos", "codigos", "admin-codigos-lista", 999},
      {"jogo_limpo", {{"jogo_limpo", true}}, "/admin/jogo-limpo/ocorrencias?filtro=pendentes", "ocorrencias", "admin-jl-lista", 999},
      {"conduta", {{"conduta", true}}, "/admin/conduta/casos", "casos", "moderacao-registros", 999},
      {"conduta", {{"conduta", true}}, "/admin/conduta/casos", "eventos", "moderacao-eventos", 999},
      {"fotos", {{"fotos", true}}, "/admin/fotos", "historico", "moderacao-registros", 999},
  };
  // An empty catalogue for the codes tab. It is set once, outside the loop, because it does not
  // change with the case.
  amb.servidor.responder("GET", "/admin/codigos/catalogo", Resposta::json(200, Json::object()));
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.aba) + " " + c.lista);
    // Just the list under test is filled. The two conduct cases share a route, and the later
    // answer takes the place of the earlier one.
    amb.servidor.responder("GET", QString::fromLatin1(c.rota), Resposta::json(200, {{c.lista, muitas(1200)}, {"pode_editar", true}}));
    QWidget* aba = abrir(QString::fromLatin1(c.aba), c.pode);
    ASSERT_NE(aba, nullptr);
    MontagemEmLotes* m = nullptr;
    // The box and its batch builder appear after the answer arrives, so both are looked up on each
    // turn until there is a builder. The search starts at the screen, not at the tab's own widget.
    ASSERT_TRUE(esperarAte([&] { return (m = montagemDe(tela()->findChild<QWidget*>(QString::fromLatin1(c.caixa)))) != nullptr; }));
    EXPECT_EQ(m->quantidade(), c.quantidade);
    // Must be read right after the builder is found: each further turn of the loop makes more
    // rows, and a later check could find them finished.
    EXPECT_LT(m->feitos(), m->quantidade()) << "the rows are not all made in one turn";
    // Building 999 rows in batches takes many turns, hence a limit of 30 seconds instead of the
    // usual wait.
    ASSERT_TRUE(esperarAte([&] { return m->completa(); }, 30s));
    fechar();
  }

  // The history of the balance changes, a panel of its own.
  amb.servidor.responder("GET", "/admin/balanceamento/historico", Resposta::json(200, {{"itens", muitas(1200)}, {"revisao", 3}}));
  // Made directly from the texts and the game's api, without opening the console around it.
  AdminHistoricoLiveOps historico(Textos(QStringLiteral("pt")), jogo.api, {});
  historico.resize(640, 600);
  historico.show();
  MontagemEmLotes* m = nullptr;
  ASSERT_TRUE(esperarAte([&] { return (m = montagemDe(historico.findChild<QWidget*>(QStringLiteral("admin-hist-lista")))) != nullptr; }));
  EXPECT_EQ(m->quantidade(), 999);
  EXPECT_LT(m->feitos(), 999);
  ASSERT_TRUE(esperarAte([&] { return m->completa(); }, 30s));
  // Each entry says it can be undone, so there is one undo button per row. They are counted after
  // the last batch, when the rows all exist.
  EXPECT_EQ(historico.botoesDesfazer().size(), 999u);
}

// Lists inside one entry and the search results have bounds of their own.
TEST_F(ListasAdmin, ListasDentroDeUmaEntradaEBuscaLimitadas) {
  // 500 fields in a single occurrence, to go past the bound on fields within one card while the
  // list itself has one entry.
  Json campos = Json::array();
  for (int i = 0; i < 500; ++i) campos.push_back({{"campo", "c" + std::to_string(i)}, {"recebido", i}, {"aplicado", 0}});
  amb.servidor.responder("GET", "/admin/jogo-limpo/ocorrencias?filtro=pendentes",
                         Resposta::json(200, {{"ocorrencias", {{{"id", "o1"}, {"campos", campos}}}}}));
  QWidget* aba = abrir("jogo_limpo", {{"jogo_limpo", true}});
  ASSERT_TRUE(esperarAte([&] { return carregado("admin-jl-carregador"); }));
  // Compared with the constant and not a number, so the bound can change without touching the test
  // as long as it stays below 500. The cast matches the signed size that Qt returns.
  EXPECT_EQ(aba->findChildren<QWidget*>("admin-jl-campo").size(), static_cast<qsizetype>(admin::kMaxCamposOcorrencia));
  fechar();

  Json jogadores = Json::array();
  for (int i = 0; i < 200; ++i) jogadores.push_back({{"public_id", "p" + std::to_string(i)}, {"name", "J" + std::to_string(i)}});
  amb.servidor.responder("GET", "/admin/jogadores", Resposta::json(200, {{"jogadores", jogadores}}));
  aba = abrir("contas", {{"jogadores", true}});
  // Waits for the first row itself, since the count below needs the search answer to be on the
  // screen.
  ASSERT_TRUE(esperarAte([&] { return aba->findChildren<QWidget*>("contas-linha").size() > 0; }));
  // A few more turns let any row beyond the bound appear before the count. 200 players came and 60
  // are shown.
  girar(20ms);
  EXPECT_EQ(aba->findChildren<QWidget*>("contas-linha").size(), 60);
}

// An answer for the matches route with n objects after one text entry, so tests that use it also
// cover an entry that must be skipped.
Json partidas(int n) {
  Json lista = Json::array({"nao e objeto"});
  // The durations differ by a second each, from 60 upwards, so the rows are not identical.
  for (int i = 0; i < n; ++i) lista.push_back({{"id", "m" + std::to_string(i)}, {"modo", "classico"}, {"status", "ao_vivo"}, {"humanos", 10}, {"duracao_s", 60 + i}});
  return {{"partidas", lista}};
}

// Opens the same tab with and without the "servidor" right. The right decides whether the live
// figures are requested, while the matches are listed either way.
TEST_F(ListasAdmin, ServidorSoComDireitoEQuarentaPartidas) {
  amb.servidor.responder("GET", "/admin/servidor", Resposta::json(200, {{"partida", {{"partidas", 3}, {"max", 50}, {"conectados", 18}, {"tick_ms_p95", 4}}}}));
  // 42 entries, 41 of them matches, of which 40 are shown. The text entry does not use up a place
  // here; cutting the raw list at 40 would leave 39 rows.
  amb.servidor.responder("GET", "/admin/partidas", Resposta::json(200, partidas(41)));
  // Without the right: the list only, and no server request at all.
  QWidget* aba = abrir("partidas", Json::object());
  ASSERT_TRUE(esperarAte([&] { return carregado("admin-servidor-carregador"); }));
  // Checked on the fake server's record: the request itself must be missing, not just its figures
  // on the screen.
  EXPECT_TRUE(amb.servidor.pedidosPara("GET", "/admin/servidor").empty());
  EXPECT_TRUE(aba->findChildren<admin::Numero*>().isEmpty());
  EXPECT_EQ(aba->findChildren<QWidget*>("admin-partida").size(), 40);
  apoio::salvarTela(nav, "admin_servidor", "partidas", "pt");
  fechar();

  aba = abrir("servidor", {{"servidor", true}});
  ASSERT_TRUE(esperarAte([&] { return carregado("admin-servidor-carregador"); }));
  EXPECT_EQ(amb.servidor.pedidosPara("GET", "/admin/servidor").size(), 1u);
  // The same five figures that the test of the rows above lists by name.
  EXPECT_EQ(aba->findChildren<admin::Numero*>().size(), 5);
  apoio::salvarTela(nav, "admin_servidor", "numeros", "pt");
  // The refresh asks both again.
  apoio::tocar(aba->findChild<IconeToque*>("admin-servidor-atualizar"));
  ASSERT_TRUE(esperarAte([&] { return amb.servidor.pedidosPara("GET", "/admin/servidor").size() == 2; }));
  fechar();

  // An answer without "partidas" is an empty list. The checks below tell it from a failure by its
  // text and by the missing button.
  amb.servidor.responder("GET", "/admin/partidas", Resposta::json(200, Json::object()));
  lingua("en");
  aba = abrir("partidas", Json::object());
  ASSERT_TRUE(esperarAte([&] { return carregado("admin-servidor-carregador"); }));
  EXPECT_TRUE(aba->findChildren<QWidget*>("admin-partida").isEmpty());
  auto* vazia = aba->findChild<EstadoVazio*>("admin-partidas-vazia");
  ASSERT_NE(vazia, nullptr);
  EXPECT_EQ(vazia->texto(), "No records yet.");
  // No retry on a list that loaded and is empty; the failed list in the next test does have one.
  EXPECT_EQ(vazia->botao(), nullptr);
  apoio::salvarTela(nav, "admin_servidor", "vazia", "en");
}

// A failed matches list is no failed tab: the live numbers stay, the list is empty with a line
// that says so and a retry, and the refresh asks for it again. A failed server document still
// fails the tab, with its retry.
TEST_F(ListasAdmin, PartidasQueFalhamDeixamAListaVaziaSobOsNumeros) {
  amb.servidor.responder("GET", "/admin/servidor", Resposta::json(200, {{"partida", {{"partidas", 3}, {"max", 50}}}}));
  // A single failure ahead of the standing answer: the first request gets the 500 and later ones
  // would get the two matches.
  amb.servidor.responderUmaVez("GET", "/admin/partidas", Resposta::json(500, {{"codigo", "falhou"}}));
  amb.servidor.responder("GET", "/admin/partidas", Resposta::json(200, partidas(2)));
  QWidget* aba = abrir("servidor", {{"servidor", true}});
  ASSERT_TRUE(esperarAte([&] { return carregado("admin-servidor-carregador"); }));
  // The full error state would replace the figures, so its absence is checked along with the five
  // figures still being there.
  EXPECT_EQ(aba->findChild<EstadoErro*>(), nullptr);
  EXPECT_EQ(aba->findChildren<admin::Numero*>().size(), 5);
  EXPECT_NE(aba->findChild<QWidget*>("admin-partidas"), nullptr);
  EXPECT_TRUE(aba->findChildren<QWidget*>("admin-partida").isEmpty());
  auto* falha = aba->findChild<EstadoVazio*>("admin-partidas-vazia");
  ASSERT_NE(falha, nullptr);
  EXPECT_EQ(falha->texto(), "Algo deu errado. Tente de novo.");
  // The retry button is what sets this line apart from the one for an empty list.
  ASSERT_NE(falha->botao(), nullptr);
  apoio::salvarTela(nav, "admin_servidor", "partidas_falharam", "pt");
  // The line's retry and the refresh both ask for the list again.
  amb.servidor.responderUmaVez("GET", "/admin/partidas", Resposta::json(500, {{"codigo", "falhou"}}));
  // Another failure has just been queued, so this press proves that a new request goes out while
  // the line is still shown afterwards.
  apoio::tocar(falha->botao());
  // Counting the request is not enough, as it is recorded before its answer is applied; the loader
  // must have finished too.
  ASSERT_TRUE(esperarAte([&] { return amb.servidor.pedidosPara("GET", "/admin/partidas").size() == 2 && carregado("admin-servidor-carregador"); }));
  ASSERT_TRUE(esperarAte([&] { return aba->findChild<EstadoVazio*>("admin-partidas-vazia") != nullptr; }));
  // No failure is queued any more, so the refresh gets the standing answer: three entries, of
  // which two are matches and become rows.
  apoio::tocar(aba->findChild<IconeToque*>("admin-servidor-atualizar"));
  ASSERT_TRUE(esperarAte([&] { return aba->findChildren<QWidget*>("admin-partida").size() == 2; }));
  // The failure line goes with the list it stood in (deleted on the next turn of the loop).
  EXPECT_TRUE(esperarAte([&] { return aba->findChild<EstadoVazio*>("admin-partidas-vazia") == nullptr; }));
  fechar();

  // One failure again, this time for the server document, so that the retry below can succeed.
  amb.servidor.responderUmaVez("GET", "/admin/servidor", Resposta::json(500, {{"codigo", "falhou"}}));
  aba = abrir("servidor", {{"servidor", true}});
  ASSERT_TRUE(esperarAte([&] { return carregado("admin-servidor-carregador"); }));
  auto* erro = aba->findChild<EstadoErro*>();
  ASSERT_NE(erro, nullptr);
  apoio::salvarTela(nav, "admin_servidor", "erro", "pt");
  // Pressing retry on the error state must bring back the whole tab, figures included, without
  // reopening it.
  apoio::tocar(erro->botao());
  ASSERT_TRUE(esperarAte([&] { return aba->findChildren<admin::Numero*>().size() == 5; }));
}

// The button that opens the role dialog depends on the "papeis" right alone, whatever the team
// list holds.
TEST_F(ListasAdmin, EquipeBotaoDePapelSoComPapeisVerdadeiro) {
  amb.servidor.responder("GET", "/admin/equipe",
                         Resposta::json(200, {{"equipe", {{{"public_id", "p1"}, {"name", "Ana"}, {"papeis", {"gm"}}, {"acoes7d", 4}, {"last_seen_at", "2026-03-05T14:07:00Z"}},
                                                          42}}}));
  // The right is missing, the number 1 or the text "true". None of them is a JSON true, and the
  // button must stay hidden.
  for (const Json& pode : {Json{{"gms", true}}, Json{{"gms", true}, {"papeis", 1}}, Json{{"gms", true}, {"papeis", "true"}}}) {
    QWidget* aba = abrir("equipe", pode);
    ASSERT_TRUE(esperarAte([&] { return carregado("admin-equipe-carregador"); }));
    EXPECT_EQ(aba->findChild<BotaoVorane*>("admin-equipe-papel"), nullptr) << pode.dump();
    // The team has two entries, but 42 is not an object and gets no row.
    EXPECT_EQ(aba->findChildren<LinhaVorane*>("admin-membro").size(), 1);
    fechar();
  }
  amb.servidor.responder("GET", "/admin/equipe", Resposta::json(200, {{"equipe", Json::array()}}));
  QWidget* aba = abrir("equipe", {{"gms", true}, {"papeis", true}});
  ASSERT_TRUE(esperarAte([&] { return carregado("admin-equipe-carregador"); }));
  // An empty team still shows the button; otherwise nobody could be given a first role from here.
  EXPECT_NE(aba->findChild<BotaoVorane*>("admin-equipe-papel"), nullptr);
  EXPECT_TRUE(aba->findChildren<LinhaVorane*>("admin-membro").isEmpty());
  apoio::salvarTela(nav, "admin_equipe", "vazia", "pt");
}

// Sends the dialog's form three times: declined, refused by the server and accepted. The same
// dialog stays open until the last one, so the typed input and the busy state carry over between
// the steps.
TEST_F(ListasAdmin, DialogoDePapelConfirmaEnviaUmaVezEGuardaNaRecusa) {
  amb.servidor.responder("GET", "/admin/equipe",
                         Resposta::json(200, {{"equipe", {{{"public_id", "p1"}, {"name", "Ana"}, {"papeis", {"gm", "admin"}}, {"acoes7d", 4},
                                                           {"last_seen_at", "2026-03-05T14:07:00Z"}}}}}));
  QWidget* aba = abrir("equipe", {{"gms", true}, {"papeis", true}});
  ASSERT_TRUE(esperarAte([&] { return carregado("admin-equipe-carregador"); }));
  apoio::salvarTela(nav, "admin_equipe", "lista", "pt");
  apoio::tocar(aba->findChild<BotaoVorane*>("admin-equipe-papel"));
  ASSERT_TRUE(esperarAte([&] { return nav.topo()->findChild<admin::PainelPapel*>(); }));
  auto* painel = nav.topo()->findChild<admin::PainelPapel*>();
  // The dialog opens with a role already chosen, so there is a valid one even if no chip is
  // touched.
  EXPECT_EQ(painel->papel(), "gm");
  // The spaces are deliberate: the field keeps them as typed while the body must carry "P-77".
  painel->findChild<CampoVorane*>("admin-papel-jogador")->editor()->setText(QStringLiteral("  P-77 "));
  painel->findChild<CampoVorane*>("admin-papel-motivo")->editor()->setText(QStringLiteral(" novo suporte "));
  apoio::tocar(painel->findChild<OpcaoVorane*>("admin-papel-suporte"));
  EXPECT_EQ(painel->papel(), "suporte");
  apoio::salvarTela(nav, "admin_equipe", "papel", "pt");
  // At the dialog's width the six chips share one line, and the switch's label sits on the
  // switch's middle line.
  for (OpcaoVorane* chip : painel->findChildren<OpcaoVorane*>()) EXPECT_EQ(chip->y(), painel->findChild<OpcaoVorane*>("admin-papel-gm")->y());
  auto* chave = painel->findChild<QWidget*>("admin-papel-remover");
  for (TextoVorane* t : painel->findChildren<TextoVorane*>()) {
    if (t->texto() == "Remover este papel") {
      // The label and the switch may sit in different parents, so both centres are mapped to the
      // dialog before their heights are compared, with 3 pixels of tolerance.
      EXPECT_NEAR(t->mapTo(painel, t->rect().center()).y(), chave->mapTo(painel, chave->rect().center()).y(), 3);
    }
  }

  // Declined: nothing is sent and the dialog keeps its input.
  apoio::tocar(painel->findChild<BotaoVorane*>("admin-papel-confirmar"));
  ASSERT_TRUE(responder("Confirmar", false));
  EXPECT_TRUE(amb.servidor.pedidosPara("POST", "/admin/papeis").empty());
  ASSERT_NE(nav.topo()->findChild<admin::PainelPapel*>(), nullptr);
  // Declining must release the busy state, or the next press on the button would do nothing.
  EXPECT_FALSE(painel->ocupado());

  // Refused by the server: the message, the dialog and its input stay; a second press while
  // the first is in flight sends nothing more.
  amb.servidor.responderUmaVez("POST", "/admin/papeis", Resposta::json(403, {{"codigo", "sem_permissao"}}).apos(150ms));
  // The refusal is delayed by 150 ms, which leaves the first send in flight while the second is
  // tried.
  apoio::tocar(painel->findChild<BotaoVorane*>("admin-papel-confirmar"));
  ASSERT_TRUE(responder("Confirmar", true));
  executar(painel->enviar());  // busy: returns at once
  ASSERT_TRUE(esperarAte([&] { return toast() == "Você não tem permissão para isso."; }));
  // Gives a wrongly sent second request time to reach the server before the requests are counted.
  girar(20ms);
  ASSERT_EQ(amb.servidor.pedidosPara("POST", "/admin/papeis").size(), 1u);
  ASSERT_NE(nav.topo()->findChild<admin::PainelPapel*>(), nullptr);
  EXPECT_EQ(painel->findChild<CampoVorane*>("admin-papel-jogador")->editor()->text(), "  P-77 ");

  // Removing: the same body apart from "remover", and the same request id for the retried body
  // is not reused for another one.
  amb.servidor.responder("POST", "/admin/papeis", Resposta::json(200, {{"ok", true}}));
  // Changes one field of the refused form and leaves the others, so the two bodies can be compared
  // key by key.
  painel->definirRemover(true);
  apoio::tocar(painel->findChild<BotaoVorane*>("admin-papel-confirmar"));
  ASSERT_TRUE(responder("Confirmar", true));
  // Acceptance closes the dialog, so "painel" must not be used from here on.
  ASSERT_TRUE(esperarAte([&] { return !nav.topo()->findChild<admin::PainelPapel*>(); }));
  // The first request came from opening the tab; the second shows that the team is read again
  // after a role change.
  ASSERT_TRUE(esperarAte([&] { return amb.servidor.pedidosPara("GET", "/admin/equipe").size() == 2; }));
  const auto c = corpos("POST", "/admin/papeis");
  ASSERT_EQ(c.size(), 2u);
  Json esperado = {{"jogador", "P-77"}, {"papel", "suporte"}, {"motivo", "novo suporte"}, {"remover", false}};
  Json semId = c[0];
  // The request id is generated and cannot be written into the expected body, so it is taken out
  // and compared on its own at the end.
  semId.erase("requestId");
  EXPECT_EQ(semId, esperado);
  esperado["remover"] = true;
  semId = c[1];
  semId.erase("requestId");
  EXPECT_EQ(semId, esperado);
  // The first send failed, but the body has changed since, with "remover" going from false to
  // true. Keeping the id would let a server take the removal for a repeat of the earlier request.
  EXPECT_NE(c[0]["requestId"], c[1]["requestId"]);
}

}  // namespace
}  // namespace x2
