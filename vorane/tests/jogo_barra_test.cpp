// The desktop action bar over scripted snapshots: the slot set of each rule set, the cooldown
// veil, the level-up mark, the active items, the own health bar, the bottom-left buttons with
// the quick pings, the emote wheel on the screen, and the ultimate frame.
#include "jogo_tela_teste.hpp"

#include "src/partida/tela/hud_jogo.hpp"
#include "ui/kit/animacoes.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/navegador.hpp"

#include "apoio/kit.hpp"
#include "apoio/tarefas.hpp"
#include "apoio/telas.hpp"

#include <QFontMetricsF>
#include <QTest>

using namespace jogo_tela_teste;
using namespace std::chrono_literals;
using A = JogoTelaAcesso;

namespace {

// Fixture shared by the tests below. It reads the action bar through the element list of the HUD
// layer: a test opens the screen with abrir, feeds a snapshot, then looks elements up by key. The
// accessors dereference what the screen hands out, so abrir has to come first.
struct Barra : Base {
  HudJogo& hud() { return *A::hud(*tela); }
  CamadaHud& camada() { return *hud().camada(); }
  const ElementoHud* el(const QString& chave) { return camada().elemento(chave); }
  // Puts the own hero at a fixed position with the extra fields in eu, then refreshes the HUD at
  // once, so the elements already reflect the new snapshot when this returns.
  void snapshot(Json eu) {
    meuHeroiEm(1234.56, 789.01, Json::array(), std::move(eu));
    hud().atualizar();
  }
  // Joins the last character of each slot's tooltip in layer order, so "… · Q" gives Q. One string
  // thus checks which slots exist, their order and their keys. It relies on every key label being
  // a single character.
  QString teclas() {
    QString r;
    for (const ElementoHud& e : camada().elementos())
      if (e.chave.startsWith(u"slot_")) r += e.dica.right(1);
    return r;
  }
  // Clicks the centre of the element on the layer itself, so the layer's own hit testing is
  // exercised. A failed assertion here leaves only this helper, not the calling test.
  void clicar(const ElementoHud* e) {
    ASSERT_TRUE(e);
    QTest::mouseClick(&camada(), Qt::LeftButton, {}, e->ret.center().toPoint());
  }
};

}  // namespace

TEST_F(Barra, TeclasPorRegrasEQuartaAcao) {
  abrir(true);
  const struct {
    Json eu;
    const char* teclas;
  } casos[] = {
      {{{"r200", true}}, "QWERDF"},
      {{{"r200", true}, {"quarta", "s3"}}, "QWERF"},
      {{{"r200", true}, {"quarta", "salto"}}, "QWRDF"},
      {Json::object(), "QWRD"},
  };
  for (const auto& c : casos) {
    snapshot(c.eu);
    EXPECT_EQ(teclas(), QLatin1String(c.teclas)) << c.eu.dump();
  }
  // The tooltip names the skill and its key; the spark's icon comes from its known id.
  snapshot({{"spell", "../../etc"}});
  const std::vector<SlotDesktop> s = A::slotsDesktop(*tela);
  // Fatal on purpose, because the lines below index up to s[3].
  ASSERT_EQ(s.size(), 4u);
  EXPECT_EQ(el(QStringLiteral("slot_s1"))->dica, s[0].nome + QStringLiteral(" · Q"));
  EXPECT_FALSE(s[0].nome.isEmpty());
  EXPECT_EQ(s[0].icone, QStringLiteral("assets/art/skills/aegis_s1.png"));
  // The id "../../etc" is unknown, so the icon falls back to salto and the received text does not
  // reach the file path.
  EXPECT_EQ(s[3].icone, QStringLiteral("assets/art/centelhas/salto.png"));
}

// Milliseconds are rounded up to whole seconds: 1000 shows 1, 1001 shows 2. A running cooldown
// wins over rank 0 (4500 at rank 0 shows 5); with no cooldown left, rank 0 shows a dash and a
// higher rank shows nothing. Negative time counts as finished.
TEST(BarraVeu, TextosDaRecarga) {
  const struct {
    int cd, rank;
    std::optional<QString> texto;
  } casos[] = {
      {0, 0, QStringLiteral("–")}, {1, 1, QStringLiteral("1")},    {1000, 1, QStringLiteral("1")},
      {1001, 1, QStringLiteral("2")}, {2300, 3, QStringLiteral("3")}, {0, 1, std::nullopt},
      {-5, 2, std::nullopt},      {4500, 0, QStringLiteral("5")},
  };
  for (const auto& c : casos) EXPECT_EQ(barra_desktop::textoVeu(c.cd, c.rank), c.texto) << c.cd << " " << c.rank;
}

TEST_F(Barra, SentinelaCargasERecarga) {
  abrir(true);
  // Forces r200, since the ward slot is needed here, and passes that slot's values through the
  // same veil text function as the skills.
  auto vigia = [&](Json eu) {
    eu["r200"] = true;
    snapshot(eu);
    for (const SlotDesktop& s : A::slotsDesktop(*tela))
      if (s.acao == u"vigia") return barra_desktop::textoVeu(s.cdMs, s.rank);
    // A fatal assertion needs a void function, so this lambda records the failure and returns an
    // empty value.
    ADD_FAILURE() << "no ward slot";
    return std::optional<QString>();
  };
  // With charges left, the recharge time of 30000 ms stays hidden. At zero charges it shows, 12500
  // ms as 13, and with no time running either the slot gets the dash of an unlearned skill.
  EXPECT_EQ(vigia({{"vg_c", 2}, {"vg_ms", 30000}}), std::nullopt);
  EXPECT_EQ(vigia({{"vg_c", 0}, {"vg_ms", 12500}}), QStringLiteral("13"));
  EXPECT_EQ(vigia({{"vg_c", 0}, {"vg_ms", 0}}), QStringLiteral("–"));
  // Cooldown and rank of the skills as the slots read them (a rank of the wrong type is 0).
  snapshot({{"cd", {{"s1", 1001}}}, {"rk", {{"s1", 2}, {"s2", "x"}, {"ult", 1e300}}}});
  const std::vector<SlotDesktop> s = A::slotsDesktop(*tela);
  EXPECT_EQ(s[0].cdMs, 1001);
  EXPECT_EQ(s[0].rank, 2);
  EXPECT_EQ(s[1].rank, 0);
  // 1e300 does not fit an int, and converting it directly would be undefined behaviour, so it has
  // to read as 0 like the text rank above.
  EXPECT_EQ(s[2].rank, 0);
}

TEST_F(Barra, MaisSoSemAutoEvoluirEToqueEnviaUmEvoluir) {
  abrir(true);
  snapshot({{"evo", {"s2"}}});
  const ElementoHud* mais = el(QStringLiteral("evoluir_s2"));
  ASSERT_TRUE(mais);
  EXPECT_FALSE(el(QStringLiteral("evoluir_s1")));
  EXPECT_EQ(mais->nome, QStringLiteral("Evoluir habilidade"));
  // Commands are counted from here, so the check holds whatever was sent while opening.
  const std::size_t antes = comandos().size();
  clicar(mais);
  std::vector<Json> c = comandos();
  ASSERT_EQ(c.size(), antes + 1);
  EXPECT_EQ(c.back().value("t", ""), "evoluir");
  EXPECT_EQ(c.back().value("k", ""), "s2");
  tela->cfg().ae = true;
  // The snapshot still lists s2, so only the auto-evolve setting can account for the mark going
  // away.
  hud().atualizar();
  EXPECT_FALSE(el(QStringLiteral("evoluir_s2")));
}

TEST_F(Barra, AtivoInvalidoPulaSemPassarONumero) {
  abrir(true);
  // Each atv entry starts with an index into it, followed by the remaining milliseconds. Entry 1
  // points to index 7, outside the list; entry 2 points to orbe_gelido; entry 3 points to an item
  // with no definition. Only the second survives.
  snapshot({{"it", {"orbe_gelido", "nao_existe"}}, {"atv", {{7, 0, 0}, {0, 2500, 9000}, {1, 0, 0}}}});
  // The surviving entry keeps key 2, its position in atv, instead of moving up to 1. A player's
  // key therefore does not shift when a neighbour is dropped.
  EXPECT_EQ(teclas(), QStringLiteral("QWRD2"));
  EXPECT_EQ(A::slotsAtivos(*tela), (std::map<QString, int>{{QStringLiteral("ativo2"), 0}}));
  const std::vector<SlotDesktop> s = A::slotsDesktop(*tela);
  EXPECT_EQ(s.back().icone, QStringLiteral("assets/art/itens/orbe_gelido.png"));
  EXPECT_EQ(s.back().cdMs, 2500);
  const std::size_t antes = comandos().size();
  // Casting the skipped slot must be silent: no command goes out for ativo1.
  A::lancar(*tela, QStringLiteral("ativo1"));
  EXPECT_EQ(comandos().size(), antes);
  // An entry pointing to an item without a definition is skipped as well.
  snapshot({{"it", {"nao_existe", "orbe_gelido"}}, {"atv", {{0, 0, 0}, {1, 0, 0}}}});
  EXPECT_EQ(teclas(), QStringLiteral("QWRD2"));
}

TEST_F(Barra, VidaSoComAUnidadePropriaEChatSoOnline) {
  abrir(false);
  // No snapshot has arrived yet, so this refresh shows what the bar draws without an own unit: the
  // base slots, but no health bar.
  hud().atualizar();
  ASSERT_TRUE(el(QStringLiteral("hud_desktop")));
  EXPECT_FALSE(el(QStringLiteral("hud_vida")));
  EXPECT_EQ(teclas(), QStringLiteral("QWRD"));
  EXPECT_FALSE(el(QStringLiteral("hud_chat")));
  ASSERT_TRUE(el(QStringLiteral("hud_emotes")));
  ASSERT_TRUE(el(QStringLiteral("hud_sinais")));
  // The action is called directly, without the button, to show that the offline rule also holds
  // for other ways of asking for the chat.
  A::acao(*tela, QStringLiteral("chat"));
  EXPECT_FALSE(A::chatAberto(*tela));
  EXPECT_TRUE(comandos().empty());
  snapshot({});
  ASSERT_TRUE(el(QStringLiteral("hud_vida")));
  EXPECT_EQ(el(QStringLiteral("hud_vida"))->nome, QStringLiteral("600/600"));
  EXPECT_LE(el(QStringLiteral("hud_vida"))->ret.width(), 320);
  // The bar sits at the bottom centre, 12 above the edge.
  const QRectF p = el(QStringLiteral("hud_desktop"))->ret;
  // 800 is half of the 1600 wide screen, and the bottom edge is expected at 740 - 12 = 728.
  EXPECT_NEAR(p.center().x(), 800, 0.5);
  EXPECT_NEAR(p.bottom(), 740 - 12, 0.01);
}

TEST_F(Barra, ChatOnlineAbreOPainel) {
  abrir(true);
  snapshot({});
  const ElementoHud* chat = el(QStringLiteral("hud_chat"));
  ASSERT_TRUE(chat);
  EXPECT_EQ(chat->nome, QStringLiteral("Chat · Enter"));
  clicar(chat);
  EXPECT_TRUE(A::chatAberto(*tela));
}

TEST_F(Barra, SinalRapidoNaPosicaoRecebida) {
  // This switch is global, so the test restores it at the end. The inner block destroys the
  // navigator and its pages before that happens.
  animacoes::definirDesligadas(true);
  novoEstado();
  {
    Navegador nav;
    nav.resize(1280, 720);
    nav.show();
    // An empty page forms the bottom of the stack, with the game pushed above it. The quick ping
    // choice then becomes the third route, as checked below.
    auto primeira = nav.empurrar(std::make_unique<RotaPagina>(new QWidget, OpcoesPagina{.transicao = Transicao::nenhuma()}));
    auto* t = new JogoTela(fonte, *estado, true, QStringLiteral("p1"), QStringLiteral("aegis"), false, nullptr, false);
    auto pagina = nav.empurrar(std::make_unique<RotaPagina>(t, OpcoesPagina{.transicao = Transicao::nenhuma()}));
    apoio::girar(20ms);
    estado->receber(retrato(1000, Json::array({unidade(1, 1234.56, 789.01, 0, 0)})));
    // The position drawn on screen is the predicted one; the signal carries the received one.
    estado->predX = estado->mostradoX = 3000;
    HudJogo* h = A::hud(*t);
    h->atualizar();
    const ElementoHud* sinais = h->camada()->elemento(QStringLiteral("hud_sinais"));
    ASSERT_TRUE(sinais);
    EXPECT_EQ(sinais->nome, QStringLiteral("Sinais rápidos"));
    const std::size_t antes = fonte.doTipo("sinal").size();
    QTest::mouseClick(h->camada(), Qt::LeftButton, {}, sinais->ret.center().toPoint());
    apoio::girar(30ms);
    ASSERT_EQ(nav.rotas().size(), 3u);
    const QList<BotaoVorane*> botoes = nav.topo()->findChildren<BotaoVorane*>();
    // Fatal, because the three buttons are reached by index. The middle one is tapped and must
    // send "recuar".
    ASSERT_EQ(botoes.size(), 3);
    EXPECT_EQ(botoes[0]->params().rotulo, QStringLiteral("Atacar!"));
    EXPECT_EQ(botoes[2]->params().rotulo, QStringLiteral("Reunir!"));
    apoio::tocar(botoes[1]);
    apoio::girar(30ms);
    const std::vector<Json> s = fonte.doTipo("sinal");
    ASSERT_EQ(s.size(), antes + 1);
    EXPECT_EQ(s.back().value("tipo", ""), "recuar");
    // Had the drawn position been used, x would be 3000. The exact values also show that nothing
    // is rounded on the way out.
    EXPECT_DOUBLE_EQ(s.back().value("x", 0.0), 1234.56);
    EXPECT_DOUBLE_EQ(s.back().value("y", 0.0), 789.01);
  }
  animacoes::definirDesligadas(std::nullopt);
}

TEST_F(Barra, SinalSemUnidadeEmZero) {
  abrir(true);
  estado->receber(retrato(1000, Json::array({unidade(9, 50, 50)})));
  // The chat panel passes its own kinds through the same operation.
  A::sinal(*tela, QStringLiteral("perigo"));
  const std::vector<Json> s = fonte.doTipo("sinal");
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0].value("tipo", ""), "perigo");
  // The fallback of -1 tells a missing field from a real zero: the signal must carry both
  // coordinates as 0 when the own unit is absent, and not borrow the position of unit 9.
  EXPECT_EQ(s[0].value("x", -1.0), 0.0);
  EXPECT_EQ(s[0].value("y", -1.0), 0.0);
}

TEST_F(Barra, RodaDeEmotesNaTelaEFotos) {
  // Emote state is shared between tests, so it is reset before the screen opens.
  Emotes::_redefinir();
  abrir(true);
  // The four pictures vary the slot set together with veils, level marks and ward charges. Here s1
  // at 2300 ms shows 3, and the ward still has a charge.
  snapshot({{"r200", true}, {"cd", {{"s1", 2300}, {"ult", 41000}}}, {"rk", {{"s1", 1}, {"s2", 1}, {"ult", 1}}},
            {"evo", {"s3"}}, {"vg_c", 1}, {"it", {"orbe_gelido"}}, {"atv", {{0, 4000, 9000}}}});
  apoio::salvarTela(*tela, QStringLiteral("jogo_barra"), QStringLiteral("r200"));
  snapshot({{"r200", true}, {"quarta", "s3"}, {"cd", {{"s3", 900}}}, {"rk", {{"s1", 1}, {"s3", 1}}}, {"evo", {"s1", "ult"}}});
  apoio::salvarTela(*tela, QStringLiteral("jogo_barra"), QStringLiteral("s3"));
  snapshot({{"r200", true}, {"quarta", "salto"}, {"cd", {{"spell", 60000}}}, {"rk", {{"s1", 2}, {"s2", 1}}},
            {"vg_c", 0}, {"vg_ms", 7000}});
  apoio::salvarTela(*tela, QStringLiteral("jogo_barra"), QStringLiteral("centelha"));
  snapshot({{"cd", {{"s2", 1001}}}, {"rk", {{"s1", 1}, {"s2", 1}}}, {"evo", {"s1"}}});
  const QImage barra = apoio::salvarTela(*tela, QStringLiteral("jogo_barra"), QStringLiteral("sem_r200"));
  // The panel's dark fill shows at the bottom centre.
  const QRectF p = el(QStringLiteral("hud_desktop"))->ret;
  // Probes 4 units inside the left edge at mid-height, where the panel fill shows. Reading by
  // element coordinates requires one image pixel per logical unit.
  const QColor c = barra.pixelColor(QPoint(static_cast<int>(p.left() + 4), static_cast<int>(p.center().y())));
  EXPECT_LT(c.lightness(), 60);

  // The emote button on the left half fans to the right over the screen.
  const ElementoHud* b = el(QStringLiteral("hud_emotes"));
  ASSERT_TRUE(b);
  EXPECT_EQ(b->nome, QStringLiteral("Emotes"));
  clicar(b);
  BotaoEmotes* botao = A::botaoEmotes(*tela);
  ASSERT_TRUE(botao && botao->aberta());
  QWidget* oi = botao->roda()->findChild<QWidget*>(QStringLiteral("emote_oi"));
  ASSERT_TRUE(oi);
  // The bubble's geometry is relative to its parent while the button's is in layer coordinates, so
  // this comparison needs both to share the same origin.
  EXPECT_GT(oi->geometry().center().x(), b->ret.center().x());
  const QImage roda = apoio::salvarTela(*tela, QStringLiteral("jogo_emotes_roda"), QStringLiteral("aberta"));
  // 28 pixels above the centre lands on the ring, so this offset depends on the bubble size.
  const QColor anel = roda.pixelColor(oi->geometry().center() + QPoint(0, -28));
  EXPECT_GT(anel.green(), 150);  // the teal ring of a bubble
  // Training: a tap on a bubble shows the own emote at once.
  QTest::mouseClick(oi, Qt::LeftButton);
  EXPECT_FALSE(botao->aberta());
  ASSERT_TRUE(fonte.doTipo("emote").size() == 1u);
}

TEST_F(Barra, MolduraDaUltimaECorteDoNome) {
  abrir(true);
  snapshot({});
  EXPECT_FALSE(el(QStringLiteral("moldura_ult")));
  // Baseline colour at the left edge, halfway down the 740 high screen, taken before the frame
  // appears. The later reading uses the same pixel.
  const QColor sem = tela->grab().toImage().pixelColor(2, 370);
  // k = 0.4 (mid-slide): 7.2 % of the 1.1 s envelope has passed.
  A::ultAte(*tela) = estado->relogio + 1.1 * (1 - 0.072);
  // The stored value is an end time: 1.1 * 0.928 = 1.0208 s from now, which leaves 0.0792 s
  // already elapsed.
  hud().atualizar();
  const ElementoHud* m = el(QStringLiteral("moldura_ult"));
  ASSERT_TRUE(m);
  EXPECT_FALSE(m->toque);  // the pointer passes through
  EXPECT_EQ(m->ret, QRectF(0, 0, 1600, 740));
  const QImage img = apoio::salvarTela(*tela, QStringLiteral("jogo_ult"), QStringLiteral("deslizando"));
  const QColor borda = img.pixelColor(2, 370);
  EXPECT_GT(borda.red() - sem.red(), 15);  // the gold outline over the world
  // Red must rise more than blue, which separates a gold tint from plain brightening.
  EXPECT_GT(borda.red() - sem.red(), borda.blue() - sem.blue());

  const MolduraUlt longa{1, QString(80, QLatin1Char('W'))};
  const QString t = longa.titulo(1000);
  EXPECT_TRUE(t.endsWith(QStringLiteral("…")));
  // At width 1000 the title may take 70 %, so 700, plus half a unit for rounding. The short name
  // below fits and is only put in capitals.
  EXPECT_LE(QFontMetricsF(MolduraUlt::fonte()).horizontalAdvance(t), 700.5);
  EXPECT_EQ((MolduraUlt{1, QStringLiteral("Golpe")}).titulo(1000), QStringLiteral("GOLPE"));
}
