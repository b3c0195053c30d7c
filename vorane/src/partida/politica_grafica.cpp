/*
 * Turns device state, elapsed time and raster times into how much a match draws and how often. The
 * quality level is worked out afresh on each call, while the pacer and the ambient budget carry
 * counters from frame to frame. The display helpers turn a limit the screen cannot exceed into 0,
 * which the pacer takes as every frame.
 */
#include "src/partida/politica_grafica.hpp"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cmath>

int PoliticaGrafica::qualidade(const EstadoDesempenho& e) const {
  int base;
  if (!automatico) base = nivelFixo;
  else if (!e.disponivel || e.memoriaMb == 0) base = 1;
  else if (e.poucaMemoria || e.memoriaMb < 3500) base = 0;
  else if (e.memoriaMb < 7500 || e.nucleos < 6) base = 1;
  else base = 2;

  int teto = 2;
  // The cap binds a fixed level too: `nivelFixo` 2 gives 1 under moderate heat and 0 with battery
  // saver on.
  if (e.poucaMemoria || e.economiaBateria || e.calorCritico()) teto = 0;
  else if (e.nivelTermico == NivelTermico::moderado) teto = 1;
  return std::min(std::clamp(base, 0, 2), teto);
}

PreferenciasGraficas& PoliticaGrafica::preferencias() {
  // Never destroyed: listeners of every lifetime may still disconnect from it at exit.
  static PreferenciasGraficas* p = new PreferenciasGraficas;
  return *p;
}

// ---- Frame pacing ----

bool RitmoQuadros::aceitar(std::int64_t decorridoUs, int fps) {
  if (fps <= 0) return true;
  const std::int64_t t = decorridoUs;
  if (t < ultimo) reiniciar();
  ultimo = t;
  if (static_cast<double>(t) < proximo - folgaUs) return false;
  const double periodo = 1e6 / fps;
  proximo += periodo;
  // One period was not enough to catch up. At 60 fps, with 33,333 µs due and a frame at 100,000,
  // the step gives 50,000, already past, so the next frame is due at 116,667.
  if (proximo <= static_cast<double>(t)) proximo = static_cast<double>(t) + periodo;
  return true;
}

void RitmoQuadros::reiniciar() {
  proximo = 0;
  ultimo = 0;
}

// ---- Ambient budget ----

void OrcamentoAmbiente::registrarRaster(std::int64_t rasterUs, int fps) {
  if (desligado || fps <= 0) return;
  ++quadros;
  if (static_cast<double>(rasterUs) * fps > 2'000'000.0) ++lentos;
  if (quadros >= 6 * fps) {
    // At 60 fps the window is 360 frames: 8 slow ones spend the budget (400 >= 360), 7 do not
    // (350).
    desligado = lentos * 50 >= quadros;
    reiniciarJanela();
  }
}

void OrcamentoAmbiente::reiniciar() {
  desligado = false;
  reiniciarJanela();
}

void OrcamentoAmbiente::reiniciarJanela() {
  quadros = 0;
  lentos = 0;
}

// ---- Display refresh ----

std::optional<double> hzDesktopNaVista(const QWidget* vista) {
  if (!vista || QGuiApplication::screens().isEmpty()) return std::nullopt;
  const QScreen* tela = vista->screen();
  if (!tela) return std::nullopt;
  const double hz = tela->refreshRate();
  if (!std::isfinite(hz) || hz <= 0) return std::nullopt;
  return hz;
}

int fpsDesktopEfetivo(int fps, double hz) {
  // A limit of 60 becomes 0 at 59.94 Hz and stays 60 at 144 Hz.
  if (fps == 0 || !std::isfinite(hz) || hz <= 0 || fps >= hz) return 0;
  return fps;
}

int fpsDesktopNaVista(int fps, const QWidget* vista) {
  if (fps == 0) return 0;
  const auto hz = hzDesktopNaVista(vista);
  if (!hz) return fps;
  return fpsDesktopEfetivo(fps, *hz);
}
