#include "mapa.hpp"

#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>

namespace {

constexpr double kRaioIa = 30;  // a bot may stand where a circle of this radius fits
constexpr double kPassoLinha = 30;
constexpr double kPassoParede = 20;
constexpr double kMinimoPasso = 1e-6;
constexpr double kDiagonal45 = 0.7071;
constexpr double kPassoDesvio = 0.6;
constexpr int kAnelPasso = 40;
constexpr int kAnelLimite = 800;
constexpr int kDirecoesAnel = 16;
constexpr int kAneisCelulaIa = 3;
constexpr double kCustoDiagonal = 1.4142;
constexpr int kMaxRetiradas = 20000;
constexpr int64_t kFatorChave = 100000;
constexpr size_t kMaxCache = 4000;

// The path search's neighbours in the order it visits them: row offset, then column offset, from
// the row above, left to right.
constexpr int kLinhaVizinho[8] = {-1, -1, -1, 0, 0, 1, 1, 1};
constexpr int kColunaVizinho[8] = {-1, 0, 1, -1, 1, -1, 0, 1};
// The cost of each of those steps: the diagonal ones cost kCustoDiagonal.
constexpr double kCustoVizinho[8] = {kCustoDiagonal, 1.0, kCustoDiagonal, 1.0, 1.0, kCustoDiagonal, 1.0, kCustoDiagonal};

// The shapes of the arena that make ground walkable, one test each: a band segment (points
// within half the band's width of the segment), a disc and a rectangle.
bool naFaixa(V2 p, V2 q, double limite, double x, double y) {
  const double dx = q.x - p.x;
  const double dy = q.y - p.y;
  const double L = dx * dx + dy * dy;
  double t = L >= 1e-9 ? ((x - p.x) * dx + (y - p.y) * dy) / L : 0;
  t = std::clamp(t, 0.0, 1.0);
  return base::dist2(x, y, p.x + t * dx, p.y + t * dy) <= limite;
}

bool naClareira(const Clareira& c, double x, double y) { return base::dist2(c.x, c.y, x, y) <= c.raio * c.raio; }

bool naArea(const std::array<double, 4>& r, double x, double y) {
  return r[0] <= x && x <= r[0] + r[2] && r[1] <= y && y <= r[1] + r[3];
}

// Coordinates beyond this are not arena geometry; a shape reaching them is tested on every cell.
constexpr double kCoordenadaLimite = 1e9;

// The cells of one axis whose centres may lie within [minimo, maximo], with a margin of one cell
// so that no rounding of the shape's own test can fall outside; the whole axis when the bounds
// are not plain coordinates (huge, infinite or NaN).
std::pair<int, int> celulasEntre(double minimo, double maximo, int n) {
  if (!(std::abs(minimo) <= kCoordenadaLimite && std::abs(maximo) <= kCoordenadaLimite)) return {0, n - 1};
  const double primeira = std::floor(minimo / Mapa::kCelula - 0.5) - 1;
  const double ultima = std::ceil(maximo / Mapa::kCelula - 0.5) + 1;
  return {static_cast<int>(std::max(primeira, 0.0)), static_cast<int>(std::min(ultima, n - 1.0))};
}

// Binary min-heap of (priority, cell) entries. Ties are resolved by this exact discipline, which
// the server shares: sift up only past a strictly greater parent; sift down into the smaller
// child (the left one on equality) only when it is strictly smaller.
class Heap {
public:
  using Entrada = Mapa::EntradaHeap;
  // Works on the map's own list, kept at least one entry longer than the heap (see pop), so a
  // search allocates nothing once it has grown to its largest size. The entries left by the last
  // search are simply overwritten.
  explicit Heap(std::vector<Entrada>& entradas) : _e(entradas) {
    if (_e.size() < 64) _e.resize(64);
    _d = _e.data();
    _capacidade = _e.size();
  }

  bool vazio() const { return _n == 0; }

  void push(int id, double prioridade) {
    if (_n + 2 > _capacidade) {
      _e.resize(2 * _e.size());
      _d = _e.data();
      _capacidade = _e.size();
    }
    size_t i = _n++;
    while (i > 0) {
      const size_t pai = (i - 1) / 2;
      if (!(_d[pai].prioridade > prioridade)) break;
      _d[i] = _d[pai];
      i = pai;
    }
    _d[i] = {prioridade, id};
  }

  int pop() {
    const int topo = _d[0].id;
    const size_t n = --_n;
    const Entrada ultimo = _d[n];
    // The freed slot just past the heap holds +infinity, so a missing right child is never the
    // smaller one and the child choice needs no bounds test (priorities are finite).
    _d[n].prioridade = std::numeric_limits<double>::infinity();
    size_t i = 0;
    for (size_t esq = 1; esq < n; esq = 2 * i + 1) {
      const double pe = _d[esq].prioridade, pd = _d[esq + 1].prioridade;
      const bool direita = pd < pe;
      const size_t menor = esq + static_cast<size_t>(direita);
      if (!((direita ? pd : pe) < ultimo.prioridade)) break;
      _d[i] = _d[menor];
      i = menor;
    }
    _d[i] = ultimo;
    return topo;
  }

private:
  std::vector<Entrada>& _e;
  Entrada* _d;
  size_t _capacidade;
  size_t _n = 0;
};

}  // namespace

Mapa::Mapa(const ArenaDef& a)
    : arena(a),
      colunas(static_cast<int>(std::ceil(a.largura / kCelula))),
      linhas(static_cast<int>(std::ceil(a.altura / kCelula))),
      colIa(static_cast<int>(std::ceil(a.largura / kCelulaIa))),
      linIa(static_cast<int>(std::ceil(a.altura / kCelulaIa))),
      _grade(_montarGrade()),
      _gradeIa(_montarGradeIa()),
      _passosIa(_montarPassosIa()) {
  const int largura = std::max(colIa, 0) + 2, altura = std::max(linIa, 0) + 2;
  _estimativas.resize(static_cast<size_t>(largura) * static_cast<size_t>(altura));
  for (int linha = 0; linha < altura; ++linha) {
    for (int coluna = 0; coluna < largura; ++coluna) {
      const double dx = coluna, dy = linha;
      _estimativas[static_cast<size_t>(linha) * static_cast<size_t>(largura) + static_cast<size_t>(coluna)] =
          dx + dy + (kCustoDiagonal - 2) * std::min(dx, dy);
    }
  }
  _posicoesIa.resize(_estimativas.size());
  for (int linha = 0; linha < altura; ++linha)
    for (int coluna = 0; coluna < largura; ++coluna)
      _posicoesIa[static_cast<size_t>(linha) * static_cast<size_t>(largura) + static_cast<size_t>(coluna)] = {
          coluna, linha};
}

// A cell is walkable when its centre lies in any shape. Rather than testing every shape at every
// centre, each shape marks the cells of its bounding box (plus a margin) that its own test
// accepts; a cell already marked is not tested again. The union is the same whichever shape
// marks a cell first, so the grid is exactly the per-centre test of bands, discs and rectangles.
std::vector<uint8_t> Mapa::_montarGrade() const {
  std::vector<uint8_t> g(static_cast<size_t>(colunas) * linhas, 0);
  auto marcar = [&](double x0, double x1, double y0, double y1, auto&& dentro) {
    const auto [j0, j1] = celulasEntre(x0, x1, colunas);
    const auto [i0, i1] = celulasEntre(y0, y1, linhas);
    for (int i = i0; i <= i1; ++i) {
      const double y = (i + 0.5) * kCelula;
      uint8_t* linha = g.data() + static_cast<size_t>(colunas) * i;
      for (int j = j0; j <= j1; ++j)
        if (!linha[j] && dentro((j + 0.5) * kCelula, y)) linha[j] = 1;
    }
  };
  for (const auto& c : arena.caminhos) {
    const double meia = c.largura / 2;
    const double limite = meia * meia;
    const double alcance = std::abs(meia);
    for (size_t k = 0; k + 1 < c.pontos.size(); ++k) {
      const V2 p = c.pontos[k], q = c.pontos[k + 1];
      marcar(std::min(p.x, q.x) - alcance, std::max(p.x, q.x) + alcance, std::min(p.y, q.y) - alcance,
             std::max(p.y, q.y) + alcance, [&](double x, double y) { return naFaixa(p, q, limite, x, y); });
    }
  }
  for (const auto& c : arena.clareiras) {
    const double r = std::abs(c.raio);
    marcar(c.x - r, c.x + r, c.y - r, c.y + r, [&](double x, double y) { return naClareira(c, x, y); });
  }
  for (const auto& a : arena.areas) {
    const double direita = a[0] + a[2], baixo = a[1] + a[3];
    marcar(std::min(a[0], direita), std::max(a[0], direita), std::min(a[1], baixo), std::max(a[1], baixo),
           [&](double x, double y) { return naArea(a, x, y); });
  }
  return g;
}

// Reads the walk grid, which the constructor has already built.
std::vector<uint8_t> Mapa::_montarGradeIa() const {
  std::vector<uint8_t> g(static_cast<size_t>(colIa) * linIa, 0);
  for (int i = 0; i < linIa; ++i)
    for (int j = 0; j < colIa; ++j)
      g[j + static_cast<size_t>(i) * colIa] = cabe((j + 0.5) * kCelulaIa, (i + 0.5) * kCelulaIa, kRaioIa);
  return g;
}

// Reads the bot grid, which the constructor has already built. A step leads to a cell where a bot
// may stand; a diagonal one also needs both orthogonal cells beside it free (no corner cutting).
// The border cells are blocked and get no moves: the search never stands on them.
std::vector<uint8_t> Mapa::_montarPassosIa() const {
  const int largura = std::max(colIa, 0) + 2;
  const int altura = std::max(linIa, 0) + 2;
  std::vector<uint8_t> grade(static_cast<size_t>(largura) * static_cast<size_t>(altura), 0);
  for (int i = 0; i < linIa; ++i)
    for (int j = 0; j < colIa; ++j) grade[static_cast<size_t>((j + 1) + (i + 1) * largura)] = andavelIa(j, i);
  std::vector<uint8_t> passos(grade.size(), 0);
  for (int i = 1; i + 1 < altura; ++i) {
    for (int j = 1; j + 1 < largura; ++j) {
      const int p = j + i * largura;
      uint8_t bits = 0;
      for (int k = 0; k < 8; ++k) {
        const int dl = kLinhaVizinho[k], dc = kColunaVizinho[k];
        if (!grade[static_cast<size_t>(p + dl * largura + dc)]) continue;
        if (dl != 0 && dc != 0 && !(grade[static_cast<size_t>(p + dc)] && grade[static_cast<size_t>(p + dl * largura)]))
          continue;
        bits |= static_cast<uint8_t>(1u << k);
      }
      passos[static_cast<size_t>(p)] = bits;
    }
  }
  return passos;
}

V2 Mapa::mover(double x, double y, double dx, double dy, double raio) const {
  if (cabe(x + dx, y + dy, raio)) return {x + dx, y + dy};
  if (std::abs(dx) > kMinimoPasso && cabe(x + dx, y, raio)) return {x + dx, y};
  if (std::abs(dy) > kMinimoPasso && cabe(x, y + dy, raio)) return {x, y + dy};
  if (std::sqrt(dx * dx + dy * dy) > kMinimoPasso) {
    // The step turned 45° to one side, then to the other, at 0.6 of its length.
    for (const double s : {1.0, -1.0}) {
      const double nx = x + (dx - s * dy) * kDiagonal45 * kPassoDesvio;
      const double ny = y + (s * dx + dy) * kDiagonal45 * kPassoDesvio;
      if (cabe(nx, ny, raio)) return {nx, ny};
    }
  }
  return {x, y};
}

V2 Mapa::maisProximoAndavel(double x, double y, double raio) const {
  if (cabe(x, y, raio)) return {x, y};
  for (int r = kAnelPasso; r < kAnelLimite; r += kAnelPasso) {
    for (int i = 0; i < kDirecoesAnel; ++i) {
      const double angulo = i * std::numbers::pi / 8;
      const double px = x + std::cos(angulo) * r;
      const double py = y + std::sin(angulo) * r;
      if (cabe(px, py, raio)) return {px, py};
    }
  }
  return {x, y};
}

bool Mapa::linhaLivre(double x0, double y0, double x1, double y1) const {
  const double n = std::ceil(base::distancia(x0, y0, x1, y1) / kPassoLinha);
  // Every sample must be walkable, so their order does not matter.
  // Ends a unit or more inside the arena keep every sample inside it (they lie between the ends,
  // up to rounding far below a unit): only the cell of each sample is read (for any line short
  // enough to count its samples in whole numbers).
  const double dx = x1 - x0, dy = y1 - y0;
  if (std::min(x0, x1) >= 1 && std::max(x0, x1) < arena.largura - 1 && std::min(y0, y1) >= 1 &&
      std::max(y0, y1) < arena.altura - 1 && n < 4e9) {
    if (!(n >= 2)) return true;
    // Sample i lies at x0 + dx * i / n (two roundings and a division per coordinate). Its cell is
    // read instead from the estimate x0 / 40 + dx * (1 / (40 n)) * i in cell units, which stays
    // within 12 × 2^-53 × (|x0| + |dx|) / 40 of the sample's own x / 40: whenever the estimate
    // lies farther than that margin (taken far wider here) from a whole number, its whole part is
    // the sample's column, as _faixa gives it. Only a sample whose estimate falls within the margin of
    // a cell border is worked out as written. A coordinate that does not change is every sample's
    // exactly, so its cell is fixed once (bot-cell centres, the ends of most lines the string
    // pulling tests, lie on walk-cell borders).
    struct Eixo {
      double inicio, passo, folga;
    };
    const double porAmostra = 1 / (n * kCelula);
    const auto eixo = [porAmostra](double v0, double dv) {
      if (dv == 0) return Eixo{_faixa(v0) + 0.5, 0, 0.25};
      return Eixo{v0 * (1 / kCelula), dv * porAmostra, 1e-13 * (std::abs(v0) + std::abs(dv))};
    };
    const Eixo ex = eixo(x0, dx), ey = eixo(y0, dy);
    // The estimate lies farther than the margin from a border when the estimate less the margin
    // and the estimate plus the margin have the same whole part (truncating floors here: both
    // ends of the line are inside the arena); rounding those two sums narrows the margin by far
    // less than its slack.
    const auto celula = [n](const Eixo& e, double v0, double dv, double i) {
      const double u = e.inicio + e.passo * i;
      const int c = static_cast<int>(u - e.folga);
      if (c == static_cast<int>(u + e.folga)) return static_cast<size_t>(c);
      return static_cast<size_t>(_faixa(v0 + dv * i / n));
    };
    const uint8_t* grade = _grade.data();
    const size_t w = static_cast<size_t>(colunas);
    // Coarse to fine: the middle sample first, then those halfway between the ones tested, and
    // so on; a wall usually covers a run of samples, and this order meets it after about half as
    // many tests as reading the samples in turn.
    for (double passo = static_cast<double>(std::bit_floor(static_cast<uint64_t>(n - 1))); passo >= 1; passo /= 2)
      for (double i = passo; i < n; i += 2 * passo)
        if (!grade[w * celula(ey, y0, dy, i) + celula(ex, x0, dx, i)]) return false;
    return true;
  }
  for (const double primeira : {1.0, 2.0})
    for (double i = primeira; i < n; i += 2)
      if (!andavel(x0 + dx * i / n, y0 + dy * i / n)) return false;
  return true;
}

V2 Mapa::ateParede(double x0, double y0, double x1, double y1, double raio, bool atravessa) const {
  const double d = base::distancia(x0, y0, x1, y1);
  if (d < 1) return {x0, y0};
  const double n = std::ceil(d / kPassoParede);
  V2 fim{x0, y0};
  for (double i = 1; i <= n; ++i) {
    const double t = i / n;
    const V2 p{x0 + t * (x1 - x0), y0 + t * (y1 - y0)};
    if (cabe(p.x, p.y, raio))
      fim = p;
    else if (!atravessa)
      break;
  }
  return fim;
}

int Mapa::_celulaIa(double x, double y) const {
  if (colIa <= 0 || linIa <= 0) return -1;
  const double fc = std::floor(x / kCelulaIa), fl = std::floor(y / kCelulaIa);
  if (std::isnan(fc) || std::isnan(fl)) return -1;
  const int c = static_cast<int>(std::clamp(fc, 0.0, colIa - 1.0));
  const int l = static_cast<int>(std::clamp(fl, 0.0, linIa - 1.0));
  if (andavelIa(c, l)) return c + l * colIa;
  for (int i = 1; i <= kAneisCelulaIa; ++i) {
    for (int a = -i; a <= i; ++a) {
      for (int b = -i; b <= i; ++b) {
        const int ll = l + a, cc = c + b;
        if (ll < 0 || cc < 0 || ll >= linIa || cc >= colIa) continue;
        if (andavelIa(cc, ll)) return cc + ll * colIa;
      }
    }
  }
  return -1;
}

std::vector<V2> Mapa::caminho(double x0, double y0, double x1, double y1) {
  const std::vector<V2>* suave = _caminhoSuave(x0, y0, x1, y1);
  std::vector<V2> r;
  if (suave) {
    r.reserve(suave->size() + 1);
    r = *suave;
  }
  r.push_back({x1, y1});
  return r;
}

V2 Mapa::primeiroPonto(double x0, double y0, double x1, double y1) {
  const std::vector<V2>* suave = _caminhoSuave(x0, y0, x1, y1);
  return suave && !suave->empty() ? suave->front() : V2{x1, y1};
}

const std::vector<V2>* Mapa::_caminhoSuave(double x0, double y0, double x1, double y1) {
  if (linhaLivre(x0, y0, x1, y1)) return nullptr;

  const int s = _celulaIa(x0, y0);
  const int g = _celulaIa(x1, y1);
  if (s < 0 || g < 0) return nullptr;

  const int64_t chave = s * kFatorChave + g;
  if (auto it = cacheCaminhos.find(chave); it != cacheCaminhos.end()) return &it->second;

  // A* over the bot grid with the octile heuristic. The search runs on the bordered grid of
  // _passosIa, whose moves never leave it, so no neighbour needs a bounds test; cells are numbered
  // in that bordered grid. A cell's cost and parent count only when its mark is this search's
  // number; so the lists are never cleared between searches.
  const int largura = colIa + 2;
  const size_t total = static_cast<size_t>(largura) * (linIa + 2);
  if (_nos.size() != total || ++_busca == 0) {
    _nos.assign(total, NoBusca{});
    _busca = 1;
  }
  const uint32_t busca = _busca;
  const auto borda = [&](int celula) { return celula % colIa + 1 + (celula / colIa + 1) * largura; };
  const int sb = borda(s), gb = borda(g);
  const PosicaoIa* posicoes = _posicoesIa.data();
  const int cg = posicoes[gb].coluna, lg = posicoes[gb].linha;
  const double* estimativas = _estimativas.data();
  auto heuristica = [&](int coluna, int linha) {
    return estimativas[static_cast<size_t>(std::abs(linha - lg)) * static_cast<size_t>(largura) +
                       static_cast<size_t>(std::abs(coluna - cg))];
  };
  int vizinho[8];
  for (int k = 0; k < 8; ++k) vizinho[k] = kLinhaVizinho[k] * largura + kColunaVizinho[k];

  constexpr double kFechado = -std::numeric_limits<double>::infinity();
  NoBusca* nos = _nos.data();
  const uint8_t* passos = _passosIa.data();
  Heap heap(_heap);
  nos[sb].custo = 0;
  nos[sb].marca = busca;
  heap.push(sb, heuristica(posicoes[sb].coluna, posicoes[sb].linha));
  bool chegou = false;
  for (int retiradas = 0; !heap.vazio() && retiradas < kMaxRetiradas;) {
    const int p = heap.pop();
    ++retiradas;
    if (p == gb) {
      chegou = true;
      break;
    }
    // Every cell in the heap was marked by this search when it was pushed, so its cost is this
    // search's.
    NoBusca& np = nos[p];
    if (np.custo == kFechado) continue;
    const double custoP = np.custo;
    np.custo = kFechado;
    // The allowed moves in neighbour order, lowest bit first. A closed neighbour has this
    // search's mark and the cost kFechado, so the single test below passes it by.
    const int pc = posicoes[p].coluna, pl = posicoes[p].linha;
    for (unsigned bits = passos[p]; bits != 0; bits &= bits - 1) {
      const int k = std::countr_zero(bits);
      const int q = p + vizinho[k];
      NoBusca& nq = nos[q];
      const double novo = custoP + kCustoVizinho[k];
      if ((nq.marca != busca) | (novo < nq.custo)) {
        nq.custo = novo;
        nq.marca = busca;
        nq.pai = p;
        heap.push(q, novo + heuristica(pc + kColunaVizinho[k], pl + kLinhaVizinho[k]));
      }
    }
  }
  if (!chegou) return nullptr;

  // Cell centres from the first cell after the start to the goal cell.
  std::vector<V2>& celulas = _centrosCaminho;
  std::vector<int>& numeros = _celulasCaminho;
  celulas.clear();
  numeros.clear();
  for (int c = gb; c != sb && c >= 0; c = nos[c].pai) {
    celulas.emplace_back((posicoes[c].coluna - 0.5) * kCelulaIa, (posicoes[c].linha - 0.5) * kCelulaIa);
    numeros.push_back(c);
  }
  std::reverse(celulas.begin(), celulas.end());
  std::reverse(numeros.begin(), numeros.end());

  // String pulling: from the current point jump to the farthest waypoint in clear sight. After
  // the first jump the current point is always the centre of the cell before j.
  std::vector<V2> suave;
  V2 atual{x0, y0};
  for (size_t j = 0; j < celulas.size(); ++j) {
    for (size_t k = celulas.size() - 1; k > j; --k) {
      const bool livre = j == 0 ? linhaLivre(atual.x, atual.y, celulas[k].x, celulas[k].y)
                                : _linhaEntreCentros(numeros[j - 1], numeros[k], atual, celulas[k]);
      if (livre) {
        j = k;
        break;
      }
    }
    suave.push_back(celulas[j]);
    atual = celulas[j];
  }

  if (cacheCaminhos.size() > kMaxCache) cacheCaminhos.clear();
  std::vector<V2>& guardado = cacheCaminhos[chave];
  guardado = std::move(suave);
  return &guardado;
}

bool Mapa::_linhaEntreCentros(int a, int b, V2 pa, V2 pb) {
  if (2 * (_linhasCentrosUsadas + 1) > _linhasCentros.size()) {
    std::vector<uint64_t> antigas;
    if (_linhasCentros.size() < kMaxLinhasCentros) antigas = std::move(_linhasCentros);
    _linhasCentros.assign(std::max<size_t>(2 * antigas.size(), 4096), 0);
    _linhasCentrosUsadas = 0;
    const size_t mascara = _linhasCentros.size() - 1;
    for (const uint64_t e : antigas) {
      if (e == 0) continue;
      size_t i = static_cast<size_t>(((e >> 1) * 0x9E3779B97F4A7C15u) >> 40) & mascara;
      while (_linhasCentros[i] != 0) i = (i + 1) & mascara;
      _linhasCentros[i] = e;
      ++_linhasCentrosUsadas;
    }
  }
  const uint64_t chave = (static_cast<uint64_t>(static_cast<uint32_t>(a)) << 32 | static_cast<uint32_t>(b)) + 1;
  const size_t mascara = _linhasCentros.size() - 1;
  for (size_t i = static_cast<size_t>((chave * 0x9E3779B97F4A7C15u) >> 40) & mascara;; i = (i + 1) & mascara) {
    const uint64_t e = _linhasCentros[i];
    if (e == 0) {
      const bool livre = linhaLivre(pa.x, pa.y, pb.x, pb.y);
      _linhasCentros[i] = chave << 1 | static_cast<uint64_t>(livre);
      ++_linhasCentrosUsadas;
      return livre;
    }
    if (e >> 1 == chave) return (e & 1) != 0;
  }
}
