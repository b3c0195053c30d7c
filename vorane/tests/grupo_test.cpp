// The party screen over the lobby against a stateful fake of "/grupo": the state table and its
// buttons, the actions' bodies and the reload after each, following the party's queue, the ready
// match opened only in the foreground and on top, the back action while searching and the mode
// picker.
#include "lobby_ambiente.hpp"

#include "src/telas/lobby/selecionar_modo.hpp"
#include "src/telas/salas/grupo.hpp"
#include "src/telas/salas/jogar_junto.hpp"

#include <set>

namespace {

using namespace lobby_teste;

Json membro(const char* id, const char* nome, Json extra = Json::object()) {
  Json m = {{"id", id}, {"nome", nome}, {"online", true}};
  // Keys in extra replace the defaults, so a caller can pass {"online", false} to get an offline
  // member.
  for (auto it = extra.begin(); it != extra.end(); ++it) m[it.key()] = it.value();
  return m;
}

// Fixture that opens the party screen over the lobby. The server's side of the party is the field
// doc: a test edits it and then causes a reload, and the screen must follow.
class Grupo : public Ambiente {
protected:
  Grupo() {
    animacoes::definirDesligadas(true);
    doc = {{"grupo", nullptr}, {"convites", Json::array()}};
    // The handler reads doc when the request arrives, so a change made by a test is seen by the
    // next read without registering the route again.
    amb.servidor.responderCom("GET", "/grupo", [this](const apoio::Pedido&) { return Resposta::json(200, doc); });
    // Each action succeeds but leaves doc alone; a test that needs the server to react must edit
    // doc itself.
    for (const char* a : {"criar", "convidar", "responder", "pronto", "modo", "jogar", "sair"})
      amb.servidor.responder("POST", QStringLiteral("/grupo/") + QString::fromLatin1(a), Resposta::json(200, {{"ok", true}}));
    amb.servidor.responder("GET", "/modos", Resposta::json(200, {{"fila_por_entrada", true}}));
    // Queue polls are left hanging, so the queue's state moves only through the party document or
    // direct calls from the test.
    amb.servidor.responder("GET", "/fila/estado", Resposta::travada());
  }
  ~Grupo() override {
    // The predicate accepts no route, so every page is closed.
    nav.fecharAte([](const Rota&) { return false; });
    girar(30ms);
    // The base's teardown still turns the event loop; a late poll must not read this fixture's
    // document once it is gone.
    amb.servidor.responder("GET", "/grupo", Resposta::json(200, {{"grupo", nullptr}, {"convites", Json::array()}}));
  }

  // Opens the lobby with the given profile, pushes the party screen on it and returns once the
  // first read has ended. The reference holds only until that page is closed.
  TelaGrupo& abrirGrupo(const Json& estado = estadoJogador()) {
    abrir(estado);
    tela = new TelaGrupo(jogo, abridor);
    [[maybe_unused]] auto r = nav.empurrar(std::make_unique<RotaPagina>(tela, OpcoesPagina{.nome = QStringLiteral("grupo"), .transicao = Transicao::nenhuma()}));
    // An error also ends the wait, so a failing first read does not run into the timeout. EXPECT
    // is used because ASSERT needs a function that returns void.
    EXPECT_TRUE(esperarAte([&] { return tela->dados.has_value() || tela->erro.has_value(); }));
    girar(20ms);
    return *tela;
  }
  // Closes the screen and only then drops the queue it followed: a reload still on its way to
  // the closing screen would otherwise follow the queue again after the drop.
  void fecharEZerarFila() {
    nav.fecharAte([](const Rota&) { return false; });
    // The pointer turns null only when the widget is really destroyed, which can happen after the
    // route has closed.
    ASSERT_TRUE(esperarAte([&] { return tela.isNull(); }));
    fila().descartarLocal();
    girar(20ms);
  }
  size_t leituras() const { return amb.servidor.pedidosPara("GET", QStringLiteral("/grupo")).size(); }
  std::vector<apoio::Pedido> posts(const char* acao) const { return amb.servidor.pedidosPara("POST", QStringLiteral("/grupo/") + QString::fromLatin1(acao)); }
  void recarregar() {
    // The count is taken before the load starts: waiting for carregando to be false alone could
    // succeed before any request had gone out.
    const size_t antes = leituras();
    jogar_junto::semEsperar(tela->_carregar());
    ASSERT_TRUE(esperarAte([&] { return leituras() > antes && !tela->carregando; }));
    girar(20ms);
  }
  // The buttons of the bottom area, by name.
  std::set<QString> botoes() {
    std::set<QString> r;
    for (auto* rodape : tela->findChildren<QWidget*>(QStringLiteral("grupo-rodape")))
      for (auto* c : rodape->findChildren<ControleVorane*>())
        if (!c->objectName().isEmpty()) r.insert(c->objectName());
    return r;
  }
  template <typename T = ControleVorane>
  T* achar(const char* nome) {
    const auto todos = tela->findChildren<T*>(QString::fromLatin1(nome));
    // Takes the last match when several widgets share the name, and gives null when there is none,
    // which tests use to check that a button is absent.
    return todos.empty() ? nullptr : todos.back();
  }
  // Taps a button whose action ends in a reload, and waits for it. Buttons that open another page,
  // such as the invite and mode ones, are tapped through achar() instead, since no reload would
  // follow the tap itself.
  void tocar(const char* nome) {
    auto* c = achar(nome);
    ASSERT_NE(c, nullptr) << nome;
    // An inactive button fails the test here, rather than as a timeout in the wait below.
    ASSERT_TRUE(c->ativo()) << nome;
    const size_t antes = leituras();
    c->tocar();
    ASSERT_TRUE(esperarAte([&] { return leituras() > antes && !tela->ocupado && !tela->carregando; })) << nome;
    girar(20ms);
  }
  // Passing another id as lider makes the player a plain member, as the "membro" row of the state
  // table does with "j2".
  Json grupoLider(Json membros, const char* lider = "j1") { return {{"grupo", {{"lider", lider}, {"modo", "caos"}, {"membros", std::move(membros)}}}, {"convites", Json::array()}}; }

  Json doc;
  // A guarded pointer, because the page's route owns the screen and destroys it on closing.
  QPointer<TelaGrupo> tela;
};

TEST_F(Grupo, TabelaDeEstadosEBotoes) {
  using E = TelaGrupo::Estado;
  // procurando starts the queue by hand after the screen opens, which shows that the state follows
  // the local queue even when the party document says nothing of one.
  struct Caso {
    const char* nome;
    Json doc;
    bool procurando;
    Json estado;
    E esperado;
    std::set<QString> botoes;
  };
  const Json convidado = estadoJogador(QStringLiteral("j1"), true);
  const std::vector<Caso> casos{
      {"sem_grupo", {{"grupo", nullptr}}, false, estadoJogador(), E::semGrupo, {"grupo-criar"}},
      {"convidado", {{"grupo", nullptr}}, false, convidado, E::semGrupo, {}},
      {"membro", grupoLider({membro("j2", "Bia"), membro("j1", "Ana")}, "j2"), false, estadoJogador(), E::membro, {"grupo-pronto", "grupo-sair"}},
      // A numeric leader id equals the text id of the profile.
      {"lider", {{"grupo", {{"lider", 1}, {"membros", {membro("1", "Ana")}}}}}, false, estadoJogador(QStringLiteral("1")), E::lider,
       {"grupo-convidar", "grupo-pronto", "grupo-jogar", "grupo-sair"}},
      {"procurando", grupoLider({membro("j1", "Ana")}), true, estadoJogador(), E::procurando, {"grupo-cancelar"}},
  };
  for (const Caso& c : casos) {
    doc = c.doc;
    TelaGrupo& t = abrirGrupo(c.estado);
    if (c.procurando) {
      fila().acompanhar(QStringLiteral("caos"));
      girar(20ms);
    }
    EXPECT_EQ(t.estado(), c.esperado) << c.nome;
    EXPECT_EQ(botoes(), c.botoes) << c.nome;
    // The mode button belongs to the leader's state alone: it is gone during a search, although
    // the player still leads the party then.
    EXPECT_EQ(achar("grupo-modo") != nullptr, c.esperado == E::lider) << c.nome;
    if (std::string(c.nome) != "convidado") apoio::salvarTela(t, "grupo", c.nome, "en");
    if (c.esperado == E::procurando) {
      // The search line and its time sit on the middle of the cancel button.
      const auto centroY = [&](const char* nome) {
        QWidget* w = achar<QWidget>(nome);
        // The widgets may have different parents, so the centres are mapped to the screen's
        // coordinates before they are compared.
        return w->mapTo(&t, w->rect().center()).y();
      };
      EXPECT_NEAR(centroY("grupo-busca"), centroY("grupo-cancelar"), 2);
      EXPECT_NEAR(centroY("grupo-espera"), centroY("grupo-cancelar"), 2);
    }
    // Without this the queue followed by one row would still be running in the next, which would
    // then show the searching state.
    fecharEZerarFila();
  }
}

TEST_F(Grupo, CarregandoMostraGiroEErroMantemODocumento) {
  // The read is left hanging to hold the screen in its loading state. abrirGrupo() cannot be used
  // for that, as it waits for data or an error.
  amb.servidor.responder("GET", "/grupo", Resposta::travada());
  abrir();
  tela = new TelaGrupo(jogo, abridor);
  [[maybe_unused]] auto r = nav.empurrar(std::make_unique<RotaPagina>(tela, OpcoesPagina{.nome = QStringLiteral("grupo"), .transicao = Transicao::nenhuma()}));
  girar(20ms);
  EXPECT_EQ(tela->estado(), TelaGrupo::Estado::carregando);
  EXPECT_NE(achar<QWidget>("grupo-carregando"), nullptr);
  EXPECT_EQ(botoes(), (std::set<QString>{"grupo-criar"}));
  nav.fecharAte([](const Rota&) { return false; });
  girar(30ms);

  // The working route has to be back before the screen is opened again, or the wait in
  // abrirGrupo() would time out.
  amb.servidor.responderCom("GET", "/grupo", [this](const apoio::Pedido&) { return Resposta::json(200, doc); });
  doc = grupoLider({membro("j1", "Ana")});
  TelaGrupo& t = abrirGrupo();
  amb.servidor.responder("GET", "/grupo", Resposta::json(503, {{"codigo", "grupo_ausente"}}));
  recarregar();
  EXPECT_EQ(t.erro, QString("grupo_ausente"));
  // The failed reload sets the error but leaves the last good document in place, so the party
  // stays on screen with a retry button added.
  EXPECT_TRUE(t.dados && t.dados->contains("grupo") && t.dados->at("grupo").is_object());
  EXPECT_TRUE(botoes().count("grupo-tentar"));
  auto* e = achar<TextoVorane>("grupo-erro");
  ASSERT_NE(e, nullptr);
  // The text is chosen by the code in the body, "grupo_ausente", and not by the 503 status.
  EXPECT_EQ(e->texto(), "This party ended or expired.");
}

TEST_F(Grupo, AcoesEnviamSeusCorposERecarregam) {
  doc = grupoLider({membro("j1", "Ana"), membro("j2", "Bia", {{"pronto", true}})});
  abrirGrupo();
  // Ready toggle: "pronto" absent means not ready.
  tocar("grupo-pronto");
  ASSERT_EQ(posts("pronto").size(), 1u);
  EXPECT_EQ(posts("pronto").back().json(), (Json{{"pronto", true}}));
  // The fake does not act on the ready request, so the new state is written into doc by hand.
  // After the reload the label turns to "Not ready" and the next tap sends false.
  doc["grupo"]["membros"][0]["pronto"] = true;
  recarregar();
  EXPECT_EQ(achar<BotaoVorane>("grupo-pronto")->params().rotulo, "Not ready");
  tocar("grupo-pronto");
  EXPECT_EQ(posts("pronto").back().json(), (Json{{"pronto", false}}));
  tocar("grupo-jogar");
  EXPECT_EQ(posts("jogar").back().json(), Json::object());
  // A refused action shows the named error text and still reloads.
  amb.servidor.responder("POST", "/grupo/sair", Resposta::json(409, {{"codigo", "grupo_nao_pronto"}, {"nome", "Bia"}}));
  // The banner is read as soon as it shows (it stays 2.6 s, which a slow build can spend on the
  // reload that follows).
  const size_t antesSair = leituras();
  ASSERT_NE(achar("grupo-sair"), nullptr);
  achar("grupo-sair")->tocar();
  ASSERT_TRUE(esperarAte([&] { return componentes::toastAtual() != nullptr; }));
  QString toast;
  // The toast may split its message over several text widgets, so their texts are joined before
  // the search.
  for (auto* t : componentes::toastAtual()->findChildren<TextoVorane*>()) toast += t->texto();
  ASSERT_TRUE(esperarAte([&] { return leituras() > antesSair && !tela->ocupado && !tela->carregando; }));
  girar(20ms);
  EXPECT_EQ(posts("sair").back().json(), Json::object());
  // The name in the message comes from the "nome" field of the refusal's body.
  EXPECT_TRUE(toast.contains("Bia has not marked Ready yet.")) << toast.toStdString();
  // The invite panel lists friends who are not members; a tap invites.
  amb.servidor.responder("GET", "/amigos", Resposta::json(200, {{"amigos", {membro("j2", "Bia"), membro("j3", "Caio"), "x"}}}));
  // The list mixes a current member (j2), a free friend (j3) and the bare text "x", which is not
  // an object and must be skipped without harm.
  achar("grupo-convidar")->tocar();
  ASSERT_TRUE(esperarAte([&] { return nav.topo() && nav.topo()->findChild<ControleVorane*>(QStringLiteral("grupo-amigo-j3")); }));
  EXPECT_EQ(nav.topo()->findChild<ControleVorane*>(QStringLiteral("grupo-amigo-j2")), nullptr);
  apoio::salvarTela(nav, "grupo", "convidar", "en");
  nav.topo()->findChild<ControleVorane*>(QStringLiteral("grupo-amigo-j3"))->tocar();
  ASSERT_TRUE(esperarAte([&] { return posts("convidar").size() == 1; }));
  EXPECT_EQ(posts("convidar").back().json(), (Json{{"id", "j3"}}));
}

TEST_F(Grupo, ConvitesSoAceitamSemGrupoERecusamSempre) {
  const Json convite = {{"id", 77}, {"lider", {{"nome", "Dora"}}}};
  // The second entry, 3, is not an object and is ignored, which leaves one invite on screen.
  doc = {{"grupo", nullptr}, {"convites", {convite, 3}}};
  abrirGrupo();
  EXPECT_EQ(tela->findChildren<QWidget*>(QStringLiteral("grupo-convite")).size(), 1u);
  tocar("grupo-convite-aceitar");
  // The invite's id arrives as the number 77 but is sent back as the text "77".
  EXPECT_EQ(posts("responder").back().json(), (Json{{"id", "77"}, {"aceitar", true}}));
  doc = grupoLider({membro("j1", "Ana")});
  doc["convites"] = {convite};
  recarregar();
  // Once in a party the player cannot accept another invite, yet refusing still works.
  EXPECT_FALSE(achar("grupo-convite-aceitar")->ativo());
  tocar("grupo-convite-recusar");
  EXPECT_EQ(posts("responder").back().json(), (Json{{"id", "77"}, {"aceitar", false}}));
}

TEST_F(Grupo, FilaDoGrupoSegueOModoEJamaisNenhuma) {
  struct Caso {
    const char* nome;
    Json fila;
    // Empty means the queue must not be followed at all.
    std::optional<QString> modo;
  };
  // An empty queue object still counts as searching and takes the party's mode, "caos"; a mode in
  // the queue itself wins, so "gelo" is followed instead. The state "nenhuma" or a missing queue
  // leaves it idle.
  for (const Caso& c : {Caso{"sem_estado", Json::object(), QString("caos")}, Caso{"modo_da_fila", {{"estado", "procurando"}, {"modo", "gelo"}}, QString("gelo")},
                        Caso{"nenhuma", {{"estado", "nenhuma"}}, std::nullopt}, Caso{"ausente", nullptr, std::nullopt}}) {
    doc = grupoLider({membro("j1", "Ana")});
    // A null in the table stands for a key that is absent from the document, not for a null value
    // in it.
    if (!c.fila.is_null()) doc["fila"] = c.fila;
    abrirGrupo();
    if (c.modo) {
      EXPECT_NE(fila().estado, EstadoFila::parada) << c.nome;
      EXPECT_EQ(fila().modo, *c.modo) << c.nome;
    } else {
      EXPECT_EQ(fila().estado, EstadoFila::parada) << c.nome;
    }
    fecharEZerarFila();
  }
}

TEST_F(Grupo, VoltarBloqueadoProcurandoECancelarRecarrega) {
  doc = grupoLider({membro("j1", "Ana")});
  doc["fila"] = {{"estado", "procurando"}};
  abrirGrupo();
  ASSERT_TRUE(tela->procurando());
  nav.talvezFechar();
  girar(20ms);
  // The back action was refused: the same screen is still on top.
  EXPECT_EQ(noTopo<TelaGrupo>(nav), tela.data());
  // This must change before the cancel, because the reload after it reads the document again and
  // would follow the queue once more if it still said "procurando".
  doc["fila"] = {{"estado", "nenhuma"}};
  const size_t antes = leituras();
  achar("grupo-cancelar")->tocar();
  ASSERT_TRUE(esperarAte([&] { return leituras() > antes && !tela->carregando; }));
  EXPECT_EQ(fila().estado, EstadoFila::parada);
  // Exactly one request to leave the queue goes out.
  EXPECT_EQ(amb.servidor.pedidosPara("POST", QStringLiteral("/fila/sair")).size(), 1u);
  girar(20ms);
  nav.talvezFechar();
  ASSERT_TRUE(esperarAte([&] { return noTopo<TelaGrupo>(nav) == nullptr; }));
}

TEST_F(Grupo, PartidaProntaSoNoPrimeiroPlanoENoTopo) {
  doc = grupoLider({membro("j1", "Ana")});
  abrirGrupo();
  // In the background nothing opens; on resume the screen reads at once and opens the match.
  CicloDeVida::instancia().definir(EstadoCiclo::oculto);
  // The opener's result is set before the match is announced, as an online win, so the results
  // screen has something to follow.
  desfecho = FimPartida{.partidaId = QStringLiteral("m9"), .online = true, .venceu = true};
  pronta(QStringLiteral("m9"));
  girar(50ms);
  // The time given to the event loop lets a wrong opening show itself before the check.
  EXPECT_TRUE(abertas.empty());
  const size_t antes = leituras();
  CicloDeVida::instancia().definir(EstadoCiclo::retomado);
  ASSERT_TRUE(esperarAte([&] { return leituras() > antes; }));
  ASSERT_TRUE(esperarAte([&] { return abertas.size() == 1; }));
  EXPECT_EQ(abertas[0].id, "m9");
  EXPECT_TRUE(emPartidaAoAbrir);
  // The results follow an online outcome.
  ASSERT_TRUE(esperarAte([&] { return noTopo<TelaResultado>(nav) != nullptr; }));
  EXPECT_EQ(noTopo<TelaResultado>(nav)->partidaId, "m9");
  // The match still counts as open while its results are showing. Only closing them releases the
  // screen and stops the queue, so a second match cannot open on top.
  EXPECT_TRUE(tela->partidaAberta);
  nav.talvezFechar();
  ASSERT_TRUE(esperarAte([&] { return !tela->partidaAberta; }));
  EXPECT_EQ(fila().estado, EstadoFila::parada);
  EXPECT_FALSE(jogo.emPartida.valor());

  // Under another page it waits; on top again it opens after the frame.
  [[maybe_unused]] auto capa = nav.empurrar(std::make_unique<RotaPagina>(new TelaProvisoria(QStringLiteral("capa")),
                                                                         OpcoesPagina{.nome = QStringLiteral("capa"), .transicao = Transicao::nenhuma()}));
  girar(20ms);
  desfecho.reset();
  falharAbertura = true;
  pronta(QStringLiteral("m10"));
  girar(50ms);
  // Still 1, from the earlier match: the new one is held back while the other page covers the
  // party.
  EXPECT_EQ(abertas.size(), 1u);
  nav.fechar();
  ASSERT_TRUE(esperarAte([&] { return abertas.size() == 2; }));
  // A failing opener still releases the screen and reloads the party.
  const size_t leiturasAntes = leituras();
  ASSERT_TRUE(esperarAte([&] { return !tela->partidaAberta && leituras() > leiturasAntes; }));
  EXPECT_EQ(fila().estado, EstadoFila::parada);
  // No results screen appears after a failed opening; the party is back on top.
  EXPECT_EQ(noTopo<TelaGrupo>(nav), tela.data());
}

TEST_F(Grupo, SeletorDeModoIgnoraModosSemFila) {
  for (const char* m : {"treino", "tatica", "personalizada", ""}) EXPECT_FALSE(TelaGrupo::modoDeFila(QString::fromLatin1(m))) << m;
  for (const char* m : {"classica", "caos", "ranqueada"}) EXPECT_TRUE(TelaGrupo::modoDeFila(QString::fromLatin1(m))) << m;
  Json modos = Json::array();
  for (const char* id : {"ranqueada", "classica", "alternada", "caos", "ponte", "gelo", "captura", "ia"}) modos.push_back({{"id", id}, {"aberto", true}});
  amb.servidor.responder("GET", "/modos", Resposta::json(200, {{"modos", modos}, {"arena_tatica", true}, {"fila_por_entrada", true}}));
  doc = grupoLider({membro("j1", "Ana")});
  abrirGrupo();
  // Picks a mode as a player would: opens the picker, waits until it has loaded, changes tab and
  // taps the mode twice, then waits for the party screen to be on top again. A failed ASSERT
  // leaves only this lambda, not the test.
  auto escolher = [&](int aba, const char* modo) {
    achar("grupo-modo")->tocar();
    TelaSelecionarModo* t = nullptr;
    ASSERT_TRUE(esperarAte([&] { return (t = noTopo<TelaSelecionarModo>(nav)) && t->carregado(); }));
    t->escolherAba(aba);
    t->tocarModo(modo);
    t->tocarModo(modo);
    ASSERT_TRUE(esperarAte([&] { return noTopo<TelaGrupo>(nav) == tela.data(); }));
    girar(30ms);
  };
  escolher(2, "treino");
  escolher(1, "tatica");
  // Both modes were rejected by modoDeFila() above, so picking them closes the picker but sends
  // nothing. The pause at the end of escolher() gives a stray request time to appear.
  EXPECT_TRUE(posts("modo").empty());
  escolher(0, "classica");
  ASSERT_TRUE(esperarAte([&] { return posts("modo").size() == 1; }));
  EXPECT_EQ(posts("modo").back().json(), (Json{{"modo", "classica"}}));
}

TEST_F(Grupo, ImagensEmTresLinguas) {
  // The two members differ in both flags, so each image shows an online member who is not ready
  // beside an offline one who is.
  doc = grupoLider({membro("j1", "Ana"), membro("j2", "Bia", {{"pronto", true}, {"online", false}})});
  for (const char* lingua : {"pt", "en", "ja"}) {
    // The language is set before the screen is built, so its texts are created in it from the
    // start.
    jogo.lingua = QString::fromLatin1(lingua);
    TelaGrupo& t = abrirGrupo();
    const QImage img = apoio::salvarTela(t, "grupo", "lider", lingua);
    EXPECT_FALSE(img.isNull());
    EXPECT_EQ(t.findChildren<QWidget*>(QStringLiteral("grupo-membro")).size(), 2u);
    // Closing the page here keeps one language's screen from staying open under the next one.
    nav.fecharAte([](const Rota&) { return false; });
    girar(30ms);
  }
}

}  // namespace
