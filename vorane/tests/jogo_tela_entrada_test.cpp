// Keyboard and mouse on the match screen with real input events on the offscreen platform, the
// desktop input helpers, and the picture of a training match's world layer.
#include "jogo_tela_teste.hpp"

#include "src/partida/fonte_local.hpp"
#include "src/partida/mundo/mundo_pintor.hpp"
#include "src/partida/tela/entrada_desktop.hpp"
#include "src/partida/tela/hud_camada.hpp"
#include "src/partida/tela/hud_jogo.hpp"

#include "apoio/relogio_acelerado.hpp"
#include "apoio/tarefas.hpp"
#include "apoio/telas.hpp"

#include "partida.hpp"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>

#include <cmath>

namespace {

using namespace std::chrono_literals;
using namespace jogo_tela_teste;
using A = JogoTelaAcesso;

double distancia(V2 a, V2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

TEST(EntradaDesktop, TeclasAnalogicoBordaEDirecoes) {
  EXPECT_EQ(std::size(teclasPartida), 16u);
  EXPECT_EQ(acaoDaTecla(Qt::Key_Q), QStringLiteral("s1"));
  EXPECT_EQ(acaoDaTecla(Qt::Key_Escape), QStringLiteral("menu"));
  EXPECT_EQ(acaoDaTecla(Qt::Key_2), QStringLiteral("ativo2"));
  EXPECT_EQ(acaoDaTecla(Qt::Key_Z), std::nullopt);
  EXPECT_EQ(acaoDaTecla(Qt::Key_Enter), QStringLiteral("chat"));  // the keypad's Enter too

  EXPECT_EQ(vetorAnalogico({0.1, 0.1}), V2{});
  const V2 v = vetorAnalogico({0, 0.59});
  EXPECT_NEAR(v.y, 0.5, 1e-12);
  EXPECT_NEAR(vetorAnalogico({3, 4}).y, 0.8, 1e-12);  // beyond 1: length 1

  const QSizeF tam(1600, 740);
  EXPECT_EQ(direcaoBorda({8, 370}, tam), QPointF(-0.5, 0));
  EXPECT_EQ(direcaoBorda({1599, 0}, tam), QPointF(1599 - 1584, 0) / 16 + QPointF(0, -1));
  EXPECT_EQ(direcaoBorda({800, 370}, tam), QPointF());
  EXPECT_EQ(direcaoBorda({-1, 370}, tam), QPointF());
  EXPECT_EQ(direcaoBorda({1600, 370}, tam), QPointF());  // right edge excluded

  const V2 m = mundoSobCursor({900, 470}, tam, {1000, 500}, 2);
  EXPECT_EQ(m, (V2{1050, 550}));
  EXPECT_EQ(direcaoDoDestino({0, 0}, {17, 0}), V2{});
  EXPECT_EQ(direcaoDoDestino({0, 0}, {0, 20}), (V2{0, 1}));

  std::vector<V2> rota{{30, 0}, {200, 0}, {200, 200}};
  EXPECT_EQ(direcaoNaRota({0, 0}, rota), (V2{1, 0}));
  EXPECT_EQ(rota.size(), 2u);  // the first waypoint was within 40
  std::vector<V2> fim{{10, 0}};
  EXPECT_EQ(direcaoNaRota({0, 0}, fim), V2{});
  EXPECT_TRUE(fim.empty());
}

struct JogoTelaEntrada : Base {
  JogoTela* t = nullptr;
  V2 inicio;

  // The own hero on an open spot of "vale", the screen shown with keyboard focus.
  JogoTela& preparar(Json eu = Json::object(), Json outros = Json::array()) {
    novoEstado();
    inicio = estado->arena.plataformas[0] + V2(300, 0);
    meuHeroiEm(inicio.x, inicio.y, std::move(outros), std::move(eu));
    t = &abrir();
    A::fpsOpcao(*t) = 0;
    t->activateWindow();
    t->setFocus();
    quadro(0);
    return *t;
  }
  QWidget* mundo() { return A::mundo(*t); }
  void mover(QPointF p, Qt::MouseButtons botoes = Qt::NoButton) {
    QMouseEvent e(QEvent::MouseMove, p, mundo()->mapToGlobal(p), Qt::NoButton, botoes, Qt::NoModifier);
    QApplication::sendEvent(mundo(), &e);
  }
  void sair() {
    QEvent e(QEvent::Leave);
    QApplication::sendEvent(mundo(), &e);
  }
  V2 mostrado() const { return {estado->mostradoX, estado->mostradoY}; }
};

TEST_F(JogoTelaEntrada, CliqueDireitoContornaAParedeAtePontoAndavelMaisProximo) {
  JogoTela& tela = preparar();
  Mapa& mapa = estado->mapa;
  // A clicked point inside a wall in view whose nearest walkable point needs a detour.
  std::optional<V2> clique;
  V2 alvo;
  for (double dy = -300; dy <= 300 && !clique; dy += 20)
    for (double dx = -700; dx <= 700 && !clique; dx += 20) {
      const V2 p = inicio + V2(dx, dy);
      if (mapa.cabe(p.x, p.y, 24) || !(p.x > 0 && p.y > 0 && p.x < estado->arena.largura && p.y < estado->arena.altura))
        continue;
      const V2 g = mapa.maisProximoAndavel(p.x, p.y, 24);
      if (g == p || mapa.caminho(inicio.x, inicio.y, g.x, g.y).size() < 2) continue;
      clique = p;
      alvo = g;
    }
  ASSERT_TRUE(clique) << "no wall near the start on this arena";

  QTest::mousePress(mundo(), Qt::RightButton, {}, A::telaDe(tela, *clique).toPoint());
  ASSERT_TRUE(A::destino(tela));
  EXPECT_LT(distancia(*A::destino(tela), *clique), 2.0);
  EXPECT_GE(A::rota(tela).size(), 2u);
  int quadros = 0;
  while (A::destino(tela) && quadros < 12 * 60) {
    quadro();
    ++quadros;
    ASSERT_TRUE(mapa.andavel(estado->predX, estado->predY));
  }
  EXPECT_FALSE(A::destino(tela));
  EXPECT_LT(distancia(mostrado(), alvo), 18.0);
  EXPECT_EQ(A::eixo(tela), V2{});
  const Json ultimo = fonte.doTipo("in").back();
  EXPECT_EQ(ultimo["mx"], 0);
  EXPECT_EQ(ultimo["my"], 0);
}

TEST_F(JogoTelaEntrada, OrdemDeAndarExpiraEm12s) {
  JogoTela& tela = preparar();
  estado->vel = 5;  // too slow to arrive
  QTest::mousePress(mundo(), Qt::RightButton, {}, QPoint(1300, 370));
  ASSERT_TRUE(A::destino(tela));
  for (int i = 0; i < 119; ++i) quadro(100);
  EXPECT_TRUE(A::destino(tela));
  quadro(100);
  quadro(100);  // the step that sees the clock at 12 s
  quadro(100);
  EXPECT_FALSE(A::destino(tela));
  EXPECT_EQ(A::eixo(tela), V2{});
}

TEST_F(JogoTelaEntrada, TeclaSeguradaDisparaUmaVezEEscapeFechaPaineisAntesDoMenu) {
  JogoTela& tela = preparar();
  QTest::keyPress(&tela, Qt::Key_A);
  for (int i = 0; i < 3; ++i) {
    QKeyEvent repeticao(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QString(), /*autorep*/ true);
    QApplication::sendEvent(&tela, &repeticao);
  }
  QTest::keyRelease(&tela, Qt::Key_A);
  EXPECT_EQ(fonte.doTipo("cast").size(), 1u);

  QTest::keyClick(&tela, Qt::Key_P);
  EXPECT_TRUE(A::lojaAberta(tela));
  QTest::keyClick(&tela, Qt::Key_C);  // the shop blocks the scoreboard key
  EXPECT_FALSE(A::placarAberto(tela));
  QTest::keyClick(&tela, Qt::Key_A);  // and play keys
  EXPECT_EQ(fonte.doTipo("cast").size(), 1u);
  QTest::keyClick(&tela, Qt::Key_Escape);
  EXPECT_FALSE(A::lojaAberta(tela));
  EXPECT_FALSE(A::menuAberto(tela));

  QTest::keyClick(&tela, Qt::Key_C);
  EXPECT_TRUE(A::placarAberto(tela));
  QTest::keyClick(&tela, Qt::Key_C);  // toggles while the scoreboard itself blocks play input
  EXPECT_FALSE(A::placarAberto(tela));
  QTest::keyClick(&tela, Qt::Key_Return);  // chat in an online match
  EXPECT_TRUE(A::chatAberto(tela));
  QTest::keyClick(&tela, Qt::Key_Escape);
  EXPECT_FALSE(A::chatAberto(tela));
  QTest::keyClick(&tela, Qt::Key_Enter, Qt::KeypadModifier);  // the keypad's Enter opens it too
  EXPECT_TRUE(A::chatAberto(tela));
}

TEST_F(JogoTelaEntrada, ControleQEvoluiSoQuandoPodeEESoComR200) {
  JogoTela& tela = preparar({{"evo", Json::array({"s1"})}});
  QTest::keyClick(&tela, Qt::Key_Q, Qt::ControlModifier);
  QTest::keyClick(&tela, Qt::Key_W, Qt::ControlModifier);
  QTest::keyClick(&tela, Qt::Key_D, Qt::ControlModifier);
  QTest::keyClick(&tela, Qt::Key_E);  // no rule set: nothing
  QTest::keyClick(&tela, Qt::Key_F);  // the ward needs it too
  const auto c = comandos();
  ASSERT_EQ(c.size(), 1u);
  EXPECT_EQ(c[0].dump(), Json({{"t", "evoluir"}, {"k", "s1"}, {"q", estado->seq}}).dump());

  meuHeroiEm(inicio.x, inicio.y, Json::array(), {{"r200", true}, {"quarta", "spell"}});
  QTest::keyClick(&tela, Qt::Key_E);  // tactics whose fourth action is the spark
  EXPECT_EQ(fonte.doTipo("cast").size(), 0u);
  meuHeroiEm(inicio.x, inicio.y, Json::array(), {{"r200", true}});
  QTest::keyClick(&tela, Qt::Key_E);
  QTest::keyClick(&tela, Qt::Key_D);
  const auto casts = fonte.doTipo("cast");
  ASSERT_EQ(casts.size(), 2u);
  EXPECT_EQ(casts[0]["k"], "s3");
  EXPECT_EQ(casts[1]["k"], "spell");
}

TEST_F(JogoTelaEntrada, BordaArrastoRodaEMiraDoPonteiro) {
  JogoTela& tela = preparar(Json::object(), Json::array({unidade(2, 0, 0, 5, 1)}));
  const double x0 = A::camX(tela);
  mover({8, 370});
  for (int i = 0; i < 10; ++i) quadro(100);  // one second
  EXPECT_NEAR(A::camX(tela), x0 - 280, 1e-6);
  EXPECT_TRUE(A::cameraLivre(tela));
  mover({-4, 370});  // outside the window: no pan
  quadro(100);
  EXPECT_NEAR(A::camX(tela), x0 - 280, 1e-6);

  // Middle-button drag: the world follows the pointer.
  const double x1 = A::camX(tela);
  QTest::mousePress(mundo(), Qt::MiddleButton, {}, QPoint(800, 370));
  mover({700, 370}, Qt::MiddleButton);
  EXPECT_NEAR(A::camX(tela), x1 + 100, 1e-6);
  QTest::mouseRelease(mundo(), Qt::MiddleButton, {}, QPoint(700, 370));

  // One wheel notch up zooms in by 60 / 650.
  QWheelEvent roda({800, 370}, mundo()->mapToGlobal(QPointF(800, 370)), {}, {0, 120}, Qt::NoButton, Qt::NoModifier,
                   Qt::NoScrollPhase, false);
  QApplication::sendEvent(mundo(), &roda);
  EXPECT_NEAR(A::zoom(tela), 1 + 60.0 / 650, 1e-12);

  // A skill key aims at the world point under the pointer, and with the pointer gone at the
  // quick-aim target (the enemy hero, placed next to the own hero).
  meuHeroiEm(inicio.x, inicio.y, Json::array({unidade(2, inicio.x + 100, inicio.y, 5, 1)}));
  mover({900, 400});
  const V2 sobCursor = A::mundoPc(tela, {900, 400});
  QTest::keyClick(&tela, Qt::Key_Q);
  sair();
  EXPECT_FALSE(A::posMouse(tela));
  QTest::keyClick(&tela, Qt::Key_Q);
  const auto casts = fonte.doTipo("cast");
  ASSERT_EQ(casts.size(), 2u);
  EXPECT_EQ(casts[0]["ax"], std::round(sobCursor.x));
  EXPECT_EQ(casts[0]["ay"], std::round(sobCursor.y));
  EXPECT_EQ(casts[1]["ax"], inicio.x + 100);
  EXPECT_EQ(casts[1]["ay"], inicio.y);
}

TEST_F(JogoTelaEntrada, BotaoDireitoNoMinimapaAndaAoPontoDoMapaENadaChegaAoMundo) {
  JogoTela& tela = preparar();
  CamadaHud* camada = A::hud(tela)->camada();
  ASSERT_NE(camada, nullptr);
  const ElementoHud* mapa = camada->elemento(QStringLiteral("minimapa"));
  ASSERT_NE(mapa, nullptr);
  const QRectF r = mapa->ret;
  // Three quarters along the map, half way down: far from the world hidden under the minimap.
  const QPoint p = (r.topLeft() + QPointF(0.75 * r.width(), 0.5 * r.height())).toPoint();
  const V2 alvo{(p.x() - r.left()) / r.width() * estado->arena.largura, (p.y() - r.top()) / r.height() * estado->arena.altura};
  const V2 sobOMapa = A::mundoPc(tela, p);
  QTest::mousePress(camada, Qt::RightButton, {}, p);
  ASSERT_TRUE(A::destino(tela));
  EXPECT_LT(distancia(*A::destino(tela), alvo), 1.0);
  EXPECT_GT(distancia(*A::destino(tela), sobOMapa), 1000);
  EXPECT_FALSE(A::olhandoMapa(tela));  // a walk order, not a camera look
  ASSERT_FALSE(A::rota(tela).empty());
  EXPECT_LT(distancia(A::rota(tela).back(), alvo), 200);  // the nearest spot a hero fits
  QTest::mouseRelease(camada, Qt::RightButton, {}, p);
  const double antes = distancia(mostrado(), alvo);
  for (int i = 0; i < 120; ++i) quadro();
  EXPECT_LT(distancia(mostrado(), alvo), antes - 100);

  // A secondary press on a HUD button walks nowhere either.
  const ElementoHud* botao = nullptr;
  for (const ElementoHud& e : camada->elementos())
    if (e.toque && !e.toqueSecundario && e.chave != QLatin1String("minimapa")) botao = &e;
  ASSERT_NE(botao, nullptr);
  const QString chave = botao->chave;
  const QPoint centro = botao->ret.center().toPoint();
  A::destino(tela).reset();
  QTest::mousePress(camada, Qt::RightButton, {}, centro);
  EXPECT_FALSE(A::destino(tela)) << chave.toStdString();
  // Beside the HUD the press reaches the world as before.
  QTest::mousePress(camada, Qt::RightButton, {}, QPoint(800, 400));
  EXPECT_TRUE(A::destino(tela));
}

TEST_F(JogoTelaEntrada, ObservadorNaoJogaEFundoLimpaAEntrada) {
  novoEstado();
  meuHeroiEm(2000, 1000);
  JogoTela& tela = abrir(true, /*observador*/ true);
  A::fpsOpcao(tela) = 0;
  quadro(0);
  QTest::mousePress(A::mundo(tela), Qt::RightButton, {}, QPoint(1000, 370));
  QTest::keyClick(&tela, Qt::Key_Q);
  QTest::keyClick(&tela, Qt::Key_P);
  EXPECT_FALSE(A::destino(tela));
  EXPECT_FALSE(A::lojaAberta(tela));
  EXPECT_TRUE(comandos().empty());
}

TEST(JogoTelaImagem, MundoDeUmaPartidaDeTreino) {
  apoio::RelogioAcelerado relogio(1000);
  apoio::TickerManual* ticker = nullptr;
  JogoTela::fabricaTicker = apoio::TickerManual::fabrica(&ticker);
  PreferenciasMemoria prefs;
  Preferencias::definirDoProcesso(&prefs);
  ArenaDef arena = arenas::arenaPorId("vale");
  std::vector<JogadorCfg> r(4);
  r[0] = {.slot = 0, .time = 0, .nome = "Ana", .heroi = "aegis"};
  r[1] = {.slot = 1, .time = 0, .nome = "IA 1", .heroi = "mirel", .bot = true};
  r[2] = {.slot = 5, .time = 1, .nome = "IA 2", .heroi = "aegis", .bot = true};
  r[3] = {.slot = 6, .time = 1, .nome = "IA 3", .heroi = "mirel", .bot = true};
  FonteLocal fonte(std::make_unique<Partida>(arena, true, Balanceamento{}, r, "classica", true, true, true, 99, false,
                                             OpcoesPartida{.treino = true}),
                   kRoster, relogio);
  EstadoCliente estado(arena, ConfigControles(), 0, 0, kRoster, TP("pt"));
  QObject::connect(&fonte, &FontePartida::mensagens, &estado, &EstadoCliente::receber);
  {
    JogoTela tela(fonte, estado, false, QStringLiteral("treino"), QStringLiteral("aegis"), false, nullptr, true);
    tela.resize(1280, 720);
    tela.show();
    ASSERT_TRUE(apoio::esperarAte([&] { return fonte.partida().tempo > 20 && estado.ultimoMeu(); }));
    fonte.pausado = true;
    std::chrono::microseconds t{0};
    for (int i = 0; i < 30; ++i) ticker->quadro(t += 16ms);
    const QImage img = apoio::salvarTela(tela, QStringLiteral("jogo"), QStringLiteral("mundo"));
    // The world painter drew the arena's scenery around the camera (the own hero stands in its
    // base, near the arena's left edge): the right half of the sampled row is scenery in more
    // than one colour, never the empty background.
    std::set<QRgb> cores;
    for (int x = 640; x < 1280; x += 40) cores.insert(img.pixelColor(x, 600).rgb());
    EXPECT_FALSE(cores.contains(QColor(0x05, 0x08, 0x0D).rgb()));
    EXPECT_GT(cores.size(), 3u);
    EXPECT_GT(static_cast<MundoPintor*>(A::mundo(tela).data())->pinturas, 0);
  }
  JogoTela::fabricaTicker = nullptr;
  Preferencias::definirDoProcesso(nullptr);
  SomPartida::_reiniciar();
  Som::_reiniciar();
}

}  // namespace
