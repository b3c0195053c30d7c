// The match screen's frame loop, commands, aiming, camera, lifecycle and sound hooks, over a
// real client state fed by scripted messages (or a local training match) and stepped with the
// manual ticker.
#include "jogo_tela_teste.hpp"

#include "src/partida/fonte_local.hpp"
#include "src/partida/mundo/mundo_pintor_cena.hpp"
#include "src/partida/mundo/numeros_combate.hpp"
#include "src/partida/tela/hud_camada.hpp"

#include "apoio/plugins_falsos.hpp"
#include "apoio/relogio_acelerado.hpp"
#include "apoio/tarefas.hpp"

#include "partida.hpp"

#include <QApplication>
#include <QNativeGestureEvent>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <QPointingDevice>

#include <cmath>

namespace {

using namespace std::chrono_literals;
using namespace jogo_tela_teste;
using A = JogoTelaAcesso;

// An empty fixture that adds nothing to Base; it only gives the frame-loop tests their own group
// name.
struct JogoTelaQuadro : Base {};

// The first frame has nothing before it to measure against, so its step is zero: the clock stays
// at 0 and the fps window does not count it, yet it still ticks the HUD and repaints. The second
// frame, 16 ms on, is the first to move the clock (0.016 s) and to enter the window.
TEST_F(JogoTelaQuadro, PrimeiroQuadroDtZeroForaDaJanelaDeFpsEComHud) {
  JogoTela& tela = abrir();
  ASSERT_TRUE(ticker && ticker->ativo());
  A::fpsOpcao(tela) = 0;  // uncapped: every frame is accepted
  ASSERT_TRUE(quadro(0));
  EXPECT_EQ(estado->relogio, 0);
  EXPECT_EQ(A::fpsJanelaQuadros(tela), 0);
  EXPECT_EQ(tela.tickHud().valor(), 1);
  EXPECT_EQ(tela.repintar().valor(), 1);
  quadro(16);
  EXPECT_EQ(A::fpsJanelaQuadros(tela), 1);
  EXPECT_NEAR(estado->relogio, 0.016, 1e-12);
  EXPECT_EQ(tela.repintar().valor(), 2);
}

// The argument of quadro is the time since the previous tick, refused or not, so 0, 5 and 195 add
// up to 200 ms. A refused tick must leave the last accepted time at 0; if it moved to 5 ms, the
// next frame would measure a gap of 195 ms instead.
TEST_F(JogoTelaQuadro, QuadroRecusadoNaoMudaNadaEOSeguinteVeOVaoInteiroLimitado) {
  JogoTela& tela = abrir();
  A::fpsOpcao(tela) = 30;  // below every display rate: the pacer drops frames
  quadro(0);
  const int repintes = tela.repintar().valor();
  quadro(5);  // 5 ms after an accepted frame at 30 fps: refused
  EXPECT_EQ(tela.repintar().valor(), repintes);
  EXPECT_EQ(A::ultimoQuadro(tela), 0us);
  EXPECT_EQ(estado->relogio, 0);
  quadro(195);  // 200 ms after the last accepted one
  EXPECT_EQ(A::ultimoQuadro(tela), 200ms);
  EXPECT_NEAR(estado->relogio, 0.1, 1e-12);         // the step is clamped
  EXPECT_NEAR(A::fpsJanelaS(tela), 0.2, 1e-12);      // the fps window sees the whole gap
}

// At 240 Hz a fifteenth of a second is 16 frames, so 240 frames give about 15 HUD ticks, with one
// either way left for rounding. The world repaints on every frame: the opening one plus 240 makes
// 241.
TEST_F(JogoTelaQuadro, HudNoMaximoUns15PorSegundo) {
  JogoTela& tela = abrir();
  A::fpsOpcao(tela) = 0;
  quadro(0);
  // Read after the opening frame, which ticks the HUD itself and would otherwise be counted in the
  // second under test.
  const int inicio = tela.tickHud().valor();
  for (int i = 0; i < 240; ++i) quadro(1000.0 / 240);  // one second at 240 Hz
  const int n = tela.tickHud().valor() - inicio;
  EXPECT_GE(n, 14);
  EXPECT_LE(n, 16);
  EXPECT_EQ(tela.repintar().valor(), 241);
}

// Movement and ping messages keep exactly the fields they were built with, while other commands
// get the current sequence number as their last field.
TEST_F(JogoTelaQuadro, InEPingSaemComoSaoOsOutrosLevamQNoFim) {
  novoEstado();
  meuHeroiEm(2000, 1000);
  JogoTela& tela = abrir(/*online*/ true);
  A::fpsOpcao(tela) = 0;
  quadro(0);
  A::analogicoEsq(tela) = {1, 0};  // the left stick walks the hero
  for (int i = 0; i < 10; ++i) quadro();
  // Frames do not move the ping clock, so it is pushed ahead by hand. One ping in total is
  // expected after the eleven walking frames, which also shows that a ping is not sent with each
  // frame.
  relogioPing.agora += 10'000;
  quadro();
  const auto ins = fonte.doTipo("in");
  ASSERT_FALSE(ins.empty());
  for (const Json& m : ins) EXPECT_EQ(m.size(), 4u) << m.dump();
  EXPECT_EQ(ins.back()["q"], estado->seq);
  const auto pings = fonte.doTipo("ping");
  ASSERT_EQ(pings.size(), 1u);
  EXPECT_EQ(pings[0].size(), 2u);

  // The request carries a stale q of -1. The message sent must hold the state's sequence number
  // instead, while the caller's object keeps its -1, so enviar has to work on a copy.
  Json pedido = {{"t", "comprar"}, {"item", "espada"}, {"q", -1}};
  A::enviar(tela, pedido);
  EXPECT_EQ(pedido["q"], -1);  // the caller's map stays
  const Json& enviado = fonte.enviadas.back();
  // Comparing the dumped text rather than the objects also checks the order of the fields, with q
  // at the end.
  EXPECT_EQ(enviado.dump(), Json({{"t", "comprar"}, {"item", "espada"}, {"q", estado->seq}}).dump());
}

// Opens an online match as an observer: five frames run and no ping may go out.
TEST_F(JogoTelaQuadro, SemPingParaObservadorNemPartidaLocal) {
  novoEstado();
  meuHeroiEm(2000, 1000);
  JogoTela& tela = abrir(/*online*/ true, /*observador*/ true);
  A::fpsOpcao(tela) = 0;
  for (int i = 0; i < 5; ++i) quadro();
  EXPECT_TRUE(fonte.doTipo("ping").empty());
}

// The setting is reported once when the r200 flag first shows up in the hero's data, even though
// its value is still false, and again only when the value changes. Each stage runs two frames so
// that a message repeated per frame would be caught.
TEST_F(JogoTelaQuadro, AutoEvoluirSoComR200NoPrimeiroQuadroEQuandoMuda) {
  novoEstado();
  meuHeroiEm(2000, 1000);
  JogoTela& tela = abrir();
  A::fpsOpcao(tela) = 0;
  quadro(0);
  quadro();
  EXPECT_TRUE(fonte.doTipo("auto_evoluir").empty());  // no rule set yet
  meuHeroiEm(2000, 1000, Json::array(), {{"r200", true}});
  quadro();
  quadro();
  auto ae = fonte.doTipo("auto_evoluir");
  ASSERT_EQ(ae.size(), 1u);
  EXPECT_EQ(ae[0].dump(), Json({{"t", "auto_evoluir"}, {"on", false}, {"q", estado->seq}}).dump());
  estado->controles.ae = true;
  quadro();
  quadro();
  ae = fonte.doTipo("auto_evoluir");
  ASSERT_EQ(ae.size(), 2u);
  EXPECT_EQ(ae[1]["on"], true);
}

TEST_F(JogoTelaQuadro, AnunciosEAbatesFaladosPelaRegraDe1e5s) {
  novoEstado();
  meuHeroiEm(2000, 1000, Json::array({unidade(2, 2600, 1000, 5, 1)}));
  JogoTela& tela = abrir();
  A::fpsOpcao(tela) = 0;
  quadro(0);
  // The voice has a clock of its own that frames do not advance. Moving it well ahead before each
  // new event means that a silence in the next check cannot be put down to a phrase spoken just
  // before.
  const auto avancarVoz = [&] { relogioVoz.agora += 5000; };

  // A fresh announcement is spoken, once.
  estado->receber({{"t", "ev"}, {"l", Json::array({Json::array({"torre", 1})})}});
  quadro();
  // The announcement is still on show in this second frame and must not be spoken again.
  quadro();
  apoio::girar(1ms);
  ASSERT_EQ(ditas().size(), 1u);
  EXPECT_EQ(ditas()[0], estado->tp.torreInimigaCaiu());
  EXPECT_EQ(falas[0].value("idioma", ""), "pt");

  // A kill while an announcement shows is not spoken.
  avancarVoz();
  estado->receber({{"t", "ev"}, {"l", Json::array({Json::array({"abate", 0, 5, 0, false, 1, 1})})}});
  quadro();
  apoio::girar(1ms);
  EXPECT_EQ(ditas().size(), 1u);

  // After the announcement has gone (3.2 s), a lone fresh kill is spoken by the killer's side.
  for (int i = 0; i < 40; ++i) quadro(100);
  // Forty frames of 100 ms add 4 s to the match clock, past the 3.2 s an announcement lasts. One
  // long frame would not do, because the step is clamped to 0.1 s.
  ASSERT_TRUE(estado->anuncios.empty());
  avancarVoz();
  estado->receber({{"t", "ev"}, {"l", Json::array({Json::array({"abate", 0, 5, 0, false, 1, 2})})}});
  quadro();
  apoio::girar(1ms);
  ASSERT_EQ(ditas().size(), 2u);
  EXPECT_EQ(ditas()[1], QStringLiteral("Inimigo derrotado"));

  // An announcement already 2 s old when the screen first sees it stays unspoken.
  avancarVoz();
  estado->receber({{"t", "ev"}, {"l", Json::array({Json::array({"torre", 0})})}});
  // The order matters: the event is received first and the clock moved afterwards, so the
  // announcement is 2 s old at the next frame. Moving the clock before receiving it would leave it
  // fresh.
  estado->relogio += 2;
  quadro();
  apoio::girar(1ms);
  EXPECT_EQ(ditas().size(), 2u);
}

// Each way a match can end, with the sound and phrase expected from the seat of team 0. Absent
// values mean that nothing may be played or said.
TEST_F(JogoTelaQuadro, ResultadoUmaVezENuncaParaPartidaRefeita) {
  struct Caso {
    Json fim;
    std::optional<QString> som;
    std::optional<QString> fala;
  };
  // An ending without a winner counts as a defeat. A match marked "refeita" stays silent even
  // though it names team 0 as the winner.
  const std::vector<Caso> casos = {
      {{{"t", "fim"}, {"vencedor", 0}}, "sfx_vitoria.ogg", "VITÓRIA"},
      {{{"t", "fim"}, {"vencedor", 1}}, "sfx_derrota.ogg", "DERROTA"},
      {{{"t", "fim"}}, "sfx_derrota.ogg", "DERROTA"},
      {{{"t", "fim"}, {"fim", "refeita"}, {"vencedor", 0}}, std::nullopt, std::nullopt},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.fim.dump());
    // This is the fixture's member, since the local reference of the same name is declared further
    // down. The old screen has to go before novoEstado replaces the state it was built on.
    tela.reset();
    falas.clear();
    sons.clear();
    relogioVoz.agora += 10'000;
    novoEstado();
    JogoTela& tela = abrir();
    A::fpsOpcao(tela) = 0;
    quadro(0);
    estado->receber(c.fim);
    // Several frames follow the ending so that a result played once per frame would show up as a
    // count above 1.
    for (int i = 0; i < 5; ++i) quadro();
    apoio::girar(1ms);
    EXPECT_EQ(sons.count(QStringLiteral("sfx_vitoria.ogg")) + sons.count(QStringLiteral("sfx_derrota.ogg")), c.som ? 1 : 0);
    if (c.som) { EXPECT_TRUE(sons.contains(*c.som)); }
    EXPECT_EQ(ditas(), c.fala ? QStringList{*c.fala} : QStringList{});
    // The result is the phrase that must carry the priority flag.
    if (c.fala) { EXPECT_EQ(falas[0].value("prioridade", false), true); }
  }
}

TEST(JogoTelaLeituras, VencedorArredondamentoECorteDoChat) {
  struct CasoVencedor {
    const char* fim;
    std::optional<int> vencedor;
  };
  // Only a number that truncates to team 0 or 1 is a winner: 1.5 gives 1 and -0.5 gives 0, but -1,
  // 2 and 7 give nothing. Text is not converted, a document that is not an object is tolerated,
  // and 1e300 must be turned away before any conversion to int, which could not hold it.
  for (const CasoVencedor& c : std::vector<CasoVencedor>{{R"({"vencedor": 1})", 1},
                                                         {R"({"vencedor": 1.0})", 1},
                                                         {R"({"vencedor": 1.5})", 1},
                                                         {R"({"vencedor": -0.5})", 0},
                                                         {R"({"vencedor": "1"})", std::nullopt},
                                                         {R"({"vencedor": 1e300})", std::nullopt},
                                                         {R"({"vencedor": 7})", std::nullopt},
                                                         {R"({"vencedor": 2})", std::nullopt},
                                                         {R"({"vencedor": -1})", std::nullopt},
                                                         {R"({})", std::nullopt},
                                                         {R"([1])", std::nullopt}}) {
    SCOPED_TRACE(c.fim);
    EXPECT_EQ(vencedorDoFim(Json::parse(c.fim)), c.vencedor);
  }

  // Halves round away from zero, so 1233.5 becomes 1234 and -0.5 becomes -1. The result stays a
  // floating-point value, which is why the JSON text ends in ".0", and 0.49 must give a plain
  // "0.0".
  for (auto [v, esperado] : std::vector<std::pair<double, const char*>>{
           {1233.5, "1234.0"}, {-0.5, "-1.0"}, {0.49, "0.0"}, {-1233.5, "-1234.0"}, {7, "7.0"}})
    EXPECT_EQ(Json(coordenadaMira(v)).dump(), esperado) << v;

  EXPECT_EQ(textoChatDigitado(QString(130, u'x')), QString(120, u'x'));
  const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");  // one code point, two UTF-16 units
  // One letter and 60 emoji make 1 + 120 = 121 UTF-16 units, one over the limit of 120. A plain
  // cut at 120 would keep the first half of the last emoji, so that half is dropped too and 119
  // units remain. The leading "a" is what makes the cut fall inside a pair.
  QString a60 = QStringLiteral("a");
  for (int i = 0; i < 60; ++i) a60 += emoji;
  const std::optional<QString> cortado = textoChatDigitado(a60);
  ASSERT_TRUE(cortado);
  EXPECT_EQ(cortado->size(), 119);  // "a" + 59 whole emoji: never half a pair
  EXPECT_FALSE(cortado->back().isHighSurrogate());
  // Text made only of spaces counts as nothing to send, which is told apart from an empty string
  // by the missing value.
  EXPECT_EQ(textoChatDigitado(QStringLiteral("   ")), std::nullopt);
  EXPECT_EQ(textoChatDigitado(QStringLiteral("  oi  ")), QStringLiteral("oi"));
}

struct JogoTelaMira : Base {};

// Runs each targeting case on a new state and screen, casts one skill and compares the aim point
// in the message. A cast without a target must still be sent, only without coordinates.
TEST_F(JogoTelaMira, TabelaDeAlvosEPontos) {
  struct Caso {
    const char* nome;
    bool am;
    bool mr;
    Json inimigos;
    QString k;
    // No value means that the message must have neither ax nor ay. The pair (-1, -1) is a marker
    // for a point computed in the loop from the skill's reach; other pairs are the exact
    // coordinates expected.
    std::optional<std::pair<double, double>> ponto;
  };
  const double x = 2000, y = 1000;
  // In the first two cases the same enemies stand at 50 and at 500, and only the am setting
  // differs, so the change of target can come from nothing else. The tie puts two equal enemies at
  // distance 100 with the higher id first, so choosing by id would fail.
  const std::vector<Caso> casos = {
      {"am: 10 % a 500 vence cheio a 50", true, true,
       Json::array({unidade(2, x + 50, y, 5, 1), unidade(3, x + 500, y, 6, 1, 60)}), "s1", {{x + 500, y}}},
      {"sem am: o mais perto", false, true,
       Json::array({unidade(2, x + 50, y, 5, 1), unidade(3, x + 500, y, 6, 1, 60)}), "s1", {{x + 50, y}}},
      {"empate: o primeiro da lista", true, true,
       Json::array({unidade(3, x, y + 100, 6, 1), unidade(2, x + 100, y, 5, 1)}), "s1", {{x, y + 100}}},
      {"aliados, tropas e mortos não contam", true, true,
       Json::array({unidade(2, x + 50, y, 1, 0), unidade(3, x + 60, y, -1, 1), unidade(4, x + 70, y, 6, 1, 0)}), "s1",
       std::nullopt},
      {"fora do alcance + 220: sem ponto", true, true, Json::array({unidade(2, x + 3000, y, 5, 1)}), "ult", std::nullopt},
      {"salto sem ponto mesmo com alvo", true, true, Json::array({unidade(2, x + 50, y, 5, 1)}), "spell", std::nullopt},
      {"sem mira rápida: parado ao longo de (1, 0)", true, false, Json::array(), "s2", {{-1, -1}}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    tela.reset();
    fonte.enviadas.clear();
    ConfigControles cfg;
    cfg.am = c.am;
    cfg.mr = c.mr;
    novoEstado(cfg);
    meuHeroiEm(x, y, c.inimigos);
    JogoTela& tela = abrir();
    A::fpsOpcao(tela) = 0;
    quadro(0);
    A::lancar(tela, c.k);
    ASSERT_EQ(comandos().size(), 1u);
    const Json m = comandos()[0];
    EXPECT_EQ(m["t"], "cast");
    EXPECT_EQ(m["k"], c.k.toStdString());
    if (!c.ponto) {
      EXPECT_FALSE(m.contains("ax")) << m.dump();
      EXPECT_FALSE(m.contains("ay"));
    } else if (c.ponto->first < 0) {
      const HeroiDef& h = herois::heroiPorId("aegis");
      // The aim goes to 90 % of the larger of range and radius, but no less than 120 from the
      // hero: a reach of 600 gives 540, while a reach of 100 would give 90 and is raised to 120.
      // The direction is (1, 0), so only x moves.
      const double r = std::max(0.9 * std::max(h.s2.alcance, h.s2.raio), 120.0);
      EXPECT_EQ(m["ax"], std::round(estado->mostradoX + r));
      EXPECT_EQ(m["ay"], std::round(estado->mostradoY));
    } else {
      EXPECT_EQ(m["ax"], c.ponto->first);
      EXPECT_EQ(m["ay"], c.ponto->second);
    }
    // The type must be the first field and the sequence number the last, whether or not aim
    // coordinates stand between them.
    EXPECT_EQ(m.items().begin().key(), "t");
    EXPECT_EQ(std::prev(m.end()).key(), "q");
  }
}

TEST_F(JogoTelaMira, InvestidaComPontoDadoEItensAtivos) {
  novoEstado();
  meuHeroiEm(2000, 1000, Json::array({unidade(2, 2000 + 1200, 1000, 5, 1)}), {{"spell", "arrancada"}});
  JogoTela& tela = abrir();
  A::fpsOpcao(tela) = 0;
  quadro(0);
  // A point passed by the caller is used instead of the quick-aim target and is rounded on the way
  // out: 2100.4 becomes 2100 and 999.5 becomes 1000.
  A::lancar(tela, "spell", 2100.4, 999.5);
  A::lancar(tela, "ativo1");  // no active item in that slot: nothing
  // The number stored for the slot travels in the message as alvo, and the key "ativo1" is
  // shortened to "ativo". The call just before, with the slot unassigned, sent nothing, which is
  // why four calls leave three commands.
  A::slotsAtivos(tela)["ativo1"] = 3;
  A::lancar(tela, "ativo1");  // enemy 1200 away, beyond 700 + 220: no point
  A::lancar(tela, "vigia");
  const auto c = comandos();
  ASSERT_EQ(c.size(), 3u);
  EXPECT_EQ(c[0].dump(), Json({{"t", "cast"}, {"k", "spell"}, {"ax", 2100.0}, {"ay", 1000.0}, {"q", 0}}).dump());
  EXPECT_EQ(c[1].dump(), Json({{"t", "cast"}, {"k", "ativo"}, {"alvo", 3}, {"q", 0}}).dump());
  // The ward is a message type of its own, not a cast with a key. All three commands carry q 0, so
  // sending a command does not advance the sequence number.
  EXPECT_EQ(c[2].dump(), Json({{"t", "vigia"}, {"q", 0}}).dump());
}

TEST_F(JogoTelaMira, AlvoDeAtaqueValido8sEAlcanceMais480) {
  novoEstado();
  meuHeroiEm(2000, 1000, Json::array({unidade(2, 2300, 1000, 5, 1), unidade(3, 2000 + 2000, 1000, 6, 1)}));
  JogoTela& tela = abrir();
  A::fpsOpcao(tela) = 0;
  quadro(0);
  // The ids stand for an enemy 300 away, an enemy 2000 away and so out of reach, the own hero, and
  // a unit that does not exist. An unusable choice does not block the attack; the command simply
  // goes out without a target.
  for (auto [id, valido] : std::vector<std::pair<int, bool>>{{2, true}, {3, false}, {1, false}, {99, false}}) {
    fonte.enviadas.clear();
    A::alvoSelecionado(tela) = id;
    A::acao(tela, "atk");
    ASSERT_EQ(comandos().size(), 1u);
    EXPECT_EQ(comandos()[0].contains("alvo"), valido) << id;
  }
  EXPECT_EQ(A::ultimoAtaque(tela), estado->relogio);  // the attack stamps the clock
  A::alvoSelecionado(tela) = 2;
  estado->relogio += 8.5;  // more than 8 s since the last attack
  EXPECT_EQ(A::alvoValido(tela, 2), std::nullopt);
  // Going back one second leaves 7.5 s since the attack, inside the limit, and the same choice is
  // valid again without being selected anew.
  estado->relogio -= 1;
  EXPECT_EQ(A::alvoValido(tela, 2), 2);
  EXPECT_EQ(A::alvoValido(tela, std::nullopt), std::nullopt);
  EXPECT_EQ(A::alvoSelecionado(tela), 2);  // the check never clears the choice
}

struct JogoTelaCamera : Base {};

TEST_F(JogoTelaCamera, EscalaPincaETremor) {
  JogoTela& tela = abrir();
  // The reference size is 1600 by 740 and the smaller ratio wins. 1600 by 1480 gives min(1, 2) =
  // 1, and 800 by 740 gives min(0.5, 1) = 0.5.
  for (auto [w, h, escala] : std::vector<std::tuple<int, int, double>>{{3200, 1480, 2}, {1600, 1480, 1}, {800, 740, 0.5}}) {
    tela.resize(w, h);
    EXPECT_DOUBLE_EQ(A::escala(tela), escala) << w << "x" << h;
  }
  tela.resize(1600, 740);

  // A pinch from 1 to 2 ends at the zoom limit; the centre stays inside the arena.
  A::moverCamera(tela, 2, {}, 1.0);
  // The scale passed in is the total since the gesture began, with the call at 1.0 as its
  // baseline. The bound is slightly above 2 because adding 0.1 repeatedly can overshoot it by a
  // rounding error and skip the last step.
  for (double e = 1.1; e <= 2.0001; e += 0.1) A::moverCamera(tela, 2, {5000, -5000}, e);
  EXPECT_DOUBLE_EQ(A::zoom(tela), 1.25);
  EXPECT_TRUE(A::cameraLivre(tela));
  // Dragging right and up moves the view left and down, so the huge offsets push the centre to x =
  // 0 and to the arena's full height, where it must stop.
  EXPECT_EQ(A::camX(tela), 0);
  EXPECT_EQ(A::camY(tela), estado->arena.altura);

  // Shake off: no shake, but the ultimate pulse still zooms.
  estado->controles.tr = false;
  estado->relogio = 10;
  // The shake still has 0.3 s to run at clock 10, so the zero read below comes from the setting
  // and not from a shake that has ended.
  A::tremorAte(tela) = 10.3;
  // The pulse lasts 1.1 s, so ending at 10.902 means it began at 9.802. At clock 10 it is 0.198 s
  // in, 18 % of its length, where the zoom factor reaches 1.09.
  A::ultAte(tela) = 10 + 1.1 - 0.198;  // at the top of the pulse
  EXPECT_EQ(A::tremor(tela).x, 0);
  EXPECT_NEAR(A::escalaUlt(tela), 1.09, 1e-9);
  estado->controles.tr = true;
  EXPECT_NE(A::tremor(tela).x, 0);
}

TEST_F(JogoTelaCamera, SegueOHeroiEPulsoDaUltimaPropria) {
  novoEstado();
  meuHeroiEm(2000, 1000);
  JogoTela& tela = abrir();
  A::fpsOpcao(tela) = 0;
  quadro(0);
  EXPECT_DOUBLE_EQ(A::camX(tela), estado->mostradoX);  // the first placement jumps
  EXPECT_DOUBLE_EQ(A::camY(tela), estado->mostradoY);
  // The own ultimate cast: pulse for 1.1 s and a short shake.
  Json r = retrato(1100, Json::array({unidade(1, 2000, 1000, 0, 0)}));
  r["fx"] = Json::array({Json::array({"s", 1, 3})});
  estado->receber(r);
  quadro();
  // Both end times are compared with the clock as it stands after the frame, so the effects must
  // be timed from the advanced clock and not from the moment the message arrived.
  EXPECT_NEAR(A::ultAte(tela), estado->relogio + 1.1, 1e-9);
  EXPECT_NEAR(A::tremorAte(tela), estado->relogio + 0.25, 1e-9);
}

// Adds a real local training match to the fixture, for the tests that need a source that can be
// paused. The clock is declared before the source that refers to it, so it is destroyed after it.
struct JogoTelaCiclo : Base {
  std::unique_ptr<apoio::RelogioAcelerado> relogio;
  std::unique_ptr<FonteLocal> local;

  FonteLocal& treino() {
    relogio = std::make_unique<apoio::RelogioAcelerado>(1000);
    ArenaDef arena = arenas::arenaPorId("vale");
    std::vector<JogadorCfg> r(2);
    r[0] = {.slot = 0, .time = 0, .nome = "Ana", .heroi = "aegis"};
    r[1] = {.slot = 1, .time = 1, .nome = "IA", .heroi = "aegis", .bot = true};
    auto partida = std::make_unique<Partida>(arena, true, Balanceamento{}, r, "classica", true, true, true, 1234, false,
                                             OpcoesPartida{.treino = true});
    local = std::make_unique<FonteLocal>(std::move(partida), kRoster, *relogio);
    novoEstado();
    // Connects the source to the state that exists now. A later novoEstado would replace that
    // state and the match's messages would no longer reach the new one, so treino has to be the
    // last to create it.
    QObject::connect(local.get(), &FontePartida::mensagens, estado.get(), &EstadoCliente::receber);
    return *local;
  }
  // The screen lives in Base, whose members are destroyed after this struct's own. Without the
  // reset it would outlive the local match it was opened on.
  ~JogoTelaCiclo() override { tela.reset(); }
};

TEST_F(JogoTelaCiclo, FundoPausaPartidaLocalERetornoRestauraOFlagAnterior) {
  FonteLocal& f = treino();
  JogoTela& tela = abrir(false, false, &f);
  // The match delivers its messages through the event loop, so the test waits until the own hero
  // has appeared before it changes the lifecycle.
  ASSERT_TRUE(apoio::esperarAte([&] { return estado->ultimoMeu() != nullptr; }));
  // Both starting values are needed: a return that always cleared the pause flag would pass with
  // false and fail with true.
  for (bool antes : {false, true}) {
    SCOPED_TRACE(antes);
    f.pausado = antes;
    const int inicios = ticker->inicios;
    CicloDeVida::instancia().definir(EstadoCiclo::oculto);
    EXPECT_TRUE(f.pausado);
    EXPECT_FALSE(ticker->ativo());
    EXPECT_FALSE(estado->visivel);
    EXPECT_FALSE(A::primeiroPlano(tela));
    EXPECT_FALSE(SomPartida::ativa());
    // If the repeated state were handled as a new one, the flag saved for the return would be the
    // forced true, and a match that had been running would come back paused.
    A::ciclo(tela, EstadoCiclo::oculto);  // the same state again changes nothing
    EXPECT_EQ(ticker->inicios, inicios);
    CicloDeVida::instancia().definir(EstadoCiclo::retomado);
    EXPECT_EQ(f.pausado, antes);
    EXPECT_TRUE(ticker->ativo());
    EXPECT_TRUE(estado->visivel);
    EXPECT_EQ(ticker->inicios, inicios + 1);
    // The restarted ticker counts from zero again, so the last accepted time has to be reset with
    // it. A time kept from before the pause would lie ahead of the new frames.
    EXPECT_EQ(A::ultimoQuadro(tela), 0us);
  }
  // The match advances while shown and not paused.
  f.pausado = false;
  const int tick = f.partida().tick;
  ASSERT_TRUE(apoio::esperarAte([&] { return f.partida().tick > tick; }));

  // With the pause menu open, the return keeps the view hidden and the ticker stopped.
  CicloDeVida::instancia().definir(EstadoCiclo::oculto);
  // The menu flag is set while the screen is hidden, so only the handling of the return can react
  // to it.
  A::menuAberto(tela) = true;
  CicloDeVida::instancia().definir(EstadoCiclo::retomado);
  EXPECT_FALSE(ticker->ativo());
  EXPECT_FALSE(estado->visivel);
}

// Leaving a match frees what its frames cached: once the last match screen is gone the ground
// tiles, their byte count and the combat-number texts are empty; a screen that replaces another (a replay switching its
// view) keeps them.
TEST_F(JogoTelaCiclo, AUltimaTelaFechadaSoltaOsLadrilhos) {
  // Puts a tile straight into the shared cache and adds its bytes by hand, 64 * 64 pixels at 4
  // bytes each, because the count is kept apart from the list and both must be emptied.
  const auto guardarLadrilho = [] {
    CenaArena::_tiles.push_back({QStringLiteral("teste"), QImage(64, 64, QImage::Format_ARGB32_Premultiplied)});
    CenaArena::_bytesTiles += 64 * 64 * 4;
  };
  auto& numeros = NumerosCombate::instancia().cache;
  const auto guardarNumero = [&] {
    numeros.obter({QStringLiteral("-42"), 15.5, 0xFFFFFFFF, 0xFF000000}, [] { return TextoRasterizado{}; });
  };
  // The tile cache is shared by the whole process, so tiles left by an earlier test are cleared
  // first; otherwise the count of one expected below could be wrong.
  CenaArena::_redefinir();
  abrir(false);
  guardarLadrilho();
  guardarNumero();
  // The second screen is created before the first is closed, so the number of live screens never
  // falls to zero during the swap. Closing the first one beforehand would empty the caches.
  auto outra = std::make_unique<JogoTela>(fonte, *estado, false, QStringLiteral("p1"), QStringLiteral("aegis"), true, nullptr, false);
  tela.reset();
  apoio::girar(5ms);
  EXPECT_EQ(CenaArena::_tiles.size(), 1u);
  EXPECT_EQ(numeros.tamanho(), 1);
  outra.reset();
  apoio::girar(5ms);
  EXPECT_TRUE(CenaArena::_tiles.empty());
  EXPECT_EQ(CenaArena::_bytesTiles, 0);
  EXPECT_EQ(numeros.tamanho(), 0);
  CenaArena::_redefinir();
}

TEST_F(JogoTelaCiclo, CriacaoLigaSonsPrecarregaIconesELePreferenciasDoChat) {
  preferencias.gravarLogico("vq_chat_traduzir", false);
  preferencias.gravarLogico("vq_chat_silenciar_todos", true);
  // The roster mixes a usable hero with a missing name, a path-like name, a capitalised one and a
  // number. Only the icons of mirel and aegis may be requested, each once and in that order, so
  // none of the odd entries may become a file path.
  novoEstado(ConfigControles(), Json::array({{{"heroi", "mirel"}}, Json::object(), {{"heroi", "../x"}},
                                             {{"heroi", "Aegis"}}, {{"heroi", 7}}}));
  estado->controles.vf = 0.4;
  JogoTela& tela = abrir();
  EXPECT_EQ(A::precarregados(tela),
            (std::vector<QString>{"assets/art/herois/mirel/icone.webp", "assets/art/herois/aegis/icone.webp"}));
  EXPECT_DOUBLE_EQ(Som::volumeEfeitos(), 0.4);
  EXPECT_TRUE(SomPartida::ativa());
  EXPECT_EQ(SomPartida::musicaAtual(), QStringLiteral("mus_partida.ogg"));
  EXPECT_TRUE(estado->aoSom && estado->aoSomHabilidade && estado->aoColosso);
  // The chat preferences are read asynchronously. The wait ends when the stored false replaces the
  // state's initial value, and the second preference is checked after that.
  ASSERT_TRUE(apoio::esperarAte([&] { return !estado->traduzirChat; }));
  EXPECT_TRUE(estado->silenciarTodos);
  estado->silenciarTodos = false;  // the chat panel changed it
  A::gravarPrefsChat(tela);
  EXPECT_EQ(preferencias.logico("vq_chat_silenciar_todos"), false);
  EXPECT_EQ(preferencias.logico("vq_chat_traduzir"), false);

  // Deletes the screen the way Qt code does, through the event loop. The fixture's pointer gives
  // up ownership so that it does not delete the screen a second time, and the local reference must
  // not be used after girar has run.
  tela.deleteLater();
  this->tela.release();
  apoio::girar(1ms);
  // The state outlives the screen, so the callbacks the screen installed in it have to be removed;
  // a later message would otherwise call into a destroyed object.
  EXPECT_FALSE(estado->aoSom);
  EXPECT_FALSE(estado->aoSomHabilidade);
  EXPECT_FALSE(SomPartida::ativa());
  EXPECT_EQ(SomPartida::musicaAtual(), std::nullopt);
}

}  // namespace

namespace {

TEST_F(JogoTelaCamera, GestoDeZoomDaPlataformaESemAnimacoesSemPulso) {
  JogoTela& tela = abrir();
  const auto gesto = [&](Qt::NativeGestureType tipo, double valor) {
    QNativeGestureEvent e(tipo, QPointingDevice::primaryPointingDevice(), 2, QPointF(800, 370), QPointF(800, 370),
                          QPointF(800, 370), valor, QPointF(), 1);
    QApplication::sendEvent(A::mundo(tela), &e);  // the platform's target: the widget under the pointer
  };
  gesto(Qt::BeginNativeGesture, 0);
  for (int i = 0; i < 8; ++i) gesto(Qt::ZoomNativeGesture, 0.05);  // 1.05^7 ≈ 1.41 after the first update
  EXPECT_NEAR(A::zoom(tela), 1.25, 1e-9);
  gesto(Qt::EndNativeGesture, 0);
  gesto(Qt::ZoomNativeGesture, -0.5);  // a new gesture's first update only records its scale
  EXPECT_NEAR(A::zoom(tela), 1.25, 1e-9);
  // The factor 1 - 0.5 would take the zoom from 1.25 to 0.625, so it stops at the lower limit of
  // 0.85.
  gesto(Qt::ZoomNativeGesture, -0.5);
  EXPECT_NEAR(A::zoom(tela), 0.85, 1e-9);

  estado->relogio = 10;
  // With 0.9 s of the 1.1 s pulse left and 0.3 s of shake, both effects are running. The check
  // above 1 proves it before the variable turns them off.
  A::ultAte(tela) = 10.9;
  A::tremorAte(tela) = 10.3;
  EXPECT_GT(A::escalaUlt(tela), 1);
  qputenv("VORANE_SEM_ANIMACOES", "1");
  EXPECT_EQ(A::escalaUlt(tela), 1);
  EXPECT_EQ(A::tremor(tela).x, 0);
  // The environment belongs to the process, so leaving the variable set would switch off
  // animations in the tests that run afterwards.
  qunsetenv("VORANE_SEM_ANIMACOES");
}

TEST_F(JogoTelaQuadro, QualidadeDaEscolhaGravadaERelidaQuandoMuda) {
  PreferenciasGraficos graficos(true, &preferencias);
  apoio::executar(graficos.salvar(EscolhaGraficos{{.preset = GraphicsPreset::low}}));
  // Drops what the process remembers, so the screen has to read the low preset back from the
  // stored preferences.
  PreferenciasGraficos::esquecerParaTestes();
  JogoTela& tela = abrir();
  ASSERT_TRUE(apoio::esperarAte([&] { return A::qualidade(tela) == 0; }));
  EXPECT_EQ(estado->controles.limiteEfeitos, 2);

  EscolhaGraficos custom{{.preset = GraphicsPreset::custom}};
  custom.custom.effects = EffectQuality::off;
  custom.fps = 0;
  apoio::executar(graficos.salvar(custom));  // the save signals the change
  // The screen is already open here, so the new limit can only reach it through the change signal.
  // The frame cap of 0 from the same save must arrive with it.
  ASSERT_TRUE(apoio::esperarAte([&] { return estado->controles.limiteEfeitos == 0; }));
  EXPECT_EQ(A::fpsOpcao(tela), 0);
}

TEST_F(JogoTelaQuadro, OuveOsControlesEnquantoExisteEUmErroSoVaiParaOConsole) {
  // The fake plugins must be in place before the screen is opened, because the screen registers
  // its controller listener while it is being created.
  apoio::PluginsFalsos plugins;
  abrir();
  EXPECT_EQ(plugins.controle->ouvintes(), 1u);
  plugins.controle->erro(QStringLiteral("sem driver"));
  plugins.controle->emitir({.pad = QStringLiteral("p0"), .botao = plataforma::BotaoControle::a, .valor = 1});
  quadro(0);
  EXPECT_EQ(tela->tickHud().valor(), 1);
  // Closing the screen must remove its listener, since the fake plugin is still alive and could go
  // on sending events.
  tela.reset();
  EXPECT_EQ(plugins.controle->ouvintes(), 0u);
}

TEST(TickerVsync, PrimeiroQuadroZeroDepoisCresceEParaDeVez) {
  QWidget janela;
  janela.resize(200, 100);
  janela.show();
  std::vector<std::chrono::microseconds> quadros;
  // The callback receives the time since the ticker was started, not the time since the previous
  // tick, which is why the recorded values grow.
  auto ticker = TickerQuadros::vsync(&janela, [&](std::chrono::microseconds d) { quadros.push_back(d); });
  EXPECT_FALSE(ticker->ativo());
  ticker->iniciar();
  ASSERT_TRUE(apoio::esperarAte([&] { return quadros.size() >= 3; }));
  EXPECT_EQ(quadros[0], 0us);
  EXPECT_GT(quadros[2], quadros[1]);
  ticker->parar();
  const std::size_t n = quadros.size();
  // Gives an update request that was already pending time to arrive; it must not produce a tick
  // once the ticker has stopped.
  apoio::girar(60ms);
  EXPECT_EQ(quadros.size(), n);
  ticker->iniciar();  // a new start counts from zero again
  ASSERT_TRUE(apoio::esperarAte([&] { return quadros.size() > n; }));
  EXPECT_EQ(quadros[n], 0us);
}

// The platform answers update requests on a short timer (the offscreen one every 5 ms): the
// ticks still come no faster than the display's refresh rate.
TEST(TickerVsync, NaoPassaDaTaxaDaTela) {
  QWidget janela;
  janela.resize(200, 100);
  janela.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));
  const double hz = janela.windowHandle()->screen()->refreshRate();
  ASSERT_GT(hz, 1);
  // The period is cut to whole microseconds: 60 Hz gives 16666. The third tick after the first may
  // then come no earlier than 3 * 16666 - 4166 = 45832 microseconds.
  const auto periodo = std::chrono::microseconds(static_cast<std::int64_t>(1e6 / hz));
  std::vector<std::chrono::microseconds> quadros;
  auto ticker = TickerQuadros::vsync(&janela, [&](std::chrono::microseconds d) { quadros.push_back(d); });
  ticker->iniciar();
  ASSERT_TRUE(apoio::esperarAte([&] { return quadros.size() >= 6; }));
  ticker->parar();
  // On a fixed grid: the k-th tick never comes before k periods less the quarter-period slack.
  for (std::size_t k = 1; k < quadros.size(); ++k)
    EXPECT_GE(quadros[k].count(), static_cast<std::int64_t>(k) * periodo.count() - periodo.count() / 4) << k;
}

// A widget that counts its paints.
class ContaPintura final : public QWidget {
public:
  int pinturas = 0;

protected:
  void paintEvent(QPaintEvent*) override { ++pinturas; }
};

// The ticker's own update requests repaint nothing: an idle frame paints no widget, and only
// what a tick marks is painted.
TEST(TickerVsync, QuadroSemMudancaNaoPinta) {
  ContaPintura janela;
  janela.resize(200, 100);
  janela.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));
  // Lets the paints caused by showing the window finish, so they are not charged to the ticker
  // later.
  apoio::girar(30ms);
  int quadros = 0;
  bool marcar = false;
  auto ticker = TickerQuadros::vsync(&janela, [&](std::chrono::microseconds) {
    ++quadros;
    if (marcar) janela.update();
  });
  janela.pinturas = 0;
  ticker->iniciar();
  ASSERT_TRUE(apoio::esperarAte([&] { return quadros >= 8; }));
  apoio::girar(20ms);
  EXPECT_EQ(janela.pinturas, 0) << quadros << " idle frames";
  marcar = true;
  const int antes = quadros;
  ASSERT_TRUE(apoio::esperarAte([&] { return quadros >= antes + 8; }));
  ticker->parar();
  apoio::girar(20ms);
  // Eight or more marked frames must lead to at least six paints, which leaves room for updates
  // that Qt merges. The upper bound allows one paint per frame and one spare, so a second paint
  // for each frame would be caught.
  EXPECT_GE(janela.pinturas, 6);
  EXPECT_LE(janela.pinturas, quadros - antes + 1);
}

// The see-through heads-up layer over an opaque world: a frame that changes both paints the
// world once, not once beneath the layer and once for itself.
TEST(CamadaHudSobreMundo, UmaPinturaDoMundoPorQuadro) {
  ContaPintura mundo;
  // Tells Qt that the world fills its whole area, so nothing has to be painted behind it.
  mundo.setAttribute(Qt::WA_OpaquePaintEvent);
  mundo.resize(320, 200);
  // The layer is a child of the world widget, which deletes it; no separate clean-up is needed.
  auto* camada = new CamadaHud(&mundo);
  camada->setGeometry(mundo.rect());
  mundo.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&mundo));
  apoio::girar(30ms);
  for (int i = 0; i < 5; ++i) {
    mundo.pinturas = 0;
    // Both widgets are marked before events are processed, so their updates can be served by one
    // paint pass. Processing events in between would paint the world twice.
    mundo.update();
    camada->definir({});
    QCoreApplication::processEvents();
    EXPECT_EQ(mundo.pinturas, 1) << i;
  }
  // The layer alone still paints (and the world beneath it).
  mundo.pinturas = 0;
  camada->definir({});
  QCoreApplication::processEvents();
  EXPECT_EQ(mundo.pinturas, 1);
}

}  // namespace
