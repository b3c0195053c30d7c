/*
 * Pins down the static game data that the simulation reads: the item, centelha, ressonancia and
 * talento tables, plus the Frasco and BeneficioTatico value sets. Each test stands alone, reading
 * the constant tables directly and comparing them with literals or with what the lookups in the
 * itens namespace return. Several tests address rows by position, so row order is part of the
 * contract, and inserting or moving a row means updating the index ranges here. The later tests
 * cross-check the data against itself: recipes against components, talents against resonances, and
 * description texts against the numbers they quote.
 */
#include "dados/itens.hpp"
#include "dados/taticas.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace {

using itens::tabelaCentelhas;
using itens::tabelaItens;
using itens::tabelaRessonancias;
using itens::tabelaTalentos;

// Copies the views into owned strings so that a recipe can be compared with a plain vector of
// literals and printed by gtest when it differs.
std::vector<std::string> idsDadosItens(const ListaCurta<std::string_view, 2>& lista) {
  return {lista.begin(), lista.end()};
}

// The position ranges in the other tests assume these sizes; the item rows, for instance, run from
// 0 to 46.
TEST(DadosItens, TamanhosDasTabelas) {
  EXPECT_EQ(tabelaItens.size(), 47u);
  EXPECT_EQ(tabelaCentelhas.size(), 6u);
  EXPECT_EQ(tabelaRessonancias.size(), 5u);
  EXPECT_EQ(tabelaTalentos.size(), 10u);
  EXPECT_EQ(BeneficioTatico::valores().size(), 3u);
  EXPECT_EQ(Frasco::valores().size(), 2u);
}

// Positions the rules and the effects rely on, with the prices of the worked examples.
TEST(DadosItens, PosicoesEPrecos) {
  // Only selected rows are listed, so each case carries its own position instead of relying on the
  // loop index.
  struct {
    int posicao;
    const char* id;
    int preco;
    CategoriaItem categoria;
  } casos[] = {
      {0, "passos_eter", 650, CategoriaItem::movimento},
      {3, "lamina_fendida", 1850, CategoriaItem::ataque},
      {10, "cetro_estelar", 2250, CategoriaItem::magia},
      {19, "lanterna_selva", 800, CategoriaItem::suporte},
      {20, "agulha_vazio", 2050, CategoriaItem::ataque},
      {21, "incenso_quietude", 2050, CategoriaItem::magia},
      {22, "cinzel_aurora", 2200, CategoriaItem::ataque},
      {23, "lente_horizonte", 2300, CategoriaItem::magia},
      {24, "malha_reticencia", 2100, CategoriaItem::defesa},
      {25, "broche_cadencia", 1850, CategoriaItem::suporte},
      {26, "fio_cobre", 350, CategoriaItem::ataque},
      {27, "adaga_vento", 300, CategoriaItem::ataque},
      {29, "pergaminho_eco", 400, CategoriaItem::magia},
      {34, "sapatilha_leve", 250, CategoriaItem::movimento},
      {39, "botas_relampago", 700, CategoriaItem::movimento},
      {41, "ampulheta_veu", 2400, CategoriaItem::magia},
      {42, "pulso_libertador", 1900, CategoriaItem::defesa},
      {43, "egide_coral", 1900, CategoriaItem::suporte},
      {44, "lamina_veloz", 2000, CategoriaItem::ataque},
      {45, "orbe_gelido", 2100, CategoriaItem::magia},
      {46, "garra_rubra", 2300, CategoriaItem::ataque},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(tabelaItens[c.posicao].id, c.id);
    EXPECT_EQ(itens::posicaoItem(c.id), c.posicao);
    // Comparing addresses proves that the lookup hands out the table's own row and not a copy. It
    // is an ASSERT because the lines below dereference the pointer, which would be null for an
    // unknown id.
    ASSERT_EQ(itens::itemPorId(c.id), &tabelaItens[c.posicao]);
    EXPECT_EQ(itens::itemPorId(c.id)->preco, c.preco);
    EXPECT_EQ(itens::itemPorId(c.id)->categoria, c.categoria);
  }
  // 41 is also the position of ampulheta_veu, the first row with an active, so rows 0 to 40 are
  // the ones counted.
  EXPECT_EQ(itens::itensAntes200(), 41);
}

// The round trip from row to id and back also catches duplicate ids: two rows sharing one id
// cannot both be the row that a single lookup returns.
TEST(DadosItens, CadaIdDaTabelaLevaAoSeuRegistro) {
  for (size_t i = 0; i < tabelaItens.size(); ++i) {
    EXPECT_EQ(itens::itemPorId(tabelaItens[i].id), &tabelaItens[i]);
    EXPECT_EQ(itens::posicaoItem(tabelaItens[i].id), static_cast<int>(i));
  }
  for (size_t i = 0; i < tabelaCentelhas.size(); ++i) {
    // centelhaPorId yields a reference where itemPorId yields a pointer, hence the address-of on
    // the left side too.
    EXPECT_EQ(&itens::centelhaPorId(tabelaCentelhas[i].id), &tabelaCentelhas[i]);
    EXPECT_EQ(itens::posicaoCentelha(tabelaCentelhas[i].id), static_cast<int>(i));
  }
  for (const RessonanciaDef& r : tabelaRessonancias) EXPECT_EQ(&itens::ressonanciaPorId(r.id), &r);
}

// The lookups fail in two different ways. Items give a null pointer, while centelhas and
// ressonancias fall back to the first row of their table, so only posicaoCentelha, with its -1,
// tells an unknown centelha from a real "salto". The ids tried show that matching is exact: other
// case, a trailing space or a mere prefix does not match.
TEST(DadosItens, IdsDesconhecidos) {
  // Flasks are bought through the same command but are not items.
  for (const char* id : {"frasco_vigor", "frasco_guarda", "", "null", "GARRA_RUBRA", "garra_rubra ", "garra_rub"}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(itens::itemPorId(id), nullptr);
    EXPECT_EQ(itens::posicaoItem(id), -1);
    EXPECT_EQ(itens::centelhaPorId(id).id, "salto");
    EXPECT_EQ(itens::posicaoCentelha(id), -1);
    EXPECT_EQ(itens::ressonanciaPorId(id).id, "assalto");
  }
  // The fallback is a complete record, talents included, so a caller can go on using it.
  EXPECT_EQ(itens::ressonanciaPorId("xyz").talentos[0].id, "implacavel");
}

TEST(DadosItens, BotasComponentesPassivasEAtivos) {
  // A set and not a range, because botas_relampago sits at 39, away from the other three.
  const std::set<size_t> botas = {0, 1, 2, 39};
  for (size_t i = 0; i < tabelaItens.size(); ++i) {
    const ItemDef& item = tabelaItens[i];
    SCOPED_TRACE(item.id);
    EXPECT_EQ(item.botas, botas.count(i) == 1);
    // Rows 26 to 34 are the components. They are exactly the rows with no recipe, so a new
    // component has to go inside this block or the range has to change.
    const bool componente = i >= 26 && i <= 34;
    EXPECT_EQ(item.componente, componente);
    EXPECT_EQ(item.pecas.empty(), componente);
    // Passives and actives fill separate blocks, 35 to 40 and 41 to the end, so no item has both.
    // A cooldown above zero goes with having an active.
    EXPECT_EQ(item.passiva.has_value(), i >= 35 && i <= 40);
    EXPECT_EQ(item.ativo.has_value(), i >= 41);
    EXPECT_EQ(item.recargaAtivo > 0, i >= 41);
    for (std::string_view peca : item.pecas) {
      const ItemDef* p = itens::itemPorId(peca);
      // Stops before the dereference below if a recipe names an unknown id. As parts must be
      // components, and components have no parts, recipes are one level deep.
      ASSERT_NE(p, nullptr) << peca;
      EXPECT_TRUE(p->componente) << peca;
    }
  }
}

TEST(DadosItens, ReceitasQueRepetemUmComponente) {
  std::vector<std::string> repetem;
  for (const ItemDef& item : tabelaItens)
    if (item.pecas.size() == 2 && item.pecas[0] == item.pecas[1]) repetem.emplace_back(item.id);
  // The expected ids are in table order, since the loop collects them row by row. The size test
  // comes first because a recipe may hold a single part, as grevas_runicas does.
  EXPECT_EQ(repetem, (std::vector<std::string>{"cetro_estelar", "chama_oca", "coracao_mare", "bastiao_basalto",
                                               "lente_horizonte", "brasa_viva"}));
  EXPECT_EQ(idsDadosItens(itens::itemPorId("coracao_mare")->pecas), (std::vector<std::string>{"cristal_vigor", "cristal_vigor"}));
  EXPECT_EQ(idsDadosItens(itens::itemPorId("garra_rubra")->pecas), (std::vector<std::string>{"fio_cobre", "adaga_vento"}));
  EXPECT_EQ(idsDadosItens(itens::itemPorId("grevas_runicas")->pecas), (std::vector<std::string>{"sapatilha_leve"}));
}

TEST(DadosItens, RecargasDosAtivos) {
  struct {
    const char* id;
    double recarga;
  } casos[] = {{"ampulheta_veu", 100}, {"pulso_libertador", 90}, {"egide_coral", 75},
               {"lamina_veloz", 60},   {"orbe_gelido", 60},      {"garra_rubra", 60}};
  for (const auto& c : casos) {
    // Dereferenced without a check: these six ids are rows 41 to 46, whose lookup PosicoesEPrecos
    // asserts.
    const ItemDef& item = *itens::itemPorId(c.id);
    SCOPED_TRACE(c.id);
    EXPECT_EQ(item.recargaAtivo, c.recarga);
    // The text shown to the player names the same cooldown in every language.
    const std::string n = std::to_string(static_cast<int>(c.recarga));
    // For ampulheta_veu, 100 becomes "100" and the text must contain "Recarga 100 s". The cast to
    // int matters because std::to_string on a double would give "100.000000".
    EXPECT_NE(item.ativo->pt.find("Recarga " + n + " s"), std::string_view::npos);
    EXPECT_NE(item.ativo->en.find(n + " s cooldown"), std::string_view::npos);
    EXPECT_NE(item.ativo->ja.find("クールダウン" + n + "秒"), std::string_view::npos);
  }
}

// Bonuses of the examples and of the special effects.
TEST(DadosItens, BonusDosItens) {
  const Bonus& garra = itens::itemPorId("garra_rubra")->bonus;
  // Whole structs are compared and the fields not named keep their defaults, so an extra bonus on
  // the item fails the test just as a wrong value does.
  EXPECT_EQ(garra, (Bonus{.ataque = 45, .rouboVida = 0.08}));
  EXPECT_EQ(itens::itemPorId("arco_vendaval")->bonus,
            (Bonus{.velAtaquePct = 0.4, .critico = 0.2, .velocidadePct = 0.05}));
  EXPECT_EQ(itens::itemPorId("egide_viva")->bonus,
            (Bonus{.vida = 360, .armadura = 30, .resistencia = 30, .reducaoRecarga = 0.1}));
  EXPECT_EQ(itens::itemPorId("lanterna_selva")->bonus, (Bonus{.ataque = 25, .regeneracao = 6, .danoFeras = 0.3}));
  EXPECT_EQ(itens::itemPorId("agulha_vazio")->bonus, (Bonus{.ataque = 38, .penetracao = 14, .cortaCura = 0.35}));
  EXPECT_EQ(itens::itemPorId("lente_horizonte")->bonus,
            (Bonus{.poder = 70, .penetracaoMagica = 12, .danoEscudoExtra = 0.25}));
  EXPECT_EQ(itens::itemPorId("broche_cadencia")->bonus,
            (Bonus{.vida = 300, .reducaoRecarga = 0.08, .curaEscudo = 0.12, .tenacidade = 0.15}));
  EXPECT_EQ(itens::itemPorId("sapatilha_leve")->bonus, (Bonus{.velocidade = 20}));
  // Only the six situational items carry one of the three non-stacking bonuses.
  for (size_t i = 0; i < tabelaItens.size(); ++i) {
    const Bonus& b = tabelaItens[i].bonus;
    // The three fractions are added only to see whether at least one is set; the sum itself has no
    // meaning.
    EXPECT_EQ(b.cortaCura + b.danoEscudoExtra + b.tenacidade > 0, i >= 20 && i <= 25) << tabelaItens[i].id;
  }
}

// Most fields add up: two agulha_vazio give 38 + 38 = 76 ataque and 14 + 14 = 28 penetracao. For
// cortaCura, danoEscudoExtra and tenacidade the largest single value is kept instead.
TEST(DadosItens, BonusSomaOsPrimeirosEFicaComOMaiorDosTresUltimos) {
  Bonus total;
  for (const char* id : {"agulha_vazio", "agulha_vazio", "incenso_quietude", "malha_reticencia", "broche_cadencia"})
    total.acumular(itens::itemPorId(id)->bonus);
  total.acumular(itens::ressonanciaPorId("bastiao").bonus);
  EXPECT_EQ(total.ataque, 76);
  EXPECT_EQ(total.poder, 65);
  EXPECT_EQ(total.vida, 380 + 300 + 260);
  EXPECT_EQ(total.armadura, 32 + 8);
  EXPECT_EQ(total.penetracao, 28);
  // Summed fractions can pick up rounding error, so this one is compared with a tolerance. The
  // kept maxima below are unchanged inputs and can be compared exactly.
  EXPECT_DOUBLE_EQ(total.reducaoRecarga, 0.16);
  EXPECT_EQ(total.cortaCura, 0.35);  // two of 0.35 and a third still give 0.35
  // malha_reticencia brings 0.25 and broche_cadencia 0.15; adding them would give 0.40.
  EXPECT_EQ(total.tenacidade, 0.25);
  EXPECT_EQ(total.danoEscudoExtra, 0);
  // The larger value counts whatever the order.
  Bonus outro;
  // Chaining works because acumular returns the object it changed, so both calls land in outro.
  // Here 0.15 comes first and 0.25 replaces it.
  outro.acumular(itens::itemPorId("broche_cadencia")->bonus).acumular(itens::itemPorId("malha_reticencia")->bonus);
  EXPECT_EQ(outro.tenacidade, 0.25);
}

TEST(DadosItens, Centelhas) {
  struct {
    const char* id;
    double recarga;
    double alcance;
  } casos[] = {{"salto", 110, 420}, {"restauro", 90, 0}, {"ignicao", 70, 480},
               {"egide", 90, 0},    {"ceifa", 30, 380},  {"arrancada", 75, 0}};
  // Cases are matched to rows by index, so the list has to stay in table order.
  for (size_t i = 0; i < std::size(casos); ++i) {
    SCOPED_TRACE(casos[i].id);
    EXPECT_EQ(tabelaCentelhas[i].id, casos[i].id);
    EXPECT_EQ(tabelaCentelhas[i].recarga, casos[i].recarga);
    EXPECT_EQ(tabelaCentelhas[i].alcance, casos[i].alcance);
  }
}

TEST(DadosItens, RessonanciasETalentos) {
  struct {
    const char* id;
    const char* padrao;
    const char* outro;
    int nivel;
  } casos[] = {{"assalto", "implacavel", "sede", 1},
               {"arcana", "catalise", "fluxo", 1},
               {"bastiao", "muralha", "vigor", 3},
               {"caca", "predador", "rastro", 5},
               {"elo", "vinculo", "inspiracao", 7}};
  // The set drops repeats. Five rows with two talents each give 10 ids, and a talent shared by two
  // resonances would leave the final count short.
  std::set<std::string_view> vistos;
  for (size_t i = 0; i < std::size(casos); ++i) {
    const RessonanciaDef& r = tabelaRessonancias[i];
    SCOPED_TRACE(casos[i].id);
    EXPECT_EQ(r.id, casos[i].id);
    // The first talent is the one IdsDesconhecidos reads from the fallback record, so the order
    // within the pair matters as well.
    EXPECT_EQ(r.talentos[0].id, casos[i].padrao);
    EXPECT_EQ(r.talentos[1].id, casos[i].outro);
    EXPECT_EQ(r.nivelLiberacao, casos[i].nivel);
    for (const TalentoDef& t : r.talentos) {
      vistos.insert(t.id);
      // The resonance's copy carries the talent table's texts.
      bool achou = false;
      // achou stays false both when the id is absent from the talent table and when the compared
      // texts differ.
      for (const TalentoDef& d : tabelaTalentos)
        if (d.id == t.id) achou = d.nome.pt == t.nome.pt && d.descricao.ja == t.descricao.ja;
      EXPECT_TRUE(achou) << t.id;
    }
  }
  EXPECT_EQ(vistos.size(), tabelaTalentos.size());  // every talent belongs to exactly one resonance
  EXPECT_EQ(itens::ressonanciaPorId("bastiao").bonus, (Bonus{.vida = 260, .armadura = 8, .resistencia = 8}));
  EXPECT_EQ(itens::ressonanciaPorId("caca").bonus, (Bonus{.ataque = 10, .velocidadePct = 0.04}));
}

TEST(DadosItens, FrascosEBeneficios) {
  // Checked while compiling, so porId and beneficio must stay usable in constant expressions; a
  // mismatch breaks the build before a test can run.
  static_assert(Frasco::porId("frasco_guarda") == Frasco::guarda);
  static_assert(Frasco::porId("frasco_vigor")->beneficio() == BeneficioTatico::vigor);
  EXPECT_EQ(Frasco::porId("frasco_guarda")->beneficio(), BeneficioTatico::guarda);
  // Benefit ids without the prefix are not flask ids, and impulso is a benefit that no flask
  // gives, which is why there are three benefits but two flasks.
  for (const char* id : {"vigor", "guarda", "", "frasco_impulso", "garra_rubra"})
    EXPECT_FALSE(Frasco::porId(id).has_value()) << id;
  EXPECT_EQ(Frasco(Frasco::vigor).nome().em("pt"), "Frasco de vigor");
  EXPECT_EQ(Frasco(Frasco::guarda).nome().em("en"), "Guard flask");
  EXPECT_EQ(Frasco(Frasco::guarda).nome().em("ja"), "守護の薬瓶");

  // Columns are id, English name and Japanese name, in the order that valores() returns them.
  const char* esperados[][3] = {{"vigor", "Vigor", "活力"}, {"guarda", "Guard", "守護"}, {"impulso", "Surge", "加速"}};
  const auto beneficios = BeneficioTatico::valores();
  for (size_t i = 0; i < beneficios.size(); ++i) {
    EXPECT_EQ(beneficios[i].id(), esperados[i][0]);
    EXPECT_EQ(beneficios[i].nome().en, esperados[i][1]);
    EXPECT_EQ(beneficios[i].nome().ja, esperados[i][2]);
  }
}

// The numbers of the bonus descriptions must agree with the bonuses in every language.
TEST(DadosItens, DescricoesCitamOsBonus) {
  for (const ItemDef& item : tabelaItens) {
    SCOPED_TRACE(item.id);
    const Bonus& b = item.bonus;
    // A field added to Bonus is covered here only once it joins one of these two lists: plain
    // amounts, or fractions that the texts show as percentages.
    const double planos[] = {b.ataque, b.poder, b.vida, b.armadura, b.resistencia, b.velocidade,
                             b.penetracao, b.penetracaoMagica, b.regeneracao};
    const double fracoes[] = {b.velAtaquePct, b.critico,       b.reducaoRecarga, b.rouboVida,  b.vampirismo,
                              b.velocidadePct, b.curaEscudo,  b.danoFeras,       b.cortaCura, b.danoEscudoExtra,
                              b.tenacidade};
    // Holds the numbers that each language must quote. garra_rubra, with 45 ataque and 0.08
    // rouboVida, yields "45" and "8%"; zero fields are skipped. Rounding is needed because a
    // product such as 0.29 * 100 falls just under 29 and a plain cast would cut it to 28.
    std::vector<std::string> numeros;
    for (double v : planos)
      if (v != 0) numeros.push_back(std::to_string(static_cast<int>(v)));
    for (double v : fracoes)
      if (v != 0) numeros.push_back(std::to_string(static_cast<int>(std::lround(v * 100))) + "%");
    for (std::string_view texto : {item.descricao.pt, item.descricao.en, item.descricao.ja})
      for (const std::string& n : numeros) EXPECT_NE(texto.find(n), std::string_view::npos) << n << " in " << texto;
  }
}

TEST(DadosItens, TodosOsTextosNasTresLinguas) {
  std::vector<TextoL> textos;
  for (const ItemDef& i : tabelaItens) {
    textos.push_back(i.nome);
    textos.push_back(i.descricao);
    // Passive and active texts are optional, so they are collected only where present.
    if (i.passiva) textos.push_back(*i.passiva);
    if (i.ativo) textos.push_back(*i.ativo);
  }
  for (const CentelhaDef& c : tabelaCentelhas) textos.insert(textos.end(), {c.nome, c.descricao});
  for (const RessonanciaDef& r : tabelaRessonancias) textos.insert(textos.end(), {r.nome, r.descricao});
  for (const TalentoDef& t : tabelaTalentos) textos.insert(textos.end(), {t.nome, t.descricao});
  for (const TextoL& t : textos) {
    EXPECT_FALSE(t.pt.empty());
    EXPECT_FALSE(t.en.empty());
    // Prints the Portuguese text on failure, as the merged list no longer shows which table an
    // entry came from.
    EXPECT_FALSE(t.ja.empty()) << t.pt;
  }
  EXPECT_EQ(itens::itemPorId("coroa_executor")->nome.em("en"), "Executioner's Crown");
  EXPECT_EQ(itens::centelhaPorId("ceifa").nome.em("ja"), "ワイルドリープ");
}

}  // namespace
