// Lanes: the stored and the server's preference, saving it, the chooser's tile rules, the lanes
// the profile shows and their editor, and the painted fallbacks of the icons.
#include "lobby_ambiente.hpp"

#include "src/telas/salas/jogar_junto.hpp"
#include "src/widgets/rotas.hpp"

#include <QPainter>

namespace {

using namespace lobby_teste;

// The preferred pair lives in a static that outlives a test, so the fixture puts it back to
// qualquer/qualquer when it is built and again when it ends.
class Rotas : public Ambiente {
protected:
  Rotas() {
    animacoes::definirDesligadas(true);
    RotasPreferidas::atual = {QStringLiteral("qualquer"), QStringLiteral("qualquer")};
  }
  ~Rotas() override {
    // No route satisfies the predicate, so nothing stops the closing. The screens go first and get
    // 30 ms to finish pending work while the base fixture still exists.
    nav.fecharAte([](const Rota&) { return false; });
    girar(30ms);
    RotasPreferidas::atual = {QStringLiteral("qualquer"), QStringLiteral("qualquer")};
  }
  QWidget* base() {
    abrir();
    return lobby;
  }
};

using Par = std::pair<QString, QString>;

// The table pins which source wins. A 200 from the server beats the stored text. On a 503 the
// stored text is used, but only as a list of exactly two lanes: one entry, three entries and text
// that is not JSON give qualquer/qualquer.
TEST_F(Rotas, CarregarListaGuardadaEServidor) {
  amb.logar(estadoJogador());
  struct Caso {
    const char* guardado;
    bool servidor;
    Par esperado;
  };
  for (const Caso& c : {Caso{R"(["meio"])", false, {"qualquer", "qualquer"}}, Caso{R"(["meio","selva"])", false, {"meio", "selva"}},
                        Caso{R"(["meio","selva","base"])", false, {"qualquer", "qualquer"}}, Caso{"nao json", false, {"qualquer", "qualquer"}},
                        Caso{R"(["meio","selva"])", true, {"topo", "qualquer"}}}) {
    // Without this reset the pair of one case would still stand in the next, for instance
    // meio/selva when the three-entry list is turned down.
    RotasPreferidas::atual = {QStringLiteral("qualquer"), QStringLiteral("qualquer")};
    amb.preferencias.gravar(QStringLiteral("vq_rotas"), QString::fromLatin1(c.guardado));
    // The answer names only a principal lane. The missing second one reads as qualquer and is not
    // filled from the stored list, so topo with a stored meio/selva gives topo/qualquer.
    if (c.servidor) amb.servidor.responder("GET", "/rotas", Resposta::json(200, {{"preferidas", {{"principal", "topo"}}}}));
    else amb.servidor.responder("GET", "/rotas", Resposta::json(503, {{"codigo", "fora"}}));
    EXPECT_EQ(executar(RotasPreferidas::carregar(jogo)), c.esperado) << c.guardado;
    EXPECT_EQ(RotasPreferidas::atual, c.esperado);
  }
}

TEST_F(Rotas, SalvarMesmaRotaViraQualquerEFalhaMantemOPar) {
  amb.logar(estadoJogador());
  amb.servidor.responder("POST", "/rotas/preferidas", Resposta::json(200, {{"ok", true}}));
  // The same lane twice is reduced before the request goes out: the static pair, the body and the
  // stored text agree on base/qualquer.
  executar(RotasPreferidas::salvar(jogo, QStringLiteral("base"), QStringLiteral("base")));
  EXPECT_EQ(RotasPreferidas::atual, (Par{"base", "qualquer"}));
  EXPECT_EQ(amb.servidor.pedidosPara("POST", QStringLiteral("/rotas/preferidas")).back().json(), (Json{{"principal", "base"}, {"secundaria", "qualquer"}}));
  EXPECT_EQ(amb.preferencias.texto(QStringLiteral("vq_rotas")), QString(R"(["base","qualquer"])"));
  amb.servidor.responder("POST", "/rotas/preferidas", Resposta::json(500, {{"codigo", "rotas_invalidas"}}));
  // The error reaches the caller, yet the choice is not rolled back: the static pair and the
  // stored text both hold topo/meio after the 500. Code that catches ApiErro must not expect the
  // old pair.
  EXPECT_THROW(executar(RotasPreferidas::salvar(jogo, QStringLiteral("topo"), QStringLiteral("meio"))), ApiErro);
  EXPECT_EQ(RotasPreferidas::atual, (Par{"topo", "meio"}));
  EXPECT_EQ(amb.preferencias.texto(QStringLiteral("vq_rotas")), QString(R"(["topo","meio"])"));
}

TEST_F(Rotas, RegrasDoEscolhedor) {
  rotas::EscolhaRotas e{QStringLiteral("topo"), QStringLiteral("meio")};
  // The pair starts as topo/meio. Taking meio as principal collides with the second lane, which
  // gives way and becomes qualquer.
  e.tocarPrincipal(QStringLiteral("meio"));
  EXPECT_EQ(e.principal, "meio");
  EXPECT_EQ(e.secundaria, "qualquer");
  EXPECT_FALSE(e.secundariaAtiva(QStringLiteral("meio")));
  EXPECT_TRUE(e.secundariaAtiva(QStringLiteral("qualquer")));
  // meio is the principal lane now, so its second tile is off and a touch on it changes nothing.
  e.tocarSecundaria(QStringLiteral("meio"));
  EXPECT_EQ(e.secundaria, "qualquer");
  // qualquer is exempt from the rule against duplicates: it stays selectable as second lane even
  // when it is the principal one.
  e.tocarPrincipal(QStringLiteral("qualquer"));
  EXPECT_TRUE(e.secundariaAtiva(QStringLiteral("qualquer")));
  e.tocarSecundaria(QStringLiteral("qualquer"));
  EXPECT_EQ((Par{e.principal, e.secundaria}), (Par{"qualquer", "qualquer"}));
}

TEST_F(Rotas, EscolhedorNaTelaDevolveOPar) {
  QWidget* b = base();
  RotasPreferidas::atual = {QStringLiteral("topo"), QStringLiteral("meio")};
  // The task is kept rather than awaited here, because it finishes only after the save below. The
  // taps in between drive the panel, and the result is collected at the end.
  auto tarefa = rotas::escolherRotas(b);
  auto tile = [&](const QString& nome) { return nav.topo() ? nav.topo()->findChild<ToqueVorane*>(nome) : nullptr; };
  ASSERT_TRUE(esperarAte([&] { return tile(QStringLiteral("rotas-principal-meio")) != nullptr; }));
  tile(QStringLiteral("rotas-principal-meio"))->tocar();
  ASSERT_TRUE(esperarAte([&] { auto* t = tile(QStringLiteral("rotas-secundaria-meio")); return t && !t->ativo(); }));
  EXPECT_TRUE(tile(QStringLiteral("rotas-secundaria-qualquer"))->ativo());
  EXPECT_EQ(tile(QStringLiteral("rotas-secundaria-qualquer"))->params().selecionado, true);
  girar(600ms);  // the picture after the panel's opening transition
  apoio::salvarTela(nav, "rotas", "escolher", "en");
  tile(QStringLiteral("rotas-secundaria-selva"))->tocar();
  girar(20ms);
  nav.topo()->findChild<ControleVorane*>(QStringLiteral("rotas-salvar"))->tocar();
  EXPECT_EQ(executar(std::move(tarefa)), (std::optional<Par>{{"meio", "selva"}}));
}

TEST_F(Rotas, LanesMostradasEEditor) {
  const Json doc = {{"rotas", {{{"id", "topo"}, {"pontos", 10}, {"partidas", 1}},
                               {{"id", "meio"}, {"pontos", 30}, {"partidas", 2}},
                               {{"id", "base"}, {"pontos", 30}, {"partidas", 4}},
                               {{"id", "selva"}, {"pontos", 99}, {"partidas", 0}},
                               "x"}},
                    {"exibidas", Json::array()}};
  auto ids = [](const std::vector<rotas::EntradaRota>& l) {
    QStringList r;
    for (const auto& e : l) r << e.id;
    return r;
  };
  // Nothing is chosen, so lanes rank by points and two are kept. selva is out despite its 99
  // points because it has no matches, "x" is no object, meio and base tie at 30 with meio first,
  // and topo with 10 does not fit.
  EXPECT_EQ(ids(rotas::mostradas(doc)), (QStringList{"meio", "base"}));
  Json comExibidas = doc;
  // A stated choice overrides the ranking, so selva comes back with zero matches. The result
  // follows the order of the lanes list, topo before selva, not the order of the choice.
  comExibidas["exibidas"] = {"selva", "topo"};
  EXPECT_EQ(ids(rotas::mostradas(comExibidas)), (QStringList{"topo", "selva"}));
  EXPECT_TRUE(rotas::mostradas({{"rotas", {{{"id", "topo"}, {"partidas", 0}}}}}).empty());
  // With two lanes shown, a new one pushes out the oldest and goes to the end. Touching a shown
  // lane removes it, and with only one shown nothing has to leave.
  EXPECT_EQ(rotas::alternarExibida({"topo", "meio"}, "base"), (QStringList{"meio", "base"}));
  EXPECT_EQ(rotas::alternarExibida({"topo", "meio"}, "topo"), (QStringList{"meio"}));
  EXPECT_EQ(rotas::alternarExibida({"topo"}, "base"), (QStringList{"topo", "base"}));
}

TEST(RotasDocumento, NumerosQueMentemContamZeroEListasTemLimite) {
  // Level, points, matches and wins are whole numbers from 0 to 2^53; anything else reads 0.
  for (const Json& v : {Json(-1), Json(-9007199254740992ll), Json(9007199254740993ull), Json(2.5), Json(1e300), Json("7"),
                        Json(true), Json::array()}) {
    SCOPED_TRACE(v.dump());
    const auto l = rotas::entradas({{"rotas", {{{"id", "topo"}, {"nivel", v}, {"pontos", v}, {"partidas", v}, {"vitorias", v}}}}});
    // A bad number costs only its own field: the entry stays in the list with a 0. Among the
    // values are 2^53 + 1, one past the limit, and true, which must not be read as 1.
    ASSERT_EQ(l.size(), 1u);
    EXPECT_EQ(l[0].nivel, 0);
    EXPECT_EQ(l[0].pontos, 0);
    EXPECT_EQ(l[0].partidas, 0);
    EXPECT_EQ(l[0].vitorias, 0);
  }
  EXPECT_EQ(rotas::entradas({{"rotas", {{{"id", "topo"}, {"pontos", 9007199254740992ull}}}}}).at(0).pontos, 9007199254740992ll);
  Json muitas = Json::array();
  for (int i = 0; i < 10'000; ++i) muitas.push_back({{"id", std::to_string(i)}, {"partidas", 1}});
  EXPECT_EQ(rotas::entradas({{"rotas", muitas}}).size(), 64u);
  // Repeats are not merged before the cut: ten thousand copies of topo still give 64 items.
  EXPECT_EQ(rotas::exibidas({{"exibidas", Json(std::vector<std::string>(10'000, "topo"))}}).size(), 64);
}

TEST_F(Rotas, PainelDoPerfilProprioEDeOutro) {
  QWidget* b = base();
  // The id in the query decides whether the first lane is suporte or topo. The answer keeps naming
  // topo and meio as exibidas, even after the save further down.
  amb.servidor.responderCom("GET", "/rotas", [](const apoio::Pedido& p) {
    const bool outro = p.consulta.hasQueryItem(QStringLiteral("id"));
    return Resposta::json(200, {{"rotas", {{{"id", outro ? "suporte" : "topo"}, {"nivel", 3}, {"pontos", 1200}, {"partidas", 5}},
                                           {{"id", "meio"}, {"nivel", 1}, {"pontos", 5}, {"partidas", 1}},
                                           {{"id", "base"}, {"nivel", 1}, {"pontos", 4}, {"partidas", 1}}}},
                                {"exibidas", {"topo", "meio"}}});
  });
  amb.servidor.responder("POST", "/rotas/exibidas", Resposta::json(200, {{"ok", true}}));
  auto* proprio = new PainelRotasPerfil(jogo, std::nullopt, b);
  proprio->resize(600, 60);
  proprio->show();
  ASSERT_TRUE(esperarAte([&] { return proprio->documento().has_value(); }));
  girar(20ms);
  ASSERT_NE(proprio->botaoEditar(), nullptr);
  EXPECT_NE(proprio->findChild<QWidget*>(QStringLiteral("rotas-mostrada-topo")), nullptr);
  apoio::salvarTela(*proprio, "rotas", "perfil", "en");
  // The editor: a third pick drops the first.
  jogar_junto::semEsperar(proprio->_editarExibidas());
  auto cartao = [&](const char* id) { return nav.topo() ? nav.topo()->findChild<ToqueVorane*>(QStringLiteral("rotas-cartao-") + QString::fromLatin1(id)) : nullptr; };
  ASSERT_TRUE(esperarAte([&] { return cartao("base") != nullptr; }));
  cartao("base")->tocar();
  ASSERT_TRUE(esperarAte([&] { return cartao("base") && cartao("base")->params().selecionado == true; }));
  EXPECT_EQ(cartao("topo")->params().selecionado, false);
  nav.topo()->findChild<ControleVorane*>(QStringLiteral("rotas-salvar"))->tocar();
  ASSERT_TRUE(esperarAte([&] { return !amb.servidor.pedidosPara("POST", QStringLiteral("/rotas/exibidas")).empty(); }));
  EXPECT_EQ(amb.servidor.pedidosPara("POST", QStringLiteral("/rotas/exibidas")).back().json(), (Json{{"rotas", {"meio", "base"}}}));
  // The fake GET still reports topo and meio, so base can appear here only if the panel takes over
  // the saved choice itself.
  ASSERT_TRUE(esperarAte([&] { return proprio->findChild<QWidget*>(QStringLiteral("rotas-mostrada-base")) != nullptr; }));

  // Another player's panel: the id as a query item, no edit button; a new id loads again.
  auto* outro = new PainelRotasPerfil(jogo, QStringLiteral("a b&c"), b);
  outro->show();
  ASSERT_TRUE(esperarAte([&] { return outro->documento().has_value(); }));
  // The space and the ampersand need escaping: sent raw, the value would end at the ampersand and
  // read as "a b".
  EXPECT_EQ(amb.servidor.pedidosPara("GET", QStringLiteral("/rotas")).back().consulta.queryItemValue(QStringLiteral("id"), QUrl::FullyDecoded), "a b&c");
  EXPECT_EQ(outro->botaoEditar(), nullptr);
  outro->definirJogador(QStringLiteral("z9"));
  // Changing the player drops the old document at once, so it cannot pass for the new player's
  // while the request runs.
  EXPECT_FALSE(outro->documento().has_value());
  ASSERT_TRUE(esperarAte([&] { return outro->documento().has_value(); }));
  EXPECT_EQ(amb.servidor.pedidosPara("GET", QStringLiteral("/rotas")).back().consulta.queryItemValue(QStringLiteral("id")), "z9");
  // A failed load: the empty text, no edit button.
  amb.servidor.responder("GET", "/rotas", Resposta::json(500, {{"codigo", "x"}}));
  auto* falho = new PainelRotasPerfil(jogo, std::nullopt, b);
  falho->show();
  ASSERT_TRUE(esperarAte([&] { return falho->erro(); }));
  girar(10ms);
  EXPECT_NE(falho->findChild<QWidget*>(QStringLiteral("rotas-vazio")), nullptr);
  EXPECT_EQ(falho->botaoEditar(), nullptr);
}

TEST(RotasDesenho, ReservasECores) {
  struct Caso {
    const char* id;
    QPointF marca;  // a point inside the lane's mark, as a fraction of the canvas
    QRgb cor;
  };
  for (const Caso& c : {Caso{"topo", {0.32, 0.5}, 0xFFFF9A5C}, Caso{"base", {0.65, 0.45}, 0xFF59B8FF}, Caso{"meio", {0.51, 0.52}, 0xFFB68CFF},
                        Caso{"selva", {0.5, 0.6}, 0xFF58E08F}, Caso{"suporte", {0.5, 0.5}, 0xFFFFC65C}, Caso{"qualquer", {0.5, 0.32}, 0xFF27E8D2},
                        Caso{"desconhecida", {0.68, 0.5}, 0xFF27E8D2}}) {
    EXPECT_EQ(rotas::corRota(QString::fromLatin1(c.id)).rgba(), c.cor) << c.id;
    QImage img(100, 100, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    {
      // The painter has its own block so that it has finished with the image before the pixels are
      // read.
      QPainter p(&img);
      rotas::pintarReserva(p, QString::fromLatin1(c.id), QSizeF(100, 100));
    }
    const QColor marca = img.pixelColor(static_cast<int>(c.marca.x() * 100), static_cast<int>(c.marca.y() * 100));
    const QColor esperado = QColor::fromRgba(c.cor);
    EXPECT_NEAR(marca.red(), esperado.red(), 8) << c.id;
    EXPECT_NEAR(marca.green(), esperado.green(), 8) << c.id;
    EXPECT_NEAR(marca.blue(), esperado.blue(), 8) << c.id;
    // Outside the mark: the dark diamond with the lane's tint; outside the diamond: nothing.
    EXPECT_EQ(img.pixelColor(3, 3).alpha(), 0) << c.id;
    const QColor chao = img.pixelColor(50, 14);
    // The sum tells floor from mark: topo's full colour adds up to 255 + 154 + 92 = 501, far above
    // 200.
    EXPECT_LT(chao.red() + chao.green() + chao.blue(), 200) << c.id;
  }
  // Only the topo mark covers the top-left bar; the base mark the bottom-right one.
  QImage topo(100, 100, QImage::Format_ARGB32), base(100, 100, QImage::Format_ARGB32);
  topo.fill(Qt::transparent);
  base.fill(Qt::transparent);
  {
    QPainter p(&topo), q(&base);
    rotas::pintarReserva(p, QStringLiteral("topo"), QSizeF(100, 100));
    rotas::pintarReserva(q, QStringLiteral("base"), QSizeF(100, 100));
  }
  EXPECT_NE(topo.pixelColor(60, 32), base.pixelColor(60, 32));
  // An unusable id never names an art file.
  EXPECT_EQ(IconeRota(QStringLiteral("../x"), 20).caminho(), "");
  EXPECT_EQ(IconeRota(QStringLiteral("meio"), 20).caminho(), "assets/art/ui/rotas/rota_meio.webp");
}

TEST(RotasDesenho, IconeApagadoECinzaA45) {
  QImage cinza = rotas::acinzentar([] {
    QImage i(1, 1, QImage::Format_ARGB32);
    i.setPixel(0, 0, qRgba(100, 50, 10, 200));
    return i;
  }());
  // The grey is 0.3 of the channel sum: 0.3 * (100 + 50 + 10) = 48. Alpha 200 passes through
  // unchanged.
  EXPECT_EQ(cinza.pixel(0, 0), qRgba(48, 48, 48, 200));
  QWidget fundo;
  fundo.resize(60, 60);
  fundo.setAutoFillBackground(true);
  QPalette pal = fundo.palette();
  pal.setColor(QPalette::Window, Qt::black);
  fundo.setPalette(pal);
  auto* icone = new IconeRota(QStringLiteral("topo"), 60, true, &fundo);
  auto* vivo = new IconeRota(QStringLiteral("topo"), 60, false);
  fundo.show();
  vivo->show();
  apoio::girar(20ms);
  const QImage a = fundo.grab().toImage(), b = vivo->grab().toImage();
  a.save(apoio::pastaTelas() + QStringLiteral("/rotas_icone_apagado.png"));
  b.save(apoio::pastaTelas() + QStringLiteral("/rotas_icone.png"));
  // The point is about (0.33, 0.5) of the canvas, on the topo mark. For the dimmed icon the colour
  // sum 501 gives a grey of 150.3, and 0.45 of that over the black window is about 68.
  const QColor pa = a.pixelColor(20, 30), pb = b.pixelColor(20, 30);
  EXPECT_NEAR(pa.red(), pa.green(), 3);
  EXPECT_NEAR(pa.green(), pa.blue(), 3);
  EXPECT_GT(pb.red(), pb.blue() + 60);
  // 0.45 of the grey over black.
  EXPECT_NEAR(pa.red(), 0.45 * std::min(255.0, 0.3 * (0xFF + 0x9A + 0x5C)), 10);
  // This icon has no parent, unlike the dimmed one that goes with fundo, so it is deleted by hand.
  delete vivo;
  (void)icone;
}

}  // namespace
