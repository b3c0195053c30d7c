// The lines of the read-only staff lists (audit, orders, staff, recent matches) and the server
// numbers, as the tabs show them; the tabs lay them out as kit rows and number boxes.
#pragma once

#include "src/telas/admin/admin_moldes.hpp"

#include <QString>

#include <utility>
#include <vector>

namespace admin {

// An audit record: "<action> · <target>"; "<when> · <actor or system>[ (<role>)][ · "<reason>"]".
TextosLinha linhaAuditoria(const Textos& tx, const Json& registro);
// An order: "#<id> · <sku>[ · <currency> <amount>]"; "<when> · <name> · <canal>/<provider> ·
// <status> · <class>". The amount is amount_minor in cents with two decimals.
TextosLinha linhaPedido(const Json& pedido);
// A staff member's subtitle: roles joined with ", ", the actions of 7 days, "seen <when>".
QString subtituloMembro(const Textos& tx, const Json& membro);
// A recent match: "<id> · <mode name> · <status> · <humans>H · <m:ss>".
QString linhaPartida(const Textos& tx, const Json& partida);
// At most this many recent matches are listed.
inline constexpr int maximoPartidas = 40;
// The five number boxes of the server document, as label and value.
std::vector<std::pair<QString, QString>> numerosServidor(const Textos& tx, const Json& documento);

}  // namespace admin
