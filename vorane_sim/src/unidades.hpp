// The mutable entities of a running match: units (heroes, creeps, structures, monsters, training
// dummies), projectiles, ground zones, damage over time, buffs, visual effects and jungle camps.
// They are plain records; everything that changes them lives in Partida. A match owns every
// entity it creates until the match itself ends, so references between entities (a projectile's
// source, a unit's target, a camp's monsters) stay valid even after a unit leaves the unit list.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "base.hpp"
#include "dados/arenas.hpp"
#include "dados/herois.hpp"
#include "dados/itens.hpp"
#include "dados/taticas.hpp"

namespace ia {
struct Mente;  // the bot brain of a hero, defined with the bots
}

// A small map that keeps its keys in insertion order, stored as a list of pairs. The engine's
// maps hold a handful of entries (skill ranks, cooldowns, the slots that hit a unit) and some of
// them are walked in insertion order, which this keeps.
template <class K, class V>
class MapaPequeno {
public:
  using Par = std::pair<K, V>;

  MapaPequeno() = default;
  MapaPequeno(std::initializer_list<Par> pares) : _pares(pares) {}

  template <class C>
  V* achar(const C& chave) {
    for (Par& p : _pares)
      if (_igual(p.first, chave)) return &p.second;
    return nullptr;
  }
  template <class C>
  const V* achar(const C& chave) const {
    for (const Par& p : _pares)
      if (_igual(p.first, chave)) return &p.second;
    return nullptr;
  }
  template <class C>
  bool contem(const C& chave) const {
    return achar(chave) != nullptr;
  }
  // The value of the key, or `padrao` when the key is absent.
  template <class C>
  V valor(const C& chave, V padrao = V{}) const {
    const V* v = achar(chave);
    return v ? *v : padrao;
  }
  // The value of the key; an absent key is appended with a default value.
  template <class C>
  V& operator[](const C& chave) {
    if (V* v = achar(chave)) return *v;
    _pares.emplace_back(K(chave), V{});
    return _pares.back().second;
  }

  size_t size() const { return _pares.size(); }
  bool empty() const { return _pares.empty(); }
  void clear() { _pares.clear(); }
  auto begin() { return _pares.begin(); }
  auto end() { return _pares.end(); }
  auto begin() const { return _pares.begin(); }
  auto end() const { return _pares.end(); }

  bool operator==(const MapaPequeno&) const = default;

private:
  // Text keys (skill keys, cooldown names) are compared in place: the bots look them up on every
  // decision, and they are shorter than a library call costs.
  template <class C>
  static bool _igual(const K& a, const C& b) {
    if constexpr (std::is_same_v<K, std::string>)
      return base::mesmoTexto(a, std::string_view(b));
    else
      return a == b;
  }

  std::vector<Par> _pares;
};

class Unidade;
class Heroi;
class Tropa;
class Torre;
class Fera;

// Damage over time on a unit; each step deals 1/15 of the per-second amount.
struct Queimadura {
  Unidade* dono = nullptr;  // credited with the damage
  double danoPorSegundo = 0;
  double ate = 0;  // end time
  TipoDano tipoDano = TipoDano::fisico;
};

// A timed modifier on a hero; every bonus is a fraction except the aura numbers.
struct Buff {
  std::string nome;  // "furia", "fluxo", "vigilia", "estatica", ...
  double ate = 0;
  double ataquePct = 0;
  double defesaPct = 0;  // armour multiplier (resistance gets half of it)
  double velAtaquePct = 0;
  double velocidadePct = 0;
  double recargaPct = 0;
  double danoAura = 0;  // magic damage per second around the hero, dealt every third step
  double raioAura = 0;
  double regenPct = 0;  // regeneration per second as a fraction of maximum health
};

// The class a unit was created as. Units have no virtual operations, so the engine tells them
// apart by this and by `tipo` (a plain Unidade of kind 5 stands in as a killer in matches
// without cores, so the kind alone does not always name the class).
enum class ClasseUnidade : uint8_t { unidade, heroi, tropa, torre, fera };

class Unidade {
public:
  Unidade(int id, int tipo, int time, double x, double y, double raio)
      : Unidade(ClasseUnidade::unidade, id, tipo, time, x, y, raio) {}

  // Kinds 1, 2, 3 (creeps) and 12 (super creep).
  bool ehTropa() const { return tipo == 1 || tipo == 2 || tipo == 3 || tipo == 12; }
  // Kinds 4 (lane tower), 5 (core) and 11 (inhibitor).
  bool estrutura() const { return tipo == 4 || tipo == 5 || tipo == 11; }
  // Kinds 6 to 9; the relic (10) is not a monster here.
  bool ehFera() const { return tipo >= 6 && tipo <= 9; }

  // Faces the direction (dx, dy); vectors with |dx| + |dy| below 0.001 change nothing.
  void olhar(double dx, double dy);

  // The unit as its class, or null when it was created as another class.
  Heroi* comoHeroi();
  const Heroi* comoHeroi() const;
  Tropa* comoTropa();
  Torre* comoTorre();
  const Torre* comoTorre() const;
  Fera* comoFera();
  const Fera* comoFera() const;

  const ClasseUnidade classe;
  int id;
  int tipo;
  int time;  // 0, 1, or 2 for neutral
  double x;
  double y;
  double raio;
  int lado = 1;     // horizontal facing: 1 right, -1 left
  int direcao = 0;  // one of 8 directions: 0 is +x, 2 is +y (down), 4 is -x, 6 is -y
  double morreuEm = -99;
  double vida = 1;
  double vidaMax = 1;
  double ataque = 0;
  double poder = 0;
  double armadura = 0;
  double resistencia = 0;
  double velAtaque = 1;
  double alcance = 100;
  double velocidade = 0;
  double regeneracao = 0;
  double critico = 0;
  double reducaoRecarga = 0;
  double rouboVida = 0;
  double vampirismo = 0;
  double penetracao = 0;
  double penetracaoMagica = 0;
  double curaEscudo = 0;
  double danoFeras = 0;
  double escudo = 0;
  double escudoAte = 0;
  double atingidoEm = -99;
  double golpeDx = 0;
  double golpeDy = 0;
  double curaReduzidaAte = 0;
  double curaReducao = 0;
  double atordoadoAte = 0;
  double presoAte = 0;  // rooted: no walking or chasing; casting and attacking in range allowed
  double lentoAte = 0;
  double lentidao = 0;
  double empurradoAte = 0;  // knocked back: slides, cannot act or cast
  double empurraoVx = 0;
  double empurraoVy = 0;
  double estaseAte = 0;  // stasis: no damage taken, no walking, chasing or casting
  std::vector<Queimadura> queimaduras;
  double proximoAtaque = 0;
  double ultimoAtaque = -9;
  double ultimoPasso = -9;
  Unidade* alvo = nullptr;
  bool vivo = true;
  double emCombateAte = 0;
  double reveladoAte = 0;  // seen by the enemy through bushes until
  int arbusto = -1;        // index of the bush the unit stands in
  // Where the vision pass last worked out `arbusto`, and what it found: bushes never move, so the
  // same place gives the same bush (a NaN place never matches and is worked out every time).
  struct ArbustoEm {
    double x = std::numeric_limits<double>::quiet_NaN(), y = std::numeric_limits<double>::quiet_NaN();
    int arbusto = -1;
  } arbustoEm;
  std::array<bool, 2> visivelPor{false, false};
  // For each team, the place in the vision pass's list of eyes of the eye that last saw the unit:
  // tested first, and only a hint (any eye that sees the unit will do).
  std::array<int, 2> ultimoOlho{-1, -1};
  double velProjetil = 0;  // 0 = melee
  MapaPequeno<int, double> atingidoPorSlot;  // hero slot -> time of its last damage

protected:
  Unidade(ClasseUnidade classe_, int id_, int tipo_, int time_, double x_, double y_, double raio_)
      : classe(classe_), id(id_), tipo(tipo_), time(time_), x(x_), y(y_), raio(raio_) {}
};

class Heroi : public Unidade {
public:
  Heroi(int id, const HeroiDef& def, int slot, int time, int nivelMax, double x, double y);

  // Experience needed for the next level; 0 at the level cap.
  double xpProximo() const { return nivel < nivelMax ? nivel * 58 + 80 : 0; }
  bool temBuff(std::string_view nome) const;

  const HeroiDef* def;
  int slot;
  int nivelMax;
  std::string nome;
  std::string rota;
  double anciaAte = 0;
  bool bot = false;
  int dificuldade = 2;
  int skin = 0;
  bool auto_ = false;  // autopilot: the bot brain plays the hero
  bool semRecarga = false;
  int nivel = 1;
  double xp = 0;
  double ouro = 0;
  double ouroTotal = 0;
  std::vector<std::string> itens;
  MapaPequeno<std::string, int> ranks{{"s1", 0}, {"s2", 0}, {"s3", 0}, {"ult", 0}};
  // Cooldown end times; item actives add "at_" + item id.
  MapaPequeno<std::string, double> recargas{{"s1", 0}, {"s2", 0}, {"s3", 0}, {"ult", 0}, {"spell", 0}, {"ativo", 0}};
  int pontos = 0;
  bool autoEvoluir = false;
  int vigiasCargas = 2;
  double vigiaRecargaAte = 0;
  std::string centelha = "salto";
  std::optional<std::string> quarta;
  std::optional<Frasco> frasco;
  double frascoAte = 0;
  double beneficioAte = 0;
  const RessonanciaDef* ressonancia = &itens::ressonanciaPorId("assalto");
  std::string talento;
  double movX = 0;
  double movY = 0;
  int64_t ultimaSeq = 0;
  double atacarAte = 0;
  std::optional<int> alvoId;
  double investidaAte = 0;
  double investidaVx = 0;
  double investidaVy = 0;
  double investidaX = 0;
  double investidaY = 0;
  const SkillDef* investidaSkill = nullptr;
  int investidaRank = 0;
  std::vector<int> investidaAtingidos;  // a set: ids already hit by the current dash
  double retornoAte = 0;
  double renasceEm = 0;
  std::vector<Buff> buffs;
  double cortaCura = 0;
  double danoEscudoExtra = 0;
  double tenacidade = 0;
  double memoria = 0;
  double memoriaAte = 0;
  int golpesSeguidos = 0;
  int acertosSkill = 0;
  double passivaAte = 0;
  int ultimoAlvoGolpe = -1;
  int acumulos = 0;
  double acumulosAte = 0;
  double proximoGolpeForte = 0;
  int estatica = 0;
  double golpeMagico = 0;
  int golpesEspeciais = 0;
  double itemEfeitoAte = 0;
  bool botasAtivas = false;
  MapaPequeno<int, double> itemRecargas;  // target unit id -> time it may be hit again
  int abates = 0;
  int mortes = 0;
  int assistencias = 0;
  int abatesTropas = 0;
  int sequencia = 0;
  int multiAbate = 0;
  double ultimoAbateEm = -99;
  double danoHerois = 0;
  double danoTorres = 0;
  double danoRecebido = 0;
  double cura = 0;
  bool abandonou = false;  // never set by the engine
  double lancouEm = -9;
  std::string ultimaSkill;
  std::shared_ptr<ia::Mente> mente;
};

class Tropa : public Unidade {
public:
  Tropa(int id, int tipo, int time, std::string rota_, std::vector<double> caminho_, double x, double y, double raio)
      : Unidade(ClasseUnidade::tropa, id, tipo, time, x, y, raio), rota(std::move(rota_)), caminho(std::move(caminho_)) {}

  std::string rota;
  std::vector<double> caminho;  // x0, y0, x1, y1, ...: the lane's points after the first
  int passo = 0;                // index of the next point pair
  double ouro = 0;
  double xp = 0;
};

// Lane tower (4), core (5) or inhibitor (11).
class Torre : public Unidade {
public:
  Torre(int id, int tipo, int time, std::string rota_, int nivel_, double x, double y, double raio)
      : Unidade(ClasseUnidade::torre, id, tipo, time, x, y, raio), rota(std::move(rota_)), nivel(nivel_) {}

  std::string rota;  // lane name, "base" for cores
  int nivel;         // towers 0..2 from the outside, inhibitors one above, cores 9
  double renasceEm = 0;
  int golpesNoHeroi = 0;
  int ultimoHeroiAlvo = -1;
};

// Monster or relic; always of team 2.
class Fera : public Unidade {
public:
  Fera(int id, int tipo, std::string acampamento_, int variante_, double x, double y, double raio)
      : Unidade(ClasseUnidade::fera, id, tipo, 2, x, y, raio),
        acampamento(std::move(acampamento_)),
        variante(variante_),
        casaX(x),
        casaY(y) {}

  std::string acampamento;  // id of its camp definition
  int variante;             // sentinel variant 0..3, 4 for the elder; 0 or 1 in small camps
  double casaX;
  double casaY;
  bool voltando = false;
  double ouro = 0;
  double xp = 0;
};

class Projetil {
public:
  Projetil(int id_, Unidade& dono_, double x_, double y_, double dx_, double dy_, double velocidade_,
           double alcanceRestante_, double largura_)
      : id(id_), dono(&dono_), x(x_), y(y_), dx(dx_), dy(dy_), velocidade(velocidade_), alcanceRestante(alcanceRestante_),
        largura(largura_) {}

  int id;
  Unidade* dono;
  double x;
  double y;
  double dx;
  double dy;
  double velocidade;
  double alcanceRestante;
  double largura;
  const SkillDef* skill = nullptr;  // null for basic attacks
  int rank = 0;
  Unidade* alvo = nullptr;  // homing target
  double dano = 0;
  bool critico = false;
  std::vector<int> atingidos;  // a set: ids already hit
  bool ativo = true;
};

// A ground area of a skill.
struct Zona {
  Unidade* dono = nullptr;
  double x = 0;
  double y = 0;
  double raio = 0;
  const SkillDef* skill = nullptr;
  int rank = 0;
  double inicio = 0;  // activation time
  double fim = 0;
  double proximoPulso = 0;
  bool ativada = false;
};

// One visual effect of the current step.
struct Fx {
  std::string tipo;  // effect code
  double x = 0;
  double y = 0;
  int time = -1;  // the team that sees it; -1 = both teams
  std::vector<double> dados;
};

// One jungle camp.
struct Acampamento {
  const AcampamentoDef* def = nullptr;
  double renasceEm = 0;
  std::vector<Fera*> feras;

  // Some monster of the camp is alive.
  bool vivo() const;
};

inline Heroi* Unidade::comoHeroi() { return classe == ClasseUnidade::heroi ? static_cast<Heroi*>(this) : nullptr; }
inline const Heroi* Unidade::comoHeroi() const {
  return classe == ClasseUnidade::heroi ? static_cast<const Heroi*>(this) : nullptr;
}
inline Tropa* Unidade::comoTropa() { return classe == ClasseUnidade::tropa ? static_cast<Tropa*>(this) : nullptr; }
inline Torre* Unidade::comoTorre() { return classe == ClasseUnidade::torre ? static_cast<Torre*>(this) : nullptr; }
inline const Torre* Unidade::comoTorre() const {
  return classe == ClasseUnidade::torre ? static_cast<const Torre*>(this) : nullptr;
}
inline Fera* Unidade::comoFera() { return classe == ClasseUnidade::fera ? static_cast<Fera*>(this) : nullptr; }
inline const Fera* Unidade::comoFera() const {
  return classe == ClasseUnidade::fera ? static_cast<const Fera*>(this) : nullptr;
}
