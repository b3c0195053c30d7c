// The onboarding guide over a fake lobby with keyed targets and a recording action (steps and
// their lines, resuming, skipping, the stored step, the gift and its failure) and the spotlight
// overlay (panel heights, hole and ring by line, placements, typing, counter and name, resize);
// with pictures of every step and of the closing panel in three languages.
#include "src/telas/colecao/guia/guia.hpp"

#include "src/estado/jogo.hpp"
#include "src/l10n/i18n_central.hpp"
#include "src/l10n/textos.hpp"
#include "src/servicos/preferencias.hpp"
#include "src/telas/colecao/guia/holofote_guia.hpp"
#include "src/widgets/festa.hpp"
#include "ui/kit/animacoes.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/navegador.hpp"

#include "apoio/ambiente_jogo.hpp"
#include "apoio/impressao.hpp"
#include "apoio/kit.hpp"
#include "apoio/tarefas.hpp"
#include "apoio/telas.hpp"
#include "apoio/tempo_animacoes.hpp"

#include <QPainter>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

using apoio::Resposta;
using apoio::esperarAte;
using apoio::executar;
using apoio::girar;
using namespace std::chrono_literals;

// A lobby stand-in: four keyed controls where the real lobby has them, labelled in the
// language of the screen.
class LobbyFalso final : public QWidget {
public:
  // The object names are how the guide finds its targets, so they must match the values of
  // chavesGuia. The rectangles are laid out for the 1280 by 720 window of GuiaFluxo; "alvo-jogar",
  // for instance, ends at x 1250 and y 680.
  LobbyFalso() {
    setObjectName(QStringLiteral("lobby-falso"));
    const auto botao = [this](const char* nome, QRect r) {
      auto* b = new QPushButton(this);
      b->setObjectName(QString::fromLatin1(nome));
      b->setGeometry(r);
    };
    botao("alvo-herois", {24, 300, 180, 56});
    botao("alvo-preparar", {24, 380, 180, 56});
    botao("alvo-missoes", {1060, 40, 190, 56});
    botao("alvo-jogar", {1040, 600, 210, 80});
    // Labels are set here as well as in changeEvent, because Qt sends no LocaleChange when the
    // locale set later equals the one the widget already has.
    rotular();
  }

protected:
  void changeEvent(QEvent* e) override {
    // Setting a locale on the widget relabels the buttons in place. The buttons keep their object
    // names, so the guide's lookup is unaffected by the language.
    if (e->type() == QEvent::LocaleChange) rotular();
    QWidget::changeEvent(e);
  }
  void rotular() {
    const Textos tx = Textos::de(this);
    for (const auto& [nome, chave] : {std::pair{"alvo-herois", "herois"}, std::pair{"alvo-preparar", "preparar"},
                                      std::pair{"alvo-missoes", "missoes"}, std::pair{"alvo-jogar", "jogar"}})
      if (auto* b = findChild<QPushButton*>(QString::fromLatin1(nome))) b->setText(tx.t(QString::fromLatin1(chave)).toUpper());
  }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    // The picture test compares a darkened pixel with this same colour, so the two must change
    // together.
    p.fillRect(rect(), QColor(40, 70, 110));
  }
};

const std::map<AlvoGuia, QString> chavesGuia{{AlvoGuia::herois, "alvo-herois"},
                                         {AlvoGuia::preparar, "alvo-preparar"},
                                         {AlvoGuia::missoes, "alvo-missoes"},
                                         {AlvoGuia::jogar, "alvo-jogar"}};

class GuiaFluxo : public ::testing::Test {
protected:
  // Animations go off before the first page is pushed. The lobby gets its locale separately
  // because it has no parent yet at that point. The language also goes to the game object, so
  // screen, lobby and game agree.
  explicit GuiaFluxo(const char* lingua = "en") {
    animacoes::definirDesligadas(true);
    nav.setLocale(I18nCentral::localeDe(lingua));
    lobby->setLocale(I18nCentral::localeDe(lingua));
    nav.resize(1280, 720);
    // The task is kept but not awaited: awaiting a pushed page means waiting for it to close,
    // which is what abrirTelaAcao relies on, and the lobby stays open for the whole test.
    [[maybe_unused]] auto home = nav.empurrar(std::make_unique<RotaPagina>(lobby, OpcoesPagina{.transicao = Transicao::nenhuma()}));
    nav.show();
    const Json estado = {{"perfil", {{"id", "j1"}}}, {"moedas", {{"lumens", 100}, {"prismas", 5}}}};
    amb.logar(estado);
    jogo.lingua = QString::fromLatin1(lingua);
    // The server returns the same state that was logged in, so a refresh during the tour does not
    // change the balances.
    amb.servidor.responder("GET", "/estado", Resposta::json(200, estado));
    amb.servidor.responder("POST", "/conta/tutorial", Resposta::json(200, {{"ok", true}}));
    // The list of celebration requests lives outside the fixture, so requests left by an earlier
    // test would be counted here without this reset.
    festa::pedidos.clear();
    // The replacement finishes at once, so the guide never waits on a celebration that the test
    // would have to close. The requests are still checked through festa::pedidos.
    festa::abrir = [](QWidget*, const festa::Pedido&) -> QCoro::Task<> { co_return; };
  }
  // Closing the pages above the first one and running the event loop lets waiting tasks finish
  // while the fixture's members still exist. Animations return to their default only after that.
  ~GuiaFluxo() override {
    festa::abrir = {};
    nav.fecharAte([](const Rota& r) { return r.ehPrimeira(); });
    girar(30ms);
    animacoes::definirDesligadas(std::nullopt);
  }
  // Searches only the page on top. While an action page covers the lobby this gives null, even if
  // the guide is still running, and the tests use that to see that no step is showing.
  HolofoteGuia* holofote() const { return nav.topo() ? nav.topo()->findChild<HolofoteGuia*>() : nullptr; }
  QWidget* painelFim() const { return nav.topo() ? nav.topo()->findChild<QWidget*>(QStringLiteral("guia-fim")) : nullptr; }
  // A missing panel or text gives an empty string, so a comparison fails normally instead of
  // dereferencing null.
  QString textoFim() const {
    auto* t = painelFim() ? painelFim()->findChild<TextoVorane*>(QStringLiteral("guia-fim-texto")) : nullptr;
    return t ? t->texto() : QString();
  }
  // Counts the gift requests since the fixture was built, so the number grows across several tours
  // in one test.
  std::size_t presentes() const { return amb.servidor.pedidosPara("POST", "/guia/concluir").size(); }
  Preferencias& prefs() { return jogo.preferencias(); }

  // The action: records the target and opens a page that the test closes. The page is built
  // before the wait and its task awaited as a named value (see the guide's coroutine rule).
  static QCoro::Task<> abrirTelaAcao(Navegador* n) {
    OpcoesPagina opcoes;
    // The tests wait for this route name to know that the action has run and its page is on top.
    opcoes.nome = QStringLiteral("tela-acao");
    opcoes.transicao = Transicao::nenhuma();
    auto rota = std::make_unique<RotaPagina>(new QWidget, opcoes);
    auto aberta = n->empurrar(std::move(rota));
    co_await std::move(aberta);
  }
  // The lambda is not a coroutine: it records the target and returns the task of a static function
  // that holds only a plain pointer. Nothing in the lambda's capture is needed once the call has
  // returned, however long the page stays open.
  guia::AcaoGuia acao() {
    return [this](AlvoGuia alvo) -> QCoro::Task<> {
      acoes.push_back(alvo);
      return abrirTelaAcao(&nav);
    };
  }
  // Starts a tour on whatever widget lobby points to now, so a test that replaces the lobby must
  // assign the member first. The task gives true for a finished tour and false for one that was
  // skipped or cut short.
  QCoro::Task<bool> rodar(bool doZero = false) { return guia::rodarGuia(lobby, jogo, acao(), chavesGuia, doZero); }

  // Waits for the next step and reads it to its last line.
  HolofoteGuia* proximo() {
    // An overlay that already has a result belongs to the step just ended, so it is passed over
    // until the next one is visible with its current line complete.
    const bool ok = esperarAte([&] { return holofote() && !holofote()->resultado() && holofote()->completo() && holofote()->isVisible(); }, 2s);
    HolofoteGuia* h = holofote();
    // On failure the message shows whether the overlay is visible, complete and already has a
    // result, with -1 for no overlay, then the number of routes and the name of the top one.
    EXPECT_TRUE(ok) << (h ? h->isVisible() : -1) << (h ? h->completo() : -1) << (h ? h->resultado().has_value() : -1) << nav.rotas().size()
                    << (nav.topo() ? nav.topo()->nome().toStdString() : "");
    if (!ok) return nullptr;
    if (!h) return nullptr;
    // Collects the line count of each step in the order shown; the full tour leaves {2, 1, 1, 1,
    // 2} here.
    linhas.push_back(static_cast<int>(h->textos.size()));
    // One tap at a time: a second tap on a completed last line without a target already ends
    // the step, which the caller does on its own.
    while (!h->ultima()) h->_tocarFundo();
    // Tapped only while the last line is still typing. On a step without a target, an extra tap
    // would close the step before the caller could look at it.
    if (!h->completo()) h->_tocarFundo();
    return h;
  }
  // Passes the step: taps its target (and closes the page it opened) or reads it to its end.
  void passar() {
    // Works on whichever step is showing, so calling it five times walks the whole tour: one step
    // without a target and four with one.
    HolofoteGuia* h = proximo();
    ASSERT_NE(h, nullptr);
    if (h->passo.alvo) {
      ASSERT_TRUE(h->esperandoAlvo());
      h->tocarAlvo();
      // The action page must be on top before closing, otherwise nav.fechar() would act on a
      // different page and the guide would go on waiting.
      ASSERT_TRUE(esperarAte([&] { return nav.topo() && nav.topo()->nome() == "tela-acao"; }));
      nav.fechar();
    } else {
      h->_tocarFundo();
    }
  }
  void fecharPainelFim() {
    ASSERT_TRUE(esperarAte([&] { return painelFim() != nullptr; }));
    auto* ok = painelFim()->findChild<BotaoVorane*>();
    ASSERT_NE(ok, nullptr);
    apoio::tocar(ok);
  }

  // The order of the members matters: jogo refers into amb, and nav, declared after both, is
  // destroyed before them, so its pages never outlive the game they use.
  apoio::AmbienteJogo amb;
  Jogo& jogo = amb.jogo;
  Navegador nav;
  // A guarded pointer, because the page owns the lobby and one test deletes it in the middle of
  // the tour; a plain pointer would then dangle.
  QPointer<QWidget> lobby = new LobbyFalso;
  std::vector<AlvoGuia> acoes;
  std::vector<int> linhas;
};

TEST_F(GuiaFluxo, JogadorNovoVeOsCincoPassosEUmPedidoDePresente) {
  // The fraction checks the reading of amounts: 150.7 lumens must reach the celebration as 150,
  // and the zero prisms must give no entry at all.
  amb.servidor.responder("POST", "/guia/concluir", Resposta::json(200, {{"lumens", 150.7}, {"prismas", 0}}));
  auto t = rodar();
  for (int i = 0; i < 5; ++i) passar();
  ASSERT_TRUE(esperarAte([&] { return painelFim() != nullptr; }));
  EXPECT_EQ(textoFim(), Textos("en").t("g_fim_texto"));
  fecharPainelFim();
  EXPECT_TRUE(executar(std::move(t)));
  EXPECT_EQ(linhas, (std::vector<int>{2, 1, 1, 1, 2}));
  // Four targets for five steps, since the opening step has none.
  EXPECT_EQ(acoes, (std::vector<AlvoGuia>{AlvoGuia::herois, AlvoGuia::preparar, AlvoGuia::missoes, AlvoGuia::jogar}));
  EXPECT_EQ(presentes(), 1u);
  ASSERT_EQ(festa::pedidos.size(), 1u);
  EXPECT_EQ(festa::pedidos[0].recompensas, Json::array({{{"tipo", "lumens"}, {"qtd", 150}}}));
  // A finished tour removes the stored step and sets the end flag, so no half-done position
  // remains to be resumed.
  EXPECT_FALSE(prefs().contem(guia::chavePasso));
  EXPECT_EQ(prefs().logico(guia::chaveFim), true);
  EXPECT_TRUE(jogo.tutorialVisto);
}

TEST_F(GuiaFluxo, PassoDoisEsperaAListaFecharEGuardaDois) {
  auto t = rodar();
  passar();
  HolofoteGuia* h = proximo();
  h->tocarAlvo();
  ASSERT_TRUE(esperarAte([&] { return nav.topo() && nav.topo()->nome() == "tela-acao"; }));
  girar(20ms);
  EXPECT_EQ(holofote(), nullptr);  // step 2 waits for the hero list
  // The stored step is still 1 after its target was tapped. It moves to 2 only once the page has
  // closed, so leaving from that page brings the player back to step 1.
  EXPECT_EQ(prefs().inteiro(guia::chavePasso), 1);
  nav.fechar();
  ASSERT_TRUE(esperarAte([&] { return holofote() && holofote()->indice == 2; }));
  EXPECT_EQ(prefs().inteiro(guia::chavePasso), 2);
  holofote()->pular();
  EXPECT_FALSE(executar(std::move(t)));
}

// Covers the lobby disappearing while the guide waits on the action page, and the return to the
// same step in a new lobby.
TEST_F(GuiaFluxo, SairNaTelaDoPassoUmRetomaNelaComRetomar) {
  auto t = rodar();
  passar();
  proximo()->tocarAlvo();
  ASSERT_TRUE(esperarAte([&] { return nav.topo() && nav.topo()->nome() == "tela-acao"; }));
  // The guide is suspended at this moment. When the page closes it wakes without a lobby and must
  // end with false, leaving the stored step at 1.
  delete lobby.data();
  nav.fechar();
  EXPECT_FALSE(executar(std::move(t)));
  EXPECT_EQ(prefs().inteiro(guia::chavePasso), 1);
  // A new lobby resumes at step 1 with the greeting of a resumed tour.
  auto* novo = new LobbyFalso;
  lobby = novo;
  [[maybe_unused]] auto pagina = nav.empurrar(std::make_unique<RotaPagina>(novo, OpcoesPagina{.transicao = Transicao::nenhuma()}));
  auto t2 = rodar();
  ASSERT_TRUE(esperarAte([&] { return holofote() != nullptr; }));
  EXPECT_EQ(holofote()->indice, 1);
  // The overlay holds text keys, not translations. The greeting is put in front of the step's own
  // line, so this one-line step has two.
  EXPECT_EQ(holofote()->textos, (std::vector<QString>{"g_retomar", "g_herois"}));
  holofote()->pular();
  EXPECT_FALSE(executar(std::move(t2)));
}

TEST_F(GuiaFluxo, GuardadoTresComecaComRetomarEDoZeroIgnora) {
  // Writes the stored step by hand, as if an earlier tour had stopped at step 3.
  prefs().gravarInteiro(guia::chavePasso, 3);
  auto t = rodar();
  ASSERT_TRUE(esperarAte([&] { return holofote() != nullptr; }));
  EXPECT_EQ(holofote()->indice, 3);
  EXPECT_EQ(holofote()->textos, (std::vector<QString>{"g_retomar", "g_missoes"}));
  passar();
  ASSERT_TRUE(esperarAte([&] { return holofote() && holofote()->indice == 4; }));
  // Only the first step of a resumed tour carries the greeting; the next one has just its own two
  // lines.
  EXPECT_EQ(holofote()->textos, (std::vector<QString>{"g_jogar_1", "g_jogar_2"}));
  holofote()->pular();
  EXPECT_FALSE(executar(std::move(t)));
  prefs().gravarInteiro(guia::chavePasso, 3);
  // Starting from zero ignores the stored 3 and opens with the normal greeting of step 0.
  auto t2 = rodar(true);
  ASSERT_TRUE(esperarAte([&] { return holofote() != nullptr; }));
  EXPECT_EQ(holofote()->indice, 0);
  EXPECT_EQ(holofote()->textos, (std::vector<QString>{"g_ola_1", "g_ola_2"}));
  holofote()->pular();
  executar(std::move(t2));
  // Out of range: clamped (a stored 9 ends the tour at once and asks for the gift).
  amb.servidor.responder("POST", "/guia/concluir", Resposta::json(200, {{"lumens", 0}, {"prismas", 0}}));
  prefs().gravarInteiro(guia::chavePasso, 9);
  auto t3 = rodar();
  fecharPainelFim();
  EXPECT_TRUE(executar(std::move(t3)));
  // One request in the whole test: the two skipped tours sent none, and only the tour that started
  // past the end asked for the gift.
  EXPECT_EQ(presentes(), 1u);
}

TEST_F(GuiaFluxo, PularNoPassoDoisSemPresente) {
  auto t = rodar();
  passar();
  passar();
  ASSERT_TRUE(esperarAte([&] { return holofote() && holofote()->indice == 2; }));
  // Goes through the real skip button, where other tests call pular() directly, so the button's
  // connection is covered too.
  apoio::tocar(holofote()->findChild<ToqueVorane*>(QStringLiteral("holofote-pular")));
  EXPECT_FALSE(executar(std::move(t)));
  EXPECT_EQ(presentes(), 0u);
  // Skipping leaves the same stored marks as finishing, so the tour is not offered as unfinished;
  // only the gift request is absent.
  EXPECT_FALSE(prefs().contem(guia::chavePasso));
  EXPECT_EQ(prefs().logico(guia::chaveFim), true);
  EXPECT_TRUE(jogo.tutorialVisto);
}

TEST_F(GuiaFluxo, PresenteZeradoJaEntregueSemFesta) {
  // A null amount must count as zero, just like the 0 beside it. With nothing to give, the panel
  // shows the text for a gift already delivered and no celebration is requested.
  amb.servidor.responder("POST", "/guia/concluir", Resposta::json(200, {{"lumens", 0}, {"prismas", nullptr}}));
  auto t = guia::_premio(lobby, jogo);
  ASSERT_TRUE(esperarAte([&] { return painelFim() != nullptr; }));
  EXPECT_EQ(textoFim(), Textos("en").t("g_fim_texto_ja"));
  fecharPainelFim();
  executar(std::move(t));
  EXPECT_TRUE(festa::pedidos.empty());
  EXPECT_FALSE(prefs().contem(guia::chavePremioPendente));
}

TEST_F(GuiaFluxo, PresenteQueFalhaGuardaOPedidoERetomarReenviaUmaVez) {
  amb.servidor.responder("POST", "/guia/concluir", Resposta::json(500, {{"codigo", "falhou"}}));
  auto t = guia::_premio(lobby, jogo);
  ASSERT_TRUE(esperarAte([&] { return painelFim() != nullptr; }));
  EXPECT_EQ(textoFim(), Textos("en").t("g_fim_texto_falha"));
  // Makes sure the two keys do not share one translation, since the check above would then pass
  // even for a player told that the gift had already arrived.
  EXPECT_NE(textoFim(), Textos("en").t("g_fim_texto_ja"));
  fecharPainelFim();
  executar(std::move(t));
  // The flag is what retomarPremio looks at later; without it the failed gift would never be asked
  // for again.
  EXPECT_EQ(prefs().logico(guia::chavePremioPendente), true);
  EXPECT_TRUE(festa::pedidos.empty());
  // The next lobby entry asks again; the answer clears the flag and the gift is celebrated.
  amb.servidor.responder("POST", "/guia/concluir", Resposta::json(200, {{"lumens", 0}, {"prismas", 30}}));
  executar(guia::retomarPremio(lobby, jogo));
  // The count includes the first, failed request, so 2 means exactly one resend.
  EXPECT_EQ(presentes(), 2u);
  EXPECT_FALSE(prefs().contem(guia::chavePremioPendente));
  ASSERT_EQ(festa::pedidos.size(), 1u);
  EXPECT_EQ(festa::pedidos[0].recompensas, Json::array({{{"tipo", "prismas"}, {"qtd", 30}}}));
  executar(guia::retomarPremio(lobby, jogo));
  EXPECT_EQ(presentes(), 2u);  // nothing pending: nothing sent
}

TEST_F(GuiaFluxo, ReverTutorialFechaAsPaginasEAumentaOPedido) {
  [[maybe_unused]] auto p = nav.empurrar(std::make_unique<RotaPagina>(new QWidget, OpcoesPagina{.transicao = Transicao::nenhuma()}));
  // The counter is reached through a free function and can already have been raised by another
  // test, so only the increase is checked.
  const int antes = guia::pedidoReverGuia().valor();
  guia::pedirReverTutorial(nav.topo()->conteudo());
  ASSERT_TRUE(esperarAte([&] { return nav.rotas().size() == 1; }));
  EXPECT_EQ(guia::pedidoReverGuia().valor(), antes + 1);
}

class GuiaIdiomas : public GuiaFluxo, public ::testing::WithParamInterface<const char*> {
protected:
  // The language goes to the base constructor because locales are set there, before the lobby is
  // shown.
  GuiaIdiomas() : GuiaFluxo(GetParam()) {}
};

TEST_P(GuiaIdiomas, Retratos) {
  const QString lingua = QString::fromLatin1(GetParam());
  amb.servidor.responder("POST", "/guia/concluir", Resposta::json(200, {{"lumens", 150}, {"prismas", 0}}));
  auto t = rodar();
  for (int i = 0; i < 5; ++i) {
    HolofoteGuia* h = proximo();
    ASSERT_NE(h, nullptr);
    girar(std::chrono::milliseconds(HolofoteGuia::entradaMs + 60));  // the panel's fade has played
    // The picture is taken before any tap, so it shows the step as the player reads it; the pixel
    // check further down uses the same image.
    QImage img = apoio::salvarTela(nav, "guia", QStringLiteral("passo%1").arg(i + 1), lingua);
    // The panel and the skip button stay inside the picture and do not overlap.
    EXPECT_TRUE(QRect(0, 0, 1280, 720).contains(h->caixaPainel()));
    EXPECT_TRUE(QRect(0, 0, 1280, 720).contains(h->caixaPular()));
    EXPECT_FALSE(h->caixaPainel().intersects(h->caixaPular()));
    // A step with a target must show its bubble clear of that target. The step without one is
    // checked by a pixel at (640, 200), away from the four buttons: the lobby colour has lightness
    // 75, so the darkened pixel must be below 37.
    if (h->passo.alvo) {
      ASSERT_TRUE(h->esperandoAlvo());
      ASSERT_TRUE(h->caixaBalao().has_value());
      EXPECT_TRUE(QRect(0, 0, 1280, 720).contains(*h->caixaBalao()));
      EXPECT_FALSE(h->caixaBalao()->intersects(h->alvo()->toRect()));
      h->tocarAlvo();
      ASSERT_TRUE(esperarAte([&] { return nav.topo() && nav.topo()->nome() == "tela-acao"; }));
      nav.fechar();
    } else {
      // Darkened without a hole.
      EXPECT_LT(img.pixelColor(640, 200).lightness(), QColor(40, 70, 110).lightness() / 2);
      h->_tocarFundo();
    }
  }
  ASSERT_TRUE(esperarAte([&] { return painelFim() != nullptr; }));
  girar(20ms);
  apoio::salvarTela(nav, "guia", "fim", lingua);
  EXPECT_EQ(textoFim(), Textos(lingua).t("g_fim_texto"));
  fecharPainelFim();
  EXPECT_TRUE(executar(std::move(t)));
}

INSTANTIATE_TEST_SUITE_P(Linguas, GuiaIdiomas, ::testing::Values("pt", "en", "ja"));

// ---- Overlay ----

class Holofote : public ::testing::Test {
protected:
  // Builds a bare window with one keyed widget and no navigator or game, so the overlay is tested
  // alone. The default target is low in the 720 high window. Unlike GuiaFluxo, this fixture does
  // not turn animations off.
  explicit Holofote(QRect caixaAlvo = {100, 500, 200, 60}) {
    janela.resize(1280, 720);
    alvo = new QWidget(&janela);
    alvo->setObjectName(QStringLiteral("alvo"));
    alvo->setGeometry(caixaAlvo);
    janela.show();
  }
  // The step number serves both as index into the steps and as the position shown by the counter,
  // out of 5. The window owns the overlay. The short event loop run lets the target be measured
  // before the test reads it.
  HolofoteGuia* criar(int passo, std::vector<QString> textos, std::optional<QString> chave = QStringLiteral("alvo")) {
    auto* h = new HolofoteGuia(guia::passos()[static_cast<std::size_t>(passo)], std::move(textos), std::move(chave), passo, 5, &janela);
    h->setGeometry(janela.rect());
    h->show();
    girar(20ms);
    return h;
  }
  QWidget janela;
  QWidget* alvo;
};

TEST(HolofoteAlturas, PainelPorAlturaDaTela) {
  // The numbers fit 30 per cent of the screen height held between 112 and 150: 300 would give 90
  // and is raised, 450 gives 135, and 600 would give 180 and is cut.
  EXPECT_EQ(HolofoteGuia::alturaPainel(300), 112);
  EXPECT_EQ(HolofoteGuia::alturaPainel(450), 135);
  EXPECT_EQ(HolofoteGuia::alturaPainel(600), 150);
}

TEST_F(Holofote, DuasLinhasComAlvoBuracoSoNaSegundaBalaoSoCompleta) {
  // Takes over the animation clock, so typing and pulse move only when the test advances it.
  apoio::TempoAnimacoes tempo;
  HolofoteGuia* h = criar(4, {QStringLiteral("g_jogar_1"), QStringLiteral("g_jogar_2")});
  ASSERT_TRUE(h->alvo().has_value());
  // With 6 added on each side, 100, 500, 200 by 60 becomes 94, 494, 212 by 72.
  EXPECT_EQ(*h->alvo(), QRectF(94, 494, 212, 72));  // inflated by 6
  EXPECT_FALSE(h->buraco().has_value());
  EXPECT_FALSE(h->caixaAro().has_value());
  QImage img = h->grab().toImage();
  EXPECT_EQ(img.pixelColor(200, 530).rgba(), img.pixelColor(640, 100).rgba());  // no hole: the target darkened too
  // Kept as a baseline: the opening hole must cause a new drawing of the darkening, while the
  // pulse must not.
  const int desenhos = h->desenhosEscuro();
  h->_tocarFundo();  // completes line 1
  h->_tocarFundo();  // line 2
  EXPECT_EQ(h->linha(), 1);
  EXPECT_EQ(h->buraco(), h->alvo());
  ASSERT_TRUE(h->caixaAro().has_value());
  // The hole and ring appear as soon as the last line starts, but the bubble waits until that line
  // is fully typed.
  EXPECT_FALSE(h->caixaBalao().has_value());
  EXPECT_FALSE(h->esperandoAlvo());
  h->_tocarFundo();
  EXPECT_TRUE(h->esperandoAlvo());
  ASSERT_TRUE(h->caixaBalao().has_value());
  // The arrow invites a tap on the background, which does nothing while the target is awaited.
  EXPECT_FALSE(h->setaVisivel());
  girar(5ms);
  img = h->grab().toImage();
  EXPECT_NE(img.pixelColor(200, 530).rgba(), img.pixelColor(640, 100).rgba());  // the hole
  // The pulse moves the ring and the bubble; the darkening is not drawn again.
  const int comBuraco = h->desenhosEscuro();
  EXPECT_GT(comBuraco, desenhos);
  tempo.avancar(550ms);
  h->grab();
  EXPECT_EQ(h->desenhosEscuro(), comBuraco);
  // The background does nothing now; the target closes with "acao".
  h->_tocarFundo();
  EXPECT_FALSE(h->resultado().has_value());
  h->tocarAlvo();
  EXPECT_EQ(h->resultado(), "acao");
}

TEST_F(Holofote, OnzeUnidadesEmSeisPassos) {
  apoio::TempoAnimacoes tempo;
  // An unknown key comes back as itself: a line of exactly 11 units.
  HolofoteGuia* h = criar(0, {QStringLiteral("abcdefghijk")}, std::nullopt);
  ASSERT_EQ(h->texto().size(), 11);
  tempo.avancar(22ms);
  EXPECT_EQ(h->textoMostrado(), "ab");
  // Each 22 ms tick shows two units, so five ticks give 10 of the 11 and the sixth has a single
  // unit left.
  tempo.avancar(4 * 22ms);
  EXPECT_EQ(h->mostrados(), 10);
  EXPECT_FALSE(h->completo());
  tempo.avancar(22ms);  // the sixth tick
  EXPECT_TRUE(h->completo());
  EXPECT_TRUE(h->setaVisivel());
  h->_tocarFundo();  // no target: the last line closes with "ok"
  EXPECT_EQ(h->resultado(), "ok");
}

TEST_F(Holofote, ContadorENomeDaNarradora) {
  HolofoteGuia* h = criar(2, {QStringLiteral("g_preparar")});
  // The step index starts at zero and the counter at one, so index 2 reads as 3.
  EXPECT_EQ(h->contador(), "3/5");
  EXPECT_EQ(h->nomeNarrador(), "MIREL");
  HolofoteGuia* ultimo = criar(4, {QStringLiteral("g_jogar_2")});
  EXPECT_EQ(ultimo->contador(), "5/5");
  // Changing the locale of the open overlay must change the name at once, without building a new
  // overlay.
  ultimo->setLocale(I18nCentral::localeDe("ja"));
  EXPECT_EQ(ultimo->nomeNarrador(), "ミレル・マレ");
  ultimo->setLocale(I18nCentral::localeDe("pt"));
  EXPECT_EQ(ultimo->nomeNarrador(), "MIREL");
}

TEST_F(Holofote, AlvoMedidoDeNovoAoRedimensionar) {
  HolofoteGuia* h = criar(1, {QStringLiteral("g_herois")});
  ASSERT_TRUE(h->alvo().has_value());
  // Moving the target alone tells the overlay nothing; the resize that follows makes it measure
  // again. The new corner is 300 - 6 and 200 - 6.
  alvo->move(300, 200);
  janela.resize(1100, 700);
  h->setGeometry(janela.rect());
  ASSERT_TRUE(esperarAte([&] { return h->alvo() && h->alvo()->topLeft() == QPointF(294, 194); }));
  EXPECT_EQ(h->buraco(), h->alvo());
}

TEST_F(Holofote, SemAlvoMedivelUltimaLinhaFechaComOk) {
  // The step has a target but no widget carries this key. The overlay then behaves like a step
  // without a target, so the player is not left waiting for a control that cannot be tapped.
  HolofoteGuia* h = criar(1, {QStringLiteral("g_herois")}, QStringLiteral("nao-existe"));
  EXPECT_FALSE(h->alvo().has_value());
  EXPECT_FALSE(h->buraco().has_value());
  h->_tocarFundo();  // completes the line
  EXPECT_TRUE(h->setaVisivel());
  h->_tocarFundo();
  EXPECT_EQ(h->resultado(), "ok");
}

// One target rectangle with the placement expected for it: the overlay's low and high flags, and
// whether the bubble sits below the hole instead of above it.
struct CasoPosicao {
  QRect alvo;
  bool baixo, alto;
  bool balaoAbaixo;
};

class HolofotePosicoes : public ::testing::TestWithParam<CasoPosicao> {};

TEST_P(HolofotePosicoes, PainelPularEBalao) {
  const CasoPosicao c = GetParam();
  QWidget janela;
  janela.resize(1280, 720);
  auto* alvo = new QWidget(&janela);
  alvo->setObjectName(QStringLiteral("alvo"));
  alvo->setGeometry(c.alvo);
  janela.show();
  auto* h = new HolofoteGuia(guia::passos()[1], {QStringLiteral("g_herois")}, QStringLiteral("alvo"), 1, 5, &janela);
  h->setGeometry(janela.rect());
  h->show();
  ASSERT_TRUE(esperarAte([&] { return h->alvo().has_value(); }));
  // The step has one line, so a single tap completes it and brings out the bubble.
  h->_tocarFundo();
  ASSERT_TRUE(h->esperandoAlvo());
  EXPECT_EQ(h->baixo(), c.baixo);
  EXPECT_EQ(h->alto(), c.alto);
  // QRect::bottom() and right() give the last pixel inside the rectangle, hence the + 1 in the
  // edge checks below.
  const QRect painel = h->caixaPainel(), pular = h->caixaPular();
  EXPECT_EQ(painel.height(), 150);
  // A low target sends the panel to the top and the skip button to the bottom left. Otherwise the
  // panel stays at the bottom and the skip button on the right, at the bottom for a high target
  // and at the top for one in the middle.
  if (c.baixo) {
    EXPECT_EQ(painel.top(), 8);
    EXPECT_EQ(pular.left(), 8);
    EXPECT_EQ(pular.bottom() + 1, 720 - 4);
    EXPECT_FALSE(h->pularComGlifo());
  } else {
    EXPECT_EQ(painel.bottom() + 1, 720 - 8);
    EXPECT_EQ(pular.right() + 1, 1280 - 8);
    EXPECT_TRUE(h->pularComGlifo());
    if (c.alto) EXPECT_EQ(pular.bottom() + 1, 720 - 8);
    else EXPECT_EQ(pular.top(), 4);
  }
  ASSERT_TRUE(h->caixaBalao().has_value());
  // Above the hole the bubble starts 40 over its top: the target at y 500 has a hole from 494,
  // giving 454. The target at y 40 has a hole from 34 to 86; above it the bubble would start at
  // -6, so it goes below, at 92.
  if (c.balaoAbaixo) EXPECT_EQ(h->caixaBalao()->top(), static_cast<int>(h->buraco()->bottom() + 6));
  else EXPECT_EQ(h->caixaBalao()->top(), static_cast<int>(h->buraco()->top() - 40));
}

INSTANTIATE_TEST_SUITE_P(Casos, HolofotePosicoes,
                         ::testing::Values(CasoPosicao{{100, 500, 200, 60}, true, false, false},   // low: panel on top
                                           CasoPosicao{{1000, 100, 200, 60}, false, true, false},  // high
                                           CasoPosicao{{1000, 40, 200, 40}, false, true, true},    // within 70 of the top
                                           CasoPosicao{{500, 300, 200, 60}, false, false, false}));

}  // namespace
