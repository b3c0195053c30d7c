// The lobby's queue reactions: the repaint timer, the match-found flash and flow with its
// outcomes and final steps, the deferred opening under a covering page, the failure prompts and
// the queue status panel.
#include "lobby_ambiente.hpp"

#include "src/l10n/textos.hpp"
#include "src/servicos/som.hpp"
#include "src/telas/configuracoes/configuracoes.hpp"
#include "src/telas/social/perfil/perfil.hpp"
#include "src/telas/tatica/arena_tatica.hpp"

#include <QRegularExpression>

namespace {

using namespace lobby_teste;

// Fixture for the queue tests. It adds two helpers to the shared lobby environment: a count of
// session reads and a way to close the results screen. The tests either script the server's
// /fila/estado answers or call pronta and parar, then wait on the routes pushed and the matches
// opened.
class LobbyFila : public Ambiente {
protected:
  int pedidosEstado() const {
    int n = 0;
    // The whole path is compared, so the queue's own polls of /fila/estado are not counted as
    // session reads.
    for (const auto& p : amb.servidor.pedidos())
      if (p.caminho == QLatin1String("/estado")) ++n;
    return n;
  }
  // The results screen on top, closed through its back button while it waits; its match id.
  std::optional<QString> fecharResultado() {
    // Gives up after 2 s with nullopt, so a results screen that never comes fails the caller's
    // check instead of dereferencing null.
    if (!esperarAte([&] { return noTopo<TelaResultado>(nav) != nullptr; }, 2s)) return std::nullopt;
    TelaResultado* tela = noTopo<TelaResultado>(nav);
    // The id is copied out before the route is closed; the screen pointer is not used after that.
    const QString id = tela->partidaId;
    nav.fechar();
    return id;
  }
};

const Json partidaJ = {{"id", "m7"}, {"ws", "ws://127.0.0.1:9/p"}, {"ingresso", "tk-m7"}};

// Walks the whole path from searching to the end of a match. The two answers are served once each
// and in this order, and every check waits for the step before it.
TEST_F(LobbyFila, ProcurandoParaProntaMostraOFlashEDepoisAbre) {
  apoio::OuvidoSom som;
  amb.servidor.responderUmaVez("GET", "/fila/estado", Resposta::json(200, {{"estado", "procurando"}, {"encontrados", 4}, {"precisa", 6}, {"espera_s", 30}}));
  // The 150 ms delay leaves time to check the searching panel before the match is ready.
  amb.servidor.responderUmaVez("GET", "/fila/estado", Resposta::json(200, {{"estado", "pronta"}, {"partida", partidaJ}}).apos(150ms));
  abrir();
  fila().acompanhar(QStringLiteral("classica"));
  // Four players found shows that the first answer has been applied, so the timer and panel below
  // can be read.
  ASSERT_TRUE(esperarAte([&] { return fila().encontrados == 4; }));
  EXPECT_NE(estado().timerFila, nullptr);
  auto* painel = qobject_cast<PainelProcurando*>(desktop().social()->painelProcurando());
  ASSERT_NE(painel, nullptr);
  // The server's 30 s plus what has passed since on the test's fast clock (100x: a loaded machine
  // may let a second or more go by before the check).
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^0:3\\d · 4/6 players$")).match(painel->linha()).hasMatch())
      << painel->linha().toStdString();
  apoio::salvarTela(*lobby, "lobby", "na_fila", "en");
  ASSERT_TRUE(esperarAte([&] { return rotas.empurradas.contains("partida-encontrada"); }));
  // The flash lasts 1.1 s of the test's fast clock: its picture is taken as it opens.
  apoio::salvarTela(nav, "lobby", "partida_encontrada", "en");
  // The pushed routes and their instants are parallel lists, so the index of the name in one gives
  // its time in the other. The wait above makes sure that the name is there and the index is not
  // -1.
  const qint64 flash = rotas.instantes[static_cast<size_t>(rotas.empurradas.indexOf("partida-encontrada"))];
  // While the flash is up, no match has been opened yet, but the flow already counts as opening
  // one.
  EXPECT_TRUE(abertas.empty());
  EXPECT_TRUE(estado().abrindoPartida);
  EXPECT_EQ(som.eventos().count("som:sfx_alerta.ogg"), 1);
  girar(30ms);
  ASSERT_TRUE(esperarAte([&] { return abertas.size() == 1; }));
  // Only a lower bound is checked, because a loaded machine may open the match late. At 100x, the
  // 1100 ms of the fast clock are about 11 ms of real time.
  EXPECT_GE(instanteAbertura - flash, 1100);
  EXPECT_EQ(abertas[0].id, "m7");
  EXPECT_EQ(abertas[0].ingresso, "tk-m7");
  EXPECT_TRUE(emPartidaAoAbrir);
  EXPECT_TRUE(audioDaPartidaAoAbrir);  // the menu music gave way to the match
  // No outcome: the results of the ready match, then everything is put back.
  EXPECT_EQ(fecharResultado(), "m7");
  // The cleared flag marks the end of the flow, so the state checks that follow must come after
  // this wait.
  ASSERT_TRUE(esperarAte([&] { return !estado().abrindoPartida; }));
  EXPECT_FALSE(jogo.emPartida.valor());
  EXPECT_EQ(fila().estado, EstadoFila::parada);
  EXPECT_EQ(estado().timerFila, nullptr);
  EXPECT_TRUE(fila().concluidas.empty());
  // The session is read again after the match. The request may go out after the flag is cleared,
  // so it is waited for as well.
  ASSERT_TRUE(esperarAte([&] { return pedidosEstado() >= 1; }));
}

// Covers two ways to skip the flash: an accept step seen before the match is ready, and animations
// turned off. The accept mark must be cleared after the first match, otherwise the second half
// would not test the animation switch alone.
TEST_F(LobbyFila, DepoisDoAceiteSemFlashESemAnimacoesNaHora) {
  amb.servidor.responderUmaVez("GET", "/fila/estado",
                               Resposta::json(200, {{"estado", "aceitar"}, {"aceitar", {{"id", "a1"}, {"restante_ms", 8000}}}}));
  amb.servidor.responderUmaVez("GET", "/fila/estado", Resposta::json(200, {{"estado", "pronta"}, {"partida", partidaJ}}).apos(50ms));
  abrir();
  fila().acompanhar(QStringLiteral("classica"));
  ASSERT_TRUE(esperarAte([&] { return abertas.size() == 1; }));
  EXPECT_FALSE(rotas.empurradas.contains("partida-encontrada"));
  EXPECT_TRUE(rotas.empurradas.contains("aceitar_partida"));
  ASSERT_TRUE(fecharResultado());
  ASSERT_TRUE(esperarAte([&] { return !estado().abrindoPartida; }));
  EXPECT_FALSE(estado().aceiteVisto);

  animacoes::definirDesligadas(true);
  pronta(QStringLiteral("m8"));
  ASSERT_TRUE(esperarAte([&] { return abertas.size() == 2; }));
  // The list of pushed routes is not cleared between the two matches, so this check covers both.
  EXPECT_FALSE(rotas.empurradas.contains("partida-encontrada"));
  ASSERT_TRUE(fecharResultado());
}

// Runs one ready match, always p1, through each outcome. The outcomes carry other ids (x1 to x3),
// which shows which id each step uses: the results open for the outcome's id, or for p1 when there
// is none, while the list of concluded matches takes p1.
TEST_F(LobbyFila, DesfechosDecidemConcluirEResultados) {
  animacoes::definirDesligadas(true);
  struct Caso {
    const char* nome;
    std::optional<FimPartida> fim;
    std::optional<QString> resultado;  // the results opened, and for which id
    bool concluida;
  };
  // An online match counts as concluded once venceu is given, even when it is false, as in x3; x2
  // leaves it out and is not concluded. The offline one is concluded but opens no results.
  const std::vector<Caso> casos = {
      {"sem desfecho", std::nullopt, QStringLiteral("p1"), false},
      {"offline", FimPartida{.partidaId = "x1", .online = false, .venceu = true}, std::nullopt, true},
      {"saiu antes do fim", FimPartida{.partidaId = "x2", .online = true}, QStringLiteral("x2"), false},
      {"chegou ao fim", FimPartida{.partidaId = "x3", .online = true, .venceu = false}, QStringLiteral("x3"), true},
  };
  abrir();
  for (const Caso& c : casos) {
    fila().concluidas.clear();
    desfecho = c.fim;
    // The openings pile up over the cases, so each case waits for one more than before.
    const size_t antes = abertas.size();
    pronta(QStringLiteral("p1"));
    ASSERT_TRUE(esperarAte([&] { return abertas.size() == antes + 1; })) << c.nome;
    if (c.resultado) { EXPECT_EQ(fecharResultado(), c.resultado) << c.nome; }
    ASSERT_TRUE(esperarAte([&] { return !estado().abrindoPartida; })) << c.nome;
    EXPECT_EQ(noTopo<TelaResultado>(nav), nullptr) << c.nome;
    // Compares two booleans: the list must be exactly p1 when the case concludes the match, and
    // must differ from that when it does not.
    EXPECT_EQ(fila().concluidas == std::vector<QString>{"p1"}, c.concluida) << c.nome;
    EXPECT_EQ(fila().estado, EstadoFila::parada) << c.nome;
  }
}

// Holds the first opening so that further change signals arrive in the middle of it, then makes it
// fail. A failed opening must still run the final steps: flag cleared, queue stopped and session
// read again, with no results screen.
TEST_F(LobbyFila, AvisosRepetidosAbremUmaPartidaEUmAbridorQueFalhaAindaFechaTudo) {
  animacoes::definirDesligadas(true);
  abrir();
  segurarAbertura = true;
  pronta();
  ASSERT_TRUE(esperarAte([&] { return abertas.size() == 1; }));
  for (int i = 0; i < 3; ++i) emit fila().mudou();
  // Gives a second opening time to show up before the count is checked.
  girar(30ms);
  EXPECT_EQ(abertas.size(), 1u);
  // The failure is set before the hold is released, so that the waiting opener finds it when it
  // goes on.
  falharAbertura = true;
  segurarAbertura = false;
  ASSERT_TRUE(esperarAte([&] { return !estado().abrindoPartida; }));
  EXPECT_FALSE(jogo.emPartida.valor());
  EXPECT_EQ(fila().estado, EstadoFila::parada);
  EXPECT_EQ(noTopo<TelaResultado>(nav), nullptr);
  ASSERT_TRUE(esperarAte([&] { return pedidosEstado() >= 1; }));
}

TEST_F(LobbyFila, ProntaSobAsConfiguracoesAbreAoVoltar) {
  animacoes::definirDesligadas(true);
  abrir();
  [[maybe_unused]] auto config = Nav::configuracoes(lobby, jogo);
  ASSERT_TRUE(esperarAte([&] { return noTopo<TelaConfiguracoes>(nav) != nullptr; }));
  pronta();
  // A match that ignored the covering page would open within this pause; only closing the settings
  // may start it.
  girar(50ms);
  EXPECT_TRUE(abertas.empty());
  nav.fechar();
  ASSERT_TRUE(esperarAte([&] { return abertas.size() == 1; }));
  ASSERT_TRUE(fecharResultado());
}

// Goes through each failure code in turn. The number of routes tells the kinds apart: two while a
// prompt is over the lobby, one when there is no prompt or only a toast.
TEST_F(LobbyFila, ExplicacoesDasFalhas) {
  abrir();
  girar(20ms);
  const Textos en(QStringLiteral("en"));
  // Reads the texts of the top route only, so a text of the lobby underneath cannot satisfy a
  // check.
  auto textoDoPainel = [&] {
    QStringList textos;
    for (auto* t : nav.topo()->findChildren<TextoVorane*>()) textos << t->texto();
    return textos;
  };
  // "vincular_conta" without "nivel_max" and without a link bonus: one paragraph, empty level.
  parar(QStringLiteral("vincular_conta"));
  ASSERT_TRUE(esperarAte([&] { return nav.rotas().size() == 2; }));
  // The error is taken off the queue once its prompt is shown, so a later change signal finds
  // nothing to explain.
  EXPECT_FALSE(fila().erro.has_value());
  EXPECT_TRUE(textoDoPainel().contains(en.t("vincular_nivel", {{"n", ""}})));
  EXPECT_TRUE(textoDoPainel().contains(en.t("vincular_titulo").toUpper()));
  ASSERT_TRUE(esperarAte([&] { return !nav.emTransicao(); }));  // the picture shows the panel fully in
  apoio::salvarTela(nav, "lobby", "vincular", "en");
  nav.talvezFechar();
  ASSERT_TRUE(esperarAte([&] { return nav.rotas().size() == 1; }));
  // With a level and a bonus: two paragraphs; confirming opens the own profile.
  amb.logar({{"perfil", {{"id", "j1"}, {"convidado", true}}}, {"vincular_bonus_prismas", 1500}});
  parar(QStringLiteral("vincular_conta"), {{"nivel_max", 30}});
  ASSERT_TRUE(esperarAte([&] { return nav.rotas().size() == 2; }));
  // Both paragraphs are in one text widget, joined by an empty line. The bonus of 1500 is written
  // with the English separator, as 1,500.
  EXPECT_TRUE(textoDoPainel().contains(en.t("vincular_nivel", {{"n", "30"}}) + "\n\n" + en.t("jl_ligar_titulo", {{"n", "1,500"}})));
  // The button is found by its label. If none matches, nothing is tapped and the wait below fails.
  for (auto* b : nav.topo()->findChildren<BotaoVorane*>())
    if (b->params().rotulo == en.t("vincular_agora")) b->tocar();
  ASSERT_TRUE(esperarAte([&] { return noTopo<TelaPerfil>(nav) != nullptr; }));
  nav.fechar();
  ASSERT_TRUE(esperarAte([&] { return nav.rotas().size() == 1; }));
  // The tactical arena prompt.
  parar(QStringLiteral("em_outro_modo"));
  ASSERT_TRUE(esperarAte([&] { return nav.rotas().size() == 2; }));
  EXPECT_TRUE(textoDoPainel().contains(QStringLiteral("TACTICAL ARENA · AT")));
  for (auto* b : nav.topo()->findChildren<BotaoVorane*>())
    if (b->params().rotulo == en.t("e_em_outro_modo_voltar")) b->tocar();
  ASSERT_TRUE(esperarAte([&] { return noTopo<TelaArenaTatica>(nav) != nullptr; }));
  nav.fechar();
  ASSERT_TRUE(esperarAte([&] { return nav.rotas().size() == 1; }));
  // Toasts: closed mode without a reason, with the level reason (default 6), any other code.
  struct Caso {
    QString codigo;
    Json corpo;
    QString texto;
  };
  // A reason with no text of its own shows its bare key, as with modo_motivo_estranho, while an
  // unknown code falls back to the generic message.
  for (const Caso& c : {Caso{"modo_fechado", Json::object(), en.t("modo_motivo_fechado")},
                        Caso{"modo_fechado", {{"motivo", "nivel"}}, en.t("modo_motivo_nivel", {{"nivel", "6"}})},
                        Caso{"modo_fechado", {{"motivo", "estranho"}}, "modo_motivo_estranho"},
                        Caso{"nao_existe_isso", Json::object(), en.t("e_generico")}}) {
    parar(c.codigo, c.corpo);
    ASSERT_NE(componentes::toastAtual(), nullptr);
    EXPECT_EQ(componentes::toastAtual()->accessibleName(), c.texto);
    EXPECT_EQ(nav.rotas().size(), 1u);
  }
  // The table compares toasts with the same lookup that fills them, so this line fixes the actual
  // wording once.
  EXPECT_EQ(en.t("modo_motivo_nivel", {{"nivel", "6"}}), "Unlocks at account level 6.");
  // Explained once: the next change of the queue shows nothing again.
  delete componentes::toastAtual();
  emit fila().mudou();
  EXPECT_EQ(componentes::toastAtual(), nullptr);
}

// Requirements missing from the session fall back to 6. A value that is present but is an object
// becomes empty rather than 6, and a text such as "8" passes unchanged.
TEST_F(LobbyFila, RequisitosDosModosFechados) {
  abrir();
  using Vars = std::map<QString, QString>;
  EXPECT_EQ(estado()._varsRequisito(), (Vars{{"nivel", "6"}, {"herois", "6"}}));
  amb.logar({{"perfil", {{"id", "j1"}}}, {"requisitos", {{"ranqueada", {{"nivel", 12}}}}}});
  EXPECT_EQ(estado()._varsRequisito(), (Vars{{"nivel", "12"}, {"herois", "6"}}));
  amb.logar({{"perfil", {{"id", "j1"}}}, {"requisitos", {{"ranqueada", {{"nivel", {{"x", 1}}}, {"herois", "8"}}}}}});
  EXPECT_EQ(estado()._varsRequisito(), (Vars{{"nivel", ""}, {"herois", "8"}}));
}

// Drives a panel of its own by writing the queue's fields directly, so atualizar must be called
// after each change of state.
TEST_F(LobbyFila, PainelProcurandoPorEstado) {
  abrir();
  Fila& f = fila();
  PainelProcurando painel(f, jogo);
  painel.resize(280, 80);
  const Textos en(QStringLiteral("en"));
  struct Caso {
    EstadoFila estado;
    const char* titulo;
  };
  f.encontrados = 3;
  f.precisa = 10;
  // 3725 s is 62 min 5 s, shown as 62:05: the minutes run past 60 and no hours appear. The start
  // set in the future must add nothing, not subtract.
  f.esperaBaseS = 3725;
  f.inicioLocal = relogio.agoraMs() + 10'000;  // no local seconds yet
  for (const Caso c : {Caso{EstadoFila::entrando, "entrando_fila"}, Caso{EstadoFila::procurando, "procurando_partida"},
                       Caso{EstadoFila::aceitar, "procurando_partida"}, Caso{EstadoFila::aguardandoServidor, "aguardando_servidor"},
                       Caso{EstadoFila::pronta, "partida_encontrada"}}) {
    f.estado = c.estado;
    painel.atualizar();
    EXPECT_EQ(painel.titulo(), en.t(c.titulo));
    const bool aguardando = c.estado == EstadoFila::aguardandoServidor;
    // Waiting for a server replaces the time and player count with a message, yet the accessible
    // name below keeps the time in every state.
    EXPECT_EQ(painel.linha(), aguardando ? en.t("servidores_cheios") : QStringLiteral("62:05 · 3/10 players"));
    EXPECT_EQ(painel.cancelar()->ativo(), c.estado != EstadoFila::pronta);
    EXPECT_EQ(painel.nomeAcessivel(), en.t(c.titulo) + " 62:05");
  }
  f.estado = EstadoFila::aguardandoServidor;
  painel.atualizar();
  apoio::salvarTela(painel, "lobby", "aguardando_servidor", "en");
  // Both lines are scaled down to the narrow panel rather than cut.
  for (const TextoVorane* t : painel.findChildren<TextoVorane*>())
    EXPECT_LE(tema::larguraTexto(t->estilo(), t->texto()), t->width()) << t->texto().toStdString();
  // The queue goes back to searching before the tap, and the stop is expected at once, without a
  // wait.
  f.estado = EstadoFila::procurando;
  painel.atualizar();
  apoio::tocar(painel.cancelar());
  EXPECT_EQ(f.estado, EstadoFila::parada);
  EXPECT_TRUE(f.saiuPeloUsuario);
  girar(30ms);
}

}  // namespace
