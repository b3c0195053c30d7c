// The chronicles screen against the fake server's /historia routes: the chapter map, the card
// states, the locked toast, reading (skip counts, back sends nothing, read chapters send
// nothing), the completion with and without rewards and its failure; the chapter scripts'
// structure; with pictures of every card state in three languages.
#include "src/telas/colecao/cronicas.hpp"

#include "src/estado/jogo.hpp"
#include "src/historia/capitulos.hpp"
#include "src/l10n/i18n_central.hpp"
#include "src/l10n/textos.hpp"
#include "src/navegacao/nav.hpp"
#include "src/telas/colecao/dialogo.hpp"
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

#include <QKeyEvent>

#include <gtest/gtest.h>

namespace {

using apoio::Resposta;
using apoio::esperarAte;
using apoio::executar;
using apoio::girar;
using namespace std::chrono_literals;

// Pins the shape of the scripts, so adding or removing a line, a narration or a choice in a
// chapter means updating the table here.
TEST(Capitulos, EstruturaDosCincoRoteiros) {
  struct Caso {
    const char* id;
    const char* arena;
    std::size_t falas;
    int narracoes;
    int comEscolhas;
  };
  const auto& todos = capitulos::todos();
  // Stops the test if the count differs, since the loop indexes both lists up to 4.
  ASSERT_EQ(todos.size(), 5u);
  const Caso casos[] = {{"cap1", "vale", 8, 1, 1}, {"cap2", "vale", 7, 0, 0}, {"cap3", "vale", 6, 0, 1},
                        {"cap4", "ponte", 7, 1, 0}, {"cap5", "ruina", 7, 2, 0}};
  for (std::size_t i = 0; i < 5; ++i) {
    const Caso& c = casos[i];
    const Capitulo& cap = todos[i];
    SCOPED_TRACE(c.id);
    EXPECT_EQ(cap.id, c.id);
    EXPECT_EQ(cap.arena, c.arena);
    EXPECT_EQ(cap.falas.size(), c.falas);
    int narr = 0, esc = 0;
    for (const Fala& f : cap.falas) {
      // The flag adds 0 or 1, so the sum is the number of narrated lines.
      narr += f.narrador;
      if (!f.escolhas.empty()) {
        ++esc;
        EXPECT_EQ(f.escolhas.size(), 2u);
        // The reply to a choice must come from the speaker of the line that offered it.
        for (const Escolha& e : f.escolhas) EXPECT_EQ(e.resposta.falante, f.falante);
      }
      if (f.narrador) { EXPECT_EQ(f.falante, "narrador"); }
      // Every text exists in the three languages.
      for (const char* l : {"pt", "en", "ja"}) EXPECT_FALSE(f.texto.em(QString::fromLatin1(l)).isEmpty());
    }
    EXPECT_EQ(narr, c.narracoes);
    EXPECT_EQ(esc, c.comEscolhas);
    EXPECT_FALSE(QString::fromUtf8(cap.titulo.ja).isEmpty());
  }
  EXPECT_EQ(QString::fromUtf8(todos[0].titulo.en), "The Core Awakens");
  // A language without text falls back to Portuguese here, not to English as the cosmetics' names
  // do.
  EXPECT_EQ(todos[0].titulo.em("es"), "O Despertar do Núcleo");
}

TEST(Capitulos, MapaPorIdIgnoraLixoEOUltimoVence) {
  const Json r = {{"capitulos", Json::array({{{"id", "cap1"}, {"estado", "lido"}}, 42, {{"id", "cap1"}, {"estado", "disponivel"}},
                                              {{"id", 7}, {"estado", "disponivel"}}})}};
  const auto m = TelaCronicas::estadosPorId(r);
  // Four items give two entries: the two "cap1" objects collapse into one, the bare 42 is skipped,
  // and the numeric id 7 becomes the key "7".
  ASSERT_EQ(m.size(), 2u);
  EXPECT_EQ(m.at("cap1")["estado"], "disponivel");
  EXPECT_TRUE(m.contains("7"));
  EXPECT_TRUE(TelaCronicas::estadosPorId(Json::object()).empty());
  // A value of the wrong type counts as no chapters and raises nothing.
  EXPECT_TRUE(TelaCronicas::estadosPorId({{"capitulos", "x"}}).empty());
}

class Cronicas : public ::testing::Test {
protected:
  // The language goes to the navigator, the home widget and the game before any chronicles screen
  // is built, so its texts come out in that language from the start.
  explicit Cronicas(const char* lingua = "en") {
    animacoes::definirDesligadas(true);
    nav.setLocale(I18nCentral::localeDe(lingua));
    inicio->setLocale(I18nCentral::localeDe(lingua));
    nav.resize(1280, 720);
    [[maybe_unused]] auto home = nav.empurrar(std::make_unique<RotaPagina>(inicio, OpcoesPagina{.transicao = Transicao::nenhuma()}));
    nav.show();
    const Json estado = {{"perfil", {{"id", "j1"}}}, {"moedas", {{"lumens", 100}, {"prismas", 5}}}};
    amb.logar(estado);
    jogo.lingua = QString::fromLatin1(lingua);
    // Refreshes of the state get the same data as the login unless a test registers another reply.
    amb.servidor.responder("GET", "/estado", Resposta::json(200, estado));
    // The list is global, so requests from an earlier test would otherwise be counted here.
    festa::pedidos.clear();
    // Opens nothing and ends at once, so a completion that waits for the celebration is not held
    // up; the tests inspect festa::pedidos instead.
    festa::abrir = [](QWidget*, const festa::Pedido&) -> QCoro::Task<> { co_return; };
  }
  ~Cronicas() override {
    festa::abrir = {};
    // Closes every route above the home page and then turns the event loop, so pending work of the
    // screens runs while the navigator and the game still exist.
    nav.fecharAte([this](const Rota& r) { return r.conteudo() == inicio; });
    girar(30ms);
    // An empty value removes the override set in the constructor.
    animacoes::definirDesligadas(std::nullopt);
  }
  TelaCronicas* tela() const { return nav.findChild<TelaCronicas*>(); }
  // Searches only the top route, so it turns null once the scene has been closed.
  CenaDialogo* cena() const { return nav.topo() ? nav.topo()->findChild<CenaDialogo*>() : nullptr; }
  // The reply is registered before navigating because the screen asks for its chapters as it
  // opens.
  TelaCronicas* abrir(const Json& historia) {
    amb.servidor.responder("GET", "/historia", Resposta::json(200, historia));
    [[maybe_unused]] auto t = Nav::cronicas(inicio, jogo);
    EXPECT_TRUE(esperarAte([&] { return tela() && tela()->cartoes().size() == 5 && tela()->cartoes()[0]->isVisible(); }));
    girar(5ms);
    return tela();
  }
  // Taps card i and waits for its scene.
  CenaDialogo* ler(int i) {
    // The card must be available or already read; a locked one shows a toast and opens no scene,
    // so the wait below would fail.
    apoio::tocar(tela()->cartoes()[static_cast<std::size_t>(i)]);
    EXPECT_TRUE(esperarAte([&] { return cena() && cena()->comecou(); }));
    return cena();
  }
  std::size_t concluir(const char* id) const { return amb.servidor.pedidosPara("POST", QStringLiteral("/historia/%1/concluir").arg(id)).size(); }
  std::size_t leituras() const { return amb.servidor.pedidosPara("GET", "/historia").size(); }
  // Reads the message from the accessible name; an empty text means that no toast is showing.
  QString toast() const { return componentes::toastAtual() ? componentes::toastAtual()->accessibleName() : QString(); }

  // Declared first so that it is destroyed last: the navigator goes before the game and server its
  // pages use.
  apoio::AmbienteJogo amb;
  Jogo& jogo = amb.jogo;
  Navegador nav;
  QWidget* inicio = new QWidget;
};

// Serves both as the server's reply and as the expected content of the celebration, so the two
// cannot drift apart.
const Json lumens200 = Json::array({{{"tipo", "lumens"}, {"qtd", 200}}});

// With no chapter data the five cards still appear, all locked, and the unknown level leaves its
// place empty in both the status and the toast.
TEST_F(Cronicas, SemCapitulosCincoBloqueadosComNumeroVazioEToast) {
  TelaCronicas* t = abrir(Json::object());
  for (auto* c : t->cartoes()) {
    EXPECT_EQ(c->situacao(), _CartaoCapitulo::Situacao::bloqueado);
    EXPECT_EQ(c->textosStatus(), QStringList{"Level "});
    // A locked card is announced as plain text, not as something to activate.
    EXPECT_EQ(c->papelAcessivel(), QAccessible::StaticText);
  }
  EXPECT_EQ(t->cartoes()[2]->nomeAcessivel(), "Chapter 3: The Jungle Breathes");
  apoio::tocar(t->cartoes()[3]);
  EXPECT_EQ(toast(), "Unlocks at account level  (after the previous chapter).");
  EXPECT_EQ(cena(), nullptr);
}

TEST_F(Cronicas, SoCap1DisponivelComDuzentosLumensLerPulandoConcluiUmaVez) {
  amb.servidor.responder("POST", "/historia/cap1/concluir",
                         Resposta::json(200, {{"moedas", {{"lumens", 300}}}, {"recompensas", lumens200}}));
  TelaCronicas* t = abrir({{"capitulos", Json::array({{{"id", "cap1"}, {"estado", "disponivel"}, {"nivel", 1}, {"recompensa", lumens200}}})}});
  auto* c1 = t->cartoes()[0];
  EXPECT_EQ(c1->situacao(), _CartaoCapitulo::Situacao::disponivel);
  EXPECT_EQ(c1->textosStatus(), QStringList({"NEW!", " 200  "}));
  EXPECT_EQ(c1->findChildren<IconeRecompensa*>().size(), 1);
  EXPECT_EQ(c1->falante(), "aegis");
  for (int i = 1; i < 5; ++i) EXPECT_EQ(t->cartoes()[static_cast<std::size_t>(i)]->situacao(), _CartaoCapitulo::Situacao::bloqueado);
  // Taken after opening, so the wait below is met only by the reload that follows the completion
  // and not by the first read.
  const std::size_t antes = leituras();
  CenaDialogo* c = ler(0);
  EXPECT_EQ(c->titulo, "The Core Awakens");
  EXPECT_EQ(c->fundoArena, "vale");
  // The state refresh held: the currencies of the reply are already applied.
  amb.servidor.responder("GET", "/estado", Resposta::json(200, {{"perfil", {{"id", "j1"}}}, {"moedas", {{"lumens", 300}}}}).segura("estado"));
  c->pular();
  ASSERT_TRUE(esperarAte([&] { return leituras() > antes; }));
  // Only the reply to the completion can have brought 300 so far: the login gave 100, and the new
  // /estado reply is still held.
  EXPECT_EQ(jogo.moedas()["lumens"], 300);
  // The screen stays busy until the refresh has ended, even though the chapters were already
  // requested again.
  EXPECT_TRUE(tela()->ocupado());
  // Waits until the request has really been held, so that the release cannot come too early and
  // miss it.
  ASSERT_TRUE(amb.servidor.esperarSegurados(1, "estado"));
  amb.servidor.liberar("estado");
  ASSERT_TRUE(esperarAte([&] { return !tela()->ocupado(); }));
  // One reading sends a single completion, whatever reloads follow it.
  EXPECT_EQ(concluir("cap1"), 1u);
  ASSERT_EQ(festa::pedidos.size(), 1u);
  EXPECT_EQ(festa::pedidos[0].titulo, "Chapter complete!");
  EXPECT_EQ(festa::pedidos[0].recompensas, lumens200);
}

// Three readings in sequence, on the same screen: left by the back key, replayed to the end, and
// completed with an empty reward list.
TEST_F(Cronicas, VoltarNaoEnviaLidoNaoEnviaRecompensasVaziasSemFesta) {
  amb.servidor.responder("POST", "/historia/cap2/concluir", Resposta::json(200, {{"moedas", {{"lumens", 120}}}, {"recompensas", Json::array()}}));
  TelaCronicas* t = abrir({{"capitulos", Json::array({{{"id", "cap1"}, {"estado", "lido"}}, {{"id", "cap2"}, {"estado", "disponivel"}}})}});
  EXPECT_EQ(t->cartoes()[0]->textosStatus(), QStringList{"Done · tap to replay"});
  // Back from an available chapter: nothing is sent.
  ler(1);
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QCoreApplication::sendEvent(&nav, &esc);
  ASSERT_TRUE(esperarAte([&] { return cena() == nullptr && !tela()->ocupado(); }));
  // A read chapter played to its end: nothing either.
  CenaDialogo* c = ler(0);
  // A fully shown line with choices needs one to be picked; everything else moves on by tapping.
  // The first chapter has one such line, so both branches are used.
  while (!c->terminou()) {
    if (c->completo() && !c->atual().escolhas.empty()) c->escolher(0);
    else c->tocar();
  }
  ASSERT_TRUE(esperarAte([&] { return cena() == nullptr && !tela()->ocupado(); }));
  // Gives a request sent by mistake time to reach the server before the count of zero is checked.
  girar(20ms);
  EXPECT_EQ(amb.servidor.pedidosPara("POST", "/historia/cap1/concluir").size() + concluir("cap2"), 0u);
  // Available and read to the end: one request, a reload, no celebration.
  const std::size_t antes = leituras();
  ler(1)->pular();
  // Waits for the reload as well as for the screen to be free, since the screen is also free
  // before the completion starts.
  ASSERT_TRUE(esperarAte([&] { return leituras() > antes && !tela()->ocupado(); }));
  EXPECT_EQ(concluir("cap2"), 1u);
  EXPECT_TRUE(festa::pedidos.empty());
}

// A refused completion must leave the chapter as it was: an error toast, no reload, and the card
// still open for another try.
TEST_F(Cronicas, FalhaAoConcluirMostraOErroEContinuaDisponivel) {
  amb.servidor.responder("POST", "/historia/cap1/concluir", Resposta::json(500, {{"codigo", "falhou"}}));
  TelaCronicas* t = abrir({{"capitulos", Json::array({{{"id", "cap1"}, {"estado", "disponivel"}}})}});
  const std::size_t antes = leituras();
  ler(0)->pular();
  ASSERT_TRUE(esperarAte([&] { return componentes::toastAtual() != nullptr && !tela()->ocupado(); }));
  EXPECT_EQ(leituras(), antes);
  EXPECT_EQ(t->cartoes()[0]->situacao(), _CartaoCapitulo::Situacao::disponivel);
  // It can be read again.
  ler(0)->pular();
  // A second request proves that the failure left no busy state behind to block the card.
  ASSERT_TRUE(esperarAte([&] { return concluir("cap1") == 2; }));
}

class CronicasIdiomas : public Cronicas, public ::testing::WithParamInterface<const char*> {
protected:
  // GoogleTest sets the parameter before it constructs the fixture, so it can already be passed to
  // the base constructor.
  CronicasIdiomas() : Cronicas(GetParam()) {}
};

// One chapter in each state; the fourth and fifth are left out of the reply and so appear locked.
TEST_P(CronicasIdiomas, Retratos) {
  TelaCronicas* t = abrir({{"capitulos", Json::array({{{"id", "cap1"}, {"estado", "lido"}, {"nivel", 1}},
                                                      {{"id", "cap2"}, {"estado", "disponivel"}, {"nivel", 3},
                                                       {"recompensa", Json::array({{{"tipo", "lumens"}, {"qtd", 1500}}, {{"tipo", "prismas"}, {"qtd", 20}}})}},
                                                      {{"id", "cap3"}, {"estado", "bloqueado"}, {"nivel", 8}}})}});
  girar(30ms);
  QImage img = apoio::salvarTela(nav, "cronicas", "cartoes", QString::fromLatin1(GetParam()));
  // Every card is laid out whole inside the picture, its footer inside the card.
  for (auto* c : t->cartoes()) {
    // Guards against cards squeezed by longer texts in one of the languages, in a window 720 high.
    EXPECT_GT(c->height(), 300);
    EXPECT_GE(c->mapTo(&nav, QPoint(0, 0)).y(), 0);
  }
  // The gold border of the available card.
  const QPoint canto = t->cartoes()[1]->mapTo(&nav, QPoint(t->cartoes()[1]->width() / 2, 1));
  // The sampled point is one pixel below the top edge, at half the card's width, where only the
  // border is drawn; strong red tells the gold apart from a dark frame.
  EXPECT_GT(img.pixelColor(canto).red(), 180);
}

// Each language runs as a separate test and saves its picture under its own name.
INSTANTIATE_TEST_SUITE_P(Linguas, CronicasIdiomas, ::testing::Values("pt", "en", "ja"));

}  // namespace
