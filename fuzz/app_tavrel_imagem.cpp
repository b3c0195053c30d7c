// Arbitrary bytes as an attached picture: the clean-up gives a PNG of at most 1920 pixels on
// each side, or refuses with the assistant's failure or the decoder's format error.
#include "app_comum.hpp"

#include "tavrel/imagem.hpp"
#include "tavrel/modelos.hpp"

#include <QImage>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho) {
  fuzz_app::iniciarQt();
  const QByteArray bytes(reinterpret_cast<const char*>(dados), static_cast<qsizetype>(tamanho));
  try {
    const QByteArray png = TavrelImagem::sanitizarImagem(bytes);
    QImage lida;
    fuzz_app::exigir(lida.loadFromData(png, "PNG"), "saída que não é PNG");
    fuzz_app::exigir(lida.width() >= 1 && lida.width() <= 1920 && lida.height() >= 1 && lida.height() <= 1920, "saída grande demais");
  } catch (const TavrelFalha& e) {
    fuzz_app::exigir(e.codigo == QLatin1String("anexo_invalido"), "código inesperado");
  } catch (const ErroFormatoTavrel& e) {
    fuzz_app::exigir(e.codigo == QLatin1String("imagem_invalida"), "código inesperado");
  }
  return 0;
}
