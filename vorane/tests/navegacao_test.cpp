// Navigation: every destination helper pushes its screen with its sound context and route
// kind; the mode selector's choice, the results' review moments and the match flag around
// watched matches.
#include "src/navegacao/nav.hpp"
#include "src/telas/lobby/selecionar_modo.hpp"
#include "src/telas/lobby/treino_lobby.hpp"

#include "src/estado/jogo.hpp"
#include "src/servicos/avaliacao_loja.hpp"
#include "src/servicos/preferencias.hpp"
#include "src/servicos/preferencias_graficos.hpp"
#include "src/telas/abertura/conduta_auto/conduta_auto.hpp"
#include "src/telas/admin/tela_admin.hpp"
#include "src/telas/colecao/colecao.hpp"
#include "src/telas/colecao/loadouts.hpp"
#include "src/telas/colecao/wiki.hpp"
#include "src/telas/configuracoes/configuracoes.hpp"
#include "src/telas/loja/loja.hpp"
#include "src/telas/progresso/correio.hpp"
#include "src/telas/resultados/espectador.hpp"
#include "src/telas/resultados/replay.hpp"
#include "src/telas/resultados/resultado.hpp"
#include "src/telas/salas/sala_partida.hpp"
#include "src/telas/social/amigos/tela_amigos.hpp"
#include "src/telas/social/perfil/perfil.hpp"
#include "src/widgets/cenario_menu.hpp"
#include "ui/kit/animacoes.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/contexto_sonoro.hpp"

#include "apoio/ambiente_jogo.hpp"
#include "apoio/tarefas.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

using apoio::executar;
using namespace std::chrono_literals;

using Abrir = std::function<QCoro::Task<>(QWidget*, Jogo&)>;

// Opens screens through the `Nav` helpers on a real navigator and checks what lands on top: screen
// class, sound context, transition times, arguments, and the game state that changes with it. A
// helper pushes its page during the call and hands back a task that ends once that page is closed,
// so the tests inspect the top page first, then close it and run the task. The fixture puts a
// plain home page at the bottom, which leaves one route on the stack between destinations.
// Animation switch, preferences and sound observer are process-wide, so the destructor puts them
// back. A table of destinations feeds the two broad tests; the others each follow one behaviour.
struct Navegacao : ::testing::Test {
  apoio::AmbienteJogo amb;
  Jogo& jogo = amb.jogo;
  PreferenciasMemoria prefs;
  Navegador nav;
  // Created without a parent and never deleted here; the constructor hands it to the bottom route.
  // The tests pass it as the context widget from which helpers find the navigator.
  QWidget* inicio = new QWidget;

  // Animations are forced on so the transition times don't depend on the machine running the
  // tests. The in-memory preferences are installed before any screen can read them, and the
  // observer is registered before the first push.
  Navegacao() {
    animacoes::definirDesligadas(false);
    PreferenciasGraficos::esquecerParaTestes();
    Preferencias::definirDoProcesso(&prefs);
    nav.resize(800, 600);
    nav.adicionarObservador(&ObservadorSom::instancia());
    [[maybe_unused]] auto home = nav.empurrar(std::make_unique<RotaPagina>(inicio, OpcoesPagina{.transicao = Transicao::nenhuma()}));
  }
  // `prefs` dies with the fixture, so the process-wide pointer to it must be cleared here.
  // `std::nullopt` removes the forced animation setting instead of choosing another value, and
  // forgetting the graphics choice keeps one test's preset out of the next.
  ~Navegacao() override {
    nav.removerObservador(&ObservadorSom::instancia());
    animacoes::definirDesligadas(std::nullopt);
    PreferenciasGraficos::esquecerParaTestes();
    Preferencias::definirDoProcesso(nullptr);
  }

  // Null when the stack is empty and also when the top page's content isn't a `ContextoSonoro`, as
  // with the bare home widget.
  ContextoSonoro* pagina() const { return nav.topo() ? qobject_cast<ContextoSonoro*>(nav.topo()->conteudo()) : nullptr; }
  template <typename T>
  T* topo() const {
    // The screen sits one level inside the page's sound wrapper. A screen of another type gives
    // null, so `topo<T>()` also serves as a type check.
    ContextoSonoro* p = pagina();
    return p ? qobject_cast<T*>(p->tela()) : nullptr;
  }
  // Closes the top page and runs the helper's task to its end.
  template <typename T>
  T fecharE(QCoro::Task<T> tarefa, std::any resultado = {}) {
    // Closing has to come first, since the task waits for its page to go away. This closes
    // whatever is on top, so with stacked pages the tasks must be passed in from the top down.
    nav.fechar(std::move(resultado));
    return executar(std::move(tarefa));
  }
};

// One row of the destination table: how to open it and what the page on top must then look like.
struct Destino {
  const char* nome;
  Abrir abrir;
  const char* classe;
  // `std::nullopt` means the page declares no context of its own, which is different from
  // declaring the lobby one.
  std::optional<ContextoSom> contexto;
  // True when the page comes in on the scenery route, whose transition depends on the scenery
  // being animated.
  bool cenario;
};

// Drops the chosen mode so that helpers returning a value fit the `Abrir` signature. The task is
// taken by value, so the coroutine keeps it alive while it waits.
QCoro::Task<> semValor(QCoro::Task<std::optional<QString>> t) { co_await std::move(t); }

const std::vector<Destino>& destinos() {
  using C = ContextoSom;
  // The lambdas give helpers with different parameters one signature and fill in sample arguments.
  // Add a row for each new helper; one with `cenario` set also changes the count expected by the
  // test without system animations.
  static const std::vector<Destino> lista{
      {"temporada", [](QWidget* c, Jogo& j) { return Nav::temporada(c, j); }, "TelaTemporada", C::competitivo, false},
      {"loja", [](QWidget* c, Jogo& j) { return Nav::loja(c, j); }, "TelaLoja", C::loja, false},
      {"colecao", [](QWidget* c, Jogo& j) { return Nav::colecao(c, j); }, "TelaColecao", C::herois, false},
      {"perfil", [](QWidget* c, Jogo& j) { return Nav::perfil(c, j); }, "TelaPerfil", std::nullopt, false},
      {"perfilDe", [](QWidget* c, Jogo& j) { return Nav::perfilDe(c, j, "j9"); }, "TelaPerfil", std::nullopt, false},
      {"salaPartida", [](QWidget* c, Jogo& j) { return Nav::salaPartida(c, j, "classica"); }, "TelaSalaPartida", C::competitivo, true},
      {"escolherModo", [](QWidget* c, Jogo& j) { return semValor(Nav::escolherModo(c, j)); }, "TelaSelecionarModo", C::competitivo, true},
      {"resultado", [](QWidget* c, Jogo& j) { return Nav::resultado(c, j, "p1"); }, "TelaResultado", std::nullopt, true},
      {"espectador", [](QWidget* c, Jogo& j) { return Nav::espectador(c, j, PartidaPronta{.id = "p1"}); }, "TelaEspectador", std::nullopt, false},
      {"replay", [](QWidget* c, Jogo& j) { return Nav::replay(c, j, "p1"); }, "TelaReplay", std::nullopt, false},
      {"sala", [](QWidget* c, Jogo& j) { return Nav::sala(c, j); }, "TelaSala", C::competitivo, false},
      {"grupoLista", [](QWidget* c, Jogo& j) { return Nav::grupoLista(c, j); }, "TelaGrupo", C::competitivo, true},
      {"grupo", [](QWidget* c, Jogo& j) { return Nav::grupo(c, j); }, "TelaSalaPartida", C::competitivo, true},
      {"ranqueada", [](QWidget* c, Jogo& j) { return Nav::ranqueada(c, j); }, "TelaSalaPartida", C::competitivo, true},
      {"modos", [](QWidget* c, Jogo& j) { return semValor(Nav::modos(c, j)); }, "TelaSelecionarModo", C::competitivo, true},
      {"treino", [](QWidget* c, Jogo& j) { return Nav::treino(c, j); }, "TelaTreino", C::competitivo, true},
      {"ranking", [](QWidget* c, Jogo& j) { return Nav::ranking(c, j); }, "TelaRanking", C::competitivo, false},
      {"clubes", [](QWidget* c, Jogo& j) { return Nav::clubes(c, j); }, "TelaClubes", C::competitivo, false},
      {"cronicas", [](QWidget* c, Jogo& j) { return Nav::cronicas(c, j); }, "TelaCronicas", C::historia, false},
      {"conheca", [](QWidget* c, Jogo& j) { return Nav::conheca(c, j); }, "TelaWiki", C::historia, false},
      {"tutorial", [](QWidget* c, Jogo& j) { return Nav::tutorial(c, j); }, "TelaTutorial", C::historia, false},
      {"herois", [](QWidget* c, Jogo& j) { return Nav::herois(c, j); }, "TelaHerois", C::herois, false},
      {"heroi", [](QWidget* c, Jogo& j) { return Nav::heroi(c, j, "kael"); }, "TelaHeroi", C::herois, false},
      {"preparo", [](QWidget* c, Jogo& j) { return Nav::preparo(c, j, "kael"); }, "TelaPreparo", C::herois, false},
      {"loadouts", [](QWidget* c, Jogo& j) { return Nav::loadouts(c, j); }, "TelaLoadouts", C::herois, false},
      {"passe", [](QWidget* c, Jogo& j) { return Nav::passe(c, j); }, "TelaPasse", std::nullopt, false},
      {"missoes", [](QWidget* c, Jogo& j) { return Nav::missoes(c, j); }, "TelaMissoes", std::nullopt, false},
      {"correio", [](QWidget* c, Jogo& j) { return Nav::correio(c, j); }, "TelaCorreio", std::nullopt, false},
      {"amigos", [](QWidget* c, Jogo& j) { return Nav::amigos(c, j); }, "TelaAmigos", std::nullopt, false},
      {"configuracoes", [](QWidget* c, Jogo& j) { return Nav::configuracoes(c, j); }, "TelaConfiguracoes", std::nullopt, false},
      {"resgatarCodigo", [](QWidget* c, Jogo& j) { return Nav::resgatarCodigo(c, j); }, "TelaResgatarCodigo", std::nullopt, false},
      {"novidades", [](QWidget* c, Jogo&) { return Nav::novidades(c); }, "TelaNovidades", std::nullopt, false},
      {"admin", [](QWidget* c, Jogo& j) { return Nav::admin(c, j); }, "TelaAdmin", std::nullopt, false},
      {"condutaAuto", [](QWidget* c, Jogo& j) { return Nav::condutaAuto(c, j); }, "TelaCondutaAuto", std::nullopt, false},
  };
  return lista;
}

TEST_F(Navegacao, CadaDestinoComSuaTelaContextoSonoroERota) {
  for (const bool graficosAnimam : {true, false}) {
    // The stored graphics choice decides whether the scenery (and its routes) animate.
    apoio::executar(PreferenciasGraficos::local().salvar(
        EscolhaGraficos{}.alterar({.preset = graficosAnimam ? GraphicsPreset::high : GraphicsPreset::low})));
    for (const Destino& d : destinos()) {
      SCOPED_TRACE(std::string(d.nome) + (graficosAnimam ? " (cenário animado)" : " (cenário parado)"));
      // The push happens within this call, so the stack can be checked before the task is run to
      // its end.
      auto tarefa = d.abrir(inicio, jogo);
      ASSERT_EQ(nav.rotas().size(), 2u);
      ASSERT_NE(pagina(), nullptr);
      // Compares the exact class name, so a subclass would fail here although `qobject_cast` would
      // accept it.
      EXPECT_STREQ(pagina()->tela()->metaObject()->className(), d.classe);
      EXPECT_EQ(pagina()->contexto(), d.contexto);
      // The kit's page route always fades in; the scenery route only while the scenery animates.
      const bool anima = !d.cenario || graficosAnimam;
      // With the low preset, "treino" (scenery) expects 0 ms while "loja" (no scenery) still
      // expects 220 ms; with the high preset both expect 220 ms.
      EXPECT_EQ(nav.topo()->transicao().entrada, anima ? 220ms : 0ms);
      EXPECT_EQ(nav.topo()->transicao().saida, anima ? 160ms : 0ms);
      fecharE(std::move(tarefa));
      EXPECT_EQ(nav.rotas().size(), 1u);
    }
  }
}

TEST_F(Navegacao, SemAnimacoesDoSistemaOsCincoDestinosDeCenarioAbremSemTransicao) {
  // Uses the system-wide switch rather than the graphics preset, which this test leaves unset.
  animacoes::definirDesligadas(true);
  int comCenario = 0;
  for (const Destino& d : destinos()) {
    if (!d.cenario) continue;
    SCOPED_TRACE(d.nome);
    auto tarefa = d.abrir(inicio, jogo);
    EXPECT_EQ(nav.topo()->transicao().entrada, 0ms);
    fecharE(std::move(tarefa));
    ++comCenario;
  }
  // Also guards against the filter matching nothing. Three helpers open `TelaSalaPartida`, two
  // open `TelaSelecionarModo`, and the result, group list and training screens have one each: 3 +
  // 2 + 3 = 8.
  EXPECT_EQ(comCenario, 8);  // the five scenery screens, some reached by several helpers
}

// Checks the defaults used when an optional argument is omitted and that explicit ones reach the
// screen's fields.
TEST_F(Navegacao, ArgumentosDosDestinos) {
  {
    auto t = Nav::loja(inicio, jogo);
    EXPECT_EQ(topo<TelaLoja>()->aba, "prismas");
    fecharE(std::move(t));
    auto u = Nav::loja(inicio, jogo, "lumens");
    EXPECT_EQ(topo<TelaLoja>()->aba, "lumens");
    fecharE(std::move(u));
  }
  {
    auto t = Nav::perfil(inicio, jogo);
    EXPECT_EQ(topo<TelaPerfil>()->aba, 0);
    EXPECT_EQ(topo<TelaPerfil>()->jogador, std::nullopt);
    fecharE(std::move(t));
    auto u = Nav::perfilDe(inicio, jogo, "j9");
    EXPECT_EQ(topo<TelaPerfil>()->jogador, QString("j9"));
    fecharE(std::move(u));
  }
  {
    auto t = Nav::loadouts(inicio, jogo);
    EXPECT_EQ(topo<TelaLoadouts>()->heroi, std::nullopt);
    fecharE(std::move(t));
    auto u = Nav::loadouts(inicio, jogo, QString("kael"));
    EXPECT_EQ(topo<TelaLoadouts>()->heroi, QString("kael"));
    fecharE(std::move(u));
  }
  {
    auto t = Nav::correio(inicio, jogo, 42);
    EXPECT_EQ(topo<TelaCorreio>()->mailId, 42);
    fecharE(std::move(t));
    auto u = Nav::configuracoes(inicio, jogo, 3);
    EXPECT_EQ(topo<TelaConfiguracoes>()->secao, 3);
    fecharE(std::move(u));
    auto v = Nav::conheca(inicio, jogo);
    EXPECT_EQ(topo<TelaWiki>()->secao, "campeoes");
    fecharE(std::move(v));
    auto w = Nav::admin(inicio, jogo);
    EXPECT_EQ(topo<TelaAdmin>()->aba, "resumo");
    fecharE(std::move(w));
    auto x = Nav::condutaAuto(inicio, jogo);
    EXPECT_FALSE(topo<TelaCondutaAuto>()->raiz);
    fecharE(std::move(x));
    auto y = Nav::colecao(inicio, jogo);
    EXPECT_EQ(topo<TelaColecao>()->aba, 0);
    fecharE(std::move(y));
  }
}

TEST_F(Navegacao, GrupoAbreASalaDoModoDoJogoMasClassicaEmVezDeTreino) {
  for (const auto& [modo, esperado] : std::vector<std::pair<QString, QString>>{
           {"treino", "classica"}, {"ranqueada", "ranqueada"}, {"classica", "classica"}}) {
    // Set before the call because the helper picks the room from the game's current mode; only
    // "treino" is swapped, the other two pass through.
    jogo.modo = modo;
    auto t = Nav::grupo(inicio, jogo);
    EXPECT_EQ(topo<TelaSalaPartida>()->modo, esperado) << modo.toStdString();
    EXPECT_TRUE(topo<TelaSalaPartida>()->navegacao);
    fecharE(std::move(t));
  }
  // The loop leaves `jogo.modo` at "classica", so getting "ranqueada" shows that this helper
  // ignores the game's mode.
  auto t = Nav::ranqueada(inicio, jogo);
  EXPECT_EQ(topo<TelaSalaPartida>()->modo, "ranqueada");
  fecharE(std::move(t));
}

TEST_F(Navegacao, SalaSubstituindoMantemAProfundidade) {
  auto loja = Nav::loja(inicio, jogo);
  ASSERT_EQ(nav.rotas().size(), 2u);
  QWidget* paginaLoja = topo<TelaLoja>();
  // The final `true` replaces the shop instead of stacking on it: home plus shop becomes home plus
  // room, still two routes.
  auto sala = Nav::salaPartida(paginaLoja, jogo, "ranqueada", true);
  EXPECT_EQ(nav.rotas().size(), 2u);
  EXPECT_EQ(topo<TelaSalaPartida>()->modo, "ranqueada");
  executar(std::move(loja));  // the replaced shop's helper completes
  // Without the flag the room is stacked, giving three routes. The upper one must be closed first.
  auto outra = Nav::salaPartida(topo<TelaSalaPartida>(), jogo, "classica");
  EXPECT_EQ(nav.rotas().size(), 3u);
  fecharE(std::move(outra));
  fecharE(std::move(sala));
}

TEST_F(Navegacao, EscolherModoDaOModoEscolhidoOuNenhumAoVoltar) {
  auto voltou = Nav::escolherModo(inicio, jogo);
  EXPECT_TRUE(topo<TelaSelecionarModo>()->soEscolher);
  // Leaves without a result, which the helper reports as no choice.
  ASSERT_TRUE(nav.talvezFechar());
  EXPECT_EQ(executar(std::move(voltou)), std::nullopt);

  auto escolheu = Nav::escolherModo(inicio, jogo);
  // Wrapped in `QString` because `std::any` keeps the exact type; a bare literal would be stored
  // as a character pointer.
  nav.fechar(QString("ranqueada"));
  EXPECT_EQ(executar(std::move(escolheu)), QString("ranqueada"));

  auto navegando = Nav::modos(inicio, jogo);
  // The screen is not in choose-only mode here, yet the value it closes with still reaches the
  // caller.
  EXPECT_FALSE(topo<TelaSelecionarModo>()->soEscolher);
  nav.fechar(QString("captura"));
  EXPECT_EQ(executar(std::move(navegando)), QString("captura"));
}

TEST_F(Navegacao, PaginaSemContextoMantemAMusicaDeBaixo) {
  auto loja = Nav::loja(inicio, jogo);
  EXPECT_EQ(ObservadorSom::instancia().contexto(), ContextoSom::loja);
  // Opened from the shop's screen, so the friends page lies over a page that has a context and the
  // shop's stays in force.
  auto amigos = Nav::amigos(topo<TelaLoja>(), jogo);
  EXPECT_EQ(ObservadorSom::instancia().contexto(), ContextoSom::loja);
  fecharE(std::move(amigos));
  fecharE(std::move(loja));
  // Over the home (no context): the lobby music.
  auto soAmigos = Nav::amigos(inicio, jogo);
  EXPECT_EQ(ObservadorSom::instancia().contexto(), ContextoSom::lobby);
  // Three levels: home, friends, heroes. Closing the heroes page must fall back past the friends
  // page, which has no context, to the lobby.
  auto herois = Nav::herois(topo<TelaAmigos>(), jogo);
  EXPECT_EQ(ObservadorSom::instancia().contexto(), ContextoSom::herois);
  fecharE(std::move(herois));
  EXPECT_EQ(ObservadorSom::instancia().contexto(), ContextoSom::lobby);
  fecharE(std::move(soAmigos));
}

TEST_F(Navegacao, ResultadoLimpaODesfechoEAvisaOMomento) {
  struct Caso {
    std::optional<QString> desfecho;
    Json resultado;  // the settled document the screen receives
    bool momentoRuim;
  };
  // Has no "vitoria" key, so it must yield neither an outcome nor a bad moment.
  const Json remake = {{"refeita", true}};
  for (const Caso& c : {Caso{QString("derrota"), {{"vitoria", false}}, true}, Caso{QString("vitoria"), {{"vitoria", true}}, false},
                        Caso{std::nullopt, remake, false}}) {
    SCOPED_TRACE(c.desfecho.value_or("nenhum").toStdString());
    // Queued before the screen opens, since the screen asks for it; the reply serves a single
    // request, so each case queues its own.
    amb.servidor.responderUmaVez("GET", "/partidas/p7/resultado", apoio::Resposta::json(200, {{"estado", "pronto"}, {"resultado", c.resultado}}));
    // A fresh instance per case, so the bad moment recorded by the defeat can't carry over into
    // the victory.
    jogo.avaliacao = std::make_unique<AvaliacaoLoja>(CanalLoja::site, ApiAvaliacaoLoja{}, std::nullopt);
    jogo.ultimoResultado = QString("vitoria");  // left over from an earlier match
    auto t = Nav::resultado(inicio, jogo, "p7");
    // The stale outcome is gone as soon as the helper returns, before the server's reply is
    // processed.
    EXPECT_EQ(jogo.ultimoResultado, std::nullopt);
    ASSERT_NE(topo<TelaResultado>(), nullptr);
    EXPECT_EQ(topo<TelaResultado>()->partidaId, "p7");
    // The reply arrives asynchronously, so the outcome can be compared only once the screen
    // reports it is ready.
    ASSERT_TRUE(apoio::esperarAte([&] { return topo<TelaResultado>()->estado() == QLatin1String("pronto"); }));
    EXPECT_EQ(jogo.ultimoResultado, c.desfecho);
    fecharE(std::move(t));
    // Closing clears the outcome again, while the bad moment outlives the page and is set only for
    // the defeat.
    EXPECT_EQ(jogo.ultimoResultado, std::nullopt);
    EXPECT_EQ(jogo.avaliacao->ultimoMomentoRuim.has_value(), c.momentoRuim);
  }
}

TEST_F(Navegacao, ReplayEEspectadorMarcamAPartidaEnquantoAbertos) {
  auto replay = Nav::replay(inicio, jogo, "p1");
  // The flag goes up during the call and comes down once the page is closed and the task has run.
  EXPECT_TRUE(jogo.emPartida.valor());
  EXPECT_EQ(topo<TelaReplay>()->partidaId, "p1");
  fecharE(std::move(replay));
  EXPECT_FALSE(jogo.emPartida.valor());

  auto espectador = Nav::espectador(inicio, jogo, PartidaPronta{.id = "p2", .ws = "wss://x", .ingresso = "t"});
  EXPECT_TRUE(jogo.emPartida.valor());
  EXPECT_EQ(topo<TelaEspectador>()->partida.id, "p2");
  fecharE(std::move(espectador));
  EXPECT_FALSE(jogo.emPartida.valor());
}

TEST_F(Navegacao, SemNavegadorNadaAbre) {
  // This widget has no navigator above it, so the tasks finish with no page to close, and the mode
  // chooser gives the same empty answer as going back.
  QWidget solto;
  executar(Nav::loja(&solto, jogo));
  EXPECT_EQ(executar(Nav::escolherModo(&solto, jogo)), std::nullopt);
  EXPECT_EQ(nav.rotas().size(), 1u);
}

}  // namespace
