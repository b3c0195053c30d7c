/*
 * Drives the replay viewer from download to closing over a recording made by running a real match
 * simulation, with the server, the art reader, the clock and the frame ticker replaced. The
 * fixture puts those replacements in static hooks before a screen opens, and closes the screen
 * before taking them out. A typical test scripts an answer, pushes the screen and waits for its
 * view to become "jogo" or "erro". It then acts through the panel's controls and reads the effect
 * from the playback source, the client state and the match screen, the last two being replaced
 * whenever the view changes.
 */
#include "src/telas/resultados/replay.hpp"

#include "apoio/ambiente_jogo.hpp"
#include "apoio/avisos_falsos.hpp"
#include "apoio/relogio_acelerado.hpp"
#include "apoio/tarefas.hpp"
#include "apoio/telas.hpp"
#include "apoio/ticker_manual.hpp"
#include "dados/arenas.hpp"
#include "dados/herois.hpp"
#include "partida.hpp"
#include "src/l10n/textos.hpp"
#include "src/partida/estado_cliente.hpp"
#include "src/partida/fonte_replay.hpp"
#include "src/partida/mundo/arte_partida.hpp"
#include "src/partida/mundo/mundo_pintor_cena.hpp"
#include "src/partida/tela/jogo_tela.hpp"
#include "src/servicos/ciclo_de_vida.hpp"
#include "ui/kit/animacoes.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/controles.hpp"
#include "ui/kit/navegador.hpp"
#include "ui/kit/tema.hpp"
#include "ui/pintura/rasterizar.hpp"

#include <QLocale>

#include <qcoro/qcorotimer.h>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using namespace std::chrono_literals;
using apoio::esperarAte;

// The header of the page shown (a replaced page waits hidden for its deletion).
CabecalhoPainel* cabecalhoMostradoReplayTela(QWidget& tela) {
  // isVisibleTo asks about the chain up to the screen, so it works even when the window itself is
  // not shown. The result is null when no header qualifies.
  for (CabecalhoPainel* c : tela.findChildren<CabecalhoPainel*>())
    if (c->isVisibleTo(&tela)) return c;
  return nullptr;
}
using apoio::Resposta;

// A 3 v 3 match on the vale as the server records it: the human in slot 0 moves and casts, the
// other five are bots. 600 steps (40 s), ended as abandoned.
Json gravarReplayTela(const char* versao = "2.0.5") {
  // The recording holds settings and inputs, not positions, so the seed written into it must be
  // the one that the arena and the match ran with.
  constexpr int64_t semente = 5151;
  std::vector<JogadorCfg> roster;
  Json jogadores = Json::array();
  for (int i = 0; i < 6; ++i) {
    // Slots 0 to 2 form team 0 and slots 3 to 5 team 1. Heroes are taken three apart, at table
    // indexes 1, 4, 7, 10, 13 and 16, and the tests below find a slot's hero by the same i * 3 +
    // 1.
    JogadorCfg j{.slot = i,
                 .time = i / 3,
                 .nome = "j" + std::to_string(i),
                 .heroi = std::string(herois::tabelaHerois[static_cast<size_t>(i * 3 + 1)].id),
                 .rota = std::array<const char*, 3>{"top", "meio", "bot"}[i % 3],
                 .bot = i != 0};
    roster.push_back(j);
    jogadores.push_back({{"slot", j.slot}, {"time", j.time}, {"heroi", j.heroi}, {"skin", i % 2}, {"bot", j.bot}, {"rota", j.rota}});
  }
  // The rules given here and the rule keys in the returned object describe the same match, so
  // change them together.
  Partida p(arenas::arenaDaPartida("vale", false, false, false, semente), true, Balanceamento{}, roster, "classica", true, true, true,
            semente, true, OpcoesPartida{});
  Json log = Json::array();
  // The inputs have their own fixed seed, so they are the same on each run and do not draw from
  // the match's random numbers.
  Sorteio s(9);
  int q = 0;
  while (p.tick < 600 && !p.vencedor) {
    if (s.inteiro(4) == 0) {
      Json c = {{"t", "in"}, {"mx", s.entre(-1, 1)}, {"my", s.entre(-1, 1)}, {"q", ++q}};
      // An entry is [tick, slot, message]. The tick is read before the step, so it names the step
      // that consumes this input; logging it after passo would shift the playback by one.
      log.push_back(Json::array({p.tick, 0, c}));
      p.entrada(0, c);
    }
    p.passo();
  }
  // No player sent this entry, so -1 stands in the slot's place. Its tick equals total_ticks, also
  // when a winner ends the loop before 600.
  log.push_back(Json::array({p.tick, -1, {{"t", "fim_abandono"}}}));
  return {{"formato", 2},         {"versao_sim", versao}, {"total_ticks", p.tick}, {"jogadores", jogadores},
          {"arena", "vale"},      {"seed", semente},      {"modo", "classica"},    {"evolucao", true},
          {"arvore_itens", true}, {"regras_191", true},   {"regras_200", true},    {"regras_205", true},
          {"taticas", true},      {"balanceamento", Json::object()}, {"entradas", std::move(log)}};
}

const Json& gravacaoReplayTela() {
  // The match is simulated once, at the first use, and shared by the tests. Those that need a
  // damaged recording change a copy.
  static const Json g = gravarReplayTela();
  return g;
}

// The download's answer: slot 2 has no name, slot 1's name arrives as a number.
Json resposta(Json replay = gravacaoReplayTela()) {
  // The move empties the by-value parameter, not the shared recording, which was copied into it.
  return {{"replay", std::move(replay)},
          {"nomes", Json::array({{{"slot", 0}, {"nome", "Ana"}}, {{"slot", 1}, {"nome", 77}}, {{"slot", 3}, {"nome", "Rui"}},
                                 {{"slot", 4}, {"nome", "Bia"}}, {{"slot", 5}, {"nome", "Caio"}}})}};
}

// Calls a copy of a control's callback, as the controls themselves do: the panel redefines
// the control while the callback runs.
template <typename F, typename V>
void chamarReplayTela(const F& f, V v) {
  const F copia = f;
  copia(v);
}

class Replay : public ::testing::Test {
protected:
  Replay() {
    CenaArena::_redefinir();
    // Drawing work is answered at once with an empty image, so no picture is produced in the
    // background and none arrives late.
    pintura::Rasterizador::executor = [](QObject*, pintura::Rasterizador::Trabalho, pintura::Rasterizador::Entrega e) { e(QImage()); };
    animacoes::definirDesligadas(true);
    ArtePartida::_redefinir();
    ArtePartida::ler = [this](QString caminho) -> QCoro::Task<QByteArray> {
      // The path is noted before the wait, so a test can see that art loading has begun while it
      // is still held.
      lidos.push_back(caminho);
      while (segurarArte) co_await QCoro::sleepFor(2ms);
      // Each read ends in an exception, so a test that reaches playback also shows that the viewer
      // works without its art.
      throw std::runtime_error("sem arte no teste");
    };
    JogoTela::fabricaTicker = apoio::TickerManual::fabrica(&ticker);
    TelaReplay::relogio = &relogio;
    CicloDeVida::instancia().definir(EstadoCiclo::retomado);
    nav.resize(1280, 720);
    // A page of another type lies under the viewer. After the viewer closes, tela() finds this
    // page on top and gives null.
    [[maybe_unused]] auto base = nav.empurrar(componentes::rota(new TelaProvisoria(QStringLiteral("Resultado")), {.animar = false}));
  }
  ~Replay() override {
    // The order matters: close the viewer, let the event loop delete it, and then clear the hooks.
    // They point at members of this fixture, and a screen still running would use them after they
    // are gone.
    if (tela()) nav.fechar();
    apoio::girar(5ms);
    CicloDeVida::instancia().definir(EstadoCiclo::retomado);
    TelaReplay::relogio = nullptr;
    JogoTela::fabricaTicker = {};
    ArtePartida::ler = {};
    ArtePartida::_redefinir();
    pintura::Rasterizador::executor = nullptr;
    CenaArena::_redefinir();
    animacoes::definirDesligadas(std::nullopt);
  }

  void abrir(const QString& id = QStringLiteral("p1")) {
    [[maybe_unused]] auto r = nav.empurrar(componentes::rota(new TelaReplay(amb.jogo, id), {.animar = false}));
    // A failed ASSERT leaves just this helper, not the test that called it.
    ASSERT_NE(tela(), nullptr);
  }
  // Opens the viewer over the usual answer and waits for playback.
  void abrirTocando() {
    amb.servidor.responder("GET", "/partidas/p1/replay", Resposta::json(200, resposta()));
    abrir();
    ASSERT_TRUE(esperarAte([&] { return tela()->vista() == "jogo"; })) << tela()->vista().toStdString();
  }
  // Null when the stack is empty or another page is on top, so code after nav.fechar() must not
  // use the result unchecked.
  TelaReplay* tela() const {
    Rota* topo = nav.topo();
    return topo ? qobject_cast<TelaReplay*>(topo->conteudo()) : nullptr;
  }
  // The source and the panel are dereferenced unchecked: call these two once the view has reached
  // "jogo", since a loading or failed screen has no source.
  FonteReplay& fonte() const { return *tela()->fonte(); }
  PainelReplay& painel() const { return *tela()->painel(); }
  QString textoErro() const {
    auto* e = tela()->findChild<EstadoErro*>();
    return e ? e->texto() : QString();
  }

  apoio::AmbienteJogo amb;
  // Ten times real speed, so the 40 s recording would play in about 4 s. It is declared before nav
  // and therefore outlives the pages that read it.
  apoio::RelogioAcelerado relogio{10};
  Navegador nav;
  apoio::TickerManual* ticker = nullptr;
  std::vector<QString> lidos;
  bool segurarArte = false;
};

TEST_F(Replay, CarregaEToca) {
  // The counter is static and keeps its value between tests, so it is compared with its value
  // before the screen opened.
  const int antes = TelaReplay::fontesCriadas;
  abrirTocando();
  EXPECT_EQ(TelaReplay::fontesCriadas, antes + 1);
  const auto& pedidos = amb.servidor.pedidos();
  ASSERT_EQ(pedidos.size(), 1u);
  EXPECT_EQ(pedidos[0].metodo, "GET");
  // Playback starts at once, unpaused, at speed 1, following the first recorded player.
  EXPECT_LT(fonte().segundos(), 2.0);
  EXPECT_FALSE(fonte().pausado());
  EXPECT_EQ(fonte().velocidade(), 1.0);
  EXPECT_EQ(fonte().slot(), 0);
  ASSERT_NE(tela()->estadoCliente(), nullptr);
  EXPECT_EQ(tela()->estadoCliente()->slot, 0);
  EXPECT_EQ(tela()->estadoCliente()->time, 0);
  // The source gives each view a generation number; equal numbers mean that the screen shows the
  // current one.
  EXPECT_EQ(tela()->geracaoMostrada(), fonte().geracaoVista());
  ASSERT_NE(tela()->jogoTela(), nullptr);
  // The match screen is the one used for play, here as an observer and offline, with the replay
  // panel laid over it.
  EXPECT_TRUE(tela()->jogoTela()->observador);
  EXPECT_FALSE(tela()->jogoTela()->online);
  EXPECT_EQ(tela()->jogoTela()->partidaId, "p1");
  EXPECT_EQ(tela()->jogoTela()->heroi, QString::fromUtf8(herois::tabelaHerois[1].id));
  EXPECT_EQ(tela()->jogoTela()->overlay, tela()->painel());
  // Names: as text, and "—" for the slot the table lacks; the client state's roster has them too.
  const auto& js = tela()->jogadores();
  ASSERT_EQ(js.size(), 6u);
  EXPECT_EQ(js[0]["nome"], "Ana");
  EXPECT_EQ(js[1]["nome"], "77");
  EXPECT_EQ(js[2]["nome"], "\u2014");
  EXPECT_EQ(tela()->estadoCliente()->roster[2]["nome"], "\u2014");
  EXPECT_EQ(tela()->nomes().at(1), "77");
  // The follow selector: name · hero · IA for bots, in list order.
  const auto& opcoes = painel().seguir()->params().opcoes;
  ASSERT_EQ(opcoes.size(), 6u);
  const QString lingua = tela()->lingua();
  // Repeats the recording's choice of heroes and uses the screen's own language, so the expected
  // names hold in whatever locale the test runs.
  const auto nomeHeroi = [&](size_t i) { return QString::fromUtf8(herois::tabelaHerois[i * 3 + 1].nome.em(lingua.toStdString())); };
  EXPECT_EQ(opcoes[0].second, "Ana \u00B7 " + nomeHeroi(0));
  EXPECT_EQ(opcoes[2].second, "\u2014 \u00B7 " + nomeHeroi(2) + " \u00B7 IA");
  EXPECT_EQ(opcoes[3].first, 3);
  // No stored quality: the art is prepared for level 1, and the heroes' art was asked for.
  EXPECT_EQ(ArtePartida::nivelTextura(), 1);
  // This is the hero of slot 1, who is not being followed: art is needed for all players, not just
  // the one on view.
  const QString heroi = QString::fromUtf8(herois::tabelaHerois[4].id);
  EXPECT_TRUE(std::any_of(lidos.begin(), lidos.end(), [&](const QString& c) { return c.contains(heroi); }));
  // It plays on.
  const double t0 = fonte().segundos();
  ASSERT_TRUE(esperarAte([&] { return fonte().segundos() > t0 + 1; }));
  EXPECT_TRUE(painel().tempo()->texto().endsWith(" / " + Textos::duracao(fonte().duracao())));
}

TEST_F(Replay, QualidadeGuardadaEIdCodificado) {
  amb.preferencias.gravar(QStringLiteral("vq_qualidade"), QStringLiteral("2"));
  // The texture level is static, so it is reset after the preference is written, and the 2 below
  // has to come from the preference.
  ArtePartida::_redefinir();
  // The default answer serves any path, so a wrongly encoded id shows up below as a difference
  // between paths, not as a failed load.
  amb.servidor.padrao = Resposta::json(200, resposta());
  abrir(QStringLiteral("a/b c"));
  ASSERT_TRUE(esperarAte([&] { return tela()->vista() == "jogo"; }));
  // An unencoded slash would split the id into two path segments.
  EXPECT_EQ(amb.servidor.pedidos().at(0).caminho, "/partidas/a%2Fb%20c/replay");
  EXPECT_EQ(ArtePartida::nivelTextura(), 2);
}

TEST_F(Replay, PausaETocaEDeFundo) {
  abrirTocando();
  const Textos tx(tela()->lingua());
  // The label names what a tap will do, so it says pause while the replay is playing.
  EXPECT_EQ(painel().rotuloTocar(), tx.t("replay_pausar"));
  painel().tocarPausar()->tocar();
  EXPECT_TRUE(fonte().pausado());
  EXPECT_EQ(painel().rotuloTocar(), tx.t("replay_reproduzir"));
  EXPECT_EQ(painel().tocarPausar()->glifo(), Gx::tocar);
  const double parado = fonte().segundos();
  // These 80 ms would be 0.8 s of replay if the source were still running, so the exact comparison
  // is meaningful.
  apoio::girar(80ms);
  EXPECT_EQ(fonte().segundos(), parado);
  painel().tocarPausar()->tocar();
  EXPECT_FALSE(fonte().pausado());
  ASSERT_TRUE(esperarAte([&] { return fonte().segundos() > parado; }));

  // The background pauses; the foreground does not resume.
  CicloDeVida::instancia().definir(EstadoCiclo::oculto);
  EXPECT_TRUE(fonte().pausado());
  CicloDeVida::instancia().definir(EstadoCiclo::retomado);
  // Time for a late resume to happen, if coming to the foreground caused one.
  apoio::girar(30ms);
  EXPECT_TRUE(fonte().pausado());
}

TEST_F(Replay, ArrastarEBuscar) {
  abrirTocando();
  // Paused first, so that the position can be compared exactly after the drag.
  fonte().pausar(true);
  const double antes = fonte().segundos();
  EstadoCliente* estadoAntes = tela()->estadoCliente();
  JogoTela* jogoAntes = tela()->jogoTela();
  const int geracao = fonte().geracaoVista();
  // Dragging moves only the shown value.
  chamarReplayTela(painel().deslizante()->params().aoMudar, 33.0);
  EXPECT_EQ(tela()->valorArrastado(), 33.0);
  EXPECT_DOUBLE_EQ(painel().deslizante()->params().valor, 33.0);
  EXPECT_FALSE(fonte().buscando());
  EXPECT_EQ(fonte().segundos(), antes);
  // Release seeks; meanwhile play and the slider are off, the spinner shows, speed and follow work.
  chamarReplayTela(painel().deslizante()->params().aoFinalizar, 33.0);
  // The dragged value is dropped on release; kept, it would go on hiding the real position.
  EXPECT_FALSE(tela()->valorArrastado());
  // Read with no turn of the event loop in between, so the seek must be marked as running before
  // the callback returns. That leaves no moment in which a second drag could start another.
  ASSERT_TRUE(fonte().buscando());
  EXPECT_FALSE(painel().tocarPausar()->ativo());
  EXPECT_FALSE(painel().deslizante()->ativo());
  EXPECT_FALSE(painel().giro()->isHidden());
  // The callback is tested for being set, as an empty one would leave the control dead during the
  // seek.
  ASSERT_TRUE(painel().velocidade()->params().aoMudar);
  chamarReplayTela(painel().velocidade()->params().aoMudar, 2.0);
  EXPECT_EQ(fonte().velocidade(), 2.0);
  EXPECT_EQ(painel().velocidade()->params().valor, 2.0);
  EXPECT_TRUE(painel().seguir()->params().aoMudar);
  apoio::salvarTela(*tela(), "replay", "buscando");
  // After the seek: the position, a fresh client state and match screen for the new view.
  ASSERT_TRUE(esperarAte([&] { return !fonte().buscando(); }));
  // 600 steps make 40 s, or 15 steps a second, so 0.2 s allows a difference of three steps.
  EXPECT_NEAR(fonte().segundos(), 33.0, 0.2);
  EXPECT_NE(fonte().geracaoVista(), geracao);
  EXPECT_EQ(tela()->geracaoMostrada(), fonte().geracaoVista());
  // A jump makes the old snapshots useless, so the client state and its match screen are replaced,
  // not updated.
  EXPECT_NE(tela()->estadoCliente(), estadoAntes);
  EXPECT_NE(tela()->jogoTela(), jogoAntes);
  EXPECT_TRUE(painel().tocarPausar()->ativo());
  EXPECT_TRUE(painel().deslizante()->ativo());
  EXPECT_TRUE(painel().giro()->isHidden());
  // The new client state got the first snapshot of the new view.
  ASSERT_TRUE(esperarAte([&] { return !tela()->estadoCliente()->quadros.empty(); }));
  EXPECT_NEAR(tela()->estadoCliente()->tempoPartidaS(), 33.0, 0.2);
}

TEST_F(Replay, SeguirOutroJogador) {
  abrirTocando();
  // Moves away from the start, so that a change of player that began again at 0 would fail the
  // position check below.
  ASSERT_TRUE(esperarAte([&] { return fonte().segundos() > 1; }));
  fonte().pausar(true);
  const double posicao = fonte().segundos();
  EstadoCliente* estadoAntes = tela()->estadoCliente();
  JogoTela* jogoAntes = tela()->jogoTela();
  chamarReplayTela(painel().seguir()->params().aoMudar, 4);
  EXPECT_EQ(fonte().slot(), 4);
  ASSERT_NE(tela()->estadoCliente(), estadoAntes);
  EXPECT_EQ(tela()->estadoCliente()->slot, 4);
  // Slot 4 is in team 4 / 3 = 1, and its hero is at table index 4 * 3 + 1 = 13.
  EXPECT_EQ(tela()->estadoCliente()->time, 1);
  EXPECT_NE(tela()->jogoTela(), jogoAntes);
  EXPECT_EQ(tela()->jogoTela()->heroi, QString::fromUtf8(herois::tabelaHerois[13].id));
  EXPECT_EQ(painel().seguir()->params().valor, 4);
  // The position may move on but not back: changing the player must not restart the replay.
  EXPECT_GE(fonte().segundos(), posicao);
  // The old screen and state go once the event loop turns.
  QPointer<JogoTela> velho(jogoAntes);
  // The pointer to the old screen could still be wrapped because nothing has turned the event loop
  // since the change, and deletion waits for that turn.
  ASSERT_TRUE(esperarAte([&] { return velho.isNull(); }));
}

TEST_F(Replay, NoFimTocarRecomeca) {
  abrirTocando();
  apoio::executar(fonte().pular(fonte().duracao()));
  ASSERT_TRUE(esperarAte([&] { return fonte().terminou(); }));
  const Textos tx(tela()->lingua());
  EXPECT_EQ(painel().rotuloTocar(), tx.t("replay_reproduzir"));
  // At the end both halves of the text must be the full duration, with no step missing through
  // rounding.
  EXPECT_EQ(painel().tempo()->texto(), Textos::duracao(fonte().duracao()) + " / " + Textos::duracao(fonte().duracao()));
  apoio::salvarTela(*tela(), "replay", "fim");
  painel().tocarPausar()->tocar();
  // Starting again is itself a seek, so all three conditions must hold together. The limit of 5 s,
  // in place of 0, leaves room for playback that has already moved on.
  ASSERT_TRUE(esperarAte([&] { return !fonte().buscando() && !fonte().terminou() && fonte().segundos() < 5; }));
  EXPECT_FALSE(fonte().pausado());
  EXPECT_EQ(painel().rotuloTocar(), tx.t("replay_pausar"));
}

struct CasoErroReplayTela {
  const char* nome;
  // A function, so that an answer is built just when its case runs; the version case simulates a
  // whole match.
  std::function<Resposta()> resposta;
  const char* chave;
};

TEST_F(Replay, Erros) {
  Json semJogadores = gravacaoReplayTela();
  semJogadores["jogadores"] = Json::array();
  Json jogadoresTexto = gravacaoReplayTela();
  jogadoresTexto["jogadores"] = "nada";
  Json semCampo = gravacaoReplayTela();
  semCampo.erase("jogadores");
  // The first case downloads well and is refused for its version. The coded replies and the
  // dropped connection have texts of their own, while a reply with a bad shape gets the generic
  // one.
  const std::vector<CasoErroReplayTela> casos{
      {"versao", [] { return Resposta::json(200, resposta(gravarReplayTela("1.9.0"))); }, "e_replay_versao"},
      {"expirado", [] { return Resposta::json(410, {{"codigo", "replay_expirado"}}); }, "e_replay_expirado"},
      {"pendente", [] { return Resposta::json(409, {{"codigo", "replay_pendente"}}); }, "e_replay_pendente"},
      {"indisponivel", [] { return Resposta::json(404, {{"codigo", "replay_indisponivel"}}); }, "e_replay_indisponivel"},
      {"sem_rede", [] { return Resposta::derrubada(); }, "sem_rede_texto"},
      {"sem_replay", [] { return Resposta::json(200, {{"nomes", Json::array()}}); }, "e_generico"},
      {"jogadores_vazio", [&] { return Resposta::json(200, resposta(semJogadores)); }, "e_generico"},
      {"jogadores_texto", [&] { return Resposta::json(200, resposta(jogadoresTexto)); }, "e_generico"},
      {"jogadores_ausente", [&] { return Resposta::json(200, resposta(semCampo)); }, "e_generico"},
      {"malformado", [] { Json r = gravacaoReplayTela(); r["entradas"] = 5; return Resposta::json(200, resposta(r)); }, "e_generico"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    // Clears the requests of earlier cases, so that the count of 2 after the retry belongs to this
    // case.
    amb.servidor.limparRegistro();
    amb.servidor.responder("GET", "/partidas/p1/replay", c.resposta());
    const int antes = TelaReplay::fontesCriadas;
    abrir();
    ASSERT_TRUE(esperarAte([&] { return tela()->vista() == "erro"; }));
    const Textos tx = Textos::de(tela());
    EXPECT_EQ(textoErro(), tx.t(c.chave));
    // Holds for the cases answered with 200 as well: the recording is checked before a source is
    // counted as created.
    EXPECT_EQ(TelaReplay::fontesCriadas, antes);
    if (std::string_view(c.nome) == "versao") {
      // Retry repeats the whole load and shows the same text.
      try {
        // The stored exception can be inspected only by throwing it again.
        std::rethrow_exception(tela()->erroCarga());
      } catch (const ApiErro& e) {
        EXPECT_EQ(e.codigo, "replay_versao");
        // The server answered 200, so this status comes from the viewer, which reports an
        // unsupported version in the same form as a server error.
        EXPECT_EQ(e.status, 409);
      } catch (...) {
        ADD_FAILURE() << "not an ApiErro";
      }
      apoio::salvarTela(*tela(), "replay", "erro", tela()->lingua());
      // The whole retry button shows inside the error state.
      auto* estado = tela()->findChild<EstadoErro*>();
      QWidget* botao = estado->botao();
      // The button's corner is mapped into the error state's coordinates, because its own geometry
      // is relative to its direct parent.
      EXPECT_TRUE(estado->rect().contains(QRect(botao->mapTo(estado, QPoint()), botao->size())));
      EXPECT_GE(estado->height(), estado->sizeHint().height());
      tela()->findChild<EstadoErro*>()->botao()->tocar();
      // Wait for the second request first: the view may still say "erro" from the first load, and
      // the next wait would then pass at once.
      ASSERT_TRUE(esperarAte([&] { return amb.servidor.pedidos().size() == 2; }));
      ASSERT_TRUE(esperarAte([&] { return tela()->vista() == "erro"; }));
      EXPECT_EQ(textoErro(), tx.t("e_replay_versao"));
    }
    nav.fechar();
    apoio::girar(2ms);
  }
}

TEST_F(Replay, FecharDuranteACargaNaoCriaFonte) {
  const int antes = TelaReplay::fontesCriadas;
  // During the download.
  amb.servidor.responder("GET", "/partidas/p1/replay", Resposta::json(200, resposta()).segura("d"));
  abrir();
  ASSERT_TRUE(amb.servidor.esperarSegurados(1, "d"));
  EXPECT_EQ(tela()->vista(), "carregando");
  apoio::salvarTela(*tela(), "replay", "carregando");
  nav.fechar();
  // The answer is released after the page closed, so the load resumes with nobody waiting for it.
  amb.servidor.liberar("d");
  apoio::girar(60ms);
  EXPECT_EQ(TelaReplay::fontesCriadas, antes);
  // During the art preload (the controls are read right after it).
  amb.servidor.responder("GET", "/partidas/p1/replay", Resposta::json(200, resposta()));
  segurarArte = true;
  lidos.clear();
  abrir();
  // The first art read shows that the download is over and that the load is now held in its next
  // stage.
  ASSERT_TRUE(esperarAte([&] { return !lidos.empty(); }));
  nav.fechar();
  // Released after the close for the same reason as the download; left on, the reader would go on
  // sleeping in its loop.
  segurarArte = false;
  apoio::girar(60ms);
  EXPECT_EQ(TelaReplay::fontesCriadas, antes);
}

TEST_F(Replay, Imagens) {
  amb.servidor.responder("GET", "/partidas/p1/replay", Resposta::json(200, resposta()));
  for (const char* lingua : {"pt", "en", "ja"}) {
    SCOPED_TRACE(lingua);
    // The language is set on the navigator before the screen is pushed, so the page is built in
    // it.
    nav.setLocale(QLocale(QString::fromLatin1(lingua)));
    ArtePartida::_redefinir();
    // Loading.
    segurarArte = true;
    abrir();
    ASSERT_TRUE(esperarAte([&] { return !lidos.empty(); }));
    QImage img = apoio::salvarTela(*tela(), "replay", "carregando", lingua);
    EXPECT_EQ(img.pixelColor(5, 700), QColor::fromRgba(tema::cores::fundo));
    const auto* cabecalho = cabecalhoMostradoReplayTela(*tela());
    ASSERT_NE(cabecalho, nullptr);
    EXPECT_EQ(cabecalho->titulo()->texto(), Textos(lingua).t("replay_titulo").toUpper());
    EXPECT_NE(tela()->findChild<Carregando*>(), nullptr);
    segurarArte = false;
    // Playing.
    ASSERT_TRUE(esperarAte([&] { return tela()->vista() == "jogo"; }));
    ASSERT_NE(ticker, nullptr);
    // The ticker moves only when told, so two frames 16 ms apart are given by hand before the
    // picture is taken.
    ticker->quadro(0ms);
    ticker->quadro(16ms);
    img = apoio::salvarTela(*tela(), "replay", "tocando", lingua);
    // The panel's corner is taken relative to the screen, to prove that the whole panel fits in
    // the picture in each language.
    const QRect caixa(painel().mapTo(tela(), QPoint(0, 0)), painel().size());
    ASSERT_TRUE(QRect(0, 0, 1280, 720).contains(caixa)) << caixa.x() << "," << caixa.y();
    EXPECT_GT(caixa.top(), 500);  // along the bottom edge
    // Seven characters are the three of the separator and four of the duration.
    EXPECT_EQ(painel().tempo()->texto().right(7), " / " + Textos::duracao(fonte().duracao()));
    // Paused at the end.
    apoio::executar(fonte().pular(fonte().duracao()));
    // The end and the finished seek are both awaited, since pausing in the middle of the jump
    // would photograph the spinner.
    ASSERT_TRUE(esperarAte([&] { return fonte().terminou() && !fonte().buscando(); }));
    fonte().pausar(true);
    ticker->quadro(32ms);
    apoio::salvarTela(*tela(), "replay", "fim", lingua);
    EXPECT_EQ(painel().rotuloTocar(), Textos(lingua).t("replay_reproduzir"));
    nav.fechar();
    apoio::girar(2ms);
    // Without this, the next language's wait for the first art read would pass at once on the old
    // paths, and the loading picture could be taken too early.
    lidos.clear();
  }
}

}  // namespace
