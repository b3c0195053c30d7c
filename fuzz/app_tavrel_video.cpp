// Arbitrary bytes as an attached clip: the box-tree check either accepts it as MP4/QuickTime or
// refuses it with its own format error; it never reads outside the bytes or overflows.
#include "app_comum.hpp"

#include "tavrel/midia_video.hpp"
#include "tavrel/modelos.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho) {
  const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(dados), static_cast<qsizetype>(tamanho));
  for (const char* extensao : {"mp4", "mov"}) {
    try {
      const QString mime = TavrelVideo::validar(bytes, QString::fromLatin1(extensao));
      fuzz_app::exigir(mime == QLatin1String("video/mp4") || mime == QLatin1String("video/quicktime"), "tipo desconhecido");
      fuzz_app::exigir(tamanho >= 1 && tamanho <= size_t(TavrelAnexo::limite), "tamanho fora dos limites aceito");
    } catch (const ErroFormatoTavrel& e) {
      fuzz_app::exigir(e.codigo == QLatin1String("video_invalido") || e.codigo == QLatin1String("anexo_invalido"), "código inesperado");
    }
  }
  return 0;
}
