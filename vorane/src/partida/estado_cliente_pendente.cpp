// Temporary bodies of the hooks that the events and chat parts of `EstadoCliente` define in
// their own files; weak, so the real definitions win. This file goes once those parts exist.
#include "src/partida/estado_cliente.hpp"

__attribute__((weak)) void EstadoCliente::_eventos(const Json&) {}
__attribute__((weak)) void EstadoCliente::_evento(const Json&) {}
__attribute__((weak)) void EstadoCliente::_chat(const Json&) {}
__attribute__((weak)) void EstadoCliente::_esquecerMinhaMorte() {}
__attribute__((weak)) void EstadoCliente::_expirarEventos() {}
__attribute__((weak)) void EstadoCliente::_limparEventos() {}
