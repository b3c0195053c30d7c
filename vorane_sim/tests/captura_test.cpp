// Capture mode: who counts inside a sanctuary, the step counts of taking and turning one,
// contested sanctuaries, the points of the owner, the end of a match held to the target and the
// capture state sent in the snapshots.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "captura.hpp"
#include "partida.hpp"
#include "partida_apoio.hpp"
#include "retrato.hpp"

namespace {

constexpr double kPasso = Partida::kPasso;

// A capture match of three against three with every hero parked far from the sanctuaries.
struct Captura3 {
  std::unique_ptr<Partida> p = apoio::partida("captura", apoio::roster(3, 3));

  Captura3() {
    for (Heroi* h : p->herois) fora(*h);
  }
  Heroi& h(size_t i) { return *p->herois[i]; }
  Santuario& s(size_t i) { return p->captura.santuarios[i]; }
  static void fora(Heroi& h) {
    h.x = 2600;
    h.y = 300;
  }
  // Places the hero at an offset from a sanctuary's centre.
  void em(Heroi& heroi, size_t santuario, double dx = 0, double dy = 0) {
    heroi.x = s(santuario).posicao.x + dx;
    heroi.y = s(santuario).posicao.y + dy;
  }
  // Full match steps until the sanctuary changes owner; the number of steps taken.
  int passosAteDono(size_t santuario, int dono, int limite = 400) {
    for (int n = 1; n <= limite; ++n) {
      p->passo();
      if (s(santuario).dono == dono) return n;
    }
    return -1;
  }
};

TEST(Captura, ComecaNeutra) {
  const Captura c;
  ASSERT_EQ(c.santuarios.size(), 3u);
  const struct {
    const char* id;
    double x;
  } esperado[] = {{"aurora", 1500}, {"zelvancia", 2600}, {"umbra", 3700}};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(c.santuarios[i].id, esperado[i].id);
    EXPECT_EQ(c.santuarios[i].posicao.x, esperado[i].x);
    EXPECT_EQ(c.santuarios[i].posicao.y, 1400);
    EXPECT_EQ(c.santuarios[i].dono, -1);
    EXPECT_EQ(c.santuarios[i].controle, 0);
    EXPECT_FALSE(c.santuarios[i].disputado);
  }
  EXPECT_EQ(c.pontos, (std::array<double, 2>{0, 0}));
}

TEST(Captura, QuemContaDentro) {
  struct Caso {
    const char* nome;
    double dx, dy;
    bool vivo;
    bool conta;
  };
  const Caso casos[] = {
      {"no centro", 0, 0, true, true},
      {"a 230 no eixo", 230, 0, true, true},
      {"a 230 na diagonal", -138, 184, true, true},
      {"logo fora", 230.001, 0, true, false},
      {"morto no centro", 0, 0, false, false},
  };
  for (const Caso& c : casos) {
    Captura3 m;
    m.em(m.h(0), 1, c.dx, c.dy);
    m.h(0).vivo = c.vivo;
    m.p->captura.passo(m.p->herois);
    EXPECT_EQ(m.s(1).controle, c.conta ? -kPasso / 5 : 0) << c.nome;
    EXPECT_EQ(m.s(0).controle, 0) << c.nome;
    EXPECT_EQ(m.s(2).controle, 0) << c.nome;
  }
}

TEST(Captura, TomarE76PassosVirarEm151) {
  Captura3 m;
  // Team 0 alone in "zelvancia" from neutral: taken on the 76th step, scoring from that step on.
  m.em(m.h(0), 1);
  EXPECT_EQ(m.passosAteDono(1, 0), 76);
  EXPECT_EQ(m.s(1).controle, -1);
  EXPECT_DOUBLE_EQ(m.p->captura.pontos[0], kPasso);
  m.p->passo();
  m.p->passo();
  EXPECT_DOUBLE_EQ(m.p->captura.pontos[0], 3 * kPasso);
  // Standing on after the far end keeps the control clamped.
  EXPECT_EQ(m.s(1).controle, -1);

  // Team 0 leaves and team 1 stands alone: team 0 keeps the sanctuary and keeps scoring from it
  // until the control reaches the other end, 151 steps later.
  Captura3::fora(m.h(0));
  m.em(m.h(3), 1, 0, -100);
  const double antes = m.p->captura.pontos[0];
  EXPECT_EQ(m.passosAteDono(1, 1), 151);
  EXPECT_EQ(m.s(1).controle, 1);
  EXPECT_NEAR(m.p->captura.pontos[0] - antes, 150 * kPasso, 1e-9);
  EXPECT_DOUBLE_EQ(m.p->captura.pontos[1], kPasso);

  // Leaving never returns a sanctuary to neutral.
  Captura3::fora(m.h(3));
  apoio::passos(*m.p, 30);
  EXPECT_EQ(m.s(1).dono, 1);
  EXPECT_EQ(m.s(1).controle, 1);
  EXPECT_NEAR(m.p->captura.pontos[1], 31 * kPasso, 1e-9);
}

TEST(Captura, DisputadoCongelaTudo) {
  Captura3 m;
  // Team 0 owns "aurora" and is halfway through taking "umbra".
  m.s(0).dono = 0;
  m.s(0).controle = -1;
  m.s(2).controle = -0.5;
  m.em(m.h(0), 0);
  m.em(m.h(1), 2);
  m.p->passo();
  EXPECT_FALSE(m.s(0).disputado);
  EXPECT_DOUBLE_EQ(m.p->captura.pontos[0], kPasso);

  // Team 1 enters both while team 0 stays: contested, nothing moves and nobody scores.
  m.em(m.h(3), 0, 100, 0);
  m.em(m.h(4), 2, 0, 229);
  m.em(m.h(5), 2, -50, 0);
  const double controleUmbra = m.s(2).controle;
  apoio::passos(*m.p, 20);
  for (size_t i : {0u, 2u}) EXPECT_TRUE(m.s(i).disputado) << i;
  EXPECT_FALSE(m.s(1).disputado);
  EXPECT_EQ(m.s(0).dono, 0);
  EXPECT_EQ(m.s(0).controle, -1);
  EXPECT_EQ(m.s(2).dono, -1);
  EXPECT_EQ(m.s(2).controle, controleUmbra);
  EXPECT_DOUBLE_EQ(m.p->captura.pontos[0], kPasso);
  EXPECT_EQ(m.p->captura.pontos[1], 0);

  // The defender of "aurora" dies: team 1 alone there starts turning it at once, and the
  // sanctuary is no longer contested (team 0 scores from it again).
  m.h(0).vivo = false;
  m.h(0).renasceEm = 1e9;
  m.p->passo();
  EXPECT_FALSE(m.s(0).disputado);
  EXPECT_DOUBLE_EQ(m.s(0).controle, -1 + kPasso / 5);
  EXPECT_DOUBLE_EQ(m.p->captura.pontos[0], 2 * kPasso);
}

TEST(Captura, TresSantuariosAteOAlvo) {
  // With default balance a team holding all three uncontested reaches 480 points after about
  // 160 s of holding, and the match ends at that step with that team the winner.
  Captura3 m;
  for (size_t i = 0; i < 3; ++i) m.em(m.h(i), i);
  EXPECT_EQ(m.passosAteDono(0, 0), 76);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(m.s(i).dono, 0) << i;

  int passos = 76;
  while (!m.p->vencedor && passos < 20000) {
    m.p->passo();
    ++passos;
  }
  ASSERT_TRUE(m.p->vencedor);
  EXPECT_EQ(*m.p->vencedor, 0);
  EXPECT_EQ(m.p->motivoFim, "captura");
  EXPECT_GE(m.p->captura.pontos[0], 480);
  EXPECT_LT(m.p->captura.pontos[0] - 3 * kPasso, 480);
  const double segurando = (passos - 75) * kPasso;
  EXPECT_NEAR(segurando, 160, 2 * kPasso);
  EXPECT_EQ(m.p->captura.pontos[1], 0);

  // Once decided, further steps change nothing.
  const auto pontos = m.p->captura.pontos;
  m.p->passo();
  EXPECT_EQ(m.p->captura.pontos, pontos);
}

TEST(Captura, EstadoNoRetrato) {
  Captura3 m;
  m.s(1).dono = 1;
  m.s(1).controle = 0.25;
  m.s(2).disputado = true;
  m.p->captura.pontos = {12.5, 3.0 + 1.0 / 3};
  EXPECT_EQ(m.p->captura.paraJson(480, 720).dump(),
            R"({"pontos":[12.5,3.3333333333333335],"alvo":480.0,"tempo_max":720.0,"santuarios":[)"
            R"({"id":"aurora","x":1500.0,"y":1400.0,"dono":-1,"controle":0.0,"disputado":false},)"
            R"({"id":"zelvancia","x":2600.0,"y":1400.0,"dono":1,"controle":0.25,"disputado":false},)"
            R"({"id":"umbra","x":3700.0,"y":1400.0,"dono":-1,"controle":0.0,"disputado":true}]})");

  // Both teams' snapshots carry the same map, with the match's balance target and time limit.
  Balanceamento bal;
  bal.capturaAlvo = 300;
  bal.capturaTempo = 600;
  auto p = apoio::partida("captura", apoio::roster(3, 3), {}, 1, bal);
  p->captura = m.p->captura;
  const Json azul = retrato::retratoPara(*p, 0);
  const Json vermelho = retrato::retratoPara(*p, 3);
  ASSERT_TRUE(azul.contains("captura"));
  EXPECT_EQ(azul["captura"], p->captura.paraJson(300, 600));
  EXPECT_EQ(vermelho["captura"], azul["captura"]);
}

}  // namespace
