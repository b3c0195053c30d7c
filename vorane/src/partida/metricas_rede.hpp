// The quality of the match connection, measured with application pings: the smoothed round
// trip (`pingMs`), its smoothed variation (`jitterMs`) and the share of the last 20 pings that
// got no answer in time (`perda`).
//
// The owner asks every frame whether a ping is due (at most one every 2 s), sends
// {"t": "ping", "c": <counter>} and hands back every {"t": "pong", "c": <counter>}. A ping not
// answered within 4 s counts as lost. Times are milliseconds of one monotonic clock of the owner.
#pragma once

#include <QtGlobal>

#include <deque>
#include <map>
#include <optional>

class MetricasRede {
public:
  static constexpr qint64 intervaloMs = 2000;
  static constexpr qint64 limiteMs = 4000;
  static constexpr std::size_t janela = 20;

  // The counter of a new ping when one is due at `agora`, else none.
  std::optional<int> enviarSeHora(qint64 agora);
  // The answer to ping `contador` arrived at `agora`; an answer to a ping that was never sent,
  // has expired or was already answered is ignored.
  void responder(int contador, qint64 agora);
  // Share of failures among the recorded results, 0..1; 0 while none is recorded.
  double perda() const;

  std::optional<int> pingMs;
  double jitterMs = 0;

private:
  void _registrar(bool sucesso);

  std::map<int, qint64> _pendentes;  // counter -> send time
  std::deque<bool> _resultados;      // oldest first; true = answered in time
  int _contador = 0;
  qint64 _ultimoEnvio = 0;
  std::optional<qint64> _ultimaIda;  // the previous accepted round trip
};
