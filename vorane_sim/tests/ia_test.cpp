// The bots: difficulty, roles and lanes, the cadence and the random draws of a decision, team
// objectives, lane play, the fight choice, skill use, flight, the trip home and the purchases.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "dados/herois.hpp"
#include "dados/itens.hpp"
#include "ia.hpp"
#include "partida.hpp"
#include "partida_apoio.hpp"
#include "partida_combate_apoio.hpp"

namespace {

using apoio::Regras;

// Heroes of the table whose definitions satisfy the condition, the first `n`.
std::vector<std::string> heroisQue(size_t n, const std::function<bool(const HeroiDef&)>& condicao) {
  std::vector<std::string> r;
  for (const HeroiDef& d : herois::tabelaHerois)
    if (r.size() < n && condicao(d)) r.emplace_back(d.id);
  EXPECT_EQ(r.size(), n);
  return r;
}

std::vector<std::string> funcoes(Partida& p, int time) {
  ia::_distribuirPapeis(p);
  std::vector<std::string> r;
  for (const Heroi* h : p.herois)
    if (h->time == time) r.push_back(h->mente->funcao);
  return r;
}

// A match of the mode with the given heroes on team 0 (team 1 takes the same ones).
std::unique_ptr<Partida> partidaCom(const std::string& modo, const std::vector<std::string>& time0, Regras regras = {},
                                    const std::vector<std::string>& preferencias = {}) {
  const int n = static_cast<int>(time0.size());
  std::vector<JogadorCfg> r = apoio::roster(n, n);
  for (size_t i = 0; i < r.size(); ++i) {
    r[i].heroi = time0[i % time0.size()];
    if (i < preferencias.size()) r[i].rota = preferencias[i];
  }
  return apoio::partida(modo, r, regras);
}

TEST(Ia, TabelaDeDificuldade) {
  struct Caso {
    int nivel;
    double reacao, erroMira, coragem, limiarFuga;
  };
  const Caso casos[] = {{1, 0.55, 200, 0.8, 0.38}, {3, 0.15, 35, 1.1, 0.24}, {2, 0.3, 100, 1.0, 0.3},
                        {0, 0.3, 100, 1.0, 0.3},   {7, 0.3, 100, 1.0, 0.3}};
  const auto p = apoio::partida("classica", apoio::roster(1, 1));
  for (const Caso& c : casos) {
    const ia::Mente m = ia::novaMente(*p, "top", c.nivel);
    EXPECT_EQ(m.reacao, c.reacao) << c.nivel;
    EXPECT_EQ(m.erroMira, c.erroMira) << c.nivel;
    EXPECT_EQ(m.coragem, c.coragem) << c.nivel;
    EXPECT_EQ(m.limiarFuga, c.limiarFuga) << c.nivel;
    EXPECT_EQ(m.funcao, "top");
    EXPECT_EQ(m.proximaDecisao, 0);
    EXPECT_FALSE(m.fugindo);
  }

  // The balance's fine-tuning scales the reaction time of its own difficulty only.
  const Balanceamento bal = Balanceamento::deJson({{"revisao", 1}, {"ajustes", {{"ia_1_reacao", 1.4}}}});
  const auto q = apoio::partida("classica", apoio::roster(1, 1), {}, 1, bal);
  EXPECT_DOUBLE_EQ(ia::novaMente(*q, "top", 1).reacao, 0.55 * 1.4);
  EXPECT_EQ(ia::novaMente(*q, "top", 2).reacao, 0.3);
}

TEST(Ia, PapeisERotas) {
  const auto sup = heroisQue(3, [](const HeroiDef& d) { return d.rota == "sup"; });
  const auto selva = heroisQue(1, [](const HeroiDef& d) { return d.rota == "selva"; });
  const auto meio = heroisQue(2, [](const HeroiDef& d) { return d.rota == "meio"; });

  // Three supports on the vale: the first keeps it, the others take the first open roles.
  auto vale = partidaCom("classica", sup);
  EXPECT_EQ(funcoes(*vale, 0), (std::vector<std::string>{"sup", "top", "meio"}));
  EXPECT_EQ(funcoes(*vale, 1), (std::vector<std::string>{"sup", "top", "meio"}));
  // Every hero has a brain, humans included.
  for (const Heroi* h : vale->herois) EXPECT_TRUE(h->mente);

  // With rule set 205 the roster's lane preference comes first, read as a role.
  Regras r205;
  r205.r205 = true;
  auto pref = partidaCom("classica", sup, r205, {"topo", "suporte", "base"});
  EXPECT_EQ(funcoes(*pref, 0), (std::vector<std::string>{"top", "sup", "bot"}));
  // Without it the preference is ignored.
  auto semPref = partidaCom("classica", sup, {}, {"topo", "suporte", "base"});
  EXPECT_EQ(funcoes(*semPref, 0), (std::vector<std::string>{"sup", "top", "meio"}));

  // The ice arena: top, bot and sup, and sup plays the bottom lane.
  auto gelo = partidaCom("gelo", {meio[0], meio[1], selva[0]});
  EXPECT_EQ(funcoes(*gelo, 0), (std::vector<std::string>{"top", "bot", "sup"}));
  EXPECT_EQ(ia::_rotaDoPapel(*gelo, "sup"), "bot");
  EXPECT_EQ(ia::_rotaDoPapel(*gelo, "top"), "top");
  EXPECT_EQ(ia::_rotaDoPapel(*gelo, "selva"), "top");
  EXPECT_EQ(ia::_rotaDoPapel(*vale, "selva"), "meio");
  EXPECT_EQ(ia::_rotaDoPapel(*vale, "sup"), "bot");

  // One lane: a team of two plays the middle; a team of three has one jungler.
  auto ponte2 = partidaCom("ponte", {selva[0], sup[0]});
  EXPECT_EQ(funcoes(*ponte2, 0), (std::vector<std::string>{"meio", "meio"}));
  EXPECT_EQ(ia::_rotaDoPapel(*ponte2, "selva"), "meio");
  auto ponte3 = partidaCom("ponte", {sup[0], sup[1], sup[2]});
  EXPECT_EQ(funcoes(*ponte3, 0), (std::vector<std::string>{"meio", "selva", "meio"}));
  // The ruin: everyone in the middle.
  auto ruina = partidaCom("caos", {selva[0], sup[0], sup[1], meio[0], meio[1]});
  EXPECT_EQ(funcoes(*ruina, 1), std::vector<std::string>(5, "meio"));
}

// A fixture of heroes standing apart in the middle of the vale, with no tower alive, at minute 5.
struct CampoIa : apoio::Arena {
  explicit CampoIa(std::vector<std::string> time0 = {"aegis"}, std::vector<std::string> time1 = {"aegis"},
                 Regras regras = {})
      : apoio::Arena(std::move(time0), std::move(time1), regras) {
    for (Torre* t : p->torres) t->vivo = false;
    ia::_distribuirPapeis(*p);
  }
  ia::Mente& m(size_t i) { return *h(i).mente; }
  void em(size_t i, double x, double y) {
    h(i).x = x;
    h(i).y = y;
  }
  // The generator's state after `n` more draws.
  uint32_t depois(int n) const {
    Sorteio s = p->sorteio;
    for (int i = 0; i < n; ++i) s.proximo();
    return s.estado;
  }
};

TEST(Ia, CadenciaESorteiosDaDecisao) {
  struct Caso {
    bool r200;
    int cargas;
    double tempo;
    int sorteios;
  };
  // The ward roll happens only under rule set 200, with both charges, after 90 s.
  const Caso casos[] = {{false, 2, 300, 1}, {true, 2, 300, 2}, {true, 1, 300, 1}, {true, 2, 80, 1}};
  for (const Caso& c : casos) {
    Regras regras;
    regras.r200 = c.r200;
    CampoIa f({"aegis"}, {"aegis"}, regras);
    f.p->tempo = c.tempo;
    f.h(1).visivelPor = {false, false};  // nobody to fight
    Heroi& h = f.h(0);
    h.vigiasCargas = c.cargas;
    const uint32_t esperado = f.depois(c.sorteios);
    Sorteio copia = f.p->sorteio;
    for (int i = 1; i < c.sorteios; ++i) copia.proximo();
    const double r = copia.real();
    ia::pensarIa(*f.p, h);
    EXPECT_EQ(f.p->sorteio.estado, esperado) << c.r200 << c.cargas << c.tempo;
    EXPECT_EQ(f.m(0).proximaDecisao, c.tempo + f.m(0).reacao * (0.75 + 0.5 * r));
    // Until then the bot does nothing and draws nothing.
    ia::pensarIa(*f.p, h);
    EXPECT_EQ(f.p->sorteio.estado, esperado);
  }
}

TEST(Ia, FugaAteOitentaECincoPorCento) {
  CampoIa f;
  Heroi& h = f.h(0);
  h.dificuldade = 1;
  h.mente = std::make_shared<ia::Mente>(ia::novaMente(*f.p, "meio", 1));
  const auto decidir = [&](double fracao) {
    h.vida = fracao * h.vidaMax;
    f.m(0).proximaDecisao = 0;
    h.retornoAte = 0;
    ia::pensarIa(*f.p, h);
    return f.m(0).fugindo;
  };
  EXPECT_FALSE(decidir(0.4));
  EXPECT_TRUE(decidir(0.3));
  f.h(1).vivo = false;  // the enemy has gone
  EXPECT_TRUE(decidir(0.8));
  EXPECT_TRUE(decidir(0.85));
  EXPECT_FALSE(decidir(0.86));
}

TEST(Ia, FugaSemInimigoVoltaOuAnda) {
  for (const double distancia : {1600.0, 1400.0}) {
    CampoIa f;
    f.h(1).vivo = false;
    Heroi& h = f.h(0);
    const V2 casa = f.p->arena.plataformas[0];
    f.em(0, casa.x + distancia, casa.y);
    ia::_fugir(*f.p, h);
    if (distancia > 1500) {
      EXPECT_GT(h.retornoAte, 0);
      EXPECT_EQ(h.movX, 0);
      EXPECT_EQ(h.movY, 0);
    } else {
      EXPECT_EQ(h.retornoAte, 0);
      EXPECT_LT(h.movX, 0);  // walking home, to the left
    }
  }
}

TEST(Ia, FugaComInimigoUsaAInvestidaDeFuga) {
  const std::string heroi = apoio::heroiQue([](const HeroiDef& d) {
    return d.s1.tipo == TipoSkill::investida && d.s1.efeito == Efeito::nenhum;
  });
  CampoIa f({heroi}, {"aegis"});
  f.em(1, f.h(0).x + 300, f.h(0).y);
  ia::_fugir(*f.p, f.h(0));
  EXPECT_GT(f.h(0).recargas.valor("s1", 0.0), f.p->tempo);
}

TEST(Ia, TentarSkillSorteiaAntesDoAlcance) {
  const std::string atirador = apoio::heroiQue([](const HeroiDef& d) { return d.s1.tipo == TipoSkill::projetil; });
  CampoIa f({atirador}, {"aegis"});
  Heroi& h = f.h(0);
  const SkillDef& s = h.def->s1;
  Heroi& inimigo = f.h(1);

  // Out of range: not cast, but both aim numbers are used up.
  f.em(1, h.x + s.alcance, h.y);
  uint32_t esperado = f.depois(2);
  EXPECT_FALSE(ia::_tentarSkill(*f.p, h, f.m(0), "s1", s, inimigo, s.alcance));
  EXPECT_EQ(f.p->sorteio.estado, esperado);
  EXPECT_TRUE(f.p->projeteis.empty());

  // In range: the projectile flies toward the enemy plus the aim error of the two numbers.
  const double d = 0.5 * s.alcance;
  f.em(1, h.x + d, h.y);
  Sorteio copia = f.p->sorteio;
  const double r1 = copia.real(), r2 = copia.real();
  EXPECT_TRUE(ia::_tentarSkill(*f.p, h, f.m(0), "s1", s, inimigo, d));
  EXPECT_EQ(f.p->sorteio.estado, copia.estado);
  ASSERT_EQ(f.p->projeteis.size(), 1u);
  const double erro = f.m(0).erroMira;
  const V2 dir = (V2{inimigo.x + (r1 - 0.5) * 2 * erro, inimigo.y + (r2 - 0.5) * 2 * erro} - V2{h.x, h.y}).unit();
  EXPECT_DOUBLE_EQ(f.p->projeteis[0].dx, dir.x);
  EXPECT_DOUBLE_EQ(f.p->projeteis[0].dy, dir.y);
}

TEST(Ia, TentarSkillDeCuraSoNumAliadoFerido) {
  const auto cura = [](const SkillDef& s) {
    return (s.tipo == TipoSkill::area || s.tipo == TipoSkill::zona) && (s.curaBase > 0 || s.zonaCura > 0);
  };
  const std::string curador = apoio::heroiQue([&](const HeroiDef& d) { return cura(d.s1) || cura(d.s2) || cura(d.ult); });
  CampoIa f({curador, "aegis"}, {"aegis"});
  Heroi& h = f.h(0);
  const HeroiDef& d = *h.def;
  const SkillDef& s = cura(d.s1) ? d.s1 : cura(d.s2) ? d.s2 : d.ult;
  const std::string chave(d.chaveDe(s));
  h.ranks[chave] = 1;
  h.nivel = 6;
  f.em(1, h.x + 100, h.y);

  // Nobody hurt: no cast and no number drawn.
  const uint32_t antes = f.p->sorteio.estado;
  EXPECT_FALSE(ia::_tentarSkill(*f.p, h, f.m(0), chave, s, f.h(2), 300));
  EXPECT_EQ(f.p->sorteio.estado, antes);
  // A hurt ally in reach gets it, still without a draw.
  f.h(1).vida = 0.5 * f.h(1).vidaMax;
  EXPECT_TRUE(ia::_tentarSkill(*f.p, h, f.m(0), chave, s, f.h(2), 300));
  EXPECT_EQ(f.p->sorteio.estado, antes);
  EXPECT_GT(h.recargas.valor(chave, 0.0), f.p->tempo);
}

TEST(Ia, SaltoDeExecucaoPedeCoragem) {
  const auto salto = [](const SkillDef& s) { return s.tipo == TipoSkill::alvo && s.razaoVidaFaltante > 0; };
  const std::string heroi = apoio::heroiQue([&](const HeroiDef& d) { return salto(d.s1) || salto(d.s2) || salto(d.ult); });
  for (const int nivel : {1, 2}) {
    CampoIa f({heroi}, {"aegis"});
    Heroi& h = f.h(0);
    h.mente = std::make_shared<ia::Mente>(ia::novaMente(*f.p, "meio", nivel));
    const HeroiDef& d = *h.def;
    const SkillDef& s = salto(d.s1) ? d.s1 : salto(d.s2) ? d.s2 : d.ult;
    const double dist = 0.5 * s.alcance;
    f.em(1, h.x + dist, h.y);
    f.h(1).vida = 0.6 * f.h(1).vidaMax;
    // An easy bot (courage 0.8) does not leap on an enemy above 55 %; a normal one does.
    EXPECT_EQ(ia::_tentarSkill(*f.p, h, f.m(0), std::string(d.chaveDe(s)), s, f.h(1), dist), nivel == 2) << nivel;
    f.h(1).vida = 0.5 * f.h(1).vidaMax;
    EXPECT_TRUE(ia::_tentarSkill(*f.p, h, f.m(0), std::string(d.chaveDe(s)), s, f.h(1), dist)) << nivel;
  }
}

TEST(Ia, EscolhaDaLuta) {
  struct Caso {
    const char* nome;
    double minhaVida, vidaInimigo;
    double distancia;
    bool luta;
  };
  // One bot against two enemies of equal strength: 0.9 × 2 > 1.1 for any bot.
  const Caso casos[] = {
      {"outnumbered and far", 1, 1, 800, false},
      {"outnumbered, healthy and within reach", 0.6, 1, 150, true},
      {"outnumbered, hurt and within reach", 0.4, 1, 150, false},
      {"the enemy is nearly dead", 0.3, 0.2, 800, true},
      {"too far to see a fight", 1, 0.1, 960, false},
  };
  for (const Caso& c : casos) {
    CampoIa f({"aegis"}, {"aegis", "aegis"});
    f.h(0).dificuldade = 3;
    f.h(0).mente = std::make_shared<ia::Mente>(ia::novaMente(*f.p, "meio", 3));
    f.em(1, f.h(0).x + c.distancia, f.h(0).y);
    f.em(2, f.h(0).x + c.distancia, f.h(0).y + 60);
    f.h(0).vida = c.minhaVida * f.h(0).vidaMax;
    f.h(1).vida = c.vidaInimigo * f.h(1).vidaMax;
    f.h(2).vida = c.vidaInimigo * f.h(2).vidaMax;
    EXPECT_EQ(ia::_alvoDeLuta(*f.p, f.h(0), f.m(0)) != nullptr, c.luta) << c.nome;
  }

  // One against one, the healthier side chooses the lower score (health, then distance).
  CampoIa f({"aegis"}, {"aegis", "aegis"});
  f.em(1, f.h(0).x + 300, f.h(0).y);
  f.em(2, f.h(0).x + 500, f.h(0).y);
  f.h(2).vida = 0.3 * f.h(2).vidaMax;
  f.h(0).nivel = 15;
  EXPECT_EQ(ia::_alvoDeLuta(*f.p, f.h(0), f.m(0)), &f.h(2));
  // An enemy the team does not see is no candidate.
  f.h(2).visivelPor = {false, false};
  EXPECT_EQ(ia::_alvoDeLuta(*f.p, f.h(0), f.m(0)), &f.h(1));
}

TEST(Ia, MergulhoSobATorre) {
  struct Caso {
    double minhaVida, vidaInimigo;
    bool tropa;
    bool luta;
  };
  const Caso casos[] = {
      {0.7, 0.15, false, true},  {0.5, 0.15, false, false}, {1, 0.5, false, false},
      {1, 0.5, true, true},  // with a creep of ours at the tower the usual balance holds
  };
  for (const Caso& c : casos) {
    CampoIa f;
    Torre* torre = nullptr;
    for (Torre* t : f.p->torres)
      if (t->time == 1 && t->rota == "meio" && t->nivel == 0) torre = t;
    ASSERT_NE(torre, nullptr);
    torre->vivo = true;
    f.em(1, torre->x - 150, torre->y);
    f.em(0, torre->x - 450, torre->y);
    f.h(0).vida = c.minhaVida * f.h(0).vidaMax;
    f.h(1).vida = c.vidaInimigo * f.h(1).vidaMax;
    if (c.tropa) f.tropa(0, torre->x - 400, torre->y + 100);
    EXPECT_EQ(ia::_alvoDeLuta(*f.p, f.h(0), f.m(0)) != nullptr, c.luta) << c.minhaVida << " " << c.vidaInimigo;
  }
}

TEST(Ia, AtacarAlvoPedeLinhaLivre) {
  CampoIa f;
  Heroi& h = f.h(0);
  h.x = 3600;
  h.y = 2000;
  f.em(1, h.x + h.alcance, h.y);
  ia::_atacarAlvo(*f.p, h, f.h(1));
  EXPECT_EQ(h.alvoId, f.h(1).id);
  EXPECT_EQ(h.atacarAte, f.p->tempo + 0.7);
  EXPECT_EQ(h.movX, 0);

  // Two walkable points in reach of each other with a wall between them.
  const Mapa& mapa = f.p->mapa;
  bool achou = false;
  for (double y = 200; y < 3800 && !achou; y += 40) {
    for (double x = 200; x < 7000 && !achou; x += 40) {
      if (!mapa.cabe(x, y, h.raio) || !mapa.cabe(x, y + 250, f.h(1).raio) || mapa.linhaLivre(x, y, x, y + 250)) continue;
      achou = true;
      h.x = x;
      h.y = y;
      f.em(1, x, y + 250);
    }
  }
  ASSERT_TRUE(achou);
  h.alvoId.reset();
  h.atacarAte = 0;
  ia::_atacarAlvo(*f.p, h, f.h(1));
  EXPECT_FALSE(h.alvoId);
  EXPECT_EQ(h.atacarAte, 0);
  EXPECT_GT(h.movX * h.movX + h.movY * h.movY, 0.5);  // walking the bot path around
}

TEST(Ia, RotaPrefereOUltimoGolpe) {
  CampoIa f;
  f.h(1).vivo = false;
  Heroi& h = f.h(0);
  Tropa& cheia = f.tropa(1, h.x + 120, h.y, 400);
  Tropa& fraca = f.tropa(1, h.x + 300, h.y, 0.9 * h.ataque);
  cheia.rota = fraca.rota = "meio";
  ia::_rotaFixa(*f.p, h, f.m(0), "meio");
  EXPECT_EQ(h.alvoId, fraca.id);
  fraca.vida = 1000;
  ia::_rotaFixa(*f.p, h, f.m(0), "meio");
  EXPECT_EQ(h.alvoId, cheia.id);
}

TEST(Ia, DefesaDosInibidores) {
  struct Invasora {  // an enemy creep placed relative to the bot
    double dx, dy, vida;
    int tipo;
    bool visivel = true;
  };
  struct Caso {
    const char* nome;
    std::vector<Invasora> tropas;
    int alvo;  // index of the creep the bot attacks, -1 for no defence
  };
  // Two of the team's inhibitors 1400 apart with the bot between them: a creep 300 to one side is
  // near that inhibitor only, one 100 off the middle is within 750 of both.
  const Caso casos[] = {
      {"only the second inhibitor is threatened", {{300, 0, 100, 1}}, 0},
      {"the first inhibitor in list order comes first", {{300, 0, 100, 1}, {-300, 0, 500, 1}}, 1},
      {"a creep near both is the first one's threat", {{0, 100, 900, 1}, {300, 0, 100, 1}}, 0},
      {"super creeps first, then the weakest of a kind", {{-300, 0, 100, 1}, {-250, 50, 900, 12}, {-300, -60, 800, 12}},
       2},
      {"an unseen creep is no threat", {{-300, 0, 100, 1, false}}, -1},
      {"nothing within 750 of either", {{0, -900, 100, 1}}, -1},
  };
  for (const Caso& c : casos) {
    Regras regras;
    regras.r205 = true;
    CampoIa f({"aegis"}, {"aegis"}, regras);
    f.h(1).vivo = false;
    Heroi& h = f.h(0);
    std::vector<Torre*> proprios;
    for (Torre* i : f.p->inibidores)
      if (i->time == 0) proprios.push_back(i);
    ASSERT_GE(proprios.size(), 2u);
    proprios[0]->x = h.x - 700;
    proprios[1]->x = h.x + 700;
    proprios[0]->y = proprios[1]->y = h.y;
    std::vector<int> ids;
    for (const Invasora& t : c.tropas) {
      Tropa& u = f.tropa(1, h.x + t.dx, h.y + t.dy, t.vida);
      u.tipo = t.tipo;
      u.visivelPor = {t.visivel, t.visivel};
      ids.push_back(u.id);
      ASSERT_TRUE(f.p->mapa.linhaLivre(h.x, h.y, u.x, u.y)) << c.nome;
    }
    EXPECT_EQ(ia::_defenderInibidor(*f.p, h), c.alvo >= 0) << c.nome;
    if (c.alvo >= 0) {
      EXPECT_EQ(h.alvoId, ids[static_cast<size_t>(c.alvo)]) << c.nome;
    } else {
      EXPECT_FALSE(h.alvoId) << c.nome;
    }

    // Farther than 2000 from its inhibitors the bot defends none of them.
    h.alvoId.reset();
    for (Torre* i : proprios) i->x += i->x < h.x ? -1400 : 1400;
    EXPECT_FALSE(ia::_defenderInibidor(*f.p, h)) << c.nome;
  }
}

TEST(Ia, ObjetivosDoTime) {
  CampoIa f({"aegis", "aegis"}, {"aegis"});
  Partida& p = *f.p;
  ASSERT_TRUE(p.acampamentos.size() > 1);
  // A living sentinel in its camp.
  Acampamento* sentinela = nullptr;
  for (Acampamento& c : p.acampamentos)
    if (c.def->tipo == "sentinela" && !sentinela) sentinela = &c;
  ASSERT_NE(sentinela, nullptr);
  Fera& fera = p._criar<Fera>(p.novoId(), 8, sentinela->def->id, 0, sentinela->def->x, sentinela->def->y, 60.0);
  fera.vida = fera.vidaMax = 3000;
  fera.visivelPor = {true, true};
  sentinela->feras.push_back(&fera);
  p.unidades.push_back(&fera);

  p.tempo = 120;
  EXPECT_EQ(ia::_objetivoDoTime(p, 0), "");
  p.tempo = 200;
  EXPECT_EQ(ia::_objetivoDoTime(p, 0), "sentinela");
  EXPECT_EQ(ia::_objetivoDoTime(p, 1), "");  // outnumbered
  EXPECT_EQ(ia::_feraDoAcampamento(p, "sentinela"), &fera);

  // Before 8 minutes only the jungler goes; after, every role the objective takes.
  const auto vai = [&](const std::string& funcao, double tempo) {
    f.h(1).vivo = false;
    Heroi& h = f.h(0);
    h.mente->funcao = funcao;
    h.mente->proximaDecisao = 0;
    h.alvoId.reset();
    p.tempo = tempo;
    ia::times(p).planos[0].avaliadoEm = -1;
    f.h(2).visivelPor = {false, false};
    h.x = fera.x - 200;
    h.y = fera.y;
    ia::pensarIa(p, h);
    f.h(1).vivo = true;
    return h.alvoId == fera.id;
  };
  EXPECT_TRUE(vai("selva", 300));
  EXPECT_FALSE(vai("meio", 300));
  EXPECT_TRUE(vai("meio", 8 * 60));
  EXPECT_FALSE(vai("top", 8 * 60));  // the sentinel is not for the top lane

  // Reach: 2700 away is too far, unless rule set 205 and three sentinels taken.
  Heroi& h = f.h(0);
  h.mente->funcao = "selva";
  h.x = fera.x - 2700;
  h.y = fera.y;
  EXPECT_FALSE(ia::_fazerObjetivo(p, h, *h.mente, "sentinela"));
  CampoIa g({"aegis", "aegis"}, {"aegis"}, [] {
    Regras r;
    r.r205 = true;
    return r;
  }());
  Acampamento* s2 = nullptr;
  for (Acampamento& c : g.p->acampamentos)
    if (c.def->tipo == "sentinela" && !s2) s2 = &c;
  Fera& f2 = g.p->_criar<Fera>(g.p->novoId(), 8, s2->def->id, 0, s2->def->x, s2->def->y, 60.0);
  s2->feras.push_back(&f2);
  g.p->unidades.push_back(&f2);
  Heroi& gh = g.h(0);
  gh.mente->funcao = "selva";
  gh.x = f2.x - 2700;
  gh.y = f2.y;
  EXPECT_FALSE(ia::_fazerObjetivo(*g.p, gh, *gh.mente, "sentinela"));
  g.p->abatesSentinela[0] = 3;
  EXPECT_TRUE(ia::_fazerObjetivo(*g.p, gh, *gh.mente, "sentinela"));
}

TEST(Ia, VoltarParaComprarPeloOuro) {
  // A bot far from its platform, nobody in sight, holding the first `comprados` build items.
  const auto caso = [](double ouro, double custo, size_t comprados, double vida = 1) {
    Regras regras;
    regras.r191 = true;
    const Balanceamento bal = Balanceamento::deJson({{"custo_itens", custo}});
    auto p = apoio::partida("classica", apoio::roster(1, 1), regras, 1, bal);
    Heroi& h = *p->herois[0];
    p->tempo = 300;
    h.x = 2500;
    h.y = 2000;
    h.ouro = ouro;
    h.vida = vida * h.vidaMax;
    for (size_t i = 0; i < comprados; ++i) h.itens.emplace_back(h.def->itensSugeridos[i]);
    const int preco = p->precoCompra(h.itens, *p->proximoItem(h));
    const bool volta = ia::_voltarParaComprar(*p, h);
    EXPECT_EQ(volta, h.retornoAte > 0);
    return std::pair{volta, preco};
  };
  // A cheap next item still waits for 1300 gold; a dearer one for its price and 150 more.
  ASSERT_LT(caso(0, 1, 0).second + 150, 1300);
  EXPECT_FALSE(caso(1299, 1, 0).first);
  EXPECT_TRUE(caso(1300, 1, 0).first);
  const int preco = caso(0, 1, 2).second;
  ASSERT_GT(preco + 150, 1300);
  ASSERT_LT(preco + 150, 2600);
  EXPECT_FALSE(caso(preco + 149, 1, 2).first);
  EXPECT_TRUE(caso(preco + 150, 1, 2).first);
  // 2600 gold is always enough, whatever the next item costs.
  ASSERT_GT(caso(0, 1.25, 2).second + 150, 2600);
  EXPECT_FALSE(caso(2599, 1.25, 2).first);
  EXPECT_TRUE(caso(2600, 1.25, 2).first);
  // Not when badly hurt.
  EXPECT_FALSE(caso(5000, 1, 0, 0.2).first);
}

TEST(Ia, CompraDuasVezesEDepoisUmaPeca) {
  Regras regras = apoio::todas();
  auto p = apoio::partida("classica", apoio::roster(1, 1), regras);
  Heroi& h = *p->herois[0];
  const V2 casa = p->arena.plataformas[0];
  h.x = casa.x;
  h.y = casa.y;
  h.ouro = 100000;
  ia::comprarIa(*p, h);
  EXPECT_EQ(h.itens.size(), 2u);
  EXPECT_EQ(h.itens[0], h.def->itensSugeridos[0]);
  EXPECT_EQ(h.itens[1], h.def->itensSugeridos[1]);

  // Short of the next item, the bot buys the first component it lacks, and only that.
  const ItemDef& proximo = *p->proximoItem(h);
  ASSERT_FALSE(proximo.pecas.empty());
  const ItemDef& peca = *itens::itemPorId(proximo.pecas[0]);
  h.ouro = p->precoItem(peca);
  ASSERT_LT(h.ouro, p->precoCompra(h.itens, proximo));
  ia::comprarIa(*p, h);
  ASSERT_EQ(h.itens.size(), 3u);
  EXPECT_EQ(h.itens[2], peca.id);
}

TEST(Ia, CapturaVaiAoSantuarioDoSlot) {
  auto p = apoio::partida("captura", apoio::roster(3, 3, true));
  p->tempo = 10;
  for (Heroi* h : p->herois) h->visivelPor = {false, false};
  Heroi& h = *p->herois[1];  // slot 1 of three open sanctuaries
  ia::pensarIa(*p, h);
  const V2 alvo = p->captura.santuarios[1].posicao;
  EXPECT_GT(h.movX * (alvo.x - h.x) + h.movY * (alvo.y - h.y), 0);
  // Standing on it, the bot stays.
  h.x = alvo.x + 50;
  h.y = alvo.y;
  h.mente->proximaDecisao = 0;
  ia::pensarIa(*p, h);
  EXPECT_EQ(h.movX, 0);
  EXPECT_EQ(h.movY, 0);
}

// ---- Whole matches played by bots only ----------------------------------------------------

struct FimDeJogo {
  std::string motivo;
  bool todosCompraram = true;  // every hero holds an item
  bool todosSubiram = true;    // every hero rose above the starting level
  int abates = 0;
  int torres = 0;
  int feras = 0;  // monsters and sentinel objectives taken
};

// A quicker match for the sanitizer builds: doubled gold and experience, the weakest structures,
// the shortest wave interval and fortification, the cheapest items.
Balanceamento balancoRapido() {
  return Balanceamento::deJson({{"ouro", 2},
                                {"xp", 2},
                                {"vida_estrutura", 0.65},
                                {"onda_intervalo", 20},
                                {"fortificacao", 60},
                                {"custo_itens", 0.75}});
}

FimDeJogo jogarAteOFim(const std::string& modo, Regras regras, Balanceamento bal, int64_t seed) {
  const int n = arenas::modoPorId(modo).porTime;
  auto p = apoio::partida(modo, apoio::roster(n, n, true), regras, seed, bal);
  const int limite = static_cast<int>((std::max(p->tempoMax(), p->balanceamento.capturaTempo) + 120) * 15);
  std::set<int> feras;
  for (int i = 0; i < limite && !p->vencedor; ++i) {
    p->passo();
    for (const Acampamento& c : p->acampamentos)
      for (const Fera* f : c.feras)
        if (!f->vivo) feras.insert(f->id);
  }
  FimDeJogo r;
  r.motivo = p->vencedor ? p->motivoFim : "sem fim";
  const int nivelInicial = modo == "captura" ? p->balanceamento.capturaNivelInicial : p->arena.nivelInicial;
  for (const Heroi* h : p->herois) {
    r.todosCompraram = r.todosCompraram && !h->itens.empty();
    r.todosSubiram = r.todosSubiram && h->nivel > nivelInicial;
  }
  r.abates = p->abatesTime[0] + p->abatesTime[1];
  r.torres = p->torresDerrubadas[0] + p->torresDerrubadas[1];
  r.feras = static_cast<int>(feras.size()) + p->abatesSentinela[0] + p->abatesSentinela[1];
  return r;
}

// Every arena and every mode that plays differently: the bots shop, level up, kill, take towers
// and camps, and the match ends on its own.
TEST(IaPartidaCompleta, CadaArenaChegaAoFim) {
  struct Caso {
    const char* modo;
    bool todasAsRegras;
    const char* motivo;
    bool estruturas;  // the mode has towers to take
    bool campos;      // the bots take camps there
  };
  const Caso casos[] = {
      {"classica", true, "nucleo", true, true},   {"gelo", true, "nucleo", true, false},
      {"captura", true, "captura", false, false}, {"ponte", true, "nucleo", true, true},
      {"ponte_caos", true, "nucleo", true, true}, {"caos", true, "nucleo", true, true},
      {"ponte", false, "tempo", true, true},  // without the later rules and a normal balance, the clock ends it
  };
  for (const Caso& c : casos) {
    const FimDeJogo f = c.todasAsRegras ? jogarAteOFim(c.modo, apoio::todas(), balancoRapido(), 7)
                                        : jogarAteOFim(c.modo, Regras{}, {}, 7);
    const std::string nome = std::string(c.modo) + (c.todasAsRegras ? " with every rule" : " with no rule");
    EXPECT_EQ(f.motivo, c.motivo) << nome;
    EXPECT_TRUE(f.todosCompraram) << nome;
    EXPECT_TRUE(f.todosSubiram) << nome;
    EXPECT_GT(f.abates, 0) << nome;
    if (c.estruturas) { EXPECT_GT(f.torres, 0) << nome; }
    if (c.campos) { EXPECT_GT(f.feras, 0) << nome; }
  }
}

// The other modes of the vale play exactly like the classic one (the engine tells apart only the
// capture, chaos-bridge and event modes, and the event factors are 1 by default), so the classic
// match above stands for them: their first minute is the same, bot for bot.
TEST(IaPartidaCompleta, ModosDoValeJogamComoAClassica) {
  const auto minuto = [](const std::string& modo) {
    auto p = apoio::partida(modo, apoio::roster(5, 5, true), apoio::todas(), 7, balancoRapido());
    apoio::passos(*p, 900);
    Json estado = Json::array();
    for (const Heroi* h : p->herois)
      estado.push_back({h->x, h->y, h->vida, h->ouro, h->xp, h->itens, h->mente->funcao});
    estado.push_back(p->sorteio.estado);
    return estado;
  };
  const Json classica = minuto("classica");
  for (const char* modo : {"evento", "ranqueada", "alternada", "ia", "treino"}) {
    EXPECT_EQ(arenas::modoPorId(modo).arena, "vale");
    EXPECT_EQ(minuto(modo), classica) << modo;
  }
}

}  // namespace
