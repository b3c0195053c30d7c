// The custom room over the lobby against a stateful fake of "/sala": team sizes and AI slots,
// the invite dialog, moving players with and without a swap partner, watching as a spectator,
// the action row per role and state, the reads in the background and on resume, and the
// missing own id.
#include "lobby_ambiente.hpp"

#include "src/telas/resultados/espectador.hpp"
#include "src/telas/salas/jogar_junto.hpp"
#include "src/telas/salas/sala.hpp"

namespace {

using namespace lobby_teste;

// Entries in extra are written last, so they add to the base fields or replace them: {{"pronto",
// true}} yields a ready player, while an extra "time" would override the argument.
Json jogadorSala(const char* id, const char* nome, int time, Json extra = Json::object()) {
  Json m = {{"id", id}, {"nome", nome}, {"tipo", "jogador"}, {"time", time}};
  for (auto it = extra.begin(); it != extra.end(); ++it) m[it.key()] = it.value();
  return m;
}
Json espectador(const char* id, const char* nome, int time) { return {{"id", id}, {"nome", nome}, {"tipo", "espectador"}, {"time", time}}; }

// Fixture built around one mutable document. A test sets doc, opens the screen with abrirSala,
// then edits doc and calls recarregar to show the screen a new server state.
class SalaPersonalizada : public Ambiente {
protected:
  SalaPersonalizada() {
    animacoes::definirDesligadas(true);
    doc = {{"sala", nullptr}, {"convites", Json::array()}};
    // The handler captures this and reads doc when a request arrives, not when it is registered,
    // so later edits to doc reach the next read without registering again.
    amb.servidor.responderCom("GET", "/sala", [this](const apoio::Pedido&) { return Resposta::json(200, doc); });
    // These actions answer ok but leave doc as it was. Tests therefore check the body that was
    // sent, and the room on screen changes only when the test edits doc itself.
    for (const char* a : {"criar", "convidar", "responder", "time", "modo", "pronto", "jogar", "sair"})
      amb.servidor.responder("POST", QStringLiteral("/sala/") + QString::fromLatin1(a), Resposta::json(200, {{"ok", true}}));
    amb.servidor.responder("GET", "/fila/estado", Resposta::travada());
  }
  ~SalaPersonalizada() override {
    // The predicate accepts no route, so closing does not stop at one along the way.
    nav.fecharAte([](const Rota&) { return false; });
    girar(30ms);
    // The base's teardown still turns the event loop; a late poll must not read this fixture's
    // document once it is gone.
    amb.servidor.responder("GET", "/sala", Resposta::json(200, {{"sala", nullptr}, {"convites", Json::array()}}));
  }
  // Opens a fresh screen and returns once its first read has produced data or an error. The
  // reference is good only while that screen's route stays open, so loops must call abrirSala
  // again after fechar.
  TelaSala& abrirSala(const Json& estado = estadoJogador()) {
    abrir(estado);
    tela = new TelaSala(jogo, abridor);
    [[maybe_unused]] auto r = nav.empurrar(std::make_unique<RotaPagina>(tela, OpcoesPagina{.nome = QStringLiteral("sala"), .transicao = Transicao::nenhuma()}));
    // EXPECT rather than ASSERT, because the fatal form needs a function returning void.
    EXPECT_TRUE(esperarAte([&] { return tela->dados.has_value() || tela->erro.has_value(); }));
    girar(20ms);
    return *tela;
  }
  // Drops the local queue state before closing, so a loop can open the next screen without
  // carrying over the queue of the previous pass.
  void fechar() {
    fila().descartarLocal();
    nav.fecharAte([](const Rota&) { return false; });
    girar(30ms);
  }
  size_t leituras() const { return amb.servidor.pedidosPara("GET", QStringLiteral("/sala")).size(); }
  std::vector<apoio::Pedido> posts(const char* acao) const { return amb.servidor.pedidosPara("POST", QStringLiteral("/sala/") + QString::fromLatin1(acao)); }
  // The count is taken before the call, then both conditions must hold: a new GET has reached the
  // fake and carregando is off again. Waiting on the count alone could return before the reply has
  // been applied.
  void recarregar() {
    const size_t antes = leituras();
    jogar_junto::semEsperar(tela->_carregar());
    ASSERT_TRUE(esperarAte([&] { return leituras() > antes && !tela->carregando; }));
    girar(20ms);
  }
  // Returns the last match when several widgets share a name, and null when there is none, which
  // is how tests assert that a button is absent.
  template <typename T = ControleVorane>
  T* achar(const char* nome) {
    const auto todos = tela->findChildren<T*>(QString::fromLatin1(nome));
    return todos.empty() ? nullptr : todos.back();
  }
  // Searches only the topmost route, so a dialog's widgets are found without looking in the room
  // below it. It gives null while the panel is not up yet, which lets esperarAte poll it.
  template <typename T = ControleVorane>
  T* noPainel(const QString& nome) {
    return nav.topo() ? nav.topo()->findChild<T*>(nome) : nullptr;
  }
  // Builds a whole reply to replace doc, with the queue idle. The default leader "j1" is the
  // player's own id in these tests; pass another leader to view the room as a plain member or
  // spectator.
  Json sala(Json membros, const char* modo = "classica", const char* estado = "aberta", const char* lider = "j1") {
    return {{"sala", {{"lider", lider}, {"modo", modo}, {"estado", estado}, {"membros", std::move(membros)}}}, {"fila", {{"estado", "nenhuma"}}}};
  }

  Json doc;
  // QPointer turns null when the screen is destroyed, so it does not dangle after its route is
  // closed.
  QPointer<TelaSala> tela;
};

TEST_F(SalaPersonalizada, VagasPorModoComIa) {
  EXPECT_EQ(TelaSala::alturaVaga(200), 82);
  EXPECT_EQ(TelaSala::alturaVaga(280), 94);
  EXPECT_EQ(TelaSala::alturaVaga(720), 108);
  // The number is the team size for the mode. Ana and Bia take one slot on each side and the
  // spectator Caio takes none, so "classica" leaves 5 - 1 = 4 AI slots per team and "ponte" 3 - 1
  // = 2.
  for (const auto& [modo, n] : std::vector<std::pair<const char*, int>>{{"classica", 5}, {"ponte", 3}, {"gelo", 3}, {"captura", 3}, {"caos", 5}}) {
    doc = sala({jogadorSala("j1", "Ana", 0, {{"pronto", true}}), jogadorSala("j2", "Bia", 1), espectador("j3", "Caio", 0)}, modo);
    TelaSala& t = abrirSala();
    auto* aurora = t.findChild<QWidget*>(QStringLiteral("sala-time-0"));
    auto* umbra = t.findChild<QWidget*>(QStringLiteral("sala-time-1"));
    ASSERT_TRUE(aurora && umbra) << modo;
    EXPECT_EQ(aurora->findChildren<QWidget*>(QStringLiteral("sala-vaga-ia")).size(), static_cast<size_t>(n - 1)) << modo;
    EXPECT_EQ(umbra->findChildren<QWidget*>(QStringLiteral("sala-vaga-ia")).size(), static_cast<size_t>(n - 1)) << modo;
    auto* ia = aurora->findChild<TextoVorane*>(QStringLiteral("sala-vaga-ia-texto"));
    ASSERT_NE(ia, nullptr);
    EXPECT_EQ(ia->texto(), "Open slot · AI");
    EXPECT_NE(aurora->findChild<QWidget*>(QStringLiteral("sala-lider")), nullptr);
    EXPECT_NE(aurora->findChild<QWidget*>(QStringLiteral("sala-pronto-sim")), nullptr);
    EXPECT_EQ(achar<ToqueVorane>("sala-vaga-jogador")->params().dica, "Change team");
    // Two images are enough to cover both team sizes, five and three.
    if (std::string(modo) == "classica" || std::string(modo) == "ponte") apoio::salvarTela(t, "sala", QStringLiteral("lider_") + QString::fromLatin1(modo), "en");
    fechar();
  }
}

TEST_F(SalaPersonalizada, SemSalaCriaERespondeConvites) {
  doc = {{"sala", nullptr}, {"convites", {{{"id", 5}, {"tipo", "espectador"}, {"lider", {{"nome", "Dora"}}}}}}};
  TelaSala& t = abrirSala();
  apoio::salvarTela(t, "sala", "sem_sala", "en");
  achar("sala-criar")->tocar();
  ASSERT_TRUE(esperarAte([&] { return posts("criar").size() == 1; }));
  EXPECT_EQ(posts("criar").back().json(), (Json{{"modo", "classica"}}));
  // Waits for the action and the read to finish before the next tap. The fake's doc still has no
  // room and still holds the invite, so the decline button is there to press.
  ASSERT_TRUE(esperarAte([&] { return !t.ocupado && !t.carregando; }));
  girar(20ms);
  achar("sala-convite-recusar")->tocar();
  ASSERT_TRUE(esperarAte([&] { return posts("responder").size() == 1; }));
  // The invite id goes back as the number it came in as, unlike friend ids, which the invite
  // dialog sends as text.
  EXPECT_EQ(posts("responder").back().json(), (Json{{"id", 5}, {"aceitar", false}}));
}

TEST_F(SalaPersonalizada, DialogoDeConviteComecaNoTimeCertoESemMembros) {
  doc = sala({jogadorSala("j1", "Ana", 0), jogadorSala("j2", "Bia", 1)});
  // Bia is already in the room and must be left out of the list. Nico's id is numeric here, yet it
  // must appear as "9" in both the widget name and the request.
  amb.servidor.responder("GET", "/amigos", Resposta::json(200, {{"amigos", {{{"id", "j2"}, {"nome", "Bia"}}, {{"id", 9}, {"nome", "Nico"}}}}}));
  abrirSala();
  for (const auto& [botao, time, tipo] : std::vector<std::tuple<const char*, int, const char*>>{{"sala-convidar-jogador", 1, "jogador"}, {"sala-convidar-espectador", 0, "espectador"}}) {
    ASSERT_TRUE(esperarAte([&] { return achar(botao) && achar(botao)->ativo(); }));
    achar(botao)->tocar();
    SeletorVorane<int>* seletor = nullptr;
    // The assignment inside the condition keeps the pointer from the successful poll for the
    // checks below.
    ASSERT_TRUE(esperarAte([&] { return (seletor = noPainel<SeletorVorane<int>>(QStringLiteral("sala-convite-time"))) != nullptr; }));
    EXPECT_EQ(seletor->params().valor, time) << tipo;
    EXPECT_EQ(noPainel(QStringLiteral("sala-amigo-j2")), nullptr);
    ASSERT_NE(noPainel(QStringLiteral("sala-amigo-9")), nullptr);
    if (time == 1) apoio::salvarTela(nav, "sala", "convidar", "en");
    noPainel(QStringLiteral("sala-amigo-9"))->tocar();
    // Compares the type of the latest request, because on the second pass the list already holds
    // the first invite and a check for non-empty alone would pass at once.
    ASSERT_TRUE(esperarAte([&] { return !posts("convidar").empty() && posts("convidar").back().json().value("tipo", "") == tipo; }));
    EXPECT_EQ(posts("convidar").back().json(), (Json{{"id", "9"}, {"tipo", tipo}, {"time", time}}));
    ASSERT_TRUE(esperarAte([&] { return !tela->ocupado && !tela->carregando; }));
    girar(20ms);
  }
}

TEST_F(SalaPersonalizada, MoverComVagaSemTrocaECheioPedeParceiro) {
  // "ponte" seats three per team: Aurora has j1 and j2, so one place is free, while Umbra is full
  // with j3, j4 and j5.
  doc = sala({jogadorSala("j1", "Ana", 0), jogadorSala("j2", "Bia", 0), jogadorSala("j3", "Caio", 1), jogadorSala("j4", "Duda", 1), jogadorSala("j5", "Eva", 1)}, "ponte");
  TelaSala& t = abrirSala();
  // Into Aurora (2 of 3): no partner.
  jogar_junto::semEsperar(t._mudarTime(jogadorSala("j3", "Caio", 1)));
  ASSERT_TRUE(esperarAte([&] { return posts("time").size() == 1; }));
  EXPECT_EQ(posts("time").back().json(), (Json{{"id", "j3"}, {"time", 0}}));
  // The fake does not apply the move, so j3 is still in Umbra after this and the next step finds
  // that team full.
  ASSERT_TRUE(esperarAte([&] { return !t.ocupado && !t.carregando; }));
  // Into the full Umbra: the partner panel; dismissed, nothing is sent.
  jogar_junto::semEsperar(t._mudarTime(jogadorSala("j2", "Bia", 0)));
  ASSERT_TRUE(esperarAte([&] { return noPainel(QStringLiteral("sala-trocar-j4")) != nullptr; }));
  apoio::salvarTela(nav, "sala", "trocar", "en");
  nav.fechar();
  // Gives a request sent by mistake time to arrive before the count is checked.
  girar(40ms);
  EXPECT_EQ(posts("time").size(), 1u);
  jogar_junto::semEsperar(t._mudarTime(jogadorSala("j2", "Bia", 0)));
  ASSERT_TRUE(esperarAte([&] { return noPainel(QStringLiteral("sala-trocar-j4")) != nullptr; }));
  noPainel(QStringLiteral("sala-trocar-j4"))->tocar();
  ASSERT_TRUE(esperarAte([&] { return posts("time").size() == 2; }));
  // A swap is a single request: j2 goes to team 1 and trocar_com names the player who gives up the
  // place.
  EXPECT_EQ(posts("time").back().json(), (Json{{"id", "j2"}, {"time", 1}, {"trocar_com", "j4"}}));
}

TEST_F(SalaPersonalizada, EspectadorAssisteSoAoVivo) {
  amb.servidor.responder("POST", "/sala/assistir", Resposta::json(200, {{"partida", {{"id", "m3"}, {"ws", "ws://127.0.0.1:1/p"}, {"ingresso", "t3"}}}}));
  doc = sala({jogadorSala("j2", "Bia", 0), espectador("j1", "Ana", 1)}, "classica", "aberta", "j2");
  abrirSala();
  EXPECT_EQ(achar("sala-assistir"), nullptr);
  doc["sala"]["estado"] = "ao_vivo";
  recarregar();
  apoio::salvarTela(*tela, "sala", "espectador_ao_vivo", "en");
  ASSERT_NE(achar("sala-assistir"), nullptr);
  EXPECT_NE(achar("sala-sair"), nullptr);
  EXPECT_EQ(achar("sala-pronto"), nullptr);
  achar("sala-assistir")->tocar();
  ASSERT_TRUE(esperarAte([&] { return noTopo<TelaEspectador>(nav) != nullptr; }));
  EXPECT_EQ(noTopo<TelaEspectador>(nav)->partida.id, "m3");
  // The reply to "assistir" carries no arena, so "vale" has to be filled in on the client.
  EXPECT_EQ(noTopo<TelaEspectador>(nav)->partida.arena, "vale");
  // The screen stays busy for as long as the match is being watched and is released only after the
  // viewer closes.
  EXPECT_TRUE(tela->ocupado);
  nav.fechar();
  ASSERT_TRUE(esperarAte([&] { return !tela->ocupado; }));
  // A spectator never follows the room's queue.
  doc["fila"] = {{"estado", "procurando"}};
  recarregar();
  EXPECT_EQ(fila().estado, EstadoFila::parada);
}

TEST_F(SalaPersonalizada, JogadorNaSalaAtivaEFila) {
  doc = sala({jogadorSala("j1", "Ana", 0), jogadorSala("j2", "Bia", 1)});
  abrirSala();
  EXPECT_NE(achar("sala-pronto"), nullptr);
  EXPECT_NE(achar("sala-jogar"), nullptr);
  doc["fila"] = {{"estado", "procurando"}};
  recarregar();
  // The queue state comes from the room document alone; nobody tapped play on this screen.
  EXPECT_NE(fila().estado, EstadoFila::parada);
  EXPECT_EQ(achar("sala-sair"), nullptr);
  EXPECT_EQ(achar("sala-pronto"), nullptr);
  EXPECT_EQ(achar("sala-jogar"), nullptr);
  // "Cancel" stays on while an action is in flight.
  tela->ocupado = true;
  tela->_redesenhar();
  ASSERT_NE(achar("sala-cancelar"), nullptr);
  EXPECT_TRUE(achar("sala-cancelar")->ativo());
  tela->ocupado = false;
  fila().estado = EstadoFila::pronta;
  tela->_redesenhar();
  EXPECT_EQ(achar("sala-cancelar"), nullptr);
  // Clears the queue state forced above before the teardown runs.
  fila().descartarLocal();
}

TEST_F(SalaPersonalizada, LeiturasNoFundoPulamERetomarLeUmaVez) {
  doc = sala({jogadorSala("j1", "Ana", 0)});
  abrirSala();
  CicloDeVida::instancia().definir(EstadoCiclo::oculto);
  // A read sent before the app went to the background may still be on its way.
  ASSERT_TRUE(esperarAte([&] { return !tela->carregando; }));
  girar(20ms);
  // Counted only after the pending read has settled, so that read cannot be mistaken for one made
  // in the background.
  const size_t antes = leituras();
  // Three polling periods divided by 100, plus 20 ms of margin: a period of 5000 would give 150 +
  // 20 = 170 ms.
  girar(TelaSala::periodoMs * 3ms / 100 + 20ms);
  EXPECT_EQ(leituras(), antes);
  CicloDeVida::instancia().definir(EstadoCiclo::retomado);
  // The read on resume starts at once, before any tick.
  EXPECT_TRUE(tela->carregando);
  ASSERT_TRUE(esperarAte([&] { return leituras() >= antes + 1; }));
}

TEST_F(SalaPersonalizada, SemOProprioIdNadaDeProntoAssistirOuFila) {
  // The room is live and its queue is searching, but "j1" is not among the members. With no role
  // of its own, the screen must offer neither ready nor watch and must leave the queue stopped.
  doc = sala({jogadorSala("j2", "Bia", 0), espectador("j3", "Caio", 1)}, "classica", "ao_vivo", "j2");
  doc["fila"] = {{"estado", "procurando"}};
  abrirSala();
  EXPECT_EQ(achar("sala-pronto"), nullptr);
  EXPECT_EQ(achar("sala-assistir"), nullptr);
  EXPECT_EQ(fila().estado, EstadoFila::parada);
}

TEST_F(SalaPersonalizada, PartidaDaSalaAbreComoJogadorESoNoTopo) {
  doc = sala({jogadorSala("j1", "Ana", 0)});
  abrirSala();
  [[maybe_unused]] auto capa = nav.empurrar(std::make_unique<RotaPagina>(new TelaProvisoria(QStringLiteral("capa")),
                                                                         OpcoesPagina{.nome = QStringLiteral("capa"), .transicao = Transicao::nenhuma()}));
  girar(20ms);
  // The match becomes ready while another page covers the room, so nothing may open yet. Closing
  // the cover is what lets "s1" open, exactly one time.
  pronta(QStringLiteral("s1"));
  girar(40ms);
  EXPECT_TRUE(abertas.empty());
  nav.fechar();
  ASSERT_TRUE(esperarAte([&] { return abertas.size() == 1; }));
  EXPECT_EQ(abertas[0].id, "s1");
  ASSERT_TRUE(esperarAte([&] { return noTopo<TelaResultado>(nav) != nullptr; }));
  nav.talvezFechar();
  // partidaAberta is cleared only once the result page has been left, and the queue must then be
  // back at rest.
  ASSERT_TRUE(esperarAte([&] { return !tela->partidaAberta; }));
  EXPECT_EQ(fila().estado, EstadoFila::parada);
}

TEST_F(SalaPersonalizada, ImagensEmTresLinguas) {
  doc = sala({jogadorSala("j1", "Ana", 0), jogadorSala("j2", "Bia", 1, {{"pronto", true}})});
  for (const char* lingua : {"pt", "en", "ja"}) {
    // Set before the screen is created, so its texts are built in this language from the start.
    jogo.lingua = QString::fromLatin1(lingua);
    TelaSala& t = abrirSala();
    EXPECT_FALSE(apoio::salvarTela(t, "sala", "lider_classica", lingua).isNull());
    fechar();
  }
}

}  // namespace
