/*
 * Checks the constant table of 50 heroes and their 200 skills, then the operations that work on
 * it. `skillsDe` gives a hero's skills in one fixed order that most loops rely on, and `numerosDe`
 * flattens a skill into named numbers so that a test can go through its fields without naming
 * them. Sampled rows are compared value by value, while the other tests hold the whole table to
 * ranges and structural rules. Skills are identified by address in several places, so the helpers
 * pass pointers into the table and not copies. The table is only read, so the tests can run in any
 * order.
 */
#include "dados/herois.hpp"
#include "dados/itens.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using herois::heroiExiste;
using herois::heroiPorId;
using herois::tabelaHerois;

// The order must match `skillsDe`, because loops use one index for both. Position 2 is the
// ultimate, although its slot code is 3, and "s3" comes last.
constexpr std::array<std::string_view, 4> kChaves = {"s1", "s2", "ult", "s3"};

// The pointers lead into the hero that was passed in, which must outlive them. They must not
// become copies: `chaveDe` and `donoDe` recognise a skill by its address.
std::array<const SkillDef*, 4> skillsDe(const HeroiDef& h) { return {&h.s1, &h.s2, &h.ult, &h.s3}; }

// Walks the whole table and gives null for an unknown id. Tests that dereference the result
// directly need an id that is in the table.
const SkillDef* skillPorId(std::string_view id) {
  for (const HeroiDef& h : tabelaHerois)
    for (const SkillDef* s : skillsDe(h))
      if (s->id == id) return s;
  return nullptr;
}

// Compares addresses, so a copy of a skill with equal contents has no owner and ends in the
// exception.
const HeroiDef& donoDe(const SkillDef& s) {
  for (const HeroiDef& h : tabelaHerois)
    for (const SkillDef* x : skillsDe(h))
      if (x == &s) return h;
  throw std::logic_error("skill fora da tabela");
}

// Every number of a skill by field name; booleans read as 0 or 1.
struct Campo {
  std::string_view nome;
  // Only `double` members fit this type, which is why `numerosDe` adds the flags and `cargas`
  // separately.
  double SkillDef::*membro;
};
// A `double` field of `SkillDef` that is absent from this list goes unseen by the tests built on
// `numerosDe`, so a new field needs an entry here. The names are also the keys used in the
// expected rows and in the sets of fields per kind, and must be spelt the same there.
constexpr Campo kCampos[] = {
    {"recarga", &SkillDef::recarga},
    {"recargaPorRank", &SkillDef::recargaPorRank},
    {"alcance", &SkillDef::alcance},
    {"largura", &SkillDef::largura},
    {"raio", &SkillDef::raio},
    {"velocidade", &SkillDef::velocidade},
    {"atraso", &SkillDef::atraso},
    {"duracao", &SkillDef::duracao},
    {"danoBase", &SkillDef::danoBase},
    {"danoPorRank", &SkillDef::danoPorRank},
    {"razaoAtaque", &SkillDef::razaoAtaque},
    {"razaoPoder", &SkillDef::razaoPoder},
    {"razaoVida", &SkillDef::razaoVida},
    {"efeitoForca", &SkillDef::efeitoForca},
    {"efeitoDuracao", &SkillDef::efeitoDuracao},
    {"raioExplosao", &SkillDef::raioExplosao},
    {"escudoBase", &SkillDef::escudoBase},
    {"escudoPorRank", &SkillDef::escudoPorRank},
    {"escudoRazaoVida", &SkillDef::escudoRazaoVida},
    {"escudoRazaoPoder", &SkillDef::escudoRazaoPoder},
    {"curaBase", &SkillDef::curaBase},
    {"curaPorRank", &SkillDef::curaPorRank},
    {"curaRazaoPoder", &SkillDef::curaRazaoPoder},
    {"curaRazaoVida", &SkillDef::curaRazaoVida},
    {"bonusVelocidade", &SkillDef::bonusVelocidade},
    {"bonusVelAtaque", &SkillDef::bonusVelAtaque},
    {"bonusAtaque", &SkillDef::bonusAtaque},
    {"bonusArmadura", &SkillDef::bonusArmadura},
    {"duracaoBonus", &SkillDef::duracaoBonus},
    {"auraDano", &SkillDef::auraDano},
    {"auraRaio", &SkillDef::auraRaio},
    {"golpeForte", &SkillDef::golpeForte},
    {"razaoVidaFaltante", &SkillDef::razaoVidaFaltante},
    {"zonaDano", &SkillDef::zonaDano},
    {"zonaRazaoPoder", &SkillDef::zonaRazaoPoder},
    {"zonaCura", &SkillDef::zonaCura},
};

std::map<std::string_view, double> numerosDe(const SkillDef& s) {
  std::map<std::string_view, double> m;
  for (const Campo& c : kCampos) m[c.nome] = s.*c.membro;
  m["atravessa"] = s.atravessa;
  m["afetaAliados"] = s.afetaAliados;
  m["paraNoHeroi"] = s.paraNoHeroi;
  m["cargas"] = s.cargas;
  return m;
}

// ---------------------------------------------------------------------------------------------
// The table as a whole

TEST(TabelaHerois, CinquentaHeroisEmOrdemDeIndiceComIdsDerivados) {
  // Stops the test on a wrong size, since the lines below read the first and last rows.
  ASSERT_EQ(tabelaHerois.size(), 50u);
  EXPECT_EQ(tabelaHerois.front().id, "aegis");
  EXPECT_EQ(tabelaHerois.back().id, "harun");
  std::set<std::string_view> ids;
  std::set<std::string_view> idsSkills;
  for (size_t i = 0; i < tabelaHerois.size(); ++i) {
    const HeroiDef& h = tabelaHerois[i];
    SCOPED_TRACE(std::string(h.id));
    // The index must equal the position in the table: effect codes are built from it, and other
    // tests use it to reach a row directly.
    EXPECT_EQ(h.indice, static_cast<int>(i));
    EXPECT_FALSE(h.id.empty());
    EXPECT_TRUE(std::all_of(h.id.begin(), h.id.end(), [](char c) { return c >= 'a' && c <= 'z'; }));
    EXPECT_TRUE(ids.insert(h.id).second);
    // Ids are derived from the hero's: "aegis" gives "aegis_p" for the passive and "aegis_s1",
    // "aegis_s2", "aegis_ult" and "aegis_s3" for the skills.
    EXPECT_EQ(h.passiva.id, std::string(h.id) + "_p");
    const auto sk = skillsDe(h);
    for (size_t k = 0; k < 4; ++k) {
      EXPECT_EQ(sk[k]->id, std::string(h.id) + "_" + std::string(kChaves[k]));
      EXPECT_TRUE(idsSkills.insert(sk[k]->id).second);
    }
    EXPECT_EQ(h.regeneracao, 7);
    EXPECT_GE(h.dificuldade, 1);
    EXPECT_LE(h.dificuldade, 3);
  }
  // 50 heroes with 4 skills each give 200 ids, and the set reaches that size only if none repeats
  // across heroes.
  EXPECT_EQ(idsSkills.size(), 200u);
}

struct LinhaHeroi {
  std::string_view id;
  int indice;
  std::string_view nome;
  Papel papel;
  int dificuldade;
  std::string_view rota, centelha, ressonancia;
  uint32_t cor;
  std::array<double, 14> numeros;  // vida .. velProjetil, in the table's column order
};

TEST(TabelaHerois, LinhasDaTabela) {
  const LinhaHeroi linhas[] = {
      {"aegis", 0, "Aegis Sol", Papel::guardiao, 1, "sup", "egide", "bastiao", 0xFFFFBD4A,
       {2216, 185, 104, 7, 24, 3.4, 16, 1.9, 0.82, 0.008, 140, 262, 38, 0}},
      {"vex", 3, "Vex Umbral", Papel::duelista, 3, "selva", "ceifa", "caca", 0xFFD45CFF,
       {1923, 147, 115, 9.384, 15, 2.3, 11, 1.3, 0.95, 0.012, 135, 272, 34, 0}},
      {"bront", 7, "Bront-7", Papel::atirador, 1, "bot", "salto", "assalto", 0xFFFF8748,
       {1678, 113, 85, 6.614, 12, 2, 10, 1.2, 0.893, 0.017, 580, 252, 34, 1800}},
      {"sylwen", 9, "Sylwen", Papel::tecela, 1, "sup", "restauro", "elo", 0xFF7CFF8C,
       {2344, 169, 156, 7.937, 15, 2.4, 13, 1.5, 0.886, 0.006, 500, 256, 34, 1400}},
      {"ysolde", 27, "Ysolde", Papel::guardiao, 2, "sup", "salto", "elo", 0xFFFF7A8A,
       {2357.9, 201.4, 102.5, 6.6, 21.8, 3.322, 18.6, 2.078, 0.803, 0.008, 150, 264, 37, 0}},
      {"selka", 42, "Selka", Papel::arcanista, 3, "meio", "salto", "arcana", 0xFF3A3A5A,
       {2000, 129, 103.1, 5.1, 12, 1.947, 13.5, 1.596, 0.785, 0.007, 520, 249, 34, 1500}},
      {"harun", 49, "Harun", Papel::tecela, 2, "sup", "restauro", "elo", 0xFFFFD27A,
       {2586, 189, 160, 8.3, 15.2, 2.342, 14.5, 1.675, 0.904, 0.008, 500, 258, 34, 1600}},
  };
  for (const LinhaHeroi& l : linhas) {
    SCOPED_TRACE(std::string(l.id));
    // The row is reached by position, and the id check that follows confirms that it is the
    // intended hero.
    const HeroiDef& h = tabelaHerois[l.indice];
    EXPECT_EQ(h.id, l.id);
    EXPECT_EQ(h.nome.pt, l.nome);
    EXPECT_EQ(h.papel, l.papel);
    EXPECT_EQ(h.dificuldade, l.dificuldade);
    EXPECT_EQ(h.rota, l.rota);
    EXPECT_EQ(h.centelha, l.centelha);
    EXPECT_EQ(h.ressonancia, l.ressonancia);
    EXPECT_EQ(h.cor, l.cor);
    // The order here must follow `numeros`, column by column; two values swapped in one place only
    // would make a correct table fail.
    const std::array<double, 14> reais = {h.vida,        h.vidaNivel,        h.ataque,    h.ataqueNivel, h.armadura,
                                          h.armaduraNivel, h.resistencia,    h.resistenciaNivel, h.velAtaque,
                                          h.velAtaqueNivel, h.alcance,        h.velocidade, h.raio, h.velProjetil};
    // Exact equality is right for these doubles: both sides come from decimal literals, with no
    // arithmetic in between.
    EXPECT_EQ(reais, l.numeros);
  }
}

// The counts per role add up to 50 (7 + 9 + 10 + 10 + 8 + 6), and so do those per lane (12 + 11 +
// 10 + 9 + 8). A misspelt lane would therefore show up as a missing hero in one of the known ones.
TEST(TabelaHerois, PapeisEDificuldadesContados) {
  std::map<Papel, int> porPapel;
  std::map<std::string_view, int> porRota;
  int melee = 0;
  for (const HeroiDef& h : tabelaHerois) {
    ++porPapel[h.papel];
    ++porRota[h.rota];
    // A projectile speed of 0 marks a melee hero. There are 26 of them, so the other 24 must have
    // a speed.
    if (h.velProjetil == 0) ++melee;
  }
  EXPECT_EQ(porPapel[Papel::guardiao], 7);
  EXPECT_EQ(porPapel[Papel::vanguarda], 9);
  EXPECT_EQ(porPapel[Papel::duelista], 10);
  EXPECT_EQ(porPapel[Papel::arcanista], 10);
  EXPECT_EQ(porPapel[Papel::atirador], 8);
  EXPECT_EQ(porPapel[Papel::tecela], 6);
  EXPECT_EQ(porRota["sup"], 12);
  EXPECT_EQ(porRota["top"], 11);
  EXPECT_EQ(porRota["meio"], 10);
  EXPECT_EQ(porRota["selva"], 9);
  EXPECT_EQ(porRota["bot"], 8);
  EXPECT_EQ(melee, 26);
}

// ---------------------------------------------------------------------------------------------
// Lookups

TEST(HeroiPorId, CadaIdDaTabelaDevolveOProprioObjeto) {
  for (const HeroiDef& h : tabelaHerois) {
    // Comparing addresses shows that the lookup returns the table's own object. A copy would break
    // `chaveDe` and `codigoEfeito` for its skills.
    EXPECT_EQ(&heroiPorId(h.id), &h) << h.id;
    EXPECT_TRUE(heroiExiste(h.id)) << h.id;
  }
  EXPECT_EQ(heroiPorId("harun").indice, 49);
  // Lookups take any text, not only literals that outlive the call.
  const std::string id = "tobin";
  EXPECT_EQ(heroiPorId(id).indice, 46);
}

// An unknown id does not fail but yields the first hero. The result alone cannot tell a wrong id
// from a real "aegis", so code that needs to know must ask `heroiExiste`.
TEST(HeroiPorId, IdForaDaTabelaDevolveAegis) {
  using namespace std::string_view_literals;
  // The last case needs the `sv` suffix, which keeps all 7 characters including the zero byte.
  // Built from a plain literal, the view would end at that byte and read "aegis", a valid id. The
  // case shows that the lookup compares the full length of the text.
  const std::string_view casos[] = {"", "AEGIS", "Aegis", "aegis ", " aegis", "harun_s1", "desconhecido", "aegis\0x"sv};
  for (std::string_view id : casos) {
    EXPECT_EQ(&heroiPorId(id), &tabelaHerois[0]) << "[" << id << "]";
    EXPECT_FALSE(heroiExiste(id)) << "[" << id << "]";
  }
}

// ---------------------------------------------------------------------------------------------
// Passives

struct LinhaPassiva {
  std::string_view heroi;
  TipoPassiva tipo;
  double v1, v2, v3;
};

TEST(Passivas, TodasAsPassivasComTipoEValores) {
  using T = TipoPassiva;
  // Rows are grouped by kind of passive, not in table order, so each one is looked up by id.
  const LinhaPassiva linhas[] = {
      {"aegis", T::escudoVidaBaixa, 0.14, 4, 30},       {"arvossa", T::escudoVidaBaixa, 0.12, 4, 28},
      {"garrum", T::escudoVidaBaixa, 0.16, 4, 30},      {"velrion", T::escudoVidaBaixa, 0.16, 4, 30},
      {"eiruna", T::escudoAposSkill, 0.035, 3, 30},     {"mirel", T::escudoAposSkill, 0.05, 3, 0},
      {"selka", T::escudoAposSkill, 0.045, 3, 0},       {"ysolde", T::escudoAposSkill, 0.05, 3, 0},
      {"domrik", T::golpeForteAposSkill, 0.35, 0, 0},   {"drazhen", T::golpeForteAposSkill, 0.45, 0, 30},
      {"sivren", T::golpeForteAposSkill, 0.3, 0, 0},    {"vex", T::golpeForteAposSkill, 0.35, 0, 0},
      {"zhaal", T::golpeForteAposSkill, 0.35, 0, 0},    {"bront", T::enesimoGolpe, 4, 0.6, 0},
      {"darrow", T::enesimoGolpe, 4, 0.6, 0},           {"razehn", T::enesimoGolpe, 3, 0.45, 0},
      {"thalvek", T::enesimoGolpe, 3, 0.35, 30},        {"tharos", T::enesimoGolpe, 3, 0.4, 0},
      {"tobin", T::enesimoGolpe, 3, 0.35, 30},          {"nirae", T::terceiroAcerto, 0.25, 0, 0},
      {"nyra", T::terceiroAcerto, 0.25, 0, 0},          {"omirra", T::terceiroAcerto, 0.3, 0, 30},
      {"orvanel", T::terceiroAcerto, 0.28, 0, 0},       {"quillon", T::terceiroAcerto, 0.25, 0, 0},
      {"astrel", T::queimaSkill, 0.035, 3, 0},          {"fenwyn", T::queimaSkill, 0.04, 3, 0},
      {"kethra", T::queimaSkill, 0.035, 3, 0},          {"oryn", T::queimaSkill, 0.04, 3, 0},
      {"talyss", T::queimaSkill, 0.035, 3, 0},          {"kiro", T::velocidadeAoAcertar, 0.25, 2, 0},
      {"ravik", T::velocidadeAoAcertar, 0.2, 2, 0},     {"vaelka", T::velocidadeAoAcertar, 0.15, 2, 30},
      {"yrsa", T::velocidadeAoAcertar, 0.2, 2, 0},      {"elowen", T::regenAura, 0.008, 600, 0},
      {"maelis", T::regenAura, 0.007, 600, 0},          {"sahiri", T::regenAura, 0.007, 600, 0},
      {"sylwen", T::regenAura, 0.008, 600, 0},          {"brannoc", T::armaduraPorInimigo, 10, 650, 0},
      {"torvak", T::armaduraPorInimigo, 12, 700, 0},    {"ulmara", T::armaduraPorInimigo, 10, 650, 0},
      {"vorrak", T::armaduraPorInimigo, 10, 650, 0},    {"dravia", T::aceleraGolpes, 0.07, 5, 0},
      {"ishka", T::aceleraGolpes, 0.08, 5, 0},          {"korvash", T::aceleraGolpes, 0.07, 5, 0},
      {"seiran", T::aceleraGolpes, 0.07, 5, 0},         {"zephine", T::aceleraGolpes, 0.07, 5, 0},
      {"harun", T::ressonanciaContato, 0.2, 0.08, 0},   {"kaurvek", T::ressonanciaContato, 0.2, 0.08, 0},
      {"nualis", T::memoriaCura, 0.3, 0.08, 0},         {"ovelia", T::memoriaCura, 0.3, 0.08, 0},
  };
  std::set<std::string_view> vistos;
  for (const LinhaPassiva& l : linhas) {
    SCOPED_TRACE(std::string(l.heroi));
    // Must stop the test before the lookup: a misspelt id would otherwise resolve to aegis and be
    // compared with the wrong passive.
    ASSERT_TRUE(heroiExiste(l.heroi));
    EXPECT_TRUE(vistos.insert(l.heroi).second);
    const PassivaDef& p = heroiPorId(l.heroi).passiva;
    EXPECT_EQ(p.tipo, l.tipo);
    EXPECT_EQ(p.valor1, l.v1);
    EXPECT_EQ(p.valor2, l.v2);
    EXPECT_EQ(p.valor3, l.v3);
  }
  // The ids are distinct and all exist, so 50 of them cover the 50 heroes with none left out.
  EXPECT_EQ(vistos.size(), 50u);
}

// ---------------------------------------------------------------------------------------------
// Skills: kinds, damage types and effects of all 200

TipoSkill tipoDeNome(const std::string& s) {
  for (int i = 0; i < 8; ++i)
    if (herois::nome(static_cast<TipoSkill>(i)) == s) return static_cast<TipoSkill>(i);
  throw std::invalid_argument(s);
}
// Works like `tipoDeNome`, with 6 effects ending at `queima`, value 5.
Efeito efeitoDeNome(const std::string& s) {
  for (int i = 0; i < 6; ++i)
    if (herois::nome(static_cast<Efeito>(i)) == s) return static_cast<Efeito>(i);
  throw std::invalid_argument(s);
}

TEST(Skills, TipoDanoEEfeitoDeCadaSkill) {
  // hero | s1 | s2 | ult | s3, each "kind dmg[, effect]".
  const char* grade[] = {
      "aegis|investida fis, atordoa|emVolta mag, lento|area mag, atordoa|projetil mag, lento",
      "mirel|projetil mag, empurra|emVolta fis|emVolta mag, atordoa|area mag, prende",
      "torvak|cone fis, lento|investida fis, atordoa|proprio fis|emVolta fis, lento",
      "vex|cone fis|investida fis|alvo fis|projetil fis, lento",
      "kiro|investida fis|proprio mag|area fis, atordoa|cone fis, lento",
      "nyra|projetil mag|area mag, prende|area mag, lento|projetil mag, empurra",
      "oryn|projetil mag|zona mag, lento|cone mag, lento|emVolta mag",
      "bront|projetil fis, lento|proprio fis|projetil fis|projetil fis, empurra",
      "ishka|projetil fis|investida fis|area fis, empurra|area fis, prende",
      "sylwen|projetil mag, prende|emVolta fis|zona fis, lento|emVolta fis",
      "velrion|cone fis, empurra|emVolta fis|zona mag, lento|projetil mag, prende",
      "drazhen|projetil fis, lento|investida fis, empurra|proprio fis|proprio fis",
      "vaelka|projetil fis|investida fis|area fis, prende|cone fis",
      "omirra|projetil mag|area mag, prende|zona mag, lento|projetil mag, lento",
      "thalvek|projetil fis|proprio fis|area fis, lento|projetil fis, lento",
      "eiruna|projetil mag, lento|emVolta fis|zona fis, lento|emVolta fis",
      "kaurvek|projetil fis, lento|investida fis|area fis, atordoa|emVolta fis, atordoa",
      "nualis|projetil mag, prende|emVolta fis|zona fis, lento|emVolta fis",
      "ulmara|projetil mag, prende|emVolta fis|emVolta mag, prende|emVolta mag, lento",
      "razehn|cone fis, lento|investida fis|emVolta fis, atordoa|proprio fis",
      "sivren|projetil fis, lento|investida fis|alvo fis|cone fis, prende",
      "talyss|projetil mag|area mag, atordoa|cone mag, empurra|zona mag, lento",
      "korvash|projetil fis|proprio fis|area fis, lento|projetil fis, lento",
      "sahiri|projetil mag, prende|emVolta fis|zona fis, lento|emVolta fis",
      "arvossa|cone fis, lento|area fis, prende|investida fis, atordoa|investida fis",
      "orvanel|projetil mag|area mag, lento|area mag, prende|investida fis",
      "brannoc|projetil mag, prende|emVolta fis|emVolta mag, atordoa|emVolta mag, lento",
      "ysolde|area mag, atordoa|emVolta fis|zona mag|investida mag, empurra",
      "garrum|cone mag, lento|proprio fis|area mag, atordoa|investida mag, atordoa",
      "kethra|cone fis, queima|proprio fis|emVolta fis, queima|alvo fis, atordoa",
      "domrik|investida fis, empurra|proprio fis|alvo fis, atordoa|emVolta fis, lento",
      "vorrak|cone fis|emVolta fis, lento|proprio fis|alvo fis, atordoa",
      "maelis|projetil fis, lento|proprio fis|zona fis, lento|area fis, prende",
      "zhaal|cone fis|proprio fis|alvo fis|alvo fis, lento",
      "nirae|projetil fis|investida fis|emVolta fis|cone fis, lento",
      "ravik|projetil fis, lento|emVolta fis|alvo fis|alvo fis, atordoa",
      "seiran|projetil fis|investida fis|alvo fis, empurra|proprio fis",
      "dravia|projetil fis, lento|proprio fis|area fis, atordoa|emVolta fis",
      "quillon|investida fis|proprio fis|alvo fis|cone fis, lento",
      "astrel|area mag|projetil mag, lento|zona mag|proprio fis",
      "fenwyn|projetil mag, queima|zona mag, lento|projetil mag, queima|area mag, atordoa",
      "tharos|projetil mag|area mag, atordoa|area mag, atordoa|cone mag, empurra",
      "selka|projetil mag, lento|area mag, prende|projetil mag, atordoa|zona mag",
      "ovelia|projetil mag, lento|emVolta fis|emVolta fis|area mag, atordoa",
      "darrow|projetil fis|investida fis|projetil fis|area fis, prende",
      "yrsa|projetil fis, lento|cone fis, lento|projetil fis, atordoa|proprio fis",
      "tobin|projetil fis|area fis, lento|zona fis|investida fis",
      "zephine|projetil fis|cone fis, lento|projetil fis|investida fis",
      "elowen|projetil mag, lento|emVolta fis|emVolta fis|emVolta fis",
      "harun|projetil mag, atordoa|emVolta fis|emVolta mag, atordoa|cone mag, empurra",
  };
  ASSERT_EQ(std::size(grade), 50u);
  for (size_t i = 0; i < std::size(grade); ++i) {
    // Splits a row at the bars. The first piece is the hero's id and the next four are the skills,
    // in the order of `skillsDe`.
    std::stringstream linha(grade[i]);
    std::string id;
    std::getline(linha, id, '|');
    SCOPED_TRACE(id);
    const HeroiDef& h = tabelaHerois[i];
    // Rows of the grid must stand in table order. Stopping here avoids a run of misleading
    // failures when a row is out of place.
    ASSERT_EQ(h.id, id);
    const auto sk = skillsDe(h);
    for (size_t k = 0; k < 4; ++k) {
      std::string celula;
      std::getline(linha, celula, '|');
      // "nenhum" stays in place when the cell names no effect.
      std::string tipo, dano, efeito = "nenhum";
      std::stringstream c(celula);
      c >> tipo >> dano;
      // The comma stays attached to the damage word when read. "investida fis, atordoa" gives
      // "investida" and "fis,"; the comma announces an effect, is removed, and "atordoa" is read
      // next. "cone fis" has no comma, so the effect remains "nenhum".
      if (!dano.empty() && dano.back() == ',') {
        dano.pop_back();
        c >> efeito;
      }
      EXPECT_EQ(sk[k]->tipo, tipoDeNome(tipo)) << celula;
      // Cells use "fis" or "mag" only; `TipoDano::verdadeiro` has no spelling in this grid. The
      // type is stated even for skills without damage, such as the second one of harun.
      EXPECT_EQ(sk[k]->tipoDano, dano == "fis" ? TipoDano::fisico : TipoDano::magico) << celula;
      EXPECT_EQ(sk[k]->efeito, efeitoDeNome(efeito)) << celula;
    }
  }
}

// The rows whose numbers are given: every listed field has its value and every other is 0.
struct LinhaSkill {
  std::string_view id;
  std::string_view nome;
  std::vector<std::pair<std::string_view, double>> numeros;
};

TEST(Skills, LinhasReveladoras) {
  const LinhaSkill linhas[] = {
      {"aegis_s1", "Investida Solar",
       {{"recarga", 12}, {"recargaPorRank", -0.6}, {"alcance", 520}, {"largura", 90}, {"danoBase", 89},
        {"danoPorRank", 35}, {"razaoAtaque", 0.404}, {"razaoVida", 0.016}, {"efeitoDuracao", 0.8}, {"paraNoHeroi", 1}}},
      {"aegis_s2", "Bastião Radiante",
       {{"recarga", 13}, {"recargaPorRank", -0.5}, {"raio", 300}, {"danoBase", 73}, {"danoPorRank", 28},
        {"razaoVida", 0.021}, {"efeitoForca", 0.35}, {"efeitoDuracao", 2}, {"escudoBase", 155}, {"escudoPorRank", 59},
        {"escudoRazaoVida", 0.059}, {"duracaoBonus", 4}}},
      {"aegis_ult", "Horizonte Imóvel",
       {{"recarga", 48}, {"recargaPorRank", -5}, {"alcance", 620}, {"raio", 330}, {"atraso", 0.5}, {"danoBase", 177},
        {"danoPorRank", 89}, {"razaoVida", 0.025}, {"efeitoDuracao", 1.4}}},
      {"aegis_s3", "Prisma de Alvorada",
       {{"recarga", 11}, {"recargaPorRank", -0.5}, {"alcance", 720}, {"largura", 90}, {"velocidade", 1600},
        {"danoBase", 68}, {"danoPorRank", 27}, {"razaoVida", 0.016}, {"efeitoForca", 0.3}, {"efeitoDuracao", 1.5},
        {"atravessa", 1}}},
      {"tobin_s1", "Foguete",
       {{"recarga", 7}, {"recargaPorRank", -0.3}, {"alcance", 780}, {"largura", 80}, {"velocidade", 1600},
        {"danoBase", 103}, {"danoPorRank", 42}, {"razaoAtaque", 0.747}, {"raioExplosao", 170}}},
      {"darrow_ult", "Tiro de Recompensa",
       {{"recarga", 46}, {"recargaPorRank", -4}, {"alcance", 860}, {"largura", 90}, {"velocidade", 1600},
        {"danoBase", 286}, {"danoPorRank", 124}, {"razaoAtaque", 1.144}, {"razaoVidaFaltante", 0.16}}},
      {"harun_s3", "Onda Sonora",
       {{"recarga", 12}, {"recargaPorRank", -0.5}, {"alcance", 340}, {"largura", 75}, {"danoBase", 105},
        {"danoPorRank", 42}, {"razaoPoder", 0.575}, {"efeitoForca", 220}, {"efeitoDuracao", 0.25}}},
      {"harun_ult", "Sinfonia dos Mil Sinos",
       {{"recarga", 46}, {"recargaPorRank", -4}, {"raio", 420}, {"danoBase", 217}, {"danoPorRank", 95},
        {"razaoPoder", 0.814}, {"efeitoDuracao", 1.2}, {"curaBase", 157}, {"curaPorRank", 63}, {"curaRazaoPoder", 0.367},
        {"afetaAliados", 1}}},
      {"harun_s2", "Mantra da Coragem",
       {{"recarga", 14}, {"recargaPorRank", -0.6}, {"raio", 450}, {"bonusVelocidade", 0.15}, {"bonusAtaque", 0.15},
        {"duracaoBonus", 3}, {"afetaAliados", 1}}},
      {"elowen_ult", "Aurora Tecida",
       {{"recarga", 46}, {"recargaPorRank", -4}, {"raio", 620}, {"escudoBase", 132}, {"escudoPorRank", 55},
        {"escudoRazaoPoder", 0.33}, {"curaBase", 242}, {"curaPorRank", 99}, {"curaRazaoPoder", 0.659},
        {"duracaoBonus", 3}, {"afetaAliados", 1}}},
      {"kiro_s2", "Carga Estática",
       {{"recarga", 10}, {"recargaPorRank", -0.5}, {"danoBase", 45}, {"danoPorRank", 18}, {"razaoAtaque", 0.25},
        {"bonusVelAtaque", 0.5}, {"duracaoBonus", 4}, {"cargas", 3}}},
      {"torvak_ult", "Núcleo Derretido",
       {{"recarga", 45}, {"recargaPorRank", -4}, {"danoPorRank", 27}, {"bonusAtaque", 0.3}, {"bonusArmadura", 0.25},
        {"duracaoBonus", 6}, {"auraDano", 62}, {"auraRaio", 280}}},
      {"torvak_s2", "Erupção",
       {{"recarga", 11}, {"recargaPorRank", -0.5}, {"alcance", 420}, {"largura", 70}, {"danoBase", 97},
        {"danoPorRank", 35}, {"razaoAtaque", 0.576}, {"efeitoDuracao", 0.6}, {"raioExplosao", 230}}},
      {"ishka_s2", "Passo do Vento", {{"recarga", 10}, {"recargaPorRank", -0.5}, {"alcance", 360}, {"golpeForte", 0.6}}},
      {"vex_ult", "Eclipse Partido",
       {{"recarga", 34}, {"recargaPorRank", -4}, {"alcance", 560}, {"danoBase", 230}, {"danoPorRank", 99},
        {"razaoAtaque", 1.152}, {"razaoVidaFaltante", 0.15}}},
      {"fenwyn_s2", "Névoa do Brejo",
       {{"recarga", 11}, {"recargaPorRank", -0.5}, {"alcance", 650}, {"raio", 240}, {"duracao", 3},
        {"efeitoForca", 0.3}, {"efeitoDuracao", 1.5}, {"zonaDano", 67}, {"zonaRazaoPoder", 0.296}}},
      {"ysolde_ult", "Farol Submerso",
       {{"recarga", 46}, {"recargaPorRank", -4}, {"alcance", 760}, {"raio", 360}, {"duracao", 4}, {"zonaDano", 51},
        {"zonaRazaoPoder", 0.25}, {"zonaCura", 110}}},
      {"kethra_s1", "Corte Rubro",
       {{"recarga", 7}, {"recargaPorRank", -0.3}, {"alcance", 340}, {"largura", 75}, {"danoBase", 69},
        {"danoPorRank", 27}, {"razaoAtaque", 0.435}, {"efeitoForca", 22}, {"efeitoDuracao", 3}}},
  };
  for (const LinhaSkill& l : linhas) {
    SCOPED_TRACE(std::string(l.id));
    const SkillDef* s = skillPorId(l.id);
    // Needed before the name and the numbers are read, since a misspelt id gives a null pointer.
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->nome.pt, l.nome);
    std::map<std::string_view, double> esperado(l.numeros.begin(), l.numeros.end());
    // Goes through the skill's fields and not through the row's, so a stray value in the table
    // also fails. For "aegis_s1" the row gives no `efeitoForca`, which must then be 0. A misspelt
    // name in a row is caught in the same way, because the real field is then expected to be 0.
    for (const auto& [campo, valor] : numerosDe(*s)) {
      const auto it = esperado.find(campo);
      EXPECT_EQ(valor, it == esperado.end() ? 0.0 : it->second) << campo;
    }
  }
}

// Holds the 200 skills to the bounds of the table. Most fields are checked only when above 0,
// since 0 means that the skill does not use them. A value outside a range is not necessarily wrong
// in the game, but adding it means widening the range here.
TEST(Skills, NumerosDentroDasFaixasDaTabela) {
  // Both ends count as inside.
  auto dentro = [](double v, double lo, double hi) { return v >= lo && v <= hi; };
  for (const HeroiDef& h : tabelaHerois) {
    const auto sk = skillsDe(h);
    for (size_t k = 0; k < 4; ++k) {
      const SkillDef& s = *sk[k];
      SCOPED_TRACE(std::string(s.id));
      // Position 2 in `skillsDe` is the ultimate, which has wider or higher ranges for several
      // fields.
      const bool ult = k == 2;
      // One range per slot, in the order s1, s2, ult, s3. An ultimate with 48 s fits 34 to 55,
      // while the same value in any other slot fails.
      const std::array<std::pair<double, double>, 4> faixaRecarga = {{{5, 12}, {9, 14}, {34, 55}, {8, 15}}};
      EXPECT_TRUE(dentro(s.recarga, faixaRecarga[k].first, faixaRecarga[k].second)) << s.recarga;
      // The cast drops the fraction, so 12.5 would be compared with 12 and fail.
      EXPECT_EQ(s.recarga, static_cast<int>(s.recarga)) << "cooldowns are whole seconds";
      // Both ranges are wholly negative, so a higher rank shortens the cooldown of every skill.
      EXPECT_TRUE(ult ? dentro(s.recargaPorRank, -5, -0.5) : dentro(s.recargaPorRank, -0.7, -0.25)) << s.recargaPorRank;
      if (s.alcance > 0) {
        EXPECT_TRUE(dentro(s.alcance, 300, ult ? 2600 : 1000)) << s.alcance;
      }
      if (s.largura > 0) {
        EXPECT_TRUE(dentro(s.largura, 40, 140)) << s.largura;
      }
      // Tested by kind and not by "above 0", so a projectile whose speed was left at 0 fails.
      if (s.tipo == TipoSkill::projetil) {
        EXPECT_TRUE(dentro(s.velocidade, 1100, 2700)) << s.velocidade;
      }
      if (s.danoBase > 0) {
        EXPECT_TRUE(ult ? dentro(s.danoBase, 150, 497) : dentro(s.danoBase, 45, 190)) << s.danoBase;
      }
      if (s.danoPorRank > 0) {
        EXPECT_TRUE(ult ? dentro(s.danoPorRank, 27, 213) : dentro(s.danoPorRank, 18, 71)) << s.danoPorRank;
      }
      if (s.razaoAtaque > 0) {
        EXPECT_TRUE(dentro(s.razaoAtaque, 0.25, 1.539)) << s.razaoAtaque;
      }
      if (s.razaoPoder > 0) {
        EXPECT_TRUE(dentro(s.razaoPoder, 0.376, 1.539)) << s.razaoPoder;
      }
      if (s.razaoVida > 0) {
        EXPECT_TRUE(dentro(s.razaoVida, 0.016, 0.04)) << s.razaoVida;
      }
      if (s.raio > 0) {
        EXPECT_TRUE(dentro(s.raio, 190, 620)) << s.raio;
      }
      if (s.atraso > 0) {
        EXPECT_TRUE(dentro(s.atraso, 0.25, 1)) << s.atraso;
      }
      if (s.duracao > 0) {
        EXPECT_TRUE(s.duracao == 3 || s.duracao == 4) << s.duracao;
      }
      if (s.duracaoBonus > 0) {
        EXPECT_TRUE(dentro(s.duracaoBonus, 2, 6)) << s.duracaoBonus;
      }
      if (s.raioExplosao > 0) {
        EXPECT_TRUE(dentro(s.raioExplosao, 150, 230)) << s.raioExplosao;
      }
      if (s.golpeForte > 0) {
        EXPECT_TRUE(s.golpeForte == 0.4 || s.golpeForte == 0.6) << s.golpeForte;
      }
      if (s.cargas > 0) {
        EXPECT_TRUE(s.cargas == 2 || s.cargas == 3) << s.cargas;
      }
      if (s.razaoVidaFaltante > 0) {
        EXPECT_TRUE(s.razaoVidaFaltante == 0.15 || s.razaoVidaFaltante == 0.16) << s.razaoVidaFaltante;
      }
      // The heal ratio of life is 0 across the table, so `cura` gets nothing from life for these
      // skills.
      EXPECT_EQ(s.curaRazaoVida, 0);
      // The effect's numbers follow the effect.
      switch (s.efeito) {
        // A skill without an effect must not carry leftover numbers for one.
        case Efeito::nenhum:
          EXPECT_EQ(s.efeitoForca, 0);
          EXPECT_EQ(s.efeitoDuracao, 0);
          break;
        // The scale of `efeitoForca` depends on the effect: a slow uses a fraction, such as 0.35
        // on "aegis_s2", while a push uses values in the hundreds, such as 220 on "harun_s3".
        case Efeito::lento: EXPECT_TRUE(dentro(s.efeitoForca, 0.2, 0.4)) << s.efeitoForca; break;
        case Efeito::atordoa:
        // Stuns and roots have no strength, only a duration, which is checked after the switch.
        case Efeito::prende: EXPECT_EQ(s.efeitoForca, 0); break;
        case Efeito::empurra: EXPECT_TRUE(dentro(s.efeitoForca, 100, 300)) << s.efeitoForca; break;
        case Efeito::queima: EXPECT_TRUE(s.efeitoForca == 22 || s.efeitoForca == 40) << s.efeitoForca; break;
      }
      if (s.efeito != Efeito::nenhum) {
        EXPECT_TRUE(dentro(s.efeitoDuracao, 0.2, 3)) << s.efeitoDuracao;
      }
    }
  }
}

// Catches numbers placed on a skill whose kind ignores them. A value that is not 0 must belong to
// the fields of its kind, to those allowed for every kind, or to the listed exceptions. "ishka_s2"
// may carry `golpeForte` because it is a dash; "darrow_ult" is a projectile, so its
// `razaoVidaFaltante` passes only as an exception.
TEST(Skills, CamposQueOTipoNaoLeFicamEmZero) {
  // Fields each kind reads, besides the cooldowns, the damage type and the effect.
  const std::set<std::string_view> dano = {"danoBase", "danoPorRank", "razaoAtaque", "razaoPoder", "razaoVida"};
  // Takes the set by value, so it can add the common damage fields to its own copy and return it.
  auto com = [&](std::set<std::string_view> s) {
    s.insert(dano.begin(), dano.end());
    return s;
  };
  // Zones are the one kind listed without `com`: they have their own base and ratio and share only
  // `danoPorRank` with direct damage. Every kind needs an entry, because `at` throws for one that
  // is missing.
  const std::map<TipoSkill, std::set<std::string_view>> le = {
      {TipoSkill::projetil, com({"alcance", "largura", "velocidade", "atravessa", "raioExplosao"})},
      {TipoSkill::area, com({"alcance", "raio", "atraso"})},
      {TipoSkill::investida, com({"alcance", "largura", "raioExplosao", "golpeForte", "paraNoHeroi", "escudoBase",
                                  "escudoPorRank", "escudoRazaoVida", "escudoRazaoPoder", "duracaoBonus"})},
      {TipoSkill::cone, com({"alcance", "largura"})},
      {TipoSkill::proprio, com({"duracaoBonus", "bonusAtaque", "bonusArmadura", "bonusVelAtaque", "bonusVelocidade",
                                "auraDano", "auraRaio", "cargas"})},
      {TipoSkill::emVolta, com({"raio", "escudoBase", "escudoPorRank", "escudoRazaoVida", "escudoRazaoPoder",
                                "curaBase", "curaPorRank", "curaRazaoPoder", "duracaoBonus", "bonusVelocidade",
                                "afetaAliados"})},
      {TipoSkill::alvo, com({"alcance", "razaoVidaFaltante"})},
      {TipoSkill::zona, {"alcance", "raio", "duracao", "zonaDano", "zonaRazaoPoder", "zonaCura", "curaRazaoPoder",
                         "danoPorRank"}},
  };
  // Values that nothing reads but that the data carries, as the rows give them.
  const std::set<std::pair<std::string_view, std::string_view>> excecoes = {{"darrow_ult", "razaoVidaFaltante"},
                                                                            {"harun_s2", "bonusAtaque"}};
  const std::set<std::string_view> sempre = {"recarga", "recargaPorRank", "efeitoForca", "efeitoDuracao"};
  for (const HeroiDef& h : tabelaHerois) {
    for (const SkillDef* s : skillsDe(h)) {
      for (const auto& [campo, valor] : numerosDe(*s)) {
        if (valor == 0 || sempre.contains(campo) || le.at(s->tipo).contains(campo)) continue;
        EXPECT_TRUE(excecoes.contains({s->id, campo})) << s->id << " " << campo << " = " << valor;
      }
    }
  }
}

// ---------------------------------------------------------------------------------------------
// SkillDef operations

TEST(SkillDef, RecargaNoRankComLimites) {
  // The cooldown is `recarga + recargaPorRank * (rank - 1)`, held between 1 and 999. With 48 and
  // -5, rank 3 gives 48 - 10 = 38 and rank 10 gives 48 - 45 = 3. The rank itself is not limited,
  // as the case of rank 0 shows.
  const SkillDef& ult = heroiPorId("aegis").ult;  // 48, -5
  struct Caso {
    const SkillDef* skill;
    int rank;
    double esperado;
  };
  // Built by hand to reach the upper limit, which the table's cooldowns do not come near. The
  // second one has a positive step: 900 + 50 at rank 2 stays 950, while 900 + 100 at rank 3 is cut
  // to 999.
  SkillDef longa;
  longa.recarga = 1200;
  SkillDef crescente;
  crescente.recarga = 900;
  crescente.recargaPorRank = 50;
  const Caso casos[] = {
      {&ult, 1, 48},
      {&ult, 3, 38},
      {&ult, 10, 3},
      {&ult, 11, 1},   // 48 - 50 = -2 -> 1
      {&ult, 40, 1},
      {&ult, 0, 53},   // rank 0 adds one step back
      {skillPorId("aegis_s1"), 1, 12},
      {skillPorId("aegis_s1"), 5, 12 - 0.6 * 4},
      {&longa, 1, 999},
      {&crescente, 3, 999},
      {&crescente, 2, 950},
  };
  for (const Caso& c : casos) EXPECT_DOUBLE_EQ(c.skill->recargaNo(c.rank), c.esperado) << c.skill->id << " rank " << c.rank;
  // At rank 1 the step is multiplied by 0, so the table's value must come back unchanged,
  // untouched by either limit.
  for (const HeroiDef& h : tabelaHerois)
    for (const SkillDef* s : skillsDe(h)) EXPECT_EQ(s->recargaNo(1), s->recarga) << s->id;
}

// The way of aiming follows from the kind alone, so setting `tipo` on an otherwise empty skill is
// enough. All eight kinds are listed; the two that act around or on the caster need no aim.
TEST(SkillDef, MiraPorTipo) {
  const std::pair<TipoSkill, Mira> casos[] = {
      {TipoSkill::projetil, Mira::linha}, {TipoSkill::investida, Mira::linha}, {TipoSkill::area, Mira::circulo},
      {TipoSkill::zona, Mira::circulo},   {TipoSkill::cone, Mira::cone},       {TipoSkill::alvo, Mira::alvo},
      {TipoSkill::proprio, Mira::nenhuma}, {TipoSkill::emVolta, Mira::nenhuma},
  };
  for (const auto& [tipo, mira] : casos) {
    SkillDef s;
    s.tipo = tipo;
    EXPECT_EQ(s.mira(), mira) << herois::nome(tipo);
  }
  EXPECT_EQ(heroiPorId("aegis").s3.mira(), Mira::linha);
  EXPECT_EQ(heroiPorId("harun").ult.mira(), Mira::nenhuma);
}

TEST(SkillDef, QuantidadesDeUmLancamento) {
  const SkillDef& s1 = heroiPorId("aegis").s1;
  // (89 + 35 + 0.404 × 120 + 0.016 × 2500) × 1.15
  EXPECT_NEAR(s1.danoAcerto(2, 120, 0, 2500), 244.352, 1e-9);
  // The arguments are rank, attack, power and life. A large power changes nothing here, which
  // would not be so if it were mistaken for one of its neighbours.
  EXPECT_NEAR(s1.danoAcerto(1, 0, 500, 0), 89 * 1.15, 1e-9);  // no power ratio on this skill

  const SkillDef& s2 = heroiPorId("aegis").s2;
  // Life comes before power in `escudo`: 155 + 59 + 118 = 332. Swapping the two arguments would
  // give a wrong amount without any error from the compiler.
  EXPECT_DOUBLE_EQ(s2.escudo(2, 2000, 300), 155 + 59 + 0.059 * 2000);  // no 1.15, no power ratio
  EXPECT_DOUBLE_EQ(heroiPorId("elowen").ult.escudo(3, 2500, 100), 132 + 55 * 2 + 0.33 * 100);

  const SkillDef& harunUlt = heroiPorId("harun").ult;
  // `cura` takes power straight after the rank, unlike `escudo`. Rank 3 adds two steps: 157 + 126
  // + 36.7 = 319.7, without the 1.15 factor that applies to damage.
  EXPECT_DOUBLE_EQ(harunUlt.cura(3, 100, 2500), 157 + 63 * 2 + 0.367 * 100);
  EXPECT_NEAR(harunUlt.danoAcerto(1, 0, 100, 0), (217 + 81.4) * 1.15, 1e-9);

  // Zones step by `danoPorRank`, which is 0 on these two.
  const SkillDef& nevoa = *skillPorId("fenwyn_s2");
  EXPECT_DOUBLE_EQ(nevoa.danoZonaPorSegundo(2, 100), 67 + 0.296 * 100);
  // This zone has no `zonaCura`, so it heals nothing.
  EXPECT_EQ(nevoa.curaZonaPorSegundo(2, 100), 0);
  const SkillDef& farol = heroiPorId("ysolde").ult;
  EXPECT_DOUBLE_EQ(farol.danoZonaPorSegundo(1, 100), 51 + 0.25 * 100);
  EXPECT_DOUBLE_EQ(farol.curaZonaPorSegundo(1, 100), 110);  // no heal ratio of power on it

  SkillDef zona;
  zona.zonaDano = 60;
  zona.zonaCura = 40;
  zona.danoPorRank = 10;
  zona.zonaRazaoPoder = 0.5;
  zona.curaRazaoPoder = 0.25;
  // Rank 3 adds two steps of 10 and the power adds 0.5 × 100, for 130 per second.
  EXPECT_DOUBLE_EQ(zona.danoZonaPorSegundo(3, 100), 60 + 20 + 50);
  // The heal grows by the same `danoPorRank` as the damage but uses its own ratio,
  // `curaRazaoPoder`: 40 + 20 + 25 = 85. Changing the damage step of a healing zone therefore
  // changes its healing too.
  EXPECT_DOUBLE_EQ(zona.curaZonaPorSegundo(3, 100), 40 + 20 + 25);
  zona.zonaDano = 0;
  zona.zonaCura = 0;
  // Without the check on the base, this would give 20 + 50 = 70 for a zone meant to do no damage.
  EXPECT_EQ(zona.danoZonaPorSegundo(3, 100), 0);  // the rank step and ratio alone give nothing
  EXPECT_EQ(zona.curaZonaPorSegundo(3, 100), 0);

  const SkillDef& nucleo = heroiPorId("torvak").ult;
  EXPECT_DOUBLE_EQ(nucleo.danoAuraPorSegundo(1), 62);
  // The aura also grows by `danoPorRank`, giving 62 + 54 = 116 at rank 3. This skill has no
  // `danoBase`, so the step serves the aura alone.
  EXPECT_DOUBLE_EQ(nucleo.danoAuraPorSegundo(3), 62 + 27 * 2);
  EXPECT_EQ(heroiPorId("kiro").s2.danoAuraPorSegundo(3), 0);  // danoPorRank 18 but no aura
}

TEST(HeroiDef, SlotDaSkillPorIdentidade) {
  const HeroiDef& aegis = heroiPorId("aegis");
  EXPECT_EQ(aegis.chaveDe(aegis.s1), "s1");
  EXPECT_EQ(aegis.chaveDe(aegis.s2), "s2");
  EXPECT_EQ(aegis.chaveDe(aegis.s3), "s3");
  EXPECT_EQ(aegis.chaveDe(aegis.ult), "ult");
  EXPECT_EQ(aegis.codigoSlot(aegis.s1), 1);
  EXPECT_EQ(aegis.codigoSlot(aegis.s2), 2);
  EXPECT_EQ(aegis.codigoSlot(aegis.ult), 3);
  EXPECT_EQ(aegis.codigoSlot(aegis.s3), 4);  // the fourth field, yet code 4 and not "ult"
  EXPECT_EQ(aegis.codigoEfeito(aegis.s3), 4);
  EXPECT_EQ(aegis.codigoEfeito(aegis.ult), 3);

  const HeroiDef& harun = heroiPorId("harun");
  // An effect code is the hero's index times 10 plus the slot code: 49 × 10 + 3 = 493. Slot codes
  // stay between 1 and 4, so codes of different heroes cannot collide. Aegis has index 0, which
  // leaves just the slot code.
  EXPECT_EQ(harun.codigoEfeito(harun.ult), 493);
  EXPECT_EQ(harun.codigoEfeito(harun.s1), 491);
  EXPECT_EQ(harun.codigoEfeito(harun.s3), 494);

  // Equal contents are not the same skill: a copy, or another hero's skill, counts as "ult".
  const SkillDef copia = aegis.s1;
  // "ult" is the answer for any skill that is not one of the hero's other three by address.
  // Callers must pass the reference taken from the table, or the slot and the effect code come out
  // wrong without an error.
  EXPECT_EQ(aegis.chaveDe(copia), "ult");
  EXPECT_EQ(aegis.codigoSlot(copia), 3);
  EXPECT_EQ(aegis.chaveDe(harun.s1), "ult");

  for (const HeroiDef& h : tabelaHerois) {
    const auto sk = skillsDe(h);
    // Follows the order of `skillsDe`, in which the ultimate is third; that is why the codes run 1
    // to 4 here.
    const int codigos[] = {1, 2, 3, 4};
    for (size_t k = 0; k < 4; ++k) {
      EXPECT_EQ(h.chaveDe(*sk[k]), kChaves[k]);
      EXPECT_EQ(h.codigoEfeito(*sk[k]), h.indice * 10 + codigos[k]);
      EXPECT_EQ(&donoDe(*sk[k]), &h);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Loadout and texts

TEST(TabelaHerois, ItensSugeridosCentelhaERessonancia) {
  using Itens = std::array<std::string_view, 6>;
  EXPECT_EQ(heroiPorId("aegis").itensSugeridos,
            (Itens{"grevas_runicas", "couraca_solar", "egide_viva", "manto_prismatico", "coracao_mare", "bastiao_basalto"}));
  EXPECT_EQ(heroiPorId("vex").itensSugeridos,
            (Itens{"passos_eter", "lamina_fendida", "ferrao_partido", "coroa_executor", "gume_carmesim", "egide_viva"}));
  EXPECT_EQ(heroiPorId("elowen").itensSugeridos,
            (Itens{"sandalias_arcanas", "talisma_elo", "egide_viva", "tomo_veu", "manto_prismatico", "coracao_mare"}));

  // Suggested items come from the first 20 rows of the shop table, which every match offers.
  const std::set<std::string_view> rotas = {"top", "meio", "bot", "sup", "selva"};
  for (const HeroiDef& h : tabelaHerois) {
    SCOPED_TRACE(std::string(h.id));
    std::set<std::string_view> distintos;
    int nBotas = 0;
    for (std::string_view item : h.itensSugeridos) {
      const int pos = itens::posicaoItem(item);
      EXPECT_TRUE(pos >= 0 && pos < 20) << item;
      EXPECT_TRUE(distintos.insert(item).second) << item;
      // The position is tested first, so an unknown item adds 0 and its lookup result is not
      // dereferenced.
      nBotas += pos >= 0 && itens::itemPorId(item)->botas;
    }
    // Together with the check of the first item below, this means that the boots open the list and
    // no other pair follows.
    EXPECT_EQ(nBotas, 1);
    ASSERT_NE(itens::itemPorId(h.itensSugeridos[0]), nullptr);
    EXPECT_TRUE(itens::itemPorId(h.itensSugeridos[0])->botas);
    // Comparing the returned id with the one asked for also catches a lookup that answers an
    // unknown id with another row.
    EXPECT_EQ(itens::centelhaPorId(h.centelha).id, h.centelha);
    EXPECT_EQ(itens::ressonanciaPorId(h.ressonancia).id, h.ressonancia);
    EXPECT_TRUE(rotas.contains(h.rota));
  }
}

TEST(TabelaHerois, TextosNasTresLinguas) {
  // All three languages must be filled in; one missing translation is enough to fail.
  auto cheio = [](const TextoL& t) { return !t.pt.empty() && !t.en.empty() && !t.ja.empty(); };
  for (const HeroiDef& h : tabelaHerois) {
    SCOPED_TRACE(std::string(h.id));
    EXPECT_TRUE(cheio(h.nome));
    EXPECT_TRUE(cheio(h.titulo));
    EXPECT_TRUE(cheio(h.historia));
    EXPECT_TRUE(cheio(h.passiva.nome));
    EXPECT_TRUE(cheio(h.passiva.descricao));
    for (const SkillDef* s : skillsDe(h)) {
      EXPECT_TRUE(cheio(s->nome)) << s->id;
      EXPECT_TRUE(cheio(s->descricao)) << s->id;
    }
  }
  const HeroiDef& aegis = heroiPorId("aegis");
  EXPECT_EQ(aegis.nome.pt, "Aegis Sol");
  EXPECT_EQ(aegis.nome.en, "Aegis Sol");
  EXPECT_EQ(aegis.nome.ja, "イージス・ソル");
  EXPECT_EQ(aegis.titulo.pt, "Sentinela do Último Sol");
  EXPECT_EQ(aegis.titulo.en, "Sentinel of the Last Sun");
  EXPECT_EQ(heroiPorId("vex").titulo.pt, "Lâmina sem Bandeira");
  EXPECT_EQ(heroiPorId("vex").titulo.en, "Blade without a Banner");
  EXPECT_EQ(heroiPorId("bront").nome.em("ja"), heroiPorId("bront").nome.ja);

  // Names that other texts quote: the tutorial narrator's English name, and the Japanese hero
  // names that open the skins' Japanese names.
  const std::pair<std::string_view, std::string_view> ingles[] = {{"aegis", "Aegis Sol"}, {"mirel", "Mirel Tide"}};
  for (const auto& [id, nome] : ingles) EXPECT_EQ(heroiPorId(id).nome.en, nome) << id;
  const std::pair<std::string_view, std::string_view> japones[] = {
      {"torvak", "トーヴァク"}, {"vex", "ヴェクス"},   {"nyra", "ニーラ"},     {"thalvek", "サルヴェク"},
      {"mirel", "ミレル"},     {"drazhen", "ドラゼン"}, {"razehn", "ラゼーン"}, {"orvanel", "オルヴァネル"},
  };
  // Only the beginning is compared, so the Japanese name may continue after the quoted part.
  for (const auto& [id, inicio] : japones) EXPECT_TRUE(heroiPorId(id).nome.ja.starts_with(inicio)) << id;
}

TEST(Enumeracoes, NomesEFormaDeTexto) {
  EXPECT_EQ(herois::nome(Papel::guardiao), "guardiao");
  EXPECT_EQ(herois::nome(Papel::tecela), "tecela");
  // `texto` puts the type's name and a dot in front of what `nome` gives.
  EXPECT_EQ(herois::texto(Papel::guardiao), "Papel.guardiao");
  EXPECT_EQ(herois::texto(TipoSkill::emVolta), "TipoSkill.emVolta");
  EXPECT_EQ(herois::texto(Efeito::queima), "Efeito.queima");
  EXPECT_EQ(herois::texto(TipoDano::verdadeiro), "TipoDano.verdadeiro");
  EXPECT_EQ(herois::texto(Mira::nenhuma), "Mira.nenhuma");
  EXPECT_EQ(herois::texto(TipoPassiva::memoriaCura), "TipoPassiva.memoriaCura");
  EXPECT_EQ(herois::nome(TipoPassiva::escudoVidaBaixa), "escudoVidaBaixa");
  // Indices are positions in declaration order.
  EXPECT_EQ(static_cast<int>(Papel::tecela), 5);
  // The loops in `tipoDeNome` and `efeitoDeNome` depend on these values: 7 and 5 are the last
  // positions they visit. Inserting a value in the middle of an enum shifts the ones after it and
  // fails here.
  EXPECT_EQ(static_cast<int>(TipoSkill::zona), 7);
  EXPECT_EQ(static_cast<int>(Efeito::queima), 5);
  EXPECT_EQ(static_cast<int>(Mira::alvo), 4);
  EXPECT_EQ(static_cast<int>(TipoPassiva::memoriaCura), 11);
}

}  // namespace
