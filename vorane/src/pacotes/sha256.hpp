// SHA-256 of the app's checked files (downloaded blobs, the HD pack, language packs), through
// OpenSSL's libcrypto (EVP), which uses the processor's SHA instructions where it has them.
//
// Files are read in chunks of `tamanhoDoBloco` bytes, never whole. `ruins` and `conferir`
// hash independent files in parallel on a pool of their own (at most one thread per core) and
// block until all are done: call them off the UI thread.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace sha256 {

// Bytes read from a file at a time.
constexpr qsizetype tamanhoDoBloco = 1 << 20;

// An incremental SHA-256: feed it with `adicionar`, read it once with `hex`.
class Resumo {
public:
  Resumo();
  ~Resumo();
  Resumo(const Resumo&) = delete;
  Resumo& operator=(const Resumo&) = delete;

  void adicionar(QByteArrayView bytes);
  // Reads `arquivo` from `caminho` in chunks into the digest: its first `limite` bytes, or all
  // of it when `limite` is negative. False when the file cannot be opened or read, or is shorter
  // than `limite`.
  bool adicionarArquivo(const QString& caminho, qint64 limite = -1);
  // The digest as 64 lower-case hex digits; the digest is finished and cannot be fed again.
  QByteArray hex();

private:
  void* _ctx;  // EVP_MD_CTX
  bool _terminado = false;
};

// The digest of `bytes` as 64 lower-case hex digits.
QByteArray hexDe(QByteArrayView bytes);
// The digest of the whole file as 64 lower-case hex digits; none when it cannot be read.
std::optional<QByteArray> hexDoArquivo(const QString& caminho);

// A file and the digest (64 lower-case hex digits) it must have.
struct Esperado {
  QString caminho;
  QByteArray hex;
};
// For every file, in order, whether it could be read and has its digest. In parallel.
std::vector<bool> conferir(const std::vector<Esperado>& arquivos);
// The names (each a file of `pasta` named by its own digest) whose file cannot be read or does
// not hash to its name, in the order given. In parallel.
QStringList ruins(const QString& pasta, const QStringList& nomes);

// Threads of the verification pool: the core count.
int linhas();

}  // namespace sha256
