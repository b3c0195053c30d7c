// Hero statistics: the worked example, how items and the resonance combine, talents, buffs,
// passives and sentinel powers, the caps, and health following the maximum.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dados/itens.hpp"
#include "partida.hpp"
#include "partida_apoio.hpp"

namespace {

// A resonance that adds nothing.
const RessonanciaDef kNeutraEstatisticas{.id = "neutra"};

// A match of the vale with the given heroes (team 0 first, then team 1); every hero gets the
// neutral resonance and no talent, and stands at the centre of the arena.
std::unique_ptr<Partida> partidaComEstatisticas(std::vector<std::string> time0, std::vector<std::string> time1 = {"mirel"},
                                    apoio::Regras regras = {}, Balanceamento bal = {}) {
  std::vector<JogadorCfg> r = apoio::roster(static_cast<int>(time0.size()), static_cast<int>(time1.size()));
  for (size_t i = 0; i < r.size(); ++i) r[i].heroi = i < time0.size() ? time0[i] : time1[i - time0.size()];
  auto p = apoio::partida("classica", r, regras, 1, bal);
  for (Heroi* h : p->herois) {
    h->ressonancia = &kNeutraEstatisticas;
    h->talento = "";
    h->x = p->arena.largura / 2;
    h->y = p->arena.altura / 2;
  }
  return p;
}

TEST(PartidaEstatisticas, ExemploDoHeroiDeNivelUm) {
  auto p = partidaComEstatisticas({"aegis"});
  Heroi& h = *p->herois[0];
  p->_stats(h);
  EXPECT_DOUBLE_EQ(h.vidaMax, 1905.76);
  EXPECT_DOUBLE_EQ(h.ataque, 104);
  EXPECT_DOUBLE_EQ(h.armadura, 24);
  EXPECT_DOUBLE_EQ(h.resistencia, 16);
  EXPECT_DOUBLE_EQ(h.velAtaque, 0.82);
  EXPECT_DOUBLE_EQ(h.velocidade, 262);
  EXPECT_DOUBLE_EQ(h.regeneracao, 7);
  EXPECT_DOUBLE_EQ(h.alcance, 140);
  EXPECT_EQ(h.poder, 0);

  h.nivel = 2;
  p->_stats(h);
  EXPECT_DOUBLE_EQ(h.vidaMax, 2057.46);
  EXPECT_DOUBLE_EQ(h.regeneracao, 7.55);

  auto q = partidaComEstatisticas({"aegis"}, {"mirel"}, {.r200 = true});
  q->_stats(*q->herois[0]);
  EXPECT_DOUBLE_EQ(q->herois[0]->vidaMax, 1753.2992);

  // The per-hero health factor of the balance scales the base only, not item health.
  Balanceamento bal = Balanceamento::deJson({{"revisao", 1}, {"ajustes", {{"campeao_aegis_vida", 1.2}}}});
  EXPECT_DOUBLE_EQ(bal.vidaCampeao("aegis"), 1.2);
  EXPECT_DOUBLE_EQ(bal.vidaCampeao("mirel"), 1);
  auto b = partidaComEstatisticas({"aegis"}, {"mirel"}, {}, bal);
  b->herois[0]->itens = {"cristal_vigor"};
  b->_stats(*b->herois[0]);
  EXPECT_DOUBLE_EQ(b->herois[0]->vidaMax, itens::itemPorId("cristal_vigor")->bonus.vida + 1905.76 * 1.2);
}

TEST(PartidaEstatisticas, ItensERessonanciaSomamOuFicamComOMaior) {
  auto p = partidaComEstatisticas({"aegis"});
  Heroi& h = *p->herois[0];
  const RessonanciaDef ressonancia{.id = "r", .bonus = {.ataque = 10, .armadura = 5, .cortaCura = 0.2, .tenacidade = 0.3}};
  h.ressonancia = &ressonancia;
  // An id missing from the table counts for nothing; the two healing cuts do not add up.
  h.itens = {"agulha_vazio", "nao_existe", "incenso_quietude", "malha_reticencia", "lente_horizonte"};
  p->_stats(h);
  const auto soma = [](double Bonus::*campo) {
    double s = 0;
    for (const char* id : {"agulha_vazio", "incenso_quietude", "malha_reticencia", "lente_horizonte"})
      s += itens::itemPorId(id)->bonus.*campo;
    return s;
  };
  EXPECT_DOUBLE_EQ(h.ataque, 104 + soma(&Bonus::ataque) + 10);
  EXPECT_DOUBLE_EQ(h.poder, soma(&Bonus::poder));
  EXPECT_DOUBLE_EQ(h.armadura, 24 + soma(&Bonus::armadura) + 5);
  EXPECT_DOUBLE_EQ(h.vidaMax, soma(&Bonus::vida) + 1905.76);
  EXPECT_DOUBLE_EQ(h.penetracao, soma(&Bonus::penetracao));
  EXPECT_DOUBLE_EQ(h.penetracaoMagica, soma(&Bonus::penetracaoMagica));
  EXPECT_DOUBLE_EQ(h.reducaoRecarga, soma(&Bonus::reducaoRecarga));
  // The last three keep the largest: two 0.35 healing cuts stay 0.35.
  EXPECT_DOUBLE_EQ(h.cortaCura, 0.35);
  EXPECT_DOUBLE_EQ(h.danoEscudoExtra, 0.25);
  EXPECT_DOUBLE_EQ(h.tenacidade, 0.3);
}

TEST(PartidaEstatisticas, LimitesDosValores) {
  auto p = partidaComEstatisticas({"aegis"});
  Heroi& h = *p->herois[0];
  const RessonanciaDef exagerada{
      .id = "x", .bonus = {.velAtaquePct = 5, .critico = 2, .reducaoRecarga = 1, .tenacidade = 0.9}};
  h.ressonancia = &exagerada;
  h.lentoAte = p->tempo + 1;
  h.lentidao = 1;
  p->_stats(h);
  EXPECT_DOUBLE_EQ(h.velAtaque, 2.5);
  EXPECT_DOUBLE_EQ(h.critico, 0.8);
  EXPECT_DOUBLE_EQ(h.reducaoRecarga, 0.4);
  EXPECT_DOUBLE_EQ(h.tenacidade, 0.5);
  EXPECT_DOUBLE_EQ(h.velocidade, 130);  // a full slow still leaves the floor

  const RessonanciaDef negativa{.id = "n", .bonus = {.tenacidade = -0.5}};
  h.ressonancia = &negativa;
  p->_stats(h);
  EXPECT_DOUBLE_EQ(h.tenacidade, 0);

  // A partial slow multiplies the speed.
  h.ressonancia = &kNeutraEstatisticas;
  h.lentidao = 0.25;
  p->_stats(h);
  EXPECT_DOUBLE_EQ(h.velocidade, 262 * 0.75);
}

TEST(PartidaEstatisticas, VidaAcompanhaOMaximo) {
  auto p = partidaComEstatisticas({"aegis"});
  Heroi& h = *p->herois[0];
  p->_stats(h);
  const double base = h.vidaMax;
  h.vida = 500;
  h.itens = {"couraca_cardos"};  // +250 health
  p->_stats(h);
  EXPECT_DOUBLE_EQ(h.vidaMax, base + 250);
  EXPECT_DOUBLE_EQ(h.vida, 750);

  // Selling takes the health away again, but never below 1.
  h.vida = 100;
  h.itens.clear();
  p->_stats(h);
  EXPECT_DOUBLE_EQ(h.vida, 1);

  // A dead hero's health does not follow.
  h.vivo = false;
  h.vida = 0;
  h.itens = {"couraca_cardos"};
  p->_stats(h);
  EXPECT_EQ(h.vida, 0);
  EXPECT_DOUBLE_EQ(h.vidaMax, base + 250);
}

TEST(PartidaEstatisticas, TrocaNoLugarRefazOResumo) {
  // The same statistics as a hero that held the final inventory and talent from the start.
  const auto comoNovo = [](const std::vector<std::string>& itensHeroi, const std::string& talento) {
    auto q = partidaComEstatisticas({"aegis"});
    Heroi& g = *q->herois[0];
    q->tempo = 10;
    g.itens = itensHeroi;
    g.talento = talento;
    q->_stats(g);
    return std::vector<double>{g.vidaMax, g.ataque, g.armadura, g.velocidade, g.reducaoRecarga};
  };
  auto p = partidaComEstatisticas({"aegis"});
  Heroi& h = *p->herois[0];
  p->tempo = 10;
  const auto estatisticas = [&] {
    p->_stats(h);
    return std::vector<double>{h.vidaMax, h.ataque, h.armadura, h.velocidade, h.reducaoRecarga};
  };
  h.itens = {"fio_cobre", "placa_ferro", "sandalias_arcanas"};
  h.talento = "fluxo";
  ASSERT_EQ(estatisticas(), comoNovo(h.itens, h.talento));

  // Entries and the talent changed in place, lengths kept: an id for another of its length, one
  // letter in the middle of a long id (it then names no item), a talent for another of its length.
  h.itens[1] = "adaga_vento";
  ASSERT_NE(estatisticas(), comoNovo({"fio_cobre", "placa_ferro", "sandalias_arcanas"}, "fluxo"));
  EXPECT_EQ(estatisticas(), comoNovo({"fio_cobre", "adaga_vento", "sandalias_arcanas"}, "fluxo"));
  h.itens[2][8] = 'X';
  EXPECT_EQ(estatisticas(), comoNovo({"fio_cobre", "adaga_vento"}, "fluxo"));
  h.talento = "vigor";
  EXPECT_EQ(estatisticas(), comoNovo({"fio_cobre", "adaga_vento"}, "vigor"));
  EXPECT_NE(comoNovo({}, "vigor"), comoNovo({}, "fluxo"));
}

TEST(PartidaEstatisticas, Talentos) {
  auto p = partidaComEstatisticas({"aegis"});
  Heroi& h = *p->herois[0];
  p->tempo = 10;  // out of combat (emCombateAte 0)
  struct Caso {
    const char* talento;
    double Unidade::*campo;
    double esperado;
  };
  const Caso casos[] = {
      {"sede", &Unidade::rouboVida, 0.06},      {"fluxo", &Unidade::reducaoRecarga, 0.06},
      {"vinculo", &Unidade::curaEscudo, 0.12},  {"predador", &Unidade::danoFeras, 0.2},
      {"rastro", &Unidade::velocidade, 262 * 1.1}, {"muralha", &Unidade::velocidade, 262},
  };
  for (const Caso& c : casos) {
    h.talento = c.talento;
    p->_stats(h);
    EXPECT_DOUBLE_EQ(h.*c.campo, c.esperado) << c.talento;
  }
  // The trail counts only out of combat.
  h.talento = "rastro";
  h.emCombateAte = p->tempo + 3;
  p->_stats(h);
  EXPECT_DOUBLE_EQ(h.velocidade, 262);
}

TEST(PartidaEstatisticas, BuffsSomamFracoes) {
  auto p = partidaComEstatisticas({"aegis"});
  Heroi& h = *p->herois[0];
  h.buffs.push_back({.nome = "a", .ate = 99, .ataquePct = 0.12, .defesaPct = 0.2, .velocidadePct = 0.1, .recargaPct = 0.05});
  h.buffs.push_back({.nome = "b", .ate = 99, .ataquePct = 0.12, .velAtaquePct = 0.5, .recargaPct = 0.05});
  p->_stats(h);
  EXPECT_DOUBLE_EQ(h.ataque, 104 * 1.24);
  EXPECT_DOUBLE_EQ(h.armadura, 24 * 1.2);
  EXPECT_DOUBLE_EQ(h.resistencia, 16 * 1.1);  // resistance gets half of the defence bonus
  EXPECT_DOUBLE_EQ(h.velAtaque, 0.82 * 1.5);
  EXPECT_DOUBLE_EQ(h.velocidade, 262 * 1.1);
  EXPECT_DOUBLE_EQ(h.reducaoRecarga, 0.1);

  // Attack speed stacks, while they last.
  h.buffs.clear();
  h.acumulos = 3;
  h.acumulosAte = p->tempo + 1;
  p->_stats(h);
  EXPECT_DOUBLE_EQ(h.velAtaque, 0.82 * (1 + 3 * h.def->passiva.valor1));
  h.acumulosAte = p->tempo;
  p->_stats(h);
  EXPECT_DOUBLE_EQ(h.velAtaque, 0.82);
}

TEST(PartidaEstatisticas, InspiracaoContaUmaVezEParaOsOutros) {
  auto p = partidaComEstatisticas({"aegis", "mirel", "vex"}, {"kiro"});
  Heroi& h = *p->herois[0];
  p->herois[1]->talento = "inspiracao";
  p->herois[2]->talento = "inspiracao";
  p->_stats(h);
  EXPECT_DOUBLE_EQ(h.velocidade, 262 * 1.06);

  // An ally 600 away is out of reach; the holder's own talent does nothing for itself.
  p->herois[1]->x += 600;
  p->herois[2]->x += 600;
  p->_stats(h);
  EXPECT_DOUBLE_EQ(h.velocidade, 262);
  h.talento = "inspiracao";
  p->_stats(h);
  EXPECT_DOUBLE_EQ(h.velocidade, 262);

  // An enemy with the talent gives nothing.
  h.talento = "";
  p->herois[3]->talento = "inspiracao";
  p->_stats(h);
  EXPECT_DOUBLE_EQ(h.velocidade, 262);
}

TEST(PartidaEstatisticas, BotasDoRelampago) {
  auto p = partidaComEstatisticas({"aegis"});
  Heroi& h = *p->herois[0];
  h.itens = {"botas_relampago"};
  p->tempo = 10;
  p->fx.clear();
  p->_stats(h);
  EXPECT_DOUBLE_EQ(h.velocidade, (262 + 45) * 1.2);
  ASSERT_EQ(p->fx.size(), 1u);
  EXPECT_EQ(p->fx[0].tipo, "it");
  EXPECT_EQ(p->fx[0].dados, (std::vector<double>{double(h.id), double(h.id), double(itens::posicaoItem("botas_relampago"))}));

  // Still active: no second effect. In combat: the bonus is gone.
  p->_stats(h);
  EXPECT_EQ(p->fx.size(), 1u);
  h.emCombateAte = p->tempo + 3;
  p->_stats(h);
  EXPECT_DOUBLE_EQ(h.velocidade, 262 + 45);
  EXPECT_FALSE(h.botasAtivas);

  // Out of combat again: the effect shows once more.
  p->tempo += 4;
  p->_stats(h);
  EXPECT_EQ(p->fx.size(), 2u);
}

TEST(PartidaEstatisticas, ArmaduraPorInimigoPerto) {
  auto p = partidaComEstatisticas({"torvak"}, {"mirel", "vex", "kiro"});
  Heroi& h = *p->herois[0];
  const PassivaDef& pas = h.def->passiva;
  ASSERT_EQ(pas.tipo, TipoPassiva::armaduraPorInimigo);
  p->herois[3]->x += pas.valor2;  // exactly at the radius: not counted
  p->herois[2]->vivo = false;      // dead: not counted
  p->_stats(h);
  const double a = h.def->armadura, r = h.def->resistencia;
  EXPECT_DOUBLE_EQ(h.armadura, a + pas.valor1);
  EXPECT_DOUBLE_EQ(h.resistencia, r + pas.valor1);
}

TEST(PartidaEstatisticas, PoderDasSentinelas) {
  auto p = partidaComEstatisticas({"aegis"}, {"mirel"}, {.r205 = true});
  Heroi& h = *p->herois[0];
  p->pilhas[0][3] = 3;
  p->almas[0] = 3;
  p->pilhas[0][1] = 2;
  p->pilhas[0][2] = 1;
  EXPECT_EQ(p->poderSentinela(0, 3), 6);
  EXPECT_EQ(p->poderSentinela(0, 1), 2);
  EXPECT_EQ(p->poderSentinela(1, 3), 0);
  p->tempo = 10;
  p->_stats(h);
  EXPECT_DOUBLE_EQ(h.armadura, 24 * 1.18);
  EXPECT_DOUBLE_EQ(h.resistencia, 16 * 1.18);
  EXPECT_DOUBLE_EQ(h.regeneracao, 7 + h.vidaMax * 2 * 0.001);
  EXPECT_DOUBLE_EQ(h.velocidade, 262 * 1.02);

  // Without rule set 205 the stacks do nothing.
  auto q = partidaComEstatisticas({"aegis"});
  q->pilhas[0][3] = 3;
  q->_stats(*q->herois[0]);
  EXPECT_DOUBLE_EQ(q->herois[0]->armadura, 24);
}

TEST(PartidaEstatisticas, MemoriaLimitadaPelaVida) {
  for (const char* id : {"kaurvek", "nualis"}) {
    auto p = partidaComEstatisticas({id});
    Heroi& h = *p->herois[0];
    h.itens = {"couraca_cardos"};
    p->_stats(h);
    h.memoria = h.def->passiva.valor2 * h.vidaMax;
    h.itens.clear();
    p->_stats(h);
    EXPECT_DOUBLE_EQ(h.memoria, h.def->passiva.valor2 * h.vidaMax) << id;
  }
  // Other passives keep what is stored.
  auto p = partidaComEstatisticas({"aegis"});
  p->herois[0]->memoria = 1e6;
  p->_stats(*p->herois[0]);
  EXPECT_EQ(p->herois[0]->memoria, 1e6);
}

}  // namespace
