// Creep waves (schedule, composition, formation, strength), jungle camps (monsters, bosses,
// respawn) and the return of inhibitors.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "partida.hpp"
#include "partida_apoio.hpp"

namespace {

using apoio::Regras;

// The creeps created from id `desde` on, as (team, lane) -> kinds in creation order.
std::map<std::pair<int, std::string>, std::vector<int>> tropasDesde(const Partida& p, int desde) {
  std::map<std::pair<int, std::string>, std::vector<int>> r;
  for (const Unidade* u : p.unidades) {
    // Takes `desde` from `proximoId` before a wave leaves, so creeps already on the map stay out
    // of the result. Units that are not creeps are skipped whatever their id.
    if (u->id < desde || !u->ehTropa()) continue;
    // The cast only gets past the const of the match to reach comoTropa(); nothing is changed
    // through the pointer.
    const Tropa* t = const_cast<Unidade*>(u)->comoTropa();
    r[{t->time, t->rota}].push_back(t->tipo);
  }
  return r;
}

// Steps until the next wave leaves; returns the time it left.
double proximaOnda(Partida& p) {
  // The wave counter is the only way out of the loop, so the match must be one that sends waves
  // and has not ended.
  const int antes = p.ondaNumero;
  while (p.ondaNumero == antes) p.passo();
  return p.tempo;
}

// Returns a reference into the match, so callers can knock the inhibitor down directly. It throws
// when the lane has none, which is why the tests using it turn on the rule sets.
Torre& inibidor(Partida& p, int time, const std::string& rota) {
  for (Torre* i : p.inibidores)
    if (i->time == time && i->rota == rota) return *i;
  throw std::runtime_error("no inhibitor");
}

TEST(PartidaOndas, HorarioDasOndas) {
  // The vale sends its first wave at 20 s, then one every 30 s scaled by "onda_intervalo" / 30.
  for (const auto& [intervalo, esperado] : {std::pair{30.0, 30.0}, std::pair{40.0, 40.0}}) {
    Balanceamento bal;
    bal.ondaIntervalo = intervalo;
    auto p = apoio::partida("classica", apoio::roster(1, 1), {}, 1, bal);
    for (int onda = 0; onda < 4; ++onda) {
      const double t = proximaOnda(*p);
      // With an interval of 40 the four waves are due at 20, 60, 100 and 140 s.
      const double previsto = 20 + onda * esperado;
      EXPECT_GE(t, previsto - 1e-9);
      // A wave leaves on the first step at or past its due time, so it is late by less than one
      // step. The 1e-9 above absorbs the rounding of a clock built by adding steps.
      EXPECT_LT(t - Partida::kPasso, previsto);
      // The next time is counted from the due time, not from the step that sent the wave;
      // otherwise the lateness of each wave would add up.
      EXPECT_DOUBLE_EQ(p->proximaOnda, previsto + esperado);
    }
  }
  // In "captura" neither waves nor camps ever appear.
  auto c = apoio::partida("captura", apoio::roster(1, 1));
  // 1800 steps of 1/15 s are 120 s, well past the 20 s at which the vale would have sent its first
  // wave.
  apoio::passos(*c, 15 * 120);
  EXPECT_EQ(c->ondaNumero, 0);
  for (const Unidade* u : c->unidades) EXPECT_EQ(u->tipo, 0);
}

TEST(PartidaOndas, ComposicaoPorTempoENumero) {
  struct Caso {
    const char* nome;
    double tempo;
    // The wave under test gets this number plus one: 2 gives the third wave and 5 the sixth, the
    // two cases with a siege creep, while 3 gives the fourth, which has none.
    int ondaNumeroAntes;
    std::vector<int> tipos;
  };
  const Caso casos[] = {
      {"first wave", 19.99, 0, {1, 1, 1, 2}},
      {"second wave", 49.99, 1, {1, 1, 1, 2}},
      {"third wave: siege", 79.99, 2, {1, 1, 1, 2, 3}},
      {"12:00, not third", 719.99, 3, {1, 1, 1, 1, 2, 2}},
      {"12:00, sixth", 719.99, 5, {1, 1, 1, 1, 2, 2, 3}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    auto p = apoio::partida("classica", apoio::roster(1, 1));
    p->tempo = c.tempo;
    // Half a step ahead of the clock, so the single step below crosses it and sends exactly one
    // wave. That step also carries 719.99 over 720 s, where the larger composition starts.
    p->proximaOnda = c.tempo + Partida::kPasso / 2;
    p->ondaNumero = c.ondaNumeroAntes;
    // Read before the step: the first creep created gets this id or a later one.
    const int desde = p->proximoId;
    p->passo();
    const auto por = tropasDesde(*p, desde);
    ASSERT_EQ(por.size(), 6u);  // three lanes, two teams
    for (const auto& [chave, tipos] : por) EXPECT_EQ(tipos, c.tipos) << chave.first << " " << chave.second;
  }
}

TEST(PartidaOndas, FormacaoECaminho) {
  auto p = apoio::partida("classica", apoio::roster(1, 1));
  const int desde = p->proximoId;
  p->tempo = 20;
  p->_ondas();  // creeps act in the step that creates them, so look before they move
  for (int time = 0; time < 2; ++time) {
    // A copy, so reversing it for team 1 leaves the arena's own route as it is. Both teams share
    // one list of points and walk it from opposite ends.
    std::vector<V2> rota = p->arena.rotas.at("top");
    if (time == 1) std::reverse(rota.begin(), rota.end());
    const V2 a = rota[1];
    const V2 u = (rota[2] - a).unit();
    // The path is a flat list of x, y pairs that starts at the second point of the route; the
    // first point is left out.
    std::vector<double> caminho;
    for (size_t i = 1; i < rota.size(); ++i) caminho.insert(caminho.end(), {rota[i].x, rota[i].y});
    int j = 0;
    for (Unidade* un : p->unidades) {
      Tropa* t = un->comoTropa();
      if (!t || t->id < desde || t->time != time || t->rota != "top") continue;
      // Rows of three along the lane, 40 apart, starting 60 past the second point.
      const double ao = j * 40 + 60, lado = (j % 3 - 1) * 40;
      // (u.x, u.y) points along the lane and (-u.y, u.x) across it. The four creeps stand at 60,
      // 100, 140 and 180 along, and at -40, 0, 40 and -40 across.
      EXPECT_DOUBLE_EQ(t->x, a.x + u.x * ao - u.y * lado);
      EXPECT_DOUBLE_EQ(t->y, a.y + u.y * ao + u.x * lado);
      EXPECT_EQ(t->caminho, caminho);
      EXPECT_EQ(t->passo, 0);
      ++j;
    }
    // Also makes sure the loop above really compared creeps and did not skip them all.
    EXPECT_EQ(j, 4);
  }
}

TEST(PartidaOndas, ForcaDasTropas) {
  struct Caso {
    const char* nome;
    Regras regras;
    double minuto;
    int tipo;
    bool rotaAberta, fortalecido;
    double e;      // strength factor
    double forca;  // 4 for the super creep
  };
  const Caso casos[] = {
      {"no rules, minute 10", {}, 10, 1, false, false, 1 + 2 * 0.07, 1},
      {"no rules, minute 8", {}, 8, 2, false, false, 1, 1},
      {"r200, minute 10", {.r200 = true}, 10, 1, false, false, 1 + 4 * 0.1, 1},
      {"r200, lane open", {.r200 = true}, 10, 3, true, false, (1 + 4 * 0.1) * 2, 1},
      {"r200, colossus reward", {.r200 = true}, 10, 2, false, true, 1.3 * (1 + 4 * 0.1), 1},
      {"r205, minute 10, lane open", {.r200 = true, .r205 = true}, 10, 1, true, false, 1 + 4 * 0.16, 1},
      {"r205, super creep", {.r200 = true, .r205 = true}, 10, 12, false, false, 1 + 4 * 0.16, 4},
      {"no rules, reward", {}, 5, 1, false, true, 1.3, 1},
  };
  struct Base {
    double vida, vidaM, ataque, ataqueM, alcance, armadura, ouro, ouroM, xp, raio;
  };
  const std::map<int, Base> bases = {
      {1, {520, 20, 24, 1.4, 110, 10, 38, 0.7, 34, 22}},
      {2, {380, 14, 34, 2, 420, 4, 32, 0.6, 30, 22}},
      {3, {980, 34, 60, 3.2, 480, 20, 85, 1.4, 70, 30}},
      {12, {520, 20, 24, 1.4, 125, 30, 85, 1.4, 70, 22}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    auto p = apoio::partida("classica", apoio::roster(1, 1), c.regras);
    p->tempo = c.minuto * 60;
    // The creep belongs to team 0, so it is the enemy's tower that opens the lane. Under rule set
    // 200 this doubles the strength; with 205 added it changes nothing.
    if (c.rotaAberta)  // team 1's innermost "meio" tower falls
      for (Torre* t : p->torres)
        if (t->time == 1 && t->rota == "meio" && t->nivel == 2) t->vivo = false;
    // The reward is an end time for each team, so it has to lie after the current clock to count.
    if (c.fortalecido) p->fortalecidoAte[0] = p->tempo + 1;
    Tropa& t = p->_criarTropa(c.tipo, 0, "meio", {}, 100, 200);
    const Base& b = bases.at(c.tipo);
    const double m = c.minuto;
    // For kind 1 at minute 10 without rules this is (520 + 200) * 1.14 = 820.8. The super creep at
    // the same minute has (520 + 200) * 1.64 * 4 = 4723.2.
    EXPECT_NEAR(t.vidaMax, (b.vida + b.vidaM * m) * c.e * c.forca, 1e-9);
    EXPECT_EQ(t.vida, t.vidaMax);
    EXPECT_NEAR(t.ataque, (b.ataque + b.ataqueM * m) * c.e * c.forca, 1e-9);
    EXPECT_EQ(t.alcance, b.alcance);
    EXPECT_EQ(t.armadura, b.armadura);
    // Gold grows with the minute alone. Neither the strength factor nor the super creep's 4
    // touches it, and range, armour and experience stay at their base values.
    EXPECT_NEAR(t.ouro, b.ouro + b.ouroM * m, 1e-9);
    EXPECT_EQ(t.xp, b.xp);
    EXPECT_EQ(t.raio, b.raio);
    EXPECT_EQ(t.velocidade, 235);
    EXPECT_EQ(p->unidades.back(), &t);
  }
}

TEST(PartidaOndas, SuperTropasNasRotasComInibidorCaido) {
  auto p = apoio::partida("classica", apoio::roster(1, 1), apoio::todas());
  // Inhibitors of team 1 fall, so the super creeps go to team 0, and only in those two lanes.
  inibidor(*p, 1, "top").vivo = false;
  inibidor(*p, 1, "bot").vivo = false;
  // Far in the future, so that neither inhibitor returns during the steps that lead up to the
  // wave.
  inibidor(*p, 1, "bot").renasceEm = 1e9;
  inibidor(*p, 1, "top").renasceEm = 1e9;
  const int desde = p->proximoId;
  proximaOnda(*p);
  const auto por = tropasDesde(*p, desde);
  const std::vector<int> normal{1, 1, 1, 2}, comSuper{1, 1, 1, 2, 12};
  EXPECT_EQ(por.at({0, "top"}), comSuper);
  EXPECT_EQ(por.at({0, "bot"}), comSuper);
  EXPECT_EQ(por.at({0, "meio"}), normal);
  for (const char* rota : {"top", "meio", "bot"}) EXPECT_EQ(por.at({1, rota}), normal);
  // Without rule set 205 a fallen inhibitor would not matter (there are none to fall).
}

TEST(PartidaOndas, InibidorVoltaDepoisDe240s) {
  auto p = apoio::partida("classica", apoio::roster(1, 1), apoio::todas());
  Torre& inib = inibidor(*p, 0, "meio");
  p->tempo = 600;
  inib.escudo = 50;
  inib.escudoAte = 1e9;
  p->_morrer(inib, *p->herois[1]);
  EXPECT_DOUBLE_EQ(inib.renasceEm, 840);
  // Left over on purpose and set after the death, so that _morrer cannot be what clears it. The
  // inhibitor must come back with no target, burns or hit records.
  inib.alvo = p->herois[1];
  inib.queimaduras.push_back({p->herois[1], 10, 1e9});
  inib.atingidoPorSlot[1] = 599;
  // The first step ends at about 839.97 s, still too early, and the second at about 840.03 s, the
  // first one past the return time.
  p->tempo = 840 - 1.5 * Partida::kPasso;
  p->passo();
  EXPECT_FALSE(inib.vivo);
  p->passo();
  ASSERT_TRUE(inib.vivo);
  EXPECT_EQ(inib.vida, inib.vidaMax);
  EXPECT_EQ(inib.escudo, 0);
  EXPECT_EQ(inib.alvo, nullptr);
  EXPECT_TRUE(inib.queimaduras.empty());
  EXPECT_TRUE(inib.atingidoPorSlot.empty());
  EXPECT_NE(std::find(p->eventos.begin(), p->eventos.end(), Json::array({"inibidor_renasceu", 0, "meio"})),
            p->eventos.end());
}

// The camp of that definition id.
Acampamento& camp(Partida& p, const std::string& id) {
  for (Acampamento& a : p.acampamentos)
    if (a.def->id == id) return a;
  throw std::runtime_error("no camp " + id);
}

TEST(PartidaOndas, MonstrosDosAcampamentos) {
  auto p = apoio::partida("classica", apoio::roster(1, 1));
  p->tempo = 10 * 60 - Partida::kPasso;  // the camps spawn in the step that reaches minute 10
  p->passo();
  // Read back from the clock after the step, so the expected values use the same minute as the
  // spawn, rounding included.
  const double m = p->tempo / 60;
  struct Esperado {
    const char* camp;
    size_t i;
    int tipo, variante;
    double dx, dy, raio, vida, ataque, armadura, ouro, xp, alcance;
  };
  const Esperado esperados[] = {
      {"a_top_p1", 0, 6, 0, 0, 0, 40, 1150 + 70 * m, 42 + 3 * m, 14, 62 + 1.5 * m, 72 + 3 * m, 140},
      {"a_top_p1", 1, 6, 0, 70, 50, 30, 600 + 40 * m, 25 + 2 * m, 10, 22, 28, 130},
      {"a_top_p2", 0, 6, 1, 0, 0, 44, 1350 + 80 * m, 38 + 3 * m, 18, 66 + 1.5 * m, 76 + 3 * m, 140},
      {"a_top_buff", 0, 7, 0, 0, 0, 56, 2500 + 140 * m, 62 + 4 * m, 22, 120 + 2 * m, 135 + 4 * m, 160},
      {"a_bot_buff", 0, 7, 1, 0, 0, 56, 2500 + 140 * m, 58 + 4 * m, 22, 120 + 2 * m, 135 + 4 * m, 160},
      {"sentinela", 0, 8, 0, 0, 0, 80, 5400 + 260 * m, 115 + 5 * m, 32, 130, 170, 320},
      {"colosso", 0, 9, 0, 0, 0, 100, 11500 + 420 * m, 230 + 8 * m, 50, 110, 260, 300},
  };
  for (const Esperado& e : esperados) {
    SCOPED_TRACE(std::string(e.camp) + " " + std::to_string(e.i));
    Acampamento& a = camp(*p, e.camp);
    ASSERT_GT(a.feras.size(), e.i);
    const Fera& f = *a.feras[e.i];
    EXPECT_EQ(f.tipo, e.tipo);
    // Team 2 is neither of the two sides.
    EXPECT_EQ(f.time, 2);
    EXPECT_EQ(f.variante, e.variante);
    EXPECT_EQ(f.acampamento, e.camp);
    EXPECT_EQ(f.x, a.def->x + e.dx);
    EXPECT_EQ(f.casaY, a.def->y + e.dy);
    EXPECT_EQ(f.raio, e.raio);
    EXPECT_NEAR(f.vidaMax, e.vida, 1e-9);
    EXPECT_EQ(f.vida, f.vidaMax);
    EXPECT_NEAR(f.ataque, e.ataque, 1e-9);
    EXPECT_EQ(f.armadura, e.armadura);
    // Resistance is not in the table because it follows from armour: 14 armour gives 9.8.
    EXPECT_NEAR(f.resistencia, e.armadura * 0.7, 1e-12);
    EXPECT_NEAR(f.ouro, e.ouro, 1e-9);
    EXPECT_NEAR(f.xp, e.xp, 1e-9);
    EXPECT_EQ(f.alcance, e.alcance);
    EXPECT_EQ(f.velAtaque, 0.8);
    EXPECT_EQ(f.velocidade, 260);
  }
  EXPECT_EQ(camp(*p, "a_top_p1").feras.size(), 2u);
  EXPECT_EQ(camp(*p, "sentinela").feras[0]->velProjetil, 1000);
  // Without rule set 205 the sentinel event has no variant.
  EXPECT_NE(std::find(p->eventos.begin(), p->eventos.end(), Json::array({"nasceu", "sentinela"})), p->eventos.end());
  EXPECT_NE(std::find(p->eventos.begin(), p->eventos.end(), Json::array({"nasceu", "colosso"})), p->eventos.end());
}

TEST(PartidaOndas, SentinelasNaOrdemEAAncia) {
  Balanceamento bal = Balanceamento::deJson(
      Json::parse(R"({"revisao": 1, "ajustes": {"chefe_ancia_vida": 1.2, "chefe_sentinela_vida": 0.8, "chefe_ancia_recompensa": 1.1}})"));
  auto p = apoio::partida("classica", apoio::roster(1, 1), apoio::todas(), 7, bal);
  Acampamento& a = camp(*p, "sentinela");
  std::vector<int> variantes;
  for (int k = 0; k < 5; ++k) {
    if (k == 4) p->abatesSentinela[1] = 4;  // the fifth spawn comes after one team took four
    // Jumps to the due time, so the next step is the one that brings the sentinel.
    p->tempo = a.renasceEm;
    p->passo();
    ASSERT_EQ(a.feras.size(), 1u);
    Fera& f = *a.feras[0];
    variantes.push_back(f.variante);
    EXPECT_NE(std::find(p->eventos.begin(), p->eventos.end(), Json::array({"nasceu", "sentinela", f.variante})),
              p->eventos.end());
    const double m = p->tempo / 60;
    if (k < 4) {
      EXPECT_NEAR(f.vidaMax, (5400 + 260 * m) * 0.8, 1e-6);
      EXPECT_NEAR(f.ataque, 115 + 5 * m, 1e-9);
      EXPECT_EQ(f.ouro, 130);
    } else {
      // The elder: 1.4 x health and 1.25 x attack, adjusted by its own boss name only.
      EXPECT_NEAR(f.vidaMax, (5400 + 260 * m) * 1.4 * 1.2, 1e-6);
      EXPECT_NEAR(f.ataque, (115 + 5 * m) * 1.25, 1e-9);
      EXPECT_NEAR(f.ouro, 130 * 1.1, 1e-9);
    }
    // Killed by hand, so the dead sentinel is still listed in the camp when the next step looks at
    // it. Respawning depends on no monster being alive, not on an empty list, and the new one
    // takes the old one's place.
    f.vivo = false;
    a.renasceEm = p->tempo + 150;
  }
  // The first four spawns follow the match's own order of variants; variant 4 is the elder.
  std::vector<int> esperado(p->ordemSentinelas.begin(), p->ordemSentinelas.end());
  esperado.push_back(4);
  EXPECT_EQ(variantes, esperado);
  EXPECT_EQ(p->sentinelasSurgidas, 5);
}

TEST(PartidaOndas, AcampamentoSoVoltaVazio) {
  auto p = apoio::partida("classica", apoio::roster(1, 1), {.r200 = true});
  p->tempo = 30;
  p->passo();
  Acampamento& a = camp(*p, "u_bot_p1");
  ASSERT_EQ(a.feras.size(), 2u);
  Fera* primeira = a.feras[0];
  Fera* segunda = a.feras[1];
  // One of the two monsters killed: even past its time the camp keeps the survivor.
  p->_morrer(*primeira, *p->herois[0]);
  // The time is long past, so only the survivor can hold the camp back during the next 30 steps.
  a.renasceEm = 0;
  apoio::passos(*p, 30);
  // Still at index 1: the dead monster keeps its place in the list until the whole camp has
  // fallen.
  EXPECT_EQ(a.feras[1], segunda);
  EXPECT_TRUE(segunda->vivo);
  // Both dead: the clean-up of that step sets the interval (70 s), then the camp comes back.
  p->_morrer(*segunda, *p->herois[0]);
  // Taken before the clean-up, because the interval is counted from the time of that clean-up,
  // with no step in between.
  const double morte = p->tempo;
  p->_limparMortos();
  EXPECT_DOUBLE_EQ(a.renasceEm, morte + 70);
  EXPECT_TRUE(a.feras.empty());
  const double volta = a.renasceEm;
  while (p->tempo < volta) {
    // Checked before each step, since the last step of the loop reaches the return time and fills
    // the camp again.
    EXPECT_TRUE(a.feras.empty() || !a.vivo());
    p->passo();
  }
  ASSERT_EQ(a.feras.size(), 2u);
  EXPECT_TRUE(a.vivo());
  EXPECT_NE(a.feras[0], primeira);
}

}  // namespace
