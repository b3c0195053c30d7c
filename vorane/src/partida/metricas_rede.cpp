/*
 * Pairs each answer with the send time stored under its counter and feeds a sliding window of
 * successes and failures. Unanswered pings expire only when a new one goes out, so the owner must
 * keep asking for the loss share to move.
 */
#include "src/partida/metricas_rede.hpp"

#include <cmath>
#include <cstdlib>

std::optional<int> MetricasRede::enviarSeHora(qint64 agora) {
  if (agora - _ultimoEnvio < intervaloMs) return std::nullopt;
  _ultimoEnvio = agora;
  for (auto it = _pendentes.begin(); it != _pendentes.end();) {
    if (agora - it->second > limiteMs) {
      it = _pendentes.erase(it);
      _registrar(false);
    } else {
      ++it;
    }
  }
  ++_contador;
  _pendentes[_contador] = agora;
  return _contador;
}

void MetricasRede::responder(int contador, qint64 agora) {
  const auto it = _pendentes.find(contador);
  if (it == _pendentes.end()) return;
  const qint64 ida = agora - it->second;
  _pendentes.erase(it);
  if (ida < 0 || ida > limiteMs) {
    _registrar(false);
    return;
  }
  // The first trip is taken as it is, later ones weigh 30 %: 100 ms followed by a 200 ms trip
  // gives 0.7 * 100 + 0.3 * 200 = 130.
  pingMs = pingMs ? static_cast<int>(std::llround(0.7 * *pingMs + 0.3 * static_cast<double>(ida))) : static_cast<int>(ida);
  if (_ultimaIda) jitterMs += (static_cast<double>(std::llabs(ida - *_ultimaIda)) - jitterMs) / 16.0;
  _ultimaIda = ida;
  _registrar(true);
}

double MetricasRede::perda() const {
  if (_resultados.empty()) return 0;
  std::size_t falhas = 0;
  for (bool r : _resultados)
    if (!r) ++falhas;
  return static_cast<double>(falhas) / static_cast<double>(_resultados.size());
}

void MetricasRede::_registrar(bool sucesso) {
  _resultados.push_back(sucesso);
  if (_resultados.size() > janela) _resultados.pop_front();
}
