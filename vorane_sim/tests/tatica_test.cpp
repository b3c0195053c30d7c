#include "tatica/catalogo.hpp"
#include "tatica/modelos.hpp"

#include <gtest/gtest.h>

#include <string>
#include <unordered_map>

namespace {

TEST(HexTatico, IgualdadeEHash) {
  constexpr HexTatico a{3, 4};
  constexpr HexTatico b{3, 4};
  constexpr HexTatico c{4, 3};
  EXPECT_EQ(a, b);
  EXPECT_EQ(a.hash(), 97);
  EXPECT_EQ(std::hash<HexTatico>{}(a), std::hash<HexTatico>{}(b));
  EXPECT_NE(a, c);
  EXPECT_EQ(c.hash(), 127);

  // A later piece at the same cell replaces the earlier one.
  std::unordered_map<HexTatico, int> tabuleiro;
  tabuleiro[a] = 1;
  tabuleiro[b] = 2;
  tabuleiro[c] = 3;
  EXPECT_EQ(tabuleiro.size(), 2u);
  EXPECT_EQ(tabuleiro.at(HexTatico{3, 4}), 2);
}

TEST(CatalogoTatico, HeroisNaOrdemDoCatalogo) {
  const auto& lista = catalogo::heroisTaticos();
  ASSERT_EQ(lista.size(), 26u);
  for (size_t i = 0; i < lista.size(); ++i) {
    const catalogo::EntradaTatica& e = catalogo::tabelaTatica[i];
    SCOPED_TRACE(std::string(e.heroi));
    EXPECT_TRUE(herois::heroiExiste(e.heroi));
    EXPECT_EQ(lista[i].def.id, e.heroi);
    EXPECT_EQ(lista[i].custo, e.custo);
    EXPECT_GE(e.custo, 1);
    EXPECT_LE(e.custo, 5);
    EXPECT_LT(static_cast<size_t>(e.origem), modelos::kOrigens.size());
    EXPECT_EQ(catalogo::heroiTatico(e.heroi), &lista[i]);
  }
  EXPECT_EQ(lista.front().def.id, "aegis");
  EXPECT_EQ(lista.back().def.id, "orvanel");
  EXPECT_EQ(&catalogo::heroisTaticos(), &lista);
}

TEST(CatalogoTatico, BuscaPorIdSemHeroiForaDoCatalogo) {
  const HeroiTatico* orvanel = catalogo::heroiTatico("orvanel");
  ASSERT_NE(orvanel, nullptr);
  EXPECT_EQ(orvanel->custo, 5);
  EXPECT_EQ(orvanel->def.nome.pt, herois::heroiPorId("orvanel").nome.pt);
  EXPECT_EQ(catalogo::heroiTatico("ishka")->custo, 2);
  // A hero of the game outside the catalogue, and ids the server may send by mistake: no hero,
  // never an exception, so the board shows a placeholder.
  for (std::string_view id : {"harun", "", "AEGIS", "aegis ", "../aegis"}) EXPECT_EQ(catalogo::heroiTatico(id), nullptr) << id;
}

TEST(SinergiasTaticas, NomesPorChave) {
  struct Caso {
    std::string_view chave, lingua, nome;
  };
  const Caso casos[] = {
      {"o2", "en", "Tide"},       {"p5", "ja", "ウィーヴァー"}, {"p0", "pt-BR", "Guardião"}, {"p0", "fr", "Guardião"},
      {"o0", "pt", "Aurora"},     {"o4", "ja", "樹海"},         {"o1", "en", "Umbral"},      {"p4", "en", "Marksman"},
      {"p3", "pt", "Arcanista"},  {"o3", "pt", "Forja"},        {"p05", "en", "Weaver"},
      // Any key not starting with "o" is a role.
      {"x1", "en", "Vanguard"},
      // Keys with no such number or an index outside the list come back as they are.
      {"o5", "en", "o5"},         {"p6", "ja", "p6"},           {"o", "en", "o"},            {"", "en", ""},
      {"p", "pt", "p"},           {"oX", "en", "oX"},           {"p-1", "en", "p-1"},        {"p+1", "en", "p+1"},
      {"o1x", "en", "o1x"},       {"o 1", "en", "o 1"},         {"p99999999999999999999", "en", "p99999999999999999999"},
  };
  for (const Caso& c : casos) EXPECT_EQ(modelos::nomeSinergiaTatica(c.chave, c.lingua), c.nome) << c.chave << " " << c.lingua;
}

}  // namespace
