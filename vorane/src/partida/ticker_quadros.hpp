// A per-frame ticker: calls its callback once per display frame with the time elapsed since it
// was started (zero on the first frame after each start).
//
//   std::unique_ptr<TickerQuadros> t = TickerQuadros::vsync(tela, [this](auto d) { quadro(d); });
//   t->iniciar();   // frames until parar(); a later iniciar() starts the elapsed time over
//
// `vsync` paces itself on the window's update requests (one per frame the platform presents),
// measuring time with a monotonic timer. Tests use the manual ticker of tests/apoio, which ticks
// only when the test says so, with the elapsed time the test chooses.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>

class TickerQuadros {
public:
  using Callback = std::function<void(std::chrono::microseconds decorrido)>;

  virtual ~TickerQuadros() = default;
  virtual void iniciar() = 0;
  virtual void parar() = 0;
  virtual bool ativo() const = 0;

  // The display ticker of the window that shows `vista`.
  static std::unique_ptr<TickerQuadros> vsync(QWidget* vista, Callback callback);
};
