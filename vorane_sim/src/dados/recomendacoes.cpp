/*
 * Reads the enemy heroes' definitions, not the state of a match, and turns what their kits can do
 * into counter items. Small tests on one skill are lifted to a whole hero by `alguma`, the threat
 * tests add the hero's passive to that, and `itensSituacionais` asks whether one enemy or more
 * passes each test. The suggestions come out in a fixed order, so a caller that takes the first
 * one takes the anti-healing item when there is one.
 */
#include "dados/recomendacoes.hpp"

#include <algorithm>
#include <array>

namespace recomendacoes {

namespace {

constexpr TextoL kContraCura{"Contra curas na equipe adversária.", "Counters healing in the opposing team.",
                             "敵チームの回復に対抗。"};
constexpr TextoL kContraEscudo{"Contra escudos na equipe adversária.", "Counters shields in the opposing team.",
                               "敵チームのシールドに対抗。"};
constexpr TextoL kFortalecePapel{"Fortalece curas e escudos do seu papel.",
                                 "Strengthens healing and shields for your role.", "ロールの回復とシールドを強化。"};
constexpr TextoL kContraControle{"Reduz a duração de atordoamentos e prisões.", "Shortens stuns and roots.",
                                 "スタンと拘束の時間を短縮。"};

std::array<const SkillDef*, 4> skillsDe(const HeroiDef& h) { return {&h.s1, &h.s2, &h.ult, &h.s3}; }

bool alguma(const HeroiDef& h, bool (*condicao)(const SkillDef&)) {
  const auto s = skillsDe(h);
  return std::any_of(s.begin(), s.end(), [condicao](const SkillDef* k) { return condicao(*k); });
}

bool curaSkill(const SkillDef& s) { return s.curaBase > 0 || s.zonaCura > 0; }
bool escudoSkill(const SkillDef& s) { return s.escudoBase > 0 || s.escudoRazaoVida > 0 || s.escudoRazaoPoder > 0; }
bool controleSkill(const SkillDef& s) { return s.efeito == Efeito::atordoa || s.efeito == Efeito::prende; }

// The passive alone is enough: a hero with `regenAura` counts as a healer even if none of its four
// skills heals.
bool ameacaCura(const HeroiDef& h) { return h.passiva.tipo == TipoPassiva::regenAura || alguma(h, curaSkill); }
bool ameacaEscudo(const HeroiDef& h) {
  return h.passiva.tipo == TipoPassiva::escudoVidaBaixa || h.passiva.tipo == TipoPassiva::escudoAposSkill ||
         alguma(h, escudoSkill);
}
bool ameacaControle(const HeroiDef& h) { return alguma(h, controleSkill); }

}  // namespace

std::vector<ItemSugestao> itensSituacionais(const HeroiDef& heroi, const std::vector<const HeroiDef*>& inimigos) {
  const bool magico = heroi.papel == Papel::arcanista || heroi.papel == Papel::tecela;
  const auto algumInimigo = [&inimigos](bool (*ameaca)(const HeroiDef&)) {
    // Null entries in the enemy list are skipped; an empty list gives no threat, so only the
    // role-based suggestion can remain.
    return std::any_of(inimigos.begin(), inimigos.end(), [ameaca](const HeroiDef* d) { return d && ameaca(*d); });
  };

  std::vector<ItemSugestao> r;
  if (algumInimigo(ameacaCura)) r.push_back({magico ? "incenso_quietude" : "agulha_vazio", kContraCura});
  if (algumInimigo(ameacaEscudo)) r.push_back({magico ? "lente_horizonte" : "cinzel_aurora", kContraEscudo});
  // These two roles get the healing-and-shield item whatever the enemies are, and therefore never
  // the tenacity item, even against stuns.
  if (heroi.papel == Papel::tecela || heroi.papel == Papel::guardiao)
    r.push_back({"broche_cadencia", kFortalecePapel});
  else if (algumInimigo(ameacaControle))
    r.push_back({"malha_reticencia", kContraControle});
  return r;
}

}  // namespace recomendacoes
