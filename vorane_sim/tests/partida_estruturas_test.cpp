// Towers and cores, creeps and monsters: a whole match of waves, the tower's target rule and
// damage ramp, the creep's target score and lane walking, the monster's leash and the colossus
// slam, and the relic.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "partida.hpp"
#include "partida_apoio.hpp"

namespace {

// The match of apoio::partidaAfastada (one hero per team); units are placed by hand and their
// step routines called directly.
struct CampoEstruturas {
  std::unique_ptr<Partida> p;
  explicit CampoEstruturas(apoio::Regras regras = {}) : p(apoio::partidaAfastada(regras)) {}
  Heroi& h(int i) { return *p->herois[static_cast<size_t>(i)]; }
  Torre& torre(int time, const std::string& rota, int nivel) {
    for (Torre* t : p->torres)
      if (t->time == time && t->rota == rota && t->nivel == nivel) return *t;
    throw std::runtime_error("no tower");
  }
  Tropa& tropa(int time, double x, double y, int tipo = 1) { return apoio::tropaVista(*p, time, x, y, tipo); }
  // The tower's step at the next moment it may shoot; the shot's projectile, or null.
  const Projetil* tiro(Torre& t) {
    p->tempo = std::max(p->tempo, t.proximoAtaque);
    const size_t antes = p->projeteis.size();
    p->fx.clear();
    p->_torre(t);
    return p->projeteis.size() > antes ? &p->projeteis.back() : nullptr;
  }
};

void colocar(Unidade& u, double x, double y) {
  u.x = x;
  u.y = y;
}

TEST(PartidaEstruturas, PartidaSemComandosAteOFim) {
  // Waves every 20 s, and cores ten times as strong, so that an inhibitor falls and stands again
  // before the first core falls.
  Balanceamento bal;
  bal.ondaIntervalo = 20;
  auto p = apoio::partida("classica", apoio::roster(5, 5), apoio::todas(), 3, bal);
  for (Torre* n : p->nucleos) n->vida = n->vidaMax *= 10;
  // Who is who, by id, for the damage effects.
  std::map<int, std::pair<int, int>> unidade;  // id -> (kind, team)
  std::map<std::string, int> golpes;           // "creep>creep", "creep>tower", "tower>creep"
  auto classe = [](int tipo) { return tipo == 4 ? "tower" : (tipo >= 1 && tipo <= 3) || tipo == 12 ? "creep" : "other"; };
  std::map<std::pair<int, std::string>, int> caidas;  // (team, lane) -> towers fallen
  std::map<std::pair<int, std::string>, double> inibidorCaiu;
  int torres = 0, inibidoresVoltaram = 0;
  std::map<std::string, double> primeiraVez;  // camp id -> time it first had monsters
  double morteBuff = -1, voltaBuff = -1;

  while (!p->vencedor) {
    // One camp is cleared by hand at 200 s, seen dead by the next step; it comes back 100 s later.
    if (morteBuff < 0 && p->tempo >= 200) {
      for (Acampamento& a : p->acampamentos)
        if (a.def->id == "a_top_buff")
          for (Fera* f : a.feras) p->_morrer(*f, *p->herois[0]);
      morteBuff = p->tempo + Partida::kPasso;
    }
    p->passo();
    const double t = p->tempo;
    for (const Unidade* u : p->unidades) unidade.try_emplace(u->id, u->tipo, u->time);
    for (const Fx& f : p->fx) {
      if (f.tipo != "d") continue;
      const auto alvo = unidade[static_cast<int>(f.dados[0])], fonte = unidade[static_cast<int>(f.dados[3])];
      if (alvo.second != fonte.second) golpes[std::string(classe(fonte.first)) + ">" + classe(alvo.first)] += 1;
    }
    for (const Json& e : p->eventos) {
      if (e[0] == "torre") {
        // Towers of a lane fall from the outside in.
        int& n = caidas[{e[1].get<int>(), e[2].get<std::string>()}];
        EXPECT_EQ(e[3].get<int>(), n) << "tower " << e.dump() << " at " << t;
        ++n;
        ++torres;
      } else if (e[0] == "inibidor") {
        inibidorCaiu[{e[1].get<int>(), e[2].get<std::string>()}] = t;
      } else if (e[0] == "inibidor_renasceu") {
        const auto chave = std::make_pair(e[1].get<int>(), e[2].get<std::string>());
        ASSERT_TRUE(inibidorCaiu.count(chave));
        EXPECT_GE(t, inibidorCaiu[chave] + 240 - 1e-9);
        EXPECT_LT(t - Partida::kPasso, inibidorCaiu[chave] + 240);
        inibidorCaiu.erase(chave);
        ++inibidoresVoltaram;
      }
    }
    for (const Acampamento& a : p->acampamentos)
      if (!a.feras.empty()) primeiraVez.try_emplace(a.def->id, t);

    for (Acampamento& a : p->acampamentos)
      if (a.def->id == "a_top_buff" && morteBuff > 0 && voltaBuff < 0 && a.vivo()) voltaBuff = t;
  }

  EXPECT_GT(golpes["creep>creep"], 1000);
  EXPECT_GT(golpes["creep>tower"], 20);
  EXPECT_GT(golpes["tower>creep"], 100);
  EXPECT_GE(torres, 3);
  EXPECT_TRUE(p->motivoFim == "nucleo" || p->motivoFim == "tempo") << p->motivoFim;
  // Every inhibitor that fell early enough came back.
  for (const auto& [chave, t] : inibidorCaiu) EXPECT_GT(t + 240, p->tempo) << chave.first << " " << chave.second;
  // Camps first appear on the step that reaches their time; a cleared camp waits its interval.
  for (const Acampamento& a : p->acampamentos) {
    if (a.def->primeiraVez > p->tempo) continue;
    ASSERT_TRUE(primeiraVez.count(a.def->id)) << a.def->id;
    EXPECT_GE(primeiraVez[a.def->id], a.def->primeiraVez - 1e-9) << a.def->id;
    EXPECT_LT(primeiraVez[a.def->id] - Partida::kPasso, a.def->primeiraVez) << a.def->id;
  }
  EXPECT_GE(voltaBuff, morteBuff + 100 - 1e-9);
  EXPECT_LT(voltaBuff - Partida::kPasso, morteBuff + 100);
  EXPECT_GE(inibidoresVoltaram, 1);
}

TEST(PartidaEstruturas, RampaDeDanoNoHeroi) {
  CampoEstruturas c;
  Torre& t = c.torre(0, "meio", 0);
  Heroi& inimigo = c.h(1);
  colocar(inimigo, t.x + 300, t.y);
  auto base = [&] { return t.ataque + 9 * c.p->tempo / 60; };

  const Projetil* pr = c.tiro(t);
  ASSERT_TRUE(pr);
  EXPECT_EQ(pr->alvo, &inimigo);
  EXPECT_DOUBLE_EQ(pr->dano, base());
  EXPECT_EQ(pr->x, t.x);
  EXPECT_EQ(pr->y, t.y - 60);
  EXPECT_EQ(pr->velocidade, 1500);
  EXPECT_EQ(pr->dono, &t);
  ASSERT_EQ(c.p->fx.size(), 1u);
  EXPECT_EQ(c.p->fx[0].tipo, "b");
  EXPECT_EQ(c.p->fx[0].dados, (std::vector<double>{double(t.id), double(inimigo.id), 104}));
  pr = c.tiro(t);
  EXPECT_DOUBLE_EQ(pr->dano, base() * 1.25);

  // A creep shot in between resets the series.
  colocar(inimigo, t.x + 2000, t.y);
  Tropa& tropa = c.tropa(1, t.x + 200, t.y);
  pr = c.tiro(t);
  EXPECT_EQ(pr->alvo, &tropa);
  EXPECT_DOUBLE_EQ(pr->dano, base() * 1.25);
  tropa.vivo = false;
  colocar(inimigo, t.x + 300, t.y);
  for (double m : {1.0, 1.25, 1.5, 1.75, 2.0, 2.0}) {
    pr = c.tiro(t);
    ASSERT_TRUE(pr);
    EXPECT_DOUBLE_EQ(pr->dano, base() * m);
  }

  // A siege creep takes 0.6 of the shot.
  colocar(inimigo, t.x + 2000, t.y);
  Tropa& cerco = c.tropa(1, t.x + 100, t.y, 3);
  pr = c.tiro(t);
  EXPECT_EQ(pr->alvo, &cerco);
  EXPECT_DOUBLE_EQ(pr->dano, base() * 0.6);
  EXPECT_EQ(t.golpesNoHeroi, 0);
}

TEST(PartidaEstruturas, TorreProtegeHeroiAliado) {
  CampoEstruturas c;
  Torre& t = c.torre(0, "meio", 0);
  Heroi& aliado = c.h(0);
  Heroi& inimigo = c.h(1);
  Tropa& tropa = c.tropa(1, t.x + 150, t.y);
  colocar(aliado, t.x + 250, t.y + 100);
  colocar(inimigo, t.x + 450, t.y + 100);
  inimigo.visivelPor = {false, true};  // protection needs no vision

  c.tiro(t);
  EXPECT_EQ(t.alvo, &tropa);
  // The enemy hero hits our hero inside the range: the tower turns on it although the creep is closer.
  c.p->causarDano(inimigo, aliado, 10, TipoDano::fisico);
  const double golpe = c.p->tempo;
  c.p->_torre(t);
  EXPECT_EQ(t.alvo, &inimigo);
  // 1.5 s later the normal rule holds again: the current target stays while in range ...
  c.p->tempo = golpe + 1.5;
  c.p->_torre(t);
  EXPECT_EQ(t.alvo, &inimigo);
  // ... and once it leaves the range the nearest creep comes first.
  colocar(inimigo, t.x + 900, t.y);
  c.p->_torre(t);
  EXPECT_EQ(t.alvo, &tropa);
  // A hit outside the range does not draw the fire.
  c.p->causarDano(inimigo, aliado, 10, TipoDano::fisico);
  c.p->_torre(t);
  EXPECT_EQ(t.alvo, &tropa);
}

TEST(PartidaEstruturas, TorreNaoVeHeroiEscondido) {
  CampoEstruturas c;
  Torre& t = c.torre(0, "meio", 0);
  Heroi& inimigo = c.h(1);
  colocar(inimigo, t.x + 300, t.y);
  inimigo.visivelPor = {false, true};
  EXPECT_EQ(c.tiro(t), nullptr);
  EXPECT_EQ(t.alvo, nullptr);
  // Already its target: it keeps shooting without vision.
  inimigo.visivelPor = {true, true};
  ASSERT_TRUE(c.tiro(t));
  inimigo.visivelPor = {false, true};
  const Projetil* pr = c.tiro(t);
  ASSERT_TRUE(pr);
  EXPECT_EQ(pr->alvo, &inimigo);
  // Structures never shoot monsters.
  colocar(inimigo, t.x + 3000, t.y);
  Fera& fera = c.p->_criar<Fera>(c.p->novoId(), 6, "x", 0, t.x + 100, t.y, 40.0);
  c.p->unidades.push_back(&fera);
  EXPECT_EQ(c.tiro(t), nullptr);
}

TEST(PartidaEstruturas, AlvoDaTropa) {
  CampoEstruturas c;
  const double x = 3600, y = 2000;
  Tropa& minha = c.tropa(0, x, y);
  Heroi& aliado = c.h(0);
  Heroi& inimigo = c.h(1);
  colocar(aliado, x - 300, y);
  colocar(inimigo, x + 100, y);
  Tropa& outra = c.tropa(1, x + 300, y);
  // Creeps first: a hero scores its distance + 600.
  EXPECT_EQ(c.p->_alvoTropa(minha), &outra);
  // An enemy hero that hit an allied hero near the creep within 2 s scores its distance - 400.
  c.p->causarDano(inimigo, aliado, 10, TipoDano::fisico);
  EXPECT_EQ(c.p->_alvoTropa(minha), &inimigo);
  c.p->tempo += 2;
  EXPECT_EQ(c.p->_alvoTropa(minha), &outra);
  // Unseen units and units beyond 640 are no candidates; nothing gives null.
  outra.visivelPor = {false, true};
  colocar(inimigo, x + 641, y);
  EXPECT_EQ(c.p->_alvoTropa(minha), nullptr);
  // A structure scores its distance + 300, and only while it may be attacked.
  Torre& t0 = c.torre(1, "meio", 0);
  colocar(minha, t0.x - 400, t0.y);
  EXPECT_EQ(c.p->_alvoTropa(minha), &t0);
  Tropa& perto = c.tropa(1, minha.x, minha.y + 620);
  EXPECT_EQ(c.p->_alvoTropa(minha), &perto);  // 620 < 400 + 300
  colocar(minha, t0.x - 300, t0.y);
  colocar(perto, minha.x, minha.y + 620);
  EXPECT_EQ(c.p->_alvoTropa(minha), &t0);  // 300 + 300 < 620
  perto.vivo = false;
  Torre& t1 = c.torre(1, "meio", 1);
  colocar(minha, t1.x + 300, t1.y);
  EXPECT_EQ(c.p->_alvoTropa(minha), nullptr);  // tier 1 stands behind a living tier 0
}

TEST(PartidaEstruturas, TropaPerseguePassoACaminho) {
  CampoEstruturas c;
  Tropa& tropa = c.tropa(0, 3000, 2000);
  Heroi& inimigo = c.h(1);
  colocar(inimigo, 3300, 2000);
  // Between re-evaluations a creep keeps chasing its target even out of the 640 scan.
  c.p->tick = 3 - tropa.id % 3;  // (tick + id) mod 3 == 0 now
  c.p->tick += 1;
  tropa.alvo = &inimigo;
  colocar(inimigo, 4000, 2000);
  c.p->_tropa(tropa);
  EXPECT_EQ(tropa.alvo, &inimigo);
  EXPECT_NEAR(tropa.x, 3000 + 235.0 / 15, 1e-9);
  c.p->tick += 1;
  c.p->_tropa(tropa);
  EXPECT_EQ(tropa.alvo, &inimigo);
  c.p->tick += 1;  // its re-evaluation step: nothing near
  const double x = tropa.x;
  tropa.caminho = {x, 2000.0, x + 500, 2000.0};
  c.p->_tropa(tropa);
  EXPECT_EQ(tropa.alvo, nullptr);
  // Closer than 70 to the next point: the creep only moves on to the point after it.
  EXPECT_EQ(tropa.passo, 1);
  EXPECT_EQ(tropa.x, x);
  c.p->_tropa(tropa);
  EXPECT_NEAR(tropa.x, x + 235.0 / 15, 1e-9);
  EXPECT_EQ(tropa.ultimoPasso, c.p->tempo);
  // After the last point the creep stands.
  tropa.passo = 2;
  c.p->_tropa(tropa);
  EXPECT_NEAR(tropa.x, x + 235.0 / 15, 1e-9);
  // In range it faces and strikes through the shared basic attack.
  Tropa& inimiga = c.tropa(1, tropa.x + 100, 2000);
  tropa.alvo = &inimiga;
  const double vida = inimiga.vida;
  c.p->_tropa(tropa);
  EXPECT_LT(inimiga.vida, vida);
  EXPECT_EQ(tropa.ultimoAtaque, c.p->tempo);
}

TEST(PartidaEstruturas, TropasSeAfastam) {
  CampoEstruturas c;
  Tropa& a = c.tropa(0, 3600 - 17, 2000);
  Tropa& b = c.tropa(1, 3600 + 17, 2000);
  c.p->_moverTropa(a, 0, 0);
  // Overlap 44 - 34 = 10: half of it pushes a away from b.
  EXPECT_NEAR(a.x, 3600 - 17 - 5, 1e-9);
  EXPECT_NEAR(a.y, 2000, 1e-9);
  EXPECT_EQ(b.x, 3600 + 17);
}

TEST(PartidaEstruturas, FeraVoltaParaCasa) {
  CampoEstruturas c;
  Fera& f = c.p->_criar<Fera>(c.p->novoId(), 7, "a_top_buff", 0, 1900.0, 1250.0, 56.0);
  f.vidaMax = 3000;
  f.vida = 1000;
  f.velocidade = 260;
  f.alcance = 160;
  c.p->unidades.push_back(&f);
  Heroi& h = c.h(0);
  colocar(h, 1900 + 950, 1250);
  f.alvo = &h;
  // Within the leash it chases its target.
  colocar(f, 1900 + 700, 1250);
  f.emCombateAte = c.p->tempo + 3;
  c.p->_fera(f);
  EXPECT_NEAR(f.x, 1900 + 700 + 260.0 / 15, 1e-9);
  EXPECT_EQ(f.vida, 1000);
  // Dragged 761 from home: it drops its target and walks home at 1.4 x its speed, healing 12 % a second.
  colocar(f, 1900 + 761, 1250);
  c.p->_fera(f);
  EXPECT_EQ(f.alvo, nullptr);
  EXPECT_TRUE(f.voltando);
  EXPECT_NEAR(f.x, 1900 + 761 - 1.4 * 260 / 15, 1e-9);
  EXPECT_NEAR(f.vida, 1000 + 0.12 * 3000 / 15, 1e-9);
  int passos = 1;
  while (f.voltando && passos < 100) {
    c.p->_fera(f);
    ++passos;
  }
  // 31 steps of 24.27 leave it 8.7 from home, close enough: the 32nd step ends the return.
  EXPECT_FALSE(f.voltando);
  EXPECT_EQ(passos, 32);
  EXPECT_NEAR(base::distancia(f.x, f.y, 1900, 1250), 761 - 31 * 1.4 * 260 / 15, 1e-6);
  EXPECT_NEAR(f.vida, 1000 + 31 * 0.12 * 3000 / 15, 1e-9);  // no healing on the step that ends the return
  // A new hit gives it the attacker and stops the return.
  Acampamento& a = c.p->acampamentos.front();
  ASSERT_EQ(a.def->id, "a_top_buff");
  a.feras = {&f};
  f.voltando = true;
  colocar(h, 1900 + 100, 1250);
  c.p->causarDano(h, f, 10, TipoDano::fisico);
  EXPECT_EQ(f.alvo, &h);
  EXPECT_FALSE(f.voltando);
  // A dead target sends it home too.
  colocar(f, 1900 + 100, 1250);
  h.vivo = false;
  c.p->_fera(f);
  EXPECT_TRUE(f.voltando);
  EXPECT_EQ(f.alvo, nullptr);
  h.vivo = true;
}

TEST(PartidaEstruturas, PancadaDoColosso) {
  CampoEstruturas c;
  Torre& t = c.torre(0, "meio", 0);
  Heroi& alvo = c.h(0);
  colocar(alvo, t.x + 150, t.y);
  Fera& colosso = c.p->_criar<Fera>(c.p->novoId(), 9, "colosso", 0, alvo.x + 150, alvo.y, 100.0);
  colosso.ataque = 300;
  colosso.alcance = 300;
  colosso.vidaMax = colosso.vida = 10000;
  c.p->unidades.push_back(&colosso);
  colosso.alvo = &alvo;
  Tropa& amiga = c.tropa(0, alvo.x, alvo.y + 200);
  Tropa& inimiga = c.tropa(1, alvo.x, alvo.y - 200);
  Tropa& longe = c.tropa(1, alvo.x, alvo.y - 241);
  Heroi& outro = c.h(1);
  colocar(outro, alvo.x - 100, alvo.y);
  const double vidaTorre = t.vida, vidaLonge = longe.vida;
  const double vidaA = alvo.vida, vidaB = amiga.vida, vidaC = inimiga.vida, vidaD = outro.vida;
  c.p->fx.clear();
  c.p->_fera(colosso);
  EXPECT_LT(alvo.vida, vidaA);
  EXPECT_LT(amiga.vida, vidaB);
  EXPECT_LT(inimiga.vida, vidaC);
  EXPECT_LT(outro.vida, vidaD);
  EXPECT_EQ(longe.vida, vidaLonge);
  EXPECT_EQ(t.vida, vidaTorre);
  EXPECT_DOUBLE_EQ(colosso.proximoAtaque, c.p->tempo + 1.4);
  const Fx& o = c.p->fx.back();
  EXPECT_EQ(o.tipo, "o");
  EXPECT_EQ(o.time, -1);
  EXPECT_EQ(o.dados, (std::vector<double>{std::round(alvo.x), std::round(alvo.y), 240, 990}));
  // Not ready yet: no second slam.
  const double depois = alvo.vida;
  c.p->_fera(colosso);
  EXPECT_EQ(alvo.vida, depois);
}

TEST(PartidaEstruturas, Reliquia) {
  auto p = apoio::partida("caos", apoio::roster(1, 1));
  auto reliquias = [&] {
    int n = 0;
    for (const Unidade* u : p->unidades) n += u->tipo == 10 && u->vivo;
    return n;
  };
  while (p->tempo + Partida::kPasso < 30) p->passo();
  EXPECT_EQ(reliquias(), 0);
  p->passo();
  EXPECT_EQ(reliquias(), 2);
  EXPECT_EQ(p->unidades.back()->velocidade, 0);

  // Both heroes reach the northern relic in the same step at 100 s: the first in the roster takes it.
  p->tempo = 100 - Partida::kPasso;
  Fera& reliquia = *p->acampamentos[0].feras[0];
  Heroi& a = *p->herois[0];
  Heroi& b = *p->herois[1];
  for (Heroi* h : {&a, &b}) {
    colocar(*h, reliquia.x + 20, reliquia.y);
    h->movX = h->movY = 0;
    h->vida = h->vidaMax / 2;
  }
  p->passo();
  const double t = p->tempo;
  EXPECT_FALSE(reliquia.vivo);
  // 20 % of maximum health for the taker; the other only regenerates.
  EXPECT_GT(a.vida, a.vidaMax * 0.69);
  EXPECT_LT(b.vida, b.vidaMax * 0.51);
  ASSERT_TRUE(a.temBuff("reliquia"));
  EXPECT_FALSE(b.temBuff("reliquia"));
  const auto buff = std::find_if(a.buffs.begin(), a.buffs.end(), [](const Buff& x) { return x.nome == "reliquia"; });
  EXPECT_DOUBLE_EQ(buff->ate, t + 3);
  EXPECT_EQ(buff->velocidadePct, 0.15);
  EXPECT_DOUBLE_EQ(p->acampamentos[0].renasceEm, t + 40);
  const auto mais = std::find_if(p->fx.begin(), p->fx.end(),
                                 [&](const Fx& f) { return f.tipo == "+" && f.x == reliquia.x && f.y == reliquia.y; });
  ASSERT_NE(mais, p->fx.end());
  EXPECT_EQ(mais->dados, (std::vector<double>{double(a.id), 0}));
  EXPECT_EQ(reliquias(), 1);

  // It comes back 40 s after it was taken, not before.
  for (Heroi* h : {&a, &b}) colocar(*h, p->arena.plataformas[h->time].x, p->arena.plataformas[h->time].y);
  while (p->tempo + Partida::kPasso < t + 40) p->passo();
  EXPECT_EQ(reliquias(), 1);
  p->passo();
  EXPECT_EQ(reliquias(), 2);
}

}  // namespace
