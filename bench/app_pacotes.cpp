// Verification throughput of the downloaded content, against a plain loop over libcrypto.
//
// A generated 200 MB set of files of mixed sizes, each named by its SHA-256, and one 64 MB file.
// Four measurements, all over files already in the page cache:
//   - um_arquivo/projeto: the app's hashing helper (sha256::hexDoArquivo) on the one file;
//   - um_arquivo/evp_puro: a plain single-thread loop of read() and EVP_DigestUpdate over the
//     same file, with the same chunk size;
//   - conjunto/nucleos:1: the verification of the blobs (ConteudoBaixavel::_ruinsEm) hashing the
//     set on one thread, the plain loop file after file;
//   - conjunto/todos_os_nucleos: the same verification on the verification pool (all cores).
// Each prints "MB_hasheados=<n>/s" (10^6 bytes). After the run the program prints the ratio of
// the helper to the plain loop on the one file, and of all cores to one core on the set:
//   "razao_um_arquivo=<r> (projeto <a> MB/s, evp_puro <b> MB/s)"
//   "razao_nucleos=<r> (<n> nucleos <a> MB/s, 1 nucleo <b> MB/s)"
#include "src/pacotes/conteudo_baixavel.hpp"
#include "src/pacotes/sha256.hpp"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

constexpr qint64 totalDoConjunto = 200'000'000;
constexpr qint64 tamanhoDoArquivo = 64 << 20;
constexpr std::array<qsizetype, 4> tamanhos{4 << 20, 1 << 20, 256 << 10, 64 << 10};

struct Conjunto {
  QTemporaryDir pasta;
  QStringList nomes;
  qint64 bytes = 0;
  QString arquivo;  // the one large file
  QByteArray hexDoArquivo;
};

QByteArray aleatorios(qsizetype n, quint32& x) {
  QByteArray dados(n, Qt::Uninitialized);
  for (char& b : dados) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    b = static_cast<char>(x);
  }
  return dados;
}

void gravar(const QString& caminho, const QByteArray& dados) {
  QFile f(caminho);
  if (!f.open(QIODevice::WriteOnly) || f.write(dados) != dados.size()) std::abort();
}

// The files, written once per run of the program.
const Conjunto& conjunto() {
  static const std::unique_ptr<Conjunto> c = [] {
    auto c = std::make_unique<Conjunto>();
    const QDir dir(c->pasta.path());
    QDir().mkpath(dir.filePath(QStringLiteral("blobs")));
    quint32 x = 2463534242u;
    for (size_t i = 0; c->bytes < totalDoConjunto; ++i) {
      const QByteArray dados = aleatorios(std::min<qint64>(tamanhos[i % tamanhos.size()], totalDoConjunto - c->bytes), x);
      const QString nome = QString::fromLatin1(sha256::hexDe(dados));
      gravar(dir.filePath(QStringLiteral("blobs/") + nome), dados);
      c->nomes.push_back(nome);
      c->bytes += dados.size();
    }
    const QByteArray grande = aleatorios(tamanhoDoArquivo, x);
    c->hexDoArquivo = sha256::hexDe(grande);
    c->arquivo = dir.filePath(QStringLiteral("grande"));
    gravar(c->arquivo, grande);
    std::printf("conjunto: %lld arquivos, %.1f MB; um arquivo de %.1f MB; %d nucleos\n",
                static_cast<long long>(c->nomes.size()), c->bytes / 1e6, tamanhoDoArquivo / 1e6, sha256::linhas());
    return c;
  }();
  return *c;
}

QString pastaDosBlobs() { return QDir(conjunto().pasta.path()).filePath(QStringLiteral("blobs")); }

// The plain loop: read() and EVP_DigestUpdate, nothing else.
std::string evpPuro(const QString& caminho) {
  const int fd = ::open(QFile::encodeName(caminho).constData(), O_RDONLY);
  if (fd < 0) return {};
  static thread_local std::unique_ptr<unsigned char[]> bloco(new unsigned char[sha256::tamanhoDoBloco]);
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  EVP_DigestInit_ex(ctx, EVP_sha256(), nullptr);
  for (;;) {
    const ssize_t n = ::read(fd, bloco.get(), static_cast<size_t>(sha256::tamanhoDoBloco));
    if (n <= 0) break;
    EVP_DigestUpdate(ctx, bloco.get(), static_cast<size_t>(n));
  }
  ::close(fd);
  unsigned char resumo[EVP_MAX_MD_SIZE];
  unsigned int tamanho = 0;
  EVP_DigestFinal_ex(ctx, resumo, &tamanho);
  EVP_MD_CTX_free(ctx);
  return QByteArray(reinterpret_cast<const char*>(resumo), static_cast<qsizetype>(tamanho)).toHex().toStdString();
}

// MB/s of every measurement, by name, from its own clock.
std::map<std::string, double>& vazoes() {
  static std::map<std::string, double> m;
  return m;
}

template <typename F>
void medir(benchmark::State& state, const char* nome, qint64 bytesPorVolta, F&& volta) {
  double segundos = 0;
  for (auto _ : state) {
    const auto inicio = std::chrono::steady_clock::now();
    if (!volta()) state.SkipWithError("resumo errado no conjunto gerado");
    segundos += std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
  }
  state.SetBytesProcessed(state.iterations() * bytesPorVolta);
  state.counters["MB_hasheados"] =
      benchmark::Counter(static_cast<double>(bytesPorVolta) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
  if (segundos > 0) vazoes()[nome] = static_cast<double>(state.iterations()) * static_cast<double>(bytesPorVolta) / 1e6 / segundos;
}

void umArquivoProjeto(benchmark::State& state) {
  const Conjunto& c = conjunto();
  medir(state, "projeto", tamanhoDoArquivo, [&] { return sha256::hexDoArquivo(c.arquivo) == c.hexDoArquivo; });
}

void umArquivoEvpPuro(benchmark::State& state) {
  const Conjunto& c = conjunto();
  medir(state, "evp_puro", tamanhoDoArquivo, [&] { return evpPuro(c.arquivo) == c.hexDoArquivo.toStdString(); });
}

void conjuntoUmNucleo(benchmark::State& state) {
  const Conjunto& c = conjunto();
  const QDir dir(pastaDosBlobs());
  medir(state, "um_nucleo", c.bytes, [&] {
    for (const QString& nome : c.nomes)
      if (evpPuro(dir.filePath(nome)) != nome.toStdString()) return false;
    return true;
  });
}

void conjuntoTodosOsNucleos(benchmark::State& state) {
  const Conjunto& c = conjunto();
  const QString pasta = pastaDosBlobs();
  medir(state, "todos_os_nucleos", c.bytes, [&] { return ConteudoBaixavel::_ruinsEm(pasta, c.nomes).isEmpty(); });
  state.counters["arquivos"] = static_cast<double>(c.nomes.size());
  state.counters["nucleos"] = sha256::linhas();
}

BENCHMARK(umArquivoProjeto)->Name("um_arquivo/projeto")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(umArquivoEvpPuro)->Name("um_arquivo/evp_puro")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(conjuntoUmNucleo)->Name("conjunto/nucleos:1")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(conjuntoTodosOsNucleos)->Name("conjunto/todos_os_nucleos")->Unit(benchmark::kMillisecond)->UseRealTime();

void imprimirRazoes() {
  const auto& v = vazoes();
  const auto razao = [&](const char* a, const char* b, const std::string& texto) {
    const auto ia = v.find(a);
    const auto ib = v.find(b);
    if (ia == v.end() || ib == v.end() || ib->second <= 0) return;
    std::printf("%s=%.3f (%s %.0f MB/s, %s %.0f MB/s)\n", texto.c_str(), ia->second / ib->second,
                a, ia->second, b, ib->second);
  };
  razao("projeto", "evp_puro", "razao_um_arquivo");
  razao("todos_os_nucleos", "um_nucleo", "razao_nucleos(" + std::to_string(sha256::linhas()) + " nucleos)");
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::fflush(stdout);
  imprimirRazoes();
  return 0;
}
