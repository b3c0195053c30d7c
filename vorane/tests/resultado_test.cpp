// The results screen over the fake server, which holds each result request: the polling run and
// its ends (late, cancelled, error with retry), the settled outcomes (app state, music, sound,
// honour prompt, glow), the account reset, the sound context on close, the pictures of its
// states, and the whole road from the lobby's queue to the results and back.
#include "lobby_ambiente.hpp"
#include "src/widgets/cenario_menu.hpp"

#include "src/arte/arte.hpp"
#include "src/l10n/textos.hpp"
#include "src/partida/resultado_documento.hpp"
#include "src/servicos/som.hpp"
#include "src/telas/resultados/resultado.hpp"
#include "src/telas/resultados/resultado_placar.hpp"

namespace {

using apoio::Resposta;
using apoio::esperarAte;
using apoio::executar;
using apoio::girar;
using namespace std::chrono_literals;

// The path for match "m1", the id that `abrir` uses by default; the two must stay the same or the
// fake server has no answer set for the screen's request.
const QString caminhoResultado = QStringLiteral("/partidas/m1/resultado");

// One row of a team list. The hero is the same in each row, so the tests tell players apart by
// slot, name and the human flag.
Json linhaResultado(int slot, bool humano, const char* nome) { return {{"slot", slot}, {"humano", humano}, {"nome", nome}, {"heroi", "kael"}}; }

// A settled document: the player in slot 1 of team 0, another human in each team and a bot.
Json documentoResultado(bool vitoria, bool abandonou = false, bool refeita = false) {
  // "eu_slot" points at the "Eu" row. With that row and the bot in slot 3 left out, the players
  // who can be honoured are Bia (slot 2, same team) and Caio (slot 6, other team); the honour
  // tests count on exactly these two.
  return {{"vitoria", vitoria},
          {"abandonou", abandonou},
          {"refeita", refeita},
          {"arena", "gelo"},
          {"eu_slot", 1},
          {"times", Json::array({Json::array({linhaResultado(1, true, "Eu"), linhaResultado(2, true, "Bia"), linhaResultado(3, false, "Robô")}),
                                 Json::array({linhaResultado(6, true, "Caio")})})}};
}

// Wraps a document in the answer that ends the polling: "estado" says it is settled and
// "resultado" carries the match.
Json pronto(const Json& doc) { return {{"estado", "pronto"}, {"resultado", doc}}; }

// Puts a results screen over a bare home page. `abrir` starts the screen's coroutine and keeps it
// in `tarefa`, the fake server decides when each answer arrives, and `fecharTudo` closes the
// routes and waits for that coroutine. Each opening needs the former one closed first, because
// `abrir` replaces the kept task.
class TelaResultadoTeste : public ::testing::Test {
protected:
  // The app clock runs `fator` times faster than real time.
  explicit TelaResultadoTeste(double fator = 10) : relogio(fator), amb(&relogio) {
    // Animations, the recorded panels and the sound context are global and outlive a test, so they
    // are set here and the destructor puts back what it can.
    animacoes::definirDesligadas(true);
    // A mark left in the pending set by an earlier test would make a fair-play panel open in this
    // one.
    avisos_falsos::chamadas().clear();
    avisos_falsos::pendentes().clear();
    // The fair-play panels are recorded, and shown only when pending.
    jogo_limpo::desvio = [](QWidget* contexto, QString nome) { return avisos_falsos::mostrarSePendente(contexto, std::move(nome)); };
    // The notices are compared with the "en" texts, and the team names in the honour prompt are
    // expected in that language.
    jogo.lingua = QStringLiteral("en");
    amb.logar(lobby_teste::estadoJogador());
    // A settled result makes the screen reload the player's state; this answer is the same state
    // the login used, so the reload changes nothing.
    amb.servidor.responder("GET", "/estado", Resposta::json(200, lobby_teste::estadoJogador()));
    // The screen remembers the context it finds at opening, so the tests that expect the lobby's
    // music back depend on this start.
    executar(Som::trocarContexto(ContextoSom::lobby));
    nav.resize(1280, 720);
    // The home route is the one `fecharTudo` stops at. It is found by its widget, so `inicio` must
    // remain its content.
    [[maybe_unused]] auto home = nav.empurrar(std::make_unique<RotaPagina>(inicio, OpcoesPagina{.transicao = Transicao::nenhuma()}));
    nav.show();
  }
  // The routes are closed while the navigator, the server and the clock still exist, as members
  // are destroyed only after this body. The sound context is set last because closing a screen may
  // itself change it.
  ~TelaResultadoTeste() override {
    jogo_limpo::desvio = {};
    fecharTudo();
    // Requests still held are let go and given a short turn of the event loop, so their replies
    // are handled before the members are destroyed.
    amb.servidor.liberarTodos();
    girar(30ms);
    animacoes::definirDesligadas(std::nullopt);
    executar(Som::trocarContexto(ContextoSom::lobby));
  }

  // A QCoro task starts running at once, so the route can already be on top when the call returns
  // and the screen is looked up without waiting. The result is null when no results screen is
  // found there.
  TelaResultado* abrir(const QString& id = QStringLiteral("m1")) {
    tarefa.emplace(Nav::resultado(inicio, jogo, id));
    _tela = nav.topo() ? nav.topo()->findChild<TelaResultado*>() : nullptr;
    girar(5ms);
    return tela();
  }
  // The screen opened last, while it exists.
  TelaResultado* tela() const { return _tela.data(); }
  // Searches the top route only, by object name. Null therefore means that the panel is not on
  // top, which is what the tests without a prompt check.
  QWidget* painel(const char* nome) const { return nav.topo() ? nav.topo()->findChild<QWidget*>(QString::fromLatin1(nome)) : nullptr; }
  // Closes every route above the home and ends the screen's task.
  void fecharTudo() {
    // The predicate matches the home route, which stays open.
    nav.fecharAte([this](const Rota& r) { return r.conteudo() == inicio; });
    if (tarefa) {
      // Taken out first: a task that did not end is not awaited a second time.
      auto t = std::move(*tarefa);
      // Moving from an optional leaves it engaged, so without this reset the next call would find
      // an emptied task and try to await it.
      tarefa.reset();
      executar(std::move(t));
    }
  }
  // Counts the requests the server has recorded for this exact path since its record was last
  // cleared.
  size_t pedidos(const QString& caminho) const { return amb.servidor.pedidosPara("GET", caminho).size(); }
  // Checks the pointer on each turn, since the screen may be destroyed during the wait; in that
  // case the wait runs out and the result is false.
  bool esperarEstado(const char* estado) {
    return esperarAte([&] { return tela() && tela()->estado() == QLatin1String(estado); });
  }
  // Empty when the screen is gone or shows something other than a notice, so a comparison with an
  // expected text fails instead of reading a null pointer.
  QString textoAviso() const {
    auto* v = tela() ? qobject_cast<EstadoVazio*>(tela()->conteudo()) : nullptr;
    return v ? v->texto() : QString();
  }

  // Declared before `amb`, which receives its address in the constructor: members are built in
  // declaration order and destroyed in reverse, so the clock outlives its user.
  apoio::RelogioAcelerado relogio;
  apoio::AmbienteJogo amb;
  Jogo& jogo = amb.jogo;
  Navegador nav;
  // Created before the constructor body runs. It is both the context passed to `Nav::resultado`
  // and the mark of the home route.
  QWidget* inicio = new QWidget;
  // Empty while no screen has been opened or after the last one was awaited.
  std::optional<QCoro::Task<>> tarefa;
  apoio::OuvidoSom som;
  // Turns null by itself when the screen is destroyed, which is how the tests see that it has
  // closed.
  QPointer<TelaResultado> _tela;
};

TEST_F(TelaResultadoTeste, NoveRespostasSemDesfechoDaoDemorouDepoisDeExatamenteNove) {
  // Each answer is held until released, so the screen cannot run ahead: at step i the server has
  // seen exactly i requests.
  amb.servidor.responder("GET", caminhoResultado, Resposta::json(200, {{"estado", "calculando"}}).segura("r"));
  abrir();
  ASSERT_NE(tela(), nullptr);
  EXPECT_EQ(tela()->vista(), "esperando");
  for (int i = 1; i <= 9; ++i) {
    ASSERT_TRUE(amb.servidor.esperarSegurados(1, "r")) << i;
    EXPECT_EQ(pedidos(caminhoResultado), static_cast<size_t>(i));
    // The fifth answer is replaced by an empty object. It must count as one more attempt without
    // an outcome, neither an error nor a restart of the count.
    if (i == 5) amb.servidor.liberar("r", Resposta::json(200, Json::object()));  // no "estado" at all
    else amb.servidor.liberar("r");
  }
  ASSERT_TRUE(esperarEstado("demorou"));
  // Leaves time for a tenth request to show up before the count is checked.
  girar(50ms);
  EXPECT_EQ(pedidos(caminhoResultado), 9u);
  EXPECT_EQ(tela()->vista(), "aviso");
  EXPECT_EQ(textoAviso(), Textos("en").t("resultado_demorou"));
  // No result arrived, so there is nothing to reload the player's state for.
  EXPECT_EQ(pedidos("/estado"), 0u);
  // "Back to lobby" closes the screen.
  apoio::tocar(qobject_cast<EstadoVazio*>(tela()->conteudo())->botao());
  ASSERT_TRUE(esperarAte([&] { return tela() == nullptr; }));
}

TEST_F(TelaResultadoTeste, CanceladaMostraOAvisoSemMusicaNemEstado) {
  amb.servidor.responder("GET", caminhoResultado, Resposta::json(200, {{"estado", "cancelada"}}).segura("r"));
  abrir();
  ASSERT_TRUE(amb.servidor.esperarSegurados(1, "r"));
  amb.servidor.liberar("r");
  ASSERT_TRUE(esperarEstado("cancelada"));
  girar(50ms);
  EXPECT_EQ(textoAviso(), Textos("en").t("partida_cancelada"));
  // "cancelada" is final: the first answer ends the polling, unlike "calculando" or "pendente",
  // which lead to another request.
  EXPECT_EQ(pedidos(caminhoResultado), 1u);
  EXPECT_EQ(Som::contexto(), ContextoSom::lobby);
  EXPECT_FALSE(som.eventos().contains("som:sfx_vitoria.ogg") || som.eventos().contains("som:sfx_derrota.ogg"));
  EXPECT_EQ(pedidos("/estado"), 0u);
  // The match had no winner, so no outcome is left for the lobby.
  EXPECT_EQ(jogo.ultimoResultado, std::nullopt);
}

TEST_F(TelaResultadoTeste, FalhaNoTerceiroPedidoMostraOErroEORetryRecomecaDoZero) {
  // The lasting answer, used once the three single ones below are spent. The screen thus sees
  // pending, pending, a 500, and then pending for as long as it asks.
  amb.servidor.responder("GET", caminhoResultado, Resposta::json(200, {{"estado", "pendente"}}));
  amb.servidor.responderUmaVez("GET", caminhoResultado, Resposta::json(200, {{"estado", "pendente"}}));
  amb.servidor.responderUmaVez("GET", caminhoResultado, Resposta::json(200, {{"estado", "pendente"}}));
  amb.servidor.responderUmaVez("GET", caminhoResultado, Resposta::json(500, {{"codigo", "interno"}}));
  abrir();
  ASSERT_TRUE(esperarAte([&] { return tela()->vista() == QLatin1String("erro"); }));
  girar(30ms);
  EXPECT_EQ(pedidos(caminhoResultado), 3u) << "no automatic retry";
  // The failure changes the view but not the state, which still holds the value from the second
  // answer.
  EXPECT_EQ(tela()->estado(), "pendente");
  auto* erro = qobject_cast<EstadoErro*>(tela()->conteudo());
  ASSERT_NE(erro, nullptr);
  apoio::tocar(erro->botao());
  ASSERT_TRUE(esperarEstado("demorou"));
  girar(30ms);
  // 3 requests before the error and 9 after the retry make 12. Had the retry carried on with the
  // old count, the total would be lower.
  EXPECT_EQ(pedidos(caminhoResultado), 12u);
  // The old error must not survive a retry that ended without one.
  EXPECT_EQ(tela()->erro(), nullptr);
}

TEST_F(TelaResultadoTeste, ProntoSemResultadoOuComResultadoRuim) {
  // Without "resultado": the late notice with its way back, no further request.
  amb.servidor.responderUmaVez("GET", caminhoResultado, Resposta::json(200, {{"estado", "pronto"}}));
  abrir();
  // State and view are separate: the state repeats the server's "pronto" while the view is a
  // notice, as there is no scoreboard to show.
  ASSERT_TRUE(esperarEstado("pronto"));
  girar(40ms);
  EXPECT_EQ(tela()->vista(), "aviso");
  EXPECT_EQ(textoAviso(), Textos("en").t("resultado_demorou"));
  EXPECT_EQ(pedidos(caminhoResultado), 1u);
  EXPECT_EQ(jogo.ultimoResultado, std::nullopt);
  EXPECT_EQ(Som::contexto(), ContextoSom::lobby);
  // The second half opens a new screen, so the first one and its task must be finished here.
  fecharTudo();
  // A "resultado" that is not a map is a failure of the run.
  amb.servidor.responderUmaVez("GET", caminhoResultado, Resposta::json(200, {{"estado", "pronto"}, {"resultado", "x"}}));
  abrir();
  ASSERT_TRUE(esperarAte([&] { return tela()->vista() == QLatin1String("erro"); }));
  EXPECT_EQ(tela()->resultado(), std::nullopt);
}

TEST_F(TelaResultadoTeste, DesfechosDoProntoPorRefeitaVitoriaEAbandono) {
  // One row of the table: three flags from the document, then what the screen must do with them. A
  // remade match ("refeita") outranks the other two and gives no outcome, effect or prompt.
  // Otherwise leaving the match turns a win into a defeat.
  struct Caso {
    bool refeita, vitoria, abandonou;
    std::optional<QString> desfecho;
    ContextoSom contexto;
    const char* efeito;  // null: none
    bool honra;
    // The glow follows "vitoria" alone, not the outcome: a player who left a winning match gets
    // "derrota" and its music but keeps the winning colour, 0xFF27E8D2.
    QRgb brilho;
  };
  // The eight rows are all the combinations of the three flags.
  const std::vector<Caso> casos = {
      {false, true, false, QString("vitoria"), ContextoSom::vitoria, "som:sfx_vitoria.ogg", true, 0xFF27E8D2},
      {false, true, true, QString("derrota"), ContextoSom::derrota, "som:sfx_derrota.ogg", true, 0xFF27E8D2},
      {false, false, false, QString("derrota"), ContextoSom::derrota, "som:sfx_derrota.ogg", true, 0xFFFF4FA3},
      {false, false, true, QString("derrota"), ContextoSom::derrota, "som:sfx_derrota.ogg", true, 0xFFFF4FA3},
      {true, true, false, std::nullopt, ContextoSom::lobby, nullptr, false, 0xFFFFC65C},
      {true, true, true, std::nullopt, ContextoSom::lobby, nullptr, false, 0xFFFFC65C},
      {true, false, false, std::nullopt, ContextoSom::lobby, nullptr, false, 0xFFFFC65C},
      {true, false, true, std::nullopt, ContextoSom::lobby, nullptr, false, 0xFFFFC65C},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(testing::Message() << "refeita " << c.refeita << " vitoria " << c.vitoria << " abandonou " << c.abandonou);
    // The loop shares one server, so the record is emptied to let the check for a single "/estado"
    // request count this case alone.
    amb.servidor.limparRegistro();
    // The sound record keeps growing across cases; its length now marks where this case's events
    // begin.
    const QStringList antes = som.eventos();
    amb.servidor.responderUmaVez("GET", caminhoResultado, Resposta::json(200, pronto(documentoResultado(c.vitoria, c.abandonou, c.refeita))));
    abrir();
    ASSERT_TRUE(esperarEstado("pronto"));
    EXPECT_EQ(jogo.ultimoResultado, c.desfecho);
    EXPECT_EQ(Som::contexto(), c.contexto);
    const QStringList novos = som.eventos().mid(antes.size());
    // Looks for either effect, so a remade match must play neither; the next line then checks that
    // it was the right one.
    EXPECT_EQ(novos.contains("som:sfx_vitoria.ogg") || novos.contains("som:sfx_derrota.ogg"), c.efeito != nullptr);
    if (c.efeito) { EXPECT_TRUE(novos.contains(QString::fromLatin1(c.efeito))); }
    ASSERT_TRUE(tela()->corBrilho());
    EXPECT_EQ(tela()->corBrilho()->rgba(), c.brilho);
    EXPECT_EQ(tela()->vista(), "placar");
    EXPECT_EQ(tela()->cenario()->params().arte, Arte::arena("gelo"));
    ASSERT_TRUE(esperarAte([&] { return pedidos("/estado") == 1; })) << "refreshed without waiting";
    if (c.honra) {
      ASSERT_TRUE(esperarAte([&] { return painel("painel-honra") != nullptr; }));
      // The other humans, with their teams' names.
      const auto linhas = painel("painel-honra")->findChildren<LinhaVorane*>(QStringLiteral("honra-linha"));
      // Two of the four rows remain: the player's own and the bot's are left out.
      ASSERT_EQ(linhas.size(), 2);
      EXPECT_EQ(linhas[0]->params().titulo, "Bia");
      EXPECT_EQ(linhas[0]->params().subtitulo, "Aurora");
      EXPECT_EQ(linhas[1]->params().subtitulo, "Umbra");
    } else {
      // At ten times real speed, 250 ms is 2500 ms for the app, past the 1800 ms after which the
      // prompt would open.
      girar(250ms);
      EXPECT_EQ(painel("painel-honra"), nullptr);
    }
    fecharTudo();
    EXPECT_EQ(Som::contexto(), ContextoSom::lobby) << "the context found at opening is back";
  }
}

TEST_F(TelaResultadoTeste, SemConviteDeHonraQuandoNaoCabe) {
  Json dada = documentoResultado(true);
  // Slot 6 was honoured before this screen opened, so asking again makes no sense.
  dada["honra_dada"] = {{"slot", 6}};
  Json sozinho = documentoResultado(true);
  // Here the only other row is a bot, which cannot be honoured, so the prompt would have an empty
  // list.
  sozinho["times"] = Json::array({Json::array({linhaResultado(1, true, "Eu"), linhaResultado(3, false, "Robô")})});
  for (const Json& doc : {dada, sozinho}) {
    amb.servidor.responderUmaVez("GET", caminhoResultado, Resposta::json(200, pronto(doc)));
    abrir();
    ASSERT_TRUE(esperarEstado("pronto"));
    // 300 ms here is 3000 ms of the app clock, beyond the prompt's delay.
    girar(300ms);
    EXPECT_EQ(painel("painel-honra"), nullptr);
    fecharTudo();
  }
  // The honour already given reaches the scoreboard.
  amb.servidor.responderUmaVez("GET", caminhoResultado, Resposta::json(200, pronto(dada)));
  abrir();
  ASSERT_TRUE(esperarEstado("pronto"));
  auto* placar = qobject_cast<PlacarFim*>(tela()->conteudo());
  ASSERT_NE(placar, nullptr);
  EXPECT_EQ(placar->honraDada, 6);
  EXPECT_EQ(placar->partidaId, "m1");
}

// The app clock at real speed: the screen is closed, or honoured, well inside the 1800 ms before
// the prompt even on a slow machine.
class TelaResultadoTempoReal : public TelaResultadoTeste {
protected:
  // At factor 1 the 1800 ms delay takes that long in real time too.
  TelaResultadoTempoReal() : TelaResultadoTeste(1.0) {}
};

TEST_F(TelaResultadoTempoReal, FecharAntesDos1800msOuHonrarPeloPlacarNaoAbreOConvite) {
  // A lasting held answer: the second opening in this test gets it as well and has to be released
  // again.
  amb.servidor.responder("GET", caminhoResultado, Resposta::json(200, pronto(documentoResultado(true))).segura("r"));
  abrir();
  ASSERT_TRUE(amb.servidor.esperarSegurados(1, "r"));
  amb.servidor.liberar("r");
  ASSERT_TRUE(esperarEstado("pronto"));
  // Only the screen is closed here; the lines below await its task by hand, to show that it ends
  // although the delay had not run out.
  nav.fechar();
  {
    auto t = std::move(*tarefa);
    tarefa.reset();
    executar(std::move(t));
  }
  girar(300ms);
  EXPECT_EQ(painel("painel-honra"), nullptr);
  EXPECT_EQ(nav.topo()->conteudo(), inicio);

  // An honour given from the scoreboard meanwhile is kept and stops the prompt.
  abrir();
  ASSERT_TRUE(amb.servidor.esperarSegurados(1, "r"));
  amb.servidor.liberar("r");
  ASSERT_TRUE(esperarEstado("pronto"));
  auto* placar = qobject_cast<PlacarFim*>(tela()->conteudo());
  ASSERT_NE(placar, nullptr);
  // Goes through the scoreboard itself, with Bia's slot. The screen must learn of it, as its own
  // `honraDada` is checked next.
  placar->honrar(2);
  EXPECT_EQ(tela()->honraDada(), 2);
  girar(300ms);
  EXPECT_EQ(painel("painel-honra"), nullptr);
}

TEST_F(TelaResultadoTeste, HonraDadaPeloConviteChegaAoPlacar) {
  amb.servidor.responder("POST", "/partidas/m1/honrar", Resposta::json(200, {{"ok", true}}));
  amb.servidor.responderUmaVez("GET", caminhoResultado, Resposta::json(200, pronto(documentoResultado(false))));
  abrir();
  ASSERT_TRUE(esperarAte([&] { return painel("painel-honra") != nullptr; }));
  // The second "gentil" button belongs to the second row, Caio in slot 6. `value` gives null when
  // the list is shorter, which the next check catches.
  auto* botao = painel("painel-honra")->findChildren<QWidget*>(QStringLiteral("honra-gentil")).value(1);
  ASSERT_NE(botao, nullptr);
  apoio::tocar(botao);
  // The honour travels through the request to the server first, so the screen's value is waited
  // for.
  ASSERT_TRUE(esperarAte([&] { return tela()->honraDada() == 6; }));
  EXPECT_EQ(qobject_cast<PlacarFim*>(tela()->conteudo())->honraDada, 6);
  const auto enviados = amb.servidor.pedidosPara("POST", "/partidas/m1/honrar");
  ASSERT_EQ(enviados.size(), 1u);
  EXPECT_EQ(enviados[0].json(), (Json{{"slot", 6}, {"tipo", "gentil"}}));
}

TEST_F(TelaResultadoTeste, ContaReiniciadaSegueOJogoLimpoSemEstadoProprio) {
  avisos_falsos::pendentes().insert(QStringLiteral("jogo_limpo::justificativaSePendente"));
  // The match is also remade, so no outcome is recorded and no honour prompt gets in the way of
  // the fair-play panel.
  Json resposta = pronto(documentoResultado(true, false, true));
  resposta["contaReiniciada"] = true;
  amb.servidor.responderUmaVez("GET", caminhoResultado, Resposta::json(200, resposta));
  // The counter is read before opening because only its increase matters, and it must be exactly
  // one.
  const int reinicios = jogo.contadorReinicio.valor();
  abrir();
  ASSERT_TRUE(esperarAte([&] { return avisos_falsos::chamadas().contains("jogo_limpo::justificativaSePendente"); }));
  girar(50ms);
  EXPECT_EQ(jogo.contadorReinicio.valor(), reinicios + 1);
  // A normal settled result reloads the state itself; with a reset, a second request here would
  // mean that both paths ran.
  EXPECT_EQ(pedidos("/estado"), 1u) << "only the reset's own reload";
  EXPECT_EQ(jogo.ultimoResultado, std::nullopt);
}

TEST_F(TelaResultadoTeste, FecharRestauraOContextoSoDeVitoriaOuDerrota) {
  executar(Som::trocarContexto(ContextoSom::competitivo));
  amb.servidor.responder("GET", caminhoResultado, Resposta::json(200, pronto(documentoResultado(true, false, false))));
  abrir();
  // Noted at opening, before the outcome's music replaces it.
  EXPECT_EQ(tela()->somAnterior(), ContextoSom::competitivo);
  ASSERT_TRUE(esperarEstado("pronto"));
  EXPECT_EQ(Som::contexto(), ContextoSom::vitoria);
  fecharTudo();
  EXPECT_EQ(Som::contexto(), ContextoSom::competitivo);

  abrir();
  ASSERT_TRUE(esperarEstado("pronto"));
  // Closing restores the earlier context only if the outcome's music is still on. The shop's
  // context, set in between, must therefore stay and not be overwritten with the competitive one.
  executar(Som::trocarContexto(ContextoSom::loja));  // something else took the music meanwhile
  fecharTudo();
  EXPECT_EQ(Som::contexto(), ContextoSom::loja);
}

TEST_F(TelaResultadoTeste, FotosDosEstados) {
  for (const QString lingua : {"pt", "en", "ja"}) {
    jogo.lingua = lingua;
    const Textos tx(lingua);
    struct Estado {
      const char* nome;
      std::optional<Resposta> resposta;  // none: the request stays held
      const char* vista;
    };
    // The "demorou" picture uses a settled answer without a result, which reaches the late notice
    // with one request instead of nine.
    const std::vector<Estado> estados = {
        {"esperando", std::nullopt, "esperando"},
        {"cancelada", Resposta::json(200, {{"estado", "cancelada"}}), "aviso"},
        {"demorou", Resposta::json(200, {{"estado", "pronto"}}), "aviso"},
        {"erro", Resposta::json(503, {{"codigo", "servidor_indisponivel"}}), "erro"},
        {"vitoria", Resposta::json(200, pronto(documentoResultado(true))), "placar"},
        {"derrota", Resposta::json(200, pronto(documentoResultado(false))), "placar"},
    };
    for (const Estado& e : estados) {
      SCOPED_TRACE(lingua.toStdString() + " " + e.nome);
      // A case without an answer gets a held request, so the screen stays in its waiting view
      // while the picture is taken.
      amb.servidor.responderUmaVez("GET", caminhoResultado, e.resposta ? *e.resposta : Resposta::json(200, {}).segura("foto"));
      abrir();
      // For the held case the view alone is not enough: the request must have reached the server,
      // or the release at the end of the loop would find nothing to let go.
      ASSERT_TRUE(esperarAte([&] { return tela() && tela()->vista() == QLatin1String(e.vista) && (e.resposta || amb.servidor.segurados("foto") == 1); }));
      girar(20ms);
      const QImage img = apoio::salvarTela(nav, "resultado", e.nome, lingua);
      const QString vista = e.vista;
      if (vista == "esperando") {
        auto* giro = tela()->conteudo()->findChild<Carregando*>();
        ASSERT_NE(giro, nullptr);
        EXPECT_EQ(giro->params().texto, tx.t("calculando_resultado"));
      } else if (vista == "aviso") {
        // The names are compared as `string_view` because comparing two `const char*` would
        // compare addresses.
        EXPECT_EQ(textoAviso(), tx.t(std::string_view(e.nome) == "cancelada" ? "partida_cancelada" : "resultado_demorou"));
      } else if (vista == "placar") {
        auto* placar = qobject_cast<PlacarFim*>(tela()->conteudo());
        ASSERT_NE(placar, nullptr);
        // For the two outcomes the state's name is also the key of its text.
        EXPECT_EQ(placar->textoDesfecho(), tx.t(e.nome).toUpper());
        // The glow at the top centre leans to the outcome colour.
        const QColor topo = img.pixelColor(img.width() / 2, 4);
        // The winning glow 27E8D2 has more green (232) than red (39), the losing one FF4FA3 more
        // red (255) than green (79). Only the order is checked, since the glow is blended with the
        // scene.
        if (std::string_view(e.nome) == "vitoria") EXPECT_GT(topo.green(), topo.red());
        else EXPECT_GT(topo.red(), topo.green());
      }
      fecharTudo();
      // Done after closing, so the held answer finds no screen; the next language then starts
      // again with none held under "foto".
      amb.servidor.liberarTodos("foto");
    }
  }
}

// ---- The whole road ----

using lobby_teste::noTopo;

// Runs on the lobby's own environment, so `abrir` here opens the lobby and not a results screen.
class CaminhoResultado : public lobby_teste::Ambiente {};

TEST_F(CaminhoResultado, DoLobbyPelaFilaAteOResultadoEDeVolta) {
  // The fixture above is not in use here, so this test switches the animations off itself.
  animacoes::definirDesligadas(true);
  const Json partida = {{"id", "m7"}, {"ws", "ws://127.0.0.1:9/p"}, {"ingresso", "tk-m7"}};
  // Two single answers in order: the queue first reports 4 of 6 players, then a ready match with
  // the data to enter it.
  amb.servidor.responderUmaVez("GET", "/fila/estado", Resposta::json(200, {{"estado", "procurando"}, {"encontrados", 4}, {"precisa", 6}}));
  amb.servidor.responderUmaVez("GET", "/fila/estado", Resposta::json(200, {{"estado", "pronta"}, {"partida", partida}}));
  // Held, so the waiting view can be checked before the result arrives.
  amb.servidor.responder("GET", "/partidas/m7/resultado", Resposta::json(200, pronto(documentoResultado(true))).segura("r"));
  desfecho = FimPartida{.partidaId = "m7", .online = true, .venceu = true};
  abrir();
  fila().acompanhar(QStringLiteral("classica"));
  ASSERT_TRUE(esperarAte([&] { return abertas.size() == 1; }));
  EXPECT_EQ(abertas[0].id, "m7");
  ASSERT_TRUE(esperarAte([&] { return noTopo<TelaResultado>(nav) != nullptr; }));
  // A plain pointer, good only while the screen is open; it is not used after `voltar`.
  TelaResultado* tela = noTopo<TelaResultado>(nav);
  EXPECT_EQ(tela->vista(), "esperando");
  ASSERT_TRUE(amb.servidor.esperarSegurados(1, "r"));
  // Read while the result is still held, so both later reloads fall after it: with 3 requests now,
  // the last check needs at least 5.
  const size_t estadosAntes = amb.servidor.pedidosPara("GET", "/estado").size();
  amb.servidor.liberar("r");
  ASSERT_TRUE(esperarAte([&] { return tela->estado() == QLatin1String("pronto"); }));
  EXPECT_EQ(jogo.ultimoResultado, "vitoria");
  // The queue has to list the match as concluded once its result is settled.
  EXPECT_EQ(fila().concluidas, std::vector<QString>{"m7"});
  auto* placar = qobject_cast<PlacarFim*>(tela->conteudo());
  ASSERT_NE(placar, nullptr);
  // The honour prompt comes 1.8 s of the fast clock after the result; a slow build of the
  // scoreboard can reach it first. It is modal, so it is answered before going back.
  if (nav.topo() && nav.topo()->findChild<QWidget*>(QStringLiteral("painel-honra"))) nav.fechar();
  placar->voltar();
  // The match flow's final steps (results closed, queue done, state reloaded); a sanitizer build
  // on a loaded machine can take several seconds.
  ASSERT_TRUE(esperarAte([&] { return !estado().abrindoPartida; }, 30s));
  EXPECT_EQ(noTopo<TelaResultado>(nav), nullptr);
  EXPECT_EQ(noTopo<Lobby>(nav), lobby.data());
  EXPECT_EQ(fila().estado, EstadoFila::parada);
  // The outcome set by the screen lasts only until the flow ends; once the lobby is back it has
  // been cleared.
  EXPECT_EQ(jogo.ultimoResultado, std::nullopt);
  ASSERT_TRUE(esperarAte([&] { return amb.servidor.pedidosPara("GET", "/estado").size() >= estadosAntes + 2; }))
      << "the screen's refresh and the lobby's reload after the results";
}

}  // namespace
