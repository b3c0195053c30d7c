#include "mapa.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "dados/arenas.hpp"

namespace {

// An arena drawn in 40-unit cells: '.' walkable, '#' blocked. Each run of walkable cells of a
// row becomes a zero-height rectangle through the centres of its cells.
ArenaDef arenaDesenhada(const std::vector<std::string>& linhas) {
  ArenaDef a;
  a.id = "teste";
  a.largura = 40.0 * linhas[0].size();
  a.altura = 40.0 * linhas.size();
  for (size_t l = 0; l < linhas.size(); ++l) {
    const std::string& s = linhas[l];
    for (size_t c = 0; c < s.size();) {
      if (s[c] != '.') {
        ++c;
        continue;
      }
      size_t fim = c;
      while (fim < s.size() && s[fim] == '.') ++fim;
      a.areas.push_back({40.0 * c + 20, 40.0 * l + 20, 40.0 * (fim - 1 - c), 0});
      c = fim;
    }
  }
  return a;
}

std::vector<std::string> repetir(const std::string& linha, size_t n) { return std::vector<std::string>(n, linha); }

TEST(Mapa, GradesDoValeEDoValeVariado) {
  const Mapa vale(arenas::arenaPorId("vale"));
  EXPECT_EQ(vale.celula, 40);
  EXPECT_EQ(vale.colunas, 180);
  EXPECT_EQ(vale.linhas, 100);
  EXPECT_EQ(vale.colIa, 90);
  EXPECT_EQ(vale.linIa, 50);
  EXPECT_TRUE(vale.andavel(470, 2000));     // base clearing
  EXPECT_TRUE(vale.andavel(3600, 2000));    // river
  EXPECT_FALSE(vale.andavel(2300, 2000 - 430));  // forest between the middle lane and the trails
  EXPECT_FALSE(vale.andavel(20, 20));

  const Mapa variado(arenas::arenaDaPartida("vale", false, true, false, 8));
  EXPECT_EQ(variado.colunas, 195);
  EXPECT_EQ(variado.colIa, 98);
  EXPECT_EQ(variado.linIa, 50);
}

TEST(Mapa, AndavelNasBordasDaGrade) {
  const Mapa m(arenaDesenhada(repetir("..........", 5)));  // 400 × 200, all open
  EXPECT_TRUE(m.andavel(0, 0));
  EXPECT_TRUE(m.andavel(399.999, 199.999));
  EXPECT_FALSE(m.andavel(400, 100));
  EXPECT_FALSE(m.andavel(100, 200));
  EXPECT_FALSE(m.andavel(-0.001, 100));
  EXPECT_FALSE(m.andavel(100, -0.001));
  EXPECT_FALSE(m.andavel(std::numeric_limits<double>::quiet_NaN(), 100));

  // The cell is judged at its centre: a disc that covers a corner of cell (0, 0) but not its
  // centre leaves it blocked.
  ArenaDef a;
  a.largura = 400;
  a.altura = 200;
  a.clareiras.push_back({0, 0, 25, "clareira"});
  const Mapa canto(a);
  EXPECT_FALSE(canto.andavel(0, 0));
  a.clareiras[0].raio = 29;  // reaches (20, 20)
  EXPECT_TRUE(Mapa(a).andavel(0, 0));
}

// A point on a multiple of 40 lies in the cell that starts there, the point just below it in
// the cell before, on both axes and far from the origin too.
TEST(Mapa, AndavelTrocaDeCelulaExatamenteNaBorda) {
  std::vector<std::string> xadrez(60, std::string(60, '#'));
  for (size_t l = 0; l < xadrez.size(); ++l)
    for (size_t c = 0; c < xadrez[l].size(); ++c)
      if ((l + c) % 2 == 0) xadrez[l][c] = '.';
  std::string faixa(5000, '#');
  for (size_t c = 0; c < faixa.size(); c += 2) faixa[c] = '.';
  const Mapa m(arenaDesenhada(xadrez));
  const Mapa longo(arenaDesenhada({faixa}));
  for (int k = 1; k < 60; ++k) {
    const double borda = 40.0 * k, antes = std::nextafter(borda, 0.0);
    EXPECT_EQ(m.andavel(borda, 20), k % 2 == 0) << k;
    EXPECT_EQ(m.andavel(antes, 20), k % 2 == 1) << k;
    EXPECT_EQ(m.andavel(20, borda), k % 2 == 0) << k;
    EXPECT_EQ(m.andavel(20, antes), k % 2 == 1) << k;
  }
  for (int k = 4990; k < 5000; ++k) {
    const double borda = 40.0 * k;
    EXPECT_EQ(longo.andavel(borda, 20), k % 2 == 0) << k;
    EXPECT_EQ(longo.andavel(std::nextafter(borda, 0.0), 20), k % 2 == 1) << k;
  }
}

TEST(Mapa, CabeTestaCentroEQuatroPontos) {
  // Cell (5, 2) is blocked: x in [200, 240), y in [80, 120).
  const Mapa m(arenaDesenhada({
      "..........",
      "..........",
      ".....#....",
      "..........",
      "..........",
  }));
  EXPECT_FALSE(m.cabe(220, 100, 0));  // centre blocked
  EXPECT_FALSE(m.cabe(260, 100, 50));  // -x point at 230
  EXPECT_TRUE(m.cabe(275, 100, 50));   // -x point at 245
  EXPECT_FALSE(m.cabe(220, 60, 50));   // +y point at 90
  EXPECT_FALSE(m.cabe(220, 140, 50));  // -y point at 110
  EXPECT_FALSE(m.cabe(180, 100, 50));  // +x point at 210
  // Blocked only on the diagonal, off the four tested points.
  EXPECT_TRUE(m.cabe(255, 135, 50));
}

struct CasoMover {
  const char* nome;
  V2 de;
  V2 passo;
  V2 esperado;
};

TEST(Mapa, MoverDeslizaNasParedes) {
  // 480 × 320: a wall in columns 6 and 7 (x 240..320) over rows 2..6 (y 80..280) and a floor
  // in row 7 (y 280..320).
  const Mapa m(arenaDesenhada({
      "............",
      "............",
      "......##....",
      "......##....",
      "......##....",
      "......##....",
      "......##....",
      "############",
  }));
  const double d = 0.7071 * 0.6;
  const CasoMover casos[] = {
      {"livre", {100, 100}, {30, 20}, {130, 120}},
      {"so x (y bate no chao)", {100, 260}, {20, 40}, {120, 260}},
      {"so y (x bate na parede)", {220, 200}, {40, 15}, {220, 215}},
      {"de frente: 45 graus para +y", {220, 220}, {40, 0}, {220 + 40 * d, 220 + 40 * d}},
      {"de frente: 45 graus para -y", {220, 270}, {40, 0}, {220 + 40 * d, 270 - 40 * d}},
      {"preso", {225, 270}, {60, 0}, {225, 270}},
      {"parado fora", {260, 150}, {0, 0}, {260, 150}},
  };
  for (const auto& c : casos) {
    const V2 r = m.mover(c.de.x, c.de.y, c.passo.x, c.passo.y, 0);
    EXPECT_DOUBLE_EQ(r.x, c.esperado.x) << c.nome;
    EXPECT_DOUBLE_EQ(r.y, c.esperado.y) << c.nome;
  }
}

TEST(Mapa, MaisProximoAndavelProcuraEmAneis) {
  // Rows 0..4 open, rows 5..9 forest.
  std::vector<std::string> desenho = repetir("..........", 5);
  for (int i = 0; i < 5; ++i) desenho.push_back("##########");
  const Mapa m(arenaDesenhada(desenho));

  EXPECT_EQ(m.maisProximoAndavel(100, 100, 10), V2(100, 100));
  // From y = 290 the first ring that reaches y < 200 is r = 120; direction 11 (11π/8) is the
  // first of that ring to land in the open.
  const double ang = 11 * std::numbers::pi / 8;
  const V2 r = m.maisProximoAndavel(200, 290, 0);
  EXPECT_EQ(r, V2(200 + std::cos(ang) * 120, 290 + std::sin(ang) * 120));
  EXPECT_LT(r.y, 200);

  const Mapa fechado(arenaDesenhada(repetir("##############################", 30)));
  EXPECT_EQ(fechado.maisProximoAndavel(600, 600, 24), V2(600, 600));
}

TEST(Mapa, LinhaLivreAmostraSoOInterior) {
  const Mapa m(arenaDesenhada({
      "..........",
      ".....#....",
      "..........",
  }));
  // Wall cell: x 200..240, y 40..80.
  EXPECT_TRUE(m.linhaLivre(190, 60, 215, 60));    // 25 units: no interior sample
  EXPECT_FALSE(m.linhaLivre(190, 60, 250, 60));   // 60 units: the middle sample is in the wall
  EXPECT_TRUE(m.linhaLivre(210, 60, 230, 60));    // both ends in the wall, 20 units
  EXPECT_TRUE(m.linhaLivre(190, 20, 250, 20));    // above the wall
  EXPECT_TRUE(m.linhaLivre(100, 100, 100, 100));  // no length
}

TEST(Mapa, AteParedeParaOuAtravessa) {
  // A wall three cells wide in columns 10..12 (x 400..520), open on both sides.
  const Mapa m(arenaDesenhada(repetir("..........###..........", 5)));
  const V2 parou = m.ateParede(100, 100, 800, 100, 10, false);
  EXPECT_EQ(parou.y, 100);
  EXPECT_LT(parou.x, 400 - 6);
  EXPECT_GT(parou.x, 400 - 6 - 20);
  EXPECT_TRUE(m.cabe(parou.x, parou.y, 10));

  EXPECT_EQ(m.ateParede(100, 100, 800, 100, 10, true), V2(800, 100));
  // Nothing fits behind the wall up to the target: the last fitting sample before it.
  EXPECT_EQ(m.ateParede(100, 100, 450, 100, 10, true), m.ateParede(100, 100, 450, 100, 10, false));
  // Under one unit: the start, even inside the wall.
  EXPECT_EQ(m.ateParede(450, 100, 450.5, 100, 10, false), V2(450, 100));
  EXPECT_EQ(m.ateParede(100, 100, 380, 100, 10, false), V2(380, 100));
}

class CaminhoTeste : public ::testing::Test {
protected:
  // 1120 × 800 (14 × 10 bot cells): a wall in columns 14..15 (x 560..640) from the top down
  // to row 15, open below it (y 640..800).
  CaminhoTeste()
      : m(arenaDesenhada({
            "..............##............",
            "..............##............",
            "..............##............",
            "..............##............",
            "..............##............",
            "..............##............",
            "..............##............",
            "..............##............",
            "..............##............",
            "..............##............",
            "..............##............",
            "..............##............",
            "..............##............",
            "..............##............",
            "..............##............",
            "..............##............",
            "............................",
            "............................",
            "............................",
            "............................",
        })) {}

  Mapa m;
};

TEST_F(CaminhoTeste, LinhaLivreDaSoOAlvo) {
  EXPECT_EQ(m.caminho(100, 100, 500, 300), (std::vector<V2>{{500, 300}}));
  EXPECT_TRUE(m.cacheCaminhos.empty());
}

TEST_F(CaminhoTeste, ContornaAParedePelaAberturaEGuardaNoCache) {
  const auto r = m.caminho(300, 200, 900, 200);
  ASSERT_GE(r.size(), 2u);
  EXPECT_EQ(r.back(), V2(900, 200));
  bool passouPorBaixo = false;
  V2 atual{300, 200};
  for (const V2& p : r) {
    EXPECT_TRUE(m.linhaLivre(atual.x, atual.y, p.x, p.y));
    passouPorBaixo = passouPorBaixo || p.y > 640;
    atual = p;
  }
  EXPECT_TRUE(passouPorBaixo);
  // Waypoints before the goal are bot-cell centres.
  for (size_t i = 0; i + 1 < r.size(); ++i) {
    EXPECT_EQ(std::fmod(r[i].x, 80), 40);
    EXPECT_EQ(std::fmod(r[i].y, 80), 40);
  }
  ASSERT_EQ(m.cacheCaminhos.size(), 1u);
  const auto& guardado = m.cacheCaminhos.begin()->second;
  EXPECT_EQ(guardado, std::vector<V2>(r.begin(), r.end() - 1));

  // Other points of the same two bot cells get the same waypoints and their own goal.
  const auto r2 = m.caminho(310, 210, 890, 190);
  EXPECT_EQ(std::vector<V2>(r2.begin(), r2.end() - 1), guardado);
  EXPECT_EQ(r2.back(), V2(890, 190));
  EXPECT_EQ(m.cacheCaminhos.size(), 1u);
}

TEST_F(CaminhoTeste, UsaOCachePorParDeCelulas) {
  // Start cell (3, 2) and goal cell (11, 2) of the bot grid (14 columns).
  const int64_t chave = (3 + 2 * 14) * int64_t{100000} + (11 + 2 * 14);
  m.cacheCaminhos[chave] = {{1, 2}, {3, 4}};
  EXPECT_EQ(m.caminho(300, 200, 900, 200), (std::vector<V2>{{1, 2}, {3, 4}, {900, 200}}));
}

TEST_F(CaminhoTeste, CacheRecomecaDepoisDe4000Entradas) {
  for (int64_t i = 0; i < 4000; ++i) m.cacheCaminhos[-1 - i] = {};
  m.caminho(300, 200, 900, 200);
  EXPECT_EQ(m.cacheCaminhos.size(), 4001u);  // 4000 entries are not more than 4000

  m.cacheCaminhos[-5000] = {};
  m.caminho(300, 280, 900, 200);  // another start cell
  EXPECT_EQ(m.cacheCaminhos.size(), 1u);
}

TEST_F(CaminhoTeste, MesmaCelulaInalcancavelESemCelula) {
  // Both ends fall back to the same bot cell next to the wall: the path is the goal alone and
  // the empty path is cached.
  EXPECT_EQ(m.caminho(565, 40, 635, 40), (std::vector<V2>{{635, 40}}));
  ASSERT_EQ(m.cacheCaminhos.size(), 1u);
  EXPECT_TRUE(m.cacheCaminhos.begin()->second.empty());
  m.cacheCaminhos.clear();

  // Two halves with no way between them: the search runs dry and nothing is cached.
  Mapa separado(arenaDesenhada(repetir(".........##.........", 10)));
  EXPECT_EQ(separado.caminho(100, 200, 700, 200), (std::vector<V2>{{700, 200}}));
  EXPECT_TRUE(separado.cacheCaminhos.empty());

  // A point deep in a forest, more than three bot cells from any open one.
  std::vector<std::string> desenho = repetir("................................................", 4);
  for (int i = 0; i < 16; ++i) desenho.push_back("################################################");
  Mapa floresta(arenaDesenhada(desenho));
  EXPECT_EQ(floresta.caminho(100, 100, 1000, 760), (std::vector<V2>{{1000, 760}}));
  EXPECT_TRUE(floresta.cacheCaminhos.empty());
}

struct CasoVale {
  V2 de, para;
  std::vector<V2> esperado;
};

TEST(Mapa, CaminhosDeReferenciaNoVale) {
  Mapa m(arenas::arenaPorId("vale"));
  const CasoVale casos[] = {
      {{170, 2000}, {3600, 1250}, {{2920, 1800}, {3080, 1480}, {3640, 1240}, {3600, 1250}}},
      {{1900, 1250}, {2900, 3480}, {{1480, 1640}, {1480, 2440}, {2840, 3240}, {2920, 3480}, {2900, 3480}}},
      {{3600, 2750}, {5300, 1250}, {{4200, 2440}, {4440, 1640}, {5320, 1240}, {5300, 1250}}},
      {{470, 2000}, {6730, 2000}, {{6730, 2000}}},
  };
  for (const auto& c : casos) EXPECT_EQ(m.caminho(c.de.x, c.de.y, c.para.x, c.para.y), c.esperado) << c.de.toString();
  EXPECT_EQ(m.cacheCaminhos.size(), 3u);
}

// The clear lines between cell centres that the string pulling asks about stay known for the
// whole life of the map, apart from the path cache: a path must come out the same on a fresh map
// as on one that has already pulled many paths, the same ones reversed among them.
TEST(Mapa, CaminhoNaoDependeDasLinhasJaConhecidas) {
  const std::vector<std::pair<V2, V2>> pares = {
      {{170, 2000}, {3600, 1250}}, {{1900, 1250}, {2900, 3480}}, {{3600, 2750}, {5300, 1250}},
      {{2650, 3040}, {5300, 2750}}, {{7030, 2000}, {2650, 1560}}, {{850, 1160}, {3600, 2750}},
  };
  Mapa usado(arenas::arenaPorId("vale"));
  for (const auto& [de, para] : pares) {
    usado.caminho(para.x, para.y, de.x, de.y);
    usado.caminho(de.x + 90, de.y - 70, para.x, para.y);
  }
  usado.cacheCaminhos.clear();
  for (const auto& [de, para] : pares) {
    Mapa novo(arenas::arenaPorId("vale"));
    EXPECT_EQ(usado.caminho(de.x, de.y, para.x, para.y), novo.caminho(de.x, de.y, para.x, para.y)) << de.toString();
  }
}


// ---- The walk grid against the geometry, cell by cell ----------------------------------

// Whether the point lies in a shape of the arena, shape after shape: the rule the walk grid
// quantises at every cell centre.
bool andavelNaGeometria(const ArenaDef& a, double x, double y) {
  for (const Caminho& c : a.caminhos) {
    const double limite = (c.largura / 2) * (c.largura / 2);
    for (size_t i = 0; i + 1 < c.pontos.size(); ++i) {
      const V2 p = c.pontos[i];
      const double dx = c.pontos[i + 1].x - p.x, dy = c.pontos[i + 1].y - p.y;
      const double L = dx * dx + dy * dy;
      const double t = std::clamp(L >= 1e-9 ? ((x - p.x) * dx + (y - p.y) * dy) / L : 0.0, 0.0, 1.0);
      if (base::dist2(x, y, p.x + t * dx, p.y + t * dy) <= limite) return true;
    }
  }
  for (const Clareira& c : a.clareiras)
    if (base::dist2(c.x, c.y, x, y) <= c.raio * c.raio) return true;
  for (const auto& r : a.areas)
    if (r[0] <= x && x <= r[0] + r[2] && r[1] <= y && y <= r[1] + r[3]) return true;
  return false;
}

// The walk grid read back through andavel at each cell's top left corner, which lies inside the
// arena also for a last column or row cut short by the arena's edge.
std::vector<uint8_t> gradeDe(const Mapa& m) {
  std::vector<uint8_t> g;
  for (int i = 0; i < m.linhas; ++i)
    for (int j = 0; j < m.colunas; ++j) g.push_back(m.andavel(j * 40.0, i * 40.0));
  return g;
}

void esperarGradeDaGeometria(const Mapa& m, const std::string& nome) {
  const std::vector<uint8_t> g = gradeDe(m);
  size_t diferentes = 0;
  for (int i = 0; i < m.linhas; ++i)
    for (int j = 0; j < m.colunas; ++j)
      diferentes += g[static_cast<size_t>(i) * m.colunas + j] !=
                    andavelNaGeometria(m.arena, (j + 0.5) * 40, (i + 0.5) * 40);
  EXPECT_EQ(diferentes, 0u) << nome;
}

TEST(Mapa, GradeDeCadaArenaEVariacaoEOTesteDaGeometria) {
  struct Variante {
    const char* id;
    bool baseAmpla, mapaVivo, regras201;
    int64_t semente;
  };
  // Matches on the same arena one after another, with other variations in between.
  const Variante variantes[] = {
      {"vale", false, false, false, 0}, {"vale", false, true, false, 8},  {"vale", true, true, true, 9},
      {"vale", false, true, false, 8},  {"vale", false, false, false, 0}, {"ruina", false, true, false, 3},
      {"gelo", false, true, false, 3},  {"ponte", true, true, false, 99}, {"ponte_caos", false, true, false, 5},
      {"ruina", false, false, false, 0}, {"ponte", true, true, false, 99},
  };
  for (const Variante& v : variantes) {
    const std::string nome = std::string(v.id) + " " + std::to_string(v.semente);
    const ArenaDef arena = arenas::arenaDaPartida(v.id, v.baseAmpla, v.mapaVivo, v.regras201, v.semente);
    const Mapa m(arena);
    esperarGradeDaGeometria(m, nome);
    // A second build of the same arena is the same grid, and so are its bot paths.
    Mapa outro(arena);
    EXPECT_EQ(gradeDe(outro), gradeDe(m)) << nome;
    Mapa primeiro(arena);
    EXPECT_EQ(outro.caminho(170, 2000, arena.largura - 300, 1250), primeiro.caminho(170, 2000, arena.largura - 300, 1250))
        << nome;
  }
}

TEST(Mapa, GradeDeFormasDegeneradasEForaDaArena) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  ArenaDef a;
  a.largura = 1000;
  a.altura = 620;  // the last row is cut short
  a.caminhos = {
      {{{100, 100}, {100, 100}}, 90, "rota"},                 // one point twice: a disc
      {{{300, 60}, {700, 500}, {700, 500}, {900, 20}}, 50, "rota"},  // a diagonal and a repeated point
      {{{-400, 300}, {-100, 300}}, -700, "rio"},              // negative width, from outside the arena
      {{{500, 590}, {5e11, 590}}, 30, "trilha"},              // far beyond the arena
      {{{0, 0}, {nan, 100}}, 40, "trilha"},
      {{{20, 400}, {20, inf}}, 10, "ponte"},
      {{{600, 600}}, 500, "rota"},                            // a single point is no segment
  };
  a.clareiras = {{860, 300, -75, "clareira"}, {1100, 620, 150, "base"}, {200, 500, inf, "fosso"}};
  a.areas = {{620, 140, -100, 60}, {420, 220, 0, 0}, {380, 380, 1e12, 0}, {nan, 0, 40, 40}};
  esperarGradeDaGeometria(Mapa(a), "formas degeneradas");

  // Shapes wholly outside the arena, or a large open arena, change nothing of the rule either.
  a.clareiras.pop_back();
  a.areas.push_back({-1e9, -1e9, 10, 10});
  esperarGradeDaGeometria(Mapa(a), "sem o disco infinito");
}

}  // namespace
