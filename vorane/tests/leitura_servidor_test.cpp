// The readers of outside numbers, indexes and lists: every lie a document can tell is absent.
#include "src/estado/leitura_servidor.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

namespace {

// One row of the table below: the JSON text, the accepted range with both ends included, and the
// result. An empty optional means the reader must refuse the value, not clamp it.
struct CasoInteiro {
  const char* json;
  std::int64_t minimo, maximo;
  std::optional<std::int64_t> esperado;
};

TEST(LeituraServidor, InteiroSoDentroDaFaixa) {
  // A float passes only when it is whole: 42.0 reads as 42, while 2.5 is refused rather than cut
  // to 2. Above 2^53 doubles skip integers, so 9007199254740994.0 is refused even though it fits
  // the range, while 9007199254740992 written as an integer passes.
  const CasoInteiro casos[] = {
      {"42", 0, 100, 42},
      {"42.0", 0, 100, 42},
      {"0", 0, 100, 0},
      {"100", 0, 100, 100},
      {"-1", 0, 100, std::nullopt},
      {"101", 0, 100, std::nullopt},
      {"2.5", 0, 100, std::nullopt},
      {"\"7\"", 0, 100, std::nullopt},
      {"true", 0, 100, std::nullopt},
      {"null", 0, 100, std::nullopt},
      {"[1]", 0, 100, std::nullopt},
      {"1e300", 0, leitura::kMaxInt, std::nullopt},
      {"-1e300", leitura::kMinInt, 0, std::nullopt},
      {"2147483648", 0, leitura::kMaxInt, std::nullopt},
      {"-2147483649", leitura::kMinInt, 0, std::nullopt},
      {"18446744073709551615", 0, leitura::kMaxInt, std::nullopt},
      {"9007199254740992", 0, std::numeric_limits<std::int64_t>::max(), 9007199254740992},
      {"9007199254740994.0", 0, std::numeric_limits<std::int64_t>::max(), std::nullopt},
  };
  for (const auto& c : casos) {
    EXPECT_EQ(leitura::inteiro(Json::parse(c.json), c.minimo, c.maximo), c.esperado) << c.json;
  }
}

TEST(LeituraServidor, ContagemIndiceRealEBooleano) {
  const Json doc = Json::parse(R"({"n": 3, "neg": -5, "grande": 4294967296, "time": 1, "fora": 2,
                                   "x": 1.5, "b": true, "um": 1, "texto": "1"})");
  EXPECT_EQ(leitura::contagem(doc, "n"), 3);
  EXPECT_EQ(leitura::contagem(doc, "neg"), std::nullopt);
  // 4294967296 is 2^32, which would turn into 0 if it were cut to 32 bits before the range check.
  EXPECT_EQ(leitura::contagem(doc, "grande"), std::nullopt);
  EXPECT_EQ(leitura::contagem(doc, "falta"), std::nullopt);
  EXPECT_EQ(leitura::contagem(Json::array(), "n"), std::nullopt);
  // The third argument is the list's size, so valid indexes stop one below it: with 2, index 1
  // passes and 2 does not, and an empty list accepts none.
  EXPECT_EQ(leitura::indice(doc, "time", 2), 1);
  EXPECT_EQ(leitura::indice(doc, "fora", 2), std::nullopt);
  EXPECT_EQ(leitura::indice(doc, "neg", 2), std::nullopt);
  EXPECT_EQ(leitura::indice(doc, "time", 0), std::nullopt);
  EXPECT_EQ(leitura::real(doc, "x", 0, 10), 1.5);
  EXPECT_EQ(leitura::real(doc, "x", 2, 10), std::nullopt);
  EXPECT_EQ(leitura::real(Json(std::numeric_limits<double>::infinity()), -1e308, 1e308), std::nullopt);
  // NaN compares false with both bounds, so a check that only looks for "too small" or "too large"
  // would let it through.
  EXPECT_EQ(leitura::real(Json(std::numeric_limits<double>::quiet_NaN()), -1e308, 1e308), std::nullopt);
  EXPECT_EQ(leitura::inteiro(Json(std::numeric_limits<double>::quiet_NaN()), 0, 10), std::nullopt);
  EXPECT_EQ(leitura::booleano(doc["b"]), true);
  EXPECT_EQ(leitura::booleano(doc["um"]), std::nullopt);
  // The extra flag also accepts the number 1 as true, but not 2 or the string "1".
  EXPECT_EQ(leitura::booleano(doc["um"], true), true);
  EXPECT_EQ(leitura::booleano(doc["fora"], true), std::nullopt);
  EXPECT_EQ(leitura::booleano(doc["texto"], true), std::nullopt);
}

TEST(LeituraServidor, ListaLimitada) {
  Json lista = Json::array();
  for (int i = 0; i < 10; ++i) lista.push_back(i);
  EXPECT_EQ(leitura::limitar(lista, 20, "teste").size(), 10u);
  // The first entries are kept, so cutting 0..9 to four leaves 0, 1, 2, 3.
  const auto cortada = leitura::limitar(lista, 4, "teste");
  ASSERT_EQ(cortada.size(), 4u);
  EXPECT_EQ(cortada[3], 3);
  EXPECT_TRUE(leitura::limitar(Json::object(), 4, "teste").empty());
  EXPECT_TRUE(leitura::limitar(Json("x"), 4, "teste").empty());
  // A member by reference, so the cut list still points into the document.
  const Json doc{{"itens", lista}};
  EXPECT_EQ(leitura::limitar(leitura::membro(doc, "itens"), 4, "teste").data(), &doc["itens"][0]);
  EXPECT_TRUE(leitura::membro(doc, "outro").is_null());
  // The parent here is an array, not an object: the lookup by key yields null instead of throwing.
  EXPECT_TRUE(leitura::membro(lista, "itens").is_null());
}

}  // namespace
