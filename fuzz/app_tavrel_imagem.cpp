// An attached picture through the clean-up, which bounds the bytes and the header's size before
// any decoding, decodes at the target size and writes only the pixels again as PNG. The decoders
// are Qt's (not instrumented: the fuzzer cannot see inside them), so the target aims at the
// clean-up's own rules, choosing by the first byte what the rest of the input is:
//
// - 0 (and any input of one byte or less): the bytes as they are;
// - 1: a PPM picture whose header's size comes from the input (zero, tiny, wide past 1920,
//      above the pixel bound) and whose pixels are the rest of the input, short or complete;
// - 2: a PNG written from a small picture of the input's pixels carrying a text comment, a
//      colour profile and a resolution, none of which may reach the output.
//
// Every answer is a PNG of at most 1920 pixels a side, or the bounds' failure "anexo_invalido",
// or the decoder's format error "imagem_invalida". A picture whose size is known comes out at
// the clean-up's size: the longest side at most 1920, never enlarged, the aspect kept to the
// pixel; and the output's PNG chunks are only those that carry pixels.
#include "app_comum.hpp"

#include "tavrel/imagem.hpp"
#include "tavrel/modelos.hpp"

#include <QBuffer>
#include <QColorSpace>
#include <QImage>
#include <QImageWriter>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

const QByteArray kSegredo = "segredo-do-anexo";

// The size the clean-up gives a picture of w x h.
QSize tamanhoEsperado(qint64 w, qint64 h) {
  const qint64 maior = std::max(w, h);
  const double s = maior <= TavrelImagem::maxLado ? 1.0 : double(TavrelImagem::maxLado) / double(maior);
  return {int(std::clamp<qint64>(std::llround(double(w) * s), 1, TavrelImagem::maxLado)),
          int(std::clamp<qint64>(std::llround(double(h) * s), 1, TavrelImagem::maxLado))};
}

// The chunk types of a PNG, in order; none when the bytes are not a whole PNG.
std::optional<QByteArrayList> pedacosPng(const QByteArray& png) {
  static const QByteArray assinatura("\x89PNG\r\n\x1a\n", 8);
  if (!png.startsWith(assinatura)) return std::nullopt;
  QByteArrayList tipos;
  qsizetype p = 8;
  while (p + 12 <= png.size()) {
    const quint32 n = qFromBigEndian<quint32>(png.constData() + p);
    if (n > quint32(png.size() - p - 12)) return std::nullopt;
    tipos << png.mid(p + 4, 4);
    p += 12 + qsizetype(n);
  }
  if (p != png.size() || tipos.isEmpty() || tipos.last() != "IEND") return std::nullopt;
  return tipos;
}

// A PPM picture: the size from the input, then as many of the input's bytes as pixels.
QByteArray ppm(const uint8_t* d, size_t n, qint64& w, qint64& h) {
  const auto u16 = [&](size_t i) { return i + 1 < n ? (qint64(d[i]) << 8) | d[i + 1] : 0; };
  switch (n > 0 ? d[0] % 4 : 0) {
    case 0: w = u16(1) % 64, h = u16(3) % 64; break;                          // small, zero included
    case 1: w = 1921 + u16(1) % 4000, h = 1 + u16(3) % 8; break;              // wide: scaled down
    case 2: w = 1 + u16(1) % 8, h = 1921 + u16(3) % 4000; break;              // tall: scaled down
    default: w = 5000 + u16(1) * 8, h = 4801 + u16(3) * 8; break;             // above the pixel bound
  }
  QByteArray b = "P6\n" + QByteArray::number(w) + ' ' + QByteArray::number(h) + "\n255\n";
  const size_t pixels = n > 5 ? n - 5 : 0;
  b.append(reinterpret_cast<const char*>(d + std::min<size_t>(n, 5)), qsizetype(std::min<size_t>(pixels, size_t(w * h * 3))));
  return b;
}

// A PNG of a small picture of the input's pixels, with metadata that the clean-up must drop.
QByteArray pngComMetadados(const uint8_t* d, size_t n, qint64& w, qint64& h) {
  w = 1 + (n > 0 ? d[0] % 32 : 0);
  h = 1 + (n > 1 ? d[1] % 32 : 0);
  const bool alfa = n > 2 && (d[2] & 1);
  QImage img(int(w), int(h), alfa ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const size_t i = 3 + size_t(y * img.width() + x) * 4;
      img.setPixel(x, y, qRgba(i < n ? d[i] : 0, i + 1 < n ? d[i + 1] : 0, i + 2 < n ? d[i + 2] : 0, alfa && i + 3 < n ? d[i + 3] : 255));
    }
  img.setText(QStringLiteral("Comment"), QString::fromLatin1(kSegredo));
  img.setColorSpace(QColorSpace(n > 2 && (d[2] & 2) ? QColorSpace::DisplayP3 : QColorSpace::AdobeRgb));
  img.setDotsPerMeterX(1234);
  img.setDotsPerMeterY(4321);
  QByteArray png;
  QBuffer saida(&png);
  saida.open(QIODevice::WriteOnly);
  QImageWriter(&saida, "png").write(img);
  return png;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho) {
  fuzz_app::iniciarQt();
  const int modo = tamanho > 1 ? dados[0] % 3 : 0;
  qint64 w = 0, h = 0;
  QByteArray bytes;
  if (modo == 1) bytes = ppm(dados + 1, tamanho - 1, w, h);
  else if (modo == 2) bytes = pngComMetadados(dados + 1, tamanho - 1, w, h);
  else bytes = QByteArray(reinterpret_cast<const char*>(dados), static_cast<qsizetype>(tamanho));

  try {
    const QByteArray png = TavrelImagem::sanitizarImagem(bytes);
    QImage lida;
    fuzz_app::exigir(lida.loadFromData(png, "PNG"), "saída que não é PNG");
    fuzz_app::exigir(lida.width() >= 1 && lida.width() <= 1920 && lida.height() >= 1 && lida.height() <= 1920, "saída grande demais");
    const auto pedacos = pedacosPng(png);
    fuzz_app::exigir(pedacos.has_value(), "saída que não é um PNG inteiro");
    for (const QByteArray& t : *pedacos)
      fuzz_app::exigir(t == "IHDR" || t == "PLTE" || t == "tRNS" || t == "pHYs" || t == "IDAT" || t == "IEND",
                       "metadados na saída");
    fuzz_app::exigir(!png.contains(kSegredo), "texto do original na saída");
    if (modo != 0) {
      fuzz_app::exigir(w * h <= TavrelImagem::maxPixels, "tamanho acima do limite aceito");
      fuzz_app::exigir(lida.size() == tamanhoEsperado(w, h), "tamanho de saída fora da regra");
    }
  } catch (const TavrelFalha& e) {
    fuzz_app::exigir(e.codigo == QLatin1String("anexo_invalido"), "código inesperado");
    if (modo == 2) fuzz_app::falhar("PNG pequeno recusado pelos limites");
  } catch (const ErroFormatoTavrel& e) {
    fuzz_app::exigir(e.codigo == QLatin1String("imagem_invalida"), "código inesperado");
    if (modo == 2) fuzz_app::falhar("PNG válido recusado");
  }
  return 0;
}
