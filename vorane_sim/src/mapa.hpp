// The walk grid of one arena and every geometric question of a match: standing, fitting,
// sliding along walls, dashing up to a wall, the nearest free spot, clear lines and bot paths.
// Client prediction relies on the very same answers as the server, so every rule here is exact.
#pragma once

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "base.hpp"
#include "dados/arenas.hpp"

class Mapa {
public:
  static constexpr double kCelula = 40.0;    // walk-grid cell
  static constexpr double kCelulaIa = 80.0;  // bot-grid cell

  explicit Mapa(const ArenaDef& arena);

  // Whether the point lies inside the arena on a walkable cell.
  bool andavel(double x, double y) const {
    // Written so that NaN coordinates are not walkable either.
    if (!(x >= 0 && y >= 0 && x < arena.largura && y < arena.altura)) return false;
    const int c = std::min(_faixa(x), colunas - 1);
    const int l = std::min(_faixa(y), linhas - 1);
    return _grade[static_cast<size_t>(colunas) * l + c] != 0;
  }

  // A circle fits when its centre and the four points 0.6 × raio away along +x, -x, +y, -y are
  // walkable.
  bool cabe(double x, double y, double raio) const {
    const double d = 0.6 * raio;
    // The five tests of andavel share their coordinates: three abscissas on the centre's row and
    // three ordinates on its column, each placed in its cell once.
    const double xp = x + d, xm = x - d, yp = y + d, ym = y - d;
    const double L = arena.largura, A = arena.altura;
    if (d >= 0) {
      // xm <= x <= xp and ym <= y <= yp (each sum rounds to the same side), so the lower and the
      // upper point of each axis settle its six bounds; a NaN fails them as it fails all six.
      if (!(xm >= 0 && xp < L && ym >= 0 && yp < A)) return false;
    } else {
      if (!(x >= 0 && x < L && xp >= 0 && xp < L && xm >= 0 && xm < L)) return false;
      if (!(y >= 0 && y < A && yp >= 0 && yp < A && ym >= 0 && ym < A)) return false;
    }
    const size_t c = static_cast<size_t>(std::min(_faixa(x), colunas - 1));
    const size_t l = static_cast<size_t>(std::min(_faixa(y), linhas - 1));
    const size_t w = static_cast<size_t>(colunas);
    const uint8_t* linha = _grade.data() + w * l;
    return linha[c] && linha[std::min(_faixa(xp), colunas - 1)] && linha[std::min(_faixa(xm), colunas - 1)] &&
           _grade[w * static_cast<size_t>(std::min(_faixa(yp), linhas - 1)) + c] &&
           _grade[w * static_cast<size_t>(std::min(_faixa(ym), linhas - 1)) + c];
  }

  // Position after moving a circle by (dx, dy), sliding along walls.
  V2 mover(double x, double y, double dx, double dy, double raio) const;
  // The point itself when the circle fits there, else the first fitting point of a ring search
  // out to 760 units, else the point unchanged.
  V2 maisProximoAndavel(double x, double y, double raio) const;
  // No interior sample of the segment (every 30 units or less) is unwalkable.
  bool linhaLivre(double x0, double y0, double x1, double y1) const;
  // The farthest point along the segment at which the circle fits, stopping at the first blocked
  // sample; with atravessa, blocked samples are skipped (a blink lands behind a wall).
  V2 ateParede(double x0, double y0, double x1, double y1, double raio, bool atravessa = false) const;
  // Waypoints from the start toward the goal; never empty, always ending exactly at (x1, y1).
  std::vector<V2> caminho(double x0, double y0, double x1, double y1);
  // The first waypoint of caminho (the same search and the same cache), without building the
  // list.
  V2 primeiroPonto(double x0, double y0, double x1, double y1);

  const ArenaDef arena;
  const double celula = kCelula;
  const int colunas;  // ceil(largura / 40)
  const int linhas;   // ceil(altura / 40)
  const int colIa;    // ceil(largura / 80)
  const int linIa;    // ceil(altura / 80)

  // Smoothed bot paths (without the goal point) by start cell × 100000 + goal cell; emptied
  // whole once it holds more than 4000 entries.
  std::unordered_map<int64_t, std::vector<V2>> cacheCaminhos;

private:
  // static_cast<int>(v / kCelula) for a coordinate 0 <= v inside the arena, without dividing a
  // double: the walk tests (every sample of a clear line, five points per fit) are the engine's
  // innermost path. The correctly rounded quotient never reaches the next whole number early, so
  // that column is floor(v / 40); and for v >= 0 and a whole divisor, floor(v / 40) equals
  // floor(floor(v) / 40): the whole part of v divided as an integer, by a product and a shift.
  static_assert(kCelula == 40.0);
  static int _faixa(double v) { return static_cast<int>(static_cast<uint64_t>(static_cast<int64_t>(v)) / 40); }

  bool andavelIa(int coluna, int linha) const { return _gradeIa[coluna + static_cast<size_t>(linha) * colIa] != 0; }
  // Bot-grid cell index of a point, or -1 when no walkable cell lies within three rings.
  int _celulaIa(double x, double y) const;

  // The smoothed path of caminho without the goal point, as kept in the cache; none when the
  // path is the goal alone.
  const std::vector<V2>* _caminhoSuave(double x0, double y0, double x1, double y1);

  std::vector<uint8_t> _montarGrade() const;
  std::vector<uint8_t> _montarGradeIa() const;
  std::vector<uint8_t> _montarPassosIa() const;

  // Both grids are built once, in the constructor, and never change.
  const std::vector<uint8_t> _grade;    // colunas × linhas, index colunas × row + column; 1 = walkable
  const std::vector<uint8_t> _gradeIa;  // colIa × linIa, index column + row × colIa; 1 = a bot may stand

  // The moves of the path search, on the bot grid with a border of blocked cells all round,
  // (colIa + 2) × (linIa + 2): bit k of a cell is set when the search may step from it to its
  // neighbour k (the order of kLinhaVizinho and kColunaVizinho in mapa.cpp). The grid never
  // changes, so each cell's walkable neighbours and corner rule are worked out once here.
  const std::vector<uint8_t> _passosIa;

public:
  // One entry of the path search's open list.
  struct EntradaHeap {
    double prioridade;
    int id;
  };

private:
  // One cell of the path search: its cost and parent are this search's when marca is the search's
  // number. A closed cell keeps that mark with the cost kFechado (minus infinity), which no new
  // cost improves on: one test then turns away both closed cells and open ones reached as cheaply.
  struct NoBusca {
    double custo = 0;
    int32_t pai = -2;
    uint32_t marca = 0;
  };
  // Column and row of each cell of the bordered bot grid, so the search never divides its index.
  struct PosicaoIa {
    int32_t coluna, linha;
  };
  std::vector<PosicaoIa> _posicoesIa;
  // The path search's octile estimate for every column and row distance on the bordered grid,
  // at index (colIa + 2) × rows + columns: the very sum the search would work out, made once.
  std::vector<double> _estimativas;
  // Working lists of the path search, kept between searches (see _caminhoSuave).
  std::vector<NoBusca> _nos;
  uint32_t _busca = 0;
  std::vector<EntradaHeap> _heap;
  std::vector<V2> _centrosCaminho;  // the cell centres of the path found, start side first
  std::vector<int> _celulasCaminho;  // their bordered cell numbers

  // linhaLivre from the centre of bordered bot cell a to that of cell b (pa and pb): the answer
  // depends on the two cells alone, as the grids never change, so it is kept for every pair the
  // string pulling asks about. Open addressing, a power-of-two number of slots, 0 = empty, else
  // ((a << 32 | b) + 1) << 1 | answer. Kept at most half full by doubling; once it has
  // kMaxLinhasCentros slots it is emptied whole instead.
  bool _linhaEntreCentros(int a, int b, V2 pa, V2 pb);
  static constexpr size_t kMaxLinhasCentros = size_t{1} << 16;
  std::vector<uint64_t> _linhasCentros;
  size_t _linhasCentrosUsadas = 0;
};
