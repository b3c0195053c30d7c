/*
 * Looks the URL launcher up on each call and passes its answer on; an exception reaches the
 * awaiting caller.
 */
#include "zorq_marcas/abrir_link.hpp"

#include "src/plataforma/registro.hpp"
#include "src/plataforma/url.hpp"

QCoro::Task<bool> abrirLinkRodape(QUrl uri) {
  auto* lancador = plataforma::obter<plataforma::LancadorUrl>();
  if (!lancador) co_return false;
  const bool aberto = co_await lancador->abrirNoNavegador(std::move(uri));
  co_return aberto;
}
