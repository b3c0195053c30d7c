// Clip checks before a clip is attached: a bounded read (at most 8 MiB held) and a structural
// check of the MP4/QuickTime box tree that walks box headers only (no sample is decoded) and
// limits the clip to 60 seconds, 4096 boxes and 1 to 32 tracks with at least one video track.
#pragma once

#include <QByteArray>
#include <QString>

class QIODevice;

class TavrelVideo {
public:
  static constexpr int maxCaixas = 4096;
  static constexpr int maxTrilhas = 32;
  static constexpr quint32 maxEntradasTempo = 65'536;
  static constexpr quint32 maxEdicoes = 1024;
  static constexpr int maxSegundos = 60;

  // Every byte of `fluxo`; the format error "anexo_invalido" as soon as a chunk would take the
  // bytes held past 8 MiB (the stream is closed then and at the end).
  static QByteArray lerLimitado(QIODevice& fluxo);
  // "video/mp4" for "mp4", "video/quicktime" for "mov"; the format error "anexo_invalido" for a
  // size outside 1 byte to 8 MiB, "video_invalido" for another extension or any structural rule.
  static QString validar(const QByteArray& bytes, const QString& extensao);
};
