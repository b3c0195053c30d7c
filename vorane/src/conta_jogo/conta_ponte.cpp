#include "src/conta_jogo/conta_ponte.hpp"

#include "src/servicos/login_social.hpp"

std::unique_ptr<FluxoContaJogo> conta_ponte::fluxoContaVorane(Jogo& jogo) {
  // The app's store has no plain-file fallback: without a platform store the record lives for
  // this run only.
  return std::make_unique<FluxoContaJogo>(std::make_unique<PonteContaVorane>(jogo), QStringLiteral("vorane"), LoginSocial::provedores(),
                                          std::shared_ptr<Cofre>(Cofre::doApp()));
}
