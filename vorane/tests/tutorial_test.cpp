// The how-to-play pages on a navigator: the buttons of the first and last pages, the dots and
// their label, a swipe, the last page for a guest and a signed-in player, the illustrations'
// fallbacks without any unit art, the controls diagram, and every page as a picture.
#include "src/telas/abertura/tutorial/tela_tutorial.hpp"
#include "src/telas/lobby/selecionar_modo.hpp"
#include "src/telas/lobby/treino_lobby.hpp"

#include "src/arte/arte.hpp"
#include "src/estado/jogo.hpp"
#include "src/l10n/textos.hpp"
#include "src/navegacao/nav.hpp"
#include "src/widgets/medalhao_fala.hpp"
#include "ui/kit/animacoes.hpp"
#include "ui/kit/arte_elementos.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/contexto_sonoro.hpp"
#include "ui/kit/tema.hpp"

#include "apoio/ambiente_jogo.hpp"
#include "apoio/impressao.hpp"
#include "apoio/kit.hpp"
#include "apoio/tarefas.hpp"
#include "apoio/telas.hpp"
#include "apoio/tempo_animacoes.hpp"

#include <QScopeGuard>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using apoio::esperarAte;
using namespace std::chrono_literals;

// Opens the tutorial through the same navigation call as the game, above a blank home page. With
// that page at the bottom, one route means the tutorial has closed.
struct Tutorial : ::testing::Test {
  Tutorial() {
    tema::registrarFontes();
    nav.resize(1280, 720);
    [[maybe_unused]] auto home = nav.empurrar(std::make_unique<RotaPagina>(inicio, OpcoesPagina{.transicao = Transicao::nenhuma()}));
  }
  TelaTutorial* abrir() {
    // The task is kept because it ends only after the route closes; tests that open the tutorial
    // again close it and await this first.
    tarefa.emplace(Nav::tutorial(inicio, amb.jogo));
    // Pages are wrapped in a sound context, so the screen is reached in two steps, and a wrong
    // type at either step gives null.
    auto* pagina = qobject_cast<ContextoSonoro*>(nav.topo()->conteudo());
    auto* t = pagina ? qobject_cast<TelaTutorial*>(pagina->tela()) : nullptr;
    EXPECT_NE(t, nullptr);
    // Showing the navigator and spinning briefly lets the layout settle before a test taps or
    // measures.
    nav.show();
    apoio::girar(5ms);
    return t;
  }
  QWidget* topo() const {
    auto* pagina = nav.topo() ? qobject_cast<ContextoSonoro*>(nav.topo()->conteudo()) : nullptr;
    return pagina ? pagina->tela() : nullptr;
  }
  // Animations are off by default here, so page changes and closing need no animation time. Being
  // declared first, this is destroyed after the navigator.
  apoio::SemAnimacoes semMovimento;
  apoio::AmbienteJogo amb;
  Navegador nav;
  QWidget* inicio = new QWidget;
  std::optional<QCoro::Task<>> tarefa;
};

TEST_F(Tutorial, BotoesDaPrimeiraEDaUltimaPagina) {
  TelaTutorial* t = abrir();
  EXPECT_EQ(t->pagina(), 0);
  EXPECT_EQ(t->botaoAnterior(), nullptr);
  ASSERT_NE(t->botaoProxima(), nullptr);
  EXPECT_NE(t->botaoPular(), nullptr);
  // The buttons are asked for again on each turn, since they depend on the page. Five taps reach
  // page 5 and the one after the loop reaches page 6, the last of seven.
  for (int i = 1; i < 6; ++i) {
    apoio::tocar(t->botaoProxima());
    EXPECT_EQ(t->pagina(), i);
    EXPECT_NE(t->botaoAnterior(), nullptr);
  }
  apoio::tocar(t->botaoProxima());
  EXPECT_EQ(t->pagina(), 6);
  EXPECT_EQ(t->botaoProxima(), nullptr);
  ASSERT_NE(t->botaoFinal(), nullptr);
  apoio::tocar(t->botaoAnterior());
  EXPECT_EQ(t->pagina(), 5);
}

TEST_F(Tutorial, QuintoPontoERotuloNaPagina4) {
  TelaTutorial* t = abrir();
  // Pages count from zero, so page 4 is announced as 5 of 7.
  t->irPara(4);
  EXPECT_EQ(t->pontos()->accessibleName(),
            Textos(QStringLiteral("pt")).t(QStringLiteral("pagina_x_de_y"), {{QStringLiteral("a"), QStringLiteral("5")}, {QStringLiteral("b"), QStringLiteral("7")}}));
  // The comparison above would also pass if the translated text lost its placeholders, as both
  // sides come from it; this requires the number itself.
  EXPECT_TRUE(t->pontos()->accessibleName().contains(QLatin1String("5")));
  // The fifth dot is the wide teal one.
  const QImage img = t->pontos()->grab().toImage();
  // Four dots of 8 px with gaps of 6 px take 56 px, and 11 more land inside the wide fifth dot, at
  // x = 67. The grabbed image is in device pixels, hence the ratio applied below.
  const int x5 = 4 * (8 + 6) + 11;
  EXPECT_GT(img.pixelColor(x5 * img.devicePixelRatio(), 4).green(), 180);
  EXPECT_LT(img.pixelColor(3, 4).green(), 120);
}

TEST_F(Tutorial, ArrastarPassaAPagina) {
  // Overrides the fixture's disabled animations before the screen is created, so the slide really
  // takes time and the test can advance it.
  animacoes::definirDesligadas(false);
  apoio::TempoAnimacoes tempo;
  TelaTutorial* t = abrir();
  // The viewport that receives the drag is two levels above a page.
  QWidget* visor = t->paginaWidget(0)->parentWidget()->parentWidget();
  // The drag starts at three quarters of the width and ends at one quarter, so it moves left by
  // half a page.
  const QPoint a(visor->width() * 3 / 4, visor->height() / 2);
  QTest::mousePress(visor, Qt::LeftButton, {}, a);
  // Built by hand so that the event reports the left button as held during the move.
  QMouseEvent mover(QEvent::MouseMove, QPointF(a.x() - visor->width() / 2, a.y()), visor->mapToGlobal(QPointF(a.x() - visor->width() / 2, a.y())),
                    Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(visor, &mover);
  QTest::mouseRelease(visor, Qt::LeftButton, {}, QPoint(a.x() - visor->width() / 2, a.y()));
  // The page number changes on release, before the slide has finished; only the position needs the
  // 250 ms below.
  EXPECT_EQ(t->pagina(), 1);
  tempo.avancar(250ms);
  EXPECT_EQ(t->paginaWidget(1)->mapTo(visor, QPoint(0, 0)).x(), 0);
  animacoes::definirDesligadas(std::nullopt);
}

// Goes through the three kinds of player in turn: nobody signed in, a guest account and a full
// account. Only the last may start training from the final page.
TEST_F(Tutorial, UltimaPaginaConvidadoFechaELogadoTreina) {
  {
    TelaTutorial* t = abrir();
    EXPECT_FALSE(t->podeTreinar());
    t->irPara(6);
    EXPECT_EQ(t->botaoFinal()->params().rotulo, Textos(QStringLiteral("pt")).t(QStringLiteral("fechar")));
    // Beside the previous-page button, in every language, the two say different things.
    for (const char* l : {"pt", "en", "ja"})
      EXPECT_NE(Textos(QString::fromLatin1(l)).t(QStringLiteral("fechar")), Textos(QString::fromLatin1(l)).t(QStringLiteral("anterior"))) << l;
    ASSERT_NE(t->botaoAnterior(), nullptr);
    apoio::tocar(t->botaoFinal());
    ASSERT_TRUE(esperarAte([&] { return nav.rotas().size() == 1; }));
    // Awaited before the next opening replaces it, which also proves that the tutorial's task ends
    // once its route closes.
    apoio::executar(std::move(*tarefa));
  }
  {
    amb.logar({{"perfil", {{"id", "j1"}, {"convidado", true}}}});
    TelaTutorial* t = abrir();
    EXPECT_FALSE(t->podeTreinar());
    t->irPara(6);
    EXPECT_EQ(t->botaoFinal()->params().rotulo, Textos(QStringLiteral("pt")).t(QStringLiteral("fechar")));
    nav.fechar();
    apoio::executar(std::move(*tarefa));
  }
  {
    // The profile has no guest mark, and that counts as a full account.
    amb.logar({{"perfil", {{"id", "j1"}, {"nome", "Ana"}}}});
    TelaTutorial* t = abrir();
    EXPECT_TRUE(t->podeTreinar());
    t->irPara(6);
    EXPECT_EQ(t->botaoFinal()->params().rotulo, Textos(QStringLiteral("pt")).t(QStringLiteral("treinar_agora")));
    apoio::tocar(t->botaoFinal());
    // The training setup takes the tutorial's place on the same navigator.
    ASSERT_TRUE(esperarAte([&] { return qobject_cast<TelaTreino*>(topo()) != nullptr; }));
    // Home and the training setup: the tutorial was replaced, not left underneath.
    EXPECT_EQ(nav.rotas().size(), 2u);
    nav.fechar();
  }
}

TEST_F(Tutorial, IlustracoesSemArteMostramAsReservas) {
  // No packaged art at all, as on an install whose art never arrived.
  Arte::_esquecer();
  // The art table is shared by the whole test program. The guard reloads it on any way out,
  // including a failed assertion, so later tests find their art.
  const auto repor = qScopeGuard([] { apoio::executar(Arte::carregar(tema::raizAssets(), QStringLiteral("assets/art"))); });
  TelaTutorial* t = abrir();
  for (int i = 0; i < tutorial::totalPaginas; ++i) {
    SCOPED_TRACE(tutorial::paginas[static_cast<std::size_t>(i)]);
    QWidget* pagina = t->paginaWidget(i);
    const auto imagens = pagina->findChildren<ImagemArte*>();
    // An image without art must show its fallback, unless it was given none.
    for (ImagemArte* img : imagens) EXPECT_TRUE(img->mostraReserva() || !img->reserva()) << img->caminho().toStdString();
    const auto icones = pagina->findChildren<IconeVorane*>();
    const bool colecao = std::any_of(icones.begin(), icones.end(), [](IconeVorane* ic) { return ic->params().glifo == Gx::colecao; });
    const std::string id = tutorial::paginas[static_cast<std::size_t>(i)];
    // These pages draw a collection glyph where unit art would be, so its presence shows that the
    // fallback is really on the page.
    if (id == "objetivo" || id == "rotas" || id == "torres" || id == "selva") {
      EXPECT_TRUE(colecao);
    }
    if (id == "controles") { EXPECT_NE(pagina->findChild<DiagramaControles*>(), nullptr); }
    if (id == "itens") {
      const auto quadrados = pagina->findChildren<IconeQuadrado*>();
      EXPECT_EQ(quadrados.size(), 6);
    }
    // The speaker by page parity.
    auto* medalhao = pagina->findChild<MedalhaoFala*>();
    ASSERT_NE(medalhao, nullptr);
    EXPECT_EQ(medalhao->heroi, i % 2 == 0 ? "mirel" : "nyra");
    EXPECT_EQ(medalhao->expressao(), i % 2 == 0 ? 0 : 1);
    EXPECT_EQ(medalhao->size(), QSize(46, 46));
  }
}

TEST_F(Tutorial, CadaPaginaEmTresLinguas) {
  for (const char* lingua : {"pt", "en", "ja"}) {
    // Set before opening, and the tutorial is closed at the end of each turn, so every language
    // gets a newly built screen.
    amb.jogo.lingua = QString::fromLatin1(lingua);
    TelaTutorial* t = abrir();
    for (int i = 0; i < tutorial::totalPaginas; ++i) {
      t->irPara(i);
      apoio::girar(2ms);
      const QString id = QString::fromLatin1(tutorial::paginas[static_cast<std::size_t>(i)]);
      auto* titulo = t->paginaWidget(i)->findChild<TextoVorane*>(QStringLiteral("titulo"));
      // The title's key comes from the page id: "itens" gives "tut_itens_t". The screen shows it
      // in capitals.
      EXPECT_EQ(titulo->texto(), Textos(amb.jogo.lingua).t(QStringLiteral("tut_") + id + QStringLiteral("_t")).toUpper());
      apoio::salvarTela(nav, "tutorial", QStringLiteral("%1_%2").arg(i).arg(id), amb.jogo.lingua);
    }
    nav.fechar();
    apoio::executar(std::move(*tarefa));
  }
}

TEST(Diagrama, GeometriaEOpacidadeLimitada) {
  // Opacity is kept between 0.2 and 1: 0.05 rises to 0.2, 3 falls to 1, and 0.6 passes unchanged.
  EXPECT_DOUBLE_EQ(DiagramaControles(1, 1, 0.05).opacidade(), 0.2);
  EXPECT_DOUBLE_EQ(DiagramaControles(1, 1, 3).opacidade(), 1.0);
  EXPECT_DOUBLE_EQ(DiagramaControles(1, 1, 0.6).opacidade(), 0.6);
  DiagramaControles d(1, 1, 1);
  // The unit s is the smaller of the height and half the width, so a wide, low area is limited by
  // its height.
  const auto g = d.geometria({800, 300});  // s = min(300, 400) = 300
  // Half of s. With the margin of 36 the joystick's centre is at (111, 189).
  EXPECT_DOUBLE_EQ(g.joystick.diametro, 150);
  EXPECT_DOUBLE_EQ(g.joystick.centro.x() - 75, 36);    // left edge 0.12 s from the left
  EXPECT_DOUBLE_EQ(300 - (g.joystick.centro.y() + 75), 36);
  EXPECT_DOUBLE_EQ(g.pino.diametro, 60);
  // The attack button's diameter, 102 here, is the unit for the whole button group. Its centre is
  // 0.9 of it, 91.8, from the right and bottom edges: (708.2, 208.2).
  const double c = 0.34 * 300;
  EXPECT_DOUBLE_EQ(g.ataque.diametro, c);
  EXPECT_EQ(g.ataque.centro, QPointF(800 - 0.9 * c, 300 - 0.9 * c));
  for (int i = 0; i < 3; ++i) {
    // Angles start just past straight left and grow by 0.55 rad. As y grows downwards, a negative
    // sine moves a button up: the last one, at pi + 1.35, is almost directly above the attack
    // button.
    const double th = M_PI + 0.25 + 0.55 * i;
    EXPECT_NEAR(g.skills[i].centro.x(), g.ataque.centro.x() + 1.15 * c * std::cos(th), 1e-9);
    EXPECT_NEAR(g.skills[i].centro.y(), g.ataque.centro.y() + 1.15 * c * std::sin(th), 1e-9);
    EXPECT_DOUBLE_EQ(g.skills[i].diametro, 0.55 * c);
  }
  // The skills climb from the left of the attack button to above it.
  EXPECT_LT(g.skills[0].centro.x(), g.skills[2].centro.x());
  EXPECT_GT(g.skills[0].centro.y(), g.skills[2].centro.y());
  // This fixes the centre 1.49 c to the left of the attack button's, since 1.7 - 0.21 = 1.49; here
  // that is x = 556.22.
  EXPECT_NEAR(g.centelha.centro.x() - 0.21 * c, g.ataque.centro.x() - 1.7 * c, 1e-9);
  // Scales: the joystick and the buttons on their own.
  const auto g2 = DiagramaControles(1.5, 0.5, 1).geometria({800, 300});
  // The first factor scales the buttons and the second the joystick: 150 becomes 75 and 102
  // becomes 153.
  EXPECT_DOUBLE_EQ(g2.joystick.diametro, 75);
  EXPECT_DOUBLE_EQ(g2.ataque.diametro, 1.5 * c);

  tema::registrarFontes();
  DiagramaControles grande(1, 1, 1);
  grande.resize(1280, 720);
  const QImage img = apoio::salvarTela(grande, "diagrama_controles", "padrao");
  // At 1280 by 720 the unit is 640, because half the width is now the smaller, and the button
  // measures 217.6. The sample at (997, 524) is 0.4 of that left of the centre: inside the plate,
  // whose radius is 0.5, but away from its middle.
  const QColor ataque = img.pixelColor(g.ataque.centro.toPoint() * 0 + QPoint(1280 - 0.9 * 0.34 * 640 - 0.4 * 0.34 * 640, 720 - 0.9 * 0.34 * 640));
  EXPECT_GT(ataque.red(), 40);  // the magenta plate at 25 %
}

}  // namespace
