// The missions screen against the fake server's /missoes, /calendario and /conquistas routes: the
// goal table (states, glyphs, controls), the empty states, the one collect with its coin flight,
// celebration, reloads and errors, the tabs, the daily greeting by local day, and the calendar's
// header, grid, cells and streak; with pictures in three languages.
#include "src/telas/colecao/dialogo.hpp"
#include "src/telas/progresso/missoes.hpp"

#include "apoio/avisos_falsos.hpp"
#include "src/estado/jogo.hpp"
#include "src/l10n/i18n_central.hpp"
#include "src/l10n/textos.hpp"
#include "src/navegacao/nav.hpp"
#include "src/widgets/festa.hpp"
#include "ui/kit/animacoes.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/moldura.hpp"
#include "ui/kit/navegador.hpp"

#include "apoio/ambiente_jogo.hpp"
#include "apoio/conferencia_visual.hpp"
#include "apoio/kit.hpp"
#include "apoio/tarefas.hpp"
#include "apoio/telas.hpp"

#include <QDateTime>

#include <limits>

#include <qcoro/qcorotimer.h>

#include <gtest/gtest.h>

namespace {

using apoio::Resposta;
using apoio::esperarAte;
using apoio::girar;
using namespace std::chrono_literals;

// Builds one reward object. The default of 1 lets a milestone list kinds without caring about
// amounts, as the 30-day one in documentoCalendario does.
Json recompensa(const char* tipo, int qtd = 1) { return {{"tipo", tipo}, {"qtd", qtd}}; }

// The fields of extra are written over the defaults by key, so a caller can replace the default
// reward of 100 lumens: goal s1 passes its own "recompensa" and ends with 30 prismas and 200
// xp_passe, not with three rewards.
Json meta(const char* id, const char* titulo, Json extra = Json::object()) {
  Json m{{"id", id}, {"titulo", titulo}, {"recompensa", Json::array({recompensa("lumens", 100)})}};
  for (auto& [k, v] : extra.items()) m[k] = v;
  return m;
}

// One goal for each row state: d1 is 1 of 3, d2 is past its target at 5 of 3, d3 is already
// collected at 1 of 3, and d4 has no action to go to. The bare 7 is not an object and must yield
// no row. Monthly stays an empty list so that a section without goals is covered too.
Json documentoMissoes() {
  return {{"diarias", Json::array({meta("d1", "Win 3 matches", {{"acao", "vencer_partida"}, {"meta", 3}, {"feito", 1}}),
                                   meta("d2", "Deal damage", {{"acao", "dano"}, {"meta", 3}, {"feito", 5}}),
                                   meta("d3", "Collected one", {{"acao", "jogar"}, {"meta", 3}, {"feito", 1}, {"coletada", true}}),
                                   meta("d4", "Something else", {{"meta", 10}, {"feito", 2}}), 7})},
          {"semanais", Json::array({meta("s1", "Destroy towers", {{"acao", "torre"}, {"meta", 20}, {"feito", 4},
                                                                  {"recompensa", Json::array({recompensa("prismas", 30), recompensa("xp_passe", 200)})}})})},
          {"mensais", Json::array()}};
}

// Builds the cells of days 1 to n around hoje. The tests index the resulting list by day minus
// one, so the days must stay in order and without gaps.
Json casas(int n, int hoje, bool coletadoHoje = false) {
  Json r = Json::array();
  for (int d = 1; d <= n; ++d) {
    // Of the days gone by, those divisible by 4 were missed. With hoje at 12, days 4 and 8 are
    // missed and the other nine of 1 to 11 were received, which is the 9 the calendar header is
    // checked for.
    const char* estado = d < hoje ? (d % 4 == 0 ? "perdido" : "recebido") : (d == hoje ? (coletadoHoje ? "recebido" : "hoje") : "futuro");
    // Sevens are tested before fives. Within 30 days, 7, 14, 21 and 28 carry two rewards, 5, 10,
    // 15, 20, 25 and 30 carry 5 prismas, and the rest carry 1,500 lumens, an amount long enough to
    // show the thousands separator of the language.
    Json premios = d % 7 == 0 ? Json::array({recompensa("xp_passe", 50), recompensa("lumens", 100)})
                              : (d % 5 == 0 ? Json::array({recompensa("prismas", 5)}) : Json::array({recompensa("lumens", 1500)}));
    // Days 15 and 30 are both highlighted, but they are drawn with different borders, so both are
    // needed to cover the highlight.
    r.push_back({{"dia", d}, {"estado", estado}, {"destaque", d == 15 || d == 30}, {"recompensa", premios}});
  }
  return r;
}

// The defaults agree with the clock of the Missoes fixture, which stands at 12 March 2026. The
// streak is at place 6 of a 30-day cycle, so its bar reads 6 / 30 = 0.2. The second milestone
// leaves out "feito", and the 30-day one has five rewards, more than its marker shows icons for.
Json documentoCalendario(int hoje = 12, bool coletadoHoje = false) {
  return {{"casas", casas(30, hoje, coletadoHoje)},
          {"hoje", hoje},
          {"coletado_hoje", coletadoHoje},
          {"mes", "2026-03"},
          {"bonus31", {{"estado", "futuro"}, {"recompensa", Json::array({recompensa("prismas", 20)})}}},
          {"sequencia",
           {{"dias", 6},
            {"posicao_ciclo", 6},
            {"marcos", Json::array({{{"dias", 3}, {"feito", true}, {"recompensa", Json::array({recompensa("lumens", 50)})}},
                                    {{"dias", 7}, {"recompensa", Json::array({recompensa("prismas", 5)})}},
                                    {{"dias", 30}, {"recompensa", Json::array({recompensa("skin"), recompensa("lumens"), recompensa("prismas"),
                                                                               recompensa("xp_passe"), recompensa("xp_conta")})}}})}}}};
}

TEST(MissoesMetas, TabelaDeEstadosGlifosEControles) {
  using missoes::Controle;
  // The table fixes the precedence of the control: a collected goal gets the check, a full one the
  // collect button, an unfinished one the go button if a keyword tells where to go, and otherwise
  // no control. The glyph comes from a keyword found in "acao", "tipo" or "id", without regard to
  // case: "ASSIST" gives the group glyph, and "kill_10" is found in the id although "acao" is
  // empty and "tipo" says nothing.
  struct Caso {
    Json meta;
    Gx glifo;
    Controle controle;
    bool pronta;
    // The share of the bar, held within 0 and 1: 5 of 3 gives 1, and 1 of 4 gives 0.25. A "feito"
    // written as the string "9" is not a number and counts as 0.
    double fracao;
  };
  for (const Caso& c : std::vector<Caso>{
           {{{"id", "a"}, {"feito", 1}}, Gx::missoes, Controle::coletar, true, 1},             // no "meta": 1
           {{{"id", "a"}, {"meta", 0}}, Gx::missoes, Controle::coletar, true, 1},              // meta 0: full, claimable
           {{{"acao", "vencer uma partida"}, {"meta", 2}}, Gx::ranking, Controle::ir, false, 0},  // "vencer" before "partida"
           {{{"id", "zzz"}, {"meta", 4}, {"feito", 1}}, Gx::missoes, Controle::nenhum, false, 0.25},  // no keyword: never "go"
           {{{"acao", "torre"}, {"meta", 4}, {"feito", 1}, {"coletada", true}}, Gx::torre, Controle::check, false, 0.25},
           {{{"tipo", "ASSIST"}, {"meta", 3}, {"feito", 5}}, Gx::grupo, Controle::coletar, true, 1},
           {{{"acao", ""}, {"tipo", "x"}, {"id", "kill_10"}, {"meta", 10}}, Gx::espada, Controle::ir, false, 0},
           {{{"acao", "damage"}, {"meta", 1e40}, {"feito", "9"}}, Gx::raio, Controle::ir, false, 0},  // out of range: meta 1
           {{{"acao", "papel"}, {"meta", 1}, {"feito", 1}}, Gx::herois, Controle::coletar, true, 1},
           {{{"acao", "mvp"}, {"meta", 2}}, Gx::ranking, Controle::ir, false, 0},
           {{{"acao", "jogar"}, {"meta", 2}}, Gx::tocar, Controle::ir, false, 0},
           // Amounts are never negative and 2^53 is no int: "-1/-1" is 0 of 1, never ready.
           {{{"id", "a"}, {"meta", -1}, {"feito", -1}}, Gx::missoes, Controle::nenhum, false, 0},
           {{{"id", "a"}, {"meta", 9007199254740992.0}, {"feito", 9007199254740992.0}}, Gx::missoes, Controle::nenhum, false, 0},
           {{{"id", "a"}, {"meta", 5}, {"feito", std::numeric_limits<double>::infinity()}}, Gx::missoes, Controle::nenhum, false, 0},
       }) {
    // The goal is printed with a failure, since the rows share the same four checks and would be
    // hard to tell apart.
    SCOPED_TRACE(c.meta.dump());
    EXPECT_EQ(missoes::categoria(c.meta), c.glifo);
    EXPECT_EQ(missoes::controle(c.meta), c.controle);
    EXPECT_EQ(missoes::lerObjetivo(c.meta).pronta(), c.pronta);
    EXPECT_DOUBLE_EQ(missoes::lerObjetivo(c.meta).fracao(), c.fracao);
  }
}

TEST(MissoesCalendario, MesLinhasQuantidadesEMarcos) {
  // The month is read from a text that starts with a four-digit year, a dash and a two-digit
  // month. What does not fit reads as January: "2026-3" is too short, "ab" is no number, 13 is no
  // month, and a number or null is no text.
  for (const auto& [mes, m] : std::vector<std::pair<Json, int>>{
           {"2026-03", 3}, {"2026-12-01", 12}, {"2026-3", 1}, {"2026-ab", 1}, {"2026-13", 1}, {Json(202603), 1}, {Json(), 1}})
    EXPECT_EQ(missoes::mesDe({{"mes", mes}}), m) << mes.dump();
  // Ten cells fill a row, rounded up and held between 1 and 4: 11 cells need 2 rows, none still
  // gives 1, and 60 give 4 instead of 6.
  for (const auto& [n, l] : std::vector<std::pair<int, int>>{{0, 1}, {5, 1}, {10, 1}, {11, 2}, {31, 4}, {60, 4}}) EXPECT_EQ(missoes::linhasGrade(n), l) << n;
  const Json dois = Json::array({recompensa("xp_passe", 50), recompensa("lumens", 100)});
  // Amounts are joined in the order of the list. Pass XP is labelled because it has no currency
  // icon of its own to be told apart by in the text, while lumens stand as a bare number.
  EXPECT_EQ(missoes::linhaQuantidades("en", dois), "XP 50 + 100");
  EXPECT_EQ(missoes::linhaQuantidades("pt", Json::array({recompensa("lumens", 1500)})), "1.500");
  EXPECT_EQ(missoes::linhaQuantidades("en", Json::array({recompensa("lumens", 1500)})), "1,500");
  EXPECT_EQ(missoes::linhaQuantidades("en", Json::array({{{"tipo", "xp_passe"}}})), "XP 1");  // no "qtd" reads 1
  // A 30-day milestone sits flush right; a 1-day streak on a 200-px track stays at x >= 0.
  EXPECT_DOUBLE_EQ(missoes::xMarco(30, 400), 354);
  // The first result, 354 on a 400-px track, leaves 46 px up to the right edge. On the 200-px
  // track one day is only 200 / 30, about 6.7 px, from the left, too near the edge to centre a
  // marker of that width, so the position is held at 0.
  EXPECT_DOUBLE_EQ(missoes::xMarco(1, 200), 0);
}

// A clock whose time the test sets.
class RelogioFixo final : public Relogio {
public:
  // Time stands still until a test assigns it, so going past midnight is one assignment and no
  // wait.
  qint64 ms = 0;
  qint64 agoraMs() const override { return ms; }
  // Waits are cut to a thousandth, but a positive one stays at 1 ms or more: 2,500 ms becomes 2
  // ms, and 300 ms, which the integer division turns into 0, becomes 1 ms. Without the lower bound
  // a short wait would vanish. Zero and negative durations pass through unchanged.
  std::chrono::milliseconds real(std::chrono::milliseconds d) const override {
    return d.count() <= 0 ? d : std::max(std::chrono::milliseconds{1}, d / 1000);
  }
};

// Opens the screen over an empty start page, with the fake server answering its three tabs and the
// app state. The helpers look the screen and its rows up again on each call, because a reload can
// leave a test with pointers to widgets that have been replaced.
class Missoes : public ::testing::Test {
protected:
  explicit Missoes(const char* lingua = "en") : amb(&relogio) {
    // Animations are switched off before the first page is pushed. This is a process-wide setting,
    // which the destructor has to give back.
    animacoes::definirDesligadas(true);
    // The date and time are taken as local time, so it is 12 March in whatever time zone the test
    // runs. The greeting key is a local day and depends on this.
    relogio.ms = QDateTime(QDate(2026, 3, 12), QTime(10, 0)).toMSecsSinceEpoch();
    nav.setLocale(I18nCentral::localeDe(lingua));
    inicio->setLocale(I18nCentral::localeDe(lingua));
    nav.resize(1280, 720);
    [[maybe_unused]] auto home = nav.empurrar(std::make_unique<RotaPagina>(inicio, OpcoesPagina{.transicao = Transicao::nenhuma()}));
    nav.show();
    amb.logar(estado());
    jogo.lingua = QString::fromLatin1(lingua);
    // The same document as at login. A reload of the state therefore brings lumens back to 100,
    // whatever a collect answer said before.
    amb.servidor.responder("GET", "/estado", Resposta::json(200, estado()));
    amb.servidor.responder("GET", "/missoes", Resposta::json(200, documentoMissoes()));
    amb.servidor.responder("GET", "/calendario", Resposta::json(200, documentoCalendario()));
    amb.servidor.responder("GET", "/conquistas", Resposta::json(200, {{"lista", Json::array()}}));
    // The list of celebrations is shared by the tests of the process, so it is emptied before the
    // tests count its entries.
    festa::pedidos.clear();
    // This opener ends at once, so a celebration holds nothing up. It records nothing itself: the
    // requests reach festa::pedidos without its help, which is why tests can swap it and still
    // count them.
    festa::abrir = [](QWidget*, const festa::Pedido&) -> QCoro::Task<> { co_return; };
    avisos_falsos::chamadas().clear();
    // Today's greeting already seen: the scene would open over the screen (its own test clears this).
    jogo.preferencias().gravar(QStringLiteral("vq_dlg_missoes"), missoes::diaLocal(relogio.ms));
  }
  ~Missoes() override {
    // A test may have installed an opener that refers to its own local variables. Those are gone
    // by now, so the hook is cleared before the event loop turns again below.
    festa::abrir = {};
    // The screens are closed while the navigator and the game state still exist, and the loop then
    // turns for 30 ms so that the work of closing can run. The members are destroyed after this
    // body.
    nav.fecharAte([this](const Rota& r) { return r.conteudo() == inicio; });
    girar(30ms);
    animacoes::definirDesligadas(std::nullopt);
  }
  static Json estado() {
    return {{"perfil", {{"id", "j1"}}}, {"moedas", {{"lumens", 100}, {"prismas", 50}}}, {"badges", {{"missoes", 2}, {"diario", 1}}}};
  }
  // The newest missions screen (the greeting scene may stand over it).
  TelaMissoes* tela() const {
    // Gives null while no screen exists, so the waiting helpers can poll it from the moment the
    // route is asked for.
    const auto l = nav.findChildren<TelaMissoes*>();
    return l.isEmpty() ? nullptr : l.last();
  }
  TelaMissoes* abrir() {
    [[maybe_unused]] auto t = Nav::missoes(inicio, jogo);
    // Data alone is not enough: the tests go straight for rows or cells, so the list or the
    // calendar must have been built as well. This is an EXPECT because a fatal assertion cannot be
    // used in a function that returns a value.
    EXPECT_TRUE(esperarAte([&] { return tela() && tela()->carregador()->dados() && (tela()->lista() || tela()->calendario()); }));
    girar(20ms);
    return tela();
  }
  // Tab 0 holds the goals, 1 the calendar and 2 the achievements. Tab 1 is awaited by its
  // calendar, the other two by their list. The assertion inside ends this helper only; the calling
  // test goes on after a failure.
  void aba(int i) {
    tela()->escolherAba(i);
    ASSERT_TRUE(esperarAte([&] {
      return tela()->abaAtual() == i && tela()->carregador()->dados() && (i == 1 ? tela()->calendario() != nullptr : tela()->lista() != nullptr);
    }));
    girar(20ms);
  }
  // Searches the list shown now and gives null for an unknown id. After a reload, call it again;
  // comparing its result with an earlier pointer shows whether the rows were rebuilt.
  missoes::Meta* linha(const char* id) const {
    for (auto* m : tela()->lista()->metas())
      if (m->meta["id"] == id) return m;
    return nullptr;
  }
  // The greeting scene over the screen, while one is shown.
  CenaDialogo* cena() const { return nav.findChild<CenaDialogo*>(QStringLiteral("cena-dialogo")); }
  std::vector<apoio::Pedido> posts(const QString& caminho) const { return amb.servidor.pedidosPara("POST", caminho); }
  // Counts the reads since the server started, the first load included. Tests take the count
  // before an action and compare against it.
  std::size_t leituras(const char* c) const { return amb.servidor.pedidosPara("GET", c).size(); }

  // The order of the members matters: amb receives the address of the clock, and members are
  // destroyed in reverse, so the navigator goes first, then the environment, then the clock.
  RelogioFixo relogio;
  apoio::AmbienteJogo amb;
  Jogo& jogo = amb.jogo;
  Navegador nav;
  QWidget* inicio = new QWidget;
};

TEST_F(Missoes, LinhasDeCadaEstado) {
  TelaMissoes* t = abrir();
  EXPECT_EQ(t->lista()->titulos(), QStringList({"Daily", "Weekly", "Monthly"}));  // the empty section keeps its title
  // Four daily goals and one weekly; the entry 7 of the document gave no row.
  ASSERT_EQ(t->lista()->metas().size(), 5u);
  missoes::Meta* ir = linha("d1");
  EXPECT_EQ(ir->controle(), missoes::Controle::ir);
  EXPECT_EQ(ir->botao()->params().rotulo, "Go");
  EXPECT_EQ(ir->glifo(), Gx::ranking);
  EXPECT_EQ(ir->legenda(), "1/3");
  EXPECT_EQ(ir->corIcone().rgba(), 0xFF27E8D2u);
  missoes::Meta* pronta = linha("d2");
  EXPECT_EQ(pronta->controle(), missoes::Controle::coletar);
  EXPECT_EQ(pronta->corFundo().rgba(), 0xFF302B20u);
  EXPECT_EQ(pronta->corBorda().rgba(), 0xFFFFC65Cu);
  EXPECT_EQ(pronta->corBarra().rgba(), 0xFFFFC65Cu);
  // Goal d2 is at 5 of 3, and its bar stops at full.
  EXPECT_DOUBLE_EQ(pronta->valorBarra(), 1);
  missoes::Meta* coletada = linha("d3");
  EXPECT_EQ(coletada->controle(), missoes::Controle::check);
  EXPECT_EQ(coletada->botao(), nullptr);
  // Once collected, the check takes the place of the play glyph that the action "jogar" would
  // give.
  EXPECT_EQ(coletada->glifo(), Gx::check);
  EXPECT_EQ(coletada->corIcone().rgba(), 0xFF58E08Fu);
  EXPECT_EQ(linha("d4")->controle(), missoes::Controle::nenhum);
  EXPECT_EQ(linha("d4")->botao(), nullptr);
  // The goal's own rewards replaced the default of 100 lumens, and they are shown in the order of
  // the document.
  EXPECT_EQ(linha("s1")->quantidades(), QStringList({"30", "200"}));
  EXPECT_EQ(linha("s1")->nomesRecompensas().size(), 2);
  // Tab badges from the app state.
  auto* abas = t->findChild<Abas*>(QStringLiteral("missoes-abas"));
  ASSERT_NE(abas, nullptr);
  QImage img = apoio::salvarTela(nav, "missoes", "metas", "en");
  // Both samples are taken at mid width, 4 px below the row's top edge, where the fill shows. A
  // ready row must stand out from an ordinary one in the finished picture too, not just in the
  // colours it reports.
  EXPECT_NE(img.pixelColor(pronta->mapTo(&nav, QPoint(pronta->width() / 2, 4))), img.pixelColor(ir->mapTo(&nav, QPoint(ir->width() / 2, 4))));
}

// 100,000 goals per list: each list is cut at its bound and the rows are built a batch per turn of
// the event loop, so the screen answers at once and the count stays bounded.
TEST_F(Missoes, ListasEnormesLimitadasEMontadasAosPoucos) {
  Json enorme = Json::array();
  for (int i = 0; i < 100000; ++i) enorme.push_back(meta("x", "Goal", {{"meta", -1}, {"feito", -1}}));
  amb.servidor.responder("GET", "/missoes", Resposta::json(200, {{"diarias", enorme}, {"semanais", enorme}, {"mensais", enorme}}));
  TelaMissoes* t = abrir();
  missoes::ListaMetas* lista = t->lista();
  // The rows come in batches over many turns of the event loop, so this wait is given 20 s instead
  // of the usual limit.
  ASSERT_TRUE(esperarAte([&] { return lista->completa(); }, 20s));
  // The bound holds for each list by itself: three lists over the bound give three times the
  // bound, not one shared total.
  EXPECT_EQ(lista->metas().size(), 3 * missoes::kMaxMissoesPorLista);
  EXPECT_EQ(lista->titulos(), QStringList({"Daily", "Weekly", "Monthly"}));
  for (auto* m : lista->metas()) EXPECT_EQ(m->controle(), missoes::Controle::nenhum) << "-1/-1 is never ready";
  // Negative amounts are raised before they are shown: a target of -1 becomes 1 and progress of -1
  // becomes 0.
  EXPECT_EQ(lista->metas().front()->legenda(), "0/1");

  // Built from the document alone: the first batch at once, the rest on later turns, in order.
  const std::vector<Json> metas = missoes::mapas({{"lista", enorme}}, "lista");
  // This reader has a bound of its own, kMaxEntradas, and cuts the 100,000 entries before a single
  // widget is made.
  ASSERT_EQ(metas.size(), missoes::kMaxEntradas);
  missoes::ListaMetas direta({{"Um", metas}, {"Dois", {meta("fim", "Last")}}}, {}, "vazio", {});
  // The title counts as one item of the batch, so kMetasDeUmaVez items are the title and one row
  // fewer than that number.
  EXPECT_EQ(direta.metas().size(), missoes::ListaMetas::kMetasDeUmaVez - 1) << "the first batch: the title and 15 rows";
  // The second title is still missing: titles are made in turn with the rows, not ahead of them.
  EXPECT_EQ(direta.titulos(), QStringList({"Um"}));
  ASSERT_TRUE(esperarAte([&] { return direta.completa(); }, 20s));
  EXPECT_EQ(direta.metas().size(), missoes::kMaxEntradas + 1);
  // The one goal of the second section comes last, so batching kept the order of the sections.
  EXPECT_EQ(direta.metas().back()->meta["id"], "fim");
  EXPECT_EQ(direta.titulos(), QStringList({"Um", "Dois"}));

  // A goal gives a few rewards: a list of thousands shows its first eight.
  Json premios = Json::array();
  for (int i = 0; i < 10000; ++i) premios.push_back({{"tipo", "lumens"}, {"qtd", i + 1}});
  missoes::Meta muitas(meta("r", "Rewards", {{"recompensa", premios}}), {}, {});
  EXPECT_EQ(muitas.nomesRecompensas().size(), 8);
}

TEST_F(Missoes, ColetarVoaGiraCelebraERecarrega) {
  amb.servidor.responder("POST", "/missoes/coletar",
                         Resposta::json(200, {{"moedas", {{"lumens", 200}, {"prismas", 50}}},
                                              {"recompensas", Json::array({recompensa("lumens", 100), recompensa("xp_passe", 10)})}}));
  TelaMissoes* t = abrir();
  // The celebration holds until the test lets it close: the button spins all the while.
  bool fechar = false;
  // The lambda is a coroutine and reaches fechar through its closure, so the opener stored in
  // festa::abrir must stay in place, and fechar alive, until the celebration has ended. The flag
  // is looked at every 5 ms through the event loop, which leaves the screen running meanwhile.
  festa::abrir = [&fechar](QWidget*, const festa::Pedido&) -> QCoro::Task<> {
    while (!fechar) co_await QCoro::sleepFor(5ms);
  };
  const std::size_t antes = leituras("/missoes");
  missoes::Meta* m = linha("d2");
  apoio::tocar(m->botao());
  ASSERT_TRUE(esperarAte([&] { return festa::pedidos.size() == 1; }));
  // The row stays busy from the tap until the celebration has closed, not just until the server
  // has answered.
  EXPECT_TRUE(m->ocupado());
  EXPECT_TRUE(m->botao()->params().carregando);
  // The body is compared as a whole, so a field added to the request fails here as well.
  EXPECT_EQ(Json::parse(posts("/missoes/coletar")[0].corpo.toStdString()), Json({{"id", "d2"}}));
  EXPECT_EQ(festa::pedidos[0].titulo, "Mission complete!");
  EXPECT_EQ(festa::pedidos[0].recompensas.size(), 2u);  // pass XP is celebrated too
  // The flight went to the lumens chip only (pass XP flies nowhere).
  ASSERT_EQ(t->ultimosDestinos().size(), 1u);
  EXPECT_EQ(t->ultimosDestinos()[0].first, "lumens");
  QWidget* chip = t->moldura()->chipMoeda("lumens");
  // (The chip widened a little with its new amount since.)
  const QPointF centro = QPointF(chip->mapToGlobal(chip->rect().center()));
  EXPECT_NEAR(t->ultimosDestinos()[0].second.x(), centro.x(), 6);
  EXPECT_NEAR(t->ultimosDestinos()[0].second.y(), centro.y(), 1);
  // The new balance comes from the collect answer. It is checked before the celebration is allowed
  // to close, because the state read afterwards still says 100.
  EXPECT_EQ(jogo.lumens(), 200);
  fechar = true;
  // Collecting reads the goals once more, and the app state too, which carries the badge counts of
  // the tabs.
  ASSERT_TRUE(esperarAte([&] { return leituras("/missoes") == antes + 1 && amb.servidor.pedidosPara("GET", "/estado").size() >= 1; }));
  // The list is fetched again through tela(), since the reload may have put new rows in place of
  // those held in t and m.
  ASSERT_TRUE(esperarAte([&] { return tela()->lista() && !tela()->lista()->metas().empty(); }));
}

TEST_F(Missoes, ErroMantemLinhasESemRecarga) {
  amb.servidor.responder("POST", "/missoes/coletar", Resposta::json(409, {{"erro", "ja_coletada"}}));
  abrir();
  const std::size_t antes = leituras("/missoes");
  missoes::Meta* m = linha("d2");
  apoio::tocar(m->botao());
  ASSERT_TRUE(esperarAte([&] { return componentes::toastAtual() != nullptr; }));
  // Gives an unwanted reload time to reach the server before the reads are counted.
  girar(30ms);
  EXPECT_EQ(leituras("/missoes"), antes);
  EXPECT_EQ(linha("d2"), m);  // the same rows
  EXPECT_FALSE(m->ocupado());
  EXPECT_TRUE(festa::pedidos.empty());
}

TEST_F(Missoes, AbasRecarregamEConquistasVazias) {
  abrir();
  const std::size_t missoes0 = leituras("/missoes");
  aba(2);
  ASSERT_TRUE(esperarAte([&] { return tela()->lista() != nullptr; }));
  EXPECT_TRUE(tela()->lista()->vazia());
  auto* vazio = tela()->lista()->findChild<EstadoVazio*>(QStringLiteral("missoes-vazio"));
  ASSERT_NE(vazio, nullptr);
  EXPECT_EQ(vazio->texto(), "No achievements yet.");
  apoio::salvarTela(nav, "missoes", "conquistas_vazio", "en");
  aba(0);
  // Back on the first tab, the list is read again (the request may reach the server a little
  // after the tab shows its earlier rows).
  EXPECT_TRUE(esperarAte([&] { return leituras("/missoes") > missoes0; }));
  // The wait above ends at the first new read. These 20 ms let a second one show up, so the exact
  // count that follows means something.
  girar(20ms);
  EXPECT_EQ(leituras("/missoes"), missoes0 + 1);
  nav.fecharAte([this](const Rota& r) { return r.conteudo() == inicio; });
  girar(20ms);
  // All three sections empty: one empty state, no titles.
  amb.servidor.responder("GET", "/missoes", Resposta::json(200, {{"diarias", Json::array()}, {"semanais", "x"}}));
  // Daily is an empty list, weekly has the wrong kind and monthly is absent; the three are treated
  // alike, as sections without goals.
  abrir();
  ASSERT_TRUE(esperarAte([&] { return tela()->lista() != nullptr; }));
  EXPECT_TRUE(tela()->lista()->vazia());
  EXPECT_TRUE(tela()->lista()->titulos().isEmpty());
}

TEST_F(Missoes, SaudacaoUmaVezPorDiaLocal) {
  // Undoes the mark that the fixture stored, so that the greeting is due again.
  jogo.preferencias().gravar(QStringLiteral("vq_dlg_missoes"), QString());
  abrir();
  ASSERT_TRUE(esperarAte([&] { return cena() != nullptr; }));
  // The day is stored as soon as the scene is shown, without waiting for it to be played to its
  // end.
  EXPECT_EQ(jogo.preferencias().texto("vq_dlg_missoes"), "2026-03-12");
  // This refers to the list inside the open scene, so it may be read only until the screens are
  // closed below.
  const std::vector<Fala>& falas = cena()->falas;
  ASSERT_EQ(falas.size(), 2u);
  EXPECT_EQ(falas[0].falante, "aegis");
  EXPECT_EQ(falas[0].expressao, 1);
  EXPECT_FALSE(falas[0].direita);
  EXPECT_EQ(falas[1].falante, "kiro");
  EXPECT_EQ(falas[1].expressao, 4);
  EXPECT_TRUE(falas[1].direita);
  EXPECT_EQ(falas[1].texto.em("en"), QString::fromUtf8("And there are weekly and monthly ones! Those pay Prisms, look. Let’s go?"));
  nav.fecharAte([this](const Rota& r) { return r.conteudo() == inicio; });
  girar(20ms);
  // A new screen on the same day: the stored date, not the life of the screen, keeps the greeting
  // from coming back.
  abrir();
  girar(30ms);
  EXPECT_EQ(cena(), nullptr);  // same day
  nav.fecharAte([this](const Rota& r) { return r.conteudo() == inicio; });
  girar(20ms);
  // Just fourteen hours after the first visit, yet a new calendar day. The greeting follows the
  // date and not a span of 24 hours.
  relogio.ms = QDateTime(QDate(2026, 3, 13), QTime(0, 0, 5)).toMSecsSinceEpoch();  // after local midnight
  abrir();
  ASSERT_TRUE(esperarAte([&] { return cena() != nullptr; }));
  EXPECT_EQ(jogo.preferencias().texto("vq_dlg_missoes"), "2026-03-13");
  nav.fecharAte([this](const Rota& r) { return r.conteudo() == inicio; });
  girar(20ms);
  // Closed before its first frame: nothing is stored and nothing plays.
  relogio.ms = QDateTime(QDate(2026, 3, 14), QTime(9, 0)).toMSecsSinceEpoch();
  // abrir() would wait for the data and let the scene start, so the route is pushed directly and
  // closed again without a turn of the event loop in between.
  [[maybe_unused]] auto a = Nav::missoes(inicio, jogo);
  nav.fecharAte([this](const Rota& r) { return r.conteudo() == inicio; });
  girar(40ms);
  EXPECT_EQ(cena(), nullptr);
  EXPECT_EQ(jogo.preferencias().texto("vq_dlg_missoes"), "2026-03-13");
}

TEST_F(Missoes, CalendarioCabecalhoGradeECasas) {
  abrir();
  aba(1);
  missoes::Calendario* c = tela()->calendario();
  EXPECT_EQ(c->textos()[0], "MARCH CALENDAR");
  // Nine days received out of 30 cells; the missed days 4 and 8 do not count.
  EXPECT_EQ(c->textos()[2], Textos("en").t("cal_progresso", {{"n", "9"}, {"t", "30"}}));
  EXPECT_EQ(c->linhas(), 3);
  EXPECT_EQ(c->botao()->params().rotulo, Textos("en").t("coletar_dia", {{"n", "12"}}));
  ASSERT_NE(c->sequencia(), nullptr);
  const auto casas = c->casas();
  ASSERT_EQ(casas.size(), 30u);
  // Cell sizes of the grid: (width − 45) ÷ 10.
  EXPECT_EQ(casas[0]->width(), static_cast<int>((c->grade()->width() - 45) / 10.0));
  // Only today's cell takes a tap.
  for (auto* casa : casas) EXPECT_EQ(casa->ativo(), casa->numero() == 12) << casa->numero();
  struct Caso {
    int dia;
    QRgb borda, fundo;
    double opacidadeFundo, opacidadeConteudo, icone;
  };
  // The icon is 28 for a highlighted day, 24 for an ordinary one and 20 where two rewards share
  // the cell. Missed and taken days keep the border and fill colours of an ordinary day and differ
  // by opacity alone: a missed one fades the fill as well, a taken one just its content.
  for (const Caso& k : std::vector<Caso>{
           {30, 0xFFFFC65C, 0xFF2B2210, 0.9, 1, 28},   // highlighted 30th: gold border, gold-tinted fill
           {15, 0xFFB68CFF, 0xFF0F2133, 0.9, 1, 28},   // highlighted 15th: purple border, normal fill, 28 icon
           {14, 0xFF2A4A68, 0xFF0F2133, 0.9, 1, 20},   // two rewards: 20
           {12, 0xFF27E8D2, 0xFF0C2A33, 0.9, 1, 24},   // today
           {8, 0xFF2A4A68, 0xFF0F2133, 0.55, 0.3, 24},  // missed
           {3, 0xFF2A4A68, 0xFF0F2133, 0.9, 0.35, 24},  // taken
       }) {
    SCOPED_TRACE(k.dia);
    missoes::Casa* casa = casas[static_cast<std::size_t>(k.dia - 1)];
    EXPECT_EQ(casa->corBorda().rgba(), k.borda);
    EXPECT_EQ(casa->corFundo().rgba(), k.fundo);
    EXPECT_DOUBLE_EQ(casa->opacidadeFundo(), k.opacidadeFundo);
    EXPECT_DOUBLE_EQ(casa->opacidadeConteudo(), k.opacidadeConteudo);
    EXPECT_DOUBLE_EQ(casa->tamanhoIcone(), k.icone);
  }
  // Indexes are the day minus one: 13 is day 14 with two rewards, 9 is day 10 with prismas, 7 is
  // the missed day 8 and 11 is today.
  EXPECT_EQ(casas[13]->textoQuantidades(), "XP 50 + 100");
  EXPECT_EQ(casas[9]->corLinha().rgba(), 0xFFE2D4FFu);  // prisms: lilac
  EXPECT_EQ(casas[7]->corNumero().rgba(), 0xFF9DB3C6u);
  EXPECT_TRUE(casas[7]->nomeAcessivel().endsWith(" — Missed"));
  EXPECT_TRUE(casas[11]->nomeAcessivel().startsWith("Day 12: "));
  EXPECT_TRUE(casas[11]->nomeAcessivel().endsWith(" — Today"));
  // Assistive tools are told of a button only where a tap does something; the next day is plain
  // text.
  EXPECT_EQ(casas[11]->papelAcessivel(), QAccessible::Button);
  EXPECT_EQ(casas[12]->papelAcessivel(), QAccessible::StaticText);
  // Streak: milestones in order, the 30-day one flush right with two icons of five.
  const auto marcos = c->sequencia()->marcos();
  ASSERT_EQ(marcos.size(), 3u);
  QWidget* trilha = c->sequencia()->trilha();
  // QRect::right() is one less than the true edge, hence the 1 added before comparing with the
  // width.
  EXPECT_EQ(marcos[2]->geometry().right() + 1, trilha->width());
  EXPECT_EQ(static_cast<missoes::MarcoSequencia*>(marcos[2])->icones(), 2);
  EXPECT_GE(marcos[0]->x(), 0);
  EXPECT_DOUBLE_EQ(c->sequencia()->progresso(), 0.2);
  apoio::salvarTela(nav, "missoes", "calendario", "en");
}

TEST_F(Missoes, CalendarioToqueColetaEOcupado) {
  amb.servidor.responder("POST", "/calendario/coletar", Resposta::json(200, {{"recompensas", Json::array({recompensa("lumens", 1500)})}}));
  abrir();
  aba(1);
  bool fechar = false;
  festa::abrir = [&fechar](QWidget*, const festa::Pedido&) -> QCoro::Task<> {
    while (!fechar) co_await QCoro::sleepFor(5ms);
  };
  missoes::Calendario* c = tela()->calendario();
  apoio::tocar(c->casas()[12]);  // another day: nothing
  girar(20ms);
  EXPECT_TRUE(posts("/calendario/coletar").empty());
  apoio::tocar(c->casas()[11]);
  ASSERT_TRUE(esperarAte([&] { return festa::pedidos.size() == 1; }));
  // The claim was answered already, but the held celebration keeps the calendar busy.
  EXPECT_TRUE(c->ocupado());
  girar(10ms);
  // While claiming, today's square takes no tap.
  EXPECT_FALSE(c->casas()[11]->ativo());
  apoio::tocar(c->casas()[11]);
  girar(10ms);
  // The second tap on today's cell sent nothing, so one claim is one request.
  EXPECT_EQ(posts("/calendario/coletar").size(), 1u);
  EXPECT_EQ(festa::pedidos[0].titulo, "Daily gift!");
  fechar = true;
  // One read came from opening the tab and the other follows the claim.
  ASSERT_TRUE(esperarAte([&] { return leituras("/calendario") >= 2; }));
}

TEST_F(Missoes, CalendarioColetadoHojeDesligadoECurto) {
  amb.servidor.responder("GET", "/calendario", Resposta::json(200, documentoCalendario(12, true)));
  // Animations are on for this part, since with them off the pulse would not run at all and its
  // state would prove nothing.
  animacoes::definirDesligadas(false);
  abrir();
  aba(1);
  missoes::Calendario* c = tela()->calendario();
  EXPECT_EQ(c->botao()->params().rotulo, "Come back tomorrow");
  EXPECT_FALSE(c->botao()->ativo());
  // The shared pulse animation runs, but the cell of a day already collected takes no part in it.
  EXPECT_FALSE(c->casas()[11]->pulsa());
  EXPECT_FALSE(c->casas()[11]->ativo());
  EXPECT_EQ(c->pulso()->state(), QAbstractAnimation::Running);
  animacoes::definirDesligadas(true);
  nav.fecharAte([this](const Rota& r) { return r.conteudo() == inicio; });
  girar(20ms);

  // A short calendar with no "sequencia": five cells make one row, and no streak is built.
  amb.servidor.responder("GET", "/calendario", Resposta::json(200, {{"casas", casas(5, 2)}, {"mes", "2026-0"}, {"junta_restantes", true}}));
  abrir();
  aba(1);
  c = tela()->calendario();
  EXPECT_EQ(c->linhas(), 1);
  EXPECT_EQ(c->textos()[0], "JANUARY CALENDAR");  // 6 characters: month 1
  EXPECT_EQ(c->textos()[1], Textos("en").t("cal_junta"));
  EXPECT_EQ(c->sequencia(), nullptr);
  EXPECT_NE(c->pulso()->state(), QAbstractAnimation::Running);  // animations off
  // Index 1 is day 2, today's cell, the one that would otherwise be pulsing; with animations off
  // it stays at its natural size.
  EXPECT_DOUBLE_EQ(c->casas()[1]->escala(), 1.0);
  nav.fecharAte([this](const Rota& r) { return r.conteudo() == inicio; });
  girar(20ms);

  // The switched-off flag wins over the cells that the same document still brings.
  amb.servidor.responder("GET", "/calendario", Resposta::json(200, {{"ligado", false}, {"casas", casas(5, 2)}}));
  abrir();
  aba(1);
  EXPECT_NE(tela()->calendario()->findChild<EstadoVazio*>(QStringLiteral("missoes-calendario-desligado")), nullptr);
  EXPECT_TRUE(tela()->calendario()->casas().empty());
}

TEST_F(Missoes, SequenciaCurtaEmTrilhaEstreita) {
  // Place 45 lies beyond the 30-day cycle: 45 / 30 would be 1.5, and the bar stops at 1. Of the
  // three milestones just the first can be placed; the 3 is not even an object.
  const Json s{{"dias", 1}, {"posicao_ciclo", 45}, {"marcos", Json::array({{{"dias", 1}}, {{"feito", true}}, 3})}};
  QWidget pai;
  pai.setLocale(I18nCentral::localeDe("en"));
  auto* seq = new missoes::Sequencia(s, &pai);
  // The sizes are set by hand because nothing here is shown; the markers have to follow the resize
  // of the track to its 200 px.
  pai.resize(200, 60);
  seq->resize(200, 60);
  seq->trilha()->resize(200, 22);
  EXPECT_DOUBLE_EQ(seq->progresso(), 1.0);  // clamped
  ASSERT_EQ(seq->marcos().size(), 1u);      // a milestone without "dias" has no marker
  EXPECT_GE(seq->marcos()[0]->x(), 0);
}

TEST(MissoesCasa, TabelaDeCasas) {
  // Cells built alone, without a calendar. Two rewards decide the icon size over the highlight:
  // the highlighted 15th has 20 here, while with a single reward it has 28. The gold fill belongs
  // to day 30 itself, and the coloured border to the highlight.
  struct Caso {
    Json dia;
    const char* lingua;
    QRgb borda, fundo;
    double icone;
    QString linha, status;
  };
  const Json um = Json::array({recompensa("lumens", 1500)});
  const Json dois = Json::array({recompensa("xp_passe", 50), recompensa("lumens", 100)});
  for (const Caso& c : std::vector<Caso>{
           {{{"dia", 30}, {"recompensa", um}}, "pt", 0xFF2A4A68, 0xFF2B2210, 24, "1.500", ""},  // the 30th: gold fill, plain border
           {{{"dia", 30}, {"destaque", true}, {"recompensa", um}}, "en", 0xFFFFC65C, 0xFF2B2210, 28, "1,500", ""},
           {{{"dia", 15}, {"destaque", true}, {"recompensa", dois}}, "en", 0xFFB68CFF, 0xFF0F2133, 20, "XP 50 + 100", ""},
           {{{"dia", 8}, {"estado", "perdido"}, {"recompensa", um}}, "pt", 0xFF2A4A68, 0xFF0F2133, 24, "1.500", "Perdido"},
           {{{"dia", 3}, {"estado", "recebido"}, {"recompensa", um}}, "en", 0xFF2A4A68, 0xFF0F2133, 24, "1,500", "Collected"},
       }) {
    SCOPED_TRACE(c.dia.dump());
    QWidget pai;
    pai.setLocale(I18nCentral::localeDe(c.lingua));
    // The parent stands before the cell on the stack, so the cell is destroyed first and leaves
    // its parent in time; the other order would have the parent delete an object it does not own.
    // The language is set beforehand because the amounts are formatted by it.
    missoes::Casa casa(c.dia, nullptr, {}, &pai);
    EXPECT_EQ(casa.corBorda().rgba(), c.borda);
    EXPECT_EQ(casa.corFundo().rgba(), c.fundo);
    EXPECT_DOUBLE_EQ(casa.tamanhoIcone(), c.icone);
    EXPECT_EQ(casa.textoQuantidades(), c.linha);
    // An upcoming day has no status word, yet the separator is kept, so its name ends with the
    // dash.
    EXPECT_TRUE(casa.nomeAcessivel().endsWith(QStringLiteral(" — ") + c.status)) << casa.nomeAcessivel().toStdString();
    EXPECT_FALSE(casa.ativo());
    EXPECT_DOUBLE_EQ(casa.escala(), 1.0);
  }
}

class MissoesIdiomas : public Missoes, public ::testing::WithParamInterface<const char*> {
protected:
  // A class of its own lets the picture test run once for each language while the tests of Missoes
  // run once, in English. The parameter is a static of the test framework and can be read before
  // the base class is built.
  MissoesIdiomas() : Missoes(GetParam()) {}
};

TEST_P(MissoesIdiomas, Retratos) {
  const QString lingua = QString::fromLatin1(GetParam());
  // The heading is looked for in the language of the run, so a screen left in another language
  // fails even if its layout is sound.
  const QString titulo = Textos(lingua).t(QStringLiteral("missoes")).toUpper();
  abrir();
  apoio::salvarTela(nav, "missoes", "metas", lingua);
  EXPECT_TRUE(apoio::semDefeitos(nav));
  EXPECT_TRUE(apoio::textosMostrados(nav).contains(titulo));
  aba(1);
  apoio::salvarTela(nav, "missoes", "calendario", lingua);
  EXPECT_TRUE(apoio::semDefeitos(nav));
  EXPECT_TRUE(apoio::textosMostrados(nav).contains(titulo));
  aba(2);
  apoio::salvarTela(nav, "missoes", "conquistas_vazio", lingua);
  EXPECT_TRUE(apoio::semDefeitos(nav));
}

INSTANTIATE_TEST_SUITE_P(Linguas, MissoesIdiomas, ::testing::Values("pt", "en", "ja"));

}  // namespace
