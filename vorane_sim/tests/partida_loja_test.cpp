// The in-match shop: what the match offers, prices with the balance factors and the held
// components, buying, selling, flasks and the tactical benefits.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "partida.hpp"
#include "partida_apoio.hpp"

namespace {

using apoio::Regras;
using Itens = std::vector<std::string>;

// The id goes into the failure message, so a misspelt item in a case table is named there. The
// reference points at the entry that itemPorId found, not at a copy.
const ItemDef& item(std::string_view id) {
  const ItemDef* d = itens::itemPorId(id);
  EXPECT_NE(d, nullptr) << id;
  return *d;
}

// Every item is offered and components make recipes cheaper.
Regras regrasCompletas() {
  // Evolution is left at the default of Regras here. Cases that depend on it set r.opcoes.evolucao
  // themselves before they build the shop.
  Regras r;
  r.arvore = true;
  r.r200 = true;
  return r;
}

// A balance document; fine-tuning entries count only in a document with a revision.
Balanceamento balanco(Json documento) {
  // The document is taken by value, so the revision goes into a copy and the case table's own
  // document stays as written. An empty object thus becomes a document with nothing but a
  // revision, which serves as the neutral balance.
  documento["revisao"] = 1;
  return Balanceamento::deJson(documento);
}

// A one-against-one match whose first hero stands on its own platform with plenty of gold.
struct Loja {
  // The defaults give the plain shop of most tests. A test changes gold, items, time or position
  // on h and p after construction, so whatever it sets replaces what is set here.
  explicit Loja(Regras regras = regrasCompletas(), Balanceamento bal = {}, const std::string& modo = "classica")
      : p(apoio::partida(modo, apoio::roster(1, 1), regras, 1, bal)), h(*p->herois[0]) {
    const V2 base = p->arena.plataformas[0];
    h.x = base.x;
    h.y = base.y;
    h.ouro = 10000;
  }

  // Picks out the events whose first element is "compra" and returns copies of them. Refused
  // purchases, sales and flasks are expected to add none, so an empty result also serves as a
  // check that nothing was announced.
  std::vector<Json> compras() const {
    std::vector<Json> r;
    for (const Json& e : p->eventos)
      if (e[0] == "compra") r.push_back(e);
    return r;
  }

  // Must stay declared before h: members are initialised in declaration order, and h is bound to a
  // hero reached through p. The other way round, h would be read from a pointer not yet set.
  std::unique_ptr<Partida> p;
  Heroi& h;
};

TEST(PartidaLoja, ItensOferecidosPelasRegras) {
  struct Caso {
    bool evolucao, arvore, r200;
    const char* id;
    bool oferecido;
  };
  // Each group turns one switch off and keeps the other two on. The borders at 19/20 and 25/26 are
  // tested on both sides; for rule set 200 only positions 40 and 46 are tested, so the table does
  // not fix where between them the border lies.
  const Caso casos[] = {
      {false, true, true, "lanterna_selva", true},   // position 19
      {false, true, true, "agulha_vazio", false},    // position 20 needs evolution
      {true, false, true, "agulha_vazio", true},
      {true, false, true, "broche_cadencia", true},  // position 25
      {true, false, true, "fio_cobre", false},       // position 26 needs the item tree
      {true, true, false, "coroa_colheita", true},   // position 40
      {true, true, false, "garra_rubra", false},     // position 46 needs rule set 200 too
      {true, true, true, "garra_rubra", true},
  };
  for (const Caso& c : casos) {
    // Only the switches that are on appear in the trace, so "agulha_vazio arvore r200" is the row
    // without evolution.
    SCOPED_TRACE(std::string(c.id) + (c.evolucao ? " evolucao" : "") + (c.arvore ? " arvore" : "") +
                 (c.r200 ? " r200" : ""));
    Regras r;
    r.arvore = c.arvore;
    r.r200 = c.r200;
    r.opcoes.evolucao = c.evolucao;
    Loja l(r);
    EXPECT_EQ(l.p->itemDisponivel(item(c.id)), c.oferecido);
    // The purchase has to agree with the availability answer. The hero stands on the platform with
    // 10000 gold, so neither place nor money is what refuses the item.
    EXPECT_EQ(l.p->comprar(l.h, c.id), c.oferecido);
  }
  // A definition built by hand, with an id the shop does not know, is refused even under the
  // complete rules.
  ItemDef estranho;
  estranho.id = "nada_disso";
  EXPECT_FALSE(Loja().p->itemDisponivel(estranho));
}

TEST(PartidaLoja, PrecosComFatoresEPecas) {
  struct Caso {
    const char* nome;
    bool evolucao, arvore;
    Json balanco;
    const char* id;
    Itens itens;
    int precoItem, precoCompra;
  };
  const Json mais10 = {{"custo_itens", 1.1}};
  const Json arma = {{"custo_itens", 1.1}, {"ajustes", {{"arma_garra_rubra_custo", 1.2}, {"arma_fio_cobre_custo", 0.8}}}};
  // With no factors the red claw costs 2300 and its pieces 350 and 300, which leaves 2300 - 350 -
  // 300 = 1650. Pieces are deducted at their own current price, so with a factor of 1.1 they take
  // off 385 and 330. A weapon's own adjustment multiplies the general factor: 1.1 x 1.2 = 1.32.
  // The sceptre takes two scrolls at 400 each, so a third scroll held brings no further discount:
  // 2250 - 800 = 1450.
  const Caso casos[] = {
      {"padrao", true, true, Json::object(), "garra_rubra", {"fio_cobre", "adaga_vento"}, 2300, 1650},
      {"pecas em outra ordem", true, true, Json::object(), "garra_rubra", {"adaga_vento", "fio_cobre"}, 2300, 1650},
      {"custo 1.1", true, true, mais10, "garra_rubra", {"fio_cobre", "adaga_vento"}, 2530, 2530 - 385 - 330},
      {"custo 1.1 da peca", true, true, mais10, "fio_cobre", {}, 385, 385},
      // 2300 x 1.32 = 3036; copper wire 350 x 0.88 = 308; wind dagger 300 x 1.1 = 330.
      {"fator de arma", true, true, arma, "garra_rubra", {"fio_cobre", "adaga_vento"}, 3036, 3036 - 308 - 330},
      {"sem evolucao nada muda o preco", false, true, arma, "lamina_fendida", {"fio_cobre"}, 1850, 1500},
      {"sem arvore as pecas nao descontam", true, false, Json::object(), "lamina_fendida", {"fio_cobre"}, 1850, 1850},
      {"peca ausente nao desconta", true, true, Json::object(), "cetro_estelar", {"pergaminho_eco"}, 2250, 1850},
      {"peca repetida desconta duas vezes", true, true, Json::object(), "cetro_estelar",
       {"pergaminho_eco", "fio_cobre", "pergaminho_eco", "pergaminho_eco"}, 2250, 1450},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Regras r = regrasCompletas();
    r.arvore = c.arvore;
    r.opcoes.evolucao = c.evolucao;
    Loja l(r, balanco(c.balanco));
    // precoItem does not look at the inventory. precoCompra starts from the same price and takes
    // off the held pieces, so the two are equal when nothing counts as a piece.
    EXPECT_EQ(l.p->precoItem(item(c.id)), c.precoItem);
    EXPECT_EQ(l.p->precoCompra(c.itens, item(c.id)), c.precoCompra);
  }
}

TEST(PartidaLoja, PecasUsadasSaoAsDePosicaoMaisBaixa) {
  Loja l;
  const Itens itensHeroi = {"pergaminho_eco", "fio_cobre", "pergaminho_eco", "pergaminho_eco"};
  // Three scrolls are held at positions 0, 2 and 3 and the recipe takes two, so the one at 3 is
  // kept.
  EXPECT_EQ(l.p->pecasUsadas(itensHeroi, item("cetro_estelar")), (std::vector<int>{0, 2}));
  // In recipe order: copper wire first, wherever it is held.
  EXPECT_EQ(l.p->pecasUsadas({"adaga_vento", "placa_ferro", "fio_cobre"}, item("garra_rubra")), (std::vector<int>{2, 0}));
  // A held item that is not in the recipe is not used, even if it is a component of something
  // else.
  EXPECT_TRUE(l.p->pecasUsadas({"fio_cobre"}, item("cetro_estelar")).empty());

  l.h.itens = {"pergaminho_eco", "fio_cobre", "pergaminho_eco", "pergaminho_eco"};
  ASSERT_TRUE(l.p->comprar(l.h, "cetro_estelar"));
  // The scrolls at 0 and 2 leave, the rest keep their order, and the new item goes to the end.
  EXPECT_EQ(l.h.itens, (Itens{"fio_cobre", "pergaminho_eco", "cetro_estelar"}));
  EXPECT_DOUBLE_EQ(l.h.ouro, 10000 - 1450);
}

TEST(PartidaLoja, CompraConsomePecasRecalculaEAvisa) {
  Loja l;
  l.h.itens = {"fio_cobre", "placa_ferro", "adaga_vento"};
  // The items were written straight into the list, so the statistics are recalculated first.
  // Otherwise the attack noted below would not include the two components, and the comparison
  // would not be between the two inventories.
  l.p->_stats(l.h);
  const double ataqueAntes = l.h.ataque;
  // Exactly the price after both pieces, 2300 - 350 - 300, so the purchase must leave zero.
  l.h.ouro = 1650;
  ASSERT_TRUE(l.p->comprar(l.h, "garra_rubra"));
  EXPECT_EQ(l.h.itens, (Itens{"placa_ferro", "garra_rubra"}));
  EXPECT_DOUBLE_EQ(l.h.ouro, 0);
  EXPECT_GT(l.h.ataque, ataqueAntes);  // the statistics follow the new inventory at once
  ASSERT_EQ(l.compras().size(), 1u);
  EXPECT_EQ(l.compras()[0], Json::array({"compra", l.h.slot, "garra_rubra"}));
}

TEST(PartidaLoja, RegrasDoInventario) {
  struct Caso {
    const char* nome;
    Itens itens;
    const char* id;
    double ouro;
    bool compra;
  };
  const Itens seisPlacas(6, "placa_ferro");
  const Itens cincoPlacasEFio = {"placa_ferro", "placa_ferro", "fio_cobre", "placa_ferro", "placa_ferro", "placa_ferro"};
  // The limit of six applies to the inventory after the pieces are taken out: five plates and a
  // copper wire become five plates and the claw, still six, while six plates leave no room.
  // Finished items may not repeat but components may. A second pair of finished boots is refused,
  // whereas the light shoe does not stand in the way.
  const Caso casos[] = {
      {"seis itens sem relacao", seisPlacas, "garra_rubra", 10000, false},
      {"seis itens com uma peca", cincoPlacasEFio, "garra_rubra", 10000, true},
      {"seis itens, componente a mais", seisPlacas, "fio_cobre", 10000, false},
      {"cinco itens", Itens(5, "placa_ferro"), "fio_cobre", 10000, true},
      {"duas botas", {"grevas_runicas"}, "botas_relampago", 10000, false},
      {"botas sobre sapatilha", {"sapatilha_leve"}, "botas_relampago", 10000, true},
      {"dois componentes iguais", {"fio_cobre"}, "fio_cobre", 10000, true},
      {"dois itens iguais", {"garra_rubra"}, "garra_rubra", 10000, false},
      {"ouro exato", {"fio_cobre", "adaga_vento"}, "garra_rubra", 1650, true},
      {"ouro a menos", {"fio_cobre", "adaga_vento"}, "garra_rubra", 1649.9, false},
      {"id que nao e item", {}, "null", 10000, false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Loja l;
    l.h.itens = c.itens;
    l.h.ouro = c.ouro;
    EXPECT_EQ(l.p->comprar(l.h, c.id), c.compra);
    // From here on only refusals are checked: a refused purchase must leave the items, the gold
    // and the events as they were, with no piece consumed halfway.
    if (c.compra) continue;
    EXPECT_EQ(l.h.itens, c.itens);
    EXPECT_DOUBLE_EQ(l.h.ouro, c.ouro);
    EXPECT_TRUE(l.compras().empty());
  }
}

TEST(PartidaLoja, OndeEQuandoSeCompraEVende) {
  struct Caso {
    const char* nome;
    const char* modo;
    bool r191;
    double tempo, distancia;  // from the hero's platform, in platform radii
    bool vivo, pode;
  };
  // Under rule set 191 a living hero may shop at 1.5 radii but no longer at 1.6, and a dead one
  // from anywhere. On the bridge a living hero needs both to be on the platform and to be earlier
  // than 35 s, while a dead one may shop at any distance, even at 900 s.
  const Caso casos[] = {
      {"sem regras 191, longe", "classica", false, 300, 8, true, true},
      {"regras 191, perto", "classica", true, 300, 1.5, true, true},
      {"regras 191, no limite", "classica", true, 300, 1.6, true, false},
      {"regras 191, morto longe", "classica", true, 300, 8, false, true},
      {"ponte, na plataforma antes de 35 s", "ponte_caos", false, 34.9, 0.5, true, true},
      {"ponte, aos 35 s", "ponte_caos", false, 35, 0.5, true, false},
      {"ponte, fora da plataforma", "ponte_caos", false, 10, 1.2, true, false},
      {"ponte, morto", "ponte_caos", false, 900, 8, false, true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Regras r = regrasCompletas();
    r.r191 = c.r191;
    Loja l(r, {}, c.modo);
    // The hero starts at the platform's centre and moves along x alone, so the offset is the whole
    // distance.
    l.h.x += c.distancia * l.p->arena.raioPlataforma;
    l.h.vivo = c.vivo;
    l.p->tempo = c.tempo;
    l.h.itens = {"placa_ferro"};
    EXPECT_EQ(l.p->comprar(l.h, "fio_cobre"), c.pode);
    EXPECT_EQ(l.p->vender(l.h, 0), c.pode);
    // One item remains either way. If allowed, the wire is bought and the plate at position 0
    // sold; if refused, the plate is still there.
    EXPECT_EQ(l.h.itens.size(), 1u);
  }
}

TEST(PartidaLoja, VendaDevolve60PorCentoDoPrecoAtual) {
  struct Caso {
    Json balanco;
    double devolve;
  };
  // The refund follows the item's full price under the present balance, not what was paid: a
  // factor of 1.25 gives 2300 x 1.25 = 2875, and 60% of that is 1725.
  const Caso casos[] = {
      {Json::object(), 1380},            // 2300 x 0.6
      {{{"custo_itens", 1.25}}, 1725},  // 2875 x 0.6
      {{{"custo_itens", 0.9}}, 1242},   // 2070 x 0.6
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.balanco.dump());
    Loja l(regrasCompletas(), balanco(c.balanco));
    l.h.itens = {"fio_cobre", "garra_rubra", "placa_ferro"};
    // Starting from zero, the gold afterwards is the refund itself.
    l.h.ouro = 0;
    ASSERT_TRUE(l.p->vender(l.h, 1));
    EXPECT_DOUBLE_EQ(l.h.ouro, c.devolve);
    EXPECT_EQ(l.h.itens, (Itens{"fio_cobre", "placa_ferro"}));
    EXPECT_TRUE(l.p->eventos.empty());
  }

  Loja l;
  l.h.itens = {"fio_cobre"};
  // Positions just outside a list of one item, on either side, are refused and remove nothing.
  EXPECT_FALSE(l.p->vender(l.h, -1));
  EXPECT_FALSE(l.p->vender(l.h, 1));
  EXPECT_EQ(l.h.itens.size(), 1u);
  l.h.ouro = 0;
  l.h.itens = {"coisa_perdida"};  // an entry that names no item leaves without a refund
  EXPECT_TRUE(l.p->vender(l.h, 0));
  EXPECT_TRUE(l.h.itens.empty());
  EXPECT_DOUBLE_EQ(l.h.ouro, 0);
}

TEST(PartidaLoja, ComandosDaLoja) {
  Loja l;
  const int slot = l.h.slot;
  l.h.itens = {"fio_cobre", "placa_ferro"};
  l.p->entrada(slot, {{"t", "comprar"}});                          // no item: the text "null"
  l.p->entrada(slot, {{"t", "comprar"}, {"item", 7}});             // not a text
  l.p->entrada(slot, {{"t", "vender"}, {"slot", "0"}});            // not a number
  l.p->entrada(slot, {{"t", "vender"}});                           // missing: -1
  l.p->entrada(slot, {{"t", "vender"}, {"slot", 1.9}});            // truncated to 1
  l.p->entrada(slot, {{"t", "comprar"}, {"item", "adaga_vento"}});
  l.p->passo();
  // The malformed commands change nothing. The slot 1.9 sells the plate at position 1, and the
  // dagger bought after it goes behind the wire, so the commands took effect in the order they
  // were sent.
  EXPECT_EQ(l.h.itens, (Itens{"fio_cobre", "adaga_vento"}));
  ASSERT_EQ(l.compras().size(), 1u);
}

struct Tatica : Loja {
  explicit Tatica(Balanceamento bal = {}, bool taticas = true) : Loja(regras(taticas), bal) {}
  // Static because it is called to build the argument of the base class, before any part of Tatica
  // exists.
  static Regras regras(bool taticas) {
    Regras r = regrasCompletas();
    r.taticas = taticas;
    return r;
  }
};

TEST(PartidaLoja, FrascoCompradoUmDeCadaVez) {
  {
    Tatica sem({}, false);
    EXPECT_FALSE(sem.p->comprar(sem.h, "frasco_vigor"));
    EXPECT_DOUBLE_EQ(sem.h.ouro, 10000);
  }
  Tatica t;
  // A flask is held in the hero's own field, takes no inventory place and announces no purchase,
  // unlike an item.
  ASSERT_TRUE(t.p->comprar(t.h, "frasco_vigor"));
  EXPECT_EQ(t.h.frasco, Frasco::vigor);
  EXPECT_DOUBLE_EQ(t.h.ouro, 10000 - 120);
  EXPECT_TRUE(t.h.itens.empty());
  EXPECT_TRUE(t.compras().empty());
  EXPECT_FALSE(t.p->comprar(t.h, "frasco_guarda"));  // one is carried

  // The adjustment replaces the price of 120 with 200 outright; it is not a factor. Gold of 199 is
  // refused and exactly 200 is enough.
  Tatica caro(balanco({{"ajustes", {{"frasco_preco", 200}}}}));
  caro.h.ouro = 199;
  EXPECT_FALSE(caro.p->comprar(caro.h, "frasco_guarda"));
  caro.h.ouro = 200;
  EXPECT_TRUE(caro.p->comprar(caro.h, "frasco_guarda"));
  EXPECT_DOUBLE_EQ(caro.h.ouro, 0);

  Tatica longe;
  longe.h.x += 10 * longe.p->arena.raioPlataforma;
  EXPECT_TRUE(longe.p->comprar(longe.h, "frasco_vigor"));  // without rule set 191 the shop is everywhere
}

TEST(PartidaLoja, FrascoBebidoERecarga) {
  Tatica t(balanco({{"ajustes", {{"frasco_recarga", 60}}}}));
  Heroi& h = t.h;
  t.p->tempo = 100;
  h.frasco = Frasco::vigor;
  // Half life leaves room for the whole heal of 12% of maximum life, hence 0.62 below.
  h.vida = h.vidaMax * 0.5;
  ASSERT_TRUE(t.p->usarFrasco(h));
  EXPECT_DOUBLE_EQ(h.vida, h.vidaMax * 0.62);
  EXPECT_FALSE(h.frasco);
  // Drunk at 100 with a recharge of 60, so the next may be drunk from 160 on. The recharge holds
  // back drinking only, not buying, as the next purchase shows.
  EXPECT_DOUBLE_EQ(h.frascoAte, 160);
  EXPECT_FALSE(t.p->usarFrasco(h));  // nothing carried

  ASSERT_TRUE(t.p->comprar(h, "frasco_guarda"));  // bought again at once
  t.p->tempo = 159.9;
  EXPECT_FALSE(t.p->usarFrasco(h));
  // The end of the recharge is already free: 159.9 is refused and 160 accepted. The shield then
  // lasts 4 s, until 164.
  t.p->tempo = 160;
  ASSERT_TRUE(t.p->usarFrasco(h));
  EXPECT_NEAR(h.escudo, h.vidaMax * 0.1 * (1 + h.curaEscudo), 1e-9);
  EXPECT_DOUBLE_EQ(h.escudoAte, 164);
}

TEST(PartidaLoja, FrascoRecusado) {
  struct Caso {
    const char* nome;
    // A plain function pointer is enough because the lambdas capture nothing; the time is handed
    // in so that each state can end just after it.
    void (*preparar)(Heroi&, double tempo);
  };
  const Caso casos[] = {
      {"morto", [](Heroi& h, double) { h.vivo = false; }},
      {"atordoado", [](Heroi& h, double t) { h.atordoadoAte = t + 1; }},
      {"empurrado", [](Heroi& h, double t) { h.empurradoAte = t + 1; }},
      {"em estase", [](Heroi& h, double t) { h.estaseAte = t + 1; }},
      {"em recarga", [](Heroi& h, double t) { h.frascoAte = t + 0.01; }},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Tatica t;
    t.p->tempo = 50;
    t.h.frasco = Frasco::vigor;
    c.preparar(t.h, 50);
    EXPECT_FALSE(t.p->usarFrasco(t.h));
    // A refused drink does not use up the flask.
    EXPECT_TRUE(t.h.frasco);
  }
  Tatica sem({}, false);
  // Put in the hero's hand directly, since the shop does not sell flasks without the tactical
  // rules. Carrying one is still not enough to drink it.
  sem.h.frasco = Frasco::vigor;
  EXPECT_FALSE(sem.p->usarFrasco(sem.h));
}

TEST(PartidaLoja, BeneficiosTaticos) {
  // The strength multiplies each benefit's amount but not its duration: 12% healing becomes 15%,
  // the 10% shield 12.5% and the 14% speed 17.5%.
  const Balanceamento forte = balanco({{"ajustes", {{"beneficio_forca", 1.25}}}});
  {
    Tatica t(forte);
    t.p->tempo = 30;
    t.h.beneficioAte = 40;
    t.h.vida = 100;
    // An unknown name is refused without closing the choice, so the valid one right after it still
    // succeeds.
    EXPECT_FALSE(t.p->escolherBeneficio(t.h, "nenhum"));
    ASSERT_TRUE(t.p->escolherBeneficio(t.h, "vigor"));
    EXPECT_DOUBLE_EQ(t.h.vida, 100 + t.h.vidaMax * 0.12 * 1.25);
    EXPECT_EQ(t.h.beneficioAte, 0);
    EXPECT_FALSE(t.p->escolherBeneficio(t.h, "guarda"));  // the choice closed
  }
  {
    Tatica t(forte);
    t.p->tempo = 30;
    t.h.beneficioAte = 40;
    ASSERT_TRUE(t.p->escolherBeneficio(t.h, "guarda"));
    EXPECT_NEAR(t.h.escudo, t.h.vidaMax * 0.1 * 1.25 * (1 + t.h.curaEscudo), 1e-9);
    EXPECT_DOUBLE_EQ(t.h.escudoAte, 34);
  }
  {
    Tatica t(forte);
    t.p->tempo = 30;
    t.h.beneficioAte = 40;
    ASSERT_TRUE(t.p->escolherBeneficio(t.h, "impulso"));
    ASSERT_EQ(t.h.buffs.size(), 1u);
    const Buff& b = t.h.buffs[0];
    EXPECT_EQ(b.nome, "beneficio_tatico");
    EXPECT_DOUBLE_EQ(b.ate, 35);
    EXPECT_DOUBLE_EQ(b.velocidadePct, 0.14 * 1.25);
    // The sum of the other bonuses is zero, so the boost is meant to touch movement speed alone.
    EXPECT_EQ(b.ataquePct + b.defesaPct + b.velAtaquePct + b.recargaPct + b.danoAura + b.regenPct, 0);
  }
  {
    Tatica t;
    // The time equals the end of the window, which already counts as closed. The next check opens
    // the window again, so that only the hero's death can refuse it.
    t.p->tempo = 40;
    t.h.beneficioAte = 40;  // the window is over at its end
    EXPECT_FALSE(t.p->escolherBeneficio(t.h, "vigor"));
    t.h.beneficioAte = 50;
    t.h.vivo = false;
    EXPECT_FALSE(t.p->escolherBeneficio(t.h, "vigor"));
    Tatica sem({}, false);
    sem.h.beneficioAte = 50;
    EXPECT_FALSE(sem.p->escolherBeneficio(sem.h, "vigor"));
  }
}

TEST(PartidaLoja, DoisBeneficiosNoMesmoPasso) {
  Tatica t;
  // Keeps the choice open when the step handles the two commands.
  t.h.beneficioAte = 15;
  t.p->entrada(t.h.slot, {{"t", "beneficio"}, {"k", "impulso"}});
  t.p->entrada(t.h.slot, {{"t", "beneficio"}, {"k", "guarda"}});
  t.p->passo();
  EXPECT_TRUE(t.h.temBuff("beneficio_tatico"));
  // The first command closes the window as it is handled, so the second finds it shut and gives no
  // shield, although both arrived before the same step.
  EXPECT_EQ(t.h.escudo, 0);
}

}  // namespace
