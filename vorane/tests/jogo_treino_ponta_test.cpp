// A training match against bots from the training flow to its end: hero select, the loading
// screen and the match screen with every heads-up layer, played with keyboard, mouse and gamepad
// (the fake gamepad plugin) on a clock many times faster than real time, until the end screen's
// continue button gives the outcome. It also saves the match screen's pictures.
#include "jogo_tela_teste.hpp"

#include "apoio/avisos_falsos.hpp"
#include "src/partida/escolha/escolha_tela.hpp"
#include "src/partida/fonte_local.hpp"
#include "src/partida/tela/carregamento_tela.hpp"
#include "src/partida/tela/config_partida.hpp"
#include "src/partida/tela/entrada_partida.hpp"
#include "src/partida/tela/fim_partida_tela.hpp"
#include "src/partida/tela/hud_jogo.hpp"
#include "src/partida/tela/loja_partida.hpp"
#include "src/partida/tela/partida_online_tela.hpp"
#include "src/partida/tela/treino_tela.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/dialogos.hpp"
#include "ui/kit/navegador.hpp"

#include "apoio/kit.hpp"
#include "apoio/plugins_falsos.hpp"
#include "apoio/relogio_acelerado.hpp"
#include "apoio/tarefas.hpp"
#include "apoio/telas.hpp"

#include "partida.hpp"

#include <QApplication>
#include <QTest>

#include <cmath>

namespace {

using namespace std::chrono_literals;
using A = JogoTelaAcesso;
using plataforma::BotaoControle;
using plataforma::EixoControle;

struct ResultadoJogoTreinoPonta {
  bool pronto = false;
  std::optional<FimPartida> fim;
};

QCoro::Task<> guardarJogoTreinoPonta(QCoro::Task<std::optional<FimPartida>> tarefa, std::shared_ptr<ResultadoJogoTreinoPonta> r) {
  r->fim = co_await std::move(tarefa);
  r->pronto = true;
}

class TreinoPontaAPonta : public ::testing::Test {
protected:
  TreinoPontaAPonta() {
    Som::_reiniciar();
    SomPartida::_reiniciar();
    VozSistema::_reiniciar();
    Preferencias::definirDoProcesso(&prefs);
    PreferenciasGraficos::esquecerParaTestes();
    CicloDeVida::instancia().definir(EstadoCiclo::retomado);
    JogoTela::fabricaTicker = apoio::TickerManual::fabrica(&ticker);
    FluxoPartida::relogio = &relogio;
    FluxoPartida::preCarga = [](QString, Json, std::function<void(double)> progresso, QString) -> QCoro::Task<int> {
      progresso(1.0);
      co_return 2;
    };
    nav.setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    nav.resize(1280, 720);
    nav.show();
    [[maybe_unused]] auto base = nav.empurrar(componentes::rota(new TelaProvisoria(QStringLiteral("Treino")), {.animar = false}));
  }
  ~TreinoPontaAPonta() override {
    while (nav.rotas().size() > 1) nav.remover(nav.topo());
    apoio::girar(10ms);
    JogoTela::fabricaTicker = nullptr;
    FluxoPartida::relogio = nullptr;
    FluxoPartida::preCarga = {};
    Preferencias::definirDoProcesso(nullptr);
    VozSistema::_reiniciar();
    SomPartida::_reiniciar();
    Som::_reiniciar();
  }

  TreinoTela* treino() const {
    for (Rota* r : nav.rotas())
      if (auto* t = qobject_cast<TreinoTela*>(r->conteudo())) return t;
    return nullptr;
  }
  template <typename T>
  T* mostrado() const {
    return treino() ? qobject_cast<T*>(treino()->conteudo()) : nullptr;
  }
  // Display frames of 16 ms while the match runs for about `ms` of real time.
  void jogar(int quadros, bool correr = true) {
    FonteLocal& f = *treino()->fonte();
    f.pausado = !correr;
    for (int i = 0; i < quadros; ++i) {
      apoio::girar(1ms);
      if (ticker) ticker->quadro(t += 16ms);
    }
    f.pausado = true;
  }
  Heroi& eu() { return *treino()->fonte()->partida().heroiDoSlot(0); }
  Heroi& inimigo() {
    for (Heroi* h : treino()->fonte()->partida().herois)
      if (h->time == 1) return *h;
    throw std::runtime_error("sem inimigo");
  }
  void pad(BotaoControle b) {
    plugins.controle->emitir({QStringLiteral("pad0"), b, std::nullopt, 1.0});
    plugins.controle->emitir({QStringLiteral("pad0"), b, std::nullopt, 0.0});
  }
  void eixo(EixoControle e, double v) { plugins.controle->emitir({QStringLiteral("pad0"), std::nullopt, e, v}); }
  // A picture of the whole window (panels and menus over the screen included).
  void foto(const char* estado, const QString& lingua = {}) {
    jogar(2, false);
    apoio::girar(30ms);
    apoio::salvarTela(nav, QStringLiteral("jogo"), QLatin1String(estado), lingua);
  }
  void lingua(JogoTela& tela, const QString& l) {
    tela.estado.tp = TP(l);
    A::hud(tela)->atualizar();
  }

  apoio::SemAnimacoes semMovimento;
  apoio::PluginsFalsos plugins;
  // A hundred times faster: the source runs from the loading screen on, so a busy machine must
  // not carry the match far before the first input.
  apoio::RelogioAcelerado relogio{100};
  PreferenciasMemoria prefs;
  apoio::TickerManual* ticker = nullptr;
  std::chrono::microseconds t{0};
  Navegador nav;
  std::shared_ptr<ResultadoJogoTreinoPonta> resultado = std::make_shared<ResultadoJogoTreinoPonta>();
};

TEST_F(TreinoPontaAPonta, PartidaContraBotsComTecladoMouseEControleAteOFim) {
  TreinoConfig config;
  config.arena = QStringLiteral("vale");
  config.porTime = 1;
  config.heroi = QStringLiteral("aegis");
  config.nome = QStringLiteral("Ana");
  config.dificuldade = 1;
  [[maybe_unused]] auto g = guardarJogoTreinoPonta(partida::abrirTreinoLocal(nav.topo()->conteudo(), config), resultado);

  // Hero select: lock the pick and confirm the loadout; the loading screen leads to the match,
  // which stands still until the test plays it.
  ASSERT_TRUE(apoio::esperarAte([&] { return mostrado<EscolhaTela>() != nullptr; }));
  mostrado<EscolhaTela>()->enviar({{"t", "travar"}});
  mostrado<EscolhaTela>()->enviar({{"t", "pronto_loadout"}});
  // The loading screen prepares the arena's scenery first: a sanitizer build on a loaded
  // machine took 45 s to reach the match screen.
  ASSERT_TRUE(apoio::esperarAte([&] {
    if (FonteLocal* f = treino() ? treino()->fonte() : nullptr) f->pausado = true;
    return mostrado<JogoTela>() != nullptr;
  }, 120s));
  JogoTela& tela = *mostrado<JogoTela>();
  FonteLocal& fonte = *treino()->fonte();
  fonte.pausado = true;
  EXPECT_FALSE(tela.online);
  EXPECT_TRUE(tela.laboratorio);
  A::fpsOpcao(tela) = 0;
  ASSERT_TRUE(apoio::esperarAte([&] {
    jogar(1);
    return tela.estado.ultimoMeu() != nullptr && fonte.partida().tempo > 15;
  }, 20s));
  tela.activateWindow();
  tela.setFocus();

  ASSERT_FALSE(tela.estado.fim.has_value()) << tela.estado.fim->dump() << " at " << fonte.partida().tempo;
  ASSERT_TRUE(A::primeiroPlano(tela));
  ASSERT_FALSE(A::menuAberto(tela)) << "menu";
  ASSERT_GT(tela.width(), 100);
  // Every heads-up layer of a played training match is present.
  const std::vector<CamadaJogo> camadas = A::hud(tela)->camadas();
  for (CamadaJogo c : {CamadaJogo::mundo, CamadaJogo::controles, CamadaJogo::topo, CamadaJogo::avisos, CamadaJogo::molduraAbate})
    EXPECT_NE(std::find(camadas.begin(), camadas.end(), c), camadas.end()) << static_cast<int>(c);
  EXPECT_NE(A::hud(tela)->camada()->elemento(QStringLiteral("ferramentas_treino")), nullptr);

  // A secondary click walks the hero there.
  const V2 partida{eu().x, eu().y};
  QTest::mouseClick(A::mundo(tela), Qt::RightButton, {}, A::telaDe(tela, partida + V2(400, 0)).toPoint());
  ASSERT_TRUE(A::destino(tela));
  jogar(40);
  EXPECT_GT(std::hypot(eu().x - partida.x, eu().y - partida.y), 60);

  // The enemy hero next to ours; Q with the pointer on it casts there.
  inimigo().x = eu().x + 160;
  inimigo().y = eu().y;
  jogar(3);
  const QPoint sobre = A::telaDe(tela, V2{inimigo().x, inimigo().y}).toPoint();
  {
    QMouseEvent e(QEvent::MouseMove, QPointF(sobre), A::mundo(tela)->mapToGlobal(QPointF(sobre)), Qt::NoButton, Qt::NoButton,
                  Qt::NoModifier);
    QApplication::sendEvent(A::mundo(tela), &e);
  }
  QTest::keyClick(&tela, Qt::Key_Q);
  jogar(3);
  EXPECT_GT(eu().recargas.valor("s1", 0.0), 0);
  jogar(10);
  foto("luta");

  // P opens the shop (its picture in the three languages), Escape closes it.
  QTest::keyClick(&tela, Qt::Key_P);
  ASSERT_TRUE(A::lojaAberta(tela));
  for (const QString& l : {QStringLiteral("pt"), QStringLiteral("en"), QStringLiteral("ja")}) {
    lingua(tela, l);
    A::lojaAberta(tela) = false;
    A::hud(tela)->atualizar();
    A::lojaAberta(tela) = true;
    A::hud(tela)->atualizar();
    foto("loja", l);
  }
  lingua(tela, QStringLiteral("pt"));
  QTest::keyClick(&tela, Qt::Key_Escape);
  EXPECT_FALSE(A::lojaAberta(tela));

  // C shows the scoreboard and hides it again.
  QTest::keyClick(&tela, Qt::Key_C);
  ASSERT_TRUE(A::placarAberto(tela));
  foto("placar");
  QTest::keyClick(&tela, Qt::Key_C);
  EXPECT_FALSE(A::placarAberto(tela));

  // The gamepad: the left stick walks, A casts, the trigger attacks, Start pauses.
  jogar(200);  // the first skill's cooldown passes
  ASSERT_TRUE(apoio::esperarAte([&] {
    jogar(1);
    return eu().vivo;
  }, 30s));
  eu().vida = eu().vidaMax;
  eixo(EixoControle::esqX, -1.0);
  jogar(1);
  EXPECT_LT(A::eixo(tela).x, -0.5);  // the stick is the movement the screen sends
  jogar(20);
  eixo(EixoControle::esqX, 0.0);
  EXPECT_EQ(A::gamepadAtivo(tela), QStringLiteral("pad0"));
  inimigo().x = eu().x + 160;
  inimigo().y = eu().y;
  jogar(3);
  const double recargaAntes = eu().recargas.valor("s1", 0.0);
  pad(BotaoControle::a);
  jogar(2);
  EXPECT_GT(eu().recargas.valor("s1", 0.0), recargaAntes);
  eixo(EixoControle::gatilhoDir, 1.0);
  eixo(EixoControle::gatilhoDir, 0.0);
  jogar(2);
  EXPECT_GT(tela.estado.relogio - A::ultimoAtaque(tela), 0);
  EXPECT_LT(tela.estado.relogio - A::ultimoAtaque(tela), 1);
  pad(BotaoControle::iniciar);
  ASSERT_TRUE(A::menuAberto(tela));
  EXPECT_TRUE(fonte.pausado);
  const double parada = fonte.partida().tempo;
  apoio::girar(30ms);
  EXPECT_EQ(fonte.partida().tempo, parada);
  foto("pausa");
  auto* painel = qobject_cast<PainelConfigPartida*>(nav.topo()->conteudo());
  ASSERT_NE(painel, nullptr);
  apoio::tocar(painel->findChild<QWidget*>(QStringLiteral("cp_continuar")));
  ASSERT_TRUE(apoio::esperarAte([&] { return !A::menuAberto(tela); }));

  // The training tools list, open.
  const ElementoHud* ferramentas = A::hud(tela)->camada()->elemento(QStringLiteral("ferramentas_treino"));
  ASSERT_NE(ferramentas, nullptr);
  ferramentas->toque(ferramentas->ret.center());
  apoio::girar(30ms);
  foto("treino_ferramentas");
  const auto itens = nav.topo()->findChildren<ItemMenuVorane*>();
  ASSERT_EQ(itens.size(), 6);
  const double ouro = eu().ouro;
  apoio::tocar(itens[2]);  // 1,000 gold
  jogar(3);
  EXPECT_GE(eu().ouro, ouro + 1000 - 1);

  // Death on the enemy platform: the death overlay.
  const V2 plataforma = fonte.partida().arena.plataformas[1];
  eu().x = plataforma.x;
  eu().y = plataforma.y;
  eu().vida = 1;
  ASSERT_TRUE(apoio::esperarAte([&] {
    jogar(1);
    return tela.estado.mortoMs() > 0;
  }, 10s));
  jogar(8);
  foto("morte");

  // The rest of the match on the fast clock, to its end.
  // Long stretches of the match between frames: the world is painted about 40 times a second.
  // A loaded sanitizer build paints a frame far more slowly, hence the generous limit.
  ASSERT_TRUE(apoio::esperarAte([&] {
    fonte.pausado = false;
    apoio::girar(25ms);
    fonte.pausado = true;
    ticker->quadro(t += 16ms);
    return tela.estado.fim.has_value();
  }, 300s));
  jogar(30);
  TelaFimPartida* fim = A::hud(tela)->telaFim();
  ASSERT_NE(fim, nullptr);
  for (const QString& l : {QStringLiteral("en"), QStringLiteral("ja"), QStringLiteral("pt")}) {
    lingua(tela, l);
    foto("fim", l);
  }
  BotaoVorane* continuar = nullptr;
  for (BotaoVorane* b : fim->findChildren<BotaoVorane*>())
    if (b->params().rotulo == tela.estado.tp.continuar()) continuar = b;
  ASSERT_NE(continuar, nullptr);
  apoio::tocar(continuar);
  ASSERT_TRUE(apoio::esperarAte([&] { return resultado->pronto; }, 10s));
  ASSERT_TRUE(resultado->fim);
  EXPECT_EQ(resultado->fim->partidaId, QStringLiteral("treino"));
  EXPECT_FALSE(resultado->fim->online);
  EXPECT_TRUE(resultado->fim->venceu.has_value());
  EXPECT_FALSE(resultado->fim->treinoLocal);
}

}  // namespace
