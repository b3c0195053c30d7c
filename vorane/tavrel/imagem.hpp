// Picture clean-up before a picture is attached: bounded by size and pixels before any decoding,
// decoded straight at the target size (longest side at most 1920, never enlarged) and written
// again as PNG, so that only the pixels leave the device.
#pragma once

#include <QByteArray>

class TavrelImagem {
public:
  static constexpr qint64 maxPixels = 24'000'000;
  static constexpr int maxLado = 1920;
  // PNG bytes; `TavrelFalha` "anexo_invalido" for the bounds, the format error
  // "imagem_invalida" for data the decoder cannot read.
  static QByteArray sanitizarImagem(const QByteArray& bytes);
};
