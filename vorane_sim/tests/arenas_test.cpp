/*
 * Pins down the table of arenas and the table of game modes against literal values. Lookups by id
 * feed both halves: arenaPorId and modoPorId return references to shared entries and fall back to
 * the vale and to "evento" for an unknown id. List contents are checked by position, because the
 * arenas are built from mirrored copies whose order other code relies on, such as the tests of
 * varied arenas. A mode names its arena by id, so the two lookups can be chained. Changing a
 * number in either table means changing it here too.
 */
#include "dados/arenas.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using arenas::arenaPorId;
using arenas::modoPorId;

// Collects the names in the container's own iteration order. The vale expects top, meio, bot,
// which isn't alphabetical, so a container sorted by name would fail the comparison.
std::vector<std::string> nomesDasRotas(const ArenaDef& a) {
  std::vector<std::string> r;
  for (const auto& [nome, pontos] : a.rotas) r.push_back(nome);
  return r;
}

// Expected list sizes for one arena, plus its route names in iteration order.
struct Contagens {
  const char* id;
  size_t caminhos, clareiras, arbustos, torres, acampamentos;
  std::vector<std::string> rotas;
};

TEST(Arenas, ContagensDasListas) {
  const Contagens casos[] = {
      {"vale", 32, 16, 24, 18, 14, {"top", "meio", "bot"}},
      {"ruina", 1, 3, 8, 2, 2, {"meio"}},
      {"gelo", 6, 5, 4, 8, 3, {"top", "bot"}},
      {"ponte", 9, 8, 12, 4, 6, {"meio"}},
      {"ponte_caos", 1, 2, 2, 4, 1, {"meio"}},
  };
  for (const auto& c : casos) {
    const ArenaDef& a = arenaPorId(c.id);
    SCOPED_TRACE(c.id);
    // An unknown id silently yields the vale, so the id is compared to prove that the lookup found
    // the arena asked for.
    EXPECT_EQ(a.id, c.id);
    EXPECT_EQ(a.caminhos.size(), c.caminhos);
    EXPECT_EQ(a.clareiras.size(), c.clareiras);
    EXPECT_EQ(a.arbustos.size(), c.arbustos);
    EXPECT_EQ(a.torres.size(), c.torres);
    EXPECT_EQ(a.acampamentos.size(), c.acampamentos);
    EXPECT_EQ(nomesDasRotas(a), c.rotas);
    EXPECT_TRUE(a.areas.empty());
    // Arenas of the table carry no trace of a match: no flags, seed 0, and a drawing key that is
    // just the id. Widening, centring and varying set these on the arenas they return.
    EXPECT_FALSE(a.variada || a.baseAmpla || a.nucleoCentral);
    EXPECT_EQ(a.semente, 0);
    EXPECT_EQ(a.chaveDesenho(), c.id);
  }
}

// Expected scalar values of one arena, with the position of core and platform for both teams.
struct Numeros {
  const char* id;
  double largura, altura, ouroInicial, ouroPorSegundo, xpPorSegundo, primeiraOnda, intervaloOndas, tempoLimite,
      rendicaoApos, vidaEstruturas;
  int nivelInicial;
  bool plataformaCura, retorno;
  V2 nucleo0, nucleo1, plataforma0, plataforma1;
};

TEST(Arenas, TabelaDeNumeros) {
  // In each row the team 1 points mirror those of team 0 in x and all four lie at half the height.
  // For ruina, 560 + 3840 = 150 + 4250 = 4400 and y = 1800 / 2 = 900.
  const Numeros casos[] = {
      {"vale", 7200, 4000, 300, 3, 1, 20, 30, 1500, 360, 1, 1, true, true, {600, 2000}, {6600, 2000}, {170, 2000}, {7030, 2000}},
      {"ruina", 4400, 1800, 1400, 6, 6, 8, 25, 780, 240, 1.3, 3, true, false, {560, 900}, {3840, 900}, {150, 900}, {4250, 900}},
      {"gelo", 5200, 2800, 300, 3, 1, 20, 30, 1200, 240, 0.85, 1, true, true, {430, 1400}, {4770, 1400}, {230, 1400}, {4970, 1400}},
      {"ponte", 5200, 2200, 400, 3.2, 3, 15, 26, 960, 240, 1, 1, true, true, {580, 1100}, {4620, 1100}, {160, 1100}, {5040, 1100}},
      {"ponte_caos", 6000, 2400, 1050, 5, 5, 32, 26, 1080, 480, 1.5, 3, false, false, {640, 1200}, {5360, 1200}, {190, 1200}, {5810, 1200}},
  };
  for (const auto& n : casos) {
    const ArenaDef& a = arenaPorId(n.id);
    SCOPED_TRACE(n.id);
    EXPECT_EQ(a.largura, n.largura);
    EXPECT_EQ(a.altura, n.altura);
    EXPECT_EQ(a.ouroInicial, n.ouroInicial);
    EXPECT_EQ(a.ouroPorSegundo, n.ouroPorSegundo);
    EXPECT_EQ(a.xpPorSegundo, n.xpPorSegundo);
    EXPECT_EQ(a.primeiraOnda, n.primeiraOnda);
    EXPECT_EQ(a.intervaloOndas, n.intervaloOndas);
    EXPECT_EQ(a.tempoLimite, n.tempoLimite);
    EXPECT_EQ(a.rendicaoApos, n.rendicaoApos);
    EXPECT_EQ(a.vidaEstruturas, n.vidaEstruturas);
    EXPECT_EQ(a.nivelInicial, n.nivelInicial);
    EXPECT_EQ(a.plataformaCura, n.plataformaCura);
    EXPECT_EQ(a.retorno, n.retorno);
    // The radius is the same in the five arenas, so it's checked here and not kept as a column.
    // Widening later raises it to 702.
    EXPECT_EQ(a.raioPlataforma, 520);
    EXPECT_EQ(a.nucleos[0], n.nucleo0);
    EXPECT_EQ(a.nucleos[1], n.nucleo1);
    EXPECT_EQ(a.plataformas[0], n.plataforma0);
    EXPECT_EQ(a.plataformas[1], n.plataforma1);
  }
}

TEST(Arenas, NomesEDescricoesNasTresLinguas) {
  const ArenaDef& vale = arenaPorId("vale");
  EXPECT_EQ(vale.nome.em("pt"), "Vale da Zelvância");
  EXPECT_EQ(vale.nome.em("en"), "Zelvance Vale");
  EXPECT_EQ(vale.nome.em("ja"), "ゼルヴァンスの谷");
  EXPECT_EQ(arenaPorId("ponte_caos").descricao.em("en"),
            "Random heroes, one lane and contested heals. The core seals open at 12 min.");
  EXPECT_EQ(arenaPorId("gelo").descricao.em("ja"), "凍った湖の上の2レーン。結晶の橋と中央の聖域。");
  // A language code without a translation falls back to the Portuguese text.
  EXPECT_EQ(arenaPorId("ruina").nome.em("xx"), "Ruína do Eclipse");
}

TEST(Arenas, PorIdComparaExatoEDevolveAMesmaInstancia) {
  // Addresses are compared, not values: repeated lookups must give the same object. A caller that
  // wants to change an arena has to work on a copy.
  EXPECT_EQ(&arenaPorId("vale"), &arenaPorId("vale"));
  EXPECT_EQ(&arenaPorId("vale"), &arenas::arenaVale());
  EXPECT_EQ(&arenaPorId("ponte_caos"), &arenas::arenaPonteCaos());
  EXPECT_EQ(&arenaPorId("gelo"), &arenas::arenaGelo());
  EXPECT_EQ(&arenaPorId("ruina"), &arenas::arenaRuina());
  EXPECT_EQ(&arenaPorId("ponte"), &arenas::arenaPonte());
  // Case and trailing spaces count, so "VALE" and "ponte " are unknown ids, as is the empty one.
  // Each gives the vale rather than an error.
  for (const char* id : {"", "VALE", "Ponte", "ponte ", "desconhecida"}) EXPECT_EQ(arenaPorId(id).id, "vale") << id;
}

TEST(Arenas, ValeListasNaOrdemDeConstrucao) {
  const ArenaDef& a = arenaPorId("vale");

  // The four main bands, then the four copies of each trail.
  EXPECT_EQ(a.caminhos[0].tipo, "rota");
  EXPECT_EQ(a.caminhos[0].largura, 400);
  EXPECT_EQ(a.caminhos[1].largura, 420);
  EXPECT_EQ(a.caminhos[3].tipo, "rio");
  EXPECT_EQ(a.caminhos[3].pontos, (std::vector<V2>{{3600, 560}, {3600, 3440}}));
  ASSERT_EQ(a.caminhos[2].pontos.size(), 6u);
  for (size_t i = 0; i < 6; ++i) {
    // The bottom band is the top one reflected at the map's height of 4000, point by point in the
    // same order.
    EXPECT_EQ(a.caminhos[2].pontos[i].x, a.caminhos[0].pontos[i].x);
    EXPECT_EQ(a.caminhos[2].pontos[i].y, 4000 - a.caminhos[0].pontos[i].y);
  }
  // These four show the copy order: the original, its mirror in y (4000 - 1250 = 2750), its mirror
  // in x (7200 - 1050 = 6150), then both. Indices 4 to 31 therefore hold seven base trails of four
  // copies each.
  EXPECT_EQ(a.caminhos[4].pontos, (std::vector<V2>{{1050, 1250}, {1900, 1250}}));
  EXPECT_EQ(a.caminhos[5].pontos, (std::vector<V2>{{1050, 2750}, {1900, 2750}}));
  EXPECT_EQ(a.caminhos[6].pontos, (std::vector<V2>{{6150, 1250}, {5300, 1250}}));
  EXPECT_EQ(a.caminhos[7].pontos, (std::vector<V2>{{6150, 2750}, {5300, 2750}}));
  EXPECT_EQ(a.caminhos[8].pontos, (std::vector<V2>{{1900, 1250}, {2650, 960}, {3050, 700}}));
  // The last copy of the last trail, mirrored both ways. Undoing it gives 7200 - 5750 = 1450 and
  // 4000 - 2500 = 1500 for its first point.
  EXPECT_EQ(a.caminhos[31].pontos, (std::vector<V2>{{5750, 2500}, {5850, 2180}}));
  for (size_t i = 4; i < 32; ++i) {
    EXPECT_EQ(a.caminhos[i].tipo, "trilha");
    EXPECT_EQ(a.caminhos[i].largura, 270);
  }

  // The two bases come first, then the two pits on the centre line x = 3600, then the camp
  // clearings. Code that needs the bases reads indices 0 and 1, so nothing may be inserted before
  // them.
  const V2 clareiras[] = {{470, 2000},  {6730, 2000}, {3600, 1250}, {3600, 2750}, {1900, 1250}, {1900, 2750},
                          {5300, 1250}, {5300, 2750}, {2650, 960},  {2650, 1560}, {2650, 3040}, {2650, 2440},
                          {4550, 960},  {4550, 1560}, {4550, 3040}, {4550, 2440}};
  const double raios[] = {560, 560, 330, 340, 270, 270, 270, 270, 220, 220, 220, 220, 220, 220, 220, 220};
  for (size_t i = 0; i < 16; ++i) {
    EXPECT_EQ(V2(a.clareiras[i].x, a.clareiras[i].y), clareiras[i]) << i;
    EXPECT_EQ(a.clareiras[i].raio, raios[i]) << i;
  }
  EXPECT_EQ(a.clareiras[0].tipo, "base");
  EXPECT_EQ(a.clareiras[3].tipo, "fosso");
  EXPECT_EQ(a.clareiras[15].tipo, "clareira");

  // Bushes: copy after copy of the six base bushes.
  const V2 arbustos[] = {{3180, 520}, {3250, 1880}, {2300, 1105}, {2300, 1405}, {1450, 1500}, {2250, 400},
                         {3180, 3480}, {3250, 2120}, {2300, 2895}, {2300, 2595}, {1450, 2500}, {2250, 3600}};
  for (size_t i = 0; i < 12; ++i) EXPECT_EQ(V2(a.arbustos[i].x, a.arbustos[i].y), arbustos[i]) << i;
  // The second half of the list is mirrored in x: entry 12 is entry 0 at 7200 - 3180 = 4020, and
  // entry 23 is entry 5 mirrored both ways.
  EXPECT_EQ(V2(a.arbustos[12].x, a.arbustos[12].y), V2(4020, 520));
  EXPECT_EQ(V2(a.arbustos[23].x, a.arbustos[23].y), V2(4950, 3600));
  for (const auto& b : a.arbustos) EXPECT_EQ(b.raio, 150);
}

TEST(Arenas, ValeTorresEAcampamentos) {
  const ArenaDef& a = arenaPorId("vale");
  // Only team 0 is written out. Within each lane the third value falls from 2 to 0 as the towers
  // get farther from their own base.
  const TorreDef torres0[] = {
      {0, "top", 2, 850, 1160},   {0, "top", 1, 1950, 520},   {0, "top", 0, 2900, 520},
      {0, "meio", 2, 1150, 2000}, {0, "meio", 1, 1950, 2000}, {0, "meio", 0, 2850, 2000},
      {0, "bot", 2, 850, 2840},   {0, "bot", 1, 1950, 3480},  {0, "bot", 0, 2900, 3480},
  };
  for (size_t i = 0; i < 9; ++i) {
    EXPECT_EQ(a.torres[i], torres0[i]) << i;
    // Team 1 has the same lanes and tiers in the same order, with x mirrored at 7200. Entry 9 + i
    // therefore always faces entry i.
    TorreDef espelho = torres0[i];
    espelho.time = 1;
    espelho.x = 7200 - espelho.x;
    EXPECT_EQ(a.torres[9 + i], espelho) << i;
  }
  // A literal check beside the computed mirror: entry 11 is entry 2 at 7200 - 2900 = 4300.
  EXPECT_EQ(a.torres[11], (TorreDef{1, "top", 0, 4300, 520}));

  // Six camps on the left, the same six mirrored in x, then the two on the centre line. Each one
  // stands at the centre of a clearing, so moving a camp means moving its clearing as well.
  const AcampamentoDef camps[] = {
      {"a_top_buff", "furia", 1900, 1250, 30, 100},    {"a_top_p1", "pequeno1", 2650, 960, 30, 70},
      {"a_top_p2", "pequeno2", 2650, 1560, 30, 70},    {"a_bot_buff", "fluxo", 1900, 2750, 30, 100},
      {"a_bot_p1", "pequeno1", 2650, 3040, 30, 70},    {"a_bot_p2", "pequeno2", 2650, 2440, 30, 70},
      {"u_top_buff", "furia", 5300, 1250, 30, 100},    {"u_top_p1", "pequeno1", 4550, 960, 30, 70},
      {"u_top_p2", "pequeno2", 4550, 1560, 30, 70},    {"u_bot_buff", "fluxo", 5300, 2750, 30, 100},
      {"u_bot_p1", "pequeno1", 4550, 3040, 30, 70},    {"u_bot_p2", "pequeno2", 4550, 2440, 30, 70},
      {"sentinela", "sentinela", 3600, 1250, 120, 150}, {"colosso", "colosso", 3600, 2750, 480, 210},
  };
  ASSERT_EQ(a.acampamentos.size(), 14u);
  for (size_t i = 0; i < 14; ++i) EXPECT_EQ(a.acampamentos[i], camps[i]) << i;

  EXPECT_EQ(a.rotas.at("meio"), (std::vector<V2>{{470, 2000}, {700, 2000}, {6500, 2000}, {6730, 2000}}));
  const auto& top = a.rotas.at("top");
  // The size is asserted because index 6 is read below. Points 1 and 6 are mirror images: 7200 -
  // 620 = 6580.
  ASSERT_EQ(top.size(), 8u);
  EXPECT_EQ(top[1], V2(620, 1700));
  EXPECT_EQ(top[6], V2(6580, 1700));
  EXPECT_EQ(a.rotas.at("bot")[1], V2(620, 2300));
}

TEST(Arenas, RuinaGeloPontesListasLiterais) {
  const ArenaDef& ruina = arenaPorId("ruina");
  // Two base bushes in four copies, in the vale's copy order but with both bushes of a copy side
  // by side: original, y mirror (1800 - 690 = 1110), x mirror (4400 - 1650 = 2750), then both.
  const V2 arbustosRuina[] = {{1650, 690}, {2000, 1140}, {1650, 1110}, {2000, 660},
                              {2750, 690}, {2400, 1140}, {2750, 1110}, {2400, 660}};
  for (size_t i = 0; i < 8; ++i) {
    EXPECT_EQ(V2(ruina.arbustos[i].x, ruina.arbustos[i].y), arbustosRuina[i]) << i;
    EXPECT_EQ(ruina.arbustos[i].raio, 130);
  }
  EXPECT_EQ(ruina.acampamentos[1], (AcampamentoDef{"reliquia_s", "reliquia", 2200, 1110, 30, 40}));
  EXPECT_EQ(ruina.caminhos[0], (Caminho{{{500, 900}, {3900, 900}}, 600, "rota"}));

  const ArenaDef& gelo = arenaPorId("gelo");
  EXPECT_EQ(gelo.caminhos[5], (Caminho{{{1500, 1400}, {3700, 1400}}, 330, "ponte"}));
  // Towers are not grouped by team here: a team 1 tower stands at index 3 and a team 0 tower at
  // index 5. Code must read the team field and not infer it from the position in the list, as the
  // vale's order might suggest.
  EXPECT_EQ(gelo.torres[3], (TorreDef{1, "top", 1, 4200, 700}));
  EXPECT_EQ(gelo.torres[5], (TorreDef{0, "bot", 1, 1000, 2100}));
  EXPECT_EQ(gelo.acampamentos[2], (AcampamentoDef{"gelo_sentinela", "sentinela", 2600, 1400, 120, 150}));
  EXPECT_EQ(gelo.clareiras[3], (Clareira{2600, 1400, 350, "fosso"}));
  EXPECT_EQ(gelo.arbustos[2], (Arbusto{1800, 1925, 120}));
  // The cores stand at the base clearings' centres.
  EXPECT_EQ(gelo.nucleos[0], V2(gelo.clareiras[0].x, gelo.clareiras[0].y));
  EXPECT_EQ(gelo.nucleos[1], V2(gelo.clareiras[1].x, gelo.clareiras[1].y));

  const ArenaDef& ponte = arenaPorId("ponte");
  EXPECT_EQ(ponte.caminhos[0], (Caminho{{{560, 1100}, {4640, 1100}}, 460, "ponte"}));
  EXPECT_EQ(ponte.caminhos[2], (Caminho{{{1450, 1100}, {1750, 1640}, {2250, 1100}}, 250, "trilha"}));
  EXPECT_EQ(ponte.caminhos[8], (Caminho{{{3450, 1640}, {2600, 1770}}, 250, "trilha"}));
  // Pairs mirrored in a map of 5200 by 2200: 450 and 4750 across the width, 400 and 1800 across
  // the height.
  const V2 clareirasPonte[] = {{450, 1100}, {4750, 1100}, {2600, 400},  {2600, 1800},
                               {1750, 560}, {1750, 1640}, {3450, 560}, {3450, 1640}};
  for (size_t i = 0; i < 8; ++i) EXPECT_EQ(V2(ponte.clareiras[i].x, ponte.clareiras[i].y), clareirasPonte[i]) << i;
  EXPECT_EQ(ponte.arbustos[3], (Arbusto{2300, 910, 140}));
  EXPECT_EQ(ponte.acampamentos[5], (AcampamentoDef{"sentinela2", "fluxo", 2600, 1800, 60, 100}));

  const ArenaDef& caos = arenaPorId("ponte_caos");
  EXPECT_EQ(caos.caminhos[0], (Caminho{{{420, 1200}, {5580, 1200}}, 960, "ponte"}));
  EXPECT_EQ(caos.rotas.at("meio").size(), 5u);
  // This camp stands at the exact centre of the 6000 by 2400 map.
  EXPECT_EQ(caos.acampamentos[0], (AcampamentoDef{"farol_da_ponte", "sentinela", 3000, 1200, 360, 240}));
  EXPECT_EQ(caos.arbustos[1], (Arbusto{3610, 1558, 98}));
}

TEST(Arenas, TodaRotaVaiDaBaseDoTime0ABaseDoTime1) {
  for (const char* id : {"vale", "ruina", "gelo", "ponte", "ponte_caos"}) {
    const ArenaDef& a = arenaPorId(id);
    const Clareira& b0 = a.clareiras[0];
    const Clareira& b1 = a.clareiras[1];
    // Every arena must list its base clearings first, team 0 before team 1. The assertion stops
    // the test if that order breaks, since the distances below would then be measured from the
    // wrong places.
    ASSERT_EQ(b0.tipo, "base");
    ASSERT_EQ(b1.tipo, "base");
    for (const auto& [nome, pontos] : a.rotas) {
      // Squared distance against squared radius avoids a square root. A route has to run from team
      // 0 to team 1, so one stored backwards fails at both ends.
      EXPECT_LE(base::dist2(pontos.front().x, pontos.front().y, b0.x, b0.y), b0.raio * b0.raio) << id << " " << nome;
      EXPECT_LE(base::dist2(pontos.back().x, pontos.back().y, b1.x, b1.y), b1.raio * b1.raio) << id << " " << nome;
    }
  }
}

TEST(Modos, TabelaNaOrdem) {
  // Expected values of one mode. The arena column holds an arena id, which can differ from the
  // mode's own id, as "captura" plays on "gelo".
  struct Linha {
    const char* id;
    const char* arena;
    int porTime;
    const char* escolha;
    bool recompensa;
  };
  const Linha tabela[] = {
      {"evento", "vale", 5, "livre", true},           {"gelo", "gelo", 3, "livre", true},
      {"captura", "gelo", 3, "livre", true},          {"classica", "vale", 5, "livre", true},
      {"ranqueada", "vale", 5, "draft", true},        {"alternada", "vale", 5, "draft", true},
      {"ponte", "ponte", 3, "livre", true},           {"ponte_caos", "ponte_caos", 5, "aleatoria", true},
      {"caos", "ruina", 5, "aleatoria", true},        {"ia", "vale", 5, "livre", true},
      {"treino", "vale", 5, "livre", false},
  };
  const auto modos = arenas::modos();
  // Asserted before the loop, which indexes the expected table with positions taken from modos().
  ASSERT_EQ(modos.size(), std::size(tabela));
  for (size_t i = 0; i < modos.size(); ++i) {
    SCOPED_TRACE(tabela[i].id);
    EXPECT_EQ(modos[i].id, tabela[i].id);
    EXPECT_EQ(modos[i].arena, tabela[i].arena);
    EXPECT_EQ(modos[i].porTime, tabela[i].porTime);
    EXPECT_EQ(modos[i].escolha, tabela[i].escolha);
    EXPECT_EQ(modos[i].recompensa, tabela[i].recompensa);
    // The lookup must return the very entry that modos() exposes. That holds only while modos()
    // gives a view of the stored table; a copy returned by value would have other addresses.
    EXPECT_EQ(&modoPorId(tabela[i].id), &modos[i]);
    // Each mode needs its name and description in all three languages, so a new mode with a
    // missing translation fails here.
    EXPECT_FALSE(modos[i].nome.pt.empty() || modos[i].nome.en.empty() || modos[i].nome.ja.empty());
    EXPECT_FALSE(modos[i].descricao.pt.empty() || modos[i].descricao.en.empty() || modos[i].descricao.ja.empty());
  }
}

TEST(Modos, PorIdDesconhecidoDaEvento) {
  // "vale" is an arena id and not a mode id, so it falls back like a misspelt one. "Evento" shows
  // that case matters here too.
  for (const char* id : {"", "Evento", "inexistente", "vale"}) {
    const ModoDef& m = modoPorId(id);
    EXPECT_EQ(m.id, "evento") << id;
    EXPECT_EQ(m.arena, "vale");
    EXPECT_EQ(m.porTime, 5);
  }
  EXPECT_EQ(modoPorId("captura").nome.em("ja"), "占領");
  EXPECT_EQ(modoPorId("treino").descricao.em("en"),
            "Against AI on the server, without rewards. Requires a linked account and connection.");
  EXPECT_EQ(modoPorId("alternada").nome.em("pt"), "Escolha alternada");
  // The mode and arena namespaces are separate: the capture mode plays on the ice arena.
  EXPECT_EQ(arenaPorId(modoPorId("captura").arena).id, "gelo");
  EXPECT_EQ(arenaPorId(modoPorId("caos").arena).id, "ruina");
}

TEST(Arenas, ChaveDesenho) {
  // Taken by value, since the fields are changed below and the table's entry is shared by every
  // lookup.
  ArenaDef a = arenaPorId("vale");
  EXPECT_EQ(a.chaveDesenho(), "vale");
  a.variada = true;
  a.semente = 7;
  a.baseAmpla = true;
  EXPECT_EQ(a.chaveDesenho(), "vale#7+b");
  // The key is worked out from the current fields at each call: changing the seed changes it at
  // once.
  a.semente = 1234;
  EXPECT_EQ(a.chaveDesenho(), "vale#1234+b");
  ArenaDef p = arenaPorId("ponte");
  p.baseAmpla = true;
  p.nucleoCentral = true;
  // Without the variada flag no seed appears, and the suffixes keep a fixed order, "+b" before
  // "+n".
  EXPECT_EQ(p.chaveDesenho(), "ponte+b+n");
}

}  // namespace
