// Frame metrics of the match screen: the vsync histogram and its summary, the per-frame timing
// counters, and the telemetry summary handed on close (and posted by the app's hook).
#include "jogo_tela_teste.hpp"

#include "src/partida/metricas_partida.hpp"
#include "src/raiz/inicio.hpp"

#include "apoio/ambiente_jogo.hpp"
#include "apoio/tarefas.hpp"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using namespace jogo_tela_teste;
using A = JogoTelaAcesso;

std::vector<std::string> chavesMetricasPartida(const Json& m) {
  std::vector<std::string> r;
  for (auto it = m.begin(); it != m.end(); ++it) r.push_back(it.key());
  return r;
}

TEST(MetricasQuadros, BinsExcessoEIntervalosNaoPositivos) {
  struct Caso {
    std::int64_t d;
    int bin;
  };
  for (const Caso c : {Caso{100, 1}, Caso{1, 1}, Caso{374, 1}, Caso{375, 2}, Caso{16'667, 67}, Caso{999'874, 3999},
                       Caso{999'875, 4000}, Caso{1'000'000, 4000}, Caso{5'000'000, 4000}}) {
    SCOPED_TRACE(c.d);
    EXPECT_EQ(MetricasQuadros::bin(c.d), c.bin);
  }
  MetricasQuadros m;
  m.vsync(10);
  m.vsync(1'000'010);  // exactly one second: the last bin, its whole length in the excess
  EXPECT_EQ(m.contagens[4000], 1);
  EXPECT_EQ(m.excessoUs, 1'000'000);
  m.vsync(1'000'110);  // 100 us: bin 1 (index 0 is never used)
  EXPECT_EQ(m.contagens[1], 1);
  EXPECT_EQ(m.contagens[0], 0);
  m.vsync(1'000'110);  // no time passed, and then backwards: not counted
  m.vsync(900'000);
  EXPECT_EQ(m.amostras, 2);
  EXPECT_EQ(m.travadas50ms, 1);
  EXPECT_EQ(m.maiorUs, 1'000'000);
  EXPECT_EQ(m.somaUs, 1'000'100);
}

TEST(MetricasQuadros, PausasCortamACadeiaEContamUmaPorInterrupcao) {
  MetricasQuadros m;
  m.interromper();  // nothing recorded yet: no pause
  EXPECT_EQ(m.pausas, 0);
  EXPECT_EQ(m.resumo(), (Json{{"amostras", 0}, {"pausas", 0}}));
  m.vsync(0);
  m.interromper();
  m.interromper();  // a second interruption without a vsync between counts once
  EXPECT_EQ(m.pausas, 1);
  m.vsync(5'000'000);  // starts a new chain: the gap is not an interval
  EXPECT_EQ(m.amostras, 0);
  m.vsync(5'016'000);
  EXPECT_EQ(m.amostras, 1);
  m.interromper();
  m.vsync(9'000'000);
  EXPECT_EQ(m.pausas, 2);
  EXPECT_EQ(m.amostras, 1);
}

TEST(MetricasQuadros, ResumoComOUmPorCentoMaisLento) {
  // 150 intervals: 148 of 16 ms, one of 30 ms and one of 40 ms. The slowest 1 % is 2 intervals.
  MetricasQuadros m;
  std::int64_t t = 0;
  m.vsync(t);
  for (int i = 0; i < 148; ++i) m.vsync(t += 16'000);
  m.vsync(t += 30'000);
  m.vsync(t += 40'000);
  const Json r = m.resumo();
  EXPECT_EQ(chavesMetricasPartida(r), (std::vector<std::string>{"amostras", "pausas", "fps_intervalos", "fps_1pct", "quadro_medio_ms",
                                                 "travadas_50ms", "pior_intervalo_ms"}));
  EXPECT_EQ(r["amostras"], 150);
  const double soma = 148 * 16'000.0 + 70'000;
  EXPECT_DOUBLE_EQ(r["fps_intervalos"].get<double>(), 150 * 1e6 / soma);
  EXPECT_DOUBLE_EQ(r["fps_1pct"].get<double>(), 2 * 1e6 / ((160 + 120) * 250.0));
  EXPECT_DOUBLE_EQ(r["quadro_medio_ms"].get<double>(), soma / 150 / 1000);
  EXPECT_EQ(r["travadas_50ms"], 0);
  EXPECT_DOUBLE_EQ(r["pior_intervalo_ms"].get<double>(), 40.0);

  // In the last bin the share of the excess is taken: two of 2 s and 3 s in 100 intervals.
  MetricasQuadros longo;
  t = 0;
  longo.vsync(t);
  for (int i = 0; i < 98; ++i) longo.vsync(t += 16'000);
  longo.vsync(t += 2'000'000);
  longo.vsync(t += 3'000'000);
  const Json l = longo.resumo();
  EXPECT_DOUBLE_EQ(l["fps_1pct"].get<double>(), 1e6 / 2'500'000.0);  // n = 1: half the excess
  EXPECT_EQ(l["travadas_50ms"], 2);
}

// ---- The screen's counters and its summary ----

struct MetricasTela : Base {
  JogoTela& preparar(bool online = false, bool observador = false) {
    novoEstado();
    meuHeroiEm(2000, 1000);
    JogoTela& t = abrir(online, observador);
    A::fpsOpcao(t) = 0;
    return t;
  }
  // `n` frames of 16 ms with the given build and raster durations.
  static std::vector<TempoQuadro> quadros(int n, std::int64_t buildUs = 1000, std::int64_t rasterUs = 2000,
                                          std::int64_t inicio = 0) {
    std::vector<TempoQuadro> l;
    for (int i = 0; i < n; ++i) {
      const std::int64_t v = inicio + i * 16'000LL;
      l.push_back({v, v + 100, v + 100 + buildUs, v + 200 + buildUs, v + 200 + buildUs + rasterUs});
    }
    return l;
  }
};

TEST_F(MetricasTela, TemposContamLentosTravadasEFicamForaDoMenuEDoFundo) {
  JogoTela& t = preparar();
  A::tempos(t, {{0, 0, 1000, 1000, 3000}, {16'000, 16'000, 20'000, 20'000, 16'000 + 35'000},
                {200'000, 200'000, 201'000, 201'000, 200'000 + 120'000}});
  EXPECT_EQ(A::quadros(t), 3);
  EXPECT_EQ(A::lentos(t), 2);
  EXPECT_EQ(A::travadas(t), 1);
  EXPECT_EQ(A::piorUs(t), 120'000);
  EXPECT_EQ(A::buildUs(t), 1000 + 4000 + 1000);
  EXPECT_EQ(A::rasterUs(t), 2000 + 31'000 + 119'000);
  EXPECT_EQ(A::metricas(t).amostras, 2);

  A::menuAberto(t) = true;
  A::tempos(t, quadros(5, 1000, 2000, 300'000));
  A::menuAberto(t) = false;
  A::ciclo(t, EstadoCiclo::oculto);
  A::tempos(t, quadros(5, 1000, 2000, 400'000));
  EXPECT_EQ(A::quadros(t), 3);
  EXPECT_EQ(A::metricas(t).pausas, 1);  // the switch to the background cut the chain
}

TEST_F(MetricasTela, OsTicksDaTelaViramQuadrosMedidos) {
  JogoTela& t = preparar();
  for (int i = 0; i < 10; ++i) quadro(16);
  // Every tick but the last is a complete frame; the vsyncs are the ticker's times.
  EXPECT_EQ(A::quadros(t), 9);
  EXPECT_EQ(A::metricas(t).amostras, 8);
  EXPECT_EQ(A::metricas(t).contagens[64], 8);
}

TEST_F(MetricasTela, ResumoDeTelemetriaNaOrdemEComPingNuloNoTreino) {
  JogoTela& t = preparar();
  A::tempos(t, quadros(300));
  A::inicio(t) = QDateTime::currentDateTimeUtc().addSecs(-30);
  const Json m = A::mapaTelemetria(t);
  EXPECT_EQ(chavesMetricasPartida(m), (std::vector<std::string>{"partida_id", "online", "arena", "duracao_s", "quadros", "fps_medio", "lentos",
                                                 "travadas", "pior_ms", "build_ms", "raster_ms", "qualidade_ini", "qualidade_fim",
                                                 "auto", "fps_alvo", "intervalos", "rede"}));
  EXPECT_EQ(m["partida_id"], "p1");
  EXPECT_EQ(m["arena"], "vale");
  EXPECT_EQ(m["duracao_s"], 30);
  EXPECT_EQ(m["quadros"], 300);
  EXPECT_EQ(m["fps_medio"], 10);
  EXPECT_EQ(m["pior_ms"], 3);  // 3.1 ms of the frame's start to its raster's end
  EXPECT_DOUBLE_EQ(m["build_ms"].get<double>(), 1.0);
  EXPECT_DOUBLE_EQ(m["raster_ms"].get<double>(), 2.0);
  EXPECT_EQ(m["intervalos"]["amostras"], 299);
  EXPECT_EQ(m["rede"], (Json{{"ping_ms", nullptr}, {"perda", 0.0}, {"jitter_ms", 0.0}}));
}

TEST_F(MetricasTela, EnviadoSoComQuadrosETempoBastantesENuncaPeloObservador) {
  std::vector<Json> enviados;
  JogoTela::telemetria = [&](const Json& m) { enviados.push_back(m); };
  struct Caso {
    const char* nome;
    int quadros;
    int decorridoMs;
    bool observador;
    bool envia;
  };
  for (const Caso c : {Caso{"299 frames", 299, 60'000, false, false}, Caso{"19.9 s", 900, 19'900, false, false},
                       Caso{"observer", 900, 60'000, true, false}, Caso{"enough", 300, 20'000, false, true}}) {
    SCOPED_TRACE(c.nome);
    enviados.clear();
    JogoTela& t = preparar(false, c.observador);
    A::tempos(t, quadros(c.quadros));
    A::inicio(t) = QDateTime::currentDateTimeUtc().addMSecs(-c.decorridoMs);
    tela.reset();
    EXPECT_EQ(enviados.size(), c.envia ? 1u : 0u);
  }
  JogoTela::telemetria = nullptr;
}

TEST_F(MetricasTela, HookDaAppPostaOResumoSoComSessao) {
  apoio::AmbienteJogo amb;
  amb.servidor.responder("POST", "/telemetria/quadros", apoio::Resposta::json(200, {{"ok", true}}));
  JogoTela::telemetria = inicio::criarGanchoQuadros(amb.jogo);
  auto fechar = [&] {
    JogoTela& t = preparar();
    A::tempos(t, quadros(400));
    A::inicio(t) = QDateTime::currentDateTimeUtc().addSecs(-25);
    tela.reset();
  };
  fechar();  // signed out
  apoio::girar(30ms);
  EXPECT_TRUE(amb.servidor.pedidosPara("POST", "/telemetria/quadros").empty());

  amb.logar({{"perfil", {{"id", "j1"}}}});
  fechar();
  ASSERT_TRUE(apoio::esperarAte([&] { return !amb.servidor.pedidosPara("POST", "/telemetria/quadros").empty(); }));
  const Json corpo = amb.servidor.pedidosPara("POST", "/telemetria/quadros")[0].json();
  EXPECT_EQ(chavesMetricasPartida(corpo), (std::vector<std::string>{"partida_id", "online", "arena", "duracao_s", "quadros", "fps_medio",
                                                     "lentos", "travadas", "pior_ms", "build_ms", "raster_ms", "qualidade_ini",
                                                     "qualidade_fim", "auto", "fps_alvo", "intervalos", "rede", "plataforma",
                                                     "tela"}));
  EXPECT_EQ(corpo["rede"]["ping_ms"], nullptr);
  EXPECT_EQ(corpo["quadros"], 400);
  EXPECT_EQ(corpo["plataforma"], "windows");
  JogoTela::telemetria = nullptr;
}

}  // namespace
