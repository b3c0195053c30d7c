/*
 * Holds the data of the arenas and modes and builds maps from it. Each base arena is constructed
 * once, on the first request for it, from constant tables; where a map is symmetric, often only a
 * quarter is stored and quatro mirrors it. arenaDaPartida then derives a match's own map from a
 * copy of that shared instance: wider bases, cores nearer the platforms and a seeded variation, in
 * that order. The variation gives mirrored points the same draws, so symmetric maps stay
 * symmetric. ArenaDef's drawing key and equality are defined here too.
 */
#include "dados/arenas.hpp"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "dados/arena_gelo.hpp"

namespace arenas {

namespace detalhe {

// Copies the scalar part of a row only. The geometry lists stay empty for the criar... function
// that calls this to fill, and the flags of the derived maps (variada, baseAmpla, nucleoCentral)
// keep ArenaDef's defaults.
ArenaDef arenaDeNumeros(const NumerosArena& n) {
  ArenaDef a;
  a.id = std::string(n.id);
  a.nome = n.nome;
  a.descricao = n.descricao;
  a.largura = n.largura;
  a.altura = n.altura;
  a.nucleos = n.nucleos;
  a.plataformas = n.plataformas;
  a.ouroInicial = n.ouroInicial;
  a.ouroPorSegundo = n.ouroPorSegundo;
  a.xpPorSegundo = n.xpPorSegundo;
  a.primeiraOnda = n.primeiraOnda;
  a.intervaloOndas = n.intervaloOndas;
  a.tempoLimite = n.tempoLimite;
  a.rendicaoApos = n.rendicaoApos;
  a.vidaEstruturas = n.vidaEstruturas;
  a.nivelInicial = n.nivelInicial;
  a.plataformaCura = n.plataformaCura;
  a.retorno = n.retorno;
  a.raioPlataforma = n.raioPlataforma;
  return a;
}

// Like the converters below, turns a constant record into one that owns its strings and points, so
// a map can be edited without touching the tables.
Caminho caminhoDe(const CaminhoFixo& c) { return {lista(c.pontos), c.largura, std::string(c.tipo)}; }

Clareira clareiraDe(const ClareiraFixa& c) { return {c.x, c.y, c.raio, std::string(c.tipo)}; }

TorreDef torreDe(const TorreFixa& t) { return {t.time, std::string(t.rota), t.indice, t.p.x, t.p.y}; }

AcampamentoDef acampamentoDe(const AcampamentoFixo& a) {
  return {std::string(a.id), std::string(a.tipo), a.p.x, a.p.y, a.primeiraVez, a.intervalo};
}

std::vector<Arbusto> arbustosDe(std::span<const V2> centros, double raio) {
  std::vector<Arbusto> r;
  r.reserve(centros.size());
  for (V2 c : centros) r.push_back({c.x, c.y, raio});
  return r;
}

}  // namespace detalhe

namespace {

using namespace detalhe;

// The arena numbers table.
constexpr NumerosArena kVale{
    "vale",
    {"Vale da Zelvância", "Zelvance Vale", "ゼルヴァンスの谷"},
    {"Três rotas, selva viva e um rio de luz entre dois Núcleos.",
     "Three lanes, a living jungle and a river of light between two Cores.",
     "3つのレーン、生きたジャングル、2つのコアの間を流れる光の川。"},
    7200, 4000, 300, 3, 1, 20, 30, 1500, 360, 1, 1, true, true, 520,
    {{{600, 2000}, {6600, 2000}}},
    {{{170, 2000}, {7030, 2000}}},
};
// Rows are filled by position, not by name: inserting or swapping a number silently changes the
// meaning of those after it.
constexpr NumerosArena kRuina{
    "ruina",
    {"Ruína do Eclipse", "Eclipse Ruin", "日蝕の廃墟"},
    {"Templo em ruínas sob o eclipse. Heróis sorteados, luta sem parar.",
     "A ruined temple under the eclipse. Random heroes, nonstop fighting.",
     "日蝕の下の廃墟の神殿。ランダムなヒーローで休みなく戦う。"},
    4400, 1800, 1400, 6, 6, 8, 25, 780, 240, 1.3, 3, true, false, 520,
    {{{560, 900}, {3840, 900}}},
    {{{150, 900}, {4250, 900}}},
};
// The cores at x = 430 and 4770 are also the ends of both lanes and the base clearing centres in
// the ice arena's own lists, so they have to move together.
constexpr NumerosArena kGelo{
    "gelo",
    {"Bastião do Degelo", "Thaw Bastion", "雪解けの砦"},
    {"Duas rotas sobre um lago congelado, com pontes de cristal e santuários centrais.",
     "Two lanes above a frozen lake, with crystal bridges and central shrines.",
     "凍った湖の上の2レーン。結晶の橋と中央の聖域。"},
    5200, 2800, 300, 3, 1, 20, 30, 1200, 240, 0.85, 1, true, true, 520,
    {{{430, 1400}, {4770, 1400}}},
    {{{230, 1400}, {4970, 1400}}},
};
constexpr NumerosArena kPonte{
    "ponte",
    {"Ponte Estelar", "Starbridge", "スターブリッジ"},
    {"Uma rota só sobre o vazio cósmico. Lutas rápidas, 3 contra 3.",
     "A single lane over the cosmic void. Fast 3v3 fights.",
     "宇宙の虚空に架かる一本道。素早い3対3。"},
    5200, 2200, 400, 3.2, 3, 15, 26, 960, 240, 1, 1, true, true, 520,
    {{{580, 1100}, {4620, 1100}}},
    {{{160, 1100}, {5040, 1100}}},
};
// The description is repeated word for word in the "ponte_caos" mode entry; change both together.
constexpr NumerosArena kPonteCaos{
    "ponte_caos",
    {"Ponte do Caos", "Chaos Bridge", "混沌の橋"},
    {"Heróis aleatórios, uma rota e curas disputadas. Os selos dos núcleos abrem aos 12 min.",
     "Random heroes, one lane and contested heals. The core seals open at 12 min.",
     "ランダム英雄で一本道と回復地点を争う。12分でコアの封印が解ける。"},
    6000, 2400, 1050, 5, 5, 32, 26, 1080, 480, 1.5, 3, false, false, 520,
    {{{640, 1200}, {5360, 1200}}},
    {{{190, 1200}, {5810, 1200}}},
};

// Mirror helpers: a point or a list mirrored in x (L - x) or in y (A - y).
V2 mx(V2 p, double L) { return {L - p.x, p.y}; }

// Mirrors the points but keeps their order, so an index into the list still means the same thing:
// criarVale relies on it to find the buff camp at 0 in each copy.
std::vector<V2> lmx(const std::vector<V2>& l, double L) {
  std::vector<V2> r;
  r.reserve(l.size());
  for (V2 p : l) r.push_back(mx(p, L));
  return r;
}

std::vector<V2> lmy(const std::vector<V2>& l, double A) {
  std::vector<V2> r;
  r.reserve(l.size());
  for (V2 p : l) r.emplace_back(p.x, A - p.y);
  return r;
}

// The four copies of a list: as given, mirrored in y, mirrored in x, mirrored in y then in x.
std::array<std::vector<V2>, 4> quatro(std::span<const V2> pontos, double L, double A) {
  // The order of the copies is a contract with kValePrefixos and kValeBuffs. In the vale (7200 x
  // 4000), (1900, 1250) gives (1900, 1250), (1900, 2750), (5300, 1250) and (5300, 2750). A point
  // on a centre line comes out twice, so such points are better listed directly.
  const std::vector<V2> l = lista(pontos);
  const std::vector<V2> y = lmy(l, A);
  return {l, y, lmx(l, L), lmx(y, L)};
}

// Concatenates into a new vector and keeps repeated points. Because the result is separate, a
// caller may assign it to one of the lists it passed in.
std::vector<V2> juntar(std::initializer_list<std::vector<V2>> partes) {
  std::vector<V2> r;
  for (const auto& p : partes) r.insert(r.end(), p.begin(), p.end());
  return r;
}

// ---- Vale -------------------------------------------------------------------------------

constexpr V2 kValeTopo[] = {{620, 1700}, {1000, 800}, {1350, 520}, {5850, 520}, {6200, 800}, {6580, 1700}};
constexpr V2 kValeMeio[] = {{700, 2000}, {6500, 2000}};
// The river lies on x = 3600 and the middle lane on y = 2000, the centre lines of the map. Each is
// its own mirror image, so both are added once and not through quatro.
constexpr V2 kValeRio[] = {{3600, 560}, {3600, 3440}};

constexpr V2 kValeTrilha1[] = {{1050, 1250}, {1900, 1250}};
// The trails with three points are the ones variarArena can bend: their middle point moves, their
// ends do not. Here these are this one and the next; the two-point trails are only stretched.
constexpr V2 kValeTrilha2[] = {{1900, 1250}, {2650, 960}, {3050, 700}};
constexpr V2 kValeTrilha3[] = {{1900, 1250}, {2650, 1560}, {3150, 1820}};
constexpr V2 kValeTrilha4[] = {{2650, 960}, {3450, 1150}};
constexpr V2 kValeTrilha5[] = {{2650, 1560}, {3450, 1380}};
constexpr V2 kValeTrilha6[] = {{1450, 1500}, {1900, 1250}};
constexpr V2 kValeTrilha7[] = {{1450, 1500}, {1350, 1820}};
constexpr std::span<const V2> kValeTrilhas[] = {kValeTrilha1, kValeTrilha2, kValeTrilha3, kValeTrilha4,
                                                kValeTrilha5, kValeTrilha6, kValeTrilha7};
constexpr double kValeLarguraTrilha = 270;

// The two base clearings must stay first, team 0 then team 1: criarVale reads them back as
// clareiras[0] and clareiras[1] to end the routes.
constexpr ClareiraFixa kValeClareirasFixas[] = {
    {470, 2000, 560, "base"},
    {6730, 2000, 560, "base"},
    {3600, 1250, 330, "fosso"},
    {3600, 2750, 340, "fosso"},
};
// This centre and the two small ones below repeat the entries of kValeCampos; moving a camp
// without its clearing would leave it outside.
constexpr V2 kValeClareiraBuff[] = {{1900, 1250}};
constexpr double kValeRaioClareiraBuff = 270;
constexpr V2 kValeClareirasPequenas[] = {{2650, 960}, {2650, 1560}};
constexpr double kValeRaioClareiraPequena = 220;

constexpr V2 kValeArbustos[] = {{3180, 520}, {3250, 1880}, {2300, 1105}, {2300, 1405}, {1450, 1500}, {2250, 400}};
constexpr double kValeRaioArbustos = 150;

struct TorreDoLado {
  std::string_view rota;
  int indice;
  V2 p;  // team 0's position
};
// Index 2 stands nearest the base and 0 farthest out. Top and bottom are both listed, and team 1
// gets the x mirror, so (850, 1160) becomes (6350, 1160).
constexpr TorreDoLado kValeTorres[] = {
    {"top", 2, {850, 1160}},   {"top", 1, {1950, 520}},   {"top", 0, {2900, 520}},
    {"meio", 2, {1150, 2000}}, {"meio", 1, {1950, 2000}}, {"meio", 0, {2850, 2000}},
    {"bot", 2, {850, 2840}},   {"bot", 1, {1950, 3480}},  {"bot", 0, {2900, 3480}},
};

// Indexed by the copy order of quatro: given, mirrored in y, mirrored in x, mirrored in both.
// Hence "u_top" is the third copy, not the second.
constexpr std::string_view kValePrefixos[] = {"a_top", "a_bot", "u_top", "u_bot"};
constexpr std::string_view kValeBuffs[] = {"furia", "fluxo", "furia", "fluxo"};
// Position in the list decides the camp: 0 is the buff, 1 becomes "_p1" and 2 becomes "_p2".
constexpr V2 kValeCampos[] = {{1900, 1250}, {2650, 960}, {2650, 1560}};
constexpr double kValeBuffPrimeira = 30, kValeBuffIntervalo = 100;
constexpr double kValePequenoPrimeira = 30, kValePequenoIntervalo = 70;
// Both stand on the centre line x = 3600, at the centres of the two "fosso" clearings, so they
// belong to neither side and are not mirrored.
constexpr AcampamentoFixo kValeObjetivos[] = {
    {"sentinela", "sentinela", {3600, 1250}, 120, 150},
    {"colosso", "colosso", {3600, 2750}, 480, 210},
};

// Fills the map from the quarter tables. The fixed clearings go in before the mirrored ones, and
// the routes come last because they read the base clearings back from the finished list.
ArenaDef criarVale() {
  ArenaDef a = arenaDeNumeros(kVale);
  const double L = a.largura, A = a.altura;

  const std::vector<V2> topo = lista(kValeTopo);
  // The top lane is already symmetric in x (620 + 6580 = 7200), so one mirror in y is enough: its
  // first point (620, 1700) becomes (620, 2300).
  const std::vector<V2> baixo = lmy(topo, A);
  a.caminhos = {
      {topo, 400, "rota"},
      {lista(kValeMeio), 420, "rota"},
      {baixo, 400, "rota"},
      {lista(kValeRio), 360, "rio"},
  };
  // Seven trails in four copies make 28 paths. quatro returns a temporary array that lives as long
  // as the inner loop, so its lists can be moved out rather than copied.
  for (auto base : kValeTrilhas)
    for (auto& c : quatro(base, L, A)) a.caminhos.push_back({std::move(c), kValeLarguraTrilha, "trilha"});

  for (const auto& c : kValeClareirasFixas) a.clareiras.push_back(clareiraDe(c));
  for (const auto& c : quatro(kValeClareiraBuff, L, A))
    for (V2 p : c) a.clareiras.push_back({p.x, p.y, kValeRaioClareiraBuff, "clareira"});
  for (const auto& c : quatro(kValeClareirasPequenas, L, A))
    for (V2 p : c) a.clareiras.push_back({p.x, p.y, kValeRaioClareiraPequena, "clareira"});

  for (const auto& c : quatro(kValeArbustos, L, A))
    for (V2 p : c) a.arbustos.push_back({p.x, p.y, kValeRaioArbustos});

  // Mirrors in x only; index and lane name carry over, so a tower and its opposite share both and
  // differ in team.
  auto torresLado = [&](int time, bool espelhar) {
    for (const auto& t : kValeTorres) {
      const V2 p = espelhar ? mx(t.p, L) : t.p;
      a.torres.push_back({time, std::string(t.rota), t.indice, p.x, p.y});
    }
  };
  torresLado(0, false);
  torresLado(1, true);

  const auto campos = quatro(kValeCampos, L, A);
  // Each copy yields three camps, 12 in all; with the two objectives the vale has 14. The ids are
  // built from prefix and suffix, such as "a_bot_p1", and stay unique because each prefix occurs
  // once.
  for (size_t l = 0; l < 4; ++l) {
    const std::string prefixo(kValePrefixos[l]);
    const auto& c = campos[l];
    a.acampamentos.push_back(
        {prefixo + "_buff", std::string(kValeBuffs[l]), c[0].x, c[0].y, kValeBuffPrimeira, kValeBuffIntervalo});
    a.acampamentos.push_back(
        {prefixo + "_p1", "pequeno1", c[1].x, c[1].y, kValePequenoPrimeira, kValePequenoIntervalo});
    a.acampamentos.push_back(
        {prefixo + "_p2", "pequeno2", c[2].x, c[2].y, kValePequenoPrimeira, kValePequenoIntervalo});
  }
  for (const auto& o : kValeObjetivos) a.acampamentos.push_back(acampamentoDe(o));

  // Every route runs from the centre of team 0's base clearing to team 1's.
  const V2 base0{a.clareiras[0].x, a.clareiras[0].y};
  const V2 base1{a.clareiras[1].x, a.clareiras[1].y};
  // The ends are the clearing centres (470 and 6730), not the cores (600 and 6600). All three
  // routes share them, which ampliarBase depends on when it links the platforms using a single
  // route.
  a.rotas["top"] = juntar({{base0}, topo, {base1}});
  a.rotas["meio"] = juntar({{base0}, lista(kValeMeio), {base1}});
  a.rotas["bot"] = juntar({{base0}, baixo, {base1}});
  return a;
}

// ---- Ruin -------------------------------------------------------------------------------

constexpr V2 kRuinaRota[] = {{500, 900}, {3900, 900}};
constexpr CaminhoFixo kRuinaCaminhos[] = {{kRuinaRota, 600, "rota"}};
constexpr ClareiraFixa kRuinaClareiras[] = {
    {420, 900, 460, "base"},
    {3980, 900, 460, "base"},
    {2200, 900, 420, "fosso"},
};
constexpr V2 kRuinaMeio[] = {{420, 900}, {740, 900}, {3660, 900}, {3980, 900}};
constexpr TorreFixa kRuinaTorres[] = {{0, "meio", 0, {1150, 900}}, {1, "meio", 0, {3250, 900}}};
// The pair is symmetric around y = 900 and sits on x = 2200, the centre line. It is written out
// because quatro would place each relic twice.
constexpr AcampamentoFixo kRuinaAcampamentos[] = {
    {"reliquia_n", "reliquia", {2200, 690}, 30, 40},
    {"reliquia_s", "reliquia", {2200, 1110}, 30, 40},
};
constexpr V2 kRuinaArbustos[] = {{1650, 690}, {2000, 1140}};
constexpr double kRuinaRaioArbustos = 130;

ArenaDef criarRuina() {
  ArenaDef a = arenaDeNumeros(kRuina);
  for (const auto& c : kRuinaCaminhos) a.caminhos.push_back(caminhoDe(c));
  for (const auto& c : kRuinaClareiras) a.clareiras.push_back(clareiraDe(c));
  a.rotas["meio"] = lista(kRuinaMeio);
  for (const auto& t : kRuinaTorres) a.torres.push_back(torreDe(t));
  for (const auto& c : kRuinaAcampamentos) a.acampamentos.push_back(acampamentoDe(c));
  // Two bushes become eight: neither lies on a centre line, so no copies coincide.
  for (const auto& c : quatro(kRuinaArbustos, a.largura, a.altura))
    for (V2 p : c) a.arbustos.push_back({p.x, p.y, kRuinaRaioArbustos});
  return a;
}

// ---- Star bridge ------------------------------------------------------------------------

constexpr V2 kPonteEixo[] = {{560, 1100}, {4640, 1100}};
constexpr double kPonteLarguraEixo = 460;
// Both ends lie on the bridge's axis, y = 1100, so the upper and lower copies form loops that
// leave and rejoin it. The middle point is the one variarArena may move.
constexpr V2 kPonteTrilhaA[] = {{1450, 1100}, {1750, 560}, {2250, 1100}};
// Ends on the centre line x = 2600, where the left and right copies meet.
constexpr V2 kPonteTrilhaB[] = {{1750, 560}, {2600, 430}};
constexpr double kPonteLarguraTrilha = 250;
constexpr ClareiraFixa kPonteClareirasFixas[] = {
    {450, 1100, 500, "base"},
    {4750, 1100, 500, "base"},
    {2600, 400, 300, "fosso"},
    {2600, 1800, 300, "fosso"},
};
constexpr V2 kPonteClareira[] = {{1750, 560}};
constexpr double kPonteRaioClareira = 240;
constexpr V2 kPonteArbustos[] = {{2300, 1290}, {1750, 560}, {2200, 470}};
constexpr double kPonteRaioArbustos = 140;
constexpr TorreFixa kPonteTorres[] = {
    {0, "meio", 1, {1250, 1100}},
    {0, "meio", 0, {2000, 1100}},
    {1, "meio", 1, {3950, 1100}},
    {1, "meio", 0, {3200, 1100}},
};
// Listed in full because the halves differ: the upper side camps are "pequeno1" and the lower ones
// "furia". The id "sentinela2" has the type "fluxo", so code that needs the kind of camp must read
// the type, not the id.
constexpr AcampamentoFixo kPonteAcampamentos[] = {
    {"a_top_p1", "pequeno1", {1750, 560}, 25, 60},   {"a_bot_buff", "furia", {1750, 1640}, 25, 90},
    {"u_top_p1", "pequeno1", {3450, 560}, 25, 60},   {"u_bot_buff", "furia", {3450, 1640}, 25, 90},
    {"sentinela", "sentinela", {2600, 400}, 90, 120}, {"sentinela2", "fluxo", {2600, 1800}, 60, 100},
};
constexpr V2 kPonteMeio[] = {{450, 1100}, {760, 1100}, {4440, 1100}, {4750, 1100}};

ArenaDef criarPonte() {
  ArenaDef a = arenaDeNumeros(kPonte);
  const double L = a.largura, A = a.altura;
  a.caminhos.push_back({lista(kPonteEixo), kPonteLarguraEixo, "ponte"});
  for (auto base : {std::span<const V2>(kPonteTrilhaA), std::span<const V2>(kPonteTrilhaB)})
    for (auto& c : quatro(base, L, A)) a.caminhos.push_back({std::move(c), kPonteLarguraTrilha, "trilha"});
  for (const auto& c : kPonteClareirasFixas) a.clareiras.push_back(clareiraDe(c));
  for (const auto& c : quatro(kPonteClareira, L, A))
    for (V2 p : c) a.clareiras.push_back({p.x, p.y, kPonteRaioClareira, "clareira"});
  for (const auto& c : quatro(kPonteArbustos, L, A))
    for (V2 p : c) a.arbustos.push_back({p.x, p.y, kPonteRaioArbustos});
  for (const auto& t : kPonteTorres) a.torres.push_back(torreDe(t));
  for (const auto& c : kPonteAcampamentos) a.acampamentos.push_back(acampamentoDe(c));
  a.rotas["meio"] = lista(kPonteMeio);
  return a;
}

// ---- Chaos bridge -----------------------------------------------------------------------

constexpr V2 kCaosEixo[] = {{420, 1200}, {5580, 1200}};
constexpr CaminhoFixo kCaosCaminhos[] = {{kCaosEixo, 960, "ponte"}};
constexpr ClareiraFixa kCaosClareiras[] = {{430, 1200, 480, "base"}, {5570, 1200, 480, "base"}};
constexpr V2 kCaosMeio[] = {{500, 1200}, {1700, 1200}, {3000, 1200}, {4300, 1200}, {5500, 1200}};
constexpr TorreFixa kCaosTorres[] = {
    {0, "meio", 0, {2050, 1200}},
    {0, "meio", 1, {1220, 1200}},
    {1, "meio", 0, {3950, 1200}},
    {1, "meio", 1, {4780, 1200}},
};
constexpr AcampamentoFixo kCaosAcampamentos[] = {{"farol_da_ponte", "sentinela", {3000, 1200}, 360, 240}};
// The two bushes are opposite under a half turn around (3000, 1200): 2390 + 3610 = 6000 and 842 +
// 1558 = 2400. quatro would make four places of them, so criarPonteCaos uses arbustosDe.
constexpr V2 kCaosArbustos[] = {{2390, 842}, {3610, 1558}};
constexpr double kCaosRaioArbustos = 98;

ArenaDef criarPonteCaos() {
  ArenaDef a = arenaDeNumeros(kPonteCaos);
  for (const auto& c : kCaosCaminhos) a.caminhos.push_back(caminhoDe(c));
  for (const auto& c : kCaosClareiras) a.clareiras.push_back(clareiraDe(c));
  a.rotas["meio"] = lista(kCaosMeio);
  for (const auto& t : kCaosTorres) a.torres.push_back(torreDe(t));
  for (const auto& c : kCaosAcampamentos) a.acampamentos.push_back(acampamentoDe(c));
  a.arbustos = arbustosDe(kCaosArbustos, kCaosRaioArbustos);
  return a;
}

// ---- Modes ------------------------------------------------------------------------------

constexpr ModoDef kModos[] = {
    {"evento", "vale", 5,
     {"Fendas Vivas", "Living Rifts", "生きた裂け目"},
     {"Regras especiais de combate por tempo limitado, iguais para os dois times.",
      "Limited-time combat rules, equal for both teams.", "期間限定の特別ルール。両チームで同じ条件。"},
     "livre", true},
    {"gelo", "gelo", 3,
     {"Bastião do Degelo", "Thaw Bastion", "雪解けの砦"},
     {"3v3 em duas rotas de gelo. Proteja o Núcleo.", "3v3 on two ice lanes. Protect the Core.",
      "氷の2レーンで3対3。コアを守ろう。"},
     "livre", true},
    {"captura", "gelo", 3,
     {"Captura", "Capture", "占領"},
     {"Conquiste três santuários. Disputar interrompe a pontuação.", "Claim three shrines. Contesting stops scoring.",
      "3つの聖域を占領。争奪中は得点停止。"},
     "livre", true},
    {"classica", "vale", 5,
     {"Clássica", "Classic", "クラシック"},
     {"5 contra 5 no Vale. Três rotas, selva e objetivos.", "5v5 in the Vale. Three lanes, jungle and objectives.",
      "谷で5対5。3レーン、ジャングル、目標。"},
     "livre", true},
    {"ranqueada", "vale", 5,
     {"Ranqueada", "Ranked", "ランク戦"},
     {"Draft com banimento. Ganhe estrelas e suba de liga.", "Draft with bans. Earn stars and climb the leagues.",
      "BAN付きドラフト。スターを集めてリーグを上がろう。"},
     "draft", true},
    {"alternada", "vale", 5,
     {"Escolha alternada", "Draft Pick", "ドラフトピック"},
     {"5 contra 5 com banimentos e escolha em turnos. Sem estrelas: treine o draft.",
      "5v5 with bans and turn-based picks. No stars: practice your draft.",
      "BANと交互ピックの5対5。スター変動なしでドラフトを練習。"},
     "draft", true},
    {"ponte", "ponte", 3,
     {"Ponte Estelar", "Starbridge", "スターブリッジ"},
     {"3 contra 3 numa rota só. Partidas curtas.", "3v3 on a single lane. Short matches.", "1レーンで3対3。短い試合。"},
     "livre", true},
    {"ponte_caos", "ponte_caos", 5,
     {"Ponte do Caos", "Chaos Bridge", "混沌の橋"},
     {"Heróis aleatórios, uma rota e curas disputadas. Os selos dos núcleos abrem aos 12 min.",
      "Random heroes, one lane and contested heals. The core seals open at 12 min.",
      "ランダム英雄で一本道と回復地点を争う。12分でコアの封印が解ける。"},
     "aleatoria", true},
    {"caos", "ruina", 5,
     {"Ruína do Eclipse", "Eclipse Ruin", "日蝕の廃墟"},
     {"Heróis sorteados, nível 3 e muito ouro. Caos puro.", "Random heroes, level 3 and lots of gold. Pure chaos.",
      "ランダムヒーロー、レベル3、大量のゴールド。純粋なカオス。"},
     "aleatoria", true},
    {"ia", "vale", 5,
     {"Contra a IA", "Versus AI", "AI戦"},
     {"Você e aliados contra a IA. Bom para treinar heróis.", "You and allies against the AI. Great for practicing heroes.",
      "味方と一緒にAIと対戦。ヒーローの練習に最適。"},
     "livre", true},
    {"treino", "vale", 5,
     {"Treino contra IA", "Training against AI", "AI対戦トレーニング"},
     {"Contra IA no servidor, sem recompensa. Exige conta vinculada e conexão.",
      "Against AI on the server, without rewards. Requires a linked account and connection.",
      "サーバーでAIと練習。報酬なし。連携済みアカウントと接続が必要です。"},
     "livre", false},
};

// ---- Living map -------------------------------------------------------------------------

struct Recuo {
  std::string_view id;
  double recuo;
};
// Distance added on each side, so the vale grows from 7200 to 8600 and the star bridge from 5200
// to 6240. An arena not listed gets 0 from recuoBaseDe and is never widened.
constexpr Recuo kRecuos[] = {{"vale", 700}, {"ponte", 520}};

struct Estiramento {
  std::string_view id;
  double escala;
};
// Factors for x only; heights and radii are left alone. The vale becomes 7776 wide, or 9288 when
// its bases were widened first.
constexpr Estiramento kEstiramentos[] = {{"vale", 1.08}, {"ponte", 1.05}};

constexpr double kRaioPlataformaAmpla = 1.35;
constexpr double kRecuoPlataforma = 0.12;  // share of the push-back that stays in front of the platform
constexpr double kFolgaClareiraBase = 300;
constexpr double kLarguraAcessoBase = 420;
constexpr double kFracaoNucleoCentral = 0.55;
constexpr double kLarguraAcessoNucleo = 460;

// Applied to each axis, so a bend moves at most about 198 diagonally. The bends are centres of
// clearings of radius 220 (vale) and 240 (star bridge), so they stay inside them and the trails
// that start there still connect.
constexpr double kRaioTrilha = 140;
// A different salt per purpose gives one point separate draws for trail shift, bush shift and bush
// size. Changing a salt, like changing a multiplier below, changes the map that every seed
// produces.
constexpr uint64_t kSalTrilha = 11;
constexpr double kRaioArbusto = 150;
constexpr uint64_t kSalArbusto = 23;
constexpr uint64_t kSalTamanhoArbusto = 31;
constexpr double kTamanhoArbustoMin = 0.85, kTamanhoArbustoMax = 1.2;
constexpr double kMargemBorda = 60;

// The point generator: a fresh Sorteio seeded from the seed, the point's rounded distance to the
// centre lines and a salt, so mirrored points get the same draws in any processing order.
class GeradorPonto {
public:
  // Hashes distances to the centre lines, not coordinates. In the stretched vale (centre x =
  // 3888), the mirrored points 2862 and 4914 are both 1026 away and so build the same generator.
  GeradorPonto(int64_t semente, V2 q, double cx, double cy) : _semente(static_cast<uint64_t>(semente)) {
    _ax = static_cast<uint64_t>(std::llround(std::abs(q.x - cx)));
    _ay = static_cast<uint64_t>(std::llround(std::abs(q.y - cy)));
  }

  // Multiplication binds tighter than ^, so this is the XOR of four products. Unsigned arithmetic
  // wraps by definition, which keeps the key the same on every platform, also for a negative seed.
  Sorteio paraDeslocamento(uint64_t sal) const {
    return gerador(_semente * 73856093u ^ _ax * 19349663u ^ _ay * 83492791u ^ sal * 2654435761u);
  }

  // Uses other multipliers than paraDeslocamento, so a bush's size does not follow from its shift.
  Sorteio paraFator(uint64_t sal) const {
    return gerador(_semente * 2246822519u ^ _ax * 3266489917u ^ _ay * 668265263u ^ sal);
  }

private:
  static Sorteio gerador(uint64_t chave) {
    // The seed here is only a placeholder: the state is overwritten from the key on the next line.
    // Zero is replaced because xorshift maps it to itself and every draw would be 0.
    Sorteio s(0);
    s.estado = chave == 0 ? 0x9E3779B9u : static_cast<uint32_t>(chave);
    s.proximo();  // the first value is discarded
    return s;
  }

  uint64_t _semente;
  uint64_t _ax;
  uint64_t _ay;
};

// Seeded changes around the centre of one map. It holds no generator, so the result for a point
// does not depend on which points were handled before it.
class Variacao {
public:
  // W must be the width after stretching, and the points passed in must be stretched too;
  // otherwise mirrored points would lie at unequal distances from the centre and get different
  // draws.
  Variacao(int64_t semente, double W, double H) : _semente(semente), _W(W), _H(H), _cx(W / 2), _cy(H / 2) {}

  // Moves q only away from or toward the centre, by up to raio on each axis, and keeps it
  // kMargemBorda inside the arena.
  V2 deslocar(V2 q, double raio, uint64_t sal) const {
    Sorteio s = GeradorPonto(_semente, q, _cx, _cy).paraDeslocamento(sal);
    // u is drawn before v and both are drawn even if a direction below is 0; swapping them would
    // change every varied map.
    const double u = s.entre(-raio, raio);
    const double v = s.entre(-raio, raio);
    // Signs the draw by side, so equal draws give mirrored moves: with u = 50 a point on the left
    // goes 50 left and its twin 50 right. Within 1 of the centre line the sign is 0, so a point
    // there stays on that line instead of drifting to one team.
    const double sx = q.x > _cx + 1 ? 1 : (q.x < _cx - 1 ? -1 : 0);
    const double sy = q.y > _cy + 1 ? 1 : (q.y < _cy - 1 ? -1 : 0);
    return {limitar(q.x + sx * u, _W), limitar(q.y + sy * v, _H)};
  }

  // Depends on q, seed and salt alone, so the mirrored copies of a bush get the same factor.
  double fator(V2 q, uint64_t sal, double baixo, double alto) const {
    return GeradorPonto(_semente, q, _cx, _cy).paraFator(sal).entre(baixo, alto);
  }

private:
  // The lower bound first, then the upper one.
  static double limitar(double v, double extensao) {
    return std::min(std::max(v, kMargemBorda), extensao - kMargemBorda);
  }

  int64_t _semente;
  double _W, _H, _cx, _cy;
};

V2 deslocarX(V2 p, double a) { return {p.x + a, p.y}; }

std::vector<V2> deslocarX(const std::vector<V2>& l, double a) {
  std::vector<V2> r;
  r.reserve(l.size());
  for (V2 p : l) r.push_back(deslocarX(p, a));
  return r;
}

}  // namespace

const ArenaDef& arenaVale() {
  // A function-local static is built on the first call, with concurrent first calls waiting for
  // it, and the reference stays valid until the program ends. The other accessors work the same
  // way.
  static const ArenaDef a = criarVale();
  return a;
}

const ArenaDef& arenaRuina() {
  static const ArenaDef a = criarRuina();
  return a;
}

const ArenaDef& arenaGelo() {
  static const ArenaDef a = criarGelo(kGelo);
  return a;
}

const ArenaDef& arenaPonte() {
  static const ArenaDef a = criarPonte();
  return a;
}

const ArenaDef& arenaPonteCaos() {
  static const ArenaDef a = criarPonteCaos();
  return a;
}

const ArenaDef& arenaPorId(std::string_view id) {
  if (id == "ponte") return arenaPonte();
  if (id == "ponte_caos") return arenaPonteCaos();
  if (id == "gelo") return arenaGelo();
  if (id == "ruina") return arenaRuina();
  // "vale" is not tested for: it arrives here together with every unknown id.
  return arenaVale();
}

std::span<const ModoDef> modos() { return kModos; }

const ModoDef& modoPorId(std::string_view id) {
  for (const auto& m : kModos)
    if (m.id == id) return m;
  // An unknown id gets the first table entry, "evento" at present, so reordering kModos changes
  // the fallback.
  return kModos[0];
}

double recuoBaseDe(std::string_view id) {
  for (const auto& r : kRecuos)
    if (r.id == id) return r.recuo;
  return 0;
}

// Inserts a strip at each end and shifts the old map right by it. In the vale (a = 700) the centre
// line goes from 3600 to 4300 and the cores from 600 and 6600 to 1300 and 7300, while the
// platforms stay near the outer edges.
ArenaDef ampliarBase(const ArenaDef& arena) {
  const double a = recuoBaseDe(arena.id);
  // Returns a plain copy when there is nothing to add or the bases are already wide, so a second
  // call does not widen again.
  if (a <= 0 || arena.baseAmpla) return arena;

  ArenaDef r = arena;
  const V2 p0 = arena.plataformas[0], p1 = arena.plataformas[1];
  // Only the small share of the push-back moves the platforms inward: 170 becomes 254 and 7030
  // becomes 8346. Their sum equals the new width, 8600, so they remain mirrored.
  r.plataformas = {V2{p0.x + kRecuoPlataforma * a, p0.y}, V2{p1.x + 2 * a - kRecuoPlataforma * a, p1.y}};
  for (auto& n : r.nucleos) n = deslocarX(n, a);

  Clareira bases[2];
  for (int t = 0; t < 2; ++t) {
    const V2 p = r.plataformas[t], n = r.nucleos[t];
    // Centred between platform and core and reaching 300 past both. For team 0 in the vale: centre
    // (254 + 1300) / 2 = 777, radius 523 + 300 = 823.
    bases[t] = {(p.x + n.x) / 2, p.y, std::abs(n.x - p.x) / 2 + kFolgaClareiraBase, "base"};
  }

  r.caminhos.clear();
  for (const auto& c : arena.caminhos) r.caminhos.push_back({deslocarX(c.pontos, a), c.largura, c.tipo});
  // Any route will do, since those of a widenable arena share their ends. The links bridge the gap
  // from platform to shifted lane end, in the vale from x = 254 to 1170.
  if (!arena.rotas.empty() && !arena.rotas.begin()->second.empty()) {
    const auto& primeira = arena.rotas.begin()->second;
    r.caminhos.push_back({{r.plataformas[0], deslocarX(primeira.front(), a)}, kLarguraAcessoBase, "rota"});
    r.caminhos.push_back({{r.plataformas[1], deslocarX(primeira.back(), a)}, kLarguraAcessoBase, "rota"});
  }

  // Puts the new base clearings at 0 and 1, keeping the team order at the front of the list; the
  // old ones follow, shifted like the rest.
  r.clareiras = {bases[0], bases[1]};
  for (const auto& c : arena.clareiras) r.clareiras.push_back({c.x + a, c.y, c.raio, c.tipo});
  for (auto& area : r.areas) area[0] += a;
  for (auto& [nome, pontos] : r.rotas) pontos = deslocarX(pontos, a);
  for (auto& t : r.torres) t.x += a;
  for (auto& c : r.acampamentos) c.x += a;
  for (auto& b : r.arbustos) b.x += a;

  r.largura = arena.largura + 2 * a;
  r.raioPlataforma = arena.raioPlataforma * kRaioPlataformaAmpla;
  r.baseAmpla = true;
  // The cores now sit at their old place in front of the lanes, so centralizarNucleo has to be
  // able to act on this map.
  r.nucleoCentral = false;
  return r;
}

// Pulls each core back toward its platform, into the strip that ampliarBase created; hence the
// test for baseAmpla. A map already centred is returned unchanged.
ArenaDef centralizarNucleo(const ArenaDef& arena) {
  if (arena.nucleoCentral || !arena.baseAmpla) return arena;

  ArenaDef r = arena;
  for (int t = 0; t < 2; ++t) {
    const V2 p = arena.plataformas[t], n = arena.nucleos[t];
    // 0 would be the platform and 1 the old core. In the widened vale, 254 + 1046 * 0.55 gives
    // 829.3 for team 0 and, mirrored, 7770.7 for team 1.
    r.nucleos[t] = {p.x + (n.x - p.x) * kFracaoNucleoCentral, n.y};
  }
  // Joins the new core position to the old one, which is read from the untouched input because
  // r.nucleos has already been replaced.
  for (int t = 0; t < 2; ++t) r.caminhos.push_back({{r.nucleos[t], arena.nucleos[t]}, kLarguraAcessoNucleo, "rota"});
  // Extends the routes so that they run from core to core; their former ends stay as intermediate
  // points.
  for (auto& [nome, pontos] : r.rotas) pontos = juntar({{r.nucleos[0]}, pontos, {r.nucleos[1]}});
  r.nucleoCentral = true;
  return r;
}

// Stretches the map in x and varies it by seed. Only trail bends and bushes are shifted; lanes,
// towers, camps, cores and routes are just scaled, so what the teams fight over keeps its layout
// for every seed.
ArenaDef variarArena(const ArenaDef& arena, int64_t semente, double escala) {
  const double s = escala;
  const double W = arena.largura * s, H = arena.altura;
  const Variacao var(semente, W, H);
  auto escalar = [s](V2 p) { return V2{p.x * s, p.y}; };
  auto escalarLista = [&](const std::vector<V2>& l) {
    std::vector<V2> r;
    r.reserve(l.size());
    for (V2 p : l) r.push_back(escalar(p));
    return r;
  };

  ArenaDef r = arena;
  for (auto& c : r.caminhos) {
    if (c.tipo == "trilha" && c.pontos.size() >= 3) {
      for (size_t i = 0; i < c.pontos.size(); ++i) {
        const V2 q = escalar(c.pontos[i]);
        // The ends are fixed so that a trail still meets the lane, trail or clearing it was drawn
        // to.
        const bool ponta = i == 0 || i + 1 == c.pontos.size();
        c.pontos[i] = ponta ? q : var.deslocar(q, kRaioTrilha, kSalTrilha);
      }
    } else {
      c.pontos = escalarLista(c.pontos);
    }
  }
  for (auto& b : r.arbustos) {
    const V2 q = escalar({b.x, b.y});
    const V2 centro = var.deslocar(q, kRaioArbusto, kSalArbusto);
    // Sized from q, the place before the shift, which mirrored bushes have in common. A radius of
    // 150 becomes 127.5 to 180.
    const double raio = b.raio * var.fator(q, kSalTamanhoArbusto, kTamanhoArbustoMin, kTamanhoArbustoMax);
    b = {centro.x, centro.y, raio};
  }
  for (auto& c : r.clareiras) c.x *= s;
  for (auto& area : r.areas) {
    // Entries 0 and 2 are the horizontal ones. ampliarBase adds to entry 0 alone, because a shift
    // moves an area without widening it.
    area[0] *= s;
    area[2] *= s;
  }
  for (auto& [nome, pontos] : r.rotas) pontos = escalarLista(pontos);
  for (auto& n : r.nucleos) n = escalar(n);
  for (auto& p : r.plataformas) p = escalar(p);
  for (auto& t : r.torres) t.x *= s;
  for (auto& c : r.acampamentos) c.x *= s;

  // Set last: W came from the input's width, and the seed is kept because chaveDesenho and the
  // equality test use it.
  r.largura = W;
  r.variada = true;
  r.semente = semente;
  return r;
}

// The order matters: centring the cores needs the widened bases, and the variation needs the final
// width to find the centre lines. For the vale with every option on, the width goes 7200, 8600,
// 9288.
ArenaDef arenaDaPartida(std::string_view id, bool baseAmpla, bool mapaVivo, bool regras201, int64_t semente) {
  // Takes a copy, so the shared instance behind arenaPorId is never altered by a match.
  ArenaDef a = arenaPorId(id);
  if (baseAmpla) a = ampliarBase(a);
  if (regras201 && a.baseAmpla) a = centralizarNucleo(a);
  if (!mapaVivo) return a;
  // The stretch follows the id as asked for, not the resolved arena: an unknown id plays the
  // vale unstretched.
  double escala = 1;
  for (const auto& e : kEstiramentos)
    if (e.id == id) escala = e.escala;
  // An id without a stretch is still varied, at scale 1: its bushes and trail bends move but the
  // width stays.
  return variarArena(a, semente, escala);
}

}  // namespace arenas

// Joins the id with the marks of the derived map, for example "vale#42+b+n" for seed 42 with wide
// bases and centred cores; an unmodified arena gives its id alone.
std::string ArenaDef::chaveDesenho() const {
  std::string k = id;
  if (variada) {
    k += '#';
    k += std::to_string(semente);
  }
  if (baseAmpla) k += "+b";
  if (nucleoCentral) k += "+n";
  return k;
}

namespace {

// TextoL has no == of its own. The three views are compared by content, so equal texts stored in
// different places match.
bool mesmoTexto(const TextoL& a, const TextoL& b) { return a.pt == b.pt && a.en == b.en && a.ja == b.ja; }

}  // namespace

bool ArenaDef::operator==(const ArenaDef& o) const {
  auto campos = [](const ArenaDef& a) {
    // Ties references, not copies, so comparing is cheap even for long lists. A field added to
    // ArenaDef must be added here as well, or maps differing only in it would count as equal.
    return std::tie(a.id, a.largura, a.altura, a.caminhos, a.clareiras, a.areas, a.rotas, a.torres, a.nucleos,
                    a.plataformas, a.acampamentos, a.arbustos, a.ouroInicial, a.ouroPorSegundo, a.xpPorSegundo,
                    a.primeiraOnda, a.intervaloOndas, a.tempoLimite, a.rendicaoApos, a.vidaEstruturas,
                    a.nivelInicial, a.plataformaCura, a.retorno, a.variada, a.semente, a.baseAmpla,
                    a.raioPlataforma, a.nucleoCentral);
  };
  return mesmoTexto(nome, o.nome) && mesmoTexto(descricao, o.descricao) && campos(*this) == campos(o);
}
