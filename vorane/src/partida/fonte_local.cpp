#include "src/partida/fonte_local.hpp"

#include "retrato.hpp"

#include <cmath>

FonteLocal::FonteLocal(std::unique_ptr<Partida> partida, Json roster, const Relogio& relogio, QObject* pai)
    : FontePartida(pai), _partida(std::move(partida)), _roster(std::move(roster)), _relogio(relogio) {
  if (const Heroi* h = _partida->heroiDoSlot(slot)) _time = h->time;
  conectado.definir(true);

  QTimer::singleShot(0, this, [this] {
    emitir({{"t", "ola"},
            {"slot", slot},
            {"time", _time},
            {"arena", _partida->arena.id},
            {"modo", "treino"},
            {"fase", "jogo"},
            {"roster", _roster}});
    emitir({{"t", "fase"}, {"fase", "jogo"}, {"ate_ms", 0}});
  });

  // 15 steps per second of the clock. The timer is re-armed for each step against a fixed time
  // line, so the rate holds on average although a timer counts whole milliseconds; after a
  // stall longer than one step the missed steps are skipped, not run in a burst.
  _periodoNs = static_cast<double>(std::chrono::nanoseconds(_relogio.real(std::chrono::seconds{1})).count()) / 15.0;
  _timer.setSingleShot(true);
  _timer.setTimerType(Qt::PreciseTimer);
  connect(&_timer, &QTimer::timeout, this, [this] {
    _passo();
    _agendarProximo();
  });
  _decorrido.start();
  _agendarProximo();
}

FonteLocal::~FonteLocal() = default;

void FonteLocal::_agendarProximo() {
  if (!aberta() || _partida->vencedor) return;
  const qint64 agora = _decorrido.nsecsElapsed();
  double prazo = static_cast<double>(_baseNs) + static_cast<double>(_passos + 1) * _periodoNs;
  if (static_cast<double>(agora) - prazo > _periodoNs) {
    _baseNs = agora;
    _passos = 0;
    prazo = static_cast<double>(agora) + _periodoNs;
  }
  ++_passos;
  const double faltaMs = std::max(0.0, std::ceil((prazo - static_cast<double>(agora)) / 1e6));
  _timer.start(static_cast<int>(faltaMs));
}

void FonteLocal::_passo() {
  if (pausado || _partida->vencedor || !aberta()) return;
  Partida& p = *_partida;
  p.passo();
  if (Json retrato = retrato::retratoPara(p, slot); !retrato.is_null()) emitir(retrato);
  if (auto eventos = retrato::eventosPara(p, _time)) emitir(*eventos);
  if (p.tick % 15 == 0) emitir(retrato::placar(p));
  if (p.vencedor) {
    emitir(retrato::mensagemFim(p));
    _timer.stop();
  }
}

void FonteLocal::enviar(const Json& mensagem) {
  if (!aberta() || !mensagem.is_object()) return;
  if (const auto t = mensagem.find("t"); t != mensagem.end() && (*t == "ping" || *t == "carga")) return;
  _partida->entrada(slot, mensagem);
}

QCoro::Task<> FonteLocal::fechar() {
  _timer.stop();
  encerrarMensagens();
  co_return;
}
