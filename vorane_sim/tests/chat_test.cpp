/*
 * Checks the quick chat phrases and the hero biographies, both read from constant tables. Phrases
 * are tested through the lookup by id and through the two lists offered in a match and during hero
 * selection. Biographies are tested as a hero's own story followed, where one exists, by an
 * extended text.
 */
#include "dados/chat.hpp"
#include "dados/guias.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// Reduces a list to its ids, so that one comparison covers membership, count and order.
std::vector<std::string> ids(const std::vector<FraseRapida>& v) {
  std::vector<std::string> r;
  for (const FraseRapida& f : v) r.emplace_back(f.id);
  return r;
}

TEST(FrasesRapidas, BuscaPorId) {
  const FraseRapida* f = chat::fraseRapida("bom_jogo");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->grupo, "elogio");
  EXPECT_EQ(f->texto.em("ja"), "ナイスゲーム！");
  EXPECT_EQ(chat::fraseRapida("recuem")->texto.em("en"), "Fall back, we’re outnumbered");
  EXPECT_EQ(chat::fraseRapida("vou_topo")->texto.em("pt-BR"), "Vou na rota de cima");
  // The match is exact: a change of case or one trailing space is enough to get a null pointer.
  for (std::string_view fora : {"", "BOM_JOGO", "bom_jogo ", "gg"}) EXPECT_EQ(chat::fraseRapida(fora), nullptr) << fora;
}

TEST(FrasesRapidas, ListasDaPartidaEDaEscolha) {
  std::set<std::string_view> vistos;
  for (const FraseRapida& f : chat::tabelaFrases) {
    // `insert` reports false for an id already seen, so this fails on a duplicate.
    EXPECT_TRUE(vistos.insert(f.id).second) << f.id;
    EXPECT_TRUE(f.grupo == "time" || f.grupo == "elogio" || f.grupo == "escolha") << f.id;
  }
  EXPECT_EQ(ids(chat::frasesDaPartida()),
            (std::vector<std::string>{"vamos_juntos", "a_caminho", "foco_heroi", "foco_torre", "objetivo", "recuem",
                                      "cuidado_sumiu", "espera", "sem_vida", "preciso_ajuda", "bom_jogo", "boa_jogada",
                                      "obrigado", "desculpa", "boa_sorte"}));
  EXPECT_EQ(ids(chat::frasesDaEscolha()), (std::vector<std::string>{"vou_topo", "vou_meio", "vou_base", "vou_selva",
                                                                    "vou_suporte", "qualquer_rota", "precisa_frente",
                                                                    "pode_trocar"}));
}

TEST(Biografias, HistoriaMaisBiografiaEstendida) {
  const HeroiDef& harun = herois::heroiPorId("harun");
  // Harun has no extended text, so the story comes back alone, with no blank line after it.
  EXPECT_EQ(guias::biografia(harun, "en"), harun.historia.en);

  const HeroiDef& aegis = herois::heroiPorId("aegis");
  const std::string pt = guias::biografia(aegis, "pt-BR");
  const size_t quebra = pt.find("\n\n");
  // This has to stop the test: with no blank line found, `quebra + 2` would wrap round to 1 and
  // the checks below would compare nonsense.
  ASSERT_NE(quebra, std::string::npos);
  EXPECT_EQ(pt.substr(0, quebra), aegis.historia.pt);
  // Row 0 is taken to be the entry for aegis, so that entry must stay first in the table.
  EXPECT_EQ(pt.substr(quebra + 2), guias::tabelaBiografias[0].texto.pt);
  EXPECT_EQ(guias::biografia(aegis, "ja"),
            std::string(aegis.historia.ja) + "\n\n" + std::string(guias::tabelaBiografias[0].texto.ja));

  const std::set<std::string_view> esperados = {"aegis", "mirel", "torvak", "vex",   "kiro",
                                                "nyra",  "oryn",  "bront",  "ishka", "sylwen"};
  std::set<std::string_view> vistos;
  for (const guias::Biografia& b : guias::tabelaBiografias) {
    vistos.insert(b.heroi);
    EXPECT_TRUE(herois::heroiExiste(b.heroi)) << b.heroi;
    EXPECT_FALSE(b.texto.pt.empty() || b.texto.en.empty() || b.texto.ja.empty()) << b.heroi;
  }
  EXPECT_EQ(vistos, esperados);
}

}  // namespace
