/*
 * Writes a hero's guide from the hero's own numbers and skills, in Portuguese, English and
 * Japanese. One pass over the four skills collects traits such as control, mobility and
 * protection; small rules then pick fixed sentences by trait, role and lane, and put skill names
 * or the ultimate's cooldown into them. The strengths and weaknesses are cut to three, so the
 * order of their rules is a priority. The finished guide is cached by hero id and handed out by
 * reference.
 */
#include "dados/guia_heroi.hpp"

#include <algorithm>
#include <cmath>
#include <map>

namespace guia_heroi {

namespace {

// The fixed texts of the guides. A text with a name in it is given as the piece before the
// name and the piece after it; the spaces at the ends belong to the pieces.
struct ComNome {
  // Each language is split where its own grammar puts the name, so the same piece can be empty in
  // one language and long in another.
  TextoL antes;
  TextoL depois;
};

// The lane name is compared with the hero's rota; the text is what the guide shows for it.
struct TextoRota {
  std::string_view rota;
  TextoL texto;
};

// The first entry is also the text of any lane the table lacks.
constexpr std::array<TextoRota, 5> kRotas = {{
    {"meio", {"Rota do meio", "Mid lane", "ミッドレーン"}},
    {"top", {"Rota de cima", "Top lane", "上レーン"}},
    {"bot", {"Rota de baixo", "Bottom lane", "ボットレーン"}},
    {"sup", {"Suporte (rota de baixo)", "Support (bottom lane)", "サポート（ボット）"}},
    {"selva", {"Selva", "Jungle", "ジャングル"}},
}};

// Start of a match, by role.
constexpr ComNome kInicioProtetor = {
    {"Início: ande com o atirador, fique entre ele e o inimigo e use ",
     "Early: walk with your marksman, stand between them and the enemy and use ",
     "序盤：シューターと一緒に行動し、敵との間に立とう。敵が前に出たら"},
    {" quando alguém avançar.", " when an enemy steps forward.", "を使おう。"}};
// Used for a duelist whose lane is "selva"; other roles get their usual opening even with that
// lane.
constexpr TextoL kInicioSelva = {
    "Início: limpe os acampamentos da sua selva, pegue o reforço e procure a rota em que o inimigo avançou demais.",
    "Early: clear your jungle camps, take the buff and look for a lane where the enemy pushed too far.",
    "序盤：ジャングルのキャンプを狩り、バフを取って、押し込みすぎた敵のレーンを狙おう。"};
constexpr TextoL kInicioAtirador = {
    "Início: dê o último golpe nas tropas para ganhar ouro (use o botão de alvo de tropa) e ataque do alcance máximo; seus itens são sua força.",
    "Early: last-hit minions for gold (use the minion target button) and attack from max range; your items are your power.",
    "序盤：ミニオンのラストヒットでゴールドを稼ごう（ミニオン狙いボタン）。最大射程から攻撃し、アイテムで強くなる。"};
constexpr ComNome kInicioArcanista = {
    {"Início: limpe as ondas com ", "Early: clear waves with ", "序盤："},
    {" e acerte o inimigo de longe; ajude as rotas laterais quando sua onda estiver empurrada.",
     " and poke the enemy from safety; help the side lanes when your wave is pushed.",
     "でウェーブを処理し、安全な距離から削ろう。ウェーブを押したらサイドを助けに行こう。"}};
constexpr ComNome kInicioRota = {
    {"Início: segure a rota, troque golpes quando ", "Early: hold your lane, trade hits when ", "序盤：レーンを維持し、"},
    {" estiver pronta e recue quando estiver recarregando.", " is ready and back off when it is on cooldown.",
     "が使えるときに打ち合い、使えないときは下がろう。"}};

// Middle of a match, with the ultimate's name.
constexpr ComNome kMeioControle = {
    {"Meio: junte-se ao time nos objetivos — ", "Mid game: group for objectives — ", "中盤：目標のために集まろう。"},
    {" pegando 2 ou mais inimigos decide a luta.", " catching 2 or more enemies wins the fight.",
     "で2人以上を捕まえれば集団戦に勝てる。"}};
constexpr ComNome kMeioFinalizador = {
    {"Meio: procure alvos isolados; ", "Mid game: look for isolated targets; ", "中盤：孤立した敵を狙おう。"},
    {" finaliza quem está com pouca vida.", " finishes enemies with low health.", "は体力の少ない敵にとどめを刺せる。"}};
constexpr ComNome kMeioPadrao = {
    {"Meio: lute perto do time e guarde ", "Mid game: fight next to your team and keep ",
     "中盤：味方の近くで戦い、敵が仕掛けてきたときのために"},
    {" para quando o inimigo se comprometer.", " for when the enemy commits.", "を温存しよう。"}};

// End of a match, by role.
constexpr TextoL kFimFrente = {
    "Fim: entre primeiro e segure o dano para os seus atacantes baterem; proteja o avanço até o Núcleo.",
    "Late game: go in first and absorb the damage so your carries can hit; protect the Core push.",
    "終盤：先に突っ込んでダメージを受け、味方アタッカーが攻撃できるようにしよう。コア攻めを守ろう。"};
constexpr ComNome kFimTecela = {
    {"Fim: fique atrás da linha de frente e guarde ", "Late game: stay behind your frontline and keep ",
     "終盤：前衛の後ろにいて、狙われている味方のために"},
    {" para o aliado que estiver sendo focado.", " for the ally who is being focused.", "を残そう。"}};
constexpr TextoL kFimPadrao = {
    "Fim: nunca ande sozinho; acerte quem estiver mais perto de um ângulo seguro e derrube torres depois de vencer uma luta.",
    "Late game: never walk alone; hit whoever is closest from a safe angle and push towers after a won fight.",
    "終盤：単独行動はしない。安全な角度から近い敵を攻撃し、集団戦に勝ったらタワーを押そう。"};

// Strengths.
constexpr TextoL kForteMuitoControle = {"Muito controle de grupo (atordoa, prende ou empurra)",
                                        "Lots of crowd control (stun, root or knock back)",
                                        "強力な集団妨害（スタン・拘束・ノックバック）"};
// The name ends the sentence in Portuguese and English but opens it in Japanese, hence the empty
// pieces on opposite sides.
constexpr ComNome kForteControle = {{"Controle com ", "Crowd control with ", ""}, {"", "", "で妨害できる"}};
constexpr ComNome kForteMobilidade = {{"Mobilidade: ", "Mobility: ", "機動力："},
                                      {" entra ou foge da luta", " to engage or escape", "で突入・離脱"}};
constexpr ComNome kForteProtege = {{"Protege com escudo/cura (", "Protects with shield/heal (", "シールド・回復で守る（"},
                                   {")", ")", "）"}};
constexpr TextoL kForteAlcance = {"Ataca de longe, com segurança", "Attacks safely from range", "遠距離から安全に攻撃"};
constexpr TextoL kForteVida = {"Muita vida: aguenta a linha de frente", "High health: holds the frontline",
                               "体力が高く前線を維持できる"};
constexpr TextoL kForteFinaliza = {"Finaliza inimigos com pouca vida", "Finishes off low-health enemies",
                                   "体力の少ない敵にとどめ"};
// Needs at least two of the four skills to deal magic damage.
constexpr TextoL kForteMagico = {"Dano mágico: bom contra quem só compra armadura",
                                 "Magic damage: good against armor stackers", "魔法ダメージ：物理防御の高い敵に有効"};
constexpr TextoL kForteLentidao = {"Lentidão para perseguir ou fugir", "Slows to chase or escape", "スロウで追撃・逃走"};

// Weaknesses.
constexpr TextoL kFracoMobilidade = {"Pouca mobilidade: cuidado com emboscadas", "Little mobility: beware of ganks",
                                     "機動力が低い：奇襲に注意"};
constexpr TextoL kFracoCorpo = {"Corpo a corpo: precisa chegar perto", "Melee: needs to get close",
                                "近接：近づく必要がある"};
constexpr TextoL kFracoFragil = {"Frágil se for pego sozinho", "Fragile when caught alone", "一人で捕まると脆い"};
constexpr TextoL kFracoControle = {"Pouco controle: depende do time para prender alvos",
                                   "Little crowd control: relies on the team to lock targets",
                                   "妨害が少なく、味方の拘束に頼る"};
// Given to the atirador role alone, whatever the hero's numbers are.
constexpr TextoL kFracoItens = {"Depende de itens: fraco antes da 2ª compra", "Item-dependent: weak before the 2nd item",
                                "アイテム依存：2つ目の購入前は弱い"};
// The ultimate's cooldown goes between the two pieces.
constexpr ComNome kFracoUltimate = {{"Ultimate demorada (", "Long ultimate (", "アルティメットのCTが長い（"},
                                    {" s): erre e a luta fica difícil", " s): missing it hurts", "秒）"}};
constexpr TextoL kFracoDificil = {"Difícil: exige prática com as habilidades", "Hard: needs practice with the abilities",
                                  "難しい：スキルの練習が必要"};

// The last weakness, by the index of the role.
constexpr std::array<TextoL, 6> kFracoPapel = {{
    {"Pouco dano: precisa do time para abater", "Low damage: needs the team to secure kills", "火力が低く、味方の協力が必要"},
    {"Pode ser deixado para trás por atacantes de longe", "Can be kited by ranged attackers",
     "遠距離アタッカーに引き撃ちされやすい"},
    {"Fica exposto se entrar sozinho na luta", "Exposed when diving alone", "単独で突入すると狙われやすい"},
    {"Sofre contra quem chega rápido nele", "Struggles against fast divers", "素早く接近する敵が苦手"},
    {"Precisa de proteção do time nas lutas", "Needs team protection in fights", "集団戦では味方の護衛が必要"},
    {"Pouca defesa própria: depende do posicionamento", "Little self-defense: depends on positioning",
     "自衛手段が少なく、立ち位置が重要"},
}};

// Tips on the skill s3.
constexpr ComNome kDicaProtege = {
    {"Guarde ", "Save ", "敵が味方を狙った瞬間のために"},
    {" para o momento em que o inimigo focar um aliado: o escudo/cura chega antes do dano.",
     " for when the enemy focuses an ally: the shield/heal lands before the damage.",
     "を残そう。ダメージより先にシールド・回復が届く。"}};
constexpr ComNome kDicaControle = {
    {"Use ", "Use ", ""},
    {" para segurar o alvo e emende a habilidade de mais dano logo em seguida.",
     " to lock the target, then follow up right away with your highest-damage skill.",
     "で対象を止め、すぐに最大火力のスキルをつなげよう。"}};
// All three first pieces are empty because the sentence starts with the skill's name.
constexpr ComNome kDicaSaida = {
    {"", "", ""},
    {" é sua saída: não gaste para entrar se ainda não tiver como voltar.",
     " is your way out: do not spend it to go in unless you can get back.", "は脱出手段。戻る手段がないなら突入に使わないこと。"}};
constexpr ComNome kDicaReforco = {{"Ative ", "Activate ", "打ち合う直前に"},
                                  {" logo antes de trocar golpes: o reforço dura pouco.",
                                   " right before trading hits: the boost is short.", "を発動しよう。強化は短い。"}};
constexpr ComNome kDicaRapida = {
    {"", "", ""},
    {" recarrega rápido: use para limpar ondas e acertar o inimigo sem gastar a ultimate.",
     " recharges quickly: use it to clear waves and poke without spending your ultimate.",
     "はCTが短い。ウェーブ処理や牽制に使い、アルティメットは温存しよう。"}};

// The tip on the ultimate: its name, the first piece, its cooldown, the second piece.
constexpr ComNome kDicaUltimate = {
    {" volta em ", " returns in ", "は"},
    {" s: avise o time antes de usar numa luta grande.", " s: ping your team before using it in a big fight.",
     "秒で戻る。大きな集団戦では使う前に味方に合図しよう。"}};

// The order matters: porLingua fills the fields of TextoGuia by position from these entries, so
// swapping two would show texts in the wrong language.
constexpr std::array<std::string_view, 3> kLinguas = {"pt", "en", "ja"};

// One text per language from `f(lingua)`.
template <typename F>
TextoGuia porLingua(F f) {
  // Calls f once per language, from first to last, and the results become the three fields.
  return {f(kLinguas[0]), f(kLinguas[1]), f(kLinguas[2])};
}

TextoGuia fixo(const TextoL& t) {
  return porLingua([&](std::string_view l) { return std::string(t.em(l)); });
}

// Reserving the full length first means the three appends need no further allocation.
std::string juntar(std::string_view a, std::string_view b, std::string_view c) {
  std::string s;
  s.reserve(a.size() + b.size() + c.size());
  s.append(a).append(b).append(c);
  return s;
}

// The name is looked up in the same language as the pieces around it, so a sentence does not mix
// languages.
TextoGuia comNome(const ComNome& m, const SkillDef& skill) {
  return porLingua([&](std::string_view l) { return juntar(m.antes.em(l), _sk(skill, l), m.depois.em(l)); });
}

// Numbers in guide texts: plain decimal integers, rounded to the nearest (halves away from 0).
std::string inteiro(double v) { return std::to_string(std::lround(v)); }

// A slow does not count as control. A hero whose only effect is a slow therefore gets the "little
// crowd control" weakness and can also get the slow as a strength.
bool controla(const SkillDef& s) {
  return s.efeito == Efeito::atordoa || s.efeito == Efeito::prende || s.efeito == Efeito::empurra;
}
bool mobil(const SkillDef& s) { return s.tipo == TipoSkill::investida || s.tipo == TipoSkill::alvo; }
// One positive value is enough: a base shield, a base heal or a healing zone.
bool protege(const SkillDef& s) { return s.escudoBase > 0 || s.curaBase > 0 || s.zonaCura > 0; }

// What the rules read of a hero's skills, taken in the order s1, s2, s3, ult.
struct Tracos {
  // These point into the HeroiDef that was read, so a Tracos must not outlive it. Pointers rather
  // than copies also let combo recognise the ultimate by its address.
  std::vector<const SkillDef*> controle;    // stun, root or knock-back
  std::vector<const SkillDef*> mobilidade;  // dashes and targeted leaps
  std::vector<const SkillDef*> protecao;    // shields and heals
  // Set when at least one of the four skills has a positive razaoVidaFaltante.
  bool finalizador = false;
  bool lentidao = false;
  int magicas = 0;
  bool longe = false;
  bool ultimateControla = false;

  // One skill can land in several lists: a dash that stuns counts as both control and mobility.
  explicit Tracos(const HeroiDef& def) {
    // The ultimate is read last, so it is at the front of a list only when no basic skill
    // qualified. The fallback tests in combo depend on this order.
    for (const SkillDef* s : {&def.s1, &def.s2, &def.s3, &def.ult}) {
      if (controla(*s)) controle.push_back(s);
      if (mobil(*s)) mobilidade.push_back(s);
      if (protege(*s)) protecao.push_back(s);
      if (s->razaoVidaFaltante > 0) finalizador = true;
      if (s->efeito == Efeito::lento) lentidao = true;
      if (s->tipoDano == TipoDano::magico) ++magicas;
    }
    // The limit is inclusive: a range of 400 gives the ranged strength, while 399 gives the melee
    // weakness instead.
    longe = def.alcance >= 400;
    ultimateControla = controla(def.ult);
  }
};

// Returns a reference to one of the two skills without copying, so a rule has a name to insert
// even when the hero lacks the trait.
const SkillDef& primeiroOu(const std::vector<const SkillDef*>& lista, const SkillDef& senao) {
  return lista.empty() ? senao : *lista.front();
}

// Picks an opener, adds the remaining basic skills in order, then places the ultimate. With s2 as
// the opener, the result is s2, s1, s3, ult, or s2, ult, s1, s3 when the ultimate controls.
std::vector<std::string_view> combo(const HeroiDef& def, const Tracos& t) {
  std::vector<std::string_view> c;
  // A front that is the ultimate means no basic skill controls, so the opener falls to mobility
  // under the same test. If that fails too, the list stays empty and the combo starts with s1.
  if (!t.controle.empty() && t.controle.front() != &def.ult)
    c.push_back(def.chaveDe(*t.controle.front()));
  else if (!t.mobilidade.empty() && t.mobilidade.front() != &def.ult)
    c.push_back(def.chaveDe(*t.mobilidade.front()));
  // Skips the key already placed as opener, so it is not listed twice.
  for (std::string_view k : {"s1", "s2", "s3"})
    if (std::find(c.begin(), c.end(), k) == c.end()) c.push_back(k);
  // The loop above leaves at least s1, s2 and s3 in the list, so the second position exists. A
  // controlling ultimate goes there, right after the opener; any other ultimate ends the combo.
  if (t.ultimateControla)
    c.insert(c.begin() + 1, "ult");
  else
    c.push_back("ult");
  return c;
}

// The cases that break, vanguarda and a duelist outside the jungle, share the lane text after the
// switch, which names the first mobility skill or s1.
TextoGuia inicio(const HeroiDef& def, const Tracos& t) {
  switch (def.papel) {
    case Papel::guardiao:
    case Papel::tecela: return comNome(kInicioProtetor, primeiroOu(t.controle, def.s1));
    case Papel::atirador: return fixo(kInicioAtirador);
    case Papel::arcanista: return comNome(kInicioArcanista, def.s1);
    case Papel::duelista:
      if (def.rota == "selva") return fixo(kInicioSelva);
      break;
    case Papel::vanguarda: break;
  }
  return comNome(kInicioRota, primeiroOu(t.mobilidade, def.s1));
}

// Control is tested before the finisher trait, so a hero with both gets the group-fight advice.
TextoGuia meio(const HeroiDef& def, const Tracos& t) {
  if (t.ultimateControla) return comNome(kMeioControle, def.ult);
  if (t.finalizador) return comNome(kMeioFinalizador, def.ult);
  return comNome(kMeioPadrao, def.ult);
}

// Duelist, marksman and arcanist all reach the default text.
TextoGuia fim(const HeroiDef& def, const Tracos& t) {
  switch (def.papel) {
    case Papel::guardiao:
    case Papel::vanguarda: return fixo(kFimFrente);
    case Papel::tecela: return comNome(kFimTecela, primeiroOu(t.protecao, def.s2));
    default: return fixo(kFimPadrao);
  }
}

// Earlier rules win the three places. A hero with two control skills, a dash, a shield and a range
// of 550 shows control, mobility and protection, and the range is dropped. A hero that meets no
// rule gets an empty list.
std::vector<TextoGuia> fortes(const HeroiDef& def, const Tracos& t) {
  std::vector<TextoGuia> f;
  if (t.controle.size() >= 2) f.push_back(fixo(kForteMuitoControle));
  if (t.controle.size() == 1) f.push_back(comNome(kForteControle, *t.controle.front()));
  if (!t.mobilidade.empty()) f.push_back(comNome(kForteMobilidade, *t.mobilidade.front()));
  if (!t.protecao.empty()) f.push_back(comNome(kForteProtege, *t.protecao.front()));
  if (t.longe) f.push_back(fixo(kForteAlcance));
  // Health from 2200 up is a strength and health down to 1800 is a weakness in fracos; a hero with
  // 2000 gets neither.
  if (def.vida >= 2200) f.push_back(fixo(kForteVida));
  if (t.finalizador) f.push_back(fixo(kForteFinaliza));
  if (t.magicas >= 2) f.push_back(fixo(kForteMagico));
  // Slows are mentioned only when there is no stun, root or knock-back.
  if (t.lentidao && t.controle.empty()) f.push_back(fixo(kForteLentidao));
  if (f.size() > 3) f.resize(3);
  return f;
}

// Uses the same limit of three, with the role's text tried last. A melee hero without mobility and
// with 1700 health has already filled the list, so its role text is cut.
std::vector<TextoGuia> fracos(const HeroiDef& def, const Tracos& t) {
  std::vector<TextoGuia> f;
  if (t.mobilidade.empty()) f.push_back(fixo(kFracoMobilidade));
  if (!t.longe) f.push_back(fixo(kFracoCorpo));
  if (def.vida <= 1800) f.push_back(fixo(kFracoFragil));
  if (t.controle.empty()) f.push_back(fixo(kFracoControle));
  if (def.papel == Papel::atirador) f.push_back(fixo(kFracoItens));
  // The test reads the unrounded cooldown; the text shows it rounded.
  if (def.ult.recarga >= 60) {
    // A cooldown of 59.6 gives no entry although it would round to 60, while 60.4 gives one that
    // shows 60.
    const std::string n = inteiro(def.ult.recarga);
    f.push_back(porLingua([&](std::string_view l) { return juntar(kFracoUltimate.antes.em(l), n, kFracoUltimate.depois.em(l)); }));
  }
  if (def.dificuldade >= 3) f.push_back(fixo(kFracoDificil));
  // The role's numeric value is the row number, so kFracoPapel must follow the order of Papel. A
  // value outside the table adds nothing instead of reading past its end.
  const auto papel = static_cast<size_t>(def.papel);
  if (papel < kFracoPapel.size()) f.push_back(fixo(kFracoPapel[papel]));
  if (f.size() > 3) f.resize(3);
  return f;
}

}  // namespace

// Both comNome and _dicas take skill names through here.
std::string_view _sk(const SkillDef& skill, std::string_view lingua) { return skill.nome.em(lingua); }

// Gives the tip on s3 first and the tip on the ultimate second. For s3 the first matching test
// wins, so a skill that both shields and stuns gets the protection tip.
std::array<TextoGuia, 2> _dicas(const HeroiDef& def) {
  const SkillDef& s3 = def.s3;
  // Stays in place when none of the tests below matches.
  const ComNome* sobreS3 = &kDicaRapida;
  if (protege(s3))
    sobreS3 = &kDicaProtege;
  else if (controla(s3))
    sobreS3 = &kDicaControle;
  else if (mobil(s3))
    sobreS3 = &kDicaSaida;
  else if (s3.tipo == TipoSkill::proprio)
    sobreS3 = &kDicaReforco;
  const std::string n = inteiro(def.ult.recarga);
  // This sentence has four parts and juntar takes three, so the last is appended afterwards. With
  // a cooldown of 80 the English text reads as the name, then " returns in ", "80" and the advice.
  const TextoGuia sobreUlt = porLingua([&](std::string_view l) {
    std::string s = juntar(_sk(def.ult, l), kDicaUltimate.antes.em(l), n);
    s.append(kDicaUltimate.depois.em(l));
    return s;
  });
  return {comNome(*sobreS3, s3), sobreUlt};
}

GuiaHeroi _montar(const HeroiDef& def) {
  // Read once and shared by the rules below, so the combo, phases, strengths and weaknesses rest
  // on the same traits.
  const Tracos t(def);
  const TextoRota* rota = &kRotas[0];
  for (const TextoRota& r : kRotas)
    if (r.rota == def.rota) rota = &r;
  // Designated initialisers must keep the order in which GuiaHeroi declares its fields, or this
  // does not compile.
  return {
      .rota = fixo(rota->texto),
      .combo = combo(def, t),
      .fases = {inicio(def, t), meio(def, t), fim(def, t)},
      .fortes = fortes(def, t),
      .fracos = fracos(def, t),
      .dicas = _dicas(def),
  };
}

// The id alone is the key. A second definition with the same id gets the guide built from the
// first, even if its skills or numbers differ.
const GuiaHeroi& guiaDoHeroi(const HeroiDef& def) {
  // Filled on demand and never cleared; map nodes never move, so the references handed out
  // stay valid for the whole run. Guides are asked for on the UI thread only: no lock.
  static std::map<std::string, GuiaHeroi, std::less<>> cache;
  // The transparent comparator std::less<> lets find compare with the id as it is; the std::string
  // key is made only on a miss.
  auto it = cache.find(def.id);
  // The guide is built before the entry is inserted, so an exception while building leaves no
  // half-made guide in the cache.
  if (it == cache.end()) it = cache.emplace(std::string(def.id), _montar(def)).first;
  return it->second;
}

}  // namespace guia_heroi
