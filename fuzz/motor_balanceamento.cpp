// Any JSON text read as a balance document: never throws, and the normalised form reads
// back to an equal value with identical text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "balanceamento.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho) {
  const Json doc = Json::parse(dados, dados + tamanho, nullptr, false);
  if (doc.is_discarded()) return 0;
  const Balanceamento b = Balanceamento::deJson(doc);
  const Json normal = b.paraJson();
  const Balanceamento volta = Balanceamento::deJson(normal);
  if (!(volta == b) || volta.paraJson().dump() != normal.dump()) std::abort();
  return 0;
}
