// The hero preparation screen against the loopback game server: what is locked and why, which
// tile is highlighted from which "pre", the one save at a time, failed saves that change
// nothing, wrongly typed answers that fail the load, and the pictures.
#include "src/telas/colecao/preparo.hpp"

#include "dados/itens.hpp"
#include "src/estado/jogo.hpp"
#include "src/l10n/textos.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/controles.hpp"
#include "ui/kit/navegador.hpp"

#include "apoio/ambiente_jogo.hpp"
#include "apoio/kit.hpp"
#include "apoio/tarefas.hpp"
#include "apoio/telas.hpp"

#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using apoio::Resposta;

// Every spark and resonance unlocked except "ceifa" (level 8), "arrancada" (no level) and the
// resonance "elo" (absent from the list).
Json desbloqueios(std::optional<Json> pre = std::nullopt) {
  // The ids come from the game's own table, so a spark added there is listed as unlocked here
  // without changing this helper.
  Json c = Json::array();
  for (const CentelhaDef& d : itens::tabelaCentelhas) {
    const std::string id(d.id);
    if (id == "ceifa") c.push_back({{"id", id}, {"liberada", false}, {"nivel", 8}});
    else if (id == "arrancada") c.push_back({{"id", id}, {"liberada", false}});
    else c.push_back({{"id", id}, {"liberada", true}});
  }
  c.push_back(7);  // not an object: skipped
  Json r = Json::array();
  // "caca" is listed but locked and "elo" is left out, which gives the tests both ways in which a
  // resonance can be locked.
  for (const char* id : {"assalto", "arcana", "bastiao", "caca"}) r.push_back({{"id", id}, {"liberada", std::string(id) != "caca"}});
  Json doc = {{"centelhas", c}, {"ressonancias", r}};
  // The key is left out altogether when no `pre` is given, the case in which the screen takes its
  // highlights from the app state.
  if (pre) doc["pre"] = *pre;
  return doc;
}

// The members' order matters: `nav` is declared after `amb` and so is destroyed first, taking its
// pages away while the game state they refer to still exists.
class PreparoTeste : public ::testing::Test {
protected:
  void SetUp() override {
    // The "salto" in this login is the app state's own choice, the one highlighted when the
    // preparation answer brings no "pre".
    amb.logar({{"perfil", {{"id", "j1"}, {"nivel", 3}}}, {"pre", {{"spell", "salto"}}}});
    nav.setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    nav.resize(1100, 720);
    nav.show();
    // A fatal failure in `SetUp` makes gtest skip the test's body, so no test runs against a
    // window that never appeared.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&nav));
  }
  // The answer is registered before the screen exists, so its first request already finds it.
  // Calling this again pushes a new screen, and `tela`, `toque` and `selecionado` then refer to
  // that one only.
  TelaPreparo& abrir(const Json& resposta, const QString& heroi = "aegis") {
    amb.servidor.responder("GET", "/ressonancias", Resposta::json(200, resposta));
    tela = new TelaPreparo(amb.jogo, heroi);
    // The push's task is kept in the fixture and not awaited, because the test goes on while the
    // page is still open.
    primeira = nav.empurrar(std::make_unique<RotaPagina>(tela, OpcoesPagina{.transicao = Transicao::nenhuma()}));
    // An error also ends the wait, since one test opens the screen with an answer that must fail.
    // It is an `EXPECT` because gtest's `ASSERT` macros need a function that returns void.
    EXPECT_TRUE(apoio::esperarAte([&] { return tela->carregador()->dados().has_value() || tela->carregador()->erro(); }));
    apoio::girar(10ms);
    return *tela;
  }
  ToqueVorane* toque(const QString& nome) { return tela->findChild<ToqueVorane*>(nome); }
  // A tile that does not exist counts as not selected, so a false result says nothing about
  // whether the tile is there.
  bool selecionado(const QString& nome) {
    auto* t = toque(nome);
    return t && t->params().selecionado.value_or(false);
  }
  std::vector<apoio::Pedido> posts() { return amb.servidor.pedidosPara("POST", "/pre"); }

  apoio::SemAnimacoes semAnimacoes;
  apoio::AmbienteJogo amb;
  Navegador nav;
  QPointer<TelaPreparo> tela;
  QCoro::Task<std::optional<std::any>> primeira;
};

TEST_F(PreparoTeste, BloqueiosMostramONivelESoAvisam) {
  auto& t = abrir(desbloqueios());
  const Textos tx("pt");
  // A spark without "nivel" shows "?", with one its value; an unlocked one its cooldown.
  auto* arrancada = toque("centelha-arrancada");
  ASSERT_NE(arrancada, nullptr);
  EXPECT_TRUE(arrancada->params().rotulo.endsWith(tx.t("libera_nivel", {{"n", "?"}}))) << arrancada->params().rotulo.toStdString();
  EXPECT_TRUE(toque("centelha-ceifa")->params().rotulo.endsWith(tx.t("libera_nivel", {{"n", "8"}})));
  // An unlocked spark shows its cooldown rounded to a whole number, so the expected text rounds
  // the table's value in the same way.
  EXPECT_TRUE(toque("centelha-egide")->params().rotulo.endsWith(
      tx.t("recarga_x", {{"s", QString::number(std::llround(itens::centelhaPorId("egide").recarga))}})));
  apoio::tocar(arrancada);
  apoio::girar(20ms);
  ASSERT_NE(componentes::toastAtual(), nullptr);
  EXPECT_EQ(componentes::toastAtual()->accessibleName(), tx.t("libera_nivel", {{"n", "?"}}));
  // A resonance missing from the list is locked with the game data's level; a listed locked one too.
  for (const char* id : {"elo", "caca"}) {
    auto* cartao = t.findChild<QWidget*>(QStringLiteral("cartao-") + id);
    ASSERT_NE(cartao, nullptr);
    EXPECT_FALSE(cartao->property("liberado").toBool());
    auto* nivel = cartao->findChild<TextoVorane*>("bloqueio");
    ASSERT_NE(nivel, nullptr);
    // Neither entry carries a level in the answer, "elo" because it is absent and "caca" because
    // it has no "nivel", so both have to show the level from the game data.
    EXPECT_EQ(nivel->texto(), tx.t("libera_nivel", {{"n", QString::number(itens::ressonanciaPorId(id).nivelLiberacao)}}));
    EXPECT_EQ(cartao->findChild<ToqueVorane*>("talento-" + QString::fromUtf8(itens::ressonanciaPorId(id).talentos[0].id.data())), nullptr)
        << "no talents while locked";
  }
  // The list of saves checked below covers this tap and the earlier one on the locked spark.
  apoio::tocar(toque("ress-elo"));
  apoio::girar(20ms);
  EXPECT_TRUE(posts().empty()) << "locked choices never call the server";
  EXPECT_TRUE(t.findChild<QWidget*>("centelha-egide")->findChild<QWidget*>("recomendado")) << "aegis's spark";
}

TEST_F(PreparoTeste, DestaquesDoPreDaRespostaOuDoJogo) {
  // Without "pre" the highlights follow the app state.
  abrir(desbloqueios());
  // The answer has no "pre" here, so the highlight can only come from the "salto" given at login.
  EXPECT_TRUE(selecionado("centelha-salto"));
  EXPECT_FALSE(selecionado("centelha-egide"));
  // A stored talent of another resonance is never highlighted.
  abrir(desbloqueios(Json{{"spell", "egide"}, {"ress", "arcana"}, {"talento", "implacavel"}}));
  EXPECT_TRUE(selecionado("centelha-egide"));
  EXPECT_TRUE(selecionado("ress-arcana"));
  // "implacavel" goes with "assalto" while the chosen resonance is "arcana". No other talent is
  // highlighted in its place either.
  EXPECT_FALSE(selecionado("talento-implacavel"));
  EXPECT_FALSE(selecionado("talento-catalise"));
  EXPECT_FALSE(selecionado("talento-fluxo"));
}

TEST_F(PreparoTeste, TopoDaRessonanciaSalvaOPrimeiroTalentoEAplicaNoJogo) {
  abrir(desbloqueios(Json{{"ress", "assalto"}, {"talento", "sede"}}));
  EXPECT_TRUE(selecionado("talento-sede"));
  amb.servidor.responder("POST", "/pre", Resposta::json(200, {{"pre", {{"ress", "assalto"}, {"talento", "implacavel"}}}}));
  // "sede" is the stored talent, yet a tap on the top of the card asks for "implacavel": it does
  // not keep the current talent of the same resonance.
  apoio::tocar(toque("ress-assalto"));
  // Both conditions are needed. Right after the tap the screen may not be saving yet, and once the
  // request has arrived its answer may still have to be applied.
  ASSERT_TRUE(apoio::esperarAte([&] { return !tela->salvando() && !posts().empty(); }));
  ASSERT_EQ(posts().size(), 1u);
  EXPECT_EQ(posts()[0].json(), (Json{{"ress", "assalto"}, {"talento", "implacavel"}}));
  EXPECT_EQ(tela->pre(), (Json{{"ress", "assalto"}, {"talento", "implacavel"}}));
  // The app state has to follow the screen, as it supplies the highlights whenever an answer comes
  // without "pre".
  EXPECT_EQ(amb.jogo.pre(), tela->pre());
  EXPECT_TRUE(selecionado("talento-implacavel"));
  EXPECT_FALSE(selecionado("talento-sede"));
  // A talent tile saves its own talent.
  amb.servidor.responder("POST", "/pre", Resposta::json(200, {{"pre", {{"ress", "arcana"}, {"talento", "fluxo"}}}}));
  // This talent belongs to another resonance, so the one tap has to send both, moving from
  // "assalto" to "arcana".
  apoio::tocar(toque("talento-fluxo"));
  ASSERT_TRUE(apoio::esperarAte([&] { return posts().size() == 2 && !tela->salvando(); }));
  EXPECT_EQ(posts()[1].json(), (Json{{"ress", "arcana"}, {"talento", "fluxo"}}));
  EXPECT_TRUE(selecionado("talento-fluxo"));
}

TEST_F(PreparoTeste, DoisToquesRapidosUmPedido) {
  abrir(desbloqueios());
  // The server holds this answer until it is released by name, which keeps the save running while
  // the second tap is made.
  amb.servidor.responder("POST", "/pre", Resposta::json(200, {{"pre", {{"spell", "egide"}}}}).segura("pre"));
  apoio::tocar(toque("centelha-egide"));
  ASSERT_TRUE(amb.servidor.esperarSegurados(1, "pre"));
  apoio::tocar(toque("centelha-ignicao"));
  // Leaves time for a second request to reach the server, so the count below would show it.
  apoio::girar(30ms);
  EXPECT_EQ(posts().size(), 1u);
  amb.servidor.liberar("pre");
  ASSERT_TRUE(apoio::esperarAte([&] { return !tela->salvando(); }));
  EXPECT_TRUE(selecionado("centelha-egide"));
  EXPECT_EQ(posts()[0].json(), (Json{{"spell", "egide"}}));
}

TEST_F(PreparoTeste, SalvarQueFalhaNaoMudaNada) {
  // One refusal by the server and one lost connection: both have to leave the same state behind.
  for (Resposta r : {Resposta::json(409, {{"codigo", "centelha_bloqueada"}}), Resposta::derrubada()}) {
    abrir(desbloqueios(Json{{"spell", "salto"}}));
    // Read again in each round, because the successful save that ends the first one leaves "egide"
    // in the app state.
    const Json antes = amb.jogo.pre();
    const int mudancas = amb.mudancas;
    amb.servidor.responder("POST", "/pre", std::move(r));
    // Without this the requests of the previous round would still be listed, and the wait below
    // could end before this round's save was sent.
    amb.servidor.limparRegistro();
    apoio::tocar(toque("centelha-egide"));
    ASSERT_TRUE(apoio::esperarAte([&] { return !posts().empty() && !tela->salvando(); }));
    EXPECT_EQ(tela->pre(), (Json{{"spell", "salto"}}));
    EXPECT_EQ(amb.jogo.pre(), antes);
    // A failed save must not announce a change either, not even one that leaves the same values.
    EXPECT_EQ(amb.mudancas, mudancas);
    EXPECT_TRUE(selecionado("centelha-salto"));
    ASSERT_NE(componentes::toastAtual(), nullptr);
    // The next tap is taken again.
    amb.servidor.responder("POST", "/pre", Resposta::json(200, {{"pre", {{"spell", "egide"}}}}));
    // The failed request is already in the list, so the wait counts from here and not from zero.
    const std::size_t antesDoToque = posts().size();
    apoio::tocar(toque("centelha-egide"));
    ASSERT_TRUE(apoio::esperarAte([&] { return posts().size() == antesDoToque + 1 && !tela->salvando(); }))
        << posts().size();
    EXPECT_TRUE(selecionado("centelha-egide"));
  }
}

TEST_F(PreparoTeste, ListaDeTipoErradoFalhaOCarregamentoComNovaTentativa) {
  // A key of the wrong type is an error, while a missing one is accepted, as the empty object
  // below shows.
  EXPECT_THROW(TelaPreparo::ler({{"centelhas", Json::object()}}), std::invalid_argument);
  EXPECT_THROW(TelaPreparo::ler({{"ressonancias", "x"}}), std::invalid_argument);
  EXPECT_THROW(TelaPreparo::ler({{"pre", Json::array()}}), std::invalid_argument);
  EXPECT_NO_THROW(TelaPreparo::ler(Json::object()));
  // A level sent as text is shown as it is; any other type tried here, or no entry at all, gives
  // "?".
  EXPECT_EQ(TelaPreparo::nivelDe(Json{{"nivel", "12"}}), "12");
  EXPECT_EQ(TelaPreparo::nivelDe(Json{{"nivel", true}}), "?");
  EXPECT_EQ(TelaPreparo::nivelDe(std::nullopt), "?");

  Json errado = desbloqueios();
  errado["centelhas"] = {{"id", "salto"}};
  auto& t = abrir(errado);
  // `abrir` returns as soon as the error is known, and the error view may be put in place only
  // after that.
  ASSERT_TRUE(apoio::esperarAte([&] { return qobject_cast<EstadoErro*>(t.carregador()->vista()) != nullptr; }));
  auto* erro = qobject_cast<EstadoErro*>(t.carregador()->vista());
  ASSERT_NE(erro->botao(), nullptr);
  // The good answer has to be in place before the tap, because the retry asks the server again.
  amb.servidor.responder("GET", "/ressonancias", Resposta::json(200, desbloqueios()));
  apoio::tocar(erro->botao());
  ASSERT_TRUE(apoio::esperarAte([&] { return t.carregador()->dados().has_value(); }));
  apoio::girar(10ms);
  EXPECT_NE(toque("centelha-salto"), nullptr);
}

TEST_F(PreparoTeste, Imagens) {
  for (const char* lingua : {"pt", "en", "ja"}) {
    // The language is set before the screen is opened, so its texts are built in that language
    // from the start. The check below asks only for a picture that is not null.
    amb.jogo.lingua = QString::fromLatin1(lingua);
    nav.setLocale(QLocale(QString::fromLatin1(lingua)));
    abrir(desbloqueios(Json{{"spell", "egide"}, {"ress", "assalto"}, {"talento", "sede"}}));
    EXPECT_FALSE(apoio::salvarTela(nav, "preparo", "tiles", lingua).isNull());
  }
}

}  // namespace
