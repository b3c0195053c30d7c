// The usual fixture of a test of the app state or of a screen built over it: the fake game
// server, in-memory stores, an `Api` pointed at the server and one `Jogo` over them. The
// language service is off (no background request at start) and the device speaks Portuguese;
// the app state's own waits and timers run on a fast clock unless the test gives its own.
//
//   apoio::AmbienteJogo amb;
//   amb.servidor.responder("GET", "/estado", apoio::Resposta::json(200, {{"perfil", {{"id", "j1"}}}}));
//   apoio::executar(amb.cofre.gravar("vq_token", "tk"));   // a stored session
//   apoio::executar(amb.jogo.iniciar());
//   EXPECT_TRUE(amb.jogo.logado());
#pragma once

#include "apoio/ambiente_api.hpp"
#include "apoio/relogio_acelerado.hpp"
#include "src/estado/jogo.hpp"

namespace apoio {

struct AmbienteJogo : AmbienteApi {
  // `relogioJogo` (when given) and `relogioApi` must outlive the fixture; the Api's time
  // limits are measured on `relogioApi`.
  explicit AmbienteJogo(const Relogio* relogioJogo = nullptr, const Relogio& relogioApi = Relogio::sistema());

  RelogioAcelerado relogio{1000};
  Jogo jogo;
  int mudancas = 0;  // notifications of `jogo`

  // A signed-in player without any request: the token (not stored) and the document.
  void logar(const Json& estado, const QString& token = QStringLiteral("tk"));
};

}  // namespace apoio
