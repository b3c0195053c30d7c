// The small run-time graphics policies the match screen applies every frame and several screens
// share:
// - `PoliticaGrafica`: the match rendering level 0..2 from the device state (automatic) or a
//   fixed level, capped by low memory, battery saver and heat; its `preferencias()` is the
//   process-wide signal that the stored graphics choice changed.
// - `RitmoQuadros`: paces a per-frame ticker to a target frame rate (0: every frame, paced by
//   the display).
// - `OrcamentoAmbiente`: counts slow frames and declares the ambient budget spent.
// - `hzDesktopNaVista`, `fpsDesktopEfetivo`, `fpsDesktopNaVista`: a frame-rate limit against the
//   refresh rate of the display that shows a view.
//
//   PoliticaGrafica p{.automatico = false, .nivelFixo = escolha.qualidadeCombate(aparelho)};
//   const int nivel = p.qualidade(DesempenhoAparelho::estado().valor());
//   if (ritmo.aceitar(decorridoUs, fpsDesktopNaVista(fps, this))) pintar();
//   connect(&PoliticaGrafica::preferencias(), &PreferenciasGraficas::mudou, this, [this] { reler(); });
#pragma once

#include "src/servicos/desempenho_aparelho.hpp"

#include <QObject>

#include <cstdint>
#include <optional>

class QWidget;

// The signal that the stored graphics choice changed; it carries no data.
class PreferenciasGraficas final : public QObject {
  Q_OBJECT

public:
  void notificar() { emit mudou(); }

signals:
  void mudou();
};

struct PoliticaGrafica {
  bool automatico = true;  // derive the base level from the device state
  int nivelFixo = 1;       // the base level when not automatic

  // The match level 0..2 for a device state.
  int qualidade(const EstadoDesempenho& estado) const;
  // Marks the start of a new measuring window; the level does not depend on it.
  void reiniciarJanela() {}

  // One for the whole process, made on first use and never destroyed.
  static PreferenciasGraficas& preferencias();
};

// Paces a ticker: times are microseconds since the ticker started.
class RitmoQuadros {
public:
  static constexpr double folgaUs = 500;

  // Whether the frame at `decorridoUs` runs at `fps` frames per second (0: always). A frame a
  // little early (within 500 µs) still runs; the schedule stays on a fixed grid while frames
  // keep up and re-anchors at the current frame after a stall, so a stall never causes a burst.
  // Time going back (the ticker restarted) starts over.
  bool aceitar(std::int64_t decorridoUs, int fps);
  void reiniciar();

  double proximo = 0;       // µs: when the next frame is due
  std::int64_t ultimo = 0;  // µs: the last frame seen

};

// The ambient budget: spent once at least 2 % of a six-second window of frames took longer
// than two frame periods to rasterise; it stays spent until `reiniciar`.
class OrcamentoAmbiente {
public:
  void registrarRaster(std::int64_t rasterUs, int fps);
  void reiniciar();
  void reiniciarJanela();

  int quadros = 0;
  int lentos = 0;
  bool desligado = false;
};

// The refresh rate in Hz of the display that shows `vista`; none without a view, without
// displays, or when the display reports no finite positive rate.
std::optional<double> hzDesktopNaVista(const QWidget* vista);
// The limit to apply on a display of `hz` (0 = unlimited): 0 when fps is 0, when the rate is
// unknown, or when fps is at or above the rate (the display paces it); otherwise fps.
int fpsDesktopEfetivo(int fps, double hz);
// The same for a view: fps itself when the view's rate is unknown.
int fpsDesktopNaVista(int fps, const QWidget* vista);
