/*
 * Checks the values derived from `eu`, the JSON object with the own player's part of a snapshot.
 * The tests write plain fields of EstadoTeste, and its hooks hand them to the accessors, so no
 * engine runs here. A missing key gives a default and a value of the wrong shape throws
 * ErroDadosPartida, but price multipliers and buff entries that do not fit are skipped instead.
 * Remaining times also depend on `relogio` and `relogioRetrato`, so both clocks are set before
 * such a value is read.
 */
#include "estado_partes_teste.hpp"

#include "dados/itens.hpp"

#include <gtest/gtest.h>

namespace {

const ItemDef& item(std::string_view id) {
  // An unknown id throws here, so a test fails at the lookup instead of dereferencing null.
  const ItemDef* i = itens::itemPorId(id);
  if (!i) throw std::runtime_error("item missing");
  return *i;
}

TEST(EstadoDerivados, PadroesAntesDoPrimeiroRetrato) {
  const EstadoTeste e;
  EXPECT_FALSE(e.arvore());
  EXPECT_FALSE(e.regras200());
  EXPECT_FALSE(e.automatico());
  EXPECT_TRUE(e.lojaAqui());
  EXPECT_EQ(e.spell(), QStringLiteral("salto"));
  EXPECT_TRUE(e.centelhaAtiva());
  EXPECT_FALSE(e.taticas());
  EXPECT_FALSE(e.beneficioTatico());
  EXPECT_EQ(e.frasco(), std::nullopt);
  EXPECT_EQ(e.ouro(), 0);
  EXPECT_EQ(e.mortoMs(), 0);
  EXPECT_EQ(e.cdMs("s1"), 0);
  // The total falls back to 1 while the remaining time falls back to 0, so remaining / total gives
  // 0 and never divides by zero.
  EXPECT_EQ(e.cdTotalMs("s1"), 1);
  EXPECT_EQ(e.proximaSentinela(), 0);
  EXPECT_EQ(e.tipoSentinelaAtual(), 0);
  EXPECT_TRUE(e.itens().empty());
  EXPECT_EQ(e.kda(), (std::array<int, 3>{0, 0, 0}));
  EXPECT_DOUBLE_EQ(e.xpPct(), 0);
  EXPECT_TRUE(e.ativos().empty());
  EXPECT_TRUE(e.vigias().empty());
  EXPECT_TRUE(e.objetivos().empty());
  EXPECT_EQ(e.sentinela205(), Json::object());
  EXPECT_TRUE(e.buffsRestantes().empty());
  EXPECT_EQ(e.catalogoItens().size(), 20u);
}

TEST(EstadoDerivados, ValoresDeUmRetrato) {
  EstadoTeste e;
  e.eu = Json::parse(R"({
    "ouro": 1234.0, "morto_ms": 5000, "retorno_ms": 800, "frasco_ms": 300, "vg_ms": 9000, "vg_c": 2,
    "arvore": true, "r200": false, "r205": true, "auto": true, "loja_aqui": false, "spell": "cura",
    "quarta": "s3", "beneficio_ms": 10, "frasco": "frasco_guarda",
    "cd": {"s1": 1500, "ult": 30000}, "cdt": {"s1": 6000},
    "it": ["fio_cobre", 7], "evo": ["s2", "ult"], "kda": [3, 1, 4], "xp": [300, 600],
    "atv": [[2, 1000, 60000], [4, 0, 45000]], "vg": [[100, 200, 9], [300.5, 400]],
    "obj": [["colosso", 5000, 6000, 1, 0], ["sentinela", 1, 2, 0, 75], ["colosso", 3, 4, true, 0], ["sentinela", 5, 6, false, 9],
            ["colosso", 7, 8, "1", 0]],
    "sentinela205": {"proxima": 2, "atuais": [3]}
  })");
  // The JSON holds 1234.0: a whole number written as a float must still read as an int.
  EXPECT_EQ(e.ouro(), 1234);
  EXPECT_EQ(e.mortoMs(), 5000);
  EXPECT_EQ(e.retornoMs(), 800);
  EXPECT_EQ(e.frascoMs(), 300);
  EXPECT_EQ(e.vigiaMs(), 9000);
  EXPECT_EQ(e.vigiaCargas(), 2);
  EXPECT_TRUE(e.arvore());
  EXPECT_FALSE(e.regras200());
  EXPECT_TRUE(e.regras205());
  EXPECT_TRUE(e.automatico());
  EXPECT_FALSE(e.lojaAqui());
  EXPECT_EQ(e.spell(), QStringLiteral("cura"));
  EXPECT_FALSE(e.centelhaAtiva());
  EXPECT_TRUE(e.taticas());
  EXPECT_TRUE(e.beneficioTatico());
  EXPECT_EQ(e.frasco(), Frasco(Frasco::guarda));
  EXPECT_EQ(e.cdMs("s1"), 1500);
  // A map that is present may still lack a key, and the fallback then applies to that key alone: 0
  // for "s2" here, 1 for the total of "ult" below.
  EXPECT_EQ(e.cdMs("s2"), 0);
  EXPECT_EQ(e.cdTotalMs("s1"), 6000);
  EXPECT_EQ(e.cdTotalMs("ult"), 1);
  // The number 7 in the list becomes the text "7"; it is neither dropped nor an error.
  EXPECT_EQ(e.itens(), (std::vector<QString>{"fio_cobre", "7"}));
  EXPECT_EQ(e.inventario(), e.itens());
  EXPECT_EQ(e.podeEvoluir(), (std::vector<QString>{"s2", "ult"}));
  EXPECT_EQ(e.kda(), (std::array<int, 3>{3, 1, 4}));
  EXPECT_DOUBLE_EQ(e.xpPct(), 0.5);
  EXPECT_EQ(e.ativos(), (std::vector<AtivoItem>{{2, 1000, 60000}, {4, 0, 45000}}));
  ASSERT_EQ(e.vigias().size(), 2u);
  // The second entry has two elements against three in the first, so the third is optional. The
  // fraction in the position is kept.
  EXPECT_DOUBLE_EQ(e.vigias()[1].x, 300.5);
  // Alive as the engine writes it (true) or as 1; anything else is not alive.
  EXPECT_EQ(e.objetivos(), (std::vector<ObjetivoMapa>{{"colosso", 5000, 6000, true, 0},
                                                      {"sentinela", 1, 2, false, 75},
                                                      {"colosso", 3, 4, true, 0},
                                                      {"sentinela", 5, 6, false, 9},
                                                      {"colosso", 7, 8, false, 0}}));
  EXPECT_EQ(e.proximaSentinela(), 2);
  // The type comes from "atuais" (3) while that list has an entry. Once it is emptied below, the
  // value of "proxima" (2) is used.
  EXPECT_EQ(e.tipoSentinelaAtual(), 3);
  e.eu["sentinela205"]["atuais"] = Json::array();
  EXPECT_EQ(e.tipoSentinelaAtual(), 2);
  // With the recipe tree but without rule set 200, the items before the first active.
  EXPECT_EQ(e.catalogoItens().size(), static_cast<std::size_t>(itens::itensAntes200()));
  e.eu["r200"] = true;
  EXPECT_EQ(e.catalogoItens().size(), 47u);
  // Without the tree, "evolucao" selects a list of 26 items even though "r200" is still true; with
  // neither key set the list has 20.
  e.eu["arvore"] = false;
  e.eu["evolucao"] = true;
  EXPECT_EQ(e.catalogoItens().size(), 26u);
  EXPECT_EQ(e.catalogoItens()[0].id, itens::tabelaItens[0].id);
}

TEST(EstadoDerivados, ValorDeOutroTipoLevantaErro) {
  EstadoTeste e;
  // Each key holds something its reader cannot convert: text for a number, text for a list, one
  // entry where three are needed, a number for a map, an object for a pair.
  e.eu = {{"ouro", "muito"}, {"it", "x"}, {"kda", Json::array({1})}, {"cd", 3}, {"xp", {{"a", 1}}},
          {"morto_ms", 1e40}};
  EXPECT_THROW(e.ouro(), ErroDadosPartida);
  EXPECT_THROW(e.itens(), ErroDadosPartida);
  EXPECT_THROW(e.kda(), ErroDadosPartida);
  EXPECT_THROW(e.cdMs("s1"), ErroDadosPartida);
  EXPECT_THROW(e.xpPct(), ErroDadosPartida);
  EXPECT_THROW(e.mortoMs(), ErroDadosPartida);  // no int holds it
}

TEST(EstadoDerivados, PorcentagemDeExperiencia) {
  EstadoTeste e;
  // A needed amount of 0 counts as full instead of dividing by zero. Otherwise the ratio is
  // clamped to 0..1: 900 / 600 = 1.5 gives 1, and -5 / 600 gives 0.
  for (const auto& [xp, pct] : std::vector<std::pair<Json, double>>{
           {Json::array({500, 0}), 1}, {Json::array({300, 600}), 0.5}, {Json::array({900, 600}), 1},
           {Json::array({-5, 600}), 0}}) {
    e.eu["xp"] = xp;
    EXPECT_DOUBLE_EQ(e.xpPct(), pct) << xp.dump();
  }
}

TEST(EstadoDerivados, TemposEnvelhecemDesdeORetrato) {
  EstadoTeste e;
  e.relogioRetrato = 10;
  // Only the first two entries are usable. The others have a number as name, no time, no list at
  // all, or text as time, and are left out without an error.
  e.eu = {{"buf", Json::array({Json::array({"furia", 3000, 1}), Json::array({"escudo", 3199}),
                               Json::array({3, 5000}), Json::array({"x"}), "lixo", Json::array({"y", "z"})})},
          {"memoria_ms", 2000}};
  // 2.5 s after the snapshot, 2500 ms come off each time: 3000 leaves 500, 3199 leaves 699, and
  // the 2000 of "memoria_ms" stops at 0 instead of going negative.
  e.relogio = 12.5;
  EXPECT_EQ(e.buffsRestantes(), (std::vector<BuffRestante>{{"furia", 500}, {"escudo", 699}}));
  EXPECT_EQ(e.restanteEstado(2600), 100);
  EXPECT_EQ(e.memoriaMs(), 0);
  // Now 3200 ms have passed, 1 ms more than "escudo" had, so the list must be empty rather than
  // hold a zero or negative entry.
  e.relogio = 13.2;
  EXPECT_EQ(e.buffsRestantes(), (std::vector<BuffRestante>{}));
  EXPECT_EQ(e.restanteEstado(100), 0);
}

TEST(EstadoDerivados, PrecoComMultiplicadoresDaPartida) {
  EstadoTeste e;
  const ItemDef mil{.id = "peca_teste", .preco = 1000};
  const struct {
    Json eu;
    // Factors 0.75 and 1.25 apply, while 0.7, 1.5 and 2 are ignored, not clamped: the price stays
    // 1000. The general and the per-item factor multiply: 1000 * 1.1 * 0.8 = 880.
    int preco;
  } casos[] = {
      {Json::object(), 1000},
      {{{"custo_itens", 1.5}}, 1000},
      {{{"custo_itens", 1.25}}, 1250},
      {{{"custo_itens", 0.75}}, 750},
      {{{"custo_itens", 0.7}}, 1000},
      {{{"custo_itens", "1.1"}}, 1000},
      {{{"custo_itens", 1.1}, {"custos_armas", {{"peca_teste", 0.8}}}}, 880},
      {{{"custos_armas", {{"outra", 0.8}}}}, 1000},
      {{{"custos_armas", {{"peca_teste", 2}}}}, 1000},
      {{{"custos_armas", 0.8}}, 1000},
  };
  for (const auto& c : casos) {
    e.eu = c.eu;
    EXPECT_EQ(e.precoItem(mil), c.preco) << c.eu.dump();
  }
}

TEST(EstadoDerivados, PecasDaReceitaEPrecoDeCompra) {
  EstadoTeste e;
  const ItemDef dupla{.id = "dupla_teste", .preco = 1000, .pecas = {"fio_cobre", "fio_cobre"}};
  e.eu = {{"arvore", true}, {"it", {"fio_cobre", "adaga_vento", "fio_cobre"}}};
  // The result holds inventory positions, not ids. Each position is used once, so a recipe asking
  // twice for the same part takes 0 and 2 and skips the dagger at 1.
  EXPECT_EQ(e.pecasUsadas(dupla), (std::vector<int>{0, 2}));
  EXPECT_EQ(e.precoCompra(dupla), 1000 - 2 * item("fio_cobre").preco);

  // A part not held takes nothing; one held once is taken once.
  e.eu["it"] = {"adaga_vento", "fio_cobre"};
  EXPECT_EQ(e.pecasUsadas(dupla), (std::vector<int>{1}));

  // Without the recipe tree nothing is consumed.
  e.eu["arvore"] = false;
  EXPECT_TRUE(e.pecasUsadas(dupla).empty());
  EXPECT_EQ(e.precoCompra(dupla), 1000);

  // A part priced above the item (through its own multiplier): never below 0.
  const ItemDef barata{.id = "barata_teste", .preco = 300, .pecas = {"fio_cobre"}};
  // The multipliers apply before the subtraction: the item costs 300 * 0.75 = 225, and the part's
  // price raised by 1.25 uses all of it up.
  e.eu = {{"arvore", true}, {"it", {"fio_cobre"}}, {"custos_armas", {{"fio_cobre", 1.25}, {"barata_teste", 0.75}}}};
  EXPECT_EQ(e.precoCompra(barata), 0);
  // An inventory id the table lacks subtracts nothing.
  const ItemDef estranha{.id = "estranha_teste", .preco = 500, .pecas = {"nada"}};
  e.eu["it"] = {"nada"};
  // The part is still matched by id and its position reported; only the price ignores it.
  EXPECT_EQ(e.pecasUsadas(estranha), (std::vector<int>{0}));
  EXPECT_EQ(e.precoCompra(estranha), 500);
}

TEST(EstadoDerivados, CorDoTimeComEsemCoresAcessiveis) {
  EstadoTeste e;
  e.opcoes["ct"] = true;
  e.time = 1;
  // With "ct" on, colours follow the viewer's side: team 1 has the own colour while `time` is 1
  // and the opposing one once `time` is 0. Team 2 belongs to neither side and gets a third colour.
  EXPECT_EQ(e.corTimeAcessivel(1), 0xFF57BDFFu);
  EXPECT_EQ(e.corTimeAcessivel(0), 0xFFFF943Fu);
  EXPECT_EQ(e.corTimeAcessivel(2), 0xFFFF4FA3u);
  e.time = 0;
  EXPECT_EQ(e.corTimeAcessivel(1), 0xFFFF943Fu);
  e.opcoes["ct"] = false;
  // With "ct" off the colour depends on the team number alone, so changing `time` below must not
  // change it.
  EXPECT_EQ(e.corTimeAcessivel(1), 0xFFFF4FA3u);
  e.time = 1;
  EXPECT_EQ(e.corTimeAcessivel(1), 0xFFFF4FA3u);
  EXPECT_EQ(e.corTimeAcessivel(0), 0xFF27E8D2u);
  e.perdaRede = 0.25;
  EXPECT_DOUBLE_EQ(e.perda(), 0.25);
}

}  // namespace
