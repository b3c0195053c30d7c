#include "captura.hpp"

#include <algorithm>

#include "unidades.hpp"

namespace {

// Real length of one step of the match.
constexpr double kPasso = 1.0 / 15;

}  // namespace

Captura::Captura()
    : santuarios{{"aurora", {1500, 1400}}, {"zelvancia", {2600, 1400}}, {"umbra", {3700, 1400}}} {}

void Captura::passo(const std::vector<Heroi*>& herois) {
  for (Santuario& s : santuarios) {
    std::array<int, 2> dentro{0, 0};
    for (const Heroi* h : herois) {
      if (!h->vivo || (h->time != 0 && h->time != 1)) continue;
      if (base::distancia(h->x, h->y, s.posicao.x, s.posicao.y) <= kRaio) ++dentro[static_cast<size_t>(h->time)];
    }
    s.disputado = dentro[0] > 0 && dentro[1] > 0;

    // A team alone moves the control toward its own end; reaching an end takes the sanctuary.
    // The increment is added step by step (never computed from a count of steps), so taking a
    // neutral sanctuary needs 76 steps and turning a held one 151.
    if (!s.disputado && (dentro[0] > 0 || dentro[1] > 0)) {
      const double sentido = dentro[0] > 0 ? -1 : 1;
      s.controle = std::clamp(s.controle + sentido * kPasso / kSegundosPorMeia, -1.0, 1.0);
      if (s.controle <= -1) s.dono = 0;
      else if (s.controle >= 1) s.dono = 1;
    }

    // The owner scores while nobody contests, even while the other team is turning it.
    if (s.dono >= 0 && !s.disputado) pontos[static_cast<size_t>(s.dono)] += kPasso;
  }
}

Json Captura::paraJson(double alvo, double tempoMax) const {
  Json lista = Json::array();
  for (const Santuario& s : santuarios) {
    lista.push_back({{"id", s.id},
                     {"x", s.posicao.x},
                     {"y", s.posicao.y},
                     {"dono", s.dono},
                     {"controle", s.controle},
                     {"disputado", s.disputado}});
  }
  return {{"pontos", {pontos[0], pontos[1]}}, {"alvo", alvo}, {"tempo_max", tempoMax}, {"santuarios", std::move(lista)}};
}
