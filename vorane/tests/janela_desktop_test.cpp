// The desktop window service: the pure re-fit over rectangles (work areas, the display holding
// most of the window, the minimum size, clamping, sub-pixel results) and the service over the
// fake window and display plugins (start-up, F11, size keys, debounced events, display failures).
#include "src/servicos/janela_desktop.hpp"
#include "src/servicos/preferencias.hpp"

#include "apoio/plugins_falsos.hpp"
#include "apoio/relogio_gravador.hpp"
#include "apoio/tarefas.hpp"

#include <QKeyEvent>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using plataforma::Monitor;

// Checks window placement first as plain rectangle arithmetic, then through JanelaDesktop running
// on fake plugins. Both halves describe displays with monitor, which keeps only the size of the
// full rectangle and leaves the visible position and size both unset when no visible rectangle is
// given. The service tests write bounds and state flags straight into the fake window, trigger a
// start, a re-fit, a size choice or an event, and read the fake back. The service and the
// preferences are process-wide, so the fixture sets them up and takes them down around each test.
Monitor monitor(QRectF total, std::optional<QRectF> visivel, std::optional<double> escala = 1.0) {
  Monitor m{QStringLiteral("m"), QStringLiteral("m"), total.size(), std::nullopt, std::nullopt, escala};
  if (visivel) {
    m.posicaoVisivel = visivel->topLeft();
    m.tamanhoVisivel = visivel->size();
  }
  return m;
}

// 1366 x 768 with a 40-unit task bar at the bottom.
const Monitor notebook = monitor({0, 0, 1366, 768}, QRectF(0, 0, 1366, 728));

TEST(JanelaDesktopGeometria, AreaDeTrabalho) {
  EXPECT_EQ(janela_desktop::areaDeTrabalho(notebook, 1.0), QRectF(0, 0, 1366, 728));
  // Scale over the view's pixel ratio; rounded inwards.
  EXPECT_EQ(janela_desktop::areaDeTrabalho(monitor({0, 0, 100, 100}, QRectF(0.5, 0.5, 100.2, 100.2)), 1.0), QRectF(1, 1, 99, 99));
  // Display scale 2 over view ratio 2 is a factor of 1, so the rectangle is unchanged.
  EXPECT_EQ(janela_desktop::areaDeTrabalho(monitor({0, 0, 1000, 800}, QRectF(0, 0, 1000, 800), 2.0), 2.0), QRectF(0, 0, 1000, 800));
  // The factor 1.5 applies to position and size alike: x 10 becomes 15, and 1000 x 800 becomes
  // 1500 x 1200.
  EXPECT_EQ(janela_desktop::areaDeTrabalho(monitor({0, 0, 1000, 800}, QRectF(10, 0, 1000, 800), 1.5), 1.0), QRectF(15, 0, 1500, 1200));
  // An unset scale counts as 1.
  EXPECT_EQ(janela_desktop::areaDeTrabalho(monitor({0, 0, 1000, 800}, QRectF(0, 0, 1000, 800), std::nullopt), 1.0), QRectF(0, 0, 1000, 800));
  // Without a visible size the full size counts; without a visible position or with no size, no area.
  Monitor semVisivel = monitor({0, 0, 800, 600}, std::nullopt);
  semVisivel.posicaoVisivel = QPointF(0, 0);
  EXPECT_EQ(janela_desktop::areaDeTrabalho(semVisivel, 1.0), QRectF(0, 0, 800, 600));
  EXPECT_EQ(janela_desktop::areaDeTrabalho(monitor({0, 0, 800, 600}, std::nullopt), 1.0), std::nullopt);
  // One zero side is enough to give no area, even with a height of 600.
  EXPECT_EQ(janela_desktop::areaDeTrabalho(monitor({0, 0, 0, 0}, QRectF(0, 0, 0, 600)), 1.0), std::nullopt);
}

TEST(JanelaDesktopGeometria, EscolheAAreaQueMaisContemAJanela) {
  const Monitor esquerda = monitor({0, 0, 1920, 1080}, QRectF(0, 0, 1920, 1040));
  const Monitor direita = monitor({1920, 0, 1280, 1024}, QRectF(1920, 0, 1280, 1024));
  const std::vector<Monitor> dois{esquerda, direita};
  // The window spans x 1700 to 2980: 220 units on the left display and 1060 on the right, so the
  // right one wins although the left is the primary.
  EXPECT_EQ(janela_desktop::areaParaJanela(dois, esquerda, {1700, 100, 1280, 720}, 1.0), QRectF(1920, 0, 1280, 1024));
  // From x 1000 to 2280 the shares are 920 and 360, so the left display wins.
  EXPECT_EQ(janela_desktop::areaParaJanela(dois, esquerda, {1000, 100, 1280, 720}, 1.0), QRectF(0, 0, 1920, 1040));
  // Equal shares: the display listed first wins.
  EXPECT_EQ(janela_desktop::areaParaJanela(dois, esquerda, {1920 - 640, 0, 1280, 720}, 1.0), QRectF(0, 0, 1920, 1040));
  // Touching edges do not overlap; none overlapping gives the primary's area.
  EXPECT_EQ(janela_desktop::areaParaJanela({direita}, esquerda, {640, 0, 1280, 720}, 1.0), QRectF(0, 0, 1920, 1040));
  EXPECT_EQ(janela_desktop::areaParaJanela(dois, direita, {5000, 5000, 1280, 720}, 1.0), QRectF(1920, 0, 1280, 1024));
  // With no overlap and no primary to fall back on, there is no area.
  EXPECT_EQ(janela_desktop::areaParaJanela(dois, std::nullopt, {5000, 5000, 1280, 720}, 1.0), std::nullopt);
}

TEST(JanelaDesktopGeometria, Ajuste) {
  struct Caso {
    const char* nome;
    QRectF atual;
    // When unset, the current size is the starting point; when set, it replaces that size.
    std::optional<QSizeF> alvo;
    std::optional<QRectF> area;
    // The usual minimum of 1280 x 720, cut down to the area where the area is smaller, so the
    // minimum can never exceed the screen.
    QSizeF minimo;
    // Unset means the window already fits and must not be moved.
    std::optional<QRectF> limites;
  };
  const QRectF areaNotebook(0, 0, 1366, 728);
  // Size is settled before position, because the room left for moving depends on it. The 800 x 500
  // window first grows to 1280 x 720, which leaves 1366 - 1280 = 86 and 728 - 720 = 8 as the
  // largest x and y, so (100, 50) becomes (86, 8). The sub-unit case would move x from -0.5 to 0,
  // a change too small to apply.
  const std::vector<Caso> casos{
      {"1920x1080 no notebook", {10, 10, 1280, 720}, QSizeF(1920, 1080), areaNotebook, {1280, 720}, QRectF(0, 0, 1366, 728)},
      {"mínimo reduzido à tela pequena", {0, 0, 1280, 720}, std::nullopt, QRectF(0, 0, 1024, 600), {1024, 600}, QRectF(0, 0, 1024, 600)},
      {"pequena demais cresce", {100, 50, 800, 500}, std::nullopt, areaNotebook, {1280, 720}, QRectF(86, 8, 1280, 720)},
      {"fora da tela volta para dentro", {5000, 5000, 1280, 720}, std::nullopt, QRectF(0, 0, 1920, 1040), {1280, 720},
       QRectF(640, 320, 1280, 720)},
      {"menos de 1 unidade: nada", {-0.5, 0.4, 1280, 720}, std::nullopt, areaNotebook, {1280, 720}, std::nullopt},
      {"altura abaixo do mínimo", {20, 0, 1300, 700}, std::nullopt, areaNotebook, {1280, 720}, QRectF(20, 0, 1300, 720)},
      {"sem área: posição mantida", {-300, -200, 900, 900}, QSizeF(2560, 1080), std::nullopt, {1280, 720}, QRectF(-300, -200, 2560, 1080)},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    const auto r = janela_desktop::ajustar(c.atual, c.alvo, c.area);
    EXPECT_EQ(r.minimo, c.minimo);
    EXPECT_EQ(r.limites, c.limites);
  }
}

TEST(JanelaDesktopGeometria, ChavesDosTamanhos) {
  QStringList chaves;
  for (const auto& [chave, tamanho] : JanelaDesktop::tamanhos()) chaves << chave;
  // Order counts here as well as spelling. These keys are also the text kept in the preferences,
  // so changing one would make a saved choice unknown at the next start.
  EXPECT_EQ(chaves, (QStringList{QStringLiteral("1280\u00D7720"), QStringLiteral("1600\u00D7900"), QStringLiteral("1920\u00D71080"),
                                 QStringLiteral("1680\u00D7720"), QStringLiteral("2560\u00D71080")}));
}

// A widget that records the key presses it gets.
class Teclas final : public QWidget {
public:
  QList<int> recebidas;

protected:
  void keyPressEvent(QKeyEvent* e) override { recebidas << e->key(); }
};

struct JanelaDesktopServico : ::testing::Test {
  apoio::PluginsFalsos plugins;
  PreferenciasMemoria prefs;
  apoio::RelogioGravador relogio;
  Teclas janela;
  plataforma::Janela* anterior = nullptr;

  JanelaDesktopServico() {
    // The preferences must be in place before iniciar, which reads the saved size and full-screen
    // choice from them.
    Preferencias::definirDoProcesso(&prefs);
    plugins.tela->monitores = {notebook};
  }
  ~JanelaDesktopServico() override {
    // Runs while the widget, clock and preferences are still alive, since members are destroyed
    // after this body; the service must not outlast them.
    JanelaDesktop::encerrar();
    Preferencias::definirDoProcesso(nullptr);
  }
  apoio::JanelaFalsa& j() { return *plugins.janela; }
  void iniciar() { apoio::executar(JanelaDesktop::iniciar(&janela, relogio)); }
  // Counts the 160 ms waits asked of the clock, the debounce delay. A burst raises this once per
  // accepted event even though a single re-fit follows.
  size_t agendados() const { return static_cast<size_t>(std::count(relogio.duracoes.begin(), relogio.duracoes.end(), 160ms)); }
};

TEST_F(JanelaDesktopServico, IniciarAplicaOTamanhoGuardadoEATelaCheia) {
  prefs.gravar(QStringLiteral("vq_desktop_resolucao"), QStringLiteral("1920\u00D71080"));
  prefs.gravarLogico(QStringLiteral("vq_desktop_tela_cheia"), true);
  iniciar();
  EXPECT_EQ(j().inicializacoes, 1);
  // The minimum stays at its full 1280 x 720 because the 1366 x 728 work area can hold it.
  EXPECT_EQ(j().tamanhoMinimo, QSizeF(1280, 720));
  EXPECT_TRUE(j().telaCheia);
  // The full-screen switch happened after the re-fit, which had put the window inside the area.
  EXPECT_EQ(j().limitesAgora, QRectF(0, 0, 1366, 728));
}

TEST_F(JanelaDesktopServico, ChaveDesconhecidaReajustaOsLimitesAtuais) {
  prefs.gravar(QStringLiteral("vq_desktop_resolucao"), QStringLiteral("1920x1080"));  // the letter x: unknown
  j().limitesAgora = QRectF(500, 300, 1280, 720);
  iniciar();
  // An unknown key gives no target, so the size stays and the position is pulled in to the largest
  // that fits: 1366 - 1280 = 86 and 728 - 720 = 8.
  EXPECT_EQ(j().limitesAgora, QRectF(86, 8, 1280, 720));
  EXPECT_FALSE(j().telaCheia);
}

TEST_F(JanelaDesktopServico, F11AlternaEReajustaDepoisDeSair) {
  iniciar();
  janela.show();
  QTest::keyClick(&janela, Qt::Key_F11);
  // The switch completes asynchronously, so the state is awaited rather than read right after the
  // key.
  ASSERT_TRUE(apoio::esperarAte([&] { return j().telaCheia; }));
  EXPECT_EQ(prefs.logico(QStringLiteral("vq_desktop_tela_cheia")), true);
  QTest::keyClick(&janela, Qt::Key_A);
  // Taken just before leaving, so that waits scheduled by the start or by entering full screen do
  // not count.
  const size_t antes = agendados();
  QTest::keyClick(&janela, Qt::Key_F11);
  ASSERT_TRUE(apoio::esperarAte([&] { return !j().telaCheia; }));
  EXPECT_EQ(prefs.logico(QStringLiteral("vq_desktop_tela_cheia")), false);
  EXPECT_EQ(agendados(), antes + 1);  // the leave event schedules the re-fit
  EXPECT_EQ(janela.recebidas, QList<int>{Qt::Key_A});  // F11 is consumed, other keys pass
}

TEST_F(JanelaDesktopServico, RajadaDeEventosDaUmReajuste) {
  iniciar();
  j().limitesAgora = QRectF(-500, 0, 1280, 720);
  // Cleared so that bounds changes made by the start are left out of the count.
  j().mudancasDeLimites = 0;
  j().emitir(plataforma::EventoJanela::movendo);
  j().emitir(plataforma::EventoJanela::redimensionando);
  j().emitir(plataforma::EventoJanela::maximizada);
  EXPECT_EQ(agendados(), 0u);  // in-progress events do nothing
  for (int i = 0; i < 4; ++i) j().emitir(plataforma::EventoJanela::movida);
  j().emitir(plataforma::EventoJanela::redimensionada);
  j().emitir(plataforma::EventoJanela::desmaximizada);
  plugins.tela->emitir({QStringLiteral("alterada"), notebook});
  plugins.tela->emitir({QString(), notebook});  // no type: ignored
  // Four moves, one resize, one un-maximise and one display change make seven waits.
  EXPECT_EQ(agendados(), 7u);
  ASSERT_TRUE(apoio::esperarAte([&] { return j().mudancasDeLimites > 0; }));
  // Lets remaining waits run out before the count is read, as the loop above stops at the first
  // change.
  apoio::girar(30ms);
  EXPECT_EQ(j().mudancasDeLimites, 1);
  EXPECT_EQ(j().limitesAgora, QRectF(0, 0, 1280, 720));
}

TEST_F(JanelaDesktopServico, NadaEmTelaCheiaMaximizadaOuMinimizada) {
  iniciar();
  // Raises one flag at a time, so each state has to block the re-fit by itself.
  for (bool* estado : {&j().telaCheia, &j().maximizadaAgora, &j().minimizadaAgora}) {
    *estado = true;
    j().limitesAgora = QRectF(5000, 0, 1280, 720);
    // An invalid size marks the minimum as untouched: the re-fit must stop before setting even
    // that, not just before moving the window.
    j().tamanhoMinimo = QSizeF();
    apoio::executar(JanelaDesktop::reajustar());
    EXPECT_EQ(j().limitesAgora, QRectF(5000, 0, 1280, 720));
    EXPECT_EQ(j().tamanhoMinimo, QSizeF());
    *estado = false;
  }
}

TEST_F(JanelaDesktopServico, FalhaDasTelasReajustaSemArea) {
  iniciar();
  plugins.tela->falhar = true;
  j().limitesAgora = QRectF(5000, 40, 800, 600);
  apoio::executar(JanelaDesktop::reajustar());
  EXPECT_EQ(j().tamanhoMinimo, QSizeF(1280, 720));
  // With no area there is nothing to clamp against, so x stays at 5000 while 800 x 600 still grows
  // to the minimum.
  EXPECT_EQ(j().limitesAgora, QRectF(5000, 40, 1280, 720));
}

TEST_F(JanelaDesktopServico, ResolucaoETamanhoLivre) {
  iniciar();
  j().telaCheia = true;
  j().maximizadaAgora = true;
  // Choosing a size has to leave full screen and the maximised state first, because a re-fit does
  // nothing in either.
  apoio::executar(JanelaDesktop::resolucao(QStringLiteral("1920\u00D71080")));
  EXPECT_FALSE(j().telaCheia);
  EXPECT_FALSE(j().maximizadaAgora);
  EXPECT_EQ(prefs.logico(QStringLiteral("vq_desktop_tela_cheia")), false);
  // The chosen key is stored as it is, although the window below gets only the 1366 x 728 that
  // fits; a larger display can still honour it at a later start.
  EXPECT_EQ(prefs.texto(QStringLiteral("vq_desktop_resolucao")), QStringLiteral("1920\u00D71080"));
  EXPECT_EQ(j().limitesAgora, QRectF(0, 0, 1366, 728));
  // Left pending, they could run during the checks below and resize the 1300 x 700 window, which
  // is under the minimum height.
  apoio::girar(20ms);  // the re-fits the leave and un-maximise events scheduled

  // The resizable entry only stores the empty text; the window stays as the player leaves it.
  j().limitesAgora = QRectF(30, 20, 1300, 700);
  const int mudancas = j().mudancasDeLimites;
  apoio::executar(JanelaDesktop::resolucao(QString()));
  EXPECT_EQ(prefs.texto(QStringLiteral("vq_desktop_resolucao")), QString());
  EXPECT_EQ(j().mudancasDeLimites, mudancas);
  apoio::executar(JanelaDesktop::resolucao(QStringLiteral("999\u00D7999")));  // unknown: nothing
  EXPECT_EQ(prefs.texto(QStringLiteral("vq_desktop_resolucao")), QString());
  // The next start re-fits the current bounds (the minimum height only).
  JanelaDesktop::encerrar();
  iniciar();
  // Height 700 grows to 720, which leaves 8 as the largest y, so 20 drops to 8. Width 1300 is
  // already above the minimum and x 30 is within the 66 units of room, so both stay.
  EXPECT_EQ(j().limitesAgora, QRectF(30, 8, 1300, 720));
}

}  // namespace
