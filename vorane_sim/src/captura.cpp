#include "captura.hpp"

Captura::Captura()
    : santuarios{{"aurora", {1500, 1400}}, {"zelvancia", {2600, 1400}}, {"umbra", {3700, 1400}}} {}

// Stand-in: sanctuaries are not taken and no points are scored yet.
void Captura::passo(const std::vector<Heroi*>&) {}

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
