// The match screen's gamepad (through the fake gamepad plugin), its pause menu over the in-match
// settings panel with the actions chosen there, and the training lab's tools list.
#include "jogo_tela_teste.hpp"

#include "src/partida/fonte_local.hpp"
#include "src/partida/registros.hpp"
#include "src/partida/tela/config_partida.hpp"
#include "src/partida/tela/hud_jogo.hpp"
#include "src/partida/tela/loja_partida.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/dialogos.hpp"
#include "ui/kit/navegador.hpp"

#include "apoio/kit.hpp"
#include "apoio/plugins_falsos.hpp"
#include "apoio/relogio_acelerado.hpp"
#include "apoio/tarefas.hpp"

#include "partida.hpp"

#include <QApplication>
#include <QTest>

namespace {

using namespace std::chrono_literals;
using namespace jogo_tela_teste;
using A = JogoTelaAcesso;
using plataforma::BotaoControle;
using plataforma::EixoControle;

// Runs the match screen as a route of a real navigator. Pad events go in through the fake plugin,
// and the commands the screen sends are read back by type from `fonte`. The number of routes tells
// what is open: one for the base page, two with the match screen, three with a panel, question or
// list above it. `montar()` must come before the helpers that send input or look for a panel.
struct JogoTelaControle : Base {
  apoio::SemAnimacoes semMovimento;
  apoio::PluginsFalsos plugins;
  Navegador nav;
  // The task that finishes when the match screen's route closes; empty until `montar()` has run.
  std::optional<QCoro::Task<std::optional<FimPartida>>> rota;
  // A plain pointer to the screen handed to the navigator's page; it does not keep the screen
  // alive.
  JogoTela* t = nullptr;
  V2 inicio;

  // The screen as the only route of a navigator, with the own hero on an open spot of "vale".
  JogoTela& montar(bool online = true, bool observador = false, bool laboratorio = false, FontePartida* f = nullptr) {
    // A test that needs another state calls `novoEstado()` first and places its own hero; `inicio`
    // is then not set.
    if (!estado) {
      novoEstado();
      inicio = estado->arena.plataformas[0] + V2(300, 0);
      meuHeroiEm(inicio.x, inicio.y);
    }
    nav.resize(1280, 720);
    nav.show();
    // The navigator's first route is never closed: a page under the match screen.
    if (nav.rotas().empty())
      [[maybe_unused]] auto base = nav.empurrar(std::make_unique<RotaPagina>(new QWidget, OpcoesPagina{.transicao = Transicao::nenhuma()}));
    // A test may bring its own source, such as a local match; otherwise the fixture's recording
    // one is used.
    t = new JogoTela(f ? *f : fonte, *estado, online, QStringLiteral("p1"), QStringLiteral("aegis"), observador, nullptr,
                     laboratorio);
    rota = nav.empurrar<FimPartida>(std::make_unique<RotaPagina>(t, OpcoesPagina{.transicao = Transicao::nenhuma()}));
    apoio::girar(10ms);
    A::fpsOpcao(*t) = 0;
    quadro(0);
    return *t;
  }
  // An event carries either a button or an axis, and the other is left empty.
  void botao(const char* pad, BotaoControle b, double v) { plugins.controle->emitir({QString::fromLatin1(pad), b, std::nullopt, v}); }
  void eixo(const char* pad, EixoControle e, double v) { plugins.controle->emitir({QString::fromLatin1(pad), std::nullopt, e, v}); }
  void clique(const char* pad, BotaoControle b) {
    botao(pad, b, 1);
    botao(pad, b, 0);
  }
  std::vector<Json> casts(const char* k) const {
    std::vector<Json> r;
    for (const Json& m : fonte.doTipo("cast"))
      if (m.value("k", "") == k) r.push_back(m);
    return r;
  }
  // Turns the event loop first, because a panel asked for in the step before may not be on the
  // navigator yet. With two routes or fewer nothing lies above the match, and the cast gives null
  // if the top route holds some other content.
  PainelConfigPartida* painel() {
    apoio::girar(20ms);
    return nav.rotas().size() > 2 ? qobject_cast<PainelConfigPartida*>(nav.topo()->conteudo()) : nullptr;
  }
  // Clicks the panel's control of that name; a missing control fails the test.
  void tocarNo(const char* nome) {
    QWidget* w = noPainel(nome);
    if (!w) {
      ADD_FAILURE() << "no " << nome;
      return;
    }
    apoio::tocar(w);
  }
  // The same for the buttons of a question, which are found by their label.
  void tocarBotao(const QString& rotulo) {
    BotaoVorane* b = botaoPergunta(rotulo);
    if (!b) {
      ADD_FAILURE() << "no button " << rotulo.toStdString();
      return;
    }
    apoio::tocar(b);
  }
  QWidget* noPainel(const char* nome) {
    PainelConfigPartida* p = painel();
    return p ? p->findChild<QWidget*>(QLatin1String(nome)) : nullptr;
  }
  // The button of the open question (or list) whose label is `rotulo`.
  BotaoVorane* botaoPergunta(const QString& rotulo) {
    apoio::girar(20ms);
    if (nav.rotas().size() < 3) return nullptr;
    // Searches the top route alone, so a button with the same label on a covered page is not
    // taken.
    for (BotaoVorane* b : nav.topo()->findChildren<BotaoVorane*>())
      if (b->params().rotulo == rotulo) return b;
    return nullptr;
  }
  // Whether the screen's route was closed, and with what.
  std::optional<std::optional<FimPartida>> resultado() {
    // Two levels of optional: the outer one is empty while the screen is open, the inner one is
    // empty when it closed without a result. The finished task is moved out, so the result can be
    // read once for each screen.
    apoio::girar(30ms);
    if (!rota || !rota->isReady()) return std::nullopt;
    return apoio::executar(std::move(*rota));
  }
};

// ---- Gamepad ----

TEST_F(JogoTelaControle, PrimeiroPadAlemDaZonaMortaDonoAteDesconectar) {
  JogoTela& tela = montar();
  ASSERT_EQ(plugins.controle->ouvintes(), 1u);
  eixo("p1", EixoControle::esqX, 0.18);  // inside the dead zone: claims nothing
  EXPECT_FALSE(A::gamepadAtivo(tela));
  // Pushed beyond the dead zone, the stick makes its pad the owner; until the disconnection the
  // input of other pads is ignored.
  eixo("p2", EixoControle::esqX, 0.5);
  EXPECT_EQ(A::gamepadAtivo(tela), QStringLiteral("p2"));
  clique("p1", BotaoControle::a);  // the other pad is ignored
  EXPECT_TRUE(casts("s1").empty());
  plugins.controle->desconectar(QStringLiteral("p1"));  // not the owner: nothing changes
  EXPECT_EQ(A::gamepadAtivo(tela), QStringLiteral("p2"));
  // The owner's stick position also survives the disconnection of the other pad.
  EXPECT_EQ(A::analogicoEsq(tela).x, 0.5);

  // The owner's disconnection drops its input and frees the ownership.
  plugins.controle->desconectar(QStringLiteral("p2"));
  EXPECT_FALSE(A::gamepadAtivo(tela));
  EXPECT_EQ(A::analogicoEsq(tela), V2{});
  clique("p1", BotaoControle::a);
  // The press that claims the free pad is also played: the cast counted next is this one, as the
  // earlier press from "p1" was ignored.
  EXPECT_EQ(A::gamepadAtivo(tela), QStringLiteral("p1"));
  EXPECT_EQ(casts("s1").size(), 1u);

  // The plugin's errors leave the subscription in place.
  plugins.controle->erro(QStringLiteral("sem SDL"));
  EXPECT_EQ(plugins.controle->ouvintes(), 1u);
  tela.close();
}

TEST_F(JogoTelaControle, BotoesNaSubidaGatilhoPorCruzamentoEMiraDoAnalogico) {
  JogoTela& tela = montar();
  botao("p", BotaoControle::a, 1.0);
  botao("p", BotaoControle::a, 0.0);  // the release does nothing
  EXPECT_EQ(casts("s1").size(), 1u);
  // Pushed right, the right stick aims 900 ahead of the shown position.
  eixo("p", EixoControle::dirX, 1.0);
  clique("p", BotaoControle::x);
  ASSERT_EQ(casts("s2").size(), 1u);
  // The aim is sent rounded to whole units, hence the rounding here and the tolerance of 1.
  EXPECT_NEAR(casts("s2")[0]["ax"].get<double>(), std::round(estado->mostradoX + 900), 1.0);
  EXPECT_NEAR(casts("s2")[0]["ay"].get<double>(), std::round(estado->mostradoY), 1.0);

  // The trigger attacks on each crossing of 0.5 upwards, as an axis or as a button.
  for (double v : {0.6, 0.8, 0.4, 0.7}) eixo("p", EixoControle::gatilhoDir, v);
  // Of 0.6, 0.8, 0.4 and 0.7, the first crosses upwards, the second is already above, the third
  // falls back below and the fourth crosses again: two attacks.
  EXPECT_EQ(casts("atk").size(), 2u);
  // Back below 0.5, so that the button press that follows counts as a new crossing.
  eixo("p", EixoControle::gatilhoDir, 0);
  clique("p", BotaoControle::gatilhoDir);
  EXPECT_EQ(casts("atk").size(), 3u);

  clique("p", BotaoControle::y);
  EXPECT_EQ(casts("ult").size(), 1u);
  tela.close();
}

TEST_F(JogoTelaControle, AnalogicoEsquerdoAndaETomaAOrdemDoClique) {
  JogoTela& tela = montar();
  // A right click 300 below the hero gives a walking order, which the stick must then replace.
  QTest::mousePress(A::mundo(tela), Qt::RightButton, {}, A::telaDe(tela, inicio + V2(0, 300)).toPoint());
  ASSERT_TRUE(A::destino(tela));
  eixo("p", EixoControle::esqX, -1.0);
  eixo("p", EixoControle::esqY, 1.0);  // up on the pad: up on the screen
  // The stick acts when a frame is run, so the order is checked after one.
  quadro();
  EXPECT_FALSE(A::destino(tela));
  EXPECT_LT(A::eixo(tela).x, 0);
  // The pad reports up as positive while y grows downwards on the screen, so the sign is turned
  // round on the way.
  EXPECT_LT(A::eixo(tela).y, 0);
  tela.close();
}

TEST_F(JogoTelaControle, VoltarEIniciarFuncionamComAJogadaBloqueada) {
  JogoTela& tela = montar();
  clique("p", BotaoControle::voltar);
  EXPECT_TRUE(A::placarAberto(tela));
  clique("p", BotaoControle::a);  // play is refused under the scoreboard
  EXPECT_TRUE(casts("s1").empty());
  clique("p", BotaoControle::voltar);
  EXPECT_FALSE(A::placarAberto(tela));

  // The shop clears the input but keeps the pad's ownership; Start closes it before any menu.
  eixo("p", EixoControle::esqX, 1.0);
  clique("p", BotaoControle::cruzEsq);
  EXPECT_TRUE(A::lojaAberta(tela));
  EXPECT_EQ(A::analogicoEsq(tela), V2{});
  EXPECT_EQ(A::gamepadAtivo(tela), QStringLiteral("p"));
  clique("outro", BotaoControle::iniciar);  // not the owner
  EXPECT_TRUE(A::lojaAberta(tela));
  clique("p", BotaoControle::iniciar);
  EXPECT_FALSE(A::lojaAberta(tela));
  EXPECT_FALSE(A::menuAberto(tela));
  // With the shop closed by the first press, this second one opens the menu.
  clique("p", BotaoControle::iniciar);
  EXPECT_TRUE(A::menuAberto(tela));
  ASSERT_NE(painel(), nullptr);
  tocarNo("cp_continuar");
  ASSERT_TRUE(apoio::esperarAte([&] { return !A::menuAberto(tela); }));
  // The panel's route is gone, leaving the base page and the match, and the frame ticker runs
  // again.
  EXPECT_EQ(nav.rotas().size(), 2u);
  EXPECT_TRUE(ticker->ativo());
}

TEST_F(JogoTelaControle, TeclasJogamSemCliqueAoAbrirDepoisDoMenuEDosPaineis) {
  JogoTela& tela = montar();
  // The keys go to the window and from there to the focused widget, so the window has to be active
  // first.
  nav.activateWindow();
  apoio::girar(10ms);
  // Keys typed at the window, delivered as the platform does: to what holds the focus.
  const auto teclar = [&](Qt::Key k) { QTest::keyClick(nav.windowHandle(), k); };
  EXPECT_EQ(nav.focusWidget(), &tela);
  teclar(Qt::Key_Escape);  // no click into the world first
  EXPECT_TRUE(A::menuAberto(tela));
  ASSERT_NE(painel(), nullptr);
  tocarNo("cp_continuar");
  ASSERT_TRUE(apoio::esperarAte([&] { return !A::menuAberto(tela); }));
  EXPECT_EQ(nav.focusWidget(), &tela);  // the settings panel had the keyboard

  teclar(Qt::Key_P);
  ASSERT_TRUE(A::lojaAberta(tela));
  ASSERT_NE(A::hud(tela)->loja(), nullptr);
  auto* noPainel = A::hud(tela)->loja()->findChild<BotaoVorane*>();
  ASSERT_NE(noPainel, nullptr);
  noPainel->setFocus(Qt::MouseFocusReason);  // a click on the shop's controls takes the focus
  // The key reaches the screen although a shop button has the focus. Closing the shop must also
  // give the focus back, or the keys after it would go astray.
  teclar(Qt::Key_Escape);
  EXPECT_FALSE(A::lojaAberta(tela));
  EXPECT_EQ(nav.focusWidget(), &tela);
  teclar(Qt::Key_C);
  EXPECT_TRUE(A::placarAberto(tela));
  teclar(Qt::Key_Escape);
  EXPECT_FALSE(A::placarAberto(tela));
  EXPECT_EQ(nav.focusWidget(), &tela);
  teclar(Qt::Key_A);
  // The attack shows that play is accepted again after the shop and the scoreboard have closed.
  EXPECT_EQ(casts("atk").size(), 1u);
}

TEST_F(JogoTelaControle, IniciarDoEspectadorSaiSemResultado) {
  novoEstado();
  meuHeroiEm(2000, 1000);
  montar(true, /*observador*/ true);
  clique("p", BotaoControle::iniciar);
  const auto r = resultado();
  // The outer optional is filled because the route closed; the inner one is empty, as a spectator
  // has no result to bring back.
  ASSERT_TRUE(r);
  EXPECT_EQ(*r, std::nullopt);
  EXPECT_TRUE(comandos().empty());
}

// ---- Pause menu ----

TEST_F(JogoTelaControle, PartidaLocalParadaComOMenuAbertoEPausaAnteriorMantida) {
  // At 200 times the normal speed, the local match gets past its first second in a few
  // milliseconds.
  apoio::RelogioAcelerado relogio(200);
  ArenaDef arena = arenas::arenaPorId("vale");
  std::vector<JogadorCfg> r(2);
  r[0] = {.slot = 0, .time = 0, .nome = "Ana", .heroi = "aegis"};
  r[1] = {.slot = 5, .time = 1, .nome = "IA", .heroi = "mirel", .bot = true};
  FonteLocal local(std::make_unique<Partida>(arena, true, Balanceamento{}, r, "classica", true, true, true, 7, false,
                                             OpcoesPartida{.treino = true}),
                   kRoster, relogio);
  novoEstado();
  // The screen reads from the local source here, so its messages are wired to the client state by
  // hand.
  QObject::connect(&local, &FontePartida::mensagens, estado.get(), &EstadoCliente::receber);
  JogoTela& tela = montar(false, false, false, &local);
  // The match must be seen running first; otherwise a clock that stands still under the menu would
  // prove nothing.
  ASSERT_TRUE(apoio::esperarAte([&] { return local.partida().tempo > 1; }));

  // The menu must put back the pause state it found, so both are tried: a match paused earlier
  // stays paused after closing.
  for (bool pausadaAntes : {false, true}) {
    SCOPED_TRACE(pausadaAntes);
    local.pausado = pausadaAntes;
    A::menu(tela);
    A::menu(tela);  // a second open changes nothing
    ASSERT_NE(painel(), nullptr);
    EXPECT_EQ(nav.rotas().size(), 3u);
    EXPECT_TRUE(local.pausado);
    EXPECT_FALSE(ticker->ativo());
    const double tempo = local.partida().tempo;
    apoio::girar(60ms);
    // In these 60 ms the sped-up clock would have let about 12 s of the match go by.
    EXPECT_EQ(local.partida().tempo, tempo);
    tocarNo("cp_continuar");
    ASSERT_TRUE(apoio::esperarAte([&] { return !A::menuAberto(tela); }));
    EXPECT_EQ(local.pausado, pausadaAntes);
    EXPECT_TRUE(ticker->ativo());
  }
  // `local` ends with this test while the navigator lives on in the fixture, so the screen that
  // uses it is closed here first.
  tela.close();
  nav.fechar();
  apoio::girar(20ms);
}

TEST_F(JogoTelaControle, RendicaoSoDoLimiarEPerguntaFechadaNaoEnvia) {
  novoEstado();
  const double limiar = estado->arena.rendicaoApos;
  ASSERT_GT(limiar, 0);
  // The threshold is in seconds and the snapshot's time in milliseconds, so this one lies one
  // second short of it.
  estado->receber(retrato((limiar - 1) * 1000, Json::array({unidade(1, 2000, 1000, 0, 0)})));
  JogoTela& tela = montar();
  A::menu(tela);
  ASSERT_NE(painel(), nullptr);
  EXPECT_EQ(noPainel("cp_render"), nullptr);
  tocarNo("cp_continuar");
  ASSERT_TRUE(apoio::esperarAte([&] { return !A::menuAberto(tela); }));

  // Exactly at the threshold surrender is already offered; the menu is opened again to see it.
  estado->receber(retrato(limiar * 1000, Json::array({unidade(1, 2000, 1000, 0, 0)})));
  A::menu(tela);
  ASSERT_NE(noPainel("cp_render"), nullptr);
  tocarNo("cp_render");
  ASSERT_NE(botaoPergunta(QStringLiteral("SIM")), nullptr);
  // Escape goes to whatever holds the focus, or to the top route. It closes the question and the
  // menu without counting as a vote.
  QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : nav.topo(), Qt::Key_Escape);
  ASSERT_TRUE(apoio::esperarAte([&] { return !A::menuAberto(tela); }));
  EXPECT_TRUE(fonte.doTipo("render").empty());

  // Answered: the vote goes out.
  A::menu(tela);
  tocarNo("cp_render");
  tocarBotao(QStringLiteral("SIM"));
  ASSERT_TRUE(apoio::esperarAte([&] { return !A::menuAberto(tela); }));
  ASSERT_EQ(fonte.doTipo("render").size(), 1u);
  EXPECT_EQ(fonte.doTipo("render")[0]["voto"], true);

  // The autopilot choice (offered when the room allows it) sends its command at once.
  estado->pilotoAuto = true;
  A::menu(tela);
  tocarNo("cp_piloto");
  ASSERT_TRUE(apoio::esperarAte([&] { return !A::menuAberto(tela); }));
  ASSERT_EQ(fonte.doTipo("auto").size(), 1u);
  EXPECT_EQ(fonte.doTipo("auto")[0]["on"], true);
}

TEST_F(JogoTelaControle, AbandonarPerguntaSoOnlineForaDoLaboratorio) {
  struct Caso {
    // The first two choose how the screen is built, the last two are what is expected: whether a
    // question comes up, and whether leaving sends "sair_treino".
    bool online, laboratorio, pergunta, sairTreino;
  };
  for (const Caso c : {Caso{true, false, true, false}, Caso{false, false, false, false}, Caso{true, true, false, true}}) {
    SCOPED_TRACE(testing::Message() << "online " << c.online << " lab " << c.laboratorio);
    // The source and the task belong to the fixture and carry over from the row before, so both
    // are cleared.
    fonte.enviadas.clear();
    rota.reset();
    JogoTela& tela = montar(c.online, false, c.laboratorio);
    if (c.pergunta) {
      // "VOLTAR" returns to the match and sends nothing.
      A::menu(tela);
      tocarNo("cp_abandonar");
      ASSERT_NE(botaoPergunta(QStringLiteral("SAIR")), nullptr);
      tocarBotao(QStringLiteral("VOLTAR"));
      ASSERT_TRUE(apoio::esperarAte([&] { return !A::menuAberto(tela); }));
      // Empty here means that the route is still open: backing out of the question did not leave
      // the match.
      EXPECT_FALSE(resultado());
      EXPECT_TRUE(comandos().empty());
    }
    A::menu(tela);
    tocarNo("cp_abandonar");
    if (c.pergunta) tocarBotao(QStringLiteral("SAIR"));
    else EXPECT_EQ(botaoPergunta(QStringLiteral("SAIR")), nullptr);
    const auto r = resultado();
    ASSERT_TRUE(r);
    // Leaving does not decide the match, so the result names it but has no winner.
    EXPECT_EQ(*r, (FimPartida{.partidaId = QStringLiteral("p1"), .online = c.online, .venceu = std::nullopt, .treinoLocal = false}));
    EXPECT_EQ(fonte.doTipo("sair_treino").size(), c.sairTreino ? 1u : 0u);
    // The total is checked as well, so that no other command slips out with the exit.
    EXPECT_EQ(comandos().size(), c.sairTreino ? 1u : 0u);
  }
}

TEST_F(JogoTelaControle, TelaDesfeitaComAPerguntaAbertaNaoEnviaNemFecha) {
  JogoTela& tela = montar();
  A::menu(tela);
  tocarNo("cp_abandonar");
  BotaoVorane* sair = botaoPergunta(QStringLiteral("SAIR"));
  ASSERT_NE(sair, nullptr);
  // The question belongs to the navigator and not to the screen, so its button is expected to
  // outlive the screen; the guarded pointer turns null if it does not.
  QPointer<BotaoVorane> guarda(sair);
  // Destroyed directly, without closing its route, while the question still waits for an answer.
  delete &tela;
  t = nullptr;
  ASSERT_TRUE(guarda);
  apoio::tocar(guarda);
  apoio::girar(30ms);
  EXPECT_TRUE(comandos().empty());
  // The late answer must not reach the destroyed screen: it sends nothing and does not finish the
  // route.
  EXPECT_FALSE(rota->isReady());
}

// ---- Training tools ----

TEST_F(JogoTelaControle, FerramentasDeTreinoEnviamLaboratorioESoInstantaneaAlterna) {
  JogoTela& tela = montar(true, false, /*laboratorio*/ true);
  const ElementoHud* b = A::hud(tela)->camada()->elemento(QStringLiteral("ferramentas_treino"));
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->nome, QStringLiteral("Ferramentas de treino"));
  // Opens the list, checks the mark on the last entry and picks one. The element is looked up on
  // each call instead of being kept from an earlier one. Picking closes the list, since the next
  // call expects three routes again.
  auto escolher = [&](int indice, bool marcadaEsperada) {
    const ElementoHud* el = A::hud(tela)->camada()->elemento(QStringLiteral("ferramentas_treino"));
    ASSERT_NE(el, nullptr);
    el->toque(el->ret.center());
    apoio::girar(30ms);
    ASSERT_EQ(nav.rotas().size(), 3u);
    const auto itens = nav.topo()->findChildren<ItemMenuVorane*>();
    ASSERT_EQ(itens.size(), 6);
    // The mark shows the state before this choice: unset for the first pick of the last entry, set
    // for the second.
    EXPECT_EQ(itens[5]->atual(), marcadaEsperada);
    apoio::tocar(itens[indice]);
    apoio::girar(30ms);
  };
  escolher(2, false);  // "ouro"
  escolher(2, false);
  escolher(5, false);  // "instantanea" on
  escolher(5, true);   // and off
  const std::vector<Json> l = fonte.doTipo("laboratorio");
  ASSERT_EQ(l.size(), 4u);
  EXPECT_EQ(l[0]["acao"], "ouro");
  // Gold is a single action, so both of its commands say `false`; the instant tool alternates
  // between `true` and `false`.
  EXPECT_EQ(l[0]["ligada"], false);
  EXPECT_EQ(l[1]["ligada"], false);
  EXPECT_EQ(l[2]["acao"], "instantanea");
  EXPECT_EQ(l[2]["ligada"], true);
  EXPECT_EQ(l[3]["ligada"], false);
  EXPECT_FALSE(A::recargaInstantanea(tela));
  EXPECT_FALSE(A::menuAberto(tela));  // the tools list does not suspend the match
}

TEST_F(JogoTelaControle, FerramentasSoNoLaboratorioSemObservadorEAntesDoFim) {
  struct Caso {
    bool laboratorio, observador, fim, botao;
  };
  for (const Caso c : {Caso{false, false, false, false}, Caso{true, true, false, false}, Caso{true, false, true, false},
                       Caso{true, false, false, true}}) {
    SCOPED_TRACE(testing::Message() << c.laboratorio << c.observador << c.fim);
    // Dropped so that `montar()` builds a new state; an ended match would otherwise carry over
    // into the next row.
    estado.reset();
    rota.reset();
    JogoTela& tela = montar(true, c.observador, c.laboratorio);
    // The end arrives after the screen has been built, so the button has to go away at the next
    // update of the HUD.
    if (c.fim) estado->receber({{"t", "fim"}, {"vencedor", 0}});
    A::hud(tela)->atualizar();
    EXPECT_EQ(A::hud(tela)->camada()->elemento(QStringLiteral("ferramentas_treino")) != nullptr, c.botao);
    // The screen refers to the state, so it is closed before the next row throws that state away.
    nav.fechar();
    apoio::girar(20ms);
  }
}

}  // namespace
