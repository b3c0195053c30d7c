// Verification throughput of the downloaded content: the background routine that hashes the
// blobs on disk (SHA-256, one 64 KiB buffer) over a generated 200 MB set of files of mixed
// sizes, each named by its SHA-256. Prints the bytes hashed per second: "MB_hasheados=<n>/s"
// (10^6 bytes) and bytes_per_second.
#include "src/pacotes/conteudo_baixavel.hpp"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <memory>

namespace {

constexpr qint64 totalDoConjunto = 200'000'000;
constexpr std::array<qsizetype, 4> tamanhos{4 << 20, 1 << 20, 256 << 10, 64 << 10};

struct Conjunto {
  QTemporaryDir pasta;
  QStringList nomes;
  qint64 bytes = 0;
};

// The blobs, written once per run of the program.
const Conjunto& conjunto() {
  static const std::unique_ptr<Conjunto> c = [] {
    auto c = std::make_unique<Conjunto>();
    quint32 x = 2463534242u;
    for (size_t i = 0; c->bytes < totalDoConjunto; ++i) {
      QByteArray dados(std::min<qint64>(tamanhos[i % tamanhos.size()], totalDoConjunto - c->bytes), Qt::Uninitialized);
      for (char& b : dados) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b = static_cast<char>(x);
      }
      const QString nome = QString::fromLatin1(QCryptographicHash::hash(dados, QCryptographicHash::Sha256).toHex());
      QFile f(QDir(c->pasta.path()).filePath(nome));
      if (!f.open(QIODevice::WriteOnly) || f.write(dados) != dados.size()) std::abort();
      c->nomes.push_back(nome);
      c->bytes += dados.size();
    }
    std::printf("conjunto: %lld arquivos, %.1f MB\n", static_cast<long long>(c->nomes.size()), c->bytes / 1e6);
    return c;
  }();
  return *c;
}

void verificacao(benchmark::State& state) {
  const Conjunto& c = conjunto();
  for (auto _ : state) {
    const QStringList ruins = ConteudoBaixavel::_ruinsEm(c.pasta.path(), c.nomes);
    if (!ruins.isEmpty()) state.SkipWithError("arquivo ruim no conjunto gerado");
    benchmark::DoNotOptimize(ruins);
  }
  state.SetBytesProcessed(state.iterations() * c.bytes);
  state.counters["MB_hasheados"] =
      benchmark::Counter(static_cast<double>(c.bytes) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["arquivos"] = static_cast<double>(c.nomes.size());
}

BENCHMARK(verificacao)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

}  // namespace
