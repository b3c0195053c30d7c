// The match screen's camera: scale from the design size, user zoom, pans, minimap look,
// recentring, the shake and the zoom pulse of the own ultimate.
#include "src/partida/tela/jogo_tela.hpp"

#include "ui/kit/animacoes.hpp"

#include <algorithm>
#include <cmath>

namespace {

// Keeps the camera centre in arena units and converts screen movement through _escala, which
// combines the window's fit to the design size with the user's zoom. A change to _zoom must be
// followed by _atualizarEscala, or later pans would use the old scale. Pans and pinches set
// _cameraLivre, and recentring clears it. The shake and ultimate pulse are computed from the
// state's clock and leave the camera fields alone.
constexpr double kLarguraProjeto = 1600, kAlturaProjeto = 740;
constexpr double kZoomMin = 0.85, kZoomMax = 1.25;
constexpr double kDuracaoUlt = 1.1;

}  // namespace

void JogoTela::_atualizarEscala() {
  _tamanho = size();
  // A size that is not positive and finite shows nothing and keeps the last scale.
  if (!(_tamanho.width() > 0 && _tamanho.height() > 0 && std::isfinite(_tamanho.width()) && std::isfinite(_tamanho.height())))
    return;
  // The smaller ratio wins: 1920 × 1080 gives min(1.2, 1.46) = 1.2 at zoom 1.
  _escala = std::min(_tamanho.width() / kLarguraProjeto, _tamanho.height() / kAlturaProjeto) * _zoom;
}

QSizeF JogoTela::meiaVistaMaisLarga(QSizeF tamanho) {
  if (!(tamanho.width() > 0 && tamanho.height() > 0 && std::isfinite(tamanho.width()) && std::isfinite(tamanho.height())))
    return {};
  // The smallest zoom shows the most arena: 1600 × 740 gives half extents of about 941 × 435.
  const double escala = std::min(tamanho.width() / kLarguraProjeto, tamanho.height() / kAlturaProjeto) * kZoomMin;
  return {tamanho.width() / escala / 2, tamanho.height() / escala / 2};
}

void JogoTela::_moverCamera(int ponteiros, QPointF deltaFocal, double escalaGesto) {
  if (ponteiros != 2 || estado.pausaVisual()) {
    _pinca = false;
    return;
  }
  // The first two-pointer event only records the starting scale, so the view does not jump.
  if (!_pinca) {
    _pinca = true;
    _escalaPinca = escalaGesto;
    return;
  }
  _cameraLivre = true;
  if (_escala > 0) {
    _camX = std::clamp(_camX - deltaFocal.x() / _escala, 0.0, estado.arena.largura);
    _camY = std::clamp(_camY - deltaFocal.y() / _escala, 0.0, estado.arena.altura);
  }
  // Only the change since the last event counts: going from 1.0 to 1.1 multiplies the zoom by 1.1.
  if (_escalaPinca > 0) _zoom = std::clamp(_zoom * escalaGesto / _escalaPinca, kZoomMin, kZoomMax);
  _escalaPinca = escalaGesto;
  _atualizarEscala();
  _reconstruir();
}

void JogoTela::_panDesktop(QPointF delta) {
  if (_escala <= 0 || delta.isNull()) return;
  _cameraLivre = true;
  _camX = std::clamp(_camX + delta.x() / _escala, 0.0, estado.arena.largura);
  _camY = std::clamp(_camY + delta.y() / _escala, 0.0, estado.arena.altura);
}

void JogoTela::_zoomRoda(double deltaY) {
  _zoom = std::clamp(_zoom - deltaY / 650, kZoomMin, kZoomMax);
  _atualizarEscala();
  _reconstruir();
}

void JogoTela::_olharMapa(QPointF p, double largura, double altura) {
  _olhandoMapa = true;
  if (largura > 0) _camX = std::clamp(p.x() / largura * estado.arena.largura, 0.0, estado.arena.largura);
  if (altura > 0) _camY = std::clamp(p.y() / altura * estado.arena.altura, 0.0, estado.arena.altura);
}

void JogoTela::_centralizarCamera() {
  _cameraLivre = false;
  _pinca = false;
  _zoom = 1;
  _cameraPronta = false;
  _atualizarEscala();
  _reconstruir();
}

V2 JogoTela::_tremor() const {
  const double t = estado.relogio;
  const double a = _tremorAte - t;
  if (a <= 0 || !cfg().tr || animacoes::desligadas()) return {};
  // The amplitude falls linearly with the time left: 14 at 0.45 s, 7 at 0.225 s.
  const double amp = a * 14 / 0.45;
  return {std::sin(71 * t) * amp, std::cos(53 * t) * amp * 0.6};
}

double JogoTela::_ultK() const {
  const double x = _ultAte - estado.relogio;
  if (x <= 0) return 0;
  const double p = 1 - x / kDuracaoUlt;
  // Rises to 1 over the first 18% (about 0.2 s of 1.1 s), then falls linearly to 0.
  if (p < 0.18) return p / 0.18;
  return std::clamp(1 - (p - 0.18) / 0.82, 0.0, 1.0);
}

double JogoTela::_escalaUltAgora() const { return animacoes::desligadas() ? 1 : 1 + 0.09 * _ultK(); }
