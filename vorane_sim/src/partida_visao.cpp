// Fog of war: which team sees which unit this step, bushes, and the wards of rule set 200.
// Every range test compares squared distances; no square root is taken.
#include <algorithm>
#include <cmath>
#include <limits>

#include "partida.hpp"

namespace {

constexpr double kVisaoVigia2 = 650.0 * 650.0;        // a ward's sight
constexpr double kVisaoVigiaArbusto2 = 520.0 * 520.0;  // a ward's sight into a bush
constexpr double kPertoNoArbusto2 = 260.0 * 260.0;     // an enemy this close sees into a bush
constexpr double kVidaVigia = 75;
constexpr double kRecargaVigia = 90;
constexpr double kAlcanceVigia = 450;

// The sight of a hero, of a structure and of any other unit, by rule set.
struct Visoes {
  double heroi, estrutura, outro;
};
constexpr Visoes visoes(bool regras200) { return regras200 ? Visoes{820, 950, 600} : Visoes{950, 1050, 700}; }

}  // namespace

// Each square lists every bush whose disc comes within one unit of it, so a point of the square
// can only lie in a listed bush; the lists keep the bushes' order, so the first listed bush that
// holds the point is the first bush of the arena that does.
void Partida::_montarGradeArbustos() {
  const double lado = kLadoGradeArbustos;
  const bool medidas = arena.largura > 0 && arena.altura > 0 && arena.largura < 1e6 && arena.altura < 1e6;
  _colunasArbustos = medidas ? static_cast<int>(std::ceil(arena.largura / lado)) : 0;
  _linhasArbustos = medidas ? static_cast<int>(std::ceil(arena.altura / lado)) : 0;
  _inicioCasa.assign(1, 0);
  _arbustosDaCasa.clear();
  for (int l = 0; l < _linhasArbustos; ++l) {
    for (int c = 0; c < _colunasArbustos; ++c) {
      const double x0 = c * lado, y0 = l * lado;
      for (size_t i = 0; i < arena.arbustos.size(); ++i) {
        const Arbusto& a = arena.arbustos[i];
        const double dx = std::max({x0 - a.x, 0.0, a.x - (x0 + lado)});
        const double dy = std::max({y0 - a.y, 0.0, a.y - (y0 + lado)});
        const double r = std::abs(a.raio) + 1;
        // NaN centres or radii fail every comparison and are listed everywhere.
        if (!(dx * dx + dy * dy > r * r)) _arbustosDaCasa.push_back(static_cast<int>(i));
      }
      _inicioCasa.push_back(static_cast<int>(_arbustosDaCasa.size()));
    }
  }
}

int Partida::arbustoDe(double x, double y) const {
  const auto& arbustos = arena.arbustos;
  if (x >= 0 && y >= 0 && x < arena.largura && y < arena.altura && _colunasArbustos > 0) {
    const int c = std::min(static_cast<int>(x / kLadoGradeArbustos), _colunasArbustos - 1);
    const int l = std::min(static_cast<int>(y / kLadoGradeArbustos), _linhasArbustos - 1);
    const size_t casa = static_cast<size_t>(l) * static_cast<size_t>(_colunasArbustos) + static_cast<size_t>(c);
    for (int k = _inicioCasa[casa]; k < _inicioCasa[casa + 1]; ++k) {
      const int i = _arbustosDaCasa[static_cast<size_t>(k)];
      const Arbusto& a = arbustos[static_cast<size_t>(i)];
      if (base::dist2(x, y, a.x, a.y) < a.raio * a.raio) return i;
    }
    return -1;
  }
  for (size_t i = 0; i < arbustos.size(); ++i) {
    const Arbusto& a = arbustos[i];
    // A point as far as the radius along one axis is outside: a cheap test that decides most.
    if (std::abs(x - a.x) >= std::abs(a.raio)) continue;
    if (base::dist2(x, y, a.x, a.y) < a.raio * a.raio) return static_cast<int>(i);
  }
  return -1;
}

double Partida::raioVisao(const Unidade& u) const {
  const Visoes v = visoes(regras200);
  if (u.tipo == 0) return v.heroi;
  if (u.estrutura()) return v.estrutura;
  return v.outro;
}

bool Partida::pontoVisivel(int time, double x, double y) const {
  for (const Unidade* u : unidades) {
    if (!u->vivo || u->time != time) continue;
    const double r = raioVisao(*u);
    if (base::dist2(u->x, u->y, x, y) < r * r) return true;
  }
  for (const Vigia& v : vigias)
    if (v.time == time && base::dist2(v.x, v.y, x, y) < kVisaoVigia2) return true;
  return false;
}

bool Partida::colocarVigia(Heroi& h, std::optional<double> x, std::optional<double> y) {
  if (!regras200 || !h.vivo || h.vigiasCargas <= 0) return false;
  double vx = x.value_or(h.x);
  double vy = y.value_or(h.y);
  const double d = base::distancia(h.x, h.y, vx, vy);
  if (d > kAlcanceVigia) {
    vx = h.x + (vx - h.x) * (kAlcanceVigia / d);
    vy = h.y + (vy - h.y) * (kAlcanceVigia / d);
  }
  vigias.push_back({h.time, h.slot, vx, vy, tempo + kVidaVigia});
  if (h.vigiasCargas == 2) h.vigiaRecargaAte = tempo + kRecargaVigia;
  h.vigiasCargas -= 1;
  fx.push_back({"vg", vx, vy, h.time, {static_cast<double>(h.id), std::round(vx), std::round(vy)}});
  return true;
}

void Partida::_vigias() {
  std::erase_if(vigias, [this](const Vigia& v) { return v.expira <= tempo; });
  for (Heroi* h : herois) {
    if (h->vigiasCargas >= 2 || tempo < h->vigiaRecargaAte) continue;
    h->vigiasCargas += 1;
    if (h->vigiasCargas < 2) h->vigiaRecargaAte = tempo + kRecargaVigia;
  }
}

// The box of each run of kOlhosPorBloco eyes: the box of the run's positions widened by its
// longest sight and one unit more. Outside it a unit is farther from every eye of the run than that
// eye sees, with a margin far above any rounding. A run with an eye at an unusual place (not
// finite, beyond 1e9) gets a box without bounds.
void Partida::_montarBlocosOlhos(const Olho* olhos, size_t n) {
  constexpr double kInfinito = std::numeric_limits<double>::infinity();
  constexpr double kLimite = 1e9;
  const size_t nBlocos = (n + kOlhosPorBloco - 1) / kOlhosPorBloco;
  if (_blocosOlhos.size() < nBlocos) _blocosOlhos.resize(nBlocos);
  _nBlocosOlhos = nBlocos;
  BlocoOlhos* bloco = _blocosOlhos.data();
  for (size_t inicio = 0; inicio < n; inicio += kOlhosPorBloco) {
    const size_t fim = std::min(inicio + kOlhosPorBloco, n);
    BlocoOlhos b{kInfinito, -kInfinito, kInfinito, -kInfinito};
    double raio2 = 0;
    double soma = 0;  // NaN when a place is, which the bounds skip
    for (size_t i = inicio; i < fim; ++i) {
      const Olho& e = olhos[i];
      soma += e.x + e.y;
      b.x0 = std::min(b.x0, e.x);
      b.x1 = std::max(b.x1, e.x);
      b.y0 = std::min(b.y0, e.y);
      b.y1 = std::max(b.y1, e.y);
      raio2 = std::max(raio2, e.raio2);
    }
    // Every place within 1e9 when the bounds are and none is NaN (an infinite one is a bound).
    const bool comum = b.x0 > -kLimite && b.x1 < kLimite && b.y0 > -kLimite && b.y1 < kLimite && !std::isnan(soma);
    const double margem = std::sqrt(raio2) + 1;
    *bloco++ = comum ? BlocoOlhos{b.x0 - margem, b.x1 + margem, b.y0 - margem, b.y1 + margem}
                     : BlocoOlhos{-kInfinito, kInfinito, -kInfinito, kInfinito};
  }
}

// One walk over the units works out each one's bush, the eyes of both teams and the units each
// team has to test; a team sees its own units and every structure, and no dead unit of another.
void Partida::_visao() {
  // The sights raioVisao gives, squared as the eyes compare them.
  const Visoes v = visoes(regras200);
  const double r2Heroi = v.heroi * v.heroi, r2Estrutura = v.estrutura * v.estrutura, r2Outro = v.outro * v.outro;
  for (int time = 0; time < 2; ++time) {
    if (_olhos[static_cast<size_t>(time)].size() < unidades.size()) {
      _olhos[static_cast<size_t>(time)].resize(unidades.size());
      _aTestar[static_cast<size_t>(time)].resize(unidades.size());
    }
  }
  Olho* const olhos0 = _olhos[0].data();
  Olho* const olhos1 = _olhos[1].data();
  Unidade** const aTestar0 = _aTestar[0].data();
  Unidade** const aTestar1 = _aTestar[1].data();
  size_t nOlhos0 = 0, nOlhos1 = 0, nATestar0 = 0, nATestar1 = 0;
  for (Unidade* u : unidades) {
    const bool estrutura = u->estrutura();
    if (u->tipo != 0 && !u->ehTropa()) {
      u->arbusto = -1;
    } else {
      Unidade::ArbustoEm& em = u->arbustoEm;
      if (!(u->x == em.x && u->y == em.y && u->arbusto == em.arbusto)) em = {u->x, u->y, arbustoDe(u->x, u->y)};
      u->arbusto = em.arbusto;
    }
    const int time = u->time;
    const bool doTime = time == 0 || time == 1;
    if (u->vivo && doTime) {
      const double r2 = u->tipo == 0 ? r2Heroi : estrutura ? r2Estrutura : r2Outro;
      const Olho e{u->x, u->y, r2, u->arbusto};
      if (time == 0)
        olhos0[nOlhos0++] = e;
      else
        olhos1[nOlhos1++] = e;
    }
    if (estrutura) {
      u->visivelPor = {true, true};
    } else if (!u->vivo) {
      u->visivelPor = {time == 0, time == 1};
    } else if (doTime) {
      u->visivelPor[static_cast<size_t>(time)] = true;
      if (time == 0)
        aTestar1[nATestar1++] = u;
      else
        aTestar0[nATestar0++] = u;
    } else {
      aTestar0[nATestar0++] = u;
      aTestar1[nATestar1++] = u;
    }
  }
  _nOlhos = {nOlhos0, nOlhos1};
  _nATestar = {nATestar0, nATestar1};

  for (int time = 0; time < 2; ++time) {
    const Olho* const olhos = _olhos[static_cast<size_t>(time)].data();
    const size_t nOlhos = _nOlhos[static_cast<size_t>(time)];
    _montarBlocosOlhos(olhos, nOlhos);

    // The team's wards, where the test below reads them.
    _vigiasDoTime.clear();
    for (const Vigia& v : vigias)
      if (v.time == time) _vigiasDoTime.push_back({v.x, v.y});

    Unidade* const* const aTestar = _aTestar[static_cast<size_t>(time)].data();
    const size_t nATestar = _nATestar[static_cast<size_t>(time)];
    const V2* const vigiasDoTime = _vigiasDoTime.data();
    const size_t nVigias = _vigiasDoTime.size();
    const BlocoOlhos* const blocos = _blocosOlhos.data();
    const size_t nBlocos = _nBlocosOlhos;
    for (size_t k = 0; k < nATestar; ++k) {
      Unidade* const u = aTestar[k];
      const bool noArbusto = u->arbusto >= 0;
      const bool revelado = tempo < u->reveladoAte;
      const double ux = u->x, uy = u->y;
      const int arbusto = u->arbusto;
      // An eye sees the unit within its sight unless the unit hides in a bush from it.
      const auto ve = [&](const Olho& e) {
        const double d2 = base::dist2(e.x, e.y, ux, uy);
        return !(d2 > e.raio2) && (!noArbusto || revelado || d2 <= kPertoNoArbusto2 || arbusto == e.arbusto);
      };
      // Whether some eye or ward sees the unit does not depend on the order they are tested in,
      // so the eye at the place of the one that saw it last step goes first: most units seen
      // stay in sight of the same eye, and the list of eyes mostly keeps its order.
      int& ultimo = u->ultimoOlho[static_cast<size_t>(time)];
      bool visto = ultimo >= 0 && static_cast<size_t>(ultimo) < nOlhos && ve(olhos[static_cast<size_t>(ultimo)]);
      for (size_t w = 0; w < nVigias && !visto; ++w) {
        const double d2 = base::dist2(vigiasDoTime[w].x, vigiasDoTime[w].y, ux, uy);
        visto = d2 <= kVisaoVigia2 && (!noArbusto || d2 < kVisaoVigiaArbusto2);
      }
      // No eye of a run sees a unit outside the run's box.
      for (size_t b = 0; b < nBlocos && !visto; ++b) {
        const BlocoOlhos& bloco = blocos[b];
        if (ux < bloco.x0 || ux > bloco.x1 || uy < bloco.y0 || uy > bloco.y1) continue;
        const size_t fim = std::min((b + 1) * kOlhosPorBloco, nOlhos);
        for (size_t i = b * kOlhosPorBloco; i < fim; ++i) {
          if (ve(olhos[i])) {
            visto = true;
            ultimo = static_cast<int>(i);
            break;
          }
        }
      }
      u->visivelPor[static_cast<size_t>(time)] = visto;
    }
  }
}
