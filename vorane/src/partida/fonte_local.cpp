/*
 * Runs the match in process: each tick of the cadence advances the engine one step and at once
 * emits the result as seen from slot 0. The loop stops by itself when a winner appears, and
 * `fechar` halts it before closing the stream.
 */
#include "src/partida/fonte_local.hpp"

#include "retrato.hpp"

#include <QTimer>

FonteLocal::FonteLocal(std::unique_ptr<Partida> partida, Json roster, const Relogio& relogio, QObject* pai)
    : FontePartida(pai),
      _partida(std::move(partida)),
      _roster(std::move(roster)),
      _cadencia(relogio, 15, [this] { _passo(); }) {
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

  if (!_partida->vencedor) _cadencia.iniciar();
}

FonteLocal::~FonteLocal() = default;

void FonteLocal::_passo() {
  if (pausado || _partida->vencedor || !aberta()) return;
  Partida& p = *_partida;
  p.passo();
  if (Json retrato = retrato::retratoPara(p, slot); !retrato.is_null()) emitir(retrato);
  if (auto eventos = retrato::eventosPara(p, _time)) emitir(*eventos);
  // At 15 steps per second, ticks 15 and 30 send the scoreboard and tick 16 does not.
  if (p.tick % 15 == 0) emitir(retrato::placar(p));
  if (p.vencedor) {
    emitir(retrato::mensagemFim(p));
    _cadencia.parar();
  }
}

void FonteLocal::passar() {
  // `_passo` returns early while `pausado` is set, so the flag is lifted for this one step and
  // then put back.
  const bool antes = pausado;
  pausado = false;
  _passo();
  pausado = antes;
}

void FonteLocal::enviar(const Json& mensagem) {
  if (!aberta() || !mensagem.is_object()) return;
  if (const auto t = mensagem.find("t"); t != mensagem.end() && (*t == "ping" || *t == "carga")) return;
  _partida->entrada(slot, mensagem);
}

QCoro::Task<> FonteLocal::fechar() {
  _cadencia.parar();
  encerrarMensagens();
  co_return;
}
