// The shop: helpers, the catalogue's tabs and protections, product cards, the offers tab and its
// purchases.
#include "src/telas/loja/loja.hpp"

#include "apoio/ambiente_jogo.hpp"
#include "apoio/conferencia_visual.hpp"
#include "apoio/impressao.hpp"
#include "apoio/kit.hpp"
#include "apoio/relogio_gravador.hpp"
#include "apoio/tarefas.hpp"
#include "apoio/telas.hpp"
#include "src/l10n/i18n_central.hpp"
#include "src/l10n/textos.hpp"
#include "src/telas/loja/vitrines.hpp"
#include "src/widgets/beneficios_loja.hpp"
#include "src/widgets/festa.hpp"
#include "ui/kit/animacoes.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/moldura.hpp"
#include "ui/kit/navegador.hpp"
#include "ui/kit/tema.hpp"

#include <QPainter>
#include <QScrollArea>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using apoio::Resposta;

namespace {

// Makes a complete product of 1990 cents with 100 prismas as content, so a test names just the
// fields it cares about.
Json produtoLoja(const char* sku, const char* tipo, Json extra = Json::object()) {
  Json p = {{"sku", sku}, {"tipo", tipo}, {"titulo", {{"pt", std::string("Produto ") + sku}, {"en", std::string("Product ") + sku}, {"ja", std::string("商品") + sku}}},
            {"preco_ref_brl", 1990}, {"conteudo", Json::array({{{"tipo", "prismas"}, {"qtd", 100}}})}};
  // Each extra key replaces the whole top-level value; nothing is merged inside it. A "conteudo"
  // given by the caller drops the default 100 prismas, and a "preco_ref_brl" can even change the
  // type of the price.
  for (auto& [k, v] : extra.items()) p[k] = v;
  return p;
}

// Three prisma packs, a package, a piggy bank and a card, enough to fill both product tabs. The
// order matters: tests reach "pac" and "cof" as products 3 and 4 and compare cards by position. Of
// the first-purchase packs p2 gives no multiplier while p3 gives 3, which the ribbon test relies
// on.
Json catalogo() {
  return {{"produtos",
           Json::array({produtoLoja("p1", "prismas", {{"bonus_pct", 10}}), produtoLoja("p2", "prismas", {{"selo", "popular"}, {"primeira_compra", true}, {"bonus_primeira", 100}}),
                        produtoLoja("p3", "prismas", {{"destaque", true}, {"bonus_pct", 25}, {"primeira_compra", true}, {"bonus_primeira", 50}, {"primeira_mult", 3}}),
                        produtoLoja("pac", "pacote", {{"limite_por_conta", 1}, {"fim", "2023-11-17T03:00:00Z"}, {"art", "assets/art/nao_existe.png"},
                                                  {"conteudo", Json::array({{{"tipo", "lumens"}, {"qtd", 500}}, {{"tipo", "skin"}, {"id", "vex_aurora"}}})}}),
                        produtoLoja("cof", "cofrinho", {{"cofrinho", {{"saldo", 120}, {"teto", 600}}}, {"periodicidade", "dia"}}),
                        produtoLoja("car", "cartao", {{"cartao", {{"agora", 300}, {"diario_novo", 30}}}, {"limite_por_conta", 3}})})},
          {"metodos", Json::array({"pix", "paypal"})},
          {"beneficios", {{"cartao", {{"dias_restantes", 5}, {"coletavel", true}, {"diario", 30}}}, {"cofrinho", {{"saldo", 120}, {"teto", 600}}}}},
          {"herois_vitrine", Json::array({{{"id", "vex"}, {"preco", {{"lumens", 4800}, {"prismas", 1200}}}}})},
          {"skins_vitrine", Json::array({{{"id", "vex_aurora"}, {"heroi", "vex"}, {"raridade", "epica"}, {"preco_prismas", 1200}}})}};
}

// Counterpart of produtoLoja for offers, with the same top-level replacement by the extras. The
// price parameter is an int, so a test that needs another JSON type has to overwrite the field
// afterwards.
Json ofertaLoja(const char* inst, const char* tipo, const char* moeda, int preco, Json extra = Json::object()) {
  Json o = {{"instancia", inst}, {"tipo", tipo}, {"moeda", moeda}, {"preco", preco}, {"titulo", {{"pt", std::string("Oferta ") + inst}, {"en", std::string("Offer ") + inst}, {"ja", std::string("オファー") + inst}}},
            {"conteudo", Json::array({{{"tipo", "lumens"}, {"qtd", 1200}}})}};
  for (auto& [k, v] : extra.items()) o[k] = v;
  return o;
}

// Deliberately out of display order: daily and regular offers are mixed and the featured r3 comes
// last. Together the five cover free, bought, discounted, featured, and with or without time left.
Json documentoOfertas() {
  return {{"semana_vira", "2023-11-20T03:00:00Z"},
          {"ofertas", Json::array({ofertaLoja("r1", "semanal", "prismas", 300, {{"desconto", 30}, {"valor", 500}, {"restante_s", 20000}}),
                                   ofertaLoja("d1", "diaria", "lumens", 800, {{"restante_s", 30000}}),
                                   ofertaLoja("d2", "diaria", "lumens", 0, {{"destaque", true}}),
                                   ofertaLoja("r2", "semanal", "prismas", 200, {{"comprada", true},
                                                                            {"conteudo", Json::array({{{"tipo", "heroi"}, {"id", "vex"}}, {{"tipo", "skin"}, {"id", "vex_aurora"}}, {{"tipo", "lumens"}, {"qtd", 300}}})}}),
                                   ofertaLoja("r3", "marco", "prismas", 150, {{"destaque", true}, {"ajustada", true}})})}};
}

// Opens the shop on a chosen tab with a chosen catalogue for a player with 1000 lumens and 250
// prismas. Unlike the state and the offers, the catalogue has no answer until abrir() registers
// one, so tests go through that method to get a page.
class LojaTela : public ::testing::Test {
protected:
  explicit LojaTela(const char* lingua = "pt", const Relogio* relogio = nullptr) : amb(relogio) {
    animacoes::definirDesligadas(true);
    nav.resize(1280, 720);
    nav.setLocale(I18nCentral::localeDe(lingua));
    inicio->setLocale(I18nCentral::localeDe(lingua));
    [[maybe_unused]] auto home = nav.empurrar(std::make_unique<RotaPagina>(inicio, OpcoesPagina{.transicao = Transicao::nenhuma()}));
    nav.show();
    amb.logar(estado());
    amb.jogo.lingua = QString::fromLatin1(lingua);
    amb.servidor.responder("GET", "/estado", Resposta::json(200, estado()));
    amb.servidor.responder("GET", "/ofertas", Resposta::json(200, documentoOfertas()));
    // The list of celebrations outlives a test, so it starts empty here.
    festa::pedidos.clear();
    // The celebration is replaced by one that finishes at once, so no screen covers the shop and
    // nothing waits for a tap. Requests are still noted in festa::pedidos, which the purchase
    // tests read.
    festa::abrir = [](QWidget*, const festa::Pedido&) -> QCoro::Task<> { co_return; };
  }
  // Undoes the process-wide settings of the constructor, so later tests get neither the stub nor
  // the animation override. Pages are closed before the members they use are destroyed.
  ~LojaTela() override {
    festa::abrir = {};
    nav.fecharAte([this](const Rota& r) { return r.conteudo() == inicio; });
    apoio::girar(30ms);
    animacoes::definirDesligadas(std::nullopt);
  }
  // Used for the login and for GET /estado alike: after a reload the balances are back at these
  // values, whatever a purchase answer said in between.
  static Json estado() { return {{"perfil", {{"id", "j1"}}}, {"moedas", {{"lumens", 1000}, {"prismas", 250}}}}; }

  // Registers the catalogue, then builds the page, because the page asks for it on opening.
  // Waiting for the data is not enough, as the body is built from it afterwards. Pages stack up: a
  // loop has to close the old one itself.
  TelaLoja* abrir(const QString& aba = QStringLiteral("prismas"), Json doc = catalogo()) {
    amb.servidor.responder("GET", "/loja", Resposta::json(200, doc));
    auto* t = new TelaLoja(amb.jogo, aba);
    [[maybe_unused]] auto p = nav.empurrar(std::make_unique<RotaPagina>(t, OpcoesPagina{.transicao = Transicao::nenhuma()}));
    EXPECT_TRUE(apoio::esperarAte([&] { return t->carregador()->dados().has_value() && t->corpo(); }));
    assentar(t);
    return t;
  }
  // Lets rebuilds and nested loaders settle.
  void assentar(TelaLoja* t) {
    apoio::girar(20ms);
    // The offers tab has a loader of its own, which starts after the page's. An error also counts
    // as settled, so tests with a failing offers request do not run into the timeout.
    if (auto* of = t->findChild<_AbaOfertas*>()) { EXPECT_TRUE(apoio::esperarAte([&] { return of->carregador()->dados().has_value() || of->carregador()->erro(); })); }
    apoio::girar(20ms);
  }
  // The first spin lets the new tab come into being; assentar() looks for the offers tab just once
  // and would otherwise miss it and its loader.
  void escolher(TelaLoja* t, int aba) {
    t->escolherAba(aba);
    apoio::girar(10ms);
    assentar(t);
  }
  std::vector<QString> caminhos(const char* metodo = nullptr) const {
    std::vector<QString> r;
    for (const auto& p : amb.servidor.pedidos())
      if (!metodo || p.metodo == metodo) r.push_back(QString::fromLatin1(p.metodo) + " " + p.caminho);
    return r;
  }
  int contar(const char* metodo, const char* caminho) const { return static_cast<int>(amb.servidor.pedidosPara(metodo, caminho).size()); }
  QString toast() const {
    QWidget* t = componentes::toastAtual();
    if (!t) return {};
    auto textos = t->findChildren<TextoVorane*>();
    return textos.empty() ? QString() : textos[0]->texto();
  }
  // Matches the visible label exactly and in the top route alone, so a button of the same name on
  // the page under a dialog is not found.
  BotaoVorane* botaoNoTopo(const QString& rotulo) const {
    if (!nav.topo()) return nullptr;
    for (auto* b : nav.topo()->findChildren<BotaoVorane*>())
      if (b->params().rotulo == rotulo) return b;
    return nullptr;
  }
  // Returns false when the button does not turn up within two seconds, so the caller can assert on
  // it and no null pointer is tapped.
  bool tocarNoTopo(const QString& rotulo) {
    if (!apoio::esperarAte([&] { return botaoNoTopo(rotulo) != nullptr; }, 2s)) return false;
    apoio::tocar(botaoNoTopo(rotulo));
    return true;
  }

  // Declared before the navigator and so destroyed after it: the pages never outlive the game
  // state they refer to.
  apoio::AmbienteJogo amb;
  Navegador nav;
  QWidget* inicio = new QWidget;
};

// The purchase tests compare English texts; this variant differs from its base in nothing but the
// language.
class LojaTelaEn : public LojaTela {
protected:
  LojaTelaEn() : LojaTela("en") {}
};

}  // namespace

// ---- Helpers ----

TEST(LojaFuncoes, ReaisTempoRestanteEAbaInicial) {
  // Amounts are in cents, with a comma before the last two digits and no thousands separator:
  // 123456 gives "R$ 1234,56".
  EXPECT_EQ(loja::reais(1990), "R$ 19,90");
  EXPECT_EQ(loja::reais(0), "R$ 0,00");
  EXPECT_EQ(loja::reais(123456), "R$ 1234,56");
  const Textos pt("pt");
  // Hours and minutes below a day, days and hours from 86400 s on, with the rest cut off. 90061 s
  // is one day, one hour and 61 seconds, shown as "1d 1h"; 59 s is still "0h 0min", and a negative
  // time counts as zero.
  const std::vector<std::pair<qint64, QString>> tempos{{0, "0h 0min"},      {59, "0h 0min"},  {3600, "1h 0min"}, {86399, "23h 59min"},
                                                       {86400, "1d 0h"}, {90061, "1d 1h"}, {-5, "0h 0min"}};
  for (const auto& [s, texto] : tempos) EXPECT_EQ(loja::tempoRestante(pt, s), texto) << s;
  // "passe" has no tab of its own and leads to the offers. Unknown and empty names fall back to
  // the first tab.
  for (const auto& [nome, indice] : std::vector<std::pair<QString, int>>{{"passe", 1}, {"ofertas", 1}, {"skins", 3}, {"herois", 2}, {"xyz", 0}, {"", 0}})
    EXPECT_EQ(TelaLoja::indiceAba(nome), indice) << nome.toStdString();
  EXPECT_EQ(loja::textoTri(Json{{"pt", "a"}, {"en", "b"}}, "en"), "b");
  // With the wanted language missing, the Portuguese text is used. A plain string serves for any
  // language, and an empty object gives an empty text.
  EXPECT_EQ(loja::textoTri(Json{{"pt", "a"}}, "ja"), "a");
  EXPECT_EQ(loja::textoTri(Json("plano"), "en"), "plano");
  EXPECT_EQ(loja::textoTri(Json::object(), "en"), "");
}

TEST(LojaFuncoes, NumerosDeForaEIdsDePedido) {
  // A whole number written as a double is a valid id, and so is zero.
  EXPECT_EQ(loja::idPedido(Json(42)), 42);
  EXPECT_EQ(loja::idPedido(Json(42.0)), 42);
  EXPECT_EQ(loja::idPedido(Json(0)), 0);
  // Each value must be refused, not rounded or converted. The last one is 2^53, from where a
  // double can no longer tell neighbouring whole numbers apart, so it could stand for another
  // order.
  for (const Json& ruim : {Json(42.5), Json(-1), Json("42"), Json(1e300), Json(), Json(std::numeric_limits<double>::infinity()), Json(9007199254740992.0)})
    EXPECT_FALSE(loja::idPedido(ruim).has_value()) << ruim.dump();
  // The fraction is cut off, not rounded: 19.9 gives 19. Here a fraction is accepted, while
  // idPedido refuses it.
  EXPECT_EQ(loja::inteiro(Json(19.9)), 19);
  EXPECT_FALSE(loja::inteiro(Json(1e30)).has_value());
  // Prices, amounts and counts: never negative, never past 2^31-1.
  EXPECT_EQ(loja::quantia(Json(1990)), 1990);
  EXPECT_EQ(loja::quantia(Json(0)), 0);
  // Both edges are tried: -1 just below the range and 2147483648, one past the largest 32-bit
  // value. Text is refused even when it spells a number.
  for (const Json& ruim : {Json(-2147483648LL), Json(-1), Json(9007199254740992.0), Json(2147483648LL), Json("1990"), Json(),
                           Json(std::numeric_limits<double>::infinity())})
    EXPECT_FALSE(loja::quantia(ruim).has_value()) << ruim.dump();
}

TEST(LojaFuncoes, RecompensasDoPedidoNaOrdem) {
  // Zero prismas leave no entry. A skin is given as an id alone and gets the amount 1.
  EXPECT_EQ(loja::recompensasDoPedido({{"lumens", 500}, {"prismas", 0}, {"skins", {"vex_aurora"}}}),
            Json::array({{{"tipo", "lumens"}, {"qtd", 500}}, {{"tipo", "skin"}, {"id", "vex_aurora"}, {"qtd", 1}}}));
  // The kinds come out in a fixed order, prismas first and the pass last, not in the order they
  // are written here. The pass has no id, so the value true itself takes that place.
  EXPECT_EQ(loja::recompensasDoPedido({{"passe", true}, {"herois", {"vex"}}, {"emotes", {"oi"}}, {"skins", {"a"}}, {"lumens", 5}, {"prismas", 7}}),
            Json::array({{{"tipo", "prismas"}, {"qtd", 7}},
                         {{"tipo", "lumens"}, {"qtd", 5}},
                         {{"tipo", "emote"}, {"id", "oi"}, {"qtd", 1}},
                         {{"tipo", "heroi"}, {"id", "vex"}, {"qtd", 1}},
                         {{"tipo", "skin"}, {"id", "a"}, {"qtd", 1}},
                         {{"tipo", "passe"}, {"id", true}, {"qtd", 1}}}));
  EXPECT_EQ(loja::recompensasDoPedido(Json()), Json::array());
  // Amounts that are text or too large are dropped, so a malformed delivery shows fewer rewards
  // and no wrong ones.
  EXPECT_EQ(loja::recompensasDoPedido({{"lumens", "500"}, {"prismas", 1e300}}), Json::array());
}

TEST(LojaFuncoes, LargurasGemasEOrdemDasOfertas) {
  const Json pack = produtoLoja("x", "prismas");
  // A prisma pack is 180 wide with 3 as the second argument and shrinks to 148 with 8. A package
  // takes 250 even with 8.
  EXPECT_EQ(loja::larguraCartao(pack, 3, 700), 180);
  EXPECT_EQ(loja::larguraCartao(pack, 8, 700), 148);
  EXPECT_EQ(loja::larguraCartao(produtoLoja("y", "pacote"), 8, 700), 250);
  // The samples fit one gem plus two per position up to a top of 15: position 3 gives 7, while
  // position 10 would give 21 and is held at 15.
  for (const auto& [pos, n] : std::vector<std::pair<int, int>>{{0, 1}, {3, 7}, {10, 15}}) EXPECT_EQ(_PilhaPrismas::gemas(pos), n) << pos;
  // The period grows by 230 ms per position, so neighbouring stacks drift apart and do not move in
  // step.
  EXPECT_EQ(_PilhaPrismas::duracaoMs(0), 2600);
  EXPECT_EQ(_PilhaPrismas::duracaoMs(1), 2830);
  // Highlighted and plain stacks differ only in the colour they blend towards.
  EXPECT_EQ(_PilhaPrismas::tinta(0, true), _PilhaPrismas::tinta(0, false));
  // By position 5 the blend has reached its target colour completely; at position 0 it has not
  // begun, which is why the two stacks above match.
  EXPECT_EQ(_PilhaPrismas::tinta(5, true), QColor(0xFF, 0xC6, 0x5C));
  EXPECT_EQ(_PilhaPrismas::tinta(5, false), QColor(0xFF, 0x4F, 0xA3));
  // Two featured and two plain daily offers, one product, then the regular offers (featured first).
  const std::vector<Json> ofs{ofertaLoja("r1", "semanal", "lumens", 1), ofertaLoja("d1", "diaria", "lumens", 1), ofertaLoja("d2", "diaria", "lumens", 1, {{"destaque", true}}),
                              ofertaLoja("r2", "semanal", "lumens", 1, {{"destaque", true}}), ofertaLoja("d3", "diaria", "lumens", 1, {{"destaque", true}}),
                              ofertaLoja("d4", "diaria", "lumens", 1)};
  const auto ordem = loja::ordemOfertas(ofs, 1);
  std::vector<QString> nomes;
  // The flag tells which list the index belongs to: true means the offers. The index must not be
  // used on ofs without looking at the flag first.
  for (const auto& [eh, i] : ordem) nomes.push_back(eh ? QString::fromStdString(ofs[i]["instancia"].get<std::string>()) : QStringLiteral("produto"));
  EXPECT_EQ(nomes, (std::vector<QString>{"d2", "d3", "d1", "d4", "produto", "r2", "r1"}));
}

TEST(LojaFuncoes, PilhaParadaSemAnimacoesEPintura) {
  // The switch has to be set before the stack is built, since the expected state is the one right
  // after construction. The second stack, built with the switch reversed, must be running.
  animacoes::definirDesligadas(true);
  _PilhaPrismas parada(3, true);
  EXPECT_EQ(parada.controlador()->state(), QAbstractAnimation::Stopped);
  EXPECT_EQ(parada.controlador()->duration(), 2600 + 3 * 230);
  animacoes::definirDesligadas(false);
  _PilhaPrismas viva(1, false);
  EXPECT_EQ(viva.controlador()->state(), QAbstractAnimation::Running);
  // Removes the override, so tests that run later are not left with animations forced on.
  animacoes::definirDesligadas(std::nullopt);
  QImage img(120, 120, QImage::Format_ARGB32_Premultiplied);
  // A new QImage has undefined pixels. Cleared to transparent, any alpha in the middle must come
  // from the painting.
  img.fill(Qt::transparent);
  QPainter p(&img);
  _PilhaPrismas::pintar(p, QSizeF(120, 120), 10, true, 0);
  p.end();
  EXPECT_GT(img.pixelColor(60, 60).alpha(), 0);
}

// ---- Screen ----

TEST_F(LojaTela, AbaInicialDoNome) {
  for (const auto& [nome, indice, tipo] : std::vector<std::tuple<QString, int, QString>>{{"passe", 1, "ofertas"}, {"skins", 3, "skins"}, {"xyz", 0, "prismas"}}) {
    SCOPED_TRACE(nome.toStdString());
    TelaLoja* t = abrir(nome);
    EXPECT_EQ(t->abaAtual(), indice);
    // The body's name follows the resolved tab, not the name asked for: "passe" has to end in
    // "loja-aba-ofertas" and "xyz" in "loja-aba-prismas".
    EXPECT_NE(t->corpo()->findChild<QWidget*>("loja-aba-" + tipo), nullptr);
    nav.fecharAte([this](const Rota& r) { return r.conteudo() == inicio; });
    apoio::girar(20ms);
  }
}

TEST_F(LojaTela, ArenaTaticaSoComAbertoVerdadeiro) {
  // The entry opens for the JSON boolean true and nothing else: the text "true", the number 1 and
  // a missing field all leave it hidden.
  for (const Json& resposta : {Json{{"aberto", true}}, Json{{"aberto", "true"}}, Json{{"aberto", 1}}, Json::object()}) {
    SCOPED_TRACE(resposta.dump());
    amb.servidor.responder("GET", "/arena-tatica/disponivel", Resposta::json(200, resposta));
    TelaLoja* t = abrir();
    // First the request has to go out; the spin after it gives the page time to apply the answer.
    // Without that the closed cases would pass before any answer had arrived.
    ASSERT_TRUE(apoio::esperarAte([&] { return contar("GET", "/arena-tatica/disponivel") > 0; }));
    apoio::girar(30ms);
    // The JSON library does not treat the number 1 or the text "true" as equal to the boolean, so
    // this is true in the first round alone.
    const bool aberto = resposta.contains("aberto") && resposta["aberto"] == true;
    EXPECT_EQ(t->arenaTatica(), aberto);
    EXPECT_EQ(t->botaoArenaTatica()->isVisible(), aberto);
    if (aberto) {
      apoio::tocar(t->botaoArenaTatica());
      // The tactical arena's cosmetics page opens.
      EXPECT_TRUE(apoio::esperarAte([&] { return nav.findChild<QWidget*>(QStringLiteral("arena_tatica_pagina_loja")) != nullptr; }));
    }
    nav.fecharAte([this](const Rota& r) { return r.conteudo() == inicio; });
    apoio::girar(20ms);
    // The wait for the availability request looks for a count above zero, so the old request must
    // be forgotten or the next round would not wait at all.
    amb.servidor.limparRegistro();
  }
}

TEST_F(LojaTela, ComprasBloqueadasSoNasAbasDeProdutos) {
  // A missing field counts as allowed; purchases are blocked by an explicit false.
  for (const Json& protecoes : {Json::object(), Json{{"comprasLiberadas", true}}, Json{{"comprasLiberadas", false}}}) {
    SCOPED_TRACE(protecoes.dump());
    Json doc = catalogo();
    doc["protecoes"] = protecoes;
    TelaLoja* t = abrir("prismas", doc);
    const bool bloqueadas = protecoes.contains("comprasLiberadas") && protecoes["comprasLiberadas"] == false;
    for (int aba = 0; aba < 4; ++aba) {
      SCOPED_TRACE(aba);
      escolher(t, aba);
      // The notice and the benefits belong to the product tabs, 0 and 1. The hero and skin tabs
      // show neither, even with purchases blocked.
      EXPECT_EQ(t->corpo()->findChild<QWidget*>("loja-aviso") != nullptr, bloqueadas && aba < 2);
      EXPECT_EQ(t->corpo()->findChild<BeneficiosLoja*>() != nullptr, aba < 2);
      const auto botoes = t->corpo()->findChildren<BotaoVorane*>("produto-comprar");
      if (aba < 2) {
        EXPECT_FALSE(botoes.empty());
      }
      for (auto* b : botoes) EXPECT_EQ(b->ativo(), !bloqueadas);
      // The offers' own buttons stay active.
      if (aba == 1) {
        // Offers are paid with the game's own currencies, so the block on real-money purchases
        // must not reach their buttons.
        for (auto* b : t->corpo()->findChildren<BotaoVorane*>("oferta-botao")) EXPECT_TRUE(b->ativo());
      }
    }
    if (bloqueadas) {
      // The loop ended on the skins tab, which has no notice, so the picture needs the first tab
      // again.
      escolher(t, 0);
      apoio::salvarTela(nav, "loja", "bloqueada", "pt");
    }
    nav.fecharAte([this](const Rota& r) { return r.conteudo() == inicio; });
    apoio::girar(20ms);
  }
}

TEST_F(LojaTela, PedidoAoResponsavelComEmailAparado) {
  Json doc = catalogo();
  doc["protecoes"] = {{"comprasLiberadas", false}};
  amb.servidor.responder("POST", "/conta/responsavel", Resposta::json(200, Json::object()));
  TelaLoja* t = abrir("prismas", doc);
  apoio::tocar(t->corpo()->findChild<BotaoVorane*>("loja-pedir-responsavel"));
  ASSERT_TRUE(apoio::esperarAte([&] { return nav.topo()->findChild<CampoVorane*>("responsavel-email"); }));
  // Spaces on both sides, as a phone keyboard may leave them; the request checked below must carry
  // the address without them.
  nav.topo()->findChild<CampoVorane*>("responsavel-email")->editor()->setText("  mae@example.com ");
  apoio::salvarTela(nav, "loja", "responsavel", "pt");
  apoio::tocar(nav.topo()->findChild<BotaoVorane*>("responsavel-enviar"));
  ASSERT_TRUE(apoio::esperarAte([&] { return contar("POST", "/conta/responsavel") == 1; }));
  EXPECT_EQ(amb.servidor.pedidosPara("POST", "/conta/responsavel")[0].json(), (Json{{"email", "mae@example.com"}}));
  EXPECT_TRUE(apoio::esperarAte([&] { return toast() == Textos("pt").t("pedido_responsavel_enviado"); }));
}

TEST_F(LojaTela, ListasDeProdutosFitaEPrecos) {
  Json doc = catalogo();
  doc["produtos"].push_back(produtoLoja("semPreco", "prismas"));
  // Taken out afterwards because produtoLoja always puts a price in. This is the case of a missing
  // price, next to the two unusable ones added below.
  doc["produtos"].back().erase("preco_ref_brl");
  doc["produtos"].push_back(produtoLoja("jaTem", "prismas", {{"indisponivel", true}, {"comprado", true}}));
  doc["produtos"].push_back(produtoLoja("evt", "evento"));
  doc["produtos"].push_back(produtoLoja("soPrimeira", "pacote", {{"primeira_compra", true}}));  // no bonus: not listed
  // A price that is no amount is no price: the card cannot be bought.
  doc["produtos"].push_back(produtoLoja("negativo", "prismas", {{"preco_ref_brl", -2147483648LL}}));
  doc["produtos"].push_back(produtoLoja("enorme", "prismas", {{"preco_ref_brl", 9007199254740992.0}}));
  TelaLoja* t = abrir("prismas", doc);
  const Textos tx("pt");
  auto* produtos = t->corpo()->findChild<_Produtos*>();
  ASSERT_NE(produtos, nullptr);
  const auto cartoes = produtos->cartoes();
  // The prisma products in catalogue order: p1, p2, p3, semPreco, jaTem, negativo, enorme. The
  // checks below go by these positions, so a new prisma product in the catalogue shifts them.
  ASSERT_EQ(cartoes.size(), 7u);
  for (std::size_t i : {5u, 6u}) {
    EXPECT_EQ(cartoes[i]->botao(), nullptr) << i;
    EXPECT_TRUE(cartoes[i]->textos().contains(tx.t("indisponivel").toUpper())) << i;
  }
  EXPECT_FALSE(cartoes[0]->destaque());
  EXPECT_EQ(cartoes[0]->botao()->params().estilo, EstiloBotao::prisma);
  EXPECT_EQ(cartoes[0]->botao()->params().rotulo, "R$ 19,90");
  EXPECT_EQ(cartoes[0]->botao()->nomeAcessivel(), "Produto p1: R$ 19,90");
  // p2 is highlighted through its "popular" seal alone; it has no "destaque" field. The highlight
  // also turns its button from the prisma style to gold.
  EXPECT_TRUE(cartoes[1]->destaque());
  EXPECT_TRUE(cartoes[1]->textos().contains(tx.t("loja_popular")));
  EXPECT_EQ(cartoes[1]->botao()->params().estilo, EstiloBotao::ouro);
  EXPECT_EQ(cartoes[3]->botao(), nullptr);
  EXPECT_TRUE(cartoes[3]->textos().contains(tx.t("indisponivel").toUpper()));
  EXPECT_TRUE(cartoes[4]->textos().contains(tx.t("ja_comprado").toUpper()));
  auto* fita = t->corpo()->findChild<_FitaPrimeiraCompra*>();
  ASSERT_NE(fita, nullptr);
  // p2 names no multiplier and counts as 2, p3 has 3, so both values are shown. The package
  // soPrimeira is marked as a first purchase but has no bonus and stays out.
  EXPECT_EQ(fita->texto(), tx.t("loja_primeira_temporada", {{"n", "2 / 3"}}));
  // Two products are listed in the tooltip, so there is one break between them.
  EXPECT_EQ(fita->toolTip().count("<br>"), 1);
  apoio::salvarTela(nav, "loja", "prismas", "pt");

  // Offers tab: cards and piggy banks first, then the others in catalogue order; no ribbon.
  escolher(t, 1);
  EXPECT_EQ(t->corpo()->findChild<_FitaPrimeiraCompra*>(), nullptr);
  std::vector<QString> skus;
  for (auto* c : t->corpo()->findChildren<_CartaoProduto*>()) skus.push_back(QString::fromStdString(c->produto["sku"].get<std::string>()));
  auto* aba = t->corpo()->findChild<_AbaOfertas*>();
  skus.clear();
  // The tab's own list gives the order on screen. It holds offer cards too, for which the cast
  // gives null, so they are skipped.
  for (QWidget* w : aba->cartoes())
    if (auto* c = qobject_cast<_CartaoProduto*>(w)) skus.push_back(QString::fromStdString(c->produto["sku"].get<std::string>()));
  EXPECT_EQ(skus, (std::vector<QString>{"cof", "car", "pac", "evt", "soPrimeira"}));
}

TEST_F(LojaTela, OrdemDasOfertasDoCatalogoEFitaComDois) {
  Json doc = catalogo();
  // The kinds alternate so that sorting shows: the piggy bank B and the card D must move ahead of
  // A and C, while each pair keeps its catalogue order. E and F are prismas and do not belong in
  // this tab.
  doc["produtos"] = Json::array({produtoLoja("A", "pacote"), produtoLoja("B", "cofrinho"), produtoLoja("C", "evento"), produtoLoja("D", "cartao"),
                                 produtoLoja("E", "prismas", {{"primeira_compra", true}, {"bonus_primeira", 10}}),
                                 produtoLoja("F", "prismas", {{"primeira_compra", true}, {"bonus_primeira", 10}, {"primeira_mult", 2}})});
  // Without offers the tab holds product cards alone.
  amb.servidor.responder("GET", "/ofertas", Resposta::json(200, {{"ofertas", Json::array()}}));
  TelaLoja* t = abrir("ofertas", doc);
  std::vector<QString> skus;
  for (QWidget* w : t->corpo()->findChild<_AbaOfertas*>()->cartoes())
    if (auto* c = qobject_cast<_CartaoProduto*>(w)) skus.push_back(QString::fromStdString(c->produto["sku"].get<std::string>()));
  EXPECT_EQ(skus, (std::vector<QString>{"B", "D", "A", "C"}));
  escolher(t, 0);
  ASSERT_NE(t->corpo()->findChild<_FitaPrimeiraCompra*>(), nullptr);
  // E has no multiplier and counts as 2, the same as F. Equal values are shown once, as "2" and
  // not "2 / 2".
  EXPECT_EQ(t->corpo()->findChild<_FitaPrimeiraCompra*>()->texto(), Textos("pt").t("loja_primeira_temporada", {{"n", "2"}}));
}

TEST_F(LojaTela, CartoesDeProdutoDoMeio) {
  const Textos tx("pt");
  // A fixed price keeps the cards sellable whatever the product says, so the checks below depend
  // on the extra lines alone.
  _CartaoProduto::Campos campos{.preco = [](const Json&) { return std::optional<QString>("R$ 1,00"); },
                                .nome = [](const Json& p) { return loja::nomeNaLoja(p, "pt"); },
                                .indisponivel = tx.t("indisponivel")};
  // Builds a card, reads its texts and drops it. The fields are captured by reference, so a later
  // change to campos, such as the clock below, applies to the cards made after it.
  const auto textos = [&](Json p) { return _CartaoProduto(std::move(p), 0, 1, 700, campos).textos(); };
  EXPECT_TRUE(textos(produtoLoja("a", "pacote", {{"limite_por_conta", 1}})).contains(tx.t("uma_por_conta")));
  EXPECT_TRUE(textos(produtoLoja("a", "pacote", {{"limite_por_conta", 3}})).contains(tx.t("loja_limite", {{"n", "3"}})));
  // The limit line belongs to packages and cards; a prisma pack with the same limit does not show
  // it.
  EXPECT_FALSE(textos(produtoLoja("a", "prismas", {{"limite_por_conta", 3}})).join("|").contains(tx.t("loja_limite", {{"n", "3"}})));
  // Puts an X where the number goes and keeps the text before it. That finds the line whatever
  // number it carries, but needs a translation with some text in front of the number.
  const QString limite = tx.t("loja_limite", {{"n", "X"}}).section('X', 0, 0);
  // None of these is a usable limit, and none may turn into a line: neither a count nor "one per
  // account".
  for (const Json& ruim : {Json(-5), Json(0), Json(9007199254740992.0), Json("3")}) {
    const QStringList t = textos(produtoLoja("a", "pacote", {{"limite_por_conta", ruim}}));
    EXPECT_FALSE(t.join("|").contains(limite)) << ruim.dump();
    EXPECT_FALSE(t.contains(tx.t("uma_por_conta"))) << ruim.dump();
  }
  EXPECT_TRUE(textos(produtoLoja("a", "cofrinho", {{"periodicidade", "dia"}})).contains(tx.t("loja_uma_por_dia")));
  // An end time that does not parse leaves the line out; the card is still shown.
  const QString termina = tx.t("of_termina", {{"t", "X"}}).section('X', 0, 0);
  EXPECT_FALSE(textos(produtoLoja("a", "pacote", {{"fim", "amanhã"}})).join("|").contains(termina));
  EXPECT_TRUE(textos(produtoLoja("a", "pacote", {{"fim", "2099-01-01T00:00:00Z"}})).join("|").contains(termina));
  // The countdown runs on the given clock (the app state's), not the wall clock: two hours
  // before an end that is long past.
  const apoio::RelogioGravador relogio;  // 2023-11-14T22:13:20Z
  // From 22:13:20 to 00:13:20 the next day is 7200 s, "2h 0min". The wall clock would find this
  // end long past, so the text can come only from the clock passed in.
  campos.relogio = &relogio;
  EXPECT_TRUE(textos(produtoLoja("a", "pacote", {{"fim", "2023-11-15T00:13:20Z"}}))
                  .contains(tx.t("of_termina", {{"t", loja::tempoRestante(tx, 7200)}})));
  // Back to the default clock, so the fixed one does not influence the cards that follow.
  campos.relogio = nullptr;
  EXPECT_TRUE(textos(produtoLoja("a", "cartao", {{"cartao", {{"agora", 300}, {"diario_novo", 30}}}})).contains(tx.t("loja_cartao_termos", {{"agora", "300"}, {"dia", "30"}})));
  // A seal with no text of its own still gets a label, the general one for good value.
  EXPECT_TRUE(textos(produtoLoja("a", "prismas", {{"selo", "x"}})).contains(tx.t("loja_valor")));
  // Server titles stay plain text in the ribbon's tooltip.
  _FitaPrimeiraCompra fita({produtoLoja("a", "prismas", {{"titulo", "<b>X</b>"}, {"primeira_mult", 4}})}, "pt");
  // The tooltip is rich text, as its line breaks show, so markup in a title has to be escaped or
  // it would be interpreted.
  EXPECT_TRUE(fita.toolTip().contains("&lt;b&gt;X&lt;/b&gt;"));
  EXPECT_EQ(fita.texto(), tx.t("loja_primeira_temporada", {{"n", "4"}}));
  // An art key that fails the bundle's check shows the shop glyph, not a picture.
  _CartaoProduto comArteRuim(produtoLoja("a", "pacote", {{"art", "../../etc/passwd"}}), 0, 1, 700, campos);
  auto* arte = comArteRuim.findChild<QWidget*>("produto-arte");
  ASSERT_NE(arte, nullptr);
  EXPECT_EQ(qobject_cast<ImagemArte*>(arte), nullptr);
  // The substitute keeps the box of 220 × 64, so a card without its picture stays as tall as its
  // neighbours.
  EXPECT_EQ(arte->size(), QSize(220, 64));
}

TEST_F(LojaTela, FotosDasAbasNasTresLinguas) {
  for (const char* lingua : {"pt", "en", "ja"}) {
    SCOPED_TRACE(lingua);
    // Set before abrir(), because a page takes its language when it is built; switching it under
    // an open page would not do.
    amb.jogo.lingua = lingua;
    nav.setLocale(I18nCentral::localeDe(lingua));
    TelaLoja* t = abrir("prismas");
    const char* nomes[] = {"prismas", "ofertas", "herois", "skins"};
    for (int aba = 0; aba < 4; ++aba) {
      escolher(t, aba);
      apoio::salvarTela(nav, "loja", nomes[aba], lingua);
      EXPECT_TRUE(apoio::semDefeitos(nav)) << nomes[aba];
      // Proves that the picture is in the intended language. A page left in another one could
      // still look free of defects.
      EXPECT_TRUE(apoio::textosMostrados(nav).contains(Textos(QString::fromLatin1(lingua)).t(QStringLiteral("loja")).toUpper())) << nomes[aba];
    }
    Json doc = catalogo();
    doc["protecoes"] = {{"comprasLiberadas", false}};
    nav.fecharAte([this](const Rota& r) { return r.conteudo() == inicio; });
    apoio::girar(20ms);
    abrir("ofertas", doc);
    apoio::salvarTela(nav, "loja", "bloqueada_ofertas", lingua);
    EXPECT_TRUE(apoio::semDefeitos(nav));
    nav.fecharAte([this](const Rota& r) { return r.conteudo() == inicio; });
    apoio::girar(20ms);
  }
}

// ---- Offers tab ----

TEST_F(LojaTela, ExibicaoQuebradaNaoImpedeAsOfertas) {
  Json doc = catalogo();
  // Customised products are announced to the server when they are shown. The positions are those
  // of catalogo(), hence the names beside them.
  doc["produtos"][3]["personalizada"] = true;  // "pac"
  doc["produtos"][4]["personalizada"] = true;  // "cof"
  amb.servidor.responder("POST", "/loja/exibicao", Resposta::json(500, {{"codigo", "falhou"}}));
  TelaLoja* t = abrir("ofertas", doc);
  auto* aba = t->corpo()->findChild<_AbaOfertas*>();
  ASSERT_NE(aba, nullptr);
  EXPECT_TRUE(aba->carregador()->dados().has_value());
  // Five offers plus the package, the piggy bank and the card. The failed announcements take no
  // card away.
  EXPECT_EQ(aba->cartoes().size(), 8u);
  ASSERT_TRUE(apoio::esperarAte([&] { return contar("POST", "/loja/exibicao") == 2; }));
  std::vector<Json> skus;
  for (const auto& p : amb.servidor.pedidosPara("POST", "/loja/exibicao")) skus.push_back(p.json()["sku"]);
  // The two requests may arrive in either order, so they are sorted before comparing.
  std::sort(skus.begin(), skus.end());
  EXPECT_EQ(skus, (std::vector<Json>{"cof", "pac"}));
}

// An offer whose price is negative or past the integers is not for sale (never a free COLLECT);
// negative worth and lumens add nothing.
TEST_F(LojaTela, OfertaComPrecoMentidoNaoEVendida) {
  const Textos tx("pt");
  for (const Json& preco : {Json(-1), Json(-2147483648LL), Json(9007199254740992.0), Json(1e300)}) {
    Json o = ofertaLoja("x", "diaria", "lumens", 0, {{"valor", -500}, {"desconto", -30},
                                                      {"conteudo", Json::array({{{"tipo", "lumens"}, {"qtd", -99999}}})}});
    // Replaces the int of ofertaLoja, which could not hold the larger values or the double. The 0
    // given first would make the offer free, which is what a bad price must not become.
    o["preco"] = preco;
    _CartaoOferta c(o, "pt", [] {});
    EXPECT_EQ(c.botao(), nullptr) << preco.dump();
    EXPECT_TRUE(c.textos().contains(tx.t("indisponivel").toUpper())) << preco.dump();
    EXPECT_EQ(c.findChild<QWidget*>("oferta-valor"), nullptr);
    EXPECT_EQ(c.findChild<QWidget*>("oferta-desconto"), nullptr);
    // No minus sign in any text: the worth of -500, the discount of -30 and the -99999 lumens must
    // all have disappeared.
    EXPECT_FALSE(c.textos().join("|").contains("-")) << c.textos().join("|").toStdString();
  }
}

TEST_F(LojaTela, CartoesDeOfertaNaOrdemEComSeusEstados) {
  TelaLoja* t = abrir("ofertas");
  auto* aba = t->corpo()->findChild<_AbaOfertas*>();
  std::vector<QString> ordem;
  for (QWidget* w : aba->cartoes()) {
    if (auto* o = qobject_cast<_CartaoOferta*>(w)) ordem.push_back(QString::fromStdString(o->oferta["instancia"].get<std::string>()));
    else ordem.push_back("produto");
  }
  // Daily offers lead with the featured d2, then come the three products of the catalogue, then
  // the regular offers with the featured r3 ahead. r1 and r2 keep the order of the document.
  EXPECT_EQ(ordem, (std::vector<QString>{"d2", "d1", "produto", "produto", "produto", "r3", "r1", "r2"}));
  const Textos tx("pt");
  EXPECT_NE(t->corpo()->findChild<QWidget*>("ofertas-virada"), nullptr);
  // Finds a card by its instance, so the checks below do not depend on the order tested above. It
  // gives null for an unknown one.
  const auto cartao = [&](const char* inst) -> _CartaoOferta* {
    for (auto* o : t->corpo()->findChildren<_CartaoOferta*>())
      if (o->oferta["instancia"] == inst) return o;
    return nullptr;
  };
  // Free: the collect button; bought: no button; worth struck through; end line colours.
  EXPECT_EQ(cartao("d2")->botao()->params().rotulo, tx.t("coletar"));
  EXPECT_EQ(cartao("d2")->botao()->nomeAcessivel(), "Oferta d2: " + tx.t("coletar"));
  EXPECT_EQ(cartao("r2")->botao(), nullptr);
  EXPECT_TRUE(cartao("r2")->textos().contains(tx.t("ja_comprado")));
  // Of the three contents the hero and the skin get a figure; the lumens do not.
  EXPECT_EQ(cartao("r2")->findChildren<QWidget*>("oferta-figura").size(), 2);
  EXPECT_NE(cartao("r1")->findChild<QWidget*>("oferta-valor"), nullptr);
  // With 20000 s left the end line is red, with the 30000 s of d1 it is muted. d2 has no time left
  // given, so it has no end line and its colour is invalid.
  EXPECT_EQ(cartao("r1")->corTermino(), QColor(0xFF, 0x5D, 0x5D));
  EXPECT_EQ(cartao("d1")->corTermino(), tema::cor(tema::cores::textoApagado));
  EXPECT_FALSE(cartao("d2")->corTermino().isValid());
  EXPECT_EQ(cartao("d1")->botao()->params().estilo, EstiloBotao::secundario);
  EXPECT_EQ(cartao("r1")->botao()->params().estilo, EstiloBotao::prisma);
  // The featured r3 is gold although it costs prismas like r1, so the highlight wins over the
  // currency.
  EXPECT_EQ(cartao("r3")->botao()->params().estilo, EstiloBotao::ouro);
  EXPECT_EQ(cartao("d1")->botao()->nomeAcessivel(), "Oferta d1: " + tx.n(800) + " " + tx.t("m_lumens"));
  // The highlight also decides the border of r3. The plain cards take theirs from the kind of
  // offer: one colour for daily, another for weekly.
  EXPECT_EQ(cartao("r3")->corBorda(), QColor(0xFF, 0xC6, 0x5C));
  EXPECT_EQ(cartao("d1")->corBorda(), QColor(0x7F, 0xE7, 0xFF));
  EXPECT_EQ(cartao("r1")->corBorda(), QColor(0xB6, 0x8C, 0xFF));
}

TEST_F(LojaTelaEn, CartoesDeOfertaEmFoto) {
  for (const char* lingua : {"pt", "en", "ja"}) {
    amb.jogo.lingua = lingua;
    nav.setLocale(I18nCentral::localeDe(lingua));
    abrir("ofertas");
    apoio::salvarTela(nav, "loja", "cartoes_oferta", lingua);
    EXPECT_TRUE(apoio::semDefeitos(nav)) << lingua;
    const QStringList mostrados = apoio::textosMostrados(nav);
    EXPECT_TRUE(mostrados.contains(Textos(QString::fromLatin1(lingua)).t(QStringLiteral("loja")).toUpper())) << lingua;
    // The catalogue's products keep their price in reais in all three languages, so the same text
    // is looked for in each round.
    EXPECT_GE(mostrados.filter(QStringLiteral("R$ 19,90")).size(), 2) << "the prices of the cards";
    nav.fecharAte([this](const Rota& r) { return r.conteudo() == inicio; });
    apoio::girar(20ms);
  }
}

TEST_F(LojaTelaEn, CompraDeOfertaGratisLumensEPrismas) {
  amb.servidor.responder("POST", "/ofertas/comprar",
                         Resposta::json(200, {{"moedas", {{"lumens", 200}, {"prismas", 250}}}, {"recompensas", Json::array({{{"tipo", "lumens"}, {"qtd", 1200}}})}}));
  TelaLoja* t = abrir("ofertas");
  auto* aba = t->corpo()->findChild<_AbaOfertas*>();
  const Textos tx("en");
  // Starts a purchase straight on the tab, so the offer need not be among those served. The log is
  // cleared first, and the callback reloads the tab: one GET of /ofertas means that the purchase
  // ran to its end.
  const auto compra = [&](Json o) {
    amb.servidor.limparRegistro();
    [[maybe_unused]] auto tarefa = aba->_comprarOferta(std::move(o), [aba] { [[maybe_unused]] auto r = aba->carregador()->recarregar(); });
  };
  // Free: no question, "preco_visto" 0, celebration, state and tab reloaded.
  compra(ofertaLoja("g", "diaria", "lumens", 0));
  ASSERT_TRUE(apoio::esperarAte([&] { return contar("GET", "/ofertas") == 1; }));
  // The price the player saw goes along with the order, also when it is zero.
  EXPECT_EQ(amb.servidor.pedidosPara("POST", "/ofertas/comprar")[0].json(), (Json{{"instancia", "g"}, {"preco_visto", 0}}));
  EXPECT_EQ(contar("GET", "/estado"), 1);
  ASSERT_EQ(festa::pedidos.size(), 1u);
  EXPECT_EQ(festa::pedidos[0].titulo, tx.t("of_recebida"));
  // The purchase answered 200 lumens and the served state says 1000, so this value proves that the
  // state was fetched after the purchase.
  EXPECT_EQ(amb.jogo.lumens(), 1000);  // the state reload brings back the served document

  // Lumens: one short toasts the missing amount and sends nothing.
  compra(ofertaLoja("l", "diaria", "lumens", 1001));
  // 1001 against a balance of 1000: one is missing, and the toast names the difference, not the
  // price.
  EXPECT_TRUE(apoio::esperarAte([&] { return toast() == tx.t("of_faltam_lumens", {{"n", "1"}}); }));
  apoio::girar(20ms);
  EXPECT_EQ(contar("POST", "/ofertas/comprar"), 0);
  // Equal to the balance: asked, then bought.
  compra(ofertaLoja("l", "diaria", "lumens", 1000));
  ASSERT_TRUE(tocarNoTopo(tx.t("confirmar")));
  ASSERT_TRUE(apoio::esperarAte([&] { return contar("POST", "/ofertas/comprar") == 1; }));
  EXPECT_EQ(amb.servidor.pedidosPara("POST", "/ofertas/comprar")[0].json()["preco_visto"], 1000);
  // Waits for the reload before the next purchase clears the log. Otherwise a late request could
  // be counted against the checks below, which expect none.
  ASSERT_TRUE(apoio::esperarAte([&] { return contar("GET", "/ofertas") == 1; }));

  // Prismas: declined sends nothing; get-more switches to the prismas tab and sends nothing.
  compra(ofertaLoja("p", "semanal", "prismas", 100));
  // 100 prismas are covered by the balance of 250, so this is the ordinary question, answered with
  // no.
  ASSERT_TRUE(tocarNoTopo(tx.t("cancelar")));
  compra(ofertaLoja("p", "semanal", "prismas", 900));
  // 900 prismas are more than the 250 there are, so the dialog offers to get more in place of a
  // confirmation.
  ASSERT_TRUE(tocarNoTopo(tx.t("pegar_mais")));
  ASSERT_TRUE(apoio::esperarAte([&] { return t->abaAtual() == 0; }));
  apoio::girar(30ms);
  EXPECT_EQ(contar("POST", "/ofertas/comprar"), 0);
  EXPECT_EQ(contar("GET", "/ofertas"), 0);
}

TEST_F(LojaTelaEn, CompraRecusadaMostradaERecarrega) {
  // The server says that the offer was already bought, so what the player sees is out of date.
  amb.servidor.responder("POST", "/ofertas/comprar", Resposta::json(409, {{"codigo", "oferta_comprada"}}));
  TelaLoja* t = abrir("ofertas");
  auto* aba = t->corpo()->findChild<_AbaOfertas*>();
  amb.servidor.limparRegistro();
  _CartaoOferta* gratis = nullptr;
  // d2 is the free one: its button buys without a question, so a single tap brings the refusal.
  for (auto* o : aba->findChildren<_CartaoOferta*>())
    if (o->oferta["instancia"] == "d2") gratis = o;
  apoio::tocar(gratis->botao());
  // The tab is reloaded after a refusal as well, so that its cards match the server again. The
  // requests of the opening were cleared above and do not count.
  ASSERT_TRUE(apoio::esperarAte([&] { return contar("GET", "/ofertas") == 1; }));
  EXPECT_FALSE(toast().isEmpty());
  // No celebration for a purchase that was refused.
  EXPECT_TRUE(festa::pedidos.empty());
}
