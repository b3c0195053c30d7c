// The reward celebration on the kit's animation clock: "nothing new" with counting rows, only the
// currencies that changed, no rows without both balances, a long list that scrolls under a fixed
// title and button, the burst's fixed dots, and closing before the burst ends; with pictures.
#include "src/widgets/festa.hpp"

#include "src/l10n/i18n_central.hpp"
#include "src/l10n/textos.hpp"
#include "src/widgets/recompensas.hpp"
#include "ui/kit/animacoes.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/navegador.hpp"

#include "apoio/impressao.hpp"
#include "apoio/kit.hpp"
#include "apoio/tarefas.hpp"
#include "apoio/telas.hpp"
#include "apoio/tempo_animacoes.hpp"

#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using apoio::esperarAte;

// Fixture on an animation clock that moves only through `tempo.avancar`. A test opens the panel
// over a plain home page, steps the clock, reads the panel, then taps the button. The closing
// transition also needs the clock, so the order at the end is `fechar`, `avancar`, and only then
// `executar` on the task.
class Festa : public ::testing::Test {
protected:
  explicit Festa(const char* lingua = "en") {
    nav.setLocale(I18nCentral::localeDe(lingua));
    inicio->setLocale(I18nCentral::localeDe(lingua));
    nav.resize(1280, 720);
    [[maybe_unused]] auto home = nav.empurrar(std::make_unique<RotaPagina>(inicio, OpcoesPagina{.transicao = Transicao::nenhuma()}));
    nav.show();
    // The list of requests is global; cleared here, a test can count its own.
    festa::pedidos.clear();
  }
  ~Festa() override {
    // Closes whatever a failed test left open above the home page, then steps the clock so the
    // closing can finish while `tempo` and `nav` still exist.
    nav.fecharAte([this](const Rota& r) { return r.conteudo() == inicio; });
    tempo.avancar(500ms);
  }
  // Opens the panel and lets its opening transition end.
  QCoro::Task<> abrir(Json recompensas, festa::Saldos saldos = {}) {
    auto t = festa::mostrarFesta(inicio, std::move(recompensas), QStringLiteral("You received…"), std::move(saldos));
    // A single millisecond is small enough that the counting rows still show their old value when
    // the test first looks.
    tempo.avancar(1ms);
    return t;
  }
  // Looks in the top route only and gives null once the panel is gone. `contagens` and `fechar`
  // use the result unchecked, so they need an open panel.
  QWidget* painel() const { return nav.topo() ? nav.topo()->findChild<QWidget*>(QStringLiteral("painel-festa")) : nullptr; }
  std::vector<festa::ContagemMoeda*> contagens() const {
    auto l = painel()->findChildren<festa::ContagemMoeda*>();
    return {l.begin(), l.end()};
  }
  void fechar() {
    apoio::tocar(painel()->findChild<QWidget*>(QStringLiteral("festa-oba")));
  }

  // Declared before `nav`, so the stepped clock outlives the widgets whose animations run on it.
  apoio::TempoAnimacoes tempo;
  Navegador nav;
  QWidget* inicio = new QWidget;
};

TEST_F(Festa, SemRecompensasMostraNadaNovoEAContagemDoQueMudou) {
  apoio::OuvidoSom som;
  // Lumens are 100 on both sides and get no row; prismas go from 50 to 80 and get the only one.
  auto t = abrir(Json::array(), {.antes = Json{{"lumens", 100}, {"prismas", 50}}, .depois = Json{{"lumens", 100}, {"prismas", 80}}});
  ASSERT_NE(painel(), nullptr);
  EXPECT_TRUE(som.eventos().contains("som:j7_recompensa.ogg"));
  auto* titulo = painel()->findChild<TextoVorane*>(QStringLiteral("festa-titulo"));
  EXPECT_EQ(titulo->texto(), "YOU RECEIVED…");
  ASSERT_NE(painel()->findChild<TextoVorane*>(QStringLiteral("festa-nada-novo")), nullptr);
  EXPECT_EQ(painel()->findChild<TextoVorane*>(QStringLiteral("festa-nada-novo"))->texto(), "Nothing new this time.");
  EXPECT_EQ(painel()->findChild<ListaRecompensas*>(), nullptr);
  ASSERT_EQ(contagens().size(), 1u);
  festa::ContagemMoeda* c = contagens()[0];
  EXPECT_EQ(c->mudanca.moeda, "prismas");
  EXPECT_EQ(c->textoAntigo(), "50");
  EXPECT_EQ(c->textoAtual(), "50");
  tempo.avancar(450ms);
  EXPECT_EQ(c->textoAtual(), "65");  // linear: half-way at half the time
  // Together with the 450 ms before, this passes the end of the count, and the value stops at
  // exactly 80.
  tempo.avancar(460ms);
  EXPECT_EQ(c->textoAtual(), "80");
  QImage img = apoio::salvarTela(nav, "festa", "contagem", "en");
  // The centre lies on the panel and the corner outside it; equal colours would mean that no panel
  // was drawn.
  EXPECT_NE(img.pixelColor(640, 360), img.pixelColor(5, 5));
  fechar();
  tempo.avancar(400ms);
  apoio::executar(std::move(t));
  ASSERT_EQ(festa::pedidos.size(), 1u);
}

TEST_F(Festa, SemAmbosOsSaldosNaoHaContagem) {
  // One balance after, one before, and none: a difference needs both, so no row appears, yet the
  // reward list does.
  for (const festa::Saldos& s : {festa::Saldos{.depois = Json{{"lumens", 300}}}, festa::Saldos{.antes = Json{{"lumens", 300}}},
                                 festa::Saldos{}}) {
    auto t = abrir(Json::array({{{"tipo", "lumens"}, {"qtd", 200}}}), s);
    ASSERT_NE(painel(), nullptr);
    EXPECT_TRUE(contagens().empty());
    ASSERT_NE(painel()->findChild<ListaRecompensas*>(), nullptr);
    EXPECT_EQ(painel()->findChild<ListaRecompensas*>()->chips()[0]->rotulo(), "200 Lumens");
    EXPECT_EQ(painel()->findChild<ListaRecompensas*>()->chips()[0]->icone()->width(), 30);
    fechar();
    tempo.avancar(400ms);
    apoio::executar(std::move(t));
  }
}

TEST(FestaMudancas, SoMoedasPresentesNosDoisComValoresDiferentes) {
  using S = festa::Saldos;
  EXPECT_TRUE(festa::mudancas(S{.antes = Json{{"lumens", 1}}, .depois = Json{{"lumens", 1}}}).empty());
  EXPECT_TRUE(festa::mudancas(S{.antes = Json{{"lumens", 1}}, .depois = Json{{"prismas", 2}}}).empty());
  // A number written as text is no balance, so this currency is skipped instead of being
  // converted.
  EXPECT_TRUE(festa::mudancas(S{.antes = Json{{"lumens", "1"}}, .depois = Json{{"lumens", 2}}}).empty());
  // A balance that is not an object counts as holding no currencies.
  EXPECT_TRUE(festa::mudancas(S{.antes = Json::array(), .depois = Json{{"lumens", 2}}}).empty());
  // A loss is a change too: lumens fall from 10 to 4 and are reported beside the gain of prismas.
  const auto m = festa::mudancas(S{.antes = Json{{"prismas", 5}, {"lumens", 10}}, .depois = Json{{"prismas", 9}, {"lumens", 4}}});
  ASSERT_EQ(m.size(), 2u);
  EXPECT_EQ(m[0].moeda, "lumens");  // lumens first, whatever the maps' order
  EXPECT_EQ(m[0].de, 10);
  EXPECT_EQ(m[0].para, 4);
  EXPECT_EQ(m[1].moeda, "prismas");
}

TEST_F(Festa, ListaLongaRolaComTituloEBotaoVisiveis) {
  Json muitas = Json::array();
  // Even entries are skins and odd ones lumens with differing amounts; eighty are more than the
  // window can hold, which forces the scrolling.
  for (int i = 0; i < 80; ++i) muitas.push_back({{"tipo", i % 2 ? "lumens" : "skin"}, {"id", "aegis_eclipse"}, {"qtd", 100 + i}});
  auto t = abrir(muitas, {.antes = Json{{"lumens", 1}}, .depois = Json{{"lumens", 2}}});
  // Positions are measured below, so the opening transition has to be over first.
  tempo.avancar(400ms);
  QWidget* p = painel();
  ASSERT_NE(p, nullptr);
  auto* area = p->findChild<QScrollArea*>(QStringLiteral("festa-rolagem"));
  ASSERT_NE(area, nullptr);
  EXPECT_GT(area->verticalScrollBar()->maximum(), 0);
  const QRect tela = nav.rect();
  for (QWidget* w : {static_cast<QWidget*>(p->findChild<TextoVorane*>(QStringLiteral("festa-titulo"))),
                     p->findChild<QWidget*>(QStringLiteral("festa-oba")), static_cast<QWidget*>(contagens()[0])}) {
    // Brought to navigator coordinates, because a widget's own position is relative to its parent
    // and could not be compared with the window.
    const QRect r(w->mapTo(&nav, QPoint(0, 0)), w->size());
    EXPECT_TRUE(tela.contains(r)) << r.y() << " " << r.height();
    EXPECT_TRUE(w->isVisible());
  }
  apoio::salvarTela(nav, "festa", "lista_longa", "en");
  fechar();
  tempo.avancar(400ms);
  apoio::executar(std::move(t));
}

TEST(FestaRaios, MesmosPontosACadaPinturaDoMesmoT) {
  const QSizeF caixa(448, 70);
  for (double t : {0.0, 0.3, 1.0}) {
    const auto a = festa::Raios(t).pontos(caixa);
    // A second object with the same t must give the same dots: their scatter cannot come from
    // fresh random numbers, or the burst would flicker between repaints.
    const auto b = festa::Raios(t).pontos(caixa);
    ASSERT_EQ(a.size(), 22u);
    EXPECT_EQ(a, b);
    QImage i1(448, 70, QImage::Format_ARGB32_Premultiplied), i2(448, 70, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels; without the fill the comparison of the two pictures
    // would mean nothing.
    i1.fill(Qt::transparent);
    i2.fill(Qt::transparent);
    {
      // The painters live in their own block so that they finish before the images are compared.
      QPainter p1(&i1), p2(&i2);
      festa::Raios(t).pintar(p1, caixa);
      festa::Raios(t).pintar(p2, caixa);
    }
    EXPECT_EQ(i1, i2);
  }
  // At the start every dot is at the centre, 3.5 wide and opaque; at the end 1 wide at 20 %, and
  // the burst is twice as wide as high.
  for (const auto& p : festa::Raios(0).pontos(caixa)) {
    EXPECT_EQ(p.centro, QPointF(224, 35));
    EXPECT_DOUBLE_EQ(p.raio, 3.5);
    EXPECT_DOUBLE_EQ(p.cor.alphaF(), 1.0);
  }
  const auto fim = festa::Raios(1).pontos(caixa);
  for (const auto& p : fim) {
    EXPECT_DOUBLE_EQ(p.raio, 1.0);
    EXPECT_NEAR(p.cor.alphaF(), 0.2, 0.01);
    // The reach is 0.4 × 448 + 40 = 219.2 sideways and half of that, 109.6, up or down. The box is
    // only 70 high, so the bound lets dots fly beyond it.
    EXPECT_LE(std::abs(p.centro.y() - 35), (0.4 * 448 + 40) * 0.5 + 1e-9);
  }
  // Four colours follow one another by dot index, starting with this one.
  EXPECT_EQ(fim[0].cor.rgb(), QColor::fromRgba(0xFFFFC65C).rgb());
  EXPECT_EQ(fim[1].cor.rgb(), QColor::fromRgba(0xFF27E8D2).rgb());
  EXPECT_EQ(fim[2].cor.rgb(), QColor::fromRgba(0xFFB68CFF).rgb());
  EXPECT_EQ(fim[3].cor.rgb(), QColor::fromRgba(0xFFFF4FA3).rgb());
  EXPECT_FALSE(festa::Raios(0.5).deveRepintar(festa::Raios(0.5)));
  EXPECT_TRUE(festa::Raios(0.5).deveRepintar(festa::Raios(0.4)));
}

TEST_F(Festa, FecharAos300msNaoDeixaAnimacaoViva) {
  auto t = abrir(Json::array({{{"tipo", "prismas"}, {"qtd", 10}}}));
  auto* explosao = painel()->findChild<festa::Explosao*>();
  ASSERT_NE(explosao, nullptr);
  // The guarded pointer turns null when the animation is deleted, which is what the end of the
  // test checks.
  QPointer<QVariantAnimation> controlador = explosao->controlador();
  ASSERT_NE(controlador, nullptr);
  EXPECT_EQ(controlador->state(), QAbstractAnimation::Running);
  tempo.avancar(300ms);
  EXPECT_GT(explosao->t(), 0.0);
  EXPECT_LT(explosao->t(), 1.0);
  // Read now, because the widget goes away with the panel.
  const double t300 = explosao->t();
  // Between ticks nothing changes; the burst started once.
  EXPECT_EQ(explosao->controlador(), controlador.data());
  fechar();
  tempo.avancar(400ms);
  apoio::executar(std::move(t));
  // Objects released with `deleteLater` die only when this event is delivered; sending it here
  // makes the check below certain.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(controlador.isNull());
  EXPECT_GT(t300, 300.0 / 1100.0);  // eased out: ahead of the linear value
}

class FestaIdiomas : public Festa, public ::testing::WithParamInterface<const char*> {
protected:
  // GoogleTest sets the parameter before it builds the fixture, so it can be read in the
  // constructor and handed to the base.
  FestaIdiomas() : Festa(GetParam()) {}
};

TEST_P(FestaIdiomas, Retrato) {
  // Calls the panel directly, since `abrir` has a fixed English heading and this one comes from
  // the texts of the language.
  auto t = festa::mostrarFesta(inicio,
                               Json::array({{{"tipo", "lumens"}, {"qtd", 1500}},
                                            {{"tipo", "skin"}, {"id", "vex_aurora"}},
                                            {{"tipo", "xp_passe"}, {"qtd", 120}},
                                            {{"tipo", "avatar"}, {"id", "av_lua"}},
                                            {{"tipo", "emote"}, {"id", "e1"}}}),
                               Textos(QString::fromLatin1(GetParam())).t(QStringLiteral("voce_recebeu")),
                               {.antes = Json{{"lumens", 1000}, {"prismas", 50}}, .depois = Json{{"lumens", 2500}, {"prismas", 50}}});
  // Long enough for the opening, the count and the burst of 1100 ms, so the picture shows the
  // final state.
  tempo.avancar(1200ms);
  ASSERT_NE(painel(), nullptr);
  // Prismas stay at 50, so of the two currencies only lumens get a row.
  ASSERT_EQ(contagens().size(), 1u);
  EXPECT_EQ(contagens()[0]->textoAtual(), Textos(QString::fromLatin1(GetParam())).n(2500));
  QImage img = apoio::salvarTela(nav, "festa", "recompensas", QString::fromLatin1(GetParam()));
  auto* titulo = painel()->findChild<TextoVorane*>(QStringLiteral("festa-titulo"));
  EXPECT_FALSE(titulo->texto().isEmpty());
  fechar();
  tempo.avancar(400ms);
  apoio::executar(std::move(t));
}

INSTANTIATE_TEST_SUITE_P(Linguas, FestaIdiomas, ::testing::Values("pt", "en", "ja"));

}  // namespace
