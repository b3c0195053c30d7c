// The arena catalogue and the mode table: constant descriptions of every playing field (size,
// walkable shapes, lane routes, structures, platforms, camps, bushes and the per-arena economy
// and timing numbers) and of every match mode. Also the derivation of the arena actually
// played in a match (widened base, centred core, living map), which the server, every client
// and the replay reader must compute identically.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base.hpp"

// A walkable band around a polyline: a point is inside when its distance to some segment is at
// most `largura` / 2.
struct Caminho {
  std::vector<V2> pontos;  // at least 2
  double largura = 0;      // full width of the band
  std::string tipo;        // "rota" lane, "rio" river, "trilha" jungle trail, "ponte" bridge

  bool operator==(const Caminho&) const = default;
};

// A walkable disc.
struct Clareira {
  double x = 0;
  double y = 0;
  double raio = 0;
  std::string tipo;  // "base" around a platform, "fosso" objective pit, "clareira" jungle clearing

  bool operator==(const Clareira&) const = default;
};

// A bush disc; a point is inside when its squared distance to the centre is below raio².
struct Arbusto {
  double x = 0;
  double y = 0;
  double raio = 0;

  bool operator==(const Arbusto&) const = default;
};

struct TorreDef {
  int time = 0;      // team 0 or 1
  std::string rota;  // lane name
  int indice = 0;    // 0 = outermost (nearest the arena centre); higher = nearer the base
  double x = 0;
  double y = 0;

  bool operator==(const TorreDef&) const = default;
};

struct AcampamentoDef {
  std::string id;    // unique in the arena
  std::string tipo;  // "furia", "fluxo", "pequeno1", "pequeno2", "sentinela", "colosso", "reliquia"
  double x = 0;
  double y = 0;
  double primeiraVez = 0;  // first appearance, seconds
  double intervalo = 0;    // delay after being cleared before it appears again, seconds

  bool operator==(const AcampamentoDef&) const = default;
};

// Lane routes by lane name, in insertion order.
using Rotas = nlohmann::ordered_map<std::string, std::vector<V2>>;

// The description of one arena. Built-in definitions are shared, never modified; every derived
// arena is a new value.
struct ArenaDef {
  std::string id;  // "vale", "ruina", "gelo", "ponte", "ponte_caos"
  TextoL nome;
  TextoL descricao;
  double largura = 0;
  double altura = 0;
  std::vector<Caminho> caminhos;
  std::vector<Clareira> clareiras;
  std::vector<std::array<double, 4>> areas;  // walkable rectangles [left, top, width, height]
  Rotas rotas;
  std::vector<TorreDef> torres;
  std::array<V2, 2> nucleos;      // index = team
  std::array<V2, 2> plataformas;  // spawn platform centre, index = team
  std::vector<AcampamentoDef> acampamentos;
  std::vector<Arbusto> arbustos;  // index = bush number
  double ouroInicial = 0;
  double ouroPorSegundo = 0;  // paid to living heroes from 12 s on
  double xpPorSegundo = 0;    // paid to living heroes from 12 s on
  double primeiraOnda = 0;
  double intervaloOndas = 0;  // scaled by the balance value onda_intervalo / 30
  double tempoLimite = 0;
  double rendicaoApos = 0;
  double vidaEstruturas = 0;  // health factor of towers, inhibitors and cores
  int nivelInicial = 1;
  bool plataformaCura = false;
  bool retorno = false;
  bool variada = false;  // produced by the living map
  int64_t semente = 0;   // seed of that variation; 0 otherwise
  bool baseAmpla = false;
  double raioPlataforma = 0;
  bool nucleoCentral = false;

  // Cache key of everything drawn for this arena: id, "#" and the seed when varied, "+b" when
  // the base was widened, "+n" when the core was centred (vale#1234+b, ponte+b+n).
  std::string chaveDesenho() const;

  bool operator==(const ArenaDef& o) const;
};

// A match mode. The mode id and the arena id are separate namespaces.
struct ModoDef {
  std::string_view id;
  std::string_view arena;  // arena id
  int porTime = 0;         // players per team
  TextoL nome;
  TextoL descricao;
  std::string_view escolha;  // "livre", "draft" (bans and turn picks), "aleatoria"
  bool recompensa = false;   // the match gives rewards
};

namespace arenas {

// The built-in arenas: single shared instances built on first use.
const ArenaDef& arenaVale();
const ArenaDef& arenaRuina();
const ArenaDef& arenaGelo();
const ArenaDef& arenaPonte();
const ArenaDef& arenaPonteCaos();

// "ponte", "ponte_caos", "gelo", "ruina" give their arena (exact, case-sensitive match); any other
// text gives the vale. Never fails.
const ArenaDef& arenaPorId(std::string_view id);

// The eleven modes in table order.
std::span<const ModoDef> modos();
// The first mode whose id equals the text; an unknown id gives the first mode, "evento".
const ModoDef& modoPorId(std::string_view id);

// How far each base is pushed back by the widened base: "vale" 700, "ponte" 520, else 0.
double recuoBaseDe(std::string_view id);

// The arena of a match: the catalogue arena, then the widened base, then (rule 201, only on a
// widened base) the centred core, then the living map with the seed.
ArenaDef arenaDaPartida(std::string_view id, bool baseAmpla, bool mapaVivo, bool regras201, int64_t semente);
ArenaDef ampliarBase(const ArenaDef& arena);
ArenaDef centralizarNucleo(const ArenaDef& arena);
ArenaDef variarArena(const ArenaDef& arena, int64_t semente, double escala);

namespace detalhe {

// One row of the arena numbers table: the texts, size, economy and timing numbers, cores and
// platforms of a built-in arena.
struct NumerosArena {
  std::string_view id;
  TextoL nome;
  TextoL descricao;
  double largura;
  double altura;
  double ouroInicial;
  double ouroPorSegundo;
  double xpPorSegundo;
  double primeiraOnda;
  double intervaloOndas;
  double tempoLimite;
  double rendicaoApos;
  double vidaEstruturas;
  int nivelInicial;
  bool plataformaCura;
  bool retorno;
  double raioPlataforma;
  std::array<V2, 2> nucleos;
  std::array<V2, 2> plataformas;
};

// A definition with the row's fields set and every list empty.
ArenaDef arenaDeNumeros(const NumerosArena& n);

// Compile-time records of the built-in tables, turned into the definition's types on first use.
struct CaminhoFixo {
  std::span<const V2> pontos;
  double largura;
  std::string_view tipo;
};
struct ClareiraFixa {
  double x, y, raio;
  std::string_view tipo;
};
struct TorreFixa {
  int time;
  std::string_view rota;
  int indice;
  V2 p;
};
struct AcampamentoFixo {
  std::string_view id;
  std::string_view tipo;
  V2 p;
  double primeiraVez;
  double intervalo;
};
struct RotaFixa {
  std::string_view nome;
  std::span<const V2> pontos;
};

inline std::vector<V2> lista(std::span<const V2> pontos) { return {pontos.begin(), pontos.end()}; }
Caminho caminhoDe(const CaminhoFixo& c);
Clareira clareiraDe(const ClareiraFixa& c);
TorreDef torreDe(const TorreFixa& t);
AcampamentoDef acampamentoDe(const AcampamentoFixo& a);
std::vector<Arbusto> arbustosDe(std::span<const V2> centros, double raio);

}  // namespace detalhe

}  // namespace arenas
