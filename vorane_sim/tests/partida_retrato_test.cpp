/*
 * Checks the JSON that a match sends out: the snapshot for one player, the state of the player's
 * own hero, the scoreboard, the final result and the events for a team. The tests write times,
 * positions and statistics straight into a Partida and then compare the output, mostly without
 * running a step, so the expected numbers follow from the values set above them. Times in the
 * match are absolute seconds and leave as milliseconds, either remaining or elapsed, which is why
 * tempo is set first. Snapshots also depend on what a team sees, so visibility has to be computed
 * after the units are placed.
 */
#include "retrato.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "partida.hpp"
#include "partida_apoio.hpp"

namespace {

using apoio::Regras;

// Compares the exact text: key order and integer/real forms included.
void esperarJson(const Json& obtido, const std::string& esperado) { EXPECT_EQ(obtido.dump(), Json::parse(esperado).dump()); }

// Fills only the four fields that the expected texts depend on; the rest of JogadorCfg keeps its
// defaults.
JogadorCfg jogador(int slot, int time, const char* heroi, const char* nome) {
  JogadorCfg j;
  j.slot = slot;
  j.time = time;
  j.heroi = heroi;
  j.nome = nome;
  return j;
}

// Creates a unit and enters it in p.unidades, the list that makes it part of the match. The
// reference returned lets the test change the unit afterwards, and the ids in the expected text
// follow the order of these calls.
template <class T, class... A>
T& juntarRetrato(Partida& p, A&&... argumentos) {
  T& u = p._criar<T>(std::forward<A>(argumentos)...);
  p.unidades.push_back(&u);
  return u;
}

// The bridge without towers, camps or bushes: two cores (ids 1, 2) and two heroes (3, 4), then
// crafted units. The viewer is slot 0 on team 0.
TEST(Retrato, RetratoCompleto) {
  // A local copy, so emptying its lists does not touch the arena definition that other tests use.
  ArenaDef arena = arenas::arenaPorId("ponte");
  arena.torres.clear();
  arena.acampamentos.clear();
  arena.arbustos.clear();
  // The factors come back in the snapshot: the weapon adjustment appears under custos_armas as
  // garra_rubra, and the 0.9 shortens the skill cooldowns in cdt but not the 90000 of the spell.
  const Balanceamento bal = Balanceamento::deJson(
      {{"revisao", 7}, {"custo_itens", 1.1}, {"skill_recarga", 0.9}, {"ajustes", {{"arma_garra_rubra_custo", 1.2}}}});
  Partida p(arena, false, bal, {jogador(0, 0, "aegis", "Ana"), jogador(1, 1, "mirel", "Bia")}, "ponte", false, false,
            false, 1, false);
  p.tempo = 100;
  p.tick = 1500;
  // Only team 1 is strengthened at time 100, which puts the 2048 bit into the state of its hero
  // and creeps but not of its core.
  p.fortalecidoAte = {0, 110};

  Torre& n1 = *p.nucleos[1];
  // Life is rounded up, so 4321.2 is sent as 4322. The hit half a second ago becomes an age of
  // 500, and its direction is sent in thousandths: 600 and -800.
  n1.vida = 4321.2;
  n1.atingidoEm = 99.5;
  n1.golpeDx = 0.6;
  n1.golpeDy = -0.8;

  Heroi& a = *p.herois[0];
  // Positions go to the nearest whole number with halves upward: 1000.4 gives 1000 and 1100.5
  // gives 1101. Maximum life is rounded the same way, but current life goes up, from 1234.01 to
  // 1235.
  a.x = 1000.4;
  a.y = 1100.5;
  a.vidaMax = 2500.4;
  a.vida = 1234.01;
  a.escudo = 150.5;
  a.escudoAte = 101;
  a.skin = 2;
  a.nivel = 4;
  a.olhar(-1, 0);
  // The cast 0.3 s ago decides the animation, code 4 with age 300 of 700, although the hero also
  // took a step more recently.
  a.lancouEm = 99.7;
  a.ultimaSkill = "s2";
  a.ultimoPasso = 99.9;
  a.lentoAte = 100.5;
  a.auto_ = true;
  a.buffs.push_back({.nome = "furia", .ate = 130});
  a.curaReduzidaAte = 102.25;
  a.ultimaSeq = 42;
  // Gold is cut and not rounded, so 1234.9 shows as 1234 and never as gold the hero does not have
  // yet. Experience is cut too, 100.7 to 100, while the 33.6 of memoria is rounded to 34.
  a.ouro = 1234.9;
  a.memoria = 33.6;
  a.memoriaAte = 105;
  a.xp = 100.7;
  // A cooldown is sent as the time left and never below zero: 103.5 gives 3500, while 90, already
  // past, and 100, ending right now, both give 0.
  a.recargas["s1"] = 103.5;
  a.recargas["s2"] = 90;
  a.recargas["ult"] = 100;
  a.recargas["spell"] = 150;
  a.ranks["s1"] = 2;
  a.ranks["s2"] = 1;
  // Multiplies with the 0.9 of the balance: the ultimate's 48000 becomes 48000 * 0.9 * 0.9 =
  // 38880. The second rank of s1 first brings its 12000 down to 11400, which gives 9234.
  a.reducaoRecarga = 0.1;
  // An id that is no known item must pass through to the "it" list unchanged and not make the
  // snapshot fail.
  a.itens = {"fio_cobre", "item_inexistente"};
  a.velocidade = 330.5;
  // These feed "st", where ratios are sent as percentages: 0.85 attack speed is 85 and 0.05 life
  // steal is 5. The others are rounded to whole numbers, so 20.5 becomes 21 and 8.65 becomes 9.
  a.ataque = 150.4;
  a.poder = 20.5;
  a.armadura = 30;
  a.resistencia = 25.5;
  a.velAtaque = 0.85;
  a.critico = 0.25;
  a.rouboVida = 0.05;
  a.regeneracao = 8.65;
  a.abatesTropas = 17;
  a.abates = 2;
  a.mortes = 1;
  a.assistencias = 3;

  Heroi& b = *p.herois[1];
  b.x = 1500;
  b.y = 1100;
  b.vidaMax = 2000;
  b.vida = 2000;
  b.velAtaque = 2.5;
  b.ultimoAtaque = 99.8;
  b.atordoadoAte = 100.1;
  b.presoAte = 100.2;

  Tropa& c = juntarRetrato<Tropa>(p, p.novoId(), 2, 1, "meio", std::vector<double>{}, 1400.5, 999.5, 20.0);
  c.vidaMax = 300;
  // Because life is rounded up, a creep with 0.2 left still shows 1 and does not look dead while
  // it lives.
  c.vida = 0.2;
  c.ultimoPasso = 99.85;
  Tropa& d = juntarRetrato<Tropa>(p, p.novoId(), 1, 1, "meio", std::vector<double>{}, 1300.0, 1200.0, 20.0);
  d.vidaMax = 300;
  // Negative life is sent as 0. Dead for 0.5 s, the creep stays in the snapshot with animation 6
  // at 500 of 1200, so its death can be shown.
  d.vida = -3;
  d.vivo = false;
  d.morreuEm = 99.5;
  Tropa& e = juntarRetrato<Tropa>(p, p.novoId(), 1, 1, "meio", std::vector<double>{}, 1300.0, 1200.0, 20.0);
  e.vivo = false;
  e.morreuEm = 98.7;  // more than 1.2 s ago: gone
  Tropa& f = juntarRetrato<Tropa>(p, p.novoId(), 1, 1, "meio", std::vector<double>{}, 4000.0, 300.0, 20.0);
  f.vivo = false;
  f.morreuEm = 99.7;  // recent, but where team 0 sees nothing
  juntarRetrato<Tropa>(p, p.novoId(), 1, 1, "meio", std::vector<double>{}, 3000.0, 1100.0, 20.0);  // alive, unseen
  Fera& m = juntarRetrato<Fera>(p, p.novoId(), 7, "fluxo_1", 1, 1200.0, 900.0, 40.0);
  m.vidaMax = 1500;
  m.vida = 1500;

  // The two effects at (4000, 300) lie where team 0 sees nothing. The one of team 1 is held back,
  // while the one with team -1 goes to everybody; fx_time lists the teams in the order of the
  // effects sent.
  p.fx = {
      {"vg", 1000, 1100, 0, {3, 1450, 1100}},
      {"d", 1500, 1100, 1, {4, 123.6, 1, 4}},
      {"d", 4000, 300, 1, {8, 50, 0, 8}},
      {"T", 4000, 300, -1, {2}},
      {"s", 1000, 1100, 0, {3, 2, -70.7, 70.7}},
  };
  // No step runs in this test, so visibility is computed by hand, and only now that the units
  // stand in their places.
  p._visao();

  esperarJson(retrato::retratoPara(p, 0), R"({
    "t": "s", "k": 1500, "tm": 100000, "a": 42,
    "u": [
      [1, 5, 0, 580, 1100, 5000, 5000, 1, 0, 9, 0, 0, 100000, 0, 199000, 0, 0, 0],
      [2, 5, 1, 4620, 1100, 4322, 5000, 1, 0, 9, 0, 0, 100000, 0, 500, 600, -800, 0],
      [3, 0, 0, 1000, 1101, 1235, 2500, -1, 8745, 0, 4, 151, 0, 2, 4, 4, 300, 700, 199000, 0, 0, 2250],
      [4, 0, 1, 1500, 1100, 2000, 2000, 1, 6150, 1, 1, 0, 1, 0, 0, 2, 200, 360, 199000, 0, 0, 0],
      [5, 2, 1, 1401, 1000, 1, 300, 1, 2049, 0, 0, 1, 100000, 0, 199000, 0, 0, 0],
      [6, 1, 1, 1300, 1200, 0, 300, 1, 2048, 0, 0, 6, 500, 1200, 199000, 0, 0, 0],
      [10, 7, 2, 1200, 900, 1500, 1500, 1, 0, 1, 0, 0, 100000, 0, 199000, 0, 0, 0]
    ],
    "fx": [["vg", 3, 1450, 1100], ["d", 4, 124, 1, 4], ["T", 2], ["s", 3, 2, -71, 71]],
    "fx_time": [0, 1, -1, 0],
    "eu": {
      "ouro": 1234, "evolucao": true, "arvore": false, "r191": false, "loja_aqui": true,
      "custo_itens": 1.1, "custos_armas": {"garra_rubra": 1.2}, "bal_rev": 7,
      "memoria": 34, "memoria_ms": 5000, "xp": [100, 312], "nv": 4,
      "cd": {"s1": 3500, "s2": 0, "ult": 0, "spell": 50000},
      "cdt": {"s1": 9234, "s2": 10530, "ult": 38880, "spell": 90000},
      "rk": {"s1": 2, "s2": 1, "ult": 0},
      "it": ["fio_cobre", "item_inexistente"], "buf": [["furia", 30000]],
      "morto_ms": 0, "retorno_ms": 0, "vel": 331,
      "st": [150, 21, 30, 26, 85, 25, 10, 5, 2500, 9],
      "spell": "egide", "cs": 17, "kda": [2, 1, 3], "auto": true
    }
  })");

  // Team 1's view: its own dead creeps within 1.2 s, the enemy hero it sees, the neutral camp
  // monster it does not see; effects of team 0 only where team 1 sees.
  const Json s1 = retrato::retratoPara(p, 1);
  std::vector<int> ids;
  for (const Json& u : s1["u"]) ids.push_back(u[0].get<int>());
  // Only id 7, dead for 1.3 s, is left out. Ids 8 and 9, which team 0 did not receive, are here
  // because they belong to team 1.
  EXPECT_EQ(ids, (std::vector<int>{1, 2, 3, 4, 5, 6, 8, 9, 10}));
  EXPECT_EQ(s1["fx_time"], Json::array({0, 1, 1, -1, 0}));
  // No hero has slot 5, and the answer is then a null value instead of a snapshot.
  EXPECT_EQ(retrato::retratoPara(p, 5), Json());
}

TEST(Retrato, EstadoDoHeroiComTodasAsRegras) {
  auto p = apoio::partida("ponte_caos", apoio::roster(1, 1), {.r200 = true, .r205 = true, .taticas = true, .arvore = true});
  p->tempo = 400;
  // A heal is ready once its time has come, the current moment included: at 400 only the one set
  // to 500 is reported as false.
  p->curasPonte = {75, 500, 400, 399.9};
  p->sentinelasSurgidas = 1;
  p->pilhas = {{{1, 0, 0, 2}, {0, 0, 0, 0}}};
  p->almas = {-1, 2};
  p->abatesSentinela = {3, 0};
  // Stops the test here if the arena has another number of inhibitors, because the lines below
  // index the second one.
  ASSERT_EQ(p->inibidores.size(), 2u);
  p->inibidores[1]->vivo = false;
  p->inibidores[1]->renasceEm = 520;
  Acampamento& farol = p->acampamentos[0];
  Fera& viva = p->_criar<Fera>(p->novoId(), 8, "farol_da_ponte", 3, 3000.0, 1200.0, 60.0);
  Fera& morta = p->_criar<Fera>(p->novoId(), 8, "farol_da_ponte", 0, 3000.0, 1200.0, 60.0);
  morta.vivo = false;
  // One living monster is enough for the camp to count as alive with no wait, even behind a dead
  // one in the list. Only the living one's 3 appears under "atuais".
  farol.feras = {&morta, &viva};
  // Only the first ward reaches this hero, with 30000 ms left and 1000.5 rounded to 1001; the
  // other side's ward is not revealed.
  p->vigias = {{0, 0, 1000.5, 1200, 430}, {1, 1, 5000, 1200, 440}};

  Heroi& h = *p->herois[0];
  h.ouro = 500;
  h.xp = 12.99;
  h.frasco = Frasco::guarda;
  h.frascoAte = 410.5;
  h.recargas["s3"] = 401;
  h.recargas["ativo"] = 400.25;
  // An item's own cooldown is not sent in "cd" but in "atv", by position in the inventory: item 0
  // has 30000 left of 60000. The orbe_gelido at position 2 is ready, and fio_cobre has no entry.
  h.recargas["at_garra_rubra"] = 430;
  h.ranks["s3"] = 1;
  h.pontos = 2;
  h.anciaAte = 450;
  h.vigiasCargas = 1;
  // With one charge the clock runs, 450 - 400 giving 50000 ms. It stops mattering at two charges,
  // as the end of this test shows.
  h.vigiaRecargaAte = 450;
  h.itens = {"garra_rubra", "fio_cobre", "orbe_gelido"};
  h.retornoAte = 403;
  // The statistics are written by hand and not recomputed afterwards, so "st" does not depend on
  // the hero or item tables.
  h.ataque = 100;
  h.poder = 0;
  h.armadura = 20;
  h.resistencia = 10;
  h.velAtaque = 1;
  h.critico = 0;
  h.reducaoRecarga = 0;
  h.rouboVida = 0;
  h.vidaMax = 1800;
  h.regeneracao = 7;
  h.velocidade = 262;

  esperarJson(retrato::estadoDoHeroi(*p, h), R"({
    "ouro": 500, "evolucao": true, "arvore": true, "r191": false, "loja_aqui": false,
    "cura_ponte": [true, false, true, true],
    "custo_itens": 1.0,
    "memoria": 0, "memoria_ms": 0, "xp": [12, 254], "nv": 3,
    "quarta": "s3", "frasco": "frasco_guarda", "frasco_ms": 10500, "frasco_preco": 120, "beneficio_ms": 0,
    "cd": {"s1": 0, "s2": 0, "ult": 0, "spell": 0, "s3": 1000, "ativo": 250},
    "cdt": {"s1": 12000, "s2": 13000, "ult": 48000, "s3": 11000, "spell": 90000},
    "rk": {"s1": 1, "s2": 0, "ult": 0, "s3": 1},
    "r200": true, "r205": true,
    "sentinela205": {"proxima": 2, "atuais": [3], "pilhas": [[1, 0, 0, 2], [0, 0, 0, 0]], "almas": [-1, 2],
                     "abates": [3, 0], "ancia_ms": 50000},
    "inibidores": [[5, 0, "meio", 959, 1200, true, 0], [6, 1, "meio", 5041, 1200, false, 120000]],
    "pts": 2, "evo": ["s1", "s2", "s3"], "auto_ev": false,
    "obj": [["sentinela", 3000, 1200, true, 0]],
    "vg_c": 1, "vg_ms": 50000, "vg": [[1001, 1200, 30000]],
    "atv": [[0, 30000, 60000], [2, 0, 60000]],
    "it": ["garra_rubra", "fio_cobre", "orbe_gelido"], "buf": [],
    "morto_ms": 0, "retorno_ms": 3000, "vel": 262,
    "st": [100, 0, 20, 10, 100, 0, 0, 0, 1800, 7],
    "spell": "egide", "cs": 0, "kda": [0, 0, 0], "auto": false
  })");

  // A camp whose monsters are all dead reports the time of its next spawn.
  viva.vivo = false;
  farol.renasceEm = 410;
  EXPECT_EQ(retrato::estadoDoHeroi(*p, h)["obj"], Json::parse(R"([["sentinela", 3000, 1200, false, 10000]])"));
  // Dead, the hero may shop on the chaos bridge and sees its respawn time; two charges: no clock.
  h.vivo = false;
  // The time left is 412.5 - 400, sent as 12500 ms.
  h.renasceEm = 412.5;
  h.vigiasCargas = 2;
  const Json eu = retrato::estadoDoHeroi(*p, h);
  EXPECT_EQ(eu["loja_aqui"], true);
  EXPECT_EQ(eu["morto_ms"], 12500);
  EXPECT_EQ(eu["vg_ms"], 0);
}

// Fields of rules that are switched off must be absent altogether, not null or zero, so a reader
// can tell from their presence which rules apply.
TEST(Retrato, SemRegras200) {
  auto p = apoio::partida("classica", apoio::roster(1, 1));
  const Json eu = retrato::estadoDoHeroi(*p, *p->herois[0]);
  for (const char* chave : {"r200", "r205", "pts", "evo", "auto_ev", "obj", "vg_c", "vg_ms", "vg", "atv", "quarta",
                            "frasco", "cura_ponte", "custos_armas", "bal_rev", "sentinela205", "inibidores"})
    EXPECT_FALSE(eu.contains(chave)) << chave;
  for (const char* chave : {"cd", "cdt", "rk"}) EXPECT_FALSE(eu[chave].contains("s3")) << chave;
  EXPECT_FALSE(eu["cd"].contains("ativo"));
  // The text is compared because a numeric comparison would not tell 1.0 from 1.
  EXPECT_EQ(eu["custo_itens"].dump(), "1.0");

  // Without item cost rules the multiplier is the integer 1.
  auto q = apoio::partida("classica", apoio::roster(1, 1), {.opcoes = {.evolucao = false}});
  EXPECT_EQ(retrato::estadoDoHeroi(*q, *q->herois[0])["custo_itens"].dump(), "1");
  EXPECT_FALSE(retrato::retratoPara(*q, 0).contains("captura"));
}

// Each row sets the time of the last cast and of the last attack against a clock of 10, with -9
// standing for long ago. The third skill has its own code 7 only under r200; without it the code
// is 5, the same as for the ultimate.
TEST(Retrato, CodigosDeAnimacao) {
  struct Caso {
    bool r200;
    const char* skill;
    double lancou, atacou, velAtaque;
    int codigo, idade, duracao;
  };
  const Caso casos[] = {
      {true, "s3", 9.7, -9, 1, 7, 300, 700},   {false, "s3", 9.7, -9, 1, 5, 300, 700},
      {true, "ult", 9.7, -9, 1, 5, 300, 700},  {true, "s1", 9.5, -9, 1, 3, 500, 700},
      {true, "s1", 9.2, -9, 1, 0, 10000, 0},   // 0.8 s old: over
      {true, "", -9, 9.8, 2.5, 2, 200, 360},   {true, "", -9, 9.8, 0.4, 2, 200, 600},
      {true, "", -9, 9.5, 2.5, 0, 10000, 0},
  };
  // Attack length follows attack speed only up to a limit: 2.5 gives 360 ms, but 0.4 gives 600 and
  // not the 2250 of an inverse proportion. An attack 0.5 s old at speed 2.5 is therefore over,
  // which leaves code 0.
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.skill) + " " + std::to_string(c.atacou));
    auto p = apoio::partida("ponte", apoio::roster(1, 1), {.r200 = c.r200});
    p->tempo = 10;
    Heroi& h = *p->herois[0];
    h.lancouEm = c.lancou;
    h.ultimaSkill = c.skill;
    h.ultimoAtaque = c.atacou;
    h.velAtaque = c.velAtaque;
    const Json u = retrato::codificarUnidade(*p, h);
    // Checked with ASSERT so that the indexing below never runs on a shorter row.
    ASSERT_EQ(u.size(), 22u);
    EXPECT_EQ(u[15], c.codigo);
    EXPECT_EQ(u[16], c.idade);
    EXPECT_EQ(u[17], c.duracao);
  }
  // Moving, and dead; other units carry 18 numbers.
  auto p = apoio::partida("ponte", apoio::roster(1, 1));
  p->tempo = 10;
  Torre& t = *p->torres[0];
  t.ultimoPasso = 9.9;
  Json u = retrato::codificarUnidade(*p, t);
  ASSERT_EQ(u.size(), 18u);
  EXPECT_EQ(u[10], 0);  // direction
  EXPECT_EQ(u[11], 1);
  EXPECT_EQ(u[12], 10000);
  t.vivo = false;
  // Death outranks the step taken at 9.9: the code turns from 1 to 6 and the age counts from the
  // death, one second ago.
  t.morreuEm = 9;
  u = retrato::codificarUnidade(*p, t);
  EXPECT_EQ(u[11], 6);
  EXPECT_EQ(u[12], 1000);
  EXPECT_EQ(u[13], 1200);
  // Ages are clamped to 999999 ms.
  p->tempo = 2000;
  EXPECT_EQ(retrato::codificarUnidade(*p, t)[14], 999999);
}

TEST(Retrato, BitsDeEstado) {
  auto p = apoio::partida("classica", apoio::roster(2, 1), {.r200 = true});
  p->tempo = 50;
  Heroi& h = *p->herois[0];
  // Evaluates the state anew at each call, so the test can change one field at a time and see
  // which bits come and go.
  const auto bits = [&](const Unidade& u) { return retrato::_estado(*p, u); };
  EXPECT_EQ(bits(h), 0);
  h.empurradoAte = 50.1;
  EXPECT_EQ(bits(h), 4);
  h.empurradoAte = 50;  // every timer is tested strictly
  h.estaseAte = 51;
  EXPECT_EQ(bits(h), 4096);
  h.estaseAte = 0;
  // An index of 0 or more means the hero stands in a bush, and -1 means none, so 0 must not be
  // taken for "no bush".
  h.arbusto = 0;
  h.escudo = 10;
  h.escudoAte = 49;  // shield over
  EXPECT_EQ(bits(h), 16);
  h.arbusto = -1;
  h.retornoAte = 40;  // any recall under way
  h.investidaAte = 51;
  h.buffs = {{.nome = "fluxo", .ate = 60}};
  EXPECT_EQ(bits(h), 64 | 256 | 1024);
  h.retornoAte = 0;
  h.investidaAte = 0;
  h.buffs.clear();
  h.bot = true;
  h.auto_ = true;  // a bot's autopilot bit is never set
  EXPECT_EQ(bits(h), 0);
  // Team 0 is strengthened until 60 with the clock at 50. The hero gets the bit, while the core of
  // the same team shows only its own 128.
  p->fortalecidoAte = {60, 0};
  EXPECT_EQ(bits(h), 2048);
  EXPECT_EQ(bits(*p->nucleos[0]), 128);  // structures never get the colossus bit
  // Only outer towers can be attacked at first.
  int trancadas = 0;
  // Bit 128 marks a structure that cannot be attacked yet, so this counts the towers still
  // protected by others.
  for (const Torre* t : p->torres) trancadas += (bits(*t) & 128) ? 1 : 0;
  EXPECT_EQ(trancadas, 12);
}

TEST(Retrato, EstruturasSempreNoRetrato) {
  auto p = apoio::partida("classica", apoio::roster(1, 1), {.r200 = true, .r205 = true});
  p->torres[3]->vivo = false;
  // Some 500 s in the past, far beyond the 1.2 s after which a dead creep vanishes, yet the tower
  // must stay listed.
  p->torres[3]->morreuEm = -500;
  p->inibidores[4]->vivo = false;
  p->passo();
  const Json s = retrato::retratoPara(*p, 0);
  // Structures of both teams, dead or alive, and the two heroes (each in sight of its own team).
  EXPECT_EQ(s["u"].size(), p->torres.size() + p->inibidores.size() + 2 + 1);
  // The towers come first and in their own order, so row 3 is torres[3]; its animation code 6
  // tells that it is down.
  const Json u3 = s["u"][3];
  EXPECT_EQ(u3[0], p->torres[3]->id);
  EXPECT_EQ(u3[11], 6);
}

// First the untouched match, to fix the full set of keys and their order, then changed values. The
// scoreboard takes no viewer, so it hides nothing of either team.
TEST(Retrato, Placar) {
  auto p = apoio::partida("ponte", {jogador(0, 0, "aegis", "j0"), jogador(1, 1, "torvak", "j1")});
  esperarJson(retrato::placar(*p), R"({"t": "placar", "tm": 0, "k": [0, 0], "torres": [0, 0], "ouro": [0, 0],
    "zelv": [0, 0], "jogadores": [
    {"slot": 0, "time": 0, "nome": "j0", "heroi": "aegis", "bot": false, "auto": false, "k": 0, "d": 0, "a": 0,
     "nv": 1, "it": [], "cs": 0, "vivo": true, "renasce_ms": 0, "spell": "egide"},
    {"slot": 1, "time": 1, "nome": "j1", "heroi": "torvak", "bot": false, "auto": false, "k": 0, "d": 0, "a": 0,
     "nv": 1, "it": [], "cs": 0, "vivo": true, "renasce_ms": 0, "spell": "arrancada"}]})");

  p->tempo = 61.5;
  p->abatesTime = {2, 1};
  p->torresDerrubadas = {1, 0};
  p->fortalecidoAte = {0, 100};
  Heroi& a = *p->herois[0];
  Heroi& b = *p->herois[1];
  // Team gold is rounded to the nearest whole number: 1000.4 and 999.5 both show as 1000.
  a.ouroTotal = 1000.4;
  b.ouroTotal = 999.5;
  a.abates = 2;
  a.assistencias = 1;
  a.nivel = 5;
  a.itens = {"fio_cobre"};
  a.abatesTropas = 12;
  a.auto_ = true;
  b.vivo = false;
  b.renasceEm = 70;
  b.mortes = 2;
  b.bot = true;
  const Json pl = retrato::placar(*p);
  EXPECT_EQ(pl["tm"], 61500);
  EXPECT_EQ(pl["k"], Json::array({2, 1}));
  EXPECT_EQ(pl["torres"], Json::array({1, 0}));
  EXPECT_EQ(pl["ouro"], Json::array({1000, 1000}));
  // Team 1 has 100 - 61.5 seconds left, 38500 ms; team 0 never had the effect and shows 0 instead
  // of a negative time.
  EXPECT_EQ(pl["zelv"], Json::array({0, 38500}));
  esperarJson(pl["jogadores"][0], R"({"slot": 0, "time": 0, "nome": "j0", "heroi": "aegis", "bot": false,
    "auto": true, "k": 2, "d": 0, "a": 1, "nv": 5, "it": ["fio_cobre"], "cs": 12, "vivo": true, "renasce_ms": 0,
    "spell": "egide"})");
  EXPECT_EQ(pl["jogadores"][1]["vivo"], false);
  EXPECT_EQ(pl["jogadores"][1]["renasce_ms"], 8500);
  EXPECT_EQ(pl["jogadores"][1]["bot"], true);
  // Respawn time passed, not yet respawned.
  p->tempo = 70.5;
  EXPECT_EQ(retrato::placar(*p)["jogadores"][1]["renasce_ms"], 0);
  EXPECT_EQ(retrato::placar(*p)["jogadores"][1]["vivo"], false);
}

TEST(Retrato, Resultado) {
  auto p = apoio::partida("ponte", {jogador(0, 0, "aegis", "Ana"), jogador(1, 0, "mirel", "Bia"),
                                    jogador(2, 1, "torvak", "Caio"), jogador(3, 1, "aegis", "Davi")});
  Heroi& a = *p->herois[0];
  Heroi& b = *p->herois[1];
  Heroi& c = *p->herois[2];
  Heroi& d = *p->herois[3];
  // Each hero gets a different contribution, so that the ratings differ inside both teams and a
  // best player can be named on each side.
  a.cura = 4000;
  b.danoTorres = 4000;
  c.danoRecebido = 12000;
  d.assistencias = 1;
  a.ouroTotal = 2345.5;
  a.danoHerois = 0.4;
  d.bot = true;
  d.itens = {"fio_cobre"};
  d.nivel = 7;
  d.abatesTropas = 40;

  // Before the end: no winner and no best players.
  const Json antes = retrato::resultado(*p);
  EXPECT_EQ(antes["vencedor"], Json());
  EXPECT_EQ(antes["fim"], "");
  // Without a winner there is no losing side either, so both marks must be false for everyone,
  // whatever the ratings are.
  for (const Json& j : antes["jogadores"]) EXPECT_FALSE(j["mvp"] || j["mvp_derrota"]);

  p->tempo = 1080.03;
  // With team 0 as winner, its best rating, 8.2, earns "mvp", and the best of the losing team,
  // 7.7, earns "mvp_derrota". A bot can be chosen, as slot 3 shows.
  p->vencedor = 0;
  p->motivoFim = "tempo";
  esperarJson(retrato::resultado(*p), R"({"vencedor": 0, "fim": "tempo", "duracao_s": 1080, "versao_sim": "2.0.5",
    "jogadores": [
      {"slot": 0, "time": 0, "conta": null, "nome": "Ana", "bot": false, "heroi": "aegis", "k": 0, "d": 0, "a": 0,
       "ouro": 2346, "nivel": 1, "dano_herois": 0, "dano_torres": 0, "dano_recebido": 0, "cura": 4000,
       "abates_tropas": 0, "itens": [], "mvp": true, "mvp_derrota": false, "nota": 8.2, "desconectado_s": 0,
       "abandonou": false},
      {"slot": 1, "time": 0, "conta": null, "nome": "Bia", "bot": false, "heroi": "mirel", "k": 0, "d": 0, "a": 0,
       "ouro": 0, "nivel": 1, "dano_herois": 0, "dano_torres": 4000, "dano_recebido": 0, "cura": 0,
       "abates_tropas": 0, "itens": [], "mvp": false, "mvp_derrota": false, "nota": 6.5, "desconectado_s": 0,
       "abandonou": false},
      {"slot": 2, "time": 1, "conta": null, "nome": "Caio", "bot": false, "heroi": "torvak", "k": 0, "d": 0, "a": 0,
       "ouro": 0, "nivel": 1, "dano_herois": 0, "dano_torres": 0, "dano_recebido": 12000, "cura": 0,
       "abates_tropas": 0, "itens": [], "mvp": false, "mvp_derrota": false, "nota": 5.0, "desconectado_s": 0,
       "abandonou": false},
      {"slot": 3, "time": 1, "conta": null, "nome": "Davi", "bot": true, "heroi": "aegis", "k": 0, "d": 0, "a": 1,
       "ouro": 0, "nivel": 7, "dano_herois": 0, "dano_torres": 0, "dano_recebido": 0, "cura": 0,
       "abates_tropas": 40, "itens": ["fio_cobre"], "mvp": false, "mvp_derrota": true, "nota": 7.7,
       "desconectado_s": 0, "abandonou": false}
    ]})");

  // Equal ratings: the earlier hero of the roster is the best player.
  a.danoHerois = 0;
  a.ouroTotal = 0;
  const Json empate = retrato::resultado(*p);
  EXPECT_EQ(empate["jogadores"][0]["nota"].dump(), "6.5");
  EXPECT_EQ(empate["jogadores"][0]["mvp"], true);
  EXPECT_EQ(empate["jogadores"][1]["mvp"], false);

  // The "fim" message is the result behind the kind.
  const Json fim = retrato::mensagemFim(*p);
  EXPECT_EQ(fim.begin().key(), "t");
  EXPECT_EQ(fim["t"], "fim");
  // The copy without its kind must give the same text as the result, order of the keys included.
  Json semTipo = fim;
  semTipo.erase("t");
  EXPECT_EQ(semTipo.dump(), empate.dump());
}

TEST(Retrato, EventosPorTime) {
  auto p = apoio::partida("ponte", apoio::roster(1, 1));
  // With no events there is no message at all, rather than one with an empty list.
  EXPECT_FALSE(retrato::eventosPara(*p, 0));
  p->eventos = {Json::array({"sinal", 1, 1, "ok", 5, 5}), Json::array({"compra", 0, "fio_cobre"}),
                Json::array({"sinal", 0, 0, "perigo", 1, 2})};
  // The signal of team 1 is removed and the purchase stays; what remains keeps the order in which
  // it happened.
  esperarJson(*retrato::eventosPara(*p, 0),
              R"({"t": "ev", "l": [["compra", 0, "fio_cobre"], ["sinal", 0, 0, "perigo", 1, 2]]})");
  p->eventos = {Json::array({"sinal", 1, 1, "ok", 5, 5})};
  // If filtering leaves nothing, team 0 gets no message either, while team 1 still receives its
  // own signal.
  EXPECT_FALSE(retrato::eventosPara(*p, 0));
  EXPECT_TRUE(retrato::eventosPara(*p, 1));
}

}  // namespace
