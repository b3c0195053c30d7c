// The screen frame and its background: header, back action, chips, background stillness.
#include "ui/kit/moldura.hpp"

#include "apoio/ambiente_jogo.hpp"
#include "apoio/kit.hpp"
#include "apoio/tarefas.hpp"
#include "src/servicos/desempenho_aparelho.hpp"
#include "src/servicos/preferencias.hpp"
#include "src/servicos/preferencias_graficos.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/navegador.hpp"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// Drives the screen frame as a user would meet it: a title and back action inside a navigator,
// currency chips fed by the app state, and a drifting background. Tests of the chips log in first,
// because balances come from the app state and a frame without one has none. Tests of the
// background use FundoArena alone and watch its read count, chosen art, particles and drift while
// app activity, graphics choice and memory pressure stop and restart it. Several tests change
// process-wide state, which scoped objects put back at the end.
TEST(KitMoldura, CabecalhoComTituloEmMaiusculasEVoltarQueFechaARota) {
  apoio::SemAnimacoes semMovimento;
  Navegador nav;
  nav.resize(640, 400);
  nav.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&nav));
  // A first page stays underneath, so closing the second leaves a route to return to and the count
  // drops from 2 to 1.
  [[maybe_unused]] auto primeira = nav.empurrar(std::make_unique<RotaPagina>(new QLabel("lobby")));
  auto* tela = new TelaVorane({.titulo = QStringLiteral("Loja"), .corpo = new QLabel("corpo")});
  [[maybe_unused]] auto segunda = nav.empurrar(std::make_unique<RotaPagina>(tela));
  // The event loop gets a moment to place the pushed page before its header is measured and
  // tapped.
  QTest::qWait(20);
  ASSERT_EQ(nav.rotas().size(), 2u);
  EXPECT_EQ(tela->tituloMostrado(), QStringLiteral("LOJA"));
  EXPECT_EQ(tela->voltar()->size(), QSize(56, 52));
  EXPECT_EQ(tela->chipMoeda("lumens"), nullptr);  // no app state: no chips
  ASSERT_NE(tela->fundo(), nullptr);
  EXPECT_FALSE(tela->fundo()->animando());       // motion off: still
  apoio::tocar(tela->voltar());
  QTest::qWait(20);
  EXPECT_EQ(nav.rotas().size(), 1u);
}

TEST(KitMoldura, ChipsSoComJogoESemSemMoedasComChavesEDestinos) {
  apoio::AmbienteJogo amb;
  amb.logar({{"perfil", {{"id", "j1"}, {"lumens", 1200}, {"prismas", 30}}}});
  TelaVorane sem({.titulo = "x", .jogo = &amb.jogo, .semMoedas = true});
  EXPECT_EQ(sem.chipMoeda("lumens"), nullptr);
  EXPECT_TRUE(sem.destinosMoedas().empty());

  // The map gives a chip its object name by currency, which lets a lookup by name reach the same
  // widget as chipMoeda.
  TelaVorane com({.titulo = "x", .jogo = &amb.jogo, .chavesMoedas = {{"prismas", "chip_prismas"}}});
  com.resize(640, 300);
  com.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&com));
  ASSERT_NE(com.chipMoeda("lumens"), nullptr);
  ASSERT_NE(com.chipMoeda("prismas"), nullptr);
  EXPECT_EQ(com.chipMoeda("prismas")->objectName(), QStringLiteral("chip_prismas"));
  EXPECT_EQ(com.findChild<QWidget*>("chip_prismas"), com.chipMoeda("prismas"));
  const auto d = com.destinosMoedas();
  ASSERT_EQ(d.size(), 2u);
  EXPECT_EQ(d[0].first, QStringLiteral("lumens"));
  EXPECT_LT(d[0].second.x(), d[1].second.x());  // lumens left of prismas
}

// The header's actions keep apart from each other and from the first chip.
TEST(KitMoldura, AcoesDoCabecalhoSeparadasEntreSiEDasMoedas) {
  apoio::AmbienteJogo amb;
  amb.logar({{"perfil", {{"id", "j1"}, {"lumens", 1200}, {"prismas", 30}}}});
  auto* loja = new BotaoVorane({.rotulo = QStringLiteral("Loja AT"), .aoTocar = [] {}});
  auto* ranking = new BotaoVorane({.rotulo = QStringLiteral("Ranking AT"), .aoTocar = [] {}});
  TelaVorane tela({.titulo = "x", .jogo = &amb.jogo, .acoes = {loja, ranking}});
  tela.resize(900, 300);
  tela.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&tela));
  // The buttons and chips may sit under different parents, so positions are mapped to the screen
  // before they are compared.
  const auto x = [&](const QWidget* w) { return w->mapTo(&tela, QPoint(0, 0)).x(); };
  // The gap is the left edge of one widget minus the right edge of the one before: a button at 100
  // that is 80 wide needs the next at 188 or later.
  EXPECT_GE(x(ranking) - (x(loja) + loja->width()), 8);
  ASSERT_NE(tela.chipMoeda("lumens"), nullptr);
  EXPECT_GE(x(tela.chipMoeda("lumens")) - (x(ranking) + ranking->width()), 8);
  EXPECT_EQ(x(tela.chipMoeda("prismas")) - (x(tela.chipMoeda("lumens")) + tela.chipMoeda("lumens")->width()), 6);
}

// Balances a server could lie with: the top bar's chips show 0, never a negative or overflowed
// amount.
TEST(KitMoldura, ChipsComSaldosMentidosMostramZero) {
  apoio::AmbienteJogo amb;
  // The cases are the lowest 32-bit integer, a plain negative, 2 to the power 53 held as a double,
  // one past the highest 32-bit integer, and digits sent as text. The text must read as 0 too, not
  // as 1200.
  for (const Json& saldo : {Json(-2147483648LL), Json(-1), Json(9007199254740992.0), Json(2147483648LL), Json("1200")}) {
    SCOPED_TRACE(saldo.dump());
    amb.logar({{"perfil", {{"id", "j1"}}}, {"moedas", {{"lumens", saldo}, {"prismas", saldo}}}});
    TelaVorane tela({.titulo = "x", .jogo = &amb.jogo});
    // The cast gives null for another widget type, so the null checks below also prove that the
    // chip is the kit's own.
    auto* lumens = qobject_cast<ChipMoeda*>(tela.chipMoeda("lumens"));
    auto* prismas = qobject_cast<ChipMoeda*>(tela.chipMoeda("prismas"));
    ASSERT_NE(lumens, nullptr);
    ASSERT_NE(prismas, nullptr);
    EXPECT_EQ(lumens->valor(), 0);
    EXPECT_EQ(prismas->valor(), 0);
  }
}

TEST(KitMoldura, ChipsSaoOsDaMoedaDoKitSeguemOJogoETocamSemSom) {
  apoio::AmbienteJogo amb;
  amb.logar({{"perfil", {{"id", "j1"}}}, {"moedas", {{"lumens", 1200}, {"prismas", 30}}}});
  apoio::OuvidoSom som;
  // Declared before the screen because the tap callback holds a reference to it.
  int lojas = 0;
  TelaVorane tela({.titulo = "x", .jogo = &amb.jogo, .aoTocarMoeda = [&] { ++lojas; }});
  tela.resize(640, 300);
  tela.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&tela));
  auto* lumens = qobject_cast<ChipMoeda*>(tela.chipMoeda("lumens"));
  auto* prismas = qobject_cast<ChipMoeda*>(tela.chipMoeda("prismas"));
  ASSERT_NE(lumens, nullptr);
  ASSERT_NE(prismas, nullptr);
  EXPECT_EQ(lumens->valor(), 1200);
  EXPECT_TRUE(prismas->prismas());
  EXPECT_NE(prismas->mais(), nullptr) << "with the shop action: the plus square";
  amb.logar({{"perfil", {{"id", "j1"}}}, {"moedas", {{"lumens", 1200}, {"prismas", 45}}}});
  // The new balance is in place before the signal goes out, since the chip reads the state in
  // response. The pointer taken earlier is still used afterwards, so the chip must be updated in
  // place and not rebuilt.
  emit amb.jogo.mudou();
  EXPECT_EQ(prismas->valor(), 45) << "the chip follows the app state";
  apoio::tocar(prismas);
  EXPECT_EQ(lojas, 1);
  EXPECT_EQ(som.toques(), 0) << "currency chips play no tap sound";
}

TEST(KitMoldura, ChipEscreveOValorNosNumerosDaLinguaDeOndeEsta) {
  apoio::AmbienteJogo amb;
  amb.logar({{"perfil", {{"id", "j1"}}}, {"moedas", {{"lumens", 1200}, {"prismas", 30}}}});
  QWidget anfitriao;
  anfitriao.setLocale(QLocale(QLocale::English));
  auto* tela = new TelaVorane({.titulo = "x", .jogo = &amb.jogo});  // made before it has a place
  tela->setParent(&anfitriao);
  auto* lumens = tela->chipMoeda("lumens");
  ASSERT_NE(lumens, nullptr);
  // Looks the text up again on each call, so the same helper shows the value before and after the
  // locale changes.
  const auto mostrado = [&] { return lumens->findChild<TextoVorane*>()->texto(); };
  EXPECT_EQ(mostrado(), "1,200");
  anfitriao.setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
  EXPECT_EQ(mostrado(), "1.200") << "the host's language change reaches the chip";
}

TEST(KitMoldura, FundoLeAArteUmaVezPorOrigem) {
  // With the animation off, the paints are the ones the test asks for: each grab renders the
  // widget once.
  FundoArena f({.arte = QStringLiteral("assets/art/ui/icones/admin_base.png"), .animar = false});
  f.resize(120, 80);
  (void)f.grab();
  (void)f.grab();
  (void)f.grab();
  EXPECT_EQ(f.leiturasArte(), 1);
  f.definir({.arte = QStringLiteral("assets/art/ui/icones/amigos_base.png"), .animar = false});
  (void)f.grab();
  (void)f.grab();
  // The counter runs on across definir: one read for the first picture and one for the second,
  // however many paints follow.
  EXPECT_EQ(f.leiturasArte(), 2);
  // A missing picture is looked for again, not read again while it stays missing.
  FundoArena sem({.arte = QStringLiteral("assets/art/nao_existe.webp"), .animar = false});
  sem.resize(120, 80);
  (void)sem.grab();
  (void)sem.grab();
  EXPECT_EQ(sem.leiturasArte(), 1);
}

TEST(KitMoldura, CenarioQueDevolveNadaUsaOFundoPadrao) {
  // A factory that returns null must not leave the frame without a background; the default one is
  // checked by its darkening of 0.78 and its 10 particles.
  TelaVorane t({.titulo = "x", .cenario = [](QWidget*) -> QWidget* { return nullptr; }});
  ASSERT_NE(t.fundo(), nullptr);
  EXPECT_DOUBLE_EQ(t.fundo()->params().escurecer, 0.78);
  EXPECT_EQ(t.fundo()->params().particulas, 10);
  QWidget* proprio = nullptr;
  TelaVorane c({.titulo = "x", .cenario = [&](QWidget* conteudo) {
                  proprio = new QWidget;
                  // The factory receives the frame's content and has to place it inside the
                  // scenery it returns.
                  conteudo->setParent(proprio);
                  return proprio;
                }});
  EXPECT_EQ(c.fundo(), nullptr);
  // The frame becomes the scenery's parent, so Qt deletes the scenery with the frame.
  EXPECT_EQ(proprio->parentWidget(), &c);
}

TEST(KitMoldura, FundoEscolheArteGradienteEParticulas) {
  FundoArena f;
  EXPECT_EQ(f.arteEscolhida(), QStringLiteral("assets/art/arenas/vale/fundo.webp"));  // no lobby art packaged
  FundoArena g({.arte = QStringLiteral("assets/art/x.webp")});
  EXPECT_EQ(g.arteEscolhida(), QStringLiteral("assets/art/x.webp"));
  // The first two stops scale with the darkening, 0.78 × 0.8 = 0.624 and 0.78 × 0.35 = 0.273,
  // while the last is fully opaque.
  const auto op = FundoArena::opacidadesGradiente(0.78);
  EXPECT_NEAR(op[0], 0.624, 1e-9);
  EXPECT_NEAR(op[1], 0.273, 1e-9);
  EXPECT_DOUBLE_EQ(op[2], 1.0);
  EXPECT_FALSE(FundoArena({.particulas = 0}).temParticulas());
  // Fixed seed: the same field every paint; pink every third particle, fading at the edges.
  const auto a = moldura::particulas(0.3, 10, {400, 300}), b = moldura::particulas(0.3, 10, {400, 300});
  ASSERT_EQ(a.size(), 10u);
  for (std::size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].centro, b[i].centro);
    // Indices 0, 3, 6 and 9 are pink and the rest cyan. Taking rgb() leaves the alpha out, because
    // the fade differs from particle to particle.
    EXPECT_EQ(a[i].cor.rgb(), QColor::fromRgba(i % 3 == 0 ? 0xFFFF4FA3 : 0xFF27E8D2).rgb());
    // The bound sits a little above 0.55 to leave room for the rounding of stored alpha.
    EXPECT_LE(a[i].cor.alphaF(), 0.551);
    EXPECT_GE(a[i].raio, 1.2);
    EXPECT_LE(a[i].raio, 3.0);
  }
}

TEST(KitMoldura, FundoParaNoSegundoPlanoENaQualidadeMinimaEVoltaDeOndeParou) {
  FundoArena f;
  f.resize(200, 100);
  f.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
  EXPECT_TRUE(f.animando());
  // Gives the drift time to leave zero; without it the frozen value below could be 0 and prove
  // nothing.
  QTest::qWait(120);
  // The state is handed to the widget directly, so the real application stays active.
  f.cicloDeVida(Qt::ApplicationInactive);
  EXPECT_FALSE(f.animando());
  const double parada = f.deriva();
  EXPECT_GT(parada, 0.0);
  QTest::qWait(80);
  EXPECT_DOUBLE_EQ(f.deriva(), parada);  // frozen where it was
  f.cicloDeVida(Qt::ApplicationActive);
  EXPECT_TRUE(f.animando());
  QTest::qWait(80);
  // A restart from zero would have had about 80 ms to reach what took at least 120 ms before the
  // pause.
  EXPECT_GE(f.deriva(), parada);

  // The lowest fixed graphics level stops it once the choice-changed signal fires; a saved
  // automatic choice brings it back.
  PreferenciasMemoria prefs;
  // The process's store and the device service go back to their defaults however the test ends.
  struct Restaura {
    // Locals are destroyed in reverse order, so this runs while prefs still exists and the
    // process's store does not keep a pointer to a dead object. Keep it declared after prefs.
    ~Restaura() {
      Preferencias::definirDoProcesso(nullptr);
      DesempenhoAparelho::redefinirParaTestes();
      PreferenciasGraficos::esquecerParaTestes();
    }
  } restaura;
  Preferencias::definirDoProcesso(&prefs);
  // Both keys are needed: the automatic choice has to be off for the stored level 0 to count as a
  // fixed one.
  prefs.gravarLogico("vq_qualidade_auto", false);
  prefs.gravarInteiro("vq_qualidade", 0);
  EXPECT_TRUE(f.animando());  // not read again until the signal
  PoliticaGrafica::preferencias().notificar();
  EXPECT_FALSE(f.animando());
  // An empty choice means automatic. No notificar() follows, so saving has to raise the signal
  // itself for the background to restart.
  apoio::executar(PreferenciasGraficos(true, &prefs).salvar({}));
  EXPECT_EQ(prefs.logico("vq_qualidade_auto"), true);
  EXPECT_TRUE(f.animando());

  // Memory pressure on the device stops it under the automatic policy; the next return to the
  // foreground clears the flag and it runs again.
  apoio::executar(DesempenhoAparelho::iniciar());
  // This part relies on the automatic choice saved above.
  PressaoMemoria::instancia().avisar();
  EXPECT_FALSE(f.animando());
  DesempenhoAparelho::primeiroPlano(true);
  EXPECT_TRUE(f.animando());

  {
    // The inner scope ends the motion-off setting with the block. A background that has not run
    // reports a drift of exactly 0, unlike one frozen midway.
    apoio::SemAnimacoes semMovimento;
    FundoArena parado;
    parado.show();
    EXPECT_FALSE(parado.animando());
    EXPECT_DOUBLE_EQ(parado.deriva(), 0.0);
  }
}

}  // namespace
