// The match rendering level, the frame pacer, the ambient budget and the display's refresh rate.
#include "src/partida/politica_grafica.hpp"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

EstadoDesempenho disponivel(int memoriaMb, int nucleos) {
  EstadoDesempenho e;
  e.disponivel = true;
  e.memoriaMb = memoriaMb;
  e.nucleos = nucleos;
  return e;
}

TEST(PoliticaGraficaNivel, BaseEAutomaticoEOTeto) {
  EstadoDesempenho moderado = disponivel(16000, 8);
  moderado.nivelTermico = NivelTermico::moderado;
  EstadoDesempenho bateria = disponivel(16000, 8);
  bateria.economiaBateria = true;
  EstadoDesempenho critico = disponivel(16000, 8);
  critico.nivelTermico = NivelTermico::critico;
  EstadoDesempenho pouca;  // the system notice on a desktop: not available, low memory
  pouca.poucaMemoria = true;

  struct Caso {
    PoliticaGrafica politica;
    EstadoDesempenho estado;
    int nivel;
  } casos[] = {
      {{}, EstadoDesempenho{}, 1},
      {{}, disponivel(16384, 8), 2},
      {{}, disponivel(16384, 4), 1},
      {{}, disponivel(6144, 8), 1},
      {{}, disponivel(3072, 8), 0},
      {{}, disponivel(0, 8), 1},
      {{.automatico = false, .nivelFixo = 5}, EstadoDesempenho{}, 2},
      {{.automatico = false, .nivelFixo = -1}, EstadoDesempenho{}, 0},
      {{.automatico = false, .nivelFixo = 2}, moderado, 1},
      {{}, moderado, 1},
      {{.automatico = false, .nivelFixo = 2}, bateria, 0},
      {{.automatico = false, .nivelFixo = 2}, critico, 0},
      {{.automatico = false, .nivelFixo = 2}, pouca, 0},
      {{}, pouca, 0},
  };
  for (const Caso& c : casos) EXPECT_EQ(c.politica.qualidade(c.estado), c.nivel);
}

// The accepted frames of a ticker that runs at `hz` for `quadros` frames.
std::vector<int> aceitos(RitmoQuadros& r, double hz, int quadros, int fps) {
  std::vector<int> saida;
  for (int i = 0; i < quadros; ++i)
    if (r.aceitar(static_cast<std::int64_t>(std::llround(i * 1e6 / hz)), fps)) saida.push_back(i);
  return saida;
}

TEST(RitmoQuadrosTeste, SessentaNumTickerDe144) {
  RitmoQuadros r;
  const std::vector<int> a = aceitos(r, 144, 9, 60);
  // Frames 0, 3, 5, 8 of a 6.94 ms ticker: 0, 20.8, 34.7 and 55.6 ms.
  EXPECT_EQ(a, (std::vector<int>{0, 3, 5, 8}));
  // One second of it runs 60 frames on average.
  RitmoQuadros s;
  EXPECT_NEAR(static_cast<double>(aceitos(s, 144, 1440, 60).size()) / 10, 60, 1);
  // Unlimited runs every frame.
  RitmoQuadros t;
  EXPECT_EQ(aceitos(t, 144, 10, 0).size(), 10u);
}

TEST(RitmoQuadrosTeste, ReinicioDoTickerEEngasgo) {
  RitmoQuadros r;
  EXPECT_TRUE(r.aceitar(0, 60));
  EXPECT_FALSE(r.aceitar(10'000, 60));
  EXPECT_TRUE(r.aceitar(16'300, 60));  // within the 500 µs slack
  EXPECT_TRUE(r.aceitar(500'000, 60));
  // The ticker restarted: the first frame runs at once.
  EXPECT_TRUE(r.aceitar(0, 60));
  EXPECT_FALSE(r.aceitar(8'000, 60));
  // After a stall the schedule re-anchors: no burst of frames.
  EXPECT_TRUE(r.aceitar(1'000'000, 60));
  EXPECT_FALSE(r.aceitar(1'008'000, 60));
  EXPECT_TRUE(r.aceitar(1'016'667, 60));
  r.reiniciar();
  EXPECT_EQ(r.proximo, 0);
  EXPECT_EQ(r.ultimo, 0);
}

TEST(OrcamentoAmbienteTeste, JanelaDeSeisSegundosEDoisPorCento) {
  for (const auto& [lentos, gasto] : {std::pair{7, false}, std::pair{8, true}}) {
    OrcamentoAmbiente o;
    for (int i = 0; i < 360; ++i) {
      EXPECT_FALSE(o.desligado);
      o.registrarRaster(i < lentos ? 34'000 : 10'000, 60);
    }
    EXPECT_EQ(o.desligado, gasto) << lentos;
    EXPECT_EQ(o.quadros, 0);  // a new window began
    // Once spent, the window alone does not restore it.
    o.reiniciarJanela();
    EXPECT_EQ(o.desligado, gasto);
    o.registrarRaster(50'000, 60);
    EXPECT_EQ(o.quadros, gasto ? 0 : 1);
    o.reiniciar();
    EXPECT_FALSE(o.desligado);
  }
  // Exactly two frame periods is not slow; fps 0 counts nothing.
  OrcamentoAmbiente o;
  o.registrarRaster(33'333, 60);
  EXPECT_EQ(o.lentos, 0);
  o.registrarRaster(1'000'000, 0);
  EXPECT_EQ(o.quadros, 1);
}

TEST(FpsDesktop, LimiteContraODisplay) {
  const double nan = std::nan("");
  struct Caso {
    int fps;
    double hz;
    int esperado;
  } casos[] = {{144, 144, 0}, {240, 60, 0}, {60, 144, 60}, {60, 0, 0}, {144, 0, 0}, {120, nan, 0}, {0, 144, 0}, {144, 143.9, 0},
               {120, 144, 120}};
  for (const Caso& c : casos) EXPECT_EQ(fpsDesktopEfetivo(c.fps, c.hz), c.esperado) << c.fps << " " << c.hz;
}

TEST(FpsDesktop, NaVistaUsaATelaDaVista) {
  EXPECT_FALSE(hzDesktopNaVista(nullptr));
  EXPECT_EQ(fpsDesktopNaVista(60, nullptr), 60);  // unknown rate: the limit itself
  EXPECT_EQ(fpsDesktopNaVista(0, nullptr), 0);
  QWidget vista;
  vista.show();
  const auto hz = hzDesktopNaVista(&vista);
  // The offscreen and virtual displays report a fixed rate.
  ASSERT_TRUE(hz);
  EXPECT_DOUBLE_EQ(*hz, QGuiApplication::primaryScreen()->refreshRate());
  EXPECT_EQ(fpsDesktopNaVista(1000, &vista), 0);
  EXPECT_EQ(fpsDesktopNaVista(static_cast<int>(*hz) - 1, &vista), static_cast<int>(*hz) - 1);
}

TEST(PoliticaGraficaSinal, UmSoNotificadorParaOProcesso) {
  EXPECT_EQ(&PoliticaGrafica::preferencias(), &PoliticaGrafica::preferencias());
  int avisos = 0;
  const auto c = QObject::connect(&PoliticaGrafica::preferencias(), &PreferenciasGraficas::mudou, [&] { ++avisos; });
  PoliticaGrafica::preferencias().notificar();
  QObject::disconnect(c);
  EXPECT_EQ(avisos, 1);
}

}  // namespace
