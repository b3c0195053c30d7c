// The mail screen against the fake server's /correio routes: the inbox and history split with the
// pending count, tabs, the open letter, reading, claiming (expired, already claimed, success with
// its sound, balances and count-up), claiming all with the summed rewards, the one busy flag, the
// badge listener, short dates and bad documents; with pictures in three languages.
#include "src/telas/progresso/correio.hpp"

#include "src/estado/jogo.hpp"
#include "src/estado/texto_servidor.hpp"
#include "src/l10n/i18n_central.hpp"
#include "src/l10n/textos.hpp"
#include "src/navegacao/nav.hpp"
#include "src/widgets/festa.hpp"
#include "src/widgets/recompensas.hpp"
#include "ui/kit/animacoes.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/navegador.hpp"

#include "apoio/ambiente_jogo.hpp"
#include "apoio/impressao.hpp"
#include "apoio/kit.hpp"
#include "apoio/tarefas.hpp"
#include "apoio/telas.hpp"
#include "apoio/tempo_animacoes.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace {

using apoio::Resposta;
using apoio::esperarAte;
using apoio::executar;
using apoio::girar;
using namespace std::chrono_literals;

const Json presenteLumens = Json::array({{{"tipo", "lumens"}, {"qtd", 50}}});

// One letter of every kind the split knows.
Json documentoCorreio() {
  // The number in naoLidas comes from the server and is not derived from the letters: three of
  // them are "nova" here. Letter 7 has a date that cannot be read, letter 8 an id given as text,
  // and the last entry is no letter at all.
  return {{"naoLidas", 2},
          {"cartas",
           Json::array({
               {{"id", 1}, {"titulo", "Claimed gift"}, {"estado", "resgatada"}, {"presente", presenteLumens}, {"criadaEm", "2025-03-01T10:00:00Z"}},
               {{"id", 2}, {"titulo", "Claimed receipt"}, {"estado", "resgatada"}, {"comprovante", true}, {"presente", presenteLumens}},
               {{"id", 3}, {"titulo", "Unclaimed receipt"}, {"estado", "nova"}, {"comprovante", true}},
               {{"id", 4}, {"titulo", "Expired gift"}, {"estado", "lida"}, {"expirada", true}, {"presente", presenteLumens},
                {"expiraEm", "2025-02-01T10:00:00Z"}},
               {{"id", 5}, {"titulo", "New gift"}, {"estado", "nova"}, {"presente", presenteLumens}, {"icone", "evento"},
                {"texto", "Thanks for playing!"}, {"criadaEm", "2025-03-07T14:05:00Z"}, {"expiraEm", "2025-04-07T14:05:00Z"}},
               {{"id", 6}, {"titulo", "Read gift"}, {"estado", "lida"}, {"presente", Json::array({{{"tipo", "skin"}, {"id", "vex_aurora"}}})}},
               {{"id", 7}, {"titulo", "Friends"}, {"estado", "lida"}, {"link", "amigos"}, {"icone", "amigos"}, {"criadaEm", "ontem"}},
               {{"id", "8"}, {"titulo", "Text id"}, {"estado", "nova"}},
               42,
           })}};
}

// Checks the letter rules row by row. A claimed letter or a receipt is done, even an unread
// receipt such as letter 3. An open gift is one not yet claimed, and it is pending unless it has
// expired. Being read makes no difference: letter 6 is "lida" and still pending.
TEST(CorreioCartas, DivisaoEPendentesPorCarta) {
  struct Caso {
    int indice;
    bool feita, pendente, aberto;
    std::optional<int> id;
  };
  const std::vector<Json> cs = correio::cartas(documentoCorreio());
  ASSERT_EQ(cs.size(), 8u);  // the non-map entry is skipped
  for (const Caso& c : std::vector<Caso>{{0, true, false, false, 1},
                                         {1, true, false, false, 2},
                                         {2, true, false, false, 3},
                                         {3, false, false, true, 4},  // expired: neither pending nor done
                                         {4, false, true, true, 5},
                                         {5, false, true, true, 6},
                                         {6, false, false, false, 7},
                                         {7, false, false, false, std::nullopt}}) {
    SCOPED_TRACE(c.indice);
    const Json& carta = cs[static_cast<std::size_t>(c.indice)];
    EXPECT_EQ(correio::feita(carta), c.feita);
    EXPECT_EQ(correio::pendente(carta), c.pendente);
    EXPECT_EQ(correio::presenteAberto(carta), c.aberto);
    EXPECT_EQ(correio::idCarta(carta), c.id);
  }
  EXPECT_EQ(correio::naoLidas(documentoCorreio()), 2);
  // Text, a number beyond the int range, a negative number and documents that are no object all
  // read as zero instead of raising an error.
  for (const Json& d : {Json{{"naoLidas", "3"}}, Json{{"naoLidas", 1e20}}, Json{{"naoLidas", -2}}, Json::array(), Json()})
    EXPECT_EQ(correio::naoLidas(d), 0) << d.dump();
  for (const Json& d : {Json{{"cartas", "x"}}, Json{{"cartas", Json::object()}}, Json::array(), Json()})
    EXPECT_TRUE(correio::cartas(d).empty()) << d.dump();
  // An id has to be a whole number within the int range. 1e12 is whole but too large, and the text
  // "12" is not converted.
  for (const Json& id : {Json(1.5), Json(1e12), Json(true), Json("12"), Json(nullptr), Json::array()})
    EXPECT_EQ(correio::idCarta({{"id", id}}), std::nullopt) << id.dump();
  // A number written as 12.0 has no fraction, so it is accepted as 12.
  EXPECT_EQ(correio::idCarta({{"id", 12.0}}), 12);
}

// Amounts are added by type where an entry has no id: lumens 100 and 50 give 150. The totals come
// first, in the order in which the types appeared, and the rest follows unchanged. Entries with an
// id stay apart even when they are equal, like the two of 7. A text amount is kept but not added,
// and the entry "x" is dropped.
TEST(CorreioCartas, SomarPorTipoSemId) {
  const Json entrou = Json::array({{{"tipo", "lumens"}, {"qtd", 100}},
                                   {{"tipo", "skin"}, {"id", "vex_aurora"}},
                                   "x",
                                   {{"tipo", "prismas"}, {"qtd", 5}},
                                   {{"tipo", "lumens"}, {"qtd", 50}},
                                   {{"tipo", "lumens"}, {"id", "cofre"}, {"qtd", 7}},
                                   {{"tipo", "lumens"}, {"id", "cofre"}, {"qtd", 7}},
                                   {{"tipo", "xp_conta"}, {"qtd", "10"}}});
  EXPECT_EQ(correio::somar(entrou), Json::array({{{"tipo", "lumens"}, {"qtd", 150}},
                                                 {{"tipo", "prismas"}, {"qtd", 5}},
                                                 {{"tipo", "skin"}, {"id", "vex_aurora"}},
                                                 {{"tipo", "lumens"}, {"id", "cofre"}, {"qtd", 7}},
                                                 {{"tipo", "lumens"}, {"id", "cofre"}, {"qtd", 7}},
                                                 {{"tipo", "xp_conta"}, {"qtd", "10"}}}));
  EXPECT_EQ(correio::somar(Json::object()), Json::array());
  // Adding 10 to 2147483647 would overflow an int, so the total stays at that maximum.
  EXPECT_EQ(correio::somar(Json::array({{{"tipo", "lumens"}, {"qtd", 2147483647}}, {{"tipo", "lumens"}, {"qtd", 10}}})),
            Json::array({{{"tipo", "lumens"}, {"qtd", 2147483647}}}));
  // Amounts that are no count (negative, 2^53) never make a total negative or past the integers.
  const Json mentiras = correio::somar(Json::array({{{"tipo", "lumens"}, {"qtd", -2147483648LL}}, {{"tipo", "lumens"}, {"qtd", 9007199254740992.0}},
                                                    {{"tipo", "prismas"}, {"qtd", -5}}}));
  // How such entries are treated is left open here: dropping them or counting them as zero both
  // pass.
  for (const Json& r : mentiras) EXPECT_GE(r["qtd"].get<long long>(), 0) << r.dump();
}

// A huge document is cut to fixed limits, both in its letters and in the gift of one letter. The
// cut keeps the start of the list, because the first letter kept is still the one with the long
// gift.
TEST(CorreioCartas, ListasLimitadas) {
  Json doc = {{"cartas", Json::array()}};
  Json presente = Json::array();
  for (int i = 0; i < 1000; ++i) presente.push_back({{"tipo", "lumens"}, {"qtd", 1}});
  for (int i = 0; i < 100000; ++i) doc["cartas"].push_back({{"id", i}});
  doc["cartas"][0]["presente"] = presente;
  const auto cartas = correio::cartas(doc);
  EXPECT_EQ(cartas.size(), correio::kMaxCartas);
  EXPECT_EQ(correio::presente(cartas[0]).size(), correio::kMaxPresente);
  EXPECT_EQ(correio::naoLidas({{"naoLidas", -1}}), 0);
  // 2^53 is a whole number but does not fit an int, so it counts as zero rather than being cut
  // down to some other value.
  EXPECT_EQ(correio::naoLidas({{"naoLidas", 9007199254740992.0}}), 0);
}

// Several types share an icon. The comparison is case-sensitive, so "Evento" gets the same plain
// mail icon as an empty or unknown type.
TEST(CorreioCartas, IconePorTipo) {
  for (const auto& [tipo, gx] : std::vector<std::pair<QString, Gx>>{
           {"presente", Gx::presente}, {"evento", Gx::presente}, {"amigos", Gx::grupo}, {"nivel", Gx::passe}, {"passe", Gx::passe},
           {"missao", Gx::missoes}, {"conquista", Gx::missoes}, {"colecao", Gx::colecao}, {"diario", Gx::calendario},
           {"compra", Gx::loja}, {"loja", Gx::loja}, {"Evento", Gx::correio}, {"", Gx::correio}, {"outro", Gx::correio}})
    EXPECT_EQ(correio::iconeCarta(tipo), gx) << tipo.toStdString();
}

// The local time zone three hours behind UTC while it lives.
class FusoMenos3 {
public:
  // The old value is copied into a string, because the pointer from getenv need not stay valid
  // once setenv changes the variable.
  FusoMenos3() : _havia(std::getenv("TZ") != nullptr), _antes(_havia ? std::getenv("TZ") : "") {
    // In this notation the number is what must be added to local time to reach UTC, so 3 means
    // three hours behind. The part in angle brackets is just the zone's name.
    setenv("TZ", "<-03>3", 1);
    // The C library keeps its own copy of the zone, and tzset makes it read the variable again.
    tzset();
  }
  ~FusoMenos3() {
    // An unset variable and an empty one are different settings, so the flag decides whether to
    // restore or to remove it.
    if (_havia) setenv("TZ", _antes.c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }

private:
  // Must stay declared before _antes: members are initialized in this order, and the other one's
  // initializer reads this flag.
  bool _havia;
  std::string _antes;
};

// With the zone at UTC-3, 14:05Z becomes 11:05. Portuguese and Spanish put the day first, English
// the month; Japanese also has the month first but without leading zeros.
TEST(CorreioCartas, DataCurtaPorIdiomaEmHoraLocal) {
  FusoMenos3 fuso;
  const Json v("2025-03-07T14:05:00Z");
  EXPECT_EQ(correio::dataCurta(Textos("pt"), v), "07/03 11:05");
  EXPECT_EQ(correio::dataCurta(Textos("es"), v), "07/03 11:05");
  EXPECT_EQ(correio::dataCurta(Textos("en"), v), "03/07 11:05");
  EXPECT_EQ(correio::dataCurta(Textos("ja"), v), "3/7 11:05");
  // The offset counts too: 23:59:30 at -02:00 is 01:59:30 UTC on January 1, which is 22:59:30 on
  // December 31 in local time. The seconds are cut off, not rounded up to 23:00.
  EXPECT_EQ(correio::dataCurta(Textos("pt"), Json("2025-12-31T23:59:30.250-02:00")), "31/12 22:59");
  // What is not a readable date-time gives an empty text, so the screen shows no date instead of a
  // wrong one.
  for (const Json& ruim : {Json("ontem"), Json(""), Json(20250307), Json(), Json::array()})
    EXPECT_EQ(correio::dataCurta(Textos("pt"), ruim), "") << ruim.dump();
}

// Sets up a logged-in player, an /estado and a /correio answer, and a navigator with an empty
// bottom page. Tests then open the mail screen through abrir(), act on its rows and buttons, and
// read the server's registry to see which requests were sent.
class Correio : public ::testing::Test {
protected:
  // The language is a parameter so that the picture tests can run the same setup in each of their
  // languages.
  explicit Correio(const char* lingua = "en") {
    animacoes::definirDesligadas(true);
    nav.setLocale(I18nCentral::localeDe(lingua));
    inicio->setLocale(I18nCentral::localeDe(lingua));
    nav.resize(1280, 720);
    [[maybe_unused]] auto home = nav.empurrar(std::make_unique<RotaPagina>(inicio, OpcoesPagina{.transicao = Transicao::nenhuma()}));
    nav.show();
    amb.logar(estado(3));
    jogo.lingua = QString::fromLatin1(lingua);
    // The badge is the same 3 as at login. Claims and reads load the state again, and a different
    // number would set off the badge listener and add a mail read to the counts.
    amb.servidor.responder("GET", "/estado", Resposta::json(200, estado(3)));
    amb.servidor.responder("GET", "/correio", Resposta::json(200, documentoCorreio()));
    // The list of celebrations is global and may still hold entries from an earlier test.
    festa::pedidos.clear();
    festa::abrir = [](QWidget*, const festa::Pedido&) -> QCoro::Task<> { co_return; };
  }
  ~Correio() override {
    // An empty function brings back the real panel, and it also drops a lambda that refers to a
    // test's local variables.
    festa::abrir = {};
    nav.fecharAte([this](const Rota& r) { return r.conteudo() == inicio; });
    girar(30ms);
    animacoes::definirDesligadas(std::nullopt);
  }
  static Json estado(int badge) {
    return {{"perfil", {{"id", "j1"}}}, {"moedas", {{"lumens", 100}, {"prismas", 50}}}, {"badges", {{"correio", badge}}}};
  }
  TelaCorreio* tela() const { return nav.topo() ? nav.topo()->findChild<TelaCorreio*>() : nullptr; }
  // Opens the screen and waits for its document.
  TelaCorreio* abrir(std::optional<int> mailId = std::nullopt) {
    // The task is not waited for; the wait below looks for the loaded screen instead. It needs at
    // least one visible row, so this helper does not suit a document without letters.
    [[maybe_unused]] auto t = Nav::correio(inicio, jogo, mailId);
    EXPECT_TRUE(esperarAte([&] { return tela() && tela()->carregador()->dados() && !tela()->itens().empty() && tela()->itens()[0]->isVisible(); }));
    return tela();
  }
  // Titles of the current tab's rows, in the order in which they are shown.
  QStringList titulos() const {
    QStringList r;
    for (auto* i : tela()->itens()) r << textoServidor(i->carta, "titulo");
    return r;
  }
  // Waits for the pending rebuild.
  void assentar() {
    // Rows and the open letter exist before they are shown, so the end of the rebuild is not
    // enough: the first row and the letter must be visible too. An empty list counts as settled.
    ASSERT_TRUE(esperarAte([&] {
      return !tela()->reconstrucaoPendente() && (tela()->itens().empty() || tela()->itens()[0]->isVisible()) &&
             (!tela()->aberta() || tela()->aberta()->isVisible());
    }));
    girar(2ms);
  }
  QString toast() const { return componentes::toastAtual() ? componentes::toastAtual()->accessibleName() : QString(); }
  std::vector<apoio::Pedido> posts(const QString& caminho) const { return amb.servidor.pedidosPara("POST", caminho); }
  std::size_t leituras() const { return amb.servidor.pedidosPara("GET", "/correio").size(); }
  // Finds a row of the current tab by title, or null when the title is on the other tab. Changing
  // tabs changes the rows, so look a row up again instead of keeping the pointer.
  correio::ItemCarta* item(const QString& titulo) const {
    for (auto* i : tela()->itens())
      if (textoServidor(i->carta, "titulo") == titulo) return i;
    return nullptr;
  }
  // Null when no letter is open and also when the open one has no claim button; tests use the
  // second case to show that a letter cannot be claimed.
  BotaoVorane* botaoResgatar() const {
    return tela()->aberta() ? tela()->aberta()->findChild<BotaoVorane*>(QStringLiteral("carta-resgatar")) : nullptr;
  }

  // Declared ahead of the navigator, so it is destroyed after the navigator and the pages that use
  // its game state.
  apoio::AmbienteJogo amb;
  Jogo& jogo = amb.jogo;
  Navegador nav;
  QWidget* inicio = new QWidget;
};

// The inbox takes the letters that are not done, the history the done ones, both in the document's
// order.
TEST_F(Correio, CaixaHistoricoEContagemDePendentes) {
  TelaCorreio* t = abrir();
  EXPECT_EQ(titulos(), QStringList({"Expired gift", "New gift", "Read gift", "Friends", "Text id"}));
  ASSERT_NE(t->resgatarTudo(), nullptr);
  // The two are letters 5 and 6. Letter 4 stays in the inbox with its unclaimed gift but has
  // expired, so it is not counted.
  EXPECT_EQ(static_cast<BotaoVorane*>(t->resgatarTudo())->params().rotulo, "Claim all (2)");
  EXPECT_NE(t->findChild<QWidget*>(QStringLiteral("correio-escolha")), nullptr);
  // Rows: the new letter with a gift has the pink bar and the gold glyph; the expired one is gold
  // too (its gift was never claimed); a plain read letter has neither.
  EXPECT_EQ(item("New gift")->corBarra().rgba(), 0xFFFF4FA3u);
  EXPECT_EQ(item("New gift")->corGlifo().rgba(), 0xFFFFC65Cu);
  EXPECT_EQ(item("Read gift")->corBarra().rgba(), 0xFFFFC65Cu);
  EXPECT_EQ(item("Friends")->corBarra().rgba(), 0xFF2A4A68u);
  EXPECT_EQ(item("Friends")->corGlifo().rgba(), 0xFF9DB3C6u);
  EXPECT_EQ(item("New gift")->nomeAcessivel(), "New gift, new, with a gift");
  EXPECT_EQ(item("Friends")->nomeAcessivel(), "Friends");
  EXPECT_EQ(item("Friends")->data(), "");  // "ontem" is not a date-time
  apoio::salvarTela(nav, "correio", "caixa", "en");

  t->escolherAba(1);
  assentar();
  EXPECT_EQ(titulos(), QStringList({"Claimed gift", "Claimed receipt", "Unclaimed receipt"}));
  EXPECT_EQ(t->resgatarTudo(), nullptr);  // never on the history
  QImage img = apoio::salvarTela(nav, "correio", "historico_sem_carta", "en");
  // A pixel inside a row must differ from one near the window's lower right corner, which shows
  // that the row has been painted.
  EXPECT_NE(img.pixelColor(item("Claimed gift")->mapTo(&nav, QPoint(20, 20))), img.pixelColor(1270, 700));
  const int largura = t->findChild<QWidget*>(QStringLiteral("correio-lista"))->width();
  EXPECT_EQ(largura, 380);  // 0.4 × 1280 clamped
}

// Letter 2 belongs to the history, yet asking for it by id opens it while the inbox stays the
// current tab. Changing tabs keeps it open.
TEST_F(Correio, CartaPedidaAbreNaHoraEmQualquerAba) {
  TelaCorreio* t = abrir(2);
  ASSERT_NE(t->aberta(), nullptr);
  EXPECT_EQ(t->aba(), 0);
  EXPECT_EQ(correio::idCarta(t->aberta()->carta), 2);
  EXPECT_TRUE(t->aberta()->textos().contains("COLLECTED"));  // a claimed receipt
  EXPECT_EQ(botaoResgatar(), nullptr);
  t->escolherAba(1);
  assentar();
  ASSERT_NE(t->aberta(), nullptr);
  EXPECT_EQ(correio::idCarta(t->aberta()->carta), 2);
}

// Opens letters of different kinds one after another and checks which parts each shows. The zone
// is fixed for the whole test because the dates are compared as text.
TEST_F(Correio, CartaAbertaMostraPresenteValidadeEBotoes) {
  FusoMenos3 fuso;
  TelaCorreio* t = abrir(5);
  ASSERT_NE(t->aberta(), nullptr);
  const QStringList textos = t->aberta()->textos();
  // The first two texts are the title and the date, in this order; the others are looked for at
  // whatever place they have.
  EXPECT_EQ(textos[0], "New gift");
  EXPECT_EQ(textos[1], "03/07 11:05");
  EXPECT_TRUE(textos.contains("Valid until 04/07 11:05"));
  EXPECT_TRUE(textos.contains("Claim"));
  ASSERT_NE(t->aberta()->findChild<ListaRecompensas*>(), nullptr);
  EXPECT_EQ(t->aberta()->findChild<ListaRecompensas*>()->chips()[0]->icone()->width(), 24);
  apoio::salvarTela(nav, "correio", "carta_aberta", "en");

  // An expired gift shows its validity and no claim button; a claimed gift its mark.
  amb.servidor.responder("POST", "/correio/4/ler", Resposta::json(200, Json::object()));
  apoio::tocar(item("Expired gift"));
  assentar();
  ASSERT_NE(t->aberta(), nullptr);
  EXPECT_EQ(correio::idCarta(t->aberta()->carta), 4);
  // The validity of 10:00Z on February 1 is 07:00 local time, and it is shown even though it has
  // passed.
  EXPECT_TRUE(t->aberta()->textos().contains("Valid until 02/01 07:00"));
  EXPECT_EQ(botaoResgatar(), nullptr);
  EXPECT_TRUE(posts("/correio/4/ler").empty());  // already read: nothing sent

  // The friends letter offers the friends screen; it has no gift, so neither claim nor mark.
  apoio::tocar(item("Friends"));
  assentar();
  EXPECT_TRUE(t->aberta()->textos().contains("See friends"));
  EXPECT_FALSE(t->aberta()->textos().contains("Claim"));
  // This letter has no expiry in the document, so the validity line is not created at all.
  EXPECT_EQ(t->aberta()->findChild<QWidget*>(QStringLiteral("carta-validade")), nullptr);
}

// Opening an unread letter marks it on the server and then loads the mail and the game state
// again.
TEST_F(Correio, LerCartaNovaMarcaERecarrega) {
  TelaCorreio* t = abrir();
  amb.servidor.responder("POST", "/correio/5/ler", Resposta::json(200, Json::object()));
  const std::size_t antes = leituras();
  apoio::tocar(item("New gift"));
  // The selection follows the tap itself; no request has been waited for yet.
  EXPECT_EQ(t->selecionada(), 5);
  // The checks below do not wait, so this waits for the state request, by which time the mail read
  // has been recorded too.
  ASSERT_TRUE(esperarAte([&] { return !amb.servidor.pedidosPara("GET", "/estado").empty(); }));
  ASSERT_EQ(posts("/correio/5/ler").size(), 1u);
  EXPECT_EQ(posts("/correio/5/ler")[0].json(), Json::object());
  EXPECT_EQ(leituras(), antes + 1);
  ASSERT_NE(t->aberta(), nullptr);

  // A failed mark is ignored and the letter stays selected; a text id is inert.
  amb.servidor.responder("POST", "/correio/3/ler", Resposta::json(500, {{"codigo", "x"}}));
  t->escolherAba(1);
  assentar();
  // The receipt sits in the history but is still "nova", so opening it sends the mark as well.
  apoio::tocar(item("Unclaimed receipt"));
  ASSERT_TRUE(esperarAte([&] { return !posts("/correio/3/ler").empty(); }));
  girar(20ms);
  EXPECT_EQ(t->selecionada(), 3);
  EXPECT_EQ(toast(), "");
  t->escolherAba(0);
  assentar();
  amb.servidor.limparRegistro();
  // A text id yields no number, so there is no letter to address: the row is inactive and the tap
  // changes nothing.
  EXPECT_FALSE(item("Text id")->ativo());
  apoio::tocar(item("Text id"));
  girar(20ms);
  // Other requests may still arrive from the earlier steps, so the check is limited to POSTs to
  // the mail routes.
  for (const auto& p : amb.servidor.pedidos()) EXPECT_FALSE(p.metodo == "POST" && p.caminho.startsWith("/correio")) << p.caminho.toStdString();
  EXPECT_EQ(t->selecionada(), 3);
}

// Both refusals come as a 200 with a status field, not as an HTTP error. Each must show its own
// text, celebrate nothing and load the mail and state again, since the screen's copy is out of
// date.
TEST_F(Correio, ExpiradaEJaResgatadaAvisamERecarregam) {
  TelaCorreio* t = abrir(6);
  struct Caso {
    const char* status;
    const char* texto;
  };
  for (const Caso& c : {Caso{"expired", "This letter has expired."}, Caso{"already_claimed", "This letter was already claimed."}}) {
    SCOPED_TRACE(c.status);
    amb.servidor.responder("POST", "/correio/6/resgatar", Resposta::json(200, {{"status", c.status}}));
    // Clears the record for each round, so the counts of one below do not include the round
    // before.
    amb.servidor.limparRegistro();
    ASSERT_NE(botaoResgatar(), nullptr);
    apoio::tocar(botaoResgatar());
    ASSERT_TRUE(esperarAte([&] { return !t->ocupado(); }));
    EXPECT_EQ(toast(), c.texto);
    EXPECT_TRUE(esperarAte([&] { return leituras() == 1; }));
    EXPECT_EQ(amb.servidor.pedidosPara("GET", "/estado").size(), 1u);
    EXPECT_TRUE(festa::pedidos.empty());
    // The reload rebuilds the letter, and the next round needs the claim button that is there
    // afterwards.
    assentar();
  }
}

// Follows a claim through the real panel: sound, new balances, count-up and closing. The test
// moves the animation time by hand, so it can check exact moments.
TEST_F(Correio, ResgateComSomSaldosEContagem) {
  apoio::TempoAnimacoes tempo;
  festa::abrir = {};  // the real panel
  apoio::OuvidoSom som;
  TelaCorreio* t = abrir(6);
  amb.servidor.responder("POST", "/correio/6/resgatar",
                         Resposta::json(200, {{"ok", true},
                                              {"antes", {{"lumens", 100}, {"prismas", 50}}},
                                              {"depois", {{"lumens", 100}, {"prismas", 80}}}}));
  apoio::tocar(botaoResgatar());
  ASSERT_TRUE(esperarAte([&] { return !festa::pedidos.empty(); }));
  EXPECT_TRUE(som.eventos().contains("som:j7_coleta.ogg"));
  // The balance comes from "depois" in the reply; the state the server answers with still says 50.
  EXPECT_EQ(jogo.prismas(), 80);
  const festa::Pedido& p = festa::pedidos.back();
  EXPECT_EQ(p.titulo, "You received…");
  EXPECT_EQ(p.recompensas, Json::array({{{"tipo", "skin"}, {"id", "vex_aurora"}}}));  // no "entrou": the letter's gift
  tempo.avancar(1ms);
  ASSERT_TRUE(esperarAte([&] { return nav.topo() && nav.topo()->findChild<festa::ContagemMoeda*>(); }));
  auto* c = nav.topo()->findChild<festa::ContagemMoeda*>();
  // Lumens are 100 before and after, so the change to count up is the one in prismas, from 50 to
  // 80.
  EXPECT_EQ(c->mudanca.moeda, "prismas");
  // By now the count-up has run to its end and shows the final balance.
  tempo.avancar(950ms);
  EXPECT_EQ(c->textoAtual(), "80");
  EXPECT_TRUE(t->ocupado());  // until the panel closes
  apoio::tocar(nav.topo()->findChild<QWidget*>(QStringLiteral("festa-oba")));
  // Gives the panel's closing animation the time it needs; the claim stays busy until then.
  tempo.avancar(400ms);
  ASSERT_TRUE(esperarAte([&] { return !t->ocupado(); }));
  EXPECT_EQ(amb.servidor.pedidosPara("GET", "/estado").size(), 1u);

  // With "entrou" the reply's rewards are celebrated.
  festa::abrir = [](QWidget*, const festa::Pedido&) -> QCoro::Task<> { co_return; };
  amb.servidor.responder("POST", "/correio/6/resgatar", Resposta::json(200, {{"entrou", Json::array({{{"tipo", "prismas"}, {"qtd", 9}}})}}));
  assentar();
  apoio::tocar(botaoResgatar());
  // The list already holds the first claim's celebration, so the second brings it to two.
  ASSERT_TRUE(esperarAte([&] { return festa::pedidos.size() == 2 && !t->ocupado(); }));
  EXPECT_EQ(festa::pedidos.back().recompensas, Json::array({{{"tipo", "prismas"}, {"qtd", 9}}}));
  // This reply has no balances, and the request keeps them absent instead of filling in zeros.
  EXPECT_FALSE(festa::pedidos.back().saldos.antes.has_value());
}

// One busy flag covers the single claim and claiming everything, so whichever starts first shuts
// out the other.
TEST_F(Correio, DuploToqueEnviaUmPedidoEOcupadoBloqueiaResgatarTudo) {
  TelaCorreio* t = abrir(6);
  // The reply is held back under the name "r", which keeps the claim running while the test tries
  // to start more.
  amb.servidor.responder("POST", "/correio/6/resgatar", Resposta::json(200, Json::object()).segura("r"));
  BotaoVorane* b = botaoResgatar();
  apoio::tocar(b);
  apoio::tocar(b);
  ASSERT_TRUE(amb.servidor.esperarSegurados(1, "r"));
  // Calls the action directly, past the button, to show that the action itself checks the flag.
  [[maybe_unused]] auto tudo = t->_resgatarTudo();
  // Leaves time for a second request to reach the server if one had been sent.
  girar(30ms);
  EXPECT_EQ(posts("/correio/6/resgatar").size(), 1u);
  EXPECT_TRUE(posts("/correio/resgatar-tudo").empty());
  EXPECT_TRUE(botaoResgatar()->params().carregando);
  EXPECT_TRUE(static_cast<BotaoVorane*>(t->resgatarTudo())->params().carregando);
  amb.servidor.liberar("r");
  ASSERT_TRUE(esperarAte([&] { return !t->ocupado(); }));
  assentar();
  // The button is looked up again, because the reload after the claim may have rebuilt the letter.
  EXPECT_FALSE(botaoResgatar()->params().carregando);
}

// The title takes the number of letters from the reply, and the rewards are summed first: lumens
// 100 and 50 are shown as one entry of 150.
TEST_F(Correio, ResgatarTudoSomaEErroMostrado) {
  TelaCorreio* t = abrir();
  amb.servidor.responder("POST", "/correio/resgatar-tudo",
                         Resposta::json(200, {{"cartas", 3},
                                              {"entrou", Json::array({{{"tipo", "lumens"}, {"qtd", 100}},
                                                                      {{"tipo", "lumens"}, {"qtd", 50}},
                                                                      {{"tipo", "skin"}, {"id", "vex_aurora"}}})},
                                              {"depois", {{"lumens", 250}}}}));
  // Starts at -1, which is no balance, so a celebration that was never opened would fail the
  // check.
  int lumensNaFesta = -1;
  // Reads the balance at the moment the celebration opens. The lambda refers to a local variable,
  // so no celebration may start after the test's body has ended.
  festa::abrir = [&](QWidget*, const festa::Pedido&) -> QCoro::Task<> {
    lumensNaFesta = jogo.lumens();
    co_return;
  };
  apoio::tocar(t->resgatarTudo());
  ASSERT_TRUE(esperarAte([&] { return !festa::pedidos.empty() && !t->ocupado(); }));
  EXPECT_EQ(festa::pedidos[0].titulo, "3 letters claimed");
  EXPECT_EQ(festa::pedidos[0].recompensas,
            Json::array({{{"tipo", "lumens"}, {"qtd", 150}}, {{"tipo", "skin"}, {"id", "vex_aurora"}}}));
  EXPECT_EQ(lumensNaFesta, 250);  // the reply's balances before the celebration
  EXPECT_EQ(amb.servidor.pedidosPara("GET", "/estado").size(), 1u);

  // A refusal shows its error and reloads nothing.
  amb.servidor.limparRegistro();
  amb.servidor.responder("POST", "/correio/resgatar-tudo", Resposta::json(409, {{"codigo", "carta_expirada"}}));
  assentar();
  apoio::tocar(t->resgatarTudo());
  ASSERT_TRUE(esperarAte([&] { return !posts("/correio/resgatar-tudo").empty() && !t->ocupado(); }));
  // The error code in a 409 leads to the same text as the "expired" status of a single claim.
  EXPECT_EQ(toast(), "This letter has expired.");
  EXPECT_TRUE(amb.servidor.pedidosPara("GET", "/correio").empty());
  EXPECT_EQ(festa::pedidos.size(), 1u);
}

// The open screen listens to the game state and loads the mail again when the badge differs from
// the last value it saw, whether it rose or fell.
TEST_F(Correio, SeloDoCorreioRecarregaSoQuandoMuda) {
  abrir();
  // Replaces the whole state and emits the signal by hand, as nothing else announces the change.
  const auto notificar = [&](int badge) {
    jogo.estado = estado(badge);
    emit jogo.mudou();
    girar(20ms);
  };
  // This local hides the fixture's page of the same name; it is the number of mail reads before
  // the first notice.
  const std::size_t inicio = leituras();
  notificar(3);  // the first value is only recorded
  EXPECT_EQ(leituras(), inicio);
  notificar(4);
  ASSERT_TRUE(esperarAte([&] { return leituras() == inicio + 1; }));
  notificar(4);
  EXPECT_EQ(leituras(), inicio + 1);
  notificar(2);
  ASSERT_TRUE(esperarAte([&] { return leituras() == inicio + 2; }));
}

TEST_F(Correio, DocumentosRuinsDaoListaVaziaOuInerte) {
  amb.servidor.responder("GET", "/correio", Resposta::json(200, {{"cartas", "nada"}, {"naoLidas", "x"}}));
  // Opened directly, since abrir() waits for a row and this document yields none.
  [[maybe_unused]] auto a = Nav::correio(inicio, jogo);
  ASSERT_TRUE(esperarAte([&] { return tela() && tela()->carregador()->dados(); }));
  assentar();
  EXPECT_TRUE(tela()->itens().empty());
  EXPECT_EQ(tela()->resgatarTudo(), nullptr);
  EXPECT_EQ(tela()->aberta(), nullptr);
  QImage img = apoio::salvarTela(nav, "correio", "vazio", "en");
  // An empty list must still paint something in the middle of the screen instead of leaving it
  // black.
  EXPECT_NE(img.pixelColor(640, 400), QColor(Qt::black));
  // The first screen is closed so that tela() finds the second one, which loads the new document.
  nav.fecharAte([this](const Rota& r) { return r.conteudo() == inicio; });
  girar(20ms);

  amb.servidor.responder("GET", "/correio",
                         Resposta::json(200, {{"cartas", Json::array({{{"id", "abc"}, {"titulo", "A"}, {"estado", "nova"}, {"presente", presenteLumens}},
                                                                      {{"id", Json::array()}, {"titulo", "B"}, {"presente", "x"}}})}}));
  [[maybe_unused]] auto b = Nav::correio(inicio, jogo);
  ASSERT_TRUE(esperarAte([&] { return tela() && tela()->itens().size() == 2; }));
  amb.servidor.limparRegistro();
  // Neither a text nor a list is a usable id, so both rows are shown but inactive, and tapping
  // them sends nothing.
  for (auto* i : tela()->itens()) {
    EXPECT_FALSE(i->ativo());
    apoio::tocar(i);
  }
  girar(20ms);
  EXPECT_TRUE(amb.servidor.pedidos().empty());
  EXPECT_EQ(tela()->aberta(), nullptr);
  // The text id's gift still counts as pending, but it can only be claimed all at once.
  ASSERT_NE(tela()->resgatarTudo(), nullptr);
}

class CorreioIdiomas : public Correio, public ::testing::WithParamInterface<const char*> {
protected:
  // GetParam() is static and gtest sets its value before it creates the fixture, so it can be used
  // here, before the base classes are built.
  CorreioIdiomas() : Correio(GetParam()) {}
};

// Takes the pictures of the open letter and the history once per language, and checks texts
// against the same tables that the screen uses rather than against fixed wording.
TEST_P(CorreioIdiomas, Retratos) {
  TelaCorreio* t = abrir(5);
  ASSERT_NE(t->aberta(), nullptr);
  const Textos tx{QString::fromLatin1(GetParam())};
  EXPECT_EQ(static_cast<BotaoVorane*>(t->resgatarTudo())->params().rotulo, tx.t("resgatar_tudo_x", {{"n", "2"}}));
  // The letter opened with the screen speaks its language too, dates included.
  EXPECT_TRUE(t->aberta()->textos().contains(correio::dataCurta(tx, t->aberta()->carta["criadaEm"])));
  apoio::salvarTela(nav, "correio", "caixa_carta", QString::fromLatin1(GetParam()));
  t->escolherAba(1);
  assentar();
  // Rows are made before they are placed: their dates still follow the screen's language.
  EXPECT_EQ(item("Claimed gift")->data(), correio::dataCurta(tx, Json("2025-03-01T10:00:00Z")));
  apoio::salvarTela(nav, "correio", "historico", QString::fromLatin1(GetParam()));
}

// Each value becomes a test of its own, and the language is part of its pictures' names.
INSTANTIATE_TEST_SUITE_P(Linguas, CorreioIdiomas, ::testing::Values("pt", "en", "ja"));

}  // namespace
