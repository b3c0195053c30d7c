// Hand-built MP4/QuickTime box trees for the clip checks: a movie of tracks with their time
// headers, handlers, decoding times and optional composition offsets and edit lists.
#pragma once

#include <QByteArray>
#include <QtEndian>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace mp4 {

// MP4 stores its numbers in big-endian order, so these helpers swap bytes on a little-endian
// machine.
inline QByteArray be16(quint16 v) {
  QByteArray b(2, '\0');
  qToBigEndian(v, b.data());
  return b;
}
inline QByteArray be32(quint32 v) {
  QByteArray b(4, '\0');
  qToBigEndian(v, b.data());
  return b;
}
inline QByteArray be64(quint64 v) {
  QByteArray b(8, '\0');
  qToBigEndian(v, b.data());
  return b;
}
// The size field counts its own 4 bytes and the 4 of the type, so 16 bytes of content give a size
// of 24. The type must have at least four characters, since exactly four are copied.
inline QByteArray caixa(const char* tipo, const QByteArray& conteudo) { return be32(quint32(8 + conteudo.size())) + QByteArray(tipo, 4) + conteudo; }
inline QByteArray zeros(int n) { return QByteArray(n, '\0'); }

// The media time is signed because the format uses -1 for an empty edit.
struct Edicao {
  quint64 segmento;
  qint64 tempoMidia;
};

// The defaults agree with each other: 60 samples of 1000 ticks make 60,000 ticks, which is 60
// seconds at 1000 ticks per second. For ctts and elst, nullopt leaves the box out, while an empty
// vector writes a box with zero entries.
struct Trilha {
  bool video = true;
  int versao = 0;               // of tkhd, mdhd and elst
  quint64 duracao = 60'000;     // tkhd, movie ticks
  quint32 escala = 1000;        // mdhd
  quint64 duracaoMidia = 60'000;
  std::vector<std::pair<quint32, quint32>> stts{{60, 1000}};
  std::optional<std::vector<std::pair<quint32, quint32>>> ctts;
  std::optional<std::vector<Edicao>> elst;
};

// The default movie has one video track and lasts 60 seconds, so a test changes just the field it
// is about.
struct Filme {
  QByteArray marca = "isom";
  int versao = 0;  // of mvhd
  quint32 escala = 1000;
  quint64 duracao = 60'000;
  std::vector<Trilha> trilhas{Trilha{}};
  bool doisFtyp = false;
  bool moof = false;
  bool mvex = false;
  bool mdatSemTamanho = false;  // the last box with size 0 (runs to the end of the file)
};

// The movie and media headers start with the same fields, so both are written here and padded with
// zeros to their own payload size. Version 0 fills 20 bytes and cuts the duration to 32 bits;
// version 1 has 64-bit times and fills 32. The target size must not be smaller than that.
inline QByteArray cabecalhoTempo(int versao, quint32 escala, quint64 duracao, int tamanho0, int tamanho1) {
  QByteArray p;
  if (versao == 0) {
    p = be32(0) + be32(0) + be32(0) + be32(escala) + be32(quint32(duracao));
    p += zeros(tamanho0 - p.size());
  } else {
    p = be32(0x01000000) + be64(0) + be64(0) + be32(escala) + be64(duracao);
    p += zeros(tamanho1 - p.size());
  }
  return p;
}

// Boxes are built from the inside out, because each size covers everything nested in it.
inline QByteArray trilha(const Trilha& t) {
  QByteArray tkhd;
  if (t.versao == 0) {
    // These fields take 24 bytes in version 0 and 36 in version 1; zeros complete the 84 or 96 of
    // the full header.
    tkhd = be32(0) + be32(0) + be32(0) + be32(1) + be32(0) + be32(quint32(t.duracao));
    tkhd += zeros(84 - tkhd.size());
  } else {
    tkhd = be32(0x01000000) + be64(0) + be64(0) + be32(1) + be32(0) + be64(t.duracao);
    tkhd += zeros(96 - tkhd.size());
  }
  QByteArray stts = be32(0) + be32(quint32(t.stts.size()));
  for (const auto& [c, d] : t.stts) stts += be32(c) + be32(d);
  QByteArray stbl = caixa("stts", stts);
  if (t.ctts) {
    QByteArray ctts = be32(0) + be32(quint32(t.ctts->size()));
    for (const auto& [g, f] : *t.ctts) ctts += be32(g) + be32(f);
    stbl += caixa("ctts", ctts);
  }
  // The name is left empty and needs just its closing zero byte.
  const QByteArray hdlr = be32(0) + be32(0) + QByteArray(t.video ? "vide" : "soun") + zeros(12) + QByteArray(1, '\0');
  const QByteArray mdia = caixa("mdhd", cabecalhoTempo(t.versao, t.escala, t.duracaoMidia, 24, 36)) + caixa("hdlr", hdlr) +
                          caixa("minf", caixa("stbl", stbl));
  QByteArray trak = caixa("tkhd", tkhd) + caixa("mdia", mdia);
  if (t.elst) {
    QByteArray elst = be32(t.versao == 0 ? 0 : 0x01000000) + be32(quint32(t.elst->size()));
    for (const Edicao& e : *t.elst) {
      // Version 0 narrows the media time through a signed 32-bit value, so -1 is written as
      // 0xFFFFFFFF.
      if (t.versao == 0) elst += be32(quint32(e.segmento)) + be32(quint32(qint32(e.tempoMidia)));
      else elst += be64(e.segmento) + be64(quint64(e.tempoMidia));
      // A playback rate of 1.0, as whole part and fraction.
      elst += be16(1) + be16(0);
    }
    trak += caixa("edts", caixa("elst", elst));
  }
  return caixa("trak", trak);
}

inline QByteArray montar(const Filme& f) {
  QByteArray r = caixa("ftyp", f.marca + be32(0) + QByteArray("isommp42"));
  if (f.doisFtyp) r += caixa("ftyp", f.marca + be32(0));
  QByteArray moov = caixa("mvhd", cabecalhoTempo(f.versao, f.escala, f.duracao, 100, 112));
  for (const Trilha& t : f.trilhas) moov += trilha(t);
  if (f.mvex) moov += caixa("mvex", caixa("trex", zeros(24)));
  r += caixa("moov", moov);
  if (f.moof) r += caixa("moof", caixa("mfhd", zeros(8)));
  // Filler bytes, not real video, so the result suits checks of the box structure and not
  // decoding.
  const QByteArray amostras(256, '\x5a');
  // A size of 0 means "to the end of the file", so this box has to stay the last one written.
  if (f.mdatSemTamanho) r += be32(0) + QByteArray("mdat") + amostras;
  else r += caixa("mdat", amostras);
  return r;
}

}  // namespace mp4
