/*
 * Computes SHA-256 digests from memory or files and checks sets of files against expected digests.
 * `Resumo` owns one OpenSSL context and is the base of the rest: the one-shot functions make a
 * fresh one per input, `conferir` spreads those over the pool, and `ruins` turns its answers back
 * into file names.
 */
#include "src/pacotes/sha256.hpp"

#include <QDir>
#include <QFile>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>

#include <openssl/evp.h>

#include <new>
#include <numeric>

namespace sha256 {

namespace {

// The algorithm, fetched once: fetching it on every digest costs a provider lookup.
const EVP_MD* algoritmo() {
  static EVP_MD* const md = EVP_MD_fetch(nullptr, "SHA256", nullptr);
  // Falls back to the built-in descriptor when the fetch fails, so the result is usable either
  // way.
  return md ? md : EVP_sha256();
}

EVP_MD_CTX* ctx(void* p) { return static_cast<EVP_MD_CTX*>(p); }

// The verification pool, apart from Qt's global pool: the callers themselves run on the global
// pool, and waiting there for work queued behind them could starve it.
QThreadPool& pool() {
  // Allocated once and not deleted, so no pool destructor runs at program exit.
  static QThreadPool* const p = [] {
    auto* p = new QThreadPool;
    p->setMaxThreadCount(std::max(1, QThread::idealThreadCount()));
    p->setObjectName(QStringLiteral("sha256"));
    return p;
  }();
  return *p;
}

}  // namespace

Resumo::Resumo() : _ctx(EVP_MD_CTX_new()) {
  if (!_ctx || EVP_DigestInit_ex(ctx(_ctx), algoritmo(), nullptr) != 1) {
    // The destructor does not run when the constructor throws, so the context is released here;
    // freeing null does nothing.
    EVP_MD_CTX_free(ctx(_ctx));
    throw std::bad_alloc();
  }
}

Resumo::~Resumo() { EVP_MD_CTX_free(ctx(_ctx)); }

void Resumo::adicionar(QByteArrayView bytes) {
  // Bytes added after `hex` are silently ignored.
  if (_terminado || bytes.isEmpty()) return;
  EVP_DigestUpdate(ctx(_ctx), bytes.data(), static_cast<size_t>(bytes.size()));
}

// Bytes read before a failure stay in the digest, so after false the object should be dropped. A
// limit of 1.5 MiB is read as 1048576 and then 524288 bytes.
bool Resumo::adicionarArquivo(const QString& caminho, qint64 limite) {
  QFile arquivo(caminho);
  if (!arquivo.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) return false;
  QByteArray bloco(tamanhoDoBloco, Qt::Uninitialized);
  qint64 resta = limite < 0 ? std::numeric_limits<qint64>::max() : limite;
  while (resta > 0) {
    const qint64 n = arquivo.read(bloco.data(), std::min<qint64>(resta, bloco.size()));
    if (n < 0) return false;
    // End of file is success only without a limit; with one, bytes are still owed here.
    if (n == 0) return limite < 0;
    adicionar(QByteArrayView(bloco.constData(), n));
    resta -= n;
  }
  return true;
}

QByteArray Resumo::hex() {
  unsigned char resumo[EVP_MAX_MD_SIZE];
  unsigned int tamanho = 0;
  // A second call returns an empty array, since the context can be finalised only once.
  if (_terminado || EVP_DigestFinal_ex(ctx(_ctx), resumo, &tamanho) != 1) return {};
  _terminado = true;
  return QByteArray(reinterpret_cast<const char*>(resumo), static_cast<qsizetype>(tamanho)).toHex();
}

QByteArray hexDe(QByteArrayView bytes) {
  Resumo r;
  r.adicionar(bytes);
  return r.hex();
}

std::optional<QByteArray> hexDoArquivo(const QString& caminho) {
  Resumo r;
  if (!r.adicionarArquivo(caminho)) return std::nullopt;
  return r.hex();
}

std::vector<bool> conferir(const std::vector<Esperado>& arquivos) {
  std::vector<int> indices(arquivos.size());
  std::iota(indices.begin(), indices.end(), 0);
  const auto um = [&arquivos](int i) {
    const auto hex = hexDoArquivo(arquivos[static_cast<size_t>(i)].caminho);
    // An unreadable file counts as wrong. The comparison is exact, so an expected digest in upper
    // case does not match.
    return hex && *hex == arquivos[static_cast<size_t>(i)].hex;
  };
  // Zero or one file is handled on the calling thread, where the pool would gain nothing.
  if (arquivos.size() <= 1) {
    std::vector<bool> r;
    for (int i : indices) r.push_back(um(i));
    return r;
  }
  // Results come back in input order, which `ruins` relies on to pair them with names. Blocking
  // also keeps `arquivos` alive for the workers that refer to it.
  const QList<bool> certos = QtConcurrent::blockingMapped<QList<bool>>(&pool(), indices, um);
  return std::vector<bool>(certos.cbegin(), certos.cend());
}

QStringList ruins(const QString& pasta, const QStringList& nomes) {
  const QDir dir(pasta);
  std::vector<Esperado> arquivos;
  arquivos.reserve(static_cast<size_t>(nomes.size()));
  for (const QString& nome : nomes) arquivos.push_back({dir.filePath(nome), nome.toLatin1()});
  const std::vector<bool> certos = conferir(arquivos);
  QStringList r;
  for (qsizetype i = 0; i < nomes.size(); ++i)
    if (!certos[static_cast<size_t>(i)]) r.push_back(nomes[i]);
  return r;
}

int linhas() { return pool().maxThreadCount(); }

}  // namespace sha256
