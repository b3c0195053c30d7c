// The optional pack of double-resolution menu art shipped beside the program: "data/hd/" in the
// folder of the executable, with "manifesto.json" listing every file's size and SHA-256.
//
// Nothing of the pack is used before it has been verified, once per run, off the UI thread: a
// listed file counts only when its name fits the allowed pattern, it really lies inside the pack
// folder (symbolic links resolved, compared folder by folder) and its size and digest match.
//
//   const int n = co_await PackHd::carregar();   // first call starts the check; later calls share it
//   if (auto img = PackHd::hd2x(Arte::retrato(id))) ...   // the verified @2x image, or none
#pragma once

#include <QFuture>
#include <QImage>
#include <QString>

#include <qcoro/qcorotask.h>

#include <map>
#include <optional>

class PackHd {
public:
  // The number of verified files. The first call starts the check of this run; every later
  // call (also while it runs) gets the same result.
  static QCoro::Task<int> carregar();

  // Checks the pack beside `executavel` in a background computation: asset path of the normal
  // art ("assets/art/.../x.webp") -> absolute path of its verified high-resolution file.
  static QCoro::Task<std::map<QString, QString>> verificar(QString executavel);

  // The image of the verified file that replaces `caminhoAsset`; none before the check has
  // finished, for a path the pack does not verify, or when the file no longer reads as an image.
  static std::optional<QImage> hd2x(const QString& caminhoAsset);

  // The verified entries (for the settings screen's count and for tests).
  static const std::map<QString, QString>& verificados() { return _verificados; }

  // Tests: forgets the check of this run and takes `executavel` in place of the running
  // program's path (none: the running program again).
  static void _redefinir(std::optional<QString> executavel = std::nullopt);

private:
  static inline std::map<QString, QString> _verificados;
  static inline std::optional<QFuture<int>> _carga;
  static inline std::optional<QString> _executavel;
};

namespace pack_hd {

// Verifies the pack folder `pasta` (may be a symbolic link). Runs on any thread; touches no
// state. File-system failures of one entry skip that entry; a missing folder or manifest or a
// malformed manifest gives an empty result.
std::map<QString, QString> validar(const QString& pasta);

}  // namespace pack_hd
