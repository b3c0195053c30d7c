// Arbitrary bytes as the updater's manifest and as the news document. The manifest is read and
// checked as a check reads it: accepted or refused with its reason, nothing else. The news
// document goes through the entries' reader, the choice of the entries to announce and the card
// each entry is drawn with (built and painted offscreen). Nothing may crash or grow without bound.
#include "app_ambiente_telas.hpp"

#include "src/servicos/atualizador.hpp"
#include "src/servicos/novidades.hpp"
#include "src/telas/lobby/novidades_tela.hpp"

#include <stdexcept>

namespace {

constexpr std::size_t kCartoesPintados = 3;

void novidades(const Json& doc) {
  std::vector<Json> entradas;
  try {
    entradas = Novidades::_versoes(doc);
  } catch (const std::invalid_argument&) {
    return;
  }
  fuzz_app::exigir(entradas.size() <= 500, "novidades sem limite");
  const auto aviso = Novidades::_paraAviso(entradas, QStringLiteral("1.0.0"), QStringLiteral("9.9.9"));
  fuzz_app::exigir(aviso.size() <= static_cast<std::size_t>(Novidades::maximoAviso), "aviso com mais entradas que o máximo");
  for (std::size_t i = 0; i < entradas.size() && i < kCartoesPintados; ++i) {
    const Json e = fuzz_app::semFotos(entradas[i]);
    (void)novidades_tela::legenda(e);
    (void)Novidades::textos(e, QStringLiteral("en"));
    fuzz_app::pintar(new CartaoNovidade(e, i % 2 ? QStringLiteral("en") : QStringLiteral("pt"), i % 2 == 0), {420, 560});
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho) {
  fuzz_app::ambiente();
  const QByteArray bytes(reinterpret_cast<const char*>(dados), static_cast<qsizetype>(tamanho));
  if (const auto recusa = Atualizador::_conferirManifesto(bytes)) fuzz_app::exigir(!recusa->isEmpty(), "recusa sem motivo");
  const Json doc = fuzz_app::json(dados, tamanho);
  if (!doc.is_discarded()) novidades(doc);
  return 0;
}
