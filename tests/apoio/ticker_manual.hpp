// A frame ticker for tests: it ticks only when the test calls `quadro` with the elapsed time it
// chooses, and only while started, like the display ticker it replaces.
//
//   TickerManual* t = nullptr;
//   JogoTela::fabricaTicker = apoio::TickerManual::fabrica(&t);
//   t->quadro(0ms); t->quadro(16ms);
#pragma once

#include "src/partida/ticker_quadros.hpp"

#include <chrono>

namespace apoio {

class TickerManual final : public TickerQuadros {
public:
  explicit TickerManual(Callback callback) : _callback(std::move(callback)) {}

  void iniciar() override {
    ++inicios;
    _ativo = true;
  }
  void parar() override { _ativo = false; }
  bool ativo() const override { return _ativo; }

  // One display frame at `decorrido` since the start; nothing while stopped.
  bool quadro(std::chrono::microseconds decorrido) {
    if (!_ativo) return false;
    _callback(decorrido);
    return true;
  }

  int inicios = 0;

  // A factory that makes manual tickers and leaves the newest in `*ultimo`.
  static std::function<std::unique_ptr<TickerQuadros>(QWidget*, Callback)> fabrica(TickerManual** ultimo) {
    return [ultimo](QWidget*, Callback c) {
      auto t = std::make_unique<TickerManual>(std::move(c));
      *ultimo = t.get();
      return std::unique_ptr<TickerQuadros>(std::move(t));
    };
  }

private:
  Callback _callback;
  bool _ativo = false;
};

}  // namespace apoio
