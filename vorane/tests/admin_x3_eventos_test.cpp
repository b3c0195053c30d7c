// The boost-events and shop-events tabs against the fake server: the list lines and the end
// button only for running and scheduled events; the start form's defaults, "1,5" read as 1.5,
// unreadable or out-of-limit numbers refused without a request, a double press starting one
// event with a request id kept for the same body; the pack editor's JSON, a non-object or an
// edited sku refused, and the PUT to the pack's own sku as one encoded segment.
#include "admin_x3_apoio.hpp"

#include "src/telas/admin/admin_comum.hpp"

#include "src/telas/admin/eventos.hpp"
#include "src/telas/admin/loja_eventos.hpp"

#include "ui/kit/controles.hpp"

#include <QPlainTextEdit>

namespace {

using namespace x3;

// Checks the pure helpers behind the list and the form, without opening a console.
TEST(AdminEventos, LinhasELimites) {
  const Json ev{{"id", 7},
                {"titulo", {{"pt", "Fim de semana"}, {"en", "Weekend"}}},
                {"estado", "ativo"},
                {"inicio_brt", "05/03 10:00"},
                {"inicio", "x"},
                {"fim", "2026-03-06"},
                {"criado_por", "ana"},
                {"efeitos", {{"xp", 1.5}, {"lumens", {{"valor", 2}}}}}};
  // The title has no Japanese text, so the Portuguese one is used. The start takes `inicio_brt`
  // over `inicio`, while the end has only `fim`. An effect may be a bare number or an object with
  // `valor`, and both print alike.
  const auto ls = admin::linhasEvento(ev, QStringLiteral("ja"));
  EXPECT_EQ(ls.titulo, "Fim de semana · ativo");
  EXPECT_EQ(ls.periodo, "05/03 10:00 → 2026-03-06 · ana");
  EXPECT_EQ(ls.efeitos, "xp 1.5, lumens 2");
  const auto sem = admin::linhasEvento({{"id", "a1"}}, QStringLiteral("pt"));
  // Missing fields leave no separator behind.
  EXPECT_EQ(sem.titulo, "#a1");
  EXPECT_EQ(sem.periodo, "");
  EXPECT_EQ(admin::linhasEvento({{"id", "a1"}, {"fim", "2026-03-06"}}, QStringLiteral("pt")).periodo, "2026-03-06");
  EXPECT_EQ(sem.efeitos, "");

  const Json doc{{"pode_encerrar", true}};
  for (const char* estado : {"ativo", "agendado"}) EXPECT_TRUE(admin::encerravel(doc, {{"estado", estado}})) << estado;
  for (const Json& estado : {Json("encerrado"), Json("cancelado"), Json()}) EXPECT_FALSE(admin::encerravel(doc, {{"estado", estado}}));
  // The permission must be a real boolean: the number 1 does not count as true.
  EXPECT_FALSE(admin::encerravel({{"pode_encerrar", 1}}, {{"estado", "ativo"}}));

  EXPECT_EQ(admin::limitesEventos(Json::object()).horasMax, 72);
  EXPECT_FALSE(admin::limitesEventos(Json::object()).multMax.has_value());
  EXPECT_EQ(admin::limitesEventos({{"limites", {{"horas_max", 12}, {"mult_max", 2}}}}).horasMax, 12);
  // A limit that is not a usable whole number falls back to 72 hours: 12.5 has a fraction, and
  // 1e300 is far beyond what an int holds. The multiplier has no default, so its absence means no
  // ceiling.
  EXPECT_EQ(admin::limitesEventos({{"limites", {{"horas_max", 12.5}}}}).horasMax, 72);
  EXPECT_EQ(admin::limitesEventos({{"limites", {{"horas_max", 1e300}}}}).horasMax, 72);
}

// Tests call `documento` before `abrir`, since the tab loads its list on opening; `abrirForm` then
// goes through the tab's own button.
class Eventos : public ConsoleX3 {
protected:
  // The first id holds a slash to exercise path encoding, the third event has already ended and
  // has no title, and "lixo" is an entry that is not an object. The `efeitos` list at the end
  // feeds the form's choices, in this order. A null `limites` leaves the key out, so the default
  // limits apply.
  void documento(const Json& limites = Json()) {
    Json d{{"pode_encerrar", true},
           {"eventos",
            {{{"id", "ev/1"}, {"titulo", "Dobro de XP"}, {"estado", "ativo"}, {"inicio_brt", "05/03 10:00"}, {"fim_brt", "06/03 10:00"},
              {"criado_por", "ana"}, {"efeitos", {{"xp", 2}}}},
             {{"id", 8}, {"titulo", {{"pt", "Lumens"}}}, {"estado", "agendado"}, {"efeitos", {{"lumens", {{"valor", 1.5}}}}}},
             {{"id", 9}, {"estado", "encerrado"}},
             "lixo"}},
           {"efeitos", {{{"chave", "xp"}, {"rotulo", {{"pt", "XP"}, {"en", "XP"}}}}, {{"chave", "lumens"}, {"rotulo", "Lumens"}}}}};
    if (!limites.is_null()) d["limites"] = limites;
    amb.servidor.responder("GET", "/admin/eventos", Resposta::json(200, d));
  }
  admin::Eventos* tab() const { return tela()->findChild<admin::Eventos*>(); }
  // The form takes its effects from the loaded document, so the data must be there before the
  // button is tapped.
  admin::FormEvento* abrirForm() {
    EXPECT_TRUE(esperarAte([&] { return tab() && tab()->carregador()->dados(); }));
    girar(5ms);
    apoio::tocar(tab()->findChild<BotaoVorane*>(QStringLiteral("admin-evento-novo")));
    return esperar<admin::FormEvento>();
  }
};

TEST_F(Eventos, ListaEEncerrarSoAtivoOuAgendado) {
  documento();
  abrir("eventos", "eventos");
  ASSERT_TRUE(esperarAte([&] { return tab() && tab()->carregador()->dados(); }));
  girar(10ms);
  // Three events are valid, but only the running one and the scheduled one get the button.
  EXPECT_EQ(tab()->findChildren<BotaoVorane*>(QStringLiteral("admin-evento-encerrar")).size(), 2);
  // Panels are named by the raw id, slash included; encoding matters only in the request path.
  EXPECT_EQ(tab()->findChild<PainelVorane*>(QStringLiteral("admin-evento-ev/1"))->params().borda, QColor::fromRgba(admin::corVerde));
  EXPECT_EQ(tab()->findChild<PainelVorane*>(QStringLiteral("admin-evento-9"))->findChildren<BotaoVorane*>().size(), 0);
  apoio::salvarTela(nav, "admin_eventos", "lista", "pt");

  // End: the reason panel is the confirmation; the id goes as one encoded segment.
  amb.servidor.responder("POST", "/admin/eventos/ev%2F1/encerrar", Resposta::json(200, {{"ok", true}}));
  auto* fim = tab()->findChildren<BotaoVorane*>(QStringLiteral("admin-evento-encerrar"))[0];
  apoio::tocar(fim);
  auto* painel = esperar<admin::PainelMotivo>();
  ASSERT_NE(painel, nullptr);
  // The tab is already busy while the reason panel is open, so no other event can be ended
  // meanwhile.
  EXPECT_TRUE(tab()->ocupado());
  painel->campo()->editor()->setText(QStringLiteral(" acabou cedo "));
  painel->confirmar();
  // The second GET is the list reloading after the event was ended.
  ASSERT_TRUE(esperarAte([&] { return amb.servidor.pedidosPara("GET", "/admin/eventos").size() == 2; }));
  const auto fins = corpos("POST", "/admin/eventos/ev%2F1/encerrar");
  ASSERT_EQ(fins.size(), 1u);
  EXPECT_EQ(fins[0].dump(), R"({"motivo":"acabou cedo"})");

  // Dismissed: nothing sent, the buttons usable again.
  ASSERT_TRUE(esperarAte([&] { return !tab()->findChildren<BotaoVorane*>(QStringLiteral("admin-evento-encerrar")).isEmpty(); }));
  girar(5ms);
  // The buttons are looked up again because the list was reloaded. Index 1 is the scheduled event,
  // id 8, whose path is checked below.
  apoio::tocar(tab()->findChildren<BotaoVorane*>(QStringLiteral("admin-evento-encerrar"))[1]);
  ASSERT_NE(esperar<admin::PainelMotivo>(), nullptr);
  nav.fechar();
  // Closing the panel must release the busy state even though no reason was given.
  ASSERT_TRUE(esperarAte([&] { return !tab()->ocupado(); }));
  EXPECT_EQ(amb.servidor.pedidosPara("POST", "/admin/eventos/8/encerrar").size(), 0u);
}

// The document has no limits here, so the form shows the default 72 hours and no ceiling text. The
// first effect of the list starts selected.
TEST_F(Eventos, FormPadroesEVirgula) {
  documento();
  abrir("eventos", "eventos");
  auto* f = abrirForm();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->horas()->editor()->text(), "24");
  EXPECT_EQ(f->valor()->editor()->text(), "1.5");
  EXPECT_EQ(f->efeito(), "xp");
  EXPECT_EQ(f->horas()->decoracao().rotulo, "Horas (máx. 72)");
  EXPECT_EQ(f->findChild<TextoVorane*>(QStringLiteral("admin-evento-teto")), nullptr);
  apoio::tocar(f->efeitos()[1]);
  EXPECT_EQ(f->efeito(), "lumens");
  f->titulo()->editor()->setText(QStringLiteral("  Chuva de lumens "));
  f->valor()->editor()->setText(QStringLiteral("1,5"));
  f->motivo()->editor()->setText(QStringLiteral(" campanha "));
  girar(10ms);
  apoio::salvarTela(nav, "admin_eventos", "form", "pt");

  // The 80 ms delay keeps the first start pending while the second tap arrives.
  amb.servidor.responder("POST", "/admin/eventos", Resposta::json(200, {{"ok", true}}).apos(80ms));
  apoio::tocar(f->botao());
  apoio::tocar(f->botao());  // busy: one start only
  ASSERT_TRUE(esperarAte([&] { return amb.servidor.pedidosPara("GET", "/admin/eventos").size() == 2; }));
  const auto inicios = corpos("POST", "/admin/eventos");
  ASSERT_EQ(inicios.size(), 1u);
  Json c = inicios[0];
  ASSERT_TRUE(c["requestId"].is_string());
  EXPECT_EQ(c["requestId"].get<std::string>().size(), 20u);
  // The request id differs from one start to the next, so only its type and length are checked; it
  // is then removed to compare the rest of the body exactly.
  c.erase("requestId");
  EXPECT_EQ(c.dump(), R"({"titulo":"Chuva de lumens","horas":24,"motivo":"campanha","efeitos":{"lumens":1.5}})");
}

TEST_F(Eventos, NumerosIlegiveisOuAcimaDoLimiteNaoSaem) {
  documento({{"horas_max", 12}, {"mult_max", 2}});
  abrir("eventos", "eventos");
  auto* f = abrirForm();
  ASSERT_NE(f, nullptr);
  // The usual 24 hours would exceed this role's limit of 12, so the form starts at the limit.
  EXPECT_EQ(f->horas()->editor()->text(), "12");
  ASSERT_NE(f->findChild<TextoVorane*>(QStringLiteral("admin-evento-teto")), nullptr);
  EXPECT_EQ(f->findChild<TextoVorane*>(QStringLiteral("admin-evento-teto"))->texto(), "Seu papel: até ×2 e 12 h, só efeitos de jogo.");
  struct Caso {
    const char* horas;
    const char* valor;
    const char* recusa;
  };
  // Empty, zero and unreadable hours share one message, while 13 passes as a number and fails
  // against the limit of 12. For the value, "1,5,0" is unreadable, but "2,5" is read as 2.5 and
  // exceeds 2.
  for (const Caso& c : {Caso{"abc", "1.5", "O prazo informado é inválido."}, Caso{"", "1.5", "O prazo informado é inválido."},
                        Caso{"0", "1.5", "O prazo informado é inválido."}, Caso{"13", "1.5", "Acima do limite do seu papel."},
                        Caso{"6", "abc", "Valor (ex.: 1,5 = +50%)"}, Caso{"6", "1,5,0", "Valor (ex.: 1,5 = +50%)"},
                        Caso{"6", "2,5", "Acima do limite do seu papel."}}) {
    SCOPED_TRACE(c.horas + std::string(" / ") + c.valor);
    f->horas()->editor()->setText(QString::fromLatin1(c.horas));
    f->valor()->editor()->setText(QString::fromLatin1(c.valor));
    // `ligar` is run to its end for each row, so the toast read next belongs to that row.
    executar(f->ligar());
    EXPECT_EQ(toast(), QString::fromUtf8(c.recusa));
  }
  EXPECT_EQ(amb.servidor.pedidosPara("POST", "/admin/eventos").size(), 0u);

  // A refusal keeps the form; a retry of the same body keeps its request id, a changed one not.
  f->horas()->editor()->setText(QStringLiteral("6"));
  // 2 equals the ceiling and is allowed: the limit itself is inside the range.
  f->valor()->editor()->setText(QStringLiteral("2"));
  amb.servidor.responder("POST", "/admin/eventos", Resposta::json(409, {{"codigo", "acima_do_teto"}}));
  executar(f->ligar());
  EXPECT_EQ(toast(), "Acima do teto permitido.");
  executar(f->ligar());
  // Changing only the hours makes it a different body, so the third request must carry a new id.
  // Had the id stayed, two different starts would share one.
  f->horas()->editor()->setText(QStringLiteral("5"));
  executar(f->ligar());
  const auto envios = corpos("POST", "/admin/eventos");
  ASSERT_EQ(envios.size(), 3u);
  EXPECT_EQ(envios[0]["requestId"], envios[1]["requestId"]);
  EXPECT_NE(envios[1]["requestId"], envios[2]["requestId"]);
  EXPECT_EQ(envios[0]["efeitos"].dump(), R"({"xp":2.0})");
  EXPECT_NE(achar<admin::FormEvento>(), nullptr);
}

TEST_F(Eventos, SemEfeitosNaoAbreForm) {
  amb.servidor.responder("GET", "/admin/eventos", Resposta::json(200, Json::object()));
  abrir("eventos", "eventos");
  ASSERT_TRUE(esperarAte([&] { return tab() && tab()->carregador()->dados(); }));
  girar(5ms);
  ASSERT_NE(tab()->findChild<EstadoVazio*>(QStringLiteral("admin-eventos-vazio")), nullptr);
  apoio::tocar(tab()->findChild<BotaoVorane*>(QStringLiteral("admin-evento-novo")));
  // Nothing can be awaited when the form must not appear, so the loop runs for a moment before the
  // absence is checked.
  girar(30ms);
  EXPECT_EQ(achar<admin::FormEvento>(), nullptr);
}

// ---- Shop events ----

TEST(AdminLojaEventos, JsonTituloEEdicao) {
  // The keys are out of order, several fields are missing and "extra" is not one the editor shows.
  const Json pacote{{"entrega", {{"itens", 2}}}, {"sku", "pack_a"}, {"extra", 1}, {"nome", {{"pt", "Pacote"}}}, {"limite", 3}};
  // The text follows a fixed field order whatever the order in the document. Missing fields appear
  // as null, so staff can see what may be filled in, and "extra" is left out.
  EXPECT_EQ(admin::jsonPacote(pacote).toStdString(),
            "{\n  \"sku\": \"pack_a\",\n  \"edicao\": null,\n  \"ativo\": null,\n  \"nome\": {\n    \"pt\": \"Pacote\"\n  },\n"
            "  \"inicio\": null,\n  \"fim\": null,\n  \"art\": null,\n  \"limite\": 3,\n  \"entrega\": {\n    \"itens\": 2\n  }\n}");
  EXPECT_EQ(admin::tituloPacote(pacote, QStringLiteral("pt")), "Pacote");
  // The name has no English text, and the title falls back to the sku instead of to the Portuguese
  // name.
  EXPECT_EQ(admin::tituloPacote(pacote, QStringLiteral("en")), "pack_a");
  const Json sku("pack_a");
  // The first five are not objects or do not parse; the others are objects whose sku is changed,
  // null or absent.
  for (const char* t : {"[1]", "3", "{", "", "\"pack_a\"", R"({"sku":"x/../y"})", R"({"sku":null})", R"({"nome":{}})"})
    EXPECT_FALSE(admin::pacoteEditado(QString::fromLatin1(t), sku).has_value()) << t;
  // An empty sku is refused even when it equals the original, since it could not name a pack in
  // the path.
  EXPECT_FALSE(admin::pacoteEditado(QStringLiteral(R"({"sku":""})"), Json("")).has_value());
  // Fields the editor did not offer are accepted and kept as typed.
  const auto ok = admin::pacoteEditado(QStringLiteral(R"({"sku":"pack_a","novo":true})"), sku);
  ASSERT_TRUE(ok.has_value());
  EXPECT_EQ(ok->dump(), R"({"sku":"pack_a","novo":true})");
}

class LojaEventos : public ConsoleX3 {
protected:
  admin::LojaEventos* tab() const { return tela()->findChild<admin::LojaEventos*>(); }
};

TEST_F(LojaEventos, SalvaNoSkuOriginalCodificado) {
  amb.servidor.responder("GET", "/admin/loja/eventos",
                         Resposta::json(200, {{"eventos",
                                               {{{"sku", "natal 2026/a"}, {"nome", {{"pt", "Pacote de Natal"}, {"en", "Holiday pack"}}},
                                                 {"limite", 1}, {"extra", "fica de fora"}},
                                                {{"sku", "inverno_b"}},
                                                4}}}));
  // The permission is "loja", while the tab it opens is "loja_eventos".
  abrir("loja", "loja_eventos");
  ASSERT_TRUE(esperarAte([&] { return tab() && tab()->carregador()->dados(); }));
  girar(10ms);
  const auto editar = tab()->findChildren<BotaoVorane*>(QStringLiteral("admin-pacote-editar"));
  // The entry 4 is not an object and gets no row; "inverno_b" has no name but still gets one.
  ASSERT_EQ(editar.size(), 2);
  // Each pack's name shares its button's middle line.
  for (BotaoVorane* b : editar) {
    QWidget* item = b->parentWidget();
    auto* nome = item->findChild<TextoVorane*>();
    ASSERT_NE(nome, nullptr);
    EXPECT_NEAR(nome->geometry().center().y(), b->geometry().center().y(), 3);
  }
  apoio::tocar(editar[0]);
  auto* ed = esperar<admin::EditorPacote>();
  ASSERT_NE(ed, nullptr);
  EXPECT_FALSE(ed->json()->toPlainText().contains("extra"));
  girar(10ms);
  apoio::salvarTela(nav, "admin_loja_eventos", "editor", "pt");

  // Not an object, or another sku: the invalid-event message and no request.
  for (const QString& t : {QStringLiteral("[1, 2]"), QStringLiteral("{ quebrado"), QStringLiteral(R"({"sku": "x/../y"})")}) {
    ed->json()->setPlainText(t);
    executar(ed->salvar());
    EXPECT_EQ(toast(), "Revise o conteúdo, as datas e a arte do pacote.") << t.toStdString();
  }
  // The latest request must not be a PUT, so none of the three texts above reached the server.
  EXPECT_TRUE(amb.servidor.pedidos().back().metodo != "PUT");

  QString texto = ed->json()->toPlainText();
  // The text is replaced whole, and what it leaves out is not filled in again: the body below
  // holds just these three fields.
  ed->json()->setPlainText(QStringLiteral(R"({"sku": "natal 2026/a", "limite": 2, "novo": true})"));
  ed->motivo()->editor()->setText(QStringLiteral(" limite maior "));
  // The space becomes %20 and the slash %2F, so the sku remains a single segment.
  const QString caminho = QStringLiteral("/admin/loja/eventos/natal%202026%2Fa");
  // The refusal is served once and carries the code that maps to the same message as the local
  // check, so both cases read alike to staff.
  amb.servidor.responderUmaVez("PUT", caminho, Resposta::json(400, {{"codigo", "evento_invalido"}}));
  executar(ed->salvar());
  EXPECT_EQ(toast(), "Revise o conteúdo, as datas e a arte do pacote.");
  ASSERT_NE(achar<admin::EditorPacote>(), nullptr);
  // The field keeps the reason as typed, spaces included; trimming happens only in the body sent.
  EXPECT_EQ(ed->motivo()->editor()->text(), " limite maior ");
  amb.servidor.responder("PUT", caminho, Resposta::json(200, {{"ok", true}}));
  apoio::tocar(ed->botao());
  ASSERT_TRUE(esperarAte([&] { return amb.servidor.pedidosPara("GET", "/admin/loja/eventos").size() == 2; }));
  const auto puts = corpos("PUT", caminho);
  // The refused PUT and the accepted one, both sent to the same path.
  ASSERT_EQ(puts.size(), 2u);
  EXPECT_EQ(puts[1].dump(), R"({"evento":{"sku":"natal 2026/a","limite":2,"novo":true},"motivo":"limite maior"})");
  (void)texto;
}

}  // namespace
