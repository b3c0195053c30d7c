// Read-only values of the own hero's private map "eu" for the heads-up display, the in-match
// shop, the painter and the minimap. A missing key gives its default; a key holding a value of
// another type than the one read raises `ErroDadosPartida`.
#include "src/partida/estado_cliente_partes.hpp"

#include "src/estado/leitura_servidor.hpp"
#include "src/partida/leitura_partida.hpp"

#include <algorithm>
#include <array>
#include <cmath>

using leitura::inteiro;
using leitura::numero;

namespace {

// The item counts of the shop without the recipe tree.
constexpr int kItensBasicos = 20;
// Taken when "evolucao" is true and the recipe tree is off. catalogoItens cuts the item table at
// this count, so the table needs at least 26 entries, with the six extra ones right after the
// first twenty.
constexpr int kItensEvolucao = 26;

// A cost multiplier counts only within these bounds.
constexpr double kMultMin = 0.75;
constexpr double kMultMax = 1.25;

constexpr QRgb kCorAzul = 0xFF57BDFF;
constexpr QRgb kCorLaranja = 0xFFFF943F;
constexpr QRgb kCorTeal = 0xFF27E8D2;
constexpr QRgb kCorRosa = 0xFFFF4FA3;

// Gives null both for a missing key and for a value that is no map. The pointer leads into the map
// itself, so it must not be kept past the next change of "eu".
const Json* chave(const Json& mapa, const char* nome) {
  if (!mapa.is_object()) return nullptr;
  const auto it = mapa.find(nome);
  return it == mapa.end() ? nullptr : &*it;
}

// Only a JSON true counts; the number 1 or a text reads as false and raises nothing.
bool verdadeiro(const Json& eu, const char* nome) {
  const Json* v = chave(eu, nome);
  return v && *v == true;
}

int inteiroOu(const Json& mapa, const char* nome, int padrao) {
  const Json* v = chave(mapa, nome);
  return v ? inteiro(*v) : padrao;
}

// The static empty list lets a reference be returned for a missing key too, without a copy.
const Json& lista(const Json& eu, const char* nome) {
  static const Json vazia = Json::array();
  const Json* v = chave(eu, nome);
  if (!v) return vazia;
  if (!v->is_array()) throw ErroDadosPartida("list expected");
  return *v;
}

const Json& mapaOu(const Json& eu, const char* nome) {
  static const Json vazio = Json::object();
  const Json* v = chave(eu, nome);
  if (!v) return vazio;
  if (!v->is_object()) throw ErroDadosPartida("map expected");
  return *v;
}

std::vector<QString> textos(const Json& l) {
  std::vector<QString> r;
  r.reserve(l.size());
  for (const Json& v : l) r.push_back(leitura::texto(v));
  return r;
}

// A multiplier value when it is a finite number within the bounds, else 1.
double multiplicador(const Json* v) {
  // Falls back to 1 instead of raising, so a malformed multiplier leaves the price as it is. A
  // value outside the bounds is dropped, not clamped: 0.5 gives 1, not 0.75.
  if (!v || !v->is_number()) return 1;
  const double m = v->get<double>();
  return std::isfinite(m) && m >= kMultMin && m <= kMultMax ? m : 1;
}

}  // namespace

// ---- Flags and texts -------------------------------------------------------------------------

bool PartesEstadoCliente::arvore() const { return verdadeiro(_euAtual(), "arvore"); }
bool PartesEstadoCliente::regras200() const { return verdadeiro(_euAtual(), "r200"); }
bool PartesEstadoCliente::regras205() const { return verdadeiro(_euAtual(), "r205"); }
bool PartesEstadoCliente::automatico() const { return verdadeiro(_euAtual(), "auto"); }

bool PartesEstadoCliente::lojaAqui() const {
  // The shop counts as reachable unless the server says false outright; a missing key or another
  // value leaves it open.
  const Json* v = chave(_euAtual(), "loja_aqui");
  return !(v && *v == false);
}

QString PartesEstadoCliente::spell() const {
  const Json* v = chave(_euAtual(), "spell");
  return v ? leitura::texto(*v) : QStringLiteral("salto");
}

bool PartesEstadoCliente::centelhaAtiva() const {
  // Only the text "s3" turns this off. With "s3" `taticas` is still true, because that one asks
  // merely whether "quarta" holds a text.
  const Json* v = chave(_euAtual(), "quarta");
  return !(v && *v == "s3");
}

bool PartesEstadoCliente::taticas() const {
  const Json* v = chave(_euAtual(), "quarta");
  return v && v->is_string();
}

bool PartesEstadoCliente::beneficioTatico() const {
  const Json* v = chave(_euAtual(), "beneficio_ms");
  return v && numero(*v) > 0;
}

std::optional<Frasco> PartesEstadoCliente::frasco() const {
  const Json* v = chave(_euAtual(), "frasco");
  if (!v) return std::nullopt;
  return Frasco::porId(leitura::texto(*v).toStdString());
}

// ---- Numbers ---------------------------------------------------------------------------------

// Gold, waits and charges are never negative: a lying value reads as none.
int PartesEstadoCliente::ouro() const { return std::max(0, inteiroOu(_euAtual(), "ouro", 0)); }
// This wait and the ones below are given as the map holds them, without taking off the time since
// the snapshot; `restanteEstado` does that.
int PartesEstadoCliente::mortoMs() const { return std::max(0, inteiroOu(_euAtual(), "morto_ms", 0)); }
int PartesEstadoCliente::retornoMs() const { return std::max(0, inteiroOu(_euAtual(), "retorno_ms", 0)); }
int PartesEstadoCliente::frascoMs() const { return std::max(0, inteiroOu(_euAtual(), "frasco_ms", 0)); }
int PartesEstadoCliente::vigiaMs() const { return std::max(0, inteiroOu(_euAtual(), "vg_ms", 0)); }
int PartesEstadoCliente::vigiaCargas() const { return std::max(0, inteiroOu(_euAtual(), "vg_c", 0)); }

int PartesEstadoCliente::cdMs(std::string_view k) const {
  // The copy into a std::string supplies the terminating zero that a string_view need not have; it
  // lives until the call ends.
  return std::max(0, inteiroOu(mapaOu(_euAtual(), "cd"), std::string(k).c_str(), 0));
}

int PartesEstadoCliente::cdTotalMs(std::string_view k) const {
  // The floor of 1 lets a caller divide the remaining wait by this total without meeting zero.
  return std::max(1, inteiroOu(mapaOu(_euAtual(), "cdt"), std::string(k).c_str(), 1));
}

int PartesEstadoCliente::memoriaMs() const { return restanteEstado(inteiroOu(_euAtual(), "memoria_ms", 0)); }

int PartesEstadoCliente::proximaSentinela() const {
  return inteiroOu(mapaOu(_euAtual(), "sentinela205"), "proxima", 0);
}

int PartesEstadoCliente::tipoSentinelaAtual() const {
  const Json& s = mapaOu(_euAtual(), "sentinela205");
  const Json& atuais = lista(s, "atuais");
  // Without a current entry the next kind stands in, and without the whole "sentinela205" map that
  // is 0.
  return atuais.empty() ? proximaSentinela() : inteiro(atuais[0]);
}

int PartesEstadoCliente::restanteEstado(int ms) const {
  // Counts down locally between snapshots, in whole milliseconds: 5000 ms read 1.2 s after the
  // snapshot gives 3800, and 1000 ms gives 0 rather than -200.
  const double decorrido = std::round(_desdeRetratoS() * 1000);
  return static_cast<int>(std::max(0.0, static_cast<double>(ms) - decorrido));
}

// ---- Lists and records -----------------------------------------------------------------------

std::vector<QString> PartesEstadoCliente::itens() const { return textos(lista(_euAtual(), "it")); }
std::vector<QString> PartesEstadoCliente::podeEvoluir() const { return textos(lista(_euAtual(), "evo")); }

std::array<int, 3> PartesEstadoCliente::kda() const {
  // Tested before reading, because `lista` turns a missing key into an empty list, which has no
  // entries 0 to 2.
  if (!chave(_euAtual(), "kda")) return {0, 0, 0};
  const Json& l = lista(_euAtual(), "kda");
  return {inteiro(l, 0), inteiro(l, 1), inteiro(l, 2)};
}

double PartesEstadoCliente::xpPct() const {
  const Json* v = chave(_euAtual(), "xp");
  if (!v) return 0;
  const double atual = numero(*v, 0), proximo = numero(*v, 1);
  // With nothing left to reach the bar reads full, which also avoids a division by zero. Otherwise
  // 150 of 600 gives 0.25, and 700 of 600 is held at 1.
  if (proximo <= 0) return 1;
  return std::clamp(atual / proximo, 0.0, 1.0);
}

std::vector<AtivoItem> PartesEstadoCliente::ativos() const {
  std::vector<AtivoItem> r;
  for (const Json& a : lista(_euAtual(), "atv")) r.push_back({inteiro(a, 0), inteiro(a, 1), inteiro(a, 2)});
  return r;
}

std::vector<V2> PartesEstadoCliente::vigias() const {
  std::vector<V2> r;
  for (const Json& v : lista(_euAtual(), "vg")) r.emplace_back(numero(v, 0), numero(v, 1));
  return r;
}

std::vector<ObjetivoMapa> PartesEstadoCliente::objetivos() const {
  std::vector<ObjetivoMapa> r;
  for (const Json& o : lista(_euAtual(), "obj")) {
    // The engine writes the alive flag as a boolean; a peer that writes it as 1 or 0 is read alike.
    const bool vivo = leitura::booleano(leitura::entrada(o, 3), true).value_or(false);
    r.push_back({leitura::texto(leitura::entrada(o, 0)), numero(o, 1), numero(o, 2), vivo, inteiro(o, 4)});
  }
  return r;
}

// Returns a copy, so the caller may keep it after "eu" changes.
Json PartesEstadoCliente::sentinela205() const { return mapaOu(_euAtual(), "sentinela205"); }

std::vector<BuffRestante> PartesEstadoCliente::buffsRestantes() const {
  const double decorrido = std::round(_desdeRetratoS() * 1000);
  std::vector<BuffRestante> r;
  for (const Json& b : lista(_euAtual(), "buf")) {
    // Unlike the other lists, a malformed entry is skipped here, so one bad buff does not hide the
    // rest.
    if (!b.is_array() || b.size() < 2 || !b[0].is_string() || !b[1].is_number()) continue;
    int ms = 0;
    try {
      ms = inteiro(b[1]);
    } catch (const ErroDadosPartida&) {
      continue;  // a time no int can hold is as malformed as a missing one
    }
    // A buff of 1500 ms seen 1.25 s after the snapshot has 250 left and is kept; at 1.5 s it has 0
    // and is left out.
    const double resta = static_cast<double>(ms) - decorrido;
    if (resta < 1) continue;
    r.push_back({leitura::texto(b[0]), static_cast<int>(resta)});
  }
  return r;
}

// ---- Team colours, shop catalogue and prices -------------------------------------------------

QRgb PartesEstadoCliente::corTimeAcessivel(int time) const {
  // With the "ct" option the colour depends on whose side the team is on, not on its number: own
  // team blue, the other orange. Team numbers from 2 up fall through to the fixed colours below.
  if (_opcao("ct") && time < 2) return time == _timeProprio() ? kCorAzul : kCorLaranja;
  return time == 0 ? kCorTeal : kCorRosa;
}

// The catalogue is a prefix of the item table, so the order of that table decides what each rule
// set sells. The recipe tree is asked first; when it is on, "evolucao" has no say.
std::span<const ItemDef> PartesEstadoCliente::catalogoItens() const {
  const Json& eu = _euAtual();
  std::size_t n = kItensBasicos;
  if (arvore())
    n = regras200() ? itens::tabelaItens.size() : static_cast<std::size_t>(itens::itensAntes200());
  else if (verdadeiro(eu, "evolucao"))
    n = kItensEvolucao;
  return std::span<const ItemDef>(itens::tabelaItens).first(n);
}

// Gives inventory positions, at most one per recipe piece. `tomado` keeps one owned item from
// paying for two equal pieces: for the pieces A, A, B and the inventory A, B the result is 0 and
// 1, and the second A stays unpaid.
std::vector<int> PartesEstadoCliente::pecasUsadas(const ItemDef& item) const {
  std::vector<int> r;
  if (!arvore()) return r;
  const std::vector<QString> inv = itens();
  std::vector<bool> tomado(inv.size(), false);
  for (std::string_view peca : item.pecas) {
    const QString id = QString::fromUtf8(peca.data(), static_cast<qsizetype>(peca.size()));
    for (std::size_t i = 0; i < inv.size(); ++i) {
      if (!tomado[i] && inv[i] == id) {
        tomado[i] = true;
        r.push_back(static_cast<int>(i));
        break;
      }
    }
  }
  return r;
}

int PartesEstadoCliente::precoItem(const ItemDef& item) const {
  const Json& eu = _euAtual();
  const double m1 = multiplicador(chave(eu, "custo_itens"));
  const Json* armas = chave(eu, "custos_armas");
  const double m2 = armas && armas->is_object() ? multiplicador(chave(*armas, std::string(item.id).c_str())) : 1;
  // Each multiplier is bounded alone and the price is rounded once, after both are applied: 1000
  // with 0.9 and 1.1 costs 990.
  return static_cast<int>(std::lround(item.preco * (m1 * m2)));
}

int PartesEstadoCliente::precoCompra(const ItemDef& item) const {
  const std::vector<QString> inv = itens();
  int preco = precoItem(item);
  // Each owned piece is credited at its own multiplied price. With multipliers of 1, an item of
  // 3000 whose owned pieces cost 1000 and 800 comes to 1200. The positions fit `inv` because
  // `pecasUsadas` reads the same unchanged inventory.
  for (int i : pecasUsadas(item))
    if (const ItemDef* peca = itens::itemPorId(inv[static_cast<std::size_t>(i)].toStdString())) preco -= precoItem(*peca);
  // Pieces worth more than the finished item make it free, never a gain.
  return std::max(0, preco);
}
