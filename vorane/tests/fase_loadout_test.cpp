// The loadout phase of hero select and its pickers, driven through hero select over a room-map
// builder, a send recorder, the loadouts service held in memory and QTest taps inside a
// navigator (the pickers are modal panels): formation, clock, reroll, swap, ready, tips,
// bubbles, the three pickers with what they send and save, and the pictures.
#include "src/partida/escolha/fase_loadout.hpp"

#include "dados/itens.hpp"
#include "src/l10n/textos.hpp"
#include "src/partida/escolha/comum.hpp"
#include "src/partida/escolha/escolha_tela.hpp"
#include "src/servicos/loadouts.hpp"
#include "src/servicos/preferencias.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/controles.hpp"
#include "ui/kit/navegador.hpp"
#include "ui/kit/tema.hpp"

#include "apoio/kit.hpp"
#include "apoio/tarefas.hpp"
#include "apoio/telas.hpp"

#include <QRegularExpression>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// Time under this clock moves only when a test changes `agora`, so the age of a chat line is
// exactly what the test adds. `real` stretches a positive wait to ten hours, so a timer that takes
// its length from here cannot fire in the middle of a test.
class RelogioManualFaseLoadout final : public Relogio {
public:
  qint64 agoraMs() const override { return agora; }
  std::chrono::milliseconds real(std::chrono::milliseconds d) const override {
    // A wait of zero or less has to stay at 0 ms: stretched as well, work that is already due
    // would hang until the test ends.
    return d.count() <= 0 ? 0ms : std::chrono::milliseconds(std::chrono::hours(10));
  }
  // Plain data member, in milliseconds, that tests read for the screen's start time and for the
  // `em` of chat lines, and raise to let time pass.
  qint64 agora = 1'700'000'000'000;
};

// A random-pick room of `n` players per team with heroes assigned; the player is slot 0.
Json sala(int n = 5, int segundos = 40) {
  // One hero for each of the ten slots of the default room. Slots 0 and 8 are both aegis, so with
  // five per team the same hero stands on both sides.
  static const char* herois[] = {"aegis", "mirel", "torvak", "vex", "kiro", "nyra", "bront", "kael", "aegis", "mirel"};
  Json r = Json::array();
  // Slots 0 to n-1 form team 0 and n to 2n-1 team 1. With n = 2 that is aegis and mirel against
  // torvak and vex.
  for (int i = 0; i < 2 * n; ++i)
    r.push_back({{"slot", i}, {"time", i < n ? 0 : 1}, {"nome", QStringLiteral("P%1").arg(i).toStdString()}, {"heroi", herois[i % 10]}});
  // 40 seconds become an `ate_ms` of 40000. Keys such as `taticas`, `ressonancias`,
  // `trocas_restantes` and `troca_de` are left out on purpose: a test that needs one adds it, and
  // the others check what happens without it.
  return {{"escolha", "aleatoria"}, {"roster", r}, {"ate_ms", segundos * 1000}};
}

// Fixture around one navigator. `criar` puts a hero select screen on it, `abrir` and `escolher`
// tap through the pickers, `enviados` records what the screen sends, and the loadouts service
// shows what was saved. The service and the screen's clock are global, so SetUp and TearDown have
// to leave them as if no test had run.
class FaseLoadoutTeste : public ::testing::Test {
protected:
  void SetUp() override {
    // The screen class holds a plain static pointer to this fixture's member, so it is set before
    // a screen exists and cleared in TearDown before the member dies.
    EscolhaTela::relogio = &relogio;
    // The sets live in a store of this test only, and the service starts afresh.
    Loadouts::i()._redefinir();
    Loadouts::i().instalar(preferencias, Relogio::sistema());
    Loadouts::i().carregarLocal();
    // Whatever the load put there is dropped, so a test starts with no sets for any hero and can
    // assert that nothing was saved.
    Loadouts::i().herois.clear();
    nav.resize(1280, 720);
    nav.show();
    // Taps and `isVisible` checks depend on a window that is really on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&nav));
  }
  void TearDown() override {
    while (nav.rotas().size() > 1) nav.fechar();
    // Lets work queued by the closing panels run while the manual clock is still installed.
    apoio::girar(5ms);
    EscolhaTela::relogio = nullptr;
    Loadouts::i()._redefinir();
  }

  // Replaces the current screen by a new one for room `s`. A test may call it several times;
  // references taken from the earlier screen, such as `membros()`, must not be used afterwards.
  EscolhaTela& criar(Json s, const char* lingua = "pt", std::vector<Json> chat = {}, std::function<void()> sair = {}) {
    nav.setLocale(QLocale(QString::fromLatin1(lingua)));
    while (nav.rotas().size() > 0) {
      // `fechar` can refuse to close a route. Without this way out the loop would spin forever on
      // a route that stays.
      if (!nav.fechar()) break;
      apoio::girar(2ms);
    }
    auto* t = new EscolhaTela(std::move(s), 0, [this](const Json& m) { enviados.push_back(m); }, relogio.agora, std::move(chat),
                              std::move(sair));
    tela = t;
    // The result of the page is stored and not awaited, as the page stays open for the whole test.
    primeira = nav.empurrar(std::make_unique<RotaPagina>(t, OpcoesPagina{.transicao = Transicao::nenhuma()}));
    apoio::girar(10ms);
    t->reconstruir();
    // Messages sent while the screen was being built are dropped, so the exact comparisons in the
    // tests see only what their own taps cause.
    enviados.clear();
    return *t;
  }
  // Dereferences twice without a check: `criar` must have run, and the screen must still have its
  // loadout phase.
  FaseLoadout& fase() { return *tela->fase(); }
  std::vector<std::string> tipos() const {
    std::vector<std::string> r;
    // Keeps the order of sending; a message without "t" shows up as an empty string instead of
    // throwing.
    for (const auto& m : enviados) r.push_back(m.value("t", std::string()));
    return r;
  }
  // Taps a control and lets the panel it opens appear.
  void abrir(QWidget* w) {
    // A fatal assertion leaves only this helper. The calling test goes on, so it needs its own
    // check before it uses what the panel should contain.
    ASSERT_NE(w, nullptr);
    apoio::tocar(w);
    apoio::girar(20ms);
  }
  template <typename T = QWidget>
  T* noPainel(const QString& nome) {
    // The search covers the whole navigator, not just the top panel, and gives null when nothing
    // has that name and type.
    return nav.findChild<T*>(nome);
  }
  void escolher(const QString& nome) {
    auto* w = noPainel<QWidget>(nome);
    ASSERT_NE(w, nullptr) << nome.toStdString();
    apoio::tocar(w);
    apoio::girar(20ms);
  }
  // Counts by the prefix of the object name, which the rows of the spark and resonance pickers
  // share; the set picker's rows begin with "conjunto-" and are not counted.
  int opcoes() { return static_cast<int>(nav.findChildren<LinhaVorane*>(QRegularExpression("^opcao-")).size()); }
  const ConjuntoLoadout* ativo(const QString& heroi) {
    // The returned pointer leads into this static copy, which the next call overwrites. Tests
    // therefore fetch it again after each change instead of keeping an old one.
    static std::optional<ConjuntoLoadout> guardado;
    guardado = Loadouts::i().ativo(heroi);
    return guardado ? &*guardado : nullptr;
  }

  RelogioManualFaseLoadout relogio;
  PreferenciasMemoria preferencias;
  // Declared before `nav`, so it is built earlier and destroyed later: the navigator lives its
  // whole life under it.
  apoio::SemAnimacoes semAnimacoes;
  Navegador nav;
  // Turns null by itself when the navigator deletes the screen, as happens when `criar` replaces
  // it.
  QPointer<EscolhaTela> tela;
  QCoro::Task<std::optional<std::any>> primeira;
  std::vector<Json> enviados;
};

// ---- Formation, clock, reroll, swap, ready, tips ----

TEST_F(FaseLoadoutTeste, FormacaoComCincoEDoisMembros) {
  auto& t = criar(sala(5));
  ASSERT_TRUE(t.preparoVista()->isVisible());
  const auto& m = fase().membros();
  ASSERT_EQ(m.size(), 5u);
  // The own player goes in after half of the teammates: four teammates give two before and two
  // after, hence 1, 2, 0, 3, 4.
  const auto ordem = FaseLoadout::formacao(fase().params().equipe, 0);
  std::vector<int> vistos;
  for (const auto& j : ordem) vistos.push_back(j["slot"].get<int>());
  EXPECT_EQ(vistos, (std::vector<int>{1, 2, 0, 3, 4})) << "the own player stands third";
  EXPECT_TRUE(m[2]->destaque());
  EXPECT_NEAR(double(m[2]->width()) / m[1]->width(), 1.4, 0.03) << "a share of 14 against 10";
  EXPECT_EQ(m.front()->x(), 0);
  // `QRect::right()` is the last pixel inside, one less than x plus width, so 1 is added to get
  // the edge.
  EXPECT_NEAR(m.back()->geometry().right() + 1, fase().formacaoVista()->width(), 1) << "the row spans the width";

  auto& d = criar(sala(2));
  const auto& m2 = fase().membros();
  ASSERT_EQ(m2.size(), 2u);
  EXPECT_TRUE(m2[0]->destaque()) << "half of one teammate rounded down is none: the own player stands first";
  const double h = fase().formacaoVista()->height();
  const double largura = m2[0]->width() + m2[1]->width();
  // Each member takes 0.7 of the height and the row is at least 150 wide. The slack of 2 covers
  // rounding two widths to whole pixels.
  EXPECT_NEAR(largura, std::max(150.0, 0.7 * h * 2), 2);
  EXPECT_NEAR(m2[0]->x() + largura / 2, fase().formacaoVista()->width() / 2.0, 2) << "centred";
  (void)d;
  // 0.7 × 100 for one member is 70, which is raised to the minimum of 150.
  EXPECT_EQ(FaseLoadout::larguraFormacao(1, 800, 100), 150);
  // 0.7 × 400 × 2 is 560, cut down to the 120 available.
  EXPECT_EQ(FaseLoadout::larguraFormacao(2, 120, 400), 120) << "never wider than the space";
  // From three members on the row takes the full space: the share by height would be just 210.
  EXPECT_EQ(FaseLoadout::larguraFormacao(3, 800, 100), 800);
}

TEST_F(FaseLoadoutTeste, RelogioOuroVermelhoEMinutos) {
  struct Caso {
    int s;
    QString texto;
    QRgb cor;
  };
  // 6 and 5 sit on either side of the colour change: red begins at five seconds, and zero is still
  // red. 150 checks the split into minutes and seconds.
  for (const Caso& c : {Caso{6, "00:06", tema::cores::ouro}, Caso{5, "00:05", tema::cores::erro},
                        Caso{150, "02:30", tema::cores::ouro}, Caso{0, "00:00", tema::cores::erro}}) {
    criar(sala(5, c.s));
    EXPECT_EQ(fase().params().segundos, c.s);
    EXPECT_EQ(FaseLoadout::textoRelogio(c.s), c.texto);
    EXPECT_EQ(fase().corRelogio(), QColor::fromRgba(c.cor)) << c.s;
    // The accessible name carries the bare number of seconds, so 150 is read as "150" and not as
    // "02:30".
    EXPECT_EQ(fase().relogio()->accessibleName(), QStringLiteral("Prepare seu loadout!: ") + QString::number(c.s));
  }
  // 16 × 60 + 39 = 999.
  EXPECT_EQ(FaseLoadout::textoRelogio(999), "16:39");
}

// Two regimes: a room without `trocas_restantes` grants one reroll, locked here at the press,
// while a room with a count leaves the button open until the count it sends is 0.
TEST_F(FaseLoadoutTeste, RerrolarSemContagemUmaVezComContagemAteZero) {
  auto& t = criar(sala());
  EXPECT_EQ(fase().botaoRerrolar()->params().rotulo, "SORTEAR DE NOVO");
  EXPECT_FALSE(fase().iconeTroca()->isVisible()) << "no swap without a count";
  apoio::tocar(fase().botaoRerrolar());
  EXPECT_EQ(tipos(), (std::vector<std::string>{"rerrolar"}));
  EXPECT_FALSE(fase().botaoRerrolar()->ativo());
  Json s = sala();
  s["roster"][0]["heroi"] = "mirel";  // the new hero
  // The same screen receives the new hero. The lock has to survive this update, or the player
  // could reroll again after each answer.
  t.definir(s, 0, relogio.agora, {});
  EXPECT_FALSE(fase().botaoRerrolar()->ativo()) << "once for the whole phase";

  Json com = sala();
  com["trocas_restantes"] = 2;
  auto& c = criar(com);
  EXPECT_EQ(fase().botaoRerrolar()->params().rotulo, "SORTEAR DE NOVO · 2");
  apoio::tocar(fase().botaoRerrolar());
  // The room has sent no new count between the two presses and both still go out; the press itself
  // does not lock the button in this regime.
  apoio::tocar(fase().botaoRerrolar());
  EXPECT_EQ(tipos(), (std::vector<std::string>{"rerrolar", "rerrolar"}));
  com["trocas_restantes"] = 0;
  c.definir(com, 0, relogio.agora, {});
  EXPECT_EQ(fase().botaoRerrolar()->params().rotulo, "SORTEAR DE NOVO · 0");
  EXPECT_FALSE(fase().botaoRerrolar()->ativo());
  // Outside random picks there is no reroll.
  Json livre = sala();
  livre["escolha"] = "livre";
  for (auto& j : livre["roster"]) j["travado"] = true;
  criar(livre);
  EXPECT_FALSE(fase().botaoRerrolar()->isVisible());
}

TEST_F(FaseLoadoutTeste, TrocaOferecidaFicaOuroEAceitaComOSlot) {
  Json s = sala();
  s["trocas_restantes"] = 1;
  criar(s);
  EXPECT_TRUE(fase().iconeTroca()->isVisible());
  EXPECT_EQ(fase().iconeTroca()->paramsIcone().cor, QColor::fromRgba(tema::cores::acento));
  // Slot 3 offers a swap to the player. The offer alone turns the icon from accent to gold, before
  // the panel is opened.
  s["troca_de"] = Json::array({3});
  tela->definir(s, 0, relogio.agora, {});
  EXPECT_EQ(fase().iconeTroca()->paramsIcone().cor, QColor::fromRgba(tema::cores::ouro));
  abrir(fase().iconeTroca());
  auto* oferta = noPainel<BotaoVorane>("troca-3");
  auto* outro = noPainel<BotaoVorane>("troca-1");
  ASSERT_NE(oferta, nullptr);
  ASSERT_NE(outro, nullptr);
  // Four buttons for a team of five: the own slot gets none.
  EXPECT_EQ(nav.findChildren<BotaoVorane*>(QRegularExpression("^troca-")).size(), 4);
  EXPECT_EQ(oferta->params().sub, "Aceitar troca");
  EXPECT_EQ(oferta->params().estilo, EstiloBotao::ouro);
  EXPECT_EQ(outro->params().estilo, EstiloBotao::secundario);
  EXPECT_TRUE(outro->params().sub.isEmpty());
  EXPECT_EQ(oferta->params().rotulo, "P3 · " + escolha::em(herois::heroiPorId("vex").nome, "pt"));
  apoio::tocar(oferta);
  apoio::girar(20ms);
  ASSERT_EQ(enviados.size(), 1u);
  EXPECT_EQ(enviados[0], (Json{{"t", "trocar_aliado"}, {"slot", 3}}));
  EXPECT_EQ(nav.rotas().size(), 1u) << "the panel closed";
}

// Ready has two sources. A press here locks the reroll and hides the swap as well; the mark from
// the room changes only the ready button.
TEST_F(FaseLoadoutTeste, ProntoSoIdaEMarcaDaSalaNaoTravaORestante) {
  Json s = sala();
  s["trocas_restantes"] = 2;
  criar(s);
  EXPECT_EQ(fase().botaoPronto()->params().rotulo, "Pronto!");
  apoio::tocar(fase().botaoPronto());
  EXPECT_EQ(tipos(), (std::vector<std::string>{"pronto_loadout"}));
  EXPECT_EQ(fase().botaoPronto()->params().rotulo, "Pronto ✓");
  EXPECT_FALSE(fase().botaoPronto()->ativo());
  EXPECT_FALSE(fase().botaoRerrolar()->ativo());
  EXPECT_FALSE(fase().iconeTroca()->isVisible());
  apoio::tocar(fase().botaoPronto());
  EXPECT_EQ(enviados.size(), 1u) << "no way back";

  s["roster"][0]["pronto"] = true;  // the room says ready without a press here
  // A new screen is needed, because the press above would otherwise still count and hide the
  // difference.
  criar(s);
  EXPECT_EQ(fase().botaoPronto()->params().rotulo, "Pronto ✓");
  EXPECT_FALSE(fase().botaoPronto()->ativo());
  EXPECT_TRUE(fase().botaoRerrolar()->ativo());
  EXPECT_TRUE(fase().iconeTroca()->isVisible());
}

TEST_F(FaseLoadoutTeste, DicasAbremFechamETrocam) {
  criar(sala());
  EXPECT_FALSE(fase().dica()->isVisible());
  apoio::tocar(fase().skill(1));
  EXPECT_EQ(fase().dicaAberta(), "s1");
  EXPECT_TRUE(fase().dica()->isVisible());
  EXPECT_EQ(fase().skill(1)->params().selecionado, true);
  EXPECT_EQ(fase().dicaRotulo()->texto(), "HABILIDADE 1 · Recarga 12 s") << "aegis's first skill";
  apoio::tocar(fase().skill(1));
  EXPECT_FALSE(fase().dicaAberta());
  EXPECT_FALSE(fase().dica()->isVisible());
  apoio::tocar(fase().skill(1));
  // Tapping another skill moves the open tip straight to it; only a second tap on the same skill
  // closes it.
  apoio::tocar(fase().skill(2));
  EXPECT_EQ(fase().dicaAberta(), "s2");
  apoio::tocar(fase().skill(0));
  EXPECT_EQ(fase().dicaRotulo()->texto(), "PASSIVA") << "the passive has no cooldown";
  auto* fechar = fase().dica()->findChild<IconeToque*>("fechar-dica");
  ASSERT_NE(fechar, nullptr);
  apoio::tocar(fechar);
  EXPECT_FALSE(fase().dicaAberta());
  EXPECT_TRUE(enviados.empty());
  EXPECT_EQ(FaseLoadout::textoRecarga(12), "12");
  EXPECT_EQ(FaseLoadout::textoRecarga(7.5), "7.5");
}

TEST_F(FaseLoadoutTeste, AliadoSemHeroiEBalaoPor4500ms) {
  Json s = sala();
  // Slot 1 stands first in the formation, so the teammate without a hero is `m[0]`, and slot 2,
  // who speaks, is `m[1]`.
  s["roster"][1].erase("heroi");
  std::vector<Json> chat = {{{"slot", 2}, {"nome", "P2"}, {"frase", "vou_meio"}, {"em", relogio.agora}}};
  auto& t = criar(s, "pt", chat);
  const auto& m = fase().membros();
  ASSERT_EQ(m.size(), 5u);
  EXPECT_TRUE(m[0]->chave().isEmpty());
  EXPECT_EQ(m[0]->figura(), nullptr) << "a \"?\" stands there";
  EXPECT_EQ(m[0]->linhaNome(), "Selecionando…");
  EXPECT_EQ(m[1]->chave(), "empetorvak");
  EXPECT_TRUE(m[1]->balao()->isVisible());
  EXPECT_FALSE(m[1]->balao()->texto().isEmpty());
  // 4400 ms is within the 4500 ms of a bubble; the 200 added below make 4600 and end it. The
  // screen has to be rebuilt each time, since moving the manual clock notifies nobody.
  relogio.agora += 4400;
  t.reconstruir();
  EXPECT_TRUE(m[1]->balao()->isVisible());
  relogio.agora += 200;
  t.reconstruir();
  EXPECT_FALSE(m[1]->balao()->isVisible());
}

TEST_F(FaseLoadoutTeste, VoltarSoComSaida) {
  criar(sala());
  // Without an exit callback the button is not created at all, unlike the reroll button, which
  // exists but stays hidden.
  EXPECT_EQ(fase().botaoVoltar(), nullptr);
  int saidas = 0;
  criar(sala(), "pt", {}, [&] { ++saidas; });
  ASSERT_NE(fase().botaoVoltar(), nullptr);
  apoio::tocar(fase().botaoVoltar());
  EXPECT_EQ(saidas, 1);
}

// ---- Pickers ----

TEST_F(FaseLoadoutTeste, TaticasSemQuartaMostraATerceiraSkillEEgideEnviaDuas) {
  Json s = sala();
  // Tactics add the third skill as a choice beside the six sparks, which makes the seven options
  // counted below.
  s["taticas"] = true;
  criar(s);
  const HeroiDef& h = herois::heroiPorId("aegis");
  EXPECT_EQ(fase().seletorCentelha()->params().rotulo, "4ª ação: " + escolha::em(h.s3.nome, "pt"));
  abrir(fase().seletorCentelha());
  EXPECT_EQ(opcoes(), 7);
  escolher("opcao-egide");
  // Picking a spark here takes two messages: which spark it is, then that the fourth action is the
  // spark and not the third skill.
  ASSERT_EQ(enviados.size(), 2u);
  EXPECT_EQ(enviados[0], (Json{{"t", "spell"}, {"id", "egide"}}));
  EXPECT_EQ(enviados[1], (Json{{"t", "quarta"}, {"k", "spell"}}));
  // The hero had no sets, so the choice also created one and made it active.
  const auto* a = ativo("aegis");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->centelha, "egide");
  EXPECT_EQ(a->quarta, "spell");
  ASSERT_NE(componentes::toastAtual(), nullptr);
  EXPECT_EQ(componentes::toastAtual()->accessibleName(), Textos("pt").t("es_build_salva"));

  // The first option is the third skill: only "quarta" goes, the spark stays.
  enviados.clear();
  abrir(fase().seletorCentelha());
  escolher("opcao-s3");
  EXPECT_EQ(enviados, (std::vector<Json>{{{"t", "quarta"}, {"k", "s3"}}}));
  a = ativo("aegis");
  EXPECT_EQ(a->quarta, "s3");
  EXPECT_EQ(a->centelha, "egide");
}

TEST_F(FaseLoadoutTeste, SemTaticasSeisCentelhasSoSpell) {
  criar(sala());
  // Only the text before the first colon is compared, so the check does not depend on which spark
  // is shown.
  EXPECT_EQ(fase().seletorCentelha()->params().rotulo.section(':', 0, 0), "Centelha");
  abrir(fase().seletorCentelha());
  EXPECT_EQ(opcoes(), 6);
  for (const CentelhaDef& c : itens::tabelaCentelhas)
    EXPECT_NE(noPainel<QWidget>(QStringLiteral("opcao-") + QString::fromUtf8(c.id.data(), c.id.size())), nullptr);
  escolher("opcao-ceifa");
  EXPECT_EQ(enviados, (std::vector<Json>{{{"t", "spell"}, {"id", "ceifa"}}}));
}

TEST_F(FaseLoadoutTeste, QuatroRessonanciasEDepoisDoProntoSoARessonancia) {
  criar(sala());
  apoio::tocar(fase().botaoPronto());
  // Drops the ready message, so the empty check below speaks of the spark choice alone.
  enviados.clear();
  // After ready a spark choice does nothing.
  abrir(fase().seletorCentelha());
  escolher("opcao-ceifa");
  EXPECT_TRUE(enviados.empty());
  EXPECT_EQ(ativo("aegis"), nullptr);
  // A resonance choice is still sent and saved.
  abrir(fase().seletorRessonancia());
  const auto linhas = nav.findChildren<LinhaVorane*>(QRegularExpression("^opcao-"));
  ASSERT_EQ(linhas.size(), 4);
  // The row name joins resonance and talent with "|"; one tap sets both.
  EXPECT_EQ(linhas[0]->objectName(), "opcao-assalto|implacavel");
  EXPECT_EQ(linhas[3]->objectName(), "opcao-arcana|fluxo");
  escolher("opcao-assalto|implacavel");
  EXPECT_EQ(enviados, (std::vector<Json>{{{"t", "ress"}, {"id", "assalto"}, {"talento", "implacavel"}}}));
  EXPECT_EQ(fase().ressMostrada(), "assalto");
  EXPECT_EQ(fase().talentoMostrado(), "implacavel");
  const auto* a = ativo("aegis");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->ress, "assalto");
  EXPECT_EQ(a->talento, "implacavel");
}

TEST_F(FaseLoadoutTeste, ConjuntoComRessonanciaNaoLiberadaNaoEnviaRess) {
  const HeroiDef& h = herois::heroiPorId("aegis");
  ConjuntoLoadout c = ConjuntoLoadout::recomendado(h).copia("c1");
  c.nome = "";
  c.centelha = "ceifa";
  c.ress = "bastiao";  // not allowed in this room
  c.talento = "vigor";
  // The unknown id sits in the middle to show that it keeps its place: the third item must not
  // slide into the second square.
  c.itens = {"grevas_runicas", "nao_existe", "couraca_solar"};
  ConjuntoLoadout outro = ConjuntoLoadout::recomendado(h).copia("c0");
  outro.nome = "Meu";
  Loadouts::i().herois["aegis"] = LoadoutHeroi{.ativo = "c1", .conjuntos = {outro, c}};
  Json s = sala();
  s["taticas"] = true;
  criar(s);
  EXPECT_EQ(fase().nomeConjunto(), "Conjunto 2") << "an empty name at position 2";
  EXPECT_EQ(fase().ressMostrada(), "bastiao") << "the hero's default, as the set's is not allowed";
  const auto q = fase().quadradosItens();
  // Six squares whatever the length of the list; those past its end are empty, like the one of the
  // unknown item.
  ASSERT_EQ(q.size(), 6u);
  EXPECT_EQ(q[0], "grevas_runicas");
  EXPECT_EQ(q[1], std::nullopt) << "an unknown item leaves an empty square";
  EXPECT_EQ(q[2], "couraca_solar");
  EXPECT_EQ(q[3], std::nullopt);
  // Two known items give one separator, so the unknown one is skipped in the text.
  EXPECT_EQ(FaseLoadout::descricao(c, "pt").count(" · "), 1);
  EXPECT_EQ(FaseLoadout::descricao(ConjuntoLoadout::recomendado(h), "pt").count(" · "), 2) << "three names at most";
  abrir(fase().botaoConjunto());
  // Row names count from zero, while the shown name counts from one: "conjunto-1" is "Conjunto 2".
  escolher("conjunto-1");
  EXPECT_EQ(enviados, (std::vector<Json>{{{"t", "spell"}, {"id", "ceifa"}}, {{"t", "quarta"}, {"k", "s3"}}}));
}

TEST_F(FaseLoadoutTeste, CincoConjuntosSemAtivoEnviaNaoGuardaEAvisa) {
  const HeroiDef& h = herois::heroiPorId("aegis");
  LoadoutHeroi cheio;
  // Five sets and no `ativo`: there is no active set to change and no room for another, so the
  // choice goes to the room but is not stored.
  for (int i = 0; i < 5; ++i) cheio.conjuntos.push_back(ConjuntoLoadout::recomendado(h).copia(QStringLiteral("c%1").arg(i)));
  Loadouts::i().herois["aegis"] = cheio;
  criar(sala());
  abrir(fase().seletorCentelha());
  escolher("opcao-ceifa");
  EXPECT_EQ(enviados, (std::vector<Json>{{{"t", "spell"}, {"id", "ceifa"}}}));
  EXPECT_EQ(Loadouts::i().herois["aegis"], cheio) << "nothing saved";
  ASSERT_NE(componentes::toastAtual(), nullptr);
  EXPECT_EQ(componentes::toastAtual()->accessibleName(), Textos("pt").t("es_build_cheia"));
}

TEST_F(FaseLoadoutTeste, SemConjuntosRecomendadoEDica) {
  Json s = sala();
  // This room allows the resonance of the recommended set, so a third message, "ress", follows the
  // spark and the fourth action.
  s["ressonancias"] = Json::array({"bastiao", "assalto"});
  s["taticas"] = true;
  criar(s);
  EXPECT_EQ(fase().botaoConjunto()->params().rotulo, "Conjunto: Recomendado");
  abrir(fase().botaoConjunto());
  auto* rec = noPainel<LinhaVorane>("conjunto-recomendado");
  ASSERT_NE(rec, nullptr);
  EXPECT_TRUE(rec->params().selecionada);
  ASSERT_NE(noPainel<TextoVorane>("dica-loadouts"), nullptr);
  EXPECT_EQ(noPainel<TextoVorane>("dica-loadouts")->texto(), Textos("pt").t("es_dica_loadouts"));
  escolher("conjunto-recomendado");
  EXPECT_EQ(enviados, (std::vector<Json>{{{"t", "spell"}, {"id", "egide"}},
                                         {{"t", "quarta"}, {"k", "s3"}},
                                         {{"t", "ress"}, {"id", "bastiao"}, {"talento", "muralha"}}}));
  EXPECT_TRUE(Loadouts::i().herois.empty()) << "the set picker saves nothing for a hero without sets";
}

TEST_F(FaseLoadoutTeste, EscolhaDeConjuntoTardiaSoAtivaEPainelFechadoNaoMuda) {
  const HeroiDef& h = herois::heroiPorId("aegis");
  ConjuntoLoadout c = ConjuntoLoadout::recomendado(h).copia("c1");
  c.centelha = "ceifa";
  // The hero has a set but none is active, so an unwanted activation by a dismissed picker would
  // show.
  Loadouts::i().herois["aegis"] = LoadoutHeroi{.conjuntos = {c}};
  auto& t = criar(sala());
  // A dismissed picker changes nothing.
  for (QWidget* seletor : {static_cast<QWidget*>(fase().botaoConjunto()), static_cast<QWidget*>(fase().seletorCentelha()),
                           static_cast<QWidget*>(fase().seletorRessonancia())}) {
    abrir(seletor);
    // The page plus the open panel; this proves that there is something to dismiss.
    ASSERT_EQ(nav.rotas().size(), 2u);
    nav.fechar();
    apoio::girar(20ms);
  }
  EXPECT_TRUE(enviados.empty());
  EXPECT_FALSE(Loadouts::i().herois["aegis"].ativo);
  EXPECT_FALSE(fase().ressEscolhida());
  // The phase leaves the screen while the set picker is open.
  abrir(fase().botaoConjunto());
  Json s = sala();
  s["roster"][0].erase("heroi");
  // Without a hero of the own player the loadout phase goes, while its picker stays open above.
  // The tap that follows must still save but no longer send.
  t.definir(s, 0, relogio.agora, {});
  EXPECT_FALSE(t.preparoVista()->isVisible());
  escolher("conjunto-0");
  EXPECT_TRUE(enviados.empty()) << "nothing reaches the next phase";
  EXPECT_EQ(Loadouts::i().herois["aegis"].ativo, "c1") << "the set still becomes the active one";
}

// ---- Pictures ----

TEST_F(FaseLoadoutTeste, Imagens) {
  for (const char* lingua : {"pt", "en", "ja"}) {
    Json s = sala();
    s["trocas_restantes"] = 2;
    s["troca_de"] = Json::array({3});
    s["roster"][0]["spell"] = "egide";
    s["roster"][0]["skin"] = "aegis_sol";
    std::vector<Json> chat = {{{"slot", 1}, {"nome", "P1"}, {"frase", "vou_meio"}, {"em", relogio.agora}}};
    criar(s, lingua, chat);
    apoio::tocar(fase().skill(1));
    QImage img = apoio::salvarTela(nav, "escolha_loadout", "tip", lingua);
    EXPECT_FALSE(img.isNull());
    abrir(fase().iconeTroca());
    apoio::salvarTela(nav, "escolha_loadout", "troca", lingua);
    // Closed before the next seletor is tapped, as an open modal panel would lie over it.
    nav.fechar();
    apoio::girar(20ms);
    for (auto [nome, seletor] : {std::pair{"conjunto", static_cast<QWidget*>(fase().botaoConjunto())},
                                 std::pair{"centelha", static_cast<QWidget*>(fase().seletorCentelha())},
                                 std::pair{"ressonancia", static_cast<QWidget*>(fase().seletorRessonancia())}}) {
      abrir(seletor);
      apoio::salvarTela(nav, "escolha_loadout_pickers", nome, lingua);
      nav.fechar();
      apoio::girar(20ms);
    }
  }
}

}  // namespace
