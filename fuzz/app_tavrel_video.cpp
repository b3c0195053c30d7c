// An attached clip through the box-tree check, two ways chosen by the first byte:
//
// - even: the bytes as they are; the check accepts them as MP4/QuickTime or refuses them with
//   its own format error, and never reads outside the bytes or overflows;
// - odd: the bytes are the choices of a builder that writes a whole box tree (ftyp, mdat, moov
//   with its tracks, time tables, composition offsets and edit lists) whose numbers are the
//   consistent ones unless a choice bends one. Random bytes almost never get past the first box
//   headers; built trees reach the time, composition and edit-list rules. A tree built without a
//   bent number is a valid clip and must be accepted.
#include "app_comum.hpp"

#include "tavrel/midia_video.hpp"
#include "tavrel/modelos.hpp"

#include <QtEndian>

#include <algorithm>
#include <vector>

namespace {

// The builder's choices, read from the input; past its end every choice is 0.
class Escolhas {
public:
  Escolhas(const uint8_t* d, size_t n) : _d(d), _n(n) {}
  quint8 u8() { return _i < _n ? _d[_i++] : 0; }
  quint32 u16() { return (quint32(u8()) << 8) | u8(); }
  quint32 u32() { return (u16() << 16) | u16(); }
  int ate(int n) { return u8() % n; }  // 0 .. n-1
  bool talvez() { return u8() & 1; }
  // The consistent value most of the time; else a small step from it or any number. Bending
  // makes the tree one the check may refuse.
  quint64 valor(quint64 certo) {
    const quint8 b = u8();
    if (b < 224) return certo;
    exato = false;
    if (b < 240) return certo + quint64(qint64(b) - 232);
    return b < 248 ? u32() : (quint64(u32()) << 32) | u32();
  }
  bool exato = true;

private:
  const uint8_t* _d;
  size_t _n;
  size_t _i = 0;
};

void por32(QByteArray& b, quint64 v) {
  char c[4];
  qToBigEndian(quint32(v), c);
  b.append(c, 4);
}
void por16(QByteArray& b, quint32 v) {
  char c[2];
  qToBigEndian(quint16(v), c);
  b.append(c, 2);
}
void por64(QByteArray& b, quint64 v) {
  por32(b, v >> 32);
  por32(b, v & 0xFFFFFFFFu);
}

// A box: its size (short, or the 64-bit form when asked), its type and its payload.
QByteArray caixa(const char* tipo, const QByteArray& corpo, bool longa = false) {
  QByteArray b;
  if (longa) {
    por32(b, 1);
    b.append(tipo, 4);
    por64(b, quint64(corpo.size()) + 16);
  } else {
    por32(b, quint64(corpo.size()) + 8);
    b.append(tipo, 4);
  }
  return b + corpo;
}

// The version byte and the three flag bytes.
QByteArray cheia(int versao, quint32 flags = 0) {
  QByteArray b;
  por32(b, (quint32(versao) << 24) | (flags & 0x00FFFFFFu));
  return b;
}

// A time header (mvhd or mdhd) with its scale and duration.
QByteArray tempo(const char* tipo, Escolhas& e, quint64 escala, quint64 duracao, bool filme) {
  const int v = e.talvez() ? 1 : 0;
  QByteArray b = cheia(v, quint32(e.valor(0)));
  if (v == 0) {
    por32(b, 0);
    por32(b, 0);
    por32(b, e.valor(escala));
    por32(b, e.valor(duracao));
  } else {
    por64(b, 0);
    por64(b, 0);
    por32(b, e.valor(escala));
    por64(b, e.valor(duracao));
  }
  const qsizetype minimo = filme ? (v == 0 ? 100 : 112) : (v == 0 ? 24 : 36);
  b.append(QByteArray(std::max<qsizetype>(0, minimo - b.size()), '\0'));
  return caixa(tipo, b);
}

struct Trilha {
  QByteArray caixa;
  quint64 duracao = 0;  // in the movie's scale
};

Trilha trilha(Escolhas& e, quint64 T, bool video) {
  // The time table: a few runs of samples, the media scale large enough for at most 60 s.
  std::vector<std::pair<quint32, quint32>> corridas(1 + e.ate(4));
  quint64 m = 0, amostras = 0;
  for (auto& [c, delta] : corridas) {
    c = 1 + e.u8();
    delta = 1 + e.u16();
    m += quint64(c) * delta;
    amostras += c;
  }
  const quint64 t = std::max<quint64>(1 + e.u32() % 100000, m / 60 + 1);
  QByteArray stts = cheia(0);
  por32(stts, e.valor(corridas.size()));
  for (const auto& [c, delta] : corridas) {
    por32(stts, e.valor(c));
    por32(stts, e.valor(delta));
  }
  QByteArray tabela = caixa("stts", stts);

  // Composition offsets over every sample, with their largest offset.
  qint64 O = 0;
  if (e.talvez()) {
    const int v = e.talvez() ? 1 : 0;
    const quint64 partes = std::min<quint64>(1 + e.ate(3), amostras);
    QByteArray ctts = cheia(v);
    por32(ctts, e.valor(partes));
    quint64 restam = amostras;
    for (quint64 i = 0; i < partes; ++i) {
      const quint64 g = i + 1 == partes ? restam : 1;
      restam -= g;
      const qint64 f = v == 0 ? qint64(e.u16()) : qint64(qint16(e.u16()));
      if (quint64(f < 0 ? -f : f) > 60 * t) e.exato = false;  // an offset past the clip's 60 s
      O = std::max(O, f);
      por32(ctts, e.valor(g));
      por32(ctts, e.valor(quint32(f)));
    }
    tabela += caixa("ctts", ctts);
  }
  if (e.talvez()) tabela += caixa("stsd", QByteArray(8 + e.ate(16), '\0'));

  QByteArray hdlr = cheia(0);
  por32(hdlr, 0);
  const char* tipos[] = {"vide", "soun", "text"};  // the check takes picture and sound tracks only
  const int manipulador = video ? 0 : e.ate(3);
  if (manipulador == 2) e.exato = false;
  hdlr.append(tipos[manipulador], 4);
  hdlr.append(QByteArray(12, '\0'));
  const QByteArray midia = tempo("mdhd", e, t, m, false) + caixa("hdlr", hdlr) +
                           caixa("minf", caixa("stbl", tabela, e.u8() > 240));

  // The track's duration in the movie's scale: within one media tick of the media's.
  const quint64 d = std::max<quint64>(1, (m * T) / t);
  if (d * t > m * T + t) e.exato = false;  // rounded up to 1: not within a tick
  const int vt = e.talvez() ? 1 : 0;
  QByteArray tkhd = cheia(vt, 3);
  if (vt == 0) {
    por32(tkhd, 0), por32(tkhd, 0), por32(tkhd, 1), por32(tkhd, 0);
    por32(tkhd, e.valor(d));
  } else {
    por64(tkhd, 0), por64(tkhd, 0), por32(tkhd, 1), por32(tkhd, 0);
    por64(tkhd, e.valor(d));
  }
  tkhd.append(QByteArray((vt == 0 ? 84 : 96) - tkhd.size(), '\0'));

  QByteArray partes = caixa("tkhd", tkhd);
  if (e.talvez()) {
    // Edits covering the track: empty edits first, the media from its start last.
    const int k = 1 + e.ate(3);
    const int v = e.talvez() ? 1 : 0;
    QByteArray elst = cheia(v);
    por32(elst, e.valor(quint64(k)));
    quint64 resta = d;
    for (int i = 0; i < k; ++i) {
      const bool ultima = i + 1 == k;
      const quint64 s = ultima || resta <= 1 ? resta : 1 + e.u32() % (resta - 1);
      resta -= s;
      if (s == 0) e.exato = false;
      const qint64 r = ultima ? 0 : -1;
      if (v == 0) {
        por32(elst, e.valor(s));
        por32(elst, e.valor(quint32(qint32(r))));
      } else {
        por64(elst, e.valor(s));
        por64(elst, e.valor(quint64(r)));
      }
      por16(elst, quint32(e.valor(1)));
      por16(elst, quint32(e.valor(0)));
    }
    partes += caixa("edts", caixa("elst", elst));
  }
  partes += caixa("mdia", midia);
  (void)O;
  return {caixa("trak", partes), d};
}

QByteArray construir(Escolhas& e) {
  static const char* marcas[] = {"isom", "iso2", "mp41", "mp42", "avc1", "M4V ", "qt  ", "iso6"};
  QByteArray ftyp;
  if (e.ate(8) == 7) {
    e.exato = false;
    por32(ftyp, e.u32());
  } else {
    ftyp.append(marcas[e.ate(8)], 4);
  }
  por32(ftyp, 0);
  ftyp.append("isom", 4);

  const quint64 T = 1 + e.u32() % 100000;
  const int n = 1 + e.ate(3);
  QByteArray trilhas;
  quint64 D = 1;
  for (int i = 0; i < n; ++i) {
    const Trilha tr = trilha(e, T, i == 0);
    trilhas += tr.caixa;
    D = std::max(D, tr.duracao);
  }
  if (D > 60 * T) e.exato = false;
  const QByteArray moov = caixa("moov", tempo("mvhd", e, T, D, true) + trilhas, e.u8() > 240);
  const QByteArray mdat = caixa("mdat", QByteArray(1 + e.ate(64), '\x5A'));
  QByteArray arquivo = caixa("ftyp", ftyp);
  switch (e.ate(4)) {
    case 0: arquivo += mdat + moov; break;
    case 1: arquivo += moov + mdat; break;
    case 2: arquivo += caixa("free", QByteArray(e.ate(32), '\0')) + moov + mdat; break;
    default:
      // A box the check refuses, or one it skips.
      if (e.talvez()) {
        e.exato = false;
        arquivo += moov + mdat + caixa("moof", QByteArray(8, '\0'));
      } else {
        arquivo += moov + mdat + caixa("uuid", QByteArray(16, '\x01'));
      }
  }
  return arquivo;
}

// The check's answer: the MIME type, or none for its format error (any other code breaks a rule).
std::optional<QString> validar(const QByteArray& bytes, const char* extensao) {
  try {
    const QString mime = TavrelVideo::validar(bytes, QString::fromLatin1(extensao));
    fuzz_app::exigir(mime == QLatin1String("video/mp4") || mime == QLatin1String("video/quicktime"), "tipo desconhecido");
    fuzz_app::exigir(bytes.size() >= 1 && bytes.size() <= TavrelAnexo::limite, "tamanho fora dos limites aceito");
    return mime;
  } catch (const ErroFormatoTavrel& e) {
    fuzz_app::exigir(e.codigo == QLatin1String("video_invalido") || e.codigo == QLatin1String("anexo_invalido"), "código inesperado");
    return std::nullopt;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho) {
  if (tamanho > 0 && (dados[0] & 1)) {
    Escolhas e(dados + 1, tamanho - 1);
    const QByteArray arquivo = construir(e);
    const bool aceito = validar(arquivo, "mp4").has_value();
    if (e.exato) fuzz_app::exigir(aceito, "clipe válido recusado");
    return 0;
  }
  const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(dados), static_cast<qsizetype>(tamanho));
  for (const char* extensao : {"mp4", "mov"}) validar(bytes, extensao);
  return 0;
}
