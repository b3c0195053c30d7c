/*
 * Pins how a server reply becomes a PartidaPronta and how a TreinoConfig becomes the JSON sent
 * back. Reading is lenient about numbers and optional fields but gives no value when a required
 * one is unusable; writing is compared as a whole object, so a stray or missing key fails the
 * test.
 */
#include "src/partida/registros.hpp"

#include "apoio/impressao.hpp"

#include <gtest/gtest.h>

namespace {

TEST(RegistrosPartida, PartidaProntaLeTextosNumerosEPadroes) {
  const auto p = PartidaPronta::deJson({{"id", 42}, {"ws", "wss://m.vorane.example/42"}, {"ingresso", "tk"}});
  ASSERT_TRUE(p);
  EXPECT_EQ(p->id, "42");
  EXPECT_EQ(p->ws, "wss://m.vorane.example/42");
  EXPECT_EQ(p->ingresso, "tk");
  EXPECT_EQ(p->modo, "classica");
  EXPECT_EQ(p->arena, "vale");

  const auto q = PartidaPronta::deJson(
      {{"id", "p"}, {"ws", "wss://m/p"}, {"ingresso", 7}, {"modo", "rapida"}, {"arena", "gelo"}, {"extra", 1}});
  ASSERT_TRUE(q);
  EXPECT_EQ(q->ingresso, "7");
  EXPECT_EQ(q->modo, "rapida");
  EXPECT_EQ(q->arena, "gelo");
}

TEST(RegistrosPartida, PartidaProntaSemIdEnderecoOuIngressoERecusada) {
  // The id, ws and ingresso are spoiled in turn: missing, null, empty, an object, a boolean. The
  // last two values are not objects at all.
  const Json casos[] = {
      {{"id", "p"}, {"ws", "wss://m/p"}},
      {{"ws", "wss://m/p"}, {"ingresso", "tk"}},
      {{"id", "p"}, {"ingresso", "tk"}},
      {{"id", nullptr}, {"ws", "wss://m/p"}, {"ingresso", "tk"}},
      {{"id", "p"}, {"ws", "wss://m/p"}, {"ingresso", ""}},
      {{"id", "p"}, {"ws", {{"url", "wss://m/p"}}}, {"ingresso", "tk"}},
      {{"id", true}, {"ws", "wss://m/p"}, {"ingresso", "tk"}},
      Json::array({"p", "wss://m/p", "tk"}),
      "p",
  };
  for (const Json& c : casos) EXPECT_FALSE(PartidaPronta::deJson(c)) << c.dump();
  // A missing id comes back as the text "null", not as an empty string.
  EXPECT_EQ(PartidaPronta::idDe({{"ws", "x"}}), "null");
  EXPECT_EQ(PartidaPronta::idDe({{"id", 42}}), "42");
}

TEST(RegistrosPartida, TreinoNaFormaDoServidor) {
  TreinoConfig t;
  t.arena = QStringLiteral("vale");
  t.objetivo = QStringLiteral("treino");
  t.porTime = 1;
  t.dificuldade = 3;
  t.heroi = QStringLiteral("aegis");
  t.nome = QStringLiteral("Ana");
  t.bots = false;
  // "treino" goes out as "nucleo", while "captura" below goes out unchanged. The bots key is
  // written when false and left out when true.
  EXPECT_EQ(t.paraServidor(), (Json{{"arena", "vale"}, {"objetivo", "nucleo"}, {"por_time", 1}, {"dificuldade", 3},
                                    {"heroi", "aegis"}, {"laboratorio", true}, {"bots", false}}));
  t.objetivo = QStringLiteral("captura");
  t.porTime = 5;
  t.bots = true;
  EXPECT_EQ(t.paraServidor(), (Json{{"arena", "vale"}, {"objetivo", "captura"}, {"por_time", 5}, {"dificuldade", 3},
                                    {"heroi", "aegis"}, {"laboratorio", true}}));
}

}  // namespace
