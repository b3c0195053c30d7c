/*
 * Builds the ice arena: criarGelo takes the scalar numbers from the row it is given, then turns
 * the constant lists into the owned lists of an ArenaDef. Nothing is mirrored in code; both halves
 * are written out around x = 2600, so a change on one side needs its twin (1700 and 3500) on the
 * other.
 */
#include "dados/arena_gelo.hpp"

namespace arenas::detalhe {

namespace {

constexpr V2 kRotaTopo[] = {{430, 1400}, {900, 700}, {4300, 700}, {4770, 1400}};
constexpr V2 kRotaBaixo[] = {{430, 1400}, {900, 2100}, {4300, 2100}, {4770, 1400}};
constexpr V2 kPonteOeste[] = {{1500, 700}, {1500, 1400}, {1500, 2100}};
constexpr V2 kPonteLeste[] = {{3700, 700}, {3700, 1400}, {3700, 2100}};
constexpr V2 kPonteCentral[] = {{2600, 700}, {2600, 2100}};
constexpr V2 kPonteTravessa[] = {{1500, 1400}, {3700, 1400}};

constexpr CaminhoFixo kCaminhos[] = {
    {kRotaTopo, 420, "rota"},     {kRotaBaixo, 420, "rota"},    {kPonteOeste, 300, "ponte"},
    {kPonteLeste, 300, "ponte"},  {kPonteCentral, 400, "ponte"}, {kPonteTravessa, 330, "ponte"},
};

constexpr ClareiraFixa kClareiras[] = {
    {430, 1400, 480, "base"},      {4770, 1400, 480, "base"},     {1500, 1400, 300, "clareira"},
    {2600, 1400, 350, "fosso"},    {3700, 1400, 300, "clareira"},
};

// The routes reuse the point lists of the lane corridors, so moving a point moves both together.
constexpr RotaFixa kRotas[] = {{"top", kRotaTopo}, {"bot", kRotaBaixo}};

// Index 0 is the tower farther from its own base.
constexpr TorreFixa kTorres[] = {
    {0, "top", 0, {1700, 700}},  {0, "top", 1, {1000, 700}},  {1, "top", 0, {3500, 700}},
    {1, "top", 1, {4200, 700}},  {0, "bot", 0, {1700, 2100}}, {0, "bot", 1, {1000, 2100}},
    {1, "bot", 0, {3500, 2100}}, {1, "bot", 1, {4200, 2100}},
};

// These positions are also clearing centres and, in the capture mode, the sanctuaries' positions,
// which Captura's constructor repeats as literals.
constexpr AcampamentoFixo kAcampamentos[] = {
    {"gelo_furia", "furia", {1500, 1400}, 30, 90},
    {"gelo_fluxo", "fluxo", {3700, 1400}, 30, 90},
    {"gelo_sentinela", "sentinela", {2600, 1400}, 120, 150},
};

constexpr double kRaioArbustos = 120;
constexpr V2 kArbustos[] = {{1800, 875}, {3400, 875}, {1800, 1925}, {3400, 1925}};

}  // namespace

ArenaDef criarGelo(const NumerosArena& numeros) {
  ArenaDef a = arenaDeNumeros(numeros);
  for (const auto& c : kCaminhos) a.caminhos.push_back(caminhoDe(c));
  for (const auto& c : kClareiras) a.clareiras.push_back(clareiraDe(c));
  for (const auto& r : kRotas) a.rotas[std::string(r.nome)] = lista(r.pontos);
  for (const auto& t : kTorres) a.torres.push_back(torreDe(t));
  for (const auto& c : kAcampamentos) a.acampamentos.push_back(acampamentoDe(c));
  a.arbustos = arbustosDe(kArbustos, kRaioArbustos);
  return a;
}

}  // namespace arenas::detalhe
