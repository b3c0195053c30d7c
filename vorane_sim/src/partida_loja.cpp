// The in-match shop: which items the match offers, what they cost with the balance factors and
// the components already held, buying and selling, and the tactical flask and benefits. Every
// operation checks its own conditions and, when one fails, changes nothing and returns false.
#include <algorithm>
#include <cmath>
#include <functional>

#include "dados/recomendacoes.hpp"
#include "partida.hpp"

namespace {

// The most items a hero may hold after a purchase.
constexpr size_t kMaxItens = 6;
// Share of an item's current full price returned when it is sold.
constexpr double kFracaoVenda = 0.6;
// The six counter items of the situational advice, in a row of the item table.
constexpr size_t kPrimeiroSituacional = 20;
// Positions 20 to 25. itemDisponivel marks off the same row with its literals 20 and 26, so a
// change to the item table's order must reach both places.
constexpr size_t kSituacionais = 6;

bool temBotas(const std::vector<std::string>& itensHeroi) {
  return std::any_of(itensHeroi.begin(), itensHeroi.end(), [](const std::string& id) {
    const ItemDef* d = itens::itemPorId(id);
    return d && d->botas;
  });
}

// Stunned, knocked back or in stasis.
bool incapacitado(const Heroi& h, double tempo) {
  // Each field is an end time, so the hero is free again in the very step where tempo equals it.
  return tempo < h.atordoadoAte || tempo < h.empurradoAte || tempo < h.estaseAte;
}

}  // namespace

// Decided by the item's position in the table, so the table's order carries meaning: 0 to 19 need
// no evolucao, 20 to 25 need it, and from 26 on arvoreItens is needed as well. Positions from
// itensAntes200() on also need regras200.
bool Partida::itemDisponivel(const ItemDef& item) const {
  const int i = itens::posicaoItem(item.id);
  if (i < 0) return false;
  return (evolucao || i < 20) && (arvoreItens || i < 26) && (regras200 || i < itens::itensAntes200());
}

// Without evolucao the balance factors are ignored. With it the product is rounded once, halves
// away from zero: 850 at factors 1.25 and 1 gives 1062.5, so 1063.
int Partida::precoItem(const ItemDef& item) const {
  if (!evolucao) return item.preco;
  const double fator = balanceamento.custoItens * balanceamento.custoArma(item.id);
  return static_cast<int>(std::round(item.preco * fator));
}

// Positions of the held items that the recipe consumes. Each position counts once, so a recipe
// listing A twice against a held A, B, A yields 0 and 2. The result follows the recipe's order,
// not ascending positions, and pieces not held are left out.
std::vector<int> Partida::pecasUsadas(const std::vector<std::string>& itensHeroi, const ItemDef& item) const {
  std::vector<int> usadas;
  if (!arvoreItens) return usadas;
  for (std::string_view peca : item.pecas) {
    for (size_t j = 0; j < itensHeroi.size(); ++j) {
      const int posicao = static_cast<int>(j);
      if (itensHeroi[j] == peca && std::find(usadas.begin(), usadas.end(), posicao) == usadas.end()) {
        usadas.push_back(posicao);
        break;
      }
    }
  }
  return usadas;
}

// Held pieces are credited at their current price, not at what was paid: an item of 3000 with
// pieces of 800 and 500 costs 1700. The factors vary by item, so the pieces could exceed the
// whole; the price then stops at 0.
int Partida::precoCompra(const std::vector<std::string>& itensHeroi, const ItemDef& item) const {
  int preco = precoItem(item);
  for (int j : pecasUsadas(itensHeroi, item))
    if (const ItemDef* peca = itens::itemPorId(itensHeroi[static_cast<size_t>(j)])) preco -= precoItem(*peca);
  return std::max(preco, 0);
}

bool Partida::comprar(Heroi& h, std::string_view id) {
  if (const auto frasco = Frasco::porId(id)) {
    const int preco = balanceamento.precoFrasco();
    if (!taticas || h.frasco || !podeComprar(h) || h.ouro < preco) return false;
    h.ouro -= preco;
    h.frasco = *frasco;
    return true;
  }

  const ItemDef* item = itens::itemPorId(id);
  if (!item || !itemDisponivel(*item) || !podeComprar(h)) return false;
  const std::vector<int> usadas = pecasUsadas(h.itens, *item);
  // Counts the slots left once the pieces are consumed: a hero with six items can still buy one
  // that uses two of them (6 - 2 = 4), but not one that uses none.
  if (h.itens.size() - usadas.size() >= kMaxItens) return false;
  if (item->botas && temBotas(h.itens)) return false;
  // Only finished items are unique. Components may repeat, since a recipe can ask for the same one
  // twice.
  if (!item->botas && !item->componente && std::find(h.itens.begin(), h.itens.end(), id) != h.itens.end())
    return false;
  const int preco = precoCompra(h.itens, *item);
  if (h.ouro < preco) return false;

  // All checks are done; from here on the purchase must go through whole.
  h.ouro -= preco;
  std::vector<int> remover = usadas;
  // Erased from the highest position down, because each erase shifts the items after it and would
  // make the larger positions wrong.
  std::sort(remover.begin(), remover.end(), std::greater<>());
  for (int j : remover) h.itens.erase(h.itens.begin() + j);
  h.itens.emplace_back(item->id);
  _stats(h);
  eventos.push_back(Json::array({"compra", h.slot, item->id}));
  return true;
}

bool Partida::vender(Heroi& h, int posicao) {
  if (posicao < 0 || static_cast<size_t>(posicao) >= h.itens.size() || !podeComprar(h)) return false;
  // A copy, since the erase below would leave a reference pointing at another item or past the
  // end.
  const std::string id = h.itens[static_cast<size_t>(posicao)];
  h.itens.erase(h.itens.begin() + posicao);
  // Based on the full price, even if pieces had lowered the cost: 1063 returns floor(637.8) = 637.
  // Added directly rather than through darOuro, so the gold multiplier and ouroTotal stay out of
  // it.
  if (const ItemDef* item = itens::itemPorId(id)) h.ouro += std::floor(precoItem(*item) * kFracaoVenda);
  _stats(h);
  return true;
}

bool Partida::usarFrasco(Heroi& h) {
  if (!taticas || !h.vivo || incapacitado(h, tempo) || !h.frasco || tempo < h.frascoAte) return false;
  // Read before the reset, which empties the flask slot.
  const BeneficioTatico beneficio = h.frasco->beneficio();
  h.frasco.reset();
  h.frascoAte = tempo + balanceamento.recargaFrasco();
  _aplicarBeneficio(h, beneficio);
  return true;
}

// Uses the window that darXp opens at every fifth level. An unknown id leaves it open for another
// try; a valid one closes it.
bool Partida::escolherBeneficio(Heroi& h, std::string_view id) {
  if (!taticas || !h.vivo || !(tempo < h.beneficioAte)) return false;
  for (BeneficioTatico b : BeneficioTatico::valores()) {
    if (b.id() != id) continue;
    h.beneficioAte = 0;
    _aplicarBeneficio(h, b);
    return true;
  }
  return false;
}

void Partida::_aplicarBeneficio(Heroi& h, BeneficioTatico beneficio) {
  // Scales the strength of the benefit, not how long the impulse lasts.
  const double f = balanceamento.forcaBeneficio();
  switch (beneficio) {
    case BeneficioTatico::vigor:
      _curaPropria(h, h.vidaMax * 0.12 * f);
      break;
    case BeneficioTatico::guarda:
      _escudo(h, h, h.vidaMax * 0.1 * f, 4);
      break;
    case BeneficioTatico::impulso: {
      Buff buff;
      buff.nome = "beneficio_tatico";
      buff.ate = tempo + 5;
      buff.velocidadePct = 0.14 * f;
      h.buffs.push_back(std::move(buff));
      break;
    }
  }
}

// Remembers the last answer per roster position, keyed by the hero's definition, its items and the
// enemies' definitions in roster order. Any further input that changes during a match and is read
// by _proximoItemCalculado must join this key, or old answers would persist.
const ItemDef* Partida::proximoItem(const Heroi& h) const {
  const auto posicao = std::find(herois.begin(), herois.end(), &h);
  if (posicao == herois.end()) return _proximoItemCalculado(h);
  if (_ultimosProximoItem.size() < herois.size()) _ultimosProximoItem.resize(herois.size());
  UltimoProximoItem& u = _ultimosProximoItem[static_cast<size_t>(posicao - herois.begin())];
  bool igual = u.def == h.def && u.itens == h.itens;
  size_t k = 0;
  for (const Heroi* o : herois) {
    if (o->time == h.time) continue;
    igual = igual && k < u.inimigos.size() && u.inimigos[k] == o->def;
    ++k;
  }
  // The count catches a stored list longer than the current one, which the loop alone would
  // accept.
  if (igual && k == u.inimigos.size()) return u.item;
  u.def = h.def;
  u.itens = h.itens;
  u.inimigos.clear();
  for (const Heroi* o : herois)
    if (o->time != h.time) u.inimigos.push_back(o->def);
  u.item = _proximoItemCalculado(h);
  return u.item;
}

// The first rule that applies wins: counter item, active item, then the hero's suggested list.
// Gold is not considered here; comprar checks it.
const ItemDef* Partida::_proximoItemCalculado(const Heroi& h) const {
  const size_t n = h.itens.size();
  if (n >= kMaxItens) return nullptr;
  const auto tem = [&h](std::string_view id) { return std::find(h.itens.begin(), h.itens.end(), id) != h.itens.end(); };

  // Counter items, once the core of the build is bought and while the hero has none of them.
  if (evolucao && n >= 3) {
    bool temSituacional = false;
    for (size_t i = kPrimeiroSituacional; i < kPrimeiroSituacional + kSituacionais; ++i)
      temSituacional = temSituacional || tem(itens::tabelaItens[i].id);
    if (!temSituacional) {
      std::vector<const HeroiDef*> inimigos;
      for (const Heroi* o : herois)
        if (o->time != h.time) inimigos.push_back(o->def);
      const std::vector<ItemSugestao> lista = recomendacoes::itensSituacionais(*h.def, inimigos);
      if (!lista.empty()) return itens::itemPorId(lista.front().item);
    }
  }

  // One item with an active, chosen by role.
  if (regras200 && arvoreItens && n >= 3) {
    const bool temAtivo = std::any_of(h.itens.begin(), h.itens.end(), [](const std::string& id) {
      const ItemDef* d = itens::itemPorId(id);
      return d && d->ativo;
    });
    if (!temAtivo) {
      std::string_view id;
      switch (h.def->papel) {
        case Papel::guardiao:
        case Papel::tecela: id = "egide_coral"; break;
        case Papel::vanguarda: id = "pulso_libertador"; break;
        case Papel::duelista: id = "garra_rubra"; break;
        case Papel::arcanista: id = h.def->dificuldade < 3 ? "orbe_gelido" : "ampulheta_veu"; break;
        case Papel::atirador: id = "lamina_veloz"; break;
      }
      return itens::itemPorId(id);
    }
  }

  const bool botas = temBotas(h.itens);
  for (std::string_view id : h.def->itensSugeridos) {
    const ItemDef* d = itens::itemPorId(id);
    // A second pair of boots is passed over because comprar would refuse it and the build would
    // stall there.
    if (!d || (d->botas && botas)) continue;
    if (!tem(id)) return d;
  }
  return nullptr;
}
