// Skill casting: the refusals of a cast, the aim fallbacks, what each skill kind creates, dashes
// stopping at walls, targeted leaps and the cooldown with its reduction.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "partida.hpp"
#include "partida_apoio.hpp"

namespace {

// The first hero of the table with a skill of that kind in one of s1, s2, ult; its key.
std::pair<std::string, std::string> heroiComSkills(TipoSkill tipo) {
  // Heroes are tried in table order, and s1, s2 and ult in that order within each, so reordering
  // the table can change which hero a test runs with. The third skill is not searched. An empty id
  // means that no hero fits and has to be ruled out before a duel is built with it.
  for (const HeroiDef& d : herois::tabelaHerois) {
    if (d.s1.tipo == tipo) return {std::string(d.id), "s1"};
    if (d.s2.tipo == tipo) return {std::string(d.id), "s2"};
    if (d.ult.tipo == tipo) return {std::string(d.id), "ult"};
  }
  return {"", ""};
}

// A key other than s1, s2 or s3 falls through to ult. The reference points into the hero's own
// definition, so a test can compare its address with the skill pointer stored by a cast.
const SkillDef& skillDoHeroi(const Heroi& h, const std::string& k) {
  return k == "s1" ? h.def->s1 : k == "s2" ? h.def->s2 : k == "s3" ? h.def->s3 : h.def->ult;
}

// A classic match of one hero per team in the middle of the arena, 200 apart, both seen by the
// other team, every skill at rank 1, at 300 s.
struct DueloSkills {
  std::unique_ptr<Partida> p;
  explicit DueloSkills(const std::string& heroi = "aegis", apoio::Regras regras = {}) {
    std::vector<JogadorCfg> r = apoio::roster(1, 1);
    r[0].heroi = heroi;
    p = apoio::partida("classica", r, regras);
    // Cooldowns and states hold absolute match times, not time left: with the clock at 300, a
    // value of 301 still has one second to run and 0 is ready.
    p->tempo = 300;
    const V2 c = p->mapa.maisProximoAndavel(p->arena.largura / 2, p->arena.altura / 2, 60);
    for (Heroi* h : p->herois) {
      h->x = c.x + (h->time == 0 ? 0 : 200);
      h->y = c.y;
      h->visivelPor = {true, true};
      for (auto& [k, v] : h->ranks) v = 1;
    }
    // Drops whatever effects building the match may have queued, so that an empty list after a
    // cast proves that the cast emitted nothing.
    p->fx.clear();
  }
  Heroi& a() { return *p->herois[0]; }
  Heroi& b() { return *p->herois[1]; }
  // Gives the first match in list order, or null. The pointer leads into the fx vector, so it must
  // not be kept across another cast or a clear.
  const Fx* fx(std::string_view tipo) const {
    for (const Fx& f : p->fx)
      if (f.tipo == tipo) return &f;
    return nullptr;
  }
};

TEST(PartidaSkills, RecusasNaoDeixamRastro) {
  struct Caso {
    const char* nome;
    // Puts the duel into the state under test before the cast. The two cases about the key itself
    // leave the duel alone, since the key is what gets refused.
    void (*preparar)(DueloSkills&);
    const char* chave;
  };
  const Caso casos[] = {
      {"morto", [](DueloSkills& d) { d.a().vivo = false; }, "s1"},
      {"rank 0", [](DueloSkills& d) { d.a().ranks["s1"] = 0; }, "s1"},
      {"recarga", [](DueloSkills& d) { d.a().recargas["s1"] = 301; }, "s1"},
      {"atordoado", [](DueloSkills& d) { d.a().atordoadoAte = 301; }, "s1"},
      {"empurrado", [](DueloSkills& d) { d.a().empurradoAte = 301; }, "s1"},
      {"estase", [](DueloSkills& d) { d.a().estaseAte = 301; }, "s1"},
      {"investida", [](DueloSkills& d) { d.a().investidaAte = 301; }, "s1"},
      {"s3 sem regras 200", [](DueloSkills&) {}, "s3"},
      {"chave desconhecida", [](DueloSkills&) {}, "s9"},
  };
  for (const Caso& c : casos) {
    // A fresh match for each case keeps one state, such as the death of the hero, from causing the
    // refusal of the next case too.
    DueloSkills d;
    c.preparar(d);
    // Copied after preparar, because the cooldown case writes its own 301 there; the comparison
    // then shows only what lancar changed.
    const auto antes = d.a().recargas;
    d.p->lancar(d.a(), c.chave, 500, 500, std::nullopt);
    EXPECT_TRUE(d.p->fx.empty()) << c.nome;
    EXPECT_TRUE(d.p->projeteis.empty() && d.p->zonas.empty()) << c.nome;
    EXPECT_EQ(d.a().recargas, antes) << c.nome;
  }
}

// A root and a slow, both active until 305, do not block a cast, unlike the stun, push and stasis
// above. The cast also marks the hero as in combat for 3 s, hence 303.
TEST(PartidaSkills, PresoOuLentoLancaNormalmente) {
  DueloSkills d;
  d.a().presoAte = 305;
  d.a().lentoAte = 305;
  d.a().lentidao = 0.5;
  d.p->lancar(d.a(), "s1", std::nullopt, std::nullopt, std::nullopt);
  ASSERT_NE(d.fx("s"), nullptr);
  EXPECT_GT(d.a().recargas["s1"], 300);
  EXPECT_EQ(d.a().lancouEm, 300);
  EXPECT_EQ(d.a().ultimaSkill, "s1");
  EXPECT_EQ(d.a().emCombateAte, 303);
}

// The fourth action is either the third skill or the spell. Choosing one shuts out the other, and
// under the default rules there is no third skill at all.
TEST(PartidaSkills, QuartaAcao) {
  apoio::Regras r;
  r.r200 = true;
  {
    DueloSkills d("aegis", r);  // no fourth action: both the third skill and the spell
    EXPECT_TRUE(d.p->temS3(d.a()));
    d.a().quarta = "spell";
    EXPECT_FALSE(d.p->temS3(d.a()));
    d.a().quarta = "s3";
    EXPECT_TRUE(d.p->temS3(d.a()));
    // With s3 chosen the spell is refused, which shows as a cooldown still at 0.
    d.p->lancar(d.a(), "spell", std::nullopt, std::nullopt, std::nullopt);
    EXPECT_EQ(d.a().recargas["spell"], 0);
    d.p->lancar(d.a(), "s3", std::nullopt, std::nullopt, std::nullopt);
    EXPECT_GT(d.a().recargas["s3"], 300);
  }
  DueloSkills d;
  EXPECT_FALSE(d.p->temS3(d.a()));
}

TEST(PartidaSkills, RecargaComReducaoEMultiplicador) {
  DueloSkills d("aegis");
  d.a().reducaoRecarga = 0.4;
  const SkillDef& ult = d.a().def->ult;
  d.p->lancar(d.a(), "ult", d.b().x, d.b().y, std::nullopt);
  // The reduction takes its share off the cooldown of the rank, then the match multiplier applies.
  // A 50 s cooldown with a multiplier of 1 would end at 300 + 50 * 0.6 = 330.
  if (d.a().recargas["ult"] > 300)
    EXPECT_NEAR(d.a().recargas["ult"], 300 + ult.recargaNo(1) * 0.6 * d.p->recargaMult(), 1e-9);
  else
    ADD_FAILURE() << "aegis_ult refused";
}

TEST(PartidaSkills, AtaqueOrdenado) {
  DueloSkills d;
  d.a().retornoAte = 305;
  // The key atk orders a basic attack instead of casting a skill: the order stands for 0.45 s from
  // now, and the last argument becomes the target id.
  d.p->lancar(d.a(), "atk", std::nullopt, std::nullopt, 77);
  EXPECT_NEAR(d.a().atacarAte, 300.45, 1e-9);
  EXPECT_EQ(d.a().alvoId, 77);
}

TEST(PartidaSkills, MiraSemPontoBuscaInimigoOuFrente) {
  const auto [id, k] = heroiComSkills(TipoSkill::projetil);
  ASSERT_FALSE(id.empty());
  {
    DueloSkills d(id);
    // The enemy is now 200 to the right and 150 down, a distance of 250, so the unit direction is
    // (0.8, 0.6). That angle is about 37 degrees, which rounds to one eighth of a turn, direction
    // 1.
    d.b().y += 150;
    d.p->lancar(d.a(), k, std::nullopt, std::nullopt, std::nullopt);
    ASSERT_EQ(d.p->projeteis.size(), 1u);
    const Projetil& pr = d.p->projeteis[0];
    EXPECT_NEAR(pr.dx, 200 / 250.0, 1e-9);
    EXPECT_NEAR(pr.dy, 150 / 250.0, 1e-9);
    EXPECT_EQ(d.a().direcao, 1);
  }
  {
    DueloSkills d(id);
    d.b().visivelPor = {false, false};  // unseen: not a target; the hero faces down
    d.a().direcao = 2;
    d.p->lancar(d.a(), k, std::nullopt, std::nullopt, std::nullopt);
    ASSERT_EQ(d.p->projeteis.size(), 1u);
    // Direction 2 is two eighths of a turn, 90 degrees: cosine 0, sine 1, with y growing
    // downwards. The tolerance absorbs a cosine that is not exactly zero in floating point.
    EXPECT_NEAR(d.p->projeteis[0].dx, 0, 1e-9);
    EXPECT_NEAR(d.p->projeteis[0].dy, 1, 1e-9);
  }
}

TEST(PartidaSkills, ProjetilCriado) {
  const auto [id, k] = heroiComSkills(TipoSkill::projetil);
  DueloSkills d(id);
  const SkillDef& s = skillDoHeroi(d.a(), k);
  d.p->lancar(d.a(), k, d.a().x + 100, d.a().y, std::nullopt);
  ASSERT_EQ(d.p->projeteis.size(), 1u);
  const Projetil& pr = d.p->projeteis[0];
  EXPECT_EQ(pr.dono, &d.a());
  EXPECT_EQ(pr.skill, &s);
  EXPECT_EQ(pr.rank, 1);
  EXPECT_EQ(pr.velocidade, s.velocidade);
  // The shot starts with the full range of the skill, not with the 100 to the aim point.
  EXPECT_EQ(pr.alcanceRestante, s.alcance);
  EXPECT_EQ(pr.largura, s.largura);
  EXPECT_EQ(pr.alvo, nullptr);
  const Fx* f = d.fx("p");
  ASSERT_NE(f, nullptr);
  // The direction travels in thousandths, so straight right is 1000, 0. The projectile id comes
  // first and the effect code last; positions, speed, range and width are rounded.
  EXPECT_EQ(f->dados, (std::vector<double>{double(pr.id), std::round(d.a().x), std::round(d.a().y), 1000, 0,
                                           std::round(s.velocidade), std::round(s.alcance), std::round(s.largura),
                                           double(d.a().def->codigoEfeito(s))}));
  const Fx* sf = d.fx("s");
  ASSERT_NE(sf, nullptr);
  // This effect carries the aim as an offset from the hero, here 100 to the right and 0 down, not
  // as a unit direction.
  EXPECT_EQ(sf->dados[2], 100);
  EXPECT_EQ(sf->dados[3], 0);
}

TEST(PartidaSkills, AreaEZonaParamNoAlcance) {
  for (TipoSkill t : {TipoSkill::area, TipoSkill::zona}) {
    const auto [id, k] = heroiComSkills(t);
    ASSERT_FALSE(id.empty());
    DueloSkills d(id);
    const SkillDef& s = skillDoHeroi(d.a(), k);
    // Aiming 5000 below is pulled back along the same line to the range of the skill.
    d.p->lancar(d.a(), k, d.a().x, d.a().y + 5000, std::nullopt);
    ASSERT_EQ(d.p->zonas.size(), 1u) << id;
    const Zona& z = d.p->zonas[0];
    EXPECT_NEAR(z.x, d.a().x, 1e-9);
    EXPECT_NEAR(z.y, d.a().y + s.alcance, 1e-9);
    EXPECT_EQ(z.raio, s.raio);
    EXPECT_FALSE(z.ativada);
    EXPECT_EQ(z.proximoPulso, 0);
    // An area has a delay and then a single moment, while a zone starts at once and lasts. A delay
    // of 0.5 gives start and end 300.5; a duration of 3 gives 300 to 303, sent to clients as 3000
    // ms.
    if (t == TipoSkill::area) {
      EXPECT_EQ(z.inicio, 300 + s.atraso);
      EXPECT_EQ(z.fim, z.inicio);
      ASSERT_NE(d.fx("a"), nullptr);
    } else {
      EXPECT_EQ(z.inicio, 300);
      EXPECT_EQ(z.fim, 300 + s.duracao);
      ASSERT_NE(d.fx("z"), nullptr);
      EXPECT_EQ(d.fx("z")->dados[3], std::round(s.duracao * 1000));
    }
  }
}

TEST(PartidaSkills, InvestidaParaNaParede) {
  const auto [id, k] = heroiComSkills(TipoSkill::investida);
  ASSERT_FALSE(id.empty());
  DueloSkills d(id);
  const SkillDef& s = skillDoHeroi(d.a(), k);
  // Open ground: the whole length.
  d.p->lancar(d.a(), k, d.a().x, d.a().y - 10, std::nullopt);
  EXPECT_NEAR(d.a().investidaX, d.a().x, 1e-9);
  // Up is negative y, so this keeps the end point from lying beyond the range.
  EXPECT_GE(d.a().investidaY, d.a().y - s.alcance - 1e-9);
  EXPECT_EQ(d.a().investidaSkill, &s);
  EXPECT_NEAR(d.a().investidaVy, -1700, 1e-9);
  EXPECT_GT(d.a().investidaAte, 300);
  ASSERT_NE(d.fx("i"), nullptr);
  // Against the arena's left edge: stops where the body still fits.
  DueloSkills e(id);
  const V2 borda = e.p->mapa.maisProximoAndavel(60, e.p->arena.altura / 2, e.a().raio);
  e.a().x = borda.x;
  e.a().y = borda.y;
  e.p->lancar(e.a(), k, 0, borda.y, std::nullopt);
  EXPECT_GT(e.a().investidaX, borda.x - s.alcance);
  EXPECT_TRUE(e.p->mapa.cabe(e.a().investidaX, e.a().investidaY, e.a().raio));
  // However close the wall is, the dash lasts at least a fifteenth of a second.
  EXPECT_GE(e.a().investidaAte - 300, 1.0 / 15 - 1e-12);
  // Dashing: no key is taken.
  e.p->fx.clear();
  e.p->lancar(e.a(), "s2", std::nullopt, std::nullopt, std::nullopt);
  EXPECT_TRUE(e.p->fx.empty());
}

TEST(PartidaSkills, ProprioSubstituiOBuff) {
  const auto [id, k] = heroiComSkills(TipoSkill::proprio);
  ASSERT_FALSE(id.empty());
  DueloSkills d(id);
  const SkillDef& s = skillDoHeroi(d.a(), k);
  d.p->lancar(d.a(), k, std::nullopt, std::nullopt, std::nullopt);
  // Clears the cooldown so that the second cast is accepted. Moving the clock to 301 then tells
  // the two buffs apart: a 4 s bonus ends at 305 if renewed, 304 if the first one stayed.
  d.a().recargas[k] = 0;
  d.p->tempo = 301;
  d.p->lancar(d.a(), k, std::nullopt, std::nullopt, std::nullopt);
  int n = 0;
  for (const Buff& b : d.a().buffs)
    if (b.nome == s.id) {
      ++n;
      EXPECT_EQ(b.ate, 301 + s.duracaoBonus);
      EXPECT_EQ(b.velocidadePct, s.bonusVelocidade);
    }
  EXPECT_EQ(n, 1);
  ASSERT_NE(d.fx("u"), nullptr);
}

TEST(PartidaSkills, EmVoltaEConeEmitemEfeito) {
  for (TipoSkill t : {TipoSkill::emVolta, TipoSkill::cone}) {
    const auto [id, k] = heroiComSkills(t);
    ASSERT_FALSE(id.empty());
    DueloSkills d(id);
    d.p->lancar(d.a(), k, d.b().x, d.b().y, std::nullopt);
    EXPECT_NE(d.fx(t == TipoSkill::cone ? "c" : "o"), nullptr) << id;
    EXPECT_GT(d.a().recargas[k], 300);
  }
}

TEST(PartidaSkills, SaltoNoAlvo) {
  const auto [id, k] = heroiComSkills(TipoSkill::alvo);
  ASSERT_FALSE(id.empty());
  {
    DueloSkills d(id);
    d.b().vivo = false;  // no target anywhere: refused, no cooldown
    d.p->lancar(d.a(), k, d.b().x, d.b().y, std::nullopt);
    EXPECT_EQ(d.a().recargas[k], 0);
    EXPECT_TRUE(d.p->fx.empty());
  }
  {
    DueloSkills d(id);
    d.b().visivelPor = {false, false};  // unseen at 200: still within 300
    d.p->lancar(d.a(), k, d.b().x, d.b().y, std::nullopt);
    EXPECT_GT(d.a().recargas[k], 300);
    // Caster and target end up just touching: with radii of 30 each, a leap across 200 would stop
    // 140 from its start.
    EXPECT_NEAR(d.a().x, d.b().x - d.a().raio - d.b().raio, 1e-9);  // lands in front of it
    EXPECT_EQ(d.a().lado, 1);
  }
  DueloSkills d(id);
  EXPECT_FALSE(d.p->alvoValidoSkill(d.a(), d.a()));
  // One unit past the 300 within which the leap accepts an unseen enemy. The plain check still
  // allows this target; the stricter one, with true, does not.
  d.b().x = d.a().x + 301;
  d.b().visivelPor = {false, false};
  EXPECT_TRUE(d.p->alvoValidoSkill(d.a(), d.b()));
  EXPECT_FALSE(d.p->alvoValidoSkill(d.a(), d.b(), true));
}

TEST(PartidaSkills, MaisProximoInimigo) {
  DueloSkills d;
  EXPECT_EQ(d.p->maisProximoInimigo(d.a(), 300, true), &d.b());
  EXPECT_EQ(d.p->maisProximoInimigo(d.a(), 200, true), nullptr);  // strictly within
  // The last argument asks for visible enemies only, so hiding the enemy leaves no result although
  // it is still 200 away.
  d.b().visivelPor = {false, false};
  EXPECT_EQ(d.p->maisProximoInimigo(d.a(), 300, true), nullptr);
}

}  // namespace
