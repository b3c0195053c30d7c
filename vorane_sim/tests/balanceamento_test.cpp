/*
 * Checks that balance settings read from JSON end up with either the given value or the default,
 * and that writing them back gives one fixed text. Most tests pass a literal through `ler`, then
 * look at the plain fields, at the accessors over the fine adjustments, or at the written JSON.
 * The adjustments have a gate of their own: they are kept only beside a valid revision, and an
 * entry must then pass the rule of its key. The tests share no state, so they can run in any
 * order.
 */
#include "balanceamento.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

Balanceamento ler(const char* texto) { return Balanceamento::deJson(Json::parse(texto)); }

TEST(Balanceamento, ObjetoVazioDaTodosOsPadroes) {
  const Balanceamento b = ler("{}");
  // Equality with a default-built object would still hold if a default were changed by accident,
  // so the lines below also pin the numbers themselves.
  EXPECT_EQ(b, Balanceamento());
  EXPECT_FALSE(b.revisao);
  EXPECT_TRUE(b.combate.ajustes().empty());
  EXPECT_TRUE(b.custosArmas().empty());
  EXPECT_EQ(b.nivelMax(), 15);
  EXPECT_EQ(b.precoFrasco(), 120);
  EXPECT_EQ(b.recargaFrasco(), 45);
  EXPECT_EQ(b.forcaBeneficio(), 1);
  EXPECT_EQ(b.custoArma("garra_rubra"), 1);
  EXPECT_EQ(b.ajusteChefe("ancia", "vida"), 1);
  EXPECT_EQ(b.vidaCampeao("qualquer"), 1);
  EXPECT_EQ(b.renascimentoNivel, 1.8);
  EXPECT_EQ(b.vigiliaRegen, 0.003);
  // A value that is not an object reads like the empty one.
  EXPECT_EQ(Balanceamento::deJson(Json::array({1, 2})), Balanceamento());
  EXPECT_EQ(Balanceamento::deJson(Json()), Balanceamento());
}

// A value outside its range is replaced by the default, not pulled to the nearest bound: `ouro`
// 2.01 reads as 1 and not 2, and `fortificacao` 301 reads as 240. The bounds themselves are
// accepted, as 0.5 and 2 show. A string, a boolean or null gives the default as well, even when
// the string holds a number.
TEST(Balanceamento, LimitesETiposDasChaves) {
  struct {
    const char* doc;
    // A pointer to member lets one table cover different fields, as long as they are `double`; the
    // integer starting level therefore has its own test.
    double Balanceamento::*campo;
    double esperado;
  } casos[] = {
      {R"({"ouro": 2})", &Balanceamento::ouro, 2},
      {R"({"ouro": 0.5})", &Balanceamento::ouro, 0.5},
      {R"({"ouro": 2.01})", &Balanceamento::ouro, 1},
      {R"({"ouro": 0.49})", &Balanceamento::ouro, 1},
      {R"({"ouro": "1.5"})", &Balanceamento::ouro, 1},
      {R"({"ouro": true})", &Balanceamento::ouro, 1},
      {R"({"ouro": null})", &Balanceamento::ouro, 1},
      {R"({"renascimento_teto": 25})", &Balanceamento::renascimentoTeto, 25},
      {R"({"fortificacao": 301})", &Balanceamento::fortificacao, 240},
      {R"({"lucidez_velocidade": 0})", &Balanceamento::lucidezVelocidade, 0},
      {R"({"vigilia_regen": 0.009})", &Balanceamento::vigiliaRegen, 0.003},
      {R"({"captura_ouro_inicial": 3000})", &Balanceamento::capturaOuroInicial, 3000},
  };
  for (const auto& c : casos) EXPECT_EQ(ler(c.doc).*c.campo, c.esperado) << c.doc;

  // Values built in code can be non-finite; they fall back too.
  Json inf = {{"xp", std::numeric_limits<double>::infinity()}, {"dano_torre", std::nan("")}};
  // JSON text cannot spell these values, so the document is built by hand instead of going through
  // `ler`. NaN compares false with any bound, so a check for "too small or too large" alone would
  // let it through.
  EXPECT_EQ(Balanceamento::deJson(inf).xp, 1);
  EXPECT_EQ(Balanceamento::deJson(inf).danoTorre, 1);
}

// The range is tested before rounding: 6.4 would round to a valid 6 and 0.9 to a valid 1, yet both
// give the default 3. The case 2.5 -> 3 tells this rounding apart from rounding to even, which
// would give 2.
TEST(Balanceamento, NivelInicialDaCapturaArredondaMetadesParaLonge) {
  struct {
    const char* doc;
    int esperado;
  } casos[] = {{R"({"captura_nivel_inicial": 2.5})", 3}, {R"({"captura_nivel_inicial": 1.49})", 1},
               {R"({"captura_nivel_inicial": 5.5})", 6}, {R"({"captura_nivel_inicial": 6.4})", 3},
               {R"({"captura_nivel_inicial": 6})", 6},   {R"({"captura_nivel_inicial": 0.9})", 3}};
  for (const auto& c : casos) EXPECT_EQ(ler(c.doc).capturaNivelInicial, c.esperado) << c.doc;
}

// The revision must be an integer in the JSON itself, so 3.0 is refused, and it must fit
// `int64_t`, so 2^64 - 1 is refused too. Without a valid revision the adjustments are dropped and
// the level stays 15. The reverse does not hold: a bad adjustment, or an `ajustes` that is not an
// object, leaves the revision in place. `nivel_max` needs a whole value but not an integer type,
// so 14.0 passes and 14.5 does not.
TEST(Balanceamento, RevisaoSoInteiraNaoNegativaEControlaAjustes) {
  struct {
    const char* doc;
    std::optional<int64_t> revisao;
    int nivelMax;
  } casos[] = {
      {R"({"revisao": 1, "ajustes": {"nivel_max": 14}})", 1, 14},
      {R"({"revisao": 0, "ajustes": {"nivel_max": 14.0}})", 0, 14},
      {R"({"revisao": 3.0, "ajustes": {"nivel_max": 14}})", std::nullopt, 15},
      {R"({"revisao": -1, "ajustes": {"nivel_max": 14}})", std::nullopt, 15},
      {R"({"revisao": "2", "ajustes": {"nivel_max": 14}})", std::nullopt, 15},
      {R"({"ajustes": {"nivel_max": 14}})", std::nullopt, 15},
      {R"({"revisao": 18446744073709551615})", std::nullopt, 15},
      {R"({"revisao": 1, "ajustes": {"nivel_max": 14.5}})", 1, 15},
      {R"({"revisao": 1, "ajustes": {"nivel_max": 16}})", 1, 15},
      {R"({"revisao": 1, "ajustes": {"nivel_max": 13}})", 1, 13},
      {R"({"revisao": 1, "ajustes": [1, 2]})", 1, 15},
  };
  for (const auto& c : casos) {
    const Balanceamento b = ler(c.doc);
    EXPECT_EQ(b.revisao, c.revisao) << c.doc;
    EXPECT_EQ(b.nivelMax(), c.nivelMax) << c.doc;
  }
}

TEST(Balanceamento, ChavesDeAjusteFino) {
  // Each case: one "ajustes" entry and whether it is kept.
  struct {
    const char* chave;
    double valor;
    bool aceita;
  } casos[] = {
      {"frasco_preco", 200, true},        {"frasco_preco", 150.5, false},   {"frasco_preco", 79, false},
      {"frasco_recarga", 30.5, true},     {"frasco_recarga", 91, false},    {"beneficio_forca", 1.3, true},
      {"arma_garra_rubra_custo", 1.2, true}, {"arma_Garra_custo", 1.2, false}, {"arma__custo", 1, false},
      {"arma_x_custo", 1.26, false},      {"ia_1_reacao", 1.5, true},       {"ia_4_reacao", 1, false},
      {"ia_12_reacao", 1, false},         {"campeao_lyra_vida", 0.7, true}, {"campeao_vida", 1, false},
      {"chefe_ancia_vida", 1.3, true},    {"chefe_colosso_recompensa", 0.7, true},
      {"chefe_dragao_vida", 1, false},    {"chefe_ancia_velocidade", 1, false},
      {"desconhecida", 1, false},         {"NIVEL_MAX", 14, false},
  };
  for (const auto& c : casos) {
    // A braced pair whose first element is a string becomes an object entry, so this builds
    // {"revisao": 1, "ajustes": {key: value}}. `valor` is a `double`, so even 200 arrives as a
    // floating-point number and must still count as whole.
    Json doc = {{"revisao", 1}, {"ajustes", {{c.chave, c.valor}}}};
    const Balanceamento b = Balanceamento::deJson(doc);
    EXPECT_EQ(b.combate.ajustes().count(c.chave), c.aceita ? 1u : 0u) << c.chave << " " << c.valor;
  }

  // A 33-character id is too long for the weapon pattern; 32 is the limit.
  const std::string id32(32, 'a');
  const std::string id33(33, 'a');
  Json doc = {{"revisao", 1}, {"ajustes", {{"arma_" + id32 + "_custo", 1.1}, {"arma_" + id33 + "_custo", 1.1}}}};
  // Both keys sit in one document, so a count of 1 also shows that a refused key does not take its
  // neighbours with it.
  EXPECT_EQ(Balanceamento::deJson(doc).custosArmas().size(), 1u);
}

TEST(Balanceamento, AcessoresDosAjustes) {
  const Balanceamento b = ler(R"({"revisao": 4, "ajustes": {
      "arma_garra_rubra_custo": 1.2, "chefe_ancia_vida": 1.3, "campeao_lyra_vida": 0.8,
      "frasco_preco": 99, "frasco_recarga": 60, "beneficio_forca": 0.9, "texto": "x", "ia_2_reacao": 1.4}})");
  // The accessor takes the bare id and finds the entry stored under the full key, "arma_" + id +
  // "_custo".
  EXPECT_EQ(b.custoArma("garra_rubra"), 1.2);
  EXPECT_EQ(b.custosArmas().size(), 1u);
  EXPECT_EQ(b.combate.ajustes().at("arma_garra_rubra_custo"), 1.2);
  EXPECT_EQ(b.ajusteChefe("ancia", "vida"), 1.3);
  EXPECT_EQ(b.ajusteChefe("ancia", "dano"), 1);
  EXPECT_EQ(b.vidaCampeao("lyra"), 0.8);
  EXPECT_EQ(b.precoFrasco(), 99);
  EXPECT_EQ(b.recargaFrasco(), 60);
  EXPECT_EQ(b.forcaBeneficio(), 0.9);
  EXPECT_EQ(b.combate.valor("ia_2_reacao", 1), 1.4);
  // Eight entries go in and seven stay: "texto" is dropped without affecting the others.
  EXPECT_EQ(b.combate.ajustes().size(), 7u);
}

// Going over the limit discards the whole set instead of keeping the first 150 entries, so 151
// valid keys leave none.
TEST(Balanceamento, LimiteDe150Ajustes) {
  for (const size_t n : {size_t{150}, size_t{151}}) {
    Json ajustes = Json::object();
    for (size_t i = 0; i < n; ++i) ajustes["campeao_h" + std::to_string(i) + "_vida"] = 1.1;
    const Balanceamento b = Balanceamento::deJson({{"revisao", 1}, {"ajustes", ajustes}});
    EXPECT_EQ(b.combate.ajustes().size(), n == 150 ? 150u : 0u) << n;
  }
}

TEST(Balanceamento, EscritorOrdemFixaEFormas) {
  const Json padrao = Balanceamento().paraJson();
  ASSERT_EQ(padrao.size(), 24u);
  EXPECT_EQ(padrao.begin().key(), "evento_ouro");
  EXPECT_EQ((--padrao.end()).key(), "vigilia_regen");
  // Number types are part of the written form: a factor of 1 is written as 1.0, while the starting
  // level stays an integer.
  EXPECT_TRUE(padrao["ouro"].is_number_float());
  EXPECT_TRUE(padrao["captura_nivel_inicial"].is_number_integer());
  EXPECT_FALSE(padrao.contains("revisao"));
  EXPECT_FALSE(padrao.contains("ajustes"));
  EXPECT_EQ(padrao.dump().substr(0, 60), R"({"evento_ouro":1.0,"evento_xp":1.0,"evento_vida":1.0,"evento)");

  // The input has its keys in another order on purpose. The output puts the revision and then the
  // adjustments last, after the 24 fixed keys, which makes 26. Inside `ajustes` the order of the
  // input is kept: `nivel_max` stays ahead of `campeao_a_vida`, which sorting would reverse.
  const Balanceamento b = ler(R"({"ajustes": {"nivel_max": 13, "campeao_a_vida": 1.1}, "ouro": 1.5, "revisao": 9})");
  const Json j = b.paraJson();
  EXPECT_EQ(j.size(), 26u);
  EXPECT_EQ(j["revisao"], 9);
  EXPECT_TRUE(j["ajustes"]["nivel_max"].is_number_float());
  EXPECT_EQ(j.dump().substr(j.dump().find("\"revisao\"")), R"("revisao":9,"ajustes":{"nivel_max":13.0,"campeao_a_vida":1.1}})");
}

TEST(Balanceamento, IdaEVoltaETextoDeterministico) {
  const char* docs[] = {
      "{}",
      R"({"ouro": 1.7, "captura_nivel_inicial": 4.5, "revisao": 12,
          "ajustes": {"arma_lamina_custo": 0.8, "ia_3_reacao": 0.7, "chefe_sentinela_dano": 1.25, "nivel_max": 13}})",
      R"({"vigilia_regen": 0.0079, "lucidez_velocidade": 0.1, "revisao": 0})",
  };
  for (const char* texto : docs) {
    const Balanceamento b = ler(texto);
    const Balanceamento volta = Balanceamento::deJson(b.paraJson());
    EXPECT_EQ(volta, b) << texto;
    // The text is compared as well as the object, because it also fixes key order and number form.
    EXPECT_EQ(volta.paraJson().dump(), b.paraJson().dump()) << texto;
    // Key order of the input does not change the written text.
    Json invertido = Json::object();
    const Json original = Json::parse(texto);
    // Only the top-level keys are reversed; each value is copied as it is.
    for (auto it = original.rbegin(); it != original.rend(); ++it) invertido[it.key()] = it.value();
    if (!original.contains("ajustes")) {
      EXPECT_EQ(Balanceamento::deJson(invertido).paraJson().dump(), b.paraJson().dump());
    }
  }
}

}  // namespace
