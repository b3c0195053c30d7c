// A clock for tests of waits: it records every duration asked of it (every timer and every
// `esperar`) and lets each one pass in 1 ms of real time. Its time line stands still at
// `agoraMs`, so code that subtracts elapsed time waits the whole duration.
//
//   apoio::RelogioGravador relogio;
//   ... run the code ...
//   EXPECT_EQ(relogio.duracoes, (std::vector<std::chrono::milliseconds>{2s, 4s, 30s}));
#pragma once

#include "src/servicos/relogio.hpp"

#include <vector>

namespace apoio {

class RelogioGravador final : public Relogio {
public:
  qint64 agoraMs() const override { return 1'700'000'000'000; }
  std::chrono::milliseconds real(std::chrono::milliseconds d) const override {
    duracoes.push_back(d);
    return d.count() <= 0 ? std::chrono::milliseconds{0} : std::chrono::milliseconds{1};
  }

  mutable std::vector<std::chrono::milliseconds> duracoes;
};

}  // namespace apoio
