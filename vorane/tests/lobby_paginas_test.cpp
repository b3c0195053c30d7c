// The lobby's home page and social column: banner art and breathing, the command row, the news
// cards' widths and rows, the social column's messages, order, reward card, badges and invite
// buttons, the visible-friends rule; with their pictures.
#include "lobby_ambiente.hpp"

#include "dados/herois.hpp"
#include "src/arte/arte.hpp"
#include "src/estado/texto_servidor.hpp"
#include "src/l10n/textos.hpp"
#include "src/telas/lobby/lobby_inicio.hpp"
#include "src/telas/lobby/lobby_social.hpp"
#include "src/telas/lobby/novidades_tela.hpp"
#include "src/widgets/convite_grupo.hpp"

namespace {

using namespace lobby_teste;

// With no title given, the texts are left out altogether, which is how the tests get a card that
// must fall back to a general title.
Json entradaNoticia(const QString& versao, const QString& titulo = {}) {
  Json e = {{"versao", versao.toStdString()}, {"data", "2026-12-01"}};
  if (!titulo.isEmpty()) e["textos"] = {{"pt", {{"titulo", titulo.toStdString()}}}, {"en", {{"titulo", titulo.toStdString()}}}};
  return e;
}

// Fixture for the home page and the social column. Its helpers prepare the news, the art and the
// player's state before the lobby opens, or put a friends list straight into the open lobby and
// redraw it.
class LobbyPaginas : public Ambiente {
protected:
  // The breathing checks need animations on, so they are switched on here rather than left to an
  // earlier setting.
  LobbyPaginas() { animacoes::definirDesligadas(false); }
  ~LobbyPaginas() override {
    // These hooks are static and outlive the test, so both are put back to keep one test's art and
    // news out of the next.
    Arte::baixado = [](const QString&) { return false; };
    Novidades::lerAsset = {};
  }
  InicioPc& inicio() {
    auto* i = desktop().paginas()->findChild<InicioPc*>();
    // Throws rather than returning null, so a missing page fails the test with a message instead
    // of crashing it.
    if (!i) throw std::runtime_error("no home page");
    return *i;
  }
  SocialPc& social() { return *desktop().social(); }
  // Stores the list in the preferences as a document with a versoes array. The tests call it
  // before opening the lobby, so that the news is there when the page loads it.
  void noticias(const std::vector<Json>& entradas) {
    Json doc = {{"versoes", Json::array()}};
    for (const Json& e : entradas) doc["versoes"].push_back(e);
    amb.preferencias.gravar(QStringLiteral("vq_novidades"), QString::fromStdString(doc.dump()));
  }
  void comSplash(bool sim) {
    // Only paths ending in splash.webp are ever reported as downloaded. The flag is captured by
    // value because the function is kept after this call returns.
    Arte::baixado = [sim](const QString& c) { return sim && c.endsWith(QLatin1String("splash.webp")); };
  }
  Json estadoCom(Json extra) {
    Json e = estadoJogador();
    // Each key replaces the whole top-level value and nothing is merged: a perfil given here must
    // carry every profile field the test needs.
    for (auto& [k, v] : extra.items()) e[k] = v;
    return e;
  }
  void amigosLidos(std::vector<Json> lista) {
    estado().amigos = std::move(lista);
    // The list is stamped with the current session, since a list from another session is not
    // shown.
    estado().sessaoAmigos = jogo.api.geracaoSessao();
    estado()._redesenhar();
  }
};

TEST_F(LobbyPaginas, LargurasDosCartoesELinhas) {
  struct Caso {
    int largura;
    double cartao;
    std::vector<int> linhas;
  };
  // The widths fit the space less 64, divided by the cards in the first row: (679 - 64) / 2 =
  // 307.5 and (680 - 64) / 3 = 205.33, so the third card joins the row at 680. At 300 the result
  // would be 118 and is raised to 142, one card per row; at 2000 it would be 645.33 and is held at
  // 460.
  for (const Caso& c : {Caso{679, 307.5, {2, 1}}, Caso{680, 616.0 / 3, {3}}, Caso{348, 142, {2, 1}}, Caso{300, 142, {1, 1, 1}},
                        Caso{1444, 460, {3}}, Caso{2000, 460, {3}}}) {
    SCOPED_TRACE(c.largura);
    EXPECT_NEAR(InicioPc::larguraCartao(c.largura), c.cartao, 1e-9);
    EXPECT_EQ(InicioPc::linhasCartoes(c.largura, 3), c.linhas);
  }
  // The three heights fit 0.64 of the width kept between 260 and 508: 600 gives 384, while 300
  // would give 192 and 1000 would give 640.
  EXPECT_EQ(InicioPc::alturaBanner(300), 260);
  EXPECT_EQ(InicioPc::alturaBanner(600), 384);
  EXPECT_EQ(InicioPc::alturaBanner(1000), 508);
}

// With a splash there is no breathing widget at all. With the portrait there is one, and the rest
// of the test switches it on and off by covering the page, running the guide and turning
// animations off.
TEST_F(LobbyPaginas, SplashSemRespiracaoERetratoRespiraSoNoTopo) {
  comSplash(true);
  abrir();
  EXPECT_TRUE(inicio().comSplash());
  EXPECT_EQ(inicio().respira(), nullptr);
  apoio::salvarTela(nav, "lobby_inicio", "splash", "en");

  // The old lobby is destroyed and the art hook changed before the new one is built, so that it
  // chooses its art afresh.
  delete lobby.data();
  comSplash(false);
  abrir();
  ASSERT_FALSE(inicio().comSplash());
  ASSERT_NE(inicio().respira(), nullptr);
  EXPECT_EQ(inicio().heroiGrande()->objectName(), jogo.heroiAtual() + "/");
  EXPECT_TRUE(inicio().respira()->respirando());
  apoio::salvarTela(nav, "lobby_inicio", "retrato", "en");

  // A page over the lobby stops it at rest; back on top it breathes again.
  auto coberta = Nav::loja(&estado(), jogo);
  ASSERT_TRUE(esperarAte([&] { return !inicio().respira()->respirando(); }));
  EXPECT_EQ(inicio().respira()->valor(), 0);
  nav.fechar();
  estado()._redesenhar();
  EXPECT_TRUE(inicio().respira()->respirando());
  // The guide, and animations off, stop it too.
  estado().guiaRodando = true;
  // The guide flag is set directly on the state, so a redraw is asked for to make the page take it
  // in.
  estado()._redesenhar();
  EXPECT_EQ(inicio().dirigivel(), nullptr);  // no airship while the guide runs
  ASSERT_NE(inicio().respira(), nullptr);
  EXPECT_FALSE(inicio().respira()->respirando());
  estado().guiaRodando = false;
  estado()._redesenhar();
  EXPECT_NE(inicio().dirigivel(), nullptr);
  EXPECT_TRUE(inicio().respira()->respirando());
  animacoes::definirDesligadas(true);
  estado()._redesenhar();
  EXPECT_FALSE(inicio().respira()->respirando());
  // Finishes the shop's task, whose page was closed above, before the test ends.
  executar(std::move(coberta));
}

// Equips the classic skin of a hero that does not exist. The classic skin must lead to the same
// art as no skin, and the banner must still find a name and a role to show.
TEST_F(LobbyPaginas, SkinClassicaUsaArteDoHeroiEHeroiDesconhecido) {
  abrir(estadoCom({{"pre", {{"heroi", "naoexiste"}}}, {"skin_equipada", {{"naoexiste", "naoexiste_classica"}}}}));
  const QString heroi = jogo.heroiAtual();
  const QString skin = textoServidor(jogo.skinEquipada(), heroi.toUtf8().constData());
  EXPECT_EQ(Arte::splashHeroi(heroi, skin), Arte::splashHeroi(heroi));
  // The text block falls back to the first hero while the art keeps the id.
  const HeroiDef& primeiro = herois::heroiPorId("");
  EXPECT_EQ(inicio().textoNome(), QString::fromUtf8(primeiro.nome.en.data(), primeiro.nome.en.size()).toUpper());
  EXPECT_FALSE(inicio().textoPapel().isEmpty());
}

TEST_F(LobbyPaginas, TreinoSoComFilaParadaEBadge99Mais) {
  abrir();
  EXPECT_NE(inicio().atalhoTreino(), nullptr);
  EXPECT_EQ(inicio().comandos().size(), 4u);
  // The state is written directly, so the change signal is sent by hand to make both the home page
  // and the social column update.
  fila().estado = EstadoFila::procurando;
  emit fila().mudou();
  EXPECT_EQ(inicio().atalhoTreino(), nullptr);
  // Only the training shortcut leaves the row, taking it from four commands to three; the event
  // and ranked ones then come first.
  ASSERT_EQ(inicio().comandos().size(), 3u);
  EXPECT_EQ(inicio().comandos()[0]->objectName(), "inicio-evento");
  EXPECT_EQ(inicio().comandos()[1]->objectName(), "inicio-ranqueada");
  EXPECT_NE(social().painelProcurando(), nullptr);
  apoio::salvarTela(nav, "lobby_social", "na_fila", "en");
  fila().estado = EstadoFila::parada;
  emit fila().mudou();
  EXPECT_EQ(social().painelProcurando(), nullptr);

  ComandoHome cem({.rotulo = "x", .compacto = true, .contagem = 120});
  ASSERT_NE(cem.selo(), nullptr);
  EXPECT_EQ(Selo::texto(120), "99+");
  ComandoHome zero({.rotulo = "x", .compacto = true, .contagem = 0});
  // A count of zero may give no badge, a hidden one or one holding 0; all three pass.
  EXPECT_TRUE(!zero.selo() || zero.selo()->isHidden() || zero.selo()->contagem() == 0);
}

TEST_F(LobbyPaginas, NoticiasVaziasTresDeCincoEMaisAbreATela) {
  noticias({});
  // The stored list is empty and so is the bundled file, so no source is left to fill the cards.
  Novidades::lerAsset = [](QString) -> QCoro::Task<QByteArray> { co_return QByteArray(); };
  abrir();
  ASSERT_TRUE(esperarAte([&] { return inicio().novidadesProntas(); }));
  EXPECT_TRUE(inicio().cartoes().empty());
  EXPECT_NE(inicio().findChild<TextoVorane*>("inicio-novidades-vazio"), nullptr);
  apoio::salvarTela(nav, "lobby_inicio", "sem_noticias", "en");

  delete lobby.data();
  // The news module keeps its state outside the lobby, so it is reset and installed again before
  // the second list is stored and read.
  Novidades::_redefinir();
  Novidades::instalar(amb.preferencias, relogio);
  noticias({entradaNoticia("1.5.0", "Cinco"), entradaNoticia("1.4.0"), entradaNoticia("1.3.0", "Tres"), entradaNoticia("1.2.0"),
            entradaNoticia("1.1.0")});
  abrir();
  ASSERT_TRUE(esperarAte([&] { return inicio().novidadesProntas(); }));
  ASSERT_EQ(inicio().cartoes().size(), 3u);
  EXPECT_EQ(inicio().cartoes()[0]->titulo(), "Cinco");
  EXPECT_EQ(inicio().cartoes()[1]->titulo(), "What's new");  // no title of its own
  // Lets the layout settle before sizes and positions are measured.
  girar(10ms);
  // At 1280 the page area is wide enough for three cards in one row; the picture strip is 2.55:1.
  NoticiaPc* primeiro = inicio().cartoes()[0];
  EXPECT_NEAR(primeiro->width(), InicioPc::larguraCartao(inicio().width()), 1);
  EXPECT_NEAR(primeiro->imagem()->height(), primeiro->width() / 2.55, 1.5);
  EXPECT_EQ(inicio().cartoes()[2]->y(), primeiro->y());
  for (const char* lingua : {"pt", "en", "ja"}) {
    jogo.lingua = QString::fromLatin1(lingua);
    estado()._redesenhar();
    apoio::salvarTela(nav, "lobby_inicio", "tres_noticias", lingua);
  }
  jogo.lingua = QStringLiteral("en");
  estado()._redesenhar();
  // A card opens the what's-new panel with its entry alone.
  novidades_tela::avisosPedidos.clear();
  // The third card stands for the third entry, 1.3.0, and the panel must receive that entry alone.
  inicio().cartoes()[2]->tocar();
  ASSERT_TRUE(esperarAte([&] { return novidades_tela::avisosPedidos.size() == 1; }));
  ASSERT_EQ(novidades_tela::avisosPedidos[0].size(), 1u);
  EXPECT_EQ(novidades_tela::avisosPedidos[0][0]["versao"], "1.3.0");
  girar(10ms);
  // "More" opens the news screen in the page area with all five.
  const std::size_t rotasAntes = nav.rotas().size();
  apoio::tocar(inicio().mais());
  ASSERT_TRUE(esperarAte([&] { return noTopo<TelaNovidades>(*desktop().paginas()) != nullptr; }));
  auto* tela = noTopo<TelaNovidades>(*desktop().paginas());
  ASSERT_TRUE(esperarAte([&] { return tela->carregado(); }));
  EXPECT_EQ(tela->cartoes().size(), 5u);
  // The news screen opens in the navigator of the page area, so the number of routes in the outer
  // one does not change.
  EXPECT_EQ(nav.rotas().size(), rotasAntes);
  Novidades::lerAsset = {};
}

// Checks which message takes the place of the friends. The blocked minor is also a guest, which
// shows that the block wins over the guest message.
TEST_F(LobbyPaginas, SocialConvidadoMenorEOutraSessao) {
  struct Caso {
    const char* nome;
    Json extra;
    const char* chave;
  };
  const std::vector<Caso> casos = {
      {"convidado", {{"perfil", {{"id", "j1"}, {"nome", "Ana"}, {"convidado", true}}}}, "amigos_convidado"},
      {"menor", {{"social_bloqueado_menor", true}, {"perfil", {{"id", "j1"}, {"nome", "Ana"}, {"convidado", true}}}}, "social_bloqueado"},
      {"sem_amigos", Json::object(), "sem_amigos"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    delete lobby.data();
    abrir(estadoCom(c.extra));
    // Every case gets an invite and a friend, so an empty column comes from the account's rules
    // and not from missing data.
    jogo.convitesGrupo.definir({{{"id", "c1"}, {"lider", {{"nome", "Bia"}}}}});
    amigosLidos({{{"id", "a1"}, {"nome", "Caio"}, {"online", true}}});
    if (std::string(c.nome) == "sem_amigos") {
      // A normal account shows both at first; only making the list one session older hides the
      // friend and brings up the empty message.
      EXPECT_EQ(social().linhasAmigos().size(), 1u);
      EXPECT_EQ(social().convites().size(), 1u);
      // A list read under an earlier session is hidden.
      estado().sessaoAmigos = jogo.api.geracaoSessao() - 1;
      estado()._redesenhar();
    } else {
      EXPECT_TRUE(social().convites().empty());
    }
    EXPECT_TRUE(social().linhasAmigos().empty());
    EXPECT_EQ(social().chaveVazia(), c.chave);
    apoio::salvarTela(nav, "lobby_social", c.nome, "en");
  }
}

// The list mixes presence values with the plain online and em_partida fields, plus one entry that
// is not an object. That entry is skipped, so seven entries give six rows.
TEST_F(LobbyPaginas, SocialOrdemBotaoConvidarBadgesERecompensa) {
  abrir(estadoCom({{"badges", {{"missoes", 2}, {"diario", true}, {"correio", 0}}},
                   {"evento", {{"valores", {{"nivel_premio_prismas_10", 50}, {"nivel_premio_lumens", "muito"}}}}},
                   {"perfil", {{"id", "j1"}, {"nome", "Ana"}, {"nivel", 9}}}}));
  amigosLidos({{{"id", "off"}, {"nome", "Off"}},
               {{"id", "jog"}, {"nome", "Jog"}, {"em_partida", true}},
               {{"id", "on"}, {"nome", "On"}, {"online", true}},
               "lixo",
               {{"id", "aus"}, {"nome", "Aus"}, {"presenca", "ausente"}},
               {{"id", "pro"}, {"nome", "Pro"}, {"presenca", "procurando"}},
               {{"id", "on2"}, {"nome", "On2"}, {"presenca", "online"}}});
  QStringList ordem;
  // Cuts the six-character prefix off the row's object name, leaving the friend's id.
  for (QWidget* l : social().linhasAmigos()) ordem << l->objectName().mid(6);
  EXPECT_EQ(ordem, QStringList({"on", "pro", "on2", "jog", "aus", "off"}));  // equal ranks keep the server's order
  for (QWidget* l : social().linhasAmigos()) {
    const QString id = l->objectName().mid(6);
    // Compares two booleans, so it checks missing buttons too: pro ranks with the online friends
    // but gets no invite button.
    EXPECT_EQ(l->findChild<IconeToque*>("pc_convidar_" + id) != nullptr, id == "on" || id == "on2") << id.toStdString();
  }
  // Two missions plus one for the daily flag make 3.
  EXPECT_EQ(social().missoes()->params().contagem, 3);
  EXPECT_EQ(social().correio()->params().contagem, 0);
  ASSERT_NE(social().recompensa(), nullptr);
  // A player at level 9 sees the reward of the next level, 10. The lumens value is a text, so it
  // counts as 0 and is left out of the label.
  EXPECT_EQ(social().recompensa()->v.nivel, 10);
  EXPECT_EQ(social().recompensa()->v.lumens, 0);  // not a number: absent
  EXPECT_EQ(social().recompensa()->v.prismas, 50);
  EXPECT_EQ(social().recompensa()->rotuloAcessivel(), "Level 10 reward:  50 Prismas");
  for (const char* lingua : {"pt", "en", "ja"}) {
    jogo.lingua = QString::fromLatin1(lingua);
    estado()._redesenhar();
    apoio::salvarTela(nav, "lobby_social", "amigos", lingua);
  }
  jogo.lingua = QStringLiteral("en");

  // Inviting an online friend goes through the party invite.
  amb.servidor.responder("GET", "/grupo", Resposta::json(200, {{"grupo", {{"lider", {{"id", "j1"}}}}}}));
  amb.servidor.responder("POST", "/grupo/convidar", Resposta::json(200, {{"presenca", "online"}}));
  estado()._redesenhar();
  // The button is looked up only after the redraw, since the rows may have been built again.
  apoio::tocar(social().findChild<IconeToque*>("pc_convidar_on"));
  ASSERT_TRUE(esperarAte([&] { return amb.servidor.pedidosPara("POST", "/grupo/convidar").size() == 1; }));
  EXPECT_EQ(amb.servidor.pedidosPara("POST", "/grupo/convidar")[0].json(), Json({{"id", "on"}}));

  // At level 10 the same values give no card.
  delete lobby.data();
  // The next level would now be 11, for which the event gives no values.
  abrir(estadoCom({{"evento", {{"valores", {{"nivel_premio_prismas_10", 50}}}}}, {"perfil", {{"id", "j1"}, {"nivel", 10}}}}));
  EXPECT_EQ(social().recompensa(), nullptr);
}

// Tests one point near each corner that matters: the top-right and bottom-left ones fall outside
// the outline, the top-left one inside.
TEST_F(LobbyPaginas, CartaoPintorContorno) {
  const QPainterPath c = CartaoPintor::contorno(QSizeF(100, 40));
  EXPECT_TRUE(c.contains(QPointF(50, 20)));
  EXPECT_FALSE(c.contains(QPointF(99, 1)));   // top-right cut
  EXPECT_FALSE(c.contains(QPointF(1, 39)));   // bottom-left cut
  EXPECT_TRUE(c.contains(QPointF(1, 1)));
  CartaoPintor p(QColor::fromRgba(0xFFFFC65C));
  p.resize(100, 40);
  const QImage img = p.grab().toImage();
  // Taken halfway down the left edge, away from the cut corner. The accent's red is 255, and a
  // limit of 200 leaves room for smoothing.
  const QColor barra = img.pixelColor(1, 20);
  EXPECT_GT(barra.red(), 200);  // the accent bar at the left edge
}

}  // namespace
