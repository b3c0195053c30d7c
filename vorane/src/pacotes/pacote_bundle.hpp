// The app's asset bundle: every asset path ("assets/...") is served from the downloaded blob when
// one is on disk, else from the assets packaged with the app, and a remote image that is not
// there yet gets a one-pixel substitute while a download is scheduled.
//
// Texts loaded through it are kept until `limpar` (the content wiring clears it whenever the
// downloaded content changes).
#pragma once

#include "src/pacotes/conteudo_baixavel.hpp"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <stdexcept>

// An asset that neither the downloaded content nor the packaged assets can give, or a key that
// is not a plain relative asset path.
class ErroDeAsset : public std::runtime_error {
public:
  explicit ErroDeAsset(const QString& chave) : std::runtime_error("asset indisponível: " + chave.toStdString()) {}
};

class PacoteBundle {
public:
  // `raiz` is the folder the packaged files are named from (empty: the app's, `tema::raizAssets`);
  // `conteudo` gives the content manager (the shared one by default).
  explicit PacoteBundle(QString raiz = {},
                        std::function<ConteudoBaixavel&()> conteudo = &ConteudoBaixavel::instancia);

  // The bundle of the whole app, over the app's packaged files; created on first use.
  static PacoteBundle& instancia();

  // The bytes of the asset; throws ErroDeAsset.
  QCoro::Task<QByteArray> load(QString chave);
  // The load used by image decoding: a remote image not downloaded gets its substitute without
  // asking the packaged assets.
  QCoro::Task<QByteArray> loadBuffer(QString chave);
  // The asset as UTF-8 text, kept until `limpar`; throws ErroDeAsset.
  QCoro::Task<QString> loadString(QString chave);
  void limpar() { _textos.clear(); }

  // A key is served only when it is a relative path without "..", backslashes or empty parts.
  static bool chaveValida(const QString& chave);

private:
  std::optional<QByteArray> _lerRaiz(const QString& chave) const;

  QString _raiz;
  std::function<ConteudoBaixavel&()> _conteudo;
  QHash<QString, QString> _textos;
};
