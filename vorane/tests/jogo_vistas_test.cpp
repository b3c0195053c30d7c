// Views of the state document and its two local patches.
#include "src/estado/jogo.hpp"

#include "apoio/ambiente_jogo.hpp"

#include <gtest/gtest.h>

namespace {

// Decodes the literals as UTF-8 and keeps their order and repeats, so a whole list view can be
// compared with one equality that also checks the order.
std::vector<QString> textos(std::initializer_list<const char*> l) {
  std::vector<QString> r;
  for (const char* s : l) r.push_back(QString::fromUtf8(s));
  return r;
}

// Every view answers its default (the map views only when `mapas`: a document whose maps hold
// only mistyped members still shows those maps as they are).
void confereOsPadroes(const Jogo& j, bool mapas = true) {
  EXPECT_TRUE(j.herois().empty());
  EXPECT_TRUE(j.rotacao().empty());
  EXPECT_TRUE(j.disponiveis().empty());
  // The hero is the one text view with a fallback: "aegis" comes back only when neither `pre` nor
  // the owned list yields a hero, so both have to be absent or unusable in the document.
  EXPECT_EQ(j.heroiAtual(), "aegis");
  // An absent map reads as an empty object, not as null; the two compare as different in Json, so
  // a view that passed a null through would fail here.
  if (mapas) { EXPECT_EQ(j.pre(), Json::object()); }
  if (mapas) { EXPECT_EQ(j.liga(), Json::object()); }
  if (mapas) { EXPECT_EQ(j.requisitos(), Json::object()); }
  if (mapas) { EXPECT_EQ(j.moedas(), Json::object()); }
  EXPECT_EQ(j.prismas(), 0);
  EXPECT_EQ(j.lumens(), 0);
  // The level and, below, the price of changing the name have defaults of their own, 1 and 100.
  // The other numbers fall back to 0.
  EXPECT_EQ(j.nivel(), 1);
  EXPECT_FALSE(j.admin());
  if (mapas) { EXPECT_EQ(j.skinEquipada(), Json::object()); }
  EXPECT_EQ(j.precoTrocaNome(), 100);
  EXPECT_TRUE(j.centelhas().empty());
  EXPECT_TRUE(j.ressonancias().empty());
  EXPECT_EQ(j.bonusLigarConta(), 0);
  if (mapas) { EXPECT_EQ(j.badges(), Json::object()); }
  for (const char* chave : {"correio", "missoes", "diario", "amigos"}) EXPECT_EQ(j.badge(QString::fromLatin1(chave)), 0);
  // These two views return an optional, so "not in the document" stays distinct from a real value
  // such as 0.
  EXPECT_EQ(j.justificativaPendente(), std::nullopt);
  EXPECT_EQ(j.convidadoLimite(), std::nullopt);
  if (mapas) { EXPECT_EQ(j.conduta(), Json::object()); }
  if (mapas) { EXPECT_EQ(j.perfil(), Json::object()); }
  EXPECT_FALSE(j.convidado());
  EXPECT_FALSE(j.socialBloqueado());
  EXPECT_FALSE(j.precisaEscolherNome());
}

// Documents in which every member the views read is missing, null or of a type they do not
// take; numbers out of the integer range count as absent.
TEST(JogoVistas, DocumentosSemOsMembrosOuComTiposErradosDaoOsPadroes) {
  // A flat brace list of strings becomes a JSON array, which `cada` walks. A member read by a new
  // view has to be added here, or the "tudo ..." cases will not exercise it.
  const Json todos = {"herois", "rotacao", "pre", "liga", "requisitos", "moedas", "perfil", "skin_equipada", "nome",
                      "centelhas", "ressonancias", "vincular_bonus_prismas", "badges", "jogo_limpo",
                      "convidado_limite", "conduta", "social_bloqueado_menor"};
  // Every member set to `valor`, except one for which that is a value of the right type.
  const auto cada = [&](const Json& valor, const char* exceto = "") {
    Json d = Json::object();
    for (const Json& chave : todos)
      if (chave != exceto) d[chave.get<std::string>()] = valor;
    return d;
  };
  struct Caso {
    const char* nome;
    // nullopt stands for having no document at all, which is a different state from an empty
    // document; both must give the defaults.
    std::optional<Json> estado;
    // False only for the last case: its `moedas`, `perfil` and similar members are real objects
    // with bad contents, and the map views hand those over unchanged.
    bool mapas = true;
  };
  // The exceptions are the members for which the value is valid: 7 is a proper bonus, true a
  // proper block flag and {} a proper guest limit. In the last case the `herois` entries are null,
  // an object and an array; none can become a hero name, so the list is empty and the current hero
  // falls to "aegis". Likewise the number 1 does not count as true, nor "7" as a level.
  const Caso casos[] = {
      {"sem documento", std::nullopt},
      {"documento vazio", Json::object()},
      {"tudo null", cada(nullptr)},
      {"tudo texto", cada("x")},
      {"tudo numero", cada(7, "vincular_bonus_prismas")},
      {"tudo verdadeiro", cada(true, "social_bloqueado_menor")},
      {"tudo lista vazia", cada(Json::array())},
      {"mapas vazios", cada(Json::object(), "convidado_limite")},
      {"membros internos com tipos errados",
       Json{{"perfil", {{"nivel", "7"}, {"convidado", "true"}, {"papel_admin", 1}}},
            {"moedas", {{"prismas", "40"}, {"lumens", {{"v", 1}}}}},
            {"nome", {{"troca", "barata"}, {"precisa_escolher", 1}}},
            {"pre", {{"heroi", {{"id", "vex"}}}}},
            {"badges", {{"correio", "3"}, {"missoes", Json::array({1})}, {"diario", nullptr}}},
            {"jogo_limpo", {{"justificativa_pendente", "12"}}},
            {"vincular_bonus_prismas", "50"},
            {"herois", {nullptr, Json::object(), Json::array()}},
            {"social_bloqueado_menor", 1},
            {"convidado_limite", Json::array({1})}},
       false},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    // Each case gets its own environment, so no document or token carries over from the one
    // before.
    apoio::AmbienteJogo amb;
    amb.jogo.estado = caso.estado;
    confereOsPadroes(amb.jogo, caso.mapas);
  }
}

TEST(JogoVistas, NumerosForaDoAlcanceContamComoAusentes) {
  apoio::AmbienteJogo amb;
  // 2147483648.0 and -2147483649.0 lie one step outside the 32-bit range on either side.
  // 18446744073709551615 is the largest unsigned 64-bit value; a plain narrowing would turn it
  // into -1 instead of treating it as absent.
  amb.jogo.estado = Json{{"perfil", {{"nivel", 3e9}}},
                         {"moedas", {{"prismas", 1e300}, {"lumens", -1e20}}},
                         {"nome", {{"troca", {{"preco", 9.9e18}}}}},
                         {"badges", {{"amigos", 2147483648.0}, {"missoes", -2147483649.0}}},
                         {"jogo_limpo", {{"justificativa_pendente", -3e10}}},
                         {"vincular_bonus_prismas", 18446744073709551615ull}};
  // A reference, not a copy: the documents assigned to `amb.jogo.estado` further down are read
  // through the same `j`.
  const Jogo& j = amb.jogo;
  EXPECT_EQ(j.nivel(), 1);
  EXPECT_EQ(j.prismas(), 0);
  EXPECT_EQ(j.lumens(), 0);
  // 9.9e18 is also beyond a signed 64-bit integer (about 9.22e18), so the range has to be checked
  // on the floating value before any conversion.
  EXPECT_EQ(j.precoTrocaNome(), 100);
  EXPECT_EQ(j.badge(QStringLiteral("amigos")), 0);
  EXPECT_EQ(j.badge(QStringLiteral("missoes")), 0);
  EXPECT_EQ(j.justificativaPendente(), std::nullopt);
  EXPECT_EQ(j.bonusLigarConta(), 0);

  // Counts, prices and levels are never negative: a negative one is absent too.
  amb.jogo.estado = Json{{"perfil", {{"nivel", -5}}},
                         {"moedas", {{"prismas", -1}, {"lumens", -2147483648}}},
                         {"nome", {{"troca", {{"preco", -0.5e1}}}}},
                         {"badges", {{"amigos", -2}}},
                         {"jogo_limpo", {{"justificativa_pendente", -1}}},
                         {"vincular_bonus_prismas", -40}};
  EXPECT_EQ(j.nivel(), 1);
  EXPECT_EQ(j.prismas(), 0);
  // -2147483648 fits an int exactly, so it is its sign that makes it absent, not its size.
  EXPECT_EQ(j.lumens(), 0);
  // -0.5e1 is the floating number -5.0: the sign rule holds for fractions as well as for integers.
  EXPECT_EQ(j.precoTrocaNome(), 100);
  EXPECT_EQ(j.badge(QStringLiteral("amigos")), 0);
  EXPECT_EQ(j.justificativaPendente(), std::nullopt);
  EXPECT_EQ(j.bonusLigarConta(), 0);

  // The edges of the range still count, a fraction truncated.
  amb.jogo.estado = Json{{"moedas", {{"prismas", 2147483647}, {"lumens", 0.9}}}, {"badges", {{"amigos", 2147483647.5}}}};
  EXPECT_EQ(j.prismas(), 2147483647);
  EXPECT_EQ(j.lumens(), 0);
  // 2147483647.5 is above the largest int but truncates to it, so it counts, whereas 2147483648.0
  // above did not. The upper limit is therefore "below 2147483648", not "at most 2147483647".
  EXPECT_EQ(j.badge(QStringLiteral("amigos")), 2147483647);
}

TEST(JogoVistas, ListasEnormesSaoCortadas) {
  apoio::AmbienteJogo amb;
  Json herois = Json::array();
  // Gives h0 to h49999 twice over. The first 2000 entries are all different, so the expected sizes
  // do not depend on whether repeats are removed before or after the cut.
  for (int i = 0; i < 100'000; ++i) herois.push_back("h" + std::to_string(i % 50'000));
  amb.jogo.estado = Json{{"herois", herois}, {"rotacao", herois}, {"centelhas", herois}};
  const Jogo& j = amb.jogo;
  // ASSERT, because back() on an empty vector in the next check would be undefined behaviour.
  ASSERT_EQ(j.herois().size(), 2000u);
  // Entry 1999 being last shows that the cut keeps the start of the list in its order.
  EXPECT_EQ(j.herois().back(), QStringLiteral("h1999"));
  EXPECT_EQ(j.centelhas().size(), 2000u);
  EXPECT_EQ(j.disponiveis().size(), 2000u);  // the rotation repeats the owned ones
}

TEST(JogoVistas, LeOsValoresDeUmDocumentoCompleto) {
  apoio::AmbienteJogo amb;
  // Kept in a variable so that the league view can be compared with the whole map that went in.
  const Json liga = {{"id", "ouro"}, {"divisao", 2}, {"pontos", 40}};
  // logar puts the document in place and leaves a token set, which logado() at the end of the test
  // depends on. Several members are deliberately of mixed types, to show which conversions the
  // views make.
  amb.logar({{"herois", {"b", "a", 7, nullptr}},
             {"rotacao", {"a", "c", "b"}},
             {"pre", {{"heroi", "vex"}, {"spell", "salto"}}},
             {"liga", liga},
             {"requisitos", {{"ranqueada", {{"ok", false}, {"nivel", 10}}}}},
             {"moedas", {{"prismas", 40}, {"lumens", 1500.9}}},
             {"perfil", {{"id", "j1"}, {"nivel", 12}, {"papel_admin", "moderador"}, {"convidado", true}}},
             {"skin_equipada", {{"vex", "vex_noite"}}},
             {"nome", {{"troca", {{"preco", 250}}}, {"precisa_escolher", true}}},
             {"centelhas", {"salto", "cura"}},
             {"ressonancias", {"eco"}},
             {"vincular_bonus_prismas", 30},
             {"badges", {{"correio", true}, {"missoes", 3}, {"amigos", 2.9}, {"diario", false}}},
             {"jogo_limpo", {{"justificativa_pendente", 12.7}}},
             {"convidado_limite", {{"partidas", 5}}},
             {"conduta", {{"nota", 80}}},
             {"social_bloqueado_menor", true}});
  const Jogo& j = amb.jogo;
  // The number 7 becomes the text "7", the null is dropped and the order stays that of the
  // document, unsorted.
  EXPECT_EQ(j.herois(), textos({"b", "a", "7"}));
  EXPECT_EQ(j.rotacao(), textos({"a", "c", "b"}));
  // Owned heroes come first in their order, then the rotation's that are not there yet: a and b
  // are skipped and c is appended.
  EXPECT_EQ(j.disponiveis(), textos({"b", "a", "7", "c"}));
  // The choice in `pre` wins even though "vex" is neither owned nor in the rotation; the view does
  // not check it against them.
  EXPECT_EQ(j.heroiAtual(), "vex");
  EXPECT_EQ(j.pre()["spell"], "salto");
  EXPECT_EQ(j.liga(), liga);
  EXPECT_EQ(j.requisitos()["ranqueada"]["nivel"], 10);
  EXPECT_EQ(j.prismas(), 40);
  // Fractions are cut, not rounded: 1500.9 gives 1500.
  EXPECT_EQ(j.lumens(), 1500);
  EXPECT_EQ(j.nivel(), 12);
  EXPECT_TRUE(j.admin());
  EXPECT_EQ(j.skinEquipada()["vex"], "vex_noite");
  EXPECT_EQ(j.precoTrocaNome(), 250);
  EXPECT_EQ(j.centelhas(), textos({"salto", "cura"}));
  EXPECT_EQ(j.ressonancias(), textos({"eco"}));
  EXPECT_EQ(j.bonusLigarConta(), 30);
  // A badge may be a flag or a count: true reads as 1 and false as 0, while 2.9 is truncated to 2.
  EXPECT_EQ(j.badge(QStringLiteral("correio")), 1);
  EXPECT_EQ(j.badge(QStringLiteral("missoes")), 3);
  EXPECT_EQ(j.badge(QStringLiteral("amigos")), 2);
  EXPECT_EQ(j.badge(QStringLiteral("diario")), 0);
  // The document has no such badge, and an unknown key answers 0 like an absent one.
  EXPECT_EQ(j.badge(QStringLiteral("loja")), 0);
  EXPECT_EQ(j.justificativaPendente(), 12);
  EXPECT_EQ(j.convidadoLimite(), Json({{"partidas", 5}}));
  EXPECT_EQ(j.conduta()["nota"], 80);
  EXPECT_EQ(j.perfil()["id"], "j1");
  EXPECT_TRUE(j.convidado());
  EXPECT_TRUE(j.socialBloqueado());
  EXPECT_TRUE(j.precisaEscolherNome());
  EXPECT_TRUE(j.logado());
}

// The hero is sought in a fixed order: the one in `pre`, then the first owned, then "aegis". Each
// row also states the admin answer, so a document about one view checks the default of the other.
TEST(JogoVistas, HeroiAtualEAdmin) {
  struct Caso {
    const char* nome;
    Json estado;
    const char* heroi;
    bool admin;
  };
  // With herois ["b", "a"] the answer is "b": first in the document, not in the alphabet. The
  // number 12 in `pre` is taken as the text "12" and does not fall through to the next choice.
  const Caso casos[] = {
      {"escolha do pre", {{"pre", {{"heroi", "vex"}}}, {"herois", {"b"}}}, "vex", false},
      {"pre nulo: primeiro dos meus", {{"pre", {{"heroi", nullptr}}}, {"herois", {"b", "a"}}}, "b", false},
      {"pre sem heroi", {{"pre", Json::object()}, {"herois", {"a"}}}, "a", false},
      {"numero vira texto", {{"pre", {{"heroi", 12}}}}, "12", false},
      {"nada: aegis", {{"herois", Json::array()}}, "aegis", false},
      {"admin com texto", {{"perfil", {{"papel_admin", "admin"}}}}, "aegis", true},
      {"admin vazio", {{"perfil", {{"papel_admin", ""}}}}, "aegis", false},
      {"admin nulo", {{"perfil", {{"papel_admin", nullptr}}}}, "aegis", false},
      {"admin falso", {{"perfil", {{"papel_admin", false}}}}, "aegis", false},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    apoio::AmbienteJogo amb;
    amb.jogo.estado = caso.estado;
    EXPECT_EQ(amb.jogo.heroiAtual(), caso.heroi);
    EXPECT_EQ(amb.jogo.admin(), caso.admin);
  }
}

// Being signed in takes both halves. A token alone or a document alone is not enough, and an empty
// document will do.
TEST(JogoVistas, LogadoPedeDocumentoEToken) {
  apoio::AmbienteJogo amb;
  amb.jogo.estado = Json::object();
  EXPECT_FALSE(amb.jogo.logado());
  amb.api.definirToken(QStringLiteral("tk"));
  EXPECT_TRUE(amb.jogo.logado());
  // Dropping the document signs out although the token is still set.
  amb.jogo.estado.reset();
  EXPECT_FALSE(amb.jogo.logado());
}

TEST(JogoVistas, AplicarMoedasPoeAsDadasSobreAsGuardadas) {
  apoio::AmbienteJogo amb;
  amb.jogo.aplicarMoedas({{"prismas", 40}});  // signed out
  // Without a document there is nothing to patch: the call must neither create one, which would
  // make a signed-out state look loaded, nor announce a change.
  EXPECT_FALSE(amb.jogo.estado);
  EXPECT_EQ(amb.mudancas, 0);

  amb.logar({{"moedas", {{"prismas", 10}, {"lumens", 500}}}, {"liga", {{"id", "ouro"}}}});
  // A copy of the whole document, so the comparison below would catch a change in any member.
  const Json antes = *amb.jogo.estado;
  amb.jogo.aplicarMoedas(Json::array({1, 2}));
  amb.jogo.aplicarMoedas(nullptr);
  EXPECT_EQ(*amb.jogo.estado, antes);
  // Input that is not an object is ignored without a notice. logar left the count at 0 too, so the
  // 1 expected further down comes from a single patch.
  EXPECT_EQ(amb.mudancas, 0);

  amb.jogo.aplicarMoedas({{"prismas", 40}, {"fichas", 2}});
  // A merge by key: prismas goes from 10 to 40, lumens keeps its 500 and the new fichas is added.
  EXPECT_EQ(amb.jogo.moedas(), Json({{"prismas", 40}, {"lumens", 500}, {"fichas", 2}}));
  EXPECT_EQ(amb.jogo.prismas(), 40);
  EXPECT_EQ(amb.jogo.liga()["id"], "ouro");
  EXPECT_EQ(amb.mudancas, 1);

  // A document whose currencies are not a map gets a new one.
  amb.jogo.estado = Json{{"moedas", "nenhuma"}};
  amb.jogo.aplicarMoedas({{"lumens", 3}});
  EXPECT_EQ(amb.jogo.moedas(), Json({{"lumens", 3}}));
}

// Unlike the currencies, `pre` is replaced as a whole, so a caller has to pass every member it
// wants to keep.
TEST(JogoVistas, AplicarTrocaOPreDoDocumento) {
  apoio::AmbienteJogo amb;
  amb.jogo.aplicar({{"heroi", "vex"}});
  EXPECT_FALSE(amb.jogo.estado);

  amb.logar({{"pre", {{"heroi", "aegis"}, {"spell", "salto"}}}, {"herois", {"aegis"}}});
  amb.jogo.aplicar(nullptr);
  EXPECT_EQ(amb.mudancas, 0);
  amb.jogo.aplicar({{"heroi", "vex"}});
  // The old spell is gone, which a merge would have kept.
  EXPECT_EQ(amb.jogo.pre(), Json({{"heroi", "vex"}}));
  EXPECT_EQ(amb.jogo.heroiAtual(), "vex");
  EXPECT_EQ(amb.mudancas, 1);
}

}  // namespace
