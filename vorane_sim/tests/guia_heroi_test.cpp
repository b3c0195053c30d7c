/*
 * Checks the hero guide: the combo order, role line, phase texts, strengths, weaknesses and tips
 * derived from a hero's definition. Heroes of the table go through guiaDoHeroi, which caches;
 * made-up variants go straight to _montar or _dicas, so each edit is seen at once. One test holds
 * for the whole table, others pin exact sentences, and the rest change one hero field by field to
 * show which rule wins. In those, the edits pile up on one copy, so the order of the steps
 * matters. Expected texts quote skill names and numbers from the hero table, so a change there can
 * fail a test with the rules untouched.
 */
#include "dados/guia_heroi.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using guia_heroi::_dicas;
using guia_heroi::_montar;
using guia_heroi::guiaDoHeroi;

// Keeps only the Portuguese, in order, so a whole list can be compared with plain strings; a wrong
// English or Japanese text passes unnoticed through here.
std::vector<std::string> pts(const std::vector<TextoGuia>& v) {
  std::vector<std::string> r;
  for (const TextoGuia& t : v) r.push_back(t.pt);
  return r;
}

// Copies the keys into a vector so they compare with a braced list of any length; the order is
// kept, as it is what the tests are about.
std::vector<std::string> combo(const GuiaHeroi& g) { return {g.combo.begin(), g.combo.end()}; }

// A made-up hero built from a real one, for rule cases the table doesn't hold. Its id is not in
// the table, so it never meets the cache.
HeroiDef variante(std::string_view base) {
  // A copy, so the edits of a test never reach the table that the other tests read.
  HeroiDef h = herois::heroiPorId(base);
  h.id = "variante";
  return h;
}

// Holds for heroes added later too: a new table entry must yield a valid guide without any edit
// here.
TEST(GuiaHeroi, TodoHeroiTemGuiaCompleto) {
  for (const HeroiDef& h : herois::tabelaHerois) {
    SCOPED_TRACE(std::string(h.id));
    // Must stay a reference: the address check at the end of the loop needs the cached object
    // itself, not a copy.
    const GuiaHeroi& g = guiaDoHeroi(h);
    // Sorted on a copy, so only the set of keys counts: each skill exactly once, in whatever order
    // the rules chose. A repeated key fails as surely as a missing one.
    std::vector<std::string> chaves = combo(g);
    std::sort(chaves.begin(), chaves.end());
    EXPECT_EQ(chaves, (std::vector<std::string>{"s1", "s2", "s3", "ult"}));
    EXPECT_GE(g.fortes.size(), 1u);
    EXPECT_LE(g.fortes.size(), 3u);
    EXPECT_GE(g.fracos.size(), 1u);
    EXPECT_LE(g.fracos.size(), 3u);
    // Pointers to the six texts a guide always has; the strengths and weaknesses, whose number
    // varies from one to three, are added after them.
    std::vector<const TextoGuia*> textos = {&g.rota, &g.fases[0], &g.fases[1], &g.fases[2], &g.dicas[0], &g.dicas[1]};
    for (const TextoGuia& t : g.fortes) textos.push_back(&t);
    for (const TextoGuia& t : g.fracos) textos.push_back(&t);
    for (const TextoGuia* t : textos) {
      EXPECT_FALSE(t->pt.empty());
      EXPECT_FALSE(t->en.empty());
      EXPECT_FALSE(t->ja.empty());
    }
    // The ultimate's name and cooldown appear in its tip in every language.
    for (std::string_view l : {"pt", "en", "ja"}) {
      EXPECT_NE(g.dicas[1].em(l).find(h.ult.nome.em(l)), std::string_view::npos);
      // Rounded the way the guide prints it, so a fractional cooldown is looked for as its whole
      // number.
      EXPECT_NE(g.dicas[1].em(l).find(std::to_string(std::lround(h.ult.recarga))), std::string_view::npos);
    }
    // The cache hands out one object per hero, equal to a fresh build.
    EXPECT_EQ(&guiaDoHeroi(h), &g);
    // Built again without the cache: the same definition must give the same guide, field by field.
    EXPECT_EQ(_montar(h), g);
  }
}

// The one hero whose texts are pinned almost entirely in three languages, so a broken translation
// or a name inserted in the wrong language shows up here.
TEST(GuiaHeroi, AegisNasTresLinguas) {
  const GuiaHeroi& g = guiaDoHeroi(herois::heroiPorId("aegis"));
  EXPECT_EQ(g.rota, (TextoGuia{"Suporte (rota de baixo)", "Support (bottom lane)", "サポート（ボット）"}));
  EXPECT_EQ(combo(g), (std::vector<std::string>{"s1", "ult", "s2", "s3"}));
  EXPECT_EQ(g.fases[0],
            (TextoGuia{"Início: ande com o atirador, fique entre ele e o inimigo e use Investida Solar quando alguém avançar.",
                       "Early: walk with your marksman, stand between them and the enemy and use Solar Charge when an enemy steps forward.",
                       "序盤：シューターと一緒に行動し、敵との間に立とう。敵が前に出たらソーラーチャージを使おう。"}));
  // This sentence goes with an ultimate that controls; kiro and ishka below get it too, while vex,
  // sylwen and nyra get other ones.
  EXPECT_EQ(g.fases[1],
            (TextoGuia{"Meio: junte-se ao time nos objetivos — Horizonte Imóvel pegando 2 ou mais inimigos decide a luta.",
                       "Mid game: group for objectives — Unmoving Horizon catching 2 or more enemies wins the fight.",
                       "中盤：目標のために集まろう。不動の地平で2人以上を捕まえれば集団戦に勝てる。"}));
  EXPECT_EQ(g.fases[2].pt, "Fim: entre primeiro e segure o dano para os seus atacantes baterem; proteja o avanço até o Núcleo.");
  // Control, mobility, protection: the order is part of the result. Two controlling skills, s1 and
  // the ultimate, give the collective control line; kiro, with only one, gets a line naming that
  // skill.
  EXPECT_EQ(pts(g.fortes), (std::vector<std::string>{"Muito controle de grupo (atordoa, prende ou empurra)",
                                                     "Mobilidade: Investida Solar entra ou foge da luta",
                                                     "Protege com escudo/cura (Bastião Radiante)"}));
  EXPECT_EQ(g.fortes[2].ja, "シールド・回復で守る（レイディアント・バスティオン）");
  // Two entries are a full answer: the list isn't padded to three. The 48 s ultimate is under the
  // 60 s from which a long cooldown counts as a weakness.
  EXPECT_EQ(pts(g.fracos), (std::vector<std::string>{"Corpo a corpo: precisa chegar perto", "Pouco dano: precisa do time para abater"}));
  EXPECT_EQ(g.dicas[0],
            (TextoGuia{"Prisma de Alvorada recarrega rápido: use para limpar ondas e acertar o inimigo sem gastar a ultimate.",
                       "Dawn Prism recharges quickly: use it to clear waves and poke without spending your ultimate.",
                       "暁のプリズムはCTが短い。ウェーブ処理や牽制に使い、アルティメットは温存しよう。"}));
  EXPECT_EQ(g.dicas[1],
            (TextoGuia{"Horizonte Imóvel volta em 48 s: avise o time antes de usar numa luta grande.",
                       "Unmoving Horizon returns in 48 s: ping your team before using it in a big fight.",
                       "不動の地平は48秒で戻る。大きな集団戦では使う前に味方に合図しよう。"}));
  // Any tag other than "en" and "ja" reads Portuguese.
  EXPECT_EQ(g.rota.em("pt-BR"), "Suporte (rota de baixo)");
  // The conversion to the plain text type must carry the translations along, not just the
  // Portuguese.
  EXPECT_EQ(static_cast<TextoL>(g.rota).em("en"), "Support (bottom lane)");
}

// Heroes of the table whose definitions exercise other branches of the rules.
TEST(GuiaHeroi, RegrasEmHeroisEscolhidos) {
  // One expected guide per hero, in Portuguese; inicio, meio and fim are the three phases in
  // order, and dicaS3 is the first of the two tips.
  struct Caso {
    std::string_view heroi;
    std::vector<std::string> combo;
    std::string inicio, meio, fim;
    std::vector<std::string> fortes, fracos;
    std::string dicaS3;
  };
  const Caso casos[] = {
      // Duelist of the jungle: no control, two mobility skills, a finishing ultimate, a slow;
      // three weaknesses hold before the role line, which is dropped.
      {"vex",
       {"s2", "s1", "s3", "ult"},
       "Início: limpe os acampamentos da sua selva, pegue o reforço e procure a rota em que o inimigo avançou demais.",
       "Meio: procure alvos isolados; Eclipse Partido finaliza quem está com pouca vida.",
       "Fim: nunca ande sozinho; acerte quem estiver mais perto de um ângulo seguro e derrube torres depois de vencer uma luta.",
       {"Mobilidade: Passo Sombrio entra ou foge da luta", "Finaliza inimigos com pouca vida", "Lentidão para perseguir ou fugir"},
       {"Corpo a corpo: precisa chegar perto", "Pouco controle: depende do time para prender alvos",
        "Difícil: exige prática com as habilidades"},
       "Adaga Umbral recarrega rápido: use para limpar ondas e acertar o inimigo sem gastar a ultimate."},
      // The only control skill is the ultimate: it goes second, after the first mobility skill.
      {"kiro",
       {"s1", "ult", "s2", "s3"},
       "Início: segure a rota, troque golpes quando Raio Veloz estiver pronta e recue quando estiver recarregando.",
       "Meio: junte-se ao time nos objetivos — Trovão Cadente pegando 2 ou mais inimigos decide a luta.",
       "Fim: nunca ande sozinho; acerte quem estiver mais perto de um ângulo seguro e derrube torres depois de vencer uma luta.",
       {"Controle com Trovão Cadente", "Mobilidade: Raio Veloz entra ou foge da luta"},
       {"Corpo a corpo: precisa chegar perto", "Fica exposto se entrar sozinho na luta"},
       "Arco Voltaico recarrega rápido: use para limpar ondas e acertar o inimigo sem gastar a ultimate."},
      // Marksman whose s3 roots and whose ultimate knocks back.
      {"ishka",
       {"s3", "ult", "s1", "s2"},
       "Início: dê o último golpe nas tropas para ganhar ouro (use o botão de alvo de tropa) e ataque do alcance máximo; seus itens são sua força.",
       "Meio: junte-se ao time nos objetivos — Tornado pegando 2 ou mais inimigos decide a luta.",
       "Fim: nunca ande sozinho; acerte quem estiver mais perto de um ângulo seguro e derrube torres depois de vencer uma luta.",
       {"Muito controle de grupo (atordoa, prende ou empurra)", "Mobilidade: Passo do Vento entra ou foge da luta",
        "Ataca de longe, com segurança"},
       {"Frágil se for pego sozinho", "Depende de itens: fraco antes da 2ª compra", "Precisa de proteção do time nas lutas"},
       "Use Chuva de Penas para segurar o alvo e emende a habilidade de mais dano logo em seguida."},
      // Weaver: the end tip names the first protective skill; a protective s3 gets its tip.
      {"sylwen",
       {"s1", "s2", "s3", "ult"},
       "Início: ande com o atirador, fique entre ele e o inimigo e use Raiz Enlaçante quando alguém avançar.",
       "Meio: lute perto do time e guarde Bosque Sagrado para quando o inimigo se comprometer.",
       "Fim: fique atrás da linha de frente e guarde Seiva Curativa para o aliado que estiver sendo focado.",
       {"Controle com Raiz Enlaçante", "Protege com escudo/cura (Seiva Curativa)", "Ataca de longe, com segurança"},
       {"Pouca mobilidade: cuidado com emboscadas", "Pouca defesa própria: depende do posicionamento"},
       "Guarde Casca de Carvalho para o momento em que o inimigo focar um aliado: o escudo/cura chega antes do dano."},
      // Arcanist: the start tip names s1.
      {"nyra",
       {"s2", "s1", "s3", "ult"},
       "Início: limpe as ondas com Fio do Véu e acerte o inimigo de longe; ajude as rotas laterais quando sua onda estiver empurrada.",
       "Meio: lute perto do time e guarde Cortina Estelar para quando o inimigo se comprometer.",
       "Fim: nunca ande sozinho; acerte quem estiver mais perto de um ângulo seguro e derrube torres depois de vencer uma luta.",
       {"Muito controle de grupo (atordoa, prende ou empurra)", "Ataca de longe, com segurança",
        "Dano mágico: bom contra quem só compra armadura"},
       {"Pouca mobilidade: cuidado com emboscadas", "Sofre contra quem chega rápido nele"},
       "Use Sopro do Vazio para segurar o alvo e emende a habilidade de mais dano logo em seguida."},
  };
  // Lists are compared whole, so an extra, missing or reordered line fails, which is how the
  // dropped role line of vex is checked.
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.heroi));
    const GuiaHeroi& g = guiaDoHeroi(herois::heroiPorId(c.heroi));
    EXPECT_EQ(combo(g), c.combo);
    EXPECT_EQ(g.fases[0].pt, c.inicio);
    EXPECT_EQ(g.fases[1].pt, c.meio);
    EXPECT_EQ(g.fases[2].pt, c.fim);
    EXPECT_EQ(pts(g.fortes), c.fortes);
    EXPECT_EQ(pts(g.fracos), c.fracos);
    EXPECT_EQ(g.dicas[0].pt, c.dicaS3);
  }
  // The line for a single control skill must take the skill's name in its own language, which the
  // Portuguese comparisons above can't show.
  EXPECT_EQ(guiaDoHeroi(herois::heroiPorId("kiro")).fortes[0].ja, "落雷で妨害できる");
  EXPECT_EQ(guiaDoHeroi(herois::heroiPorId("vex")).rota.en, "Jungle");
}

TEST(GuiaHeroi, ComboComControleSoNaUltimate) {
  // aegis: s1 a stunning dash, s2 a pulse, ult a stunning area, s3 a projectile.
  HeroiDef h = variante("aegis");
  // With its stun gone, s1 is still a dash, so it leads by mobility and the controlling ultimate
  // follows.
  h.s1.efeito = Efeito::nenhum;
  EXPECT_EQ(combo(_montar(h)), (std::vector<std::string>{"s1", "ult", "s2", "s3"}));
  h.s1.tipo = TipoSkill::projetil;
  // A targeted skill counts as mobility as well: with s1 now a projectile, s2 leads and s1 falls
  // back to third.
  h.s2.tipo = TipoSkill::alvo;
  EXPECT_EQ(combo(_montar(h)), (std::vector<std::string>{"s2", "ult", "s1", "s3"}));
  // The ultimate as the only mobility skill doesn't lead either.
  h.s2.tipo = TipoSkill::emVolta;
  // No basic skill moves the hero now, so s1 leads by default; the dash on the ultimate doesn't
  // pull it to the front.
  h.ult.tipo = TipoSkill::investida;
  EXPECT_EQ(combo(_montar(h)), (std::vector<std::string>{"s1", "ult", "s2", "s3"}));
  // Without a control ultimate it comes last.
  h.ult.efeito = Efeito::lento;
  EXPECT_EQ(combo(_montar(h)), (std::vector<std::string>{"s1", "s2", "s3", "ult"}));
}

TEST(GuiaHeroi, UltimateDemoradaTestaARecargaSemArredondar) {
  // kiro's weaknesses: melee and the role line; a long ultimate comes between them.
  struct Caso {
    double recarga;
    bool demorada;
    std::string n;
  };
  // The limit is 60 inclusive and is tested on the raw value: 59.6 prints as "60" yet isn't long,
  // while 60 is. The printed number rounds halves up, so 64.5 gives 65, and 75.4 gives 75.
  for (const Caso& c : {Caso{59.6, false, "60"}, Caso{60, true, "60"}, Caso{64.5, true, "65"}, Caso{75.4, true, "75"}}) {
    SCOPED_TRACE(c.recarga);
    HeroiDef h = variante("kiro");
    h.ult.recarga = c.recarga;
    const GuiaHeroi g = _montar(h);
    std::vector<std::string> esperado = {"Corpo a corpo: precisa chegar perto"};
    // Pushed between the two fixed lines because the order is checked too; with three entries in
    // all, the role line still fits under the limit.
    if (c.demorada) esperado.push_back("Ultimate demorada (" + c.n + " s): erre e a luta fica difícil");
    esperado.push_back("Fica exposto se entrar sozinho na luta");
    EXPECT_EQ(pts(g.fracos), esperado);
    if (c.demorada) {
      EXPECT_EQ(g.fracos[1].en, "Long ultimate (" + c.n + " s): missing it hurts");
      EXPECT_EQ(g.fracos[1].ja, "アルティメットのCTが長い（" + c.n + "秒）");
    }
    // The tip shows the rounded number whether or not the weakness appears, so at 59.6 it says 60
    // s with no long-ultimate line.
    EXPECT_EQ(g.dicas[1].pt, "Trovão Cadente volta em " + c.n + " s: avise o time antes de usar numa luta grande.");
  }
}

TEST(GuiaHeroi, DicaDaTerceiraSkillPelaPrimeiraRegraQueVale) {
  // aegis's s3 is a slowing projectile: each change below makes an earlier rule hold.
  HeroiDef h = variante("aegis");
  // Captures h by reference, so each call builds the tips from the edits made so far.
  const auto dica = [&] { return _dicas(h)[0]; };
  EXPECT_EQ(dica().pt, "Prisma de Alvorada recarrega rápido: use para limpar ondas e acertar o inimigo sem gastar a ultimate.");
  h.s3.tipo = TipoSkill::proprio;
  EXPECT_EQ(dica(), (TextoGuia{"Ative Prisma de Alvorada logo antes de trocar golpes: o reforço dura pouco.",
                               "Activate Dawn Prism right before trading hits: the boost is short.",
                               "打ち合う直前に暁のプリズムを発動しよう。強化は短い。"}));
  h.s3.tipo = TipoSkill::investida;
  EXPECT_EQ(dica(), (TextoGuia{"Prisma de Alvorada é sua saída: não gaste para entrar se ainda não tiver como voltar.",
                               "Dawn Prism is your way out: do not spend it to go in unless you can get back.",
                               "暁のプリズムは脱出手段。戻る手段がないなら突入に使わないこと。"}));
  // The skill is still a dash, so this proves that control is tested before mobility.
  h.s3.efeito = Efeito::empurra;
  EXPECT_EQ(dica().en, "Use Dawn Prism to lock the target, then follow up right away with your highest-damage skill.");
  // Now a healing dash that also knocks back: the protective rule comes before both others.
  h.s3.zonaCura = 20;
  EXPECT_EQ(dica().ja, "敵が味方を狙った瞬間のために暁のプリズムを残そう。ダメージより先にシールド・回復が届く。");
}

TEST(GuiaHeroi, RotaForaDaTabelaEForcasLimitadas) {
  HeroiDef h = variante("aegis");
  // A lane the guide doesn't know falls back to the middle one instead of leaving the text empty.
  h.rota = "centro";
  EXPECT_EQ(_montar(h).rota, (TextoGuia{"Rota do meio", "Mid lane", "ミッドレーン"}));
  // Take away aegis's first three strengths: the later ones move up, in order.
  h.s1.efeito = Efeito::nenhum;
  // Both stuns have to go, since either one alone would keep a control strength. The next lines
  // remove the dash and the shield, and the range of 450 turns the hero into a ranged one.
  h.ult.efeito = Efeito::nenhum;
  h.s1.tipo = TipoSkill::projetil;
  h.s2.escudoBase = 0;
  h.alcance = 450;
  // The slow of s3 already holds here as a fourth strength, but the list stops at three; it
  // appears below once health and magic damage are out of the way.
  EXPECT_EQ(pts(_montar(h).fortes), (std::vector<std::string>{"Ataca de longe, com segurança", "Muita vida: aguenta a linha de frente",
                                                              "Dano mágico: bom contra quem só compra armadura"}));
  // 1800 health is too little for the front-line strength, and physical damage on these three
  // skills ends the magic one, so two strengths remain.
  h.vida = 1800;
  h.s1.tipoDano = TipoDano::fisico;
  h.s2.tipoDano = TipoDano::fisico;
  h.ult.tipoDano = TipoDano::fisico;
  EXPECT_EQ(pts(_montar(h).fortes), (std::vector<std::string>{"Ataca de longe, com segurança", "Lentidão para perseguir ou fugir"}));
}

}  // namespace
