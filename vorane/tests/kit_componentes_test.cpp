#include "src/api.hpp"
#include "src/l10n/textos.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/navegador.hpp"

#include "apoio/ambiente_api.hpp"
#include "apoio/kit.hpp"
#include "apoio/tarefas.hpp"

#include <QLocale>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <cmath>

namespace {
using namespace std::chrono_literals;

std::exception_ptr falhaKitComponentes(QString codigo, int status, Json corpo = Json::object()) {
  return std::make_exception_ptr(ApiErro(std::move(codigo), status, std::move(corpo)));
}
}  // namespace

TEST(KitComponentes, MensagemDeErroSegueAsRegrasEmOrdem) {
  const Textos tx = Textos::de(QLocale(QStringLiteral("pt_BR")));
  EXPECT_EQ(componentes::textoErro(tx, falhaKitComponentes("x", 403, {{"conduta_auto", Json::object()}, {"mensagem", "<b>Pare</b>"}})),
            QStringLiteral("<b>Pare</b>"));
  EXPECT_EQ(componentes::textoErro(tx, falhaKitComponentes("x", 403, {{"conduta_auto", Json::object()}})), tx.erro("x"));
  EXPECT_EQ(componentes::textoErro(tx, falhaKitComponentes("codigo_que_nao_existe", 400)), tx.erro("generico"));
  EXPECT_EQ(componentes::textoErro(tx, std::make_exception_ptr(std::runtime_error("?"))), tx.erro("generico"));
  EXPECT_EQ(componentes::textoErro(tx, falhaKitComponentes("grupo_nao_pronto", 409, {{"nome", ""}})), tx.erro("grupo_nao_pronto"));
}

TEST(KitComponentes, SeloEBarraLimitamSeusValores) {
  EXPECT_EQ(Selo::texto(100), QStringLiteral("99+"));
  EXPECT_EQ(Selo::texto(99), QStringLiteral("99"));
  EXPECT_EQ(Selo::texto(0), QString());
  EXPECT_EQ(BarraProgresso::fracao(1.7), 1.0);
  EXPECT_EQ(BarraProgresso::fracao(std::nan("")), 0.0);
}

// ---- The loader against the fake game server, and the error banner ----

namespace {

// A first page in a navigator window, in Portuguese, for the kit's elements that need one.
struct PaginaNavegador {
  apoio::SemAnimacoes semMovimento;
  Navegador nav;
  QWidget* pagina = new QWidget;
  QCoro::Task<std::optional<std::any>> primeira;
  PaginaNavegador() {
    nav.setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    nav.resize(640, 480);
    nav.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&nav));
    primeira = nav.empurrar(std::make_unique<RotaPagina>(pagina, OpcoesPagina{.transicao = Transicao::nenhuma()}));
    auto* l = new QVBoxLayout(pagina);
    l->setContentsMargins(0, 0, 0, 0);
    apoio::girar(10ms);
  }
};

}  // namespace

TEST(KitComponentes, CarregaApiCarregaFalhaComAMensagemETentaDeNovo) {
  apoio::AmbienteApi amb;
  PaginaNavegador p;
  const Textos tx = Textos::de(p.pagina);
  amb.servidor.responderUmaVez("GET", "/loja", apoio::Resposta::json(409, {{"ok", false}, {"codigo", "grupo_nao_pronto"}}).segura("1"));
  amb.servidor.responder("GET", "/loja", apoio::Resposta::json(200, {{"ok", true}, {"itens", 3}}).segura("2"));
  int construcoes = 0;
  auto* carrega = new CarregaApi({.carregar = [&amb] { return amb.api.get("/loja"); },
                                  .construir = [&](QWidget*, const Json& dados, std::function<void()>) -> QWidget* {
                                    ++construcoes;
                                    auto* t = new TextoVorane(QString::number(dados["itens"].get<int>()), tema::corpoEstilo(14));
                                    t->setObjectName("conteudo");
                                    return t;
                                  }});
  p.pagina->layout()->addWidget(carrega);
  // Loading: the spinner of 40.
  ASSERT_TRUE(amb.servidor.esperarSegurados(1, "1"));
  auto* giro = qobject_cast<Carregando*>(carrega->vista());
  ASSERT_NE(giro, nullptr);
  EXPECT_EQ(giro->params().tamanho, 40);

  // The failure: the error state with the code's own text and a retry button.
  amb.servidor.liberar("1");
  ASSERT_TRUE(apoio::esperarAte([&] { return qobject_cast<EstadoErro*>(carrega->vista()) != nullptr; }));
  auto* erro = qobject_cast<EstadoErro*>(carrega->vista());
  EXPECT_EQ(erro->texto(), tx.erro("grupo_nao_pronto"));
  EXPECT_NE(erro->texto(), tx.erro("generico"));
  EXPECT_FALSE(carrega->dados().has_value());
  ASSERT_NE(erro->botao(), nullptr);
  EXPECT_EQ(erro->botao()->params().rotulo, tx.t("tentar_de_novo"));

  // Retry: the spinner again until the answer, then the content.
  apoio::tocar(erro->botao());
  ASSERT_TRUE(amb.servidor.esperarSegurados(1, "2"));
  EXPECT_NE(qobject_cast<Carregando*>(carrega->vista()), nullptr);
  EXPECT_EQ(carrega->erro(), nullptr);
  amb.servidor.liberar("2");
  ASSERT_TRUE(apoio::esperarAte([&] { return carrega->dados().has_value(); }));
  EXPECT_EQ(carrega->vista()->objectName(), QStringLiteral("conteudo"));
  EXPECT_EQ(construcoes, 1);
  EXPECT_EQ(amb.servidor.pedidos().size(), 2u) << "putting it on the page did not fetch again";

  // A language change on screen fetches again, once; the content stays until the new data.
  p.nav.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
  ASSERT_TRUE(amb.servidor.esperarSegurados(1, "2"));
  EXPECT_EQ(amb.servidor.pedidos().size(), 3u);
  EXPECT_EQ(carrega->vista()->objectName(), QStringLiteral("conteudo"));
  amb.servidor.liberar("2");
  ASSERT_TRUE(apoio::esperarAte([&] { return construcoes == 2; }));
}

TEST(KitComponentes, MostrarErroPoeOTextoDoCodigoNoAvisoOuOGenerico) {
  PaginaNavegador p;
  apoio::OuvidoSom som;
  const Textos tx = Textos::de(p.pagina);
  componentes::mostrarErro(p.pagina, falhaKitComponentes("grupo_nao_pronto", 409));
  ASSERT_NE(componentes::toastAtual(), nullptr);
  EXPECT_EQ(componentes::toastAtual()->accessibleName(), tx.erro("grupo_nao_pronto"));
  EXPECT_NE(tx.erro("grupo_nao_pronto"), tx.erro("generico"));
  EXPECT_EQ(componentes::toastAtual()->parentWidget(), &p.nav) << "the banner lies over the navigator";
  componentes::mostrarErro(p.pagina, falhaKitComponentes("codigo_que_nao_existe", 400));
  ASSERT_NE(componentes::toastAtual(), nullptr);
  EXPECT_EQ(componentes::toastAtual()->accessibleName(), tx.erro("generico")) << "the new banner replaces the old one";
  EXPECT_EQ(p.nav.findChildren<QWidget*>("toast").size(), 1);
  EXPECT_EQ(som.eventos().size(), 2) << "the error sound each time";
}
