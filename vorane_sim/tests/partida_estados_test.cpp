// Per-step states and healing: the whole-second pass, regeneration and income in fifteenths,
// buffs and shields running out, auras, the spawn platforms, burns, the healing operations and
// the bridge heal spots.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "dados/itens.hpp"
#include "partida.hpp"
#include "partida_apoio.hpp"

namespace {

const RessonanciaDef kNeutra{.id = "neutra"};

// A match of the mode with the given heroes (team 0 first), neutral resonance, no talent, all
// standing near the middle of the arena at half health.
std::unique_ptr<Partida> partidaComEstados(std::vector<std::string> time0, std::vector<std::string> time1 = {"mirel"},
                                    const std::string& modo = "classica", apoio::Regras regras = {}) {
  std::vector<JogadorCfg> r = apoio::roster(static_cast<int>(time0.size()), static_cast<int>(time1.size()));
  for (size_t i = 0; i < r.size(); ++i) r[i].heroi = i < time0.size() ? time0[i] : time1[i - time0.size()];
  auto p = apoio::partida(modo, r, regras);
  for (size_t i = 0; i < p->herois.size(); ++i) {
    Heroi& h = *p->herois[i];
    h.ressonancia = &kNeutra;
    h.talento = "";
    h.x = p->arena.largura / 2 + 40 * static_cast<double>(i);
    h.y = p->arena.altura / 2;
    p->_stats(h);
    h.vida = h.vidaMax / 2;
  }
  return p;
}

// Advances the clock by one step and runs only the per-step states, so the statistics set by a
// test are not recomputed by the hero's own step.
void estados(Partida& p, int n = 1) {
  for (int i = 0; i < n; ++i) {
    p.tempo += Partida::kPasso;
    p.tick += 1;
    p.fx.clear();
    p.eventos.clear();
    p._estados();
  }
}

int contar(const Partida& p, std::string_view tipo) {
  int n = 0;
  for (const Fx& f : p.fx) n += f.tipo == tipo;
  return n;
}

TEST(PartidaEstados, PrimeiroSegundoInteiroNoPasso16) {
  // Fifteen additions of 1/15 fall just short of 1 s, so the first whole-second pass is step 16.
  auto p = partidaComEstados({"sylwen"});
  Heroi& h = *p->herois[0];
  ASSERT_EQ(h.def->passiva.tipo, TipoPassiva::regenAura);
  apoio::passos(*p, 15);
  EXPECT_LT(p->tempo, 1);
  EXPECT_EQ(p->ultimoSegundo, 0);
  EXPECT_EQ(h.cura, 0);

  p->passo();
  EXPECT_EQ(p->tick, 16);
  EXPECT_EQ(p->ultimoSegundo, p->tempo);
  // The healing aura heals its owner too, once per whole second, without an effect.
  EXPECT_DOUBLE_EQ(h.cura, h.vidaMax * h.def->passiva.valor1);
  EXPECT_EQ(contar(*p, "+"), 0);

  // The next whole second comes 15 or 16 steps later, never sooner.
  int proximo = 0;
  for (int i = 1; i <= 16 && !proximo; ++i) {
    p->passo();
    if (p->ultimoSegundo == p->tempo) proximo = i;
  }
  EXPECT_GE(proximo, 15);
}

TEST(PartidaEstados, AuraDeCuraAlcanceEReducao) {
  auto p = partidaComEstados({"sylwen", "vex", "kiro"}, {"mirel"});
  Heroi &dono = *p->herois[0], &perto = *p->herois[1], &longe = *p->herois[2], &inimigo = *p->herois[3];
  const PassivaDef& pas = dono.def->passiva;
  for (Heroi* h : p->herois) h->regeneracao = 0;
  perto.curaReducao = 0.5;
  perto.curaReduzidaAte = 99;
  longe.x = dono.x + pas.valor2;  // exactly at the radius: out
  longe.y = dono.y;
  inimigo.x = dono.x;
  p->ultimoSegundo = -1;  // the next pass is a whole second
  const double vp = perto.vida, vl = longe.vida, vi = inimigo.vida;
  estados(*p);
  EXPECT_DOUBLE_EQ(perto.vida, vp + perto.vidaMax * pas.valor1 * 0.5);
  EXPECT_EQ(longe.vida, vl);
  EXPECT_EQ(inimigo.vida, vi);
  // Never above the maximum.
  perto.vida = perto.vidaMax - 1;
  p->ultimoSegundo = -1;
  estados(*p);
  EXPECT_EQ(perto.vida, perto.vidaMax);
}

TEST(PartidaEstados, RegeneracaoEmQuinzeAvos) {
  auto p = partidaComEstados({"vex"});
  Heroi& h = *p->herois[0];
  const double r = h.regeneracao;
  ASSERT_EQ(r, 7);

  // In combat: the plain rate.
  h.emCombateAte = 99;
  double v = h.vida;
  estados(*p);
  EXPECT_DOUBLE_EQ(h.vida, v + r / 15);

  // Out of combat: 1.6 times; a regeneration buff adds its share of maximum health; "vigor"
  // adds 1 % out of combat; healing reduction cuts it all.
  h.emCombateAte = 0;
  v = h.vida;
  estados(*p);
  EXPECT_DOUBLE_EQ(h.vida, v + r * 1.6 / 15);

  h.buffs.push_back({.nome = "fluxo", .ate = 99, .regenPct = 0.01});
  h.talento = "vigor";
  h.curaReducao = 0.5;
  h.curaReduzidaAte = 99;
  v = h.vida;
  estados(*p);
  EXPECT_DOUBLE_EQ(h.vida, v + (r * 1.6 + 0.01 * h.vidaMax + h.vidaMax * 0.01) / 15 * 0.5);

  // Never above the maximum; nothing for the dead.
  h.vida = h.vidaMax - 0.01;
  estados(*p);
  EXPECT_EQ(h.vida, h.vidaMax);
  h.vivo = false;
  h.vida = 0;
  estados(*p);
  EXPECT_EQ(h.vida, 0);
}

TEST(PartidaEstados, RendaPassivaEmQuinzeAvosAPartirDe12s) {
  auto p = partidaComEstados({"vex"});
  Heroi& h = *p->herois[0];
  const double ouro0 = h.ouro;
  p->darOuro(h, 1);
  if (h.ouro == ouro0) GTEST_SKIP() << "gold is not paid yet";
  h.ouro = ouro0;

  p->tempo = 12 - 2.0 / 15;
  estados(*p);
  EXPECT_EQ(h.ouro, ouro0);  // before 12 s nothing
  p->tempo = 12;
  estados(*p);
  EXPECT_DOUBLE_EQ(h.ouro, ouro0 + p->arena.ouroPorSegundo / 15);
  EXPECT_DOUBLE_EQ(h.xp, p->arena.xpPorSegundo / 15);
  h.vivo = false;
  const double o = h.ouro;
  estados(*p);
  EXPECT_EQ(h.ouro, o);
}

TEST(PartidaEstados, BuffsEscudosEEstaticaExpiram) {
  auto p = partidaComEstados({"vex"});
  Heroi& h = *p->herois[0];
  const double t = 1.0 / 15;  // the time of the next step
  h.buffs.push_back({.nome = "estatica", .ate = t});
  h.buffs.push_back({.nome = "furia", .ate = t + 0.01});
  h.estatica = 2;
  h.escudo = 100;
  h.escudoAte = t;
  estados(*p);
  ASSERT_EQ(h.buffs.size(), 1u);
  EXPECT_EQ(h.buffs[0].nome, "furia");
  EXPECT_EQ(h.estatica, 0);
  EXPECT_EQ(h.escudo, 0);

  // Charged hits stay while their buff lasts; a shield stays while it lasts.
  h.buffs.push_back({.nome = "estatica", .ate = 9});
  h.estatica = 2;
  h.escudo = 50;
  h.escudoAte = 9;
  estados(*p);
  EXPECT_EQ(h.estatica, 2);
  EXPECT_EQ(h.escudo, 50);
  EXPECT_EQ(h.buffs.size(), 1u);  // "furia" ran out
}

TEST(PartidaEstados, AuraDeDanoACadaTerceiroPasso) {
  auto p = partidaComEstados({"vex"}, {"mirel"});
  Heroi &h = *p->herois[0], &alvo = *p->herois[1];
  alvo.resistencia = 0;
  alvo.regeneracao = 0;
  alvo.emCombateAte = 99;
  h.buffs.push_back({.nome = "aura", .ate = 99, .danoAura = 60, .raioAura = 300});
  // An enemy tower in range is never hit.
  Torre* inimiga = nullptr;
  for (Torre* t : p->torres)
    if (t->time != h.time) inimiga = t;
  ASSERT_NE(inimiga, nullptr);
  Torre& torre = *inimiga;
  torre.x = h.x;
  torre.y = h.y + 100;
  const double vt = torre.vida;
  const double v = alvo.vida;
  estados(*p, 2);  // ticks 1 and 2
  EXPECT_EQ(alvo.vida, v);
  estados(*p);  // tick 3
  EXPECT_DOUBLE_EQ(alvo.vida, v - 60.0 * 3 / 15);
  EXPECT_EQ(torre.vida, vt);
  EXPECT_EQ(contar(*p, "d"), 0);  // silent

  // Range is to the target's edge.
  alvo.x = h.x + 300 + alvo.raio + 1;
  alvo.y = h.y;
  estados(*p, 3);
  EXPECT_DOUBLE_EQ(alvo.vida, v - 60.0 * 3 / 15);
  alvo.x -= 1;
  estados(*p, 3);
  EXPECT_DOUBLE_EQ(alvo.vida, v - 2 * (60.0 * 3 / 15));
}

TEST(PartidaEstados, PlataformaPropriaEInimiga) {
  auto p = partidaComEstados({"vex"}, {"mirel"});
  Heroi &h = *p->herois[0], &o = *p->herois[1];
  ASSERT_TRUE(p->arena.plataformaCura);
  const V2 casa = p->arena.plataformas[0];
  h.x = casa.x;
  h.y = casa.y;
  h.emCombateAte = 99;
  h.curaReducao = 0.5;
  h.curaReduzidaAte = 99;
  double v = h.vida;
  estados(*p);
  EXPECT_DOUBLE_EQ(h.vida, v + h.regeneracao / 15 * 0.5 + h.vidaMax * 0.14 / 15 * 0.5);
  h.vida = h.vidaMax;
  p->fx.clear();
  estados(*p);
  EXPECT_EQ(h.vida, h.vidaMax);
  EXPECT_TRUE(p->fx.empty());

  // The enemy platform: a flat 650 per second past armour and shields.
  const V2 inimiga = p->arena.plataformas[0];
  o.x = inimiga.x + 300;
  o.y = inimiga.y;
  o.armadura = o.resistencia = 1000;
  o.escudo = 5000;
  o.escudoAte = 99;
  o.emCombateAte = 99;
  o.regeneracao = 0;
  v = o.vida;
  estados(*p);
  EXPECT_DOUBLE_EQ(o.vida, v - 43.333333333333336);
  EXPECT_EQ(o.escudo, 5000);
  EXPECT_EQ(o.danoRecebido, 0);
}

TEST(PartidaEstados, Queimaduras) {
  auto p = partidaComEstados({"vex"}, {"mirel"});
  Heroi &fonte = *p->herois[0], &alvo = *p->herois[1];
  alvo.resistencia = 100;
  alvo.regeneracao = 0;
  const double dt = 1.0 / 15;
  p->_queimar(fonte, alvo, TipoDano::magico, 30, 2.5 * dt);  // ends between steps 2 and 3
  p->_queimar(fonte, alvo, TipoDano::verdadeiro, 15, 1.0 * dt);
  const double v = alvo.vida;
  estados(*p);  // the second burn ends exactly now: it deals nothing and goes
  EXPECT_DOUBLE_EQ(v - alvo.vida, 30.0 / 15 * 0.5);
  ASSERT_EQ(alvo.queimaduras.size(), 1u);
  EXPECT_EQ(contar(*p, "d"), 0);
  EXPECT_DOUBLE_EQ(fonte.danoHerois, 1);
  // A burn whose source has died keeps burning.
  fonte.vivo = false;
  estados(*p);
  EXPECT_DOUBLE_EQ(v - alvo.vida, 2);
  ASSERT_EQ(alvo.queimaduras.size(), 1u);
  estados(*p);
  EXPECT_DOUBLE_EQ(v - alvo.vida, 2);
  EXPECT_TRUE(alvo.queimaduras.empty());
}

TEST(PartidaEstados, Curar) {
  auto p = partidaComEstados({"nualis", "vex"}, {"mirel"});
  Heroi &curador = *p->herois[0], &aliado = *p->herois[1];
  const PassivaDef& pas = curador.def->passiva;
  ASSERT_EQ(pas.tipo, TipoPassiva::memoriaCura);
  curador.curaEscudo = 0.2;
  aliado.curaReducao = 0.5;
  aliado.curaReduzidaAte = 9;
  double v = aliado.vida;
  p->curar(curador, aliado, 100);
  EXPECT_DOUBLE_EQ(aliado.vida, v + 60);
  EXPECT_DOUBLE_EQ(curador.cura, 60);
  EXPECT_DOUBLE_EQ(curador.memoria, pas.valor1 * 60);
  EXPECT_DOUBLE_EQ(curador.memoriaAte, 6);
  ASSERT_EQ(p->fx.size(), 1u);
  EXPECT_EQ(p->fx[0].tipo, "+");
  EXPECT_EQ(p->fx[0].dados, (std::vector<double>{double(aliado.id), 60}));
  EXPECT_EQ(p->fx[0].time, aliado.time);

  // Capped at the missing health; stored light is capped and not fed by healing itself.
  aliado.vida = aliado.vidaMax - 10;
  p->curar(curador, aliado, 1e6);
  EXPECT_EQ(aliado.vida, aliado.vidaMax);
  EXPECT_DOUBLE_EQ(curador.cura, 70);
  const double m = curador.memoria;
  p->curar(curador, curador, 10);
  EXPECT_EQ(curador.memoria, m);

  // A full or dead target: nothing at all.
  p->fx.clear();
  p->curar(curador, aliado, 100);
  aliado.vivo = false;
  aliado.vida = 0;
  p->curar(curador, aliado, 100);
  EXPECT_EQ(aliado.vida, 0);
  EXPECT_TRUE(p->fx.empty());

  // Own healing: no power, no effect, no statistic; the reduction still applies.
  Heroi& vex = *p->herois[1];
  vex.vivo = true;
  vex.vida = 100;
  vex.curaEscudo = 1;
  p->_curaPropria(vex, 40);
  EXPECT_DOUBLE_EQ(vex.vida, 120);
  EXPECT_EQ(vex.cura, 0);
  EXPECT_TRUE(p->fx.empty());
  p->_curaPropria(vex, -5);
  EXPECT_DOUBLE_EQ(vex.vida, 120);
}

TEST(PartidaEstados, CurasDaPonte) {
  auto p = partidaComEstados({"vex", "kiro"}, {"mirel"}, "ponte_caos");
  Heroi &a = *p->herois[0], &b = *p->herois[1];
  for (Heroi* h : {&a, &b}) {
    h->x = 1840 + 50;
    h->y = 1510;
  }
  p->tempo = 74;
  p->_curasPonte();
  EXPECT_EQ(a.vida, a.vidaMax / 2);  // not usable before 75 s
  p->tempo = 75;
  const double vb = b.vida;
  p->_curasPonte();
  EXPECT_DOUBLE_EQ(a.vida, a.vidaMax / 2 + 0.18 * a.vidaMax);
  EXPECT_EQ(b.vida, vb);  // one hero per use
  EXPECT_EQ(p->curasPonte[0], 145);
  EXPECT_EQ(p->curasPonte[1], 75);  // nobody on the others: they stay ready
  p->tempo = 144;
  p->_curasPonte();
  EXPECT_EQ(b.vida, vb);

  // Full health does not use a spot; 96 away still counts.
  a.vida = a.vidaMax;
  b.x = 2620 + 96;
  b.y = 910;
  p->_curasPonte();
  EXPECT_GT(b.vida, vb);
  EXPECT_EQ(p->curasPonte[1], 214);
}

TEST(PartidaEstados, EfeitoDeItem) {
  auto p = partidaComEstados({"vex"}, {"mirel"});
  Heroi &a = *p->herois[0], &b = *p->herois[1];
  p->_efeitoItem(a, b, "couraca_cardos");
  p->_efeitoItem(a, b, "nao_existe");
  ASSERT_EQ(p->fx.size(), 2u);
  EXPECT_EQ(p->fx[0].tipo, "it");
  EXPECT_EQ(p->fx[0].x, b.x);
  EXPECT_EQ(p->fx[0].time, a.time);
  EXPECT_EQ(p->fx[0].dados, (std::vector<double>{double(a.id), double(b.id), double(itens::posicaoItem("couraca_cardos"))}));
  EXPECT_EQ(p->fx[1].dados[2], -1);
}

}  // namespace
