// Stand-in of the sound service: see som.hpp.
#include "src/servicos/som.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {
Som::Ouvinte& ouvinte() {
  static Som::Ouvinte o;
  return o;
}
}  // namespace

void Som::toque() { efeito(QStringLiteral("sfx_clique.ogg"), 0.45); }
void Som::erro() { efeito(QStringLiteral("j7_erro.ogg"), 0.45); }

void Som::efeito(const QString& arquivo, double volume) {
  if (ouvinte()) ouvinte()(arquivo, volume);
}

void Som::definirOuvinte(Ouvinte o) { ouvinte() = std::move(o); }

void Som::volume(double v) {
  if (!std::isfinite(v)) return;
  volumeMusica = std::clamp(v, 0.0, 1.0);
}

QCoro::Task<> Som::atualizarMusica(bool, std::optional<bool> emPrimeiroPlano) {
  if (emPrimeiroPlano) _primeiroPlano = *emPrimeiroPlano;
  co_return;
}

void Som::carta() { efeito(QStringLiteral("sfx_ouro.ogg"), 1.0); }
void Som::achou() { efeito(QStringLiteral("sfx_alerta.ogg"), 1.0); }

QCoro::Task<> Som::pausarMusica() {
  ++_pausas;
  co_return;
}
