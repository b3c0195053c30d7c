#include "src/partida/metricas_rede.hpp"

#include <gtest/gtest.h>

namespace {

TEST(MetricasRede, UmPingACada2s) {
  MetricasRede m;
  EXPECT_EQ(m.enviarSeHora(0), std::nullopt);
  EXPECT_EQ(m.enviarSeHora(1999), std::nullopt);
  EXPECT_EQ(m.enviarSeHora(2000), 1);
  EXPECT_EQ(m.enviarSeHora(3999), std::nullopt);
  EXPECT_EQ(m.enviarSeHora(4000), 2);
  EXPECT_EQ(m.perda(), 0.0);
  EXPECT_EQ(m.pingMs, std::nullopt);
}

TEST(MetricasRede, PingSuavizadoEJitter) {
  MetricasRede m;
  ASSERT_EQ(m.enviarSeHora(2000), 1);
  m.responder(1, 2100);
  EXPECT_EQ(m.pingMs, 100);
  EXPECT_EQ(m.jitterMs, 0.0);
  ASSERT_EQ(m.enviarSeHora(4000), 2);
  m.responder(2, 4200);
  EXPECT_EQ(m.pingMs, 130);
  EXPECT_DOUBLE_EQ(m.jitterMs, 6.25);
  // 0.7 × 130 + 0.3 × 105 = 122.5: halves round away from zero.
  ASSERT_EQ(m.enviarSeHora(6000), 3);
  m.responder(3, 6105);
  EXPECT_EQ(m.pingMs, 123);
}

TEST(MetricasRede, RespostasAtrasadasRepetidasOuDesconhecidas) {
  MetricasRede m;
  ASSERT_EQ(m.enviarSeHora(2000), 1);
  m.responder(1, 6001);  // 4001 ms: too late
  EXPECT_EQ(m.pingMs, std::nullopt);
  EXPECT_EQ(m.perda(), 1.0);

  ASSERT_EQ(m.enviarSeHora(8000), 2);
  m.responder(2, 8050);
  m.responder(2, 8060);  // the second answer of one ping
  m.responder(99, 8070); // never sent
  EXPECT_EQ(m.pingMs, 50);
  EXPECT_DOUBLE_EQ(m.perda(), 0.5);

  // A ping left unanswered for more than 4 s is lost when the next one is due; its late
  // answer is ignored.
  ASSERT_EQ(m.enviarSeHora(10000), 3);
  ASSERT_EQ(m.enviarSeHora(12000), 4);
  ASSERT_EQ(m.enviarSeHora(14000), 5);
  EXPECT_DOUBLE_EQ(m.perda(), 0.5);  // ping 3 is exactly 4000 ms old: not lost yet
  ASSERT_EQ(m.enviarSeHora(16000), 6);
  EXPECT_DOUBLE_EQ(m.perda(), 2.0 / 3.0);  // ping 3 lost, ping 4 (4000 ms) not yet
  m.responder(3, 16001);
  EXPECT_DOUBLE_EQ(m.perda(), 2.0 / 3.0);
  EXPECT_EQ(m.pingMs, 50);
}

TEST(MetricasRede, PerdaSobreOsUltimos20) {
  MetricasRede m;
  qint64 agora = 0;
  // 25 pings: the first five lost, then five answered, five lost and ten answered.
  for (int i = 1; i <= 25; ++i) {
    agora += 2000;
    const auto c = m.enviarSeHora(agora);
    ASSERT_EQ(c, i);
    const bool perdido = i <= 5 || (i > 10 && i <= 15);
    m.responder(*c, agora + (perdido ? 4500 : 80));
  }
  EXPECT_DOUBLE_EQ(m.perda(), 0.25);
}

}  // namespace
