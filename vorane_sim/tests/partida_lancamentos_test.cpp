// Casts carried through whole match steps: a "cast" command passed to the command intake is
// handled at the start of the next step, and what the skill leaves in the world (a projectile,
// a delayed area, a zone) goes on through the projectile and zone passes of the following steps
// until it hits, misses, lands or expires, as the players' snapshots show.
#include <algorithm>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "partida.hpp"
#include "partida_apoio.hpp"
#include "retrato.hpp"

namespace {

struct Escolha {
  std::string heroi;
  std::string chave;
};

// The first hero of the table with a skill in s1, s2 or ult that satisfies the condition.
Escolha heroiCom(const std::function<bool(const SkillDef&)>& condicao) {
  for (const HeroiDef& d : herois::tabelaHerois) {
    if (condicao(d.s1)) return {std::string(d.id), "s1"};
    if (condicao(d.s2)) return {std::string(d.id), "s2"};
    if (condicao(d.ult)) return {std::string(d.id), "ult"};
  }
  return {"", ""};
}

// A classic match of the caster (slot 0) against one target hero (slot 1), standing on one
// horizontal line in the middle of the arena, the target `distancia` to the right. Every skill
// of the caster is learned.
struct CampoLancamentos {
  std::unique_ptr<Partida> p;
  int q = 0;

  CampoLancamentos(const std::string& heroi, double distancia) {
    std::vector<JogadorCfg> r = apoio::roster(1, 1);
    r[0].heroi = heroi;
    r[1].heroi = "mirel";
    p = apoio::partida("classica", r);
    const V2 c = p->mapa.maisProximoAndavel(p->arena.largura / 2, p->arena.altura / 2, 60);
    for (Heroi* h : p->herois) {
      h->x = c.x + (h->time == 0 ? 0 : distancia);
      h->y = c.y;
      h->visivelPor = {true, true};
    }
    for (auto& [k, v] : a().ranks) v = 1;
    for (const char* k : {"s2", "ult"}) a().ranks[k] = 1;
  }
  Heroi& a() { return *p->herois[0]; }
  Heroi& b() { return *p->herois[1]; }
  const SkillDef& skill(const std::string& k) const {
    const HeroiDef& d = *p->herois[0]->def;
    return k == "s1" ? d.s1 : k == "s2" ? d.s2 : d.ult;
  }
  // The caster's cast command, through the command intake.
  void lancar(const std::string& k, std::optional<V2> mira = std::nullopt) {
    Json c = {{"t", "cast"}, {"k", k}, {"q", ++q}};
    if (mira) {
      c["ax"] = mira->x;
      c["ay"] = mira->y;
    }
    p->entrada(0, c);
  }
  // One step; the caster's snapshot after it.
  Json passo() {
    p->passo();
    return retrato::retratoPara(*p, 0);
  }
};

// The effects of one kind in a snapshot.
std::vector<Json> efeitos(const Json& retrato, const std::string& tipo) {
  std::vector<Json> r;
  for (const Json& f : retrato["fx"])
    if (f[0] == tipo) r.push_back(f);
  return r;
}

TEST(PartidaLancamentos, ProjetilVoaPassoAPassoEAcerta) {
  const Escolha e = heroiCom([](const SkillDef& s) {
    return s.tipo == TipoSkill::projetil && !s.atravessa && s.raioExplosao == 0 && s.alcance >= 700;
  });
  ASSERT_FALSE(e.heroi.empty());
  CampoLancamentos c(e.heroi, 650);
  const SkillDef& s = c.skill(e.chave);
  const double passo = s.velocidade / 15;
  const double alcance = c.b().raio + s.largura / 2;  // touching distance from the centre

  // Two casts between the same two steps: the second finds the skill cooling down.
  c.lancar(e.chave, V2{c.b().x, c.b().y});
  c.lancar(e.chave, V2{c.b().x, c.b().y});
  const double vida = c.b().vida;
  Json r = c.passo();
  EXPECT_EQ(r["a"], 2);
  ASSERT_EQ(efeitos(r, "s").size(), 1u);
  ASSERT_EQ(efeitos(r, "p").size(), 1u);
  const int id = efeitos(r, "p")[0][1].get<int>();
  EXPECT_GT(c.a().recargas[e.chave], c.p->tempo);

  // It flies one step's length per step and stops on the first step that brings it within
  // touching distance of the target.
  int passos = 1;
  while (!c.p->projeteis.empty() && passos < 100) {
    EXPECT_EQ(c.b().vida, vida) << passos;
    EXPECT_NEAR(c.p->projeteis[0].x - c.a().x, passos * passo, 1e-6);
    r = c.passo();
    ++passos;
  }
  ASSERT_TRUE(c.p->projeteis.empty());
  EXPECT_GE(passos * passo, 650 - alcance);
  EXPECT_LT((passos - 1) * passo, 650 - alcance);
  EXPECT_LT(c.b().vida, vida);
  const auto px = efeitos(r, "px");
  ASSERT_EQ(px.size(), 1u);
  EXPECT_EQ(px[0][1], id);
  // The target's own team saw the hit as well.
  EXPECT_EQ(efeitos(retrato::retratoPara(*c.p, 1), "px").size(), 1u);
}

TEST(PartidaLancamentos, ProjetilQueErraSomeNoFimDoAlcance) {
  const Escolha e = heroiCom([](const SkillDef& s) { return s.tipo == TipoSkill::projetil && s.alcance >= 400; });
  ASSERT_FALSE(e.heroi.empty());
  CampoLancamentos c(e.heroi, 300);
  const SkillDef& s = c.skill(e.chave);
  const double vida = c.b().vida;
  // Aimed straight up, away from the target.
  c.lancar(e.chave, V2{c.a().x, c.a().y - 500});
  int passos = 0;
  std::vector<Json> px;
  do {
    const Json r = c.passo();
    for (const Json& f : efeitos(r, "px")) px.push_back(f);
    ++passos;
  } while (!c.p->projeteis.empty() && passos < 200);
  EXPECT_EQ(passos, static_cast<int>(std::ceil(s.alcance / (s.velocidade / 15) - 1e-9)));
  EXPECT_TRUE(px.empty());
  EXPECT_EQ(c.b().vida, vida);
}

TEST(PartidaLancamentos, AreaCaiDepoisDoAtraso) {
  const Escolha e = heroiCom([](const SkillDef& s) {
    return s.tipo == TipoSkill::area && s.atraso > 0 && s.alcance >= 300 && s.efeito != Efeito::empurra &&
           s.efeito != Efeito::queima;
  });
  ASSERT_FALSE(e.heroi.empty());
  CampoLancamentos c(e.heroi, 250);
  const SkillDef& s = c.skill(e.chave);
  c.lancar(e.chave, V2{c.b().x, c.b().y});
  Json r = c.passo();
  ASSERT_EQ(efeitos(r, "a").size(), 1u);
  const double lancado = c.p->tempo;
  ASSERT_EQ(c.p->zonas.size(), 1u);

  int quedas = 0;
  for (int i = 0; i < 60; ++i) {
    const double vida = c.b().vida;
    r = c.passo();
    if (c.b().vida < vida) {
      ++quedas;
      // The landing comes on the first step at or after the cast time plus the delay.
      EXPECT_GE(c.p->tempo, lancado + s.atraso);
      EXPECT_LT(c.p->tempo - Partida::kPasso, lancado + s.atraso);
      EXPECT_EQ(efeitos(r, "o").size(), 1u);
    }
  }
  EXPECT_EQ(quedas, 1);
  EXPECT_TRUE(c.p->zonas.empty());
}

TEST(PartidaLancamentos, ZonaPulsaACadaOitoPassos) {
  const Escolha e = heroiCom([](const SkillDef& s) {
    return s.tipo == TipoSkill::zona && s.zonaDano > 0 && s.alcance >= 250 &&
           (s.efeito == Efeito::nenhum || s.efeito == Efeito::lento);
  });
  ASSERT_FALSE(e.heroi.empty());
  CampoLancamentos c(e.heroi, 200);
  const SkillDef& s = c.skill(e.chave);
  c.lancar(e.chave, V2{c.b().x, c.b().y});

  // The first pulse comes in the step of the cast, then one every 8 steps while the zone lasts.
  std::vector<int> pulsos;
  for (int passo = 1; passo <= 15 * 8; ++passo) {
    const double vida = c.b().vida;
    const Json r = c.passo();
    if (passo == 1) {
      EXPECT_EQ(efeitos(r, "z").size(), 1u);
    }
    if (c.b().vida < vida) pulsos.push_back(passo);
  }
  std::vector<int> esperado;
  for (int k = 0; k * 8 <= s.duracao * 15; ++k) esperado.push_back(1 + 8 * k);
  EXPECT_EQ(pulsos, esperado);
  EXPECT_TRUE(c.p->zonas.empty());
}

TEST(PartidaLancamentos, CadaTipoPeloComando) {
  struct Caso {
    TipoSkill tipo;
    const char* efeito;
  };
  const Caso casos[] = {
      {TipoSkill::projetil, "p"}, {TipoSkill::area, "a"},    {TipoSkill::investida, "i"}, {TipoSkill::cone, "c"},
      {TipoSkill::proprio, "u"},  {TipoSkill::emVolta, "o"}, {TipoSkill::alvo, "i"},      {TipoSkill::zona, "z"},
  };
  for (const Caso& caso : casos) {
    const Escolha e = heroiCom([&](const SkillDef& s) { return s.tipo == caso.tipo; });
    ASSERT_FALSE(e.heroi.empty()) << caso.efeito;
    CampoLancamentos c(e.heroi, 150);
    // Without an aim point: the nearest seen enemy hero is the aim.
    c.lancar(e.chave);
    const Json r = c.passo();
    EXPECT_EQ(efeitos(r, "s").size(), 1u) << e.heroi << " " << e.chave;
    EXPECT_GE(efeitos(r, caso.efeito).size(), 1u) << e.heroi << " " << e.chave;
    EXPECT_GT(c.a().recargas[e.chave], c.p->tempo) << e.heroi << " " << e.chave;
    EXPECT_GT(r["eu"]["cd"][e.chave].get<int64_t>(), 0) << e.heroi << " " << e.chave;
  }
}

TEST(PartidaLancamentos, RecusadoPeloEstadoNaoSaiDoComando) {
  const Escolha e = heroiCom([](const SkillDef& s) { return s.tipo == TipoSkill::projetil; });
  CampoLancamentos c(e.heroi, 300);
  // Stunned at the step that handles the command: the cast is dropped, not kept for later.
  c.a().atordoadoAte = 2 * Partida::kPasso;
  c.lancar(e.chave, V2{c.b().x, c.b().y});
  EXPECT_TRUE(efeitos(c.passo(), "s").empty());
  EXPECT_TRUE(efeitos(c.passo(), "s").empty());
  // (Towers may be shooting by now; only the caster's projectiles count.)
  EXPECT_TRUE(std::none_of(c.p->projeteis.begin(), c.p->projeteis.end(),
                           [&](const Projetil& pr) { return pr.dono == &c.a(); }));
  EXPECT_EQ(c.a().recargas.valor(e.chave, 0.0), 0);
  // The same command once the stun is over goes through.
  c.lancar(e.chave, V2{c.b().x, c.b().y});
  EXPECT_EQ(efeitos(c.passo(), "p").size(), 1u);
}

}  // namespace
