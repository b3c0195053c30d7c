// The usual fixture of an app test: a fake game server, in-memory preferences and secure
// storage, and an `Api` pointed at the server (token none, device id "" until `carregar`).
//
//   apoio::AmbienteApi amb;
//   amb.servidor.responder("GET", "/estado", apoio::Resposta::json(200, {{"ok", true}}));
//   Json estado = apoio::executar(amb.api.get("/estado"));
#pragma once

#include "apoio/cofre_falso.hpp"
#include "apoio/servidor_falso.hpp"
#include "src/api.hpp"
#include "src/servicos/preferencias.hpp"

namespace apoio {

struct AmbienteApi {
  explicit AmbienteApi(const Relogio& relogio = Relogio::sistema());

  ServidorFalso servidor;
  PreferenciasMemoria preferencias;
  CofreFalso cofre;
  Api api;
};

}  // namespace apoio
