// A clock whose timers fire only for the durations a test lets through: a duration in the set
// passes in 1 ms of real time, any other never fires within a test (ten hours). Every duration
// asked is counted, so a test checks which waits were started.
//
//   apoio::RelogioSeletivo relogio({1800ms, 260ms});   // only the 1.8 s cap and the exit run
#pragma once

#include "src/servicos/relogio.hpp"

#include <algorithm>
#include <chrono>
#include <initializer_list>
#include <vector>

namespace apoio {

class RelogioSeletivo final : public Relogio {
public:
  RelogioSeletivo(std::initializer_list<std::chrono::milliseconds> liberadas) : _liberadas(liberadas) {}

  qint64 agoraMs() const override { return 1'700'000'000'000; }
  std::chrono::milliseconds real(std::chrono::milliseconds d) const override {
    pedidos.push_back(d);
    if (d.count() <= 0) return std::chrono::milliseconds{0};
    return std::find(_liberadas.begin(), _liberadas.end(), d) != _liberadas.end() ? std::chrono::milliseconds{1}
                                                                                  : std::chrono::hours{10};
  }
  int pedidas(std::chrono::milliseconds d) const { return static_cast<int>(std::count(pedidos.begin(), pedidos.end(), d)); }

  mutable std::vector<std::chrono::milliseconds> pedidos;

private:
  std::vector<std::chrono::milliseconds> _liberadas;
};

}  // namespace apoio
