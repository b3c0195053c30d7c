// The constant catalogue of the 50 heroes: identity and texts, role, base statistics, one
// passive, four skills and a default loadout each. Everything here is compile-time data shared
// by every match and every screen; nothing is created or changed at run time.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "base.hpp"

// Enumerations. The engine branches on the value's index; screens use the value's name as a key
// (a role icon is named after its `Papel`), see herois::nome and herois::texto.

enum class Papel : uint8_t { guardiao, vanguarda, duelista, arcanista, atirador, tecela };

enum class TipoSkill : uint8_t { projetil, area, investida, cone, proprio, emVolta, alvo, zona };

// Crowd-control effect applied on every hit of a skill.
enum class Efeito : uint8_t { nenhum, lento, atordoa, prende, empurra, queima };

enum class TipoDano : uint8_t { fisico, magico, verdadeiro };

// Aim shape the client draws for a skill.
enum class Mira : uint8_t { linha, circulo, cone, nenhuma, alvo };

enum class TipoPassiva : uint8_t {
  escudoVidaBaixa,
  escudoAposSkill,
  golpeForteAposSkill,
  enesimoGolpe,
  terceiroAcerto,
  queimaSkill,
  velocidadeAoAcertar,
  regenAura,
  armaduraPorInimigo,
  aceleraGolpes,
  ressonanciaContato,
  memoriaCura,
};

// A hero's passive. What the three numbers mean depends on the kind; `valor3` is a cooldown and
// only `escudoVidaBaixa` reads it.
struct PassivaDef {
  std::string_view id;  // hero id + "_p"
  TextoL nome;
  TextoL descricao;
  TipoPassiva tipo = TipoPassiva::escudoVidaBaixa;
  double valor1 = 0;
  double valor2 = 0;
  double valor3 = 0;
};

// One skill. Distances are map units, times seconds, fractions plain ratios. The fields that the
// skill's kind does not read are 0 or false.
struct SkillDef {
  std::string_view id;  // hero id + "_s1", "_s2", "_ult" or "_s3"
  TextoL nome;
  TextoL descricao;
  TipoSkill tipo = TipoSkill::projetil;
  double recarga = 0;         // cooldown at rank 1
  double recargaPorRank = 0;  // cooldown change per rank above 1 (negative)
  // Flight distance of a projectile, dash length, cone length, greatest cast distance of an
  // area or zone, search distance of a targeted leap.
  double alcance = 0;
  double largura = 0;     // projectile or dash width; a cone's full opening in degrees
  double raio = 0;        // radius of an area, a zone or a pulse around the caster
  double velocidade = 0;  // projectile speed
  double atraso = 0;      // delay of an area between cast and impact
  double duracao = 0;     // lifetime of a zone
  double danoBase = 0;
  double danoPorRank = 0;  // also the per-rank step of zone damage, zone healing and aura damage
  double razaoAtaque = 0;
  double razaoPoder = 0;
  double razaoVida = 0;
  TipoDano tipoDano = TipoDano::fisico;
  Efeito efeito = Efeito::nenhum;
  double efeitoForca = 0;  // slow fraction, knock-back distance or burn damage per second
  double efeitoDuracao = 0;
  bool atravessa = false;   // the projectile passes through enemies
  double raioExplosao = 0;  // of a projectile at its first hit, of a dash at its end
  double escudoBase = 0;
  double escudoPorRank = 0;
  double escudoRazaoVida = 0;
  double escudoRazaoPoder = 0;
  double curaBase = 0;
  double curaPorRank = 0;
  double curaRazaoPoder = 0;  // also the power ratio of zone healing
  double curaRazaoVida = 0;
  double bonusVelocidade = 0;
  double bonusVelAtaque = 0;
  double bonusAtaque = 0;
  double bonusArmadura = 0;
  double duracaoBonus = 0;  // duration of the skill's buffs and shields
  double auraDano = 0;      // aura damage per second at rank 1
  double auraRaio = 0;
  bool afetaAliados = false;  // a pulse also shields, heals and speeds allied heroes in its radius
  double golpeForte = 0;      // bonus fraction of the next basic attack after a dash
  int cargas = 0;             // empowered basic attacks granted by a self buff
  double razaoVidaFaltante = 0;  // leap bonus: this fraction of the target's missing health
  bool paraNoHeroi = false;      // a dash stops at the first enemy hero it touches
  double zonaDano = 0;           // zone damage per second at rank 1
  double zonaRazaoPoder = 0;
  double zonaCura = 0;  // zone healing per second at rank 1

  // Cooldown at a rank: `recarga` + `recargaPorRank` × (rank − 1), kept within [1, 999] s.
  constexpr double recargaNo(int rank) const {
    return std::clamp(recarga + recargaPorRank * (rank - 1), 1.0, 999.0);
  }

  constexpr Mira mira() const {
    switch (tipo) {
      case TipoSkill::projetil:
      case TipoSkill::investida: return Mira::linha;
      case TipoSkill::area:
      case TipoSkill::zona: return Mira::circulo;
      case TipoSkill::cone: return Mira::cone;
      case TipoSkill::alvo: return Mira::alvo;
      case TipoSkill::proprio:
      case TipoSkill::emVolta: break;
    }
    return Mira::nenhuma;
  }

  // The amounts of a cast at a rank (at least 1), from the caster's current attack, power and
  // maximum health. Only damage carries the 1.15 factor.
  constexpr double danoAcerto(int rank, double ataque, double poder, double vidaMax) const {
    return (danoBase + danoPorRank * (rank - 1) + razaoAtaque * ataque + razaoPoder * poder + razaoVida * vidaMax) * 1.15;
  }
  constexpr double escudo(int rank, double vidaMax, double poder) const {
    return escudoBase + escudoPorRank * (rank - 1) + escudoRazaoVida * vidaMax + escudoRazaoPoder * poder;
  }
  constexpr double cura(int rank, double poder, double vidaMax) const {
    return curaBase + curaPorRank * (rank - 1) + curaRazaoPoder * poder + curaRazaoVida * vidaMax;
  }
  constexpr double danoZonaPorSegundo(int rank, double poder) const {
    return zonaDano > 0 ? zonaDano + danoPorRank * (rank - 1) + zonaRazaoPoder * poder : 0;
  }
  constexpr double curaZonaPorSegundo(int rank, double poder) const {
    return zonaCura > 0 ? zonaCura + danoPorRank * (rank - 1) + curaRazaoPoder * poder : 0;
  }
  constexpr double danoAuraPorSegundo(int rank) const {
    return auraDano > 0 ? auraDano + danoPorRank * (rank - 1) : 0;
  }
};

// One hero. Each hero owns its passive and its four skills; the table's objects are the only
// ones, and a skill's slot is found by its address (chaveDe).
struct HeroiDef {
  std::string_view id;  // lower-case ASCII key, "aegis"
  int indice = 0;       // position in the table; part of the skills' effect codes
  TextoL nome;
  TextoL titulo;
  TextoL historia;
  Papel papel = Papel::guardiao;
  int dificuldade = 1;  // 1..3
  uint32_t cor = 0;     // ARGB
  double vida = 0;      // maximum health at level 1
  double vidaNivel = 0;
  double ataque = 0;
  double ataqueNivel = 0;
  double armadura = 0;
  double armaduraNivel = 0;
  double resistencia = 0;
  double resistenciaNivel = 0;
  double velAtaque = 0;  // basic attacks per second at level 1
  double velAtaqueNivel = 0;
  double alcance = 0;  // basic-attack range
  double velocidade = 0;
  double regeneracao = 7;  // the same for every hero
  double raio = 0;         // body radius
  double velProjetil = 0;  // basic-attack projectile speed; 0 = melee
  PassivaDef passiva;
  SkillDef s1;
  SkillDef s2;
  SkillDef ult;
  SkillDef s3;  // third basic skill, only under the rules that enable it
  std::array<std::string_view, 6> itensSugeridos;  // item ids in buying order
  std::string_view centelha;                       // default spell id
  std::string_view ressonancia;                    // default resonance id
  std::string_view rota;  // "top", "meio", "bot", "sup" or "selva"

  // Action key of one of this hero's skills: "s1", "s2", "s3", and "ult" for any other object.
  constexpr std::string_view chaveDe(const SkillDef& skill) const {
    if (&skill == &s1) return "s1";
    if (&skill == &s2) return "s2";
    if (&skill == &s3) return "s3";
    return "ult";
  }
  // Slot code used in effects: 1 "s1", 2 "s2", 4 "s3", 3 "ult".
  constexpr int codigoSlot(const SkillDef& skill) const {
    if (&skill == &s1) return 1;
    if (&skill == &s2) return 2;
    if (&skill == &s3) return 4;
    return 3;
  }
  // The number that names a skill in effects: indice × 10 + slot code.
  constexpr int codigoEfeito(const SkillDef& skill) const { return indice * 10 + codigoSlot(skill); }
};

namespace herois {

inline constexpr size_t kTotalHerois = 50;

// The 50 heroes in `indice` order; screens list heroes in this order.
extern const std::array<HeroiDef, kTotalHerois> tabelaHerois;

// The hero with that id. Ids are case-sensitive; an id the table lacks (the empty one included)
// gives the first hero, "aegis", so a roster or server document with an unknown hero still plays.
const HeroiDef& heroiPorId(std::string_view id);
bool heroiExiste(std::string_view id);

// Name of an enumeration value ("guardiao") and its text form ("Papel.guardiao").
std::string_view nome(Papel v);
std::string_view nome(TipoSkill v);
std::string_view nome(Efeito v);
std::string_view nome(TipoDano v);
std::string_view nome(Mira v);
std::string_view nome(TipoPassiva v);
std::string texto(Papel v);
std::string texto(TipoSkill v);
std::string texto(Efeito v);
std::string texto(TipoDano v);
std::string texto(Mira v);
std::string texto(TipoPassiva v);

}  // namespace herois
