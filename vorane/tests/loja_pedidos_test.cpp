// Real-money orders of the shop: method choice, Pix panel, PayPal wait, the poll and the thanks.
#include "src/telas/loja/loja.hpp"

#include "apoio/ambiente_jogo.hpp"
#include "apoio/impressao.hpp"
#include "apoio/kit.hpp"
#include "apoio/plugins_falsos.hpp"
#include "apoio/relogio_gravador.hpp"
#include "apoio/tarefas.hpp"
#include "apoio/telas.hpp"
#include "src/l10n/i18n_central.hpp"
#include "src/l10n/textos.hpp"
#include "src/widgets/recompensas.hpp"
#include "ui/kit/animacoes.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/navegador.hpp"
#include "ui/kit/tema.hpp"

#include <QBuffer>
#include <QPainter>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using apoio::Resposta;

namespace {

// The price is in cents: 4990 is what the method panel must show as "R$ 49,90". The title has
// three languages, so a test that reads "Pile" also proves that the English one was picked.
Json produto(const char* sku = "pk1") {
  return {{"sku", sku}, {"tipo", "prismas"}, {"titulo", {{"pt", "Pilha"}, {"en", "Pile"}, {"ja", "山"}}}, {"preco_ref_brl", 4990}};
}

// Builds a small picture whose pixels are known: white, with a black diagonal, saved as PNG in
// memory and turned into base64. Being black wherever x equals y, it lets a test probe the scaled
// picture at equal x and y offsets without knowing the exact scale.
QString pngBase64() {
  QImage img(21, 21, QImage::Format_RGB32);
  img.fill(Qt::white);
  for (int i = 0; i < 21; ++i) img.setPixel(i, i, qRgb(0, 0, 0));
  QByteArray bytes;
  QBuffer b(&bytes);
  b.open(QIODevice::WriteOnly);
  img.save(&b, "PNG");
  return QString::fromLatin1(bytes.toBase64());
}

// Puts a logged-in player in front of an open shop with a fake server behind it. Purchases are
// started directly on the page, and the tests follow them through the top route, the toast, the
// recorded requests and the fake URL launcher.
class Pedidos : public ::testing::Test {
protected:
  // The answers have to be registered before abrirLoja(), because opening the page already asks
  // for the catalogue. Animations and transitions are off, so a panel is in place as soon as its
  // route is pushed.
  explicit Pedidos(const Relogio* relogio = nullptr, const char* lingua = "en") : amb(relogio) {
    animacoes::definirDesligadas(true);
    nav.resize(1280, 720);
    nav.setLocale(I18nCentral::localeDe(lingua));
    inicio->setLocale(I18nCentral::localeDe(lingua));
    [[maybe_unused]] auto home = nav.empurrar(std::make_unique<RotaPagina>(inicio, OpcoesPagina{.transicao = Transicao::nenhuma()}));
    nav.show();
    amb.logar({{"perfil", {{"id", "j1"}}}});
    amb.jogo.lingua = QString::fromLatin1(lingua);
    amb.servidor.responder("GET", "/estado", Resposta::json(200, {{"perfil", {{"id", "j1"}}}}));
    amb.servidor.responder("GET", "/loja", Resposta::json(200, {{"produtos", Json::array({produto()})}, {"metodos", Json::array({"pix", "paypal"})}}));
    // Pix orders get number 77 and PayPal orders 78, so the path of a poll tells which road it
    // belongs to.
    amb.servidor.responder("POST", "/loja/pix", Resposta::json(200, {{"pedido", 77}, {"qrBase64", "data:image/png;base64," + pngBase64().toStdString()},
                                                                   {"copiaECola", "000201PIX"}, {"valorCentavos", 4990}}));
    amb.servidor.responder("POST", "/loja/paypal", Resposta::json(200, {{"pedido", 78}, {"url", "https://pay.example.com/checkout?x=1"}}));
    // Both orders stay pending unless a test replaces the answer, so polling does not end by
    // itself soon after the panel opens.
    amb.servidor.responder("GET", "/loja/pedido/77", Resposta::json(200, {{"status", "pendente"}}));
    amb.servidor.responder("GET", "/loja/pedido/78", Resposta::json(200, {{"status", "pendente"}}));
    abrirLoja();
    // Forgets the requests made while opening the shop. Counts in the tests therefore start at
    // zero: one GET of /loja seen later is a reload.
    amb.servidor.limparRegistro();
  }
  // The shop page, built in the app's current language.
  void abrirLoja() {
    tela = new TelaLoja(amb.jogo, "prismas");
    [[maybe_unused]] auto p = nav.empurrar(std::make_unique<RotaPagina>(tela, OpcoesPagina{.transicao = Transicao::nenhuma()}));
    // On a timeout this marks the test as failed but goes on. The short spin afterwards lets the
    // page build its widgets from the data.
    EXPECT_TRUE(apoio::esperarAte([&] { return tela->carregador()->dados().has_value(); }));
    apoio::girar(20ms);
  }
  // Pages above the home page are closed while the environment they use is still alive, and the
  // event loop then gets time to finish what is pending. The animation switch outlives the
  // fixture, so the override is removed for the tests that follow.
  ~Pedidos() override {
    nav.fecharAte([this](const Rota& r) { return r.conteudo() == inicio; });
    apoio::girar(30ms);
    animacoes::definirDesligadas(std::nullopt);
  }
  // An initializer list: two string literals would otherwise pick the vector's iterator-range constructor.
  void comprar(std::initializer_list<QString> metodos, Json p = produto()) {
    // The methods come from the caller, not from the served catalogue, so a test can try lists the
    // server did not offer. The result is not awaited; what the purchase does has to be waited for
    // with esperarAte.
    [[maybe_unused]] auto t = tela->_comprar(std::move(p), std::vector<QString>(metodos));
  }
  // Looks in the topmost route alone. A null result therefore means "not in front", also when a
  // panel of that name lies under another route.
  QWidget* painel(const char* nome) const { return nav.topo() ? nav.topo()->findChild<QWidget*>(nome) : nullptr; }
  int contar(const char* metodo, const QString& caminho) const { return static_cast<int>(amb.servidor.pedidosPara(metodo, caminho).size()); }
  // Gives the first text of the toast now showing, or an empty string when there is no toast or it
  // has no text.
  QString toast() const {
    QWidget* t = componentes::toastAtual();
    if (!t) return {};
    auto textos = t->findChildren<TextoVorane*>();
    return textos.empty() ? QString() : textos[0]->texto();
  }

  // Members are built in this order and destroyed in reverse: the plugins are in place before the
  // environment, and the navigator goes away before both.
  apoio::PluginsFalsos plugins;
  apoio::AmbienteJogo amb;
  Navegador nav;
  QWidget* inicio = new QWidget;
  // Points to the page opened last; abrirLoja() replaces it, so pointers taken from an earlier
  // page must not be kept.
  TelaLoja* tela = nullptr;
};

// Same shop, but running on a clock that records the waits asked of it, so a test can check their
// length and number without sitting through them.
class PedidosGravados : public Pedidos {
protected:
  PedidosGravados() : Pedidos(&relogio) {}
  // Static because the base constructor already uses the clock, at a time when an ordinary member
  // of this class would not exist yet. It is shared by the fixture's tests, so recorded durations
  // pile up until they are cleared.
  static inline apoio::RelogioGravador relogio;
};

}  // namespace

TEST_F(Pedidos, EscolhaDoMetodo) {
  const Textos tx("en");
  // No method: the shop is unavailable, nothing is asked.
  comprar({});
  EXPECT_TRUE(apoio::esperarAte([&] { return toast() == tx.erro("loja_indisponivel"); }));
  // One Pix method: the order at once.
  comprar({"pix"});
  ASSERT_TRUE(apoio::esperarAte([&] { return painel("painel-pix") != nullptr; }));
  // The order carries the sku alone; the price is not sent by the client.
  EXPECT_EQ(amb.servidor.pedidosPara("POST", "/loja/pix")[0].json(), (Json{{"sku", "pk1"}}));
  // The panel has to go before the next purchase, or the lookups below would still have the old
  // route on top.
  nav.fechar();
  apoio::girar(20ms);
  // Both: the panel with two buttons and the product line.
  comprar({"pix", "paypal"});
  ASSERT_TRUE(apoio::esperarAte([&] { return painel("painel-metodos") != nullptr; }));
  EXPECT_NE(painel("metodo-pix"), nullptr);
  EXPECT_NE(painel("metodo-paypal"), nullptr);
  EXPECT_EQ(nav.topo()->findChild<TextoVorane*>("metodos-produto")->texto(), "Pile · R$ 49,90");
  apoio::salvarTela(nav, "loja", "metodos", "en");
  nav.fechar();
  apoio::girar(20ms);
  // An unknown method beside PayPal: only PayPal.
  comprar({"boleto", "paypal"});
  ASSERT_TRUE(apoio::esperarAte([&] { return painel("painel-metodos") != nullptr; }));
  EXPECT_EQ(painel("metodo-pix"), nullptr);
  apoio::tocar(painel("metodo-paypal"));
  ASSERT_TRUE(apoio::esperarAte([&] { return painel("painel-paypal") != nullptr; }));
  EXPECT_EQ(contar("POST", "/loja/paypal"), 1);
  nav.fechar();
  apoio::girar(20ms);
  // A single method other than Pix takes the PayPal road.
  comprar({"cartao"});
  // The count is a running total over the test: one PayPal order came from the tapped button
  // above, this is the second.
  ASSERT_TRUE(apoio::esperarAte([&] { return contar("POST", "/loja/paypal") == 2; }));
  ASSERT_TRUE(apoio::esperarAte([&] { return painel("painel-paypal") != nullptr; }));
  // Still the single order of the first Pix purchase, so neither "boleto" nor "cartao" ended up as
  // Pix.
  EXPECT_EQ(contar("POST", "/loja/pix"), 1);
  ASSERT_EQ(plugins.url->abertos.size(), 2u);
  EXPECT_EQ(plugins.url->abertos[0], QUrl("https://pay.example.com/checkout?x=1"));
}

// A PayPal order that cannot be opened in the browser, or whose number is unusable, must end in a
// toast, with no waiting panel left behind.
TEST_F(Pedidos, PaypalRecusadoNaoEspera) {
  const Textos tx("en");
  // Three schemes other than https, an https address without a host, and an empty one. The
  // launcher list checked after the loop shows that none of them got as far as being opened.
  for (const char* url : {"http://pay.example.com/", "javascript:alert(1)", "file:///etc/passwd", "https://", ""}) {
    SCOPED_TRACE(url);
    amb.servidor.responder("POST", "/loja/paypal", Resposta::json(200, {{"pedido", 78}, {"url", url}}));
    // A neutral toast replaces the one from the previous round. Without it the wait below would be
    // met at once by the old message.
    componentes::toast(inicio, "x");
    comprar({"paypal"});
    EXPECT_TRUE(apoio::esperarAte([&] { return toast() == tx.erro("paypal_indisponivel"); }));
    EXPECT_EQ(painel("painel-paypal"), nullptr);
  }
  EXPECT_TRUE(plugins.url->abertos.empty());
  // A launcher that answers false.
  amb.servidor.responder("POST", "/loja/paypal", Resposta::json(200, {{"pedido", 78}, {"url", "https://pay.example.com/"}}));
  plugins.url->resposta = false;
  componentes::toast(inicio, "x");
  comprar({"paypal"});
  EXPECT_TRUE(apoio::esperarAte([&] { return toast() == tx.erro("paypal_indisponivel"); }));
  // Absence cannot be waited for, so a late panel or poll gets 50 ms to show up before the checks.
  apoio::girar(50ms);
  EXPECT_EQ(painel("painel-paypal"), nullptr);
  EXPECT_EQ(contar("GET", "/loja/pedido/78"), 0);
  // An order id that is not a whole number is refused and never polled.
  plugins.url->resposta = true;
  // The launcher accepts again, so the id is what causes the refusal. 78.5 and "78" are close to
  // the valid 78 and must be neither cut nor converted; the last value is a JSON null.
  for (const Json& ruim : {Json(78.5), Json("78"), Json(-3), Json()}) {
    amb.servidor.responder("POST", "/loja/paypal", Resposta::json(200, {{"pedido", ruim}, {"url", "https://pay.example.com/"}}));
    amb.servidor.responder("POST", "/loja/pix", Resposta::json(200, {{"pedido", ruim}}));
    for (const char* m : {"paypal", "pix"}) {
      componentes::toast(inicio, "x");
      comprar({m});
      EXPECT_TRUE(apoio::esperarAte([&] { return toast() == tx.erro("generico"); })) << m << ruim.dump();
    }
  }
  apoio::girar(50ms);
  EXPECT_EQ(painel("painel-paypal"), nullptr);
  EXPECT_EQ(painel("painel-pix"), nullptr);
}

TEST_F(Pedidos, QrValorECopiar) {
  const QString b64 = pngBase64();
  // The data-URL prefix is optional: with and without it the same picture must come out.
  const QImage com = loja::imagemQr("data:image/png;base64," + b64);
  const QImage sem = loja::imagemQr(b64);
  ASSERT_FALSE(com.isNull());
  EXPECT_EQ(com, sem);
  EXPECT_TRUE(loja::imagemQr("data:image/png;base64,@@não-é-base64@@").isNull());
  // Valid base64 whose bytes are no picture, unlike the line above, where the encoding itself is
  // broken. Both give a null image.
  EXPECT_TRUE(loja::imagemQr(QString::fromLatin1(QByteArray("not a picture").toBase64())).isNull());
  // The page hands out a bare widget; the unique_ptr takes ownership, so each content is deleted
  // when its variable or expression ends.
  const auto pix = [&](const Json& r) { return std::unique_ptr<QWidget>(tela->conteudoPix(r)); };
  auto a = pix({{"qrBase64", "data:image/png;base64," + b64.toStdString()}, {"valorCentavos", 4990}});
  EXPECT_EQ(a->findChild<TextoVorane*>("pix-valor")->texto(), "R$ 49,90");
  // An unreadable QR keeps its full-size box and a missing amount reads as zero, so the layout
  // holds. With no QR field at all, as checked below, there is no box.
  auto b = pix({{"qrBase64", "%%%"}});
  EXPECT_EQ(b->findChild<TextoVorane*>("pix-valor")->texto(), "R$ 0,00");
  ASSERT_NE(b->findChild<QWidget*>("pix-qr"), nullptr);
  EXPECT_EQ(b->findChild<QWidget*>("pix-qr")->size(), QSize(162, 162));
  EXPECT_EQ(pix(Json::object())->findChild<QWidget*>("pix-qr"), nullptr);

  comprar({"pix"});
  ASSERT_TRUE(apoio::esperarAte([&] { return painel("painel-pix") != nullptr; }));
  apoio::girar(20ms);
  const QImage foto = apoio::salvarTela(nav, "loja", "pix", "en");
  auto* qr = painel("pix-qr");
  // The QR's white margin and its black diagonal.
  const QPoint origem = qr->mapTo(&nav, QPoint(0, 0));
  EXPECT_EQ(foto.pixelColor(origem + QPoint(2, 2)), QColor(Qt::white));
  // The offset is the 6-pixel margin plus 70 on both axes. Of the 162-pixel box 150 remain for 21
  // modules, about 7.1 each, so the probe lands in module 9 of the diagonal, which is black.
  EXPECT_LT(foto.pixelColor(origem + QPoint(6 + 70, 6 + 70)).lightness(), 100);
  apoio::tocar(painel("pix-copiar"));
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "000201PIX");
  EXPECT_TRUE(apoio::esperarAte([&] { return toast() == Textos("en").t("copiado"); }));
}

TEST_F(Pedidos, EntregueDepoisDeDuasPendentes) {
  int n = 0;
  // Polls one to three answer "pendente", "pago" and "entregue": paid is not yet delivered, so
  // polling must go on after it. The handler holds n by reference, so polling has to be over
  // before the test body ends.
  amb.servidor.responderCom("GET", "/loja/pedido/77", [&n](const apoio::Pedido&) {
    ++n;
    if (n < 3) return Resposta::json(200, {{"status", n == 1 ? "pendente" : "pago"}});
    return Resposta::json(200, {{"status", "entregue"}, {"grants", {{"lumens", 500}, {"prismas", 0}, {"skins", {"vex_aurora"}}}}});
  });
  comprar({"pix"});
  ASSERT_TRUE(apoio::esperarAte([&] { return nav.topo() && nav.topo()->findChild<QWidget*>("painel-obrigado"); }, 10s));
  EXPECT_EQ(n, 3);
  EXPECT_EQ(painel("painel-pix"), nullptr);
  // State and catalogue are each fetched once more after the delivery, so the balance and the
  // products shown are current.
  EXPECT_EQ(contar("GET", "/estado"), 1);
  EXPECT_EQ(contar("GET", "/loja"), 1);
  auto* lista = nav.topo()->findChild<ListaRecompensas*>("obrigado-recompensas");
  // The grants name three things, but the zero prismas give no chip: lumens and the skin remain,
  // in that order.
  ASSERT_EQ(lista->chips().size(), 2u);
  EXPECT_EQ(recompensas::tipoDe(lista->chips()[0]->icone()->recompensa), "lumens");
  EXPECT_EQ(recompensas::idDe(lista->chips()[1]->icone()->recompensa), "vex_aurora");
  apoio::salvarTela(nav, "loja", "obrigado", "en");
  apoio::tocar(nav.topo()->findChild<QWidget*>("obrigado-oba"));
  EXPECT_TRUE(apoio::esperarAte([&] { return nav.topo()->conteudo() == tela; }));
  // Leaves time for a stray poll after the thanks are closed; the count must stay at three.
  apoio::girar(50ms);
  EXPECT_EQ(n, 3);
}

TEST_F(Pedidos, FecharOPainelParaAConsulta) {
  comprar({"pix"});
  // Waiting for the second poll proves that polling really repeats before it is stopped.
  ASSERT_TRUE(apoio::esperarAte([&] { return contar("GET", "/loja/pedido/77") == 2; }, 10s));
  nav.fechar();
  // A poll already on its way when the panel closed may still arrive; after that, none.
  apoio::girar(50ms);
  const int depois = contar("GET", "/loja/pedido/77");
  EXPECT_LE(depois, 3);
  apoio::girar(300ms);
  EXPECT_EQ(contar("GET", "/loja/pedido/77"), depois);
}

TEST_F(Pedidos, ExpiradoECancelado) {
  const Textos tx("en");
  for (const char* status : {"expirado", "cancelado"}) {
    amb.servidor.responder("GET", "/loja/pedido/78", Resposta::json(200, {{"status", status}}));
    comprar({"paypal"});
    ASSERT_TRUE(apoio::esperarAte([&] { return toast() == tx.erro(QStringLiteral("pedido_") + status); }, 10s)) << status;
    // The page on top again means that the panel closed by itself; the test never closes it.
    EXPECT_TRUE(apoio::esperarAte([&] { return nav.topo()->conteudo() == tela; }));
  }
}

TEST_F(PedidosGravados, ServidorQueNuncaResolveDa180Consultas) {
  // The clock is shared and opening the shop may have used it as well, so earlier waits are
  // dropped before counting.
  relogio.duracoes.clear();
  // Failures between the pending answers are ignored too.
  int n = 0;
  amb.servidor.responderCom("GET", "/loja/pedido/78", [&n](const apoio::Pedido&) {
    ++n;
    // Polls 7, 14 and so on up to 175 fail, 25 in all. They use up attempts like the pending
    // answers do: the total stays 180.
    return n % 7 == 0 ? Resposta::json(404, {{"codigo", "nao_achado"}}) : Resposta::json(200, {{"status", "pendente"}});
  });
  comprar({"paypal"});
  ASSERT_TRUE(apoio::esperarAte([&] { return painel("painel-paypal") != nullptr; }));
  apoio::salvarTela(nav, "loja", "paypal", "en");
  ASSERT_TRUE(apoio::esperarAte([&] { return n == 180; }, 20s));
  apoio::girar(200ms);
  EXPECT_EQ(n, 180);
  // Counts the waits of exactly four seconds, so other waits on the same clock do not disturb the
  // result.
  const auto esperas = std::count(relogio.duracoes.begin(), relogio.duracoes.end(), std::chrono::milliseconds(4s));
  EXPECT_EQ(esperas, 180);  // 180 × 4 s: the last one 12 minutes in
  // Running out of polls does not close the panel; that is left to the player.
  EXPECT_NE(painel("painel-paypal"), nullptr);
}

TEST_F(Pedidos, FotosDoPixNasTresLinguas) {
  for (const char* lingua : {"pt", "ja"}) {
    // The language has to change before abrirLoja(), since the page takes its texts when it is
    // built. The English pictures come from the other tests.
    amb.jogo.lingua = lingua;
    nav.setLocale(I18nCentral::localeDe(lingua));
    // The page behind the dialogs is in the same language as they are.
    nav.fecharAte([this](const Rota& r) { return r.conteudo() == inicio; });
    apoio::girar(30ms);
    abrirLoja();
    comprar({"pix", "paypal"});
    ASSERT_TRUE(apoio::esperarAte([&] { return painel("painel-metodos") != nullptr; }));
    apoio::salvarTela(nav, "loja", "metodos", lingua);
    apoio::tocar(painel("metodo-pix"));
    ASSERT_TRUE(apoio::esperarAte([&] { return painel("painel-pix") != nullptr; }));
    apoio::girar(20ms);
    apoio::salvarTela(nav, "loja", "pix", lingua);
    nav.fechar();
    apoio::girar(30ms);
    comprar({"paypal"});
    ASSERT_TRUE(apoio::esperarAte([&] { return painel("painel-paypal") != nullptr; }));
    apoio::salvarTela(nav, "loja", "paypal", lingua);
    nav.fechar();
    apoio::girar(30ms);
    // The thanks are opened from the home widget, which still has the locale the constructor gave
    // it, so it is switched first.
    inicio->setLocale(I18nCentral::localeDe(lingua));
    [[maybe_unused]] auto obrigado = loja::obrigadoPelaCompra(inicio, loja::recompensasDoPedido({{"lumens", 500}, {"skins", {"vex_aurora"}}}));
    ASSERT_TRUE(apoio::esperarAte([&] { return painel("painel-obrigado") != nullptr; }));
    apoio::girar(20ms);
    apoio::salvarTela(nav, "loja", "obrigado", lingua);
    nav.fechar();
    apoio::girar(30ms);
  }
}
