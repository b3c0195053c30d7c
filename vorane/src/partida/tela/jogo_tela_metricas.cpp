// The match screen's frame metrics: every accepted tick is one frame whose timings are measured
// here (the tick is the vsync, the heads-up rebuild the build, the paints of the world and of
// the heads-up layer the raster) and counted; on close one summary goes to the telemetry hook.
#include "src/partida/tela/jogo_tela.hpp"

#include "src/partida/tela/hud_jogo.hpp"
#include "src/servicos/desempenho_aparelho.hpp"

#include <QEvent>

#include <algorithm>
#include <cmath>

namespace {

constexpr std::int64_t kLentoUs = 34'000;
constexpr std::int64_t kTravadaUs = 100'000;
constexpr int kQuadrosMinimos = 300;
constexpr qint64 kDuracaoMinimaS = 20;

}  // namespace

// Translates the monotonic clock to the ticker's timeline, anchored at the last accepted tick.
// With a tick at 5,000,000 and a clock base of 2,000,000, a reading of 2,003,000 becomes
// 5,003,000.
std::int64_t JogoTela::_agoraQuadroUs() const {
  const std::int64_t mono = _relogioQuadros.isValid() ? _relogioQuadros.nsecsElapsed() / 1000 : 0;
  return _baseTickUs + (mono - _baseMonoUs);
}

// Paints arrive after their tick, so a frame can only be closed when the next one is accepted.
// Opening the menu discards the open frame, which keeps the pause from counting as a stall.
void JogoTela::_fecharTempo(std::int64_t vsyncUs) {
  if (!_relogioQuadros.isValid()) _relogioQuadros.start();
  if (_tempoAberto) {
    TempoQuadro t = *_tempoAberto;
    // A frame that painted nothing has a raster of zero at the end of its build.
    t.rasterFim = _pinturaUs > 0 ? t.rasterFim : t.buildFim;
    // The start is derived, not observed: paints of 3 ms and 2 ms, the last ending at 12 ms, give
    // a start of 7 ms even if there was a gap between them.
    t.rasterInicio = t.rasterFim - _pinturaUs;
    _tempoAberto.reset();
    _aoTempos({t});
  }
  _baseTickUs = vsyncUs;
  _baseMonoUs = _relogioQuadros.nsecsElapsed() / 1000;
  _pinturaUs = 0;
  _tempoAberto = TempoQuadro{.vsyncInicio = vsyncUs, .buildInicio = vsyncUs, .buildFim = vsyncUs};
}

void JogoTela::_medirPintura(QObject* alvo, QEvent* evento) {
  // The paint itself runs here, timed; the event is then taken.
  const std::int64_t inicio = _agoraQuadroUs();
  // Calling event() directly bypasses the event filters; sending the event through the application
  // would enter eventFilter again without end.
  static_cast<QObject*>(alvo)->event(evento);
  const std::int64_t fim = _agoraQuadroUs();
  if (_tempoAberto) {
    _pinturaUs += std::max<std::int64_t>(0, fim - inicio);
    _tempoAberto->rasterFim = fim;
  }
}

void JogoTela::_aoTempos(const std::vector<TempoQuadro>& tempos) {
  if (!_primeiroPlano || _menuAberto) return;
  int fps = _fpsAlvo();
  // Zero means no cap, so the display's rate sets the raster budget, with 60 as the fallback.
  if (fps == 0) {
    const std::optional<double> hz = hzDesktopNaVista(this);
    fps = hz ? static_cast<int>(std::lround(*hz)) : 60;
    if (fps <= 0) fps = 60;
  }
  for (const TempoQuadro& t : tempos) {
    _metricas.vsync(t.vsyncInicio);
    // Runs from the tick to the end of the last paint, idle gaps included. A 120 ms frame counts
    // as both slow and stalled.
    const std::int64_t total = t.rasterFim - t.vsyncInicio;
    _quadros += 1;
    _buildUs += t.buildFim - t.buildInicio;
    _rasterUs += t.rasterFim - t.rasterInicio;
    if (_qualidadeAuto && _qualidade > 0) _orcamento.registrarRaster(t.rasterFim - t.rasterInicio, fps);
    if (total > kLentoUs) _lentos += 1;
    if (total > kTravadaUs) _travadas += 1;
    _piorUs = std::max(_piorUs, total);
  }
}

Json JogoTela::_mapaTelemetria() const {
  // The wall clock can be set back during a match, so a negative duration becomes zero and the
  // average below avoids the division.
  const qint64 duracao = std::max<qint64>(0, _inicio.secsTo(QDateTime::currentDateTimeUtc()));
  const double quadros = static_cast<double>(_quadros);
  const double fpsMedio = duracao > 0 ? std::clamp(quadros / static_cast<double>(duracao), 0.0, 240.0) : 0.0;
  const GraphicsDevice aparelho = aparelhoGraficos({.desktop = true, .vista = this});
  Json rede = Json::object();
  if (estado.rede.pingMs) rede["ping_ms"] = *estado.rede.pingMs;
  else rede["ping_ms"] = nullptr;
  rede["perda"] = estado.rede.perda();
  rede["jitter_ms"] = estado.rede.jitterMs;
  Json m = Json::object();
  m["partida_id"] = partidaId.toStdString();
  m["online"] = online;
  m["arena"] = estado.arena.id;
  m["duracao_s"] = duracao;
  m["quadros"] = _quadros;
  m["fps_medio"] = static_cast<std::int64_t>(std::lround(fpsMedio));
  m["lentos"] = _lentos;
  m["travadas"] = _travadas;
  m["pior_ms"] = static_cast<std::int64_t>(std::llround(static_cast<double>(_piorUs) / 1000.0));
  // Microseconds per frame, then milliseconds: 1,500,000 over 300 frames gives 5.0.
  m["build_ms"] = quadros > 0 ? static_cast<double>(_buildUs) / quadros / 1000.0 : 0.0;
  m["raster_ms"] = quadros > 0 ? static_cast<double>(_rasterUs) / quadros / 1000.0 : 0.0;
  m["qualidade_ini"] = _qualidadeIni;
  m["qualidade_fim"] = _qualidade;
  m["auto"] = _qualidadeAuto;
  m["fps_alvo"] = _escolhaGraficos.limite(aparelho);
  m["intervalos"] = _metricas.resumo();
  m["rede"] = std::move(rede);
  return m;
}

// Sends at most one summary, and only for a played match with at least 300 counted frames and 20
// s.
void JogoTela::_enviarTelemetria() {
  if (_telemetriaEnviada || !telemetria || observador || _quadros < kQuadrosMinimos) return;
  if (_inicio.secsTo(QDateTime::currentDateTimeUtc()) < kDuracaoMinimaS) return;
  // Set before the summary is built, so a failure in building or sending is swallowed and not
  // retried.
  _telemetriaEnviada = true;
  Json m;
  try {
    m = _mapaTelemetria();
  } catch (...) {
    return;
  }
  try {
    telemetria(m);
  } catch (...) {
  }
}
