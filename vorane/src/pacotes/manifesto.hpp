// The signed content manifest: which downloadable packages exist, which files each holds, under
// which asset path each file is served and by which SHA-256 and size it is checked.
//
// The envelope {"corpo": text, "assinatura": Base64} carries the manifest body as JSON text and
// the Ed25519 signature of its UTF-8 bytes. Every entry is checked before anything of the
// manifest is used; one bad entry rejects the whole manifest.
#pragma once

#include <QByteArrayView>
#include <QHash>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

struct PacoteDescrito {
  QString pacoteId;
  bool obrigatorio = true;
};

struct ArquivoDoPacote {
  QString sha256;    // 64 lower-case hex digits
  QString pacoteId;  // the package that lists the file
  qint64 tamanho = 0;
};

// Immutable once built.
class ManifestoDePacotes {
public:
  // Verifies and reads an envelope with the 32-byte public key; throws `ErroDeFormato`
  // ("manifesto com assinatura inválida", "arquivo inválido no manifesto: <path>", or a JSON,
  // type or range error).
  static ManifestoDePacotes conferir(const QString& texto, QByteArrayView chavePublica);

  const QString& versao() const { return _versao; }
  const QString& appMin() const { return _appMin; }
  // The envelope exactly as received: what is written to disk.
  const QString& texto() const { return _texto; }
  const std::vector<PacoteDescrito>& pacotes() const { return _pacotes; }

  // Asset path -> file, in order of first appearance (a path listed again takes the later file).
  const std::vector<std::pair<QString, ArquivoDoPacote>>& arquivos() const { return _arquivos; }
  const ArquivoDoPacote* arquivo(const QString& caminho) const;

  // SHA-256 -> size of every distinct blob, in order of first appearance (a SHA-256 listed again
  // takes the later size).
  const std::vector<std::pair<QString, qint64>>& blobs() const { return _blobs; }
  std::optional<qint64> tamanhoDoBlob(const QString& sha256) const;
  bool temBlob(const QString& sha256) const { return _indiceBlob.contains(sha256); }
  // Bytes of all distinct blobs.
  qint64 tamanho() const { return _tamanho; }

  // The package of `pacoteId` is mandatory (the first package of that id decides; an unknown
  // id counts as mandatory).
  bool obrigatorio(const QString& pacoteId) const;

private:
  ManifestoDePacotes() = default;

  QString _versao;
  QString _appMin;
  QString _texto;
  std::vector<PacoteDescrito> _pacotes;
  QHash<QString, bool> _obrigatorioPorId;
  std::vector<std::pair<QString, ArquivoDoPacote>> _arquivos;
  QHash<QString, qsizetype> _indiceArquivo;
  std::vector<std::pair<QString, qint64>> _blobs;
  QHash<QString, qsizetype> _indiceBlob;
  qint64 _tamanho = 0;
};
