#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "partida.hpp"
#include "partida_apoio.hpp"

namespace {

using apoio::Regras;
using apoio::semOndasNemAcampamentos;
using Lista = std::vector<std::string>;

Lista rastrear(Partida& p) {
  Lista rastro;
  p._rastro = &rastro;
  p.passo();
  p._rastro = nullptr;
  return rastro;
}

// The unit-pass entries for the structures of a match: towers and cores act, inhibitors never.
Lista estruturas(const Partida& p) { return Lista(p.torres.size() + p.nucleos.size(), "torre"); }

Json ultimoEvento(const Partida& p) { return p.eventos.empty() ? Json() : p.eventos.back(); }

Lista juntar(std::initializer_list<Lista> partes) {
  Lista r;
  for (const Lista& l : partes) r.insert(r.end(), l.begin(), l.end());
  return r;
}

TEST(PartidaPasso, OrdemDasEtapas) {
  // Rule sets 200 and 205 on the vale: a human, a bot with a point to spend, and a dead hero
  // whose respawn time has come.
  auto p = apoio::partida("classica", apoio::roster(2, 1), {.r200 = true, .r205 = true});
  p->herois[1]->bot = true;
  p->herois[1]->pontos = 1;
  p->herois[2]->vivo = false;
  Tropa& tropa = p->_criar<Tropa>(p->novoId(), 1, 0, "meio", std::vector<double>{}, 0.0, 0.0, 20.0);
  Fera& fera = p->_criar<Fera>(p->novoId(), 6, "pequeno1", 0, 0.0, 0.0, 30.0);
  Fera& morta = p->_criar<Fera>(p->novoId(), 6, "pequeno1", 1, 0.0, 0.0, 30.0);
  morta.vivo = false;
  Unidade& boneco = p->_criar<Unidade>(p->novoId(), 13, 1, 0.0, 0.0, 30.0);
  for (Unidade* u : std::initializer_list<Unidade*>{&tropa, &fera, &morta, &boneco}) p->unidades.push_back(u);
  p->torres[0]->vivo = false;

  const Lista depois = {"projeteis", "zonas", "estados", "limparMortos", "vigias", "visao", "checarFim"};
  EXPECT_EQ(rastrear(*p), juntar({{"entradas", "renascerInibidores", "ondas", "acampamentosRenascer", "heroi",
                                   "evoluirSozinho", "pensarIa", "heroi", "renascer"},
                                  Lista(p->torres.size() - 1 + p->nucleos.size(), "torre"),
                                  {"tropa", "fera"},
                                  depois}));

  // Without rule sets 200 and 205: no inhibitors and no wards. A bot with no points thinks at once.
  auto q = apoio::partida("classica", apoio::roster(1, 1, true));
  EXPECT_EQ(rastrear(*q), juntar({{"entradas", "ondas", "acampamentosRenascer", "pensarIa", "heroi", "pensarIa", "heroi"},
                                  estruturas(*q),
                                  {"projeteis", "zonas", "estados", "limparMortos", "visao", "checarFim"}}));

  // Capture: no waves or camps, no structures, the capture step before the end check.
  auto c = apoio::partida("captura", apoio::roster(1, 0), {.r200 = true});
  EXPECT_EQ(rastrear(*c), (Lista{"entradas", "heroi", "projeteis", "zonas", "estados", "limparMortos", "vigias",
                                 "visao", "captura", "checarFim"}));

  // Chaos bridge: the bridge heals after the states; a dead bot shops before it respawns.
  auto k = apoio::partida("ponte_caos", apoio::roster(1, 0, true));
  k->herois[0]->vivo = false;
  k->herois[0]->auto_ = true;
  EXPECT_EQ(rastrear(*k), juntar({{"entradas", "ondas", "acampamentosRenascer", "comprarIa", "renascer"},
                                  estruturas(*k),
                                  {"projeteis", "zonas", "estados", "curasPonte", "limparMortos", "visao", "checarFim"}}));

  // A dead hero whose time has not come does nothing.
  auto m = apoio::partida("ponte", apoio::roster(1, 0));
  m->herois[0]->vivo = false;
  m->herois[0]->renasceEm = 10;
  EXPECT_EQ(rastrear(*m), juntar({{"entradas", "ondas", "acampamentosRenascer"},
                                  estruturas(*m),
                                  {"projeteis", "zonas", "estados", "limparMortos", "visao", "checarFim"}}));
}

TEST(PartidaPasso, TempoAvancaPorSomaDePassos) {
  auto p = apoio::partida("ponte", apoio::roster(1, 1));
  double esperado = 0;
  for (int i = 0; i < 1000; ++i) {
    p->passo();
    esperado += 1.0 / 15;
    ASSERT_EQ(p->tempo, esperado);
  }
  EXPECT_EQ(p->tick, 1000);
  EXPECT_EQ(Partida::kPasso, 0.06666666666666667);
}

// The step clears the effects and events of the previous one.
TEST(PartidaPasso, LimpaEfeitosEEventos) {
  auto p = apoio::partida("ponte", apoio::roster(1, 1));
  p->fx.push_back({"r", 0, 0, -1, {1}});
  p->eventos.push_back(Json::array({"x"}));
  p->passo();
  EXPECT_TRUE(p->fx.empty());
  EXPECT_TRUE(p->eventos.empty());
}

struct Limite {
  const char* modo;
  bool r200;
  double tempoMax;
  double rendicao;
};

const Limite kLimites[] = {
    {"classica", false, 1500, 360}, {"classica", true, 1080, 480}, {"ponte", false, 960, 240},
    {"ponte", true, 960, 240},      {"ponte_caos", true, 1080, 480}, {"gelo", true, 1080, 480}, {"gelo", false, 1200, 240},
    {"caos", true, 780, 240},
};

TEST(PartidaPasso, LimiteDeTempo) {
  for (const Limite& c : kLimites) {
    SCOPED_TRACE(std::string(c.modo) + (c.r200 ? " r200" : ""));
    auto p = apoio::partida(c.modo, apoio::roster(1, 1), {.r200 = c.r200});
    EXPECT_EQ(p->tempoMax(), c.tempoMax);
    semOndasNemAcampamentos(*p);  // creeps would take towers and cores
    while (!p->vencedor) p->passo();
    // Ends on the first step at or past the limit, by the tie-break: everything equal, team 0.
    EXPECT_GE(p->tempo, c.tempoMax);
    EXPECT_LT(p->tempo - Partida::kPasso, c.tempoMax);
    EXPECT_EQ(*p->vencedor, 0);
    EXPECT_EQ(p->motivoFim, "tempo");
  }
}

TEST(PartidaPasso, NadaMudaDepoisDoFim) {
  auto p = apoio::partida("ponte", apoio::roster(1, 1), {.r200 = true});
  p->vencedor = 1;
  p->motivoFim = "nucleo";
  p->eventos.push_back(Json::array({"nucleo", 0}));
  p->entrada(0, {{"t", "render"}, {"voto", true}});
  p->entrada(0, {{"t", "sinal"}, {"tipo", "ok"}});
  apoio::passos(*p, 5);
  EXPECT_EQ(p->tempo, 0);
  EXPECT_EQ(p->tick, 0);
  EXPECT_EQ(p->eventos, std::vector<Json>{Json::array({"nucleo", 0})});
  EXPECT_EQ(p->filaEntradas.size(), 2u);  // still queued, never handled
  EXPECT_EQ(*p->vencedor, 1);
  EXPECT_EQ(p->motivoFim, "nucleo");
}

TEST(PartidaPasso, DesempatePorPlacar) {
  struct Caso {
    std::array<int, 2> torres, abates;
    std::array<double, 2> ouro;
    int vencedor;
  };
  const Caso casos[] = {
      {{0, 0}, {0, 0}, {0, 0}, 0},            // exact tie: team 0
      {{0, 0}, {0, 0}, {500, 500.5}, 1},      // gold / 100 as a real
      {{0, 1}, {999, 0}, {90000, 0}, 1},      // one tower outweighs 999 kills and the gold
      {{2, 2}, {5, 4}, {0, 99999}, 0},        // 999.99 short of one kill
      {{2, 2}, {5, 4}, {0, 100000}, 0},       // gold worth exactly one kill: a tie
      {{2, 2}, {5, 4}, {0, 100100}, 1},
      {{1, 1}, {3, 3}, {1234.5, 1234.5}, 0},  // equal again
  };
  for (const Caso& c : casos) {
    auto p = apoio::partida("classica", apoio::roster(2, 2));
    p->torresDerrubadas = c.torres;
    p->abatesTime = c.abates;
    p->herois[0]->ouroTotal = c.ouro[0] / 2;
    p->herois[1]->ouroTotal = c.ouro[0] / 2;
    p->herois[2]->ouroTotal = c.ouro[1];
    p->_decidirPorPlacar();
    ASSERT_TRUE(p->vencedor);
    EXPECT_EQ(*p->vencedor, c.vencedor) << c.ouro[0] << " " << c.ouro[1];
  }
}

TEST(PartidaPasso, Rendicao) {
  struct Caso {
    int humanos, bots, sim;
    bool rende;
  };
  const Caso casos[] = {
      {1, 4, 1, true},  {2, 3, 1, false}, {2, 3, 2, true}, {3, 2, 1, false}, {3, 2, 2, true},
      {5, 0, 3, false}, {5, 0, 4, true},  {4, 1, 3, true}, {0, 5, 0, false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::to_string(c.humanos) + " humans, " + std::to_string(c.sim) + " yes");
    std::vector<JogadorCfg> r = apoio::roster(5, 5);
    for (int i = 0; i < 5; ++i) r[static_cast<size_t>(i)].bot = i >= c.humanos;
    auto p = apoio::partida("classica", r);
    p->tempo = 400;
    // Every bot votes yes too: bots never count.
    for (int i = c.humanos; i < 5; ++i) p->votarRendicao(i, true);
    for (int i = 0; i < c.humanos; ++i) p->votarRendicao(i, i < c.sim);
    if (c.rende) {
      ASSERT_TRUE(p->vencedor);
      EXPECT_EQ(*p->vencedor, 1);
      EXPECT_EQ(p->motivoFim, "rendicao");
    } else {
      EXPECT_FALSE(p->vencedor);
    }
    if (c.humanos > 0) EXPECT_EQ(ultimoEvento(*p), Json::array({"render", 0, c.sim, c.humanos}));
    else EXPECT_TRUE(p->eventos.empty());
  }
}

TEST(PartidaPasso, RendicaoAntesDoTempoNaoFicaGuardada) {
  for (const Limite& c : kLimites) {
    SCOPED_TRACE(std::string(c.modo) + (c.r200 ? " r200" : ""));
    auto p = apoio::partida(c.modo, apoio::roster(2, 1), {.r200 = c.r200});
    p->tempo = std::nextafter(c.rendicao, 0.0);
    p->votarRendicao(0, true);
    EXPECT_TRUE(p->votosRendicao.empty());
    EXPECT_TRUE(p->eventos.empty());
    p->tempo = c.rendicao;
    p->votarRendicao(1, true);
    EXPECT_EQ(ultimoEvento(*p), Json::array({"render", 0, 1, 2}));
    EXPECT_FALSE(p->vencedor);  // the early yes of slot 0 was not kept
    p->votarRendicao(1, false);  // a later vote replaces the earlier one
    p->votarRendicao(0, true);
    EXPECT_EQ(ultimoEvento(*p), Json::array({"render", 0, 1, 2}));
    p->votarRendicao(1, true);
    ASSERT_TRUE(p->vencedor);
    EXPECT_EQ(*p->vencedor, 1);
  }
  // A slot without a hero votes nothing.
  auto p = apoio::partida("classica", apoio::roster(1, 1));
  p->tempo = 1000;
  p->votarRendicao(9, true);
  EXPECT_TRUE(p->votosRendicao.empty());
}

TEST(PartidaPasso, RendicaoPeloComando) {
  auto p = apoio::partida("ponte", apoio::roster(1, 1));
  p->tempo = 300;
  semOndasNemAcampamentos(*p);  // only the vote's event in this step
  p->entrada(1, {{"t", "render"}, {"voto", true}});
  p->passo();
  ASSERT_TRUE(p->vencedor);
  EXPECT_EQ(*p->vencedor, 0);
  EXPECT_EQ(p->motivoFim, "rendicao");
  EXPECT_EQ(p->eventos, std::vector<Json>{Json::array({"render", 1, 1, 1})});
}

TEST(PartidaPasso, SelosDaPonteDoCaos) {
  auto p = apoio::partida("ponte_caos", apoio::roster(1, 1), {.r200 = true});
  int vezes = 0;
  double quando = 0;
  while (p->tempo < 800) {
    p->passo();
    for (const Json& e : p->eventos)
      if (e == Json::array({"ponte_selos_abertos"})) ++vezes, quando = p->tempo;
  }
  EXPECT_EQ(vezes, 1);
  EXPECT_GE(quando, 720);
  EXPECT_LT(quando - Partida::kPasso, 720);

  // Other modes never open seals.
  auto q = apoio::partida("ponte", apoio::roster(1, 1));
  q->tempo = 719.99;
  semOndasNemAcampamentos(*q);
  q->passo();
  EXPECT_TRUE(q->eventos.empty());
}

TEST(PartidaPasso, FimDaCaptura) {
  const Balanceamento bal;  // target 480, time 720
  auto nova = [&] { return apoio::partida("captura", apoio::roster(1, 1), {}, 1, bal); };

  // Below the target and before the time nothing happens, even with different points.
  auto p = nova();
  p->captura.pontos = {479.9, 10};
  p->passo();
  EXPECT_FALSE(p->vencedor);
  // The target reached by the leader ends the match.
  p->captura.pontos = {100, 480};
  p->passo();
  ASSERT_TRUE(p->vencedor);
  EXPECT_EQ(*p->vencedor, 1);
  EXPECT_EQ(p->motivoFim, "captura");

  // Time alone decides from "captura_tempo" on.
  auto t = nova();
  t->tempo = 719.9;
  t->captura.pontos = {0, 5};
  t->passo();
  EXPECT_FALSE(t->vencedor);
  t->passo();
  ASSERT_TRUE(t->vencedor);
  EXPECT_EQ(*t->vencedor, 1);

  // Points equal within 0.001 at 720 s: play goes on; points that draw apart end it at once.
  auto e = nova();
  e->tempo = 720;
  e->captura.pontos = {300, 300.0005};
  e->passo();
  EXPECT_FALSE(e->vencedor);
  e->captura.pontos = {300.002, 300.0005};
  e->passo();
  ASSERT_TRUE(e->vencedor);
  EXPECT_EQ(*e->vencedor, 0);

  // Still equal at 780 s: the score tie-break decides.
  auto d = nova();
  d->captura.pontos = {480, 480};
  d->tempo = 779.9;
  d->passo();
  EXPECT_FALSE(d->vencedor);
  d->herois[1]->ouroTotal = 1;
  d->passo();
  ASSERT_TRUE(d->vencedor);
  EXPECT_EQ(*d->vencedor, 1);
  EXPECT_EQ(d->motivoFim, "captura");
}

TEST(PartidaPasso, ZerarRecargasEQueimar) {
  auto p = apoio::partida("ponte", apoio::roster(1, 1));
  Heroi& h = *p->herois[0];
  h.recargas["s1"] = 50;
  h.recargas["at_orbe_gelido"] = 70;
  p->tempo = 12.5;
  p->_zerarRecargas(h);
  for (const auto& [k, v] : h.recargas) EXPECT_EQ(v, 12.5) << k;

  Heroi& alvo = *p->herois[1];
  p->_queimar(h, alvo, TipoDano::magico, 30, 2);
  ASSERT_EQ(alvo.queimaduras.size(), 1u);
  EXPECT_EQ(alvo.queimaduras[0].dono, &h);
  EXPECT_EQ(alvo.queimaduras[0].danoPorSegundo, 30);
  EXPECT_EQ(alvo.queimaduras[0].ate, 14.5);
  EXPECT_EQ(alvo.queimaduras[0].tipoDano, TipoDano::magico);
}

}  // namespace
