// The in-match settings panel driven offscreen over a navigator and a client match state: the
// footer's results, the tabs and their rows, what each change saves and applies, the network
// table, restoring, the option group and the signal icon; pictures of every tab in three
// languages under build/<preset>/telas/.
#include "src/partida/tela/config_partida.hpp"

#include "src/partida/estado_cliente.hpp"
#include "src/partida/tela/entrada_desktop.hpp"
#include "src/servicos/som.hpp"
#include "src/servicos/voz_sistema.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/navegador.hpp"

#include "apoio/impressao.hpp"
#include "apoio/kit.hpp"
#include "apoio/plugins_falsos.hpp"
#include "apoio/relogio_acelerado.hpp"
#include "apoio/tarefas.hpp"
#include "apoio/telas.hpp"

#include "dados/arenas.hpp"

#include <QApplication>
#include <QFile>
#include <QLocale>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using apoio::executar;
namespace cores = tema::cores;

// Anything other than "en" and "ja" gets Brazilian Portuguese. The stage sets the result on the
// navigator, and its child widgets inherit the locale from there.
QLocale localDe(const QString& lingua) {
  if (lingua == QLatin1String("en")) return QLocale(QLocale::English, QLocale::UnitedStates);
  if (lingua == QLatin1String("ja")) return QLocale(QLocale::Japanese, QLocale::Japan);
  return QLocale(QLocale::Portuguese, QLocale::Brazil);
}

// A navigator over a blank match page, a client match state and the process's store in memory;
// the sound services start clean and are put back afterwards.
struct Palco {
  apoio::SemAnimacoes semMovimento;
  apoio::PluginsFalsos plugins;
  apoio::RelogioAcelerado relogio{1000};
  // Declared before the navigator and the match state, so it is destroyed after them.
  PreferenciasMemoria prefs;
  Navegador nav;
  QWidget* pagina = new QWidget;
  EstadoCliente estado{arenas::arenaPorId("vale"), ConfigControles(), 0, 0, Json::array(), TP("pt")};
  // The panel reads this through the function passed in `abrir`, so a test can change it while the
  // panel is open.
  double fps = 60;
  // The pending result of the page's own route, held as long as the stage; no test waits for it.
  QCoro::Task<std::optional<std::any>> primeira;

  explicit Palco(const QString& lingua = QStringLiteral("pt")) {
    // Sound, voice and graphics state is shared by the whole process, so what an earlier test left
    // is dropped before the new store is put in place.
    Som::_reiniciar();
    VozSistema::_reiniciar();
    PreferenciasGraficos::esquecerParaTestes();
    Preferencias::definirDoProcesso(&prefs);
    Som::usarPreferencias(&prefs);
    VozSistema::usarPreferencias(&prefs);
    // The match view under the panel: a plain arena green.
    pagina->setAutoFillBackground(true);
    QPalette paleta = pagina->palette();
    // The picture test works out the darkened background from the 0x2E and 0x6B of this colour;
    // change them together.
    paleta.setColor(QPalette::Window, QColor::fromRgba(0xFF2E6B4A));
    pagina->setPalette(paleta);
    nav.setLocale(localDe(lingua));
    nav.resize(1280, 720);
    nav.show();
    // The page is route one, so an open panel makes two routes and its confirmation three. The
    // tests count on these numbers.
    primeira = nav.empurrar(std::make_unique<RotaPagina>(pagina, OpcoesPagina{.transicao = Transicao::nenhuma()}));
    apoio::girar(10ms);
  }
  // The body runs before the members are destroyed, so the process stops pointing at `prefs` while
  // it still exists.
  ~Palco() {
    Som::_reiniciar();
    VozSistema::_reiniciar();
    PreferenciasGraficos::esquecerParaTestes();
    Preferencias::definirDoProcesso(nullptr);
  }

  // The task ends when the panel closes, with the footer's action or with none. The panel works on
  // the stage's own `controles` and `estado`, so tests see its changes directly, and the stage
  // must outlive it.
  QCoro::Task<std::optional<AcaoPartida>> abrir(bool online = true, bool podeRender = false, QString servidor = {}) {
    return abrirConfigPartida(pagina, estado.controles, estado, [this] { return fps; }, online, podeRender, std::move(servidor), relogio);
  }
  // The panel on top, laid out.
  PainelConfigPartida* painel() {
    apoio::girar(20ms);
    // Null when only the page is there, and also while the confirmation is on top, because the
    // cast then fails on the other content.
    return nav.rotas().size() > 1 ? qobject_cast<PainelConfigPartida*>(nav.topo()->conteudo()) : nullptr;
  }
  // Null means either no panel on top or no child of that name and type, so a test for an absent
  // row must first know that the panel is open. Each call also runs the event loop for a moment,
  // through `painel`.
  template <typename W = QWidget>
  W* no(const QString& nome) {
    PainelConfigPartida* p = painel();
    return p ? p->findChild<W*>(nome) : nullptr;
  }
  // The stored controls JSON.
  Json salvos() const { return ConfigControles::jsonSalvo(prefs); }
  // The text shown by a row's value.
  QString texto(const QString& nome) {
    auto* t = no<TextoVorane>(nome);
    // A missing row yields a text that matches no expected one, so the test fails with a readable
    // message instead of crashing.
    return t ? t->texto() : QStringLiteral("<none>");
  }
  QColor cor(const QString& nome) {
    auto* t = no<TextoVorane>(nome);
    // The default colour is invalid and so differs from the valid colours the tests expect.
    return t ? t->estilo().cor : QColor();
  }
};

// Answers pings so that the metrics hold `sucessos` answered and `falhas` lost pings.
void registrar(MetricasRede& r, int sucessos, int falhas) {
  // Static, so time keeps moving forward from one call to the next, even across tests.
  static qint64 t = 0;
  for (int i = 0; i < sucessos + falhas; ++i) {
    t += 5000;
    // Steps of 5000 are long enough for a ping to be due at each turn; the assertion below stops
    // the helper if one is not.
    const std::optional<int> c = r.enviarSeHora(t);
    ASSERT_TRUE(c);
    // The lost pings come first and are answered too, but 4001 after sending, which is late enough
    // to count as lost. With 19 and 1 the loss is 1 / 20, or 5 %.
    r.responder(*c, t + (i < falhas ? 4001 : 20));
  }
}

// Three of the four grade colours are written out here rather than taken from the theme, so a
// change of shade in the panel shows up as a failure.
const QColor verde = QColor::fromRgba(0xFF58E08F), ambar = QColor::fromRgba(0xFFFFC65C), vermelho = QColor::fromRgba(0xFFFF5D5D),
             cinza = QColor::fromRgba(cores::textoApagado);

// ---- Opening, footer and closing ----

TEST(ConfigPartida, BotoesDoRodapeDaoSeuResultadoEOFecharNenhum) {
  Palco p;
  // The autopilot button is there only with this set; the next test opens the panel without it and
  // finds no such button.
  p.estado.pilotoAuto = true;
  // Continue and the close button both give no action, so the caller cannot tell them from Escape
  // or a tap on the barrier.
  const std::pair<const char*, std::optional<AcaoPartida>> casos[] = {{"cp_render", AcaoPartida::render},
                                                                      {"cp_piloto", AcaoPartida::piloto},
                                                                      {"cp_abandonar", AcaoPartida::abandonar},
                                                                      {"cp_continuar", std::nullopt},
                                                                      {"cp_fechar", std::nullopt}};
  for (const auto& [nome, esperado] : casos) {
    SCOPED_TRACE(nome);
    auto t = p.abrir(true, true);
    ASSERT_NE(p.painel(), nullptr);
    EXPECT_EQ(p.painel()->aba(), 0) << "every opening starts on the controls tab";
    // Leaves the panel on another tab before it closes, so the next round proves that the tab is
    // not remembered.
    p.painel()->selecionarAba(4);
    ASSERT_NE(p.no(QLatin1String(nome)), nullptr);
    apoio::tocar(p.no(QLatin1String(nome)));
    EXPECT_EQ(executar(std::move(t)), esperado);
    // The result can arrive before the route is gone, so the loop runs a little before the routes
    // are counted.
    apoio::girar(20ms);
    EXPECT_EQ(p.nav.rotas().size(), 1u);
  }
  // The footer's order: render, autopilot, leave, continue.
  auto t = p.abrir(true, true);
  const int xs[] = {p.no("cp_render")->x(), p.no("cp_piloto")->x(), p.no("cp_abandonar")->x(), p.no("cp_continuar")->x()};
  EXPECT_TRUE(std::is_sorted(std::begin(xs), std::end(xs)));
  EXPECT_LT(p.no("cp_restaurar")->x(), xs[0]);

  // Escape, with the focus anywhere in the panel, and the barrier give none too.
  QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : p.painel(), Qt::Key_Escape);
  EXPECT_EQ(executar(std::move(t)), std::nullopt);
  auto b = p.abrir();
  ASSERT_NE(p.painel(), nullptr);
  EXPECT_EQ(p.nav.topo()->accessibleName(), QStringLiteral("Fechar"));
  // The panel is centred and starts at x 190 and y 140, so (3, 3) falls on the barrier.
  apoio::tocar(p.nav.topo(), QPoint(3, 3));
  EXPECT_EQ(executar(std::move(b)), std::nullopt);
  // Another key goes on unhandled and leaves the panel open.
  auto c = p.abrir();
  QTest::keyClick(p.painel(), Qt::Key_Q);
  apoio::girar(20ms);
  EXPECT_EQ(p.nav.rotas().size(), 2u);
  // Closing from outside also ends the task. Running it to its end before the stage goes away
  // matters, because the panel holds references to the stage's members.
  p.nav.fechar();
  executar(std::move(c));
}

TEST(ConfigPartida, RodapeSemRenderNemPiloto) {
  Palco p;
  auto t = p.abrir(true, false);
  ASSERT_NE(p.painel(), nullptr);
  EXPECT_EQ(p.no("cp_render"), nullptr);
  EXPECT_EQ(p.no("cp_piloto"), nullptr);
  EXPECT_NE(p.no("cp_abandonar"), nullptr);
  EXPECT_NE(p.no("cp_continuar"), nullptr);
  // Leave and continue are the two; the close button and the restore link are of other types and
  // do not count here.
  EXPECT_EQ(p.painel()->findChildren<BotaoVorane*>().size(), 2);
  // The layer: at most 900 × 440, centred.
  EXPECT_EQ(p.painel()->size(), QSize(900, 440));
  // (450, 220) is the panel's middle and (640, 360) the middle of the 1280 × 720 window.
  EXPECT_EQ(p.painel()->mapTo(&p.nav, QPoint(450, 220)), QPoint(640, 360));
  p.nav.fechar();
  executar(std::move(t));
}

// ---- Saving the controls ----

TEST(ConfigPartida, ChaveEOpcoesSalvamOsControlesEAplicamOVolume) {
  Palco p;
  p.estado.controles.vf = 0.7;
  // Set apart from the 0.7 in the controls, so that 0.7 read back later shows that the panel
  // applied the stored volume.
  Som::volumeEfeitos(0.2);
  auto t = p.abrir();
  p.painel()->selecionarAba(1);
  auto* tremor = p.no<AlternadorVorane>("cp_tremor");
  ASSERT_NE(tremor, nullptr);
  EXPECT_TRUE(tremor->params().valor);
  apoio::tocar(tremor);
  EXPECT_FALSE(p.estado.controles.tr);
  EXPECT_FALSE(tremor->params().valor);
  // One tap has to reach three places: the live controls, the switch's own value and the store.
  EXPECT_EQ(p.salvos()["tr"], false);
  EXPECT_DOUBLE_EQ(Som::volumeEfeitos(), 0.7);

  auto* efeitos = p.no<GrupoOpcoesBase>("cp_efeitos");
  ASSERT_NE(efeitos, nullptr);
  ASSERT_EQ(efeitos->chips().size(), 3u);
  // The chip's index equals the value of `ef` here, and 2 is its default.
  EXPECT_EQ(efeitos->selecionado(), 2);
  apoio::tocar(efeitos->chips()[0]);
  EXPECT_EQ(p.estado.controles.ef, 0);
  EXPECT_EQ(efeitos->selecionado(), 0);
  EXPECT_EQ(p.salvos()["ef"], 0);

  // A tap on the chip already selected saves again.
  p.prefs.remover(QLatin1String(ConfigControles::chave));
  apoio::tocar(efeitos->chips()[0]);
  // With the key removed, only a new save can bring it back. It writes the whole object, so the
  // earlier `tr` change returns with it.
  EXPECT_EQ(p.salvos()["ef"], 0);
  EXPECT_EQ(p.salvos()["tr"], false);
  p.nav.fechar();
  executar(std::move(t));
}

TEST(ConfigPartida, VolumeDosEfeitosMudaAoVivoESalvaAoSoltar) {
  Palco p;
  auto t = p.abrir();
  p.painel()->selecionarAba(2);
  auto* d = p.no<DeslizanteVorane>("cp_vol_efeitos");
  ASSERT_NE(d, nullptr);
  EXPECT_DOUBLE_EQ(d->valorMostrado(), 1.0);
  EXPECT_EQ(p.no<TextoVorane>("cp_vol_efeitos:pct")->texto(), QStringLiteral("100%"));
  // The press lands near the right end and the move goes to a third of the width, so the value has
  // to drop well below the starting 1.0.
  QTest::mousePress(d, Qt::LeftButton, Qt::NoModifier, QPoint(d->width() - 4, d->height() / 2));
  QTest::mouseMove(d, QPoint(d->width() / 3, d->height() / 2));
  const double agora = p.estado.controles.vf;
  EXPECT_LT(agora, 0.6);
  EXPECT_DOUBLE_EQ(Som::volumeEfeitos(), agora) << "the live effects volume follows the drag";
  EXPECT_DOUBLE_EQ(d->valorMostrado(), agora);
  EXPECT_EQ(p.no<TextoVorane>("cp_vol_efeitos:pct")->texto(), QString::number(std::lround(agora * 100)) + QLatin1Char('%'));
  // Nothing has been saved since the opening, so the key is missing altogether rather than holding
  // an old value.
  EXPECT_FALSE(p.salvos().contains("vf")) << "nothing stored while dragging";
  QTest::mouseRelease(d, Qt::LeftButton, Qt::NoModifier, QPoint(d->width() / 3, d->height() / 2));
  // Asserted first because the next line reads the key as a number.
  ASSERT_TRUE(p.salvos().contains("vf"));
  EXPECT_NEAR(p.salvos()["vf"].get<double>(), p.estado.controles.vf, 1e-9);

  // The music volume is stored on every move, through the sound preferences.
  auto* m = p.no<DeslizanteVorane>("cp_vol_musica");
  QTest::mousePress(m, Qt::LeftButton, Qt::NoModifier, QPoint(m->width() - 4, m->height() / 2));
  QTest::mouseMove(m, QPoint(m->width() / 2, m->height() / 2));
  // Checked before the button is released, which is what sets this slider apart from the effects
  // one.
  ASSERT_TRUE(p.prefs.real(QStringLiteral("vq_volume")));
  EXPECT_DOUBLE_EQ(*p.prefs.real(QStringLiteral("vq_volume")), Som::volumeMusica);
  EXPECT_LT(Som::volumeMusica, 0.75);
  QTest::mouseRelease(m, Qt::LeftButton, Qt::NoModifier, QPoint(m->width() / 2, m->height() / 2));
  p.nav.fechar();
  executar(std::move(t));
}

TEST(ConfigPartida, SomPeloManipuladorEChatGuardado) {
  Palco p;
  std::vector<std::tuple<std::optional<bool>, std::optional<bool>, std::optional<double>>> chamadas;
  // Stands in for the handler that stores the sound preferences. It holds a reference to the local
  // list, so it is cleared further down, before that list goes out of scope.
  Som::aplicarPrefs = [&](std::optional<bool> s, std::optional<bool> mu, std::optional<double> v) { chamadas.emplace_back(s, mu, v); };
  auto t = p.abrir();
  p.painel()->selecionarAba(2);
  apoio::tocar(p.no("cp_som_efeitos"));
  EXPECT_FALSE(Som::som());
  ASSERT_EQ(chamadas.size(), 1u);
  EXPECT_EQ(std::get<0>(chamadas[0]), std::optional<bool>(false));
  // Tests that the optional is empty, not that it holds false: the handler is told only what
  // changed.
  EXPECT_FALSE(std::get<1>(chamadas[0]));
  EXPECT_FALSE(p.prefs.contem(QStringLiteral("vq_som"))) << "the handler stores it, not the panel";
  EXPECT_EQ(p.salvos()["tr"], true) << "every switch also saves the controls";

  apoio::tocar(p.no("audio_mudo"));
  // Mute takes effect asynchronously, so the test waits for the state before looking at the
  // switch.
  apoio::esperarAte([] { return Som::mudo(); });
  EXPECT_TRUE(p.no<AlternadorVorane>("audio_mudo")->params().valor);
  EXPECT_EQ(p.prefs.logico(QLatin1String(Som::chaveMudo)), std::optional<bool>(true));
  apoio::tocar(p.no("voz_sistema"));
  apoio::esperarAte([] { return !VozSistema::habilitada(); });
  EXPECT_FALSE(p.no<AlternadorVorane>("voz_sistema")->params().valor);
  Som::aplicarPrefs = {};

  // Unlike the sound switch, the two chat switches need no handler: a tap changes the match state
  // and stores the value under its own key.
  p.painel()->selecionarAba(4);
  apoio::tocar(p.no("cp_traduzir"));
  apoio::tocar(p.no("cp_silenciar_todos"));
  EXPECT_FALSE(p.estado.traduzirChat);
  EXPECT_TRUE(p.estado.silenciarTodos);
  EXPECT_EQ(p.prefs.logico(QStringLiteral("vq_chat_traduzir")), std::optional<bool>(false));
  EXPECT_EQ(p.prefs.logico(QStringLiteral("vq_chat_silenciar_todos")), std::optional<bool>(true));
  p.nav.fechar();
  executar(std::move(t));
}

// ---- Graphics ----

TEST(ConfigPartida, PerfilEscolhidoGuardaAEscolhaEFd) {
  Palco p;
  auto t = p.abrir();
  // The stored graphics choice is loaded asynchronously; until it arrives `escolha` is empty, and
  // a change made earlier would race with the loading.
  ASSERT_TRUE(apoio::esperarAte([&] { return p.painel() && p.painel()->escolha(); }));
  p.painel()->selecionarAba(1);
  auto* seletor = p.no<SeletorVorane<GraphicsPreset>>("cp_qualidade");
  ASSERT_NE(seletor, nullptr);
  EXPECT_EQ(seletor->params().valor, GraphicsPreset::automatic);
  ASSERT_EQ(seletor->params().opcoes.size(), 6u);
  EXPECT_EQ(seletor->params().opcoes[5].second, QStringLiteral("Personalizado"));
  // Starts at 60 so that the change to 0 can be seen.
  p.estado.controles.fd = 60;
  // Calls the selector's callback directly, which spares the test from opening its list.
  seletor->params().aoMudar(GraphicsPreset::high);
  EXPECT_EQ(p.estado.controles.fd, 0) << "the high preset has no frame limit on the desktop, set at once";
  EXPECT_EQ(seletor->params().valor, GraphicsPreset::high);
  ASSERT_TRUE(apoio::esperarAte([&] { return p.prefs.contem(QLatin1String(PreferenciasGraficos::chave)); }));
  // The -1 stands for a missing key, so neither an absent value nor the old 60 passes for 0.
  ASSERT_TRUE(apoio::esperarAte([&] { return p.salvos().value("fd", -1) == 0; }));
  EXPECT_EQ(PreferenciasGraficos::local().atual().preset, GraphicsPreset::high);
  // The frame-rate options follow the choice: "Display" for no limit.
  auto* fps = p.no<GrupoOpcoes<int>>("graf_fps");
  ASSERT_NE(fps, nullptr);
  // 0 means no limit, and its chip is the last of the row, at index 3.
  EXPECT_EQ(fps->valor(), 0);
  EXPECT_EQ(fps->textoChip(3), QStringLiteral("TELA"));
  apoio::tocar(fps->chips()[2]);
  EXPECT_EQ(p.estado.controles.fd, 144);
  // The controls change at once while the graphics choice is stored later, hence the wait here and
  // not on the line above.
  ASSERT_TRUE(apoio::esperarAte([&] { return PreferenciasGraficos::local().atual().fps == std::optional<int>(144); }));
  EXPECT_EQ(p.salvos()["fd"], 144);
  p.nav.fechar();
  executar(std::move(t));
}

TEST(ConfigPartida, GravacaoRecusadaVoltaOSeletorEAvisa) {
  Palco p;
  auto t = p.abrir();
  ASSERT_TRUE(apoio::esperarAte([&] { return p.painel() && p.painel()->escolha(); }));
  p.painel()->selecionarAba(1);
  // Refuses the graphics key alone and is set after the choice has loaded, so the failure hits
  // just the write under test.
  p.prefs.recusar = [](const QString& chave) { return chave == QLatin1String(PreferenciasGraficos::chave); };
  auto* seletor = p.no<SeletorVorane<GraphicsPreset>>("cp_qualidade");
  seletor->params().aoMudar(GraphicsPreset::low);
  // The selector has to end on the value it had before the refused write, not on the one picked.
  ASSERT_TRUE(apoio::esperarAte([&] { return seletor->params().valor == GraphicsPreset::automatic; }));
  ASSERT_NE(componentes::toastAtual(), nullptr);
  // The toast may hold several labels, so the message is looked for among them all.
  bool achou = false;
  for (auto* texto : componentes::toastAtual()->findChildren<TextoVorane*>())
    achou = achou || texto->texto() == QStringLiteral("Não foi possível salvar os gráficos.");
  EXPECT_TRUE(achou);
  p.nav.fechar();
  executar(std::move(t));
}

// ---- Network ----

TEST(ConfigPartida, TabelaDaRede) {
  // The ping is set by hand, while the loss comes from the answered and lost pings registered.
  struct Caso {
    const char* nome;
    std::optional<int> ping;
    int sucessos, falhas;
    QString status, perda;
    QColor cor, corPerda;
    int barras;
  };
  // 150 is the first bad ping and 149 the last medium one. 1 lost in 20 gives 5 %, and loss has a
  // colour of its own. Before the first pong the status is grey with a dash and no bars, yet the
  // loss reads 0 % in green.
  const Caso casos[] = {
      {"150 ms sem perda", 150, 5, 0, "Ruim", "0%", vermelho, verde, 1},
      {"149 ms com perda", 149, 19, 1, "Média", "5%", ambar, ambar, 2},
      {"79 ms sem perda", 79, 20, 0, "Boa", "0%", verde, verde, 3},
      {"antes do primeiro pong", std::nullopt, 0, 0, "—", "0%", cinza, verde, 0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // A new stage for each row, so the pings of one row do not count in the next one's loss.
    Palco p;
    registrar(p.estado.rede, c.sucessos, c.falhas);
    // Set after the pings are answered, so the panel shows the row's value and not the 20 that
    // `registrar` measures.
    p.estado.rede.pingMs = c.ping;
    auto t = p.abrir(true, false, QStringLiteral("jogo-1.vorane.example"));
    p.painel()->selecionarAba(5);
    EXPECT_EQ(p.texto("cp_conexao"), c.status);
    EXPECT_EQ(p.cor("cp_conexao"), c.cor);
    EXPECT_EQ(p.texto("cp_ping"), c.ping ? QString::number(*c.ping) + " ms" : QStringLiteral("—"));
    EXPECT_EQ(p.texto("cp_perda"), c.perda);
    EXPECT_EQ(p.cor("cp_perda"), c.corPerda);
    EXPECT_EQ(p.texto("cp_servidor"), QStringLiteral("jogo-1.vorane.example"));
    auto* icone = p.painel()->findChild<IconeSinalRede*>();
    ASSERT_NE(icone, nullptr);
    EXPECT_EQ(icone->barrasAcesas(), c.barras);
    // The ping row takes the colour of the whole connection, so loss can tint it too.
    EXPECT_EQ(p.cor("cp_ping"), p.cor("cp_conexao"));
    p.nav.fechar();
    executar(std::move(t));
  }
  // The grade's thresholds as such.
  using conexao::Grau;
  // The worse of the two measures decides: 10 ms with 11 % loss is bad, and 3 % is enough for
  // medium while 2 % is still good. Without a ping there is no grade, whatever the loss.
  EXPECT_EQ(conexao::grau(150, 0), Grau::ruim);
  EXPECT_EQ(conexao::grau(149, 0.03), Grau::media);
  EXPECT_EQ(conexao::grau(79, 0.02), Grau::boa);
  EXPECT_EQ(conexao::grau(10, 0.11), Grau::ruim);
  EXPECT_EQ(conexao::grau(std::nullopt, 0.5), Grau::semDados);
}

TEST(ConfigPartida, PartidaLocalEQuadrosPorSegundo) {
  Palco p;
  // A measured ping is given on purpose: a local match must ignore it and show neither the rows
  // nor any bars.
  p.estado.rede.pingMs = 40;
  p.fps = 49.6;
  auto t = p.abrir(false);
  p.painel()->selecionarAba(5);
  EXPECT_EQ(p.texto("cp_conexao"), QStringLiteral("Partida local, sem servidor"));
  EXPECT_EQ(p.cor("cp_conexao"), cinza);
  EXPECT_EQ(p.painel()->findChild<IconeSinalRede*>()->barrasAcesas(), 0);
  for (const char* nome : {"cp_ping", "cp_perda", "cp_servidor"}) EXPECT_EQ(p.no(QLatin1String(nome)), nullptr) << nome;
  EXPECT_EQ(p.texto("cp_fps_agora"), QStringLiteral("50 FPS"));
  EXPECT_EQ(p.cor("cp_fps_agora"), ambar) << "49.6 is below 50 even though it shows 50";

  // Refreshed every second while the tab is shown.
  p.estado.controles.fa = 30;
  p.fps = 27;
  ASSERT_TRUE(apoio::esperarAte([&] { return p.texto("cp_fps_agora") == QStringLiteral("27 FPS"); }));
  // The rate is judged against `fa`, now 30: 27 is nine tenths of that and green, while 49.6
  // against 60 was amber.
  EXPECT_EQ(p.cor("cp_fps_agora"), verde);
  EXPECT_TRUE(p.painel()->atualizandoRede());
  p.painel()->selecionarAba(0);
  // The refresh belongs to the network tab, so leaving the tab stops it.
  EXPECT_FALSE(p.painel()->atualizandoRede());
  p.nav.fechar();
  executar(std::move(t));
}

// ---- Restore ----

TEST(ConfigPartida, RestaurarVoltaSoOsControles) {
  Palco p;
  // A reference to the controls the panel edits, so the checks below see its changes.
  ConfigControles& c = p.estado.controles;
  c.ef = 0;
  c.nc = 2;
  c.vf = 0.3;
  c.d[QStringLiteral("atk")] = QPointF(10, -5);
  // Mute, music and the graphics preset are moved off their defaults to show later that restoring
  // leaves them alone.
  executar(Som::definirMudo(true));
  Som::musicaLigada = false;
  executar(PreferenciasGraficos::local().salvar(EscolhaGraficos{}.alterar({.preset = GraphicsPreset::low})));
  auto t = p.abrir();
  ASSERT_NE(p.painel(), nullptr);
  apoio::tocar(p.no("cp_restaurar"));
  apoio::girar(20ms);
  // Page, panel and confirmation. Nothing may change until the second button is pressed.
  ASSERT_EQ(p.nav.rotas().size(), 3u) << "the confirmation is asked first";
  EXPECT_EQ(c.ef, 0);
  const auto botoes = p.nav.topo()->findChildren<BotaoVorane*>();
  ASSERT_EQ(botoes.size(), 2);
  EXPECT_EQ(botoes[1]->params().rotulo, QStringLiteral("Restaurar padrão"));
  apoio::tocar(botoes[1]);
  // The confirmation's answer comes back through a task, so the restore happens some turns of the
  // event loop after the tap.
  ASSERT_TRUE(apoio::esperarAte([&] { return c.ef == 2; }));
  EXPECT_EQ(c.nc, 0);
  EXPECT_TRUE(c.d.empty());
  EXPECT_DOUBLE_EQ(Som::volumeEfeitos(), 1.0);
  EXPECT_EQ(p.salvos()["ef"], 2);
  // The drag offsets are stored as an empty object; the key itself stays.
  EXPECT_EQ(p.salvos()["d"], Json::object());
  EXPECT_TRUE(Som::mudo());
  EXPECT_FALSE(Som::musicaLigada);
  EXPECT_EQ(executar(PreferenciasGraficos::local().carregar()).preset, GraphicsPreset::low);
  EXPECT_EQ(p.nav.rotas().size(), 2u) << "the panel stays open";
  p.nav.fechar();
  executar(std::move(t));
}

// ---- Controls tab ----

TEST(ConfigPartida, AbaDeControlesNasTresLinguas) {
  struct Caso {
    const char* lingua;
    const char* mouse;
    const char* q;
    const char* esc;
  };
  for (const Caso& c : {Caso{"pt", "Botão direito", "Habilidade 1", "Menu / fechar"}, Caso{"en", "Right click", "Ability 1", "Menu / close"},
                        Caso{"ja", "右クリック", "スキル1", "メニュー／閉じる"}}) {
    SCOPED_TRACE(c.lingua);
    Palco p{QLatin1String(c.lingua)};
    auto t = p.abrir();
    ASSERT_NE(p.painel(), nullptr);
    std::vector<QWidget*> linhas;
    // Direct children only, so widgets nested inside a row are not taken for rows. The checks by
    // index rely on the rows having been created from top to bottom.
    for (QWidget* w : p.painel()->corpo()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      if (w->objectName().startsWith(QStringLiteral("tecla:"))) linhas.push_back(w);
    ASSERT_EQ(linhas.size(), 21u) << "four mouse rows, the sixteen keys and the level-up chord";
    EXPECT_EQ(linhas[0]->objectName(), QStringLiteral("tecla:") + QString::fromUtf8(c.mouse));
    // Indexes 0 to 3 are the mouse rows, 4 to 19 the keys in the order of `teclasPartida`, and 20
    // the chord.
    EXPECT_EQ(linhas[4]->objectName(), QStringLiteral("tecla:Q"));
    EXPECT_EQ(linhas[4]->findChild<TextoVorane*>("acao")->texto(), QString::fromUtf8(c.q));
    // The name is the same in the three languages, whereas the mouse rows above carry translated
    // ones.
    EXPECT_EQ(linhas[16]->objectName(), QStringLiteral("tecla:Espaço"));
    EXPECT_EQ(linhas[18]->objectName(), QStringLiteral("tecla:Enter"));
    EXPECT_EQ(linhas[19]->objectName(), QStringLiteral("tecla:Esc"));
    EXPECT_EQ(linhas[19]->findChild<TextoVorane*>("acao")->texto(), QString::fromUtf8(c.esc));
    EXPECT_EQ(linhas[20]->objectName(), QStringLiteral("tecla:Ctrl + Q W E R"));
    p.nav.fechar();
    executar(std::move(t));
  }
  // An action with no text comes back as its own id instead of an empty label.
  EXPECT_EQ(PainelConfigPartida::textoAcao(QStringLiteral("dancar"), QStringLiteral("pt")), QStringLiteral("dancar"));
  EXPECT_EQ(PainelConfigPartida::rotuloTecla(Qt::Key_1, QStringLiteral("ja")), QStringLiteral("1"));
  ASSERT_EQ(std::size(teclasPartida), 16u);
  EXPECT_EQ(teclasPartida[0].tecla, Qt::Key_Q);
  EXPECT_STREQ(teclasPartida[15].acao, "menu");
}

// ---- Option group and signal icon ----

TEST(GrupoOpcoes, LarguraComumEscalaERepeticao) {
  int chamadas = 0;
  std::vector<QString> valores;
  GrupoOpcoes<QString> g({{"a", "Sim"}, {"b", "Não"}, {"c", "Talvez"}}, "b", [&](const QString& v) {
    ++chamadas;
    valores.push_back(v);
  });
  g.resize(g.sizeHint());
  g.show();
  const double w = g.larguraChip();
  // The widest label sets the width shared by the chips. It is measured in capitals, as the chips
  // show it, rounded up, and given 28 more for the sides.
  EXPECT_DOUBLE_EQ(w, std::ceil(tema::larguraTexto(tema::tituloEstilo(14), QStringLiteral("TALVEZ"))) + 28);
  for (ToqueVorane* chip : g.chips()) {
    EXPECT_EQ(chip->width(), static_cast<int>(w));
    EXPECT_EQ(chip->height(), 44);
  }
  EXPECT_EQ(g.selecionado(), 1);
  EXPECT_TRUE(*g.chips()[1]->params().selecionado);
  apoio::tocar(g.chips()[1]);
  apoio::tocar(g.chips()[1]);
  EXPECT_EQ(chamadas, 2) << "the selected chip reports again";
  EXPECT_EQ(valores, (std::vector<QString>{"b", "b"}));
  // The group just reports the tap; its owner decides whether the value changes. This is what lets
  // a refused choice stay unselected.
  EXPECT_EQ(g.selecionado(), 1) << "the group does not change its own value";

  // Room for two chips and their spacing: the third wraps, 6 below.
  g.resize(static_cast<int>(w) * 2 + 6, g.heightForWidth(static_cast<int>(w) * 2 + 6));
  // Two rows of 44 and a gap of 6 make 94, and the second row starts at 44 + 6 = 50.
  EXPECT_EQ(g.height(), 44 * 2 + 6);
  EXPECT_EQ(g.chips()[2]->pos(), QPoint(0, 50));

  // A label wider than the group's width is scaled down inside a chip of the shared width.
  GrupoOpcoes<int> longo({{0, "Curto"}, {1, "Um rótulo comprido demais para caber"}}, 0, {});
  longo.resize(140, 200);
  longo.show();
  // The long label would ask for more, but the shared width stops at the group's 140.
  EXPECT_DOUBLE_EQ(longo.larguraChip(), 140);
  EXPECT_EQ(longo.chips()[0]->width(), longo.chips()[1]->width());
  EXPECT_LT(longo.escalaRotulo(1), 0.9);
  // Width is shared but scaling is per label: the short one keeps its full size.
  EXPECT_DOUBLE_EQ(longo.escalaRotulo(0), 1.0);
}

TEST(IconeSinalRede, BarrasAcesasPorGrau) {
  struct Caso {
    std::optional<int> ping;
    double perda;
    int barras;
    QColor cor;
  };
  for (const Caso& c : {Caso{79, 0.0, 3, verde}, Caso{149, 0.03, 2, ambar}, Caso{150, 0.0, 1, vermelho}, Caso{std::nullopt, 0.0, 0, cinza}}) {
    IconeSinalRede icone(c.ping, c.perda, 32);
    EXPECT_EQ(icone.size(), QSize(32, 32));
    EXPECT_EQ(icone.barrasAcesas(), c.barras);
    QImage img(32, 32, QImage::Format_ARGB32_Premultiplied);
    // Starts fully transparent, so the alpha read later is that of the bars alone.
    img.fill(Qt::transparent);
    // Empty flags leave out the window background, which would otherwise make unlit bars look
    // opaque.
    icone.render(&img, QPoint(), QRegion(), QWidget::RenderFlags());
    // The middle of each bar, 2 px above the bottom edge: lit bars in the grade's colour, the
    // others muted at 35 %.
    for (int i = 0; i < 3; ++i) {
      // Bars are 8 wide and 1.45 × 8 = 11.6 apart, so the samples fall at x 4, 15 and 27.
      const QColor px = img.pixelColor(static_cast<int>(i * 1.45 * 8 + 4), 29);
      if (i < c.barras) {
        EXPECT_EQ(px.rgb(), c.cor.rgb()) << i;
        EXPECT_EQ(px.alpha(), 255);
      } else {
        // 35 % of 255 is 89.25; the tolerance of 2 allows for rounding.
        EXPECT_NEAR(px.alpha(), 89, 2) << i;
      }
    }
  }
}

// ---- Pictures ----

TEST(ConfigPartida, FotosDeCadaAbaNasTresLinguas) {
  // In the order of the tab indexes, because the loop below uses `i` both to pick the tab and to
  // name the picture.
  const char* abas[] = {"controles", "graficos", "som", "interface", "comunicacao", "rede"};
  for (const char* lingua : {"pt", "en", "ja"}) {
    Palco p{QLatin1String(lingua)};
    p.estado.pilotoAuto = true;
    registrar(p.estado.rede, 19, 1);
    p.estado.rede.pingMs = 64;
    // With rendering allowed and the autopilot on, the footer holds its four buttons, the tightest
    // fit it has to survive in each language.
    auto t = p.abrir(true, true, QStringLiteral("jogo-1.vorane.example"));
    // Waits for the graphics choice, so that the graphics tab is pictured with its values loaded.
    ASSERT_TRUE(apoio::esperarAte([&] { return p.painel() && p.painel()->escolha(); }));
    for (int i = 0; i < 6; ++i) {
      SCOPED_TRACE(std::string(lingua) + " " + abas[i]);
      p.painel()->selecionarAba(i);
      apoio::girar(20ms);
      const QImage foto = apoio::salvarTela(p.nav, QStringLiteral("config_partida"), QLatin1String(abas[i]), QLatin1String(lingua));
      // The selected tab's accent bar and the barrier's darkness around the panel.
      const QPoint aba = p.painel()->findChild<QWidget*>(QStringLiteral("cp_aba_%1").arg(i))->mapTo(&p.nav, QPoint(1, 22));
      // The point is 1 pixel inside the tab's left edge, where the bar is drawn.
      EXPECT_EQ(foto.pixelColor(aba).rgb(), QColor::fromRgba(cores::acento).rgb());
      const QColor fundo = foto.pixelColor(5, 5);
      // 55 % black leaves 45 % of the page: green 107 × 0.45 gives 48 and red 46 × 0.45 gives 21.
      EXPECT_NEAR(fundo.green(), qRound(0x6B * 0.45), 2) << "the match under the barrier at 55 % black";
      EXPECT_NEAR(fundo.red(), qRound(0x2E * 0.45), 2);
      EXPECT_FALSE(p.painel()->corpo()->findChildren<QWidget*>().isEmpty());
    }
    // The footer's four actions fit its row with their labels shrunk alike, clear of the link.
    QWidget* rodape = p.no("cp_rodape");
    ASSERT_TRUE(rodape);
    std::vector<double> reducoes;
    // `x` is the leftmost place where the next button may start: 16 past the link, then 8 past
    // each button, so an overlap or a tight gap fails.
    int x = p.no("cp_restaurar")->geometry().right() + 16;
    for (const char* nome : {"cp_render", "cp_piloto", "cp_abandonar", "cp_continuar"}) {
      auto* b = p.no<BotaoVorane>(QLatin1String(nome));
      ASSERT_TRUE(b) << nome;
      EXPECT_GE(b->x(), x) << lingua << " " << nome;
      x = b->geometry().right() + 8;
      reducoes.push_back(b->reducaoRotulo());
    }
    // After the loop `x` includes the last gap of 8, so this also keeps at least 6 pixels free to
    // the right of the last button.
    EXPECT_LE(x, rodape->width() + 1) << lingua;
    const auto [menor, maior] = std::minmax_element(reducoes.begin(), reducoes.end());
    // The labels shrink together: a button reduced much more than its neighbours would fail even
    // if the row fits.
    EXPECT_LT(*maior - *menor, 0.02) << lingua;
    p.nav.fechar();
    executar(std::move(t));
  }
}

}  // namespace
