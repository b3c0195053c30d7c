/*
 * Rebuilds a picture as a new PNG in one pass: byte limit, size from the header, scaled decoding,
 * copy of the pixels, encoding, and the byte limit again on the result. Data that cannot be
 * decoded raises the format error; a broken bound or a failed encoding raises "anexo_invalido".
 */
#include "tavrel/imagem.hpp"

#include "tavrel/modelos.hpp"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

#include <algorithm>
#include <cmath>

QByteArray TavrelImagem::sanitizarImagem(const QByteArray& bytes) {
  if (bytes.isEmpty() || bytes.size() > TavrelAnexo::limite) throw TavrelFalha(QStringLiteral("anexo_invalido"));
  QByteArray png;
  {
    QBuffer entrada;
    entrada.setData(bytes);
    entrada.open(QIODevice::ReadOnly);
    QImageReader leitor(&entrada);
    // Orientation tags and other metadata are not applied: only the stored pixels are kept.
    leitor.setAutoTransform(false);
    const QSize tamanho = leitor.size();  // from the header only
    if (!tamanho.isValid()) {
      // Separates data no decoder recognises from a readable picture whose header gives no size.
      if (!leitor.canRead()) throw ErroFormatoTavrel(QStringLiteral("imagem_invalida"));
      throw TavrelFalha(QStringLiteral("anexo_invalido"));
    }
    const qint64 w = tamanho.width(), h = tamanho.height();
    // Multiplied in 64 bits, so large header values cannot overflow. 8000 × 3000 is exactly the
    // limit and passes.
    if (w <= 0 || h <= 0 || w * h > maxPixels) throw TavrelFalha(QStringLiteral("anexo_invalido"));
    const qint64 maior = std::max(w, h);
    const double s = maior <= maxLado ? 1.0 : double(maxLado) / double(maior);
    // 4000 × 3000 gives s = 0.48 and 1920 × 1440. The lower bound matters for thin pictures: 10000
    // × 1 would round to a height of 0 and is kept at 1.
    const int alvoW = int(std::clamp<qint64>(std::llround(double(w) * s), 1, maxLado));
    const int alvoH = int(std::clamp<qint64>(std::llround(double(h) * s), 1, maxLado));
    if (alvoW != w || alvoH != h) leitor.setScaledSize(QSize(alvoW, alvoH));
    QImage quadro = leitor.read();  // the first frame
    if (quadro.isNull()) throw ErroFormatoTavrel(QStringLiteral("imagem_invalida"));
    // Covers a decoder that does not honour the requested scaled size.
    if (quadro.size() != QSize(alvoW, alvoH))
      quadro = quadro.scaled(alvoW, alvoH, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // A fresh image holding only the pixels: no text keys, comments or colour profile of the
    // original reach the PNG writer.
    const QImage origem = quadro.convertToFormat(quadro.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    quadro = QImage();
    QImage limpa(origem.size(), origem.format());
    for (int y = 0; y < origem.height(); ++y)
      std::copy_n(origem.constScanLine(y), origem.bytesPerLine(), limpa.scanLine(y));
    QBuffer saida(&png);
    saida.open(QIODevice::WriteOnly);
    QImageWriter escritor(&saida, "png");
    // A failed write leaves the result empty, which the check after the block turns into the
    // error.
    if (!escritor.write(limpa)) png.clear();
  }
  if (png.isEmpty() || png.size() > TavrelAnexo::limite) throw TavrelFalha(QStringLiteral("anexo_invalido"));
  return png;
}
