// The result answer and document readers: the player's team, the other humans, the typed reads
// with their defaults and the end-of-match art paths.
#include "src/api.hpp"
#include "src/partida/resultado_documento.hpp"

#include <gtest/gtest.h>

namespace {

// Without a slot the key is left out, not set to null, as the readers treat an absent slot as a
// case of its own.
Json linha(std::optional<int> slot, bool humano = true) {
  Json l = {{"nome", "x"}, {"humano", humano}};
  if (slot) l["slot"] = *slot;
  return l;
}

TEST(ResultadoDocumento, MeuTimeDoEuTimeOuDoSlotNasListas) {
  struct Caso {
    const char* nome;
    Json resultado;
    int esperado;
  };
  // Slots 1 and 2 are in team 0, slots 3 and 4 in team 1.
  const Json dois = Json::array({Json::array({linha(1), linha(2)}), Json::array({linha(3), linha(4)})});
  // The fraction 1.9 is cut to team 1, while the text "1" is no number, so slot 3 decides and
  // gives 1. A text before the only list takes no index: slot 3 there is expected in team 0, not
  // 1. A slot found nowhere, or only in a third team, gives 0.
  const std::vector<Caso> casos = {
      {"eu_time vence", {{"eu_time", 1}, {"eu_slot", 1}, {"times", dois}}, 1},
      {"eu_time com fração", {{"eu_time", 1.9}}, 1},
      {"eu_slot no segundo time", {{"eu_slot", 4}, {"times", dois}}, 1},
      {"eu_slot em nenhum time", {{"eu_slot", 9}, {"times", dois}}, 0},
      {"eu_time que não é número", {{"eu_time", "1"}, {"eu_slot", 3}, {"times", dois}}, 1},
      {"sem eu_slot: a primeira linha sem slot", {{"times", Json::array({Json::array({linha(1)}), Json::array({linha(std::nullopt)})})}}, 1},
      {"entradas que não são listas são puladas", {{"eu_slot", 3}, {"times", Json::array({"x", Json::array({linha(3)})})}}, 0},
      {"sem times", {{"eu_slot", 3}}, 0},
      {"documento que não é mapa", Json::array(), 0},
      // Only 0 and 1 are teams: any other "eu_time" is absent and the slot search applies.
      {"eu_time 2", {{"eu_time", 2}, {"eu_slot", 3}, {"times", dois}}, 1},
      {"eu_time -1", {{"eu_time", -1}, {"eu_slot", 1}, {"times", dois}}, 0},
      {"eu_time 2^53", {{"eu_time", 9007199254740992.0}, {"eu_slot", 4}, {"times", dois}}, 1},
      {"eu_slot num terceiro time", {{"eu_slot", 5}, {"times", Json::array({Json::array(), Json::array(), Json::array({linha(5)})})}}, 0},
  };
  for (const Caso& c : casos) EXPECT_EQ(resultado::_meuTime(c.resultado), c.esperado) << c.nome;
}

TEST(ResultadoDocumento, HumanosDoResultadoSaoCopiasComOTime) {
  struct Caso {
    const char* nome;
    Json resultado;
    std::vector<std::pair<int, int>> esperado;  // (slot, time)
  };
  // The bot in slot 2 and the text entry must both drop out, which leaves the humans 1, 3 and 4.
  const Json times = Json::array({Json::array({linha(1), linha(2, false), "lixo"}), Json::array({linha(3), linha(4)})});
  // The slot 4.2 is cut to 4, so that row is the player and is left out; without "eu_slot" no row
  // with a slot matches the player and all three humans remain.
  const std::vector<Caso> casos = {
      {"os outros humanos em ordem", {{"eu_slot", 1}, {"times", times}}, {{3, 1}, {4, 1}}},
      {"eu no segundo time", {{"eu_slot", 4}, {"times", times}}, {{1, 0}, {3, 1}}},
      {"eu_slot fracionário", {{"eu_slot", 4.2}, {"times", times}}, {{1, 0}, {3, 1}}},
      {"sem eu_slot, todos com slot contam", {{"times", times}}, {{1, 0}, {3, 1}, {4, 1}}},
  };
  for (const Caso& c : casos) {
    const auto h = resultado::humanosDoResultado(c.resultado);
    // The sizes must agree before the loop indexes both lists.
    ASSERT_EQ(h.size(), c.esperado.size()) << c.nome;
    for (size_t i = 0; i < h.size(); ++i) {
      EXPECT_EQ(h[i]["slot"], c.esperado[i].first) << c.nome;
      EXPECT_EQ(h[i]["time"], c.esperado[i].second) << c.nome;
    }
    EXPECT_FALSE(c.resultado["times"][1][0].contains("time")) << "the document is unchanged";
  }
  // Rows without slots and no "eu_slot": every human counts as the player.
  const Json semSlots = {{"times", Json::array({Json::array({linha(std::nullopt)}), Json::array({linha(std::nullopt)})})}};
  EXPECT_TRUE(resultado::humanosDoResultado(semSlots).empty());
}

TEST(ResultadoDocumento, LeituraDaRespostaEDosCampos) {
  // "estado" as text; "resultado" only with "pronto"; a non-map "resultado" is a failure.
  auto r = resultado::lerResposta({{"estado", 3}, {"resultado", 5}});
  // A number is turned into text, and the 5 in "resultado" raises no failure because the state is
  // not "pronto".
  EXPECT_EQ(r.estado, "3");
  EXPECT_FALSE(r.resultado);
  r = resultado::lerResposta({{"estado", "pronto"}, {"resultado", {{"vitoria", true}}}, {"contaReiniciada", true}});
  ASSERT_TRUE(r.resultado);
  EXPECT_TRUE(r.contaReiniciada);
  // "pronto" without a result is an empty result, not an error; only a present "resultado" of the
  // wrong kind throws.
  EXPECT_FALSE(resultado::lerResposta({{"estado", "pronto"}}).resultado);
  // The text "true" is not accepted as a flag; it takes a JSON boolean.
  EXPECT_FALSE(resultado::lerResposta({{"estado", "pronto"}, {"contaReiniciada", "true"}}).contaReiniciada);
  EXPECT_THROW(resultado::lerResposta({{"estado", "pronto"}, {"resultado", Json::array()}}), ApiErro);
  EXPECT_EQ(resultado::lerResposta(Json::array()).estado, "");

  // Each member has an awkward kind or size for the reader that asks for it: fractions, a number
  // beyond int, texts where numbers or flags belong, a list where a text belongs.
  const Json doc = {{"k", 7.9},       {"grande", 1e12},   {"infinito", "x"},          {"duracao_s", 612.6},
                    {"placar", {3, 4.5}}, {"nome", 42},   {"lista", Json::array({1})}, {"vitoria", "true"}};
  EXPECT_EQ(resultado::inteiro(doc, "k"), 7);
  // 1e12 is above the int limit of 2147483647 and reads as absent, neither wrapped nor clamped.
  EXPECT_EQ(resultado::inteiro(doc, "grande"), std::nullopt);
  EXPECT_EQ(resultado::inteiro(doc, "infinito", 0), 0);
  EXPECT_DOUBLE_EQ(resultado::real(doc, "duracao_s", 0), 612.6);
  EXPECT_DOUBLE_EQ(resultado::real(doc, "ausente", 0), 0);
  // A number is written out as text, but a list is not and gives the default, just like a missing
  // key.
  EXPECT_EQ(resultado::texto(doc, "nome"), "42");
  EXPECT_EQ(resultado::texto(doc, "lista", "vale"), "vale");
  EXPECT_EQ(resultado::texto(doc, "arena", "vale"), "vale");
  EXPECT_FALSE(resultado::verdadeiro(doc, "vitoria"));
  // Members are cut to whole numbers, so 4.5 becomes 4.
  EXPECT_EQ(resultado::placar(doc), (std::array<int, 2>{3, 4}));
  // The score is two numbers or nothing: a wrong length, one text member or a plain text rejects
  // it as a whole.
  for (const Json& placar : {Json::array({1}), Json::array({1, 2, 3}), Json::array({1, "2"}), Json("1-2")})
    EXPECT_FALSE(resultado::placar({{"placar", placar}})) << placar.dump();
}

TEST(ResultadoDocumento, ArteFimConfereONomeAntesDoCaminho) {
  EXPECT_EQ(ArteFim::fundo(true), "assets/art/ui/fim/fundo_placar_vitoria.webp");
  EXPECT_EQ(ArteFim::fundo(false), "assets/art/ui/fim/fundo_placar_derrota.webp");
  EXPECT_EQ(ArteFim::selo("mvp"), "assets/art/ui/fim/mvp.webp");
  EXPECT_EQ(ArteFim::nota("S"), "nota_s");
  // The two helpers chain: the letter "A" becomes the name "nota_a", which selo() puts into the
  // path. The dereference relies on the letter being accepted.
  EXPECT_EQ(ArteFim::selo(*ArteFim::nota("A")), "assets/art/ui/fim/nota_a.webp");
  // Separators, parent steps, the empty name and a letter outside ASCII give an empty optional, so
  // no path is built from them.
  for (const char* ruim : {"../x", "a/b", "", "a\\b", "/abs", "é"}) {
    EXPECT_FALSE(ArteFim::selo(QString::fromUtf8(ruim))) << ruim;
    EXPECT_FALSE(ArteFim::nota(QString::fromUtf8(ruim))) << ruim;
  }
}

}  // namespace
