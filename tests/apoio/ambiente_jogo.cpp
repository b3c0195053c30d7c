/*
 * Joins the app state to the API fixture and counts its notifications.
 */
#include "apoio/ambiente_jogo.hpp"

#include <QLocale>

namespace apoio {

// `relogio` is declared before `jogo`, so it is ready as the fallback clock.
AmbienteJogo::AmbienteJogo(const Relogio* relogioJogo, const Relogio& relogioApi)
    : AmbienteApi(relogioApi), jogo(nullptr, api, preferencias, relogioJogo ? *relogioJogo : relogio) {
  jogo.i18n.servico.clear();
  jogo.i18n.localAparelho = [] { return QLocale(QLocale::Portuguese, QLocale::Brazil); };
  QObject::connect(&jogo, &Jogo::mudou, [this] { ++mudancas; });
}

void AmbienteJogo::logar(const Json& estado, const QString& token) {
  api.definirToken(token);
  jogo.estado = estado;
}

}  // namespace apoio
