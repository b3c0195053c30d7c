// The staff tabs that write, against the fake server: fair play (the buttons as a table over
// the decide right, "pode_desfazer" and the player id; decision and unlock bodies with "nota";
// the filter in the query), mail (the announcement's confirmation, no "recompensa" at 0 lumens,
// "1O0" refused, a double press sending once with one kept request id; dry run then the real
// gift) and store review (int or null fields, "abc" refused, read only without the config
// right); with pictures of the tabs and the announcement's confirmation.
#include "admin_x2_apoio.hpp"

#include "src/telas/admin/admin_x2_avaliacao.hpp"
#include "src/telas/admin/admin_x2_correio.hpp"
#include "src/telas/admin/admin_x2_jogo_limpo.hpp"

namespace x2 {
namespace {

// Each case feeds one occurrence to two functions and checks both answers. The cases show that bug
// wants "pode_desfazer" as a JSON true, cheat wants an undecided occurrence with a text id, and
// unlock wants a status other than ok plus a player id that is not empty.
TEST(AdminX2JogoLimpo, BotoesPorDireitoDesfazerEJogador) {
  struct Caso {
    const char* nome;
    bool pode;
    // Passed as it would come from the server, so a case leaves a key out to mean that the server
    // did not send it.
    Json ocorrencia;
    // Text keys of the expected buttons, in order; an empty list means that the card offers
    // nothing to press.
    QStringList botoes;
    // Border colour as 0xAARRGGBB, so the leading FF is full opacity. A decision outranks a lock:
    // the decided case has the locked player and still expects 0xFF2A4A68, while the undecided
    // locked ones expect 0xFFFF5D5D.
    QRgb borda;
  };
  // A player with a usable id, shared by the cases. Those about a missing or empty id bring their
  // own player object, so the id is what separates them from "travada com jogador".
  const Json travado = {{"id", "j9"}};
  for (const Caso& c : {
           // Everything that could give a button is present except the right, and the list is
           // still empty. The border keeps the locked colour because bordaOcorrencia is not told
           // about the right.
           Caso{"sem direito", false, {{"id", "o1"}, {"pode_desfazer", true}, {"situacao", "travada"}, {"jogador", travado}}, {}, 0xFFFF5D5D},
           Caso{"pendente desfazivel", true, {{"id", "o1"}, {"pode_desfazer", true}}, {"adm_jl_bug", "adm_jl_trapaca"}, 0xFFFFC65C},
           Caso{"pode_desfazer 1 nao conta", true, {{"id", "o1"}, {"pode_desfazer", 1}}, {"adm_jl_trapaca"}, 0xFFFFC65C},
           Caso{"travada com jogador", true, {{"id", "o1"}, {"situacao", "travada"}, {"jogador", travado}}, {"adm_jl_trapaca", "adm_jl_destravar"}, 0xFFFF5D5D},
           Caso{"travada sem id do jogador", true, {{"id", "o1"}, {"situacao", "travada"}, {"jogador", {{"nome", "x"}}}}, {"adm_jl_trapaca"}, 0xFFFF5D5D},
           Caso{"id do jogador vazio", true, {{"id", "o1"}, {"situacao", "travada"}, {"jogador", {{"id", ""}}}}, {"adm_jl_trapaca"}, 0xFFFF5D5D},
           Caso{"decidida e travada", true, {{"id", "o1"}, {"decisao", "bug"}, {"pode_desfazer", true}, {"situacao", "x"}, {"jogador", travado}},
                {"adm_jl_destravar"}, 0xFF2A4A68},
           Caso{"sem situacao conta ok", true, {{"id", "o1"}, {"jogador", travado}}, {"adm_jl_trapaca"}, 0xFFFFC65C},
           Caso{"id numerico nao vai ao caminho", true, {{"id", 12}, {"pode_desfazer", true}}, {}, 0xFFFFC65C},
       }) {
    SCOPED_TRACE(c.nome);
    // Comparing whole lists pins the order and the number of the buttons, so an extra button fails
    // the case just as a missing one does.
    EXPECT_EQ(admin::botoesOcorrencia(c.pode, c.ocorrencia), c.botoes);
    EXPECT_EQ(admin::bordaOcorrencia(c.ocorrencia), c.borda);
  }
  // The occurrence is mostly empty to show the fallbacks: no name gives "?", no device or version
  // gives a dash, no repeat count gives 0 and no status reads as ok.
  const QStringList l = admin::linhasOcorrencia(Textos(QStringLiteral("en")), {{"jogador", {{"plataforma", "android"}}}, {"numero", 2}, {"acao", "reset"}});
  EXPECT_EQ(l[0], "? · Incident #2 · reset");
  EXPECT_EQ(l[1], "Device — · version — · android");
  EXPECT_EQ(l[2], "Repeats in the window: 0 · Status: ok");
}

using FormulariosAdmin = AbaAdmin;

// The first entry is undecided, locked and has a player id, so its card can carry the three
// buttons. The second is decided and has neither an id nor a player id, so it offers none; a
// lookup of a button by name therefore lands on the first card.
Json ocorrencias() {
  // The ids hold a slash and a space on purpose: they become path segments, and the routes
  // answered in the test expect them escaped. The null "decisao" must count as undecided, just
  // like a missing one.
  return {{"ocorrencias",
           {{{"id", "oc/1"}, {"jogador", {{"id", "conta 7"}, {"nome", "Rui"}, {"plataforma", "windows"}}}, {"numero", 1}, {"acao", "reset"},
             {"criado_em", "2026-03-05T14:07:00Z"}, {"device_id", "d1"}, {"app_versao", "1.6.0"}, {"repeticoes", 3}, {"situacao", "travada"},
             {"campos", {{{"campo", "ouro"}, {"recebido", 99999}, {"aplicado", 1200}, {"regra", "max_ouro"}, {"detalhe", "acima do teto"}}}},
             {"justificativa", Json()}, {"decisao", Json()}, {"pode_desfazer", true}},
            {{"id", "oc2"}, {"jogador", {{"nome", "Bia"}}}, {"numero", 2}, {"acao", "suspensao"}, {"justificativa", "foi lag"}, {"decisao", "trapaca"},
             {"decidida_por", "Ana"}}}}};
}

// Follows one occurrence through dismissal, decision, unlock and refusal, then reopens the tab
// with fewer rights. The number of list requests is the running measure: 1 after opening, 2 after
// the decision, 3 after the unlock and still 3 after the refusal.
TEST_F(FormulariosAdmin, JogoLimpoDecideDestravaEFiltra) {
  amb.servidor.responder("GET", "/admin/jogo-limpo/ocorrencias?filtro=pendentes", Resposta::json(200, ocorrencias()));
  amb.servidor.responder("GET", "/admin/jogo-limpo/ocorrencias?filtro=todas", Resposta::json(200, {{"ocorrencias", Json::array()}}));
  // "oc/1" must arrive as oc%2F1. Unescaped, the slash would split the id into two path segments
  // and the request would miss this route.
  amb.servidor.responder("POST", "/admin/jogo-limpo/ocorrencias/oc%2F1/decidir", Resposta::json(200, {{"ok", true}}));
  amb.servidor.responder("POST", "/admin/jogo-limpo/contas/conta%207/destravar", Resposta::json(200, {{"ok", true}}));
  // Seeing the tab and deciding in it are two separate rights; the second opening below leaves out
  // "jogo_limpo_decidir".
  QWidget* aba = abrir("jogo_limpo", {{"jogo_limpo", true}, {"jogo_limpo_decidir", true}});
  ASSERT_TRUE(esperarAte([&] { return carregado("admin-jl-carregador"); }));
  EXPECT_EQ(aba->findChildren<PainelVorane*>("admin-jl-cartao").size(), 2);
  // One decision block for two cards: the first occurrence has "decisao" as null, the second was
  // decided by Ana.
  EXPECT_EQ(aba->findChildren<QWidget*>("admin-jl-decisao").size(), 1);
  apoio::salvarTela(nav, "admin_jogo_limpo", "lista", "pt");

  // A dismissed reason sends nothing.
  apoio::tocar(aba->findChild<BotaoVorane*>("admin-jl-bug"));
  // The reason panel opens on a later turn of the event loop, so it is waited for before being
  // closed.
  ASSERT_TRUE(esperarAte([&] { return nav.topo()->findChild<admin::PainelMotivo*>(); }));
  nav.fechar();
  // Gives a wrongly sent request time to go out. It would show up below, where the list of
  // decision bodies must hold exactly one entry.
  girar(10ms);
  apoio::tocar(aba->findChild<BotaoVorane*>("admin-jl-bug"));
  // The spaces around the reason are there to be trimmed; the body checked below has "lag do
  // servidor" without them.
  ASSERT_TRUE(motivo(QStringLiteral(" lag do servidor ")));
  // The second list request is the reload that follows an accepted decision.
  ASSERT_TRUE(esperarAte([&] { return amb.servidor.pedidosPara("GET", "/admin/jogo-limpo/ocorrencias").size() == 2; }));
  EXPECT_EQ(toast(), "Feito e registrado na auditoria.");
  aba = tela()->conteudo();
  // The card stays busy until its reload has been applied.
  ASSERT_TRUE(esperarAte([&] {
    // The button is looked up again on each try, because the reload may have replaced the card and
    // a pointer kept from before could be stale.
    auto* b = aba->findChild<BotaoVorane*>("admin-jl-destravar");
    return b && b->ativo();
  }));
  apoio::tocar(aba->findChild<BotaoVorane*>("admin-jl-destravar"));
  ASSERT_TRUE(motivo(QStringLiteral("liberar conta")));
  ASSERT_TRUE(esperarAte([&] { return amb.servidor.pedidosPara("GET", "/admin/jogo-limpo/ocorrencias").size() == 3; }));
  // The whole vector is compared, so this checks the number of decisions as well as the body of
  // the one that was confirmed.
  EXPECT_EQ(corpos("POST", "/admin/jogo-limpo/ocorrencias/oc%2F1/decidir"), (std::vector<Json>{{{"decisao", "bug"}, {"nota", "lag do servidor"}}}));
  EXPECT_EQ(corpos("POST", "/admin/jogo-limpo/contas/conta%207/destravar"), (std::vector<Json>{{{"nota", "liberar conta"}}}));

  // A refused decision: the message, no reload.
  amb.servidor.responder("POST", "/admin/jogo-limpo/ocorrencias/oc%2F1/decidir", Resposta::json(403, {{"codigo", "sem_permissao"}}));
  ASSERT_TRUE(esperarAte([&] {
    auto* b = aba->findChild<BotaoVorane*>("admin-jl-trapaca");
    return b && b->ativo();
  }));
  apoio::tocar(aba->findChild<BotaoVorane*>("admin-jl-trapaca"));
  ASSERT_TRUE(motivo(QStringLiteral("cheat claro")));
  ASSERT_TRUE(esperarAte([&] { return toast() == "Você não tem permissão para isso."; }));
  // The last body is taken because the accepted "bug" decision is still in the server's record
  // before it.
  EXPECT_EQ(corpos("POST", "/admin/jogo-limpo/ocorrencias/oc%2F1/decidir").back(), (Json{{"decisao", "trapaca"}, {"nota", "cheat claro"}}));
  EXPECT_EQ(amb.servidor.pedidosPara("GET", "/admin/jogo-limpo/ocorrencias").size(), 3u);

  // Another filter loads again, with the filter in the query.
  apoio::tocar(aba->findChild<Abas*>("admin-jl-filtros")->abas()[2]);
  // The third filter is the one answered with an empty list, so the empty state appearing shows
  // that "filtro=todas" was the query sent.
  ASSERT_TRUE(esperarAte([&] { return aba->findChild<EstadoVazio*>() != nullptr; }));
  EXPECT_EQ(aba->findChild<EstadoVazio*>()->texto(), "Nenhuma ocorrência. A Zelvância está limpa.");
  apoio::salvarTela(nav, "admin_jogo_limpo", "vazia", "pt");
  fechar();

  // Without the decide right: no buttons; a failed list: the error under the strip.
  lingua("en");
  // The same locked, undecided occurrence is served again, so the missing buttons come from the
  // missing right and not from the data.
  QWidget* leitura = abrir("jogo_limpo", {{"jogo_limpo", true}});
  ASSERT_TRUE(esperarAte([&] { return carregado("admin-jl-carregador"); }));
  EXPECT_TRUE(leitura->findChildren<BotaoVorane*>().isEmpty());
  apoio::salvarTela(nav, "admin_jogo_limpo", "lista", "en");
  // The test answers the "pendentes" and "todas" filters and not this one, which makes the load
  // fail.
  apoio::tocar(leitura->findChild<Abas*>("admin-jl-filtros")->abas()[1]);
  ASSERT_TRUE(esperarAte([&] { return leitura->findChild<EstadoErro*>() != nullptr; }));
  // The filter strip has to outlive the error, otherwise there would be no way to pick another
  // filter.
  EXPECT_NE(leitura->findChild<Abas*>("admin-jl-filtros"), nullptr);
  apoio::salvarTela(nav, "admin_jogo_limpo", "erro", "en");
}

// Checks the announcement's body without a screen. Titles and texts are trimmed, and the reward
// key is left out at 0 instead of being sent with an amount of 0.
TEST(AdminX2Correio, CorpoSoComRecompensaAcimaDeZero) {
  // The positions stand for pt, en and ja. The Japanese title is empty and still gets its key,
  // with an empty string.
  const std::array<QString, 3> titulos{" Oi ", "Hi", ""};
  const std::array<QString, 3> textos{"a", " b ", "c"};
  const Json semLumens = admin::corpoComunicado(" motivo ", titulos, textos, 0);
  // Comparing the dumped text also pins the order of the keys and proves that "recompensa" is
  // absent.
  EXPECT_EQ(semLumens.dump(), R"({"para":"todos","motivo":"motivo","titulo":{"pt":"Oi","en":"Hi","ja":""},"texto":{"pt":"a","en":"b","ja":"c"}})");
  EXPECT_EQ(admin::corpoComunicado("m", titulos, textos, 250)["recompensa"], (Json::array({{{"tipo", "lumens"}, {"qtd", 250}}})));
}

// Takes one announcement form through refused input, a declined question, a failed send, its
// repeat and a new send. The form stays open throughout, so each step starts from what the one
// before left in the fields.
TEST_F(FormulariosAdmin, ComunicadoPerguntaRecusaNumeroEEnviaUmaVez) {
  QWidget* w = abrir("correio", {{"comunicado", true}});
  auto* aba = dynamic_cast<admin::Correio*>(w);
  ASSERT_NE(aba, nullptr);
  // The gift form needs a right of its own, which is not given here, so its version field does not
  // exist and the accessor returns null.
  EXPECT_EQ(aba->versao(), nullptr);
  // Index 0 is Portuguese and 1 is English. The Japanese title is left alone and is expected as an
  // empty string in the body.
  aba->titulo(0)->editor()->setText(QStringLiteral("Novidades"));
  aba->titulo(1)->editor()->setText(QStringLiteral("News"));
  aba->texto(0)->editor()->setText(QStringLiteral("Chegou a 1.6"));
  aba->motivo()->editor()->setText(QStringLiteral("comunicado da versão"));
  // An unreadable amount is refused before anything is asked or sent.
  for (const char* ruim : {"1O0", "-5", "1.5"}) {
    // The first amount has a letter O between its digits. "-5" is a whole number but below zero,
    // and gets the same message as the other two.
    aba->lumens()->editor()->setText(QString::fromLatin1(ruim));
    apoio::tocar(botao(QStringLiteral("Enviar a todos")));
    girar(5ms);
    EXPECT_EQ(toast(), "“Lumens” não é um número inteiro. Corrija ou deixe vazio.") << ruim;
    EXPECT_FALSE(aba->ocupado());
  }
  // Declined: nothing sent.
  aba->lumens()->editor()->setText(QStringLiteral("0"));
  apoio::tocar(botao(QStringLiteral("Enviar a todos")));
  // The cancel button exists once the question is open, so the picture is taken with the
  // confirmation on the screen.
  ASSERT_TRUE(esperarAte([&] { return botao(QStringLiteral("Cancelar")) != nullptr; }));
  apoio::salvarTela(nav, "admin_correio", "confirmacao", "pt");
  // This is the fixture's helper that answers the question, not the fake server's method of the
  // same name; false declines.
  ASSERT_TRUE(responder(QStringLiteral("Enviar a todos"), false));
  EXPECT_TRUE(amb.servidor.pedidosPara("POST", "/admin/correio").empty());

  // A failure, then the same body again: one request each, the same request id.
  amb.servidor.responderUmaVez("POST", "/admin/correio", Resposta::json(500, {{"codigo", "falhou"}}).apos(100ms));
  apoio::tocar(botao(QStringLiteral("Enviar a todos")));
  ASSERT_TRUE(responder(QStringLiteral("Enviar a todos"), true));
  // The answer is delayed by 100 ms, which keeps the first send in flight here and makes the
  // second press meaningful.
  EXPECT_TRUE(aba->ocupado());
  executar(aba->comunicado());  // a second press while busy does nothing
  ASSERT_TRUE(esperarAte([&] { return !aba->ocupado(); }));
  amb.servidor.responder("POST", "/admin/correio", Resposta::json(200, {{"ok", true}}));
  // The failed send had "0" in this field and the retry has it empty. Both mean no reward, so the
  // two bodies are equal and the request id must be kept, which lets a server recognise the
  // repeat.
  aba->lumens()->editor()->setText(QString());
  apoio::tocar(botao(QStringLiteral("Enviar a todos")));
  ASSERT_TRUE(responder(QStringLiteral("Enviar a todos"), true));
  ASSERT_TRUE(esperarAte([&] { return toast() == "Comunicado enviado."; }));
  auto c = corpos("POST", "/admin/correio");
  // Two requests in total: the failed one and its repeat. The press made while busy would have
  // been a third.
  ASSERT_EQ(c.size(), 2u);
  EXPECT_FALSE(c[1].contains("recompensa"));
  EXPECT_EQ(c[0]["requestId"], c[1]["requestId"]);
  EXPECT_EQ(c[1]["titulo"], (Json{{"pt", "Novidades"}, {"en", "News"}, {"ja", ""}}));
  // The form keeps its text after a successful send; the next send below relies on that.
  EXPECT_EQ(aba->titulo(0)->editor()->text(), "Novidades");

  // Accepted: the next send gets a new id, and lumens go as one reward.
  aba->lumens()->editor()->setText(QStringLiteral(" 300 "));
  apoio::tocar(botao(QStringLiteral("Enviar a todos")));
  ASSERT_TRUE(responder(QStringLiteral("Enviar a todos"), true));
  // Waits on the number of requests, because the message from the previous send has the same text
  // and could not tell the two apart.
  ASSERT_TRUE(esperarAte([&] { return amb.servidor.pedidosPara("POST", "/admin/correio").size() == 3; }));
  c = corpos("POST", "/admin/correio");
  EXPECT_NE(c[2]["requestId"], c[1]["requestId"]);
  EXPECT_EQ(c[2]["recompensa"], (Json::array({{{"tipo", "lumens"}, {"qtd", 300}}})));
  apoio::salvarTela(nav, "admin_correio", "comunicado", "pt");
}

// The dry run and the real gift use the same route and differ in "executar". The dry run goes out
// without a question, the real one after a confirmation.
TEST_F(FormulariosAdmin, PresenteEnsaioDepoisEnvio) {
  lingua("en");
  // The answer is worked out from the request: 1180 sent when "executar" is true, 0 when it is
  // false or missing. The figures on the screen thus reveal which kind of request was made.
  amb.servidor.responderCom("POST", "/admin/presente-update", [](const apoio::Pedido& p) {
    const bool real = p.json().value("executar", false);
    return Resposta::json(200, {{"versao", "1.6.0"}, {"prismas", 50}, {"contas", 1200}, {"enviados", real ? 1180 : 0}});
  });
  QWidget* w = abrir("correio", {{"presente_update", true}});
  auto* aba = dynamic_cast<admin::Correio*>(w);
  ASSERT_NE(aba, nullptr);
  EXPECT_EQ(aba->lumens(), nullptr);
  aba->versao()->editor()->setText(QStringLiteral(" 1.6.0 "));
  apoio::tocar(botao(QStringLiteral("Dry run")));
  ASSERT_TRUE(esperarAte([&] { return aba->resultado().has_value(); }));
  EXPECT_EQ(*aba->resultado(), "Version 1.6.0: 50 Prisms · 1200 real accounts · 0 sent now");
  apoio::tocar(botao(QStringLiteral("Send gift")));
  ASSERT_TRUE(responder(QStringLiteral("Send gift"), true, QStringLiteral("Cancel")));
  // The dry run has already left a result, so waiting for just any result would end at once. The
  // figure 1180 belongs to the real run alone.
  ASSERT_TRUE(esperarAte([&] { return aba->resultado() && aba->resultado()->contains("1180"); }));
  const auto c = corpos("POST", "/admin/presente-update");
  ASSERT_EQ(c.size(), 2u);
  // Full equality shows that the dry run carries no request id; the real gift, which changes
  // accounts, must have one.
  EXPECT_EQ(c[0], (Json{{"versao", "1.6.0"}, {"executar", false}}));
  EXPECT_EQ(c[1]["executar"], true);
  EXPECT_TRUE(c[1].contains("requestId"));
  girar(10ms);
  apoio::salvarTela(nav, "admin_correio", "presente", "en");
}

TEST(AdminX2Avaliacao, CamposInteirosOuNulos) {
  // The result is either the finished body or the index of the first field that cannot be read.
  // Here that is 2 for "abc"; the empty field before it is accepted.
  const auto corpo = admin::corpoAvaliacao(false, {" 5 ", "", "abc", "10", "3", "6"});
  ASSERT_TRUE(std::holds_alternative<int>(corpo));
  EXPECT_EQ(std::get<int>(corpo), 2);
  // The six texts fill the fields in the order of the dump below. Empty or blank text becomes
  // null, and "-1" is accepted here, unlike a negative amount of lumens.
  const auto ok = admin::corpoAvaliacao(true, {" 5 ", "", "  ", "10", "-1", "6"});
  ASSERT_TRUE(std::holds_alternative<Json>(ok));
  EXPECT_EQ(std::get<Json>(ok).dump(), R"({"ligado":true,"diasMin":5,"minutosMin":null,"espacoDias":null,"espacoDiasAndroid":10,"maxAnoIos":-1,"maxAnoAndroid":6})");
  using N = std::vector<std::pair<QString, QString>>;
  // With one total known, the eight figures are still all there and the others read 0. The totals
  // come first; Google Play starts at index 4 and App Store ends the list at 7.
  const N n = admin::numerosAvaliacao(Textos(QStringLiteral("en")), {{"total", {{"vezesPedido", 40}}}});
  ASSERT_EQ(n.size(), 8u);
  EXPECT_EQ(n[0], (std::pair<QString, QString>{"Times requested", "40"}));
  EXPECT_EQ(n[4], (std::pair<QString, QString>{"Google Play · Times requested", "0"}));
  EXPECT_EQ(n[7], (std::pair<QString, QString>{"App Store · Tapped rate", "0"}));
}

// Follows the rules form through bad input, a refusal and a save, then opens it without the config
// right and with a failing config. The fields and the switch are the state that must survive a
// refusal and be replaced after a save.
TEST_F(FormulariosAdmin, AvaliacaoSalvaRecusaEReleitura) {
  amb.servidor.responder("GET", "/admin/avaliacao-loja/resumo",
                         Resposta::json(200, {{"total", {{"vezesPedido", 120}, {"contasComPedido", 80}, {"tocaramEmAvaliar", 12}, {"contasComUso", 900}}},
                                              {"porPlataforma", {{"android", {{"pedidos", 70}, {"toques", 8}, {"pedidosPeriodo", 20}, {"toquesPeriodo", 2}}}}}}));
  // "ligado" is null and four fields are missing: the switch must then show on and those fields
  // stay empty.
  amb.servidor.responder("GET", "/admin/avaliacao-loja/config", Resposta::json(200, {{"config", {{"ligado", Json()}, {"diasMin", 3}, {"minutosMin", 40}}}}));
  QWidget* w = abrir("avaliacao_loja", {{"avaliacao_loja", true}, {"avaliacao_loja_config", true}});
  auto* aba = dynamic_cast<admin::AvaliacaoLoja*>(w);
  ASSERT_NE(aba, nullptr);
  ASSERT_TRUE(esperarAte([&] { return carregado("admin-avaliacao-carregador"); }));
  // The summary is asked for the last 30 days without anyone choosing a period.
  EXPECT_EQ(amb.servidor.pedidosPara("GET", "/admin/avaliacao-loja/resumo")[0].consulta.queryItemValue("dias"), "30");
  EXPECT_TRUE(aba->ligado());
  EXPECT_EQ(aba->findChild<CampoVorane*>("admin-avaliacao-diasMin")->editor()->text(), "3");
  EXPECT_EQ(aba->findChild<CampoVorane*>("admin-avaliacao-espacoDias")->editor()->text(), "");
  // Eight figures although the answer has no entry for the second platform.
  EXPECT_EQ(aba->findChildren<admin::Numero*>().size(), 8);
  apoio::salvarTela(nav, "admin_avaliacao_loja", "regras", "pt");

  aba->findChild<CampoVorane*>("admin-avaliacao-espacoDias")->editor()->setText(QStringLiteral("abc"));
  apoio::tocar(aba->findChild<BotaoVorane*>("admin-avaliacao-salvar"));
  girar(5ms);
  EXPECT_EQ(toast(), "“Espaço iOS (dias)” não é um número inteiro. Corrija ou deixe vazio.");
  EXPECT_TRUE(amb.servidor.pedidosPara("PUT", "/admin/avaliacao-loja/config").empty());

  // A refusal keeps the edits; a save sends ints and nulls, then reads both documents again.
  amb.servidor.responderUmaVez("PUT", "/admin/avaliacao-loja/config", Resposta::json(403, {{"codigo", "sem_permissao"}}));
  aba->findChild<CampoVorane*>("admin-avaliacao-espacoDias")->editor()->setText(QStringLiteral(" 12 "));
  // The switch was on because of the null, so one tap turns it off and the body will carry an
  // explicit false.
  apoio::tocar(aba->findChild<AlternadorVorane*>("admin-avaliacao-ligado"));
  EXPECT_FALSE(aba->ligado());
  apoio::tocar(aba->findChild<BotaoVorane*>("admin-avaliacao-salvar"));
  ASSERT_TRUE(esperarAte([&] { return toast() == "Você não tem permissão para isso."; }));
  // The message alone does not prove that the save has ended, and the next press needs the form to
  // be free again.
  ASSERT_TRUE(esperarAte([&] { return !aba->salvando(); }));
  // The raw text is kept, spaces included; trimming happens in the body, where the value is 12.
  EXPECT_EQ(aba->findChild<CampoVorane*>("admin-avaliacao-espacoDias")->editor()->text(), " 12 ");
  amb.servidor.responder("PUT", "/admin/avaliacao-loja/config", Resposta::json(200, {{"ok", true}}));
  apoio::tocar(aba->findChild<BotaoVorane*>("admin-avaliacao-salvar"));
  // Opening made the first config request and the reload after the save makes the second. The save
  // must also have ended, so that the reloaded values are in the form.
  ASSERT_TRUE(esperarAte([&] { return amb.servidor.pedidosPara("GET", "/admin/avaliacao-loja/config").size() == 2 && !aba->salvando(); }));
  const auto c = corpos("PUT", "/admin/avaliacao-loja/config");
  // The refused save and the accepted one; the attempt with "abc" did not reach the server.
  ASSERT_EQ(c.size(), 2u);
  // 3 and 40 come from the loaded config, false and 12 from the edits, and the fields left empty
  // go as null instead of being dropped.
  EXPECT_EQ(c[1].dump(), R"({"ligado":false,"diasMin":3,"minutosMin":40,"espacoDias":12,"espacoDiasAndroid":null,"maxAnoIos":null,"maxAnoAndroid":null})");
  // The server's values came back: the switch is on again (null counts as on).
  EXPECT_TRUE(aba->ligado());
  fechar();

  // Without the config right: disabled switch and fields, no save button.
  lingua("en");
  // An answer without a "config" object is still a loaded tab, not an error.
  amb.servidor.responder("GET", "/admin/avaliacao-loja/config", Resposta::json(200, Json::object()));
  w = abrir("avaliacao_loja", {{"avaliacao_loja", true}});
  ASSERT_TRUE(esperarAte([&] { return carregado("admin-avaliacao-carregador"); }));
  EXPECT_EQ(w->findChild<BotaoVorane*>("admin-avaliacao-salvar"), nullptr);
  EXPECT_FALSE(w->findChild<AlternadorVorane*>("admin-avaliacao-ligado")->ativo());
  EXPECT_FALSE(w->findChild<CampoVorane*>("admin-avaliacao-diasMin")->editor()->isEnabled());
  apoio::salvarTela(nav, "admin_avaliacao_loja", "leitura", "en");
  fechar();
  // The summary is still answered with 200, so a failed config is enough to put the tab in its
  // error state.
  amb.servidor.responder("GET", "/admin/avaliacao-loja/config", Resposta::json(500, {{"codigo", "falhou"}}));
  w = abrir("avaliacao_loja", {{"avaliacao_loja", true}});
  ASSERT_TRUE(esperarAte([&] { return carregado("admin-avaliacao-carregador"); }));
  EXPECT_NE(w->findChild<EstadoErro*>(), nullptr);
  apoio::salvarTela(nav, "admin_avaliacao_loja", "erro", "en");
}

}  // namespace
}  // namespace x2
