// The unit grid of the unit pass: the units of the step's search lists filed by squares, so that
// the searches of towers and creeps read only the squares within their reach.
#include <algorithm>
#include <bit>
#include <cmath>

#include "partida.hpp"

namespace {

// Positions and reaches beyond this are no arena's: such a search walks its list. Below it the
// unit of margin added to every reach covers the rounding of the searches' own distance tests.
constexpr double kLimiteGrade = 1e7;
constexpr int kMaxColunasGrade = 64;

// Square of a coordinate along one axis of n squares, clamped into the grid (|v| stays far below
// the range of int). The product by the rounded reciprocal may put a point next to a border in
// the square beside it, but it never decreases in v, so a point between two coordinates lies in a
// square between theirs, which is all the searches need (a search may read more squares than its
// reach covers, never fewer).
int casaNoEixo(double v, int n) {
  const int c = static_cast<int>(v * (1 / Partida::kLadoGradeUnidades));
  return c < 0 ? 0 : c > n - 1 ? n - 1 : c;
}

// Bits primeira..ultima (0 <= primeira <= ultima < 64).
uint64_t bitsEntre(int primeira, int ultima) {
  const uint64_t ate = ultima == 63 ? ~uint64_t{0} : (uint64_t{1} << (ultima + 1)) - 1;
  return ate & ~((uint64_t{1} << primeira) - 1);
}

}  // namespace

int Partida::_casaNaGrade(const Unidade& u) const {
  // Written so that NaN coordinates fall outside. Inside, no clamping is needed.
  if (!(u.x >= 0 && u.x < _fimGradeX && u.y >= 0 && u.y < _fimGradeY)) return kForaDaGrade;
  const int c = std::min(static_cast<int>(u.x * (1 / kLadoGradeUnidades)), _colunasGrade - 1);
  const int l = std::min(static_cast<int>(u.y * (1 / kLadoGradeUnidades)), _linhasGrade - 1);
  return l * _colunasGrade + c;
}

void Partida::_porNaCasa(int casa, size_t indice) {
  const uint64_t bit = uint64_t{1} << (indice % 64);
  if (casa < 0) {
    for (unsigned listas = _listasDaGrade[indice]; listas != 0; listas &= listas - 1)
      _bitsFora[static_cast<size_t>(std::countr_zero(listas))][indice / 64] |= bit;
    return;
  }
  const size_t colunas = static_cast<size_t>(_colunasGrade), linhas = static_cast<size_t>(_linhasGrade);
  const size_t k = static_cast<size_t>(casa), casas = colunas * linhas;
  const uint64_t bitNaLinha = uint64_t{1} << (k % colunas);
  // In the square of each list holding the unit.
  for (unsigned listas = _listasDaGrade[indice]; listas != 0; listas &= listas - 1) {
    const size_t l = static_cast<size_t>(std::countr_zero(listas));
    _bitsCasas[l * casas + k][indice / 64] |= bit;
    if (_contagemCasas[l * casas + k]++ == 0) _casasOcupadas[l * linhas + k / colunas] |= bitNaLinha;
  }
  if (_listasDaGrade[indice] & kListaTropas)
    _raioMaxTropas = std::max(_raioMaxTropas, std::abs(unidades[indice]->raio));
}

void Partida::_tirarDaCasa(int casa, size_t indice) {
  const uint64_t bit = uint64_t{1} << (indice % 64);
  if (casa < 0) {
    for (unsigned listas = _listasDaGrade[indice]; listas != 0; listas &= listas - 1)
      _bitsFora[static_cast<size_t>(std::countr_zero(listas))][indice / 64] &= ~bit;
    return;
  }
  const size_t colunas = static_cast<size_t>(_colunasGrade), linhas = static_cast<size_t>(_linhasGrade);
  const size_t k = static_cast<size_t>(casa), casas = colunas * linhas;
  const uint64_t bitNaLinha = uint64_t{1} << (k % colunas);
  for (unsigned listas = _listasDaGrade[indice]; listas != 0; listas &= listas - 1) {
    const size_t l = static_cast<size_t>(std::countr_zero(listas));
    _bitsCasas[l * casas + k][indice / 64] &= ~bit;
    if (--_contagemCasas[l * casas + k] == 0) _casasOcupadas[l * linhas + k / colunas] &= ~bitNaLinha;
  }
}

void Partida::_montarGradeUnidades() {
  gradeValida = false;
  const size_t n = std::min(_listasDe.size(), unidades.size());
  if (!indiceValido || n > kPalavrasGrade * 64 ||
      !(arena.largura > 0 && arena.altura > 0 && arena.largura < 1e6 && arena.altura < 1e6))
    return;
  const int colunas = static_cast<int>(std::ceil(arena.largura / kLadoGradeUnidades));
  const int linhas = static_cast<int>(std::ceil(arena.altura / kLadoGradeUnidades));
  if (colunas > kMaxColunasGrade) return;
  const size_t casas = static_cast<size_t>(colunas) * static_cast<size_t>(linhas);
  const size_t nListas = _bitsListas.size();

  // The same units in the same lists as the filing holds: each is filed again where it stands.
  if (colunas == _colunasGrade && linhas == _linhasGrade && _bitsCasas.size() == nListas * casas &&
      _unidadesDaGrade.size() == n && std::equal(_unidadesDaGrade.begin(), _unidadesDaGrade.end(), unidades.begin()) &&
      std::equal(_listasDaGrade.begin(), _listasDaGrade.end(), _listasDe.begin())) {
    gradeValida = true;
    const V2* onde = _posicaoDe.data();
    const int* casaDe = _casaDe.data();
    for (size_t i = 0; i < n; ++i) {
      const Unidade& u = *unidades[i];
      // Filed in a square or outside the grid (not kNaoArquivada or kSempreFora), and moved.
      if (casaDe[i] >= kForaDaGrade && !(u.x == onde[i].x && u.y == onde[i].y)) _arquivarDeNovo(i);
    }
    return;
  }

  if (colunas != _colunasGrade || linhas != _linhasGrade || _bitsCasas.size() != nListas * casas) {
    _colunasGrade = colunas;
    _linhasGrade = linhas;
    _fimGradeX = colunas * kLadoGradeUnidades;
    _fimGradeY = linhas * kLadoGradeUnidades;
    _bitsCasas.assign(nListas * casas, BitsUnidades{});
    _contagemCasas.assign(nListas * casas, 0);
    _casasOcupadas.assign(nListas * static_cast<size_t>(linhas), 0);
  } else {
    // Only the squares that hold units are emptied (a list's rows follow each other, and so do
    // its squares, row by row).
    for (size_t l = 0; l < _casasOcupadas.size(); ++l) {
      for (uint64_t bits = _casasOcupadas[l]; bits != 0; bits &= bits - 1) {
        const size_t k = l * static_cast<size_t>(colunas) + static_cast<size_t>(std::countr_zero(bits));
        _bitsCasas[k] = BitsUnidades{};
        _contagemCasas[k] = 0;
      }
      _casasOcupadas[l] = 0;
    }
  }
  _unidadesDaGrade.assign(unidades.begin(), unidades.begin() + static_cast<std::ptrdiff_t>(n));
  _listasDaGrade.assign(_listasDe.begin(), _listasDe.begin() + static_cast<std::ptrdiff_t>(n));
  _bitsFora = {};
  _bitsListas = {};
  _raioMaxTropas = 0;
  _casaDe.assign(n, kNaoArquivada);
  _palavrasDaGrade = (n + 63) / 64;
  _posicaoDe.resize(n);
  for (size_t i = 0; i < n; ++i) {
    const uint8_t listas = _listasDe[i];
    if (!listas) continue;
    const uint64_t bit = uint64_t{1} << (i % 64);
    for (size_t l = 0; l < _bitsListas.size(); ++l)
      if (listas & (1u << l)) _bitsListas[l][i / 64] |= bit;
    const Unidade& u = *unidades[i];
    const int casa = std::isfinite(u.raio) ? _casaNaGrade(u) : kSempreFora;
    _casaDe[i] = casa;
    _posicaoDe[i] = {u.x, u.y};
    _porNaCasa(casa, i);
  }
  gradeValida = true;
}

void Partida::_arquivarDeNovo(size_t indice) {
  if (!gradeValida || indice >= _casaDe.size()) return;
  const int antes = _casaDe[indice];
  if (antes == kNaoArquivada || antes == kSempreFora) return;
  const Unidade& u = *unidades[indice];
  V2& onde = _posicaoDe[indice];
  if (u.x == onde.x && u.y == onde.y) return;
  onde = {u.x, u.y};
  const int agora = _casaNaGrade(u);
  if (agora == antes) return;
  // Out of line, so that the quick ways out above save no registers.
  const auto mudar = [this](int de, int para, size_t i) __attribute__((noinline)) {
    _tirarDaCasa(de, i);
    _porNaCasa(para, i);
    _casaDe[i] = para;
  };
  mudar(antes, agora, indice);
}

bool Partida::_unidadesPerto(double x, double y, double alcance, uint8_t lista) {
  const size_t qual = static_cast<size_t>(std::countr_zero(lista));
  if (!gradeValida || qual >= _bitsListas.size() ||
      !(std::abs(x) <= kLimiteGrade && std::abs(y) <= kLimiteGrade && alcance >= 0 && alcance <= kLimiteGrade))
    return false;
  const double meia = alcance + 1;
  const int c0 = casaNoEixo(x - meia, _colunasGrade), c1 = casaNoEixo(x + meia, _colunasGrade);
  const int l0 = casaNoEixo(y - meia, _linhasGrade), l1 = casaNoEixo(y + meia, _linhasGrade);
  // The list's units outside the grid, then those of its squares within the reach.
  BitsUnidades perto = _bitsFora[qual];
  const uint64_t mascara = bitsEntre(c0, c1);
  const size_t colunas = static_cast<size_t>(_colunasGrade), linhas = static_cast<size_t>(_linhasGrade);
  const BitsUnidades* casasDaLista = _bitsCasas.data() + qual * colunas * linhas;
  const uint64_t* ocupadas = _casasOcupadas.data() + qual * linhas;
  for (int l = l0; l <= l1; ++l) {
    const BitsUnidades* linha = casasDaLista + static_cast<size_t>(l) * colunas;
    for (uint64_t bits = ocupadas[l] & mascara; bits != 0; bits &= bits - 1) {
      const BitsUnidades& daCasa = linha[std::countr_zero(bits)];
      for (size_t w = 0; w < kPalavrasGrade; ++w) perto[w] |= daCasa[w];
    }
  }
  _bitsPerto = perto;
  return true;
}
