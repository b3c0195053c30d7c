// Spells and item actives: each one once with its cooldown key and effect, the refusals that
// keep the cooldown free, and the rules of their aim and targets.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "dados/itens.hpp"
#include "partida.hpp"
#include "partida_apoio.hpp"

namespace {

// A classic match of one hero per team in the middle of the arena, 200 apart, both seen, at 300 s.
struct Duelo {
  // The fixture owns the match. The references and pointers its helpers return point into it, so
  // they must not outlive the Duelo.
  std::unique_ptr<Partida> p;
  explicit Duelo(bool regras200 = true) {
    apoio::Regras r;
    r.r200 = regras200;
    p = apoio::partida("classica", apoio::roster(1, 1), r);
    p->tempo = 300;
    // Only team 0's spot is moved to walkable ground, with 60 of clearance; team 1's hero is then
    // set 200 to the right without a check of its own.
    const V2 c = p->mapa.maisProximoAndavel(p->arena.largura / 2, p->arena.altura / 2, 60);
    for (Heroi* h : p->herois) {
      h->x = c.x + (h->time == 0 ? 0 : 200);
      h->y = c.y;
      h->visivelPor = {true, true};
      // Stats are computed at the new place first, because the next line fills health from the
      // vidaMax they produce.
      p->_stats(*h);
      h->vida = h->vidaMax;
    }
    // Drops the effects left by the setup, so a later lookup or an empty() check sees only what
    // the tested cast added.
    p->fx.clear();
  }
  Heroi& a() { return *p->herois[0]; }
  Heroi& b() { return *p->herois[1]; }
  // Finds the first effect of the type, or null. The pointer leads into p->fx, so read it before
  // another cast changes the list.
  const Fx* fx(std::string_view tipo) const {
    for (const Fx& f : p->fx)
      if (f.tipo == tipo) return &f;
    return nullptr;
  }
  // Gives team 0's hero the spell and casts it through the general entry point. Nothing is
  // returned: callers judge success by recargas["spell"], which stays at 0 after a refusal.
  void spell(const std::string& id, std::optional<double> ax = std::nullopt, std::optional<double> ay = std::nullopt) {
    a().centelha = id;
    p->lancar(a(), "spell", ax, ay, std::nullopt);
  }
  // Puts the item in slot 1 and fires that slot. Success is read from the cooldown key: an end
  // time past 300, the match time, means the active went off. A cooldown already running would
  // read as success too, so the key must be free beforehand.
  bool ativo(const std::string& id, std::optional<double> ax = std::nullopt, std::optional<double> ay = std::nullopt) {
    a().itens = {"passos_eter", id};
    p->lancar(a(), "ativo", ax, ay, 1);
    return a().recargas.contem("at_" + id) && a().recargas["at_" + id] > 300;
  }
};

TEST(PartidaCentelhas, CadaCentelhaUmaVez) {
  for (const CentelhaDef& c : itens::tabelaCentelhas) {
    Duelo d;
    // Half health leaves room for "restauro" to show its healing.
    d.a().vida = d.a().vidaMax / 2;
    // A slow of 0.4 is already on the target, so that "ignicao" can be seen not to replace it with
    // a weaker one.
    d.b().lentoAte = 305;
    d.b().lentidao = 0.4;
    if (c.id == "ceifa") {
      // "ceifa" does not take heroes, so it gets an enemy creep 300 away, added to the unit list
      // by hand and with enough health to survive the hit.
      Tropa& t = d.p->_criar<Tropa>(d.p->novoId(), 1, 1, "meio", std::vector<double>{}, d.a().x, d.a().y + 300, 20.0);
      t.vida = t.vidaMax = 5000;
      d.p->unidades.push_back(&t);
    }
    const double vidaB = d.b().vida;
    d.spell(std::string(c.id), d.a().x + 1000, d.a().y);
    // Cooldowns are stored as the match time at which they end, not as time left.
    EXPECT_NEAR(d.a().recargas["spell"], 300 + c.recarga, 1e-9) << c.id;
    const Fx* sp = d.fx("sp");
    ASSERT_NE(sp, nullptr) << c.id;
    EXPECT_EQ(sp->time, d.a().time);
    EXPECT_EQ(sp->dados, (std::vector<double>{double(d.a().id), double(itens::posicaoCentelha(c.id))}));
    if (c.id == "salto") {
      ASSERT_NE(d.fx("sl"), nullptr);
      EXPECT_EQ(d.fx("sl")->time, -1);
      // The target stands 200 to the right, so the blink has to cover more than that and pass it.
      EXPECT_GT(d.a().x, d.b().x);
    } else if (c.id == "restauro") {
      EXPECT_GT(d.a().vida, d.a().vidaMax / 2);
      ASSERT_NE(d.fx("o"), nullptr);
    } else if (c.id == "ignicao") {
      EXPECT_LT(d.b().vida, vidaB);
      EXPECT_EQ(d.b().lentidao, 0.4);  // the stronger slow stays
      EXPECT_EQ(d.b().lentoAte, 305);
      ASSERT_NE(d.fx("h"), nullptr);
      EXPECT_EQ(d.fx("h")->dados, (std::vector<double>{double(d.b().id), 3}));
    } else if (c.id == "egide") {
      EXPECT_GT(d.a().escudo, 0);
    } else if (c.id == "ceifa") {
      ASSERT_NE(d.fx("h"), nullptr);
      EXPECT_EQ(d.fx("h")->dados[1], 4);
      EXPECT_NE(d.fx("h")->dados[0], d.b().id);  // never a hero
    } else if (c.id == "arrancada") {
      EXPECT_TRUE(d.a().temBuff("arrancada"));
    }
  }
}

TEST(PartidaCentelhas, FalhasSemRecarga) {
  {
    Duelo d;
    d.b().x = d.a().x + 600;  // out of reach of "ignicao" (480)
    d.spell("ignicao");
    EXPECT_EQ(d.a().recargas["spell"], 0);
    d.spell("ceifa");  // no creep or monster anywhere
    EXPECT_EQ(d.a().recargas["spell"], 0);
    EXPECT_TRUE(d.p->fx.empty());
  }
  {
    Duelo d;
    // At 300 s this leaves one second of cooldown, enough to refuse the cast.
    d.a().recargas["spell"] = 301;
    d.spell("egide");
    EXPECT_EQ(d.a().escudo, 0);
  }
  {
    Duelo d;
    // With "s3" as the fourth action, the request for the spell has no effect.
    d.a().quarta = "s3";
    d.spell("egide");
    EXPECT_EQ(d.a().escudo, 0);
  }
  {
    // Blink from the arena's edge toward the outside: no free point 40 away.
    Duelo d;
    const V2 borda = d.p->mapa.maisProximoAndavel(30, d.p->arena.altura / 2, d.a().raio);
    d.a().x = borda.x;
    d.a().y = borda.y;
    d.spell("salto", -1000, borda.y);
    EXPECT_EQ(d.a().recargas["spell"], 0);
    EXPECT_EQ(d.a().x, borda.x);
  }
}

TEST(PartidaCentelhas, SaltoSemMiraNemMovimentoSegueAFrente) {
  Duelo d;
  d.a().direcao = 2;  // facing +y
  const double x0 = d.a().x, y0 = d.a().y;
  d.spell("salto");
  // Whether the landing point is free depends on the arena, so both outcomes are accepted: a move
  // straight along +y with a cooldown, or a refusal that leaves the hero in place.
  if (d.a().recargas["spell"] > 300) {
    EXPECT_NEAR(d.a().x, x0, 1e-9);
    EXPECT_GT(d.a().y, y0);
  } else {
    EXPECT_EQ(d.a().y, y0);
  }
}

TEST(PartidaCentelhas, CadaAtivoUmaVez) {
  const char* ids[] = {"ampulheta_veu", "pulso_libertador", "egide_coral", "lamina_veloz", "orbe_gelido", "garra_rubra"};
  for (const char* id : ids) {
    Duelo d;
    d.a().vida = d.a().vidaMax / 2;
    // The aim at 1000 is cut to 700, which puts the target 100 from the centre of the area.
    if (std::string(id) == "orbe_gelido") d.b().x = d.a().x + 800;  // inside the landed area only
    const double vidaB = d.b().vida;
    ASSERT_TRUE(d.ativo(id, d.a().x + 1000, d.a().y)) << id;
    EXPECT_NEAR(d.a().recargas[std::string("at_") + id], 300 + itens::itemPorId(id)->recargaAtivo, 1e-9);
    const Fx* it = d.fx("it");
    ASSERT_NE(it, nullptr) << id;
    EXPECT_EQ(it->time, -1);
    EXPECT_EQ(it->dados, (std::vector<double>{double(d.a().id), double(d.a().id), double(itens::posicaoItem(id))}));
    const std::string s = id;
    if (s == "ampulheta_veu") { EXPECT_EQ(d.a().estaseAte, 302); }
    if (s == "egide_coral") { EXPECT_GT(d.a().escudo, 0); }
    if (s == "lamina_veloz") {
      EXPECT_TRUE(d.a().temBuff("lamina_veloz"));
    }
    if (s == "orbe_gelido") {
      const Fx* o = d.fx("o");
      ASSERT_NE(o, nullptr);
      EXPECT_NEAR(o->x, d.a().x + 700, 1e-9);  // pulled back to 700
      EXPECT_LT(d.b().vida, vidaB);
      EXPECT_EQ(d.b().lentidao, 0.4);
    }
    if (s == "garra_rubra") {
      EXPECT_LT(d.b().vida, vidaB);
      EXPECT_GT(d.a().vida, d.a().vidaMax / 2);
      ASSERT_NE(d.fx("h"), nullptr);
    }
  }
}

TEST(PartidaCentelhas, RecusasDosAtivos) {
  {
    Duelo d(false);  // without rule set 200
    EXPECT_FALSE(d.ativo("egide_coral"));
    d.spell("egide");  // spells still work
    EXPECT_GT(d.a().escudo, 0);
  }
  {
    Duelo d;
    d.a().atordoadoAte = 305;
    EXPECT_FALSE(d.ativo("egide_coral"));
    EXPECT_TRUE(d.ativo("pulso_libertador"));  // works while stunned and ends it
    EXPECT_EQ(d.a().atordoadoAte, 0);
  }
  {
    Duelo d;
    d.a().recargas["at_egide_coral"] = 301;
    d.a().itens = {"passos_eter", "egide_coral"};
    // Called directly because ativo() would take the 301 set above for a successful use.
    EXPECT_FALSE(d.p->usarAtivo(d.a(), 1, std::nullopt, std::nullopt));
    EXPECT_EQ(d.a().escudo, 0);
    EXPECT_FALSE(d.p->usarAtivo(d.a(), 5, std::nullopt, std::nullopt));   // no such slot
    EXPECT_FALSE(d.p->usarAtivo(d.a(), -1, std::nullopt, std::nullopt));
    EXPECT_FALSE(d.p->usarAtivo(d.a(), 0, std::nullopt, std::nullopt));   // an item without active
    d.b().x = d.a().x + 600;
    EXPECT_FALSE(d.ativo("garra_rubra"));  // no hero within 500
    // None of the refusals in this block, from the running cooldown to the missing target, may
    // leave an effect behind.
    EXPECT_TRUE(d.p->fx.empty());
  }
}

}  // namespace
