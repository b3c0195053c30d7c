// The summary tab of the staff console (`abaResumo`, GET /admin/resumo).
#pragma once

#include "src/telas/admin/admin_comum.hpp"

#include <utility>
#include <vector>

namespace admin {

// The boxes of a summary document as label and value, in order: the eight counters present in
// the document ("-" for null), the revenue of 30 days when present and not null ("R$ " and the
// cents as units with two decimals), and always last the average match length ("m:ss").
std::vector<std::pair<QString, QString>> numerosResumo(const Json& documento, const Textos& tx);

}  // namespace admin
