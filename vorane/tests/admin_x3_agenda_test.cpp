// The live-ops agenda and its event editor against the fake server, in a fixed zone with a
// clock change (Central European): the read-only list, the end panel, the editor's local
// checks (30 February, 24:00, a time skipped by the change, a start not before the end), the
// stored dates kept as received, the event built from the form, the preview dropped by an edit
// and the apply sending the server's validated event; with pictures in pt, en and ja.
#include "admin_x3_apoio.hpp"

#include "src/telas/admin/admin_comum.hpp"

#include "src/telas/admin/admin_agenda_j11.hpp"

#include "ui/kit/controles.hpp"

namespace {

using namespace x3;

// POSIX zone rule: one hour ahead of UTC in winter and two in summer, from 02:00 on the last
// Sunday of March to 03:00 on the last Sunday of October. The expected UTC values in these tests
// depend on those offsets, so changing the rule means recomputing them.
constexpr char fusoEuropa[] = "CET-1CEST,M3.5.0,M10.5.0/3";

TEST(AdminAgenda, LocalizadoEDatas) {
  FusoFixo fuso(fusoEuropa);
  const Json titulo{{"pt", "Festa"}, {"en", "Party"}, {"ja", Json()}};
  // A title is an object by language or a plain value. A null or absent language falls back to
  // "pt" and to nothing else, so {"en": "Party"} read in "ja" gives an empty text, not "Party". A
  // value that isn't an object is shown as text in every language, so 12 becomes "12".
  EXPECT_EQ(agenda::localizado(titulo, QStringLiteral("en")), "Party");
  EXPECT_EQ(agenda::localizado(titulo, QStringLiteral("ja")), "Festa");
  EXPECT_EQ(agenda::localizado({{"en", "Party"}}, QStringLiteral("ja")), "");
  EXPECT_EQ(agenda::localizado("Texto", QStringLiteral("ja")), "Texto");
  EXPECT_EQ(agenda::localizado(12, QStringLiteral("pt")), "12");
  EXPECT_EQ(agenda::localizado(Json(), QStringLiteral("pt")), "");

  // Stored instants are shown in local time, cut to the minute. In January 09:05:59Z plus one hour
  // is 10:05; in July 09:05Z plus two is 11:05. An offset is honoured first: 09:05-03:00 is
  // 12:05Z, shown as 14:05.
  EXPECT_EQ(agenda::dataLocal(Json("2026-01-10T09:05:59Z")), "2026-01-10 10:05");
  EXPECT_EQ(agenda::dataLocal(Json("2026-07-10T09:05:00.250Z")), "2026-07-10 11:05");
  EXPECT_EQ(agenda::dataLocal(Json("2026-07-10T09:05:00-03:00")), "2026-07-10 14:05");
  // Null, empty, unreadable and non-text values all give an empty text, so a bad date from the
  // server leaves a blank instead of failing.
  for (const Json& v : {Json(), Json(""), Json("amanhã"), Json(5)}) EXPECT_EQ(agenda::dataLocal(v), "") << v.dump();

  // One typed date against the value the field was filled from; a null "armazenado" means there
  // was none. An "esperado" of nullopt means the text is refused.
  struct Caso {
    const char* campo;
    Json armazenado;
    std::optional<QString> esperado;
  };
  for (const Caso& c : {
           // Typed text is trimmed, read as local time and sent as UTC with milliseconds. The
           // stored 09:05:42-03:00 shows as 14:05, so typing 14:05 returns it untouched, while
           // 14:06 is a real change and is converted to 12:06Z. Every part needs its full digits
           // and a space between date and time.
           Caso{"2026-01-10 10:05", Json(), QStringLiteral("2026-01-10T09:05:00.000Z")},
           Caso{" 2026-07-10 11:05 ", Json(), QStringLiteral("2026-07-10T09:05:00.000Z")},
           // Left as shown (or retyped to the same minute): the stored text, seconds and offset kept.
           Caso{"2026-07-10 14:05", Json("2026-07-10T09:05:42-03:00"), QStringLiteral("2026-07-10T09:05:42-03:00")},
           Caso{"2026-07-10 14:06", Json("2026-07-10T09:05:42-03:00"), QStringLiteral("2026-07-10T12:06:00.000Z")},
           Caso{"2026-02-30 10:00", Json(), std::nullopt},
           Caso{"2026-03-10 24:00", Json(), std::nullopt},
           Caso{"2026-03-10 10:60", Json(), std::nullopt},
           Caso{"2026-3-10 10:00", Json(), std::nullopt},
           Caso{"2026-03-1 10:00", Json(), std::nullopt},
           Caso{"2026-03-10T10:00", Json(), std::nullopt},
           // 02:30 on the last Sunday of March does not exist in this zone.
           Caso{"2026-03-29 02:30", Json(), std::nullopt},
           Caso{"2026-03-29 03:30", Json(), QStringLiteral("2026-03-29T01:30:00.000Z")},
           Caso{"", Json(), std::nullopt},
       }) {
    SCOPED_TRACE(c.campo);
    EXPECT_EQ(agenda::dataIso(QString::fromLatin1(c.campo), c.armazenado), c.esperado);
  }
}

// Agenda document served to the screen, with bad entries mixed in on purpose: a string among the
// events, a number and a repeat among the segments, an effect without a key. Ids are both numbers
// and text, and one end date is unreadable. Tests count on the order: event 31 is first, "a-2"
// second, the finished 29 third.
Json documento(bool podeEditar) {
  Json d{{"eventos",
          {{{"id", 31}, {"estado", "ativo"}, {"titulo", {{"pt", "Semana dupla"}, {"en", "Double week"}, {"ja", "ダブルウィーク"}}},
            {"texto", {{"pt", "XP em dobro"}, {"en", "Double XP"}, {"ja", "XP2倍"}}}, {"inicio", "2026-07-01T08:00:00Z"},
            {"fim", "2026-07-08T08:00:00Z"}, {"efeitos", {{"xp", {{"op", "mult"}, {"valor", 2}}}}}},
           {{"id", "a-2"}, {"estado", "agendado"}, {"titulo", "Lumens"}, {"texto", "Mais lumens"}, {"inicio", "2026-08-01T08:00:00Z"},
            {"fim", "nunca"}},
           {{"id", 29}, {"estado", "terminado"}, {"titulo", {{"pt", "Antigo"}}}, {"texto", "x"}},
           "lixo"}},
         {"segmentos", {"todos", "novatos", "contas", 5, "pais", "todos"}},
         {"efeitos", {{{"chave", "xp"}, {"rotulo", {{"pt", "XP"}, {"en", "XP"}}}, {"tipo", "mult"}}, {{"chave", "lumens_pct"}, {"rotulo", "Lumens %"}, {"tipo", "pct"}}, {{"rotulo", "sem chave"}}}},
         {"recursos_presente", {{{"chave", "prismas"}, {"rotulo", {{"pt", "Prismas"}}}, {"max", 500}}, {{"chave", "lumens"}, {"rotulo", "Lumens"}, {"max", 10000}}}}};
  // Set only when editing is allowed, so the read-only tests cover a missing key rather than a
  // false one.
  if (podeEditar) d["pode_editar"] = true;
  return d;
}

class Agenda : public ConsoleX3 {
protected:
  Agenda() : fuso(fusoEuropa) {}
  // Looked up again on each call, because reabrir closes the console and a kept pointer would
  // refer to the old tab.
  AdminAgendaJ11* tab() const { return tela()->findChild<AdminAgendaJ11*>(); }
  void abrirAgenda(bool podeEditar) {
    // The answer has to be registered before the console opens, since opening the tab triggers the
    // load that the wait below depends on.
    amb.servidor.responder("GET", "/admin/liveops/agenda", Resposta::json(200, documento(podeEditar)));
    abrir("eventos_encerrar", "agenda_liveops");
    ASSERT_TRUE(esperarAte([&] { return tab() && tab()->carregador()->dados(); }));
    girar(10ms);
  }
  // Closes the console and opens it again in another language.
  void reabrir(const char* l, bool podeEditar) {
    nav.fecharAte([this](const Rota& r) { return r.conteudo() == inicio; });
    girar(30ms);
    lingua(l);
    abrirAgenda(podeEditar);
  }
  _EditorAgenda* novo() {
    apoio::tocar(tab()->findChild<BotaoVorane*>(QStringLiteral("agenda-novo")));
    return esperar<_EditorAgenda>();
  }
  // The index counts edit buttons in the order findChildren returns them, and must be below their
  // number.
  _EditorAgenda* editar(int i) {
    apoio::tocar(tab()->findChildren<BotaoVorane*>(QStringLiteral("agenda-editar"))[i]);
    return esperar<_EditorAgenda>();
  }
  // Fills the three languages in the order pt, en, ja, with spaces around the titles so that
  // trimming shows in the built event. The dates are valid and in order, which leaves the form
  // acceptable until a test spoils one field.
  void preencher(_EditorAgenda* ed) {
    for (int i = 0; i < 3; ++i) {
      ed->titulo(i)->editor()->setText(QStringLiteral(" Título %1 ").arg(i));
      ed->texto(i)->editor()->setText(QStringLiteral("Texto %1").arg(i));
    }
    ed->inicio()->editor()->setText(QStringLiteral("2026-10-25 01:30"));
    ed->fim()->editor()->setText(QStringLiteral("2026-10-26 01:30"));
  }

  // A member, so the fixed zone lasts for the whole test body and not just for one helper.
  FusoFixo fuso;
};

TEST_F(Agenda, SoLeituraSemPodeEditar) {
  abrirAgenda(false);
  ASSERT_NE(tab()->findChild<TextoVorane*>(QStringLiteral("agenda-so-leitura")), nullptr);
  // Read-only means no button of this type anywhere in the tab, not merely disabled ones.
  EXPECT_TRUE(tab()->findChildren<BotaoVorane*>().isEmpty());
  const auto paineis = tab()->findChildren<PainelVorane*>(QStringLiteral("agenda-evento"));
  // Four entries are served but the string one is skipped, leaving three panels.
  ASSERT_EQ(paineis.size(), 3);
  EXPECT_EQ(paineis[0]->params().borda, QColor::fromRgba(admin::corVerde));
  EXPECT_NE(paineis[1]->params().borda, QColor::fromRgba(admin::corVerde));
  QStringList textos;
  for (auto* t : paineis[1]->findChildren<TextoVorane*>()) textos << t->texto();
  // The whole text of the panel, in order. The unreadable end "nunca" leaves nothing after the
  // dash, and 08:00Z in August is 10:00 here.
  EXPECT_EQ(textos, (QStringList{"Lumens", QStringLiteral("2026-08-01 10:00 – "), "Agendado", "Mais lumens"}));
  apoio::salvarTela(nav, "admin_agenda", "leitura", "pt");
  for (const char* l : {"en", "ja"}) {
    reabrir(l, false);
    apoio::salvarTela(nav, "admin_agenda", "leitura", QString::fromLatin1(l));
  }
}

TEST_F(Agenda, SoObjetosNaoObjetosDaoVazio) {
  // Entries that aren't objects are dropped, so this list counts as empty. "pode_editar" is the
  // text "true", not the boolean, and must not unlock editing.
  amb.servidor.responder("GET", "/admin/liveops/agenda", Resposta::json(200, {{"eventos", {1, "x"}}, {"pode_editar", "true"}}));
  abrir("eventos_encerrar", "agenda_liveops");
  ASSERT_TRUE(esperarAte([&] { return tab() && tab()->carregador()->dados(); }));
  girar(5ms);
  EXPECT_NE(tab()->findChild<EstadoVazio*>(QStringLiteral("agenda-vazia")), nullptr);
  EXPECT_NE(tab()->findChild<TextoVorane*>(QStringLiteral("agenda-so-leitura")), nullptr);
}

TEST_F(Agenda, EncerrarComMotivo) {
  abrirAgenda(true);
  // Events 31 and "a-2" can be ended; 29 is already finished and gets no button.
  EXPECT_EQ(tab()->findChildren<BotaoVorane*>(QStringLiteral("agenda-encerrar")).size(), 2);
  apoio::salvarTela(nav, "admin_agenda", "edicao", "pt");
  // "pt" comes last because the message checked below is in Portuguese; its picture was already
  // taken above.
  for (const char* l : {"en", "ja", "pt"}) {
    reabrir(l, true);
    if (std::string(l) != "pt") apoio::salvarTela(nav, "admin_agenda", "edicao", QString::fromLatin1(l));
  }
  apoio::tocar(tab()->findChildren<BotaoVorane*>(QStringLiteral("agenda-encerrar"))[1]);
  auto* fim = esperar<_EncerrarAgenda>();
  ASSERT_NE(fim, nullptr);
  // The reason is measured after trimming: "abc" has three characters and keeps the button off,
  // "abcd" has four and turns it on.
  fim->motivo()->editor()->setText(QStringLiteral("  abc  "));
  EXPECT_FALSE(fim->botao()->ativo());
  fim->motivo()->editor()->setText(QStringLiteral("  abcd  "));
  EXPECT_TRUE(fim->botao()->ativo());
  // A refused request must leave the panel open with the reason exactly as typed, spaces included,
  // so the user can try again.
  amb.servidor.responderUmaVez("POST", "/admin/liveops/agenda", Resposta::json(409, {{"codigo", "sem_permissao"}}));
  executar(fim->_encerrar());
  EXPECT_NE(achar<_EncerrarAgenda>(), nullptr);
  EXPECT_EQ(fim->motivo()->editor()->text(), "  abcd  ");
  // The 50 ms delay keeps the first request pending while the second tap arrives. The total of two
  // requests below is the refused one plus a single one for both taps.
  amb.servidor.responder("POST", "/admin/liveops/agenda", Resposta::json(200, {{"ok", true}}).apos(50ms));
  apoio::tocar(fim->botao());
  apoio::tocar(fim->botao());
  ASSERT_TRUE(esperarAte([&] { return amb.servidor.pedidosPara("GET", "/admin/liveops/agenda").size() >= 2 && toast() == "Agenda atualizada."; }));
  const auto envios = corpos("POST", "/admin/liveops/agenda");
  ASSERT_EQ(envios.size(), 2u);
  EXPECT_EQ(envios[1].dump(), R"({"acao":"encerrar","id":"a-2","motivo":"abcd"})");
}

TEST_F(Agenda, NovoEventoValidaAntesDaPrevia) {
  abrirAgenda(true);
  auto* ed = novo();
  ASSERT_NE(ed, nullptr);
  const QDateTime agora = QDateTime::currentDateTime();
  // The default start is 600 seconds from now and the default end 86400 seconds, one day, from
  // now. Opened at 12:00, the form proposes 12:10 as the start.
  EXPECT_EQ(ed->inicio()->editor()->text(), agora.addSecs(600).toString("yyyy-MM-dd HH:mm"));
  EXPECT_EQ(ed->fim()->editor()->text(), agora.addSecs(86400).toString("yyyy-MM-dd HH:mm"));
  EXPECT_EQ(ed->segmento(), "todos");
  EXPECT_EQ(ed->opcoesSegmento(), (std::vector<QString>{"todos", "novatos", "contas", "pais"}));
  // Both sections start hidden, yet their fields already exist and can be reached.
  EXPECT_FALSE(ed->secaoEfeitos()->isVisible());
  EXPECT_FALSE(ed->secaoPresente()->isVisible());
  EXPECT_EQ(ed->efeito("xp")->editor()->text(), "");
  EXPECT_EQ(ed->titulo(2)->decoracao().rotulo, QStringLiteral("Título · JA"));

  // Empty titles: refused here.
  executar(ed->_enviar(false));
  EXPECT_EQ(toast(), "Confira datas, títulos, textos e quantidades.");
  // The form is checked before anything is sent, so a refusal costs no request and shows only the
  // message.
  EXPECT_EQ(amb.servidor.pedidosPara("POST", "/admin/liveops/agenda").size(), 0u);

  preencher(ed);
  // The filled form must pass first; otherwise the refusals in the table below could come from
  // something other than the dates.
  ASSERT_TRUE(ed->_evento().has_value());
  struct Caso {
    const char* inicio;
    const char* fim;
    bool valido;
  };
  // The first three rows have a start that doesn't exist. The last three set the limit: 10:00 to
  // 10:00 and 10:01 to 10:00 are refused, 09:59 to 10:00 passes, so the start must be strictly
  // earlier.
  for (const Caso& c : {Caso{"2026-02-30 10:00", "2026-03-10 10:00", false}, Caso{"2026-03-09 24:00", "2026-03-10 10:00", false},
                        Caso{"2026-03-29 02:30", "2026-03-30 10:00", false}, Caso{"2026-03-10 10:00", "2026-03-10 10:00", false},
                        Caso{"2026-03-10 10:01", "2026-03-10 10:00", false}, Caso{"2026-03-10 09:59", "2026-03-10 10:00", true}}) {
    SCOPED_TRACE(c.inicio);
    ed->inicio()->editor()->setText(QString::fromLatin1(c.inicio));
    ed->fim()->editor()->setText(QString::fromLatin1(c.fim));
    EXPECT_EQ(ed->_evento().has_value(), c.valido);
  }
  // 25 October 01:30 is still summer time here (the clock goes back at 03:00).
  preencher(ed);

  // Effects: a decimal comma, a refused thousands form and infinity, an emptied field.
  ed->alternarEfeitos();
  EXPECT_TRUE(ed->secaoEfeitos()->isVisible());
  ed->efeito("xp")->editor()->setText(QStringLiteral("1,5"));
  ed->efeito("lumens_pct")->editor()->setText(QStringLiteral("10"));
  auto ev = ed->_evento();
  ASSERT_TRUE(ev.has_value());
  // With no operation chosen, it follows the effect's type: "mult" stays "mult" and "pct" becomes
  // "soma". The comparison is on the dumped text, so key order and the 10.0 form matter too.
  EXPECT_EQ((*ev)["efeitos"].dump(), R"({"xp":{"op":"mult","valor":1.5},"lumens_pct":{"op":"soma","valor":10.0}})");
  // 1e999 is too large for a double, so it must be refused just like a typed "inf".
  for (const char* v : {"1.000,5", "inf", "1e999", "abc"}) {
    ed->efeito("xp")->editor()->setText(QString::fromLatin1(v));
    EXPECT_FALSE(ed->_evento().has_value()) << v;
  }
  // A blank effect field is left out of the event, whereas unreadable text refuses the whole form.
  ed->efeito("xp")->editor()->setText(QStringLiteral("  "));
  ed->escolherOperacao("lumens_pct", "valor");
  EXPECT_EQ((*ed->_evento())["efeitos"].dump(), R"({"lumens_pct":{"op":"valor","valor":10.0}})");

  // Gifts: 0 adds nothing, negative or fractional refused, any positive whole number taken.
  ed->alternarPresente();
  ed->presente("prismas")->editor()->setText(QStringLiteral("0"));
  EXPECT_FALSE(ed->_evento()->contains("presente"));
  for (const char* q : {"-1", "1.5", "x"}) {
    ed->presente("prismas")->editor()->setText(QString::fromLatin1(q));
    EXPECT_FALSE(ed->_evento().has_value()) << q;
  }
  // The document gives "prismas" a "max" of 500, and 9999 still passes: the form doesn't apply
  // that limit itself.
  ed->presente("prismas")->editor()->setText(QStringLiteral("9999"));
  ed->presente("lumens")->editor()->setText(QStringLiteral("50"));
  ev = ed->_evento();
  EXPECT_EQ((*ev)["presente"]["itens"].dump(), R"([{"recurso":"prismas","qtd":9999},{"recurso":"lumens","qtd":50}])");
  // A gift without a title of its own takes the event's.
  EXPECT_EQ((*ev)["presente"]["titulo"], (*ev)["titulo"]);

  // Audience: "novatos" fills 7, "contas" empties; ids trimmed, empty pieces dropped.
  ed->escolherSegmento("novatos");
  EXPECT_EQ(ed->segValor()->editor()->text(), "7");
  EXPECT_EQ((*ed->_evento())["segmento"].dump(), R"({"tipo":"novatos","dias":7})");
  // Unreadable days don't refuse the form; they are sent as null.
  ed->segValor()->editor()->setText(QStringLiteral("sete"));
  EXPECT_EQ((*ed->_evento())["segmento"].dump(), R"({"tipo":"novatos","dias":null})");
  ed->escolherSegmento("contas");
  EXPECT_EQ(ed->segValor()->editor()->text(), "");
  ed->segValor()->editor()->setText(QStringLiteral(" ana ,  , bia,"));
  // Choosing the audience that is already selected must not wipe the typed ids, although switching
  // to it emptied the field.
  ed->escolherSegmento("contas");
  EXPECT_EQ(ed->segValor()->editor()->text(), " ana ,  , bia,");
  ev = ed->_evento();
  EXPECT_EQ((*ev)["segmento"].dump(), R"({"tipo":"contas","ids":["ana","bia"]})");
  // 01:30 in summer time is two hours ahead of UTC, which puts the instant at 23:30 on the
  // previous day.
  EXPECT_EQ((*ev)["inicio"], "2026-10-24T23:30:00.000Z");
  EXPECT_EQ((*ev)["titulo"].dump(), R"({"pt":"Título 0","en":"Título 1","ja":"Título 2"})");
  EXPECT_FALSE(ev->contains("imagem"));
  EXPECT_FALSE(ev->contains("tema"));
}

TEST_F(Agenda, PreviaDescartadaPorEdicaoEAplicaOValidado) {
  abrirAgenda(true);
  auto* ed = editar(0);
  ASSERT_NE(ed, nullptr);
  // A running event: its start cannot be edited, its end can; the stored values fill the form.
  EXPECT_TRUE(ed->inicio()->editor()->isReadOnly());
  EXPECT_FALSE(ed->fim()->editor()->isReadOnly());
  EXPECT_EQ(ed->inicio()->editor()->text(), "2026-07-01 10:00");
  EXPECT_EQ(ed->titulo(1)->editor()->text(), "Double week");
  EXPECT_EQ(ed->efeito("xp")->editor()->text(), "2");
  ed->motivo()->editor()->setText(QStringLiteral("ajuste"));
  // The reason is long enough here, so the button is off only because there is no preview yet.
  EXPECT_FALSE(ed->botaoAplicar()->ativo());

  Json validado = *ed->_evento();
  // The untouched start goes back as the stored text; a converted one would end in ".000Z".
  EXPECT_EQ(validado["inicio"], "2026-07-01T08:00:00Z");
  // The server's answer is made to differ from the form, so that applying the form's event instead
  // of the answer would fail the comparison at the end.
  validado["titulo"]["pt"] = "Semana dupla (servidor)";
  validado["servidor"] = true;
  amb.servidor.responder("POST", "/admin/liveops/agenda", Resposta::json(200, {{"evento", validado}}));
  executar(ed->_enviar(false));
  ASSERT_TRUE(ed->validado().has_value());
  EXPECT_TRUE(ed->painelValidado()->isVisible());
  EXPECT_TRUE(ed->botaoAplicar()->ativo());
  girar(10ms);
  apoio::salvarTela(nav, "admin_agenda", "editor_previa", "pt");
  const auto previas = corpos("POST", "/admin/liveops/agenda");
  ASSERT_EQ(previas.size(), 1u);
  EXPECT_EQ(previas[0]["acao"], "previa");
  EXPECT_EQ(previas[0]["id"], 31);
  EXPECT_FALSE(previas[0].contains("motivo"));

  // The reason and the sections keep the preview; any other edit drops it.
  ed->motivo()->editor()->setText(QStringLiteral("abc"));
  // A reason that is too short turns the button off but keeps the preview, because the reason
  // isn't part of the previewed event.
  EXPECT_TRUE(ed->validado().has_value());
  EXPECT_FALSE(ed->botaoAplicar()->ativo());
  ed->alternarPresente();
  EXPECT_TRUE(ed->validado().has_value());
  ed->imagem()->editor()->setText(QStringLiteral("https://img.exemplo/x.png"));
  EXPECT_FALSE(ed->validado().has_value());
  EXPECT_FALSE(ed->painelValidado()->isVisible());
  executar(ed->_enviar(false));
  ed->escolherSegmento("pais");
  EXPECT_FALSE(ed->validado().has_value());
  executar(ed->_enviar(false));
  ASSERT_TRUE(ed->validado().has_value());

  // A failed second preview of the same form keeps the first one.
  amb.servidor.responderUmaVez("POST", "/admin/liveops/agenda", Resposta::json(500, {{"codigo", "central_indisponivel"}}));
  executar(ed->_enviar(false));
  EXPECT_TRUE(ed->validado().has_value());

  ed->motivo()->editor()->setText(QStringLiteral("  ajuste fino "));
  amb.servidor.responder("POST", "/admin/liveops/agenda", Resposta::json(200, {{"ok", true}}));
  apoio::tocar(ed->botaoAplicar());
  ASSERT_TRUE(esperarAte([&] { return toast() == "Agenda atualizada."; }));
  // One load from opening the tab and one after the apply, which shows that a successful apply
  // reloads the list.
  ASSERT_TRUE(esperarAte([&] { return amb.servidor.pedidosPara("GET", "/admin/liveops/agenda").size() == 2; }));
  const auto envios = corpos("POST", "/admin/liveops/agenda");
  // Several previews were posted before this, so the apply is the last request.
  const Json& aplicado = envios.back();
  EXPECT_EQ(aplicado["acao"], "editar");
  EXPECT_EQ(aplicado["id"], 31);
  // The form now holds an image address that the server's answer lacks, so equality proves the
  // answer was sent and not the form.
  EXPECT_EQ(aplicado["evento"], validado);
  EXPECT_EQ(aplicado["motivo"], "ajuste fino");
}

TEST_F(Agenda, EventoSemIdECriado) {
  abrirAgenda(true);
  Json agendaDoc = documento(true);
  // Calls the editor directly because every event object in the document has an id. The returned
  // task is kept and run to its end once the editor has applied.
  auto tarefa = tab()->_editar(agendaDoc, {}, Json{{"estado", "agendado"}, {"titulo", "Sem id"}, {"texto", "t"},
                                                 {"inicio", "2026-08-01T08:00:00+00:00"}, {"fim", "2026-08-02T08:00:00Z"},
                                                 {"presente", {{"itens", {{{"recurso", "prismas"}, {"qtd", 5}}}}, {"titulo", "Presente"}}},
                                                 {"tema", {{"cor", "azul"}}}});
  auto* ed = esperar<_EditorAgenda>();
  ASSERT_NE(ed, nullptr);
  EXPECT_EQ(ed->presente("prismas")->editor()->text(), "5");
  const auto ev = ed->_evento();
  ASSERT_TRUE(ev.has_value());
  // The "+00:00" spelling survives, since the date was not edited. The theme is carried through
  // unchanged as well.
  EXPECT_EQ((*ev)["inicio"], "2026-08-01T08:00:00+00:00");
  EXPECT_EQ((*ev)["tema"].dump(), R"({"cor":"azul"})");
  EXPECT_EQ((*ev)["presente"]["titulo"], "Presente");
  // The stored gift has a title but no text, so only the text is taken from the event.
  EXPECT_EQ((*ev)["presente"]["texto"], (*ev)["texto"]);
  amb.servidor.responder("POST", "/admin/liveops/agenda", Resposta::json(200, {{"evento", *ev}}));
  executar(ed->_enviar(false));
  ed->motivo()->editor()->setText(QStringLiteral("criar de novo"));
  executar(ed->_enviar(true));
  executar(std::move(tarefa));
  const auto envios = corpos("POST", "/admin/liveops/agenda");
  ASSERT_EQ(envios.size(), 2u);
  // Without an id there is nothing to edit, so the apply becomes a creation and the key is left
  // out instead of being sent as null.
  EXPECT_EQ(envios[1]["acao"], "criar");
  EXPECT_FALSE(envios[1].contains("id"));
  // No gift quantity above 0: no "presente", even though the event had one.
  auto t2 = tab()->_editar(agendaDoc, {}, Json{{"id", 5}, {"presente", {{"itens", {{{"recurso", "prismas"}, {"qtd", 5}}}}}}});
  auto* ed2 = esperar<_EditorAgenda>();
  ASSERT_NE(ed2, nullptr);
  // This event holds only an id and a gift, so titles, texts and dates must be filled in before
  // the form can build anything.
  preencher(ed2);
  ed2->presente("prismas")->editor()->setText(QStringLiteral("0"));
  EXPECT_FALSE(ed2->_evento()->contains("presente"));
  // Closing the editor lets its waiting task finish before the test ends.
  nav.fechar();
  executar(std::move(t2));
}

}  // namespace
