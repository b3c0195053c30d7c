// Item advice: the counter items suggested from the enemy line-up, and the next item a hero
// aims for (counter item, then one active item by role, then its own build).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "dados/herois.hpp"
#include "dados/itens.hpp"
#include "dados/recomendacoes.hpp"
#include "partida.hpp"
#include "partida_apoio.hpp"

namespace {

using Condicao = std::function<bool(const HeroiDef&)>;

const HeroiDef& heroiQue(const Condicao& condicao) {
  for (const HeroiDef& d : herois::tabelaHerois)
    if (condicao(d)) return d;
  ADD_FAILURE() << "no hero fits";
  return herois::tabelaHerois[0];
}

std::vector<std::string> idsRecomendacoes(const std::vector<ItemSugestao>& lista) {
  std::vector<std::string> r;
  for (const ItemSugestao& s : lista) r.emplace_back(s.item);
  return r;
}

Condicao papel(Papel p) {
  return [p](const HeroiDef& d) { return d.papel == p; };
}

// An enemy with no threat at all, and copies of it with exactly one threat.
HeroiDef semAmeaca() {
  HeroiDef d = herois::tabelaHerois[0];
  d.passiva.tipo = TipoPassiva::enesimoGolpe;
  for (SkillDef* s : {&d.s1, &d.s2, &d.ult, &d.s3}) {
    s->curaBase = s->zonaCura = s->escudoBase = s->escudoRazaoVida = s->escudoRazaoPoder = 0;
    s->efeito = Efeito::nenhum;
  }
  return d;
}

TEST(Recomendacoes, ItensSituacionaisPelaEquipeAdversaria) {
  const HeroiDef inofensivo = semAmeaca();
  HeroiDef regen = inofensivo, zonaCura = inofensivo, soEscudo = inofensivo, escudoPassivo = inofensivo,
           soControle = inofensivo, prende = inofensivo;
  regen.passiva.tipo = TipoPassiva::regenAura;
  zonaCura.ult.zonaCura = 20;
  soEscudo.s2.escudoRazaoPoder = 0.5;
  escudoPassivo.passiva.tipo = TipoPassiva::escudoAposSkill;
  soControle.s1.efeito = Efeito::atordoa;
  prende.s3.efeito = Efeito::prende;
  const HeroiDef& arcanista = heroiQue(papel(Papel::arcanista));
  const HeroiDef& tecela = heroiQue(papel(Papel::tecela));
  const HeroiDef& guardiao = heroiQue(papel(Papel::guardiao));
  const HeroiDef& atirador = heroiQue(papel(Papel::atirador));

  struct Caso {
    const char* nome;
    const HeroiDef& heroi;
    std::vector<const HeroiDef*> inimigos;
    std::vector<std::string> esperado;
  };
  const Caso casos[] = {
      {"a magic hero against healing gets the magic anti-heal first", arcanista, {&regen},
       {"incenso_quietude"}},
      {"a physical hero against healing", atirador, {&regen}, {"agulha_vazio"}},
      {"shields: the magic and the physical counter", arcanista, {&soEscudo}, {"lente_horizonte"}},
      {"", atirador, {&soEscudo}, {"cinzel_aurora"}},
      {"a shield passive counts", atirador, {&escudoPassivo}, {"cinzel_aurora"}},
      {"a healing zone counts", atirador, {&zonaCura}, {"agulha_vazio"}},
      {"control gives tenacity", atirador, {&soControle}, {"malha_reticencia"}},
      {"roots too, on the third skill", atirador, {&prende}, {"malha_reticencia"}},
      {"a guardian always gets the cadence brooch, never tenacity", guardiao, {&soControle}, {"broche_cadencia"}},
      {"a weaver too, even with no threat", tecela, {}, {"broche_cadencia"}},
      {"nothing to counter", atirador, {&inofensivo}, {}},
      {"a self buff is no shield: Maelis heals and roots", atirador, {&herois::heroiPorId("maelis")},
       {"agulha_vazio", "malha_reticencia"}},
      {"every threat at once, in order", atirador, {&inofensivo, &regen, &soEscudo, &soControle},
       {"agulha_vazio", "cinzel_aurora", "malha_reticencia"}},
  };
  for (const Caso& c : casos) {
    const std::vector<ItemSugestao> lista = recomendacoes::itensSituacionais(c.heroi, c.inimigos);
    EXPECT_EQ(idsRecomendacoes(lista), c.esperado) << c.nome;
    for (const ItemSugestao& s : lista) EXPECT_NE(itens::itemPorId(s.item), nullptr) << s.item;
  }

  const std::vector<ItemSugestao> lista = recomendacoes::itensSituacionais(guardiao, {&regen});
  ASSERT_EQ(lista.size(), 2u);
  EXPECT_EQ(lista[0].motivo.en, "Counters healing in the opposing team.");
  EXPECT_EQ(lista[1].motivo.pt, "Fortalece curas e escudos do seu papel.");
}

// A one-against-one match with the given heroes; every rule on unless told.
struct Conselho {
  explicit Conselho(const HeroiDef& meu, const HeroiDef& inimigo, apoio::Regras regras = apoio::todas()) {
    std::vector<JogadorCfg> r = apoio::roster(1, 1);
    r[0].heroi = std::string(meu.id);
    r[1].heroi = std::string(inimigo.id);
    p = apoio::partida("classica", r, regras);
  }
  std::string proximo(std::vector<std::string> itensHeroi) {
    Heroi& h = *p->herois[0];
    h.itens = std::move(itensHeroi);
    const ItemDef* d = p->proximoItem(h);
    return d ? std::string(d->id) : "null";
  }
  std::unique_ptr<Partida> p;
};

TEST(Recomendacoes, ProximoItem) {
  const HeroiDef& regen = heroiQue([](const HeroiDef& d) { return d.passiva.tipo == TipoPassiva::regenAura; });
  const HeroiDef& arcanista3 = heroiQue([](const HeroiDef& d) { return d.papel == Papel::arcanista && d.dificuldade == 3; });
  const HeroiDef& atirador = heroiQue(papel(Papel::atirador));
  const auto build = [](const HeroiDef& d, size_t i) { return std::string(d.itensSugeridos[i]); };

  Conselho c(atirador, regen);
  // Two items: only the build list, whatever the enemy does.
  EXPECT_EQ(c.proximo({build(atirador, 0), build(atirador, 1)}), build(atirador, 2));
  // Three items: the counter item comes before the active item and the build.
  const std::vector<std::string> tres = {build(atirador, 0), build(atirador, 1), build(atirador, 2)};
  EXPECT_EQ(c.proximo(tres), "agulha_vazio");
  // The answer follows the enemies too: against an enemy that heals nobody, the same items lead on.
  c.p->herois[1]->def = &atirador;
  EXPECT_EQ(c.proximo(tres), Conselho(atirador, atirador).proximo(tres));
  EXPECT_NE(c.proximo(tres), "agulha_vazio");
  c.p->herois[1]->def = &regen;
  // Holding a counter item skips that advice for good; the marksman's active item comes next.
  std::vector<std::string> comAgulha = tres;
  comAgulha.push_back("agulha_vazio");
  EXPECT_EQ(c.proximo(comAgulha), "lamina_veloz");
  comAgulha.push_back("lamina_veloz");
  EXPECT_EQ(c.proximo(comAgulha), build(atirador, 3));
  // Six items: nothing, even with the build unfinished.
  EXPECT_EQ(c.proximo({"fio_cobre", "fio_cobre", "fio_cobre", "fio_cobre", "fio_cobre", "fio_cobre"}), "null");
  // Without counter or active advice the build goes on in order.
  apoio::Regras soLista = apoio::todas();
  soLista.opcoes.evolucao = false;
  soLista.r200 = false;
  std::vector<std::string> cinco(atirador.itensSugeridos.begin(), atirador.itensSugeridos.begin() + 5);
  EXPECT_EQ(Conselho(atirador, regen, soLista).proximo(cinco), build(atirador, 5));

  // Without the evolution rules there is no counter item; without rule set 200 no active item.
  apoio::Regras semEvolucao = apoio::todas();
  semEvolucao.opcoes.evolucao = false;
  EXPECT_EQ(Conselho(atirador, regen, semEvolucao).proximo(tres), "lamina_veloz");
  EXPECT_EQ(Conselho(atirador, regen, soLista).proximo(tres), build(atirador, 3));

  // An arcanist of difficulty 3 gets the hourglass as its active item.
  Conselho arc(arcanista3, regen);
  EXPECT_EQ(arc.proximo({"fio_cobre", "fio_cobre", "incenso_quietude"}), "ampulheta_veu");
}

TEST(Recomendacoes, ProximoItemDaListaDoHeroi) {
  // A hero whose build starts with a boots item.
  const HeroiDef& comBotas = heroiQue([](const HeroiDef& d) {
    const ItemDef* i = itens::itemPorId(d.itensSugeridos[0]);
    return i && i->botas;
  });
  Conselho c(comBotas, comBotas, apoio::Regras{});
  // Another boots item held: the build's boots are skipped.
  const std::string outraBota = comBotas.itensSugeridos[0] == "passos_eter" ? "grevas_runicas" : "passos_eter";
  EXPECT_EQ(c.proximo({outraBota}), std::string(comBotas.itensSugeridos[1]));
  // A held component does not count as the finished item.
  const ItemDef& primeiro = *itens::itemPorId(comBotas.itensSugeridos[0]);
  ASSERT_FALSE(primeiro.pecas.empty());
  EXPECT_EQ(c.proximo({std::string(primeiro.pecas[0])}), std::string(primeiro.id));
}

}  // namespace
