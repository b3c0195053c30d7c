// The benefits strip in its lobby and shop forms, and its claim.
#include "src/widgets/beneficios_loja.hpp"

#include "apoio/ambiente_jogo.hpp"
#include "apoio/impressao.hpp"
#include "apoio/kit.hpp"
#include "apoio/tarefas.hpp"
#include "apoio/telas.hpp"
#include "src/l10n/i18n_central.hpp"
#include "src/l10n/textos.hpp"
#include "src/telas/loja/loja.hpp"
#include "ui/kit/animacoes.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/navegador.hpp"
#include "ui/kit/tema.hpp"

#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using apoio::Resposta;

namespace {

// Exercises the benefits strip against a fake game environment and server, first alone on an empty
// page and finally inside the shop page. Each test builds a Faixa, which logs a player in and
// pushes that page onto a navigator; mostrar() lays a strip on it, and the test reads the strip's
// state or taps its button. Server answers have to be registered before the tap that asks for
// them. A claim is then judged by the requests the server recorded, by the strip's busy flag and,
// for a refusal, by the text from toast().
struct Faixa {
  explicit Faixa(const char* lingua = "en") {
    animacoes::definirDesligadas(true);
    nav.resize(900, 240);
    nav.setLocale(I18nCentral::localeDe(lingua));
    pagina->setLocale(I18nCentral::localeDe(lingua));
    amb.jogo.lingua = QString::fromLatin1(lingua);
    amb.logar({{"perfil", {{"id", "j1"}}}});
    // A successful claim reads the state again through this request, and the answer repeats the
    // login's profile so the player stays the same.
    amb.servidor.responder("GET", "/estado", Resposta::json(200, {{"perfil", {{"id", "j1"}}}}));
    [[maybe_unused]] auto p = nav.empurrar(std::make_unique<RotaPagina>(pagina, OpcoesPagina{.transicao = Transicao::nenhuma()}));
    nav.show();
  }
  // Pages a test left above pagina, such as the shop opened by the compact strip, are closed
  // first. The short spin lets work queued by the closing run while amb and nav still exist, and
  // only then is the process-wide animation override removed.
  ~Faixa() {
    nav.fecharAte([this](const Rota& r) { return r.conteudo() == pagina; });
    apoio::girar(20ms);
    animacoes::definirDesligadas(std::nullopt);
  }
  // Call it once per Faixa, because a Qt widget accepts only one layout. The events are processed
  // before returning so that sizes read by the caller are the laid-out ones.
  BeneficiosLoja* mostrar(BeneficiosLoja* b) {
    auto* l = new QVBoxLayout(pagina);
    l->setContentsMargins(20, 20, 20, 20);
    // Left alignment keeps the compact strip at its own width; without it the layout would stretch
    // it across the page, as it does with the full form.
    l->addWidget(b, 0, Qt::AlignTop | (b->compacto ? Qt::AlignLeft : Qt::Alignment()));
    l->addStretch(1);
    QApplication::processEvents();
    return b;
  }
  // Gives an empty string while no toast is up, so it can be polled until the expected message
  // appears.
  QString toast() const {
    QWidget* t = componentes::toastAtual();
    if (!t) return {};
    auto textos = t->findChildren<TextoVorane*>();
    return textos.empty() ? QString() : textos[0]->texto();
  }
  // Members are destroyed in reverse order, so the navigator goes before the environment whose
  // game object the strips were given.
  apoio::AmbienteJogo amb;
  Navegador nav;
  QWidget* pagina = new QWidget;
};

}  // namespace

// Every case runs in both forms with a fresh Faixa, since the two differ in when a button exists:
// the compact one has it whenever there is something to show, the full one only when the card can
// be collected.
TEST(BeneficiosLoja, CincoCasosNasDuasFormas) {
  const Textos tx("en");
  const QString dias5 = tx.t("loja_cartao_dias", {{"n", "5"}});
  const QString banco = tx.t("loja_cofrinho_saldo", {{"n", "120"}, {"t", "600"}});
  struct Caso {
    const char* nome;
    Json mapa;
    bool vazio;
    QString resumo;
    QString rotulo;
    double fracao;
    bool barra;
    bool botaoCheio;
  };
  // The fraction is balance over ceiling, held at 1: 120 of 600 gives 0.2, while 700 of 600 gives
  // 1.0 though the text still says 700. A missing ceiling counts as 1, so a balance of 100 also
  // fills the bar.
  const std::vector<Caso> casos{
      {"nada", {{"cartao", {{"dias_restantes", 0}}}, {"cofrinho", {{"saldo", 0}}}}, true, "", "", 0, false, false},
      {"dias", {{"cartao", {{"dias_restantes", 5}}}}, false, dias5, dias5, 0, false, false},
      {"tudo", {{"cartao", {{"dias_restantes", 5}, {"coletavel", true}, {"diario", 30}}}, {"cofrinho", {{"saldo", 120}, {"teto", 600}}}}, false,
       dias5 + " • " + banco, tx.t("loja_coletar", {{"n", "30"}}), 0.2, true, true},
      {"cheio", {{"cofrinho", {{"saldo", 700}, {"teto", 600}}}}, false, tx.t("loja_cofrinho_saldo", {{"n", "700"}, {"t", "600"}}), "", 1.0, true, false},
      {"semteto", {{"cofrinho", {{"saldo", 100}}}}, false, tx.t("loja_cofrinho_saldo", {{"n", "100"}, {"t", "1"}}), "", 1.0, true, false},
  };
  for (const Caso& c : casos) {
    for (const bool compacto : {false, true}) {
      SCOPED_TRACE(std::string(c.nome) + (compacto ? " compact" : " full"));
      Faixa f;
      auto* b = f.mostrar(new BeneficiosLoja(f.amb.jogo, c.mapa, std::nullopt, compacto));
      EXPECT_EQ(b->vazio(), c.vazio);
      if (c.vazio) {
        EXPECT_EQ(b->size(), QSize(0, 0));
        EXPECT_EQ(b->botao(), nullptr);
        continue;
      }
      EXPECT_EQ(b->resumo(), c.resumo);
      // An empty rotulo in the table means that the label falls back to the summary.
      EXPECT_EQ(b->rotulo(), c.rotulo.isEmpty() ? c.resumo : c.rotulo);
      EXPECT_DOUBLE_EQ(b->fracao(), c.fracao);
      EXPECT_EQ(b->barra() != nullptr, c.barra);
      if (compacto) {
        ASSERT_NE(b->botao(), nullptr);
        EXPECT_EQ(b->botao()->params().rotulo, b->rotulo());
        EXPECT_EQ(b->width(), 210);
        if (b->barra()) {
          EXPECT_EQ(b->barra()->height(), 4);
        }
      } else {
        EXPECT_EQ(b->botao() != nullptr, c.botaoCheio);
      }
      if (std::string(c.nome) == "tudo") apoio::salvarTela(f.nav, "beneficios_loja", compacto ? "compacta" : "cheia", "en");
    }
  }
}

TEST(BeneficiosLoja, FotosNasTresLinguas) {
  const Json mapa = {{"cartao", {{"dias_restantes", 5}, {"coletavel", true}, {"diario", 30}}}, {"cofrinho", {{"saldo", 120}, {"teto", 600}}}};
  // English is left out because the "tudo" case above already saves both forms in it.
  for (const char* lingua : {"pt", "ja"})
    for (const bool compacto : {false, true}) {
      Faixa f(lingua);
      f.mostrar(new BeneficiosLoja(f.amb.jogo, mapa, std::nullopt, compacto));
      apoio::salvarTela(f.nav, "beneficios_loja", compacto ? "compacta" : "cheia", lingua);
    }
}

TEST(BeneficiosLoja, CompactaAbreAsOfertasDaLoja) {
  Faixa f;
  auto* b = f.mostrar(new BeneficiosLoja(f.amb.jogo, {{"cartao", {{"dias_restantes", 2}}}}, true));
  apoio::tocar(b->botao());
  // The top route is checked for null on each poll, and the search goes by type because the shop
  // is built by the strip and the test holds no pointer to it.
  ASSERT_TRUE(apoio::esperarAte([&] { return f.nav.topo() && f.nav.topo()->findChild<TelaLoja*>(); }));
  EXPECT_EQ(f.nav.topo()->findChild<TelaLoja*>()->aba, "ofertas");
}

TEST(BeneficiosLoja, ColetaUmaVezEsperaOEstadoEAAcao) {
  Faixa f;
  // segura() holds the answer back until liberar("coleta"), which leaves the claim in flight long
  // enough to inspect the busy state.
  f.amb.servidor.responder("POST", "/loja/cartao/coletar", Resposta::json(200, Json::object()).segura("coleta"));
  int recargas = 0;
  auto* b = f.mostrar(new BeneficiosLoja(f.amb.jogo, {{"cartao", {{"dias_restantes", 5}, {"coletavel", true}, {"diario", 30}}}},
                                         BeneficiosLoja::AcaoDepois([&recargas]() -> QCoro::Task<> {
                                           ++recargas;
                                           co_return;
                                         }),
                                         false));
  apoio::tocar(b->botao());
  // The second tap lands while the first claim is pending and must not send another request; the
  // count of one POST below proves it.
  apoio::tocar(b->botao());
  ASSERT_TRUE(f.amb.servidor.esperarSegurados(1, "coleta"));
  EXPECT_TRUE(b->coletando());
  EXPECT_TRUE(b->botao()->params().carregando);
  EXPECT_FALSE(b->botao()->ativo());
  f.amb.servidor.liberar("coleta");
  // The busy flag drops after the state refresh and the follow-up action, so the counts below can
  // be read without further waiting.
  ASSERT_TRUE(apoio::esperarAte([&] { return !b->coletando(); }));
  EXPECT_EQ(f.amb.servidor.pedidosPara("POST", "/loja/cartao/coletar").size(), 1u);
  EXPECT_EQ(f.amb.servidor.pedidosPara("POST", "/loja/cartao/coletar")[0].json(), Json::object());
  EXPECT_EQ(f.amb.servidor.pedidosPara("GET", "/estado").size(), 1u);
  EXPECT_EQ(recargas, 1);
  EXPECT_TRUE(b->botao()->ativo());
}

TEST(BeneficiosLoja, CartaoSemDiasMostradoEBotaoVolta) {
  Faixa f;
  f.amb.servidor.responder("POST", "/loja/cartao/coletar", Resposta::json(409, {{"codigo", "cartao_sem_dias"}}));
  auto* b = f.mostrar(new BeneficiosLoja(f.amb.jogo, {{"cartao", {{"dias_restantes", 1}, {"coletavel", true}}}}, std::nullopt, false));
  // Without a daily amount the label is the plain collect text, with no number in it.
  EXPECT_EQ(b->rotulo(), Textos("en").t("coletar"));
  apoio::tocar(b->botao());
  ASSERT_TRUE(apoio::esperarAte([&] { return f.toast() == Textos("en").erro("cartao_sem_dias"); }));
  ASSERT_TRUE(apoio::esperarAte([&] { return !b->coletando(); }));
  EXPECT_TRUE(b->botao()->ativo());
  // A refused claim changes nothing on the server, so no state refresh is expected.
  EXPECT_TRUE(f.amb.servidor.pedidosPara("GET", "/estado").empty());
}

TEST(BeneficiosLoja, NaLojaAColetaRecarregaOCatalogo) {
  Faixa f;
  f.nav.resize(1280, 720);
  f.amb.servidor.responder("GET", "/loja", Resposta::json(200, {{"beneficios", {{"cartao", {{"dias_restantes", 5}, {"coletavel", true}, {"diario", 30}}}}}}));
  f.amb.servidor.responder("POST", "/loja/cartao/coletar", Resposta::json(200, Json::object()));
  auto* t = new TelaLoja(f.amb.jogo);
  [[maybe_unused]] auto p = f.nav.empurrar(std::make_unique<RotaPagina>(t, OpcoesPagina{.transicao = Transicao::nenhuma()}));
  ASSERT_TRUE(apoio::esperarAte([&] { return t->corpo() && t->corpo()->findChild<BeneficiosLoja*>(); }));
  apoio::girar(20ms);
  apoio::tocar(t->corpo()->findChild<BeneficiosLoja*>()->botao());
  // One request comes from opening the page and the second from the reload that follows the claim.
  ASSERT_TRUE(apoio::esperarAte([&] { return f.amb.servidor.pedidosPara("GET", "/loja").size() == 2; }));
  EXPECT_EQ(f.amb.servidor.pedidosPara("GET", "/estado").size(), 1u);
}
