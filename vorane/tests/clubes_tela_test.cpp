// The clubs screen against the fake server: the three loads (search text trimmed and encoded,
// no staff list without the right), the own-club tab with and without a club, the member panel's
// buttons as a table over (own role x member role), who may answer an entry, actions once even
// on a double tap followed by a reload, refusals shown, the load error with its leave button,
// the 15 s reload on an accelerated clock (foreground, current route, none during an action or
// after disposal), and the staff rights and forms; with pictures in three languages.
#include "src/telas/social/clubes/formulario_clube.hpp"
#include "src/telas/social/clubes/tela_clubes.hpp"

#include "src/estado/jogo.hpp"
#include "src/l10n/i18n_central.hpp"
#include "src/l10n/textos.hpp"
#include "src/navegacao/nav.hpp"
#include "src/servicos/ciclo_de_vida.hpp"
#include "src/telas/social/clubes/emblema_clube.hpp"
#include "ui/kit/animacoes.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/navegador.hpp"

#include "apoio/ambiente_jogo.hpp"
#include "apoio/impressao.hpp"
#include "apoio/kit.hpp"
#include "apoio/tarefas.hpp"
#include "apoio/telas.hpp"

#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

using apoio::Resposta;
using apoio::esperarAte;
using apoio::executar;
using apoio::girar;
using namespace std::chrono_literals;

// Gives three members that cover the row variants: one with "presenca" online, one with only
// "em_partida", and one with neither, which the screen shows as "Offline". The third id is a
// number and its name holds markup, so tests can see that ids keep their type and names are shown
// as plain text.
Json membros() {
  return Json::array({{{"id", "j1"}, {"nome", "Eu"}, {"papel", "lider"}, {"presenca", "online"}},
                      {{"id", "j2"}, {"nome", "Bia"}, {"papel", "oficial"}, {"em_partida", true}},
                      {{"id", 33}, {"nome", "<b>Caio</b>"}, {"papel", "membro"}}});
}

// Builds the full answer of GET /clubes for a player in a club. `papel` goes both into the club
// object and into the player's own member row, so the two must agree. The one entry is a join
// request from "j9", which a leader may answer and a plain member may not.
Json comClube(const char* papel) {
  Json m = membros();
  // The signed-in player "j1" holds `papel`; the leader is then "j2".
  if (std::string(papel) != "lider") {
    // Example: "membro" gives j1 member, j2 leader and 33 member, so the list still has exactly
    // one leader. With "lider" the rows stay as they are and j2 remains an officer.
    m[0]["papel"] = papel;
    m[1]["papel"] = "lider";
  }
  return {{"clube", {{"id", 7}, {"tag", "VOR"}, {"nome", "Vorazes"}, {"emblema", "chama"}, {"tamanho", 3}, {"papel", papel}, {"membros", m}}},
          {"lista", Json::array({{{"id", 7}, {"tag", "VOR"}, {"nome", "Vorazes"}, {"tamanho", 3}, {"emblema", "e02"}}})},
          {"entradas", Json::array({{{"id", 7}, {"tag", "VOR"}, {"nome", "Vorazes"}, {"jogador", "j9"}, {"jogador_nome", "Duda"}, {"tipo", "pedido"}}})}};
}

// The answer for a player without a club. The list mixes a numeric id, a string id and the bare
// string "lixo", which must be dropped: the search tab expects two cards from these three items.
// Both entries name j1, one as his own request and one as an invitation to him, so only the second
// can be answered.
Json semClube() {
  return {{"clube", nullptr},
          {"mostrar_tag", false},
          {"lista", Json::array({{{"id", 7}, {"tag", "VOR"}, {"nome", "Vorazes"}, {"tamanho", 3}, {"emblema", "e02"}},
                                 {{"id", "c8"}, {"tag", "ZEL"}, {"nome", "Zelvantes"}, {"tamanho", 30}, {"emblema", "torre"}},
                                 "lixo"})},
          {"entradas", Json::array({{{"id", 7}, {"tag", "VOR"}, {"nome", "Vorazes"}, {"jogador", "j1"}, {"jogador_nome", "Eu"}, {"tipo", "pedido"}},
                                    {{"id", "c8"}, {"tag", "ZEL"}, {"nome", "Zelvantes"}, {"jogador", "j1"}, {"jogador_nome", "Eu"}, {"tipo", "convite"}}})}};
}

// The order is the server's and the screen numbers it as it comes. The win counts check
// formatting: 1234 is shown with a thousands separator in English, and -3.5 falls back to 0.
Json ranking() {
  return {{"lista", Json::array({{{"tag", "ZEL"}, {"nome", "Zelvantes"}, {"vitorias", 1234}},
                                 {{"tag", "VOR"}, {"nome", "Vorazes"}, {"vitorias", 80}},
                                 {{"tag", "ABC"}, {"nome", "Alfa"}, {"vitorias", -3.5}}})}};
}

// Shared fixture: an accelerated clock, a game wired to the fake server, and a navigator with a
// blank home page under every screen. Replies registered here are defaults; a test registers the
// same path again to replace one, and must do so before the load that should see it.
class Clubes : public ::testing::Test {
protected:
  // `fator` is the speed of the clock, 1 being real time. The body can already use `inicio`, `nav`
  // and `jogo`, because members are initialized in the order of their declaration before it runs.
  explicit Clubes(double fator = 1) : relogio(fator), amb(&relogio) {
    // Animations and the life-cycle state are process-wide, so they are set to known values here
    // and put back in the destructor. Otherwise one test could leave the next in the background,
    // where the periodic reload does not run.
    animacoes::definirDesligadas(true);
    CicloDeVida::instancia().definir(EstadoCiclo::retomado);
    nav.resize(1280, 720);
    [[maybe_unused]] auto home = nav.empurrar(std::make_unique<RotaPagina>(inicio, OpcoesPagina{.transicao = Transicao::nenhuma()}));
    nav.show();
    logar(false);
    jogo.lingua = QStringLiteral("en");
    amb.servidor.responder("GET", "/clubes", Resposta::json(200, comClube("lider")));
    amb.servidor.responder("GET", "/clubes/ranking", Resposta::json(200, ranking()));
    // One friend id is a string and the other a number, so the invitation test can check that the
    // id is sent back with its original type.
    amb.servidor.responder("GET", "/amigos", Resposta::json(200, {{"amigos", Json::array({{{"id", "a1"}, {"nome", "Ana"}}, {{"id", 5}, {"nome", "Rui"}}})}}));
    for (const char* c : {"/clubes/pedir", "/clubes/responder", "/clubes/convidar", "/clubes/expulsar", "/clubes/papel", "/clubes/sair",
                          "/clubes/criar", "/conta/prefs", "/admin/clubes/alterar"})
      amb.servidor.responder("POST", c, Resposta::json(200, {{"ok", true}}));
  }
  // Closes all routes above the home page and lets the event loop run before the global state is
  // restored, so closing screens still run under the test's settings.
  ~Clubes() override {
    nav.fecharAte([this](const Rota& r) { return r.conteudo() == inicio; });
    girar(30ms);
    CicloDeVida::instancia().definir(EstadoCiclo::retomado);
    animacoes::definirDesligadas(std::nullopt);
  }
  // Signs in as "j1", the id that the replies above use for the player himself. An admin differs
  // only by the "papel_admin" field; the actual staff rights come later from GET /admin/eu.
  void logar(bool admin) {
    Json perfil{{"id", "j1"}, {"nome", "Eu"}};
    if (admin) perfil["papel_admin"] = "moderador";
    amb.logar({{"perfil", perfil}});
  }
  // The language is held in two places, the game for its texts and the navigator for the widget
  // locale. Both must change together, and before the screen opens in the tests that use this.
  void lingua(const char* l) {
    jogo.lingua = QString::fromLatin1(l);
    nav.setLocale(I18nCentral::localeDe(l));
  }
  // Looks only in the top route, so it is null while a panel, question or form covers the screen.
  // Tests therefore keep the pointer from abrir() for checks made under a panel, and a wait on
  // tela() also waits until the cover is gone.
  TelaClubes* tela() const { return nav.topo() ? nav.topo()->findChild<TelaClubes*>() : nullptr; }
  // Opens the screen and waits until its first load has produced a document. It suits successful
  // loads only: with a refused load there is no document to wait for, so the error test opens the
  // screen itself. EXPECT is used because gtest's ASSERT needs a function that returns void.
  TelaClubes* abrir() {
    [[maybe_unused]] auto t = Nav::clubes(inicio, jogo);
    EXPECT_TRUE(esperarAte([&] { return tela() && tela()->documento() && !tela()->carregando(); }));
    assentar();
    return tela();
  }
  // Waits until a scheduled rebuild has been done, then gives the event loop a short turn. Call it
  // after a load and before looking up widgets, since a rebuild may replace them; tests fetch rows
  // and buttons anew after each call.
  void assentar() {
    ASSERT_TRUE(esperarAte([&] { return tela() && !tela()->reconstrucaoPendente(); }));
    girar(5ms);
  }
  // Finds the visible widgets of a given object name within the screen's content, never in panels
  // above it. An empty QString() matches every name, so a lookup can go by type alone. The result
  // is empty when the screen is not on top.
  template <typename W = QWidget>
  std::vector<W*> achar(const QString& nome) const {
    std::vector<W*> r;
    if (!tela() || !tela()->conteudo()) return r;
    for (W* w : tela()->conteudo()->findChildren<W*>(nome))
      if (w->isVisibleTo(tela())) r.push_back(w);
    // findChildren follows the object tree, not the picture, so the rows are ordered by their
    // height in the window. Index 0 is then the topmost row. Widgets at the same height have no
    // guaranteed order among themselves.
    std::sort(r.begin(), r.end(), [](W* a, W* b) { return a->mapTo(a->window(), QPoint()).y() < b->mapTo(b->window(), QPoint()).y(); });
    return r;
  }
  template <typename W = QWidget>
  W* um(const QString& nome) const {
    // Gives the topmost match, or null when nothing is visible, so a test can use it both to fetch
    // a widget and to prove that it is absent.
    auto v = achar<W>(nome);
    return v.empty() ? nullptr : v.front();
  }
  // The button labelled `rotulo` on the top route.
  BotaoVorane* noTopo(const QString& rotulo) const {
    // Compares the shown label, so the English labels passed by the tests depend on the fixture's
    // "en". Null means not there yet, which lets waits poll it until a panel has opened.
    for (auto* b : nav.topo()->findChildren<BotaoVorane*>())
      if (b->params().rotulo == rotulo && b->isVisibleTo(nav.topo())) return b;
    return nullptr;
  }
  QStringList titulos(const QString& nome) const {
    QStringList r;
    for (auto* l : achar<LinhaVorane>(nome)) r << l->params().titulo;
    return r;
  }
  QString toast() const { return componentes::toastAtual() ? componentes::toastAtual()->accessibleName() : QString(); }
  // Counts loads through their GET /clubes request, since the last limparRegistro(). The ranking
  // has its own path and is not included, so one complete load counts as 1.
  std::size_t leituras() const { return amb.servidor.pedidosPara("GET", "/clubes").size(); }
  // Goes by path prefix, so it catches the rights question and the staff list alike. A zero proves
  // that nothing at all was asked under /admin.
  std::size_t pedidosAdmin() const {
    std::size_t n = 0;
    for (const auto& p : amb.servidor.pedidos())
      if (p.caminho.startsWith(QLatin1String("/admin/"))) ++n;
    return n;
  }
  // The question opens on a later turn of the event loop, so its button has to be awaited before
  // it can be tapped.
  void confirmarPergunta() {
    ASSERT_TRUE(esperarAte([&] { return noTopo("Confirm") != nullptr; }));
    apoio::tocar(noTopo("Confirm"));
  }

  // The order of these members matters. The clock comes first because the environment receives its
  // address, and `jogo` refers into the environment. Destruction runs the other way, so the
  // navigator and its screens go while the game, server and clock still exist.
  apoio::RelogioAcelerado relogio;
  apoio::AmbienteJogo amb;
  Jogo& jogo = amb.jogo;
  Navegador nav;
  QWidget* inicio = new QWidget;
};

TEST(ClubesRegras, BotoesDoMembroPorPapel) {
  // `meu` is the role of the player looking, `dele` the role of the member in the row.
  struct Caso {
    const char* meu;
    const char* dele;
    std::vector<QString> acoes;
  };
  const QString p = "perfil", t = "convidar_time", o = "papel:oficial", m = "papel:membro", l = "papel:lider", x = "expulsar";
  // The lists are compared in order, so the order of the buttons is part of the rule. A leader
  // gets all six on an officer but no removal on another leader. An officer may remove only a
  // plain member and assigns no roles. An empty role gets the same two buttons as a member.
  for (const Caso& c : {Caso{"lider", "oficial", {p, t, o, m, l, x}}, Caso{"lider", "membro", {p, t, o, m, l, x}},
                        Caso{"lider", "lider", {p, t, o, m, l}}, Caso{"oficial", "lider", {p, t}}, Caso{"oficial", "oficial", {p, t}},
                        Caso{"oficial", "membro", {p, t, x}}, Caso{"membro", "lider", {p, t}}, Caso{"membro", "oficial", {p, t}},
                        Caso{"membro", "membro", {p, t}}, Caso{"", "membro", {p, t}}}) {
    SCOPED_TRACE(std::string(c.meu) + " x " + c.dele);
    EXPECT_EQ(clubes::acoesMembro(c.meu, "j1", Json{{"id", "j2"}, {"papel", c.dele}}), c.acoes);
  }
  // One's own row: only the profile; an id sent as a number is the same id.
  EXPECT_EQ(clubes::acoesMembro("lider", "j1", Json{{"id", "j1"}, {"papel", "lider"}}), std::vector<QString>{p});
  EXPECT_EQ(clubes::acoesMembro("lider", "33", Json{{"id", 33}, {"papel", "membro"}}), std::vector<QString>{p});

  // `jogador` is the player the entry is about and `papel` the role of the viewer, who is "j1" in
  // every case.
  struct Entrada {
    const char* tipo;
    const char* jogador;
    const char* papel;
    bool responde;
  };
  // An invitation belongs to the invited player: j1 answers his own without any role, but not that
  // of j9, even as leader. A request belongs to the club's leader and officers, so j1 cannot
  // answer his own. An unknown type can be answered by nobody.
  for (const Entrada& e : {Entrada{"convite", "j1", "", true}, Entrada{"convite", "j9", "lider", false}, Entrada{"pedido", "j9", "lider", true},
                           Entrada{"pedido", "j9", "oficial", true}, Entrada{"pedido", "j9", "membro", false}, Entrada{"pedido", "j1", "", false},
                           Entrada{"outro", "j1", "lider", false}}) {
    SCOPED_TRACE(std::string(e.tipo) + " " + e.jogador + " " + e.papel);
    EXPECT_EQ(clubes::podeResponder(Json{{"tipo", e.tipo}, {"jogador", e.jogador}}, "j1", e.papel), e.responde);
  }
}

TEST_F(Clubes, SemClubeCriarEEntradas) {
  // Must come before abrir(), because opening the screen already sends the first load.
  amb.servidor.responder("GET", "/clubes", Resposta::json(200, semClube()));
  TelaClubes* t = abrir();
  EXPECT_EQ(t->botoesAbas().size(), 3u);
  ASSERT_NE(um<BotaoVorane>("clubes-criar"), nullptr);
  EXPECT_TRUE(um<BotaoVorane>("clubes-criar")->ativo());
  EXPECT_EQ(um<TextoVorane>("clubes-sem")->texto(), "Create a club or request to join one. Up to 30 members; minors join friends only.");
  // The own request without buttons, the invitation to the player with both.
  auto entradas = achar<LinhaVorane>("clubes-entrada");
  ASSERT_EQ(entradas.size(), 2u);
  EXPECT_EQ(entradas[0]->params().titulo, "[VOR] Vorazes · Eu");
  EXPECT_EQ(entradas[0]->params().subtitulo, "Request sent");
  EXPECT_EQ(entradas[0]->params().direita, nullptr);
  EXPECT_EQ(entradas[1]->params().subtitulo, "Club invitation");
  ASSERT_NE(entradas[1]->params().direita, nullptr);
  EXPECT_EQ(entradas[1]->params().direita->findChildren<BotaoVorane*>().size(), 2u);
  // No staff right: nothing under /admin was asked.
  EXPECT_EQ(pedidosAdmin(), 0u);
  const auto l = amb.servidor.pedidosPara("GET", "/clubes");
  ASSERT_EQ(l.size(), 1u);
  // An empty search still sends the parameter, as "q=" with nothing after it.
  EXPECT_EQ(l[0].alvo, "/vorane/api/v1/clubes?q=");
  EXPECT_EQ(amb.servidor.pedidosPara("GET", "/clubes/ranking").size(), 1u);
  apoio::salvarTela(nav, "clubes", "sem_clube", "en");

  // Accepting the invitation: one request even on a double tap, then a reload.
  amb.servidor.limparRegistro();
  auto* aceitar = entradas[1]->params().direita->findChildren<BotaoVorane*>()[0];
  EXPECT_EQ(aceitar->params().rotulo, "Accept");
  apoio::tocar(aceitar);
  apoio::tocar(aceitar);
  // The wait ends only when the reload is complete and the screen is idle again. A second request
  // from the double tap would be in the log by then, so the count below can be trusted as final.
  ASSERT_TRUE(esperarAte([&] { return leituras() == 1u && !t->carregando() && !t->ocupado(); }));
  const auto posts = amb.servidor.pedidosPara("POST", "/clubes/responder");
  ASSERT_EQ(posts.size(), 1u);
  // The body repeats the entry's own club id and player. Here the id is the string "c8"; it is not
  // turned into a number.
  EXPECT_EQ(posts[0].json(), (Json{{"clube", "c8"}, {"jogador", "j1"}, {"aceitar", true}}));
}

TEST_F(Clubes, MeuClubeComoLiderEMembro) {
  TelaClubes* t = abrir();
  EXPECT_EQ(t->meuPapel(), "lider");
  EXPECT_EQ(um<TextoVorane>("clubes-tamanho")->texto(), "3/30 members");
  auto* selo = um<QWidget>("clubes-selo");
  ASSERT_NE(selo, nullptr);
  // The crest is drawn from the club object, whose emblem is "chama", and not from the list entry
  // of the same club, which says "e02".
  EXPECT_EQ(selo->findChild<EmblemaClube*>()->glifo(), Gx::fogo);
  EXPECT_EQ(titulos("clubes-membro"), QStringList({"Eu · Leader", "Bia · Officer", "<b>Caio</b> · Member"}));
  auto membrosLinhas = achar<LinhaVorane>("clubes-membro");
  EXPECT_EQ(membrosLinhas[0]->params().subtitulo, "Online");
  EXPECT_EQ(membrosLinhas[1]->params().subtitulo, "In a match");
  EXPECT_EQ(membrosLinhas[2]->params().subtitulo, "Offline");
  EXPECT_NE(um<BotaoVorane>("clubes-convidar"), nullptr);
  // A leader answers join requests; the switch reads on when the server sends nothing.
  EXPECT_NE(achar<LinhaVorane>("clubes-entrada")[0]->params().direita, nullptr);
  EXPECT_TRUE(um<AlternadorVorane>("clubes-mostrar-tag")->params().valor);
  apoio::salvarTela(nav, "clubes", "meu_lider", "en");

  // The leader's panel on an officer: the profile, the team, three roles and removal.
  apoio::tocar(membrosLinhas[1]);
  ASSERT_TRUE(esperarAte([&] { return noTopo("Profile") != nullptr; }));
  for (const char* r : {"Invite to team", "Assign: Officer", "Assign: Member", "Assign: Leader", "Remove member"}) EXPECT_NE(noTopo(r), nullptr) << r;
  apoio::tocar(noTopo("Assign: Leader"));
  ASSERT_TRUE(esperarAte([&] { return noTopo("Confirm") != nullptr; }));
  // Cleared between the question and its confirmation, so the single read counted below can only
  // be the reload that follows the action.
  amb.servidor.limparRegistro();
  apoio::tocar(noTopo("Confirm"));
  ASSERT_TRUE(esperarAte([&] { return !amb.servidor.pedidosPara("POST", "/clubes/papel").empty() && !t->ocupado() && !t->carregando(); }));
  EXPECT_EQ(amb.servidor.pedidosPara("POST", "/clubes/papel")[0].json(), (Json{{"jogador", "j2"}, {"papel", "lider"}}));
  EXPECT_EQ(leituras(), 1u);

  // As a plain member: no invitation button, no answers to requests, a panel of two buttons.
  amb.servidor.responder("GET", "/clubes", Resposta::json(200, comClube("membro")));
  // Runs a load directly instead of waiting 15 s for the timer, which runs at real speed in this
  // test.
  executar(t->_carregar());
  assentar();
  EXPECT_EQ(um<BotaoVorane>("clubes-convidar"), nullptr);
  EXPECT_EQ(achar<LinhaVorane>("clubes-entrada")[0]->params().direita, nullptr);
  EXPECT_EQ(titulos("clubes-membro"), QStringList({"Eu · Member", "Bia · Leader", "<b>Caio</b> · Member"}));
  apoio::salvarTela(nav, "clubes", "meu_membro", "en");
  apoio::tocar(achar<LinhaVorane>("clubes-membro")[2]);
  ASSERT_TRUE(esperarAte([&] { return noTopo("Profile") != nullptr; }));
  // Counting every button on the panel, not just looking for known labels, shows that no further
  // action is offered. The two match acoesMembro() for a member: profile and team invitation.
  EXPECT_EQ(nav.topo()->findChildren<BotaoVorane*>().size(), 2u);
  EXPECT_EQ(noTopo("Remove member"), nullptr);
}

TEST_F(Clubes, AlternadorSairEConvidar) {
  TelaClubes* t = abrir();
  amb.servidor.limparRegistro();
  // Calls the switch's handler directly with the new value, as if the player had turned it off.
  um<AlternadorVorane>("clubes-mostrar-tag")->params().aoMudar(false);
  ASSERT_TRUE(esperarAte([&] { return !amb.servidor.pedidosPara("POST", "/conta/prefs").empty() && !t->ocupado(); }));
  EXPECT_EQ(amb.servidor.pedidosPara("POST", "/conta/prefs")[0].json(), (Json{{"mostrar_tag_clube", false}}));
  assentar();

  // Leaving asks first; cancelling sends nothing.
  apoio::tocar(um<BotaoVorane>("clubes-sair"));
  ASSERT_TRUE(esperarAte([&] { return noTopo("Cancel") != nullptr; }));
  apoio::tocar(noTopo("Cancel"));
  // There is nothing to wait for when no request is expected, so the loop runs for a fixed time in
  // which a wrong one could arrive.
  girar(30ms);
  EXPECT_TRUE(amb.servidor.pedidosPara("POST", "/clubes/sair").empty());
  assentar();
  apoio::tocar(um<BotaoVorane>("clubes-sair"));
  confirmarPergunta();
  ASSERT_TRUE(esperarAte([&] { return amb.servidor.pedidosPara("POST", "/clubes/sair").size() == 1u && !t->ocupado(); }));
  EXPECT_EQ(amb.servidor.pedidosPara("POST", "/clubes/sair")[0].json(), Json::object());
  assentar();

  // The friend picker invites the chosen friend with the id as sent.
  apoio::tocar(um<BotaoVorane>("clubes-convidar"));
  ASSERT_TRUE(esperarAte([&] { return nav.topo()->findChild<QWidget*>("clubes-painel-convidar") != nullptr; }));
  LinhaVorane* rui = nullptr;
  for (auto* l : nav.topo()->findChildren<LinhaVorane*>())
    if (l->params().titulo == "Rui") rui = l;
  ASSERT_NE(rui, nullptr);
  apoio::tocar(rui);
  ASSERT_TRUE(esperarAte([&] { return !amb.servidor.pedidosPara("POST", "/clubes/convidar").empty(); }));
  // Rui's id came as the number 5 and must leave as a number; the string "5" would not be equal in
  // this comparison.
  EXPECT_EQ(amb.servidor.pedidosPara("POST", "/clubes/convidar")[0].json(), (Json{{"jogador", 5}}));

  // A refused action shows its text and the screen still reloads.
  ASSERT_TRUE(esperarAte([&] { return !t->ocupado() && !t->carregando(); }));
  assentar();
  amb.servidor.responder("POST", "/clubes/expulsar", Resposta::json(403, {{"codigo", "clube_permissao"}}));
  amb.servidor.limparRegistro();
  // Runs the action without the panel, so it needs no tap or question. executar() returns when the
  // action is over, and the reload after the refusal has already been counted by then.
  executar(t->_acao("/clubes/expulsar", Json{{"jogador", 33}}));
  EXPECT_EQ(toast(), "Your role cannot perform this action.");
  EXPECT_EQ(leituras(), 1u);
}

TEST_F(Clubes, ErroDeCargaComSairDoClube) {
  // `sair` tells whether the error offers the button for leaving the club. A null `texto` means
  // that the wording is not checked for that code.
  struct Caso {
    const char* codigo;
    const char* texto;
    bool sair;
  };
  for (const Caso& c : {Caso{"clube_so_amigos", "Clubs with minors require everyone to be friends. Also check blocked players.", true},
                        Caso{"precisa_responsavel", "This needs a guardian's permission.", true}, Caso{"erro_x", nullptr, false}}) {
    SCOPED_TRACE(c.codigo);
    amb.servidor.responder("GET", "/clubes", Resposta::json(403, {{"codigo", c.codigo}}));
    // abrir() cannot be used here, as it waits for a document and a refused load gives none.
    [[maybe_unused]] auto a = Nav::clubes(inicio, jogo);
    ASSERT_TRUE(esperarAte([&] { return tela() && tela()->erro(); }));
    assentar();
    auto* estado = um<EstadoErro>(QString());
    ASSERT_NE(estado, nullptr);
    if (c.texto) {
      EXPECT_EQ(estado->texto(), c.texto);
    }
    EXPECT_EQ(tela()->botoesAbas().size(), 3u);
    EXPECT_EQ(um<BotaoVorane>("clubes-erro-sair") != nullptr, c.sair);
    if (c.sair) {
      apoio::salvarTela(nav, "clubes", QStringLiteral("erro_") + c.codigo, "en");
      apoio::tocar(um<BotaoVorane>("clubes-erro-sair"));
      confirmarPergunta();
      ASSERT_TRUE(esperarAte([&] { return !amb.servidor.pedidosPara("POST", "/clubes/sair").empty() && tela() && !tela()->ocupado(); }));
      // Without this the next case would find the old POST in the log, and its wait for leaving
      // the club would end at once.
      amb.servidor.limparRegistro();
    }
    // Retry loads again; a success clears the error.
    amb.servidor.responder("GET", "/clubes", Resposta::json(200, semClube()));
    ASSERT_TRUE(esperarAte([&] { return tela() && !tela()->carregando(); }));
    assentar();
    // After leaving, the screen's own reload may already have cleared the error; otherwise retry.
    if (auto* erro = um<EstadoErro>(QString())) apoio::tocar(erro->botao());
    ASSERT_TRUE(esperarAte([&] { return tela() && !tela()->erro() && tela()->documento(); }));
    // Each case starts with a newly opened screen, so neither the error nor the document of the
    // previous one can carry over.
    nav.fecharAte([this](const Rota& r) { return r.conteudo() == inicio; });
    girar(20ms);
  }
}

TEST_F(Clubes, BuscaRankingEAbas) {
  amb.servidor.responder("GET", "/clubes", Resposta::json(200, semClube()));
  TelaClubes* t = abrir();
  amb.servidor.limparRegistro();
  apoio::tocar(t->botoesAbas()[1]);
  // Changing the tab causes exactly one load of its own, which is why the log is cleared just
  // before the tap.
  ASSERT_TRUE(esperarAte([&] { return leituras() == 1u && !t->carregando(); }));
  assentar();
  EXPECT_EQ(t->aba(), 1);
  EXPECT_EQ(t->botoesAbas()[1]->params().estilo, EstiloBotao::primario);
  EXPECT_EQ(t->botoesAbas()[0]->params().estilo, EstiloBotao::secundario);
  // Without a club every result can be asked to join.
  EXPECT_EQ(achar<QWidget>("clubes-cartao").size(), 2u);
  EXPECT_EQ(achar<BotaoVorane>("clubes-pedir").size(), 2u);
  apoio::salvarTela(nav, "clubes", "busca", "en");
  // The button is centred on the field's box, whatever shows under the field.
  {
    auto* b = um<BotaoVorane>("clubes-buscar-botao");
    // Both positions are mapped to the same ancestor, as their own coordinates cannot be compared.
    // The tolerance of 2 pixels leaves room for rounding.
    const int centroBotao = b->mapTo(t, b->rect().center()).y();
    const int topoCampo = t->campoBusca()->mapTo(t, QPoint()).y();
    EXPECT_NEAR(centroBotao, topoCampo + 28, 2);
  }

  // The search text is trimmed, encoded and sent by every load; 20 characters at most.
  t->campoBusca()->editor()->setText(QStringLiteral("  Zé & Cia=1  "));
  apoio::tocar(um<BotaoVorane>("clubes-buscar-botao"));
  ASSERT_TRUE(esperarAte([&] { return leituras() == 2u && !t->carregando(); }));
  // Index 0 is the load from the tab change, index 1 the search. The outer spaces are gone, "é"
  // becomes its two UTF-8 bytes %C3%A9, and "&" and "=" are escaped; left raw, "&" would end the
  // parameter and cut the search to "Zé ".
  EXPECT_EQ(amb.servidor.pedidosPara("GET", "/clubes")[1].alvo, "/vorane/api/v1/clubes?q=Z%C3%A9%20%26%20Cia%3D1");
  EXPECT_EQ(t->campoBusca()->editor()->maxLength(), 20);

  amb.servidor.limparRegistro();
  apoio::tocar(um<BotaoVorane>("clubes-pedir"));
  ASSERT_TRUE(esperarAte([&] { return !amb.servidor.pedidosPara("POST", "/clubes/pedir").empty() && !t->ocupado() && !t->carregando(); }));
  EXPECT_EQ(amb.servidor.pedidosPara("POST", "/clubes/pedir")[0].json(), (Json{{"clube", 7}}));

  // With a club no result offers the request.
  amb.servidor.responder("GET", "/clubes", Resposta::json(200, comClube("membro")));
  executar(t->_carregar());
  assentar();
  EXPECT_EQ(achar<QWidget>("clubes-cartao").size(), 1u);
  EXPECT_TRUE(achar<BotaoVorane>("clubes-pedir").empty());
  // The search field kept its text through the rebuilds.
  EXPECT_EQ(t->campoBusca()->editor()->text(), QStringLiteral("  Zé & Cia=1  "));

  // The weekly ranking in the server's order.
  t->escolherAba(2);
  ASSERT_TRUE(esperarAte([&] { return !t->carregando(); }));
  assentar();
  EXPECT_EQ(titulos("clubes-posicao"), QStringList({"1. [ZEL] Zelvantes", "2. [VOR] Vorazes", "3. [ABC] Alfa"}));
  auto pos = achar<LinhaVorane>("clubes-posicao");
  EXPECT_EQ(pos[0]->params().subtitulo, "1,234 wins");
  EXPECT_EQ(pos[2]->params().subtitulo, "0 wins");  // not a whole number
  EXPECT_FALSE(pos[0]->ativo());
  apoio::salvarTela(nav, "clubes", "ranking", "en");
  // No staff tab without the right.
  t->escolherAba(3);
  // Choosing the staff tab without the right is ignored and the ranking stays selected.
  EXPECT_EQ(t->aba(), 2);
}

TEST_F(Clubes, TrocaDeAbaDuranteAcaoNaoCarrega) {
  TelaClubes* t = abrir();
  // segura() makes the server hold this reply under the name "sair" until liberar() is called, so
  // the action stays in progress for as long as the test needs.
  amb.servidor.responder("POST", "/clubes/sair", Resposta::json(200, {{"ok", true}}).segura("sair"));
  amb.servidor.limparRegistro();
  [[maybe_unused]] auto a = t->_acao("/clubes/sair", Json::object());
  // Waits until the request has reached the server, so everything below surely happens during the
  // action.
  ASSERT_TRUE(amb.servidor.esperarSegurados(1, "sair"));
  t->escolherAba(1);
  executar(t->_carregar());
  girar(20ms);
  EXPECT_EQ(leituras(), 0u);
  // A second action meanwhile sends nothing.
  EXPECT_FALSE(executar(t->_acao("/clubes/pedir", Json{{"clube", 1}})));
  amb.servidor.liberar("sair");
  // The tab change and the direct load were dropped, not queued. After the release there is one
  // reload, the action's own, and it also serves the newly chosen tab.
  ASSERT_TRUE(esperarAte([&] { return leituras() == 1u && !t->carregando(); }));
  EXPECT_TRUE(amb.servidor.pedidosPara("POST", "/clubes/pedir").empty());
}

// ---- The 15 s reload, on a clock 500 times faster (a tick every 30 ms) ----

class ClubesRecarga : public Clubes {
protected:
  // At 500 times the speed, 15 s pass in 15000 / 500 = 30 ms, while the waits in the tests remain
  // in real time.
  ClubesRecarga() : Clubes(500) {}
};

TEST_F(ClubesRecarga, SoEmPrimeiroPlanoComARotaAtual) {
  TelaClubes* t = abrir();
  EXPECT_TRUE(t->timerRecarga().isActive());
  // One read comes from opening the screen, so a count of three needs at least two ticks of the
  // timer.
  ASSERT_TRUE(esperarAte([&] { return leituras() >= 3u; }, 2s));

  // In the background: no load.
  CicloDeVida::instancia().definir(EstadoCiclo::oculto);
  // Longer than one tick, so that a load begun just before the change can finish before the log is
  // cleared. The following 150 ms span about five ticks, and none of them may load. The same
  // pattern is used for each state below.
  girar(40ms);
  amb.servidor.limparRegistro();
  girar(150ms);
  EXPECT_EQ(leituras(), 0u);
  CicloDeVida::instancia().definir(EstadoCiclo::retomado);
  ASSERT_TRUE(esperarAte([&] { return leituras() >= 1u; }, 2s));

  // Covered by a panel: no load; the first tick after closing it loads.
  [[maybe_unused]] auto painel = componentes::confirmar(t, "?", "?");
  ASSERT_TRUE(esperarAte([&] { return noTopo("Cancel") != nullptr; }));
  girar(40ms);
  amb.servidor.limparRegistro();
  girar(150ms);
  EXPECT_EQ(leituras(), 0u);
  apoio::tocar(noTopo("Cancel"));
  ASSERT_TRUE(esperarAte([&] { return leituras() >= 1u; }, 2s));

  // While an action runs: no load.
  amb.servidor.responder("POST", "/clubes/sair", Resposta::json(200, {{"ok", true}}).segura("sair"));
  [[maybe_unused]] auto a = t->_acao("/clubes/sair", Json::object());
  ASSERT_TRUE(amb.servidor.esperarSegurados(1, "sair"));
  girar(40ms);
  amb.servidor.limparRegistro();
  girar(150ms);
  EXPECT_EQ(leituras(), 0u);
  amb.servidor.liberar("sair");
  ASSERT_TRUE(esperarAte([&] { return !t->ocupado() && leituras() >= 1u; }, 2s));

  // Closed: the timer ends with the screen.
  nav.fecharAte([this](const Rota& r) { return r.conteudo() == inicio; });
  ASSERT_TRUE(esperarAte([&] { return tela() == nullptr; }));
  girar(40ms);
  amb.servidor.limparRegistro();
  girar(150ms);
  EXPECT_EQ(leituras(), 0u);
}

// ---- Staff ----

TEST_F(Clubes, DireitosDeStaffSoQuandoExatamenteVerdadeiros) {
  amb.servidor.responder("GET", "/admin/clubes", Resposta::json(200, {{"lista", Json::array({{{"id", 7}, {"tag", "VOR"}, {"nome", "Vorazes"}, {"tamanho", 3}}})}}));
  // `ver` is the right to see the staff tab and `editar` the right to change clubs; they are read
  // separately.
  struct Caso {
    Resposta resposta;
    bool ver, editar;
  };
  // Only a JSON true grants a right: the number 1 and the string "true" do not. The third case
  // shows the independence of the two, with editing granted although viewing is not. A "pode" that
  // is not an object, a missing one and a refusal all give no rights.
  for (const Caso& c : {Caso{Resposta::json(200, {{"pode", {{"clubes", true}, {"clubes_editar", true}}}}), true, true},
                        Caso{Resposta::json(200, {{"pode", {{"clubes", true}, {"clubes_editar", 1}}}}), true, false},
                        Caso{Resposta::json(200, {{"pode", {{"clubes", 1}, {"clubes_editar", true}}}}), false, true},
                        Caso{Resposta::json(200, {{"pode", {{"clubes", "true"}, {"clubes_editar", "true"}}}}), false, false},
                        Caso{Resposta::json(200, {{"pode", true}}), false, false}, Caso{Resposta::json(200, Json::object()), false, false},
                        Caso{Resposta::json(403, {{"codigo", "sem_permissao"}}), false, false}}) {
    SCOPED_TRACE(c.resposta.corpo.toStdString());
    logar(true);
    amb.servidor.responder("GET", "/admin/eu", c.resposta);
    amb.servidor.limparRegistro();
    TelaClubes* t = abrir();
    ASSERT_TRUE(esperarAte([&] { return !amb.servidor.pedidosPara("GET", "/admin/eu").empty(); }));
    // The request being in the log does not mean that its answer has been handled, so the loop
    // runs a little longer before the rights are read.
    girar(30ms);
    assentar();
    EXPECT_EQ(t->staffVer(), c.ver);
    EXPECT_EQ(t->staffEditar(), c.editar);
    EXPECT_EQ(t->botoesAbas().size(), c.ver ? 4u : 3u);
    // The staff list only with the right, from the next load on.
    executar(t->_carregar());
    // The count also covers the opening, as the log was cleared before it. One request in total
    // means that the first load, made before the right was known, did not ask for the staff list.
    EXPECT_EQ(amb.servidor.pedidosPara("GET", "/admin/clubes").size(), c.ver ? 1u : 0u);
    nav.fecharAte([this](const Rota& r) { return r.conteudo() == inicio; });
    girar(20ms);
  }
  // Not staff: never asked.
  logar(false);
  amb.servidor.limparRegistro();
  abrir();
  executar(tela()->_carregar());
  EXPECT_EQ(pedidosAdmin(), 0u);
}

TEST_F(Clubes, AbaDeStaffEFormulario) {
  logar(true);
  // The second club has no emblem and is full, for the form's default crest and the "30/30" line.
  Json staff = Json::array({{{"id", 7}, {"tag", "VOR"}, {"nome", "Vorazes"}, {"tamanho", 3}, {"emblema", "e05"}},
                            {{"id", "c8"}, {"tag", "ZEL"}, {"nome", "Zelvantes"}, {"tamanho", 30}}});
  amb.servidor.responder("GET", "/admin/clubes", Resposta::json(200, {{"lista", staff}}));
  amb.servidor.responder("GET", "/admin/eu", Resposta::json(200, {{"pode", {{"clubes", true}, {"clubes_editar", false}}}}));
  TelaClubes* t = abrir();
  ASSERT_TRUE(esperarAte([&] { return t->staffVer(); }));
  assentar();
  t->escolherAba(3);
  ASSERT_TRUE(esperarAte([&] { return !t->carregando() && t->staffClubes().size() == 2u; }));
  assentar();
  EXPECT_EQ(titulos("clubes-staff-linha"), QStringList({"[VOR] Vorazes", "[ZEL] Zelvantes"}));
  EXPECT_EQ(achar<LinhaVorane>("clubes-staff-linha")[1]->params().subtitulo, "30/30 members");
  // Without the edit right the rows do nothing.
  for (auto* l : achar<LinhaVorane>("clubes-staff-linha")) EXPECT_FALSE(l->ativo());
  apoio::salvarTela(nav, "clubes", "staff", "en");

  // With it a row opens the staff form filled from the club; a club without emblem starts at e01.
  nav.fecharAte([this](const Rota& r) { return r.conteudo() == inicio; });
  girar(20ms);
  amb.servidor.responder("GET", "/admin/eu", Resposta::json(200, {{"pode", {{"clubes", true}, {"clubes_editar", true}}}}));
  t = abrir();
  ASSERT_TRUE(esperarAte([&] { return t->staffEditar(); }));
  assentar();
  t->escolherAba(3);
  ASSERT_TRUE(esperarAte([&] { return !t->carregando() && t->staffClubes().size() == 2u; }));
  assentar();
  apoio::tocar(achar<LinhaVorane>("clubes-staff-linha")[1]);
  ASSERT_TRUE(esperarAte([&] { return nav.topo()->findChild<clubes::FormClube*>() != nullptr; }));
  auto* f = nav.topo()->findChild<clubes::FormClube*>();
  EXPECT_TRUE(f->modoStaff());
  EXPECT_EQ(f->nome()->editor()->text(), "Zelvantes");
  EXPECT_EQ(f->tag()->editor()->text(), "ZEL");
  EXPECT_EQ(f->emblema(), "e01");
  // Crest numbers start at 1 and indexes at 0: index 3 is "Crest 4" and index 15 is "e16".
  EXPECT_EQ(f->emblemas().size(), 16u);
  EXPECT_EQ(f->emblemas()[3]->nomeAcessivel(), "Crest 4");
  EXPECT_EQ(f->motivo()->editor()->maxLength(), 500);
  ASSERT_NE(f->dissolver(), nullptr);

  // A refusal (403 "clube_permissao") shows its text and keeps the form with its reason; a
  // double Confirm sends one request.
  amb.servidor.responder("POST", "/admin/clubes/alterar", Resposta::json(403, {{"codigo", "clube_permissao"}}).apos(40ms));
  f->motivo()->editor()->setText(QStringLiteral("  nome ofensivo  "));
  f->nome()->editor()->setText(QStringLiteral(" Zelos "));
  apoio::tocar(f->emblemas()[15]);
  EXPECT_EQ(f->emblema(), "e16");
  EXPECT_TRUE(f->emblemas()[15]->escolhida());
  EXPECT_FALSE(f->emblemas()[0]->escolhida());
  amb.servidor.limparRegistro();
  apoio::tocar(f->confirmar());
  apoio::tocar(f->confirmar());
  EXPECT_FALSE(f->confirmar()->ativo());
  ASSERT_TRUE(esperarAte([&] { return !t->ocupado() && !t->carregando() && !f->enviando(); }));
  girar(20ms);
  const auto posts = amb.servidor.pedidosPara("POST", "/admin/clubes/alterar");
  ASSERT_EQ(posts.size(), 1u);
  // Name and reason are trimmed in the body, the untouched tag is sent as well, and "clube"
  // carries the id as the server gave it.
  EXPECT_EQ(posts[0].json(), (Json{{"nome", "Zelos"}, {"tag", "ZEL"}, {"emblema", "e16"}, {"clube", "c8"}, {"motivo", "nome ofensivo"}}));
  EXPECT_EQ(toast(), "Your role cannot perform this action.");
  // The pointer must be the same, not merely another form of the same type: after a refusal
  // nothing the player typed may be lost.
  ASSERT_EQ(nav.topo()->findChild<clubes::FormClube*>(), f);
  EXPECT_EQ(f->motivo()->editor()->text(), QStringLiteral("  nome ofensivo  "));
  EXPECT_TRUE(f->confirmar()->ativo());

  // Dissolving asks first (danger style), then sends and closes the form.
  amb.servidor.responder("POST", "/admin/clubes/alterar", Resposta::json(200, {{"ok", true}}));
  amb.servidor.limparRegistro();
  apoio::tocar(f->dissolver());
  // The question has to be on top in place of the form, and the check below confirms that the tap
  // alone has sent nothing yet.
  ASSERT_TRUE(esperarAte([&] { return nav.topo()->findChild<clubes::FormClube*>() == nullptr && noTopo("Confirm") != nullptr; }));
  EXPECT_EQ(noTopo("Confirm")->params().estilo, EstiloBotao::perigo);
  EXPECT_TRUE(amb.servidor.pedidosPara("POST", "/admin/clubes/alterar").empty());
  apoio::salvarTela(nav, "clubes", "dissolver", "en");
  apoio::tocar(noTopo("Confirm"));
  // Both the question and the form must be gone from the top. If only the question closed, the
  // form would show again and the wait would fail.
  ASSERT_TRUE(esperarAte([&] {
    return !amb.servidor.pedidosPara("POST", "/admin/clubes/alterar").empty() && !t->ocupado() && !t->carregando() &&
           nav.topo()->findChild<clubes::FormClube*>() == nullptr && noTopo("Confirm") == nullptr;
  }));
  const auto d = amb.servidor.pedidosPara("POST", "/admin/clubes/alterar");
  ASSERT_EQ(d.size(), 1u);
  // Dissolving sends just the club, the trimmed reason and the flag. The edited name and crest
  // still in the form are left out.
  EXPECT_EQ(d[0].json(), (Json{{"clube", "c8"}, {"motivo", "nome ofensivo"}, {"dissolver", true}}));
}

TEST_F(Clubes, FormularioDeCriacao) {
  amb.servidor.responder("GET", "/clubes", Resposta::json(200, semClube()));
  TelaClubes* t = abrir();
  apoio::tocar(um<BotaoVorane>("clubes-criar"));
  ASSERT_TRUE(esperarAte([&] { return nav.topo()->findChild<clubes::FormClube*>() != nullptr; }));
  auto* f = nav.topo()->findChild<clubes::FormClube*>();
  EXPECT_FALSE(f->modoStaff());
  // The reason field and the dissolve button exist only in staff mode; callers get null otherwise.
  EXPECT_EQ(f->motivo(), nullptr);
  EXPECT_EQ(f->dissolver(), nullptr);
  EXPECT_EQ(f->nome()->editor()->text(), QString());
  EXPECT_EQ(f->emblema(), "e01");
  // The length limits: 16 and 4 characters.
  f->nome()->editor()->setFocus();
  // Types 19 characters key by key, and the field stops at 16: "Clube dos " is 10 and "Dezess" 6
  // more. The tag drops its fifth letter in the same way.
  QTest::keyClicks(f->nome()->editor(), QStringLiteral("Clube dos Dezessete"));
  EXPECT_EQ(f->nome()->editor()->text(), QStringLiteral("Clube dos Dezess"));
  QTest::keyClicks(f->tag()->editor(), QStringLiteral("ABCDE"));
  EXPECT_EQ(f->tag()->editor()->text(), QStringLiteral("ABCD"));
  apoio::salvarTela(nav, "clubes", "criar", "en");
  amb.servidor.limparRegistro();
  apoio::tocar(f->confirmar());
  ASSERT_TRUE(esperarAte([&] { return nav.topo()->findChild<clubes::FormClube*>() == nullptr; }));
  const auto posts = amb.servidor.pedidosPara("POST", "/clubes/criar");
  ASSERT_EQ(posts.size(), 1u);
  EXPECT_EQ(posts[0].json(), (Json{{"nome", "Clube dos Dezess"}, {"tag", "ABCD"}, {"emblema", "e01"}}));
  ASSERT_TRUE(esperarAte([&] { return !t->carregando() && leituras() >= 1u; }));

  // Dismissing the form sends nothing.
  assentar();
  amb.servidor.limparRegistro();
  apoio::tocar(um<BotaoVorane>("clubes-criar"));
  ASSERT_TRUE(esperarAte([&] { return nav.topo()->findChild<clubes::FormClube*>() != nullptr; }));
  // Closes the form's route from outside, with neither Confirm nor any button of the form
  // involved.
  nav.fechar();
  girar(30ms);
  EXPECT_TRUE(amb.servidor.pedidosPara("POST", "/clubes/criar").empty());
}

TEST_F(Clubes, Idiomas) {
  for (const char* l : {"pt", "ja"}) {
    SCOPED_TRACE(l);
    lingua(l);
    abrir();
    // The expected label is read from the text table for the language, so the check does not
    // depend on a fixed translation.
    const Textos tx{QString::fromLatin1(l)};
    EXPECT_EQ(tela()->botoesAbas()[0]->params().rotulo, tx.t("clube_meu"));
    apoio::salvarTela(nav, "clubes", "meu_lider", l);
    amb.servidor.responder("GET", "/clubes", Resposta::json(200, semClube()));
    executar(tela()->_carregar());
    assentar();
    apoio::salvarTela(nav, "clubes", "sem_clube", l);
    for (const auto& [aba, estado] : {std::pair{1, "busca"}, std::pair{2, "ranking"}}) {
      tela()->escolherAba(aba);
      ASSERT_TRUE(esperarAte([&] { return !tela()->carregando(); }));
      assentar();
      apoio::salvarTela(nav, "clubes", estado, l);
    }
    // The button for creating a club is on the first tab, while the loop above ended on the
    // ranking.
    tela()->escolherAba(0);
    ASSERT_TRUE(esperarAte([&] { return !tela()->carregando(); }));
    assentar();
    apoio::tocar(um<BotaoVorane>("clubes-criar"));
    ASSERT_TRUE(esperarAte([&] { return nav.topo()->findChild<clubes::FormClube*>() != nullptr; }));
    girar(20ms);
    apoio::salvarTela(nav, "clubes", "criar", l);
    // Puts the club back for the next language, whose first picture is the leader's view. Without
    // it the second pass would open with the answer for a player without a club.
    amb.servidor.responder("GET", "/clubes", Resposta::json(200, comClube("lider")));
    nav.fecharAte([this](const Rota& r) { return r.conteudo() == inicio; });
    girar(20ms);
  }
}

}  // namespace
