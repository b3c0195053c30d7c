// Arbitrary bytes as an answer of the game API: the first two bytes give the status (0..599),
// the rest is the body. The body is read as an object ({} for anything else) and mapped to its
// error or success: an error keeps the status, has a code, and prints; a success is below 400.
#include "app_comum.hpp"

#include "src/api.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho) {
  if (tamanho < 2) return 0;
  const int status = ((dados[0] << 8) | dados[1]) % 600;
  const QByteArray bruto(reinterpret_cast<const char*>(dados + 2), static_cast<qsizetype>(tamanho - 2));
  const Json corpo = Api::lerCorpo(bruto);
  fuzz_app::exigir(corpo.is_object(), "corpo que não é objeto");
  const std::optional<ApiErro> erro = Api::erroDaResposta(status, corpo);
  if (!erro) {
    fuzz_app::exigir(status > 0 && status < 400, "sucesso com status de erro");
    return 0;
  }
  fuzz_app::exigir(erro->status == status, "erro com outro status");
  fuzz_app::exigir(!erro->codigo.isEmpty() || corpo.contains("codigo") || corpo.contains("code") ||
                       corpo.contains("error") || corpo.contains("status"),
                   "erro sem código");
  fuzz_app::exigir(erro->corpo.is_object(), "erro sem corpo objeto");
  (void)erro->texto();
  (void)std::string(erro->what());
  return 0;
}
