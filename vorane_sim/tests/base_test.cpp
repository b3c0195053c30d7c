#include "base.hpp"

#include <gtest/gtest.h>

#include <array>

namespace {

struct CasoSemente {
  int64_t semente;
  std::array<uint32_t, 3> primeiros;
};

TEST(Sorteio, PrimeirosValoresPorSemente) {
  const CasoSemente casos[] = {
      {1, {270369u, 67634689u, 2647435461u}},
      {0, {1359758873u, 3761132862u, 2075758394u}},     // 0 starts from 0x9E3779B9
      {0x100000001LL, {270369u, 67634689u, 2647435461u}},  // only the low 32 bits count
  };
  for (const auto& c : casos) {
    Sorteio s(c.semente);
    for (uint32_t esperado : c.primeiros) EXPECT_EQ(s.proximo(), esperado) << "semente " << c.semente;
  }
}

TEST(Sorteio, SementeComBaixos32BitsZeradosFicaPresaEmZero) {
  // A non-zero seed is tested before the reduction, so 2^32 gives state 0, which xorshift
  // never leaves. Kept on purpose: replays and the server depend on the same rule.
  Sorteio s(0x100000000LL);
  EXPECT_EQ(s.estado, 0u);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(s.proximo(), 0u);
  EXPECT_EQ(s.real(), 0.0);
}

TEST(Sorteio, InteiroSemDrawParaNNaoPositivo) {
  Sorteio s(42);
  const uint32_t antes = s.estado;
  EXPECT_EQ(s.inteiro(0), 0);
  EXPECT_EQ(s.inteiro(-5), 0);
  EXPECT_EQ(s.estado, antes);
  EXPECT_EQ(s.inteiro(1), 0);
  EXPECT_NE(s.estado, antes);  // n = 1 still draws
}

TEST(Sorteio, InteiroEReaisDentroDosLimites) {
  Sorteio s(7);
  for (int i = 0; i < 2000; ++i) {
    const int v = s.inteiro(13);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 13);
    const double e = s.entre(-2.0, 3.0);
    ASSERT_GE(e, -2.0);
    ASSERT_LT(e, 3.0);
  }
  Sorteio a(99), b(99);
  EXPECT_EQ(a.real(), b.proximo() / 4294967296.0);
}

TEST(Sorteio, RealNuncaChegaAUm) {
  // The largest state gives the largest real, (2^32 - 1) / 2^32.
  Sorteio s(1);
  s.estado = 0xFFFFFFFFu;
  const uint32_t proximo = Sorteio(s).proximo();
  const double r = s.real();
  EXPECT_EQ(r, proximo / 4294967296.0);
  EXPECT_LT(4294967295.0 / 4294967296.0, 1.0);
  EXPECT_LT(r, 1.0);
}

TEST(V2, OperacoesEUnit) {
  const V2 a(3, 4), b(1, -2);
  EXPECT_EQ(a + b, V2(4, 2));
  EXPECT_EQ(a - b, V2(2, 6));
  EXPECT_EQ(a * 0.5, V2(1.5, 2));
  EXPECT_DOUBLE_EQ(a.unit().x, 0.6);
  EXPECT_DOUBLE_EQ(a.unit().y, 0.8);
  EXPECT_EQ(V2(0, 0).unit(), V2(1, 0));
  EXPECT_EQ(V2(1e-10, 0).unit(), V2(1, 0));
  EXPECT_EQ(V2(12.4, -3.6).toString(), "(12,-4)");
}

TEST(Base, Distancias) {
  EXPECT_DOUBLE_EQ(base::distancia(0, 0, 3, 4), 5);
  EXPECT_DOUBLE_EQ(base::dist2(1, 1, 4, 5), 25);
  EXPECT_DOUBLE_EQ(base::distancia(2, 2, 2, 2), 0);
}

TEST(TextoL, EmEscolheALingua) {
  constexpr TextoL t("ola", "hello", "konnichiwa");
  struct {
    const char* lingua;
    const char* esperado;
  } casos[] = {{"pt", "ola"}, {"en", "hello"}, {"ja", "konnichiwa"}, {"fr", "ola"}, {"", "ola"}, {"EN", "ola"}};
  for (const auto& c : casos) EXPECT_EQ(t.em(c.lingua), c.esperado) << c.lingua;
}

// Equal texts of every length the word-wise comparison splits differently (bytes, two 4-byte
// words, two 8-byte words, whole words then two that overlap), and one byte changed at each place.
TEST(MesmoTexto, CadaTamanhoECadaByte) {
  const std::string fonte = "abcdefghijklmnopqrstuvwxyz0123456789";
  for (size_t n = 0; n <= 33; ++n) {
    const std::string a = fonte.substr(0, n);
    EXPECT_TRUE(base::mesmoTexto(a, std::string(a))) << n;
    EXPECT_FALSE(base::mesmoTexto(a, fonte.substr(0, n + 1))) << n;
    for (size_t i = 0; i < n; ++i) {
      std::string b = a;
      b[i] = '#';
      EXPECT_FALSE(base::mesmoTexto(a, b)) << n << " " << i;
    }
  }
  EXPECT_TRUE(base::mesmoTexto(std::string_view("top\0x", 5), std::string_view("top\0x", 5)));
  EXPECT_FALSE(base::mesmoTexto(std::string_view("top\0x", 5), std::string_view("top\0y", 5)));
}

}  // namespace
