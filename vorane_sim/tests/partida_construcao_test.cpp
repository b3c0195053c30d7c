/*
 * Checks what a match holds right after it is built, before any step runs: structures, ids,
 * heroes, camps, timers and the random state. Each test builds its matches through apoio::partida
 * and compares them with the arena and mode tables or with fixed numbers. Ids are handed out in
 * building order, so a change in that order shifts the ids of everything built later. The later
 * tests vary the roster, the balance values and the seed, and call the small lookups for the next
 * sentinel, a new id and the hero of a slot.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dados/itens.hpp"
#include "partida.hpp"
#include "partida_apoio.hpp"

namespace {

using apoio::Regras;

// Ids, list orders, positions and start values of a fresh match, on every mode and three sets of
// rule switches.
TEST(PartidaConstrucao, TodasAsArenasEModos) {
  // Tactical rules are on only in the third set, so the check of the fourth action sees both
  // cases. The skill tree switch stays off in all three.
  const Regras conjuntos[] = {{}, {.r200 = true}, {.r191 = true, .r200 = true, .r205 = true, .taticas = true}};
  for (const ModoDef& modo : arenas::modos()) {
    for (const Regras& regras : conjuntos) {
      SCOPED_TRACE(std::string(modo.id) + (regras.r205 ? " r205" : regras.r200 ? " r200" : ""));
      const auto p = apoio::partida(std::string(modo.id), regras);
      const ArenaDef& arena = p->arena;
      const bool captura = modo.id == "captura";
      // Counted from the arena and not from p->torres, which is empty in "captura" although the
      // ids are still used up.
      const int nTorres = static_cast<int>(arena.torres.size());

      // Structures: towers in arena order, then inhibitors, then the two cores.
      if (captura) {
        EXPECT_TRUE(p->torres.empty());
        EXPECT_TRUE(p->nucleos.empty());
        EXPECT_TRUE(p->inibidores.empty());
      } else {
        ASSERT_EQ(p->torres.size(), arena.torres.size());
        for (int i = 0; i < nTorres; ++i) {
          const Torre& t = *p->torres[static_cast<size_t>(i)];
          EXPECT_EQ(t.id, i + 1);
          EXPECT_EQ(t.tipo, 4);
          EXPECT_EQ(t.time, arena.torres[static_cast<size_t>(i)].time);
          EXPECT_EQ(t.rota, arena.torres[static_cast<size_t>(i)].rota);
          EXPECT_EQ(t.nivel, arena.torres[static_cast<size_t>(i)].indice);
          EXPECT_EQ(t.x, arena.torres[static_cast<size_t>(i)].x);
        }
        EXPECT_EQ(p->inibidores.empty(), !regras.r205);
        ASSERT_EQ(p->nucleos.size(), 2u);
        for (int t = 0; t < 2; ++t) {
          const Torre& n = *p->nucleos[static_cast<size_t>(t)];
          // Cores follow the inhibitors. In "classica" with rule set 205 there are 18 towers and 6
          // inhibitors, so the cores are 25 and 26 and the first hero is 27.
          EXPECT_EQ(n.id, nTorres + static_cast<int>(p->inibidores.size()) + t + 1);
          EXPECT_EQ(n.tipo, 5);
          EXPECT_EQ(n.time, t);
          EXPECT_EQ(n.rota, "base");
          EXPECT_EQ(n.nivel, 9);
          EXPECT_EQ(n.x, arena.nucleos[static_cast<size_t>(t)].x);
        }
      }
      // Structures take their ids even in "captura": the first hero comes after them.
      const int primeiroHeroi = nTorres + static_cast<int>(p->inibidores.size()) + 2 + 1;
      ASSERT_EQ(p->herois.size(), static_cast<size_t>(2 * modo.porTime));
      for (size_t i = 0; i < p->herois.size(); ++i) EXPECT_EQ(p->herois[i]->id, primeiroHeroi + static_cast<int>(i));
      // The counter holds the next free id, one past the last hero.
      EXPECT_EQ(p->proximoId, primeiroHeroi + static_cast<int>(p->herois.size()));

      std::vector<Unidade*> ordem(p->torres.begin(), p->torres.end());
      ordem.insert(ordem.end(), p->inibidores.begin(), p->inibidores.end());
      ordem.insert(ordem.end(), p->nucleos.begin(), p->nucleos.end());
      ordem.insert(ordem.end(), p->herois.begin(), p->herois.end());
      // Compares pointers in order: the unit list must hold the very objects of the separate
      // lists, towers first and heroes last.
      EXPECT_EQ(p->unidades, ordem);

      // Heroes stand beside their platform, 70 apart, centred on it.
      for (size_t i = 0; i < p->herois.size(); ++i) {
        const Heroi& h = *p->herois[i];
        // Place within the team. It relies on the roster listing team 0 first with porTime
        // players: with five a side, hero 5 is place 0 of team 1.
        const int k = static_cast<int>(i) % modo.porTime;
        const V2 pl = arena.plataformas[static_cast<size_t>(h.time)];
        EXPECT_EQ(h.x, pl.x + (h.time == 0 ? 60 : -60));
        // Five heroes stand at -140, -70, 0, 70 and 140 from the platform. Dividing by 2.0 keeps
        // the half for even teams: two stand at -35 and 35.
        EXPECT_DOUBLE_EQ(h.y, pl.y + (k - (modo.porTime - 1) / 2.0) * 70);
        EXPECT_EQ(h.ouro, captura ? 1200 : arena.ouroInicial);
        EXPECT_EQ(h.ouroTotal, 0);
        EXPECT_EQ(h.nivel, captura ? 3 : arena.nivelInicial);
        // Starting levels went through the level-up rule: points with rule set 200 (these heroes
        // are human and spend nothing by themselves), else the fixed order.
        const int subidas = h.nivel - 1;
        EXPECT_EQ(h.pontos, regras.r200 ? subidas : 0);
        // In the fixed order the second level-up goes to "s1". A hero starting at level 3 has two
        // level-ups: with rule set 200 it keeps two points and "s1" at rank 1, otherwise it has no
        // points and "s1" at rank 2.
        EXPECT_EQ(h.ranks.valor("s1"), regras.r200 || subidas < 2 ? 1 : 2);
        EXPECT_EQ(h.vida, h.vidaMax);
        EXPECT_GT(h.vidaMax, 1);
        EXPECT_EQ(h.quarta.has_value(), regras.taticas);
      }

      ASSERT_EQ(p->acampamentos.size(), arena.acampamentos.size());
      for (size_t i = 0; i < arena.acampamentos.size(); ++i) {
        // The address is compared, so each camp must refer to the definition inside the match's
        // arena and not to a copy.
        EXPECT_EQ(p->acampamentos[i].def, &arena.acampamentos[i]);
        // A camp starts without creatures, and its first appearance uses the same timer as its
        // later returns.
        EXPECT_EQ(p->acampamentos[i].renasceEm, arena.acampamentos[i].primeiraVez);
        EXPECT_TRUE(p->acampamentos[i].feras.empty());
      }
      EXPECT_EQ(p->proximaOnda, arena.primeiraOnda);
      EXPECT_EQ(p->tempo, 0);
      EXPECT_EQ(p->tick, 0);
      EXPECT_FALSE(p->vencedor);
      EXPECT_EQ(p->motivoFim, "");
      EXPECT_EQ(p->almas, (std::array<int, 2>{-1, -1}));
      EXPECT_EQ(p->curasPonte, (std::array<double, 4>{75, 75, 75, 75}));
    }
  }
}

TEST(PartidaConstrucao, InibidoresAtrasDaTorreMaisInterna) {
  const auto p = apoio::partida("classica", {.r200 = true, .r205 = true});
  ASSERT_EQ(p->inibidores.size(), 6u);
  const std::vector<std::string> rotas = {"top", "meio", "bot"};
  for (size_t k = 0; k < 6; ++k) {
    const Torre& inib = *p->inibidores[k];
    // Inhibitors come team by team, three lanes each: k = 4 is team 1, lane "meio".
    const int time = static_cast<int>(k / 3);
    SCOPED_TRACE(k);
    EXPECT_EQ(inib.id, 19 + static_cast<int>(k));
    EXPECT_EQ(inib.tipo, 11);
    EXPECT_EQ(inib.time, time);
    EXPECT_EQ(inib.rota, rotas[k % 3]);
    EXPECT_EQ(inib.raio, 58);
    // The innermost tower of the lane: highest tier, the later one on equal tiers.
    const Torre* interna = nullptr;
    for (const Torre* t : p->torres)
      if (t->time == time && t->rota == inib.rota && (!interna || t->nivel >= interna->nivel)) interna = t;
    ASSERT_NE(interna, nullptr);
    EXPECT_EQ(inib.nivel, interna->nivel + 1);
    const V2 c = p->arena.nucleos[static_cast<size_t>(time)];
    // The inhibitor stands 45% of the way from the innermost tower to the core: with the tower at
    // 1000 and the core at 2000 it would be at 1450. The comparison is exact, so rewriting the
    // formula in another arithmetic order can fail here through rounding alone.
    EXPECT_EQ(inib.x, interna->x + (c.x - interna->x) * 0.45);
    EXPECT_EQ(inib.y, interna->y + (c.y - interna->y) * 0.45);
    EXPECT_EQ(inib.vidaMax, 850);
    EXPECT_EQ(inib.ataque, 0);
  }
}

TEST(PartidaConstrucao, VidaEAlcanceDasEstruturas) {
  struct Caso {
    const char* modo;
    Regras regras;
    double torre0, nucleo, alcanceTorre, alcanceNucleo;
  };
  // vale: health factor 1; ponte_caos: 1.5 and no rule factor.
  const Caso casos[] = {
      {"classica", {}, 2900, 5000, 720, 680},
      {"classica", {.r191 = true}, 2900, 5000, 630, 610},
      {"classica", {.r200 = true}, 2900 * 0.42, 5000 * 0.48, 600, 590},
      {"classica", {.r200 = true, .r205 = true}, 2900 * 0.28, 5000 * 0.38, 600, 590},
      {"ponte_caos", {.r200 = true, .r205 = true}, 2900 * 1.5, 5000 * 1.5, 600, 590},
  };
  // Rule set 205 lowers health further than 200 alone: an outer tower has 2900, then 1218, then
  // 812. Ranges do not change between those two sets, and "ponte_caos" takes only its own factor
  // of 1.5.
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.modo);
    const auto p = apoio::partida(c.modo, c.regras);
    const Torre* externa = nullptr;
    for (const Torre* t : p->torres)
      if (t->nivel == 0) externa = t;
    ASSERT_NE(externa, nullptr);
    EXPECT_DOUBLE_EQ(externa->vidaMax, c.torre0);
    EXPECT_EQ(externa->vida, externa->vidaMax);
    EXPECT_EQ(externa->alcance, c.alcanceTorre);
    EXPECT_EQ(externa->ataque, 270);
    EXPECT_EQ(externa->velAtaque, 0.85);
    EXPECT_EQ(externa->velProjetil, 1500);
    EXPECT_EQ(externa->armadura, 30);
    EXPECT_DOUBLE_EQ(p->nucleos[0]->vidaMax, c.nucleo);
    EXPECT_EQ(p->nucleos[0]->alcance, c.alcanceNucleo);
    EXPECT_EQ(p->nucleos[0]->ataque, 230);
    EXPECT_EQ(p->nucleos[0]->velAtaque, 1);
  }

  // Tier 2 of the vale, and the event mode's health factor on inhibitors and cores only.
  Balanceamento bal;
  bal.eventoVida = 1.5;
  bal.vidaEstrutura = 2.0;
  bal.danoTorre = 1.5;
  // The three balance values differ from 1, so each expected product below shows which factors
  // reach which structure.
  const auto p = apoio::partida("evento", apoio::roster(1, 1), {.r200 = true, .r205 = true}, 1, bal);
  for (const Torre* t : p->torres)
    if (t->nivel == 2) {
      // 3700 * 2.0 * 0.28 = 2072: towers take the structure and rule factors but not the event
      // one.
      EXPECT_DOUBLE_EQ(t->vidaMax, 3700 * 2.0 * 0.28);
    }
  // 850 * 2.0 * 1.5 = 2550: inhibitors take the event factor but no rule factor.
  EXPECT_DOUBLE_EQ(p->inibidores[0]->vidaMax, 850 * 2.0 * 1.5);
  // Cores take all three factors: 5000 * 2.0 * 1.5 * 0.38 = 5700.
  EXPECT_DOUBLE_EQ(p->nucleos[1]->vidaMax, 5000 * 2.0 * 1.5 * 0.38);
  EXPECT_EQ(p->torres[0]->ataque, 1.5 * 270);
}

TEST(PartidaConstrucao, PosicoesComTimesDesiguais) {
  // Centring uses the number of players really on each team, not the mode's team size: three stand
  // at -70, 0 and 70, while a single hero stands level with the platform.
  const auto p = apoio::partida("classica", apoio::roster(3, 1));
  const V2 p0 = p->arena.plataformas[0];
  const V2 p1 = p->arena.plataformas[1];
  ASSERT_EQ(p->herois.size(), 4u);
  EXPECT_EQ(p->herois[0]->y, p0.y - 70);
  EXPECT_EQ(p->herois[1]->y, p0.y);
  EXPECT_EQ(p->herois[2]->y, p0.y + 70);
  EXPECT_EQ(p->herois[3]->x, p1.x - 60);
  EXPECT_EQ(p->herois[3]->y, p1.y);
}

TEST(PartidaConstrucao, HeroiDoRoster) {
  std::vector<JogadorCfg> r = apoio::roster(2, 1);
  r[0].heroi = "nao_existe";
  r[0].nome = "Ana";
  r[0].rota = "meio";
  r[0].skin = 4;
  r[0].centelha = "";
  r[0].ressonancia = "";
  r[0].quarta = "spell";
  r[1].centelha = "restauro";
  r[1].ressonancia = "ressonancia_que_nao_existe";
  r[1].talento = "sede";
  r[2].bot = true;
  r[2].dificuldade = 3;
  const auto p = apoio::partida("classica", r, {.r200 = true, .taticas = true});

  const Heroi& a = *p->herois[0];
  // An unknown hero id falls back to "aegis" instead of failing.
  EXPECT_EQ(a.def->id, "aegis");
  EXPECT_EQ(a.nome, "Ana");
  EXPECT_EQ(a.rota, "meio");
  EXPECT_EQ(a.skin, 4);
  EXPECT_EQ(a.slot, 0);
  EXPECT_EQ(a.centelha, a.def->centelha);
  EXPECT_EQ(a.ressonancia->id, a.def->ressonancia);
  // The roster names no talent for this player, so the first one of the resonance is taken.
  EXPECT_EQ(a.talento, a.ressonancia->talentos[0].id);
  EXPECT_EQ(a.quarta, "spell");
  EXPECT_FALSE(a.autoEvoluir);
  EXPECT_EQ(a.nivelMax, 15);

  const Heroi& b = *p->herois[1];
  EXPECT_EQ(b.centelha, "restauro");
  // An unknown resonance becomes "assalto", while the talent chosen beside it is kept.
  EXPECT_EQ(b.ressonancia->id, "assalto");
  EXPECT_EQ(b.talento, "sede");
  // No fourth action was chosen here, so rule set 200 gives "s3".
  EXPECT_EQ(b.quarta, "s3");

  const Heroi& c = *p->herois[2];
  EXPECT_TRUE(c.bot);
  EXPECT_EQ(c.dificuldade, 3);
  // Bots spend their level-up points by themselves; the human above does not.
  EXPECT_TRUE(c.autoEvoluir);

  // Without tactical rules there is no fourth action; without rule set 200 it is the spell.
  EXPECT_FALSE(apoio::partida("classica", r)->herois[0]->quarta);
  EXPECT_EQ(apoio::partida("classica", r, {.taticas = true})->herois[1]->quarta, "spell");
  EXPECT_EQ(taticas::quartaAcao(std::nullopt, true), "s3");
  // "s3" is not available without rule set 200, so even an explicit choice turns into the spell.
  EXPECT_EQ(taticas::quartaAcao("s3", false), "spell");
}

TEST(PartidaConstrucao, TimeForaDoRosterRecusado) {
  std::vector<JogadorCfg> r = apoio::roster(1, 1);
  // Only teams 0 and 1 exist. The constructor throws, so no match with such a player comes into
  // being.
  r[1].time = 2;
  EXPECT_THROW(apoio::partida("classica", r), std::invalid_argument);
}

TEST(PartidaConstrucao, SementeEOrdemDasSentinelas) {
  // Seed 1 draws 270369, 67634689 and 2647435461: swaps (3, 1), (2, 1), (1, 1).
  const auto p1 = apoio::partida("classica", apoio::roster(1, 1), {}, 1);
  // From {0, 1, 2, 3}, swapping places 3 and 1 gives {0, 3, 2, 1}, then 2 and 1 gives {0, 2, 3,
  // 1}; the last swap changes nothing. Each partner is the draw's remainder: 270369 % 4 = 1.
  EXPECT_EQ(p1->ordemSentinelas, (std::vector<int>{0, 2, 3, 1}));
  // The shuffle takes nothing from the match's generator.
  EXPECT_EQ(p1->sorteio.estado, 1u);
  EXPECT_EQ(p1->proximaSentinela(), 0);
  p1->sentinelasSurgidas = 5;
  // A count beyond the four entries still finds one inside the list, here the entry at index 1.
  EXPECT_EQ(p1->proximaSentinela(), 2);
  p1->abatesSentinela = {3, 0};
  EXPECT_FALSE(p1->anciaLiberada());
  // Four kills by one team open the last stage; three did not. From then on the next sentinel is
  // 4, which is not among the shuffled values 0 to 3.
  p1->abatesSentinela = {0, 4};
  EXPECT_TRUE(p1->anciaLiberada());
  EXPECT_EQ(p1->proximaSentinela(), 4);

  // Only the low 32 bits of the seed count, so 1 and 0x100000001 give the same match, and seed 0
  // acts as 0x9E3779B9. The 7 is written as int64_t because shifting a 32-bit int by 32 is
  // undefined.
  const std::pair<int64_t, int64_t> iguais[] = {{0, 0x9E3779B9}, {1, 0x100000001}, {12345, 12345 + (int64_t{7} << 32)}};
  for (const auto& [a, b] : iguais) {
    const auto pa = apoio::partida("classica", apoio::roster(1, 1), {}, a);
    const auto pb = apoio::partida("classica", apoio::roster(1, 1), {}, b);
    EXPECT_EQ(pa->sorteio.estado, pb->sorteio.estado);
    EXPECT_EQ(pa->ordemSentinelas, pb->ordemSentinelas);
  }
}

TEST(PartidaConstrucao, NovoIdEHeroiDoSlot) {
  std::vector<JogadorCfg> r = apoio::roster(1, 1);
  r[0].slot = 7;
  r[1].slot = 7;  // a repeated slot addresses the first hero
  const auto p = apoio::partida("classica", r);
  EXPECT_EQ(p->heroiDoSlot(7), p->herois[0]);
  // Slot 1 was overwritten with 7 above, so no hero answers to it and the lookup gives null.
  EXPECT_EQ(p->heroiDoSlot(1), nullptr);
  const int proximo = p->proximoId;
  // novoId returns the current counter and then advances it, so two calls never give the same id.
  EXPECT_EQ(p->novoId(), proximo);
  EXPECT_EQ(p->novoId(), proximo + 1);
}

}  // namespace
