// The season pass against the fake server's /passe routes: the document's defaults, the next
// special reward and the distance to it, the first scroll (once), the level columns and their
// cells with and without premium, collecting, and the premium panel (shop, prisms, refusal,
// barrier); with pictures in three languages.
#include "src/telas/progresso/passe.hpp"

#include "src/api.hpp"
#include "src/estado/jogo.hpp"
#include "src/l10n/i18n_central.hpp"
#include "src/l10n/textos.hpp"
#include "src/navegacao/nav.hpp"
#include "src/telas/loja/loja.hpp"
#include "src/widgets/festa.hpp"
#include "src/widgets/recompensas.hpp"
#include "ui/kit/animacoes.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/navegador.hpp"

#include "apoio/ambiente_jogo.hpp"
#include "apoio/kit.hpp"
#include "apoio/tarefas.hpp"
#include "apoio/telas.hpp"

#include <QScrollArea>
#include <QScrollBar>

#include <limits>

#include <gtest/gtest.h>

namespace {

using apoio::Resposta;
using apoio::esperarAte;
using apoio::girar;
using namespace std::chrono_literals;

// The "id" key is left out altogether when there is none, rather than being set to null.
Json recompensaPasse(const char* tipo, int qtd = 1, const char* id = nullptr) {
  Json r{{"tipo", tipo}, {"qtd", qtd}};
  if (id) r["id"] = id;
  return r;
}

// Passing {} for a track gives a JSON null, not an empty list, so the tests that do so also cover
// a track without a list.
Json nivel(int n, Json gratis, Json premium, bool colG = false, bool colP = false) {
  return {{"nivel", n}, {"gratis", std::move(gratis)}, {"premium", std::move(premium)}, {"coletado_gratis", colG}, {"coletado_premium", colP}};
}

// Thirty levels: every fifth one special (a skin on the premium track), the rest lumens and XP.
Json documentoPasse(int nivelJogador, bool premium, int preco = 950) {
  // For player level 12, the free track is collected on levels 2, 4, 5, 6, 8 and 10. With premium,
  // the premium track is collected on 2, 4, 6 and 8, so level 10 and the even level 12 still have
  // premium rewards to take.
  Json niveis = Json::array();
  for (int i = 1; i <= 30; ++i) {
    // Checked before the even case, or levels 10, 20 and 30 would lose their skin.
    if (i % 5 == 0)
      niveis.push_back(nivel(i, Json::array({recompensaPasse("prismas", 50)}), Json::array({recompensaPasse("skin", 1, "vex_aurora")}), i < nivelJogador));
    else if (i % 2 == 0)
      niveis.push_back(nivel(i, Json::array({recompensaPasse("lumens", 1500)}), Json::array({recompensaPasse("lumens", 300), recompensaPasse("xp_conta", 200)}),
                             i < nivelJogador, premium && i < nivelJogador - 2));
    else
      niveis.push_back(nivel(i, Json::array(), Json::array({recompensaPasse("xp_passe", 400)}), false, false));
  }
  return {{"nivel", nivelJogador},          {"xp", Json::array({300, 1000})},
          {"premium", premium},             {"preco_prismas", preco},
          {"temporada", {{"nome", "Season of Embers"}}}, {"niveis", niveis}};
}

// The reader must turn any JSON into usable values: wrong types, negative numbers and numbers too
// large become defaults instead of errors.
TEST(PasseDocumento, PadroesEIntervalos) {
  struct Caso {
    Json doc;
    int nivel, atual, preciso;
    double fracao;
  };
  // Without "xp" the pair is 0 of 1, so the bar has a valid divisor. An explicit [5, 0] is kept as
  // it is, and a level of 7.9 is cut to 7.
  for (const Caso& c : std::vector<Caso>{
           {Json::object(), 0, 0, 1, 0},
           {{{"xp", Json::array({5, 0})}}, 0, 5, 0, 0},
           {{{"xp", Json::array({250, 1000})}, {"nivel", 7.9}}, 7, 250, 1000, 0.25},
           {{{"xp", "x"}, {"nivel", 1e40}}, 0, 0, 1, 0},
           {{{"xp", Json::array({"a", 1e12})}, {"nivel", -3}}, 0, 0, 1, 0},
           // Levels and XP are never negative; 2^53 is no int.
           {{{"xp", Json::array({-50, 9007199254740992.0})}, {"nivel", 9007199254740992.0}}, 0, 0, 1, 0},
           {{{"xp", Json::array({3000, 1000})}}, 0, 3000, 1000, 1},
       }) {
    SCOPED_TRACE(c.doc.dump());
    const passe::Documento d = passe::ler(c.doc);
    EXPECT_EQ(d.nivel, c.nivel);
    EXPECT_EQ(d.xpAtual, c.atual);
    EXPECT_EQ(d.xpPreciso, c.preciso);
    // 250 of 1000 gives 0.25, 5 of 0 gives 0 instead of a division by zero, and 3000 of 1000 is
    // capped at 1.
    EXPECT_DOUBLE_EQ(passe::fracaoXp(d), c.fracao);
  }
  // The text "true" does not switch premium on, entries that are not objects leave the level list,
  // and a season that is no object gives an empty name.
  const passe::Documento d = passe::ler({{"premium", "true"}, {"niveis", Json::array({1, nivel(1, {}, {}), "x"})}, {"temporada", "x"}});
  EXPECT_FALSE(d.premium);
  EXPECT_EQ(d.niveis.size(), 1u);
  EXPECT_EQ(d.temporada, "");
  EXPECT_EQ(d.preco, 0);
  // A price that cannot be used becomes 0, and with a price of 0 the panel offers the shop alone.
  EXPECT_EQ(passe::ler({{"preco_prismas", -950}}).preco, 0);
  EXPECT_EQ(passe::ler({{"preco_prismas", 1e300}}).preco, 0);

  // A level whose number is there but no level number is left out; an absent one is level 0; a
  // list past the bound is cut.
  Json lista = Json::array();
  // Of these five numbers, 2 is the one that survives. The entry without a number is added
  // afterwards, so six go in and two come out.
  for (const Json& n : {Json(9007199254740992.0), Json(-1), Json("3"), Json(std::numeric_limits<double>::infinity()), Json(2)})
    lista.push_back({{"nivel", n}, {"gratis", Json::array({recompensaPasse("lumens", 5)})}});
  lista.push_back({{"gratis", Json::array()}});
  const passe::Documento m = passe::ler({{"niveis", lista}});
  ASSERT_EQ(m.niveis.size(), 2u);
  EXPECT_EQ(passe::numeroNivel(m.niveis[0]), 2);
  EXPECT_EQ(passe::numeroNivel(m.niveis[1]), 0);
  Json muitos = Json::array();
  for (int i = 0; i < 100000; ++i) muitos.push_back({{"nivel", i}});
  // The bound keeps an oversized reply from producing an endless row.
  EXPECT_EQ(passe::ler({{"niveis", muitos}}).niveis.size(), passe::kMaxNiveis);

  // What the API client makes of an empty body, an HTML page or a list is no pass document.
  EXPECT_THROW(passe::exigirDocumento(Json::object()), ApiErro);
  EXPECT_EQ(passe::exigirDocumento({{"nivel", 3}}), Json({{"nivel", 3}}));
}

// The search looks at levels above the player's, takes the lowest one that has a special reward,
// and picks the best reward within it.
TEST(PasseDocumento, ProximoEspecialEDistancia) {
  const Json prismas = Json::array({recompensaPasse("prismas", 50)});
  struct Caso {
    const char* nome;
    std::vector<Json> niveis;
    int jogador;
    std::optional<int> nivel;
    QString tipo;
    bool premium;
  };
  // In the last case level 1 has prisms but is the player's own level, and level 2 has lumens,
  // which are not special, so nothing is found.
  for (const Caso& c : std::vector<Caso>{
           {"prismas free + skin premium: the skin", {nivel(3, prismas, Json::array({recompensaPasse("skin", 1, "vex_aurora")}))}, 0, 3, "skin", true},
           {"only prismas", {nivel(3, prismas, Json::array({recompensaPasse("lumens", 5)}))}, 0, 3, "prismas", false},
           {"a frame beats 50 prisms", {nivel(4, prismas, Json::array({recompensaPasse("moldura", 1, "fr_ouro")}))}, 1, 4, "moldura", true},
           {"the current level never counts", {nivel(2, prismas, {}), nivel(5, Json::array({recompensaPasse("emote", 1, "gg")}), {})}, 2, 5, "emote", false},
           {"ascending order, not list order", {nivel(9, prismas, {}), nivel(6, Json::array({recompensaPasse("heroi", 1, "kiro")}), {})}, 0, 6, "heroi", false},
           {"nothing special above", {nivel(1, prismas, {}), nivel(2, Json::array({recompensaPasse("lumens", 5)}), {})}, 1, std::nullopt, "", false},
       }) {
    SCOPED_TRACE(c.nome);
    const auto p = passe::_proximoEspecial(c.niveis, c.jogador);
    // An ASSERT, so that the comparisons below never read an empty optional.
    ASSERT_EQ(p.has_value(), c.nivel.has_value());
    if (!p) continue;
    EXPECT_EQ(p->nivel, *c.nivel);
    EXPECT_EQ(recompensas::tipoDe(p->premio), c.tipo);
    EXPECT_EQ(p->premium, c.premium);
  }
  passe::Documento d;
  d.xpAtual = 300;
  d.xpPreciso = 1000;
  // The rest of the current level plus one full level: (1000 - 300) + 1000 = 1700. Each further
  // level is counted at the current level's cost.
  EXPECT_EQ(passe::xpFalta(d, 2), 1700);
  d.xpAtual = 5000;
  // 1000 - 5000 would be negative, so the result stops at 0.
  EXPECT_EQ(passe::xpFalta(d, 1), 0);
  // One special reward on either track widens the column from 88 to 136.
  EXPECT_EQ(passe::_larguraNivel(nivel(1, {}, Json::array({recompensaPasse("avatar", 1, "av_x")}))), 136);
  EXPECT_EQ(passe::_larguraNivel(nivel(1, Json::array({recompensaPasse("lumens")}), {})), 88);
}

TEST(PasseDocumento, AlvoDaPrimeiraRolagem) {
  std::vector<Json> niveis;
  // Level 10, at index 9, is the one wide column in the row.
  for (int i = 1; i <= 20; ++i) niveis.push_back(nivel(i, Json::array({recompensaPasse(i == 10 ? "skin" : "lumens")}), {}));
  // A level below the first gives the first index, one above the last gives the last, and an empty
  // list gives -1.
  EXPECT_EQ(passe::indiceAlvo(niveis, 0), 0);
  EXPECT_EQ(passe::indiceAlvo(niveis, 10), 9);
  EXPECT_EQ(passe::indiceAlvo(niveis, 99), 19);
  EXPECT_EQ(passe::indiceAlvo({}, 3), -1);
  // Level 0 clamps at the start; level 10 centres the 136-wide column after nine 88-wide ones.
  EXPECT_EQ(passe::deslocamentoAlvo(niveis, 0, 600, 1300), 0);
  // The columns before it take 9 x 88 = 792. Adding half of 136 and taking off half of the 600
  // viewport gives 792 + 68 - 300 = 560.
  EXPECT_EQ(passe::deslocamentoAlvo(niveis, 10, 600, 1300), 9 * 88 + 68 - 300);
  // Above every level: the last column centred, clamped to the end.
  EXPECT_EQ(passe::deslocamentoAlvo(niveis, 99, 600, 1300), 1300);
}

// Signs a player in against the fake server and puts a plain start page under the pass. Replies
// set up here are defaults: a test replaces one by registering the same route again before it
// opens the screen.
class Passe : public ::testing::Test {
protected:
  explicit Passe(const char* lingua = "en") {
    animacoes::definirDesligadas(true);
    nav.setLocale(I18nCentral::localeDe(lingua));
    // The start page gets the language as well, since it is the context from which the pass is
    // opened.
    inicio->setLocale(I18nCentral::localeDe(lingua));
    nav.resize(1280, 720);
    [[maybe_unused]] auto home = nav.empurrar(std::make_unique<RotaPagina>(inicio, OpcoesPagina{.transicao = Transicao::nenhuma()}));
    nav.show();
    amb.logar(estado());
    jogo.lingua = QString::fromLatin1(lingua);
    amb.servidor.responder("GET", "/estado", Resposta::json(200, estado()));
    amb.servidor.responder("GET", "/passe", Resposta::json(200, documentoPasse(12, false)));
    // The list of celebrations is global, so entries left by an earlier test would spoil the
    // counts.
    festa::pedidos.clear();
    // A celebration that ends at once, so the flow waiting for it goes straight on to its reload.
    festa::abrir = [](QWidget*, const festa::Pedido&) -> QCoro::Task<> { co_return; };
  }
  // The hook goes first because tests put lambdas there that refer to their own locals. Then the
  // pages above the start page close, and the event loop runs for 30 ms so that pending work ends
  // while the server and the game state still exist.
  ~Passe() override {
    festa::abrir = {};
    nav.fecharAte([this](const Rota& r) { return r.conteudo() == inicio; });
    girar(30ms);
    animacoes::definirDesligadas(std::nullopt);
  }
  static Json estado() { return {{"perfil", {{"id", "j1"}}}, {"moedas", {{"lumens", 100}, {"prismas", 5000}}}}; }
  // Looks in the top route, so the result is null while something without a pass screen lies on
  // top.
  TelaPasse* tela() const { return nav.topo() ? nav.topo()->findChild<TelaPasse*>() : nullptr; }
  TelaPasse* abrir() {
    [[maybe_unused]] auto t = Nav::passe(inicio, jogo);
    // Data alone is not enough: the first scroll must be done too, or checks of the offset and the
    // visible columns would run too early. Tests with an empty or failing document do their own
    // waiting.
    EXPECT_TRUE(esperarAte([&] { return tela() && tela()->carregador()->dados() && tela()->posicionado(); }));
    girar(20ms);
    return tela();
  }
  // Finds columns by level number among those currently built. Null therefore means either no such
  // level or one too far from the viewport.
  passe::ColunaNivel* coluna(int n) const {
    for (auto& [i, c] : tela()->trilha()->colunas())
      if (c->numero == n) return c;
    return nullptr;
  }
  int rolagem() const { return tela()->trilha()->rolagem()->horizontalScrollBar()->value(); }
  std::vector<apoio::Pedido> posts(const QString& caminho) const { return amb.servidor.pedidosPara("POST", caminho); }
  // Used as a difference: a test notes the count, acts, and expects it to grow by one or to stay
  // the same.
  std::size_t leituras() const { return amb.servidor.pedidosPara("GET", "/passe").size(); }
  BotaoVorane* botao(const QString& nome) const {
    return nav.topo() ? nav.topo()->findChild<BotaoVorane*>(nome) : nullptr;
  }
  // Finds a button by its visible text, as the confirmation dialog's buttons are reached below.
  BotaoVorane* botaoRotulo(const QString& rotulo) const {
    if (!nav.topo()) return nullptr;
    for (auto* b : nav.topo()->findChildren<BotaoVorane*>())
      if (b->params().rotulo == rotulo) return b;
    return nullptr;
  }

  // Declared before "jogo", which is a reference into it.
  apoio::AmbienteJogo amb;
  Jogo& jogo = amb.jogo;
  Navegador nav;
  QWidget* inicio = new QWidget;
};

// The player is level 12 without premium, so level 12 is reached and uncollected, 11 has no free
// reward and 10 is already collected.
TEST_F(Passe, CabecalhoTrilhaEProximoPremio) {
  TelaPasse* t = abrir();
  EXPECT_EQ(t->legendaXp(), "300/1000 Pass XP");
  EXPECT_DOUBLE_EQ(t->barra()->valor(), 0.3);
  // Level 12: the next special is level 15's skin on the premium track, three levels away.
  ASSERT_NE(t->proximo(), nullptr);
  // Levels 13 and 14 have nothing special, so 15 is next.
  EXPECT_EQ(t->proximo()->nivel, 15);
  EXPECT_TRUE(t->proximo()->premium);
  EXPECT_EQ(t->proximo()->width(), 202);
  EXPECT_TRUE(t->proximo()->textos().contains("3 levels to go"));
  // 700 XP remain in level 12, then two full levels of 1000: 2,700.
  EXPECT_TRUE(t->proximo()->textos().contains("2,700 XP to go"));
  EXPECT_NE(qobject_cast<ImagemArte*>(t->proximo()->figura()), nullptr);  // the skin's portrait
  // Only the columns near the viewport exist; the exact widths; the current one is centred.
  const auto& colunas = t->trilha()->colunas();
  EXPECT_LT(colunas.size(), 30u);
  ASSERT_NE(coluna(12), nullptr);
  EXPECT_EQ(coluna(12)->width(), 88);
  // Level 10 holds a skin, which makes it wide.
  EXPECT_EQ(coluna(10)->width(), 136);
  EXPECT_TRUE(coluna(12)->atual());
  EXPECT_TRUE(coluna(12)->alcancado());
  EXPECT_FALSE(coluna(13)->alcancado());
  const int vista = t->trilha()->rolagem()->viewport()->width();
  // Level 12 has index 11. Its left edge plus half its width of 88, minus half the viewport, puts
  // its centre in the middle.
  EXPECT_EQ(rolagem(), t->trilha()->deslocamento(11) + 44 - vista / 2);
  // Without premium every premium cell is locked and untappable, even on reached levels.
  for (auto& [i, c] : colunas) {
    // Premium decides this alone: levels below 12 are reached and still locked.
    EXPECT_TRUE(c->premium()->trancado);
    EXPECT_FALSE(c->premium()->ativo());
  }
  EXPECT_TRUE(coluna(12)->gratis()->coletavel());
  EXPECT_FALSE(coluna(11)->gratis()->coletavel());  // no rewards
  EXPECT_FALSE(coluna(10)->gratis()->coletavel());  // collected
  EXPECT_EQ(coluna(12)->gratis()->rotulos(), QStringList({"1,500"}));
  // The free cell holds one reward and the premium cell below holds two, drawn at 30.
  EXPECT_EQ(coluna(12)->gratis()->tamanhoIcone(), 40);
  EXPECT_EQ(coluna(12)->premium()->tamanhoIcone(), 30);
  EXPECT_EQ(coluna(12)->gratis()->corFundo().rgba(), 0xFF3C2C14u);
  EXPECT_EQ(coluna(12)->gratis()->nomeAcessivel(), "1,500 " + Textos("en").t("m_lumens") + ", Collect");
  EXPECT_EQ(coluna(10)->gratis()->corBorda(), tema::cor(0xFFFFC65C, 0.35));
  EXPECT_EQ(coluna(10)->gratis()->margens(), QMargins(5, 0, 5, 0));
  EXPECT_EQ(coluna(12)->gratis()->margens(), QMargins(10, 6, 10, 6));
  EXPECT_EQ(coluna(12)->premium()->corFundo().rgba(), 0xFF1D1830u);
  EXPECT_TRUE(coluna(12)->premium()->nomeAcessivel().endsWith(", locked"));
  // The picture shows the row as opened, around the current level.
  QImage img = apoio::salvarTela(nav, "passe", "sem_premium", "en");
  EXPECT_NE(img.pixelColor(640, 400), QColor(Qt::black));
  // A scroll to the end builds the far columns and drops the near ones.
  QScrollBar* barra = t->trilha()->rolagem()->horizontalScrollBar();
  // Columns are built and dropped as the bar moves, and the event loop has to turn before the new
  // set can be checked.
  barra->setValue(barra->maximum());
  girar(5ms);
  EXPECT_NE(coluna(30), nullptr);
  EXPECT_EQ(coluna(1), nullptr);
}

TEST_F(Passe, NivelZeroENivelAcimaDeTodos) {
  Json d = documentoPasse(0, false);
  // Without "xp" the reader's default of 0 of 1 shows in the caption.
  d.erase("xp");
  amb.servidor.responder("GET", "/passe", Resposta::json(200, d));
  TelaPasse* t = abrir();
  EXPECT_EQ(t->legendaXp(), "0/1 Pass XP");
  EXPECT_DOUBLE_EQ(t->barra()->valor(), 0);
  EXPECT_EQ(rolagem(), 0);
  // At level 0 no column matches the player's level, so the first one is marked as current.
  EXPECT_TRUE(coluna(1)->atual());
  for (auto& [i, c] : t->trilha()->colunas()) {
    EXPECT_FALSE(c->gratis()->coletavel());
    EXPECT_FALSE(c->premium()->coletavel());
    if (c->numero != 1) { EXPECT_FALSE(c->atual()); }
  }
  EXPECT_EQ(t->proximo()->nivel, 5);
  // The first screen must be gone, or tela() and coluna() could go on reading the old document.
  nav.fecharAte([this](const Rota& r) { return r.conteudo() == inicio; });
  girar(20ms);

  // Level 99 lies above all 30 levels: the row opens at its end and there is no next special
  // reward.
  amb.servidor.responder("GET", "/passe", Resposta::json(200, documentoPasse(99, true)));
  t = abrir();
  QScrollBar* barra = t->trilha()->rolagem()->horizontalScrollBar();
  EXPECT_EQ(rolagem(), barra->maximum());
  // Rules out a row that fits the viewport, where the check above would hold as 0 == 0.
  EXPECT_GT(barra->maximum(), 0);
  EXPECT_EQ(t->proximo(), nullptr);
}

// From level 14 the skin on 15 is one level away, which needs the singular text. With 5 XP of 0
// needed, the missing XP would be -5 and shows as 0.
TEST_F(Passe, UmNivelDeDistanciaEXp50) {
  Json d = documentoPasse(14, false);
  d["xp"] = Json::array({5, 0});
  amb.servidor.responder("GET", "/passe", Resposta::json(200, d));
  TelaPasse* t = abrir();
  EXPECT_EQ(t->legendaXp(), "5/0 Pass XP");
  EXPECT_DOUBLE_EQ(t->barra()->valor(), 0);
  EXPECT_TRUE(t->proximo()->textos().contains("1 level to go"));
  EXPECT_TRUE(t->proximo()->textos().contains("0 XP to go"));
}

TEST_F(Passe, VazioMostraEstadoVazio) {
  // The same document as the pictures in the other languages.
  amb.servidor.responder("GET", "/passe", Resposta::json(200, {{"nivel", 0}, {"temporada", {{"nome", "S1"}}}}));
  [[maybe_unused]] auto a = Nav::passe(inicio, jogo);
  // Waits for the data alone, because without levels there is no row to position.
  ASSERT_TRUE(esperarAte([&] { return tela() && tela()->carregador()->dados(); }));
  girar(20ms);
  EXPECT_EQ(tela()->trilha(), nullptr);
  EXPECT_EQ(tela()->proximo(), nullptr);
  auto* vazio = tela()->findChild<EstadoVazio*>(QStringLiteral("passe-vazio"));
  ASSERT_NE(vazio, nullptr);
  EXPECT_EQ(vazio->texto(), "This season's pass hasn't started yet.");
  apoio::salvarTela(nav, "passe", "vazio", "en");
}

TEST_F(Passe, CorpoVazioOuHtmlEFalhaNaoPasseVazio) {
  // Both replies carry status 200, so the failure has to come from checking the body and not from
  // the status.
  for (Resposta r : {Resposta::vazia(200), Resposta::texto(200, "<html><body>oi</body></html>")}) {
    amb.servidor.responder("GET", "/passe", std::move(r));
    [[maybe_unused]] auto a = Nav::passe(inicio, jogo);
    ASSERT_TRUE(esperarAte([&] { return tela() && tela()->carregador()->erro(); }));
    EXPECT_FALSE(tela()->carregador()->dados());
    // An unusable reply must not be passed off as a season that has not started.
    EXPECT_EQ(tela()->findChild<EstadoVazio*>(QStringLiteral("passe-vazio")), nullptr);
    nav.fecharAte([this](const Rota& rota) { return rota.conteudo() == inicio; });
    girar(20ms);
  }
}

// Numbers of 2^53 everywhere: the player's level and the levels' numbers are absent, so no level
// counts as reached and no cell offers COLLECT.
TEST_F(Passe, NumerosGrandesNaoOferecemColetar) {
  // This is 2^53, which a double holds exactly but an int cannot.
  const double grande = 9007199254740992.0;
  Json doc = documentoPasse(12, true);
  doc["nivel"] = grande;
  doc["xp"] = Json::array({grande, grande});
  doc["niveis"][0]["nivel"] = grande;
  // Gives every level a free reward, so a cell that cannot be collected is not explained by an
  // empty track.
  for (Json& n : doc["niveis"]) n["gratis"] = Json::array({{{"tipo", "lumens"}, {"qtd", grande}}});
  amb.servidor.responder("GET", "/passe", Resposta::json(200, doc));
  TelaPasse* t = abrir();
  EXPECT_EQ(t->legendaXp(), "0/1 Pass XP");
  ASSERT_NE(t->trilha(), nullptr);
  // The first level's number was replaced, so the level was dropped from the row instead of being
  // shown as 0.
  EXPECT_EQ(coluna(1), nullptr) << "its number was 2^53";
  for (auto& [i, c] : t->trilha()->colunas()) {
    EXPECT_FALSE(c->gratis()->coletavel()) << c->numero;
    EXPECT_FALSE(c->premium()->coletavel()) << c->numero;
  }
}

// The order matters: post, merge the reply's balance, celebrate, then read the pass and the
// player's state again.
TEST_F(Passe, ColetarPostaMesclaCelebraERecarrega) {
  amb.servidor.responder("POST", "/passe/coletar",
                         Resposta::json(200, {{"moedas", {{"lumens", 1600}, {"prismas", 5000}}},
                                              {"recompensas", Json::array({recompensaPasse("lumens", 1500)})}}));
  TelaPasse* t = abrir();
  int lumensNaFesta = -1;
  // Reads the balance at the moment of the celebration, since a later look could not tell the
  // merge from the reload.
  festa::abrir = [&](QWidget*, const festa::Pedido&) -> QCoro::Task<> {
    lumensNaFesta = jogo.lumens();
    co_return;
  };
  const int rolado = rolagem();
  const std::size_t antes = leituras();
  const std::size_t estados = amb.servidor.pedidosPara("GET", "/estado").size();
  apoio::tocar(coluna(12)->gratis());
  // Waits for both reloads. The pass must be read exactly once more, while the state may be read
  // more than once.
  ASSERT_TRUE(esperarAte([&] { return leituras() == antes + 1 && amb.servidor.pedidosPara("GET", "/estado").size() > estados; }));
  const auto p = posts("/passe/coletar");
  ASSERT_EQ(p.size(), 1u);
  EXPECT_EQ(Json::parse(p[0].corpo.toStdString()), Json({{"nivel", 12}, {"trilha", "gratis"}}));
  ASSERT_EQ(festa::pedidos.size(), 1u);
  EXPECT_EQ(lumensNaFesta, 1600);  // merged from the reply before the celebration
  EXPECT_EQ(festa::pedidos[0].titulo, "Pass — level 12");
  EXPECT_EQ(festa::pedidos[0].recompensas, Json::array({recompensaPasse("lumens", 1500)}));
  // The reload rebuilds the row but never scrolls it again.
  girar(60ms);
  // The row may be missing for a moment while it is rebuilt, so both the row and the column are
  // awaited.
  ASSERT_TRUE(esperarAte([&] { return t->trilha() && coluna(12); }));
  EXPECT_EQ(rolagem(), rolado);
  // Moves 40 pixels off the centred position, so that keeping the offset and centring again would
  // give different results.
  t->trilha()->rolagem()->horizontalScrollBar()->setValue(rolado + 40);
  [[maybe_unused]] auto r = t->carregador()->recarregar();
  girar(40ms);
  EXPECT_EQ(rolagem(), rolado + 40);  // the row keeps its offset; nothing centres it again
  // A tap on a cell that cannot be collected sends nothing.
  amb.servidor.limparRegistro();
  // The premium cell is locked, and level 11 has no free reward.
  apoio::tocar(coluna(12)->premium());
  apoio::tocar(coluna(11)->gratis());
  girar(20ms);
  EXPECT_TRUE(posts("/passe/coletar").empty());
}

TEST_F(Passe, ColetarComErroMostraToastESoIsso) {
  amb.servidor.responder("POST", "/passe/coletar", Resposta::json(409, {{"erro", "ja_coletado"}}));
  TelaPasse* t = abrir();
  const std::size_t antes = leituras();
  // Calls the action directly. The server refuses it with 409, whatever the cell would allow.
  [[maybe_unused]] auto c = t->_coletar(12, "gratis");
  ASSERT_TRUE(esperarAte([&] { return componentes::toastAtual() != nullptr; }));
  girar(20ms);
  // A refusal leaves the rest alone: no reload, no celebration and the balance still at 100.
  EXPECT_EQ(leituras(), antes);
  EXPECT_TRUE(festa::pedidos.empty());
  EXPECT_EQ(jogo.lumens(), 100);
}

TEST_F(Passe, PainelPremiumLojaPrismasRecusaEBarreira) {
  // The new balance is 5000 - 950 = 4050 prisms.
  amb.servidor.responder("POST", "/passe/comprar", Resposta::json(200, {{"moedas", {{"lumens", 100}, {"prismas", 4050}}}}));
  TelaPasse* t = abrir();
  int prismasNaFesta = -1;
  festa::abrir = [&](QWidget*, const festa::Pedido&) -> QCoro::Task<> {
    prismasNaFesta = jogo.prismas();
    co_return;
  };
  // Opens the panel from the pass screen, which must be the top route, and waits for the shop
  // button as the sign that the panel is up.
  const auto abrirPainel = [&] {
    apoio::tocar(botao(QStringLiteral("passe-liberar")));
    EXPECT_TRUE(esperarAte([&] { return botao(QStringLiteral("passe-ver-na-loja")) != nullptr; }));
    girar(10ms);
  };
  // The barrier closes the panel without a choice: the pass still reloads.
  std::size_t antes = leituras();
  abrirPainel();
  ASSERT_NE(botao(QStringLiteral("passe-comprar-prismas")), nullptr);
  EXPECT_EQ(botao(QStringLiteral("passe-comprar-prismas"))->nomeAcessivel(), "Buy for 950 Prisms");
  apoio::salvarTela(nav, "passe", "painel_premium", "en");
  // A point in the corner, outside the panel, so the tap lands on the barrier.
  apoio::tocar(nav.topo(), QPoint(3, 3));
  ASSERT_TRUE(esperarAte([&] { return leituras() == antes + 1; }));

  // Prisms, refused: nothing is sent and nothing reloads.
  girar(20ms);
  // Counted again, since closing by the barrier has just caused one reload.
  antes = leituras();
  abrirPainel();
  apoio::tocar(botao(QStringLiteral("passe-comprar-prismas")));
  const Textos tx("en");
  ASSERT_TRUE(esperarAte([&] { return botaoRotulo(tx.t("cancelar")) != nullptr; }));
  girar(10ms);
  apoio::tocar(botaoRotulo(tx.t("cancelar")));
  // Nothing is expected to happen, so there is no condition to wait for. 60 ms give an unwanted
  // request time to show up.
  girar(60ms);
  EXPECT_TRUE(posts("/passe/comprar").empty());
  EXPECT_EQ(leituras(), antes);

  // Prisms, confirmed: posts, merges, celebrates and reloads.
  ASSERT_TRUE(esperarAte([&] { return tela() && nav.topo()->findChild<TelaPasse*>(); }));
  abrirPainel();
  apoio::tocar(botao(QStringLiteral("passe-comprar-prismas")));
  const QString usar = tx.t("usar_prismas", {{"n", "950"}});
  ASSERT_TRUE(esperarAte([&] { return botaoRotulo(usar) != nullptr; }));
  girar(10ms);
  apoio::tocar(botaoRotulo(usar));
  // "antes" still holds from the refused attempt, which caused no reload.
  ASSERT_TRUE(esperarAte([&] { return posts("/passe/comprar").size() == 1 && leituras() == antes + 1; }));
  EXPECT_EQ(prismasNaFesta, 4050);  // merged from the reply before the celebration
  ASSERT_EQ(festa::pedidos.size(), 1u);
  EXPECT_EQ(festa::pedidos[0].titulo, "Season Pass (premium) active!");
  // The reply lists no rewards, so the app puts this entry together itself.
  EXPECT_EQ(festa::pedidos[0].recompensas, Json::array({recompensaPasse("passe", 1)}));
  (void)t;
}

TEST_F(Passe, PrecoZeroSoOfereceALoja) {
  // The last argument sets the price to 0, which removes the prisms button and leaves the shop.
  amb.servidor.responder("GET", "/passe", Resposta::json(200, documentoPasse(12, false, 0)));
  abrir();
  apoio::tocar(botao(QStringLiteral("passe-liberar")));
  ASSERT_TRUE(esperarAte([&] { return botao(QStringLiteral("passe-ver-na-loja")) != nullptr; }));
  EXPECT_EQ(botao(QStringLiteral("passe-comprar-prismas")), nullptr);
  apoio::tocar(botao(QStringLiteral("passe-ver-na-loja")));
  ASSERT_TRUE(esperarAte([&] { return nav.topo() && nav.topo()->findChild<TelaLoja*>(); }));
  // The shop must open on the tab for the pass, not on its default one.
  EXPECT_EQ(nav.topo()->findChild<TelaLoja*>()->aba, "passe");
}

class PasseIdiomas : public Passe, public ::testing::WithParamInterface<const char*> {
protected:
  // GetParam can be used here because GoogleTest sets the parameter before it constructs the
  // fixture.
  PasseIdiomas() : Passe(GetParam()) {}
};

// Pictures three states in a row: without premium, with premium and empty. The screen is closed
// between them so that each opening reads the new document.
TEST_P(PasseIdiomas, Retratos) {
  const QString lingua = QString::fromLatin1(GetParam());
  abrir();
  EXPECT_TRUE(coluna(12)->atual());
  apoio::salvarTela(nav, "passe", "sem_premium", lingua);
  nav.fecharAte([this](const Rota& r) { return r.conteudo() == inicio; });
  girar(20ms);
  amb.servidor.responder("GET", "/passe", Resposta::json(200, documentoPasse(12, true)));
  TelaPasse* t = abrir();
  // With premium, level 12 is reached, and the document marks premium rewards as collected on
  // levels below 10 alone.
  EXPECT_TRUE(coluna(12)->premium()->coletavel());
  EXPECT_FALSE(coluna(12)->premium()->trancado);
  EXPECT_NE(t->findChild<QWidget*>(QStringLiteral("passe-premium-ativo")), nullptr);
  apoio::salvarTela(nav, "passe", "com_premium", lingua);
  nav.fecharAte([this](const Rota& r) { return r.conteudo() == inicio; });
  girar(20ms);
  amb.servidor.responder("GET", "/passe", Resposta::json(200, {{"nivel", 0}, {"temporada", {{"nome", "S1"}}}}));
  [[maybe_unused]] auto a = Nav::passe(inicio, jogo);
  // An empty document has no row to position, so abrir() is not used here.
  ASSERT_TRUE(esperarAte([&] { return tela() && tela()->carregador()->dados(); }));
  girar(20ms);
  apoio::salvarTela(nav, "passe", "vazio", lingua);
}

INSTANTIATE_TEST_SUITE_P(Linguas, PasseIdiomas, ::testing::Values("pt", "en", "ja"));

}  // namespace
