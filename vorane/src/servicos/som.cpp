#include "src/servicos/som.hpp"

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
  // Stand-in: no audio output until the sound service is built.
}

void Som::definirOuvinte(Ouvinte o) { ouvinte() = std::move(o); }
