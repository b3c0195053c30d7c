// The music and effect players over the fake audio plugin: superseded requests, fades, immediate
// silence, the effect pools' choice, the live gain and platform errors. The fake can hold every
// call until the test completes it, in any order, as a real platform may answer late.
#include "src/servicos/tocadores_vorane.hpp"

#include "src/arte/arte.hpp"
#include "ui/kit/tema.hpp"

#include "apoio/plugins_falsos.hpp"
#include "apoio/relogio_gravador.hpp"
#include "apoio/tarefas.hpp"

#include <gtest/gtest.h>

namespace {

using apoio::executar;
using apoio::TocadorFalso;
using namespace std::chrono_literals;

QStringList registro;
void guardarMensagem(QtMsgType, const QMessageLogContext&, const QString& m) { registro << m; }

struct Tocadores : ::testing::Test {
  apoio::PluginsFalsos plugins;
  apoio::RelogioGravador relogio;
  std::shared_ptr<TocadorFaixa> faixa = std::make_shared<TocadorFaixa>(relogio);
  TocadoresEfeitos efeitos;
  QtMessageHandler anterior = qInstallMessageHandler(&guardarMensagem);

  Tocadores() {
    registro.clear();
    tocadores::_esquecerAvisos();
  }
  ~Tocadores() override { qInstallMessageHandler(anterior); }

  apoio::AudioFalso& audio() { return *plugins.audio; }
  TocadorFalso* tocador(std::size_t i) { return i < audio().tocadores.size() ? audio().tocadores[i] : nullptr; }
  // The calls of player `i` without the position-report switch made at its creation.
  QStringList chamadas(std::size_t i) {
    QStringList r = tocador(i)->chamadas;
    r.removeAll(QStringLiteral("posicao:nao"));
    return r;
  }
  static QString fonte(const char* nome) { return QStringLiteral("fonte:") + tema::arquivoAsset(QStringLiteral("assets/audio/") + nome); }
};

TEST_F(Tocadores, TresPedidosSeguidosDeixamOPrimeiroTocando) {
  audio().reter = true;
  auto a1 = faixa->ajustar(QStringLiteral("a.ogg"), 0.35);
  auto b = faixa->ajustar(QStringLiteral("b.ogg"), 0.35);
  auto a2 = faixa->ajustar(QStringLiteral("a.ogg"), 0.35);
  // One step runs, one waits: the later requests share the waiting one.
  EXPECT_EQ(faixa->passosEmEspera(), 1);
  EXPECT_EQ(audio().descreverRetidas(), (QStringList{"0:modo:repetir"}));
  audio().completarTodas();
  executar(std::move(a2));
  EXPECT_EQ(chamadas(0), (QStringList{"modo:repetir", "contexto", "parar", fonte("a.ogg"), "volume:0.35", "retomar"}));
  EXPECT_TRUE(tocador(0)->tocando);
  EXPECT_EQ(faixa->carregada(), QStringLiteral("a.ogg"));
  EXPECT_EQ(audio().tocadores.size(), 1u);
}

TEST_F(Tocadores, TrocaDeFaixaDesceESobeEmQuatroPassos) {
  executar(faixa->ajustar(QStringLiteral("a.ogg"), 0.4));
  // The first track starts at its volume, without a fade.
  EXPECT_TRUE(relogio.duracoes.empty());
  tocador(0)->chamadas.clear();
  executar(faixa->ajustar(QStringLiteral("b.ogg"), 0.4));
  EXPECT_EQ(chamadas(0), (QStringList{"volume:0.3", "volume:0.2", "volume:0.1", "volume:0", "parar", fonte("b.ogg"), "retomar",
                                      "volume:0.1", "volume:0.2", "volume:0.3", "volume:0.4"}));
  EXPECT_EQ(relogio.duracoes, std::vector<std::chrono::milliseconds>(8, 20ms));
  EXPECT_TRUE(faixa->tocando());
}

TEST_F(Tocadores, SilencioCaiJaEDepoisPausa) {
  executar(faixa->ajustar(QStringLiteral("a.ogg"), 0.35));
  audio().reter = true;
  auto silencio = faixa->ajustar(std::nullopt, 0.35);
  // The volume goes to 0 outside the queue, before the queued pause.
  EXPECT_EQ(audio().descreverRetidas(), (QStringList{"0:volume:0", "0:pausar"}));
  audio().completarTodas();
  executar(std::move(silencio));
  EXPECT_FALSE(faixa->tocando());
  EXPECT_FALSE(tocador(0)->tocando);
  // Coming back to the same track resumes it at its volume, without a fade or a reload.
  audio().reter = false;
  tocador(0)->chamadas.clear();
  executar(faixa->ajustar(QStringLiteral("a.ogg"), 0.35));
  EXPECT_EQ(chamadas(0), (QStringList{"volume:0.35", "retomar"}));
  EXPECT_TRUE(relogio.duracoes.empty());
}

TEST_F(Tocadores, SilencioSemTocadorNaoCriaNenhum) {
  executar(faixa->ajustar(std::nullopt, 0));
  executar(faixa->ajustar(QStringLiteral("a.ogg"), 0));
  EXPECT_TRUE(audio().tocadores.empty());
}

TEST_F(Tocadores, SetimoEfeitoNormalCaiEOAvisoAindaToca) {
  audio().reter = true;
  const auto ganho = [] { return 1.0; };
  for (int i = 0; i < 7; ++i) efeitos.tocar(QStringLiteral("e%1.ogg").arg(i), false, ganho, 0.5);
  EXPECT_EQ(efeitos.normais().size(), 6u);
  EXPECT_EQ(audio().tocadores.size(), 6u);
  efeitos.tocar(QStringLiteral("alerta.ogg"), true, ganho, 0.7);
  EXPECT_EQ(efeitos.avisos().size(), 1u);
  audio().completarTodas();
  for (std::size_t i = 0; i < 6; ++i) EXPECT_TRUE(tocador(i)->tocando) << i;
  EXPECT_TRUE(tocador(6)->tocando);
  EXPECT_EQ(tocador(6)->chamadas.filter(QStringLiteral("alerta.ogg")).size(), 1);
  for (std::size_t i = 0; i < 6; ++i) EXPECT_TRUE(tocador(i)->chamadas.filter(QStringLiteral("e6.ogg")).isEmpty());
}

TEST_F(Tocadores, CliqueRepetidoReusaOTocadorQueOTem) {
  const auto ganho = [] { return 1.0; };
  efeitos.tocar(QStringLiteral("sfx_clique.ogg"), false, ganho, 0.45);
  efeitos.tocar(QStringLiteral("sfx_clique.ogg"), false, ganho, 0.45);  // the first still plays
  ASSERT_EQ(audio().tocadores.size(), 2u);
  efeitos.tocar(QStringLiteral("sfx_ouro.ogg"), false, ganho, 0.7);
  ASSERT_EQ(audio().tocadores.size(), 3u);
  tocador(0)->terminar();
  tocador(1)->terminar();
  tocador(2)->terminar();
  // Every player is idle: the first one holding the click is chosen, with no reload.
  efeitos.tocar(QStringLiteral("sfx_clique.ogg"), false, ganho, 0.45);
  EXPECT_EQ(audio().tocadores.size(), 3u);
  EXPECT_TRUE(tocador(0)->tocando);
  EXPECT_EQ(tocador(0)->chamadas.filter(QStringLiteral("fonte:")).size(), 1);
  // A pool of six: a different file takes the first idle player once the pool is full.
  for (int i = 0; i < 3; ++i) efeitos.tocar(QStringLiteral("x%1.ogg").arg(i), false, ganho, 0.5);
  EXPECT_EQ(audio().tocadores.size(), 6u);
  tocador(1)->terminar();
  efeitos.tocar(QStringLiteral("outro.ogg"), false, ganho, 0.5);
  EXPECT_EQ(audio().tocadores.size(), 6u);
  EXPECT_TRUE(tocador(1)->fonte.endsWith(QStringLiteral("outro.ogg")));
}

TEST_F(Tocadores, GanhoLidoACadaPassoEZeroAbandonaDeVez) {
  audio().reter = true;
  double ganho = 1.0;
  efeitos.tocar(QStringLiteral("a.ogg"), false, [&] { return ganho; }, 0.7);
  // The gain changes while the effect loads: the volume uses the new one.
  ganho = 0.5;
  audio().completarTodas();
  EXPECT_EQ(tocador(0)->chamadas.filter(QStringLiteral("volume:")), (QStringList{"volume:0.35"}));
  EXPECT_TRUE(tocador(0)->tocando);

  // Gain 0 while loading: the play is abandoned and never resumes when the load completes.
  tocador(0)->terminar();
  ganho = 1.0;
  efeitos.tocar(QStringLiteral("a.ogg"), false, [&] { return ganho; }, 0.7);  // the idle player holding it
  ASSERT_EQ(audio().tocadores.size(), 1u);
  ASSERT_FALSE(audio().retidas.empty());
  tocador(0)->chamadas.clear();
  auto parada = efeitos.atualizar(0);
  audio().completarTodas();
  executar(std::move(parada));
  EXPECT_FALSE(tocador(0)->chamadas.contains(QStringLiteral("retomar")));
  EXPECT_TRUE(tocador(0)->chamadas.contains(QStringLiteral("volume:0")));
  EXPECT_FALSE(efeitos.normais()[0]->ocupado());
}

TEST_F(Tocadores, AtualizarMudaOVolumeDeQuemToca) {
  efeitos.tocar(QStringLiteral("a.ogg"), false, [] { return 1.0; }, 0.6);
  efeitos.tocar(QStringLiteral("b.ogg"), true, [] { return 1.0; }, 0.4);
  executar(efeitos.atualizar(0.5));
  EXPECT_DOUBLE_EQ(tocador(0)->volume, 0.3);
  EXPECT_DOUBLE_EQ(tocador(1)->volume, 0.2);
}

TEST_F(Tocadores, ErroDaPlataformaEImpressoEOPedidoSeguinteToca) {
  audio().reter = true;
  auto a = faixa->ajustar(QStringLiteral("a.ogg"), 0.3);
  audio().completar(0);  // modo
  audio().completar(0);  // contexto
  ASSERT_EQ(audio().descreverRetidas(), (QStringList{"0:parar"}));
  audio().completar(0, QStringLiteral("audio_quebrado_faixa"));
  executar(std::move(a));
  EXPECT_TRUE(registro.contains(QStringLiteral("Áudio Vorane: audio_quebrado_faixa")));
  audio().reter = false;
  executar(faixa->ajustar(QStringLiteral("b.ogg"), 0.3));
  EXPECT_TRUE(tocador(0)->tocando);
  EXPECT_TRUE(tocador(0)->fonte.endsWith(QStringLiteral("b.ogg")));

  // An effect whose play fails is idle again and its next play goes on.
  efeitos.tocar(QStringLiteral("c.ogg"), false, [] { return 1.0; }, 0.5);
  TocadorFalso* efeito = tocador(1);
  ASSERT_NE(efeito, nullptr);
  efeito->terminar();
  efeito->falha = QStringLiteral("audio_quebrado_efeito");
  efeitos.tocar(QStringLiteral("c.ogg"), false, [] { return 1.0; }, 0.5);
  EXPECT_TRUE(registro.contains(QStringLiteral("Áudio Vorane: audio_quebrado_efeito")));
  EXPECT_FALSE(efeitos.normais()[0]->ocupado());
  efeito->falha.clear();
  efeitos.tocar(QStringLiteral("c.ogg"), false, [] { return 1.0; }, 0.5);
  EXPECT_EQ(audio().tocadores.size(), 2u);
  EXPECT_TRUE(efeito->tocando);
}

TEST_F(Tocadores, SemPluginDeAudioNadaQuebra) {
  plataforma::Registro vazio;
  plataforma::Registro* antes = plataforma::registro();
  plataforma::instalar(&vazio);
  auto sozinha = std::make_shared<TocadorFaixa>(relogio);
  executar(sozinha->ajustar(QStringLiteral("a.ogg"), 0.3));
  TocadoresEfeitos outros;
  outros.tocar(QStringLiteral("a.ogg"), false, [] { return 1.0; }, 0.5);
  EXPECT_FALSE(outros.normais()[0]->ocupado());
  plataforma::instalar(antes);
  EXPECT_TRUE(registro.contains(QStringLiteral("Áudio Vorane: audio_indisponivel")));
}

TEST(ArquivoDeAudio, SoOQueExisteNosAssets) {
  const auto antes = Arte::baixado;
  Arte::baixado = [](const QString& c) { return c == QLatin1String("assets/audio/mus_lobby.ogg"); };
  EXPECT_EQ(tocadores::arquivoDeAudio(QStringLiteral("mus_lobby.ogg")), QStringLiteral("mus_lobby.ogg"));
  EXPECT_EQ(tocadores::arquivoDeAudio(QStringLiteral("skill_x_1.ogg")), std::nullopt);
  EXPECT_EQ(tocadores::arquivoDeAudio(QString()), std::nullopt);
  Arte::baixado = antes;
}

}  // namespace
