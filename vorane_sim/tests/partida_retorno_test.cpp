// The recall home and the training-lab actions of local training matches.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "partida.hpp"
#include "partida_apoio.hpp"

namespace {

using apoio::Regras;

// Both training switches are on because the lab command is refused when either is off, as
// SoParaHumanoComLaboratorioLigado checks.
Regras laboratorio() {
  Regras r;
  r.r200 = true;
  r.opcoes.treino = true;
  r.opcoes.laboratorioTreino = true;
  return r;
}

// A one-against-one match whose first hero stands in the open, away from its platform.
struct CampoRetorno {
  // The position is written straight into the hero, 1200 to the right of platform 0, so no steps
  // are spent walking there before a recall can be measured.
  explicit CampoRetorno(const std::string& modo = "classica", Regras regras = laboratorio())
      : p(apoio::partida(modo, apoio::roster(1, 1), regras)), h(*p->herois[0]) {
    const V2 base = p->arena.plataformas[0];
    h.x = base.x + 1200;
    h.y = base.y;
  }

  // The pointers refer to entries of p->fx and hold only until that list changes, so a test must
  // read them before the next passo.
  std::vector<const Fx*> fx(const std::string& tipo) const {
    std::vector<const Fx*> r;
    for (const Fx& f : p->fx)
      if (f.tipo == tipo) r.push_back(&f);
    return r;
  }
  void comando(const Json& c) { p->entrada(h.slot, c); }
  // Selects by the number 13 alone and does not look at vivo, so a dead dummy that is still listed
  // would count as well.
  std::vector<const Unidade*> bonecos() const {
    std::vector<const Unidade*> r;
    for (const Unidade* u : p->unidades)
      if (u->tipo == 13) r.push_back(u);
    return r;
  }

  // p must stay declared before h: members are initialised in declaration order, and h is bound to
  // a hero reached through p.
  std::unique_ptr<Partida> p;
  Heroi& h;
};

TEST(PartidaRetorno, ParadoChegaEmCasaSeisSegundosDepois) {
  CampoRetorno c;
  const double x0 = c.h.x, y0 = c.h.y;
  c.h.movX = 0.1;  // below the steering threshold
  c.comando({{"t", "retorno"}});
  c.p->passo();
  // Read after the step, because the six seconds count from the time of the step that carried out
  // the command.
  const double inicio = c.p->tempo;
  EXPECT_DOUBLE_EQ(c.h.retornoAte, inicio + 6);
  EXPECT_EQ(c.h.movX, 0);
  ASSERT_EQ(c.fx("R").size(), 1u);
  const Fx& r = *c.fx("R")[0];
  EXPECT_EQ(r.time, -1);
  EXPECT_EQ(r.dados, (std::vector<double>{static_cast<double>(c.h.id), 6000}));
  EXPECT_DOUBLE_EQ(r.x, x0);

  // A second recall does not restart the channel; a light touch of the stick keeps it.
  apoio::passos(*c.p, 30);
  c.comando({{"t", "retorno"}});
  c.comando({{"t", "in"}, {"mx", 0.1}, {"my", 0}});
  // With the 30 steps above this makes 88, and the channel must still be open. It then has to
  // close within three more, so the test accepts a step length between 6/91 and 6/88 of a second.
  apoio::passos(*c.p, 58);
  EXPECT_DOUBLE_EQ(c.h.retornoAte, inicio + 6);
  EXPECT_DOUBLE_EQ(c.h.x, x0);
  EXPECT_DOUBLE_EQ(c.h.y, y0);

  c.h.movX = c.h.movY = 0;
  // The loop stops at the first step that leaves no recall, so the position below is the one on
  // arrival. The bound of three keeps a recall that never ends from hanging the test.
  for (int i = 0; i < 3 && c.h.retornoAte > 0; ++i) c.p->passo();
  EXPECT_EQ(c.h.retornoAte, 0);
  const V2 base = c.p->arena.plataformas[0];
  EXPECT_DOUBLE_EQ(c.h.x, base.x + 60);
  EXPECT_DOUBLE_EQ(c.h.y, base.y);
  ASSERT_EQ(c.fx("ret").size(), 1u);
  EXPECT_EQ(c.fx("ret")[0]->dados, (std::vector<double>{static_cast<double>(c.h.id)}));
  EXPECT_TRUE(c.fx("Rx").empty());
}

TEST(PartidaRetorno, AndarCancela) {
  CampoRetorno c;
  const double x0 = c.h.x;
  c.comando({{"t", "retorno"}});
  apoio::passos(*c.p, 10);
  ASSERT_GT(c.h.retornoAte, 0);
  // The squared length of the stick is what counts: the 0.1 of the previous test gives 0.01 and
  // keeps the channel, while 0.15 passes the limit and loses it.
  c.comando({{"t", "in"}, {"mx", 0.15}, {"my", 0}});  // 0.0225 > 0.02
  c.p->passo();
  EXPECT_EQ(c.h.retornoAte, 0);
  ASSERT_EQ(c.fx("Rx").size(), 1u);
  EXPECT_EQ(c.fx("Rx")[0]->dados, (std::vector<double>{static_cast<double>(c.h.id)}));
  EXPECT_GT(c.h.x, x0);  // it walks instead

  // Once lost, a new recall may start.
  c.comando({{"t", "in"}, {"mx", 0}, {"my", 0}});
  c.comando({{"t", "retorno"}});
  // The released stick and the new recall are both sent before this one step, which is enough to
  // open a channel again.
  c.p->passo();
  EXPECT_GT(c.h.retornoAte, 0);
}

// Each row breaks one condition for a recall. The timers are set to 21 with the clock at 20, so
// the state is still active when the recall is asked for.
TEST(PartidaRetorno, RetornoRecusado) {
  struct Caso {
    const char* nome;
    const char* modo;
    // A plain function pointer is enough because the lambdas in the table capture nothing; the
    // time comes in as an argument.
    void (*preparar)(Heroi&, double tempo);
  };
  const Caso casos[] = {
      {"arena sem retorno", "ponte_caos", [](Heroi&, double) {}},
      {"morto", "classica", [](Heroi& h, double) { h.vivo = false; }},
      {"atordoado", "classica", [](Heroi& h, double t) { h.atordoadoAte = t + 1; }},
      {"empurrado", "classica", [](Heroi& h, double t) { h.empurradoAte = t + 1; }},
      {"em investida", "classica", [](Heroi& h, double t) { h.investidaAte = t + 1; }},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.nome);
    CampoRetorno c(k.modo);
    c.p->tempo = 20;
    k.preparar(c.h, 20);
    c.h.movX = 0.5;
    // Called directly and without a step, so p->fx can hold only what this call adds. The
    // untouched movX of 0.5 shows that a refusal comes before the hero is stopped.
    c.p->iniciarRetorno(c.h);
    EXPECT_EQ(c.h.retornoAte, 0);
    EXPECT_EQ(c.h.movX, 0.5);
    EXPECT_TRUE(c.p->fx.empty());
  }
  CampoRetorno c;
  c.p->tempo = 20;
  c.h.retornoAte = 23;
  c.p->iniciarRetorno(c.h);
  // A restart at time 20 would have moved the end to 26, so 23 proves that the running channel was
  // left alone.
  EXPECT_EQ(c.h.retornoAte, 23);
  EXPECT_TRUE(c.p->fx.empty());
}

// The command goes through entrada, where the permission counts. Only the row with training on,
// lab on and a human player may change semRecarga; the other three each fail one condition.
TEST(PartidaLaboratorio, SoParaHumanoComLaboratorioLigado) {
  struct Caso {
    bool treino, laboratorio, bot, aceito;
  };
  const Caso casos[] = {
      {true, true, false, true},
      {false, true, false, false},
      {true, false, false, false},
      {true, true, true, false},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(std::to_string(k.treino) + std::to_string(k.laboratorio) + std::to_string(k.bot));
    Regras r = laboratorio();
    r.opcoes.treino = k.treino;
    r.opcoes.laboratorioTreino = k.laboratorio;
    std::vector<JogadorCfg> roster = apoio::roster(1, 1);
    // Set in the roster before the match is built, so the hero is created as a bot.
    roster[0].bot = k.bot;
    auto p = apoio::partida("classica", roster, r);
    p->entrada(0, {{"t", "laboratorio"}, {"acao", "instantanea"}, {"ligada", true}});
    p->passo();
    EXPECT_EQ(p->herois[0]->semRecarga, k.aceito);
  }
}

TEST(PartidaLaboratorio, Ouro) {
  struct Caso {
    double antes, depois;
  };
  // The action adds 1000 and then limits the result: 99500 would become 100500 and ends at 100000.
  // Gold already above the limit is brought down to it, as 120000 shows.
  for (const Caso& k : {Caso{0, 1000}, Caso{99500, 100000}, Caso{100000, 100000}, Caso{120000, 100000}}) {
    CampoRetorno c;
    c.h.ouro = k.antes;
    c.p->_ajustarTreino(c.h, {{"acao", "ouro"}});
    EXPECT_DOUBLE_EQ(c.h.ouro, k.depois) << k.antes;
  }
}

TEST(PartidaLaboratorio, NivelAteQuinze) {
  CampoRetorno c;
  c.h.nivel = 5;
  c.h.xp = 120;
  // The statistics must match level 5 before vidaMax is noted; otherwise the growth checked below
  // could come from setting nivel by hand and not from the action.
  c.p->_stats(c.h);
  const double vidaMax = c.h.vidaMax;
  const int pontos = c.h.pontos;
  c.p->_ajustarTreino(c.h, {{"acao", "nivel"}});
  EXPECT_EQ(c.h.nivel, 6);
  EXPECT_EQ(c.h.xp, 0);
  EXPECT_EQ(c.h.pontos, pontos + 1);  // one skill level-up (rule set 200: a point)
  EXPECT_GT(c.h.vidaMax, vidaMax);    // statistics recomputed

  // At level 15 the action does nothing, whether the hero's own cap is below, at or above 15, and
  // the experience of 50 is not reset either.
  for (int nivelMax : {13, 15, 18}) {
    SCOPED_TRACE(nivelMax);
    CampoRetorno d;
    d.h.nivelMax = nivelMax;
    d.h.nivel = 15;
    d.h.xp = 50;
    d.p->_ajustarTreino(d.h, {{"acao", "nivel"}});
    EXPECT_EQ(d.h.nivel, 15);
    EXPECT_EQ(d.h.xp, 50);
  }
  CampoRetorno e;
  e.h.nivelMax = 13;
  e.h.nivel = 13;
  e.p->_ajustarTreino(e.h, {{"acao", "nivel"}});
  EXPECT_EQ(e.h.nivel, 14);  // the limit is 15 whatever the cap
}

TEST(PartidaLaboratorio, RecargasEInstantanea) {
  CampoRetorno c;
  c.p->tempo = 30;
  for (auto& [chave, ate] : c.h.recargas) ate = 45;
  c.p->_ajustarTreino(c.h, {{"acao", "recarga"}});
  // Ready means the current time, 30, and not zero: a cooldown is stored as the moment at which it
  // ends.
  for (const auto& [chave, ate] : c.h.recargas) EXPECT_EQ(ate, 30) << chave;

  struct Caso {
    Json comando;
    bool ligada;
  };
  const Caso casos[] = {
      {{{"acao", "instantanea"}, {"ligada", true}}, true},
      {{{"acao", "instantanea"}, {"ligada", false}}, false},
      {{{"acao", "instantanea"}}, false},
      {{{"acao", "instantanea"}, {"ligada", 1}}, false},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.comando.dump());
    CampoRetorno d;
    d.p->tempo = 30;
    // Starts from the opposite value, so the expected state can only come from the action writing
    // it.
    d.h.semRecarga = !k.ligada;
    for (auto& [chave, ate] : d.h.recargas) ate = 45;
    d.p->_ajustarTreino(d.h, k.comando);
    EXPECT_EQ(d.h.semRecarga, k.ligada);
    // Switching on also ends the running cooldowns, 45 becoming 30, while switching off leaves
    // them at 45. A missing flag or the number 1 counts as off, since only a boolean true switches
    // on.
    EXPECT_EQ(d.h.recargas.valor("s1", 0.0), k.ligada ? 30 : 45);
  }

  // Other actions, or an action that is not a text, change nothing.
  CampoRetorno e;
  e.h.ouro = 10;
  for (const Json& comando : {Json{{"acao", "tudo"}}, Json{{"acao", 1}}, Json::object()})
    e.p->_ajustarTreino(e.h, comando);
  EXPECT_EQ(e.h.ouro, 10);
  EXPECT_TRUE(e.bonecos().empty());
}

TEST(PartidaLaboratorio, QuatroBonecosNoMaximoELimpar) {
  CampoRetorno c;
  // Direction 0 faces along positive x, which is why the first dummy is expected at x + 230 with
  // the same y.
  c.h.direcao = 0;
  const size_t antes = c.p->unidades.size();
  for (int i = 0; i < 5; ++i) c.p->_ajustarTreino(c.h, {{"acao", "boneco"}});
  const auto bonecos = c.bonecos();
  ASSERT_EQ(bonecos.size(), 4u);  // the fifth was refused
  EXPECT_EQ(c.p->unidades.size(), antes + 4);
  const Unidade& b = *bonecos[0];
  EXPECT_EQ(b.time, 1);
  EXPECT_EQ(b.raio, 36);
  EXPECT_EQ(b.vida, 2400);
  EXPECT_EQ(b.vidaMax, 2400);
  EXPECT_NEAR(b.x, c.h.x + 230, 1e-9);  // straight ahead
  EXPECT_NEAR(b.y, c.h.y, 1e-9);
  // Ahead was taken, so the second went 0.8 rad to the side.
  EXPECT_NEAR(bonecos[1]->x, c.h.x + 230 * std::cos(0.8), 1e-9);
  // The two dummies end up 2 * 230 * sin(0.4), about 179, apart, so the second no longer collides
  // with the first.
  EXPECT_NEAR(bonecos[1]->y, c.h.y + 230 * std::sin(0.8), 1e-9);
  EXPECT_NE(bonecos[0]->id, bonecos[1]->id);

  c.p->_ajustarTreino(c.h, {{"acao", "limpar"}});
  EXPECT_TRUE(c.bonecos().empty());
  EXPECT_EQ(c.p->unidades.size(), antes);
  // Four fit again after clearing, so the limit counts the dummies present and not those ever
  // placed.
  for (int i = 0; i < 4; ++i) c.p->_ajustarTreino(c.h, {{"acao", "boneco"}});
  EXPECT_EQ(c.bonecos().size(), 4u);

  CampoRetorno morto;
  morto.h.vivo = false;
  morto.p->_ajustarTreino(morto.h, {{"acao", "boneco"}});
  EXPECT_TRUE(morto.bonecos().empty());
}

TEST(PartidaLaboratorio, BonecoDeFrenteParaAParede) {
  // In a corner of the walls at the top left of "vale", facing up-left: every direction but the
  // one behind the hero hits the wall.
  const auto poe = [](CampoRetorno& c) {
    c.h.x = 940;
    c.h.y = 620;
    c.h.direcao = 5;
  };
  // Directions are eighths of a turn, so 5 is 225 degrees. The last angle tried adds 3.14 and not
  // pi; over 230 units that shifts the spot by about 0.37, far more than the 1e-9 tolerance.
  const double angulo = 5 * std::numbers::pi / 4 + 3.14;
  const double x = 940 + 230 * std::cos(angulo), y = 620 + 230 * std::sin(angulo);
  CampoRetorno c;
  poe(c);
  c.p->_ajustarTreino(c.h, {{"acao", "boneco"}});
  ASSERT_EQ(c.bonecos().size(), 1u);
  EXPECT_NEAR(c.bonecos()[0]->x, x, 1e-9);
  EXPECT_NEAR(c.bonecos()[0]->y, y, 1e-9);

  // A living unit there blocks the last direction as well: nothing is placed.
  CampoRetorno d;
  poe(d);
  Heroi& outro = *d.p->herois[1];
  // The other hero must be at least its radius plus 40 away from the spot. At plus 39 it blocks,
  // and the refused call leaves nothing behind, so the same match is used for the second try.
  outro.x = x + outro.raio + 39;
  outro.y = y;
  d.p->_ajustarTreino(d.h, {{"acao", "boneco"}});
  EXPECT_TRUE(d.bonecos().empty());
  outro.x = x + outro.raio + 40;  // exactly at the clearance: not closer, so free
  d.p->_ajustarTreino(d.h, {{"acao", "boneco"}});
  EXPECT_EQ(d.bonecos().size(), 1u);
}

}  // namespace
