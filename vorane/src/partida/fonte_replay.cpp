#include "src/partida/fonte_replay.hpp"

#include "retrato.hpp"

#include <QPointer>
#include <QtDebug>

#include <algorithm>
#include <cmath>
#include <exception>

FonteReplay::FonteReplay(Json gravacao, int slot, std::map<int, std::string> nomes, const Relogio& relogio,
                         QObject* pai)
    : FontePartida(pai),
      _gravacao(std::make_shared<const Json>(std::move(gravacao))),
      _nomes(std::move(nomes)),
      _r(std::make_unique<ReprodutorReplay>(_gravacao, _nomes)),
      _relogio(relogio),
      _slot(slot),
      _cadencia(relogio, 15, [this] { _tick(); }) {
  conectado.definir(true);

  // The first picture, shown before playback starts.
  QTimer::singleShot(0, this, [this] { _emitir(true); });

  _cadencia.iniciar();
}

FonteReplay::~FonteReplay() = default;

void FonteReplay::_tick() {
  if (!aberta() || _pausado || _buscando) return;
  if (_r->terminou()) return;
  _acumulado += _velocidade;
  try {
    while (_acumulado >= 1 && !_r->terminou()) {
      _acumulado -= 1;
      const int antes = _r->partida().tick;
      _r->avancar();
      // The last advance of a recording may only feed its closing entries without a step: its
      // picture then repeats no effects and no events of the step before.
      _emitir(_r->partida().tick == antes);
    }
  } catch (const std::exception& e) {
    // The document passed the reader's checks, so this should not happen; playback stops
    // here instead of taking the app down, and a seek can still move elsewhere.
    qWarning() << "replay: falha na re-simulação:" << e.what();
    _pausado = true;
    _acumulado = 0;
  }
  emit mudou();
}

void FonteReplay::_emitir(bool limparEfeitos) {
  if (!aberta()) return;
  const Partida& p = _r->partida();
  if (Json retrato = retrato::retratoPara(p, _slot); !retrato.is_null()) {
    if (limparEfeitos) {
      retrato["fx"] = Json::array();
      retrato["fx_time"] = Json::array();
    }
    emitir(retrato);
  }
  emitir(retrato::placar(p));
  if (limparEfeitos) return;
  const Heroi* heroi = p.heroiDoSlot(_slot);
  if (auto eventos = retrato::eventosPara(p, heroi ? heroi->time : -1)) emitir(*eventos);
}

void FonteReplay::enviar(const Json&) {}

QCoro::Task<> FonteReplay::fechar() {
  if (!aberta()) co_return;
  ++_geracaoBusca;
  _cadencia.parar();
  encerrarMensagens();
}

void FonteReplay::pausar(bool pausado) {
  if (!aberta()) return;
  _pausado = pausado;
  emit mudou();
}

void FonteReplay::acelerar(double velocidade) {
  if (!aberta()) return;
  if (std::find(velocidades.begin(), velocidades.end(), velocidade) == velocidades.end()) return;
  _velocidade = velocidade;
  emit mudou();
}

void FonteReplay::focar(int slot) {
  if (!aberta() || !_r->partida().heroiDoSlot(slot)) return;
  _slot = slot;
  ++_geracaoVista;
  emit mudou();
  _emitir(true);
}

void FonteReplay::_restaurarDepoisDaBusca(bool pausadoAntes) {
  _buscando = false;
  _pausado = pausadoAntes;
  emit mudou();
  _emitir(true);
}

QCoro::Task<> FonteReplay::pular(double segundos) {
  if (!aberta()) co_return;
  const int geracao = ++_geracaoBusca;
  const bool pausadoAntes = _pausado;
  _buscando = true;
  emit mudou();

  const QPointer<FonteReplay> viva(this);
  const Relogio& relogio = _relogio;
  const std::chrono::milliseconds vez{0};
  std::unique_ptr<ReprodutorReplay> novo;
  try {
    novo = std::make_unique<ReprodutorReplay>(_gravacao, _nomes);
    const int total = novo->totalTicks();
    // NaN and negative times go to the start, anything past the end to the last step.
    const double pedido = std::round(15.0 * segundos);
    const int alvo = !(pedido > 0) ? 0 : pedido >= total ? total : static_cast<int>(pedido);
    const auto chegou = [&novo, alvo] { return novo->partida().tick >= alvo || novo->terminou(); };
    while (!chegou()) {
      for (int i = 0; i < passosPorFatia && !chegou(); ++i) novo->avancar();
      co_await relogio.esperar(vez);
      // A newer seek or `fechar` took over while this one waited.
      if (!viva || !aberta() || _geracaoBusca != geracao) co_return;
    }
    // At the very end the closing entries are fed too, so the final result is reached.
    if (alvo == total && !novo->terminou()) novo->avancar();
  } catch (...) {
    if (viva && aberta() && _geracaoBusca == geracao) _restaurarDepoisDaBusca(pausadoAntes);
    throw;
  }

  _r = std::move(novo);
  _acumulado = 0;
  ++_geracaoVista;
  if (aberta() && _geracaoBusca == geracao) _restaurarDepoisDaBusca(pausadoAntes);
}
