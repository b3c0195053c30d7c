// Constant game data of the economy and of the pre-match choices: the shop items with their
// statistic bonuses and recipes, the spells ("centelhas"), the resonances with their talents,
// and the lookups by id. Everything is compiled in and never changes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string_view>

#include "base.hpp"

// The statistic bonuses of an item or a resonance. A hero's statistics add up the first 17
// fields over its items and its resonance; of the last three only the largest value counts.
struct Bonus {
  double ataque = 0;
  double poder = 0;
  double vida = 0;
  double armadura = 0;
  double resistencia = 0;
  double velAtaquePct = 0;    // attack-speed fraction (0.12 = +12 %)
  double critico = 0;         // critical chance
  double reducaoRecarga = 0;  // cooldown-reduction fraction
  double rouboVida = 0;       // lifesteal fraction
  double vampirismo = 0;      // magic-vamp fraction
  double velocidade = 0;      // flat movement speed
  double velocidadePct = 0;   // movement-speed fraction
  double penetracao = 0;      // flat armour penetration
  double penetracaoMagica = 0;
  double regeneracao = 0;     // health per second
  double curaEscudo = 0;      // healing and shield power fraction
  double danoFeras = 0;       // damage fraction against monsters
  // Healing cut put for 3 s on enemy heroes the holder damages (0.35 = -35 %).
  double cortaCura = 0;
  double danoEscudoExtra = 0;  // extra damage fraction against shields
  double tenacidade = 0;       // stun and root duration reduction

  // Folds `o` into this total: the first 17 fields add up, the last three keep the larger.
  constexpr Bonus& acumular(const Bonus& o) {
    ataque += o.ataque;
    poder += o.poder;
    vida += o.vida;
    armadura += o.armadura;
    resistencia += o.resistencia;
    velAtaquePct += o.velAtaquePct;
    critico += o.critico;
    reducaoRecarga += o.reducaoRecarga;
    rouboVida += o.rouboVida;
    vampirismo += o.vampirismo;
    velocidade += o.velocidade;
    velocidadePct += o.velocidadePct;
    penetracao += o.penetracao;
    penetracaoMagica += o.penetracaoMagica;
    regeneracao += o.regeneracao;
    curaEscudo += o.curaEscudo;
    danoFeras += o.danoFeras;
    if (o.cortaCura > cortaCura) cortaCura = o.cortaCura;
    if (o.danoEscudoExtra > danoEscudoExtra) danoEscudoExtra = o.danoEscudoExtra;
    if (o.tenacidade > tenacidade) tenacidade = o.tenacidade;
    return *this;
  }

  constexpr bool operator==(const Bonus&) const = default;
};

// A list of at most N values that constant tables can hold (recipes).
template <class T, std::size_t N>
class ListaCurta {
public:
  constexpr ListaCurta() = default;
  constexpr ListaCurta(std::initializer_list<T> valores) {
    if (valores.size() > N) throw "ListaCurta: too many values";
    for (const T& v : valores) _valores[_n++] = v;
  }

  constexpr std::size_t size() const { return _n; }
  constexpr bool empty() const { return _n == 0; }
  constexpr const T& operator[](std::size_t i) const { return _valores[i]; }
  constexpr const T* begin() const { return _valores.data(); }
  constexpr const T* end() const { return _valores.data() + _n; }

private:
  std::array<T, N> _valores{};
  std::size_t _n = 0;
};

enum class CategoriaItem : uint8_t { movimento, ataque, magia, defesa, suporte };

struct ItemDef {
  std::string_view id{};
  TextoL nome{};
  TextoL descricao{};  // the bonuses in words
  CategoriaItem categoria = CategoriaItem::movimento;
  int preco = 0;  // base price in gold
  Bonus bonus{};
  bool botas = false;  // a hero holds at most one item with this flag
  ListaCurta<std::string_view, 2> pecas{};  // recipe components in order; an id may repeat
  bool componente = false;  // basic component: the only items a hero may hold more than once
  std::optional<TextoL> passiva = std::nullopt;
  std::optional<TextoL> ativo = std::nullopt;  // present exactly when the item has an active
  double recargaAtivo = 0;      // seconds; 0 without an active
};

struct CentelhaDef {
  std::string_view id{};
  TextoL nome{};
  TextoL descricao{};
  double recarga = 0;  // cooldown in seconds
  double alcance = 0;  // range in world units; 0 for spells that act on the caster
};

struct TalentoDef {
  std::string_view id{};
  TextoL nome{};
  TextoL descricao{};
};

struct RessonanciaDef {
  std::string_view id{};
  TextoL nome{};
  TextoL descricao{};
  Bonus bonus{};                      // added to the hero's statistics for the whole match
  std::array<TalentoDef, 2> talentos{};  // the first is the default talent
  int nivelLiberacao = 1;             // account level at which the resonance unlocks
};

namespace itens {

// The tables in their significant order: the match offers a prefix of the item table, and
// the spell and item positions are sent in effects.
extern const std::array<ItemDef, 47> tabelaItens;
extern const std::array<CentelhaDef, 6> tabelaCentelhas;
extern const std::array<RessonanciaDef, 5> tabelaRessonancias;
// Every talent, each belonging to the resonance that lists it.
extern const std::array<TalentoDef, 10> tabelaTalentos;

// The item with that id, or null (flask ids included: flasks are not items).
const ItemDef* itemPorId(std::string_view id);
// Position of the item in `tabelaItens`, or -1.
int posicaoItem(std::string_view id);
// The spell with that id; any other id gives "salto".
const CentelhaDef& centelhaPorId(std::string_view id);
// Position of the spell in `tabelaCentelhas`, or -1.
int posicaoCentelha(std::string_view id);
// The resonance with that id; any other id gives "assalto".
const RessonanciaDef& ressonanciaPorId(std::string_view id);
// Position of the first item with an active (41): the items from there on need rule set 200.
int itensAntes200();

}  // namespace itens
