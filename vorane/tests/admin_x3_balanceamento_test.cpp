// The balance tab against the fake server: groups in first-appearance order, the slider steps,
// the value sent (whole numbers half away from zero, reals to 4 decimals, 2 as 2.0), the save
// under the revision contract (a preview with an integer revision, confirmed when asked, dropped
// by an edit and by a failed save), the read-only editor, and the history's undo sent once; with
// pictures of the tab with and without the contract and of the history.
#include "admin_x3_apoio.hpp"

#include "src/telas/admin/admin_historico_liveops.hpp"
#include "src/telas/admin/balanceamento.hpp"

#include "ui/kit/controles.hpp"

namespace {

using namespace x3;

// The helpers checked here are plain functions, so this case needs neither the console nor the
// fake server; the save tests further down see the same rules through real requests.
TEST(AdminBalanceamento, PassosEValorEnviado) {
  // The step is kept as Json because it comes from the server's document and may be missing or of
  // the wrong type. An empty `passos` stands for a slider without divisions.
  struct Passo {
    Json passo;
    double min, max;
    std::optional<int> passos;
  };
  // Divisions are the range over the step, held between 1 and 1000: 1 / 0.25 gives 4, 1 / 0.0001
  // would give 10000 and is cut to 1000, and a step of 10 over a range of 1, or an empty range (5
  // to 5), still gives 1. A zero, negative, null or text step gives no divisions.
  for (const Passo& c : {Passo{0.001, 0, 1, 1000}, Passo{0.0001, 0, 1, 1000}, Passo{0.25, 0, 1, 4}, Passo{0, 0, 1, std::nullopt},
                         Passo{-1, 0, 1, std::nullopt}, Passo{Json(), 0, 1, std::nullopt}, Passo{"0.1", 0, 1, std::nullopt},
                         Passo{10, 0, 1, 1}, Passo{1, 5, 5, 1}}) {
    SCOPED_TRACE(c.passo.dump());
    EXPECT_EQ(admin::passosDeslizante(c.passo, c.min, c.max), c.passos);
  }
  // The two halves tell this rounding from round-half-to-even, which would give 2 and -2. The
  // comparison is on the dumped text, so it also catches a whole number written as 3.0.
  EXPECT_EQ(admin::valorParaEnvio(2.5, true).dump(), "3");
  EXPECT_EQ(admin::valorParaEnvio(-2.5, true).dump(), "-3");
  EXPECT_EQ(admin::valorParaEnvio(2.4, true).dump(), "2");
  // A real parameter stays a JSON real even when its value is whole.
  EXPECT_EQ(admin::valorParaEnvio(2, false).dump(), "2.0");
  EXPECT_EQ(admin::valorParaEnvio(0.123456, false).dump(), "0.1235");
  for (const Json& r : {Json(5), Json(-2)}) EXPECT_TRUE(admin::revisaoInteira(r)) << r.dump();
  // A text and a real are refused even when they look whole, and so is 9007199254740993 (2^53 +
  // 1), the first positive integer a double cannot hold exactly.
  for (const Json& r : {Json(), Json("5"), Json(5.0), Json(5.5), Json(9007199254740993LL)}) EXPECT_FALSE(admin::revisaoInteira(r)) << r.dump();
}

TEST(AdminBalanceamento, GruposNaOrdemDoPrimeiroParametro) {
  // The entry 7 is not an object and must be skipped. "b" has no group, and "d" returns to the
  // group of "a" after two others have appeared, so it must join the first group instead of
  // opening a new one.
  const Json doc{{"parametros",
                  {{{"chave", "a"}, {"grupo", "loja"}}, 7, {{"chave", "b"}}, {{"chave", "c"}, {"grupo", "xp"}}, {{"chave", "d"}, {"grupo", "loja"}},
                   {{"chave", "e"}, {"grupo", "novo_grupo"}}}}};
  const auto g = admin::gruposBalanceamento(doc);
  ASSERT_EQ(g.size(), 4u);
  const Textos tx(QStringLiteral("en"));
  QStringList titulos, chaves;
  for (const auto& x : g) {
    titulos << admin::tituloGrupo(tx, x.id);
    QString k;
    // Joining the keys of a group into one string checks membership and order at once: "ad" means
    // that "a" came before "d" in the same group.
    for (const Json& p : x.parametros) k += QString::fromStdString(p["chave"].get<std::string>());
    chaves << k;
  }
  // The parameter without a group falls under the general title, and a group the texts do not know
  // shows its own id.
  EXPECT_EQ(titulos, (QStringList{"Shop & offers", "Match, queue & other", "XP", "novo_grupo"}));
  EXPECT_EQ(chaves, (QStringList{"ad", "b", "c", "e"}));
  EXPECT_TRUE(admin::gruposBalanceamento(Json::object()).empty());

  // These lines are built from the texts alone, with no server document, so their number, their
  // positions and their figures can be pinned. Decimals keep the point even in Portuguese.
  const auto ritmo = admin::linhasRitmo200(Textos(QStringLiteral("pt")));
  ASSERT_EQ(ritmo.size(), 10u);
  EXPECT_EQ(ritmo[2], (std::pair<QString, QString>{"Vida das torres", "× 0.42  ·  alcance 600"}));
  EXPECT_EQ(ritmo[6].second, "× 1.8  ·  rota aberta × 1.7");
  EXPECT_EQ(ritmo[9].second, "5 · 9 · 13");
}

// Three shapes of parameter: a real with a step, a whole number with a plain text label, and a
// whole number with no label, group or step. Their sliders differ accordingly: 3 / 0.05 = 60
// divisions, 200 / 1 = 200, and none for the last.
Json parametros() {
  return Json::array({
      {{"chave", "xp_mult"}, {"rotulo", {{"pt", "Multiplicador de XP"}, {"en", "XP multiplier"}}}, {"grupo", "xp"}, {"atual", 1.25},
       {"padrao", 1.0}, {"min", 0}, {"max", 3}, {"passo", 0.05}, {"descricao", "Vale para todas as filas."}},
      {{"chave", "bau_lumens"}, {"rotulo", "Lumens do baú"}, {"grupo", "moeda_free"}, {"atual", 40}, {"padrao", 40}, {"min", 0}, {"max", 200},
       {"passo", 1}, {"tipo", "int"}},
      {{"chave", "janela_espera"}, {"atual", 30}, {"padrao", 30}, {"min", 10}, {"max", 90}, {"tipo", "int"}},
  });
}

// Each test sets the tab's document first, then opens the console, then reaches the editor through
// a tap on a parameter row, as staff would.
class Balanceamento : public ConsoleX3 {
protected:
  // Call it before `abrir`, since the tab loads this document when it opens. The answer stays in
  // place for the reload after a save. Without the contract neither `contrato` nor `revisao` is
  // present, which is how the tab tells the two modes apart.
  void documento(bool contrato, bool podeEditar = true) {
    Json d{{"parametros", parametros()}, {"pode_editar", podeEditar}};
    if (contrato) {
      d["contrato"] = 1;
      d["revisao"] = 41;
    }
    amb.servidor.responder("GET", "/admin/balanceamento", Resposta::json(200, d));
  }
  admin::Balanceamento* tab() const { return tela()->findChild<admin::Balanceamento*>(); }
  // Waits for the data because the rows exist only after it, and lets the event loop run so that
  // the tapped row is in place. Callers check the result for null before using it.
  admin::EditorBalanceamento* editar(const QString& chave) {
    EXPECT_TRUE(esperarAte([&] { return tab() && tab()->carregador()->dados(); }));
    girar(5ms);
    apoio::tocar(tab()->findChild<LinhaVorane*>(QStringLiteral("admin-bal-param-") + chave));
    return esperar<admin::EditorBalanceamento>();
  }
};

TEST_F(Balanceamento, SemContratoSalvaSoComMotivo) {
  documento(false);
  abrir("balanceamento", "balanceamento");
  ASSERT_TRUE(esperarAte([&] { return tab() && tab()->carregador()->dados(); }));
  girar(10ms);
  // The history belongs to the contract, so its button must be absent here.
  EXPECT_EQ(tab()->findChild<BotaoVorane*>(QStringLiteral("admin-bal-historico")), nullptr);
  QStringList grupos;
  // Titles are compared in upper case, so the test does not depend on the letter case the section
  // title uses.
  for (auto* g : tab()->findChildren<TituloSecao*>(QStringLiteral("admin-bal-grupo"))) grupos << g->titulo()->texto();
  EXPECT_EQ(grupos.join(u'|').toUpper(), "XP|LUMENS|PARTIDA, FILA E OUTROS");
  apoio::salvarTela(nav, "admin_balanceamento", "sem_contrato", "pt");

  auto* ed = editar("bau_lumens");
  ASSERT_NE(ed, nullptr);
  EXPECT_EQ(ed->deslizante()->params().divisoes, 200);
  EXPECT_FALSE(ed->botaoSalvar()->ativo());
  // 2.5 on a parameter of type int is sent as 3, and the spaces around the reason are cut: the
  // body below shows both.
  ed->escolher(2.5);
  ed->motivo()->editor()->setText(QStringLiteral("  teste  "));
  ASSERT_TRUE(ed->botaoSalvar()->ativo());
  amb.servidor.responder("POST", "/admin/balanceamento", Resposta::json(200, {{"ok", true}}));
  apoio::tocar(ed->botaoSalvar());
  // The first GET came from opening the tab; the second is the reload after the save.
  ASSERT_TRUE(esperarAte([&] { return amb.servidor.pedidosPara("GET", "/admin/balanceamento").size() == 2; }));
  const auto salvos = corpos("POST", "/admin/balanceamento");
  ASSERT_EQ(salvos.size(), 1u);
  // Outside the contract the body carries no contract number, revision or confirmation.
  EXPECT_EQ(salvos[0].dump(), R"({"chave":"bau_lumens","valor":3,"motivo":"teste"})");
  EXPECT_EQ(toast(), "Salvo. Vale em até 1 minuto.");
}

TEST_F(Balanceamento, ContratoExigePreviaComRevisaoInteira) {
  documento(true);
  abrir("balanceamento", "balanceamento");
  ASSERT_TRUE(esperarAte([&] { return tab() && tab()->carregador()->dados(); }));
  girar(10ms);
  EXPECT_NE(tab()->findChild<BotaoVorane*>(QStringLiteral("admin-bal-historico")), nullptr);
  apoio::salvarTela(nav, "admin_balanceamento", "contrato", "pt");

  auto* ed = editar("xp_mult");
  ASSERT_NE(ed, nullptr);
  EXPECT_EQ(ed->deslizante()->params().divisoes, 60);
  EXPECT_DOUBLE_EQ(ed->valor(), 1.25);
  ed->motivo()->editor()->setText(QStringLiteral("ajuste semanal"));
  EXPECT_FALSE(ed->botaoSalvar()->ativo());  // no preview yet

  // A preview whose revision is a text keeps the save disabled.
  amb.servidor.responderUmaVez("POST", "/admin/balanceamento/previa", Resposta::json(200, {{"variacao_pct", 20}, {"revisao", "41"}}));
  // This preview asks for no confirmation, and the value and the reason are already filled in, so
  // the text revision is what holds the save back.
  ed->escolher(2);
  executar(ed->previsualizar());
  ASSERT_TRUE(ed->previa().has_value());
  EXPECT_FALSE(ed->botaoSalvar()->ativo());

  // An integer revision asking for confirmation: save after confirming only.
  amb.servidor.responder("POST", "/admin/balanceamento/previa",
                         Resposta::json(200, {{"variacao_pct", 60},
                                              {"exemplos", {{{"rotulo", {{"pt", "Vitória"}}}, {"de", 100}, {"para", 160}}, "x"}},
                                              {"confirmacao", true},
                                              {"revisao", 41}}));
  // The answer now in place is a lasting one, so the later previews in this test get it too. Its
  // examples include a bare "x", which the editor has to get past without failing.
  executar(ed->previsualizar());
  ASSERT_NE(ed->botaoConfirmar(), nullptr);
  EXPECT_FALSE(ed->botaoSalvar()->ativo());
  girar(10ms);
  // The tap goes through the real button; further down `confirmar` is called directly, as the
  // button itself has been covered here.
  apoio::tocar(ed->botaoConfirmar());
  EXPECT_TRUE(ed->confirmado());
  EXPECT_TRUE(ed->botaoSalvar()->ativo());
  girar(10ms);
  apoio::salvarTela(nav, "admin_balanceamento", "editor_previa", "pt");

  // An edit drops the preview and the confirmation.
  ed->escolher(2.1);
  EXPECT_FALSE(ed->previa().has_value());
  EXPECT_FALSE(ed->confirmado());
  EXPECT_FALSE(ed->botaoSalvar()->ativo());

  // A failed save drops the preview too; the value and reason stay.
  executar(ed->previsualizar());
  // Preview and confirmation are both renewed here, so the refusal that follows comes from the
  // server and not from a disabled save.
  ed->confirmar();
  // The 409 is served once, which leaves the path free for the successful answer set later. Its
  // code, not its status, selects the message shown.
  amb.servidor.responderUmaVez("POST", "/admin/balanceamento", Resposta::json(409, {{"codigo", "previa_necessaria"}}));
  executar(ed->salvar());
  EXPECT_EQ(toast(), "Abra uma nova prévia antes de salvar.");
  EXPECT_FALSE(ed->previa().has_value());
  EXPECT_FALSE(ed->botaoSalvar()->ativo());
  EXPECT_EQ(ed->motivo()->editor()->text(), "ajuste semanal");
  EXPECT_DOUBLE_EQ(ed->valor(), 2.1);

  executar(ed->previsualizar());
  ed->confirmar();
  amb.servidor.responder("POST", "/admin/balanceamento", Resposta::json(200, {{"ok", true}}));
  apoio::tocar(ed->botaoSalvar());
  apoio::tocar(ed->botaoSalvar());  // busy: the second press sends nothing
  ASSERT_TRUE(esperarAte([&] { return amb.servidor.pedidosPara("GET", "/admin/balanceamento").size() == 2; }));
  const auto salvos = corpos("POST", "/admin/balanceamento");
  // One body from the refused save and one from the accepted one; a third would mean that the
  // second press got through.
  ASSERT_EQ(salvos.size(), 2u);
  EXPECT_EQ(salvos[1].dump(), R"({"chave":"xp_mult","valor":2.1,"motivo":"ajuste semanal","contrato":1,"revisao":41,"confirmo":true})");
  const auto previas = corpos("POST", "/admin/balanceamento/previa");
  // Index 1 is the second preview, still at the value 2. It goes as 2.0 because this parameter is
  // a real, and without the reason, which only the save sends.
  EXPECT_EQ(previas[1].dump(), R"({"chave":"xp_mult","valor":2.0,"contrato":1})");
}

// With `pode_editar` false the slider is disabled, and the save button and the reason field are
// not built at all, hence the null checks. The preview stays available because it changes nothing.
TEST_F(Balanceamento, SoLeituraPreveSemSalvar) {
  documento(true, false);
  abrir("balanceamento", "balanceamento");
  auto* ed = editar("janela_espera");
  ASSERT_NE(ed, nullptr);
  EXPECT_EQ(ed->deslizante()->params().divisoes, std::nullopt);
  EXPECT_FALSE(ed->deslizante()->ativo());
  EXPECT_EQ(ed->botaoSalvar(), nullptr);
  EXPECT_EQ(ed->motivo(), nullptr);
  EXPECT_TRUE(ed->botaoPrevia()->ativo());
  amb.servidor.responder("POST", "/admin/balanceamento/previa", Resposta::json(200, {{"confirmacao", true}, {"revisao", 41}}));
  executar(ed->previsualizar());
  // The server asks for confirmation, but with nothing to save there is nothing to confirm. The 30
  // below is sent as a whole number because the parameter is of type int.
  EXPECT_EQ(ed->botaoConfirmar(), nullptr);
  EXPECT_EQ(corpos("POST", "/admin/balanceamento/previa")[0].dump(), R"({"chave":"janela_espera","valor":30,"contrato":1})");
  EXPECT_TRUE(tab()->findChildren<BotaoVorane*>(QStringLiteral("admin-bal-historico")).isEmpty());
}

TEST_F(Balanceamento, HistoricoDesfazUmaVez) {
  documento(true);
  // Item 12 carries both time fields, so that `quando_brt` must win over `quando`; item 11 has
  // only the second. The revision sits on the document, not on the items, and every undo sends it
  // back.
  amb.servidor.responder("GET", "/admin/balanceamento/historico",
                         Resposta::json(200, {{"revisao", 41},
                                              {"itens",
                                               {{{"id", 12}, {"alvo", "xp_mult"}, {"ator", "ana"}, {"quando_brt", "05/03 11:07"}, {"quando", "x"},
                                                 {"acao", "param.salvar"}, {"antes", Json::object()}, {"depois", {{"valor", 1.25}}},
                                                 {"motivo", "fim de semana"}, {"pode_desfazer", true}},
                                                {{"id", 11}, {"alvo", "outro"}, {"ator", "rui"}, {"quando", "ontem"}, {"acao", "param.reset"}}}}}));
  abrir("balanceamento", "balanceamento");
  ASSERT_TRUE(esperarAte([&] { return tab() && tab()->carregador()->dados(); }));
  girar(5ms);
  apoio::tocar(tab()->findChild<BotaoVorane*>(QStringLiteral("admin-bal-historico")));
  auto* h = esperar<AdminHistoricoLiveOps>();
  ASSERT_NE(h, nullptr);
  ASSERT_TRUE(esperarAte([&] { return h->carregador()->dados().has_value(); }));
  girar(10ms);
  const Textos tx(QStringLiteral("pt"));
  // The map turns a parameter key into its label. An empty `antes` reads as the default value,
  // giving "padrão → 1.25"; with neither side present the change is empty, and a key outside the
  // map is shown as it is.
  const auto l0 = AdminHistoricoLiveOps::linhas(h->carregador()->dados()->at("itens")[0], {{"xp_mult", "Multiplicador de XP"}}, tx);
  EXPECT_EQ(l0.titulo, "Multiplicador de XP");
  EXPECT_EQ(l0.origem, "#12 · ana · 05/03 11:07");
  EXPECT_EQ(l0.mudanca, "padrão → 1.25");
  const auto l1 = AdminHistoricoLiveOps::linhas(h->carregador()->dados()->at("itens")[1], {}, tx);
  EXPECT_EQ(l1.titulo, "outro");
  EXPECT_EQ(l1.origem, "#11 · rui · ontem");
  EXPECT_EQ(l1.mudanca, "");
  // Item 11 lacks `pode_desfazer`, so only item 12 offers an undo.
  ASSERT_EQ(h->botoesDesfazer().size(), 1u);
  // The panel spans its width; a change without a reason has no blank line.
  EXPECT_GE(h->width(), AdminHistoricoLiveOps::largura - 32);
  for (QWidget* item : h->findChildren<QWidget*>(QStringLiteral("admin-hist-item")))
    for (TextoVorane* t : item->findChildren<TextoVorane*>()) EXPECT_FALSE(t->texto().isEmpty());
  apoio::salvarTela(nav, "admin_balanceamento", "historico", "pt");

  // Press twice: one reason sheet, and the second press finds the button busy.
  BotaoVorane* desfazer = h->botoesDesfazer()[0];
  apoio::tocar(desfazer);
  auto* campo = esperar<CampoVorane>(QStringLiteral("admin-hist-motivo-campo"));
  ASSERT_NE(campo, nullptr);
  // The history is busy from the moment the reason sheet opens, before any request leaves.
  EXPECT_TRUE(h->ocupado());
  EXPECT_FALSE(desfazer->ativo());
  auto* confirmar = achar<BotaoVorane>(QStringLiteral("admin-hist-motivo-confirmar"));
  // Length counts after trimming: " abc " leaves three characters, too few, while " errado "
  // leaves six and is accepted.
  campo->editor()->setText(QStringLiteral(" abc "));
  EXPECT_FALSE(confirmar->ativo());
  campo->editor()->setText(QStringLiteral(" errado "));
  // The delay keeps the first request in flight during the second tap on the confirm button.
  amb.servidor.responder("POST", "/admin/balanceamento/desfazer", Resposta::json(200, {{"ok", true}}).apos(50ms));
  apoio::tocar(confirmar);
  apoio::tocar(confirmar);
  ASSERT_TRUE(esperarAte([&] { return amb.servidor.pedidosPara("GET", "/admin/balanceamento/historico").size() == 2; }));
  const auto desfeitos = corpos("POST", "/admin/balanceamento/desfazer");
  ASSERT_EQ(desfeitos.size(), 1u);
  // `versao` is the id of the undone item, and `revisao` is the one the history was loaded with.
  EXPECT_EQ(desfeitos[0].dump(), R"({"versao":12,"revisao":41,"motivo":"errado"})");
  EXPECT_FALSE(h->ocupado());

  // Closing the history reloads the tab.
  nav.fechar();
  ASSERT_TRUE(esperarAte([&] { return amb.servidor.pedidosPara("GET", "/admin/balanceamento").size() == 2; }));
}

// The item allows its undo, but the document's revision is the text "41". The undo has to send an
// integer revision, so no button is offered.
TEST_F(Balanceamento, HistoricoSemRevisaoInteiraNaoDesfaz) {
  documento(true);
  amb.servidor.responder("GET", "/admin/balanceamento/historico",
                         Resposta::json(200, {{"revisao", "41"}, {"itens", {{{"id", 12}, {"alvo", "xp_mult"}, {"pode_desfazer", true}}}}}));
  abrir("balanceamento", "balanceamento");
  ASSERT_TRUE(esperarAte([&] { return tab() && tab()->carregador()->dados(); }));
  girar(5ms);
  apoio::tocar(tab()->findChild<BotaoVorane*>(QStringLiteral("admin-bal-historico")));
  auto* h = esperar<AdminHistoricoLiveOps>();
  ASSERT_NE(h, nullptr);
  ASSERT_TRUE(esperarAte([&] { return h->carregador()->dados().has_value(); }));
  EXPECT_TRUE(h->botoesDesfazer().empty());
}

TEST_F(Balanceamento, EmInglesEJapones) {
  documento(true);
  for (const char* l : {"en", "ja"}) {
    SCOPED_TRACE(l);
    // The language is set before opening, so the whole console is built in it.
    lingua(l);
    abrir("balanceamento", "balanceamento");
    ASSERT_TRUE(esperarAte([&] { return tab() && tab()->carregador()->dados(); }));
    girar(10ms);
    apoio::salvarTela(nav, "admin_balanceamento", "contrato", QString::fromLatin1(l));
    // Back to the home page before the next round, so that each language gets a console of its own
    // and the lookups do not meet the previous one.
    nav.fecharAte([this](const Rota& r) { return r.conteudo() == inicio; });
    girar(20ms);
  }
}

}  // namespace
