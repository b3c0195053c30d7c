// Deaths and their rewards, gold and experience, respawn and the clean-up of the dead.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "partida.hpp"
#include "partida_apoio.hpp"

namespace {

using apoio::Regras;

// The first hero of the table that is (or is not) a support.
std::string heroiDePapel(bool tecela) {
  for (const HeroiDef& d : herois::tabelaHerois)
    if ((d.papel == Papel::tecela) == tecela) return std::string(d.id);
  return "";
}

// A vale match with `n` heroes per team, none of them a support, far apart from each other so
// that nobody shares experience or assists by standing near unless a test places it there.
std::unique_ptr<Partida> partidaSemTecelas(int n, Regras regras = {}, const std::string& modo = "classica",
                                           Balanceamento bal = {}) {
  std::vector<JogadorCfg> r = apoio::roster(n, n);
  for (JogadorCfg& j : r) j.heroi = heroiDePapel(false);
  auto p = apoio::partida(modo, r, regras, 1, bal);
  for (size_t i = 0; i < p->herois.size(); ++i) {
    p->herois[i]->x = 100 + 3000.0 * static_cast<double>(i % 2);
    p->herois[i]->y = 5000.0 * static_cast<double>(i);
  }
  return p;
}

void colocarMorte(Unidade& u, double x, double y) {
  u.x = x;
  u.y = y;
}

std::vector<std::string> tiposFx(const Partida& p) {
  std::vector<std::string> r;
  for (const Fx& f : p.fx) r.push_back(f.tipo);
  return r;
}

const Fx* fxDe(const Partida& p, const std::string& tipo) {
  for (const Fx& f : p.fx)
    if (f.tipo == tipo) return &f;
  return nullptr;
}

TEST(PartidaMorte, MultiplicadoresDeOuroEXp) {
  struct Caso {
    const char* modo;
    bool r200;
    double ouro, xp;
  };
  const Balanceamento bal = Balanceamento::deJson({{"ouro", 1.5}, {"xp", 0.8}, {"evento_ouro", 1.2}, {"evento_xp", 0.9}});
  const Caso casos[] = {
      {"classica", false, 1.5, 0.8},
      {"classica", true, 1.5 * 1.2, 0.8 * 1.3},
      {"evento", false, 1.5 * 1.2, 0.8 * 0.9},
      {"evento", true, 1.5 * 1.2 * 1.2, 0.8 * 0.9 * 1.3},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.modo) + (c.r200 ? " r200" : ""));
    auto p = apoio::partida(c.modo, apoio::roster(1, 1), {.r200 = c.r200}, 1, bal);
    EXPECT_DOUBLE_EQ(p->_ouroMult(), c.ouro);
    EXPECT_DOUBLE_EQ(p->_xpMult(), c.xp);
    Heroi& h = *p->herois[0];
    const double antes = h.ouro;
    p->darOuro(h, 100);
    EXPECT_DOUBLE_EQ(h.ouro - antes, 100 * c.ouro);
    EXPECT_DOUBLE_EQ(h.ouroTotal, 100 * c.ouro);
    p->darXp(h, 50);
    EXPECT_DOUBLE_EQ(h.xp, 50 * c.xp);
  }
}

// A hero kill by a hero: streak bounty, level, assists sharing 95 x 1.6, the streak reset, the
// team kill count and the event.
TEST(PartidaMorte, OuroDoAbateComRecompensaEAssistencias) {
  struct Caso {
    int sequencia, nivel, assistentes;
    double ouroMatador, ouroAssistente;
  };
  const Caso casos[] = {
      {5, 7, 2, 220 + 12 * 7 + 180, 76},  // streak 5: bounty 180
      {0, 1, 1, 232, 152},
      {3, 1, 4, 292, 38},
      {9, 4, 0, 220 + 48 + 300, 0},  // the bounty stops at 300
      {2, 4, 3, 268, 95.0 / 3 * 1.6},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::to_string(c.sequencia) + " " + std::to_string(c.assistentes));
    auto p = partidaSemTecelas(5);
    p->tempo = 300;
    Heroi& matador = *p->herois[0];
    Heroi& vitima = *p->herois[5];
    vitima.nivel = c.nivel;
    vitima.sequencia = c.sequencia;
    vitima.atingidoPorSlot[0] = 299;                                         // the killer: no assist
    for (int s = 1; s <= c.assistentes; ++s) vitima.atingidoPorSlot[s] = 295;  // at most 10 s ago
    vitima.atingidoPorSlot[6] = 299;                                         // an ally of the victim
    if (c.assistentes < 4) vitima.atingidoPorSlot[4] = 289.9;                // too long ago

    p->_morrer(vitima, matador);

    EXPECT_DOUBLE_EQ(matador.ouroTotal, c.ouroMatador);
    for (int s = 1; s <= 4; ++s) {
      const Heroi& a = *p->heroiDoSlot(s);
      const bool assistiu = s <= c.assistentes;
      EXPECT_DOUBLE_EQ(a.ouroTotal, assistiu ? c.ouroAssistente : 0) << s;
      EXPECT_EQ(a.assistencias, assistiu ? 1 : 0) << s;
    }
    EXPECT_EQ(p->heroiDoSlot(6)->ouroTotal, 0);
    EXPECT_EQ(matador.abates, 1);
    EXPECT_EQ(matador.sequencia, 1);
    EXPECT_EQ(matador.multiAbate, 1);
    EXPECT_EQ(vitima.sequencia, 0);
    EXPECT_EQ(vitima.mortes, 1);
    EXPECT_EQ(p->abatesTime, (std::array<int, 2>{1, 0}));
    ASSERT_EQ(p->eventos.size(), 1u);
    EXPECT_EQ(p->eventos[0], Json::array({"abate", 0, 5, c.assistentes, true, 1, 1, 0}));
    EXPECT_TRUE(vitima.atingidoPorSlot.empty());
  }
}

// Without a killing hero the credit goes to the latest enemy hit within 10 s; on equal times
// the one that hit first. With none, nobody is paid, but the team still counts the kill.
TEST(PartidaMorte, CreditoSemHeroiMatador) {
  struct Caso {
    double t1, t2, t3;  // times of the hits of slots 1, 2 and 3 (0 = no hit)
    int credito;
    int assistentes;
  };
  const Caso casos[] = {
      {298, 298, 0, 1, 1},    // tie: insertion order
      {297, 298, 0, 2, 1},    // the latest
      {289, 298, 0, 2, 0},    // slot 1 is too old
      {289.9, 0, 0, -1, 0},   // nobody in the last 10 s
      {0, 0, 290, 3, 0},      // exactly 10 s counts
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::to_string(c.credito));
    auto p = partidaSemTecelas(5);
    p->tempo = 300;
    Heroi& vitima = *p->herois[5];
    vitima.nivel = 3;
    if (c.t1) vitima.atingidoPorSlot[1] = c.t1;
    if (c.t2) vitima.atingidoPorSlot[2] = c.t2;
    if (c.t3) vitima.atingidoPorSlot[3] = c.t3;
    Torre& torre = *p->torres[0];  // a tower of team 0
    ASSERT_EQ(torre.time, 0);

    EXPECT_EQ(p->_creditoHeroi(vitima, torre), c.credito < 0 ? nullptr : p->heroiDoSlot(c.credito));
    p->_morrer(vitima, torre);

    const bool comCredito = c.credito >= 0;
    ASSERT_EQ(p->eventos.size(), 1u);
    EXPECT_EQ(p->eventos[0],
              Json::array({"abate", c.credito, 5, c.assistentes, true, comCredito ? 1 : 0, comCredito ? 1 : 0, 4}));
    EXPECT_EQ(p->abatesTime[0], 1);
    double pago = 0;
    for (const Heroi* h : p->herois) pago += h->ouroTotal;
    EXPECT_DOUBLE_EQ(pago, comCredito ? 220 + 36 + 152.0 * c.assistentes : 0);
    EXPECT_TRUE(p->primeiroAbate);
  }
}

TEST(PartidaMorte, TecelaPertoAssisteSemAcertar) {
  struct Caso {
    double distancia;
    bool vivo;
    bool assiste;
  };
  const Caso casos[] = {{800, true, true}, {899.9, true, true}, {900, true, false}, {800, false, false}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.distancia);
    std::vector<JogadorCfg> r = apoio::roster(3, 3);
    for (JogadorCfg& j : r) j.heroi = heroiDePapel(false);
    r[1].heroi = heroiDePapel(true);  // a support on the killer's team
    r[4].heroi = heroiDePapel(true);  // a support on the victim's team never assists its killer
    auto p = apoio::partida("classica", r);
    Heroi& matador = *p->herois[0];
    Heroi& tecela = *p->herois[1];
    Heroi& vitima = *p->herois[3];
    colocarMorte(matador, 3000, 3000);
    colocarMorte(vitima, 1000, 1000);
    colocarMorte(tecela, 1000, 1000 + c.distancia);
    colocarMorte(*p->herois[4], 1000, 1010);
    tecela.vivo = c.vivo;
    p->_morrer(vitima, matador);
    EXPECT_EQ(tecela.assistencias, c.assiste ? 1 : 0);
    EXPECT_DOUBLE_EQ(tecela.ouroTotal, c.assiste ? 152 : 0);
    EXPECT_EQ(p->eventos.back()[3], c.assiste ? 1 : 0);
  }
}

TEST(PartidaMorte, EstadoDoHeroiMortoEAbatesSeguidos) {
  auto p = partidaSemTecelas(1);
  Heroi& a = *p->herois[0];
  Heroi& b = *p->herois[1];
  p->tempo = 100;
  b.nivel = 10;
  b.vida = 300;
  b.escudo = 50;
  b.retornoAte = 105;
  b.investidaAte = 101;
  b.anciaAte = 150;
  b.buffs.push_back({.nome = "furia", .ate = 150});
  b.queimaduras.push_back({&a, 10, 103, TipoDano::magico});

  p->_morrer(b, a);
  EXPECT_FALSE(b.vivo);
  EXPECT_EQ(b.vida, 0);
  EXPECT_EQ(b.morreuEm, 100);
  EXPECT_DOUBLE_EQ(b.renasceEm, 100 + 23);
  EXPECT_EQ(b.escudo, 0);
  EXPECT_EQ(b.retornoAte, 0);
  EXPECT_EQ(b.investidaAte, 0);
  EXPECT_EQ(b.anciaAte, 0);
  EXPECT_TRUE(b.buffs.empty());
  EXPECT_TRUE(b.queimaduras.empty());

  // A dead unit does not die again.
  p->eventos.clear();
  p->_morrer(b, a);
  EXPECT_TRUE(p->eventos.empty());
  EXPECT_EQ(b.mortes, 1);

  // Kills less than 10 s apart count as one multi-kill; the first blood is the match's first.
  const struct {
    double tempo;
    int multi;
  } seguintes[] = {{109, 2}, {119, 1}, {125, 2}};
  for (const auto& s : seguintes) {
    p->tempo = s.tempo;
    b.vivo = true;
    p->eventos.clear();
    p->_morrer(b, a);
    EXPECT_EQ(a.multiAbate, s.multi) << s.tempo;
    EXPECT_EQ(p->eventos[0][4], false);
  }
  EXPECT_EQ(a.sequencia, 4);
  EXPECT_EQ(a.abates, 4);
}

TEST(PartidaMorte, ExperienciaDoAbateRepartida) {
  auto p = partidaSemTecelas(3);
  Heroi& matador = *p->herois[0];
  Heroi& perto = *p->herois[1];
  Heroi& longe = *p->herois[2];
  Heroi& vitima = *p->herois[3];
  colocarMorte(vitima, 2000, 2000);
  colocarMorte(matador, 5000, 2000);  // far away, but guaranteed its share
  colocarMorte(perto, 2000, 2000 + 1150);
  colocarMorte(longe, 2000, 2000 + 1151);
  vitima.nivel = 2;
  p->_morrer(vitima, matador);
  const double cada = (60 + 68) * 1.18 / 2;  // two receivers: 0.59 each
  EXPECT_DOUBLE_EQ(matador.xp, cada);
  EXPECT_DOUBLE_EQ(perto.xp, cada);
  EXPECT_EQ(longe.xp, 0);
}

TEST(PartidaMorte, RepartirXp) {
  auto p = partidaSemTecelas(5);
  for (Heroi* h : p->herois) colocarMorte(*h, h->time == 0 ? 1000 : 6000, 2000);
  struct Caso {
    int vivos;
    double cada;
  };
  for (const Caso& c : {Caso{1, 100}, Caso{2, 59}, Caso{3, 100 * 1.36 / 3}, Caso{5, 100 * 1.72 / 5}}) {
    for (int i = 0; i < 5; ++i) {
      p->herois[static_cast<size_t>(i)]->vivo = i < c.vivos;
      p->herois[static_cast<size_t>(i)]->xp = 0;
    }
    p->_repartirXp(0, 1000, 2000, 100);
    for (int i = 0; i < 5; ++i) EXPECT_DOUBLE_EQ(p->herois[static_cast<size_t>(i)]->xp, i < c.vivos ? c.cada : 0) << c.vivos;
  }
  // A dead guaranteed hero is not added; nobody near means nobody paid.
  for (Heroi* h : p->herois) h->xp = 0;
  Heroi& morto = *p->herois[4];
  morto.vivo = false;
  p->_repartirXp(0, 3500, 2000, 100, &morto);
  EXPECT_EQ(morto.xp, 0);
  for (const Heroi* h : p->herois) EXPECT_EQ(h->xp, 0);
}

TEST(PartidaMorte, TropaMortaPorTorreEPorHeroi) {
  auto p = partidaSemTecelas(4);
  Tropa& tropa = p->_criar<Tropa>(p->novoId(), 1, 1, "meio", std::vector<double>{}, 2000.0, 2000.0, 20.0);
  tropa.ouro = 40;
  tropa.xp = 30;
  p->unidades.push_back(&tropa);
  Heroi& a = *p->herois[0];
  Heroi& b = *p->herois[1];
  Heroi& c = *p->herois[2];  // within 1150 only
  Heroi& d = *p->herois[3];  // too far for both
  colocarMorte(a, 2000, 2900);
  colocarMorte(b, 1100, 2000);
  colocarMorte(c, 2000, 3000);
  colocarMorte(d, 2000, 3200);
  p->_morrer(tropa, *p->torres[0]);
  EXPECT_DOUBLE_EQ(a.ouroTotal, 0.275 * 40);
  EXPECT_DOUBLE_EQ(b.ouroTotal, 0.275 * 40);
  EXPECT_EQ(c.ouroTotal, 0);
  EXPECT_EQ(d.ouroTotal, 0);
  for (const Heroi* h : {&a, &b, &c}) EXPECT_DOUBLE_EQ(h->xp, 30 * 1.36 / 3);
  EXPECT_EQ(d.xp, 0);
  EXPECT_TRUE(p->fx.empty());
  EXPECT_TRUE(p->eventos.empty());

  // Last hit by a hero: the whole gold, a creep score and the gold effect for its team.
  Tropa& outra = p->_criar<Tropa>(p->novoId(), 2, 1, "meio", std::vector<double>{}, 2000.0, 2000.0, 20.0);
  outra.ouro = 40.5;
  p->_morrer(outra, d);
  EXPECT_DOUBLE_EQ(d.ouroTotal, 40.5);
  EXPECT_EQ(d.abatesTropas, 1);
  ASSERT_EQ(p->fx.size(), 1u);
  EXPECT_EQ(p->fx[0].tipo, "g");
  EXPECT_EQ(p->fx[0].time, 0);
  EXPECT_EQ(p->fx[0].dados, (std::vector<double>{static_cast<double>(d.id), 41}));
}

// A camp of the arena holding one monster of the given kind.
Fera& feraNoAcampamento(Partida& p, const std::string& tipoCamp, int tipo, int variante) {
  for (Acampamento& a : p.acampamentos) {
    if (a.def->tipo != tipoCamp) continue;
    Fera& f = p._criar<Fera>(p.novoId(), tipo, a.def->id, variante, a.def->x, a.def->y, 40.0);
    a.feras.push_back(&f);
    p.unidades.push_back(&f);
    return f;
  }
  throw std::runtime_error("no camp " + tipoCamp);
}

TEST(PartidaMorte, MonstrosDeBuff) {
  struct Caso {
    int variante;
    const char* talento;
    const char* buff;
    double ouro;
  };
  const Caso casos[] = {{0, "", "furia", 100}, {1, "predador", "fluxo", 115}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.buff);
    auto p = partidaSemTecelas(2, {.r205 = true});
    p->tempo = 200;
    Heroi& r = *p->herois[1];
    r.talento = c.talento;
    r.buffs.push_back({.nome = c.buff, .ate = 201});
    r.buffs.push_back({.nome = "outro", .ate = 300});
    Fera& f = feraNoAcampamento(*p, c.buff, 7, c.variante);
    f.ouro = 100;
    f.xp = 50;
    p->_morrer(f, r);
    EXPECT_DOUBLE_EQ(r.ouroTotal, c.ouro);
    EXPECT_DOUBLE_EQ(r.xp, 50);  // guaranteed, alone
    ASSERT_EQ(r.buffs.size(), 2u);
    EXPECT_EQ(r.buffs[0].nome, "outro");
    EXPECT_EQ(r.buffs[1].nome, c.buff);
    EXPECT_EQ(r.buffs[1].ate, 290);
    EXPECT_EQ(r.buffs[1].ataquePct, c.variante ? 0 : 0.12);
    EXPECT_EQ(r.buffs[1].recargaPct, c.variante ? 0.12 : 0);
    EXPECT_EQ(r.buffs[1].regenPct, c.variante ? 0.01 : 0);
    EXPECT_EQ(p->eventos, (std::vector<Json>{Json::array({"buff", c.buff, 0, 1})}));
    const Fx* g = fxDe(*p, "g");
    ASSERT_TRUE(g);
    EXPECT_EQ(g->dados[1], c.ouro);
    // Rule set 205: the emptied camp waits its interval from the kill.
    for (const Acampamento& a : p->acampamentos)
      if (a.def->id == f.acampamento) { EXPECT_EQ(a.renasceEm, 200 + a.def->intervalo); }
  }

  // A monster killed by nobody's hero rewards nobody.
  auto p = partidaSemTecelas(1);
  Fera& f = feraNoAcampamento(*p, "furia", 7, 0);
  f.ouro = 100;
  p->_morrer(f, *p->torres[0]);
  EXPECT_FALSE(f.vivo);
  EXPECT_TRUE(p->eventos.empty());
  for (const Heroi* h : p->herois) EXPECT_TRUE(h->buffs.empty());
}

TEST(PartidaMorte, SentinelasAlmaEAncia) {
  auto p = partidaSemTecelas(2, {.r205 = true, .taticas = true});
  p->tempo = 600;
  Heroi& r = *p->herois[0];
  Heroi& morto = *p->herois[1];
  ASSERT_EQ(morto.time, 0);
  morto.vivo = false;
  const int variantes[] = {2, 0, 1, 3, 1};
  for (int i = 0; i < 5; ++i) {
    p->eventos.clear();
    Fera& f = feraNoAcampamento(*p, "sentinela", 8, variantes[i]);
    f.ouro = 100;
    f.xp = 40;
    p->_morrer(f, r);
    std::vector<Json> esperados;
    if (i == 3) esperados.push_back(Json::array({"alma", 0, 3}));
    esperados.push_back(Json::array({"proxima_sentinela", p->proximaSentinela()}));
    esperados.push_back(Json::array({"objetivo", "sentinela", 0, 0}));
    EXPECT_EQ(p->eventos, esperados) << i;
  }
  EXPECT_EQ(p->abatesSentinela, (std::array<int, 2>{5, 0}));
  EXPECT_EQ(p->pilhas[0], (std::array<int, 4>{1, 2, 1, 1}));
  EXPECT_EQ(p->almas, (std::array<int, 2>{3, -1}));  // the fifth kill does not change the soul
  EXPECT_EQ(p->proximaSentinela(), 4);
  // Gold and experience for the whole team, the dead too; the flask for the living taker.
  for (const Heroi* h : {&r, &morto}) {
    EXPECT_DOUBLE_EQ(h->ouroTotal, 500);
    EXPECT_GT(h->nivel, 1);
  }
  EXPECT_EQ(p->herois[2]->ouroTotal, 0);
  EXPECT_EQ(r.frasco, Frasco::vigor);
  EXPECT_FALSE(morto.frasco.has_value());
  EXPECT_TRUE(r.buffs.empty());  // no "lucidez" with rule set 205

  // The elder: 90 s of execution for the living heroes of the team.
  p->eventos.clear();
  Fera& ancia = feraNoAcampamento(*p, "sentinela", 8, 4);
  p->_morrer(ancia, r);
  EXPECT_EQ(r.anciaAte, 690);
  EXPECT_EQ(morto.anciaAte, 0);
  EXPECT_EQ(p->herois[2]->anciaAte, 0);
  EXPECT_EQ(p->eventos[0], Json::array({"ancia", 0}));
  EXPECT_EQ(p->eventos[1], Json::array({"proxima_sentinela", 4}));
  EXPECT_EQ(p->abatesSentinela[0], 5);
}

TEST(PartidaMorte, SentinelaSemRegras205DaLucidez) {
  const Balanceamento bal = Balanceamento::deJson({{"lucidez_duracao", 30}, {"lucidez_velocidade", 0.08}});
  auto p = partidaSemTecelas(2, {}, "classica", bal);
  p->tempo = 100;
  Heroi& r = *p->herois[1];
  Heroi& morto = *p->herois[0];
  morto.vivo = false;
  morto.buffs.push_back({.nome = "lucidez", .ate = 101});
  Fera& f = feraNoAcampamento(*p, "sentinela", 8, 2);
  p->_morrer(f, r);
  for (const Heroi* h : {&r, &morto}) {
    ASSERT_EQ(h->buffs.size(), 1u);
    EXPECT_EQ(h->buffs[0].nome, "lucidez");
    EXPECT_EQ(h->buffs[0].ate, 130);
    EXPECT_EQ(h->buffs[0].velocidadePct, 0.08);
  }
  EXPECT_TRUE(p->herois[2]->buffs.empty());
  EXPECT_EQ(p->pilhas[0], (std::array<int, 4>{0, 0, 0, 0}));
  EXPECT_EQ(p->eventos, (std::vector<Json>{Json::array({"objetivo", "sentinela", 0, 1})}));
  EXPECT_FALSE(r.frasco.has_value());  // flasks only in tactical matches
}

TEST(PartidaMorte, Colosso) {
  auto p = partidaSemTecelas(2, {.taticas = true});
  p->tempo = 500;
  Heroi& r = *p->herois[1];
  Heroi& aliado = *p->herois[0];
  colocarMorte(aliado, 5000, 5000);
  Fera& f = feraNoAcampamento(*p, "colosso", 9, 0);
  colocarMorte(r, f.x + 100, f.y);
  f.ouro = 150;
  f.xp = 200;
  p->_morrer(f, r);
  EXPECT_EQ(p->fortalecidoAte, (std::array<double, 2>{590, 0}));
  for (const Heroi* h : {&r, &aliado}) {
    EXPECT_DOUBLE_EQ(h->ouroTotal, 150);
    ASSERT_EQ(h->buffs.size(), 1u);
    EXPECT_EQ(h->buffs[0].nome, "vigilia");
    EXPECT_EQ(h->buffs[0].ate, 540);
    EXPECT_EQ(h->buffs[0].regenPct, 0.003);
  }
  EXPECT_GT(r.nivel, 1);  // the taker is guaranteed the experience
  EXPECT_EQ(aliado.xp, 0);
  EXPECT_EQ(aliado.nivel, 1);
  EXPECT_EQ(r.frasco, Frasco::guarda);
  EXPECT_EQ(p->herois[2]->ouroTotal, 0);
  EXPECT_EQ(p->eventos, (std::vector<Json>{Json::array({"objetivo", "colosso", 0, 1})}));
}

TEST(PartidaMorte, TorreEInibidor) {
  auto p = partidaSemTecelas(2, {.r205 = true});
  p->tempo = 400;
  Heroi& credito = *p->herois[0];
  Heroi& morto = *p->herois[1];
  morto.vivo = false;
  Torre* torre = nullptr;
  for (Torre* t : p->torres)
    if (t->time == 1 && !torre) torre = t;
  ASSERT_TRUE(torre);
  colocarMorte(credito, torre->x, torre->y + 200);
  p->_morrer(*torre, credito);
  EXPECT_DOUBLE_EQ(credito.ouroTotal, 220);
  EXPECT_DOUBLE_EQ(morto.ouroTotal, 90);
  EXPECT_EQ(p->herois[2]->ouroTotal, 0);
  EXPECT_DOUBLE_EQ(credito.xp, 120);  // the only living hero near
  EXPECT_EQ(p->torresDerrubadas, (std::array<int, 2>{1, 0}));
  EXPECT_EQ(p->eventos, (std::vector<Json>{Json::array({"torre", 1, torre->rota, torre->nivel, 0})}));
  ASSERT_EQ(p->fx.size(), 1u);
  EXPECT_EQ(p->fx[0].tipo, "T");
  EXPECT_EQ(p->fx[0].time, -1);
  EXPECT_EQ(p->fx[0].dados, (std::vector<double>{static_cast<double>(torre->id)}));

  // An inhibitor: no gold, no experience; it comes back in 240 s and the other team gets super creeps.
  p->eventos.clear();
  Torre& inib = *p->inibidores.back();
  ASSERT_EQ(inib.time, 1);
  colocarMorte(credito, inib.x, inib.y);
  const double ouro = credito.ouroTotal, xp = credito.xp;
  p->_morrer(inib, credito);
  EXPECT_EQ(inib.renasceEm, 640);
  EXPECT_EQ(credito.ouroTotal, ouro);
  EXPECT_EQ(credito.xp, xp);
  EXPECT_EQ(p->eventos, (std::vector<Json>{Json::array({"inibidor", 1, inib.rota}), Json::array({"super_tropas", 0, inib.rota})}));
  EXPECT_FALSE(p->vencedor.has_value());
}

TEST(PartidaMorte, NucleoTerminaAPartida) {
  auto p = partidaSemTecelas(1);
  apoio::passos(*p, 30);
  Heroi& h = *p->herois[0];
  p->_morrer(*p->nucleos[1], h);
  EXPECT_EQ(p->vencedor, 0);
  EXPECT_EQ(p->motivoFim, "nucleo");
  EXPECT_EQ(p->eventos.back(), Json::array({"nucleo", 1}));
  // The first end rule holds: the other core falling afterwards changes nothing.
  p->_morrer(*p->nucleos[0], *p->herois[1]);
  EXPECT_EQ(p->vencedor, 0);
  // The match is over: further steps change nothing.
  const int tick = p->tick;
  p->passo();
  EXPECT_EQ(p->tick, tick);
}

TEST(PartidaMorte, LimiaresDeExperiencia) {
  auto p = partidaSemTecelas(1, {.taticas = true});
  // Level by level: just short of each threshold, then exactly enough.
  Heroi& t = *p->herois[1];
  const double limiares[] = {138, 196, 254, 312, 370, 428, 486, 544, 602, 660, 718, 776, 834, 892};
  for (int l = 1; l <= 14; ++l) {
    p->darXp(t, limiares[l - 1] - 0.5);
    EXPECT_EQ(t.nivel, l);
    p->darXp(t, 0.5);
    EXPECT_EQ(t.nivel, l + 1);
    EXPECT_EQ(t.xp, 0);
  }

  Heroi& h = *p->herois[0];
  p->darXp(h, 138);
  ASSERT_EQ(h.nivel, 2);

  // Several levels from one reward: one "nv" effect each, the tactical benefit at level 5.
  p->fx.clear();
  p->tempo = 50;
  p->darXp(h, 196 + 254 + 312 + 10);
  EXPECT_EQ(h.nivel, 5);
  EXPECT_DOUBLE_EQ(h.xp, 10);
  ASSERT_EQ(tiposFx(*p), (std::vector<std::string>{"nv", "nv", "nv"}));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(p->fx[static_cast<size_t>(i)].dados, (std::vector<double>{static_cast<double>(h.id), 3.0 + i}));
  EXPECT_EQ(p->fx[0].time, 0);
  EXPECT_EQ(h.beneficioAte, 65);
  EXPECT_EQ(h.ranks.valor("ult"), 1);  // the level-ups raised skills

  // 7210 in all from level 1 to 15; the cap discards the rest and keeps xp at 0.
  auto q0 = partidaSemTecelas(1);
  Heroi& o = *q0->herois[1];
  q0->darXp(o, 7209);
  EXPECT_EQ(o.nivel, 14);
  EXPECT_DOUBLE_EQ(o.xp, 891);
  q0->darXp(o, 1 + 500);
  EXPECT_EQ(o.nivel, 15);
  EXPECT_EQ(o.xp, 0);
  q0->darXp(o, 500);
  EXPECT_EQ(o.xp, 0);

  // A bot gets no benefit window; a dead hero still gains experience, but nothing from 0.
  auto q = partidaSemTecelas(1, {.taticas = true});
  Heroi& bot = *q->herois[0];
  bot.bot = true;
  q->darXp(bot, 7210);
  EXPECT_EQ(bot.beneficioAte, 0);
  Heroi& morto = *q->herois[1];
  morto.vivo = false;
  q->darXp(morto, 0);
  EXPECT_EQ(morto.xp, 0);
  q->darXp(morto, 100);
  EXPECT_EQ(morto.xp, 100);
  q->darXp(morto, 100);
  EXPECT_EQ(morto.nivel, 2);
}

TEST(PartidaMorte, TempoDeRenascer) {
  struct Caso {
    const char* modo;
    bool r200, treino;
    double minutos;
    int nivel;
    double segundos;
  };
  const Caso casos[] = {
      {"classica", false, false, 14, 10, 23},
      {"classica", false, false, 25, 10, 28},
      {"classica", true, false, 8, 10, 23},
      {"classica", true, false, 10, 10, 27},
      {"classica", true, false, 30, 10, 48},  // the ceiling
      {"classica", false, false, 10, 1, 6.8},
      {"ponte", false, false, 10, 10, 23 * 0.8},
      {"caos", false, false, 10, 10, 23 * 0.7},  // the ruin arena
      {"ponte_caos", false, false, 10, 10, 23},
      {"classica", false, true, 10, 10, 6},
      {"classica", false, true, 10, 1, 6},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.modo) + " " + std::to_string(c.minutos) + " " + std::to_string(c.nivel));
    Regras regras{.r200 = c.r200};
    regras.opcoes.treino = c.treino;
    auto p = apoio::partida(c.modo, apoio::roster(1, 1), regras);
    p->tempo = c.minutos * 60;
    Heroi& h = *p->herois[0];
    h.nivel = c.nivel;
    EXPECT_DOUBLE_EQ(p->_tempoRenascer(h), c.segundos);
  }
  const Balanceamento bal = Balanceamento::deJson({{"renascimento_base", 10}, {"renascimento_nivel", 3}, {"renascimento_teto", 30}});
  auto p = apoio::partida("classica", apoio::roster(1, 1), {}, 1, bal);
  p->herois[0]->nivel = 5;
  EXPECT_DOUBLE_EQ(p->_tempoRenascer(*p->herois[0]), 25);
  p->herois[0]->nivel = 7;
  EXPECT_DOUBLE_EQ(p->_tempoRenascer(*p->herois[0]), 30);
}

TEST(PartidaMorte, RenascerNaPlataforma) {
  auto p = partidaSemTecelas(5);
  p->tempo = 80;
  for (int k : {0, 3}) {
    Heroi& h = *p->herois[static_cast<size_t>(5 + k)];
    h.vivo = false;
    h.vida = 0;
    h.atordoadoAte = 90;
    h.presoAte = 90;
    h.lentoAte = 90;
    h.empurradoAte = 90;
    h.curaReduzidaAte = 90;
    h.curaReducao = 0.5;
    h.atingidoEm = 79;
    h.memoria = 40;
    h.memoriaAte = 85;
    p->fx.clear();
    p->_renascer(h);
    const V2 pl = p->arena.plataformas[1];
    EXPECT_EQ(h.x, pl.x - 60);
    EXPECT_DOUBLE_EQ(h.y, pl.y + (k - 2) * 50);
    EXPECT_TRUE(h.vivo);
    EXPECT_EQ(h.vida, h.vidaMax);
    for (double v : {h.atordoadoAte, h.presoAte, h.lentoAte, h.empurradoAte, h.curaReduzidaAte, h.curaReducao, h.memoria,
                     h.memoriaAte})
      EXPECT_EQ(v, 0);
    EXPECT_EQ(h.atingidoEm, -99);
    ASSERT_EQ(p->fx.size(), 1u);
    EXPECT_EQ(p->fx[0].tipo, "r");
    EXPECT_EQ(p->fx[0].time, -1);
    EXPECT_EQ(p->fx[0].dados, (std::vector<double>{static_cast<double>(h.id)}));
  }
  const V2 pl0 = p->arena.plataformas[0];
  p->_renascer(*p->herois[0]);
  EXPECT_EQ(p->herois[0]->x, pl0.x + 60);
  EXPECT_DOUBLE_EQ(p->herois[0]->y, pl0.y - 100);
}

TEST(PartidaMorte, LimparMortos) {
  auto p = partidaSemTecelas(1);
  p->tempo = 100;
  Tropa& velha = p->_criar<Tropa>(p->novoId(), 1, 1, "meio", std::vector<double>{}, 0.0, 0.0, 20.0);
  Tropa& recente = p->_criar<Tropa>(p->novoId(), 1, 1, "meio", std::vector<double>{}, 0.0, 0.0, 20.0);
  Tropa& viva = p->_criar<Tropa>(p->novoId(), 1, 1, "meio", std::vector<double>{}, 0.0, 0.0, 20.0);
  for (Unidade* u : std::initializer_list<Unidade*>{&velha, &recente, &viva}) p->unidades.push_back(u);
  velha.vivo = false;
  velha.morreuEm = 98.75;  // 1.25 s ago: leaves
  recente.vivo = false;
  recente.morreuEm = 99;  // 1 s ago: still shown
  // Heroes, towers, cores and inhibitors stay listed however long they have been dead.
  p->torres[0]->vivo = false;
  p->torres[0]->morreuEm = 0;
  p->herois[1]->vivo = false;
  p->herois[1]->morreuEm = 0;

  // A cleared camp, a camp with one monster left, and a relic camp whose relic was taken.
  Fera& f1 = feraNoAcampamento(*p, "furia", 6, 0);
  Fera& f2 = feraNoAcampamento(*p, "fluxo", 6, 0);
  Fera& f3 = feraNoAcampamento(*p, "fluxo", 6, 1);
  for (Fera* f : {&f1, &f2}) {
    f->vivo = false;
    f->morreuEm = p->tempo;
  }
  const size_t antes = p->unidades.size();
  p->_limparMortos();
  EXPECT_EQ(p->unidades.size(), antes - 1);
  EXPECT_EQ(std::count(p->unidades.begin(), p->unidades.end(), &velha), 0);
  for (const Unidade* u : std::initializer_list<const Unidade*>{&recente, &viva, p->torres[0], p->herois[1], &f1})
    EXPECT_EQ(std::count(p->unidades.begin(), p->unidades.end(), u), 1);
  for (const Acampamento& a : p->acampamentos) {
    if (std::find(a.feras.begin(), a.feras.end(), &f3) != a.feras.end()) { EXPECT_EQ(a.feras.size(), 2u); }
    if (a.def->id == f1.acampamento) {
      EXPECT_TRUE(a.feras.empty());
      EXPECT_EQ(a.renasceEm, p->tempo + a.def->intervalo);
    }
  }

  // A later value of the spawn time is kept.
  for (Acampamento& a : p->acampamentos)
    if (a.def->id == f1.acampamento) a.renasceEm = 5000;
  Fera& g = feraNoAcampamento(*p, "furia", 6, 0);
  g.vivo = false;
  p->_limparMortos();
  for (const Acampamento& a : p->acampamentos)
    if (a.def->id == f1.acampamento) { EXPECT_EQ(a.renasceEm, 5000); }

  // The relic camp keeps its taken relic and its schedule.
  auto r = apoio::partida("caos", apoio::roster(1, 1));
  Fera& reliquia = feraNoAcampamento(*r, "reliquia", 10, 0);
  reliquia.vivo = false;
  reliquia.morreuEm = 0;
  r->tempo = 10;
  Acampamento* camp = nullptr;
  for (Acampamento& a : r->acampamentos)
    if (a.def->id == reliquia.acampamento) camp = &a;
  ASSERT_TRUE(camp);
  camp->renasceEm = 7;
  r->_limparMortos();
  EXPECT_EQ(camp->feras.size(), 1u);
  EXPECT_EQ(camp->renasceEm, 7);
  EXPECT_EQ(std::count(r->unidades.begin(), r->unidades.end(), &reliquia), 0);
}

// Inside a running match: a hero killed by an enemy hero is credited, waits its respawn time,
// comes back on its platform with full health, and the killer levels up.
TEST(PartidaMorte, MorteRenascimentoENivelNumaPartida) {
  auto p = partidaSemTecelas(1, {}, "classica");
  apoio::passos(*p, 60);
  Heroi& a = *p->herois[0];
  Heroi& b = *p->herois[1];
  colocarMorte(a, 3000, 2000);
  colocarMorte(b, 3100, 2000);
  b.nivel = 5;
  b.vida = 1;

  p->_morrer(b, a);
  EXPECT_EQ(a.abates, 1);
  EXPECT_EQ(b.mortes, 1);
  EXPECT_EQ(p->eventos.back(), Json::array({"abate", 0, 1, 0, true, 1, 1, 0}));
  EXPECT_DOUBLE_EQ(a.ouroTotal, 220 + 60);
  EXPECT_EQ(a.nivel, 2);  // 60 + 34 x 5 = 230 experience
  EXPECT_DOUBLE_EQ(a.xp, 230 - 138);
  EXPECT_EQ(fxDe(*p, "nv")->dados, (std::vector<double>{static_cast<double>(a.id), 2}));
  const double renasce = b.renasceEm;
  EXPECT_DOUBLE_EQ(renasce, p->tempo + 5 + 1.8 * 5);

  int passos = 0;
  for (; !b.vivo && passos < 1000; ++passos) p->passo();
  ASSERT_TRUE(b.vivo);
  EXPECT_GE(p->tempo, renasce);
  EXPECT_LT(p->tempo - Partida::kPasso, renasce);
  const V2 pl = p->arena.plataformas[1];
  EXPECT_EQ(b.x, pl.x - 60);
  EXPECT_EQ(b.y, pl.y);
  EXPECT_EQ(b.vida, b.vidaMax);
  ASSERT_TRUE(fxDe(*p, "r"));
  // Listed all along, dead or alive.
  EXPECT_EQ(std::count(p->unidades.begin(), p->unidades.end(), &b), 1);
}

}  // namespace
